// The layout tiles and their buttons: geometry, inserting and removing buttons, scrolling,
// drawing (row buttons written upwards), the buttons' drags and the drops on a tile.
#include <algorithm>
#include <cstring>

#include "rqd_dragdrop.h"
#include "rqd_frame.h"
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_tilemath.h"
#include "rqd_tiles.h"
#include "rqd_tree.h"

// Each tile keeps its buttons in two parallel vectors, m_buttons and m_edges, in order of
// creation; the order on screen comes from sorting by edge. Changes compute a new set of edges,
// move the buttons whose edge differs and then bring the scroll bar up to date. A drag starts in a
// button or in the navigation tree and ends in DropAt, which either reorders this tile or takes
// the dimension from another place. The tile changes first and then notifies the tree, whose
// answer decides: a refusal refills the whole form from the tree.
IMPLEMENT_DYNCREATE(CDimensionTile, CView)

namespace {

// The button whose own drag is running; cleared when that button goes during the drag (a
// refill after a refused move destroys every button).
CDimensionTileButton* g_draggingButton = nullptr;

// Passes the OLE callbacks on to the tile. The tile pointer is not owned; the tile creates this
// object in OnCreate and revokes and deletes it in OnDestroy, so it does not outlast the tile's
// window.
class CTileDropTarget : public COleDropTarget {
 public:
  explicit CTileDropTarget(CDimensionTile* tile) : m_tile(tile) {}
  DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override { return m_tile->DragOverAt(data); }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) override { return m_tile->DragOverAt(data); }
  BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) override { return m_tile->DropAt(data, point); }

 private:
  CDimensionTile* m_tile;
};

// The first matching bit wins, in the order page, row, column. Without one the location is 0, and
// Insert and DropAt then refuse to work.
long LocationOfStyle(DWORD style) {
  if (style & RQD_TILE_STYLE_PAGE) return RQD_LOCATION_PAGE;
  if (style & RQD_TILE_STYLE_ROW) return RQD_LOCATION_ROW;
  if (style & RQD_TILE_STYLE_COLUMN) return RQD_LOCATION_COLUMN;
  return 0;
}

// An opaque ExtTextOut with no characters paints just the rectangle in the background colour, so
// no brush has to be created or freed.
void FillColour(HDC dc, int x, int y, int cx, int cy, COLORREF colour) {
  RECT r = {x, y, x + cx, y + cy};
  const COLORREF old = SetBkColor(dc, colour);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

// A one-pixel frame: the top and left in one colour, the bottom and right in the other.
void Frame3d(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  // The first two lines stop a pixel short, which leaves the shared corners to the second colour.
  // For a 10 by 5 rectangle at the origin the top covers x 0 to 8, while the bottom covers x 0 to
  // 9.
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  FillColour(dc, r.left, r.top, cx - 1, 1, topLeft);
  FillColour(dc, r.left, r.top, 1, cy - 1, topLeft);
  FillColour(dc, r.right - 1, r.top, 1, cy, bottomRight);
  FillColour(dc, r.left, r.bottom - 1, cx, 1, bottomRight);
}

// Measures with the font selected in dc, so the caller must select the drawing font first. If the
// call fails the width is 0.
int TextWidth(HDC dc, const std::string& text) {
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

}  // namespace

// The window class comes first; only if that succeeds is its name tied to the runtime class, which
// IMPLEMENT_DYNCREATE makes creatable by the framework.
BOOL rqdRegisterTileClass() {
  return fwRegisterWndClass(RQD_TILE_CLASS, CS_GLOBALCLASS, LoadCursor(nullptr, IDC_ARROW),
                            static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))) &&
         CWnd::RegisterClassFactory(RQD_TILE_CLASS, RUNTIME_CLASS(CDimensionTile));
}

// ---- the button

CDimensionTileButton::~CDimensionTileButton() {
  if (g_draggingButton == this) g_draggingButton = nullptr;
}

// The reported length can exceed the real one, so the buffer is sized by it and the result cut at
// the first null.
std::string CDimensionTileButton::Text() const {
  const int n = GetWindowTextLengthA(m_hWnd);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(m_hWnd, &text[0], n + 1);
  text.resize(strlen(text.c_str()));
  return text;
}

// Leaves one blank's width free at each end along the reading direction: with a length of 100 and
// a blank of 4, the text gets 92. The window text itself stays whole, which matters because Remove
// and the drag use it as the dimension's name.
std::string CDimensionTileButton::ShownText(HDC dc) const {
  RECT r;
  GetClientRect(m_hWnd, &r);
  const int length = m_vertical ? r.bottom : r.right;
  const int room = length - 2 * TextWidth(dc, " ");
  return rqdShortenText(Text(), room, static_cast<const char*>(rqdString(IDS_RQD_ELLIPSIS)),
                        [dc](const std::string& s) { return TextWidth(dc, s); });
}

CDimensionTile* CDimensionTileButton::Tile() const {
  return dynamic_cast<CDimensionTile*>(CWnd::FromHandle(::GetParent(m_hWnd)));
}

// A button without a tree item cannot be dragged; that is its state in DropFromElsewhere until the
// tree has answered. The button passes itself as the drag's source, which DropAt later looks up
// among the form's buttons.
COleDataSource* CDimensionTileButton::StartDrag() {
  if (!m_item) return nullptr;
  m_moved = FALSE;
  return rqdStartDrag(g_rqdCfDimension, MakeDimensionBlock(Text().c_str(), m_item, m_location, this), m_item, this);
}

// Both conditions count. A reorder within the tile also ends with the move effect but leaves
// m_moved unset, so the button stays; only DropFromElsewhere sets the flag, after the tree has
// accepted the move to another tile.
BOOL CDimensionTileButton::FinishDrag(DROPEFFECT effect) {
  const BOOL moved = m_moved && effect == DROPEFFECT_MOVE;
  m_moved = FALSE;
  CDimensionTile* tile = moved ? Tile() : nullptr;
  if (!tile) return FALSE;
  // RemoveButton destroys this button's window, so no member is touched after it.
  tile->RemoveButton(this);
  return TRUE;
}

// The drag runs with move as its only effect; the button may be gone when it ends.
void CDimensionTileButton::OnLButtonDown() {
  COleDataSource* source = StartDrag();
  if (!source) return;
  g_draggingButton = this;
  // Does not return until the drag ends. A drop on a tile of this form runs inside this call and
  // may refill the form, destroying this very button.
  const DROPEFFECT effect = source->DoDragDrop(DROPEFFECT_MOVE);
  rqdEndDrag();
  // From here on only the global is trusted, not this: the destructor has set it to null if the
  // button went during the drag.
  CDimensionTileButton* alive = g_draggingButton;
  g_draggingButton = nullptr;
  if (alive) alive->FinishDrag(effect);
}

// Only an item the tree still holds as a dimension item is selected.
void CDimensionTileButton::OnDoubleClick() {
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  if (tree && m_item && tree->DimensionItemOf(m_item)) tree->GetTreeCtrl().SelectItem(m_item);
}

// Selects the font before measuring, since ShownText shortens the text by the widths of the font
// in dc.
void CDimensionTileButton::OnDrawItem(const DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  const RECT r = item->rcItem;
  FillColour(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, GetSysColor(COLOR_BTNFACE));
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  Frame3d(dc, r, GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
          GetSysColor(pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  if (m_vertical) {
    // Built once per button, on first drawing, with the height of the font selected just above.
    // The angle is in tenths of a degree, so 900 turns the text by 90 degrees.
    if (!m_font.GetSafeHandle()) {
      TEXTMETRICA tm = {};
      GetTextMetricsA(dc, &tm);
      m_font.CreateFont(tm.tmHeight, 0, 900, 900, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                        rqdString(IDS_RQD_TILE_FONT));
    }
    // The font replaced here is not kept, because old still holds the one dc came with.
    if (m_font.GetSafeHandle()) SelectObject(dc, m_font.GetSafeHandle());
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // Measured again because the rotated font may have another height than the one it was derived
  // from. With a button 28 wide and a height of 16, the text starts 6 from the left.
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  const int blank = TextWidth(dc, " ");
  const std::string text = ShownText(dc);
  const int n = static_cast<int>(text.size());
  // Row buttons read upwards from the bottom; the others left to right; both centred across.
  if (m_vertical) TextOutA(dc, r.left + (r.right - r.left - tm.tmHeight) / 2, r.bottom - blank, text.c_str(), n);
  else TextOutA(dc, r.left + blank, r.top + (r.bottom - r.top - tm.tmHeight) / 2, text.c_str(), n);
  // Puts back the font dc came with; a font still selected in a device context cannot be deleted,
  // and m_font goes with the button.
  SelectObject(dc, old);
}

// The parent gets WM_DRAWITEM for an owner-drawn button and it is handed back here; TRUE stops
// further handling.
BOOL CDimensionTileButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return FALSE;
  OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  *result = TRUE;
  return TRUE;
}

// Neither mouse message reaches CButton, so the standard press handling, with its mouse capture
// and click notice, does not compete with the drag.
LRESULT CDimensionTileButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      OnLButtonDown();
      return 0;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick();
      return 0;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

// ---- the tile

bool CDimensionTile::Horizontal() const { return m_location != RQD_LOCATION_COLUMN; }

// The distance from one button's edge to the next along the tile. Page buttons lie lengthwise and
// advance by their length; row and column buttons are stacked side by side and advance by their
// thickness.
int CDimensionTile::Extent() const { return m_location == RQD_LOCATION_PAGE ? m_length : m_thickness; }

int CDimensionTile::ClientLength() const {
  RECT r;
  GetClientRect(m_hWnd, &r);
  return Horizontal() ? r.right : r.bottom;
}

int CDimensionTile::OnCreate(CREATESTRUCT* cs) {
  m_location = LocationOfStyle(static_cast<DWORD>(cs->style));
  // One and a half caption heights in whole numbers: 23 gives 345 / 10 = 34.
  m_thickness = GetSystemMetrics(SM_CYCAPTION) * 15 / 10;
  RECT client, window;
  GetClientRect(m_hWnd, &client);
  GetWindowRect(m_hWnd, &window);
  if (m_location == RQD_LOCATION_PAGE) {
    // Four page buttons fill the width the tile has at creation. OnSize leaves this length alone,
    // so a wider tile shows more buttons, not longer ones.
    m_length = client.right / 4;
    // The page tile is exactly one button high.
    SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top - client.bottom + m_thickness,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The height has just changed, and m_size must hold the final size for OnSize to recognise a
    // message that brings nothing new.
    GetClientRect(m_hWnd, &client);
  } else {
    m_length = m_location == RQD_LOCATION_ROW ? client.bottom : client.right;
  }
  m_size = SIZE{client.right, client.bottom};
  // The help ids follow the order of the locations, counted from the page; a tile without a
  // location gets none.
  if (m_location) SetWindowContextHelpId(m_hWnd, RQD_TILE_HELP_PAGE + static_cast<DWORD>(m_location - RQD_LOCATION_PAGE));
  m_dropTarget = new CTileDropTarget(this);
  // A failed registration does not stop the tile from being created; it only takes no drops.
  if (!m_dropTarget->Register(this)) {
    delete m_dropTarget;
    m_dropTarget = nullptr;
  }
  return CView::OnCreate(cs);
}

void CDimensionTile::MoveTo(HWND button, int edge) {
  SetWindowPos(button, nullptr, Horizontal() ? edge : 0, Horizontal() ? 0 : edge, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sorts copies of the pairs and leaves the members in creation order. Edges 70, 2 and 36 for A, B
// and C give B, C, A.
std::vector<CDimensionTileButton*> CDimensionTile::Buttons() const {
  std::vector<std::pair<int, CDimensionTileButton*>> byEdge;
  for (size_t i = 0; i < m_buttons.size(); ++i) byEdge.emplace_back(m_edges[i], m_buttons[i]);
  std::stable_sort(byEdge.begin(), byEdge.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<CDimensionTileButton*> out;
  for (const auto& e : byEdge) out.push_back(e.second);
  return out;
}

// Compares addresses only and never dereferences the argument, so a pointer to a button already
// gone is harmless.
BOOL CDimensionTile::Holds(const void* button) const {
  return button && std::find(m_buttons.begin(), m_buttons.end(), button) != m_buttons.end();
}

// The place on screen counted from 0, not the index into m_buttons; -1 for a button of another
// tile.
int CDimensionTile::Index(const CDimensionTileButton* button) const {
  const std::vector<CDimensionTileButton*> order = Buttons();
  const auto at = std::find(order.begin(), order.end(), button);
  return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

// Makes room first, then creates the button in the gap. A position of -1 is what callers pass to
// append. Returns null without a location or name, or when the window cannot be created.
CDimensionTileButton* CDimensionTile::Insert(const char* name, HTREEITEM item, int position) {
  if (!m_location || !name) return nullptr;
  std::vector<int> edges = m_edges;
  // Edges are client coordinates, so the first one lies before the tile's start by the distance
  // scrolled.
  const int origin = RQD_TILE_FIRST_EDGE - (Horizontal() ? m_scrollX : m_scrollY);
  const int edge = rqdTileInsert(edges, position, Extent(), origin);
  // The last entry belongs to the button not created yet; MoveAll needs one edge for each entry of
  // m_buttons.
  edges.pop_back();
  MoveAll(edges);
  RECT client;
  GetClientRect(m_hWnd, &client);
  RECT r;
  if (m_location == RQD_LOCATION_PAGE) r = RECT{edge, 0, edge + m_length, m_thickness};
  else if (m_location == RQD_LOCATION_ROW) r = RECT{edge, 0, edge + m_thickness, client.bottom};
  else r = RECT{0, edge, client.right, edge + m_thickness};
  CDimensionTileButton* button = new CDimensionTileButton(item, m_location);
  button->m_vertical = m_location == RQD_LOCATION_ROW;
  if (!button->Create("BUTTON", name, WS_VISIBLE | BS_OWNERDRAW, r, this, RQD_TILE_BUTTON_ID)) {
    delete button;
    // Closes the gap that was opened for the button that could not be created.
    LayOut(Buttons());
    return nullptr;
  }
  HWND form = ::GetParent(m_hWnd);
  LRESULT font = form ? ::SendMessageA(form, WM_GETFONT, 0, 0) : 0;
  ::SendMessageA(button->m_hWnd, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  // Added to both vectors together and only once the window exists, so an index always means the
  // same button in each.
  m_buttons.push_back(button);
  m_edges.push_back(edge);
  UpdateScroll();
  return button;
}

BOOL CDimensionTile::Remove(const char* name) {
  for (CDimensionTileButton* b : m_buttons)
    if (name && b->Text() == name) {
      // Must be followed by leaving the loop: RemoveButton erases from the vector being walked.
      RemoveButton(b);
      return TRUE;
    }
  return FALSE;
}

void CDimensionTile::RemoveButton(CDimensionTileButton* button) {
  const auto at = std::find(m_buttons.begin(), m_buttons.end(), button);
  if (at == m_buttons.end()) return;
  // The new edges are worked out on a copy while the old ones stay in m_edges, since MoveAll finds
  // the buttons to move by comparing the two.
  std::vector<int> edges = m_edges;
  const size_t index = static_cast<size_t>(at - m_buttons.begin());
  rqdTileRemove(edges, index, Extent());
  // The button leaves both vectors before its window is destroyed, so nothing that runs during the
  // destruction finds it listed.
  m_buttons.erase(at);
  m_edges.erase(m_edges.begin() + static_cast<std::ptrdiff_t>(index));
  ::DestroyWindow(button->m_hWnd);
  MoveAll(edges);
  UpdateScroll();
}

void CDimensionTile::RemoveAll() {
  std::vector<CDimensionTileButton*> buttons;
  // Empties the member before the windows go, for the same reason as in RemoveButton.
  buttons.swap(m_buttons);
  m_edges.clear();
  for (CDimensionTileButton* b : buttons) ::DestroyWindow(b->m_hWnd);
  // With no buttons left there is nothing to shift, so the scroll state is reset directly and the
  // next fill starts at the first edge.
  m_position = 0;
  m_scrollX = m_scrollY = 0;
  UpdateScroll();
}

// Takes the buttons in screen order and writes their edges at their creation index. With A, B, C
// created in that order, an extent of 34 and C, A, B wanted from edge 0, the edges become 34, 68,
// 0. Each button passed must be in m_buttons, or the index would fall outside the vector.
void CDimensionTile::LayOut(const std::vector<CDimensionTileButton*>& order) {
  std::vector<int> edges = m_edges;
  int edge = RQD_TILE_FIRST_EDGE - (Horizontal() ? m_scrollX : m_scrollY);
  for (CDimensionTileButton* b : order) {
    edges[static_cast<size_t>(std::find(m_buttons.begin(), m_buttons.end(), b) - m_buttons.begin())] = edge;
    edge += Extent();
  }
  MoveAll(edges);
}

// The buttons whose edge changed move, in one deferred batch.
void CDimensionTile::MoveAll(const std::vector<int>& edges) {
  // The count sizes the batch, and zero avoids opening one for nothing.
  int moving = 0;
  for (size_t i = 0; i < m_buttons.size(); ++i) moving += edges[i] != m_edges[i];
  if (!moving) return;
  HDWP batch = BeginDeferWindowPos(moving);
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    if (edges[i] == m_edges[i]) continue;
    const int x = Horizontal() ? edges[i] : 0, y = Horizontal() ? 0 : edges[i];
    // Without a batch, as when BeginDeferWindowPos fails, the button is moved at once instead.
    if (batch)
      batch = DeferWindowPos(batch, m_buttons[i]->m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
      MoveTo(m_buttons[i]->m_hWnd, edges[i]);
    m_edges[i] = edges[i];
  }
  if (batch) EndDeferWindowPos(batch);
}

void CDimensionTile::UpdateScroll() {
  if (!m_hWnd) return;
  const RqdTileScroll bar =
      rqdTileScrollRange(static_cast<int>(m_buttons.size()), Extent(), ClientLength(), m_position);
  // The bar is set only when its range or page differs, or the first time, when m_bar holds
  // nothing that was ever applied.
  if (bar.max != m_bar.max || bar.page != m_bar.page || !m_barSet) {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = bar.max;
    si.nPage = static_cast<UINT>(bar.page);
    si.nPos = m_position;
    SetScrollInfo(m_hWnd, Horizontal() ? SB_HORZ : SB_VERT, &si, TRUE);
    m_bar = bar;
    m_barSet = true;
  }
  // Fewer buttons or a longer tile can leave the old position out of range; ScrollTo then moves
  // the contents back as well as the thumb.
  if (bar.position != m_position) ScrollTo(bar.position);
}

void CDimensionTile::ScrollTo(int position) {
  const RqdTileScroll bar =
      rqdTileScrollRange(static_cast<int>(m_buttons.size()), Extent(), ClientLength(), m_position);
  RqdTileScroll clamp = bar;
  const int to = rqdTileScrollTo(clamp, RQD_SCROLL_THUMB, position);
  if (to == m_position) return;
  // Positions count buttons, edges count pixels. Going from 1 to 3 with an extent of 34 gives -68:
  // the edges drop by 68 and the scroll offset grows by 68.
  const int delta = (m_position - to) * Extent();
  m_position = to;
  // ScrollWindow moves the child windows itself, so the edges are only corrected to match; going
  // through MoveAll would move the buttons twice.
  for (int& e : m_edges) e += delta;
  if (Horizontal()) {
    m_scrollX -= delta;
    ::ScrollWindow(m_hWnd, delta, 0, nullptr, nullptr);
  } else {
    m_scrollY -= delta;
    ::ScrollWindow(m_hWnd, 0, delta, nullptr, nullptr);
  }
  SetScrollPos(m_hWnd, Horizontal() ? SB_HORZ : SB_VERT, m_position, TRUE);
}

void CDimensionTile::OnScroll(UINT code, int thumb) {
  const RqdTileScroll bar =
      rqdTileScrollRange(static_cast<int>(m_buttons.size()), Extent(), ClientLength(), m_position);
  RqdTileScrollCode step;
  switch (code) {
    // The horizontal codes have the same values as their vertical counterparts, so this switch
    // serves both bars. Others, such as the end of scrolling, are ignored.
    case SB_LINELEFT: step = RQD_SCROLL_LINE_BACK; break;
    case SB_LINERIGHT: step = RQD_SCROLL_LINE_ON; break;
    case SB_PAGELEFT: step = RQD_SCROLL_PAGE_BACK; break;
    case SB_PAGERIGHT: step = RQD_SCROLL_PAGE_ON; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: step = RQD_SCROLL_THUMB; break;
    case SB_LEFT: step = RQD_SCROLL_FIRST; break;
    case SB_RIGHT: step = RQD_SCROLL_LAST; break;
    default: return;
  }
  ScrollTo(rqdTileScrollTo(bar, step, thumb));
}

// Row buttons take the new height, column buttons the new width.
void CDimensionTile::OnSize(int cx, int cy) {
  if (m_size.cx == cx && m_size.cy == cy) return;
  m_size = SIZE{cx, cy};
  // Only the size across the tile changes; edges stay, and page buttons keep the size they were
  // created with.
  for (CDimensionTileButton* b : m_buttons) {
    if (m_location == RQD_LOCATION_ROW)
      SetWindowPos(b->m_hWnd, nullptr, 0, 0, m_thickness, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else if (m_location == RQD_LOCATION_COLUMN)
      SetWindowPos(b->m_hWnd, nullptr, 0, 0, cx, m_thickness, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateScroll();
}

// The system reports the creation and destruction of child windows here, so m_count follows the
// windows themselves and not m_buttons. Mouse presses on children arrive too and are not counted.
void CDimensionTile::OnParentNotify(UINT event) {
  if (event == WM_CREATE) ++m_count;
  else if (event == WM_DESTROY) --m_count;
}

void CDimensionTile::OnDestroy() {
  if (m_dropTarget) {
    // Revoked while the window still exists and before the target is deleted, so that OLE is not
    // left with a pointer to it.
    m_dropTarget->Revoke();
    delete m_dropTarget;
    m_dropTarget = nullptr;
  }
  // The buttons are not destroyed here: the system destroys the child windows along with their
  // parent. Only the lists must not outlive them.
  m_buttons.clear();
  m_edges.clear();
}

// Scrolling is finished here; the other messages still go on to the base class after the tile's
// own work.
LRESULT CDimensionTile::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PARENTNOTIFY:
      OnParentNotify(LOWORD(wParam));
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      OnScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_SIZE:
      OnSize(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
    case WM_DESTROY:
      OnDestroy();
      break;
  }
  return CView::WindowProc(message, wParam, lParam);
}

// ---- drops

DROPEFFECT CDimensionTile::DragOverAt(COleDataObject* data) {
  // Offers a move for any of the composer's dimension drags, whatever its place; whether it is
  // allowed is settled only at the drop.
  return rqdDragOf(data, g_rqdCfDimension) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

// Only the composer's own drag, started by the navigation tree or by a button of this form,
// and only for an item the tree still holds as a dimension item.
BOOL CDimensionTile::DropAt(COleDataObject* data, CPoint point) {
  const RqdDrag* drag = rqdDragOf(data, g_rqdCfDimension);
  RqdDimensionBlock block;
  // The block only has to be readable here; the item and the source are taken from the running
  // drag.
  if (!drag || !rqdReadDimensionBlock(drag->block.data(), drag->block.size(), &block)) return FALSE;
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  CDimensionsView* form = dynamic_cast<CDimensionsView*>(CWnd::FromHandle(::GetParent(m_hWnd)));
  if (!tree || !form || !m_location) return FALSE;
  const HTREEITEM item = drag->item;
  // Looked up afresh, as the item may have left the tree since the drag began.
  CRQDDimItemNode* node = item ? tree->DimensionItemOf(item) : nullptr;
  if (!node) return FALSE;
  CDimensionTileButton* sourceButton = nullptr;
  if (drag->source != static_cast<const void*>(tree)) {
    // A button of this form: the matching object, found by comparison.
    for (long place = RQD_LOCATION_PAGE; place <= RQD_LOCATION_COLUMN && !sourceButton; ++place)
      if (CDimensionTile* tile = form->Tile(place))
        for (CDimensionTileButton* b : tile->m_buttons)
          if (b == drag->source) sourceButton = b;
    // A source that is neither the tree nor a button now on this form is refused without ever
    // being dereferenced.
    if (!sourceButton) return FALSE;
  }
  CDimensionTileButton* under = nullptr;
  // Over empty space this returns the tile itself, which matches no button; under stays null and
  // the dimension goes to the end.
  HWND child = ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
  for (CDimensionTileButton* b : m_buttons)
    if (b->m_hWnd == child) under = b;
  const long from = sourceButton ? sourceButton->m_location : node->m_location;
  if (from != m_location)
    return DropFromElsewhere(tree, static_cast<const char*>(node->m_name), item, from, sourceButton, under);
  // The same place: a reorder of this tile's button of that dimension.
  CDimensionTileButton* dragged = sourceButton;
  // A drag from the tree names no button, so the one standing for the same item is used.
  if (!dragged)
    for (CDimensionTileButton* b : m_buttons)
      if (b->m_item == item) dragged = b;
  if (!dragged || !Holds(dragged)) return FALSE;
  return Reorder(tree, dragged, under);
}

namespace {

// SendMessage returns only after the tree has handled the notice, so callers read the answer from
// their block straight away. The tree receives just the header's address.
LRESULT NotifyTree(CRQDTreeView* tree, HWND from, NMHDR* hdr, UINT code) {
  hdr->hwndFrom = from;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(from));
  hdr->code = code;
  return ::SendMessageA(tree->m_hWnd, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

// Cuts the name to 80 characters so that the terminating null fits: a name of 100 loses its last
// 20.
void CopyName(char (&to)[81], const std::string& name) {
  const size_t n = std::min(name.size(), sizeof to - 1);
  memcpy(to, name.data(), n);
  to[n] = '\0';
}

}  // namespace

// Asks the tree for leave, puts the button in place, then reports the move. The button dragged
// from another tile is not removed here, since its own OnLButtonDown is still running; it goes in
// FinishDrag.
BOOL CDimensionTile::DropFromElsewhere(CRQDTreeView* tree, const std::string& name, HTREEITEM item, long from,
                                       CDimensionTileButton* source, CDimensionTileButton* under) {
  RQDMayMoveBlock may = {};
  CopyName(may.name, name);
  may.item = item;
  may.from = static_cast<uint32_t>(from);
  may.to = static_cast<uint32_t>(m_location);
  NotifyTree(tree, m_hWnd, &may.hdr, RQD_NOTIFY_MAY_MOVE);
  // The block starts zeroed, so a notice nobody answers counts as a refusal.
  if (may.answer == 0) return FALSE;
  CDimensionsView* form = dynamic_cast<CDimensionsView*>(CWnd::FromHandle(::GetParent(m_hWnd)));
  // From the tree: the dimension's button leaves its old tile first.
  if (!source && form) form->RemoveDimension(name.c_str());
  const int index = under ? Index(under) : -1;
  // Inserted without an item, because the tree hands back the handle to use after the move.
  CDimensionTileButton* added = Insert(name.c_str(), nullptr, index);
  RQDMoveDimensionBlock move = {};
  CopyName(move.name, name);
  move.place = static_cast<uint32_t>(m_location);
  move.item = item;
  // Counted from 1 (the flag 0): index n is position n + 1.
  move.position = static_cast<uint32_t>(index < 0 ? -1 : index + 1);
  move.fromZero = 0;
  // With the target button at index 0 the tree is told position 1; with no target it is told -1,
  // the end.
  NotifyTree(tree, m_hWnd, &move.hdr, RQD_NOTIFY_MOVE_DIMENSION);
  if (!move.item) {
    // The tree kept its layout: so do the tiles.
    if (form) form->Refill();
    return FALSE;
  }
  // The new button can be dragged and selected in the tree from here on.
  if (added) added->m_item = move.item;
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  // Tells the source's FinishDrag to remove it from its old tile.
  if (source) source->m_moved = TRUE;
  return TRUE;
}

// Lays out the new order, then reports it; a refusal is undone by refilling. Returning TRUE leaves
// m_moved unset, so the button survives the end of its drag.
BOOL CDimensionTile::Reorder(CRQDTreeView* tree, CDimensionTileButton* dragged, CDimensionTileButton* under) {
  if (under == dragged) return FALSE;
  std::vector<CDimensionTileButton*> order = Buttons();
  const int oldIndex = static_cast<int>(std::find(order.begin(), order.end(), dragged) - order.begin());
  // The dragged button is taken out before the target is looked up, so newIndex counts the others
  // only. From A, B, C, D, dragging A onto C gives 1 and B, A, C, D; dragging D onto B gives 1 and
  // A, D, B, C.
  order.erase(order.begin() + oldIndex);
  const auto at = under ? std::find(order.begin(), order.end(), under) : order.end();
  const int newIndex = static_cast<int>(at - order.begin());
  // Dropped just before the button that already follows it: the order stays.
  if (newIndex == oldIndex) return FALSE;
  order.insert(order.begin() + newIndex, dragged);
  LayOut(order);
  const bool towardsEnd = newIndex > oldIndex;
  RQDMoveDimensionBlock move = {};
  CopyName(move.name, dragged->Text());
  move.place = static_cast<uint32_t>(m_location);
  move.item = dragged->m_item;
  // Towards the end the position counts from 0 (flag 1), towards the start from 1 (flag 0).
  move.position = static_cast<uint32_t>(!under ? -1 : towardsEnd ? newIndex : newIndex + 1);
  // In those examples A is reported as position 1 with flag 1, and D as position 2 with flag 0.
  move.fromZero = towardsEnd ? 1 : 0;
  NotifyTree(tree, m_hWnd, &move.hdr, RQD_NOTIFY_MOVE_DIMENSION);
  if (!move.item) {
    if (CDimensionsView* form = dynamic_cast<CDimensionsView*>(CWnd::FromHandle(::GetParent(m_hWnd))))
      form->Refill();
    // The refill may have destroyed the dragged button, so it is not used again.
    return FALSE;
  }
  // The handle may differ after the move; keeping the old one would make later drags and double
  // clicks miss the item.
  dragged->m_item = move.item;
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return TRUE;
}
