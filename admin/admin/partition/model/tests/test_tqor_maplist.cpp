// Row edits of areas and member mappings: blank texts empty a side, a row with both sides
// empty leaves the list and the rows behind move up, the empty row with an empty text adds
// nothing, and clearing works from the highest row so the lower rows keep their numbers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tqor_maplist.h"
#include "tqor_regionmap.h"

namespace {

// "source|target" per row, an empty side as "-".
std::vector<std::string> rows(const CPtrList& list) {
  // The position is null for an empty list and again after GetNext has handed out the tail, so an
  // empty list gives an empty vector. That is what the cases expecting no rows compare against.
  std::vector<std::string> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const TQorMap* row = static_cast<const TQorMap*>(list.GetNext(pos));
    CString s, t;
    out.push_back(std::string(row->GetSource()->GetText(s) ? s : CString("-")) + "|" +
                  std::string(row->GetTarget()->GetText(t) ? t : CString("-")));
  }
  return out;
}

// The order of the pairs fixes the row numbers used in the tables below. An empty string makes an
// empty side, so {"", "z"} reads back as "-|z".
void fill(CPtrList& list, const std::vector<std::pair<const char*, const char*>>& pairs) {
  for (const auto& p : pairs) list.AddTail(tqorMakeAreaRow(p.first, p.second));
}

// The list holds bare pointers and does not own its rows, so the guard deletes them. The
// destructor also runs when a failed ASSERT leaves the test body early.
struct ListGuard {
  CPtrList list;
  ~ListGuard() {
    while (!list.IsEmpty()) delete static_cast<TQorMap*>(list.RemoveHead());
  }
};

TEST(RowEdits, SetRowTextEmptiesRemovesAndAppends) {
  struct Row {
    const char* what;
    int index;
    const char* text;
    int isSource;
    std::vector<std::string> after;
  } cases[] = {
      {"replace a side", 1, "Qtr9", 0, {"a|x", "b|Qtr9", "-|z"}},
      {"blanks and tabs empty a side", 0, " \t", 1, {"-|x", "b|y", "-|z"}},
      {"the last filled side removes the row; the rows behind move up", 2, "\n", 0, {"a|x", "b|y"}},
      {"text kept as typed", 0, " a b ", 1, {" a b |x", "b|y", "-|z"}},
      {"a new row on the given side", 3, "new", 0, {"a|x", "b|y", "-|z", "-|new"}},
      {"any index beyond the end appends", 9, "new", 1, {"a|x", "b|y", "-|z", "new|-"}},
      {"the empty row with an empty text adds nothing", 3, "", 1, {"a|x", "b|y", "-|z"}},
      {"a negative row changes nothing", -1, "new", 1, {"a|x", "b|y", "-|z"}},
  };
  for (const Row& c : cases) {
    ListGuard g;
    fill(g.list, {{"a", "x"}, {"b", "y"}, {"", "z"}});
    // The result is 1 even for edits that change nothing, such as row -1, so the comparison of the
    // rows below is what tells the cases apart.
    ASSERT_EQ(1, tqorSetRowText(g.list, c.index, c.text, c.isSource, tqorMakeAreaRow)) << c.what;
    EXPECT_EQ(c.after, rows(g.list)) << c.what;
  }
}

TEST(RowEdits, ClearWorksFromTheHighestRow) {
  using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
  struct Row {
    const char* what;
    Pairs pairs;
    std::vector<std::string> after;
  } cases[] = {
      {"rows vanish without moving the lower ones named", {{0, 1}, {2, 0}, {1, 1}, {1, 0}},
       {"-|x", "d|w"}},
      {"both sides of one row, given in either order", {{1, 0}, {1, 1}}, {"a|x", "-|z", "d|w"}},
      {"a row that left the list is not confused with the next", {{2, 1}, {2, 0}}, {"a|x", "b|y", "d|w"}},
      {"rows beyond the end are left alone", {{4, 1}, {99, 0}}, {"a|x", "b|y", "-|z", "d|w"}},
      {"nothing named", {}, {"a|x", "b|y", "-|z", "d|w"}},
      {"every side", {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}, {}},
  };
  for (const Row& c : cases) {
    ListGuard g;
    fill(g.list, {{"a", "x"}, {"b", "y"}, {"", "z"}, {"d", "w"}});
    // In the first case row 2 loses "z" and leaves, then row 1 loses both sides and leaves, then
    // row 0 loses "a", which gives "-|x" and "d|w". Going upwards, row 1 would leave first and the
    // pair {2, 0} would then strike "d|w" instead.
    tqorClearRowSides(g.list, c.pairs);
    EXPECT_EQ(c.after, rows(g.list)) << c.what;
  }
}

}  // namespace
