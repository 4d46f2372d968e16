// Rules model: editor state, field arrays, field records, token and replace lists.
#include "dat_model.h"

#include <stdlib.h>
#include <string.h>

#include "gc_chars.h"

static uint32_t g_failAllocation = 0;

void datTestFailAllocation(uint32_t n) { g_failAllocation = n; }

void* datAlloc(size_t size) {
  // The counter runs down to the failing call and then rests at zero: with 3, two allocations
  // succeed, the third returns null and later ones work again.
  if (g_failAllocation && --g_failAllocation == 0) return nullptr;
  // Zeroed memory matters: new records rely on it for null pointers and cleared flags. A size of
  // zero asks for one byte, so that null can only mean failure.
  return calloc(1, size ? size : 1);
}
static uint32_t g_failReallocation = 0;
void datTestFailReallocation(uint32_t n) { g_failReallocation = n; }

// Has its own failure counter, apart from datAlloc's. Bytes gained by growing are not cleared, so
// callers must fill them.
void* datRealloc(void* block, size_t size) {
  if (g_failReallocation && --g_failReallocation == 0) return nullptr;
  return realloc(block, size ? size : 1);
}
void datFree(void* block) { free(block); }

// A null text gives null, so a caller that needs to detect lack of memory must know its input was
// not null. This uses malloc directly and does not move the test counter of datAlloc.
char* datStrDup(const char* text) {
  if (!text) return nullptr;
  size_t n = strlen(text) + 1;
  char* p = static_cast<char*>(malloc(n));
  if (p) memcpy(p, text, n);
  return p;
}

// The flag is turned round for gcCompareText: caseSensitive 0 is passed on as true.
int datNameCompare(const char* a, const char* b, uint32_t caseSensitive) {
  return gcCompareText(a, b, caseSensitive == 0);
}

// Starts from a zeroed record, so only defaults other than zero are set here. Returns null when
// memory runs out.
DatEditorState* datNewEditorState(void* apiContext) {
  DatEditorState* s = static_cast<DatEditorState*>(datAlloc(sizeof(DatEditorState)));
  if (!s) return nullptr;
  s->apiContext = apiContext;
  s->newFieldTrim = 1;
  s->lastBuildNumber = -1;
  s->firstRecord = 1;
  s->viewCount = 50;
  s->delimiter = 9;
  s->dataLoadView = 1;
  s->showToolbar = 1;
  s->showSourceText = 1;
  s->gridOption = 1;
  s->showIgnoredFields = 1;
  s->optionChoice2 = 1;
  s->undo.kind = DAT_UNDO_NONE;
  s->outlineChoice[1] = 1;
  strcpy(s->scaleOverflowText, "#OVERFLOW");
  if (!datGrowFieldArrays(s, 20)) {
    datFreeEditorState(s);
    return nullptr;
  }
  // Set after the growth and not before, because datGrowFieldArrays fills the slots from
  // fieldCount on. With 20 set earlier, no slot would get a field record.
  s->fieldCount = 20;
    return s;
}

// Also used on a half-built state from datNewEditorState, where fieldCapacity is still 0. Contents
// go before the arrays that hold them: tokens and texts before samples, field records before
// fields and headerFields.
void datFreeEditorState(DatEditorState* s) {
  if (!s) return;
  datFreeUndo(s);
  datFreeAllRules(s);
  datFreeSampleTokens(s);
  datFreeSampleRecords(s);
  datFree(s->samples);
  datFreeHeaderRecords(s);
  datFreeFields(s);
  datFree(s->fields);
  datFree(s->headerFields);
  datFree(s->columnWidths);
  datFree(s->fieldCheckFlags);
  datFreeOptionTextList(s);
  datFreeFileTextList(s);
  datFreeDimensionList(&s->dimensions);
  datFreeOutline(s);
  datFreeSqlTexts(s);
  datFreeSqlLogin(&s->sqlLogin);
  datFree(s->sqlSourceList);
  datFreeSelection(s);
  datFree(s->optionText1);
  datFree(s->optionText2);
  datFree(s->optionDimension);
  datFree(s->optionText3);
  datFree(s->headerText1);
  datFree(s);
}

// The state may be null; trim then stays 0 instead of taking the editor's setting for new fields.
DatField* datNewField(DatEditorState* state) {
  DatField* f = static_cast<DatField*>(datAlloc(sizeof(DatField)));
  if (f && state) f->trim = state->newFieldTrim;
  return f;
}

// Clears the pointer and the count through the caller's variables, so a second call finds nothing
// to free.
void datFreeCriteria(DatCriterion** criteria, uint16_t* count) {
  if (*criteria) {
    for (uint16_t i = 0; i < *count; ++i) datFree((*criteria)[i].value);
    datFree(*criteria);
  }
  *criteria = nullptr;
  *count = 0;
}

// Frees all the field owns, then the record. Any array slot that pointed to it must be cleared or
// refilled by the caller.
void datFreeField(DatField* f) {
  if (!f) return;
  datFree(f->dataLoadName);
  datFree(f->buildDimension);
  datFree(f->attributeText);
  datFree(f->prefix);
  datFree(f->suffix);
  datFree(f->buildExtra);
  datFreeReplaceList(f);
  datFreeCriteria(&f->selectCriteria, &f->selectCount);
  datFreeCriteria(&f->rejectCriteria, &f->rejectCount);
  datFree(f);
}

int datGrowFieldArrays(DatEditorState* s, uint32_t capacity) {
  // The capacity may shrink, but not below the fields in use.
  if (capacity < s->fieldCount) return 0;
  // Stays set on each early return below and is cleared only once all four arrays have been
  // resized.
  s->growFailed = 1;
  for (uint32_t i = capacity; i < s->fieldCapacity; ++i) {
    datFreeField(s->fields[i]);
    datFreeField(s->headerFields[i]);
    s->fields[i] = s->headerFields[i] = nullptr;
  }
  void* p = datRealloc(s->fields, capacity * sizeof(DatField*));
  if (!p) return 0;
  // Each new pointer is stored before the next resize, because realloc may have moved the block
  // and the old address is then dead.
  s->fields = static_cast<DatField**>(p);
  p = datRealloc(s->headerFields, capacity * sizeof(DatField*));
  if (!p) return 0;
  s->headerFields = static_cast<DatField**>(p);
  p = datRealloc(s->columnWidths, capacity * sizeof(double));
  if (!p) return 0;
  s->columnWidths = static_cast<double*>(p);
  p = datRealloc(s->fieldCheckFlags, capacity * sizeof(uint32_t));
  if (!p) return 0;
  s->fieldCheckFlags = static_cast<uint32_t*>(p);
  uint32_t old = s->fieldCapacity;
  // Slots past the fields in use are renewed as well as the added ones. With 20 fields in use and
  // a capacity raised from 25 to 30, slots 20 to 24 are freed and refilled, and 25 to 29 are
  // filled for the first time.
  for (uint32_t i = s->fieldCount; i < capacity; ++i) {
    // Slots from the old capacity on hold uninitialised memory after realloc, so they must not be
    // passed to datFreeField.
    if (i < old) {
      datFreeField(s->fields[i]);
      datFreeField(s->headerFields[i]);
    }
    s->fields[i] = datNewField(s);
    s->headerFields[i] = nullptr;
    s->columnWidths[i] = kDatDefaultColumnWidth;
    s->fieldCheckFlags[i] = 0;
  }
  s->fieldCapacity = capacity;
  s->growFailed = 0;
  return 1;
}

// Grows to just the number wanted. If that fails, the count stops at the capacity, so fewer than n
// fields may have been added.
void datAddFields(DatEditorState* s, uint32_t n) {
  uint32_t want = s->fieldCount + n;
  if (want > s->fieldCapacity) {
    if (!datGrowFieldArrays(s, want)) {
      s->fieldCount = s->fieldCapacity;
      return;
    }
  }
  s->fieldCount = want;
}

// Runs over the whole capacity, since slots past fieldCount hold records too. The arrays
// themselves stay.
void datFreeFields(DatEditorState* s) {
  for (uint32_t i = 0; i < s->fieldCapacity; ++i) {
    datFreeField(s->fields[i]);
    datFreeField(s->headerFields[i]);
    s->fields[i] = nullptr;
    s->headerFields[i] = nullptr;
  }
}

DatField* datFieldAt(DatEditorState* s, uint32_t number) {
  if (number == 0 || number > s->fieldCapacity) return nullptr;
  // An empty slot gets its record on first use, also beyond fieldCount. Null can therefore mean
  // lack of memory as well as a number out of range.
  if (!s->fields[number - 1]) s->fields[number - 1] = datNewField(s);
  return s->fields[number - 1];
}

// Frees only the texts: the array, sampleCount and the tokens stay, and datFreeSampleTokens
// handles the tokens.
void datFreeSampleRecords(DatEditorState* s) {
  for (uint32_t i = 0; s->samples && i < s->sampleCount; ++i) {
    datFree(s->samples[i].text);
    s->samples[i].text = nullptr;
  }
}

void datFreeHeaderRecords(DatEditorState* s) {
  DatSampleRecord* recs[] = {&s->headerRecord1, &s->dataLoadHeader, &s->dimBuildHeader};
  for (DatSampleRecord* r : recs) {
    datFree(r->text);
    r->text = nullptr;
    datFreeTokenList(r->tokens);
    r->tokens = nullptr;
  }
}

DatTextNode* datNewTextNode(const char* text) {
  DatTextNode* n = static_cast<DatTextNode*>(datAlloc(sizeof(DatTextNode)));
  if (!n) return nullptr;
  // Null becomes an empty text, so every node handed out has a text of its own.
  n->text = datStrDup(text ? text : "");
  if (!n->text) {
    datFree(n);
    return nullptr;
  }
  return n;
}

// Takes over the node and resets both its links, so it must not still be part of another list.
void datAppendTextNode(DatSampleRecord* r, DatTextNode* node) {
  node->next = nullptr;
  node->previous = nullptr;
  if (!r->tokens) {
    r->tokens = node;
    return;
  }
  DatTextNode* last = r->tokens;
  while (last->next) last = last->next;
  last->next = node;
  node->previous = last;
}

// The node must belong to this record: with no predecessor it is taken for the head, and r->tokens
// moves on to its successor.
void datRemoveTextNode(DatSampleRecord* r, DatTextNode* node) {
  if (node->previous) node->previous->next = node->next;
  else r->tokens = node->next;
  if (node->next) node->next->previous = node->previous;
  datFreeTextNode(node);
}

void datFreeTextNode(DatTextNode* node) {
  if (!node) return;
  datFree(node->text);
  datFree(node);
}

void datFreeTokenList(DatTextNode* head) {
  while (head) {
    // The successor is saved first, because the node is gone after the call.
    DatTextNode* next = head->next;
    datFreeTextNode(head);
    head = next;
  }
}

void datFreeSampleTokens(DatEditorState* s) {
  for (uint32_t i = 0; s->samples && i < s->sampleCount; ++i) {
    datFreeTokenList(s->samples[i].tokens);
    s->samples[i].tokens = nullptr;
  }
}

void datAppendReplace(DatField* f, DatReplace* entry) {
  entry->next = nullptr;
  // Walking the links instead of the entries lets an empty list and a filled one end in the same
  // assignment.
  DatReplace** at = &f->replaces;
  while (*at) at = &(*at)->next;
  *at = entry;
}

void datRemoveReplace(DatField* f, DatReplace* entry) {
  for (DatReplace** at = &f->replaces; *at; at = &(*at)->next) {
    // Matched by address, not by content. An entry that is not in this list is left alone and not
    // freed.
    if (*at == entry) {
      *at = entry->next;
      datFree(entry->find);
      datFree(entry->replacement);
      datFree(entry);
      return;
    }
  }
}

void datFreeReplaceList(DatField* f) {
  while (f->replaces) datRemoveReplace(f, f->replaces);
}

static bool sameText(const char* a, const char* b) {
  // Null equals only null, so a missing text differs from an empty one.
  if (!a || !b) return a == b;
  return strcmp(a, b) == 0;
}

// Order does not matter: with equal lengths, each entry of a is looked up anywhere in b. Two lists
// with the same two entries swapped give 0.
int datReplaceListsDiffer(const DatReplace* a, const DatReplace* b) {
  uint32_t na = 0, nb = 0;
  for (const DatReplace* r = a; r; r = r->next) ++na;
  for (const DatReplace* r = b; r; r = r->next) ++nb;
  if (na != nb) return 1;
  for (const DatReplace* r = a; r; r = r->next) {
    bool found = false;
    for (const DatReplace* o = b; o && !found; o = o->next)
      found = sameText(r->find, o->find) && sameText(r->replacement, o->replacement) &&
              r->optionA == o->optionA && r->wholeWord == o->wholeWord && r->optionC == o->optionC;
    if (!found) return 1;
  }
  return 0;
}

// Frees count entries, then the array, and resets both, which leaves the list ready for readTexts
// to fill again.
static void freeTextList(char*** texts, uint32_t* count) {
  for (uint32_t i = 0; *texts && i < *count; ++i) datFree((*texts)[i]);
  datFree(*texts);
  *texts = nullptr;
  *count = 0;
}

void datFreeOptionTextList(DatEditorState* s) { freeTextList(&s->optionTexts, &s->optionTextCount); }
void datFreeFileTextList(DatEditorState* s) { freeTextList(&s->fileTexts, &s->fileTextCount); }
