// Alias slots of one table across every member of an outline, with the time-series aliases
// of that table moving along, for the alias-table commands and their undo records.
#include <string.h>

#include "out_edit.h"
#include "out_walk.h"

namespace {

// Visits the members from the root in outWalkSubtree order and does nothing without a document or
// root. The callback runs between steps of the walk, so it may change alias slots but must leave
// the tree links alone.
template <class F>
void forEachMember(OutlineDocument *doc, F f) {
  OutlineMember *root = doc ? doc->root : 0;
  for (OutlineMember *m = root; m; m = outWalkSubtree(m, root)) f(m);
}

// Points into the series' own storage, so writes through the result change the outline; 0 means
// the document has no such series.
char *seriesAlias(OutlineDocument *doc, int series, uint32_t table) {
  OutlineTimeSeries *ts = doc->timeSeries[series];
  return ts ? ts->aliases[table] : 0;
}

// Keeps the order by appending through at, the link to fill next. On a failed allocation it clears
// *ok and returns the part built so far, which the caller owns. It never sets *ok to true, so one
// flag can gather failures over many members.
CombinationAlias *copyCombinations(const CombinationAlias *list, bool *ok) {
  CombinationAlias *head = 0, **at = &head;
  for (const CombinationAlias *c = list; c; c = c->next) {
    CombinationAlias *copy = outNewCombinationAlias();
    if (!copy) {
      *ok = false;
      break;
    }
    copy->next = 0;
    copy->alias = outStrDup(c->alias);
    copy->memberCombination = outStrDup(c->memberCombination);
    *at = copy;
    at = &copy->next;
    // Tested after the entry is linked in, so a half-filled copy is still reachable through the
    // list. A null source string is no failure.
    if ((c->alias && !copy->alias) || (c->memberCombination && !copy->memberCombination)) {
      *ok = false;
      break;
    }
  }
  return head;
}

}  // namespace

// Moves ownership of the strings and lists into saved, leaving empty slots and unchanged table
// numbers. One walk counts, the next fills: if 3 of 500 members hold something, 3 entries are
// allocated. When that allocation fails, the outline is untouched.
int outTakeAliasTable(OutlineDocument *doc, uint32_t table, OutlineSavedTable *saved) {
  if (!doc || !saved || table >= OUT_MAX_ALIAS_TABLES) return OUT_ERR_ARGUMENT;
  // Earlier contents are overwritten without being freed, so the record passed in must own
  // nothing.
  memset(saved, 0, sizeof *saved);
  uint32_t count = 0;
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
    e.member = m;
    e.alias = slot.alias;
    e.combinations = slot.combinations;
    // Clearing both pointers makes this a move; otherwise outline and record would own the same
    // memory.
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

// Gives the recorded contents back and empties saved. Entries point straight at members, so those
// must still exist. Members without an entry keep what they hold now.
void outPutBackAliasTable(OutlineDocument *doc, uint32_t table, OutlineSavedTable *saved) {
  if (!doc || !saved || table >= OUT_MAX_ALIAS_TABLES) return;
  for (uint32_t i = 0; i < saved->entryCount; i++) {
    OutlineSavedAlias &e = saved->entries[i];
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
    // A series that had no alias when the table was taken gets zeros here, which wipes a later
    // one.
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
  // Must come before the walk, which frees the target first and would destroy the source with it.
  if (source == target) return OUT_OK;
  bool ok = true;
  forEachMember(doc, [&](OutlineMember *m) {
    // Freed even when the source is empty, so the target ends up without leftovers. After a memory
    // error the target may be partly filled.
    outFreeMemberAliasSlot(m, target);
    if (!m->aliases[source].alias && !m->aliases[source].combinations) return;
    OutlineAliasSlot *to = outOwnAliasSlot(m, target);
    if (!to) {
      ok = false;
      return;
    }
    const OutlineAliasSlot &from = m->aliases[source];  // after the block may have moved
    if (from.alias && !(to->alias = outStrDup(from.alias))) ok = false;
    to->combinations = copyCombinations(from.combinations, &ok);
  });
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
    OutlineTimeSeries *ts = doc->timeSeries[i];
    if (ts) memcpy(ts->aliases[target], ts->aliases[source], OUT_TS_ALIAS_SIZE);
  }
  return ok ? OUT_OK : OUT_ERR_MEMORY;
}

// Frees the table's contents and closes the gap, so table 5 becomes 4 when 3 is removed. Contents
// that are still needed have to be taken out beforehand.
void outRemoveAliasSlot(OutlineDocument *doc, uint32_t table) {
  if (!doc || table >= OUT_MAX_ALIAS_TABLES) return;
  const size_t above = OUT_MAX_ALIAS_TABLES - 1 - table;
  forEachMember(doc, [&](OutlineMember *m) {
    OutlineAliasBlock *block = m->aliases.block;
    // A block may have fewer slots than there are tables; one that ends below this table has
    // nothing to move.
    if (!block || table >= block->count) return;
    outFreeMemberAliasSlot(m, table);
    memmove(&block->slot[table], &block->slot[table + 1],
            (block->count - 1 - table) * sizeof(OutlineAliasSlot));
    block->count--;
  });
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
    OutlineTimeSeries *ts = doc->timeSeries[i];
    if (!ts) continue;
    memmove(ts->aliases[table], ts->aliases[table + 1], above * OUT_TS_ALIAS_SIZE);
    memset(ts->aliases[OUT_MAX_ALIAS_TABLES - 1], 0, OUT_TS_ALIAS_SIZE);
  }
}

void outInsertAliasSlot(OutlineDocument *doc, uint32_t table) {
  if (!doc || table >= OUT_MAX_ALIAS_TABLES) return;
  const size_t moved = OUT_MAX_ALIAS_TABLES - 1 - table;
  forEachMember(doc, [&](OutlineMember *m) {
    OutlineAliasBlock *block = m->aliases.block;
    if (!block || table >= block->count) return;
    // A full block drops its highest slot, as the series arrays below also do.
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
      block = m->aliases.block;
    }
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
  // Table 0 cannot be deleted, which lets currentTable fall back to it below.
  if (!doc || !saved || !name || table == 0 || table >= doc->aliasTables.count) return OUT_ERR_ARGUMENT;
  OutlineAliasTables &tables = doc->aliasTables;
  // Must precede outRemoveAliasSlot, which would otherwise free the aliases the caller wants to
  // keep.
  int sts = outTakeAliasTable(doc, table, saved);
  if (sts != OUT_OK) return sts;
  outRemoveAliasSlot(doc, table);
  *name = tables.names[table];
  memmove(&tables.names[table], &tables.names[table + 1],
          (tables.capacity - 1 - table) * sizeof(char *));
  tables.names[tables.capacity - 1] = 0;
  tables.count--;
  // With table 3 deleted, a current table 3 becomes 0 and a current table 5 becomes 4, the same
  // table under its new number.
  if (tables.currentTable == table) tables.currentTable = 0;
  else if (tables.currentTable > table) tables.currentTable--;
  return OUT_OK;
}
