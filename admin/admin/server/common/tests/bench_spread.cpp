// Grid figures under Wine: 10,000 rows of 11 columns filled through TSpread, its SetFont and a
// scroll to the end; a refresh of 200 x 200 cells the way the rules editor refreshes its
// sample grid; and one paint of the grid's client area for growing row counts (the time
// should not grow with them). Goals: fill under 1 s, refresh under 0.25 s. --quick: 1,000 rows,
// one refresh, paints up to 10,000 rows.
#include <windows.h>

#include <stdio.h>

#include "bench_quick.h"

#include <string>

#include "adm_spread.h"

namespace {

// Times the grid in two blocks of main that share one top-level window. The first fills, restyles
// and scrolls a grid through the TSpread wrapper; the second creates a bare grid window, calls the
// library's exports by ordinal, and then reuses that grid for the paint timings. Every interval is
// a difference of two Now() values, so main sets this frequency before anything is timed. Goals
// are only printed: a missed one leaves the exit code at 0, while a missing library, a missing
// TSpread grid or refused rows give 1.
double g_frequency = 0;

double Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart / g_frequency;
}

// An export without a name is looked up by passing its ordinal in place of the name string. The
// step through void* lets the generic FARPROC become the exact function type; nothing checks that
// Fn matches the export, so the ordinal and the type must be changed together.
template <typename Fn>
Fn Bind(HMODULE lib, int ordinal) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal))));
}

// One paint of the whole client area into a memory bitmap, in milliseconds.
double PaintMs(HWND grid) {
  RECT r;
  GetClientRect(grid, &r);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const double start = Now();
  const int times = 10;
  // WM_PRINTCLIENT draws into the given DC whatever the window's update region holds, so each of
  // the ten passes does the full work. WM_PAINT would find nothing to do after the first.
  for (int i = 0; i < times; ++i) SendMessageA(grid, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
  const double ms = (Now() - start) * 1000.0 / times;
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return ms;
}

// Empties the thread's queue without waiting, so paints and other work still pending after a
// scroll fall inside the measured time.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  const int rowCount = quick ? 1000 : 10000;
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  g_frequency = (double)f.QuadPart;
  HMODULE lib = LoadLibraryA(GRID_LIBRARY_NAME);
  if (!lib) {
    fprintf(stderr, "no %s\n", GRID_LIBRARY_NAME);
    return 1;
  }
  HWND top = CreateWindowA("STATIC", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  CWnd host;
  host.m_hWnd = top;
  RECT area = {0, 0, 780, 560};

  // 10,000 rows of 11 columns through TSpread.
  {
    TSpread spread;
    if (!top || !spread.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP | 0x4, area, &host, 1219)) {
      fprintf(stderr, "no grid window (is there a display?)\n");
      return 1;
    }
    CFont font;
    font.CreatePointFont(90, "MS UI Gothic");
    double start = Now();
    spread.SetColumnCount(11);
    for (int c = 1; c <= 11; ++c) spread.SetCellText(c, GRID_HEADER, ("Column " + std::to_string(c)).c_str(), 0);
    char text[64];
    int lastRow = 0;
    for (int r = 1; r <= rowCount; ++r) {
      // AddRow returns the number of the new row, which the cell writes use instead of r. The last
      // number is kept so that a grid that took no rows is reported rather than praised for its
      // speed.
      const int row = lastRow = spread.AddRow(1);
      for (int c = 1; c <= 11; ++c) {
        snprintf(text, sizeof text, "cell %d of row %d", c, r);
        spread.SetCellText(c, row, text, 0);
      }
    }
    const double fill = Now() - start;
    start = Now();
    // The font is set after the fill, so the figure covers a grid that already holds all its
    // cells.
    spread.SetFont(&font);
    const double setFont = Now() - start;
    start = Now();
    SendMessageA(spread.m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    // UpdateWindow sends a pending WM_PAINT at once, so the painting counts towards the scroll
    // time.
    UpdateWindow(spread.m_hWnd);
    Pump();
    const double scroll = Now() - start;
    if (lastRow <= 0) {
      fprintf(stderr, "the grid took no rows\n");
      return 1;
    }
    printf("TSpread fill, %d rows x 11 columns: %.3f s (goal < 1 s)\n", rowCount, fill);
    printf("TSpread SetFont on every cell:          %.3f s\n", setFont);
    printf("scroll to the end and paint:            %.3f s\n", scroll);
    // The window goes while its TSpread and the font are still alive; both are destroyed at the
    // end of this block.
    DestroyWindow(spread.m_hWnd);
  }

  // A rules-style refresh of 200 x 200 cells.
  {
    HWND grid = CreateWindowExA(0, GRID_CLASS_NAME, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 780, 560, top,
                                (HMENU)102, GetModuleHandleA(nullptr), nullptr);
    auto setRows = Bind<GridSetCountFn>(lib, GRID_ORD_SETROWCOUNT);
    auto setColumns = Bind<GridSetCountFn>(lib, GRID_ORD_SETCOLUMNCOUNT);
    auto setColours = Bind<GridSetColorsFn>(lib, GRID_ORD_SETCOLORS);
    auto clear = Bind<GridCellCallFn>(lib, GRID_ORD_CLEARCELLS);
    auto setWidth = Bind<GridSetWidthCharsFn>(lib, GRID_ORD_SETCOLUMNWIDTH_CHARS);
    auto setText = Bind<GridSetCellTextFn>(lib, GRID_ORD_SETCELLTEXT);
    auto widest = Bind<GridGetWidthCharsFn>(lib, GRID_ORD_GETWIDESTTEXT);
    auto setFont = Bind<GridSetFontFn>(lib, GRID_ORD_SETFONT);
    setFont(grid, GRID_ALL, GRID_ALL, (HFONT)GetStockObject(SYSTEM_FIXED_FONT), FALSE);
    char text[64];
    double worst = 0;
    const int rounds = quick ? 1 : 5;
    for (int round = 0; round < rounds; ++round) {
      const double start = Now();
      // Redraw stays off while the cells change, so that the 40,400 texts of a round (200 x 200
      // cells and two headers of 200) do not each cause painting. It has to be on again before
      // UpdateWindow.
      SendMessageA(grid, WM_SETREDRAW, FALSE, 0);
      setRows(grid, 200);
      setColumns(grid, 200);
      setColours(grid, GRID_ALL, GRID_ALL, GRID_COLOR_DEFAULT, GRID_COLOR_DEFAULT);
      clear(grid, GRID_ALL, GRID_ALL);
      for (int c = 1; c <= 200; ++c) {
        // Every seventh column gets width 0, which makes 28 of the 200.
        setWidth(grid, c, c % 7 == 0 ? 0.0 : 12.0);
        if (c % 5 == 0) setColours(grid, c, GRID_ALL, GRID_COLOR_DEFAULT, 0xC0C0C0);
        snprintf(text, sizeof text, "GEN%d,Product", c % 6 + 1);
        setText(grid, c, GRID_HEADER, text);
      }
      for (int r = 1; r <= 200; ++r) {
        snprintf(text, sizeof text, "%d", r);
        setText(grid, GRID_HEADER, r, text);
        for (int c = 1; c <= 200; ++c) {
          // The round number is part of the text, so each round writes values that differ from the
          // last: row 3, column 4 gives 12.00 in round 0 and 12.01 in round 1.
          snprintf(text, sizeof text, "%d.%02d", r * c, round);
          setText(grid, c, r, text);
        }
      }
      double width = 0;
      widest(grid, GRID_HEADER, &width);
      SendMessageA(grid, WM_SETREDRAW, TRUE, 0);
      UpdateWindow(grid);
      const double took = Now() - start;
      // The slowest round is kept, so one slow refresh cannot hide in an average.
      if (took > worst) worst = took;
    }
    printf("rules-style refresh, 200 x 200 cells:   %.3f s worst of %d (goal < 0.25 s)\n", worst, rounds);

    // Painting as the row count grows, at the top and at the end.
    for (int rows : {100, 10000, 1000000}) {
      if (quick && rows > 10000) break;
      // Only the first 200 rows were ever written in this grid, so the paints at the end of 10,000
      // and 1,000,000 rows show cells without text.
      setRows(grid, rows);
      SendMessageA(grid, WM_VSCROLL, SB_TOP, 0);
      const double atTop = PaintMs(grid);
      SendMessageA(grid, WM_VSCROLL, SB_BOTTOM, 0);
      const double atEnd = PaintMs(grid);
      printf("one paint with %7d rows: %.2f ms at the top, %.2f ms at the end\n", rows, atTop, atEnd);
    }
    DestroyWindow(grid);
  }
  host.m_hWnd = nullptr;
  DestroyWindow(top);
  return 0;
}
