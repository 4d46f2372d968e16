// The object selection dialog with 10,000 objects: how long the refill chain takes to list
// them, and how long 1,000 of them take through the multiple selection (joined into the name
// field, then split and checked against the list by OK). Goal: each step under 0.5 s.
// --quick: 1,000 objects, 100 chosen, the goal not checked.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adm_main.h"
#include "adm_objects.h"
#include "gui_test.h"
#include "tollrick_objects_ids.h"
#include "bench_quick.h"

namespace {
// Both counts are lowered by --quick before the dialog opens. kObjects is reported through a
// uint16_t, so it must stay at or below 65,535, and kChosen must not exceed kObjects or the step
// between chosen items becomes 0.
int kObjects = 10000;
int kChosen = 1000;

QORSTS QORAPI ListApplications(QORHCTX, uint16_t* count, QORAPPNAME** list) {
  *count = 1;
  *list = static_cast<QORAPPNAME*>(calloc(1, sizeof(QORAPPNAME)));
  strcpy((*list)[0].name, "Retail");
  return 0;
}
QORSTS QORAPI ListDatabases(QORHCTX, const char*, uint16_t* count, QORDBNAME** list) {
  *count = 1;
  *list = static_cast<QORDBNAME*>(calloc(1, sizeof(QORDBNAME)));
  strcpy((*list)[0].application, "Retail");
  strcpy((*list)[0].database, "Brews");
  return 0;
}
// Gives the same list for each application and database, and copies the requested type into the
// entries.
QORSTS QORAPI ListObjects(QORHCTX, uint32_t type, const char*, const char*, uint16_t* count, QOROBJINFO** list) {
  *count = kObjects;
  *list = static_cast<QOROBJINFO*>(calloc(kObjects, sizeof(QOROBJINFO)));
  for (int i = 0; i < kObjects; ++i) {
    // Zero padding makes the names run from O0000000 to O0009999: distinct, 8 characters each, and
    // sorted by text in the same order as by number.
    snprintf((*list)[i].name, sizeof (*list)[i].name, "O%07d", i);
    (*list)[i].type = type;
  }
  return 0;
}
QORSTS QORAPI Free(QORHINST, void* block) {
  free(block);
  return 0;
}

// Subtracts as integers before converting, so no precision is lost on large counter values. At
// 10,000,000 ticks a second, 5,000,000 ticks give 0.5 s.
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
}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  if (quick) {
    kObjects = 1000;
    kChosen = 100;
  }
  g_hDialogLib = LoadLibraryA("tollrick.dll");
  g_hMessageLib = LoadLibraryA("morvath.dll");
  if (!g_hDialogLib || !g_hMessageLib) {
    fprintf(stderr, "tollrick.dll and morvath.dll must lie beside the benchmark\n");
    return 1;
  }
  // A local of main can stand in the global list because the modal dialog is over before main
  // returns.
  AdmConnection connection = {};
  strcpy(connection.server, "ALPHA");
  connection.context = 7;
  g_connectionList = &connection;
  AdmObjectsApi& api = admObjectsApi();
  api.QorListApplications = ListApplications;
  api.QorListDatabases = ListDatabases;
  api.QorListObjects = ListObjects;
  api.QorFree = Free;

  static char file[4096] = "";
  char server[31] = "ALPHA", application[9] = "Retail", database[9] = "Brews";
  AdmObjectDialogInfo info = {};
  info.onServer = 1;
  info.server = server;
  info.application = application;
  info.database = database;
  info.connection = &connection;
  info.mode = ADM_OBJDLG_OPEN;
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  // The literal's own closing null is the second of the two nulls that end a filter list.
  ofn.lpstrFilter = "Calc scripts (*.csc)\0*.csc\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
  // The dialog procedure receives ofn as its parameter, and info travels inside it.
  ofn.lCustData = reinterpret_cast<LPARAM>(&info);

  double fill = 0, select = 0, ok = 0;
  qortest::DialogWatcher watcher;
  // The steps are queued before the dialog opens, since DialogBoxParamA blocks until the dialog
  // ends, which the IDOK sent here brings about.
  watcher.Then([&](const qortest::SeenDialog& seen) {
    HWND list = GetDlgItem(seen.hwnd, IDC_OBJDLG_MULTILIST);
    qortest::WaitFor([list] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == kObjects; }, 30000);
    // The whole refill chain again, from a change of the server box to the filled list.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // The list had to be emptied first: a count still at kObjects would end the wait below at
    // once. Emptying it stays outside the measured time.
    LARGE_INTEGER start = now();
    SendMessageA(seen.hwnd, WM_COMMAND, MAKEWPARAM(IDC_OBJDLG_SERVER, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(seen.hwnd, IDC_OBJDLG_SERVER)));
    qortest::WaitFor([list] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == kObjects; }, 30000);
    fill = seconds(start, now());
    qortest::PumpMessages(50);
    // The step is 10,000 / 1,000 = 10, so items 0, 10, 20 up to 9,990 are chosen; --quick gives 10
    // as well. LB_SETSEL does not notify the parent, which is why LBN_SELCHANGE is sent by hand
    // afterwards.
    for (int i = 0; i < kChosen; ++i) SendMessageA(list, LB_SETSEL, TRUE, i * (kObjects / kChosen));
    start = now();
    SendMessageA(seen.hwnd, WM_COMMAND, MAKEWPARAM(IDC_OBJDLG_MULTILIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    select = seconds(start, now());
    start = now();
    SendMessageA(seen.hwnd, WM_COMMAND, IDOK, 0);
    ok = seconds(start, now());
  });
  INT_PTR result = DialogBoxParamA(g_hDialogLib, TOLLRICK_DLG_FILEOPEN, nullptr, admObjectDialogProc,
                                   reinterpret_cast<LPARAM>(&ofn));
  printf("object dialog: list %d objects %.3f s; select %d %.3f s; OK %.3f s; result %d, %u chosen\n", kObjects, fill,
         kChosen, select, ok, static_cast<int>(result), info.multiCount);
  // The caller owns the list of chosen objects and must release it with memFree.
  if (info.multiList) memFree(info.multiList, __FILE__, __LINE__);
  // Times count only if the dialog took exactly the objects selected. Exit code 1 means the work
  // was not done, 2 that the goal was missed.
  if (result != 0 || info.multiCount != static_cast<uint32_t>(kChosen)) {
    fprintf(stderr, "the dialog did not take the %d objects chosen: nothing measured\n", kChosen);
    return 1;
  }
  const bool met = fill < 0.5 && select < 0.5 && ok < 0.5;
  printf("goal (each step under 0.5 s): %s\n", met ? "met" : "missed");
  return met || quick ? 0 : 2;
}
