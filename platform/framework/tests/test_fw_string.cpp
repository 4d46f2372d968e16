// The 8-bit string steps whole code page 932 characters: a trail byte equal to "\", "|" or a
// letter is never a match, a trim point or a case to fold.
#include <gtest/gtest.h>

#include "fw_string.h"

namespace {

// 表 (0x95 0x5C), ポ (0x83 0x7C), ア (0x83 0x41): trail bytes "\", "|" and "A".
#define HYO "\x95\x5C"
#define PO "\x83\x7C"
#define A_KANA "\x83\x41"

TEST(CodePageString, FindAndReverseFindOfACharacter) {
  struct Row {
    const char* text;
    char ch;
    int find, reverse;
  } rows[] = {
      {"C:\\" HYO "\\x", '\\', 2, 5},  // the trail byte at 4 is skipped
      {HYO, '\\', -1, -1},
      {"a|" PO "|", '|', 1, 4},
      {PO, '|', -1, -1},
      {A_KANA "A", 'A', 2, 2},
      {A_KANA, 'A', -1, -1},
      {"ab\x83", '\x83', 2, 2},  // a lone lead byte at the end is a character of its own
      {HYO "\x95", '\x95', 2, 2},
      {"", 'x', -1, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const CString text(row.text);
    EXPECT_EQ(text.Find(row.ch), row.find);
    EXPECT_EQ(text.ReverseFind(row.ch), row.reverse);
  }
}

TEST(CodePageString, FindOfATextStartsAndEndsOnCharacters) {
  struct Row {
    const char* text;
    const char* sub;
    int start, found;
  } rows[] = {
      {"dir\\" HYO "\\file", "\\", 0, 3},
      {"dir\\" HYO "\\file", "\\", 4, 6},   // the next one after the kanji, not its trail byte
      {"dir\\" HYO "\\file", "\\", 5, 6},   // a start inside a character moves to its end
      {HYO "\\", "\\", 0, 2},
      {"x" PO "|y", "|y", 0, 3},
      {A_KANA "Ab", "Ab", 0, 2},
      {HYO, "\x95", 0, -1},                  // half a character is no match
      {"a\x95", "\x95", 0, 1},               // a lone lead byte at the end is
      {HYO HYO, HYO, 1, 2},
      {"abc", "abcd", 0, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " / " + row.sub);
    EXPECT_EQ(CString(row.text).Find(row.sub, row.start), row.found);
  }
}

TEST(CodePageString, CaseFreeComparisonAndOrdering) {
  struct Row {
    const char* a;
    const char* b;
    int exact, noCase;  // signs
  } rows[] = {
      {"ABC", "abc", -1, 0},
      {"\x82\x60", "\x82\x81", -1, 0},        // full-width Ａ and ａ
      {A_KANA, "\x83\x61", -1, -1},           // ア's trail "A" is not a letter to fold
      {HYO, "\x95\x7C", -1, -1},              // "\" and "|" trail bytes order as bytes
      {"ab\x83", "ab" A_KANA, -1, -1},        // lone lead byte before the pair
      {"ab" A_KANA, "ab\x83", 1, 1},
      {"\x81\x40", "\xB1", -1, -1},           // by lead byte: a double-byte blank before half-width ｱ
      {"same", "same", 0, 0},
      {"", "a", -1, -1},
  };
  auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " / " + row.b);
    EXPECT_EQ(sign(CString(row.a).Compare(row.b)), row.exact);
    EXPECT_EQ(sign(CString(row.a).CompareNoCase(row.b)), row.noCase);
    EXPECT_EQ(CString(row.a) < CString(row.b), row.exact < 0);
  }
}

TEST(CodePageString, TrimAndFoldLeaveTrailBytesAlone) {
  CString path("dir\\" HYO);
  path.TrimRight('\\');
  EXPECT_STREQ(path, "dir\\" HYO);
  CString padded("  " A_KANA " \t\r\n");
  padded.TrimRight();
  padded.TrimLeft();
  EXPECT_STREQ(padded, A_KANA);
  CString mixed("Ab" A_KANA "\x82\x60");
  mixed.MakeLower();
  EXPECT_STREQ(mixed, "ab" A_KANA "\x82\x81");
  mixed.MakeUpper();
  EXPECT_STREQ(mixed, "AB" A_KANA "\x82\x60");
  CString lone("ab\x83");
  lone.MakeUpper();
  EXPECT_STREQ(lone, "AB\x83");
}

TEST(CodePageString, PiecesFormatAndBuffers) {
  const CString text("abcdef");
  EXPECT_STREQ(text.Mid(2, 2), "cd");
  EXPECT_STREQ(text.Mid(4), "ef");
  EXPECT_STREQ(text.Mid(9), "");
  EXPECT_STREQ(text.Left(9), "abcdef");
  EXPECT_STREQ(text.Right(2), "ef");
  CString formatted;
  formatted.Format("%s=%d", "width", 600);
  EXPECT_STREQ(formatted, "width=600");
  CString buffer;
  char* raw = buffer.GetBuffer(16);
  std::snprintf(raw, 17, "%s", "filled");
  buffer.ReleaseBuffer();
  EXPECT_EQ(buffer.GetLength(), 6);
  EXPECT_TRUE(buffer == "filled");
}

}  // namespace
