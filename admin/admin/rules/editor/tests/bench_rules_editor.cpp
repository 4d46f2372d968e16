// Opening a rules file of 1,000 fields and 1,000 field operations in the editor window under
// Wine, reading 200 sample records of 1,000 fields through those operations (the read ends
// with a refresh of the grid) and refreshing once more. Goal: open and read under a second.
// --quick: 100 fields and operations, 50 samples.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "adm_entry.h"
#include "adm_platform.h"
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

// Times how a rules file gets through the editor window. main writes a rules file and a
// tab-separated data file into the temporary directory, opens the first in an editor, reads the
// second through its operations, then times one more refresh and the single steps of the read on
// the same state. The counts below size both files, and the field and sample counts are checked
// again after the read, so they must be final before either file is written. No figure is printed
// unless the status and both counts match.
uint32_t kFields = 1000, kOperations = 1000, kSamples = 200;

bool writeRulesFile(const std::string& path) {
  // This state has no window: it exists to let the model write the file, and is freed once that is
  // done.
  DatEditorState* s = datNewEditorState(reinterpret_cast<void*>(static_cast<uintptr_t>(g_hLocalContext)));
  if (!s || datGrowFieldArrays(s, kFields) == 0) return false;
  s->fieldCount = kFields;
  for (uint32_t i = 0; i < kFields; ++i) {
    // Field numbers start at 1 while columnWidths starts at 0, so width 0 belongs to field 1,
    // named F1.
    datFieldAt(s, i + 1)->dataLoadName = datStrDup(("F" + std::to_string(i + 1)).c_str());
    s->columnWidths[i] = 10.0;
  }
  for (uint32_t i = 0; i < kOperations; ++i) {
    // Steps of 7 and 13 share no factor with 1,000 or 100, so each sequence reaches every field
    // once before it repeats. With 1,000 fields, i = 143 gives 1001 % 1000 + 1 = 2 and 1859 % 1000
    // + 1 = 860, a move from 2 to 860.
    uint16_t from = static_cast<uint16_t>(1 + (i * 7) % kFields), to = static_cast<uint16_t>(1 + (i * 13) % kFields);
    if (datApplyMove(s, makeRule(22, {from, to})) != DAT_OK) return false;
  }
  int status = datWriteRulesModel(s, path.c_str());
  datFreeEditorState(s);
  return status == 0;
}

void writeDataFile(const std::string& path) {
  std::string text;
  for (uint32_t r = 0; r < kSamples; ++r) {
    // Each value is unique in the file: record 2, field 3 of 1,000 holds 2003. The tab goes before
    // every value but the first, so no empty field trails the record.
    for (uint32_t f = 0; f < kFields; ++f) text += (f ? "\t" : "") + std::to_string(r * kFields + f);
    text += "\r\n";
  }
  // CREATE_ALWAYS replaces a file left by an earlier run. The share mode is 0, so the handle has
  // to be closed before the editor can open the file.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) {
    kFields = 100;
    kOperations = 100;
    kSamples = 50;
    std::printf("quick: 100 fields, 100 operations, 50 samples\n");
  }
  if (!startConsoleParts()) {
    std::printf("the client library or the controls did not start\n");
    return 1;
  }
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  // GetTempPathA returns a path ending in a backslash, so the names are appended directly.
  std::string rules = std::string(temp) + "bench_rules_editor.rul", data = std::string(temp) + "bench_rules_data.txt";
  if (!writeRulesFile(rules)) {
    std::printf("writing the rules file failed\n");
    return 1;
  }
  writeDataFile(data);
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  memset(record, 0, sizeof *record);
  record->kind = ADM_KIND_RULES;
  record->fileName = memStrDup(rules.c_str(), __FILE__, __LINE__);

  double cpu = cpuSeconds();
  auto start = std::chrono::steady_clock::now();
  HWND editor = nullptr;
  int status = datOpenEditor(g_hwndMDIClient, record, &editor);
  double opened = secondsSince(start);
  if (status != 0) {
    std::printf("open failed: %d\n", status);
    return 1;
  }
  DatEditorView* view = datViewOf(editor);
  DatEditorState* s = view->state;
  // Set ahead of the read, since the check below expects exactly this many samples.
  s->viewCount = kSamples;
  start = std::chrono::steady_clock::now();
  status = datReadSampleRecords(*view, "", "", "", data.c_str(), QOR_OBJ_TXT);
  double read = secondsSince(start);
  // Taken before the extra refresh, so the CPU time covers the same span as the "open and read"
  // figure.
  cpu = cpuSeconds() - cpu;
  start = std::chrono::steady_clock::now();
  datRefreshGrid(*view);
  double refreshed = secondsSince(start);
  if (status != 0 || s->sampleCount != kSamples || s->fieldCount != kFields) {
    std::printf("the samples were not read: status %d, %u samples of %u fields\n", status, s->sampleCount,
                s->fieldCount);
    return 1;
  }
  // The parts of the read again one by one, to see where its time goes.
  start = std::chrono::steady_clock::now();
  datTokenizeSamples(s);
  double tokenized = secondsSince(start);
  start = std::chrono::steady_clock::now();
  datReapplyRules(s);
  double reapplied = secondsSince(start);
  // Cleared between two clock readings, so its cost falls into neither the figure before nor the
  // one after.
  datClearSourcePane(view->pane);
  start = std::chrono::steady_clock::now();
  datFillSourcePane(view->pane, s);
  double paneFilled = secondsSince(start);
  std::printf("%-44s %8s\n", "rules editor (1,000 fields, 1,000 moves)", "seconds");
  std::printf("%-44s %8.3f\n", "open the rules file", opened);
  std::printf("%-44s %8.3f\n", "read 200 samples through them, shown", read);
  std::printf("%-44s %8.3f\n", "refresh the grid once more", refreshed);
  std::printf("%-44s %8.3f\n", "  its parts: split the records", tokenized);
  std::printf("%-44s %8.3f\n", "  apply the 1,000 operations to each", reapplied);
  std::printf("%-44s %8.3f\n", "  fill the source pane", paneFilled);
  std::printf("%-44s %8.3f  (goal: under 1)\n", "open and read", opened + read);
  std::printf("%-44s %8.3f\n", "  their CPU time (user and kernel)", cpu);
  std::printf("samples %u, fields %u, status %d\n", s->sampleCount, s->fieldCount, status);
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
  // SendMessageA returns once the window has been dealt with, so the files are deleted after that.
  SendMessageA(g_hwndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(editor), 0);
  DeleteFileA(rules.c_str());
  DeleteFileA(data.c_str());
  return 0;
}
