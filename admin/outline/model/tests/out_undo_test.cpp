// Undo of every kind: do, undo, redo, undo again, with the tree, the change log, the menu
// text and the modification flags checked after each step; and records replaced in both
// states, which under the sanitizers shows any leak or double free.
#include <gtest/gtest.h>

#include <functional>

#include "out_edit_fixture.h"

namespace {

using Call = OutlineEditorCall;

// The operation as its own Part does it, ending with the undo record it leaves.
using Operation = std::function<void(EditFixture &)>;

// Sorts the selection into tree order and deletes it. No undo record is made here because
// outDeleteSelection leaves its own.
void deleteSelected(EditFixture &f, std::initializer_list<const char *> names) {
  f.select(names);
  outSortSelectionByTree(f.doc, &f.doc->selection);
  ASSERT_EQ(0, outDeleteSelection(f.doc));
}

void moveSelected(EditFixture &f, std::initializer_list<const char *> names, const char *target,
                  int mode) {
  f.select(names);
  outSortSelectionByTree(f.doc, &f.doc->selection);
  // The record is made before the move, while the members still have the parents and siblings the
  // undo must return them to.
  outRecordUndoMove(f.doc, f.doc->selection);
  ASSERT_EQ(0, outMoveSelection(f.doc, f[target], f.doc->selection, mode));
}

void addSibling(EditFixture &f, const char *after, const char *name) {
  OutlineMember *m = outNewMember(0);
  m->name = outStrDup(name);
  // The member is linked first, because the log call below reads its parent and previous sibling.
  // The fixture then learns its name so that a row can look it up.
  outInsertAfter(f[after], m);
  f[name] = m;
  outRecordUndoAdd(f.doc, m, 2);
  // The count of changes starts again for each operation, so it is reset before this operation's
  // entries are logged.
  outResetChangeCount(f.doc);
  outLogAddMember(f.doc, m, m->parent, m->previousSibling);
}

// A paste of copies of the members' subtrees as the given parent's first children, in order.
void paste(EditFixture &f, std::initializer_list<const char *> sources, const char *parent) {
  OutlineUndoMemberList *list = outNewUndoMemberList();
  OutlineMember *previous = 0;
  for (const char *s : sources) {
    OutlineMember *copy = outCopyMember(f[s]);
    // The member and the chain of its children are copied apart: a tree copy started at the member
    // itself would bring its later siblings along. A source without children gives no chain to
    // attach.
    OutlineMember *children = outCopyMemberTree(f[s]->firstChild);
    if (children) outAttachChildChain(copy, children);
    // The first copy becomes the parent's first child and each later one follows the copy before
    // it, which keeps the given order.
    if (previous) outInsertAfter(previous, copy);
    else outAddFirstChild(f[parent], copy);
    // The copied children have to be numbered from their new place, so this runs once the copy is
    // linked. Q1 pasted under the root is at generation 2, and its children go from 4 to 3.
    outSetChainGeneration(copy->firstChild, copy->generation + 1);
    // A shared member cannot stay shared at dimension level. Pasted under the root, the copy of
    // P22 becomes stored.
    if (copy->shareOption == OUT_SHARE_SHARED && copy->generation == 2) copy->shareOption = OUT_SHARE_STORE;
    // The list is passed by address because adding to it may replace it with a larger one.
    outAddPastedToUndo(&list, copy);
    previous = copy;
  }
  // The positions are settled after all copies are linked, since a copy's neighbours are final
  // only then.
  outFixPastedUndoPositions(list);
  outResetChangeCount(f.doc);
  for (uint32_t i = 0; i < list->count; i++) outLogAddSubtree(f.doc, list->entries[i].member);
  // The document owns the list from here on and frees it when the record is replaced.
  outSetUndoRecord(f.doc, OUT_UNDO_PASTE, list);
}

void rename(EditFixture &f, const char *from, const char *to) {
  OutlineMember *m = f[from];
  // Recorded before the name changes, with the old name passed along. The fixture is then told the
  // new name, which a second rename of the same member needs.
  outRecordUndoRename(f.doc, m, from);
  std::string old = from;
  outSetText(&m->name, to);
  f[to] = m;
  outResetChangeCount(f.doc);
  outLogRenameMember(f.doc, m, old.c_str());
}

// Reverses the children of a member, keeping its expand state, as a sort does.
void sortReversed(EditFixture &f, const char *parentName) {
  OutlineMember *parent = f[parentName];
  // The payload is taken while the children are still in their old order.
  OutlineUndoSort *payload = outRecordUndoSort(parent);
  uint32_t expand = parent->expandState;
  // The children are collected first, because unlinking a member breaks the chain being walked.
  std::vector<OutlineMember *> kids;
  for (OutlineMember *c = parent->firstChild; c; c = c->nextSibling) kids.push_back(c);
  for (OutlineMember *c : kids) outUnlinkMember(c);
  // Adding each child in front of the one before reverses the order: Q1, Q2 becomes Q2, Q1.
  for (OutlineMember *c : kids) outAddFirstChild(parent, c);
  // Unlinking the last child and linking the first one both change the parent's expand state, so a
  // collapsed parent would otherwise come out expanded.
  parent->expandState = expand;
  outSetUndoRecord(f.doc, OUT_UNDO_SORT, payload);
}

// Builds an operation that records the old values of three selected members and then sets the new
// one. The command and the setter are captured by value because the operation runs after this call
// has returned.
Operation property(uint32_t commandId, std::function<void(OutlineMember *)> set) {
  return [=](EditFixture &f) {
    f.select({"Jan", "Feb", "Apr"});
    outRecordUndoProperty(f.doc, commandId);
    for (MemberRef *e = f.doc->selection; e; e = e->next) set(e->member);
  };
}

void copyTable(EditFixture &f, uint32_t source, const char *targetName) {
  OutlineAliasTables &t = f.doc->aliasTables;
  uint32_t target = t.count;
  // Names are compared without regard to case, so "short" finds a table spelled differently. If
  // none matches, the target stays at the count, the first free slot.
  for (uint32_t i = 0; i < t.count; i++)
    if (outCompareIgnoreCase(t.names[i], targetName) == 0) target = i;
  OutlineSavedTable saved = {};
  bool created = target == t.count;
  // A new table has no old contents, so the saved one stays zeroed and the undo has a table to
  // remove. For an existing table the contents are taken out before the copy overwrites them, and
  // the undo puts them back.
  if (created) {
    t.names[target] = outStrDup(targetName);
    t.count++;
  } else {
    outTakeAliasTable(f.doc, target, &saved);
  }
  outCopyAliasTableSlots(f.doc, source, target);
  outRecordUndoAliasCopy(f.doc, source, target, created, &saved);
}

// One undo kind with the steps that produce it. The setup runs before the starting state is
// captured, so undoing the operation must not undo the setup as well.
struct UndoRow {
  const char *name;
  uint32_t kind;
  Operation setup;  // may be empty
  Operation apply;
};

// Used by two tests, which replace the records once while undone and once while done. A 0 for the
// setup makes an empty function, which the tests check before calling.
std::vector<UndoRow> undoRows() {
  return {
      {"delete with a descendant and a sibling chain", OUT_UNDO_DELETE, 0,
       [](EditFixture &f) { deleteSelected(f, {"Jan", "Q1", "Feb", "P21"}); }},
      {"delete two siblings", OUT_UNDO_DELETE, 0,
       [](EditFixture &f) { deleteSelected(f, {"East", "West"}); }},
      {"move under a member", OUT_UNDO_MOVE, 0,
       [](EditFixture &f) { moveSelected(f, {"Apr", "Feb"}, "P2", OUT_LINK_FIRST_CHILD); }},
      {"move a shared member to dimension level", OUT_UNDO_MOVE, 0,
       [](EditFixture &f) { moveSelected(f, {"P22", "Q2"}, "Year", OUT_LINK_AFTER); }},
      {"add a sibling", OUT_UNDO_ADD, 0, [](EditFixture &f) { addSibling(f, "Feb", "Mar"); }},
      {"paste with a shared member under the root", OUT_UNDO_PASTE, 0,
       [](EditFixture &f) { paste(f, {"Q1", "P22"}, "Outline"); }},
      {"rename", OUT_UNDO_RENAME, 0, [](EditFixture &f) { rename(f, "Jan", "January"); }},
      {"rename folded into an earlier rename", OUT_UNDO_RENAME,
       [](EditFixture &f) { rename(f, "Jan", "Jan2"); },
       [](EditFixture &f) {
         // The starting state is taken after the first rename, so undo has to return to Jan2 and
         // to the log as that rename left it, not all the way back to Jan.
         rename(f, "Jan2", "Jan3");
         ASSERT_EQ(1u, ((OutlineUndoRename *)f.doc->undo.payload)->folded);
       }},
      {"sort of a collapsed parent", OUT_UNDO_SORT,
       [](EditFixture &f) { f["Year"]->expandState = OUT_EXPAND_COLLAPSED; },
       [](EditFixture &f) { sortReversed(f, "Year"); }},
      {"consolidation", OUT_UNDO_CONSOLIDATION, 0,
       property(108, [](OutlineMember *m) { m->consolidation = OUT_CONS_DIVIDE; })},
      {"dimension type", OUT_UNDO_DIMENSION_TYPE, 0, property(102, [](OutlineMember *m) {
         m->dimensionType = OUT_DIM_ACCOUNTS;
         m->attributeType = 0;
       })},
      {"two-pass", OUT_UNDO_TWO_PASS, 0, property(113, [](OutlineMember *m) { m->twoPass = 1; })},
      {"share option", OUT_UNDO_SHARE, 0,
       property(121, [](OutlineMember *m) { m->shareOption = OUT_SHARE_DYNAMIC; })},
      {"expense reporting", OUT_UNDO_EXPENSE, 0,
       property(118, [](OutlineMember *m) { m->expenseReporting = 0; })},
      {"time balance", OUT_UNDO_TIME_BALANCE, 0, property(115, [](OutlineMember *m) {
         m->timeBalance = 1;
         m->skip = 0;
       })},
      {"skip", OUT_UNDO_SKIP, 0, property(126, [](OutlineMember *m) { m->skip = 1; })},
      {"set the active alias table", OUT_UNDO_ALIAS_SET, 0,
       [](EditFixture &f) {
         // The table active so far goes into the record before the new one is set.
         outRecordUndoAliasSet(f.doc, f.doc->aliasTables.currentTable);
         f.doc->aliasTables.currentTable = 2;
       }},
      {"rename an alias table", OUT_UNDO_ALIAS_RENAME, 0,
       [](EditFixture &f) {
         // The old name is handed to the record and not freed here, since undo has to put it back.
         char *old = f.doc->aliasTables.names[1];
         f.doc->aliasTables.names[1] = outStrDup("Longer");
         outRecordUndoAliasRename(f.doc, 1, old);
       }},
      {"create an alias table made active", OUT_UNDO_ALIAS_CREATE, 0,
       [](EditFixture &f) {
         OutlineAliasTables &t = f.doc->aliasTables;
         t.names[t.count] = outStrDup("Third");
         t.currentTable = t.count;
         // The count still names the new table's slot at this point; it is raised after the record
         // is made.
         outRecordUndoAliasCreate(f.doc, t.count, 1);
         t.count++;
       }},
      {"copy onto an existing table", OUT_UNDO_ALIAS_COPY, 0,
       [](EditFixture &f) { copyTable(f, 1, "short"); }},
      {"copy into a new table", OUT_UNDO_ALIAS_COPY, 0,
       [](EditFixture &f) { copyTable(f, 1, "Copied"); }},
      {"clear an alias table", OUT_UNDO_ALIAS_CLEAR, 0,
       [](EditFixture &f) {
         OutlineSavedTable saved;
         outTakeAliasTable(f.doc, 1, &saved);
         outRecordUndoAliasClear(f.doc, 1, &saved);
       }},
      {"delete the active alias table", OUT_UNDO_ALIAS_DELETE,
       [](EditFixture &f) { f.doc->aliasTables.currentTable = 1; },
       [](EditFixture &f) {
         // Read before the deletion, which removes this very table, so that undo can make it
         // active again.
         uint32_t active = f.doc->aliasTables.currentTable;
         OutlineSavedTable saved;
         char *name = 0;
         ASSERT_EQ(0, outDeleteAliasTableSlots(f.doc, 1, &saved, &name));
         outRecordUndoAliasDelete(f.doc, 1, &saved, active, name);
       }},
      {"attribute type", OUT_UNDO_ATTRIBUTE_TYPE, 0,
       property(131, [](OutlineMember *m) { m->attributeType = OUT_ATTR_TEXT; })},
  };
}

uint32_t modifiedFlags(uint32_t kind) {
  // The flags expected with the Modified call are 3 for some kinds and 1 for the rest. The first
  // comparison relies on the numeric order of the kinds, so a new kind placed before
  // OUT_UNDO_PASTE would fall into the first group.
  return kind <= OUT_UNDO_PASTE || kind == OUT_UNDO_SORT || kind == OUT_UNDO_SHARE ? 3 : 1;
}

TEST(OutlineUndo, EveryKindTogglesBetweenDoneAndUndone) {
  for (const UndoRow &row : undoRows()) {
    SCOPED_TRACE(row.name);
    EditFixture f;
    if (row.setup) row.setup(f);
    const std::string before = outTreeText(f.doc) + outLogText(f.doc);
    // Created before the operation runs, so that its check can compare with the state at that
    // moment.
    OutOperationCheck check(f.doc);
    outClearRecordedCalls();
    row.apply(f);
    EXPECT_TRUE(check.verify(row.kind));
    const std::string after = outTreeText(f.doc) + outLogText(f.doc);
    // If the operation changed nothing, the comparisons below would pass without proving anything,
    // so the row stops here.
    ASSERT_NE(before, after);
    EXPECT_EQ(outUndoMenuString(row.kind), EditFixture::last(Call::UndoMenu));
    // Steps 0 and 2 undo, step 1 redoes, all through the same outUndo call. The second undo shows
    // that a redo leaves the record usable. Each step must bring back tree and log exactly.
    for (int step = 0; step < 3; step++) {
      SCOPED_TRACE(step);
      const bool undoing = step % 2 == 0;
      outClearRecordedCalls();
      outUndo(f.doc);
      EXPECT_EQ(undoing ? before : after, outTreeText(f.doc) + outLogText(f.doc));
      EXPECT_TRUE(outTreeIsSound(f.doc));
      // State 1 means undone and 0 done. The kind stays the same, and the menu switches between
      // string 85 and the text for the kind, with one call per step.
      EXPECT_EQ(undoing ? 1u : 0u, f.doc->undo.state);
      EXPECT_EQ(row.kind, f.doc->undo.kind);
      EXPECT_EQ(std::vector<uint32_t>{undoing ? 85u : outUndoMenuString(row.kind)},
                EditFixture::calls(Call::UndoMenu));
      EXPECT_EQ(std::vector<uint32_t>{modifiedFlags(row.kind)}, EditFixture::calls(Call::Modified));
    }
    // Replaced while undone; the run below replaces it while done.
    outSetUndoRecord(f.doc, OUT_UNDO_NONE, 0);
    EXPECT_EQ(86u, EditFixture::last(Call::UndoMenu));
  }
}

TEST(OutlineUndo, RecordsReplacedWhileDoneFreeWhatTheyHold) {
  for (const UndoRow &row : undoRows()) {
    SCOPED_TRACE(row.name);
    EditFixture f;
    if (row.setup) row.setup(f);
    // No undo runs here, so the record is still in the done state when the next operation replaces
    // it.
    row.apply(f);
    // A new operation replaces the record; then the document frees the new one.
    addSibling(f, "Q2", "Q3");
    EXPECT_EQ(OUT_UNDO_ADD, f.doc->undo.kind);
  }
}

TEST(OutlineUndo, UndoWithoutRecordChangesNothing) {
  EditFixture f;
  std::string before = outTreeText(f.doc);
  outUndo(f.doc);
  // Marking as undone with no record present must not create one; the second undo has to do
  // nothing too.
  outSetUndoRecord(f.doc, OUT_UNDO_MARK_UNDONE, 0);
  outUndo(f.doc);
  EXPECT_EQ(before, outTreeText(f.doc));
  EXPECT_TRUE(EditFixture::calls(Call::Modified).empty());
}

TEST(OutlineUndo, PropertyUndoRestoresEachMembersOwnValue) {
  EditFixture f;
  f.select({"Jan", "Feb", "Apr"});
  // Recorded before the loop overwrites three different values with the same one. Undo has to
  // bring back subtract, multiply and add to their own members, not one value for all.
  outRecordUndoProperty(f.doc, 110);
  for (MemberRef *e = f.doc->selection; e; e = e->next) e->member->consolidation = OUT_CONS_IGNORE;
  outUndo(f.doc);
  EXPECT_EQ((uint32_t)OUT_CONS_SUBTRACT, f["Jan"]->consolidation);
  EXPECT_EQ((uint32_t)OUT_CONS_MULTIPLY, f["Feb"]->consolidation);
  EXPECT_EQ((uint32_t)OUT_CONS_ADD, f["Apr"]->consolidation);
  EXPECT_EQ((std::vector<uint32_t>{107, 107, 107}), EditFixture::calls(Call::Button));
}

TEST(OutlineUndo, DeletedSiblingsComeBackInOrderAndSelected) {
  EditFixture f;
  deleteSelected(f, {"Feb", "Jan"});
  EXPECT_EQ("", f.children("Q1"));
  EXPECT_EQ((uint32_t)OUT_EXPAND_NONE, f["Q1"]->expandState);
  outUndo(f.doc);
  EXPECT_EQ("Jan,Feb", f.children("Q1"));
  // Both members return, but the selection holds just the first of them.
  EXPECT_EQ("Jan", f.selection());
  outUndo(f.doc);
  // With two members redone, the root is shown.
  EXPECT_EQ("Outline", f.selection());
}

// The copy is linked under the root without the change to stored that the paste helper makes. It
// is still shared at first, so the change seen at the end comes from the redo.
TEST(OutlineUndo, RedoOfAPastedSharedMemberAtDimensionLevelStoresIt) {
  EditFixture f;
  OutlineUndoMemberList *list = outNewUndoMemberList();
  OutlineMember *copy = outCopyMember(f["P22"]);
  outAddFirstChild(f.doc->root, copy);
  outAddPastedToUndo(&list, copy);
  outFixPastedUndoPositions(list);
  outSetUndoRecord(f.doc, OUT_UNDO_PASTE, list);
  ASSERT_EQ((uint32_t)OUT_SHARE_SHARED, copy->shareOption);
  outUndo(f.doc);
  outUndo(f.doc);
  EXPECT_EQ((uint32_t)OUT_SHARE_STORE, copy->shareOption);
  EXPECT_EQ(f.doc->root, copy->parent);
}

TEST(OutlineUndo, MemberListsKeepEveryEntryAsTheyGrow) {
  EditFixture f;
  OutlineUndoMemberList *list = outNewUndoMemberList();
  std::vector<OutlineMember *> members;
  // A thousand additions force the list to grow. The entries are compared afterwards, so one lost
  // or overwritten in any of the steps would show.
  for (int i = 0; i < 1000; i++) {
    members.push_back(outNewMember(3));
    ASSERT_EQ(0, outAddPastedToUndo(&list, members.back()));
  }
  ASSERT_EQ(1000u, list->count);
  for (int i = 0; i < 1000; i++) EXPECT_EQ(members[i], list->entries[i].member);
  // The members were never linked into a tree, so this call is the one place in the test where
  // they can be freed.
  outFreeUndoMemberList(f.doc, list, 1);
}

TEST(OutlineUndo, MarkRenameFoldedOnlyTouchesRenameRecords) {
  EditFixture f;
  addSibling(f, "Feb", "Mar");
  outMarkRenameFolded(f.doc, 1);
  // The add record keeps the 2 it was given. Marking it as folded would write into a payload of
  // another type.
  EXPECT_EQ(2u, ((OutlineUndoAdd *)f.doc->undo.payload)->attributeWords[0]);
  rename(f, "Jan", "January");
  EXPECT_EQ(0u, ((OutlineUndoRename *)f.doc->undo.payload)->folded);
  outMarkRenameFolded(f.doc, 1);
  EXPECT_EQ(1u, ((OutlineUndoRename *)f.doc->undo.payload)->folded);
}

}  // namespace

namespace {

// A stand-in attribute manager that owns one heap block per saved attribute dimension, so
// that the sanitizers see whether a delete record releases what it was given.
struct AttrCalls {
  // Shared by all the hooks, so the text also shows the order of the calls. It outlives a fixture
  // and is cleared at the start of each pass.
  static std::string log;
  static void removeAssociations(OutlineDocument *, OutlineMember *m) { log += "remove " + std::string(m->name) + ";"; }
  static void *saveUndo(OutlineDocument *, OutlineMember *m) {
    log += "save " + std::string(m->name) + ";";
    return outStrDup(m->name);
  }
  // The name is logged before the block is freed, as the text is read from that block.
  static void freeUndo(OutlineDocument *, void *data, int mode) {
    log += "free " + std::string((char *)data) + " " + std::to_string(mode) + ";";
    outFree(data);
  }
  // Uses the saved data without releasing it; the block stays with the record until the record
  // goes.
  static void restore(OutlineDocument *, OutlineMember *m, void *data) {
    log += "restore " + std::string(m->name) + " " + (char *)data + ";";
  }
};
std::string AttrCalls::log;

TEST(OutlineUndo, AttributeDimensionDeleteGoesThroughTheAttributeManager) {
  OutlineAttrEditHooks hooks = {};
  hooks.removeAssociations = AttrCalls::removeAssociations;
  hooks.saveUndo = AttrCalls::saveUndo;
  hooks.freeUndo = AttrCalls::freeUndo;
  hooks.restoreMembers = AttrCalls::restore;
  // The first pass replaces the record while the deletion stands, the second after it was undone.
  // The saved block must be freed exactly once in both.
  for (int undoFirst = 0; undoFirst < 2; undoFirst++) {
    EditFixture f;
    outSetAttrEditHooks(&hooks);
    AttrCalls::log.clear();
    f["Market"]->dimensionType = OUT_DIM_ATTRIBUTE;
    f["Market"]->hasAttributeMembers = 1;
    f.select({"Market"});
    ASSERT_EQ(0, outDeleteSelection(f.doc));
    // An attribute dimension is logged with a small d, where other deletions write D.
    EXPECT_EQ("A:West,Market,East|d:Market", outLogText(f.doc));
    if (undoFirst) outUndo(f.doc);
    // Adding a member replaces the delete record, and that is what triggers the free call at the
    // end of the expected log.
    addSibling(f, "Q2", "Q3");
    EXPECT_EQ(undoFirst ? "remove Market;save Market;restore Market Market;free Market 2;"
                        : "remove Market;save Market;free Market 2;",
              AttrCalls::log);
    // The hooks are taken out again so that later tests do not call into this one's local table.
    outSetAttrEditHooks(0);
  }
}

}  // namespace
