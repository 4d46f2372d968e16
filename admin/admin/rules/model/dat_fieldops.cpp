// The field dialogs' decisions without a window: rule blocks, the move record, the checks of
// buckets and scale, replacement lines, build-number suggestions and the multi-field merge.
#include "dat_fieldops.h"

#include <math.h>
#include <string.h>

#include "qor_rule_layout.h"

using namespace qorrule;

namespace {

// Replaces the constructor's default data block by one of the given size.
bool resizeData(DatRule* r, uint32_t size) {
  // The new block is allocated before the old one is freed, so a failure leaves the rule with its
  // default block and still fit for qORFreeRule.
  void* block = datAlloc(size);
  if (!block) return false;
  datFree(r->body[0]->data);
  r->body[0]->data = block;
  return true;
}

// Gives a rule whose first body holds a data block of size bytes. The block is exchanged only when
// the default size for the subtype differs; the callers then write the numbers into it at fixed
// offsets.
DatRule* ruleWithData(uint32_t subtype, uint32_t size) {
  DatRule* r = datNewRule(1, subtype);
  if (r && size != createdDataSize(subtype) && !resizeData(r, size)) {
    qORFreeRule(0, r);
    return nullptr;
  }
  return r;
}

void* dataOf(DatRule* r) { return r->body[0]->data; }

// An absent text equals only another absent one: null and "" count as different.
bool sameText(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return strcmp(a, b) == 0;
}

// Lists equal entry by entry in the same order: the common case, without the unordered test.
bool sameListInOrder(const DatReplace* a, const DatReplace* b) {
  for (; a && b; a = a->next, b = b->next)
    if (!sameText(a->find, b->find) || !sameText(a->replacement, b->replacement) || a->optionA != b->optionA ||
        a->wholeWord != b->wholeWord || a->optionC != b->optionC)
      return false;
  // The loop stops at the end of the shorter list, so both must have ended here; a list that is
  // merely the start of the other is not equal.
  return !a && !b;
}

// Copies first and frees afterwards, so a failed copy leaves the old text in place and text may
// even be the member's own. A null text clears the member.
bool setText(char** member, const char* text) {
  char* copy = text ? datStrDup(text) : nullptr;
  if (text && !copy) return false;
  datFree(*member);
  *member = copy;
  return true;
}

}  // namespace

int datSplitPosition(const char* text) {
  int value = 0;
  // Stops at the first character that is no digit or after three: "12a" gives 12, "1234" gives
  // 123, and null gives 0.
  for (int i = 0; text && i < 3 && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

DatRule* datNewSplitRule(uint32_t field, uint32_t position) {
  DatRule* r = ruleWithData(5, 4);
  if (!r) return nullptr;
  putU16(dataOf(r), 0, field);
  putU16(dataOf(r), 2, position);
  return r;
}

DatRule* datNewJoinRule(const uint16_t* fields, uint32_t count) {
  // The count comes first, then the fields, two bytes each: three fields take (3 + 1) * 2 = 8
  // bytes, with the fields at offsets 2, 4 and 6.
  DatRule* r = ruleWithData(6, (count + 1) * 2);
  if (!r) return nullptr;
  putU16(dataOf(r), 0, count);
  for (uint32_t i = 0; i < count; ++i) putU16(dataOf(r), 2 + 2 * i, fields[i]);
  return r;
}

DatRule* datNewCreateRule(uint32_t first, const uint16_t* fields, uint32_t count) {
  // Two leading numbers here, so the fields start at offset 4: two fields take (2 + 2) * 2 = 8
  // bytes.
  DatRule* r = ruleWithData(7, (count + 2) * 2);
  if (!r) return nullptr;
  putU16(dataOf(r), 0, first);
  putU16(dataOf(r), 2, count);
  for (uint32_t i = 0; i < count; ++i) putU16(dataOf(r), 4 + 2 * i, fields[i]);
  return r;
}

DatRule* datNewCreateTextRule(uint32_t field, const char* text) {
  char* copy = nullptr;
  // An empty text is stored as a null pointer. Because the copy is made before the rule, a failure
  // here has no rule to undo.
  if (text && *text && !(copy = datStrDup(text))) return nullptr;
  DatRule* r = ruleWithData(25, kNameSize);
  if (!r) {
    datFree(copy);
    return nullptr;
  }
  putU16(dataOf(r), kNameField, field);
  putPtr(dataOf(r), kNameText, copy);
  return r;
}

DatRule* datNewMoveRule(uint32_t from, uint32_t to) {
  DatRule* r = ruleWithData(22, 4);
  if (!r) return nullptr;
  putU16(dataOf(r), 0, from);
  putU16(dataOf(r), 2, to);
  return r;
}

int datAddMoveRule(DatRule*** array, uint32_t from, uint32_t to, uint32_t* count, uint32_t* capacity,
                   uint32_t growth) {
  // Pointer and capacity change only once the larger array exists, and the count only once the
  // rule does, so the record stays consistent after either failure. A growth of 0 still enlarges
  // by one.
  if (*count + 1 > *capacity) {
    uint32_t grown = *capacity + (growth ? growth : 1);
    auto* bigger = static_cast<DatRule**>(datRealloc(*array, grown * sizeof(DatRule*)));
    if (!bigger) return 0;
    *array = bigger;
    *capacity = grown;
  }
  // The list positions are 0-based and the rule's field numbers 1-based: a move from 0 to 2 is
  // stored as 1 to 3.
  DatRule* r = datNewMoveRule(from + 1, to + 1);
  if (!r) return 0;
  (*array)[(*count)++] = r;
  return 1;
}

int datMoveBegin(DatMoveRecord* m, uint32_t fieldCount, uint32_t current) {
  *m = DatMoveRecord{};
  m->capacity = m->growth = fieldCount ? fieldCount : 1;
  m->fields = fieldCount;
  m->start = m->present = current;
  m->rules = static_cast<DatRule**>(datAlloc(m->capacity * sizeof(DatRule*)));
  // With capacity 0 the next datAddMoveRule has to allocate before it stores, instead of writing
  // through the null array.
  if (!m->rules) m->capacity = 0;
  return m->rules != nullptr;
}

int datMoveUp(DatMoveRecord* m) {
  // present is unsigned; without this test a step up from 0 would wrap to a huge position.
  if (m->present == 0) return 0;
  --m->present;
  return 1;
}

int datMoveDown(DatMoveRecord* m) {
  if (m->fields < 2 || m->present + 1 >= m->fields) return 0;
  ++m->present;
  return 1;
}

static void recordPending(DatMoveRecord* m) {
  // A move that ended where it began, for instance one up and one down, leaves no rule.
  if (m->present != m->start) datAddMoveRule(&m->rules, m->start, m->present, &m->count, &m->capacity, m->growth);
}

void datMoveSelect(DatMoveRecord* m, uint32_t position) {
  // Must come before start is overwritten, or the pending move would be lost.
  recordPending(m);
  if (m->fields > 1) m->start = m->present = position;
}

uint32_t datMoveFinish(DatMoveRecord* m, DatEditorState* s) {
  recordPending(m);
  uint32_t applied = 0;
  for (uint32_t i = 0; i < m->count; ++i) {
    // An applied rule is not freed here, only a refused one; afterwards just the array goes, and
    // the cleared record has no rules left for a later cancel.
    if (datApplyMove(s, m->rules[i]) == DAT_OK) ++applied;
    else qORFreeRule(s->apiContext, m->rules[i]);
  }
  datFree(m->rules);
  *m = DatMoveRecord{};
  return applied;
}

void datMoveCancel(DatMoveRecord* m, void* context) {
  for (uint32_t i = 0; i < m->count; ++i) qORFreeRule(context, m->rules[i]);
  datFree(m->rules);
  *m = DatMoveRecord{};
}

int datCheckBuckets(int haveB, double valueB, int haveA) {
  // Written as a negated comparison so that a NaN is refused too. B is tested first, so its
  // message wins when both are wrong.
  if (!haveB || !(valueB > 0.0)) return DAT_MSG_BAD_BUCKET_B;
  if (!haveA) return DAT_MSG_BAD_BUCKET_A;
  return 0;
}

int datCheckScale(const char* text, double* value) {
  double v = 0.0;
  // datParseNumber accepts a lone sign such as "+" as 0, which the test for zero turns away. value
  // is written only on success.
  if (!text || !*text || !datParseNumber(text, &v) || v == 0.0 || !isfinite(v)) return 0;
  *value = v;
  return 1;
}

std::string datReplaceLine(const DatReplace& e) {
  std::string line = e.find ? e.find : "";
  line += '\t';
  line += e.replacement ? e.replacement : "";
  line += '\t';
  // The letters do not follow the member names: C stands for optionA and A for optionC. Options A
  // and C together give "CA".
  if (e.optionA) line += 'C';
  if (e.wholeWord) line += 'W';
  if (e.optionC) line += 'A';
  return line;
}

void datReplaceFlags(const char* letters, DatReplace* e) {
  e->optionA = e->wholeWord = e->optionC = 0;
  const char* p = letters ? letters : "";
  // Each letter is looked for only at its turn: "CW" sets two flags, but "WC" sets wholeWord
  // alone.
  if (*p == 'C') { e->optionA = 1; ++p; }
  if (*p == 'W') { e->wholeWord = 1; ++p; }
  if (*p == 'A') e->optionC = 1;
}

DatReplace* datCopyReplace(const DatReplace* e) {
  auto* c = static_cast<DatReplace*>(datAlloc(sizeof(DatReplace)));
  if (!c) return nullptr;
  *c = *e;
  c->next = nullptr;
  // The structure copy also took the source's pointers; they are cleared because setText frees
  // what the member holds, which would be the source's texts.
  c->find = c->replacement = nullptr;
  if (!setText(&c->find, e->find) || !setText(&c->replacement, e->replacement)) {
    datFreeReplace(c);
    return nullptr;
  }
  return c;
}

void datFreeReplace(DatReplace* e) {
  if (!e) return;
  datFree(e->find);
  datFree(e->replacement);
  datFree(e);
}

// head must not be the field's own list, since that is freed before the copying starts.
int datCopyReplaceList(DatField* f, const DatReplace* head) {
  datFreeReplaceList(f);
  DatReplace** tail = &f->replaces;
  for (const DatReplace* r = head; r; r = r->next) {
    DatReplace* c = datCopyReplace(r);
    if (!c) return 0;
    *tail = c;
    tail = &c->next;
  }
  return 1;
}

int datSuggestedBuildNumber(uint32_t type, int32_t r) {
  switch (type) {
    case DAT_TYPE_GEN: case DAT_TYPE_LEVEL: return r < 0 ? -1 : r;
    case DAT_TYPE_PARENT: case DAT_TYPE_CHILD: return 0;
    case 2: case 3: case 4: case 5: case 7: case 10: case 11: case 12: case 13: case 14:
    case DAT_TYPE_ATTRIBUTE: case DAT_TYPE_ATTRPARENT:
      // Proposes one below the remembered number, but not below 0: 4 gives 3, and 0 stays 0.
      return r < 0 ? -1 : (r == 0 ? 0 : r - 1);
    default: return -2;
  }
}

// Works with datSuggestedBuildNumber: storing generation 3 going forward remembers 4, so the next
// generation is offered 4 and an alias 3. Going back from 0 remembers -1, which leaves the edit
// empty.
int32_t datNextRememberedNumber(uint32_t type, uint32_t number, int forward, int32_t r) {
  if (type == DAT_TYPE_GEN || type == DAT_TYPE_LEVEL)
    return forward ? static_cast<int32_t>(number) + 1 : static_cast<int32_t>(number) - 1;
  if (type == DAT_TYPE_PARENT || type == DAT_TYPE_CHILD) return 0;
  return r;
}

uint32_t* datFieldBoxMember(DatField* f, int box) {
  switch (box) {
    case DAT_BOX_DATAFIELD: return &f->dataField;
    case DAT_BOX_IGNORE_LOAD: return &f->ignoreDataLoad;
    case DAT_BOX_IGNORE_BUILD: return &f->ignoreDimBuild;
    case DAT_BOX_TRIM: return &f->trim;
    // DAT_BOX_BLANKS ends up here, as would any other number.
    default: return &f->blanksToUnderscores;
  }
}

void datMergeFields(DatEditorState* s, const uint32_t* fields, uint32_t count, DatFieldMerge* out) {
  *out = DatFieldMerge{};
  for (int& u : out->uniform) u = 1;
  DatField blank = {};
  blank.trim = 1;
  auto at = [&](uint32_t n) -> const DatField* {
    const DatField* f = (n >= 1 && n <= s->fieldCapacity) ? s->fields[n - 1] : nullptr;
    return f ? f : &blank;
  };
  if (!count) {
    out->merged = blank;
    return;
  }
  DatField& m = out->merged;
  // A shallow copy: texts and list still belong to the first field, so the merged record must not
  // be freed.
  m = *at(fields[0]);
  for (uint32_t i = 1; i < count; ++i) {
    DatField* f = const_cast<DatField*>(at(fields[i]));
    // The unordered comparison runs only when the lists differ in order or content.
    if (out->uniform[DAT_UNI_REPLACES] && !sameListInOrder(m.replaces, f->replaces) &&
        datReplaceListsDiffer(m.replaces, f->replaces))
      out->uniform[DAT_UNI_REPLACES] = 0;
    if (f->caseOption != m.caseOption) out->uniform[DAT_UNI_CASE] = 0;
    if (!sameText(f->prefix, m.prefix)) out->uniform[DAT_UNI_PREFIX] = 0;
    if (!sameText(f->suffix, m.suffix)) out->uniform[DAT_UNI_SUFFIX] = 0;
    // The scale values matter only while both fields have scaling set; a leftover value in an
    // unset one is ignored.
    if (f->scaleSet != m.scaleSet || (m.scaleSet && f->scale != m.scale)) out->uniform[DAT_UNI_SCALE] = 0;
    for (int b = 0; b < DAT_BOX_COUNT; ++b)
      if ((*datFieldBoxMember(f, b) != 0) != (*datFieldBoxMember(&m, b) != 0)) out->differs[b] = 1;
  }
}

int datApplyMerged(DatEditorState* s, const uint32_t* fields, uint32_t count, const DatMergeChoice& c) {
  int status = DAT_OK;
  DatField* scratch = const_cast<DatField*>(c.scratch);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t n = fields[i];
    // Numbers outside the slots are skipped without changing the status.
    if (n < 1 || n > s->fieldCapacity) continue;
    DatField*& slot = s->fields[n - 1];
    if (!slot) {
      slot = datNewField(s);
      if (!slot) {
        status = DAT_NO_MEMORY;
        // A failure does not stop the loop: the remaining fields are still stored and the status
        // reports it at the end.
        continue;
      }
      slot->trim = 1;
    }
    DatField* f = slot;
    // A property whose uniform flag is 0 keeps each field's own value, as does a box left
    // indeterminate.
    if (c.uniform[DAT_UNI_CASE]) f->caseOption = c.scratch->caseOption;
    if (c.uniform[DAT_UNI_REPLACES] && !datCopyReplaceList(f, c.scratch->replaces)) status = DAT_NO_MEMORY;
    if (c.uniform[DAT_UNI_PREFIX] && !setText(&f->prefix, c.scratch->prefix)) status = DAT_NO_MEMORY;
    if (c.uniform[DAT_UNI_SUFFIX] && !setText(&f->suffix, c.scratch->suffix)) status = DAT_NO_MEMORY;
    for (int b = 0; b < DAT_BOX_COUNT; ++b)
      if (!c.indeterminate[b]) *datFieldBoxMember(f, b) = *datFieldBoxMember(scratch, b);
    if (c.scaleEnabled) {
      f->scaleSet = c.scratch->scaleSet;
      f->scale = c.scratch->scale;
    }
  }
  return status;
}

std::vector<uint32_t> datSelectedFields(const DatEditorState* s, int32_t active) {
  std::vector<uint32_t> out;
  for (uint32_t n = 1; n <= s->fieldCount; ++n)
    if (datColumnInSelection(s, static_cast<int32_t>(n), active)) out.push_back(n);
  return out;
}
