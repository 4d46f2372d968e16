// The data-load dialog's file list with 10,000 rows: a drop of 10,000 files, from the drop
// to the filled list, and 10,000 objects taken through the chooser's multiple selection,
// from the Add button to the filled list. Goal: each under one second. --quick: 1,000 rows,
// the goal not checked.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_quick.h"

#include "adm_dataload.h"
#include "adm_main.h"
#include "adm_transfer.h"
#include "gui_test.h"
#include "tollrick_dataload_ids.h"

namespace {
// Both the number of rows fed in and the count main expects back, so a change must come before
// either measurement starts.
int kRows = 10000;

// Answers the three ways DragQueryFile is called: index 0xFFFFFFFF gives the number of files, a
// null buffer gives the name's length without its terminator, and otherwise the name is copied,
// cut to size. Index 42 gives C:\data\monthly\sales00042.txt.
UINT WINAPI DropOf10000(HDROP, UINT index, LPSTR buffer, UINT size) {
  if (index == 0xFFFFFFFF) return kRows;
  char name[64];
  snprintf(name, sizeof name, "C:\\data\\monthly\\sales%05u.txt", index);
  if (!buffer) return static_cast<UINT>(strlen(name));
  lstrcpynA(buffer, name, static_cast<int>(size));
  return static_cast<UINT>(strlen(buffer));
}
// main passes the made-up handle 1, which the real DragFinish must not be given to release.
void WINAPI KeepDrop(HDROP) {}

// Fills the structure behind lCustData as if the user had picked kRows objects on ALPHA. It
// returns 0 once the list is filled and 1 if its memory cannot be had.
INT_PTR ChooseObjects(OPENFILENAMEA* ofn, const char*) {
  auto* info = reinterpret_cast<AdmObjectDialogInfo*>(ofn->lCustData);
  info->onServer = 1;
  lstrcpyA(info->server, "ALPHA");
  lstrcpyA(info->application, "Retail");
  lstrcpyA(info->database, "Brews");
  info->multiCount = kRows;
  info->multiList = static_cast<AdmObjectListEntry*>(memAlloc(kRows * sizeof(AdmObjectListEntry), __FILE__, __LINE__));
  if (!info->multiList) return 1;
  for (int i = 0; i < kRows; ++i) {
    // Gives D0000000, D0000001 and so on: eight characters, with no name twice.
    snprintf(info->multiList[i].name, sizeof info->multiList[i].name, "D%07d", i);
    info->multiList[i].objectType = QOR_OBJ_TXT;
  }
  return 0;
}

int RecordRun(HWND, AdmDataLoadRequest*) { return 1; }

double seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  // Converting before the division keeps the fraction: 5,000,000 ticks at 10,000,000 a second give
  // 0.5.
  return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}
LARGE_INTEGER now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t;
}

LRESULT rowCount(HWND dlg) { return SendDlgItemMessageA(dlg, IDC_DLOAD_FILES, LB_GETCOUNT, 0, 0); }
}  // namespace

// Exit codes: 0 for the goal met or a quick run, 1 for a missing library or a list that did not
// fill, 2 for a missed goal.
int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) kRows = 1000;
  g_hDialogLib = LoadLibraryA("tollrick.dll");
  g_hMessageLib = LoadLibraryA("morvath.dll");
  if (!g_hDialogLib || !g_hMessageLib) {
    fprintf(stderr, "tollrick.dll and morvath.dll must lie beside the benchmark\n");
    return 1;
  }
  AdmDataLoadApi& api = admDataLoadApi();
  api.DragQueryFile = DropOf10000;
  api.DragFinish = KeepDrop;
  api.run = RecordRun;
  admTransferApi().objectDialog = ChooseObjects;

  // The drop: from the frame's call to the dialog showing its filled list.
  double drop = -1, add = -1;
  LRESULT dropped = 0, added = 0;
  LARGE_INTEGER start = now();
  {
    qortest::DialogWatcher watcher;
    // The callback is set before the call that opens the dialog, and its row count falls inside
    // the measured time.
    watcher.Then([&](const qortest::SeenDialog& seen) {
      dropped = rowCount(seen.hwnd);
      drop = seconds(start, now());
      qortest::ClickButton(seen.hwnd, IDCANCEL);
    });
    admLoadDroppedFile(nullptr, reinterpret_cast<HDROP>(1));
  }
  // The chooser: from Add to the list holding every object.
  {
    auto* request = static_cast<AdmDataLoadRequest*>(memAlloc(sizeof(AdmDataLoadRequest), __FILE__, __LINE__));
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      // Messages left from opening the dialog are handled before the clock starts, so Add is not
      // charged for them.
      qortest::PumpMessages(50);
      LARGE_INTEGER from = now();
      // SendMessage returns only when the dialog has handled the click, so the next clock reading
      // covers that work; a posted message would return at once.
      SendMessageA(seen.hwnd, WM_COMMAND, MAKEWPARAM(IDC_DLOAD_ADD, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(seen.hwnd, IDC_DLOAD_ADD)));
      add = seconds(from, now());
      added = rowCount(seen.hwnd);
      qortest::ClickButton(seen.hwnd, IDCANCEL);
    });
    DialogBoxParamA(g_hDialogLib, TOLLRICK_DLG_DATALOAD, nullptr, admDataLoadDlgProc, reinterpret_cast<LPARAM>(request));
    admFreeDataLoadRequest(request);
  }
  printf("data-load list: drop of %d files %.3f s (%ld rows); %d objects through the chooser %.3f s (%ld rows)\n",
         kRows, drop, static_cast<long>(dropped), kRows, add, static_cast<long>(added));
  // A callback that never ran leaves its time at -1 and its count at 0.
  if (dropped != kRows || added != kRows || drop < 0 || add < 0) {
    fprintf(stderr, "the list did not fill: nothing measured\n");
    return 1;
  }
  const bool met = drop < 1.0 && add < 1.0;
  printf("goal (each under 1 s): %s\n", met ? "met" : "missed");
  return met || qorBenchQuick() ? 0 : 2;
}
