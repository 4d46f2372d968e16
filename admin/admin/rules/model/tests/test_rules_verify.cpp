// Rules verification over a fixture outline: one table per view, the method table, the
// entries and message lines the result dialog shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dat_verify.h"
#include "rules_fixture.h"
#include "verify_fixture.h"

namespace {

// Builds small editor states over the fixture outline, runs datCheckRules on them and compares the
// findings, kept as bit words, with expected values. Table rows become field records through
// setFieldCount and datFieldAt, and words() turns the resulting fieldCheckFlags into one string to
// compare. Rows for the data-load view go through LoadTable, rows for the dimension-build view
// through fillBuild, and the last tests turn stored words into dialog entries and message ids. The
// marker declared here is recognised by its address, not its text, and both row loops skip such a
// slot so that it stays without a record.
const char* const kNoRecord = "<no record>";

// Drops whatever records the new state came with, so a row starts from slots it fills itself.
// Pointers are nulled over the whole capacity, not just fieldCount, because a freed pointer left
// behind could be used or freed again. Call it before filling any field.
void setFieldCount(DatEditorState* s, uint32_t n) {
  for (uint32_t i = 0; i < s->fieldCapacity; ++i) {
    datFreeField(s->fields[i]);
    s->fields[i] = nullptr;
  }
  s->fieldCount = 0;
  datAddFields(s, n);
}

// Joins the words of the slots in use as hex without prefix or padding: flags 0x10, 0x10 and 0
// give "10,10,0". The longest piece is a comma, eight digits and the terminator, ten bytes, so the
// buffer has room.
std::string words(const DatEditorState* s) {
  std::string out;
  char buffer[16];
  for (uint32_t i = 0; i < s->fieldCount; ++i) {
    snprintf(buffer, sizeof buffer, "%s%x", i ? "," : "", s->fieldCheckFlags[i]);
    out += buffer;
  }
  return out;
}

// Data-load view

struct LoadField {
  const char* name;  // kNoRecord: the slot holds no record
  uint32_t dataField = 0;
  // Nonzero takes the field out of the checks, also as a partner: an ignored second "East" leaves
  // the first one at 0.
  uint32_t ignore = 0;
};

struct LoadRow {
  const char* what;
  std::vector<LoadField> fields;
  const char* header;  // optionText3 (no header record number)
  // Null leaves optionFlag at 0 as well, so a row cannot set the flag without a dimension text.
  const char* optionDimension;  // sets optionFlag when given
  // Expected checkFlags for the whole rules file. Its bits are separate from the field bits: 4
  // here goes with a header text that does not resolve, while 4 in a field word goes with that
  // field's own name.
  uint32_t global;
  const char* expected;  // field words in hex
};

// Findings add up by bit. With "Product" and "Market,product" both fields get 0x20 for naming one
// dimension, and the second also gets 0x40 because its combination holds the other field's member,
// hence "20,60". Two combinations sharing East stay at "0,0". In the last row 0x204 is 0x200 for
// the option dimension plus 4 for the header text.
const LoadRow kLoadRows[] = {
    {"members of three dimensions", {{"Sales"}, {"East"}, {"Yuzu"}}, nullptr, nullptr, 0, "0,0,0"},
    {"a data field without a name", {{nullptr, 1}, {"East"}}, nullptr, nullptr, 0, "0,0"},
    {"no name and no data field", {{nullptr}, {"East"}}, nullptr, nullptr, 0, "4,0"},
    {"an empty name names nothing", {{""}, {"East"}}, nullptr, nullptr, 0, "0,0"},
    {"a name that is no member", {{"Nowhere"}, {"east->YUZU"}}, nullptr, nullptr, 0, "4,0"},
    {"a slot without a record", {{kNoRecord}, {"East"}}, nullptr, nullptr, 0, "4,0"},
    // ASCII white space at a name's edges is no part of it, in combinations too.
    {"blanks at the edges", {{" East "}, {"Yuzu"}}, nullptr, nullptr, 0, "0,0"},
    {"tabs at the edges", {{"\tEast\t"}, {"Yuzu"}}, nullptr, nullptr, 0, "0,0"},
    {"line feeds at the edges", {{"\nEast\n"}, {"Yuzu"}}, nullptr, nullptr, 0, "0,0"},
    {"vertical tabs at the edges", {{"\vEast\v"}, {"Yuzu"}}, nullptr, nullptr, 0, "0,0"},
    {"form feeds at the edges", {{"\fEast\f"}, {"Yuzu"}}, nullptr, nullptr, 0, "0,0"},
    {"carriage returns at the edges", {{"\rEast\r"}, {"Yuzu"}}, nullptr, nullptr, 0, "0,0"},
    {"every kind around combined names", {{"Sales\r\n->\f\vEast\t ,\nYuzu\r"}}, nullptr,
     nullptr, 0, "0"},
    {"white space inside a name still counts", {{"Ea\nst"}, {"Yuzu"}}, nullptr, nullptr, 0,
     "4,0"},
    {"an ignored field is skipped", {{"Nowhere", 0, 1}, {"East"}}, nullptr, nullptr, 0, "0,0"},
    {"two data fields", {{"Sales", 1}, {"East", 1}}, nullptr, nullptr, 0, "100,100"},
    {"two data fields, one ignored", {{"Sales", 1}, {"East", 1, 1}}, nullptr, nullptr, 0,
     "100,0"},
    {"one name twice, any case", {{"East"}, {"EAST"}, {"West"}}, nullptr, nullptr, 0, "10,10,0"},
    {"an ignored twin does not count", {{"East"}, {"East", 0, 1}}, nullptr, nullptr, 0, "0,0"},
    {"two fields name one dimension", {{"Product"}, {"Market,product"}}, nullptr, nullptr, 0,
     "20,60"},
    {"a dimension and a member of it", {{"Product"}, {"Drinks"}}, nullptr, nullptr, 0, "0,0"},
    {"a combination holds another field's member", {{"Yuzu->East"}, {"East"}}, nullptr,
     nullptr, 0, "40,0"},
    {"a combination against a combination", {{"Yuzu->East"}, {"East->Sales"}}, nullptr,
     nullptr, 0, "0,0"},
    {"header overlap", {{"East->Sales"}, {"West"}}, "east", nullptr, 0, "400,0"},
    {"header overlap with the data field's name", {{"Yuzu", 1}, {"West"}}, "Yuzu", nullptr, 0,
     "400,0"},
    {"a header text that does not resolve", {{"East"}}, "Nowhere", nullptr, 4, "0"},
    {"an empty header text", {{"East"}}, "", nullptr, 0, "0"},
    {"an option dimension", {{"East"}}, nullptr, "market", 0, "0"},
    {"an option member that is no dimension", {{"East"}}, nullptr, "Drinks", 0x200, "0"},
    {"no field findings, global only", {{"East"}}, "\"Nowhere", "Nope", 0x204, "0"},
};

class LoadTable : public ::testing::TestWithParam<LoadRow> {};

// Copies one row into a fresh state, runs the full check, then compares the global word, the field
// words and the return value. A new case needs just a new row in kLoadRows.
TEST_P(LoadTable, SetsTheExpectedWords) {
  const LoadRow& row = GetParam();
  DatEditorState* s = datNewEditorState(testContext());
  verifyAttachOutline(s);
  setFieldCount(s, static_cast<uint32_t>(row.fields.size()));
  for (size_t i = 0; i < row.fields.size(); ++i) {
    const LoadField& lf = row.fields[i];
    // Compares pointers on purpose: a null name is a different case, a record that exists but has
    // no name, and must go on to the lines below.
    if (lf.name == kNoRecord) continue;
    // datFieldAt counts fields from 1, while fieldCheckFlags and datCheckLoadField further down
    // count from 0.
    DatField* f = datFieldAt(s, static_cast<uint32_t>(i + 1));
    f->dataLoadName = lf.name ? datStrDup(lf.name) : nullptr;
    f->dataField = lf.dataField;
    f->ignoreDataLoad = lf.ignore;
  }
  s->optionText3 = row.header ? datStrDup(row.header) : nullptr;
  s->optionFlag = row.optionDimension != nullptr;
  s->optionDimension = row.optionDimension ? datStrDup(row.optionDimension) : nullptr;
  const int any = datCheckRules(s);
  EXPECT_EQ(s->checkFlags, row.global);
  EXPECT_EQ(words(s), row.expected);
  // The result must be exactly 1 or 0, since it is compared with a bool. A words string made up of
  // zeros and commas means no field finding: "0,0" has no other character, "10,10,0" has one at
  // once.
  EXPECT_EQ(any, row.global != 0 || words(s).find_first_not_of("0,") != std::string::npos);
  for (uint32_t i = 0; i < s->fieldCount; ++i) {
    // A data-load run may not set bits outside the load view's mask.
    EXPECT_EQ(s->fieldCheckFlags[i] & ~kDatLoadFieldBits, 0u);
    // Checking one field by itself has to give the same word as the full run, so the two paths
    // cannot drift apart.
    EXPECT_EQ(datCheckLoadField(s, i), s->fieldCheckFlags[i]) << "field " << i + 1;
  }
  datFreeEditorState(s);
}

INSTANTIATE_TEST_SUITE_P(RulesVerify, LoadTable, ::testing::ValuesIn(kLoadRows));

// With header numbers set, other sources replace the ones the table rows use. Field 1 is judged by
// the header field's "East", which overlaps headerText1 and gives 400. Field 2 has no header
// field, so its own "Nowhere" still counts and gives 4.
TEST(RulesVerify, HeaderRecordTextAndHeaderFieldsTakeOver) {
  DatEditorState* s = datNewEditorState(testContext());
  verifyAttachOutline(s);
  setFieldCount(s, 2);
  datFieldAt(s, 1)->dataLoadName = datStrDup("Nowhere");
  datFieldAt(s, 2)->dataLoadName = datStrDup("Nowhere");
  s->headerFields[0] = datNewField(s);
  s->headerFields[0]->dataLoadName = datStrDup("East");
  s->dataLoadHeaderNumber = 1;
  s->headerRecordNumber = 2;
  s->headerText1 = datStrDup("East");
  // Must be passed over in favour of headerText1; if it were read, checkFlags would be 4, as in
  // the table row with this same text.
  s->optionText3 = datStrDup("Nowhere");
  EXPECT_EQ(datCheckRules(s), 1);
  EXPECT_EQ(s->checkFlags, 0u);
  EXPECT_EQ(words(s), "400,4");  // the header field's name, the header record's text
  datFreeEditorState(s);
}

// A null text passes even before an outline is attached, whereas a real name fails without one.
// One unknown part fails the whole combination, and quotes around a member name are accepted.
TEST(RulesVerify, MemberTextWithoutOutlineOrText) {
  DatEditorState* s = datNewEditorState(testContext());
  EXPECT_EQ(datCheckMemberText(s, nullptr), 0);
  EXPECT_EQ(datCheckMemberText(s, "East"), 1);  // no outline
  verifyAttachOutline(s);
  EXPECT_EQ(datCheckMemberText(s, "East,West->\"Sales\""), 0);
  EXPECT_EQ(datCheckMemberText(s, "East,Nowhere"), 1);
  // The lookup follows the outline's own case setting: "EAST" stops matching East once this is on,
  // though the load rows accept any case.
  s->outline.caseSensitive = 1;
  EXPECT_EQ(datCheckMemberText(s, "EAST"), 1);
  datFreeEditorState(s);
}

// Dimension-build view

struct BuildField {
  uint32_t type;
  uint32_t number;
  const char* dimension;  // kNoRecord: the slot holds no record
  uint32_t ignore = 0;
};

// Dimension settings a row changes: Product's method, settings K, M and W.
struct BuildRow {
  const char* what;
  uint32_t method;
  std::vector<BuildField> fields;
  const char* expected;
  uint32_t settingK = kDatSettingNone;
  // With settingW at 0 this default lets ATTR fields on Product pass, so rows about other rules do
  // not pick up the attribute bit.
  uint32_t settingM = 1;
  uint32_t settingW = 0;
};

// Values count up from GEN = 1 and are stored straight into buildType, so the order matters: LEVEL
// is 6, TYPE15 lands on 15 and ATTRPARENT on 17. Inserting a name in the middle would shift the
// rest.
enum : uint32_t {
  GEN = 1, DUPGEN, ALIAS, PROPERTY, FORMULA, LEVEL, DUPLEVEL, PARENT, CHILD, DUPGENALIAS,
  DUPLEVALIAS, CURNAME, CURCAT, UDA, TYPE15, ATTR, ATTRPARENT
};
const char* const P = "Product";

// A number after the expected words is settingK. In "PARENT alone, CHILD alone" the CHILD gets
// 0x40000 for its missing PARENT plus 0x80, because fillBuild gives Market method 1, which takes
// no CHILD. For ATTRPARENT, 0x80000000 means the next slot is no ATTR and 0x40000000 that its
// number differs; a following GEN 3 after number 2 earns both, c0000000.
const BuildRow kBuildRows[] = {
    {"generations in order", 1, {{GEN, 2, P}, {GEN, 3, P}, {GEN, 4, P}}, "0,0,0"},
    {"GEN 1", 1, {{GEN, 1, P}}, "2000000"},
    {"GEN 3 after GEN 3", 1, {{GEN, 3, P}, {GEN, 3, P}}, "0,100000"},
    {"GEN 3 after GEN 4", 1, {{GEN, 4, P}, {GEN, 3, P}}, "0,8"},
    {"GEN 3 after GEN 4 of another dimension", 1, {{GEN, 4, "Market"}, {GEN, 3, P}}, "0,0"},
    {"GEN 3 after an ignored GEN 3", 1, {{GEN, 3, P, 1}, {GEN, 3, P}}, "0,0"},
    {"DUPGEN with its GEN", 1, {{GEN, 2, P}, {DUPGEN, 2, P}, {DUPGENALIAS, 2, P}}, "0,0,0"},
    {"DUPGEN first", 7, {{DUPGEN, 2, P}}, "1"},
    {"DUPGEN after a higher GEN", 1, {{GEN, 2, P}, {GEN, 3, P}, {DUPGEN, 2, P}}, "0,0,200000"},
    {"DUPGEN after a higher DUPGEN", 1,
     {{GEN, 2, P}, {DUPGEN, 3, P}, {DUPGEN, 2, P}}, "0,1,200000"},
    {"DUPGENALIAS without its DUPGEN", 1, {{GEN, 3, P}, {DUPGENALIAS, 3, P}}, "0,2000"},
    {"LEVEL 0, 1, 2", 5, {{LEVEL, 0, P}, {LEVEL, 1, P}, {LEVEL, 2, P}}, "0,0,0"},
    {"LEVEL 0 twice", 5, {{LEVEL, 0, P}, {LEVEL, 0, P}}, "0,20000"},
    {"LEVEL 1 first", 5, {{LEVEL, 1, P}}, "20000"},
    {"LEVEL 3 after LEVEL 1", 8, {{LEVEL, 0, P}, {LEVEL, 1, P}, {LEVEL, 3, P}}, "0,0,20000"},
    {"LEVEL 1 after LEVEL 3", 5, {{LEVEL, 0, P}, {LEVEL, 3, P}, {LEVEL, 1, P}}, "0,20000,0"},
    {"DUPLEVEL 0", 5, {{LEVEL, 0, P}, {DUPLEVEL, 0, P}}, "0,1000"},
    {"DUPLEVEL in step", 5,
     {{LEVEL, 0, P}, {LEVEL, 1, P}, {DUPLEVEL, 1, P}, {DUPLEVALIAS, 1, P}}, "0,0,0,0"},
    {"DUPLEVEL out of step", 5, {{LEVEL, 0, P}, {LEVEL, 1, P}, {DUPLEVEL, 2, P}}, "0,0,800"},
    {"DUPLEVEL without LEVEL", 5, {{DUPLEVEL, 1, P}}, "800"},
    {"DUPLEVALIAS without DUPLEVEL", 5, {{LEVEL, 0, P}, {DUPLEVALIAS, 0, P}}, "0,4000"},
    {"PARENT and two CHILD fields", 6, {{PARENT, 0, P}, {CHILD, 0, P}, {CHILD, 0, P}},
     "0,0,1000000"},
    {"PARENT alone, CHILD alone", 6, {{PARENT, 0, P}, {CHILD, 0, "Market"}}, "80000,40080"},
    {"two PARENT fields", 6, {{PARENT, 0, P}, {PARENT, 0, P}, {CHILD, 0, P}}, "800000,0,0"},
    {"properties without a reference", 1,
     {{ALIAS, 2, P}, {PROPERTY, 2, P}, {FORMULA, 2, P}, {CURNAME, 2, P}, {CURCAT, 2, P},
      {UDA, 2, P}, {ATTR, 2, P}},
     "2,20,40,100,200,400,8000000"},
    {"properties after their GEN", 1,
     {{GEN, 2, P}, {ALIAS, 2, P}, {PROPERTY, 2, P}, {FORMULA, 2, P}, {CURNAME, 2, P},
      {CURCAT, 2, P}, {UDA, 2, P}, {ATTR, 2, P}},
     "0,0,0,0,0,0,0,0"},
    {"properties after another GEN number", 1, {{GEN, 2, P}, {ALIAS, 3, P}}, "0,2"},
    {"properties after a LEVEL of the number", 5, {{LEVEL, 0, P}, {UDA, 0, P}}, "0,0"},
    {"properties after PARENT or CHILD", 6,
     {{PARENT, 0, P}, {FORMULA, 9, P}, {CHILD, 0, P}, {ALIAS, 4, P}}, "0,0,0,0"},
    {"currency name with setting K 3", 1, {{GEN, 2, P}, {CURNAME, 2, P}, {CURCAT, 2, P}},
     "0,0,10000", 3},
    {"currency category with setting K 1", 1, {{GEN, 2, P}, {CURNAME, 2, P}, {CURCAT, 2, P}},
     "0,8000,0", 1},
    {"ATTRPARENT in the last slot", 1, {{GEN, 2, P}, {ATTRPARENT, 2, P}}, "0,80000000"},
    {"ATTRPARENT before a GEN of another number", 1,
     {{GEN, 2, P}, {ATTRPARENT, 2, P}, {GEN, 3, P}}, "0,c0000000,0"},
    {"ATTRPARENT before an ALIAS of its number", 1,
     {{GEN, 2, P}, {ATTRPARENT, 2, P}, {ALIAS, 2, P}}, "0,80000000,0"},
    {"ATTRPARENT before an empty slot", 1, {{GEN, 2, P}, {ATTRPARENT, 2, P}, {0, 0, kNoRecord}},
     "0,80000000,400000"},
    {"ATTRPARENT before another number", 1, {{GEN, 2, P}, {ATTRPARENT, 2, P}, {ATTR, 3, P}},
     "0,40000000,8000000"},
    {"ATTRPARENT before its attribute", 1, {{GEN, 2, P}, {ATTRPARENT, 2, P}, {ATTR, 2, P}},
     "0,0,0"},
    {"no dimension, no record", 1, {{GEN, 2, nullptr}, {0, 0, kNoRecord}}, "400000,400000"},
    {"a dimension in neither outline nor rules", 1, {{GEN, 2, "Nowhere"}}, "10"},
    {"method 3 without its text", 3, {{TYPE15, 0, P}, {99, 70000, P}, {0, 0, P}},
     "4000000,4000000,4000000"},
    {"ignored fields only", 1, {{GEN, 1, P, 1}, {0, 0, nullptr, 1}}, "0,0"},
};

// Puts a state into the dimension-build view and loads a row into it. The outline is attached
// first because the lookups of Product and Market rely on it and their results are used without a
// null test. Method and settings belong to the dimension, so a row's fields on Product share them.
void fillBuild(DatEditorState* s, const BuildRow& row) {
  verifyAttachOutline(s);
  s->dataLoadView = 0;
  DatDimension* product = datFindDimension(s->dimensions, "Product", 0);
  product->buildMethod = row.method;
  product->settingK = row.settingK;
  product->settingM = row.settingM;
  product->settingW = row.settingW;
  // Rows that place a field on Market need a method there too; it stays 1 whatever the row's own
  // method is.
  datFindDimension(s->dimensions, "Market", 0)->buildMethod = 1;
  setFieldCount(s, static_cast<uint32_t>(row.fields.size()));
  for (size_t i = 0; i < row.fields.size(); ++i) {
    const BuildField& bf = row.fields[i];
    if (bf.dimension == kNoRecord) continue;
    DatField* f = datFieldAt(s, static_cast<uint32_t>(i + 1));
    f->buildType = bf.type;
    f->buildNumber = bf.number;
    f->buildDimension = bf.dimension ? datStrDup(bf.dimension) : nullptr;
    f->ignoreDimBuild = bf.ignore;
  }
}

class BuildTable : public ::testing::TestWithParam<BuildRow> {};

// Runs one build row and expects the global word to stay 0. It also checks that
// datCheckBuildField, called for a single slot, agrees with the full run.
TEST_P(BuildTable, SetsTheExpectedWords) {
  const BuildRow& row = GetParam();
  DatEditorState* s = datNewEditorState(testContext());
  fillBuild(s, row);
  s->optionFlag = 1;  // the global checks are the data-load view's
  datCheckRules(s);
  EXPECT_EQ(s->checkFlags, 0u);
  EXPECT_EQ(words(s), row.expected);
  // checkSeenField should tell whether some field was left to check. The "ignored fields only" row
  // is the case that expects 0.
  bool anyKept = false;
  for (const BuildField& bf : row.fields) anyKept |= !bf.ignore;
  EXPECT_EQ(s->checkSeenField, anyKept ? 1u : 0u);
  for (uint32_t i = 0; i < s->fieldCount; ++i)
    EXPECT_EQ(datCheckBuildField(s, i), s->fieldCheckFlags[i]) << "field " << i + 1;
  datFreeEditorState(s);
}

INSTANTIATE_TEST_SUITE_P(RulesVerify, BuildTable, ::testing::ValuesIn(kBuildRows));

// Each field type against each build method: the methods that take it.
TEST(RulesVerify, BuildMethodsAllowTheirFieldTypes) {
  struct {
    uint32_t type;
    const char* methods;  // digits of the methods that take the type; "*" any
  } const kTypes[] = {
      {GEN, "17"}, {DUPGEN, "17"}, {DUPGENALIAS, "17"}, {LEVEL, "58"}, {DUPLEVEL, "58"},
      {DUPLEVALIAS, "58"}, {PARENT, "6"}, {CHILD, "6"}, {ALIAS, "15678"},
      {PROPERTY, "15678"}, {FORMULA, "15678"}, {CURNAME, "15678"}, {CURCAT, "15678"},
      {UDA, "15678"}, {ATTR, "15678"}, {TYPE15, "*"}, {ATTRPARENT, "*"}, {0, "*"}, {40, "*"},
  };
  for (const auto& t : kTypes)
    for (uint32_t method = 1; method <= 8; ++method) {
      BuildRow row{"", method, {{t.type, 2, P}}, ""};
      DatEditorState* s = datNewEditorState(testContext());
      fillBuild(s, row);
      // Method 3 without a text raises a finding of its own, as the build table shows; a text here
      // keeps that bit clear.
      datFindDimension(s->dimensions, "Product", 0)->methodText = datStrDup("x");
      datCheckRules(s);
      // Turns the method into its digit character: 5 becomes '5', which is found in "58" but not
      // in "17". This works for single-digit methods.
      const bool allowed = t.methods[0] == '*' || strchr(t.methods, '0' + method);
      // Masks the one bit under test, because a lone field can have other findings, such as an
      // ALIAS without its GEN.
      EXPECT_EQ((s->fieldCheckFlags[0] & DAT_CHK_METHOD) == 0, allowed)
          << "type " << t.type << " method " << method;
      EXPECT_EQ(s->fieldCheckFlags[0] & DAT_CHK_METHOD_TEXT, 0u);
      datFreeEditorState(s);
    }
}

// The attribute rule over settings M and W, the storage and the kind of the dimension.
TEST(RulesVerify, AttributeFieldsNeedASparseBaseDimension) {
  struct {
    const char* dimension;
    uint32_t settingM, settingW;
    bool inOutline;
    uint32_t expected;
  } const kCases[] = {
      {"Product", 0, 0, true, 0},          {"Product", 1, 1, true, 0},
      {"Product", 0, 1, true, 0x10000000}, {"Measures", 1, 0, true, 0x10000000},
      {"Measures", 1, 1, true, 0x10000000}, {"Size", 1, 0, true, 0x10000000},
      {"Size", 1, 1, true, 0},             {"Rules", 1, 0, false, 0},
      {"Rules", 0, 0, false, 0x10000000},  {"Rules", 2, 1, false, 0x10000000},
  };
  for (const auto& c : kCases) {
    DatEditorState* s = datNewEditorState(testContext());
    // The GEN of the same number comes first so that the ATTR has its reference; otherwise
    // 0x8000000 would join the expected word.
    fillBuild(s, BuildRow{"", 1, {{GEN, 2, c.dimension}, {ATTR, 2, c.dimension}}, ""});
    // "Rules" is not in the outline, so it is added as a dimension defined by the rules. Without
    // that the fields would get 0x10 for an unknown dimension. Adding it after fillBuild works
    // because fields hold the dimension's name.
    if (!c.inOutline) {
      DatDimension* d = datNewDimension(c.dimension);
      d->definedInRules = 1;
      datAppendDimension(&s->dimensions, d);
    }
    DatDimension* d = datFindDimension(s->dimensions, c.dimension, 0);
    // fillBuild sets a method on Product and Market alone, so the dimension under test gets its
    // own here.
    d->buildMethod = 1;
    d->settingM = c.settingM;
    d->settingW = c.settingW;
    datCheckRules(s);
    EXPECT_EQ(s->fieldCheckFlags[1], c.expected)
        << c.dimension << " M " << c.settingM << " W " << c.settingW;
    datFreeEditorState(s);
  }
}

// Buckets that are on raise 0x20000000 for Size but not for Weight. Buckets that are off raise
// nothing, and neither does an attribute name that is not found.
TEST(RulesVerify, NumberBucketsNeedANumericAttributeDimension) {
  const struct {
    const char* attribute;
    uint8_t on;
    uint32_t expected;
  } kCases[] = {{"Size", 1, 0x20000000}, {"size", 0, 0}, {"Weight", 1, 0}, {"Nowhere", 1, 0}};
  for (const auto& c : kCases) {
    DatEditorState* s = datNewEditorState(testContext());
    fillBuild(s, BuildRow{"", 1, {{GEN, 2, P}, {ATTR, 2, P}}, ""});
    // Slot 1 is the ATTR field, the second of the row.
    DatField* f = s->fields[1];
    f->attributeText = datStrDup(c.attribute);
    f->buildExtra = static_cast<DatBuckets*>(datAlloc(sizeof(DatBuckets)));
    f->buildExtra->on = c.on;
    datCheckRules(s);
    EXPECT_EQ(s->fieldCheckFlags[1], c.expected) << c.attribute;
    datFreeEditorState(s);
  }
}

// What the result dialog shows

TEST(RulesVerify, EntriesAndLinesFollowTheRunsView) {
  DatEditorState* s = datNewEditorState(testContext());
  verifyAttachOutline(s);
  setFieldCount(s, 3);
  datFieldAt(s, 1)->dataLoadName = datStrDup("East");
  datFieldAt(s, 2)->dataLoadName = datStrDup("East");
  datFieldAt(s, 2)->dataField = 1;
  datFieldAt(s, 3)->dataLoadName = datStrDup("Sales");
  datFieldAt(s, 3)->dataField = 1;
  s->optionText3 = datStrDup("Nowhere");
  s->optionFlag = 1;
  ASSERT_EQ(datCheckRules(s), 1);
  uint32_t entries[8];
  ASSERT_EQ(datVerifyEntries(s, entries, 8), 4u);
  EXPECT_EQ(entries[0], 0u);
  EXPECT_EQ(entries[3], 3u);
  uint32_t ids[32];
  ASSERT_EQ(datVerifyMessageIds(s, 0, ids), 2u);
  EXPECT_EQ(ids[0], 113u);
  EXPECT_EQ(ids[1], 121u);
  // Field 2 carries 0x110, and its two ids come out with the lower bit first.
  ASSERT_EQ(datVerifyMessageIds(s, 2, ids), 2u);  // 0x10 and 0x100
  EXPECT_EQ(ids[0], 65u);
  EXPECT_EQ(ids[1], 72u);
  // Switching the view leaves the last run's words decoded by the last run's view.
  s->dataLoadView = 0;
  ASSERT_EQ(datVerifyMessageIds(s, 2, ids), 2u);
  EXPECT_EQ(ids[0], 65u);
  // Fields gone since the run are no entries.
  s->fieldCount = 1;
  EXPECT_EQ(datVerifyEntries(s, entries, 8), 2u);
  EXPECT_EQ(datVerifyMessageIds(s, 3, ids), 0u);
  datFreeEditorState(s);
}

// Fills a word with all 32 bits, without running a check, and decodes it as build findings.
// Leaving out 0x4 gives 31 ids, which must be pairwise different.
TEST(RulesVerify, EveryBuildBitHasOneLineInOrder) {
  DatEditorState* s = datNewEditorState(testContext());
  // Decoding goes by the view stored with the last run, so that is what has to be set, not
  // dataLoadView.
  s->checkedLoadView = 0;
  // Index 0 here is entry 1 in the call below, since entry 0 is the global word.
  s->fieldCheckFlags[0] = 0xFFFFFFFFu;
  uint32_t ids[32];
  ASSERT_EQ(datVerifyMessageIds(s, 1, ids), 31u);  // 0x4 is no build bit
  EXPECT_EQ(ids[0], 125u);
  EXPECT_EQ(ids[1], 183u);
  EXPECT_EQ(ids[30], 200u);
  for (uint32_t i = 0; i < 31; ++i)
    for (uint32_t j = i + 1; j < 31; ++j) EXPECT_NE(ids[i], ids[j]);
  datFreeEditorState(s);
}

// The first run marks slot 1 for its GEN 1 (0x2000000). After the count drops to 1, the next run
// must return 0 and also wipe that slot's old word, although the slot is now beyond the fields in
// use.
TEST(RulesVerify, FewerFieldsThanLastRunAreClearedAndNotReported) {
  DatEditorState* s = datNewEditorState(testContext());
  fillBuild(s, BuildRow{"", 1, {{GEN, 2, P}, {GEN, 1, P}}, ""});
  ASSERT_EQ(datCheckRules(s), 1);
  s->fieldCount = 1;
  EXPECT_EQ(datCheckRules(s), 0);
  EXPECT_EQ(s->fieldCheckFlags[1], 0u);
  datFreeEditorState(s);
}

}  // namespace
