// The page model shared by the console's two text printing engines, and the report print
// job's line splitter: output strings arrive in pieces that need not end at a line end.
#ifndef ADM_PRINTPAGE_H
#define ADM_PRINTPAGE_H

#include <cstddef>
#include <cstdint>

// One print run's page state.
struct PrintPageState {
  int32_t avgCharWidth;
  int32_t lineHeight;     // height + external leading
  uint32_t linesPerPage;  // vertical resolution / lineHeight
  uint32_t line;          // next line on the page, from 1
  uint32_t page;          // next page number, from 1
  uint32_t pageNumbers;   // 1: the page number stands on line linesPerPage - 1
  char* dialogTitle;      // the edit-text engine's options dialog
};

// Fills lineHeight and linesPerPage from the printer's metrics, line and page 1. Both are
// at least 1, so a huge font still gives pages.
void admInitPrintPage(PrintPageState* state, int32_t height, int32_t externalLeading, int32_t avgCharWidth,
                      int32_t verticalResolution);
// Moves to the next line: 1 when the page is full (the caller ends it and starts the next at
// line 1), else 0. A page holds linesPerPage - 1 text lines, linesPerPage - 3 with page
// numbers, and never fewer than one.
int admAdvancePrintLine(PrintPageState* state);

// What the splitter asks its sink to do with a piece of a line: print it and advance
// (LINE), print it on the current line without advancing (PART), or end the page (PAGE).
enum AdmPrintOp { ADM_PRINT_LINE = 0, ADM_PRINT_PART = 1, ADM_PRINT_PAGE = 2 };
// Non-zero stops the splitting and is handed back.
typedef int (*AdmPrintSink)(void* context, int op, const char* text, size_t length);

// The unfinished line kept between two output strings (malloc'd).
struct AdmLineBuffer {
  char* data;
  size_t length;
  size_t capacity;
};

// Hands each complete line of text (up to a line feed, without a carriage return just before
// it) to sink, keeping an unfinished line in pending until its line feed comes. A line with a
// form feed prints the part before the first one, ends the page and goes on with the rest
// (later form feeds are characters). 0, the sink's non-zero, or 8 when memory runs out.
int admSplitReportText(AdmLineBuffer* pending, const char* text, size_t length, AdmPrintSink sink, void* context);
// The kept unfinished line as a last line, if there is one; the buffer is emptied.
int admFlushReportText(AdmLineBuffer* pending, AdmPrintSink sink, void* context);
void admFreeLineBuffer(AdmLineBuffer* pending);

#endif
