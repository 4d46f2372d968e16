// The sorting form at size: 10, 50 and 100 sort rules over 256 column labels (every rule's
// column list holds them all), shown on the real grid control and painted. Prints the best
// of three rounds for each. Goal under Wine: 100 rules shown in under a second. Exits
// non-zero when it cannot measure or, in full mode, misses the goal. --quick: one round a size.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_sortview.h"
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

// One round at n rules on a fresh form: the seconds to show them, or -1 when the form, its
// grid or a row could not be made.
double Round(int n, const std::vector<std::string>& labels) {
  CFrameWnd* frame = new CFrameWnd;
  RECT rect = {0, 0, 700, 500};
  if (!frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect)) return -1;
  CSortingView* form = new CSortingView;
  double seconds = -1;
  if (form->CreateChildWindow(WS_CHILD | WS_VISIBLE, rect, frame, 1)) {
    form->Initialise(nullptr, {}, {}, {}, "");
    std::vector<CRQDSortItemNode> nodes(static_cast<size_t>(n));
    std::vector<CRQDSortItemNode*> items;
    for (int i = 0; i < n; ++i) {
      nodes[i].m_direction = 1 + i % 2;
      nodes[i].m_columnLabel = labels[static_cast<size_t>(i * 7) % labels.size()].c_str();
      items.push_back(&nodes[i]);
    }
    Pump();
    const auto start = std::chrono::steady_clock::now();
    // Any item other than none counts as a sort node not shown yet.
    form->Initialise(reinterpret_cast<HTREEITEM>(static_cast<INT_PTR>(1)), labels, {"Product", "Market"}, items,
                     "Product");
    ::UpdateWindow(frame->m_hWnd);
    Pump();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    HWND grid = form->Grid();
    if (!grid || form->m_grid.getRows(grid) != n + 1 ||
        form->m_grid.combo(grid, 2, n, CB_GETCOUNT, 0, 0) != static_cast<LRESULT>(labels.size()))
      seconds = -1;
    form->m_items.clear();
  }
  ::DestroyWindow(frame->m_hWnd);
  Pump();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  OleInitialize(nullptr);
  InitCommonControls();
  HMODULE library = LoadLibraryExA(BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HMODULE grid = LoadLibraryA(BinPath("SS32D25.DLL").c_str());
  if (!library || !grid) {
    fprintf(stderr, "tiffek.dll or SS32D25.DLL not found beside the benchmark\n");
    return 1;
  }
  fwSetResourceHandle(library);
  std::vector<std::string> labels;
  for (int i = 0; i < 256; ++i) labels.push_back("Market " + std::to_string(i / 16) + " / Year " + std::to_string(i % 16));
  int failed = 0;
  const double goal = 1.0;
  for (int n : {10, 50, 100}) {
    double best = -1;
    for (int round = 0; round < (quick ? 1 : 3); ++round) {
      const double t = Round(n, labels);
      if (t < 0) {
        fprintf(stderr, "could not show %d rules on the form\n", n);
        return 1;
      }
      if (best < 0 || t < best) best = t;
    }
    printf("%3d rules over %zu labels: %.1f ms\n", n, labels.size(), best * 1000);
    if (!quick && n == 100 && best > goal) {
      printf("FAIL: 100 rules take %.0f ms to show (goal %.0f ms)\n", best * 1000, goal * 1000);
      failed = 1;
    }
  }
  fwSetResourceHandle(nullptr);
  FreeLibrary(grid);
  FreeLibrary(library);
  OleUninitialize();
  return failed;
}
