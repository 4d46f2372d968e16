// Data-file attributes and the record view count: checks, operation lines and storing.
#include <stdio.h>
#include <string.h>

#include "dat_datafile.h"
#include "qor_rule_layout.h"

using namespace qorrule;

namespace {

// Turns the texts typed in the data-file and view-count dialogs into checked numbers, and stores
// them in the editor state in a separate step. The check functions write to the caller's values
// and name the failing message, so the state stays unchanged when a dialog refuses OK. The storing
// functions compare old and new values before overwriting them and report or flag what the view
// must do next. The remaining functions label and format the field operations that the attributes
// dialog can take back.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

DatFormError failure(uint32_t message, uint32_t page, int control) { return DatFormError{message, page, control}; }

bool withinShown(const DatEditorState* s, uint32_t number) {
  // Zero means no header record. With firstRecord 1 and viewCount 50, record 50 is shown (49 < 50)
  // and 51 is not. Testing the lower bound first keeps the unsigned subtraction from wrapping.
  return number && number >= s->firstRecord && number - s->firstRecord < s->viewCount;
}

const void* dataOf(const DatRule* rule) {
  // Null for a rule without a body, which the line formatter takes as nothing to add after the
  // label.
  return rule && rule->bodyCount && rule->body[0] ? rule->body[0]->data : nullptr;
}

// Appends printf output to a bounded line; the line stays terminated when it is cut.
void append(char* out, size_t size, size_t* used, const char* format, unsigned a, unsigned b = 0) {
  if (*used + 1 >= size) return;
  // A format with a single %u ignores the extra argument b. The result is the uncut length: with
  // size 10 and 7 used, four characters do not fit in the three bytes left, so used becomes 9, the
  // place of the terminator.
  int n = snprintf(out + *used, size - *used, format, a, b);
  if (n < 0) return;
  *used += static_cast<size_t>(n) < size - *used ? static_cast<size_t>(n) : size - *used - 1;
}

void appendText(char* out, size_t size, size_t* used, const char* text) {
  while (*text && *used + 1 < size) out[(*used)++] = *text++;
  out[*used] = '\0';
}

}  // namespace

bool datParseUnsigned(const char* text, uint32_t max, uint32_t* value) {
  if (!text) return false;
  while (isBlank(*text)) ++text;
  uint64_t v = 0;
  const char* digits = text;
  for (; *text >= '0' && *text <= '9'; ++text) {
    // The limit is tested after each digit, so v stays far below 64 bits however long the text is.
    v = v * 10 + static_cast<uint64_t>(*text - '0');
    if (v > max) return false;
  }
  // Blanks alone, or an empty text, are no number.
  if (text == digits) return false;
  while (isBlank(*text)) ++text;
  // Anything after the trailing blanks refuses the text, so "12 3" and "12a" fail. The caller's
  // value is written only on success.
  if (*text) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

bool datCheckFileAttributes(const DatFileAttrForm& f, DatFileAttrValues* v, DatFormError* error) {
  *v = DatFileAttrValues{};
  if (!datParseUnsigned(f.skip, 0xFFFF, &v->skip)) return *error = failure(7, 2, DAT_FA_SKIP), false;
  // Header numbers are parsed against the full 32-bit range first, so 5000 gets the message about
  // the limit (123) and not the one for a malformed number (99).
  const struct {
    const char* text;
    uint32_t* value;
    int control;
  } numbers[] = {{f.header, &v->header, DAT_FA_HEADER},
                 {f.dataLoadHeader, &v->dataLoadHeader, DAT_FA_DATALOAD},
                 {f.dimBuildHeader, &v->dimBuildHeader, DAT_FA_DIMBUILD}};
  for (const auto& n : numbers)
    if (!datParseUnsigned(n.text, 0xFFFFFFFFu, n.value)) return *error = failure(99, 2, n.control), false;
  // The first above the limit in the order 308, 310, 306 takes the focus.
  const int highOrder[] = {1, 2, 0};
  for (int i : highOrder)
    if (*numbers[i].value > kDatMaxHeaderNumber) return *error = failure(123, 2, numbers[i].control), false;
  uint32_t a = v->header, b = v->dataLoadHeader, c = v->dimBuildHeader;
  // Two header numbers may be equal only when both are 0: 0, 0, 3 passes and 2, 0, 2 is refused.
  if ((a && (a == b || a == c)) || (b && b == c)) return *error = failure(118, 2, DAT_FA_DIMBUILD), false;
  // Exactly one of delimiter and columnWidth ends up set; the other keeps the 0 from the reset at
  // the top.
  switch (f.delimiterChoice) {
    case DAT_FA_COMMA: v->delimiter = 44; break;
    case DAT_FA_TAB: v->delimiter = 9; break;
    case DAT_FA_OTHER: v->delimiter = 255; break;
    case DAT_FA_CHAR:
      if (!f.delimiterChar || !f.delimiterChar[0]) return *error = failure(122, 0, DAT_FA_CHAR_EDIT), false;
      v->delimiter = static_cast<uint8_t>(f.delimiterChar[0]);
      break;
    // Fixed-width columns: a width of 0 is refused like a malformed one.
    default:
      if (!datParseUnsigned(f.width, kDatMaxColumnWidth, &v->columnWidth) || v->columnWidth == 0)
        return *error = failure(124, 0, DAT_FA_WIDTH_EDIT), false;
      break;
  }
  return true;
}

DatAttrEffect datStoreFileAttributes(DatEditorState* s, const DatFileAttrValues& v, DatRuleNode* const* takenBack,
                                     uint32_t takenBackCount) {
  bool changed = false, reread = false;
  s->skipValue = v.skip;
  const struct {
    uint32_t* member;
    uint32_t value;
  } numbers[] = {{&s->dimBuildHeaderNumber, v.dimBuildHeader},
                 {&s->headerRecordNumber, v.header},
                 {&s->dataLoadHeaderNumber, v.dataLoadHeader}};
  for (const auto& n : numbers) {
    if (*n.member == n.value) continue;
    changed = true;
    // Both numbers count: a header leaving the shown records changes the view as much as one
    // entering it. This has to run before the member is overwritten.
    reread = reread || withinShown(s, *n.member) || withinShown(s, n.value);
    *n.member = n.value;
  }
  if (s->delimiter != v.delimiter || s->columnWidth != v.columnWidth) changed = true;
  s->delimiter = v.delimiter;
  s->columnWidth = v.columnWidth;
  for (uint32_t i = 0; i < takenBackCount; ++i) {
    DatRuleNode* node = takenBack[i];
    // The undo steps read node->rule, so the node leaves the list last.
    datUndoFieldOperation(s, node->rule);
    if (!s->samplesLoaded) datUnadjustFieldCount(s, node->rule);
    // The count stops at 0 instead of wrapping.
    if (datOperationCounted(node->rule) && s->operationCount) --s->operationCount;
    datRemoveRule(s, node);
    changed = true;
  }
  // A reread outranks retokenizing when both apply.
  return reread ? DAT_ATTR_REREAD : changed ? DAT_ATTR_RETOKENIZE : DAT_ATTR_UNCHANGED;
}

bool datReplaceFileTexts(DatEditorState* s, const char* const* texts, uint32_t count) {
  char** copies = nullptr;
  if (count) {
    copies = static_cast<char**>(datAlloc(count * sizeof(char*)));
    if (!copies) return false;
    for (uint32_t i = 0; i < count; ++i) {
      copies[i] = datStrDup(texts[i] ? texts[i] : "");
      if (copies[i]) continue;
      // Copy i failed, so the texts before it are released and the old list stays in place.
      for (uint32_t j = 0; j < i; ++j) datFree(copies[j]);
      datFree(copies);
      return false;
    }
  }
  // Freed only once every copy exists, so the given texts may even come from the old list.
  datFreeFileTextList(s);
  s->fileTexts = copies;
  s->fileTextCount = count;
  return true;
}

uint32_t datOperationLabel(const DatRule* rule) {
  if (!rule || !rule->head || rule->head->kind != 1) return 0;
  switch (datRuleSubtype(rule)) {
    case 5: return 146;
    case 22: return 147;
    case 6: return 143;
    case 7: return 144;
    case 25: return 145;
    default: return 0;
  }
}

bool datOperationCounted(const DatRule* rule) {
  uint32_t t = datRuleSubtype(rule);
  // Subtype 22 has a label in the list but is left out here.
  return t == 5 || t == 6 || t == 7 || t == 25;
}

void datFormatOperationLine(const DatRule* rule, const char* label, char* out, size_t size) {
  if (!size) return;
  out[0] = '\0';
  size_t used = 0;
  appendText(out, size, &used, label ? label : "");
  const void* d = dataOf(rule);
  if (!d) return;
  switch (datRuleSubtype(rule)) {
    case 5:
    // Values 3 and 4 give the label, a tab, 3, a tab and 4.
    case 22: append(out, size, &used, "\t%u\t%u", getU16(d, 0), getU16(d, 2)); break;
    case 6: {
      appendText(out, size, &used, "\t");
      // The count is at offset 0 and the 16-bit values follow from offset 2. A count of 2 with
      // fields 1 and 3 reads offsets 2 and 4 and gives "1 3 " between the tabs.
      for (uint32_t i = 0, n = getU16(d, 0); i < n; ++i) append(out, size, &used, "%u ", getU16(d, 2 + 2 * i));
      appendText(out, size, &used, "\t");
      break;
    }
    case 7: {
      appendText(out, size, &used, "\t");
      // Here the count is at offset 2, so the values start at offset 4.
      for (uint32_t i = 0, n = getU16(d, 2); i < n; ++i) append(out, size, &used, "%u ", getU16(d, 4 + 2 * i));
      appendText(out, size, &used, "\t");
      break;
    }
    case 25: append(out, size, &used, "\t%u", getU16(d, kNameField)); break;
    default: break;
  }
}

uint32_t datCheckViewCount(const char* count, const char* first, uint32_t* viewCount, uint32_t* firstRecord) {
  // Zero passes the parser and is refused separately. The count is checked first, so when both
  // texts are bad message 5 is returned.
  if (!datParseUnsigned(count, kDatMaxViewCount, viewCount) || *viewCount == 0) return 5;
  if (!datParseUnsigned(first, kDatMaxFirstRecord, firstRecord) || *firstRecord == 0) return 6;
  return 0;
}

void datStoreViewCount(DatEditorState* s, uint32_t viewCount, uint32_t firstRecord) {
  // Compared before the members are overwritten. The flag is set here and not cleared, so a
  // request still waiting survives a store without changes.
  if (s->viewCount != viewCount || s->firstRecord != firstRecord) s->viewChanged = 1;
  s->viewCount = viewCount;
  s->firstRecord = firstRecord;
  s->modified = 1;
}
