// Admin-language figures under Wine: a server list of 10,000 sessions fetched with "display
// session all" and written into a grid through TSpread, by both back ends (a 6.5 and a 6.4
// server), three runs each. Goal: fetch and fill under 1 s. Exits non-zero when it cannot
// measure (no store, no library, no grid, a short output). --quick: one run each.
#include <windows.h>

#include <stdio.h>

#include "bench_quick.h"

#include <algorithm>
#include <string>
#include <vector>

#include "adm_main.h"
#include "adm_yarl.h"
#include "qorapin.h"

namespace {

// Seeds a private store with two servers, logs in to each, attaches an admin-language session to
// that log-in and times Query and FillGrid separately. The same loop body serves both servers;
// TYarLSession::Create gets the log-in's context and supplies the session. The order matters:
// environment and seed first, then the client library, the grid library and the sessions, with
// StopLibraries only after the loop. A missed time goal is printed but does not affect the exit
// code.
double g_frequency = 0;

double Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart / g_frequency;
}

// Both servers carry the same content and differ only in name and version, so their figures can be
// compared directly.
const char kFixture[] =
    "server NEW\nversion 6.5.0\nuser admin 0xFFFF admin-pw\nuser carl 0 carl-pw\napp Retail\ndb Retail Brews\n"
    "sessions carl FARHOST 9999\n"
    "server OLD\nversion 6.4.0\nuser admin 0xFFFF admin-pw\nuser carl 0 carl-pw\napp Retail\ndb Retail Brews\n"
    "sessions carl FARHOST 9999\n";

}  // namespace

int main(int argc, char** argv) {
  const size_t runs = qorBenchInit(argc, argv) ? 1 : 3;
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  g_frequency = (double)f.QuadPart;
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  // The process id in the directory name keeps two benches running at once out of each other's
  // store.
  std::string root = std::string(temp) + "qor-bench-yarl-" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(root.c_str(), nullptr);
  SetEnvironmentVariableA("VAREZIVAD", root.c_str());
  SetEnvironmentVariableA("QORSTORE", (root + "server\\").c_str());
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");  // the log-ins are not measured
  if (QorTestSeedStore((root + "server\\").c_str(), kFixture) != 0) {
    fprintf(stderr, "the store cannot be seeded\n");
    return 1;
  }
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  init.maxBufferSize = 0xFFFFFFFFu;
  // The local context needs the instance that QorInit fills in; the || makes sure it is not asked
  // for after a failed start.
  if (QorInit(&init, &g_hApiInstance) != 0 || QorCreateLocalContext(g_hApiInstance, "", "", &g_hLocalContext) != 0) {
    fprintf(stderr, "no client library\n");
    return 1;
  }
  if (!LoadLibraryA(GRID_LIBRARY_NAME)) {
    fprintf(stderr, "no %s\n", GRID_LIBRARY_NAME);
    return 1;
  }
  HWND top = CreateWindowA("STATIC", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  CWnd host;
  host.m_hWnd = top;
  RECT area = {0, 0, 780, 560};
  int failures = 0;
  for (const char* server : {"NEW", "OLD"}) {
    QORHCTX ctx = 0;
    if (QorLogin(g_hApiInstance, server, "admin", "admin-pw", nullptr, &ctx) != 0) {
      fprintf(stderr, "no log-in to %s\n", server);
      return 1;
    }
    TYarLSession* session = TYarLSession::Create(ctx, server, "admin", "");
    if (!session || !session->Connect()) {
      fprintf(stderr, "no admin-language session on %s\n", server);
      return 1;
    }
    session->SetShowMessages(FALSE);  // a failure is printed, never waits for a click
    std::vector<double> fetch, fill;
    for (size_t run = 0; run < runs; ++run) {
      // Each run gets a new grid, so no fill profits from or pays for the rows of the run before.
      TSpread grid;
      if (!grid.Create(WS_CHILD | WS_VISIBLE, area, &host, 100)) {
        fprintf(stderr, "no grid window (is there a display?)\n");
        return 1;
      }
      double start = Now();
      // The 10,001 rows are carl's 9,999 seeded sessions, the admin log-in made above and the
      // admin-language session that Connect added. Changing the fixture or the number of log-ins
      // means changing this figure.
      if (!session->Query(IDS_YARL_DISPLAY_SESSION) || session->GetRowCount() != 10001) {
        fprintf(stderr, "%s: the list has %lu rows, not 10001 %s\n", server, (unsigned long)session->GetRowCount(),
                static_cast<const char*>(session->messages));
        // A wrong list ends this server's runs and makes the exit code 1, but the other server is
        // still measured.
        ++failures;
        break;
      }
      fetch.push_back(Now() - start);
      start = Now();
      session->FillGrid(&grid, nullptr, TRUE, -1);
      fill.push_back(Now() - start);
      grid.DestroyWindow();
    }
    if (fetch.size() != runs) continue;
    std::vector<double> total;
    // The sums are taken before the sorting, while index i still means the same run in both lists.
    // Afterwards fetch[0] and fill[0] may come from different runs.
    for (size_t i = 0; i < runs; ++i) total.push_back(fetch[i] + fill[i]);
    std::sort(fetch.begin(), fetch.end());
    std::sort(fill.begin(), fill.end());
    std::sort(total.begin(), total.end());
    // In a sorted list, index runs / 2 is the middle: 1 for three runs, and 0 for the single run
    // of --quick, where all three figures are equal.
    printf("%s server (%s): fetch of 10,001 sessions  min %.3f  median %.3f  max %.3f s\n", server,
           session->GetColumnCount() == 11 ? "11 columns" : "?", fetch[0], fetch[runs / 2], fetch[runs - 1]);
    printf("%s server: grid fill                      min %.3f  median %.3f  max %.3f s\n", server, fill[0],
           fill[runs / 2], fill[runs - 1]);
    printf("%s server: fetch and fill (goal < 1 s)    min %.3f  median %.3f  max %.3f s\n", server, total[0],
           total[runs / 2], total[runs - 1]);
    // The session was attached to ctx, so it is deleted before that log-in ends.
    delete session;
    QorLogout(ctx);
  }
  TYarLSession::StopLibraries();
  DestroyWindow(top);
  return failures ? 1 : 0;
}
