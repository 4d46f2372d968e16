// Rows of the combination-alias list: aliases cut to half the list at character boundaries,
// the combination after a tab, and the horizontal extent, for texts of any length.
#include <gtest/gtest.h>

#include <string>

#include "out_combrows.h"

namespace {

// 10 pixels a byte: a double-byte character is 20 wide.
int tenPerByte(void *calls, const char *, size_t bytes) {
  ++*static_cast<int *>(calls);
  return static_cast<int>(bytes) * 10;
}

TEST(CombinationRows, AliasesAreCutToHalfTheListAtCharacterBoundaries) {
  struct Case {
    const char *alias;
    int listWidth;
    const char *shown;
  } cases[] = {
      {"abcdefghijklmnop", 200, "abcdefg."},  // cut three times: 13, 11, 9 then 7 kept
      {"abcdefghi", 200, "abcdefghi"},         // 90 + 10 fits exactly
      {"abcdefghij", 200, "abcdefg."},
      {"abcdefgh", 0, "a."},  // never fits: stops once three characters or fewer
      {"abcdefg", 0, "ab."},
      {"abcd", 0, "a."},
      {"abc", 0, "abc"},  // three characters are never cut
      {"", 0, ""},
      // Double-byte: 20 pixels each; trail bytes 0x5C and 0x40 stay with their lead bytes.
      {"\x93\x8c\x8b\x9e\x93\x73\x8f\x61\x92\x4a\x8b\xe6\x93\xb9\x8c\xba\x8d\xe2", 200, "\x93\x8c\x8b\x9e\x93\x73\x8f\x61."},
      {"\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c\x95\x5c", 100, "\x95\x5c\x95\x5c."},
      {"\x83\x40\x83\x40\x83\x40\x83\x40", 0, "\x83\x40."},
      {"a\x95\x5cz\x95\x5c\x95\x5c", 60, "a\x95\x5c."},  // mixed widths
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.alias);
    int calls = 0;
    EXPECT_EQ(c.shown, outShortenComboAlias(c.alias, c.listWidth, {tenPerByte, &calls, 10}));
  }
}

TEST(CombinationRows, RowsOfAnyLengthWithTheCombinationAfterATab) {
  const std::string longAlias(70000, 'a'), longCombination(70000, 'b');
  CombinationAlias third = {const_cast<char *>(longAlias.c_str()), const_cast<char *>(longCombination.c_str()), nullptr};
  CombinationAlias second = {const_cast<char *>("Lone"), nullptr, &third};
  CombinationAlias first = {const_cast<char *>("Yuzu East"), const_cast<char *>("Yuzu->East"), &second};
  int calls = 0, widest = -1;
  const std::vector<OutCombinationRow> rows = outCombinationRows(&first, 300, {tenPerByte, &calls, 10}, &widest);
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ("Yuzu East\tYuzu->East", rows[0].text);
  EXPECT_EQ(100 + 20 + 150, rows[0].extent);
  EXPECT_EQ("Lone", rows[1].text);
  EXPECT_EQ(0, rows[1].extent);
  // 70000 characters shortened to the 13 that fit, the whole combination kept.
  EXPECT_EQ(std::string(13, 'a') + ".\t" + longCombination, rows[2].text);
  EXPECT_EQ(700000 + 20 + 150, widest);
  // Halving over the cuts: a few dozen measures, not one per cut.
  EXPECT_LT(calls, 64);

  EXPECT_TRUE(outCombinationRows(nullptr, 300, {tenPerByte, &calls, 10}, &widest).empty());
  EXPECT_EQ(0, widest);
}

}  // namespace
