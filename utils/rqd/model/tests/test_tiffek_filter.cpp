// Data filtering as data: restriction texts and fragments over kinds, operators and places;
// ranking texts by mode; the value and count edits' rules; the objects' texts and script.
#include <gtest/gtest.h>

#include <string>

#include "rqd_filter.h"
#include "rqd_querymodel.h"

namespace {

// Macros, not constants, so that the expected texts below can be put together from adjacent
// literals. Each piece ends at its own closing quote, which also keeps a hex escape from
// swallowing a following letter or digit.
#define FILTERING "\xC3\xDE\xB0\xC0\x82\xCC\xCC\xA8\xD9\xC0\x8F\x88\x97\x9D"
#define TOP "\x88\xEA\x94\xD4\x8F\xE3\x82\xCC"
#define BOTTOM "\x8D\xC5\x89\xBA\x88\xCA\x82\xCC"
#define BOTH "\x82\xC6"

// The first list holds the operators as displayed, the second as scripted, both in the order of
// the codes 1 to 8: code 6 is the sixth entry, ">". They differ at codes 1 and 2, where "is" is
// shown but "=" is printed. The "#missing" here is for display only; the fragments expect
// "#Missing" whatever this table says.
const RqdFilterWords kWords = {{"is", "is not", "=", "!=", "<", ">", "<=", ">="},
                               {"=", "!=", "=", "!=", "<", ">", "<=", ">="},
                               "AND",
                               "OR",
                               "#missing",
                               FILTERING,
                               TOP,
                               BOTTOM,
                               BOTH};

// Kind 0 compares with a value, 1 with another column and 2 with #Missing. Column 3 is always
// filled in but reaches the fragment only for kind 1, where the value serves as that column's
// label.
RqdRestriction Make(uint32_t kind, uint32_t op, const char* value, uint32_t connector = 0) {
  RqdRestriction r;
  r.columnLabel = "Sales, Jan";
  r.op = op;
  r.value = value;
  r.kind = kind;
  r.column = 1;
  r.comparedColumn = 3;
  r.connector = connector;
  return r;
}

// Fragments carry no connector, even in the OR rows; the prefix appears only in the display text
// of a later restriction, and the script gets its connector when fragments are joined.
TEST(FilterText, RestrictionFragmentsAndDisplayTexts) {
  struct Row {
    const char* what;
    RqdRestriction r;
    const char* fragment;
    const char* first;  // display text as the first restriction
    const char* later;  // display text behind another
  };
  // Changes the column number but not the label: the fragment follows the number, to @DATACOL(2),
  // while the display text still says "Sales, Jan".
  RqdRestriction second = Make(0, 6, "1000");
  second.column = 2;
  const Row rows[] = {
      {"value, =", Make(0, 3, "1000"), "@DATACOL(1) = 1000", "Sales, Jan = 1000", "AND Sales, Jan = 1000"},
      {"value, !=", Make(0, 4, "-2.5", 1), "@DATACOL(1) != -2.5", "Sales, Jan != -2.5", "OR Sales, Jan != -2.5"},
      {"value, <", Make(0, 5, "7"), "@DATACOL(1) < 7", "Sales, Jan < 7", "AND Sales, Jan < 7"},
      {"value, > on column 2", second, "@DATACOL(2) > 1000", "Sales, Jan > 1000", "AND Sales, Jan > 1000"},
      {"value, <=", Make(0, 7, "0", 1), "@DATACOL(1) <= 0", "Sales, Jan <= 0", "OR Sales, Jan <= 0"},
      {"column, >=", Make(1, 8, "Sales, Mar"), "@DATACOL(1) >= @DATACOL(3)", "Sales, Jan >= Sales, Mar",
       "AND Sales, Jan >= Sales, Mar"},
      {"column, =", Make(1, 3, "Sales, Mar", 1), "@DATACOL(1) = @DATACOL(3)", "Sales, Jan = Sales, Mar",
       "OR Sales, Jan = Sales, Mar"},
      {"missing, is", Make(2, 1, ""), "@DATACOL(1) = #Missing", "Sales, Jan is #missing", "AND Sales, Jan is #missing"},
      {"missing, is not", Make(2, 2, "", 1), "@DATACOL(1) != #Missing", "Sales, Jan is not #missing",
       "OR Sales, Jan is not #missing"},
      // A value left in a #Missing restriction is not printed.
      {"missing keeps no value", Make(2, 2, "12"), "@DATACOL(1) != #Missing", "Sales, Jan is not #missing",
       "AND Sales, Jan is not #missing"},
      // Codes outside 1 to 8 read as 1.
      {"operator 0", Make(0, 0, "5"), "@DATACOL(1) = 5", "Sales, Jan is 5", "AND Sales, Jan is 5"},
      {"operator 9", Make(2, 9, ""), "@DATACOL(1) = #Missing", "Sales, Jan is #missing", "AND Sales, Jan is #missing"},
      // Any connector but 0 is OR.
      {"connector 7", Make(0, 3, "1", 7), "@DATACOL(1) = 1", "Sales, Jan = 1", "OR Sales, Jan = 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.fragment, rqdRestrictionFragment(row.r, kWords));
    EXPECT_EQ(row.first, rqdRestrictionDisplayText(row.r, true, kWords));
    EXPECT_EQ(row.later, rqdRestrictionDisplayText(row.r, false, kWords));
  }
}

// The first restriction joins as AND whatever it stored; the query model then gives it no
// prefix and the others theirs.
TEST(FilterText, FirstRestrictionForcedToAnd) {
  // The first filter's column is left at its default, which the joined text below shows to be 1.
  CRQDFilter first, second;
  first.m_kind = second.m_kind = 0;
  first.m_operator = second.m_operator = 6;
  first.m_value = "10";
  second.m_value = "20";
  first.m_columnLabel = second.m_columnLabel = "Jan";
  first.m_connector = 1;
  second.m_connector = 1;
  second.m_column = 2;
  // This call changes the object as well as returning a text: passing true resets the stored
  // connector to 0. It has to come before the join below, which reads m_connector.
  EXPECT_EQ("Jan > 10", first.GetDisplayText(true, kWords));
  EXPECT_EQ(0u, first.m_connector);
  EXPECT_EQ("OR Jan > 20", second.GetDisplayText(false, kWords));
  EXPECT_EQ(1u, second.m_connector);
  EXPECT_EQ("OR Jan > 20", second.m_display);
  // The middle argument tells whether a fragment stands in front. It is false for the first, so no
  // connector is printed there; the second brings its OR along. The block function then adds the
  // heading, the brackets and the line feed.
  const std::string joined = rqdFilterFragment(first.GetFragment(kWords), false, static_cast<int>(first.m_connector)) +
                             rqdFilterFragment(second.GetFragment(kWords), true, static_cast<int>(second.m_connector));
  EXPECT_EQ("// Restrictions\n<RESTRICT (@DATACOL(1) > 10 OR @DATACOL(2) > 20)\n", rqdRestrictionBlock(joined));
}

TEST(FilterText, RankingDisplayTexts) {
  struct Row {
    uint32_t mode;
    const char* text;
  };
  // Mode 3 shows both counts with the joining word between them. Modes above 3 read like 0: the
  // heading alone, without counts.
  const Row rows[] = {
      {0, FILTERING},
      {1, FILTERING ", " TOP " 10"},
      {2, FILTERING ", " BOTTOM " 5"},
      {3, FILTERING ", " TOP " 10 " BOTH " " BOTTOM " 5"},
      {4, FILTERING},
      {0xFFFFFFFFu, FILTERING},
  };
  for (const Row& row : rows) {
    // Only the mode and the counts are set, since the display text goes by the mode; the script
    // texts tested next go by the two switches instead.
    RqdRanking r;
    r.mode = row.mode;
    r.topCount = 10;
    r.bottomCount = 5;
    EXPECT_EQ(row.text, rqdRankingDisplayText(r, kWords)) << "mode " << row.mode;
  }
}

// Top before bottom, each its own text; what prints follows the switches.
TEST(FilterText, RankingScriptTexts) {
  // Each text ends in an empty line, which sets it apart from whatever block is printed behind it.
  const std::string top = "// Top Restrictions\n<TOP(\"Item\", 10, @DATACOL(1))\n\n";
  const std::string bottom = "// Bottom Restrictions\n<BOTTOM(\"Item\", 8000, @DATACOL(1))\n\n";
  struct Row {
    uint32_t topOn, bottomOn;
    std::vector<std::string> texts;
  };
  const Row rows[] = {{0, 0, {}}, {1, 0, {top}}, {0, 1, {bottom}}, {1, 1, {top, bottom}}};
  for (const Row& row : rows) {
    RqdRanking r;
    r.topOn = row.topOn;
    r.bottomOn = row.bottomOn;
    r.topCount = 10;
    r.bottomCount = 8000;
    r.dimension = "Item";
    r.column = 1;
    EXPECT_EQ(row.texts, rqdRankingTexts(r)) << row.topOn << row.bottomOn;
  }
  // Top counts 1 and bottom 2, so both together give 3. This ties the switches to the mode that
  // the display text needs.
  EXPECT_EQ(0u, rqdRankingMode(false, false));
  EXPECT_EQ(1u, rqdRankingMode(true, false));
  EXPECT_EQ(2u, rqdRankingMode(false, true));
  EXPECT_EQ(3u, rqdRankingMode(true, true));
}

// The header's texts go into the query before the restrictions' block, which the printer
// puts last; a dimension of the field's full length is cut on a character boundary.
TEST(FilterText, HeaderAddsRestrictionsToQuery) {
  CRQDFiltHeader header;
  header.m_topOn = header.m_bottomOn = 1;
  // The mode is a field of its own beside the switches. It is set here to 3, the value
  // rqdRankingMode gives for both switches on, so that script and display text agree.
  header.m_mode = 3;
  header.m_topCount = 3;
  header.m_bottomCount = 2;
  header.m_column = 4;
  header.SetRankDimension("Market");
  CRQDQuery query;
  header.AddRestrictions(query);
  query.AddRestriction(rqdRestrictionBlock("@DATACOL(1) > 5"));
  // Two texts come from the header and one from the call after it; the query keeps them in the
  // order they were added.
  ASSERT_EQ(3u, query.m_restrictions.size());
  EXPECT_EQ("// Top Restrictions\n<TOP(\"Market\", 3, @DATACOL(4))\n\n", query.m_restrictions[0]);
  EXPECT_EQ("// Bottom Restrictions\n<BOTTOM(\"Market\", 2, @DATACOL(4))\n\n", query.m_restrictions[1]);
  EXPECT_EQ(FILTERING ", " TOP " 3 " BOTH " " BOTTOM " 2", header.GetDisplayText(kWords));

  // 79 + 2 = 81 bytes, one more than the name may hold. Keeping 80 would leave half a character,
  // so 79 remain.
  std::string name(79, 'a');
  name += "\x88\xEA";  // a double-byte character across byte 80
  header.SetRankDimension(name.c_str());
  EXPECT_EQ(std::string(79, 'a'), header.m_rankDimension);
}

// Kind 2 offers codes 1 and 2, the other two kinds 3 to 8, so for those the code is the index plus
// 3: index 5 gives 8. Both directions fall back to the first entry, so an operator left over from
// another kind still ends up on one that the list offers.
TEST(FilterEdit, OperatorLists) {
  EXPECT_EQ((std::vector<uint32_t>{1, 2}), rqdFilterOperators(2));
  EXPECT_EQ((std::vector<uint32_t>{3, 4, 5, 6, 7, 8}), rqdFilterOperators(0));
  EXPECT_EQ((std::vector<uint32_t>{3, 4, 5, 6, 7, 8}), rqdFilterOperators(1));
  EXPECT_EQ(2u, rqdFilterOperatorAt(2, 1));
  EXPECT_EQ(8u, rqdFilterOperatorAt(1, 5));
  EXPECT_EQ(3u, rqdFilterOperatorAt(0, 6));  // out of the list: its first
  EXPECT_EQ(5, rqdFilterOperatorIndex(0, 8));
  EXPECT_EQ(0, rqdFilterOperatorIndex(0, 2));  // not in the list: the first entry
  EXPECT_EQ(1, rqdFilterOperatorIndex(2, 2));
}

// Keys typed over a selection, and the value each text stores.
TEST(FilterEdit, NumericKeysAndStoredValues) {
  struct Key {
    const char* text;
    int start, end;
    char key;
    bool allowed;
  };
  // A key is judged against the text without its selection. A minus in front of "-" is refused as
  // a second sign, yet a plus typed over the sign of "-12" is allowed because the old sign goes.
  // Likewise "1.2" takes a new point only where the selection covers the old one. Backspace passes
  // even in the malformed "1.2.", so the text can still be corrected.
  const Key keys[] = {
      {"", 0, 0, '-', true},       {"-", 1, 1, '-', false},     {"-", 0, 0, '-', false},  // sign first, once
      {"12", 0, 0, '+', true},     {"12", 1, 1, '-', false},    {"-12", 0, 1, '+', true},  // over the sign
      {"1.2", 3, 3, '.', false},   {"1.2", 1, 2, '.', true},    {"12", 2, 2, '.', true},
      {"12", 2, 2, 'a', false},    {"12", 2, 2, ' ', false},    {"1.2.", 0, 0, '\b', true},
      {"5", 0, 1, '7', true},      {"5", 9, 9, '1', true},  // a caret past the end counts as the end
  };
  for (const Key& k : keys)
    EXPECT_EQ(k.allowed, rqdNumericKeyAllowed(k.text, k.start, k.end, k.key))
        << k.text << " [" << k.start << "," << k.end << ") '" << k.key << "'";

  struct Stored {
    const char* text;
    bool valid;
    const char* value;
  };
  // Valid doesn't mean stored as typed: an unfinished entry such as "-" or "." passes but stores
  // "0", as invalid text does. Every spelling of zero here becomes "0" too, while "007", "+1.5"
  // and ".5" keep their form.
  const Stored stored[] = {
      {"", true, "0"},      {"-", true, "0"},     {"+", true, "0"},   {".", true, "0"},      {"-.", true, "0"},
      {"+1.5", true, "+1.5"}, {"-0.0", true, "0"}, {"007", true, "007"}, {"000", true, "0"}, {"1.2.3", false, "0"},
      {"--1", false, "0"},  {"1-", false, "0"},   {"12a", false, "0"}, {"1e5", false, "0"},   {".5", true, ".5"},
  };
  for (const Stored& s : stored) {
    EXPECT_EQ(s.valid, rqdNumericTextIsValid(s.text)) << s.text;
    const std::string value = rqdRestrictionStoredValue(s.text);
    EXPECT_EQ(s.value, value) << s.text;
    // Whatever is stored passes the script's number check.
    EXPECT_TRUE(rqdRestrictionNumberIsValid(value)) << s.text;
  }
}

// Each row is one change of the count edit, applied to what the previous row left.
TEST(FilterEdit, CountEditSequences) {
  struct Step {
    const char* typed;
    const char* shown;
    int caret;
    long lastValid;
  };
  struct Sequence {
    const char* what;
    long start;
    std::vector<Step> steps;
  };
  // A caret of -1 goes with text left as typed. A restored count puts the caret at its end: "9000"
  // after 90 exceeds 8000, so "90" returns with caret 2. Stripped zeros put it at 0, as "007"
  // becomes "7". Clearing the edit sets the last valid count to -1, and a refused entry then
  // restores an empty text instead of a number.
  const Sequence sequences[] = {
      {"leading zeros go", 25, {{"0", "25", 2, 25}, {"00", "25", 2, 25}, {"007", "7", 0, 7}}},
      {"above the range restores", 25, {{"9", "9", -1, 9}, {"90", "90", -1, 90}, {"9000", "90", 2, 90}}},
      {"the first valid count", 25, {{"9000", "25", 2, 25}, {"8000", "8000", -1, 8000}, {"8001", "8000", 4, 8000}}},
      {"empty, then a key", 40, {{"", "", -1, -1}, {"0", "", 0, -1}, {"3", "3", -1, 3}}},
      {"empty, then too much", 40, {{"", "", -1, -1}, {"12345", "", 0, -1}}},
      {"nothing but zeros", 12, {{"0000", "12", 2, 12}}},
      {"not a number", 12, {{"1x", "12", 2, 12}}},
  };
  for (const Sequence& s : sequences) {
    long last = s.start;
    for (const Step& step : s.steps) {
      // The last valid count is passed in and handed back, so the caller has to carry it from one
      // change to the next.
      const RqdCountEdit out = rqdCountEditChange(step.typed, last, RQD_RANK_COUNT_MIN, RQD_RANK_COUNT_MAX);
      EXPECT_EQ(step.shown, out.text) << s.what << ": " << step.typed;
      EXPECT_EQ(step.caret, out.caret) << s.what << ": " << step.typed;
      EXPECT_EQ(step.lastValid, out.lastValid) << s.what << ": " << step.typed;
      EXPECT_EQ(out.text != step.typed, out.changed) << s.what << ": " << step.typed;
      last = out.lastValid;
    }
  }
}

}  // namespace
