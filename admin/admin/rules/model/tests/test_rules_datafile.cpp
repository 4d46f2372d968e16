// Data-file attributes and the record view count: the checks of OK, storing with operations
// taken back, the lines of the operation list.
#include <gtest/gtest.h>

#include <string>

#include "dat_datafile.h"
#include "rules_fixture.h"

namespace {

// Checks the data-file attributes and the view count from the dialog's texts to the stored state.
// datCheckFileAttributes turns a form into values or into a message with its page and control;
// datStoreFileAttributes then stores the values, takes the given operations out of the rule list
// and returns whether the samples must be split again or read again. This helper fills in the
// settings most rows don't vary: skip "0", tab delimiter, no character and no width.
DatFileAttrForm form(const char* header, const char* dataLoad, const char* dimBuild) {
  return DatFileAttrForm{"0", header, dataLoad, dimBuild, DAT_FA_TAB, "", ""};
}

// The three 4001 rows fix the order of the range check: data load, then build, then header. Three
// equal numbers above the limit report 123 and not 118, so range comes before equality. Two zeros
// never count as equal, as the rows with "0" twice show.
TEST(RulesDataFile, ChecksFailInTheDialogsOrder) {
  struct Case {
    const char* name;
    DatFileAttrForm form;
    // Zero in e before each call makes a check that reports nothing fail the comparison.
    uint32_t message, page;
    int control;
  } cases[] = {
      {"equal header numbers", form("2", "0", "2"), 118, 2, DAT_FA_DIMBUILD},
      {"load and build equal", form("0", "5", "5"), 118, 2, DAT_FA_DIMBUILD},
      {"header above 4000", form("4001", "0", "0"), 123, 2, DAT_FA_HEADER},
      {"build before header", form("4001", "0", "4002"), 123, 2, DAT_FA_DIMBUILD},
      {"load first of all", form("4001", "4001", "4001"), 123, 2, DAT_FA_DATALOAD},
      {"skip not a number", {"x", "0", "0", "0", DAT_FA_TAB, "", ""}, 7, 2, DAT_FA_SKIP},
      {"skip above 16 bits", {"65536", "0", "0", "0", DAT_FA_TAB, "", ""}, 7, 2, DAT_FA_SKIP},
      {"empty header", form("", "0", "0"), 99, 2, DAT_FA_HEADER},
      {"load not a number", form("1", "-3", "0"), 99, 2, DAT_FA_DATALOAD},
      {"build not a number", form("1", "0", "7a"), 99, 2, DAT_FA_DIMBUILD},
      {"no delimiter character", {"0", "0", "0", "0", DAT_FA_CHAR, "", ""}, 122, 0, DAT_FA_CHAR_EDIT},
      {"width 0", {"0", "0", "0", "0", DAT_FA_WIDTH, "", "0"}, 124, 0, DAT_FA_WIDTH_EDIT},
      {"width 32768", {"0", "0", "0", "0", DAT_FA_WIDTH, "", "32768"}, 124, 0, DAT_FA_WIDTH_EDIT},
      {"width no number", {"0", "0", "0", "0", DAT_FA_WIDTH, "", "ab"}, 124, 0, DAT_FA_WIDTH_EDIT},
      // A header error is named before a delimiter error.
      {"header before delimiter", {"0", "x", "0", "0", DAT_FA_CHAR, "", ""}, 99, 2, DAT_FA_HEADER},
  };
  for (const Case& c : cases) {
    DatFileAttrValues v;
    DatFormError e = {};
    EXPECT_FALSE(datCheckFileAttributes(c.form, &v, &e)) << c.name;
    EXPECT_EQ(e.message, c.message) << c.name;
    EXPECT_EQ(e.page, c.page) << c.name;
    EXPECT_EQ(e.control, c.control) << c.name;
  }
}

// Only the text belonging to the chosen delimiter counts: with DAT_FA_CHAR the width text "12" is
// ignored and the width stays 0. Choosing a width gives delimiter 0 in turn. DAT_FA_OTHER is
// stored as 255.
TEST(RulesDataFile, DelimiterChoicesGiveTheirValues) {
  struct Case {
    DatFileAttrForm form;
    uint8_t delimiter;
    uint32_t width;
  } cases[] = {
      {{"0", "2", "3", "0", DAT_FA_COMMA, "", ""}, 44, 0},
      {{"0", "0", "0", "0", DAT_FA_TAB, "", ""}, 9, 0},
      {{"0", "0", "0", "0", DAT_FA_OTHER, "", ""}, 255, 0},
      {{"0", "0", "0", "0", DAT_FA_CHAR, ";", "12"}, ';', 0},
      {{"0", "0", "0", "0", DAT_FA_WIDTH, "", "32767"}, 0, 32767},
      {{"65535", "4000", "0", " 1 ", DAT_FA_WIDTH, "", "1"}, 0, 1},
  };
  for (const Case& c : cases) {
    DatFileAttrValues v;
    DatFormError e = {};
    ASSERT_TRUE(datCheckFileAttributes(c.form, &v, &e)) << e.message;
    EXPECT_EQ(v.delimiter, c.delimiter);
    EXPECT_EQ(v.columnWidth, c.width);
  }
  DatFileAttrValues v;
  DatFormError e = {};
  // 65535 and 4000 are the highest values accepted, one below those the failing rows use. Blanks
  // around a number are allowed, so " 1 " reads as 1.
  ASSERT_TRUE(datCheckFileAttributes({"65535", "4000", "0", " 1 ", DAT_FA_TAB, "", ""}, &v, &e));
  EXPECT_EQ(v.skip, 65535u);
  EXPECT_EQ(v.header, 4000u);
  EXPECT_EQ(v.dimBuildHeader, 1u);
}

// Tab-split samples of three fields, records 1 to 3 shown.
struct Attributes : ::testing::Test {
  DatEditorState* s = nullptr;
  void SetUp() override {
    s = makeState(3, {"a\tb\tc", "d\te\tf", "g\th\ti"});
    s->samplesLoaded = 1;
    s->firstRecord = 1;
    s->viewCount = 3;
    s->delimiter = 9;
  }
  void TearDown() override { datFreeEditorState(s); }
  // Returns the settings as they are, so a test changes one member and leaves the rest equal. The
  // initialiser is positional and must follow the member order of DatFileAttrValues.
  DatFileAttrValues current() const {
    return {s->skipValue, s->headerRecordNumber, s->dataLoadHeaderNumber, s->dimBuildHeaderNumber, s->delimiter,
            s->columnWidth};
  }
};

TEST_F(Attributes, ChangesChooseBetweenRetokenisingAndReading) {
  // The view covers records 1 to 3. Header number 9 lies outside it, so splitting the held records
  // again is enough; number 3 lies inside and changes which records are needed, so the file has to
  // be read.
  struct Case {
    const char* name;
    void (*change)(DatFileAttrValues&);
    DatAttrEffect effect;
  } cases[] = {
      {"nothing", [](DatFileAttrValues&) {}, DAT_ATTR_UNCHANGED},
      {"skip value only", [](DatFileAttrValues& v) { v.skip = 7; }, DAT_ATTR_UNCHANGED},
      {"delimiter", [](DatFileAttrValues& v) { v.delimiter = 44; }, DAT_ATTR_RETOKENIZE},
      {"width", [](DatFileAttrValues& v) { v.delimiter = 0, v.columnWidth = 2; }, DAT_ATTR_RETOKENIZE},
      {"header outside the view", [](DatFileAttrValues& v) { v.header = 9; }, DAT_ATTR_RETOKENIZE},
      {"header within the view", [](DatFileAttrValues& v) { v.dataLoadHeader = 3; }, DAT_ATTR_REREAD},
      {"build header on the first", [](DatFileAttrValues& v) { v.dimBuildHeader = 1; }, DAT_ATTR_REREAD},
  };
  for (const Case& c : cases) {
    // Each store below changes the state, so every case starts again from no header records, tab
    // and no width.
    s->headerRecordNumber = s->dataLoadHeaderNumber = s->dimBuildHeaderNumber = 0;
    s->delimiter = 9;
    s->columnWidth = 0;
    DatFileAttrValues v = current();
    c.change(v);
    EXPECT_EQ(datStoreFileAttributes(s, v, nullptr, 0), c.effect) << c.name;
  }
  // A number leaving the records shown asks for a read as well.
  s->headerRecordNumber = 2;
  DatFileAttrValues v = current();
  v.header = 0;
  EXPECT_EQ(datStoreFileAttributes(s, v, nullptr, 0), DAT_ATTR_REREAD);
}

TEST_F(Attributes, TakenBackOperationsLeaveTheListAndTheirFields) {
  s->samplesLoaded = 0;  // the field count follows the operations
  ASSERT_EQ(datApplySplit(s, makeRule(5, {1, 1})), DAT_OK);
  // Names and count are noted while only the split is applied; taking back the two later
  // operations has to lead back to them.
  std::string afterSplit = fieldNames(s);
  uint32_t countAfterSplit = s->fieldCount;
  ASSERT_EQ(datApplyMove(s, makeRule(22, {1, 3})), DAT_OK);
  ASSERT_EQ(datApplyCreate(s, makeRule(7, {2, 2, 1, 3})), DAT_OK);
  ASSERT_NE(fieldNames(s), afterSplit);
  // Split and create count, the move between them does not.
  ASSERT_EQ(s->operationCount, 2u);
  DatRuleNode* create = s->rulesTail;
  DatRuleNode* move = create->previous;
  DatRuleNode* split = move->previous;
  // Newest first, the reverse of the order in which they were applied.
  DatRuleNode* taken[] = {create, move};
  // The attributes are unchanged here; the operations taken back are reason enough to split the
  // samples again.
  EXPECT_EQ(datStoreFileAttributes(s, current(), taken, 2), DAT_ATTR_RETOKENIZE);
  EXPECT_EQ(s->rules, split);
  EXPECT_EQ(s->rulesTail, split);
  EXPECT_EQ(split->next, nullptr);
  EXPECT_EQ(s->operationCount, 1u);  // the move was not counted
  EXPECT_EQ(s->fieldCount, countAfterSplit);
  EXPECT_EQ(fieldNames(s), afterSplit);
}

// With samples read, fields the rules changed bound the count the rules give, so taking
// operations back, or reading the records again, counts a field the rules made only once.
TEST_F(Attributes, SamplesSplitAgainKeepTheFieldCountTheRulesGive) {
  // Splitting field 1 of three source columns gives four fields, the count each way below must
  // return to.
  ASSERT_EQ(datApplySplit(s, makeRule(5, {1, 1})), DAT_OK);
  ASSERT_EQ(s->fieldCount, 4u);
  const std::string kept = fieldNames(s);  // F3 stands in field 4, past the source's three
  // Both ways start from the same split, move and split, and must end in the same state.
  struct Way {
    const char* what;
    void (*takeBack)(DatEditorState*, const DatFileAttrValues&);
  } ways[] = {
      {"taken back in the data-file attributes",
       [](DatEditorState* st, const DatFileAttrValues& v) {
         // The pointers are collected before the call, because the call changes the tail they are
         // read from.
         DatRuleNode* taken[] = {st->rulesTail, st->rulesTail->previous};
         datStoreFileAttributes(st, v, taken, 2);
         datResplitSamples(st);
       }},
      {"undone in the editor, then the other taken back",
       [](DatEditorState* st, const DatFileAttrValues& v) {
         // The undo drops the last split, so the tail is then the move and only one node is left
         // to take back.
         datUndo(st);
         DatRuleNode* taken[] = {st->rulesTail};
         datStoreFileAttributes(st, v, taken, 1);
         datResplitSamples(st);
       }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    // The move keeps four fields and the split makes five. The state is shared between the rounds,
    // so a way that left something behind would also upset the next one.
    ASSERT_EQ(datApplyMove(s, makeRule(22, {4, 2})), DAT_OK);
    ASSERT_EQ(datApplySplit(s, makeRule(5, {2, 1})), DAT_OK);
    ASSERT_EQ(s->fieldCount, 5u);
    w.takeBack(s, current());
    EXPECT_EQ(s->fieldCount, 4u);
    EXPECT_EQ(fieldNames(s), kept);
    // Only the first split is left: "a" cut after one character gives "a" and an empty field,
    // followed by b and c.
    EXPECT_EQ(tokens(s, 0), "a||b|c");
  }
  char* again[] = {datStrDup("a\tb\tc"), datStrDup("d\te\tf"), datStrDup("g\th\ti")};
  ASSERT_EQ(datStoreSampleRecords(s, 3, again), DAT_OK);
  // Reading gives three columns again, and the split adds one. Adding it to the four already
  // counted would give 5.
  EXPECT_EQ(s->fieldCount, 4u);
  EXPECT_EQ(fieldNames(s), kept);
}

// Join and create print only their source fields, each followed by a blank, and then a tab. For
// {4, 2, 1, 3} the target 4 and the count 2 are left out, which gives "1 3 ". A subtype without a
// label gives 0 and a line of just the name.
TEST(RulesDataFile, OperationLines) {
  struct Case {
    DatRule* rule;
    uint32_t label;
    const char* line;
  } cases[] = {
      {makeRule(5, {2, 4}), 146, "L\t2\t4"},
      {makeRule(22, {3, 1}), 147, "L\t3\t1"},
      {makeRule(6, {3, 1, 2, 5}), 143, "L\t1 2 5 \t"},
      {makeRule(7, {4, 2, 1, 3}), 144, "L\t1 3 \t"},
      {makeRule(25, {6}), 145, "L\t6"},
      {makeRule(3, {1}), 0, "L"},
  };
  for (const Case& c : cases) {
    char line[64];
    EXPECT_EQ(datOperationLabel(c.rule), c.label);
    datFormatOperationLine(c.rule, "L", line, sizeof line);
    EXPECT_STREQ(line, c.line);
    qORFreeRule(0, c.rule);
  }
  // A line longer than its buffer is cut and stays terminated.
  DatRule* wide = makeRule(6, std::vector<uint16_t>(2001, 60000));
  // Slot 0 is the count. With 2000 in it, the 2001 slots hold exactly the fields it announces; the
  // 60000 put there first would lead past the data.
  qorrule::putU16(wide->body[0]->data, 0, 2000);
  char small[16];
  datFormatOperationLine(wide, "Join", small, sizeof small);
  // Fifteen characters and the terminator fill the 16 bytes, so the second number is cut after
  // four digits.
  EXPECT_STREQ(small, "Join\t60000 6000");
  qORFreeRule(0, wide);
  DatRule* criteria = datNewRule(5, 0);
  // Gives no label, although makeRule with 5 gives 146.
  EXPECT_EQ(datOperationLabel(criteria), 0u);
  qORFreeRule(0, criteria);
}

TEST(RulesDataFile, FileTextsAreCopied) {
  DatEditorState* s = datNewEditorState(testContext());
  std::string first = "first";
  const char* texts[] = {first.c_str(), "second"};
  ASSERT_TRUE(datReplaceFileTexts(s, texts, 2));
  // Rewriting the source after the call shows that the model does not point into it.
  first = "changed";
  ASSERT_EQ(s->fileTextCount, 2u);
  EXPECT_STREQ(s->fileTexts[0], "first");
  EXPECT_STREQ(s->fileTexts[1], "second");
  // Without memory the old list stays.
  datTestFailAllocation(1);
  EXPECT_FALSE(datReplaceFileTexts(s, texts, 2));
  datTestFailAllocation(0);
  EXPECT_EQ(s->fileTextCount, 2u);
  EXPECT_STREQ(s->fileTexts[1], "second");
  // A null list with count 0 is a valid request to clear, not a failure.
  ASSERT_TRUE(datReplaceFileTexts(s, nullptr, 0));
  EXPECT_EQ(s->fileTexts, nullptr);
  EXPECT_EQ(s->fileTextCount, 0u);
  datFreeEditorState(s);
}

// The count may be 1 to 200 (else message 5) and the first record 1 to 99999 (else message 6); 0
// means both are accepted. Empty text is refused for either.
TEST(RulesDataFile, ViewCountChecks) {
  struct Case {
    const char* count;
    const char* first;
    uint32_t message;
  } cases[] = {
      {"0", "1", 5}, {"201", "1", 5}, {"", "1", 5}, {"2x", "1", 5}, {"1", "0", 6},
      {"200", "", 6}, {"200", "100000", 6}, {"1", "1", 0}, {"200", "99999", 0},
  };
  for (const Case& c : cases) {
    uint32_t count = 0, first = 0;
    EXPECT_EQ(datCheckViewCount(c.count, c.first, &count, &first), c.message) << c.count << " " << c.first;
  }
}

TEST(RulesDataFile, OnlyAChangedViewAsksForAnotherRead) {
  DatEditorState* s = datNewEditorState(testContext());
  s->viewCount = 20;
  s->firstRecord = 1;
  // Storing equal values still marks the model as modified, but asks for no new read.
  datStoreViewCount(s, 20, 1);
  EXPECT_EQ(s->viewChanged, 0u);
  EXPECT_EQ(s->modified, 1u);
  datStoreViewCount(s, 20, 5);
  EXPECT_EQ(s->viewChanged, 1u);
  // Cleared by hand, so that the next check can only pass if the changed count sets it again.
  s->viewChanged = 0;
  datStoreViewCount(s, 200, 5);
  EXPECT_EQ(s->viewChanged, 1u);
  EXPECT_EQ(s->viewCount, 200u);
  EXPECT_EQ(s->firstRecord, 5u);
  datFreeEditorState(s);
}

}  // namespace
