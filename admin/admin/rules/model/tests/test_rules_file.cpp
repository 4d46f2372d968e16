// Rules file: round trips, the opcode stream, old record versions, bad files, safe saving.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <functional>

#include "rules_file_fixture.h"

namespace {

// Payload bytes built item by item.
struct Bytes {
  // Numbers go in with the low byte first, and each method returns the object so that calls can be
  // chained in record order.
  std::vector<uint8_t> b;
  Bytes& u8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); return *this; }
  // The cast in u8 drops the higher bits, so 0x0102 becomes the bytes 02 01 and anything above 16
  // bits is lost.
  Bytes& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& f64(double d) {
    uint8_t x[8];
    // Doubles go through the library's own encoder, unlike the other items, which are encoded here
    // by hand.
    qorrule::putF64(x, 0, d);
    b.insert(b.end(), x, x + 8);
    return *this;
  }
  Bytes& text(const char* t) {
    // A null text is the count 0 alone. The count of a real text includes its closing zero, so t3
    // is stored as count 3 and three bytes, and an empty text as count 1 and one zero byte. That
    // keeps empty apart from null.
    if (!t) return u16(0);
    u16(static_cast<uint32_t>(strlen(t) + 1));
    b.insert(b.end(), t, t + strlen(t) + 1);
    return *this;
  }
  // A kind-1 rule with one body and the given data items already encoded.
  Bytes& rule(uint32_t subtype, const Bytes& data) {
    // Kind, number of bodies and subtype take four bytes each, so the data of the rule starts at
    // byte 12.
    u32(1).u32(1).u32(subtype);
    b.insert(b.end(), data.b.begin(), data.b.end());
    return *this;
  }
};

// One framed record for writeFramed, which adds the framing; the payload is put out as it is,
// wrong or not.
struct Record {
  uint16_t opcode, version;
  Bytes payload;
};

// In the test's temporary folder: a run from the source tree leaves nothing there.
std::string tempPath(const char* name) { return testing::TempDir() + "rules_test_" + name + ".rul"; }

// Writes the file header, the opening 3000 record, the given records and, unless end is false, the
// closing 3450 record. The ASSERT macros need a void function, and a failure leaves only this
// function, so the calling test goes on.
void writeFramed(const std::string& path, const std::vector<Record>& records, bool end = true) {
  QORHFILE f = nullptr;
  ASSERT_EQ(qORCreateFile(nullptr, &f, path.c_str()), 0);
  uint8_t header[QOR_FILE_HEADER_SIZE] = {};
  ASSERT_EQ(qORWriteHeader(nullptr, f, 900, header), 0);
  ASSERT_EQ(qORWriteOpcode(nullptr, f, 3000, 3), 0);
  for (const Record& r : records) {
    // Begin fills this in and End needs it back to close the same record.
    uint32_t pos = 0;
    ASSERT_EQ(qORBeginOpcode(nullptr, f, r.opcode, r.version, &pos), 0);
    // A record without payload gets no write call and is closed with nothing in it.
    if (!r.payload.b.empty()) {
      ASSERT_EQ(qORWrite(nullptr, f, r.payload.b.data(), static_cast<uint32_t>(r.payload.b.size())), 0);
    }
    ASSERT_EQ(qOREndOpcode(nullptr, f, pos), 0);
  }
  if (end) {
    ASSERT_EQ(qORWriteOpcode(nullptr, f, 3450, 3), 0);
  }
  ASSERT_EQ(qORCloseFile(nullptr, f), 0);
}

// A version-3 global record with n fields and no lists.
Bytes global3(uint32_t n) {
  Bytes b;
  // The items follow the order of pinnedGlobal with null texts and empty lists. The very last item
  // is the dimension count, 0, so a test that wants dimensions cuts two bytes off the end and
  // writes its own count.
  b.u16(n).text(nullptr).u16(0).u16(0).u16(0).u16(0).u16(0).u16(1).u16(0);
  b.text(nullptr).text(nullptr).u16(0).text(nullptr).u16(0).u16(0).u16(0);
  return b;
}

Bytes rules(std::initializer_list<Bytes> list) {
  Bytes b;
  // The count is taken from the list and so matches what follows. Tests that need a wrong count
  // write the payload by hand.
  b.u32(static_cast<uint32_t>(list.size()));
  for (const Bytes& r : list) b.b.insert(b.b.end(), r.b.begin(), r.b.end());
  return b;
}

Bytes delimiterRule(uint8_t delimiter) { return Bytes().rule(1, Bytes().u8(delimiter)); }

DatEditorState* readFile(const std::string& path, int* status) {
  // A state comes back whatever the status says, and the caller has to free it even when the file
  // was refused.
  DatEditorState* s = datNewEditorState(testContext());
  *status = datReadRulesFile(s, path.c_str());
  return s;
}

TEST(RulesFile, RoundTripGivesTheSameBytes) {
  DatEditorState* s = makeFullState();
  std::string a = tempPath("roundtrip_a"), b = tempPath("roundtrip_b");
  ASSERT_EQ(datWriteRulesModel(s, a.c_str()), DAT_OK);
  int st = 0;
  DatEditorState* back = readFile(a, &st);
  ASSERT_EQ(st, DAT_OK);
  ASSERT_EQ(datWriteRulesModel(back, b.c_str()), DAT_OK);
  // Equal bytes prove that reading loses nothing the writer put out. An item the writer leaves out
  // would be missing from both files, so single values are checked below as well.
  EXPECT_EQ(fileBytes(a), fileBytes(b));

  EXPECT_EQ(back->firstRecord, 99999u);
  EXPECT_EQ(back->fieldCount, 6u);
  EXPECT_EQ(back->fields[0]->trim, 0u);
  EXPECT_EQ(back->fields[1]->trim, 1u);
  EXPECT_EQ(back->operationCount, 4u);
  EXPECT_EQ(back->dimensionCount, 2u);
  DatDimension* market = datFindDimension(back->dimensions, "Market", 0);
  ASSERT_NE(market, nullptr);
  EXPECT_EQ(market->settingJ, kDatSettingNone);
  EXPECT_EQ(market->settingK, kDatSettingNone);
  EXPECT_EQ(market->settingR, kDatSettingNone);
  EXPECT_STREQ(back->sqlTexts[3], "C'");
  EXPECT_EQ(back->fields[2]->buildExtra->valueA, 10.0);
  EXPECT_EQ(back->fields[2]->buildExtra->valueB, 2.5);
  EXPECT_EQ(back->fields[4]->selectCount, 2u);
  EXPECT_STREQ(back->fields[4]->selectCriteria[1].value, "abc");
  EXPECT_EQ(back->fields[4]->rejectKind, 2u);
  // Compares the replacement lists by content, 0 meaning no difference.
  EXPECT_EQ(datReplaceListsDiffer(back->fields[3]->replaces, s->fields[3]->replaces), 0);
  EXPECT_EQ(back->modified, 0u);
  datFreeEditorState(back);
  datFreeEditorState(s);
}

// Low byte first and without a bounds check, so the caller must know that the bytes are there.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
// The halves are 32 bits wide before the shift, so the upper one keeps all its bits: 78 56 34 12
// gives 0x12345678.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

TEST(RulesFile, OpcodeOrderAndVersionsArePinned) {
  DatEditorState* s = makeFullState();
  std::string path = tempPath("opcodes");
  ASSERT_EQ(datWriteRulesModel(s, path.c_str()), DAT_OK);
  std::vector<uint8_t> b = fileBytes(path);
  ASSERT_GT(b.size(), QOR_FILE_PREFIX_SIZE + QOR_FILE_HEADER_SIZE);
  // The same value that writeFramed hands to qORWriteHeader for the hand-made files.
  EXPECT_EQ(le16(b, 4), 900u);
  std::vector<std::pair<uint32_t, uint32_t>> seen;
  size_t rulesAt = 0;
  // Each record starts with 8 bytes: opcode and version of 16 bits each, then the payload length
  // in 32. The length leaves out these 8 bytes, so the step to the next record adds them.
  for (size_t at = QOR_FILE_PREFIX_SIZE + QOR_FILE_HEADER_SIZE; at + 8 <= b.size();) {
    seen.push_back({le16(b, at), le16(b, at + 2)});
    // Points past the framing at the rule count, the first item of the payload.
    if (le16(b, at) == 3015) rulesAt = at + 8;
    at += 8 + le32(b, at + 4);
  }
  std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {3000, 3}, {3005, 3}, {3008, 1}, {3010, 3}, {3015, 3}, {3450, 3}};
  EXPECT_EQ(seen, expected);
  // Rule count: the delimiter rule, 5 field operations, 25 field rules.
  EXPECT_EQ(le32(b, rulesAt), 31u);
  // Skips the 4 bytes of the count and takes the 13 of the first rule: kind 1, one body, subtype
  // 1, and the delimiter 9 as a single byte.
  std::vector<uint8_t> delimiter(b.begin() + rulesAt + 4, b.begin() + rulesAt + 17);
  EXPECT_EQ(delimiter, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 9}));
  datFreeEditorState(s);
}

// Payload of the first record with the opcode in a written file.
std::vector<uint8_t> payloadOf(const std::vector<uint8_t>& b, uint32_t opcode, uint32_t* version = nullptr) {
  for (size_t at = QOR_FILE_PREFIX_SIZE + QOR_FILE_HEADER_SIZE; at + 8 <= b.size(); at += 8 + le32(b, at + 4)) {
    if (le16(b, at) != opcode) continue;
    if (version) *version = le16(b, at + 2);
    return std::vector<uint8_t>(b.begin() + static_cast<ptrdiff_t>(at + 8),
                                b.begin() + static_cast<ptrdiff_t>(at + 8 + le32(b, at + 4)));
  }
  return {};
}

// A model with a distinct value in every item of records 3005, 3008 and 3010.
DatEditorState* pinnedState() {
  DatEditorState* s = makeState(2, {});
  // One width for each of the two fields; the view record stores as many widths as there are
  // fields.
  s->columnWidths[0] = 8.5;
  s->columnWidths[1] = 30.0;
  s->optionText3 = datStrDup("t3");
  s->skipValue = 2;
  // The counts are kept beside the lists and have to match them, here and for optionTexts.
  s->fileTextCount = 1;
  s->fileTexts = textList({"#"});
  s->headerRecordNumber = 1;
  s->dataLoadHeaderNumber = 2;
  s->dimBuildHeaderNumber = 3;
  s->optionChoice2 = 3;
  s->optionFlag = 1;
  s->optionText2 = datStrDup("o2");
  s->optionDimension = datStrDup("Dim");
  s->optionChoice1 = 1;
  s->optionText1 = datStrDup("o1");
  s->optionValue1 = 7;
  s->optionTextCount = 2;
  // The null entry checks that a missing text inside a list keeps its place.
  s->optionTexts = textList({"a", nullptr});
  // The dimension's settingW is left alone here; it accounts for the 0 after the 1 of
  // definedInRules in the expected bytes.
  DatDimension* d = datNewDimension("Year");
  d->buildMethod = 5;
  d->methodText = datStrDup("m");
  d->settingA = 3;
  d->settingB = 4;
  d->settingC = 5;
  d->settingD = 6;
  d->settingE = 7;
  d->settingF = 8;
  d->settingG = 9;
  d->settingH = 10;
  d->textI = datStrDup("I");
  d->settingJ = 11;
  d->definedInRules = 1;
  d->settingK = 12;
  d->textL = datStrDup("L");
  d->settingM = 13;
  d->settingN = 14;
  d->settingP = 15;
  d->settingQ = 16;
  d->settingS = 17;
  d->textT = datStrDup("T");
  d->settingR = 18;
  d->settingO = 19;
  d->listU = entry(2, "u");
  datAppendDimension(&s->dimensions, d);
  s->viewCount = 40;
  s->firstRecord = 5;
  // These names are copied into arrays inside the state, unlike the texts above, which are
  // separate allocations that the state frees.
  strcpy(s->sourceServer, "srv");
  strcpy(s->sourceFile, "f.txt");
  s->sourceFileType = 0x12345678;
  strcpy(s->outlineServer, "os");
  strcpy(s->outlineApplication, "App");
  strcpy(s->outlineDatabase, "Db");
  strcpy(s->outlineName, "Out");
  // The flags alternate between 0 and 1, so that two neighbours taken for each other would show.
  s->dataLoadView = 0;
  s->showIgnoredFields = 1;
  s->gridOption = 0;
  s->showToolbar = 1;
  s->showSourceText = 0;
  s->sqlSourceName = datStrDup("src");
  // Listed in the order of the model's slots, which is not the order on file.
  const char* sql[] = {"A", "B", "C", "C'", "D", "E", "F", "G"};
  for (int i = 0; i < 8; ++i) s->sqlTexts[i] = datStrDup(sql[i]);
  return s;
}

// Records 3005, 3008 and 3010 item by item as the format lays them out, made by hand.
Bytes pinnedGlobal() {
  Bytes g;
  // After the field count come t3, skipValue 2, one file text, the three record numbers 1, 2 and
  // 3, optionChoice2, and then optionFlag with its two texts.
  g.u16(2).text("t3").u16(2).u16(1).text("#").u16(1).u16(2).u16(3).u16(3).u16(1).text("o2").text("Dim");
  g.u16(1).text("o1").u16(7).u16(2).text("a").text(nullptr);
  // The count of dimensions, then for this one its name, build method and method text.
  g.u16(1).text("Year").u16(5).text("m");
  g.u16(3).u16(4).u16(5).u16(6).u16(7).u16(8);
  g.u16(9).u16(10).text("I").u16(11);
  // These are definedInRules, settingW and settingK. The settings do not lie in the order of their
  // letters.
  g.u16(1).u16(0).u16(12);
  g.text("L").u16(13).u16(14).u16(15).u16(16).u16(17);
  g.text("T").u16(18).u16(19);
  // The first entry list has one entry, number 2 with the text u; the 0 that follows is the count
  // of the empty second list.
  g.u16(1).u16(2).text("u");
  g.u16(0);
  return g;
}

Bytes pinnedView(uint32_t firstRecord) {
  Bytes v;
  // The item has 16 bits, so a larger record number is stored as 0xFFFF here and in full as a
  // 32-bit value at the end. 65535 itself still fits and gets no such addition.
  v.f64(8.5).f64(30.0).u16(40).u16(firstRecord > 0xFFFF ? 0xFFFF : firstRecord);
  // The two null texts are source names the model leaves empty: an empty array goes out as a null
  // text, count 0.
  v.text("srv").text(nullptr).text(nullptr).text("f.txt").u32(0x12345678);
  v.text("os").text("App").text("Db").text("Out");
  // The dataLoadView of 0 goes out as 2, and 0x5 holds the two flags that are set,
  // showIgnoredFields and showToolbar.
  v.u16(2).u16(0x5);
  if (firstRecord > 0xFFFF) v.u32(firstRecord);
  return v;
}

Bytes pinnedSql() {
  Bytes q;
  // Going by the model's slots, the texts are stored in the order 0, 2, 1, 3, 4, 7, 5, 6, so C
  // comes before B and G before E and F.
  q.text("src").text("A").text("C").text("B").text("C'").text("D").text("G").text("E").text("F").u16(0);
  return q;
}

// The written payloads equal the hand-made bytes, and the hand-made bytes read into the
// model: a swap made alike in writer and reader would pass a round trip, not this.
TEST(RulesFile, RecordLayoutsArePinned) {
  DatEditorState* s = pinnedState();
  std::string path = tempPath("pinned");
  ASSERT_EQ(datWriteRulesModel(s, path.c_str()), DAT_OK);
  std::vector<uint8_t> b = fileBytes(path);
  uint32_t version = 0;
  EXPECT_EQ(payloadOf(b, 3005, &version), pinnedGlobal().b);
  EXPECT_EQ(version, 3u);
  EXPECT_EQ(payloadOf(b, 3008, &version), pinnedView(5).b);
  EXPECT_EQ(version, 1u);
  EXPECT_EQ(payloadOf(b, 3010, &version), pinnedSql().b);
  EXPECT_EQ(version, 3u);
  // A first record beyond the u16 item: 0xFFFF there, and the whole value after the items.
  s->firstRecord = 70000;
  ASSERT_EQ(datWriteRulesModel(s, path.c_str()), DAT_OK);
  EXPECT_EQ(payloadOf(fileBytes(path), 3008), pinnedView(70000).b);
  datFreeEditorState(s);

  // The reader now gets bytes that the writer never touched, with the large record number this
  // time. There is no rules record, so only these three layouts are in play.
  writeFramed(path, {{3005, 3, pinnedGlobal()}, {3008, 1, pinnedView(70000)}, {3010, 3, pinnedSql()}});
  int st = -1;
  DatEditorState* r = readFile(path, &st);
  ASSERT_EQ(st, DAT_OK);
  EXPECT_EQ(r->fieldCount, 2u);
  EXPECT_STREQ(r->optionText3, "t3");
  EXPECT_EQ(r->skipValue, 2u);
  EXPECT_STREQ(r->fileTexts[0], "#");
  // Packs the three numbers into one value, 1 * 100 + 2 * 10 + 3, so that exchanged numbers would
  // give something other than 123.
  EXPECT_EQ(r->headerRecordNumber * 100 + r->dataLoadHeaderNumber * 10 + r->dimBuildHeaderNumber, 123u);
  EXPECT_EQ(r->optionChoice2, 3u);
  EXPECT_STREQ(r->optionText2, "o2");
  EXPECT_STREQ(r->optionDimension, "Dim");
  EXPECT_STREQ(r->optionText1, "o1");
  EXPECT_EQ(r->optionValue1, 7u);
  EXPECT_EQ(r->optionTextCount, 2u);
  const DatDimension* d = r->dimensions;
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->name, "Year");
  EXPECT_STREQ(d->methodText, "m");
  // The settings in the order they have on file; the 0 in twelfth place is settingW.
  std::vector<uint32_t> settings = {d->buildMethod, d->settingA, d->settingB, d->settingC, d->settingD,
                                    d->settingE, d->settingF, d->settingG, d->settingH, d->settingJ,
                                    d->definedInRules, d->settingW, d->settingK, d->settingM, d->settingN,
                                    d->settingP, d->settingQ, d->settingS, d->settingR, d->settingO};
  EXPECT_EQ(settings, (std::vector<uint32_t>{5, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1, 0, 12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_STREQ(d->textI, "I");
  EXPECT_STREQ(d->textL, "L");
  EXPECT_STREQ(d->textT, "T");
  ASSERT_NE(d->listU, nullptr);
  EXPECT_EQ(d->listU->number, 2u);
  EXPECT_EQ(r->columnWidths[1], 30.0);
  EXPECT_EQ(r->viewCount, 40u);
  EXPECT_EQ(r->firstRecord, 70000u);
  EXPECT_STREQ(r->sourceFile, "f.txt");
  EXPECT_EQ(r->sourceFileType, 0x12345678u);
  EXPECT_STREQ(r->outlineName, "Out");
  EXPECT_EQ(r->dataLoadView, 0u);
  // The flags 1, 0, 1, 0 read as binary digits give 8 + 2 = 10.
  EXPECT_EQ(r->showIgnoredFields * 8 + r->gridOption * 4 + r->showToolbar * 2 + r->showSourceText, 10u);
  EXPECT_STREQ(r->sqlSourceName, "src");
  const char* sql[] = {"A", "B", "C", "C'", "D", "E", "F", "G"};
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(r->sqlTexts[i], sql[i]) << i;
  datFreeEditorState(r);
}

TEST(RulesFile, OptionTextsAreNotStoredWithoutTheirFlag) {
  DatEditorState* s = makeFullState();
  // The flag governs optionText2 and optionDimension, which are gone after the save although the
  // model still holds them. optionText1 does not depend on it.
  s->optionFlag = 0;
  std::string path = tempPath("optionflag");
  ASSERT_EQ(datWriteRulesModel(s, path.c_str()), DAT_OK);
  int st = 0;
  DatEditorState* back = readFile(path, &st);
  ASSERT_EQ(st, DAT_OK);
  EXPECT_EQ(back->optionText2, nullptr);
  EXPECT_EQ(back->optionDimension, nullptr);
  EXPECT_STREQ(back->optionText1, "first");
  datFreeEditorState(back);
  datFreeEditorState(s);
}

TEST(RulesFile, DelimiterRuleIsAlwaysWritten) {
  // A state with neither a delimiter nor a width is written with delimiter 9, so it does not read
  // back as it was. In the fixed width row the delimiter stays 0.
  struct Row {
    const char* what;
    uint8_t delimiter;
    uint32_t width;
    uint8_t delimiterBack;
    uint32_t widthBack;
  } rows[] = {{"comma", ',', 0, ',', 0}, {"fixed width", 0, 12, 0, 12}, {"neither", 0, 0, 9, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DatEditorState* s = makeState(2, {});
    s->delimiter = r.delimiter;
    s->columnWidth = r.width;
    std::string path = tempPath("delimiter");
    ASSERT_EQ(datWriteRulesModel(s, path.c_str()), DAT_OK);
    int st = -1;
    DatEditorState* back = readFile(path, &st);
    EXPECT_EQ(st, DAT_OK);
    EXPECT_EQ(back->delimiter, r.delimiterBack);
    EXPECT_EQ(back->columnWidth, r.widthBack);
    // The name comes from a rule after the delimiter rule, so it shows that the reader was still
    // in step.
    EXPECT_STREQ(back->fields[1]->dataLoadName, "F2");
    datFreeEditorState(back);
    datFreeEditorState(s);
  }
}

TEST(RulesFile, VersionOneRecords) {
  Bytes g;
  // In version 1 the column widths and the view count lie in the global record itself, which is
  // why no 3008 record is written for this file.
  g.u16(3).f64(5).f64(6).f64(7).u16(40).text("t3").u16(1).u16(1).text("#").u16(2).text("o1");
  g.u16(0).u16(3).u16(2);
  // Here the build method comes before the dimension name; version 3 puts the name first.
  g.u16(2).text("Product").text(nullptr);
  g.u16(5).text("Market").text("m");
  Bytes sql;
  // Version 1 has no text for slot 3, and the seventh text is thrown away, so G, the eighth, lands
  // in slot 7.
  sql.u16(1).text("A").text("B").text("C").text("D").text("E").text("F").text("dropped").text("G");
  // The fields get names that match the two dimensions, field 2 in another case, and rule 23 takes
  // field 3 out of dimension builds. From this the reader has to work out the build dimensions
  // checked below.
  Bytes r = rules({delimiterRule(','), Bytes().rule(17, Bytes().u16(1).text("Product")),
                   Bytes().rule(17, Bytes().u16(2).text("market")),
                   Bytes().rule(17, Bytes().u16(3).text("Product")), Bytes().rule(23, Bytes().u16(3))});
  std::string path = tempPath("version1");
  writeFramed(path, {{3005, 1, g}, {3010, 1, sql}, {3015, 1, r}});
  int st = -1;
  DatEditorState* s = readFile(path, &st);
  ASSERT_EQ(st, DAT_OK);
  EXPECT_EQ(s->fieldCount, 3u);
  EXPECT_EQ(s->columnWidths[2], 7.0);
  EXPECT_EQ(s->viewCount, 40u);
  EXPECT_EQ(s->optionChoice1, 1u);
  EXPECT_EQ(s->optionChoice2, 2u);
  EXPECT_EQ(s->dimensionDefault3, 1u);
  EXPECT_EQ(s->dimensions->settingA, 3);
  EXPECT_STREQ(s->dimensions->next->methodText, "m");
  EXPECT_EQ(s->delimiter, ',');
  // Nothing in the rules names a build dimension for this field. It follows from the field name
  // matching a dimension whose build method is 2.
  EXPECT_STREQ(s->fields[0]->buildDimension, "Product");  // build method 2
  EXPECT_EQ(s->fields[1]->buildDimension, nullptr);        // build method 5
  EXPECT_EQ(s->fields[2]->buildDimension, nullptr);        // ignored by dimension builds
  EXPECT_EQ(s->sqlOldRecord, 1u);
  EXPECT_EQ(s->sqlMessagePending, 1u);
  EXPECT_STREQ(s->sqlTexts[7], "G");
  EXPECT_EQ(s->sqlTexts[3], nullptr);

  std::string again = tempPath("version1_again");
  ASSERT_EQ(datWriteRulesModel(s, again.c_str()), DAT_OK);
  std::vector<uint8_t> b = fileBytes(again);
  bool sqlVersion1 = false;
  // A state read from an old SQL record is saved with that record still in version 1, so the
  // layout survives the next save too.
  for (size_t at = QOR_FILE_PREFIX_SIZE + QOR_FILE_HEADER_SIZE; at + 8 <= b.size(); at += 8 + le32(b, at + 4))
    if (le16(b, at) == 3010) sqlVersion1 = le16(b, at + 2) == 1;
  EXPECT_TRUE(sqlVersion1);
  DatEditorState* back = readFile(again, &st);
  ASSERT_EQ(st, DAT_OK);
  // EXPECT_STREQ takes two null pointers as equal, which covers slot 3.
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(back->sqlTexts[i], s->sqlTexts[i]) << i;
  datFreeEditorState(back);
  datFreeEditorState(s);
}

TEST(RulesFile, VersionTwoDimensionsKeepDefaults) {
  Bytes g = global3(1);
  // Cuts off the dimension count of 0 so that a list of one can follow.
  g.b.resize(g.b.size() - 2);
  // Version 2 goes from settingF, the 1 at the end, straight to definedInRules. The settings G, H
  // and J and textI are not stored, so they must keep the values of a new dimension.
  g.u16(1).text("Year").u16(6).text(nullptr).u16(2).u16(0).u16(0).u16(0).u16(0).u16(1);
  g.u16(1).u16(0).u16(0xFFFF).text(nullptr).u16(4).u16(0xFFFF).u16(0xFFFF).u16(0).u16(0xFFFF);
  g.text(nullptr).u16(0xFFFF).u16(0).u16(0).u16(0);
  std::string path = tempPath("version2");
  writeFramed(path, {{3005, 2, g}});
  int st = -1;
  DatEditorState* s = readFile(path, &st);
  ASSERT_EQ(st, DAT_OK);
  ASSERT_NE(s->dimensions, nullptr);
  DatDimension* d = s->dimensions;
  EXPECT_EQ(d->buildMethod, 6u);
  EXPECT_EQ(d->settingG, 0u);
  EXPECT_EQ(d->textI, nullptr);
  EXPECT_EQ(d->settingJ, kDatSettingNone);
  // Here the value was on file, as 0xFFFF, while settingJ above has the same value as its default.
  EXPECT_EQ(d->settingK, kDatSettingNone);
  EXPECT_EQ(d->settingM, 4u);
  EXPECT_EQ(d->definedInRules, 1u);
  datFreeEditorState(s);
}

// Entry lists come out in number order whatever their order on file; an entry goes before
// those of its own number, so equal numbers come out in the reverse of their file order.
TEST(RulesFile, EntryListsReadInNumberOrder) {
  struct Case {
    const char* what;
    // In the mixed case the numbers 4, 1, 3, 1, 9, 0 belong to e0 up to e5. Sorted they start with
    // 0 for e5, and then e3 comes before e1 because it is the later of the two with number 1.
    std::vector<uint16_t> onFile;
    const char* read;  // the entries' texts, "e" and their place on file
  } cases[] = {
      {"ascending", {1, 2, 3}, "e0 e1 e2"},
      {"descending", {3, 2, 1}, "e2 e1 e0"},
      {"all equal", {5, 5, 5}, "e2 e1 e0"},
      {"a tie after the last", {1, 2, 2, 3}, "e0 e2 e1 e3"},
      {"mixed", {4, 1, 3, 1, 9, 0}, "e5 e3 e1 e2 e0 e4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes g = global3(1);
    g.b.resize(g.b.size() - 2);
    g.u16(1).text("Year").u16(5).text(nullptr);
    g.u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).text(nullptr).u16(0);
    g.u16(1).u16(0).u16(0).text(nullptr).u16(0).u16(0).u16(0).u16(0).u16(0);
    g.text(nullptr).u16(0).u16(0);
    // Both entry lists get the same content, so a reader that sorted one and not the other would
    // be caught below.
    for (int list = 0; list < 2; ++list) {
      g.u16(static_cast<uint32_t>(c.onFile.size()));
      for (size_t i = 0; i < c.onFile.size(); ++i) g.u16(c.onFile[i]).text(("e" + std::to_string(i)).c_str());
    }
    std::string path = tempPath("entry_order");
    writeFramed(path, {{3005, 3, g}});
    int st = -1;
    DatEditorState* s = readFile(path, &st);
    ASSERT_EQ(st, DAT_OK);
    ASSERT_NE(s->dimensions, nullptr);
    for (const DatDimensionEntry* head : {s->dimensions->listU, s->dimensions->listV}) {
      std::string read;
      for (const DatDimensionEntry* e = head; e; e = e->next) read += (read.empty() ? "" : " ") + std::string(e->text);
      EXPECT_EQ(read, c.read);
    }
    datFreeEditorState(s);
  }
}

TEST(RulesFile, UnknownRecordsAreSkippedAndTheEndIsOptional) {
  // Sits between two known records under the unknown opcode 3011, so the reader has to pass over
  // it by its length to find the view.
  Bytes junk;
  junk.u32(0xDEADBEEF).u16(7);
  Bytes view;
  view.f64(3).f64(4).u16(10).u16(5);
  for (int i = 0; i < 4; ++i) view.text(nullptr);
  view.u32(0);
  for (int i = 0; i < 4; ++i) view.text(nullptr);
  // The record number in this view is 5 and not 0xFFFF, so the 77 must not be taken for the full
  // value, although it lies where that value would be.
  view.u16(1).u16(0).u32(77);  // trailing bytes a reader does not know are skipped
  std::string path = tempPath("unknown");
  writeFramed(path, {{3005, 3, global3(2)}, {3011, 1, junk}, {3008, 1, view}, {3015, 3, rules({delimiterRule(',')})}},
              false);
  int st = -1;
  DatEditorState* s = readFile(path, &st);
  EXPECT_EQ(st, DAT_OK);
  EXPECT_EQ(s->columnWidths[1], 4.0);
  EXPECT_EQ(s->firstRecord, 5u);
  EXPECT_EQ(s->showToolbar, 0u);
  EXPECT_EQ(s->delimiter, ',');
  datFreeEditorState(s);
}

TEST(RulesFile, EachRuleReadSetsItsFieldItem) {
  struct Row {
    const char* what;
    Bytes rule;
    // Looks at what the single rule changed; in most rows that is field 2. The place of the field
    // number depends on the subtype: prefix and scale put it after their value, a field name rule
    // puts it first.
    std::function<bool(const DatEditorState*)> check;
  } rows[] = {
      {"3 trim", Bytes().rule(3, Bytes().u16(2)), [](const DatEditorState* s) { return s->fields[1]->trim == 1; }},
      {"4 blanks", Bytes().rule(4, Bytes().u16(2)), [](const DatEditorState* s) { return s->fields[1]->blanksToUnderscores == 1; }},
      {"10 ignored by loads", Bytes().rule(10, Bytes().u16(2)), [](const DatEditorState* s) { return s->fields[1]->ignoreDataLoad == 1; }},
      {"23 ignored by builds", Bytes().rule(23, Bytes().u16(2)), [](const DatEditorState* s) { return s->fields[1]->ignoreDimBuild == 1; }},
      {"24 data field", Bytes().rule(24, Bytes().u16(2)), [](const DatEditorState* s) { return s->fields[1]->dataField == 1; }},
      {"15 case option 1", Bytes().rule(15, Bytes().u16(2)), [](const DatEditorState* s) { return s->fields[1]->caseOption == 1; }},
      {"14 case option 2", Bytes().rule(14, Bytes().u16(2)), [](const DatEditorState* s) { return s->fields[1]->caseOption == 2; }},
      {"12 prefix", Bytes().rule(12, Bytes().text("p").u16(2)), [](const DatEditorState* s) { return !strcmp(s->fields[1]->prefix, "p"); }},
      {"16 scale", Bytes().rule(16, Bytes().f64(1.5).u16(2)), [](const DatEditorState* s) { return s->fields[1]->scaleSet && s->fields[1]->scale == 1.5; }},
      {"18 creates the buckets", Bytes().rule(18, Bytes().u16(2).u16(6).text(nullptr).u16(1).text("D").u8(0).f64(0).f64(0).u8(0)),
       [](const DatEditorState* s) { return s->fields[1]->buildExtra && s->fields[1]->buildType == 6; }},
      {"2 fixed width", Bytes().rule(2, Bytes().u16(0xFFFF).u16(14)), [](const DatEditorState* s) { return s->columnWidth == 14 && s->delimiter == 0; }},
      {"22 move kept, not counted", Bytes().rule(22, Bytes().u16(1).u16(2)),
       [](const DatEditorState* s) { return s->rules && s->operationCount == 0; }},
      {"25 create counted", Bytes().rule(25, Bytes().u16(1).text("t")), [](const DatEditorState* s) { return s->rules && s->operationCount == 1; }},
      {"8 dropped", Bytes().rule(8, Bytes()), [](const DatEditorState* s) { return !s->rules; }},
      {"criteria without head data dropped", Bytes().rule(21, Bytes()), [](const DatEditorState* s) { return !s->fields[1]->selectSet; }},
      {"rule for the last slot", Bytes().rule(17, Bytes().u16(20).text("n")),
       [](const DatEditorState* s) { return s->fields[19] && !strcmp(s->fields[19]->dataLoadName, "n"); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string path = tempPath("one_rule");
    // Three fields still give arrays of 20 slots, so the row that names field 20 is valid although
    // the field is not in use.
    writeFramed(path, {{3005, 3, global3(3)}, {3015, 3, rules({r.rule})}});
    int st = -1;
    DatEditorState* s = datNewEditorState(testContext());
    st = datReadRulesFile(s, path.c_str());
    EXPECT_EQ(st, DAT_OK);
    EXPECT_TRUE(r.check(s));
    // Trim is on in a default record but off in a field read from a file, unless rule 3 turns it
    // on. Field 1 has no such rule in any row.
    EXPECT_EQ(s->fields[0]->trim, 0u);
    datFreeEditorState(s);
  }
}

TEST(RulesFile, FieldCountFromTheFileSizesTheArrays) {
  struct Row {
    // The capacity is at least 20 and grows with the field count, so 3 and 0 give 20 while 30
    // gives 30.
    uint32_t fields, capacity;
  } rows[] = {{3, 20}, {20, 20}, {30, 30}, {0, 20}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fields);
    std::string path = tempPath("count");
    // The rule names the last slot, which checks that the array really reaches that far.
    writeFramed(path, {{3005, 3, global3(r.fields)}, {3015, 3, rules({Bytes().rule(17, Bytes().u16(r.capacity).text("x"))})}});
    int st = -1;
    DatEditorState* s = readFile(path, &st);
    EXPECT_EQ(st, DAT_OK);
    EXPECT_EQ(s->fieldCount, r.fields);
    EXPECT_EQ(s->fieldCapacity, r.capacity);
    EXPECT_STREQ(s->fields[r.capacity - 1]->dataLoadName, "x");
    datFreeEditorState(s);
  }
}

TEST(RulesFile, BadFilesAreRefused) {
  // One width where the global record promises three fields, so the reader runs out of bytes
  // before it has them all.
  Bytes shortView;
  shortView.f64(1).u16(10);
  // This rule has kind 5 and carries head data between the body count and the subtype, 21, which
  // therefore comes last. Bytes::rule cannot build that form.
  Bytes criteriaHead;
  criteriaHead.u32(5).u32(1).u16(0).u16(1).u16(1).u16(2).u8(1).text("v").u32(21);
  // Each row breaks one thing: a field number of 0 or beyond the arrays, or a count larger than
  // the bytes behind it. The largest rule count has a single rule after it, so the reader must
  // stop where the record ends and not trust the number.
  struct Row {
    const char* what;
    std::vector<Record> records;
    int status;
  } rows[] = {
      {"field number 0", {{3005, 3, global3(3)}, {3015, 3, rules({Bytes().rule(17, Bytes().u16(0).text("x"))})}}, DAT_IO_ERROR},
      {"field beyond the arrays", {{3005, 3, global3(3)}, {3015, 3, rules({Bytes().rule(3, Bytes().u16(500))})}}, DAT_IO_ERROR},
      {"replace for field 0", {{3015, 3, rules({Bytes().rule(9, Bytes().u16(0).u8(0).u8(0).u8(0).text("a").text("b"))})}}, DAT_IO_ERROR},
      {"join naming field 0", {{3015, 3, rules({Bytes().rule(6, Bytes().u16(2).u16(1).u16(0))})}}, DAT_IO_ERROR},
      {"move from 0", {{3015, 3, rules({Bytes().rule(22, Bytes().u16(0).u16(2))})}}, DAT_IO_ERROR},
      {"criteria for field 0", {{3015, 3, rules({criteriaHead})}}, DAT_IO_ERROR},
      {"more rules counted than written", {{3015, 3, Bytes().u32(3).rule(1, Bytes().u8(9))}}, DAT_IO_ERROR},
      {"rule count at its maximum", {{3015, 3, Bytes().u32(0xFFFFFFFF).rule(1, Bytes().u8(9))}}, DAT_IO_ERROR},
      {"text longer than the record", {{3005, 3, Bytes().u16(2).u16(400).text("x")}}, DAT_IO_ERROR},
      {"view with fewer widths than fields", {{3005, 3, global3(3)}, {3008, 1, shortView}}, DAT_IO_ERROR},
      {"rule with no bodies", {{3015, 3, Bytes().u32(1).u32(1).u32(0)}}, DAT_IO_ERROR},
      {"too many bodies", {{3015, 3, Bytes().u32(1).u32(1).u32(100000)}}, DAT_IO_ERROR},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string path = tempPath("bad");
    writeFramed(path, r.records);
    int st = -1;
    DatEditorState* s = readFile(path, &st);
    EXPECT_EQ(st, r.status);
    // A refused file must still leave a consistent state, since the caller goes on to free it.
    EXPECT_LE(s->fieldCount, s->fieldCapacity);
    datFreeEditorState(s);
  }
  int st = -1;
  DatEditorState* s = readFile(tempPath("does_not_exist"), &st);
  EXPECT_EQ(st, DAT_CANNOT_OPEN);
  datFreeEditorState(s);
}

// A file cut inside its header or a record is damaged and refused, so that a save cannot
// replace the user's file with what was left; a cut between records reads as a file without
// an end marker.
TEST(RulesFile, AFileCutInsideARecordIsRefused) {
  DatEditorState* s = makeFullState();
  std::string path = tempPath("cut_source");
  ASSERT_EQ(datWriteRulesModel(s, path.c_str()), DAT_OK);
  datFreeEditorState(s);
  std::vector<uint8_t> whole = fileBytes(path);
  // The offsets where a record begins. A cut there removes whole records and nothing else.
  std::vector<size_t> between;
  for (size_t at = QOR_FILE_PREFIX_SIZE + QOR_FILE_HEADER_SIZE; at + 8 <= whole.size(); at += 8 + le32(whole, at + 4))
    between.push_back(at);
  // The records are 3000, 3005, 3008, 3010, 3015 and 3450; with fewer offsets the loop would
  // expect the wrong status.
  ASSERT_EQ(between.size(), 6u);
  std::string cut = tempPath("cut");
  // Tries each shorter length, from the empty file to one byte less than the whole. The first
  // offset in the list lies right behind the header, so a header without records is accepted too.
  for (size_t n = 0; n < whole.size(); ++n) {
    writeBytes(cut, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n)));
    int st = -1;
    DatEditorState* back = readFile(cut, &st);
    bool clean = std::find(between.begin(), between.end(), n) != between.end();
    EXPECT_EQ(st, clean ? DAT_OK : DAT_IO_ERROR) << "cut at " << n;
    datFreeEditorState(back);
  }
}

// A text whose counted length does not fit 16 bits is refused, in a record and in a rule,
// and the file on disk stays as it was; the longest text that fits reads back whole.
TEST(RulesFile, TextsTooLongForTheFileAreRefused) {
  struct Row {
    const char* what;
    // Gives the address of the text pointer, so that one function finds the same text in the state
    // that is saved and in the state read back.
    std::function<char**(DatEditorState*)> slot;
  } rows[] = {
      {"global record text", [](DatEditorState* s) { return &s->optionText1; }},
      {"field name rule", [](DatEditorState* s) { return &s->fields[1]->dataLoadName; }},
      {"prefix rule", [](DatEditorState* s) { return &s->fields[3]->prefix; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DatEditorState* s = makeFullState();
    std::string path = tempPath("long_text");
    ASSERT_EQ(datWriteRulesModel(s, path.c_str()), DAT_OK);
    std::vector<uint8_t> before = fileBytes(path);
    char** slot = r.slot(s);
    // The old text belongs to the state and is freed before its place is taken. The new one has
    // 65,535 characters, which makes 65,536 with the closing zero, one more than the count can
    // hold.
    datFree(*slot);
    *slot = datStrDup(std::string(0xFFFF, 'x').c_str());
    s->modified = 1;
    EXPECT_EQ(datWriteRulesModel(s, path.c_str()), DAT_IO_ERROR);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(s->modified, 1u);
    (*slot)[0xFFFE] = '\0';
    // The text was shortened in place to 65,534 characters, so with its closing zero the count is
    // exactly 0xFFFF and the save goes through.
    ASSERT_EQ(datWriteRulesModel(s, path.c_str()), DAT_OK);
    int st = -1;
    DatEditorState* back = readFile(path, &st);
    ASSERT_EQ(st, DAT_OK);
    ASSERT_NE(*r.slot(back), nullptr);
    EXPECT_EQ(strlen(*r.slot(back)), 0xFFFEu);
    datFreeEditorState(back);
    datFreeEditorState(s);
  }
}

// Empty texts in field rules read back as empty texts, so that what a save counts and writes
// is what the next save writes again.
TEST(RulesFile, EmptyTextsOfRulesReadBack) {
  DatEditorState* s = makeFullState();
  datFree(s->fields[3]->prefix);
  // Stored as count 1 and a zero byte. If the reader turned that into a null pointer, the next
  // save would leave the rule out and the two files would differ.
  s->fields[3]->prefix = datStrDup("");
  datFree(s->fields[3]->suffix);
  s->fields[3]->suffix = datStrDup("");
  datFree(s->fields[1]->dataLoadName);
  s->fields[1]->dataLoadName = datStrDup("");
  std::string a = tempPath("empty_a"), b = tempPath("empty_b");
  ASSERT_EQ(datWriteRulesModel(s, a.c_str()), DAT_OK);
  int st = -1;
  DatEditorState* back = readFile(a, &st);
  ASSERT_EQ(st, DAT_OK);
  EXPECT_STREQ(back->fields[3]->prefix, "");
  EXPECT_STREQ(back->fields[3]->suffix, "");
  EXPECT_STREQ(back->fields[1]->dataLoadName, "");
  ASSERT_EQ(datWriteRulesModel(back, b.c_str()), DAT_OK);
  EXPECT_EQ(fileBytes(a), fileBytes(b));
  datFreeEditorState(back);
  datFreeEditorState(s);
}

TEST(RulesFile, RulesAreNotReadPastTheirRecord) {
  std::string path = tempPath("past_end");
  // The record promises two rules and holds one. Without an end marker it is the last thing in the
  // file, so bytes added to the file lie directly behind it.
  writeFramed(path, {{3005, 3, global3(3)}, {3015, 3, Bytes().u32(2).rule(1, Bytes().u8(','))}}, false);
  std::vector<uint8_t> b = fileBytes(path);
  // A well-formed second rule outside the record. A reader that looked only at the count would
  // take it and report success.
  Bytes trailing = Bytes().rule(3, Bytes().u16(2));
  b.insert(b.end(), trailing.b.begin(), trailing.b.end());
  writeBytes(path, b);
  int st = -1;
  DatEditorState* s = readFile(path, &st);
  EXPECT_EQ(st, DAT_IO_ERROR);
  datFreeEditorState(s);
}

TEST(RulesFile, AFailedSaveKeepsTheExistingFile) {
  DatEditorState* s = makeFullState();
  std::string path = tempPath("keep");
  ASSERT_EQ(datWriteRulesModel(s, path.c_str()), DAT_OK);
  std::vector<uint8_t> before = fileBytes(path);
  // Makes the content differ from the file on disk, so that a save that went through would show in
  // the bytes.
  s->viewCount = 7;
  s->modified = 1;
  s->apiContext = nullptr;  // the rules record cannot be written
  EXPECT_EQ(datWriteRulesModel(s, path.c_str()), DAT_NO_CONTEXT);
  EXPECT_EQ(fileBytes(path), before);
  // The new content goes to a file of this name beside the target first. A failed save must not
  // leave it behind.
  EXPECT_TRUE(fileBytes(path + ".new~").empty());
  EXPECT_EQ(s->modified, 1u);
  s->apiContext = testContext();
  // A folder that does not exist gives a status of its own, apart from the missing context above.
  EXPECT_EQ(datWriteRulesModel(s, "no_such_folder/x.rul"), DAT_CANNOT_OPEN);
  ASSERT_EQ(datWriteRulesModel(s, path.c_str()), DAT_OK);
  EXPECT_NE(fileBytes(path), before);
  datFreeEditorState(s);
}

// Writes files for another test and checks little itself, so it is skipped unless the variable
// names a folder. The folder has to exist, since the save does not create one.
TEST(RulesFile, WritesSeedCorpusWhenAsked) {
  const char* dir = getenv("RULES_WRITE_CORPUS");
  if (!dir) GTEST_SKIP() << "set RULES_WRITE_CORPUS to a folder to refresh the fuzz corpus";
  DatEditorState* s = makeFullState();
  ASSERT_EQ(datWriteRulesModel(s, (std::string(dir) + "/full.rul").c_str()), DAT_OK);
  datFreeEditorState(s);
  s = makeState(2, {});
  s->delimiter = 0;
  // A width with delimiter 0 makes this a fixed width file.
  s->columnWidth = 8;
  ASSERT_EQ(datWriteRulesModel(s, (std::string(dir) + "/fixed.rul").c_str()), DAT_OK);
  datFreeEditorState(s);
  // Near the limits: the longest texts, and counts near 65,535 that the file holds or only
  // promises.
  auto path = [dir](const std::string& name) { return std::string(dir) + "/" + name + ".rul"; };
  s = makeFullState();
  // 65,534 characters and the closing zero make up the largest count a text can have.
  std::string longest(0xFFFE, 'x');
  datFree(s->optionText1);
  s->optionText1 = datStrDup(longest.c_str());
  datFree(s->fields[1]->dataLoadName);
  s->fields[1]->dataLoadName = datStrDup(longest.c_str());
  ASSERT_EQ(datWriteRulesModel(s, path("text-65534").c_str()), DAT_OK);
  datFreeEditorState(s);
  s = makeState(2, {});
  s->optionTextCount = 0xFFFF;
  // The entries are not set, so this counts on datAlloc giving zeroed memory: 65,535 null texts,
  // each written as a count of 0.
  s->optionTexts = static_cast<char**>(datAlloc(sizeof(char*) * 0xFFFF));
  ASSERT_EQ(datWriteRulesModel(s, path("option-texts-65535").c_str()), DAT_OK);
  datFreeEditorState(s);
  // The two highest 16-bit counts. The field files are complete as they stand, while the other two
  // kinds promise n items and hold just the start of the list.
  for (uint32_t n : {0xFFFEu, 0xFFFFu}) {
    writeFramed(path("fields-" + std::to_string(n)), {{3005, 3, global3(n)}});
    writeFramed(path("rules-promised-" + std::to_string(n)),
                {{3005, 3, global3(3)}, {3015, 3, Bytes().u32(n).rule(1, Bytes().u8(','))}});
    Bytes promised = global3(1);
    // Drops the dimension count of 0 so that n can take its place, followed by no more than one
    // name.
    promised.b.resize(promised.b.size() - 2);
    promised.u16(n).text("D");
    writeFramed(path("dimensions-promised-" + std::to_string(n)), {{3005, 3, promised}});
  }
}

}  // namespace
