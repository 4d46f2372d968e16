// The access of every user and group to one database, opened and saved for 10,000
// principals: the records listed, their extras made and matched to the application records
// (given in reverse order and in capitals, so that neither order nor letter case helps), one
// entry edited and the whole array sent. Goal: under one second. Three runs; min, median and
// max are printed. --quick: 1,000 principals, the goal not checked.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adm_connect.h"
#include "adm_main.h"
#include "quillane_ids.h"
#include "sec_access_dlgs.h"
#include "sec_filters.h"
#include "bench_quick.h"

namespace {
// With --quick, main lowers this before any dialog asks for records. The stubs report it as a
// uint16_t count, so it must not exceed 65,535.
int kPrincipals = 10000;
const int kRuns = 3;
// main zeroes this before each run, so a run that sends nothing cannot pass on the count left by
// the run before.
uint16_t g_sentCount = 0;
int g_changed = 0;

// Zero-padded digits make alphabetical order equal numeric order, so row i of the list is
// principal i whether or not the list box sorts.
void nameOf(char* out, size_t size, int i, bool capitals) {
  snprintf(out, size, capitals ? "USER%05d" : "user%05d", i);
}

QORSTS QORAPI GetDbAccess(QORHCTX, const char*, const char*, const char*, uint16_t* count, QORDBACCESS** list) {
  auto* records = static_cast<QORDBACCESS*>(calloc(kPrincipals, sizeof(QORDBACCESS)));
  for (int i = 0; records && i < kPrincipals; ++i) {
    nameOf(records[i].user, sizeof records[i].user, i, false);
    strcpy(records[i].application, "Retail");
    strcpy(records[i].database, "Brews");
    // No record starts at 0x0113, the level SetDbAccess counts, so a count of one can come only
    // from the edited entry.
    records[i].access = i % 3 ? 0x0111 : 0x0117;
    if (i % 7 == 0) strcpy(records[i].filter, "East");
  }
  *list = records;
  *count = records ? kPrincipals : 0;
  return records ? 0 : 1;
}
QORSTS QORAPI GetAppAccess(QORHCTX, const char*, const char*, uint16_t* count, QORAPPACCESS** list) {
  auto* records = static_cast<QORAPPACCESS*>(calloc(kPrincipals, sizeof(QORAPPACCESS)));
  for (int i = 0; records && i < kPrincipals; ++i) {
    // The level follows the principal, not the position: at full size i = 0 gives USER09999 with
    // 0x0100, and the last record is USER00000 with 0x0377.
    const int who = kPrincipals - 1 - i;
    nameOf(records[i].user, sizeof records[i].user, who, true);
    strcpy(records[i].application, "Retail");
    records[i].access = who % 10 ? 0x0100 : 0x0377;
  }
  *list = records;
  *count = records ? kPrincipals : 0;
  return records ? 0 : 1;
}
QORSTS QORAPI ListFilters(QORHCTX, const char*, const char*, uint16_t* count, QORFILTERNAME** list) {
  auto* names = static_cast<QORFILTERNAME*>(calloc(2, sizeof(QORFILTERNAME)));
  if (!names) return 1;
  strcpy(names[0].name, "East");
  strcpy(names[1].name, "West");
  *list = names;
  *count = 2;
  return 0;
}
QORSTS QORAPI SetDbAccess(QORHCTX, uint16_t count, const QORDBACCESS* list) {
  g_sentCount = count;
  g_changed = 0;
  for (uint16_t i = 0; i < count; ++i) g_changed += list[i].access == 0x0113;
  return 0;
}
QORSTS QORAPI Free(QORHINST, void* block) {
  free(block);
  return 0;
}

double seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}
LARGE_INTEGER now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t;
}
// Dispatches what is queued, and what that posts in turn, then returns without waiting for more.
void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}
// LB_SETCURSEL and CheckRadioButton change a control without notifying its dialog, so the
// notification is sent here; the pump then runs whatever its handler posted.
void command(HWND dlg, int id, int code) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  pump();
}

// Whether every extra found its application level: every tenth principal holds 0x0377.
bool matched(const SecDialogState* state) {
  if (!state->recordExtras || state->recordCount != kPrincipals) return false;
  for (int i = 0; i < kPrincipals; ++i)
    if (state->recordExtras[i].appLevel != (i % 10 ? 0x0100 : 0x0377)) return false;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  if (quick) kPrincipals = 1000;
  g_hSecurityLib = LoadLibraryA("quillane.dll");
  if (!g_hSecurityLib) {
    fprintf(stderr, "quillane.dll must lie beside the benchmark\n");
    return 1;
  }
  SecClient& c = secConsoleClient();
  c.QorGetDatabaseAccess = GetDbAccess;
  c.QorGetApplicationAccess = GetAppAccess;
  c.QorSetDatabaseAccess = SetDbAccess;
  // The records come from this program's calloc, so they must go back through the Free above; the
  // filter table needs the same replacement for its names.
  c.QorFree = Free;
  SecFiltersApi& filters = secFiltersApi();
  filters.QorListFilters = ListFilters;
  filters.QorFree = Free;
  AdmConnection connection = {};
  strcpy(connection.server, "ALPHA");
  strcpy(connection.user, "admin");
  // With all bits set secHolds is true for any right, so no control is locked for want of the
  // console user's own rights.
  connection.access = 0xFFFF;
  connection.context = 7;

  std::vector<double> runs;
  for (int run = 0; run < kRuns; ++run) {
    SecDialogState* state = secNewDialogState(SEC_MODE_DB_ACCESS, &connection);
    if (!state) break;
    strcpy(state->application, "Retail");
    strcpy(state->database, "Brews");
    g_sentCount = 0;
    LARGE_INTEGER start = now();
    HWND dlg = CreateDialogParamA(g_hSecurityLib, QUILLANE_DLG_DBACCESS, nullptr, secDbAccessDlgProc,
                                  reinterpret_cast<LPARAM>(state));
    pump();  // the fill it posts to itself, then the first selection
    HWND list = dlg ? GetDlgItem(dlg, IDC_DA_LIST) : nullptr;
    // Row 5,001 (501 with --quick) is no multiple of ten, so its application level is 0x0100, not
    // the 0x0377 that locks the level buttons. Its record starts at 0x0117 and goes out as 0x0113.
    SendMessageA(list, LB_SETCURSEL, kPrincipals / 2 + 1, 0);
    command(dlg, IDC_DA_LIST, LBN_SELCHANGE);
    CheckRadioButton(dlg, IDC_DA_NONE, IDC_DA_DESIGN, IDC_DA_WRITE);
    command(dlg, IDC_DA_WRITE, BN_CLICKED);
    command(dlg, IDOK, BN_CLICKED);
    const double took = seconds(start, now());
    // Checked after the clock has stopped. If the dialog did not open, dlg and list are null, the
    // messages above went nowhere and the run is left out.
    const bool filled = dlg && SendMessageA(list, LB_GETCOUNT, 0, 0) == kPrincipals && matched(state);
    if (filled && g_sentCount == kPrincipals && g_changed == 1) runs.push_back(took);
    // The dialog works on the state, so the window goes before the state is freed.
    if (dlg) DestroyWindow(dlg);
    pump();
    secFreeDialogState(state);
  }
  if (runs.size() != kRuns) {
    printf("database access dialog, %s principals: not measured\n", quick ? "1,000" : "10,000");
    return 1;
  }
  std::sort(runs.begin(), runs.end());
  printf("database access dialog, %s principals, opened and saved: min %.3f s, median %.3f s, max %.3f s\n",
         quick ? "1,000" : "10,000", runs[0], runs[kRuns / 2], runs[kRuns - 1]);
  // The slowest run decides, so one run of a second or more misses the goal.
  const bool met = runs[kRuns - 1] < 1.0;
  printf("goal (under 1 s): %s\n", met ? "met" : "missed");
  return met || quick ? 0 : 2;
}
