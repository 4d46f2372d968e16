// The data load: records with and without rules into a cell store, refused records, abort on
// error, and the error text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dat_model.h"
#include "qor_import.h"

namespace {

// Loads small records through qorImportRecords and compares the resulting store, status and
// rejects with what each case expects. shape() gives the outline, emptyCells() a store with the
// same four dimension names, makeRules() the rules where a test has them, and recordsOf() the
// writable record pointers. text() then turns the store into one string, so cells and their order
// are checked in a single comparison. The table cases start from one known cell, so a lost or
// overwritten old value shows as clearly as a wrong new one. A test that makes rules also frees
// them.
int ruleContext;

// Year (Qtr1, Qtr2), Measures (Sales, Cost), Product (100, 200), Market (East, West).
qor::CellShape shape() {
  qor::CellShape s(4);
  const char* dims[] = {"Year", "Measures", "Product", "Market"};
  const std::vector<std::vector<const char*>> members = {
      {"Year", "Qtr1", "Qtr2"}, {"Measures", "Sales", "Cost"}, {"Product", "100", "200"}, {"Market", "East", "West"}};
  for (size_t d = 0; d < 4; ++d) {
    s[d].name = dims[d];
    // Year and Measures (d 0 and 1) come out dense, Product and Market (d 2 and 3) sparse, so the
    // cases load across both kinds.
    s[d].sparse = d >= 2;
    // The == compares pointers, not text: the first entry of each list meets itself and gives
    // true, later ones false. So Year maps to true, Qtr1 and Qtr2 to false.
    for (const char* m : members[d]) s[d].members[m] = m == members[d][0];
  }
  return s;
}

qor::CellStore emptyCells() {
  qor::CellStore c;
  c.dimensions = {"Year", "Measures", "Product", "Market"};
  // One empty list for each name in dimensions, in the same order; the two must keep the same
  // length. No member name is in the store before the first cell is added.
  c.members.resize(4);
  return c;
}

// "m|m|m|m=value" per cell in key order.
std::string text(const qor::CellStore& c) {
  std::string s;
  for (size_t i = 0; i < c.size(); ++i) {
    for (size_t d = 0; d < c.width(); ++d) s += (d ? "|" : "") + c.member(i, d);
    char v[32];
    // %g keeps six significant digits and drops trailing zeros, so 2.5 and -1234.5 come out as
    // written in the cases. The blank ends each cell, the last one too, so expected texts must end
    // in a blank and an empty store gives "".
    snprintf(v, sizeof v, "=%g ", c.values[i]);
    s += v;
  }
  return s;
}

// The pointers lead into the strings' own buffers. The caller must keep the vector alive and
// unchanged for as long as the records are in use.
std::vector<char*> recordsOf(std::vector<std::string>& lines) {
  std::vector<char*> out;
  // The loop takes references on purpose: with a copy, each pointer would dangle as soon as its
  // round ended.
  for (std::string& l : lines) out.push_back(&l[0]);
  return out;
}

struct Field {
  const char* loadName;  // nullptr: the data field
  bool ignored;
};

// The caller owns the returned state and gives it back with datFreeEditorState. Without a header,
// headerText1 stays as datNewEditorState left it.
DatEditorState* makeRules(const std::vector<Field>& fields, const char* header = nullptr) {
  DatEditorState* s = datNewEditorState(&ruleContext);
  s->delimiter = ',';
  datAddFields(s, static_cast<uint32_t>(fields.size()));
  for (uint32_t i = 0; i < fields.size(); ++i) {
    // datFieldAt counts from 1 and the table from 0, so fields[0] fills field 1.
    DatField* f = datFieldAt(s, i + 1);
    if (fields[i].loadName) f->dataLoadName = datStrDup(fields[i].loadName);
    else f->dataField = 1;
    f->ignoreDataLoad = fields[i].ignored;
  }
  if (header) s->headerText1 = datStrDup(header);
  return s;
}

struct LoadCase {
  const char* what;
  // An empty list makes the test pass null rules, and then the header of the case is not used
  // either.
  std::vector<Field> fields;  // empty: no rules
  const char* header;
  bool abortOnError;
  std::vector<std::string> records;
  QORSTS status;
  // Compared with both the length of the reject list and the count in the stats, so the two have
  // to agree.
  uint32_t rejected;
  const char* cells;  // after a load into a store holding Qtr1|Sales|100|East=1
};

// Dimension fields in outline order with the data field last. kCases copies this list during
// start-up, so it must stay defined above that table.
const std::vector<Field> kDims{{"Year", false}, {"Measures", false}, {"Product", false}, {"Market", false}, {nullptr, false}};
// What text() gives for the starting cell, closing blank included. Cases that must leave the store
// alone expect exactly this.
const char* const kStart = "Qtr1|Sales|100|East=1 ";

// Expected cells stand in the store's key order, not in record order: in the case that goes past a
// bad record, Cost loads before Sales but is listed after it. Refused records alone leave the
// status at 0. In the second case abortOnError is true but there are no rules, so the load goes
// on: of five records, Qtr3, the missing value, x1 and the open quote make 4 rejects, and Cost 4
// still loads. The last case aborts on its header although abortOnError is false, and counts that
// as one reject.
const LoadCase kCases[] = {
    {"without rules a record is a member of each dimension in order and the value", {}, nullptr, false,
     {"Qtr2 Sales 100 East 10", "Qtr1,\tCost,200,West,2.5", "\"Qtr1\" Sales 100 East 7"}, 0, 0,
     "Qtr1|Sales|100|East=7 Qtr1|Cost|200|West=2.5 Qtr2|Sales|100|East=10 "},
    {"without rules unknown members, wrong counts and bad numbers are refused and the rest loads", {}, nullptr,
     true, {"Qtr3 Sales 100 East 1", "Qtr2 Sales 100 East", "Qtr2 Sales 100 East x1", "Qtr2 Cost 200 West 4",
            "Qtr2 \"Sales 100 East 1"},
     0, 4, "Qtr1|Sales|100|East=1 Qtr2|Cost|200|West=4 "},
    {"a missing value leaves the cell", {}, nullptr, false, {"Qtr1 Sales 100 East #MI", "Qtr1 Sales 100 East #missing"},
     0, 0, kStart},
    {"with rules dimension fields and the data field map the record", kDims, nullptr, false,
     {"Qtr2,Cost,200,West,(1234.5)"}, 0, 0, "Qtr1|Sales|100|East=1 Qtr2|Cost|200|West=-1234.5 "},
    {"member-named fields are columns of values, the header names shared members",
     {{"Product", false}, {"Sales", false}, {"Cost", false}, {"skipped", true}}, "Qtr2 East", false,
     {"200,5,3,anything"}, 0, 0, "Qtr1|Sales|100|East=1 Qtr2|Sales|200|East=5 Qtr2|Cost|200|East=3 "},
    {"a record with one bad column writes none of its columns",
     {{"Product", false}, {"Sales", false}, {"Cost", false}}, "Qtr2 East", false, {"200,5,oops"}, 0, 1, kStart},
    {"a dimension without a member refuses the record",
     {{"Year", false}, {"Measures", false}, {"Product", false}, {nullptr, false}}, nullptr, false,
     {"Qtr2,Cost,200,9"}, 0, 1, kStart},
    {"abort on error keeps the records before the bad one and stops", kDims, nullptr, true,
     {"Qtr2,Cost,200,West,1", "Qtr2,Nope,200,West,2", "Qtr2,Sales,200,West,3"}, QOR_STS_IMPORT_ABORTED, 1,
     "Qtr1|Sales|100|East=1 Qtr2|Cost|200|West=1 "},
    {"without abort the load goes past a bad record", kDims, nullptr, false,
     {"Qtr2,Cost,200,West,1", "Qtr2,Nope,200,West,2", "Qtr2,Sales,200,West,3"}, 0, 1,
     "Qtr1|Sales|100|East=1 Qtr2|Sales|200|West=3 Qtr2|Cost|200|West=1 "},
    {"a field named after nothing in the outline refuses the record",
     {{"Year", false}, {"Nothing", false}}, nullptr, false, {"Qtr1,1"}, 0, 1, kStart},
    {"a header naming no member refuses the load before any record", kDims, "Qtr9", false,
     {"Qtr2,Cost,200,West,1"}, QOR_STS_IMPORT_ABORTED, 1, kStart},
};

class ImportCases : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ImportCases, LoadsRefusesAndStops) {
  const LoadCase& c = GetParam();
  qor::CellStore cells = emptyCells();
  // The starting cell is part of the expected texts, so the test ends here if it cannot be added.
  ASSERT_TRUE(cells.add({"Qtr1", "Sales", "100", "East"}, 1, qor::kCellInput));
  DatEditorState* rules = c.fields.empty() ? nullptr : makeRules(c.fields, c.header);
  // The table row is const while the import takes writable records, so it works on a copy.
  std::vector<std::string> lines = c.records;
  std::vector<char*> records = recordsOf(lines);
  std::vector<QorImportReject> rejects;
  QorImportStats stats{};
  // EXPECT rather than ASSERT lets a failed case still reach the release of its rules below.
  EXPECT_EQ(qorImportRecords(shape(), rules, records.data(), static_cast<uint32_t>(records.size()),
                             c.abortOnError, cells, &rejects, &stats),
            c.status);
  EXPECT_EQ(text(cells), c.cells);
  EXPECT_EQ(rejects.size(), c.rejected);
  EXPECT_EQ(stats.rejected, c.rejected);
  for (const QorImportReject& r : rejects) {
    EXPECT_FALSE(r.reason.empty());
    // qorImportErrorText puts the reason on a line of its own above the record; a line break
    // inside it would split that entry.
    EXPECT_EQ(r.reason.find_first_of("\r\n"), std::string::npos);
  }
  if (rules) datFreeEditorState(rules);
}

INSTANTIATE_TEST_SUITE_P(Table, ImportCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                           // gtest allows only letters, digits and underscores in these names, so
                           // the sentence in what cannot serve. The number is the row's place in
                           // kCases and shifts when a row is put in before it.
                           return "case" + std::to_string(info.index);
                         });

TEST(Import, CellsOfAnotherOutlineAreRefusedUntouched) {
  qor::CellStore cells = emptyCells();
  // One differing dimension name is enough for the refusal, though the width and the other three
  // names agree.
  cells.dimensions[3] = "Region";
  std::vector<std::string> lines{"Qtr1 Sales 100 East 1"};
  std::vector<char*> records = recordsOf(lines);
  EXPECT_EQ(qorImportRecords(shape(), nullptr, records.data(), 1, false, cells, nullptr, nullptr),
            QOR_STS_DIMBUILD_OUTLINE);
  EXPECT_EQ(cells.size(), 0u);
}

// A load asked to stop before its third record ends there: the cells stay as they came in.
TEST(Import, AStopBetweenRecordsKeepsTheCellsAsTheyWere) {
  std::vector<std::string> lines{"Qtr2 Cost 200 West 1", "Qtr2 Sales 200 West 2", "Qtr2 Cost 100 East 3"};
  std::vector<char*> records = recordsOf(lines);
  qor::CellStore cells = emptyCells();
  ASSERT_TRUE(cells.add({"Qtr1", "Sales", "100", "East"}, 1, qor::kCellInput));
  int asked = 0;
  // The callback is asked once before each record and says stop at the third, when two records
  // have already been read. Neither shows in the store afterwards, unlike an abort on error, which
  // keeps the records before the bad one.
  EXPECT_EQ(qorImportRecords(shape(), nullptr, records.data(), 3, false, cells, nullptr, nullptr, nullptr,
                             [&] { return ++asked == 3; }),
            QOR_STS_PROCESS);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(text(cells), kStart);
  // Never asked to stop: every record loads.
  EXPECT_EQ(qorImportRecords(shape(), nullptr, records.data(), 3, false, cells, nullptr, nullptr, nullptr,
                             [] { return false; }),
            0);
  // The starting cell plus three records with different keys; the stopped load before it added
  // nothing.
  EXPECT_EQ(cells.size(), 4u);
}

TEST(Import, HeaderRecordsOfTheRulesAreSkippedAndTheErrorTextListsEachReject) {
  DatEditorState* rules = makeRules(kDims);
  rules->headerRecordNumber = 1;
  std::vector<std::string> lines{"Year,Measures,Product,Market,Data", "Qtr2,Cost,200,Nowhere,1"};
  std::vector<char*> records = recordsOf(lines);
  qor::CellStore cells = emptyCells();
  std::vector<QorImportReject> rejects;
  QorImportStats stats{};
  ASSERT_EQ(qorImportRecords(shape(), rules, records.data(), 2, false, cells, &rejects, &stats), 0);
  // The header record is not counted here, yet the reject below is record 2: reject numbers count
  // from the first record handed in, header included.
  EXPECT_EQ(stats.records, 1u);
  ASSERT_EQ(rejects.size(), 1u);
  EXPECT_EQ(rejects[0].record, 2u);
  // Each entry is two backslashes, a blank and the reason, then the record as it came, both lines
  // closed by CR LF.
  EXPECT_EQ(qorImportErrorText(rejects),
            "\\\\ Member Nowhere is not in dimension Market\r\nQtr2,Cost,200,Nowhere,1\r\n");
  datFreeEditorState(rules);
}

}  // namespace
