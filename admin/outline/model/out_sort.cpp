// The sorting engine and its comparators, the value sort of attribute leaves, and the sort
// of a member's children.
//
// The engine is a quicksort over an explicit stack that gives each range a depth budget and
// heap-sorts a range that spends it, so crafted orders stay n log n and a comparator that is
// consistent always gets a sorted array. Scans are bounded by their range, so even an
// inconsistent comparator never reads outside the array.
#include <stdlib.h>
#include <string.h>

#include <new>

#include "gc_chars.h"
#include "out_attr.h"
#include "out_edit.h"
#include "out_sort.h"
#include "out_walk.h"

namespace {

// ---- Engine over entries of one type, ordered by cmp(a, b) < 0.

template <class E>
inline void swapEntries(E &a, E &b) {
  E t = a;
  a = b;
  b = t;
}

template <class E, class Cmp>
void insertionSort(E *a, ptrdiff_t lo, ptrdiff_t hi, Cmp &cmp) {
  for (ptrdiff_t i = lo + 1; i <= hi; i++) {
    E v = a[i];
    ptrdiff_t j = i - 1;
    while (j >= lo && cmp(&v, &a[j]) < 0) {
      a[j + 1] = a[j];
      j--;
    }
    a[j + 1] = v;
  }
}

template <class E, class Cmp>
void siftDown(E *a, ptrdiff_t lo, ptrdiff_t root, ptrdiff_t n, Cmp &cmp) {
  for (;;) {
    ptrdiff_t child = 2 * root + 1;
    if (child >= n) return;
    if (child + 1 < n && cmp(&a[lo + child], &a[lo + child + 1]) < 0) child++;
    if (cmp(&a[lo + root], &a[lo + child]) >= 0) return;
    swapEntries(a[lo + root], a[lo + child]);
    root = child;
  }
}

template <class E, class Cmp>
void heapSort(E *a, ptrdiff_t lo, ptrdiff_t hi, Cmp &cmp) {
  ptrdiff_t n = hi - lo + 1;
  for (ptrdiff_t i = n / 2 - 1; i >= 0; i--) siftDown(a, lo, i, n, cmp);
  for (ptrdiff_t end = n - 1; end > 0; end--) {
    swapEntries(a[lo], a[lo + end]);
    siftDown(a, lo, 0, end, cmp);
  }
}

const ptrdiff_t kSmallRange = 16;

template <class E, class Cmp>
void sortEntries(E *a, size_t count, Cmp cmp) {
  if (count < 2) return;
  struct Range {
    ptrdiff_t lo, hi;
    int budget;
  };
  // The smaller part is sorted first and the larger pushed, so 64 ranges always suffice.
  Range stack[64];
  int top = 0;
  int budget = 2;
  for (size_t n = count; n > 1; n >>= 1) budget += 2;
  Range cur = {0, (ptrdiff_t)count - 1, budget};
  for (;;) {
    while (cur.hi - cur.lo >= kSmallRange) {
      if (cur.budget-- <= 0) {
        heapSort(a, cur.lo, cur.hi, cmp);
        cur.hi = cur.lo;
        break;
      }
      // Median of three into the middle, which keeps the pivot's slot inside the range.
      ptrdiff_t lo = cur.lo, hi = cur.hi, mid = lo + (hi - lo) / 2;
      if (cmp(&a[mid], &a[lo]) < 0) swapEntries(a[mid], a[lo]);
      if (cmp(&a[hi], &a[mid]) < 0) {
        swapEntries(a[hi], a[mid]);
        if (cmp(&a[mid], &a[lo]) < 0) swapEntries(a[mid], a[lo]);
      }
      E pivot = a[mid];
      ptrdiff_t i = lo - 1, j = hi + 1;
      for (;;) {
        do i++;
        while (i < hi && cmp(&a[i], &pivot) < 0);
        do j--;
        while (j > lo && cmp(&pivot, &a[j]) < 0);
        if (i >= j) break;
        swapEntries(a[i], a[j]);
      }
      if (j >= hi) j = hi - 1;  // only an inconsistent comparator gets here
      Range left = {lo, j, cur.budget}, right = {j + 1, hi, cur.budget};
      bool leftSmaller = left.hi - left.lo < right.hi - right.lo;
      stack[top++] = leftSmaller ? right : left;
      cur = leftSmaller ? left : right;
    }
    if (cur.hi > cur.lo) insertionSort(a, cur.lo, cur.hi, cmp);
    if (top == 0) return;
    cur = stack[--top];
  }
}

// ---- Entry forms.

struct Record8 {
  unsigned char bytes[OUT_SORT_RECORD8_BYTES];
};
struct Record4 {
  unsigned char bytes[OUT_SORT_RECORD4_BYTES];
};

struct CallComparator {
  OutSortCompareFn fn;
  int caseSensitive, descending;
  void *context;
  int operator()(const void *a, const void *b) const {
    return fn(a, b, caseSensitive, descending, context);
  }
};

// ---- Keys taken once per entry.

// The case rule of gcCompareText, with runs of equal single-byte characters and ASCII letters
// taken without a call per character: sorts of many names spend their time here.
inline int compareIgnoringCase(const unsigned char *p, const unsigned char *q) {
  for (;;) {
    while (*p == *q && *p && !gcIsLead(*p)) p++, q++;
    unsigned a = *p, b = *q;
    if (a < 0x80 && b < 0x80) {
      if (a == b) return 0;  // both ended
      if (a >= 'A' && a <= 'Z') a += 'a' - 'A';
      if (b >= 'A' && b <= 'Z') b += 'a' - 'A';
      if (a != b) return a < b ? -1 : 1;
      p++, q++;
      continue;
    }
    int r = gcCompareChar((const char *)p, (const char *)q, true);
    if (r != 0 || *p == 0) return r;
    p += gcCharLen((const char *)p);
    q += gcCharLen((const char *)q);
  }
}

inline int compareText(const char *a, const char *b, int caseSensitive) {
  if (caseSensitive) return outCompareNames(a, b, caseSensitive);
  return compareIgnoringCase((const unsigned char *)(a ? a : ""), (const unsigned char *)(b ? b : ""));
}

// Absent names sort first; two absent names are equal.
inline int compareKeys(const char *a, const char *b, int caseSensitive) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  return compareText(a, b, caseSensitive);
}

inline int sharedFirst(const OutlineMember *a, const OutlineMember *b) {
  return (b->shareOption == OUT_SHARE_SHARED ? 1 : 0) - (a->shareOption == OUT_SHARE_SHARED ? 1 : 0);
}

// The first 16 bytes of a name as two big-endian words (after folding without regard to
// case), so that most comparisons never touch the names themselves. Without regard to case
// only a prefix of ASCII characters orders as the name does; valid is 0 otherwise.
struct NamePrefix {
  uint64_t high, low;
  int valid;
};

NamePrefix prefixOf(const char *name, int caseSensitive) {
  NamePrefix p = {0, 0, name ? 1 : 0};
  const unsigned char *s = (const unsigned char *)name;
  for (int i = 0; s && i < 16 && s[i]; i++) {
    unsigned c = s[i];
    if (!caseSensitive) {
      if (c >= 0x80) return NamePrefix{0, 0, 0};
      if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    }
    if (i < 8) p.high |= (uint64_t)c << (8 * (7 - i));
    else p.low |= (uint64_t)c << (8 * (15 - i));
  }
  return p;
}

struct NameKey {
  NamePrefix prefix;
  const char *key;
  OutlineMember *member;
  char *owned;  // a sort name made for the key, freed after the sort
};

struct NameKeyOrder {
  int caseSensitive, descending;
  bool sharedTies;
  int operator()(const NameKey *a, const NameKey *b) const {
    int r;
    if (a->prefix.valid && b->prefix.valid &&
        (a->prefix.high != b->prefix.high || a->prefix.low != b->prefix.low))
      r = a->prefix.high != b->prefix.high ? (a->prefix.high < b->prefix.high ? -1 : 1)
                                           : (a->prefix.low < b->prefix.low ? -1 : 1);
    else
      r = compareKeys(a->key, b->key, caseSensitive);
    if (r == 0 && sharedTies) return sharedFirst(a->member, b->member);
    return descending ? -r : r;
  }
};

bool inAttributeDimension(const OutlineMember *m) { return m->dimensionType == OUT_DIM_ATTRIBUTE; }

enum KeyKind { PlainNames, VerifyNames, FullNames };

// Sorts member entries by keys made once; false when memory is short (array unchanged).
bool sortByNameKeys(OutlineMember **members, uint32_t count, int caseSensitive, int descending,
                    KeyKind kind, OutlineDocument *doc) {
  NameKey *keys = new (std::nothrow) NameKey[count];
  if (!keys) return false;
  for (uint32_t i = 0; i < count; i++) {
    OutlineMember *m = members[i];
    keys[i].member = m;
    keys[i].key = m->name ? m->name : "";
    keys[i].owned = 0;
    if (kind == FullNames || (kind == VerifyNames && inAttributeDimension(m))) {
      // Null both for a name too long and for no memory; only the first is an absent name.
      keys[i].key = keys[i].owned = outMemberSortName(doc, m);
      char *probe = keys[i].owned ? 0 : outStrDup("");
      bool noMemory = !keys[i].owned && !probe;
      outFree(probe);
      if (noMemory) {
        for (uint32_t k = 0; k < i; k++) outFree(keys[k].owned);
        delete[] keys;
        return false;
      }
    }
  }
  for (uint32_t i = 0; i < count; i++) keys[i].prefix = prefixOf(keys[i].key, caseSensitive);
  NameKeyOrder order = {caseSensitive, descending && kind == PlainNames, kind != PlainNames};
  sortEntries(keys, count, [&](const NameKey *a, const NameKey *b) { return order(a, b); });
  for (uint32_t i = 0; i < count; i++) {
    members[i] = keys[i].member;
    outFree(keys[i].owned);
  }
  delete[] keys;
  return true;
}

struct ValueKey {
  double value;
  int valid;
  OutlineMember *member;
};

bool isBooleanAttrDimension(const OutlineMember *m) {
  return m->generation == 2 && m->dimensionType == OUT_DIM_ATTRIBUTE &&
         m->attributeType == OUT_ATTR_BOOLEAN;
}

void *heapAlloc(size_t bytes) { return malloc(bytes); }
void heapRelease(void *block) { free(block); }
OutSortMemory sortMemory = {heapAlloc, heapRelease};

}  // namespace

void outSetSortMemory(const OutSortMemory *memory) {
  sortMemory = memory ? *memory : OutSortMemory{heapAlloc, heapRelease};
}

// ---- Comparators.

int outCompareMemberNames(const void *a, const void *b, int caseSensitive, int descending, void *) {
  const OutlineMember *x = *(OutlineMember *const *)a, *y = *(OutlineMember *const *)b;
  int r = compareText(x->name, y->name, caseSensitive);
  return descending ? -r : r;
}

int outCompareAttrFullNames(const void *a, const void *b, int caseSensitive, int, void *context) {
  OutlineMember *x = *(OutlineMember *const *)a, *y = *(OutlineMember *const *)b;
  OutlineDocument *doc = (OutlineDocument *)context;
  char *p = outMemberSortName(doc, x), *q = outMemberSortName(doc, y);
  int r = compareKeys(p, q, caseSensitive);
  outFree(p);
  outFree(q);
  return r ? r : sharedFirst(x, y);
}

int outCompareVerifyNames(const void *a, const void *b, int caseSensitive, int, void *context) {
  const OutlineMember *x = *(OutlineMember *const *)a, *y = *(OutlineMember *const *)b;
  if (context && (inAttributeDimension(x) || inAttributeDimension(y)))
    return outCompareAttrFullNames(a, b, caseSensitive, 0, context);
  int r = compareText(x->name, y->name, caseSensitive);
  return r ? r : sharedFirst(x, y);
}

int outCompareTextPairs(const void *a, const void *b, int caseSensitive, int, void *) {
  const OutSortPair *x = (const OutSortPair *)a, *y = (const OutSortPair *)b;
  int r = compareKeys(x->text, y->text, caseSensitive);
  return r ? r : sharedFirst(x->member, y->member);
}

int outCompareDoublesDescending(const void *a, const void *b, int, int, void *) {
  double x, y;
  memcpy(&x, a, sizeof x);
  memcpy(&y, b, sizeof y);
  return x > y ? -1 : x < y ? 1 : 0;
}

double outNameToNumber(const char *name) {
  if (!name || !*name) return 0;
  size_t n = strlen(name);
  bool negative = name[n - 1] == '-';
  if (negative) n--;
  for (size_t i = 0; i < n; i++)
    if ((name[i] < '0' || name[i] > '9') && name[i] != '.') return 0;
  char buf[96];
  if (n == 0 || n >= sizeof buf) return 0;
  memcpy(buf, name, n);
  buf[n] = 0;
  double v = strtod(buf, 0);
  return negative ? -v : v;
}

int outCompareNumberNames(const char *a, const char *b) {
  double x = outNameToNumber(a), y = outNameToNumber(b);
  return x > y ? 1 : x < y ? -1 : 0;
}

int outCompareDateNames(const char *a, const char *b, uint16_t order) {
  uint32_t x, y;
  if (!outParseDate(a, order, &x) || !outParseDate(b, order, &y)) return 0;
  return x > y ? 1 : x < y ? -1 : 0;
}

int outCompareAttrValues(OutlineMember *const *a, OutlineMember *const *b, uint16_t dateOrder,
                         int descending, uint16_t attributeType) {
  const char *x = (*a)->name, *y = (*b)->name;
  int r = attributeType == OUT_ATTR_NUMERIC ? outCompareNumberNames(x, y)
          : attributeType == OUT_ATTR_DATE  ? outCompareDateNames(x, y, dateOrder)
                                            : 0;
  return descending ? -r : r;
}

// ---- Engine entry points.

int outQuickSortNodes(void *array, uint32_t count, int caseSensitive, int descending,
                      OutSortCompareFn compare, void *context) {
  if (count < 2) return 0;
  if (!array || !compare) return 1;
  OutlineMember **members = (OutlineMember **)array;
  if (compare == outCompareMemberNames) {
    if (sortByNameKeys(members, count, caseSensitive, descending, PlainNames, 0)) return 0;
  } else if (compare == outCompareAttrFullNames || (compare == outCompareVerifyNames && context)) {
    KeyKind kind = compare == outCompareAttrFullNames ? FullNames : VerifyNames;
    if (sortByNameKeys(members, count, caseSensitive, 0, kind, (OutlineDocument *)context)) return 0;
    // Without memory for the keys, each comparison makes its own.
  }
  CallComparator call = {compare, caseSensitive, descending, context};
  if (compare == outCompareMemberNames || compare == outCompareVerifyNames ||
      compare == outCompareAttrFullNames)
    sortEntries((OutlineMember **)array, count, call);
  else if (compare == outCompareTextPairs)
    sortEntries((OutSortPair *)array, count, call);
  else if (compare == outCompareDoublesDescending)
    sortEntries((Record8 *)array, count, call);
  else
    sortEntries((Record4 *)array, count, call);
  return 0;
}

int outQuickSortByValue(OutlineMember **array, uint32_t count, uint16_t dateOrder, int descending,
                        uint16_t attributeType) {
  if (count < 2) return 0;
  if (!array) return 1;
  ValueKey *keys = new (std::nothrow) ValueKey[count];
  if (!keys) return 1;
  for (uint32_t i = 0; i < count; i++) {
    OutlineMember *m = array[i];
    keys[i].member = m;
    keys[i].valid = 1;
    if (attributeType == OUT_ATTR_DATE) {
      uint32_t seconds = 0;
      keys[i].valid = outParseDate(m->name, dateOrder, &seconds);
      keys[i].value = seconds;
    } else {
      keys[i].value = attributeType == OUT_ATTR_NUMERIC ? outNameToNumber(m->name) : 0;
    }
  }
  // Names that are no date keep one consistent place after the dates, among themselves equal.
  sortEntries(keys, count, [descending](const ValueKey *a, const ValueKey *b) {
    int r = a->valid != b->valid ? (a->valid ? -1 : 1)
            : !a->valid          ? 0
            : a->value > b->value ? 1
            : a->value < b->value ? -1
                                  : 0;
    return descending ? -r : r;
  });
  for (uint32_t i = 0; i < count; i++) array[i] = keys[i].member;
  delete[] keys;
  return 0;
}

// ---- Flattening.

uint32_t outFlattenTree(OutlineMember **array, uint32_t *index, OutlineMember *first,
                        uint32_t capacity) {
  if (!array || !index || !first) return 0;
  uint32_t written = 0;
  const OutlineMember *stop = first->parent;
  for (OutlineMember *m = first; m && written < capacity; m = outWalkChain(m, stop)) {
    array[(*index)++] = m;
    written++;
  }
  return written;
}

uint32_t outCountNamesAndAliases(OutlineMember *first, uint32_t table) {
  if (!first) return 0;
  uint32_t n = 0;
  const OutlineMember *stop = first->parent;
  for (OutlineMember *m = first; m; m = outWalkChain(m, stop)) {
    n++;
    if (table >= OUT_MAX_ALIAS_TABLES) continue;
    if (m->aliases[table].alias) n++;
    for (CombinationAlias *c = m->aliases[table].combinations; c; c = c->next) n++;
  }
  return n;
}

uint32_t outFlattenNamesAndAliases(OutSortPair *pairs, uint32_t *index, OutlineMember *first,
                                   uint32_t table, uint32_t capacity) {
  if (!pairs || !index || !first) return 0;
  uint32_t written = 0;
  const OutlineMember *stop = first->parent;
  auto put = [&](OutlineMember *m, const char *text) {
    if (written >= capacity) return false;
    pairs[*index].member = m;
    pairs[*index].text = text;
    (*index)++;
    written++;
    return true;
  };
  for (OutlineMember *m = first; m; m = outWalkChain(m, stop)) {
    if (!put(m, m->name)) break;
    if (table >= OUT_MAX_ALIAS_TABLES) continue;
    if (m->aliases[table].alias && !put(m, m->aliases[table].alias)) break;
    for (CombinationAlias *c = m->aliases[table].combinations; c; c = c->next)
      if (!put(m, c->alias)) return written;
  }
  return written;
}

// ---- Sorting a member's children.

int outSortChildren(OutlineDocument *doc, OutlineMember *member, int descending) {
  if (!doc || !member || !member->firstChild || isBooleanAttrDimension(member)) return 0;
  // One walk counts the children before the attribute-calculations dimension and tells
  // whether all children are leaves (the member's level is 1).
  uint32_t count = 0;
  bool counting = true, leaves = true;
  for (OutlineMember *c = member->firstChild; c; c = c->nextSibling) {
    if (c->attributeRole == OUT_ROLE_ATTRIBUTE_CALC) counting = false;
    if (counting) count++;
    if (c->firstChild) leaves = false;
  }
  if (count == 0) return 0;
  OutlineMember **array = (OutlineMember **)sortMemory.alloc(count * sizeof(OutlineMember *));
  if (!array) return 1;
  outResetChangeCount(doc);
  OutlineUndoSort *undo = outRecordUndoSort(member);
  if (undo) outSetUndoRecord(doc, OUT_UNDO_SORT, undo);
  else outSetUndoRecord(doc, OUT_UNDO_NONE, 0);

  bool expanded = member->expandState == OUT_EXPAND_EXPANDED;
  OutlineMember *dim = outGetDimension(member);
  bool byValue = leaves && dim && dim->dimensionType == OUT_DIM_ATTRIBUTE &&
                 (dim->attributeType == OUT_ATTR_NUMERIC || dim->attributeType == OUT_ATTR_DATE);
  for (uint32_t i = 0; i < count; i++) {
    array[i] = member->firstChild;
    outUnlinkMember(array[i]);
  }
  int cs = (int)doc->caseSensitive;
  if (byValue) {
    // Short of memory for the keys, the value sort falls back to comparing names.
    if (outQuickSortByValue(array, count, doc->attributeSettings.dateOrder, descending,
                            dim->attributeType) != 0)
      outQuickSortNodes(array, count, cs, descending, outCompareMemberNames, 0);
  } else {
    outQuickSortNodes(array, count, cs, descending, outCompareMemberNames, 0);
  }
  outAddFirstChild(member, array[0]);
  for (uint32_t i = 1; i < count; i++) outInsertAfter(array[i - 1], array[i]);
  if (!expanded) member->expandState = OUT_EXPAND_COLLAPSED;

  const OutlineEditorHooks &ui = outEditorHooks();
  if (ui.setModified) ui.setModified(doc, OUT_MODIFIED_STRUCTURE);
  if (ui.refresh) ui.refresh(doc);
  sortMemory.release(array);
  return 0;
}
