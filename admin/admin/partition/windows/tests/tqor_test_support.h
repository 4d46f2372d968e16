// What the partition module's Wine tests share: boxes recorded and answered by script, texts
// in the code page the module shows them in, and the program module standing in for the
// console's.
#ifndef TQOR_TEST_SUPPORT_H
#define TQOR_TEST_SUPPORT_H

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "tqor_console.h"
#include "tqor_error.h"

namespace tqortest {

struct Box {
  std::string caption;
  std::string text;
  UINT style;
};

// Every box shown while a Boxes lives is recorded; each takes the next scripted answer
// (IDOK when none is left).
class Boxes {
 public:
  Boxes() : previous_(tqorSetMessageBox(Record)) {
    current() = this;
    static HINSTANCE self = GetModuleHandleA(nullptr);
    savedModule_ = tqorConsole().programModule;
    tqorConsole().programModule = &self;
  }
  ~Boxes() {
    tqorSetMessageBox(previous_);
    tqorConsole().programModule = savedModule_;
    current() = nullptr;
  }
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;

  std::vector<Box> shown;
  std::deque<int> answers;

 private:
  static Boxes*& current() {
    static Boxes* boxes = nullptr;
    return boxes;
  }
  static int Record(HWND, const char* text, const char* caption, UINT style) {
    Boxes* b = current();
    if (!b) return IDOK;
    b->shown.push_back({caption ? caption : "", text ? text : "", style});
    if (b->answers.empty()) return IDOK;
    int answer = b->answers.front();
    b->answers.pop_front();
    return answer;
  }
  TQorMessageBoxFn previous_;
  HINSTANCE* savedModule_;
};

// A UTF-8 text in code page 932, as the module's boxes carry it.
inline std::string Cp932(const char* utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], n);
  int m = WideCharToMultiByte(932, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(m), '\0');
  WideCharToMultiByte(932, 0, wide.c_str(), -1, &out[0], m, nullptr, nullptr);
  out.resize(strlen(out.c_str()));
  return out;
}

}  // namespace tqortest

#endif
