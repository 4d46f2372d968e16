// Deep copies of the dimension list and its entry lists, entry-list edits, the build-method
// encoding and dimensions added by name.
#include "dat_dimlist.h"

#include <string.h>

#include <initializer_list>

#include "gc_chars.h"

// Copies, shares, compares and edits the dimension list and the two entry lists of each dimension.
// A full copy packs all entries and their texts into one block owned by the dimension, while a
// shared copy borrows the source's entry lists until datOwnEntries separates the two. Entries
// added one by one are separate allocations, and the pooled mark tells the freeing code which kind
// it has. The later functions translate dialog choices into build settings and add dimensions by
// name, reusing a record that already has the name.
char* datCopyText(const char* text, int* ok) {
  // A null text is a valid copy of nothing and leaves ok alone. As ok is cleared only on a failed
  // allocation, one flag can cover a whole series of copies.
  if (!text) return nullptr;
  size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(datAlloc(n));
  if (!copy) {
    if (ok) *ok = 0;
    return nullptr;
  }
  memcpy(copy, text, n);
  return copy;
}

// ---- entry lists ----------------------------------------------------------------------------

static DatDimensionEntry* newEntry(uint32_t number, const char* text) {
  auto* e = static_cast<DatDimensionEntry*>(datAlloc(sizeof(DatDimensionEntry)));
  if (!e) return nullptr;
  int ok = 1;
  // next and pooled are not set here, so the code counts on datAlloc handing out zeroed memory.
  e->number = number;
  e->text = datCopyText(text, &ok);
  if (!ok) {
    datFree(e);
    return nullptr;
  }
  return e;
}

int datCopyEntryList(DatDimensionEntry** target, const DatDimensionEntry* source) {
  *target = nullptr;
  DatDimensionEntry** tail = target;
  for (; source; source = source->next) {
    DatDimensionEntry* e = newEntry(source->number, source->text);
    // The copies made so far stay linked in target, and the caller has to free them.
    if (!e) return 0;
    *tail = e;
    tail = &e->next;
  }
  return 1;
}

int datEntryExists(const char* text, uint32_t number, const DatDimensionEntry* head) {
  for (; head; head = head->next) {
    // Either match is enough: an entry with the same number or the same text blocks a new one.
    // Entries without text can clash by number alone.
    if (head->number == number) return 1;
    if (text && head->text && gcCompareText(text, head->text, true) == 0) return 1;
  }
  return 0;
}

int datParseEntryNumber(const char* text, uint32_t* number) {
  // Stricter than a general number parser: no blanks, no sign, digits only.
  if (!text || !*text) return 0;
  uint32_t n = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    n = n * 10 + static_cast<uint32_t>(*p - '0');
    // Checked per digit, so n cannot wrap: "65535" is accepted, "65536" fails at its last digit.
    // The caller's number is untouched on failure.
    if (n > 0xFFFF) return 0;
  }
  *number = n;
  return 1;
}

DatEntryResult datAddEntry(DatDimensionEntry** head, uint32_t number, const char* text) {
  if (datEntryExists(text, number, *head)) return DAT_ENTRY_EXISTS;
  DatDimensionEntry* e = newEntry(number, text);
  if (!e) return DAT_ENTRY_FAILED;
  // Placement in the list is left to datInsertEntry, so callers must not assume the new entry is
  // last.
  datInsertEntry(e, head);
  return DAT_ENTRY_ADDED;
}

// An entry of a pooled copy goes with its dimension's pool.
static void freeEntry(DatDimensionEntry* entry) {
  // Its memory is part of the dimension's block and cannot be freed alone; unlinking is all that
  // is needed.
  if (entry->pooled) return;
  datFree(entry->text);
  datFree(entry);
}

static void unlinkEntry(DatDimensionEntry** head, DatDimensionEntry* entry) {
  for (DatDimensionEntry** at = head; *at; at = &(*at)->next)
    if (*at == entry) {
      *at = entry->next;
      // Cleared so that the entry can be inserted again without pulling its old successors along.
      entry->next = nullptr;
      return;
    }
}

DatEntryResult datChangeEntry(DatDimensionEntry** head, DatDimensionEntry* entry, uint32_t number,
                              const char* text) {
  // Taken out first so that the entry does not clash with itself: changing just the text of entry
  // 5 would otherwise fail on number 5.
  unlinkEntry(head, entry);
  DatEntryResult result = datAddEntry(head, number, text);
  if (result == DAT_ENTRY_ADDED) {
    // The replacement is a new record, so on success the caller's pointer to the old entry is no
    // longer valid. The text passed in may be the entry's own, as it has been copied by now.
    freeEntry(entry);
  } else {
    // On a duplicate or failed allocation the old entry returns to the list unchanged.
    datInsertEntry(entry, head);
  }
  return result;
}

void datRemoveEntry(DatDimensionEntry** head, DatDimensionEntry* entry) {
  unlinkEntry(head, entry);
  freeEntry(entry);
}

// ---- the dimension list ---------------------------------------------------------------------

// Copies lists U and V of s into one block that d owns: a dimension of a thousand entries
// costs one allocation, not two thousand.
static int copyEntriesPooled(DatDimension* d, const DatDimension* s) {
  // A first pass measures both lists, terminators included: entries "a", "bc" and one without text
  // need three records and 5 text bytes.
  size_t entries = 0, texts = 0;
  for (const DatDimensionEntry* list : {s->listU, s->listV})
    for (const DatDimensionEntry* e = list; e; e = e->next) {
      ++entries;
      if (e->text) texts += strlen(e->text) + 1;
    }
  // No entries need no block, and the dimension's lists stay null.
  if (!entries) return 1;
  auto* block = static_cast<char*>(datAlloc(entries * sizeof(DatDimensionEntry) + texts));
  if (!block) return 0;
  d->entryPool = block;
  // Records come first, where the block's start suits their alignment; the texts behind them need
  // none.
  auto* slot = reinterpret_cast<DatDimensionEntry*>(block);
  char* text = block + entries * sizeof(DatDimensionEntry);
  DatDimensionEntry** targets[2] = {&d->listU, &d->listV};
  const DatDimensionEntry* sources[2] = {s->listU, s->listV};
  for (int i = 0; i < 2; ++i) {
    DatDimensionEntry** tail = targets[i];
    for (const DatDimensionEntry* e = sources[i]; e; e = e->next, ++slot) {
      slot->number = e->number;
      // Marks the entry as part of the block, so freeEntry leaves it alone.
      slot->pooled = 1;
      // An entry without text, and the next of each list's last entry, are not written, which
      // relies on zeroed memory from datAlloc.
      if (e->text) {
        size_t n = strlen(e->text) + 1;
        memcpy(text, e->text, n);
        slot->text = text;
        text += n;
      }
      *tail = slot;
      tail = &slot->next;
    }
  }
  return 1;
}

// The record with its settings and texts, without entry lists; none when a text failed.
static DatDimension* copyRecord(const DatDimension* s) {
  auto* d = static_cast<DatDimension*>(datAlloc(sizeof(DatDimension)));
  if (!d) return nullptr;
  *d = *s;
  // After the plain assignment these pointers still belong to s. They are all cleared before any
  // copy can fail, so that freeing d cannot release memory of the source.
  d->name = d->methodText = d->textI = d->textL = d->textT = nullptr;
  d->listU = d->listV = nullptr;
  d->entryPool = nullptr;
  d->entriesLender = d->entriesBorrower = nullptr;
  d->next = d->tail = nullptr;
  int ok = 1;
  d->name = datCopyText(s->name, &ok);
  d->methodText = datCopyText(s->methodText, &ok);
  d->textI = datCopyText(s->textI, &ok);
  d->textL = datCopyText(s->textL, &ok);
  d->textT = datCopyText(s->textT, &ok);
  // One test after all five copies is enough, since ok stays 0 once any of them failed.
  if (!ok) {
    datFreeDimension(d);
    return nullptr;
  }
  return d;
}

DatDimension* datCopyDimension(const DatDimension* s) {
  DatDimension* d = copyRecord(s);
  if (d && !copyEntriesPooled(d, s)) {
    datFreeDimension(d);
    return nullptr;
  }
  return d;
}

// target becomes the list of copy(record) for each record of source, whole or not at all.
template <class Record, class Copy>
static int copyList(DatDimension** target, Record* source, Copy copy) {
  *target = nullptr;
  for (; source; source = source->next) {
    DatDimension* d = copy(source);
    if (!d) {
      // Releases the copies already appended, so a failure does not leave a partial list behind.
      datFreeDimensionList(target);
      return 0;
    }
    datAppendDimension(target, d);
  }
  return 1;
}

int datCopyDimensionList(DatDimension** target, const DatDimension* source) {
  return copyList(target, source, datCopyDimension);
}

// A record whose lists are lent already, or borrowed, is copied whole: one lender, one borrower.
static DatDimension* shareDimension(DatDimension* s) {
  if (s->entriesLender || s->entriesBorrower) return datCopyDimension(s);
  DatDimension* d = copyRecord(s);
  if (!d) return nullptr;
  // The lists are used by both records from here on, and the two links let either side find the
  // other before it changes an entry.
  d->listU = s->listU;
  d->listV = s->listV;
  d->entriesLender = s;
  s->entriesBorrower = d;
  return d;
}

// Cheaper than datCopyDimensionList, but it writes the borrower link into source. Call
// datOwnEntries on a record of either list before editing its entries.
int datShareDimensionList(DatDimension** target, DatDimension* source) {
  return copyList(target, source, shareDimension);
}

int datOwnEntries(DatDimension* d) {
  // Called for the lender, it makes the borrower take copies, so the lender keeps its entries and
  // pointers to them stay valid. The recursion ends after one step, as a borrower is not lent on.
  if (d->entriesBorrower) return datOwnEntries(d->entriesBorrower);
  DatDimension* lender = d->entriesLender;
  if (!lender) return 1;
  // Copies into a scratch record first, so a failed allocation leaves d borrowing as before.
  DatDimension own = {};
  if (!copyEntriesPooled(&own, d)) return 0;
  d->listU = own.listU;
  d->listV = own.listV;
  d->entryPool = own.entryPool;
  // Both ends of the link are cleared together; a leftover on either side would make the pair look
  // shared still.
  d->entriesLender = nullptr;
  lender->entriesBorrower = nullptr;
  return 1;
}

static bool sameText(const char* a, const char* b) {
  // Two nulls are equal, but null and "" are different.
  if (!a || !b) return a == b;
  return strcmp(a, b) == 0;
}

static bool sameEntries(const DatDimensionEntry* a, const DatDimensionEntry* b) {
  // Order counts: the same entries in another sequence are a difference. The final test catches a
  // list that is longer than the other.
  for (; a && b; a = a->next, b = b->next)
    if (a->number != b->number || !sameText(a->text, b->text)) return false;
  return !a && !b;
}

int datSameDimensionList(const DatDimension* a, const DatDimension* b) {
  for (; a && b; a = a->next, b = b->next) {
    // Compares contents and settings, not ownership: a pooled, a shared and a separately allocated
    // copy of one dimension are all equal. The comparison of names is exact in case.
    bool same = sameText(a->name, b->name) && a->buildMethod == b->buildMethod &&
                sameText(a->methodText, b->methodText) && a->settingA == b->settingA &&
                a->settingB == b->settingB && a->settingC == b->settingC && a->settingD == b->settingD &&
                a->settingE == b->settingE && a->settingF == b->settingF && a->settingG == b->settingG &&
                a->settingH == b->settingH && sameText(a->textI, b->textI) && a->settingJ == b->settingJ &&
                a->settingK == b->settingK && sameText(a->textL, b->textL) && a->settingM == b->settingM &&
                a->settingN == b->settingN && a->settingO == b->settingO && a->settingP == b->settingP &&
                a->settingQ == b->settingQ && a->settingR == b->settingR && a->settingS == b->settingS &&
                sameText(a->textT, b->textT) && sameEntries(a->listU, b->listU) &&
                sameEntries(a->listV, b->listV) && a->inOutline == b->inOutline &&
                a->outlineMember == b->outlineMember && a->definedInRules == b->definedInRules &&
                a->settingW == b->settingW;
    if (!same) return 0;
  }
  return !a && !b;
}

// ---- build settings -------------------------------------------------------------------------

uint32_t datEncodeBuildMethod(int radio, int check227) {
  switch (radio) {
    case DAT_METHOD_LEVEL: return check227 ? 8 : 5;
    case DAT_METHOD_PARENT: return 6;
    case DAT_METHOD_ADD_SIBLING: return 4;
    case DAT_METHOD_ADD_CHILD: return 2;
    case DAT_METHOD_REFERENCE: return 3;
    default: return check227 ? 7 : 1;
  }
}

// Reverses datEncodeBuildMethod: 8 gives the level radio with the box set, which encodes to 8
// again. An unknown code shows as generation with the box clear.
int datMethodRadioOf(uint32_t method, int* check227) {
  *check227 = method == 7 || method == 8;
  switch (method) {
    case 2: return DAT_METHOD_ADD_CHILD;
    case 4: return DAT_METHOD_ADD_SIBLING;
    case 3: return DAT_METHOD_REFERENCE;
    case 6: return DAT_METHOD_PARENT;
    case 5:
    case 8: return DAT_METHOD_LEVEL;
    default: return DAT_METHOD_GENERATION;
  }
}

uint16_t datSettingAFor(uint32_t method, int radio216) {
  // Methods 2, 3 and 4 get 1 whatever the radio button says.
  bool takesA = method == 1 || method == 5 || method == 6 || method == 7 || method == 8;
  return radio216 && takesA ? 3 : 1;
}

void datStoreDimBuildInput(DatDimension* d, const DatDimBuildInput& in) {
  d->buildMethod = datEncodeBuildMethod(in.methodRadio, in.check227);
  // The text goes with method 3. For other methods the stored text is kept, so it is still there
  // when the user returns to method 3.
  if (d->buildMethod == 3) {
    datFree(d->methodText);
    d->methodText = in.methodText && in.methodText[0] ? datCopyText(in.methodText, nullptr) : nullptr;
  }
  d->settingA = datSettingAFor(d->buildMethod, in.radio216);
  // The first box wins when both are set.
  d->settingB = in.check218 ? 1 : in.check228 ? 2 : 0;
  d->settingC = in.check219 ? 1 : 0;
  d->settingD = in.check220 ? 1 : 0;
  d->settingE = in.check221 ? 1 : 0;
  // A choice outside 1 to 3 falls back to 1.
  d->settingF = in.settingF >= 1 && in.settingF <= 3 ? static_cast<uint32_t>(in.settingF) : 1;
  d->settingG = in.check230 ? 1 : 0;
  d->settingH = in.check231 ? 1 : 0;
}

// ---- dimensions added by name ---------------------------------------------------------------

static DatDimAddResult lookUp(DatEditorState* s, const char* name, DatDimension** record) {
  DatDimension* found = datFindDimension(s->dimensions, name, s->outline.caseSensitive);
  if (record) *record = found;
  // Here the failure code just means that the name is not in the list; callers test the record
  // before using it.
  if (!found) return DAT_DIM_ADD_FAILED;
  return found->inOutline ? DAT_DIM_IN_OUTLINE : DAT_DIM_LISTED;
}

static DatDimension* appendNew(DatEditorState* s, const char* name) {
  DatDimension* d = datNewDimension(name);
  if (!d) return nullptr;
  if (s->dimensionDefault3) d->settingA = 3;
  d->definedInRules = 1;
  datAppendDimension(&s->dimensions, d);
  return d;
}

DatDimAddResult datAddRulesDimension(DatEditorState* s, const char* name, DatDimension** record) {
  if (record) *record = nullptr;
  if (!name || !*name) return DAT_DIM_ADD_FAILED;
  DatDimension* found = nullptr;
  DatDimAddResult r = lookUp(s, name, &found);
  if (record) *record = found;
  if (r == DAT_DIM_IN_OUTLINE) return r;
  // The record exists but is not in the outline, so it is marked instead of adding a second one
  // with the same name.
  if (found) {
    found->definedInRules = 1;
    return DAT_DIM_MARKED;
  }
  DatDimension* d = appendNew(s, name);
  // Null when the allocation failed, matching the failure result.
  if (record) *record = d;
  return d ? DAT_DIM_ADDED : DAT_DIM_ADD_FAILED;
}

DatDimAddResult datAddAttributeDimension(DatEditorState* s, const char* name, const char* base,
                                         uint32_t typeCode, DatDimension** record) {
  if (record) *record = nullptr;
  if (!name || !*name) return DAT_DIM_ADD_FAILED;
  DatDimension* found = nullptr;
  DatDimAddResult r = lookUp(s, name, &found);
  if (record) *record = found;
  // An existing name is returned as found, with its settings and marks untouched.
  if (found) return r;
  int ok = 1;
  // The base text is copied before the record is appended, so a failure here leaves the dimension
  // list as it was.
  char* baseCopy = datCopyText(base, &ok);
  if (!ok) return DAT_DIM_ADD_FAILED;
  DatDimension* d = appendNew(s, name);
  if (!d) {
    datFree(baseCopy);
    return DAT_DIM_ADD_FAILED;
  }
  d->settingK = 6;
  d->settingN = 5;
  d->settingJ = typeCode;
  // The record takes over the copy, so it is not freed here.
  d->textI = baseCopy;
  if (record) *record = d;
  return DAT_DIM_ADDED;
}
