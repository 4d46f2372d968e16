// Page model and report line splitting of the console's text printing.
#include "adm_printpage.h"

#include <cstdlib>
#include <cstring>

// A height of 40 with a leading of 10 and a resolution of 3000 gives 60 lines. pageNumbers and
// dialogTitle are left as they are.
void admInitPrintPage(PrintPageState* state, int32_t height, int32_t externalLeading, int32_t avgCharWidth,
                      int32_t verticalResolution) {
  int32_t lineHeight = height + externalLeading;
  // Also keeps the division below from dividing by zero.
  state->lineHeight = lineHeight > 0 ? lineHeight : 1;
  state->avgCharWidth = avgCharWidth > 0 ? avgCharWidth : 1;
  int32_t lines = verticalResolution / state->lineHeight;
  state->linesPerPage = lines > 0 ? static_cast<uint32_t>(lines) : 1;
  state->line = 1;
  state->page = 1;
}

int admAdvancePrintLine(PrintPageState* state) {
  ++state->line;
  uint32_t reserved = state->pageNumbers ? 3 : 1;
  // Compared before subtracting, because the unsigned difference would wrap on a very short page.
  // With 60 lines and no page numbers 59 are text, so the 59th call on a page returns 1.
  uint32_t textLines = state->linesPerPage > reserved ? state->linesPerPage - reserved : 1;
  return state->line > textLines ? 1 : 0;
}

namespace {
bool append(AdmLineBuffer* pending, const char* text, size_t length) {
  if (pending->length + length + 1 > pending->capacity) {
    // Doubles from 256 bytes, so that many small pieces cause few reallocations; the extra byte is
    // for the NUL.
    size_t capacity = pending->capacity ? pending->capacity : 256;
    while (capacity < pending->length + length + 1) capacity *= 2;
    char* grown = static_cast<char*>(realloc(pending->data, capacity));
    // The old block is still valid and still owned by pending, so admFreeLineBuffer can release
    // it.
    if (!grown) return false;
    pending->data = grown;
    pending->capacity = capacity;
  }
  memcpy(pending->data + pending->length, text, length);
  pending->length += length;
  pending->data[pending->length] = '\0';
  return true;
}

// The sink gets a length and must not count on a NUL. "ab\fcd\r" becomes PART "ab", PAGE, LINE
// "cd"; a leading form feed gives an empty PART.
int emitLine(const char* text, size_t length, AdmPrintSink sink, void* context) {
  if (length > 0 && text[length - 1] == '\r') --length;
  const char* ff = static_cast<const char*>(memchr(text, '\f', length));
  if (!ff) return sink(context, ADM_PRINT_LINE, text, length);
  size_t before = static_cast<size_t>(ff - text);
  if (int stop = sink(context, ADM_PRINT_PART, text, before)) return stop;
  if (int stop = sink(context, ADM_PRINT_PAGE, nullptr, 0)) return stop;
  return sink(context, ADM_PRINT_LINE, ff + 1, length - before - 1);
}
}  // namespace

int admSplitReportText(AdmLineBuffer* pending, const char* text, size_t length, AdmPrintSink sink, void* context) {
  const char* end = text + length;
  while (text < end) {
    const char* lf = static_cast<const char*>(memchr(text, '\n', static_cast<size_t>(end - text)));
    if (!lf) return append(pending, text, static_cast<size_t>(end - text)) ? 0 : 8;
    size_t part = static_cast<size_t>(lf - text);
    int stop;
    if (pending->length) {
      // Joining before emitLine runs lets it drop a carriage return that came at the end of the
      // previous piece.
      if (!append(pending, text, part)) return 8;
      stop = emitLine(pending->data, pending->length, sink, context);
      // Emptied before a stop is returned, so that a line already handed over is not printed again
      // by a flush. The memory is kept for the next line.
      pending->length = 0;
    } else {
      stop = emitLine(text, part, sink, context);
    }
    // The rest of text is not kept when the sink stops.
    if (stop) return stop;
    text = lf + 1;
  }
  return 0;
}

int admFlushReportText(AdmLineBuffer* pending, AdmPrintSink sink, void* context) {
  if (!pending->length) return 0;
  size_t length = pending->length;
  pending->length = 0;
  return emitLine(pending->data, length, sink, context);
}

void admFreeLineBuffer(AdmLineBuffer* pending) {
  // The buffer can be used again after the reset, since append then starts from a null pointer.
  free(pending->data);
  *pending = AdmLineBuffer{nullptr, 0, 0};
}
