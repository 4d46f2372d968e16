// The partition grid in a dialog, driven by posted mouse and keyboard input.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui_test.h"
#include "ox_basegrid.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;
const int kWidth = 60, kHeight = 20;

std::vector<int> g_codes;  // WM_COMMAND codes the dialog received from the grid

INT_PTR CALLBACK HostProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == 1001) g_codes.push_back(HIWORD(wParam));
  return message == WM_INITDIALOG;
}

// A grid of even cells (60 × 20 pixels) attached to the host dialog's control, sized in
// pixels with its one-pixel border.
class Host {
 public:
  Host(int rows, int columns, int fixedRows, int fixedColumns, int width = 402, int height = 202) {
    g_codes.clear();
    // A press chooses sizing by the cursor shown. An earlier case may have left the sizing
    // cursor, and the pointer on a column border where this grid will lie (a drag's
    // ClipCursor moves it there even when Wine then refuses to confine it): the pointer goes
    // off the dialog and the arrow comes back.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    COXBaseGrid::RegisterWindowClass(GetModuleHandleA(nullptr));
    dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(100), nullptr, HostProc, 0);
    parent.m_hWnd = dialog;
    grid = new COXBaseGrid(rows, columns, fixedRows, fixedColumns);
    attached = grid->Attach(1001, &parent);
    for (int c = 0; c < columns; ++c) grid->SetColumnWidth(c, kWidth);
    for (int r = 0; r < rows; ++r) grid->SetRowHeight(r, kHeight);
    hwnd = grid->GetSafeHwnd();
    // The dialog turns the template's border into a sunken edge; the cases count on a plain
    // one-pixel border.
    SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
    SetWindowLongA(hwnd, GWL_STYLE, GetWindowLongA(hwnd, GWL_STYLE) | WS_BORDER);
    SetWindowPos(hwnd, nullptr, 4, 4, width, height, SWP_NOZORDER | SWP_FRAMECHANGED);
    grid->RecalcScrollBars();
    qortest::PumpMessages(20);
  }
  ~Host() {
    for (UINT vk : {VK_SHIFT, VK_CONTROL}) qortest::SetKeyHeld(vk, false);
    delete grid;
    DestroyWindow(dialog);
    parent.m_hWnd = nullptr;
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static POINT At(int row, int column) { return POINT{column * kWidth + kWidth / 2, row * kHeight + kHeight / 2}; }
  void Click(int row, int column, WPARAM keys = 0) {
    const POINT p = At(row, column);
    qortest::PostClick(hwnd, p.x, p.y, keys);
    qortest::PumpMessages(10);
  }
  void Sweep(int row, int column, int toRow, int toColumn, WPARAM keys = 0) {
    const POINT from = At(row, column), to = At(toRow, toColumn);
    qortest::PostMouse(hwnd, WM_LBUTTONDOWN, from.x, from.y, keys | MK_LBUTTON);
    qortest::PostMouse(hwnd, WM_MOUSEMOVE, to.x, to.y, keys | MK_LBUTTON);
    qortest::PostMouse(hwnd, WM_LBUTTONUP, to.x, to.y, keys);
    qortest::PumpMessages(10);
  }
  void Key(UINT vk, bool shift = false) {
    qortest::SetKeyHeld(VK_SHIFT, shift);
    qortest::PressKey(hwnd, vk);
    qortest::PumpMessages(10);
    qortest::SetKeyHeld(VK_SHIFT, false);
  }
  Cells Selected() const {
    Cells cells;
    for (int r = 0; r < grid->GetRowCount(); ++r)
      for (int c = 0; c < grid->GetColumnCount(); ++c)
        if (grid->IsCellSelected(r, c)) cells.emplace_back(r, c);
    return cells;
  }

  HWND dialog = nullptr, hwnd = nullptr;
  CWnd parent;
  COXBaseGrid* grid = nullptr;
  BOOL attached = FALSE;
};

Cells Block(int top, int left, int bottom, int right) {
  Cells cells;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) cells.emplace_back(r, c);
  return cells;
}

enum Kind { kClick, kCtrl, kCtrlShift, kShift, kSweep, kCtrlSweep, kKey, kShiftKey };
struct Step {
  Kind kind;
  int a, b, c = 0, d = 0;  // cell (a, b), sweep end (c, d); for keys a is the key
};

void RunStep(Host& h, const Step& s) {
  switch (s.kind) {
    case kClick: h.Click(s.a, s.b); break;
    case kCtrl: h.Click(s.a, s.b, MK_CONTROL); break;
    case kCtrlShift: h.Click(s.a, s.b, MK_CONTROL | MK_SHIFT); break;
    case kShift: h.Click(s.a, s.b, MK_SHIFT); break;
    case kSweep: h.Sweep(s.a, s.b, s.c, s.d); break;
    case kCtrlSweep: h.Sweep(s.a, s.b, s.c, s.d, MK_CONTROL); break;
    case kKey: h.Key(static_cast<UINT>(s.a)); break;
    case kShiftKey: h.Key(static_cast<UINT>(s.a), true); break;
  }
}

// An 8 × 5 grid with one header row and column, all in view.
TEST(OxGridWindow, SelectionByMouseAndKeys) {
  struct Row {
    const char* what;
    int mode;
    std::vector<Step> steps;
    Cells expected;
    int row, column;  // the current cell afterwards
  } rows[] = {
      {"click", 0, {{kClick, 2, 2}}, {{2, 2}}, 2, 2},
      {"ctrl-click adds", 0, {{kClick, 2, 2}, {kCtrl, 3, 3}}, {{2, 2}, {3, 3}}, 3, 3},
      {"ctrl-click removes a selected cell", 0, {{kClick, 2, 2}, {kCtrl, 3, 3}, {kCtrl, 2, 2}},
       {{3, 3}}, 2, 2},
      {"ctrl+shift replaces", 0, {{kCtrl, 4, 4}, {kCtrl, 2, 2}, {kCtrlShift, 3, 2}},
       {{2, 2}, {3, 2}}, 3, 2},
      {"shift extends from the anchor", 0, {{kClick, 1, 1}, {kShift, 2, 2}}, Block(1, 1, 2, 2), 2, 2},
      {"column header in cell mode", 0, {{kClick, 0, 2}}, Block(0, 2, 7, 2), 1, 2},
      {"column header in row mode", 1, {{kClick, 0, 2}}, {}, -1, -1},
      {"row click in row mode", 1, {{kClick, 2, 3}}, Block(2, 1, 2, 4), 2, 1},
      {"row header", 0, {{kClick, 3, 0}}, Block(3, 0, 3, 4), 3, 1},
      {"corner in cell mode", 0, {{kClick, 0, 0}}, Block(0, 0, 7, 4), 0, 0},
      {"corner in row mode", 1, {{kClick, 0, 0}}, Block(1, 0, 7, 4), 1, 0},
      {"sweep", 0, {{kSweep, 1, 1, 2, 3}}, Block(1, 1, 2, 3), 2, 3},
      {"ctrl-sweep over selected cells toggles them", 0,
       {{kClick, 2, 2}, {kCtrl, 3, 3}, {kCtrlSweep, 2, 2, 3, 3}}, {{2, 3}, {3, 2}}, 3, 3},
      {"Down from no current cell", 0, {{kKey, VK_DOWN, 0}}, {}, 0, -1},
      {"Down from no current cell in row mode", 1, {{kKey, VK_DOWN, 0}}, Block(0, 0, 0, 4), 0, -1},
      {"Right from no current cell", 0, {{kKey, VK_RIGHT, 0}}, {}, -1, 0},
      {"Up and Left from no current cell", 0, {{kKey, VK_UP, 0}, {kKey, VK_LEFT, 0}}, {}, -1, -1},
      {"arrows stop at the first body row and column", 0,
       {{kClick, 1, 1}, {kKey, VK_UP, 0}, {kKey, VK_LEFT, 0}}, {{1, 1}}, 1, 1},
      {"arrows stop at the last row and column", 0,
       {{kClick, 7, 4}, {kKey, VK_DOWN, 0}, {kKey, VK_RIGHT, 0}}, {{7, 4}}, 7, 4},
      {"arrows move the selection", 0, {{kClick, 2, 2}, {kKey, VK_DOWN, 0}, {kKey, VK_RIGHT, 0}},
       {{3, 3}}, 3, 3},
      {"shift+arrows extend", 0, {{kClick, 2, 2}, {kShiftKey, VK_DOWN, 0}, {kShiftKey, VK_RIGHT, 0}},
       {{2, 2}, {3, 2}, {3, 3}}, 3, 3},
      {"Home without a drag range clears", 0, {{kClick, 2, 2}, {kKey, VK_HOME, 0}}, {}, 2, 2},
  };
  for (const Row& r : rows) {
    Host h(8, 5, 1, 1);
    ASSERT_TRUE(h.attached);
    h.grid->SetSelectionMode(r.mode);
    for (const Step& s : r.steps) RunStep(h, s);
    EXPECT_EQ(h.Selected(), r.expected) << r.what;
    EXPECT_EQ(h.grid->GetCurrentRow(), r.row) << r.what;
    EXPECT_EQ(h.grid->GetCurrentColumn(), r.column) << r.what;
  }
}

// PgDn, PgUp and End leave a one-cell drag range at the first visible body row; Home keeps
// a drag range and the selection.
TEST(OxGridWindow, PagingKeysMoveTheDragRange) {
  Host h(40, 5, 1, 1);  // 200 client pixels: the header row and 9 body rows
  h.Click(2, 2);
  h.Key(VK_NEXT);
  const int afterDown = GetScrollPos(h.hwnd, SB_VERT);
  EXPECT_EQ(afterDown, 8);  // rows 1 to 9 visible
  EXPECT_EQ(h.grid->GetDragRange(), COXCellRange::Cell(1 + afterDown, -1));
  h.Key(VK_PRIOR);
  EXPECT_EQ(GetScrollPos(h.hwnd, SB_VERT), 0);
  h.Key(VK_END);
  int minimum = 0, maximum = 0;
  GetScrollRange(h.hwnd, SB_VERT, &minimum, &maximum);
  EXPECT_EQ(maximum, 38);
  EXPECT_EQ(GetScrollPos(h.hwnd, SB_VERT), maximum);
  EXPECT_EQ(h.grid->GetDragRange(), COXCellRange::Cell(1 + maximum, 1));
  h.Key(VK_HOME);
  EXPECT_EQ(GetScrollPos(h.hwnd, SB_VERT), 0);
  EXPECT_TRUE(h.grid->GetDragRange().IsValid());
  EXPECT_EQ(h.Selected(), (Cells{{2, 2}}));
  // Moving down past the bottom scrolls one row.
  h.Click(8, 1);
  h.Key(VK_DOWN);
  h.Key(VK_DOWN);
  EXPECT_EQ(GetScrollPos(h.hwnd, SB_VERT), 1);
}

TEST(OxGridWindow, SelectedRowsAndCells) {
  CUIntArray rows, columns;
  {
    // Keys: Down selects the header row over all 5 columns, Shift+Down three more rows:
    // 20 entries over 4 body columns, so five slots with the last one 0.
    Host h(8, 5, 1, 1);
    h.grid->SetSelectionMode(1);
    h.Key(VK_DOWN);
    for (int i = 0; i < 3; ++i) h.Key(VK_DOWN, true);
    ASSERT_TRUE(h.grid->GetSelectedRows(&rows));
    std::vector<UINT> got(rows.GetData(), rows.GetData() + rows.GetSize());
    EXPECT_EQ(got, (std::vector<UINT>{0, 1, 2, 3, 0}));
    columns.SetSize(2);
    columns[0] = columns[1] = 9;
    rows.SetSize(1);
    rows[0] = 9;
    EXPECT_FALSE(h.grid->GetSelectedCells(&columns, &rows));  // row mode: arrays untouched
    EXPECT_EQ(columns.GetSize(), 2);
    EXPECT_EQ(columns[1], 9u);
    EXPECT_EQ(rows.GetSize(), 1);
  }
  {
    Host h(8, 5, 1, 1);
    h.grid->SetSelectionMode(1);
    h.Click(1, 2);
    h.Click(4, 3, MK_SHIFT);
    ASSERT_TRUE(h.grid->GetSelectedRows(&rows));
    std::vector<UINT> got(rows.GetData(), rows.GetData() + rows.GetSize());
    EXPECT_EQ(got, (std::vector<UINT>{1, 2, 3, 4}));
  }
  {
    Host h(8, 5, 1, 1);
    h.Click(3, 2);
    h.Click(1, 4, MK_CONTROL);
    ASSERT_TRUE(h.grid->GetSelectedCells(&columns, &rows));
    ASSERT_EQ(columns.GetSize(), 2);
    EXPECT_EQ(columns[0], 2u);
    EXPECT_EQ(rows[0], 3u);
    EXPECT_EQ(columns[1], 4u);
    EXPECT_EQ(rows[1], 1u);
  }
}

TEST(OxGridWindow, ScrollRanges) {
  struct Row {
    const char* what;
    int rows, columns, width, height, vmax, hmax;
  } table[] = {
      // The window's border takes one pixel on each side.
      {"rows exactly fill the height: still a vertical range", 10, 4, 402, 202, 8, 0},
      {"only the columns fit", 30, 4, 402, 202, 28, 0},
      {"neither fits", 30, 12, 402, 202, 28, 10},
      {"everything fits", 5, 4, 402, 202, 0, 0},
  };
  for (const Row& r : table) {
    Host h(r.rows, r.columns, 1, 1, r.width, r.height);
    int minimum = 0, v = -1, h2 = -1;
    GetScrollRange(h.hwnd, SB_VERT, &minimum, &v);
    GetScrollRange(h.hwnd, SB_HORZ, &minimum, &h2);
    EXPECT_EQ(v, r.vmax) << r.what;
    EXPECT_EQ(h2, r.hmax) << r.what;
  }
  // One body column wider than the view: a page right still moves one column.
  Host wide(5, 6, 1, 1);
  for (int c = 1; c < 6; ++c) wide.grid->SetColumnWidth(c, 500);
  wide.grid->RecalcScrollBars();
  SendMessageA(wide.hwnd, WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_EQ(GetScrollPos(wide.hwnd, SB_HORZ), 1);
  SendMessageA(wide.hwnd, WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(GetScrollPos(wide.hwnd, SB_HORZ), 2);
}

TEST(OxGridWindow, NotificationsInOrder) {
  Host h(8, 5, 1, 1);
  // A fresh grid: moving over it or clicking outside every cell tells the parent nothing.
  qortest::PostMouse(h.hwnd, WM_MOUSEMOVE, 100, 50);
  qortest::PostClick(h.hwnd, 390, 190);
  qortest::PumpMessages(20);
  EXPECT_TRUE(g_codes.empty());
  // Button down alone: still nothing; button up: code 0; a double-click: code 5 then 0.
  const POINT p = Host::At(2, 2);
  qortest::PostMouse(h.hwnd, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
  qortest::PumpMessages(20);
  EXPECT_TRUE(g_codes.empty());
  qortest::PostMouse(h.hwnd, WM_LBUTTONUP, p.x, p.y);
  qortest::PostMouse(h.hwnd, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
  qortest::PostMouse(h.hwnd, WM_LBUTTONUP, p.x, p.y);
  qortest::PumpMessages(20);
  EXPECT_EQ(g_codes, (std::vector<int>{0, 5, 0}));
  // After a click, even a release outside the cells notifies.
  g_codes.clear();
  qortest::PostClick(h.hwnd, 390, 190);
  qortest::PumpMessages(20);
  EXPECT_EQ(g_codes, (std::vector<int>{0}));
}

// Whether this Wine honours ClipCursor: it confines only where X offers XInput2 (libXi of
// the program's own word size).
bool OxGridCursorCanBeConfined() {
  POINT at = {};
  GetCursorPos(&at);
  const RECT around = {at.x - 10, at.y - 10, at.x + 10, at.y + 10};
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT probe = {}, got = {};
  IntersectRect(&probe, &around, &screen);
  ClipCursor(&probe);
  GetClipCursor(&got);
  ClipCursor(nullptr);
  return EqualRect(&got, &probe) != FALSE;
}

TEST(OxGridWindow, ColumnBorderDrag) {
  const bool confines = OxGridCursorCanBeConfined();
  Host h(8, 5, 1, 1);
  // Over the header near column 2's left edge: the sizing cursor; the drag resizes column 1
  // and confines the cursor to the right of column 1's left edge.
  qortest::PostMouse(h.hwnd, WM_MOUSEMOVE, 2 * kWidth + 1, 10);
  qortest::PumpMessages(10);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
  qortest::PostMouse(h.hwnd, WM_LBUTTONDOWN, 2 * kWidth + 1, 10, MK_LBUTTON);
  qortest::PumpMessages(10);
  RECT clip = {};
  GetClipCursor(&clip);
  POINT edge = {kWidth, 0};
  ClientToScreen(h.hwnd, &edge);
  if (confines)
    EXPECT_EQ(clip.left, edge.x);
  else
    std::printf("note: this Wine does not confine the cursor; the confinement is not checked\n");
  qortest::PostMouse(h.hwnd, WM_MOUSEMOVE, kWidth + 25, 10, MK_LBUTTON);
  qortest::PostMouse(h.hwnd, WM_LBUTTONUP, kWidth + 25, 10);
  qortest::PumpMessages(10);
  EXPECT_EQ(h.grid->GetColumnWidth(1), 25u);
  GetClipCursor(&clip);
  EXPECT_NE(clip.left, edge.x);  // released
  // A release left of the column's edge (which the confined cursor cannot reach) gives 0.
  qortest::PostMouse(h.hwnd, WM_MOUSEMOVE, kWidth + 25 + 1, 10);
  qortest::PostMouse(h.hwnd, WM_LBUTTONDOWN, kWidth + 25 + 1, 10, MK_LBUTTON);
  qortest::PostMouse(h.hwnd, WM_LBUTTONUP, kWidth - 30, 10);
  qortest::PumpMessages(10);
  EXPECT_EQ(h.grid->GetColumnWidth(1), 0u);
}

// ---- painting into a memory context ----

class Canvas {
 public:
  Canvas(int width, int height) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, magenta);
    DeleteObject(magenta);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }

  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

COLORREF Paint(Host& h, Canvas& canvas, int x, int y) {
  SendMessageA(h.hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc), PRF_CLIENT);
  return canvas.At(x, y);
}

TEST(OxGridPaint, ColoursLinesAndBuffering) {
  Host h(6, 4, 1, 1);  // 240 × 120 of cells in a 400 × 200 client
  const COLORREF white = RGB(255, 255, 255), grey = RGB(192, 192, 192), black = RGB(0, 0, 0);
  h.Click(2, 2);
  h.grid->SetBackground(RGB(10, 20, 30), FALSE);
  Canvas plain(400, 200);
  struct Row { const char* what; int x, y; COLORREF colour; } rows[] = {
      {"column header", 2 * kWidth + 6, 6, grey},
      {"row header", 6, 3 * kHeight + 6, grey},
      {"corner", 6, 6, grey},
      {"raised header: white line along the top", 2 * kWidth + 10, 1, white},
      {"raised header: white line down the left", 1, 3 * kHeight + 10, white},
      {"body cell", 3 * kWidth + 6, 3 * kHeight + 6, white},
      {"selected cell", 2 * kWidth + 6, 2 * kHeight + 6, RGB(0, 255, 255)},
      {"body grid line", 3 * kWidth, 3 * kHeight + 10, black},
      {"header grid line", kWidth, 3 * kHeight + 10, black},
      {"without double buffering the area beyond the cells is left alone", 300, 150, RGB(255, 0, 255)},
  };
  for (const Row& r : rows) EXPECT_EQ(Paint(h, plain, r.x, r.y), r.colour) << r.what;

  h.grid->SetBodyGridLines(FALSE, FALSE);
  Canvas noLines(400, 200);
  EXPECT_EQ(Paint(h, noLines, 3 * kWidth, 3 * kHeight + 10), white) << "body lines off";
  EXPECT_EQ(noLines.At(kWidth, 3 * kHeight + 10), black) << "header lines stay";
  EXPECT_EQ(noLines.At(3 * kWidth, 10), black) << "column lines across the header rows stay";

  h.grid->SetDoubleBuffer(TRUE);
  EXPECT_EQ(SendMessageA(h.hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(noLines.dc), 0), 1);
  Canvas buffered(400, 200);
  EXPECT_EQ(Paint(h, buffered, 300, 150), RGB(10, 20, 30)) << "background colour beyond the cells";
  EXPECT_EQ(buffered.At(2 * kWidth + 6, 2 * kHeight + 6), RGB(0, 255, 255)) << "selection through the buffer";
}

TEST(OxGridPaint, SweepShowsSelectedCellsAsTheyWillBe) {
  Host h(6, 4, 1, 1);
  h.Click(2, 2);
  const POINT from = Host::At(1, 1), to = Host::At(3, 3);
  qortest::PostMouse(h.hwnd, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON | MK_CONTROL);
  qortest::PostMouse(h.hwnd, WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON | MK_CONTROL);
  qortest::PumpMessages(10);
  Canvas canvas(400, 200);
  EXPECT_EQ(Paint(h, canvas, 2 * kWidth + 6, 2 * kHeight + 6), RGB(255, 255, 255)) << "selected, swept";
  EXPECT_EQ(canvas.At(1 * kWidth + 6, 1 * kHeight + 6), RGB(0, 255, 255)) << "swept";
  EXPECT_EQ(canvas.At(3 * kWidth + 6, 4 * kHeight + 6), RGB(255, 255, 255)) << "outside";
  qortest::PostMouse(h.hwnd, WM_LBUTTONUP, to.x, to.y, MK_CONTROL);
  qortest::PumpMessages(10);
  EXPECT_FALSE(h.grid->IsCellSelected(2, 2));
  EXPECT_TRUE(h.grid->IsCellSelected(1, 1));
}

TEST(OxGridWindow, CreateMakesAnAttachedGrid) {
  COXBaseGrid::RegisterWindowClass(GetModuleHandleA(nullptr));
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(100), nullptr, HostProc, 0);
  CWnd parent;
  parent.m_hWnd = dialog;
  {
    COXBaseGrid grid(3, 3, 1, 1);
    ASSERT_TRUE(grid.Create(RECT{0, 0, 100, 50}, &parent, 1002));
    EXPECT_EQ(qortest::ClassOf(grid.GetSafeHwnd()), "OCTOGRID");
    EXPECT_EQ(GetDlgItem(dialog, 1002), grid.GetSafeHwnd());
    COXBaseGrid other;
    EXPECT_FALSE(other.Attach(1999, &parent));  // no such control
  }
  EXPECT_EQ(GetDlgItem(dialog, 1002), nullptr);  // the grid's window went with it
  DestroyWindow(dialog);
  parent.m_hWnd = nullptr;
}

}  // namespace
