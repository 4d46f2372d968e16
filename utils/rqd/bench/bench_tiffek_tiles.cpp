// The row tile at size: 10, 50 and 100 dimensions added (appended, as filling from the tree
// does, and each put first, which moves every button) and removed again, on the real layout
// form. Prints the time per button for each. Goal under Wine: under 10 ms per insert at 100
// buttons, and the time per insert growing no worse than linearly with the number of
// buttons. Exits non-zero when it cannot measure or, in full mode, misses a goal. --quick: 5, 10
// and 20 buttons, one round a size.
#include <windows.h>
#include <commctrl.h>

#include <vector>
#include <ole2.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "rqd_dragdrop.h"
#include "rqd_module.h"
#include "rqd_query.h"
#include "rqd_tiles.h"
#include "bench_quick.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

std::string BinPath(const char* file) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1) + file;
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Timing {
  double insert = 0;
  double remove = 0;
};

// One round at n buttons on a fresh form; false when the form or a button could not be made.
bool Round(int n, bool first, Timing* out) {
  CFrameWnd* frame = new CFrameWnd;
  RECT rect = {0, 0, 700, 500};
  if (!frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect)) return false;
  CDimensionsView* form = new CDimensionsView;
  bool ok = form->CreateChildWindow(WS_CHILD | WS_VISIBLE, rect, frame, 1) != FALSE;
  CDimensionTile* rows = ok ? form->Tile(RQD_LOCATION_ROW) : nullptr;
  ok = rows != nullptr;
  if (ok) {
    Pump();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n && ok; ++i)
      ok = rows->Insert(("Dimension " + std::to_string(i)).c_str(), nullptr, first ? 0 : -1) != nullptr;
    Pump();
    out->insert = Seconds(start) / n;
    ok = ok && rows->m_count == n;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < n && ok; ++i) ok = rows->Remove(("Dimension " + std::to_string(i)).c_str()) != FALSE;
    Pump();
    out->remove = Seconds(start) / n;
    ok = ok && rows->m_count == 0;
  }
  ::DestroyWindow(frame->m_hWnd);
  Pump();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  OleInitialize(nullptr);
  InitCommonControls();
  HMODULE library = LoadLibraryExA(BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!library) {
    fprintf(stderr, "tiffek.dll not found beside the benchmark\n");
    return 1;
  }
  fwSetResourceHandle(library);
  RegisterComposerClipboardFormats();
  if (!rqdRegisterTileClass()) return 1;
  int failed = 0;
  const double goal = 0.010;
  for (bool first : {false, true}) {
    double at10 = 0, at100 = 0;
    const std::vector<int> sizes = quick ? std::vector<int>{5, 10, 20} : std::vector<int>{10, 50, 100};
    for (int n : sizes) {
      // The best of three rounds: the machine is shared.
      Timing best;
      for (int round = 0; round < (quick ? 1 : 3); ++round) {
        Timing t;
        if (!Round(n, first, &t)) {
          fprintf(stderr, "could not build the form with %d buttons\n", n);
          return 1;
        }
        if (round == 0 || t.insert < best.insert) best.insert = t.insert;
        if (round == 0 || t.remove < best.remove) best.remove = t.remove;
      }
      printf("%-8s %3d buttons: %.3f ms per insert, %.3f ms per removal\n", first ? "first" : "appended", n,
             best.insert * 1000, best.remove * 1000);
      if (n == sizes.front()) at10 = best.insert;
      if (n == sizes.back()) at100 = best.insert;
    }
    if (at10 <= 0 || at100 <= 0) return 1;
    if (!quick && at100 > goal) {
      printf("FAIL: %s inserts take %.3f ms each at 100 buttons (goal %.0f ms)\n", first ? "first" : "appended",
             at100 * 1000, goal * 1000);
      failed = 1;
    }
    // Ten times the buttons may cost each insert up to ten times as much (twice that for noise).
    if (!quick && at100 > at10 * 20) {
      printf("FAIL: %s inserts grow faster than linearly (%.3f ms at 10, %.3f ms at 100)\n",
             first ? "first" : "appended", at10 * 1000, at100 * 1000);
      failed = 1;
    }
  }
  fwSetResourceHandle(nullptr);
  FreeLibrary(library);
  OleUninitialize();
  return failed;
}
