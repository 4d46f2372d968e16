// User-defined attributes: lookups, copies, common attributes of a selection, the usage list,
// and the refresh of the enabled dynamic time series.
#include "out_uda.h"

#include <string.h>

#include <vector>

#include "gc_chars.h"
#include "out_genlevel.h"
#include "out_walk.h"

namespace {

// Matches user-defined attribute names under the document's case rule and keeps the lists built on
// them. Names sit in plain linked lists that the single lookups walk; the two functions that go
// over many members hash instead, with a fixed bucket table for the common names and a growing
// open-addressed index for the usage counts. The usage list owns copies of its names, and
// collecting, adding, counting up and releasing work on the same entries, so an entry released to
// 0 is freed.
const uint32_t kBuckets = 101;

bool caseRule(const OutlineDocument *doc) { return doc && doc->caseSensitive; }

bool sameName(const char *a, const char *b, bool caseSensitive) {
  return a && b && gcCompareText(a, b, !caseSensitive) == 0;
}

// Equal names under the case rule hash alike.
uint64_t nameHash(const char *name, bool caseSensitive) {
  uint64_t h = 1469598103934665603ull;
  for (const char *p = name; *p;) {
    int n = gcCharLen(p);
    unsigned code = gcCharCode(p);
    if (!caseSensitive) code = gcFoldLower(code);
    h = (h ^ code) * 1099511628211ull;
    p += n;
  }
  // The index takes its slot from the low bits, so higher bits are folded into them first.
  return h ^ (h >> 29);
}

// Open-addressed index of a usage list by name, so that collecting stays linear.
class UsageIndex {
 public:
  explicit UsageIndex(bool caseSensitive) : cs_(caseSensitive), slots_(64) {}
  // The entry with the name, or the empty slot where it goes.
  UdaUsage **find(const char *name) {
    size_t mask = slots_.size() - 1;
    // Linear probing with wrap-around; it ends because added() keeps part of the slots empty. The
    // slot's address holds only until added() grows the table.
    for (size_t i = (size_t)nameHash(name, cs_) & mask;; i = (i + 1) & mask)
      if (!slots_[i] || sameName(slots_[i]->name, name, cs_)) return &slots_[i];
  }
  // Call once after filling a slot that find returned empty. The table doubles when two thirds are
  // used: with 64 slots the 42nd name gives 126 < 128 and stays, the 43rd gives 129 and moves the
  // entries to 128 slots.
  void added() {
    if (++used_ * 3 < slots_.size() * 2) return;
    std::vector<UdaUsage *> old(slots_.size() * 2);
    old.swap(slots_);
    for (UdaUsage *u : old)
      if (u) *find(u->name) = u;
  }

 private:
  bool cs_;
  std::vector<UdaUsage *> slots_;
  size_t used_ = 0;
};

// One candidate for the common names. The name is borrowed from the first member's list, and
// lastMember keeps a name that a member lists twice from being counted twice.
struct Tally {
  const char *name;
  const OutlineMember *lastMember;
  uint32_t count;
  Tally *next;
};

}  // namespace

int outFindUda(const OutlineDocument *doc, NameEntry *list, const char *name, NameEntry **entry) {
  if (!name) return 0;
  if (entry) *entry = 0;
  for (NameEntry *e = list; e; e = e->next)
    if (sameName(e->name, name, caseRule(doc))) {
      if (entry) *entry = e;
      return 1;
    }
  return 0;
}

uint32_t outCountUdas(const NameEntry *list) {
  uint32_t n = 0;
  for (; list; list = list->next) n++;
  return n;
}

int outCopyUdaList(NameEntry **newHead, const NameEntry *list) {
  if (!newHead) return OUT_ERR_ARGUMENT;
  *newHead = 0;
  NameEntry *last = 0;
  for (const NameEntry *e = list; e; e = e->next) {
    // Appending after the last entry keeps the copy linear in the list's length.
    int sts = outAppendNameEntry(last ? &last->next : newHead, e->name, &last);
    if (sts != OUT_OK) return sts;
  }
  return OUT_OK;
}

// Names that differ in ASCII case share a bucket even when case counts; the comparison in the
// chain tells them apart. "ab" and "AB" both give 65 * 31 + 66 = 2081, and 2081 % 101 = 61. The
// result order of outCommonUdas follows these numbers.
uint32_t outUdaBucket(const char *name, int caseSensitive) {
  uint32_t h = 0;
  for (const char *p = name ? name : ""; *p;) {
    int n = gcCharLen(p);
    if (n == 2 && !caseSensitive) {
      // Full-width letters equal under the case rule must meet in one bucket as well.
      unsigned code = gcFoldUpper(gcCharCode(p));
      h = h * 31 + (uint32_t)(int32_t)(signed char)(code >> 8);
      h = h * 31 + (uint32_t)(int32_t)(signed char)(code & 0xFF);
    } else {
      for (int i = 0; i < n; i++) {
        int v = (signed char)p[i];
        if (v >= 'a' && v <= 'z') v -= 'a' - 'A';
        h = h * 31 + (uint32_t)v;
      }
    }
    p += n;
  }
  return h % kBuckets;
}

int outCommonUdas(const OutlineDocument *doc, NameEntry **result, const MemberRef *members) {
  if (!result) return OUT_ERR_ARGUMENT;
  *result = 0;
  const bool cs = caseRule(doc);
  Tally **buckets = (Tally **)outAlloc(kBuckets * sizeof(Tally *));
  if (!buckets) return OUT_ERR_MEMORY;
  int sts = OUT_OK;
  uint32_t memberCount = 0;
  for (const MemberRef *r = members; r && sts == OUT_OK; r = r->next, memberCount++) {
    const OutlineMember *m = r->member;
    for (const NameEntry *u = m ? m->udaList : 0; u && sts == OUT_OK; u = u->next) {
      if (!u->name) continue;
      Tally **head = &buckets[outUdaBucket(u->name, cs)];
      Tally *t = *head;
      while (t && !sameName(t->name, u->name, cs)) t = t->next;
      if (t) {
        if (t->lastMember != m) {
          t->count++;
          t->lastMember = m;
        }
      } else if (memberCount == 0) {
        // Tallies are made for the first member alone, since a name it lacks cannot be common.
        if (!(t = (Tally *)outAlloc(sizeof(Tally)))) {
          sts = OUT_ERR_MEMORY;
          break;
        }
        *t = {u->name, m, 1, *head};
        *head = t;
      }
    }
  }
  NameEntry *last = 0;
  for (uint32_t b = 0; b < kBuckets; b++)
    for (Tally *t = buckets[b], *next; t; t = next) {
      next = t->next;
      // memberCount is the number of list entries walked, so a name missing from one member falls
      // short, and a null member in the list leaves nothing in common.
      if (sts == OUT_OK && t->count == memberCount)
        sts = outAppendNameEntry(last ? &last->next : result, t->name, &last);
      outFree(t);
    }
  outFree(buckets);
  if (sts != OUT_OK) {
    outFreeNameEntries(*result);
    *result = 0;
  }
  return sts;
}

int outAddUdaUsage(UdaUsage **list, const char *name, UdaUsage **entry) {
  if (entry) *entry = 0;
  if (!list || !name || !*name) return OUT_ERR_MEMORY;
  UdaUsage *u = (UdaUsage *)outAlloc(sizeof(UdaUsage));
  if (!u || !(u->name = outStrDup(name))) {
    outFree(u);
    return OUT_ERR_MEMORY;
  }
  u->count = 1;
  u->next = 0;
  while (*list) list = &(*list)->next;
  *list = u;
  if (entry) *entry = u;
  return OUT_OK;
}

int outCollectUdaUsage(const OutlineDocument *doc, OutlineMember *first, UdaUsage **list) {
  if (!list) return OUT_ERR_ARGUMENT;
  UsageIndex index(caseRule(doc));
  UdaUsage **tail = list;
  for (; *tail; tail = &(*tail)->next) {
    // Entries the caller already has are indexed first, so the counts below add to theirs.
    UdaUsage **at = index.find((*tail)->name);
    if (!*at) {
      *at = *tail;
      index.added();
    }
  }
  const OutlineMember *stop = first ? first->parent : 0;
  for (OutlineMember *m = first; m; m = outWalkChain(m, stop))
    for (const NameEntry *u = m->udaList; u; u = u->next) {
      if (!u->name) continue;
      UdaUsage **at = index.find(u->name);
      if (*at) {
        (*at)->count++;
        continue;
      }
      // outAddUdaUsage writes the new entry straight into the index slot. tail is the last link,
      // so there is nothing to walk, and it must be advanced through at before added() can move
      // the slots.
      int sts = outAddUdaUsage(tail, u->name, at);
      if (sts != OUT_OK) return sts;
      tail = &(*at)->next;
      index.added();
    }
  return OUT_OK;
}

int outFindUdaUsage(const OutlineDocument *doc, UdaUsage *list, const char *name, UdaUsage **entry) {
  if (entry) *entry = 0;
  if (!name) return 0;
  for (UdaUsage *u = list; u; u = u->next)
    if (sameName(u->name, name, caseRule(doc))) {
      if (entry) *entry = u;
      return 1;
    }
  return 0;
}

int outCountUdaUse(const OutlineDocument *doc, UdaUsage *list, const char *name, UdaUsage **entry) {
  UdaUsage *u = 0;
  if (!outFindUdaUsage(doc, list, name, &u)) {
    if (entry) *entry = 0;
    return 0;
  }
  u->count++;
  if (entry) *entry = u;
  return 1;
}

int outReleaseUdaUse(const OutlineDocument *doc, UdaUsage **list, const char *name) {
  if (!list || !name) return 0;
  for (UdaUsage **link = list; *link; link = &(*link)->next) {
    UdaUsage *u = *link;
    if (!sameName(u->name, name, caseRule(doc))) continue;
    // A count already at 0 stays there instead of wrapping round; the entry is unlinked before it
    // is freed.
    if (u->count) u->count--;
    if (u->count == 0) {
      *link = u->next;
      outFreeUdaUsage(u);
    }
    return 1;
  }
  return 0;
}

int outFreeUdaUsage(UdaUsage *entry) {
  if (entry) {
    outFree(entry->name);
    outFree(entry);
  }
  return 0;
}

int outFreeUdaUsageList(UdaUsage *list) {
  while (list) {
    UdaUsage *next = list->next;
    outFreeUdaUsage(list);
    list = next;
  }
  return 0;
}

// A series is enabled when its name stands among the generation or level names of a child of the
// root. Flags and count are cleared first, so the call can be repeated; without a root none is
// enabled.
void outRefreshTimeSeriesEnabled(OutlineDocument *doc) {
  if (!doc) return;
  doc->enabledTimeSeries = 0;
  for (OutlineTimeSeries *ts : doc->timeSeries)
    if (ts) ts->enabled = 0;
  const int cs = doc->caseSensitive ? 1 : 0;
  for (OutlineTimeSeries *ts : doc->timeSeries) {
    if (!ts) continue;
    for (OutlineMember *d = doc->root ? doc->root->firstChild : 0; d && !ts->enabled; d = d->nextSibling)
      if (outIsNameInList(ts->seriesName, d->generationNames, cs) ||
          outIsNameInList(ts->seriesName, d->levelNames, cs))
        ts->enabled = 1;
    // Each series counts once, as the outline reader counts it.
    if (ts->enabled) doc->enabledTimeSeries++;
  }
}
