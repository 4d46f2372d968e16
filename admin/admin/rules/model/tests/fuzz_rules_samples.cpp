// Fuzz target: any bytes as a data file go through the record-line reader, the header
// records' parsing, storing and tokenising into a model and out as grid cells and headings.
#include <stdint.h>
#include <stdlib.h>

#include "dat_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // The first bytes choose the split, the view window and the header records.
  uint8_t delimiter = data[0] & 1 ? '\t' : ',';
  uint32_t width = data[0] & 2 ? (data[1] % 9) : 0;
  uint32_t first = 1 + (data[2] & 3);
  const char* bytes = reinterpret_cast<const char*>(data + 3);
  size -= 3;

  DatEditorState* s = datNewEditorState(reinterpret_cast<void*>(static_cast<uintptr_t>(0x51)));
  if (!s) return 0;
  s->delimiter = delimiter;
  s->columnWidth = width;
  s->firstRecord = first;
  s->viewCount = 8;
  s->dataLoadHeaderNumber = 1;
  s->dimBuildHeaderNumber = data[1] & 1 ? 2 : 0;

  uint32_t n = 0;
  char** texts = nullptr;
  if (!qORSplitRecordLines(bytes, size, 2, 1, &n, &texts)) {
    if (n > 0) s->dataLoadHeader.text = datStrDup(texts[0]);
    if (n > 1 && s->dimBuildHeaderNumber) s->dimBuildHeader.text = datStrDup(texts[1]);
    qORFreeRecordLines(texts, n);
    datParseHeaderRecords(s);
  }
  if (!qORSplitRecordLines(bytes, size, datSampleReadCount(s), first, &n, &texts)) {
    datStoreSampleRecords(s, n, texts);
    free(texts);
  }
  for (uint32_t view = 0; view < 2; ++view) {
    s->dataLoadView = view;
    for (uint32_t c = 1; c <= s->fieldCount && c <= 64; ++c) {
      uint32_t id = 0;
      datFree(datColumnHeading(s, c, &id));
      for (uint32_t r = 1; r <= s->sampleCount; ++r) datFree(datCellText(s, c, r));
    }
  }
  datFreeEditorState(s);
  return 0;
}
