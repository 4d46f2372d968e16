// The text cells' wrapping and measuring over a measurer of known widths, and the clipboard
// text of a grid.
#include "oxgrid_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gc_chars.h"

namespace {

// Single-byte characters 10 wide, double-byte 20, 'W' 50; lines 16 high. Counts its calls.
class FixedMeasurer : public OxTextMeasurer {
 public:
  // The length is tested first, so a double-byte character is 20 wide whatever its bytes are.
  static int CharWidth(const char* p) {
    if (gcCharLen(p) == 2) return 20;
    return *p == 'W' ? 50 : 10;
  }
  void PrefixWidths(const char* text, size_t length, std::vector<int>* widths) override {
    ++prefixCalls;
    // Entries start at 0 and are filled only at the last byte of a character. For "a", one
    // double-byte character and "b" the result is 10, 0, 30, 40, the 0 marking a lead byte where
    // no prefix ends.
    widths->assign(length, 0);
    int sum = 0;
    for (size_t i = 0; i < length;) {
      const size_t n = static_cast<size_t>(gcCharLen(text + i));
      sum += CharWidth(text + i);
      // The step past the character comes before the store, so that i - 1 is its last byte.
      i += n;
      (*widths)[i - 1] = sum;
    }
  }
  OxSize LineExtent(const char* text, size_t length) override {
    ++lineCalls;
    OxSize size;
    for (size_t i = 0; i < length; i += static_cast<size_t>(gcCharLen(text + i))) size.cx += CharWidth(text + i);
    size.cy = 16;
    return size;
  }
  int prefixCalls = 0, lineCalls = 0;
};

// "あ" "い" "う" in code page 932.
#define A "\x82\xA0"
// These are macros so that they join with neighbouring literals. Each escape ends with its own
// literal; written in one piece, a following "a" or "b" would be read as another hex digit.
#define I "\x82\xA2"
#define U "\x82\xA4"

// The two output columns belong to the two passes over a case, one for each locale setting. The
// extents and their reason apply to the pass without the Japanese locale.
struct WrapCase {
  const char* comment;
  const char* text;
  int width;
  const char* lines;     // output, line feeds between lines
  const char* jaLines;   // the same with the Japanese locale
  int extentWidth, extentHeight;  // after the wrapping
  bool stoppedEarly;
};

const WrapCase kWrapCases[] = {
    {"fits: one line", "abc", 45, "abc", "abc", 30, 16, false},
    {"exactly as wide as the cell: one line", "ab cd", 50, "ab cd", "ab cd", 50, 16, false},
    {"a line reaching the edge exactly stays whole", "abcd efgh", 40, "abcd\nefgh", "abcd\nefgh", 40, 32, false},
    {"empty: 0 wide, one line high", "", 45, "", "", 0, 16, false},
    {"a long word breaks inside, line feeds only without the Japanese locale", "abcdefghij", 45,
     "abcd\nefgh\nij", "abcdefghij", 100, 16, false},
    {"line feeds stay line breaks", "ab\ncd\nef", 45, "ab\ncd\nef", "ab\ncd\nef", 20, 48, false},
    {"breaks at the last space after a word", "ab cd ef gh", 45, "ab\ncd\nef\ngh", "ab\ncd\nef\ngh", 20, 64,
     false},
    {"a space reaching the edge becomes the break", "abcd efgh", 45, "abcd\nefgh", "abcd\nefgh", 40, 32, false},
    {"leading spaces are no word: break inside", "  abcdef", 45, "  ab\ncdef", "  abcdef", 80, 16, false},
    {"a character wider than the cell ends the drawing", "aWb", 45, "a\n", "a", 70, 16, true},
    {"double-byte text breaks between characters", A I U A I, 45, A I "\n" U A "\n" I, A I U A I, 100, 16,
     false},
    {"mixed widths", "a" A "b" I "c", 35, "a" A "\nb" I "\nc", "a" A "b" I "c", 70, 16, false},
};

TEST(OxWrapText, CasesWithAndWithoutTheJapaneseLocale) {
  for (const WrapCase& c : kWrapCases) {
    for (bool japanese : {false, true}) {
      FixedMeasurer m;
      // A fresh copy for each pass, since wrapping writes its breaks into it and the second pass
      // would otherwise start from a changed text.
      std::string scratch = c.text;
      const OxWrapResult r = OxWrapText(c.text, &scratch, c.width, japanese, &m);
      EXPECT_EQ(japanese ? c.jaLines : c.lines, r.output) << c.comment << (japanese ? " (ja)" : "");
      EXPECT_EQ(c.stoppedEarly, r.stoppedEarly) << c.comment;
      // The table has no extents for the Japanese pass, so only its output and its early stop are
      // compared.
      if (japanese) continue;
      // The extent reads the scratch copy, which keeps the breaks made at spaces only.
      const OxSize e = OxTextExtent(scratch, &m);
      EXPECT_EQ(c.extentWidth, e.cx) << c.comment << " scratch '" << scratch << "'";
      EXPECT_EQ(c.extentHeight, e.cy) << c.comment << " scratch '" << scratch << "'";
    }
  }
}

TEST(OxWrapText, ExtentFollowsTheBreaksAtSpaces) {
  FixedMeasurer m;
  std::string scratch = "ab cd ef gh";
  OxSize before = OxTextExtent(scratch, &m);
  // Eleven single-byte characters of 10 on one line.
  EXPECT_EQ(110, before.cx);
  EXPECT_EQ(16, before.cy);
  OxWrapText("ab cd ef gh", &scratch, 45, false, &m);
  EXPECT_EQ("ab\ncd\nef\ngh", scratch);
  const OxSize after = OxTextExtent(scratch, &m);
  // The extent is the widest line by the number of lines: 20 for "ab", and 4 × 16 = 64.
  EXPECT_EQ(20, after.cx);
  EXPECT_EQ(64, after.cy);
  // A text that fits leaves the scratch copy alone.
  scratch = "xy";
  OxWrapText("xy", &scratch, 45, false, &m);
  EXPECT_EQ("xy", scratch);
  // A text ending in a line feed has an empty last line.
  EXPECT_EQ(32, OxTextExtent("ab\n", &m).cy);
}

// Every cell width over texts mixing single- and double-byte characters: no line ever starts
// or ends inside a character, the lines put together give the text back, and no line is
// wider than the cell.
TEST(OxWrapText, NoBreakSplitsADoubleByteCharacter) {
  // The texts contain no line feed, so each one found in the output is a break put in by the
  // wrapping. None contains a space either, so the breaks all fall inside words.
  const std::string texts[] = {"a" A "a" A "a" A "aa" A A, A A "b" A "bb" A "b", I "x" U "yy" A "z" I I};
  for (const std::string& text : texts) {
    // The widths start at 21, just above the widest character at 20; in a narrower cell a
    // character could end the drawing early and the joined text would be incomplete.
    for (int width = 21; width <= 140; ++width) {
      for (bool japanese : {false, true}) {
        FixedMeasurer m;
        std::string scratch = text;
        const OxWrapResult r = OxWrapText(text.c_str(), &scratch, width, japanese, &m);
        ASSERT_FALSE(r.stoppedEarly) << width;
        std::string joined;
        std::vector<std::string> lines(1);
        for (size_t i = 0; i < r.output.size();) {
          // The output is walked by whole characters, because a trail byte looked at alone could
          // be taken for a character of its own.
          const int n = gcCharLen(r.output.c_str() + i);
          ASSERT_FALSE(n == 2 && r.output[i + 1] == '\n') << "split at width " << width;
          if (r.output[i] == '\n') {
            lines.emplace_back();
          } else {
            joined.append(r.output, i, static_cast<size_t>(n));
            lines.back().append(r.output, i, static_cast<size_t>(n));
          }
          i += static_cast<size_t>(n);
        }
        EXPECT_EQ(text, joined) << "width " << width;
        // With the Japanese locale no breaks are written into these texts, so the line may be
        // wider than the cell and the width check is left out.
        if (japanese) {
          EXPECT_EQ(1u, lines.size());
          continue;
        }
        for (const std::string& line : lines)
          EXPECT_LE(m.LineExtent(line.data(), line.size()).cx, width) << "width " << width << " line " << line;
      }
    }
  }
}

// A long text is measured once, not prefix by prefix.
TEST(OxWrapText, MeasuresALongTextOnce) {
  std::string text;
  // Every seventh character is a space and the others alternate between double-byte and
  // single-byte, so breaks at spaces and mixed widths both occur.
  for (int i = 0; i < 1000; ++i) text += i % 7 == 6 ? " " : (i % 2 ? "a" : A);
  FixedMeasurer m;
  std::string scratch = text;
  OxWrapText(text.c_str(), &scratch, 200, false, &m);
  // The counts must stay at one however long the text is; measuring again for each line or prefix
  // would raise them.
  EXPECT_EQ(1, m.prefixCalls);
  EXPECT_EQ(1, m.lineCalls);
}

TEST(OxWrapText, JapaneseLocaleIsAnExactName) {
  EXPECT_TRUE(OxIsJapaneseLocale("Japanese_Japan.MS932@binary"));
  // The cast gives the list one element type; a bare nullptr among string literals would not
  // compile. The names differ from the accepted one by a missing suffix or by case.
  for (const char* other : {static_cast<const char*>(nullptr), "", "Japanese_Japan.MS932", "japanese_japan.ms932@binary"})
    EXPECT_FALSE(OxIsJapaneseLocale(other)) << (other ? other : "(unset)");
}

// ---- the clipboard text ----

TEST(OxCopyLines, HeadersThenTheRangeBelowThem) {
  struct Case {
    const char* comment;
    // The first `fixed` lines are headers, and the range runs from first to last with both ends
    // included.
    int fixed, first, last;
    bool headers;
    // With 2 fixed lines and the range 4 to 6 the result is 0, 1, 4, 5, 6. A range that starts
    // among the headers does not list them twice.
    std::vector<int> lines;
  } cases[] = {
      {"headers and a body line", 1, 5, 5, true, {0, 5}},
      {"headers and lines", 2, 4, 6, true, {0, 1, 4, 5, 6}},
      {"a range starting in the headers", 1, 0, 2, true, {0, 1, 2}},
      {"without headers", 1, 3, 4, false, {3, 4}},
      {"unset range: headers alone are not reached", 1, -1, -1, true, {}},
      {"no fixed lines", 0, 2, 3, true, {2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, OxCopyLines(c.fixed, c.first, c.last, c.headers)) << c.comment;
}

TEST(OxCopyLines, SelectionGivesTheRowsAndColumnsItHolds) {
  OxCellList selection;
  bool removed = false;
  // The cells come out of order and share rows and columns, so the expected lists show that the
  // result is sorted and free of duplicates.
  for (auto cell : {std::make_pair(5, 2), std::make_pair(3, 1), std::make_pair(5, 1), std::make_pair(3, 0)})
    selection.Toggle(cell.first, cell.second, &removed);
  std::vector<int> rows, columns;
  OxCopyLinesOfSelection(selection, 1, 1, true, &rows, &columns);
  EXPECT_EQ((std::vector<int>{0, 3, 5}), rows);
  // Column 0 is both the fixed column and a selected one, and appears once.
  EXPECT_EQ((std::vector<int>{0, 1, 2}), columns);
  // The same vectors are passed again, so old contents must be replaced rather than added to.
  // Column 0 remains because a cell in it is selected.
  OxCopyLinesOfSelection(selection, 1, 1, false, &rows, &columns);
  EXPECT_EQ((std::vector<int>{3, 5}), rows);
  EXPECT_EQ((std::vector<int>{0, 1, 2}), columns);
  // An empty selection gives no headers either and clears what the vectors held.
  OxCopyLinesOfSelection(OxCellList(), 1, 1, true, &rows, &columns);
  EXPECT_TRUE(rows.empty() && columns.empty());
}

TEST(OxClipboardText, TabsBetweenCellsCrLfBetweenRowsLineEndsLeftOut) {
  const auto text = [](int row, int column) -> std::string {
    if (row == 1 && column == 1) return "two\r\nlines";
    if (row == 1 && column == 2) return "";
    return std::to_string(row) + "." + std::to_string(column);
  };
  // The empty cell at (1, 2) keeps its tab, so later columns stay aligned. There is no line end
  // after the last row.
  EXPECT_EQ("0.0\t0.2\r\n1.0\t\r\n4.0\t4.2", OxClipboardText({0, 1, 4}, {0, 2}, text));
  EXPECT_EQ("twolines", OxClipboardText({1}, {1}, text));
  EXPECT_EQ("", OxClipboardText({}, {0, 1}, text));
  // Two rows without columns still have the separator between them.
  EXPECT_EQ("\r\n", OxClipboardText({0, 1}, {}, text));
}

}  // namespace
