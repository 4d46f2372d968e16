// The server's calculation, export text and archive file: small outlines and input cells
// consolidated by their operators, the statements read and refused, the export levels and
// layouts, and archives read back exactly and refused when damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "qor_calc_run.h"
#include "qor_cell_access.h"
#include "qor_dbops_text.h"

using namespace qor;

namespace {

// A dimension from "member parent op" words: "Qtr1 Year +"; the dimension itself comes first.
// An operator followed by "s" ("Jan H1 +s") makes a shared member.
CalcDimensionTree dimension(const std::string &name, const std::string &members, bool sparse = false) {
  CalcDimensionTree d;
  d.name = name;
  d.sparse = sparse;
  d.members.push_back(CalcMemberNode{name, -1, 1});
  std::istringstream in(members);
  std::string member, parent, op;
  while (in >> member >> parent >> op) {
    int32_t at = -1;
    for (size_t i = 0; i < d.members.size(); ++i)
      if (d.members[i].name == parent && !d.members[i].shared) at = (int32_t)i;
    EXPECT_GE(at, 0) << parent;
    d.members.push_back(
        CalcMemberNode{member, at, (uint8_t)(std::string("+-*/%~").find(op[0]) + 1), op.size() > 1 && op[1] == 's'});
  }
  return d;
}

// Year: Qtr1 (Jan, Feb), Qtr2 (Apr). Measures: Profit (Sales +, Cost -), Ratio (Sales +, Units %).
CalcTree sampleTree() {
  return {dimension("Year", "Qtr1 Year + Jan Qtr1 + Feb Qtr1 + Qtr2 Year + Apr Qtr2 +"),
          dimension("Measures", "Profit Measures + Sales Profit + Cost Profit - Units Measures ~", true)};
}

CellStore cellsOf(const CalcTree &tree, const std::vector<std::pair<std::vector<std::string>, double>> &input,
                  uint8_t mark = kCellInput) {
  CellStore c;
  for (const CalcDimensionTree &d : tree) c.dimensions.push_back(d.name);
  c.members.resize(tree.size());
  for (const auto &cell : input) EXPECT_TRUE(c.add(cell.first, cell.second, mark));
  EXPECT_TRUE(c.sort());
  return c;
}

// "member,member=value I|C" for every cell.
std::set<std::string> listed(const CellStore &c) {
  std::set<std::string> out;
  for (size_t i = 0; i < c.size(); ++i) {
    std::string s;
    for (size_t d = 0; d < c.width(); ++d) s += (d ? "," : "") + c.member(i, d);
    std::ostringstream v;
    v << c.values[i];
    out.insert(s + "=" + v.str() + (c.marks[i] == kCellInput ? " I" : " C"));
  }
  return out;
}

std::set<std::string> run(const std::string &script, const CalcTree &tree, CellStore &cells) {
  std::vector<CalcStep> steps;
  EXPECT_EQ("", readCalcScript(script, tree, steps)) << script;
  runCalcSteps(steps, tree, cells);
  return listed(cells);
}

}  // namespace

TEST(CalcRun, ConsolidatesByOperatorsFromLevelZeroUp) {
  const CalcTree tree = sampleTree();
  struct Case {
    const char *script;
    std::vector<std::pair<std::vector<std::string>, double>> input;
    std::set<std::string> want;
  } cases[] = {
      {"CALC ALL;",
       {{{"Jan", "Sales"}, 10}, {{"Jan", "Cost"}, 4}, {{"Feb", "Sales"}, 5}, {{"Apr", "Sales"}, 7}},
       {"Jan,Sales=10 I", "Jan,Cost=4 I", "Feb,Sales=5 I", "Apr,Sales=7 I", "Qtr1,Sales=15 C", "Qtr1,Cost=4 C",
        "Qtr2,Sales=7 C", "Year,Sales=22 C", "Year,Cost=4 C", "Jan,Profit=6 C", "Feb,Profit=5 C", "Apr,Profit=7 C",
        "Qtr1,Profit=11 C", "Qtr2,Profit=7 C", "Year,Profit=18 C", "Jan,Measures=6 C", "Feb,Measures=5 C",
        "Apr,Measures=7 C", "Qtr1,Measures=11 C", "Qtr2,Measures=7 C", "Year,Measures=18 C"}},
      // One dimension only; the first child's "-" negates; "~" is left out.
      {"CALC DIM(Measures);",
       {{{"Jan", "Cost"}, 4}, {{"Jan", "Units"}, 9}},
       {"Jan,Cost=4 I", "Jan,Units=9 I", "Jan,Profit=-4 C", "Jan,Measures=-4 C"}},
      {"CALC ALL EXCEPT DIM(Measures);",
       {{{"Jan", "Cost"}, 4}, {{"Feb", "Cost"}, 1}},
       {"Jan,Cost=4 I", "Feb,Cost=1 I", "Qtr1,Cost=5 C", "Year,Cost=5 C"}},
      // Nothing to consolidate: no cell made.
      {"CALC ALL;", {}, {}},
      // An input value of an upper member without data below stays; with data below it is replaced.
      {"CALC DIM(Year);",
       {{{"Qtr2", "Sales"}, 3}, {{"Qtr1", "Cost"}, 8}, {{"Jan", "Cost"}, 2}},
       {"Qtr2,Sales=3 I", "Year,Sales=3 C", "Jan,Cost=2 I", "Qtr1,Cost=2 C", "Year,Cost=2 C"}},
  };
  for (const Case &c : cases) {
    CellStore cells = cellsOf(tree, c.input);
    EXPECT_EQ(c.want, run(c.script, tree, cells)) << c.script;
  }
}

// A shared member feeds the parent it is shared under with its stored member's value, by the
// shared member's own operator, wherever the stored member stands in the outline.
TEST(CalcRun, SharedMembersFeedTheirSecondParent) {
  const std::vector<std::pair<std::vector<std::string>, double>> input = {
      {{"Kokura"}, 10}, {{"Newark"}, 4}, {{"Denver"}, 7}};
  struct Case {
    const char *members, *script;
    std::set<std::string> want;
  } cases[] = {
      // Shared level-0 members under a later parent left out of the total.
      {"East Market + Kokura East + Newark East + West Market + Denver West + Coastal Market ~ Kokura Coastal +s "
       "Denver Coastal -s",
       "CALC ALL;",
       {"Kokura=10 I", "Newark=4 I", "Denver=7 I", "East=14 C", "West=7 C", "Coastal=3 C", "Market=21 C"}},
      // Shared upper-level members: their stored members are consolidated first.
      {"East Market + Kokura East + Newark East + West Market + Denver West + Regions Market ~ East Regions +s "
       "West Regions *s",
       "CALC DIM(Market);",
       {"Kokura=10 I", "Newark=4 I", "Denver=7 I", "East=14 C", "West=7 C", "Regions=98 C", "Market=21 C"}},
      // The shared member comes before its stored member in the outline.
      {"Focus Market ~ West Focus +s Kokura Focus +s East Market + Kokura East + Newark East + West Market + "
       "Denver West +",
       "CALC ALL;",
       {"Kokura=10 I", "Newark=4 I", "Denver=7 I", "East=14 C", "West=7 C", "Focus=17 C", "Market=21 C"}},
      // A shared member naming its own ancestor is not followed round: the ancestor has no value yet.
      {"East Market + Kokura East + Market East +s Newark East + West Market + Denver West +",
       "CALC ALL;",
       {"Kokura=10 I", "Newark=4 I", "Denver=7 I", "East=14 C", "West=7 C", "Market=21 C"}},
  };
  for (const Case &c : cases) {
    const CalcTree tree = {dimension("Market", c.members, true)};
    CellStore cells = cellsOf(tree, input);
    EXPECT_EQ(c.want, run(c.script, tree, cells)) << c.members;
  }
}

TEST(CalcRun, MultiplyDivideAndPercent) {
  const CalcTree tree = {dimension("M", "P M + A P + B P * Q M + C Q + D Q / R M + E R + F R %")};
  CellStore cells = cellsOf(tree, {{{"A"}, 3}, {{"B"}, 4}, {{"C"}, 10}, {{"D"}, 4}, {{"E"}, 1}, {{"F"}, 4}});
  std::set<std::string> got = run("CALC ALL;", tree, cells);
  for (const char *want : {"P=12 C", "Q=2.5 C", "R=25 C", "M=39.5 C"}) EXPECT_TRUE(got.count(want)) << want;
  // A division by zero leaves the member without a value, and a stale calculated value goes.
  CellStore zero = cellsOf(tree, {{{"C"}, 1}, {{"D"}, 0}});
  zero.add({"Q"}, 99, kCellCalculated);
  zero.sort();
  EXPECT_EQ((std::set<std::string>{"C=1 I", "D=0 I"}), run("CALC ALL;", tree, zero));
}

TEST(CalcRun, ClearsAndSetStatements) {
  const CalcTree tree = sampleTree();
  const std::vector<std::pair<std::vector<std::string>, double>> input = {{{"Jan", "Sales"}, 1}, {{"Apr", "Cost"}, 2}};
  struct Case {
    const char *script;
    size_t left;
  } cases[] = {
      {"CALC ALL; CLEARBLOCK NONINPUT;", 2},
      {"SET UPDATECALC OFF;\nCALC ALL;", 16},
      {"calc all; clearblock all;", 0},
      {"CALC ALL; CLEARBLOCK UPPER;", 6},  // Measures is sparse: Profit and Measures go
  };
  for (const Case &c : cases) {
    CellStore cells = cellsOf(tree, input);
    std::set<std::string> got = run(c.script, tree, cells);
    std::string all;
    for (const std::string &g : got) all += g + "; ";
    EXPECT_EQ(c.left, got.size()) << c.script << ": " << all;
  }
}

TEST(CalcRun, RefusesWhatItDoesNotRunNamingIt) {
  const CalcTree tree = sampleTree();
  struct Case {
    const char *script, *named;
  } cases[] = {
      {"AGG(Year);", "AGG"},
      {"FIX(Jan)\nCALC ALL;\nENDFIX", "FIX"},
      {"CALC ALL;\nDATACOPY Jan TO Feb;", "Line 2"},
      {"CALC DIM(Nowhere);", "Nowhere"},
      {"CLEARBLOCK DYNAMIC;", "DYNAMIC"},
      {"Sales = 1;", "formula"},
      {"CALC ALL", "Line 1"},
      {"CALC ALL EXCEPT MBR(Jan);", "MBR"},
      {"CALC AVERAGE;", "AVERAGE"},
  };
  for (const Case &c : cases) {
    std::vector<CalcStep> steps;
    std::string why = readCalcScript(c.script, tree, steps);
    EXPECT_NE(std::string::npos, why.find(c.named)) << c.script << ": " << why;
    EXPECT_TRUE(steps.empty()) << c.script;
  }
}

TEST(CalcRun, CellsTheUserMayNotWriteKeepTheirValues) {
  const CalcTree tree = sampleTree();
  CellStore cells = cellsOf(tree, {{{"Jan", "Sales"}, 1}, {{"Feb", "Sales"}, 2}});
  cells.add({"Qtr1", "Sales"}, 50, kCellCalculated);
  cells.sort();
  CellAccess access(0x0004 | 0x0001);
  CellAccess::Row row;
  row.level = 0x0111;
  row.sets.push_back(CellAccess::Set{"Year", {"Qtr1"}});
  access.addRow(row);
  access.bind(cells.dimensions);
  std::vector<CalcStep> steps;
  ASSERT_EQ("", readCalcScript("CALC DIM(Year);", tree, steps));
  size_t refused = 0;
  runCalcSteps(steps, tree, cells, &access, &refused);
  std::set<std::string> got = listed(cells);
  EXPECT_TRUE(got.count("Qtr1,Sales=50 C"));
  EXPECT_TRUE(got.count("Year,Sales=50 C")) << "the kept value counts upwards";
  EXPECT_EQ(1u, refused);
}

TEST(DbopsText, ExportLevelsAndLayouts) {
  const CalcTree tree = sampleTree();
  CellStore cells = cellsOf(tree, {{{"Jan", "Sales"}, 10}, {{"Feb", "Cost"}, 2.5}});
  cells.add({"Qtr1", "Sales"}, 10, kCellCalculated);
  cells.sort();
  const CellShape shape = calcShape(tree);
  struct Case {
    uint16_t level, option;
    const char *want;
  } cases[] = {
      {1, 1, "\"Jan\" \"Sales\" 10\r\n\"Feb\" \"Cost\" 2.5\r\n\"Qtr1\" \"Sales\" 10\r\n"},
      {2, 1, "\"Jan\" \"Sales\" 10\r\n\"Feb\" \"Cost\" 2.5\r\n"},
      {3, 1, "\"Jan\" \"Sales\" 10\r\n\"Feb\" \"Cost\" 2.5\r\n"},
      {1, 0, "\"Cost\" \"Sales\"\r\n\"Jan\" #Mi 10\r\n\"Feb\" 2.5 #Mi\r\n\"Qtr1\" #Mi 10\r\n"},
      {2, 0, "\"Cost\" \"Sales\"\r\n\"Jan\" #Mi 10\r\n\"Feb\" 2.5 #Mi\r\n"},
  };
  for (const Case &c : cases) {
    std::string out;
    exportCells(cells, shape, c.level, c.option, nullptr, out);
    // Rows follow the cells' key order (Jan, Feb and Qtr1 in the member table).
    std::string want = c.want;
    if (c.option == 1) {
      std::multiset<std::string> a, b;
      std::istringstream x(out), y(want);
      for (std::string l; std::getline(x, l);) a.insert(l);
      for (std::string l; std::getline(y, l);) b.insert(l);
      EXPECT_EQ(b, a) << c.level;
    } else {
      EXPECT_EQ(want, out) << c.level;
    }
  }
}

TEST(DbopsText, ArchiveReadBackAndDamageRefused) {
  ArchiveContent in;
  in.application = "Retail";
  in.database = "Brews";
  in.files = {{"settings.txt", "datastatus=1\n"}, {"cells.dat", std::string("\0\1\2", 3)}, {"OTL.obj\\3a\\Brews.OTL", "x"}};
  const std::string bytes = packArchive(in);
  ArchiveContent out;
  ASSERT_EQ("", unpackArchive(bytes, out));
  EXPECT_EQ("Retail", out.application);
  ASSERT_EQ(3u, out.files.size());
  EXPECT_EQ(in.files[1].data, out.files[1].data);
  EXPECT_EQ(in.files[2].path, out.files[2].path);
  std::string flipped = bytes;
  flipped[30] ^= 1;
  ArchiveContent escape = in;
  escape.files.push_back({"..\\..\\users.txt", "x"});
  for (const std::string &bad : {bytes.substr(0, bytes.size() - 1), flipped, bytes + "x", std::string("QARC"),
                                 packArchive(escape)})
    EXPECT_NE("", unpackArchive(bad, out));
  // The format field: 2 is written, 1 (the earlier one) still reads, others do not.
  EXPECT_EQ(2u, archiveFormat(bytes));
  EXPECT_EQ(2u, out.format);
  struct FormatRow {
    uint32_t format;
    bool reads;
  } formats[] = {{0, false}, {1, true}, {2, true}, {3, false}, {0xFFFFFFFFu, false}};
  for (const FormatRow &f : formats) {
    std::string other = bytes.substr(0, bytes.size() - 4);
    memcpy(&other[4], &f.format, 4);
    uint32_t sum = 2166136261u;
    for (unsigned char c : other) sum = (sum ^ c) * 16777619u;
    other.append((const char *)&sum, 4);
    EXPECT_EQ(f.format, archiveFormat(other));
    EXPECT_EQ(f.reads, unpackArchive(other, out).empty()) << f.format;
    if (f.reads) {
      EXPECT_EQ(f.format, out.format);
    }
  }
  EXPECT_EQ(0u, archiveFormat("QAR")) << "too short to name one";
  EXPECT_EQ(0u, archiveFormat(std::string("XARC\x02\0\0\0", 8))) << "not an archive";
  EXPECT_EQ("Sales1", capitalizeArchiveName("SALES1"));
  EXPECT_EQ("A\x82\xA0" "b", capitalizeArchiveName("a\x82\xA0" "B"));
}
