// Currency outlines: checks, the generated outline, currency-name collection and the limit.
#include "out_currency.h"

#include <set>

#include "out_edit.h"
#include "out_walk.h"

namespace {

const char *const kCategoryName = "CurCategory";
const char *const kNameName = "CurName";
const char *const kTypeName = "CurType";

// Names that differ only in case count as the same key, so a set ordered by this holds one of
// them. The set stores pointers, not copies, so the strings must outlive it.
struct IgnoreCaseLess {
  bool operator()(const char *a, const char *b) const { return outCompareIgnoreCase(a, b) < 0; }
};

// The caller keeps last as the tail, so an append needs no walk over the children. A null last is
// right only while parent has no children, since the member then goes in front.
void appendChild(OutlineMember *parent, OutlineMember *&last, OutlineMember *member) {
  if (last) outInsertAfter(last, member);
  else outAddFirstChild(parent, member);
  last = member;
}

OutlineMember *newDimension(const char *name, uint8_t type, uint8_t storage) {
  // Generation 2 puts the member directly under a root of generation 1.
  OutlineMember *m = outNewMember(2);
  if (!m) return 0;
  if (outSetText(&m->name, name) != 0) {
    outFreeMember(m, 0);
    return 0;
  }
  m->dimensionType = type;
  m->storage = storage;
  return m;
}

// The time dimension alone, with its whole subtree.
OutlineMember *copyDimension(const OutlineMember *dimension) {
  OutlineMember *copy = outCopyMember(dimension);
  if (!copy) return 0;
  if (dimension->firstChild) {
    OutlineMember *children = outCopyMemberTree(dimension->firstChild);
    // The copy is counted against its source, and any difference is treated as a failure. Both
    // parts are then freed, so a time dimension with members missing does not get into the new
    // outline.
    if (!children || outCountSubtreeMembers(children) != outCountSubtreeMembers(dimension->firstChild)) {
      outFreeMemberTree(children, 0);
      outFreeMember(copy, 0);
      return 0;
    }
    outAttachChildChain(copy, children);
  }
  // The copy is dense whatever storage the source dimension had.
  copy->storage = OUT_STORAGE_DENSE;
  return copy;
}

}  // namespace

// For an outline that is a currency outline already, sources is left unwritten. In the other cases
// it is filled even when types are missing, with null for those.
OutCurrencyRefusal outCheckCurrencySources(const OutlineDocument *doc, OutCurrencySources *sources) {
  OutCurrencyRefusal r = {};
  OutCurrencySources found = {};
  if (doc && doc->outlineType == 1) {
    r.stringId = OUT_CURRENCY_ALREADY_TEXT;
    return r;
  }
  // A null document or root skips the loop, so all three types are then reported missing.
  for (const OutlineMember *d = doc && doc->root ? doc->root->firstChild : 0; d; d = d->nextSibling) {
    if (d->dimensionType == OUT_DIM_ACCOUNTS) found.accounts = d;
    else if (d->dimensionType == OUT_DIM_TIME) found.time = d;
    else if (d->dimensionType == OUT_DIM_COUNTRY) found.country = d;
  }
  if (!found.accounts) r.missing[r.missingCount++] = OUT_CURRENCY_ACCOUNTS_TEXT;
  if (!found.time) r.missing[r.missingCount++] = OUT_CURRENCY_TIME_TEXT;
  if (!found.country) r.missing[r.missingCount++] = OUT_CURRENCY_COUNTRY_TEXT;
  if (r.missingCount) r.stringId = OUT_CURRENCY_MISSING_TEXT;
  if (sources) *sources = found;
  return r;
}

int outHasChildNamed(const char *name, const OutlineMember *parent) {
  if (!name || !parent) return 0;
  for (const OutlineMember *c = parent->firstChild; c; c = c->nextSibling)
    if (c->name && outCompareIgnoreCase(c->name, name) == 0) return 1;
  return 0;
}

int outCollectCurrencyNames(const OutlineMember *dimension, OutlineMember *target) {
  if (!dimension || !target) return 0;
  // One set of the names present, so each member costs a lookup rather than a pass over the
  // target's children.
  try {
    // The keys point into the names of target's own children, which stay in place while the set
    // lives.
    std::set<const char *, IgnoreCaseLess> present;
    OutlineMember *last = 0;
    // Besides filling the set this finds the tail, so new members go after the children already
    // there.
    for (OutlineMember *c = target->firstChild; c; c = c->nextSibling) {
      if (c->name) present.insert(c->name);
      last = c;
    }
    // For currency names USD, usd and EUR in walk order, an empty target receives USD and EUR.
    for (const OutlineMember *m = dimension; m; m = outWalkSubtree(m, dimension)) {
      const char *name = m->currencyName;
      if (!name || !name[0] || present.count(name)) continue;
      OutlineMember *child = outNewMember(target->generation + 1);
      if (!child || outSetText(&child->name, name) != 0) {
        outFreeMember(child, 0);
        return 2;
      }
      appendChild(target, last, child);
      // The child is linked before its name goes into the set, so if the insert throws, target
      // already owns the child and nothing leaks.
      present.insert(child->name);
    }
  } catch (...) {
    return 2;
  }
  return 0;
}

OutlineMember *outBuildCurrencyOutline(const OutCurrencySources &sources, const char *rootName) {
  // Only the time dimension is required. With accounts or country null the collection adds
  // nothing, and CurCategory or CurName stays without members.
  if (!sources.time) return 0;
  OutlineMember *root = outNewMember(1);
  if (!root) return 0;
  OutlineMember *last = 0;
  OutlineMember *time = copyDimension(sources.time);
  OutlineMember *category = newDimension(kCategoryName, OUT_DIM_ACCOUNTS, OUT_STORAGE_DENSE);
  OutlineMember *names = newDimension(kNameName, OUT_DIM_COUNTRY, OUT_STORAGE_DENSE);
  OutlineMember *type = newDimension(kTypeName, OUT_DIM_CURRENCY_TYPE, OUT_STORAGE_SPARSE);
  // All four dimensions are created before any result is tested, so one check covers every
  // allocation.
  bool ok = outSetText(&root->name, rootName ? rootName : "") == 0 && time && category && names && type;
  OutlineMember *dims[] = {time, category, names, type};
  // Until they are linked the dimensions belong to no tree, so on failure each is freed here. Once
  // linked they are freed with the root.
  for (OutlineMember *d : dims) {
    if (!d) continue;
    if (ok) appendChild(root, last, d);
    else outFreeMemberTree(d, 0);
  }
  if (ok) ok = outCollectCurrencyNames(sources.country, names) == 0 && outCollectCurrencyNames(sources.accounts, category) == 0;
  if (!ok) {
    outFreeMemberTree(root, 0);
    return 0;
  }
  return root;
}

int outCurrencyDimLimitReached(const OutlineDocument *doc, const OutlineMember *member, int mode) {
  if (!doc || !member || doc->outlineType != 1 || !doc->root) return 0;
  if (outCountDirectChildren(doc->root) != OUT_CURRENCY_DIMENSIONS) return 0;
  // Both cases would create a generation 2 member: a sibling of a dimension or a child of the
  // root. A child of a dimension becomes generation 3 and is allowed.
  return (mode == OUT_PLACE_SIBLING && member->generation == 2) || (mode == OUT_PLACE_CHILD && member->generation == 1);
}

int outCheckCurrencyDimLimit(OutlineDocument *doc, const OutlineMember *member, int mode) {
  if (!outCurrencyDimLimitReached(doc, member, mode)) return 0;
  // The refusal stands even when no message hook is set.
  if (outEditorHooks().messageBox) outEditorHooks().messageBox(doc, OUT_CURRENCY_LIMIT_TEXT, OUT_MB_ICONEXCLAMATION);
  return 1;
}
