// Iterative pre-order steps over the member links, so that no walk depends on the depth of
// a tree (moves can build trees deeper than any reader's cap).
#ifndef OUT_WALK_H
#define OUT_WALK_H

#include "out_model.h"

// The member after cur in pre-order within the subtree of top (top included); null at the end.
template <class M>
inline M *outWalkSubtree(M *cur, const OutlineMember *top, bool descend = true) {
  if (descend && cur->firstChild) return cur->firstChild;
  while (cur != top) {
    if (cur->nextSibling) return cur->nextSibling;
    cur = cur->parent;
  }
  return 0;
}

// The member after cur in pre-order over a sibling chain and all its subtrees; stop is the
// parent of the chain (null for a chain without parent).
template <class M>
inline M *outWalkChain(M *cur, const OutlineMember *stop, bool descend = true) {
  if (descend && cur->firstChild) return cur->firstChild;
  while (cur && cur != stop) {
    if (cur->nextSibling) return cur->nextSibling;
    cur = cur->parent;
  }
  return 0;
}

#endif
