// Replace All of 10,000 matches in a 1 MB script, and a Find whose only match is at the end,
// in the editor window under Wine. Goal: each under a second. Exits non-zero when the Find or
// the Replace All does nothing. --quick: 1,000 matches in 128 KB.
#include <windows.h>
#include <commdlg.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_calc_window.h"
#include "clb_editor.h"
#include "clb_search.h"
#include "bench_quick.h"

// Builds the script in memory and stores it as a file so that it loads through the editor's normal
// opener, then times the two operations on that one window. The exit code rests on results, not on
// the times.
int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  benchCreateConsoleFrame();
  std::string text;
  const std::string line = "FIX (\"Budget\", @CHILDREN(\"Qtr1\")) \"Sales\" = \"Units\" * \"Price\" * 1.05; ENDFIX\r\n";
  // Each line is 78 bytes with "Sales" in it once, so the matches equal the number of lines:
  // 10,000 lines make 780,000 bytes and the padding, which has no match, fills the rest.
  for (int i = 0; i < (quick ? 1000 : 10000); ++i) text += line;
  while (text.size() < (quick ? 128u << 10 : 1u << 20)) text += "/* padding to a megabyte */\r\n";
  // Nothing before this holds the word, so the Find has to pass over the whole text to reach it.
  text += "LastOne;";
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string path = std::string(temp) + "bench_calc_find.csc";
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(f);
  HWND editor = nullptr;
  if (clbOpenEditor(g_hwndMDIClient, benchScriptRecord(path), &editor) != 0) {
    std::printf("open failed\n");
    return 1;
  }
  HWND edit = clbEditControl(editor);
  ClbEditorState* state = clbEditorState(editor);

  // The search starts from the selection, so the caret must stand at the start for the full length
  // to be measured.
  SendMessageA(edit, EM_SETSEL, 0, 0);
  auto start = std::chrono::steady_clock::now();
  double cpu = benchCpuSeconds();
  int found = clbSearchText(edit, "LastOne", 1, 1, CLB_SEARCH_FROM_SELECTION);
  double find = benchSeconds(start), findCpu = benchCpuSeconds() - cpu;

  // The record below carries only flags; the two strings are handed over in the editor's state and
  // must be there before the call.
  strcpy(state->findText, "Sales");
  strcpy(state->replaceText, "Revenue");
  FINDREPLACEA record = {};
  record.lStructSize = sizeof record;
  record.Flags = FR_DOWN | FR_MATCHCASE;
  // The Find may have moved the selection, so it goes back to the start.
  SendMessageA(edit, EM_SETSEL, 0, 0);
  start = std::chrono::steady_clock::now();
  cpu = benchCpuSeconds();
  clbReplaceAll(editor, &record);
  double replace = benchSeconds(start), replaceCpu = benchCpuSeconds() - cpu;
  int length = GetWindowTextLengthA(edit);

  std::printf("%-40s %10s %10s\n", "operation", "seconds", "cpu");
  std::printf("%-40s %10.3f %10.3f (found %d)\n", quick ? "Find at the end of 128 KB" : "Find at the end of 1 MB",
              find, findCpu, found);
  std::printf("%-40s %10.3f %10.3f (%zu -> %d bytes)\n",
              quick ? "Replace All of 1,000 matches in 128 KB" : "Replace All of 10,000 matches in 1 MB", replace,
              replaceCpu, text.size(), length);
  // With the modified mark and the window's flag cleared, the close has no reason to ask about
  // saving, which would block an unattended run.
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
  SendMessageA(editor, WM_CLOSE, 0, 0);
  DeleteFileA(path.c_str());
  // Each replacement adds two bytes ("Sales" 5, "Revenue" 7), so a text that has not grown means
  // nothing was replaced.
  return found && static_cast<size_t>(length) > text.size() ? 0 : 1;
}
