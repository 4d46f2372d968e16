// The object selection dialog's parsers: the Windows file dialog's buffer, typed names, the
// file type filter and the name check, at the sizes of their buffers and entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adm_objsel.h"

namespace {
using Strings = std::vector<std::string>;

// The allocation hook reads this on each call, so a test can make memory run out while kHooks
// itself stays const. It outlives a test, so whoever sets it must clear it.
bool g_failAlloc = false;
void* allocate(size_t bytes) { return g_failAlloc ? nullptr : malloc(bytes); }
// Judges by the last dot and by exact case: "a.otl" gives 1, while "b.txt" and a path with no dot
// give 2048.
unsigned typeOf(const char* name) {
  const char* dot = strrchr(name, '.');
  return dot && strcmp(dot, ".otl") == 0 ? 1 : 2048;
}
const AdmEntryHooks kHooks = {allocate, typeOf};

struct Parsed {
  int status = -1;
  Strings names;
  std::vector<unsigned> types;
};

// Takes over the list: the entries are copied into strings and the block goes back with free,
// which matches the malloc in allocate. Server and application must be empty strings in each
// entry, and a count of zero must come with a null list.
Parsed collect(int status, AdmObjectListEntry* list, uint32_t count) {
  Parsed out;
  out.status = status;
  for (uint32_t i = 0; i < count; ++i) {
    out.names.push_back(list[i].name);
    out.types.push_back(list[i].objectType);
    EXPECT_EQ('\0', list[i].server[0]);
    EXPECT_EQ('\0', list[i].application[0]);
  }
  if (!count) {
    EXPECT_EQ(nullptr, list);
  }
  free(list);
  return out;
}

// The buffer as the dialog leaves it, copied into a block of exactly its size so that any
// read beyond it is caught by the address sanitizer. names are the entries' names, paths the
// whole paths read from the same buffer.
Parsed parse(const std::string& bytes, unsigned fileOffset, unsigned extensionOffset, Strings* paths = nullptr) {
  std::vector<char> block(bytes.begin(), bytes.end());
  AdmObjectListEntry* list = nullptr;
  // Starts at a wrong value, so a parser that returns without setting the count is noticed:
  // collect would then expect 99 entries.
  uint32_t count = 99;
  int status = admParseFileSelection(block.data(), block.size(), fileOffset, extensionOffset, kHooks, &list, &count);
  if (paths) {
    // The same bytes are read a second time for the whole paths, which need no allocation hook.
    // The result must be true exactly when at least one path was found.
    const bool found = admFileSelectionPaths(block.data(), block.size(), fileOffset, extensionOffset, paths);
    EXPECT_EQ(found, !paths->empty());
  }
  return collect(status, list, count);
}

// The caller gives one type for all the names here; typeOf is in the hooks but must not decide it.
Parsed split(const std::string& text, uint32_t type) {
  AdmObjectListEntry* list = nullptr;
  uint32_t count = 99;
  int status = admSplitObjectNames(text.c_str(), type, kHooks, &list, &count);
  return collect(status, list, count);
}

// Builds the several-names form: the directory, each name, and one more NUL to end the list.
// multi("C:\\w", {"a"}) is 8 bytes with the first name at offset 5, the directory's length plus
// one.
std::string multi(const std::string& dir, const Strings& names) {
  std::string out = dir + '\0';
  for (const std::string& n : names) out += n + '\0';
  return out + '\0';
}
}  // namespace

// Every path of the answer is taken whole up to the client-path limit, the entry's name
// holding it where it fits; one path past the limit makes no choice at all.
TEST(ObjectSelectionParse, FileDialogBuffers) {
  const std::string dir100(100, 'd');
  const std::string dir120(120, 'd');
  const std::string dir250(250, 'd');
  // A path of exactly the limit ending in a double-byte character whose trail byte is "\".
  const std::string kana = "\x83\x5c";
  // 250 + 1 + 6 + 2 = 259 bytes. The last byte equals a backslash, so code that looks at single
  // bytes would take it for a separator.
  const std::string at259 = dir250 + "\\" + std::string(6, 'n') + kana;
  struct Row {
    const char* what;
    std::string buffer;
    // Offset 8 is the start of "a.otl" both in "C:\work\a.otl" and in the list form of "C:\work",
    // where a NUL stands in place of the backslash. The offset alone therefore does not tell the
    // two forms apart.
    unsigned fileOffset, extensionOffset;
    Strings paths;
    std::vector<unsigned> types;
  } rows[] = {
      {"several names", multi("C:\\work", {"a.otl", "b.txt"}), 8, 0, {"C:\\work\\a.otl", "C:\\work\\b.txt"}, {1, 2048}},
      {"one path", std::string("C:\\work\\a.otl") + '\0', 8, 10, {"C:\\work\\a.otl"}, {1}},
      {"one path with offsets inside it", std::string("C:\\work\\abc") + '\0' + '\0', 8, 0, {"C:\\work\\abc"}, {2048}},
      {"no names", multi("C:\\work", {}), 8, 0, {}, {}},
      {"directory of 120 with a name", multi(dir120, {"a"}), 121, 0, {dir120 + "\\a"}, {2048}},
      {"first string over 120", std::string(121, 'p') + '\0', 0, 5, {std::string(121, 'p')}, {2048}},
      {"directory and name 118 long", multi(dir100, {std::string(18, 'n')}), 101, 0,
       {dir100 + "\\" + std::string(18, 'n')}, {2048}},
      {"directory and names of 103 and 120", multi(dir100, {"ok", std::string(19, 'n')}), 101, 0,
       {dir100 + "\\ok", dir100 + "\\" + std::string(19, 'n')}, {2048, 2048}},
      {"a path of the limit among several", multi(dir250, {"a", std::string(6, 'n') + kana}), 251, 0,
       {dir250 + "\\a", at259}, {2048, 2048}},
      {"one path of the limit", at259 + '\0', 251, 257, {at259}, {2048}},
      {"one path a byte past the limit", at259 + "x" + '\0', 251, 258, {}, {}},
      {"a path a byte past the limit spoils the selection", multi(dir250, {"a", std::string(9, 'n')}), 251, 0, {},
       {}},
      {"names cut off by a full buffer", std::string("C:\\w") + '\0' + "a.otl" + '\0' + "bbbb", 5, 0, {}, {}},
      {"first string fills the buffer", std::string(40, 'x'), 0, 3, {}, {}},
      {"file offset beyond the buffer", multi("C:\\w", {"a"}), 200, 0, {}, {}},
      {"empty buffer", std::string(1, '\0'), 0, 0, {}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Strings paths;
    Parsed p = parse(r.buffer, r.fileOffset, r.extensionOffset, &paths);
    // Cut off, overlong and empty buffers also give status 0: they count as no choice made, not as
    // an error.
    EXPECT_EQ(0, p.status);
    EXPECT_EQ(r.paths, paths);
    Strings names;
    // A path too long for an entry still has its entry and type, with an empty name. Names, types
    // and paths so keep the same order and count, and the caller can take the whole path by index.
    for (const std::string& path : r.paths) names.push_back(path.size() <= ADM_ENTRY_NAME_MAX ? path : "");
    EXPECT_EQ(names, p.names) << "an entry holds its path only where it fits whole";
    EXPECT_EQ(r.types, p.types);
  }
}

// Both parsers must answer 8 when the hook returns null. The helper collect also checks that the
// list is null and the count zero.
TEST(ObjectSelectionParse, NoMemoryIsReportedAndLeavesNoList) {
  g_failAlloc = true;
  EXPECT_EQ(8, parse(multi("C:\\w", {"a"}), 5, 0).status);
  EXPECT_EQ(8, split("Brews Calc", 1).status);
  // The checks above are EXPECT, not ASSERT, so a failed one still reaches this reset. Left set,
  // the flag would make the allocations of later tests fail.
  g_failAlloc = false;
}

TEST(ObjectSelectionParse, TypedNames) {
  // 0x83 0x5C is a katakana whose trail byte is a backslash; a cut never splits it.
  const std::string kana = "\x83\x5c";
  // 119 + 2 = 121 bytes, one more than an entry's 120. A plain cut at 120 would keep the lead byte
  // alone, so the whole character goes and 119 bytes remain.
  std::string longDbcs = std::string(119, 'w') + kana;
  struct Row {
    const char* what;
    std::string text;
    Strings names;
  } rows[] = {
      {"two names", "Brews Calc", {"Brews", "Calc"}},
      {"runs of blanks", "  Brews   Calc  ", {"Brews", "Calc"}},
      {"only blanks", "   ", {}},
      {"empty", "", {}},
      {"a word over an entry", std::string(130, 'w') + " x", {std::string(120, 'w'), "x"}},
      {"a double-byte character at the cut", longDbcs, {std::string(119, 'w')}},
      {"double-byte names", kana + "A " + kana, {kana + "A", kana}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // typeOf never returns 4, so a type wrongly taken from the name would show up below.
    Parsed p = split(r.text, 4);
    EXPECT_EQ(0, p.status);
    EXPECT_EQ(r.names, p.names);
    for (unsigned t : p.types) EXPECT_EQ(4u, t);
  }
}

TEST(ObjectSelectionParse, FilterPairs) {
  struct Row {
    const char* what;
    // The rows give explicit lengths because a string built from the bare literal would end at its
    // first NUL. A description stops before its "(", keeping the blank in "Outlines ". A pair
    // counts only when both parts are there and end in a NUL: "B" without a pattern is dropped,
    // and so is "B" with an unended "*.b".
    std::string filter;
    Strings descriptions, patterns;
  } rows[] = {
      {"two pairs", std::string("Outlines (*.otl)\0*.otl\0All\0*.*\0\0", 32), {"Outlines ", "All"}, {"*.otl", "*.*"}},
      {"description starting with (", std::string("(x)\0*.x\0\0", 9), {""}, {"*.x"}},
      {"odd number of parts", std::string("A\0*.a\0B\0\0", 9), {"A"}, {"*.a"}},
      {"unterminated last part", std::string("A\0*.a\0B\0*.b", 11), {"A"}, {"*.a"}},
      {"empty", std::string("\0\0", 2), {}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The block has exactly the filter's size, so a read past an unterminated last part leaves the
    // allocation.
    std::vector<char> block(r.filter.begin(), r.filter.end());
    Strings descriptions, patterns;
    for (const AdmFilterPair& p : admReadFilterPairs(block.data(), block.size())) {
      descriptions.push_back(p.description);
      patterns.push_back(p.pattern);
    }
    EXPECT_EQ(r.descriptions, descriptions);
    EXPECT_EQ(r.patterns, patterns);
  }
}

// Dot, backslash and colon count, but not a backslash that is a trail byte. After such a character
// the scan must go on, as the dot in the sixth row shows, and a lone lead byte at the end must not
// carry it past the terminator.
TEST(ObjectSelectionParse, PathCharactersAreFoundInWholeCharactersOnly) {
  struct Row {
    const char* name;
    bool has;
  } rows[] = {
      {"Brews", false}, {"a.b", true}, {"a\\b", true}, {"a:b", true},
      {"\x83\x5c\x83\x5c", false}, {"\x83\x5c.", true}, {"\x83", false}, {"", false},
  };
  for (const Row& r : rows) EXPECT_EQ(r.has, admNameHasPathChar(r.name)) << r.name;
}
