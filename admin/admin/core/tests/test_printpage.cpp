// The printing page model and the report line splitter, natively.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adm_printpage.h"

namespace {
using Ops = std::vector<std::string>;

// The op is used directly as an index, so it must be 0, 1 or 2 in the order of names. The text is
// taken by length because a piece of a line need not end in a NUL.
int Record(void* context, int op, const char* text, size_t length) {
  auto* ops = static_cast<Ops*>(context);
  const char* names[] = {"line ", "part ", "page"};
  ops->push_back(names[op] + (text ? std::string(text, length) : std::string()));
  return 0;
}

// One pending buffer serves all the pieces, carrying an unfinished line from one to the next.
// Without the flush that rest is never reported: "00\nFeb" gives no "Feb".
Ops Split(const std::vector<std::string>& pieces, bool flush) {
  Ops ops;
  AdmLineBuffer pending = {};
  for (const std::string& piece : pieces)
    EXPECT_EQ(admSplitReportText(&pending, piece.data(), piece.size(), Record, &ops), 0);
  if (flush) {
    EXPECT_EQ(admFlushReportText(&pending, Record, &ops), 0);
  }
  admFreeLineBuffer(&pending);
  return ops;
}

TEST(ReportSplit, LinesFormFeedsAndPieces) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    bool flush;
    // Only the first form feed of a line becomes a page; a later one stays in the text, as in
    // "line b\fc". The text before it is reported as a part even when empty, so the page is always
    // preceded by one.
    Ops ops;
  } cases[] = {
      {"plain lines", {"a\nb\r\n"}, true, {"line a", "line b"}},
      {"one form feed", {"ab\fcd\n"}, false, {"part ab", "page", "line cd"}},
      {"two in a line", {"a\fb\fc\n"}, false, {"part a", "page", "line b\fc"}},
      {"at line start", {"x\n\fy\n"}, false, {"line x", "part ", "page", "line y"}},
      {"straddling pieces", {"Jan", "uary 1", "00\nFeb"}, false, {"line January 100"}},
      {"last line without LF at the finish", {"Jan\nFeb"}, true, {"line Jan", "line Feb"}},
      {"form feed in a straddling line", {"a\f", "b\n"}, false, {"part a", "page", "line b"}},
      {"empty pieces", {"", "\n", ""}, true, {"line "}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.pieces, c.flush), c.ops) << c.name;
}

// The sink sees line "a", part "b" and the page, three calls. Its -2 must come back unchanged,
// with "c" and "d" never reported.
TEST(ReportSplit, SinkStopsTheSplitting) {
  int calls = 0;
  auto stopAtPage = [](void* context, int op, const char*, size_t) -> int {
    ++*static_cast<int*>(context);
    return op == ADM_PRINT_PAGE ? -2 : 0;
  };
  AdmLineBuffer pending = {};
  const char text[] = "a\nb\fc\nd\n";
  EXPECT_EQ(admSplitReportText(&pending, text, sizeof text - 1, stopAtPage, &calls), -2);
  EXPECT_EQ(calls, 3);
  admFreeLineBuffer(&pending);
}

TEST(PrintPage, LinesPerPageWithAndWithoutNumbers) {
  struct Case {
    int32_t height, leading, vres;
    // Lines per page is vres / (height + leading), at least 1: 120 / 12 = 10. One line is kept
    // back without page numbers and three with them, giving 9 and 7, but a page takes at least one
    // text line: 30 / 10 = 3 leaves 0, raised to 1.
    uint32_t numbers, linesPerPage, textLines;
  } cases[] = {
      {10, 2, 120, 0, 10, 9},
      {10, 2, 120, 1, 10, 7},
      {10, 0, 30, 1, 3, 1},     // fewer than three lines: one text line still fits
      {10, 0, 20, 1, 2, 1},
      {10, 0, 5, 0, 1, 1},      // a font taller than the page
      {0, 0, 100, 0, 100, 99},  // no height: one unit per line, no division by zero
  };
  for (const Case& c : cases) {
    PrintPageState state = {};
    state.pageNumbers = c.numbers;
    admInitPrintPage(&state, c.height, c.leading, 7, c.vres);
    EXPECT_EQ(state.linesPerPage, c.linesPerPage);
    EXPECT_EQ(state.line, 1u);
    // Starts at 1 because the advance that reports a full page comes after a line already printed
    // on it: 8 advances within the page and one that ends it make 9 lines.
    uint32_t printed = 1;
    while (!admAdvancePrintLine(&state)) ++printed;
    EXPECT_EQ(printed, c.textLines) << c.height << "/" << c.vres << " numbers " << c.numbers;
  }
}
}  // namespace
