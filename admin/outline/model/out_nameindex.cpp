// Name and alias index of an outline: open addressing with linear probing over hashes of the
// case-folded names, filled in pre-order, so that among entries of one hash the earlier
// member of the walk is probed first and both lookups answer what the walk finds first.
#include <string.h>

#include "gc_chars.h"
#include "out_edit.h"
#include "out_lookup.h"
#include "out_walk.h"

namespace {

// Parallel arrays in one block: member pointers (null: free slot), then the hashes. Slots
// are 12 bytes (8 on 32-bit) at a load of at most two thirds, so a million names touch about
// 18 MB: fresh pages, not hashing, are what building costs.
struct Table {
  OutlineMember **members;
  uint32_t *hashes;
  size_t capacity;
  size_t used;  // slots that are not free: entries and the marks of removed ones
};

// The mark a removed entry leaves, so that probes go on past it.
char g_goneMark;
OutlineMember *const kGone = reinterpret_cast<OutlineMember *>(&g_goneMark);

// Folded so that one index serves both case rules; the comparison decides.
uint32_t hashName(const char *name) {
  uint32_t h = 2166136261u;
  for (const unsigned char *p = (const unsigned char *)name; *p;) {
    if (gcIsLead(*p) && p[1]) {
      const unsigned code = gcFoldLower(((unsigned)p[0] << 8) | p[1]);
      h = (h ^ (code & 0xFF)) * 16777619u;
      h = (h ^ (code >> 8)) * 16777619u;
      p += 2;
    } else {
      h = (h ^ gcFoldLower(*p++)) * 16777619u;
    }
  }
  // The slot comes from the high bits: mix the low ones in, or names that differ only in
  // their last characters crowd into runs of neighbouring slots.
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

size_t homeSlot(const Table &t, uint32_t h) { return (size_t)(((uint64_t)h * t.capacity) >> 32); }

bool initTable(Table &t, size_t entries) {
  const size_t limit = ((size_t)-1) / 2 / (sizeof(OutlineMember *) + sizeof(uint32_t));
  if (entries > limit / 2 || entries >= 0xFFFFFFFFu / 2) return false;
  t.capacity = entries + entries / 2 + 16;
  t.used = 0;
  char *block = (char *)outAlloc(t.capacity * (sizeof(OutlineMember *) + sizeof(uint32_t)));
  t.members = (OutlineMember **)block;
  t.hashes = block ? (uint32_t *)(block + t.capacity * sizeof(OutlineMember *)) : 0;
  return block != 0;
}

void insert(Table &t, OutlineMember *member, uint32_t h) {
  size_t i = homeSlot(t, h);
  while (t.members[i]) i = i + 1 == t.capacity ? 0 : i + 1;
  t.members[i] = member;
  t.hashes[i] = h;
  t.used++;
}

// Insertion after the build: the table grows (and sheds the marks of removed entries) before
// it is three quarters full.
bool insertGrowing(Table &t, OutlineMember *member, uint32_t h) {
  if ((t.used + 1) * 4 > t.capacity * 3) {
    size_t live = 0;
    for (size_t i = 0; i < t.capacity; i++)
      if (t.members[i] && t.members[i] != kGone) live++;
    Table grown;
    if (!initTable(grown, live * 2 + 16)) return false;
    for (size_t i = 0; i < t.capacity; i++)
      if (t.members[i] && t.members[i] != kGone) insert(grown, t.members[i], t.hashes[i]);
    outFree(t.members);
    t = grown;
  }
  insert(t, member, h);
  return true;
}

void removeEntry(Table &t, OutlineMember *member, const char *text) {
  if (!t.members || !text) return;
  const uint32_t h = hashName(text);
  for (size_t i = homeSlot(t, h); t.members[i]; i = i + 1 == t.capacity ? 0 : i + 1)
    if (t.members[i] == member && t.hashes[i] == h) {
      t.members[i] = kGone;
      return;
    }
}

// Entries wait a few steps of the walk between hashing and insertion, in the order they
// came, while their slots are fetched into the cache.
class Inserter {
 public:
  void add(Table &t, OutlineMember *member, const char *text) {
    const uint32_t h = hashName(text);
    const size_t home = homeSlot(t, h);
    __builtin_prefetch(&t.members[home], 1);
    __builtin_prefetch(&t.hashes[home], 1);
    if (count_ == kDepth) {
      insert(*ring_[head_].table, ring_[head_].member, ring_[head_].hash);
      head_ = (head_ + 1) % kDepth;
      count_--;
    }
    ring_[(head_ + count_) % kDepth] = Pending{&t, member, h};
    count_++;
  }
  ~Inserter() {
    for (; count_; count_--, head_ = (head_ + 1) % kDepth)
      insert(*ring_[head_].table, ring_[head_].member, ring_[head_].hash);
  }

 private:
  static const size_t kDepth = 16;
  struct Pending {
    Table *table;
    OutlineMember *member;
    uint32_t hash;
  };
  Pending ring_[kDepth];
  size_t head_ = 0, count_ = 0;
};

template <class Match>
OutlineMember *probe(const Table &t, const char *name, Match match) {
  if (!t.members || !name) return 0;
  const uint32_t h = hashName(name);
  for (size_t i = homeSlot(t, h); t.members[i]; i = i + 1 == t.capacity ? 0 : i + 1)
    if (t.members[i] != kGone && t.hashes[i] == h && match(t.members[i])) return t.members[i];
  return 0;
}

// Whether text holds part, compared character by character without regard to case: every
// text equal to one holding part under either case rule holds it too.
bool holdsPart(const char *text, const char *part) {
  if (!part || !*part) return true;
  for (const char *p = text; *p; p += gcCharLen(p)) {
    const char *a = p, *b = part;
    while (*b && *a && gcCompareChar(a, b, true) == 0) {
      a += gcCharLen(a);
      b += gcCharLen(b);
    }
    if (!*b) return true;
  }
  return false;
}

// The entries of a partial index, gathered by one walk before the tables are sized.
struct Gathered {
  OutlineMember *member;
  const char *text;
};

class Gatherer {
 public:
  explicit Gatherer(const char *part) : part_(part) {}
  Gatherer(const Gatherer &) = delete;
  Gatherer &operator=(const Gatherer &) = delete;
  ~Gatherer() { outFree(items_); }
  bool add(OutlineMember *member, const char *text) {
    if (!holdsPart(text, part_)) return true;
    if (count_ == capacity_) {
      const size_t capacity = capacity_ ? capacity_ * 2 : 256;
      Gathered *items = (Gathered *)outAlloc(capacity * sizeof(Gathered));
      if (!items) return false;
      if (count_) memcpy(items, items_, count_ * sizeof(Gathered));
      outFree(items_);
      items_ = items;
      capacity_ = capacity;
    }
    items_[count_++] = Gathered{member, text};
    return true;
  }
  size_t count() const { return count_; }
  void insertAll(Table &t) const {
    Inserter in;
    for (size_t i = 0; i < count_; i++) in.add(t, items_[i].member, items_[i].text);
  }

 private:
  const char *part_;
  Gathered *items_ = 0;
  size_t count_ = 0, capacity_ = 0;
};

}  // namespace

struct OutlineNameIndex {
  OutlineMember *root;
  Table names;
  Table aliases;
  uint32_t aliasTableCount;
  char *part;  // a partial index: only texts holding it (null: every text)
};

namespace {

// Questions a partial index cannot answer are answered by walking the tree: every member
// whose name (or alias in the index's tables) equals text without regard to case.
template <class Visit>
OutlineMember *walkNames(const OutlineNameIndex *index, const char *text, Visit visit) {
  const OutlineMember *stop = index->root->parent;
  for (OutlineMember *m = index->root; m; m = outWalkChain(m, stop))
    if (m->name && gcCompareText(m->name, text, true) == 0 && visit(m)) return m;
  return 0;
}

template <class Visit>
OutlineMember *walkAliases(const OutlineNameIndex *index, const char *text, Visit visit) {
  const OutlineMember *stop = index->root->parent;
  for (OutlineMember *m = index->root; m; m = outWalkChain(m, stop))
    for (uint32_t t = 0; t < index->aliasTableCount; t++) {
      const OutlineAliasSlot &slot = m->aliases[t];
      bool equal = slot.alias && gcCompareText(slot.alias, text, true) == 0;
      for (const CombinationAlias *c = slot.combinations; c && !equal; c = c->next)
        equal = c->alias && gcCompareText(c->alias, text, true) == 0;
      if (equal) {
        if (visit(m)) return m;
        break;
      }
    }
  return 0;
}

}  // namespace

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
  Inserter in;
  for (OutlineMember *m = root; m; m = outWalkChain(m, stop)) {
    if (m->name) in.add(index->names, m, m->name);
    for (uint32_t t = 0; t < aliasTableCount; t++) {
      if (m->aliases[t].alias) in.add(index->aliases, m, m->aliases[t].alias);
      for (CombinationAlias *c = m->aliases[t].combinations; c; c = c->next)
        if (c->alias) in.add(index->aliases, m, c->alias);
    }
  }
  return index;
}

// One walk reads every text but keeps only those holding part, so the tables stay small:
// on a large outline, the fresh memory a whole index touches costs more than the walk.
OutlineNameIndex *outBuildNameIndexHolding(OutlineMember *root, uint32_t aliasTableCount, const char *part) {
  if (!part || !*part) return outBuildNameIndex(root, aliasTableCount);
  if (!root) return 0;
  if (aliasTableCount > OUT_MAX_ALIAS_TABLES) aliasTableCount = OUT_MAX_ALIAS_TABLES;
  const OutlineMember *stop = root->parent;
  Gatherer names(part), aliases(part);
  for (OutlineMember *m = root; m; m = outWalkChain(m, stop)) {
    if (m->name && !names.add(m, m->name)) return 0;
    for (uint32_t t = 0; t < aliasTableCount; t++) {
      const OutlineAliasSlot &slot = m->aliases[t];
      if (slot.alias && !aliases.add(m, slot.alias)) return 0;
      for (CombinationAlias *c = slot.combinations; c; c = c->next)
        if (c->alias && !aliases.add(m, c->alias)) return 0;
    }
  }
  OutlineNameIndex *index = (OutlineNameIndex *)outAlloc(sizeof(OutlineNameIndex));
  if (!index) return 0;
  index->root = root;
  index->aliasTableCount = aliasTableCount;
  index->part = outStrDup(part);
  if (!index->part || !initTable(index->names, names.count()) || !initTable(index->aliases, aliases.count())) {
    outFreeNameIndex(index);
    return 0;
  }
  names.insertAll(index->names);
  aliases.insertAll(index->aliases);
  return index;
}

int outIndexAnswers(const OutlineNameIndex *index, const char *text) {
  return index && text && holdsPart(text, index->part);
}

void outFreeNameIndex(OutlineNameIndex *index) {
  if (!index) return;
  outFree(index->names.members);
  outFree(index->aliases.members);
  outFree(index->part);
  outFree(index);
}

OutlineMember *outIndexFindByName(const OutlineNameIndex *index, const char *name,
                                  int caseSensitive) {
  if (!index) return 0;
  if (name && !outIndexAnswers(index, name)) return outFindMemberByName(index->root, name, caseSensitive);
  return probe(index->names, name, [&](const OutlineMember *m) {
    return outCompareNames(m->name, name, caseSensitive) == 0;
  });
}

// Entries lie in the order of the walk, each member's in table order; any entry of a member
// that has the alias in one of the first aliasTableCount tables answers for it, so the first
// such member of the walk is found.
OutlineMember *outIndexFindByAlias(const OutlineNameIndex *index, const char *name,
                                   int caseSensitive, uint32_t aliasTableCount) {
  if (!index || !aliasTableCount) return 0;
  if (aliasTableCount > index->aliasTableCount || (name && !outIndexAnswers(index, name)))
    return outFindMemberByAlias(index->root, name, caseSensitive, aliasTableCount);
  return probe(index->aliases, name, [&](const OutlineMember *m) {
    for (uint32_t t = 0; t < aliasTableCount; t++) {
      const OutlineAliasSlot &slot = m->aliases[t];
      if (slot.alias && outCompareNames(slot.alias, name, caseSensitive) == 0) return true;
      for (const CombinationAlias *c = slot.combinations; c; c = c->next)
        if (c->alias && outCompareNames(c->alias, name, caseSensitive) == 0) return true;
    }
    return false;
  });
}

int outIndexAddMember(OutlineNameIndex *index, OutlineMember *member) {
  if (!index || !member) return OUT_ERR_ARGUMENT;
  if (member->name && !insertGrowing(index->names, member, hashName(member->name))) return OUT_ERR_MEMORY;
  for (uint32_t t = 0; t < index->aliasTableCount; t++) {
    const OutlineAliasSlot &slot = member->aliases[t];
    if (slot.alias && !insertGrowing(index->aliases, member, hashName(slot.alias))) return OUT_ERR_MEMORY;
    for (const CombinationAlias *c = slot.combinations; c; c = c->next)
      if (c->alias && !insertGrowing(index->aliases, member, hashName(c->alias))) return OUT_ERR_MEMORY;
  }
  return OUT_OK;
}

void outIndexRemoveMember(OutlineNameIndex *index, OutlineMember *member) {
  if (!index || !member) return;
  removeEntry(index->names, member, member->name);
  for (uint32_t t = 0; t < index->aliasTableCount; t++) {
    const OutlineAliasSlot &slot = member->aliases[t];
    removeEntry(index->aliases, member, slot.alias);
    for (const CombinationAlias *c = slot.combinations; c; c = c->next) removeEntry(index->aliases, member, c->alias);
  }
}

uint32_t outIndexAliasTables(const OutlineNameIndex *index) { return index ? index->aliasTableCount : 0; }

OutlineMember *outIndexVisitNames(const OutlineNameIndex *index, const char *text, OutIndexVisit visit,
                                  void *context) {
  if (!index || !visit) return 0;
  if (text && !outIndexAnswers(index, text))
    return walkNames(index, text, [&](const OutlineMember *m) { return visit(m, context) != 0; });
  return probe(index->names, text, [&](const OutlineMember *m) { return visit(m, context) != 0; });
}

OutlineMember *outIndexVisitAliases(const OutlineNameIndex *index, const char *text, OutIndexVisit visit,
                                    void *context) {
  if (!index || !visit) return 0;
  if (text && !outIndexAnswers(index, text))
    return walkAliases(index, text, [&](const OutlineMember *m) { return visit(m, context) != 0; });
  return probe(index->aliases, text, [&](const OutlineMember *m) { return visit(m, context) != 0; });
}
