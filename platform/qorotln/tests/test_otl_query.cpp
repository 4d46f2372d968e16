// The outline library's queries and records over the composer's fixture database, read
// back from an outline file the way the server serves it.
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "otl_describe.h"
#include "otl_fixture.h"
#include "otl_query.h"
#include "out_file.h"

namespace {

// The fixture outline written with the outline writer and read back with the reader.
struct Served {
  // Both pointers start null and are filled by the read in the constructor. The destructor tests
  // doc alone to decide whether there is a tree and a document to free.
  OutlineDocument *doc = nullptr;
  OutlineMember *root = nullptr;
  std::unique_ptr<OtlOutline> outline;
  Served() {
    OutlineDocument *described = otlFixtureOutline();
    EXPECT_NE(nullptr, described);
    // Leaving here keeps outline null, which is why each test that calls served() first asserts
    // s.outline before it follows the pointer.
    if (!described) return;
    const char *path = "otl-query-fixture.otl";
    EXPECT_EQ(0, outWriteOutlineFile(described, described->root, path));
    // The described document is not needed once it is on disk. From here on the tests see what the
    // reader rebuilt, so a compared value that got lost on the way through the file fails its
    // expectation.
    otlFreeDescribed(described);
    uint32_t caseFlag = 0, tables = 0;
    EXPECT_EQ(0, outReadOutlineFile(&doc, path, &root, &caseFlag, &tables, nullptr, 0));
    remove(path);
    outline.reset(new OtlOutline(doc, root));
  }
  ~Served() {
    // The order matters. The outline object was built on doc and root, so it goes first. The
    // member tree follows, because freeing it needs the alias table count that doc still holds,
    // and doc goes last.
    outline.reset();
    if (doc) {
      outFreeMemberTree(root, doc->aliasTables.count);
      outFreeOutlineDocument(doc);
    }
  }
  std::string names(const std::vector<uint32_t> &positions) const {
    // Names are joined in the order of the positions, without sorting or dropping duplicates, so
    // an expected string checks order and repeats too. An empty list gives "", which is what the
    // rows with a failing status expect.
    std::string text;
    for (uint32_t p : positions) text += (text.empty() ? "" : ",") + std::string(outline->member(p)->name);
    return text;
  }
  // The result of find is cast without a check, so callers pass names that the fixture contains.
  uint32_t at(const char *name) const { return (uint32_t)outline->find(name); }
};

Served &served() {
  // Built on the first call and kept until the program ends, so the file is written and read once
  // for all tests. Since they share it, a test must not change the outline.
  static Served s;
  return s;
}

TEST(OtlDescribe, BadDescriptionsNameTheirLine) {
  struct Row {
    std::vector<std::string> lines;
    const char *expected;
  } rows[] = {
      {{".Orphan"}, "line 1: a member before the first dimension"},
      {{"dim D standard", "..TooDeep"}, "line 2: a member deeper than its parent allows"},
      {{"dim D nonsense"}, "line 1: unknown dimension type nonsense"},
      {{"dim D standard", ".M a5=x"}, "line 2: no alias table 5"},
      {{"dim D standard", ".M colour=red"}, "line 2: unknown property colour"},
      {{"dim D standard", ".M attr=Missing"}, "no attribute leaf Missing"},
      {{"dts X-T-D"}, "line 1: no time series X-T-D"},
      {{"dim D attribute:date", ".13-01-2016"}, "not a date: 13-01-2016"},
      {{"dim D attribute:date", ".Someday"}, "not a date: Someday"},
  };
  for (const Row &row : rows) {
    OutlineDocument *doc = nullptr;
    std::string error;
    EXPECT_FALSE(otlDescribeOutline(row.lines, "Db", &doc, &error)) << row.expected;
    // A substring is enough here, because the attribute leaf and date rows expect text without the
    // line number that the other rows include.
    EXPECT_NE(std::string::npos, error.find(row.expected)) << error;
    // A refused description leaves doc null, so there is nothing to free after a failure.
    EXPECT_EQ(nullptr, doc);
  }
}

// An empty result and a failure are kept apart. Children of the leaf Jan give status 0 and no
// members, and so does a code 11 search for a name that does not exist. An unknown starting
// member, as in code 1 on Nowhere, gives QOR_OTL_STS_NOT_FOUND instead.
TEST(OtlQuery, MemberQueriesByCode) {
  Served &s = served();
  ASSERT_TRUE(s.outline);
  // Two double-byte characters in four bytes. The pattern row "?\x8b\x9e" finds this name only if
  // the question mark takes the first two bytes together.
  const char *tokyo = "\x93\x8c\x8b\x9e";
  struct Row {
    const char *what;
    const char *name;
    // The five values are the query code, the option (1 searches names, 4 searches aliases), a
    // dimension, the name or pattern, and an alias table. Codes 11 and 12 take what they look for
    // from here, so their rows leave the starting name empty. For code 14 the dimension is a
    // condition: Ohashi under Year is not found.
    QORMBRQUERY q;
    int32_t status;
    const char *expected;
  } rows[] = {
      {"the dimension itself", "Year", {8, 1, 0, 0, 0}, 0, "Year"},
      {"a member is no dimension", "Jan", {8, 1, 0, 0, 0}, QOR_OTL_STS_NOT_FOUND, ""},
      {"children in outline order", "Qtr1", {1, 1, 0, 0, 0}, 0, "Jan,Feb,Mar"},
      {"children of a leaf", "Jan", {1, 1, 0, 0, 0}, 0, ""},
      {"children of an unknown member", "Nowhere", {1, 1, 0, 0, 0}, QOR_OTL_STS_NOT_FOUND, ""},
      {"ancestors nearest first", "Ohashi", {14, 1, "Market", 0, 0}, 0, "Minamiku,Fukuoka,Kyushu,Market"},
      {"ancestors in another dimension", "Ohashi", {14, 1, "Year", 0, 0}, QOR_OTL_STS_NOT_FOUND, ""},
      {"ancestors of a double-byte name", "\x89\xa1\x95\x6c", {14, 1, 0, 0, 0}, 0,
       "\x93\x8c\x8b\x9e,Japan,Market"},
      {"one member by name, any case", "", {11, 1, "Year", "qtr2", 0}, 0, "Qtr2"},
      {"one member by alias", "", {11, 4, "Product", "Roasted tea", 0}, 0, "Hojicha"},
      {"one member by another table's alias", "", {11, 4, 0, "Kyushu region", "Long"}, 0, "Kyushu"},
      {"no member of that name", "", {11, 1, 0, "Nothing", 0}, 0, ""},
      {"pattern over names", "", {12, 1, "Product", "*Latte", 0}, 0, "Latte,MatchaLatte,HojiLatte,HojiLatte"},
      {"pattern ignores case", "", {12, 1, "Measures", "*litre*", 0}, 0, "Litres,PerLitre"},
      {"pattern over default aliases", "", {12, 4, "Year", "Q*", 0}, 0, "Qtr1,Qtr2,Qtr3,Qtr4"},
      {"pattern over one table; gaps match by name", "", {12, 4, "Year", "*quarter", "Long"}, 0, "Qtr1,Qtr2"},
      {"pattern with one double-byte character", "", {12, 1, "Market", "?\x8b\x9e", 0}, 0, tokyo},
      {"pattern takes the dimension too", "", {12, 1, "Scenario", "*", 0}, 0, "Scenario,Actual,Budget,Target,Reached"},
      {"pattern needs a dimension", "", {12, 1, 0, "*", 0}, QOR_OTL_STS_ARGUMENT, ""},
      {"pattern over an unknown table", "", {12, 4, "Year", "*", "NoSuch"}, QOR_OTL_STS_TABLE, ""},
      {"attribute members with groups", "Volume", {2, 1, 0, 0, 0}, 0, "Small,190,280,Medium,350,500,Large,2000"},
      {"attribute members of a base dimension", "Market", {2, 1, 0, 0, 0}, QOR_OTL_STS_KIND, ""},
      {"latest-period candidates", "Year", {3, 1, 0, 0, 0}, 0, "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec"},
      {"latest period of no time dimension", "Product", {3, 1, 0, 0, 0}, QOR_OTL_STS_KIND, ""},
      {"unknown code", "Year", {99, 1, 0, 0, 0}, QOR_OTL_STS_ARGUMENT, ""},
      {"unknown option", "Year", {8, 7, 0, 0, 0}, QOR_OTL_STS_ARGUMENT, ""},
  };
  for (const Row &row : rows) {
    std::vector<uint32_t> found;
    EXPECT_EQ(row.status, s.outline->query(row.name, row.q, found)) << row.what;
    // A pattern reports each occurrence, so HojiLatte comes twice for "*Latte". With the Long
    // table, a member without an alias there is tested by its own name: Qtr3 does not fit
    // "*quarter", which leaves Qtr1 and Qtr2.
    EXPECT_EQ(row.expected, s.names(found)) << row.what;
  }
}

TEST(OtlQuery, OneMemberByNameIsTheStoredOneAndCountsCutTheList) {
  Served &s = served();
  ASSERT_TRUE(s.outline);
  std::vector<uint32_t> found;
  QORMBRQUERY named = {11, 1, 0, "Hojicha", 0};
  // The starting name may be null here, because code 11 finds its member through the query's own
  // fields.
  ASSERT_EQ(0, s.outline->query(nullptr, named, found));
  ASSERT_EQ(1u, found.size());
  EXPECT_STREQ("Tea", s.outline->member(found[0])->parent->name) << "the stored member, not the shared one";

  QORMBRQUERY children = {1, 1, 0, 0, 0};
  struct Row {
    // start is a zero-based offset and limit 0 means no limit. With Jan, Feb, Mar, the pair {1, 1}
    // skips Jan and keeps Feb, while a start of 5 lies past the end and gives an empty list rather
    // than an error.
    uint32_t start, limit;
    const char *expected;
    uint32_t returned;
  } rows[] = {{0, 0, "Jan,Feb,Mar", 3}, {1, 0, "Feb,Mar", 2}, {1, 1, "Feb", 1}, {5, 0, "", 0}, {0, 9, "Jan,Feb,Mar", 3}};
  for (const Row &row : rows) {
    // window cuts the list in place, so each row has to query again. The vector still holds the
    // previous row's result, which means query must replace its contents and not append to them.
    ASSERT_EQ(0, s.outline->query("Qtr1", children, found));
    QORMBRCOUNTS counts = {row.start, row.limit, 0, 0};
    OtlOutline::window(found, counts);
    EXPECT_EQ(row.expected, s.names(found)) << row.start << " " << row.limit;
    // matched is the length before the cut, so a caller that pages through a list learns the full
    // size even from an empty page.
    EXPECT_EQ(3u, counts.matched);
    EXPECT_EQ(row.returned, counts.returned);
  }
}

TEST(OtlQuery, MemberRecords) {
  Served &s = served();
  ASSERT_TRUE(s.outline);
  struct Row {
    const char *name;
    // Levels count up from 0 at the leaves, generations count down from 1 at the dimension. Ohashi
    // lies below Minamiku, Fukuoka, Kyushu and Market, which makes it generation 5 and level 0.
    uint16_t level, generation, share, dimensionType;
    uint32_t children;
    const char *dimension, *comment;
  } rows[] = {
      {"Year", 2, 1, 0, 3, 4, "Year", "Fiscal calendar, January to December"},
      {"Jan", 0, 3, 0, 3, 0, "Year", ""},
      {"Haulage", 0, 4, 1, 1, 0, "Measures", "Delivery vans, never shared"},
      {"Rates", 1, 2, 2, 1, 2, "Measures", ""},
      {"LeafShare", 0, 3, 4, 1, 0, "Measures", ""},
      {"PerLitre", 0, 3, 5, 1, 0, "Measures", "Earnings for each litre made"},
      {"Ohashi", 0, 5, 0, 4, 0, "Market", "Head office"},
      {"Actual", 0, 2, 0, 0, 0, "Scenario", ""},
      {"Small", 1, 2, 0, 6, 2, "Volume", ""},
      {"Sum", 0, 2, 0, 7, 0, "Attribute Calculations", ""},
  };
  for (const Row &row : rows) {
    // The record is not cleared first, so every field compared below has to be written by
    // memberInfo, including an empty comment.
    QORMBRINFO info;
    s.outline->memberInfo(s.at(row.name), info);
    EXPECT_STREQ(row.name, info.name);
    // The unary plus passes a copy of the value. The records are packed and level sits at the odd
    // offset 81, while the macro takes its arguments by reference, which a misaligned field does
    // not allow for.
    EXPECT_EQ(row.level, +info.level) << row.name;
    EXPECT_EQ(row.generation, +info.generation) << row.name;
    EXPECT_EQ(row.share, +info.shareOption) << row.name;
    EXPECT_EQ(row.dimensionType, +info.dimensionType) << row.name;
    EXPECT_EQ(row.children, +info.childCount) << row.name;
    EXPECT_STREQ(row.dimension, info.dimension) << row.name;
    EXPECT_STREQ(row.comment, info.comment) << row.name;
  }
  // The shared member of the label-only parent.
  std::vector<uint32_t> winter;
  QORMBRQUERY children = {1, 1, 0, 0, 0};
  ASSERT_EQ(0, s.outline->query("Winter", children, winter));
  ASSERT_EQ(3u, winter.size());
  QORMBRINFO info;
  s.outline->memberInfo(winter[0], info);
  EXPECT_EQ(3, +info.shareOption);
}

TEST(OtlQuery, AliasesNamesAndUdas) {
  Served &s = served();
  ASSERT_TRUE(s.outline);
  const OtlOutline &o = *s.outline;
  // A null table name means the default table, index 0. Names are found in any case, as "long" for
  // Long shows, and an unknown name gives -1.
  EXPECT_EQ(0, o.aliasTable(nullptr));
  EXPECT_EQ(1, o.aliasTable("long"));
  EXPECT_EQ(2, o.aliasTable("\x93\xfa\x96\x7b\x8c\xea"));
  EXPECT_EQ(-1, o.aliasTable("Short"));
  EXPECT_STREQ("Quarter 1", o.alias(s.at("Qtr1"), 0));
  EXPECT_STREQ("First quarter", o.alias(s.at("Qtr1"), 1));
  EXPECT_STREQ("\x91\xe6\x31\x8e\x6c\x94\xbc\x8a\xfa", o.alias(s.at("Qtr1"), 2));
  // alias reports the gap as null and does not fall back to the member's name, unlike the pattern
  // query, which does.
  EXPECT_EQ(nullptr, o.alias(s.at("Qtr3"), 1)) << "a gap in the table";

  QOROUTLINEINFO info;
  o.outlineInfo(info);
  EXPECT_EQ(11, +info.dimensionCount);
  EXPECT_EQ(3, +info.aliasTableCount);
  EXPECT_STREQ("Default", info.aliasTables[0]);
  EXPECT_STREQ("Long", info.aliasTables[1]);
  EXPECT_EQ(0, +info.caseSensitive);

  std::vector<QORGENLEVELNAME> names;
  // The flag selects generations (false) or levels (true). Entries carry their own number, and
  // generation numbers start at 1, so names[1] is generation 2.
  ASSERT_EQ(0, o.genLevelNames("Year", false, names));
  ASSERT_EQ(3u, names.size());
  EXPECT_EQ(2, +names[1].number);
  EXPECT_STREQ("Quarter", names[1].name);
  EXPECT_STREQ("Month", names[2].name);
  ASSERT_EQ(0, o.genLevelNames("Year", true, names));
  // Year has levels 0 to 2 but two entries, so a level without a name is left out and an index
  // must not be taken for a level number. The size also shows that the three earlier entries were
  // replaced.
  ASSERT_EQ(2u, names.size());
  EXPECT_STREQ("Months", names[0].name);
  EXPECT_EQ(QOR_OTL_STS_NOT_FOUND, o.genLevelNames("Nowhere", false, names));

  EXPECT_EQ((std::vector<std::string>{"Expense", "Fixed"}), o.udas(s.at("Bottling")));
  std::vector<std::string> udas;
  ASSERT_EQ(0, o.dimensionUdas("Measures", udas));
  // A dimension's list holds each attribute once, however many members carry it.
  EXPECT_EQ((std::vector<std::string>{"Revenue", "Expense", "Fixed"}), udas);
  ASSERT_EQ(0, o.dimensionUdas("Market", udas));
  EXPECT_EQ((std::vector<std::string>{"Major", "Coastal"}), udas);

  std::vector<QORDTSMEMBER> dts = o.enabledTimeSeries();
  ASSERT_EQ(2u, dts.size());
  EXPECT_STREQ("H-T-D", dts[0].name);
  EXPECT_EQ(1, +dts[0].generation);
  EXPECT_STREQ("Q-T-D", dts[1].name);
  EXPECT_EQ(2, +dts[1].generation);
}

TEST(OtlQuery, AttributeAssociationsAndValues) {
  Served &s = served();
  ASSERT_TRUE(s.outline);
  struct Row {
    uint8_t version;
    const char *name;
    // Input 5 with output 9 goes from a member to its attribute members. Input 4 with output 8
    // goes from a dimension to its associated dimensions, and works both ways: Product gives
    // Volume among others, and Volume gives Product. Mixing the pairs, as in 5 with 8, is refused.
    uint16_t input, output, operation;
    int32_t status;
    const char *expected;
  } rows[] = {
      {0, "Sencha", 5, 9, 7, 0, "500,True,04-01-2015,Carton"},
      {0, "Amanatsu", 5, 9, 7, 0, "350,False,05-20-2024,Jar"},
      {0, "Fukuoka", 5, 9, 7, 0, "812000"},
      {0, "Tea", 5, 9, 7, 0, ""},
      {0, "Actual", 5, 9, 7, 0, ""},
      {0, "Product", 4, 8, 7, 0, "Volume,Unsweetened,LaunchDay,Packing"},
      {0, "Volume", 4, 8, 7, 0, "Product"},
      {0, "Households", 4, 8, 7, 0, "Market"},
      {0, "Scenario", 4, 8, 7, 0, ""},
      {0, "Nowhere", 5, 9, 7, QOR_OTL_STS_NOT_FOUND, ""},
      {1, "Sencha", 5, 9, 7, QOR_OTL_STS_ARGUMENT, ""},
      {0, "Sencha", 5, 8, 7, QOR_OTL_STS_ARGUMENT, ""},
      {0, "Sencha", 5, 9, 6, QOR_OTL_STS_ARGUMENT, ""},
  };
  for (const Row &row : rows) {
    // Clearing the record also zeroes the bytes that the loop does not set.
    QORATTRQUERY q = {};
    q.version = row.version;
    q.name = row.name;
    q.input = row.input;
    q.output = row.output;
    q.operation = row.operation;
    std::vector<uint32_t> found;
    EXPECT_EQ(row.status, s.outline->attributes(q, found)) << row.name;
    EXPECT_EQ(row.expected, s.names(found)) << row.name;
  }

  QORATTRINFO info;
  ASSERT_EQ(0, s.outline->attributeInfo(s.at("190"), info));
  EXPECT_STREQ("Volume", info.dimension);
  // The type tells which value field to read: 8 numeric, 9 boolean, 10 text, 11 date. hasValue has
  // to be looked at first, since a group such as Small succeeds without a value.
  EXPECT_EQ(8, +info.attributeType);
  EXPECT_EQ(1, +info.hasValue);
  EXPECT_EQ(190.0, +info.numeric);
  ASSERT_EQ(0, s.outline->attributeInfo(s.at("True"), info));
  EXPECT_EQ(9, +info.attributeType);
  EXPECT_EQ(1, +info.boolean);
  ASSERT_EQ(0, s.outline->attributeInfo(s.at("09-15-2022"), info));
  EXPECT_EQ(11, +info.attributeType);
  // Dates are seconds since 1970 in UTC: 19250 days times 86400 is 1663200000.
  EXPECT_EQ(1663200000u, +info.date) << "2022-09-15 00:00 UTC";
  ASSERT_EQ(0, s.outline->attributeInfo(s.at("Jar"), info));
  EXPECT_EQ(10, +info.attributeType);
  EXPECT_STREQ("Jar", info.text);
  ASSERT_EQ(0, s.outline->attributeInfo(s.at("Small"), info));
  EXPECT_EQ(0, +info.hasValue) << "a group carries no value";
  ASSERT_EQ(0, s.outline->attributeInfo(s.at("Packing"), info));
  EXPECT_STREQ("Packing", info.member);
  EXPECT_EQ(QOR_OTL_STS_KIND, s.outline->attributeInfo(s.at("Sencha"), info));

  QORATTRSPEC spec;
  s.outline->attributeSpec(spec);
  // The date format starts at the odd offset 5, so it is read byte by byte. The OR is 0 only when
  // both bytes are 0.
  EXPECT_EQ(0, ((const uint8_t *)&spec)[5] | ((const uint8_t *)&spec)[6]) << "month first";
  EXPECT_STREQ("True", spec.trueName);
}

TEST(OtlPattern, MatchesWholeNamesCharacterByCharacter) {
  struct Row {
    // The pattern has to use up the whole text: "*a*b*c" fits "aXbYbZc" but not "aXbYbZcd", where
    // the d is left over. In the row "?\x5c" the question mark takes both bytes of the character,
    // so nothing remains for the \x5c.
    const char *pattern, *text;
    bool ignoreCase, expected;
  } rows[] = {
      {"", "", false, true},
      {"", "a", false, false},
      {"*", "", false, true},
      {"*", "anything", false, true},
      {"Jan", "Jan", false, true},
      {"Jan", "jan", false, false},
      {"Jan", "jan", true, true},
      {"J?n", "Jun", false, true},
      {"J?n", "Jn", false, false},
      {"*a*b*c", "aXbYbZc", false, true},
      {"*a*b*c", "aXbYbZcd", false, false},
      {"a**b", "ab", false, true},
      {"Q*1", "Qtr1", false, true},
      {"Q*1", "Qtr12", false, false},
      {"?", "\x93\x8c", false, true},                           // one double-byte character
      {"??", "\x93\x8c", false, false},
      {"?\x5c", "\x83\x5c", false, false},                      // a trail byte is no character
      {"*\x83\x5c", "x\x83\x5c", false, true},
      {"\x82\x60*", "\x82\x81x", true, true},                   // full-width A folds to a
      {"\x82\x60*", "\x82\x81x", false, false},
      {"*?*?*?*?*?*?*?*?*?*?b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, false},
  };
  // The last row has many stars and no b in the text. A matcher that retried every split of every
  // star would take exponential time on it.
  for (const Row &row : rows)
    EXPECT_EQ(row.expected, otlPatternMatch(row.pattern, row.text, row.ignoreCase)) << row.pattern << " / " << row.text;
}

TEST(OtlRecords, LayoutsTheCallersRead) {
  // These numbers are a binary contract with callers compiled separately. Reordering, resizing or
  // padding a field would make them read the wrong bytes without any compile error.
  EXPECT_EQ(538u, sizeof(QORMBRINFO));
  EXPECT_EQ(81u, offsetof(QORMBRINFO, level));
  EXPECT_EQ(83u, offsetof(QORMBRINFO, generation));
  EXPECT_EQ(176u, offsetof(QORMBRINFO, shareOption));
  EXPECT_EQ(180u, offsetof(QORMBRINFO, dimensionType));
  EXPECT_EQ(184u, offsetof(QORMBRINFO, comment));
  EXPECT_EQ(440u, offsetof(QORMBRINFO, childCount));
  EXPECT_EQ(444u, offsetof(QORMBRINFO, dimension));
  EXPECT_EQ(4u, offsetof(QOROUTLINEINFO, aliasTableCount));
  EXPECT_EQ(6u, offsetof(QOROUTLINEINFO, aliasTables));
  // A two-byte number followed directly by an 81-byte name makes 83.
  EXPECT_EQ(83u, sizeof(QORGENLEVELNAME));
  EXPECT_EQ(2u, offsetof(QORGENLEVELNAME, name));
  EXPECT_EQ(83u, sizeof(QORDTSMEMBER));
  EXPECT_EQ(81u, sizeof(QORUDANAME));
  EXPECT_EQ(5u, offsetof(QORATTRSPEC, dateFormat));
  EXPECT_EQ(16u, sizeof(QORMBRCOUNTS));
  EXPECT_EQ(20u, sizeof(QOROTLOBJECT));
  EXPECT_EQ(1u, offsetof(QORATTRQUERY, name));
  EXPECT_EQ(1u + sizeof(void *), offsetof(QORATTRQUERY, input));
  // With 4-byte pointers this is 21 bytes, with 8-byte pointers 25. The pointer follows the
  // one-byte version without padding, so input begins at offset 5 or 9.
  EXPECT_EQ(17u + sizeof(void *), sizeof(QORATTRQUERY));
  EXPECT_EQ(8u + 3 * sizeof(void *), sizeof(QORMBRQUERY));
}

}  // namespace
