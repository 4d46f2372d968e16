// The argument rules of the built-in functions: calls over the fixture outline and over
// outlines without one, without a time and without an accounts dimension, with the messages
// they give and where.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "calc_test_outline.h"
#include "calc_test_util.h"
#include "clb_sem.h"

namespace {

// For None, root gives null and names have nothing to be looked up in: @PARENT(v) over a declared
// variable v gives 40 with Main and no message with None.
enum class Outline { None, Main, NoTime, NoAccounts };

// One text and the exact messages it must give; an empty list means none. formula stands last with
// a default, so script rows can leave it out.
struct ArgumentRow {
  const char* text;
  Outline outline;
  std::vector<Finding> findings;
  bool formula = false;
};

// Turns the first occurrence of setting into dim=0. A setting that is not found leaves the
// description unchanged without a failure here; the NoTime and NoAccounts rows would then run
// against the full outline.
std::string without(std::string description, const std::string& setting) {
  size_t at = description.find(setting);
  if (at != std::string::npos) description.replace(at, setting.size(), "dim=0");
  return description;
}

// root hands out pointers taken from these three members, so the object must outlive each check
// that uses one.
struct Outlines {
  CalcOutline main{calcFixtureOutline()};
  CalcOutline noTime{without(calcFixtureOutline(), "dim=3")};
  CalcOutline noAccounts{without(calcFixtureOutline(), "dim=2")};
  OutlineMember* root(Outline o) {
    switch (o) {
      case Outline::Main: return main.root;
      case Outline::NoTime: return noTime.root;
      case Outline::NoAccounts: return noAccounts.root;
      default: return nullptr;
    }
  }
};

std::string show(const std::vector<Finding>& findings) {
  std::string s;
  for (const Finding& f : findings)
    s += "{" + std::to_string(f.id) + ", " + std::to_string(f.line) + ", " + std::to_string(f.position) + "}, ";
  return s;
}

Captured check(Outlines& o, const std::string& text, Outline which, bool formula = false) {
  TestState t;
  // Takes out the captureTree hook that the constructor installed. Captured.tree therefore stays
  // empty, and callers compare the findings.
  t.state.checkNode = nullptr;
  // run picks the parser by its argument and does not touch formulaMode, so both are set from the
  // same flag to stay in step.
  t.state.formulaMode = formula ? 1 : 0;
  t.state.outlineRoot = o.root(which);
  t.state.aliasTableCount = 2;
  return t.run(text, formula);
}

void runTable(const std::vector<ArgumentRow>& rows) {
  Outlines o;
  for (const ArgumentRow& row : rows) {
    Captured c = check(o, row.text, row.outline, row.formula);
    // 0 is expected of rows with messages too, so the result does not tell whether a text was
    // accepted; the findings do.
    EXPECT_EQ(0, c.result) << row.text;
    // Vector equality covers order as well as content, so messages at one position must be listed
    // in the order they are reported.
    EXPECT_EQ(row.findings, c.findings) << row.text << "\n  got " << show(c.findings);
  }
}

const Outline M = Outline::Main, None = Outline::None, NoTime = Outline::NoTime, NoAcc = Outline::NoAccounts;

// Positions count from 0. The 52 for @SUM() in the first row is at 12, its opening parenthesis,
// since @SUM takes 8 to 11. A nested function is marked at its own parenthesis: @ABS(@NPV(...))
// gives 57 at 17. The 58 for @ABS(Jan:Mar) is at 20, the closing parenthesis.
TEST(CalcArguments, CountsAndNumbers) {
  // Functions differ in strictness: @ABS rejects @CHILDREN with 57 and @SUM takes it. A first
  // argument that is no skip word gives 67 from @AVG but 94 from @STDEVP. The unknown word none in
  // @MINS gives 115 and then 41 at the same position, because it also counts as an unknown member.
  runTable({
      {"Sales = @SUM() + @SUM(Jan, Feb, Jan:Mar) + @ABS(Jan, Feb) + @POWER(Jan, 2);", M, {{52, 1, 12}, {52, 1, 47}}},
      {"Sales = @LOG(Jan) + @LOG(Jan, 2, 3) + @SUBSTRING(Jan) + @CONCATENATE(Jan, Feb, Mar);", M, {{52, 1, 24}, {52, 1, 48}, {52, 1, 68}}},
      {"Sales = @MEMBER(Jan) + @NAME() + @NEXTS(skipnone, Jan) + @PRIORS(Jan);", M, {{52, 1, 28}, {52, 1, 64}}},
      // Inside a numeric argument: financial functions always, member-set functions in the strict test.
      {"Sales = @ABS(@NPV(Jan, 1, 2) + 1) + @ABS(@CHILDREN(Qtr1)) + @ROUND(Jan, @PARENT(Jan));", M, {{57, 1, 17}, {57, 1, 50}, {57, 1, 79}}},
      {"Sales = @SUM(Jan, @IRR(Jan, 1)) + @SUM(Jan, @CHILDREN(Qtr1)) + @SUM(@ABS(@NPV(Jan, 1, 2)));", M, {{57, 1, 22}, {57, 1, 77}}},
      {"Sales = @ABS(Jan:Mar) + @MAX(Jan:Mar, Feb) + @TRUNCATE((Jan, Feb));", M, {{58, 1, 20}, {58, 1, 65}}},
      {"Sales = @AVG(skipnone, Jan, Feb:Mar) + @AVG(Jan, Feb) + @AVG(skipzero);", M, {{67, 1, 48}, {52, 1, 60}}},
      {"Sales = @MEDIAN(SkipBoth, Jan) + @STDEVP(Jan, Feb) + @MAXS(skipmissing, Jan:Mar) + @MINS(none, Jan);", M, {{94, 1, 45}, {115, 1, 94}, {41, 1, 94}}},
      {"Sales = @RANK(skipnone, Jan, Jan:Mar) + @RANK(skipnone, @CHILDREN(Qtr1), Jan);", M, {{57, 1, 65}}},
      {"Sales = @CORRELATION(skipnone, Jan:Mar, Apr:May) + @CORRELATION(skipnone, Jan);", M, {{52, 1, 63}}},
  });
}

// In this table 40 stands at the separator right after the name and 53 one past the separator. In
// the first row v is at 53, so its 40 is at 54; Jan->Actual is closed at 78, so its 53 is at 79.
TEST(CalcArguments, MembersAndDimensions) {
  // Generation and level names are not interchangeable: Months passes in @LEVMBRS but gives 85 in
  // @GENMBRS. A member does not serve as a dimension, so @GENMBRS(Jan, 2) gives 26 like the
  // unknown Markets. Without an accounts dimension @VARPER(Sales, Jan) gives 55 at its opening
  // parenthesis in place of 69.
  runTable({
      {"VAR v; Sales = @ISANCEST(Qtr1) + @GEN(Jan) + @PARENT(v) + @ISCHILD(Jan->Actual);", M, {{40, 1, 54}, {53, 1, 79}}},
      {"Sales = @CHILDREN(@CURRMBR(Year)) + @PARENT(@CURRMBR(Year)) + @SIBLINGS(@SUM(Jan)) + @CHILD(2);", M, {{53, 1, 59}, {60, 1, 76}, {53, 1, 94}}},
      {"VAR v; Sales = @PARENT(v);", None, {}},
      {"Sales = @ANCESTORS(Jan, Quarter) + @DESCENDANTS(Year, Months) + @IANCESTORS(Jan, 2);", M, {}},
      {"Sales = @ANCESTORS(Jan, Market) + @RDESCENDANTS(@CURRMBR(Year), 1) + @RELATIVE(Year, Month);", M, {{85, 1, 31}, {53, 1, 63}}},
      {"Sales = @RELATIVE(Year) + @RELATIVE(Nobody, 0) + @IDESCENDANTS(Jan, Jan->Sales);", M, {{52, 1, 17}, {40, 1, 42}, {53, 1, 79}}},
      {"Sales = @GENMBRS(Year, Quarter) + @LEVMBRS(Year, Months) + @GENMBRS(Year, Months) + @LEVMBRS(Time, 0);", M, {{85, 1, 81}}},
      {"Sales = @GENMBRS(Markets, 2) + @GENMBRS(Jan, 2) + @UDA(Market, big) + @ISUDA(Market, 3);", M, {{26, 1, 25}, {26, 1, 44}, {53, 1, 87}}},
      {"Sales = @GENMBRS(Markets, Quarter);", None, {}},
      {"Sales = @ISGEN(Year, 2) + @ISLEV(Year, @CHILDREN(Qtr1)) + @CURGEN(Year) + @CURLEV(Qtr1);", M, {{57, 1, 48}, {26, 1, 87}}},
      {"Sales = @CURRMBR(Accounts) + @ATTRIBUTESVAL(Jan->Sales);", M, {{53, 1, 55}}},
      // An empty quoted name has the form of a name: no member where a member reference
      // stands, no dimension where a dimension does.
      {"Sales = @PARENT(\"\") + @CURGEN(\"\");", M, {{26, 1, 33}}},
      {"Sales = @PARENT(\"\") + @CURGEN(\"\");", None, {}},
      {"Sales = @VAR(Sales, Leaf) + @VARPER(Sales, Jan) + @MOD(Jan, Nobody) + @MOD(Jan, 2);", M, {{69, 1, 47}, {40, 1, 66}, {41, 1, 67}, {53, 1, 82}}},
      {"Sales = @VAR(Sales, Leaf) + @VARPER(Sales, Jan);", NoAcc, {{55, 1, 12}, {55, 1, 35}}},
  });
}

// A keyword out of place can cost two messages. @ISACCTYPE(skipnone) gives 68 and also 41, as
// skipnone is then an unknown member; @ISACCTYPE(2) gives 68 alone, a number being no name.
TEST(CalcArguments, KeywordsAndNamedValues) {
  // @TODATE answers a missing second argument with 95, not with the count message 52. In @ISMBR a
  // cross-member form gives 53 as the first argument and 62 after it. Members of two dimensions
  // give 63: for @ISMBR(Jan, Sales) at 59, just past the comma that follows Jan.
  runTable({
      {"Sales = @ISACCTYPE(TwoPass) + @ISACCTYPE(skipnone) + @CALCMODE(BottomUp) + @CALCMODE(first);", M, {{68, 1, 50}, {41, 1, 50}, {113, 1, 91}, {41, 1, 91}}},
      {"Sales = @CALCMODE(Jan, Feb) + @ISACCTYPE(2);", M, {{52, 1, 17}, {68, 1, 43}}},
      {"Sales = @TODATE(\"mm-dd-yyyy\", \"12-31-2026\") + @TODATE(\"mm-dd-yyyy\") + @TODATE(\"yyyy\", \"1\");", M, {{95, 1, 53}, {95, 1, 77}}},
      {"Sales = @WITHATTR(Market, \">=\", 5) + @WITHATTR(Market, in, Jan) + @WITHATTR(Market, \"=>\", 1.5);", M, {{53, 1, 89}}},
      {"Sales = @WITHATTR(Market, \"==\", @TODATE(\"dd-mm-yyyy\", \"1-1-2020\")) + @WITHATTR(Markets, \"<\", @SUM(Jan));", M, {{26, 1, 87}, {96, 1, 97}}},
      {"Sales = @WITHATTR(Market, IN, Jan + 1);", M, {{53, 1, 38}}},
      {"Sales = @ISMBR(Jan, Feb:Mar, @CHILDREN(Qtr1)) + @ISMBR(Jan, Sales) + @ISMBR(Jan->Sales, Feb);", M, {{63, 1, 59}, {53, 1, 87}}},
      {"VAR v; Sales = @ISMBR(v, Jan) + @ISMBR(@SUM(Jan)) + @ISMBR(1) + @ISMBR(Jan, Feb->Sales);", M, {{40, 1, 23}, {60, 1, 43}, {53, 1, 61}, {62, 1, 87}}},
      {"Sales = @MERGE(@CHILDREN(Qtr1), Jan) + @REMOVE(@LIST(Jan), Qtr1:Qtr2) + @MERGE(Jan, 1) + @REMOVE(Jan);", M, {{53, 1, 86}, {52, 1, 96}}},
      {"Sales = @XREF(Other, Jan, Sales) + @XREF(1, Jan) + @XREF(Other, @SUM(Jan));", M, {{53, 1, 43}, {60, 1, 68}}},
      {"Sales = @LIST(@CURRMBRRANGE(Year, lev, 0, , )) + @MERGE(Jan, @CURRMBRRANGE(Year, lev, 0, , ));", M, {{82, 1, 27}, {82, 1, 74}}},
  });
}

// The MD functions start with a count that fixes how many arguments follow. With 2, @MDPARENTVAL
// takes two dimensions and an optional member, and @MDANCESTVAL two pairs of dimension and number.
// With zero or less the rest is not judged, so (0, 1, 2, 3) and (-5, Jan) pass, but something must
// follow: (0) gives 52.
TEST(CalcArguments, ValueFunctions) {
  // The large counts test for narrowing. 4294967296 is 2^32 and would become 0 in 32 bits, a count
  // that the row before shows to be accepted; 52 is expected instead. 99999999999999999999 does
  // not even fit in 64 bits.
  runTable({
      {"Sales = @PARENTVAL(Market) + @PARENTVAL(Market, Sales->Jan) + @PARENTVAL(Market, 3) + @PARENTVAL(Sales);", M, {{53, 1, 83}, {26, 1, 103}}},
      {"VAR v; Sales = @SPARENTVAL(Jan, Sales) + @SPARENTVAL(v) + @SPARENTVAL(1);", M, {{40, 1, 54}, {53, 1, 72}}},
      {"Sales = @ANCESTVAL(Market, 2) + @ANCESTVAL(Market, -1, Sales) + @ANCESTVAL(Market, x, 1) + @ANCEST(Year);", M, {{53, 1, 85}, {41, 1, 85}, {53, 1, 88}, {52, 1, 98}}},
      {"Sales = @SANCESTVAL(Jan, 2, Sales) + @SANCESTVAL(Year, 2) + @ANCEST(Year, 2, Jan->Sales);", M, {}},
      {"Sales = @MDPARENTVAL(0) + @MDPARENTVAL(0, 1, 2, 3) + @MDPARENTVAL(-5, Jan);", M, {{52, 1, 20}}},
      {"Sales = @MDPARENTVAL(2, Market, Year) + @MDPARENTVAL(2, Market, Year, Sales) + @MDPARENTVAL(2, Market);", M, {{52, 1, 91}}},
      {"Sales = @MDPARENTVAL(99999999999999999999, Market) + @MDPARENTVAL(x, Market) + @MDPARENTVAL(1, Jan, 2);", M, {{52, 1, 20}, {53, 1, 68}, {41, 1, 68}, {26, 1, 99}, {53, 1, 102}}},
      {"Sales = @MDANCESTVAL(1, Market, 2) + @MDANCESTVAL(2, Market, 2, Year, 1, Sales) + @MDANCESTVAL(0, 1, 2);", M, {}},
      {"Sales = @MDANCESTVAL(2, Market, 2) + @MDANCESTVAL(4294967296, Market, 2) + @MDANCESTVAL(1, 2, Year);", M, {{52, 1, 20}, {52, 1, 49}, {53, 1, 93}, {53, 1, 99}}},
  });
}

// A shift without a list relies on the time dimension: @PRIOR(Sales) passes with Main and gives 54
// with NoTime. The shifted member must not share the list's dimension, so @PRIOR(Jan, 1, Feb:Mar)
// gives 59.
TEST(CalcArguments, ShiftsAndLists) {
  // @MDSHIFT takes a member, then groups of number, dimension and list, so two groups make 1 + 2 *
  // 3 = 7 arguments. A list may be empty but its comma must stand: (Sales, 1, Year, ) passes and
  // (Sales, 1, Year) gives 52. A list from another dimension than the one named gives 84, and one
  // that mixes dimensions gives 63.
  runTable({
      {"Sales = @PRIOR(Sales) + @NEXT(Sales, 2) + @SHIFT(Sales, -1) + @PRIOR(Sales, 1, Jan:Mar);", M, {}},
      {"Sales = @PRIOR(Sales);", NoTime, {{54, 1, 21}}},
      {"Sales = @NEXT(Sales, x) + @SHIFT(Sales) + @PRIOR(Jan, 1, Feb:Mar) + @NEXT(Sales, 1, Jan, Sales);", M, {{53, 1, 23}, {41, 1, 23}, {52, 1, 32}, {59, 1, 53}, {63, 1, 88}}},
      {"Sales = @MOVAVG(Sales, , Jan:Mar) + @MOVMAX(Sales, ) + @MOVMIN(1, 2);", M, {{53, 1, 65}}},
      {"Sales = @MOVMED(Sales, 3);", NoTime, {{54, 1, 25}}},
      {"Sales = @SHIFTPLUS(Sales, Jan, 1) + @SHIFTMINUS(Sales, Jan, , Jan:Mar) + @SHIFTPLUS(Sales, 2, x);", M, {{53, 1, 93}, {53, 1, 96}, {41, 1, 96}}},
      {"Sales = @SHIFTMINUS(Sales, Jan, 1);", NoTime, {{54, 1, 34}}},
      {"Sales = @MDSHIFT(Sales, 1, Year, (Jan, Feb), -1, Market, East:West) + @MDSHIFT(Sales, 1, Year, );", M, {}},
      {"Sales = @MDSHIFT(Sales, 1, Year) + @MDSHIFT(Sales, 1, Year, Jan, 2) + @MDSHIFT(1, x, Markets, Jan);", M, {{52, 1, 16}, {52, 1, 43}, {53, 1, 81}, {53, 1, 84}, {41, 1, 84}, {26, 1, 93}, {41, 1, 93}}},
      {"Sales = @MDSHIFT(Sales, 1, Year, East:West) + @MDSHIFT(Sales, 1, Market, (Jan, Kokura));", M, {{84, 1, 42}, {63, 1, 78}}},
      {"VAR v; Sales = @PTD(Jan:Mar, Apr) + @PTD(Jan, Sales) + @PTD(v, Jan->Sales, 1, @SUM(Jan));", M, {{63, 1, 45}, {40, 1, 61}, {62, 1, 74}, {53, 1, 77}, {60, 1, 82}}},
      {"Sales = @SPLINE(Sales) + @SPLINE(Sales, 0.5, Jan, Jan:Mar) + @SPLINE(Sales, , , );", M, {}},
      {"Sales = @SPLINE(1, x, 2) + @SPLINE(Sales, 1);", M, {{53, 1, 18}, {53, 1, 21}, {41, 1, 21}, {53, 1, 24}}},
      {"Sales = @SPLINE(Sales, 1) + @SPLINE(Sales, 1, Jan, Feb, Mar);", NoTime, {{54, 1, 25}, {54, 1, 50}}},
  });
}

// With NoTime, @SUMRANGE(Sales) gives 54 but @AVGRANGE(skipnone, Sales) in the same row gives
// nothing; the second expected 54, at 69, belongs to @ACCUM.
TEST(CalcArguments, RangeFunctions) {
  // @RANGE takes @CURRMBR(Year) as its first argument, while @SUMRANGE gives 53 for it. In
  // @COMPOUND(Sales, Jan:Mar) the range falls into the second slot, where one value belongs, and
  // gives 58; it is not taken as the list.
  runTable({
      {"Sales = @SUMRANGE(Sales, Jan:Mar) + @MAXRANGE(Sales, Jan, Apr, @CHILDREN(Qtr2)) + @RANGE(Sales);", M, {}},
      {"Sales = @SUMRANGE(Sales, Jan:Mar, East);", M, {{63, 1, 32}}},
      {"Sales = @SUMRANGE(Sales, Sales, Leaf) + @SUMRANGE(Leaf, Jan:Mar);", M, {{59, 1, 24}}},
      {"Sales = @SUMRANGE(Sales) + @AVGRANGE(skipnone, Sales) + @ACCUM(Sales);", NoTime, {{54, 1, 24}, {54, 1, 69}}},
      {"Sales = @SUMRANGE(Sales);", M, {}},
      {"Sales = @AVGRANGE(skipnone, Sales, Jan:Mar) + @AVGRANGE(skipall, Sales) + @AVGRANGE(skipnone);", M, {{67, 1, 64}, {41, 1, 64}, {52, 1, 83}}},
      {"Sales = @AVGRANGE(skipnone, Jan, Jan:Mar) + @STDEVRANGE(Jan, Sales) + @MAXSRANGE(x, Sales, Feb);", M, {{59, 1, 32}, {94, 1, 60}, {115, 1, 83}, {41, 1, 83}}},
      {"Sales = @RANGE(@CURRMBR(Year), Jan) + @SUMRANGE(@CURRMBR(Year), Jan) + @MINRANGE(@SUM(Jan)) + @MAXRANGE(1);", M, {{53, 1, 63}, {60, 1, 85}, {53, 1, 106}}},
      {"Sales = @NPV(Sales, 0.1, 2, Jan:Mar) + @NPV(Sales, @CHILDREN(Qtr1), 2, Jan) + @NPV(Sales, 0.1);", M, {{57, 1, 60}, {52, 1, 82}}},
      {"Sales = @DECLINE(Sales, 1, 2, 3) + @DECLINE(Sales, 1, 2, 3, Jan, Sales->Jan);", NoTime, {{54, 1, 32}, {62, 1, 76}}},
      {"Sales = @IRR(Sales, 0.1, Jan:Mar, Qtr1:Qtr2) + @COMPOUND(Sales, Jan:Mar);", M, {{58, 1, 71}}},
      {"VAR v; Sales = @SUMRANGE(v, Jan) + @SUMRANGE(Sales, v) + @SUMRANGE(Sales, 1) + @SUMRANGE(Sales, @SUM(Jan));", M, {{40, 1, 26}, {40, 1, 53}, {53, 1, 76}, {60, 1, 100}}},
  });
}

// @CURRMBRRANGE is accepted as the list of functions such as @SUMRANGE and @PRIORS; alone or
// inside @SUM it gives 82. Its last two arguments may be empty but not missing: stopping after the
// third gives 93, and a sixth gives 52.
TEST(CalcArguments, CurrentMemberRange) {
  // The last two numbers are compared as bounds: 2, 1 gives 83 and 3, 3 passes. Jan in place of
  // lev or gen gives 81 even with no outline, because the keyword test needs no member lookup.
  runTable({
      {"Sales = @SUMRANGE(Sales, @CURRMBRRANGE(Year, lev, 0, -1, 0)) + @PRIORS(skipnone, Sales, 1, @CURRMBRRANGE(Year, gen, 2, , 1));", M, {}},
      {"Sales = @SUM(@CURRMBRRANGE(Year, lev, 0, -1, 0));", M, {{82, 1, 26}}},
      {"Sales = @SUMRANGE(Sales, @CURRMBRRANGE(Year, lev, 0));", M, {{93, 1, 38}}},
      {"Sales = @CURRMBRRANGE(Year, lev, 0, 1, 2);", M, {{82, 1, 21}}},
      {"Sales = @SUMRANGE(Sales, @CURRMBRRANGE(Year, lev, 0, 2, 1)) + @SUMRANGE(Sales, @CURRMBRRANGE(Year, lev, 0, 3, 3));", M, {{83, 1, 58}}},
      {"Sales = @SUMRANGE(Sales, @CURRMBRRANGE(Years, level, x, y, 1)) + @MAXRANGE(Sales, @CURRMBRRANGE(Year, lev, 0, 1, 2, 3));", M, {{26, 1, 45}, {41, 1, 45}, {81, 1, 52}, {41, 1, 52}, {53, 1, 55}, {41, 1, 55}, {53, 1, 58}, {41, 1, 58}, {52, 1, 95}}},
      {"Sales = @SUMRANGE(Sales, @CURRMBRRANGE(Year, Jan, 0, , ));", None, {{81, 1, 49}}},
  });
}

TEST(CalcArguments, Allocation) {
  // The second argument of @MDALLOCATE counts the member lists that follow. 4294967297 is 2^32 + 1
  // and would become 1 in 32 bits, matching the single Jan; 52 is expected. That message stands
  // past the comma after the count, not at the opening parenthesis. Two lists from one dimension
  // give 99.
  runTable({
      {"Sales = @ALLOCATE(Sales, Jan, Sales, , share);", M, {}},
      {"Sales = @ALLOCATE(Sales, @CHILDREN(Qtr1), Sales->Actual, Budget, spread, SkipZero, RoundAmt, 2, ErrorsToHigh);", M, {}},
      {"Sales = @ALLOCATE(Sales, Jan, 1.5, , percent, , noRound);", M, {}},
      {"Sales = @ALLOCATE(Jan:Mar, Jan, Sales, , share);", M, {{98, 1, 25}}},
      {"Sales = @ALLOCATE(Sales, Jan, Sales, , share, , , , , );", M, {{52, 1, 17}}},
      {"Sales = @ALLOCATE(@IRR(Sales, 1, Jan:Mar), Jan, Sales, , share);", M, {{57, 1, 22}}},
      {"Sales = @ALLOCATE(Sales, Jan->Sales, Sales, , share);", M, {{62, 1, 36}}},
      {"Sales = @ALLOCATE(Sales, Jan, @SUM(Jan), , share);", M, {{100, 1, 40}}},
      {"Sales = @ALLOCATE(Sales, Jan, Sales, Jan:Mar, share);", M, {{101, 1, 44}}},
      {"Sales = @ALLOCATE(Sales, Jan, Sales, , sideways);", M, {{102, 1, 48}, {41, 1, 48}}},
      {"Sales = @ALLOCATE(Sales, Jan, Sales, , spread, Jan);", M, {{103, 1, 51}}},
      {"Sales = @ALLOCATE(Sales, Jan, Sales, , share, , Jan);", M, {{104, 1, 52}}},
      {"Sales = @ALLOCATE(Sales, Jan, Sales, , share, , RoundAmt, 1.5);", M, {{105, 1, 62}}},
      {"Sales = @ALLOCATE(Sales, Jan, Sales, , share, , RoundAmt, 2, Feb);", M, {{106, 1, 65}}},
      {"Sales = @ALLOCATE(Sales, Jan, Sales, , share, , RoundAmt);", M, {{105, 1, 17}}},
      {"Sales = @MDALLOCATE(Sales, 2, Jan, East, Sales, , share) + @MDALLOCATE(Sales, 1, Jan, Sales, , spread, skipnone);", M, {}},
      {"Sales = @MDALLOCATE(Sales, 0, Jan, Sales, , share) + @MDALLOCATE(Sales, x, Jan, Sales, , share);", M, {{107, 1, 29}, {53, 1, 74}, {41, 1, 74}}},
      {"Sales = @MDALLOCATE(Sales, 3, Jan, East, Sales, , share) + @MDALLOCATE(Sales, 4294967297, Jan, Sales, , share);", M, {{52, 1, 29}, {52, 1, 89}}},
      {"Sales = @MDALLOCATE(Sales, 2, Jan, Jan:Mar, Sales, , share) + @MDALLOCATE(Sales, 1, Jan, Sales, , add);", M, {{99, 1, 42}}},
  });
}

// @TREND must be a script statement of its own: used as a value it gives 109, in a formula 110,
// and without its sixth argument 111.
TEST(CalcArguments, Trend) {
  // Rows ending in true are checked as formulas. The one that starts with = breaks all three rules
  // at once and gives 110, 109 and 111, in that order, at position 8.
  runTable({
      {"@TREND(Sales, , , , , Jan:Mar);", M, {}},
      {"@TREND((Sales, Jan), (1, 2), , (Jan, Feb), , @LIST(Jan, Feb), lr, xlog, 2.5, -1);", M, {}},
      {"@TREND(Sales, , , , , );", M, {{111, 1, 6}}},
      {"Sales = @TREND(Sales, , , , , Jan);", M, {{109, 1, 14}}},
      {"@TREND(Sales, , , , , Jan);", M, {{110, 1, 6}}, true},
      {"= @TREND(Sales);", M, {{110, 1, 8}, {109, 1, 8}, {111, 1, 8}}, true},
      {"@TREND(1, (Jan, 2), , (Jan, 2), , (Jan, 2), Holt, ZLOG, Jan);", M, {{53, 1, 9}, {53, 1, 30}, {53, 1, 42}, {53, 1, 49}, {53, 1, 55}, {53, 1, 60}}},
      {"VAR v; @TREND(v, @SUM(Jan), (Jan, Nobody), , , @CHILDREN(Qtr1));", M, {{40, 1, 15}, {65, 1, 16}, {60, 1, 21}, {40, 1, 40}, {41, 1, 41}, {60, 1, 56}}},
  });
}

TEST(CalcArguments, CountsAndFormsOfTheMemberRules) {
  // A wrong count can stand in for later rules: @TREND() used as a value gives 52 alone, where the
  // same use with arguments gives 109.
  runTable({
      {"Sales = @PARENT(Jan, Feb) + @ANCESTORS(@SUM(Jan)) + @GENMBRS(Year) + @LEVMBRS(Year, Jan->Sales);", M, {{52, 1, 15}, {60, 1, 43}, {52, 1, 60}, {53, 1, 95}}},
      {"Sales = @UDA(Market) + @ISGEN(Year, Jan:Mar) + @VAR(Sales) + @AVG(skipnone, (Jan, Feb));", M, {{52, 1, 12}, {58, 1, 43}, {52, 1, 51}, {58, 1, 86}}},
      {"Sales = @TREND() + @MERGE(Jan, Jan->Sales) + @PTD();", M, {{52, 1, 14}, {62, 1, 42}, {52, 1, 49}}},
  });
}

// Every keyword in a call where it belongs gives nothing; the same name anywhere else is a
// member the outline lacks.
TEST(CalcArguments, KeywordsStandOnlyWhereTheyBelong) {
  // Each word is tried in each call of its group, so a new word must be valid in all of them.
  struct Group {
    std::vector<const char*> words;
    std::vector<const char*> calls;  // "%" marks the keyword
  };
  const std::vector<const char*> skip = {"skipzero", "SKIPNONE", "skipMissing", "skipboth"};
  const Group groups[] = {
      {{"cell", "bottomup", "TopDown", "block"}, {"@CALCMODE(%)"}},
      {{"share", "spread", "percent", "add", "subtract", "multiply", "divide", "noRound", "roundamt",
        "ErrorsToHigh", "ErrorsToLow", "ErrorsToMbr", "skipzero", "skipnone", "skipmissing", "skipboth"},
       {"@ALLOCATE(Sales, Jan, Sales, , %)", "@MDALLOCATE(Sales, 1, Jan, Sales, , %)"}},
      {{"lev", "GEN"}, {"@SUMRANGE(Sales, @CURRMBRRANGE(Year, %, 0, , ))"}},
      {{"first", "last", "Average", "expense", "twopass"}, {"@ISACCTYPE(%)"}},
      {skip,
       {"@AVG(%, Jan)", "@AVGRANGE(%, Sales, Jan:Mar)", "@MEDIAN(%, Jan)", "@MINS(%, Jan)",
        "@MINSRANGE(%, Sales)", "@MAXS(%, Jan)", "@MAXSRANGE(%, Sales, Jan)", "@MODE(%, Jan, Feb)",
        "@NEXTS(%, Sales)", "@PRIORS(%, Sales, 1)", "@COUNT(%, Jan)", "@VARIANCE(%, Jan)", "@VARIANCEP(%, Jan)",
        "@STDEV(%, Jan)", "@STDEVP(%, Jan)", "@STDEVRANGE(%, Sales)", "@RANK(%, Jan, Jan:Mar)",
        "@CORRELATION(%, Jan:Mar, Apr:May)"}},
  };
  Outlines o;
  for (const Group& g : groups)
    for (const char* word : g.words) {
      // The loop variable is a copy, so the template keeps its % for the next word. A template
      // without % would make replace throw.
      for (std::string call : g.calls) {
        call.replace(call.find('%'), 1, word);
        Captured c = check(o, "Sales = " + call + ";", Outline::Main);
        EXPECT_EQ(std::vector<Finding>{}, c.findings) << call << "\n  got " << show(c.findings);
      }
      // None of these places takes a keyword: in @AVG the skip word is already given. The words
      // must not name members of the fixture outline, or the expected 41 would not come.
      for (std::string elsewhere : {"Sales = %;", "Sales = @SUM(%);", "Sales = @AVG(skipnone, Jan, %);"}) {
        elsewhere.replace(elsewhere.find('%'), 1, word);
        Captured c = check(o, elsewhere, Outline::Main);
        // Fatal, because the next line reads findings[0]; a failure ends the whole test, not just
        // this word.
        ASSERT_EQ(1u, c.findings.size()) << elsewhere << "\n  got " << show(c.findings);
        EXPECT_EQ(41u, c.findings[0].id) << elsewhere;
      }
    }
}

// Each statement's tree reuses the memory of the one before: a name resolved in one must not
// answer for another that lies where it lay.
TEST(CalcArguments, NamesAreResolvedAfreshInEachStatement) {
  // The three statements differ only in a name of three letters, so their trees have the same
  // shape. Jaz must not inherit Jan's answer, nor Feb the failure of Jaz; one message remains,
  // just past the parenthesis at 35.
  runTable({
      {"Sales = @ABS(Jan); Sales = @ABS(Jaz); Sales = @ABS(Feb);", M, {{41, 1, 36}}},
  });
}

TEST(CalcArguments, EveryNameInAnyCaseHasItsRule) {
  Outlines o;
  for (const ClbFunctionEntry& e : clbFunctionTable) {
    std::string mixed = e.name;
    // Lowers every second character, starting at the @, so @SUM becomes @SuM.
    for (size_t i = 0; i < mixed.size(); i += 2) mixed[i] = static_cast<char>(tolower(mixed[i]));
    // Compares addresses: the lookup must return this very entry, so two entries with one name
    // could not both pass.
    EXPECT_EQ(&e, clbFindFunction(mixed.c_str())) << e.name;
    // Called with no arguments, no function is taken for a server function.
    Captured c = check(o, "Sales = " + mixed + "(Jan);", Outline::Main);
    // The call passes one member, Jan, which does not suit every function, so messages other than
    // 51 are let through.
    for (const Finding& f : c.findings) EXPECT_NE(51u, f.id) << e.name;
  }
}

// A well-formed call of every function, as the fuzz corpus holds them, gives no message.
TEST(CalcArguments, EveryFunctionAcceptsAWellFormedCall) {
  // Each function stands where it is allowed: @CURRMBRRANGE sits inside @SUMRANGE, as it gives 82
  // alone, and @TREND is a statement, as it gives 109 when used as a value.
  const char* const calls[] = {
      "Sales = @ABS(Jan - 1);",
      "Sales = @ACCUM(Sales, Jan:Mar);",
      "Sales = @ALIAS(Jan);",
      "Sales = @ALLANCESTORS(Jan);",
      "Sales = @ALLOCATE(Sales, Jan, Sales, , spread, skipnone, RoundAmt, 2, ErrorsToHigh);",
      "Sales = @ANCEST(Market, 2, Sales);",
      "Sales = @ANCESTORS(Year, Quarter);",
      "Sales = @ANCESTVAL(Market, 2, Sales);",
      "Sales = @ATTRIBUTE(Jan);",
      "Sales = @ATTRIBUTESVAL(Year);",
      "Sales = @ATTRIBUTEVAL(Jan);",
      "Sales = @AVG(skipnone, Jan, Feb:Mar);",
      "Sales = @AVGRANGE(skipnone, Sales, Jan:Mar);",
      "Sales = @CALCMODE(bottomup);",
      "Sales = @CHILD(Jan);",
      "Sales = @CHILDREN(Jan);",
      "Sales = @COMPOUND(Sales, 0.1, Jan:Mar);",
      "Sales = @COMPOUNDGROWTH(Sales, 0.1, Jan:Mar);",
      "Sales = @CONCATENATE(Jan, Feb);",
      "Sales = @CORRELATION(skipnone, Jan:Mar, Apr:May);",
      "Sales = @COUNT(skipnone, Jan, Feb:Mar);",
      "Sales = @CURGEN(Year);",
      "Sales = @CURLEV(Year);",
      "Sales = @CURRMBR(Year);",
      "Sales = @SUMRANGE(Sales, @CURRMBRRANGE(Year, lev, 0, -1, 0));",
      "Sales = @DECLINE(Sales, 1, 2, 3, Jan:Mar);",
      "Sales = @DESCENDANTS(Year, Quarter);",
      "Sales = @DISCOUNT(Sales, 0.1, Jan:Mar);",
      "Sales = @EXP(Jan);",
      "Sales = @FACTORIAL(Jan);",
      "Sales = @GEN(Jan);",
      "Sales = @GENMBRS(Year, Quarter);",
      "Sales = @GROWTH(Sales, 0.1, Jan:Mar);",
      "Sales = @IALLANCESTORS(Jan);",
      "Sales = @IANCESTORS(Year, Quarter);",
      "Sales = @ICHILD(Jan);",
      "Sales = @ICHILDREN(Jan);",
      "Sales = @IDESCENDANTS(Year, Quarter);",
      "Sales = @ILSIBLINGS(Jan);",
      "Sales = @INT(Jan);",
      "Sales = @INTEREST(Sales, 1, 2, Jan:Mar);",
      "Sales = @IRDESCENDANTS(Year, Quarter);",
      "Sales = @IRR(Sales, 0.1, Jan:Mar);",
      "Sales = @IRSIBLINGS(Jan);",
      "Sales = @ISACCTYPE(expense);",
      "Sales = @ISANCEST(Jan);",
      "Sales = @ISCHILD(Jan);",
      "Sales = @ISDESC(Jan);",
      "Sales = @ISGEN(Year, 2);",
      "Sales = @ISIANCEST(Jan);",
      "Sales = @ISIBLINGS(Jan);",
      "Sales = @ISICHILD(Jan);",
      "Sales = @ISIDESC(Jan);",
      "Sales = @ISIPARENT(Jan);",
      "Sales = @ISISIBLING(Jan);",
      "Sales = @ISLEV(Year, 2);",
      "Sales = @ISMBR(Jan, Feb:Mar, @CHILDREN(Qtr1));",
      "Sales = @ISPARENT(Jan);",
      "Sales = @ISSAMEGEN(Jan);",
      "Sales = @ISSAMELEV(Jan);",
      "Sales = @ISSIBLING(Jan);",
      "Sales = @ISUDA(Market, big);",
      "Sales = @LEV(Jan);",
      "Sales = @LEVMBRS(Year, Months);",
      "Sales = @LIST(Jan, Feb, @CHILDREN(Qtr1));",
      "Sales = @LN(Jan);",
      "Sales = @LOG(Jan, 2);",
      "Sales = @LOG10(Jan);",
      "Sales = @LSIBLINGS(Jan);",
      "Sales = @MATCH(Market, \"New*\");",
      "Sales = @MAX(Jan);",
      "Sales = @MAXRANGE(Sales, Jan:Mar);",
      "Sales = @MAXS(skipnone, Jan:Mar);",
      "Sales = @MAXSRANGE(skipnone, Sales, Jan:Mar);",
      "Sales = @MDALLOCATE(Sales, 1, Jan, Sales, , share);",
      "Sales = @MDANCESTVAL(2, Market, 2, Year, 1, Sales);",
      "Sales = @MDPARENTVAL(2, Market, Year, Sales);",
      "Sales = @MDSHIFT(Sales, 1, Year, (Jan, Feb));",
      "Sales = @MEDIAN(skipnone, Jan, Feb:Mar);",
      "Sales = @MEMBER(\"Jan\");",
      "Sales = @MERGE(@CHILDREN(Qtr1), Jan);",
      "Sales = @MIN(Jan);",
      "Sales = @MINRANGE(Sales, Jan:Mar);",
      "Sales = @MINS(skipzero, Jan);",
      "Sales = @MINSRANGE(skipnone, Sales, Jan:Mar);",
      "Sales = @MOD(Sales, Leaf);",
      "Sales = @MODE(skipnone, Jan, Feb:Mar);",
      "Sales = @MOVAVG(Sales, , Jan:Mar);",
      "Sales = @MOVMAX(Sales, 1, Jan:Mar);",
      "Sales = @MOVMED(Sales, 1, Jan:Mar);",
      "Sales = @MOVMIN(Sales, 1, Jan:Mar);",
      "Sales = @NAME(Jan);",
      "Sales = @NEXT(Sales, 1, Jan:Mar);",
      "Sales = @NEXTS(skipnone, Sales, 1, Jan:Mar);",
      "Sales = @NPV(Sales, 0.1, 2, Jan:Mar);",
      "Sales = @PARENT(Jan);",
      "Sales = @PARENTVAL(Market, Sales->Jan);",
      "Sales = @POWER(Jan, 2);",
      "Sales = @PRIOR(Sales, 1, Jan:Mar);",
      "Sales = @PRIORS(skipnone, Sales, 1, @CURRMBRRANGE(Year, lev, 0, -1, 0));",
      "Sales = @PTD(Jan:Mar);",
      "Sales = @RANGE(Sales, Jan:Mar);",
      "Sales = @RANK(skipnone, Jan, Jan:Mar);",
      "Sales = @RDESCENDANTS(Year, Quarter);",
      "Sales = @RELATIVE(Year, Month);",
      "Sales = @REMAINDER(Jan);",
      "Sales = @REMOVE(@CHILDREN(Qtr1), Jan);",
      "Sales = @ROUND(Jan, 2);",
      "Sales = @RSIBLINGS(Jan);",
      "Sales = @SANCESTVAL(Market, 2, Sales);",
      "Sales = @SHIFT(Sales, 1, Jan:Mar);",
      "Sales = @SHIFTMINUS(Sales, Jan, 1, Jan:Mar);",
      "Sales = @SHIFTPLUS(Sales, Jan, 1, Jan:Mar);",
      "Sales = @SIBLINGS(Jan);",
      "Sales = @SLN(Sales, 1, 2, Jan:Mar);",
      "Sales = @SPARENTVAL(Market, Sales->Jan);",
      "Sales = @SPLINE(Sales, 0.5, Jan, Jan:Mar);",
      "Sales = @STDDEV(Jan);",
      "Sales = @STDDEVRANGE(Sales, Jan:Mar);",
      "Sales = @STDEV(skipnone, Jan, Feb:Mar);",
      "Sales = @STDEVP(skipnone, Jan, Feb:Mar);",
      "Sales = @STDEVRANGE(skipnone, Sales, Jan:Mar);",
      "Sales = @SUBSTRING(Jan, 1, 2);",
      "Sales = @SUM(Jan);",
      "Sales = @SUMRANGE(Sales, Jan:Mar);",
      "Sales = @SYD(Sales, 1, 2, Jan:Mar);",
      "Sales = @TODATE(\"mm-dd-yyyy\", \"12-31-2026\");",
      "@TREND((Sales, Jan), , , , , Jan:Mar, LR, XLOG);",
      "Sales = @TRUNCATE(Jan);",
      "Sales = @UDA(Market, big);",
      "Sales = @VAR(Sales, Leaf);",
      "Sales = @VARIANCE(skipnone, Jan, Feb:Mar);",
      "Sales = @VARIANCEP(skipnone, Jan, Feb:Mar);",
      "Sales = @VARPER(Sales, Leaf);",
      "Sales = @WITHATTR(Market, \">=\", 5);",
      "Sales = @XREF(Other, Jan, Sales);",
  };
  // A function added to the table without a call here fails this test. Only the numbers are
  // compared, so a call listed twice could hide a missing one.
  EXPECT_EQ(CLB_FUNCTION_COUNT, sizeof calls / sizeof calls[0]);
  Outlines o;
  for (const char* text : calls) {
    Captured c = check(o, text, Outline::Main);
    EXPECT_EQ(0, c.result) << text;
    EXPECT_EQ(std::vector<Finding>{}, c.findings) << text << "\n  got " << show(c.findings);
  }
}

}  // namespace
