// The member property sheet's model: full names of attribute members, the joined names,
// the tabs a member may show, the values a selection shares and what a commit writes, and
// the change log of renames and of members the sheet adds.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "otl_describe.h"
#include "out_file.h"
#include "out_meminfomodel.h"
#include "out_walk.h"

namespace {

// Runs the member property sheet's model over small outlines written as text lines. Outline owns
// the document that otlDescribeOutline builds, finds members by name and hands out selection lists
// linked through its own refs vector, so each select call replaces the list from the one before.
// Several tests walk a table of rows: set what the row needs, call the model function, compare the
// result. The document lives for the whole test, so settings and member values left by one row are
// where the next row starts.
struct Outline {
  OutlineDocument *doc = nullptr;
  std::vector<MemberRef> refs;
  explicit Outline(const std::vector<std::string> &lines) {
    std::string error;
    EXPECT_TRUE(otlDescribeOutline(lines, "Db", &doc, &error)) << error;
  }
  ~Outline() { otlFreeDescribed(doc); }
  // Walks the tree from the root and returns the first member whose name matches, case included. A
  // miss records a test failure and returns null, so a caller that uses the result directly must
  // name a member the outline has.
  OutlineMember *operator()(const char *name) const {
    for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root))
      if (m->name && strcmp(m->name, name) == 0) return m;
    ADD_FAILURE() << name;
    return nullptr;
  }
  // A selection list over the named members, first one current.
  MemberRef *select(const std::vector<const char *> &names) {
    // The vector gets its full size before any link is taken, because next points into its storage
    // and a later growth could move the elements.
    refs.assign(names.size(), MemberRef{});
    for (size_t i = 0; i < names.size(); ++i) {
      refs[i].member = (*this)(names[i]);
      refs[i].next = i + 1 < names.size() ? &refs[i + 1] : nullptr;
    }
    return refs.empty() ? nullptr : &refs[0];
  }
};

// Leading dots give the depth: 007.50 and 12 lie under P2, P1 and Size, and Red lies under Group
// and Colour. Yuzu is there as a member of a base dimension.
const std::vector<std::string> kAttrOutline = {
    "dim Product standard sparse", ".Yuzu", "dim Size attribute:numeric", ".P1", "..P2", "...007.50", "...12",
    "dim Colour attribute:text", ".Group", "..Red"};

std::string fullName(Outline &o, const char *member, const char *name = nullptr) {
  char *full = nullptr;
  if (!outFormatAttrMemberName(name, o(member), o.doc, &full)) return "<none>";
  std::string s = full;
  outFree(full);
  return s;
}

}  // namespace

// The rows show what each source adds to the name: 1 the parent, 2 the grandparent, 3 all
// ancestors up to the dimension, 4 the dimension, 0 nothing. Position 0 puts the ancestors first
// and position 1 puts them last in reverse order. For 12 with source 2 the grandparent is P1,
// which gives P1|12.
TEST(MemberSheetNames, FullNamesFollowTheNamingSettings) {
  Outline o(kAttrOutline);
  struct Row {
    uint16_t source, separator, position;
    const char *member, *name, *expected;
  } rows[] = {
      {3, 0, 0, "12", nullptr, "Size_P1_P2_12"},
      {3, 0, 1, "12", nullptr, "12_P2_P1_Size"},
      {1, 0, 1, "12", "7.5", "7.5_P2"},  // the edited name stands in for the stored one
      {2, 1, 0, "12", nullptr, "P1|12"},
      {2, 2, 0, "P1", nullptr, "Size^P1"},  // the parent is the dimension below the root
      {4, 0, 1, "12", nullptr, "12_Size"},
      {0, 0, 0, "12", nullptr, "12"},
      {1, 3, 0, "12", nullptr, "12"},  // an unknown separator gives the plain name
      {1, 0, 0, "Red", nullptr, "Red"},  // text values name themselves
  };
  for (const Row &r : rows) {
    // The settings belong to the document, so each row writes all three and nothing carries over
    // from the row before.
    o.doc->attributeSettings.nameSource = r.source;
    o.doc->attributeSettings.nameSeparator = static_cast<uint8_t>(r.separator);
    o.doc->attributeSettings.namePosition = r.position;
    EXPECT_EQ(r.expected, fullName(o, r.member, r.name)) << r.expected;
  }
}

// The return value tells whether the text was rewritten as a number, not whether it was changed:
// for Yuzu the leading blank goes although the result is 0.
TEST(MemberSheetNames, ANumericLeafNameIsTrimmedAndWrittenCanonically) {
  Outline o(kAttrOutline);
  o.doc->attributeSettings.nameSource = 1;
  o.doc->attributeSettings.nameSeparator = 0;
  o.doc->attributeSettings.namePosition = 1;
  struct Row {
    const char *member, *text, *expected;
    int rewritten;
  } rows[] = {
      {"007.50", " 007.50 ", "7.5", 1},
      {"007.50", "abc", "abc", 0},
      {"P2", "007.50", "007.50", 0},  // a parent is no value
      {"Yuzu", " 007.50", "007.50", 0},  // nor a member of a base dimension
  };
  for (const Row &r : rows) {
    // The name is edited in place, so it needs a writable copy of the literal.
    char text[200];
    strcpy(text, r.text);
    EXPECT_EQ(r.rewritten, outPrepareMemberName(o(r.member), text)) << r.text;
    EXPECT_STREQ(r.expected, text);
  }
  char *shown = outMemberAttrDisplayName(o.doc, o("007.50"), "7.5");
  EXPECT_STREQ("7.5_P2", shown);
  outFree(shown);
  shown = outMemberAttrDisplayName(o.doc, o("P2"), nullptr);
  EXPECT_STREQ("P2", shown) << "a parent of an attribute dimension shows its name";
  outFree(shown);
  // An empty result is still an allocated string and not null, so it is compared and freed like
  // the others.
  shown = outMemberAttrDisplayName(o.doc, o("Yuzu"), nullptr);
  EXPECT_STREQ("", shown) << "a leaf of a base dimension shows nothing";
  outFree(shown);
}

// Each name has 20 characters: 18 equal letters and two digits. Nineteen names with their commas
// make 398, still below 415, so the twentieth is added whole and the text ends at 20 * 20 + 19 =
// 419.
TEST(MemberSheetNames, JoinedNamesStopAfter415CharactersAndNeverSplitACharacter) {
  std::vector<std::string> lines = {"dim Product standard"};
  for (int i = 0; i < 30; ++i) lines.push_back("." + std::string(18, 'a' + (i % 26)) + (i < 10 ? "0" : "1") + char('0' + i % 10));
  Outline o(lines);
  std::vector<const char *> names;
  // Skips the dot that gives the depth. The pointers refer into lines, which must stay unchanged
  // while names is in use.
  for (size_t i = 1; i < lines.size(); ++i) names.push_back(lines[i].c_str() + 1);
  char text[OUT_JOINED_NAMES_SIZE];
  outJoinSelectedNames(o.select(names), text, sizeof text);
  EXPECT_EQ(419u, strlen(text));
  EXPECT_EQ(0, strncmp(text, names[0], 20));
  EXPECT_EQ(',', text[20]);

  // Double-byte names of 80 characters: the text ends on a whole character inside the buffer.
  std::string wide;
  // The doubled backslashes keep the escapes as text for the outline reader, which turns these
  // eight characters into one two-byte character.
  for (int i = 0; i < 80; ++i) wide += "\\x83\\x41";
  std::vector<std::string> wideLines = {"dim Product standard"};
  // Cutting 8 * i characters removes i whole escapes, so the eight names differ and run from 80
  // characters down to 73.
  for (int i = 0; i < 8; ++i) wideLines.push_back(".\"" + wide.substr(0, wide.size() - 8 * i) + "\"");
  Outline w(wideLines);
  std::vector<MemberRef> refs;
  // The entries are linked only after the last push_back, since growing the vector may move them.
  for (OutlineMember *m = w.doc->root->firstChild->firstChild; m; m = m->nextSibling) refs.push_back({m, nullptr});
  for (size_t i = 0; i + 1 < refs.size(); ++i) refs[i].next = &refs[i + 1];
  ASSERT_EQ(8u, refs.size());
  ASSERT_EQ(160u, strlen(refs[0].member->name));
  // Overwrites the first join's text so that none of it can be taken for output of the second.
  memset(text, 'x', sizeof text);
  outJoinSelectedNames(&refs[0], text, sizeof text);
  const size_t len = strlen(text);
  EXPECT_LT(len, sizeof text);
  // One byte goes to the terminator, and one more may stay free when a two-byte character no
  // longer fits.
  EXPECT_GE(len, sizeof text - 2) << "the buffer, not the character count, ends the text";
  size_t at = 0;
  while (at < len) {
    const size_t step = outCharLength(text + at);
    // A zero step would keep the loop running forever, so it ends the test.
    ASSERT_GT(step, 0u);
    at += step;
  }
  EXPECT_EQ(len, at) << "the last character is whole";
}

// Bit 0 is set in every row, bit 1 in the rows from the accounts dimension, bit 2 for the three
// base dimensions themselves, and bit 3 only for East, a sparse member without an implied share. A
// shared member loses bit 5, and attribute members keep bit 0 alone. The message state is 1 only
// for the two dense dimensions, not for the members below them.
TEST(MemberSheetTabs, TabsOfOneMember) {
  Outline o({"dim Measures accounts dense", ".Profit", "..Sales", "..Copy share=3", "..Label share=2",
             "dim Market standard sparse", ".East", "..Kokura", ".Solo", "..Only share=3",
             "dim Year time dense", ".Jan", "dim Size attribute:text", ".Big"});
  // Solo has one child, marked as the shared implied share.
  struct Row {
    const char *member;
    uint32_t enabled;
    int message;
  } rows[] = {
      {"Profit", OUT_TAB_BIT(0) | OUT_TAB_BIT(1) | OUT_TAB_BIT(4) | OUT_TAB_BIT(5), 0},  // dense accounts
      {"Copy", OUT_TAB_BIT(0) | OUT_TAB_BIT(1) | OUT_TAB_BIT(4), 0},                     // shared member
      {"Label", OUT_TAB_BIT(0) | OUT_TAB_BIT(1) | OUT_TAB_BIT(4) | OUT_TAB_BIT(5), 0},   // label only
      {"Measures", OUT_TAB_BIT(0) | OUT_TAB_BIT(1) | OUT_TAB_BIT(2) | OUT_TAB_BIT(4) | OUT_TAB_BIT(5), 1},
      {"Year", OUT_TAB_BIT(0) | OUT_TAB_BIT(2) | OUT_TAB_BIT(4) | OUT_TAB_BIT(5), 1},  // dense dimension
      {"Market", OUT_TAB_BIT(0) | OUT_TAB_BIT(2) | OUT_TAB_BIT(4) | OUT_TAB_BIT(5), 0},
      {"East", OUT_TAB_BIT(0) | OUT_TAB_BIT(3) | OUT_TAB_BIT(4) | OUT_TAB_BIT(5), 0},
      {"Solo", OUT_TAB_BIT(0) | OUT_TAB_BIT(4) | OUT_TAB_BIT(5), 0},  // implied share, no associations
      {"Big", OUT_TAB_BIT(0), 0},                                     // attribute member
      {"Size", OUT_TAB_BIT(0), 0},
  };
  for (const Row &r : rows) {
    OutSheetTabs tabs;
    outMemberSheetTabs(o(r.member), &tabs);
    EXPECT_EQ(r.enabled, tabs.enabled) << r.member;
    EXPECT_EQ(r.message, tabs.messageState) << r.member;
  }
}

// With several members bit 4 is gone even where each of them has it alone, and bit 1 stays only
// when all selected members are accounts members. A single dimension in the selection is enough to
// switch the help to the dimension topic.
TEST(MemberSheetTabs, TabsOfSeveralMembersAndTheHelpOfTheMemberPage) {
  Outline o({"dim Measures accounts", ".Sales", ".Cost", "dim Market standard", ".East",
             "dim Size attribute:numeric", ".10"});
  struct Row {
    std::vector<const char *> members;
    uint32_t enabled, help;
  } rows[] = {
      {{"Sales", "Cost"}, OUT_TAB_BIT(0) | OUT_TAB_BIT(1) | OUT_TAB_BIT(5), OUT_HELP_MEMBER_INFO},
      {{"Sales", "East"}, OUT_TAB_BIT(0) | OUT_TAB_BIT(5), OUT_HELP_MEMBER_INFO},
      {{"Measures", "Market"}, OUT_TAB_BIT(0) | OUT_TAB_BIT(5), OUT_HELP_DIMENSION_INFO},
      {{"Sales", "Market"}, OUT_TAB_BIT(0) | OUT_TAB_BIT(5), OUT_HELP_DIMENSION_INFO},  // mixed
      {{"Market", "Size"}, OUT_TAB_BIT(0), OUT_HELP_DIMENSION_INFO},
      {{"Sales", "10"}, OUT_TAB_BIT(0), OUT_HELP_MEMBER_INFO},
  };
  for (const Row &r : rows) {
    MemberRef *sel = o.select(r.members);
    OutSheetTabs tabs;
    outSelectionSheetTabs(sel, &tabs);
    EXPECT_EQ(r.enabled, tabs.enabled) << r.members[0] << "," << r.members[1];
    OutSelectionKinds kinds;
    outClassifySelection(sel, &kinds);
    EXPECT_EQ(r.help, outSheetPageHelp(OUT_TAB_MEMBER, &kinds)) << r.members[0] << "," << r.members[1];
  }
  OutSelectionKinds none;
  // An empty selection is classified without error and gets the dimension help, not the member
  // help.
  outClassifySelection(nullptr, &none);
  EXPECT_EQ(static_cast<uint32_t>(OUT_HELP_DIMENSION_INFO), outSheetPageHelp(OUT_TAB_MEMBER, &none));
  EXPECT_EQ(static_cast<uint32_t>(OUT_HELP_USER_ATTRIBUTES), outSheetPageHelp(OUT_TAB_USER_ATTRIBUTES, &none));
}

// A choice of -1 stands for values that differ, and for two-pass the mixed state is 2. The same
// values passed back to outApplyMemberCommon mean "leave as it is", so a sheet committed untouched
// changes no member.
TEST(MemberSheetCommit, SharedValuesAreShownAndOnlyChosenValuesWritten) {
  Outline o({"dim Market standard", ".East share=1 cons=- twopass=1", ".West share=3 cons=-", ".North share=1 cons=*"});
  OutMemberCommon c;
  outReadMemberCommon(o.select({"East", "West", "North"}), &c);
  EXPECT_EQ(-1, c.storageChoice);
  EXPECT_EQ(-1, c.consolidationChoice);
  EXPECT_EQ(2, c.twoPass);
  // West alone has share option 3, and one such member is enough.
  EXPECT_EQ(1, c.anyShared);
  // Nothing chosen: every member keeps its own values.
  EXPECT_EQ(0, outApplyMemberCommon(o.select({"East", "West", "North"}), 2, -1, -1));
  EXPECT_EQ(1, o("East")->shareOption);
  EXPECT_EQ(3, o("West")->shareOption);
  EXPECT_EQ(3, o("North")->consolidation);
  EXPECT_EQ(1, o("East")->twoPass);

  outReadMemberCommon(o.select({"East", "North"}), &c);
  EXPECT_EQ(3, c.storageChoice) << "never share";
  EXPECT_EQ(0, c.anyShared);
  // Choice 3 maps to share option 1, which both members have already. The result is 0 although the
  // call also clears East's two-pass flag and writes both consolidations: choice 5 is stored as 6,
  // one higher.
  EXPECT_EQ(0, outApplyMemberCommon(o.select({"East", "North"}), 0, 3, 5)) << "same share option: no change noted";
  EXPECT_EQ(6, o("North")->consolidation);
  EXPECT_EQ(0, o("East")->twoPass);
  // Choice 5 maps to share option 3, so East's option really changes and the call returns 1.
  EXPECT_EQ(1, outApplyMemberCommon(o.select({"East"}), 2, 5, -1));
  EXPECT_EQ(3, o("East")->shareOption);
}

TEST(MemberSheetCommit, ChoicesAndMemberValuesMapBothWays) {
  // The index is the choice on the sheet and the entry is the value stored in the member, so the
  // order of this table is the order of the choices.
  const uint8_t shares[] = {0, 4, 5, 1, 2, 3};
  for (int choice = 0; choice < 6; ++choice) {
    EXPECT_EQ(shares[choice], outShareOptionOf(choice));
    EXPECT_EQ(choice, outStorageChoiceOf(shares[choice]));
  }
  // A stored value outside the table falls back to choice 0.
  EXPECT_EQ(0, outStorageChoiceOf(9));
  const uint8_t types[] = {1, 2, 3, 4, 6, 7};
  for (int choice = 0; choice < 6; ++choice) {
    EXPECT_EQ(types[choice], outDimTypeOf(choice, 0));
    EXPECT_EQ(choice, outDimTypeChoiceOf(types[choice]));
  }
  // The second argument matters for choice 4: with 1 it gives the currency type, with 0 it gives
  // 6, and both lead back to choice 4.
  EXPECT_EQ(OUT_DIM_CURRENCY_TYPE, outDimTypeOf(4, 1));
  EXPECT_EQ(4, outDimTypeChoiceOf(OUT_DIM_CURRENCY_TYPE));
  // Not a round trip: type 0 is shown as choice 0, but choice 0 writes type 1.
  EXPECT_EQ(0, outDimTypeChoiceOf(0));
  EXPECT_EQ(OUT_DIM_NONE, outDimTypeOf(-1, 0));
}

TEST(MemberSheetCommit, RenamesAreLoggedButAMemberTheSheetAddedIsLoggedOnceAsAnAdd) {
  Outline o({"dim Market standard", ".East", ".West"});
  o.doc->changeTracking = 1;
  // Empties the log so that the counts below come from the renames alone.
  outFreeChangeLog(o.doc);
  // An existing member: one rename record; the same name in another case changes nothing.
  EXPECT_EQ(0, outRenameFromSheet(o.doc, o("East"), "EAST", 0));
  EXPECT_EQ(1, outRenameFromSheet(o.doc, o("East"), "Orient", 0));
  ASSERT_EQ(1u, outCountChanges(o.doc));
  EXPECT_EQ(static_cast<uint32_t>(OUT_CHANGE_RENAME), outLastChange(o.doc)->kind);
  outFreeChangeLog(o.doc);

  // A member the sheet added: renamed twice, then logged once under its final name.
  OutlineMember *added = outNewMember(3);
  ASSERT_NE(nullptr, added);
  outSetText(&added->name, "tmp");
  // The place in the tree matters for the log: the add record checked below names the parent and
  // the sibling before the new member.
  outInsertAfter(o("West"), added);
  EXPECT_EQ(1, outRenameFromSheet(o.doc, added, "North", 1));
  EXPECT_EQ(1, outRenameFromSheet(o.doc, added, "South", 1));
  // The last argument, 1, marks a member the sheet added, and both renames then leave no record.
  EXPECT_EQ(0u, outCountChanges(o.doc));
  outLogSheetAdd(o.doc, added);
  ASSERT_EQ(1u, outCountChanges(o.doc));
  OutlineChange *add = outLastChange(o.doc);
  EXPECT_EQ(static_cast<uint32_t>(OUT_CHANGE_ADD), add->kind);
  EXPECT_STREQ("South", add->names[0]);
  EXPECT_STREQ("Market", add->names[1]);
  EXPECT_STREQ("West", add->names[2]);
}

TEST(MemberSheetCommit, AccountChoicesAreSharedAndWrittenOnlyWhereChosen) {
  Outline o({"dim Measures accounts", ".Sales cur=Euro", ".Cost"});
  OutlineMember *sales = o("Sales"), *cost = o("Cost");
  sales->timeBalance = 2;
  sales->skip = 1;
  // Together with the currency name Euro this makes Sales a member converted by category, which
  // the sheet shows as choice 2.
  sales->currencyConversion = 1;
  cost->timeBalance = 3;
  cost->skip = 1;
  OutAccountChoices c;
  int differs = 0;
  // Time balance is 2 against 3 and reads as -1, while the skip value 1 is common to both and is
  // shown.
  outReadAccountChoices(o.select({"Sales", "Cost"}), &c, &differs);
  EXPECT_EQ(-1, c.timeBalance);
  EXPECT_EQ(1, differs);
  EXPECT_EQ(1, c.skip);
  EXPECT_EQ(0, c.expense);
  outReadAccountChoices(o.select({"Sales"}), &c, &differs);
  EXPECT_EQ(2, c.conversion) << "category";
  EXPECT_EQ(0, differs);

  struct Row {
    OutAccountChoices choices;
    int single;
    const char *category;
    int timeBalance, skip, conversion;
    const char *currency;
  } rows[] = {
      {{0, 2, -1, -1}, 1, nullptr, 0, 0, 1, "Euro"},  // time balance none writes skip none
      {{3, 2, 1, 1}, 1, nullptr, 3, 2, 2, nullptr},   // no conversion frees the category
      {{-1, -1, 2, -1}, 1, "Yen", 3, 2, 1, "Yen"},
      {{-1, -1, 0, -1}, 0, nullptr, 3, 2, 1, "Yen"},  // several members: conversion left alone
  };
  // The rows build on each other: the third expects time balance 3 and skip 2 only because the
  // second wrote them. Choices and stored conversions are numbered differently, as choice 1 is
  // stored as 2 and choice 2 as 1.
  for (const Row &r : rows) {
    outApplyAccountChoices(sales, &r.choices, r.single, r.category);
    EXPECT_EQ(r.timeBalance, sales->timeBalance);
    EXPECT_EQ(r.skip, sales->skip);
    EXPECT_EQ(r.conversion, sales->currencyConversion);
    EXPECT_STREQ(r.currency, sales->currencyName);
  }
}
