// Sample and header records from data files and SQL sources, and the record-line reader.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include "rules_fixture.h"

namespace {

using namespace qorrule;

// A batch of record texts "r<first>".."r<first+count-1>" as a reader hands them over.
char** batch(uint32_t first, uint32_t count) {
  // The array comes from malloc and the texts from datStrDup because they have different owners
  // later: the test frees the array, while datStoreSampleRecords takes the texts. Each record has
  // two fields, so "r5\tx" splits into its record number and "x".
  char** a = static_cast<char**>(malloc(count * sizeof(char*)));
  for (uint32_t i = 0; i < count; ++i) a[i] = datStrDup(("r" + std::to_string(first + i) + "\tx").c_str());
  return a;
}

// Gives the first and last sample with the count, as in "r3..r52 (50)". The count matters because
// a record left out in the middle does not show in the ends: "r1..r50 (49)". An empty list returns
// early, as there is no last sample to index.
std::string sampleRange(const DatEditorState* s) {
  if (!s->sampleCount) return "none";
  auto head = [](const char* t) { return std::string(t, strcspn(t, "\t")); };
  return head(s->samples[0].text) + ".." + head(s->samples[s->sampleCount - 1].text) + " (" +
         std::to_string(s->sampleCount) + ")";
}

// Each header record inside the window costs a sample, so one more record is read for it, and the
// window grows while the headers are counted. With view 50 and headers 50 and 51, record 50 lies
// in 1..50 and stretches it to 51, which brings in record 51 and makes 52. A header number of 0
// means none.
TEST(RulesSamples, RecordsToReadGrowByHeadersInsideTheWindow) {
  struct Row {
    const char* what;
    uint32_t first, view, header, dataLoad, dimBuild, count;
  } rows[] = {
      {"no header records", 1, 50, 0, 0, 0, 50},
      {"headers 1 and 2", 1, 50, 1, 2, 0, 52},
      {"all three headers", 1, 50, 1, 2, 3, 53},
      {"header before the window", 10, 50, 2, 0, 0, 50},
      {"header past the window", 1, 50, 0, 60, 0, 50},
      {"header on the window's last record pulls the next", 1, 50, 0, 50, 51, 52},
      {"window starting at the header", 5, 10, 5, 0, 0, 11},
  };
  for (const Row& r : rows) {
    DatEditorState* s = datNewEditorState(testContext());
    s->firstRecord = r.first;
    s->viewCount = r.view;
    s->headerRecordNumber = r.header;
    s->dataLoadHeaderNumber = r.dataLoad;
    s->dimBuildHeaderNumber = r.dimBuild;
    EXPECT_EQ(datSampleReadCount(s), r.count) << r.what;
    datFreeEditorState(s);
  }
}

// Records are numbered from firstRecord, headers are skipped, and storing stops once the view is
// full. With both header numbers at 2 only one record drops out: 52 read leave 51, of which 50 are
// kept, so the samples end at r51 and r52 is not needed.
TEST(RulesSamples, StoringLeavesHeaderRecordsOutOfTheSamples) {
  struct Row {
    const char* what;
    uint32_t first, header, dataLoad, view, read;
    const char* samples;
  } rows[] = {
      {"headers 1 and 2, view 1..50", 1, 1, 2, 50, 52, "r3..r52 (50)"},
      {"header outside the window", 1, 0, 80, 50, 50, "r1..r50 (50)"},
      {"short file", 1, 1, 0, 50, 4, "r2..r4 (3)"},
      {"more records than the view: the rest is freed", 1, 0, 0, 3, 10, "r1..r3 (3)"},
      {"equal header numbers", 1, 2, 2, 50, 52, "r1..r51 (50)"},
      {"empty source", 1, 1, 2, 50, 0, "none"},
  };
  for (const Row& r : rows) {
    DatEditorState* s = datNewEditorState(testContext());
    s->firstRecord = r.first;
    s->headerRecordNumber = r.header;
    s->dataLoadHeaderNumber = r.dataLoad;
    s->viewCount = r.view;
    char** records = batch(r.first, r.read);
    EXPECT_EQ(datStoreSampleRecords(s, r.read, records), DAT_OK) << r.what;
    // Only the array is freed here. The store call has taken every text in it, including the
    // header records and those beyond the view.
    free(records);
    EXPECT_EQ(sampleRange(s), r.samples) << r.what;
    // The flag is set even when the source gave no records, so an empty source still counts as
    // loaded.
    EXPECT_EQ(s->samplesLoaded, 1u);
    // Every row is labelled with its own record number, header records skipped.
    for (uint32_t row = 1; row <= s->sampleCount; ++row)
      EXPECT_EQ("r" + std::to_string(datSampleNumber(s, row)) + "\tx", s->samples[row - 1].text) << r.what;
    datFreeEditorState(s);
  }
}

// The second store has to release the three old texts, make room for five and split the new ones.
// tokens counts rows from 0, so row 4 is the fifth sample, which the first store did not have.
TEST(RulesSamples, StoringAgainReplacesTheSamplesAndTokens) {
  DatEditorState* s = datNewEditorState(testContext());
  s->viewCount = 3;
  char** records = batch(1, 3);
  datStoreSampleRecords(s, 3, records);
  free(records);
  s->viewCount = 5;  // a larger view grows the slots
  records = batch(1, 5);
  datStoreSampleRecords(s, 5, records);
  free(records);
  EXPECT_EQ(sampleRange(s), "r1..r5 (5)");
  EXPECT_EQ(tokens(s, 4), "r5|x");
  datFreeEditorState(s);
}

TEST(RulesSamples, SqlBatchGivesHeaderRecordsCopiesAndTheRestAsSamples) {
  struct Row {
    const char* what;
    uint32_t header, dataLoad, read;
    const char* headerText;
    const char* dataLoadText;
    const char* samples;
  } rows[] = {
      {"header record 2 of 50", 2, 0, 50, "r2\tx", nullptr, "r1..r50 (49)"},
      {"header number beyond the records read", 60, 0, 50, nullptr, nullptr, "r1..r50 (50)"},
      {"two headers on one record", 2, 2, 50, "r2\tx", "r2\tx", "r1..r50 (49)"},
  };
  for (const Row& r : rows) {
    DatEditorState* s = datNewEditorState(testContext());
    s->headerRecordNumber = r.header;
    s->dataLoadHeaderNumber = r.dataLoad;
    char** records = batch(1, r.read);
    // Header texts must be copied before the samples are stored, because datStoreSampleRecords
    // takes over the batch and the header records are not kept among its samples. When both
    // headers name record 2, each gets a copy of its own.
    EXPECT_EQ(datTakeSqlHeaderRecords(s, r.read, records), DAT_OK) << r.what;
    datStoreSampleRecords(s, r.read, records);
    free(records);
    EXPECT_EQ(sampleRange(s), r.samples) << r.what;
    EXPECT_STREQ(s->headerRecord1.text, r.headerText) << r.what;
    EXPECT_STREQ(s->dataLoadHeader.text, r.dataLoadText) << r.what;
    datFreeEditorState(s);  // one owner per text: the sanitizers see no double free
  }
}

// Names go to fields by position. Field 1 already has "Market", so "COL_A" is not used; field 2 is
// unnamed and takes "COL_B"; the third column raises the field count from 2 to 3.
TEST(RulesSamples, SqlColumnNamesNeverReplaceDataLoadNames) {
  DatEditorState* s = datNewEditorState(testContext());
  s->fieldCount = 2;
  s->fields[0]->dataLoadName = datStrDup("Market");
  // The names are string literals, so the state must copy them: it frees the names it holds when
  // it is freed itself.
  char* names[] = {const_cast<char*>("COL_A"), const_cast<char*>("COL_B"), const_cast<char*>("COL_C")};
  datTakeSqlColumnNames(s, 3, names);
  EXPECT_EQ(fieldNames(s), "Market,COL_B,COL_C");
  datFreeEditorState(s);
}

// Thirty names need more than the 20 slots of a new state. When the growth fails, the first 20
// columns are still named, the other ten are dropped and growFailed is set. A later call that
// succeeds clears the flag and names all 30.
TEST(RulesSamples, SqlColumnsBeyondAFailedGrowthAreDroppedAndReported) {
  DatEditorState* s = datNewEditorState(testContext());
  std::vector<std::string> text(30);
  std::vector<char*> names(30);
  // The strings are created at full size beforehand, so none of them moves afterwards and the
  // pointers taken here stay valid.
  for (int i = 0; i < 30; ++i) names[i] = const_cast<char*>((text[i] = "C" + std::to_string(i + 1)).c_str());
  datTestFailReallocation(1);
  datTakeSqlColumnNames(s, 30, names.data());
  datTestFailReallocation(0);
  EXPECT_EQ(s->growFailed, 1u);
  // After a failed growth the count must stop at the capacity, or loops over the fields would run
  // past the arrays.
  EXPECT_EQ(s->fieldCount, s->fieldCapacity);
  EXPECT_EQ(s->fieldCapacity, 20u);
  EXPECT_STREQ(s->fields[19]->dataLoadName, "C20");
  datTakeSqlColumnNames(s, 30, names.data());  // growing works again
  EXPECT_EQ(s->growFailed, 0u);
  EXPECT_EQ(s->fieldCount, 30u);
  EXPECT_STREQ(s->fields[29]->dataLoadName, "C30");
  datFreeEditorState(s);
}

// The widest record has two columns, but field 5 differs from a new field, so the count falls from
// 6 only to 5. Fields after the last changed one are cut; fields 3 and 4 stay because field 5 lies
// behind them.
TEST(RulesSamples, NarrowSourceKeepsTheFieldsTheRulesChanged) {
  DatEditorState* s = datNewEditorState(testContext());
  s->fieldCount = 6;
  s->fields[4]->ignoreDataLoad = 1;  // field 5 carries a rule; field 6 is as new
  s->viewCount = 2;
  char* records[] = {datStrDup("a\tb"), datStrDup("c")};
  datStoreSampleRecords(s, 2, records);
  EXPECT_EQ(s->fieldCount, 5u);
  char* cell = datCellText(s, 5, 1);
  EXPECT_EQ(cell, nullptr);  // an empty column
  // The width is worked out again each time the samples are split, so once the setting is gone
  // nothing holds the count above 2.
  s->fields[4]->ignoreDataLoad = 0;
  datTokenizeSamples(s);
  EXPECT_EQ(s->fieldCount, 2u);  // nothing to keep: the source's width
  datFreeEditorState(s);
}

// A data file wider than the rules: every field gets a slot with a width the grid shows, in a
// new rules file and in one read back with three fields of its own widths.
TEST(RulesSamples, WideSourceGivesEveryFieldAWidth) {
  std::string path = testing::TempDir() + "rules_test_three_fields.rul";
  DatEditorState* three = datNewEditorState(testContext());
  three->fieldCount = 3;
  three->columnWidths[1] = 30.0;
  ASSERT_EQ(datWriteRulesModel(three, path.c_str()), DAT_OK);
  datFreeEditorState(three);
  for (bool fromFile : {false, true})
    for (uint32_t columns : {25u, 3000u}) {
      SCOPED_TRACE(std::string(fromFile ? "three-field file, " : "new rules, ") + std::to_string(columns));
      DatEditorState* s = datNewEditorState(testContext());
      if (fromFile) {
        ASSERT_EQ(datReadRulesFile(s, path.c_str()), DAT_OK);
        ASSERT_EQ(s->fieldCount, 3u);
      }
      std::string line;
      for (uint32_t c = 1; c <= columns; ++c) line += (c > 1 ? "\t" : "") + std::to_string(c);
      char* records[] = {datStrDup(line.c_str())};
      ASSERT_EQ(datStoreSampleRecords(s, 1, records), DAT_OK);
      ASSERT_EQ(s->fieldCount, columns);
      // Fields without a width or hidden are counted first and checked once, so a broken growth
      // gives one failure and not thousands. datColumnHidden numbers columns from 1, hence i + 1.
      uint32_t unseen = 0;
      for (uint32_t i = 0; i < columns; ++i) unseen += s->columnWidths[i] > 0 && !datColumnHidden(s, i + 1) ? 0 : 1;
      EXPECT_EQ(unseen, 0u);
      // A width read from the file must survive the growth, while the slots added behind it get
      // the default.
      EXPECT_EQ(s->columnWidths[1], fromFile ? 30.0 : kDatDefaultColumnWidth);
      EXPECT_EQ(s->columnWidths[columns - 1], kDatDefaultColumnWidth);
      datFreeEditorState(s);
    }
  remove(path.c_str());
}

// The need flags can be combined, and each text has a fixed slot whatever else is asked for: A in
// 3, C in 4, B in 5, D in 7. Source, user, password, G, E and F are filled in for each row. The
// order of the arguments is not the order of the slots: E is passed before G but lands in slot 9,
// behind G in slot 8.
TEST(RulesSamples, RequestCarriesOnlyTheTextsTheSourceNeeds) {
  struct Row {
    const char* what;
    uint16_t needs;
    const char* slots;  // slots 3..7 as letters, "-" for none
  } rows[] = {
      {"nothing asked", 0, "-----"},
      {"A and B", DAT_SQL_NEEDS_A | DAT_SQL_NEEDS_B, "A-B--"},
      {"C", DAT_SQL_NEEDS_C, "-C---"},
      {"C' goes in C's slot", DAT_SQL_NEEDS_C2, "-C---"},
      {"D", DAT_SQL_NEEDS_D, "----D"},
  };
  for (const Row& r : rows) {
    // The array starts uninitialised, so the builder must write null itself into unused slots and
    // into slot 11, which ends the request.
    const char* req[12];
    datBuildSqlRequest(req, "src", r.needs, "u", "p", "A", "C", "B", "D", "E", "G", "F");
    std::string slots;
    for (int i = 3; i <= 7; ++i) slots += req[i] ? req[i] : "-";
    EXPECT_EQ(slots, r.slots) << r.what;
    EXPECT_STREQ(req[0], "src");
    EXPECT_STREQ(req[1], "u");
    EXPECT_STREQ(req[2], "p");
    EXPECT_STREQ(req[8], "G");
    EXPECT_STREQ(req[9], "E");
    EXPECT_STREQ(req[10], "F");
    EXPECT_EQ(req[11], nullptr);
  }
}

// Both pointers must be null after the first call, or the second call on the same login would free
// the texts twice. A null login is accepted.
TEST(RulesSamples, FreeingALoginClearsItsTexts) {
  DatSqlLogin login = {};
  login.user = datStrDup("sa");
  login.password = datStrDup("secret");
  datFreeSqlLogin(&login);
  EXPECT_EQ(login.user, nullptr);
  EXPECT_EQ(login.password, nullptr);
  datFreeSqlLogin(&login);
  datFreeSqlLogin(nullptr);
}

// A token is a word, an optional number, a comma and a dimension. "GEN2" gives type 1 and number
// 2; a word that is no keyword, as in "Size0", becomes an attribute name with type 16; a name
// without a comma is type 15. Case and outer blanks do not matter. The number must fit 16 bits, so
// 70000 is refused, and 999999999999 must not wrap round into the valid range.
TEST(RulesHeaders, DimensionBuildTokensParse) {
  struct Row {
    const char* text;
    int status;
    uint16_t type, number;
    const char* attribute;
    const char* dimension;
  } rows[] = {
      {"GEN2,Product", 0, 1, 2, nullptr, "Product"},
      {"gen2,Product", 0, 1, 2, nullptr, "Product"},
      {"DUPGENALIAS3,Market", 0, 10, 3, nullptr, "Market"},
      {"PARENT0,Year", 0, 8, 0, nullptr, "Year"},
      {"UDA,Scenario", 0, 14, 0, nullptr, "Scenario"},
      {"Size0,Product", 0, 16, 0, "Size", "Product"},
      {" LEVEL1 , Measures ", 0, 6, 1, nullptr, "Measures"},
      {"Product", 0, 15, 0, nullptr, "Product"},
      {"\x8f\xa4\x95\x69", 0, 15, 0, nullptr, "\x8f\xa4\x95\x69"},
      {"", QOR_RULE_BADARG, 0, 0, nullptr, nullptr},
      {"GEN2,", QOR_RULE_BADARG, 0, 0, nullptr, nullptr},
      {",Product", QOR_RULE_BADARG, 0, 0, nullptr, nullptr},
      {"2,Product", QOR_RULE_BADARG, 0, 0, nullptr, nullptr},
      {"GEN70000,Product", QOR_RULE_BADARG, 0, 0, nullptr, nullptr},
      {"GEN999999999999,Product", QOR_RULE_BADARG, 0, 0, nullptr, nullptr},
  };
  for (const Row& r : rows) {
    // The block is raw bytes read by offset. It starts zeroed, and a refused token must leave
    // type, number and both texts that way.
    uint8_t block[kBuildSize] = {};
    EXPECT_EQ(qORParseDBHeader(testContext(), r.text, block), r.status) << r.text;
    EXPECT_EQ(getU16(block, kBuildType), r.type) << r.text;
    EXPECT_EQ(getU16(block, kBuildNumber), r.number) << r.text;
    char* attr = getPtr(block, kBuildAttr);
    char* dim = getPtr(block, kBuildDim);
    EXPECT_STREQ(attr, r.attribute) << r.text;
    EXPECT_STREQ(dim, r.dimension) << r.text;
    // The texts in the block belong to the caller. Either may be null, which free ignores.
    free(attr);
    free(dim);
  }
}

// Both headers fill the same slots by position: slot 1 gets the name "Mkt" from one and type 6
// with "Market" from the other. The data load header has four tokens, the empty one included, so
// the count rises from 3 to 4.
TEST(RulesHeaders, HeaderRecordsNameAndTypeTheFields) {
  DatEditorState* s = datNewEditorState(testContext());
  s->dataLoadHeaderNumber = 1;
  s->dimBuildHeaderNumber = 2;
  s->dataLoadHeader.text = datStrDup("Prod\tMkt\t\tSales");
  s->dimBuildHeader.text = datStrDup("GEN2,Product\tLEVEL0,Market");
  s->headerRecord1.text = datStrDup("title");
  s->fieldCount = 3;
  ASSERT_EQ(datParseHeaderRecords(s), DAT_OK);
  EXPECT_EQ(s->fieldCount, 4u);
  EXPECT_STREQ(s->headerFields[0]->dataLoadName, "Prod");
  EXPECT_EQ(s->headerFields[2], nullptr);  // empty token: no slot made
  EXPECT_STREQ(s->headerFields[3]->dataLoadName, "Sales");
  EXPECT_EQ(s->headerFields[1]->buildType, 6u);
  EXPECT_STREQ(s->headerFields[1]->buildDimension, "Market");
  EXPECT_STREQ(s->headerText1, "title");
  EXPECT_EQ(s->fields[0]->dataLoadName, nullptr);  // the fields themselves keep their names

  // A token that does not parse clears every header field again.
  datFree(s->dimBuildHeader.text);
  // The first token is valid and only the second fails, for want of a dimension after its comma.
  // By then names and a build type could already be stored, so the parse has to undo them and not
  // merely stop.
  s->dimBuildHeader.text = datStrDup("GEN2,Product\tGEN1,");
  EXPECT_EQ(datParseHeaderRecords(s), DAT_HEADER_BAD);
  for (uint32_t i = 0; i < s->fieldCount; ++i)
    if (s->headerFields[i]) {
      EXPECT_EQ(s->headerFields[i]->buildDimension, nullptr);
      EXPECT_EQ(s->headerFields[i]->dataLoadName, nullptr);
    }
  EXPECT_EQ(s->headerText1, nullptr);
  datFreeEditorState(s);
}

// The context is checked even though no header record is set, so a state without one fails here
// before there is anything to parse.
TEST(RulesHeaders, ParsingNeedsTheLocalContext) {
  DatEditorState* s = datNewEditorState(nullptr);
  EXPECT_EQ(datParseHeaderRecords(s), DAT_NO_CONTEXT);
  datFreeEditorState(s);
}

// The count in front tells no records, "0:", from a single empty one, "1:", which would otherwise
// look alike.
std::string lines(const char* bytes, size_t size, uint32_t count, uint32_t first) {
  uint32_t n = 0;
  char** texts = nullptr;
  if (qORSplitRecordLines(bytes, size, count, first, &n, &texts)) return "failed";
  std::string out;
  for (uint32_t i = 0; i < n; ++i) out += (i ? "|" : "") + std::string(texts[i]);
  qORFreeRecordLines(texts, n);
  return std::to_string(n) + ":" + out;
}

// Records count from 1, and a line end closes a record without opening another, so "a\nb\n" gives
// two. CR LF is one end. A double-byte lead byte right before a line end must not swallow it, or
// two records would merge. A NUL becomes a blank because records are returned as C strings and
// would be cut there; that row passes its length of 4 for the same reason.
TEST(RecordLines, SplitIntoRecords) {
  struct Row {
    const char* what;
    std::string bytes;
    uint32_t count, first;
    const char* records;
  } rows[] = {
      {"empty file", "", 10, 1, "0:"},
      {"LF ends", "a\nb\n", 10, 1, "2:a|b"},
      {"CR LF ends", "a\r\nb\r\n", 10, 1, "2:a|b"},
      {"CR-only ends", "a\rb\rc", 10, 1, "3:a|b|c"},
      {"no end on the last line", "a\nb", 10, 1, "2:a|b"},
      {"empty lines are records", "\n\nc\n", 10, 1, "3:||c"},
      {"NUL bytes become blanks", std::string("a\0b\n", 4), 10, 1, "1:a b"},
      {"a lead byte ending a line is kept", "ab\x82\n\x82\xa0", 10, 1, "2:ab\x82|\x82\xa0"},
      {"a lead byte at the end of the file is kept", "ab\x82", 10, 1, "1:ab\x82"},
      {"window from record 2", "1\n2\n3\n4\n", 2, 2, "2:2|3"},
      {"window past the end", "1\n2\n", 5, 9, "0:"},
      {"record 0 reads from the first", "1\n2\n", 1, 0, "1:1"},
      {"count 0", "1\n2\n", 0, 1, "0:"},
  };
  for (const Row& r : rows) EXPECT_EQ(lines(r.bytes.data(), r.bytes.size(), r.count, r.first), r.records) << r.what;
}

// The long line has 70000 characters, more than a 16-bit length can hold, so neither the splitter
// nor the file reader may keep lengths in 16 bits or assume that a line fits a small buffer.
TEST(RecordLines, LongLinesAndFilesReadInPieces) {
  std::string big(70000, 'x');
  std::string bytes = "h\n" + big + "\ntail\r\n";
  EXPECT_EQ(lines(bytes.data(), bytes.size(), 5, 2), "2:" + big + "|tail");

  // The file reader crosses its read pieces and gives the same records.
  std::string path = testing::TempDir() + "records.txt";
  std::string file;
  // Odd records end in CR LF and even ones in LF, so the kind of line end has to be recognised
  // line by line.
  for (int i = 1; i <= 3000; ++i) file += "record " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  file += big + "\r";
  // Binary mode keeps the CR and LF bytes exactly as built; text mode would change them on some
  // platforms.
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(file.data(), 1, file.size(), f);
  fclose(f);
  uint32_t n = 0;
  char** texts = nullptr;
  ASSERT_EQ(qORReadRecordLines(path.c_str(), 3, 2999, &n, &texts), 0);
  ASSERT_EQ(n, 3u);
  EXPECT_STREQ(texts[0], "record 2999");
  EXPECT_STREQ(texts[1], "record 3000");
  // The last record ends in a lone CR at the very end of the file. A length of exactly 70000 shows
  // that no piece was lost and that the CR was not kept as text.
  EXPECT_EQ(strlen(texts[2]), big.size());
  qORFreeRecordLines(texts, n);
  EXPECT_EQ(qORReadRecordLines((path + ".none").c_str(), 3, 1, &n, &texts), QOR_RULE_IO);
  remove(path.c_str());
}

}  // namespace
