// Tree operations: linking, the selection, delete and move with their log entries and
// messages, copies, walks, counts and searches.
#include <gtest/gtest.h>

#include <functional>

#include "out_edit_fixture.h"

namespace {

using Call = OutlineEditorCall;

// One row of the edge-case table. The name is shown with a failed check, and run gets a fixture of
// its own, so a row may change the tree without affecting the next one.
struct EdgeRow {
  const char *name;
  std::function<void(EditFixture &)> run;
};

// The fixture's tree is Outline over Year (Q1 with Jan and Feb, Q2 with Apr), Product (P1, and P2
// with P21 and P22) and Market (East, West), with the root at generation 1. Its change log already
// holds the add of West, so that entry leads the expected log texts.
TEST(OutlineTree, EdgeCases) {
  const EdgeRow rows[] = {
      {"a member deleted with its descendant: one 'D', one entry",
       [](EditFixture &f) {
         // Jan lies under Q1, so deleting Q1 takes it along. A separate entry for Jan would make
         // the undo link it a second time.
         f.select({"Jan", "Q1"});
         ASSERT_EQ(0, outDeleteSelection(f.doc));
         EXPECT_EQ("A:West,Market,East|D:Q1", outLogText(f.doc));
         ASSERT_EQ(OUT_UNDO_DELETE, f.doc->undo.kind);
         OutlineUndoMemberList *list = (OutlineUndoMemberList *)f.doc->undo.payload;
         ASSERT_EQ(1u, list->count);
         EXPECT_EQ(f["Q1"], list->entries[0].member);
         EXPECT_EQ(f["Year"], list->entries[0].parent);
         // Q1 was Year's first child, so there is no previous sibling to record; the parent alone
         // gives the place to restore it to.
         EXPECT_EQ(nullptr, list->entries[0].previousSibling);
         EXPECT_EQ(0u, outCountSelection(f.doc));
         EXPECT_EQ(std::vector<uint32_t>{3}, EditFixture::calls(Call::Modified));
       }},
      {"deleting the last child leaves the parent without children",
       [](EditFixture &f) {
         f.select({"Apr"});
         outDeleteSelection(f.doc);
         EXPECT_EQ((uint32_t)OUT_EXPAND_NONE, f["Q2"]->expandState);
       }},
      {"root selected: string 250, nothing deleted",
       [](EditFixture &f) {
         std::string before = outTreeText(f.doc);
         // The root makes the whole deletion fail: Jan, selected with it and deletable by itself,
         // must stay too.
         f.select({"Jan", "Outline"});
         EXPECT_EQ(1, outDeleteSelection(f.doc));
         EXPECT_EQ(before, outTreeText(f.doc));
         EXPECT_EQ(std::vector<uint32_t>{250}, EditFixture::calls(Call::MessageBox));
         EXPECT_EQ(OUT_UNDO_NONE, f.doc->undo.kind);
       }},
      {"drop onto a selected member: nothing, no message",
       [](EditFixture &f) {
         std::string before = outTreeText(f.doc) + outLogText(f.doc);
         f.select({"Jan", "P1"});
         // P1 is both the target and part of the selection. The return value 1 is the one sign of
         // the refusal, since no message is shown.
         EXPECT_EQ(1, outMoveSelection(f.doc, f["P1"], f.doc->selection, OUT_LINK_AFTER));
         EXPECT_EQ(before, outTreeText(f.doc) + outLogText(f.doc));
         EXPECT_TRUE(EditFixture::calls(Call::MessageBox).empty());
       }},
      {"drop into the own subtree: string 87, nothing moved",
       [](EditFixture &f) {
         std::string before = outTreeText(f.doc) + outLogText(f.doc);
         f.select({"Q1", "P1"});
         // Feb is a child of the selected Q1, so the move would hang Q1 below itself. P1 could
         // move there, but the check covers the whole selection before anything is linked or
         // logged.
         EXPECT_EQ(1, outMoveSelection(f.doc, f["Feb"], f.doc->selection, OUT_LINK_FIRST_CHILD));
         EXPECT_EQ(before, outTreeText(f.doc) + outLogText(f.doc));
         EXPECT_EQ(std::vector<uint32_t>{87}, EditFixture::calls(Call::MessageBox));
       }},
      {"several members moved after a target keep the list's order",
       [](EditFixture &f) {
         f.select({"West", "Jan", "P1"});
         // The members were selected as West, Jan, P1. The move takes the list as it finds it, so
         // sorting first is what gives the tree order Jan, P1, West.
         outSortSelectionByTree(f.doc, &f.doc->selection);
         EXPECT_EQ("Jan,P1,West", f.selection());
         ASSERT_EQ(0, outMoveSelection(f.doc, f["Q2"], f.doc->selection, OUT_LINK_AFTER));
         EXPECT_EQ("Q1,Q2,Jan,P1,West", f.children("Year"));
         EXPECT_EQ(3u, f["West"]->generation);
         // A move entry reads member, old parent, old previous sibling, new parent, new previous
         // sibling. Jan goes after Q2, P1 after Jan and West after P1: each member follows the one
         // moved before it, which keeps the list's order.
         EXPECT_EQ("A:West,Market,East|M:Jan,Q1,,Year,Q2|M:P1,Product,,Year,Jan|"
                   "M:West,Market,East,Year,P1",
                   outLogText(f.doc));
         // Three moves were made, while the log holds four entries: the earlier add of West is not
         // part of this count.
         EXPECT_EQ(3u, f.doc->changeCount);
       }},
      {"a shared member moved to dimension level becomes stored, elsewhere stays shared",
       [](EditFixture &f) {
         f.select({"P22"});
         // Under Q1 (generation 3) the member lands at generation 4 and may stay shared. The next
         // move puts it beside Year at generation 2, the dimension level, where it has to become a
         // stored member.
         outMoveSelection(f.doc, f["Q1"], f.doc->selection, OUT_LINK_FIRST_CHILD);
         EXPECT_EQ((uint32_t)OUT_SHARE_SHARED, f["P22"]->shareOption);
         EXPECT_EQ(4u, f["P22"]->generation);
         outMoveSelection(f.doc, f["Year"], f.doc->selection, OUT_LINK_AFTER);
         EXPECT_EQ((uint32_t)OUT_SHARE_STORE, f["P22"]->shareOption);
         EXPECT_EQ(2u, f["P22"]->generation);
       }},
      {"a moved subtree is renumbered",
       [](EditFixture &f) {
         f.select({"Q1"});
         // P21 is at generation 4, so Q1 goes from 3 to 5 and its child Feb from 4 to 6.
         outMoveSelection(f.doc, f["P21"], f.doc->selection, OUT_LINK_FIRST_CHILD);
         EXPECT_EQ(5u, f["Q1"]->generation);
         EXPECT_EQ(6u, f["Feb"]->generation);
       }},
      {"member level of a leaf is 0, of a parent of leaves 1",
       [](EditFixture &f) {
         // Levels count upwards from the leaves, against the direction of generations: Jan 0, Q1
         // 1, Year 2, root 3. A null member gives 65535, which no member of this tree has.
         EXPECT_EQ(0u, outMemberLevel(f["Jan"]));
         EXPECT_EQ(1u, outMemberLevel(f["Q1"]));
         EXPECT_EQ(2u, outMemberLevel(f["Year"]));
         EXPECT_EQ(3u, outMemberLevel(f.doc->root));
         EXPECT_EQ(65535u, outMemberLevel(nullptr));
       }},
      {"top-member search: from the root any member, from a dimension only dimensions",
       [](EditFixture &f) {
         EXPECT_EQ(f["Apr"], outFindTopMember(f.doc->root, "apr", 0));
         // Apr is below Year, yet a search started at a dimension looks along the dimensions and
         // does not descend. The last argument set to 1 makes the comparison case-sensitive, so
         // MARKET no longer finds Market.
         EXPECT_EQ(nullptr, outFindTopMember(f["Year"], "Apr", 0));
         EXPECT_EQ(f["Market"], outFindTopMember(f["Year"], "MARKET", 0));
         EXPECT_EQ(nullptr, outFindTopMember(f["Year"], "MARKET", 1));
       }},
      {"alias search with no tables finds nothing",
       [](EditFixture &f) {
         // With 0 as the last argument no table is searched, although Jan does carry the alias
         // January. "First quarter" is found with the arguments 1, 2 but not with 0, 1, so an
         // alias counts only in the table asked for.
         EXPECT_EQ(nullptr, outFindMemberByAlias(f.doc->root, "January", 0, 0));
         EXPECT_EQ(f["Jan"], outFindMemberByAlias(f.doc->root, "january", 0, 1));
         EXPECT_EQ(nullptr, outFindMemberByAlias(f.doc->root, "First quarter", 0, 1));
         EXPECT_EQ(f["Q1"], outFindMemberByAlias(f.doc->root, "First quarter", 1, 2));
         EXPECT_EQ(f["P1"], outFindMemberByAlias(f.doc->root, "JanP1", 1, 2));
       }},
      {"expanding leaves members without children at 3",
       [](EditFixture &f) {
         // Collapsing and expanding switch Q1 between two states, but Jan has nothing to show or
         // hide and must keep OUT_EXPAND_NONE through both.
         outCollapseSubtree(f["Year"]);
         EXPECT_EQ((uint32_t)OUT_EXPAND_COLLAPSED, f["Q1"]->expandState);
         EXPECT_EQ((uint32_t)OUT_EXPAND_NONE, f["Jan"]->expandState);
         outExpandSubtree(f["Year"]);
         EXPECT_EQ((uint32_t)OUT_EXPAND_EXPANDED, f["Q1"]->expandState);
         EXPECT_EQ((uint32_t)OUT_EXPAND_NONE, f["Jan"]->expandState);
       }},
  };
  // A failed ASSERT inside a row leaves just that row's lambda, so the soundness check below still
  // runs and the remaining rows follow.
  for (const EdgeRow &row : rows) {
    SCOPED_TRACE(row.name);
    EditFixture f;
    row.run(f);
    EXPECT_TRUE(outTreeIsSound(f.doc));
  }
}

TEST(OutlineTree, SelectionKeepsOrderMarksAndAnchor) {
  EditFixture f;
  f.select({"Feb", "Q1", "Jan", "P1"});
  // The anchor is the member selected last. Deselecting P1 below clears it instead of passing it
  // to another member.
  EXPECT_EQ(f["P1"], f.doc->selectionAnchor);
  EXPECT_TRUE(outIsSelected(f.doc, f["Jan"]));
  EXPECT_TRUE(outHasSelectedAncestor(f.doc, f["Jan"]));
  EXPECT_FALSE(outHasSelectedAncestor(f.doc, f["Q1"]));
  EXPECT_TRUE(outIsSelectedOrUnderSelected(f.doc, f["Feb"]));
  EXPECT_FALSE(outSelectionInOneDimension(f.doc));
  // Feb and Jan are at generation 4, Q1 and P1 at 3. P1 is also the one member outside Year, so
  // the selection is in one dimension once it is gone.
  EXPECT_FALSE(outSelectionAtOneGeneration(f.doc));
  outDeselectMember(f.doc, f["P1"], 0);
  EXPECT_EQ(nullptr, f.doc->selectionAnchor);
  EXPECT_TRUE(outSelectionInOneDimension(f.doc));
  // With 1 as the last argument the descendants are deselected as well: Jan and Feb go with Q1,
  // and the list and its tail end up empty.
  outDeselectMember(f.doc, f["Q1"], 1);
  EXPECT_EQ("", f.selection());
  EXPECT_EQ(nullptr, f.doc->selectionTail);
  EXPECT_TRUE(outTreeIsSound(f.doc));
  // A deselection of a member that is not selected leaves the list alone.
  f.select({"Jan", "Jan", "Apr"});
  outDeselectMember(f.doc, f["Q2"], 0);
  // Jan was selected twice and both entries count. One deselection then removes both, leaving Apr
  // as the single entry and the tail.
  EXPECT_EQ(3u, outCountSelection(f.doc));
  outDeselectMember(f.doc, f["Jan"], 0);
  EXPECT_EQ("Apr", f.selection());
  EXPECT_EQ(f["Apr"], f.doc->selectionTail->member);
  EXPECT_TRUE(outTreeIsSound(f.doc));
}

TEST(OutlineTree, SortIntoDisplayOrderDropsMembersOutOfTheTree) {
  EditFixture f;
  f.select({"West", "Feb", "Outline", "P22", "Jan", "Q1"});
  // P22 stays in the selection list after it is unlinked. The sort cannot place it, so it drops
  // the entry and must clear the select mark too, or the member would look selected without being
  // in the list.
  outUnlinkMember(f["P22"]);
  outSortSelectionByTree(f.doc, &f.doc->selection);
  EXPECT_EQ("Outline,Q1,Jan,Feb,West", f.selection());
  EXPECT_EQ(0u, f["P22"]->selectMark);
  // P22 goes back in as P2's first child, so the soundness check sees a tree that holds all its
  // members again.
  outAddFirstChild(f["P2"], f["P22"]);
  EXPECT_TRUE(outTreeIsSound(f.doc));
  // A list other than the selection is sorted the same way.
  MemberRef *list = 0, **at = &list;
  // The pointer `at` refers to the link to fill next, first the list head and then each entry's
  // next. The loop does not write the last entry's next, so the list's end relies on outAlloc
  // returning zeroed memory.
  for (const char *n : {"East", "Year", "P21"}) {
    *at = (MemberRef *)outAlloc(sizeof(MemberRef));
    (*at)->member = f[n];
    at = &(*at)->next;
  }
  outSortSelectionByTree(f.doc, &list);
  EXPECT_EQ(f["Year"], list->member);
  EXPECT_EQ(f["P21"], list->next->member);
  EXPECT_EQ(f["East"], list->next->next->member);
  // The lookup returns the list entry, not the member in it.
  EXPECT_EQ(list->next, outFindInRefList(list, f["P21"]));
  outFreeMemberRefList(list);
}

TEST(OutlineTree, MemberToSelectAfterADeletion) {
  EditFixture f;
  f.select({"Jan"});
  // A next sibling that stays is preferred. When Jan and Feb both go, the line above them, Q1, is
  // taken.
  EXPECT_EQ(f["Feb"], outMemberToSelectAfterDelete(f.doc, f["Jan"]));
  f.select({"Jan", "Feb"});
  EXPECT_EQ(f["Q1"], outMemberToSelectAfterDelete(f.doc, f["Jan"]));
  f.select({"Q2"});
  // Q2 has no next sibling. The answer is Feb, the line displayed above Q2, and not Q2's previous
  // sibling Q1.
  EXPECT_EQ(f["Feb"], outMemberToSelectAfterDelete(f.doc, f["Q2"]));
  f.select({"Year", "Product", "Market"});
  EXPECT_EQ(f.doc->root, outMemberToSelectAfterDelete(f.doc, f["Year"]));
}

// The calculation dimension and its child Sum are added last under the root, making 17 members.
// With 1 as the second argument the walks respect collapsed members, with 0 they go through them.
TEST(OutlineTree, DisplayWalksFollowExpandStateAndPassTheCalculationDimension) {
  EditFixture f;
  OutlineMember *calc = f.add(f.doc->root, "Attribute Calculations");
  calc->attributeRole = OUT_ROLE_ATTRIBUTE_CALC;
  f.add(calc, "Sum")->attributeRole = OUT_ROLE_ATTRIBUTE_CALC;
  std::string order;
  for (OutlineMember *m = f.doc->root; m; m = outNextVisibleMember(m, 1)) order += std::string(m->name) + " ";
  EXPECT_EQ("Outline Year Q1 Jan Feb Q2 Apr Product P1 P2 P21 P22 Market East West ", order);
  f["Q1"]->expandState = OUT_EXPAND_COLLAPSED;
  // Q1 is now collapsed, so Jan and Feb are passed over in both directions: Q2 follows Q1, and Q1
  // precedes Q2.
  EXPECT_EQ(f["Q2"], outNextVisibleMember(f["Q1"], 1));
  EXPECT_EQ(f["Jan"], outNextVisibleMember(f["Q1"], 0));
  EXPECT_EQ(f["Q1"], outPrevVisibleMember(f["Q2"], 1));
  EXPECT_EQ(f["Feb"], outPrevVisibleMember(f["Q2"], 0));
  EXPECT_EQ(f["Year"], outPrevVisibleMember(f["Q1"], 1));
  EXPECT_EQ(f["West"], outLastVisibleMember(f.doc, 1, 1));
  // The last argument decides whether the calculation dimension is passed over. With 0 the walk
  // ends at Sum instead of West.
  EXPECT_EQ(f["Sum"], outLastVisibleMember(f.doc, 1, 0));
  f["Market"]->expandState = OUT_EXPAND_COLLAPSED;
  EXPECT_EQ(f["Market"], outLastVisibleMember(f.doc, 1, 1));
  // Of the 17 members four are hidden: Jan and Feb under Q1, East and West under Market. The
  // calculation dimension and Sum count as visible here, unlike in the walks.
  EXPECT_EQ(13u, outCountVisibleMembers(f.doc->root));
  EXPECT_EQ(4u, outCountHiddenMembers(f.doc->root));
  EXPECT_EQ(17u, outCountSubtreeMembers(f.doc->root));
  EXPECT_EQ(5u, outCountSubtreeMembers(f["Q1"]));  // the chain from Q1: Q1, Q2 and theirs
  outRevealMember(f.doc, f["Jan"]);
  EXPECT_EQ((uint32_t)OUT_EXPAND_EXPANDED, f["Q1"]->expandState);
  EXPECT_EQ(1u, EditFixture::calls(Call::Refresh).size());
  // Q1 is open already, so revealing Jan again changes nothing and must not ask for another
  // refresh.
  outRevealMember(f.doc, f["Jan"]);
  EXPECT_EQ(1u, EditFixture::calls(Call::Refresh).size());
}

TEST(OutlineTree, SearchesCountsAndTests) {
  EditFixture f;
  EXPECT_EQ(f["P21"], outFindMemberByName(f.doc->root, "p21", 0));
  EXPECT_EQ(nullptr, outFindMemberByName(f.doc->root, "p21", 1));
  // The search covers the start member, what is below it and its later siblings. Jan hangs under
  // Q1, which comes before Q2; Market is found from Year because it is a later sibling.
  EXPECT_EQ(nullptr, outFindMemberByName(f["Q2"], "Jan", 0));
  EXPECT_EQ(f["Market"], outFindMemberByName(f["Q2"]->firstChild ? f["Year"] : 0, "Market", 0));
  // Full-width letters fold as the locale library folds them.
  outSetText(&f["East"]->name, "\x82\x60\x82\x61");  // full-width "AB"
  EXPECT_EQ(f["East"], outFindMemberByName(f.doc->root, "\x82\x81\x82\x82", 0));
  // Any address will do as the editor, because the search compares the pointer only.
  int window = 0;
  f["Feb"]->formulaEditor = &window;
  EXPECT_EQ(f["Feb"], outFindMemberByFormulaEditor(f.doc->root, &window));
  EXPECT_EQ(f["Q1"], outFindFirstOfGeneration(f.doc->root, 3));
  EXPECT_EQ(3u, outCountChildren(f.doc->root));
  uint32_t max = 0;
  outFindMaxGeneration(f["Year"], &max, 0);
  EXPECT_EQ(4u, max);
  // Both calls expect 4, so the variable is cleared in between; otherwise the first result could
  // pass for the second.
  max = 0;
  outFindMaxGeneration(f["Q2"], &max, 0);
  EXPECT_EQ(4u, max);
  EXPECT_TRUE(outIsInSubtree(f["Year"], f["Jan"]));
  // A member counts as its own ancestor here. Callers that need a true ancestor have to exclude
  // the member themselves.
  EXPECT_TRUE(outIsAncestorOf(f["Jan"], f["Jan"]));
  EXPECT_FALSE(outIsInSubtree(f["Product"], f["Jan"]));
  EXPECT_TRUE(outHaveSameParent(f["Jan"], f["Feb"]));
  EXPECT_FALSE(outHaveSameParent(f["Jan"], nullptr));
}

TEST(OutlineTree, CopiesCarryValuesButNoLinksOrAliases) {
  EditFixture f;
  outSetText(&f["Jan"]->formula, "Feb * 2;");
  f["Jan"]->currencyConversion = 1;
  // The copy takes the whole sibling chain from Q1 on, not just Q1's subtree. To copy one member
  // with its children, start at its first child and copy the member separately.
  OutlineMember *copy = outCopyMemberTree(f["Q1"]);
  ASSERT_NE(nullptr, copy);
  EXPECT_STREQ("Q1", copy->name);
  EXPECT_EQ(f["Q2"]->name, std::string("Q2"));
  ASSERT_NE(nullptr, copy->nextSibling);  // the chain from Q1 on: Q1 and Q2
  EXPECT_STREQ("Q2", copy->nextSibling->name);
  OutlineMember *jan = copy->firstChild;
  ASSERT_NE(nullptr, jan);
  EXPECT_NE(f["Jan"]->name, jan->name);
  EXPECT_STREQ("Feb * 2;", jan->formula);
  EXPECT_EQ((uint32_t)OUT_CONS_SUBTRACT, jan->consolidation);
  EXPECT_EQ((uint32_t)OUT_SHARE_LABEL_ONLY, jan->shareOption);
  EXPECT_EQ(1u, jan->currencyConversion);
  // Jan has the alias January in the first table, but the copy must come without it.
  EXPECT_EQ(nullptr, jan->aliases[0].alias);
  EXPECT_EQ(copy, jan->parent);
  EXPECT_STREQ("Feb", jan->nextSibling->name);
  EXPECT_EQ(4u, jan->generation);
  // The copy was never linked into the document, so the test has to free it, together with the
  // copied Q2 behind it.
  outFreeSiblingChain(copy, 10);
}

// Moves can build a tree far deeper than any file the reader accepts; every walk over it
// must work without recursion.
TEST(OutlineTree, VeryDeepTreesFromMoves) {
  EditFixture f;
  const int depth = 200000;
  OutlineMember *parent = f["West"];
  for (int i = 0; i < depth; i++) {
    OutlineMember *m = outNewMember(0);
    outAddFirstChild(parent, m);
    parent = m;
  }
  OutlineMember *deepest = parent;
  f.select({"Market"});
  ASSERT_EQ(0, outMoveSelection(f.doc, f["Jan"], f.doc->selection, OUT_LINK_FIRST_CHILD));
  // West moves from generation 3 to 6, because Market becomes a child of Jan at generation 4. The
  // chain of 200000 members below it ends at 6 + 200000.
  EXPECT_EQ(depth + 6u, deepest->generation);
  EXPECT_EQ((uint32_t)depth + 1, outMemberLevel(f["Market"]));
  outCollapseSubtree(f["Market"]);
  outExpandSubtree(f["Market"]);
  // Market, East and West add three to the chain. Market has no siblings under Jan, so the count
  // covers its subtree alone.
  EXPECT_EQ((uint32_t)depth + 3, outCountSubtreeMembers(f["Market"]));
  OutlineMember *copy = outCopyMemberTree(f["Market"]);
  EXPECT_EQ((uint32_t)depth + 3, outCountSubtreeMembers(copy));
  outFreeSiblingChain(copy, 10);
  f.select({"West", "Market"});
  outAddToSelection(f.doc, deepest);
  outSortSelectionByTree(f.doc, &f.doc->selection);
  EXPECT_EQ(deepest, f.doc->selectionTail->member);
  ASSERT_EQ(0, outDeleteSelection(f.doc));
  // The root appears as an empty parent name in the move entry. West and the deepest member are
  // covered by the entry for Market.
  EXPECT_EQ("A:West,Market,East|M:Market,,Product,Jan,|D:Market", outLogText(f.doc));
  outUndo(f.doc);
  EXPECT_TRUE(outTreeIsSound(f.doc));
}

TEST(OutlineTree, AttachingAChainAndRelinking) {
  EditFixture f;
  OutlineMember *a = outNewMember(0), *b = outNewMember(0);
  // The two members form a chain with no parent yet. Attaching it sets the parent and generation
  // of b as well as a, and opens Apr, which was a leaf.
  outInsertAfter(a, b);
  outAttachChildChain(f["Apr"], a);
  EXPECT_EQ(a, f["Apr"]->firstChild);
  EXPECT_EQ(5u, b->generation);
  EXPECT_EQ(f["Apr"], b->parent);
  EXPECT_EQ((uint32_t)OUT_EXPAND_EXPANDED, f["Apr"]->expandState);
  // A null parent leaves the chain where it is; its generation is still 5 below.
  outAttachChildChain(nullptr, a);
  // The first member is the target and the second the one that moves: Q2 goes after East. Q2 stays
  // at generation 3, so a, two levels down, stays at 5.
  outRelinkMember(f["East"], f["Q2"], OUT_LINK_AFTER);
  EXPECT_EQ(f["Market"], f["Q2"]->parent);
  EXPECT_EQ(5u, a->generation);
  outSetChainGeneration(f["Year"], 2);
  EXPECT_TRUE(outTreeIsSound(f.doc));
}

}  // namespace
