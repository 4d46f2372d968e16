// Replication between two cell stores: areas, member mappings (the area's before the
// partition's), dimensions only one side has, all cells against changed cells, and what is
// never carried.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "qor_repl.h"

using namespace qor;

namespace {

// "member,member=value" per cell, as a set.
std::set<std::string> cellsOf(const CellStore &c) {
  // A set leaves the order of cells out of the comparison. Two cells with the same members and
  // value would fold into one entry, so a test that cares about the number of cells also checks
  // size().
  std::set<std::string> out;
  for (size_t i = 0; i < c.size(); ++i) {
    std::string line;
    for (size_t d = 0; d < c.width(); ++d) line += (d ? "," : "") + c.member(i, d);
    char value[32];
    // %g drops trailing zeros, so a value of 1 reads "=1" in the expected texts.
    snprintf(value, sizeof value, "=%g", c.values[i]);
    out.insert(line + value);
  }
  return out;
}

CellStore store(const std::vector<std::string> &dims, const std::vector<std::pair<std::vector<std::string>, double>> &cells) {
  CellStore c;
  c.dimensions = dims;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning a
  // CellStore cannot do.
  for (const auto &cell : cells) EXPECT_TRUE(c.add(cell.first, cell.second, kCellInput));
  EXPECT_TRUE(c.sort());
  return c;
}

// A dimension that the map does not name is left unrestricted; side({}) lets all members through.
ReplSideArea side(const std::map<std::string, std::unordered_set<std::string>> &m) { return ReplSideArea{m}; }

CellStore source() {
  return store({"Year", "Market"}, {{{"Jan", "East"}, 1}, {{"Feb", "East"}, 2}, {{"Jan", "West"}, 3}, {{"Feb", "West"}, 4}});
}

TEST(Replicate, AreasAndMappingsDecideWhereEachCellLands) {
  struct Case {
    const char *what;
    ReplPlan plan;
    CellStore to;
    std::set<std::string> want;
    // Counts cells that the sending side selects but that cannot land. Cells outside the sending
    // side are not counted: "one market" leaves both West cells behind and still expects 0.
    size_t skipped;
  };
  CellStore empty = store({"Year", "Market"}, {});
  // With all cells sent, the receiver's part of the area is replaced, not merged: Jan,East goes
  // from 9 to 1, and Mar,East=8 disappears because the sender has no such cell.
  CellStore held = store({"Year", "Market"}, {{{"Jan", "East"}, 9}, {{"Mar", "East"}, 8}});
  ReplArea whole;
  ReplArea east{side({{"Market", {"East"}}}), side({{"Market", {"East"}}}), {}};
  // The receiving side is checked against the member after mapping: East becomes West, which the
  // target names, so both cells land.
  ReplArea eastToWest{side({{"Market", {"East"}}}), side({{"Market", {"West"}}}), {{"East", "West"}}};
  // The sender is unrestricted here, so the two Feb cells are selected, fail the receiving side
  // and count as skipped.
  ReplArea narrowTarget{side({}), side({{"Year", {"Jan"}}}), {}};
  Case cases[] = {
      {"one whole area", {{whole}, {}, false}, empty, {"Jan,East=1", "Feb,East=2", "Jan,West=3", "Feb,West=4"}, 0},
      {"one market", {{east}, {}, false}, empty, {"Jan,East=1", "Feb,East=2"}, 0},
      {"the area's mapping", {{eastToWest}, {}, false}, empty, {"Jan,West=1", "Feb,West=2"}, 0},
      {"the partition's mapping", {{east}, {{"Jan", "Mar"}}, false}, empty, {"Mar,East=1", "Feb,East=2"}, 0},
      {"the area's mapping wins", {{ReplArea{east.from, east.to, {{"Jan", "Apr"}}}}, {{"Jan", "Mar"}}, false},
       empty, {"Apr,East=1", "Feb,East=2"}, 0},
      {"cells outside the receiving area", {{narrowTarget}, {}, false}, empty, {"Jan,East=1", "Jan,West=3"}, 2},
      {"a mapping to no member", {{whole}, {{"Feb", ""}}, false}, empty, {"Jan,East=1", "Jan,West=3"}, 2},
      {"all cells replace the area's", {{east}, {}, false}, held, {"Jan,East=1", "Feb,East=2"}, 0},
  };
  // Not const, because replication writes into c.to. Each case holds its own copy of the starting
  // store, so no case sees the cells of another.
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    CellStore sent, after;
    ReplCounts counts;
    std::string why;
    // The empty shape puts no limit on members: Mar and Apr land although no store held them
    // before.
    ASSERT_TRUE(qorReplicate(source(), sent, c.plan, {}, c.to, after, counts, why)) << why;
    EXPECT_EQ(c.want, cellsOf(c.to));
    EXPECT_EQ(c.skipped, counts.skipped);
  }
}

TEST(Replicate, DimensionsOnlyOneSideHas) {
  // The receiver has Scenario, the sender has not: the receiving area names one member.
  CellStore to = store({"Year", "Market", "Scenario"}, {});
  // The single member named for Scenario fills the column that the sender lacks, so Jan,East
  // arrives as Jan,East,Actual.
  ReplArea a{side({}), side({{"Scenario", {"Actual"}}}), {}};
  CellStore after;
  ReplCounts counts;
  std::string why;
  ASSERT_TRUE(qorReplicate(source(), {}, {{a}, {}, false}, {}, to, after, counts, why));
  EXPECT_EQ(4u, to.size());
  EXPECT_EQ(1u, cellsOf(to).count("Jan,East,Actual=1"));
  // Without that member nothing can be carried.
  CellStore none = store({"Year", "Market", "Scenario"}, {});
  // A cell that cannot be placed is not a failure of the run: the call succeeds, and all four
  // cells are reported as skipped.
  ASSERT_TRUE(qorReplicate(source(), {}, {{ReplArea{}}, {}, false}, {}, none, after, counts, why));
  EXPECT_EQ(0u, none.size());
  EXPECT_EQ(4u, counts.skipped);
  // The sender's Market, which the receiver lacks: held to one member, or mapped away.
  CellStore years = store({"Year"}, {});
  // Holding Market to West leaves one cell per year, 3 and 4, so no two cells compete for the same
  // place.
  ReplArea held{side({{"Market", {"West"}}}), side({}), {}};
  ASSERT_TRUE(qorReplicate(source(), {}, {{held}, {}, false}, {}, years, after, counts, why));
  EXPECT_EQ((std::set<std::string>{"Jan=3", "Feb=4"}), cellsOf(years));
  CellStore mappedAway = store({"Year"}, {});
  // In the table above, a mapping to no member skipped the cell, because the receiver has Year.
  // Here the receiver lacks Market, so East can be dropped; the West cells have no such mapping
  // and stay out.
  ASSERT_TRUE(qorReplicate(source(), {}, {{ReplArea{}}, {{"East", ""}}, false}, {}, mappedAway, after, counts, why));
  EXPECT_EQ((std::set<std::string>{"Jan=1", "Feb=2"}), cellsOf(mappedAway));
}

TEST(Replicate, ChangedCellsOnlyLeaveTheRestOfTheReceiverAlone) {
  ReplPlan plan{{ReplArea{}}, {}, false};
  CellStore to = store({"Year", "Market"}, {}), sent, after, again;
  ReplCounts counts;
  std::string why;
  // The sixth argument receives the cells as sent. It is kept in "sent" because the next run needs
  // it to tell what has changed.
  ASSERT_TRUE(qorReplicate(source(), CellStore(), plan, {}, to, sent, counts, why));
  EXPECT_EQ(4u, sent.size());
  // The receiver changes a cell of its own; the sender changes one, adds one, drops one.
  for (size_t i = 0; i < to.size(); ++i)
    if (to.member(i, 0) == "Feb" && to.member(i, 1) == "East") to.values[i] = 100;
  CellStore changed = store({"Year", "Market"}, {{{"Jan", "East"}, 10}, {{"Feb", "East"}, 2}, {{"Jan", "West"}, 3},
                                                 {{"Mar", "West"}, 5}});
  plan.changedOnly = true;
  ASSERT_TRUE(qorReplicate(changed, sent, plan, {}, to, after, counts, why));
  // Feb,East is still 2 at the sender, as it was when sent, so the receiver's own 100 survives.
  // Written are Jan,East and Mar,West; removed is Feb,West, which the sender no longer has.
  EXPECT_EQ((std::set<std::string>{"Feb,East=100", "Jan,East=10", "Jan,West=3", "Mar,West=5"}), cellsOf(to));
  EXPECT_EQ(2u, counts.written);
  EXPECT_EQ(1u, counts.removed);
  // Replicating all again brings the receiver back to the sender's cells.
  plan.changedOnly = false;
  // The full run ignores what was sent before and overwrites the receiver's 100 with 2.
  ASSERT_TRUE(qorReplicate(changed, after, plan, {}, to, again, counts, why));
  EXPECT_EQ(cellsOf(changed), cellsOf(to));
}

TEST(Replicate, MembersTheReceivingOutlineLacksAndUnusableStores) {
  // Year lists no Feb here, so the two Feb cells are skipped while both Jan cells land.
  CellShape shape(2);
  shape[0].name = "Year";
  shape[0].members = {{"Year", true}, {"Jan", false}};
  shape[1].name = "Market";
  shape[1].members = {{"Market", true}, {"East", false}, {"West", false}};
  CellStore to = store({"Year", "Market"}, {}), after;
  ReplCounts counts;
  std::string why;
  ASSERT_TRUE(qorReplicate(source(), {}, {{ReplArea{}}, {}, false}, shape, to, after, counts, why));
  EXPECT_EQ((std::set<std::string>{"Jan,East=1", "Jan,West=3"}), cellsOf(to));
  EXPECT_EQ(2u, counts.skipped);
  // A store without dimensions is refused with a reason, unlike cells that merely find no place.
  CellStore none;
  EXPECT_FALSE(qorReplicate(source(), {}, {{ReplArea{}}, {}, false}, {}, none, after, counts, why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
