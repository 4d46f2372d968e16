// Rules model: field arrays, rule construction, the dimension list.
#include <gtest/gtest.h>

#include <string>

#include "out_model.h"
#include "rules_fixture.h"

namespace {

// Exercises the in-memory rules model through its own functions: the field arrays of an editor
// state, rule blocks, number-ordered entry lists and the dimension list. Each test builds its
// data, applies an operation and compares the outcome, often flattened to a short string so that
// order and content are checked at once. Lists are singly linked, and the first dimension also
// holds a pointer to the last, which appends and removals must keep right. The later tests bring
// the dimension list in line with an outline, given as an array or as a member tree, and then
// filter it by kind and mode.
TEST(RulesModel, NewStateHasTwentyFieldsOfWidth12) {
  DatEditorState* s = datNewEditorState(testContext());
  EXPECT_EQ(s->fieldCount, 20u);
  EXPECT_EQ(s->fieldCapacity, 20u);
  for (uint32_t i = 0; i < 20; ++i) {
    ASSERT_NE(s->fields[i], nullptr);
    EXPECT_EQ(s->fields[i]->trim, 1u);
    EXPECT_EQ(s->columnWidths[i], 12.0);
  }
  datFreeEditorState(s);
}

TEST(RulesModel, GrowingKeepsTheFieldsInUseAndGivesNewSlotsTheDefaultWidth) {
  struct Row {
    uint32_t inUse;
    uint32_t capacity;
  } rows[] = {{20, 25}, {18, 25}, {10, 15}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.inUse);
    DatEditorState* s = makeState(20, {});
    s->fieldCount = r.inUse;
    // The last field in use is remembered by address, so growing has to carry the same record
    // over, not make an equal one.
    DatField* kept = s->fields[r.inUse - 1];
    ASSERT_EQ(datGrowFieldArrays(s, r.capacity), 1);
    EXPECT_EQ(s->fieldCapacity, r.capacity);
    EXPECT_EQ(s->fields[r.inUse - 1], kept);
    EXPECT_EQ(s->columnWidths[r.inUse - 1], 12.0);
    // Checking starts at the in-use count, not at the old capacity. With 18 in use and 25 asked
    // for, slots 18 and 19 must come out as blank as slots 20 to 24.
    for (uint32_t i = r.inUse; i < r.capacity; ++i) {
      ASSERT_NE(s->fields[i], nullptr);
      EXPECT_EQ(s->fields[i]->dataLoadName, nullptr) << i;
      EXPECT_EQ(s->columnWidths[i], kDatDefaultColumnWidth) << i;
      EXPECT_EQ(s->headerFields[i], nullptr) << i;
    }
    datFreeEditorState(s);
  }
}

// A new rule starts with one body. In these rows only subtypes 20 and 21 get head data, and a body
// has a data block exactly when createdDataSize is not 0. Sizes that contain pointers are written
// with kPtr: subtype 9 takes 5 + 2 * 8 = 21 bytes with 8-byte pointers.
TEST(RulesModel, NewRuleBlocks) {
  using namespace qorrule;
  struct Row {
    uint32_t kind, subtype;
    bool headData;
    uint32_t dataSize;  // 0: no data block
  } rows[] = {
      {1, 18, false, 24 + 2 * kPtr}, {5, 21, true, 0}, {6, 20, true, 0}, {1, 26, false, 0},
      {1, 8, false, 0},  {1, 1, false, 1}, {1, 9, false, 5 + 2 * kPtr}, {1, 16, false, 10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.subtype);
    DatRule* rule = datNewRule(r.kind, r.subtype);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->bodyCount, 1u);
    EXPECT_EQ(rule->head->headData != nullptr, r.headData);
    EXPECT_EQ(rule->body[0]->data != nullptr, r.dataSize != 0);
    EXPECT_EQ(createdDataSize(r.subtype), r.dataSize);
    qORFreeRule(nullptr, rule);
  }
  // With 4-byte pointers the formulas come to 24 + 8 = 32 and 5 + 8 = 13. The literals pin the
  // layout without going through kPtr.
  if (kPtr == 4) {
    EXPECT_EQ(createdDataSize(18), 32u);
    EXPECT_EQ(createdDataSize(9), 13u);
    EXPECT_EQ(kHeadSize, 10u);
  }
}

// datInsertEntry sorts by number but lets equal numbers in, so both 5s stay. Refusing duplicates
// is left to datAddEntry, which answers DAT_ENTRY_EXISTS.
TEST(RulesModel, EntriesGoInNumberOrder) {
  DatDimensionEntry* head = nullptr;
  for (uint32_t n : {5u, 1u, 9u, 5u, 3u}) {
    DatDimensionEntry* e = static_cast<DatDimensionEntry*>(datAlloc(sizeof(DatDimensionEntry)));
    e->number = n;
    datInsertEntry(e, &head);
  }
  std::string order;
  // Running the numbers together is unambiguous only because each has a single digit.
  for (DatDimensionEntry* e = head; e; e = e->next) order += std::to_string(e->number);
  EXPECT_EQ(order, "13559");
  datFreeEntryList(&head);
}

std::string dimensionNames(const DatDimension* head) {
  std::string out;
  for (; head; head = head->next) out += std::string(head->name) + (head->next ? "," : "");
  return out;
}

// The list goes A,B,C to A,B to A,B,D to B,D to B,D,E. Removing C takes away the tail itself, so
// the tail must step back to B before D is appended; removing A takes away the record that holds
// the tail pointer, so it must pass to B, the new head.
TEST(RulesModel, DimensionListKeepsItsTail) {
  DatDimension* head = nullptr;
  for (const char* n : {"A", "B", "C"}) datAppendDimension(&head, datNewDimension(n));
  datRemoveDimension(&head, "C");
  datAppendDimension(&head, datNewDimension("D"));
  datRemoveDimension(&head, "A");
  datAppendDimension(&head, datNewDimension("E"));
  EXPECT_EQ(dimensionNames(head), "B,D,E");
  EXPECT_STREQ(head->tail->name, "E");
  EXPECT_EQ(datFindDimension(head, "d", 0), head->next);
  EXPECT_EQ(datFindDimension(head, "d", 1), nullptr);
  datFreeDimensionList(&head);
}

// Dimension names compare by the product's one case rule: ASCII and full-width Latin letters
// fold, other double-byte characters compare whole.
TEST(RulesModel, DimensionNamesCompareByTheOneCaseRule) {
  // The two katakana differ only in their trail bytes, 0x41 and 0x61, which are ASCII "A" and "a".
  // Folding byte by byte would wrongly make them equal, so characters must be split before case is
  // compared.
  struct Row {
    const char* stored;
    const char* sought;
    uint32_t caseSensitive;
    bool found;
  } rows[] = {
      {"Market", "mARKET", 0, true},
      {"Market", "mARKET", 1, false},
      {"\x82\x60\x82\x61", "\x82\x81\x82\x82", 0, true},   // full-width AB, ab
      {"\x82\x60\x82\x61", "\x82\x81\x82\x82", 1, false},
      {"\x83\x41", "\x83\x61", 0, false},                   // two different katakana
      {"\x82\x60", "A", 0, false},                            // full-width is not ASCII
  };
  for (const Row& r : rows) {
    DatDimension* head = nullptr;
    datAppendDimension(&head, datNewDimension(r.stored));
    EXPECT_EQ(datFindDimension(head, r.sought, r.caseSensitive) != nullptr, r.found) << r.sought;
    datFreeDimensionList(&head);
  }
}

// "Old" goes because neither the outline nor a setting holds it. "Rules" stays for definedInRules
// and "Kept" for settingW, "Market" matches "MARKET" and keeps its stored spelling, and "Product"
// is appended. "Attr" is not added, as its third value is 1.
TEST(RulesModel, SyncDimensionsWithTheOutline) {
  DatEditorState* s = datNewEditorState(testContext());
  for (const char* n : {"Old", "Rules", "Kept", "Market"}) datAppendDimension(&s->dimensions, datNewDimension(n));
  datFindDimension(s->dimensions, "Rules", 0)->definedInRules = 1;
  datFindDimension(s->dimensions, "Kept", 0)->settingW = 1;
  s->dimensionDefault3 = 1;
  // These are distinct addresses with no object behind them: the sync may store them but must not
  // read through them.
  OutlineMember* product = reinterpret_cast<OutlineMember*>(0x10);
  OutlineMember* market = reinterpret_cast<OutlineMember*>(0x20);
  OutlineMember* helper = reinterpret_cast<OutlineMember*>(0x30);
  DatOutlineDimension dims[] = {{market, "MARKET", 0}, {product, "Product", 0}, {helper, "Attr", 1}};
  datSyncDimensionList(&s->dimensions, s, dims, 3);
  EXPECT_EQ(dimensionNames(s->dimensions), "Rules,Kept,Market,Product");
  DatDimension* p = datFindDimension(s->dimensions, "Product", 0);
  EXPECT_EQ(p->settingA, 3);
  EXPECT_EQ(p->outlineMember, product);
  EXPECT_EQ(datFindDimension(s->dimensions, "Market", 0)->outlineMember, market);
  EXPECT_STREQ(s->dimensions->tail->name, "Product");

  // An outline without dimensions is valid input, even with a null array. "Market" and "Product"
  // now go too, since only the outline held them.
  datSyncDimensionList(&s->dimensions, s, nullptr, 0);
  EXPECT_EQ(dimensionNames(s->dimensions), "Rules,Kept");
  datFreeEditorState(s);
}

// Members are put in front of each other, so the tree reads Year, Product, Colour. Year is skipped
// for its attribute role, "Stale" is dropped, and the other two are appended in tree order.
TEST(RulesModel, SyncDimensionsWithAnOutlineTree) {
  DatEditorState* s = datNewEditorState(testContext());
  datAppendDimension(&s->dimensions, datNewDimension("Stale"));
  OutlineMember* root = outNewMember(1);
  const char* names[] = {"Colour", "Product", "Year"};
  for (const char* n : names) {
    OutlineMember* m = outNewMember(2);
    m->name = outStrDup(n);
    outAddFirstChild(root, m);
  }
  root->firstChild->attributeRole = OUT_ROLE_ATTRIBUTE_CALC;  // "Year" added last is first
  s->outline.root = root;
  datSyncDimensions(&s->dimensions, s);
  EXPECT_EQ(dimensionNames(s->dimensions), "Product,Colour");
  EXPECT_EQ(datFindDimension(s->dimensions, "Product", 1)->outlineMember, root->firstChild->nextSibling);
  datFreeEditorState(s);
}

// The dialogs' dimension lists: outline dimensions, rules-only ones and attribute dimensions
// of either origin, through each kind and mode.
TEST(RulesModel, DimensionListsChooseByKindAndMode) {
  OutlineMember standard{}, attribute{};
  attribute.dimensionType = OUT_DIM_ATTRIBUTE;
  char base[] = "Product";
  DatDimension outline{}, outlineAttr{}, rulesOnly{}, rulesAttr{}, neither{};
  outline.inOutline = 1, outline.outlineMember = &standard;
  outlineAttr.inOutline = 1, outlineAttr.outlineMember = &attribute;
  rulesOnly.definedInRules = 1;
  // A rules-only dimension counts as an attribute dimension when textI is set, while one in the
  // outline goes by its member's dimensionType.
  rulesAttr.definedInRules = 1, rulesAttr.textI = base;
  const DatDimension* records[] = {&outline, &outlineAttr, &rulesOnly, &rulesAttr, &neither};
  // Mode 1 takes dimensions of either origin, 3 those in the outline and 2 those only in the
  // rules; the kind then narrows the choice. Standard with mode 1 gives "ynynn": the plain outline
  // record and the plain rules record. A record of neither origin is never chosen.
  struct Case {
    DatDimensionKind kind;
    uint32_t mode;
    const char* chosen;  // one letter per record: y chosen
  } cases[] = {
      {DAT_DIMS_ALL, 1, "yyyyn"},       {DAT_DIMS_ALL, 3, "yynnn"},       {DAT_DIMS_ALL, 2, "nnyyn"},
      {DAT_DIMS_STANDARD, 1, "ynynn"},  {DAT_DIMS_STANDARD, 3, "ynnnn"},  {DAT_DIMS_STANDARD, 2, "nnynn"},
      {DAT_DIMS_ATTRIBUTE, 1, "nynyn"}, {DAT_DIMS_ATTRIBUTE, 3, "nynnn"}, {DAT_DIMS_ATTRIBUTE, 2, "nnnyn"},
  };
  for (const Case& c : cases) {
    std::string got;
    for (const DatDimension* d : records) got += datDimensionChosen(d, c.kind, c.mode) ? 'y' : 'n';
    EXPECT_EQ(got, c.chosen) << "kind " << c.kind << " mode " << c.mode;
  }
}

}  // namespace
