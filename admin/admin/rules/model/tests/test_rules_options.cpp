// The settings dialogs' model side: pasted member names, the global options' OK, entry lists,
// deep copies of the dimension list, the build-method encoding and dimensions added by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dat_dimlist.h"
#include "dat_options.h"
#include "rules_fixture.h"

namespace {

std::string entries(const DatDimensionEntry* e) {
  std::string out;
  for (; e; e = e->next) out += (out.empty() ? "" : ",") + std::to_string(e->number) + " " + (e->text ? e->text : "-");
  return out;
}

std::string names(const DatDimension* d) {
  std::string out;
  for (; d; d = d->next) out += std::string(out.empty() ? "" : ",") + d->name;
  return out;
}

TEST(RulesOptions, PastedMemberNamesAreQuotedByTheirCharacters) {
  struct Row {
    const char* name;
    const char* always;  // pasted into the option texts
    const char* asNeeded; // pasted into the header text or a method text
  } rows[] = {
      {"2002", "\"2002\"", "\"2002\""},
      {"Sales", "\"Sales\"", "Sales"},
      {"Seto Shi", "\"Seto Shi\"", "\"Seto Shi\""},
      {"a:b", "\"a:b\"", "\"a:b\""},
      {"a@b", "\"a@b\"", "\"a@b\""},
      {"1,2", "\"1,2\"", "\"1,2\""},
      {"a\tb", "\"a\tb\"", "\"a\tb\""},
      {"a\r\nb", "\"a\r\nb\"", "\"a\r\nb\""},
      {"Q1-2002", "\"Q1-2002\"", "Q1-2002"},
      {"2002.5", "\"2002.5\"", "2002.5"},
      // Full-width digits are no ASCII digits; a trail byte 0x40 ("@") inside a double-byte
      // character is no "@".
      {"\x82\x4f\x82\x50", "\"\x82\x4f\x82\x50\"", "\x82\x4f\x82\x50"},
      {"\x83\x40\x83\x40", "\"\x83\x40\x83\x40\"", "\x83\x40\x83\x40"},
      {"\x94\x84\x8f\xe3 1", "\"\x94\x84\x8f\xe3 1\"", "\"\x94\x84\x8f\xe3 1\""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    for (int always = 0; always <= 1; ++always) {
      char* text = datPastedMemberText(r.name, always);
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, always ? r.always : r.asNeeded);
      datFree(text);
    }
  }
}

struct OptionsState {
  DatEditorState* s = datNewEditorState(testContext());
  OptionsState() {
    s->optionChoice2 = 2;
    s->optionChoice1 = 1;
    s->optionText2 = datStrDup("old text");
    s->optionDimension = datStrDup("Market");
    s->optionText3 = datStrDup("old header");
    s->optionTexts = static_cast<char**>(datAlloc(sizeof(char*)));
    s->optionTexts[0] = datStrDup("\"Jan\"");
    s->optionTextCount = 1;
  }
  ~OptionsState() { datFreeEditorState(s); }
  std::string shown() const {
    std::string out = std::to_string(s->optionChoice2) + std::to_string(s->optionChoice1) +
                      std::to_string(s->optionFlag) + "|" + (s->optionText2 ? s->optionText2 : "-") + "|" +
                      (s->optionDimension ? s->optionDimension : "-") + "|" +
                      (s->optionText3 ? s->optionText3 : "-") + "|";
    for (uint32_t i = 0; i < s->optionTextCount; ++i) out += std::string(i ? "," : "") + s->optionTexts[i];
    return out;
  }
};

TEST(RulesOptions, GlobalOptionsAreCheckedWholeBeforeAnythingIsStored) {
  const char* texts[] = {"\"Feb\"", "\"Mar\""};
  struct Row {
    const char* what;
    uint32_t flag;
    const char *text2, *dimension;
    uint32_t headerRecord;
    DatGlobalOptionsCheck result;
    const char* after;
  } rows[] = {
      {"refused without text", 1, "", "Year", 0, DAT_OPTIONS_NO_TEXT, "210|old text|Market|old header|\"Jan\""},
      {"refused without dimension", 1, "t", "", 0, DAT_OPTIONS_NO_DIMENSION,
       "210|old text|Market|old header|\"Jan\""},
      {"stored with the flag", 1, "t", "Yr", 0, DAT_OPTIONS_OK, "301|t|Yr|new header|\"Feb\",\"Mar\""},
      {"flag off keeps the texts", 0, "", "", 0, DAT_OPTIONS_OK, "300|old text|Market|new header|\"Feb\",\"Mar\""},
      {"header record keeps text 3", 0, "", "", 4, DAT_OPTIONS_OK, "300|old text|Market|old header|\"Feb\",\"Mar\""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    OptionsState o;
    o.s->headerRecordNumber = r.headerRecord;
    DatGlobalOptionsInput in = {3, 0, r.flag, r.text2, r.dimension, "new header", texts, 2};
    EXPECT_EQ(datStoreGlobalOptions(o.s, in), r.result);
    EXPECT_EQ(o.shown(), r.after);
  }
}

TEST(RulesOptions, GlobalOptionTextsSurviveAllocationFailures) {
  const char* texts[] = {"a", "b", "c"};
  for (uint32_t fail = 1; fail <= 4; ++fail) {
    SCOPED_TRACE(fail);
    OptionsState o;
    DatGlobalOptionsInput in = {1, 0, 0, nullptr, nullptr, nullptr, texts, 3};
    datTestFailAllocation(fail);
    EXPECT_EQ(datStoreGlobalOptions(o.s, in), DAT_OPTIONS_OK);
    datTestFailAllocation(0);
    // The array or one text is missing; what is stored has no holes.
    EXPECT_EQ(o.s->optionTextCount, fail == 1 ? 0u : 2u);
    for (uint32_t i = 0; i < o.s->optionTextCount; ++i) EXPECT_NE(o.s->optionTexts[i], nullptr);
  }
}

TEST(RulesOptions, EntryListsKeepNumberOrderAndRefuseDuplicates) {
  DatDimensionEntry* list = nullptr;
  struct Step {
    uint32_t number;
    const char* text;
    DatEntryResult result;
    const char* after;
  } steps[] = {
      {5, "B", DAT_ENTRY_ADDED, "5 B"},
      {2, "A", DAT_ENTRY_ADDED, "2 A,5 B"},
      {9, "C", DAT_ENTRY_ADDED, "2 A,5 B,9 C"},
      {5, "D", DAT_ENTRY_EXISTS, "2 A,5 B,9 C"},
      {7, "b", DAT_ENTRY_EXISTS, "2 A,5 B,9 C"},
      {0, "Z", DAT_ENTRY_ADDED, "0 Z,2 A,5 B,9 C"},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(std::to_string(st.number) + st.text);
    EXPECT_EQ(datAddEntry(&list, st.number, st.text), st.result);
    EXPECT_EQ(entries(list), st.after);
  }
  DatDimensionEntry* five = list->next->next;
  ASSERT_EQ(five->number, 5u);
  // The entry being changed is out of the list while the new values are tested.
  EXPECT_EQ(datChangeEntry(&list, five, 2, "X"), DAT_ENTRY_EXISTS);
  EXPECT_EQ(entries(list), "0 Z,2 A,5 B,9 C");
  EXPECT_EQ(datChangeEntry(&list, five, 5, "B2"), DAT_ENTRY_ADDED);
  EXPECT_EQ(entries(list), "0 Z,2 A,5 B2,9 C");
  datRemoveEntry(&list, list);
  datRemoveEntry(&list, list->next->next);
  EXPECT_EQ(entries(list), "2 A,5 B2");
  datFreeEntryList(&list);
}

TEST(RulesOptions, EntryNumbersAreUnsigned16Bit) {
  struct Row {
    const char* text;
    int ok;
    uint32_t number;
  } rows[] = {{"0", 1, 0}, {"65535", 1, 65535}, {"65536", 0, 0}, {"", 0, 0}, {"-1", 0, 0}, {"1a", 0, 0},
              {"999999999999", 0, 0}};
  for (const Row& r : rows) {
    uint32_t n = 0;
    EXPECT_EQ(datParseEntryNumber(r.text, &n), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(n, r.number) << r.text;
    }
  }
}

// Two dimensions with every text and both entry lists set.
DatDimension* fullList() {
  DatDimension* head = nullptr;
  for (const char* name : {"Product", "Market"}) {
    DatDimension* d = datNewDimension(name);
    d->methodText = datStrDup("ref");
    d->textI = datStrDup("base");
    d->textL = datStrDup("L");
    d->textT = datStrDup("T");
    d->settingK = 3;
    d->settingS = 1;
    d->inOutline = 1;
    datAddEntry(&d->listU, 4, "u4");
    datAddEntry(&d->listU, 1, "u1");
    datAddEntry(&d->listV, 7, "v7");
    datAppendDimension(&head, d);
  }
  return head;
}

TEST(RulesOptions, DimensionListCopyIsDeepAndWholeOrNothing) {
  DatDimension* source = fullList();
  DatDimension* copy = nullptr;
  ASSERT_EQ(datCopyDimensionList(&copy, source), 1);
  EXPECT_EQ(datSameDimensionList(source, copy), 1);
  EXPECT_NE(copy->name, source->name);
  EXPECT_NE(copy->listU, source->listU);
  EXPECT_EQ(copy->tail, copy->next);
  // Each setting, text and entry is part of the comparison.
  copy->next->listV->text[0] = 'w';
  EXPECT_EQ(datSameDimensionList(source, copy), 0);
  copy->next->listV->text[0] = 'v';
  copy->settingS = 2;
  EXPECT_EQ(datSameDimensionList(source, copy), 0);
  datFreeDimensionList(&copy);
  // Every allocation of the copy fails in turn: the copy reports it and leaves nothing.
  for (uint32_t fail = 1;; ++fail) {
    datTestFailAllocation(fail);
    int whole = datCopyDimensionList(&copy, source);
    datTestFailAllocation(0);
    if (whole) {
      EXPECT_EQ(datSameDimensionList(source, copy), 1);
      EXPECT_GT(fail, 10u);
      datFreeDimensionList(&copy);
      break;
    }
    EXPECT_EQ(copy, nullptr) << fail;
  }
  // An entry list copy reports a short copy.
  DatDimensionEntry* entriesCopy = nullptr;
  datTestFailAllocation(3);
  EXPECT_EQ(datCopyEntryList(&entriesCopy, source->listU), 0);
  datTestFailAllocation(0);
  EXPECT_EQ(entries(entriesCopy), "1 u1");
  datFreeEntryList(&entriesCopy);
  datFreeDimensionList(&source);
}

// A copy keeps each list's entries in one block of its dimension: the entries stay in their
// order, an entry without text stays without, and the copy's lists are edited, put back and
// freed like any other (the sanitizers see a block freed twice or an entry freed alone).
TEST(RulesOptions, CopiedEntryListsAreEditedAndFreedLikeOthers) {
  DatDimension* source = fullList();
  for (uint32_t n = 10; n < 60; ++n) datAddEntry(&source->listU, n, ("n" + std::to_string(n)).c_str());
  auto* bare = static_cast<DatDimensionEntry*>(datAlloc(sizeof(DatDimensionEntry)));
  bare->number = 8;
  datInsertEntry(bare, &source->listV);
  const std::string listU = entries(source->listU), listV = entries(source->listV);
  DatDimension* copy = nullptr;
  ASSERT_EQ(datCopyDimensionList(&copy, source), 1);
  EXPECT_EQ(entries(copy->listU), listU);
  EXPECT_EQ(entries(copy->listV), listV);
  EXPECT_EQ(entries(copy->listV), "7 v7,8 -");
  struct Edit {
    const char* what;
    std::function<void(DatDimension*)> edit;
    const char* listU;
  } edits[] = {
      {"add between copied entries", [](DatDimension* d) { datAddEntry(&d->listU, 2, "u2"); }, "1 u1,2 u2,4 u4"},
      {"change a copied entry", [](DatDimension* d) { datChangeEntry(&d->listU, d->listU, 3, "u3"); }, "2 u2,3 u3,4 u4"},
      {"remove a copied entry", [](DatDimension* d) { datRemoveEntry(&d->listU, d->listU->next->next); }, "2 u2,3 u3"},
      {"remove an added entry", [](DatDimension* d) { datRemoveEntry(&d->listU, d->listU); }, "3 u3"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    e.edit(copy);
    std::string u = entries(copy->listU);
    EXPECT_EQ(u.substr(0, u.find(",10 n10")), e.listU);
  }
  // What a Cancel of the properties does: the copied list freed, another put in its place.
  DatDimensionEntry* other = nullptr;
  ASSERT_EQ(datCopyEntryList(&other, source->listV), 1);
  datFreeEntryList(&copy->listV);
  copy->listV = other;
  EXPECT_EQ(entries(copy->listV), listV);
  // A copy of a copy is whole as well.
  DatDimension* again = nullptr;
  ASSERT_EQ(datCopyDimensionList(&again, copy), 1);
  EXPECT_EQ(datSameDimensionList(again, copy), 1);
  datFreeDimensionList(&again);
  datFreeDimensionList(&copy);
  datFreeDimensionList(&source);
}

// The copy the build settings edit: its own records and texts, the source's entry lists until
// an edit first changes them.
TEST(RulesOptions, SharedCopyUsesTheSourceListsUntilAnEditTakesItsOwn) {
  DatDimension* source = fullList();
  const std::string listU = entries(source->listU);
  DatDimension* copy = nullptr;
  ASSERT_EQ(datShareDimensionList(&copy, source), 1);
  EXPECT_EQ(datSameDimensionList(source, copy), 1);
  EXPECT_NE(copy->name, source->name);
  EXPECT_NE(copy->textT, source->textT);
  EXPECT_EQ(copy->listU, source->listU);
  EXPECT_EQ(copy->next->listV, source->next->listV);
  // A second copy of records lent already copies their lists whole.
  DatDimension* second = nullptr;
  ASSERT_EQ(datShareDimensionList(&second, source), 1);
  EXPECT_NE(second->listU, source->listU);
  EXPECT_EQ(datSameDimensionList(second, source), 1);
  datFreeDimensionList(&second);
  // The first edit of the copy: its lists become its own, the source's stay as they were.
  ASSERT_EQ(datOwnEntries(copy), 1);
  EXPECT_NE(copy->listU, source->listU);
  EXPECT_EQ(entries(copy->listU), listU);
  datAddEntry(&copy->listU, 2, "u2");
  datChangeEntry(&copy->listU, copy->listU, 3, "u3");
  datRemoveEntry(&copy->listV, copy->listV);
  EXPECT_EQ(entries(copy->listU), "2 u2,3 u3,4 u4");
  EXPECT_EQ(entries(source->listU), listU);
  EXPECT_EQ(entries(source->listV), "7 v7");
  EXPECT_EQ(datOwnEntries(copy), 1);
  // Editing a source that still lends: the copy takes its own lists first.
  DatDimension* market = copy->next;
  ASSERT_EQ(market->listU, source->next->listU);
  ASSERT_EQ(datOwnEntries(source->next), 1);
  EXPECT_NE(market->listU, source->next->listU);
  datAddEntry(&source->next->listU, 9, "u9");
  EXPECT_EQ(entries(market->listU), listU);
  datFreeDimensionList(&copy);
  datFreeDimensionList(&source);
}

TEST(RulesOptions, SharedCopyAndItsFirstEditAreWholeOrNothing) {
  DatDimension* source = fullList();
  DatDimension* copy = nullptr;
  for (uint32_t fail = 1;; ++fail) {
    datTestFailAllocation(fail);
    int whole = datShareDimensionList(&copy, source);
    datTestFailAllocation(0);
    if (whole) {
      // Records and texts only, six allocations each: no entry is copied.
      EXPECT_EQ(fail, 13u);
      break;
    }
    EXPECT_EQ(copy, nullptr) << fail;
    // A copy given up lends nothing: the next one may use the lists again.
    EXPECT_EQ(source->entriesBorrower, nullptr) << fail;
    EXPECT_EQ(source->next->entriesBorrower, nullptr) << fail;
  }
  // The first edit's copy fails: the record still uses the source's lists, nothing is lost.
  datTestFailAllocation(1);
  EXPECT_EQ(datOwnEntries(copy), 0);
  datTestFailAllocation(0);
  EXPECT_EQ(copy->listU, source->listU);
  EXPECT_EQ(copy->entriesLender, source);
  EXPECT_EQ(datSameDimensionList(source, copy), 1);
  ASSERT_EQ(datOwnEntries(copy), 1);
  EXPECT_EQ(datSameDimensionList(source, copy), 1);
  datFreeDimensionList(&copy);
  datFreeDimensionList(&source);
}

// Whichever of a copy's record and its source's goes first, the one left keeps whole lists (the
// sanitizers see a list freed twice, read after its free or never freed).
TEST(RulesOptions, SharedListsStayWithTheRecordLeft) {
  DatEditorState* s = datNewEditorState(testContext());
  const DatOutlineDimension productOnly[] = {{nullptr, "Product", 0}};
  struct Row {
    const char* what;
    std::function<void(DatDimension** source, DatDimension** copy)> drop;
    bool sourceLeft;
  } rows[] = {
      {"Cancel: the copy freed", [](DatDimension**, DatDimension** c) { datFreeDimensionList(c); }, true},
      {"OK: the source freed", [](DatDimension** src, DatDimension**) { datFreeDimensionList(src); }, false},
      {"the copy's record removed", [](DatDimension**, DatDimension** c) { datRemoveDimension(c, "Market"); }, true},
      {"another outline drops the source's record",
       [&](DatDimension** src, DatDimension**) { datSyncDimensionList(src, s, productOnly, 1); }, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DatDimension* source = fullList();
    source->next->inOutline = 0;
    DatDimension* copy = nullptr;
    ASSERT_EQ(datShareDimensionList(&copy, source), 1);
    r.drop(&source, &copy);
    DatDimension* left = datFindDimension(r.sourceLeft ? source : copy, "Market", 0);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->entriesLender, nullptr);
    EXPECT_EQ(left->entriesBorrower, nullptr);
    EXPECT_EQ(entries(left->listU), "1 u1,4 u4");
    EXPECT_EQ(entries(left->listV), "7 v7");
    datAddEntry(&left->listV, 8, "v8");
    datFreeDimensionList(&copy);
    datFreeDimensionList(&source);
  }
  datFreeEditorState(s);
}

TEST(RulesOptions, BuildMethodEncodingAndSettingA) {
  struct Row {
    int radio, check227, radio216;
    uint32_t method;
    uint16_t settingA;
  } rows[] = {
      {DAT_METHOD_GENERATION, 0, 1, 1, 3}, {DAT_METHOD_GENERATION, 1, 1, 7, 3},
      {DAT_METHOD_LEVEL, 0, 1, 5, 3},      {DAT_METHOD_LEVEL, 1, 0, 8, 1},
      {DAT_METHOD_LEVEL, 1, 1, 8, 3},      {DAT_METHOD_PARENT, 0, 1, 6, 3},
      {DAT_METHOD_ADD_SIBLING, 0, 1, 4, 1}, {DAT_METHOD_ADD_CHILD, 0, 1, 2, 1},
      {DAT_METHOD_REFERENCE, 0, 1, 3, 1},  {DAT_METHOD_PARENT, 1, 0, 6, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.radio) + "/" + std::to_string(r.check227) + "/" + std::to_string(r.radio216));
    DatDimension* d = datNewDimension("D");
    DatDimBuildInput in = {r.radio, r.check227, r.radio216, 0, 1, 1, 0, 1, 2, 0, 1, "\"Jan\""};
    datStoreDimBuildInput(d, in);
    EXPECT_EQ(d->buildMethod, r.method);
    EXPECT_EQ(d->settingA, r.settingA);
    EXPECT_EQ(d->settingB, 2u);
    EXPECT_EQ(d->settingF, 2u);
    EXPECT_STREQ(d->methodText, r.method == 3 ? "\"Jan\"" : nullptr);
    int check = -1;
    EXPECT_EQ(datMethodRadioOf(r.method, &check), r.radio);
    EXPECT_EQ(check, r.method == 7 || r.method == 8);
    datFreeDimension(d);
  }
}

TEST(RulesOptions, DimensionsAddedByNameAreNeverDoubled) {
  DatEditorState* s = datNewEditorState(testContext());
  s->dimensions = fullList();
  s->dimensionDefault3 = 1;
  DatDimension* found = nullptr;
  EXPECT_EQ(datAddRulesDimension(s, "product", &found), DAT_DIM_IN_OUTLINE);
  EXPECT_EQ(datAddRulesDimension(s, "Extra", &found), DAT_DIM_ADDED);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->settingA, 3u);
  EXPECT_EQ(found->definedInRules, 1u);
  found->definedInRules = 0;
  EXPECT_EQ(datAddRulesDimension(s, "EXTRA", &found), DAT_DIM_MARKED);
  EXPECT_EQ(found->definedInRules, 1u);
  EXPECT_EQ(names(s->dimensions), "Product,Market,Extra");
  // Attribute dimensions: a new record with K 6, N 5 and the base's name, or the one there.
  EXPECT_EQ(datAddAttributeDimension(s, "Size", "Product", 8, &found), DAT_DIM_ADDED);
  EXPECT_EQ(found->settingK, 6u);
  EXPECT_EQ(found->settingN, 5u);
  EXPECT_EQ(found->settingJ, 8u);
  EXPECT_STREQ(found->textI, "Product");
  EXPECT_EQ(datAddAttributeDimension(s, "Size", "Product", 9, &found), DAT_DIM_LISTED);
  EXPECT_EQ(found->settingJ, 8u);
  EXPECT_EQ(datAddAttributeDimension(s, "Market", "Product", 9, &found), DAT_DIM_IN_OUTLINE);
  datTestFailAllocation(1);
  EXPECT_EQ(datAddRulesDimension(s, "Failed", &found), DAT_DIM_ADD_FAILED);
  datTestFailAllocation(0);
  EXPECT_EQ(names(s->dimensions), "Product,Market,Extra,Size");
  datFreeEditorState(s);
}

}  // namespace
