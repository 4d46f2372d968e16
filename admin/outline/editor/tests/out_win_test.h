// What the outline editor's Wine tests share: the resource library loaded from the build tree
// and a stand-in for the editor's windows.
#ifndef OUT_WIN_TEST_H
#define OUT_WIN_TEST_H

#include <windows.h>

#include <string>

#include "gui_test.h"

namespace outtest {

inline std::string resourcePath(const char *name) {
  return qortest::BinPath(name);
}

inline HMODULE wembrick() {
  static HMODULE lib = LoadLibraryA(resourcePath("wembrick.DLL").c_str());
  return lib;
}

inline std::string resourceString(int id) {
  char text[300] = "";
  LoadStringA(wembrick(), id, text, sizeof text);
  return text;
}

// The editor's MDI child and its draw window (id 102, the document in window long 0).
struct EditorWindows {
  HWND child = nullptr, draw = nullptr;
  explicit EditorWindows(void *doc) {
    static ATOM atom = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "qorTestOutlineDraw";
      wc.cbWndExtra = 2 * sizeof(LONG_PTR);
      return RegisterClassA(&wc);
    }();
    (void)atom;
    child = CreateWindowA("qorTestOutlineDraw", "Outline", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                          500, 400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    draw = CreateWindowA("qorTestOutlineDraw", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, child,
                         reinterpret_cast<HMENU>(102), GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(draw, 0, reinterpret_cast<LONG_PTR>(doc));
  }
  ~EditorWindows() { DestroyWindow(child); }
  EditorWindows(const EditorWindows &) = delete;
  EditorWindows &operator=(const EditorWindows &) = delete;
};

}  // namespace outtest

#endif
