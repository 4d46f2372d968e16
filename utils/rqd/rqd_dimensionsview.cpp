// The dimension-layout form: the page, row and column tiles of the sheet whose dimensions are
// selected, filled from the navigation tree and kept in step with its moves.
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_tiles.h"
#include "rqd_tree.h"

IMPLEMENT_DYNCREATE(CDimensionsView, CFormView)

namespace {

bool IsTilePlace(long location) { return location >= RQD_LOCATION_PAGE && location <= RQD_LOCATION_COLUMN; }

CRQDNode* DimensionsOf(CRQDTreeView* tree, CRQDWorksheetNode* sheet) {
  for (HTREEITEM i = sheet ? tree->Next(sheet->m_treeItem, TVGN_CHILD) : nullptr; i; i = tree->Next(i, TVGN_NEXT)) {
    CRQDNode* node = tree->NodeOf(i);
    if (node && node->Kind() == RQD_NODE_DIMENSIONS) return node;
  }
  return nullptr;
}

}  // namespace

CDimensionTile* CDimensionsView::Tile(long location) {
  if (!m_hWnd || !IsTilePlace(location)) return nullptr;
  HWND tile = ::GetDlgItem(m_hWnd, IDC_RQD_TILE_PAGE + static_cast<int>(location - RQD_LOCATION_PAGE));
  return dynamic_cast<CDimensionTile*>(CWnd::FromHandle(tile));
}

void CDimensionsView::AddDimension(long location, const char* name, HTREEITEM item, int position) {
  if (CDimensionTile* tile = Tile(location)) tile->Insert(name, item, position);
}

void CDimensionsView::RemoveDimension(const char* name) {
  for (long place = RQD_LOCATION_PAGE; place <= RQD_LOCATION_COLUMN; ++place) RemoveDimension(name, place);
}

void CDimensionsView::RemoveDimension(const char* name, long location) {
  if (CDimensionTile* tile = Tile(location)) tile->Remove(name);
}

void CDimensionsView::Clear() {
  for (long place = RQD_LOCATION_PAGE; place <= RQD_LOCATION_COLUMN; ++place)
    if (CDimensionTile* tile = Tile(place)) tile->RemoveAll();
  m_sheet = nullptr;
}

int CDimensionsView::ShowWorksheet(CRQDWorksheetNode* sheet) {
  if (sheet == m_sheet) return 0;
  Clear();
  m_sheet = sheet;
  return 1;
}

void CDimensionsView::Fill(CRQDTreeView* tree, CRQDNode* node, BOOL force) {
  CRQDNode* dimensions = node ? node->Ancestor(RQD_NODE_DIMENSIONS) : nullptr;
  CRQDWorksheetNode* sheet =
      dimensions ? static_cast<CRQDWorksheetNode*>(dimensions->Ancestor(RQD_NODE_WORKSHEET)) : nullptr;
  if (!tree || !sheet) return;
  if (force) Clear();
  if (!ShowWorksheet(sheet)) return;
  for (HTREEITEM h = tree->Next(dimensions->m_treeItem, TVGN_CHILD); h; h = tree->Next(h, TVGN_NEXT)) {
    CRQDNode* header = tree->NodeOf(h);
    if (!header || header->Kind() != RQD_NODE_DIMHEADER) continue;
    const long place = static_cast<CRQDDimHeaderNode*>(header)->m_location;
    if (!IsTilePlace(place)) continue;
    for (HTREEITEM i = tree->Next(h, TVGN_CHILD); i; i = tree->Next(i, TVGN_NEXT))
      if (CRQDNode* item = tree->NodeOf(i))
        if (item->Kind() == RQD_NODE_DIMITEM) AddDimension(place, item->m_name, i, -1);
  }
}

// The sheet shown is found again through the tree's selection, never through the pointer
// kept; when the selection is on another sheet the tiles are only cleared.
void CDimensionsView::Refill() {
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  CRQDNode* selected = tree ? tree->SelectedNode() : nullptr;
  CRQDWorksheetNode* sheet =
      selected ? static_cast<CRQDWorksheetNode*>(selected->Ancestor(RQD_NODE_WORKSHEET)) : nullptr;
  CRQDNode* dimensions = sheet && sheet == m_sheet ? DimensionsOf(tree, sheet) : nullptr;
  if (dimensions) Fill(tree, dimensions, TRUE);
  else Clear();
}

// With dx and dy the changes of the form's size: the page tile widens by dx; the row tile
// widens by half of dx and grows by dy; the column label and tile move right by that half,
// the column tile widening by the rest of dx and growing by dy.
void CDimensionsView::OnSize(UINT type, int cx, int cy) {
  if (type == SIZE_MINIMIZED) return;
  const bool known = m_size.cx != 0 || m_size.cy != 0;
  const int dx = cx - m_size.cx, dy = cy - m_size.cy;
  m_size = SIZE{cx, cy};
  if (!known || (dx == 0 && dy == 0)) return;
  const int half = dx / 2;
  auto adjust = [this](int id, int moveX, int growX, int growY) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) return;
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(control, nullptr, r.left + moveX, r.top, r.right - r.left + growX, r.bottom - r.top + growY,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  };
  adjust(IDC_RQD_TILE_PAGE, 0, dx, 0);
  adjust(IDC_RQD_TILE_ROW, 0, half, dy);
  adjust(IDC_RQD_LABEL_COLUMN, half, 0, 0);
  adjust(IDC_RQD_TILE_COLUMN, half, dx - half, dy);
}

LRESULT CDimensionsView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE)
    OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  return CFormView::WindowProc(message, wParam, lParam);
}

// ---- the form as the navigation tree reaches it

CDimensionsView* rqdLayoutForm(HWND from) {
  HWND frame = from ? GetAncestor(from, GA_ROOT) : nullptr;
  if (!frame) return nullptr;
  RQDViewDirectory views = {};
  views.hdr.hwndFrom = from;
  views.hdr.code = RQD_NOTIFY_VIEWS;
  ::SendMessageA(frame, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&views));
  return dynamic_cast<CDimensionsView*>(static_cast<CWnd*>(views.slots[6]));
}

namespace {

// The form, when it shows the item's sheet.
CDimensionsView* FormShowing(CRQDTreeView* tree, CRQDDimItemNode* item) {
  CDimensionsView* form = tree && item ? rqdLayoutForm(tree->m_hWnd) : nullptr;
  return form && form->m_sheet && item->Ancestor(RQD_NODE_WORKSHEET) == form->m_sheet ? form : nullptr;
}

}  // namespace

void rqdLayoutAdd(CRQDTreeView* tree, CRQDDimItemNode* item) {
  if (CDimensionsView* form = FormShowing(tree, item))
    form->AddDimension(item->m_location, item->m_name, item->m_treeItem, -1);
}

void rqdLayoutReplace(CRQDTreeView* tree, CRQDDimItemNode* item, int index) {
  CDimensionsView* form = FormShowing(tree, item);
  if (!form) return;
  form->RemoveDimension(item->m_name);
  form->AddDimension(item->m_location, item->m_name, item->m_treeItem, index);
}

void rqdLayoutReset(CRQDTreeView* tree) {
  if (CDimensionsView* form = tree ? rqdLayoutForm(tree->m_hWnd) : nullptr) form->Clear();
}

void rqdLayoutSelected(CRQDTreeView* tree, CRQDNode* node) {
  CDimensionsView* form = tree && node && node->Ancestor(RQD_NODE_DIMENSIONS) ? rqdLayoutForm(tree->m_hWnd) : nullptr;
  if (form) form->Fill(tree, node, FALSE);
}
