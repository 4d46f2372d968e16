// The member-selection form's rules tree: a mirror of one dimension's rule and member-filter
// nodes of the navigation tree. Items carry the rule or filter object as data; the nodes own
// the objects, the tree only points at them and records its item in each.
#ifndef RQD_RULESTREE_H
#define RQD_RULESTREE_H

#include "framework.h"
#include "fw_view.h"
#include "rqd_querymodel.h"

class CRQDTreeView;

class CRulesTree : public CTreeCtrl {
 public:
  // Empties the tree and inserts the dimension item's children, recursively, with the
  // navigation items' texts; parents are expanded and the first item made visible.
  void Rebuild(CRQDTreeView* navigation, HTREEITEM dimensionItem, long location);
  // The filter's text as the last child of the parent item, which is expanded.
  HTREEITEM AddSubsetItem(HTREEITEM parent, CRQDSubset* subset);
  // Deletes the object's item (and what is below it) and forgets the item in the object.
  void RemoveItem(CRQDTreeItemOwner* object);
  // Re-inserts the item after its next sibling (down) or before its previous one (up),
  // with its subtree; selects the new item. FALSE when it cannot move that way.
  BOOL MoveDown(HTREEITEM item);
  BOOL MoveUp(HTREEITEM item);
  void SelectRule(CRQDRule* rule);
  // Orders the root items, or the children of `parent`, by their navigation nodes' order
  // keys.
  void SortByOrder(CRQDTreeView* navigation, HTREEITEM parent);

  CRQDTreeItemOwner* ObjectOf(HTREEITEM item) const {
    return item ? reinterpret_cast<CRQDTreeItemOwner*>(GetItemData(item)) : nullptr;
  }
  CRQDRule* RuleOf(HTREEITEM item) const { return dynamic_cast<CRQDRule*>(ObjectOf(item)); }
  CRQDSubset* SubsetOf(HTREEITEM item) const { return dynamic_cast<CRQDSubset*>(ObjectOf(item)); }
  // The item showing the object, found by its data; null when it is not shown.
  HTREEITEM ItemOf(const CRQDTreeItemOwner* object) const;
  // The rule of the item or of its nearest ancestor holding one.
  HTREEITEM RuleItemOf(HTREEITEM item) const;

  long m_location = 114;
  // The navigation tree's dimension item the tree mirrors.
  HTREEITEM m_dimensionItem = nullptr;

 private:
  void InsertChildren(CRQDTreeView* navigation, HTREEITEM from, HTREEITEM to);
  HTREEITEM CopyItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after);
  HTREEITEM FindBelow(HTREEITEM first, const CRQDTreeItemOwner* object) const;
};

#endif
