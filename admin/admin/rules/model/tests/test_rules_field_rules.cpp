// Field rules on sample values and the number reading behind scaling.
#include <gtest/gtest.h>

#include <float.h>
#include <stdlib.h>

#include <functional>

#include "rules_fixture.h"

namespace {

// Checks datParseNumber alone and then datApplyFieldRules, whose scaling depends on what counts as
// a number. Both are driven by tables: a number row gives the text and its value, a field row
// gives a function that sets up a new field, a sample value and the expected text. The remaining
// tests cover missing arguments and the length limit of the case mapping.
struct NumberCase {
  const char* text;
  int isNumber;
  double value;
};

// Parentheses mean a negative value, grouping commas are dropped, and a percent sign is accepted
// without dividing, so "12%" is 12. In the last row only 29 of the 33 digits count and the rest
// add no magnitude, so the value is about 1.2e28 and not 1.2e32.
const NumberCase kNumbers[] = {
    {"12", 1, 12},
    {"  -3.5  ", 1, -3.5},
    {"(1,234.5)", 1, -1234.5},
    {"$1,000", 1, 1000},
    {"$-12", 1, -12},
    {"+7", 1, 7},
    {".5", 1, 0.5},
    {"12%", 1, 12},
    {"1e+10", 1, 1e10},
    {"2.5E-3", 1, 0.0025},
    {"1e+307", 1, 1e307},
    {"1e+400", 0, 0},   // exponent of 308 or more after a sign
    {"1e-308", 0, 0},
    {"1e400", 0, 0},    // no sign, but the value is not finite
    {"12abc", 0, 0},
    {"1.2.3", 0, 0},
    {"--5", 0, 0},      // the same prefix character twice
    {"$", 0, 0},
    {"", 0, 0},
    {"abc", 0, 0},
    {"x12", 0, 0},
    {"-", 1, 0},        // a prefix without a body reads as 0
    {"123456789012345678901234567890123", 1, 12345678901234567890123456789.0},  // first 29 only
};

TEST(RulesParseNumber, Table) {
  for (const NumberCase& c : kNumbers) {
    SCOPED_TRACE(c.text);
    // A value no row expects, so a call that reports a number without storing it is noticed.
    double v = -999;
    EXPECT_EQ(datParseNumber(c.text, &v), c.isNumber);
    // For text that is no number only the return value is fixed, not what v then holds.
    if (c.isNumber) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
}

struct FieldRuleCase {
  const char* what;
  std::function<void(DatField*)> set;
  const char* value;
  const char* expected;
};

// Gives the options readable names: optionA is match case and optionC is replace all. With optionC
// 0, only the first match is replaced.
DatReplace* replace(const char* find, const char* with, uint32_t matchCase, uint32_t whole, uint32_t all) {
  DatReplace* r = static_cast<DatReplace*>(datAlloc(sizeof(DatReplace)));
  r->find = datStrDup(find);
  r->replacement = datStrDup(with);
  r->optionA = matchCase;
  r->wholeWord = whole;
  r->optionC = all;
  return r;
}

// The rows pin the order of the steps. Replacing comes before trimming: "-a-" becomes " a " and
// then "a". Trimming comes before blanks turn into underscores, and the prefix before scaling, so
// "x3" is no longer a number and stays unscaled. Scaling "(1,234.5)" by 2 reads -1234.5 and gives
// "-2469". An underscore belongs to a word, so "ab_" is no whole-word match for "ab".
const FieldRuleCase kFieldRules[] = {
    {"nothing set", [](DatField*) {}, " x ", " x "},
    {"trim and prefix", [](DatField* f) { f->trim = 1; f->prefix = datStrDup("P"); }, " 12 ", "P12"},
    {"trim of blanks only", [](DatField* f) { f->trim = 1; }, " \t\r\n", ""},
    {"blanks to underscores", [](DatField* f) { f->blanksToUnderscores = 1; }, "a b\tc", "a_b_c"},
    {"trim before blanks", [](DatField* f) { f->trim = 1; f->blanksToUnderscores = 1; }, " a b ", "a_b"},
    {"suffix after prefix", [](DatField* f) { f->prefix = datStrDup("<"); f->suffix = datStrDup(">"); }, "v", "<v>"},
    {"scale", [](DatField* f) { f->scaleSet = 1; f->scale = 2; }, "(1,234.5)", "-2469"},
    {"scale keeps text", [](DatField* f) { f->scaleSet = 1; f->scale = 2; }, "12abc", "12abc"},
    {"scale after prefix makes it text", [](DatField* f) { f->scaleSet = 1; f->scale = 2; f->prefix = datStrDup("x"); }, "3", "x3"},
    {"scale overflow reported", [](DatField* f) { f->scaleSet = 1; f->scale = DBL_MAX; }, "1e+300", "#OVERFLOW"},
    {"case A", [](DatField* f) { f->caseOption = 1; }, "AbC", "abc"},
    {"case B", [](DatField* f) { f->caseOption = 2; }, "AbC", "ABC"},
    {"case keeps double-byte characters", [](DatField* f) { f->caseOption = 2; }, "\x83\x61z", "\x83\x61Z"},
    {"replace first, any case", [](DatField* f) { datAppendReplace(f, replace("ab", "X", 0, 0, 0)); }, "AB-ab", "X-ab"},
    {"replace all, match case", [](DatField* f) { datAppendReplace(f, replace("ab", "X", 1, 0, 1)); }, "AB-ab-ab", "AB-X-X"},
    {"replace whole words", [](DatField* f) { datAppendReplace(f, replace("ab", "X", 0, 1, 1)); }, "ab abc ab_ ab", "X abc ab_ X"},
    {"replaces in order", [](DatField* f) {
       // The second replacement works on the result of the first: "ab" becomes "bb" and then "cc".
       datAppendReplace(f, replace("a", "b", 1, 0, 1));
       datAppendReplace(f, replace("b", "c", 1, 0, 1));
     }, "ab", "cc"},
    {"replace before trim", [](DatField* f) { f->trim = 1; datAppendReplace(f, replace("-", " ", 1, 0, 1)); }, "-a-", "a"},
    {"replace never inside a double-byte character", [](DatField* f) { datAppendReplace(f, replace("a", "X", 1, 0, 1)); }, "\x83\x61" "a", "\x83\x61X"},
    // The product's one case rule: full-width Latin letters fold too, other double-byte
    // characters never.
    {"case A folds full-width letters", [](DatField* f) { f->caseOption = 1; }, "\x82\x60z\x83\x41", "\x82\x81z\x83\x41"},
    {"case B folds full-width letters", [](DatField* f) { f->caseOption = 2; }, "\x82\x81z\x83\x61", "\x82\x60Z\x83\x61"},
    {"replace any case matches full-width letters", [](DatField* f) { datAppendReplace(f, replace("\x82\x81", "X", 0, 0, 1)); },
     "\x82\x60\x82\x81\x83\x41", "XX\x83\x41"},
    {"replace never stops inside a double-byte character", [](DatField* f) { datAppendReplace(f, replace("\x82", "X", 1, 0, 1)); },
     "\x82\x60", "\x82\x60"},
};

TEST(RulesFieldRules, Pipeline) {
  for (const FieldRuleCase& c : kFieldRules) {
    SCOPED_TRACE(c.what);
    DatEditorState* s = datNewEditorState(testContext());
    DatField* f = datNewField(nullptr);
    // Each row gets a new field, so no setting carries over to the next.
    c.set(f);
    char* out = datApplyFieldRules(s, c.value, f);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, c.expected);
    // The result is a separate allocation that the caller has to free.
    datFree(out);
    datFreeField(f);
    datFreeEditorState(s);
  }
}

TEST(RulesFieldRules, NoFieldOrValueGivesNone) {
  DatEditorState* s = datNewEditorState(testContext());
  DatField* f = datNewField(s);
  // A missing value gives null and not an empty text, so callers have to tell the two apart.
  EXPECT_EQ(datApplyFieldRules(s, nullptr, f), nullptr);
  EXPECT_EQ(datApplyFieldRules(s, "x", nullptr), nullptr);
  datFreeField(f);
  datFreeEditorState(s);
}

TEST(RulesFieldRules, CaseMappingStopsAt1023Characters) {
  std::string longText(1500, 'a');
  std::vector<char> buf(longText.begin(), longText.end());
  // The range copy leaves out the terminator, and the mapping works in place on a C string.
  buf.push_back('\0');
  datApplyCaseB(buf.data());
  // The text is cut at 1023 characters instead of keeping an unmapped rest, so 477 of the 1500 are
  // lost.
  EXPECT_EQ(strlen(buf.data()), 1023u);
  EXPECT_EQ(buf[0], 'A');
}

}  // namespace
