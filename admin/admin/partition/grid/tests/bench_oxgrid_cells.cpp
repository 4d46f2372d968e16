// Figures of the partition grid's text cells: AutoSizeRows over 10,000 rows of 4 text
// columns (one header row, Japanese and Latin texts, some wider than their column), and one
// cell of 4,000 characters wrapped into a 200-pixel column and measured. Three runs each;
// prints min / median / max in milliseconds. Exits 1 when the grid cannot be made or a step
// does not do what it is measured for. Goals: under 200 ms for the rows, under 5 ms for the
// long cell. --quick: 1,000 rows.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ox_notifygrid.h"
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

// Texts of the body: a database path, a Japanese text, a time and a longer sentence.
std::string BodyText(int row, int column) {
  switch (column) {
    case 0: return "Server" + std::to_string(row % 7) + ":App:Db" + std::to_string(row);
    case 1: return "\x83\x5E\x81\x5B\x83\x51\x83\x62\x83\x67 " + std::to_string(row);  // "ターゲット n"
    case 2: return "12:" + std::to_string(10 + row % 50) + ":00";
    default: return "replicated " + std::to_string(row) + " cells of the area into the target database";
  }
}

struct Figures {
  std::vector<double> rows, longWrap, longDraw, longExtent;
};

bool RunOnce(HINSTANCE instance, Figures* f) {
  HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(100), nullptr, HostProc, 0);
  if (!dialog) return false;
  CWnd parent;
  parent.m_hWnd = dialog;
  bool ok = false;
  {
    COXNotifyGrid grid(kRows, kColumns, 1, 0);
    if (grid.Attach(1001, &parent)) {
      for (int c = 0; c < kColumns; ++c) {
        grid.SetColumnWidth(c, 120);
        grid.SetCellText(0, c, ("Column " + std::to_string(c)).c_str(), FALSE);
      }
      for (int r = 1; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) grid.SetCellText(r, c, BodyText(r, c).c_str(), FALSE);
      ShowWindow(dialog, SW_SHOW);
      UpdateWindow(dialog);

      double t = Now();
      grid.AutoSizeRows();
      f->rows.push_back(Now() - t);
      const bool rowsOk = grid.GetRowHeight(kRows - 1) > 4 && grid.GetRowHeight(1) > 4;

      // The long cell on a memory context with the grid's font.
      std::string text;
      for (int i = 0; text.size() < 4000; ++i) text += (i % 3 == 0) ? "\x83\x5E\x81\x5B\x83\x51 " : "target ";
      text.resize(4000);
      COXTextCell cell(text.c_str());
      CDC memory;
      memory.CreateCompatibleDC(nullptr);
      CBitmap bitmap;
      HDC screen = GetDC(nullptr);
      bitmap.CreateCompatibleBitmap(screen, 200, 2000);
      ReleaseDC(nullptr, screen);
      HGDIOBJ oldBitmap = memory.SelectObject(bitmap);
      HGDIOBJ oldFont = memory.SelectObject(GetStockObject(SYSTEM_FONT));
      t = Now();
      const OxWrapResult wrapped = cell.Wrap(&memory, 200);
      f->longWrap.push_back(Now() - t);
      t = Now();
      cell.DrawClipped(&memory, 0, 0, 200, 2000);
      f->longDraw.push_back(Now() - t);
      t = Now();
      const CSize extent = cell.GetExtent(&memory);
      f->longExtent.push_back(Now() - t);
      memory.SelectObject(oldFont);
      memory.SelectObject(oldBitmap);
      const bool longOk = extent.cx > 0 && extent.cx < 200 && extent.cy > 20 * 10 && wrapped.wrapped;
      ok = rowsOk && longOk;
      if (!ok)
        std::fprintf(stderr, "bench_oxgrid_cells: rows %d long cell %d (extent %ld x %ld)\n", rowsOk, longOk,
                     static_cast<long>(extent.cx), static_cast<long>(extent.cy));
    }
  }
  DestroyWindow(dialog);
  parent.m_hWnd = nullptr;
  return ok;
}

void Print(const char* what, std::vector<double> v, double goal) {
  std::sort(v.begin(), v.end());
  std::printf("%-40s min %8.2f  median %8.2f  max %8.2f ms%s\n", what, v.front(), v[v.size() / 2], v.back(),
              v.back() < goal ? "" : "  (over the goal)");
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  if (quick) kRows = 1000;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!COXBaseGrid::RegisterWindowClass(instance)) {
    std::fprintf(stderr, "bench_oxgrid_cells: cannot register the grid class\n");
    return 1;
  }
  Figures f;
  for (int run = 0; run < 3; ++run)
    if (!RunOnce(instance, &f)) {
      std::fprintf(stderr, "bench_oxgrid_cells: run %d could not measure\n", run + 1);
      return 1;
    }
  std::printf("partition grid text cells\n");
  Print(quick ? "AutoSizeRows, 1,000 rows x 4 text cells" : "AutoSizeRows, 10,000 rows x 4 text cells", f.rows, 200.0);
  Print("4,000 characters: wrap", f.longWrap, 5.0);
  Print("4,000 characters: wrap and draw", f.longDraw, 1e9);
  Print("4,000 characters: extent", f.longExtent, 5.0);
  return 0;
}
