// What the calc editor benchmarks share: a console frame with its MDI client for the editor
// to open in, a record for a script file, and elapsed and processor seconds.
#ifndef BENCH_CALC_WINDOW_H
#define BENCH_CALC_WINDOW_H

#include <windows.h>

#include <chrono>
#include <cstring>
#include <string>

#include "adm_entry.h"

inline double benchSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The process's processor time (user and system), which a busy machine does not inflate as
// it does elapsed time.
inline double benchCpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

inline LRESULT CALLBACK benchFrameProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  return DefFrameProcA(w, g_hwndMDIClient, msg, wp, lp);
}

// Sets g_hInstance, g_hwndFrame and g_hwndMDIClient as the console does.
inline void benchCreateConsoleFrame() {
  g_hInstance = GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = benchFrameProc;
  wc.hInstance = g_hInstance;
  wc.lpszClassName = "BenchCalcFrame";
  RegisterClassA(&wc);
  g_hwndFrame = CreateWindowA("BenchCalcFrame", "", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                              g_hInstance, nullptr);
  CLIENTCREATESTRUCT ccs = {};
  g_hwndMDIClient = CreateWindowA("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, g_hwndFrame, nullptr,
                                  g_hInstance, &ccs);
}

// A client-file calc script record, which the editor's opener takes over.
inline AdmObjectRecord* benchScriptRecord(const std::string& path) {
  auto* r = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  memset(r, 0, sizeof *r);
  r->kind = ADM_KIND_CALC;
  r->fileName = memStrDup(path.c_str(), __FILE__, __LINE__);
  return r;
}

#endif
