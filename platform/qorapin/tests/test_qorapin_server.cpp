// The embedded server through the real DLL over a seeded store: log-in, access, name
// rules, namespaces, objects, locks and failed writes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "qorapin.h"
#include "gui_test.h"
#include "qor_messages.h"
#include "test_qorapin_support.h"

#if defined(QORTEST_WITH_OUTLINE)
#include "out_testgen.h"
#endif

namespace {

using qortest::messages;

// Gives each test a freshly seeded store and a newly loaded library, and the tests then drive the
// exported calls as a client would: log in, act, then compare the status, the messages shown and
// the files on disk. GoogleTest builds a new object of this class for each test, so nothing
// written to one store reaches the next. Environment variables and armed failures belong to the
// process instead, so a test that sets one has to put it back. Blocks the library hands out are
// returned with QorFree, and many tests end by expecting liveBlocks() to be 0.
class ServerTest : public ::testing::Test {
 protected:
  // Declared before lib on purpose: members are built in order and destroyed in reverse, so the
  // store exists before the library loads and outlasts it.
  qortest::Store store;
  qortest::Library lib;

  // Reports a refused log-in with EXPECT, since an ASSERT cannot be used in a function that
  // returns a value. The test then goes on with context 0, and later failures may be consequences
  // of this one.
  QORHCTX login(const char *user, const char *password, const char *server = "ALPHA") {
    QORHCTX ctx = 0;
    uint16_t access = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, server, user, password, &access, &ctx)) << user;
    return ctx;
  }
  // Gives -1 when nothing was shown, so a table can expect silence as a value of its own. Clear
  // messages() before the call under test, or an older message answers for it.
  int lastLevel() const { return messages().empty() ? -1 : messages().back().level; }
};

TEST_F(ServerTest, LogInChecksServerUserAndPassword) {
  // The last two rows name servers that do not exist, yet expect QOR_STS_NAME and not
  // QOR_STS_NO_SERVER: the form of the names is checked before the server is looked up. The long
  // name has 31 characters. The empty password is refused by the same check and not as a wrong
  // password.
  struct Row {
    const char *server, *user, *password;
    QORSTS expected;
    uint16_t access;
  } rows[] = {
      {"ALPHA", "admin", "sup3r-secret", 0, 0xFFFF},
      {"alpha", "ANN", "ann-pw", 0, 0},               // names ignore case, passwords do not
      {"ALPHA", "ann", "ANN-PW", QOR_STS_LOGIN, 0},
      {"ALPHA", "ann", "ann-beta", QOR_STS_LOGIN, 0},  // another server's password
      {"ALPHA", "nobody", "ann-pw", QOR_STS_LOGIN, 0},
      {"GAMMA", "admin", "sup3r-secret", QOR_STS_NO_SERVER, 0},
      {"ALPHA", "ann", "", QOR_STS_NAME, 0},
      {"A23456789012345678901234567890X", "ann", "ann-pw", QOR_STS_NAME, 0},
      {"AL:PHA", "ann", "ann-pw", QOR_STS_NAME, 0},
  };
  for (const Row &r : rows) {
    messages().clear();
    QORHCTX ctx = 0;
    // No row expects 0x1234, so ann's expected 0 proves that the call wrote the access word rather
    // than leaving it alone.
    uint16_t access = 0x1234;
    QORSTS st = QorLogin(lib.inst, r.server, r.user, r.password, &access, &ctx);
    EXPECT_EQ(r.expected, st) << r.server << " " << r.user << " " << r.password;
    // A refused log-in gives no context, so there is something to log out only after a success.
    if (st == 0) {
      EXPECT_EQ(r.access, access) << r.user;
      EXPECT_EQ(0, QorLogout(ctx));
    } else {
      EXPECT_EQ(0u, ctx);
      EXPECT_EQ(4, lastLevel()) << "a refused log-in is shown: " << r.user;
    }
  }
}

TEST_F(ServerTest, PasswordsAreStoredOnlyAsSaltedHashes) {
  std::string users = qortest::readText(store.store + "ALPHA\\users.txt");
  ASSERT_FALSE(users.empty());
  EXPECT_EQ(std::string::npos, users.find("ann-pw"));
  EXPECT_EQ(std::string::npos, users.find("sup3r-secret"));
  // The same password for two users gives two different hashes.
  qortest::Store other("server S\nuser u1 0 same-pw\nuser u2 0 same-pw\n");
  std::string text = qortest::readText(other.store + "S\\users.txt");
  // The end of the first user's line, from which the search for a repeated hash starts below.
  size_t line2 = text.find('\n');
  size_t at = 0;
  // Each pass moves to the character after the next bar. Five passes skip name, kind, access,
  // rounds and salt, so the position ends on the first character of the hash.
  for (int field = 0; field < 5; ++field) at = text.find('|', at) + 1;  // name|kind|access|rounds|salt|hash
  // The hash ends at a bar or at the line end, whichever comes first, so a further field after it
  // would not be taken in.
  std::string h1 = text.substr(at, text.find_first_of("|\n", at) - at);
  EXPECT_EQ(64u, h1.size()) << text;
  // Searching from the end of line one leaves out the hash's own place. Both users have the
  // password same-pw, so finding it again would mean that the salt made no difference.
  EXPECT_EQ(std::string::npos, text.find(h1, line2)) << text;
}

TEST_F(ServerTest, FirstStartMakesARandomSupervisorPasswordAndSaysWhere) {
  // Log-in makes a missing server when it is the one QORSERVER names. With QORADMINPASSWORD unset,
  // the library has to choose the first password itself.
  SetEnvironmentVariableA("QORSERVER", "FRESH");
  SetEnvironmentVariableA("QORADMINPASSWORD", nullptr);
  QORHCTX ctx = 0;
  // The wrong password is refused, but this attempt still makes the server, its password file and
  // the message looked for below.
  EXPECT_EQ(QOR_STS_LOGIN, QorLogin(lib.inst, "FRESH", "admin", "guess", nullptr, &ctx));
  std::string file = store.store + "FRESH\\FIRST_PASSWORD.TXT";
  bool told = false;
  // Information (level 3 under a number the console shows), not an error, in the console's
  // language: the tests run under code page 932.
  for (const qortest::Message &m : messages())
    told = told || (m.level == 3 && m.number == QOR_MSG_LEVEL3_C && m.text.find(file) != std::string::npos &&
                    m.text.find("first supervisor") == std::string::npos);
  EXPECT_TRUE(told) << "the user is told where to read the password";
  std::string text = qortest::readText(file);
  size_t at = text.find("password ");
  ASSERT_NE(std::string::npos, at);
  // "password " has 9 characters, so the password starts at at + 9 and runs to the carriage
  // return. With the label at 20 and the return at 45, the length is 45 - 20 - 9 = 16.
  std::string password = text.substr(at + 9, text.find('\r', at) - at - 9);
  EXPECT_GE(password.size(), 12u);
  EXPECT_EQ(0, QorLogin(lib.inst, "FRESH", "admin", password.c_str(), nullptr, &ctx));
  // The variable belongs to the whole process; left set, it would name the default server for
  // later tests too.
  SetEnvironmentVariableA("QORSERVER", nullptr);
}

// Only a missing server folder makes a server at log-in. A folder that lost its users keeps
// its applications and grants: it is refused with a message and left byte for byte as it is
// (no lock file made in it either), never made again with this process's first password over
// the old data.
TEST_F(ServerTest, AServerFolderWithoutItsUsersIsRefusedNotMadeAgain) {
  // With this password set in advance, the row that may make a server can log in at once, and the
  // refused rows show that even the right first password does not revive a damaged folder.
  SetEnvironmentVariableA("QORADMINPASSWORD", "chosen-pw-1");
  struct Row {
    const char *what, *server;
    bool usersLost;  // the server's folder exists without users.txt; otherwise no folder at all
    QORSTS expected;
    const char *planted = nullptr;  // a folder that never held a server: made with this file
  } rows[] = {
      {"the default server's folder without its users", "ALPHA", true, QOR_STS_STORE},
      {"another server's folder without its users", "BETA", true, QOR_STS_STORE},
      {"a folder that never held a server, named as the default server", "GAMMA", true, QOR_STS_STORE,
       "app\\Sales\\notes.txt"},
      {"no folder of the default server", "FRESH", false, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // BETA is to be a server other than the default, so QORSERVER names ALPHA for that row. In the
    // other rows the server asked for is the default itself, the case in which log-in could make
    // one.
    SetEnvironmentVariableA("QORSERVER", r.usersLost && strcmp(r.server, "BETA") == 0 ? "ALPHA" : r.server);
    const std::string dir = store.store + r.server;
    if (r.planted) {
      // CreateDirectoryA makes one level at a time, so the parents come first: the server folder,
      // then app, then Sales.
      for (const char *folder : {"", "\\app", "\\app\\Sales"})
        ASSERT_TRUE(CreateDirectoryA((dir + folder).c_str(), nullptr));
      qortest::writeText(dir + "\\" + r.planted, "kept");
    } else if (r.usersLost) {
      ASSERT_TRUE(DeleteFileA((dir + "\\users.txt").c_str()));
    }
    // Taken after the row's damage is done and before the log-in, so any difference found later is
    // the log-in's doing.
    const std::string before = qortest::storeTree(dir);
    messages().clear();
    QORHCTX ctx = 0;
    EXPECT_EQ(r.expected, QorLogin(lib.inst, r.server, "admin", "chosen-pw-1", nullptr, &ctx));
    if (r.expected) {
      EXPECT_EQ(0u, ctx);
      ASSERT_FALSE(messages().empty());
      EXPECT_EQ(qor::messageFor(qor::Msg::ServerFolderWithoutUsers, {r.server}), messages().back().text);
      // Comparing the whole tree also catches a file added to the folder, such as a lock file, and
      // not just a changed one.
      EXPECT_EQ(before, qortest::storeTree(dir)) << "the folder is left byte for byte as it is";
      // The match starts at the server folder's own path, which is ASCII: no trail byte can begin it.
      EXPECT_NE(std::string::npos, before.find(dir + "\\app\\"))  // name-split-ok: ASCII folder path
          << "its applications were there to keep";
    } else {
      EXPECT_NE(0u, ctx);
      EXPECT_TRUE(qortest::readText(dir + "\\users.txt").find("admin|") == 0) << "one supervisor made";
      // The last character, the closing backslash, is cut from the store path before the walk. The
      // whole store is searched because the server is prepared under a name holding .~mk, which
      // need not lie inside the finished folder.
      EXPECT_EQ(std::string::npos, qortest::storeTree(store.store.substr(0, store.store.size() - 1)).find(".~mk"))
          << "nothing left of its making";
      // Logged out before the next step, since this is the row in which a context was really
      // opened.
      QorLogout(ctx);
    }
  }
  SetEnvironmentVariableA("QORSERVER", nullptr);
  SetEnvironmentVariableA("QORADMINPASSWORD", nullptr);
}

TEST_F(ServerTest, ListsShowWhatTheUserMaySee) {
  // One row for each kind of user: a supervisor, a designer, a reader of one database and a user
  // with no grants. Applications without access are left out of the list silently, while asking
  // for the databases of one is refused.
  struct Row {
    const char *user, *password;
    int applications;   // QorListApplications
    int retailDatabases;  // QorListDatabases of Retail (-1: refused)
  } rows[] = {
      {"admin", "sup3r-secret", 2, 2},
      {"ann", "ann-pw", 1, 2},
      {"bob", "bob-pw", 1, 1},
      {"carl", "carl-pw", 0, -1},
  };
  for (const Row &r : rows) {
    QORHCTX ctx = login(r.user, r.password);
    // No row expects 99, so carl's 0 applications must have been written by the call.
    uint16_t count = 99;
    QORAPPNAME *apps = nullptr;
    EXPECT_EQ(0, QorListApplications(ctx, &count, &apps)) << r.user;
    EXPECT_EQ(r.applications, count) << r.user;
    QorFree(lib.inst, apps);
    QORDBNAME *dbs = nullptr;
    EXPECT_EQ(r.retailDatabases < 0 ? QOR_STS_ACCESS : 0, QorListDatabases(ctx, "Retail", &count, &dbs)) << r.user;
    EXPECT_EQ(r.retailDatabases < 0 ? 0 : r.retailDatabases, count) << r.user;
    // An empty or refused list has no first entry to read.
    if (count) {
      EXPECT_STREQ("Retail", dbs[0].application);
    }
    QorFree(lib.inst, dbs);
    // The result is not freed afterwards, and the block count at the end must still be 0: an empty
    // list allocates nothing.
    EXPECT_EQ(0, QorListDatabases(ctx, "", &count, &dbs)) << "empty application: empty list";
    EXPECT_EQ(0, count);
    QorLogout(ctx);
  }
  EXPECT_EQ(0, qortest::liveBlocks());
}

// The rows run in order on one store and build on each other. NewRep is missing when its
// information is asked for, is then put, and is deleted last. CalcAll is renamed away before the
// row that expects its deletion to find nothing.
TEST_F(ServerTest, ObjectCallsEnforceAccessNamesAndExistence) {
  QORHCTX ann = login("ann", "ann-pw"), bob = login("bob", "bob-pw"), carl = login("carl", "carl-pw");
  std::string local = store.root + "work.tmp";
  qortest::writeText(local, "new content");
  // The numeric types are single bits: 1 is an outline, 2 a calculation and 4 a report. A value of
  // 3 has two bits set and is refused as an argument error before any object is looked up.
  struct Row {
    const char *what;
    QORHCTX *ctx;
    char call;  // g get, p put, i info, d delete, r rename to "Renamed", l lock
    uint32_t type;
    const char *app, *db, *obj;
    QORSTS expected;
    int level;  // of the message, -1 none
  } rows[] = {
      {"reader gets", &bob, 'g', 1, "Retail", "Brews", "Brews", 0, -1},
      {"reader may not put", &bob, 'p', 1, "Retail", "Brews", "Brews", QOR_STS_ACCESS, 4},
      {"reader may not lock", &bob, 'l', 1, "Retail", "Brews", "Brews", QOR_STS_ACCESS, 4},
      {"no access at all", &carl, 'g', 1, "Retail", "Brews", "Brews", QOR_STS_ACCESS, 4},
      {"missing object", &bob, 'g', 1, "Retail", "Brews", "Nothing", QOR_STS_NO_OBJECT, 4},
      {"missing object info is silent", &ann, 'i', 4, "Retail", "Brews", "NewRep", QOR_STS_NO_OBJECT, 2},
      {"missing database", &ann, 'g', 1, "Retail", "Nope", "Brews", QOR_STS_NO_DB, 4},
      {"a missing application looks like one without access", &ann, 'g', 1, "Nope", "Brews", "Brews", QOR_STS_ACCESS, 4},
      {"name too long", &ann, 'p', 4, "Retail", "Brews", "NineChars", QOR_STS_NAME, 4},
      {"name with a dot", &ann, 'p', 4, "Retail", "Brews", "a.b", QOR_STS_NAME, 4},
      {"two type bits", &ann, 'g', 3, "Retail", "Brews", "Brews", QOR_STS_ARGUMENT, 4},
      {"designer puts", &ann, 'p', 4, "Retail", "Brews", "NewRep", 0, -1},
      {"application level", &ann, 'g', 2, "Retail", "", "AppCalc", 0, -1},
      {"rename onto existing", &ann, 'r', 2, "Retail", "Brews", "CalcAll", 0, -1},
      {"delete renamed away", &ann, 'd', 2, "Retail", "Brews", "CalcAll", QOR_STS_NO_OBJECT, 4},
      {"delete", &ann, 'd', 4, "Retail", "Brews", "NewRep", 0, -1},
  };
  for (const Row &r : rows) {
    messages().clear();
    // The status stays -1 if a row's letter matches no case, so a mistyped row fails instead of
    // passing as a success.
    QORSTS st = -1;
    QOROBJINFO *info = nullptr;
    std::string out = store.root + "out.tmp";
    switch (r.call) {
      case 'g': st = QorGetObject(*r.ctx, r.type, r.app, r.db, r.obj, out.c_str(), 0); break;
      case 'p': st = QorPutObject(*r.ctx, r.type, r.app, r.db, r.obj, local.c_str(), 0); break;
      case 'i': st = QorGetObjectInfo(*r.ctx, r.type, r.app, r.db, r.obj, &info); break;
      case 'd': st = QorDeleteObject(*r.ctx, r.type, r.app, r.db, r.obj); break;
      case 'r': st = QorRenameObject(*r.ctx, r.type, r.app, r.db, r.obj, "Renamed"); break;
      case 'l': st = QorLockObject(*r.ctx, r.type, r.app, r.db, r.obj); break;
    }
    // QorFree is called for every row, and info is still null in those that ask for no
    // information; the call has to accept that.
    QorFree(lib.inst, info);
    EXPECT_EQ(r.expected, st) << r.what;
    EXPECT_EQ(r.level, lastLevel()) << r.what;
  }
  // The refused put would have stored "new content" here. The seeded text shows that a refusal
  // comes before anything is written.
  EXPECT_EQ("outline of Brews", qortest::readText(qortest::objectPath("ALPHA", QOR_OBJ_OUTLINE, "Retail", "Brews", "Brews")));
  EXPECT_EQ(0, QorPutObject(ann, 1, "Retail", "Brews", "Second", local.c_str(), 0));
  // Object names ignore case, so BREWS is the same name as the existing Brews and the rename would
  // overwrite it.
  EXPECT_EQ(QOR_STS_EXISTS, QorRenameObject(ann, 1, "Retail", "Brews", "Second", "BREWS"));
  EXPECT_EQ(0, qortest::liveBlocks());
}

TEST_F(ServerTest, ApplicationAndDatabaseCalls) {
  QORHCTX admin = login("admin", "sup3r-secret"), ann = login("ann", "ann-pw"), bob = login("bob", "bob-pw");
  // The calls run while the table is filled. A braced list is evaluated from left to right, so
  // each row sees what the rows above it did: Extra is created, refused as extra, then renamed to
  // Extra2; Copy becomes Copy2 and is deleted. Moving a row changes what the later ones should
  // return.
  struct Row {
    const char *what;
    QORSTS status;
    QORSTS expected;
  } rows[] = {
      {"designer creates a database", QorCreateDatabase(ann, "Retail", "Extra", 0), 0},
      {"duplicate database", QorCreateDatabase(ann, "Retail", "extra", 0), QOR_STS_EXISTS},
      {"reader may not create", QorCreateDatabase(bob, "Retail", "Mine", 0), QOR_STS_ACCESS},
      {"database name rules", QorCreateDatabase(ann, "Retail", "Two Word", 0), QOR_STS_NAME},
      {"unknown database type", QorCreateDatabase(ann, "Retail", "Typed", 7), QOR_STS_ARGUMENT},
      {"designer may not create applications", QorCreateStorageTypedApplication(ann, "AnnApp", 0), QOR_STS_ACCESS},
      {"supervisor creates", QorCreateStorageTypedApplication(admin, "New", 0), 0},
      {"duplicate application", QorCreateApplication(admin, "NEW"), QOR_STS_EXISTS},
      {"copy with databases", QorCopyApplication(admin, admin, "Retail", "Copy"), 0},
      {"copy onto existing", QorCopyApplication(admin, admin, "Retail", "Demo"), QOR_STS_EXISTS},
      {"rename database", QorRenameDatabase(ann, "Retail", "Extra", "Extra2"), 0},
      {"rename to existing", QorRenameDatabase(ann, "Retail", "Extra2", "Brews"), QOR_STS_EXISTS},
      {"copy database", QorCopyDatabase(ann, ann, "Retail", "Retail", "Brews", "Brews2"), 0},
      {"reader may not delete", QorDeleteDatabase(bob, "Retail", "Brews2"), QOR_STS_ACCESS},
      {"delete database", QorDeleteDatabase(ann, "Retail", "Brews2"), 0},
      {"delete missing", QorDeleteDatabase(ann, "Retail", "Brews2"), QOR_STS_NO_DB},
      {"rename application", QorRenameApplication(admin, "Copy", "Copy2"), 0},
      {"delete application", QorDeleteApplication(admin, "Copy2"), 0},
      {"context 0", QorCreateApplication(0, "Zero"), QOR_STS_CONTEXT},
  };
  // All the calls are over by now and only their results are compared. After one failed row, look
  // at the first mismatch, since later ones may follow from it.
  for (const Row &r : rows) EXPECT_EQ(r.expected, r.status) << r.what;
  // The original outline must survive the copies made from its application and database.
  EXPECT_EQ("outline of Brews", qortest::readText(qortest::objectPath("ALPHA", QOR_OBJ_OUTLINE, "Retail", "Brews", "Brews")));
  uint16_t count = 0;
  QORDBNAME *dbs = nullptr;
  ASSERT_EQ(0, QorListDatabases(admin, "Retail", &count, &dbs));
  EXPECT_EQ(3, count) << "Brews, Interim, Extra2";
  QorFree(lib.inst, dbs);
  // Access granted on a renamed application follows it.
  EXPECT_EQ(0, QorRenameApplication(admin, "Retail", "Retail2"));
  // ann was granted nothing on Retail2 by that name, so this succeeds only if the rename moved her
  // grant from Retail.
  EXPECT_EQ(0, QorCreateDatabase(ann, "Retail2", "Again", 0));
}

TEST_F(ServerTest, UserRecordsAndAccessLists) {
  QORHCTX admin = login("admin", "sup3r-secret"), ann = login("ann", "ann-pw"), bob = login("bob", "bob-pw");
  QORUSERINFO *user = nullptr;
  EXPECT_EQ(0, QorGetUser(admin, "ann", &user));
  ASSERT_NE(nullptr, user);
  EXPECT_STREQ("ann", user->name);
  EXPECT_EQ(1, user->kind);
  QorFree(lib.inst, user);
  EXPECT_EQ(0, QorGetUser(admin, "admin", &user));
  EXPECT_EQ(0xFFFF, user->access);
  QorFree(lib.inst, user);
  // bob is no supervisor, so he may not read ann's record. The supervisor asking for an unknown
  // user is told plainly that there is none.
  EXPECT_EQ(QOR_STS_ACCESS, QorGetUser(bob, "ann", &user)) << "another user's record";
  EXPECT_EQ(QOR_STS_NO_USER, QorGetUser(admin, "ghost", &user));

  uint16_t count = 0;
  QORAPPACCESS *apps = nullptr;
  // One's own grants, only where one holds something: an application or database one holds
  // nothing in is not told of.
  ASSERT_EQ(0, QorGetApplicationAccess(ann, "ann", nullptr, &count, &apps));
  ASSERT_EQ(1, count);
  for (int i = 0; i < count; ++i) {
    bool sample = strcmp(apps[i].application, "Retail") == 0;
    // ann's highest access in Retail is 0x0377. The next check picks out one bit: 0x0377 & 0x0200
    // gives 0x0200, so the bit must be set for Retail and clear for anything else listed.
    EXPECT_EQ(sample ? 0x0377 : 0, apps[i].maxAccess) << apps[i].application;
    EXPECT_EQ(sample, (apps[i].maxAccess & 0x200) != 0);
  }
  QorFree(lib.inst, apps);
  QORDBACCESS *dbs = nullptr;
  ASSERT_EQ(0, QorGetDatabaseAccess(bob, "bob", "Retail", nullptr, &count, &dbs));
  // Retail has two databases, but bob holds a grant in Brews alone, so Interim is left out rather
  // than listed with access 0.
  ASSERT_EQ(1, count);
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(strcmp(dbs[i].database, "Brews") == 0 ? 0x0111 : 0, dbs[i].maxAccess) << dbs[i].database;
  QorFree(lib.inst, dbs);
  EXPECT_EQ(QOR_STS_ACCESS, QorGetApplicationAccess(bob, "ann", nullptr, &count, &apps));
  EXPECT_EQ(0, qortest::liveBlocks());
}

TEST_F(ServerTest, LocksBelongToUsersAndSurviveLogOut) {
  QORHCTX ann = login("ann", "ann-pw"), admin = login("admin", "sup3r-secret");
  std::string local = store.root + "brews.tmp";
  // The last argument 1 locks the object as it is fetched, which is why the next line finds ann
  // holding it already.
  ASSERT_EQ(0, QorGetObject(ann, 1, "Retail", "Brews", "Brews", local.c_str(), 1));
  EXPECT_EQ(0, QorLockObject(ann, 1, "Retail", "Brews", "Brews")) << "holding it already";
  // A supervisor does not override another user's lock: locking, putting and deleting are all
  // refused while ann holds it.
  EXPECT_EQ(QOR_STS_LOCKED, QorLockObject(admin, 1, "Retail", "Brews", "Brews"));
  EXPECT_EQ(QOR_STS_LOCKED, QorPutObject(admin, 1, "Retail", "Brews", "Brews", local.c_str(), 0));
  EXPECT_EQ(QOR_STS_LOCKED, QorDeleteObject(admin, 1, "Retail", "Brews", "Brews"));
  // A lock on one object is enough to keep its whole database from being deleted.
  EXPECT_EQ(QOR_STS_LOCKED, QorDeleteDatabase(admin, "Retail", "Brews"));
  ASSERT_EQ(0, QorLogout(ann));

  QOROBJINFO *info = nullptr;
  ASSERT_EQ(0, QorGetObjectInfo(admin, 1, "Retail", "Brews", "Brews", &info));
  EXPECT_EQ(1, info->locked) << "the lock outlives the session";
  EXPECT_STREQ("ann", info->user);
  QorFree(lib.inst, info);

  // A new session of the same user takes the lock up again, because it is recorded under the
  // user's name and not under the context.
  ann = login("ann", "ann-pw");
  qortest::writeText(local, "changed by ann");
  // Here the last argument 1 releases the lock once the object is stored. The put is allowed
  // because the lock is ann's own.
  EXPECT_EQ(0, QorPutObject(ann, 1, "Retail", "Brews", "Brews", local.c_str(), 1)) << "put and unlock";
  ASSERT_EQ(0, QorGetObjectInfo(admin, 1, "Retail", "Brews", "Brews", &info));
  EXPECT_EQ(0, info->locked);
  QorFree(lib.inst, info);
  messages().clear();
  EXPECT_EQ(0, QorUnlockObject(ann, 1, "Retail", "Brews", "Brews")) << "not locked: silent success";
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(0, QorLockObject(admin, 1, "Retail", "Brews", "Brews"));
  // Unlocking an object that nobody holds succeeds, but unlocking one that another user holds is
  // refused; only then is there a lock to protect.
  EXPECT_EQ(QOR_STS_LOCKED, QorUnlockObject(ann, 1, "Retail", "Brews", "Brews"));
  EXPECT_EQ(0, QorUnlockObject(admin, 1, "Retail", "Brews", "Brews"));
}

TEST_F(ServerTest, AFailedWriteLeavesTheStoreAsItWas) {
  QORHCTX ann = login("ann", "ann-pw");
  std::string local = store.root + "big.tmp";
  // Far longer than the seeded outline, so a write that got part of the way would show in the
  // comparison below.
  qortest::writeText(local, std::string(100000, 'x'));
  std::string before = qortest::readText(qortest::objectPath("ALPHA", QOR_OBJ_OUTLINE, "Retail", "Brews", "Brews"));
  std::string locksBefore = qortest::readText(store.store + "ALPHA\\locks.txt");
  // The two points stand for the two halves of a replacement: writing the new bytes, and putting
  // them in place of the old file.
  for (const char *point : {"store:write", "store:replace"}) {
    // One arming makes both calls below fail; the failure is not used up by the first. It stays
    // until the point is set to 0.
    QorTestFailCall(point, 1);
    EXPECT_EQ(QOR_STS_STORE, QorPutObject(ann, 1, "Retail", "Brews", "Brews", local.c_str(), 0)) << point;
    EXPECT_EQ(QOR_STS_STORE, QorLockObject(ann, 1, "Retail", "Brews", "Brews")) << point;
    QorTestFailCall(point, 0);
    EXPECT_EQ(before, qortest::readText(qortest::objectPath("ALPHA", QOR_OBJ_OUTLINE, "Retail", "Brews", "Brews"))) << point;
    // The put and the lock both failed, so the lock list must not have gained an entry either.
    EXPECT_EQ(locksBefore, qortest::readText(store.store + "ALPHA\\locks.txt")) << point;
    // New bytes are staged under the object's name with .new added, and a failure must remove that
    // file as well.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((qortest::objectPath("ALPHA", QOR_OBJ_OUTLINE, "Retail", "Brews", "Brews") + ".new").c_str()));
  }
  QORHCTX admin = login("admin", "sup3r-secret");
  QorTestFailCall("store:copy", 1);
  EXPECT_EQ(QOR_STS_STORE, QorCopyApplication(admin, admin, "Retail", "Half"));
  QorTestFailCall("store:copy", 0);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((store.store + "ALPHA\\app\\Half").c_str()));
  // An application is copied under a name ending in .~cp. After the failure neither the finished
  // name nor this one may be left.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((store.store + "ALPHA\\app\\Half.~cp").c_str()));
}

// A put reads its source whole, and refuses one that is no file of a disk with a message
// naming it: a pipe, which gives no size and nothing or waits for a writer, or a device,
// which may have no end. Nothing is stored then.
TEST_F(ServerTest, APutReadsItsSourceWholeAndRefusesPipesAndDevices) {
  QORHCTX ann = login("ann", "ann-pw");
  const std::string unixRoot = qortest::unixPathOf(store.root);
  const std::string pipe = store.root + "pipe.txt", grown = store.root + "grown.txt";
  // 3 << 20 is 3,145,728 bytes, and the three letters at the end make 3,145,731. A put that
  // stopped at a round buffer size would lose the tail and fail the comparison.
  qortest::writeText(grown, std::string(3 << 20, 'g') + "end");
  // Pipes and endless devices can be made or found only under Wine, where drive Z: usually shows
  // the Unix root. Both signs are asked for: a Unix path for the store and a shell on Z:.
  const bool unixSide = !unixRoot.empty() && GetFileAttributesA("Z:\\bin\\sh") != INVALID_FILE_ATTRIBUTES;
  if (unixSide) {
    ASSERT_TRUE(qortest::unixShell("mkfifo " + qortest::unixPathOf(pipe), store.root + "piped"));
  }
  const struct {
    const char *what;
    std::string source;
    bool unixOnly;  // made or found on the Unix side of Wine
    std::string stored;  // the object's bytes after the put; empty: refused
  } rows[] = {
      {"a file of 3 MB", grown, false, qortest::readText(grown)},
      {"a pipe", pipe, true, ""},
      {"the null device", "NUL", false, ""},
      {"a device without end", "Z:\\dev\\zero", true, ""},
  };
  int object = 0;
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    // The rows are skipped one by one, so the plain file and NUL are still tested on Windows
    // itself.
    if (r.unixOnly && !unixSide) continue;
    // Each row that runs puts under a new name, Put1, Put2 and so on, so a file left by an earlier
    // row cannot upset the check that nothing was stored.
    const std::string name = "Put" + std::to_string(++object);
    messages().clear();
    QORSTS st = QorPutObject(ann, QOR_OBJ_TXT, "Retail", "Brews", name.c_str(), r.source.c_str(), 0);
    const std::string path = qortest::objectPath("ALPHA", QOR_OBJ_TXT, "Retail", "Brews", name);
    if (!r.stored.empty()) {
      EXPECT_EQ(0, st);
      // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both 3 MB strings on a
      // mismatch.
      EXPECT_TRUE(r.stored == qortest::readText(path)) << "the whole source is stored";
      continue;
    }
    EXPECT_EQ(QOR_STS_FILE, st);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(qor::messageFor(qor::Msg::ClientFileNotOnDisk, {r.source}), messages().back().text);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << "nothing is stored";
  }
  EXPECT_EQ(0, qortest::liveBlocks());
}

// A client file's path is named as the file is on disk, whatever case the object's type
// gives its extension; a file not there yet gets a lower-case extension. A client folder too
// deep for the file calls to hold its lock is refused with the limit.
TEST_F(ServerTest, ClientPathsAreNamedAsTheFilesAreOnDisk) {
  EXPECT_EQ(0, QorCreateApplication(lib.local, "Mine"));
  EXPECT_EQ(0, QorCreateDatabase(lib.local, "Mine", "Db", 0));
  // lib.local works in the client folder under the store's root, with the same application and
  // database levels as a server.
  const std::string folder = store.root + "client\\Mine\\Db\\";
  // In the first three rows a file exists and its own spelling comes back: asking for plan finds
  // Plan.Txt. In the last two there is no file, so the name is kept as asked for and the extension
  // is lower case.
  const struct {
    const char* onDisk;  // nullptr: no file
    const char* object;
    uint32_t type;
    const char* path;
  } cases[] = {
      {"gonedata.txt", "gonedata", QOR_OBJ_TXT, "gonedata.txt"},
      {"Plan.Txt", "plan", QOR_OBJ_TXT, "Plan.Txt"},
      {"LOAD.RUL", "load", QOR_OBJ_RULES, "LOAD.RUL"},
      {nullptr, "fresh", QOR_OBJ_TXT, "fresh.txt"},
      {nullptr, "Calc2", QOR_OBJ_CALC, "Calc2.csc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    // The file has to be there before the path is asked for, since its spelling on disk decides
    // the answer.
    if (c.onDisk) qortest::writeText(folder + c.onDisk, "x");
    char* path = nullptr;
    ASSERT_EQ(0, QorGetLocalPath(lib.local, c.type, "Mine", "Db", c.object, 0, &path));
    EXPECT_EQ(folder + c.path, path);
    QorFree(lib.inst, path);
  }
  char saved[MAX_PATH] = "";
  GetEnvironmentVariableA("VAREZIVAD", saved, sizeof saved);
  // The client folder's path is this one plus "client\". Even with a root of 3 characters that
  // makes 3 + 250 + 1 + 7 = 261, past the limit of 259 named in the message.
  std::string deep = store.root + std::string(250, 'd') + "\\";
  // The library is already loaded, so this works because the folder is taken from the environment
  // again when the path is asked for.
  SetEnvironmentVariableA("VAREZIVAD", deep.c_str());
  messages().clear();
  char* path = nullptr;
  EXPECT_EQ(QOR_STS_STORE, QorGetLocalPath(lib.local, QOR_OBJ_TXT, "Mine", "Db", "x", 0, &path));
  EXPECT_EQ(nullptr, path);
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(qor::messageFor(qor::Msg::ClientFolderTooLong, {deep + "client\\", "259"}), messages().back().text);
  // Put back for the rest of the process, which finds its store through the same variable.
  SetEnvironmentVariableA("VAREZIVAD", saved);
}

TEST_F(ServerTest, CopiesBetweenServersAndTheClientFolder) {
  // The two contexts belong to different servers, each with its own users: ann's password on BETA
  // is not the one she has on ALPHA.
  QORHCTX alpha = login("admin", "sup3r-secret"), beta = login("ann", "ann-beta", "BETA");
  EXPECT_EQ(0, QorCopyObject(alpha, beta, 1, "Retail", "Brews", "Brews", "Other", "Db1", "FromA"));
  EXPECT_EQ("outline of Brews", qortest::readText(qortest::objectPath("BETA", QOR_OBJ_OUTLINE, "Other", "Db1", "FromA")));
  QORHCTX annAlpha = login("ann", "ann-pw");
  // The source may be read through beta; it is the access of the target context that is checked
  // here and found wanting.
  EXPECT_EQ(QOR_STS_ACCESS, QorCopyObject(beta, annAlpha, 1, "Other", "Db1", "FromA", "Demo", "Main", "Back"))
      << "ann designs nothing in Demo";
  // Server to client: the local context maps to the client folder.
  EXPECT_EQ(0, QorCreateApplication(lib.local, "Mine"));
  EXPECT_EQ(0, QorCreateDatabase(lib.local, "Mine", "Db", 0));
  EXPECT_EQ(0, QorCopyObject(alpha, lib.local, 2, "Retail", "Brews", "CalcAll", "Mine", "Db", "Calc1"));
  char *path = nullptr;
  ASSERT_EQ(0, QorGetLocalPath(lib.local, 2, "Mine", "Db", "Calc1", 0, &path));
  // The copy wrote the file with an upper-case extension, and the path repeats what is on disk. A
  // calculation with no file yet would be named .csc.
  EXPECT_EQ(store.root + "client\\Mine\\Db\\Calc1.CSC", path);
  EXPECT_EQ("CALC ALL;", qortest::readText(path));
  QorFree(lib.inst, path);
  uint16_t count = 0;
  QOROBJINFO *list = nullptr;
  ASSERT_EQ(0, QorListObjects(lib.local, 2, "Mine", "Db", &count, &list));
  ASSERT_EQ(1, count);
  EXPECT_STREQ("Calc1", list[0].name);
  QorFree(lib.inst, list);
  // A server's context has no client folder behind it, so asking it for a local path is an error
  // of the context and not of the names.
  EXPECT_EQ(QOR_STS_CONTEXT, QorGetLocalPath(alpha, 2, "Mine", "Db", "Calc1", 0, &path));
  EXPECT_EQ(0, qortest::liveBlocks());
}

TEST(QorStorageTypes, ComeFromTheServersSettings) {
  // Each digit of the setting becomes one flag in the same place: 011 gives 0, 1, 1. Without the
  // setting a server allows the first and the third type.
  struct Row {
    const char *setting;
    uint8_t flags[3];
  } rows[] = {{"", {1, 0, 1}}, {"storagetypes 011\n", {0, 1, 1}}, {"storagetypes 000\n", {0, 0, 0}}};
  for (const Row &r : rows) {
    // A setting is read for a whole server, so each row seeds a store of its own and loads the
    // library anew.
    qortest::Store store((std::string("server S\nuser admin 0xFFFF admin-pw\n") + r.setting).c_str());
    qortest::Library lib;
    QORHCTX ctx = 0;
    ASSERT_EQ(0, QorLogin(lib.inst, "S", "admin", "admin-pw", nullptr, &ctx)) << r.setting;
    QORSTORAGETYPES *types = nullptr;
    ASSERT_EQ(0, QorGetAllowedStorageTypes(ctx, &types)) << r.setting;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.flags[i], types->allowed[i]) << r.setting << " byte " << i + 2;
    QorFree(lib.inst, types);
    // The local context keeps its default whatever the server's setting was, so the same answer is
    // expected in each row.
    ASSERT_EQ(0, QorGetAllowedStorageTypes(lib.local, &types));
    EXPECT_TRUE(types->allowed[0] == 1 && types->allowed[1] == 0 && types->allowed[2] == 1) << "the local default";
    QorFree(lib.inst, types);
  }
  // Three ways to be wrong: a digit other than 0 or 1, too few digits, and no value at all. The
  // seeding refuses them rather than filling in a default.
  for (const char *bad : {"storagetypes 2x1\n", "storagetypes 01\n", "storagetypes\n"}) {
    qortest::Store store;
    EXPECT_EQ(QOR_STS_ARGUMENT, QorTestSeedStore(store.store.c_str(), (std::string("server S\n") + bad).c_str())) << bad;
  }
}

}  // namespace

namespace {

// Adds what long operations and reports need: a session with an active database, and a loop that
// waits for an operation to end.
class ProcessTest : public ServerTest {
 protected:
  // Restructures and reports name no database in their calls and work on the active one, so Retail
  // and Brews are made active right after the log-in.
  QORHCTX active(const char *user, const char *password) {
    QORHCTX ctx = login(user, password);
    uint16_t access = 0;
    EXPECT_EQ(0, QorSetActive(ctx, "Retail", "Brews", &access));
    return ctx;
  }
  // Polls until the operation ends; returns the last status.
  QORSTS pollToEnd(QORHCTX ctx, int *polls) {
    QORPROCSTATE state = {};
    *polls = 0;
    // Ends on a failed status or when nothing is running, and counts the last poll too. There is
    // no time limit, so use it for operations that end by themselves.
    for (;;) {
      QORSTS st = QorGetProcessState(ctx, &state);
      ++*polls;
      if (st != 0 || state.running == 0) return st;
      Sleep(10);
    }
  }
};

TEST_F(ProcessTest, OperationsArePolledToTheirEndFailAndAreCancelled) {
  QORHCTX ann = active("ann", "ann-pw");
  int polls = 0;
  // The first argument is how long an operation lasts in milliseconds; a 1 as the second makes it
  // fail at its end.
  QorTestSetProcess(150, 0);
  ASSERT_EQ(0, qORRestructure(ann, 0, 3));
  EXPECT_EQ(QOR_STS_BUSY, QorCalcFile(ann, ann, "Retail", "Brews", "CalcAll", 1)) << "one at a time";
  EXPECT_EQ(0, pollToEnd(ann, &polls));
  // With 10 ms between polls, 150 ms allows about 15 at best and fewer with a coarse system timer.
  // Asking for more than 2 leaves room for a slow machine and still proves the call did not wait
  // for the end.
  EXPECT_GT(polls, 2) << "it ran for a while";

  QorTestSetProcess(50, 1);
  // Starting still succeeds; the failure set above comes out of a later poll.
  ASSERT_EQ(0, QorCalcFile(ann, ann, "Retail", "Brews", "CalcAll", 1));
  messages().clear();
  EXPECT_EQ(QOR_STS_PROCESS, pollToEnd(ann, &polls));
  EXPECT_EQ(4, lastLevel());

  // Long enough that the operation is surely still running when it is cancelled.
  QorTestSetProcess(10000, 0);
  ASSERT_EQ(0, QorCalcFile(ann, ann, "Retail", "Brews", "CalcAll", 1));
  EXPECT_EQ(0, QorCancelProcess(ann));
  // Both fields start as 1, so the 0 expected in running has to come from the call.
  QORPROCSTATE state = {1, 1};
  EXPECT_EQ(0, QorGetProcessState(ann, &state));
  EXPECT_EQ(0, state.running);
  EXPECT_EQ(QOR_STS_CANNOT_CANCEL, QorCancelProcess(ann));

  QORHCTX bob = active("bob", "bob-pw");
  EXPECT_EQ(QOR_STS_ACCESS, QorCalcFile(bob, bob, "Retail", "Brews", "CalcAll", 1)) << "reader may not calculate";
  // A missing calculation is refused at the start, not by a later poll.
  EXPECT_EQ(QOR_STS_NO_OBJECT, QorCalcFile(ann, ann, "Retail", "Brews", "Missing", 1));
  QORHCTX fresh = login("ann", "ann-pw");
  // The new session is the same user but has no active database: that belongs to the context and
  // not to the user.
  EXPECT_EQ(QOR_STS_NO_ACTIVE, qORRestructure(fresh, 0, 3));
}

// Without a duration set by a test, operations last as long as the setting says.
TEST_F(ProcessTest, ProcessSettingGivesTheDefaultDuration) {
  QORHCTX ann = active("ann", "ann-pw");
  struct Row {
    const char *setting;  // QORAPIN_PROCESS_MS; null: unset
    uint16_t runningAfterStart;
    DWORD lasts;  // ms
  } rows[] = {{"0", 0, 0}, {"600000", 1, 600000}, {"6x", 1, 200} /* not a number: the 200 ms default */};
  // Takes back any duration set by a test, so that the environment variable decides.
  QorTestSetProcess(QOR_PROCESS_DEFAULT, 0);
  for (const Row &r : rows) {
    // The library is loaded already, so each row works because the setting is read when an
    // operation starts.
    SetEnvironmentVariableA("QORAPIN_PROCESS_MS", r.setting);
    // Taken before the start, so the time measured is never shorter than the time the operation
    // has had. The unsigned difference stays right even when the tick counter wraps round.
    const DWORD start = GetTickCount();
    ASSERT_EQ(0, qORRestructure(ann, 0, 3)) << r.setting;
    QORPROCSTATE state = {};
    EXPECT_EQ(0, QorGetProcessState(ann, &state)) << r.setting;
    // On a busy machine a short run may be over before the poll: it counts as running then,
    // as long as its whole duration did pass.
    const bool over = r.runningAfterStart && GetTickCount() - start >= r.lasts;
    EXPECT_EQ(r.runningAfterStart, over ? 1 : state.running) << r.setting;
    // One context runs one operation at a time, so a run of 600,000 ms left alone would make the
    // next start fail as busy.
    if (state.running) {
      EXPECT_EQ(0, QorCancelProcess(ann));
    }
  }
  QorTestSetProcess(0, 0);
  SetEnvironmentVariableA("QORAPIN_PROCESS_MS", "600000");
  ASSERT_EQ(0, qORRestructure(ann, 0, 3));
  QORPROCSTATE state = {};
  EXPECT_EQ(0, QorGetProcessState(ann, &state));
  EXPECT_EQ(0, state.running) << "a duration set by a test wins over the setting";
  SetEnvironmentVariableA("QORAPIN_PROCESS_MS", nullptr);
}

TEST_F(ProcessTest, ReportWriterListsMembersInPages) {
  QORHCTX bob = active("bob", "bob-pw");
  // bob is only a reader, which is enough for reports.
  ASSERT_EQ(0, QorBeginReport(bob, 1, 0));
  // The script may be sent in pieces cut anywhere between its words; nothing is fetched until
  // QorEndReport has closed it.
  ASSERT_EQ(0, QorSendString(bob, "{PAGELENGTH 4}\r\n\"Title\" "));
  ASSERT_EQ(0, QorSendString(bob, "<MEMBERS> !"));
  ASSERT_EQ(0, QorEndReport(bob));
  std::string out;
  // The output also comes in pieces, each a block to be freed, and a null piece marks the end.
  // piece is set back to null before each call so that an old pointer is not taken for new output.
  for (char *piece = nullptr; QorGetString(bob, &piece) == 0 && piece; piece = nullptr) {
    out += piece;
    QorFree(lib.inst, piece);
  }
  // With a page length of 4, the title, Year, Qtr1 and Qtr2 fill the first page, and the form feed
  // comes before the fifth line. Each level below the top is indented by one space. The seeded
  // outline is plain text, so these names do not come from it.
  EXPECT_EQ("Title\nYear\n Qtr1\n Qtr2\n\fMeasures\n Sales\n Profit\n", out);
  // Reading to the end closes the report, so further script has nothing to belong to.
  EXPECT_EQ(QOR_STS_NO_REPORT, QorSendString(bob, "late"));
  EXPECT_EQ(0, qortest::liveBlocks());
}

#if defined(QORTEST_WITH_OUTLINE)
// Writes a member before its children and the children before the next sibling, the order in which
// the report lists them. Siblings are walked in a loop and only children recurse, so the stack
// grows with the depth of the outline and not with its width.
void outlineLines(const OutlineMember *first, size_t depth, std::string &out) {
  for (const OutlineMember *m = first; m; m = m->nextSibling) {
    out += std::string(depth, ' ') + m->name + "\n";
    outlineLines(m->firstChild, depth + 1, out);
  }
}

// A database with a readable outline object lists the outline's members, not the text.
TEST_F(ProcessTest, ReportWriterReadsTheBinaryOutline) {
  GenOptions options;
  options.members = 12;
  options.attributes = false;
  options.changeLog = false;
  options.doubleByte = false;
  OutlineDocument *doc = generateOutline(options);
  ASSERT_NE(nullptr, doc);
  std::string expected;
  // Starts at the root's first child: the root itself is not listed, and its children stand at
  // depth 0 without indent. It must run before the document is freed.
  outlineLines(doc->root->firstChild, 0, expected);
  const std::string outside = qortest::outsidePath();
  // The outline is written outside the store first and then copied in over the seeded text, taking
  // the place of the database's own outline object.
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, outside.c_str()));
  ASSERT_TRUE(qortest::copyIntoStore(outside, qortest::objectPath("ALPHA", QOR_OBJ_OUTLINE, "Retail", "Brews", "Brews")));
  freeGenerated(doc);
  // Makes sure there is something to compare: two empty strings would match as well.
  ASSERT_GT(std::count(expected.begin(), expected.end(), '\n'), 12);
  QORHCTX bob = active("bob", "bob-pw");
  ASSERT_EQ(0, QorBeginReport(bob, 1, 0));
  ASSERT_EQ(0, QorSendString(bob, "<MEMBERS> !"));
  ASSERT_EQ(0, QorEndReport(bob));
  std::string out;
  for (char *piece = nullptr; QorGetString(bob, &piece) == 0 && piece; piece = nullptr) {
    out += piece;
    QorFree(lib.inst, piece);
  }
  EXPECT_EQ(expected, out);
  EXPECT_EQ(0, qortest::liveBlocks());
}

// The save road's server side: the header the client compares, the put outline's change log
// taken by the restructure, a new stamp every time, and the log not kept afterwards.
TEST_F(ProcessTest, RestructureTakesThePutOutlinesChangeLogAndStampsItsHeader) {
  QORHCTX ann = active("ann", "ann-pw");
  // With a duration of 0 the restructures below end at once, so the test looks at what they store
  // and not at timing.
  QorTestSetProcess(0, 0);
  const std::string path = qortest::objectPath("ALPHA", QOR_OBJ_OUTLINE, "Retail", "Brews", "Brews");
  // Removes the seeded outline, so that the first header is asked of a database that has none.
  DeleteFileA(path.c_str());
  QOROUTLINEHEADER header;
  // Filled with a pattern first, so the zero bytes expected below must have been written by the
  // call.
  memset(&header, 0x55, sizeof header);
  ASSERT_EQ(0, qORGetOutlineHeader(ann, "Retail", "Brews", "Brews", &header));
  QOROUTLINEHEADER zero = {};
  EXPECT_EQ(0, memcmp(&zero, &header, sizeof header)) << "a database without an outline has a zero header";

  GenOptions options;
  options.members = 12;
  OutlineDocument *doc = generateOutline(options);
  ASSERT_NE(nullptr, doc);
  strcpy(doc->header.originText, "client copy");
  // 7 and the text above are marks to recognize. Copying the file into the store must keep both,
  // while a restructure must replace the stamp and keep the text.
  doc->header.timeStamp = 7;
  const uint32_t changes = outCountChanges(doc);
  ASSERT_GT(changes, 2u);
  const std::string outside = qortest::outsidePath();
  ASSERT_EQ(0, outWriteOutlineFile(doc, doc->root, outside.c_str()));
  ASSERT_TRUE(qortest::copyIntoStore(outside, path));
  freeGenerated(doc);
  ASSERT_EQ(0, qORGetOutlineHeader(ann, "Retail", "Brews", "Brews", &header));
  EXPECT_STREQ("client copy", header.originText);
  EXPECT_EQ(7u, header.timeStamp);

  uint32_t lastStamp = header.timeStamp;
  // Option 4 comes first and takes the change log along; option 1 then runs on the outline as the
  // first one left it. In the other order the check for an empty log would test nothing.
  for (uint16_t option : {4, 1}) {
    ASSERT_EQ(0, qORRestructure(ann, 0, option));
    uint16_t got = 0;
    uint32_t needed = 0;
    char log[8192] = {};
    ASSERT_EQ(0, QorTestLastRestructure(&got, log, sizeof log, &needed));
    EXPECT_EQ(option, got);
    int polls = 0;
    EXPECT_EQ(0, pollToEnd(ann, &polls));
    std::string text = log;
    // The size needed is below the buffer's 8192 bytes, so the log was not cut and its lines can
    // be counted.
    ASSERT_LT(needed, sizeof log);
    if (option == 4) {
      // The log has one line for each change, so the line ends must equal the count taken from the
      // document before it was written.
      EXPECT_EQ(changes, (uint32_t)std::count(text.begin(), text.end(), '\n')) << text;
      EXPECT_NE(std::string::npos, text.find('|')) << "names come with the records";
    } else {
      EXPECT_EQ("", text) << "the applied log is not kept in the stored outline";
    }
    ASSERT_EQ(0, qORGetOutlineHeader(ann, "Retail", "Brews", "Brews", &header));
    EXPECT_STREQ("client copy", header.originText);
    // The first round compares with the 7 set by the test, the second with the stamp of the first
    // restructure.
    EXPECT_GT(header.timeStamp, lastStamp) << "every restructure stamps anew";
    lastStamp = header.timeStamp;
  }

  std::string damaged = qortest::readText(path);
  // Half a file is still there but cannot be read as an outline. It is refused with a file error,
  // unlike an empty file, which counts as no outline.
  damaged.resize(damaged.size() / 2);
  qortest::writeText(path, damaged);
  EXPECT_EQ(QOR_STS_FILE, qORRestructure(ann, 0, 1));
  QORPROCSTATE state = {};
  EXPECT_EQ(0, QorGetProcessState(ann, &state));
  EXPECT_EQ(0, state.action) << "a refused restructure does not start";
  qortest::writeText(path, "");
  EXPECT_EQ(0, qORGetOutlineHeader(ann, "Retail", "Brews", "Brews", &header));
  EXPECT_EQ(0, memcmp(&zero, &header, sizeof header)) << "an empty outline has a zero header";
  EXPECT_EQ(0, qortest::liveBlocks());
}
#endif

// The database information record: names, status and the data status from the store.
TEST_F(ServerTest, DatabaseInformationCarriesNamesAndDataStatus) {
  // Adds a third server to the store already in use; ALPHA and BETA stay beside it.
  ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(),
                                "server GAMMA\nuser ann 0xFFFF ann-pw\nuser rex 0x0000 rex-pw\napp A\ndb A Full\n"
                                "db A Empty\ndatastatus A Full 2\nloadstate A Empty 0\n"));
  QORHCTX ann = login("ann", "ann-pw", "GAMMA");
  // Full has no loadstate line and still reports 2, so loaded is the default. Empty is set to 0 by
  // the seed. An unknown database and an empty name get different errors.
  struct Row {
    const char *database;
    QORSTS status;
    uint16_t dataStatus;
    uint16_t loadState;
  } rows[] = {{"Full", 0, 2, 2}, {"Empty", 0, 0, 0}, {"None", QOR_STS_NO_DB, 0, 0}, {"", QOR_STS_ARGUMENT, 0, 0}};
  for (const Row &r : rows) {
    QORDBINFO *info = nullptr;
    EXPECT_EQ(r.status, QorGetDatabaseInfo(ann, "A", r.database, &info)) << r.database;
    if (r.status) {
      // A refusal leaves the pointer null, so there is nothing to free.
      EXPECT_EQ(nullptr, info);
      continue;
    }
    ASSERT_NE(nullptr, info);
    EXPECT_STREQ("A", info->application);
    EXPECT_STREQ(r.database, info->database);
    EXPECT_EQ(r.loadState, info->status) << r.database;
    EXPECT_EQ(r.dataStatus, info->dataStatus) << r.database;
    EXPECT_EQ(0u, info->volumeCount);
    QorFree(lib.inst, info);
  }
  // Activating a database that is not loaded loads it.
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(ann, "A", "Empty", &access));
  QORDBINFO *loaded = nullptr;
  ASSERT_EQ(0, QorGetDatabaseInfo(ann, "A", "Empty", &loaded));
  // The same database reported 0 in the table above; making it active changed its state to 2.
  EXPECT_EQ(2, loaded->status);
  QorFree(lib.inst, loaded);
  QORHCTX rex = login("rex", "rex-pw", "GAMMA");
  QORDBINFO *info = nullptr;
  EXPECT_EQ(QOR_STS_ACCESS, QorGetDatabaseInfo(rex, "A", "Full", &info));
  // A value that is no number and a value left out are both refused by the seeding.
  for (const char *bad : {"datastatus A Full x\n", "datastatus A Full\n", "loadstate A Full x\n"}) {
    qortest::Store other;
    EXPECT_EQ(QOR_STS_ARGUMENT,
              QorTestSeedStore(other.store.c_str(), (std::string("server S\napp A\ndb A Full\n") + bad).c_str()))
        << bad;
  }
  EXPECT_EQ(0, qortest::liveBlocks());
}

TEST_F(ProcessTest, LogsAreFetchedFromADateAndDeleted) {
  QORHCTX admin = login("admin", "sup3r-secret"), bob = login("bob", "bob-pw");
  std::string file = store.root + "log.tmp";
  ASSERT_EQ(0, QorGetLogFile(admin, nullptr, 0, file.c_str()));
  std::string log = qortest::readText(file);
  // bob logged in after admin, and the log holds his entry in the library's own wording, so the
  // test asks messageFor for it instead of spelling it out.
  EXPECT_NE(std::string::npos, log.find(qor::messageFor(qor::Msg::LogLoggedIn, {"bob"}))) << log;
  EXPECT_EQ(std::string::npos, log.find("bob-pw"));
  // 86,400 seconds are one day. No entry can be that late, so the fetch succeeds and writes an
  // empty file over the earlier one.
  ASSERT_EQ(0, QorGetLogFile(admin, nullptr, (uint32_t)time(nullptr) + 86400, file.c_str()));
  EXPECT_EQ("", qortest::readText(file)) << "nothing from tomorrow on";
  EXPECT_EQ(QOR_STS_ACCESS, QorGetLogFile(bob, nullptr, 0, file.c_str()));
  EXPECT_EQ(QOR_STS_ACCESS, QorDeleteLogFile(bob, nullptr));
  EXPECT_EQ(0, QorDeleteLogFile(admin, nullptr));
  // A deleted log is no error to fetch; it is simply empty.
  ASSERT_EQ(0, QorGetLogFile(admin, nullptr, 0, file.c_str()));
  EXPECT_EQ("", qortest::readText(file));
}

// A client killed while it replaced the user list leaves the list aside with its change record;
// a log-in rolls the change back under the store's lock instead of calling the server missing.
TEST_F(ServerTest, LogInFindsTheServerWhileAChangeMovedTheUserListAside) {
  login("ann", "ann-pw");
  const std::string dir = store.store + "ALPHA\\";
  // Together with the next line this builds the state of a change cut short: the list moved to its
  // .~old name and a change record that names it.
  ASSERT_TRUE(MoveFileA((dir + "users.txt").c_str(), (dir + "users.txt.~old").c_str()));
  qortest::writeText(dir + "change.txt", "F|users.txt|1\n");
  QORHCTX ann = login("ann", "ann-pw");
  EXPECT_NE(0u, ann);
  // The list must be back under its own name and the record gone; otherwise the next log-in would
  // roll back once more.
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((dir + "users.txt").c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((dir + "change.txt").c_str()));
}

// A second process on the same store sees this one's lock and object.
TEST_F(ServerTest, TwoProcessesShareOneStore) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  QORHCTX ann = login("ann", "ann-pw");
  // Taken before the child starts, because the child expects to find it.
  ASSERT_EQ(0, QorLockObject(ann, 1, "Retail", "Brews", "Brews"));
  // The child gets a copy of this environment, which tells it to run its test and where the store
  // is.
  SetEnvironmentVariableA("QORTEST_CHILD", "1");
  qortest::UnshardChildren();
  // The path is quoted because it may hold spaces. The filter keeps the child to its own test, so
  // it does not start a child in turn.
  std::string command = std::string("\"") + self + "\" --gtest_filter=ChildProcess.*";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // Cleared as soon as the child has its copy, so the child's test is skipped when this process
  // comes to it.
  SetEnvironmentVariableA("QORTEST_CHILD", nullptr);
  // Waits a minute at most. A child still running then gives the exit code STILL_ACTIVE, which is
  // not 0, so the test fails instead of hanging.
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ(0u, code) << "the child saw the lock";
  EXPECT_EQ("from the other process", qortest::readText(qortest::objectPath("ALPHA", QOR_OBJ_REPORT, "Retail", "Interim", "Shared")));
}

// Runs only inside the child started above.
TEST(ChildProcess, SeesTheParentsLockAndWrites) {
  char flag[8];
  // The call returns 0 when the variable is not set, which is the case in an ordinary run of all
  // tests.
  if (!GetEnvironmentVariableA("QORTEST_CHILD", flag, sizeof flag)) GTEST_SKIP();
  // No Store is made here: the child has to work on the parent's store, which the library finds
  // through the inherited VAREZIVAD.
  qortest::Library lib;
  QORHCTX admin = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", nullptr, &admin));
  EXPECT_EQ(QOR_STS_LOCKED, QorLockObject(admin, 1, "Retail", "Brews", "Brews"));
  char dir[MAX_PATH];
  GetEnvironmentVariableA("VAREZIVAD", dir, sizeof dir);
  std::string local = std::string(dir) + "child.tmp";
  qortest::writeText(local, "from the other process");
  // Written to Interim, away from the locked outline in Brews; the parent reads it back once the
  // child has ended.
  EXPECT_EQ(0, QorPutObject(admin, 4, "Retail", "Interim", "Shared", local.c_str(), 0));
}

}  // namespace

// Currency databases: the type given at creation is kept, reported in the information
// record and lists only those databases; a fixture statement seeds them.
TEST_F(ServerTest, CurrencyDatabasesKeepTheirType) {
  // Seeds a currency database in each of two applications, so that a list for one can be seen to
  // leave out the other's.
  ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(),
                                "server GAMMA\nuser ann 0xFFFF ann-pw\nuser rex 0x0000 rex-pw\napp A\napp B\n"
                                "db A Main\ndb A Rates\ndbtype A Rates 1\ndb B Xrates\ndbtype B Xrates 1\n"));
  QORHCTX ann = login("ann", "ann-pw", "GAMMA");
  ASSERT_EQ(0, QorCreateDatabase(ann, "A", "NewCur", 1));
  ASSERT_EQ(0, QorCreateDatabase(ann, "A", "Plain", 0));
  struct Row {
    const char *database;
    uint16_t kind;
  } rows[] = {{"Main", 0}, {"Rates", 1}, {"NewCur", 1}, {"Plain", 0}};
  for (const Row &r : rows) {
    QORDBINFO *info = nullptr;
    ASSERT_EQ(0, QorGetDatabaseInfo(ann, "A", r.database, &info)) << r.database;
    EXPECT_EQ(r.kind, info->kind) << r.database;
    QorFree(lib.inst, info);
  }
  // Turns a list into one string that is easy to compare, such as "A/Rates,A/NewCur", and frees
  // the list; an empty list gives an empty string.
  auto names = [&](QORHCTX ctx, const char *app) {
    uint16_t count = 0;
    QORDBNAME *list = nullptr;
    std::string text;
    EXPECT_EQ(0, QorListCurrencyDatabases(ctx, app, &count, &list));
    for (uint16_t i = 0; i < count; i++) text += std::string(text.empty() ? "" : ",") + list[i].application + "/" + list[i].database;
    if (list) QorFree(lib.inst, list);
    return text;
  };
  std::string a = names(ann, "A");
  // Either order will do, since the test does not fix whether lists follow names or creation.
  EXPECT_TRUE(a == "A/NewCur,A/Rates" || a == "A/Rates,A/NewCur") << a;
  EXPECT_EQ("B/Xrates", names(ann, "B"));
  // An empty application name gives an empty list, not the currency databases of all applications.
  EXPECT_EQ("", names(ann, ""));
  // A user without access to the application is refused, as every database list refuses.
  uint16_t count = 0;
  QORDBNAME *list = nullptr;
  EXPECT_EQ(QOR_STS_ACCESS, QorListCurrencyDatabases(login("rex", "rex-pw", "GAMMA"), "A", &count, &list));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, list);
  // Each name takes 9 bytes: 8 characters and the closing zero. The second therefore starts at 9
  // and the entry ends at 18, with no padding. Clients index the returned array by this size.
  static_assert(sizeof(QORDBNAME) == 18 && offsetof(QORDBNAME, database) == 9, "list entry layout");
  qortest::Store other;
  EXPECT_EQ(QOR_STS_ARGUMENT,
            QorTestSeedStore(other.store.c_str(), "server S\napp A\ndb A Full\ndbtype A Full 7\n"));
  EXPECT_EQ(0, qortest::liveBlocks());
}

namespace {

// Fixture objects carry line ends and single bytes, so that a prepared binary file can be
// seeded; anything else after a backslash stays as it is.
TEST(ServerSeed, ObjectTextTakesLineEndsAndBytes) {
  // The compiler halves the doubled backslashes, so the seeding reads
  // \x00\x41\xff\x0a|a\nb|\xZZ\x4. The last two are no complete byte escapes, having no hex digits
  // or just one.
  qortest::Store store(
      "server ALPHA\nuser admin 0xFFFF admin-pw\napp Retail\ndb Retail Brews\n"
      "object Retail Brews 0x8 bytes \\x00\\x41\\xff\\x0a|a\\nb|\\xZZ\\x4\n");
  qortest::Library lib;
  QORHCTX ctx = 0;
  uint16_t access = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "admin-pw", &access, &ctx));
  std::string out = store.root + "bytes.tmp";
  ASSERT_EQ(0, QorGetObject(ctx, QOR_OBJ_RULES, "Retail", "Brews", "bytes", out.c_str(), 0));
  // The length is given because the text starts with a zero byte. It adds up as 4 single bytes, a
  // bar, a, a two-byte line end, b, a bar, then the 4 and 3 characters kept as they were: 17. \n
  // becomes a carriage return and line feed, while \x0a stays one byte.
  EXPECT_EQ(qortest::readText(out), std::string("\0A\xff\n|a\r\nb|\\xZZ\\x4", 17));
}

}  // namespace

namespace {

// Lists count their entries in 16 bits: one entry past the limit is refused with a message,
// never cut. A test aid lowers the limit, so that no test needs 65,536 objects.
TEST(ServerLists, AListLongerThanItsCountCanHoldIsRefusedNotCut) {
  qortest::Store store("server ALPHA\nuser admin 0xFFFF sup3r-secret\nuser ann 0 ann-pw\napp Big\ndb Big Db\n"
                       "objects Big Db 2048 O 5\n");
  qortest::Library lib;
  QORHCTX ctx = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", nullptr, &ctx));
  // The limit itself still fits: 5 objects pass at 5 and are refused at 4, where the 2 users pass.
  // At 1 both lists are refused. A refused list reports a count of 0, not the part that would have
  // fitted.
  struct Row {
    long limit;  // 0: the real one
    QORSTS objects, users;
    uint16_t objectCount, userCount;
  } rows[] = {{0, 0, 0, 5, 2}, {5, 0, 0, 5, 2}, {4, QOR_STS_MEMORY, 0, 0, 2}, {1, QOR_STS_MEMORY, QOR_STS_MEMORY, 0, 0}};
  for (const Row &r : rows) {
    QorTestFailCall("list:limit", r.limit);
    messages().clear();
    // No row expects 99, so a refused call must set the count to 0 itself.
    uint16_t count = 99;
    QOROBJINFO *objects = nullptr;
    EXPECT_EQ(r.objects, QorListObjects(ctx, QOR_OBJ_TXT, "Big", "Db", &count, &objects)) << r.limit;
    EXPECT_EQ(r.objectCount, count) << r.limit;
    // The pointer is null exactly when the call is refused, so there is no partial list to free.
    EXPECT_EQ(r.objects != 0, objects == nullptr) << r.limit;
    if (r.objects) {
      ASSERT_FALSE(messages().empty()) << r.limit;
      EXPECT_EQ(4, messages().back().level);
      EXPECT_EQ(qor::messageFor(qor::Msg::TooManyObjectsOf, {std::to_string(r.limit), "Big:Db"}), messages().back().text);
    }
    QorFree(lib.inst, objects);
    QORUSERINFO *users = nullptr;
    EXPECT_EQ(r.users, QorListUsers(ctx, nullptr, nullptr, &count, &users)) << r.limit;
    EXPECT_EQ(r.userCount, count) << r.limit;
    QorFree(lib.inst, users);
  }
  // The limit holds for the whole process, so the real one is put back for the tests that follow.
  QorTestFailCall("list:limit", 0);
  QorLogout(ctx);
  EXPECT_EQ(0, qortest::liveBlocks());
}

}  // namespace

namespace {

// Tries a name and password and logs out again at once, so a table of log-ins keeps no sessions
// open. The status is returned and not checked, because some rows expect a refusal.
QORSTS tryLogIn(QORHINST inst, const char *user, const char *password) {
  QORHCTX ctx = 0;
  QORSTS st = QorLogin(inst, "ALPHA", user, password, nullptr, &ctx);
  if (st == 0) QorLogout(ctx);
  return st;
}

// A large server's user changes go to users.log instead of rewriting users.txt; another
// client reads them back (the kept copy is let go when gen.txt changes), and a change that
// fails at any step leaves the log as it was.
TEST(LargeServer, UserChangesGoToTheLogAndAreReadBack) {
  qortest::Store store("server ALPHA\nuser admin 0xFFFF sup3r-secret\nusers u 600 0 u-pw\n");
  std::string dir = store.store + "ALPHA\\";
  qortest::Library lib;
  QORHCTX admin = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", nullptr, &admin));
  std::string users = qortest::readText(dir + "users.txt");
  // Guards the seed: if the user list came out at 65,536 bytes or less, the changes might rewrite
  // it and the checks on the log would mean nothing.
  ASSERT_GT(users.size(), 64u * 1024) << "large enough for the log";
  EXPECT_EQ(0, QorCreateUser(admin, "newbie", "newbie-pw"));
  EXPECT_EQ(0, QorRenameUser(admin, "u1", "renamed"));
  EXPECT_EQ(0, QorDeleteUser(admin, "u2"));
  EXPECT_EQ(0, QorSetPassword(admin, "u3", "changed-pw"));
  EXPECT_EQ(users, qortest::readText(dir + "users.txt")) << "not rewritten";
  std::string log = qortest::readText(dir + "users.log");
  EXPECT_NE(std::string::npos, log.find("U|newbie|")) << log;
  // Fails the change at its first step, then its second, and so on. Once the number is past the
  // steps a change takes, the call succeeds, so 6 may be more than are needed.
  for (int step = 1; step <= 6; ++step) {
    QorTestFailCall("store:step", step);
    QORSTS st = QorCreateUser(admin, "failed", "failed-pw");
    QorTestFailCall("store:step", 0);
    if (st == 0) {
      // Takes the user out again, so that the next round can create it and the table below finds
      // no such user. Both changes add to the log, so the text to compare with is read again.
      EXPECT_EQ(0, QorDeleteUser(admin, "failed"));
      log = qortest::readText(dir + "users.log");
      continue;
    }
    EXPECT_EQ(QOR_STS_STORE, st) << step;
    EXPECT_EQ(log, qortest::readText(dir + "users.log")) << "cut back after a failure at step " << step;
  }
  // As another client sees the store after a change of its own.
  qortest::writeText(dir + "gen.txt", "by another client\n");
  // Covers each kind of change: a created user, a renamed one who keeps the old password, the old
  // name that no longer works, a deleted user and a new password. u4 was not touched.
  struct Row {
    const char *user, *password;
    QORSTS status;
  } rows[] = {{"newbie", "newbie-pw", 0},         {"renamed", "u-pw", 0}, {"u1", "u-pw", QOR_STS_LOGIN},
              {"u2", "u-pw", QOR_STS_LOGIN},      {"u3", "changed-pw", 0}, {"u4", "u-pw", 0},
              {"failed", "failed-pw", QOR_STS_LOGIN}};
  for (const Row &r : rows) EXPECT_EQ(r.status, tryLogIn(lib.inst, r.user, r.password)) << r.user;
  QorLogout(admin);
}

// The grants of a large server likewise: a change appends to access.log, a failed one leaves
// it as it was, and another client reads access.txt with the log replayed over it.
TEST(LargeServer, GrantChangesGoToTheLogAndAreReadBack) {
  std::string fixture = "server ALPHA\nuser admin 0xFFFF sup3r-secret\nusers u 4000 0 u-pw\napp Big\n";
  // One grant for each user, because access.txt has to pass 64 KB just as the user list did.
  for (int i = 0; i < 4000; ++i) fixture += "appaccess u" + std::to_string(i) + " Big 0x0100\n";
  qortest::Store store(fixture.c_str());
  std::string dir = store.store + "ALPHA\\";
  qortest::Library lib;
  QORHCTX admin = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", nullptr, &admin));
  std::string access = qortest::readText(dir + "access.txt");
  ASSERT_GT(access.size(), 64u * 1024) << "large enough for the log";
  // Sends a list of one entry. The structure is zeroed first, so the fields not set here go in as
  // 0.
  auto grant = [&](const char *user, uint16_t level) {
    QORAPPACCESS g = {};
    strcpy(g.user, user);
    strcpy(g.application, "Big");
    g.access = level;
    return QorSetApplicationAccess(admin, 1, &g);
  };
  EXPECT_EQ(0, grant("u7", 0x0377));
  EXPECT_EQ(0, grant("u8", 0x0000));
  // Deleting a user also takes the user's grants away, which is why a removal for u9 is looked for
  // in the access log.
  EXPECT_EQ(0, QorDeleteUser(admin, "u9"));
  EXPECT_EQ(access, qortest::readText(dir + "access.txt")) << "not rewritten";
  std::string log = qortest::readText(dir + "access.log");
  EXPECT_NE(std::string::npos, log.find("+A|u7|Big|0x0377")) << log;
  EXPECT_NE(std::string::npos, log.find("-A|u9|Big|0x0100")) << log;
  for (int step = 1; step <= 6; ++step) {
    QorTestFailCall("store:step", step);
    QORSTS st = grant("u10", 0x0377);
    QorTestFailCall("store:step", 0);
    if (st == 0) {
      // Sets u10 back to the seeded 0x0100, the value the table below expects, and then reads the
      // longer log as the new text to compare with.
      EXPECT_EQ(0, grant("u10", 0x0100));
      log = qortest::readText(dir + "access.log");
      continue;
    }
    EXPECT_EQ(QOR_STS_STORE, st) << step;
    EXPECT_EQ(log, qortest::readText(dir + "access.log")) << "cut back after a failure at step " << step;
  }
  // As another client sees the store after a change of its own.
  qortest::writeText(dir + "gen.txt", "by another client\n");
  struct Row {
    const char *user;
    uint16_t count, access;
  } rows[] = {{"u7", 1, 0x0377}, {"u8", 0, 0}, {"u10", 1, 0x0100}, {"u11", 1, 0x0100}};
  for (const Row &r : rows) {
    uint16_t n = 0;
    QORAPPACCESS *list = nullptr;
    ASSERT_EQ(0, QorGetApplicationAccess(admin, r.user, "Big", &n, &list)) << r.user;
    // Stays 0 if the user has no entry in the list, which is how u8 shows that a grant of 0
    // removed the access.
    uint16_t level = 0;
    for (uint16_t i = 0; i < n; ++i)
      if (strcmp(list[i].user, r.user) == 0) level = list[i].access;
    EXPECT_EQ(r.access, level) << r.user;
    QorFree(lib.inst, list);
  }
  EXPECT_EQ(QOR_STS_LOGIN, tryLogIn(lib.inst, "u9", "u-pw"));
  QorLogout(admin);
}

}  // namespace

#if defined(QORTEST_WITH_OUTLINE)
#include "out_file.h"

namespace {

// The outline type of an outline file and whether its root stands alone; "unreadable" else.
std::string outlineShape(const std::string &path) {
  OutlineDocument *doc = nullptr;
  OutlineMember *root = nullptr;
  uint32_t caseFlag = 0, tables = 0;
  // Reads a copy made outside the store and not the stored object itself.
  if (outReadOutlineFile(&doc, qortest::outsideCopy(path).c_str(), &root, &caseFlag, &tables, nullptr, 0) != 0)
    return "unreadable";
  // A currency outline with no members gives "type 1 root alone", so one string checks both the
  // type and the emptiness.
  std::string shape = "type " + std::to_string(doc->outlineType) + (root->firstChild ? " with members" : " root alone");
  // The members go first, because freeing them needs the number of alias tables, which is read
  // from the document.
  outFreeMemberTree(root, doc->aliasTables.count);
  outFreeOutlineDocument(doc);
  return shape;
}

// Every database has its outline object, named as the database: made with it (a currency
// outline for a currency database), given to an older store's databases when they are first
// listed (all or nothing, once), renamed with the database together with a lock on it.
TEST_F(ServerTest, EveryDatabaseHasItsOutlineObject) {
  ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(),
                                "server GAMMA\nuser ann 0xFFFF ann-pw\napp A\ndb A Old\ndb A Rates\ndbtype A Rates 1\n"));
  QORHCTX ann = login("ann", "ann-pw", "GAMMA");
  auto outline = [&](const char *db) { return qortest::objectPath("GAMMA", QOR_OBJ_OUTLINE, "A", db, db); };
  // Only the status matters here: listing the databases is what gives an older store its outlines.
  auto listDatabases = [&]() {
    uint16_t count = 0;
    QORDBNAME *list = nullptr;
    QORSTS st = QorListDatabases(ann, "A", &count, &list);
    if (list) QorFree(lib.inst, list);
    return st;
  };
  ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(outline("Old").c_str())) << "a store made before outlines";

  // A failed step of the change leaves both databases without: the listing fails whole.
  ASSERT_EQ(0, QorTestFailCall("store:step", 2));
  // The second step fails after the first has been done, so that first step has to be undone too.
  EXPECT_EQ(QOR_STS_STORE, listDatabases());
  QorTestFailCall(nullptr, 0);
  for (const char *db : {"Old", "Rates"})
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(outline(db).c_str())) << db;

  // The failed attempt did not mark the store as done, so this listing tries again and makes both
  // outlines.
  EXPECT_EQ(0, listDatabases());
  ASSERT_EQ(0, QorCreateDatabase(ann, "A", "New", 0));
  ASSERT_EQ(0, QorCreateDatabase(ann, "A", "Cur", 1));
  struct Row {
    const char *database;
    std::string shape;
  } rows[] = {{"Old", "type 0 root alone"}, {"Rates", "type 1 root alone"}, {"New", "type 0 root alone"},
              {"Cur", "type 1 root alone"}};
  for (const Row &r : rows) EXPECT_EQ(r.shape, outlineShape(outline(r.database))) << r.database;

  // The owner's lock on the outline follows the rename; the old name is gone.
  ASSERT_EQ(0, QorLockObject(ann, QOR_OBJ_OUTLINE, "A", "New", "New"));
  ASSERT_EQ(0, QorRenameDatabase(ann, "A", "New", "Newer"));
  EXPECT_EQ("type 0 root alone", outlineShape(outline("Newer")));
  // The outline must not stay behind under its old name inside the renamed database.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(qortest::objectPath("GAMMA", QOR_OBJ_OUTLINE, "A", "Newer", "New").c_str()));
  QOROBJINFO *info = nullptr;
  ASSERT_EQ(0, QorGetObjectInfo(ann, QOR_OBJ_OUTLINE, "A", "Newer", "Newer", &info));
  // The lock is found under the new name with the same owner, so the entry in the lock list was
  // renamed together with the file.
  EXPECT_EQ(1, info->locked);
  EXPECT_STREQ("ann", info->user);
  QorFree(lib.inst, info);
  EXPECT_EQ(0, QorUnlockObject(ann, QOR_OBJ_OUTLINE, "A", "Newer", "Newer"));

  // The store is marked done: an outline deleted on purpose does not come back.
  ASSERT_EQ(0, QorDeleteObject(ann, QOR_OBJ_OUTLINE, "A", "Old", "Old"));
  EXPECT_EQ(0, listDatabases());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(outline("Old").c_str()));
  EXPECT_EQ(0, qortest::liveBlocks());
}

}  // namespace
#endif

// A client file at the longest path a client may name (259 bytes) is written whole over the
// file that is there, though the bytes staged beside it have a name past MAX_PATH.
TEST_F(ServerTest, AClientFileAtTheLongestPathIsReplacedWhole) {
  std::string folder = store.root + "client\\defs";
  // "\brews.txt" has 10 characters. If the folder is 60 long so far, 259 - 60 - 10 = 189 letters
  // are added, giving a folder of 249 and a path of 259.
  folder += std::string(259 - folder.size() - 10, 'd');
  CreateDirectoryA((store.root + "client").c_str(), nullptr);
  ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + std::wstring(folder.begin(), folder.end())).c_str(), nullptr));
  const std::string path = folder + "\\brews.txt";
  ASSERT_EQ(259u, path.size());
  PartitionFileOwner owner = {"ALPHA", "Retail", "Brews"};
  QORHPARTFILE h = 0;
  PartitionDefContext *ctx = nullptr;
  ASSERT_EQ(0, QorPartitionNewDefFile(lib.local, path.c_str(), &owner, &h, &ctx));
  // The file is complete as soon as it is made. Writing the unchanged definition over it must give
  // the same bytes, so this text serves as the expected result.
  const std::string made = qortest::readText(path);
  EXPECT_FALSE(made.empty());
  EXPECT_EQ(0, QorPartitionWriteDefFile(lib.local, h, ctx)) << "written over the file made";
  QorPartitionFreeDefCtx(lib.local, ctx);
  QorPartitionCloseDefFile(lib.local, h);
  EXPECT_EQ(made, qortest::readText(path));
  WIN32_FIND_DATAA fd;
  // The pattern is 249 + 6 = 255 characters, still short enough for the plain call, although the
  // staged file's full name would not be.
  HANDLE f = FindFirstFileA((folder + "\\*.new").c_str(), &fd);
  EXPECT_EQ(INVALID_HANDLE_VALUE, f) << "nothing staged is left";
  if (f != INVALID_HANDLE_VALUE) FindClose(f);
  EXPECT_EQ(0, qortest::liveBlocks());
}
