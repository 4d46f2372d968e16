// Member-map text files: which lines are taken, which are rejected with their numbers, and the
// mappings the taken lines make, for either column first.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tqor_membermap_import.h"
#include "tqor_regionmap.h"

namespace {

// Written as byte escapes so that the encoding of this source does not change the bytes compared.
// The closing bracket is no hex digit and so ends the last escape.
const char kNone[] = "(\xCE\xDE\xB2\xC4\xDE)";  // "(ﾎﾞｲﾄﾞ)" in code page 932
const char kDefault[] = " \t\n";

// The mappings of a list as "source|target", an empty side as "-".
std::vector<std::string> describe(const CPtrList& maps) {
  std::vector<std::string> out;
  for (POSITION pos = maps.GetHeadPosition(); pos;) {
    const TQorMap* map = static_cast<const TQorMap*>(maps.GetNext(pos));
    CString s, t;
    std::string row = map->GetSource()->GetText(s) ? std::string(s) : "-";
    row += "|";
    row += map->GetTarget()->GetText(t) ? std::string(t) : "-";
    out.push_back(row);
  }
  return out;
}

// Holds copies of the texts, so it stays valid after the mappings themselves are deleted.
struct Result {
  std::vector<std::string> maps;
  std::vector<uint32_t> rejected;
};

// Runs the whole path from text to lines to mappings to strings. A failed append is recorded but
// does not stop the function, so the mappings are still freed.
Result import(const std::string& text, int sourceFirst, const char* separators = kDefault) {
  std::vector<TQorMemberMapLine> lines;
  Result r;
  // The size is passed beside the pointer because some texts hold NUL bytes, which would end a
  // plain C string early.
  tqorParseMemberMapText(text.data(), text.size(), separators, &lines, &r.rejected);
  CPtrList maps;
  size_t touched = 0;
  EXPECT_EQ(1, tqorAppendMemberMaps(lines, kNone, sourceFirst, maps, &touched));
  r.maps = describe(maps);
  TQorRegionMap::DeleteMemberMaps(maps);
  return r;
}

std::string repeat(char c, size_t n) { return std::string(n, c); }

TEST(MemberMapImport, TakesAndRejectsLinesExactly) {
  const std::string f254 = repeat('a', 254), f255 = repeat('b', 255), f256 = repeat('c', 256),
                    f1000 = repeat('d', 1000);
  struct Row {
    const char* what;
    // The text with NUL bytes gives its length, 21, because a string built from the bare literal
    // would stop at the first NUL. Its three lines are 7 bytes each, line ends included.
    std::string text;
    std::vector<std::string> maps;  // source first
    std::vector<uint32_t> rejected;
    const char* separators;
  } rows[] = {
      {"CR LF lines, a quoted field keeps its quotes and blanks", "Jan \"Seto Shi\"\r\nFeb Kokura\r\n",
       {"Jan|\"Seto Shi\"", "Feb|Kokura"}, {}, kDefault},
      {"LF-only and mixed line ends", "a b\nc d\r\ne f\n", {"a|b", "c|d", "e|f"}, {}, kDefault},
      {"a last line without its end: two fields taken", "a b\r\nc d", {"a|b", "c|d"}, {}, kDefault},
      {"a last line without its end: one field rejected", "a b\r\nc", {"a|b"}, {2}, kDefault},
      {"a CR before the end of the file ends the line", "a b\r", {"a|b"}, {}, kDefault},
      {"single field, blanks, empty line, unclosed quote; the lines around are taken",
       "a b\r\nsolo\r\n  \t \r\n\r\nx \"open\r\nc d\r\n", {"a|b", "c|d"}, {2, 3, 4, 5}, kDefault},
      {"an unclosed quote in the second field", "a \"b c\r\n", {}, {1}, kDefault},
      {"blanks inside quotes, tabs between fields, the rest ignored",
       "\t\"North  East\"\t\"a\tb\" tail \"more\r\n", {"\"North  East\"|\"a\tb\""}, {}, kDefault},
      {"a quote closes the field where it stands", "\"x\"y z\r\n", {"\"x\"|y"}, {}, kDefault},
      {"the non-member text on either side or both",
       std::string(kNone) + " b\r\na " + kNone + "\r\n" + kNone + " " + kNone + "\r\nc d\r\n",
       {"-|b", "a|-", "c|d"}, {}, kDefault},
      {"a quoted non-member text is a name", std::string("\"") + kNone + "\" b\r\n",
       {std::string("\"") + kNone + "\"|b"}, {}, kDefault},
      {"NUL inside a field rejects its line; after the second field it is ignored",
       std::string("a\0b c\r\nd e\0f\r\ng h \0\r\n", 21), {"g|h"}, {1, 2}, kDefault},
      {"Ctrl-Z inside is text, not the end", "a\x1A b\r\n\x1A c\r\nd e\r\n", {"a\x1A|b", "\x1A|c", "d|e"}, {},
       kDefault},
      {"a lone CR is text", "a\rb c\r\n", {"a\rb|c"}, {}, kDefault},
      {"double-byte names", "\x93\x8C\x8B\x9E \x91\xE5\x8D\xE3\r\n", {"\x93\x8C\x8B\x9E|\x91\xE5\x8D\xE3"}, {},
       kDefault},
      {"a trail byte equal to a separator stays in its character", "\x83\x7C|x\r\n", {"\x83\x7C|x"}, {}, "|"},
      {"fields of 254 and 255 bytes are taken", f254 + " " + f255 + "\r\n" + f255 + " x\r\n",
       {f254 + "|" + f255, f255 + "|x"}, {}, kDefault},
      {"fields of 256 and 1,000 bytes reject their lines, never split",
       f256 + " x\r\ny " + f256 + "\r\n" + f1000 + " z\r\nok fine\r\n", {"ok|fine"}, {1, 2, 3}, kDefault},
      {"a quoted field counts its quotes", "\"" + repeat('q', 253) + "\" a\r\n\"" + repeat('q', 254) + "\" b\r\n",
       {"\"" + repeat('q', 253) + "\"|a"}, {2}, kDefault},
      {"an empty file", "", {}, {}, kDefault},
      {"a file of one line end", "\r\n", {}, {1}, kDefault},
  };
  for (const Row& row : rows) {
    const Result got = import(row.text, 1, row.separators);
    EXPECT_EQ(row.maps, got.maps) << row.what;
    EXPECT_EQ(row.rejected, got.rejected) << row.what;
    // With the target column first, the same lines make the mirrored mappings.
    std::vector<std::string> mirrored;
    for (const std::string& m : row.maps) {
      // The search runs from the end because a name can hold the byte of the bar. In "\x83\x7C|x"
      // the 0x7C is the trail byte of the first character, and a search from the front would split
      // that character.
      const size_t bar = m.rfind('|');
      mirrored.push_back(m.substr(bar + 1) + "|" + m.substr(0, bar));
    }
    const Result swapped = import(row.text, 0, row.separators);
    EXPECT_EQ(mirrored, swapped.maps) << row.what;
    // The column order is applied only after parsing, so it must not change which lines are
    // rejected.
    EXPECT_EQ(row.rejected, swapped.rejected) << row.what;
  }
}

// The file is read as bytes: line ends, Ctrl-Z and NUL reach the reader as they are written.
TEST(MemberMapImport, ReadsTheFileAsBytes) {
  // The length is given because of the NUL inside: 5 bytes for the first line, then Ctrl-Z, NUL
  // and 5 bytes for the second make 12.
  const std::string bytes("a b\r\n\x1A\0c d\r\n", 12);
  const std::string path = testing::TempDir() + "membermap_bytes.txt";
  // Binary mode keeps the runtime from turning line feeds into CR LF on Windows, which would put
  // bytes in the file that the comparison does not expect.
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  std::string read;
  ASSERT_EQ(1, tqorReadMemberMapFile(path.c_str(), &read));
  EXPECT_EQ(bytes, read);
  remove(path.c_str());
  // The string still holds the 12 bytes of the first read here, so a failed read has to clear it
  // and not just return 0.
  EXPECT_EQ(0, tqorReadMemberMapFile(path.c_str(), &read));
  EXPECT_TRUE(read.empty());
}

// Each field that is not the non-member text counts as a change of the list.
TEST(MemberMapImport, CountsTheFieldsThatChangeTheList) {
  std::vector<TQorMemberMapLine> lines(3);
  lines[0].first = "a", lines[0].second = kNone;
  lines[1].first = kNone, lines[1].second = kNone;
  lines[2].first = " ", lines[2].second = "\t";  // blank names make no mapping, but were set
  CPtrList maps;
  // Starts at a value the call cannot arrive at by adding nothing, so a count that is not set, or
  // is only added to, fails the check.
  size_t touched = 99;
  ASSERT_EQ(1, tqorAppendMemberMaps(lines, kNone, 1, maps, &touched));
  // The first line gives 1 for "a", the second gives 0, and the third gives 2 because its blank
  // fields differ from the non-member text: 1 + 0 + 2 = 3.
  EXPECT_EQ(3u, touched);
  EXPECT_EQ((std::vector<std::string>{"a|-"}), describe(maps));
  TQorRegionMap::DeleteMemberMaps(maps);
}

}  // namespace
