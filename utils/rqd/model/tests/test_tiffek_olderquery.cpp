// Older queries: written fixtures of every version read back into the query description
// (shown as an outline and compared whole), the code mappings, member filter groups with
// their dropped entries and the mixed AND/OR flag, and damaged files: each stops at its first
// failure, and every filter item taken is given back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "older_fixtures.h"
#include "rqd_olderquery.h"

namespace {

// Each filter line is followed at once by the lines of its own children, one level deeper, before
// its next sibling. The indentation of two spaces per level is what tells a nested filter from one
// standing beside it, so a wrongly linked filter changes the text.
void Subsets(std::string& out, const std::vector<RqdFileSubset>& v, int depth) {
  for (const RqdFileSubset& s : v) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + "filter m" + std::to_string(s.method) + " op" +
           std::to_string(s.op) + " k" + std::to_string(s.ruleKind) + " " + s.value + "\n";
    Subsets(out, s.children, depth + 1);
  }
}

// The description as an outline: one line per dimension, rule, filter, ranking, restriction
// and sort item.
std::string Outline(const RqdFileQuery& q) {
  std::string out = q.server + "/" + q.application + "/" + q.database + "\n";
  for (const RqdFileDimension& d : q.dimensions) {
    out += "dim " + d.name + " @" + std::to_string(d.location) + " alias=" + d.aliasTable +
           " suppress=" + std::to_string(d.suppressShared) + "\n";
    for (const RqdFileRule& r : d.rules) {
      out += " rule " + r.name + " k" + std::to_string(r.kind) + " r" + std::to_string(r.relation) +
             (r.latest.empty() ? "" : " latest=" + r.latest) + "\n";
      Subsets(out, r.subsets, 1);
    }
  }
  const RqdFileRanking& k = q.ranking;
  // The line is written even when the query has no ranking, as "mode0 top0:0 bottom0:0". Two tests
  // below rely on that and cut the outline at the word "rank".
  out += "rank mode" + std::to_string(k.mode) + " top" + std::to_string(k.topOn) + ":" + std::to_string(k.topCount) +
         " bottom" + std::to_string(k.bottomOn) + ":" + std::to_string(k.bottomCount) + " col" +
         std::to_string(k.column) + "=" + k.columnLabel + " dim=" + k.rankDimension + "\n";
  for (const RqdFileRestriction& f : q.restrictions)
    out += "restrict " + std::string(f.conjunction ? "OR " : "AND ") + "col" + std::to_string(f.column) + "=" +
           f.columnLabel + " op" + std::to_string(f.op) + " kind" + std::to_string(f.kind) + " value=" + f.value +
           " cmp" + std::to_string(f.comparedColumn) + "\n";
  out += "sort " + q.sortDimension + "\n";
  for (const RqdFileSortItem& s : q.sortItems)
    out += " item col" + std::to_string(s.column) + "=" + s.label + " dir" + std::to_string(s.direction) + "\n";
  return out;
}

using olderfix::E;
using olderfix::Fixture;

// Columns count from 1 in the description, so column 1 gets the first label: the outlines show
// col1=Qtr1, col2=Q-T-D and col3=Jan.
const std::vector<std::string> kLabels = {"Qtr1", "Q-T-D", "Jan"};

// Decodes the bytes, checks that the returned status and the one in the notes agree, and gives
// back the outline. It does not demand success, so a caller has to check notes->status itself.
std::string Read(const std::vector<uint8_t>& bytes, RqdOlderNotes* notes, bool labels = true) {
  RqdFileQuery q;
  EXPECT_EQ(rqdDecodeOlderQuery(bytes.data(), bytes.size(), &q, notes), notes->status);
  if (labels) rqdApplyOlderColumnLabels(&q, kLabels);
  return Outline(q);
}

TEST(OlderQuery, VersionsReadIntoTheDescription) {
  struct Row {
    const char* note;
    RqdOlderFile file;
    std::string outline;
    bool mixed;
  };
  // The version 4 fixture turned towards the branches the other two rows leave out: OR between
  // restrictions, parts that are absent, and a group mixing AND with OR.
  RqdOlderFile orJoined = Fixture(4);
  // One flag in the file covers the whole restriction list. The first restriction has nothing
  // before it to join, so its outline line still says AND while the other two say OR.
  orJoined.restrictionsAnd = false;
  orJoined.ranking = false;
  // Only the sort items go. The sort dimension is a field of the header, so the expected outline
  // keeps "sort Market" with no items under it.
  orJoined.sortPresent = false;
  // Link code 3 puts a filter under the one before it. The group ends with N*, so Minor becomes a
  // child of N* and stands one level deeper in the outline.
  orJoined.dimensions[1].groups[0].push_back(E(6, "Minor", 3));
  const Row rows[] = {
      {"version 0: no output options, no member filters, alias names off", Fixture(0),
       "localhost/Retail/Brews\n"
       "dim Year @116 alias= suppress=0\n"
       "dim Market @115 alias= suppress=0\n"
       "dim Scenario @114 alias= suppress=0\n"
       "rank mode1 top1:10 bottom0:0 col2=Q-T-D dim=Market\n"
       "restrict AND col1=Qtr1 op6 kind0 value=-12.5 cmp1\n"
       "restrict AND col2=Q-T-D op7 kind1 value=Jan cmp3\n"
       "restrict AND col3=Jan op2 kind2 value= cmp1\n"
       "sort Market\n"
       " item col1=Qtr1 dir2\n"
       " item col2=Q-T-D dir1\n",
       false},
      {"version 3: output options, alias table only when alias names are on", Fixture(3),
       "localhost/Retail/Brews\n"
       "dim Year @116 alias=Long Names suppress=1\n"
       "dim Market @115 alias= suppress=0\n"
       "dim Scenario @114 alias= suppress=0\n"
       "rank mode1 top1:10 bottom0:0 col2=Q-T-D dim=Market\n"
       "restrict AND col1=Qtr1 op6 kind0 value=-12.5 cmp1\n"
       "restrict AND col2=Q-T-D op7 kind1 value=Jan cmp3\n"
       "restrict AND col3=Jan op2 kind2 value= cmp1\n"
       "sort Market\n"
       " item col1=Qtr1 dir2\n"
       " item col2=Q-T-D dir1\n",
       false},
      {"version 4: member filters; restrictions by OR, no ranking, no sort; a mixed group", orJoined,
       "localhost/Retail/Brews\n"
       "dim Year @116 alias=Long Names suppress=1\n"
       " rule Qtr1 k1 r2\n"
       " rule Q-T-D k4 r0 latest=May\n"
       "dim Market @115 alias= suppress=0\n"
       " rule Kyushu k1 r5\n"
       "  filter m1 op1 k1 Major\n"
       "    filter m2 op2 k1 Area\n"
       "    filter m4 op1 k1 N*\n"
       "      filter m1 op1 k1 Minor\n"
       "dim Scenario @114 alias= suppress=0\n"
       "rank mode0 top0:0 bottom0:0 col0= dim=\n"
       "restrict AND col1=Qtr1 op6 kind0 value=-12.5 cmp1\n"
       "restrict OR col2=Q-T-D op7 kind1 value=Jan cmp3\n"
       "restrict OR col3=Jan op2 kind2 value= cmp1\n"
       "sort Market\n",
       true},
  };
  // The notes are declared inside the loop, so a flag raised by one row cannot satisfy the next.
  for (const Row& r : rows) {
    RqdOlderNotes notes;
    EXPECT_EQ(Read(rqdEncodeOlderQuery(r.file), &notes), r.outline) << r.note;
    EXPECT_EQ(notes.status, 0) << r.note << " " << notes.failedAt;
    EXPECT_EQ(notes.mixedFilters, r.mixed) << r.note;
    EXPECT_FALSE(notes.damagedFilter) << r.note;
  }
}

TEST(OlderQuery, CodeMappings) {
  // Codes 1 to 3 map to 114 to 116, and the other codes tried give 0, which is no location. The
  // decoder has to replace that 0 itself; FieldsOfOddContent shows it using 117.
  const uint32_t locations[][2] = {{1, 114}, {2, 115}, {3, 116}, {0, 0}, {4, 0}, {0xFFFF, 0}};
  for (const auto& r : locations) EXPECT_EQ(OlderLocationCode(r[0]), r[1]) << r[0];
  // {code, value kind, operator}
  const uint32_t ops[][3] = {{0, 0, 6}, {1, 1, 5}, {2, 2, 1}, {2, 0, 3}, {3, 0, 8},
                             {4, 2, 7}, {5, 2, 2}, {5, 1, 4}, {6, 0, 0}, {99, 2, 0}};
  for (const auto& r : ops) EXPECT_EQ(OlderOperatorCode(r[0], r[1]), r[2]) << r[0] << "/" << r[1];
  // A kind outside 0 to 2 falls back to 0 instead of failing.
  const uint32_t kinds[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {0xFFFF, 0}};
  for (const auto& r : kinds) EXPECT_EQ(OlderValueKind(r[0]), r[1]) << r[0];
  // Only code 0 gives direction 2; the other codes tried, 0xFFFF among them, give 1.
  const uint32_t dirs[][2] = {{0, 2}, {1, 1}, {2, 1}, {0xFFFF, 1}};
  for (const auto& r : dirs) EXPECT_EQ(OlderSortDirection(r[0]), r[1]) << r[0];
  // Sizes leave out the two tag bytes. The header's 430 is therefore 432 in the offsets further
  // down, and the 114 of the output options is 116.
  EXPECT_EQ(rqdOlderRecordPayloadSize(1), 430u);
  EXPECT_EQ(rqdOlderRecordPayloadSize(11), 114u);
  // Size 0 stands for a tag that is not known. The damaged file whose header tag is overwritten
  // with 12 depends on this.
  EXPECT_EQ(rqdOlderRecordPayloadSize(12), 0u);
  EXPECT_EQ(rqdOlderRecordPayloadSize(0), 0u);
}

// Member filter groups of one dimension, each row its own file.
TEST(OlderQuery, FilterGroups) {
  struct Row {
    const char* note;
    std::vector<std::vector<RqdOlderFilterEntry>> groups;
    std::string rules;
    bool mixed, damaged;
  };
  // The first filter after a rule hangs directly on the rule, whatever its link code. After that,
  // code 3 goes under the previous filter and code 4 beside it: a(3), b(4), c(3) gives a and b
  // side by side with c under b. The mixed flag needs both codes and at least three filters within
  // one rule, so a new rule starts the count again.
  const Row rows[] = {
      {"rule kinds and relations", {{E(2, "Gen2", 1)}, {E(3, "Lev0", 1)}, {E(4, "A", 1, 2)}, {E(4, "B", 1, 3)},
                                     {E(4, "C", 1, 9)}, {E(1, "D", 1, 4)}},
       " rule Gen2 k2 r0\n rule Lev0 k3 r0\n rule A k1 r6\n rule B k1 r1\n rule C k1 r0\n rule D k1 r0\n",
       false, false},
      {"filters of every method, negation, attributes keep operator 0",
       {{E(4, "M", 1, 1), E(6, "u", 4), E(2, "g", 4, 0, 1), E(3, "l", 4), E(5, "p*", 4), E(9, "Red", 4, 0, 1)}},
       " rule M k1 r2\n  filter m1 op1 k1 u\n  filter m2 op2 k1 g\n  filter m3 op1 k1 l\n"
       "  filter m4 op1 k1 p*\n  filter m5 op0 k1 Red\n",
       false, false},
      {"entries before the first rule are dropped", {{E(6, "u", 3), E(4, "M", 1, 1), E(6, "v", 3)}},
       " rule M k1 r2\n  filter m1 op1 k1 v\n", false, true},
      {"an unknown kind is dropped, and what stands behind it", {{E(4, "M", 1, 1), E(11, "?", 3), E(6, "v", 3)}},
       " rule M k1 r2\n", false, true},
      {"a latest member entry makes nothing; what follows it is dropped",
       {{E(7, "Y-T-D", 1), E(8, "Jun", 3), E(6, "v", 3)}}, " rule Y-T-D k4 r0 latest=Jun\n", false, true},
      {"a rule inside a group starts a new chain", {{E(4, "M", 1, 1), E(6, "u", 3), E(4, "N", 1, 1), E(6, "v", 3)}},
       " rule M k1 r2\n  filter m1 op1 k1 u\n rule N k1 r2\n  filter m1 op1 k1 v\n", false, false},
      {"AND and OR with only two filters is not mixed", {{E(4, "M", 1, 1), E(6, "u", 3), E(6, "v", 4)}},
       " rule M k1 r2\n  filter m1 op1 k1 u\n  filter m1 op1 k1 v\n", false, false},
      {"three filters of one kind are not mixed", {{E(4, "M", 1, 1), E(6, "a", 4), E(6, "b", 4), E(6, "c", 4)}},
       " rule M k1 r2\n  filter m1 op1 k1 a\n  filter m1 op1 k1 b\n  filter m1 op1 k1 c\n", false, false},
      {"a rule resets the count", {{E(4, "M", 1, 1), E(6, "a", 3), E(6, "b", 4), E(4, "N", 1, 1), E(6, "c", 3)}},
       " rule M k1 r2\n  filter m1 op1 k1 a\n  filter m1 op1 k1 b\n rule N k1 r2\n  filter m1 op1 k1 c\n", false,
       false},
      {"AND, OR and a third: mixed", {{E(4, "M", 1, 1), E(6, "a", 3), E(6, "b", 4), E(6, "c", 3)}},
       " rule M k1 r2\n  filter m1 op1 k1 a\n  filter m1 op1 k1 b\n    filter m1 op1 k1 c\n", true, false},
      {"rules of generation kind pass their kind to their filters", {{E(2, "Gen3", 1), E(5, "x*", 3)}},
       " rule Gen3 k2 r0\n  filter m4 op1 k2 x*\n", false, false},
  };
  for (const Row& r : rows) {
    RqdOlderFile f = Fixture(4);
    // Only Year is kept, so the file holds a single member filter block and the notes speak of
    // this row's groups alone.
    f.dimensions.resize(1);
    f.dimensions[0].groups = r.groups;
    f.ranking = f.restrictionsPresent = f.sortPresent = false;
    RqdOlderNotes notes;
    const std::string outline = Read(rqdEncodeOlderQuery(f), &notes);
    // The rules are the text between the end of the "dim Year" line and the ranking line. The
    // search takes the first "rank" in the outline, so no member name in the rows may contain that
    // word.
    const size_t from = outline.find('\n', outline.find("dim Year")) + 1;
    EXPECT_EQ(outline.substr(from, outline.find("rank") - from), r.rules) << r.note;
    EXPECT_EQ(notes.mixedFilters, r.mixed) << r.note;
    EXPECT_EQ(notes.damagedFilter, r.damaged) << r.note;
    // Dropped entries only raise the damaged flag; the import itself still succeeds.
    EXPECT_EQ(notes.status, 0) << r.note;
  }
}

TEST(OlderQuery, NestingPastTheDepthLimitIsDropped) {
  RqdOlderFile f = Fixture(4);
  f.dimensions.resize(1);
  std::vector<RqdOlderFilterEntry> group = {E(4, "M", 1, 1)};
  // Each entry has link code 3 and so goes one level below the one before it. The chain is five
  // filters longer than the limit allows.
  for (int i = 0; i < RQD_RECORD_MAX_DEPTH + 5; ++i) group.push_back(E(6, "u", 3));
  f.dimensions[0].groups = {group};
  RqdFileQuery q;
  RqdOlderNotes notes;
  const std::vector<uint8_t> bytes = rqdEncodeOlderQuery(f);
  // The loop below indexes the first dimension and its first rule, so the test must stop here if
  // decoding failed.
  ASSERT_EQ(rqdDecodeOlderQuery(bytes.data(), bytes.size(), &q, &notes), 0);
  int depth = 0;
  // Goes down the first child of each level and counts the levels. The pointer refers into q,
  // which must stay unchanged while the loop runs.
  for (const std::vector<RqdFileSubset>* v = &q.dimensions[0].rules[0].subsets; !v->empty(); v = &(*v)[0].children)
    ++depth;
  // The filters within the limit are kept and just the five beyond it are lost.
  EXPECT_EQ(depth, RQD_RECORD_MAX_DEPTH);
  EXPECT_TRUE(notes.damagedFilter);
}

// Bytes of a fixture with one change made to them.
std::vector<uint8_t> Patched(const RqdOlderFile& f, size_t from, const std::vector<uint8_t>& with) {
  std::vector<uint8_t> v = rqdEncodeOlderQuery(f);
  std::copy(with.begin(), with.end(), v.begin() + static_cast<std::ptrdiff_t>(from));
  return v;
}

// The bytes are taken as the double lies in memory, so the patches fit the file on a machine that
// stores doubles in the file's byte order.
std::vector<uint8_t> DoubleBytes(double d) {
  std::vector<uint8_t> v(8);
  memcpy(v.data(), &d, 8);
  return v;
}

// Where the parts of Fixture(4) start: version record 6, header 432, a dimension 90 and its
// output options 116.
const size_t kFirstRecordAfterDims = 6 + 432 + 3 * (90 + 116);
// 6 + 432 + 3 * 206 = 1056. The sum holds for three dimensions that each have output options, so a
// change to the fixture's dimensions moves this and the two offsets below.
const size_t kRanking = kFirstRecordAfterDims;
// The ranking record takes 16 bytes, two of tag and 14 of payload, and 5 more bytes stand before
// the first restriction: 1056 + 21 = 1077.
const size_t kRestrictions = kRanking + 16 + 5;  // the first restriction record
// Three restriction records of 129 bytes and 4 bytes before the items: 1077 + 387 + 4 = 1468. With
// two sort items of 106 bytes, the first member filter block starts at 1680.
const size_t kSort = kRestrictions + 3 * 129 + 4;  // the first sort item record

TEST(OlderQuery, DamagedFilesStopAtTheirFirstFailure) {
  const RqdOlderFile f = Fixture(4);
  const std::vector<uint8_t> whole = rqdEncodeOlderQuery(f);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* note;
    std::vector<uint8_t> bytes;
    const char* failedAt;
  };
  // Offsets are a record's start, 2 for its tag, then the place in the payload. Restriction and
  // sort columns are stored as doubles, and converting one that is NaN, infinite or too large to
  // an integer is undefined in C++, so the decoder must refuse it first. The ranking column is an
  // integer that gets 1 added: FF FF FF 7F is 2147483647, which has no successor in 32 signed
  // bits. Items in the failure text count from 1.
  const Row rows[] = {
      {"empty data", {}, "header"},
      {"a version record alone", std::vector<uint8_t>(whole.begin(), whole.begin() + 6), "header"},
      {"an unknown tag", Patched(f, 6, {12, 0}), "header"},
      {"a dimension record cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 438 + 50), "dimension 1"},
      {"a restriction column that is no number", Patched(f, kRestrictions + 2, DoubleBytes(nan)), "restriction 1"},
      {"an infinite restriction column", Patched(f, kRestrictions + 2, DoubleBytes(inf)), "restriction 1"},
      {"a negative restriction column", Patched(f, kRestrictions + 2, DoubleBytes(-1)), "restriction 1"},
      {"a column past 32 bits", Patched(f, kRestrictions + 2, DoubleBytes(4294967296.0)), "restriction 1"},
      {"a column at 2^31", Patched(f, kRestrictions + 2, DoubleBytes(2147483648.0)), "restriction 1"},
      {"a compared column that is no number", Patched(f, kRestrictions + 129 + 2 + 22, DoubleBytes(nan)),
       "restriction 2"},
      {"a sort column that is infinite", Patched(f, kSort + 2, DoubleBytes(-inf)), "sort item 1"},
      {"a ranking column that cannot move up by one", Patched(f, kRanking + 2 + 10, {0xFF, 0xFF, 0xFF, 0x7F}),
       "ranking column"},
      {"a member filter block without its mark", Patched(f, kSort + 2 * 106, {94}), "member filters of Year"},
      {"a block's word other than 3", Patched(f, kSort + 2 * 106 + 4, {2}), "member filters of Year"},
      {"blocks missing at the end", std::vector<uint8_t>(whole.begin(), whole.begin() + kSort + 2 * 106),
       "member filters of Year"},
  };
  for (const Row& r : rows) {
    RqdFileQuery q;
    RqdOlderNotes notes;
    EXPECT_EQ(rqdDecodeOlderQuery(r.bytes.data(), r.bytes.size(), &q, &notes), 1) << r.note;
    EXPECT_EQ(notes.failedAt, r.failedAt) << r.note;
  }
  // The version 4 fixture's columns at their limit still read.
  RqdOlderFile edge = f;
  // The fraction is cut off before the limit matters: 2147483647.9 reads as 2147483647, while
  // 2147483648.0 in the table above is refused.
  edge.restrictions[0].column = 2147483647.9;
  RqdOlderNotes notes;
  EXPECT_NE(Read(rqdEncodeOlderQuery(edge), &notes).find("col2147483647="), std::string::npos);
  EXPECT_EQ(notes.status, 0);
}

// A missing block puts every later block in the wrong place: the import fails at the end
// instead of giving one dimension's filters to another or ending as if all were well.
TEST(OlderQuery, AMissingBlockFailsTheImport) {
  RqdOlderFile f = Fixture(4);
  f.dimensions[0].writeBlock = false;  // the Market block now stands where Year's belongs
  RqdOlderNotes notes;
  RqdFileQuery q;
  std::vector<uint8_t> bytes = rqdEncodeOlderQuery(f);
  // A block of another name is skipped, so Market's block is taken for Year and then
  // Scenario's for Market; Scenario's own is missing.
  EXPECT_EQ(rqdDecodeOlderQuery(bytes.data(), bytes.size(), &q, &notes), 1);
  EXPECT_EQ(notes.failedAt, "member filters of Scenario");
  // Year stays without rules although a block was read in its place. Market has none either,
  // because its own block was already used up by Year.
  EXPECT_TRUE(q.dimensions[0].rules.empty());
  EXPECT_TRUE(q.dimensions[1].rules.empty());
}

// The body length limits how far a block's chain is read, but a wrong length or a missing end does
// not fail the import. Every row expects status 0.
TEST(OlderQuery, BlocksBoundedByTheirBodies) {
  RqdOlderFile f = Fixture(4);
  f.dimensions.resize(1);
  f.ranking = f.restrictionsPresent = f.sortPresent = false;
  const std::vector<uint8_t> whole = rqdEncodeOlderQuery(f);
  // With one dimension and no ranking, restrictions or sort, the block follows the output options
  // directly: 6 + 432 + 90 + 116 = 644.
  const size_t block = 6 + 432 + 90 + 116;
  // The four length bytes stand at 91 to 94 of the block, lowest byte first, and the body begins
  // right after them.
  const size_t body = block + 95;
  struct Row {
    const char* note;
    std::vector<uint8_t> bytes;
    int status;
    std::string rules;
    bool damaged;
  };
  std::vector<uint8_t> longBody = whole;
  // This is the third length byte, so the length becomes at least 0x7F0000, over eight million
  // bytes.
  longBody[block + 91 + 2] = 0x7F;  // a length far past the end of the data
  std::vector<uint8_t> noEnd(whole.begin(), whole.end() - 12);  // both end pairs gone
  // The length is set to what is left, so the chain runs out exactly at the end of its body. With
  // the old length this row would repeat the one above. Two bytes are enough while the body is
  // shorter than 65536.
  noEnd[block + 91] = static_cast<uint8_t>(noEnd.size() - body);
  noEnd[block + 92] = static_cast<uint8_t>((noEnd.size() - body) >> 8);
  // Removes the 12 bytes of the end pairs and 8 more, which cut into the last entry. That entry
  // carries "May", so the rule Q-T-D survives without its latest member and the damaged flag is
  // set.
  std::vector<uint8_t> cutEntry(whole.begin(), whole.end() - 20);
  cutEntry[block + 91] = static_cast<uint8_t>(cutEntry.size() - body);
  cutEntry[block + 92] = static_cast<uint8_t>((cutEntry.size() - body) >> 8);
  std::vector<uint8_t> otherKind = whole;
  otherKind[block + 6] = 4;
  std::vector<uint8_t> otherName = whole;
  // The name begins 10 bytes into the block. Turning "Year" into "year" is enough to make it
  // another dimension's block, so names are compared with regard to case.
  otherName[block + 10] = 'y';
  std::vector<uint8_t> noGroup = whole;
  noGroup[body + 4] = 5;  // the first pair's link code is not 4
  std::vector<uint8_t> emptyBody = whole;
  // Clears the length and then cuts the data where the body would begin, so the file ends with the
  // block's fixed part.
  memset(&emptyBody[block + 91], 0, 4);
  emptyBody.resize(body);
  const std::string both = " rule Qtr1 k1 r2\n rule Q-T-D k4 r0 latest=May\n";
  const Row rows[] = {
      {"as written", whole, 0, both, false},
      {"a body length past the end reads to the end", longBody, 0, both, false},
      {"a chain without its end stops with the body", noEnd, 0, both, false},
      {"an entry cut by the body's end is dropped", cutEntry, 0, " rule Qtr1 k1 r2\n rule Q-T-D k4 r0\n", true},
      {"a block of another kind gives no filters", otherKind, 0, "", false},
      {"a block of another dimension gives no filters", otherName, 0, "", false},
      {"a body whose first pair begins no group holds nothing", noGroup, 0, "", false},
      {"an empty body", emptyBody, 0, "", false},
  };
  for (const Row& r : rows) {
    RqdOlderNotes notes;
    const std::string outline = Read(r.bytes, &notes);
    EXPECT_EQ(notes.status, r.status) << r.note << " " << notes.failedAt;
    const size_t from = outline.find('\n', outline.find("dim Year")) + 1;
    EXPECT_EQ(outline.substr(from, outline.find("rank") - from), r.rules) << r.note;
    EXPECT_EQ(notes.damagedFilter, r.damaged) << r.note;
  }
}

TEST(OlderQuery, FieldsOfOddContent) {
  // Version 3 yields no member filters, so the damaged flag checked below can only come from the
  // dropped restriction.
  RqdOlderFile f = Fixture(3);
  f.dimensions[2].location = 9;  // no such location
  // The text starts with a digit, but the whole value has to be a number for a restriction of kind
  // 0.
  f.restrictions[0].value = "1;<EXPORT";
  f.restrictionsAnd = false;
  // Longer than the header has room for, so the name has no terminator inside the record.
  f.sortDimension = std::string(400, 'S');
  RqdOlderNotes notes;
  RqdFileQuery q;
  std::vector<uint8_t> bytes = rqdEncodeOlderQuery(f);
  // A sort dimension name filling the header to its end, the last byte a lone lead byte.
  bytes[6 + 2 + 429] = 0x93;
  ASSERT_EQ(rqdDecodeOlderQuery(bytes.data(), bytes.size(), &q, &notes), 0);
  EXPECT_EQ(q.dimensions[2].location, 117u) << "no location code: the available dimensions";
  ASSERT_EQ(q.restrictions.size(), 2u) << "a value that is no number is dropped";
  EXPECT_TRUE(notes.damagedFilter);
  // The restriction now standing first was written second and joined by OR. Joining is settled
  // after the bad one is dropped, not by position in the file.
  EXPECT_EQ(q.restrictions[0].conjunction, 0u) << "the first kept restriction joins by AND";
  EXPECT_EQ(q.restrictions[1].conjunction, 1u);
  // The patched byte is the last of the header's 430. The name has 337 bytes of room up to that
  // end, and the lone lead byte is left out, which gives 336.
  EXPECT_EQ(q.sortDimension, std::string(336, 'S')) << "bounded by the header, never inside a character";
  // The ranking takes its dimension from the same header field as the sort.
  EXPECT_EQ(q.ranking.rankDimension, q.sortDimension);
}

// Context of the two allocator callbacks. It holds the blocks not yet given back and can make one
// chosen allocation fail.
struct Recorder {
  std::set<void*> live;
  int taken = 0;
  // Counts from 0 and includes the failing call itself; -1 matches no call.
  int failAt = -1;  // the allocation that fails
  int status = 0;   // its status; 0 gives no block
};

int RecordAlloc(void* context, size_t size, void** block) {
  Recorder* r = static_cast<Recorder*>(context);
  // The count moves on even when the call fails, so only one allocation of a run fails.
  if (r->taken++ == r->failAt) {
    *block = nullptr;
    return r->status;
  }
  *block = operator new(size);
  r->live.insert(*block);
  return 0;
}

void RecordRelease(void* context, void* block) {
  Recorder* r = static_cast<Recorder*>(context);
  // Erasing gives 1 only for a block that is still live, so a second release or a foreign pointer
  // shows up here.
  EXPECT_EQ(r->live.erase(block), 1u);
  operator delete(block);
}

TEST(OlderQuery, FilterItemsAreGivenBack) {
  const std::vector<uint8_t> bytes = rqdEncodeOlderQuery(Fixture(4));
  struct Row {
    const char* note;
    int failAt, status, result;
  };
  // Call 0 failing with status 0 gives a null block without an error, which the decoder has to
  // turn into 1. Any other status comes back unchanged, such as 1051001 from call 3.
  const Row rows[] = {
      {"all taken and all given back", -1, 0, 0},
      {"a failed allocation passes its status on", 3, 1051001, 1051001},
      {"an allocation with no block fails with 1", 0, 0, 1},
      {"a value's allocation failing", 1, 7, 7},
  };
  for (const Row& r : rows) {
    Recorder rec;
    rec.failAt = r.failAt;
    rec.status = r.status;
    RqdOlderAllocator alloc = {&rec, RecordAlloc, RecordRelease};
    RqdFileQuery q;
    RqdOlderNotes notes;
    EXPECT_EQ(rqdDecodeOlderQuery(bytes.data(), bytes.size(), &q, &notes, &alloc), r.result) << r.note;
    // Without this check, a decoder that ignored the allocator would pass the next one with
    // nothing recorded.
    EXPECT_GT(rec.taken, 0) << r.note;
    // Holds after a failure too: when call 3 fails, the three blocks taken before it must still be
    // released.
    EXPECT_TRUE(rec.live.empty()) << r.note;
  }
}

}  // namespace
