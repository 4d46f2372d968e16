// Member filters as data: display texts and fragments over methods, operators, values with
// and without children, attribute types and date formats; the operator and method lists;
// the pattern history's order.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "rqd_querymodel.h"
#include "rqd_subset.h"

namespace {

// These are macros because the rows below join them to neighbouring literals, which works only
// between literals. Keeping each in its own quotes also ends its last hex escape there, so a
// following letter or digit cannot be read as part of it.
#define CONTAINS "\x8A\xDC\x82\xDE"
#define NOT_CONTAINS "\x8A\xDC\x82\xDC\x82\xC8\x82\xA2"
#define GENERATION "\x90\xA2\x91\xE3\x96\xBC"
#define LEVEL "\xDA\xCD\xDE\xD9\x96\xBC"
#define PATTERN "\xCA\xDF\xC0\xB0\xDD\x8F\xC6\x8D\x87"

// Operator code n uses entry n - 1 of both lists, the first for display and the second for
// fragments. Codes 1 and 3 differ in words but share "=", as 2 and 4 share "!=". Codes 9 and 10
// share a symbol too, so in a fragment only the NOT prefix tells them apart.
const RqdSubsetWords kWords = {
    GENERATION, LEVEL, "UDA", PATTERN,
    {"is", "is not", "=", "!=", "<", ">", "<=", ">=", CONTAINS, NOT_CONTAINS},
    {"=", "!=", "=", "!=", "<", ">", "<=", ">=", CONTAINS, CONTAINS},
    "mm-dd-yyyy", "dd-mm-yyyy"};

// The three names differ so that a fragment shows which one it was built from: UDA, GEN and LEV
// take the dimension, MATCH the rule's member and WithAttr the attribute dimension.
RqdSubsetCondition Make(uint32_t method, uint32_t op, const char* value, bool group = false, uint16_t type = 10,
                        uint16_t dateFormat = 0) {
  RqdSubsetCondition c;
  c.method = method;
  c.op = op;
  c.value = value;
  c.dimension = "Item";
  c.ruleMember = "Widgets";
  c.attributeDimension = "Weight";
  c.valueIsGroup = group;
  c.attributeType = type;
  c.dateFormat = dateFormat;
  return c;
}

TEST(SubsetText, FragmentsAndDisplayTexts) {
  struct Row {
    const char* what;
    RqdSubsetCondition c;
    const char* fragment;
    const char* display;
  };
  // Built ahead of the table because Make always sets the attribute dimension to "Weight".
  RqdSubsetCondition launch = Make(5, 5, "03-01-2021", false, 11);
  launch.attributeDimension = "Launch Date";
  // Negation depends on the method. Operator 2 puts NOT before a UDA, GEN, LEV or MATCH fragment,
  // but becomes the symbol != inside WithAttr; operator 10 is the reverse, adding NOT only for
  // attributes. A value of type 11 is wrapped in ToDate in the fragment, while the display text
  // keeps it as entered.
  const Row rows[] = {
      {"UDA is", Make(1, 1, "Major"), "<UDA(\"Item\", \"Major\")", "UDA is Major"},
      {"generation is not: negated", Make(2, 2, "Family"), " NOT <GEN(\"Item\", \"Family\")", GENERATION " is not Family"},
      {"level is not: negated", Make(3, 2, "Leaf"), " NOT <LEV(\"Item\", \"Leaf\")", LEVEL " is not Leaf"},
      {"pattern names the rule's member", Make(4, 1, "W*"), "<MATCH(\"Widgets\", \"W*\")", PATTERN " is W*"},
      {"no method yet: a pattern, shown as UDA", Make(0, 0, "W*"), "<MATCH(\"Widgets\", \"W*\")", "UDA is W*"},
      {"a method beyond 5 as no method", Make(9, 2, "x"), " NOT <MATCH(\"Widgets\", \"x\")", "UDA is not x"},
      {"attribute >=", Make(5, 8, "12", false, 8), "<WithAttr(\"Weight\", >=, \"12\")", "Weight >= 12"},
      {"attribute is not: the symbol, no prefix", Make(5, 2, "Red"), "<WithAttr(\"Weight\", !=, \"Red\")", "Weight is not Red"},
      {"attribute date, month first", launch,
       "<WithAttr(\"Launch Date\", <, <ToDate(\"mm-dd-yyyy\", \"03-01-2021\"))", "Launch Date < 03-01-2021"},
      {"attribute date, day first", Make(5, 3, "01-03-2021", false, 11, 1),
       "<WithAttr(\"Weight\", =, <ToDate(\"dd-mm-yyyy\", \"01-03-2021\"))", "Weight = 01-03-2021"},
      {"a date format only for type 11", Make(5, 3, "5", false, 8, 1), "<WithAttr(\"Weight\", =, \"5\")", "Weight = 5"},
      {"contains a group", Make(5, 9, "Heavy", true), "<WithAttr(\"Weight\", " CONTAINS ", \"Heavy\")",
       "Weight " CONTAINS " Heavy"},
      {"does not contain a group", Make(5, 10, "Heavy", true), " NOT <WithAttr(\"Weight\", " CONTAINS ", \"Heavy\")",
       "Weight " NOT_CONTAINS " Heavy"},
      {"does not contain a plain value is negated too", Make(5, 10, "12", false),
       " NOT <WithAttr(\"Weight\", " CONTAINS ", \"12\")", "Weight " NOT_CONTAINS " 12"},
      {"does not contain outside attributes: no prefix", Make(1, 10, "x"), "<UDA(\"Item\", \"x\")",
       "UDA " NOT_CONTAINS " x"},
      {"operator out of range reads as is", Make(5, 11, "12"), "<WithAttr(\"Weight\", =, \"12\")", "Weight is 12"},
      {"operator 0 reads as is", Make(2, 0, "G"), "<GEN(\"Item\", \"G\")", GENERATION " is G"},
      {"an empty value", Make(1, 1, ""), "<UDA(\"Item\", \"\")", "UDA is "},
  };
  // Both texts come from the same condition, so a change to the fallback for an unknown method or
  // operator has to hold for the two together.
  for (const Row& r : rows) {
    EXPECT_EQ(r.fragment, rqdSubsetConditionFragment(r.c, kWords)) << r.what;
    EXPECT_EQ(r.display, rqdSubsetDisplayText(r.c, kWords)) << r.what;
  }
}

// Every method, operator, group flag, attribute type and date format: the prefix, keyword
// and symbol each follow their own rule.
TEST(SubsetText, EveryCombinationFollowsTheRules) {
  // Indexed by method; 0, no method yet, builds the same MATCH as 4.
  const char* keywords[] = {"<MATCH(", "<UDA(", "<GEN(", "<LEV(", "<MATCH(", "<WithAttr("};
  // 6 methods, 11 operators, 2 group flags, 4 types and 2 formats make 1056 conditions. Operator
  // 11 is included as the first code out of range.
  for (uint32_t method = 0; method <= 5; ++method)
    for (uint32_t op = 1; op <= 11; ++op)
      for (bool group : {false, true})
        for (uint16_t type : {8, 9, 11, 10})
          for (uint16_t format : {0, 1}) {
            const RqdSubsetCondition c = Make(method, op, "v", group, type, format);
            const std::string f = rqdSubsetConditionFragment(c, kWords);
            // Codes above 10 read as operator 1, so 11 expects "=" and no prefix.
            const uint32_t row = op > 10 ? 1 : op;
            const bool negated = method == 5 ? row == 10 : row == 2;
            const std::string where = "method " + std::to_string(method) + " op " + std::to_string(op) +
                                      (group ? " group" : "") + " type " + std::to_string(type) +
                                      " format " + std::to_string(format);
            const std::string head = (negated ? " NOT " : "") + std::string(keywords[method]);
            // The head is compared from the first byte, so an unexpected " NOT " fails here just
            // as a missing one does.
            ASSERT_EQ(head, f.substr(0, head.size())) << where;
            ASSERT_EQ(')', f.back()) << where;
            // Only attribute fragments carry an operator symbol or a date, so the other methods
            // are done after the keyword and the closing bracket.
            if (method != 5) continue;
            // The separators on both sides belong to the search: a bare "=" would also be found in
            // "!=" or "<=", whereas ", =," matches only the whole symbol.
            const std::string symbol = std::string(", ") + kWords.symbols[row - 1] + ",";
            EXPECT_NE(std::string::npos, f.find(symbol)) << where << ": " << f;
            const bool date = type == 11;
            EXPECT_EQ(date, f.find("<ToDate(") != std::string::npos) << where;
            const std::string toDate = std::string("<ToDate(\"") + (format ? "dd-mm-yyyy" : "mm-dd-yyyy") + "\", ";
            // For types other than 11 neither format may appear, even when the condition carries
            // format 1.
            EXPECT_EQ(date, f.find(toDate) != std::string::npos) << where;
          }
}

// The subset object over a dimension's attribute dimensions: a group is found only by exact
// names.
TEST(SubsetText, ValueIsGroupByExactNames) {
  // The zero fill ends the names, since the memcpy calls below copy the letters without a NUL.
  unsigned char group[RQD_MEMBER_RECORD_SIZE] = {}, plain[RQD_MEMBER_RECORD_SIZE] = {};
  memcpy(group, "Heavy", 5);
  // The count at this offset is what makes "Heavy" a group; in the plain record it stays 0.
  group[RQD_MEMBER_RECORD_CHILDREN] = 2;
  memcpy(plain, "12", 2);
  CAttributeDimension weight;
  weight.SetName("Weight");
  weight.m_members = {CAttributeDimensionMember(group), CAttributeDimensionMember(plain)};
  const std::vector<CAttributeDimension*> attributes = {&weight};
  struct Row {
    const char* attribute;
    const char* value;
    bool group;
  } rows[] = {{"Weight", "Heavy", true}, {"Weight", "12", false}, {"weight", "Heavy", false},
              {"Weight", "heavy", false}, {"Size", "Heavy", false}};
  // Only the exact pair Weight and Heavy is a group. A difference in case in either name, or an
  // attribute dimension that is not in the list, gives false.
  for (const Row& r : rows) {
    CRQDSubset s;
    s.m_method = 5;
    s.m_operator = 10;
    s.m_attributeDimension = r.attribute;
    s.m_value = r.value;
    EXPECT_EQ(r.group, s.ValueIsGroup(attributes)) << r.attribute << "/" << r.value;
    // The 10 here is the attribute type, not the operator set above. Without a group it leads to
    // the attribute list, with one to the group list.
    EXPECT_EQ(r.group ? RQD_OPLIST_GROUP : RQD_OPLIST_ATTRIBUTE, rqdSubsetOperatorListFor(5, 10, s.ValueIsGroup(attributes)));
    // find must return 0, not merely succeed: operator 10 puts NOT at the very start, group or
    // not.
    EXPECT_EQ(0u, s.GetFragment(attributes, kWords).find(" NOT <WithAttr(")) << r.value;
  }
  CRQDSubset copy;
  // Any non-null pointer will do here. The clone must come back without the link to the tree item
  // but with the attribute type.
  copy.m_rulesTreeItem = &copy;
  copy.m_attributeType = 11;
  std::unique_ptr<CRQDSubset> cloned(copy.Clone());
  EXPECT_EQ(nullptr, cloned->m_rulesTreeItem);
  EXPECT_EQ(11, cloned->m_attributeType);
}

// Type and group flag matter only for method 5: method 4 with type 11 and a group still gets list
// 3. Type 9 moves from list 3 to list 4 once its value is a group.
TEST(SubsetLists, OperatorListsByMethodTypeAndValue) {
  struct Row {
    uint32_t method;
    uint16_t type;
    bool group;
    int list;
    std::vector<uint32_t> codes;
  } rows[] = {
      {1, 8, false, 3, {1, 2}},
      {4, 11, true, 3, {1, 2}},
      {5, 10, false, 1, {1, 2, 5, 6, 7, 8}},
      {5, 8, false, 2, {3, 4, 5, 6, 7, 8}},
      {5, 11, false, 2, {3, 4, 5, 6, 7, 8}},
      {5, 9, false, 3, {1, 2}},
      {5, 9, true, 4, {9, 10}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.list, rqdSubsetOperatorListFor(r.method, r.type, r.group)) << r.method << "/" << r.type;
    EXPECT_EQ(r.codes, rqdSubsetOperatorList(r.list));
  }
  // Lists run from 1 to 4; a number on either side gives an empty list.
  EXPECT_TRUE(rqdSubsetOperatorList(0).empty());
  EXPECT_TRUE(rqdSubsetOperatorList(5).empty());
}

TEST(SubsetLists, MethodsByRuleKindAndDimensionType) {
  // Labels and method codes are joined in the order returned, so the comparisons below check the
  // order of the entries too.
  auto labels = [](uint32_t kind, unsigned type, std::vector<std::string> attributes) {
    std::string out;
    for (const RqdSubsetMethodEntry& e : rqdSubsetMethods(attributes, kind, type, kWords))
      out += (out.empty() ? "" : ",") + e.label + "=" + std::to_string(e.method);
    return out;
  };
  // Attribute dimensions come first, then generation, level, pattern and UDA. Rule kinds 2 and 3
  // lose generation and level, dimension types 6 and 7 lose UDA, and with both conditions only the
  // pattern is left.
  EXPECT_EQ("Weight=5,Size=5," GENERATION "=2," LEVEL "=3," PATTERN "=4,UDA=1", labels(1, 0, {"Weight", "Size"}));
  EXPECT_EQ(PATTERN "=4,UDA=1", labels(2, 0, {}));
  EXPECT_EQ(PATTERN "=4,UDA=1", labels(3, 0, {}));
  EXPECT_EQ(GENERATION "=2," LEVEL "=3," PATTERN "=4,UDA=1", labels(4, 0, {}));
  EXPECT_EQ(GENERATION "=2," LEVEL "=3," PATTERN "=4", labels(1, 6, {}));
  EXPECT_EQ(PATTERN "=4", labels(2, 7, {}));
}

TEST(SubsetLists, PatternHistoryKeepsTwentyFiveNewestFirst) {
  std::vector<std::string> history;
  // An empty pattern is refused and leaves the history as it was.
  EXPECT_FALSE(rqdRememberPattern(history, ""));
  // This fills the history exactly to its limit. Each pattern goes to the front, so P0 ends up at
  // index 24.
  for (int i = 0; i < 25; ++i) EXPECT_TRUE(rqdRememberPattern(history, "P" + std::to_string(i)));
  ASSERT_EQ(25u, history.size());
  EXPECT_EQ("P24", history.front());
  EXPECT_EQ("P0", history.back());
  // A repeated pattern moves to the top without growing the list.
  rqdRememberPattern(history, "P10");
  ASSERT_EQ(25u, history.size());
  EXPECT_EQ("P10", history[0]);
  // P10 was taken out of its old place, so P24 moves down by just one and P0 is still the oldest.
  EXPECT_EQ("P24", history[1]);
  EXPECT_EQ("P0", history.back());
  // The 26th distinct one drops the oldest.
  rqdRememberPattern(history, "new");
  ASSERT_EQ(25u, history.size());
  EXPECT_EQ("new", history[0]);
  EXPECT_EQ("P1", history.back());
  // Case counts: patterns differing only in case are both kept.
  rqdRememberPattern(history, "NEW");
  EXPECT_EQ("NEW", history[0]);
  EXPECT_EQ("new", history[1]);
}

}  // namespace
