// Figures of the partition grid on 10,000 rows of 4 columns (one header row and column, row
// selection, double buffering, as the partition dialogs use it): a click on the corner cell
// (selects every row), a Shift-click sweep from the first to the last row, GetSelectedRows
// over the whole selection, and one paint with every row selected. Three runs each; prints
// min / median / max in milliseconds. Exits 1 when the grid cannot be made or a step does
// not do what it is measured for. Goal: each under 50 ms. --quick: 1,000 rows.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ox_basegrid.h"
#include "bench_quick.h"

namespace {

int kRows = 10000;
const int kColumns = 4;

double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

INT_PTR CALLBACK HostProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

void Click(HWND grid, int x, int y, WPARAM keys) {
  SendMessageA(grid, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(grid, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
}

void Drain() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

struct Figures {
  std::vector<double> corner, sweep, rows, paint;
};

bool RunOnce(HINSTANCE instance, Figures* f) {
  HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(100), nullptr, HostProc, 0);
  if (!dialog) return false;
  CWnd parent;
  parent.m_hWnd = dialog;
  bool ok = false;
  {
    COXBaseGrid grid(kRows, kColumns, 1, 1);
    if (grid.Attach(1001, &parent)) {
      HWND hwnd = grid.GetSafeHwnd();
      grid.SetSelectionMode(1);
      grid.SetDoubleBuffer(TRUE);
      for (int c = 0; c < kColumns; ++c) grid.SetColumnWidth(c, 80);
      for (int r = 0; r < kRows; ++r) grid.SetRowHeight(r, 18);
      grid.RecalcScrollBars();
      ShowWindow(dialog, SW_SHOW);
      UpdateWindow(dialog);
      Drain();
      const int bodyCells = (kRows - 1) * kColumns;

      double t = Now();
      Click(hwnd, 5, 5, 0);  // the corner cell
      f->corner.push_back(Now() - t);
      const bool cornerOk = grid.IsCellSelected(kRows - 1, 2) && grid.IsCellSelected(1, 0);

      Click(hwnd, 100, 18 + 9, 0);  // the first body row
      SendMessageA(hwnd, WM_VSCROLL, SB_BOTTOM, 0);
      t = Now();
      Click(hwnd, 100, 18 + 9, MK_SHIFT);  // scrolled to the end, the last row is the first shown
      f->sweep.push_back(Now() - t);
      const bool sweepOk = grid.IsCellSelected(kRows - 1, 3) && grid.IsCellSelected(1, 1) &&
                           !grid.IsCellSelected(1, 0);

      CUIntArray rows;
      t = Now();
      grid.GetSelectedRows(&rows);
      f->rows.push_back(Now() - t);
      const bool rowsOk =
          rows.GetSize() == kRows - 1 && rows[0] == 1 && rows[kRows - 2] == static_cast<UINT>(kRows - 1);

      Drain();
      t = Now();
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      f->paint.push_back(Now() - t);
      ok = cornerOk && sweepOk && rowsOk && bodyCells > 0;
      if (!ok) std::fprintf(stderr, "bench_oxgrid: corner %d sweep %d rows %d (%d)\n", cornerOk, sweepOk, rowsOk, rows.GetSize());
    }
  }
  DestroyWindow(dialog);
  parent.m_hWnd = nullptr;
  return ok;
}

void Print(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("%-32s min %8.2f  median %8.2f  max %8.2f ms%s\n", what, v.front(), v[v.size() / 2], v.back(),
              v.back() < 50.0 ? "" : "  (over the 50 ms goal)");
}

}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) kRows = 1000;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!COXBaseGrid::RegisterWindowClass(instance)) {
    std::fprintf(stderr, "bench_oxgrid: cannot register the grid class\n");
    return 1;
  }
  Figures f;
  for (int run = 0; run < 3; ++run)
    if (!RunOnce(instance, &f)) {
      std::fprintf(stderr, "bench_oxgrid: run %d could not measure\n", run + 1);
      return 1;
    }
  std::printf("partition grid, %d rows x %d columns, row selection, double buffering\n", kRows, kColumns);
  Print("corner click (select all)", f.corner);
  Print("Shift sweep over all rows", f.sweep);
  Print("GetSelectedRows", f.rows);
  Print("paint, every row selected", f.paint);
  return 0;
}
