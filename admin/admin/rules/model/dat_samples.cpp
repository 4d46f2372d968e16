// Sample and header records of a data source in the rules model: the window of records to
// read, storing a batch, the header records' field names and build types, SQL columns.
#include <string.h>

#include "dat_model.h"
#include "qor_rule_layout.h"

using namespace qorrule;

namespace {

// The index 0 to 2 names the same header here and in headerRecord, so the two orders must stay in
// step.
uint32_t headerNumber(const DatEditorState* s, int i) {
  return i == 0 ? s->headerRecordNumber : i == 1 ? s->dataLoadHeaderNumber : s->dimBuildHeaderNumber;
}
DatSampleRecord* headerRecord(DatEditorState* s, int i) {
  return i == 0 ? &s->headerRecord1 : i == 1 ? &s->dataLoadHeader : &s->dimBuildHeader;
}
bool isHeaderNumber(const DatEditorState* s, uint32_t number) {
  // Number 0 means that this header is not set, so it must never match a record.
  for (int i = 0; i < 3; ++i)
    if (headerNumber(s, i) && headerNumber(s, i) == number) return true;
  return false;
}

// The samples array holds viewCount slots; texts beyond it were freed by the caller.
bool ensureSampleSlots(DatEditorState* s) {
  if (s->sampleSlots >= s->viewCount && s->samples) return true;
  // At least one slot is requested, so a view count of 0 still gives a usable array.
  void* p = datRealloc(s->samples, (s->viewCount ? s->viewCount : 1) * sizeof(DatSampleRecord));
  if (!p) return false;
  s->samples = static_cast<DatSampleRecord*>(p);
  // Slots gained by the growth hold no defined values; blanking them gives them null text and
  // token pointers.
  for (uint32_t i = s->sampleSlots; i < s->viewCount; ++i) s->samples[i] = DatSampleRecord{};
  s->sampleSlots = s->viewCount;
  return true;
}

// The last field slot in use whose field the rules changed (0 when none).
uint32_t lastChangedField(const DatEditorState* s) {
  // Searches downwards and returns a position counted from 1, so 5 stands for fields[4].
  for (uint32_t i = s->fieldCount; i > 0; --i)
    if (i <= s->fieldCapacity && datFieldDiffersFromNew(s, s->fields[i - 1])) return i;
  return 0;
}

// If the arrays cannot grow, the count stops at the capacity so that it never points past the
// slots.
void setFieldCount(DatEditorState* s, uint32_t count) {
  if (count <= s->fieldCapacity || datGrowFieldArrays(s, count)) s->fieldCount = count;
  else s->fieldCount = s->fieldCapacity;
}

// Field count after a source of `largest` fields: never below a field the rules changed.
void setSourceFieldCount(DatEditorState* s, uint32_t largest) {
  // A source of 8 fields with a change at field 10 gives 10; with the last change at field 3 it
  // gives 8.
  uint32_t kept = lastChangedField(s);
  if (largest < kept) largest = kept;
  // Zero means no source fields and no changes, and leaves the present count alone.
  if (largest) setFieldCount(s, largest);
}

// Splits every sample into tokens; the widest sample's field count.
uint32_t splitSamples(DatEditorState* s) {
  datFreeSampleTokens(s);
  uint32_t largest = 0;
  for (uint32_t i = 0; i < s->sampleCount; ++i) {
    uint32_t fields = 0;
    const char* text = s->samples[i].text ? s->samples[i].text : "";
    // A failed split ends the loop: later samples stay without tokens, and the width found so far
    // is returned.
    if (qORApplyDelim(s->apiContext, text, &s->samples[i].tokens, s->columnWidth, s->delimiter,
                      &fields, 0))
      break;
    if (fields > largest) largest = fields;
  }
  return largest;
}

void clearHeaderField(DatField* h) {
  if (!h) return;
  h->buildType = h->buildNumber = 0;
  datFree(h->buildDimension);
  datFree(h->attributeText);
  datFree(h->dataLoadName);
  h->buildDimension = h->attributeText = h->dataLoadName = nullptr;
}

void clearHeaderFields(DatEditorState* s) {
  datFree(s->headerText1);
  s->headerText1 = nullptr;
  for (uint32_t i = 0; i < s->fieldCount && i < s->fieldCapacity; ++i)
    clearHeaderField(s->headerFields[i]);
}

// Creates the header field on first use. Null means that the position is past the capacity or that
// the field could not be allocated.
DatField* headerFieldAt(DatEditorState* s, uint32_t i) {
  if (i >= s->fieldCapacity) return nullptr;
  if (!s->headerFields[i]) s->headerFields[i] = datNewField(s);
  return s->headerFields[i];
}

}  // namespace

// Trim is compared with the state's default for new fields, not with zero; the other settings
// count as changed when they are not zero or null.
int datFieldDiffersFromNew(const DatEditorState* s, const DatField* f) {
  if (!f) return 0;
  return f->caseOption || f->dataLoadName || f->buildType || f->buildNumber ||
         f->buildDimension || f->attributeText || f->prefix || f->suffix || f->dataField ||
         f->ignoreDataLoad || f->ignoreDimBuild || f->trim != s->newFieldTrim ||
         f->blanksToUnderscores || f->scaleSet || f->replaces || f->selectSet ||
         f->selectCount || f->rejectSet || f->rejectCount || f->buildExtra;
}

// Splits by width or delimiter without applying the rules; datResplitSamples does both.
int datTokenizeSamples(DatEditorState* s) {
  if (!s->apiContext) return DAT_NO_CONTEXT;
  setSourceFieldCount(s, splitSamples(s));
  return DAT_OK;
}

int datResplitSamples(DatEditorState* s) {
  if (!s->apiContext) return DAT_NO_CONTEXT;
  // The changed fields stand where the rules put them, so they bound the count the rules
  // give, not the source's own.
  uint32_t kept = lastChangedField(s);
  // The source's own count must be in place before the rules run, since each rule adjusts it from
  // there. With 10 source fields a join of 3 gives 8, and a changed field at 9 then raises that to
  // 9.
  if (uint32_t largest = splitSamples(s)) setFieldCount(s, largest);
  datReapplyRules(s);
  if (s->fieldCount < kept) setFieldCount(s, kept);
  return DAT_OK;
}

// Each header record inside the window takes the place of a sample, so one more record is read for
// it. With firstRecord 1, viewCount 50 and a header at 1 the result is 51. The window grows during
// the loop, so a second header at 51 then counts too and makes it 52.
uint32_t datSampleReadCount(const DatEditorState* s) {
  uint32_t count = s->viewCount;
  for (int i = 0; i < 3; ++i) {
    uint32_t n = headerNumber(s, i);
    if (n && n >= s->firstRecord && n - s->firstRecord < count) ++count;
  }
  return count;
}

// Takes over the record texts: each one ends up in a sample or is freed, also when the slots
// cannot be allocated. The array that holds them stays with the caller.
int datStoreSampleRecords(DatEditorState* s, uint32_t count, char** records) {
  s->samplesLoaded = 1;
  datFreeSampleTokens(s);
  datFreeSampleRecords(s);
  s->sampleCount = 0;
  if (!ensureSampleSlots(s)) {
    for (uint32_t i = 0; i < count; ++i) datFree(records[i]);
    return DAT_NO_MEMORY;
  }
  uint32_t filled = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!isHeaderNumber(s, s->firstRecord + i) && filled < s->viewCount) {
      // Samples keep their number in the source. With firstRecord 1 and a header at record 1, the
      // first sample has number 2.
      s->samples[filled].number = s->firstRecord + i;
      s->samples[filled++].text = records[i];
    } else {
      datFree(records[i]);
    }
    records[i] = nullptr;
  }
  s->sampleCount = filled;
  datResplitSamples(s);
  return DAT_OK;
}

// Frees the tokens alone; the header texts stay, so the records can be parsed again.
void datFreeHeaderTokens(DatEditorState* s) {
  DatSampleRecord* records[] = {&s->headerRecord1, &s->dataLoadHeader, &s->dimBuildHeader};
  for (DatSampleRecord* r : records) {
    datFreeTokenList(r->tokens);
    r->tokens = nullptr;
  }
}

// Splits the two named headers like samples, then fills headerFields by column: build types from
// the dimension build header first, load names from the data load header second. It can be run
// again, as the old tokens and header fields are cleared first.
int datParseHeaderRecords(DatEditorState* s) {
  if (!s->apiContext) return DAT_NO_CONTEXT;
  DatSampleRecord* named[] = {&s->dataLoadHeader, &s->dimBuildHeader};
  datFreeHeaderTokens(s);
  uint32_t largest = 0;
  for (DatSampleRecord* r : named) {
    if (!r->text) continue;
    uint32_t fields = 0;
    if (qORApplyDelim(s->apiContext, r->text, &r->tokens, s->columnWidth, s->delimiter, &fields, 0))
      break;
    // The rules move header columns as they move sample fields, so a name still stands over its
    // data after a join or split. That is also why the tokens are counted afterwards instead of
    // using the count from the split.
    for (DatRuleNode* n = s->rules; n; n = n->next) qORApplyRule(s->apiContext, &r->tokens, n->rule);
    uint32_t count = 0;
    for (DatTextNode* t = r->tokens; t; t = t->next) ++count;
    if (count > largest) largest = count;
  }
  setSourceFieldCount(s, largest);
  clearHeaderFields(s);

  uint32_t i = 0;
  for (DatTextNode* t = s->dimBuildHeader.tokens; t; t = t->next, ++i) {
    if (i >= s->fieldCapacity) break;
    // An empty column is skipped but still advances i, so the later names keep their positions.
    if (!t->text || !t->text[0]) continue;
    uint8_t block[kBuildSize] = {};
    if (qORParseDBHeader(s->apiContext, t->text, block)) {
      // One malformed column discards the columns already stored, so no partly parsed header
      // remains.
      clearHeaderFields(s);
      return DAT_HEADER_BAD;
    }
    DatField* h = headerFieldAt(s, i);
    // The two strings from the block belong to this function until a header field takes them,
    // hence the frees when there is no field.
    char* dim = getPtr(block, kBuildDim);
    char* attr = getPtr(block, kBuildAttr);
    if (!h) {
      datFree(dim);
      datFree(attr);
      return DAT_NO_MEMORY;
    }
    h->buildType = getU16(block, kBuildType);
    h->buildNumber = getU16(block, kBuildNumber);
    datFree(h->buildDimension);
    h->buildDimension = dim;
    datFree(h->attributeText);
    h->attributeText = attr;
  }
  if (s->headerRecord1.text) s->headerText1 = datStrDup(s->headerRecord1.text);
  i = 0;
  for (DatTextNode* t = s->dataLoadHeader.tokens; t; t = t->next, ++i) {
    if (i >= s->fieldCapacity) break;
    if (!t->text || !t->text[0]) continue;
    DatField* h = headerFieldAt(s, i);
    if (!h) return DAT_NO_MEMORY;
    datFree(h->dataLoadName);
    h->dataLoadName = datStrDup(t->text);
  }
  return DAT_OK;
}

void datTakeSqlColumnNames(DatEditorState* s, uint32_t count, char** names) {
  setSourceFieldCount(s, count);
  // Columns past a failed growth have no slot; growFailed tells the editor.
  for (uint32_t i = 0; i < count && i < s->fieldCapacity; ++i) {
    DatField* f = datFieldAt(s, i + 1);
    // A load name that the field already has wins over the column name.
    if (f && !f->dataLoadName && names && names[i] && names[i][0]) f->dataLoadName = datStrDup(names[i]);
  }
}

// Copies the header texts out of the batch, which stays with the caller, and parses them. A header
// outside the batch gets no text.
int datTakeSqlHeaderRecords(DatEditorState* s, uint32_t count, char** records) {
  datFreeHeaderRecords(s);
  for (int i = 0; i < 3; ++i) {
    uint32_t n = headerNumber(s, i);
    // The test against firstRecord must come before the subtraction, which is unsigned and would
    // wrap. With firstRecord 1, header 3 is records[2].
    if (!n || n < s->firstRecord || n - s->firstRecord >= count) continue;
    const char* text = records[n - s->firstRecord];
    if (text && !(headerRecord(s, i)->text = datStrDup(text))) return DAT_NO_MEMORY;
  }
  return datParseHeaderRecords(s);
}

// Fills the slots with the caller's pointers without copying, so the texts must outlive the
// request. Slots 6 and 11 stay null, as do those whose need flag is not set.
void datBuildSqlRequest(const char* request[12], const char* source, uint16_t needs,
                        const char* user, const char* password, const char* a, const char* c,
                        const char* b, const char* d, const char* e, const char* g,
                        const char* f) {
  for (int i = 0; i < 12; ++i) request[i] = nullptr;
  request[0] = source;
  request[1] = user;
  request[2] = password;
  if (needs & DAT_SQL_NEEDS_A) request[3] = a;
  // The C slot carries C' for a source that asks for it in C's place.
  if (needs & (DAT_SQL_NEEDS_C | DAT_SQL_NEEDS_C2)) request[4] = c;
  if (needs & DAT_SQL_NEEDS_B) request[5] = b;
  if (needs & DAT_SQL_NEEDS_D) request[7] = d;
  request[8] = g;
  request[9] = e;
  request[10] = f;
}

void datFreeSqlLogin(DatSqlLogin* login) {
  if (!login) return;
  if (login->password) {
    // The volatile pointer keeps the compiler from dropping these writes as useless before the
    // free.
    volatile char* p = login->password;
    while (*p) *p++ = 0;
  }
  datFree(login->user);
  datFree(login->password);
  login->user = login->password = nullptr;
}

void datFreeSqlTexts(DatEditorState* s) {
  datFree(s->sqlSourceName);
  s->sqlSourceName = nullptr;
  // Looping by reference lets the null reach the array itself, so no slot keeps a freed pointer.
  for (char*& t : s->sqlTexts) {
    datFree(t);
    t = nullptr;
  }
}
