// The node kinds as data: menu enabling by kind, command, modes and neighbours; order keys;
// pictures and help by location and dimension type; the confirmation-message table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rqd_nodemodel.h"
#include "rqd_querymodel.h"

namespace {

// Treats the node model as functions of plain data: a menu state follows from a kind, a command
// and a context of modes and neighbours, while order keys and message records are worked out from
// arrays. The menu, order and picture tests are tables in which rows that differ in one input show
// which input decides. The message-table test writes its own bytes and then cuts them short. The
// last test is of another sort: it takes model holders through setting, copying and replacing
// while a counter follows the live rules, so its steps build on each other and must keep their
// order.
const RqdMenuState E = RQD_MENU_ENABLED;
const RqdMenuState G = RQD_MENU_GRAYED;
// Neither enables nor grays: the item keeps the state it has, as apply does on a workbook.
const RqdMenuState K = RQD_MENU_KEEP;

// One call of rqdMenuItemState with its expected answer. The rows fill these fields by position,
// so a new or moved field shifts the meaning of every row, and the compiler will not notice two
// swapped flags.
struct MenuCase {
  RqdNodeKind kind;
  unsigned command;
  // The two modes gray different commands: on a dimensions node, design 1 grays apply but not
  // save-as, and gray 1 grays new-workbook but not apply.
  long design;
  long gray;
  // What a child is depends on the kind: the query under a worksheet, the books under a
  // spreadsheet.
  bool children;
  bool previous;
  bool next;
  // Decides promoting alone: without a subset as parent it is gray even with neighbours on both
  // sides. Demoting looks at the previous neighbour instead and stays gray without one, subset
  // parent or not.
  bool parentSubset;
  RqdMenuState want;
};

TEST(RqdNodeMenus, KindCommandModesAndNeighbours) {
  const MenuCase rows[] = {
      // The common rule, through a kind that adds nothing of its own.
      {RQD_NODE_DIMENSIONS, RQD_CMD_NEW_WORKBOOK, 0, 0, false, false, false, false, E},
      {RQD_NODE_DIMENSIONS, RQD_CMD_NEW_WORKBOOK, 0, 1, false, false, false, false, G},
      {RQD_NODE_DIMENSIONS, RQD_CMD_RETRIEVE, 1, 1, false, false, false, false, G},
      {RQD_NODE_DIMENSIONS, RQD_CMD_SAVE_AS, 1, 0, false, false, false, false, E},
      {RQD_NODE_DIMENSIONS, RQD_CMD_APPLY, 1, 0, false, false, false, false, G},
      {RQD_NODE_DIMENSIONS, RQD_CMD_APPLY, 0, 1, false, false, false, false, E},
      {RQD_NODE_DIMENSIONS, RQD_CMD_MOVE_PAGE, 1, 1, false, false, false, false, K},
      // Spreadsheet: no new worksheet; select-active only with books.
      {RQD_NODE_SPREADSHEET, RQD_CMD_NEW_WORKSHEET, 0, 0, true, false, false, false, G},
      {RQD_NODE_SPREADSHEET, RQD_CMD_SELECT_ACTIVE, 0, 0, false, false, false, false, G},
      {RQD_NODE_SPREADSHEET, RQD_CMD_SELECT_ACTIVE, 0, 0, true, false, false, false, E},
      {RQD_NODE_SPREADSHEET, RQD_CMD_NEW_WORKBOOK, 0, 1, true, false, false, false, G},
      // Workbook: only new-workbook follows a mode; apply keeps its state.
      {RQD_NODE_WORKBOOK, RQD_CMD_NEW_WORKBOOK, 0, 1, false, false, false, false, G},
      {RQD_NODE_WORKBOOK, RQD_CMD_APPLY, 1, 0, false, false, false, false, K},
      {RQD_NODE_WORKBOOK, RQD_CMD_RETRIEVE_ALL, 1, 1, false, false, false, false, E},
      // Worksheet: the query's commands need the query.
      {RQD_NODE_WORKSHEET, RQD_CMD_APPLY, 0, 0, false, false, false, false, G},
      {RQD_NODE_WORKSHEET, RQD_CMD_APPLY, 0, 0, true, false, false, false, E},
      {RQD_NODE_WORKSHEET, RQD_CMD_APPLY, 1, 0, true, false, false, false, G},
      {RQD_NODE_WORKSHEET, RQD_CMD_SAVE, 0, 0, false, false, false, false, G},
      {RQD_NODE_WORKSHEET, RQD_CMD_CLOSE_QUERY, 0, 0, true, false, false, false, E},
      {RQD_NODE_WORKSHEET, RQD_CMD_SAVE_AS, 0, 1, true, false, false, false, G},
      {RQD_NODE_WORKSHEET, RQD_CMD_SAVE_AS, 0, 0, true, false, false, false, E},
      {RQD_NODE_WORKSHEET, RQD_CMD_RETRIEVE, 0, 1, true, false, false, false, G},
      // Listed commands win over a rule that would gray them.
      {RQD_NODE_DIMENSIONS, RQD_CMD_SAVE, 0, 0, false, false, false, false, E},
      {RQD_NODE_WORKSHEET, RQD_CMD_NEW_WORKSHEET, 1, 1, false, false, false, false, E},
      {RQD_NODE_SORTITEM, RQD_CMD_SORT_DELETE, 1, 1, false, false, false, false, E},
      // Neighbours of rules, filters and sort rules.
      {RQD_NODE_RULE, RQD_CMD_RULE_UP, 0, 0, false, false, true, false, G},
      {RQD_NODE_RULE, RQD_CMD_RULE_UP, 0, 0, false, true, false, false, E},
      {RQD_NODE_RULE, RQD_CMD_RULE_DOWN, 0, 0, false, true, false, false, G},
      {RQD_NODE_RULE, RQD_CMD_RULE_DOWN, 0, 0, false, false, true, false, E},
      {RQD_NODE_SUBSET, RQD_CMD_SUBSET_PROMOTE, 0, 0, false, true, true, false, G},
      {RQD_NODE_SUBSET, RQD_CMD_SUBSET_PROMOTE, 0, 0, false, false, false, true, E},
      {RQD_NODE_SUBSET, RQD_CMD_SUBSET_DEMOTE, 0, 0, false, false, true, true, G},
      {RQD_NODE_SUBSET, RQD_CMD_SUBSET_DEMOTE, 0, 0, false, true, false, false, E},
      {RQD_NODE_SUBSET, RQD_CMD_SUBSET_UP, 0, 0, false, false, true, false, G},
      {RQD_NODE_SUBSET, RQD_CMD_SUBSET_DOWN, 0, 0, false, true, false, false, G},
      {RQD_NODE_SORTITEM, RQD_CMD_SORT_UP, 0, 0, false, false, true, false, G},
      {RQD_NODE_SORTITEM, RQD_CMD_SORT_DOWN, 0, 0, false, false, true, false, E},
      {RQD_NODE_FILTER, RQD_CMD_FILTER_UP, 0, 0, false, true, false, false, E},
      {RQD_NODE_FILTER, RQD_CMD_FILTER_DOWN, 0, 0, false, true, false, false, G},
      {RQD_NODE_SORT, RQD_CMD_SORT_DELETE_ALL, 0, 0, false, false, false, false, G},
      {RQD_NODE_SORT, RQD_CMD_SORT_DELETE_ALL, 0, 0, true, false, false, false, E},
      {RQD_NODE_FILTHEADER, RQD_CMD_FILTER_DELETE_ALL, 0, 0, true, false, false, false, E},
      {RQD_NODE_FILTHEADER, RQD_CMD_FILTER_DELETE_ALL, 0, 0, false, false, false, false, G},
      // Help and messages gray everything.
      {RQD_NODE_HELP, RQD_CMD_NEW_WORKBOOK, 0, 0, true, true, true, false, G},
      {RQD_NODE_MESSAGES, RQD_CMD_OPEN, 0, 0, true, true, true, false, G},
  };
  for (const MenuCase& r : rows) {
    // Made anew for each row, so no flag carries over from the row before.
    RqdMenuContext ctx;
    ctx.designMode = r.design;
    ctx.grayMenuMode = r.gray;
    ctx.hasChildren = r.children;
    ctx.hasPrevious = r.previous;
    ctx.hasNext = r.next;
    ctx.parentIsSubset = r.parentSubset;
    // All rows share this one check, so the message spells out the inputs to show which row
    // failed.
    EXPECT_EQ(r.want, rqdMenuItemState(r.kind, r.command, ctx))
        << rqdKindInfo(r.kind).className << " command " << r.command << " design " << r.design << " gray "
        << r.gray << " children " << r.children << " previous " << r.previous << " next " << r.next;
  }
}

TEST(RqdNodeMenus, ListedCommandsAreEnabledThoughTheRuleGraysThem) {
  // Rules gray these for a first worksheet without a query; the kinds list them.
  RqdMenuContext ctx;
  ctx.designMode = 1;
  ctx.grayMenuMode = 1;
  // rqdMenuItemRule gives the rule's answer by itself; rqdMenuItemState lets a command listed for
  // the kind win over it. Calling both keeps that precedence visible.
  EXPECT_EQ(G, rqdMenuItemRule(RQD_NODE_WORKSHEET, RQD_CMD_SAVE, ctx));
  EXPECT_EQ(E, rqdMenuItemState(RQD_NODE_DIMENSIONS, RQD_CMD_SAVE, ctx));
  EXPECT_EQ(G, rqdMenuItemRule(RQD_NODE_HELP, RQD_CMD_NEW_WORKSHEET, ctx));
  // Goes through the command list of every kind. Each list has to end with 0xFFFFFFFF, because the
  // inner loop knows no other end; a kind added without it would be read past its list.
  for (int k = 0; k < RQD_NODE_KINDS; ++k)
    for (const unsigned* c = rqdKindInfo(static_cast<RqdNodeKind>(k)).commands; *c != 0xFFFFFFFFu; ++c)
      EXPECT_EQ(E, rqdMenuItemState(static_cast<RqdNodeKind>(k), *c, ctx)) << k << " " << *c;
}

TEST(RqdNodeOrder, KeysBehindFirstLastAndMissing) {
  struct Case {
    std::vector<int> keys;
    // An index into keys to go behind, or one of the RQD_ORDER values. FIRST and NOT_FOUND both
    // give -1, which is lower than any renumbered key.
    int after;
    int want;
  } rows[] = {
      {{100, 200, 300}, 2, 301},
      {{5, 7, 300}, 1, 201},
      {{100, 200, 300}, RQD_ORDER_FIRST, -1},
      {{100, 200, 300}, RQD_ORDER_LAST, 400},
      {{100, 200, 300}, RQD_ORDER_NOT_FOUND, -1},
      {{}, RQD_ORDER_LAST, 100},
      {{}, RQD_ORDER_FIRST, -1},
      {{0, 1, 2, 3}, 3, 401},
  };
  for (Case& r : rows) {
    std::vector<int> keys = r.keys;
    // The key is taken after renumbering: 5, 7, 300 become 100, 200, 300, so going behind index 1
    // gives 201 and not 8. LAST gives the next full step, 400 for three keys and 100 for none.
    EXPECT_EQ(r.want, rqdOrderKey(keys, r.after)) << r.after;
    // The keys passed in are rewritten to 100, 200 and so on, also when the answer is -1. The
    // steps of 100 leave room for a key between two neighbours.
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(static_cast<int>(i + 1) * 100, keys[i]);
  }
}

TEST(RqdNodeKinds, PicturesAndHelpByLocationAndType) {
  // Locations 114 to 117 each have a picture, a help context and a help page of their own. The
  // values just outside, 113 and 118, as well as 0 and -1, share picture 217 and get 0 for both
  // kinds of help.
  const struct { long location; unsigned image, help, page; } places[] = {
      {114, 222, 80037, 141}, {115, 221, 80038, 143}, {116, 223, 80039, 145},
      {117, 224, 80041, 147}, {113, 217, 0, 0},       {118, 217, 0, 0},
      {0, 217, 0, 0},         {-1, 217, 0, 0},
  };
  for (const auto& p : places) {
    EXPECT_EQ(p.image, rqdHeaderImage(p.location)) << p.location;
    EXPECT_EQ(p.help, rqdHeaderHelpContext(p.location)) << p.location;
    EXPECT_EQ(p.page, rqdItemHelpPage(p.location)) << p.location;
  }
  // Types 6 and 7 have their own pictures; the other types tried, 8 among them, share 220.
  const struct { unsigned type, image; } types[] = {{6, 284}, {7, 285}, {0, 220}, {3, 220}, {8, 220}};
  for (const auto& t : types) EXPECT_EQ(t.image, rqdItemImage(t.type)) << t.type;
  EXPECT_STREQ("CRQDFilterNode", rqdKindInfo(RQD_NODE_FILTER).className);
  EXPECT_EQ(0u, rqdKindInfo(RQD_NODE_MESSAGES).menu);
  EXPECT_EQ(282u, rqdKindInfo(RQD_NODE_MESSAGES).treeImage);
}

// Writes each value low byte first, whatever the machine's own byte order, so a record of six
// values takes 24 bytes.
std::vector<unsigned char> Table(const std::vector<std::vector<uint32_t>>& records) {
  std::vector<unsigned char> bytes;
  for (const auto& r : records)
    for (uint32_t v : r)
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<unsigned char>(v >> (8 * b)));
  return bytes;
}

TEST(RqdMessageTable, ReadWithinTheResource) {
  // Ended by id 0: what follows is not read.
  std::vector<unsigned char> t = Table({{1, 1000, 1001, 1, 1, 0}, {8, 1014, 1015, 0, 1, 7}, {0, 0, 0, 0, 0, 0},
                                        {9, 1, 1, 1, 1, 1}});
  std::vector<RqdMessageRecord> r = rqdReadMessageTable(t.data(), t.size());
  ASSERT_EQ(2u, r.size());
  EXPECT_EQ(1u, r[0].id);
  EXPECT_EQ(1001u, r[0].label);
  EXPECT_EQ(8u, r[1].id);
  EXPECT_EQ(0u, r[1].enabled);
  EXPECT_EQ(7u, r[1].sixth);

  // No end record, and a cut record at the end: only whole records inside the size.
  t = Table({{1, 1000, 1001, 1, 1, 0}, {2, 1002, 1003, 1, 1, 0}});
  // Two records take 48 bytes. The cuts leave 48, 47 and 25: the second record is whole, lacks its
  // last byte, or has only its first one, so just the first case yields two records.
  for (size_t cut : {t.size(), t.size() - 1, t.size() - 23}) {
    std::vector<unsigned char> part(t.begin(), t.begin() + static_cast<long>(cut));
    r = rqdReadMessageTable(part.data(), part.size());
    EXPECT_EQ(cut == t.size() ? 2u : 1u, r.size()) << cut;
  }
  // The size claims two records, so it is the null pointer itself that has to give the empty
  // result.
  EXPECT_TRUE(rqdReadMessageTable(nullptr, 48).empty());
  // One byte short of a single record.
  EXPECT_TRUE(rqdReadMessageTable(t.data(), 23).empty());
}

// A rule that counts its live instances, so that leaks and double frees show.
struct CountedRule : CRQDRule {
  // Raised by both constructors and lowered by the destructor, so it has to be back at 0 once the
  // holders and the local rule are gone.
  static int live;
  int tag;
  explicit CountedRule(int t) : tag(t) { ++live; }
  // Written out because the implicit copy constructor would not raise the counter while the
  // destructor would still lower it. Handing o to the base brings along fields such as m_treeItem.
  CountedRule(const CountedRule& o) : CRQDRule(o), tag(o.tag) { ++live; }
  ~CountedRule() override { --live; }
  // Lets a copy be made through a base pointer without losing the derived type or its tag.
  CRQDRule* Clone() const override { return new CountedRule(*this); }
};
int CountedRule::live = 0;

TEST(RqdModelRef, OwnedCopiesAndReplacement) {
  {
    // A local object, so it may only be held as not owned; a holder that deleted it would have it
    // destroyed a second time at the end of the scope.
    CountedRule shared(1);
    // Any non-null address would do here; it is set so that the copy can be checked for carrying
    // the same pointer.
    shared.m_treeItem = &shared;
    RqdModelRef<CRQDRule> original, copy;
    original.Set(&shared, false);
    // The copy gets an object of its own even though the source does not own its one, which is why
    // the counter goes from 1 to 2.
    copy.CopyFrom(original);
    ASSERT_NE(nullptr, copy.Get());
    EXPECT_NE(copy.Get(), original.Get());
    EXPECT_TRUE(copy.Owns());
    EXPECT_EQ(1, static_cast<CountedRule*>(copy.Get())->tag);
    EXPECT_EQ(&shared, copy.Get()->m_treeItem);
    EXPECT_EQ(2, CountedRule::live);
    // Dropping the copy leaves the original; a not-owned object outlives its holder.
    copy.Set(nullptr, true);
    EXPECT_EQ(1, CountedRule::live);
    EXPECT_EQ(&shared, original.Get());
    // Replacing an owned object deletes it; setting the same one again keeps it.
    RqdModelRef<CRQDRule> owner;
    owner.Set(new CountedRule(2), true);
    CRQDRule* kept = owner.Get();
    // Setting the pointer already held must not delete it first, or the holder would be left with
    // a dangling one. The two live rules are shared and rule 2.
    owner.Set(kept, true);
    EXPECT_EQ(2, CountedRule::live);
    // Rule 3 is created before rule 2 is deleted, so the counter passes through 3 and returns to
    // 2. From here on kept points to a deleted rule and must not be used.
    owner.Set(new CountedRule(3), true);
    EXPECT_EQ(2, CountedRule::live);
    // Copying an empty holder empties the target.
    RqdModelRef<CRQDRule> empty;
    owner.CopyFrom(empty);
    EXPECT_EQ(nullptr, owner.Get());
    // Rule 3 went with the emptied owner; the one left is shared.
    EXPECT_EQ(1, CountedRule::live);
  }
  // Stands outside the inner scope because shared still counts as live until that scope closes.
  EXPECT_EQ(0, CountedRule::live);
}

}  // namespace
