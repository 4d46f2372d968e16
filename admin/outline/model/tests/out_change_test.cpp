// Change log: records, rename folding and what undo relies on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "out_testgen.h"

namespace {

// Drives the change log over a tiny outline, Dim with the members P and Q, and compares the
// records as one string. The fixture's add() only links a member, while logAdd() and rename()
// change the outline first and then call the log, which reads the new state from the member. log()
// prints the list from changeHead on, and folded counts the calls of the document's renameFolded
// hook. The cases go from single sequences to the generation words, undo of renames, and records
// that did not come from the session.
struct LogFixture {
  OutlineDocument *doc;
  OutlineMember *root, *dim, *p, *q;
  int folded = 0;

  LogFixture() {
    doc = outNewOutlineDocument();
    root = doc->root = outNewMember(1);
    dim = add(root, "Dim");
    p = add(dim, "P");
    q = add(dim, "Q");
    doc->changeTracking = 1;
    // A plain function pointer can't capture the fixture, so the counter is reached through
    // doc->editor, which here points at an int and not at an editor state. The pointer is to this
    // object's own field, so a fixture must not be copied.
    doc->renameFolded = [](OutlineDocument *d) { ++*(int *)d->editor; };
    doc->editor = (OutlineEditorState *)&folded;
  }
  ~LogFixture() {
    // Takes the counter's address out before the document is freed, as it is no real editor state.
    doc->editor = 0;
    freeGenerated(doc);
  }
  OutlineMember *add(OutlineMember *parent, const char *name) {
    OutlineMember *m = outNewMember(0);
    m->name = outStrDup(name);
    linkLastChild(parent, m);
    return m;
  }
  OutlineMember *logAdd(OutlineMember *parent, const char *name) {
    OutlineMember *m = add(parent, name);
    EXPECT_EQ(0, outLogAddMember(doc, m, parent, m->previousSibling));
    return m;
  }
  void rename(OutlineMember *m, const char *to) {
    // The old name is copied first because outSetText replaces the text it is read from. The log
    // wants the member already under its new name and the old one beside it.
    std::string old = m->name;
    outSetText(&m->name, to);
    EXPECT_EQ(0, outLogRenameMember(doc, m, old.c_str()));
  }
  // The log as "A:member,parent,previous,data|R:new,old".
  std::string log() const {
    // Indexed by the record's kind: 1 prints A, 4 prints R. The small d is the extra record for a
    // deleted attribute member.
    static const char letters[] = "?ADMRd";
    std::string s;
    for (OutlineChange *rec = doc->changeHead; rec; rec = rec->next) {
      if (!s.empty()) s += "|";
      s += letters[rec->kind];
      s += ":";
      // The kind decides how many names a record has, and an absent one prints as nothing. An add
      // has four, so "A:X,P,," is X under P with no previous sibling and no data.
      for (uint32_t i = 0; i < outChangeNameCount(rec->kind); i++)
        s += std::string(i ? "," : "") + (rec->names[i] ? rec->names[i] : "");
    }
    return s;
  }
};

TEST(OutlineChangeLog, Sequences) {
  struct Row {
    const char *what;
    std::function<void(LogFixture &)> steps;
    const char *log;
    uint32_t counted;
    int folded;
  } rows[] = {
      {"add, then two renames: one add under the last name",
       [](LogFixture &f) {
         // Folding into an add does not call the hook, so folded stays 0. Folding into an earlier
         // rename, as in the next row, calls it once.
         OutlineMember *x = f.logAdd(f.p, "X");
         f.rename(x, "Y");
         f.rename(x, "Z");
       },
       "A:Z,P,,", 1, 0},
      {"chained renames: one rename from the first name",
       [](LogFixture &f) {
         f.rename(f.q, "B");
         f.rename(f.q, "C");
       },
       "R:C,Q", 1, 1},
      {"renaming a parent of an added member adds a rename",
       [](LogFixture &f) {
         f.logAdd(f.p, "X");
         // The add keeps "P" as its parent: it comes before the rename in the log, when the parent
         // still had that name.
         f.rename(f.p, "P2");
       },
       "A:X,P,,|R:P2,P", 2, 0},
      {"a rename after an add reaches the later records",
       [](LogFixture &f) {
         OutlineMember *x = f.logAdd(f.p, "X");
         f.logAdd(x, "Y");
         outLogMoveMember(f.doc, x, f.p, 0, f.q, 0);
         f.rename(x, "Z");
       },
       "A:Z,P,,|A:Y,Z,,|M:Z,P,,Q,,", 3, 0},
      {"records before the add keep the old name",
       [](LogFixture &f) {
         // Records are matched by name and not by member. The x renamed here is the one logged as
         // deleted, yet the later add of another X takes the new name, and the search stops there.
         OutlineMember *x = f.add(f.p, "X");
         outLogDeleteMember(f.doc, x);
         f.logAdd(f.q, "X");
         f.rename(x, "Y");
       },
       "D:X,|A:Y,Q,,", 2, 0},
      {"a dimension's parent is absent, generation words are the parents'",
       [](LogFixture &f) {
         OutlineMember *e = f.logAdd(f.root, "E");
         outLogMoveMember(f.doc, f.q, f.dim, f.p, f.root, e);
       },
       "A:E,,Dim,|M:Q,Dim,P,,E,", 2, 0},
      {"delete of an attribute member",
       [](LogFixture &f) {
         f.q->dimensionType = OUT_DIM_ATTRIBUTE;
         outLogDeleteMember(f.doc, f.q);
         outLogDeleteMemberRecord(f.doc, f.q);
       },
       "d:Q,|D:Q,", 2, 0},
      {"add of a subtree logs every member in pre-order",
       [](LogFixture &f) {
         OutlineMember *x = f.add(f.p, "X");
         // X2's previous sibling is X1 although X11 is logged between them, since the order is
         // that of the walk but the names are those of the siblings.
         f.add(f.add(x, "X1"), "X11");
         f.add(x, "X2");
         outLogAddSubtree(f.doc, x);
       },
       "A:X,P,,|A:X1,X,,|A:X11,X1,,|A:X2,X,X1,", 4, 0},
      {"nothing while tracking is off",
       [](LogFixture &f) {
         f.doc->changeTracking = 0;
         f.logAdd(f.p, "X");
         f.rename(f.q, "B");
       },
       "", 0, 0},
  };
  for (const Row &r : rows) {
    LogFixture f;
    r.steps(f);
    EXPECT_EQ(r.log, f.log()) << r.what;
    EXPECT_EQ(r.counted, f.doc->changeCount) << r.what;
    EXPECT_EQ(r.folded, f.folded) << r.what;
  }
}

TEST(OutlineChangeLog, GenerationWords) {
  LogFixture f;
  OutlineMember *x = f.logAdd(f.p, "X");
  // Logging moves nothing: x stays linked under P at generation 4. That is why the delete record
  // below still gets 4 - 1 = 3.
  outLogMoveMember(f.doc, x, f.p, 0, f.dim, f.q);
  outLogDeleteMember(f.doc, x);
  OutlineChange *add = f.doc->changeHead, *move = add->next, *del = move->next;
  EXPECT_EQ(3, add->word1) << "generation of the parent";
  EXPECT_EQ(2, move->word1) << "new parent";
  EXPECT_EQ(3, move->word2) << "old parent";
  EXPECT_EQ(3, del->word1) << "generation of the member - 1";
}

TEST(OutlineChangeLog, UndoOfARenameBothWays) {
  {
    LogFixture f;
    f.rename(f.q, "B");
    ASSERT_EQ(1u, f.doc->changeCount);
    outUndoRenameInLog(f.doc, "B", "Q", 1);
    EXPECT_EQ("", f.log()) << "the counted record is dropped";
  }
  {
    LogFixture f;
    OutlineMember *x = f.logAdd(f.p, "X");
    outResetChangeCount(f.doc);
    f.rename(x, "Y");
    EXPECT_EQ("A:Y,P,,", f.log());
    outUndoRenameInLog(f.doc, "Y", "X", 0);
    EXPECT_EQ("A:X,P,,", f.log()) << "folded back into the add";
  }
  {
    LogFixture f;
    f.rename(f.q, "B");
    outResetChangeCount(f.doc);
    // The count was reset after Q became B, so undoing B to C must leave the record of the first
    // rename standing and only turn its new name back to B.
    f.rename(f.q, "C");
    EXPECT_EQ("R:C,Q", f.log());
    EXPECT_EQ(1, f.folded);
    outUndoRenameInLog(f.doc, "C", "B", 1);
    EXPECT_EQ("R:B,Q", f.log()) << "folded back into the rename";
    EXPECT_EQ(1, f.folded) << "the undo record is not told again";
  }
}

TEST(OutlineChangeLog, RecordsReadFromAFileSurviveSessionClearing) {
  LogFixture f;
  OutlineChange *fromFile = outNewChangeRecord(OUT_CHANGE_RENAME);
  fromFile->names[0] = outStrDup("New");
  fromFile->names[1] = outStrDup("Old");
  // An appended record does not raise changeCount, so the two logged changes that follow make it
  // 2. The clearing later removes those two and leaves this one.
  outAppendChangeRecord(f.doc, fromFile);
  f.logAdd(f.p, "X");
  outLogDeleteMember(f.doc, f.q);
  EXPECT_EQ(2u, f.doc->changeCount);
  outClearSessionChanges(f.doc);
  EXPECT_EQ("R:New,Old", f.log());
  EXPECT_EQ(0u, f.doc->changeCount);
  f.rename(f.p, "New2");
  f.rename(f.p, "New3");
  EXPECT_EQ("R:New,Old|R:New3,P", f.log()) << "the index forgot the removed records";
  // The log needs only the member's name, so a bare struct will do. Its name is a literal and must
  // not be freed or written. The old name "New3" picks the second record, although the first one
  // already has "New" as its new name.
  OutlineMember dummy = {};
  dummy.name = (char *)"New";
  EXPECT_EQ(0, outLogRenameMember(f.doc, &dummy, "New3"));
  EXPECT_EQ("R:New,Old|R:New,P", f.log());
}

TEST(OutlineChangeLog, NamesSetFromOutsideAreFoldedToo) {
  LogFixture f;
  OutlineMember *x = f.logAdd(f.p, "X");
  // Index 3 is the last of an add's four names. A rename must reach it as well as the member name
  // at index 0, and index 4 is refused with 1.
  ASSERT_EQ(0, outSetChangeName(f.doc, f.doc->changeHead, 3, "X"));
  f.rename(x, "Y");
  EXPECT_EQ("A:Y,P,,Y", f.log());
  EXPECT_EQ(1, outSetChangeName(f.doc, f.doc->changeHead, 4, "out of range"));
}

}  // namespace
