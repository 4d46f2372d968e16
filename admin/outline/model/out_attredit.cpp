// The attribute manager around edits: values from names, making attribute members, moves,
// deletes and their undo, association changes, and the hooks that plug it into the editing
// operations and the writer.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "out_attrmgr.h"
#include "out_walk.h"

namespace {

// Keeps attribute values, leaf keys and associations consistent while an outline is edited. A base
// dimension holds an array of its attribute dimensions, and its members hold slot arrays with the
// same indices, so changes to one must be matched in the other. Leaves of attribute dimensions
// carry a typed value built from their name and a key in the manager's table, both of which have
// to follow whenever a member gains or loses children. The entry points run their work inside
// outAttrGuard, and the hooks at the end pass the editor's operations and the save to them.
bool hasSiblings(const OutlineMember *m) { return m->previousSibling || m->nextSibling; }

// Slot i of every member below base (base included) is cleared, or removed when remove.
void forEachSlots(OutlineMember *base, uint32_t count, uint32_t index, bool remove) {
  for (OutlineMember *m = base; m; m = outWalkSubtree(m, base)) {
    AttrSlot **slots = outAttrSlots(m);
    if (!slots) continue;
    if (remove) {
      // Closes the gap so later slots keep matching the dimension array: with count 3 and index 0,
      // two pointers move down and slot 2 is emptied. The array is not shrunk, and it is freed
      // only when the last association goes.
      if (index + 1 < count) memmove(slots + index, slots + index + 1, sizeof(AttrSlot *) * (count - index - 1));
      if (count - 1 == 0) {
        outFree(slots);
        m->attributeExtra = 0;
      } else {
        slots[count - 1] = 0;
      }
    } else if (index < count) {
      slots[index] = 0;
    }
  }
}

// Release: the attribute dimensions of a base dimension are no longer in use.
void releaseAttrDimensions(OutlineMember *dim) {
  // Only the in-use flags change here; the array of dimensions and the members' slots stay as they
  // are.
  if (!outIsBaseDimension(dim)) return;
  for (uint32_t i = 0; i < dim->associationCount; i++)
    if (outAttrDimArray(dim)[i]) outAttrDimArray(dim)[i]->hasAttributeMembers = 0;
}

// A leaf that lost its only child is a leaf again: a value and a key; any other member that
// gains or loses leaf status goes through the subtree rule.
void makeLeafAgain(CAttrMgr &mgr, OutlineMember *p) {
  // The caller has to detach the child first, since a parent that still has a firstChild is left
  // alone. removeForDelete does this by hiding the child for the duration of the call.
  if (!p || p->dimensionType != OUT_DIM_ATTRIBUTE || p->firstChild) return;
  uint16_t type = outGetDimension(p) ? outGetDimension(p)->attributeType : p->attributeType;
  outMakeAttrSubtree(mgr, p, type);
}

// Prepares a member for leaving its place while it is still linked. With keepForUndo an attribute
// dimension is only marked and counted as pending on its base, so that a later undo can take the
// mark off; otherwise its association is removed at once. With convertParent, a parent about to
// lose its only child is turned into a leaf.
void removeForDelete(CAttrMgr &mgr, OutlineMember *member, int keepForUndo, bool convertParent) {
  OutlineDocument *doc = mgr.doc;
  if (outIsDimensionMember(member) && member->hasAttributeMembers == 1) {
    OutlineMember *base = outFindBaseDimension(doc, member);
    uint32_t i = base ? outAssociationIndex(base, member) : 0xFFFFFFFFu;
    if (base && i < base->associationCount) {
      if (!keepForUndo) {
        outRemoveAssociationAt(base, i);
      } else if (!(member->attributeFlags & OUT_AFLAG_REMOVE_MARK)) {
        // The mark is tested first so that a second call for the same dimension does not count it
        // twice in pendingAssociations.
        member->attributeFlags |= OUT_AFLAG_REMOVE_MARK;
        base->pendingAssociations++;
      }
    }
  }
  outClearKeysBelow(mgr, member);
  OutlineMember *p = member->parent;
  if (convertParent && p && !hasSiblings(member) && !outIsDimensionMember(member) &&
      p->dimensionType == OUT_DIM_ATTRIBUTE) {
    // The parent becomes a leaf on its own; the deleted member keeps its key for undo.
    OutlineMember *child = p->firstChild;
    // Hidden so that the parent passes for a leaf in makeLeafAgain and in the subtree walk. The
    // link is put back on both the normal and the failing path, because unlinking the member is
    // not done here.
    p->firstChild = 0;
    try {
      // A dimension member gets its value and key directly, since outMakeAttrSubtree would also
      // reset its hasAttributeMembers flag and so lose its in-use state.
      if (outIsDimensionMember(p)) {
        outBuildAttrValue(doc, p);
        mgr.keys.Add(p);
      } else {
        makeLeafAgain(mgr, p);
      }
    } catch (...) {
      p->firstChild = child;
      throw;
    }
    p->firstChild = child;
  }
}

// Undo payload of a deletion: the member and the base dimension associated with it.
struct AttrUndoData {
  OutlineMember *member;
  OutlineMember *base;
};

}  // namespace

// Takes one attribute dimension out of a base dimension. The members' slots and the dimension
// array are shifted by the same index, so the remaining associations still line up, and roles are
// then worked out again for the smaller count.
void outRemoveAssociationAt(OutlineMember *base, uint32_t index) {
  uint32_t n = base->associationCount;
  if (!outIsBaseDimension(base) || index >= n) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
  OutlineMember **dims = outAttrDimArray(base);
  // Read before the memmove below overwrites this entry; its flags are still needed afterwards.
  OutlineMember *attrDim = dims[index];
  forEachSlots(base, n, index, true);
  if (index + 1 < n) memmove(dims + index, dims + index + 1, sizeof(OutlineMember *) * (n - index - 1));
  base->associationCount = (uint16_t)(n - 1);
  if (n == 1) {
    outFree(dims);
    base->attributeValue = 0;
  }
  if (attrDim) {
    // A dimension marked for removal was counted as pending, so the count drops together with the
    // mark.
    if ((attrDim->attributeFlags & OUT_AFLAG_REMOVE_MARK) && base->pendingAssociations > 0)
      base->pendingAssociations--;
    attrDim->attributeFlags &= ~OUT_AFLAG_REMOVE_MARK;
    attrDim->hasAttributeMembers = 0;
  }
  for (OutlineMember *m = base; m; m = outWalkSubtree(m, base)) m->attributeRole = outAttrRole(m, n - 1);
}

// Appends one attribute dimension to a base dimension, or makes a dimension without associations
// into one. Roles are not updated here; outSetDimAttrAssociations recomputes them once all its
// changes are made.
void outAddAssociation(OutlineMember *base, OutlineMember *attrDim) {
  uint32_t n = outIsBaseDimension(base) ? base->associationCount : 0;
  // associationCount is stored in 16 bits, so a further entry would wrap it to 0.
  if (n >= 0xFFFF) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
  // Every block first, so that a failure leaves the dimension as it was.
  std::vector<OutlineMember *> members;
  for (OutlineMember *m = base; m; m = outWalkSubtree(m, base)) members.push_back(m);
  // Block 0 becomes the new dimension array and block k + 1 the slot array of members[k].
  std::vector<void *> blocks(members.size() + 1, nullptr);
  for (size_t k = 0; k < blocks.size(); k++) {
    blocks[k] = outAlloc(sizeof(void *) * (n + 1));
    if (!blocks[k]) {
      for (void *b : blocks) outFree(b);
      outAttrThrow(OUT_ATTR_ERR_MEMORY);
    }
  }
  OutlineMember **dims = (OutlineMember **)blocks[0];
  if (n) memcpy(dims, base->attributeValue, sizeof(OutlineMember *) * n);
  dims[n] = attrDim;
  outFree(base->attributeValue);
  base->attributeValue = dims;
  for (size_t k = 0; k < members.size(); k++) {
    AttrSlot **slots = (AttrSlot **)blocks[k + 1];
    // Old slots keep their indices and the added one, at index n, stays as outAlloc returned it,
    // so it counts as empty only if that memory is zeroed. A member without slots gets a full
    // array as well.
    if (members[k]->attributeExtra && n) memcpy(slots, members[k]->attributeExtra, sizeof(AttrSlot *) * n);
    outFree(members[k]->attributeExtra);
    members[k]->attributeExtra = slots;
  }
  base->associationCount = (uint16_t)(n + 1);
  attrDim->hasAttributeMembers = 1;
}

// Derives a leaf's value from its name according to its attributeType. The new value is complete
// before the old one is released, so running out of memory leaves the leaf with its former value.
// Members outside attribute dimensions are ignored.
void outBuildAttrValue(OutlineDocument *doc, OutlineMember *leaf) {
  if (leaf->dimensionType != OUT_DIM_ATTRIBUTE) return;
  AttributeValue *v = (AttributeValue *)outAlloc(sizeof(AttributeValue));
  if (!v) outAttrThrow(OUT_ATTR_ERR_MEMORY);
  const char *name = leaf->name ? leaf->name : "";
  switch (leaf->attributeType) {
    case OUT_ATTR_BOOLEAN:
      v->type = OUT_ATTR_BOOLEAN;
      // A name matching neither word sets nothing, leaving the value as allocated.
      if (doc->trueName && outCompareIgnoreCase(name, doc->trueName) == 0) v->v.boolean = 1;
      else if (doc->falseName && outCompareIgnoreCase(name, doc->falseName) == 0) v->v.boolean = 0;
      break;
    case OUT_ATTR_NUMERIC: {
      v->type = OUT_ATTR_NUMERIC;
      v->v.numeric = strtod(name, 0);
      size_t len = strlen(name);
      // Accepts a trailing minus sign: strtod reads 5 from "5-" and stops, and the result becomes
      // -5. A name that does not start with a number yields 0.
      if (len && name[len - 1] == '-') v->v.numeric = -v->v.numeric;
      break;
    }
    case OUT_ATTR_DATE: {
      v->type = OUT_ATTR_DATE;
      uint32_t t;
      // The date is stored only when the name parses in the document's date order.
      if (outParseDate(name, doc->attributeSettings.dateOrder, &t)) v->v.date = t;
      break;
    }
    default: v->type = OUT_ATTR_TEXT; break;
  }
  outFreeAttributeValue((AttributeValue *)leaf->attributeValue);
  leaf->attributeValue = v;
}

void outClearKeysBelow(CAttrMgr &mgr, OutlineMember *member) {
  // Only leaves are registered in the key table, so inner members are passed over.
  for (OutlineMember *m = member; m; m = outWalkSubtree(m, member))
    if (m->dimensionType == OUT_DIM_ATTRIBUTE && !m->firstChild) mgr.keys.Clear(m);
}

// Strips a member of its attribute state and, if it belonged to an attribute or attribute
// calculation dimension, returns it to an untyped dense one. The key and the in-use flags go
// first, because finding them depends on the type and the dimension array that the later steps
// reset or free.
void outClearAttrData(CAttrMgr &mgr, OutlineMember *m) {
  if (m->dimensionType == OUT_DIM_ATTRIBUTE) mgr.keys.Clear(m);
  if (outIsBaseDimension(m)) releaseAttrDimensions(m);
  outFreeMemberAttributes(m);
  if (m->dimensionType == OUT_DIM_ATTRIBUTE || m->dimensionType == OUT_DIM_ATTRIBUTE_CALC) {
    m->dimensionType = OUT_DIM_NONE;
    m->storage = OUT_STORAGE_DENSE;
    if (m->category == OUT_CATEGORY_ATTRIBUTE) m->category = 0;
  }
}

// Turns a whole subtree into attribute members of one type. Each member is cleared first, so the
// function can also be run again on members that already are attributes, and only the leaves
// receive a value and a key.
void outMakeAttrSubtree(CAttrMgr &mgr, OutlineMember *member, uint16_t type) {
  for (OutlineMember *m = member; m; m = outWalkSubtree(m, member)) {
    outClearAttrData(mgr, m);
    m->attributeRole = OUT_ROLE_ATTRIBUTE;
    m->dimensionType = OUT_DIM_ATTRIBUTE;
    m->category = OUT_CATEGORY_ATTRIBUTE;
    m->storage = OUT_STORAGE_SPARSE;
    m->attributeType = type;
    if (outIsDimensionMember(m)) m->hasAttributeMembers = 0;
    if (!m->firstChild) {
      // Needs dimensionType and attributeType set above: outBuildAttrValue returns early for other
      // dimension types and picks the kind of value from the attribute type.
      outBuildAttrValue(mgr.doc, m);
      mgr.keys.Add(m);
    }
  }
}

int outMakeAttrDimension(OutlineMember *dimension, uint16_t attributeType, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!dimension) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    outMakeAttrSubtree(outAttrMgrOf(doc), dimension, attributeType);
  });
}

// Given a dimension member, covers just its subtree. Given any other member, covers it and the
// siblings after it with their subtrees. Values of attribute leaves are rebuilt because the same
// name reads differently under another type, while keys are left untouched.
int outSetAttrTypeBelow(OutlineMember *first, uint16_t attributeType, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!first) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    for (OutlineMember *top = first; top; top = top->nextSibling) {
      if (top != first && outIsDimensionMember(top)) break;
      for (OutlineMember *m = top; m; m = outWalkSubtree(m, top)) {
        m->attributeType = attributeType;
        if (m->dimensionType == OUT_DIM_ATTRIBUTE && !m->firstChild) outBuildAttrValue(doc, m);
      }
      if (outIsDimensionMember(first)) break;
    }
  });
}

int outSetAttrValue(OutlineMember *member, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!member) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    outBuildAttrValue(doc, member);
  });
}

int outRenameAttrMember(OutlineMember *member, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!member) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    // The value comes from the name, so a rename has to rebuild it; inner members carry none.
    if (member->dimensionType == OUT_DIM_ATTRIBUTE && !member->firstChild) outBuildAttrValue(doc, member);
  });
}

namespace {

// Gives a member the attribute state its current place calls for, so it must already be linked
// there. Under a base dimension the subtree gets empty slots, and under an attribute dimension it
// gets the dimension's type with values and keys for its leaves. A dimension member itself is not
// changed.
void refreshMember(CAttrMgr &mgr, OutlineMember *member) {
  OutlineMember *dim = outGetDimension(member);
  if (!dim || member == dim) return;
  if (outIsBaseDimension(dim)) {
    uint32_t n = dim->associationCount;
    for (OutlineMember *m = member; m; m = outWalkSubtree(m, member)) {
      outClearAttrData(mgr, m);
      // outClearAttrData has just dropped the old slots, whose count and meaning belonged to the
      // former place.
      AttrSlot **slots = (AttrSlot **)outAlloc(sizeof(AttrSlot *) * n);
      if (!slots) outAttrThrow(OUT_ATTR_ERR_MEMORY);
      m->attributeExtra = slots;
    }
    return;
  }
  if (dim->dimensionType != OUT_DIM_ATTRIBUTE) return;
  uint16_t type = dim->attributeType;
  // With siblings present the parent was already an inner member, so only the new subtree needs
  // work.
  if (hasSiblings(member)) {
    outMakeAttrSubtree(mgr, member, type);
    return;
  }
  OutlineMember *p = member->parent;
  // An only child means the parent was a leaf until now, so the key it held has to go.
  if (p->dimensionType == OUT_DIM_ATTRIBUTE) mgr.keys.Clear(p);
  // The dimension member loses just its value, as rebuilding it would clear its
  // hasAttributeMembers flag. Any other parent is rebuilt as a subtree, which includes the new
  // member.
  if (p == dim) {
    outFreeAttributeValue((AttributeValue *)p->attributeValue);
    p->attributeValue = 0;
    outMakeAttrSubtree(mgr, member, type);
  } else {
    outMakeAttrSubtree(mgr, p, type);
  }
}

// How a move sees each end: Attribute is inside an attribute dimension, Associated inside a base
// dimension with associations, and Plain is everything else, including a new parent that is the
// root.
enum Kind { Plain, Associated, Attribute };

}  // namespace

int outRefreshAttrMember(OutlineMember *member, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!member) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    refreshMember(outAttrMgrOf(doc), member);
  });
}

int outDropAttrMember(OutlineMember *member, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!member) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    CAttrMgr &mgr = outAttrMgrOf(doc);
    outClearKeysBelow(mgr, member);
    for (OutlineMember *m = member; m; m = outWalkSubtree(m, member)) outClearAttrData(mgr, m);
  });
}

int outUpdateAttrDimension(OutlineMember *member, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (member && outIsDimensionMember(member)) releaseAttrDimensions(member);
  });
}

// Performs the move itself and adjusts attribute state around it. What depends on the old place is
// undone before outRelinkMember, and what depends on the new place is built after it. A move
// within one attribute dimension keeps the moved members' values and keys, and only the old and
// new parents change.
int outUpdateAttrOnMove(OutlineMember *target, OutlineMember *member, int mode, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!target || !member) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    CAttrMgr &mgr = outAttrMgrOf(doc);
    OutlineMember *newParent = mode == OUT_LINK_AFTER ? target->parent : target;
    if (!newParent) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    // A dimension that stays directly under the root keeps its associations, so relinking is
    // enough.
    if (outIsDimensionMember(member) && newParent->generation == 1) {
      outRelinkMember(target, member, mode);
      return;
    }
    OutlineMember *oldDim = outGetDimension(member), *oldParent = member->parent;
    Kind moved = member->dimensionType == OUT_DIM_ATTRIBUTE ? Attribute
                 : outIsBaseDimension(oldDim)              ? Associated
                                                           : Plain;
    OutlineMember *targetDim = newParent->generation == 1 ? 0 : outGetDimension(newParent);
    Kind to = newParent->dimensionType == OUT_DIM_ATTRIBUTE ? Attribute
              : !targetDim || !outIsBaseDimension(targetDim) ? Plain
                                                             : Associated;
    bool dimChanges = targetDim != oldDim;
    if (moved == Associated) {
      // A base dimension that becomes an ordinary member can no longer hold associations, so its
      // attribute dimensions are free for another base.
      if (outIsDimensionMember(member) && dimChanges) releaseAttrDimensions(member);
      if (to == Plain)
        for (OutlineMember *m = member; m; m = outWalkSubtree(m, member)) outClearAttrData(mgr, m);
    } else if (moved == Attribute && (to != Attribute || dimChanges)) {
      // The association goes for good, not just under a mark, and the old parent is left to the
      // check after the relink.
      removeForDelete(mgr, member, 0, false);
      if (to != Attribute)
        for (OutlineMember *m = member; m; m = outWalkSubtree(m, member)) outClearAttrData(mgr, m);
    }
    // A leaf that gains a child is a leaf no more: its key and value go.
    bool parentWasLeaf = newParent->dimensionType == OUT_DIM_ATTRIBUTE && !newParent->firstChild;
    // Leaf status had to be read before this call, because afterwards the new parent has a child.
    outRelinkMember(target, member, mode);
    if (parentWasLeaf && newParent != member->parent) parentWasLeaf = false;
    // In the other cases refreshMember deals with the parent; here it is not called, so the
    // parent's key and value are dropped directly.
    if (parentWasLeaf && to == Attribute && (moved == Attribute && !dimChanges)) {
      mgr.keys.Clear(newParent);
      outFreeAttributeValue((AttributeValue *)newParent->attributeValue);
      newParent->attributeValue = 0;
    }
    // Runs after the relink because refreshMember reads the new dimension, parent and siblings.
    if (to == Attribute && (moved != Attribute || dimChanges)) refreshMember(mgr, member);
    else if (to == Associated && (moved == Plain || dimChanges || moved == Attribute)) refreshMember(mgr, member);
    // Tested only now, when firstChild shows whether the moved member was the last child.
    if (moved == Attribute && oldParent && oldParent->dimensionType == OUT_DIM_ATTRIBUTE && !oldParent->firstChild)
      makeLeafAgain(mgr, oldParent);
  });
}

int outPasteAttrMember(OutlineMember *target, OutlineMember *member, int mode, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!target || !member) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    CAttrMgr &mgr = outAttrMgrOf(doc);
    for (OutlineMember *m = member; m; m = outWalkSubtree(m, member)) {
      // A pasted copy never owns a key of the table.
      if (m->attributeValue || m->attributeLinks || m->attributeExtra || m->attributeRole) {
        // Set before outClearAttrData, whose keys.Clear would otherwise act on the key number
        // copied along with the original's fields.
        m->attributeKey = 0xFFFFFFFFu;
        outClearAttrData(mgr, m);
      }
    }
    OutlineMember *newParent = mode == OUT_LINK_AFTER ? target->parent : target;
    // Read before the insert, which gives the parent a child and hides that it was a leaf.
    bool parentWasLeaf = newParent && newParent->dimensionType == OUT_DIM_ATTRIBUTE && !newParent->firstChild &&
                         !outIsDimensionMember(newParent);
    if (mode == OUT_LINK_AFTER) outInsertAfter(target, member);
    else outAddFirstChild(target, member);
    if (parentWasLeaf) mgr.keys.Clear(newParent);
    refreshMember(mgr, member);
  });
}

// Reorders the dimensions under the root into standard, attribute and attribute calculation ones,
// keeping the order within each group: A1, S1, C, S2 becomes S1, S2, A1, C. Nothing moves unless
// both standard and attribute dimensions exist.
int outMoveAttrDimensionsLast(OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!doc->root) return;
    std::vector<OutlineMember *> standard, attribute, calc;
    for (OutlineMember *d = doc->root->firstChild; d; d = d->nextSibling) {
      if (d->attributeRole == OUT_ROLE_ATTRIBUTE_CALC || d->dimensionType == OUT_DIM_ATTRIBUTE_CALC) calc.push_back(d);
      else if (d->dimensionType == OUT_DIM_ATTRIBUTE) attribute.push_back(d);
      else standard.push_back(d);
    }
    if (standard.empty() || attribute.empty()) return;
    std::vector<OutlineMember *> order(standard);
    order.insert(order.end(), attribute.begin(), attribute.end());
    order.insert(order.end(), calc.begin(), calc.end());
    // Links are rewritten only after the walk has finished and the full order is stored, so
    // running out of memory earlier leaves the chain as it was.
    for (size_t i = 0; i < order.size(); i++) {
      order[i]->previousSibling = i ? order[i - 1] : 0;
      order[i]->nextSibling = i + 1 < order.size() ? order[i + 1] : 0;
    }
    doc->root->firstChild = order[0];
  });
}

// Replaces all associations of one member with those in the list. An attribute dimension the list
// does not name ends up with an empty slot, and if it is named twice the later entry wins.
int outSetMemberAttrAssociations(MemberRef *list, OutlineMember *member, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    CAttrMgr &mgr = outAttrMgrOf(doc);
    OutlineMember *base = outGetDimension(member);
    if (!member || !outIsBaseDimension(base)) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    uint32_t n = base->associationCount;
    // The whole list is checked before any slot changes.
    std::vector<AttrSlot *> chosen(n, nullptr);
    for (MemberRef *e = list; e; e = e->next) {
      OutlineMember *a = e->member;
      if (!a || a->dimensionType != OUT_DIM_ATTRIBUTE) continue;
      OutlineMember *aDim = outGetDimension(a);
      uint32_t i = 0;
      for (; i < n; i++) {
        OutlineMember *d = outAttrDimArray(base)[i];
        // Dimensions are matched by name, not by pointer, and one the base is not associated with
        // rejects the whole list.
        if (d && aDim && d->name && aDim->name && strcmp(d->name, aDim->name) == 0) break;
      }
      if (i == n) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
      // The member stores the address of the key's table entry and not the attribute member, so
      // that entry has to hold exactly this member.
      AttrSlot *slot = mgr.keys.Slot(a->attributeKey, true);
      if (*slot != a) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
      chosen[i] = slot;
    }
    AttrSlot **slots = outAttrSlots(member);
    if (!slots) {
      slots = (AttrSlot **)outAlloc(sizeof(AttrSlot *) * n);
      if (!slots) outAttrThrow(OUT_ATTR_ERR_MEMORY);
      member->attributeExtra = slots;
    }
    for (uint32_t i = 0; i < n; i++) slots[i] = chosen[i];
    member->attributeRole = outAttrRole(member, n);
  });
}

// Makes the listed attribute dimensions the exact set of a dimension. Kept ones stay at their
// index, new ones first take over indices that became free, and only then is the array extended or
// cut. Holding A, B, C and asked for B, D, it puts D at index 0 and removes index 2, leaving D, B.
int outSetDimAttrAssociations(MemberRef *list, OutlineMember *dimension, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!dimension || !outIsDimensionMember(dimension) || dimension->dimensionType == OUT_DIM_ATTRIBUTE)
      outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    OutlineMember *base = dimension;
    uint32_t n = outIsBaseDimension(base) ? base->associationCount : 0;
    std::vector<OutlineMember *> wanted;
    for (MemberRef *e = list; e; e = e->next) {
      OutlineMember *a = e->member;
      if (!a || !outIsDimensionMember(a) || a->dimensionType != OUT_DIM_ATTRIBUTE) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
      bool ours = n && outAssociationIndex(base, a) < n;
      // An attribute dimension already in use elsewhere is refused, so it serves one base
      // dimension at a time.
      if (!ours && a->hasAttributeMembers == 1) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
      bool dup = false;
      for (OutlineMember *w : wanted) dup = dup || w == a;
      if (!dup) wanted.push_back(a);
    }
    std::vector<uint32_t> freeIndices;
    for (uint32_t i = 0; i < n; i++) {
      bool kept = false;
      for (OutlineMember *w : wanted) kept = kept || outAttrDimArray(base)[i] == w;
      if (!kept) freeIndices.push_back(i);
    }
    size_t nextFree = 0;
    for (OutlineMember *a : wanted) {
      if (n && outAssociationIndex(base, a) < n) continue;
      if (nextFree < freeIndices.size()) {
        uint32_t i = freeIndices[nextFree++];
        OutlineMember *old = outAttrDimArray(base)[i];
        if (old) {
          if ((old->attributeFlags & OUT_AFLAG_REMOVE_MARK) && base->pendingAssociations > 0)
            base->pendingAssociations--;
          old->attributeFlags &= ~OUT_AFLAG_REMOVE_MARK;
          old->hasAttributeMembers = 0;
        }
        outAttrDimArray(base)[i] = a;
        a->hasAttributeMembers = 1;
        // Members still point at values of the replaced dimension under this index, so their slots
        // are emptied.
        forEachSlots(base, n, i, false);
      } else {
        // Reached only when no free index is left, so one call never both extends the array and
        // removes entries.
        outAddAssociation(base, a);
      }
    }
    // From the highest index down, because each removal shifts the entries after it and would make
    // the remaining indices wrong.
    for (size_t k = freeIndices.size(); k-- > nextFree;) {
      uint32_t i = freeIndices[k];
      if (outAttrDimArray(base)[i]) outAttrDimArray(base)[i]->hasAttributeMembers = 0;
      outRemoveAssociationAt(base, i);
    }
    outRecomputeRoles(base);
  });
}

int outRemoveAttrAssociations(OutlineMember *member, int keepForUndo, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!member) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    removeForDelete(outAttrMgrOf(doc), member, keepForUndo, true);
  });
}

int outSaveAttrUndo(OutlineMember *member, OutlineMember **baseDimension, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!member || !baseDimension) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    OutlineMember *dim = outGetDimension(member);
    *baseDimension = dim && dim->dimensionType == OUT_DIM_ATTRIBUTE ? outFindBaseDimension(doc, dim) : 0;
  });
}

// Reverses removeForDelete once the member is linked again: leaves are registered, a parent that
// had become a leaf gives up its key and value, and a removal mark is taken off together with its
// pending count. A restored base dimension marks its attribute dimensions as in use again.
int outRestoreAttrMembers(OutlineMember *member, OutlineMember *baseDimension, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!member) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    CAttrMgr &mgr = outAttrMgrOf(doc);
    if (member->dimensionType == OUT_DIM_ATTRIBUTE) {
      for (OutlineMember *m = member; m; m = outWalkSubtree(m, member))
        if (!m->firstChild) mgr.keys.Reregister(m);
      // A parent that became a leaf with the delete has a child again.
      OutlineMember *p = member->parent;
      if (p && p->dimensionType == OUT_DIM_ATTRIBUTE && p->firstChild == member && !member->nextSibling) {
        mgr.keys.Clear(p);
        outFreeAttributeValue((AttributeValue *)p->attributeValue);
        p->attributeValue = 0;
      }
      OutlineMember *dim = outGetDimension(member);
      OutlineMember *base = baseDimension ? baseDimension : outFindBaseDimension(doc, dim);
      if (dim && (dim->attributeFlags & OUT_AFLAG_REMOVE_MARK)) {
        dim->attributeFlags &= ~OUT_AFLAG_REMOVE_MARK;
        if (base && base->pendingAssociations > 0) base->pendingAssociations--;
      }
      // The in-use flag returns only if the base still lists the dimension.
      if (base && outAssociationIndex(base, dim) < base->associationCount) {
        dim->hasAttributeMembers = 1;
        outRecomputeRoles(base);
      }
    } else if (outIsDimensionMember(member) && outIsBaseDimension(member)) {
      for (uint32_t i = 0; i < member->associationCount; i++)
        if (outAttrDimArray(member)[i]) outAttrDimArray(member)[i]->hasAttributeMembers = 1;
    }
  });
}

int outFreeAttrUndo(OutlineMember *member, OutlineMember *baseDimension, uint32_t kind, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    // Only a deleted attribute dimension still marked for removal loses its association.
    if (kind != OUT_UNDO_DELETE || !member || !outIsDimensionMember(member) ||
        member->dimensionType != OUT_DIM_ATTRIBUTE || !(member->attributeFlags & OUT_AFLAG_REMOVE_MARK))
      return;
    // When the undo data goes, the deletion is final, so the association kept under the mark is
    // now really removed. The recorded base serves when the search finds none.
    OutlineMember *base = outFindBaseDimension(doc, member);
    if (!base) base = baseDimension;
    if (!base || !outIsBaseDimension(base)) return;
    uint32_t i;
    while ((i = outAssociationIndex(base, member)) < base->associationCount) outRemoveAssociationAt(base, i);
  });
}

// An add under a leaf of an attribute dimension: the leaf gives its place (and key) to the
// new member, so the undo record keeps the key to give it back.
int outSaveAttrRenameUndo(OutlineMember *added, OutlineUndoAdd *record, uint32_t flag,
                          OutlineDocument *) {
  if (!record) return OUT_ATTR_ERR_SEMANTIC;
  record->attributeWords[0] = flag;
  record->attributeWords[1] = OUT_ATTR_NO_SAVED_KEY;
  OutlineMember *p = added ? added->parent : 0;
  // Only an added member without siblings can have displaced a leaf. Otherwise the word stays
  // OUT_ATTR_NO_SAVED_KEY, which makes undo and redo of the add return without doing anything.
  if (p && p->dimensionType == OUT_DIM_ATTRIBUTE && !hasSiblings(added)) record->attributeWords[1] = p->attributeKey;
  return 0;
}

// Turns the parent back into the leaf it was before the add. The added member must still be linked
// as its only child, since the parent is reached through it.
int outUndoAttrAdd(OutlineUndoAdd *record, OutlineDocument *doc) {
  OutlineMember *m = record ? record->member : 0;
  if (!doc || !doc->attributeManager || !m || m->dimensionType != OUT_DIM_ATTRIBUTE || m->firstChild ||
      hasSiblings(m) || record->attributeWords[1] == OUT_ATTR_NO_SAVED_KEY)
    return 0;
  const uint32_t key = record->attributeWords[1];
  return outAttrGuard(doc, true, [&] {
    CAttrMgr &mgr = outAttrMgrOf(doc);
    OutlineMember *p = m->parent;
    // The added member leaves the table before the parent is registered under the saved key.
    mgr.keys.Clear(m);
    if (!p || p->dimensionType != OUT_DIM_ATTRIBUTE) return;
    p->firstChild = 0;
    try {
      outBuildAttrValue(doc, p);
    } catch (...) {
      p->firstChild = m;
      throw;
    }
    p->firstChild = m;
    // Set before Reregister so the parent returns under its former key, the one associations made
    // before the add refer to.
    p->attributeKey = key;
    mgr.keys.Reregister(p);
    outRecomputeRoles(outFindBaseDimension(doc, outGetDimension(p)));
  });
}

// Counterpart of outUndoAttrAdd: the added member is registered again, and the parent, an inner
// member once more, loses its key and value.
int outRedoAttrAdd(OutlineUndoAdd *record, OutlineDocument *doc) {
  OutlineMember *m = record ? record->member : 0;
  if (!doc || !doc->attributeManager || !m || m->dimensionType != OUT_DIM_ATTRIBUTE || m->firstChild ||
      hasSiblings(m) || record->attributeWords[1] == OUT_ATTR_NO_SAVED_KEY)
    return 0;
  return outAttrGuard(doc, true, [&] {
    CAttrMgr &mgr = outAttrMgrOf(doc);
    OutlineMember *p = m->parent;
    mgr.keys.Reregister(m);
    if (!p || p->dimensionType != OUT_DIM_ATTRIBUTE) return;
    mgr.keys.Clear(p);
    outFreeAttributeValue((AttributeValue *)p->attributeValue);
    p->attributeValue = 0;
    outRecomputeRoles(outFindBaseDimension(doc, outGetDimension(p)));
  });
}

namespace {

// Hooks of the editing operations.
void hookRemove(OutlineDocument *doc, OutlineMember *m) { outRemoveAttrAssociations(m, 1, doc); }
void hookUpdateDimension(OutlineDocument *doc, OutlineMember *m) { outUpdateAttrDimension(m, doc); }

void *hookSaveUndo(OutlineDocument *doc, OutlineMember *m) {
  OutlineMember *base = 0;
  // A null result covers both a failed lookup and a failed allocation. hookFreeUndo ignores it,
  // and hookRestore then lets outRestoreAttrMembers search for the base dimension.
  if (outSaveAttrUndo(m, &base, doc)) return 0;
  AttrUndoData *data = (AttrUndoData *)outAlloc(sizeof(AttrUndoData));
  if (data) *data = AttrUndoData{m, base};
  return data;
}

void hookFreeUndo(OutlineDocument *doc, void *data, int mode) {
  AttrUndoData *d = (AttrUndoData *)data;
  if (!d) return;
  outFreeAttrUndo(d->member, d->base, (uint32_t)mode, doc);
  outFree(d);
}

void hookRestore(OutlineDocument *doc, OutlineMember *m, void *data) {
  outRestoreAttrMembers(m, data ? ((AttrUndoData *)data)->base : 0, doc);
}

int hookMove(OutlineDocument *doc, OutlineMember *target, OutlineMember *m, int mode) {
  // The hook carries out the move itself, so the relink has to happen even without a manager.
  if (!doc || !doc->attributeManager) {
    outRelinkMember(target, m, mode);
    return OUT_OK;
  }
  return outUpdateAttrOnMove(target, m, mode, doc);
}

// The entries of an add and its undo see the record; the hooks only the member and words.
OutlineUndoAdd addRecord(OutlineMember *m, const uint32_t words[2]) {
  return OutlineUndoAdd{m, m ? m->parent : 0, m ? m->previousSibling : 0, {words[0], words[1]}};
}

void hookRecordAdd(OutlineDocument *doc, OutlineMember *m, uint32_t editKind, uint32_t words[2]) {
  OutlineUndoAdd record = addRecord(m, words);
  outSaveAttrRenameUndo(m, &record, editKind, doc);
  // The record is a local copy, so the words have to be written back for undo and redo to see the
  // saved key.
  words[0] = record.attributeWords[0];
  words[1] = record.attributeWords[1];
}

void hookUndoAdd(OutlineDocument *doc, OutlineMember *m, const uint32_t words[2]) {
  OutlineUndoAdd record = addRecord(m, words);
  outUndoAttrAdd(&record, doc);
}

void hookRedoAdd(OutlineDocument *doc, OutlineMember *m, const uint32_t words[2]) {
  OutlineUndoAdd record = addRecord(m, words);
  outRedoAttrAdd(&record, doc);
}

void hookRename(OutlineDocument *doc, OutlineMember *m, const char *) {
  if (doc && doc->attributeManager) outRenameAttrMember(m, doc);
}

// A document the editor has not opened (no manager) is saved as the writer does alone.
int hookPrepareSave(OutlineDocument *doc) {
  return doc && doc->attributeManager ? outPrepareAttrSave(doc) : outNumberMembers(doc, 1);
}
int hookFinishSave(OutlineDocument *doc) {
  return doc && doc->attributeManager ? outFinishAttrSave(doc) : 0;
}

}  // namespace

void outInstallAttrHooks() {
  OutlineAttrSaveHooks save = {hookPrepareSave, hookFinishSave};
  outSetAttrSaveHooks(&save);
  // Entries are matched by position, so their order has to follow the fields of
  // OutlineAttrEditHooks; hookUpdateDimension fills two of them.
  OutlineAttrEditHooks edit = {hookRemove,  hookUpdateDimension, hookSaveUndo,  hookFreeUndo,
                               hookRestore, hookUpdateDimension, hookMove,      hookRecordAdd,
                               hookUndoAdd, hookRedoAdd,         hookRename};
  outSetAttrEditHooks(&edit);
}
