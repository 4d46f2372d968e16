// Find and replace over the editor's text: where a search starts, which way it steps, case
// rules, double-byte characters, and Replace All's two passes never replacing twice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "clb_search.h"

namespace {

struct FindCase {
  const char* name;
  const char* text;
  const char* search;
  // 1 searches down, towards the end of the text; -1 searches up.
  int direction;
  int matchCase;
  // Where the search starts: 1 at the top of the text, 2 at its end, 3 at the selection. Modes 1
  // and 2 ignore the selection: with the caret at 8 in "ab ab ab", mode 1 down still finds 0.
  int mode;
  // Byte offsets, used in mode 3: down goes on from selEnd, up takes a match that begins before
  // selStart. With 3 to 5 selected in "ab ab ab", up gives 0, not the selected 3.
  size_t selStart, selEnd;
  int found;
  // Byte offset of the match, compared only when one is expected and found.
  size_t at;
};

// "ア" is 0x83 0x41: its trail byte is the letter A.
const FindCase kFind[] = {
    {"up finds the very first character", "Sales = Sales;", "Sales", -1, 1, 3, 8, 13, 1, 0},
    {"up from the start finds nothing", "Sales", "Sales", -1, 1, 3, 0, 0, 0, 0},
    {"up from the end finds the last", "ab ab ab", "ab", -1, 1, 2, 0, 0, 1, 6},
    {"down from the selection's end", "ab ab ab", "ab", 1, 1, 3, 0, 2, 1, 3},
    {"down starts at the caret itself", "ab ab ab", "ab", 1, 1, 3, 3, 3, 1, 3},
    {"down from the caret at the end", "ab ab ab", "ab", 1, 1, 3, 8, 8, 0, 0},
    {"down from the start finds the first", "ab ab ab", "ab", 1, 1, 1, 8, 8, 1, 0},
    {"up stops before the selection's start", "ab ab ab", "ab", -1, 1, 3, 3, 5, 1, 0},
    {"match case off finds other case", "x = SALES;", "sales", 1, 0, 1, 0, 0, 1, 4},
    {"match case on does not", "x = SALES;", "sales", 1, 1, 1, 0, 0, 0, 0},
    {"full-width letters fold", "\x82\x60\x82\x61", "\x82\x81\x82\x82", 1, 0, 1, 0, 0, 1, 0},
    {"never inside a double-byte character", "\x83\x41\x83\x41", "A", 1, 0, 1, 0, 0, 0, 0},
    {"never inside one searching up", "\x83\x41\x83\x41", "A", -1, 0, 2, 0, 0, 0, 0},
    {"a trail byte is no letter to fold", "\x83\x61", "\x83\x41", 1, 0, 1, 0, 0, 0, 0},
    {"after a double-byte character", "\x83\x41" "A", "A", 1, 1, 1, 0, 0, 1, 2},
    {"a search running past the end", "abc", "cd", 1, 1, 1, 0, 0, 0, 0},
    {"an empty search is not searched", "abc", "", 1, 1, 1, 0, 0, 0, 0},
};

TEST(CalcSearch, FindText) {
  for (const FindCase& c : kFind) {
    // No row expects this offset, so a match reported without setting it fails the comparison
    // below.
    size_t at = 12345;
    int found = clbFindText(c.text, strlen(c.text), c.search, c.direction, c.matchCase, c.mode, c.selStart, c.selEnd,
                            &at);
    EXPECT_EQ(found, c.found) << c.name;
    if (found && c.found) {
      EXPECT_EQ(at, c.at) << c.name;
    }
  }
}

TEST(CalcSearch, MatchAtKeepsWithinTheText) {
  const char text[] = "abc";
  // The match may end exactly at the length: 1 + 2 = 3.
  EXPECT_EQ(clbMatchAt(text, 3, 1, "bc", 1), 1);
  EXPECT_EQ(clbMatchAt(text, 2, 1, "bc", 1), 0);  // the length given, not the terminator, bounds it
  // An offset beyond the length fails even for an empty search, which has no bytes to compare.
  EXPECT_EQ(clbMatchAt(text, 3, 4, "", 1), 0);
  EXPECT_EQ(clbMatchAt(text, 3, 0, "ABC", 0), 1);
}

struct ReplaceCase {
  const char* name;
  const char* text;
  // A match counts only if it lies wholly in from..to; it may end exactly at to, as 3 to 5 does in
  // the range 2 to 5.
  size_t from, to;
  const char* search;
  const char* replacement;
  int matchCase;
  // The whole text after replacing, including what lies outside the range.
  const char* result;
  size_t count;
};

const ReplaceCase kReplace[] = {
    {"a to aa does not double", "a a a", 0, 5, "a", "aa", 1, "aa aa aa", 3},
    {"only matches wholly inside the range", "ab ab ab", 2, 5, "ab", "X", 1, "ab X ab", 1},
    {"case rule", "Sales sales", 0, 11, "SALES", "S", 0, "S S", 2},
    {"not inside a double-byte character", "\x83\x41" "A", 0, 3, "A", "x", 1, "\x83\x41x", 1},
    {"to an empty text", "a;b;", 0, 4, ";", "", 1, "ab", 2},
};

TEST(CalcSearch, ReplaceRange) {
  for (const ReplaceCase& c : kReplace) {
    std::string out;
    size_t last = 0;
    EXPECT_EQ(clbReplaceRange(c.text, strlen(c.text), c.from, c.to, c.search, c.replacement, c.matchCase, &out, &last),
              c.count)
        << c.name;
    EXPECT_EQ(out, c.result) << c.name;
  }
}

// Replace All from the middle: to the end, then from the top up to where it began.
TEST(CalcSearch, ReplaceAllFromTheMiddleReplacesEachOnce) {
  const char text[] = "a a a a";
  // Offset of the third "a", so each pass has two matches.
  size_t start = 4;
  std::string first, second;
  size_t last = 0;
  EXPECT_EQ(clbReplaceRange(text, strlen(text), start, strlen(text), "a", "aa", 1, &first, &last), 2u);
  EXPECT_EQ(first, "a a aa aa");
  // The end of the last replacement, as an offset in the new text; here that is also the text's
  // end, 9.
  EXPECT_EQ(last, first.size());
  // The first pass changed nothing before start, so that offset still holds in its result. Running
  // to the end instead would also match inside the new "aa" pairs and count 6.
  EXPECT_EQ(clbReplaceRange(first.data(), first.size(), 0, start, "a", "aa", 1, &second, nullptr), 2u);
  EXPECT_EQ(second, "aa aa aa aa");
}

}  // namespace
