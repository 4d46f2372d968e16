// Opening and cancelling the dimension-build settings ("DAT_OUTUPDATE") over 1,000 dimensions
// of 1,000 entries each in the editor window under Wine: the copy taken at opening (records and
// texts; entry lists are copied at their first edit), the lists filled, and Cancel putting the
// records back. Goal: under 0.2 s. --quick: 100 dimensions of 100 entries.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "adm_entry.h"
#include "adm_platform.h"
#include "adm_tabstrip.h"
#include "dat_dimlist.h"
#include "dat_optdlg.h"
#include "dat_window.h"
#include "pics32.h"
#include "rules_bench_console.h"
#include "rules_fixture.h"
#include "ss32d25.h"
#include "bench_quick.h"

namespace {

using rulesbench::cpuSeconds;
using rulesbench::secondsSince;
using rulesbench::startConsoleParts;

uint32_t kDimensions = 1000, kEntries = 1000;

// Entries built from the back, so the list is in number order without searching it.
DatDimensionEntry* entryList(uint32_t dim) {
  DatDimensionEntry* head = nullptr;
  for (uint32_t i = kEntries; i-- > 0;) {
    auto* e = static_cast<DatDimensionEntry*>(datAlloc(sizeof(DatDimensionEntry)));
    e->number = i;
    e->text = datStrDup(("E" + std::to_string(dim) + "_" + std::to_string(i)).c_str());
    e->next = head;
    head = e;
  }
  return head;
}

void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) {
    kDimensions = 100;
    kEntries = 100;
    std::printf("quick: 100 dimensions of 100 entries\n");
  }
  if (!startConsoleParts()) {
    std::printf("the client library or the controls did not start\n");
    return 1;
  }
  tswRegisterClasses(g_hInstance);
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  memset(record, 0, sizeof *record);
  record->kind = ADM_KIND_RULES;
  HWND editor = nullptr;
  if (datOpenEditor(g_hwndMDIClient, record, &editor) != 0 || !editor) {
    std::printf("the editor did not open\n");
    return 1;
  }
  DatEditorView* view = datViewOf(editor);
  DatEditorState* s = view->state;
  for (uint32_t i = 0; i < kDimensions; ++i) {
    DatDimension* d = datNewDimension(("Dim" + std::to_string(i)).c_str());
    d->definedInRules = 1;
    d->listU = entryList(i);
    datAppendDimension(&s->dimensions, d);
  }
  // The copy taken and freed on its own first, to see its share of opening and cancelling.
  DatDimension* before = nullptr;
  auto start = std::chrono::steady_clock::now();
  datCopyDimensionList(&before, s->dimensions);
  double copied = secondsSince(start);
  start = std::chrono::steady_clock::now();
  datFreeDimensionList(&before);
  double freed = secondsSince(start);
  start = std::chrono::steady_clock::now();
  DatDimension* shared = nullptr;
  datShareDimensionList(&shared, s->dimensions);
  double sharedCopy = secondsSince(start);
  datFreeDimensionList(&shared);
  datCopyDimensionList(&before, s->dimensions);
  // One of the dialog's lists filled on its own, hidden as a page not shown keeps it.
  HWND box = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL, 0, 0, 100, 200,
                             editor, nullptr, g_hInstance, nullptr);
  start = std::chrono::steady_clock::now();
  datFillDimensionList(box, s->dimensions, 1, 1);
  double filled = secondsSince(start);
  DestroyWindow(box);
  struct {
    HWND editor;
    uintptr_t rest[4];
  } params = {editor, {}};
  double cpu = cpuSeconds();
  start = std::chrono::steady_clock::now();
  HWND dlg = CreateDialogParamA(view->strings, "DAT_OUTUPDATE", editor, datDimBuildDlgProc,
                                reinterpret_cast<LPARAM>(&params));
  pump();
  double opened = secondsSince(start);
  if (!dlg) {
    std::printf("the dimension-build settings did not open\n");
    return 1;
  }
  start = std::chrono::steady_clock::now();
  SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  DestroyWindow(dlg);
  double cancelled = secondsSince(start);
  cpu = cpuSeconds() - cpu;
  std::printf("%-48s %8s\n", "dimension-build settings (1,000 x 1,000)", "seconds");
  std::printf("%-48s %8.3f\n", "a whole deep copy alone", copied);
  std::printf("%-48s %8.3f\n", "freeing a whole copy alone", freed);
  std::printf("%-48s %8.3f\n", "the copy taken at opening alone", sharedCopy);
  std::printf("%-48s %8.3f\n", "a hidden list of the dimensions filled alone", filled);
  std::printf("%-48s %8.3f\n", "open: copy taken and lists filled", opened);
  std::printf("%-48s %8.3f\n", "cancel: the records put back", cancelled);
  std::printf("%-48s %8.3f  (goal: under 0.2)\n", "open and cancel", opened + cancelled);
  std::printf("%-48s %8.3f\n", "  their CPU time (user and kernel)", cpu);
  const bool restored = datSameDimensionList(before, s->dimensions);
  std::printf("dialog opened, list restored %s\n", restored ? "exactly" : "NOT EXACTLY");
  datFreeDimensionList(&before);
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
  SendMessageA(g_hwndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(editor), 0);
  return restored ? 0 : 1;
}
