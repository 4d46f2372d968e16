// The Windows part of bench_rules_samples: the 200 records by 200 fields of the model's part,
// with the same replacements, shown by a full refresh of the editor window's grid under Wine.
// Goal: a refresh under a quarter of a second.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "adm_entry.h"
#include "adm_platform.h"
#include "dat_window.h"
#include "rules_bench_console.h"
#include "ss32d25.h"

int timeGridRefresh(void (*fill)(DatEditorState*), uint32_t rows, uint32_t columns) {
  if (!rulesbench::startConsoleParts()) {
    std::printf("grid refresh: the client library or the controls did not start\n");
    return 1;
  }
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  memset(record, 0, sizeof *record);
  record->kind = ADM_KIND_RULES;
  HWND editor = nullptr;
  if (datOpenEditor(g_hwndMDIClient, record, &editor) != 0 || !editor) {
    std::printf("grid refresh: the editor did not open\n");
    return 1;
  }
  DatEditorView& v = *datViewOf(editor);
  fill(v.state);
  auto getText = reinterpret_cast<GridGetCellTextFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA(GRID_LIBRARY_NAME), MAKEINTRESOURCEA(GRID_ORD_GETCELLTEXT))));
  auto columnCount = reinterpret_cast<GridGetCountFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA(GRID_LIBRARY_NAME), MAKEINTRESOURCEA(GRID_ORD_GETCOLUMNCOUNT))));
  double seconds[3];
  for (double& t : seconds) {
    auto start = std::chrono::steady_clock::now();
    datRefreshGrid(v);
    t = rulesbench::secondsSince(start);
  }
  // The figures count only when the grid shows what the model holds in its last cell.
  char* expected = datCellText(v.state, columns, rows);
  char shown[GRID_CELL_TEXT_MAX + 1] = "";
  if (getText) getText(v.grid, static_cast<int>(columns), static_cast<int>(rows), shown);
  const bool whole = expected && strcmp(expected, shown) == 0 && columnCount &&
                     columnCount(v.grid) == static_cast<int>(columns) && v.state->sampleCount == rows;
  datFree(expected);
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
  v.state->modified = 0;
  SendMessageA(g_hwndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(editor), 0);
  if (!whole) {
    std::printf("grid refresh: the grid does not show the %u x %u samples\n", columns, rows);
    return 1;
  }
  std::sort(seconds, seconds + 3);
  std::printf("grid refresh of %u x %u under Wine: min %.3f s, median %.3f s, max %.3f s (goal: under 0.25)\n",
              columns, rows, seconds[0], seconds[1], seconds[2]);
  return 0;
}
