// Verification of a whole outline: the checks of each member, the outline-wide duplicate and
// association checks, and the settling of attribute dimensions before them.
#include "out_verify.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "gc_chars.h"
#include "out_attr.h"
#include "out_attrmgr.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_lookup.h"
#include "out_walk.h"

namespace {

const uint32_t kRegularWarnings = OUT_VF_SHARED_BEFORE_BASE | OUT_VF_DYNAMIC_MANY_CHILDREN |
                                  OUT_VF_IMPLIED_LEVEL | OUT_VF_DYNAMIC_DIMENSION;

bool hasText(const char *s) { return s && *s; }
bool isDynamic(uint32_t share) { return share == OUT_SHARE_DYNAMIC_STORE || share == OUT_SHARE_DYNAMIC; }

// The sort name is a full name only for leaves of numeric, Boolean and date attribute
// dimensions (as outMemberSortName has it); every other member sorts by its own name.
bool sortsByFullName(const OutlineMember *m, const OutlineMember *dim) {
  return dim && dim->dimensionType == OUT_DIM_ATTRIBUTE && m != dim && !m->firstChild &&
         m->attributeType != OUT_ATTR_TEXT;
}

OutlineMember *dimensionOf(OutlineMember *m) {
  while (m && m->parent && m->parent->parent) m = m->parent;
  return m && m->parent ? m : 0;
}

}  // namespace

// What one run builds once and every member's check reads.
struct OutlineVerifyRun {
  OutlineDocument *doc = 0;
  int cs = 0;
  uint32_t tables = 0;
  uint32_t dimsOfType[16] = {};
  bool anyTimeSeries = false;
  std::unordered_set<std::string> genLevelKeys;
  // First bytes and byte lengths of those keys: most names are told apart without a key.
  bool firstByte[256] = {};
  bool byteLength[256] = {};
  bool longKey = false;
  OutlineNameIndex *index = 0;
  bool indexTried = false;
  // A whole run checks combination texts later, against its sorted names.
  bool combinationsLater = false;
  std::string key;  // scratch for lookups in genLevelKeys

  explicit OutlineVerifyRun(OutlineDocument *d) : doc(d) {
    cs = d->caseSensitive ? 1 : 0;
    tables = d->aliasTables.count > OUT_MAX_ALIAS_TABLES ? OUT_MAX_ALIAS_TABLES : d->aliasTables.count;
    for (OutlineMember *dim = d->root ? d->root->firstChild : 0; dim; dim = dim->nextSibling) {
      if (dim->dimensionType < 16) dimsOfType[dim->dimensionType]++;
      for (int which = 0; which < 2; which++)
        for (GenLevelName *g = which ? dim->levelNames : dim->generationNames; g; g = g->next)
          if (g->name) addGenLevelKey(keyOf(g->name));
    }
    for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++)
      if (d->timeSeries[i] && d->timeSeries[i]->enabled) anyTimeSeries = true;
  }
  ~OutlineVerifyRun() { outFreeNameIndex(index); }

  void addGenLevelKey(const std::string &k) {
    genLevelKeys.insert(k);
    firstByte[k.empty() ? 0 : (unsigned char)k[0]] = true;
    if (k.size() < 256) byteLength[k.size()] = true;
    else longKey = true;
  }
  std::string keyOf(const char *name) {
    std::string k(strlen(name) + 1, '\0');
    k.resize(outNameSortKey(name, cs, &k[0], k.size()));
    return k;
  }
  bool isGenLevelName(const char *name) {
    if (!name || genLevelKeys.empty()) return false;
    const size_t length = strlen(name);
    if (length < 256 ? !byteLength[length] : !longKey) return false;
    char first[2];
    outNameSortKey(name, cs, first, sizeof first);
    if (!firstByte[(unsigned char)first[0]]) return false;
    key.resize(length + 1);
    key.resize(outNameSortKey(name, cs, &key[0], key.size()));
    return genLevelKeys.count(key) != 0;
  }
  // Combination texts resolve through an index built at the first one met.
  bool resolves(const char *text) {
    if (!indexTried) {
      indexTried = true;
      index = outBuildNameIndex(doc->root, 0);  // combination texts name members, not aliases
    }
    return outResolveMemberCombinationIndexed(doc->root, index, text, cs, 0, 0) == OUT_OK;
  }
};

namespace {

bool anyAliasIsGenLevelName(OutlineVerifyRun &run, const OutlineMember *m) {
  for (uint32_t t = 0; t < run.tables; t++) {
    if (run.isGenLevelName(m->aliases[t].alias)) return true;
    for (const CombinationAlias *c = m->aliases[t].combinations; c; c = c->next)
      if (run.isGenLevelName(c->alias)) return true;
  }
  return false;
}

bool isNumberName(const char *name) {
  if (!name) return false;
  std::string copy(name);
  return outNormalizeNumericName(&copy[0]) != 0;
}

void checkFormula(OutlineVerifyContext *ctx, OutlineMember *m, uint32_t &f) {
  if (!ctx->checkFormula) return;
  OutlineDocument *doc = ctx->doc;
  FormulaEditRequest request = {m->name, m->formula, doc->caseSensitive, doc->aliasTables.count, 0,
                                ctx->application, ctx->database};
  if (ctx->checkFormula(ctx->outlineWindow, &request, doc->serverFormulaCheck ? 1 : 0) != 0)
    f |= OUT_VF_FORMULA;
}

uint32_t regularChecks(OutlineVerifyContext *ctx, OutlineVerifyRun &run, OutlineMember *m,
                       OutlineMember *dim, const char *sortName) {
  uint32_t f = 0;
  const bool isDim = m == dim;
  if (!outIsValidMemberName(m->name)) f |= OUT_VF_NAME;
  if (dim->dimensionType == OUT_DIM_ACCOUNTS && m->currencyConversion == 1 && m->currencyName &&
      !outIsValidCurrencyName(m->currencyName))
    f |= OUT_VF_CURRENCY;
  if (dim->dimensionType == OUT_DIM_COUNTRY && m->currencyName && !outIsValidCurrencyName(m->currencyName))
    f |= OUT_VF_CURRENCY;
  if (isDim && m->dimensionType != OUT_DIM_NONE && m->dimensionType != OUT_DIM_ATTRIBUTE_CALC &&
      m->dimensionType < 16 && run.dimsOfType[m->dimensionType] > 1)
    f |= OUT_VF_DIMENSION_TYPE;
  if (m->shareOption == OUT_SHARE_LABEL_ONLY && !m->firstChild) f |= OUT_VF_LABEL_LEAF;
  if (dim->dimensionType == OUT_DIM_ACCOUNTS && m->timeBalance >= 1 && m->timeBalance <= 3 &&
      !run.dimsOfType[OUT_DIM_TIME])
    f |= OUT_VF_TIME_BALANCE;
  for (uint32_t t = 0; t < run.tables; t++)
    if (m->aliases[t].alias && !outIsValidMemberName(m->aliases[t].alias)) {
      f |= OUT_VF_ALIAS;
      break;
    }
  bool badAlias = false, badMembers = false;
  for (uint32_t t = 0; t < run.tables && !(badAlias && badMembers); t++)
    for (const CombinationAlias *c = m->aliases[t].combinations; c; c = c->next) {
      if (!badAlias && (!hasText(c->alias) || !outIsValidMemberName(c->alias))) badAlias = true;
      if (!badMembers && !run.combinationsLater &&
          (!hasText(c->memberCombination) || !run.resolves(c->memberCombination)))
        badMembers = true;
    }
  if (badAlias) f |= OUT_VF_COMBINATION;
  if (badMembers) f |= OUT_VF_COMBINATION_MEMBERS;
  if (m->udaList && m->shareOption == OUT_SHARE_SHARED) f |= OUT_VF_SHARED_UDAS;
  if (hasText(m->formula)) {
    if (m->shareOption == OUT_SHARE_SHARED || m->shareOption == OUT_SHARE_LABEL_ONLY)
      f |= OUT_VF_FORMULA_NOT_STORED;
    checkFormula(ctx, m, f);
  }
  if (m->shareOption == OUT_SHARE_SHARED && m->firstChild) f |= OUT_VF_SHARED_CHILDREN;
  if (m->attributeRole == OUT_ROLE_BASE) {
    const bool implied = (m->attributeFlags & OUT_AFLAG_IMPLIED_SHARE) != 0;
    OutlineMember *child = implied ? outGetImpliedShareChild(m) : 0;
    if (m->shareOption == OUT_SHARE_SHARED || (child && child->shareOption == OUT_SHARE_SHARED) ||
        (implied && m->shareOption == OUT_SHARE_LABEL_ONLY && m->firstChild &&
         m->firstChild->shareOption == OUT_SHARE_SHARED))
      f |= OUT_VF_SHARED_ASSOCIATIONS;
    if (m->shareOption == OUT_SHARE_LABEL_ONLY) f |= OUT_VF_LABEL_ASSOCIATIONS;
  }
  if (run.isGenLevelName(sortName) || anyAliasIsGenLevelName(run, m)) f |= OUT_VF_GENLEVEL_NAME;
  if (isDynamic(m->shareOption)) {
    if (!hasText(m->formula) && !m->firstChild && m->dimensionType != OUT_DIM_ATTRIBUTE &&
        m->dimensionType != OUT_DIM_ATTRIBUTE_CALC)
      f |= OUT_VF_DYNAMIC_LEAF;
    // A dimension's parent is the root, which holds no data to be dynamic about.
    if (!isDim && m->parent && m->parent->firstChild == m && !m->nextSibling &&
        !isDynamic(m->parent->shareOption))
      f |= OUT_VF_DYNAMIC_ONLY_CHILD;
    if (outCountDirectChildren(m) > 100) f |= OUT_VF_DYNAMIC_MANY_CHILDREN;
    if (isDim && !m->firstChild) f |= OUT_VF_DYNAMIC_DIMENSION;
  }
  if (run.anyTimeSeries && !run.dimsOfType[OUT_DIM_TIME]) f |= OUT_VF_TIME_SERIES;
  if (m->twoPass && m->consolidation != OUT_CONS_IGNORE && isDynamic(m->shareOption) && !isDim &&
      m->parent && isDynamic(m->parent->shareOption) && !m->parent->twoPass)
    f |= OUT_VF_TWO_PASS;
  if (isDim && (int)m->associationCount > m->pendingAssociations && m->storage == OUT_STORAGE_DENSE)
    f |= OUT_VF_DENSE_BASE;
  return f;
}

uint32_t attributeChecks(OutlineVerifyContext *ctx, OutlineVerifyRun &run, OutlineMember *m,
                         OutlineMember *dim, const char *sortName, bool fullNameFailed) {
  uint32_t f = 0;
  OutlineDocument *doc = ctx->doc;
  const bool isDim = m == dim;
  if (!outIsValidMemberName(m->name)) f |= OUT_VFA_NAME;
  for (uint32_t t = 0; t < run.tables; t++)
    if (m->aliases[t].alias && !outIsValidMemberName(m->aliases[t].alias)) {
      f |= OUT_VFA_ALIAS;
      break;
    }
  if (run.isGenLevelName(sortName) || anyAliasIsGenLevelName(run, m)) f |= OUT_VFA_GENLEVEL_NAME;
  if (run.anyTimeSeries && !run.dimsOfType[OUT_DIM_TIME]) f |= OUT_VF_TIME_SERIES;
  if (dim->storage == OUT_STORAGE_DENSE) f |= OUT_VFA_DENSE;
  if (m->shareOption != OUT_SHARE_DYNAMIC) f |= OUT_VFA_NOT_DYNAMIC;
  if (m->twoPass || hasText(m->formula) || m->udaList || m->consolidation != OUT_CONS_IGNORE)
    f |= OUT_VFA_PROPERTIES;
  if (isDim && m->hasAttributeMembers != 1) f |= OUT_VFA_NOT_ASSOCIATED;
  if (dim->attributeType == OUT_ATTR_BOOLEAN && !isDim &&
      (m->firstChild || (doc->trueName && doc->falseName &&
                         gcCompareText(m->name, doc->trueName, !run.cs) != 0 &&
                         gcCompareText(m->name, doc->falseName, !run.cs) != 0)))
    f |= OUT_VFA_BOOLEAN_NAME;
  if (isDim) {
    if (m->attributeType == OUT_ATTR_BOOLEAN && (!m->firstChild || !m->firstChild->nextSibling))
      f |= OUT_VFA_BOOLEAN_CHILDREN;
    for (OutlineMember *next = m->nextSibling; next; next = next->nextSibling)
      if (next->dimensionType != OUT_DIM_ATTRIBUTE && next->attributeRole != OUT_ROLE_ATTRIBUTE_CALC) {
        f |= OUT_VFA_AFTER_STANDARD;
        break;
      }
    return f;
  }
  if (!m->firstChild) {
    uint32_t date = 0;
    if (dim->attributeType == OUT_ATTR_NUMERIC && !isNumberName(m->name)) f |= OUT_VFA_NOT_NUMBER;
    if (dim->attributeType == OUT_ATTR_DATE &&
        !(m->name && outParseDate(m->name, doc->attributeSettings.dateOrder, &date)))
      f |= OUT_VFA_NOT_DATE;
    if (dim->attributeType != OUT_ATTR_TEXT && fullNameFailed) f |= OUT_VFA_FULL_NAME_LONG;
  }
  return f;
}

// Checks one member whose dimension and sort name the caller knows.
uint32_t verifyOne(OutlineVerifyContext *ctx, OutlineVerifyRun &run, OutlineMember *m, OutlineMember *dim,
                   const char *sortName, bool fullNameFailed) {
  m->verifyFlags = 0;
  if (!dim) return 0;
  const char *compared = sortName ? sortName : m->name;
  m->verifyFlags = dim->dimensionType == OUT_DIM_ATTRIBUTE
                       ? attributeChecks(ctx, run, m, dim, compared, fullNameFailed)
                       : regularChecks(ctx, run, m, dim, compared);
  return m->verifyFlags;
}

// A member's place in the depth-first order; its dimension is the last member met whose
// parent is the root, so the walks over these track it themselves.
struct Flat {
  OutlineMember *member;
};

// Entry of the sorted arrays, small so that a million of them stay cheap to touch: the first
// eight bytes of the ordering key as a number, so that most comparisons never reach the
// texts, the key's place in its block, and the member's depth-first position with its marks.
struct KeyEntry {
  uint64_t prefix;
  uint32_t key;
  uint32_t tie;  // kStored and the position: shared members first, then in outline order
};

const uint32_t kStored = 0x80000000u;
const uint32_t kAttribute = 0x40000000u;
const uint32_t kFullName = 0x20000000u;  // the key is a full name, not the member's own
const uint32_t kOrder = 0x1FFFFFFFu;
const uint32_t kNoGroup = 0xFFFFFFFFu;

uint32_t orderOf(const KeyEntry &e) { return e.tie & kOrder; }
bool isShared(const KeyEntry &e) { return !(e.tie & kStored); }

uint64_t prefixOf(const char *key) {
  uint64_t p = 0;
  uint32_t i = 0;
  for (; i < 8 && key[i]; i++) p = (p << 8) | (unsigned char)key[i];
  // An empty key is 0; shifting by the full width would be undefined.
  return i ? p << (8 * (8 - i)) : 0;
}

// Keys of a list of texts in one block from the model's pool (folded copies, or plain ones
// when case matters), reached by offset; false when the pool runs out.
struct KeyBlock {
  char *block = 0;
  size_t used = 0, size = 0;
  ~KeyBlock() { outFree(block); }
  bool reserve(size_t bytes) {
    used = 0;
    if (bytes <= size) return true;
    if (bytes > 0xFFFFFFFFu) return false;
    outFree(block);
    block = bytes ? outAllocText(bytes) : 0;
    size = block ? bytes : 0;
    return !bytes || block != 0;
  }
  // Room for another key of length bytes; the keys move, their offsets stay.
  bool room(size_t length) {
    if (length < size - used) return true;
    size_t grown = std::max(size * 2, used + length + 1);
    if (grown > 0xFFFFFFFFu) return false;
    char *bigger = outAllocText(grown);
    if (!bigger) return false;
    if (used) memcpy(bigger, block, used);
    outFree(block);
    block = bigger;
    size = grown;
    return true;
  }
  // The key of a text of length bytes (folding keeps the byte count); the caller made room.
  void fill(KeyEntry &e, const char *text, size_t length, int cs) {
    char *to = block + used;
    if (cs) {
      memcpy(to, text, length + 1);
    } else {
      // ASCII folds by itself; the first other byte hands the rest to the full rule.
      size_t i = 0;
      for (; i < length && !(text[i] & 0x80); i++)
        to[i] = text[i] >= 'A' && text[i] <= 'Z' ? (char)(text[i] + ('a' - 'A')) : text[i];
      if (i < length) outNameSortKey(text + i, 0, to + i, length - i + 1);
      else to[i] = 0;
    }
    e.prefix = prefixOf(to);
    e.key = (uint32_t)used;
    // Only what the prefix does not hold is kept; a key shorter than it keeps nothing.
    if (length < 8) return;
    memmove(to, to + 8, length - 8 + 1);
    used += length - 8 + 1;
  }
  // Byte order of the keys; keys hold no zero byte, so equal prefixes ending in a zero byte
  // mean equal keys, and otherwise both keys have the rest kept.
  int compare(const KeyEntry &a, const KeyEntry &b) const {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    if (!(a.prefix & 0xFF)) return 0;
    return strcmp(block + a.key, block + b.key);
  }
};

// Arrays of plain records from the model's pool; a later use reuses the block when it fits.
template <class T>
struct PoolArray {
  T *items = 0;
  size_t count = 0;
  size_t capacity = 0;
  ~PoolArray() { outFree(items); }
  bool allocate(size_t n) {
    count = 0;
    if (n <= capacity) return true;
    if (n > ((size_t)-1) / sizeof(T)) return false;
    outFree(items);
    items = (T *)outAlloc(n * sizeof(T));
    capacity = items ? n : 0;
    return items != 0;
  }
  // A larger block keeping the first keep items.
  bool grow(size_t n, size_t keep) {
    if (n <= capacity) return true;
    if (n > ((size_t)-1) / sizeof(T)) return false;
    T *bigger = (T *)outAlloc(n * sizeof(T));
    if (!bigger) return false;
    if (keep) memcpy(bigger, items, keep * sizeof(T));
    outFree(items);
    items = bigger;
    capacity = n;
    return true;
  }
};

void sortKeys(PoolArray<KeyEntry> &a, const KeyBlock &keys) {
  std::sort(a.items, a.items + a.count, [&keys](const KeyEntry &x, const KeyEntry &y) {
    if (x.prefix != y.prefix) return x.prefix < y.prefix;
    int c = keys.compare(x, y);
    if (c) return c < 0;
    return (x.tie & (kStored | kOrder)) < (y.tie & (kStored | kOrder));
  });
}

// Fills one entry for the member at depth-first position i.
bool setEntry(KeyEntry &e, KeyBlock &keys, const char *text, int cs, size_t i, const OutlineMember *m,
              bool attribute, bool fullName = false) {
  const size_t length = strlen(text);
  if (!keys.room(length)) return false;
  keys.fill(e, text, length, cs);
  const bool shared = !attribute && m->shareOption == OUT_SHARE_SHARED;
  e.tie = (uint32_t)i | (attribute ? kAttribute : 0) | (shared ? 0 : kStored) | (fullName ? kFullName : 0);
  return true;
}

// Equal sort names: stored members twice over are duplicates; a shared member needs a stored
// member of its name in its dimension, placed before it when that one computes its value.
// Leaves in group each member's group of equal names (kNoGroup for members without one).
// The entries come from the walk over the members.
bool checkDuplicateNames(const PoolArray<Flat> &flat, PoolArray<KeyEntry> &names, KeyBlock &keys,
                         PoolArray<uint32_t> &group) {
  sortKeys(names, keys);
  std::vector<std::pair<uint32_t, OutlineMember *>> storedByDimension;
  uint32_t groups = 0;
  for (size_t start = 0, end; start < names.count; start = end) {
    end = start + 1;
    while (end < names.count && keys.compare(names.items[start], names.items[end]) == 0) end++;
    size_t stored = 0;
    for (size_t i = start; i < end; i++) {
      stored += !isShared(names.items[i]);
      group.items[orderOf(names.items[i])] = groups;
    }
    groups++;
    if (end - start == 1 && !isShared(names.items[start])) continue;  // alone and stored: fine
    storedByDimension.clear();
    for (size_t i = start; i < end; i++) {
      const KeyEntry &e = names.items[i];
      if (isShared(e)) continue;
      OutlineMember *m = flat.items[orderOf(e)].member;
      if (stored > 1) m->verifyFlags |= (e.tie & kAttribute) ? OUT_VFA_DUPLICATE_FULL_NAME : OUT_VF_DUPLICATE_NAME;
      bool known = false;
      for (auto &s : storedByDimension) known = known || s.first == m->dimensionNumber;
      if (!known) storedByDimension.push_back({m->dimensionNumber, m});
    }
    for (size_t i = start; i < end && isShared(names.items[i]); i++) {
      OutlineMember *s = flat.items[orderOf(names.items[i])].member, *base = 0;
      for (auto &d : storedByDimension)
        if (d.first == s->dimensionNumber) base = d.second;
      if (!base) s->verifyFlags |= OUT_VF_SHARED_NO_BASE;
      else if (base->memberNumber > s->memberNumber && (base->firstChild || hasText(base->formula)))
        s->verifyFlags |= OUT_VF_SHARED_BEFORE_BASE;
    }
  }
  return true;
}

// Members of one group of equal texts that are duplicates: every stored entry, once two of
// them belong to members of different names (a member's own alias may repeat its name).
void flagAliasGroup(const PoolArray<Flat> &flat, const PoolArray<uint32_t> &group, const KeyEntry *a,
                    size_t na, const KeyEntry *b, size_t nb) {
  uint32_t firstName = kNoGroup;
  bool differ = false;
  for (size_t i = 0; i < na + nb && !differ; i++) {
    const KeyEntry &e = i < na ? a[i] : b[i - na];
    const uint32_t g = group.items[orderOf(e)];
    if (isShared(e) || g == kNoGroup) continue;
    if (firstName == kNoGroup) firstName = g;
    else differ = firstName != g;
  }
  if (!differ) return;
  for (size_t i = 0; i < na + nb; i++) {
    const KeyEntry &e = i < na ? a[i] : b[i - na];
    if (!isShared(e) && group.items[orderOf(e)] != kNoGroup)
      flat.items[orderOf(e)].member->verifyFlags |=
          (e.tie & kAttribute) ? OUT_VFA_DUPLICATE_ALIAS : OUT_VF_DUPLICATE_ALIAS;
  }
}

// Key order between entries of two blocks.
int compareAcross(const KeyBlock &ka, const KeyEntry &a, const KeyBlock &kb, const KeyEntry &b) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
  if (!(a.prefix & 0xFF)) return 0;
  return strcmp(ka.block + a.key, kb.block + b.key);
}

// Member names found through the sorted sort names: entries of members compared by their own
// name, and apart the own names of those compared by a full name (and the root's).
struct NameLookup {
  const PoolArray<Flat> &flat;
  const PoolArray<KeyEntry> &names;
  const KeyBlock &keys;
  const std::vector<std::string> &others;  // sorted keys
  int cs;
  char key[4 * OUT_MEMBER_NAME_SIZE];

  bool has(const char *name, size_t length) {
    if (cs) memcpy(key, name, length + 1);
    else outNameSortKey(name, 0, key, length + 1);
    const uint64_t prefix = prefixOf(key);
    auto before = [&](const KeyEntry &e) {
      if (e.prefix != prefix) return e.prefix < prefix;
      return (prefix & 0xFF) && strcmp(keys.block + e.key, key + 8) < 0;
    };
    size_t lo = 0, hi = names.count;
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (before(names.items[mid])) lo = mid + 1;
      else hi = mid;
    }
    for (; lo < names.count && names.items[lo].prefix == prefix; lo++) {
      const KeyEntry &e = names.items[lo];
      if ((prefix & 0xFF) && strcmp(keys.block + e.key, key + 8) != 0) break;
      if (!(e.tie & kFullName)) return true;
    }
    return std::binary_search(others.begin(), others.end(), std::string(key, length));
  }

  // Every member a combination text names exists; the text splits as the combination
  // resolver splits it (commas and arrows outside quotes, blanks around names dropped).
  bool resolves(const char *text) {
    char name[4 * OUT_MEMBER_NAME_SIZE];
    size_t length = 0;
    bool quoted = false, overlong = false;
    for (const char *p = text;;) {
      const int step = gcCharLen(p);
      const bool end = step == 0;
      const bool comma = !quoted && step == 1 && *p == ',';
      const bool arrow = !quoted && step == 1 && p[0] == '-' && p[1] == '>';
      if (end || comma || arrow) {
        if (overlong) return false;
        size_t start = 0;
        while (start < length && (name[start] == ' ' || name[start] == '\t')) start++;
        while (length > start && (name[length - 1] == ' ' || name[length - 1] == '\t')) length--;
        name[length] = 0;
        if (length > start && !has(name + start, length - start)) return false;
        length = 0;
        if (end) return true;
        p += arrow ? 2 : 1;
        continue;
      }
      if (step == 1 && *p == '"') {
        quoted = !quoted;
      } else if (length + step < sizeof name) {
        name[length++] = p[0];
        if (step == 2) name[length++] = p[1];
      } else {
        overlong = true;
      }
      p += step;
    }
  }
};

// Aliases and combination aliases of each table against one another and against the names;
// the member texts of combinations of regular members must name members.
bool checkDuplicateAliases(OutlineVerifyRun &run, const PoolArray<Flat> &flat, const PoolArray<KeyEntry> &names,
                           const KeyBlock &nameKeys, const PoolArray<uint32_t> &group,
                           const size_t *counts, const size_t *bytes, const size_t *combinations,
                           NameLookup &lookup) {
  // One array and one key block, sized for the largest table, serve every table.
  size_t maxCount = 0, maxBytes = 0;
  for (uint32_t t = 0; t < run.tables; t++) {
    maxCount = std::max(maxCount, counts[t]);
    maxBytes = std::max(maxBytes, bytes[t]);
  }
  PoolArray<KeyEntry> aliases;
  KeyBlock keys;
  if (maxCount && (!aliases.allocate(maxCount) || !keys.reserve(maxBytes))) return false;
  OutlineMember *root = run.doc->root;
  for (uint32_t t = 0; t < run.tables; t++) {
    if (!counts[t] && !combinations[t]) continue;
    aliases.count = 0;
    keys.used = 0;
    bool attribute = false;
    for (size_t i = 0; i < flat.count; i++) {
      OutlineMember *m = flat.items[i].member;
      if (m->parent == root) attribute = m->dimensionType == OUT_DIM_ATTRIBUTE;
      if (m->aliases[t].alias &&
          !setEntry(aliases.items[aliases.count++], keys, m->aliases[t].alias, run.cs, i, m, attribute))
        return false;
      for (const CombinationAlias *c = m->aliases[t].combinations; c; c = c->next) {
        if (c->alias && !setEntry(aliases.items[aliases.count++], keys, c->alias, run.cs, i, m, attribute))
          return false;
        if (!attribute && !(m->verifyFlags & OUT_VF_COMBINATION_MEMBERS) &&
            (!hasText(c->memberCombination) || !lookup.resolves(c->memberCombination)))
          m->verifyFlags |= OUT_VF_COMBINATION_MEMBERS;
      }
    }
    if (!counts[t]) continue;
    sortKeys(aliases, keys);
    size_t n = 0;
    for (size_t start = 0, end; start < aliases.count; start = end) {
      end = start + 1;
      while (end < aliases.count && keys.compare(aliases.items[start], aliases.items[end]) == 0) end++;
      while (n < names.count && compareAcross(nameKeys, names.items[n], keys, aliases.items[start]) < 0) n++;
      size_t nEnd = n;
      while (nEnd < names.count && compareAcross(nameKeys, names.items[nEnd], keys, aliases.items[start]) == 0)
        nEnd++;
      if (end - start + nEnd - n > 1) flagAliasGroup(flat, group, names.items + n, nEnd - n, aliases.items + start, end - start);
    }
  }
  return true;
}

// A member on the first-child line below m, or an ancestor above it, that holds m's data at
// the level fixed for the association.
bool sharesStorageAtLevel(const OutlineMember *m, uint32_t level) {
  for (const OutlineMember *c = m->firstChild; c; c = c->firstChild)
    if (c->level == level && c->storedNumber == m->storedNumber) return true;
  for (const OutlineMember *a = m->parent; a && a->parent; a = a->parent)
    if (a->level == level && a->storedNumber == m->storedNumber) return true;
  return false;
}

void checkAssociationLevels(OutlineDocument *doc, const PoolArray<Flat> &flat) {
  if (!doc->attributeManager) return;
  std::vector<int32_t> fixed;
  std::vector<OutlineMember *> fixer;
  OutlineMember *base = 0, *dim = 0;
  for (size_t i = 0; i < flat.count; i++) {
    OutlineMember *m = flat.items[i].member;
    if (m->parent == doc->root) dim = m;
    if (m->associationCount && m == dim) {
      base = outIsBaseDimension(m) ? m : 0;
      fixed.assign(base ? base->associationCount : 0, -1);
      fixer.assign(fixed.size(), (OutlineMember *)0);
    }
    if (!base || dim != base || m->attributeRole != OUT_ROLE_BASE) continue;
    for (uint32_t k = 0; k < fixed.size(); k++) {
      if (!outGetMemberAttrAssociation(k, m, doc)) continue;
      if (fixed[k] < 0) {
        fixed[k] = m->level;
        fixer[k] = m;
        OutlineMember *attrDim = outAttrDimArray(base)[k];
        if (attrDim) attrDim->verifyLevel = m->level;
      } else if ((int32_t)m->level != fixed[k]) {
        if (sharesStorageAtLevel(m, (uint32_t)fixed[k])) {
          m->verifyFlags |= OUT_VF_IMPLIED_LEVEL;
        } else {
          m->verifyFlags |= OUT_VF_ASSOCIATION_LEVEL;
          fixer[k]->verifyFlags |= OUT_VF_ASSOCIATION_LEVEL;
        }
      }
    }
  }
  // An attribute dimension listed by two base dimensions.
  std::vector<OutlineMember *> seen;
  for (OutlineMember *d = doc->root->firstChild; d; d = d->nextSibling) {
    if (!outIsBaseDimension(d) || (int)d->associationCount <= d->pendingAssociations) continue;
    for (uint32_t k = 0; k < d->associationCount; k++) {
      OutlineMember *a = outAttrDimArray(d)[k];
      if (!a || (a->attributeFlags & OUT_AFLAG_REMOVE_MARK)) continue;
      if (std::find(seen.begin(), seen.end(), a) != seen.end()) a->verifyFlags |= OUT_VFA_TWO_BASES;
      else seen.push_back(a);
    }
  }
  for (size_t i = 0; i < flat.count; i++)
    if (flat.items[i].member->attributeRole == OUT_ROLE_BASE)
      outCheckAttrLeafAssociation(flat.items[i].member, OUT_VFA_GROUP_ASSOCIATED, doc);
}

std::string keyOf(const char *name, int cs) {
  std::string k(strlen(name) + 1, '\0');
  k.resize(outNameSortKey(name, cs, &k[0], k.size()));
  return k;
}

// What the walk over the members gathers for the outline-wide checks.
struct Gathered {
  PoolArray<Flat> flat;
  PoolArray<KeyEntry> names;
  KeyBlock nameKeys;
  PoolArray<uint32_t> group;
  size_t aliasCount[OUT_MAX_ALIAS_TABLES] = {};
  size_t aliasBytes[OUT_MAX_ALIAS_TABLES] = {};
  size_t combinations[OUT_MAX_ALIAS_TABLES] = {};
  std::vector<std::string> otherNames;  // own-name keys of members compared by a full name
  bool keysOk = false;
};

// Flattens the outline, checks each member, enters its sort name and counts its aliases in
// one walk, so that each member record is read once; false when the flat array fails.
bool walkMembers(OutlineVerifyContext *ctx, OutlineVerifyRun &run, Gathered &g) {
  OutlineDocument *doc = ctx->doc;
  OutlineMember *root = doc->root;
  run.combinationsLater = true;
  if (root->name) g.otherNames.push_back(keyOf(root->name, run.cs));
  // Numbering leaves in each dimension the count of its members; should a hook have added
  // members since, the arrays grow.
  size_t n = 0;
  for (OutlineMember *d = root->firstChild; d; d = d->nextSibling) n += d->memberNumber;
  if (!g.flat.allocate(n)) return false;
  g.keysOk = g.names.allocate(n) && g.group.allocate(n) && g.nameKeys.reserve(n * 8);
  OutlineMember *dim = 0;
  bool attribute = false;
  for (OutlineMember *m = root->firstChild; m; m = outWalkChain(m, root)) {
    if (g.flat.count == g.flat.capacity) {
      const size_t more = std::max<size_t>(64, g.flat.capacity * 2);
      if (!g.flat.grow(more, g.flat.count)) return false;
      if (g.keysOk) g.keysOk = g.names.grow(more, g.names.count) && g.group.grow(more, g.flat.count);
    }
    if (g.flat.count > kOrder) g.keysOk = false;
    if (m->parent == root) {
      dim = m;
      attribute = m->dimensionType == OUT_DIM_ATTRIBUTE;
    }
    const size_t i = g.flat.count++;
    g.flat.items[i].member = m;
    // The full name lives only while the member is checked and its key copied.
    char *full = 0;
    const bool byFullName = sortsByFullName(m, dim);
    const bool failed = byFullName && !outAttrMemberFullName(m, doc, &full);
    verifyOne(ctx, run, m, dim, full, failed);
    for (uint32_t t = 0; t < run.tables; t++) {
      if (m->aliases[t].alias) g.aliasCount[t]++, g.aliasBytes[t] += strlen(m->aliases[t].alias) + 1;
      for (const CombinationAlias *c = m->aliases[t].combinations; c; c = c->next) {
        g.combinations[t]++;
        if (c->alias) g.aliasCount[t]++, g.aliasBytes[t] += strlen(c->alias) + 1;
      }
    }
    if (byFullName && m->name) g.otherNames.push_back(keyOf(m->name, run.cs));
    const char *name = full ? full : m->name;
    if (g.keysOk) {
      g.group.items[i] = kNoGroup;
      // A name too long to build duplicates nothing.
      if (name && !failed)
        g.keysOk = setEntry(g.names.items[g.names.count++], g.nameKeys, name, run.cs, i, m, attribute, full != 0);
    }
    outFree(full);
  }
  return true;
}

void forceProperties(OutlineMember *m, uint32_t share, bool dropTexts, bool &changed) {
  if (m->storage != OUT_STORAGE_SPARSE || m->shareOption != share || m->twoPass ||
      m->consolidation != OUT_CONS_IGNORE || (dropTexts && (m->formula || m->udaList)))
    changed = true;
  m->storage = OUT_STORAGE_SPARSE;
  m->shareOption = share;
  m->twoPass = 0;
  m->consolidation = OUT_CONS_IGNORE;
  if (dropTexts) {
    outFree(m->formula);
    m->formula = 0;
    outFreeNameEntries(m->udaList);
    m->udaList = 0;
  }
}

}  // namespace

int outNormalizeAttrDimensions(OutlineDocument *doc) {
  if (!doc || !doc->root) return 0;
  bool changed = false;
  for (OutlineMember *d = doc->root->firstChild; d; d = d->nextSibling) {
    if (d->dimensionType == OUT_DIM_ATTRIBUTE) {
      for (OutlineMember *m = d; m; m = outWalkSubtree(m, d)) {
        if (m->dimensionType != OUT_DIM_ATTRIBUTE) changed = true;
        m->dimensionType = OUT_DIM_ATTRIBUTE;
        forceProperties(m, OUT_SHARE_DYNAMIC, false, changed);
      }
    } else if (d->attributeRole == OUT_ROLE_ATTRIBUTE_CALC) {
      forceProperties(d, OUT_SHARE_LABEL_ONLY, true, changed);
    }
  }
  return changed ? 1 : 0;
}

uint32_t outVerifyMember(OutlineVerifyContext *ctx, OutlineMember *member) {
  if (!ctx || !ctx->doc || !member || !member->parent) return 0;
  OutlineVerifyRun local(ctx->doc);
  OutlineVerifyRun &run = ctx->run ? *ctx->run : local;
  OutlineMember *dim = dimensionOf(member);
  char *full = 0;
  bool failed = sortsByFullName(member, dim) && !outAttrMemberFullName(member, ctx->doc, &full);
  uint32_t flags = verifyOne(ctx, run, member, dim, full, failed);
  outFree(full);
  return flags;
}

uint32_t outVerifyMemberChain(OutlineVerifyContext *ctx, OutlineMember *first) {
  if (!ctx || !ctx->doc || !first) return 0;
  OutlineVerifyRun local(ctx->doc);
  OutlineVerifyRun *saved = ctx->run;
  if (!ctx->run) ctx->run = &local;
  uint32_t flags = 0;
  for (OutlineMember *m = first; m; m = outWalkChain(m, first->parent)) flags |= outVerifyMember(ctx, m);
  ctx->run = saved;
  return flags;
}

int outIsVerifyAttributeMember(const OutlineMember *member) {
  const OutlineMember *dim = dimensionOf(const_cast<OutlineMember *>(member));
  return dim && dim->dimensionType == OUT_DIM_ATTRIBUTE ? 1 : 0;
}

uint32_t outVerifyErrorBits(const OutlineMember *member) {
  if (!member) return 0;
  return outIsVerifyAttributeMember(member) ? member->verifyFlags : member->verifyFlags & ~kRegularWarnings;
}

int outRunVerification(OutlineVerifyContext *ctx, int *wideFailed) {
  if (wideFailed) *wideFailed = 0;
  if (!ctx || !ctx->doc || !ctx->doc->root) return 0;
  OutlineDocument *doc = ctx->doc;
  // Numbering clears the flag words; marks of associations pending removal must survive it.
  std::vector<OutlineMember *> marked;
  for (OutlineMember *d = doc->root->firstChild; d; d = d->nextSibling)
    if (d->attributeFlags & OUT_AFLAG_REMOVE_MARK) marked.push_back(d);
  int numbered = outNumberMembers(doc, 0);
  for (OutlineMember *d : marked) d->attributeFlags |= OUT_AFLAG_REMOVE_MARK;
  if (outNormalizeAttrDimensions(doc) && outEditorHooks().setModified)
    outEditorHooks().setModified(doc, OUT_MODIFIED_PROPERTY);
  if (ctx->beforeMemberChecks) ctx->beforeMemberChecks(ctx);
  auto phase = [&](const char *name) {
    if (ctx->phaseDone) ctx->phaseDone(ctx, name);
  };
  phase("numbering");

  OutlineVerifyRun run(doc);
  ctx->run = &run;
  Gathered g;
  PoolArray<Flat> &flat = g.flat;
  bool ok = numbered == OUT_OK && walkMembers(ctx, run, g);
  phase("members");
  if (ok) {
    ok = g.keysOk && checkDuplicateNames(flat, g.names, g.nameKeys, g.group);
    phase("duplicate names");
    std::sort(g.otherNames.begin(), g.otherNames.end());
    NameLookup lookup = {flat, g.names, g.nameKeys, g.otherNames, run.cs, {}};
    ok = ok && checkDuplicateAliases(run, flat, g.names, g.nameKeys, g.group, g.aliasCount, g.aliasBytes,
                                     g.combinations, lookup);
    phase("duplicate aliases");
  }
  if (ok) checkAssociationLevels(doc, flat);
  phase("associations");
  ctx->run = 0;
  if (!ok) {
    if (wideFailed) *wideFailed = 1;
    return 1;
  }
  bool any = false;
  OutlineMember *dim = 0;
  for (size_t i = 0; i < flat.count; i++) {
    OutlineMember *m = flat.items[i].member;
    if (m->parent == doc->root) dim = m;
    if (!m->verifyFlags) continue;
    any = true;
    const bool attribute = dim && dim->dimensionType == OUT_DIM_ATTRIBUTE;
    if (attribute || (m->verifyFlags & ~kRegularWarnings)) return 1;
  }
  return any ? 2 : 0;
}

namespace {

struct BitText {
  uint32_t bit;
  uint16_t stringId;
  bool warning;
};

const BitText kRegularTexts[] = {
    {OUT_VF_NAME, 104, false},           {OUT_VF_DUPLICATE_NAME, 105, false},
    {OUT_VF_DUPLICATE_ALIAS, 144, false}, {OUT_VF_CURRENCY, 106, false},
    {OUT_VF_DIMENSION_TYPE, 142, false}, {OUT_VF_LABEL_LEAF, 193, false},
    {OUT_VF_TIME_BALANCE, 143, false},   {OUT_VF_ALIAS, 107, false},
    {OUT_VF_COMBINATION, 108, false},    {OUT_VF_COMBINATION_MEMBERS, 109, false},
    {OUT_VF_SHARED_CHILDREN, 164, false}, {OUT_VF_SHARED_NO_BASE, 165, false},
    {OUT_VF_SHARED_ASSOCIATIONS, 219, false}, {OUT_VF_FORMULA, 156, false},
    {OUT_VF_SHARED_UDAS, 242, false},    {OUT_VF_GENLEVEL_NAME, 243, false},
    {OUT_VF_FORMULA_NOT_STORED, 220, false}, {OUT_VF_SHARED_BEFORE_BASE, 322, true},
    {OUT_VF_DYNAMIC_LEAF, 319, false},   {OUT_VF_DYNAMIC_ONLY_CHILD, 320, false},
    {OUT_VF_DYNAMIC_MANY_CHILDREN, 323, true}, {OUT_VF_DYNAMIC_DIMENSION, 324, true},
    {OUT_VF_TIME_SERIES, 350, false},    {OUT_VF_TWO_PASS, 353, false},
    {OUT_VF_DENSE_BASE, 386, false},     {OUT_VF_ASSOCIATION_LEVEL, 390, false},
    {OUT_VF_IMPLIED_LEVEL, 402, true},   {OUT_VF_LABEL_ASSOCIATIONS, 419, false}};

// The time-series bit is set on every member; attribute members show its text too.
const BitText kAttributeTexts[] = {
    {OUT_VFA_DENSE, 384, false},          {OUT_VFA_NOT_DYNAMIC, 398, false},
    {OUT_VFA_PROPERTIES, 385, false},     {OUT_VFA_NOT_ASSOCIATED, 388, false},
    {OUT_VFA_BOOLEAN_CHILDREN, 413, false}, {OUT_VFA_BOOLEAN_NAME, 392, false},
    {OUT_VFA_NOT_NUMBER, 393, false},     {OUT_VFA_NOT_DATE, 394, false},
    {OUT_VFA_NAME, 104, false},           {OUT_VFA_GENLEVEL_NAME, 243, false},
    {OUT_VFA_ALIAS, 107, false},          {OUT_VFA_AFTER_STANDARD, 397, false},
    {OUT_VFA_FULL_NAME_LONG, 396, false}, {OUT_VFA_DUPLICATE_FULL_NAME, 395, false},
    {OUT_VFA_GROUP_ASSOCIATED, 387, false}, {OUT_VFA_TWO_BASES, 389, false},
    {OUT_VFA_DUPLICATE_ALIAS, 144, false}, {OUT_VF_TIME_SERIES, 350, false}};

const BitText kCalcTexts[] = {{OUT_VF_DUPLICATE_NAME, 411, false}, {OUT_VF_DUPLICATE_ALIAS, 412, false}};

const uint32_t kMaxTexts = 40;

void add(uint32_t *list, uint32_t *count, uint32_t id) {
  if (*count < kMaxTexts) list[(*count)++] = id;
}

}  // namespace

void outVerifyMessageIds(const OutlineMember *member, uint32_t *errors, uint32_t *errorCount,
                         uint32_t *warnings, uint32_t *warningCount) {
  *errorCount = *warningCount = 0;
  if (!member) return;
  const uint32_t flags = member->verifyFlags;
  const bool calc = member->attributeRole == OUT_ROLE_ATTRIBUTE_CALC;
  if (outIsVerifyAttributeMember(member)) {
    for (const BitText &t : kAttributeTexts)
      if (flags & t.bit) add(errors, errorCount, t.stringId);
  } else {
    for (const BitText &t : kRegularTexts) {
      if (!(flags & t.bit)) continue;
      if (calc && (t.bit == OUT_VF_DUPLICATE_NAME || t.bit == OUT_VF_DUPLICATE_ALIAS)) continue;
      if (t.warning) add(warnings, warningCount, t.stringId);
      else add(errors, errorCount, t.stringId);
    }
  }
  if (calc)
    for (const BitText &t : kCalcTexts)
      if (flags & t.bit) add(errors, errorCount, t.stringId);
}
