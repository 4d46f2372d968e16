// The member pane's quoting: which names the calc language reads as one name as they stand.
#include <gtest/gtest.h>

#include "clb_paste.h"

namespace {

TEST(CalcPaste, MemberNamesAreQuotedWhereTheLanguageNeedsIt) {
  const struct {
    const char* name;
    const char* pasted;
  } cases[] = {
      {"Sales", "Sales"},
      {"Qtr1", "Qtr1"},
      {"Net_Income", "Net_Income"},
      {"Seto Shi", "\"Seto Shi\""},
      {"2024", "\"2024\""},
      {"Jan-Feb", "\"Jan-Feb\""},
      {"default", "\"default\""},
      {"DEFAULT", "\"DEFAULT\""},
      {"Defaults", "Defaults"},
      {"Caf\xe9", "\"Caf\xe9\""},                  // an accented letter (a byte of 128 or more)
      {"\x93\x8c\x8b\x9e", "\"\x93\x8c\x8b\x9e\""},  // a double-byte name
      {"A&B", "\"A&B\""},
      {"Tab\there", "\"Tab\there\""},
      {"x@y", "\"x@y\""},
      {"a,b", "\"a,b\""},
      {"Ratio%", "\"Ratio%\""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(clbPasteMemberText(c.name), c.pasted) << c.name;
  EXPECT_EQ(clbPasteMemberText(nullptr), "");
}

}  // namespace
