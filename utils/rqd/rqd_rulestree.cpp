// The rules tree: rebuilt from the navigation tree, and kept in step with it item by item.
#include "rqd_rulestree.h"

#include <map>
#include <vector>

#include "rqd_node.h"
#include "rqd_tree.h"

namespace {

// The object a node hands the rules tree: its rule or member filter, or null.
CRQDTreeItemOwner* objectOfNode(CRQDNode* node) {
  // A null node fails both casts and gives null, so callers need not test the node first.
  if (CRQDRuleNode* rule = dynamic_cast<CRQDRuleNode*>(node)) return rule->m_rule.Get();
  if (CRQDSubsetNode* subset = dynamic_cast<CRQDSubsetNode*>(node)) return subset->m_subset.Get();
  return nullptr;
}

void setItemOf(CRQDTreeItemOwner* object, HTREEITEM item) {
  // A null object matches neither type and nothing is recorded, so items without an object can be
  // passed in.
  if (CRQDRule* rule = dynamic_cast<CRQDRule*>(object)) rule->m_rulesTreeItem = item;
  if (CRQDSubset* subset = dynamic_cast<CRQDSubset*>(object)) subset->m_rulesTreeItem = item;
}

}  // namespace

void CRulesTree::InsertChildren(CRQDTreeView* navigation, HTREEITEM from, HTREEITEM to) {
  CTreeCtrl& nav = navigation->GetTreeCtrl();
  for (HTREEITEM child = nav.GetChildItem(from); child; child = nav.GetNextSiblingItem(child)) {
    // An item that is neither rule nor filter is still shown, with null as its data, so the mirror
    // keeps the same shape as the navigation tree.
    CRQDTreeItemOwner* object = objectOfNode(navigation->NodeOf(child));
    TVINSERTSTRUCTA insert = {};
    insert.hParent = to;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    // Kept in a local because pszText points into it until InsertItem returns.
    const CString text = nav.GetItemText(child);
    insert.item.pszText = const_cast<char*>(static_cast<const char*>(text));
    // The pointer is stored as the base type that ObjectOf casts it back to; storing a derived
    // pointer could give a different address.
    insert.item.lParam = reinterpret_cast<LPARAM>(object);
    HTREEITEM item = InsertItem(&insert);
    // When an insertion fails, the whole subtree below it is left out.
    if (!item) continue;
    setItemOf(object, item);
    InsertChildren(navigation, child, item);
    // Expanding comes after the recursion, since an item without children has nothing to expand.
    if (GetChildItem(item)) Expand(item, TVE_EXPAND);
  }
}

void CRulesTree::Rebuild(CRQDTreeView* navigation, HTREEITEM dimensionItem, long location) {
  m_location = location;
  m_dimensionItem = dimensionItem;
  // Painting is held back while the tree is emptied and filled, then one full repaint follows.
  SetRedraw(FALSE);
  DeleteAllItems();
  // Without a navigation tree or a dimension item the tree is simply left empty.
  if (navigation && dimensionItem) InsertChildren(navigation, dimensionItem, TVI_ROOT);
  if (HTREEITEM first = GetRootItem()) EnsureVisible(first);
  SetRedraw(TRUE);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

HTREEITEM CRulesTree::AddSubsetItem(HTREEITEM parent, CRQDSubset* subset) {
  if (!subset) return nullptr;
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<char*>(subset->m_display.c_str());
  // Cast to the base type first, as ObjectOf and FindBelow read the data in that form.
  insert.item.lParam = reinterpret_cast<LPARAM>(static_cast<CRQDTreeItemOwner*>(subset));
  HTREEITEM item = InsertItem(&insert);
  subset->m_rulesTreeItem = item;
  if (parent) Expand(parent, TVE_EXPAND);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  return item;
}

HTREEITEM CRulesTree::FindBelow(HTREEITEM first, const CRQDTreeItemOwner* object) const {
  for (HTREEITEM item = first; item; item = GetNextSiblingItem(item)) {
    // Depth first: an item is tested before its children, and its children before its next
    // sibling.
    if (ObjectOf(item) == object) return item;
    if (HTREEITEM found = FindBelow(GetChildItem(item), object)) return found;
  }
  return nullptr;
}

// The object's own record of its item is a hint only: an object shown once and not since
// keeps a handle the control has let go, so the item is looked up by its data.
HTREEITEM CRulesTree::ItemOf(const CRQDTreeItemOwner* object) const {
  // A null object must stop here, because it would match the first item that carries no data.
  if (!object || !m_hWnd) return nullptr;
  return FindBelow(GetRootItem(), object);
}

void CRulesTree::RemoveItem(CRQDTreeItemOwner* object) {
  HTREEITEM item = ItemOf(object);
  // The record is cleared even when the object is not shown, as it may still hold an old handle.
  setItemOf(object, nullptr);
  if (!item) return;
  // The objects below lose their items with it.
  std::vector<HTREEITEM> below = {item};
  // The list grows while it is walked, so it is indexed rather than iterated. If item 1 has
  // children 2 and 3, and 2 has child 4, the order is 1, 2, 3, 4.
  for (size_t i = 0; i < below.size(); ++i) {
    for (HTREEITEM c = GetChildItem(below[i]); c; c = GetNextSiblingItem(c)) below.push_back(c);
    // This has to happen before DeleteItem, after which the items' data can no longer be read.
    setItemOf(ObjectOf(below[i]), nullptr);
  }
  DeleteItem(item);
}

// Copies an item and its subtree under parent, after the given sibling, and leaves the original
// for the caller to delete. Texts are cut at 255 characters.
HTREEITEM CRulesTree::CopyItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
  char text[256] = "";
  TVITEMA old = {};
  old.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
  old.hItem = item;
  old.pszText = text;
  old.cchTextMax = sizeof text;
  old.stateMask = TVIS_EXPANDED;
  if (!TreeView_GetItem(m_hWnd, &old)) return nullptr;
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = text;
  insert.item.lParam = old.lParam;
  HTREEITEM copy = InsertItem(&insert);
  if (!copy) return nullptr;
  // The object now records the copy, so deleting the original leaves no record of a dead handle.
  setItemOf(ObjectOf(copy), copy);
  // The first child goes to the front and each later one behind the child copied before it, which
  // keeps their order.
  HTREEITEM last = TVI_FIRST;
  for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) {
    HTREEITEM moved = CopyItem(c, copy, last);
    if (moved) last = moved;
  }
  if (old.state & TVIS_EXPANDED) Expand(copy, TVE_EXPAND);
  return copy;
}

BOOL CRulesTree::MoveDown(HTREEITEM item) {
  HTREEITEM next = item ? GetNextSiblingItem(item) : nullptr;
  if (!next) return FALSE;
  HTREEITEM parent = GetParentItem(item);
  // The copy goes in before the original is deleted, so a failed copy loses nothing. Moving A in
  // A, B, C gives A, B, A', C and then B, A', C.
  HTREEITEM copy = CopyItem(item, parent ? parent : TVI_ROOT, next);
  if (!copy) return FALSE;
  DeleteItem(item);
  SelectItem(copy);
  return TRUE;
}

BOOL CRulesTree::MoveUp(HTREEITEM item) {
  HTREEITEM previous = item ? GetPrevSiblingItem(item) : nullptr;
  if (!previous) return FALSE;
  HTREEITEM before = GetPrevSiblingItem(previous);
  HTREEITEM parent = GetParentItem(item);
  // Insertion is always after something, so the anchor is the item two places up. Moving C in A,
  // B, C uses A and gives A, C', B; moving B has no such item and uses the front.
  HTREEITEM copy = CopyItem(item, parent ? parent : TVI_ROOT, before ? before : TVI_FIRST);
  if (!copy) return FALSE;
  DeleteItem(item);
  SelectItem(copy);
  return TRUE;
}

void CRulesTree::SelectRule(CRQDRule* rule) {
  if (HTREEITEM item = ItemOf(rule)) SelectItem(item);
}

HTREEITEM CRulesTree::RuleItemOf(HTREEITEM item) const {
  for (; item; item = GetParentItem(item))
    if (RuleOf(item)) return item;
  return nullptr;
}

namespace {

// The order keys of the rule and filter nodes under a navigation item, by their objects.
void collectKeys(CRQDTreeView* navigation, HTREEITEM from, std::map<CRQDTreeItemOwner*, int>& keys) {
  CTreeCtrl& nav = navigation->GetTreeCtrl();
  for (HTREEITEM child = nav.GetChildItem(from); child; child = nav.GetNextSiblingItem(child)) {
    CRQDNode* node = navigation->NodeOf(child);
    // Keys are kept by object, since the rules tree's items carry the object and not the node.
    if (CRQDTreeItemOwner* object = objectOfNode(node)) keys[object] = node->m_orderKey;
    collectKeys(navigation, child, keys);
  }
}

int CALLBACK compareByOrder(LPARAM a, LPARAM b, LPARAM data) {
  const std::map<CRQDTreeItemOwner*, int>& keys = *reinterpret_cast<const std::map<CRQDTreeItemOwner*, int>*>(data);
  auto keyOf = [&keys](LPARAM object) {
    auto found = keys.find(reinterpret_cast<CRQDTreeItemOwner*>(object));
    // An item whose object has no key sorts as 0.
    return found == keys.end() ? 0 : found->second;
  };
  const int ka = keyOf(a), kb = keyOf(b);
  // Comparing instead of subtracting avoids overflow with keys far apart.
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

}  // namespace

void CRulesTree::SortByOrder(CRQDTreeView* navigation, HTREEITEM parent) {
  if (!navigation || !m_dimensionItem) return;
  std::map<CRQDTreeItemOwner*, int> keys;
  // Keys are gathered for the whole dimension, so the same map serves whichever parent is sorted.
  collectKeys(navigation, m_dimensionItem, keys);
  TVSORTCB sort = {};
  sort.hParent = parent ? parent : TVI_ROOT;
  sort.lpfnCompare = compareByOrder;
  sort.lParam = reinterpret_cast<LPARAM>(&keys);
  // Sorts one level only, moving subtrees with their items. The call finishes before it returns,
  // so the local map may be passed by address.
  SortChildrenCB(&sort);
}
