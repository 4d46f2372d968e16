// Substitution variables and location aliases kept by the embedded server: who may change
// them at which scope, the name and length rules, and alias passwords that are stored sealed
// and never handed back.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "qorapin.h"
#include "test_qorapin_support.h"

namespace {

// admin: supervisor; ann administers the application Retail; dan designs Retail Brews only;
// bob reads Retail Brews; carl holds nothing.
const char kVariableStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0 ann-pw
user dan 0 dan-pw
user bob 0 bob-pw
user carl 0 carl-pw
app Retail
db Retail Brews
db Retail Interim
appaccess ann Retail 0x0377
dbaccess dan Retail Brews 0x0137
dbaccess bob Retail Brews 0x0111
variable - - Year 2026
variable Retail - Region East
variable Retail Brews Month Jan
locationalias Retail Brews Remote far.example Finance Plan reader seeded-secret-pw
)";

// Fixture for the variable and alias tests. Each test gets its own store seeded from
// kVariableStore, so nothing created or deleted in one test reaches another. The store is declared
// before the library and so is built first and torn down last; keep that order, because the
// library works on the store's files.
class VariableTest : public ::testing::Test {
 protected:
  qortest::Store store{kVariableStore};
  qortest::Library lib;

  // Derives the password from the name: "ann" gives "ann-pw", and admin alone has one of its own.
  // A user added to kVariableStore must follow this pattern. A refused log-in is reported but does
  // not stop the test.
  QORHCTX login(const char *user) {
    QORHCTX ctx = 0;
    std::string pw = strcmp(user, "admin") == 0 ? "sup3r-secret" : std::string(user) + "-pw";
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", user, pw.c_str(), nullptr, &ctx)) << user;
    return ctx;
  }
  // The alias calls take no application or database and work on the context's active one, so their
  // tests log in through here.
  QORHCTX active(const char *user, const char *app = "Retail", const char *db = "Brews") {
    QORHCTX ctx = login(user);
    uint16_t access = 0;
    EXPECT_EQ(0, QorSetActive(ctx, app, db, &access)) << user;
    return ctx;
  }
  // Empty strings select the scope: no application and no database means the server, an
  // application alone means that application. Name and value are cut to their fields and stay
  // terminated because the record starts zeroed. Server, application and database are copied
  // without a length check, so pass only names that fit.
  static QorSubstVar record(const char *app, const char *db, const char *name, const char *value) {
    QorSubstVar v = {};
    strcpy(v.server, "ALPHA");
    strcpy(v.application, app);
    strcpy(v.database, db);
    strncpy(v.name, name, sizeof v.name - 1);
    strncpy(v.value, value, sizeof v.value - 1);
    return v;
  }
  // The names and values the scope lists, "name=value;" each.
  std::string listed(QORHCTX ctx, const char *app, const char *db) {
    // The record serves only as a scope here, its name and value left empty. Each entry of the
    // result carries its own application and database in front, so a server variable reads
    // "//Year=2026;" and a database's "Retail/Brews/Month=Jan;".
    QorSubstVar scope = record(app, db, "", "");
    uint32_t n = 0;
    QorSubstVar *list = nullptr;
    EXPECT_EQ(0, QorListVariables(ctx, &scope, &n, &list));
    std::string out;
    for (uint32_t i = 0; i < n; ++i)
      out += std::string(list[i].application) + "/" + list[i].database + "/" + list[i].name + "=" + list[i].value + ";";
    QorFree(lib.inst, list);
    return out;
  }
  // Every file of the store, concatenated.
  std::string allStoreBytes(const std::string &dir) {
    // The folder must end in a backslash, since the pattern and the file names are appended
    // directly; the recursive call adds one for each subfolder.
    std::string out;
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((dir + "*").c_str(), &fd);
    if (f == INVALID_HANDLE_VALUE) return out;
    do {
      std::string name = fd.cFileName;
      // Following these two entries would walk the same folder or its parent again without end.
      if (name == "." || name == "..") continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        out += allStoreBytes(dir + name + "\\");
      else
        out += qortest::readText(dir + name);
    } while (FindNextFileA(f, &fd));
    FindClose(f);
    return out;
  }
};

// Each user's rights at the three scopes: a server variable needs a supervisor, an
// application's the application rights (0x0200), a database's the database rights (0x0020).
TEST_F(VariableTest, ChangesNeedTheRightsOfTheirScope) {
  struct Row {
    const char *user;
    QORSTS server, application, database;
  } rows[] = {
      {"admin", 0, 0, 0},
      {"ann", QOR_STS_ACCESS, 0, 0},
      {"dan", QOR_STS_ACCESS, QOR_STS_ACCESS, 0},
      {"bob", QOR_STS_ACCESS, QOR_STS_ACCESS, QOR_STS_ACCESS},
      {"carl", QOR_STS_ACCESS, QOR_STS_ACCESS, QOR_STS_ACCESS},
  };
  for (const Row &r : rows) {
    QORHCTX ctx = login(r.user);
    // One name per user, such as "V_ann", keeps a later user's create from being answered with
    // QOR_STS_EXISTS, which would hide the check of rights.
    std::string name = std::string("V_") + r.user;
    struct {
      const char *app, *db;
      QORSTS expected;
    } scopes[] = {{"", "", r.server}, {"Retail", "", r.application}, {"Retail", "Brews", r.database}};
    for (const auto &s : scopes) {
      QorSubstVar v = record(s.app, s.db, name.c_str(), "1");
      EXPECT_EQ(s.expected, QorCreateVariable(ctx, &v)) << r.user << " " << s.app << "/" << s.db;
      // The seeded variable of the same scope: deleting needs the same rights.
      const char *seeded = !*s.app ? "Year" : !*s.db ? "Region" : "Month";
      QorSubstVar old = record(s.app, s.db, seeded, "");
      // Deleting is tried only where it must be refused. The three seeded variables therefore
      // survive all five users and can still be found in the listing below.
      if (s.expected != 0) {
        EXPECT_EQ(s.expected, QorDeleteVariable(ctx, &old)) << r.user << " " << s.app;
      }
    }
  }
  QORHCTX admin = login("admin");
  // Nine entries: the three seeded ones, then three by admin, two by ann and one by dan, in the
  // order they were made. Bob and carl left nothing behind.
  EXPECT_EQ("//Year=2026;Retail//Region=East;Retail/Brews/Month=Jan;//V_admin=1;Retail//V_admin=1;"
            "Retail/Brews/V_admin=1;Retail//V_ann=1;Retail/Brews/V_ann=1;Retail/Brews/V_dan=1;",
            listed(admin, "Retail", "Brews"));
}

TEST_F(VariableTest, CreateAndDeleteFollowTheNameRules) {
  QORHCTX admin = login("admin");
  // The rows run in order on one store, and those expected to give 0 leave their variable there
  // for the listing at the end of the test.
  struct Row {
    const char *app, *db, *name, *value;
    QORSTS create;
  } rows[] = {
      {"", "", "year", "2027", QOR_STS_EXISTS},                // letter case ignored
      {"Retail", "", "Year", "x", 0},                          // another scope, another variable
      {"", "", "Bad-Name", "x", QOR_STS_NAME},
      {"", "", "", "x", QOR_STS_NAME},
      {"", "", "Has Blank", "x", QOR_STS_NAME},
      {"", "", "\x82\xa0\x82\xa2_1", "kana name", 0},           // letters of any script
      {"", "", "Tabbed", "a\tb", QOR_STS_ARGUMENT},             // would break the record's line
      {"", "Brews", "NoApp", "x", QOR_STS_ARGUMENT},
      {"Nowhere", "", "Lost", "x", QOR_STS_NO_APP},
      {"Retail", "Gone", "Lost", "x", QOR_STS_NO_DB},
  };
  for (const Row &r : rows) {
    QorSubstVar v = record(r.app, r.db, r.name, r.value);
    EXPECT_EQ(r.create, QorCreateVariable(admin, &v)) << r.name;
  }
  // The longest name and value fit; one byte more does not.
  std::string name80(80, 'N'), value255(255, 'v');
  // 80 bytes of name and 255 of value. Had record() or the server cut either, the final listing,
  // which compares both in full, would show it.
  QorSubstVar longest = record("", "", name80.c_str(), value255.c_str());
  EXPECT_EQ(0, QorCreateVariable(admin, &longest));
  QorSubstVar unterminated = longest;
  // Fills the whole field and leaves no terminating zero. The value is the one just accepted, so
  // the name alone causes the refusal.
  memset(unterminated.name, 'M', sizeof unterminated.name);
  EXPECT_EQ(QOR_STS_ARGUMENT, QorCreateVariable(admin, &unterminated));
  QorSubstVar otherServer = record("", "", "Elsewhere", "x");
  // The context is logged in on ALPHA; a record naming another server is refused rather than
  // applied to the session's own.
  strcpy(otherServer.server, "BETA");
  EXPECT_EQ(QOR_STS_ARGUMENT, QorCreateVariable(admin, &otherServer));

  // A change is a delete and a create; deleting what is gone is refused.
  QorSubstVar year = record("", "", "YEAR", "");
  // "YEAR" finds the seeded "Year". The second delete finds nothing although Retail still has a
  // Year of its own: a delete looks only in the scope given.
  EXPECT_EQ(0, QorDeleteVariable(admin, &year));
  EXPECT_EQ(QOR_STS_NO_OBJECT, QorDeleteVariable(admin, &year));
  QorSubstVar next = record("", "", "Year", "2027");
  EXPECT_EQ(0, QorCreateVariable(admin, &next));
  // Year was seeded first and now comes last, because creating it again puts it at the end. Month
  // is absent: with no database given, only the server's and the application's variables are
  // listed.
  EXPECT_EQ("Retail//Region=East;Retail//Year=x;//\x82\xa0\x82\xa2_1=kana name;//" + name80 + "=" + value255 +
                ";//Year=2027;",
            listed(admin, "Retail", ""));
}

TEST_F(VariableTest, AliasesAreListedInFiveBlocksWithoutPasswords) {
  QORHCTX ann = active("ann");
  EXPECT_EQ(0, QorCreateLocationAlias(ann, "Second", "near.example", "Demo", "Main", "writer", "pw2"));
  uint16_t n = 0;
  char **aliases = nullptr, **hosts = nullptr, **apps = nullptr, **dbs = nullptr, **users = nullptr;
  // The five blocks run in parallel: index i in each belongs to the same alias. There is no block
  // for passwords.
  ASSERT_EQ(0, QorGetLocationAliasList(ann, &n, &aliases, &hosts, &apps, &dbs, &users));
  ASSERT_EQ(2, n);
  std::string seen;
  for (uint16_t i = 0; i < n; ++i)
    seen += std::string(aliases[i]) + "," + hosts[i] + "," + apps[i] + "," + dbs[i] + "," + users[i] + ";";
  EXPECT_EQ("Remote,far.example,Finance,Plan,reader;Second,near.example,Demo,Main,writer;", seen);
  // One QorFree per block releases its strings as well, which the count of live blocks confirms.
  for (char **block : {aliases, hosts, apps, dbs, users}) EXPECT_EQ(0, QorFree(lib.inst, block));
  EXPECT_EQ(0, qortest::liveBlocks());

  // Another database of the application has none of them.
  QORHCTX other = active("ann", "Retail", "Interim");
  // The five pointers still hold the addresses freed above, so a null afterwards can only have
  // been written by this call.
  ASSERT_EQ(0, QorGetLocationAliasList(other, &n, &aliases, &hosts, &apps, &dbs, &users));
  EXPECT_EQ(0, n);
  EXPECT_EQ(nullptr, aliases);
}

TEST_F(VariableTest, AliasChangesFollowRightsAndLimits) {
  QORHCTX dan = active("dan"), bob = active("bob");
  // A password is a log-in's: at most QOR_PASSWORD_MAX (99) bytes.
  std::string pw99(QOR_PASSWORD_MAX, 'p'), pw100(QOR_PASSWORD_MAX + 1, 'p');
  // Alias, host and user take up to 30 bytes, application and database up to 8. An alias that is
  // too long is a bad name (QOR_STS_NAME), while the other fields give QOR_STS_ARGUMENT.
  std::string name30(30, 'a'), name31(31, 'a');
  struct Row {
    QORHCTX ctx;
    std::string alias, host, app, db, user, password;
    QORSTS expected;
  } rows[] = {
      {bob, "ByReader", "h", "A", "B", "u", "p", QOR_STS_ACCESS},
      {dan, "remote", "h", "A", "B", "u", "p", QOR_STS_EXISTS},  // letter case ignored
      {dan, "Bad-Alias", "h", "A", "B", "u", "p", QOR_STS_NAME},
      {dan, name31, "h", "A", "B", "u", "p", QOR_STS_NAME},
      {dan, "LongHost", std::string(31, 'h'), "A", "B", "u", "p", QOR_STS_ARGUMENT},
      {dan, "LongApp", "h", "ABCDEFGHI", "B", "u", "p", QOR_STS_ARGUMENT},
      {dan, "NoUser", "h", "A", "B", "", "p", QOR_STS_ARGUMENT},
      {dan, "LongPw", "h", "A", "B", "u", pw100, QOR_STS_ARGUMENT},
      {dan, name30, std::string(30, 'h'), "ABCDEFGH", "ABCDEFGH", std::string(30, 'u'), pw99, 0},
  };
  for (const Row &r : rows)
    EXPECT_EQ(r.expected, QorCreateLocationAlias(r.ctx, r.alias.c_str(), r.host.c_str(), r.app.c_str(),
                                                 r.db.c_str(), r.user.c_str(), r.password.c_str()))
        << r.alias;
  // The order matters: bob is refused while the alias still exists, dan then removes it in another
  // letter case, and only after that is it reported as missing.
  EXPECT_EQ(QOR_STS_ACCESS, QorDeleteLocationAlias(bob, "Remote"));
  EXPECT_EQ(0, QorDeleteLocationAlias(dan, "REMOTE"));
  EXPECT_EQ(QOR_STS_NO_OBJECT, QorDeleteLocationAlias(dan, "Remote"));
  // Without an active database there is no place for aliases.
  QORHCTX plain = login("admin");
  // Admin is a supervisor and the alias exists in Retail Brews, so neither rights nor a wrong name
  // can explain the refusal, only the missing active database.
  EXPECT_EQ(QOR_STS_NO_ACTIVE, QorDeleteLocationAlias(plain, name30.c_str()));
}

TEST_F(VariableTest, AliasPasswordsAreStoredSealed) {
  QORHCTX admin = active("admin");
  const char kTyped[] = "Typed-Pass-4711";
  EXPECT_EQ(0, QorCreateLocationAlias(admin, "Sealed", "h", "A", "B", "u", kTyped));
  std::string bytes = allStoreBytes(store.store);
  // Proves that the scan really read the alias records. Without it, the searches below would also
  // pass on an empty string.
  EXPECT_NE(std::string::npos, bytes.find("Sealed")) << "the alias itself is stored";
  EXPECT_EQ(std::string::npos, bytes.find(kTyped));
  // This password came in with the seeded store and not through QorCreateLocationAlias, so that
  // way in is checked too.
  EXPECT_EQ(std::string::npos, bytes.find("seeded-secret-pw"));
  EXPECT_EQ(std::string::npos, qortest::journal().find(kTyped));
}

}  // namespace
