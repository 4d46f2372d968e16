// The navigation tree's nodes: their common operations and what each kind adds.
#include "rqd_filteringview.h"
#include "rqd_filttreeview.h"
#include "rqd_node.h"

#include <cstring>

#include "gc_chars.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_hold.h"
#include "rqd_memberselectview.h"
#include "rqd_messages.h"
#include "rqd_panes.h"
#include "rqd_sortview.h"
#include "rqd_subsetview.h"
#include "rqd_tree.h"
#include "rqd_views.h"
#include "tiffek_res.h"

// Gives the entries of the navigation tree their behaviour. A node and its tree item point at each
// other, the node through m_treeItem and the item through its lParam, and SetTreeItem keeps the
// node's side current. The base class does the work on the tree: moving subtrees, numbering
// siblings, building menus and finding ancestors. The derived kinds add the data they copy, the
// form shown on activation and the questions asked before a move or delete. Rule, subset and
// filter nodes also pass their item on to the object they hold and tell the open forms what
// happened to them.
IMPLEMENT_SERIAL(CRQDNode, CObject, 1)
IMPLEMENT_SERIAL(CRQDSpreadSheetNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDWorkbookNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDWorksheetNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDDimensionsNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDDimHeaderNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDDimItemNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDRuleNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDSubsetNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDHelpNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDMessagesNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDSortNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDSortItemNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDFiltHeaderNode, CRQDNode, 1)
IMPLEMENT_SERIAL(CRQDFilterNode, CRQDNode, 1)

namespace {

// Text longer than 255 bytes is cut, and an id with no string gives an empty name instead of an
// unset buffer.
CString rqdNodeString(UINT id) {
  char text[256];
  int n = LoadStringA(fwGetResourceHandle(), id, text, sizeof text);
  return CString(n > 0 ? text : "");
}

// Demands exactly the same runtime class, which is what makes the static_cast valid; a class
// derived from T is refused too. The CopyFrom overrides rely on the null result: copying from
// another kind of node then takes the base fields and nothing more.
template <class T>
const T* rqdSameClass(const CRQDNode* self, const CRQDNode* other) {
  return other && other->GetRuntimeClass() == self->GetRuntimeClass() ? static_cast<const T*>(other) : nullptr;
}

}  // namespace

// ---- the base

CRQDNode::CRQDNode() = default;
CRQDNode::CRQDNode(const char* name) : m_name(name ? name : "") {}
CRQDNode::~CRQDNode() {
  // Tells the holds that this node is gone, so that code waiting on a question, such as
  // rqdConfirm, does not go on to use it. Any() skips the call when nobody holds a node.
  if (CRQDNodeHold::Any()) CRQDNodeHold::NodeReleased(this);
}

// The derived constructors call this themselves with their own kind. A later step that changes the
// image or help, such as SetLocation, has to come after it, because it overwrites those fields.
void CRQDNode::SetupKind(RqdNodeKind kind) {
  const RqdKindInfo& info = rqdKindInfo(kind);
  Setup(info.menu, info.helpPage, info.helpPicture, info.treeImage, info.helpContext, info.commands);
}

void CRQDNode::Setup(UINT menu, UINT page, UINT picture, UINT image, UINT helpContext, const unsigned* commands) {
  m_menu = menu;
  m_helpPage = page;
  m_helpPicture = picture;
  m_treeImage = image;
  m_helpContext = helpContext;
  // The list ends at 0xFFFFFFFF and a null pointer means no commands. Entries are appended without
  // clearing, so a second call on the same node would add to the first list.
  for (const unsigned* c = commands; c && *c != 0xFFFFFFFFu; ++c) m_commands.push_back(*c);
}

// Copies what the node looks like and offers, not where it is: m_treeView and m_treeItem stay as
// they were, so the copy does not claim the other node's item.
void CRQDNode::CopyFrom(const CRQDNode* other) {
  if (!other || other == this) return;
  m_imageIndex = other->m_imageIndex;
  m_orderKey = other->m_orderKey;
  m_menu = other->m_menu;
  m_helpPage = other->m_helpPage;
  m_helpPicture = other->m_helpPicture;
  m_treeImage = other->m_treeImage;
  m_helpContext = other->m_helpContext;
  m_name = other->m_name;
  m_commands = other->m_commands;
}

void CRQDNode::Refresh() {
  if (!m_treeView || !m_treeItem) return;
  CTreeCtrl& tree = m_treeView->GetTreeCtrl();
  tree.SetItemText(m_treeItem, m_name);
  RECT r;
  // The rectangle is available only while the item is visible; otherwise there is nothing on
  // screen to repaint. FALSE asks for the whole row, not just the text.
  if (tree.GetItemRect(m_treeItem, &r, FALSE)) ::InvalidateRect(tree.m_hWnd, &r, TRUE);
}

void CRQDNode::SetName(const char* name) {
  m_name = name ? name : "";
  Refresh();
}

// Use this instead of assigning m_treeItem: SyncObject passes the new handle to the rule, subset
// or filter the node holds, which would otherwise keep the handle of a deleted item.
void CRQDNode::SetTreeItem(HTREEITEM item) {
  m_treeItem = item;
  SyncObject();
}

// Either pane may be null and is then skipped, so a node can be activated with only one of them
// present.
void CRQDNode::ShowFormAndHelp(int index, CHelpView* help, CPropertyView* property) {
  if (property) property->ShowForm(index);
  ShowHelp(help);
}

void CRQDNode::Activate(CHelpView* help, CPropertyView* property) { ShowFormAndHelp(RQD_FORM_SUMMARY, help, property); }

void CRQDNode::ShowHelp(CHelpView* help) {
  if (!help) return;
  help->ShowPage(m_helpPage);
  help->ShowPicture(m_helpPicture);
}

void CRQDNode::ShowContextMenu(POINT at) {
  if (!m_menu || !m_treeView) return;
  HMENU menu = LoadMenuA(fwModuleHandle(), MAKEINTRESOURCEA(m_menu));
  if (!menu) return;
  // The resource is a menu bar, and tracking needs a popup, so its first submenu is the one shown.
  HMENU popup = GetSubMenu(menu, 0);
  if (popup) {
    UpdateMenu(popup);
    HWND owner = GetAncestor(m_treeView->m_hWnd, GA_ROOT);
    // Tracking runs its own message loop until the menu closes. The flag is up for just that time,
    // so code reached from the loop can tell that a menu is open.
    g_rqdInModalLoop = TRUE;
    RQDFrameEntryPoints()->trackMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, owner);
    g_rqdInModalLoop = FALSE;
  }
  // Destroying the bar destroys the popup with it, so the popup is not freed separately.
  DestroyMenu(menu);
}

// Call it while the node still has its tree item: IsInColumnDimension climbs from that item, and
// without it a rule or subset would be reported as lying outside the columns.
void CRQDNode::OnDelete(CWnd*) {
  if (m_treeView && g_rqdFormSteps.queryChanged) g_rqdFormSteps.queryChanged(m_treeView, this, IsInColumnDimension());
}

// Renumbers the whole level from the order the tree shows now. Siblings with keys 3, 9 and 4
// become 0, 1 and 2; an item without a node uses up no number. The change is reported last, when
// the keys already agree with the tree.
void CRQDNode::OnReorder(CWnd*) {
  if (!m_treeView || !m_treeItem) return;
  CRQDTreeView* tree = m_treeView;
  HTREEITEM parent = tree->Next(m_treeItem, TVGN_PARENT);
  int key = 0;
  for (HTREEITEM i = tree->Next(parent, parent ? TVGN_CHILD : TVGN_ROOT); i; i = tree->Next(i, TVGN_NEXT))
    if (CRQDNode* node = NodeOf(i)) node->m_orderKey = key++;
  if (g_rqdFormSteps.queryChanged) g_rqdFormSteps.queryChanged(m_treeView, this, IsInColumnDimension());
}

namespace {

// Copies an item and the items below it under `parent`; each node is told its new item.
// Reads and inserts go straight to the control: a subtree can hold thousands of items.
// Below the top every expanded item goes in already expanded: no expand call per level. The
// top goes in collapsed, so its items are inserted hidden and laid out once when the caller
// expands it (`*topExpanded` says whether the original was).
HTREEITEM rqdCopyItems(CRQDTreeView* view, HTREEITEM item, HTREEITEM parent, HTREEITEM after,
                       bool* topExpanded = nullptr) {
  // One structure serves for both reading and inserting: the read fills in text, images, state and
  // node pointer, and the insert sends them back. Item text beyond 1023 bytes is cut.
  char text[1024] = {};
  TVINSERTSTRUCTA insert = {};
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
  insert.item.hItem = item;
  insert.item.stateMask = TVIS_EXPANDED;
  insert.item.pszText = text;
  insert.item.cchTextMax = sizeof text;
  if (!view->Control(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&insert.item))) return nullptr;
  const bool expanded = (insert.item.state & TVIS_EXPANDED) != 0;
  insert.hParent = parent;
  insert.hInsertAfter = after;
  if (topExpanded) *topExpanded = expanded;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
  // topExpanded is passed for the top item alone; the recursive call leaves it null. So an
  // expanded child goes in with TVIS_EXPANDED, while an expanded top goes in with state 0 and its
  // state is reported to the caller.
  insert.item.state = expanded && !topExpanded ? TVIS_EXPANDED : 0;
  insert.item.hItem = nullptr;
  HTREEITEM copy = reinterpret_cast<HTREEITEM>(view->Control(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  if (!copy) return nullptr;
  // From here on the node knows only the copy, though the old item still carries the node's
  // pointer until rqdReleaseItems clears it.
  if (CRQDNode* node = reinterpret_cast<CRQDNode*>(insert.item.lParam)) node->SetTreeItem(copy);
  for (HTREEITEM child = view->Next(item, TVGN_CHILD); child; child = view->Next(child, TVGN_NEXT))
    rqdCopyItems(view, child, copy, TVI_LAST);
  return copy;
}

// The items below a moved item keep their nodes: the old items let go of them first.
void rqdReleaseItems(CRQDTreeView* view, HTREEITEM item) {
  TVITEMA tv = {};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  tv.lParam = 0;
  // With a zero lParam the old item leads to no node, so its deletion cannot affect the node that
  // the copy now carries.
  view->Control(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
  for (HTREEITEM child = view->Next(item, TVGN_CHILD); child; child = view->Next(child, TVGN_NEXT))
    rqdReleaseItems(view, child);
}

}  // namespace

// The copy goes in and the old items go out with drawing held, so the tree is laid out once
// however large the subtree.
BOOL CRQDNode::MoveItem(HTREEITEM parent, HTREEITEM after, BOOL select) {
  if (!m_treeView || !m_treeItem) return FALSE;
  CRQDTreeView* view = m_treeView;
  CTreeCtrl& tree = view->GetTreeCtrl();
  // Saved first because copying calls SetTreeItem, after which m_treeItem is the new item and the
  // old one could not be reached.
  HTREEITEM old = m_treeItem;
  view->HoldRedraw();
  bool expanded = false;
  HTREEITEM moved = rqdCopyItems(view, old, parent, after, &expanded);
  if (moved) {
    // Done after the children are in, since the control does not expand an item that has none.
    if (expanded) tree.Expand(moved, TVE_EXPAND);
    // Must come before DeleteItem, while the old items can still be walked and before their
    // removal is announced.
    rqdReleaseItems(view, old);
    // Hidden first, the old items leave without the control laying out the rest per item.
    tree.Expand(old, TVE_COLLAPSE);
    tree.DeleteItem(old);
    // Selected once the old item is gone, because deleting a selected item makes the control
    // choose another one by itself.
    if (select) tree.SelectItem(moved);
  }
  // Reached on failure as well, so the hold on drawing is released however the copy went.
  view->ReleaseRedraw();
  return moved != nullptr;
}

// Makes the node the last child of the sibling above it. With siblings A, B and C, demoting B puts
// it under A after A's own children, and C stays where it was. The first sibling has nothing above
// it, so the call returns FALSE.
BOOL CRQDNode::DemoteItem() {
  if (!m_treeView || !m_treeItem) return FALSE;
  HTREEITEM previous = m_treeView->GetTreeCtrl().GetPrevSiblingItem(m_treeItem);
  return previous && MoveItem(previous, TVI_LAST);
}

// The whole subtree moves, so children of a nested subset are never lost with the old item.
BOOL CRQDNode::PromoteItem() {
  if (!m_treeView || !m_treeItem) return FALSE;
  CTreeCtrl& tree = m_treeView->GetTreeCtrl();
  HTREEITEM parent = tree.GetParentItem(m_treeItem);
  // An item at the root has no level to rise to.
  if (!parent) return FALSE;
  HTREEITEM grandparent = tree.GetParentItem(parent);
  // The item lands directly after its former parent. If A holds B and C, promoting B gives A
  // followed by B, with C still under A.
  return MoveItem(grandparent ? grandparent : TVI_ROOT, parent);
}

void CRQDNode::FillInsertItem(HTREEITEM parent, HTREEITEM after, TVINSERTSTRUCTA* item) {
  memset(item, 0, sizeof *item);
  item->hParent = parent;
  item->hInsertAfter = after;
  item->item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  // The structure borrows the name's buffer, so the item must be inserted before the name changes
  // or the node goes away.
  item->item.pszText = const_cast<char*>(static_cast<const char*>(m_name));
  // The image is looked up through m_treeView, so the view has to be set before this call; without
  // it an unresolved image stays -1.
  item->item.iImage = item->item.iSelectedImage = GetImageIndex();
  // This pointer is the item's only link to its node; rqdCopyItems reads it back when a subtree
  // moves.
  item->item.lParam = reinterpret_cast<LPARAM>(this);
}

RqdMenuContext CRQDNode::MenuContext() const {
  RqdMenuContext ctx;
  if (g_rqdDesigner) {
    ctx.designMode = g_rqdDesigner->m_designMode;
    ctx.grayMenuMode = g_rqdDesigner->m_grayMenuMode;
  }
  ctx.hasChildren = HasChildren() != FALSE;
  // IsFirst and IsLast answer TRUE for a node outside the tree, so both moves are then reported as
  // impossible.
  ctx.hasPrevious = !IsFirst();
  ctx.hasNext = !IsLast();
  if (m_treeView && m_treeItem) {
    CRQDNode* parent = NodeOf(m_treeView->Next(m_treeItem, TVGN_PARENT));
    ctx.parentIsSubset = parent && parent->Kind() == RQD_NODE_SUBSET;
  }
  return ctx;
}

// A state other than enabled or grayed leaves the menu item as the resource has it. A node whose
// kind is RQD_NODE_KINDS is not looked up in the rules, and its item is grayed.
void CRQDNode::UpdateMenuItem(HMENU menu, UINT position, UINT command) {
  RqdMenuState state = Kind() == RQD_NODE_KINDS ? RQD_MENU_GRAYED : rqdMenuItemRule(Kind(), command, MenuContext());
  if (state == RQD_MENU_ENABLED) EnableMenuItem(menu, position, MF_BYPOSITION | MF_ENABLED);
  else if (state == RQD_MENU_GRAYED) EnableMenuItem(menu, position, MF_BYPOSITION | MF_GRAYED);
}

// Works by position because an entry that opens a submenu cannot be relied on to have a command
// id. The same passes are made over nested menus.
void CRQDNode::UpdateMenu(HMENU menu) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    if (info.fType & MFT_SEPARATOR) continue;
    if (info.hSubMenu) {
      UpdateMenu(info.hSubMenu);
      continue;
    }
    bool listed = false;
    // A command in the node's own list is enabled outright; the rules for its kind are consulted
    // only for commands that are not in it.
    for (unsigned c : m_commands) listed = listed || c == info.wID;
    if (listed) EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_ENABLED);
    else UpdateMenuItem(menu, static_cast<UINT>(i), info.wID);
  }
}

CRQDNode* CRQDNode::NodeOf(HTREEITEM item) const { return m_treeView ? m_treeView->NodeOf(item) : nullptr; }

// The node counts as its own ancestor, so a dimension item asked for RQD_NODE_DIMITEM returns
// itself, even outside a tree. Otherwise the climb goes up parent by parent, passing over items
// without a node, and returns the nearest match. Callers may cast the result to the class of the
// kind they asked for.
CRQDNode* CRQDNode::Ancestor(RqdNodeKind kind) const {
  if (Kind() == kind) return const_cast<CRQDNode*>(this);
  if (!m_treeView || !m_treeItem) return nullptr;
  for (HTREEITEM i = m_treeView->Next(m_treeItem, TVGN_PARENT); i; i = m_treeView->Next(i, TVGN_PARENT))
    if (CRQDNode* node = NodeOf(i))
      if (node->Kind() == kind) return node;
  return nullptr;
}

// Numbers the node for a place among its siblings without moving it in the tree. Old keys are not
// consulted: the place and the number of siblings decide.
void CRQDNode::SetOrderKey(HTREEITEM insertAfter) {
  if (!m_treeView) return;
  CRQDTreeView* tree = m_treeView;
  HTREEITEM parent = nullptr;
  // The TVI_ values are markers, not items, and have no parent to ask for. With one of them the
  // level comes from the node's own item, or is the root level when it has none.
  if (insertAfter != TVI_FIRST && insertAfter != TVI_LAST && insertAfter != TVI_ROOT && insertAfter)
    parent = tree->Next(insertAfter, TVGN_PARENT);
  else if (m_treeItem)
    parent = tree->Next(m_treeItem, TVGN_PARENT);
  std::vector<CRQDNode*> siblings;
  int after = insertAfter == TVI_FIRST ? RQD_ORDER_FIRST : insertAfter == TVI_LAST ? RQD_ORDER_LAST : RQD_ORDER_NOT_FOUND;
  for (HTREEITEM i = parent ? tree->Next(parent, TVGN_CHILD) : tree->Next(nullptr, TVGN_ROOT); i;
       i = tree->Next(i, TVGN_NEXT)) {
    CRQDNode* node = NodeOf(i);
    // The node itself is left out, so its present place does not shift the count. For siblings A,
    // B and C and a place after B, the list holds three nodes and `after` is 1.
    if (!node || node == this) continue;
    if (i == insertAfter) after = static_cast<int>(siblings.size());
    siblings.push_back(node);
  }
  std::vector<int> keys(siblings.size());
  m_orderKey = rqdOrderKey(keys, after);
  // The siblings' keys are written back along with this node's, because making room for it can
  // change theirs.
  for (size_t i = 0; i < siblings.size(); ++i) siblings[i]->m_orderKey = keys[i];
}

BOOL CRQDNode::HasChildren() const {
  return m_treeView && m_treeItem && m_treeView->Next(m_treeItem, TVGN_CHILD) != nullptr;
}

BOOL CRQDNode::IsFirst() const {
  return !m_treeView || !m_treeItem || m_treeView->Next(m_treeItem, TVGN_PREVIOUS) == nullptr;
}

BOOL CRQDNode::IsLast() const {
  return !m_treeView || !m_treeItem || m_treeView->Next(m_treeItem, TVGN_NEXT) == nullptr;
}

// The cast holds because Ancestor returns only a node of the kind asked for. A node with no
// dimension above it is not in the columns.
BOOL CRQDNode::IsInColumnDimension() const {
  const CRQDDimItemNode* item = static_cast<const CRQDDimItemNode*>(Ancestor(RQD_NODE_DIMITEM));
  return item && item->m_location == RQD_LOCATION_COLUMN;
}

// The index is looked up once and kept; -1 means not yet known. Code that changes m_treeImage must
// set m_imageIndex back to -1, as SetLocation and SetDimensionType do, or the old picture stays.
int CRQDNode::GetImageIndex() {
  if (m_imageIndex == -1 && m_treeView) m_imageIndex = m_treeView->ImageFor(m_treeImage);
  return m_imageIndex;
}

// ---- spreadsheet

namespace {

// Spreadsheet and books show the welcome page afresh each time they are selected.
void rqdShowWelcome(CPropertyView* property, HTREEITEM item) {
  CWelcomeView* welcome = property ? static_cast<CWelcomeView*>(property->GetForm(RQD_FORM_WELCOME)) : nullptr;
  // The form object can exist before its window does, and a page can be shown only in the window.
  if (welcome && welcome->m_hWnd) welcome->ShowWelcome(item);
}

}  // namespace

CRQDSpreadSheetNode::CRQDSpreadSheetNode() { SetupKind(RQD_NODE_SPREADSHEET); }
CRQDSpreadSheetNode::CRQDSpreadSheetNode(const char* name) : CRQDNode(name) { SetupKind(RQD_NODE_SPREADSHEET); }

void CRQDSpreadSheetNode::CopyFrom(const CRQDNode* other) {
  CRQDNode::CopyFrom(other);
  if (const CRQDSpreadSheetNode* o = rqdSameClass<CRQDSpreadSheetNode>(this, other)) {
    m_source = o->m_source;
    m_hQorInst = o->m_hQorInst;
  }
}

void CRQDSpreadSheetNode::Activate(CHelpView* help, CPropertyView* property) {
  ShowFormAndHelp(RQD_FORM_WELCOME, help, property);
  rqdShowWelcome(property, m_treeItem);
}

void CRQDSpreadSheetNode::CreateWorkbook() {
  if (m_source) m_source->CreateWorkbook();
}

void CRQDSpreadSheetNode::CreateWorksheet(const char* book) {
  if (!m_source) return;
  // The source is given a writable buffer instead of the caller's constant text. The zero fill and
  // the size less one keep it terminated: a name over 255 bytes is cut here, whereas the requests
  // below refuse it.
  char name[256] = {};
  strncpy(name, book ? book : "", sizeof name - 1);
  m_source->CreateWorksheet(name);
}

// An empty result can mean that there is no source or that the source wrote no name; the two are
// not told apart.
std::string CRQDSpreadSheetNode::RequestActiveSheetName() {
  if (!m_source) return std::string();
  // Room past the buffer the host is told of, so a host that overruns it by a little
  // writes into our own memory; the name is cut at 255 either way.
  char buffer[512] = {};
  m_source->RequestActiveSheetName(buffer, 256);
  buffer[255] = '\0';
  return std::string(buffer);
}

BOOL CRQDSpreadSheetNode::RequestSheetContext(const char* sheet, BOOL forceLogin, unsigned long* context) {
  // Cleared before the checks, so a caller that ignores the result reads 0 and not an old handle.
  if (context) *context = 0;
  // 255 bytes and the terminator exactly fill the 256-byte buffer, so this check is what keeps the
  // strcpy below within bounds.
  if (!m_source || !sheet || strlen(sheet) > 255) return FALSE;
  char name[256] = {};
  strcpy(name, sheet);
  long handle = 0;
  m_source->RequestSheetContext(name, forceLogin ? 1 : 0, &handle);
  if (context) *context = static_cast<unsigned long>(handle);
  // Success is judged by the handle alone: a call that leaves it 0 counts as failed, whatever it
  // returned.
  return handle != 0;
}

void CRQDSpreadSheetNode::RequestConnect(const char* sheet) {
  if (!m_source || !sheet || strlen(sheet) > 255) return;
  char name[256] = {};
  strcpy(name, sheet);
  m_source->RequestConnect(name);
}

void CRQDSpreadSheetNode::RequestDisconnect(const char* sheet) {
  if (!m_source || !sheet || strlen(sheet) > 255) return;
  char name[256] = {};
  strcpy(name, sheet);
  m_source->RequestDisconnect(name);
}

void CRQDSpreadSheetNode::RequestRetrieve(const char* sheet, BOOL forceLogin) {
  if (!m_source || !sheet || strlen(sheet) > 255) return;
  char name[256] = {};
  strcpy(name, sheet);
  m_source->RequestRetrieve(name, forceLogin ? 1 : 0);
}

void CRQDSpreadSheetNode::RequestApplyQuery2(const char* sheet, HGLOBAL script) {
  if (!m_source || !sheet || strlen(sheet) > 255 || !script) return;
  char name[256] = {};
  strcpy(name, sheet);
  // The memory handle itself travels as an integer; its contents are neither copied nor freed
  // here.
  m_source->RequestApplyQuery2(name, reinterpret_cast<LONG_PTR>(script));
}

// The location's texts as NUL-terminated copies: the record's fields may fill their size.
void CRQDSpreadSheetNode::CallQuerySave(const char* sheet, const QueryLocation& at) {
  if (!m_source || !sheet || strlen(sheet) > 255) return;
  ISSGridSource2* source2 = nullptr;
  // CallQuerySave belongs to the second interface. A source that does not offer it is passed over
  // without a message.
  if (FAILED(m_source->QueryInterface(IID_ISSGridSource2, reinterpret_cast<void**>(&source2))) || !source2) return;
  char name[256] = {};
  strcpy(name, sheet);
  // strnlen stops at the field's size when no terminator is found. The strings also give the
  // writable, terminated buffers that the call takes through &server[0], which is valid even for
  // an empty field.
  std::string server(at.server, strnlen(at.server, sizeof at.server));
  std::string application(at.application, strnlen(at.application, sizeof at.application));
  std::string database(at.database, strnlen(at.database, sizeof at.database));
  std::string object(at.name, strnlen(at.name, sizeof at.name));
  source2->CallQuerySave(name, static_cast<long>(at.objectType), &server[0], &application[0], &database[0],
                         &object[0]);
  // Balances the reference that QueryInterface added.
  source2->Release();
}

// ---- workbook and worksheet

CRQDWorkbookNode::CRQDWorkbookNode() { SetupKind(RQD_NODE_WORKBOOK); }
CRQDWorkbookNode::CRQDWorkbookNode(const char* name) : CRQDNode(name) { SetupKind(RQD_NODE_WORKBOOK); }

void CRQDWorkbookNode::Activate(CHelpView* help, CPropertyView* property) {
  ShowFormAndHelp(RQD_FORM_WELCOME, help, property);
  rqdShowWelcome(property, m_treeItem);
}

unsigned long CRQDWorkbookNode::GetContext() { return m_book.m_hContext; }


// The vector is allocated once and never deleted, so a worksheet node destroyed during process
// exit still finds it. Both constructors add the node and the destructor takes it out; a new
// constructor has to add it as well.
std::vector<CRQDWorksheetNode*>& CRQDWorksheetNode::Live() {
  static std::vector<CRQDWorksheetNode*>* sheets = new std::vector<CRQDWorksheetNode*>;
  return *sheets;
}

CRQDWorksheetNode::CRQDWorksheetNode() {
  SetupKind(RQD_NODE_WORKSHEET);
  Live().push_back(this);
}

CRQDWorksheetNode::CRQDWorksheetNode(const char* name) : CRQDNode(name) {
  SetupKind(RQD_NODE_WORKSHEET);
  Live().push_back(this);
}

CRQDWorksheetNode::~CRQDWorksheetNode() {
  std::vector<CRQDWorksheetNode*>& live = Live();
  for (size_t i = 0; i < live.size(); ++i)
    if (live[i] == this) {
      // The last entry fills the gap, so the order of the list is not kept: removing B from A, B,
      // C, D leaves A, D, C.
      live[i] = live.back();
      live.pop_back();
      break;
    }
}

// m_sheet is not among the copied fields, so the other sheet's context does not come along;
// RefreshContext is what sets it.
void CRQDWorksheetNode::CopyFrom(const CRQDNode* other) {
  CRQDNode::CopyFrom(other);
  if (const CRQDWorksheetNode* o = rqdSameClass<CRQDWorksheetNode>(this, other)) {
    m_location = o->m_location;
    m_previousLocation = o->m_previousLocation;
    m_query.CopyFrom(o->m_query);
    m_modified = o->m_modified;
    m_memberFormFlag = o->m_memberFormFlag;
    m_locked = o->m_locked;
    memcpy(m_displayName, o->m_displayName, sizeof m_displayName);
    memcpy(m_previousDisplayName, o->m_previousDisplayName, sizeof m_previousDisplayName);
    m_application = o->m_application;
    m_server = o->m_server;
    m_database = o->m_database;
    m_lockUser = o->m_lockUser;
    m_damagedFilter = o->m_damagedFilter;
    m_mixedFilter = o->m_mixedFilter;
  }
}

void CRQDWorksheetNode::Activate(CHelpView* help, CPropertyView* property) {
  ShowFormAndHelp(RQD_FORM_INFO, help, property);
  CInfoView* info = property ? static_cast<CInfoView*>(property->GetForm(RQD_FORM_INFO)) : nullptr;
  // The form is looked up after ShowFormAndHelp has switched to it, and is filled only if its
  // window exists.
  if (info && info->m_hWnd) info->ShowQuery(m_treeItem);
}

unsigned long CRQDWorksheetNode::GetContext() { return m_sheet.m_hContext; }

// A context of 0 is passed on to m_sheet as well, so after a failed request the sheet is not left
// with the earlier one.
BOOL CRQDWorksheetNode::RefreshContext(CRQDSpreadSheetNode* spreadsheet, BOOL forceLogin) {
  if (!spreadsheet) return FALSE;
  unsigned long context = 0;
  spreadsheet->RequestSheetContext(m_name, forceLogin, &context);
  m_sheet.SetContext(static_cast<long>(context));
  return context != 0;
}

void CRQDWorksheetNode::UpdateTitle() {
  std::string title(static_cast<const char*>(m_name));
  // The array may have been filled to its last byte, and the loop below needs a terminator to stop
  // at.
  m_displayName[sizeof m_displayName - 1] = '\0';
  if (m_displayName[0]) {
    // The part after the last backslash, stepping by characters so a trail byte is no separator.
    const char* tail = m_displayName;
    for (const char* p = m_displayName; *p; p += gcCharLen(p))
      if (*p == '\\') tail = p + 1;
    // For a node named Sheet1 with display name Reports\Sales the title becomes "Sheet1 - Sales".
    // Without a backslash the whole display name is added.
    title += " - ";
    title += tail;
  }
  // Only the item's text changes. m_name stays short because it is the name sent to the source,
  // and a later Refresh puts that plain name back in the tree.
  if (m_treeView && m_treeItem) m_treeView->GetTreeCtrl().SetItemText(m_treeItem, title.c_str());
}

// ---- the query structure

CRQDDimensionsNode::CRQDDimensionsNode() : CRQDNode(rqdNodeString(IDS_RQD_DIMENSIONS)) {
  SetupKind(RQD_NODE_DIMENSIONS);
}

void CRQDDimensionsNode::Activate(CHelpView* help, CPropertyView* property) {
  ShowFormAndHelp(RQD_FORM_LAYOUT, help, property);
}

CRQDDimHeaderNode::CRQDDimHeaderNode() { SetupKind(RQD_NODE_DIMHEADER); }
// The location number is also the id of the header's title string, so a new location needs a
// string with the same number. SetLocation follows SetupKind because it replaces the image and
// help context set there.
CRQDDimHeaderNode::CRQDDimHeaderNode(long location) : CRQDNode(rqdNodeString(static_cast<UINT>(location))) {
  SetupKind(RQD_NODE_DIMHEADER);
  SetLocation(location);
}

void CRQDDimHeaderNode::SetLocation(long location) {
  m_location = location;
  m_treeImage = rqdHeaderImage(location);
  m_helpContext = rqdHeaderHelpContext(location);
  m_imageIndex = -1;
}

void CRQDDimHeaderNode::CopyFrom(const CRQDNode* other) {
  CRQDNode::CopyFrom(other);
  // The image and help context that depend on the location were already copied by the base, so
  // SetLocation is not needed.
  if (const CRQDDimHeaderNode* o = rqdSameClass<CRQDDimHeaderNode>(this, other)) m_location = o->m_location;
}

void CRQDDimHeaderNode::Activate(CHelpView* help, CPropertyView* property) {
  ShowFormAndHelp(RQD_FORM_LAYOUT, help, property);
}

CRQDDimItemNode::CRQDDimItemNode() { SetupKind(RQD_NODE_DIMITEM); }
CRQDDimItemNode::CRQDDimItemNode(const char* name) : CRQDNode(name) { SetupKind(RQD_NODE_DIMITEM); }

CRQDDimItemNode::~CRQDDimItemNode() {
  // The node owns these objects; a pointer placed in the list must not be deleted elsewhere.
  for (CAttributeDimension* a : m_attributeDimensions) delete a;
}

// Changes the record and the help page only; moving the item under another header is left to the
// caller.
void CRQDDimItemNode::SetLocation(long location) {
  m_location = location;
  m_helpPage = rqdItemHelpPage(location);
}

void CRQDDimItemNode::SetDimensionType(unsigned short type) {
  m_dimensionType = type;
  m_treeImage = rqdItemImage(type);
  m_imageIndex = -1;
}

void CRQDDimItemNode::CopyFrom(const CRQDNode* other) {
  CRQDNode::CopyFrom(other);
  if (const CRQDDimItemNode* o = rqdSameClass<CRQDDimItemNode>(this, other)) {
    m_suppressShared = o->m_suppressShared;
    m_aliasTable = o->m_aliasTable;
    m_userAttributes = o->m_userAttributes;
    m_timeMembers = o->m_timeMembers;
    m_levelNames = o->m_levelNames;
    m_generationNames = o->m_generationNames;
    m_periodToDate = o->m_periodToDate;
    m_location = o->m_location;
    m_dateFormat = o->m_dateFormat;
    for (CAttributeDimension* a : m_attributeDimensions) delete a;
    m_attributeDimensions.clear();
    // New objects are made because each node deletes its own list; sharing the pointers would free
    // them twice.
    for (const CAttributeDimension* a : o->m_attributeDimensions) m_attributeDimensions.push_back(new CAttributeDimension(*a));
    m_dimensionType = o->m_dimensionType;
    m_attributeType = o->m_attributeType;
    m_baseDimension = o->m_baseDimension;
    m_spare = o->m_spare;
  }
}

// An available dimension shows the layout form; a placed one the member-selection form,
// initialised for it.
void CRQDDimItemNode::Activate(CHelpView* help, CPropertyView* property) {
  ShowFormAndHelp(m_location == RQD_LOCATION_AVAILABLE ? RQD_FORM_LAYOUT : RQD_FORM_MEMBERS, help, property);
  if (m_location != RQD_LOCATION_AVAILABLE) rqdInitMemberForm(this, property);
}

CRQDRuleNode::CRQDRuleNode() { SetupKind(RQD_NODE_RULE); }

void CRQDRuleNode::CopyFrom(const CRQDNode* other) {
  CRQDNode::CopyFrom(other);
  if (const CRQDRuleNode* o = rqdSameClass<CRQDRuleNode>(this, other)) m_rule.CopyFrom(o->m_rule);
}

void CRQDRuleNode::Activate(CHelpView* help, CPropertyView* property) {
  ShowFormAndHelp(RQD_FORM_MEMBERS, help, property);
  CRQDDimItemNode* item = static_cast<CRQDDimItemNode*>(Ancestor(RQD_NODE_DIMITEM));
  CMemberSelectView* form =
      property ? dynamic_cast<CMemberSelectView*>(property->GetForm(RQD_FORM_MEMBERS)) : nullptr;
  // The rule can be selected only after the form has been set up for the rule's dimension, so a
  // failed setup skips it.
  if (form && rqdInitMemberForm(item, property)) form->SelectRule(m_rule.Get());
}

// The member-selection form's rules tree follows deletions and reorders of rules and filters.
void CRQDRuleNode::OnDelete(CWnd* frame) {
  // The form hears of the deletion first, while the node is still whole; the base then reports the
  // changed query.
  if (CMemberSelectView* form = rqdMemberForm(m_treeView)) form->NodeDeleted(this);
  CRQDNode::OnDelete(frame);
}

void CRQDRuleNode::OnReorder(CWnd* frame) {
  // Here the base goes first: it gives the siblings their new keys, and the form is told when the
  // order is final.
  CRQDNode::OnReorder(frame);
  if (CMemberSelectView* form = rqdMemberForm(m_treeView)) form->NodeReordered(this);
}

// The form lets go of the subset before the holder frees it.
CRQDSubsetNode::~CRQDSubsetNode() { rqdSubsetGone(m_subset.Get()); }

void CRQDSubsetNode::Activate(CHelpView* help, CPropertyView* property) {
  ShowFormAndHelp(RQD_FORM_SUBSET, help, property);
  rqdSubsetSelected(this, property);
}

void CRQDSubsetNode::OnDelete(CWnd* frame) {
  if (CMemberSelectView* form = rqdMemberForm(m_treeView)) form->NodeDeleted(this);
  CRQDNode::OnDelete(frame);
}

BOOL CRQDSubsetNode::Demote() {
  if (!DemoteItem()) return FALSE;
  // The form is told only after a move that took place. By then the subset already holds its new
  // tree item, set through SyncObject during the copy.
  rqdMemberFormSubsetMoved(m_treeView, this);
  return TRUE;
}

BOOL CRQDSubsetNode::Promote() {
  if (!PromoteItem()) return FALSE;
  rqdMemberFormSubsetMoved(m_treeView, this);
  return TRUE;
}

void CRQDSubsetNode::OnReorder(CWnd* frame) {
  CRQDNode::OnReorder(frame);
  if (CMemberSelectView* form = rqdMemberForm(m_treeView)) form->NodeReordered(this);
}

// Gives the held rule the node's current item, so code that has only the rule can find its place
// in the tree. An empty holder returns null.
void* CRQDRuleNode::SyncObject() {
  if (m_rule.Get()) m_rule.Get()->m_treeItem = m_treeItem;
  return m_rule.Get();
}

namespace {

// A confirmation message of the frame's manager about the node: TRUE on Yes, or when it is
// switched off; FALSE when the node was released while the question was up.
BOOL rqdConfirm(const CRQDNode* node, UINT id) {
  // The hold must exist before the question goes up, because messages are handled while it waits
  // and one of them may free the node.
  CRQDNodeHold hold(node);
  // Alive is tested after the answer, so a Yes about a node that has since gone counts as No.
  // Callers may touch the node only when this returns TRUE.
  return AskConfirmation(node->m_treeView, id, IDYES, 0, MB_YESNO, -1) == IDYES && hold.Alive();
}

}  // namespace

// A column dimension's rules make the columns the sort rules and restrictions count.
BOOL CRQDRuleNode::ConfirmMove() { return !IsInColumnDimension() || rqdConfirm(this, RQD_MESSAGE_LOSE_RESTRICTIONS); }
BOOL CRQDRuleNode::ConfirmDelete() { return rqdConfirm(this, RQD_MESSAGE_DELETE_RULE); }
// Outside a column dimension the move goes ahead with no question.
BOOL CRQDSubsetNode::ConfirmMove() {
  return !IsInColumnDimension() || rqdConfirm(this, RQD_MESSAGE_LOSE_RESTRICTIONS);
}
BOOL CRQDSubsetNode::ConfirmDelete() { return rqdConfirm(this, RQD_MESSAGE_DELETE_SUBSET); }
BOOL CRQDSortItemNode::ConfirmDelete() { return rqdConfirm(this, RQD_MESSAGE_DELETE_SORT); }
BOOL CRQDFilterNode::ConfirmDelete() { return rqdConfirm(this, RQD_MESSAGE_DELETE_RESTRICTION); }

CRQDSubsetNode::CRQDSubsetNode() { SetupKind(RQD_NODE_SUBSET); }

void CRQDSubsetNode::CopyFrom(const CRQDNode* other) {
  CRQDNode::CopyFrom(other);
  if (const CRQDSubsetNode* o = rqdSameClass<CRQDSubsetNode>(this, other)) m_subset.CopyFrom(o->m_subset);
}

void* CRQDSubsetNode::SyncObject() {
  if (m_subset.Get()) m_subset.Get()->m_treeItem = m_treeItem;
  return m_subset.Get();
}

CRQDHelpNode::CRQDHelpNode() { SetupKind(RQD_NODE_HELP); }
CRQDHelpNode::CRQDHelpNode(const char* name) : CRQDNode(name) { SetupKind(RQD_NODE_HELP); }

CRQDMessagesNode::CRQDMessagesNode() { SetupKind(RQD_NODE_MESSAGES); }
CRQDMessagesNode::CRQDMessagesNode(const char* name) : CRQDNode(name) { SetupKind(RQD_NODE_MESSAGES); }

void CRQDMessagesNode::Activate(CHelpView* help, CPropertyView* property) {
  ShowFormAndHelp(RQD_FORM_MESSAGES, help, property);
}

CRQDSortNode::CRQDSortNode() : CRQDNode(rqdNodeString(IDS_RQD_SORT_NODE)) { SetupKind(RQD_NODE_SORT); }

void CRQDSortNode::CopyFrom(const CRQDNode* other) {
  CRQDNode::CopyFrom(other);
  if (const CRQDSortNode* o = rqdSameClass<CRQDSortNode>(this, other)) m_sortDimension = o->m_sortDimension;
}

void CRQDSortNode::Activate(CHelpView* help, CPropertyView* property) {
  // The sort form learns of the node before it is brought up, and the node's tree view is what
  // leads to it.
  rqdSortSelected(m_treeView, this);
  ShowFormAndHelp(RQD_FORM_SORT, help, property);
}

// Climbs to the worksheet, then looks through its direct children for filter headers and passes
// the name to the object each one holds. Filters and subsets deeper down are not visited. Outside
// a worksheet nothing happens.
void CRQDSortNode::SetRankDimension(const char* name) {
  CRQDNode* sheet = Ancestor(RQD_NODE_WORKSHEET);
  if (!sheet || !m_treeView) return;
  CTreeCtrl& tree = m_treeView->GetTreeCtrl();
  for (HTREEITEM i = tree.GetChildItem(sheet->m_treeItem); i; i = tree.GetNextSiblingItem(i)) {
    CRQDNode* node = NodeOf(i);
    if (node && node->Kind() == RQD_NODE_FILTHEADER) {
      CRQDFiltHeader* header = static_cast<CRQDFiltHeaderNode*>(node)->m_header.Get();
      // A header node can have an empty holder, which is skipped.
      if (header) header->SetRankDimension(name);
    }
  }
}

CRQDSortItemNode::CRQDSortItemNode() { SetupKind(RQD_NODE_SORTITEM); }

void CRQDSortItemNode::CopyFrom(const CRQDNode* other) {
  CRQDNode::CopyFrom(other);
  if (const CRQDSortItemNode* o = rqdSameClass<CRQDSortItemNode>(this, other)) {
    m_column = o->m_column;
    m_columnLabel = o->m_columnLabel;
    m_direction = o->m_direction;
    m_display = o->m_display;
  }
}

// As the sort node above it.
void CRQDSortItemNode::Activate(CHelpView* help, CPropertyView* property) {
  rqdSortSelected(m_treeView, this);
  ShowFormAndHelp(RQD_FORM_SORT, help, property);
}

// The sorting form shows the rules in their new order.
void CRQDSortItemNode::OnReorder(CWnd* frame) {
  // The keys are renumbered before the form reads the rules again.
  CRQDNode::OnReorder(frame);
  rqdSortItemsReordered(m_treeView);
}

void CRQDSortItemNode::UpdateDisplay() {
  // Direction 2 reads as descending and any other value as ascending. With the column label Sales
  // the text is the direction word, a comma and Sales. It is stored, so call this again after
  // changing the direction or the label.
  m_display = rqdNodeString(m_direction == 2 ? IDS_RQD_DESCENDING : IDS_RQD_ASCENDING) + ", " + m_columnLabel;
}

CRQDFiltHeaderNode::CRQDFiltHeaderNode() : CRQDNode(rqdNodeString(IDS_RQD_FILTER_NODE)) {
  SetupKind(RQD_NODE_FILTHEADER);
}

void CRQDFiltHeaderNode::CopyFrom(const CRQDNode* other) {
  CRQDNode::CopyFrom(other);
  if (const CRQDFiltHeaderNode* o = rqdSameClass<CRQDFiltHeaderNode>(this, other)) m_header.CopyFrom(o->m_header);
}

// The body runs before the members are destroyed, so the form can still compare the header object
// and drop it before the holder lets go.
CRQDFiltHeaderNode::~CRQDFiltHeaderNode() { rqdFilterGone(m_header.Get(), m_treeItem); }

void CRQDFiltHeaderNode::Activate(CHelpView* help, CPropertyView* property) {
  rqdFiltHeaderSelected(this, property);
  ShowFormAndHelp(RQD_FORM_FILTERING, help, property);
}

CRQDFilterNode::CRQDFilterNode() { SetupKind(RQD_NODE_FILTER); }

void CRQDFilterNode::CopyFrom(const CRQDNode* other) {
  CRQDNode::CopyFrom(other);
  if (const CRQDFilterNode* o = rqdSameClass<CRQDFilterNode>(this, other)) m_filter.CopyFrom(o->m_filter);
}

CRQDFilterNode::~CRQDFilterNode() { rqdFilterGone(m_filter.Get(), m_treeItem); }

void CRQDFilterNode::Activate(CHelpView* help, CPropertyView* property) {
  // The node is handed over before its form is shown, in the same order as for the filter header.
  rqdFilterSelected(this, property);
  ShowFormAndHelp(RQD_FORM_RESTRICTIONS, help, property);
}

// Runs through SetTreeItem whenever the item changes, including when a node above this one is
// moved and the subtree is copied.
void* CRQDFilterNode::SyncObject() {
  if (m_filter.Get()) m_filter.Get()->m_treeItem = m_treeItem;
  return m_filter.Get();
}
