// Outline records: creation, linking and release.
#include "out_model.h"

#include <stdlib.h>
#include <string.h>

// The row number is also the index in the document's timeSeries; each row holds the series name
// and then the member name, which outNewOutlineDocument copies.
const char *const DtsNameTable[OUT_TIME_SERIES_COUNT][2] = {
    {"History", "H-T-D"}, {"Year", "Y-T-D"},  {"Season", "S-T-D"}, {"Period", "P-T-D"},
    {"Quarter", "Q-T-D"}, {"Month", "M-T-D"}, {"Week", "W-T-D"},   {"Day", "D-T-D"}};

// Copies before freeing, so the text may point into the old value, and a failed copy leaves the
// slot as it was. A null text empties the slot. The slot owns its string.
int outSetText(char **slot, const char *text) {
  char *copy = 0;
  if (text && !(copy = outStrDup(text))) return OUT_ERR_MEMORY;
  outFree(*slot);
  *slot = copy;
  return OUT_OK;
}

// Sets just the fields whose start value matters here. The rest relies on outAlloc giving zeroed
// memory, since the linking and release code reads the pointers left unset.
OutlineMember *outNewMember(uint32_t generation) {
  OutlineMember *m = (OutlineMember *)outAlloc(sizeof(OutlineMember));
  if (!m) return 0;
  m->generation = generation;
  m->expandState = OUT_EXPAND_NONE;
  m->storage = OUT_STORAGE_SPARSE;
  m->dimensionType = OUT_DIM_NONE;
  m->consolidation = OUT_CONS_ADD;
  return m;
}

// The member must not be linked elsewhere, as its old neighbours are not updated. Only its own
// generation is set; if it brings children, theirs are not adjusted here.
void outAddFirstChild(OutlineMember *parent, OutlineMember *member) {
  if (!parent || !member) return;
  member->nextSibling = parent->firstChild;
  // The old first child gets its back link while the parent still points to it.
  if (parent->firstChild) parent->firstChild->previousSibling = member;
  member->previousSibling = 0;
  member->parent = parent;
  member->generation = parent->generation + 1;
  parent->firstChild = member;
  parent->expandState = OUT_EXPAND_EXPANDED;
}

void outInsertAfter(OutlineMember *sibling, OutlineMember *member) {
  if (!sibling || !member) return;
  member->nextSibling = sibling->nextSibling;
  // The follower must be linked back before the sibling's nextSibling is overwritten, or it could
  // no longer be reached.
  if (sibling->nextSibling) sibling->nextSibling->previousSibling = member;
  sibling->nextSibling = member;
  member->previousSibling = sibling;
  member->parent = sibling->parent;
  member->generation = sibling->generation;
}

// Takes the member out together with its subtree, since its child links stay. Its generation is
// kept too and is set anew when it is linked again. The memory still belongs to the caller.
void outUnlinkMember(OutlineMember *member) {
  if (!member) return;
  if (member->previousSibling) member->previousSibling->nextSibling = member->nextSibling;
  else if (member->parent) member->parent->firstChild = member->nextSibling;
  if (member->nextSibling) member->nextSibling->previousSibling = member->previousSibling;
  // Tested after the links were changed, so a parent that just lost its last child is no longer
  // marked expandable.
  if (member->parent && !member->parent->firstChild) member->parent->expandState = OUT_EXPAND_NONE;
  member->nextSibling = member->previousSibling = member->parent = 0;
}

// Walks up to generation 2. The root has no dimension and gives null; a member given as a
// dimension returns itself. In a detached subtree the walk ends at the topmost member, even if
// that is deeper than generation 2.
OutlineMember *outGetDimension(OutlineMember *member) {
  if (!member || member->generation < 2) return 0;
  while (member->generation > 2 && member->parent) member = member->parent;
  return member;
}

uint32_t outCountDirectChildren(const OutlineMember *member) {
  uint32_t n = 0;
  for (const OutlineMember *c = member ? member->firstChild : 0; c; c = c->nextSibling) n++;
  return n;
}

CombinationAlias *outNewCombinationAlias() {
  return (CombinationAlias *)outAlloc(sizeof(CombinationAlias));
}

// The entry is completed before the member's slot is touched, so a failure frees the entry and
// leaves the list unchanged. Empty texts are refused; duplicates are not looked for.
int outAddCombinationAlias(OutlineMember *member, uint32_t table, const char *alias,
                           const char *combination) {
  if (!member || table >= OUT_MAX_ALIAS_TABLES || !alias || !*alias || !combination || !*combination)
    return OUT_ERR_ARGUMENT;
  CombinationAlias *entry = outNewCombinationAlias();
  if (!entry) return OUT_ERR_MEMORY;
  entry->alias = outStrDup(alias);
  entry->memberCombination = outStrDup(combination);
  entry->next = 0;
  if (!entry->alias || !entry->memberCombination) {
    outFreeCombinationAlias(entry);
    return OUT_ERR_MEMORY;
  }
  OutlineAliasSlot *slot = outOwnAliasSlot(member, table);
  if (!slot) {
    outFreeCombinationAlias(entry);
    return OUT_ERR_MEMORY;
  }
  // Appending at the tail keeps the entries in the order they were added.
  CombinationAlias **tail = &slot->combinations;
  while (*tail) tail = &(*tail)->next;
  *tail = entry;
  return OUT_OK;
}

void outFreeCombinationAlias(CombinationAlias *entry) {
  if (!entry) return;
  outFree(entry->alias);
  outFree(entry->memberCombination);
  outFree(entry);
}

void outFreeCombinationAliases(CombinationAlias *list) {
  while (list) {
    CombinationAlias *next = list->next;
    outFreeCombinationAlias(list);
    list = next;
  }
}

const OutlineAliasSlot outNoAliasSlot = {0, 0};

// Returns a slot that may be written, extending the member's block up to that table. Growing
// replaces the block, so slot pointers obtained earlier for this member must not be used after a
// call.
OutlineAliasSlot *outOwnAliasSlot(OutlineMember *member, uint32_t table) {
  if (!member || table >= OUT_MAX_ALIAS_TABLES) return 0;
  OutlineAliasBlock *block = member->aliases.block;
  if (block && table < block->count) return &block->slot[table];
  if (!block || table >= block->capacity) {
    const size_t head = offsetof(OutlineAliasBlock, slot);
    OutlineAliasBlock *bigger = (OutlineAliasBlock *)outAlloc(head + (table + 1) * sizeof(OutlineAliasSlot));
    if (!bigger) return 0;
    if (block) {
      // The copied slots take their strings and lists along, so the old block is freed without
      // freeing what its slots pointed to.
      memcpy(bigger->slot, block->slot, block->count * sizeof(OutlineAliasSlot));
      bigger->count = block->count;
      outFree(block);
    }
    // Grows to exactly what is asked for: with one slot present and table 3 wanted, the new block
    // has capacity 4 and slot 0 is carried over.
    bigger->capacity = (uint16_t)(table + 1);
    member->aliases.block = block = bigger;
  }
  // Clears the slots between the old count and the new one, 1 to 3 in that case, so that skipped
  // tables read as having no alias.
  memset(&block->slot[block->count], 0, (table + 1 - block->count) * sizeof(OutlineAliasSlot));
  block->count = (uint16_t)(table + 1);
  return &block->slot[table];
}

int outSetMemberAlias(OutlineMember *member, uint32_t table, const char *alias) {
  if (!member || table >= OUT_MAX_ALIAS_TABLES) return OUT_ERR_ARGUMENT;
  // Clearing an alias that is not there returns early, so it does not make the block grow for
  // nothing.
  if (!alias && !member->aliases[table].alias) return OUT_OK;
  OutlineAliasSlot *slot = outOwnAliasSlot(member, table);
  return slot ? outSetText(&slot->alias, alias) : OUT_ERR_MEMORY;
}

// The emptied slot stays in the block, because the position of a slot is its table number and
// removing it would shift the later tables.
void outFreeMemberAliasSlot(OutlineMember *member, uint32_t table) {
  OutlineAliasBlock *block = member ? member->aliases.block : 0;
  if (!block || table >= block->count) return;
  OutlineAliasSlot &slot = block->slot[table];
  outFree(slot.alias);
  outFreeCombinationAliases(slot.combinations);
  slot.alias = 0;
  slot.combinations = 0;
}

// Empties the first count slots, but releases the block only when the remaining ones are empty.
// With 4 slots, count 2 and an alias in slot 3, the block stays and that alias survives.
void outFreeMemberAliases(OutlineMember *member, uint32_t count) {
  OutlineAliasBlock *block = member ? member->aliases.block : 0;
  if (!block) return;
  if (count > block->count) count = block->count;
  for (uint32_t t = 0; t < count; t++) outFreeMemberAliasSlot(member, t);
  for (uint32_t t = count; t < block->count; t++)
    if (block->slot[t].alias || block->slot[t].combinations) return;
  outFree(block);
  member->aliases.block = 0;
}

int outInitAliasTables(OutlineDocument *doc) {
  // The name array has its full size from the start, so adding tables later needs no reallocation;
  // unused entries must be null because the release frees all of them.
  char **names = (char **)outAlloc(OUT_MAX_ALIAS_TABLES * sizeof(char *));
  if (!names || !(names[0] = outStrDup("Default"))) {
    outFree(names);
    return OUT_ERR_MEMORY;
  }
  doc->aliasTables.names = names;
  doc->aliasTables.capacity = OUT_MAX_ALIAS_TABLES;
  doc->aliasTables.count = 1;
  doc->aliasTables.currentTable = 0;
  return OUT_OK;
}

// Runs over the capacity rather than the count, so a name stored past the count is freed as well.
void outFreeAliasTables(OutlineDocument *doc) {
  if (!doc || !doc->aliasTables.names) return;
  for (uint32_t t = 0; t < doc->aliasTables.capacity; t++) outFree(doc->aliasTables.names[t]);
  outFree(doc->aliasTables.names);
  doc->aliasTables.names = 0;
  doc->aliasTables.count = 0;
}

// The list table is reset first, so an unknown name returns an error and also leaves the member
// lists showing plain names. An empty name is the regular way to choose that.
int outSelectAliasTable(OutlineDocument *doc, const char *tableName) {
  if (!doc) return OUT_ERR_ARGUMENT;
  doc->aliasTables.listTable = -1;
  if (!tableName || !*tableName) return OUT_OK;
  for (uint32_t t = 0; t < doc->aliasTables.count; t++) {
    if (outCompareIgnoreCase(doc->aliasTables.names[t], tableName) == 0) {
      doc->aliasTables.listTable = (int32_t)t;
      return OUT_OK;
    }
  }
  return OUT_ERR_ARGUMENT;
}

void outFreeAttributeValue(AttributeValue *value) {
  if (!value) return;
  // Only a text value owns a second block; the other types are held in the record itself.
  if (value->type == OUT_ATTR_TEXT) outFree(value->v.text);
  outFree(value);
}

// The same pointer fields hold different things depending on dimensionType, so that type must not
// be changed before this call. All fields are cleared at the end, so calling it again finds
// nothing left to free.
void outFreeMemberAttributes(OutlineMember *m) {
  if (!m) return;
  if (m->dimensionType == OUT_DIM_ATTRIBUTE) {
    outFreeAttributeValue((AttributeValue *)m->attributeValue);
    AssociationBitmap *bitmap = (AssociationBitmap *)m->attributeLinks;
    if (bitmap) outFree(bitmap->words);
    if (bitmap) outFree(bitmap->setBits);
    outFree(bitmap);
  } else {
    outFree(m->attributeLinks);
    outFree(m->attributeValue);
  }
  outFree(m->attributeExtra);
  m->hasAttributeMembers = 0;
  m->verifyLevel = 0;
  m->attributeRole = 0;
  m->associationCount = 0;
  m->pendingAssociations = 0;
  m->attributeType = 0;
  m->attributeKey = 0;
  m->attributeFlags = 0;
  m->attributeValue = m->attributeLinks = m->attributeExtra = 0;
}

// Frees the one member and what it owns, not its children, and does not repair the links of its
// neighbours. The table count is ignored, since all alias slots are released.
void outFreeMember(OutlineMember *m, uint32_t) {
  if (!m) return;
  outFreeMemberAttributes(m);
  outFree(m->name);
  outFree(m->comment);
  outFree(m->secondText);
  outFree(m->currencyName);
  // Every slot, not only those of the current tables: a slot past the count owns nothing
  // normally, and freeing it too never leaks what an aborted import left there.
  outFreeMemberAliases(m, OUT_MAX_ALIAS_TABLES);
  outFree(m->formula);
  outFree(m->formulaText2);
  outFreeGenLevelNames(&m->generationNames);
  outFreeGenLevelNames(&m->levelNames);
  outFreeNameEntries(m->udaList);
  outFree(m);
}

namespace {

// Last member of the chain from first, with the back links set on the way: the walk below
// goes backwards and must not depend on every builder having kept them.
OutlineMember *lastOfChain(OutlineMember *first) {
  OutlineMember *m = first;
  for (; m->nextSibling; m = m->nextSibling) m->nextSibling->previousSibling = m;
  return m;
}

}  // namespace

// Last member first (children before their parent, later siblings before earlier ones),
// without recursion: the depth of a tree is not bounded here. The pool hands freed slots
// back last in, first out, so the next tree read or copied gets them in its own pre-order
// and walks over it stay sequential in memory.
void outFreeSiblingChain(OutlineMember *member, uint32_t aliasTableCount) {
  // Releases the given member, its later siblings and all their subtrees. For A with children B
  // and C and a following sibling D, the order is D, C, B, A. Earlier siblings and the parent's
  // link to the chain are left alone, so the caller has to deal with those.
  if (!member) return;
  OutlineMember *cur = lastOfChain(member);
  for (;;) {
    while (cur->firstChild) {
      // Ends the backward walk at the first child, so that the walk then goes up to the parent.
      cur->firstChild->previousSibling = 0;
      cur = lastOfChain(cur->firstChild);
    }
    // This test and the two links must be read before the member is freed.
    const bool done = cur == member;
    OutlineMember *previous = cur->previousSibling, *up = cur->parent;
    outFreeMember(cur, aliasTableCount);
    if (done) return;
    if (previous) {
      previous->nextSibling = 0;
      cur = previous;
    } else {
      // The last remaining child is gone, so the parent now counts as a leaf and the next round
      // frees it instead of descending again.
      up->firstChild = 0;
      cur = up;
    }
  }
}

int outFreeMemberTree(OutlineMember *first, uint32_t aliasTableCount) {
  outFreeSiblingChain(first, aliasTableCount);
  return OUT_OK;
}

OutlineDocument *outNewOutlineDocument() {
  OutlineDocument *doc = (OutlineDocument *)outAlloc(sizeof(OutlineDocument));
  if (!doc) return 0;
  doc->undo.kind = 1;  // nothing to undo
  // Zero would mean the first alias table, so "no table" has to be set explicitly.
  doc->aliasTables.listTable = -1;
  if (outInitAliasTables(doc) != OUT_OK) {
    // Nothing else is allocated yet, so freeing the record is enough; a failure further down needs
    // the full release, which copes with the series not yet made.
    outFree(doc);
    return 0;
  }
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
    OutlineTimeSeries *ts = (OutlineTimeSeries *)outAlloc(sizeof(OutlineTimeSeries));
    if (!ts) {
      outFreeOutlineDocument(doc);
      return 0;
    }
    strcpy(ts->seriesName, DtsNameTable[i][0]);
    strcpy(ts->memberName, DtsNameTable[i][1]);
    doc->timeSeries[i] = ts;
  }
  return doc;
}

void outFreeChangeLog(OutlineDocument *doc);

int outFreeOutlineDocument(OutlineDocument *doc) {
  if (!doc) return OUT_OK;
  // The editing state is released first, while the rest of the document is still intact.
  if (doc->releaseEditing) doc->releaseEditing(doc);
  outFreeAliasTables(doc);
  outFreeChangeLog(doc);
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) outFree(doc->timeSeries[i]);
  outFreeOutlineInfo(doc);
  outFree(doc->info);
  outFreeAttributeNames(doc);
  outFree(doc);
  return OUT_OK;
}

int outFreeAliasNameBlock(char *block) {
  outFree(block);
  return OUT_OK;
}

// Frees the arrays inside the info record but keeps the record; callers free doc->info themselves.
void outFreeOutlineInfo(OutlineDocument *doc) {
  if (!doc || !doc->info) return;
  outFree(doc->info->tableArray1);
  outFree(doc->info->tableArray2);
  outFree(doc->info->dimensionEntries);
  doc->info->tableArray1 = doc->info->tableArray2 = 0;
  doc->info->dimensionEntries = 0;
}

// Builds the new record completely before the old one is dropped, so when memory runs out the
// document keeps its previous info.
int outNewOutlineInfo(OutlineDocument *doc) {
  if (!doc) return OUT_ERR_ARGUMENT;
  OutlineInfo *info = (OutlineInfo *)outAlloc(sizeof(OutlineInfo));
  if (!info) return OUT_ERR_MEMORY;
  info->aliasTableCount = doc->aliasTables.count;
  // One 4-byte entry more than there are alias tables: two tables take 12 bytes in each array.
  info->tableArray1 = (uint32_t *)outAlloc(4 * (info->aliasTableCount + 1));
  info->tableArray2 = (uint32_t *)outAlloc(4 * (info->aliasTableCount + 1));
  info->dimensionCount = outCountDirectChildren(doc->root);
  if (info->dimensionCount)
    info->dimensionEntries = (DimensionInfo *)outAlloc(sizeof(DimensionInfo) * info->dimensionCount);
  // An outline without dimensions has no entry array, which is not a failure, so the count is
  // tested along with the pointer.
  if (!info->tableArray1 || !info->tableArray2 || (info->dimensionCount && !info->dimensionEntries)) {
    outFree(info->tableArray1);
    outFree(info->tableArray2);
    outFree(info->dimensionEntries);
    outFree(info);
    return OUT_ERR_MEMORY;
  }
  outFreeOutlineInfo(doc);
  outFree(doc->info);
  doc->info = info;
  return OUT_OK;
}

void outFreeAttributeNames(OutlineDocument *doc) {
  // Holds the addresses of the fields, not their values, so that the loop can clear each pointer
  // after freeing its text.
  char **texts[] = {&doc->trueName, &doc->falseName, &doc->calcDimensionName, &doc->sumName,
                    &doc->avgName,  &doc->countName, &doc->minName,           &doc->maxName};
  for (char **t : texts) {
    outFree(*t);
    *t = 0;
  }
}

// A null name is stored as an empty text. The entry handed back still belongs to the list, and it
// is null after any failure.
int outAppendNameEntry(NameEntry **head, const char *name, NameEntry **entry) {
  if (entry) *entry = 0;
  if (!head) return OUT_ERR_ARGUMENT;
  NameEntry *e = (NameEntry *)outAlloc(sizeof(NameEntry));
  if (!e || !(e->name = outStrDup(name ? name : ""))) {
    outFree(e);
    return OUT_ERR_MEMORY;
  }
  NameEntry **tail = head;
  while (*tail) tail = &(*tail)->next;
  *tail = e;
  if (entry) *entry = e;
  return OUT_OK;
}

int outFreeNameEntry(NameEntry *entry) {
  if (entry) {
    outFree(entry->name);
    outFree(entry);
  }
  return OUT_OK;
}

int outFreeNameEntries(NameEntry *list) {
  while (list) {
    NameEntry *next = list->next;
    outFreeNameEntry(list);
    list = next;
  }
  return OUT_OK;
}

int outAddGenLevelName(GenLevelName **head, uint32_t number, const char *name) {
  GenLevelName *e = (GenLevelName *)outAlloc(sizeof(GenLevelName));
  if (!e || !(e->name = outStrDup(name ? name : ""))) {
    outFree(e);
    return OUT_ERR_ARGUMENT;
  }
  // The number must be set before inserting, because it decides the place in the list.
  e->number = number;
  outInsertGenLevelName(e, head);
  return OUT_OK;
}

// Keeps the list in rising order of number and takes over the entry. The test is strictly less, so
// an entry goes in front of those with an equal number: a new 4 added to 2, 4 stands between them.
void outInsertGenLevelName(GenLevelName *entry, GenLevelName **head) {
  GenLevelName **at = head;
  while (*at && (*at)->number < entry->number) at = &(*at)->next;
  entry->next = *at;
  *at = entry;
}

// Removes just the first entry whose name matches, ignoring case. Walking over the links rather
// than the entries lets the head be removed like any other.
void outRemoveGenLevelName(GenLevelName **head, const char *name) {
  for (GenLevelName **at = head; *at; at = &(*at)->next) {
    if (outCompareIgnoreCase((*at)->name, name) == 0) {
      GenLevelName *gone = *at;
      *at = gone->next;
      outFree(gone->name);
      outFree(gone);
      return;
    }
  }
}

// Clears the caller's head as well, so the list can be filled or freed again. The head pointer
// itself must not be null.
void outFreeGenLevelNames(GenLevelName **head) {
  GenLevelName *e = *head;
  while (e) {
    GenLevelName *next = e->next;
    outFree(e->name);
    outFree(e);
    e = next;
  }
  *head = 0;
}

void outPostLoadHook(OutlineDocument *) {}

// Rewrites a decimal number in place, with the minus sign moved to the end: "-007.50" becomes
// "7.5-". Anything else returns 0 and leaves the text untouched, because the result is built in a
// local buffer and copied back only on success.
int outNormalizeNumericName(char *text) {
  if (!text || !*text) return 0;
  bool negative = false, sawDigit = false, inFraction = false;
  bool startsWithZero = false;
  char out[512];
  size_t n = 0, len = strlen(text);
  // Leaves room for a zero added before a leading point and for the terminator.
  if (len >= sizeof out - 2) return 0;
  const char *p = text;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    p++;
  }
  startsWithZero = *p == '0';
  size_t fractionStart = 0;
  for (; *p; p++) {
    char c = *p;
    // A minus is also accepted as the last character, so a name already in the written form can be
    // read again and comes out the same.
    if (c == '-' && p[1] == 0) {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      // Skips zeros before the first other digit; after the point they count and are kept, as in
      // "0.05".
      if (c == '0' && !sawDigit && !inFraction) continue;
      sawDigit = true;
      out[n++] = c;
    } else if (c == '.' && !inFraction) {
      inFraction = true;
      // A number starting with the point, or whose whole part was all zeros, gets a single zero in
      // front.
      if (n == 0) out[n++] = '0';
      fractionStart = n;
      out[n++] = '.';
    } else {
      return 0;
    }
  }
  if (inFraction) {
    while (n > fractionStart + 1 && out[n - 1] == '0') n--;
    // If no decimals remain, the point goes too, so "5.00" ends as "5".
    if (n == fractionStart + 1) n--;
  }
  // Nothing was written: either the text held only zeros, which become one "0", or there was no
  // digit, as in a lone sign, which is refused.
  if (n == 0) {
    if (!startsWithZero) return 0;
    out[n++] = '0';
  }
  if (negative) out[n++] = '-';
  out[n] = 0;
  memcpy(text, out, n + 1);
  return 1;
}
