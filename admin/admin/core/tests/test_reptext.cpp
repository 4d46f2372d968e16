// The report editor's text work natively: send pieces, stored-script chunks, output line
// ends, page length, search and replace by whole characters, and the messages text.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "adm_reptext.h"

namespace {
// "日本語" in code page 932; the trail byte of 本 (0x96 0x7B) is '{', that of 語 (0x8C 0xEA).
const std::string kNihongo = "\x93\xfa\x96\x7b\x8c\xea";
// "表" is 0x95 0x5C: its trail byte is a backslash.
const std::string kHyou = "\x95\x5c";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Character starts of a code page 932 text.
std::vector<bool> Starts(const std::string& s) {
  std::vector<bool> starts(s.size() + 1, false);
  for (size_t i = 0; i < s.size();) {
    starts[i] = true;
    unsigned char c = static_cast<unsigned char>(s[i]);
    i += ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < s.size() ? 2 : 1;
  }
  starts[s.size()] = true;
  return starts;
}

std::vector<std::string> EditorPieces(const std::string& text, size_t limit) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at < text.size();) {
    size_t n = admReportPieceLength(text.data() + at, text.size() - at, limit);
    if (n == 0) break;
    pieces.push_back(text.substr(at, n));
    at += n;
  }
  return pieces;
}

// Reads the text as a file is read: chunks of limit bytes, stepping back by what was cut off.
std::vector<std::string> FilePieces(const std::string& text, size_t limit) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at < text.size();) {
    size_t got = std::min(limit, text.size() - at);
    size_t n = admReportChunkLength(text.data() + at, got, at + got == text.size() && got < limit);
    if (n == 0) break;
    pieces.push_back(text.substr(at, n));
    at += n;
  }
  return pieces;
}

std::string Join(const std::vector<std::string>& pieces) {
  std::string s;
  for (const std::string& p : pieces) s += p;
  return s;
}

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

struct ChunkCase {
  const char* name;
  std::string text;
  size_t limit;
  size_t pieces;  // expected count, 0 = not checked
};

class ReportChunkers : public ::testing::TestWithParam<ChunkCase> {};

// Pieces join to the input, none is over the limit, none ends inside a character, and a cut
// never falls inside a word shorter than a piece.
TEST_P(ReportChunkers, PiecesJoinToTheInputWithoutSplittingCharactersOrShortWords) {
  const ChunkCase& c = GetParam();
  std::vector<bool> starts = Starts(c.text);
  for (int mode = 0; mode < 2; ++mode) {
    SCOPED_TRACE(mode ? "stored script" : "editor text");
    std::vector<std::string> pieces = mode ? FilePieces(c.text, c.limit) : EditorPieces(c.text, c.limit);
    ASSERT_EQ(Join(pieces), c.text);
    if (c.pieces && mode == 0) {
      EXPECT_EQ(pieces.size(), c.pieces);
    }
    size_t at = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_LE(pieces[i].size(), c.limit) << i;
      EXPECT_FALSE(pieces[i].empty()) << i;
      at += pieces[i].size();
      EXPECT_TRUE(starts[at]) << "cut inside a character at " << at;
      if (at == c.text.size()) continue;
      // Inside a word: both sides of the cut are not white space; allowed only when the
      // word is at least as long as a piece.
      if (!IsBlank(c.text[at - 1]) && !IsBlank(c.text[at])) {
        size_t b = at, e = at;
        while (b > 0 && !IsBlank(c.text[b - 1])) --b;
        while (e < c.text.size() && !IsBlank(c.text[e])) ++e;
        EXPECT_GE(e - b, c.limit) << "cut inside a short word at " << at;
      }
    }
  }
}

std::string Words(size_t bytes) {
  std::string s;
  for (size_t i = 0; s.size() < bytes; ++i) s += "word" + std::to_string(i) + (i % 7 ? " " : "\r\n");
  return s.substr(0, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportChunkers,
    ::testing::Values(
        ChunkCase{"short", "{PAGELENGTH 10} <MEMBERS> !", ADM_REPORT_PIECE, 1},
        ChunkCase{"exactly_a_piece", Words(ADM_REPORT_PIECE), ADM_REPORT_PIECE, 1},
        ChunkCase{"long_words", Words(50000), ADM_REPORT_PIECE, 0},
        ChunkCase{"no_white_space", std::string(3 * ADM_REPORT_PIECE + 5, 'x'), ADM_REPORT_PIECE, 4},
        ChunkCase{"double_byte_at_the_cut", "a" + Repeat(kNihongo, 20000), ADM_REPORT_PIECE, 0},
        ChunkCase{"double_byte_words", Repeat(kNihongo + kHyou + " ", 9000), ADM_REPORT_PIECE, 0},
        ChunkCase{"leading_white_space", " " + std::string(40000, 'y'), ADM_REPORT_PIECE, 0},
        ChunkCase{"ends_without_white_space", Words(40000) + "tail", ADM_REPORT_PIECE, 0},
        ChunkCase{"small_limit", "ab cd" + kNihongo + " e\xe0", 3, 0}),
    [](const ::testing::TestParamInfo<ChunkCase>& info) { return std::string(info.param.name); });

TEST(ReportChunkers, EditorPieceEndsBeforeWhiteSpaceAndTheNextStartsWithIt) {
  std::string text = "alpha beta gamma";
  EXPECT_EQ(admReportPieceLength(text.data(), text.size(), 12), 10u);  // "alpha beta" | " gamma"
  EXPECT_EQ(admReportPieceLength(text.data(), text.size(), 10), 10u);  // the blank just after the limit
  std::string japanese = "x" + kNihongo;                               // lead byte at position 6
  EXPECT_EQ(admReportPieceLength(japanese.data(), japanese.size(), 6), 5u);
}

TEST(ReportChunkers, StoredChunkEndsAfterItsLastWhiteSpace) {
  std::string chunk = "alpha beta gam";
  EXPECT_EQ(admReportChunkLength(chunk.data(), chunk.size(), false), 11u);
  EXPECT_EQ(admReportChunkLength(chunk.data(), chunk.size(), true), chunk.size());
  std::string cut = "xx\x93";  // a lead byte whose trail byte was not read
  EXPECT_EQ(admReportChunkLength(cut.data(), cut.size(), false), 2u);
}

TEST(ReportPageLength, TwoLinesFewerThanThePageHoldsAndAtLeastOne) {
  struct {
    int32_t resolution, height, leading;
    int expected;
  } cases[] = {{6600, 54, 0, 120}, {6600, 50, 5, 118}, {100, 60, 0, 1}, {0, 10, 0, 1}, {600, 0, 0, 1},
               {600, -5, 0, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(admReportPageLength(c.resolution, c.height, c.leading), c.expected)
        << c.resolution << " " << c.height << " " << c.leading;
}

TEST(ReportOutputFile, OnlyBareLineFeedsBecomeCrLf) {
  struct {
    std::vector<std::string> pieces;
    std::string expected;
  } cases[] = {
      {{"a\nb\n"}, "a\r\nb\r\n"},
      {{"a\r\nb\r\n"}, "a\r\nb\r\n"},
      {{"a\r", "\nb\n"}, "a\r\nb\r\n"},
      {{"a\n", "\n"}, "a\r\n\r\n"},
      {{"\n"}, "\r\n"},
      {{"a\rb"}, "a\rb"},
      {{"\f" + kNihongo + "\n"}, "\f" + kNihongo + "\r\n"},
  };
  for (const auto& c : cases) {
    AdmCrlfState state = {false};
    std::string out;
    for (const std::string& p : c.pieces) admAppendCrlf(&state, p.data(), p.size(), out);
    EXPECT_EQ(out, c.expected);
  }
}

AdmSearch Search(const std::string& pattern, bool matchCase) {
  return AdmSearch{pattern.c_str(), pattern.size(), matchCase, nullptr, nullptr};
}

TEST(ReportSearch, FindsWholeCharactersInBothDirections) {
  // "{" alone is the trail byte of 本 and "\" that of 表: neither may be found inside them.
  std::string text = "ab" + kNihongo + "{x" + kHyou + "\\" + "AB";
  struct {
    std::string pattern;
    bool matchCase;
    size_t from;
    int direction;
    long expected;
  } cases[] = {
      {"{", true, 0, 1, 8},            // not at 5, the trail byte of 本
      {"\\", true, 0, 1, 12},          // not at 11, the trail byte of 表
      {"{", true, text.size(), -1, 8},
      {"ab", true, 0, 1, 0},
      {"ab", false, 1, 1, 13},
      {"AB", true, text.size(), -1, 13},
      {"ab", false, 13, -1, 0},        // backward starts before from
      {"ab", true, 1, 1, -1},
      {kNihongo, true, 0, 1, 2},
      {"\x96\x7b", false, 0, 1, 4},    // 本 at a character start
      {"\x7b\x8c", true, 0, 1, -1},    // a span from a trail byte
      {"", true, 3, 1, 3},
  };
  for (const auto& c : cases) {
    AdmSearch s = Search(c.pattern, c.matchCase);
    EXPECT_EQ(admReportFind(s, text.data(), text.size(), c.from, c.direction), c.expected)
        << c.pattern << " from " << c.from << " dir " << c.direction;
  }
}

TEST(ReportSearch, CaseRuleComesFromTheGivenCompare) {
  std::string text = "xyz ABC";
  int calls = 0;
  AdmSearch s = {"abc", 3, false,
                 [](const char* candidate, const char* pattern, void* data) {
                   ++*static_cast<int*>(data);
                   for (; *candidate && tolower(*candidate) == tolower(*pattern); ++candidate, ++pattern) {
                   }
                   return tolower(*candidate) - tolower(*pattern);
                 },
                 &calls};
  EXPECT_EQ(admReportFind(s, text.data(), text.size(), 0, 1), 4);
  EXPECT_GT(calls, 0);
}

TEST(ReportSearch, FullWidthLettersFoldWithoutACompare) {
  std::string text = "..\x82\x60\x82\x61";  // full-width "AB"
  std::string fullWidth = "\x82\x81\x82\x82";
  AdmSearch s = Search(fullWidth, false);
  EXPECT_EQ(admReportFind(s, text.data(), text.size(), 0, 1), 2);
  s.matchCase = true;
  EXPECT_EQ(admReportFind(s, text.data(), text.size(), 0, 1), -1);
}

TEST(ReportReplace, ReplacesEveryMatchOnceWithinTheRange) {
  struct {
    std::string text, pattern, replacement;
    size_t begin, end;
    std::string expected;
    size_t count;
  } cases[] = {
      {"a b a b a", "a", "aa", 0, 9, "aa b aa b aa", 3},  // replacement holds the pattern
      {"a b a b a", "a", "aa", 2, 9, "a b aa b aa", 2},
      {"a b a b a", "a", "aa", 0, 2, "aa b a b a", 1},    // the wrap pass stops at its start
      {"abab", "ab", "", 0, 3, "ab", 1},                   // a match must end within the range
      {"x" + kNihongo + "{", "{", "}", 0, 8, "x" + kNihongo + "}", 1},
      {"x" + kNihongo, kNihongo, "\x95\x5c", 0, 7, "x\x95\x5c", 1},
      {"aaa", "", "b", 0, 3, "aaa", 0},
      {"AbC abc", "abc", "-", 0, 7, "AbC -", 1},
  };
  for (const auto& c : cases) {
    std::string out;
    AdmSearch s = Search(c.pattern, true);
    EXPECT_EQ(admReportReplaceRange(s, c.text.data(), c.text.size(), c.begin, c.end, c.replacement.c_str(), out),
              c.count)
        << c.text;
    EXPECT_EQ(out, c.expected) << c.text;
  }
  std::string out, abc = "abc";
  AdmSearch s = Search(abc, false);
  EXPECT_EQ(admReportReplaceRange(s, "AbC abc", 7, 0, 7, "-", out), 2u);
  EXPECT_EQ(out, "- -");
}

TEST(ReportMessages, AppendsLinesWhileShortAndCutsAtACharacter) {
  char text[8192] = "";
  EXPECT_EQ(admAppendReportMessage(text, sizeof text, 1012345, "first"), 1);
  EXPECT_EQ(admAppendReportMessage(text, sizeof text, -3, "second"), 1);
  EXPECT_STREQ(text, "-- 1012345: first\r\n-- -3: second\r\n");

  // A message longer than the whole text is cut to fit, never past the buffer.
  std::string huge = Repeat(kNihongo, 3000);
  char small[64] = "";
  EXPECT_EQ(admAppendReportMessage(small, sizeof small, 7, huge.c_str()), 1);
  EXPECT_EQ(strlen(small), 63u - 1);  // "-- 7: " (6 bytes) then whole double-byte characters
  EXPECT_EQ(std::string(small).substr(0, 6), "-- 7: ");

  // No lines once the text is longer than 7499 characters.
  char full[8192];
  memset(full, 'x', 7500);
  full[7500] = 0;
  EXPECT_EQ(admAppendReportMessage(full, sizeof full, 1, "late"), 0);
  EXPECT_EQ(strlen(full), 7500u);
  full[7498] = 0;  // leaves an odd room after the head, so the cut falls before a lead byte
  EXPECT_EQ(admAppendReportMessage(full, sizeof full, 1, huge.c_str()), 1);
  EXPECT_EQ(strlen(full), sizeof full - 2);  // cut at a whole character below the bound
}
}  // namespace
