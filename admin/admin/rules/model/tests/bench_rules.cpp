// Reads rules files of 10^5 and 10^6 rules; prints the time per file and per rule, which
// should stay flat as the file grows (the goal: 10^6 rules in under a second natively).
// Then reads a file of 1,000 dimensions with 1,000 entries in each entry list. --quick: 10^4
// rules, 100 dimensions of 100 entries.
#include <stdio.h>

#include <chrono>
#include <ctime>
#include <string>

#include "bench_quick.h"

#include "rules_fixture.h"

namespace {

// A file whose rules record holds `count` rules: field operations kept in the rule list
// (moves) mixed with field rules (trim flags), as a long-lived rules file has them.
bool writeRulesFile(const std::string& path, uint32_t count) {
  QORHFILE f = nullptr;
  if (qORCreateFile(nullptr, &f, path.c_str())) return false;
  uint8_t header[QOR_FILE_HEADER_SIZE] = {};
  uint8_t global[] = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  uint32_t pos = 0;
  bool ok = !qORWriteHeader(nullptr, f, 900, header) && !qORWriteOpcode(nullptr, f, 3000, 3) &&
            !qORBeginOpcode(nullptr, f, 3005, 3, &pos) && !qORWrite(nullptr, f, global, sizeof global) &&
            !qOREndOpcode(nullptr, f, pos) && !qORBeginOpcode(nullptr, f, 3015, 3, &pos);
  uint8_t n[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                  static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
  ok = ok && !qORWrite(nullptr, f, n, 4);
  DatRule* move = makeRule(22, {1, 2});
  DatRule* trim = makeRule(3, {3});
  for (uint32_t i = 0; ok && i < count; ++i) ok = !qORWriteRule(nullptr, f, i % 2 ? trim : move);
  qORFreeRule(nullptr, move);
  qORFreeRule(nullptr, trim);
  ok = ok && !qOREndOpcode(nullptr, f, pos) && !qORWriteOpcode(nullptr, f, 3450, 3);
  return !qORCloseFile(nullptr, f) && ok;
}

// Reads back a file of 1,000 dimensions whose lists U and V hold 1,000 entries each.
int readDimensionEntries() {
  const uint32_t kDimensions = qorBenchSize(1000u, 100u), kEntries = qorBenchSize(1000u, 100u);
  DatEditorState* s = datNewEditorState(testContext());
  for (uint32_t i = 0; i < kDimensions; ++i) {
    DatDimension* d = datNewDimension(("Dim" + std::to_string(i)).c_str());
    d->definedInRules = 1;
    DatDimensionEntry** lists[] = {&d->listU, &d->listV};
    for (DatDimensionEntry** list : lists)
      for (uint32_t n = kEntries; n-- > 0;) {
        auto* e = static_cast<DatDimensionEntry*>(datAlloc(sizeof(DatDimensionEntry)));
        e->number = n;
        e->text = datStrDup(("E" + std::to_string(i) + "_" + std::to_string(n)).c_str());
        e->next = *list;
        *list = e;
      }
    datAppendDimension(&s->dimensions, d);
  }
  const std::string path = "bench_rules_entries.rul";
  int st = datWriteRulesModel(s, path.c_str());
  datFreeEditorState(s);
  if (st) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  s = datNewEditorState(testContext());
  std::clock_t cpu = std::clock();
  auto t0 = std::chrono::steady_clock::now();
  st = datReadRulesFile(s, path.c_str());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double cpuSeconds = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
  uint32_t entries = 0;
  for (const DatDimension* d = s->dimensions; d; d = d->next) entries += datCountEntries(d->listU) + datCountEntries(d->listV);
  printf("rules file of %u dimensions x 2 x %u entries: read %.3f s (CPU %.3f s), %u entries, status %d\n",
         kDimensions, kEntries, seconds, cpuSeconds, entries, st);
  datFreeEditorState(s);
  remove(path.c_str());
  return st == 0 && entries == 2 * kDimensions * kEntries ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  for (uint32_t count : {100000u, 1000000u}) {
    if (quick && count > 100000u) break;
    if (quick) count = 10000;
    std::string path = "bench_rules_" + std::to_string(count) + ".rul";
    if (!writeRulesFile(path, count)) {
      fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    DatEditorState* s = datNewEditorState(testContext());
    auto t0 = std::chrono::steady_clock::now();
    int st = datReadRulesFile(s, path.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    uint32_t listed = 0;
    for (const DatRuleNode* r = s->rules; r; r = r->next) ++listed;
    printf("rules file of %7u rules: read %.3f s, %.3f us per rule, %u in the rule list, status %d\n",
           count, seconds, seconds * 1e6 / count, listed, st);
    datFreeEditorState(s);
    remove(path.c_str());
    if (st != 0 || listed == 0) {
      fprintf(stderr, "the rules file of %u rules was not read\n", count);
      return 1;
    }
  }
  return readDimensionEntries();
}
