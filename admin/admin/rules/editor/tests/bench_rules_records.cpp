// The data-file attributes over 10,000 field operations with the last 1,000 taken back and
// confirmed, and a record criteria dialog over 10,000 criteria opened and confirmed, on a
// rules editor window under Wine. Goal: each under half a second. --quick: 1,000 operations
// and criteria.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "adm_entry.h"
#include "adm_platform.h"
#include "adm_tabstrip.h"
#include "dat_criteria.h"
#include "dat_window.h"
#include "pics32.h"
#include "rules_bench_console.h"
#include "rules_fixture.h"
#include "ss32d25.h"
#include "vespane_records.h"
#include "bench_quick.h"

namespace {

using rulesbench::cpuSeconds;
using rulesbench::secondsSince;
using rulesbench::startConsoleParts;

// Times two dialogs over long lists on the editor of a new rules file: the data-file attributes,
// where operations are taken back and the rest confirmed, and the record criteria of one field.
// main puts the moves and the criteria straight into the editor state before the dialog that shows
// them opens, then drives it with sent messages. pump handles what is waiting and returns at an
// empty queue, so work a dialog posts to itself lands inside the figure being taken.
void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// kTakenBack has to stay within kOperations; it is a tenth of it in both modes. The field count is
// the same in a quick run.
uint32_t kFields = 100, kOperations = 10000, kTakenBack = 1000, kCriteria = 10000;

}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) {
    kOperations = 1000;
    kTakenBack = 100;
    kCriteria = 1000;
    std::printf("quick: 1,000 operations, 100 taken back, 1,000 criteria\n");
  }
  if (!startConsoleParts()) {
    std::printf("the client library or the controls did not start\n");
    return 1;
  }
  // Has to come before the dialogs: creating one normally fails when its template names a window
  // class that is not registered.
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
  if (s->fieldCapacity < kFields && datGrowFieldArrays(s, kFields) == 0) return 1;
  s->fieldCount = kFields;
  for (uint32_t i = 0; i < kOperations; ++i) {
    // The remainder is taken in 32 bits before the cast, so large i cannot be cut short. For i =
    // 15 the move is from 105 % 100 + 1 = 6 to 195 % 100 + 1 = 96.
    uint16_t from = static_cast<uint16_t>(1 + (i * 7) % kFields), to = static_cast<uint16_t>(1 + (i * 13) % kFields);
    if (datApplyMove(s, makeRule(22, {from, to})) != DAT_OK) return 1;
  }

  double cpu = cpuSeconds();
  auto start = std::chrono::steady_clock::now();
  // The dialog receives a pointer to this block, which therefore has to outlive it.
  DatFileAttrParams params = {editor};
  HWND dlg = CreateDialogParamA(view->strings, "DAT_FILEATTR_DLG", editor, datFileAttrDlgProc,
                                reinterpret_cast<LPARAM>(&params));
  pump();
  double opened = secondsSince(start);
  if (!dlg) {
    std::printf("the data-file attributes did not open\n");
    return 1;
  }
  start = std::chrono::steady_clock::now();
  HWND operations = GetDlgItem(dlg, IDC_DATFA_OPS);
  // Selects the last row, index 9,999 for 10,000 rows. The loop below does not select again, so
  // later take-backs work on whatever selection the dialog leaves.
  SendMessageA(operations, LB_SETCURSEL, static_cast<WPARAM>(SendMessageA(operations, LB_GETCOUNT, 0, 0) - 1), 0);
  for (uint32_t i = 0; i < kTakenBack; ++i) SendMessageA(dlg, WM_COMMAND, IDC_DATFA_TAKEBACK, 0);
  pump();
  double takenBack = secondsSince(start);
  start = std::chrono::steady_clock::now();
  SendMessageA(dlg, WM_COMMAND, IDOK, 0);
  double confirmed = secondsSince(start);
  // Covers opening, taking back and confirming; the criteria dialog is timed by the wall clock
  // alone.
  cpu = cpuSeconds() - cpu;
  DestroyWindow(dlg);
  // Counted after OK. If every take-back removes one rule, 10,000 operations less 1,000 leave
  // 9,000.
  uint32_t rules = 0;
  for (DatRuleNode* n = s->rules; n; n = n->next) ++rules;

  DatCriterionNode* list = nullptr;
  // tail points at the link to fill next, first list itself and then each node's next, so
  // appending needs neither a walk nor a special first case.
  DatCriterionNode** tail = &list;
  for (uint32_t i = 0; i < kCriteria; ++i) {
    auto* node = static_cast<DatCriterionNode*>(datAlloc(sizeof(DatCriterionNode)));
    // Cycles the first argument through 1 to 8 and the second through 0 and 1; i = 9 gives 2, 1
    // and the text "9".
    node->criterion = datNewCriterion(static_cast<uint16_t>(1 + i % 8), i % 2, std::to_string(i).c_str());
    *tail = node;
    tail = &node->next;
  }
  DatField* field = datFieldAt(s, 1);
  datStoreCriteria(field, DAT_CRITERIA_SELECT, list, 1, 1);
  // main still owns the list it built and frees it before the dialog opens; from here on the
  // field's stored criteria are what counts.
  datFreeCriterionList(&list);
  start = std::chrono::steady_clock::now();
  DatRecordParams criteria = {editor, DAT_CRITERIA_SELECT, field};
  dlg = CreateDialogParamA(view->strings, "DAT_RECSELECT_DLG", editor, datRecordCriteriaDlgProc,
                           reinterpret_cast<LPARAM>(&criteria));
  pump();
  if (!dlg) {
    std::printf("the criteria dialog did not open\n");
    return 1;
  }
  SendMessageA(dlg, WM_COMMAND, IDOK, 0);
  double criteriaSeconds = secondsSince(start);
  DestroyWindow(dlg);

  std::printf("%-52s %8s\n", "rules records dialogs", "seconds");
  std::printf("%-52s %8.3f\n", "data-file attributes opened over 10,000 operations", opened);
  std::printf("%-52s %8.3f\n", "the last 1,000 taken back", takenBack);
  std::printf("%-52s %8.3f\n", "confirmed", confirmed);
  std::printf("%-52s %8.3f  (goal: under 0.5)\n", "attributes in all", opened + takenBack + confirmed);
  std::printf("%-52s %8.3f\n", "  their CPU time (user and kernel)", cpu);
  std::printf("%-52s %8.3f  (goal: under 0.5)\n", "criteria dialog of 10,000 opened and confirmed", criteriaSeconds);
  std::printf("rules left %u, criteria kept %u\n", rules, field->selectCount);
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
  // The changes made above may have marked the state as modified, so this mark is cleared along
  // with the window's before the editor goes.
  s->modified = 0;
  SendMessageA(g_hwndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(editor), 0);
  return 0;
}
