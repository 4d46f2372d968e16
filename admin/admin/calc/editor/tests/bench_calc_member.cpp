// The member pane's search through a dimension of 100,000 members, under Wine: the match at
// the dimension's end, found and shown in the member list. Goal: under a second. Exits non-zero
// when the member is not shown. --quick: 10,000 members.
#include <windows.h>
#include <commdlg.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "adm_platform.h"
#include "bench_calc_window.h"
#include "calc_test_outline.h"
#include "clb_editor.h"
#include "out_model.h"
#include "qormbrn.h"
#include "bench_quick.h"

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  benchCreateConsoleFrame();
  admBindPlatform();  // the member-list control's library
  HWND editor = nullptr;
  if (clbOpenEditor(g_hwndMDIClient, benchScriptRecord(""), &editor) != 0) {
    std::printf("open failed\n");
    return 1;
  }
  ClbEditorState* state = clbEditorState(editor);
  HWND pane = GetDlgItem(editor, CLB_ID_MEMBERS);
  const size_t members = quick ? 10000 : 100000;
  auto start = std::chrono::steady_clock::now();
  CalcOutline outline(calcGeneratedOutline(members));
  double build = benchSeconds(start);
  // The editor owns the outline from here, as after a load.
  state->outlineRoot = outline.root;
  state->aliasTableCount = outline.aliasTables;
  state->outlineDocument = outNewOutlineDocument();
  outline.root = nullptr;
  SendMessageA(pane, CLB_MSG_FILL_MEMBERS, 0, reinterpret_cast<LPARAM>(state->outlineRoot));
  HWND dimensions = GetDlgItem(pane, 101);
  LRESULT row = SendMessageA(dimensions, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>("Product"));
  SendMessageA(dimensions, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageA(pane, WM_COMMAND, MAKEWPARAM(101, LBN_SELCHANGE), reinterpret_cast<LPARAM>(dimensions));

  char last[32];
  std::snprintf(last, sizeof last, "M%zu", members - 1);
  strcpy(state->memberFindText, last);
  FINDREPLACEA record = {};
  record.lStructSize = sizeof record;
  record.Flags = FR_DOWN | FR_MATCHCASE;
  start = std::chrono::steady_clock::now();
  clbFindMember(pane, &record);
  double search = benchSeconds(start);
  HWND list = GetDlgItem(pane, 102);
  LRESULT current = SendMessageA(list, LB_GETCURSEL, 0, 0);
  auto* found = reinterpret_cast<OutlineMember*>(SendMessageA(list, MLB_GETMEMBER, static_cast<WPARAM>(current), 0));

  std::printf("%-48s %10s\n", "operation", "seconds");
  std::printf("%-48s %10.3f\n", quick ? "Outline of 10,000 members built" : "Outline of 100,000 members built", build);
  std::printf("%-48s %10.3f (%s)\n", "Member search to the end of the dimension", search,
              current != LB_ERR && found && found->name ? found->name : "not shown");
  const bool shown = current != LB_ERR && found && found->name && strcmp(found->name, last) == 0;
  SendMessageA(editor, WM_CLOSE, 0, 0);
  return shown ? 0 : 1;
}
