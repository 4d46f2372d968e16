// Member lookups by name and alias, dimension queries and member-combination texts.
#include <string.h>

#include "gc_chars.h"
#include "out_edit.h"
#include "out_lookup.h"
#include "out_walk.h"

namespace {

// Null until outSetCalcWordTest installs a test; needsQuotes then judges a name by its characters
// alone.
int (*calcWordTest)(const char *name) = 0;

// The target must have OUT_MEMBER_NAME_SIZE bytes. A null source gives an empty text, and a longer
// name is cut so that the NUL still fits.
void copyName(char *to, const char *from) {
  to[0] = 0;
  if (!from) return;
  size_t n = strlen(from);
  if (n >= OUT_MEMBER_NAME_SIZE) n = OUT_MEMBER_NAME_SIZE - 1;
  memcpy(to, from, n);
  to[n] = 0;
}

// A null info is allowed: the caller then learns only from the return code whether the member
// exists. Missing parents and siblings become empty names.
void fillInfo(const OutlineMember *m, OutlineMemberInfo *info) {
  if (!info) return;
  copyName(info->memberName, m->name);
  copyName(info->parentName, m->parent ? m->parent->name : 0);
  copyName(info->previousSiblingName, m->previousSibling ? m->previousSibling->name : 0);
  info->level = outMemberLevel(m);
  // A generation of 0 stays 0; subtracting from it would wrap the unsigned value to 4294967295.
  info->generationIndex = m->generation ? m->generation - 1 : 0;
  info->shareOption = m->shareOption;
}

// A member or list entry without a name matches nothing. Only the first text is tested for null,
// so the searched name has to be checked by the caller.
bool namesEqual(const char *a, const char *b, int caseSensitive) {
  return a && outCompareNames(a, b, caseSensitive) == 0;
}

bool aliasEqual(const OutlineMember *m, const char *name, int caseSensitive, uint32_t count) {
  // The caller's count is capped so the loop cannot run past the member's alias array.
  if (count > OUT_MAX_ALIAS_TABLES) count = OUT_MAX_ALIAS_TABLES;
  for (uint32_t t = 0; t < count; t++) {
    if (namesEqual(m->aliases[t].alias, name, caseSensitive)) return true;
    // Combination aliases count as aliases of the member too, within the same table.
    for (const CombinationAlias *c = m->aliases[t].combinations; c; c = c->next)
      if (namesEqual(c->alias, name, caseSensitive)) return true;
  }
  return false;
}

// The top member itself is compared first, so a dimension's own name counts as part of its
// subtree.
OutlineMember *findInSubtree(OutlineMember *top, const char *name, int caseSensitive) {
  for (OutlineMember *m = top; m; m = outWalkSubtree(m, top))
    if (namesEqual(m->name, name, caseSensitive)) return m;
  return 0;
}

// The generation-2 ancestor of a member; null for the root.
OutlineMember *dimensionOf(OutlineMember *m) {
  // Climbing stops at the member whose parent has no parent: for root > Year > Qtr1 > Jan, Jan
  // gives Year, and Year gives itself.
  if (!m || !m->parent) return 0;
  while (m->parent && m->parent->parent) m = m->parent;
  return m;
}

OutlineMember *findMember(OutlineMember *root, const OutlineNameIndex *index, const char *name,
                          int caseSensitive, int searchAliases, uint32_t aliasTableCount) {
  if (!root || !name) return 0;
  // The name search covers the whole tree before any alias is tried, so a member's name wins over
  // an equal alias that lies earlier in the tree.
  OutlineMember *m = index ? outIndexFindByName(index, name, caseSensitive)
                           : outFindMemberByName(root, name, caseSensitive);
  if (!m && searchAliases)
    m = index ? outIndexFindByAlias(index, name, caseSensitive, aliasTableCount)
              : outFindMemberByAlias(root, name, caseSensitive, aliasTableCount);
  return m;
}

int dimensionNameOfType(OutlineMember *root, char *buffer, uint32_t type) {
  if (!buffer) return OUT_ERR_NOT_FOUND;
  // Emptied first, so an outline without such a dimension leaves an empty text and not the
  // buffer's old contents. With several of the type, the first in order is taken.
  buffer[0] = 0;
  for (OutlineMember *d = root ? root->firstChild : 0; d; d = d->nextSibling)
    if (d->dimensionType == type) {
      copyName(buffer, d->name);
      return OUT_OK;
    }
  return OUT_ERR_NOT_FOUND;
}

}  // namespace

int outQueryMemberIndexed(OutlineMember *root, const OutlineNameIndex *index, const char *name,
                          int caseSensitive, int searchAliases, uint32_t aliasTableCount,
                          OutlineMemberInfo *info) {
  OutlineMember *m = findMember(root, index, name, caseSensitive, searchAliases, aliasTableCount);
  if (!m) return OUT_ERR_NOT_FOUND;
  fillInfo(m, info);
  return OUT_OK;
}

int outQueryMemberInTree(OutlineMember *root, const char *name, int caseSensitive,
                         int searchAliases, uint32_t aliasTableCount, OutlineMemberInfo *info) {
  // The null index makes findMember walk the tree.
  return outQueryMemberIndexed(root, 0, name, caseSensitive, searchAliases, aliasTableCount,
                               info);
}

int outQueryMemberDimension(OutlineMember *root, const char *name, int caseSensitive,
                            int searchAliases, uint32_t aliasTableCount, OutlineMemberInfo *info) {
  OutlineMember *m = findMember(root, 0, name, caseSensitive, searchAliases, aliasTableCount);
  // The root has no dimension, so asking with the root's own name gives OUT_ERR_NOT_FOUND even
  // though the member was found.
  OutlineMember *d = dimensionOf(m);
  if (!d) return OUT_ERR_NOT_FOUND;
  fillInfo(d, info);
  return OUT_OK;
}

int outQueryDimensionByName(OutlineMember *root, const char *name, int caseSensitive,
                            int searchAliases, uint32_t aliasTableCount, OutlineMemberInfo *info) {
  if (!root || !name) return OUT_ERR_NOT_FOUND;
  // Name and aliases are tested together, dimension by dimension. Unlike in findMember, an alias
  // of an earlier dimension therefore wins over the name of a later one.
  for (OutlineMember *d = root->firstChild; d; d = d->nextSibling)
    if (namesEqual(d->name, name, caseSensitive) ||
        (searchAliases && aliasEqual(d, name, caseSensitive, aliasTableCount))) {
      fillInfo(d, info);
      return OUT_OK;
    }
  return OUT_ERR_NOT_FOUND;
}

// OUT_OK means the name exists, so the result must be compared with OUT_OK and not used as a truth
// value.
int outHasGenLevelName(OutlineMember *root, const char *dimensionName, const char *name,
                       int caseSensitive, int isGeneration) {
  if (!root || !dimensionName || !name) return OUT_ERR_NOT_FOUND;
  for (OutlineMember *d = root->firstChild; d; d = d->nextSibling) {
    if (!namesEqual(d->name, dimensionName, caseSensitive)) continue;
    for (GenLevelName *g = isGeneration ? d->generationNames : d->levelNames; g; g = g->next)
      if (namesEqual(g->name, name, caseSensitive)) return OUT_OK;
    // The first dimension with the name decides; later ones are not searched.
    return OUT_ERR_NOT_FOUND;
  }
  return OUT_ERR_NOT_FOUND;
}

int outCountMemberSubtree(OutlineMember *root, const char *name, int caseSensitive,
                          uint32_t *count) {
  if (count) *count = 0;
  OutlineMember *m = findMember(root, 0, name, caseSensitive, 0, 0);
  if (!m) return OUT_ERR_NOT_FOUND;
  uint32_t n = 0;
  // The member itself is counted, so a leaf gives 1.
  for (OutlineMember *c = m; c; c = outWalkSubtree(c, m)) n++;
  if (count) *count = n;
  return OUT_OK;
}

int outGetTimeDimensionName(OutlineMember *root, char *buffer) {
  return dimensionNameOfType(root, buffer, OUT_DIM_TIME);
}
int outGetAccountsDimensionName(OutlineMember *root, char *buffer) {
  return dimensionNameOfType(root, buffer, OUT_DIM_ACCOUNTS);
}
int outGetCurrencyPartitionDimensionName(OutlineMember *root, char *buffer) {
  return dimensionNameOfType(root, buffer, OUT_DIM_CURRENCY_PARTITION);
}

int outIsImpliedShare(OutlineMember *root, const char *name, int caseSensitive) {
  // An unknown name gives a null member, for which the answer is 0.
  return outIsImpliedShareMember(findMember(root, 0, name, caseSensitive, 0, 0));
}

OutlineMember *outFindMemberIndexed(OutlineMember *root, const OutlineNameIndex *index,
                                    const char *name, int caseSensitive, int searchAliases,
                                    uint32_t aliasTableCount) {
  return findMember(root, index, name, caseSensitive, searchAliases, aliasTableCount);
}

OutlineMember *outDimensionOfMember(OutlineMember *member) { return dimensionOf(member); }

// Exactly one child must consolidate with OUT_CONS_ADD and the others with OUT_CONS_IGNORE. One
// adding child beside two ignored ones gives 1; two adding children, no adding child, or any other
// operator gives 0. A formula, OUT_SHARE_NEVER or OUT_SHARE_LABEL_ONLY rules it out beforehand.
int outIsImpliedShareMember(const OutlineMember *m) {
  if (!m || m->shareOption == OUT_SHARE_NEVER || m->shareOption == OUT_SHARE_LABEL_ONLY ||
      m->formula)
    return 0;
  uint32_t adding = 0;
  for (const OutlineMember *c = m->firstChild; c; c = c->nextSibling) {
    if (c->consolidation == OUT_CONS_ADD) adding++;
    else if (c->consolidation != OUT_CONS_IGNORE) return 0;
  }
  return adding == 1 ? 1 : 0;
}

int outIsCountryMember(OutlineMember *root, const char *name, int caseSensitive) {
  if (!root || !name) return 0;
  // Searches inside the first country dimension only, so an equal name in another dimension cannot
  // hide the member.
  for (OutlineMember *d = root->firstChild; d; d = d->nextSibling)
    if (d->dimensionType == OUT_DIM_COUNTRY) return findInSubtree(d, name, caseSensitive) ? 1 : 0;
  return 0;
}

int outIsCurrencyPartitionMember(OutlineMember *root, const char *name, int caseSensitive) {
  // The first member with the name in the whole tree decides, and then its dimension's type is
  // tested. An equal name found earlier in another dimension gives 0.
  OutlineMember *d = dimensionOf(findMember(root, 0, name, caseSensitive, 0, 0));
  return d && d->dimensionType == OUT_DIM_CURRENCY_PARTITION ? 1 : 0;
}

int outIsCurrencyTypeMember(OutlineMember *root, const char *name, int caseSensitive) {
  OutlineMember *d = dimensionOf(findMember(root, 0, name, caseSensitive, 0, 0));
  return d && d->dimensionType == OUT_DIM_CURRENCY_TYPE ? 1 : 0;
}

// Looks for the member that a shared one stands for: same name, same dimension, and a share option
// of OUT_SHARE_STORE or OUT_SHARE_NEVER, so other shared copies of the name are passed over.
OutlineMember *outFindBaseMember(OutlineMember *shared, int caseSensitive) {
  if (!shared || !shared->name) return 0;
  OutlineMember *d = dimensionOf(shared);
  if (!d) return 0;
  for (OutlineMember *m = d; m; m = outWalkSubtree(m, d))
    if (m != shared && namesEqual(m->name, shared->name, caseSensitive) &&
        (m->shareOption == OUT_SHARE_STORE || m->shareOption == OUT_SHARE_NEVER))
      return m;
  return 0;
}

void outFreeNameList(MemberNameEntry *list) {
  while (list) {
    // The link is read before the entry that holds it is freed.
    MemberNameEntry *next = list->next;
    outFree(list->name);
    outFree(list);
    list = next;
  }
}

void outSetCalcWordTest(int (*isCalcWord)(const char *name)) { calcWordTest = isCalcWord; }

namespace {

// ASCII white space at a name's edges is no part of it: blanks, tabs, line feeds, vertical
// tabs, form feeds and carriage returns. No byte of a double-byte character is one of them.
bool isEdgeSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Looks up one collected name; false when it is no member.
bool takeName(OutlineMember *root, const OutlineNameIndex *index, char *name, size_t length,
              int caseSensitive, int markSelected, MemberNameEntry **tail, bool *failed) {
  // Trims both ends by moving start and length: " Jan " has start 1 and length 4. Quotes were
  // dropped earlier, so blanks at the edges of a quoted name go too.
  size_t start = 0;
  while (start < length && isEdgeSpace(name[start])) start++;
  while (length > start && isEdgeSpace(name[length - 1])) length--;
  // An empty piece is accepted and adds no entry, so an empty text or "a,,b" still resolves.
  if (length == start) return true;
  // Needs one byte past the text; the collecting loop keeps that byte free.
  name[length] = 0;
  OutlineMember *m = findMember(root, index, name + start, caseSensitive, 0, 0);
  if (!m) return false;
  // Marked as soon as it resolves, so members marked earlier stay marked when a later name fails.
  if (markSelected) m->listFlags |= 1;
  if (tail) {
    MemberNameEntry *e = (MemberNameEntry *)outAlloc(sizeof(MemberNameEntry));
    char *copy = e ? outStrDup(m->name) : 0;
    if (!copy) {
      outFree(e);
      *failed = true;
      return false;
    }
    e->name = copy;
    e->dimensionGeneration = m->generation ? m->generation - 1 : 0;
    *tail = e;
  }
  return true;
}

}  // namespace

// Collects characters up to a separator or the end and hands each piece to takeName. In "a,b"->c
// the comma stands inside quotes, so the names are a,b and c. The text ends the last name in the
// same branch as a separator does.
int outResolveMemberCombinationIndexed(OutlineMember *root, const OutlineNameIndex *index,
                                       const char *text, int caseSensitive, int markSelected,
                                       MemberNameEntry **list) {
  if (list) *list = 0;
  if (!text) return OUT_OK;
  MemberNameEntry *head = 0, **tail = &head;
  // Room for a whole name and the blanks around it; anything longer is no member.
  char name[4 * OUT_MEMBER_NAME_SIZE];
  size_t length = 0;
  bool quoted = false, overlong = false, failed = false;
  const char *p = text;
  for (;;) {
    // Steps by whole characters, so the second byte of a double-byte character is never taken for
    // a quote or a separator.
    const int step = gcCharLen(p);
    const bool end = step == 0;
    const bool comma = !quoted && step == 1 && *p == ',';
    const bool arrow = !quoted && step == 1 && p[0] == '-' && p[1] == '>';
    if (end || comma || arrow) {
      if (overlong || !takeName(root, index, name, length, caseSensitive, markSelected,
                                list ? tail : 0, &failed)) {
        outFreeNameList(head);
        return failed ? OUT_ERR_MEMORY : 1;
      }
      // The tail moves on only when an entry was added; it stays put for an empty piece or when
      // the caller wants no list.
      if (*tail) tail = &(*tail)->next;
      length = 0;
      if (end) break;
      p += arrow ? 2 : 1;
      continue;
    }
    if (step == 1 && *p == '"') {
      // Quotes are dropped and only switch the meaning of "," and "->". Without a closing quote,
      // the rest of the text belongs to the name.
      quoted = !quoted;
    } else if (length + step < sizeof(name)) {
      memcpy(name + length, p, step);
      length += step;
    } else {
      // The scan goes on to the next separator or the end, where the flag makes the whole text
      // fail instead of looking up a shortened name.
      overlong = true;
    }
    p += step;
  }
  if (list) *list = head;
  else outFreeNameList(head);
  return OUT_OK;
}

int outResolveMemberCombination(OutlineMember *root, const char *text, int caseSensitive,
                                int markSelected, MemberNameEntry **list) {
  return outResolveMemberCombinationIndexed(root, 0, text, caseSensitive, markSelected, list);
}

namespace {

// Names holding "," or "->" are quoted for every use, or outResolveMemberCombination would split
// them. Calc texts also need quotes for blanks, operator characters, names of digits only and calc
// words.
bool needsQuotes(const char *name, int quoteForCalc) {
  bool digitsOnly = true;
  for (const char *p = name; *p; p += gcCharLen(p)) {
    const int step = gcCharLen(p);
    if (step == 2) {
      // A double-byte character is no digit, and its second byte must not be tested against the
      // ASCII characters below.
      digitsOnly = false;
      continue;
    }
    if (*p == ',' || (p[0] == '-' && p[1] == '>')) return true;
    if (*p < '0' || *p > '9') digitsOnly = false;
    if (quoteForCalc && (*p == ' ' || strchr("!%()*+-/:;<=>@[]{}", *p))) return true;
  }
  if (!quoteForCalc) return false;
  // A name such as 100 is quoted here because a calc text could not tell it from a number.
  return digitsOnly || (calcWordTest && calcWordTest(name));
}

// Keeps used below size, so there is room for the NUL at any time. Once a piece does not fit, full
// stays set and later pieces are refused, even shorter ones.
struct Appender {
  char *buffer;
  size_t size, used;
  bool full;
  void put(const char *text, size_t n) {
    // With size 8 and used 5, three bytes are left: a piece of 2 fits with its NUL, a piece of 3
    // does not.
    if (full || n >= size - used) {
      full = true;
      return;
    }
    memcpy(buffer + used, text, n);
    used += n;
    buffer[used] = 0;
  }
};

}  // namespace

int outBuildMemberCombination(OutlineMember *root, char *buffer, size_t size, int quoteForCalc) {
  if (!root || !buffer || !size) return OUT_ERR_NOT_FOUND;
  buffer[0] = 0;
  Appender out = {buffer, size, 0, false};
  const OutlineMember *lastDimension = 0;
  for (OutlineMember *d = root->firstChild; d && !out.full; d = d->nextSibling) {
    for (OutlineMember *m = d; m && !out.full; m = outWalkSubtree(m, d)) {
      if (!(m->listFlags & 1) || !m->name || !m->name[0]) continue;
      // A separator goes before each name but the first. Members A1 and A2 of one dimension and B1
      // of the next give A1,A2->B1; dimensions without a marked member leave no trace.
      if (lastDimension) out.put(lastDimension == d ? "," : "->", lastDimension == d ? 1 : 2);
      lastDimension = d;
      const bool quote = needsQuotes(m->name, quoteForCalc);
      if (quote) out.put("\"", 1);
      out.put(m->name, strlen(m->name));
      if (quote) out.put("\"", 1);
    }
  }
  if (out.full) {
    // A text that was cut off could still resolve to other members, so nothing of it is handed
    // back.
    buffer[0] = 0;
    return 1;
  }
  return OUT_OK;
}

int outListDimensions(OutlineMember *root, uint32_t *count, DimensionRef **array) {
  if (count) *count = 0;
  if (array) *array = 0;
  if (!root || !count || !array) return OUT_ERR_NOT_FOUND;
  uint32_t n = 0;
  for (OutlineMember *d = root->firstChild; d; d = d->nextSibling) n++;
  // An outline without dimensions is a success with count 0 and a null array, so callers must go
  // by the count.
  if (!n) return OUT_OK;
  DimensionRef *refs = (DimensionRef *)outAlloc((size_t)n * sizeof(DimensionRef));
  if (!refs) return OUT_ERR_MEMORY;
  uint32_t i = 0;
  for (OutlineMember *d = root->firstChild; d; d = d->nextSibling, i++) {
    refs[i].member = d;
    // The name is borrowed from the member: only the array is the caller's to free, and its names
    // last no longer than the tree's own.
    refs[i].name = d->name;
  }
  *count = n;
  *array = refs;
  return OUT_OK;
}
