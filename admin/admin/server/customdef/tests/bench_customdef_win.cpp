// The function manager's global entry over a listing of 10,000 definitions: 2,000 of the
// server (1,000 names, each twice) and 8,000 spread over 50 applications. The global entry
// reads the listing, skips the applications' rows and the repeated names through an index and
// fills the grid with 1,000 locked rows. Goal: under one second under Wine. Three loads in
// the open manager; min, median and max are printed. --quick: 1,000 definitions, 100 names.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "adm_customdef.h"
#include "adm_main.h"
#include "bench_quick.h"

namespace {
int kRows = 10000, kGlobalNames = 1000;
const int kApplications = 50, kRuns = 3;
const UINT kMeasure = WM_APP + 7;

double seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// A session whose listing is made here: every fifth row global, the others of App00..App49.
class ListingSession : public TYarLSession {
 public:
  ListingSession() {
    char text[64];
    for (int i = 0; i < kRows; ++i) {
      std::vector<std::string> row(8);
      const bool global = i % 5 == 0;
      if (!global) {
        snprintf(text, sizeof text, "App%02d", i % kApplications);
        row[0] = text;
      }
      snprintf(text, sizeof text, "@FN%05d", global ? (i / 5) % kGlobalNames : i);
      row[1] = text;
      row[2] = "com.example.Bench";
      row[3] = "run";
      row[4] = std::string(row[1]) + "(x)";
      row[5] = "a definition\r\nof the benchmark";
      row[6] = i % 2 ? "\x82\xcd\x82\xa2" : "\x82\xa2\x82\xa2\x82\xa6";
      row[7] = "2.00";
      rows.push_back(row);
    }
  }
  using TYarLSession::Execute;
  using TYarLSession::Query;
  BOOL Query(const char*) override { return TRUE; }
  BOOL Execute(const char*) override { return TRUE; }
  DWORD GetColumnCount() override { return 8; }
  DWORD GetRowCount() override { return static_cast<DWORD>(rows.size()); }
  BOOL GetCellText(DWORD column, DWORD row, CString& text) override {
    if (row >= rows.size() || column >= 8) return FALSE;
    text = rows[row][column].c_str();
    return TRUE;
  }
  std::vector<std::vector<std::string>> rows;
};

std::vector<double> g_runs;
int g_gridRows = 0;

class BenchManager : public CCustomFunctionManagerDlg {
 public:
  BenchManager() : CCustomFunctionManagerDlg(0, "BENCH", "", nullptr) {}

 protected:
  TYarLSession* Session() override { return &session; }
  BOOL OnInitDialog() override {
    BOOL result = CCustomFunctionManagerDlg::OnInitDialog();
    PostMessageA(m_hWnd, kMeasure, 0, 0);
    return result;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The server change at opening needs a connection; the benchmark has none.
    if (message == WM_APP + 1) return 0;
    if (message != kMeasure) return CCustomFunctionManagerDlg::WindowProc(message, wParam, lParam);
    for (int run = 0; run < kRuns; ++run) {
      LARGE_INTEGER from, to;
      QueryPerformanceCounter(&from);
      LoadList(kAdmGlobalScope);
      QueryPerformanceCounter(&to);
      g_runs.push_back(seconds(from, to));
    }
    g_gridRows = tspreadCalls().getRowCount && Grid() ? tspreadCalls().getRowCount(Grid()->m_hWnd) : 0;
    if (ItemCount() != g_gridRows) g_gridRows = -1;
    EndDialog(IDOK);
    return 0;
  }

 private:
  ListingSession session;
};
}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) {
    kRows = 1000;
    kGlobalNames = 100;
  }
  g_hInstance = GetModuleHandleA(nullptr);
  g_hDialogLib = LoadLibraryA("tollrick.dll");
  g_hMessageLib = LoadLibraryA("morvath.dll");
  HMODULE grid = LoadLibraryA("ss32d25.dll");
  if (!g_hDialogLib || !g_hMessageLib || !grid) {
    fprintf(stderr, "tollrick.dll, morvath.dll and ss32d25.dll must lie beside the benchmark\n");
    return 1;
  }
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  {
    BenchManager manager;
    manager.DoModal();
  }
  if (g_runs.size() != (size_t)kRuns || g_gridRows != kGlobalNames) {
    printf("function manager, global entry of %d definitions: not measured (%d grid rows)\n", kRows, g_gridRows);
    return 1;
  }
  std::sort(g_runs.begin(), g_runs.end());
  printf("function manager, global entry of %d definitions over %d applications (%d rows shown): "
         "min %.3f s, median %.3f s, max %.3f s (goal < 1 s)\n",
         kRows, kApplications, kGlobalNames, g_runs[0], g_runs[kRuns / 2], g_runs[kRuns - 1]);
  return 0;
}
