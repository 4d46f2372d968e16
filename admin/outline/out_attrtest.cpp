// Questions about attribute members asked before edits and moves.
#include "out_attrtest.h"

#include "out_walk.h"

namespace {

// Type and kind are read from the dimension, not from the member itself; a null member or one with
// children gives 0.
int leafOfType(OutlineMember *m, uint16_t type) {
  if (!m || m->firstChild) return 0;
  const OutlineMember *dim = outGetDimension(m);
  return dim && dim->dimensionType == OUT_DIM_ATTRIBUTE && dim->attributeType == type ? 1 : 0;
}

// A base role is enough by itself. An attribute member counts only if its dimension is flagged as
// having attribute members.
bool carriesAssociations(OutlineMember *m) {
  if (m->attributeRole == OUT_ROLE_BASE) return true;
  if (m->dimensionType != OUT_DIM_ATTRIBUTE) return false;
  const OutlineMember *dim = outGetDimension(m);
  return dim && dim->hasAttributeMembers == 1;
}

}  // namespace

int outIsNumericAttrLeaf(OutlineMember *member) { return leafOfType(member, OUT_ATTR_NUMERIC); }
int outIsDateAttrLeaf(OutlineMember *member) { return leafOfType(member, OUT_ATTR_DATE); }

int outIsBooleanAttrMember(OutlineMember *member) {
  if (!member || member->generation < 3) return 0;
  const OutlineMember *dim = outGetDimension(member);
  return dim && dim->dimensionType == OUT_DIM_ATTRIBUTE && dim->attributeType == OUT_ATTR_BOOLEAN ? 1 : 0;
}

// Reads the member's own fields, since at generation 2 it is the dimension itself.
int outIsBooleanAttrDimension(const OutlineMember *member) {
  return member && member->generation == 2 && member->dimensionType == OUT_DIM_ATTRIBUTE &&
                 member->attributeType == OUT_ATTR_BOOLEAN
             ? 1
             : 0;
}

// Walks the whole subtree of each selected member, collapsed parts included, and stops at the
// first hit. An empty selection gives 0.
int outSelectionHasAssociations(MemberRef *selection) {
  for (MemberRef *e = selection; e; e = e->next)
    for (OutlineMember *m = e->member; m; m = outWalkSubtree(m, e->member))
      if (carriesAssociations(m)) return 1;
  return 0;
}
