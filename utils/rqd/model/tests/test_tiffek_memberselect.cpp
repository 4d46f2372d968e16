// The member-selection form's plain parts: rule texts, member records, Find's loading chain,
// the context menus' availability and the preview scanner.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "rqd_memberselect.h"

// Calls functions that take plain values and return plain results, so the tests need neither a
// window nor a server and are mostly tables of inputs with expected answers. Records are filled
// byte by byte, which fixes the offsets, the byte order and the limits the readers keep to. The
// menu tests start from one context and vary it, so that a changed answer can be traced to a
// changed field. The preview scanner is the one object here that gathers state: it takes its
// pieces in order and is read after the last one.
static const RqdRuleWords kWords = {"C", "CM", "D", "DM", ", "};

TEST(MemberSelectRuleText, KindsAndRelations) {
  // The relation picks the word put behind the name: 1 gives D, 2 C, 5 DM and 6 CM, while 0, 3 and
  // 4 leave the name bare. In the kind 4 rows the relation has no effect; the latest text follows
  // in quotes, even when it is empty.
  struct Case {
    uint32_t kind, relation;
    const char* latest;
    const char* text;
  } cases[] = {
      {1, 0, "", "Qtr1"},           // dropped and never changed
      {1, 4, "", "Qtr1"},           {1, 2, "", "Qtr1, C"}, {1, 1, "", "Qtr1, D"},
      {1, 6, "", "Qtr1, CM"},       {1, 5, "", "Qtr1, DM"}, {1, 3, "", "Qtr1"},
      {2, 2, "", "Qtr1, C"},        {4, 5, "May", "Qtr1(\"May\")"},
      {4, 0, "", "Qtr1(\"\")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, rqdRuleDisplayText(c.kind, c.relation, "Qtr1", c.latest, kWords)) << c.kind << "/" << c.relation;
  }
}

TEST(MemberSelectRecord, NameEndsAtNulOrIsCutAtEighty) {
  std::vector<unsigned char> record(RQD_MEMBER_RECORD_SIZE, 0);
  memcpy(record.data(), "Sales", 5);
  // The count is stored low byte first: 0x10 and 0x27 make 0x2710, which is 10000.
  record[RQD_MEMBER_RECORD_CHILDREN] = 0x10;
  record[RQD_MEMBER_RECORD_CHILDREN + 1] = 0x27;
  EXPECT_EQ("Sales", rqdMemberRecordName(record.data()));
  EXPECT_EQ(10000u, rqdMemberRecordChildCount(record.data()));

  // 81 bytes without a NUL: cut at 80, never reading the level word behind it as text.
  memset(record.data(), 'a', 83);
  EXPECT_EQ(std::string(80, 'a'), rqdMemberRecordName(record.data()));

  // A double-byte character across byte 80 is left out whole.
  memset(record.data(), 'a', 79);
  // The lead byte sits at index 79, the last one inside the limit, and its trail byte at index 80,
  // just outside. Cutting at 80 would keep half a character, so the name ends after 79 bytes.
  record[79] = 0x82;
  record[80] = 0xA0;
  EXPECT_EQ(std::string(79, 'a'), rqdMemberRecordName(record.data()));
}

TEST(MemberSelectAliasTables, NamesCountAndChoice) {
  // Six bytes come before the names, with the table count at byte 4, and each name takes 31 bytes.
  // The three names therefore start at 6, 37 and 68, and the record is 99 bytes long.
  std::vector<unsigned char> info(6 + 31 * 3, 0);
  info[4] = 3;
  memcpy(&info[6], "Default", 7);
  memcpy(&info[6 + 31], "Long Names", 10);
  memset(&info[6 + 62], 'x', 31);  // no NUL: cut to 30
  const std::vector<std::string> tables = rqdOutlineAliasTables(info.data(), info.size());
  ASSERT_EQ(3u, tables.size());
  EXPECT_EQ("Long Names", tables[1]);
  EXPECT_EQ(std::string(30, 'x'), tables[2]);
  // A table is found by its exact name: another case or an empty name gives -1.
  EXPECT_EQ(1, rqdAliasTableIndex(tables, "Long Names"));
  EXPECT_EQ(-1, rqdAliasTableIndex(tables, "long names"));
  EXPECT_EQ(-1, rqdAliasTableIndex(tables, ""));

  // A count beyond the record or beyond ten reads only what is there.
  info[4] = 40;
  EXPECT_EQ(3u, rqdOutlineAliasTables(info.data(), info.size()).size());
  // Five bytes end before the first name could start, so no table is read, whatever the count
  // says.
  EXPECT_TRUE(rqdOutlineAliasTables(info.data(), 5).empty());
}

TEST(MemberSelectFind, ChainFromDeepestLoadedAncestorDown) {
  // Ancestors of Jan-05 nearest first, as the library lists them.
  const std::vector<std::string> ancestors = {"W1", "Jan", "Qtr1", "H1", "Year", "Time"};
  struct Case {
    std::set<std::string> loaded;
    std::vector<std::string> chain;
  } cases[] = {
      {{"W1"}, {"W1"}},                                            // the parent is in the tree
      {{"Time", "Year", "H1"}, {"H1", "Qtr1", "Jan", "W1"}},       // three generations down
      {{"Time"}, {"Time", "Year", "H1", "Qtr1", "Jan", "W1"}},     // from the root: every level
      {{"Time", "Year", "H1", "Qtr1"}, {"Qtr1", "Jan", "W1"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // The callback tells whether a member is already loaded. The chain starts at the nearest
    // loaded ancestor and runs down to the parent: with Time, Year and H1 loaded that is H1, then
    // Qtr1, Jan and W1. With nothing loaded there is no place to start, and the chain is empty.
    EXPECT_EQ(c.chain, rqdFindLoadChain(ancestors, [&](const std::string& n) { return c.loaded.count(n) > 0; }));
  }
}

TEST(MemberSelectMenus, MemberTree) {
  RqdMemberMenuContext column;
  column.location = 116;
  column.hasSelection = true;
  column.dimensionType = 1;
  // With two alias tables, ALIAS_FIRST + 1 is the last alias item present; aliasIndex 1 puts the
  // check mark on it.
  column.aliasCount = 2;
  column.aliasIndex = 1;
  RqdMemberMenuContext page = column;
  page.location = 114;
  // Location 114 with a rule already in the tree offers replacing where the column context offers
  // adding.
  page.rulesTreeHasItems = true;

  struct Case {
    const RqdMemberMenuContext* context;
    uint32_t id;
    bool present, enabled, checked;
  } cases[] = {
      {&column, RQD_MSL_ADD_RULE, true, true, false},      {&column, RQD_MSL_REPLACE_RULE, false, false, false},
      {&page, RQD_MSL_ADD_RULE, false, false, false},      {&page, RQD_MSL_REPLACE_RULE, true, true, false},
      {&column, RQD_MSL_VIEW_NAME, true, true, true},      {&page, RQD_MSL_VIEW_GENERATION, true, false, false},
      {&column, RQD_MSL_VIEW_LEVEL, true, true, false},    {&column, RQD_MSL_VIEW_TIME, true, false, false},
      {&column, RQD_MSL_ALIAS_NONE, true, true, false},    {&column, RQD_MSL_ALIAS_FIRST + 1, true, true, true},
      {&column, RQD_MSL_ALIAS_FIRST + 2, false, false, false}, {&column, RQD_MSL_FIND, true, true, false},
      {&column, RQD_MSL_SUPPRESS_SHARED, true, false, false}, {&column, RQD_MSL_EXPAND, true, false, false},
  };
  for (const Case& c : cases) {
    const RqdMenuItemState s = rqdMemberMenuState(c.id, *c.context);
    EXPECT_EQ(c.present, s.present) << c.id;
    EXPECT_EQ(c.enabled, s.enabled) << c.id;
    EXPECT_EQ(c.checked, s.checked) << c.id;
  }

  // Type 3 enables the time view that stays gray for type 1, and taking the selection away grays
  // Add and Find, both enabled for the column context.
  RqdMemberMenuContext time = column;
  time.dimensionType = 3;
  time.viewMode = 2;
  time.suppressShared = true;
  time.hasSelection = false;
  EXPECT_TRUE(rqdMemberMenuState(RQD_MSL_VIEW_TIME, time).enabled);
  EXPECT_TRUE(rqdMemberMenuState(RQD_MSL_SUPPRESS_SHARED, time).checked);
  EXPECT_FALSE(rqdMemberMenuState(RQD_MSL_ADD_RULE, time).enabled);
  EXPECT_FALSE(rqdMemberMenuState(RQD_MSL_FIND, time).enabled);
  EXPECT_TRUE(rqdMemberMenuState(RQD_MSL_MEMBER_INFO, column).enabled);
}

TEST(MemberSelectMenus, RulesTree) {
  RqdRulesMenuContext rule;
  rule.location = 115;
  rule.selected = RQD_SELECTED_RULE;
  // Decides the checked relation item: 6 checks CHILDREN_MEMBER and leaves CHILDREN unchecked. At
  // location 114 the check mark stays although the item is gray.
  rule.ruleRelation = 6;
  rule.treeHasItems = true;
  // Each variant changes one field of rule, so a row that differs from rule's row for the same
  // command shows what that field does.
  RqdRulesMenuContext pageRule = rule;
  pageRule.location = 114;
  RqdRulesMenuContext latest = rule;
  // Kind 4 enables the latest command, drops New Filter from the menu and grays the relation
  // items.
  latest.ruleKind = 4;
  RqdRulesMenuContext filter = rule;
  // With a filter selected, New Filter and Delete Rule leave the menu, and the commands for
  // joining and deleting filters are offered.
  filter.selected = RQD_SELECTED_FILTER;

  struct Case {
    const RqdRulesMenuContext* context;
    uint32_t id;
    bool present, enabled, checked;
  } cases[] = {
      {&rule, RQD_MSL_NEW_FILTER, true, true, false},
      {&pageRule, RQD_MSL_NEW_FILTER, true, false, false},
      {&latest, RQD_MSL_NEW_FILTER, false, false, false},
      {&filter, RQD_MSL_NEW_FILTER, false, false, false},
      {&rule, RQD_MSL_NEW_FILTER_AND, false, false, false},
      {&filter, RQD_MSL_NEW_FILTER_OR, true, true, false},
      {&rule, RQD_MSL_LATEST, true, false, false},
      {&latest, RQD_MSL_LATEST, true, true, false},
      {&filter, RQD_MSL_PREVIEW, true, true, false},
      {&rule, RQD_MSL_DELETE_RULE, true, true, false},
      {&filter, RQD_MSL_DELETE_RULE, false, false, false},
      {&filter, RQD_MSL_DELETE_FILTER, true, true, false},
      {&rule, RQD_MSL_DELETE_ALL, true, true, false},
      {&pageRule, RQD_MSL_DELETE_ALL, true, false, false},
      {&rule, RQD_MSL_RELATION_CHILDREN_MEMBER, true, true, true},
      {&rule, RQD_MSL_RELATION_CHILDREN, true, true, false},
      {&pageRule, RQD_MSL_RELATION_CHILDREN_MEMBER, true, false, true},
      {&latest, RQD_MSL_RELATION_MEMBER, true, false, false},
  };
  for (const Case& c : cases) {
    const RqdMenuItemState s = rqdRulesMenuState(c.id, *c.context);
    EXPECT_EQ(c.present, s.present) << c.id;
    EXPECT_EQ(c.enabled, s.enabled) << c.id;
    EXPECT_EQ(c.checked, s.checked) << c.id;
  }
}

TEST(MemberSelectViewMode, TimeSeriesOnlyForTypeThree) {
  // The arguments are the wanted mode and the dimension type. Mode 4 holds for type 3 and falls
  // back to 1 for type 1; the modes 0 and 9 fall back to 1 even for type 3.
  EXPECT_EQ(4u, rqdEffectiveViewMode(4, 3));
  EXPECT_EQ(1u, rqdEffectiveViewMode(4, 1));
  EXPECT_EQ(3u, rqdEffectiveViewMode(3, 0));
  EXPECT_EQ(1u, rqdEffectiveViewMode(0, 3));
  EXPECT_EQ(1u, rqdEffectiveViewMode(9, 3));
}

// Feeds the pieces to one scanner in the order given and returns it, ready to be asked for names,
// line count and truncation.
static RqdMemberPreviewScan scan(size_t maximum, const std::vector<std::string>& pieces) {
  RqdMemberPreviewScan s(maximum);
  for (const std::string& p : pieces) s.Piece(p.data(), p.size());
  return s;
}

TEST(MemberSelectPreview, RowsAgainstTheMaximum) {
  const std::string three = "Jan\t1\r\nFeb\t2\r\nMar\t3\r\n";
  struct Case {
    size_t maximum;
    std::vector<std::string> names;
    size_t lines;
    // Reaching the maximum is not truncation: three lines against a maximum of 3 give false,
    // against 2 true.
    bool truncated;
  } cases[] = {
      {5, {"Jan", "Feb", "Mar"}, 3, false},  // fewer than N
      {3, {"Jan", "Feb", "Mar"}, 3, false},  // exactly N
      {2, {"Jan", "Feb"}, 3, true},          // more than N: the full count stays
  };
  for (const Case& c : cases) {
    const RqdMemberPreviewScan s = scan(c.maximum, {three});
    EXPECT_EQ(c.names, s.Names()) << c.maximum;
    EXPECT_EQ(c.lines, s.Lines()) << c.maximum;
    EXPECT_EQ(c.truncated, s.Truncated()) << c.maximum;
  }
}

TEST(MemberSelectPreview, LinesOfOneAndSeveralPieces) {
  // Trimmed names; an empty name repeats the previous one; a line without a tab is skipped;
  // a last line without its line feed still counts.
  RqdMemberPreviewScan s = scan(10, {"  East \t1\r\n\t2\r\nheading\r\n West\t3", "\r\nNorth\t4\n"});
  // The first piece gives East, the repeated East and West, whose line has no line feed yet. The
  // line end that opens the second piece adds no name, and North makes four.
  EXPECT_EQ((std::vector<std::string>{"East", "East", "West", "North"}), s.Names());
  EXPECT_EQ(4u, s.Lines());

  // An empty name before any member stays empty; a piece without a tab gives nothing.
  s = scan(10, {"\tx\r\n", "no tab here"});
  EXPECT_EQ((std::vector<std::string>{""}), s.Names());
  EXPECT_TRUE(scan(10, {}).Names().empty());
}
