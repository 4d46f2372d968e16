// The property bar without windows: latched buttons per selection, presses with their
// refusals, undo entries and modification flags, and the attribute side of type changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "out_attr.h"
#include "out_propbar.h"
#include "out_testgen.h"

namespace {

// The outline: Measures (accounts): Profit (Sales, Cost), Margin; Market: East (Kokura), West;
// Size (attribute, text): Small, Large; Empty; Hyb (has hybrid members): H1.
// Market is associated with Size and East with Small.
struct BarOutline {
  // The member initialisers run before the constructor body, so doc already exists when the hooks
  // are installed and the tree is built on it.
  OutlineDocument *doc = outNewOutlineDocument();
  std::vector<std::pair<uint32_t, uint32_t>> asked;  // old and new type of each question
  int answer = 1;
  int beeps = 0;
  OutPropBarHost host = {};

  // The build order matters. Hooks come first, then the tree with its properties, then the
  // attribute manager, which needs the finished document, and after it the attribute dimension and
  // its associations. The undo record and change tracking are settled last, so a test starts from
  // a known state.
  BarOutline() {
    outUseRecordingEditorHooks();
    // Starts from the recording hooks and swaps in the two real undo routines. With recorders
    // alone, undoing a type change would leave the dimension as it was, and the undo checks below
    // would fail. The changes are made on a local copy and count only once outSetEditorHooks has
    // installed it.
    OutlineEditorHooks hooks = outEditorHooks();
    hooks.applyDimensionType = outUndoApplyDimensionType;
    hooks.applyAttributeType = outUndoApplyAttributeType;
    outSetEditorHooks(&hooks);
    outInstallAttrHooks();
    doc->trueName = outStrDup("True");
    doc->falseName = outStrDup("False");
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Retail");
    OutlineMember *measures = dim("Measures", OUT_DIM_ACCOUNTS);
    OutlineMember *profit = addTestMember(measures, "Profit");
    OutlineMember *sales = addTestMember(profit, "Sales");
    OutlineMember *cost = addTestMember(profit, "Cost");
    addTestMember(measures, "Margin");
    // Sales and Cost agree on time balance, skip and two-pass but differ on expense reporting and
    // consolidation. Selected together they therefore latch 115, 127 and 113, but neither 118 nor
    // a consolidation button.
    sales->timeBalance = cost->timeBalance = 1;
    sales->skip = cost->skip = 2;
    sales->twoPass = cost->twoPass = 1;
    sales->expenseReporting = 1;
    cost->consolidation = OUT_CONS_SUBTRACT;
    measures->twoPass = 1;
    OutlineMember *market = dim("Market", OUT_DIM_NONE);
    OutlineMember *kokura = addTestMember(addTestMember(market, "East"), "Kokura");
    // Storage buttons start at 119 and consolidation buttons at 107. Kokura's two settings are the
    // ones that latch 122 and 112.
    kokura->shareOption = OUT_SHARE_SHARED;
    kokura->consolidation = OUT_CONS_IGNORE;
    addTestMember(market, "West");
    OutlineMember *size = dim("Size", OUT_DIM_NONE);
    addTestMember(size, "Small");
    addTestMember(size, "Large");
    dim("Empty", OUT_DIM_NONE);
    OutlineMember *hyb = dim("Hyb", OUT_DIM_NONE);
    // The hybrid button needs both fields: hybridDimension is the state it shows, and
    // hasHybridMembers decides whether it applies at all. The latch test clears the second alone
    // and expects 134 to go out.
    hyb->hasHybridMembers = 1;
    hyb->hybridDimension = 1;
    addTestMember(hyb, "H1");
    EXPECT_EQ(0, outCreateAttrMgr(doc));
    EXPECT_EQ(0, outMakeAttrDimension(size, OUT_ATTR_TEXT, doc));
    EXPECT_EQ(0, associate("Market", "Size"));
    EXPECT_EQ(0, associate("East", "Small"));
    // Tests compare the undo kind with OUT_UNDO_NONE and read the last change record, so both must
    // reflect the press and not the setup. The undo record is emptied here, and tracking goes on
    // only once the outline is complete.
    outSetUndoRecord(doc, OUT_UNDO_NONE, nullptr);
    doc->changeTracking = 1;
    // The host keeps a pointer to this very object, and the destructor frees doc. A BarOutline
    // must therefore stay where it was built: a copy would report its questions and beeps to the
    // first object, and the document would be freed twice.
    host.context = this;
    // The lambda captures nothing and reaches the fixture through the context pointer. It notes
    // the question before answering, so a refused change is counted in asked too.
    host.confirmDimTypeChange = [](void *c, uint32_t from, uint32_t to) {
      auto *self = static_cast<BarOutline *>(c);
      self->asked.push_back({from, to});
      return self->answer;
    };
    host.beep = [](void *c) { static_cast<BarOutline *>(c)->beeps++; };
  }
  // The selection and the attribute manager are released while the document they belong to still
  // exists. The hooks are reset last, so they remain in place during the whole teardown.
  ~BarOutline() {
    outClearSelection(doc);
    outFreeAttrMgr(doc);
    freeGenerated(doc);
    outSetAttrEditHooks(nullptr);
    outSetEditorHooks(nullptr);
  }
  // The root must exist already. The type is set after the member is added, and callers add
  // children only afterwards.
  OutlineMember *dim(const char *name, int type) {
    OutlineMember *d = addTestMember(doc->root, name);
    d->dimensionType = (uint8_t)type;
    return d;
  }
  // Looks the name up in the tree on each call, so it sees the current outline. The check is not
  // fatal: a misspelt name is reported, but the caller still gets null and goes on with it.
  OutlineMember *operator[](const std::string &name) {
    OutlineMember *m = outFindMemberByName(doc->root, name.c_str(), 1);
    EXPECT_TRUE(m) << name;
    return m;
  }
  // Builds a list of one entry, ended by the null next pointer. Generation 2 is a dimension, as
  // the root is made with generation 1, and dimensions and members have separate association
  // routines. So ("Market", "Size") takes the first route and ("East", "Small") the second.
  int associate(const char *member, const char *attr) {
    MemberRef entry = {(*this)[attr], nullptr};
    OutlineMember *m = (*this)[member];
    return m->generation == 2 ? outSetDimAttrAssociations(&entry, m, doc)
                              : outSetMemberAttrAssociations(&entry, m, doc);
  }
  // Replaces the selection instead of adding to it. An empty list leaves nothing selected, which
  // the first latch case uses.
  void select(const std::vector<std::string> &names) {
    outClearSelection(doc);
    for (const std::string &n : names) outAddToSelection(doc, (*this)[n]);
  }
  // Asks about each button id from first to last, so the text is in ascending order and can be
  // compared as a whole, for example "102 119" for a plain dimension. No latched button gives an
  // empty string.
  std::string latched(int enabled = 1) {
    OutPropBarLatch latch;
    outComputeLatchedButtons(doc, enabled, &latch);
    std::string t;
    for (uint32_t id = OUT_PB_FIRST; id <= OUT_PB_LAST; id++)
      if (outIsButtonLatched(latch, id)) t += (t.empty() ? "" : " ") + std::to_string(id);
    return t;
  }
  // Every property a press may change, per member: consolidation, two-pass, expense, time
  // balance, skip, share, dimension type, attribute type, hybrid.
  std::string props(const std::vector<std::string> &names) {
    // The letters follow the order of the list above: Cost starts as "Cost c2 p1 e0 b1 k2 s0 d1 a0
    // h0;", which is subtract, two-pass, no expense, time balance 1 and skip 2. Members appear in
    // the order asked for, so texts taken before and after a press compare directly.
    std::string t;
    for (const std::string &n : names) {
      OutlineMember *m = (*this)[n];
      char buf[96];
      snprintf(buf, sizeof buf, "%s c%u p%u e%u b%u k%u s%u d%u a%u h%u;", n.c_str(), m->consolidation, m->twoPass,
               m->expenseReporting, m->timeBalance, m->skip, m->shareOption, m->dimensionType, m->attributeType,
               m->hybridDimension);
      t += buf;
    }
    return t;
  }
  // Acts on whatever select left selected. Questions and beeps go through the host into asked,
  // answer and beeps; the rest of the outcome comes back in the returned effect.
  OutPropBarEffect press(uint32_t id) {
    OutPropBarEffect e;
    outPropertyBarPress(doc, id, &host, &e);
    return e;
  }
};

// The button groups a press wants redrawn, each named by its first button, in the order reported.
// Time balance none gives "114 125" because it resets skip as well.
std::string groupsText(const OutPropBarEffect &e) {
  std::string t;
  for (uint32_t i = 0; i < e.groupCount; i++) t += (i ? " " : "") + std::to_string(e.groups[i]);
  return t;
}

// A button is latched only if the selected members agree on its value. Sales alone gives 115 for
// time balance 1 (114 + 1) and 127 for skip 2 (125 + 2). Adding Margin, which has neither, nor
// two-pass or expense, leaves just 107 and 119.
TEST(OutlinePropertyBar, LatchedButtonsPerSelection) {
  struct Case {
    const char *what;
    std::vector<std::string> selected;
    int enabled;
    const char *latched;
  } cases[] = {
      {"nothing selected", {}, 1, ""},
      {"a disabled bar", {"Market"}, 0, ""},
      {"a plain dimension", {"Market"}, 1, "102 119"},
      {"the accounts dimension: type, two-pass, no time balance, no skip", {"Measures"}, 1, "103 113 114 119 125"},
      {"one accounts member", {"Sales"}, 1, "107 113 115 118 119 127"},
      {"members that agree on some fields and differ on others", {"Sales", "Cost"}, 1, "113 115 119 127"},
      {"members that agree only on consolidation and storage", {"Sales", "Margin"}, 1, "107 119"},
      {"a shared member ignored in consolidation", {"Kokura"}, 1, "112 122"},
      {"an attribute dimension", {"Size"}, 1, "119 129 130"},
      {"a member of an attribute dimension: no attribute type below the dimension", {"Small"}, 1, "107 119"},
      {"a hybrid dimension", {"Hyb"}, 1, "102 119 134"},
  };
  for (const Case &c : cases) {
    BarOutline o;
    o.select(c.selected);
    EXPECT_EQ(c.latched, o.latched(c.enabled)) << c.what;
  }
  BarOutline o;
  o.select({"Empty"});
  // The type is changed behind the selection's back. The latches are computed from the members at
  // the time of the call, so no new select is needed. Both currency types share button 106.
  o["Empty"]->dimensionType = OUT_DIM_CURRENCY_TYPE;
  EXPECT_EQ("106 119", o.latched()) << "currency type";
  o["Empty"]->dimensionType = OUT_DIM_CURRENCY_PARTITION;
  EXPECT_EQ("106 119", o.latched()) << "currency partition";
  o["Hyb"]->hasHybridMembers = 0;
  o.select({"Hyb"});
  EXPECT_EQ("102 119", o.latched()) << "hybrid flag without hybrid members";
}

// Each case runs its presses on a fresh outline, then compares properties, beeps, modification
// flag and redrawn groups, and finally undoes the last press.
TEST(OutlinePropertyBar, PressesTheirEffectsAndUndo) {
  struct Case {
    const char *what;
    std::vector<std::string> selected;
    std::vector<uint32_t> presses;
    const char *after;  // props of the selection after the presses; null: unchanged
    int beeps;
    // 0 means nothing was modified, 1 a property change, and 3 a change of storage, which also
    // counts as a change of structure.
    uint32_t modified;  // of the last press
    const char *groups; // of the last press
  } cases[] = {
      {"consolidation does nothing on a dimension", {"Market"}, {108}, nullptr, 0, 0, ""},
      {"a dimension type does nothing on a member", {"East"}, {103}, nullptr, 0, 0, ""},
      {"consolidation on every selected member", {"Sales", "Cost"}, {110},
       "Sales c4 p1 e1 b1 k2 s0 d1 a0 h0;Cost c4 p1 e0 b1 k2 s0 d1 a0 h0;", 0, 1, "107"},
      {"two-pass on a mixed selection sets all", {"Sales", "Margin"}, {113},
       "Sales c1 p1 e1 b1 k2 s0 d1 a0 h0;Margin c1 p1 e0 b0 k0 s0 d1 a0 h0;", 0, 1, "113"},
      {"a second two-pass press clears all", {"Sales", "Margin"}, {113, 113},
       "Sales c1 p0 e1 b1 k2 s0 d1 a0 h0;Margin c1 p0 e0 b0 k0 s0 d1 a0 h0;", 0, 1, "113"},
      {"expense on a mixed selection sets all", {"Sales", "Cost"}, {118},
       "Sales c1 p1 e1 b1 k2 s0 d1 a0 h0;Cost c2 p1 e1 b1 k2 s0 d1 a0 h0;", 0, 1, "118"},
      {"a second expense press clears all", {"Sales", "Cost"}, {118, 118},
       "Sales c1 p1 e0 b1 k2 s0 d1 a0 h0;Cost c2 p1 e0 b1 k2 s0 d1 a0 h0;", 0, 1, "118"},
      {"expense outside the accounts dimension does nothing", {"East"}, {118}, nullptr, 0, 0, ""},
      {"time balance average", {"Sales", "Margin"}, {117},
       "Sales c1 p1 e1 b3 k2 s0 d1 a0 h0;Margin c1 p0 e0 b3 k0 s0 d1 a0 h0;", 0, 1, "114"},
      {"time balance none resets skip and redraws the skip buttons", {"Sales", "Cost"}, {114},
       "Sales c1 p1 e1 b0 k0 s0 d1 a0 h0;Cost c2 p1 e0 b0 k0 s0 d1 a0 h0;", 0, 1, "114 125"},
      {"skip with a member without time balance beeps", {"Sales", "Margin"}, {126}, nullptr, 1, 0, ""},
      {"skip on members with time balance", {"Sales", "Cost"}, {128},
       "Sales c1 p1 e1 b1 k3 s0 d1 a0 h0;Cost c2 p1 e0 b1 k3 s0 d1 a0 h0;", 0, 1, "125"},
      {"label only with a leaf among the selection beeps", {"Profit", "Margin"}, {121}, nullptr, 1, 0, ""},
      {"label only on parents is a structure change", {"Profit"}, {121}, "Profit c1 p0 e0 b0 k0 s2 d1 a0 h0;", 0, 3,
       "119"},
      {"dynamic calc on a member is a structure change", {"Sales"}, {124}, "Sales c1 p1 e1 b1 k2 s5 d1 a0 h0;", 0, 3,
       "119"},
      {"storage on a dimension", {"Market"}, {120}, "Market c1 p0 e0 b0 k0 s1 d1 a0 h0;", 0, 3, "119"},
      {"hybrid analysis on a dimension without hybrid members does nothing", {"Market"}, {134}, nullptr, 0, 0, ""},
      {"hybrid analysis on a member does nothing", {"H1"}, {134}, nullptr, 0, 0, ""},
      {"hybrid analysis toggled off on its dimension", {"Hyb"}, {134}, "Hyb c1 p0 e0 b0 k0 s0 d1 a0 h0;", 0, 1,
       "119"},
      {"hybrid analysis toggled back on", {"Hyb"}, {134, 134}, "Hyb c1 p0 e0 b0 k0 s0 d1 a0 h1;", 0, 1, "119"},
      {"a dimension type of a plain dimension without members", {"Empty"}, {104},
       "Empty c1 p0 e0 b0 k0 s0 d3 a0 h0;", 0, 1, "102"},
  };
  for (const Case &c : cases) {
    BarOutline o;
    o.select(c.selected);
    const std::string before = o.props(c.selected);
    OutPropBarEffect e = {};
    // Only the effect of the last press is kept, while o.beeps adds up over all presses of the
    // case.
    for (uint32_t id : c.presses) e = o.press(id);
    const std::string after = o.props(c.selected);
    EXPECT_EQ(c.after ? c.after : before, after) << c.what;
    EXPECT_EQ(c.beeps, o.beeps) << c.what;
    EXPECT_EQ(c.modified, e.modified) << c.what;
    EXPECT_EQ(c.groups, groupsText(e)) << c.what;
    uint32_t id = c.presses.back();
    // A press without effect leaves no undo record, and neither does the hybrid button, although
    // it does change the dimension. Without the second condition the two hybrid toggles would be
    // expected to have an undo kind.
    bool recorded = c.after && id != OUT_PB_HYBRID;
    EXPECT_EQ(recorded ? outPropertyUndoKind(id) : (uint32_t)OUT_UNDO_NONE, o.doc->undo.kind) << c.what;
    if (!recorded) continue;
    // Undo gives every member back its own value from before the last press.
    outUndo(o.doc);
    // One undo goes back one press. After a single press that is the starting state. After two it
    // is the state in between: two-pass on Sales and Margin goes from 1,0 to 1,1 to 0,0, and undo
    // returns to 1,1, which is neither the start nor the end.
    if (c.presses.size() == 1) {
      EXPECT_EQ(before, o.props(c.selected)) << c.what << " undone";
    } else {
      EXPECT_NE(after, o.props(c.selected)) << c.what << " undone";
    }
  }
}

TEST(OutlinePropertyBar, UndoOfTimeBalanceNoneGivesSkipBack) {
  BarOutline o;
  // Gives the two members different skip values, 1 and 2. In the table above both have 2, where
  // one value saved for the whole selection would pass as well; here undo must have kept a value
  // per member.
  o["Cost"]->skip = 1;
  o.select({"Sales", "Cost"});
  const std::string before = o.props({"Sales", "Cost"});
  EXPECT_EQ(1, o.press(114).changed);
  outUndo(o.doc);
  EXPECT_EQ(before, o.props({"Sales", "Cost"}));
  EXPECT_EQ("113 115 119", o.latched()) << "skip differs again, so no skip button is latched";
}

// Covers the question asked before a type change, the change record it leaves and the parts of the
// bar shown afterwards. Only dimensions with members bring up the question; Empty is changed even
// though the prepared answer is a refusal.
TEST(OutlinePropertyBar, DimensionTypeToAndFromAttribute) {
  struct Case {
    const char *what;
    const char *dimension;
    uint32_t id;
    int answer;
    int asked;           // a question came
    uint32_t typeAfter;  // dimension type of the dimension afterwards
    // Becoming an attribute dimension is logged as a deletion, and leaving that state as an
    // addition. A change between standard types, such as none to time, adds no record.
    uint32_t changeKind; // kind of the last change record, 0 for none
  } cases[] = {
      {"a dimension with members made an attribute dimension", "Market", 129, 1, 1, OUT_DIM_ATTRIBUTE, OUT_CHANGE_DELETE},
      {"refused: nothing changes", "Market", 129, 0, 1, OUT_DIM_NONE, 0},
      {"a dimension without members is not asked", "Empty", 129, 0, 0, OUT_DIM_ATTRIBUTE, OUT_CHANGE_DELETE},
      {"an attribute dimension in use made accounts", "Size", 103, 1, 1, OUT_DIM_ACCOUNTS, OUT_CHANGE_ADD},
      {"refused for the attribute dimension in use", "Size", 102, 0, 1, OUT_DIM_ATTRIBUTE, 0},
      {"a dimension with members between standard types", "Market", 104, 1, 1, OUT_DIM_TIME, 0},
  };
  for (const Case &c : cases) {
    BarOutline o;
    o.answer = c.answer;
    o.select({c.dimension});
    // The pointer is taken before the press and read after it, so a type change has to work on the
    // same member object and not replace it.
    OutlineMember *d = o[c.dimension];
    OutPropBarEffect e = o.press(c.id);
    EXPECT_EQ(c.asked, (int)o.asked.size()) << c.what;
    EXPECT_EQ(c.typeAfter, d->dimensionType) << c.what;
    OutlineChange *last = outLastChange(o.doc);
    EXPECT_EQ(c.changeKind, last ? last->kind : 0u) << c.what;
    // Only a question that was asked and refused leaves the outline unchanged. For Empty the
    // answer is 0 too, but asked is 0, so changed is expected to be 1.
    EXPECT_EQ(c.asked && !c.answer ? 0 : 1, e.changed) << c.what;
    if (!e.changed) {
      EXPECT_EQ(OUT_UNDO_NONE, o.doc->undo.kind) << c.what;
      continue;
    }
    EXPECT_EQ(OUT_UNDO_DIMENSION_TYPE, o.doc->undo.kind) << c.what;
    EXPECT_EQ(1, e.redrawWindow) << c.what;
    // The bar has two layouts: an attribute dimension shows the attribute types and hides
    // dimension storage, other types do the reverse. The accounts group appears for accounts
    // alone.
    bool attribute = c.typeAfter == OUT_DIM_ATTRIBUTE;
    EXPECT_EQ(attribute ? OUT_BAR_SHOW : OUT_BAR_HIDE, e.bar.attrTypeGroup) << c.what;
    EXPECT_EQ(attribute ? OUT_BAR_HIDE : OUT_BAR_SHOW, e.bar.dimensionStorage) << c.what;
    EXPECT_EQ(c.typeAfter == OUT_DIM_ACCOUNTS ? OUT_BAR_SHOW : OUT_BAR_HIDE, e.bar.accountsGroup) << c.what;
    // Every member below follows the dimension in or out of the attribute data.
    for (OutlineMember *m = d->firstChild; m; m = m->nextSibling)
      EXPECT_EQ(attribute ? OUT_DIM_ATTRIBUTE : OUT_DIM_NONE, m->dimensionType) << c.what << " " << m->name;
    // Reached for Market and Empty, which had no attribute type before. A dimension newly made an
    // attribute dimension starts as text.
    if (attribute) {
      EXPECT_EQ(OUT_ATTR_TEXT, d->attributeType) << c.what;
    }
  }
}

TEST(OutlinePropertyBar, AttributeDimensionDroppedLeavesNoAssociationBehind) {
  BarOutline o;
  // Makes sure the associations exist before the press. Otherwise the zero counts expected
  // afterwards would prove nothing.
  ASSERT_EQ(1u, o["Market"]->associationCount);
  ASSERT_EQ(1, o["Size"]->hasAttributeMembers);
  o.select({"Size"});
  // Size has members, so this press asks first; the default answer of 1 lets it go through.
  o.press(102);
  EXPECT_EQ(OUT_DIM_NONE, o["Size"]->dimensionType);
  EXPECT_EQ(0u, o["Market"]->associationCount) << "the base dimension keeps no association with Size";
  EXPECT_EQ(0, outHasAttrAssociations(o["East"]));
  // Undo makes Size an attribute dimension of its old type again.
  outUndo(o.doc);
  EXPECT_EQ(OUT_DIM_ATTRIBUTE, o["Size"]->dimensionType);
  EXPECT_EQ(OUT_ATTR_TEXT, o["Size"]->attributeType);
  EXPECT_EQ(OUT_DIM_ATTRIBUTE, o["Small"]->dimensionType);
}

TEST(OutlinePropertyBar, UndoOfAttributeDimensionGivesTheOldTypeBack) {
  BarOutline o;
  o.select({"Market"});
  o.press(129);
  ASSERT_EQ(OUT_DIM_ATTRIBUTE, o["Market"]->dimensionType);
  EXPECT_EQ("119 129 130", o.latched());
  // The first undo swaps the old type in and leaves a record that leads back, so a second outUndo
  // works as a redo.
  outUndo(o.doc);
  EXPECT_EQ(OUT_DIM_NONE, o["Market"]->dimensionType);
  EXPECT_EQ(OUT_DIM_NONE, o["East"]->dimensionType);
  EXPECT_EQ("102 119", o.latched());
  outUndo(o.doc);  // redo
  EXPECT_EQ(OUT_DIM_ATTRIBUTE, o["Market"]->dimensionType);
}

// Both types latch the same button, so the dimension type itself has to be checked. Outline type 1
// gives the currency type, 0 the currency partition.
TEST(OutlinePropertyBar, CurrencyButtonFollowsTheOutlineType) {
  for (uint32_t outlineType : {0u, 1u}) {
    BarOutline o;
    o.doc->outlineType = outlineType;
    o.select({"Empty"});
    o.press(106);
    EXPECT_EQ(outlineType == 1 ? OUT_DIM_CURRENCY_TYPE : OUT_DIM_CURRENCY_PARTITION, o["Empty"]->dimensionType);
  }
}

// Direct children only, in sibling order, so the place of an inserted member is checked along with
// its presence.
std::vector<std::string> childNames(OutlineMember *d) {
  std::vector<std::string> names;
  for (OutlineMember *m = d->firstChild; m; m = m->nextSibling) names.push_back(m->name);
  return names;
}

// A boolean attribute dimension needs a member for each of the document's two names. Missing ones
// go in front of the existing children, with True before False; those already present stay where
// they are. With True added last to Small and Large, only False is inserted, giving False, Small,
// Large, True.
TEST(OutlinePropertyBar, BooleanAttributeTypeAddsTrueAndFalse) {
  struct Case {
    const char *what;
    std::vector<std::string> extra;  // children added to Size first
    std::vector<std::string> children;
  } cases[] = {
      {"both missing: True first", {}, {"True", "False", "Small", "Large"}},
      {"True present: only False added", {"True"}, {"False", "Small", "Large", "True"}},
      {"both present: nothing added", {"False", "True"}, {"Small", "Large", "False", "True"}},
  };
  for (const Case &c : cases) {
    BarOutline o;
    OutlineMember *size = o["Size"];
    for (const std::string &n : c.extra) {
      addTestMember(size, n.c_str());
      // The added child came after the fixture had turned Size into an attribute dimension, so the
      // conversion is run again to take it in.
      ASSERT_EQ(0, outMakeAttrDimension(size, OUT_ATTR_TEXT, o.doc));
    }
    o.select({"Size"});
    OutPropBarEffect e = o.press(132);
    // A full refresh is expected even when both names were present and no row was added. The date
    // type in the next test asks for the selected rows only.
    EXPECT_EQ(OUT_PB_ROWS_REFRESH, e.rows) << c.what;
    EXPECT_EQ(c.children, childNames(size)) << c.what;
    for (OutlineMember *m = size->firstChild; m; m = m->nextSibling)
      EXPECT_EQ(OUT_ATTR_BOOLEAN, m->attributeType) << c.what << " " << m->name;
    EXPECT_EQ("119 129 132", o.latched()) << c.what;
    outUndo(o.doc);
    EXPECT_EQ(OUT_ATTR_TEXT, size->attributeType) << c.what;
    EXPECT_EQ(OUT_ATTR_TEXT, size->firstChild->attributeType) << c.what;
  }
}

// The first two presses change nothing and leave no undo record, so one outline serves the whole
// test. The last press shows that a real change reaches the members below as well.
TEST(OutlinePropertyBar, AttributeTypeRefusals) {
  BarOutline o;
  o.select({"Size"});
  EXPECT_EQ(0, o.press(130).changed) << "the type it has";
  o.select({"Market"});
  EXPECT_EQ(0, o.press(131).changed) << "no attribute dimension";
  EXPECT_EQ(OUT_UNDO_NONE, o.doc->undo.kind);
  o.select({"Size"});
  OutPropBarEffect e = o.press(133);
  EXPECT_EQ(1, e.changed);
  EXPECT_EQ(OUT_PB_ROWS_SELECTED, e.rows);
  EXPECT_EQ(OUT_ATTR_DATE, o["Small"]->attributeType);
}

// Any button id yields its whole group in ascending order. Attribute button 129 belongs with
// dimension types 102 to 106. Button 134 yields the storage group 119 to 124 without being listed
// in it, and an id outside the bar yields none.
TEST(OutlinePropertyBar, ButtonGroups) {
  struct Case {
    uint32_t id;
    std::vector<uint32_t> members;
  } cases[] = {
      {104, {102, 103, 104, 105, 106, 129}}, {110, {107, 108, 109, 110, 111, 112}}, {113, {113}},
      {116, {114, 115, 116, 117}},           {118, {118}},                          {134, {119, 120, 121, 122, 123, 124}},
      {127, {125, 126, 127, 128}},           {131, {130, 131, 132, 133}},           {100, {}},
  };
  for (const Case &c : cases) {
    // The largest group has six buttons, so eight places are enough.
    uint32_t ids[8];
    uint32_t n = outButtonGroupMembers(c.id, ids);
    EXPECT_EQ(c.members, std::vector<uint32_t>(ids, ids + n)) << c.id;
  }
}

}  // namespace
