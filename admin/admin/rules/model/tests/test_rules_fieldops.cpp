// What the field dialogs build and decide: rule blocks byte for byte, the move record,
// bucket and scale checks, replacement lines, build-number suggestions and the merge of
// several selected fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dat_fieldops.h"
#include "rules_fixture.h"

using namespace qorrule;

namespace {

// Reads the first body of the rule as 16-bit values. The size is the caller's promise: nothing
// here checks it against the body, so asking for more than the block holds reads past its end. An
// odd last byte is left out, so 4 bytes give two values and 5 give the same two.
std::vector<uint16_t> words(const DatRule* r, uint32_t bytes) {
  std::vector<uint16_t> out;
  for (uint32_t i = 0; i + 2 <= bytes; i += 2) out.push_back(getU16(r->body[0]->data, i));
  return out;
}

void freeState(DatEditorState* s) { datFreeEditorState(s); }

}  // namespace

TEST(RulesFieldOps, SplitPositionReadsThreeDigits) {
  // Reading stops at the first character that is not a digit and after three digits, so 12x gives
  // 12 and 1234 gives 123. Text that starts with no digit gives 0, the same result as a typed 0.
  struct Row {
    const char* text;
    int position;
  } rows[] = {{"1", 1}, {"999", 999}, {"0", 0}, {"abc", 0}, {"", 0}, {"12x", 12}, {"1234", 123}};
  for (const Row& r : rows) EXPECT_EQ(datSplitPosition(r.text), r.position) << r.text;
}

TEST(RulesFieldOps, RuleBlocksAreTheDialogsBytes) {
  // One list serves the join and the create rows; sel + 1 with a count of 1 passes just field 5.
  const uint16_t sel[] = {2, 5, 7};
  struct Row {
    const char* what;
    // The table builds all its rules before the loop starts, and the loop frees each one after its
    // checks.
    DatRule* rule;
    uint32_t subtype;
    // The expected items in block order. A join holds its count and then the fields; a create
    // holds the new position first, so {2, 3, 2, 5, 7} is a field at 2 made from the three fields
    // 2, 5 and 7.
    std::vector<uint16_t> data;
  } rows[] = {
      {"split at 1", datNewSplitRule(4, 1), 5, {4, 1}},
      {"split at 999", datNewSplitRule(1, 999), 5, {1, 999}},
      {"join 2 5 7", datNewJoinRule(sel, 3), 6, {3, 2, 5, 7}},
      {"create 2 5 7", datNewCreateRule(2, sel, 3), 7, {2, 3, 2, 5, 7}},
      {"create of one", datNewCreateRule(5, sel + 1, 1), 7, {5, 1, 5}},
      {"move", datNewMoveRule(5, 2), 22, {5, 2}},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_NE(r.rule, nullptr);
    EXPECT_EQ(r.rule->head->kind, 1u);
    EXPECT_EQ(datRuleSubtype(r.rule), r.subtype);
    // The length comes from the expected items, so anything the block holds after them is not
    // compared.
    EXPECT_EQ(words(r.rule, static_cast<uint32_t>(r.data.size() * 2)), r.data);
    qORFreeRule(0, r.rule);
  }
}

TEST(RulesFieldOps, CreateTextKeepsACopyOrNone) {
  char text[] = "abc";
  DatRule* r = datNewCreateTextRule(3, text);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(getU16(r->body[0]->data, kNameField), 3);
  char* kept = getPtr(r->body[0]->data, kNameText);
  ASSERT_NE(kept, nullptr);
  // A different address shows that the rule has its own text, which must outlive the caller's
  // buffer.
  EXPECT_NE(kept, text);
  EXPECT_STREQ(kept, "abc");
  qORFreeRule(0, r);
  // An empty text and a null one are both stored as a null pointer, so the block has a single form
  // for no text.
  for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
    DatRule* e = datNewCreateTextRule(1, empty);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(getPtr(e->body[0]->data, kNameText), nullptr);
    qORFreeRule(0, e);
  }
}

TEST(RulesFieldOps, BuildersGiveNothingWithoutMemory) {
  // Every allocation of a join, the larger block last among them, fails in turn.
  const uint16_t sel[] = {1, 2, 3};
  for (uint32_t n = 1; n <= 5; ++n) {
    // The argument picks which of the coming allocations fails, and 0 switches the failure off
    // again. Without that reset a countdown not yet used up could hit a later, unrelated call.
    datTestFailAllocation(n);
    EXPECT_EQ(datNewJoinRule(sel, 3), nullptr) << n;
    datTestFailAllocation(0);
  }
  datTestFailAllocation(1);
  EXPECT_EQ(datNewSplitRule(1, 1), nullptr);
  datTestFailAllocation(1);
  EXPECT_EQ(datNewCreateTextRule(1, "x"), nullptr);
  datTestFailAllocation(0);
}

// Field names after the moves a script of list actions records and OK applies.
TEST(RulesFieldOps, MoveRecordKeepsOneRulePerStep) {
  struct Act {
    char op;  // u up, d down, s select the position
    // Zero-based position for s; u and d ignore it.
    uint32_t at;
  };
  struct Row {
    const char* what;
    // Zero-based, while the rules below count fields from 1: position 4 moved up three ends at
    // position 1 and is recorded as {5, 2}.
    uint32_t current;
    std::vector<Act> acts;
    // The moves in the order they are applied, with the one still pending at OK as the last. In
    // the third row, selecting position 4 closes {1, 3}, and the later step up is still pending as
    // {5, 4}.
    std::vector<std::vector<uint16_t>> rules;
    const char* names;
  } rows[] = {
      {"5 up three, then select another", 4, {{'u', 0}, {'u', 0}, {'u', 0}, {'s', 5}}, {{5, 2}},
       "F1,F5,F2,F3,F4,F6"},
      {"moved back first", 4, {{'u', 0}, {'d', 0}, {'s', 0}}, {}, "F1,F2,F3,F4,F5,F6"},
      {"first down twice, another up once", 0, {{'d', 0}, {'d', 0}, {'s', 4}, {'u', 0}}, {{1, 3}, {5, 4}},
       "F2,F3,F1,F5,F4,F6"},
      {"up at the top does nothing", 0, {{'u', 0}}, {}, "F1,F2,F3,F4,F5,F6"},
      {"down at the bottom does nothing", 5, {{'d', 0}, {'u', 0}}, {{6, 5}}, "F1,F2,F3,F4,F6,F5"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DatEditorState* s = makeState(6, {"a\tb\tc\td\te\tf"});
    DatMoveRecord m;
    ASSERT_TRUE(datMoveBegin(&m, 6, r.current));
    for (const Act& a : r.acts) {
      if (a.op == 'u') datMoveUp(&m);
      if (a.op == 'd') datMoveDown(&m);
      if (a.op == 's') datMoveSelect(&m, a.at);
    }
    // OK records the pending move too.
    std::vector<std::vector<uint16_t>> recorded;
    // A shallow copy: its rules pointer is the one m owns, so it must not be freed or finished.
    // Only start and present are read from it.
    DatMoveRecord copy = m;
    // A field that ended where it started leaves no rule, which is why the moved back row expects
    // none. Adding 1 turns positions into field numbers.
    if (copy.present != copy.start) recorded.push_back({uint16_t(copy.start + 1), uint16_t(copy.present + 1)});
    std::vector<std::vector<uint16_t>> all;
    // The recorded rules have to be read before datMoveFinish, which leaves m without its array.
    for (uint32_t i = 0; i < m.count; ++i) all.push_back(words(m.rules[i], 4));
    all.insert(all.end(), recorded.begin(), recorded.end());
    EXPECT_EQ(all, r.rules);
    // The returned number counts the pending move as well as the rules recorded earlier.
    EXPECT_EQ(datMoveFinish(&m, s), r.rules.size());
    EXPECT_EQ(m.rules, nullptr);
    EXPECT_EQ(fieldNames(s), r.names);
    freeState(s);
  }
}

TEST(RulesFieldOps, MoveCancelFreesEveryRuleAndKeepsTheOrder) {
  // Cancelling has to release the rules with a context and without one.
  for (void* context : {testContext(), static_cast<void*>(nullptr)}) {
    DatEditorState* s = makeState(3, {"a\tb\tc"});
    DatMoveRecord m;
    ASSERT_TRUE(datMoveBegin(&m, 3, 0));
    // The first field goes down to position 1, and selecting position 2 records that move. The
    // third field then goes up to position 1, and selecting position 0 records the second one,
    // hence the count of 2.
    datMoveDown(&m);
    datMoveSelect(&m, 2);
    datMoveUp(&m);
    datMoveSelect(&m, 0);
    EXPECT_EQ(m.count, 2u);
    datMoveCancel(&m, context);  // the sanitizer build sees a rule left behind
    EXPECT_EQ(m.rules, nullptr);
    EXPECT_EQ(m.count, 0u);
    // The moves so far worked on the record alone, so a cancelled dialog leaves no trace in the
    // state.
    EXPECT_EQ(fieldNames(s), "F1,F2,F3");
    EXPECT_EQ(s->rules, nullptr);
    freeState(s);
  }
}

TEST(RulesFieldOps, MoveArrayGrowsByItsStepAndAFailedGrowthRecordsNothing) {
  DatRule** rules = nullptr;
  uint32_t count = 0, capacity = 0;
  // With a step of 2 the capacity goes 2, 4, 6 while five rules are added. The positions passed
  // are zero-based, so the last call, 4 to 5, is stored as fields 5 and 6.
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(datAddMoveRule(&rules, i, i + 1, &count, &capacity, 2), 1);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(capacity, 6u);
  EXPECT_EQ(words(rules[4], 4), (std::vector<uint16_t>{5, 6}));
  // The sixth rule takes the last free slot, so the next call has to grow the array.
  EXPECT_EQ(datAddMoveRule(&rules, 0, 1, &count, &capacity, 2), 1);
  datTestFailReallocation(1);
  EXPECT_EQ(datAddMoveRule(&rules, 0, 1, &count, &capacity, 2), 0);
  datTestFailReallocation(0);
  // Count and capacity still describe the old array after the failed growth, so the six rules in
  // it can be freed as usual.
  EXPECT_EQ(count, 6u);
  EXPECT_EQ(capacity, 6u);
  for (uint32_t i = 0; i < count; ++i) qORFreeRule(0, rules[i]);
  datFree(rules);
}

TEST(RulesFieldOps, BucketAndScaleChecks) {
  // The value b must be present and above zero, otherwise the answer is message 197; only then
  // does a missing A give 198. The value 1e-9 passes, so there is no minimum other than zero, and
  // 0 as the answer means accepted.
  struct Bucket {
    int haveB;
    double b;
    int haveA;
    int message;
  } buckets[] = {{1, 0.0, 1, 197}, {1, -1.0, 1, 197}, {0, 0.0, 1, 197}, {1, 2.5, 0, 198}, {1, 2.5, 1, 0},
                 {1, 1e-9, 1, 0}};
  for (const Bucket& b : buckets) EXPECT_EQ(datCheckBuckets(b.haveB, b.b, b.haveA), b.message) << b.b;
  // A scale must be a number other than zero that a double can hold. 1.8e308 lies just above the
  // largest double, about 1.797e308, and is refused like 1e400, while negative values are
  // accepted.
  struct Scale {
    const char* text;
    int ok;
    double value;
  } scales[] = {{"", 0, 0}, {"0", 0, 0}, {"0.0", 0, 0}, {"abc", 0, 0}, {"1e400", 0, 0}, {"1.8e308", 0, 0},
                {"2", 1, 2}, {"-0.5", 1, -0.5}, {"1e-3", 1, 0.001}};
  for (const Scale& s : scales) {
    // None of the accepted rows expects 7, so a value that was never stored shows up. For refused
    // texts the content of v is not checked.
    double v = 7;
    EXPECT_EQ(datCheckScale(s.text, &v), s.ok) << s.text;
    if (s.ok) {
      EXPECT_DOUBLE_EQ(v, s.value) << s.text;
    }
  }
}

TEST(RulesFieldOps, ReplaceLinesAndTheirLetters) {
  struct Row {
    const char* letters;
    // The letters and the option names cross: letter C sets optionA, letter A sets optionC, and W
    // sets wholeWord. The letters count only in the order C, W, A, so in WC the C is not taken and
    // the line is written back with W alone.
    uint32_t a, w, c;
  } rows[] = {{"W", 0, 1, 0}, {"CWA", 1, 1, 1}, {"C", 1, 0, 0}, {"A", 0, 0, 1}, {"", 0, 0, 0}, {"WC", 0, 1, 0}};
  for (const Row& r : rows) {
    DatReplace e = {};
    datReplaceFlags(r.letters, &e);
    EXPECT_EQ(e.optionA, r.a) << r.letters;
    EXPECT_EQ(e.wholeWord, r.w) << r.letters;
    EXPECT_EQ(e.optionC, r.c) << r.letters;
    // The tab inside the search text is deliberate: the letters follow the last tab of the line,
    // so they must be looked for from the end. Both texts are local arrays that e only borrows.
    char find[] = "x\ty", with[] = "z";
    e.find = find;
    e.replacement = with;
    std::string line = datReplaceLine(e);
    EXPECT_EQ(line.substr(line.rfind('\t') + 1), std::string(r.letters) == "WC" ? "W" : r.letters);
  }
}

TEST(RulesFieldOps, BuildNumberSuggestions) {
  struct Row {
    uint32_t type;
    int32_t remembered;
    // ATTRIBUTE and ATTRPARENT show one less than the remembered number, 3 giving 2 and 5 giving
    // 4, while LEVEL shows the number itself. An ALIAS keeps a remembered -1, but a CHILD turns it
    // into 0. The type NONE gives -2.
    int shown;
  } rows[] = {{DAT_TYPE_GEN, -1, -1}, {DAT_TYPE_LEVEL, 1, 1},  {DAT_TYPE_ALIAS, 1, 0},  {DAT_TYPE_PARENT, 4, 0},
              {DAT_TYPE_CHILD, -1, 0}, {DAT_TYPE_ALIAS, -1, -1}, {DAT_TYPE_ALIAS, 0, 0}, {DAT_TYPE_ATTRIBUTE, 3, 2},
              {DAT_TYPE_ATTRPARENT, 5, 4}, {DAT_TYPE_NONE, 5, -2}};
  for (const Row& r : rows) EXPECT_EQ(datSuggestedBuildNumber(r.type, r.remembered), r.shown) << r.type;
  // LEVEL 0 stored stepping forward: the next LEVEL is 1, an ALIAS 0.
  int32_t next = datNextRememberedNumber(DAT_TYPE_LEVEL, 0, 1, -1);
  EXPECT_EQ(datSuggestedBuildNumber(DAT_TYPE_LEVEL, next), 1);
  EXPECT_EQ(datSuggestedBuildNumber(DAT_TYPE_ALIAS, next), 0);
  // The third argument is the direction: with 0 a GEN goes back from 3 to 2. A CHILD gives 0
  // whatever is passed, and an ALIAS hands back the last argument unchanged.
  EXPECT_EQ(datNextRememberedNumber(DAT_TYPE_GEN, 3, 0, -1), 2);
  EXPECT_EQ(datNextRememberedNumber(DAT_TYPE_CHILD, 3, 1, 7), 0);
  EXPECT_EQ(datNextRememberedNumber(DAT_TYPE_ALIAS, 3, 1, 7), 7);
}

// Three fields sharing a prefix but not a suffix, one slot without a record.
class RulesFieldMerge : public ::testing::Test {
 protected:
  void SetUp() override {
    s = makeState(4, {});
    // The fourth field stays as makeState made it, so tests can empty its slot. The texts are
    // allocated because the state frees them with its fields.
    for (uint32_t i = 0; i < 3; ++i) {
      DatField* f = s->fields[i];
      f->prefix = datStrDup("A");
      f->suffix = datStrDup(("s" + std::to_string(i)).c_str());
      f->trim = 1;
      f->caseOption = 2;
      DatReplace* r = static_cast<DatReplace*>(datAlloc(sizeof(DatReplace)));
      r->find = datStrDup("x");
      r->replacement = datStrDup("y");
      datAppendReplace(f, r);
    }
    // One field out of three is enough to make this box differ.
    s->fields[1]->dataField = 1;
  }
  void TearDown() override { freeState(s); }
  DatEditorState* s = nullptr;
};

TEST_F(RulesFieldMerge, UniformityAndDifferingBoxes) {
  const uint32_t three[] = {1, 2, 3};
  DatFieldMerge m;
  datMergeFields(s, three, 3, &m);
  // The selection holds field numbers from 1, so {1, 2, 3} are the three fields set up above.
  // Their replacement lists are separate allocations with the same content, so they count as
  // uniform by content and not by address.
  EXPECT_EQ(m.uniform[DAT_UNI_PREFIX], 1);
  EXPECT_EQ(m.uniform[DAT_UNI_SUFFIX], 0);
  EXPECT_EQ(m.uniform[DAT_UNI_CASE], 1);
  EXPECT_EQ(m.uniform[DAT_UNI_REPLACES], 1);
  EXPECT_EQ(m.uniform[DAT_UNI_SCALE], 1);
  EXPECT_EQ(m.differs[DAT_BOX_DATAFIELD], 1);
  EXPECT_EQ(m.differs[DAT_BOX_TRIM], 0);
  EXPECT_STREQ(m.merged.prefix, "A");
  // An empty slot counts as a default record: trim set, no replacements, case 0.
  datFreeField(s->fields[3]);
  // The slot must be cleared after the free, or TearDown would free the same record again.
  s->fields[3] = nullptr;
  const uint32_t withEmpty[] = {1, 4};
  // The record still holds the results of the first merge; the prefix item going from 1 to 0 shows
  // that they are overwritten.
  datMergeFields(s, withEmpty, 2, &m);
  EXPECT_EQ(m.differs[DAT_BOX_TRIM], 0);
  EXPECT_EQ(m.uniform[DAT_UNI_REPLACES], 0);
  EXPECT_EQ(m.uniform[DAT_UNI_CASE], 0);
  EXPECT_EQ(m.uniform[DAT_UNI_PREFIX], 0);
}

TEST_F(RulesFieldMerge, ApplyTakesOnlyUniformPropertiesAndSetBoxes) {
  // Plays the part of the dialog's own field record. It lives on the stack and belongs to no
  // state, so its list and texts are freed by hand at the end.
  DatField scratch = {};
  scratch.prefix = datStrDup("B");
  // The suffix is not marked uniform below, so this text must not reach a field.
  scratch.suffix = datStrDup("never");
  scratch.caseOption = 1;
  scratch.ignoreDataLoad = 1;
  scratch.dataField = 0;
  // A scale is set here but switched off in the choice, so the fields must end up without one.
  scratch.scaleSet = 1;
  scratch.scale = 10;
  DatReplace* r = static_cast<DatReplace*>(datAlloc(sizeof(DatReplace)));
  r->find = datStrDup("p");
  r->replacement = datStrDup("q");
  r->wholeWord = 1;
  datAppendReplace(&scratch, r);
  DatMergeChoice c = {};
  c.scratch = &scratch;
  c.uniform[DAT_UNI_PREFIX] = c.uniform[DAT_UNI_CASE] = c.uniform[DAT_UNI_REPLACES] = 1;
  c.indeterminate[DAT_BOX_DATAFIELD] = 1;
  c.scaleEnabled = 0;
  // With its slot empty, field 4 has to be given a new record by the apply.
  datFreeField(s->fields[3]);
  s->fields[3] = nullptr;
  const uint32_t four[] = {1, 2, 3, 4};
  ASSERT_EQ(datApplyMerged(s, four, 4, c), DAT_OK);
  ASSERT_NE(s->fields[3], nullptr);
  EXPECT_EQ(s->fields[3]->trim, 0u);  // the box was set: the dialog's value wins
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    DatField* f = s->fields[i];
    EXPECT_STREQ(f->prefix, "B");
    EXPECT_EQ(f->caseOption, 1u);
    EXPECT_EQ(f->ignoreDataLoad, 1u);
    EXPECT_EQ(f->scaleSet, 0u);
    ASSERT_NE(f->replaces, nullptr);
    EXPECT_NE(f->replaces, scratch.replaces);  // a deep copy each
    EXPECT_STREQ(f->replaces->find, "p");
    EXPECT_EQ(f->replaces->wholeWord, 1u);
    EXPECT_EQ(f->replaces->next, nullptr);
  }
  // Field 4 is checked apart from these three because its new record has no suffix to keep.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(s->fields[i]->suffix, "s" + std::to_string(i));
  EXPECT_EQ(s->fields[1]->dataField, 1u);  // indeterminate: kept
  EXPECT_EQ(s->fields[3]->suffix, nullptr);
  datFreeReplaceList(&scratch);
  datFree(scratch.prefix);
  datFree(scratch.suffix);
}

TEST(RulesFieldOps, SelectedFieldsFollowTheBlocks) {
  DatEditorState* s = makeState(8, {});
  struct Row {
    // The first and third numbers of a block are its field range, in either order: {5, 1, 2, 4}
    // selects fields 2 to 5. A range of -1 selects all fields, and 7 to 12 is cut to the eight in
    // use. Overlapping blocks give each field once, in ascending order.
    std::vector<DatBlock> blocks;
    std::vector<uint32_t> fields;
  } rows[] = {{{}, {3}},
              {{{5, 1, 2, 4}}, {2, 3, 4, 5}},
              {{{2, 1, 2, 1}, {7, 1, 6, 1}, {6, 1, 6, 1}}, {2, 6, 7}},
              {{{-1, 1, -1, 1}}, {1, 2, 3, 4, 5, 6, 7, 8}},
              {{{7, 1, 12, 1}}, {7, 8}}};
  for (const Row& r : rows) {
    DatBlock* b = nullptr;
    if (!r.blocks.empty()) {
      b = static_cast<DatBlock*>(datAlloc(r.blocks.size() * sizeof(DatBlock)));
      for (size_t i = 0; i < r.blocks.size(); ++i) b[i] = r.blocks[i];
    }
    // The array is not freed here because the state takes it over. With no blocks a null pointer
    // is passed, and the field given to datSelectedFields, 3, is the answer.
    datSetSelection(s, b, static_cast<uint32_t>(r.blocks.size()));
    EXPECT_EQ(datSelectedFields(s, 3), r.fields);
  }
  freeState(s);
}
