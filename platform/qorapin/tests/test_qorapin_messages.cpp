// What the console shows of the embedded server: each kind of refusal (bad name, no right,
// missing object, locked, busy, store failure) reaches the message callback as the table's
// text in the console's language, and each long operation leaves a line in the application
// log when it starts and when it ends, saying how. The tests run under code page 932, so no
// text may hold English beyond the names it was given.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adm_text.h"
#include "qor_messages.h"
#include "qorapin_dbops.h"
#include "qorapin_partition.h"
#include "qorapin_yarl.h"
#include "test_qorapin_support.h"

using qor::Msg;
using qor::messageFor;
using qortest::messages;

namespace {

const char kDb[] =
    "server DELTA\nuser sup 0xFFFF sup-pw\nuser ann 0 ann-pw\nuser ron 0 ron-pw\n"
    "app S\ndb S B\ndbaccess ann S B 0x0137\ndbaccess ron S B 0x0111\n"
    "outline S B B\n"
    "dim Year time dense\n.Qtr1\n..Jan\n..Feb\n.Qtr2\n..Apr\n"
    "dim Market standard sparse\n.East\n..NR\n..Kokura\n"
    "end\n"
    "object S B 2 Rollup CALC DIM(Year);\n"
    "cell S B 10 I Jan NR\ncell S B 5 I Feb NR\n"
    "datastatus S B 1\n";

// Words of four or more Latin letters left once the given names are taken out: English.
std::vector<std::string> englishWords(std::string text, const std::vector<std::string> &names) {
  for (const std::string &n : names)
    for (size_t at; !n.empty() && (at = text.find(n)) != std::string::npos;) text.erase(at, n.size());
  std::vector<std::string> out;
  for (size_t p = 0; p < text.size();) {
    if (admIsLeadByte((unsigned char)text[p])) {
      p += 2;
      continue;
    }
    size_t start = p;
    while (p < text.size() && isalpha((unsigned char)text[p])) ++p;
    if (p - start >= 4 && text.compare(start, p - start, "Windows") != 0) out.push_back(text.substr(start, p - start));
    if (p == start) ++p;
  }
  return out;
}

class ServerTexts : public ::testing::Test {
 protected:
  qortest::Store store{"server DELTA\n"};
  qortest::Library lib;

  void SetUp() override {
    ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), kDb));
    QorTestSetProcess(0, 0);
  }
  void TearDown() override {
    QorTestSetProcess(QOR_PROCESS_DEFAULT, 0);
    QorTestFailCall(nullptr, 0);
  }
  QORHCTX login(const char *user) {
    QORHCTX ctx = 0;
    uint16_t access = 0;
    std::string pw = std::string(user) + "-pw";
    EXPECT_EQ(0, QorLogin(lib.inst, "DELTA", user, pw.c_str(), &access, &ctx)) << user;
    return ctx;
  }
  QORHCTX active(const char *user) {
    QORHCTX ctx = login(user);
    uint16_t access = 0;
    EXPECT_EQ(0, QorSetActive(ctx, "S", "B", &access));
    return ctx;
  }
  std::string appLog() { return qortest::readText(store.store + "DELTA\\app\\S\\S.log"); }
  QORSTS pollToEnd(QORHCTX ctx) {
    QORPROCSTATE state = {};
    for (;;) {
      QORSTS st = QorGetProcessState(ctx, &state);
      if (st != 0 || state.running == 0) return st;
      Sleep(10);
    }
  }
  struct Case {
    const char *what;
    std::function<QORSTS()> call;
    QORSTS status;
    std::string text;                // the whole text, when the case knows it
    std::vector<std::string> names;  // what the text may hold in Latin letters
  };
  // The call is refused with the status, and the console is told in its language alone.
  void expectRefused(const Case &c) {
    messages().clear();
    EXPECT_EQ(c.status, c.call()) << c.what;
    ASSERT_FALSE(messages().empty()) << c.what;
    const qortest::Message &m = messages().back();
    EXPECT_EQ(4, m.level) << c.what;
    if (!c.text.empty()) {
      EXPECT_EQ(c.text, m.text) << c.what;
    }
    EXPECT_TRUE(admTextIsValid(m.text.data(), m.text.size())) << c.what;
    EXPECT_TRUE(englishWords(m.text, c.names).empty()) << c.what << ": " << m.text;
  }
  // The operation's start and end lines, in that order, in the application log.
  void expectLogged(Msg end, Msg operation, const std::string &what) {
    const std::string log = appLog(), name = messageFor(operation, {});
    size_t started = log.find(messageFor(Msg::LogOperationStarted, {name, "B"}));
    size_t ended = log.find(messageFor(end, {name, "B"}));
    EXPECT_NE(std::string::npos, started) << what << "\n" << log;
    EXPECT_NE(std::string::npos, ended) << what << "\n" << log;
    EXPECT_LT(started, ended) << what;
    EXPECT_TRUE(englishWords(log, {"sup", "ann", "ron"}).empty()) << log;
  }
};

TEST_F(ServerTexts, EachKindOfRefusalReachesTheConsoleInItsLanguage) {
  ASSERT_EQ(932u, GetACP()) << "the console's code page";
  QORHCTX sup = login("sup"), ann = login("ann"), ron = login("ron");
  ASSERT_EQ(0, QorLockObject(ann, QOR_OBJ_CALC, "S", "B", "Rollup"));
  QORHCTX busy = active("ann"), annActive = active("ann");
  uint32_t supSession = 0;
  ASSERT_EQ(0, QorXYarlBegin(sup, 1, &supSession));
  QorTestSetProcess(60000, 0);
  ASSERT_EQ(0, QorCalcFile(busy, busy, "S", "B", "Rollup", 0));
  const Case cases[] = {
      {"bad name", [&] { return QorCreateApplication(sup, "Bad:Name"); }, QOR_STS_NAME,
       messageFor(Msg::NameBadCharacterIn, {qor::wordFor("application"), "Bad:Name"}), {"Bad:Name"}},
      {"no right", [&] { return QorCreateDatabase(ron, "S", "Mine", 0); }, QOR_STS_ACCESS, "", {"ron", "S", "Mine"}},
      {"missing application", [&] { return QorDeleteApplication(sup, "Nope"); }, QOR_STS_NO_APP,
       messageFor(Msg::NoApplication, {"Nope"}), {"Nope"}},
      {"missing database", [&] { return QorDeleteDatabase(sup, "S", "Nope"); }, QOR_STS_NO_DB,
       messageFor(Msg::NoDatabase, {"S:Nope"}), {"S:Nope"}},
      {"locked", [&] { return QorLockObject(sup, QOR_OBJ_CALC, "S", "B", "Rollup"); }, QOR_STS_LOCKED,
       messageFor(Msg::ObjectLocked, {"Rollup", "ann"}), {"Rollup", "ann"}},
      {"busy", [&] { return QorDefaultCalc(busy); }, QOR_STS_BUSY, messageFor(Msg::OperationRunning, {}), {}},
      {"wrong password", [&] {
         QORHCTX ctx = 0;
         uint16_t access = 0;
         return QorLogin(lib.inst, "DELTA", "sup", "guess", &access, &ctx);
       }, QOR_STS_LOGIN, messageFor(Msg::WrongLogin, {}), {}},
      {"another's admin-language session", [&] { return QorXYarlEnd(ann, supSession); }, QOR_STS_ACCESS,
       messageFor(Msg::MayNotEndSession, {"ann", std::to_string(supSession)}), {"ann"}},
      {"outline change purge without a partition", [&] { return QorPartitionPurgeOtlChangeFile(annActive, nullptr, 1); },
       QOR_STS_ARGUMENT, messageFor(Msg::OtlPurgeNeedsPartition, {}), {}},
  };
  for (const Case &c : cases) expectRefused(c);
  QorCancelProcess(busy);

  // A store that cannot be written.
  messages().clear();
  QorTestFailCall("store:step", 2);
  EXPECT_EQ(QOR_STS_STORE, QorUnloadApplication(sup, "S"));
  QorTestFailCall("store:step", 0);
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messageFor(Msg::NotStored, {messageFor(Msg::StateOfApplication, {"S"})}), messages().back().text);
}

// Refusals of the server's files and requests: a stored file it cannot read, a name taken by a
// file that is not this database's archive, a filter row with no filter begun, and a
// partition file inside the store. A refused operation leaves its line in the log.
TEST_F(ServerTexts, FilesArchivesFiltersAndPartitionsAreRefusedInTheConsolesLanguage) {
  ASSERT_EQ(932u, GetACP()) << "the console's code page";
  QORHCTX ann = active("ann"), sup = active("sup");
  const std::string dbDir = store.store + "DELTA\\app\\S\\B\\", cellFile = dbDir + "cells.dat";
  CreateDirectoryA((store.store + "DELTA\\ARCHIVE.arc").c_str(), nullptr);
  qortest::writeText(store.store + "DELTA\\ARCHIVE.arc\\Taken.arc", "not an archive of S:B");
  PartitionValidateRequest request = {0, cellFile.c_str(), QOR_PARTITION_REPLICATED, QOR_PARTITION_ROLE_TARGET,
                                      "DELTA", "S", "B"};
  uint32_t count = 0;
  PartitionValidateMessage *found = nullptr;
  const Case cases[] = {
      {"stored file that cannot be read", [&] {
         const std::string good = qortest::readText(cellFile);
         qortest::writeText(cellFile, "garbage");
         QORSTS st = QorClearDatabase(ann);
         qortest::writeText(cellFile, good);
         return st;
       }, QOR_STS_STORE, messageFor(Msg::CellsRefused, {"S:B", qor::wordFor("it is not a cell file")}), {"S:B"}},
      {"archive name taken", [&] { return QorArchive(ann, "S", "B", "Taken", 0); }, QOR_STS_EXISTS,
       messageFor(Msg::ArchiveNameTaken, {"Taken"}), {"Taken"}},
      {"filter row before its filter", [&] { return QorSetFilterRow(sup, "Jan", 1); }, QOR_STS_NO_SEQUENCE,
       messageFor(Msg::NoFilterRowsAsked, {qor::wordFor("QorCreateFilter or QorSetFilter")}),
       {"QorCreateFilter", "QorSetFilter"}},
      {"partition file inside the store",
       [&] { return QorPartitionValidateDefinition(sup, &request, &count, &found, cellFile.c_str()); }, QOR_STS_FILE,
       messageFor(Msg::ClientFileInStore, {cellFile}), {cellFile}},
  };
  for (const Case &c : cases) {
    expectRefused(c);
    if (std::string(c.what) == "archive name taken") {
      const std::string log = appLog(), why = messages().empty() ? std::string() : messages().back().text;
      EXPECT_NE(std::string::npos,
                log.find(messageFor(Msg::LogOperationRefused, {messageFor(Msg::OperationArchive, {}), "B", why})))
          << log;
    }
  }
  EXPECT_EQ(nullptr, found);
}

TEST_F(ServerTexts, LongOperationsLogTheirStartAndHowTheyEnded) {
  QORHCTX ann = active("ann");
  ASSERT_EQ(0, QorCalcFile(ann, ann, "S", "B", "Rollup", 0));
  ASSERT_EQ(0, pollToEnd(ann));
  expectLogged(Msg::LogOperationDone, Msg::OperationCalculation, "calculation done");

  QorTestSetProcess(0, 1);
  ASSERT_EQ(0, QorCalcFile(ann, ann, "S", "B", "Rollup", 0));
  EXPECT_EQ(QOR_STS_PROCESS, pollToEnd(ann));
  expectLogged(Msg::LogOperationFailed, Msg::OperationCalculation, "calculation failed");

  QorTestSetProcess(60000, 0);
  ASSERT_EQ(0, QorExport(ann, "S", "B", "out.txt", 1, 1));
  ASSERT_EQ(0, QorCancelProcess(ann));
  expectLogged(Msg::LogOperationCancelled, Msg::OperationExport, "export cancelled");

  QorTestSetProcess(0, 0);
  ASSERT_EQ(0, QorArchive(ann, "S", "B", "Keep", 0));
  ASSERT_EQ(0, pollToEnd(ann));
  expectLogged(Msg::LogOperationDone, Msg::OperationArchive, "archive done");
  ASSERT_EQ(0, QorRestore(ann, "S", "B", "Keep", 0));
  ASSERT_EQ(0, pollToEnd(ann));
  expectLogged(Msg::LogOperationDone, Msg::OperationRestore, "restore done");

  // A load refused with its reason.
  QOROBJDEF data{ann, QOR_OBJ_TXT, const_cast<char *>("S"), const_cast<char *>("B"), const_cast<char *>("Nope")};
  QORMBRERR *errors = nullptr;
  messages().clear();
  EXPECT_NE(0, QorImport(ann, nullptr, &data, &errors, nullptr, 0));
  QorFreeMbrErr(0, errors);
  ASSERT_FALSE(messages().empty());
  const std::string log = appLog();
  EXPECT_NE(std::string::npos,
            log.find(messageFor(Msg::LogOperationRefused, {messageFor(Msg::OperationLoad, {}), "B", messages().back().text})))
      << log;
  EXPECT_TRUE(englishWords(log, {"sup", "ann", "ron", "Nope", "Keep", "Rollup"}).empty()) << log;
}

// The admin language's refusals and syntax errors, and the words of its session list, are in
// the console's language; the statement's outcome closes every failure.
TEST_F(ServerTexts, AdminLanguageAnswersInTheConsolesLanguage) {
  QORHCTX sup = login("sup"), ann = login("ann");
  QORHCTX busy = active("ann");
  QorTestSetProcess(60000, 0);
  ASSERT_EQ(0, QorCalcFile(busy, busy, "S", "B", "Rollup", 0));

  // The session list: the kinds of session and the running request's name and state.
  QORXYARLOUTPUT *out = nullptr;
  ASSERT_EQ(0, QorXYarlExec(sup, "display session all", &out));
  ASSERT_EQ(11u, out->columnCount);
  std::string running;  // the number of the session running the calculation
  for (uint32_t r = 0; r < out->rowCount; ++r) {
    const QORXYARLCELL *row = out->cells + r * out->columnCount;
    EXPECT_EQ(qor::wordFor("log-in"), row[10].text);
    if (!*row[6].text) continue;
    running = std::to_string((unsigned long)row[1].number);
    EXPECT_EQ(qor::wordFor("calculation"), row[6].text);
    EXPECT_EQ(qor::wordFor("in progress"), row[8].text);
  }
  EXPECT_FALSE(running.empty());
  EXPECT_EQ(0, QorXYarlFree(out));

  struct Case {
    QORHCTX ctx;
    const char *statement;
    std::string first;               // the first message
    std::vector<std::string> names;  // what the messages may hold in Latin letters
  } cases[] = {
      {sup, "display function;",
       messageFor(Msg::YarlSyntaxError, {"17", messageFor(Msg::YarlStatementEndsHere, {})}), {}},
      {sup, "display functions", messageFor(Msg::YarlSyntaxError, {"9", messageFor(Msg::YarlKeywordExpected, {"session"})}),
       {"session"}},
      {sup, "select * from x", messageFor(Msg::YarlSyntaxError, {"1", messageFor(Msg::YarlStatementExpected, {})}),
       {"display", "create", "drop", "refresh", "alter"}},
      {sup, "create or replace function 'x' as 'ab'",
       messageFor(Msg::YarlSyntaxError, {"35", messageFor(Msg::YarlFunctionAsClassMethod, {})}), {}},
      {sup, "display function on application 'S", messageFor(Msg::YarlSyntaxError, {"33", messageFor(Msg::YarlValueNotClosed, {})}),
       {}},
      {sup, "create or replace function '' as 'a.b'", messageFor(Msg::NameEmpty, {qor::wordFor("function")}), {}},
      {sup, "drop macro 'Nope'.'@NONE'", messageFor(Msg::YarlNoApplication, {"Nope"}), {"Nope", "NONE"}},
      {sup, "drop macro '@NONE'", messageFor(Msg::YarlNoMacro, {"'@NONE'"}), {"NONE"}},
      {ann, "create or replace function '@MINE' as 'a.b'", messageFor(Msg::YarlMayNotChangeGlobal, {"ann"}), {"MINE"}},
      {ann, "refresh custom definitions on application 'S'", messageFor(Msg::YarlMayNotChangeApplication, {"ann", "S"}),
       {}},
      {sup, "alter system kill request 99", messageFor(Msg::YarlNoSession, {"99"}), {}},
      // Last: ann's other session is logged off.
      {sup, "alter system logout session all",
       messageFor(Msg::YarlRunsRequest, {running, "ann", qor::wordFor("calculation")}), {"force"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(QOR_STS_ARGUMENT, QorXYarlExec(c.ctx, c.statement, &out));
    ASSERT_NE(nullptr, out);
    ASSERT_LE(2u, out->messageCount);
    EXPECT_EQ(c.first, out->messages[0]);
    EXPECT_EQ(messageFor(Msg::StatementNotDone, {}), out->messages[out->messageCount - 1]);
    for (uint32_t i = 0; i < out->messageCount; ++i) {
      const std::string text = out->messages[i];
      EXPECT_TRUE(admTextIsValid(text.data(), text.size())) << text;
      EXPECT_TRUE(englishWords(text, c.names).empty()) << text;
    }
    EXPECT_EQ(0, QorXYarlFree(out));
    out = nullptr;
  }
  QorCancelProcess(busy);
}

// The file holding the first password is in Japanese, with the English after it.
TEST_F(ServerTexts, FirstPasswordFileIsJapaneseThenEnglish) {
  SetEnvironmentVariableA("QORSERVER", "FRESH");
  SetEnvironmentVariableA("QORADMINPASSWORD", nullptr);
  QORHCTX ctx = 0;
  uint16_t access = 0;
  EXPECT_EQ(QOR_STS_LOGIN, QorLogin(lib.inst, "FRESH", "admin", "guess", &access, &ctx));
  SetEnvironmentVariableA("QORSERVER", nullptr);
  const std::string text = qortest::readText(store.store + "FRESH\\FIRST_PASSWORD.TXT");
  size_t english = text.find("Server FRESH: the supervisor admin has the password ");
  ASSERT_NE(std::string::npos, english) << text;
  const size_t from = english + strlen("Server FRESH: the supervisor admin has the password ");
  const std::string password = text.substr(from, text.find('\r', from) - from);
  const std::string japanese = text.substr(0, english);
  EXPECT_EQ(qor::messageText(Msg::FirstPasswordLine, {"FRESH", "admin", password}, true) + "\r\n" +
                qor::messageText(Msg::FirstPasswordAdvice, {}, true) + "\r\n\r\n",
            japanese);
}

}  // namespace
