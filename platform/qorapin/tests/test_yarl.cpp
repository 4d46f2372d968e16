// The admin-language interpreter: every statement form, quoting, malformed and trailing text,
// unknown names and refused rights, on a small store held in memory.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>

#include "qor_yarl.h"

using namespace qor;

namespace {

// Stands in for the real store. Statements read and change the vectors directly, while
// logoutSessions and killRequests only record the numbers they are given and leave the session
// list as it was. Tests can therefore check which sessions a statement reached.
class MemoryStore : public YarlStore {
 public:
  std::vector<YarlDefinition> definitions;
  std::vector<YarlSession> sessions;
  // Any other name, such as 'Nope', is an unknown application to the tests.
  std::vector<std::string> applications{"Retail", "Demo"};
  // When set, loading, saving, listing, logging off and killing report failure; applicationExists
  // and now still answer.
  bool broken = false;
  // Counts only saves that succeeded, so 0 after a refused statement means the definitions were
  // not written.
  int saves = 0;

  bool loadDefinitions(std::vector<YarlDefinition> &out) override {
    // The list is filled in even when the load reports failure, so the interpreter has to go by
    // the result and not by what it finds in out.
    out = definitions;
    return !broken;
  }
  bool saveDefinitions(const std::vector<YarlDefinition> &all) override {
    // Checked before anything changes, so a failed save leaves the definitions as they were.
    if (broken) return false;
    // Through the file's text, so that every statement also round-trips the format.
    definitions = yarlParseDefinitions(yarlDefinitionsText(all));
    ++saves;
    return true;
  }
  bool applicationExists(const std::string &a) override {
    // The sizes are compared first because strncasecmp looks at a.size() bytes only: without that
    // check "Ret" would pass for Retail.
    for (const std::string &x : applications)
      if (x.size() == a.size() && strncasecmp(x.c_str(), a.c_str(), a.size()) == 0) return true;
    return false;
  }
  bool listSessions(std::vector<YarlSession> &out) override {
    out = sessions;
    return !broken;
  }
  // A fixed clock makes elapsed times exact: a login at 400 is always 600 seconds old.
  int64_t now() override { return 1000; }
  // Numbers pile up over the life of the store and are not cleared, so tests that check them use a
  // new store for each statement.
  std::vector<uint32_t> ended, killed;
  bool logoutSessions(const std::vector<uint32_t> &numbers, const std::string &) override {
    // The numbers are noted before the result is decided, so a call on a broken store leaves its
    // trace too.
    ended.insert(ended.end(), numbers.begin(), numbers.end());
    return !broken;
  }
  bool killRequests(const std::vector<uint32_t> &numbers, const std::string &) override {
    killed.insert(killed.end(), numbers.begin(), numbers.end());
    return !broken;
  }
};

// The flag alone carries the rights; the two callbacks stay unset.
YarlCaller supervisor() {
  YarlCaller c;
  c.user = "admin";
  c.supervisor = true;
  return c;
}

// A user holding application administration on Retail only.
YarlCaller retailAdmin() {
  YarlCaller c;
  c.user = "ann";
  // Application names match in any case, so 'RETAIL' in a statement falls under the same right.
  c.administers = [](const std::string &a) { return strcasecmp(a.c_str(), "retail") == 0; };
  // Names the users who are supervisors themselves. An application's administrator may not act on
  // their sessions, even on his own application.
  c.supervises = [](const std::string &user) { return user == "admin" || user == "root"; };
  return c;
}

// Neither flag nor callbacks are set, so the interpreter has to treat a missing callback as a
// right not held.
YarlCaller plainUser() {
  YarlCaller c;
  c.user = "bob";
  return c;
}

// The cells of a result as texts: numbers as whole numbers, the way the tests compare them.
std::vector<std::string> row(const YarlResult &r, size_t i) {
  std::vector<std::string> out;
  for (size_t c = 0; c < r.columns.size(); ++c) {
    const YarlValue &v = r.rows[i][c];
    // The column's type decides which half of the value is read, and the cast drops any fraction.
    // The row index must exist, as it is not checked here.
    out.push_back(r.columns[c].type == YARL_NUMBER ? std::to_string((long long)v.number) : v.text);
  }
  return out;
}

// The texts expected in the seventh column of a function listing, with and without the runtime
// property. Written as bytes, they do not depend on the encoding of this source file.
const char kYes[] = "\x82\xcd\x82\xa2";
const char kNo[] = "\x82\xa2\x82\xa2\x82\xa6";

}  // namespace

TEST(YarlInterpreter, StatementsAcceptedOrRefused) {
  struct Case {
    const char *statement;
    bool ok;
    // Only the start is compared, so the wording after the position or the name may change freely.
    const char *message;  // start of the first message when refused
  };
  // The cases run in this order on one store, and some rely on earlier ones: the drops near the
  // end of the accepted forms remove what the create statements made, '@one' finding '@ONE'. The
  // store holds no sessions, so a scope that matches nothing succeeds while a number fails.
  // Positions count bytes from 1: "display function" has 16, so the semicolon is at 17; a wrong
  // word is reported at its first byte, and a missing one just past the end, as three blanks give
  // 4.
  const Case cases[] = {
      // Every form that is accepted, keywords in any case and spread over lines.
      {"create or replace function 'Retail'.'@ONE' as \r\n'com.x.Fn.one'", true, ""},
      {"CREATE Or Replace FUNCTION '@TWO' as 'a.b'\r\nspec '@TWO(x)'\r\ncomment 'c'\r\nwith property runtime",
       true, ""},
      {"create or replace macro 'Retail'.'@M'(@a, @b) as \r\n'@a + @b' spec '@M(x)' comment 'sum'", true, ""},
      {"create or replace macro '@G' as 'x'", true, ""},
      {"display function", true, ""},
      {"display function on application 'Retail'", true, ""},
      {"display macro on application 'demo'", true, ""},
      {"display macro", true, ""},
      {"display session all", true, ""},
      {"refresh custom definitions on application 'Retail'", true, ""},
      {"drop function 'Retail'.'@one'", true, ""},
      {"drop macro '@G'", true, ""},
      // Every scope of logging off and killing; a number names a session that must exist.
      {"alter system logout session 12", false, "Session 12 does not exist"},
      {"alter system logout session all force", true, ""},
      {"alter system logout session on application 'A'", true, ""},
      {"alter system logout session on database 'A'.'B' force", true, ""},
      {"alter system logout session by user 'u'", true, ""},
      {"alter system logout session by user 'u' on application 'A' force", true, ""},
      {"alter system logout session by user 'u' on database 'A'.'B'", true, ""},
      {"alter system kill request 3", false, "Session 3 does not exist"},
      {"alter system kill request all", true, ""},
      {"alter system kill request on application 'A'", true, ""},
      {"alter system kill request on database 'A'.'B'", true, ""},
      {"alter system kill request by user 'u'", true, ""},
      {"alter system kill request by user 'u' on application 'A'", true, ""},
      {"alter system kill request by user 'u' on database 'A'.'B'", true, ""},
      // Malformed and trailing text: the position is that of the offending byte, from 1.
      {"", false, "Syntax error at position 1:"},
      {"   ", false, "Syntax error at position 4:"},
      {"select * from x", false, "Syntax error at position 1:"},
      {"display function;", false, "Syntax error at position 17:"},
      {"display functions", false, "Syntax error at position 9:"},
      {"display session all extra", false, "Syntax error at position 21:"},
      {"display function on application Retail", false, "Syntax error at position 33:"},
      {"display function on application 'Retail", false, "Syntax error at position 33:"},
      {"create function 'x' as 'a.b'", false, "Syntax error at position 8:"},
      {"create or replace function 'x' as 'ab'", false, "Syntax error at position 35:"},
      {"create or replace function 'x' as 'a.b' comment 'c' spec 's'", false, "Syntax error at position 53:"},
      {"create or replace macro 'x'(a as 'y'", false, "Syntax error at position 28:"},
      {"create or replace macro 'x' as 'y' with property runtime", false, "Syntax error at position 36:"},
      {"alter system kill request 3 force", false, "Syntax error at position 29:"},
      {"alter system logout session 12x", false, "Syntax error at position 29:"},
      {"alter system logout session 99999999999", false, "Syntax error at position 29:"},
      {"alter system logout session on database 'A'", false, "Syntax error at position 44:"},
      // Unknown names.
      {"display function on application 'Nope'", false, "Application 'Nope' does not exist"},
      {"drop function 'Retail'.'@missing'", false, "Function 'Retail'.'@missing' does not exist"},
      {"drop macro '@ONE'", false, "Macro '@ONE' does not exist"},
      {"create or replace function 'Nope'.'@X' as 'a.b'", false, "Application 'Nope' does not exist"},
      {"refresh custom definitions on application 'Nope'", false, "Application 'Nope' does not exist"},
      {"create or replace function '' as 'a.b'", false, "The function name is empty"},
      {"create or replace function '\x82' as 'a.b'", false, "The function name holds a character"},
      // A scope naming what no session can carry: refused, never an empty match.
      {"alter system logout session by user 'u234567890123456789012345678901'", false,
       "The user name is longer than 30 bytes"},
      {"alter system kill request on application 'ABCDEFGHI'", false, "The application name is longer than 8 bytes"},
      {"alter system logout session on database 'A'.'ABCDEFGHI' force", false,
       "The database name is longer than 8 bytes"},
      {"alter system kill request by user 'u' on database 'A'.''", false, "The database name is empty"},
      {"alter system logout session by user 'u\x82'", false, "The user name holds a character"},
      {"alter system kill request on application 'A' extra", false, "Syntax error at position 46:"},
  };
  MemoryStore store;
  for (const Case &c : cases) {
    // Run as supervisor, so a refusal here comes from the statement and not from missing rights.
    YarlResult r = yarlExecute(c.statement, supervisor(), store);
    EXPECT_EQ(c.ok, r.ok) << c.statement;
    if (!c.ok) {
      // Fatal, because the next check reads messages[0].
      ASSERT_EQ(1u, r.messages.size()) << c.statement;
      EXPECT_EQ(0u, r.messages[0].find(c.message)) << c.statement << " gave: " << r.messages[0];
      // A refused statement hands back no columns or rows, so a caller cannot take a partial
      // result for a listing.
      EXPECT_TRUE(r.columns.empty() && r.rows.empty()) << c.statement;
    }
  }
}

TEST(YarlInterpreter, QuotesInsideValuesAreDoubledAndKept) {
  MemoryStore store;
  // Two quotes inside a value stand for one: the four between the brackets come back as two,
  // giving don't ('').
  ASSERT_TRUE(yarlExecute("create or replace function 'Retail'.'@it''s' as 'a.b' comment 'don''t ('''')'",
                          supervisor(), store).ok);
  // The quoted bracket must not end the parameter list. The list is kept as typed, with its quotes
  // and outer brackets.
  ASSERT_TRUE(yarlExecute("create or replace macro '@q'(@a, ')') as 'x'", supervisor(), store).ok);
  YarlResult r = yarlExecute("display function", supervisor(), store);
  ASSERT_EQ(1u, r.rows.size());
  EXPECT_EQ("@it's", r.rows[0][1].text);
  EXPECT_EQ("don't ('')", r.rows[0][5].text);
  r = yarlExecute("display macro", supervisor(), store);
  ASSERT_EQ(1u, r.rows.size());
  EXPECT_EQ("(@a, ')')", r.rows[0][2].text);
  // Tabs and line ends in values survive the file.
  ASSERT_TRUE(yarlExecute("create or replace function '@t' as 'a.b' spec 'x\ty' comment 'l1\r\nl2%41'",
                          supervisor(), store).ok);
  // The name matches in any case, but a name without an application looks only among the global
  // definitions.
  r = yarlExecute("drop function '@IT''S'", supervisor(), store);
  EXPECT_FALSE(r.ok) << "the application-scoped one is not the global one";
  r = yarlExecute("display function", supervisor(), store);
  ASSERT_EQ(2u, r.rows.size());
  // A raw tab would split the field when the definitions are written out as text, so it must be
  // escaped on saving and restored on loading.
  EXPECT_EQ("x\ty", r.rows[1][4].text);
  // The percent sign has to be escaped as well, or %41 would be decoded on loading instead of
  // coming back as those three characters.
  EXPECT_EQ("l1\r\nl2%41", r.rows[1][5].text);
}

TEST(YarlInterpreter, ListingsAndStatusesFollowTheDefinitions) {
  MemoryStore store;
  // A seeded function of the short form counts as loaded.
  store.definitions = yarlParseDefinitions("-\t@SEEDED\t@SEEDED(x)\r\nDemo\t@DEMO\ttext\r\n");
  const char *made[] = {
      "create or replace function 'Retail'.'@F' as 'pkg.Cls.m' spec '@F(a)' with property runtime",
      "create or replace function '@GLOBAL' as 'g.h'",
      "create or replace macro 'Retail'.'@MAC'(a) as '@a'",
  };
  for (const char *s : made) ASSERT_TRUE(yarlExecute(s, supervisor(), store).ok) << s;

  // The application is written in lower case and still finds Retail.
  YarlResult r = yarlExecute("display function on application 'retail'", supervisor(), store);
  ASSERT_EQ(8u, r.columns.size());
  // The last column is the status: 1 for created, 2 for loaded, 3 for replaced.
  EXPECT_EQ(YARL_NUMBER, r.columns[7].type);
  ASSERT_EQ(3u, r.rows.size());  // Retail's own, then the global ones; Demo's not
  // The target is split at its last dot: 'pkg.Cls.m' gives the class pkg.Cls and the method m.
  EXPECT_EQ((std::vector<std::string>{"Retail", "@F", "pkg.Cls", "m", "@F(a)", "", kYes, "1"}), row(r, 0));
  EXPECT_EQ((std::vector<std::string>{"", "@SEEDED", "", "", "@SEEDED(x)", "", kNo, "2"}), row(r, 1));
  EXPECT_EQ((std::vector<std::string>{"", "@GLOBAL", "g", "h", "", "", kNo, "1"}), row(r, 2));
  // Without an application the listing covers all scopes, so Demo's function joins the three
  // above.
  EXPECT_EQ(4u, yarlExecute("display function", supervisor(), store).rows.size());

  // Refresh loads Retail's definitions; replacing a loaded one marks it replaced, replacing
  // one not yet loaded leaves it created.
  ASSERT_TRUE(yarlExecute("refresh custom definitions on application 'Retail'", supervisor(), store).ok);
  // The definition is found in any case and replaced whole. The name takes the new spelling, @f,
  // while the application stays Retail; the specification and the runtime property, not given
  // again, are gone.
  ASSERT_TRUE(yarlExecute("create or replace function 'RETAIL'.'@f' as 'x.y'", supervisor(), store).ok);
  ASSERT_TRUE(yarlExecute("create or replace function '@global' as 'x.y'", supervisor(), store).ok);
  r = yarlExecute("display function on application 'Retail'", supervisor(), store);
  EXPECT_EQ((std::vector<std::string>{"Retail", "@f", "x", "y", "", "", kNo, "3"}), row(r, 0));
  // Refreshing Retail did not load the global function, so replacing it leaves it at 1.
  EXPECT_EQ("1", row(r, 2)[7]);
  r = yarlExecute("display macro on application 'Retail'", supervisor(), store);
  ASSERT_EQ(7u, r.columns.size());
  // Macros have no runtime column, hence seven columns. The 2 shows that the refresh loads macros
  // along with functions.
  EXPECT_EQ((std::vector<std::string>{"Retail", "@MAC", "(a)", "@a", "", "", "2"}), row(r, 0));

  // A store that cannot be read fails the statement with a message.
  store.broken = true;
  r = yarlExecute("display function", supervisor(), store);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(1u, r.messages.size());
}

TEST(YarlInterpreter, ChangesNeedTheRightsOfTheirScope) {
  struct Case {
    const char *statement;
    // In the same order as the callers array below. Retail's administrator may change only
    // definitions of Retail; global ones, without an application, need a supervisor. Listing is
    // open to everyone.
    bool supervisorOk, retailAdminOk, plainOk;
  };
  const Case cases[] = {
      {"create or replace function 'Retail'.'@A' as 'a.b'", true, true, false},
      {"create or replace function 'Demo'.'@A' as 'a.b'", true, false, false},
      {"create or replace macro '@A' as 'x'", true, false, false},
      {"refresh custom definitions on application 'Retail'", true, true, false},
      {"refresh custom definitions on application 'Demo'", true, false, false},
      {"display function on application 'Demo'", true, true, true},
      {"display macro", true, true, true},
  };
  const YarlCaller callers[] = {supervisor(), retailAdmin(), plainUser()};
  for (const Case &c : cases) {
    const bool expected[] = {c.supervisorOk, c.retailAdminOk, c.plainOk};
    for (int who = 0; who < 3; ++who) {
      // A new store for each caller, so one caller's success cannot affect what the next one is
      // told.
      MemoryStore store;
      YarlResult r = yarlExecute(c.statement, callers[who], store);
      EXPECT_EQ(expected[who], r.ok) << c.statement << " by " << callers[who].user;
      if (!r.ok) {
        // A refusal must come before the write, not be reported after it.
        EXPECT_EQ(0, store.saves);
        // at() throws when there is no message, where [] would read past the end.
        EXPECT_NE(std::string::npos, r.messages.at(0).find(callers[who].user));
      }
    }
  }
  // A drop is refused before it is known whether the definition exists.
  MemoryStore store;
  ASSERT_TRUE(yarlExecute("create or replace function '@G' as 'a.b'", supervisor(), store).ok);
  YarlResult r = yarlExecute("drop function '@G'", retailAdmin(), store);
  EXPECT_FALSE(r.ok);
  // The definition is still listed, so the refused drop removed nothing.
  EXPECT_EQ(1u, yarlExecute("display function", plainUser(), store).rows.size());
}

TEST(YarlInterpreter, SessionListShowsWhatTheCallerMaySee) {
  MemoryStore store;
  auto session = [](uint32_t n, const char *user, const char *app, const char *db) {
    YarlSession s;
    s.number = n;
    s.user = user;
    s.loginTime = 400;
    s.application = app;
    s.database = db;
    // A session on no application has no time of entering one. The listing must then show 0 and
    // not the distance from time zero.
    s.applicationTime = *app ? 900 : 0;
    s.source = "HOST";
    s.kind = "login";
    return s;
  };
  store.sessions = {session(1, "admin", "", ""), session(2, "ann", "Demo", "Brews"),
                    session(3, "bob", "Retail", "Brews"), session(7, "carl", "Demo", "Brews")};
  YarlResult r = yarlExecute("display session all", supervisor(), store);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(11u, r.columns.size());
  ASSERT_EQ(4u, r.rows.size());
  // With the clock at 1000, the login at 400 gives 600. In the third row the application entered
  // at 900 gives 100.
  EXPECT_EQ((std::vector<std::string>{"admin", "1", "600", "", "", "0", "", "0", "", "HOST", "login"}), row(r, 0));
  EXPECT_EQ((std::vector<std::string>{"bob", "3", "600", "Retail", "Brews", "100", "", "0", "", "HOST", "login"}),
            row(r, 2));
  // Ann administers Retail: she sees her own session and those on Retail.
  r = yarlExecute("display session all", retailAdmin(), store);
  // Session 2 is on Demo but belongs to ann, and session 3 is on Retail; sessions 1 and 7 are
  // neither hers nor on her application.
  ASSERT_EQ(2u, r.rows.size());
  EXPECT_EQ("ann", r.rows[0][0].text);
  EXPECT_EQ("bob", r.rows[1][0].text);
  r = yarlExecute("display session all", plainUser(), store);
  ASSERT_EQ(1u, r.rows.size());
  EXPECT_EQ("bob", r.rows[0][0].text);
}

// The long form has twelve fields parted by tabs, the short form three. Lines may end in either
// style.
TEST(YarlDefinitionsFile, ReadsBothFormsAndSkipsBrokenLines) {
  std::vector<YarlDefinition> d = yarlParseDefinitions(
      "-\t@A\tplain % text\n"
      "no tabs here\n"
      "App\t@B\tt\tF\tc\tm\t\t\tspec%09x\tcom\t1\t3\r\n"
      "App\t@C\tt\tF\ttoo few\n"
      "-\t@M\tx\tM\t\t\tsig\texp%25\t\t\t0\t1\n");
  // Two of the five lines fit neither form. They are dropped, and the lines after them are still
  // read.
  ASSERT_EQ(3u, d.size());
  EXPECT_EQ("plain % text", d[0].spec);  // the short form is not decoded
  // The short form carries no status field, so the status is set to loaded.
  EXPECT_EQ(2u, d[0].status);
  EXPECT_EQ("App", d[1].application);
  // In the long form %09 stands for a tab, which could not appear raw inside a field.
  EXPECT_EQ("spec\tx", d[1].spec);
  EXPECT_TRUE(d[1].runtime);
  EXPECT_EQ(3u, d[1].status);
  EXPECT_TRUE(d[2].macro);
  // A "-" in the first field marks a global definition and does not become an application's name.
  EXPECT_EQ("", d[2].application);
  EXPECT_EQ("exp%", d[2].expansion);
  // For a function with a specification the text is that specification alone; class, method and
  // comment are not added.
  EXPECT_EQ("spec\tx", yarlFunctionText(d[1]));
}

// Logging off and killing: which sessions each scope reaches, force, the caller's own session,
// requests that cannot be killed, and the rights.
TEST(YarlInterpreter, LogoutAndKillReachTheNamedSessionsTheCallerMayActOn) {
  auto session = [](uint32_t n, const char *user, const char *app, const char *request) {
    YarlSession s;
    s.number = n;
    s.user = user;
    s.application = app;
    s.database = *app ? "Brews" : "";
    // An empty request means that the session is idle; requestStart is set either way.
    s.request = request;
    s.requestStart = 990;
    return s;
  };
  // Sessions 1 and 3 are idle. Sessions 2 and 5 run requests that can be killed, while the restore
  // of 4 cannot.
  const std::vector<YarlSession> sessions = {session(1, "admin", "", ""), session(2, "ann", "Demo", "calculation"),
                                             session(3, "bob", "Retail", ""), session(4, "bob", "Demo", "restore"),
                                             session(5, "bob", "Retail", "import")};
  struct Case {
    YarlCaller caller;
    const char *statement;
    bool ok;
    // These are checked for refused statements too, since a statement can fail in part. Logging
    // off all with force ends 2, 3 and 5, leaves the restore of 4 running and therefore reports
    // failure. Missing rights stop the whole statement first: when ann logs off all, even the idle
    // session 3 on Retail stays.
    std::vector<uint32_t> ended, killed;
    const char *message;  // first message when refused
  } cases[] = {
      // the caller's own session (1) is never logged off; running requests need force
      {supervisor(), "alter system logout session all", false, {3}, {}, "The session 2 of user 'ann' runs"},
      {supervisor(), "alter system logout session all force", false, {2, 3, 5}, {2, 5}, "The restore of session 4"},
      {supervisor(), "alter system logout session 1", false, {}, {}, "A session cannot log itself off"},
      {supervisor(), "alter system logout session by user 'BOB' on application 'retail' force", true, {3, 5}, {5}, ""},
      {supervisor(), "alter system logout session on database 'Demo'.'brews' force", false, {2}, {2}, "The restore of"},
      // killing: only running requests; a restore stays; a number without a request says so
      {supervisor(), "alter system kill request all", false, {}, {2, 5}, "The restore of session 4"},
      {supervisor(), "alter system kill request 2", true, {}, {2}, ""},
      {supervisor(), "alter system kill request 3", false, {}, {}, "The session 3 of user 'bob' runs no request"},
      {supervisor(), "alter system kill request by user 'bob' on application 'Retail'", true, {}, {5}, ""},
      // ann administers Retail: its sessions and her own, nothing else
      {retailAdmin(), "alter system kill request on application 'Retail'", true, {}, {5}, ""},
      {retailAdmin(), "alter system kill request 2", true, {}, {2}, ""},
      {retailAdmin(), "alter system logout session 4 force", false, {}, {}, "User 'ann' may not log off session 4"},
      {retailAdmin(), "alter system logout session all", false, {}, {}, "User 'ann' may not log off session 1"},
      {plainUser(), "alter system kill request by user 'ann'", false, {}, {}, "User 'bob' may not kill the request of session 2"},
      {plainUser(), "alter system logout session 3", true, {3}, {}, ""},
  };
  for (Case &c : cases) {
    // ended and killed would otherwise still hold the numbers of the previous case.
    MemoryStore store;
    store.sessions = sessions;
    // Session 1 is the admin's own, the one he speaks from. For the others 0 matches no session in
    // the list, so bob can log off session 3 as one of his.
    c.caller.session = c.caller.user == "admin" ? 1 : 0;
    YarlResult r = yarlExecute(c.statement, c.caller, store);
    EXPECT_EQ(c.ok, r.ok) << c.statement;
    // Compares the order as well: numbers are expected in the order of the session list.
    EXPECT_EQ(c.ended, store.ended) << c.statement;
    // Logging off a running session with force kills its request too, so 2 and 5 turn up in both
    // lists.
    EXPECT_EQ(c.killed, store.killed) << c.statement;
    if (!c.ok) {
      ASSERT_FALSE(r.messages.empty()) << c.statement;
      EXPECT_EQ(0u, r.messages[0].find(c.message)) << c.statement << ": " << r.messages[0];
    }
  }
}

// An application's administrator leaves a supervisor's session on his application alone.
TEST(YarlInterpreter, AnApplicationsAdministratorLeavesASupervisorsSessionAlone) {
  YarlSession root, bob;
  root.number = 6;
  root.user = "root";
  root.application = "Retail";
  root.request = "calculation";
  // Copying root keeps application and request the same, so the user is the only thing that can
  // make the outcome differ.
  bob = root;
  bob.number = 7;
  bob.user = "bob";
  for (const char *statement : {"alter system logout session 6 force", "alter system kill request 6",
                                "alter system logout session on application 'Retail' force"}) {
    MemoryStore store;
    store.sessions = {root, bob};
    YarlResult r = yarlExecute(statement, retailAdmin(), store);
    EXPECT_FALSE(r.ok) << statement;
    // The third statement covers both sessions, and bob's is left alone as well: one session out
    // of reach refuses the whole scope.
    EXPECT_TRUE(store.ended.empty() && store.killed.empty()) << statement;
  }
  MemoryStore store;
  store.sessions = {root, bob};
  EXPECT_TRUE(yarlExecute("alter system logout session 7 force", retailAdmin(), store).ok);
  // The same caller and the same wording succeed on session 7, so the refusals above came from
  // whose session it was.
  EXPECT_EQ(std::vector<uint32_t>{7}, store.ended);
}
