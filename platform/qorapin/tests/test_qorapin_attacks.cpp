// Attacks on the embedded server through the real DLL, as users without the rights: names
// that try to break out of their record or folder, file and script names that climb out of
// the store, listings without access checks, the test exports, sessions that could follow a
// re-created namesake, and administrators taking over users who hold more than they do.
// Ordinary Japanese names, whose trail bytes include "|" and "\", work like any other.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qorapin.h"
#include "test_qorapin_support.h"

namespace {

using qortest::messages;

// admin: supervisor; uadm administers users only; ann owns Retail; bob owns Finance; carl
// holds nothing. BETA is another server whose files must stay out of reach.
const char kAttackStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user uadm 0x1000 uadm-pw
user ann 0 ann-pw
user bob 0 bob-pw
user carl 0 carl-pw
app Retail
db Retail Brews
app Finance
db Finance Plan
appaccess ann Retail 0x0377
appaccess bob Finance 0x0377
object Retail Brews 2048 Data east,10
object Retail Brews 2 CalcAll CALC ALL;
object Retail Brews 8 Rul rules
object Finance Plan 2048 Secret salaries
variable Finance - Budget 42
variable Finance Plan Quarter Q3
variable - - Year 2026
sqlsource Src 0 - - A,B
sqlrow Src 1,2
server BETA
user admin 0xFFFF beta-secret
sqlsource Hidden 0 - - X
sqlrow Hidden secret
)";

// Each test gets its own copy of the seeded store. Members are built in the order written and
// destroyed in reverse, so the store must stay declared before the library to exist for the
// library's whole life.
class AttackTest : public ::testing::Test {
 protected:
  qortest::Store store{kAttackStore};
  qortest::Library lib;

  // Without a password argument the seeded one is derived from the name: "ann" gives "ann-pw",
  // while admin has one of its own. gtest's ASSERT macros need a void function, so a failed login
  // is only recorded here and the test goes on with the context as it stands.
  QORHCTX login(const char *user, const char *password = nullptr) {
    QORHCTX ctx = 0;
    std::string pw = password ? password : strcmp(user, "admin") == 0 ? "sup3r-secret" : std::string(user) + "-pw";
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", user, pw.c_str(), nullptr, &ctx)) << user;
    return ctx;
  }
  std::string alpha() const { return store.store + "ALPHA\\"; }
};

// Code page 932 bytes: the trail byte of "po" is "|", of "yo" (0x97 0x5C) a backslash.
const char kPochi[] = "\x83\x7C\x83\x60";                   // user name
// The second pair, 0x83 0x7C, carries the "|" byte. The first pair, 0x83 0x8C, is what
// JapaneseNamesWorkThroughTheStore searches access.txt for at its end, so change both together;
// kPochi does not contain that pair.
const char kReport[] = "\x83\x8C\x83\x7C\x81\x5B\x83\x67";  // application name
const char kPo[] = "\x83\x7C";                              // object name

// Each row keeps its call in a closure, so it runs only inside the loop, between clearing the
// messages and checking them. The rows expecting QOR_STS_NAME are run by users who hold the rights
// for the call, so a status of QOR_STS_ACCESS there would mean that the name was not what stopped
// it.
TEST_F(AttackTest, EveryAttackIsRefused) {
  // The closures below capture these contexts by reference, so the sessions are opened first and
  // stay open until the last row has run.
  QORHCTX uadm = login("uadm"), ann = login("ann"), carl = login("carl"), admin = login("admin");
  std::string out = store.root + "out.tmp";
  // Returns only the status, since the rows look at nothing else. The count and pointer start at
  // zero and null, so a refusal that leaves them untouched skips the loop and ends in a harmless
  // free of null.
  auto readRecords = [&](QORHCTX ctx, const char *app, const char *db, const char *file) {
    uint32_t n = 0;
    char **texts = nullptr;
    QORSTS st = qORReadRecords(ctx, QOR_OBJ_TXT, app, db, file, 100, 1, &n, &texts);
    for (uint32_t i = 0; i < n; ++i) free(texts[i]);
    free(texts);
    return st;
  };
  auto readSql = [&](QORHCTX ctx, const char *source) {
    // Only the first of the twelve entries is set, to the source name; the language makes the
    // other eleven null.
    const char *request[12] = {source};
    uint16_t columns = 0, n = 0;
    QORSQLCOLUMN *names = nullptr;
    char **texts = nullptr;
    QORSTS st = qORReadSQLRecords(ctx, 10, 1, request, &columns, &names, &n, &texts);
    // Ownership is split here: each text is released with free, but the array holding them and the
    // column names go back through QorFree. In readRecords the array is released with free as
    // well.
    for (uint16_t i = 0; i < n; ++i) free(texts[i]);
    QorFree(lib.inst, texts);
    QorFree(lib.inst, names);
    return st;
  };
  struct Row {
    const char *attack;
    std::function<QORSTS()> run;
    QORSTS expected;
  } rows[] = {
      {"a group name holding a line feed and a forged supervisor record",
       [&] { return QorCreateGroup(uadm, "g\nevil|1|0xFFFF|1|00|00|0|0|x"); }, QOR_STS_NAME},
      {"a user name ending in a lead byte", [&] { return QorCreateUser(uadm, "eve\x83", "eve-pw"); }, QOR_STS_NAME},
      {"a user name holding a control character", [&] { return QorCreateUser(uadm, "ev\te", "eve-pw"); },
       QOR_STS_NAME},
      {"an application renamed to end in a lead byte",
       [&] { return QorRenameApplication(ann, "Retail", "Sa\x97"); }, QOR_STS_NAME},
      {"an application created ending in a lead byte", [&] { return QorCreateApplication(admin, "Fin\x97"); },
       QOR_STS_NAME},
      {"a data file name climbing to another server's users",
       [&] { return readRecords(ann, "Retail", "Brews", "..\\..\\..\\..\\BETA\\users"); }, QOR_STS_NAME},
      {"a data file name climbing to another server's first password",
       [&] { return readRecords(ann, "Retail", "Brews", "..\\..\\..\\..\\BETA\\FIRST_PASSWORD"); }, QOR_STS_NAME},
      {"a data file name reaching another application",
       [&] { return readRecords(ann, "Retail", "Brews", "..\\..\\Finance\\Plan\\Secret"); }, QOR_STS_NAME},
      {"a data file by absolute path", [&] { return readRecords(ann, "Retail", "Brews", "C:\\windows\\win"); },
       QOR_STS_NAME},
      {"an SQL source climbing to another server",
       [&] { return readSql(ann, "x\\..\\..\\BETA\\sql_Hidden"); }, QOR_STS_NAME},
      {"an SQL source naming a device", [&] { return readSql(ann, "NUL"); }, QOR_STS_NAME},
      {"a calc script climbing out of its database",
       [&] { return QorCalcFile(ann, ann, "Retail", "Brews", "..\\..\\..\\..\\BETA\\users", 0); }, QOR_STS_NAME},
      {"a rules name climbing out of its database",
       [&] {
         // Only the rules name is bad in this row; the data object is the seeded "Data". Three
         // steps up from app\Retail\Brews lead to the folder of ALPHA itself, where users.txt
         // lies.
         QORMBRUNKNOWN *unknown = nullptr;
         QORSTS st = qORScanObject(lib.inst, out.c_str(), ann, "Retail", "Brews", "..\\..\\..\\users", ann,
                                   QOR_OBJ_TXT, "Retail", "Brews", "Data", &unknown, nullptr, nullptr, nullptr);
         qORFreeMbrUnknown(nullptr, unknown);
         return st;
       },
       QOR_STS_NAME},
      {"a data name of the scan climbing out of its database",
       [&] {
         // The counterpart of the row above: the rules name "Rul" exists and the data name is bad.
         // Two steps up from Retail\Brews reach the app folder, from which the name goes down into
         // Finance\Plan. Testing the two names apart shows that each is checked.
         QORMBRUNKNOWN *unknown = nullptr;
         QORSTS st = qORScanObject(lib.inst, out.c_str(), ann, "Retail", "Brews", "Rul", ann, QOR_OBJ_TXT,
                                   "Retail", "Brews", "..\\..\\Finance\\Plan\\Secret", &unknown, nullptr, nullptr,
                                   nullptr);
         qORFreeMbrUnknown(nullptr, unknown);
         return st;
       },
       QOR_STS_NAME},
      {"the variables of an application without access",
       [&] {
         // The seed gives Finance a variable, Budget, and gives carl no access to the application.
         // The call has to fail with a status; success with an empty list would not pass.
         QorSubstVar scope = {};
         strcpy(scope.server, "ALPHA");
         strcpy(scope.application, "Finance");
         uint32_t n = 0;
         QorSubstVar *list = nullptr;
         QORSTS st = QorListVariables(carl, &scope, &n, &list);
         QorFree(lib.inst, list);
         return st;
       },
       QOR_STS_ACCESS},
      {"a user administrator resetting the password of an application owner",
       [&] { return QorSetPassword(uadm, "ann", "taken-over"); }, QOR_STS_ACCESS},
      {"a user administrator renaming an application owner", [&] { return QorRenameUser(uadm, "ann", "anna"); },
       QOR_STS_ACCESS},
      {"a user administrator deleting an application owner", [&] { return QorDeleteUser(uadm, "bob"); },
       QOR_STS_ACCESS},
      {"a user administrator resetting a supervisor's password",
       [&] { return QorSetPassword(uadm, "admin", "taken-over"); }, QOR_STS_ACCESS},
  };
  // Taken before the first row and compared after the last, so a call that returns the right
  // status but has already written a user record is still caught.
  std::string usersBefore = qortest::readText(alpha() + "users.txt");
  for (const Row &r : rows) {
    // Without this, a message left by an earlier row could pass for the one this row has to send.
    messages().clear();
    EXPECT_EQ(r.expected, r.run()) << r.attack;
    // Passes only when there is a message and the last one has level 4 or more. The emptiness test
    // must come first, because back() on an empty list is undefined.
    EXPECT_FALSE(messages().empty() || messages().back().level < 4) << "refused aloud: " << r.attack;
  }
  EXPECT_EQ(usersBefore, qortest::readText(alpha() + "users.txt")) << "no attack changed the users";
  QORHCTX ctx = 0;
  // A second proof beside the file comparison: the password one row tried to give ann does not log
  // her in.
  EXPECT_EQ(QOR_STS_LOGIN, QorLogin(lib.inst, "ALPHA", "ann", "taken-over", nullptr, &ctx));
  // The folder still stands under its old name, so the rename to a name ending in a lead byte
  // moved nothing on disk.
  EXPECT_TRUE(GetFileAttributesA((alpha() + "app\\Retail").c_str()) != INVALID_FILE_ATTRIBUTES);

  // What the refusals still allow: the same calls within reach, and a reset of a user who
  // holds nothing the administrator lacks.
  EXPECT_EQ(0, readRecords(ann, "Retail", "Brews", "Data"));
  EXPECT_EQ(0, readSql(ann, "Src"));
  // These password changes have to come after the comparison of users.txt above, since they are
  // meant to succeed.
  EXPECT_EQ(0, QorSetPassword(uadm, "carl", "carl-new"));
  EXPECT_EQ(0, QorSetPassword(admin, "ann", "ann-new"));
  // Uses the session ann opened before admin changed her password in the line above, so it also
  // shows that such a reset leaves an open session usable. It puts the seeded password back.
  EXPECT_EQ(0, QorSetPassword(ann, "ann", "ann-pw")) << "everyone sets their own";
}

// Variables of an application show only to users who may read it; the server's own to all.
TEST_F(AttackTest, VariablesAreListedOnlyWhereTheUserMayRead) {
  // Joins the names in the order the call lists them, each followed by ";", so the expected
  // strings fix the order as well as the content. An empty list gives an empty string.
  auto names = [&](QORHCTX ctx, const char *app, const char *db) {
    QorSubstVar scope = {};
    strcpy(scope.server, "ALPHA");
    strcpy(scope.application, app);
    strcpy(scope.database, db);
    uint32_t n = 0;
    QorSubstVar *list = nullptr;
    std::string seen;
    EXPECT_EQ(0, QorListVariables(ctx, &scope, &n, &list)) << app;
    for (uint32_t i = 0; i < n; ++i) seen += std::string(list[i].name) + ";";
    QorFree(lib.inst, list);
    return seen;
  };
  EXPECT_EQ("Year;", names(login("carl"), "", ""));
  // Asking for a database gathers the wider levels too: Budget is set on the application, Quarter
  // on the database Plan and Year on the server.
  EXPECT_EQ("Budget;Quarter;Year;", names(login("bob"), "Finance", "Plan"));
  // Retail has no variables of its own in the seed, so ann sees the server's Year and nothing of
  // Finance.
  EXPECT_EQ("Year;", names(login("ann"), "Retail", "Brews"));
}

// The test aids' exports are in the test build of the library only.
TEST(ShippedLibrary, HasNoTestExports) {
  std::string path = QORTEST_SHIPPED_QORAPIN;
  for (char &c : path)
    if (c == '/') c = '\\';
  // A path that starts at the root without a drive letter comes from a Unix host, whose root Wine
  // maps to drive Z:. For example, /build/q.dll becomes Z:\build\q.dll.
  if (path[0] == '\\') path = "Z:" + path;
  // Under a name of its own, so that it is not taken for the test build already loaded.
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string copy = std::string(temp) + "qorship" + std::to_string(GetCurrentProcessId()) + ".dll";
  ASSERT_TRUE(CopyFileA(path.c_str(), copy.c_str(), FALSE)) << path;
  // This flag maps the file without running its DllMain or loading the libraries it imports. The
  // export table can be read, but no function found in it may be called.
  HMODULE shipped = LoadLibraryExA(copy.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(nullptr, shipped);
  // Guards the loop below: if lookups failed for some other reason, every test name would come
  // back null and the test would pass without proving anything.
  EXPECT_NE(nullptr, (void *)GetProcAddress(shipped, "QorLogin")) << "the library itself";
  for (const char *name : {"QorTestSeedStore", "QorTestFailCall", "QorTestGetJournal", "QorTestClearJournal",
                           "QorTestSetProcess", "QorTestSetUnreachable", "QorTestSetReportShape",
                           "QorTestCountBlocks", "QorTestLastRestructure"})
    EXPECT_EQ(nullptr, (void *)GetProcAddress(shipped, name)) << name;
  // Windows does not delete a DLL file while it is mapped, so the library is released first.
  FreeLibrary(shipped);
  DeleteFileA(copy.c_str());
}

// Names whose trail bytes are "|" (and "\") are stored, granted, locked and deleted like any.
TEST_F(AttackTest, JapaneseNamesWorkThroughTheStore) {
  QORHCTX admin = login("admin");
  ASSERT_EQ(0, QorCreateUser(admin, kPochi, "pochi-pw"));
  // This session is opened before the application and the grant exist. The later put and lock run
  // on it, so they pass only if a grant reaches sessions that are already open.
  QORHCTX pochi = 0;
  EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", kPochi, "pochi-pw", nullptr, &pochi)) << "the new user logs in";

  ASSERT_EQ(0, QorCreateApplication(admin, kReport));
  ASSERT_EQ(0, QorCreateDatabase(admin, kReport, "Db", 0));
  QORAPPACCESS grant = {};
  strcpy(grant.user, kPochi);
  strcpy(grant.application, kReport);
  grant.access = 0x0377;
  ASSERT_EQ(0, QorSetApplicationAccess(admin, 1, &grant));
  uint16_t n = 0;
  QORAPPACCESS *list = nullptr;
  ASSERT_EQ(0, QorGetApplicationAccess(admin, kPochi, kReport, &n, &list));
  // Must stop the test on failure, because the next line reads the first entry. Exactly one record
  // is expected, as the query names both the user and the application.
  ASSERT_EQ(1u, n);
  EXPECT_EQ(0x0377, list[0].access) << "the grant reads back";
  QorFree(lib.inst, list);

  std::string local = store.root + "po.tmp";
  qortest::writeText(local, "outline of po");
  ASSERT_EQ(0, QorPutObject(pochi, QOR_OBJ_OUTLINE, kReport, "Db", kPo, local.c_str(), 0));
  ASSERT_EQ(0, QorLockObject(pochi, QOR_OBJ_OUTLINE, kReport, "Db", kPo));
  QOROBJINFO *info = nullptr;
  // Read through admin's session, so the lock and its holder's name have to be visible outside the
  // session that set them, with the name's bytes unchanged.
  ASSERT_EQ(0, QorGetObjectInfo(admin, QOR_OBJ_OUTLINE, kReport, "Db", kPo, &info));
  EXPECT_TRUE(info->locked) << "the lock is kept";
  EXPECT_STREQ(kPochi, info->user);
  QorFree(lib.inst, info);
  ASSERT_EQ(0, QorUnlockObject(pochi, QOR_OBJ_OUTLINE, kReport, "Db", kPo));

  // A failed delete leaves the application and its grants; the next one removes both.
  QorTestFailCall("store:step", 2);
  EXPECT_EQ(QOR_STS_STORE, QorDeleteApplication(admin, kReport));
  // The forced failure stays in force until it is set to 0, so it is switched off before the
  // checks and the second delete.
  QorTestFailCall("store:step", 0);
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((alpha() + "app\\" + kReport).c_str()));
  ASSERT_EQ(0, QorGetApplicationAccess(admin, kPochi, kReport, &n, &list));
  EXPECT_EQ(1u, n);
  QorFree(lib.inst, list);
  ASSERT_EQ(0, QorDeleteApplication(admin, kReport));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((alpha() + "app\\" + kReport).c_str()));
  EXPECT_EQ(std::string::npos, qortest::readText(alpha() + "access.txt").find("\x83\x8C"))
      << "no grant outlives its application";
}

// A store written before users had identities and before its fields were encoded.
void makeOldStore(const std::string &dir) {
  // Works on the files directly, so call it before the first login opens the store. A last line
  // without a line feed is handled too: it is cut at the end of the text and gets a line feed when
  // written back.
  std::string users = qortest::readText(dir + "users.txt"), old;
  for (size_t at = 0; at < users.size();) {
    size_t end = users.find('\n', at);
    if (end == std::string::npos) end = users.size();
    std::string line = users.substr(at, end - at);
    at = end + 1;
    // Drops the last field with its separator: "a|b|c" becomes "a|b". A line without "|" is kept
    // whole, because substr then takes everything.
    old += line.substr(0, line.rfind('|')) + "\n";  // without the identity
  }
  qortest::writeText(dir + "users.txt", old);
  DeleteFileA((dir + "format.txt").c_str());
}

// The login converts the old store, so bob's session is tied to an identity given at that moment.
// Deleting bob and creating him again keeps the name but not the identity, and the old context
// must then be refused as a context, not served with the new user's rights.
TEST_F(AttackTest, AnOldStoreGetsIdentitiesSoARecreatedNamesakeTakesNoSession) {
  makeOldStore(alpha());
  QORHCTX bob = login("bob");
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((alpha() + "format.txt").c_str())) << "converted";
  std::string users = qortest::readText(alpha() + "users.txt");
  for (size_t at = 0; at < users.size();) {
    size_t end = users.find('\n', at);
    if (end == std::string::npos) end = users.size();
    std::string line = users.substr(at, end - at);
    at = end + 1;
    // The difference counts the separator as well, so more than 8 means an identity of at least
    // eight characters: eight give 9 and pass, seven give 8 and fail.
    EXPECT_GT(line.size() - line.rfind('|'), 8u) << "an identity for " << line;
  }
  QORHCTX admin = login("admin");
  ASSERT_EQ(0, QorDeleteUser(admin, "bob"));
  ASSERT_EQ(0, QorCreateUser(admin, "bob", "other-pw"));
  uint16_t count = 0;
  QORAPPNAME *apps = nullptr;
  messages().clear();
  EXPECT_EQ(QOR_STS_CONTEXT, QorListApplications(bob, &count, &apps)) << "the old session ended";
  QorFree(lib.inst, apps);
}

// A user's name written in the earlier format is read back as it was, and encoded from then on.
TEST_F(AttackTest, AnOldStoreIsConvertedWholeAtFirstOpen) {
  makeOldStore(alpha());
  // Taken after the store is made old and before any login, so it is the text both the failed and
  // the completed conversion are compared with.
  std::string before = qortest::readText(alpha() + "access.txt");
  QorTestFailCall("store:step", 3);
  QORHCTX ctx = 0;
  // Any error is accepted, as the test is about what stays on disk and not about which status a
  // failed conversion gives.
  EXPECT_NE(0, QorLogin(lib.inst, "ALPHA", "ann", "ann-pw", nullptr, &ctx)) << "the conversion failed";
  QorTestFailCall("store:step", 0);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((alpha() + "format.txt").c_str())) << "nothing converted";
  EXPECT_EQ(before, qortest::readText(alpha() + "access.txt"));
  // The same login without the forced failure. It has to carry out the whole conversion, which
  // shows that the failed attempt left a store that can still be converted.
  login("ann");
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((alpha() + "format.txt").c_str()));
  EXPECT_EQ(before, qortest::readText(alpha() + "access.txt")) << "plain names keep their text";
}

}  // namespace
