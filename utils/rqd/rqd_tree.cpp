// The navigation tree view: nodes in item data, the shared image list, the books and
// sheets the host opens, selection and teardown.
#include "rqd_tree.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adm_text.h"
#include "qorapin.h"
#include "rqd_dragdrop.h"
#include "rqd_hold.h"
#include "rqd_memberselectview.h"
#include "rqd_queryfile.h"
#include "rqd_sortview.h"
#include "rqd_tiles.h"
#include "rqd_views.h"
#include "tiffek_res.h"

IMPLEMENT_DYNCREATE(CRQDTreeView, CTreeView)

namespace {

struct RqdImageMapItem {
  UINT bitmap;
  int index;
};

// Shared by every tree view of the process. The map holds positions in the present list only:
// it is emptied whenever the list is destroyed, so a list made again is filled afresh.
HIMAGELIST g_rqdImageList = nullptr;
std::vector<RqdImageMapItem> g_rqdImageMap;

}  // namespace

CRQDTreeImageManager::~CRQDTreeImageManager() {
  if (g_rqdImageList) ImageList_Destroy(g_rqdImageList);
  g_rqdImageList = nullptr;
  g_rqdImageMap.clear();
}

HIMAGELIST CRQDTreeImageManager::ImageList() { return g_rqdImageList; }

int CRQDTreeImageManager::ImageFor(UINT bitmap) {
  if (!g_rqdImageList) g_rqdImageMap.clear();
  for (size_t i = g_rqdImageMap.size(); i-- > 0;)
    if (g_rqdImageMap[i].bitmap == bitmap) return g_rqdImageMap[i].index;
  if (bitmap == 0) return -1;
  HBITMAP image = static_cast<HBITMAP>(LoadImageA(fwModuleHandle(), MAKEINTRESOURCEA(bitmap), IMAGE_BITMAP, 0, 0, 0));
  if (!image) return -1;
  if (!g_rqdImageList) {
    BITMAP info = {};
    GetObjectA(image, sizeof info, &info);
    g_rqdImageList = ImageList_Create(info.bmWidth, info.bmHeight, ILC_COLOR24 | ILC_MASK, 25, 5);
  }
  int index = g_rqdImageList ? ImageList_AddMasked(g_rqdImageList, image, RGB(0, 0, 0)) : -1;
  DeleteObject(image);
  if (index >= 0) g_rqdImageMap.push_back(RqdImageMapItem{bitmap, index});
  return index;
}

BOOL CRQDTreeView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  return CTreeView::PreCreateWindow(cs);
}

// The image list starts with bitmap 217, so its size sets the list's.
void CRQDTreeView::AttachImages() {
  if (!m_images) m_images = new CRQDTreeImageManager;
  m_images->ImageFor(217);
  HIMAGELIST list = CRQDTreeImageManager::ImageList();
  if (list && TreeView_GetImageList(m_hWnd, TVSIL_NORMAL) != list) GetTreeCtrl().SetImageList(list, TVSIL_NORMAL);
}

void CRQDTreeView::OnFrameCreated() {
  AttachImages();
  SetWindowContextHelpId(m_hWnd, RQD_TREE_HELP_ID);
  RegisterDropTarget();
  ::SetFocus(m_hWnd);
}

namespace {

LRESULT rqdTreeQuery(CRQDTreeView* view, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC control = *view->GetSuperWndProcAddr();
  return control ? CallWindowProcA(control, view->m_hWnd, message, wParam, lParam)
                 : SendMessageA(view->m_hWnd, message, wParam, lParam);
}

}  // namespace

LRESULT CRQDTreeView::Control(UINT message, WPARAM wParam, LPARAM lParam) {
  return rqdTreeQuery(this, message, wParam, lParam);
}

HTREEITEM CRQDTreeView::Next(HTREEITEM item, UINT code) {
  return reinterpret_cast<HTREEITEM>(rqdTreeQuery(this, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

CRQDNode* CRQDTreeView::NodeOf(HTREEITEM item) {
  if (!item) return nullptr;
  TVITEMA tv = {};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  if (!rqdTreeQuery(this, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return nullptr;
  return reinterpret_cast<CRQDNode*>(tv.lParam);
}

CRQDNode* CRQDTreeView::SelectedNode() { return NodeOf(GetTreeCtrl().GetSelectedItem()); }

// An insert under an expanded item holds drawing until the caller's run of calls is done.
HTREEITEM CRQDTreeView::InsertNode(CRQDNode* node, HTREEITEM parent, HTREEITEM after) {
  AttachImages();
  if (parent && parent != TVI_ROOT && m_hWnd && (GetTreeCtrl().GetItemState(parent, TVIS_EXPANDED) & TVIS_EXPANDED))
    HoldRedrawUntilIdle();
  node->m_treeView = this;
  TVINSERTSTRUCTA insert;
  node->FillInsertItem(parent, after, &insert);
  HTREEITEM item = GetTreeCtrl().InsertItem(&insert);
  if (!item) {
    delete node;
    return nullptr;
  }
  node->SetTreeItem(item);
  return item;
}

void CRQDTreeView::HoldRedraw() {
  if (m_redrawHolds++ == 0 && m_hWnd) ::SendMessageA(m_hWnd, WM_SETREDRAW, FALSE, 0);
}

void CRQDTreeView::ReleaseRedraw() {
  if (m_redrawHolds <= 0 || --m_redrawHolds > 0 || !m_hWnd) return;
  ::SendMessageA(m_hWnd, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CRQDTreeView::HoldRedrawUntilIdle() {
  if (m_idleHold || !m_hWnd || m_destroying) return;
  if (!::PostMessageA(m_hWnd, WM_RQD_RELEASE_REDRAW, 0, 0)) return;
  m_idleHold = TRUE;
  HoldRedraw();
}

void CRQDTreeView::DeleteNodeItem(HTREEITEM item) {
  if (item) GetTreeCtrl().DeleteItem(item);
}

CRQDSpreadSheetNode* CRQDTreeView::FirstSpreadsheet() {
  for (HTREEITEM i = Next(nullptr, TVGN_ROOT); i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* node = NodeOf(i);
    if (node && node->Kind() == RQD_NODE_SPREADSHEET) return static_cast<CRQDSpreadSheetNode*>(node);
  }
  return nullptr;
}

CRQDWorkbookNode* CRQDTreeView::FindWorkbook(const char* name) {
  CRQDSpreadSheetNode* sheet = FirstSpreadsheet();
  if (!sheet || !name) return nullptr;
  for (HTREEITEM i = Next(sheet->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* node = NodeOf(i);
    if (node && node->Kind() == RQD_NODE_WORKBOOK && strcmp(node->m_name, name) == 0)
      return static_cast<CRQDWorkbookNode*>(node);
  }
  return nullptr;
}

CRQDWorkbookNode* CRQDTreeView::FindWorkbook(const SSBook* book) {
  CRQDSpreadSheetNode* sheet = FirstSpreadsheet();
  if (!sheet || !book) return nullptr;
  for (HTREEITEM i = Next(sheet->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* node = NodeOf(i);
    if (node && node->Kind() == RQD_NODE_WORKBOOK && &static_cast<CRQDWorkbookNode*>(node)->m_book == book)
      return static_cast<CRQDWorkbookNode*>(node);
  }
  return nullptr;
}

CRQDWorksheetNode* CRQDTreeView::FindWorksheet(const char* name) {
  CRQDSpreadSheetNode* sheet = FirstSpreadsheet();
  if (!sheet || !name) return nullptr;
  for (HTREEITEM b = Next(sheet->m_treeItem, TVGN_CHILD); b; b = Next(b, TVGN_NEXT)) {
    CRQDNode* book = NodeOf(b);
    if (!book || book->Kind() != RQD_NODE_WORKBOOK) continue;
    for (HTREEITEM s = Next(b, TVGN_CHILD); s; s = Next(s, TVGN_NEXT)) {
      CRQDNode* node = NodeOf(s);
      if (node && node->Kind() == RQD_NODE_WORKSHEET && strcmp(node->m_name, name) == 0)
        return static_cast<CRQDWorksheetNode*>(node);
    }
  }
  return nullptr;
}

void CRQDTreeView::InsertRootNodes(const char* messages, const char* help) {
  InsertNode(new CRQDMessagesNode(messages), TVI_ROOT, TVI_LAST);
  InsertNode(new CRQDHelpNode(help), TVI_ROOT, TVI_LAST);
}

BOOL CRQDTreeView::InsertSpreadsheet(const char* caption, ISSGridSource* source) {
  CRQDSpreadSheetNode* node = new CRQDSpreadSheetNode(caption);
  node->m_source = source;
  HTREEITEM item = InsertNode(node, TVI_ROOT, TVI_FIRST);
  if (!item) return FALSE;
  GetTreeCtrl().SelectItem(item);
  return TRUE;
}

SSBook* CRQDTreeView::AddWorkbook(const char* caption) {
  CRQDSpreadSheetNode* sheet = FirstSpreadsheet();
  if (!sheet) return nullptr;
  CRQDWorkbookNode* book = new CRQDWorkbookNode(caption);
  HTREEITEM item = InsertNode(book, sheet->m_treeItem, TVI_LAST);
  if (!item) return nullptr;
  GetTreeCtrl().SelectItem(item);
  GetTreeCtrl().Expand(sheet->m_treeItem, TVE_EXPAND);
  return &book->m_book;
}

CRQDWorksheetNode* CRQDTreeView::NewWorksheet(CRQDWorkbookNode* book, const char* caption, HTREEITEM after,
                                               BOOL expand) {
  CRQDWorksheetNode* sheet = new CRQDWorksheetNode(caption);
  if (!InsertNode(sheet, book->m_treeItem, after)) return nullptr;
  if (expand) GetTreeCtrl().Expand(book->m_treeItem, TVE_EXPAND);
  return sheet;
}

SSSheet* CRQDTreeView::AddWorksheet(SSBook* book, const char* caption) {
  CRQDWorkbookNode* node = FindWorkbook(book);
  if (!node) return nullptr;
  CRQDWorksheetNode* sheet = NewWorksheet(node, caption, TVI_LAST, TRUE);
  return sheet ? &sheet->m_sheet : nullptr;
}

// Directly before the named sheet when it exists in this workbook, else first.
SSSheet* CRQDTreeView::InsertWorksheet(const char* book, const char* before, const char* caption) {
  CRQDWorkbookNode* node = FindWorkbook(book);
  if (!node) return nullptr;
  HTREEITEM after = TVI_FIRST;
  CRQDWorksheetNode* next = before && *before ? FindWorksheet(before) : nullptr;
  if (next && GetTreeCtrl().GetParentItem(next->m_treeItem) == node->m_treeItem) {
    HTREEITEM previous = GetTreeCtrl().GetPrevSiblingItem(next->m_treeItem);
    if (previous) after = previous;
  }
  CRQDWorksheetNode* sheet = NewWorksheet(node, caption, after, TRUE);
  if (!sheet) return nullptr;
  GetTreeCtrl().SelectItem(sheet->m_treeItem);
  return &sheet->m_sheet;
}

// Child number `position` counted from 1; 0 and 1 first, negative or past the end last.
SSSheet* CRQDTreeView::InsertWorksheet2(const char* book, const char* sheet, long position) {
  CRQDWorkbookNode* node = FindWorkbook(book);
  if (!node) return nullptr;
  HTREEITEM after = TVI_FIRST;
  if (position < 0) {
    after = TVI_LAST;
  } else if (position > 1) {
    after = TVI_LAST;
    long n = 1;
    for (HTREEITEM i = Next(node->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT), ++n)
      if (n == position - 1) {
        after = i;
        break;
      }
  }
  CRQDWorksheetNode* added = NewWorksheet(node, sheet, after, FALSE);
  return added ? &added->m_sheet : nullptr;
}

// The host logs the sheet out after this call: a query object this composer locked is
// unlocked while the context still works, then the sheet forgets its context and outline,
// and so does the member-selection form.
void CRQDTreeView::LogoutSheet(const char* name) {
  CRQDWorksheetNode* sheet = FindWorksheet(name);
  if (!sheet) return;
  rqdUnlockQuery(sheet);
  sheet->m_sheet.Logout();
  if (g_rqdFormSteps.forgetOutline) g_rqdFormSteps.forgetOutline(this);
}

// The host closes the sheet whatever the answer: the question has no Cancel.
BOOL CRQDTreeView::CloseSheetQuery(CRQDWorksheetNode* sheet) {
  CRQDNodeHold hold(sheet);
  AskSaveQuery(sheet, FALSE);
  if (!hold.Alive()) return FALSE;
  g_rqdQueryFiles.close(sheet);
  return TRUE;
}

// A sheet or the book the host closes again under a question is not touched afterwards.
void CRQDTreeView::CloseWorkbook(const char* name) {
  CRQDWorkbookNode* book = FindWorkbook(name);
  if (!book) return;
  CRQDNodeHold bookHold(book);
  std::vector<CRQDWorksheetNode*> sheets;
  for (HTREEITEM i = Next(book->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* node = NodeOf(i);
    if (node && node->Kind() == RQD_NODE_WORKSHEET) sheets.push_back(static_cast<CRQDWorksheetNode*>(node));
  }
  std::vector<std::unique_ptr<CRQDNodeHold>> holds;
  for (CRQDWorksheetNode* sheet : sheets) holds.push_back(std::make_unique<CRQDNodeHold>(sheet));
  for (size_t i = 0; i < sheets.size() && bookHold.Alive(); ++i)
    if (holds[i]->Alive()) CloseSheetQuery(sheets[i]);
  if (bookHold.Alive()) DeleteNodeItem(book->m_treeItem);
}

void CRQDTreeView::CloseWorksheet(const char* name) {
  CRQDWorksheetNode* sheet = FindWorksheet(name);
  if (!sheet) return;
  if (CloseSheetQuery(sheet)) DeleteNodeItem(sheet->m_treeItem);
}

// The item shows the new name with the query's display name.
void CRQDTreeView::RenameSheetNode(CRQDWorksheetNode* sheet, const char* name) {
  sheet->SetName(name);
  sheet->UpdateTitle();
}

// Each sheet of the book takes the new name in place of the first occurrence of the old.
void CRQDTreeView::RenameWorkbook(const char* oldName, const char* newName) {
  CRQDWorkbookNode* book = FindWorkbook(oldName);
  if (!book || !*oldName) return;
  const std::string from(oldName);
  book->SetName(newName);
  for (HTREEITEM i = Next(book->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* node = NodeOf(i);
    if (!node || node->Kind() != RQD_NODE_WORKSHEET) continue;
    std::string name(static_cast<const char*>(node->m_name));
    size_t at = name.find(from);
    if (at == std::string::npos) continue;
    name.replace(at, from.size(), newName);
    // A name longer than the host's names keeps its old text rather than a cut one.
    if (name.size() <= 255) RenameSheetNode(static_cast<CRQDWorksheetNode*>(node), name.c_str());
  }
}

void CRQDTreeView::RenameWorksheet(const char* oldName, const char* newName) {
  if (CRQDWorksheetNode* sheet = FindWorksheet(oldName)) RenameSheetNode(sheet, newName);
}

void CRQDTreeView::RenameWorksheet2(const char* bookName, const char* newName, long position) {
  CRQDWorkbookNode* book = FindWorkbook(bookName);
  if (!book || position < 1) return;
  long n = 1;
  for (HTREEITEM i = Next(book->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT), ++n) {
    if (n != position) continue;
    CRQDNode* node = NodeOf(i);
    if (node && node->Kind() == RQD_NODE_WORKSHEET) RenameSheetNode(static_cast<CRQDWorksheetNode*>(node), newName);
    return;
  }
}

// A move within the sheet's own book only reorders and keeps the name; any other move or
// copy re-creates the subtree under the new book and names the sheet there.
BOOL CRQDTreeView::MoveSheetNode(CRQDWorksheetNode* sheet, CRQDWorkbookNode* to, HTREEITEM after, const char* name,
                                 BOOL copy) {
  if (!copy && Next(sheet->m_treeItem, TVGN_PARENT) == to->m_treeItem) {
    if (after != sheet->m_treeItem) ReorderByKey(sheet, after);
    return TRUE;
  }
  HTREEITEM item = copy ? CopySubtree(sheet->m_treeItem, to->m_treeItem, after, FALSE)
                        : MoveSubtree(sheet->m_treeItem, to->m_treeItem, after, TRUE);
  CRQDWorksheetNode* moved = static_cast<CRQDWorksheetNode*>(NodeOf(item));
  if (!moved) return FALSE;
  RenameSheetNode(moved, name);
  return TRUE;
}

BOOL CRQDTreeView::MoveWorksheet(const char* book, const char* name, const char* bookNew, const char* sheetNew,
                                 const char* insertAfter, BOOL copy) {
  CRQDWorksheetNode* sheet = FindWorksheet(name);
  CRQDWorkbookNode* to = FindWorkbook(bookNew);
  if (!FirstSpreadsheet() || !FindWorkbook(book) || !sheet || !to) return FALSE;
  HTREEITEM after = TVI_FIRST;
  if (insertAfter && *insertAfter)
    for (HTREEITEM i = Next(to->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) {
      CRQDNode* node = NodeOf(i);
      if (node && strcmp(node->m_name, insertAfter) == 0) {
        after = i;
        break;
      }
    }
  return MoveSheetNode(sheet, to, after, sheetNew, copy);
}

// Positions count from 1 among the book's sheets without the moving one, so a sheet moved
// down within its book lands where the host shows it.
BOOL CRQDTreeView::MoveWorksheet2(const char* book, const char* name, const char* bookNew, const char* sheetNew,
                                  long position, BOOL copy) {
  CRQDWorksheetNode* sheet = FindWorksheet(name);
  CRQDWorkbookNode* to = FindWorkbook(bookNew);
  if (!FirstSpreadsheet() || !FindWorkbook(book) || !sheet || !to) return FALSE;
  HTREEITEM after = position < 0 ? TVI_LAST : TVI_FIRST;
  if (position > 1) {
    after = TVI_LAST;
    long n = 1;
    for (HTREEITEM i = Next(to->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) {
      if (i == sheet->m_treeItem && !copy) continue;
      if (n++ == position - 1) {
        after = i;
        break;
      }
    }
  }
  return MoveSheetNode(sheet, to, after, sheetNew, copy);
}

void CRQDTreeView::OpenQuery(const char* sheet, BOOL lock, long objType, const char* server, const char* application,
                             const char* database, const char* name) {
  OpenQueryFor(sheet, objType, lock, server, application, database, name, FALSE);
}

namespace {

// A name from the host goes into its field whole, or not at all: bytes of code page 932,
// whole characters, and room for the terminating zero.
bool rqdCopyField(char* field, size_t size, const char* text) {
  memset(field, 0, size);
  const size_t length = text ? strnlen(text, size) : 0;
  if (length >= size || !admTextIsValid(text, length)) return false;
  if (length) memcpy(field, text, length);
  return true;
}

// The message for a refused name, shown by its first bytes on a character boundary.
std::string rqdRefusedNameMessage(const char* text) {
  const size_t length = text ? strnlen(text, 300) : 0;
  const std::string name(text ? text : "", admTextFit(text ? text : "", length, 256));
  const CString format = rqdString(IDS_RQD_QUERY_NAME_REFUSED);
  std::vector<char> out(strlen(format) + name.size() + 1);
  snprintf(out.data(), out.size(), format, name.c_str());
  return std::string(out.data());
}

}  // namespace

void CRQDTreeView::OpenQueryFor(const char* name, long objType, BOOL lock, const char* server,
                                const char* application, const char* database, const char* file, BOOL fromCommand) {
  CRQDWorksheetNode* sheet = fromCommand ? SelectedWorksheet() : FindWorksheet(name);
  if (!sheet) return;
  // The host's names are taken whole or refused before anything is asked.
  QueryLocation given = {};
  const struct {
    char* field;
    size_t size;
    const char* text;
  } fields[] = {{given.server, sizeof given.server, server},
                {given.application, sizeof given.application, application},
                {given.database, sizeof given.database, database},
                {given.name, sizeof given.name, file}};
  for (const auto& f : fields)
    if (!rqdCopyField(f.field, f.size, f.text)) {
      g_rqdTreeMessage(rqdRefusedNameMessage(f.text).c_str(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  if (!fromCommand) GetTreeCtrl().SelectItem(sheet->m_treeItem);
  CRQDNodeHold hold(sheet);
  CRQDSpreadSheetNode* spreadsheet = static_cast<CRQDSpreadSheetNode*>(sheet->Ancestor(RQD_NODE_SPREADSHEET));
  if (!sheet->RefreshContext(spreadsheet, TRUE) || !hold.Alive()) return;
  if (!AskSaveQuery(sheet, TRUE) || !hold.Alive()) return;
  const QueryLocation previous = sheet->m_location;
  const BOOL wasLocked = sheet->m_locked;
  QueryLocation at = given;
  at.context = static_cast<uint32_t>(sheet->m_sheet.m_hContext);
  at.objectType = static_cast<uint32_t>(objType);
  // The same unchanged server query only changed its lock: its tree stays.
  if (g_rqdQueryFiles.open(sheet, fromCommand, lock, &at) != 0) {
    if (hold.Alive() && g_rqdFormSteps.refreshInfo) g_rqdFormSteps.refreshInfo(this);
    return;
  }
  RemoveQueryNodes(sheet);
  // The object left behind is released when we held it and it is not the one now open.
  const bool same = previous.objectType == sheet->m_location.objectType &&
                    memcmp(previous.application, sheet->m_location.application, sizeof previous.application) == 0 &&
                    memcmp(previous.database, sheet->m_location.database, sizeof previous.database) == 0 &&
                    memcmp(previous.name, sheet->m_location.name, sizeof previous.name) == 0;
  if (wasLocked && previous.objectType == RQD_OBJECT_QUERY && !same) {
    const QueryLocation now = sheet->m_location;
    const BOOL nowLocked = sheet->m_locked;
    const CString nowUser = sheet->m_lockUser;
    sheet->m_location = previous;
    sheet->m_locked = TRUE;
    rqdUnlockQuery(sheet);
    sheet->m_location = now;
    sheet->m_locked = nowLocked;
    sheet->m_lockUser = nowUser;
  }
  const BOOL read = g_rqdQueryFiles.read(sheet);
  if (!hold.Alive()) return;
  // A query that could not be read leaves the sheet without one, never named after it.
  if (!read) {
    RemoveQueryNodes(sheet);
    g_rqdQueryFiles.close(sheet);
  }
  for (HTREEITEM i = Next(sheet->m_treeItem, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) {
    CRQDNode* node = NodeOf(i);
    if (node && node->Kind() == RQD_NODE_DIMENSIONS) {
      GetTreeCtrl().SelectItem(i);
      break;
    }
  }
  if (g_rqdFormSteps.refreshInfo) g_rqdFormSteps.refreshInfo(this);
}

// Not while the tree is torn down: the panes it would show may be gone already.
void CRQDTreeView::OnSelChanged(const NMTREEVIEWA* tv) {
  if (m_destroying) return;
  CTreeCtrl& tree = GetTreeCtrl();
  RECT r;
  if (tv->itemNew.hItem && tree.GetItemRect(tv->itemNew.hItem, &r, FALSE)) ::InvalidateRect(m_hWnd, &r, TRUE);
  CRQDFrame* frame = dynamic_cast<CRQDFrame*>(CWnd::FromHandle(GetAncestor(m_hWnd, GA_ROOT)));
  CHelpView* help = frame ? frame->HelpView() : nullptr;
  CPropertyView* property = frame ? frame->PropertyView() : nullptr;
  if (CRQDNode* node = NodeOf(tv->itemNew.hItem)) {
    rqdLayoutSelected(this, node);
    node->Activate(help, property);
  }
  else if (property) property->ShowForm(RQD_FORM_SUMMARY);
}

// The tree owns the nodes: an item that goes takes its node.
void CRQDTreeView::OnDeleteItem(const NMTREEVIEWA* tv) {
  rqdDragItemGone(tv->itemOld.hItem);
  CRQDNode* node = reinterpret_cast<CRQDNode*>(tv->itemOld.lParam);
  // The sorting form points at sort items; whatever deletes one, the form lets it go first.
  if (node && !m_destroying && (node->Kind() == RQD_NODE_SORT || node->Kind() == RQD_NODE_SORTITEM))
    rqdSortNodeGone(this, node);
  delete node;
}

// Every node is freed here, while the tree can still name them, not left to notifications
// that a parent already being destroyed might not pass on.
// Locks belong to the user and outlive a log-out, so whatever this composer locked is
// unlocked here, while the sheets' contexts still work, before the nodes go.
void CRQDTreeView::OnDestroy() {
  m_destroying = TRUE;
  RevokeDropTarget();
  CTreeCtrl& tree = GetTreeCtrl();
  std::vector<HTREEITEM> pending;
  for (HTREEITEM i = Next(nullptr, TVGN_ROOT); i; i = Next(i, TVGN_NEXT)) pending.push_back(i);
  std::vector<CRQDNode*> nodes;
  while (!pending.empty()) {
    HTREEITEM item = pending.back();
    pending.pop_back();
    for (HTREEITEM c = Next(item, TVGN_CHILD); c; c = Next(c, TVGN_NEXT)) pending.push_back(c);
    if (CRQDNode* node = NodeOf(item)) {
      nodes.push_back(node);
      if (node->Kind() == RQD_NODE_WORKSHEET) rqdUnlockQuery(static_cast<CRQDWorksheetNode*>(node));
    }
    tree.SetItemData(item, 0);
  }
  tree.DeleteAllItems();
  for (CRQDNode* node : nodes) delete node;
  delete m_images;
  m_images = nullptr;
}

BOOL CRQDTreeView::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY) return FALSE;
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr->hwndFrom != m_hWnd) return FALSE;
  switch (hdr->code) {
    case TVN_SELCHANGEDA:
      OnSelChanged(reinterpret_cast<const NMTREEVIEWA*>(lParam));
      *result = 0;
      return TRUE;
    case TVN_BEGINDRAGA:
      OnBeginDrag(reinterpret_cast<const NMTREEVIEWA*>(lParam));
      *result = 0;
      return TRUE;
    case TVN_DELETEITEMA:
      OnDeleteItem(reinterpret_cast<const NMTREEVIEWA*>(lParam));
      *result = 0;
      return TRUE;
  }
  return FALSE;
}

LRESULT CRQDTreeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RQD_RELEASE_REDRAW:
      if (m_idleHold) {
        m_idleHold = FALSE;
        ReleaseRedraw();
      }
      return 0;
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_COMMAND:
      if (lParam == 0 && OnTreeCommand(LOWORD(wParam))) return 0;
      // The frame's commands the tree does not take go to the member-selection form on show.
      if (CMemberSelectView* form = lParam == 0 ? rqdMemberForm(this) : nullptr)
        if (form->m_hWnd && ::IsWindowVisible(form->m_hWnd) && form->OnMenuCommand(LOWORD(wParam))) return 0;
      break;
    case WM_HELP:
      return OnHelp(reinterpret_cast<HELPINFO*>(lParam));
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->hwndFrom != m_hWnd) return OnFormNotify(reinterpret_cast<NMHDR*>(lParam));
      break;
    case WM_KEYUP:
      if (wParam == VK_DELETE) OnDeleteKey();
      break;
  }
  return CTreeView::WindowProc(message, wParam, lParam);
}
