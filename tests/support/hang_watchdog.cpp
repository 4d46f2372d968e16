// Linked into every Windows test program. A case that runs far past any case's normal time
// (usually a modal loop that nobody answers) ends the program at once, after writing which
// case it was and every window of the process, instead of leaving CTest to wait out its
// time-out. QOR_TEST_HANG_SECONDS sets the bound (default 300; 0 turns the watch off).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

std::string textOf(HWND wnd) {
  char buf[512] = "";
  GetWindowTextA(wnd, buf, sizeof buf);
  return buf;
}

BOOL CALLBACK dumpChild(HWND wnd, LPARAM) {
  char cls[64] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  std::fprintf(stderr, "      child %p id %ld %s \"%s\"%s\n", static_cast<void*>(wnd),
               static_cast<long>(GetDlgCtrlID(wnd)), cls, textOf(wnd).c_str(),
               IsWindowVisible(wnd) ? "" : " hidden");
  return TRUE;
}

BOOL CALLBACK dumpTop(HWND wnd, LPARAM) {
  DWORD pid = 0;
  DWORD tid = GetWindowThreadProcessId(wnd, &pid);
  if (pid != GetCurrentProcessId()) return TRUE;
  char cls[64] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  std::fprintf(stderr, "  window %p thread %lu %s \"%s\"%s%s owner %p\n", static_cast<void*>(wnd),
               static_cast<unsigned long>(tid), cls, textOf(wnd).c_str(),
               IsWindowVisible(wnd) ? " visible" : " hidden", IsWindowEnabled(wnd) ? " enabled" : " disabled",
               static_cast<void*>(GetWindow(wnd, GW_OWNER)));
  // Dialogs and message boxes say what they are waiting for through their controls.
  if (std::string(cls) == "#32770") EnumChildWindows(wnd, dumpChild, 0);
  return TRUE;
}

class HangWatchdog : public ::testing::EmptyTestEventListener {
 public:
  explicit HangWatchdog(DWORD seconds) : limit_(seconds * 1000) {
    CloseHandle(CreateThread(nullptr, 0, watch, this, 0, nullptr));
  }

  void OnTestStart(const ::testing::TestInfo& info) override {
    std::lock_guard<std::mutex> g(lock_);
    name_ = std::string(info.test_suite_name()) + "." + info.name();
    started_ = GetTickCount();
    running_ = true;
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard<std::mutex> g(lock_);
    running_ = false;
  }

 private:
  static DWORD WINAPI watch(void* self) {
    for (;;) {
      Sleep(1000);
      static_cast<HangWatchdog*>(self)->check();
    }
  }

  void check() {
    std::string name;
    {
      std::lock_guard<std::mutex> g(lock_);
      if (!running_ || GetTickCount() - started_ < limit_) return;
      name = name_;
    }
    std::fprintf(stderr, "\n%s has run for more than %lu s: it is taken to hang. Windows of the process:\n",
                 name.c_str(), static_cast<unsigned long>(limit_ / 1000));
    EnumWindows(dumpTop, 0);
    std::fflush(stderr);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
  }

  const DWORD limit_;
  std::mutex lock_;
  std::string name_;
  DWORD started_ = 0;
  bool running_ = false;
};

const bool g_installed = [] {
  const char* value = std::getenv("QOR_TEST_HANG_SECONDS");
  long seconds = value ? std::strtol(value, nullptr, 10) : 300;
  if (seconds > 0)
    ::testing::UnitTest::GetInstance()->listeners().Append(new HangWatchdog(static_cast<DWORD>(seconds)));
  return true;
}();

}  // namespace
