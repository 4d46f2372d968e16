// Admin-language statements through the library's private export: definitions made by
// statements reach the store and the client library's function list, and rights are those of
// the context's user.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "qorapin.h"
#include "qorapin_yarl.h"
#include "gui_test.h"
#include "test_qorapin_support.h"

namespace {

// Fixture for the statement tests: a store with the default seed, declared before the library so
// that it outlives it. The helpers turn the library's blocks into strings and free them at once,
// so the tests compare plain values.
class YarlServerTest : public ::testing::Test {
 protected:
  qortest::Store store;
  qortest::Library lib;

  QORHCTX login(const char *user, const char *password) {
    QORHCTX ctx = 0;
    uint16_t access = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", user, password, &access, &ctx)) << user;
    return ctx;
  }
  // The statement's status, with its first message or its row count.
  QORSTS run(QORHCTX ctx, const char *statement, std::string *first = nullptr, uint32_t *rows = nullptr) {
    // The message is copied before the output is freed. When a call returns no output, the
    // caller's string and row count keep their earlier values, so a reused variable can still hold
    // the previous answer.
    QORXYARLOUTPUT *out = nullptr;
    QORSTS st = QorXYarlExec(ctx, statement, &out);
    if (out) {
      if (first) *first = out->messageCount ? out->messages[0] : "";
      if (rows) *rows = out->rowCount;
      EXPECT_EQ(0, QorXYarlFree(out));
    }
    return st;
  }
  std::vector<std::string> functions(QORHCTX ctx) {
    std::vector<std::string> names;
    uint16_t count = 0;
    QORUDFINFO *list = nullptr;
    EXPECT_EQ(0, QorGetUDFList(ctx, &count, &list));
    // The fields have a fixed width, and strnlen stops at their end should a text fill one
    // completely. A function made with a spec shows it as its text, "@RETAIL=@RETAIL(x)"; one
    // without shows its name again, "@GLOBAL=@GLOBAL".
    for (uint16_t i = 0; i < count; ++i)
      names.push_back(std::string(list[i].name, strnlen(list[i].name, sizeof list[i].name)) + "=" +
                      std::string(list[i].text, strnlen(list[i].text, sizeof list[i].text)));
    if (list) QorFree(lib.inst, list);
    return names;
  }
};

TEST_F(YarlServerTest, DefinitionsMadeByStatementsAreListedAsFunctions) {
  QORHCTX admin = login("admin", "sup3r-secret");
  ASSERT_EQ(0, run(admin, "create or replace function 'Retail'.'@RETAIL' as 'a.b' spec '@RETAIL(x)'"));
  ASSERT_EQ(0, run(admin, "create or replace function '@GLOBAL' as 'c.d'"));
  // Belongs to an application that is not the active one and must therefore stay out of both lists
  // below.
  ASSERT_EQ(0, run(admin, "create or replace function 'Demo'.'@DEMO' as 'e.f'"));
  ASSERT_EQ(0, run(admin, "create or replace macro '@MACRO' as 'x'"));
  ASSERT_EQ(0, QorSetActive(admin, "Retail", "Brews", nullptr));
  // The server's own first, then the application's; macros are no functions.
  EXPECT_EQ((std::vector<std::string>{"@GLOBAL=@GLOBAL", "@RETAIL=@RETAIL(x)"}), functions(admin));
  // The name is given in lower case and still finds '@RETAIL'.
  ASSERT_EQ(0, run(admin, "drop function 'Retail'.'@retail'"));
  EXPECT_EQ((std::vector<std::string>{"@GLOBAL=@GLOBAL"}), functions(admin));
  uint32_t rows = 0;
  // The macro was missing from the function lists because of its kind, not because it was never
  // stored.
  ASSERT_EQ(0, run(admin, "display macro", nullptr, &rows));
  EXPECT_EQ(1u, rows);
  EXPECT_EQ(0, QorLogout(admin));
}

TEST_F(YarlServerTest, RightsAreThoseOfTheContextsUser) {
  QORHCTX ann = login("ann", "ann-pw");  // administers Retail
  QORHCTX bob = login("bob", "bob-pw");
  std::string why;
  EXPECT_EQ(0, run(ann, "create or replace function 'Retail'.'@A' as 'a.b'"));
  // The same name ann could use in Retail is refused without an application, since that would
  // define it for the whole server. The message has to name her.
  EXPECT_NE(0, run(ann, "create or replace function '@A' as 'a.b'", &why));
  EXPECT_NE(std::string::npos, why.find("ann")) << why;
  EXPECT_NE(0, run(bob, "drop function 'Retail'.'@A'", &why));
  // The semicolon is the 17th character ("display", a blank and "function" make 16), and the
  // message must begin with the syntax error for that position. The refusal is thus about the
  // syntax and not about bob's rights.
  EXPECT_NE(0, run(bob, "display function;", &why));
  EXPECT_EQ(0u, why.find(qor::messageFor(qor::Msg::YarlSyntaxError, {"17", ""}))) << why;
  uint32_t rows = 0;
  EXPECT_EQ(0, run(bob, "display function on application 'Retail'", nullptr, &rows));
  // Counts ann's '@A', which also shows that bob's refused drop removed nothing.
  EXPECT_EQ(1u, rows);
  // Arguments and the output's free.
  QORXYARLOUTPUT *out = nullptr;
  EXPECT_EQ(QOR_STS_ARGUMENT, QorXYarlExec(bob, nullptr, &out));
  EXPECT_EQ(QOR_STS_ARGUMENT, QorXYarlFree(nullptr));
  // The output pointer has been null since its declaration, and neither refused call may set it.
  EXPECT_EQ(QOR_STS_CONTEXT, QorXYarlExec(0, "display function", &out));
  EXPECT_EQ(nullptr, out);
  QorLogout(ann);
  QorLogout(bob);
}

// The session list: user, number, application and database of every session alive.
std::vector<std::string> sessions(QORHCTX ctx) {
  std::vector<std::string> rows;
  QORXYARLOUTPUT *out = nullptr;
  EXPECT_EQ(0, QorXYarlExec(ctx, "display session all", &out));
  if (!out) return rows;
  // The rows below read up to index 10, the last of these eleven columns; check those indexes if
  // the count changes.
  EXPECT_EQ(11u, out->columnCount);
  for (uint32_t r = 0; r < out->rowCount; ++r) {
    // The cells lie in one array row after row: with 11 columns, row 2 starts at cell 22.
    const QORXYARLCELL *row = out->cells + r * out->columnCount;
    // The cast prints the number as an integer. A session with no active database has two empty
    // texts, which leaves three blanks after its number, as in "admin 1   ".
    rows.push_back(std::string(row[0].text) + " " + std::to_string((long)row[1].number) + " " + row[3].text + " " +
                   row[4].text + " " + row[10].text);
  }
  QorXYarlFree(out);
  return rows;
}

TEST_F(YarlServerTest, SessionsFollowLogInActivationAndLogOut) {
  // The numbers expected below follow the order of these log-ins: admin 1, ann 2, bob 3.
  QORHCTX admin = login("admin", "sup3r-secret");
  QORHCTX ann = login("ann", "ann-pw");
  QORHCTX bob = login("bob", "bob-pw");
  ASSERT_EQ(0, QorSetActive(bob, "Retail", "Brews", nullptr));
  EXPECT_EQ((std::vector<std::string>{"admin 1   " + qortest::LogIn(), "ann 2   " + qortest::LogIn(), "bob 3 Retail Brews " + qortest::LogIn()}),
            sessions(admin));

  // Ann administers Retail: her own session and those on Retail; Bob only his own.
  EXPECT_EQ((std::vector<std::string>{"ann 2   " + qortest::LogIn(), "bob 3 Retail Brews " + qortest::LogIn()}), sessions(ann));
  EXPECT_EQ((std::vector<std::string>{"bob 3 Retail Brews " + qortest::LogIn()}), sessions(bob));
  // A number is never given again; a deleted user's session ends with its context.
  ASSERT_EQ(0, QorLogout(ann));
  // Ann's second session gets 4, although her 2 is free again.
  ann = login("ann", "ann-pw");
  ASSERT_EQ(0, QorDeleteUser(admin, "bob"));
  EXPECT_EQ((std::vector<std::string>{"admin 1   " + qortest::LogIn(), "ann 4   " + qortest::LogIn()}), sessions(admin));
  QorLogout(ann);
  // Bob's user is gone but his context is still held here, so it is given back without checking
  // the status.
  QorLogout(bob);
  QorLogout(admin);
}

// Sessions of other computers come from the fixture; they stay while their user does.
TEST_F(YarlServerTest, SeededSessionsOfOtherComputersStayWhileTheirUserDoes) {
  // Adds a second server to the store this test already has. The two session lines take numbers 1
  // and 2 in the order written, so root's real log-in becomes 3.
  ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(),
                                "server GAMMA\nuser root 0xFFFF root-pw\nuser carl 0 carl-pw\nuser dora 0 dora-pw\n"
                                "app Demo\ndb Demo Main\nsession carl FARHOST Demo Main\nsession dora NEARHOST\n"));
  QORHCTX root = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "GAMMA", "root", "root-pw", nullptr, &root));
  EXPECT_EQ((std::vector<std::string>{"carl 1 Demo Main " + qortest::LogIn(), "dora 2   " + qortest::LogIn(), "root 3   " + qortest::LogIn()}),
            sessions(root));
  ASSERT_EQ(0, QorDeleteUser(root, "dora"));
  EXPECT_EQ((std::vector<std::string>{"carl 1 Demo Main " + qortest::LogIn(), "root 3   " + qortest::LogIn()}), sessions(root));
  QorLogout(root);
}

// A log-in of another program is listed while that program runs.
TEST_F(YarlServerTest, SessionOfAnotherProgramEndsWithIt) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string ready = store.root + "child-ready.txt";
  // The child receives a copy of the environment when it starts, so the variable must be set
  // before CreateProcessA. It is removed right after, so that nothing started later takes itself
  // for the child.
  SetEnvironmentVariableA("QORTEST_YARL_CHILD", ready.c_str());
  qortest::UnshardChildren();
  std::string command = std::string("\"") + self + "\" --gtest_filter=YarlChild.*";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  SetEnvironmentVariableA("QORTEST_YARL_CHILD", nullptr);
  // Waits up to 60 seconds (600 times 100 ms) for the child to report its log-in. Admin logs in
  // only afterwards, which makes carl number 1 and admin number 2.
  for (int i = 0; i < 600 && GetFileAttributesA(ready.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  QORHCTX admin = login("admin", "sup3r-secret");
  EXPECT_EQ((std::vector<std::string>{"carl 1   " + qortest::LogIn(), "admin 2   " + qortest::LogIn()}), sessions(admin));
  // Ends the child without giving it a chance to log out, so its session can only disappear
  // because the program is gone.
  TerminateProcess(pi.hProcess, 7);
  // TerminateProcess returns before the process has ended; listing the sessions without this wait
  // could still find carl.
  WaitForSingleObject(pi.hProcess, 60000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ((std::vector<std::string>{"admin 2   " + qortest::LogIn()}), sessions(admin));
  QorLogout(admin);
}

// Runs only inside the program started above: logs in and waits to be ended.
TEST(YarlChild, LogsInAndWaits) {
  char ready[MAX_PATH];
  // In an ordinary run the variable is not set and the test is skipped at once.
  if (!GetEnvironmentVariableA("QORTEST_YARL_CHILD", ready, sizeof ready)) GTEST_SKIP();
  qortest::Library lib;
  QORHCTX carl = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "carl", "carl-pw", nullptr, &carl));
  // Written only after the log-in succeeded, because the parent takes the file's existence as the
  // sign that carl's session can be listed.
  qortest::writeText(ready, "logged in");
  // Longer than the parent's wait of 60 seconds, so the session is still alive when it is listed,
  // yet limited, so a child left behind ends by itself.
  Sleep(120000);
}

}  // namespace
