// Separator runs of formula texts, the weight of a formula in the storage recommendation.
#include <gtest/gtest.h>

#include "clb_separators.h"

TEST(CalcSeparators, CountsRunsOutsideQuotes) {
  struct Case {
    const char *text;
    uint32_t runs;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"Sales", 0},
      {"Sales-Cost", 1},
      {"Sales - Cost;", 2},             // " - " is one run, ";" a second
      {"A+B*C/D", 3},
      {"  \t\r\n", 1},                  // every listed blank in one run
      {"@SUM(A:B) >= 10", 3},           // "@", ":", " >= " ; "(" and ")" are no separators
      {"\"Seto Shi\"+Kokura", 1},       // the blank inside quotes neither counts nor opens a run
      {"A+\"x; y\"-B", 2},              // a quote closes the run before it
      {"+\"\"+", 2},                    // an empty quoted text splits two runs
      {"\"open ; never closed", 0},
      {"A!#%*+,-/:;<=>@[]{}~B", 1},     // the whole set as one run
      {"A~B~C", 2},
      {"A.B_C&D", 0},
      {"\x83\x40+\x83\x5b", 1},         // double-byte characters with "@" and "[" trail bytes
      {"\x81\x40", 0},                  // the full-width blank is no separator
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.runs, clbCountFormulaSeparators(c.text)) << (c.text ? c.text : "(null)");
}

TEST(CalcSeparators, TokenCountOfTheFormulaDisplayIsTheSameCount) {
  EXPECT_EQ(1u, clbCountFormulaTokens("a b"));
  EXPECT_EQ(0u, clbCountFormulaTokens("\"a b\""));
  EXPECT_EQ(1u, clbCountFormulaTokens("a, b"));
  EXPECT_EQ(0u, clbCountFormulaTokens(nullptr));
}
