// The data-filtering form: filling from a ranking, the ranking's switches, counts and
// combos, the restriction list with its menu, double clicks and Delete key, resizing, and
// the navigation tree's steps for both data-filtering forms.
#include "rqd_filttreeview.h"

#include <algorithm>

#include "rqd_filteringview.h"
#include "rqd_frame.h"
#include "rqd_messages.h"
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_tree.h"
#include "rqd_views.h"

// Ties one form's controls to a ranking object and to the restriction nodes under its header in
// the navigation tree. Initialise takes the header item, rebuilds the list and fills the controls;
// later notifications come through WindowProc to OnCommand, OnNotify or OnSpin. Changes to the
// ranking end in NotifyChanged, while the list commands change the tree's nodes first and then the
// list. List items hold tree items, not node pointers, so each command looks its node up again and
// stops when it is gone. The free functions at the end are the way in from the tree's side.
IMPLEMENT_DYNCREATE(CFiltTreeView, CFormView)

void rqdRestrictionFormsForget(const void* object);

namespace {

// The static is built at first use. The constructor adds each form and the destructor removes it,
// so a pointer found here is that of a live form.
std::vector<CFiltTreeView*>& LiveForms() {
  static std::vector<CFiltTreeView*> forms;
  return forms;
}

// The match is exact, case included, and the first of equal names wins. The result counts from 0:
// "Sales" in {"Year", "Sales"} gives 1, and -1 means not found.
int NameIndex(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

std::string CountText(uint32_t count) { return std::to_string(count); }

// A count edit's number; 0 when it is empty.
uint32_t EditCount(const CEdit& edit) {
  CString text;
  edit.GetText(text);
  // Reading stops at the first character that is no digit, so "12x" gives 12. Where long has 32
  // bits an overflow already comes back as 0xFFFFFFFF; the clamp below matters where long is
  // wider.
  const unsigned long value = strtoul(text, nullptr, 10);
  return value > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}


// The kind check is what makes the cast valid, and the node must still point back to this item. A
// null tree or item gives null, so callers can pass on a failed lookup and test only the result.
CRQDFilterNode* FilterNodeOf(CRQDTreeView* tree, HTREEITEM item) {
  CRQDNode* node = tree && item ? tree->NodeOf(item) : nullptr;
  return node && node->Kind() == RQD_NODE_FILTER && node->m_treeItem == item ? static_cast<CRQDFilterNode*>(node) : nullptr;
}

// A new restriction: the first column, "is #Missing".
CRQDFilter* NewFilter(const std::vector<std::string>& labels) {
  CRQDFilter* filter = new CRQDFilter;
  filter->m_kind = RQD_FILTER_MISSING;
  filter->m_operator = 1;
  // Columns count from 1 here, so 1 goes with labels.front(). Without labels the filter's own
  // label is left as it was.
  filter->m_column = 1;
  if (!labels.empty()) filter->m_columnLabel = labels.front();
  return filter;
}

// The restriction node goes under the header after `after` (TVI_LAST: at the end).
HTREEITEM InsertRestriction(CRQDTreeView* tree, CRQDNode* header, HTREEITEM after, const std::vector<std::string>& labels) {
  CRQDFilterNode* node = new CRQDFilterNode;
  CRQDFilter* filter = NewFilter(labels);
  node->SetFilter(filter, true);
  HTREEITEM item = tree->InsertNode(node, header->m_treeItem, after);
  if (!item) return nullptr;
  // The item exists only after the insertion, so the filter's link to it and the order key are set
  // here, before the text is refreshed and the change is announced.
  filter->m_treeItem = item;
  node->SetOrderKey(after);
  tree->GetTreeCtrl().Expand(header->m_treeItem, TVE_EXPAND);
  tree->RefreshText(node);
  g_rqdFormSteps.queryChanged(tree, node, FALSE);
  return item;
}

}  // namespace

// ---- the restriction list

HTREEITEM CFilterTree::Find(HTREEITEM nodeItem) const {
  // The last item carries null as its data, so a null search would find it and Forget would then
  // delete the item that makes new restrictions.
  if (!nodeItem) return nullptr;
  for (HTREEITEM i = GetRootItem(); i; i = GetNextSiblingItem(i))
    if (NodeItem(i) == nodeItem) return i;
  return nullptr;
}

// The list is flat, so its last visible item is its last.
HTREEITEM CFilterTree::LastItem() const {
  // "Last visible" means the last expanded item, scrolled into view or not. If it carries a
  // restriction, the item for new ones is absent and the result is null.
  HTREEITEM last = TreeView_GetLastVisible(m_hWnd);
  return last && !NodeItem(last) ? last : nullptr;
}

// Decides whether the menu offers deleting all restrictions.
int CFilterTree::RestrictionCount() const {
  int count = 0;
  for (HTREEITEM i = GetRootItem(); i; i = GetNextSiblingItem(i))
    if (NodeItem(i)) ++count;
  return count;
}

// ---- the form

CFiltTreeView::CFiltTreeView() : CFormView(IDD_RQD_FILTTREE) { LiveForms().push_back(this); }

// Leaving the register here keeps rqdFilterGone from calling a destroyed form.
CFiltTreeView::~CFiltTreeView() {
  std::vector<CFiltTreeView*>& forms = LiveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

// Gives the header only while the stored item still leads to a header node that points back to it
// and owns the ranking shown. Otherwise the result is null, and the callers do nothing rather than
// change another worksheet's header.
CRQDFiltHeaderNode* CFiltTreeView::HeaderNode() const {
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  CRQDNode* node = tree && m_headerItem ? tree->NodeOf(m_headerItem) : nullptr;
  if (!node || node->Kind() != RQD_NODE_FILTHEADER || node->m_treeItem != m_headerItem) return nullptr;
  CRQDFiltHeaderNode* header = static_cast<CRQDFiltHeaderNode*>(node);
  return header->m_header.Get() == m_ranking ? header : nullptr;
}

// Runs once, and only after the window exists: a call made too early leaves m_attached false, so a
// later one can still do the work.
void CFiltTreeView::Attach() {
  if (m_attached || !m_hWnd) return;
  m_attached = true;
  ::SetWindowContextHelpId(m_hWnd, RQD_FILTER_HELP_FORM);
  const struct {
    CWnd* control;
    UINT id;
    DWORD help;
  } controls[] = {{&m_column, IDC_RQD_RANK_COLUMN, RQD_FILTER_HELP_COLUMN},
                  {&m_dimension, IDC_RQD_RANK_DIMENSION, RQD_FILTER_HELP_DIMENSION},
                  {&m_top, IDC_RQD_RANK_TOP, RQD_FILTER_HELP_TOP},
                  {&m_bottom, IDC_RQD_RANK_BOTTOM, RQD_FILTER_HELP_BOTTOM},
                  {&m_topCount, IDC_RQD_RANK_TOP_COUNT, RQD_FILTER_HELP_TOP_COUNT},
                  {&m_bottomCount, IDC_RQD_RANK_BOTTOM_COUNT, RQD_FILTER_HELP_BOTTOM_COUNT},
                  {&m_topSpin, IDC_RQD_RANK_TOP_SPIN, RQD_FILTER_HELP_TOP_COUNT},
                  {&m_bottomSpin, IDC_RQD_RANK_BOTTOM_SPIN, RQD_FILTER_HELP_BOTTOM_COUNT},
                  {&m_list, IDC_RQD_FILTER_LIST, RQD_FILTER_HELP_LIST}};
  for (const auto& c : controls) {
    // A control that already has a window is not subclassed a second time; it still gets its help
    // id below.
    if (!c.control->m_hWnd) c.control->SubclassDlgItem(c.id, this);
    if (c.control->m_hWnd) ::SetWindowContextHelpId(c.control->m_hWnd, c.help);
  }
  if (HWND label = ::GetDlgItem(m_hWnd, IDC_RQD_RANK_LABEL)) ::SetWindowContextHelpId(label, RQD_FILTER_HELP_RANK);
}

void CFiltTreeView::Initialise(CRQDFiltHeader* ranking, const std::vector<std::string>& labels,
                               const std::vector<std::string>& dimensions, CRQDTreeView* tree) {
  Attach();
  if (!ranking || !tree || !m_list.m_hWnd) return;
  // Must be set before RebuildList, which walks the children of this item.
  m_headerItem = static_cast<HTREEITEM>(ranking->m_treeItem);
  // The list is rebuilt even for the ranking already shown, because restrictions may have been
  // added through the tree, as rqdFilterNew does, without touching the list.
  RebuildList();
  // The ranking is compared by address, the names by content. After Reset m_ranking is null, so
  // the next call always fills the form.
  if (ranking != m_ranking || labels != m_labels || dimensions != m_dimensions) {
    m_ranking = ranking;
    m_labels = labels;
    m_dimensions = dimensions;
    Fill(labels, dimensions);
    return;
  }
  if (!labels.empty() && !dimensions.empty()) SelectDimension(true);
}

// Lets go of the ranking without touching the object. With m_ranking null, OnCommand ignores the
// ranking controls until the next Initialise.
void CFiltTreeView::Reset() {
  m_ranking = nullptr;
  m_headerItem = nullptr;
  m_labels.clear();
  m_dimensions.clear();
  if (!m_list.m_hWnd) return;
  HTREEITEM i = m_list.GetRootItem();
  while (i) {
    // The next item is fetched first, since a deleted item can no longer be asked for its sibling.
    // The item without data stays.
    HTREEITEM next = m_list.GetNextSiblingItem(i);
    if (m_list.NodeItem(i)) m_list.DeleteItem(i);
    i = next;
  }
}

// Either the ranking itself goes, which empties the whole form, or one restriction goes, which
// removes only its list item. An object this form does not show changes nothing.
void CFiltTreeView::Forget(const void* object, HTREEITEM nodeItem) {
  if (object && object == m_ranking) {
    Reset();
    return;
  }
  if (HTREEITEM item = m_list.m_hWnd ? m_list.Find(nodeItem) : nullptr) m_list.DeleteItem(item);
}

// The list mirrors the restriction nodes under the header, the first without AND/OR.
void CFiltTreeView::RebuildList() {
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  m_list.SetRedraw(FALSE);
  m_list.DeleteAllItems();
  // The first restriction goes in at the top and each further one after the item just inserted, so
  // nodes A, B, C are listed in that order.
  HTREEITEM after = TVI_FIRST;
  for (HTREEITEM i = tree && m_headerItem ? tree->Next(m_headerItem, TVGN_CHILD) : nullptr; i; i = tree->Next(i, TVGN_NEXT))
    if (CRQDFilterNode* node = FilterNodeOf(tree, i))
      if (HTREEITEM item = ListNode(node, after)) after = item;
  // Inserted with text only. Its null data is how NodeItem, Find and the commands tell it from a
  // restriction.
  m_list.InsertItem(rqdString(IDS_RQD_FILTER_NEW_ROW), TVI_ROOT, TVI_LAST);
  m_list.SetRedraw(TRUE);
}

// The node's item in the list after `after`; TVI_LAST puts it before the last item.
HTREEITEM CFiltTreeView::ListNode(CRQDFilterNode* node, HTREEITEM after) {
  CRQDFilter* filter = node->m_filter.Get();
  if (!filter) return nullptr;
  // Renewed on each listing, so that the filter's link follows the node's present item.
  filter->m_treeItem = node->m_treeItem;
  const std::string& text = filter->GetDisplayText(node->IsFirst() != FALSE, rqdFilterWords());
  if (after == TVI_LAST) {
    // With items A, B and the last one, `previous` is B and the new item goes after it. With the
    // last item alone there is no previous, and TVI_FIRST puts the new one above it. Without a
    // last item it simply goes to the end.
    HTREEITEM last = m_list.LastItem();
    HTREEITEM previous = last ? m_list.GetPrevSiblingItem(last) : nullptr;
    after = !last ? TVI_LAST : previous ? previous : TVI_FIRST;
  }
  TVINSERTSTRUCTA insert = {};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  // The structure asks for a writable pointer, but an insertion only reads the text.
  insert.item.pszText = const_cast<char*>(text.c_str());
  insert.item.lParam = reinterpret_cast<LPARAM>(node->m_treeItem);
  return m_list.InsertItem(&insert);
}

// Reaches the direct children, labels and list included. Fill calls EnableRanking after enabling,
// to switch off again what the ranking's switches rule out.
void CFiltTreeView::EnableAll(BOOL enable) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::EnableWindow(child, enable);
}

// Each count with its switch; the combos with either.
void CFiltTreeView::EnableRanking() {
  // A null ranking counts as both switches off. With only the top switch on, the top count, its
  // spin and both combos are enabled and the bottom pair is not.
  const BOOL top = m_ranking && m_ranking->m_topOn, bottom = m_ranking && m_ranking->m_bottomOn;
  ::EnableWindow(m_topCount.m_hWnd, top);
  ::EnableWindow(m_topSpin.m_hWnd, top);
  ::EnableWindow(m_bottomCount.m_hWnd, bottom);
  ::EnableWindow(m_bottomSpin.m_hWnd, bottom);
  ::EnableWindow(m_column.m_hWnd, top || bottom);
  ::EnableWindow(m_dimension.m_hWnd, top || bottom);
}

void CFiltTreeView::Fill(const std::vector<std::string>& labels, const std::vector<std::string>& dimensions) {
  // Setting an edit's text sends EN_CHANGE at once, and OnCommand would take it for user input:
  // blanking the edit of a switched-off count would store 0 in the ranking. Every way out of this
  // method has to clear the flag.
  m_filling = true;
  m_column.ResetContent();
  m_dimension.ResetContent();
  // With no columns or no dimensions there is nothing to rank, so the whole form is disabled. The
  // ranking keeps its values.
  if (labels.empty() || dimensions.empty()) {
    EnableAll(FALSE);
    m_filling = false;
    return;
  }
  EnableAll(TRUE);
  for (const std::string& label : labels) m_column.AddString(label.c_str());
  for (const std::string& name : dimensions) m_dimension.AddString(name.c_str());
  const struct {
    CCountEdit& edit;
    CSpinButtonCtrl& spin;
    CButton& box;
    uint32_t on, count;
  } counts[] = {{m_topCount, m_topSpin, m_top, m_ranking->m_topOn, m_ranking->m_topCount},
                {m_bottomCount, m_bottomSpin, m_bottom, m_ranking->m_bottomOn, m_ranking->m_bottomCount}};
  for (const auto& c : counts) {
    c.spin.SetRange32(RQD_RANK_COUNT_MIN, RQD_RANK_COUNT_MAX);
    // The cap comes before the cast, so a huge unsigned count cannot turn into a negative
    // position. The edit's text below is made from the uncapped count.
    c.spin.SetPos32(static_cast<int>(std::min<uint32_t>(c.count, RQD_RANK_COUNT_MAX)));
    c.edit.SetRange(RQD_RANK_COUNT_MIN, RQD_RANK_COUNT_MAX);
    c.edit.SetLastValid(RQD_RANK_COUNT_DEFAULT);
    // A switched-off count shows as empty, while the ranking keeps its number.
    c.edit.SetText(c.on ? CountText(c.count).c_str() : "");
    c.box.SetCheck(c.on ? BST_CHECKED : BST_UNCHECKED);
  }
  EnableRanking();
  int column = NameIndex(labels, m_ranking->m_columnLabel);
  // The ranked column is no longer offered, so the first one takes its place. Label and number are
  // set together because the ranking stores both.
  if (column < 0) {
    column = 0;
    m_ranking->m_columnLabel = labels.front();
    m_ranking->m_column = 1;
  }
  m_column.SetCurSel(column);
  SelectDimension(true);
  m_filling = false;
  // The column or the dimension may just have been replaced, and the header's text has to show
  // that.
  RefreshHeader();
}

// The ranked dimension by name; one no longer offered gives way to the last entry.
void CFiltTreeView::SelectDimension(bool takeLast) {
  // The name sits in a fixed-size buffer; strnlen keeps the read inside it even when no terminator
  // is found.
  const std::string name(m_ranking->m_rankDimension, strnlen(m_ranking->m_rankDimension, sizeof m_ranking->m_rankDimension));
  int index = NameIndex(m_dimensions, name);
  // With dimensions {"Year", "Market"} and a ranked "Product", index becomes 1 and the ranking now
  // names "Market". Without takeLast the index stays -1, which clears the combo's selection.
  if (index < 0 && takeLast && !m_dimensions.empty()) {
    index = static_cast<int>(m_dimensions.size()) - 1;
    m_ranking->SetRankDimension(m_dimensions.back().c_str());
  }
  m_dimension.SetCurSel(index);
}

void CFiltTreeView::RefreshHeader() {
  CRQDFiltHeaderNode* node = HeaderNode();
  if (!node || !m_ranking) return;
  const std::string& text = m_ranking->GetDisplayText(rqdFilterWords());
  // The name is kept in the node and in the tree control, so both are set together.
  node->m_name = text.c_str();
  if (CRQDTreeView* tree = rqdNavigationTree(m_hWnd)) tree->GetTreeCtrl().SetItemText(m_headerItem, text.c_str());
}

// The header's text is renewed first, so that whoever receives the notice finds it up to date.
void CFiltTreeView::NotifyChanged() {
  RefreshHeader();
  rqdNotifyQueryChanged(m_hWnd);
}

void CFiltTreeView::OnSwitch(bool top) {
  const bool on = (top ? m_top : m_bottom).GetCheck() == BST_CHECKED;
  CCountEdit& edit = top ? m_topCount : m_bottomCount;
  (top ? m_ranking->m_topOn : m_ranking->m_bottomOn) = on ? 1 : 0;
  // Switching on takes the count from the edit; switching off leaves the stored count alone.
  if (on) (top ? m_ranking->m_topCount : m_ranking->m_bottomCount) = EditCount(edit);
  // The mode depends on both switches, so it is worked out only after the changed one has been
  // stored.
  m_ranking->m_mode = rqdRankingMode(m_ranking->m_topOn != 0, m_ranking->m_bottomOn != 0);
  EnableRanking();
  NotifyChanged();
}

// The ranking takes the number as typed, and only the spin's position is capped. OnSpin ends here
// too, through the change of the edit's text.
void CFiltTreeView::OnCountChanged(bool top) {
  const uint32_t count = EditCount(top ? m_topCount : m_bottomCount);
  (top ? m_ranking->m_topCount : m_ranking->m_bottomCount) = count;
  (top ? m_topSpin : m_bottomSpin).SetPos32(static_cast<int>(std::min<uint32_t>(count, RQD_RANK_COUNT_MAX)));
  NotifyChanged();
}

// The spin's position becomes the edit's text; the edit's change takes it as the count.
void CFiltTreeView::OnSpin(HWND spin, UINT code) {
  const bool top = spin == m_topSpin.m_hWnd;
  // Turning the spin also sends an end-of-scroll code; only the position code is taken, so one
  // step changes the count once.
  if (code != SB_THUMBPOSITION || (!top && spin != m_bottomSpin.m_hWnd)) return;
  // The position is asked of the control because the scroll message carries only 16 bits of it.
  const int pos = (top ? m_topSpin : m_bottomSpin).GetPos32();
  (top ? m_topCount : m_bottomCount).SetText(std::to_string(pos).c_str());
}

void CFiltTreeView::OnColumnChosen() {
  const int index = m_column.GetCurSel();
  if (index < 0) return;
  m_ranking->m_columnLabel = rqdComboText(m_column, index);
  // The combo counts from 0 and the ranking from 1: the third entry, index 2, is stored as 3.
  m_ranking->m_column = static_cast<uint32_t>(index) + 1;
  NotifyChanged();
}

// A dimension is stored by name alone, and SelectDimension later finds its entry again by that
// name.
void CFiltTreeView::OnDimensionChosen() {
  const int index = m_dimension.GetCurSel();
  if (index < 0) return;
  m_ranking->SetRankDimension(rqdComboText(m_dimension, index).c_str());
  NotifyChanged();
}

// ---- the restriction list's commands

void CFiltTreeView::NewRestriction(bool focus) {
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  CRQDFiltHeaderNode* header = HeaderNode();
  if (!tree || !header) return;
  // The node goes to the end of the header's children, and ListNode with TVI_LAST gives its item
  // the matching place, just above the last one. A failed insertion gives null, which ends the
  // method at the node check.
  HTREEITEM added = InsertRestriction(tree, header, TVI_LAST, m_labels);
  CRQDFilterNode* node = FilterNodeOf(tree, added);
  if (!node) return;
  HTREEITEM item = ListNode(node, TVI_LAST);
  if (item) m_list.SelectItem(item);
  rqdNotifyQueryChanged(m_hWnd);
  if (!focus) return;
  // The frame's visible form is looked up only after the insertion and the notice, so it is the
  // one showing at that moment.
  CRQDFrame* frame = dynamic_cast<CRQDFrame*>(tree->FrameWindow());
  if (HWND form = frame ? frame->VisibleForm() : nullptr) ::SetFocus(form);
}

void CFiltTreeView::AppendRestriction() { NewRestriction(false); }

// The last item has null data, so it yields no node and nothing is deleted. The node check also
// covers a null tree.
void CFiltTreeView::DeleteSelected() {
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  HTREEITEM nodeItem = m_list.NodeItem(m_list.GetSelectedItem());
  CRQDFilterNode* node = FilterNodeOf(tree, nodeItem);
  if (!node || !node->ConfirmDelete()) return;
  tree->DeleteItems(nodeItem, RQD_NODE_FILTER);
  // The whole list is rebuilt because texts depend on position: when the first restriction goes,
  // the next becomes the first and loses its AND/OR.
  RebuildList();
}

// One question, asked of the first restriction, for all of them.
void CFiltTreeView::DeleteAll() {
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  if (!tree || !HeaderNode()) return;
  CRQDFilterNode* first = FilterNodeOf(tree, tree->Next(m_headerItem, TVGN_CHILD));
  if (!first || !first->ConfirmDelete()) return;
  // The items are collected before anything is deleted, since deleting during the walk would break
  // the step to the next sibling.
  std::vector<HTREEITEM> items;
  for (HTREEITEM i = tree->Next(m_headerItem, TVGN_CHILD); i; i = tree->Next(i, TVGN_NEXT))
    if (FilterNodeOf(tree, i)) items.push_back(i);
  tree->HoldRedraw();
  // Going from the end, the first restriction stays the first until its own turn, so none of the
  // others takes over that role on the way.
  for (size_t i = items.size(); i-- > 0;) tree->DeleteItems(items[i], RQD_NODE_FILTER);
  tree->ReleaseRedraw();
  RebuildList();
}

// Works on the selected item, not on the click's position: the last item makes a new restriction,
// any other selects its node in the navigation tree.
void CFiltTreeView::OnListDoubleClick() {
  HTREEITEM selected = m_list.GetSelectedItem();
  if (!selected) return;
  HTREEITEM nodeItem = m_list.NodeItem(selected);
  if (!nodeItem) {
    AppendRestriction();
    return;
  }
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  CRQDFilterNode* node = FilterNodeOf(tree, nodeItem);
  if (!node) return;
  tree->RefreshText(node);
  tree->GetTreeCtrl().SelectItem(nodeItem);
}

// Takes the same path as the menu command, confirmation included.
void CFiltTreeView::OnListKey(UINT key) {
  if (key == VK_DELETE) DeleteSelected();
}

void CFiltTreeView::OnContextMenu(HWND from, POINT at) {
  if (from != m_list.m_hWnd) return;
  // Both coordinates are -1 when the menu is called from the keyboard. It then opens below the
  // selected item, or at the list's corner when there is none or its rectangle cannot be had.
  if (at.x == -1 && at.y == -1) {
    RECT r;
    HTREEITEM item = m_list.GetSelectedItem();
    at = item && m_list.GetItemRect(item, &r, TRUE) ? POINT{r.left, r.bottom} : POINT{0, 0};
    ::ClientToScreen(m_list.m_hWnd, &at);
  } else {
    POINT client = at;
    ::ScreenToClient(m_list.m_hWnd, &client);
    TVHITTESTINFO hit = {};
    hit.pt = client;
    HTREEITEM item = TreeView_HitTest(m_list.m_hWnd, &hit);
    // A right click does not lastingly move a tree control's selection by itself. The item hit is
    // selected first, because the menu's commands work on the selection.
    if (item && (hit.flags & TVHT_ONITEM)) m_list.SelectItem(item);
  }
  HMENU menu = LoadMenuA(fwGetResourceHandle(), MAKEINTRESOURCEA(IDM_RQD_FILTER_TREE));
  if (!menu) return;
  if (HMENU popup = GetSubMenu(menu, 0)) {
    const bool selected = m_list.GetSelectedItem() != nullptr;
    const bool restriction = m_list.NodeItem(m_list.GetSelectedItem()) != nullptr;
    auto enable = [&](UINT id, bool on) { EnableMenuItem(popup, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    enable(RQD_CMD_LIST_NEW_FILTER, selected);
    enable(RQD_CMD_LIST_DELETE_FILTER, restriction);
    enable(RQD_CMD_LIST_DELETE_FILTERS, m_list.RestrictionCount() > 0);
    // The flag must be up exactly while the menu is tracked, and is taken down as soon as
    // trackMenu returns.
    g_rqdInModalLoop = TRUE;
    // The flags do not ask for the choice as a return value, so it arrives as a WM_COMMAND at this
    // window and is handled in OnCommand.
    RQDFrameEntryPoints()->trackMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, m_hWnd);
    g_rqdInModalLoop = FALSE;
  }
  // Destroying the loaded menu also destroys its popup.
  DestroyMenu(menu);
}

BOOL CFiltTreeView::OnCommand(UINT id, UINT code) {
  switch (id) {
    case RQD_CMD_LIST_NEW_FILTER: NewRestriction(true); return TRUE;
    case RQD_CMD_LIST_NEW_FILTER_STAY: NewRestriction(false); return TRUE;
    case RQD_CMD_LIST_DELETE_FILTER: DeleteSelected(); return TRUE;
    case RQD_CMD_LIST_DELETE_FILTERS: DeleteAll(); return TRUE;
  }
  // The handlers below use m_ranking without checking it, so this test has to stay ahead of them.
  // The list's commands above do their own checks through HeaderNode or FilterNodeOf.
  if (m_filling || !m_ranking) return FALSE;
  if (id == IDC_RQD_RANK_TOP && code == BN_CLICKED) OnSwitch(true);
  else if (id == IDC_RQD_RANK_BOTTOM && code == BN_CLICKED) OnSwitch(false);
  else if (id == IDC_RQD_RANK_TOP_COUNT && code == EN_CHANGE) OnCountChanged(true);
  else if (id == IDC_RQD_RANK_BOTTOM_COUNT && code == EN_CHANGE) OnCountChanged(false);
  else if (id == IDC_RQD_RANK_COLUMN && code == CBN_SELCHANGE) OnColumnChosen();
  else if (id == IDC_RQD_RANK_DIMENSION && code == CBN_SELCHANGE) OnDimensionChosen();
  else return FALSE;
  return TRUE;
}

LRESULT CFiltTreeView::OnNotify(NMHDR* hdr) {
  if (!hdr || hdr->hwndFrom != m_list.m_hWnd) return 0;
  if (hdr->code == NM_DBLCLK) OnListDoubleClick();
  else if (hdr->code == TVN_KEYDOWN) OnListKey(reinterpret_cast<NMTVKEYDOWN*>(hdr)->wVKey);
  return 0;
}

// The combos widen with the form; the list widens and grows.
void CFiltTreeView::OnSize(UINT type, int cx, int cy) {
  // A minimised window has no useful size; skipping it keeps the last real one as the base for the
  // next difference.
  if (type == SIZE_MINIMIZED) return;
  const bool known = m_size.cx != 0 || m_size.cy != 0;
  const int dx = cx - m_size.cx, dy = cy - m_size.cy;
  m_size = SIZE{cx, cy};
  // The first size only sets the base. From 300 by 200 to 340 by 260, dx is 40 and dy is 60: the
  // list gains both, the combos only the 40.
  if (!known || (dx == 0 && dy == 0)) return;
  for (int id : {IDC_RQD_RANK_COLUMN, IDC_RQD_RANK_DIMENSION, IDC_RQD_FILTER_LIST}) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) continue;
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    const int grow = id == IDC_RQD_FILTER_LIST ? dy : 0;
    ::SetWindowPos(control, nullptr, 0, 0, std::max(0, static_cast<int>(r.right - r.left) + dx),
                   std::max(0, static_cast<int>(r.bottom - r.top) + grow), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT CFiltTreeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      // The count edits see their own changes first.
      const LRESULT result = CFormView::WindowProc(message, wParam, lParam);
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return result;
    }
    case WM_NOTIFY:
      OnNotify(reinterpret_cast<NMHDR*>(lParam));
      break;
    case WM_VSCROLL:
      // A null lParam means the form's own scroll bar, not a spin.
      if (lParam) OnSpin(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
      return 0;
    case WM_CONTEXTMENU:
      // The casts keep the sign: screen positions can be negative with several monitors, and the
      // keyboard's -1, -1 must arrive as such.
      OnContextMenu(reinterpret_cast<HWND>(wParam), POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
  }
  return CFormView::WindowProc(message, wParam, lParam);
}

// ---- the forms as the navigation tree reaches them

// Through the frame's view directory (slot 11), as every view finds another.
CFiltTreeView* rqdFiltTreeForm(CRQDTreeView* tree) {
  HWND frame = tree && tree->m_hWnd ? GetAncestor(tree->m_hWnd, GA_ROOT) : nullptr;
  if (!frame) return nullptr;
  // The message is sent, not posted, so the frame fills this local structure before the call
  // returns.
  RQDViewDirectory views = {};
  views.hdr.hwndFrom = tree->m_hWnd;
  views.hdr.code = RQD_NOTIFY_VIEWS;
  ::SendMessageA(frame, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&views));
  // The slots are numbered from 1, so slot 11 is index 10. An empty slot or another kind of view
  // gives null.
  return dynamic_cast<CFiltTreeView*>(static_cast<CWnd*>(views.slots[10]));
}

// The column labels are the sheet's column combinations (none when a report fails), the
// dimensions its row dimensions.
void rqdFiltHeaderSelected(CRQDFiltHeaderNode* node, CPropertyView* property) {
  CFiltTreeView* form = property ? dynamic_cast<CFiltTreeView*>(property->GetForm(RQD_FORM_FILTERING)) : nullptr;
  CRQDFiltHeader* ranking = node ? node->m_header.Get() : nullptr;
  CRQDTreeView* tree = node ? node->m_treeView : nullptr;
  if (!form || !ranking || !tree) return;
  // Initialise reads the header item from the ranking, so it has to be set before that call.
  ranking->m_treeItem = node->m_treeItem;
  std::vector<std::string> labels, dimensions;
  // A failed report may leave some labels behind. They are dropped, and with no labels Fill
  // disables the form.
  if (!tree->ColumnCombinations(labels)) labels.clear();
  tree->PlaceDimensionNames(node->m_treeItem, RQD_LOCATION_ROW, dimensions);
  form->Initialise(ranking, labels, dimensions, tree);
}

void rqdFilterReset(CRQDTreeView* tree) {
  if (CFiltTreeView* form = rqdFiltTreeForm(tree)) form->Reset();
}

// After the selected restriction (32854) or at the end of the header's (32852, 32853); the
// new restriction is selected, so its form shows it.
BOOL rqdFilterNew(CRQDTreeView* tree, CRQDNode* selected, BOOL after) {
  if (!tree || !selected) return FALSE;
  // The selection may be the header itself or a node below it; anything else is refused.
  CRQDNode* header = selected->Kind() == RQD_NODE_FILTHEADER ? selected : selected->Ancestor(RQD_NODE_FILTHEADER);
  if (!header || header->Kind() != RQD_NODE_FILTHEADER) return FALSE;
  std::vector<std::string> labels;
  if (!tree->ColumnCombinations(labels)) labels.clear();
  // `after` counts only when a restriction is selected. Otherwise the new one goes to the end, as
  // with TVI_LAST.
  const HTREEITEM place = after && selected->Kind() == RQD_NODE_FILTER ? selected->m_treeItem : TVI_LAST;
  HTREEITEM item = InsertRestriction(tree, header, place, labels);
  if (!item) return FALSE;
  tree->GetTreeCtrl().SelectItem(item);
  return TRUE;
}

void rqdFilterGone(const void* object, HTREEITEM nodeItem) {
  // No tree is given here, so every live form is asked. Forget only compares addresses, so the
  // object is not read.
  for (CFiltTreeView* form : LiveForms()) form->Forget(object, nodeItem);
  rqdRestrictionFormsForget(object);
}
