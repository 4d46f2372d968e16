// qoryarl and LIBYARL over the real DLLs on a seeded server: sessions are the server's and end
// with their own call, both give the same output in their own forms, messages come one at a
// time in order, texts are cut only before a whole character, and the endless test aid.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "libyarl.h"
#include "qor_messages.h"
#include "qorapin.h"
#include "qorapin_yarl.h"
#include "qoryarl.h"
#include "test_qorapin_support.h"

namespace {

// The admin log-in made in SetUp is the server's session 1, and the tests count on it: sessions
// they open through the libraries are numbered from 2. Both libraries run side by side in one
// process against the same server.
class YarlLibraries : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the store is there before the
  // library and outlasts it.
  qortest::Store store;
  qortest::Library lib;
  QORHCTX admin = 0;

  void SetUp() override {
    YARLINIT init = {};
    init.version = YARL_INIT_VERSION;
    ASSERT_EQ(0, YarLInit(&init));
    ASSERT_EQ(0, YarlStart());
    ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", nullptr, &admin));
  }
  void TearDown() override {
    // The endless flags are globals of the DLLs and stopping does not reset qoryarl's, so a test
    // that sets them would otherwise change the next one.
    YarLXTestEndless(0);
    YarlXTestEndless(0);
    // The libraries stop before the admin logs out, because their attached sessions are ended on
    // the admin's context.
    YarLTerm();
    YarlStop();
    QorLogout(admin);
  }
  YARLSESSIONREC attached() {
    YARLSESSIONREC rec = {};
    rec.context = admin;
    rec.instance = lib.inst;
    rec.localContext = lib.local;
    return rec;
  }
  // "user number kind" of every session the server lists.
  std::vector<std::string> sessions() {
    std::vector<std::string> rows;
    QORXYARLOUTPUT *out = nullptr;
    // The listing runs on the admin's own context and opens no library session, so it does not add
    // a row to what it reports.
    EXPECT_EQ(0, QorXYarlExec(admin, "display session all", &out));
    if (!out) return rows;
    for (uint32_t r = 0; r < out->rowCount; ++r) {
      const QORXYARLCELL *row = out->cells + r * out->columnCount;
      // The number arrives as a double; the cast makes it "2" rather than "2.000000".
      rows.push_back(std::string(row[0].text) + " " + std::to_string((long)row[1].number) + " " + row[10].text);
    }
    QorXYarlFree(out);
    return rows;
  }
  // A failed set-up statement is reported with its text, but the test goes on.
  void run(const char *statement) {
    QORXYARLOUTPUT *out = nullptr;
    EXPECT_EQ(0, QorXYarlExec(admin, statement, &out)) << statement;
    if (out) QorXYarlFree(out);
  }
};

TEST_F(YarlLibraries, SessionsAreTheServersAndEndOnlyByTheirOwnCall) {
  YARLSESSIONREC own = {}, att = attached();
  uint16_t a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(0, YarLSessionCreate("ALPHA", "ann", "ann-pw", &own, &a));
  ASSERT_EQ(0, YarLSetSession("ALPHA", "admin", "", &att, &b));
  ASSERT_EQ(0, YarlSessionCreate("ALPHA", "bob", "bob-pw", &c));
  ASSERT_EQ(0, YarlSetSession("ALPHA", "admin", "", &d, lib.inst, admin, lib.local));
  // Each library has its own table, yet the server gives the numbers, so they run on across both
  // libraries.
  EXPECT_EQ((std::vector<uint16_t>{2, 3, 4, 5}), (std::vector<uint16_t>{a, b, c, d}));
  // Attached sessions appear under admin, the user of the context they were attached to, but as
  // sessions of their own beside log-in 1.
  EXPECT_EQ((std::vector<std::string>{"admin 1 " + qortest::LogIn(), "ann 2 " + qortest::AdminLanguage(), "admin 3 " + qortest::AdminLanguage(),
                                      "bob 4 " + qortest::AdminLanguage(), "admin 5 " + qortest::AdminLanguage()}),
            sessions());

  // An attached session is not ended as an own one, nor the other way round.
  EXPECT_EQ(YARL_STS_SESSION, YarLSessionDestroy(b));
  // The refusal comes before anything is closed, which is why the same sessions can still be ended
  // properly below.
  EXPECT_EQ(YARL_STS_SESSION, YarLDeleteSession(a));
  EXPECT_EQ(YARL_STS_SESSION, YarlDeleteSession(c));
  EXPECT_EQ(YARL_STS_SESSION, YarLExec(c, "display function", 0));  // the other library's
  EXPECT_EQ(0, YarLSessionDestroy(a));
  EXPECT_EQ(0, YarLDeleteSession(b));
  EXPECT_EQ(0, YarlSessionDestroy(c));
  // The first call removed the entry, so the number is unknown now.
  EXPECT_EQ(YARL_STS_SESSION, YarLSessionDestroy(a));
  EXPECT_EQ((std::vector<std::string>{"admin 1 " + qortest::LogIn(), "admin 5 " + qortest::AdminLanguage()}), sessions());
  // Stopping the library ends what is left.
  EXPECT_EQ(0, YarlStop());
  // Session 5 was never ended by hand. Stopping closes it but leaves the admin logged in, since an
  // attached context belongs to the caller.
  EXPECT_EQ((std::vector<std::string>{"admin 1 " + qortest::LogIn()}), sessions());
  EXPECT_EQ(YARL_STS_NOT_STARTED, YarlSessionCreate("ALPHA", "bob", "bob-pw", &c));
}

TEST_F(YarlLibraries, RefusedLogInsAndTheirPasswords) {
  YARLSESSIONREC rec = {};
  // A non-zero start value, so that the 0 expected below proves that the refused log-in cleared
  // it.
  uint16_t id = 7;
  // The search below must cover this test's calls alone.
  QorTestClearJournal();
  EXPECT_EQ(QOR_STS_LOGIN, YarLSessionCreate("ALPHA", "ann", "wrong-Pw-1", &rec, &id));
  EXPECT_EQ(0, id);
  EXPECT_EQ(QOR_STS_LOGIN, YarlSessionCreate("ALPHA", "ann", "wrong-Pw-2", &id));
  ASSERT_EQ(0, YarlSessionCreate("ALPHA", "ann", "ann-pw", &id));
  // The password stands inside a statement that fails, so its text could reach the journal by way
  // of the statement too.
  EXPECT_EQ(YARL_STS_STATEMENT, YarlExec(id, "display 'ann-pw'"));
  std::string journal = qortest::journal();
  for (const char *secret : {"wrong-Pw-1", "wrong-Pw-2", "ann-pw'"})
    EXPECT_EQ(std::string::npos, journal.find(secret)) << secret;
  // Shows that the journal did record the calls; with an empty one the searches above would pass
  // without proving anything.
  EXPECT_NE(std::string::npos, journal.find("QorLogin")) << journal;
  // Arguments.
  EXPECT_EQ(YARL_STS_ARGUMENT, YarLSessionCreate("ALPHA", "ann", "ann-pw", nullptr, &id));
  EXPECT_EQ(YARL_STS_ARGUMENT, YarlSessionCreate("ALPHA", nullptr, "ann-pw", &id));
  YARLSESSIONREC stale = attached();
  // No log-in returned this context. The server's own status is expected back, not one of the
  // library's.
  stale.context = 999;
  EXPECT_EQ(QOR_STS_CONTEXT, YarLSetSession("ALPHA", "admin", "", &stale, &id));
  // Version 0 is refused even though the library is running, as the version is tested before the
  // start.
  YARLINIT wrong = {};
  EXPECT_EQ(YARL_STS_ARGUMENT, YarLInit(&wrong));
}

// Both libraries deliver the same output, each in its own form.
TEST_F(YarlLibraries, BothLibrariesGiveTheSameOutput) {
  // The two functions differ where the output is compared: the first has an application and a
  // comment, the second has neither but carries the runtime property.
  run("create or replace function 'Retail'.'@ONE' as 'a.b' comment '\x93\xfa\x96\x7b'");
  run("create or replace function '@TWO' as 'long.class' spec '@TWO(x)' with property runtime");
  YARLSESSIONREC rec = attached();
  uint16_t n = 0, o = 0;
  ASSERT_EQ(0, YarLSetSession("ALPHA", "admin", "", &rec, &n));
  ASSERT_EQ(0, YarlSetSession("ALPHA", "admin", "", &o, lib.inst, admin, lib.local));

  ASSERT_EQ(0, YarLExec(n, "display function", 0));
  // The counts arrive in the record handed over at YarLSetSession, without a further call.
  ASSERT_EQ(8u, rec.columnCount);
  ASSERT_EQ(2u, rec.rowCount);
  YARLCOLUMNDESC desc[8];
  ASSERT_EQ(0, YarLOutputDescribe(n, 1, 8, desc));
  // The array counts from 0 and columns from 1, so desc[1] describes column 2.
  EXPECT_STREQ("name", desc[1].name);
  EXPECT_EQ(3u, desc[1].type);
  EXPECT_EQ(4u, desc[1].size);  // "@ONE", "@TWO"
  EXPECT_EQ(2u, desc[7].type);
  // Eight columns starting at the second would need a ninth.
  EXPECT_EQ(YARL_STS_ARGUMENT, YarLOutputDescribe(n, 2, 8, desc));
  // Name with its full size; comment (4 bytes of two characters) bound for 3 bytes.
  char name[5], comment[4], runtime[16];
  double status = 0;
  ASSERT_EQ(0, YarLColumnDefine(n, 2, name, desc[1].size, YARL_LIBTYPE_TEXT, 1, 0, 0));
  // Three bytes hold one two-byte character and half of the next, so two bytes are expected.
  ASSERT_EQ(0, YarLColumnDefine(n, 6, comment, 3, YARL_LIBTYPE_TEXT, 1, 0, 0));
  ASSERT_EQ(0, YarLColumnDefine(n, 7, runtime, sizeof runtime - 1, YARL_LIBTYPE_TEXT, 1, 0, 0));
  ASSERT_EQ(0, YarLColumnDefine(n, 8, &status, 8, YARL_LIBTYPE_DOUBLE, 1, 0, 0));
  // Both refusals leave the earlier bindings alone, and column 8 still delivers into status below.
  EXPECT_EQ(YARL_STS_ARGUMENT, YarLColumnDefine(n, 9, name, 4, YARL_LIBTYPE_TEXT, 1, 0, 0));
  EXPECT_EQ(YARL_STS_ARGUMENT, YarLColumnDefine(n, 8, &status, 4, YARL_LIBTYPE_DOUBLE, 1, 0, 0));
  std::vector<std::string> rows;
  // Each fetch overwrites the same buffers, so a row is copied out before the next one.
  while (YarLOutputFetch(n, 0) == 0)
    rows.push_back(std::string(name) + "|" + comment + "|" + runtime + "|" + std::to_string((int)status));
  // The empty comment in the second row also shows that nothing of the first row's text stays in
  // the buffer.
  EXPECT_EQ((std::vector<std::string>{"@ONE|\x93\xfa|\x82\xa2\x82\xa2\x82\xa6|1", "@TWO||\x82\xcd\x82\xa2|1"}), rows);

  ASSERT_EQ(0, YarlExec(o, "display function"));
  uint32_t columns = 0, count = 0;
  ASSERT_EQ(0, YarlOutputSize(o, &columns, &count));
  ASSERT_EQ(8u, columns);
  ASSERT_EQ(2u, count);
  YARLDESC *descriptors = nullptr;
  ASSERT_EQ(0, YarlOutputDescribe(o, &descriptors));
  // LIBYARL counts columns from 0: the comment, column 6 above, is 5 here, and the last column is
  // 7.
  EXPECT_STREQ("comment", descriptors[5].name);
  EXPECT_EQ((uint32_t)YARL_VALUE_TEXT, descriptors[5].type);
  EXPECT_EQ((uint32_t)YARL_VALUE_DOUBLE, descriptors[7].type);
  void *names = nullptr, *statuses = nullptr;
  ASSERT_EQ(0, YarlOutputColumn(o, 1, nullptr, nullptr, &names));
  ASSERT_EQ(0, YarlOutputColumn(o, 7, nullptr, nullptr, &statuses));
  // A column comes as an array over the rows, so index 1 is the second row.
  EXPECT_STREQ("@TWO", ((const char **)names)[1]);
  EXPECT_EQ(1.0, ((double *)statuses)[1]);
  EXPECT_EQ(YARL_STS_ARGUMENT, YarlOutputColumn(o, 8, nullptr, nullptr, &names));

  // A statement without output.
  ASSERT_EQ(0, YarlExec(o, "drop function '@TWO'"));
  ASSERT_EQ(0, YarlOutputSize(o, &columns, &count));
  EXPECT_EQ(0u, columns + count);
  EXPECT_EQ(YARL_STS_ARGUMENT, YarlOutputDescribe(o, &descriptors));
  ASSERT_EQ(0, YarLExec(n, "refresh custom definitions on application 'Retail'", 0));
  EXPECT_EQ(0u, rec.columnCount + rec.rowCount);
  // With no output the fetch reports the end at once rather than an argument error.
  EXPECT_EQ(YARL_STS_END, YarLOutputFetch(n, 0));
}

TEST_F(YarlLibraries, MessagesComeOneAtATimeInOrder) {
  YARLSESSIONREC rec = attached();
  uint16_t n = 0, o = 0;
  ASSERT_EQ(0, YarLSetSession("ALPHA", "admin", "", &rec, &n));
  ASSERT_EQ(0, YarlSetSession("ALPHA", "admin", "", &o, lib.inst, admin, lib.local));
  const char *bad = "drop function 'Nowhere'.'@X'";
  // The particular cause comes first, the general notice that the statement was not done second.
  const std::vector<std::string> expected = {qor::messageFor(qor::Msg::YarlNoApplication, {"Nowhere"}),
                                             qor::messageFor(qor::Msg::StatementNotDone, {})};

  ASSERT_EQ(YARL_STS_STATEMENT, YarLExec(n, bad, 0));
  std::vector<std::string> got;
  // YarLExec has put the first message in the record already, so the loop reads before it fetches.
  // The bound of 10 keeps a library that never reports the end from hanging the test.
  for (int i = 0; i < 10 && rec.message[0]; ++i) {
    got.push_back(rec.message);
    if (YarLMessageFetch(n) != 0) break;
  }
  EXPECT_EQ(expected, got);
  EXPECT_EQ(YARL_STS_END, YarLMessageFetch(n));
  EXPECT_STREQ("", rec.message);

  ASSERT_EQ(YARL_STS_STATEMENT, YarlExec(o, bad));
  // LIBYARL has no record to fill, so its first fetch must deliver the first message.
  got.clear();
  const char *text = nullptr;
  while (got.size() < 10 && YarlMessageFetch(o, nullptr, nullptr, &text) == 0) got.push_back(text);
  EXPECT_EQ(expected, got);

  // A new statement drops the messages nobody fetched.
  ASSERT_EQ(YARL_STS_STATEMENT, YarlExec(o, bad));
  ASSERT_EQ(0, YarlExec(o, "display macro"));
  EXPECT_EQ(YARL_STS_END, YarlMessageFetch(o, nullptr, nullptr, &text));
  ASSERT_EQ(YARL_STS_STATEMENT, YarLExec(n, bad, 0));
  ASSERT_EQ(0, YarLExec(n, "display macro", 0));
  // The text is emptied by the successful statement itself, before any fetch.
  EXPECT_STREQ("", rec.message);
  EXPECT_EQ(YARL_STS_END, YarLMessageFetch(n));
}

// The test aid makes the libraries behave like a faulty one that never reports the end.
TEST_F(YarlLibraries, EndlessFetchesForCallersBounds) {
  YARLSESSIONREC rec = attached();
  uint16_t n = 0, o = 0;
  ASSERT_EQ(0, YarLSetSession("ALPHA", "admin", "", &rec, &n));
  ASSERT_EQ(0, YarlSetSession("ALPHA", "admin", "", &o, lib.inst, admin, lib.local));
  YarLXTestEndless(1);
  YarlXTestEndless(1);
  // The listing has three rows: the admin's log-in and the two attached sessions. Five fetches
  // therefore pass the end, and the last two repeat row 3. No column is bound, so nothing is
  // written.
  ASSERT_EQ(0, YarLExec(n, "display session all", 0));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(0, YarLOutputFetch(n, 0));
  // The statement succeeded and left no message, so these are made up by the library.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(0, YarLMessageFetch(n));
  const char *text = nullptr;
  // This session has not run a statement at all and still gets messages.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(0, YarlMessageFetch(o, nullptr, nullptr, &text));
}

}  // namespace
