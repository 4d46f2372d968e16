// Command states and property-bar groups per selection: nothing, the root, one member, a
// dimension, an attribute dimension and its member, an accounts member, several in one
// dimension and generation, across dimensions and across generations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "out_cmdstate.h"
#include "out_edit.h"
#include "out_testgen.h"

namespace {

// Root; Measures (accounts): Profit (Sales, Cost); Market: East (Kokura), West; Size
// (attribute): Small, Large.
struct StatesOutline {
  OutlineDocument *doc = outNewOutlineDocument();
  StatesOutline() {
    outUseRecordingEditorHooks();
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Retail");
    OutlineMember *measures = dim("Measures", OUT_DIM_ACCOUNTS);
    OutlineMember *profit = addTestMember(measures, "Profit");
    addTestMember(profit, "Sales");
    addTestMember(profit, "Cost");
    OutlineMember *market = dim("Market", OUT_DIM_NONE);
    addTestMember(addTestMember(market, "East"), "Kokura");
    addTestMember(market, "West");
    OutlineMember *size = dim("Size", OUT_DIM_ATTRIBUTE);
    addTestMember(size, "Small");
    addTestMember(size, "Large");
  }
  ~StatesOutline() {
    outClearSelection(doc);
    outFreeMemberTree(doc->root, 0);
    doc->root = nullptr;
    outFreeOutlineDocument(doc);
  }
  OutlineMember *dim(const char *name, int type) {
    OutlineMember *d = addTestMember(doc->root, name);
    d->dimensionType = (uint8_t)type;
    return d;
  }
  void select(const std::vector<std::string> &names) {
    outClearSelection(doc);
    for (const std::string &n : names) {
      OutlineMember *m = n == "Retail" ? doc->root : outFindMemberByName(doc->root->firstChild, n.c_str(), 1);
      ASSERT_TRUE(m) << n;
      outAddToSelection(doc, m);
    }
  }
};

// One letter per command in the order of OutCommandStates: "1" enabled, "." greyed.
std::string enabledText(const OutCommandStates &s) {
  std::string t;
  for (int i = 0; i < OUT_STATE_COUNT; i++) t += s.enabled[i] ? '1' : '.';
  return t;
}
// Bar enabled, then the member, dimension, storage, attribute-type, accounts groups and the
// formula button: h hidden, s shown, k kept.
std::string barText(const OutBarState &b) {
  const char code[] = "hsk";
  std::string t = b.enabled ? "E" : "-";
  for (uint8_t v : {b.memberGroup, b.dimensionGroup, b.dimensionStorage, b.attrTypeGroup, b.accountsGroup, b.formulaButton})
    t += code[v];
  return t;
}

TEST(OutlineCommandStates, TablePerSelection) {
  // enabled: add sibling, paste sibling, properties, formula, add child, paste child, sort up,
  // sort down, show children, show descendants, hide, naming sheet, delete, cut, copy.
  struct Case {
    const char *what;
    std::vector<std::string> selected;
    int pasteable;
    const char *enabled;
    const char *bar;
  } cases[] = {
      // Nothing selected: only the attribute naming sheet; nothing reads a missing member.
      {"none", {}, 1, "...........1...", "-hhkhhk"},
      {"root", {"Retail"}, 1, "....11111111...", "-hhkhhk"},
      {"one member with children", {"Profit"}, 1, "111111111111111", "Eshkhss"},
      {"one leaf, nothing to paste", {"West"}, 0, "1.111...1111111", "Eshkhhs"},
      {"a dimension", {"Market"}, 0, "1.111.111111111", "Ehsshhs"},
      {"an accounts dimension", {"Measures"}, 0, "1.111.111111111", "Ehsshss"},
      {"an attribute dimension", {"Size"}, 0, "1.1.1.111111111", "Ehshshh"},
      {"an attribute member", {"Small"}, 1, "111.11..1111111", "Ehhkhhh"},
      {"an accounts member", {"Sales"}, 0, "1.111...1111111", "Eshkhss"},
      {"several, one dimension and generation", {"East", "West"}, 1, "1111.......1111", "Eshkhhs"},
      {"across dimensions", {"East", "Sales"}, 0, "1.11.......11..", "-hhkhhk"},
      {"across generations", {"East", "Kokura"}, 0, "1.11.......11..", "-hhkhhk"},
      {"root among others", {"East", "Retail"}, 1, "...........1...", "-hhkhhk"},
  };
  StatesOutline o;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    o.select(c.selected);
    OutCommandStates s;
    outComputeCommandStates(o.doc, c.pasteable, &s);
    EXPECT_EQ(c.enabled, enabledText(s));
    EXPECT_EQ(c.bar, barText(s.bar));
  }
}

TEST(OutlineCommandStates, NoDocumentGreysEverythingButTheNamingSheet) {
  OutCommandStates s;
  outComputeCommandStates(nullptr, 1, &s);
  EXPECT_EQ("...........1...", enabledText(s));
  EXPECT_EQ("-hhkhhk", barText(s.bar));
}

}  // namespace
