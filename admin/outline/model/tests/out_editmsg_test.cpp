// The member combination of a selection (message 1796) and formulas handed back by a formula
// editor (message 1795).
#include <gtest/gtest.h>

#include <string>

#include "out_edit.h"
#include "out_editmsg.h"
#include "out_testgen.h"

namespace {

// Checks how a selection becomes text and how an edited formula is handed to its member, on small
// outlines built by hand. Tree owns the document; add sets generation and parent itself and
// appends in call order, which fixes the dimension order the combination test expects. The
// destructor empties the selection before the members its entries point at are freed.
struct Tree {
  OutlineDocument *doc = outNewOutlineDocument();
  Tree() { doc->root = outNewMember(1); }
  ~Tree() {
    outClearSelection(doc);
    freeGenerated(doc);
  }
  OutlineMember *add(OutlineMember *parent, const char *name) {
    OutlineMember *m = outNewMember(parent->generation + 1);
    m->parent = parent;
    if (name) m->name = outStrDup(name);
    linkLastChild(parent, m);
    return m;
  }
};

TEST(EditorMessages, CombinationTakesDimensionsInOrderAndMembersInSelectionOrder) {
  Tree t;
  OutlineMember *year = t.add(t.doc->root, "Year"), *measures = t.add(t.doc->root, "Measures");
  OutlineMember *market = t.add(t.doc->root, "Market");
  OutlineMember *jan = t.add(t.add(year, "Qtr1"), "Jan"), *qtr2 = t.add(year, "Qtr2");
  OutlineMember *sales = t.add(measures, "Sales"), *unnamed = t.add(market, nullptr);
  EXPECT_EQ("", outSelectedCombination(t.doc));
  // Sales is selected first but stands in the second dimension, so it comes after Year's members;
  // within Year, Qtr2 precedes Jan because it was selected earlier.
  for (OutlineMember *m : {sales, qtr2, unnamed, jan}) outAddToSelection(t.doc, m);
  EXPECT_EQ("Qtr2,Jan->Sales", outSelectedCombination(t.doc)) << "no separator for an unnamed member";
  outClearSelection(t.doc);
  outAddToSelection(t.doc, unnamed);
  outAddToSelection(t.doc, market);
  EXPECT_EQ("Market", outSelectedCombination(t.doc)) << "nothing before the first name";

  // Longer than any fixed buffer: 500 members of 80 characters.
  outClearSelection(t.doc);
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    // Padding to 80 characters gives 500 names and 499 commas, 40,499 characters in all.
    std::string name = std::to_string(i) + std::string(80 - std::to_string(i).size(), 'x');
    outAddToSelection(t.doc, t.add(market, name.c_str()));
    expected += (i ? "," : "") + name;
  }
  EXPECT_EQ(expected, outSelectedCombination(t.doc));
  EXPECT_GT(expected.size(), 32000u);
}

TEST(EditorMessages, AFormulaHandedBackReplacesTheOldOneAndBlanksClearIt) {
  Tree t;
  OutlineMember *dim = t.add(t.doc->root, "Measures"), *ratio = t.add(dim, "Ratio");
  // Only the address matters: it is the handle the search compares, and &t below is a handle no
  // member holds.
  int editor = 0;
  ratio->formulaEditor = &editor;
  ASSERT_EQ(ratio, outFindFormulaEditorMember(t.doc->root, &editor));
  EXPECT_EQ(nullptr, outFindFormulaEditorMember(t.doc->root, &t));
  struct Row {
    const char *text;
    const char *formula;  // null: cleared
  } rows[] = {{"Sales / Units;", "Sales / Units;"}, {" \t\r\n ", nullptr}, {"A;", "A;"}, {"", nullptr}};
  // Each blank row follows one that sets a formula, so a null afterwards shows that the old text
  // was cleared.
  for (const Row &r : rows) {
    outApplyEditedFormula(ratio, outStrDup(r.text));
    if (r.formula) {
      ASSERT_NE(nullptr, ratio->formula);
      EXPECT_STREQ(r.formula, ratio->formula);
    } else {
      EXPECT_EQ(nullptr, ratio->formula) << "[" << r.text << "]";
    }
  }
  outApplyEditedFormula(nullptr, outStrDup("dropped"));  // freed, no member to take it
}

}  // namespace
