// The paste-function templates: the table's shape, the texts shown and pasted, and that every
// function offered is one the checker knows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "clb_sem.h"
#include "clb_templates.h"

namespace {

TEST(CalcTemplates, TableShape) {
  const int perCategory[CLB_CATEGORY_COUNT] = {2, 4, 21, 4, 17, 13, 14, 20, 33, 27, 2, 6, 10, 1, 3, 0};
  int counted[CLB_CATEGORY_COUNT] = {};
  uint32_t previous = 0;
  for (const ClbTemplate& t : clbTemplates) {
    ASSERT_LT(t.category, static_cast<uint32_t>(CLB_CATEGORY_COUNT)) << t.name;
    EXPECT_GE(t.category, previous) << t.name;  // grouped by category, in the list's order
    previous = t.category;
    ++counted[t.category];
    // Statements and operators have no arguments; every function has "()" and arguments.
    bool function = t.category >= 4 && t.category != 6;
    EXPECT_EQ(t.arguments != nullptr, function) << t.name;
    if (function) {
      EXPECT_STREQ(t.syntax, "()") << t.name;
    }
  }
  for (int k = 0; k < CLB_CATEGORY_COUNT; ++k) EXPECT_EQ(counted[k], perCategory[k]) << clbCategoryNames[k];
  EXPECT_STREQ(clbCategoryNames[13], "Date & Time");
  EXPECT_STREQ(clbCategoryNames[15], "Custom Defined Functions and Macros");
}

const ClbTemplate& find(const char* name) {
  for (const ClbTemplate& t : clbTemplates)
    if (strcmp(t.name, name) == 0) return t;
  static const ClbTemplate none = {0, "", "", nullptr};
  ADD_FAILURE() << name;
  return none;
}

TEST(CalcTemplates, TextsShownAndPasted) {
  const struct {
    const char* name;
    bool withArguments;
    const char* text;
  } cases[] = {
      {"@SUM", true, "@SUM (expList)"},
      {"@SUM", false, "@SUM ()"},
      {"ENDFIX", true, "ENDFIX "},
      {"<>", true, "<> "},
      {"IF", true, "IF (condition) commands ENDIF;"},
      // A statement's own parentheses are never replaced: it has no argument text.
      {"FIX", true, "FIX (mbrList) commands ENDFIX"},
      {"@IDESCENDANTS", true, "@IDESCENDANTS (mbrName [,genLevNum | genLevName] )"},
      {"@TODATE", true, "@TODATE (formatString, dateString)"},
      {"CALC TWOPASS", false, "CALC TWOPASS ;"},
  };
  for (const auto& c : cases) EXPECT_EQ(clbTemplateText(find(c.name), c.withArguments), c.text) << c.name;
}

TEST(CalcTemplates, EveryFunctionOfferedIsKnownToTheChecker) {
  for (const ClbTemplate& t : clbTemplates) {
    if (t.name[0] == '@') {
      EXPECT_NE(clbFindFunction(t.name), nullptr) << t.name;
    }
  }
}

}  // namespace
