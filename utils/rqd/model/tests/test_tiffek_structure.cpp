// Query structure rules: where a new query's dimensions go, whether a dimension may move,
// the preview report and the splitting of its output, column combinations and their limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rqd_query.h"
#include "rqd_structure.h"

namespace {

// The placement as "page|rows|columns|available" of the input indices.
std::string Placed(const std::vector<unsigned>& types) {
  // Each list is printed as input indices, not types, so {0, 3, 2} gives "0|2|1|": index 1, the
  // type 3, is on the columns.
  RqdPlacement p = rqdPlaceDimensions(types);
  std::string out;
  for (const auto* list : {&p.page, &p.rows, &p.columns, &p.available}) {
    // The separator depends on the list's address, not on the text so far, so an empty list keeps
    // its place and no dimensions at all read as "|||".
    if (list != &p.page) out += "|";
    for (size_t i = 0; i < list->size(); ++i) out += (i ? "," : "") + std::to_string((*list)[i]);
  }
  return out;
}

// Type 1 goes to the rows, 3 to the columns, 6 and 7 to the available ones, and the other types
// used here to the page. Empty columns, then empty rows, take the last page dimension: {0, 2, 4,
// 5} starts with all four on the page, the columns take index 3 and the rows index 2, leaving
// "0,1|2|3|". Columns come first, which is why a lone {0} ends up there.
TEST(RqdStructure, NewQueryPlacement) {
  const struct {
    const char* what;
    std::vector<unsigned> types;
    const char* want;
  } rows[] = {
      {"every type present", {0, 1, 3, 6, 7, 2}, "0,5|1|2|3,4"},
      {"all of other types: last on the columns, the one before on the rows", {0, 2, 4, 5}, "0,1|2|3|"},
      {"no type 1: the last page dimension goes to the rows", {0, 3, 2}, "0|2|1|"},
      {"no type 3: the last page dimension goes to the columns", {1, 0, 2}, "1|0|2|"},
      {"only attributes: nothing to move", {6, 7}, "|||0,1"},
      {"one dimension of another type: the columns take it", {0}, "||0|"},
      {"none", {}, "|||"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.want, Placed(r.types)) << r.what;
}

// A result of 2 goes with rules on a dimension that crosses between the page and the rows, 3 with
// the other permitted moves, 1 with a move inside one location, and 0 with an answer of No.
TEST(RqdStructure, MayADimensionMove) {
  const long P = RQD_LOCATION_PAGE, R = RQD_LOCATION_ROW, C = RQD_LOCATION_COLUMN, A = RQD_LOCATION_AVAILABLE;
  const struct {
    const char* what;
    long from, to;
    bool rules, sorts, ask;
    // 6 and 7 are the values of IDYES and IDNO; 0 marks a message that the row does not expect to
    // be asked.
    int answer1, answer2;  // what the user answers to messages 1 and 2
    int want;
    const char* asked;
  } rows[] = {
      {"page to rows with rules, asked, Yes", P, R, true, false, true, 6, 0, 2, "1"},
      {"page to rows with rules, asked, No", P, R, true, false, true, 7, 0, 0, "1"},
      {"page to rows with rules, not asked", P, R, true, false, false, 0, 0, 2, ""},
      {"page to rows without rules", P, R, false, false, true, 0, 0, 3, ""},
      {"from the available dimensions", A, P, true, false, true, 0, 0, 3, ""},
      {"rows to columns keep their rules", R, C, true, false, true, 0, 0, 3, ""},
      {"rows to columns with sort rules: message 2, Yes", R, C, true, true, true, 0, 6, 3, "2"},
      {"rows to columns with sort rules: message 2, No", R, C, true, true, true, 0, 7, 0, "2"},
      {"rows to page with rules and sorts: 2 then 1", R, P, true, true, true, 6, 6, 2, "21"},
      {"page to available, sorts do not matter", P, A, false, true, true, 0, 0, 3, ""},
      {"within the rows", R, R, true, true, false, 0, 0, 1, ""},
  };
  for (const auto& r : rows) {
    std::string asked;
    RqdMoveQuestion q;
    q.from = r.from, q.to = r.to, q.hasRules = r.rules, q.hasSortOrRestrictions = r.sorts, q.ask = r.ask;
    // The callback records the message number before it answers, so the string checks the order as
    // well as the set: "21" means message 2 came first, and "" that nothing was asked.
    int got = rqdCanMoveDimension(q, [&](unsigned id) {
      asked += std::to_string(id);
      return id == 1 ? r.answer1 : r.answer2;
    });
    EXPECT_EQ(r.want, got) << r.what;
    EXPECT_EQ(r.asked, asked) << r.what;
  }
  // Both cases below pass a null callback, so they have to be decided without putting a question
  // to the user.
  RqdMoveQuestion same;
  same.from = same.to = RQD_LOCATION_PAGE;
  same.afterIsSelfOrPrevious = true;
  EXPECT_EQ(RQD_MOVE_REFUSED, rqdCanMoveDimension(same, nullptr)) << "nothing would change";
  RqdMoveQuestion missing;
  missing.from = RQD_LOCATION_PAGE, missing.to = RQD_LOCATION_ROW, missing.headersExist = false;
  EXPECT_EQ(RQD_MOVE_REFUSED, rqdCanMoveDimension(missing, nullptr));
}

TEST(RqdStructure, PreviewReportAndItsOutput) {
  // An empty body gives an empty report, not the heading line and the closing "!" around nothing.
  EXPECT_EQ("", rqdPreviewReport(""));
  EXPECT_EQ("{SUPHEADING} {NOINDENTGEN} {TABDELIM}\r\n<PREVIEW\r\n<CHILD(\"Year\")\r\n!",
            rqdPreviewReport("<CHILD(\"Year\")"));
  const struct {
    const char* what;
    std::string piece;
    std::vector<std::string> want;
  } rows[] = {
      {"lines with tabs", "Qtr1\t1\nQtr2\t2\n", {"Qtr1", "Qtr2"}},
      {"CR LF line ends", "Qtr1\t1\r\nQtr2\t2\r\n", {"Qtr1", "Qtr2"}},
      {"a line without a tab ends the piece", "Qtr1\t1\nno tab\nQtr3\t3\n", {"Qtr1"}},
      {"an unterminated last line ends it", "Qtr1\t1\nQtr2\t2", {"Qtr1"}},
      {"an empty member before its tab", "\t5\n", {""}},
      {"nothing", "", {}},
      {"only a line feed", "\n", {}},
  };
  for (const auto& r : rows) {
    std::vector<std::string> got;
    // A member is the text before the tab and the value after it is dropped, so a CR before the
    // line feed never reaches the name. Reading stops at the first line lacking a tab or a line
    // feed; Qtr3 is therefore lost behind "no tab".
    rqdSplitPreviewPiece(r.piece.data(), r.piece.size(), got);
    EXPECT_EQ(r.want, got) << r.what;
  }
  // Never past the piece: the bytes after `size` are not read.
  const char text[] = "Jan\t1\nFeb\t2\n";
  std::vector<std::string> got;
  // "Jan", the tab, the digit and the line feed make exactly 6 bytes. "Feb" lies in the same
  // array, so reading on to the NUL would show up as a second member.
  rqdSplitPreviewPiece(text, 6, got);
  EXPECT_EQ((std::vector<std::string>{"Jan"}), got);
}

// A whole output read piece by piece: lines split between pieces are read whole.
TEST(RqdStructure, PreviewOutputReadAcrossPieces) {
  const struct {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> want;
  } rows[] = {
      {"whole lines", {"a1\t1\n", "a2\t2\n"}, {"a1", "a2"}},
      {"a line split mid-member", {"a1\t1\na", "2\t2\n"}, {"a1", "a2"}},
      {"split before the tab and before the line feed", {"a", "1", "\t#Missing", "\r", "\na2\t", "x\r\n"}, {"a1", "a2"}},
      {"a line without a tab ends its piece only", {"a1\t1\nno tab\na9\t9\n", "a2\t2\n"}, {"a1", "a2"}},
      {"an unended last line with its tab counts", {"a1\t1\na2\t2"}, {"a1", "a2"}},
      {"an unended last line without a tab does not", {"a1\t1\na2"}, {"a1"}},
      {"empty pieces", {"", "a1\t1\n", ""}, {"a1"}},
  };
  for (const auto& r : rows) {
    std::vector<std::string> got;
    // The reader fills the list passed to it, so `got` must outlive it.
    RqdPreviewReader reader(got);
    for (const std::string& p : r.pieces) reader.Piece(p.data(), p.size());
    // End follows the last piece and settles what is still open: "a2\t2" without a line feed
    // counts here, although rqdSplitPreviewPiece alone drops such a line, while a bare "a2" is
    // discarded.
    reader.End();
    EXPECT_EQ(r.want, got) << r.what;
  }
}

TEST(RqdStructure, ColumnCombinationsAndTheLimit) {
  const std::vector<std::string> a = {"a1", "a2", "a3"}, b = {"b1", "b2", "b3", "b4"};
  std::vector<std::string> c;
  // The flag is true for the first dimension, which starts the list, and false for each further
  // one, which multiplies it: 3 members, then 3 * 4 = 12 combinations.
  ASSERT_TRUE(rqdCombineColumns(c, a, true, 256));
  ASSERT_TRUE(rqdCombineColumns(c, b, false, 256));
  ASSERT_EQ(12u, c.size());
  EXPECT_EQ("a1, b1", c.front());
  EXPECT_EQ("a1, b2", c[1]);
  // The dimension added last varies fastest, so pair (i, j) sits at i * 4 + j and "a2, b1" at 1 *
  // 4 + 0 = 4.
  EXPECT_EQ("a2, b1", c[4]);
  EXPECT_EQ("a3, b4", c.back());
  // Limits: the product exactly at the limit is kept, one past it empties the list.
  const struct {
    size_t limit;
    bool ok;
    size_t count;
  } limits[] = {{12, true, 12}, {11, false, 0}, {10, false, 0}, {2, false, 0}};
  for (const auto& l : limits) {
    std::vector<std::string> d;
    // With a limit of 2 the first call already fails on 3 members and && skips the second; with 10
    // or 11 the first succeeds and the second fails on 12.
    bool ok = rqdCombineColumns(d, a, true, l.limit) && rqdCombineColumns(d, b, false, l.limit);
    EXPECT_EQ(l.ok, ok) << l.limit;
    EXPECT_EQ(l.count, d.size()) << l.limit;
  }
  // Three dimensions of 2000 members stop without building the product.
  std::vector<std::string> big(2000, "m"), e;
  EXPECT_FALSE(rqdCombineColumns(e, big, true, 256));
  EXPECT_TRUE(e.empty());
  std::vector<std::string> f = {"x"};
  // A failure also clears what earlier calls had collected: the single "x" is gone once 1 * 2000
  // exceeds 256.
  EXPECT_FALSE(rqdCombineColumns(f, big, false, 256));
  EXPECT_TRUE(f.empty());
}

// The number counts only when both flags are true and it is positive; otherwise the result is 256.
TEST(RqdStructure, MaximumColumnsAsRead) {
  EXPECT_EQ(256u, rqdMaximumColumns(false, true, 50));
  EXPECT_EQ(256u, rqdMaximumColumns(true, false, 50));
  EXPECT_EQ(256u, rqdMaximumColumns(true, true, 0));
  EXPECT_EQ(256u, rqdMaximumColumns(true, true, -1));
  EXPECT_EQ(1u, rqdMaximumColumns(true, true, 1));
  EXPECT_EQ(50u, rqdMaximumColumns(true, true, 50));
}

}  // namespace
