// The UDA page's commit over one or many members. Names are looked up in hash tables built
// once per commit, so the cost grows with the members' lists and the edited names, never
// with their product.
#include "out_udacommit.h"

#include <string.h>

#include <vector>

#include "gc_chars.h"
#include "out_uda.h"
#include "out_search.h"

namespace {

uint64_t hashName(const char *name, bool caseSensitive) {
  uint64_t h = 1469598103934665603ull;
  for (const char *p = name; *p;) {
    const int n = gcCharLen(p);
    unsigned code = gcCharCode(p);
    if (!caseSensitive) code = gcFoldLower(code);
    h = (h ^ code) * 1099511628211ull;
    p += n;
  }
  return h ^ (h >> 31);
}

// Open-addressed table from a name (under the case rule) to a slot of the caller's.
template <typename T>
class NameTable {
 public:
  NameTable(bool caseSensitive, size_t expected) : cs_(caseSensitive) {
    size_t size = 16;
    while (size < expected * 2 + 2) size *= 2;
    slots_.resize(size);
  }
  // The slot of the name; a slot with a null key when the name is absent.
  struct Slot {
    const char *key;
    T value;
  };
  Slot *find(const char *name) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = static_cast<size_t>(hashName(name, cs_)) & mask;; i = (i + 1) & mask)
      if (!slots_[i].key || gcCompareText(slots_[i].key, name, !cs_) == 0) return &slots_[i];
  }
  Slot *insert(const char *name, T value) {
    Slot *s = find(name);
    if (!s->key) {
      *s = {name, value};
      if (++used_ * 2 >= slots_.size()) {
        grow();
        s = find(name);
      }
    }
    return s;
  }

 private:
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot &s : old)
      if (s.key) *find(s.key) = s;
  }
  bool cs_;
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

size_t listLength(const NameEntry *list) {
  size_t n = 0;
  for (; list; list = list->next) n++;
  return n;
}

size_t usageLength(const UdaUsage *list) {
  size_t n = 0;
  for (; list; list = list->next) n++;
  return n;
}

// Count changes gathered by name and applied to the usage list in one pass at the end.
class UsageChanges {
 public:
  UsageChanges(const OutlineDocument *doc, size_t expected)
      : doc_(doc), table_(doc && doc->caseSensitive, expected) {}
  // name must stay alive until apply.
  void add(const char *name, long delta) {
    auto *slot = table_.find(name);
    if (!slot->key) {
      slot = table_.insert(name, {0});
      order_.push_back(name);
    }
    slot->value.delta += delta;
  }
  int apply(UdaUsage **usage) {
    if (!usage) return OUT_OK;
    // Mark the existing entries, then apply and drop those that reach 0.
    NameTable<UdaUsage *> index(doc_ && doc_->caseSensitive, usageLength(*usage));
    for (UdaUsage *u = *usage; u; u = u->next)
      if (u->name && !index.find(u->name)->key) index.insert(u->name, u);
    int sts = OUT_OK;
    for (const char *name : order_) {
      const long delta = table_.find(name)->value.delta;
      auto *slot = index.find(name);
      if (slot->key) {
        UdaUsage *u = slot->value;
        long count = static_cast<long>(u->count) + delta;
        u->count = count > 0 ? static_cast<uint32_t>(count) : 0;
      } else if (delta > 0) {
        UdaUsage *u = nullptr;
        const int added = outAddUdaUsage(usage, name, &u);
        if (added != OUT_OK) {
          sts = added;
          continue;
        }
        u->count = static_cast<uint32_t>(delta);
        index.insert(u->name, u);
      }
    }
    for (UdaUsage **link = usage; *link;) {
      UdaUsage *u = *link;
      if (u->count == 0 && table_.find(u->name)->key) {
        *link = u->next;
        outFreeUdaUsage(u);
      } else {
        link = &u->next;
      }
    }
    return sts;
  }

 private:
  struct Delta {
    long delta;
  };
  const OutlineDocument *doc_;
  NameTable<Delta> table_;
  std::vector<const char *> order_;
};

int commitOne(OutlineDocument *doc, OutlineMember *m, NameEntry **workList, NameEntry **readList,
              UsageChanges &changes) {
  const bool cs = doc && doc->caseSensitive;
  NameTable<int> before(cs, listLength(*readList)), after(cs, listLength(*workList));
  for (NameEntry *e = *readList; e; e = e->next)
    if (e->name) before.insert(e->name, 0);
  for (NameEntry *e = *workList; e; e = e->next)
    if (e->name) after.insert(e->name, 0);
  for (NameEntry *e = *readList; e; e = e->next)
    if (e->name && !after.find(e->name)->key) changes.add(e->name, -1);
  for (NameEntry *e = *workList; e; e = e->next)
    if (e->name && !before.find(e->name)->key) changes.add(e->name, 1);
  outFreeNameEntries(m->udaList);
  m->udaList = *workList;
  *workList = nullptr;
  return OUT_OK;
}

int commitMany(OutlineDocument *doc, MemberRef *selection, NameEntry **workList, NameEntry **readList,
               UsageChanges &changes) {
  const bool cs = doc && doc->caseSensitive;
  // A name both removed and added again is left as it was.
  {
    NameTable<NameEntry *> read(cs, listLength(*readList));
    for (NameEntry *e = *readList; e; e = e->next)
      if (e->name) read.insert(e->name, e);
    std::vector<NameEntry *> again, gone;
    for (NameEntry *e = *workList; e; e = e->next) {
      auto *slot = e->name ? read.find(e->name) : nullptr;
      if (slot && slot->key && slot->value) {
        again.push_back(e);
        gone.push_back(slot->value);
        slot->value = nullptr;
      }
    }
    for (NameEntry *e : again) outRemoveUda(workList, e);
    for (NameEntry *e : gone) outRemoveUda(readList, e);
  }
  // The removed names map to their place in `removedNames` (the read list's own texts, which
  // outlive the usage changes); members' losses are counted there and handed on once.
  std::vector<const char *> removedNames;
  NameTable<size_t> removed(cs, listLength(*readList));
  for (NameEntry *e = *readList; e; e = e->next)
    if (e->name && !removed.find(e->name)->key) {
      removed.insert(e->name, removedNames.size());
      removedNames.push_back(e->name);
    }
  std::vector<long> lost(removedNames.size(), 0);
  // Index of each added name, for a per-member mark of those it already has.
  std::vector<const char *> added;
  NameTable<size_t> addedIndex(cs, listLength(*workList));
  for (NameEntry *e = *workList; e; e = e->next)
    if (e->name && !addedIndex.find(e->name)->key) {
      addedIndex.insert(e->name, added.size());
      added.push_back(e->name);
    }
  std::vector<const OutlineMember *> hasMark(added.size(), nullptr);
  std::vector<long> gained(added.size(), 0);
  int sts = OUT_OK;
  for (MemberRef *r = selection; r; r = r->next) {
    OutlineMember *m = r->member;
    if (!m) continue;
    NameEntry *last = nullptr;
    for (NameEntry **link = &m->udaList; *link;) {
      NameEntry *e = *link;
      auto *gone = e->name ? removed.find(e->name) : nullptr;
      if (gone && gone->key) {
        lost[gone->value]++;
        *link = e->next;
        e->next = nullptr;
        outFreeNameEntries(e);
        continue;
      }
      if (e->name) {
        auto *slot = addedIndex.find(e->name);
        if (slot->key) hasMark[slot->value] = m;
      }
      last = e;
      link = &e->next;
    }
    for (size_t i = 0; i < added.size(); i++) {
      if (hasMark[i] == m) continue;
      NameEntry *entry = nullptr;
      const int appended = outAppendNameEntry(last ? &last->next : &m->udaList, added[i], &entry);
      if (appended != OUT_OK) {
        sts = appended;
        break;
      }
      last = entry;
      hasMark[i] = m;
      gained[i]++;
    }
  }
  for (size_t i = 0; i < removedNames.size(); i++)
    if (lost[i]) changes.add(removedNames[i], -lost[i]);
  for (size_t i = 0; i < added.size(); i++)
    if (gained[i]) changes.add(added[i], gained[i]);
  return sts;
}

}  // namespace

int outCommitUdaLists(OutlineDocument *doc, MemberRef *selection, uint32_t count, NameEntry **workList,
                      NameEntry **readList) {
  if (!workList || !readList) return OUT_ERR_ARGUMENT;
  int sts = OUT_OK;
  // The names stay alive in the lists until the usage list has taken its copies.
  UsageChanges changes(doc, listLength(*workList) + listLength(*readList));
  if (selection && selection->member) {
    if (count <= 1)
      sts = commitOne(doc, selection->member, workList, readList, changes);
    else
      sts = commitMany(doc, selection, workList, readList, changes);
  }
  const int usage = changes.apply(doc ? reinterpret_cast<UdaUsage **>(&doc->udaUsage) : nullptr);
  if (sts == OUT_OK) sts = usage;
  outFreeNameEntries(*workList);
  outFreeNameEntries(*readList);
  *workList = nullptr;
  *readList = nullptr;
  return sts;
}

int outSelectionHasUda(const OutlineDocument *doc, const MemberRef *selection, const char *name) {
  if (!name) return 0;
  for (const MemberRef *r = selection; r; r = r->next)
    if (r->member && outFindUda(doc, r->member->udaList, name, nullptr)) return 1;
  return 0;
}
