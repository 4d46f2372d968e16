// What the rules editor's Wine benchmarks start of the console: a frame with its MDI client,
// the client library with a local context, the grid library, the text view and the member
// list the field and settings dialogs hold. A benchmark that cannot start them, or cannot take
// a measurement, says so and exits non-zero: a missing figure is never printed as a time.
#ifndef RULES_BENCH_CONSOLE_H
#define RULES_BENCH_CONSOLE_H

#include <windows.h>

#include <chrono>

#include "adm_entry.h"
#include "adm_platform.h"
#include "pics32.h"
#include "ss32d25.h"

namespace rulesbench {

inline double secondsSince(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The process's user and kernel time so far: on a shared machine the wall clock alone misleads.
inline double cpuSeconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

inline LRESULT CALLBACK frameProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  return DefFrameProcA(w, g_hwndMDIClient, msg, wp, lp);
}

inline bool startConsoleParts() {
  g_hInstance = GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = frameProc;
  wc.hInstance = g_hInstance;
  wc.lpszClassName = "BenchRulesFrame";
  RegisterClassA(&wc);
  g_hwndFrame = CreateWindowA("BenchRulesFrame", "", WS_OVERLAPPEDWINDOW, 0, 0, 1000, 700, nullptr, nullptr,
                              g_hInstance, nullptr);
  CLIENTCREATESTRUCT ccs = {};
  g_hwndMDIClient = CreateWindowA("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 1000, 700, g_hwndFrame,
                                  nullptr, g_hInstance, &ccs);
  static QORINIT init;
  static QORINITEX initEx;
  admFillApiInitRecord(&init, &initEx);
  if (QorInit(&init, &g_hApiInstance) != 0 || QorCreateLocalContext(g_hApiInstance, "", "", &g_hLocalContext) != 0)
    return false;
  LoadLibraryA(GRID_LIBRARY_NAME);
  auto picsInit = reinterpret_cast<BOOL (*)()>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("pics32.dll"), MAKEINTRESOURCEA(PICS_ORD_INITIALIZE))));
  auto mlbInit = reinterpret_cast<int (*)()>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("qormbrn.dll"), "mlbInitialize")));
  return picsInit && picsInit() && mlbInit && mlbInit();
}

}  // namespace rulesbench

#endif
