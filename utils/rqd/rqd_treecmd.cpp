// The navigation tree as the composer's command controller: the context menus' commands
// with their host calls, the save question, the checks before a query is applied, moving,
// copying and deleting items, the context menu, help by node and the Delete key.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "rqd_designer.h"
#include "rqd_filteringview.h"
#include "rqd_filttreeview.h"
#include "rqd_hold.h"
#include "rqd_memberselectview.h"
#include "rqd_messages.h"
#include "rqd_panes.h"
#include "rqd_sortview.h"
#include "rqd_tiles.h"
#include "rqd_tree.h"
#include "rqd_views.h"
#include "tiffek_res.h"

namespace {

// The box is owned by the calling thread's active window and blocks that window while it is open;
// with no active window the owner is null and the box stands alone.
int rqdTreeMessageBox(const char* text, UINT type) {
  return MessageBoxA(GetActiveWindow(), text, rqdString(IDS_RQD_CAPTION), type);
}

// Fits MoveDimension to the moveDimension step: the dimension goes to the end of the given
// location. A null tree or item does nothing.
void rqdMoveDimensionTo(CRQDTreeView* tree, CRQDNode* item, long location) {
  if (tree && item) tree->MoveDimension(item->m_treeItem, TVI_LAST, location, TRUE, TRUE);
}

// Items by their nodes' order keys (an item without a node counts as key 0).
int CALLBACK rqdCompareOrderKeys(LPARAM a, LPARAM b, LPARAM) {
  // The sort passes each item's lParam, which is its node pointer or 0. Keys are compared, not
  // subtracted, so two far-apart keys cannot overflow an int and turn the order round.
  const int ka = a ? reinterpret_cast<CRQDNode*>(a)->m_orderKey : 0;
  const int kb = b ? reinterpret_cast<CRQDNode*>(b)->m_orderKey : 0;
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

// One of the composer's strings with one text put in for its %s.
std::string rqdFormat(UINT id, const char* text) {
  CString format = rqdString(id);
  // The two characters of the %s are not in the result, so the buffer has room to spare: a format
  // of 10 characters with a text of 5 gives 13, and 16 bytes are reserved.
  std::vector<char> out(strlen(format) + strlen(text) + 1);
  snprintf(out.data(), out.size(), format, text);
  return std::string(out.data());
}

}  // namespace

// AskSaveQuery and ValidateQuery show their boxes through this pointer. A function put in its
// place must answer with the MessageBox ids, since AskSaveQuery compares the answer with IDYES and
// IDCANCEL.
int (*g_rqdTreeMessage)(const char* text, UINT type) = rqdTreeMessageBox;

// Marks the node's sheet as changed. With columns TRUE, NotifyQueryChanged also empties the
// sheet's sort rules and restrictions; rows are not reported from here.
void rqdMarkModified(CRQDTreeView* tree, CRQDNode* node, BOOL columns) {
  if (tree) tree->NotifyQueryChanged(node, TRUE, columns, FALSE);
}

// A sheet's query nodes go: the dimension-layout, member-selection and sorting forms let go.
void rqdResetLayoutAndMemberForms(CRQDTreeView* tree) {
  // Runs before the items are deleted, as RemoveQueryNodes does it, so that no form is left
  // working on a node that is gone.
  rqdLayoutReset(tree);
  rqdMemberFormReset(tree);
  rqdSortReset(tree);
  rqdFilterReset(tree);
}

// The functions are matched to the struct's members by position alone, so a member added or moved
// in RqdFormSteps has to be added or moved here too. The tree tests sortReset, restrictionsReset
// and resetForms for null before calling them; the other steps it calls untested.
RqdFormSteps g_rqdFormSteps = {rqdMemberFormForgetOutline, rqdResetLayoutAndMemberForms, rqdRefreshInfo,
                               rqdMarkModified,            rqdMemberFormSubsetMoved,     rqdSortNewRule,
                               rqdFilterNew,               rqdMoveDimensionTo,           rqdLayoutAdd,
                               rqdLayoutReplace,           rqdSortReset,                 rqdFilterReset};

// ---- finding what a command works on

CWnd* CRQDTreeView::FrameWindow() {
  // GA_ROOT climbs the whole parent chain, so the frame is found however deeply the tree's window
  // is nested. Without a window the result is null, and callers must expect that.
  return m_hWnd ? CWnd::FromHandle(GetAncestor(m_hWnd, GA_ROOT)) : nullptr;
}

CRQDWorksheetNode* CRQDTreeView::SelectedWorksheet() {
  // Null when nothing is selected or the selection lies outside a sheet. The cast holds because
  // Ancestor was asked for this very kind.
  CRQDNode* node = SelectedNode();
  return node ? static_cast<CRQDWorksheetNode*>(node->Ancestor(RQD_NODE_WORKSHEET)) : nullptr;
}

CRQDSpreadSheetNode* CRQDTreeView::SelectedSpreadsheet() {
  CRQDNode* node = SelectedNode();
  return node ? static_cast<CRQDSpreadSheetNode*>(node->Ancestor(RQD_NODE_SPREADSHEET)) : nullptr;
}

// ---- the save question

BOOL CRQDTreeView::AskSaveQuery(CRQDWorksheetNode* sheet, BOOL withCancel) {
  // TRUE tells the caller to go on. With no sheet, no designer, an unknown API status or an
  // unchanged query there is nothing to ask, so the answer is TRUE at once.
  if (!sheet || !g_rqdDesigner || g_rqdDesigner->m_apiStatusUnknown || !sheet->m_modified) return TRUE;
  // Ends the name at the buffer's last byte, so that reading it as a string cannot run past the
  // array.
  sheet->m_displayName[sizeof sheet->m_displayName - 1] = '\0';
  const char* name = sheet->GetDisplayName();
  if (!*name) return TRUE;
  // The message box and the save both let other messages run, and the sheet's node may be deleted
  // meanwhile. The hold is asked after each of them before the sheet is touched again.
  CRQDNodeHold hold(sheet);
  const int answer = g_rqdTreeMessage(rqdFormat(IDS_RQD_SAVE_CHANGES, name).c_str(),
                                      withCancel ? MB_YESNOCANCEL | MB_ICONQUESTION : MB_YESNO);
  // A sheet that vanished under the question counts as a stop, like Cancel. AskSaveQueries tells
  // the two apart by asking its own hold.
  if (!hold.Alive() || answer == IDCANCEL) return FALSE;
  // No goes on without saving: the caller gets TRUE and the sheet keeps its changed mark.
  if (answer != IDYES) return TRUE;
  const int status = g_rqdQueryFiles.save(sheet);
  if (!hold.Alive()) return FALSE;
  // The script is saved only after the query itself was saved. Saving it may also cost the sheet
  // its node, hence the last look at the hold.
  if (status == RQD_SAVE_DONE) {
    g_rqdQueryFiles.saveScript(sheet);
    return hold.Alive();
  }
  // The changes are not saved: where the user may still keep them, nothing goes on.
  if (status != RQD_SAVE_CANCELLED && status != RQD_SAVE_FAILED) g_rqdTreeMessage(rqdFormat(IDS_RQD_SAVE_FAILED, name).c_str(), MB_OK | MB_ICONSTOP);
  // After a cancelled save, for example, no second message comes up: with Cancel offered the
  // result is FALSE and the caller stops, without it the result is TRUE and the caller goes on.
  return !withCancel;
}

BOOL CRQDTreeView::AskSaveQueries() {
  // The walk goes down three fixed levels, from the root items through their children to the
  // sheets. All sheets are gathered before the first question, because a save may change the tree
  // and leave a stored item handle useless.
  std::vector<HTREEITEM> pending;
  for (HTREEITEM i = Next(nullptr, TVGN_ROOT); i; i = Next(i, TVGN_NEXT)) pending.push_back(i);
  std::vector<CRQDWorksheetNode*> sheets;
  for (HTREEITEM root : pending)
    for (HTREEITEM b = Next(root, TVGN_CHILD); b; b = Next(b, TVGN_NEXT))
      for (HTREEITEM s = Next(b, TVGN_CHILD); s; s = Next(s, TVGN_NEXT)) {
        CRQDNode* node = NodeOf(s);
        if (node && node->Kind() == RQD_NODE_WORKSHEET) sheets.push_back(static_cast<CRQDWorksheetNode*>(node));
      }
  // A sheet the host closes under one question is not asked about afterwards.
  std::vector<std::unique_ptr<CRQDNodeHold>> holds;
  // Every sheet gets its hold before the first question, so a sheet deleted during an earlier one
  // is noticed and skipped.
  for (CRQDWorksheetNode* sheet : sheets) holds.push_back(std::make_unique<CRQDNodeHold>(sheet));
  // The second Alive matters: AskSaveQuery gives FALSE both for Cancel and for a sheet that
  // vanished. Only a sheet that is still there means the user stopped, and only then are the
  // remaining sheets left unasked.
  for (size_t i = 0; i < sheets.size(); ++i)
    if (holds[i]->Alive() && !AskSaveQuery(sheets[i], TRUE) && holds[i]->Alive()) return FALSE;
  return TRUE;
}

// ---- what changes in the query propagates

void CRQDTreeView::NotifyQueryChanged(CRQDNode* node, BOOL modified, BOOL columns, BOOL rows) {
  CRQDWorksheetNode* sheet = node ? static_cast<CRQDWorksheetNode*>(node->Ancestor(RQD_NODE_WORKSHEET)) : nullptr;
  // A move approved before this change was approved for a query that is no more.
  m_approvedItem = nullptr;
  // A node outside any sheet, or none at all, has by now withdrawn the approved move; nothing else
  // changes.
  if (!sheet) return;
  // The mark is set to what was passed, so a caller can clear it with FALSE as well as set it.
  sheet->m_modified = modified;
  // A change that leaves columns and rows alone, such as another alias table, ends here and keeps
  // the sort rules and restrictions.
  if (!columns && !rows) return;
  // The columns the sort rules and restrictions count may be others now.
  if (g_rqdFormSteps.sortReset) g_rqdFormSteps.sortReset(this);
  // Both forms are reset before the loop below deletes the items they may be showing.
  if (g_rqdFormSteps.restrictionsReset) g_rqdFormSteps.restrictionsReset(this);
  HoldRedraw();
  // Only the items below the sort and restriction headers go. The headers stay, so the handle i
  // remains good for the step to the next sibling.
  for (HTREEITEM i = Next(sheet->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* child = NodeOf(i);
    if (!child || (child->Kind() != RQD_NODE_SORT && child->Kind() != RQD_NODE_FILTHEADER)) continue;
    while (HTREEITEM item = Next(i, TVGN_CHILD)) DeleteNodeItem(item);
    if (child->Kind() != RQD_NODE_FILTHEADER) continue;
    // The top and bottom ranking is kept in the header object and not as a child item, so deleting
    // the children does not remove it and it is cleared separately.
    CRQDFiltHeader* header = static_cast<CRQDFiltHeaderNode*>(child)->m_header.Get();
    if (header) header->ClearRanking();
  }
  ReleaseRedraw();
}

void CRQDTreeView::HasRestrictions(HTREEITEM item, BOOL* sortRules, BOOL* restrictions) {
  *sortRules = *restrictions = FALSE;
  // A null item stands for the selection. Without a node or a sheet the loop makes no pass and
  // both results stay FALSE.
  CRQDNode* node = item ? NodeOf(item) : SelectedNode();
  CRQDNode* sheet = node ? node->Ancestor(RQD_NODE_WORKSHEET) : nullptr;
  for (HTREEITEM i = sheet ? Next(sheet->m_treeItem, TVGN_CHILD) : nullptr; i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* child = NodeOf(i);
    if (!child) continue;
    if (child->Kind() == RQD_NODE_SORT) *sortRules = Next(i, TVGN_CHILD) != nullptr;
    if (child->Kind() != RQD_NODE_FILTHEADER) continue;
    // Ranking has no item of its own, so a header without children still counts as a restriction
    // when its top or bottom setting is on.
    const CRQDFiltHeader* header = static_cast<CRQDFiltHeaderNode*>(child)->m_header.Get();
    *restrictions = Next(i, TVGN_CHILD) != nullptr || (header && (header->m_topOn || header->m_bottomOn));
  }
}

// Only blocks of the codes' own kinds are read; an item not of this tree is not taken.
LRESULT CRQDTreeView::OnFormNotify(NMHDR* hdr) {
  // The code decides which block the header belongs to, so a sender must pass the struct that goes
  // with its code; the casts check nothing.
  if (hdr->code == RQD_NOTIFY_HAS_RESTRICTIONS) {
    RQDRestrictionsBlock* block = reinterpret_cast<RQDRestrictionsBlock*>(hdr);
    BOOL sorts = FALSE, restrictions = FALSE;
    // An item that has no node here is replaced by null, which makes HasRestrictions look at the
    // selected node's sheet instead.
    HasRestrictions(block->item && NodeOf(block->item) ? block->item : nullptr, &sorts, &restrictions);
    block->hasSortRules = sorts ? 1 : 0;
    block->hasRestrictions = restrictions ? 1 : 0;
    // The answer goes back twice: in detail in the block, and as a nonzero result when either kind
    // exists.
    return sorts || restrictions;
  }
  if (hdr->code == RQD_NOTIFY_MOVE_DIMENSION) return OnMoveDimensionNotify(reinterpret_cast<RQDMoveDimensionBlock*>(hdr));
  if (hdr->code == RQD_NOTIFY_MAY_MOVE) return OnMayMoveNotify(reinterpret_cast<RQDMayMoveBlock*>(hdr));
  if (hdr->code == RQD_NOTIFY_QUERY_CHANGED) {
    const RQDQueryChangedBlock* block = reinterpret_cast<const RQDQueryChangedBlock*>(hdr);
    // The node is taken from the selection, so the change is booked on the sheet selected when the
    // notification arrives.
    NotifyQueryChanged(SelectedNode(), block->modified != 0, block->columns != 0, block->rows != 0);
  }
  return 0;
}

// ---- the checks before Apply Query

BOOL CRQDTreeView::ValidateQuery(CRQDWorksheetNode* sheet) {
  // The query needs at least one dimension in the rows and one in the columns. The ranking header
  // is noted on the same walk and checked afterwards.
  bool rows = false, columns = false;
  CRQDFiltHeaderNode* ranking = nullptr;
  for (HTREEITEM i = Next(sheet->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* node = NodeOf(i);
    if (node && node->Kind() == RQD_NODE_FILTHEADER) ranking = static_cast<CRQDFiltHeaderNode*>(node);
    if (!node || node->Kind() != RQD_NODE_DIMENSIONS) continue;
    for (HTREEITEM h = Next(i, TVGN_CHILD); h; h = Next(h, TVGN_NEXT)) {
      CRQDNode* header = NodeOf(h);
      // A dimension header without items below it does not count, even when its location is row or
      // column.
      if (!header || header->Kind() != RQD_NODE_DIMHEADER || !Next(h, TVGN_CHILD)) continue;
      const long location = static_cast<CRQDDimHeaderNode*>(header)->m_location;
      rows = rows || location == RQD_LOCATION_ROW;
      columns = columns || location == RQD_LOCATION_COLUMN;
    }
  }
  if (!rows || !columns) {
    g_rqdTreeMessage(rqdString(IDS_RQD_NEED_ROW_AND_COLUMN), MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  const CRQDFiltHeader* header = ranking ? ranking->m_header.Get() : nullptr;
  // A ranking that is switched on needs a count from 1 to 8000: 0 and 8001 are refused, 8000
  // passes. The count of one that is switched off is not looked at.
  auto bad = [](uint32_t on, uint32_t count) { return on && (count == 0 || count > 8000); };
  if (header && (bad(header->m_topOn, header->m_topCount) || bad(header->m_bottomOn, header->m_bottomCount))) {
    g_rqdTreeMessage(rqdString(IDS_RQD_RANK_COUNT), MB_OK | MB_ICONSTOP);
    // Once the message is closed the header with the wrong count is selected, which takes the user
    // to where it can be changed.
    GetTreeCtrl().SelectItem(ranking->m_treeItem);
    return FALSE;
  }
  return TRUE;
}

// A script the host cannot take goes back at once; the host frees the ones it takes.
void CRQDTreeView::ApplyQuery(CRQDWorksheetNode* sheet, BOOL validate) {
  CRQDSpreadSheetNode* spreadsheet = static_cast<CRQDSpreadSheetNode*>(sheet->Ancestor(RQD_NODE_SPREADSHEET));
  if (validate && !ValidateQuery(sheet)) return;
  // From here the script's memory belongs to this method until RequestApplyQuery2 gets it, so each
  // way out in between has to free it.
  HGLOBAL script = sheet->BuildScript();
  if (!script) return;
  // The host gets sheet names of up to 255 characters; with 256 the script is freed and no call is
  // made.
  if (!spreadsheet || !spreadsheet->m_source || strlen(sheet->m_name) > 255) {
    GlobalFree(script);
    return;
  }
  spreadsheet->RequestApplyQuery2(sheet->m_name, script);
}

// ---- moving, copying and deleting items

void CRQDTreeView::ReorderByKey(CRQDNode* node, HTREEITEM after) {
  // The node first gets a key for its place behind the given item, then the parent's children are
  // sorted by key. Nothing is deleted or inserted, so the item's handle and everything below it
  // stay as they are.
  node->SetOrderKey(after);
  HTREEITEM parent = Next(node->m_treeItem, TVGN_PARENT);
  TVSORTCB sort = {};
  // A top-level item has no parent handle; the sort then needs TVI_ROOT.
  sort.hParent = parent ? parent : TVI_ROOT;
  sort.lpfnCompare = rqdCompareOrderKeys;
  Control(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

// Trades places with the item above or below. In A, B, C, moving C up puts it behind A and gives
// A, C, B. Moving B up finds nothing before A, so TVI_FIRST is used and the result is B, A, C. At
// either end there is no neighbour and the answer is FALSE.
BOOL CRQDTreeView::SwapWithSibling(HTREEITEM item, BOOL up) {
  CRQDNode* node = NodeOf(item);
  HTREEITEM neighbour = item ? Next(item, up ? TVGN_PREVIOUS : TVGN_NEXT) : nullptr;
  if (!node || !neighbour) return FALSE;
  HTREEITEM after = neighbour;
  if (up) {
    after = Next(neighbour, TVGN_PREVIOUS);
    if (!after) after = TVI_FIRST;
  }
  ReorderByKey(node, after);
  return TRUE;
}

HTREEITEM CRQDTreeView::MoveSubtree(HTREEITEM item, HTREEITEM parent, HTREEITEM after, BOOL select) {
  CRQDNode* node = NodeOf(item);
  if (!node) return nullptr;
  HoldRedraw();
  // The moved item's handle is read from the node afterwards and not from the item argument, so
  // callers must go on with the returned handle. Null means that nothing was moved.
  const BOOL moved = node->MoveItem(parent, after, FALSE);
  // TVI_ROOT is a marker and not an item, so its state can be neither read nor expanded.
  if (moved && parent && parent != TVI_ROOT && !(GetTreeCtrl().GetItemState(parent, TVIS_EXPANDED) & TVIS_EXPANDED))
    GetTreeCtrl().Expand(parent, TVE_EXPAND);
  if (moved && select) GetTreeCtrl().SelectItem(node->m_treeItem);
  ReleaseRedraw();
  return moved ? node->m_treeItem : nullptr;
}

// Each copied node is a new one of the same class with the original's fields; a sheet's
// copy holds no lock of the original's.
HTREEITEM CRQDTreeView::CopyItems(HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
  char text[1024] = {};
  TVITEMA tv = {};
  tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
  tv.hItem = item;
  tv.stateMask = TVIS_EXPANDED;
  tv.pszText = text;
  tv.cchTextMax = sizeof text;
  if (!Control(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return nullptr;
  CRQDNode* node = reinterpret_cast<CRQDNode*>(tv.lParam);
  // The runtime class creates a node of the original's own class without this method knowing
  // which. An item that has no node is copied as a bare item with lParam 0.
  CRQDNode* copy = node ? static_cast<CRQDNode*>(node->GetRuntimeClass()->CreateObject()) : nullptr;
  if (copy) {
    copy->CopyFrom(node);
    // Set after CopyFrom, so the copy belongs to this tree whatever the original's pointer was.
    copy->m_treeView = this;
    if (copy->Kind() == RQD_NODE_WORKSHEET) static_cast<CRQDWorksheetNode*>(copy)->m_locked = FALSE;
  }
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  // The state is left out on purpose of order: an item cannot expand before it has children, so
  // the expansion follows once they are copied.
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = text;
  insert.item.iImage = tv.iImage;
  insert.item.iSelectedImage = tv.iSelectedImage;
  insert.item.lParam = reinterpret_cast<LPARAM>(copy);
  HTREEITEM added = reinterpret_cast<HTREEITEM>(Control(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  // Until the insertion succeeds the copy belongs to this method alone and must be deleted here;
  // afterwards the item's lParam holds it.
  if (!added) {
    delete copy;
    return nullptr;
  }
  // The handle exists only after the insertion, so the node learns its item at this point.
  if (copy) copy->SetTreeItem(added);
  // The children are appended one after another, which keeps the original's order. Each call
  // copies its own subtree in turn, with the new item as parent.
  for (HTREEITEM child = Next(item, TVGN_CHILD); child; child = Next(child, TVGN_NEXT))
    CopyItems(child, added, TVI_LAST);
  if (tv.state & TVIS_EXPANDED) Control(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(added));
  return added;
}

HTREEITEM CRQDTreeView::CopySubtree(HTREEITEM item, HTREEITEM parent, HTREEITEM after, BOOL select) {
  if (!item) return nullptr;
  // Redrawing is held over the whole recursion, so the copy shows up in one go; expanding the
  // parent and selecting follow after the release.
  HoldRedraw();
  HTREEITEM copy = CopyItems(item, parent, after);
  ReleaseRedraw();
  if (!copy) return nullptr;
  if (parent && parent != TVI_ROOT) GetTreeCtrl().Expand(parent, TVE_EXPAND);
  if (select) GetTreeCtrl().SelectItem(copy);
  return copy;
}

void CRQDTreeView::DeleteItems(HTREEITEM item, RqdNodeKind kind) {
  // A null item stands for the selected one. RQD_NODE_KINDS as the kind accepts any node; with
  // another kind, a node that does not match is left alone without a message.
  if (!item) item = GetTreeCtrl().GetSelectedItem();
  CRQDNode* node = NodeOf(item);
  if (!node || (kind != RQD_NODE_KINDS && node->Kind() != kind)) return;
  // The node's own clean-up runs while it is still in the tree and can still reach its parents;
  // the item goes after that.
  node->OnDelete(FrameWindow());
  DeleteNodeItem(item);
}

void CRQDTreeView::DeleteChildren(HTREEITEM item, RqdNodeKind kind) {
  CRQDNode* node = NodeOf(item);
  if (!node || (kind != RQD_NODE_KINDS && node->Kind() != kind)) return;
  // Works from the deepest level up: a child is emptied, told of its deletion and then removed.
  // The first child is fetched anew each time because the previous one is gone. The kind limits
  // only the item passed in, not what lies below it.
  while (HTREEITEM child = Next(item, TVGN_CHILD)) {
    DeleteChildren(child, RQD_NODE_KINDS);
    if (CRQDNode* below = NodeOf(child)) below->OnDelete(FrameWindow());
    DeleteNodeItem(child);
  }
}

void CRQDTreeView::RemoveQueryNodes(CRQDWorksheetNode* sheet) {
  // The forms let go before the first item is deleted. Unlike DeleteChildren, this does not call
  // OnDelete on the nodes.
  if (g_rqdFormSteps.resetForms) g_rqdFormSteps.resetForms(this);
  HoldRedraw();
  while (HTREEITEM child = Next(sheet->m_treeItem, TVGN_CHILD)) DeleteNodeItem(child);
  ReleaseRedraw();
}

// ---- commands

void CRQDTreeView::SelectActiveSheet(CRQDSpreadSheetNode* spreadsheet, BOOL selectBook) {
  if (!spreadsheet) return;
  // The host gives the active sheet's name and the tree looks it up. If the tree has no sheet of
  // that name, the selection stays as it was.
  const std::string name = spreadsheet->RequestActiveSheetName();
  CRQDWorksheetNode* sheet = FindWorksheet(name.c_str());
  if (!sheet) return;
  HTREEITEM item = selectBook ? Next(sheet->m_treeItem, TVGN_PARENT) : sheet->m_treeItem;
  if (!selectBook) GetTreeCtrl().Expand(item, TVE_EXPAND);
  GetTreeCtrl().SelectItem(item);
}

namespace {

// The host's windows may come up while it creates a book or sheet; the frame stays on top.
class RqdTopmost {
 public:
  // Keeps the window handle and not the CWnd, since an object from CWnd::FromHandle may be a
  // temporary one. The destructor undoes the setting at the end of the scope, however that scope
  // is left.
  explicit RqdTopmost(CWnd* frame) : m_frame(frame ? frame->m_hWnd : nullptr) {
    if (m_frame) SetWindowPos(m_frame, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ~RqdTopmost() {
    if (m_frame) SetWindowPos(m_frame, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

 private:
  // Null when there was no frame; both the constructor and the destructor then do nothing.
  HWND m_frame;
};

}  // namespace

// CallQuerySave follows every Save Query, saved or not: the host's contract.
void CRQDTreeView::SaveQueryCommand() {
  CRQDWorksheetNode* sheet = SelectedWorksheet();
  CRQDSpreadSheetNode* spreadsheet = SelectedSpreadsheet();
  if (!sheet) return;
  CRQDNodeHold hold(sheet);
  // The refresh may call the host and cost the sheet its node, so the hold is asked before the
  // sheet is used for saving.
  sheet->RefreshContext(spreadsheet, FALSE);
  if (!hold.Alive()) return;
  if (g_rqdQueryFiles.save(sheet) == RQD_SAVE_DONE && hold.Alive()) g_rqdQueryFiles.saveScript(sheet);
  if (!hold.Alive()) return;
  g_rqdFormSteps.refreshInfo(this);
  if (spreadsheet) spreadsheet->CallQuerySave(sheet->m_name, sheet->m_location);
}

void CRQDTreeView::ReorderCommand(RqdNodeKind kind, BOOL up, BOOL confirm) {
  CRQDNode* node = SelectedNode();
  // Rules and member filters ask ConfirmMove first; sort rules and restrictions are called with
  // confirm FALSE and move without a question.
  if (!node || node->Kind() != kind || (confirm && !node->ConfirmMove())) return;
  // Both this and the neighbour must be read before the swap, since IsFirst and the sibling links
  // describe the new order afterwards.
  const BOOL wasFirst = node->IsFirst();
  HTREEITEM neighbour = Next(node->m_treeItem, up ? TVGN_PREVIOUS : TVGN_NEXT);
  if (!SwapWithSibling(node->m_treeItem, up)) return;
  node->OnReorder(FrameWindow());
  // The first restriction shows no AND/OR: the two that changed places show their texts anew.
  if (kind == RQD_NODE_FILTER && (wasFirst || node->IsFirst())) {
    // The root window need not be a CRQDFrame; Activate then gets null for both views.
    CRQDFrame* frame = dynamic_cast<CRQDFrame*>(FrameWindow());
    for (CRQDNode* changed : {node, NodeOf(neighbour)})
      if (changed) RefreshText(changed);
    node->Activate(frame ? frame->HelpView() : nullptr, frame ? frame->PropertyView() : nullptr);
  }
}

// A member filter goes up a level behind its parent, or down to the end of its previous
// sibling's filters, with the filters below it.
void CRQDTreeView::LevelMoveCommand(BOOL promote) {
  CRQDNode* node = SelectedNode();
  if (!node || node->Kind() != RQD_NODE_SUBSET || !node->ConfirmMove()) return;
  HTREEITEM item = node->m_treeItem;
  HTREEITEM moved = nullptr;
  if (promote) {
    HTREEITEM parent = Next(item, TVGN_PARENT);
    CRQDNode* above = NodeOf(parent);
    // A filter directly below the rule is already on the top level and cannot go up further.
    if (!above || above->Kind() != RQD_NODE_SUBSET) return;
    // With B below A, and C following A, promoting B gives A, B, C on one level.
    moved = MoveSubtree(item, Next(parent, TVGN_PARENT), parent, TRUE);
  } else {
    HTREEITEM previous = Next(item, TVGN_PREVIOUS);
    // The first filter among its siblings has none before it to go under, so demoting it does
    // nothing.
    if (!previous) return;
    moved = MoveSubtree(item, previous, TVI_LAST, TRUE);
  }
  if (!moved) return;
  // The steps get the node and not the old handle, which may no longer be good after the move. The
  // column question is likewise asked of the new place.
  g_rqdFormSteps.rulesTreeMove(this, node);
  g_rqdFormSteps.queryChanged(this, node, node->IsInColumnDimension());
}

// One question for all, asked of the first; the items go from the last to the first.
void CRQDTreeView::DeleteAllCommand(RqdNodeKind parentKind) {
  CRQDNode* node = SelectedNode();
  if (!node || node->Kind() != parentKind) return;
  CRQDNode* first = NodeOf(Next(node->m_treeItem, TVGN_CHILD));
  // With no children there is nothing to confirm and the command ends without a question.
  if (!first || !first->ConfirmDelete()) return;
  std::vector<HTREEITEM> items;
  for (HTREEITEM i = Next(node->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) items.push_back(i);
  HoldRedraw();
  // The test comes before the decrement, so three items are taken as 2, 1, 0 and the unsigned
  // index is not used once it has wrapped.
  for (size_t i = items.size(); i-- > 0;) DeleteItems(items[i], RQD_NODE_KINDS);
  ReleaseRedraw();
}

void CRQDTreeView::NewSubsetCommand(UINT id) {
  CRQDNode* node = SelectedNode();
  // The plain command starts from a rule, the AND and OR commands from an existing member filter;
  // on any other node nothing happens.
  const RqdNodeKind want = id == RQD_CMD_NEW_SUBSET ? RQD_NODE_RULE : RQD_NODE_SUBSET;
  if (!node || node->Kind() != want) return;
  // AddSubset reports a column change for such a dimension, and that empties the sheet's sort
  // rules and restrictions. The user is therefore asked beforehand, and the node may be gone when
  // the question returns.
  if (node->IsInColumnDimension()) {
    CRQDNodeHold hold(node);
    if (AskConfirmation(this, RQD_MESSAGE_LOSE_RESTRICTIONS, IDYES, 0, MB_YESNO, -1) != IDYES || !hold.Alive()) return;
  }
  // OR puts the new filter beside the chosen one, directly behind it. AND and the plain command
  // put it below the chosen node, after the filters already there.
  HTREEITEM parent = id == RQD_CMD_NEW_SUBSET_OR ? Next(node->m_treeItem, TVGN_PARENT) : node->m_treeItem;
  HTREEITEM after = id == RQD_CMD_NEW_SUBSET_OR ? node->m_treeItem : TVI_LAST;
  HoldRedraw();
  // AddSubset takes over the new object even when it refuses the parent, so nothing is freed here.
  HTREEITEM added = AddSubset(parent, new CRQDSubset, after);
  ReleaseRedraw();
  // The new filter is chosen, so its form shows it at once.
  if (added) GetTreeCtrl().SelectItem(added);
}

// TRUE means that the id is one of the tree's commands, not that something was done: a command
// without a fitting selection is still taken. FALSE is left for ids not in the switch. The
// pointers fetched first may be null, so each case tests those it needs.
BOOL CRQDTreeView::OnTreeCommand(UINT id) {
  CRQDNode* node = SelectedNode();
  CRQDWorksheetNode* sheet = SelectedWorksheet();
  CRQDSpreadSheetNode* spreadsheet = SelectedSpreadsheet();
  CRQDWorkbookNode* book = node ? static_cast<CRQDWorkbookNode*>(node->Ancestor(RQD_NODE_WORKBOOK)) : nullptr;
  switch (id) {
    case RQD_CMD_NEW_WORKBOOK:
      if (spreadsheet) {
        { RqdTopmost top(FrameWindow()); spreadsheet->CreateWorkbook(); }
        // The inner braces above have ended the topmost setting before the selection changes.
        SelectActiveSheet(spreadsheet, TRUE);
      }
      return TRUE;
    case RQD_CMD_NEW_WORKSHEET:
      if (spreadsheet && book) {
        { RqdTopmost top(FrameWindow()); spreadsheet->CreateWorksheet(book->m_name); }
        SelectActiveSheet(spreadsheet, FALSE);
      }
      return TRUE;
    case RQD_CMD_SELECT_ACTIVE: SelectActiveSheet(spreadsheet, FALSE); return TRUE;
    case RQD_CMD_NEW_QUERY: NewQueryCommand(); return TRUE;
    case RQD_CMD_RETRIEVE: if (sheet && spreadsheet) spreadsheet->RequestRetrieve(sheet->m_name, TRUE); return TRUE;
    case RQD_CMD_APPLY: if (sheet) ApplyQuery(sheet, TRUE); return TRUE;
    case RQD_CMD_OPEN: OpenQueryFor("", 0, TRUE, "", "", "", "", TRUE); return TRUE;
    case RQD_CMD_SAVE: SaveQueryCommand(); return TRUE;
    case RQD_CMD_SAVE_AS: SaveAsCommand(); return TRUE;
    case RQD_CMD_CLOSE_QUERY: CloseQueryCommand(); return TRUE;
    case RQD_CMD_CONNECT: ConnectCommand(TRUE); return TRUE;
    case RQD_CMD_DISCONNECT: ConnectCommand(FALSE); return TRUE;
    case RQD_CMD_RETRIEVE_ALL: EachSheetOf(book, FALSE); return TRUE;
    case RQD_CMD_APPLY_ALL: EachSheetOf(book, TRUE); return TRUE;
    case RQD_CMD_MOVE_PAGE: case RQD_CMD_MOVE_ROW: case RQD_CMD_MOVE_COLUMN: case RQD_CMD_MOVE_AVAILABLE:
      // The command's distance from RQD_CMD_MOVE_PAGE is added to RQD_LOCATION_PAGE, so the four
      // command ids must run in the same order as the location codes. The page command has
      // distance 0 and gives the page location itself.
      if (node && node->Kind() == RQD_NODE_DIMITEM)
        g_rqdFormSteps.moveDimension(this, node, RQD_LOCATION_PAGE + static_cast<long>(id - RQD_CMD_MOVE_PAGE));
      return TRUE;
    case RQD_CMD_NEW_SUBSET: case RQD_CMD_NEW_SUBSET_AND: case RQD_CMD_NEW_SUBSET_OR: NewSubsetCommand(id); return TRUE;
    case RQD_CMD_RULE_UP: ReorderCommand(RQD_NODE_RULE, TRUE, TRUE); return TRUE;
    case RQD_CMD_RULE_DOWN: ReorderCommand(RQD_NODE_RULE, FALSE, TRUE); return TRUE;
    case RQD_CMD_SUBSET_UP: ReorderCommand(RQD_NODE_SUBSET, TRUE, TRUE); return TRUE;
    case RQD_CMD_SUBSET_DOWN: ReorderCommand(RQD_NODE_SUBSET, FALSE, TRUE); return TRUE;
    case RQD_CMD_SUBSET_PROMOTE: LevelMoveCommand(TRUE); return TRUE;
    case RQD_CMD_SUBSET_DEMOTE: LevelMoveCommand(FALSE); return TRUE;
    case RQD_CMD_SORT_UP: ReorderCommand(RQD_NODE_SORTITEM, TRUE, FALSE); return TRUE;
    case RQD_CMD_SORT_DOWN: ReorderCommand(RQD_NODE_SORTITEM, FALSE, FALSE); return TRUE;
    case RQD_CMD_FILTER_UP: ReorderCommand(RQD_NODE_FILTER, TRUE, FALSE); return TRUE;
    case RQD_CMD_FILTER_DOWN: ReorderCommand(RQD_NODE_FILTER, FALSE, FALSE); return TRUE;
    case RQD_CMD_RULE_DELETE: DeleteCommand(RQD_NODE_RULE); return TRUE;
    case RQD_CMD_SUBSET_DELETE: DeleteCommand(RQD_NODE_SUBSET); return TRUE;
    case RQD_CMD_SORT_DELETE: DeleteCommand(RQD_NODE_SORTITEM); return TRUE;
    case RQD_CMD_FILTER_DELETE: DeleteCommand(RQD_NODE_FILTER); return TRUE;
    case RQD_CMD_SORT_DELETE_ALL: DeleteAllCommand(RQD_NODE_SORT); return TRUE;
    case RQD_CMD_FILTER_DELETE_ALL: DeleteAllCommand(RQD_NODE_FILTHEADER); return TRUE;
    case RQD_CMD_NEW_SORT:
      if (node && CheckSortAndRestrictionPreconditions()) g_rqdFormSteps.newSortRule(this, node);
      return TRUE;
    case RQD_CMD_NEW_FILTER_HEADER: case RQD_CMD_NEW_FILTER:
      if (node && CheckSortAndRestrictionPreconditions()) g_rqdFormSteps.newRestriction(this, node, FALSE);
      return TRUE;
    case RQD_CMD_INSERT_FILTER:
      // Insert needs a restriction to be selected and passes TRUE; the two commands above pass
      // FALSE and test the preconditions first.
      if (node && node->Kind() == RQD_NODE_FILTER) g_rqdFormSteps.newRestriction(this, node, TRUE);
      return TRUE;
    // Restrictions have no levels: their promote and demote are taken and do nothing.
    case RQD_CMD_FILTER_PROMOTE: case RQD_CMD_FILTER_DEMOTE: return TRUE;
  }
  return FALSE;
}

void CRQDTreeView::DeleteCommand(RqdNodeKind kind) {
  CRQDNode* node = SelectedNode();
  if (node && node->Kind() == kind && node->ConfirmDelete()) DeleteItems(node->m_treeItem, kind);
}

// New Query replaces the query only when a new one can be built; the question comes first.
void CRQDTreeView::NewQueryCommand() {
  CRQDWorksheetNode* sheet = SelectedWorksheet();
  if (!sheet) return;
  CRQDNodeHold hold(sheet);
  sheet->RefreshContext(SelectedSpreadsheet(), TRUE);
  if (!hold.Alive()) return;
  // The frame is brought to the front before the save question, since the refresh may have brought
  // the host's windows up.
  if (CWnd* frame = FrameWindow()) BringWindowToTop(frame->m_hWnd);
  // makeNew is tested here, before anything is removed, so the old query stays untouched when
  // there is no such function.
  if (!AskSaveQuery(sheet, TRUE) || !hold.Alive() || !g_rqdQueryFiles.makeNew) return;
  // The nodes go first, then the old query is closed, and only then is the new one built into the
  // emptied sheet.
  RemoveQueryNodes(sheet);
  g_rqdQueryFiles.close(sheet);
  g_rqdQueryFiles.makeNew(sheet);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CRQDTreeView::SaveAsCommand() {
  CRQDWorksheetNode* sheet = SelectedWorksheet();
  if (!sheet) return;
  CRQDNodeHold hold(sheet);
  sheet->RefreshContext(SelectedSpreadsheet(), FALSE);
  if (!hold.Alive()) return;
  // Works like SaveQueryCommand up to the script, but makes no CallQuerySave call itself.
  if (g_rqdQueryFiles.saveAs(sheet) == RQD_SAVE_DONE && hold.Alive()) g_rqdQueryFiles.saveScript(sheet);
  if (hold.Alive()) g_rqdFormSteps.refreshInfo(this);
}

void CRQDTreeView::CloseQueryCommand() {
  CRQDWorksheetNode* sheet = SelectedWorksheet();
  if (!sheet) return;
  CRQDNodeHold hold(sheet);
  if (!AskSaveQuery(sheet, TRUE) || !hold.Alive()) return;
  // The selection may lie on one of the nodes about to be deleted. Moving it to the sheet first
  // keeps the tree from picking another item by itself during the deletion.
  GetTreeCtrl().SelectItem(sheet->m_treeItem);
  RemoveQueryNodes(sheet);
  g_rqdQueryFiles.close(sheet);
  g_rqdFormSteps.refreshInfo(this);
}

void CRQDTreeView::ConnectCommand(BOOL connect) {
  CRQDWorksheetNode* sheet = SelectedWorksheet();
  CRQDSpreadSheetNode* spreadsheet = SelectedSpreadsheet();
  if (!sheet || !spreadsheet) return;
  if (connect) {
    // The context is refreshed after the host has connected, so that the sheet picks up the new
    // connection.
    spreadsheet->RequestConnect(sheet->m_name);
    sheet->RefreshContext(spreadsheet, TRUE);
  } else {
    // The sheet's own lock goes while its context still works.
    rqdUnlockQuery(sheet);
    spreadsheet->RequestDisconnect(sheet->m_name);
    // The sheet gives up its outline and the form forgets its own before the information is
    // refreshed, so the refresh does not work with a handle of the ended connection.
    sheet->m_sheet.ReleaseOutline();
    g_rqdFormSteps.forgetOutline(this);
  }
  g_rqdFormSteps.refreshInfo(this);
}

// Retrieve All (without log-in) or Apply All (each sheet with a query, not validated).
void CRQDTreeView::EachSheetOf(CRQDWorkbookNode* book, BOOL apply) {
  CRQDSpreadSheetNode* spreadsheet = SelectedSpreadsheet();
  if (!book || !spreadsheet) return;
  // The sheets are listed before the first request, so the walk does not depend on the tree's
  // items while the host is at work.
  std::vector<CRQDWorksheetNode*> sheets;
  for (HTREEITEM i = Next(book->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* node = NodeOf(i);
    if (node && node->Kind() == RQD_NODE_WORKSHEET) sheets.push_back(static_cast<CRQDWorksheetNode*>(node));
  }
  for (CRQDWorksheetNode* sheet : sheets) {
    if (!apply) spreadsheet->RequestRetrieve(sheet->m_name, FALSE);
    else if (sheet->HasChildren()) ApplyQuery(sheet, FALSE);
  }
}

// ---- the forms' operations

HTREEITEM CRQDTreeView::AddSubset(HTREEITEM parent, CRQDSubset* subset, HTREEITEM after) {
  // Takes over the subset: one that is refused is deleted here, so the caller must not use or free
  // it after a null result.
  CRQDNode* above = NodeOf(parent);
  if (!above || (above->Kind() != RQD_NODE_RULE && above->Kind() != RQD_NODE_SUBSET) || !subset) {
    delete subset;
    return nullptr;
  }
  CRQDDimItemNode* item = static_cast<CRQDDimItemNode*>(above->Ancestor(RQD_NODE_DIMITEM));
  CRQDRuleNode* rule = static_cast<CRQDRuleNode*>(above->Ancestor(RQD_NODE_RULE));
  // The new filter takes the dimension's name and date format, and below it the rule's member and
  // kind, from the nodes it is placed under.
  if (item) {
    subset->m_dimension = static_cast<const char*>(item->m_name);
    subset->m_dateFormat = item->m_dateFormat;
  }
  if (rule && rule->m_rule.Get()) {
    subset->m_ruleMember = rule->m_rule.Get()->m_name;
    subset->m_ruleKind = rule->m_rule.Get()->m_kind;
  }
  CRQDSubsetNode* node = new CRQDSubsetNode;
  node->SetSubset(subset, true);
  node->m_name = subset->m_display.c_str();
  HTREEITEM added = InsertNode(node, parent, after);
  if (!added) return nullptr;
  GetTreeCtrl().Expand(parent, TVE_EXPAND);
  // Comes after the insertion, because whether the filter lies in a column dimension depends on
  // its place in the tree.
  g_rqdFormSteps.queryChanged(this, node, node->IsInColumnDimension());
  return added;
}

// A restriction's text leaves out its AND/OR while it is the first.
void CRQDTreeView::RefreshText(CRQDNode* node) {
  // Rules, member filters, restrictions and restriction headers build their text from their
  // object. Other kinds, and nodes without an object, keep the text they have.
  if (!node || !node->m_treeItem) return;
  std::string text;
  if (node->Kind() == RQD_NODE_RULE && static_cast<CRQDRuleNode*>(node)->m_rule.Get())
    text = static_cast<CRQDRuleNode*>(node)->m_rule.Get()->m_display;
  else if (node->Kind() == RQD_NODE_SUBSET && static_cast<CRQDSubsetNode*>(node)->m_subset.Get())
    text = static_cast<CRQDSubsetNode*>(node)->m_subset.Get()->m_display;
  else if (node->Kind() == RQD_NODE_FILTER && static_cast<CRQDFilterNode*>(node)->m_filter.Get())
    text = static_cast<CRQDFilterNode*>(node)->m_filter.Get()->GetDisplayText(node->IsFirst() != FALSE, rqdFilterWords());
  else if (node->Kind() == RQD_NODE_FILTHEADER && static_cast<CRQDFiltHeaderNode*>(node)->m_header.Get())
    text = static_cast<CRQDFiltHeaderNode*>(node)->m_header.Get()->GetDisplayText(rqdFilterWords());
  else
    return;
  // The node's name and the item's text are set together so that they stay the same.
  node->m_name = text.c_str();
  GetTreeCtrl().SetItemText(node->m_treeItem, text.c_str());
  RECT r;
  // FALSE asks for the whole line and not just the text, so the rest of a longer old text is
  // painted over too.
  if (GetTreeCtrl().GetItemRect(node->m_treeItem, &r, FALSE)) ::InvalidateRect(m_hWnd, &r, TRUE);
}

CRQDDimItemNode* CRQDTreeView::SelectedDimensionItem() {
  CRQDNode* node = SelectedNode();
  return node ? static_cast<CRQDDimItemNode*>(node->Ancestor(RQD_NODE_DIMITEM)) : nullptr;
}

// Looks only at the direct children of the selected sheet and gives the first of the kind, or null
// without a sheet or a match.
CRQDNode* CRQDTreeView::SheetChild(RqdNodeKind kind) {
  CRQDWorksheetNode* sheet = SelectedWorksheet();
  for (HTREEITEM i = sheet ? Next(sheet->m_treeItem, TVGN_CHILD) : nullptr; i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* node = NodeOf(i);
    if (node && node->Kind() == kind) return node;
  }
  return nullptr;
}

int CRQDTreeView::AddRule(CRQDRule* rule) { return AddRuleTo(SelectedDimensionItem(), rule); }

// Takes over the rule and deletes it when there is no dimension to put it under. Gives 1 when the
// rule was added, otherwise 0.
int CRQDTreeView::AddRuleTo(CRQDDimItemNode* item, CRQDRule* rule) {
  if (!item || !rule) {
    delete rule;
    return 0;
  }
  // A page dimension holds a single rule, so what was below it goes before the new one is added.
  if (item->m_location == RQD_LOCATION_PAGE) DeleteChildren(item->m_treeItem, RQD_NODE_DIMITEM);
  // A latest-period rule that names no period gets the first of the dimension's period-to-date
  // entries, if there is one; a period already set is kept.
  if (rule->m_kind == RQD_RULE_LATEST && rule->m_latest.empty() && !item->m_periodToDate.empty())
    rule->m_latest = item->m_periodToDate.front();
  CRQDRuleNode* node = new CRQDRuleNode;
  node->SetRule(rule, true);
  node->m_name = rule->m_display.c_str();
  if (!InsertNode(node, item->m_treeItem, TVI_LAST)) return 0;
  GetTreeCtrl().Expand(item->m_treeItem, TVE_EXPAND);
  g_rqdFormSteps.queryChanged(this, node, node->IsInColumnDimension());
  return 1;
}

HTREEITEM CRQDTreeView::AddSortItem(long column, const char* label, long direction) {
  CRQDNode* sort = SheetChild(RQD_NODE_SORT);
  if (!sort) return nullptr;
  CRQDSortItemNode* node = new CRQDSortItemNode;
  node->m_column = column;
  node->m_columnLabel = label ? label : "";
  node->m_direction = direction;
  // The display text is built from the three fields above, so they must be set first, and the
  // node's name is then taken from it.
  node->UpdateDisplay();
  node->m_name = node->m_display;
  HTREEITEM item = InsertNode(node, sort->m_treeItem, TVI_LAST);
  if (!item) return nullptr;
  GetTreeCtrl().Expand(sort->m_treeItem, TVE_EXPAND);
  // Columns must be FALSE here. With TRUE, NotifyQueryChanged would empty the sort header and
  // delete the item just added.
  g_rqdFormSteps.queryChanged(this, node, FALSE);
  return item;
}

HTREEITEM CRQDTreeView::AddRestriction(CRQDFilter* filter) {
  CRQDNode* header = SheetChild(RQD_NODE_FILTHEADER);
  // As with AddSubset, a refused object is deleted here.
  if (!header || !filter) {
    delete filter;
    return nullptr;
  }
  CRQDFilterNode* node = new CRQDFilterNode;
  node->SetFilter(filter, true);
  node->m_name = filter->m_display.c_str();
  HTREEITEM item = InsertNode(node, header->m_treeItem, TVI_LAST);
  if (!item) return nullptr;
  GetTreeCtrl().Expand(header->m_treeItem, TVE_EXPAND);
  // FALSE for the same reason as with sort rules: a column change would empty the restriction
  // header, this new item included.
  g_rqdFormSteps.queryChanged(this, node, FALSE);
  return item;
}

// Both settings are saved with the query, so a change marks it changed.
void CRQDTreeView::SetSuppressShared(HTREEITEM item, BOOL flag) {
  CRQDNode* node = NodeOf(item);
  if (!node || node->Kind() != RQD_NODE_DIMITEM) return;
  CRQDDimItemNode* dimension = static_cast<CRQDDimItemNode*>(node);
  // Both sides are reduced to true or false before comparing, so a flag of 2 equals a stored TRUE
  // and does not mark the query changed.
  if (!dimension->m_suppressShared == !flag) return;
  dimension->m_suppressShared = flag ? TRUE : FALSE;
  g_rqdFormSteps.queryChanged(this, node, FALSE);
}

void CRQDTreeView::SetAliasTable(HTREEITEM item, const char* name) {
  CRQDNode* node = NodeOf(item);
  if (!node || node->Kind() != RQD_NODE_DIMITEM) return;
  CRQDDimItemNode* dimension = static_cast<CRQDDimItemNode*>(node);
  // A null name is treated as an empty one, so null on a dimension without an alias table changes
  // nothing.
  if (dimension->m_aliasTable == (name ? name : "")) return;
  dimension->m_aliasTable = name ? name : "";
  g_rqdFormSteps.queryChanged(this, node, FALSE);
}

// The object names its item; only an item of this tree holding a node of that kind goes.
void CRQDTreeView::DeleteObjectItem(void* item, RqdNodeKind kind) {
  HTREEITEM handle = static_cast<HTREEITEM>(item);
  CRQDNode* node = handle ? NodeOf(handle) : nullptr;
  // The node must also name this handle as its own item, which keeps an outdated handle in the
  // object from deleting another node.
  if (!node || node->Kind() != kind || node->m_treeItem != handle) return;
  // The form and the query are told while the node still exists and has its place in the tree,
  // which the column test needs. A column change deletes only sort rules and restrictions, so the
  // node is still there for the last step.
  if (CMemberSelectView* form = rqdMemberForm(this)) form->NodeDeleted(node);
  g_rqdFormSteps.queryChanged(this, node, node->IsInColumnDimension());
  DeleteNodeItem(handle);
}

void CRQDTreeView::DeleteRule(CRQDRule* rule) {
  if (rule) DeleteObjectItem(rule->m_treeItem, RQD_NODE_RULE);
}

void CRQDTreeView::DeleteSubset(CRQDSubset* subset) {
  if (subset) DeleteObjectItem(subset->m_treeItem, RQD_NODE_SUBSET);
}

// Gives 1 when the outline can be used and 0 when not. A handle passed in is kept if the sheet has
// a context; otherwise the sheet is asked for one, and if that is not enough, the context is
// refreshed and the outline fetched a second time.
int CRQDTreeView::OpenOutline(unsigned long* outline, HTREEITEM item) {
  CRQDNode* node = item ? NodeOf(item) : SelectedNode();
  CRQDWorksheetNode* sheet = node ? static_cast<CRQDWorksheetNode*>(node->Ancestor(RQD_NODE_WORKSHEET)) : nullptr;
  if (!sheet || !outline) return 0;
  long context = 0, handle = 0;
  sheet->m_sheet.GetContext(&context);
  if (*outline && context) return 1;
  HRESULT status = S_OK;
  if (*outline == 0) {
    status = sheet->m_sheet.GetOutline(&handle);
    *outline = static_cast<unsigned long>(handle);
    if (status == RQD_OUTLINE_STS_SERVER) return 0;
    // Asked again because fetching the outline may have changed the context since the first look.
    sheet->m_sheet.GetContext(&context);
    if (handle && context) return 1;
  }
  CRQDSpreadSheetNode* spreadsheet = static_cast<CRQDSpreadSheetNode*>(sheet->Ancestor(RQD_NODE_SPREADSHEET));
  // The second argument depends on how the first attempt ended; with a handle passed in there was
  // no first attempt and the status is still S_OK.
  if (!sheet->RefreshContext(spreadsheet, status == RQD_OUTLINE_STS_OTHER)) return 0;
  status = sheet->m_sheet.GetOutline(&handle);
  *outline = static_cast<unsigned long>(handle);
  // Only the server status counts as failure here. The handle from the second attempt has been
  // stored in either case.
  return status == RQD_OUTLINE_STS_SERVER ? 0 : 1;
}

// Writes a query part for a single rule: the dimension's head, the rule's script and the tail. The
// item may be the rule or something below it; outside a rule or a dimension nothing is written.
void CRQDTreeView::AddRuleToQuery(HTREEITEM item, CRQDQuery& query) {
  CRQDNode* node = NodeOf(item);
  CRQDRuleNode* rule = node ? static_cast<CRQDRuleNode*>(node->Ancestor(RQD_NODE_RULE)) : nullptr;
  CRQDDimItemNode* dimension = rule ? static_cast<CRQDDimItemNode*>(rule->Ancestor(RQD_NODE_DIMITEM)) : nullptr;
  if (!rule || !dimension) return;
  RqdDimensionLines lines;
  // The dimension is written as a column whatever its place in the tree, and the rule's script
  // gets the same location to match.
  lines.location = RQD_LOCATION_COLUMN;
  lines.name = static_cast<const char*>(dimension->m_name);
  lines.aliasTable = static_cast<const char*>(dimension->m_aliasTable);
  lines.suppressShared = dimension->m_suppressShared != FALSE;
  lines.hasChildren = true;
  // If the head cannot be written, neither the rule nor the tail follows, so no half-open
  // dimension is left from here.
  if (!rqdDimensionHead(query, lines)) return;
  rule->GenerateScript(RQD_LOCATION_COLUMN, query, dimension);
  rqdDimensionTail(query, lines);
}

void CRQDTreeView::EnsureDimensionData(HTREEITEM item) {
  CRQDNode* node = NodeOf(item);
  CRQDDimItemNode* dimension = node ? static_cast<CRQDDimItemNode*>(node->Ancestor(RQD_NODE_DIMITEM)) : nullptr;
  CRQDWorksheetNode* sheet = node ? static_cast<CRQDWorksheetNode*>(node->Ancestor(RQD_NODE_WORKSHEET)) : nullptr;
  if (!dimension || !sheet) return;
  long outline = 0;
  // Without a server there is no outline to read, so the dimension keeps the data it has.
  if (sheet->m_sheet.GetOutline(&outline) == RQD_OUTLINE_STS_SERVER) return;
  dimension->LoadOutlineInfo(static_cast<QOROTLHANDLE>(outline));
}

// ---- context menu, help and the Delete key

void CRQDTreeView::ShowContextMenuAt(POINT at) {
  CTreeCtrl& tree = GetTreeCtrl();
  HTREEITEM item = nullptr;
  POINT where = at;
  // Windows passes -1, -1 when the menu was called from the keyboard. The menu then opens at the
  // top right corner of the selected item's text, or not at all if the item has no visible
  // rectangle.
  if (at.x == -1 && at.y == -1) {
    item = tree.GetSelectedItem();
    RECT r;
    if (!item || !tree.GetItemRect(item, &r, TRUE)) return;
    where = POINT{r.right, r.top};
    ::ClientToScreen(m_hWnd, &where);
  } else {
    // The mouse position comes in screen coordinates and the hit test needs the tree's own; the
    // menu still opens at the original point.
    POINT client = at;
    ::ScreenToClient(m_hWnd, &client);
    UINT flags = 0;
    item = tree.HitTest(client, &flags);
    if (!item) return;
  }
  // Selected before the menu opens, because the menu's commands work on the selected node and not
  // on the one clicked.
  tree.SelectItem(item);
  if (CRQDNode* node = NodeOf(item)) node->ShowContextMenu(where);
}

DWORD CRQDTreeView::HelpIdAt(POINT at) {
  POINT client = at;
  ::ScreenToClient(m_hWnd, &client);
  UINT flags = 0;
  HTREEITEM item = GetTreeCtrl().HitTest(client, &flags);
  // Only a point on the item itself, such as its icon or text, gets the node's help. Beside it, or
  // on a node without a help context, the tree's general help id is used.
  CRQDNode* node = (flags & TVHT_ONITEM) ? NodeOf(item) : nullptr;
  return node && node->m_helpContext ? node->m_helpContext : RQD_TREE_HELP_ID;
}

// The frame shows the help; the tree only says which.
BOOL CRQDTreeView::OnHelp(HELPINFO* info) {
  if (!info) return TRUE;
  // The id is put into a copy, so the caller's structure stays unchanged.
  HELPINFO asked = *info;
  asked.dwContextId = HelpIdAt(info->MousePos);
  if (CWnd* frame = FrameWindow()) ::SendMessageA(frame->m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&asked));
  return TRUE;
}

void CRQDTreeView::OnDeleteKey() {
  CRQDNode* node = SelectedNode();
  // CanDelete comes first, so no question is asked about a node that cannot be deleted anyway. Any
  // kind may pass, as the node itself has already decided.
  if (node && node->CanDelete() && node->ConfirmDelete()) DeleteItems(node->m_treeItem, RQD_NODE_KINDS);
}

void rqdTreeContextMenu(CRQDFrame* frame, POINT at) {
  if (CRQDTreeView* tree = frame->TreeView()) tree->ShowContextMenuAt(at);
}

BOOL rqdAskSaveQueries(CRQDFrame* frame) {
  CRQDTreeView* tree = frame->TreeView();
  // Without a tree there are no queries to lose, so the caller may go on.
  return tree ? tree->AskSaveQueries() : TRUE;
}
