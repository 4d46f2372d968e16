// Feeds arbitrary bytes to the log indexer (as a whole log, every line read back) and to the
// report line splitter (cut into pieces at the bytes of the first byte's choosing).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adm_logindex.h"
#include "adm_printpage.h"

namespace {
struct Memory {
  const uint8_t* data;
  size_t size, at;
};
size_t Read(void* s, char* buffer, size_t size, int*) {
  auto* m = static_cast<Memory*>(s);
  size_t n = size < m->size - m->at ? size : m->size - m->at;
  memcpy(buffer, m->data + m->at, n);
  m->at += n;
  return n;
}
int Seek(void* s, uint64_t offset) {
  auto* m = static_cast<Memory*>(s);
  if (offset > m->size) return 1;
  m->at = static_cast<size_t>(offset);
  return 0;
}
int Sink(void* context, int op, const char* text, size_t length) {
  if (op != ADM_PRINT_PAGE && length && !text) abort();
  *static_cast<size_t*>(context) += length;
  return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory m = {data, size, 0};
  AdmLogReader reader = {&m, Read, Seek};
  AdmLogIndex index;
  int capped = 0;
  if (admIndexLog(reader, &index, &capped) == 0) {
    std::vector<char> buffer(index.widest + 1u);
    for (long i = -1; i <= index.lineCount; ++i) {
      admReadLogLine(reader, index, i, buffer.data());
      if (strlen(buffer.data()) >= buffer.size()) abort();
    }
    admFreeLogIndex(&index);
  }

  if (size == 0) return 0;
  size_t step = data[0] % 17 + 1, printed = 0;
  AdmLineBuffer pending = {};
  for (size_t at = 1; at < size; at += step)
    admSplitReportText(&pending, reinterpret_cast<const char*>(data) + at, at + step <= size ? step : size - at, Sink,
                       &printed);
  admFlushReportText(&pending, Sink, &printed);
  if (printed > size) abort();
  admFreeLineBuffer(&pending);
  return 0;
}
