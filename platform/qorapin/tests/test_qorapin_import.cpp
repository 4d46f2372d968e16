// The data load and the dimension build in the embedded server: cells read back equal the
// file, refused records come back and are written, abort on error keeps the records before
// the bad one, a build adds members and keeps the cells, and every failure leaves the
// database as it was. The SQL log-in reaches the simulated source and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "qorapin.h"
#include "qor_messages.h"
#include "qorapin_dbinfo.h"
#include "qorapin_dbops.h"
#include "test_qorapin_support.h"

#if defined(QORTEST_WITH_OUTLINE)
#include "dat_model.h"
#include "out_file.h"
#include "out_model.h"

using qortest::messages;

namespace {

// Year dense, Market sparse; ann designs, wri may write data, ron reads, fil reads through a
// filter that hides West. One SQL source with a log-in, whose rows are parent-child pairs of
// Market and then loadable records.
const char kLoad[] =
    "server DELTA\nuser sup 0xFFFF sup-pw\nuser ann 0 ann-pw\nuser wri 0 wri-pw\nuser ron 0 ron-pw\n"
    "user fil 0 fil-pw\n"
    "app S\ndb S B\ndbaccess ann S B 0x0137\ndbaccess wri S B 0x0113\ndbaccess ron S B 0x0111\n"
    "filter S B hideWest 0 West\ndbaccess fil S B 0x0111 hideWest\n"
    "outline S B B\n"
    "dim Year time dense\n.Qtr1\n.Qtr2\n"
    "dim Market standard sparse\n.East\n..NR\n.West\n"
    "end\n"
    "cell S B 5 I Qtr1 NR\n"
    "object S B 0x800 Jan Qtr1 NR 7\\nQtr2 \"West\" 8\\nQtr2 Kokura 9\\nQtr1 East x\\n\n"
    "object S B 0x100 Sheet whatever\n"
    "sqlsource Src 3 loader s3cret-pw A,B\n"
    "sqlrow Src West,Denver\nsqlrow Src East,Kokura\n"
    "sqlsource Vals 3 loader s3cret-pw A,B,C\nsqlrow Vals Qtr2,Denver,6\n";

int ruleContext;

struct Field {
  uint32_t buildType;  // 0: none; 6 LEVEL, 8 PARENT, 9 CHILD
  uint32_t buildNumber;
  const char* loadName;  // nullptr: the data field
};

class ImportTest : public ::testing::Test {
 protected:
  qortest::Store store{"server DELTA\n"};
  qortest::Library lib;
  std::list<std::string> paths_;

  void SetUp() override {
    ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), kLoad));
    messages().clear();
  }
  void TearDown() override { QorTestFailCall(nullptr, 0); }

  QORHCTX active(const char* user) {
    QORHCTX ctx = 0;
    uint16_t access = 0;
    std::string pw = std::string(user) + "-pw";
    EXPECT_EQ(0, QorLogin(lib.inst, "DELTA", user, pw.c_str(), &access, &ctx)) << user;
    EXPECT_EQ(0, QorSetActive(ctx, "S", "B", &access));
    return ctx;
  }
  std::string cells() {
    char text[4096] = "";
    uint32_t needed = 0;
    if (QorTestReadCells("DELTA", "S", "B", text, sizeof text, &needed)) return "damaged";
    return text;
  }
  std::string outline() { return qortest::readText(qortest::objectPath("DELTA", QOR_OBJ_OUTLINE, "S", "B", "B")); }
  std::string file(const char* name) { return store.root + name; }
  std::string appLog() { return qortest::readText(store.store + "DELTA\\app\\S\\S.log"); }
  // The output of the context's report, read as the client does.
  std::string readReport(QORHCTX ctx) {
    std::string out;
    for (char* piece = nullptr; QorGetString(ctx, &piece) == 0 && piece; piece = nullptr) {
      out += piece;
      QorFree(lib.inst, piece);
    }
    return out;
  }

  // A rules file in the client folder: comma-delimited fields building Market or naming
  // the load's dimensions; sqlSource names the SQL source of the rules.
  // Each call writes a file of its own; the path lives as long as the test.
  // headerRecords: the first one or two records are headers.
  const std::string& rules(const std::vector<Field>& fields, const char* sqlSource = nullptr, uint32_t method = 0,
                           uint32_t headerRecords = 0) {
    DatEditorState* s = datNewEditorState(&ruleContext);
    if (headerRecords > 0) s->headerRecordNumber = 1;
    if (headerRecords > 1) s->dataLoadHeaderNumber = 2;
    s->delimiter = sqlSource ? '\t' : ',';  // an SQL source's values are tab-separated
    datAddFields(s, static_cast<uint32_t>(fields.size()));
    for (uint32_t i = 0; i < fields.size(); ++i) {
      DatField* f = datFieldAt(s, i + 1);
      if (fields[i].buildType) {
        f->buildType = fields[i].buildType;
        f->buildNumber = fields[i].buildNumber;
        f->buildDimension = datStrDup("Market");
      }
      if (fields[i].loadName) f->dataLoadName = datStrDup(fields[i].loadName);
      else if (!fields[i].buildType) f->dataField = 1;
    }
    if (method) {
      DatDimension* d = datNewDimension("Market");
      d->buildMethod = method;
      datAppendDimension(&s->dimensions, d);
      s->dimensionCount = 1;
    }
    if (sqlSource) {
      s->sourceIsSql = 1;
      s->sqlSourceName = datStrDup(sqlSource);
      s->sqlSourceFlags = 3;
    }
    paths_.push_back(file(("load" + std::to_string(paths_.size()) + ".rul").c_str()));
    EXPECT_EQ(0, datWriteRulesModel(s, paths_.back().c_str()));
    datFreeEditorState(s);
    return paths_.back();
  }
  QOROBJDEF clientFile(const std::string& path, uint32_t type) {
    return QOROBJDEF{lib.local, type, nullptr, nullptr, const_cast<char*>(path.c_str())};
  }
  QOROBJDEF serverObject(QORHCTX ctx, const char* name, uint32_t type) {
    return QOROBJDEF{ctx, type, const_cast<char*>("S"), const_cast<char*>("B"), const_cast<char*>(name)};
  }
  // The last message is a level-4 refusal naming no secret.
  void refusedAtLevel4() {
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(4, messages().back().level);
    EXPECT_EQ(messages().back().text.find("s3cret"), std::string::npos);
    messages().clear();
  }
};

std::string members(const OutlineMember* m) {
  std::string s;
  for (; m; m = m->nextSibling) {
    if (m->generation > 2) s += std::string(m->parent->name) + "/" + m->name + " ";
    s += members(m->firstChild);
  }
  return s;
}

std::string outlineMembers(const std::string& path) {
  OutlineDocument* doc = nullptr;
  OutlineMember* root = nullptr;
  uint32_t caseFlag = 0, tables = 0;
  if (outReadOutlineFile(&doc, qortest::outsideCopy(path).c_str(), &root, &caseFlag, &tables, nullptr, 0) != 0)
    return "unreadable";
  std::string s = members(root);
  outFreeMemberTree(root, tables);
  outFreeOutlineDocument(doc);
  return s;
}

TEST_F(ImportTest, WithoutRulesCellsEqualTheFileAndRefusedRecordsAreListedAndWritten) {
  QORHCTX wri = active("wri");
  QOROBJDEF data = serverObject(wri, "Jan", QOR_OBJ_TXT);
  QORMBRERR* errors = nullptr;
  ASSERT_EQ(0, QorImport(wri, nullptr, &data, &errors, nullptr, 1));
  EXPECT_EQ("Qtr1|NR|7|I\nQtr2|West|8|I\n", cells());
  ASSERT_NE(errors, nullptr);
  std::vector<uint32_t> numbers;
  for (QORMBRERR* e = errors; e; e = e->next) numbers.push_back(e->record);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{3, 4}));
  // Written twice, appended the second time.
  std::string errorFile = file("load.err");
  ASSERT_EQ(0, qORWriteMbrErr(lib.local, errorFile.c_str(), errors, 0));
  const std::string once = qortest::readText(errorFile);
  EXPECT_EQ(once, "\\\\ " + qor::messageFor(qor::Msg::ImportNotInDimension, {"Kokura", "Market"}) +
                      "\r\nQtr2 Kokura 9\r\n\\\\ " + qor::messageFor(qor::Msg::ImportNotNumber, {"x"}) +
                      "\r\nQtr1 East x\r\n");
  ASSERT_EQ(0, qORWriteMbrErr(lib.local, errorFile.c_str(), errors, 1));
  EXPECT_EQ(qortest::readText(errorFile), once + once);
  // A folder is no error file.
  EXPECT_EQ(QOR_STS_FILE, qORWriteMbrErr(lib.local, store.root.c_str(), errors, 1));
  refusedAtLevel4();
  QorFreeMbrErr(wri, errors);
}

// A calculation started before a load and polled after it never stores cells computed from
// the data before the load: it is refused with a message, and run again it adds to the load.
TEST_F(ImportTest, ACalculationPolledAfterALoadKeepsTheLoad) {
  QORHCTX ann = active("ann"), wri = active("wri");
  const std::string before = cells();
  QorTestSetProcess(400, 0);
  ASSERT_EQ(0, QorDefaultCalc(ann));
  QorTestSetProcess(0, 0);
  QOROBJDEF data = serverObject(wri, "Jan", QOR_OBJ_TXT);
  QORMBRERR* errors = nullptr;
  ASSERT_EQ(0, QorImport(wri, nullptr, &data, &errors, nullptr, 0));
  QorFreeMbrErr(wri, errors);
  const std::string loaded = cells();
  ASSERT_NE(before, loaded);
  auto dataStatus = [&] {
    QORDBINFO* info = nullptr;
    EXPECT_EQ(0, QorGetDatabaseInfo(ann, "S", "B", &info));
    uint16_t status = info ? info->dataStatus : 0xFFFF;
    QorFree(lib.inst, info);
    return status;
  };
  EXPECT_EQ(1, dataStatus()) << "input data, not calculated since the load";
  messages().clear();
  QORPROCSTATE state = {};
  QORSTS st = 0;
  do {
    Sleep(20);
    st = QorGetProcessState(ann, &state);
  } while (st == 0 && state.running);
  EXPECT_EQ(QOR_STS_PROCESS, st) << "the calculation's result is refused";
  refusedAtLevel4();
  EXPECT_EQ(loaded, cells()) << "the answered load is kept";
  ASSERT_EQ(0, QorDefaultCalc(ann));
  EXPECT_NE(std::string::npos, cells().find("Qtr2|West|8|I")) << "run again, it calculates over the load";
  EXPECT_EQ(2, dataStatus()) << "calculated";
  ASSERT_EQ(0, QorClearDatabase(ann));
  EXPECT_EQ(0, dataStatus()) << "no data";
}

// A report over loaded cells prints their stored values; #Missing only where none is stored.
TEST_F(ImportTest, AReportPrintsTheLoadedCells) {
  QORHCTX wri = active("wri"), ron = active("ron");
  QOROBJDEF data = serverObject(wri, "Jan", QOR_OBJ_TXT);
  QORMBRERR* errors = nullptr;
  ASSERT_EQ(0, QorImport(wri, nullptr, &data, &errors, nullptr, 0));
  QorFreeMbrErr(wri, errors);
  ASSERT_EQ(0, QorReport(ron, 1, 0,
                         "{SUPHEADING} {TABDELIM}\r\n<ROW(\"Year\",\"Market\")\n\"Qtr1\" \"Qtr2\" \"NR\" \"West\"\r\n!"));
  EXPECT_EQ("Qtr1\tNR\t7\nQtr1\tWest\t#Missing\nQtr2\tNR\t#Missing\nQtr2\tWest\t8\n", readReport(ron));
}

// The console's report road (begin, strings, end, read) runs the same evaluator over the same
// cells through the user's filters, keeping the writer's own commands: a quoted text that
// names no member is a heading, {PAGELENGTH n} breaks pages, and what the subset lacks is
// skipped and named in one message. A script error ends the report with no output.
TEST_F(ImportTest, TheConsolesReportRoadPrintsTheCellsTheUserMayRead) {
  QORHCTX wri = active("wri");
  QOROBJDEF data = serverObject(wri, "Jan", QOR_OBJ_TXT);
  QORMBRERR* errors = nullptr;
  ASSERT_EQ(0, QorImport(wri, nullptr, &data, &errors, nullptr, 0));
  QorFreeMbrErr(wri, errors);
  const struct {
    const char* user;
    const char* output;
  } cases[] = {
      {"ron", "Sales\nQtr1\tNR\t7\nQtr1\tWest\t#Missing\n\fQtr2\tNR\t#Missing\nQtr2\tWest\t8\n"},
      {"fil", "Sales\nQtr1\tNR\t7\nQtr1\tWest\t#Missing\n\fQtr2\tNR\t#Missing\nQtr2\tWest\t#Missing\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    QORHCTX ctx = active(c.user);
    messages().clear();
    ASSERT_EQ(0, QorBeginReport(ctx, 1, 0));
    ASSERT_EQ(0, QorSendString(ctx, "{PAGELENGTH 3}\r\n\"Sales\"\r\n<ROW(\"Year\",\"Market\")\n"));
    ASSERT_EQ(0, QorSendString(ctx, "\"Qtr1\" \"Qtr2\" \"NR\" \"West\" <ICHILDREN Year\r\n!"));
    ASSERT_EQ(0, QorEndReport(ctx));
    EXPECT_EQ(c.output, readReport(ctx));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(3, messages().back().level);
    EXPECT_EQ(qor::messageFor(qor::Msg::ReportCommandsIgnored, {" <ICHILDREN Year", ""}), messages().back().text);
  }
  QORHCTX ron = active("ron");
  ASSERT_EQ(0, QorBeginReport(ron, 1, 0));
  ASSERT_EQ(0, QorSendString(ron, "\"Sales\"\n<ROW(\"Nowhere\")\n!"));
  messages().clear();
  EXPECT_EQ(QOR_STS_REPORT_SCRIPT, QorEndReport(ron));
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(0u, messages().back().text.find(qor::messageFor(qor::Msg::RepError, {"2", "Nowhere", ""})))
      << messages().back().text;
  EXPECT_EQ("", readReport(ron));
  EXPECT_EQ(QOR_STS_NO_REPORT, QorSendString(ron, "late"));
}

TEST_F(ImportTest, RulesMapFieldsAndAbortOnErrorKeepsTheRecordsBefore) {
  QORHCTX wri = active("wri");
  std::string data = file("load.txt");
  qortest::writeText(data, "Qtr2,East,1\r\nQtr2,NR,2\r\nQtr2,Nowhere,3\r\nQtr1,West,4\r\n");
  QOROBJDEF rulesDef = clientFile(rules({{0, 0, "Year"}, {0, 0, "Market"}, {0, 0, nullptr}}), QOR_OBJ_RULES);
  QOROBJDEF dataDef = clientFile(data, QOR_OBJ_TXT);
  QORMBRERR* errors = nullptr;
  EXPECT_EQ(QOR_STS_IMPORT_ABORTED, QorImport(wri, &rulesDef, &dataDef, &errors, nullptr, 1));
  refusedAtLevel4();
  EXPECT_EQ("Qtr1|NR|5|I\nQtr2|NR|2|I\nQtr2|East|1|I\n", cells());
  ASSERT_NE(errors, nullptr);
  EXPECT_EQ(errors->record, 3u);
  QorFreeMbrErr(wri, errors);
  // Without abort the record after the bad one loads too.
  ASSERT_EQ(0, QorImport(wri, &rulesDef, &dataDef, &errors, nullptr, 0));
  EXPECT_EQ("Qtr1|NR|5|I\nQtr1|West|4|I\nQtr2|NR|2|I\nQtr2|East|1|I\n", cells());
  QorFreeMbrErr(wri, errors);
}

// A load that takes no record loaded nothing, which the status tells apart from a load with
// errors: an empty source, header lines only, every record refused, a stop at the first data
// record. The records still come back, the caller is told why (a
// stop at level 4, the rest as information), the cells stay, and the application log gets one
// line with the same verdict. A load that took a record is loaded, with its errors and stop.
TEST_F(ImportTest, ALoadThatTakesNoRecordLoadsNothingAndLogsOneLineSayingSo) {
  enum End { Loaded, LoadedThenStopped, NoRecords, AllRefused, StoppedFirst };
  enum Rules { None, Plain, TwoHeaderRecords };
  const struct {
    const char* what;
    Rules rules;
    bool abort;
    const char* records;
    QORSTS status;
    uint32_t refused;
    uint32_t read;  // data records the load read
    End end;
  } cases[] = {
      {"a 0-byte source", None, false, "", QOR_STS_NOTHING_LOADED, 0, 0, NoRecords},
      {"header lines only", TwoHeaderRecords, false, "Sales\r\nYear,Market,Data\r\n", QOR_STS_NOTHING_LOADED, 0, 0,
       NoRecords},
      {"without rules, members out of the outline's order", None, false, "NR Qtr1 1\r\nWest Qtr2 2\r\n",
       QOR_STS_NOTHING_LOADED, 2, 2, AllRefused},
      {"with rules, members the outline lacks", Plain, false, "Qtr2,Nowhere,3\r\nQtr1,Gone,4\r\nQtr1,Away,5\r\n",
       QOR_STS_NOTHING_LOADED, 3, 3, AllRefused},
      {"abort on error, the first record refused", Plain, true, "Qtr2,Nowhere,3\r\nQtr1,NR,4\r\n",
       QOR_STS_NOTHING_LOADED, 1, 1, StoppedFirst},
      {"abort on error, the first record after the headers refused", TwoHeaderRecords, true,
       "Sales\r\nYear,Market,Data\r\nQtr2,Nowhere,3\r\nQtr1,NR,4\r\n", QOR_STS_NOTHING_LOADED, 1, 1, StoppedFirst},
      {"one record of two refused is a load with errors", None, false, "NR Qtr1 1\r\nQtr2 West 2\r\n", 0, 1, 2,
       Loaded},
      {"abort on error after a loaded record keeps it", Plain, true, "Qtr2,East,6\r\nQtr2,Nowhere,3\r\n",
       QOR_STS_IMPORT_ABORTED, 1, 2, LoadedThenStopped},
  };
  QORHCTX wri = active("wri");
  const std::vector<Field> fields = {{0, 0, "Year"}, {0, 0, "Market"}, {0, 0, nullptr}};
  const std::string plain = rules(fields), headers = rules(fields, nullptr, 0, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = file("refused.txt");
    qortest::writeText(data, c.records);
    QOROBJDEF dataDef = clientFile(data, QOR_OBJ_TXT);
    QOROBJDEF rulesDef = clientFile(c.rules == TwoHeaderRecords ? headers : plain, QOR_OBJ_RULES);
    const std::string before = cells(), logBefore = appLog();
    messages().clear();
    QORMBRERR* errors = nullptr;
    EXPECT_EQ(c.status, QorImport(wri, c.rules != None ? &rulesDef : nullptr, &dataDef, &errors, nullptr, c.abort));
    std::vector<const QORMBRERR*> refused;
    for (QORMBRERR* e = errors; e; e = e->next) refused.push_back(e);
    ASSERT_EQ(c.refused, refused.size());
    // What the caller is told, and the log line's verdict and words.
    std::string said, line;
    int level = 0;
    const std::string records = std::to_string(c.read), count = std::to_string(c.refused);
    const std::string stop =
        refused.empty() ? "" : qor::messageFor(qor::Msg::LoadStoppedAt, {std::to_string(refused.back()->record),
                                                                          refused.back()->reason});
    switch (c.end) {
      case Loaded: line = qor::messageFor(qor::Msg::LogDataLoaded, {"B", records, count, "0"}); break;
      case LoadedThenStopped:
        said = stop, level = 4;
        line = qor::messageFor(qor::Msg::LogDataLoadedStopped, {"B", records, count, "0", stop});
        break;
      case NoRecords: said = qor::messageFor(qor::Msg::NoRecordsLoaded, {}), level = 3; break;
      case AllRefused:
        said = qor::messageFor(qor::Msg::NothingLoaded, {count, refused.front()->reason}), level = 3;
        break;
      case StoppedFirst: said = stop, level = 4; break;
    }
    if (line.empty()) line = qor::messageFor(qor::Msg::LogDataNotLoaded, {"B", said});
    if (level) {
      ASSERT_FALSE(messages().empty());
      EXPECT_EQ(level, messages().back().level);
      EXPECT_EQ(said, messages().back().text);
    } else {
      EXPECT_TRUE(messages().empty()) << messages().front().text;
    }
    if (c.status == QOR_STS_NOTHING_LOADED) {
      EXPECT_EQ(before, cells()) << "nothing loaded, nothing changed";
    } else {
      EXPECT_NE(before, cells());
    }
    const std::string logAfter = appLog();
    ASSERT_EQ(0u, logAfter.rfind(logBefore, 0));
    const std::string added = logAfter.substr(logBefore.size());
    EXPECT_EQ(1, std::count(added.begin(), added.end(), '\n')) << added;
    EXPECT_NE(std::string::npos, added.find("] " + line + "\r\n")) << added;
    QorFreeMbrErr(wri, errors);
  }
}

struct Failure {
  const char* what;
  const char* user;
  const char* dataName;  // server object; nullptr: a client file that does not exist
  uint32_t type;
  const char* failCall;  // injected failure, or nullptr
  QORSTS status;
  const char* rulesBytes = nullptr;  // a rules file of these bytes, or none
};

TEST_F(ImportTest, EveryFailureLeavesTheCellsAsTheyWere) {
  const Failure cases[] = {
      {"a spreadsheet", "wri", "Sheet", QOR_OBJ_XLS, nullptr, QOR_STS_DIMBUILD_SOURCE},
      {"a file that cannot be read", "wri", nullptr, QOR_OBJ_TXT, nullptr, QOR_STS_DIMBUILD_DATA},
      {"a reader", "ron", "Jan", QOR_OBJ_TXT, nullptr, QOR_STS_ACCESS},
      {"a store that cannot be written", "wri", "Jan", QOR_OBJ_TXT, "store:step", QOR_STS_STORE},
      {"a rules file cut short", "wri", "Jan", QOR_OBJ_TXT, nullptr, QOR_STS_DIMBUILD_RULES, "QORF\x84\x03\x01"},
      {"a rules file of another kind", "wri", "Jan", QOR_OBJ_TXT, nullptr, QOR_STS_DIMBUILD_RULES,
       "Year,Market,Data\r\nnot a rules file\r\n"},
  };
  const std::string before = cells();
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.what);
    QORHCTX ctx = active(c.user);
    std::string missing = file("missing.txt");
    QOROBJDEF data = c.dataName ? serverObject(ctx, c.dataName, c.type) : clientFile(missing, c.type);
    if (c.failCall) QorTestFailCall(c.failCall, 1);
    std::string rulesPath = file("damaged.rul");
    if (c.rulesBytes) qortest::writeText(rulesPath, c.rulesBytes);
    QOROBJDEF rulesDef = clientFile(rulesPath, QOR_OBJ_RULES);
    QORMBRERR* errors = nullptr;
    EXPECT_EQ(c.status, QorImport(ctx, c.rulesBytes ? &rulesDef : nullptr, &data, &errors, nullptr, 0));
    QorTestFailCall(nullptr, 0);
    EXPECT_EQ(errors, nullptr);
    refusedAtLevel4();
    EXPECT_EQ(before, cells());
  }
}

TEST_F(ImportTest, BuildAddsMembersKeepsCellsAndAppendsRejects) {
  QORHCTX ann = active("ann");
  std::string data = file("build.txt"), errorFile = file("build.err");
  qortest::writeText(data, "East,Kokura\r\nWest,NR\r\nKokura,Kita Ku\r\n");
  qortest::writeText(errorFile, "earlier\r\n");
  QOROBJDEF rulesDef = clientFile(rules({{8, 0, nullptr}, {9, 0, nullptr}}), QOR_OBJ_RULES);
  QOROBJDEF dataDef = clientFile(data, QOR_OBJ_TXT);
  ASSERT_EQ(0, QorBuildDimension(ann, &rulesDef, &dataDef, nullptr, errorFile.c_str()));
  EXPECT_EQ("Year/Qtr1 Year/Qtr2 Market/East East/NR East/Kokura Kokura/Kita Ku Market/West ",
            outlineMembers(qortest::objectPath("DELTA", QOR_OBJ_OUTLINE, "S", "B", "B")));
  EXPECT_EQ("Qtr1|NR|5|I\n", cells());
  EXPECT_EQ(qortest::readText(errorFile),
            "earlier\r\n\\\\ " + qor::messageFor(qor::Msg::BuildMemberElsewhere, {"NR"}) + "\r\nWest,NR\r\n");
  // Level references: level 0 under level 1 under the dimension.
  qortest::writeText(data, "Denver,Mountain\r\n");
  QOROBJDEF levels = clientFile(rules({{6, 0, nullptr}, {6, 1, nullptr}}, nullptr, 5), QOR_OBJ_RULES);
  ASSERT_EQ(0, QorBuildDimension(ann, &levels, &dataDef, nullptr, ""));
  EXPECT_NE(outlineMembers(qortest::objectPath("DELTA", QOR_OBJ_OUTLINE, "S", "B", "B")).find("Market/Mountain Mountain/Denver "),
            std::string::npos);
  // A method outside the subset and a writer without design access change nothing.
  const std::string built = outline();
  QOROBJDEF other = clientFile(rules({{8, 0, nullptr}, {9, 0, nullptr}}, nullptr, 3), QOR_OBJ_RULES);
  EXPECT_EQ(QOR_STS_DIMBUILD_METHOD, QorBuildDimension(ann, &other, &dataDef, nullptr, ""));
  refusedAtLevel4();
  QORHCTX wri = active("wri");
  EXPECT_EQ(QOR_STS_ACCESS, QorBuildDimension(wri, &rulesDef, &dataDef, nullptr, ""));
  refusedAtLevel4();
  EXPECT_EQ(built, outline());
}

TEST_F(ImportTest, TheSqlLogInReachesTheSourceOnlyAndNeverTheJournalOrAMessage) {
  QORHCTX ann = active("ann");
  QOROBJDEF rulesDef = clientFile(rules({{8, 0, nullptr}, {9, 0, nullptr}}, "Src"), QOR_OBJ_RULES);
  QOROBJDEF sql{ann, QOR_OBJ_SQL, nullptr, nullptr, nullptr};
  QORSQLLOGIN wrong{const_cast<char*>("loader"), const_cast<char*>("s3cret-wrong")};
  QORSQLLOGIN right{const_cast<char*>("loader"), const_cast<char*>("s3cret-pw")};
  QorTestClearJournal();
  EXPECT_NE(0, QorBuildDimension(ann, &rulesDef, &sql, &wrong, ""));
  refusedAtLevel4();
  ASSERT_EQ(0, QorBuildDimension(ann, &rulesDef, &sql, &right, ""));
  EXPECT_EQ("Year/Qtr1 Year/Qtr2 Market/East East/NR East/Kokura Market/West West/Denver ",
            outlineMembers(qortest::objectPath("DELTA", QOR_OBJ_OUTLINE, "S", "B", "B")));
  // Another source loads the new member's data.
  QOROBJDEF loadRules = clientFile(rules({{0, 0, "Year"}, {0, 0, "Market"}, {0, 0, nullptr}}, "Vals"), QOR_OBJ_RULES);
  QORMBRERR* errors = nullptr;
  ASSERT_EQ(0, QorImport(ann, &loadRules, &sql, &errors, &right, 0));
  EXPECT_EQ(errors, nullptr);
  EXPECT_NE(cells().find("Qtr2|Denver|6|I"), std::string::npos) << cells();
  const std::string journal = qortest::journal();
  EXPECT_NE(journal.find("QorImport 0"), std::string::npos);
  EXPECT_EQ(journal.find("s3cret"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("loader"), std::string::npos) << journal;
  for (const qortest::Message& m : messages()) EXPECT_EQ(m.text.find("s3cret"), std::string::npos);
}

}  // namespace
#endif
