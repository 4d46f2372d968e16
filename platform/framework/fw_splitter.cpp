/*
 * Divides a window into a grid of child panes with bars between them that the user can drag.
 * CreateStatic must come first, as it sets up the row and column tables; CreateView then fills
 * single cells. Each row and column has an ideal size, which is the wish, and a current size,
 * which RecalcLayout derives from it for the client area at hand. A drag runs from OnLButtonDown
 * through OnMouseMove to StopTracking, moving only an inverted tracker; an accepted drag changes
 * the ideal size and lays the panes out again.
 */
#include "framework.h"

namespace {
const int kMaxPanes = 16;
const char kSplitterClass[] = "QorFwSplitter";

// The casts to short keep the sign: with the mouse captured, a position left of or above the
// client area is negative, and 0xFFFB must become -5, not 65531.
POINT LParamPoint(LPARAM lp) { return POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}; }
}  // namespace

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BOOL CSplitterWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // A window class chosen by the caller is kept; otherwise the splitter's own is registered, and
  // failure there stops the creation.
  if (!cs.lpszClass) {
    if (!fwRegisterWndClass(kSplitterClass, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1)))
      return FALSE;
    cs.lpszClass = kSplitterClass;
  }
  // Trackers are drawn across the panes.
  cs.style &= ~WS_CLIPCHILDREN;
  return TRUE;
}

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id) {
  if (rows < 1 || cols < 1 || rows > kMaxPanes || cols > kMaxPanes || m_hWnd) return FALSE;
  // The tables are filled before Create because a WM_SIZE during creation leads to RecalcLayout,
  // which reads them.
  m_rows.assign(rows, CRowColInfo{0, 0, 0});
  m_cols.assign(cols, CRowColInfo{0, 0, 0});
  RECT none = {0, 0, 0, 0};
  return Create(nullptr, nullptr, style, none, parent, id);
}

// Makes an object of viewClass and its window in a cell that is still empty. The new pane is not
// laid out here; that happens at the next RecalcLayout.
BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* viewClass, SIZE initial) {
  if (!m_hWnd || row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount() ||
      GetPaneWindow(row, col) || !viewClass || !viewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)))
    return FALSE;
  CWnd* pane = static_cast<CWnd*>(viewClass->CreateObject());
  if (!pane) return FALSE;
  // The sizes belong to the whole column and row, so the view created last in a column decides its
  // width.
  m_cols[col].nIdealSize = initial.cx;
  m_rows[row].nIdealSize = initial.cy;
  RECT rect = {0, 0, initial.cx, initial.cy};
  if (!pane->CreateChildWindow(WS_CHILD | WS_VISIBLE, rect, this, IdFromRowCol(row, col))) {
    // A window that was made and failed later deleted its object already.
    if (!pane->m_hWnd) delete pane;
    return FALSE;
  }
  return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
  current = m_rows[row].nCurSize;
  minimum = m_rows[row].nMinSize;
}

// Only stores the values; call RecalcLayout to make them visible. The row must be a valid index,
// as it is not checked.
void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  m_rows[row].nIdealSize = ideal;
  m_rows[row].nMinSize = minimum;
}

void CSplitterWnd::GetColumnInfo(int col, int& current, int& minimum) const {
  current = m_cols[col].nCurSize;
  minimum = m_cols[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int minimum) {
  m_cols[col].nIdealSize = ideal;
  m_cols[col].nMinSize = minimum;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const { return FromHandle(GetPaneWindow(row, col)); }

// Adds up the current sizes and gaps before the cell. With a border of 2, a gap of 6 and columns
// of 100 and 200, column 1 runs from 2 + 100 + 6 = 108 to 308. Valid only after a layout has set
// the current sizes.
RECT CSplitterWnd::GetPaneRect(int row, int col) const {
  RECT rect = {m_cxBorder, m_cyBorder, 0, 0};
  for (int c = 0; c < col; ++c) rect.left += m_cols[c].nCurSize + m_cxSplitterGap;
  for (int r = 0; r < row; ++r) rect.top += m_rows[r].nCurSize + m_cySplitterGap;
  rect.right = rect.left + m_cols[col].nCurSize;
  rect.bottom = rect.top + m_rows[row].nCurSize;
  return rect;
}

// The bar below a row spans the full client width. Its thickness is m_cySplitter, while the
// distance between panes is m_cySplitterGap.
RECT CSplitterWnd::GetRowBarRect(int row) const {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const RECT pane = GetPaneRect(row, 0);
  return RECT{client.left, pane.bottom, client.right, pane.bottom + m_cySplitter};
}

RECT CSplitterWnd::GetColumnBarRect(int col) const {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const RECT pane = GetPaneRect(0, col);
  return RECT{pane.right, client.top, pane.right + m_cxSplitter, client.bottom};
}

// Hands out size from first to last; the last pane takes the rest, whatever its ideal. With size
// 300, gap 6 and ideals 100, 250 and 50, the first gets 100 and leaves 194 after the gap, the
// second is cut to 194 and the last gets 0. No size goes below 0.
void CSplitterWnd::LayoutRowCol(std::vector<CRowColInfo>& info, int size, int gap) {
  int left = size > 0 ? size : 0;
  for (size_t i = 0; i < info.size(); ++i) {
    CRowColInfo& pane = info[i];
    if (i + 1 == info.size()) {
      pane.nCurSize = left;
      break;
    }
    pane.nCurSize = pane.nIdealSize < left ? (pane.nIdealSize > 0 ? pane.nIdealSize : 0) : left;
    left -= pane.nCurSize;
    left = left > gap ? left - gap : 0;
  }
}

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd || m_rows.empty()) return;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  LayoutRowCol(m_cols, client.right - 2 * m_cxBorder, m_cxSplitterGap);
  LayoutRowCol(m_rows, client.bottom - 2 * m_cyBorder, m_cySplitterGap);
  // The moves are collected and carried out together, so the panes do not shift one after another
  // on screen.
  HDWP moves = BeginDeferWindowPos(GetRowCount() * GetColumnCount());
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c) {
      HWND pane = GetPaneWindow(r, c);
      if (!pane) continue;
      const RECT rect = GetPaneRect(r, c);
      // Each call may return a different handle, and the next call must use that one.
      moves = DeferWindowPos(moves, pane, nullptr, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  if (moves) EndDeferWindowPos(moves);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Keeps the tracker inside the borders; a row or col of -1 leaves that axis alone. The near edge
// is tested last and so wins when the window is too small: with a client height of 5, a border of
// 2 and a bar of 6, top goes to -3 and then to 2.
void CSplitterWnd::ClampTracker(int row, int col, RECT& tracker) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  if (row >= 0) {
    const int height = tracker.bottom - tracker.top;
    int top = tracker.top;
    if (top > client.bottom - m_cyBorder - height) top = client.bottom - m_cyBorder - height;
    if (top < m_cyBorder) top = m_cyBorder;
    OffsetRect(&tracker, 0, top - tracker.top);
  }
  if (col >= 0) {
    const int width = tracker.right - tracker.left;
    int left = tracker.left;
    if (left > client.right - m_cxBorder - width) left = client.right - m_cxBorder - width;
    if (left < m_cxBorder) left = m_cxBorder;
    OffsetRect(&tracker, left - tracker.left, 0);
  }
}

// Row and column are tested separately, so both are set where two bars cross. The last row and
// column have no bar after them. If collapsed panes make bars overlap, the higher index wins.
void CSplitterWnd::HitTest(POINT pt, int& row, int& col) const {
  row = col = -1;
  for (int r = 0; r + 1 < GetRowCount(); ++r) {
    const RECT bar = GetRowBarRect(r);
    if (pt.y >= bar.top && pt.y < bar.bottom) row = r;
  }
  for (int c = 0; c + 1 < GetColumnCount(); ++c) {
    const RECT bar = GetColumnBarRect(c);
    if (pt.x >= bar.left && pt.x < bar.right) col = c;
  }
}

// Inverts the trackers with a grey pattern; drawing twice takes them away again.
void CSplitterWnd::ShowTracker() {
  static const WORD kPattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
  HBITMAP bits = CreateBitmap(8, 8, 1, 1, kPattern);
  HBRUSH brush = CreatePatternBrush(bits);
  // DCX_CLIPCHILDREN is left out so that the tracker is drawn over the panes as well.
  HDC dc = GetDCEx(m_hWnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  // The old brush is kept because the pattern brush must be selected out again before it can be
  // deleted.
  HGDIOBJ old = ::SelectObject(dc, brush);
  for (const RECT* r : {m_trackRow >= 0 ? &m_rowTracker : nullptr, m_trackCol >= 0 ? &m_colTracker : nullptr})
    if (r) PatBlt(dc, r->left, r->top, r->right - r->left, r->bottom - r->top, PATINVERT);
  ::SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  ::DeleteObject(brush);
  ::DeleteObject(bits);
  m_trackerShown = !m_trackerShown;
}

void CSplitterWnd::OnLButtonDown(POINT pt) {
  int row, col;
  HitTest(pt, row, col);
  if (row < 0 && col < 0) return;
  m_trackRow = row;
  m_trackCol = col;
  if (row >= 0) m_rowTracker = GetRowBarRect(row);
  if (col >= 0) m_colTracker = GetColumnBarRect(col);
  // Remembers where on the bar it was grabbed, so the tracker does not jump. A press at x 105 on a
  // bar starting at 102 gives 3, and moving to 150 puts the tracker at 147.
  m_trackOffset = POINT{col >= 0 ? pt.x - m_colTracker.left : 0, row >= 0 ? pt.y - m_rowTracker.top : 0};
  m_bTracking = TRUE;
  // Capture keeps the moves and the release coming when the mouse leaves the window; the focus is
  // taken so that Escape arrives here.
  SetCapture(m_hWnd);
  ::SetFocus(m_hWnd);
  ShowTracker();
}

void CSplitterWnd::OnMouseMove(POINT pt) {
  if (!m_bTracking) return;
  // The old tracker must be inverted away before its rectangle moves, or its traces would stay on
  // the panes.
  if (m_trackerShown) ShowTracker();
  if (m_trackRow >= 0) {
    OffsetRect(&m_rowTracker, 0, pt.y - m_trackOffset.y - m_rowTracker.top);
    ClampTracker(m_trackRow, -1, m_rowTracker);
  }
  if (m_trackCol >= 0) {
    OffsetRect(&m_colTracker, pt.x - m_trackOffset.x - m_colTracker.left, 0);
    ClampTracker(-1, m_trackCol, m_colTracker);
  }
  ShowTracker();
}

// Accepting gives the row above (column left of) the bar the size up to the tracker.
void CSplitterWnd::StopTracking(BOOL accept) {
  if (!m_bTracking) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; the nested
  // StopTracking(FALSE) then returns at the first test.
  m_bTracking = FALSE;
  if (m_trackerShown) ShowTracker();
  if (GetCapture() == m_hWnd) ReleaseCapture();
  if (!accept) return;
  if (m_trackRow >= 0) {
    const int size = m_rowTracker.top - GetPaneRect(m_trackRow, 0).top;
    m_rows[m_trackRow].nIdealSize = size > 0 ? size : 0;
  }
  if (m_trackCol >= 0) {
    // The new width is measured from the column's left edge: a tracker at 147 and a pane starting
    // at 2 give 145. Columns further right keep their ideal sizes, and the last one absorbs the
    // difference.
    const int size = m_colTracker.left - GetPaneRect(0, m_trackCol).left;
    m_cols[m_trackCol].nIdealSize = size > 0 ? size : 0;
  }
  RecalcLayout();
}

BOOL CSplitterWnd::OnSetCursor(UINT hitTest) {
  if (hitTest != HTCLIENT) return FALSE;
  // WM_SETCURSOR carries no position, so the cursor is asked for it.
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(m_hWnd, &pt);
  int row, col;
  HitTest(pt, row, col);
  if (row < 0 && col < 0) return FALSE;
  ::SetCursor(LoadCursor(nullptr, row >= 0 && col >= 0 ? IDC_SIZEALL : row >= 0 ? IDC_SIZENS : IDC_SIZEWE));
  return TRUE;
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(m_hWnd);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  dc.FillSolidRect(client, GetSysColor(COLOR_3DFACE));
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c) {
      RECT edge = GetPaneRect(r, c);
      // The sunken edge lies just outside the pane, in the border that GetPaneRect leaves free.
      InflateRect(&edge, m_cxBorder, m_cyBorder);
      DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    }
}

LRESULT CSplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: RecalcLayout(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    // Reports the background as erased: OnPaint fills the whole client area itself, and erasing
    // first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
      // Child windows pass this message up to their parent; only the splitter's own area gets a
      // sizing cursor.
      if (reinterpret_cast<HWND>(wParam) == m_hWnd && OnSetCursor(LOWORD(lParam))) return TRUE;
      break;
    case WM_LBUTTONDOWN: OnLButtonDown(LParamPoint(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(LParamPoint(lParam)); return 0;
    case WM_LBUTTONUP: StopTracking(TRUE); return 0;
    case WM_CANCELMODE: StopTracking(FALSE); break;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture; losing it to another one cancels the drag
      // without changing sizes.
      if (reinterpret_cast<HWND>(lParam) != m_hWnd) StopTracking(FALSE);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE && m_bTracking) {
        StopTracking(FALSE);
        return 0;
      }
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
