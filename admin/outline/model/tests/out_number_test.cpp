// Numbering pass: member and stored numbers, implied shares, levels and the calculations
// dimension.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "out_testgen.h"

namespace {

// Builds a dimension from lines "depth name [cons] [share] [f]": depth 0 is the dimension;
// cons one of + - * / % ~; share a digit; f gives a formula.
OutlineMember *buildDimension(OutlineMember *root, const std::vector<std::string> &lines) {
  // Holds the path to the current line: open[d] is the latest member at depth d.
  std::vector<OutlineMember *> open;
  OutlineMember *dim = 0;
  for (const std::string &line : lines) {
    // One leading space is one level.
    size_t depth = line.find_first_not_of(' ');
    std::string rest = line.substr(depth);
    std::string name = rest.substr(0, rest.find(' '));
    std::string opts = rest.size() > name.size() ? rest.substr(name.size()) : "";
    OutlineMember *m = outNewMember(0);
    m->name = outStrDup(name.c_str());
    for (char c : opts) {
      const char *cons = strchr("+-*/%~", c);
      // The stored value is the position in the list plus one, so + is 1, - is 2 and * is 3.
      if (c != ' ' && cons) m->consolidation = (uint32_t)(cons - "+-*/%~") + 1;
      if (c >= '0' && c <= '5') m->shareOption = (uint32_t)(c - '0');
      if (c == 'f') m->formula = outStrDup("x;");
    }
    // Drops the previous line's member and others that are not ancestors of this one. For " z"
    // after "  b" the path shrinks to D alone, and z is linked under D. A line may be at most one
    // level deeper than the line before it; otherwise the resize fills the gap with null and the
    // parent is null.
    open.resize(depth);
    OutlineMember *parent = depth ? open[depth - 1] : root;
    linkLastChild(parent, m);
    open.push_back(m);
    if (!depth) dim = m;
  }
  return dim;
}

// Maps each name below the root to its member, going down first and then across. When a name
// occurs twice the later member replaces the earlier one, so the outlines here use distinct names.
std::map<std::string, OutlineMember *> byName(OutlineMember *root) {
  std::map<std::string, OutlineMember *> all;
  for (OutlineMember *m = root->firstChild; m;) {
    all[m->name] = m;
    if (m->firstChild) {
      m = m->firstChild;
      continue;
    }
    while (m && !m->nextSibling) m = m->parent;
    // The climb ends with null once it has passed the root, and that ends the outer loop.
    m = m ? m->nextSibling : 0;
  }
  return all;
}

TEST(OutlineNumbering, MemberAndStoredNumbers) {
  // Members are numbered children first, so in the first row c is 1, P is 2 and D is 3. Bit 30
  // marks a child that is the only one its parent counts, and bit 31 a parent that takes over that
  // child's stored number; P is both and shows 0xC0000000. A label-only parent also takes its
  // first child's number and adds to the implied count, but sets neither bit.
  struct Expect {
    const char *name;
    uint32_t member, stored;
    uint32_t flags;  // bits 31 and 30
  };
  struct Row {
    const char *what;
    std::vector<std::string> lines;
    std::vector<Expect> expect;
    uint32_t implied, storedCount;
  } rows[] = {
      {"implied share through single children", {"D", " P", "  c"},
       {{"c", 1, 1, 0x40000000}, {"P", 2, 1, 0xC0000000}, {"D", 3, 1, 0x80000000}}, 2, 1},
      {"two children share nothing", {"D", " a", " b"}, {{"a", 1, 1, 0}, {"b", 2, 2, 0}, {"D", 3, 3, 0}}, 0, 3},
      {"the only child not excluded, multiplied", {"D -", " a ~", " b *"},
       {{"a", 1, 1, 0}, {"b", 2, 2, 0x40000000}, {"D", 3, 2, 0x80000000}}, 1, 2},
      {"the only child not excluded, subtracted", {"D", " a ~", " b -"}, {{"D", 3, 3, 0}}, 0, 3},
      {"label-only parent takes its first child's number", {"D", " L 2", "  a", "  b", " z"},
       {{"a", 1, 1, 0}, {"b", 2, 2, 0}, {"L", 3, 1, 0}, {"z", 4, 3, 0}, {"D", 5, 4, 0}}, 1, 4},
      {"shared member stores nothing", {"D", " a", " s 3"}, {{"a", 1, 1, 0}, {"s", 2, 0, 0}, {"D", 3, 2, 0}}, 0, 2},
      {"a formula keeps the parent's own number", {"D", " P f", "  c"},
       {{"c", 1, 1, 0}, {"P", 2, 2, 0x40000000}, {"D", 3, 2, 0x80000000}}, 1, 2},
      {"never share keeps the parent's own number", {"D", " P 1", "  c"},
       {{"c", 1, 1, 0}, {"P", 2, 2, 0x40000000}, {"D", 3, 2, 0x80000000}}, 1, 2},
      {"label-only dimension", {"D 2", " a", " b"}, {{"a", 1, 1, 0}, {"b", 2, 2, 0}, {"D", 3, 1, 0}}, 1, 2},
  };
  for (const Row &r : rows) {
    OutlineDocument *doc = outNewOutlineDocument();
    doc->root = outNewMember(1);
    buildDimension(doc->root, r.lines);
    // The second argument, 1, asks for the summary in doc->info, which the checks below read.
    ASSERT_EQ(0, outNumberMembers(doc, 1)) << r.what;
    std::map<std::string, OutlineMember *> all = byName(doc->root);
    for (const Expect &e : r.expect) {
      // Looking up a missing name would insert a null member, so each expected name must occur in
      // the row's lines.
      OutlineMember *m = all[e.name];
      EXPECT_EQ(e.member, m->memberNumber) << r.what << ": " << e.name;
      EXPECT_EQ(e.stored, m->storedNumber) << r.what << ": " << e.name;
      EXPECT_EQ(e.flags, m->attributeFlags & 0xC0000000u) << r.what << ": " << e.name;
      EXPECT_EQ(1u, m->dimensionNumber) << r.what << ": " << e.name;
    }
    EXPECT_EQ(r.implied, doc->impliedShareCount) << r.what;
    EXPECT_EQ(r.storedCount, doc->info->dimensionEntries[0].storedCount) << r.what;
    // An implied share stores no number of its own but still counts in the data total: with two
    // implied shares the total is two above the stored total.
    EXPECT_EQ(doc->info->storedTotal + r.implied, doc->info->dataTotal) << r.what;
    // The root is outside the count and gets a fixed number.
    EXPECT_EQ(OUT_ROOT_NUMBER, doc->root->storedNumber);
    freeGenerated(doc);
  }
}

TEST(OutlineNumbering, LevelsAndDimensionNumbers) {
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  buildDimension(doc->root, {"D", " a", "  b", "   c", " d"});
  buildDimension(doc->root, {"E", " e"});
  ASSERT_EQ(0, outNumberMembers(doc, 0));
  std::map<std::string, OutlineMember *> all = byName(doc->root);
  // A level is one more than the highest level among the children: D has d at 0 and a at 2, so it
  // is 3. Dimensions are numbered from 1 in sibling order, and their members carry the same
  // number.
  struct {
    const char *name;
    uint16_t level;
    uint32_t dimension;
  } rows[] = {{"c", 0, 1}, {"b", 1, 1}, {"a", 2, 1}, {"d", 0, 1}, {"D", 3, 1}, {"e", 0, 2}, {"E", 1, 2}};
  for (const auto &r : rows) {
    EXPECT_EQ(r.level, all[r.name]->level) << r.name;
    EXPECT_EQ(r.dimension, all[r.name]->dimensionNumber) << r.name;
  }
  EXPECT_EQ(nullptr, doc->info) << "without rebuild no summary is made";
  freeGenerated(doc);
}

// Writes the dimensions in sibling order and puts a star after the one with the calculation role,
// so one string checks order, presence and role.
std::string dimensionList(OutlineDocument *doc) {
  std::string s;
  for (OutlineMember *d = doc->root->firstChild; d; d = d->nextSibling)
    s += std::string(d->name) + (d->attributeRole == OUT_ROLE_ATTRIBUTE_CALC ? "*" : "") + ";";
  return s;
}

TEST(OutlineNumbering, AttributeCalculationsDimensionFollowsTheAttributeDimensions) {
  struct Row {
    const char *what;
    bool attributeDimension, calcDimension;
    const char *dimensions;
    std::vector<uint32_t> kinds;
  } rows[] = {
      {"added after the last dimension", true, false, "Base;Color;Calc*;", {1, 4, 0}},
      {"kept when attribute dimensions remain", true, true, "Base;Color;Calc*;", {1, 4, 0}},
      {"removed with the last attribute dimension", false, true, "Base;", {1}},
      {"nothing without attribute dimensions", false, false, "Base;", {1}},
  };
  for (const Row &r : rows) {
    OutlineDocument *doc = outNewOutlineDocument();
    // The dimension that the pass adds in the first row is expected under this name.
    doc->calcDimensionName = outStrDup("Calc");
    doc->root = outNewMember(1);
    buildDimension(doc->root, {"Base", " b"});
    if (r.attributeDimension) {
      OutlineMember *color = buildDimension(doc->root, {"Color", " Red"});
      // Only the dimension member is marked as an attribute here; its child Red keeps the values
      // it was created with.
      color->dimensionType = OUT_DIM_ATTRIBUTE;
      color->attributeRole = OUT_ROLE_ATTRIBUTE;
    }
    if (r.calcDimension) {
      OutlineMember *calc = buildDimension(doc->root, {"Calc", " Sum"});
      outMarkAttributeCalcMember(doc, calc);
      outMarkAttributeCalcMember(doc, calc->firstChild);
      // In the third row the document still points to the calculations dimension when the pass
      // starts. The pass has to take it out of the outline and also clear this pointer, which is
      // checked below.
      if (!r.attributeDimension) doc->calcDimension = calc;
    }
    ASSERT_EQ(0, outNumberMembers(doc, 1)) << r.what;
    EXPECT_EQ(r.dimensions, dimensionList(doc)) << r.what;
    // Stops the test if the counts differ, because the loop below indexes the entries by the
    // expected size.
    ASSERT_EQ(r.kinds.size(), doc->info->dimensionCount) << r.what;
    for (size_t i = 0; i < r.kinds.size(); i++) EXPECT_EQ(r.kinds[i], doc->info->dimensionEntries[i].kind) << r.what;
    EXPECT_EQ(r.attributeDimension, doc->calcDimension != nullptr) << r.what;
    if (doc->calcDimension) {
      // Holds for the dimension the pass adds as well as for the one built above, whose lines give
      // neither a share option nor a consolidation.
      EXPECT_EQ(OUT_SHARE_LABEL_ONLY, doc->calcDimension->shareOption);
      EXPECT_EQ(OUT_CONS_IGNORE, doc->calcDimension->consolidation);
    }
    freeGenerated(doc);
  }
}

}  // namespace
