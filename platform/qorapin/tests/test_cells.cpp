// The cell store: its file read back exactly and refused when cut or altered, what a
// restructure keeps by option and through renames and deletions, the two block clears and the
// clear of all data through a user's filter rows.
#include <stdio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <set>

#include "qor_cell_access.h"
#include "qor_cells.h"

using namespace qor;

namespace {

// Year (dense): Year > Qtr1 > Jan, Feb; Qtr2. Market (sparse): Market > East > NR; West.
CellShape shape() {
  CellShape s(2);
  s[0].name = "Year";
  s[0].members = {{"Year", true}, {"Qtr1", true}, {"Jan", false}, {"Feb", false}, {"Qtr2", false}};
  s[1].name = "Market";
  s[1].sparse = true;
  s[1].members = {{"Market", true}, {"East", true}, {"NR", false}, {"West", false}};
  return s;
}

CellStore sample() {
  CellStore c;
  c.dimensions = {"Year", "Market"};
  EXPECT_TRUE(c.add({"Jan", "NR"}, 1, kCellInput));
  EXPECT_TRUE(c.add({"Feb", "NR"}, 2, kCellInput));
  EXPECT_TRUE(c.add({"Qtr1", "NR"}, 3, kCellCalculated));
  EXPECT_TRUE(c.add({"Jan", "East"}, 4, kCellCalculated));
  EXPECT_TRUE(c.add({"Qtr2", "West"}, 5, kCellInput));
  EXPECT_TRUE(c.add({"Year", "Market"}, 15, kCellCalculated));
  EXPECT_TRUE(c.sort());
  return c;
}

// "member,member=value I|C" for every cell, as a set.
std::set<std::string> cells(const CellStore &c) {
  std::set<std::string> out;
  for (size_t i = 0; i < c.size(); ++i) {
    std::string key;
    for (size_t d = 0; d < c.width(); ++d) key += (d ? "," : "") + c.member(i, d);
    char value[32];
    snprintf(value, sizeof value, "=%g %c", c.values[i], c.marks[i] == kCellInput ? 'I' : 'C');
    out.insert(key + value);
  }
  return out;
}

std::set<std::string> decoded(const std::string &bytes, std::string *why = nullptr) {
  CellStore c;
  std::string w = decodeCells((const unsigned char *)bytes.data(), bytes.size(), c);
  if (why) *why = w;
  return w.empty() ? cells(c) : std::set<std::string>{"refused"};
}

TEST(CellFile, RoundTripsAndRefusesCutOrAlteredBytes) {
  CellStore c = sample();
  std::string bytes = encodeCells(c);
  EXPECT_EQ(cells(c), decoded(bytes));
  CellStore empty;
  empty.dimensions = {"Year"};
  empty.members.resize(1);
  EXPECT_EQ(std::set<std::string>{}, decoded(encodeCells(empty)));

  // Every cut and every single changed byte is refused with a reason.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::string why;
    EXPECT_EQ(std::set<std::string>{"refused"}, decoded(bytes.substr(0, n), &why)) << n;
    EXPECT_FALSE(why.empty());
    std::string altered = bytes;
    altered[n] ^= 0x20;
    EXPECT_EQ(std::set<std::string>{"refused"}, decoded(altered)) << n;
  }
  EXPECT_EQ(std::set<std::string>{"refused"}, decoded(bytes + "x"));

  // Two cells of one key cannot be stored.
  CellStore twice;
  twice.dimensions = {"Year"};
  twice.add({"Jan"}, 1, kCellInput);
  twice.add({"Jan"}, 2, kCellInput);
  EXPECT_FALSE(twice.sort());
  EXPECT_FALSE(twice.add({"Jan", "NR"}, 1, kCellInput)) << "one member per dimension";
  EXPECT_FALSE(twice.add({"Jan"}, 1, 3)) << "input or calculated only";
}

TEST(CellRestructure, OptionsRenamesAndDeletions) {
  const CellStore from = sample();
  // The new outline: Jan renamed to January, Feb deleted; Market renamed to Region.
  CellShape to = shape();
  to[0].members.erase("Feb");
  to[0].members.erase("Jan");
  to[0].members["January"] = false;
  to[1].name = "Region";
  to[1].members.erase("Market");
  to[1].members["Region"] = true;
  const std::vector<CellRename> renames = {{"Jan", "Janvier"}, {"Janvier", "January"}, {"Market", "Region"}};

  const std::set<std::string> all = {"January,NR=1 I", "Qtr1,NR=3 C", "January,East=4 C", "Qtr2,West=5 I",
                                     "Year,Region=15 C"};
  struct Row {
    uint16_t option;
    std::set<std::string> kept;
  } rows[] = {
      {1, all},
      {5, all},
      {6, all},
      {3, {"January,NR=1 I", "Qtr2,West=5 I"}},
      {8, {"January,NR=1 I", "Qtr2,West=5 I"}},
      {4, {"January,NR=1 I", "Qtr2,West=5 I"}},
      {9, {"January,NR=1 I", "Qtr2,West=5 I"}},
      {2, {}},
      {7, {}},
  };
  for (const Row &row : rows) {
    CellStore out;
    ASSERT_TRUE(restructureCells(from, to, renames, row.option, out)) << row.option;
    EXPECT_EQ(row.kept, cells(out)) << "option " << row.option;
    EXPECT_EQ(row.kept, decoded(encodeCells(out))) << "the result is a valid file";
  }
  CellStore out;
  EXPECT_FALSE(restructureCells(from, to, renames, 0, out));
  EXPECT_FALSE(restructureCells(from, to, renames, 10, out));

  // Input kept by option 4 even above level 0, and level 0 kept by 3 even when calculated.
  CellStore mixed;
  mixed.dimensions = {"Year", "Market"};
  mixed.add({"Qtr1", "East"}, 7, kCellInput);
  mixed.add({"Jan", "NR"}, 8, kCellCalculated);
  ASSERT_TRUE(restructureCells(mixed, shape(), {}, 4, out));
  EXPECT_EQ((std::set<std::string>{"Qtr1,East=7 I"}), cells(out));
  ASSERT_TRUE(restructureCells(mixed, shape(), {}, 3, out));
  EXPECT_EQ((std::set<std::string>{"Jan,NR=8 C"}), cells(out));

  // A name a rename took over from a deleted member does not carry that member's cells.
  CellShape swapped = shape();
  ASSERT_TRUE(restructureCells(from, swapped, {{"Jan", "Feb"}}, 1, out));
  EXPECT_EQ(1u, cells(out).count("Feb,NR=1 I"));
  EXPECT_EQ(0u, cells(out).count("Feb,NR=2 I"));
}

TEST(CellRestructure, AddedAndDroppedDimensions) {
  CellShape to = shape();
  CellDimensionShape scenario;
  scenario.name = "Scenario";
  scenario.members = {{"Scenario", true}, {"Actual", false}};
  to.push_back(scenario);
  CellStore out;
  ASSERT_TRUE(restructureCells(sample(), to, {}, 1, out));
  ASSERT_EQ(3u, out.width());
  EXPECT_EQ(6u, out.size());
  EXPECT_EQ(1u, cells(out).count("Jan,NR,Scenario=1 I")) << "a new dimension keys cells by its top member";

  CellShape yearOnly(1, shape()[0]);
  ASSERT_TRUE(restructureCells(sample(), yearOnly, {}, 1, out));
  EXPECT_EQ((std::set<std::string>{"Year=15 C"}), cells(out)) << "a dropped dimension keeps its top member's cells";
}

TEST(CellClear, UpperBlocksAndNonInput) {
  CellStore c = sample();
  EXPECT_EQ(2u, clearUpperBlocks(c, shape()));
  // Qtr1 has children but Year is dense: only sparse members with children clear a cell.
  EXPECT_EQ((std::set<std::string>{"Jan,NR=1 I", "Feb,NR=2 I", "Qtr1,NR=3 C", "Qtr2,West=5 I"}), cells(c));
  EXPECT_EQ(1u, clearNonInput(c));
  EXPECT_EQ((std::set<std::string>{"Jan,NR=1 I", "Feb,NR=2 I", "Qtr2,West=5 I"}), cells(c));
  EXPECT_EQ(cells(c), decoded(encodeCells(c)));
  EXPECT_EQ(0u, clearNonInput(c));
}

// Clearing all data removes exactly the cells the user may write; the rest stay and are
// counted.
TEST(CellClear, AllDataThroughTheUsersRows) {
  struct Case {
    const char *what;
    uint16_t level, rowLevel;
    const char *rowMember;  // of Market; none: no row
    std::set<std::string> kept;
  };
  const std::set<std::string> all = cells(sample());
  const Case cases[] = {
      {"no check at all", 0, 0, nullptr, {}},
      {"a writer without rows", 0x0113, 0, nullptr, {}},
      {"a reader without rows", 0x0111, 0, nullptr, all},
      {"a writer whose row reads NR", 0x0113, 0x0111, "NR",
       {"Jan,NR=1 I", "Feb,NR=2 I", "Qtr1,NR=3 C"}},
      {"filter access alone, a row writing NR", 0x0110, 0x0113, "NR",
       {"Jan,East=4 C", "Qtr2,West=5 I", "Year,Market=15 C"}},
      {"filter access alone, a row reading NR", 0x0110, 0x0111, "NR", all},
      {"filter access alone, no rows", 0x0110, 0, nullptr, all},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    CellStore c = sample();
    CellAccess access(k.level);
    if (k.rowMember) access.addRow({k.rowLevel, {CellAccess::Set{"Market", {k.rowMember}}}});
    access.bind(c.dimensions);
    size_t refused = 99;
    const size_t gone = clearAllCells(c, k.level ? &access : nullptr, &refused);
    EXPECT_EQ(k.kept, cells(c));
    EXPECT_EQ(all.size() - k.kept.size(), gone);
    EXPECT_EQ(k.kept.size(), refused);
  }
}

}  // namespace
