// Field operations on the field arrays and sample records, with one-step undo and redo.
#include <gtest/gtest.h>

#include <functional>

#include "rules_fixture.h"

namespace {

using Apply = int (*)(DatEditorState*, DatRule*);

// One field operation with the state it must lead to. The same expectations are used twice, after
// the first apply and after the redo.
struct OperationCase {
  const char* what;
  uint32_t subtype;
  std::vector<uint16_t> data;
  Apply apply;
  // An underscore stands for a field that has no name yet, as split and create make them.
  const char* namesAfter;
  const char* tokensAfter;
  uint32_t undoString;
};

const char* kNames6 = "F1,F2,F3,F4,F5,F6";
// Both the starting point and what an undo must restore; tokens shows the tabs of the sample
// record as bars.
const char* kTokens6 = "a|b|cdef|d|e|f";

// The split {3, 2} cuts cdef after two characters and puts ef into a new field 4. The join {3, 2,
// 4, 5} adds d and e to field 2 and removes fields 4 and 5. The create {2, 2, 1, 3} puts a and
// cdef together in a new field 2.
const OperationCase kOperations[] = {
    {"split field 3 at 2", 5, {3, 2}, datApplySplit, "F1,F2,F3,_,F4,F5,F6", "a|b|cd|ef|d|e|f", 36},
    {"join 2, 4, 5", 6, {3, 2, 4, 5}, datApplyJoin, "F1,F2,F3,F6", "a|bde|cdef|f", 37},
    {"create at 2 from 1 and 3", 7, {2, 2, 1, 3}, datApplyCreate, "F1,_,F2,F3,F4,F5,F6",
     "a|acdef|b|cdef|d|e|f", 38},
    {"create empty text at 6", 25, {6}, datApplyCreateText, "F1,F2,F3,F4,F5,_,F6", "a|b|cdef|d|e||f", 90},
    {"move 1 to 3", 22, {1, 3}, datApplyMove, "F2,F3,F1,F4,F5,F6", "b|cdef|a|d|e|f", 35},
    {"move 5 to 2", 22, {5, 2}, datApplyMove, "F1,F5,F2,F3,F4,F6", "a|e|b|cdef|d|f", 35},
};

TEST(RulesFieldOperations, ApplyUndoRedo) {
  for (const OperationCase& c : kOperations) {
    SCOPED_TRACE(c.what);
    DatEditorState* s = makeState(6, {"a\tb\tcdef\td\te\tf"});
    int enabled = 1;
    // String 33 with the item disabled is the menu when there is nothing to undo.
    ASSERT_EQ(datUndoMenuString(s, &enabled), 33u);
    EXPECT_EQ(enabled, 0);
    // An applied rule passes to the state, so it is not freed here. A refused one stays with the
    // caller, as the tests of bad rules show.
    ASSERT_EQ(c.apply(s, makeRule(c.subtype, c.data)), DAT_OK);
    EXPECT_EQ(fieldNames(s), c.namesAfter);
    EXPECT_EQ(tokens(s, 0), c.tokensAfter);
    EXPECT_EQ(datUndoMenuString(s, &enabled), c.undoString);
    EXPECT_EQ(enabled, 1);

    ASSERT_EQ(datUndo(s), DAT_OK);
    EXPECT_EQ(fieldNames(s), kNames6);
    EXPECT_EQ(tokens(s, 0), kTokens6);
    EXPECT_EQ(s->rules, nullptr);
    EXPECT_EQ(s->operationCount, 0u);
    // String 34 appears while the operation is undone; the item stays in use because the next call
    // brings the operation back.
    EXPECT_EQ(datUndoMenuString(s, &enabled), 34u);

    // There is one step of history, so a second datUndo is the redo.
    ASSERT_EQ(datUndo(s), DAT_OK);
    EXPECT_EQ(fieldNames(s), c.namesAfter);
    EXPECT_EQ(tokens(s, 0), c.tokensAfter);
    EXPECT_EQ(datUndoMenuString(s, &enabled), c.undoString);
    // A move stays in the rule list but is not part of the operation count.
    EXPECT_EQ(s->operationCount, c.subtype == 22 ? 0u : 1u);
    EXPECT_EQ(s->modified, 1u);
    datFreeEditorState(s);
  }
}

TEST(RulesFieldOperations, JoinUndoKeepsTheJoinedAwayFields) {
  DatEditorState* s = makeState(6, {"a\tb\tc\td\te\tf"});
  // The addresses are kept to show that the undo puts back the very same records, with all their
  // settings, and not new ones of the same name.
  DatField* f4 = s->fields[3];
  DatField* f5 = s->fields[4];
  f4->ignoreDataLoad = 1;
  f5->prefix = datStrDup("P");
  ASSERT_EQ(datApplyJoin(s, makeRule(6, {3, 2, 4, 5})), DAT_OK);
  EXPECT_EQ(s->fieldCount, 4u);
  ASSERT_EQ(datUndo(s), DAT_OK);
  EXPECT_EQ(s->fields[3], f4);
  EXPECT_EQ(s->fields[4], f5);
  EXPECT_EQ(s->fields[3]->ignoreDataLoad, 1u);
  EXPECT_STREQ(s->fields[4]->prefix, "P");
  EXPECT_EQ(s->fieldCount, 6u);
  datFreeEditorState(s);
}

TEST(RulesFieldOperations, WithoutSamplesUndoCountsBack) {
  struct Row {
    const char* what;
    uint32_t subtype;
    std::vector<uint16_t> data;
    Apply apply;
    // A split and a create add one field, a join of three removes two, and a move changes nothing.
    // Without sample records the undo has no record width to take the old count from.
    uint32_t countAfter;
  } rows[] = {
      {"split", 5, {2, 1}, datApplySplit, 6},
      {"join three", 6, {3, 1, 2, 3}, datApplyJoin, 3},
      {"create", 7, {1, 1, 2}, datApplyCreate, 6},
      {"move", 22, {1, 5}, datApplyMove, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DatEditorState* s = makeState(5, {});
    ASSERT_EQ(r.apply(s, makeRule(r.subtype, r.data)), DAT_OK);
    EXPECT_EQ(s->fieldCount, r.countAfter);
    ASSERT_EQ(datUndo(s), DAT_OK);
    EXPECT_EQ(s->fieldCount, 5u);
    EXPECT_EQ(fieldNames(s), "F1,F2,F3,F4,F5");
    datFreeEditorState(s);
  }
}

// Fields defined beyond the widest sample record stay defined when an operation is undone.
TEST(RulesFieldOperations, UndoKeepsFieldsBeyondTheSampleWidth) {
  struct Row {
    const char* what;
    uint32_t subtype;
    std::vector<uint16_t> data;
    Apply apply;
  } rows[] = {
      {"split", 5, {1, 1}, datApplySplit},
      {"join", 6, {2, 1, 2}, datApplyJoin},
      {"create", 7, {1, 1, 2}, datApplyCreate},
      {"create with text", 25, {2}, datApplyCreateText},
      {"move", 22, {1, 6}, datApplyMove},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The sample has four tokens for six defined fields, so a count taken from the sample would
    // lose the last two.
    DatEditorState* s = makeState(6, {"a\tb\tc\td"});
    // Marks the sixth field: a record built anew during the undo would lack the prefix.
    s->fields[5]->prefix = datStrDup("P6");
    ASSERT_EQ(r.apply(s, makeRule(r.subtype, r.data)), DAT_OK);
    ASSERT_EQ(datUndo(s), DAT_OK);
    EXPECT_EQ(s->fieldCount, 6u);
    EXPECT_EQ(fieldNames(s), "F1,F2,F3,F4,F5,F6");
    EXPECT_STREQ(s->fields[5]->prefix, "P6");
    EXPECT_EQ(tokens(s, 0), "a|b|c|d");
    datFreeEditorState(s);
  }
}

// A join whose kept-field array cannot be had cannot be undone, and the undo data of an
// earlier join must not be applied to it.
TEST(RulesFieldOperations, JoinWithoutUndoMemoryDropsTheEarlierUndo) {
  DatEditorState* s = makeState(6, {"a\tb\tc\td\te\tf"});
  ASSERT_EQ(datApplyJoin(s, makeRule(6, {3, 4, 5, 6})), DAT_OK);
  EXPECT_EQ(fieldNames(s), "F1,F2,F3,F4");
  // The rule is made before the failure is set, so that the failing allocation falls inside the
  // join.
  DatRule* second = makeRule(6, {2, 1, 2});
  datTestFailAllocation(1);
  // Missing undo memory does not fail the join itself: it is carried out and only its undo is
  // lost.
  ASSERT_EQ(datApplyJoin(s, second), DAT_OK);
  EXPECT_EQ(fieldNames(s), "F1,F3,F4");
  int enabled = 1;
  EXPECT_EQ(datUndoMenuString(s, &enabled), 33u);
  EXPECT_EQ(enabled, 0);
  // With nothing to undo the call still returns DAT_OK and leaves fields and tokens as they are.
  ASSERT_EQ(datUndo(s), DAT_OK);
  EXPECT_EQ(fieldNames(s), "F1,F3,F4");
  EXPECT_EQ(tokens(s, 0), "ab|c|def");
  datFreeEditorState(s);
}

TEST(RulesFieldOperations, BadRulesAreRefusedAndChangeNothing) {
  // The state has five fields. The rows break the limits on field numbers and positions, 1 to the
  // fields in use for a source, and the rules of a join, which needs at least two fields in
  // ascending order. The last row gives a split rule to the move function.
  struct Row {
    const char* what;
    uint32_t subtype;
    std::vector<uint16_t> data;
    Apply apply;
  } rows[] = {
      {"split field 0", 5, {0, 1}, datApplySplit},
      {"split beyond the fields", 5, {6, 1}, datApplySplit},
      {"join more fields than in use", 6, {7, 1, 2, 3, 4, 5, 6, 7}, datApplyJoin},
      {"join a field beyond the fields", 6, {2, 1, 9}, datApplyJoin},
      {"join out of order", 6, {2, 3, 1}, datApplyJoin},
      {"join one field", 6, {1, 2}, datApplyJoin},
      {"create from a field beyond", 7, {1, 1, 40}, datApplyCreate},
      {"create at 0", 25, {0}, datApplyCreateText},
      {"move from beyond", 22, {6, 1}, datApplyMove},
      {"move to 0", 22, {1, 0}, datApplyMove},
      {"wrong subtype", 5, {1, 1}, datApplyMove},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DatEditorState* s = makeState(5, {"a\tb\tc\td\te"});
    DatRule* rule = makeRule(r.subtype, r.data);
    EXPECT_EQ(r.apply(s, rule), DAT_IO_ERROR);
    EXPECT_EQ(fieldNames(s), "F1,F2,F3,F4,F5");
    EXPECT_EQ(tokens(s, 0), "a|b|c|d|e");
    EXPECT_EQ(s->rules, nullptr);
    // The state did not take the refused rule, so it has to be freed here.
    qORFreeRule(nullptr, rule);
    datFreeEditorState(s);
  }
}

TEST(RulesFieldOperations, MoveTakesTheHeaderFieldAlong) {
  DatEditorState* s = makeState(4, {"a\tb\tc\td"});
  DatField* header = datNewField(s);
  // From here the header field belongs to the state. Header fields lie in an array beside the
  // fields, and a move has to shift both alike or the header would end up over another column.
  s->headerFields[0] = header;
  ASSERT_EQ(datApplyMove(s, makeRule(22, {1, 3})), DAT_OK);
  EXPECT_EQ(s->headerFields[0], nullptr);
  EXPECT_EQ(s->headerFields[2], header);
  ASSERT_EQ(datUndo(s), DAT_OK);
  EXPECT_EQ(s->headerFields[0], header);
  EXPECT_EQ(s->headerFields[2], nullptr);
  datFreeEditorState(s);
}

TEST(RulesFieldOperations, NoContextDoesNothing) {
  DatEditorState* s = makeState(3, {});
  s->apiContext = nullptr;
  DatRule* rule = makeRule(5, {1, 1});
  // A missing context is reported before any field is touched, and the rule stays with the caller.
  EXPECT_EQ(datApplySplit(s, rule), DAT_NO_CONTEXT);
  EXPECT_EQ(s->fieldCount, 3u);
  qORFreeRule(nullptr, rule);
  datFreeEditorState(s);
}

TEST(RulesFieldOperations, NewOperationAfterUndoReplacesTheUndoneOne) {
  DatEditorState* s = makeState(4, {"ab\tc\td\te"});
  ASSERT_EQ(datApplySplit(s, makeRule(5, {1, 1})), DAT_OK);
  ASSERT_EQ(datUndo(s), DAT_OK);
  ASSERT_EQ(datApplyMove(s, makeRule(22, {1, 2})), DAT_OK);
  int enabled = 0;
  // The move has taken the place of the undone split, which can no longer be brought back. The
  // next datUndo therefore reverses the move and gives ab|c|d|e, not the tokens of the split.
  EXPECT_EQ(datUndoMenuString(s, &enabled), 35u);
  EXPECT_EQ(tokens(s, 0), "c|ab|d|e");
  ASSERT_EQ(datUndo(s), DAT_OK);
  EXPECT_EQ(tokens(s, 0), "ab|c|d|e");
  datFreeEditorState(s);
}

TEST(RulesFieldOperations, OperationCountFollowsTheRuleList) {
  DatEditorState* s = makeState(6, {"a\tb\tc\td\te\tf"});
  ASSERT_EQ(datApplySplit(s, makeRule(5, {1, 1})), DAT_OK);
  ASSERT_EQ(datApplyJoin(s, makeRule(6, {2, 2, 3})), DAT_OK);
  ASSERT_EQ(datApplyMove(s, makeRule(22, {1, 2})), DAT_OK);
  ASSERT_EQ(datApplyCreate(s, makeRule(7, {1, 1, 2})), DAT_OK);
  // The first call takes back the create and leaves two counted operations; the second brings it
  // back and makes it three again.
  ASSERT_EQ(datUndo(s), DAT_OK);
  ASSERT_EQ(datUndo(s), DAT_OK);
  uint32_t ops = 0;
  for (DatRuleNode* n = s->rules; n; n = n->next) {
    uint32_t t = datRuleSubtype(n->rule);
    // Split, join and both kinds of create count. The move between them, subtype 22, does not, so
    // four rules give 3.
    ops += (t == 5 || t == 6 || t == 7 || t == 25);
  }
  EXPECT_EQ(s->operationCount, ops);
  EXPECT_EQ(ops, 3u);
  datFreeEditorState(s);
}

}  // namespace
