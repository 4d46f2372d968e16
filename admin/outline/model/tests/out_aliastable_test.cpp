// Alias-table operations with their undo records, the slot routines and combination lists.
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "out_aliastable.h"
#include "out_edit_fixture.h"

namespace {

// The fixture's tables are Default, Long and Short; this adds tables up to count, the fourth
// ("Fourth") with an alias of West and a time-series alias of its own.
void growTables(EditFixture &f, uint32_t count) {
  // From the fixture's three tables, a count of 10 adds indexes 3 to 9, named "Fourth" and then
  // "T4" to "T9". Ten is the number at which a further table is refused.
  OutlineAliasTables &t = f.doc->aliasTables;
  for (uint32_t i = t.count; i < count; i++) {
    t.names[i] = outStrDup(i == 3 ? "Fourth" : ("T" + std::to_string(i)).c_str());
    t.count++;
  }
  if (count >= 4) {
    f.setAlias("West", 3, "W4");
    outAddCombinationAlias(f["East"], 3, "E4", "East->P1");
    // Time-series aliases are texts held in place, one for each table, so a missing one reads as
    // an empty string and not as null.
    strcpy(f.doc->timeSeries[2]->aliases[3], "T4");
  }
}

// The message is a string id, and 0 stands for no message. The rows start it at 0, so an expected
// 0 also shows that a successful operation reported nothing.
struct Result {
  int status;
  uint32_t message;
};

// One command and its expected outcome. setup prepares the outline before the first snapshot, so
// its edits are not part of what undo has to take back.
struct TableRow {
  const char *name;
  std::function<void(EditFixture &)> setup;
  std::function<Result(EditFixture &)> run;
  int status;
  uint32_t message;
  std::function<void(EditFixture &)> check;  // after the operation, when it was done
};

// Takes the two steps of a copy by name: the name first decides the target index, then the copy
// runs. A refused name never reaches outCopyAliasTable and is turned into OUT_ERR_ARGUMENT, so
// rows can compare it like any other status.
Result copyByName(EditFixture &f, uint32_t source, const char *name) {
  uint32_t target = 0, message = 0;
  int how = outCheckCopyTarget(f.doc, source, name, &target, &message);
  if (how == OUT_COPY_REFUSED) return {OUT_ERR_ARGUMENT, message};
  int sts = outCopyAliasTable(f.doc, source, target, name, &message);
  return {sts, message};
}

// Gives a member's slot as one text: the alias, then "|alias:combination" for each combination in
// list order. P1 with no alias and one combination reads "|JanP1:Jan->P1", and an empty slot reads
// "".
std::string slot(EditFixture &f, const char *member, uint32_t table) {
  const OutlineAliasSlot &s = f[member]->aliases[table];
  std::string text = s.alias ? s.alias : "";
  for (const CombinationAlias *c = s.combinations; c; c = c->next)
    text += std::string("|") + c->alias + ":" + c->memberCombination;
  return text;
}

std::vector<TableRow> tableRows() {
  auto none = [](EditFixture &) {};
  return {
      {"an eleventh table is refused", [](EditFixture &f) { growTables(f, 10); },
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         return {outCreateAliasTable(f.doc, "Eleventh", 0, &m), m};
       },
       OUT_ERR_ARGUMENT, OUT_STR_AT_FULL, nullptr},
      {"copying into an eleventh table is refused", [](EditFixture &f) { growTables(f, 10); },
       [](EditFixture &f) { return copyByName(f, 1, "Eleventh"); }, OUT_ERR_ARGUMENT, OUT_STR_AT_FULL, nullptr},
      {"copying onto an existing table with ten works", [](EditFixture &f) { growTables(f, 10); },
       [](EditFixture &f) { return copyByName(f, 1, "fourth"); }, OUT_OK, 0,
       [](EditFixture &f) {
         // The copy replaces the target's content. Q1 and P1 get what table 1 holds, while W4, E4
         // and T4, which only the fourth table had, must be gone. The count stays at ten because
         // no table is added.
         EXPECT_EQ("First quarter", slot(f, "Q1", 3));
         EXPECT_EQ("|JanP1:Jan->P1", slot(f, "P1", 3));
         EXPECT_EQ("", slot(f, "West", 3));
         EXPECT_EQ("", slot(f, "East", 3));
         EXPECT_STREQ("Year to date", f.doc->timeSeries[1]->aliases[3]);
         EXPECT_STREQ("", f.doc->timeSeries[2]->aliases[3]);
         EXPECT_EQ(10u, f.doc->aliasTables.count);
       }},
      {"copying into a new table adds it with the time-series aliases", none,
       [](EditFixture &f) { return copyByName(f, 2, "Copy"); }, OUT_OK, 0,
       [](EditFixture &f) {
         EXPECT_EQ(4u, f.doc->aliasTables.count);
         EXPECT_STREQ("Copy", f.doc->aliasTables.names[3]);
         EXPECT_EQ("Ap", slot(f, "Apr", 3));
         EXPECT_STREQ("YTD", f.doc->timeSeries[1]->aliases[3]);
         // Copying into a new table does not make it active.
         EXPECT_EQ(0u, f.doc->aliasTables.currentTable);
       }},
      {"\"default\" duplicates \"Default\"", none,
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         return {outCreateAliasTable(f.doc, "default", 0, &m), m};
       },
       OUT_ERR_ARGUMENT, OUT_STR_AT_DUPLICATE, nullptr},
      {"a rename to another table's name in other case", none,
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         return {outRenameAliasTable(f.doc, 1, "SHORT", &m), m};
       },
       OUT_ERR_ARGUMENT, OUT_STR_AT_DUPLICATE, nullptr},
      {"an empty name", none,
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         return {outCreateAliasTable(f.doc, "", 1, &m), m};
       },
       OUT_ERR_ARGUMENT, OUT_STR_AT_NAME_EMPTY, nullptr},
      {"a rename changing only the case of the table's own name", none,
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         // The duplicate test must pass over the table being renamed, or "LONG" would clash with
         // its own "Long".
         return {outRenameAliasTable(f.doc, 1, "LONG", &m), m};
       },
       OUT_OK, 0, [](EditFixture &f) { EXPECT_STREQ("LONG", f.doc->aliasTables.names[1]); }},
      {"a table made active on create; undo gives back the one active before",
       [](EditFixture &f) { f.doc->aliasTables.currentTable = 2; },
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         // The new table gets index 3, after the fixture's three. Table 2 was active before, so an
         // undo that merely fell back to Default would not match the earlier snapshot.
         return {outCreateAliasTable(f.doc, "New", 1, &m), m};
       },
       OUT_OK, 0, [](EditFixture &f) { EXPECT_EQ(3u, f.doc->aliasTables.currentTable); }},
      {"make a table active", none,
       [](EditFixture &f) -> Result { return {outSetActiveAliasTable(f.doc, 2), 0}; }, OUT_OK, 0,
       [](EditFixture &f) { EXPECT_EQ(2u, f.doc->aliasTables.currentTable); }},
      {"deleting the active table makes Default active",
       [](EditFixture &f) { f.doc->aliasTables.currentTable = 2; },
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         return {outDeleteAliasTable(f.doc, 2, &m), m};
       },
       OUT_OK, 0, [](EditFixture &f) { EXPECT_EQ(0u, f.doc->aliasTables.currentTable); }},
      {"deleting a table before the active one keeps that table active",
       [](EditFixture &f) { f.doc->aliasTables.currentTable = 2; },
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         return {outDeleteAliasTable(f.doc, 1, &m), m};
       },
       OUT_OK, 0,
       [](EditFixture &f) {
         // currentTable is an index, so it has to follow its table: Short moves from 2 to 1 when
         // Long is deleted, and currentTable goes with it.
         EXPECT_EQ(1u, f.doc->aliasTables.currentTable);
         EXPECT_STREQ("Short", f.doc->aliasTables.names[1]);
       }},
      {"deleting the second of four moves the later aliases down", [](EditFixture &f) { growTables(f, 4); },
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         return {outDeleteAliasTable(f.doc, 1, &m), m};
       },
       OUT_OK, 0,
       [](EditFixture &f) {
         // With index 1 gone, old index 2 becomes 1 and old index 3 becomes 2. Aliases,
         // combinations, time-series aliases and names must all move together, or a table would
         // show another table's entries.
         EXPECT_EQ(3u, f.doc->aliasTables.count);
         EXPECT_EQ("Ap", slot(f, "Apr", 1));
         EXPECT_EQ("W4", slot(f, "West", 2));
         EXPECT_EQ("|E4:East->P1", slot(f, "East", 2));
         EXPECT_EQ("", slot(f, "Q1", 1));
         // The vacated last index has to be emptied as well, in the members, the time series and
         // the names; the moved entries must not stay behind as second copies.
         EXPECT_EQ("", slot(f, "West", 3));
         EXPECT_STREQ("YTD", f.doc->timeSeries[1]->aliases[1]);
         EXPECT_STREQ("T4", f.doc->timeSeries[2]->aliases[2]);
         EXPECT_STREQ("", f.doc->timeSeries[2]->aliases[3]);
         EXPECT_EQ(nullptr, f.doc->aliasTables.names[3]);
       }},
      {"copying a table onto itself", none, [](EditFixture &f) { return copyByName(f, 1, "long"); },
       OUT_ERR_ARGUMENT, OUT_STR_AT_COPY_SELF, nullptr},
      {"clearing Default is allowed", none,
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         return {outClearAliasTable(f.doc, 0, &m), m};
       },
       OUT_OK, 0, [](EditFixture &f) { EXPECT_EQ("", slot(f, "Jan", 0)); }},
      {"clearing a table takes its time-series aliases too", none,
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         return {outClearAliasTable(f.doc, 2, &m), m};
       },
       OUT_OK, 0,
       [](EditFixture &f) {
         EXPECT_EQ("", slot(f, "Apr", 2));
         EXPECT_STREQ("", f.doc->timeSeries[1]->aliases[2]);
         // Only the cleared table's text goes; the same time series keeps its alias in table 1.
         EXPECT_STREQ("Year to date", f.doc->timeSeries[1]->aliases[1]);
       }},
      {"deleting Default is refused", none,
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         return {outDeleteAliasTable(f.doc, 0, &m), m};
       },
       OUT_ERR_ARGUMENT, OUT_STR_AT_DEFAULT_DELETE, nullptr},
      {"renaming Default is refused", none,
       [](EditFixture &f) -> Result {
         uint32_t m = 0;
         return {outRenameAliasTable(f.doc, 0, "Main", &m), m};
       },
       OUT_ERR_ARGUMENT, OUT_STR_AT_DEFAULT_RENAME, nullptr},
  };
}

std::string snapshot(EditFixture &f) { return outTreeText(f.doc); }

// Each row runs on a fresh fixture. A refused command must leave the snapshot and the empty undo
// record as they were; a successful one must change the snapshot and then survive repeated undo.
TEST(AliasTables, CommandsUndoAndRedoAgainstSnapshots) {
  for (const TableRow &row : tableRows()) {
    SCOPED_TRACE(row.name);
    EditFixture f;
    if (row.setup) row.setup(f);
    // Drops any record left by the setup, so OUT_UNDO_NONE after a refusal shows that the command
    // recorded nothing.
    outSetUndoRecord(f.doc, OUT_UNDO_NONE, 0);
    const std::string before = snapshot(f);
    Result r = row.run(f);
    EXPECT_EQ(row.status, r.status);
    EXPECT_EQ(row.message, r.message);
    const std::string after = snapshot(f);
    if (row.status != OUT_OK) {
      EXPECT_EQ(before, after);
      EXPECT_EQ(OUT_UNDO_NONE, f.doc->undo.kind);
      continue;
    }
    // The row stops here if nothing changed, because with equal snapshots the undo comparisons
    // below would prove nothing.
    ASSERT_NE(before, after);
    if (row.check) row.check(f);
    for (int step = 0; step < 4; step++) {
      SCOPED_TRACE(step);
      // Undoing an undo is the redo, so steps 0 and 2 give the snapshot before the command and
      // steps 1 and 3 the one after it. The second round checks that the swapped records can be
      // used again.
      outUndo(f.doc);
      EXPECT_EQ(step % 2 == 0 ? before : after, snapshot(f));
      EXPECT_TRUE(outTreeIsSound(f.doc));
    }
  }
}

// Every allocation an operation makes is made to fail in turn: the operation then reports
// no memory and leaves the outline and the undo record it found.
TEST(AliasTables, NoMemoryChangesNothing) {
  struct Op {
    const char *name;
    std::function<int(EditFixture &)> run;
  };
  const std::vector<Op> ops = {
      {"create", [](EditFixture &f) { return outCreateAliasTable(f.doc, "New", 1, nullptr); }},
      {"set", [](EditFixture &f) { return outSetActiveAliasTable(f.doc, 1); }},
      {"rename", [](EditFixture &f) { return outRenameAliasTable(f.doc, 1, "Longer", nullptr); }},
      {"clear", [](EditFixture &f) { return outClearAliasTable(f.doc, 1, nullptr); }},
      {"delete", [](EditFixture &f) { return outDeleteAliasTable(f.doc, 1, nullptr); }},
      {"copy onto a table", [](EditFixture &f) { return outCopyAliasTable(f.doc, 1, 2, "Short", nullptr); }},
      {"copy into a new table", [](EditFixture &f) { return outCopyAliasTable(f.doc, 1, 3, "New", nullptr); }},
  };
  for (const Op &op : ops) {
    SCOPED_TRACE(op.name);
    bool done = false;
    // n moves the failure one allocation further on each pass, until the operation succeeds
    // because the failure lies beyond its last allocation. The limit of 40 ends the loop if that
    // never happens, and the check of done then fails.
    for (long n = 0; n < 40 && !done; n++) {
      SCOPED_TRACE(n);
      EditFixture f;
      outAddCombinationAlias(f["Q1"], 1, "Q1P1", "Q1->P1");
      outAddCombinationAlias(f["Jan"], 1, "JanP2", "Jan->P2");
      // Leaves an earlier undo record in place. A failed operation must keep that very record,
      // which is why the payload pointer is compared as well as the kind.
      outRecordUndoRename(f.doc, f["West"], "Westward");
      void *payload = f.doc->undo.payload;
      const std::string before = snapshot(f);
      outPoolFailAfter(n);
      int sts = op.run(f);
      // Failing is switched off before the snapshots and the fixture's cleanup, which are not
      // under test.
      outPoolFailAfter(-1);
      if (sts == OUT_OK) {
        done = true;
        EXPECT_NE(before, snapshot(f));
        continue;
      }
      EXPECT_EQ(OUT_ERR_MEMORY, sts);
      EXPECT_EQ(before, snapshot(f));
      EXPECT_EQ(OUT_UNDO_RENAME, f.doc->undo.kind);
      EXPECT_EQ(payload, f.doc->undo.payload);
    }
    EXPECT_TRUE(done);
  }
}

TEST(AliasTables, CopyTargetChoice) {
  EditFixture f;
  struct Case {
    const char *name;
    int how;
    uint32_t target, message;
  } cases[] = {{"", OUT_COPY_REFUSED, 0, OUT_STR_AT_NAME_EMPTY},
               {"LONG", OUT_COPY_REFUSED, 1, OUT_STR_AT_COPY_SELF},
               {"short", OUT_COPY_EXISTING, 2, 0},
               {"Default", OUT_COPY_EXISTING, 0, 0},
               {"Other", OUT_COPY_NEW, 3, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // 99 is no expected value, so both outputs must be written in every case, refusals included.
    // "LONG" is refused yet still reports target 1, and a new name gets index 3, the current table
    // count.
    uint32_t target = 99, message = 99;
    EXPECT_EQ(c.how, outCheckCopyTarget(f.doc, 1, c.name, &target, &message));
    EXPECT_EQ(c.target, target);
    EXPECT_EQ(c.message, message);
  }
}

TEST(AliasSlots, CountsOverAChain) {
  EditFixture f;
  outAddCombinationAlias(f["P21"], 1, "a", "P21->Jan");
  outAddCombinationAlias(f["P21"], 1, "b", "P21->Feb");
  f.setAlias("P22", 1, "Shared alias");  // a shared member
  outAddCombinationAlias(f["East"], 1, "c", "East->Jan");
  OutlineMember *year = f["Year"], *product = f["Product"];
  EXPECT_EQ(2u, outCountCombinationAliases(f["P21"], 1));
  EXPECT_EQ(0u, outCountCombinationAliases(f["P21"], 0));
  // From Year: Q1 (alias), P1 (one combination), P21 (two), P22 (alias), East (one).
  EXPECT_EQ(5u, outCountAliasedMembers(year, 1));
  // Entries count each combination, where the count above takes a member once: 1 for Q1, 1 for P1,
  // 2 for P21, 1 for P22 and 1 for East make 6. Leaving out the shared P22 gives 5.
  EXPECT_EQ(6u, outCountAliasEntries(year, 1, 0));
  EXPECT_EQ(5u, outCountUnsharedAliasEntries(year, 1, 0));
  // The first dimension only: Year's members.
  EXPECT_EQ(1u, outCountAliasEntries(year, 1, 1));
  // Kept to Product's dimension, East drops out: P1 has 1, P21 has 2 and P22 has 1, which makes 4,
  // or 3 without the shared P22.
  EXPECT_EQ(4u, outCountAliasEntries(product, 1, 1));
  EXPECT_EQ(3u, outCountUnsharedAliasEntries(product, 1, 1));
  // A chain below a member stays below it.
  EXPECT_EQ(3u, outCountAliasEntries(f["P21"], 1, 0));
  outFreeAliasTableSlots(product, 1);
  // Product's chain runs on to Market and its members.
  EXPECT_EQ(0u, outCountAliasedMembers(product, 1));
  EXPECT_EQ("", slot(f, "East", 1));
  EXPECT_EQ("First quarter", slot(f, "Q1", 1));
}

TEST(AliasSlots, CopySlotsAppendsToTheTarget) {
  EditFixture f;
  outAddCombinationAlias(f["P1"], 2, "Old", "P1->Feb");
  f.setAlias("P1", 2, "P-one");
  EXPECT_EQ(0, outCopyAliasSlots(f.doc, f["Product"], 1, 2));
  // The two parts of a slot are treated differently. P1 has no alias in table 1, so "P-one" is
  // replaced by nothing, while the copied combination joins the end of the list after "Old".
  EXPECT_EQ("|Old:P1->Feb|JanP1:Jan->P1", slot(f, "P1", 2));
  EXPECT_EQ("Ap", slot(f, "Apr", 2));           // outside the chain
  EXPECT_EQ("First quarter", slot(f, "Q1", 1));  // the source stays
  EXPECT_EQ(0, outCopyAliasSlots(f.doc, f["Year"], 1, 2));
  EXPECT_EQ("First quarter", slot(f, "Q1", 2));
}

TEST(CombinationLists, AppendAndCopy) {
  struct Case {
    const char *alias, *combination;
    int status;
  } cases[] = {{"A", "X->Y", 0}, {"", "X->Y", 2}, {"A", "", 2}, {nullptr, "X", 2}, {"A", nullptr, 2}};
  for (const Case &c : cases) {
    CombinationAlias *list = nullptr;
    // An empty or null alias or combination gives status 2, and the list must then stay null, with
    // no half-filled entry added.
    EXPECT_EQ(c.status, outAppendCombinationAlias(&list, c.alias, c.combination));
    EXPECT_EQ(c.status == 0, list != nullptr);
    outFreeCombinationAliases(list);
  }
  CombinationAlias *list = nullptr, *copy = nullptr;
  outAppendCombinationAlias(&list, "one", "A->B");
  outAppendCombinationAlias(&list, "two", "C->D");
  ASSERT_EQ(0, outCopyCombinationAliases(&copy, list));
  ASSERT_TRUE(copy && copy->next && !copy->next->next);
  EXPECT_STREQ("two", copy->next->alias);
  EXPECT_STREQ("C->D", copy->next->memberCombination);
  // The copy owns its own texts, so freeing it leaves the source list usable.
  EXPECT_NE(list->alias, copy->alias);
  outFreeCombinationAliases(copy);
  // copy still holds the freed list's address here, so the null expected below shows that copying
  // an empty list overwrites the target pointer.
  EXPECT_EQ(0, outCopyCombinationAliases(&copy, nullptr));
  EXPECT_EQ(nullptr, copy);
  outFreeCombinationAliases(list);
}

}  // namespace
