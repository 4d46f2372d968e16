// Sample records: every cell of 200 records by 200 fields with five replacements per field,
// as a full refresh of the grid computes them, and 200 records read near the end of a
// 100 MB data file (the time should grow with the bytes skipped; goal under a second). In
// the Windows tree the same samples are also shown by a refresh of the editor's grid. Exits
// non-zero when a figure cannot be taken. --quick: a data file of 10 MB.
#include <stdio.h>

#include "bench_quick.h"
#include <stdlib.h>

#include <chrono>
#include <string>

#include "rules_fixture.h"

#ifdef QOR_BENCH_GRID_REFRESH
// The Windows tree's part (editor/tests/bench_rules_samples_grid.cpp): the samples `fill`
// stores shown in the editor window's grid; non-zero when the refresh could not be measured.
int timeGridRefresh(void (*fill)(DatEditorState*), uint32_t rows, uint32_t columns);
#endif

namespace {

constexpr uint32_t kRows = 200, kColumns = 200, kReplacements = 5;

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// kRows records of kColumns fields, each field with kReplacements replacements.
void fillSamples(DatEditorState* s) {
  s->viewCount = kRows;
  char** records = static_cast<char**>(malloc(kRows * sizeof(char*)));
  for (uint32_t r = 0; r < kRows; ++r) {
    std::string line;
    for (uint32_t c = 0; c < kColumns; ++c)
      line += (c ? "\t" : "") + std::string("cell") + std::to_string(r * kColumns + c);
    records[r] = datStrDup(line.c_str());
  }
  datStoreSampleRecords(s, kRows, records);
  free(records);
  for (uint32_t c = 0; c < s->fieldCount; ++c)
    for (uint32_t k = 0; k < kReplacements; ++k) {
      DatReplace* rep = static_cast<DatReplace*>(datAlloc(sizeof(DatReplace)));
      rep->find = datStrDup(std::to_string(k).c_str());
      rep->replacement = datStrDup("x");
      rep->optionC = 1;
      datAppendReplace(datFieldAt(s, c + 1), rep);
    }
}

int refreshCells() {
  DatEditorState* s = datNewEditorState(testContext());
  fillSamples(s);
  if (s->sampleCount != kRows || s->fieldCount != kColumns) {
    fprintf(stderr, "the samples were not stored: %u of %u fields\n", s->sampleCount, s->fieldCount);
    datFreeEditorState(s);
    return 1;
  }
  auto t0 = std::chrono::steady_clock::now();
  size_t bytes = 0;
  for (uint32_t c = 1; c <= s->fieldCount; ++c) {
    uint32_t id = 0;
    datFree(datColumnHeading(s, c, &id));
    for (uint32_t r = 1; r <= s->sampleCount; ++r) {
      char* t = datCellText(s, c, r);
      bytes += t ? strlen(t) : 0;
      datFree(t);
    }
  }
  printf("cells of 200 x 200 with 5 replacements: %.3f s (%zu bytes)\n", secondsSince(t0), bytes);
  datFreeEditorState(s);
  return bytes ? 0 : 1;
}

int readNearTheEnd() {
  const char* path = "bench_rules_samples.txt";
  FILE* f = fopen(path, "wb");
  if (!f) {
    fprintf(stderr, "cannot write %s\n", path);
    return 1;
  }
  std::string line(99, 'r');
  line += "\n";
  uint32_t lines = qorBenchSize(100u, 10u) * 1024 * 1024 / 100;
  bool written = true;
  for (uint32_t i = 0; written && i < lines; ++i) written = fwrite(line.data(), 1, line.size(), f) == line.size();
  written = fclose(f) == 0 && written;
  int failed = written ? 0 : 1;
  for (uint32_t first : {lines / 4, lines / 2, lines - 300}) {
    if (failed) break;
    auto t0 = std::chrono::steady_clock::now();
    uint32_t n = 0;
    char** texts = nullptr;
    int st = qORReadRecordLines(path, 200, first, &n, &texts);
    printf("200 records from line %u of %u: %.3f s (%u read)\n", first, lines, secondsSince(t0), n);
    qORFreeRecordLines(texts, n);
    if (st != 0 || n != 200) failed = 1;
  }
  remove(path);
  if (failed) fprintf(stderr, "the records near the end of the file were not read\n");
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  qorBenchInit(argc, argv);
  int failed = refreshCells();
  failed |= readNearTheEnd();
#ifdef QOR_BENCH_GRID_REFRESH
  failed |= timeGridRefresh(fillSamples, kRows, kColumns);
#endif
  return failed;
}
