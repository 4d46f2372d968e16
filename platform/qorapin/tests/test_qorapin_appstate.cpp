// Load states of applications and databases, the application information record, the
// server's version, and the refusals that go with them.
#include <gtest/gtest.h>

#include <string>

#include "qorapin.h"
#include "test_qorapin_support.h"

using qortest::messages;

namespace {

// ann holds application rights in A, dee database rights on A:One only, ron reads A:One,
// nob holds nothing.
const char kStates[] =
    "server GAMMA\nuser sup 0xFFFF sup-pw\nuser ann 0 ann-pw\nuser dee 0 dee-pw\nuser ron 0 ron-pw\n"
    "user nob 0 nob-pw\napp A\ndb A One\ndb A Two\napp B\ndb B Half\nappaccess ann A 0x0200\n"
    "dbaccess dee A One 0x0137\ndbaccess ron A One 0x0111\nappstate B 3\nloadstate B Half 3\n";

class AppStateTest : public ::testing::Test {
 protected:
  qortest::Store store{"server GAMMA\n"};
  qortest::Library lib;

  void SetUp() override { ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), kStates)); }
  QORHCTX login(const char *user) {
    QORHCTX ctx = 0;
    uint16_t access = 0;
    std::string pw = std::string(user) + "-pw";
    EXPECT_EQ(0, QorLogin(lib.inst, "GAMMA", user, pw.c_str(), &access, &ctx)) << user;
    return ctx;
  }
  int appStatus(QORHCTX ctx, const char *app) {
    QORAPPINFO *info = nullptr;
    if (QorGetApplicationInfo(ctx, app, &info)) return -1;
    int status = info->status;
    QorFree(lib.inst, info);
    return status;
  }
  int dbStatus(QORHCTX ctx, const char *app, const char *db) {
    QORDBINFO *info = nullptr;
    if (QorGetDatabaseInfo(ctx, app, db, &info)) return -1;
    int status = info->status;
    QorFree(lib.inst, info);
    return status;
  }
  // The call's status; a refusal must have sent a level-4 message first.
  QORSTS refusedWithMessage(QORSTS st) {
    if (st) {
      EXPECT_FALSE(messages().empty());
      if (!messages().empty()) {
        EXPECT_EQ(4, messages().back().level);
      }
    }
    return st;
  }
};

TEST_F(AppStateTest, ApplicationInformationNamesStatusAndDatabases) {
  QORHCTX sup = login("sup");
  QORAPPINFO *info = nullptr;
  ASSERT_EQ(0, QorGetApplicationInfo(sup, "A", &info));
  EXPECT_STREQ("A", info->name);
  EXPECT_EQ(2, info->status) << "loaded unless the store says otherwise";
  ASSERT_EQ(2, info->databaseCount);
  std::string names = std::string(info->databases[0]) + "," + info->databases[1];
  EXPECT_TRUE(names == "One,Two" || names == "Two,One") << names;
  QorFree(lib.inst, info);
  EXPECT_EQ(3, appStatus(sup, "B")) << "a fixture's status is reported as it stands";
  // Refusals: unknown application, no access, no record pointer.
  messages().clear();
  EXPECT_EQ(QOR_STS_NO_APP, refusedWithMessage(QorGetApplicationInfo(sup, "Zed", &info)));
  EXPECT_EQ(nullptr, info);
  EXPECT_EQ(QOR_STS_ACCESS, refusedWithMessage(QorGetApplicationInfo(login("nob"), "A", &info)));
  EXPECT_EQ(QOR_STS_ARGUMENT, refusedWithMessage(QorGetApplicationInfo(sup, "A", nullptr)));
  EXPECT_EQ(0, qortest::liveBlocks());
}

// Who may load and unload, and what each call changes (the cascades included).
TEST_F(AppStateTest, LoadAndUnloadFollowRightsAndCascade) {
  struct Row {
    const char *user, *call, *app, *db;
    QORSTS status;
    int aState, oneState, twoState;  // after the call; -1 not looked at
  } rows[] = {
      {"ann", "unloadapp", "A", "", 0, 0, 0, 0},          // unloading the application unloads both
      {"ann", "loaddb", "A", "One", 0, 2, 2, 0},          // a database load loads the application
      {"ann", "loadapp", "A", "", 0, 2, 2, 0},            // loading the application loads no database
      {"dee", "unloaddb", "A", "One", 0, 2, 0, 0},
      {"dee", "unloadapp", "A", "", QOR_STS_ACCESS, 2, 0, 0},  // database rights do not reach up
      {"ron", "loaddb", "A", "One", 0, 2, 2, 0},          // some access suffices to load
      {"ron", "unloaddb", "A", "One", QOR_STS_ACCESS, 2, 2, 0},
      {"ron", "loaddb", "A", "Two", QOR_STS_ACCESS, 2, 2, 0},  // nothing granted on Two
      {"nob", "loadapp", "A", "", QOR_STS_ACCESS, 2, 2, 0},
      {"sup", "unloaddb", "A", "Nope", QOR_STS_NO_DB, 2, 2, 0},
      {"sup", "unloaddb", "A", "", QOR_STS_NO_DB, 2, 2, 0},
      {"sup", "loadapp", "Zed", "", QOR_STS_NO_APP, 2, 2, 0},
      {"sup", "loaddb", "A", "Two", 0, 2, 2, 2},
  };
  QORHCTX sup = login("sup");
  for (const Row &r : rows) {
    QORHCTX ctx = login(r.user);
    std::string call = r.call;
    messages().clear();
    QORSTS st = call == "loadapp"     ? QorLoadApplication(ctx, r.app)
                : call == "unloadapp" ? QorUnloadApplication(ctx, r.app)
                : call == "loaddb"    ? QorLoadDatabase(ctx, r.app, r.db)
                                      : QorUnloadDatabase(ctx, r.app, r.db);
    std::string what = std::string(r.user) + " " + call + " " + r.app + ":" + r.db;
    EXPECT_EQ(r.status, refusedWithMessage(st)) << what;
    EXPECT_EQ(r.aState, appStatus(sup, "A")) << what;
    EXPECT_EQ(r.oneState, dbStatus(sup, "A", "One")) << what;
    EXPECT_EQ(r.twoState, dbStatus(sup, "A", "Two")) << what;
    QorLogout(ctx);
  }
  // Status 3 reads as not loaded: a load makes it 2.
  EXPECT_EQ(0, QorLoadDatabase(sup, "B", "Half"));
  EXPECT_EQ(2, appStatus(sup, "B"));
  EXPECT_EQ(2, dbStatus(sup, "B", "Half"));
}

// An unload is one store change: a failure part-way leaves every state as it was.
TEST_F(AppStateTest, FailedUnloadChangesNoState) {
  QORHCTX sup = login("sup");
  QorTestFailCall("store:step", 2);
  EXPECT_EQ(QOR_STS_STORE, refusedWithMessage(QorUnloadApplication(sup, "A")));
  QorTestFailCall("store:step", 0);
  EXPECT_EQ(2, appStatus(sup, "A"));
  EXPECT_EQ(2, dbStatus(sup, "A", "One"));
  EXPECT_EQ(2, dbStatus(sup, "A", "Two"));
}

// A context whose active database was unloaded (by itself or by another session) is refused
// on its next call that works on it, until it activates the database again.
TEST_F(AppStateTest, UnloadedActiveDatabaseRefusesItsContextUntilActivated) {
  QORHCTX sup = login("sup"), dee = login("dee");
  uint16_t access = 0;
  ASSERT_EQ(0, QorSetActive(dee, "A", "One", &access));
  QORPROCSTATE state = {};
  for (int how = 0; how < 2; ++how) {
    ASSERT_EQ(0, how == 0 ? QorUnloadDatabase(dee, "A", "One") : QorUnloadApplication(sup, "A"));
    messages().clear();
    EXPECT_EQ(QOR_STS_NOT_LOADED, refusedWithMessage(qORRestructure(dee, 0, 1))) << how;
    EXPECT_EQ(QOR_STS_NOT_LOADED, refusedWithMessage(QorBeginReport(dee, 1, 0))) << how;
    ASSERT_EQ(0, QorSetActive(dee, "A", "One", &access));
    EXPECT_EQ(2, appStatus(sup, "A"));
    EXPECT_EQ(2, dbStatus(sup, "A", "One"));
    EXPECT_EQ(how == 0 ? 2 : 0, dbStatus(sup, "A", "Two")) << "activation loads only its own database";
    ASSERT_EQ(0, qORRestructure(dee, 0, 1)) << how;
    while (QorGetProcessState(dee, &state) == 0 && state.running) Sleep(5);
  }
}

// The version per server, from the store or 6.5.0; a malformed one reads as the default.
TEST_F(AppStateTest, VersionComesFromTheServer) {
  struct Row {
    const char *seed;
    uint16_t major, minor, patch;
  } rows[] = {{"", 6, 5, 0}, {"version 6.1.2\n", 6, 1, 2}, {"version 7.0.15\n", 7, 0, 15},
              {"version 6..2\n", 6, 5, 0}, {"version 6.1\n", 6, 5, 0}, {"version 70000.1.1\n", 6, 5, 0}};
  for (const Row &r : rows) {
    ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), (std::string(kStates) + r.seed).c_str())) << r.seed;
    QORHCTX ctx = login("ron");
    uint16_t v[3] = {9, 9, 9};
    ASSERT_EQ(0, QorGetVersion(ctx, &v[0], &v[1], &v[2])) << r.seed;
    EXPECT_EQ(r.major, v[0]) << r.seed;
    EXPECT_EQ(r.minor, v[1]) << r.seed;
    EXPECT_EQ(r.patch, v[2]) << r.seed;
    QorLogout(ctx);
  }
  messages().clear();
  EXPECT_EQ(QOR_STS_ARGUMENT, refusedWithMessage(QorGetVersion(login("ron"), nullptr, nullptr, nullptr)));
}

// The database information dialog's entry relies on the state call refusing a user
// without read access.
TEST_F(AppStateTest, DatabaseStateRefusesUsersWithoutReadAccess) {
  QORDBSTATE *state = nullptr;
  messages().clear();
  EXPECT_EQ(QOR_STS_ACCESS, refusedWithMessage(QorGetDatabaseState(login("ron"), "A", "Two", &state)));
  EXPECT_EQ(nullptr, state);
  ASSERT_EQ(0, QorGetDatabaseState(login("ron"), "A", "One", &state));
  QorFree(lib.inst, state);
  EXPECT_EQ(0, qortest::liveBlocks());
}

}  // namespace
