// The server information sheet's Applications page filled with 1,000 applications of 10
// databases each (10,000 grid rows of four locked cells). Goal: under one second under Wine.
// Three fills in the open sheet; min, median and max are printed. --quick: 100 applications.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "adm_main.h"
#include "adm_serverinfo.h"
#include "bench_quick.h"

namespace {
// Measures how long the Applications page takes to fill, with local functions standing in for the
// server. main installs those functions, opens the sheet modally and waits for it to close itself.
// Inside the sheet, a posted message triggers the timed fills and leaves the timings and the
// grid's row count in globals. main reports times only if both match what was expected.
int kApplications = 1000;
const int kDatabases = 10, kRuns = 3;
// Computed once from the starting value, so main has to recompute it when it lowers kApplications.
// It must also fit the 16-bit count that DatabaseStatus returns; 10000 does.
int kEntries = kApplications * kDatabases;

// Reports failure with no record, so the sheet runs without OS resources.
QORSTS QORAPI NoOsResources(QORHCTX, QOROSRESOURCES** record) {
  *record = nullptr;
  return 1;
}
// Builds a fresh list on each call, grouped by application: entry 25 is App0002 with Db05 and
// database status 0. The caller owns the list and releases it through Free, which matches the
// calloc here.
QORSTS QORAPI DatabaseStatus(QORHCTX, const char*, const char*, uint16_t* count, QORDBSTATUSENTRY** list) {
  auto* entries = static_cast<QORDBSTATUSENTRY*>(calloc(kEntries, sizeof(QORDBSTATUSENTRY)));
  if (!entries) return 1;
  for (int i = 0; i < kEntries; ++i) {
    snprintf(entries[i].application, sizeof entries[i].application, "App%04d", i / kDatabases);
    snprintf(entries[i].database, sizeof entries[i].database, "Db%02d", i % kDatabases);
    entries[i].applicationStatus = 2;
    entries[i].databaseStatus = (uint16_t)(i % 5);
  }
  *count = kEntries;
  *list = entries;
  return 0;
}
QORSTS QORAPI Free(QORHINST, void* block) {
  free(block);
  return 0;
}

// Counter ticks divided by ticks per second: 5000000 ticks at 10000000 per second are 0.5 s.
double seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

std::vector<double> g_runs;
int g_rows = 0;

// The sheet opened on its Applications page, timing fills once it is up.
class BenchSheet : public CAdmSISheet {
 public:
  BenchSheet() : CAdmSISheet("bench", nullptr, 3) {}

 protected:
  BOOL OnInitDialog() override {
    BOOL result = CAdmSISheet::OnInitDialog();
    // Posted, so the fills start from the message loop after initialization has returned and do
    // not count the sheet's opening.
    PostMessageA(m_hWnd, WM_APP, 0, 0);
    return result;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_APP) return CAdmSISheet::WindowProc(message, wParam, lParam);
    // Without a page window no run is recorded, and main then reports the result as not measured.
    for (int run = 0; run < kRuns && applicationsPage.m_hWnd; ++run) {
      LARGE_INTEGER from, to;
      QueryPerformanceCounter(&from);
      applicationsPage.Fill();
      QueryPerformanceCounter(&to);
      g_runs.push_back(seconds(from, to));
    }
    // The row count function is exported by ordinal. GetModuleHandleA only finds a module already
    // loaded, which main has seen to; if the lookup fails, the count stays 0 and the check in main
    // rejects the run.
    auto rowCount = reinterpret_cast<GridGetCountFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("ss32d25.dll"), MAKEINTRESOURCEA(GRID_ORD_GETROWCOUNT))));
    g_rows = rowCount && applicationsPage.grid.m_hWnd ? rowCount(applicationsPage.grid.m_hWnd) : 0;
    // Ends the modal loop, so DoModal returns in main without user input.
    EndDialog(IDOK);
    return 0;
  }
};
}  // namespace

int main(int argc, char **argv) {
  if (qorBenchInit(argc, argv)) {
    kApplications = 100;
    kEntries = kApplications * kDatabases;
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
  AdmServerInfoApi& api = admServerInfoApi();
  api.QorGetOSResources = NoOsResources;
  api.QorGetDatabaseStatus = DatabaseStatus;
  api.QorFree = Free;
  AdmConnection connection = {};
  lstrcpynA(connection.server, "BENCH", sizeof connection.server);
  {
    // The inner scope destroys the sheet before the results are judged and while the connection it
    // points to still exists.
    BenchSheet sheet;
    sheet.SetTemplateModule(g_hDialogLib);
    sheet.SetConnection(&connection);
    sheet.DoModal();
  }
  // A short or empty fill would give flatteringly low times, so the row count must equal the
  // entries supplied.
  if (g_runs.size() != (size_t)kRuns || g_rows != kEntries) {
    printf("applications page, %d rows: not measured (%d rows filled)\n", kEntries, g_rows);
    return 1;
  }
  // Sorting puts the minimum first, the maximum last and, with three runs, the median at index 1.
  std::sort(g_runs.begin(), g_runs.end());
  printf("applications page, %d applications of %d databases: min %.3f s, median %.3f s, max %.3f s (goal < 1 s)\n",
         kApplications, kDatabases, g_runs[0], g_runs[kRuns / 2], g_runs[kRuns - 1]);
  return 0;
}
