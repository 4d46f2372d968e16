// The data-load dialog's checks in their order, the display text of a source and the default
// error file, without windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adm_dataload_checks.h"

namespace {

// Choices that pass every check: two text files, rules chosen, load with an error file.
const uint32_t kGoodRows[] = {0x800, 0x100};
// Choices not named here stay false or zero through the value initialisation, buildDimensions
// among them, so a case that wants a build switches it on itself. rowTypes only points at the
// array, which must have at least rowCount entries.
AdmDataLoadChoices good() {
  AdmDataLoadChoices c{};
  c.databaseSelected = true;
  c.dataFiles = true;
  c.rowCount = 2;
  c.rowTypes = kGoodRows;
  c.useRules = true;
  c.rulesChosen = true;
  c.loadData = true;
  c.askToGoOn = true;
  c.errorFileGiven = true;
  return c;
}

// change is a plain function pointer, so the lambdas in the table can't capture anything. row is
// compared only when a bad file type is expected; elsewhere its 0 is a filler.
struct CheckRow {
  const char* what;
  void (*change)(AdmDataLoadChoices&);
  AdmDataLoadCheck expected;
  size_t row;
};

// Entry 1 must be reported although entry 2 also differs from the types in kGoodRows. A case using
// this array has to raise rowCount to 3, because good() counts two rows.
const uint32_t kCalcSecond[] = {0x800, 0x2, 0x1};
// Type 0 stands for a row without a record. The two entries match the rowCount that good() sets.
const uint32_t kNoRecordFirst[] = {0, 0x800};

// The single changes show that each refusal can arise by itself; the pairs fix the order where two
// or more apply. A new check needs both kinds of row, since a single change can't show where the
// check stands in the order.
TEST(DataLoadChecks, EachFailsAloneAndTheEarlierWins) {
  const CheckRow rows[] = {
      {"all good", [](AdmDataLoadChoices&) {}, ADM_DLOAD_OK, 0},
      {"no database", [](AdmDataLoadChoices& c) { c.databaseSelected = false; }, ADM_DLOAD_NO_DATABASE, 0},
      {"files chosen, none listed", [](AdmDataLoadChoices& c) { c.rowCount = 0; }, ADM_DLOAD_NO_FILES, 0},
      {"SQL needs no files", [](AdmDataLoadChoices& c) { c.rowCount = 0; c.dataFiles = false; }, ADM_DLOAD_OK, 0},
      {"a calc script, the first bad row is named",
       [](AdmDataLoadChoices& c) { c.rowCount = 3; c.rowTypes = kCalcSecond; }, ADM_DLOAD_BAD_FILE_TYPE, 1},
      {"a row without a record", [](AdmDataLoadChoices& c) { c.rowTypes = kNoRecordFirst; },
       ADM_DLOAD_BAD_FILE_TYPE, 0},
      {"rules on, none chosen", [](AdmDataLoadChoices& c) { c.rulesChosen = false; }, ADM_DLOAD_NO_RULES_CHOSEN, 0},
      {"build without rules", [](AdmDataLoadChoices& c) { c.useRules = false; c.buildDimensions = true; },
       ADM_DLOAD_BUILD_WITHOUT_RULES, 0},
      {"SQL without rules", [](AdmDataLoadChoices& c) { c.useRules = false; c.dataFiles = false; },
       ADM_DLOAD_SQL_WITHOUT_RULES, 0},
      {"go on without asking, no error file",
       [](AdmDataLoadChoices& c) { c.askToGoOn = false; c.errorFileGiven = false; }, ADM_DLOAD_NO_ERROR_FILE, 0},
      {"asking needs no error file", [](AdmDataLoadChoices& c) { c.errorFileGiven = false; }, ADM_DLOAD_OK, 0},
      {"neither build nor load", [](AdmDataLoadChoices& c) { c.loadData = false; }, ADM_DLOAD_NOTHING_TO_DO, 0},
      // Pairs: the earlier check is the one reported.
      {"no database and no files",
       [](AdmDataLoadChoices& c) { c.databaseSelected = false; c.rowCount = 0; }, ADM_DLOAD_NO_DATABASE, 0},
      {"bad row and rules unchosen",
       [](AdmDataLoadChoices& c) { c.rowCount = 3; c.rowTypes = kCalcSecond; c.rulesChosen = false; },
       ADM_DLOAD_BAD_FILE_TYPE, 1},
      {"build and SQL without rules",
       [](AdmDataLoadChoices& c) { c.useRules = false; c.buildDimensions = true; c.dataFiles = false; },
       ADM_DLOAD_BUILD_WITHOUT_RULES, 0},
      {"SQL without rules, no error file, nothing to do",
       [](AdmDataLoadChoices& c) {
         // Three refusals apply at once here: SQL without rules, no error file, nothing to do.
         // buildDimensions is still false from good(), so the build check, which would come first,
         // stays quiet.
         c.useRules = false; c.dataFiles = false; c.askToGoOn = false; c.errorFileGiven = false; c.loadData = false;
       },
       ADM_DLOAD_SQL_WITHOUT_RULES, 0},
      {"no error file and nothing to do",
       [](AdmDataLoadChoices& c) { c.askToGoOn = false; c.errorFileGiven = false; c.loadData = false; },
       ADM_DLOAD_NO_ERROR_FILE, 0},
  };
  for (const CheckRow& r : rows) {
    SCOPED_TRACE(r.what);
    // A fresh copy for each row keeps one case's change from leaking into the next.
    AdmDataLoadChoices c = good();
    r.change(c);
    // No case expects row 99, so a bad-type refusal that forgets to set the row is noticed.
    size_t row = 99;
    EXPECT_EQ(admDataLoadFirstRefusal(c, &row), r.expected);
    if (r.expected == ADM_DLOAD_BAD_FILE_TYPE) {
      EXPECT_EQ(row, r.row);
    }
  }
}

// Two forms are expected. A name with a real backslash is taken as a path and returned unchanged;
// otherwise server, application, database and name are joined by colons, with the client label in
// place of an empty server.
TEST(DataLoadChecks, SourceTextIsThePathOrTheJoinedNames) {
  struct Row {
    const char* what;
    const char* server;
    const char* name;
    const char* expected;
  } rows[] = {
      {"client path", "", "C:\\data\\sales.txt", "C:\\data\\sales.txt"},
      {"server object", "ALPHA", "Jan", "ALPHA:Retail:Brews:Jan"},
      {"client object by name", "", "Jan", "<client>:Retail:Brews:Jan"},
      // 0x95 0x5C is one character whose trail byte is a backslash: no path.
      {"double-byte name with a 0x5C trail byte", "ALPHA", "\x95\x5C", "ALPHA:Retail:Brews:\x95\x5C"},
      {"double-byte path", "", "C:\\\x83\x66\x81\x5B\x83\x5E\\a.txt", "C:\\\x83\x66\x81\x5B\x83\x5E\\a.txt"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    char out[320];
    admDataLoadSourceText(r.server, "Retail", "Brews", r.name, "<client>", out, sizeof out);
    EXPECT_STREQ(out, r.expected);
  }
  // Six bytes hold five and the terminator: three for "C:\" and two for the first double-byte
  // character. The second character would need two more.
  char small[6];
  admDataLoadSourceText("", "", "", "C:\\\x83\x66\x83\x66", "", small, sizeof small);
  EXPECT_STREQ(small, "C:\\\x83\x66") << "cut before the double-byte character that does not fit";
}

// The result is all or nothing: a directory that leaves too little room yields false and an empty
// text, never a shortened path that would name another file.
TEST(DataLoadChecks, DefaultErrorFileFitsOrIsLeftOut) {
  char out[256];
  EXPECT_TRUE(admDataLoadDefaultErrorFile("C:\\KELMO\\client", out, sizeof out));
  EXPECT_STREQ(out, "C:\\KELMO\\client\\dataload.err");
  // The added "\dataload.err" takes 13 bytes and the terminator one. With 242 letters the total is
  // exactly 256, a text of 255; with 243 it would be 257.
  const std::string fits(256 - 14, 'a'), tooLong(256 - 13, 'a');
  EXPECT_TRUE(admDataLoadDefaultErrorFile(fits.c_str(), out, sizeof out));
  EXPECT_EQ(strlen(out), 255u);
  EXPECT_FALSE(admDataLoadDefaultErrorFile(tooLong.c_str(), out, sizeof out));
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(admDataLoadDefaultErrorFile("", out, sizeof out));
  EXPECT_FALSE(admDataLoadDefaultErrorFile(nullptr, out, sizeof out));
}

}  // namespace
