// Attribute naming settings: the generated-name sample, the checks and renames of the
// calculation members, and the TRUE and FALSE names with the Boolean values they give.
#include <gtest/gtest.h>

#include <string>

#include "out_attrsettings.h"
#include "out_edit_fixture.h"
#include "out_file.h"
#include "out_verify.h"

namespace {

// Checks the naming functions with tables of cases and then by applying names to a small outline.
// The sample formatter, the check of the six calculation names and the test for usable Boolean
// names run on plain rows. The two fixtures extend the edit fixture: one adds the calculations
// dimension and enters its members in byName, the other adds a Boolean attribute dimension whose
// members start with a value that is neither true nor false. The apply calls then change both the
// texts kept in the document and the members, and are repeated with equal names to see that no
// change is reported.
TEST(AttrNameSample, FollowsSourceSeparatorAndPosition) {
  const OutAttrSampleParts parts = {"Size", "Large", {"_", "|", "^"}, "10"};
  struct Case {
    uint16_t source;
    uint8_t separator;
    uint16_t position;
    const char *sample;
  } cases[] = {
      {0, 0, 0, "10"},              // none: the value alone, whatever the other choices
      {0, 2, 1, "10"},
      {1, 0, 0, "Large_10"},        // parent
      {1, 1, 1, "10|Large"},
      {2, 0, 0, "Size_10"},         // grandparent shows the dimension text
      {2, 2, 1, "10^Size"},
      {3, 0, 0, "Size_Large_10"},   // ancestors: outermost first before the value...
      {3, 1, 1, "10|Large|Size"},   // ...innermost first after it
      {4, 2, 0, "Size^10"},         // dimension
      {4, 0, 1, "10_Size"},
  };
  for (const Case &c : cases) {
    char out[64];
    outFormatAttrNameSample(out, sizeof out, c.source, c.separator, c.position, &parts);
    EXPECT_STREQ(c.sample, out) << c.source << "/" << int(c.separator) << "/" << c.position;
  }
  // Five bytes hold four characters and the NUL, so the sample "Size_Large_10" is cut to "Size"
  // and is still terminated.
  char small[5];
  outFormatAttrNameSample(small, sizeof small, 3, 0, 0, &parts);
  EXPECT_STREQ("Size", small);
}

// The edit fixture's outline with the attribute-calculations dimension after the others.
struct CalcNames : ::testing::Test, EditFixture {
  // The dimension is made by the model and not by the fixture's add(), so its members have to be
  // entered in byName here. The loop starts at the dimension, steps down once to its first child
  // and then goes along the siblings.
  CalcNames() {
    outAddAttributeCalcDimension(doc);
    for (OutlineMember *m = doc->calcDimension; m; m = m == doc->calcDimension ? m->firstChild : m->nextSibling)
      byName[m->name] = m;
  }
  std::string calcNames() {
    std::string s = doc->calcDimension->name;
    for (OutlineMember *c = doc->calcDimension->firstChild; c; c = c->nextSibling) s += std::string(",") + c->name;
    return s;
  }
};

TEST_F(CalcNames, RefusesEmptyInvalidAndTakenNamesAndTellsWhich) {
  struct Case {
    const char *names[OUT_CALC_NAME_COUNT];
    int result;
    int index;
    uint32_t stringId;
  } cases[] = {
      {{"Calc", "Total", "Number", "Mean", "Low", "High"}, 0, -1, 0},
      // Swapping two of the calculation members' own names is no clash.
      {{"Attribute Calculations", "Count", "Sum", "Avg", "Min", "Max"}, 0, -1, 0},
      {{"Calc", "", "Number", "Mean", "Low", "High"}, 1, 1, OUT_STR_NAME_EMPTY},
      {{"Calc", "Total", "Number", "\"Mean\"", "Low", "High"}, 2, 3, OUT_STR_NAME_INVALID},
      {{"Calc", "Total", "Number", "Mean", "Low", "#missing"}, 2, 5, OUT_STR_NAME_INVALID},
      {{"Calc", "Total", "jan", "Mean", "Low", "High"}, 3, 2, OUT_STR_NAME_IN_USE},      // a member, case ignored
      {{"Calc", "Total", "Number", "January", "Low", "High"}, 3, 3, OUT_STR_NAME_IN_USE},  // an alias
      {{"Year", "Total", "Number", "Mean", "Low", "High"}, 3, 0, OUT_STR_NAME_IN_USE},     // a dimension
      {{"Calc", "Total", "Number", "Mean", "TOTAL", "High"}, 3, 4, OUT_STR_NAME_IN_USE},   // one of the six
  };
  // An accepted row expects index -1 and id 0, the values set before the call. For such a row the
  // failure message shows names[0], since -1 can't index the array.
  for (const Case &c : cases) {
    int index = -1;
    uint32_t id = 0;
    EXPECT_EQ(c.result, outCheckAttrCalcNames(doc, c.names, &index, &id)) << c.names[c.index < 0 ? 0 : c.index];
    EXPECT_EQ(c.index, index);
    EXPECT_EQ(c.stringId, id);
  }
  // With case respected, "JAN" no longer meets the member Jan, nor "total" the "Total" of the same
  // list. Both output pointers may be null when only the result is wanted.
  doc->caseSensitive = 1;
  const char *upper[OUT_CALC_NAME_COUNT] = {"Calc", "Total", "JAN", "Mean", "Low", "total"};
  EXPECT_EQ(0, outCheckAttrCalcNames(doc, upper, nullptr, nullptr));
}

// The order of the names array is the dimension, sum, count, average, minimum, maximum, and the
// children stand in that order too. The second call must set changed back to 0, because it still
// holds 1 from the first.
TEST_F(CalcNames, ApplyRenamesTheDimensionAndItsMembersInTheirOrder) {
  const char *names[OUT_CALC_NAME_COUNT] = {"Calc", "Total", "Number", "Mean", "Low", "High"};
  int changed = 0;
  ASSERT_EQ(OUT_OK, outApplyAttrCalcNames(doc, names, &changed));
  EXPECT_EQ(1, changed);
  EXPECT_EQ("Calc,Total,Number,Mean,Low,High", calcNames());
  EXPECT_STREQ("Calc", doc->calcDimensionName);
  EXPECT_STREQ("Total", doc->sumName);
  EXPECT_STREQ("Number", doc->countName);
  EXPECT_STREQ("Mean", doc->avgName);
  EXPECT_STREQ("Low", doc->minName);
  EXPECT_STREQ("High", doc->maxName);
  ASSERT_EQ(OUT_OK, outApplyAttrCalcNames(doc, names, &changed));
  EXPECT_EQ(0, changed);
}

TEST_F(CalcNames, ADimensionWithFewerMembersHasOnlyThoseRenamed) {
  OutlineMember *third = doc->calcDimension->firstChild->nextSibling->nextSibling;
  // Cuts the chain after the third child. The next sibling is read afresh on each round, and a
  // member is unlinked before it is freed so that the chain never points at freed memory.
  while (third->nextSibling) {
    OutlineMember *gone = third->nextSibling;
    outUnlinkMember(gone);
    outFreeMemberTree(gone, doc->aliasTables.count);
  }
  const char *names[OUT_CALC_NAME_COUNT] = {"Calc", "Total", "Number", "Mean", "Low", "High"};
  int changed = 0;
  ASSERT_EQ(OUT_OK, outApplyAttrCalcNames(doc, names, &changed));
  EXPECT_EQ("Calc,Total,Number,Mean", calcNames());
  // The text for the maximum is stored although no fifth child is left to take it: the document's
  // texts don't depend on how many members exist.
  EXPECT_STREQ("High", doc->maxName);
  // Without the dimension only the texts change.
  doc->calcDimension = nullptr;
  const char *again[OUT_CALC_NAME_COUNT] = {"C2", "T2", "N2", "M2", "L2", "H2"};
  ASSERT_EQ(OUT_OK, outApplyAttrCalcNames(doc, again, &changed));
  EXPECT_STREQ("C2", doc->calcDimensionName);
}

// Names are compared trimmed and with case ignored, so " Yes" and "YES " count as the same, and a
// name of blanks counts as empty.
TEST(AttrBooleanNames, UsableOnlyWhenBothGivenAndDifferent) {
  struct Case {
    const char *t, *f;
    int usable;
  } cases[] = {
      {"True", "False", 1}, {"", "False", 0}, {"True", "  ", 0}, {"Yes", "yes", 0},
      {" Yes", "YES ", 0}, {"\x82\x60", "\x82\x81", 0},  // full-width A and a fold together
      {"\x93\xfa", "\x96\x7b", 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.usable, outAttrBooleanNamesUsable(c.t, c.f)) << "[" << c.t << "] [" << c.f << "]";
}

struct BooleanNames : ::testing::Test, EditFixture {
  OutlineMember *flag = nullptr;
  BooleanNames() {
    flag = add(doc->root, "Flag");
    flag->attributeRole = OUT_ROLE_ATTRIBUTE;
    flag->dimensionType = OUT_DIM_ATTRIBUTE;
    flag->attributeType = OUT_ATTR_BOOLEAN;
    for (const char *name : {"Yes", "No", "Maybe"}) {
      OutlineMember *m = add(flag, name);
      m->dimensionType = OUT_DIM_ATTRIBUTE;
      AttributeValue *v = static_cast<AttributeValue *>(outAlloc(sizeof(AttributeValue)));
      v->type = OUT_ATTR_BOOLEAN;
      // 7 is neither of the values an apply gives, so a member that still has it was not touched.
      v->v.boolean = 7;
      m->attributeValue = v;
    }
  }
  // Works only for names that add() has entered in byName, and only for members given an
  // AttributeValue, as the constructor does for these three.
  int value(const char *name) { return static_cast<AttributeValue *>(byName[name]->attributeValue)->v.boolean; }
};

// The document keeps the given spelling without the outer blanks ("  yes " becomes "yes"), while
// the members Yes and No are found with case ignored. The second call passes the stored texts and
// so changes nothing.
TEST_F(BooleanNames, NewNamesGiveTheMembersOfThoseNamesTheirValue) {
  int changed = 0;
  ASSERT_EQ(OUT_OK, outApplyAttrBooleanNames(doc, "  yes ", "NO", 1, &changed));
  EXPECT_EQ(1, changed);
  EXPECT_STREQ("yes", doc->trueName);
  EXPECT_STREQ("NO", doc->falseName);
  EXPECT_EQ(1, doc->attributeSettings.dateOrder);
  EXPECT_EQ(1, value("Yes"));
  EXPECT_EQ(0, value("No"));
  EXPECT_EQ(7, value("Maybe"));  // neither name: left as it was
  ASSERT_EQ(OUT_OK, outApplyAttrBooleanNames(doc, "yes", "NO", 1, &changed));
  EXPECT_EQ(0, changed);
}

// The names match the members exactly here, so the dimension's text type alone keeps their values
// at 7.
TEST_F(BooleanNames, OnlyBooleanAttributeDimensionsAreTouched) {
  flag->attributeType = OUT_ATTR_TEXT;
  int changed = 0;
  ASSERT_EQ(OUT_OK, outApplyAttrBooleanNames(doc, "Yes", "No", 0, &changed));
  EXPECT_EQ(7, value("Yes"));
  EXPECT_EQ(7, value("No"));
}

}  // namespace
