// Alias slots of one table across every member of an outline, with the time-series aliases
// of that table moving along, for the alias-table commands and their undo records.
#include <string.h>

#include "out_aliastable.h"
#include "out_edit.h"
#include "out_walk.h"

namespace {

// The next member is looked up only after f returns, so f must leave m linked in the tree. A null
// document or an outline without a root visits nothing.
template <class F>
void forEachMember(OutlineDocument *doc, F f) {
  OutlineMember *root = doc ? doc->root : 0;
  for (OutlineMember *m = root; m; m = outWalkSubtree(m, root)) f(m);
}

// The result points into the series itself, so writing through it changes the document; null means
// the outline has no such series.
char *seriesAlias(OutlineDocument *doc, int series, uint32_t table) {
  OutlineTimeSeries *ts = doc->timeSeries[series];
  return ts ? ts->aliases[table] : 0;
}

}  // namespace

// Member aliases are moved, not copied: the pointers change owner and the slots become empty.
// saved is zeroed without being released, so it must own nothing on entry. A failure returns
// before any slot is touched.
int outTakeAliasTable(OutlineDocument *doc, uint32_t table, OutlineSavedTable *saved) {
  if (!doc || !saved || table >= OUT_MAX_ALIAS_TABLES) return OUT_ERR_ARGUMENT;
  memset(saved, 0, sizeof *saved);
  uint32_t count = 0;
  // This pass only sizes the array. The second pass applies the same test, so entryCount ends
  // equal to count; with no holder, entries stays null.
  forEachMember(doc, [&](OutlineMember *m) {
    if (m->aliases[table].alias || m->aliases[table].combinations) count++;
  });
  if (count) {
    saved->entries = (OutlineSavedAlias *)outAlloc(count * sizeof(OutlineSavedAlias));
    if (!saved->entries) return OUT_ERR_MEMORY;
  }
  forEachMember(doc, [&](OutlineMember *m) {
    if (!m->aliases[table].alias && !m->aliases[table].combinations) return;
    OutlineAliasSlot &slot = *outOwnAliasSlot(m, table);  // held already, so no allocation
    OutlineSavedAlias &e = saved->entries[saved->entryCount++];
    // The entry refers to the member by address, so the member must still exist when its alias is
    // put back.
    e.member = m;
    e.alias = slot.alias;
    e.combinations = slot.combinations;
    slot.alias = 0;
    slot.combinations = 0;
  });
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
    char *alias = seriesAlias(doc, i, table);
    if (!alias) continue;
    memcpy(saved->seriesAliases[i], alias, OUT_TS_ALIAS_SIZE);
    memset(alias, 0, OUT_TS_ALIAS_SIZE);
  }
  return OUT_OK;
}

// Uses saved up: its pointers go back to the members and it ends zeroed, so a later
// outFreeSavedTable finds nothing to free. Members without an entry are not touched, so aliases
// they gained meanwhile stay unless the caller empties the table first.
void outPutBackAliasTable(OutlineDocument *doc, uint32_t table, OutlineSavedTable *saved) {
  if (!doc || !saved || table >= OUT_MAX_ALIAS_TABLES) return;
  for (uint32_t i = 0; i < saved->entryCount; i++) {
    OutlineSavedAlias &e = saved->entries[i];
    // Whatever the member gained since is released first, because the assignments below would lose
    // its pointers.
    outFreeMemberAliasSlot(e.member, table);
    OutlineAliasSlot *slot = outOwnAliasSlot(e.member, table);
    if (!slot) {
      // No memory for the member's slots: the alias is lost rather than left owned twice.
      outFree(e.alias);
      outFreeCombinationAliases(e.combinations);
      continue;
    }
    slot->alias = e.alias;
    slot->combinations = e.combinations;
  }
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
    char *alias = seriesAlias(doc, i, table);
    // A series that had no alias when the table was taken has zeros saved, so this also blanks one
    // set later.
    if (alias) memcpy(alias, saved->seriesAliases[i], OUT_TS_ALIAS_SIZE);
  }
  outFree(saved->entries);
  memset(saved, 0, sizeof *saved);
}

void outFreeSavedTable(OutlineSavedTable *saved) {
  if (!saved) return;
  for (uint32_t i = 0; i < saved->entryCount; i++) {
    outFree(saved->entries[i].alias);
    outFreeCombinationAliases(saved->entries[i].combinations);
  }
  outFree(saved->entries);
  memset(saved, 0, sizeof *saved);
}

int outCopyAliasTableSlots(OutlineDocument *doc, uint32_t source, uint32_t target) {
  if (!doc || source >= OUT_MAX_ALIAS_TABLES || target >= OUT_MAX_ALIAS_TABLES) return OUT_ERR_ARGUMENT;
  if (source == target) return OUT_OK;
  // Emptying the target makes this a replacement, since outCopyAliasSlots appends combination
  // aliases to those present. With equal indexes it would wipe the source, hence the early return.
  outFreeAliasTableSlots(doc->root, target);
  int sts = outCopyAliasSlots(doc, doc->root, source, target);
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
    OutlineTimeSeries *ts = doc->timeSeries[i];
    if (ts) memcpy(ts->aliases[target], ts->aliases[source], OUT_TS_ALIAS_SIZE);
  }
  return sts;
}

// Shifts the slots above table down by one and releases what slot table held, so a caller that
// wants to keep it must take it out first. Table names and the table count are left to the caller.
void outRemoveAliasSlot(OutlineDocument *doc, uint32_t table) {
  if (!doc || table >= OUT_MAX_ALIAS_TABLES) return;
  const size_t above = OUT_MAX_ALIAS_TABLES - 1 - table;
  forEachMember(doc, [&](OutlineMember *m) {
    OutlineAliasBlock *block = m->aliases.block;
    if (!block || table >= block->count) return;
    outFreeMemberAliasSlot(m, table);
    // With count 5 and table 2, slots 3 and 4 move to 2 and 3 and the count drops to 4. The
    // pointers still lying in slot 4 are then outside the count and belong to slot 3.
    memmove(&block->slot[table], &block->slot[table + 1],
            (block->count - 1 - table) * sizeof(OutlineAliasSlot));
    block->count--;
  });
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
    OutlineTimeSeries *ts = doc->timeSeries[i];
    if (!ts) continue;
    memmove(ts->aliases[table], ts->aliases[table + 1], above * OUT_TS_ALIAS_SIZE);
    // A series has no slot count of its own, so the top slot is blanked; otherwise its alias would
    // appear twice.
    memset(ts->aliases[OUT_MAX_ALIAS_TABLES - 1], 0, OUT_TS_ALIAS_SIZE);
  }
}

void outInsertAliasSlot(OutlineDocument *doc, uint32_t table) {
  if (!doc || table >= OUT_MAX_ALIAS_TABLES) return;
  const size_t moved = OUT_MAX_ALIAS_TABLES - 1 - table;
  forEachMember(doc, [&](OutlineMember *m) {
    OutlineAliasBlock *block = m->aliases.block;
    if (!block || table >= block->count) return;
    // A full block has nowhere to shift its highest slot, so that alias is released. The series
    // loop below drops its top alias too, by overwriting it.
    if (block->count == OUT_MAX_ALIAS_TABLES) {
      outFreeMemberAliasSlot(m, OUT_MAX_ALIAS_TABLES - 1);
      block->count--;
    }
    // Room for one more slot; the block of a member whose table was removed has it still.
    uint32_t count = block->count;
    if (!outOwnAliasSlot(m, count)) {
      outFreeMemberAliasSlot(m, --count);  // no memory: the highest slot is given up
      block->count = (uint16_t)count;
    } else {
      // Getting the slot may have replaced the block, so the pointer is read again before slots
      // are moved.
      block = m->aliases.block;
    }
    // With count 4 and table 1, slots 1 to 3 move to 2 to 4, slot 1 becomes empty and the count is
    // 5. Zeroing slot 1 matters because slot 2 now owns its old pointers.
    memmove(&block->slot[table + 1], &block->slot[table], (count - table) * sizeof(OutlineAliasSlot));
    memset(&block->slot[table], 0, sizeof(OutlineAliasSlot));
    block->count = (uint16_t)(count + 1);
  });
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
    OutlineTimeSeries *ts = doc->timeSeries[i];
    if (!ts) continue;
    memmove(ts->aliases[table + 1], ts->aliases[table], moved * OUT_TS_ALIAS_SIZE);
    memset(ts->aliases[table], 0, OUT_TS_ALIAS_SIZE);
  }
}

int outDeleteAliasTableSlots(OutlineDocument *doc, uint32_t table, OutlineSavedTable *saved,
                             char **name) {
  if (!doc || !saved || !name || table == 0 || table >= doc->aliasTables.count) return OUT_ERR_ARGUMENT;
  OutlineAliasTables &tables = doc->aliasTables;
  int sts = outTakeAliasTable(doc, table, saved);
  if (sts != OUT_OK) return sts;
  // Must follow the take: removal releases what it finds in the slot, and by now the slots are
  // empty and saved owns the aliases.
  outRemoveAliasSlot(doc, table);
  *name = tables.names[table];
  memmove(&tables.names[table], &tables.names[table + 1],
          (tables.capacity - 1 - table) * sizeof(char *));
  tables.names[tables.capacity - 1] = 0;
  tables.count--;
  // Keeps the same table active after the shift: deleting table 2 turns an active 4 into 3 and
  // leaves 1 alone. If the active table itself goes, table 0 takes over.
  if (tables.currentTable == table) tables.currentTable = 0;
  else if (tables.currentTable > table) tables.currentTable--;
  return OUT_OK;
}

namespace {

template <class M, class F>
void forEachInChain(M *first, F f) {
  const OutlineMember *stop = first ? first->parent : 0;
  for (M *m = first; m; m = outWalkChain(m, stop)) f(m);
}

bool holdsAliases(const OutlineMember *m, uint32_t table) {
  return m->aliases[table].alias || m->aliases[table].combinations;
}

// A member with an alias and two combination aliases adds 3 here, but only 1 in
// outCountAliasedMembers.
uint32_t countEntries(const OutlineMember *first, uint32_t table, int firstDimensionOnly,
                      bool skipShared) {
  if (table >= OUT_MAX_ALIAS_TABLES) return 0;
  uint32_t n = 0;
  const OutlineMember *dimension = 0;
  const OutlineMember *stop = first ? first->parent : 0;
  for (const OutlineMember *m = first; m; m = outWalkChain(m, stop)) {
    // Generation 2 marks a dimension: the first one met is remembered, and meeting the second ends
    // the walk.
    if (firstDimensionOnly && m->generation == 2) {
      if (dimension) break;
      dimension = m;
    }
    if (skipShared && m->shareOption == OUT_SHARE_SHARED) continue;
    if (m->aliases[table].alias) n++;
    n += outCountCombinationAliases(m, table);
  }
  return n;
}

}  // namespace

int outFreeAliasTableSlots(OutlineMember *first, uint32_t table) {
  if (table >= OUT_MAX_ALIAS_TABLES) return OUT_ERR_ARGUMENT;
  forEachInChain(first, [&](OutlineMember *m) { outFreeMemberAliasSlot(m, table); });
  return OUT_OK;
}

uint32_t outCountCombinationAliases(const OutlineMember *member, uint32_t table) {
  if (!member || table >= OUT_MAX_ALIAS_TABLES) return 0;
  uint32_t n = 0;
  for (const CombinationAlias *c = member->aliases[table].combinations; c; c = c->next) n++;
  return n;
}

uint32_t outCountAliasedMembers(const OutlineMember *first, uint32_t table) {
  if (table >= OUT_MAX_ALIAS_TABLES) return 0;
  uint32_t n = 0;
  forEachInChain(first, [&](const OutlineMember *m) { n += holdsAliases(m, table) ? 1 : 0; });
  return n;
}

uint32_t outCountAliasEntries(const OutlineMember *first, uint32_t table, int firstDimensionOnly) {
  return countEntries(first, table, firstDimensionOnly, false);
}

uint32_t outCountUnsharedAliasEntries(const OutlineMember *first, uint32_t table,
                                      int firstDimensionOnly) {
  return countEntries(first, table, firstDimensionOnly, true);
}

int outCopyAliasSlots(OutlineDocument *, OutlineMember *first, uint32_t source, uint32_t target) {
  if (source >= OUT_MAX_ALIAS_TABLES || target >= OUT_MAX_ALIAS_TABLES) return OUT_ERR_ARGUMENT;
  if (source == target) return OUT_OK;
  int sts = OUT_OK;
  forEachInChain(first, [&](OutlineMember *m) {
    // The walk has no early exit, so after a failure the remaining members are visited but
    // skipped. Members with nothing in source keep what target holds.
    if (sts != OUT_OK || !holdsAliases(m, source)) return;
    if (outSetMemberAlias(m, target, m->aliases[source].alias) != OUT_OK) {
      sts = OUT_ERR_MEMORY;
      return;
    }
    OutlineAliasSlot *to = outOwnAliasSlot(m, target);
    if (!to) {
      sts = OUT_ERR_MEMORY;
      return;
    }
    CombinationAlias **tail = &to->combinations;
    while (*tail) tail = &(*tail)->next;
    for (const CombinationAlias *c = m->aliases[source].combinations; c && sts == OUT_OK; c = c->next)
      sts = outAppendCombinationAlias(tail, c->alias, c->memberCombination);
  });
  return sts;
}

int outAppendCombinationAlias(CombinationAlias **head, const char *alias, const char *combination) {
  if (!head || !alias || !*alias || !combination || !*combination) return OUT_ERR_MEMORY;
  CombinationAlias *entry = outNewCombinationAlias();
  if (!entry) return OUT_ERR_MEMORY;
  entry->next = 0;
  entry->alias = outStrDup(alias);
  entry->memberCombination = outStrDup(combination);
  // Both copies are attempted before the test, so one release covers either failing, and the entry
  // joins the list only when complete.
  if (!entry->alias || !entry->memberCombination) {
    outFreeCombinationAlias(entry);
    return OUT_ERR_MEMORY;
  }
  while (*head) head = &(*head)->next;
  *head = entry;
  return OUT_OK;
}

// On failure the entries copied so far stay in *newHead, and the caller has to free them.
int outCopyCombinationAliases(CombinationAlias **newHead, const CombinationAlias *list) {
  if (!newHead) return OUT_ERR_ARGUMENT;
  *newHead = 0;
  CombinationAlias **tail = newHead;
  for (const CombinationAlias *c = list; c; c = c->next) {
    int sts = outAppendCombinationAlias(tail, c->alias, c->memberCombination);
    if (sts != OUT_OK) return sts;
    // Moving on to the new entry's link spares each append a walk over the whole list.
    tail = &(*tail)->next;
  }
  return OUT_OK;
}

int outAliasInsertHook(OutlineDocument *, OutlineMember *) { return 0; }
