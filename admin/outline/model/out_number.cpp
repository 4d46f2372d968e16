// Numbering pass: member and stored numbers, levels, implied shares and the summary.
#include "out_file.h"

namespace {

// A null text and an empty one both count as no formula.
bool hasFormula(const OutlineMember *m) { return m->formula && m->formula[0]; }

// Follows first-child links down to the leftmost leaf; every member on the way starts at
// level 0 and is raised later by its children.
OutlineMember *outFirstLeaf(OutlineMember *m) {
  // The reset has to happen on the way down, because outPropagateLevel only raises a level.
  // Without it, a value from an earlier pass would survive in a tree that has since become
  // shallower.
  m->level = 0;
  while (m->firstChild) {
    m = m->firstChild;
    m->level = 0;
  }
  return m;
}

void outPropagateLevel(OutlineMember *m) {
  OutlineMember *parent = m->parent;
  // Keeps the maximum over the children: with children at levels 0 and 2 the parent ends at 3, in
  // whichever order they come. The walk finishes a member's subtree first, so m->level is final
  // here.
  if (parent && parent->level < m->level + 1) parent->level = (uint16_t)(m->level + 1);
}

// member and stored restart at 1 for each dimension, while implied runs on over the whole
// document.
struct Counters {
  uint32_t member;
  uint32_t stored;
  uint32_t implied;
};

// Stored number of a member whose data another member holds; false when it holds its own.
bool takeSharedNumber(OutlineMember *m, Counters &c) {
  // The child must already be numbered. Its number may itself be borrowed, so a chain of implied
  // shares ends up with one number throughout.
  OutlineMember *child = outGetImpliedShareChild(m);
  if (child) {
    m->storedNumber = child->storedNumber;
    m->attributeFlags |= OUT_AFLAG_IMPLIED_SHARE;
    // This mark lasts only because the child was visited earlier: numberMember clears
    // attributeFlags, so a later visit would wipe it.
    child->attributeFlags |= OUT_AFLAG_IMPLIED_CHILD;
    c.implied++;
    return true;
  }
  // A label-only member takes its first child's number even when that child has siblings, and it
  // counts as implied too. Attribute calculation members are left out of this case.
  if (m->attributeRole != OUT_ROLE_ATTRIBUTE_CALC && m->shareOption == OUT_SHARE_LABEL_ONLY &&
      m->firstChild) {
    m->storedNumber = m->firstChild->storedNumber;
    c.implied++;
    return true;
  }
  return false;
}

void numberMember(OutlineMember *m, uint32_t d, Counters &c) {
  m->memberNumber = c.member++;
  m->dimensionNumber = d;
  m->attributeFlags = 0;
  if (!takeSharedNumber(m, c)) {
    // Stored numbers start at 1, so 0 cannot clash with one handed out. A shared member uses up
    // none, and the next member takes the number it would have had.
    if (m->shareOption == OUT_SHARE_SHARED) m->storedNumber = 0;
    else m->storedNumber = c.stored++;
  }
  outPropagateLevel(m);
}

void outFillDimensionInfo(OutlineMember *dim, OutlineInfo *info, uint32_t index, uint32_t stored) {
  // An index beyond the table skips the totals as well as the entry.
  if (!info || index >= info->dimensionCount || !info->dimensionEntries) return;
  DimensionInfo &e = info->dimensionEntries[index];
  e.storedCount = stored;
  // The dimension is numbered last and counting starts at 1, so its own number is also the count
  // of its members, itself included.
  e.memberCount = dim->memberNumber;
  if (dim->dimensionType == OUT_DIM_ATTRIBUTE) {
    e.kind = 4;
  } else if (dim->attributeRole != OUT_ROLE_ATTRIBUTE_CALC) {
    // A negative pending count is taken as 0. With 3 associations, 1 pending gives kind 3, while 3
    // pending give kind 1.
    int pending = dim->pendingAssociations > 0 ? dim->pendingAssociations : 0;
    e.kind = (int)dim->associationCount > pending ? 3 : 1;
    info->regularDimensionCount++;
  } else {
    e.kind = 0;
  }
  e.recordPosition = dim->recordPosition;
  info->memberTotal += e.memberCount;
  info->storedTotal += stored;
}

// Post-order walk of the members below one dimension, without recursion.
void numberDimension(OutlineMember *dim, uint32_t d, Counters &c) {
  dim->level = 0;
  if (dim->firstChild) {
    OutlineMember *cur = outFirstLeaf(dim->firstChild);
    // With children A and B, where A has children A1 and A2, the member numbers run A1 1, A2 2, A
    // 3, B 4 and the dimension 5.
    for (;;) {
      numberMember(cur, d, c);
      if (cur->nextSibling) {
        cur = outFirstLeaf(cur->nextSibling);
      } else {
        cur = cur->parent;
        if (cur == dim) break;
      }
    }
  }
  dim->dimensionNumber = d;
  dim->attributeFlags = 0;
  dim->memberNumber = c.member;
  dim->storedNumber = c.stored;
  // c.stored was read without stepping on, so it already counts the dimension. A borrowed number
  // takes that back: over three plain leaves it stands at 4, and a label-only dimension takes
  // number 1 and leaves a count of 3.
  if (takeSharedNumber(dim, c)) c.stored--;
}

const char *orDefault(const char *text, const char *fallback) { return text ? text : fallback; }

}  // namespace

OutlineMember *outGetImpliedShareChild(OutlineMember *m) {
  // The formula's text last: numbering asks this of every member, most of them leaves.
  if (!m || !m->firstChild || m->shareOption == OUT_SHARE_NEVER || hasFormula(m)) return 0;
  OutlineMember *only = m->firstChild;
  // For a lone child under an added parent, the child's own operator does not matter unless it is
  // ignore.
  if (m->consolidation == OUT_CONS_ADD && !only->nextSibling && only->consolidation != OUT_CONS_IGNORE)
    return only;
  OutlineMember *candidate = 0;
  // Otherwise exactly one child may count: add, ignore, ignore gives the first child, while two
  // children that are not ignored give none.
  for (OutlineMember *c = m->firstChild; c; c = c->nextSibling) {
    if (c->consolidation == OUT_CONS_IGNORE) continue;
    if (candidate) return 0;
    candidate = c;
  }
  if (candidate && (candidate->consolidation == OUT_CONS_ADD || candidate->consolidation == OUT_CONS_MULTIPLY))
    return candidate;
  return 0;
}

int outImpliedChildIsShared(OutlineMember *m) {
  OutlineMember *child = outGetImpliedShareChild(m);
  return child && child->shareOption == OUT_SHARE_SHARED;
}

void outMarkAttributeCalcMember(OutlineDocument *, OutlineMember *m) {
  m->attributeRole = OUT_ROLE_ATTRIBUTE_CALC;
  m->dimensionType = OUT_DIM_ATTRIBUTE_CALC;
  m->category = OUT_CATEGORY_ATTRIBUTE_CALC;
  if (m->generation == 2) {
    m->shareOption = OUT_SHARE_LABEL_ONLY;
    m->storage = OUT_STORAGE_SPARSE;
    m->consolidation = OUT_CONS_IGNORE;
  }
}

int outAddAttributeCalcDimension(OutlineDocument *doc) {
  if (!doc || !doc->root) return OUT_ERR_ARGUMENT;
  OutlineMember *dim = outNewMember(2);
  if (!dim || !(dim->name = outStrDup(orDefault(doc->calcDimensionName, "Attribute Calculations")))) {
    outFreeMember(dim, 0);
    return OUT_ERR_MEMORY;
  }
  outMarkAttributeCalcMember(doc, dim);
  const char *names[5] = {orDefault(doc->sumName, "Sum"), orDefault(doc->countName, "Count"),
                          orDefault(doc->avgName, "Avg"), orDefault(doc->minName, "Min"),
                          orDefault(doc->maxName, "Max")};
  OutlineMember *last = 0;
  for (const char *name : names) {
    OutlineMember *m = outNewMember(3);
    if (!m || !(m->name = outStrDup(name))) {
      // The new member is not linked yet, so it is freed apart from the tree that holds the
      // finished ones.
      outFreeMember(m, 0);
      outFreeMemberTree(dim, 0);
      return OUT_ERR_MEMORY;
    }
    outMarkAttributeCalcMember(doc, m);
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(dim, m);
    last = m;
  }
  // The dimension goes last because outSyncAttributeCalcDimension keeps it only when an attribute
  // dimension comes before it.
  OutlineMember *lastDim = doc->root->firstChild;
  while (lastDim && lastDim->nextSibling) lastDim = lastDim->nextSibling;
  if (lastDim) outInsertAfter(lastDim, dim);
  else outAddFirstChild(doc->root, dim);
  doc->calcDimension = dim;
  return OUT_OK;
}

int outSyncAttributeCalcDimension(OutlineDocument *doc) {
  if (!doc || !doc->root) return OUT_OK;
  bool sawAttribute = false;
  OutlineMember *calc = 0;
  for (OutlineMember *dim = doc->root->firstChild; dim; dim = dim->nextSibling) {
    if (dim->dimensionType == OUT_DIM_ATTRIBUTE) sawAttribute = true;
    if (dim->attributeRole != OUT_ROLE_ATTRIBUTE_CALC) continue;
    if (!sawAttribute) {
      // Cleared first so that the document does not keep a pointer to freed memory. The loop must
      // end after the removal, since its step would read dim->nextSibling.
      if (doc->calcDimension == dim) doc->calcDimension = 0;
      outUnlinkMember(dim);
      outFreeMemberTree(dim, doc->aliasTables.count);
      break;
    }
    calc = dim;
  }
  if (sawAttribute && !calc) return outAddAttributeCalcDimension(doc);
  doc->calcDimension = sawAttribute ? calc : 0;
  return OUT_OK;
}

int outNumberMembers(OutlineDocument *doc, int rebuildInfo) {
  if (!doc) return OUT_ERR_ARGUMENT;
  OutlineInfo *info = 0;
  if (rebuildInfo) {
    // Comes before the summary and the walk because it can add or remove a dimension. Without
    // rebuildInfo, the set of dimensions and doc->info stay as they are.
    int sts = outSyncAttributeCalcDimension(doc);
    if (sts) return sts;
    if (outNewOutlineInfo(doc) != OUT_OK) return OUT_ERR_MEMORY;
    info = doc->info;
  }
  Counters c = {0, 0, 0};
  if (doc->root) {
    OutlineMember *root = doc->root;
    root->dimensionNumber = root->memberNumber = root->storedNumber = OUT_ROOT_NUMBER;
    root->level = 0;
    uint32_t d = 1;
    for (OutlineMember *dim = root->firstChild; dim; dim = dim->nextSibling, d++) {
      c.member = c.stored = 1;
      numberDimension(dim, d, c);
      // Dimensions do not pass through outPropagateLevel, so the root's level is raised here.
      if (root->level < dim->level + 1) root->level = (uint16_t)(dim->level + 1);
      if (info) outFillDimensionInfo(dim, info, d - 1, c.stored);
    }
  }
  if (info) info->dataTotal = info->storedTotal + c.implied;
  doc->impliedShareCount = c.implied;
  return OUT_OK;
}

OutlineMember *outFindMemberByKeys(OutlineMember *first, uint32_t dimensionNumber,
                                   uint32_t memberNumber) {
  // Stops the climb at the parent of the starting chain, so the search covers first, its later
  // siblings and what lies below them, but not the parent's own siblings.
  OutlineMember *top = first ? first->parent : 0;
  for (OutlineMember *cur = first; cur;) {
    // Both keys are needed, since member numbers restart in each dimension.
    if (cur->dimensionNumber == dimensionNumber && cur->memberNumber == memberNumber) return cur;
    if (cur->firstChild) {
      cur = cur->firstChild;
      continue;
    }
    while (cur && !cur->nextSibling) {
      cur = cur->parent;
      if (cur == top) return 0;
    }
    if (cur) cur = cur->nextSibling;
  }
  return 0;
}
