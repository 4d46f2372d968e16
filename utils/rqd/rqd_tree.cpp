// The navigation tree view: nodes in item data, the shared image list, the books and
// sheets the host opens, selection and teardown.
#include "rqd_tree.h"

#include <cstring>
#include <string>

#include "qorapin.h"
#include "rqd_queryfile.h"
#include "rqd_views.h"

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
// unlocked while the context still works, then the sheet forgets its context and outline.
void CRQDTreeView::LogoutSheet(const char* name) {
  CRQDWorksheetNode* sheet = FindWorksheet(name);
  if (!sheet) return;
  if (sheet->m_locked && sheet->m_location.objectType == RQD_OBJECT_QUERY) {
    const QueryLocation& at = sheet->m_location;
    const std::string application(at.application, strnlen(at.application, sizeof at.application));
    const std::string database(at.database, strnlen(at.database, sizeof at.database));
    const std::string object(at.name, strnlen(at.name, sizeof at.name));
    QorUnlockObject(sheet->m_sheet.m_hContext, RQD_OBJECT_QUERY, application.c_str(), database.c_str(),
                    object.c_str());
    sheet->m_locked = FALSE;
  }
  sheet->m_sheet.Logout();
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
  if (CRQDNode* node = NodeOf(tv->itemNew.hItem)) node->Activate(help, property);
  else if (property) property->ShowForm(RQD_FORM_SUMMARY);
}

// The tree owns the nodes: an item that goes takes its node.
void CRQDTreeView::OnDeleteItem(const NMTREEVIEWA* tv) {
  CRQDNode* node = reinterpret_cast<CRQDNode*>(tv->itemOld.lParam);
  delete node;
}

// Every node is freed here, while the tree can still name them, not left to notifications
// that a parent already being destroyed might not pass on.
void CRQDTreeView::OnDestroy() {
  m_destroying = TRUE;
  CTreeCtrl& tree = GetTreeCtrl();
  std::vector<HTREEITEM> pending;
  for (HTREEITEM i = Next(nullptr, TVGN_ROOT); i; i = Next(i, TVGN_NEXT)) pending.push_back(i);
  std::vector<CRQDNode*> nodes;
  while (!pending.empty()) {
    HTREEITEM item = pending.back();
    pending.pop_back();
    for (HTREEITEM c = Next(item, TVGN_CHILD); c; c = Next(c, TVGN_NEXT)) pending.push_back(c);
    if (CRQDNode* node = NodeOf(item)) nodes.push_back(node);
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
  }
  return CTreeView::WindowProc(message, wParam, lParam);
}
