// The security lists: append, remove, find, deep copy and free, names copied out of reply
// fields, and nodes whose allocation fails. Leaks and shared nodes show under the sanitizers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sec_lists.h"

namespace {

using Names = std::vector<std::string>;

// Appends in the given order and returns null for no names. The caller owns the list and frees it
// with secFreeAppList.
SecAppNode* appList(const Names& names) {
  SecAppNode* head = nullptr;
  for (const std::string& n : names) secAppendAppNode(&head, secNewAppNode(n.c_str()));
  return head;
}

// Works for any node type with name and next. A null list gives no names, so empty lists can be
// compared in the same way.
template <typename Node>
Names namesOf(const Node* list) {
  Names out;
  for (; list; list = list->next) out.push_back(list->name);
  return out;
}

// An application with two databases, the first with a calc list of two scripts.
SecAppNode* richApp(const char* name) {
  SecAppNode* app = secNewAppNode(name);
  app->access = SEC_APP_BY_DATABASE;
  app->maxAccess = SEC_APP_FULL;
  SecDbNode* db = secNewDbNode("Brews");
  db->access = SEC_DB_CALC;
  // The flag goes with the text: a filter is set by both fields together.
  db->hasFilter = 1;
  strcpy(db->filter, "Region");
  secAppendCalcNode(&db->calcs, secNewCalcNode("CalcAll"));
  secAppendCalcNode(&db->calcs, secNewCalcNode("Rollup"));
  secAppendDbNode(&app->databases, db);
  secAppendDbNode(&app->databases, secNewDbNode("Interim"));
  return app;
}

TEST(SecLists, RemovingHeadMiddleTailOrAStrangerKeepsTheRestLinked) {
  struct Row {
    const char* what;
    int remove;  // index of the node removed; -1 a node of another list; -2 null
    Names left;
  } rows[] = {
      {"head: its successor becomes the head", 0, {"B", "C"}},
      {"middle: predecessor links to successor", 1, {"A", "C"}},
      {"tail: the one before ends the list", 2, {"A", "B"}},
      {"a node of another list changes nothing", -1, {"A", "B", "C"}},
      {"null changes nothing", -2, {"A", "B", "C"}},
  };
  for (const Row& row : rows) {
    SecAppNode* list = appList({"A", "B", "C"});
    SecAppNode* rich = richApp("X");  // owned sub-lists go with their node
    list->next->databases = rich->databases;
    // The databases now belong to B. Without this line they would be freed with X and again with
    // the list.
    rich->databases = nullptr;
    secFreeAppList(rich);
    // Named B like a node of the list, so a removal that went by name instead of by node would
    // wrongly take out the list's own B.
    SecAppNode* other = appList({"B"});
    SecAppNode* victim = row.remove == -1 ? other : row.remove == -2 ? nullptr : list;
    // Walks from the head, two steps for C. For -1 and -2 the loop does not run and the victim
    // chosen above stands.
    for (int i = 0; i < row.remove; ++i) victim = victim->next;
    // The result is 0 even when nothing was removed, so it does not tell a caller whether the node
    // was found.
    EXPECT_EQ(0, secRemoveAppNode(&list, victim)) << row.what;
    EXPECT_EQ(row.left, namesOf(list)) << row.what;
    secFreeAppList(list);
    // A removal that did not find the node leaves it with its owner, so the other list is still
    // freed here.
    secFreeAppList(other);
  }
}

TEST(SecLists, RemovingDatabaseAndCalcNodesFreesWhatTheyOwn) {
  SecAppNode* app = richApp("Retail");
  SecDbNode* brews = app->databases;
  EXPECT_EQ(0, secRemoveCalcNode(&brews->calcs, brews->calcs->next));
  EXPECT_EQ(Names{"CalcAll"}, namesOf(brews->calcs));
  // Frees Brews with the CalcAll still under it, so the brews pointer must not be used after this
  // line.
  EXPECT_EQ(0, secRemoveDbNode(&app->databases, brews));
  EXPECT_EQ(Names{"Interim"}, namesOf(app->databases));
  // Removing the last node has to set the head to null, or the final free would run over freed
  // memory.
  EXPECT_EQ(0, secRemoveDbNode(&app->databases, app->databases));
  EXPECT_EQ(nullptr, app->databases);
  secFreeAppList(app);
}

TEST(SecLists, FindsIgnoreCaseByTheOneRuleAndTakeTheFirstOfEqualNames) {
  SecAppNode* list = appList({"Retail", "Demo", "\x82\x60pp", "DEMO"});  // full-width A
  secAppendDbNode(&list->databases, secNewDbNode("Brews"));
  // A row names an application and perhaps a database. Both finds run for it, and the database
  // counts as found only under the application found first.
  struct Row {
    const char* what;
    const char* app;
    const char* db;
    const char* foundApp;  // null: none
    bool foundDb;
  } rows[] = {
      {"exact", "Retail", "Brews", "Retail", true},
      {"other case", "rETAIL", "bREWS", "Retail", true},
      {"full-width letters fold too", "\x82\x81PP", nullptr, "\x82\x60pp", false},
      {"first of two equal names", "demo", nullptr, "Demo", false},
      {"an application not in the list finds no database", "Nowhere", "Brews", nullptr, false},
      {"a database not under the application", "Demo", "Brews", "Demo", false},
      {"a prefix is no match", "Retai", nullptr, nullptr, false},
      {"null name", nullptr, nullptr, nullptr, false},
  };
  for (const Row& row : rows) {
    SecAppNode* app = secFindAppNode(list, row.app);
    // A missing node is compared as the text (none), so a failure prints readable names instead of
    // addresses.
    EXPECT_EQ(row.foundApp ? std::string(row.foundApp) : "(none)", app ? std::string(app->name) : "(none)")
        << row.what;
    if (row.foundApp && app && std::string(row.foundApp) == "Demo") {
      // The list holds Demo and later DEMO, which are equal under the rule. The second node must
      // be the answer, whatever the case of the name asked for.
      EXPECT_EQ(list->next, app) << row.what;
    }
    EXPECT_EQ(row.foundDb, secFindAppDbNode(list, row.app, row.db) != nullptr) << row.what;
    // The hashed indexes' key agrees with the finds.
    if (row.app) {
      // For a found row the key of the name asked for equals that of the stored one, as with
      // rETAIL and Retail. For a row without a match it must differ from Retail's, which tests
      // Retai and Nowhere.
      EXPECT_EQ(row.foundApp != nullptr, secNameKey(row.app) == secNameKey(row.foundApp ? row.foundApp : "Retail"))
          << row.what;
    }
  }
  SecNameNode* names = nullptr;
  secAppendNameNode(&names, secNewNameNode("Planners"));
  secAppendNameNode(&names, secNewNameNode("\x83\x41\x83\x8b"));  // katakana, compared by bytes
  EXPECT_EQ(names, secFindNameNode("PLANNERS", names));
  EXPECT_EQ(names->next, secFindNameNode("\x83\x41\x83\x8b", names));
  EXPECT_EQ(nullptr, secFindNameNode(nullptr, names));
  // Brews was made without scripts, so this is a find in a null list.
  EXPECT_EQ(nullptr, secFindCalcNode(list->databases->calcs, "x"));
  secFreeNameList(names);
  secFreeAppList(list);
}

TEST(SecLists, DeepCopiesShareNothingWithTheirSource) {
  SecAppNode* source = richApp("Retail");
  secAppendAppNode(&source, richApp("Demo"));
  struct Row {
    const char* what;
    Names target;
    Names expected;
  } rows[] = {
      {"onto an empty target", {}, {"Retail", "Demo"}},
      {"onto a non-empty target: appended", {"First"}, {"First", "Retail", "Demo"}},
  };
  for (const Row& row : rows) {
    SecAppNode* target = appList(row.target);
    secCopyAppList(&target, source);
    EXPECT_EQ(row.expected, namesOf(target)) << row.what;
    // Found by name because its place differs: first in the empty target, second after First.
    SecAppNode* copy = secFindAppNode(target, "Retail");
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(source, copy);
    EXPECT_EQ(SEC_APP_FULL, copy->maxAccess);
    ASSERT_NE(nullptr, copy->databases);
    EXPECT_NE(source->databases, copy->databases) << row.what;
    // Checks the third level as well: a copy that shared its calc nodes would have them freed
    // twice.
    EXPECT_NE(source->databases->calcs, copy->databases->calcs) << row.what;
    EXPECT_EQ(Names({"Brews", "Interim"}), namesOf(copy->databases));
    EXPECT_EQ(Names({"CalcAll", "Rollup"}), namesOf(copy->databases->calcs));
    EXPECT_STREQ("Region", copy->databases->filter);
    EXPECT_EQ(SEC_DB_CALC, copy->databases->access);
    // Editing the copy leaves the source alone.
    secRemoveCalcNode(&copy->databases->calcs, copy->databases->calcs);
    // Changes a plain field as well as a list, then both are checked on the source.
    copy->databases->access = 0;
    EXPECT_EQ(Names({"CalcAll", "Rollup"}), namesOf(source->databases->calcs)) << row.what;
    EXPECT_EQ(SEC_DB_CALC, source->databases->access);
    secFreeAppList(target);
  }
  SecAppNode* target = appList({"Only"});
  // A null source adds nothing and leaves the target's own node in place.
  secCopyAppList(&target, nullptr);
  EXPECT_EQ(Names{"Only"}, namesOf(target));
  // The copy outlives its freed source.
  SecAppNode* kept = nullptr;
  secCopyAppList(&kept, source);
  secFreeAppList(source);
  // The source is already gone, so a node shared with it would be read here after its release.
  EXPECT_EQ(Names({"CalcAll", "Rollup"}), namesOf(kept->databases->calcs));
  secFreeAppList(kept);
  secFreeAppList(target);
}

TEST(SecLists, ANodeThatCannotBeAllocatedIsLeftOut) {
  // Static, because a lambda that captures nothing is needed to serve as a plain function pointer,
  // and it can still reach these.
  static int allocations, failAt;
  SecAllocFn previous = secSetAllocHook([](size_t size) -> void* {
    // Counts before comparing, so the first allocation is number 1 and a failAt of 0 fails none.
    return ++allocations == failAt ? nullptr : malloc(size);
  });
  SecAppNode* source = richApp("Retail");  // app, 2 databases, 2 calc nodes
  // The copy allocates depth first: 1 Retail, 2 Brews, 3 CalcAll. Losing Brews loses its scripts
  // too, while Interim is still copied; losing CalcAll leaves Rollup in the list.
  struct Row {
    const char* what;
    int failAt;  // allocation of the copy that fails
    Names apps, dbs, calcs;
  } rows[] = {
      {"the application copy", 1, {}, {}, {}},
      {"the first database copy", 2, {"Retail"}, {"Interim"}, {}},
      {"a calc node", 3, {"Retail"}, {"Brews", "Interim"}, {"Rollup"}},
  };
  for (const Row& row : rows) {
    // Starts again at zero so that building the source and the earlier rows do not shift the
    // numbers.
    allocations = 0;
    failAt = row.failAt;
    SecAppNode* copy = nullptr;
    secCopyAppList(&copy, source);
    EXPECT_EQ(row.apps, namesOf(copy)) << row.what;
    // Null in the first row, where the application itself was left out.
    if (copy) {
      EXPECT_EQ(row.dbs, namesOf(copy->databases)) << row.what;
      EXPECT_EQ(row.calcs, namesOf(copy->databases->calcs)) << row.what;
    }
    secFreeAppList(copy);
  }
  failAt = 0;
  // The hook applies to the whole program, so the previous one is put back for other tests.
  secSetAllocHook(previous);
  secFreeAppList(source);
}

TEST(SecLists, NamesFromReplyFieldsStayInTheirFieldAndAreTerminated) {
  struct Row {
    const char* what;
    const char* field;
    // The width is that of the reply's field and the size that of the buffer. At most width bytes
    // are read, and the terminator has to fit within size. With 9 and 9, ABCDEFG plus a two-byte
    // character would need 10 bytes, so the whole character is dropped.
    size_t width, size;
    const char* expected;
  } rows[] = {
      {"terminated within the field", "Retail\0xx", 9, 9, "Retail"},
      {"no terminator: cut at the field", "ABCDEFGHIJKL", 9, 10, "ABCDEFGHI"},
      {"no terminator, smaller buffer: one byte kept for it", "ABCDEFGHI", 9, 9, "ABCDEFGH"},
      {"a double-byte character is never cut", "ABCDEFG\x83\x41", 9, 9, "ABCDEFG"},
      {"a whole double-byte character fits", "ABCDEF\x83\x41Z", 9, 9, "ABCDEF\x83\x41"},
      {"null field", nullptr, 9, 9, ""},
  };
  for (const Row& row : rows) {
    char out[40];
    // Filled with a visible byte, so both a missing terminator and a write at out[size] show up.
    memset(out, 'Q', sizeof out);
    secCopyName(out, row.size, row.field, row.width);
    EXPECT_STREQ(row.expected, out) << row.what;
    EXPECT_EQ('Q', out[row.size]) << row.what << ": wrote past the buffer";
  }
}

TEST(SecLists, LevelsAreShownByTheirBitsInOrder) {
  struct Row {
    // The highest bit that counts decides the level. 0x0117 has 0x0004 and is at calc level;
    // 0x0137 has it too, but its 0x0020 lifts it to design, where no calc list is taken. 0x0005
    // shows that the database level does not need 0x0100.
    uint16_t word, app, db;
    bool calcList;
  } rows[] = {
      {0x0000, SEC_APP_NONE, SEC_DB_NONE, false},     {0x0110, SEC_APP_BY_DATABASE, SEC_DB_0110, false},
      {0x0113, SEC_APP_BY_DATABASE, SEC_DB_WRITE, false}, {0x0117, SEC_APP_BY_DATABASE, SEC_DB_CALC, true},
      {0x0137, SEC_APP_BY_DATABASE, SEC_DB_DESIGN, false},   {0x0377, SEC_APP_FULL, SEC_DB_DESIGN, false},
      {0x0005, SEC_APP_NONE, SEC_DB_CALC, true},      {0xFFFF, SEC_APP_FULL, SEC_DB_DESIGN, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.app, secAppLevel(row.word)) << std::hex << row.word;
    EXPECT_EQ(row.db, secDbLevel(row.word)) << std::hex << row.word;
    EXPECT_EQ(row.calcList, secDbTakesCalcList(row.word)) << std::hex << row.word;
  }
}

}  // namespace
