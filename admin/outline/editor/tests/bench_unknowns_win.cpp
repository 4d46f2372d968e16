// The window of unknown members with 5*10^4 names: filling it, selecting all and deleting
// them, then deleting the first half of a full list. Goal: linear in the names (the list is
// rebuilt once per delete, never shifted row by row). Exits non-zero when the window does not
// open or a delete leaves the wrong rows. --quick: 2,500 and 5,000 names.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "out_dimbuild_win.h"
#include "resources/wembrick_ids.h"
#include "bench_quick.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

std::vector<QORMBRUNKNOWN> names(uint32_t n, std::vector<std::string> &texts) {
  texts.clear();
  for (uint32_t i = 0; i < n; ++i) texts.push_back("Unknown" + std::to_string(1000000 + i));
  std::vector<QORMBRUNKNOWN> list(n);
  for (uint32_t i = 0; i < n; ++i) {
    list[i].name = &texts[i][0];
    list[i].next = i + 1 < n ? &list[i + 1] : nullptr;
  }
  return list;
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  HMODULE lib = LoadLibraryA(argc > 1 ? argv[1] : "wembrick.dll");
  if (!lib) {
    std::printf("no wembrick.dll\n");
    return 1;
  }
  for (uint32_t n : {25000u, 50000u}) {
    if (quick) n /= 10;
    std::vector<std::string> texts;
    std::vector<QORMBRUNKNOWN> list = names(n, texts);
    HWND dlg = CreateDialogParamA(lib, "OUT_UNKNOWNS", nullptr, outUnknownsDlgProc, 0);
    HWND box = GetDlgItem(dlg, OUT_UNK_MEMBERS);
    if (!dlg || !box) {
      std::printf("the window of unknown members did not open\n");
      return 1;
    }
    auto t0 = std::chrono::steady_clock::now();
    SendMessageA(dlg, OUTM_UNKNOWNS, 0, reinterpret_cast<LPARAM>(list.data()));
    double fill = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    SendMessageA(box, LB_SETSEL, TRUE, -1);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(OUT_UNK_DELETE, BN_CLICKED), 0);
    pump();
    double all = seconds(t0);
    SendMessageA(dlg, OUTM_UNKNOWNS, 0, reinterpret_cast<LPARAM>(list.data()));
    SendMessageA(box, LB_SELITEMRANGEEX, 0, n / 2 - 1);
    t0 = std::chrono::steady_clock::now();
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(OUT_UNK_DELETE, BN_CLICKED), 0);
    pump();
    double half = seconds(t0);
    const long left = static_cast<long>(SendMessageA(box, LB_GETCOUNT, 0, 0));
    std::printf("%u names: fill %.3f s, select all and delete %.3f s, delete the first half %.3f s (%ld left)\n", n,
                fill, all, half, left);
    DestroyWindow(dlg);
    if (left != static_cast<long>(n - n / 2)) return 1;
  }
  return 0;
}
