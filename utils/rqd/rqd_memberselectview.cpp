// The member-selection form: its two trees, the commands of their menus, the member-name
// drag from the member tree and its drop on the rules tree, the member preview and the
// steps the navigation tree and its nodes call to keep the rules tree in step.
#include "rqd_memberselectview.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "rqd_designer.h"
#include "rqd_hold.h"
#include "rqd_dragdrop.h"
#include "rqd_frame.h"
#include "rqd_latestperiod.h"
#include "rqd_memberpreview.h"
#include "rqd_finddialog.h"
#include "rqd_memberinfosheet.h"
#include "rqd_messages.h"
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

IMPLEMENT_DYNCREATE(CMemberSelectView, CFormView)

namespace {

// Asked for on each use and not kept, so it follows the designer object; 0 while there is none.
QORHINST rqdFormInstance() { return g_rqdDesigner ? static_cast<QORHINST>(g_rqdDesigner->m_hQorInst) : 0; }

// The words of a rule's display text, from the composer's strings.
struct RuleWords {
  CString children = rqdString(IDS_RQD_RULE_CHILDREN);
  CString childrenAndMember = rqdString(IDS_RQD_RULE_CHILDREN_MEMBER);
  CString descendants = rqdString(IDS_RQD_RULE_DESCENDANTS);
  CString descendantsAndMember = rqdString(IDS_RQD_RULE_DESCENDANTS_MEMBER);
  CString separator = rqdString(IDS_RQD_RULE_SEPARATOR);
  RqdRuleWords Words() const { return {children, childrenAndMember, descendants, descendantsAndMember, separator}; }
};

// The text is composed by the rule itself. AddRule calls this for that effect alone, before it
// reads m_display for the new tree item.
const std::string& rqdRuleText(CRQDRule* rule) {
  const RuleWords words;
  return rule->GetDisplayText(words.Words());
}

// Hands OLE's calls on the rules tree's window to the form.
class CRulesDropTarget : public COleDropTarget {
 public:
  explicit CRulesDropTarget(CMemberSelectView* form) : m_form(form) {}
  DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override { return m_form->DragOverRules(data); }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) override { return m_form->DragOverRules(data); }
  BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) override {
    return m_form->DropOnRules(data, point);
  }

 private:
  // Not owned. The form owns this target and deletes it in OnDestroy or in its destructor, so the
  // pointer holds for as long as the target lives.
  CMemberSelectView* m_form;
};

// Restores the earlier cursor when the scope ends, so each early return in Preview puts it back.
struct WaitCursor {
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ~WaitCursor() { SetCursor(old); }
};

// An item that is not present is taken out of the popup, not greyed. ShowContextMenu loads the
// menu afresh each time, so the item is there again at the next opening.
void applyState(HMENU popup, UINT id, const RqdMenuItemState& state) {
  if (!state.present) {
    RemoveMenu(popup, id, MF_BYCOMMAND);
    return;
  }
  EnableMenuItem(popup, id, MF_BYCOMMAND | (state.enabled ? MF_ENABLED : MF_GRAYED));
  CheckMenuItem(popup, id, MF_BYCOMMAND | (state.checked ? MF_CHECKED : MF_UNCHECKED));
}

// The menu's command ids, submenus included.
void commandsOf(HMENU menu, std::vector<UINT>& ids) {
  // The ids are gathered into a list before any state is applied: applyState may remove items, and
  // that would shift the positions this loop counts by.
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      commandsOf(sub, ids);
      continue;
    }
    const UINT id = GetMenuItemID(menu, i);
    // An id of 0 is what separators usually carry, and -1 is what GetMenuItemID returns for an
    // item without a command id of its own; neither can be passed to applyState.
    if (id != 0 && id != static_cast<UINT>(-1)) ids.push_back(id);
  }
}

}  // namespace

// OnMenuCommand reaches the information sheet and the find dialog through this table only, so
// replacing an entry changes what those two commands open.
RqdMemberFormCalls g_rqdMemberFormCalls = {rqdShowMemberInfo, rqdShowFindMember};

CMemberSelectView::CMemberSelectView() : CFormView(IDD_RQD_MEMBER_SELECT) {}

// Covers a form deleted without a WM_DESTROY. After OnDestroy the pointer is null and the delete
// does nothing.
CMemberSelectView::~CMemberSelectView() { delete m_dropTarget; }

// ---- setting up

void CMemberSelectView::AttachTrees() {
  // Both WM_CREATE and Initialise call this. A tree whose control did not exist at the first call
  // is tried again at the next, and m_attached is set only when both trees are subclassed.
  if (m_attached || !m_hWnd) return;
  if (!m_members.m_hWnd) m_members.SubclassDlgItem(IDC_RQD_MEMBER_TREE, this);
  if (!m_rules.m_hWnd) m_rules.SubclassDlgItem(IDC_RQD_RULES_TREE, this);
  if (!m_members.m_hWnd || !m_rules.m_hWnd) return;
  SetWindowContextHelpId(m_members.m_hWnd, RQD_HELP_MEMBER_TREE);
  SetWindowContextHelpId(m_rules.m_hWnd, RQD_HELP_RULES_TREE);
  // The form works without a drop target and then merely takes no drops. Since m_attached is set
  // either way, a failed registration is not tried again until OnDestroy has cleared the flag.
  if (!m_dropTarget) {
    m_dropTarget = new CRulesDropTarget(this);
    // Without OLE on the thread there is nothing to register with.
    if (!m_dropTarget->Register(&m_rules)) {
      delete m_dropTarget;
      m_dropTarget = nullptr;
    }
  }
  m_attached = true;
}

// Looked up from the tree item at each call instead of being stored, because the node can be
// released while a dialog is up. The kind is checked before the cast, so an item of another kind
// gives null, and callers must expect that.
CRQDDimItemNode* CMemberSelectView::DimensionNode() const {
  CRQDNode* node = m_navigation && m_dimensionItem ? m_navigation->NodeOf(m_dimensionItem) : nullptr;
  return node && node->Kind() == RQD_NODE_DIMITEM ? static_cast<CRQDDimItemNode*>(node) : nullptr;
}

void CMemberSelectView::Initialise(QORHCTX context, QOROTLHANDLE outline, const char* dimension,
                                   CRQDTreeView* navigation, HTREEITEM dimensionItem, unsigned viewMode, long location,
                                   BOOL suppressShared, const char* aliasTable) {
  // Comes first, because the rebuild and the loading below need the tree windows.
  AttachTrees();
  m_viewMode = viewMode;
  m_addKind = viewMode;
  m_location = location;
  m_context = context;
  m_navigation = navigation;
  m_dimensionItem = dimensionItem;
  m_rules.Rebuild(navigation, dimensionItem, location);
  m_members.m_location = location;
  const char* name = dimension ? dimension : "";
  // A tree loaded from another sheet's outline is never queried with this one's handle.
  const bool otherOutline = outline != 0 && outline != m_outline;
  m_outline = outline;
  // The member tree is loaded only for a new dimension name, another outline, or when it has no
  // outline yet. Coming back to the same dimension with the same handle keeps the tree as the user
  // left it, while the rules tree above is rebuilt each time.
  if (m_dimension.IsEmpty() || m_dimension != name || otherOutline || !m_members.m_outline) {
    m_dimension = name;
    m_members.m_suppressShared = suppressShared;
    m_members.m_aliasTable = aliasTable ? aliasTable : "";
    LoadMemberTree(viewMode);
  }
}

// Without an outline the navigation tree opens the sheet's; without one nothing is shown.
void CMemberSelectView::LoadMemberTree(unsigned viewMode) {
  if (!m_outline && m_navigation) {
    unsigned long handle = 0;
    if (m_navigation->OpenOutline(&handle, m_dimensionItem)) m_outline = static_cast<QOROTLHANDLE>(handle);
  }
  CRQDDimItemNode* item = DimensionNode();
  // A copy, so the name passed in stays valid even if Initialise changes the field it came from.
  const CString alias = m_members.m_aliasTable;
  m_members.Initialise(m_outline, item, viewMode, m_location, m_members.m_suppressShared, alias, rqdFormInstance());
  // Read back from the tree and not taken from the argument, so the form follows the mode the tree
  // really ended in.
  m_viewMode = m_members.m_viewMode;
  // The menu's commands work on the selection: the dimension's first member starts selected.
  if (!m_members.GetSelectedItem())
    if (HTREEITEM first = m_members.GetRootItem()) m_members.SelectItem(first);
}

// The emptied name is what makes the next Initialise load the member tree again, even for the same
// dimension.
void CMemberSelectView::ForgetOutline() {
  m_dimension = "";
  m_outline = 0;
  m_members.Clear();
}

// Empties the rules tree and lets go of the dimension. With no dimension item DimensionNode
// returns null, so AddRule refuses until Initialise names a new one. The member tree and its
// outline stay.
void CMemberSelectView::Reset() {
  if (m_rules.m_hWnd) m_rules.DeleteAllItems();
  m_dimensionItem = nullptr;
  m_rules.m_dimensionItem = nullptr;
}

// ---- what the navigation tree and its nodes call

CRQDNode* CMemberSelectView::NavigationNodeOf(CRQDTreeItemOwner* object) const {
  CRQDNode* node = object && m_navigation ? m_navigation->NodeOf(static_cast<HTREEITEM>(object->m_treeItem)) : nullptr;
  // The node must point back to the same tree item as the object. Otherwise the result is null,
  // which the callers treat as an object no longer in the navigation tree.
  return node && node->m_treeItem == object->m_treeItem ? node : nullptr;
}

// The two trees have item handles of their own, so the rule or filter object that both share is
// what finds the item to remove.
void CMemberSelectView::NodeDeleted(CRQDNode* node) {
  if (!m_rules.m_hWnd || !node) return;
  if (CRQDTreeItemOwner* object = static_cast<CRQDTreeItemOwner*>(node->SyncObject())) m_rules.RemoveItem(object);
}

void CMemberSelectView::NodeReordered(CRQDNode* node) {
  if (!m_rules.m_hWnd || !node || !m_navigation) return;
  CRQDTreeItemOwner* object = static_cast<CRQDTreeItemOwner*>(node->SyncObject());
  HTREEITEM item = m_rules.ItemOf(object);
  if (!item) return;
  // Only the siblings of the moved item are put in order. For a rule at the top level the parent
  // is null.
  m_rules.SortByOrder(m_navigation, m_rules.GetParentItem(item));
}

// A level move carries the filter's subtree: the mirror is rebuilt and the filter selected.
void CMemberSelectView::SubsetMoved(CRQDNode* node) {
  if (!m_rules.m_hWnd || !m_navigation || !m_dimensionItem || !node) return;
  m_rules.Rebuild(m_navigation, m_dimensionItem, m_location);
  if (HTREEITEM item = m_rules.ItemOf(static_cast<CRQDTreeItemOwner*>(node->SyncObject()))) m_rules.SelectItem(item);
}

void CMemberSelectView::SelectRule(CRQDRule* rule) {
  if (m_rules.m_hWnd) m_rules.SelectRule(rule);
}

BOOL CMemberSelectView::FindMember(const char* name) { return m_members.m_hWnd && m_members.FindMember(name); }

BOOL CMemberSelectView::AddSelectedAsRule() {
  const UINT before = m_rules.m_hWnd ? m_rules.GetCount() : 0;
  OnMenuCommand(RQD_MSL_ADD_RULE);
  return m_rules.m_hWnd && m_rules.GetCount() > before;
}

// ---- rules

// No when the dimension was released while the question was up.
bool CMemberSelectView::ConfirmColumns() {
  // Away from the column location the answer is yes without a question, so callers need not test
  // the location themselves.
  if (m_location != RQD_LOCATION_COLUMN) return true;
  // Taken before the question, because the message box runs a message loop in which the node may
  // be deleted. Alive is asked only after the answer is in.
  CRQDNodeHold hold(DimensionNode());
  return ConfirmLoseRestrictions(this) == IDYES && hold.Alive();
}

// The methods that change a rule call this last, when the rule and the texts in both trees already
// show the new state.
void CMemberSelectView::NotifyChanged() {
  if (m_navigation) m_navigation->NotifyQueryChanged(DimensionNode(), TRUE, m_location == RQD_LOCATION_COLUMN, FALSE);
}

BOOL CMemberSelectView::AddRule(const std::string& name, uint32_t kind, HTREEITEM before) {
  CRQDDimItemNode* item = DimensionNode();
  // All the silent refusals come before the question, so the user is not asked about a rule that
  // could not be added anyway.
  if (!item || name.empty() || !m_rules.m_hWnd || !ConfirmColumns()) return FALSE;
  // The rule the new one goes before, by its navigation node, looked up before anything moves.
  CRQDRule* beforeRule = before ? m_rules.RuleOf(m_rules.RuleItemOf(before)) : nullptr;
  CRQDRule* rule = new CRQDRule;
  rule->m_name = name;
  // The kind starts out as the member tree's view mode, passed directly or inside a dropped block.
  // A value outside the range from RQD_RULE_MEMBER to RQD_RULE_LATEST becomes a plain member rule.
  rule->m_kind = kind >= RQD_RULE_MEMBER && kind <= RQD_RULE_LATEST ? kind : static_cast<uint32_t>(RQD_RULE_MEMBER);
  // A period-to-date rule runs up to a period: the first of the time dimension's periods
  // until the latest-period dialog picks another.
  if (rule->m_kind == RQD_RULE_LATEST && item->m_timeMembers.empty() && m_outline)
    item->LoadOutlineInfo(m_outline, rqdFormInstance());
  if (rule->m_kind == RQD_RULE_LATEST && !item->m_timeMembers.empty()) rule->m_latest = item->m_timeMembers.front();
  // Must follow the name, kind and period, since the display text is made from them and is used
  // for the tree item below.
  rqdRuleText(rule);
  // A page dimension holds one rule: the navigation tree deletes the others first.
  if (m_location == RQD_LOCATION_PAGE) beforeRule = nullptr;
  if (!m_navigation->AddRuleTo(item, rule)) return FALSE;
  // Done only after AddRuleTo has succeeded, so a refusal leaves the shown rules as they were.
  if (m_location == RQD_LOCATION_PAGE) m_rules.DeleteAllItems();
  CRQDNode* node = m_navigation->NodeOf(static_cast<HTREEITEM>(rule->m_treeItem));
  CRQDNode* beforeNode = beforeRule ? NavigationNodeOf(beforeRule) : nullptr;
  HTREEITEM after = TVI_LAST;
  // Both trees are given the same order. With rules A, B, C and a new N dropped on B, the item
  // before B is A, so N goes after A in each tree: A, N, B, C. Dropped on A there is no earlier
  // item, and TVI_FIRST puts N at the top.
  if (node && beforeNode) {
    HTREEITEM previous = m_navigation->Next(beforeNode->m_treeItem, TVGN_PREVIOUS);
    m_navigation->ReorderByKey(node, previous ? previous : TVI_FIRST);
    previous = m_rules.ItemOf(beforeRule);
    previous = previous ? m_rules.GetPrevSiblingItem(previous) : nullptr;
    after = previous ? previous : TVI_FIRST;
  }
  TVINSERTSTRUCTA insert = {};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<char*>(rule->m_display.c_str());
  // The cast to the base class comes before the one to an integer: the base part may lie at
  // another address than the rule, and code that reads lParam back as a CRQDTreeItemOwner needs
  // the base's address.
  insert.item.lParam = reinterpret_cast<LPARAM>(static_cast<CRQDTreeItemOwner*>(rule));
  HTREEITEM shown = m_rules.InsertItem(&insert);
  // The rule remembers its item in this tree besides m_treeItem, its item in the navigation tree.
  // The two handles must not be mixed up.
  rule->m_rulesTreeItem = shown;
  if (shown) m_rules.SelectItem(shown);
  NotifyChanged();
  return shown != nullptr;
}

void CMemberSelectView::SetRelation(uint32_t relation) {
  HTREEITEM item = m_rules.m_hWnd ? m_rules.GetSelectedItem() : nullptr;
  CRQDRule* rule = m_rules.RuleOf(item);
  // Choosing the relation that is already set ends here, with no question and no change notice.
  if (!rule || rule->m_relation == relation || !ConfirmColumns()) return;
  rule->m_relation = relation;
  m_rules.SetItemText(item, rqdRuleText(rule).c_str());
  // The navigation tree shows the same rule, so its text has to be refreshed along with the item
  // here.
  if (CRQDNode* node = NavigationNodeOf(rule)) m_navigation->RefreshText(node);
  NotifyChanged();
}

void CMemberSelectView::ChooseLatestPeriod() {
  HTREEITEM item = m_rules.m_hWnd ? m_rules.GetSelectedItem() : nullptr;
  CRQDRule* rule = m_rules.RuleOf(item);
  CRQDDimItemNode* dimension = DimensionNode();
  if (!rule || rule->m_kind != RQD_RULE_LATEST || !dimension) return;
  // The periods are read from the outline on first need, as in AddRule. Without an outline the
  // dialog gets an empty list.
  if (dimension->m_timeMembers.empty() && m_outline) dimension->LoadOutlineInfo(m_outline, rqdFormInstance());
  CLatestPeriodDialog dialog(this);
  dialog.m_candidates = dimension->m_timeMembers;
  CRQDNodeHold hold(NavigationNodeOf(rule));
  // The rule may be deleted while the dialog is up, so Alive is tested before the rule is touched
  // again. Cancel or an empty choice leaves the old period in place.
  if (dialog.DoModal() != IDOK || !hold.Alive() || dialog.m_latest.empty()) return;
  rule->m_latest = dialog.m_latest;
  m_rules.SetItemText(item, rqdRuleText(rule).c_str());
  if (CRQDNode* node = NavigationNodeOf(rule)) m_navigation->RefreshText(node);
  NotifyChanged();
}

// A rule asks confirmation 4, a member filter 3; at the column location 7 follows.
BOOL CMemberSelectView::DeleteSelected(bool ask) {
  HTREEITEM item = m_rules.m_hWnd ? m_rules.GetSelectedItem() : nullptr;
  CRQDTreeItemOwner* object = m_rules.ObjectOf(item);
  CRQDNode* node = NavigationNodeOf(object);
  if (!node) return FALSE;
  // A no to either question deletes nothing. With ask false both questions are skipped, which
  // DeleteAll uses after its first item.
  if (ask && (!node->ConfirmDelete() || !ConfirmColumns())) return FALSE;
  // The item leaves the rules tree first, while the object that identifies it still exists. Only
  // then is the navigation tree told to delete the rule or filter.
  m_rules.RemoveItem(object);
  if (CRQDRule* rule = dynamic_cast<CRQDRule*>(object)) m_navigation->DeleteRule(rule);
  else if (CRQDSubset* subset = dynamic_cast<CRQDSubset*>(object)) m_navigation->DeleteSubset(subset);
  return TRUE;
}

void CMemberSelectView::DeleteAll() {
  if (!m_rules.m_hWnd || m_location == RQD_LOCATION_PAGE) return;
  // Only the first item asks. With three rules, a yes for the first deletes all three, and a no
  // leaves all three.
  bool first = true;
  // The root is fetched anew in each round, because the round before has removed the last one.
  // DeleteSelected works on the selection, so the root is selected first.
  while (HTREEITEM root = m_rules.GetRootItem()) {
    m_rules.SelectItem(root);
    if (!DeleteSelected(first)) {
      // An item whose node is gone cannot be asked about: it leaves the mirror.
      if (!first && !NavigationNodeOf(m_rules.ObjectOf(root))) {
        m_rules.DeleteItem(root);
        continue;
      }
      break;
    }
    first = false;
  }
}

void CMemberSelectView::NewFilter(UINT id) {
  HTREEITEM item = m_rules.m_hWnd ? m_rules.GetSelectedItem() : nullptr;
  CRQDTreeItemOwner* object = m_rules.ObjectOf(item);
  CRQDNode* node = NavigationNodeOf(object);
  if (!node) return;
  const bool onRule = id == RQD_MSL_NEW_FILTER;
  // The plain command needs a rule as the selected item, the AND and OR commands a filter.
  if (onRule ? node->Kind() != RQD_NODE_RULE : node->Kind() != RQD_NODE_SUBSET) return;
  // A rule of a page dimension and a period-to-date rule take no filter.
  if (onRule && (m_location == RQD_LOCATION_PAGE || static_cast<CRQDRule*>(object)->m_kind == RQD_RULE_LATEST)) return;
  if (!ConfirmColumns()) return;
  m_navigation->EnsureDimensionData(node->m_treeItem);
  const bool after = id == RQD_MSL_NEW_FILTER_OR;
  // OR puts the new filter beside the selected one, AND puts it beneath. For a filter F under rule
  // R, OR adds to R directly after F, while AND adds to F as its last child.
  HTREEITEM navParent = after ? m_navigation->Next(node->m_treeItem, TVGN_PARENT) : node->m_treeItem;
  CRQDSubset* subset = new CRQDSubset;
  HTREEITEM added = m_navigation->AddSubset(navParent, subset, after ? node->m_treeItem : TVI_LAST);
  if (!added) return;
  // The filter's item goes where its node went: the mirror is rebuilt around it.
  if (after) {
    m_rules.Rebuild(m_navigation, m_dimensionItem, m_location);
  } else {
    m_rules.AddSubsetItem(item, subset);
  }
  // Looked up by the object, which works after either branch; a rebuild replaces the item handles,
  // so `item` may no longer be valid here.
  if (HTREEITEM shown = m_rules.ItemOf(subset)) m_rules.SelectItem(shown);
  // The property pane shows the member filter's form once there is one.
  CRQDFrame* frame = dynamic_cast<CRQDFrame*>(m_navigation->FrameWindow());
  // The frame, the pane or the form may be missing. The filter has then been added all the same
  // and only its form is not shown.
  CPropertyView* property = frame ? frame->PropertyView() : nullptr;
  if (property && property->GetForm(RQD_FORM_SUBSET))
    if (CRQDNode* filter = m_navigation->NodeOf(added)) filter->Activate(frame->HelpView(), property);
}

// ---- the member preview

void CMemberSelectView::Preview() {
  if (!m_navigation || !m_rules.m_hWnd) return;
  WaitCursor wait;
  CRQDQuery query;
  // A scratch query is filled with the rules in the order shown, so the dimension's own query is
  // not touched. Items without a live node in the navigation tree are skipped.
  for (HTREEITEM i = m_rules.GetRootItem(); i; i = m_rules.GetNextSiblingItem(i))
    if (CRQDRule* rule = m_rules.RuleOf(i))
      if (NavigationNodeOf(rule)) m_navigation->AddRuleToQuery(static_cast<HTREEITEM>(rule->m_treeItem), query);
  // If no script can be generated, the empty string leads to an empty report text, and the preview
  // ends before the server is called.
  const std::string script =
      query.GenerateMemberListScript(RQD_LOCATION_COLUMN) ? query.m_script : std::string();
  const std::string text = rqdMemberPreviewText(script);
  if (text.empty()) return;
  const UINT maximum = CMemberPreviewDialog::MaximumMembers(m_navigation);
  RqdMemberPreviewScan scan(maximum);
  // The result is not used: names scanned before a failure are still shown, and with none at all
  // the preview ends below.
  rqdRunMemberPreview(m_context, rqdFormInstance(), text, scan);
  if (scan.Truncated()) {
    char message[512];
    snprintf(message, sizeof message, rqdString(IDS_RQD_PREVIEW_LIMIT), static_cast<int>(maximum));
    // The message box runs a message loop, so the dimension can go away while it is up. The dialog
    // is then not opened.
    CRQDNodeHold hold(DimensionNode());
    g_rqdTreeMessage(message, MB_OK | MB_ICONQUESTION);
    if (!hold.Alive()) return;
  }
  if (scan.Names().empty()) return;
  CMemberPreviewDialog dialog(this);
  dialog.m_total = static_cast<unsigned long>(scan.Lines());
  dialog.SetMembers(scan.Names());
  // Ended with its sheet: a preview never outlives the members it shows.
  CRQDNodeHold hold(DimensionNode());
  dialog.DoModal();
}

// ---- drag and drop

COleDataSource* CMemberSelectView::StartMemberDrag(HTREEITEM item) {
  if (!item || !m_members.m_hWnd) return nullptr;
  const CString text = m_members.ItemText(item);
  if (text.IsEmpty()) return nullptr;
  // The private block carries the name together with the view mode, which becomes the rule's kind
  // when it is dropped. Plain text is added below for other programs.
  COleDataSource* source =
      rqdStartDrag(g_rqdCfRuleName, MakeMemberNameBlock(text, static_cast<long>(m_members.m_viewMode)), item, &m_members);
  if (source) {
    // CacheGlobalData hands the memory over to the data source, so it is not freed here.
    if (HGLOBAL plain = MakeTextBlock(text)) source->CacheGlobalData(CF_TEXT, plain);
  }
  return source;
}

DROPEFFECT CMemberSelectView::DragOverRules(COleDataObject* data) {
  const RqdDrag* drag = rqdDragOf(data, g_rqdCfRuleName);
  // Comparing the source with this form's own member tree refuses drags begun anywhere else, even
  // when they carry the same format.
  return drag && drag->source == &m_members ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CMemberSelectView::DropOnRules(COleDataObject* data, CPoint point) {
  const RqdDrag* drag = rqdDragOf(data, g_rqdCfRuleName);
  RqdMemberNameBlock block;
  // The source is tested again and the block must be readable before anything changes; otherwise
  // the drop is refused.
  if (!drag || drag->source != &m_members ||
      !rqdReadMemberNameBlock(drag->block.data(), drag->block.size(), &block))
    return FALSE;
  UINT flags = 0;
  HTREEITEM over = m_rules.HitTest(point, &flags);
  // HitTest also returns an item for a point beside its label or in its indent. Only a hit on the
  // item itself means "insert before it"; any other drop appends the rule at the end.
  if (!(flags & TVHT_ONITEM)) over = nullptr;
  const BOOL added = AddRule(block.name, block.viewMode, over);
  ::SetFocus(m_rules.m_hWnd);
  return added;
}

// ---- menus

void CMemberSelectView::UpdateMemberMenu(HMENU popup) {
  RqdMemberMenuContext context;
  context.location = static_cast<uint32_t>(m_location);
  context.rulesTreeHasItems = m_rules.m_hWnd && m_rules.GetCount() > 0;
  HTREEITEM selected = m_members.m_hWnd ? m_members.GetSelectedItem() : nullptr;
  context.hasSelection = selected != nullptr;
  CMSLMemberNames* names = m_members.Names(selected);
  // A member that was never expanded may have no child items yet, so its recorded child count is
  // consulted as well.
  context.selectionHasChildren = selected && (m_members.GetChildItem(selected) || (names && names->m_childCount));
  context.viewMode = m_members.m_viewMode;
  context.dimensionType = m_members.m_dimensionType;
  context.suppressShared = m_members.m_suppressShared != FALSE;
  context.aliasCount = static_cast<int>(m_members.m_aliasTables.size());
  context.aliasIndex = m_members.m_aliasIndex;
  std::vector<UINT> ids;
  commandsOf(popup, ids);
  // The alias commands are left out here, because UpdateAliasMenu deals with that part of the
  // popup. Their state is set after it has run, and they are only enabled or greyed, not removed.
  for (UINT id : ids)
    if (id < RQD_MSL_ALIAS_FIRST || id > RQD_MSL_ALIAS_LAST) applyState(popup, id, rqdMemberMenuState(id, context));
  m_members.UpdateAliasMenu(popup);
  for (UINT id = RQD_MSL_ALIAS_FIRST; id <= RQD_MSL_ALIAS_LAST; ++id) {
    const RqdMenuItemState state = rqdMemberMenuState(id, context);
    if (state.present) EnableMenuItem(popup, id, MF_BYCOMMAND | (state.enabled ? MF_ENABLED : MF_GRAYED));
  }
}

void CMemberSelectView::UpdateRulesMenu(HMENU popup) {
  RqdRulesMenuContext context;
  context.location = static_cast<uint32_t>(m_location);
  context.treeHasItems = m_rules.m_hWnd && m_rules.GetCount() > 0;
  HTREEITEM selected = m_rules.m_hWnd ? m_rules.GetSelectedItem() : nullptr;
  // Kind and relation are filled in only for a rule. For a filter, or with nothing selected, they
  // keep the defaults of the context.
  if (CRQDRule* rule = m_rules.RuleOf(selected)) {
    context.selected = RQD_SELECTED_RULE;
    context.ruleKind = rule->m_kind;
    context.ruleRelation = rule->m_relation;
  } else if (m_rules.SubsetOf(selected)) {
    context.selected = RQD_SELECTED_FILTER;
  }
  std::vector<UINT> ids;
  commandsOf(popup, ids);
  for (UINT id : ids) applyState(popup, id, rqdRulesMenuState(id, context));
}

void CMemberSelectView::ShowContextMenu(HWND tree, POINT at) {
  const bool rules = tree == m_rules.m_hWnd;
  CTreeCtrl& control = rules ? static_cast<CTreeCtrl&>(m_rules) : static_cast<CTreeCtrl&>(m_members);
  if (!control.m_hWnd) return;
  POINT where = at;
  // Both coordinates are -1 when the menu is opened from the keyboard. It then appears under the
  // selected item's label, or at the tree's top left corner when there is no such item or its
  // rectangle cannot be had.
  if (at.x == -1 && at.y == -1) {
    RECT r;
    HTREEITEM item = control.GetSelectedItem();
    if (item && control.GetItemRect(item, &r, TRUE)) {
      where = POINT{r.left, r.bottom};
    } else {
      where = POINT{0, 0};
    }
    ::ClientToScreen(control.m_hWnd, &where);
  } else {
    POINT client = at;
    ::ScreenToClient(control.m_hWnd, &client);
    UINT flags = 0;
    HTREEITEM item = control.HitTest(client, &flags);
    // A right click does not move a tree control's selection for good, and the commands work on
    // the selection, so the item under the pointer is selected before the menu states are worked
    // out.
    if (item && (flags & TVHT_ONITEM)) control.SelectItem(item);
  }
  HMENU menu = LoadMenuA(fwModuleHandle(), MAKEINTRESOURCEA(rules ? IDM_RQD_RULES_TREE : IDM_RQD_MEMBER_TREE));
  if (!menu) return;
  if (HMENU popup = GetSubMenu(menu, 0)) {
    if (rules) {
      UpdateRulesMenu(popup);
    } else {
      UpdateMemberMenu(popup);
    }
    // The flag is up exactly while the menu is tracked, as tracking runs a message loop of its
    // own.
    g_rqdInModalLoop = TRUE;
    // Without TPM_RETURNCMD the choice arrives at this window as WM_COMMAND with lParam 0, and
    // WindowProc passes it to OnMenuCommand.
    RQDFrameEntryPoints()->trackMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, where.x, where.y, m_hWnd);
    g_rqdInModalLoop = FALSE;
  }
  // Destroys the popup too, which belongs to the loaded menu.
  DestroyMenu(menu);
}

// TRUE means the command belongs to this form, even if the selection or view mode left nothing to
// do. FALSE lets WindowProc pass it on to CFormView.
BOOL CMemberSelectView::OnMenuCommand(UINT id) {
  switch (id) {
    case RQD_MSL_ADD_RULE:
    // Shares the code of adding, because AddRule itself replaces the present rule at the page
    // location.
    case RQD_MSL_REPLACE_RULE: {
      HTREEITEM selected = m_members.m_hWnd ? m_members.GetSelectedItem() : nullptr;
      if (selected) AddRule(static_cast<const char*>(m_members.ItemText(selected)), m_members.m_viewMode, nullptr);
      return TRUE;
    }
    case RQD_MSL_VIEW_NAME:
    case RQD_MSL_VIEW_GENERATION:
    case RQD_MSL_VIEW_LEVEL:
    case RQD_MSL_VIEW_TIME:
      // The mode is the id's distance from RQD_MSL_VIEW_NAME plus one: that command gives mode 1,
      // and an id two above it gives mode 3. The ids must therefore stay in step with the modes.
      LoadMemberTree(id - RQD_MSL_VIEW_NAME + 1);
      return TRUE;
    case RQD_MSL_SUPPRESS_SHARED:
      m_members.m_suppressShared = !m_members.m_suppressShared;
      if (m_navigation) m_navigation->SetSuppressShared(m_dimensionItem, m_members.m_suppressShared);
      return TRUE;
    case RQD_MSL_EXPAND:
    case RQD_MSL_EXPAND_ALL: {
      HTREEITEM selected = m_members.m_hWnd ? m_members.GetSelectedItem() : nullptr;
      if (!selected) return TRUE;
      m_members.SelectItem(selected);
      // Expanding a single level is left to the control, which opens the selected item on the
      // numeric plus key; that is why the item is selected first.
      if (id == RQD_MSL_EXPAND_ALL) m_members.ExpandAll(selected);
      else ::SendMessageA(m_members.m_hWnd, WM_KEYDOWN, VK_ADD, 0);
      m_members.EnsureVisible(selected);
      return TRUE;
    }
    case RQD_MSL_MEMBER_INFO: {
      HTREEITEM selected = m_members.m_hWnd ? m_members.GetSelectedItem() : nullptr;
      // Only in view mode 1, the one RQD_MSL_VIEW_NAME loads, is the information sheet opened; in
      // other modes the command does nothing.
      if (selected && m_members.m_viewMode == 1)
        g_rqdMemberFormCalls.memberInfo(this, m_members.MemberName(selected), m_outline, rqdFormInstance());
      return TRUE;
    }
    case RQD_MSL_FIND:
      if (m_members.m_viewMode == 1) g_rqdMemberFormCalls.findMember(this);
      return TRUE;
    case RQD_MSL_NEW_FILTER:
    case RQD_MSL_NEW_FILTER_AND:
    case RQD_MSL_NEW_FILTER_OR: NewFilter(id); return TRUE;
    case RQD_MSL_LATEST: ChooseLatestPeriod(); return TRUE;
    case RQD_MSL_PREVIEW: Preview(); return TRUE;
    case RQD_MSL_DELETE_RULE:
      // DeleteSelected takes rules and filters alike, so the type is tested here and the command
      // for rules cannot delete a filter, nor the one below a rule.
      if (m_rules.m_hWnd && m_rules.RuleOf(m_rules.GetSelectedItem())) DeleteSelected();
      return TRUE;
    case RQD_MSL_DELETE_FILTER:
      if (m_rules.m_hWnd && m_rules.SubsetOf(m_rules.GetSelectedItem())) DeleteSelected();
      return TRUE;
    case RQD_MSL_DELETE_ALL: DeleteAll(); return TRUE;
    default: break;
  }
  if (id >= RQD_MSL_ALIAS_NONE && id <= RQD_MSL_ALIAS_LAST) {
    // The index is -1 for no alias table, else the distance from RQD_MSL_ALIAS_FIRST. With two
    // tables the indexes 0 and 1 are valid, and an id giving 2 is ignored. The table already in
    // use is not chosen again.
    const int index = id == RQD_MSL_ALIAS_NONE ? -1 : static_cast<int>(id - RQD_MSL_ALIAS_FIRST);
    if (index >= static_cast<int>(m_members.m_aliasTables.size())) return TRUE;
    if (index != m_members.m_aliasIndex) {
      m_members.ChooseAliasTable(index);
      if (m_navigation) m_navigation->SetAliasTable(m_dimensionItem, m_members.m_aliasTable);
    }
    return TRUE;
  }
  // 0 means the id is not a relation command.
  if (const uint32_t relation = rqdRelationOfCommand(id)) {
    SetRelation(relation);
    return TRUE;
  }
  return FALSE;
}

// ---- messages

void CMemberSelectView::OnDoubleClick() {
  DWORD pos = GetMessagePos();
  // The notification carries no position, so the message's screen position is used. The casts keep
  // the sign: on a monitor left of the main one the word 0xFFF6 must be read as -10, not 65526.
  POINT at = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
  ::ScreenToClient(m_members.m_hWnd, &at);
  UINT flags = 0;
  HTREEITEM item = m_members.HitTest(at, &flags);
  // A double click beside an item's label adds no rule.
  if (!item || !(flags & TVHT_ONITEM)) return;
  m_members.SelectItem(item);
  OnMenuCommand(RQD_MSL_ADD_RULE);
}

LRESULT CMemberSelectView::OnNotify(NMHDR* header) {
  if (header->hwndFrom == m_members.m_hWnd) {
    if (header->code == NM_DBLCLK) OnDoubleClick();
    if (header->code == TVN_BEGINDRAGA) {
      const NMTREEVIEWA* tv = reinterpret_cast<const NMTREEVIEWA*>(header);
      if (COleDataSource* source = StartMemberDrag(tv->itemNew.hItem)) {
        // Returns only when the drag is over, and a drop on the rules tree runs inside it. The
        // drag record that DropOnRules looks up must last until then, so rqdEndDrag comes after.
        source->DoDragDrop(DROPEFFECT_COPY);
        rqdEndDrag();
      }
    }
  } else if (header->hwndFrom == m_rules.m_hWnd && header->code == TVN_KEYDOWN) {
    if (reinterpret_cast<const NMTVKEYDOWN*>(header)->wVKey == VK_DELETE) DeleteSelected();
  }
  return 0;
}

// The member tree keeps its corner and takes the whole change; the rules tree and its label
// move down by the change in height, the rules tree widening with the form.
void CMemberSelectView::OnSize(UINT type, int cx, int cy) {
  // A minimized window reports a size of zero. Keeping the last real size makes the difference
  // right when the form is restored.
  if (type == SIZE_MINIMIZED) return;
  if (m_lastSize.cx || m_lastSize.cy) {
    // From 300 by 400 to 340 by 460, dx is 40 and dy is 60. The member tree grows by both, the
    // label moves down 60, and the rules tree moves down 60 and widens by 40.
    const int dx = cx - m_lastSize.cx, dy = cy - m_lastSize.cy;
    auto place = [this](HWND control, int moveY, int growX, int growY) {
      if (!control) return;
      // The rectangle comes in screen coordinates and is mapped to the form's, which SetWindowPos
      // expects for a child window.
      RECT r;
      ::GetWindowRect(control, &r);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      // A form made very small could bring these below zero; they are cut off at 0 when the window
      // is placed.
      const int w = r.right - r.left + growX, h = r.bottom - r.top + growY;
      ::SetWindowPos(control, nullptr, r.left, r.top + moveY, w > 0 ? w : 0, h > 0 ? h : 0,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // The controls by id: they follow the form from its first size, attached or not.
    place(::GetDlgItem(m_hWnd, IDC_RQD_MEMBER_TREE), 0, dx, dy);
    place(::GetDlgItem(m_hWnd, IDC_RQD_RULES_LABEL), dy, 0, 0);
    place(::GetDlgItem(m_hWnd, IDC_RQD_RULES_TREE), dy, dx, 0);
  }
  m_lastSize = SIZE{cx, cy};
}

void CMemberSelectView::OnDestroy() {
  if (m_dropTarget) {
    // Revoked while the rules tree still has its window, since the registration is tied to that
    // window. The children are destroyed only after their parent's WM_DESTROY.
    m_dropTarget->Revoke();
    delete m_dropTarget;
    m_dropTarget = nullptr;
  }
  if (m_members.m_hWnd) {
    // Must come before UnsubclassWindow, which detaches the object from its window and leaves no
    // handle to delete items through.
    m_members.DeleteAllItems();
    m_members.UnsubclassWindow();
  }
  if (m_rules.m_hWnd) m_rules.UnsubclassWindow();
  // Lets AttachTrees run again should the form get a new window.
  m_attached = false;
}

LRESULT CMemberSelectView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // The base class goes first. If the controls do not exist yet when it returns, AttachTrees
      // leaves the flag unset and Initialise tries again.
      LRESULT result = CFormView::WindowProc(message, wParam, lParam);
      AttachTrees();
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      // The starting size, from which the first OnSize works out its difference.
      m_lastSize = SIZE{client.right, client.bottom};
      return result;
    }
    case WM_COMMAND:
      // lParam is 0 for menu and accelerator commands, while a control's notification carries its
      // window handle and goes to the base class.
      if (lParam == 0 && OnMenuCommand(LOWORD(wParam))) return 0;
      break;
    case WM_CONTEXTMENU: {
      HWND tree = reinterpret_cast<HWND>(wParam);
      POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // Opened from the keyboard, the menu belongs to the rules tree if that has the focus, and
      // otherwise to the member tree.
      if (at.x == -1 && at.y == -1) tree = ::GetFocus() == m_rules.m_hWnd ? m_rules.m_hWnd : m_members.m_hWnd;
      if (tree == m_members.m_hWnd || tree == m_rules.m_hWnd) {
        ShowContextMenu(tree, at);
        return 0;
      }
      break;
    }
    case WM_NOTIFY: {
      // The base class handles the notification first and its result is returned. OnNotify may
      // then run a whole drag or a dialog before this returns.
      LRESULT result = CFormView::WindowProc(message, wParam, lParam);
      OnNotify(reinterpret_cast<NMHDR*>(lParam));
      return result;
    }
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
    // The trees are detached before the base class sees the message.
    case WM_DESTROY: OnDestroy(); break;
  }
  return CFormView::WindowProc(message, wParam, lParam);
}

// ---- the navigation tree's side

CMemberSelectView* rqdMemberForm(CRQDTreeView* tree) {
  // Null when the tree, its frame, the property pane or the form is missing. The functions below
  // then do nothing.
  CRQDFrame* frame = tree ? dynamic_cast<CRQDFrame*>(tree->FrameWindow()) : nullptr;
  CPropertyView* property = frame ? frame->PropertyView() : nullptr;
  return property ? dynamic_cast<CMemberSelectView*>(property->GetForm(RQD_FORM_MEMBERS)) : nullptr;
}

BOOL rqdInitMemberForm(CRQDDimItemNode* item, CPropertyView* property) {
  CMemberSelectView* form =
      property ? dynamic_cast<CMemberSelectView*>(property->GetForm(RQD_FORM_MEMBERS)) : nullptr;
  CRQDWorksheetNode* sheet = item ? static_cast<CRQDWorksheetNode*>(item->Ancestor(RQD_NODE_WORKSHEET)) : nullptr;
  if (!form || !sheet || !item->m_treeView) return FALSE;
  long outline = 0, context = 0;
  // Only a server failure stops here. The outline may still be 0 otherwise, and LoadMemberTree
  // then tries to open it through the navigation tree.
  if (sheet->m_sheet.GetOutline(&outline) == RQD_OUTLINE_STS_SERVER) return FALSE;
  sheet->m_sheet.GetContext(&context);
  form->Initialise(static_cast<QORHCTX>(context), static_cast<QOROTLHANDLE>(outline), item->m_name, item->m_treeView,
                   item->m_treeItem, 1, item->m_location, item->m_suppressShared, item->m_aliasTable);
  return TRUE;
}

void rqdMemberFormForgetOutline(CRQDTreeView* tree) {
  if (CMemberSelectView* form = rqdMemberForm(tree)) form->ForgetOutline();
}

void rqdMemberFormReset(CRQDTreeView* tree) {
  if (CMemberSelectView* form = rqdMemberForm(tree)) form->Reset();
}

void rqdMemberFormSubsetMoved(CRQDTreeView* tree, CRQDNode* subset) {
  if (CMemberSelectView* form = rqdMemberForm(tree)) form->SubsetMoved(subset);
}
