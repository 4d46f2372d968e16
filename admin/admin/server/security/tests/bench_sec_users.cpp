// The users and groups dialog filled with 10,000 users and 1,000 groups, and the membership
// dialog of a group of 5,000 members among those users. Goal: each under one second. Three
// runs of each; min, median and max are printed. --quick: 1,000 users, 100 groups, 500
// members, the goal not checked.
#include <windows.h>

#include <algorithm>

#include "bench_quick.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adm_main.h"
#include "quillane_ids.h"
#include "sec_users.h"

namespace {
// main steps through the users by kUsers / kMembers, so kUsers must be a multiple of kMembers:
// 10,000 and 3,000 would give a step of 3 and 3,334 members. The stubs report users and groups as
// uint16_t counts, which caps both at 65,535.
int kUsers = 10000;
int kGroups = 1000;
int kMembers = 5000;
const int kRuns = 3;

// Returns a new zeroed block that the dialog gives back through Free, or null when calloc fails;
// the two list stubs turn null into a count of 0 and status 1.
QORUSERINFO* principals(int count, const char* prefix, uint16_t kind) {
  auto* list = static_cast<QORUSERINFO*>(calloc(static_cast<size_t>(count), sizeof(QORUSERINFO)));
  for (int i = 0; list && i < count; ++i) {
    snprintf(list[i].name, sizeof list[i].name, "%s%05d", prefix, i);
    list[i].kind = kind;
  }
  return list;
}

QORSTS QORAPI ListUsers(QORHCTX, const char*, const char*, uint16_t* count, QORUSERINFO** list) {
  *list = principals(kUsers, "user", 1);
  *count = *list ? kUsers : 0;
  return *list ? 0 : 1;
}
QORSTS QORAPI ListGroups(QORHCTX, const char*, const char*, uint16_t* count, QORUSERINFO** list) {
  *list = principals(kGroups, "group", 2);
  *count = *list ? kGroups : 0;
  return *list ? 0 : 1;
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

// A missing control answers 0, which matches none of the counts main expects, so such a run is not
// recorded.
LRESULT countOf(HWND dlg, int id) { return SendDlgItemMessageA(dlg, id, LB_GETCOUNT, 0, 0); }

// Min, median and max of the runs; false when a run could not be measured.
bool report(const char* what, std::vector<double> runs) {
  // A failed run adds no time, so a short vector means that at least one run failed. The test also
  // keeps the indexing below within bounds.
  if (runs.size() != kRuns) {
    printf("%s: not measured\n", what);
    return false;
  }
  std::sort(runs.begin(), runs.end());
  printf("%s: min %.3f s, median %.3f s, max %.3f s\n", what, runs[0], runs[kRuns / 2], runs[kRuns - 1]);
  return true;
}
}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  // The labels passed to report spell these sizes out as text, so the two must change together.
  if (quick) {
    kUsers = 1000;
    kGroups = 100;
    kMembers = 500;
  }
  g_hSecurityLib = LoadLibraryA("quillane.dll");
  if (!g_hSecurityLib) {
    fprintf(stderr, "quillane.dll must lie beside the benchmark\n");
    return 1;
  }
  SecUserApi& api = secUserApi();
  // One stub serves both measurements: the first dialog lists its users through it, and the
  // membership dialog its candidates.
  api.QorListUsers = ListUsers;
  api.QorListGroups = ListGroups;
  api.QorFree = Free;
  AdmConnection connection = {};
  strcpy(connection.server, "ALPHA");
  strcpy(connection.user, "admin");
  connection.access = 0xFFFF;
  connection.context = 7;

  std::vector<double> fill, membership;
  for (int run = 0; run < kRuns; ++run) {
    // The dialog opens with both lists filled (its WM_INITDIALOG sends the refill).
    LARGE_INTEGER start = now();
    HWND dlg = CreateDialogParamA(g_hSecurityLib, QUILLANE_DLG_USERGROUP, nullptr, secUserGroupDlgProc,
                                  reinterpret_cast<LPARAM>(&connection));
    // The clock stops before the lists are counted, so the check costs the measurement nothing.
    const double took = seconds(start, now());
    if (dlg && countOf(dlg, IDC_UG_USERS) == kUsers && countOf(dlg, IDC_UG_GROUPS) == kGroups) fill.push_back(took);
    if (dlg) DestroyWindow(dlg);

    SecDialogState* state = secNewDialogState(SEC_MODE_EDIT_GROUP, &connection);
    // Leaving here keeps membership short of three runs, so the program reports it as not measured
    // and returns 1.
    if (!state) break;
    strcpy(state->name, "group00000");
    state->membershipKind = 2;
    SecListTail<SecNameNode> tail(&state->membership);
    char name[32];
    // Every second user, from the end, so that no order helps the split.
    for (int i = kUsers - 1; i >= 0; i -= kUsers / kMembers) {
      // The server's list has these names in small letters, so they match only when case is
      // ignored. At full size i runs 9999, 9997, down to 1: the 5,000 odd users become members and
      // the even ones stay candidates.
      snprintf(name, sizeof name, "USER%05d", i);
      tail.append(secNewNameNode(name));
    }
    // Restarted here so that building the member list is not timed.
    start = now();
    dlg = CreateDialogParamA(g_hSecurityLib, QUILLANE_DLG_MEMBERSGROUP, nullptr, secMembershipDlgProc,
                             reinterpret_cast<LPARAM>(state));
    const double split = seconds(start, now());
    // Both sides are checked, since a member not recognised among the users would also remain a
    // candidate and raise that count above 5,000.
    if (dlg && countOf(dlg, IDC_MEM_MEMBERS) == kMembers && countOf(dlg, IDC_MEM_CANDIDATES) == kUsers - kMembers)
      membership.push_back(split);
    // The window goes first because the dialog works on the state freed next.
    if (dlg) DestroyWindow(dlg);
    secFreeDialogState(state);
  }
  const bool filled = report(quick ? "users and groups dialog, 1,000 users and 100 groups"
                                   : "users and groups dialog, 10,000 users and 1,000 groups",
                             fill);
  const bool split = report(quick ? "membership of a group of 500 members among 1,000 users"
                                  : "membership of a group of 5,000 members among 10,000 users",
                            membership);
  // Both reports have been printed by now, even if the first failed. Returning here also ensures
  // that max_element below never gets an empty vector.
  if (!filled || !split) return 1;
  const bool met = *std::max_element(fill.begin(), fill.end()) < 1.0 &&
                   *std::max_element(membership.begin(), membership.end()) < 1.0;
  printf("goal (each under 1 s): %s\n", met ? "met" : "missed");
  // Exit code 0 means the goal was met or --quick was given, 1 that something could not be
  // measured, 2 that the goal was missed.
  return met || quick ? 0 : 2;
}
