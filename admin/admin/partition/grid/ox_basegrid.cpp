/*
 * Runs a scrolling grid window. Messages enter through WindowProc; the handlers ask m_model which
 * cell or border a point hits and which cells are in view, change the model and invalidate the
 * affected rectangles. The model holds counts, sizes, selection and drag state, while this class
 * holds the window, the font, the client rectangle and the scroll bars, whose positions count rows
 * and columns, not pixels. RecalcScrollBars has to follow a change of counts or sizes. A mouse
 * press starts a sweep or a resize, moves update it and the release ends it; the parent hears of
 * clicks through posted WM_COMMAND messages.
 */
#include "ox_basegrid.h"

#include <algorithm>
#include <vector>

namespace {

// The desktop font's text height and average character width, for the default sizes.
TEXTMETRICA DesktopMetrics() {
  TEXTMETRICA tm = {};
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (dc) {
    GetTextMetricsA(dc, &tm);
    ReleaseDC(desktop, dc);
  }
  // If no device context was to be had, the metrics are still zero. The fallbacks then give a
  // default row height of 16 + 4 = 20 and a column width of 2 * (2 + 42) = 88.
  if (tm.tmHeight <= 0) tm.tmHeight = 16;
  if (tm.tmAveCharWidth <= 0) tm.tmAveCharWidth = 7;
  return tm;
}

const int kMargin = 2;

RECT ToRect(const OxRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

COXBaseGrid::COXBaseGrid(int rows, int columns, int fixedRows, int fixedColumns)
    : m_model(rows, columns, fixedRows, fixedColumns,
              static_cast<unsigned>(DesktopMetrics().tmHeight + 2 * kMargin),
              static_cast<unsigned>(2 * (kMargin + 6 * DesktopMetrics().tmAveCharWidth))) {
  m_model.sink = this;
  if (!m_font.Attach(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))))
    m_font.CreateFont(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "System");
}

// The window is destroyed only while its handle still maps to this object. Messages sent during
// the destruction reach this class's overrides, as the derived part is already gone.
COXBaseGrid::~COXBaseGrid() {
  if (m_hWnd && FromHandle(m_hWnd) == this) ::DestroyWindow(m_hWnd);
}

BOOL COXBaseGrid::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  // A class that is already registered counts as success, so repeated calls do no harm.
  if (GetClassInfoA(instance, OXGRID_CLASSNAME, &wc)) return TRUE;
  // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive at all. The two redraw styles repaint the
  // whole window when its size changes, which is why OnSize invalidates nothing.
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = OXGRID_CLASSNAME;
  return RegisterClassA(&wc) != 0;
}

WNDPROC* COXBaseGrid::GetSuperWndProcAddr() {
  // One slot for the class, shared by its instances.
  static WNDPROC super = nullptr;
  return &super;
}

BOOL COXBaseGrid::Attach(UINT id, CWnd* parent) {
  if (!SubclassDlgItem(id, parent)) return FALSE;
  // The control existed before it was subclassed, so its first WM_SIZE never came through OnSize
  // and the client size has to be read here.
  GetClientRect(&m_client);
  RecalcScrollBars();
  return TRUE;
}

BOOL COXBaseGrid::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  if (!CWnd::Create(OXGRID_CLASSNAME, nullptr, style, rect, parent, id)) return FALSE;
  GetClientRect(&m_client);
  RecalcScrollBars();
  return TRUE;
}

// ---- counts and sizes ----

void COXBaseGrid::SetRowCount(int rows) {
  if (rows == GetRowCount()) return;
  // The selection goes first, while the model still has the old counts that ClearSelection needs
  // to find the cells on screen.
  ClearSelection();
  // Drawing stays locked until the model and the scroll ranges agree again.
  if (m_hWnd) LockWindowUpdate();
  m_model.SetRowCount(rows);
  if (m_hWnd) {
    RecalcScrollBars();
    Invalidate();
  }
  UnlockWindowUpdate();
}

void COXBaseGrid::SetColumnCount(int columns) {
  if (columns == GetColumnCount()) return;
  ClearSelection();
  if (m_hWnd) LockWindowUpdate();
  m_model.SetColumnCount(columns);
  if (m_hWnd) {
    RecalcScrollBars();
    Invalidate();
  }
  UnlockWindowUpdate();
}

void COXBaseGrid::SetFixedRowCount(int fixed) {
  // Unlike SetRowCount, this clears the selection even when the count stays the same.
  ClearSelection();
  m_model.SetFixedRowCount(fixed);
  if (m_hWnd) RecalcScrollBars();
}

void COXBaseGrid::SetFixedColumnCount(int fixed) {
  ClearSelection();
  m_model.SetFixedColumnCount(fixed);
  if (m_hWnd) RecalcScrollBars();
}

// Every column (row) in turn, as AutoSizeColumn (AutoSizeRow) sizes one, on one device
// context and with one scroll-bar update at the end.
void COXBaseGrid::AutoSizeColumns() {
  if (!m_hWnd) return;
  CClientDC dc(m_hWnd);
  PrepareDC(&dc);
  for (int c = 0; c < GetColumnCount(); ++c) SetColumnWidth(c, WidestIn(c, &dc));
  RestoreDC(&dc);
  RecalcScrollBars();
}

void COXBaseGrid::AutoSizeRows() {
  if (!m_hWnd) return;
  CClientDC dc(m_hWnd);
  PrepareDC(&dc);
  for (int r = 0; r < GetRowCount(); ++r) SetRowHeight(r, TallestIn(r, &dc));
  RestoreDC(&dc);
  RecalcScrollBars();
}

// Measures the column's cells in all rows, fixed ones included, and adds the margin on both sides.
// With no rows the result is just the two margins.
UINT COXBaseGrid::WidestIn(int column, CDC* dc) {
  LONG widest = 0;
  for (int r = 0; r < GetRowCount(); ++r) widest = std::max(widest, GetCellExtent(r, column, dc).cx);
  return static_cast<UINT>(widest + 2 * m_margin);
}

UINT COXBaseGrid::TallestIn(int row, CDC* dc) {
  LONG tallest = 0;
  for (int c = 0; c < GetColumnCount(); ++c) tallest = std::max(tallest, GetCellExtent(row, c, dc).cy);
  return static_cast<UINT>(tallest + 2 * m_margin);
}

void COXBaseGrid::AutoSizeColumn(int column) {
  if (!m_hWnd) return;
  CClientDC dc(m_hWnd);
  PrepareDC(&dc);
  SetColumnWidth(column, WidestIn(column, &dc));
  RestoreDC(&dc);
  RecalcScrollBars();
}

void COXBaseGrid::AutoSizeRow(int row) {
  if (!m_hWnd) return;
  CClientDC dc(m_hWnd);
  PrepareDC(&dc);
  SetRowHeight(row, TallestIn(row, &dc));
  RestoreDC(&dc);
  RecalcScrollBars();
}

void COXBaseGrid::AutoSize() {
  if (!m_hWnd) return;
  CClientDC dc(m_hWnd);
  PrepareDC(&dc);
  // Widths and heights are gathered in one pass, so a cell is measured once instead of once for
  // its column and again for its row. They are applied after the pass.
  std::vector<LONG> widths(GetColumnCount(), 0), heights(GetRowCount(), 0);
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c) {
      const CSize size = GetCellExtent(r, c, &dc);
      widths[c] = std::max(widths[c], size.cx);
      heights[r] = std::max(heights[r], size.cy);
    }
  RestoreDC(&dc);
  for (int c = 0; c < GetColumnCount(); ++c) SetColumnWidth(c, static_cast<UINT>(widths[c] + 2 * m_margin));
  for (int r = 0; r < GetRowCount(); ++r) SetRowHeight(r, static_cast<UINT>(heights[r] + 2 * m_margin));
  RecalcScrollBars();
  Invalidate();
}

// Only ever enlarges: where the cells already fill the client area, that direction is left alone.
void COXBaseGrid::StretchToFill() {
  const int columns = GetColumnCount(), rows = GetRowCount();
  const int spareWidth = m_client.Width() - m_model.GetTotalWidth();
  if (columns > 0 && spareWidth > 0) {
    // One pixel of the width stays free. With 12 spare pixels and 3 columns the spread is 11: each
    // column gets 3 and the first two get one more, so 4, 4 and 3.
    const int spread = spareWidth - 1;
    for (int c = 0; c < columns; ++c)
      SetColumnWidth(c, GetColumnWidth(c) + spread / columns + (c < spread % columns ? 1 : 0));
  }
  const int spareHeight = m_client.Height() - m_model.GetTotalHeight();
  if (rows > 0 && spareHeight > 0) {
    // The height is shared out in full: 12 spare pixels over 5 rows give 3, 3, 2, 2, 2.
    for (int r = 0; r < rows; ++r)
      SetRowHeight(r, GetRowHeight(r) + spareHeight / rows + (r < spareHeight % rows ? 1 : 0));
  }
  if (m_hWnd && IsWindowVisible()) Invalidate();
}

// ---- font, modes and colours ----

BOOL COXBaseGrid::SetFont(const LOGFONTA* font, BOOL redraw) {
  // The font is first created as a trial, so a description that cannot be realised returns FALSE
  // with the old font still in place.
  CFont probe;
  if (!font || !probe.CreateFontIndirect(font)) return FALSE;
  // m_font has to let go of its present handle before it can take a new one.
  m_font.DeleteObject();
  m_font.CreateFontIndirect(font);
  OnFontChanged();
  if (redraw && m_hWnd) Invalidate();
  return TRUE;
}

BOOL COXBaseGrid::SetFontName(const char* faceName, BOOL redraw) {
  LOGFONTA font = {};
  // Starting from the current font's description keeps its height, weight and character set; only
  // the face name changes.
  if (!faceName || !GetObjectA(m_font.m_hObject, sizeof font, &font)) return FALSE;
  // Copies at most LF_FACESIZE - 1 bytes and always terminates, so a longer name is cut.
  lstrcpynA(font.lfFaceName, faceName, LF_FACESIZE);
  return SetFont(&font, redraw);
}

BOOL COXBaseGrid::SetSelectionMode(int mode) {
  // The cells were selected under the old mode, so they are dropped before the model switches.
  if (mode != m_model.selectionMode) ClearSelection();
  m_model.SetSelectionMode(mode);
  return TRUE;
}

void COXBaseGrid::SetBodyGridLines(BOOL on, BOOL redraw) {
  m_bodyGridLines = on;
  if (redraw && m_hWnd) Invalidate();
}

void COXBaseGrid::SetColour(COLORREF* slot, COLORREF colour, BOOL redraw) {
  *slot = colour;
  if (redraw && m_hWnd) Invalidate();
}

// ---- selection ----

void COXBaseGrid::ToggleCell(int row, int column) {
  bool removed = false;
  if (!m_model.ToggleCell(row, column, &removed) || !removed || !m_hWnd) return;
  // During a ToggleRange the visible range is already known, so it is not worked out again for
  // each cell, and cells out of view are skipped.
  if (m_batchVisible) {
    if (m_batchVisible->Contains(row, column))
      InvalidateRangeIn(COXCellRange::Cell(row, column), TRUE, *m_batchVisible, Scroll());
  } else {
    InvalidateRange(COXCellRange::Cell(row, column));
  }
}

void COXBaseGrid::ToggleRange(const COXCellRange& range) {
  // A range that ends before row 0 or column 0 holds no cell. One that merely starts there is
  // clamped to 0 below.
  if (range.bottom < 0 || range.right < 0) return;
  const COXCellRange visible = m_hWnd ? GetVisibleRange() : COXCellRange();
  const int top = std::max(range.top, 0), left = std::max(range.left, 0);
  // Reserves for the case that all cells are added: rows 2 to 4 and columns 1 to 3 need 9 more.
  // The row count is widened to size_t first, so the product is not formed in int.
  if (range.bottom >= top && range.right >= left)
    m_model.ReserveSelection(static_cast<size_t>(m_model.GetSelectionCount()) +
                             static_cast<size_t>(range.bottom - top + 1) * (range.right - left + 1));
  const COXCellRange* outer = m_batchVisible;
  // Points at a local, so it has to be put back before this method returns. The earlier value is
  // saved in case a batch is already running.
  m_batchVisible = &visible;
  for (int row = std::max(range.top, 0); row <= range.bottom; ++row)
    for (int column = std::max(range.left, 0); column <= range.right; ++column) ToggleCell(row, column);
  m_batchVisible = outer;
  InvalidateRange(range);
  // Reset last, because the range parameter is a reference and a caller may have passed dragRange
  // itself.
  m_model.dragRange = COXCellRange();
}

void COXBaseGrid::ClearSelection() {
  if (m_hWnd && m_model.GetSelectionCount() > 0) {
    // One rectangle over the selected cells that are in view.
    const COXCellRange visible = GetVisibleRange();
    // The rectangle spans everything between the cells: selected cells (2,1) and (5,3) repaint
    // rows 2 to 5 and columns 1 to 3. This has to happen before the model forgets the selection.
    COXCellRange shown;
    for (const OxCell& cell : m_model.Selection()) {
      const COXCellRange in = COXCellRange::Cell(cell.row, cell.column).Intersect(visible);
      if (in.IsValid()) shown = shown.IsValid() ? shown.Union(in) : in;
    }
    if (shown.IsValid()) InvalidateRangeIn(shown, FALSE, visible, Scroll());
  }
  m_model.ClearSelection();
}

// Fills two parallel arrays, where entry i of both describes one cell. In selection mode 1 it
// returns FALSE and leaves the arrays as they were.
BOOL COXBaseGrid::GetSelectedCells(CUIntArray* columns, CUIntArray* rows) {
  if (!columns || !rows || m_model.selectionMode == 1) return FALSE;
  std::vector<unsigned> c, r;
  m_model.GetSelectedCells(&c, &r);
  columns->SetSize(static_cast<int>(c.size()));
  rows->SetSize(static_cast<int>(r.size()));
  for (size_t i = 0; i < c.size(); ++i) {
    columns->SetAt(static_cast<int>(i), c[i]);
    rows->SetAt(static_cast<int>(i), r[i]);
  }
  return TRUE;
}

BOOL COXBaseGrid::GetSelectedRows(CUIntArray* rows) {
  if (!rows) return FALSE;
  std::vector<unsigned> r;
  m_model.GetSelectedRows(&r);
  rows->SetSize(static_cast<int>(r.size()));
  for (size_t i = 0; i < r.size(); ++i) rows->SetAt(static_cast<int>(i), r[i]);
  return TRUE;
}

// ---- geometry over the window ----

OxScroll COXBaseGrid::Scroll() const {
  OxScroll s;
  if (!m_hWnd) return s;
  s.vertical = ::GetScrollPos(m_hWnd, SB_VERT);
  s.horizontal = ::GetScrollPos(m_hWnd, SB_HORZ);
  return s;
}

COXCellRange COXBaseGrid::GetVisibleRange() const {
  return m_model.GetVisibleRange(m_client.right, m_client.bottom, Scroll());
}

BOOL COXBaseGrid::IsCellVisible(int row, int column) const {
  return m_model.IsCellVisible(row, column, m_client.right, m_client.bottom, Scroll());
}

BOOL COXBaseGrid::AreLastRowsVisible() const {
  return m_model.AreLastRowsVisible(m_client.bottom, Scroll());
}

// Starts from the window rectangle less its frame, not from the client area, which shrinks when a
// bar is shown. A WM_SIZE caused by a bar appearing or vanishing thus leads back here with the
// same result and settles.
void COXBaseGrid::RecalcScrollBars() {
  if (!m_hWnd) return;
  CRect window;
  GetWindowRect(&window);
  const DWORD style = GetStyle();
  if (style & WS_THICKFRAME)
    window.DeflateRect(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  else if (style & WS_BORDER)
    window.DeflateRect(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
  int vmax = 0, hmax = 0;
  m_model.ComputeScrollMaxima(window.Width(), window.Height(), GetSystemMetrics(SM_CXVSCROLL),
                              GetSystemMetrics(SM_CYHSCROLL), &vmax, &hmax);
  if (m_bVertScroll) SetScrollRange(SB_VERT, 0, vmax, FALSE);
  if (m_bHorzScroll) SetScrollRange(SB_HORZ, 0, hmax, FALSE);
}

void COXBaseGrid::InvalidateOxRect(const OxRect& r, BOOL erase) {
  if (r.IsEmpty()) return;
  const RECT rect = ToRect(r);
  InvalidateRect(&rect, erase);
}

// Takes the visible range and scroll position from the caller so that a batch can reuse them.
// Headers are erased before repainting, while cells are clipped to the view and repainted without
// erasing.
void COXBaseGrid::InvalidateRangeIn(const COXCellRange& range, BOOL withHeaders,
                                    const COXCellRange& visible, const OxScroll& scroll) {
  if (!range.IsValid()) return;
  if (withHeaders) {
    InvalidateOxRect(m_model.GetRowHeaderRect(range, scroll), TRUE);
    InvalidateOxRect(m_model.GetColumnHeaderRect(range, scroll), TRUE);
  }
  const COXCellRange clipped = range.Intersect(visible);
  if (clipped.IsValid()) InvalidateOxRect(m_model.GetRangeRect(clipped, scroll), FALSE);
}

void COXBaseGrid::InvalidateRange(const COXCellRange& range, BOOL withHeaders) {
  if (!m_hWnd || !range.IsValid()) return;
  InvalidateRangeIn(range, withHeaders, GetVisibleRange(), Scroll());
}

// Posted rather than sent, so the parent acts after the mouse handler has returned. The code
// travels in the high word and the control id in the low word.
void COXBaseGrid::NotifyParent(int code) {
  HWND parent = ::GetParent(m_hWnd);
  if (parent)
    ::PostMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- cells of the base class ----

void COXBaseGrid::DrawCell(int row, int column, CDC* dc, int x, int y) {
  if (!m_clippedDrawing) {
    dc->TextOut(x, y, "base");
    return;
  }
  // x and y already lie inside the left and top margins, so both margins come off the size: a
  // column 88 wide with margin 2 and x = 2 gives a right edge of 86.
  RECT cell = {x, y, x + static_cast<int>(GetColumnWidth(column)) - 2 * m_margin,
               y + static_cast<int>(GetRowHeight(row)) - 2 * m_margin};
  dc->DrawText("base", &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Ignores the cell and returns the default size, so automatic sizing on the base class gives the
// defaults plus two margins.
CSize COXBaseGrid::GetCellExtent(int, int, CDC*) {
  return CSize(static_cast<int>(m_model.DefaultColumnWidth()), static_cast<int>(m_model.DefaultRowHeight()));
}

// The base class stores no text, so the string is dropped.
void COXBaseGrid::SetCellString(int, int, const char*) {}

CString COXBaseGrid::GetCellText(int, int) { return CString("grid"); }

// ---- the message map ----

LRESULT COXBaseGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_PRINTCLIENT: {
      RECT clip = m_client;
      PaintTo(reinterpret_cast<HDC>(wParam), clip);
      return 0;
    }
    case WM_SIZE: OnSize(LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_VSCROLL: OnVScroll(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_HSCROLL: OnHScroll(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONUP:
      // Default handling comes first here, before the grid acts on the release and notifies the
      // parent.
      Default(message, wParam, lParam);
      OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam));
      return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    // In a dialog, arrow keys would otherwise move the focus between controls and never reach
    // OnKeyDown.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), lParam); return 0;
    // With double buffering the erase is reported as done, since clearing the window before the
    // finished picture is copied would flicker.
    case WM_ERASEBKGND: return m_doubleBuffer ? 1 : Default(message, wParam, lParam);
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void COXBaseGrid::OnSize(int width, int height) {
  m_client.SetRect(0, 0, width, height);
  RecalcScrollBars();
}

// ---- scrolling ----

// The message carries 16 bits of the thumb's position; a longer range reads all of it.
int COXBaseGrid::ThumbPosition(int bar, int thumb) const {
  int minimum = 0, maximum = 0;
  ::GetScrollRange(m_hWnd, bar, &minimum, &maximum);
  if (maximum <= 0xFFFF) return thumb;
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  ::GetScrollInfo(m_hWnd, bar, &info);
  return info.nTrackPos;
}

void COXBaseGrid::OnVScroll(int code, int thumb) {
  // Taken before the scroll, so that OnScrolledToEnd fires when the last rows come into view and
  // not again on further scrolling at the end.
  const BOOL endBefore = AreLastRowsVisible();
  const OxScroll scroll = Scroll();
  const int position = scroll.vertical;
  int minimum = 0, maximum = 0;
  GetScrollRange(SB_VERT, &minimum, &maximum);
  const int fixedHeight = m_model.GetFixedHeight(), fixedRows = GetFixedRowCount();
  // Starts at x = 0 because the fixed columns move along with the rows; only the fixed rows stay
  // put.
  RECT bodyRect = {0, fixedHeight, m_client.right, m_client.bottom};
  switch (code) {
    case SB_LINEUP:
      if (position > 0) {
        SetScrollPos(SB_VERT, position - 1);
        // The row coming into view decides the distance: with 1 fixed row and position 3 that is
        // row 3, and the picture moves down by its height.
        const int h = static_cast<int>(GetRowHeight(fixedRows + position - 1));
        RECT scrolled = {0, fixedHeight + 1, m_client.right, m_client.bottom};
        ScrollWindow(0, h, &scrolled, &scrolled);
        // One pixel higher than the row, as the moved area begins one pixel below the fixed rows
        // and that line has to be redrawn too.
        RECT exposed = {0, fixedHeight, m_client.right, fixedHeight + h + 1};
        InvalidateRect(&exposed, FALSE);
        UpdateWindow();
      }
      break;
    case SB_LINEDOWN:
      if (position < maximum) {
        SetScrollPos(SB_VERT, position + 1);
        // Here the row leaving at the top counts, row 4 with 1 fixed row and old position 3. A
        // strip of the same height opens at the bottom.
        const int h = static_cast<int>(GetRowHeight(fixedRows + position));
        RECT scrolled = {0, fixedHeight + 1, m_client.right, m_client.bottom};
        ScrollWindow(0, -h, &scrolled, &scrolled);
        RECT exposed = {0, m_client.bottom - h, m_client.right, m_client.bottom};
        InvalidateRect(&exposed, FALSE);
      }
      break;
    case SB_PAGEUP:
      if (position > 0) {
        SetScrollPos(SB_VERT, m_model.PageUpPosition(m_client.bottom, scroll));
        InvalidateRect(&bodyRect, FALSE);
      }
      break;
    case SB_PAGEDOWN:
      if (position < maximum) {
        SetScrollPos(SB_VERT, m_model.PageDownPosition(m_client.right, m_client.bottom, scroll, maximum));
        InvalidateRect(&bodyRect, FALSE);
      }
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      SetScrollPos(SB_VERT, ThumbPosition(SB_VERT, thumb));
      InvalidateRect(&bodyRect, FALSE);
      break;
    case SB_TOP:
      if (position != 0) {
        SetScrollPos(SB_VERT, 0);
        Invalidate();
      }
      break;
    case SB_BOTTOM:
      if (position != maximum) {
        SetScrollPos(SB_VERT, maximum);
        Invalidate();
      }
      break;
  }
  if (!endBefore && AreLastRowsVisible()) OnScrolledToEnd();
}

void COXBaseGrid::OnHScroll(int code, int thumb) {
  const OxScroll scroll = Scroll();
  const int position = scroll.horizontal;
  int minimum = 0, maximum = 0;
  GetScrollRange(SB_HORZ, &minimum, &maximum);
  const int fixedWidth = m_model.GetFixedWidth(), fixedColumns = GetFixedColumnCount();
  // The mirror of the vertical case: the fixed rows scroll sideways too, so the area starts at y =
  // 0 behind the fixed columns.
  RECT bodyRect = {fixedWidth, 0, m_client.right, m_client.bottom};
  switch (code) {
    case SB_LINELEFT:
      if (position > 0) {
        SetScrollPos(SB_HORZ, position - 1);
        const int w = static_cast<int>(GetColumnWidth(fixedColumns + position - 1));
        RECT scrolled = {fixedWidth + 1, 0, m_client.right, m_client.bottom};
        ScrollWindow(w, 0, &scrolled, &scrolled);
        RECT exposed = {fixedWidth, 0, fixedWidth + w + 1, m_client.bottom};
        InvalidateRect(&exposed, FALSE);
        UpdateWindow();
      }
      break;
    case SB_LINERIGHT:
      // OnKeyDown posts this code for the right arrow, so it can come in even when horizontal
      // scrolling is switched off.
      if (m_bHorzScroll && position < maximum) {
        SetScrollPos(SB_HORZ, position + 1);
        const int w = static_cast<int>(GetColumnWidth(fixedColumns + position));
        RECT scrolled = {fixedWidth + 1, 0, m_client.right, m_client.bottom};
        ScrollWindow(-w, 0, &scrolled, &scrolled);
        RECT exposed = {m_client.right - w, 0, m_client.right, m_client.bottom};
        InvalidateRect(&exposed, FALSE);
      }
      break;
    case SB_PAGELEFT:
      if (position > 0) {
        SetScrollPos(SB_HORZ, m_model.PageLeftPosition(m_client.right, scroll));
        InvalidateRect(&bodyRect, FALSE);
      }
      break;
    case SB_PAGERIGHT:
      if (position < maximum) {
        SetScrollPos(SB_HORZ, m_model.PageRightPosition(m_client.right, m_client.bottom, scroll, maximum));
        InvalidateRect(&bodyRect, FALSE);
      }
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      SetScrollPos(SB_HORZ, ThumbPosition(SB_HORZ, thumb));
      InvalidateRect(&bodyRect, FALSE);
      break;
    case SB_LEFT:
      if (position != 0) {
        SetScrollPos(SB_HORZ, 0);
        Invalidate();
      }
      break;
  }
}

// ---- mouse ----

void COXBaseGrid::InvertBar(int position) {
  if (position < 0) return;
  CClientDC dc(m_hWnd);
  if (m_model.dragMode == kOxDragColumnSize)
    ::PatBlt(dc, position, 0, 2, m_client.Height(), DSTINVERT);
  else
    ::PatBlt(dc, 0, position, m_client.Width(), 2, DSTINVERT);
}

void COXBaseGrid::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  // With the capture, moves and the release arrive even when the pointer leaves the window, so a
  // drag always finds its end.
  SetCapture();
  const OxScroll scroll = Scroll();
  int row = -1, column = -1;
  m_model.HitTest(point.x, point.y, scroll, &row, &column);
  const bool onCell = row >= 0 && column >= 0;
  if (onCell) {
    m_model.clickedRow = row;
    m_model.clickedColumn = column;
    m_model.cellClicked = true;
  }
  const HCURSOR cursor = GetCursor();
  // The cursor shape that OnMouseMove chose decides whether this press starts a resize.
  // BeginColumnSizing runs only if the shape matches.
  if (cursor && cursor == LoadCursor(nullptr, IDC_SIZEWE) && m_model.BeginColumnSizing(point.x, scroll) >= 0) {
    m_barPosition = point.x;
    InvertBar(m_barPosition);
    // The pointer is held to the right of the column's left edge, so the width cannot be dragged
    // negative. ClipCursor works in screen coordinates, and OnLButtonUp lifts the limit.
    CRect confine(m_model.ColumnLeft(m_model.sizingIndex, scroll), 0, m_client.right, m_client.bottom);
    ClientToScreen(&confine);
    ClipCursor(&confine);
  } else if (cursor && cursor == LoadCursor(nullptr, IDC_SIZENS) && m_model.BeginRowSizing(point.y, scroll) >= 0) {
    m_barPosition = point.y;
    InvertBar(m_barPosition);
    CRect confine(0, m_model.RowTop(m_model.sizingIndex, scroll), m_client.right, m_client.bottom);
    ClientToScreen(&confine);
    ClipCursor(&confine);
  } else if (onCell) {
    // Once for the old range and once for the new, so the former highlight is repainted as well.
    InvalidateRange(m_model.dragRange);
    m_model.ButtonDownOnCell(row, column, (flags & MK_SHIFT) != 0);
    InvalidateRange(m_model.dragRange);
  }
  if (onCell) m_buttonDownPoint = point;
}

void COXBaseGrid::OnMouseMove(UINT, CPoint point) {
  const OxScroll scroll = Scroll();
  int row = -1, column = -1;
  m_model.HitTest(point.x, point.y, scroll, &row, &column);
  switch (m_model.dragMode) {
    case kOxDragIdle: {
      const OxCursor kind = m_model.CursorAt(point.x, point.y, scroll);
      ::SetCursor(LoadCursor(nullptr, kind == kOxCursorSizeWE   ? IDC_SIZEWE
                                      : kind == kOxCursorSizeNS ? IDC_SIZENS
                                                                : IDC_ARROW));
      // Before a first click on a cell, hovering changes just the cursor and the last point, not
      // the hover cell.
      if (!m_model.cellClicked) {
        m_lastPoint = point;
        return;
      }
      break;
    }
    case kOxDragCells:
    case kOxDragRows:
    case kOxDragColumns: {
      const COXCellRange old = m_model.dragRange;
      // SweepTo has to report a change before anything is repainted, so moves without one cost no
      // drawing.
      if (row >= 0 && m_model.SweepTo(row, column)) {
        InvalidateRange(old);
        InvalidateRange(m_model.dragRange);
      }
      break;
    }
    case kOxDragColumnSize:
      // The bar has to be removed at its old position before the new one is stored, or it would
      // stay on screen.
      InvertBar(m_barPosition);
      m_barPosition = point.x;
      InvertBar(m_barPosition);
      break;
    case kOxDragRowSize:
      InvertBar(m_barPosition);
      m_barPosition = point.y;
      InvertBar(m_barPosition);
      break;
    default:
      break;
  }
  m_model.hoverRow = row;
  m_model.hoverColumn = column;
  m_lastPoint = point;
}

// Ends a column or row resize at the point; the size never goes below 0.
void COXBaseGrid::FinishSizing(CPoint point) {
  const OxScroll scroll = Scroll();
  InvertBar(m_barPosition);
  m_barPosition = -1;
  const int index = m_model.sizingIndex;
  // The new size is the distance from the near edge: a column starting at 100 and released at 148
  // becomes 48 wide.
  if (m_model.dragMode == kOxDragColumnSize)
    SetColumnWidth(index, static_cast<UINT>(std::max(0, static_cast<int>(point.x) - m_model.ColumnLeft(index, scroll))));
  else
    SetRowHeight(index, static_cast<UINT>(std::max(0, static_cast<int>(point.y) - m_model.RowTop(index, scroll))));
  RecalcScrollBars();
  Invalidate();
}

void COXBaseGrid::OnLButtonUp(UINT flags, CPoint point) {
  int row = -1, column = -1;
  m_model.HitTest(point.x, point.y, Scroll(), &row, &column);
  // Released outside the cells, the last release cell is kept.
  if (row >= 0 && column >= 0) {
    m_model.releaseRow = row;
    m_model.releaseColumn = column;
  }
  ReleaseCapture();
  ClipCursor(nullptr);
  // Has to come before ButtonUp, because it still needs the drag mode and the sizing index.
  if (m_model.dragMode == kOxDragColumnSize || m_model.dragMode == kOxDragRowSize) FinishSizing(point);
  // True for Ctrl on its own: Ctrl with Shift, or with another mouse button held, does not count.
  m_model.ButtonUp((flags & (MK_CONTROL | MK_SHIFT | MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == MK_CONTROL);
  if (m_model.cellClicked) NotifyParent(0);
}

// The press and release before the double click have already gone through the ordinary handlers,
// so this adds a notification with code 5 to theirs.
void COXBaseGrid::OnLButtonDblClk(UINT, CPoint point) {
  int row = -1, column = -1;
  m_model.HitTest(point.x, point.y, Scroll(), &row, &column);
  if (row >= 0 && column >= 0) NotifyParent(5);
}

// ---- keyboard ----

void COXBaseGrid::OnKeyDown(UINT key, LPARAM keyData) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
      // Sent, not posted, so the scroll is finished when the next line reads the position. With 1
      // fixed row and new position 20, the marked cell is in row 21 and keeps its column.
      SendMessage(WM_VSCROLL, key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN);
      const int row = GetFixedRowCount() + Scroll().vertical;
      m_model.dragRange = COXCellRange::Cell(row, m_model.dragRange.left);
      Invalidate();
      return;
    }
    case VK_END:
      SendMessage(WM_VSCROLL, SB_BOTTOM);
      SendMessage(WM_HSCROLL, SB_LEFT);
      // Marks the first body row shown at the lowest scroll position, in the first column that is
      // not fixed.
      m_model.dragRange = COXCellRange::Cell(GetFixedRowCount() + Scroll().vertical, GetFixedColumnCount());
      Invalidate();
      return;
    case VK_HOME:
      SendMessage(WM_VSCROLL, SB_TOP);
      SendMessage(WM_HSCROLL, SB_LEFT);
      m_model.HomeKey();
      Invalidate();
      return;
    case 'C':
      // A plain C leaves this switch and ends in the default branch of the next one, which passes
      // the key on.
      if (GetKeyState(VK_CONTROL) >= 0) break;
      CopyToClipboard();
      return;
  }
  OxArrow arrow;
  UINT bar, code;
  switch (key) {
    case VK_LEFT: arrow = kOxLeft; bar = WM_HSCROLL; code = SB_LINELEFT; break;
    case VK_UP: arrow = kOxUp; bar = WM_VSCROLL; code = SB_LINEUP; break;
    case VK_RIGHT: arrow = kOxRight; bar = WM_HSCROLL; code = SB_LINERIGHT; break;
    case VK_DOWN: arrow = kOxDown; bar = WM_VSCROLL; code = SB_LINEDOWN; break;
    default: Default(WM_KEYDOWN, key, keyData); return;
  }
  // The model moves the current cell first and the view follows by one row or column if the cell
  // is out of sight. If the model reports no move, nothing scrolls.
  if (!m_model.MoveByArrow(arrow, shift)) return;
  if (!IsCellVisible(m_model.currentRow, m_model.currentColumn)) PostMessage(bar, code, 0);
}
