// sheethost.exe: the spreadsheet host stand-in that drives the query composer through COM.
//   sheethost [/steps FILE] [/journal FILE] [/shots FOLDER] [/exit] [/title TEXT] [/at X Y]
// Runs the step file once its window is up, writes the journal to FILE when the steps are
// done and again at the end, leaves shot markers in FOLDER, and with /exit ends after the
// steps; /title and /at tell two hosts on one screen apart. Exit status 2 when the step
// file cannot be read or is malformed.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sh_run.h"
#include "sh_window.h"

namespace {

const UINT WM_SH_RUN = WM_APP + 1;

struct Options {
  std::string steps, journal, shots, title = "Sheet host";
  int x = 40, y = 40;
  bool exitAfter = false;
};

Options ParseCommandLine(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "/steps" || a == "-steps") && i + 1 < argc) o.steps = argv[++i];
    else if ((a == "/journal" || a == "-journal") && i + 1 < argc) o.journal = argv[++i];
    else if ((a == "/shots" || a == "-shots") && i + 1 < argc) o.shots = argv[++i];
    else if (a == "/exit" || a == "-exit") o.exitAfter = true;
    else if ((a == "/title" || a == "-title") && i + 1 < argc) o.title = argv[++i];
    else if ((a == "/at" || a == "-at") && i + 2 < argc) {
      o.x = atoi(argv[++i]);
      o.y = atoi(argv[++i]);
    }
  }
  return o;
}

bool ReadFile(const std::string& path, std::string* text) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  fclose(f);
  return true;
}

void WriteJournal(const ShHost& host, const std::string& path) {
  if (path.empty()) return;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  for (const std::string& line : host.Journal()) fprintf(f, "%s\r\n", line.c_str());
  fclose(f);
}

// Runs the steps from the loop, so that the window is up and dialogs have a loop to run in.
int RunSteps(HWND window, ShHost& host, const Options& o) {
  std::string text, error;
  if (!ReadFile(o.steps, &text)) error = "cannot read " + o.steps;
  ShRunOptions run;
  run.shotsFolder = o.shots;
  if (error.empty() && !shRunStepText(host, text, run, &error)) {}
  int status = 0;
  if (!error.empty()) {
    host.Note("! " + error);
    status = 2;
    if (!o.exitAfter) MessageBoxA(window, error.c_str(), "Sheet host", MB_OK | MB_ICONEXCLAMATION);
  }
  WriteJournal(host, o.journal);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseCommandLine(argc, argv);
  HRESULT ole = OleInitialize(nullptr);
  int status = 0;
  {
    ShHost host;
    HWND window = shCreateHostWindow(GetModuleHandleA(nullptr), &host, true);
    if (!window) return 1;
    SetWindowTextA(window, options.title.c_str());
    SetWindowPos(window, nullptr, options.x, options.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    if (!options.steps.empty()) PostMessageA(window, WM_SH_RUN, 0, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      // The composer's hook empties messages it has handled; they are skipped.
      if (msg.message == WM_NULL && !msg.hwnd) continue;
      if (msg.message == WM_SH_RUN && msg.hwnd == window) {
        status = RunSteps(window, host, options);
        if (options.exitAfter) DestroyWindow(window);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    host.onChange = nullptr;
    host.onJournal = nullptr;
    host.Release();
    WriteJournal(host, options.journal);
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  return status;
}
