// Linking, copies, expanding, display-order walks, counting and searches over the tree.
#include <vector>

#include "out_edit.h"
#include "out_walk.h"

namespace {

// Links, copies, counts and searches members joined by parent, first-child and sibling pointers.
// Walks over a chain take the parent of its first member as their end and cover that member, its
// following siblings and their subtrees, while subtree walks stay under one member. A move unlinks
// the member, links it at its new place and renumbers its descendants if its generation changed.
// The display-order functions share one test of whether a member's children are shown, which
// passes for every member when onlyExpanded is 0.
bool childrenShown(const OutlineMember *m, int onlyExpanded) {
  return !onlyExpanded || m->expandState == OUT_EXPAND_EXPANDED;
}

OutlineMember *lastChild(OutlineMember *m) {
  OutlineMember *c = m->firstChild;
  while (c && c->nextSibling) c = c->nextSibling;
  return c;
}

// Compares the plain alias and the combination aliases of the first count tables; a larger count
// is cut to the highest number of tables.
bool aliasMatches(const OutlineMember *m, const char *name, int caseSensitive, uint32_t count) {
  if (count > OUT_MAX_ALIAS_TABLES) count = OUT_MAX_ALIAS_TABLES;
  for (uint32_t t = 0; t < count; t++) {
    const OutlineAliasSlot &slot = m->aliases[t];
    if (slot.alias && outCompareNames(slot.alias, name, caseSensitive) == 0) return true;
    for (const CombinationAlias *c = slot.combinations; c; c = c->next)
      if (c->alias && outCompareNames(c->alias, name, caseSensitive) == 0) return true;
  }
  return false;
}

}  // namespace

// Puts the whole chain in front of the children the parent already has: chain a, b and child c
// give a, b, c. The chain must be passed from its first sibling, because that member's previous
// pointer is cleared.
void outAttachChildChain(OutlineMember *parent, OutlineMember *chain) {
  if (!parent || !chain) return;
  OutlineMember *last = chain;
  for (OutlineMember *m = chain; m; m = m->nextSibling) {
    m->parent = parent;
    m->generation = parent->generation + 1;
    last = m;
  }
  chain->previousSibling = 0;
  last->nextSibling = parent->firstChild;
  if (parent->firstChild) parent->firstChild->previousSibling = last;
  parent->firstChild = chain;
  parent->expandState = OUT_EXPAND_EXPANDED;
}

void outUnlinkMember(OutlineDocument *, OutlineMember *member) { outUnlinkMember(member); }

// Each descendant takes its parent's new generation plus one, which relies on the walk reaching a
// parent before its children.
void outSetChainGeneration(OutlineMember *first, uint32_t generation) {
  if (!first) return;
  const OutlineMember *stop = first->parent;
  for (OutlineMember *m = first; m; m = outWalkChain(m, stop))
    m->generation = m->parent == stop ? generation : m->parent->generation + 1;
}

void outRelinkMember(OutlineMember *target, OutlineMember *member, int mode) {
  if (!target || !member) return;
  uint32_t before = member->generation;
  outUnlinkMember(member);
  if (mode == OUT_LINK_FIRST_CHILD) outAddFirstChild(target, member);
  else outInsertAfter(target, member);
  // The descendants already stand one below the member unless its generation changed.
  if (member->generation != before) outSetChainGeneration(member->firstChild, member->generation + 1);
  // A shared member that lands at generation 2, among the dimensions, becomes a stored one.
  if (member->shareOption == OUT_SHARE_SHARED && member->generation == 2)
    member->shareOption = OUT_SHARE_STORE;
}

// A moveMember hook replaces the plain relinking, and its return code is handed on.
int outMoveOneMember(OutlineMember *target, OutlineMember *member, int mode, OutlineDocument *doc) {
  if (!target || !member) return OUT_ERR_ARGUMENT;
  if (outAttrEditHooks().moveMember) return outAttrEditHooks().moveMember(doc, target, member, mode);
  outRelinkMember(target, member, mode);
  return OUT_OK;
}

OutlineMember *outCopyMember(const OutlineMember *src) {
  if (!src) return 0;
  OutlineMember *m = outNewMember(src->generation);
  if (!m) return 0;
  // The strings are duplicated so that each member owns its own; if one duplication fails, the
  // half-filled copy is freed and null returned.
  if ((src->name && !(m->name = outStrDup(src->name))) ||
      (src->currencyName && !(m->currencyName = outStrDup(src->currencyName))) ||
      (src->formula && !(m->formula = outStrDup(src->formula))) ||
      (src->formulaText2 && !(m->formulaText2 = outStrDup(src->formulaText2)))) {
    outFreeMember(m, 0);
    return 0;
  }
  m->expandState = src->expandState;
  m->storage = src->storage;
  m->dimensionType = src->dimensionType;
  m->consolidation = src->consolidation;
  m->twoPass = src->twoPass;
  m->currencyConversion = src->currencyConversion;
  m->timeBalance = src->timeBalance;
  m->skip = src->skip;
  m->shareOption = src->shareOption;
  return m;
}

// Copies the chain and its subtrees without recursion. The path holds source and copy of the
// current member's ancestors, so popping until the top is the source's parent finds the copy to
// link under. For A with children B (child C) and D, the path at D is A, B, C; C and B are popped,
// and D goes after B, the last child recorded for A. When memory runs out, the part copied so far
// is returned.
OutlineMember *outCopyMemberTree(const OutlineMember *chain) {
  if (!chain) return 0;
  struct Frame {
    const OutlineMember *source;
    OutlineMember *copy;
    OutlineMember *lastChild;
  };
  std::vector<Frame> path;
  OutlineMember *first = 0, *previousTop = 0;
  const OutlineMember *stop = chain->parent;
  for (const OutlineMember *s = chain; s; s = outWalkChain(s, stop)) {
    while (!path.empty() && path.back().source != s->parent) path.pop_back();
    OutlineMember *c = outCopyMember(s);
    if (!c) break;
    if (path.empty()) {
      if (previousTop) outInsertAfter(previousTop, c);
      else first = c;
      previousTop = c;
    } else {
      Frame &f = path.back();
      if (f.lastChild) {
        outInsertAfter(f.lastChild, c);
      } else {
        outAddFirstChild(f.copy, c);
      }
      f.lastChild = c;
    }
    // The copy is already linked here, so a failing push leaves it within the returned tree.
    try {
      path.push_back(Frame{s, c, 0});
    } catch (...) {
      break;
    }
  }
  return first;
}

// A state that is neither expanded nor collapsed survives both this and outExpandSubtree.
void outCollapseSubtree(OutlineMember *member) {
  for (OutlineMember *m = member; m; m = outWalkSubtree(m, member))
    if (m->expandState == OUT_EXPAND_EXPANDED) m->expandState = OUT_EXPAND_COLLAPSED;
}

void outExpandSubtree(OutlineMember *member) {
  for (OutlineMember *m = member; m; m = outWalkSubtree(m, member))
    if (m->expandState == OUT_EXPAND_COLLAPSED) m->expandState = OUT_EXPAND_EXPANDED;
}

// Expands the ancestors but not the member itself, and refreshes once at the end, only if a state
// changed.
void outRevealMember(OutlineDocument *doc, OutlineMember *member) {
  bool changed = false;
  for (OutlineMember *a = member ? member->parent : 0; a; a = a->parent) {
    if (a->expandState != OUT_EXPAND_EXPANDED) {
      a->expandState = OUT_EXPAND_EXPANDED;
      changed = true;
    }
  }
  if (changed && outEditorHooks().refresh) outEditorHooks().refresh(doc);
}

// Shown children come first; otherwise the climb takes the next sibling of the member or of its
// nearest ancestor that has one, passing over attribute calculation siblings. Null means nothing
// follows.
OutlineMember *outNextVisibleMember(OutlineMember *member, int onlyExpanded) {
  if (!member) return 0;
  if (member->firstChild && childrenShown(member, onlyExpanded)) return member->firstChild;
  for (OutlineMember *a = member; a; a = a->parent) {
    OutlineMember *n = a->nextSibling;
    while (n && n->attributeRole == OUT_ROLE_ATTRIBUTE_CALC) n = n->nextSibling;
    if (n) return n;
  }
  return 0;
}

// A first sibling is preceded by its parent, another one by the last shown descendant of its
// previous sibling. If that sibling is expanded and holds C and D, both leaves, the answer is D.
OutlineMember *outPrevVisibleMember(OutlineMember *member, int onlyExpanded) {
  if (!member) return 0;
  if (!member->previousSibling) return member->parent;
  OutlineMember *p = member->previousSibling;
  while (p->firstChild && childrenShown(p, onlyExpanded)) p = lastChild(p);
  return p;
}

// Goes to the last sibling, then down to its children, until there are none to show. With
// skipNodes, a row of siblings ends before its first attribute calculation member.
OutlineMember *outLastVisibleMember(OutlineDocument *doc, int onlyExpanded, int skipNodes) {
  OutlineMember *m = doc ? doc->root : 0;
  while (m) {
    while (m->nextSibling && !(skipNodes && m->nextSibling->attributeRole == OUT_ROLE_ATTRIBUTE_CALC))
      m = m->nextSibling;
    OutlineMember *c = m->firstChild;
    if (!c || !childrenShown(m, onlyExpanded) ||
        (skipNodes && c->attributeRole == OUT_ROLE_ATTRIBUTE_CALC))
      break;
    m = c;
  }
  return m;
}

uint32_t outCountChildren(const OutlineMember *member) { return outCountDirectChildren(member); }

// The following siblings of the first member and their subtrees count too.
uint32_t outCountSubtreeMembers(const OutlineMember *chain) {
  uint32_t n = 0;
  const OutlineMember *stop = chain ? chain->parent : 0;
  for (const OutlineMember *m = chain; m; m = outWalkChain(m, stop)) n++;
  return n;
}

// The walk's third argument decides whether it enters the member's children, so a collapsed member
// counts but its subtree does not.
uint32_t outCountVisibleMembers(const OutlineMember *chain) {
  uint32_t n = 0;
  const OutlineMember *stop = chain ? chain->parent : 0;
  for (const OutlineMember *m = chain; m;
       m = outWalkChain(m, stop, m->expandState == OUT_EXPAND_EXPANDED))
    n++;
  return n;
}

uint32_t outCountHiddenMembers(const OutlineMember *chain) {
  uint32_t n = 0;
  const OutlineMember *stop = chain ? chain->parent : 0;
  for (const OutlineMember *m = chain; m; m = outWalkChain(m, stop))
    if (m->parent && m->parent->expandState != OUT_EXPAND_EXPANDED) n++;
  return n;
}

// The height of the subtree: 0 for a leaf, 2 when the longest line down ends at a grandchild. Null
// gives 65535.
uint32_t outMemberLevel(const OutlineMember *member) {
  if (!member) return 65535;
  uint32_t depth = 0, height = 0;
  const OutlineMember *m = member;
  for (;;) {
    if (m->firstChild) {
      m = m->firstChild;
      if (++depth > height) height = depth;
      continue;
    }
    // Climbs to the nearest member with a next sibling, but stops at the start member so that its
    // own siblings are not visited.
    while (m != member && !m->nextSibling) {
      m = m->parent;
      depth--;
    }
    if (m == member) break;
    m = m->nextSibling;
  }
  return height;
}

// Raises *max but never lowers it, so the caller must set it first. With limit 2, a chain starting
// at generation 2 is searched only in its first member's subtree, one at generation 3 through its
// following siblings too; limit 0 also stops after the first.
void outFindMaxGeneration(const OutlineMember *chain, uint32_t *max, uint32_t limit) {
  if (!max) return;
  for (const OutlineMember *top = chain; top; top = top->nextSibling) {
    for (const OutlineMember *m = top; m; m = outWalkSubtree(m, top))
      if (m->generation > *max) *max = m->generation;
    if (limit == 0 || top->generation <= limit) break;
  }
}

// A member counts as part of its own subtree.
int outIsInSubtree(const OutlineMember *ancestor, const OutlineMember *member) {
  if (!ancestor) return 0;
  for (const OutlineMember *m = member; m; m = m->parent)
    if (m == ancestor) return 1;
  return 0;
}

int outIsAncestorOf(const OutlineMember *ancestor, const OutlineMember *member) {
  return outIsInSubtree(ancestor, member);
}

int outHaveSameParent(const OutlineMember *a, const OutlineMember *b) {
  return a && b && a->parent == b->parent ? 1 : 0;
}

OutlineMember *outFindMemberByName(OutlineMember *start, const char *name, int caseSensitive) {
  if (!start || !name) return 0;
  const OutlineMember *stop = start->parent;
  for (OutlineMember *m = start; m; m = outWalkChain(m, stop))
    if (m->name && outCompareNames(m->name, name, caseSensitive) == 0) return m;
  return 0;
}

OutlineMember *outFindMemberByAlias(OutlineMember *start, const char *name, int caseSensitive,
                                    uint32_t aliasTableCount) {
  if (!start || !name || !aliasTableCount) return 0;
  const OutlineMember *stop = start->parent;
  for (OutlineMember *m = start; m; m = outWalkChain(m, stop))
    if (aliasMatches(m, name, caseSensitive, aliasTableCount)) return m;
  return 0;
}

// Members at generation 0 or 1 have their whole subtree searched before the next sibling; from
// generation 2 on only the chain's own names are compared.
OutlineMember *outFindTopMember(OutlineMember *start, const char *name, int caseSensitive) {
  if (!name) return 0;
  for (OutlineMember *m = start; m; m = m->nextSibling) {
    if (m->name && outCompareNames(m->name, name, caseSensitive) == 0) return m;
    if (m->generation < 2 && m->firstChild) {
      OutlineMember *found = outFindMemberByName(m->firstChild, name, caseSensitive);
      if (found) return found;
    }
  }
  return 0;
}

OutlineMember *outFindMemberByFormulaEditor(OutlineMember *start, const void *window) {
  if (!start || !window) return 0;
  const OutlineMember *stop = start->parent;
  for (OutlineMember *m = start; m; m = outWalkChain(m, stop))
    if (m->formulaEditor == window) return m;
  return 0;
}

OutlineMember *outFindFirstOfGeneration(OutlineMember *start, uint32_t generation) {
  if (!start) return 0;
  const OutlineMember *stop = start->parent;
  for (OutlineMember *m = start; m; m = outWalkChain(m, stop))
    if (m->generation == generation) return m;
  return 0;
}
