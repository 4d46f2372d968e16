// Attribute questions of the editor (leaf and dimension tests, associations of a selection,
// the order of attribute dimensions) and its attribute set-ups (naming texts, Boolean members).
#include <gtest/gtest.h>

#include <string>

#include "out_attr.h"
#include "out_attrtest.h"
#include "out_edit_fixture.h"

namespace {

const char *strings(uint32_t id, void *) {
  static std::string text;
  text = id == 367 ? "True" : id == 368 ? "False" : "Text" + std::to_string(id);
  return text.c_str();
}

// Year becomes an attribute dimension of each type in turn; the tests answer for its members.
TEST(OutlineAttrTest, LeafAndDimensionTestsFollowTheDimensionsType) {
  EditFixture f;
  OutlineMember *year = f["Year"], *q1 = f["Q1"], *jan = f["Jan"];
  year->dimensionType = OUT_DIM_ATTRIBUTE;
  struct Case {
    uint16_t type;
    int numericLeaf, dateLeaf, booleanMember, booleanDim;
  } cases[] = {{OUT_ATTR_NUMERIC, 1, 0, 0, 0}, {OUT_ATTR_DATE, 0, 1, 0, 0}, {OUT_ATTR_BOOLEAN, 0, 0, 1, 1},
               {OUT_ATTR_TEXT, 0, 0, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    year->attributeType = c.type;
    EXPECT_EQ(c.numericLeaf, outIsNumericAttrLeaf(jan));
    EXPECT_EQ(c.dateLeaf, outIsDateAttrLeaf(jan));
    EXPECT_EQ(0, outIsNumericAttrLeaf(q1)) << "a member with children";
    EXPECT_EQ(c.booleanMember, outIsBooleanAttrMember(jan));
    EXPECT_EQ(0, outIsBooleanAttrMember(year)) << "the dimension itself";
    EXPECT_EQ(c.booleanDim, outIsBooleanAttrDimension(year));
    EXPECT_EQ(0, outIsBooleanAttrDimension(q1));
  }
  year->dimensionType = OUT_DIM_NONE;
  EXPECT_EQ(0, outIsNumericAttrLeaf(jan));
  EXPECT_EQ(0, outIsBooleanAttrMember(jan));
}

// A selection carries associations through any member at any depth below it.
TEST(OutlineAttrTest, SelectionAssociationsAreFoundBelowTheSelection) {
  EditFixture f;
  outAddToSelection(f.doc, f["Year"]);
  outAddToSelection(f.doc, f["East"]);
  EXPECT_EQ(0, outSelectionHasAssociations(f.doc->selection));
  f["Feb"]->attributeRole = OUT_ROLE_BASE;
  EXPECT_EQ(1, outSelectionHasAssociations(f.doc->selection)) << "a base member two levels down";
  f["Feb"]->attributeRole = OUT_ROLE_NONE;
  f["West"]->dimensionType = OUT_DIM_ATTRIBUTE;
  EXPECT_EQ(0, outSelectionHasAssociations(f.doc->selection)) << "West is not selected";
  f["East"]->dimensionType = OUT_DIM_ATTRIBUTE;
  EXPECT_EQ(0, outSelectionHasAssociations(f.doc->selection)) << "its dimension has no attribute members";
  f["Market"]->hasAttributeMembers = 1;
  EXPECT_EQ(1, outSelectionHasAssociations(f.doc->selection));
  EXPECT_EQ(0, outSelectionHasAssociations(nullptr));
}

TEST(OutlineAttrTest, AttributeDimensionBeforeAStandardOne) {
  EditFixture f;  // Year, Product, Market
  struct Case {
    const char *attribute, *calc;
    int before;
  } cases[] = {{nullptr, nullptr, 0}, {"Market", nullptr, 0}, {"Product", nullptr, 1}, {"Year", nullptr, 1}};
  for (const Case &c : cases) {
    for (const char *d : {"Year", "Product", "Market"}) f[d]->dimensionType = OUT_DIM_NONE;
    if (c.attribute) f[c.attribute]->dimensionType = OUT_DIM_ATTRIBUTE;
    EXPECT_EQ(c.before, outAttrDimensionBeforeStandard(f.doc->root)) << (c.attribute ? c.attribute : "none");
  }
  // An attribute-calculation dimension after an attribute dimension does not count.
  for (const char *d : {"Year", "Product", "Market"}) f[d]->dimensionType = OUT_DIM_NONE;
  f["Product"]->dimensionType = OUT_DIM_ATTRIBUTE;
  f["Market"]->attributeRole = OUT_ROLE_ATTRIBUTE_CALC;
  f["Year"]->dimensionType = OUT_DIM_NONE;
  EXPECT_EQ(0, outAttrDimensionBeforeStandard(f.doc->root));
}

// The texts come from the library unless a version 6 member section brought them.
TEST(OutlineAttrTest, NamingTextsFromTheLibraryUnlessTheFileHadThem) {
  EditFixture f;
  f.doc->attributeSettings.nameSource = 3;
  outInitAttrNamingStringsFrom(f.doc, strings, nullptr);
  EXPECT_STREQ("Text361", f.doc->calcDimensionName);
  EXPECT_STREQ("Text362", f.doc->countName);
  EXPECT_STREQ("Text363", f.doc->sumName);
  EXPECT_STREQ("Text366", f.doc->avgName);
  EXPECT_STREQ("True", f.doc->trueName);
  EXPECT_STREQ("False", f.doc->falseName);
  EXPECT_EQ(0, f.doc->attributeSettings.nameSource);
  outSetText(&f.doc->trueName, "Yes");
  f.doc->memberSectionVersion = 6;
  f.doc->attributeSettings.nameSource = 2;
  outInitAttrNamingStringsFrom(f.doc, strings, nullptr);
  EXPECT_STREQ("Yes", f.doc->trueName);
  EXPECT_EQ(2, f.doc->attributeSettings.nameSource);
}

// A new Boolean dimension gets True before False; an existing member of either name (in any
// case) is kept, not doubled.
TEST(OutlineAttrTest, BooleanMembersAreAddedTrueBeforeFalse) {
  EditFixture f;
  ASSERT_EQ(0, outCreateAttrMgr(f.doc));
  OutlineMember *market = f["Market"];
  market->dimensionType = OUT_DIM_ATTRIBUTE;
  market->attributeType = OUT_ATTR_BOOLEAN;
  ASSERT_EQ(0, outEnsureBooleanMembers(market, f.doc, strings, nullptr));
  std::string names;
  for (OutlineMember *c = market->firstChild; c; c = c->nextSibling) names += std::string(c->name) + ",";
  EXPECT_EQ("True,False,East,West,", names);
  outSetText(&market->firstChild->name, "TRUE");
  ASSERT_EQ(0, outEnsureBooleanMembers(market, f.doc, strings, nullptr));
  names.clear();
  for (OutlineMember *c = market->firstChild; c; c = c->nextSibling) names += std::string(c->name) + ",";
  EXPECT_EQ("TRUE,False,East,West,", names);
  outFreeAttrMgr(f.doc);
}

}  // namespace
