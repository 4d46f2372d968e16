// The navigation tree's drags and drops: dimensions between layout places, rules, member
// filters, restrictions and sort rules to new positions. A drag starts from the tree's own
// begin-drag notification; a drop is taken only from the drag the composer itself started,
// and each does what the matching menu command does, with the same questions.
#include <cstring>

#include "rqd_dragdrop.h"
#include "rqd_tree.h"
#include "rqd_views.h"

namespace {

// Hands OLE's calls on the tree's window to the tree.
class CRQDTreeDropTarget : public COleDropTarget {
 public:
  explicit CRQDTreeDropTarget(CRQDTreeView* tree) : m_tree(tree) {}
  DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) override {
    return m_tree->DragOverAt(data, point);
  }
  void OnDragLeave(CWnd*) override { m_tree->DragLeft(); }
  BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
    return m_tree->DropAt(data, effect, point);
  }

 private:
  CRQDTreeView* m_tree;
};

// The node kind each format carries.
RqdNodeKind KindOf(UINT format) {
  if (format == g_rqdCfDimension) return RQD_NODE_DIMITEM;
  if (format == g_rqdCfRule) return RQD_NODE_RULE;
  if (format == g_rqdCfSubset) return RQD_NODE_SUBSET;
  if (format == g_rqdCfFilter) return RQD_NODE_FILTER;
  if (format == g_rqdCfSortItem) return RQD_NODE_SORTITEM;
  return RQD_NODE_KINDS;
}

}  // namespace

// Without OLE on the thread there is nothing to register with, and no target is kept.
void CRQDTreeView::RegisterDropTarget() {
  if (!m_dropTarget) m_dropTarget = new CRQDTreeDropTarget(this);
  if (m_dropTarget->Register(this)) return;
  delete m_dropTarget;
  m_dropTarget = nullptr;
}

void CRQDTreeView::RevokeDropTarget() {
  if (!m_dropTarget) return;
  m_dropTarget->Revoke();
  delete m_dropTarget;
  m_dropTarget = nullptr;
}

COleDataSource* CRQDTreeView::StartItemDrag(HTREEITEM item) {
  CRQDNode* node = NodeOf(item);
  if (!node || node->m_treeItem != item) return nullptr;
  const char* name = node->m_name;
  switch (node->Kind()) {
    case RQD_NODE_DIMITEM:
      return rqdStartDrag(g_rqdCfDimension,
                          MakeDimensionBlock(name, item, static_cast<CRQDDimItemNode*>(node)->m_location, this), item,
                          this);
    case RQD_NODE_SUBSET: return rqdStartDrag(g_rqdCfSubset, MakeItemBlock(name, item), item, this);
    case RQD_NODE_RULE: return rqdStartDrag(g_rqdCfRule, MakeItemBlock(name, item), item, this);
    case RQD_NODE_FILTER: return rqdStartDrag(g_rqdCfFilter, MakeItemBlock(name, item), item, this);
    case RQD_NODE_SORTITEM: return rqdStartDrag(g_rqdCfSortItem, MakeItemBlock(name, item), item, this);
    default: return nullptr;
  }
}

// Only a press on the item itself drags it; the drag runs with move as its only effect.
void CRQDTreeView::OnBeginDrag(const NMTREEVIEWA* tv) {
  UINT flags = 0;
  HTREEITEM item = GetTreeCtrl().HitTest(tv->ptDrag, &flags);
  if (!item || !(flags & TVHT_ONITEM)) return;
  COleDataSource* source = StartItemDrag(item);
  if (!source) return;
  source->DoDragDrop(DROPEFFECT_MOVE);
  rqdEndDrag();
}

HTREEITEM CRQDTreeView::ItemAtPoint(CPoint point) {
  UINT flags = 0;
  return GetTreeCtrl().HitTest(point, &flags);
}

DROPEFFECT CRQDTreeView::PlanDrop(COleDataObject* data, HTREEITEM target, UINT* format, CRQDNode** dragged,
                                  CRQDNode** onto) {
  *format = 0;
  *dragged = *onto = nullptr;
  CRQDNode* to = NodeOf(target);
  if (!to || !data) return DROPEFFECT_NONE;
  for (UINT f : {g_rqdCfDimension, g_rqdCfRule, g_rqdCfFilter, g_rqdCfSubset, g_rqdCfSortItem})
    if (f && data->IsDataAvailable(static_cast<CLIPFORMAT>(f))) {
      *format = f;
      break;
    }
  const RqdDrag* drag = rqdDragOf(data, *format);
  // The recorded item must still be an item of this tree holding a node of the format's kind.
  CRQDNode* from = drag ? NodeOf(drag->item) : nullptr;
  if (!from || from->m_treeItem != drag->item || from->Kind() != KindOf(*format) || from == to)
    return DROPEFFECT_NONE;
  const HTREEITEM parent = Next(from->m_treeItem, TVGN_PARENT);
  bool move = false;
  switch (from->Kind()) {
    case RQD_NODE_DIMITEM:
      move = (to->Kind() == RQD_NODE_DIMHEADER || to->Kind() == RQD_NODE_DIMITEM) && DimensionsNodeOf(from) &&
             DimensionsNodeOf(from) == DimensionsNodeOf(to);
      break;
    case RQD_NODE_RULE:
      move = (to->Kind() == RQD_NODE_DIMITEM || to->Kind() == RQD_NODE_RULE) &&
             from->Ancestor(RQD_NODE_DIMITEM) == to->Ancestor(RQD_NODE_DIMITEM);
      break;
    case RQD_NODE_FILTER:
    case RQD_NODE_SORTITEM:
      move = target == parent || Next(target, TVGN_PARENT) == parent;
      break;
    case RQD_NODE_SUBSET: {
      move = (to->Kind() == RQD_NODE_RULE || to->Kind() == RQD_NODE_SUBSET) &&
             from->Ancestor(RQD_NODE_DIMITEM) == to->Ancestor(RQD_NODE_DIMITEM);
      // Never into its own subtree.
      for (HTREEITEM i = target; i && move; i = Next(i, TVGN_PARENT)) move = i != from->m_treeItem;
      break;
    }
    default: break;
  }
  if (!move) return DROPEFFECT_NONE;
  *dragged = from;
  *onto = to;
  return DROPEFFECT_MOVE;
}

DROPEFFECT CRQDTreeView::DragOverAt(COleDataObject* data, CPoint point) {
  HTREEITEM target = ItemAtPoint(point);
  UINT format = 0;
  CRQDNode *dragged = nullptr, *onto = nullptr;
  const DROPEFFECT effect = target ? PlanDrop(data, target, &format, &dragged, &onto) : DROPEFFECT_NONE;
  GetTreeCtrl().SelectDropTarget(effect == DROPEFFECT_MOVE ? target : nullptr);
  return effect;
}

void CRQDTreeView::DragLeft() { GetTreeCtrl().SelectDropTarget(nullptr); }

BOOL CRQDTreeView::DropAt(COleDataObject* data, DROPEFFECT effect, CPoint point) {
  GetTreeCtrl().SelectDropTarget(nullptr);
  HTREEITEM target = ItemAtPoint(point);
  UINT format = 0;
  CRQDNode *dragged = nullptr, *onto = nullptr;
  if (!target || PlanDrop(data, target, &format, &dragged, &onto) == DROPEFFECT_NONE) return FALSE;
  BOOL done = FALSE;
  switch (dragged->Kind()) {
    case RQD_NODE_DIMITEM: done = DropDimension(static_cast<CRQDDimItemNode*>(dragged), onto); break;
    case RQD_NODE_RULE: done = DropRule(dragged, onto); break;
    case RQD_NODE_SORTITEM: done = DropSortItem(dragged, onto); break;
    case RQD_NODE_FILTER: done = DropRestriction(dragged, onto); break;
    case RQD_NODE_SUBSET: done = DropSubset(dragged, onto, effect); break;
    default: break;
  }
  ::SetFocus(m_hWnd);
  return done;
}

// On a place it becomes that place's first dimension; on a dimension it follows it.
BOOL CRQDTreeView::DropDimension(CRQDDimItemNode* dragged, CRQDNode* onto) {
  if (onto->Kind() == RQD_NODE_DIMHEADER)
    return MoveDimension(dragged->m_treeItem, TVI_FIRST, static_cast<CRQDDimHeaderNode*>(onto)->m_location, TRUE,
                         TRUE) != nullptr;
  return MoveDimension(dragged->m_treeItem, onto->m_treeItem, static_cast<CRQDDimItemNode*>(onto)->m_location, TRUE,
                       TRUE) != nullptr;
}

namespace {

void rqdActivate(CRQDTreeView* tree, CRQDNode* node) {
  CRQDFrame* frame = dynamic_cast<CRQDFrame*>(tree->FrameWindow());
  node->Activate(frame ? frame->HelpView() : nullptr, frame ? frame->PropertyView() : nullptr);
}

}  // namespace

// On its dimension it becomes the first rule, on a rule it follows it; a column dimension's
// rule asks first, as Up and Down do, and the reorder marks the query changed.
BOOL CRQDTreeView::DropRule(CRQDNode* dragged, CRQDNode* onto) {
  if (!dragged->ConfirmMove()) return FALSE;
  ReorderByKey(dragged, onto->Kind() == RQD_NODE_RULE ? onto->m_treeItem : TVI_FIRST);
  GetTreeCtrl().SelectItem(dragged->m_treeItem);
  dragged->OnReorder(FrameWindow());
  rqdActivate(this, dragged);
  return TRUE;
}

BOOL CRQDTreeView::DropSortItem(CRQDNode* dragged, CRQDNode* onto) {
  ReorderByKey(dragged, onto->Kind() == RQD_NODE_SORTITEM ? onto->m_treeItem : TVI_FIRST);
  dragged->OnReorder(FrameWindow());
  GetTreeCtrl().SelectItem(dragged->m_treeItem);
  return TRUE;
}

// Only the first restriction shows no AND/OR: the moved one shows its text anew, and so does
// the one after it when it became first, or the first one otherwise.
BOOL CRQDTreeView::DropRestriction(CRQDNode* dragged, CRQDNode* onto) {
  ReorderByKey(dragged, onto->Kind() == RQD_NODE_FILTER ? onto->m_treeItem : TVI_FIRST);
  dragged->OnReorder(FrameWindow());
  RefreshText(dragged);
  const HTREEITEM other = dragged->IsFirst() ? Next(dragged->m_treeItem, TVGN_NEXT)
                                             : Next(Next(dragged->m_treeItem, TVGN_PARENT), TVGN_CHILD);
  if (CRQDNode* node = NodeOf(other)) RefreshText(node);
  GetTreeCtrl().SelectItem(dragged->m_treeItem);
  rqdActivate(this, dragged);
  return TRUE;
}

// On a rule, or with the move effect on another member filter, it becomes that node's first
// filter; otherwise it follows the filter it was dropped on. It takes its subtree along, and
// every filter moved learns the rule it now belongs to, so its fragment names that rule.
BOOL CRQDTreeView::DropSubset(CRQDNode* dragged, CRQDNode* onto, DROPEFFECT effect) {
  if (!dragged->ConfirmMove()) return FALSE;
  const bool under = onto->Kind() == RQD_NODE_RULE || effect == DROPEFFECT_MOVE;
  HTREEITEM parent = under ? onto->m_treeItem : Next(onto->m_treeItem, TVGN_PARENT);
  HTREEITEM after = under ? TVI_FIRST : onto->m_treeItem;
  if (!MoveSubtree(dragged->m_treeItem, parent, after, TRUE)) return FALSE;
  CRQDRuleNode* rule = static_cast<CRQDRuleNode*>(dragged->Ancestor(RQD_NODE_RULE));
  LearnRule(dragged->m_treeItem, rule, static_cast<CRQDDimItemNode*>(dragged->Ancestor(RQD_NODE_DIMITEM)));
  if (rule && !(GetTreeCtrl().GetItemState(rule->m_treeItem, TVIS_EXPANDED) & TVIS_EXPANDED))
    GetTreeCtrl().Expand(rule->m_treeItem, TVE_EXPAND);
  if (g_rqdFormSteps.rulesTreeMove) g_rqdFormSteps.rulesTreeMove(this, dragged);
  if (g_rqdFormSteps.queryChanged) g_rqdFormSteps.queryChanged(this, dragged, dragged->IsInColumnDimension());
  return TRUE;
}

// The rule and dimension are found once: a chain of filters is walked once, not per level.
void CRQDTreeView::LearnRule(HTREEITEM item, CRQDRuleNode* rule, CRQDDimItemNode* dimension) {
  CRQDNode* node = NodeOf(item);
  if (!node || node->Kind() != RQD_NODE_SUBSET) return;
  if (CRQDSubset* subset = static_cast<CRQDSubsetNode*>(node)->m_subset.Get()) {
    if (dimension) {
      subset->m_dimension = static_cast<const char*>(dimension->m_name);
      subset->m_dateFormat = dimension->m_dateFormat;
    }
    if (rule && rule->m_rule.Get()) {
      subset->m_ruleMember = rule->m_rule.Get()->m_name;
      subset->m_ruleKind = rule->m_rule.Get()->m_kind;
    }
  }
  for (HTREEITEM child = Next(item, TVGN_CHILD); child; child = Next(child, TVGN_NEXT))
    LearnRule(child, rule, dimension);
}
