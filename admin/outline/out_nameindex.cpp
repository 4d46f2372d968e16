// Name and alias index of an outline: open addressing with linear probing over hashes of the
// case-folded names, filled in pre-order, so that among entries of one hash the earlier
// member of the walk is probed first and both lookups answer what the walk finds first.
#include <string.h>

#include "gc_chars.h"
#include "out_edit.h"
#include "out_lookup.h"
#include "out_walk.h"

namespace {

const uint16_t kNameTable = 0xFFFF;

struct IndexEntry {
  OutlineMember *member;  // null: free slot
  uint32_t hash;
  uint16_t table;         // alias table, or kNameTable in the name index
};

struct Table {
  IndexEntry *slots;
  size_t mask;
};

// Folded so that one index serves both case rules; the comparison decides.
uint32_t hashName(const char *name) {
  uint32_t h = 2166136261u;
  for (const char *p = name; *p; p += gcCharLen(p)) {
    const unsigned code = gcFoldLower(gcCharCode(p));
    h = (h ^ (code & 0xFF)) * 16777619u;
    if (code > 0xFF) h = (h ^ (code >> 8)) * 16777619u;
  }
  // The low bits pick the slot: mix the high ones in, or names that differ only in their last
  // characters crowd into runs of neighbouring slots.
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

bool initTable(Table &t, size_t entries) {
  size_t capacity = 16;
  while (capacity < entries * 2) {
    if (capacity > ((size_t)-1) / 2 / sizeof(IndexEntry)) return false;
    capacity *= 2;
  }
  t.slots = (IndexEntry *)outAlloc(capacity * sizeof(IndexEntry));
  t.mask = capacity - 1;
  return t.slots != 0;
}

void insert(Table &t, const char *text, OutlineMember *member, uint16_t table) {
  const uint32_t h = hashName(text);
  size_t i = h & t.mask;
  while (t.slots[i].member) i = (i + 1) & t.mask;
  t.slots[i].member = member;
  t.slots[i].hash = h;
  t.slots[i].table = table;
}

template <class Match>
OutlineMember *probe(const Table &t, const char *name, Match match) {
  if (!t.slots || !name) return 0;
  const uint32_t h = hashName(name);
  for (size_t i = h & t.mask; t.slots[i].member; i = (i + 1) & t.mask)
    if (t.slots[i].hash == h && match(t.slots[i])) return t.slots[i].member;
  return 0;
}

}  // namespace

struct OutlineNameIndex {
  OutlineMember *root;
  Table names;
  Table aliases;
  uint32_t aliasTableCount;
};

OutlineNameIndex *outBuildNameIndex(OutlineMember *root, uint32_t aliasTableCount) {
  if (!root) return 0;
  if (aliasTableCount > OUT_MAX_ALIAS_TABLES) aliasTableCount = OUT_MAX_ALIAS_TABLES;
  const OutlineMember *stop = root->parent;
  size_t names = 0, aliases = 0;
  for (OutlineMember *m = root; m; m = outWalkChain(m, stop)) {
    if (m->name) names++;
    for (uint32_t t = 0; t < aliasTableCount; t++) {
      if (m->aliases[t].alias) aliases++;
      for (CombinationAlias *c = m->aliases[t].combinations; c; c = c->next)
        if (c->alias) aliases++;
    }
  }
  OutlineNameIndex *index = (OutlineNameIndex *)outAlloc(sizeof(OutlineNameIndex));
  if (!index) return 0;
  index->root = root;
  index->aliasTableCount = aliasTableCount;
  if (!initTable(index->names, names) || !initTable(index->aliases, aliases)) {
    outFreeNameIndex(index);
    return 0;
  }
  for (OutlineMember *m = root; m; m = outWalkChain(m, stop)) {
    if (m->name) insert(index->names, m->name, m, kNameTable);
    for (uint32_t t = 0; t < aliasTableCount; t++) {
      if (m->aliases[t].alias) insert(index->aliases, m->aliases[t].alias, m, (uint16_t)t);
      for (CombinationAlias *c = m->aliases[t].combinations; c; c = c->next)
        if (c->alias) insert(index->aliases, c->alias, m, (uint16_t)t);
    }
  }
  return index;
}

void outFreeNameIndex(OutlineNameIndex *index) {
  if (!index) return;
  outFree(index->names.slots);
  outFree(index->aliases.slots);
  outFree(index);
}

OutlineMember *outIndexFindByName(const OutlineNameIndex *index, const char *name,
                                  int caseSensitive) {
  if (!index) return 0;
  return probe(index->names, name, [&](const IndexEntry &e) {
    return outCompareNames(e.member->name, name, caseSensitive) == 0;
  });
}

// Entries of a member lie in table order, but an alias of a later table of an earlier member
// still comes before any entry of a later member, as the walk has it.
OutlineMember *outIndexFindByAlias(const OutlineNameIndex *index, const char *name,
                                   int caseSensitive, uint32_t aliasTableCount) {
  if (!index || !aliasTableCount) return 0;
  if (aliasTableCount > index->aliasTableCount)
    return outFindMemberByAlias(index->root, name, caseSensitive, aliasTableCount);
  return probe(index->aliases, name, [&](const IndexEntry &e) {
    if (e.table >= aliasTableCount) return false;
    const OutlineAliasSlot &slot = e.member->aliases[e.table];
    if (slot.alias && outCompareNames(slot.alias, name, caseSensitive) == 0) return true;
    for (const CombinationAlias *c = slot.combinations; c; c = c->next)
      if (c->alias && outCompareNames(c->alias, name, caseSensitive) == 0) return true;
    return false;
  });
}
