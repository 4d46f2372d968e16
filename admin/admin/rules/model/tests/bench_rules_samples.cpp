// Sample records: every cell of 200 records by 200 fields with five replacements per field,
// as a full refresh of the grid computes them, and 200 records read near the end of a
// 100 MB data file (the time should grow with the bytes skipped; goal under a second).
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "rules_fixture.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void refreshCells() {
  DatEditorState* s = datNewEditorState(testContext());
  s->viewCount = 200;
  char** records = static_cast<char**>(malloc(200 * sizeof(char*)));
  for (int r = 0; r < 200; ++r) {
    std::string line;
    for (int c = 0; c < 200; ++c) line += (c ? "\t" : "") + std::string("cell") + std::to_string(r * 200 + c);
    records[r] = datStrDup(line.c_str());
  }
  datStoreSampleRecords(s, 200, records);
  free(records);
  for (uint32_t c = 0; c < s->fieldCount; ++c)
    for (int k = 0; k < 5; ++k) {
      DatReplace* rep = static_cast<DatReplace*>(datAlloc(sizeof(DatReplace)));
      rep->find = datStrDup(std::to_string(k).c_str());
      rep->replacement = datStrDup("x");
      rep->optionC = 1;
      datAppendReplace(s->fields[c], rep);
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
}

void readNearTheEnd() {
  const char* path = "bench_rules_samples.txt";
  FILE* f = fopen(path, "wb");
  if (!f) return;
  std::string line(99, 'r');
  line += "\n";
  uint32_t lines = 100u * 1024 * 1024 / 100;
  for (uint32_t i = 0; i < lines; ++i) fwrite(line.data(), 1, line.size(), f);
  fclose(f);
  for (uint32_t first : {lines / 4, lines / 2, lines - 300}) {
    auto t0 = std::chrono::steady_clock::now();
    uint32_t n = 0;
    char** texts = nullptr;
    qORReadRecordLines(path, 200, first, &n, &texts);
    printf("200 records from line %u of %u: %.3f s (%u read)\n", first, lines, secondsSince(t0), n);
    qORFreeRecordLines(texts, n);
  }
  remove(path);
}

}  // namespace

int main() {
  refreshCells();
  readNearTheEnd();
  return 0;
}
