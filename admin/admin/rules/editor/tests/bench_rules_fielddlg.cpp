// The rules editor's field dialogs under Wine over 1,000 fields: the field properties of all
// of them at once, each with 100 replacements, opened and confirmed; the move dialog opened,
// a field moved and confirmed. Goal: each under half a second. --quick: 100 fields, 10
// replacements each.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "adm_entry.h"
#include "adm_platform.h"
#include "dat_fielddlg.h"
#include "pics32.h"
#include "rules_bench_console.h"
#include "ss32d25.h"
#include "vespane_ids.h"
#include "bench_quick.h"

namespace {

using rulesbench::secondsSince;
using rulesbench::startConsoleParts;

// Times two field dialogs on an editor filled from a data file of one record. main gives every
// field its replacements, selects cells through functions exported by the grid library, and calls
// datReadGridSelection before each dialog so that the view knows the selection. timeDialog then
// opens the dialog, lets a script press its buttons and destroys it. A negative time stands for a
// dialog that did not open and ends the run without figures.
uint32_t kFields = 1000, kReplacements = 100;

void pump() {
  MSG msg;
  // PeekMessageA returns at once on an empty queue, where GetMessageA would wait and never let the
  // benchmark go on.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// A dialog of the rules library opened modeless, its posted work done, then the script run.
template <typename Script>
double timeDialog(DatEditorView& v, const char* name, DLGPROC proc, Script script) {
  // The clock starts before creation because WM_INITDIALOG runs inside CreateDialogParamA, and
  // filling the controls there is part of the cost.
  auto start = std::chrono::steady_clock::now();
  HWND dlg = CreateDialogParamA(v.strings, name, v.editor, proc, reinterpret_cast<LPARAM>(v.editor));
  if (!dlg) return -1;
  pump();
  script(dlg);
  pump();
  // A modeless dialog lasts until DestroyWindow, so its removal is counted as well.
  DestroyWindow(dlg);
  return secondsSince(start);
}

void press(HWND dlg, int id) {
  // Sends the dialog the notification a clicked button would send. The button itself is not
  // touched, and the call returns when the handler has finished.
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) {
    kFields = 100;
    kReplacements = 10;
    std::printf("quick: 100 fields, 10 replacements each\n");
  }
  if (!startConsoleParts()) {
    std::printf("the client library or the controls did not start\n");
    return 1;
  }
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string data = std::string(temp) + "bench_fielddlg.txt";
  std::string text;
  // The number of values on this line is what fieldCount is checked against after the read; 100
  // fields give 0 to 99.
  for (uint32_t f = 0; f < kFields; ++f) text += (f ? "\t" : "") + std::to_string(f);
  text += "\r\n";
  HANDLE file = CreateFileA(data.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);

  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  memset(record, 0, sizeof *record);
  // fileName stays null from the memset, so the editor starts on a new rules file instead of one
  // from disk.
  record->kind = ADM_KIND_RULES;
  HWND editor = nullptr;
  if (datOpenEditor(g_hwndMDIClient, record, &editor) != 0) {
    std::printf("open failed\n");
    return 1;
  }
  DatEditorView& v = *datViewOf(editor);
  DatEditorState* s = v.state;
  if (datReadSampleRecords(v, "", "", "", data.c_str(), QOR_OBJ_TXT) != 0 || s->fieldCount != kFields) {
    std::printf("the data file of %u fields was not read (%u fields)\n", kFields, s->fieldCount);
    return 1;
  }
  for (uint32_t n = 1; n <= s->fieldCount; ++n) {
    DatField* f = datFieldAt(s, n);
    for (uint32_t r = 0; r < kReplacements; ++r) {
      auto* e = static_cast<DatReplace*>(datAlloc(sizeof(DatReplace)));
      e->find = datStrDup(("find" + std::to_string(r)).c_str());
      e->replacement = datStrDup(("with" + std::to_string(r)).c_str());
      // Alternates 0, 1, 0, 1, so half of the replacements have the setting on.
      e->wholeWord = r & 1;
      datAppendReplace(f, e);
    }
  }
  HMODULE grid = GetModuleHandleA(GRID_LIBRARY_NAME);
  // The ordinal travels in the low word of the name argument, which is what MAKEINTRESOURCEA
  // builds. GetModuleHandleA is enough here because startConsoleParts has already loaded the
  // library.
  auto setActive = reinterpret_cast<GridSetActiveCellFn>(
      reinterpret_cast<void*>(GetProcAddress(grid, MAKEINTRESOURCEA(GRID_ORD_SETACTIVECELL))));
  auto selectBlock = reinterpret_cast<GridSelectBlockFn>(
      reinterpret_cast<void*>(GetProcAddress(grid, MAKEINTRESOURCEA(GRID_ORD_SELECTBLOCK))));
  setActive(v.grid, 1, 1);
  // Coordinates are column first: the block runs along row 1 from the first field to the last.
  GRIDCELLCOORD first = {1, 1}, last = {static_cast<LONG>(s->fieldCount), 1};
  selectBlock(v.grid, &first, &last);
  datReadGridSelection(v);

  double properties = timeDialog(v, "DAT_FIELDPROP_DLG", datFieldPropDlgProc, [](HWND dlg) { press(dlg, IDOK); });
  uint32_t lines = 0;
  // Field kFields sits at index kFields - 1. The count is printed beside the times, so a run in
  // which OK lost replacements can be seen.
  for (const DatReplace* r = s->fields[kFields - 1]->replaces; r; r = r->next) ++lines;

  // The middle field leaves room for the ten steps up: 500 can go to 490, or 50 to 40 in a quick
  // run.
  setActive(v.grid, static_cast<int>(kFields / 2), 1);
  datReadGridSelection(v);
  double move = timeDialog(v, "DAT_MOVE_DLG", datMoveDlgProc, [](HWND dlg) {
    for (int i = 0; i < 10; ++i) press(dlg, IDC_DATMOVE_UP);
    press(dlg, IDOK);
  });

  if (properties < 0 || move < 0) {
    std::printf("the %s dialog did not open\n", properties < 0 ? "field properties" : "move");
    return 1;
  }
  std::printf("%-52s %8s\n", "rules field dialogs (1,000 fields)", "seconds");
  std::printf("%-52s %8.3f  (goal: under 0.5)\n", "properties of all, 100 replacements each, OK", properties);
  std::printf("%-52s %8.3f  (goal: under 0.5)\n", "move dialog, one field up ten places, OK", move);
  std::printf("fields %u, replacements kept on the last %u, rules %s\n", s->fieldCount, lines,
              s->rules ? "recorded" : "none");
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
  SendMessageA(g_hwndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(editor), 0);
  DeleteFileA(data.c_str());
  return 0;
}
