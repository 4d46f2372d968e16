// Stands in for the outside libraries of the console in-process: every call is recorded in
// one journal, and each answer can be changed by a test.
#ifndef CONSOLE_HARNESS_H
#define CONSOLE_HARNESS_H

#include <functional>
#include <string>
#include <vector>

#include "adm_app.h"
#include "adm_entry.h"
#include "adm_platform.h"
#include "gui_test.h"

struct FakeAnswers {
  int gcInit = 0;
  int setLocale = 0;
  int qorInit = 0;
  int createContext = 0;
  int envInit = 1;
  bool queueFails = false;
};

class ConsoleHarness {
 public:
  // Binds the platform table to the fakes and the resource libraries to the test copies.
  static void Install(const FakeAnswers& answers = FakeAnswers());
  static std::vector<std::string> Take();
  static void Add(const std::string& entry);
  static FakeAnswers answers;
  static const char* kDialogLib;
  static const char* kMessageLib;
  static const char* kSecurityLib;
};

// The console's application object started the way the program starts it.
class ConsoleRun {
 public:
  explicit ConsoleRun(const FakeAnswers& answers = FakeAnswers());
  ~ConsoleRun();
  BOOL started = FALSE;
  CAdminApp app;
  // Closes the frame and runs the exit steps.
  void Shutdown();
 private:
  bool down_ = false;
};

// The console's own message loop over app: each message goes through the console's
// pre-translation (accelerators, modeless dialogs) as in its Run. It runs for ms milliseconds,
// or until done() holds when done is given; returns whether done() held at the end.
bool ConsoleLoop(CAdminApp& app, DWORD ms, const std::function<bool()>& done = nullptr);

std::string LoadTestString(int id);

// An MDI child of the running console that carries a copy of fields as its record (window
// long 0), created through the frame's MDI client with the given window procedure.
HWND OpenRecordChild(const AdmObjectRecord& fields, bool maximized = false, WNDPROC proc = DefMDIChildProcA);

#endif
