// The rules behind the editor's name, alias and currency-name messages.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "otl_describe.h"
#include "out_verify.h"
#include "out_walk.h"

namespace {

// The count is in pieces, not bytes: 80 turns of a two-byte piece give 160 bytes. A count of zero
// or less gives an empty string.
std::string repeat(const char *piece, int times) {
  std::string s;
  while (times-- > 0) s += piece;
  return s;
}

// Owns one small outline that the validators search. East carries an alias in each of two tables
// and is repeated under Group as a shared member (share=3), while Ghost exists only as a shared
// member. Rows that seem alike differ by these details, so changing a line here changes what the
// tables below prove.
struct Outline {
  OutlineDocument *doc = nullptr;
  explicit Outline(bool caseSensitive = false) {
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(otlDescribeOutline({caseSensitive ? "case 1" : "case 0", "aliastable Long",
                                    "dim Market standard", ".East a0=Orient a1=EasternRegion",
                                    ".West a0=Occident", ".Group", "..East share=3 a0=Orient",
                                    "..Ghost share=3", "dim Year time", ".Jan"},
                                   "Db", &doc, &error))
        << error;
    outAddCombinationAlias((*this)("West"), 0, "WestJan", "West->Jan");
  }
  ~Outline() { otlFreeDescribed(doc); }
  // Walks depth first and lowers n only when the name matches, since the && stops before it
  // otherwise. So ("East") is the stored East and ("East", 2) the shared one below Group. The
  // match is by exact case, whatever the outline's own case rule.
  OutlineMember *operator()(const char *name, int n = 1) const {
    for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root))
      if (strcmp(m->name, name) == 0 && --n == 0) return m;
    ADD_FAILURE() << name;
    return nullptr;
  }
};

}  // namespace

// Both validators must give the same answer on each row. The length limit counts characters: 80
// double-byte ones pass with 160 bytes, and one more is refused.
TEST(OutlineNames, ValidMemberNames) {
  const struct {
    std::string name;
    int valid;
  } rows[] = {
      {"Sales", 1},
      {"", 0},
      {repeat("a", 80), 1},
      {repeat("a", 81), 0},
      {repeat("\x83\x5C", 80), 1},  // 160 bytes, 80 characters
      {repeat("\x83\x5C", 81), 0},
      {"_Sales", 0},
      {"Sales ", 0},
      {" Sales", 0},
      {"\x81\x40Sales", 0},   // a double-byte blank first
      {"Sales\x81\x40", 1},   // only a single-byte blank is refused at the end
      {"#missing", 0},
      {"#MISSING", 0},
      {"$$$universe$$$", 0},
      {"#missing2", 1},
      {"Sa\"les", 0},
      {"Sa\tles", 0},
      {"Sa\nles", 0},
      {"@a", 0}, {"=a", 0}, {"+a", 0}, {"-a", 0}, {"{a", 0}, {"}a", 0}, {"(a", 0}, {")a", 0},
      {".a", 0}, {"|a", 0}, {"\\a", 0}, {"'a", 0}, {",a", 0}, {"<a", 0},
      {"a@=_+-{}().|\\',<", 1},
      {">a", 1},
      {"\x83\x5C" "a", 1},  // a trail byte that looks like "\" is no "\"
      // Well-formed code page 932 only: no double-byte character cut, no control character.
      {"Sales\x83", 0},
      {"\x83", 0},
      {"Sa\x83\x7Fles", 0},
      {"Sa\x7Fles", 0},
  };
  // The answers are reduced to 1 or 0 before the comparison, so any nonzero return counts as
  // valid.
  for (const auto &row : rows) {
    EXPECT_EQ(row.valid, outIsValidMemberName(row.name.c_str()) ? 1 : 0) << row.name;
    EXPECT_EQ(row.valid, outIsValidCurrencyName(row.name.c_str()) ? 1 : 0) << row.name;
  }
  EXPECT_EQ(0, outIsValidMemberName(nullptr));
}

// The results tell the reasons apart: 1 for an empty name, 2 for an invalid one, 3 for one already
// taken, each with its own string id. An accepted name gives 0 for both.
TEST(OutlineNames, MemberNameValidator) {
  Outline o;
  const struct {
    const char *member;
    const char *name;
    int skip;
    int result;
    uint32_t stringId;
  } rows[] = {
      {"West", "", 0, 1, 7},
      {"West", "_x", 0, 2, 44},
      {"West", "North", 0, 0, 0},
      {"West", "east", 0, 3, 110},          // another member's name, any case
      {"West", "orient", 0, 3, 110},        // another member's alias
      {"West", "EasternRegion", 0, 3, 110}, // an alias of the second table
      {"East", "WestJan", 0, 3, 110},       // a combination alias
      {"West", "West", 0, 0, 0},            // its own name
      {"West", "Occident", 0, 0, 0},        // its own alias
      {"West", "Ghost", 0, 0, 0},           // only a shared member has it
      {"West", "east", 1, 0, 0},            // the caller skips the search
      {"Ghost", "West", 0, 0, 0},           // a shared member takes a stored member's name
  };
  for (const auto &row : rows) {
    // Starting at 99 shows that the call writes the id on success too; an id left untouched would
    // fail the rows that expect 0.
    uint32_t id = 99;
    EXPECT_EQ(row.result, outCheckMemberName(o.doc, o(row.member), row.name, row.skip, &id)) << row.name;
    EXPECT_EQ(row.stringId, id) << row.name;
  }
  // When case counts, "east" is free beside East, but the exact spelling is still taken.
  Outline exact(true);
  uint32_t id = 0;
  EXPECT_EQ(0, outCheckMemberName(exact.doc, exact("West"), "east", 0, &id));
  EXPECT_EQ(3, outCheckMemberName(exact.doc, exact("West"), "East", 0, &id));
}

TEST(OutlineNames, AliasValidator) {
  Outline o;
  // The entry itself is passed, not its text, so the check can leave out the alias being edited.
  // Without it "WestJan" would collide with itself.
  CombinationAlias *westJan = o("West")->aliases[0].combinations;
  const struct {
    const char *what;
    const char *member;
    uint32_t table;
    // 1 when the text is to be the member's own alias, 0 when it is a combination alias. West may
    // keep Occident as its own alias, but may not use it again for a combination.
    int own;
    const CombinationAlias *entry;
    const char *alias;
    int result;
    uint32_t stringId;
  } rows[] = {
      {"empty", "West", 0, 1, nullptr, "", 0, 0},
      {"invalid", "West", 0, 1, nullptr, "(w)", 1, 111},
      {"new", "West", 0, 1, nullptr, "Sunset", 0, 0},
      {"another member's name", "West", 0, 1, nullptr, "EAST", 2, 145},
      {"another member's alias", "West", 0, 1, nullptr, "Orient", 2, 145},
      {"an alias of another table", "West", 0, 1, nullptr, "EasternRegion", 0, 0},
      {"its own alias as its alias", "West", 0, 1, nullptr, "Occident", 0, 0},
      {"its own alias as a combination", "West", 0, 0, nullptr, "Occident", 2, 145},
      {"a combination alias", "East", 0, 1, nullptr, "westjan", 2, 145},
      {"the entry being edited", "West", 0, 0, westJan, "WestJan", 0, 0},
      {"the stored twin's alias on a shared member", "East", 0, 1, nullptr, "Orient", 0, 0},
      {"a shared member's name", "West", 0, 1, nullptr, "Ghost", 0, 0},
  };
  for (const auto &row : rows) {
    uint32_t id = 99;
    EXPECT_EQ(row.result, outCheckAlias(o.doc, o(row.member), row.table, row.own, row.entry, row.alias, &id))
        << row.what;
    EXPECT_EQ(row.stringId, id) << row.what;
  }
  // The shared East's own view: the stored East holds the alias it repeats.
  uint32_t id = 0;
  EXPECT_EQ(0, outCheckAlias(o.doc, o("East", 2), 0, 1, nullptr, "Orient", &id));
}

// Empty and null are accepted here as no currency at all, although outIsValidCurrencyName refuses
// an empty string. A refused name gives 1 and string 43.
TEST(OutlineNames, CurrencyNameValidator) {
  const struct {
    const char *name;
    int result;
    uint32_t stringId;
  } rows[] = {{"", 0, 0}, {nullptr, 0, 0}, {"USD", 0, 0}, {"_USD", 1, 43}, {"#Missing", 1, 43}};
  for (const auto &row : rows) {
    uint32_t id = 99;
    EXPECT_EQ(row.result, outCheckCurrencyName(row.name, &id));
    EXPECT_EQ(row.stringId, id);
  }
}
