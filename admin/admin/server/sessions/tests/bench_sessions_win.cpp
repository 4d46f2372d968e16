// The sessions dialog opened on a server listing 5,000 sessions, with 5,000 connection
// records: the listing read, the connections read, the own session left out by its number,
// 4,999 rows of 11 cells with their durations put into the grid, and the columns fitted.
// Goal: under one second under Wine. The opening is measured once, then three refreshes in the
// open dialog; min, median and max of the refreshes are printed. Exits non-zero when the grid
// does not hold the rows expected. --quick: 500 sessions.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adm_main.h"
#include "adm_sessions.h"
#include "adm_sessions_ids.h"
#include "bench_quick.h"

namespace {
int kSessions = 5000;
const int kRuns = 3;
DWORD kOwn = 4242;
const UINT kMeasure = WM_APP + 7;

double seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// The listing of "display session all" as the server gives it, made here: every tenth session
// runs a request; the dialog's own is one of them.
class ListingSession : public TYarLSession {
 public:
  ListingSession() {
    static const char* const kNames[] = {"user",        "session",         "login_seconds", "application",
                                         "database",    "db_connect_seconds", "request",    "request_seconds",
                                         "request_state", "connection_source", "connection_kind"};
    names.assign(kNames, kNames + 11);
    char text[64];
    for (int i = 0; i < kSessions; ++i) {
      std::vector<std::string> row(11);
      snprintf(text, sizeof text, "user%04d", i % 700);
      row[0] = text;
      row[1] = std::to_string(i + 1) + ".00";
      row[2] = std::to_string(37 * i + 5) + ".00";
      row[3] = i % 3 ? "Retail" : "";
      row[4] = i % 3 ? "Brews" : "";
      row[5] = i % 3 ? std::to_string(11 * i) + ".00" : "0.00";
      row[6] = i % 10 ? "" : "calculation";
      row[7] = i % 10 ? "0.00" : std::to_string(i) + ".00";
      row[8] = i % 10 ? "" : "in progress";
      snprintf(text, sizeof text, "HOST%03d", i % 250);
      row[9] = text;
      row[10] = "log-in";
      rows.push_back(row);
    }
  }
  using TYarLSession::Connect;
  using TYarLSession::Execute;
  using TYarLSession::Query;
  BOOL Connect() override { return TRUE; }
  BOOL IsConnected() override { return TRUE; }
  BOOL Query(UINT) override { return TRUE; }
  BOOL Query(const char*) override { return TRUE; }
  BOOL Execute(const char*) override { return TRUE; }
  DWORD GetSessionNumber() override { return kOwn; }
  DWORD GetColumnCount() override { return 11; }
  DWORD GetRowCount() override { return static_cast<DWORD>(rows.size()); }
  BOOL GetCellText(DWORD column, DWORD row, CString& text) override {
    if (row >= rows.size() || column >= 11) return FALSE;
    text = rows[row][column].c_str();
    return TRUE;
  }
  BOOL GetColumnName(DWORD column, CString& name) override {
    if (column >= 11) return FALSE;
    name = names[column].c_str();
    return TRUE;
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> names;
};

// 5,000 connection records (the console's allocator, as the library hands them out): every
// session but one of the listing, and one the listing lacks.
QORSTS QORAPI listConnections(QORHCTX, uint16_t* count, QORCONNINFO** list) {
  *list = static_cast<QORCONNINFO*>(memAlloc(sizeof(QORCONNINFO) * kSessions, __FILE__, __LINE__));
  if (!*list) return 1;
  memset(*list, 0, sizeof(QORCONNINFO) * kSessions);
  for (int i = 0; i < kSessions; ++i) {
    snprintf((*list)[i].user, sizeof((*list)[i].user), "user%04d", i % 700);
    (*list)[i].session = static_cast<uint32_t>(i + 1 == kSessions ? kSessions + 10 : i + 1);
  }
  *count = static_cast<uint16_t>(kSessions);
  return 0;
}

double g_open = -1;
std::vector<double> g_runs;
int g_gridRows = 0;
LARGE_INTEGER g_started;

class BenchSessions : public CKillProcessDlg {
 public:
  BenchSessions() : CKillProcessDlg(0, "BENCH", "admin", "", nullptr) {
    delete session;
    session = new ListingSession;
    admSessionsCalls().QorListConnections = listConnections;
  }

 protected:
  BOOL OnInitDialog() override {
    BOOL result = CKillProcessDlg::OnInitDialog();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    g_open = seconds(g_started, now);
    PostMessageA(m_hWnd, kMeasure, 0, 0);
    return result;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kMeasure) return CKillProcessDlg::WindowProc(message, wParam, lParam);
    for (int run = 0; run < kRuns; ++run) {
      LARGE_INTEGER from, to;
      QueryPerformanceCounter(&from);
      Refresh();
      QueryPerformanceCounter(&to);
      g_runs.push_back(seconds(from, to));
    }
    g_gridRows = tspreadCalls().getRowCount && grid ? tspreadCalls().getRowCount(grid->m_hWnd) : 0;
    EndDialog(IDOK);
    return 0;
  }
};
}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) {
    kSessions = 500;
    kOwn = 242;
  }
  g_hInstance = GetModuleHandleA(nullptr);
  g_hDialogLib = LoadLibraryA("tollrick.dll");
  g_hMessageLib = LoadLibraryA("morvath.dll");
  HMODULE gridLibrary = LoadLibraryA("ss32d25.dll");
  if (!g_hDialogLib || !g_hMessageLib || !gridLibrary) {
    fprintf(stderr, "tollrick.dll, morvath.dll and ss32d25.dll must lie beside the benchmark\n");
    return 1;
  }
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  {
    QueryPerformanceCounter(&g_started);
    BenchSessions dialog;
    dialog.DoModal();
  }
  // The own session (4242) is left out: 4,999 rows.
  if (g_open < 0 || g_runs.size() != (size_t)kRuns || g_gridRows != kSessions - 1) {
    printf("sessions dialog on %d sessions: not measured (%d grid rows)\n", kSessions, g_gridRows);
    return 1;
  }
  std::sort(g_runs.begin(), g_runs.end());
  printf("sessions dialog on %d sessions and %d connections: opened in %.3f s; refresh min %.3f s, median %.3f s, "
         "max %.3f s (goal < 1 s)\n",
         kSessions, kSessions, g_open, g_runs[0], g_runs[kRuns / 2], g_runs[kRuns - 1]);
  return 0;
}
