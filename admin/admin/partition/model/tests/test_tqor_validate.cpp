// The validate page's status line over states and checks, message wrapping over blanks,
// runs without blanks, double-byte text and the limits, the cell width over fonts, and the
// page each category opens.
#include <gtest/gtest.h>

#include <string>

#include "tqor_validate.h"

namespace {

// Checks the validate page's helpers: the status line, message wrapping, the wrap width for a font
// and the page a message category opens. The status test passes this function as the text lookup,
// so its results are short fixed words, and an id it doesn't know shows up as "?" and the number.
// The wrapping tests compare exact lines, then split the output again and check that no character
// was lost or cut.
std::string text(unsigned id) {
  switch (id) {
    case 1096: return "validated";
    case 1097: return "unchecked";
    case 1098: return "badconn";
    case 1105: return "badareas";
    case 1167: return "warning";
  }
  return "?" + std::to_string(id);
}

// Two double-byte characters of code page 932: "検" and "証".
const std::string kKen = "\x8C\x9F";
// The second byte of kKen, 0x9F, is also a valid lead byte in code page 932, so character borders
// have to be found by stepping forward from a known start, not by looking at one byte.
const std::string kSho = "\x8F\xD8";

}  // namespace

TEST(TQorValidateStatus, EveryStateAgainstSidesLoginsAndAreas) {
  // Validating is possible only when the state is not 1 and all three flags are true. Missing
  // sides and missing logins share one "badconn", which appears once even if both are missing.
  struct Case {
    uint32_t state;
    bool sides, logins, areas;
    const char* text;
    bool canValidate;
  } const cases[] = {
      {1, true, true, true, "validated", false},
      {1, false, false, false, "validated", false},  // validated stays validated
      {0, true, true, true, "unchecked", true},
      {0, false, true, true, "unchecked ... badconn", false},
      {0, true, false, true, "unchecked ... badconn", false},
      {0, true, true, false, "unchecked ... badareas", false},
      {0, false, false, false, "unchecked ... badconn ... badareas", false},
      {2, true, true, true, "warning", true},
      {2, false, true, true, "warning ... badconn", false},
      {2, true, false, false, "warning ... badconn ... badareas", false},
      {2, true, true, false, "warning ... badareas", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << c.sides << c.logins << c.areas);
    TQorValidateFacts facts;
    facts.validationState = c.state;
    facts.validSides = c.sides;
    facts.completeLogins = c.logins;
    facts.areasComplete = c.areas;
    const TQorValidateStatus status = tqorValidateStatus(facts, text);
    EXPECT_EQ(c.text, status.text);
    EXPECT_EQ(c.canValidate, status.canValidate);
  }
}

TEST(TQorWrapMessage, LinesOverBlanksRunsAndDoubleByteText) {
  // The separator is line feed, then carriage return. A line ends at the last blank within the
  // width or right behind it, and that blank is dropped; without one it is cut at the width. "ab
  // cdefg hi" at width 5 breaks at index 2, and the rest "cdefg hi" breaks at its index 5.
  const std::string sep = "\n\r";
  struct Case {
    const char* name;
    std::string input;
    int width;
    std::string lines;
  } const cases[] = {
      {"short", "abc def", 10, "abc def"},
      {"exactly the width", "abcdefghij", 10, "abcdefghij"},
      {"width + 1 without blanks", "abcdefghijk", 10, "abcdefghij" + sep + "k"},
      {"blank right behind the limit", "abcde fghij", 5, "abcde" + sep + "fghij"},
      {"blank at the limit", "abcd efghij", 5, "abcd" + sep + "efghi" + sep + "j"},
      {"blank before the limit", "ab cdefg hi", 5, "ab" + sep + "cdefg" + sep + "hi"},
      {"several words", "one two three four", 9, "one two" + sep + "three" + sep + "four"},
      {"word longer than a line", "a bcdefghij", 4, "a" + sep + "bcde" + sep + "fghi" + sep + "j"},
      {"leading blank is no break", " abcdef", 4, " abc" + sep + "def"},
      {"blank at the end of a text that fits", "abcde ", 6, "abcde "},
      {"blank right behind the end of the last line", "abcdef ", 6, "abcdef"},
      {"double-byte run", kKen + kSho + kKen + kSho, 4, kKen + kSho + sep + kKen + kSho},
      {"double-byte across the limit", "a" + kKen + kSho, 4, "a" + kKen + sep + kSho},
      {"double-byte, width 1", kKen + kSho, 1, kKen + sep + kSho},
      {"mixed with a blank", kKen + " " + kSho + kKen + kSho, 5, kKen + sep + kSho + kKen + sep + kSho},
      {"width 0 counts as 1", "abc", 0, "a" + sep + "b" + sep + "c"},
      {"lone lead byte at the end", std::string("abcd\x8C"), 4, "abcd" + sep + "\x8C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = tqorWrapMessage(c.input, c.width);
    EXPECT_EQ(c.lines, out);
    // Nothing but the blanks lines end at is dropped, and no line passes the width unless it
    // is one character.
    std::string joined;
    size_t from = 0;
    for (;;) {
      const size_t at = out.find(sep, from);
      const std::string line = out.substr(from, at == std::string::npos ? std::string::npos : at - from);
      EXPECT_TRUE(static_cast<int>(line.size()) <= (c.width < 1 ? 1 : c.width) || line.size() == 2) << line;
      joined += line;
      if (at == std::string::npos) break;
      from = at + sep.size();
    }
    std::string kept;
    // Blanks are taken out of both texts because those at line ends are gone from the output.
    // Removing them byte by byte cannot harm a double-byte character, as a trail byte in code page
    // 932 is never a blank.
    for (char ch : c.input)
      if (ch != ' ') kept += ch;
    std::string seen;
    for (char ch : joined)
      if (ch != ' ') seen += ch;
    EXPECT_EQ(kept, seen);
  }
}

TEST(TQorWrapMessage, LongJapaneseTextKeepsEveryCharacterWhole) {
  std::string input;
  // One "x" before every two double-byte characters makes the borders alternate between odd and
  // even offsets. At width 7 the first line holds 1 + 2 + 2 + 1 = 6 bytes, since the next
  // character would end at 8.
  for (int i = 0; i < 100; ++i) input += (i % 3 ? kKen : "x");
  for (int width : {1, 2, 3, 7, 58, 63}) {
    SCOPED_TRACE(width);
    const std::string out = tqorWrapMessage(input, width);
    std::string joined;
    size_t from = 0;
    for (;;) {
      const size_t at = out.find("\n\r", from);
      const std::string line = out.substr(from, at == std::string::npos ? std::string::npos : at - from);
      // Every line starts at a character: a lead byte or "x".
      ASSERT_FALSE(line.empty());
      EXPECT_TRUE(line[0] == 'x' || line[0] == kKen[0]) << from;
      joined += line;
      if (at == std::string::npos) break;
      from = at + 2;
    }
    // The input has no blanks, so here the joined lines must equal it byte for byte.
    EXPECT_EQ(input, joined);
  }
}

TEST(TQorWrapWidth, AtLeastOneWhateverTheFont) {
  struct Case {
    int average, width;
  } const cases[] = {{5, 71}, {6, 58}, {1, 363}, {0, 363}, {-3, 363}, {200, 1}, {365, 1}, {100000, 1}};
  for (const Case& c : cases) EXPECT_EQ(c.width, tqorWrapWidth(c.average)) << c.average;
}

TEST(TQorMessagePageCode, EachCategoryOpensItsPage) {
  struct Case {
    uint32_t category;
    int page;
  } const cases[] = {{0, -1}, {1, 0}, {2, 2}, {3, 1}, {4, 1}, {5, 0}, {6, 1}, {7, -1}, {0xFFFF, -1}, {0x10001, -1}};
  for (const Case& c : cases) EXPECT_EQ(c.page, tqorMessagePageCode(c.category)) << c.category;
}
