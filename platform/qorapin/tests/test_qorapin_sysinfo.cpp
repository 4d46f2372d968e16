// What a server reports about itself: the machine's resources, its configuration without
// secrets, the load states of what the user may see, and elapsed times.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "qorapin.h"
#include "test_qorapin_support.h"

using qortest::messages;

namespace {

// ann sees S:B only; ron all of S by full application rights; amy S without any of its
// databases; T is nobody's but the supervisor's; U has no database.
const char kServer[] =
    "server EPS\nuser sup 0xFFFF sup-pw\nuser ann 0 ann-pw\nuser ron 0 ron-pw\nuser amy 0 amy-pw\n"
    "app S\ndb S B\ndb S C\napp T\ndb T D\napp U\n"
    "dbaccess ann S B 0x0111\nappaccess ron S 0x0200\nappaccess amy S 0x0001\n"
    "loadstate S C 0\nappstate T 1\nglobalstate 5 90 60 30 45\nversion 6.5.2\n";

class SysInfoTest : public ::testing::Test {
 protected:
  qortest::Store store{"server EPS\n"};
  qortest::Library lib;

  void SetUp() override { ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), kServer)); }
  QORHCTX login(const char *user) {
    QORHCTX ctx = 0;
    uint16_t access = 0;
    std::string pw = std::string(user) + "-pw";
    EXPECT_EQ(0, QorLogin(lib.inst, "EPS", user, pw.c_str(), &access, &ctx)) << user;
    return ctx;
  }
  // "APP/DB:appStatus/dbStatus" of each entry the user gets.
  std::vector<std::string> status(QORHCTX ctx, const char *app = nullptr, const char *db = nullptr) {
    uint16_t count = 0;
    QORDBSTATUSENTRY *list = nullptr;
    EXPECT_EQ(0, QorGetDatabaseStatus(ctx, app, db, &count, &list));
    std::vector<std::string> out;
    for (uint16_t i = 0; i < count; ++i) {
      char text[64];
      snprintf(text, sizeof text, "%s/%s:%u/%u", list[i].application, list[i].database,
               (unsigned)list[i].applicationStatus, (unsigned)list[i].databaseStatus);
      out.push_back(text);
    }
    if (list) QorFree(lib.inst, list);
    return out;
  }
};

using Names = std::vector<std::string>;

// Each user sees only the applications and databases they have some access to; the
// supervisor sees all, an application without databases once with no database status.
TEST_F(SysInfoTest, DatabaseStatusFollowsAccess) {
  EXPECT_EQ((Names{"S/B:2/2", "S/C:2/0", "T/D:1/2", "U/:2/65535"}), status(login("sup")));
  EXPECT_EQ((Names{"S/B:2/2"}), status(login("ann"))) << "T and U do not exist for ann";
  EXPECT_EQ((Names{"S/B:2/2", "S/C:2/0"}), status(login("ron"))) << "full application rights cover its databases";
  EXPECT_EQ((Names{"S/:2/65535"}), status(login("amy")));
  EXPECT_EQ((Names{"S/C:2/0"}), status(login("sup"), "s", "c")) << "narrowed, case ignored";
  EXPECT_EQ((Names{}), status(login("ann"), "T", nullptr));
  EXPECT_EQ(0, qortest::liveBlocks());
}

TEST_F(SysInfoTest, RefusalsAndNoContext) {
  QORHCTX ann = login("ann");
  uint16_t count = 7;
  QORDBSTATUSENTRY *list = nullptr;
  QOROSRESOURCES *os = nullptr;
  QORSYSCFG *cfg = nullptr;
  QORCONFIGVALUES *values = nullptr;
  EXPECT_NE(0, QorGetDatabaseStatus(0, nullptr, nullptr, &count, &list));
  EXPECT_EQ(0, count);
  EXPECT_EQ(QOR_STS_ARGUMENT, QorGetDatabaseStatus(ann, nullptr, nullptr, nullptr, &list));
  EXPECT_EQ(QOR_STS_ARGUMENT, QorGetOSResources(ann, nullptr));
  EXPECT_NE(0, QorGetOSResources(0, &os));
  EXPECT_NE(0, QorGetSysCfg(0, &cfg));
  EXPECT_NE(0, QorGetConfigValues(0, &values));
  EXPECT_EQ(nullptr, os);
  EXPECT_EQ(QOR_STS_ARGUMENT, QorGetTimeElapsed(0, nullptr));
  QorLogout(ann);
  EXPECT_NE(0, QorGetSysCfg(ann, &cfg)) << "a logged-out context";
  EXPECT_EQ(0, qortest::liveBlocks());
}

// The server started with the library, before anyone asked about it: a first question a
// second later already shows that second of uptime, in both records.
TEST_F(SysInfoTest, UptimeCountsFromWhenTheServerStarted) {
  const uint32_t before = (uint32_t)time(nullptr);
  Sleep(1100);
  QORHCTX ann = login("ann");
  QOROSRESOURCES *os = nullptr;
  QORSYSCFG *cfg = nullptr;
  ASSERT_EQ(0, QorGetOSResources(ann, &os));
  ASSERT_EQ(0, QorGetSysCfg(ann, &cfg));
  EXPECT_LE(os->startTime, before) << "not the time of the first question";
  EXPECT_EQ(os->startTime, cfg->startTime);
  QORTIMEELAPSED e = {};
  ASSERT_EQ(0, QorGetTimeElapsed(os->startTime, &e));
  EXPECT_GE(e.days * 86400 + e.hours * 3600 + e.minutes * 60 + e.seconds, 1u) << "not 0:00:00";
  QorFree(lib.inst, os);
  QorFree(lib.inst, cfg);
  EXPECT_EQ(0, qortest::liveBlocks());
}

// The machine's figures as Windows reports them, with the drive entries after the record.
TEST_F(SysInfoTest, OsResourcesDescribeTheMachine) {
  QORHCTX ann = login("ann");
  QOROSRESOURCES *os = nullptr;
  ASSERT_EQ(0, QorGetOSResources(ann, &os));
  SYSTEM_INFO sys;
  GetNativeSystemInfo(&sys);
  EXPECT_EQ(sys.dwNumberOfProcessors, os->processors);
  EXPECT_EQ(sys.dwNumberOfProcessors > 1, (os->flags & QOR_OSFLAG_MULTIPROCESSOR) != 0);
  EXPECT_GT(os->memoryKB, 0u);
  EXPECT_LE(os->memoryFreeKB, os->memoryKB);
  EXPECT_STRNE("", os->osName);
  char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
  DWORD length = sizeof computer;
  ASSERT_TRUE(GetComputerNameA(computer, &length));
  EXPECT_STRCASEEQ(computer, os->names) << "the list starts with the computer's name";
  // The list of names ends with an empty text inside its field.
  size_t at = 0;
  while (at < sizeof os->names && os->names[at]) at += strlen(os->names + at) + 1;
  EXPECT_LT(at, sizeof os->names);
  // The date fields: months from 0, years from 1900.
  time_t now = time(nullptr);
  struct tm local = *localtime(&now);
  EXPECT_EQ(local.tm_year, os->now[5]);
  EXPECT_EQ(local.tm_mon, os->now[4]);
  EXPECT_LE(os->startTime, (uint32_t)now);
  ASSERT_GT(os->driveCount, 0u) << "the machine has a system drive";
  const QORDRIVEINFO *drives = reinterpret_cast<const QORDRIVEINFO *>(os + 1);
  bool system = false;
  for (uint32_t i = 0; i < os->driveCount; ++i) {
    SCOPED_TRACE(drives[i].name);
    EXPECT_EQ(3u, strlen(drives[i].name));
    if (_strnicmp(drives[i].name, "C:", 2) == 0) {
      system = true;
      EXPECT_STREQ("fixed", drives[i].type);
      EXPECT_GT(drives[i].totalMB, 0u);
    }
  }
  EXPECT_TRUE(system);
  QorFree(lib.inst, os);
  EXPECT_EQ(0, qortest::liveBlocks());
}

// The server's own configuration: its name, version and counts; its settings never show a
// secret.
TEST_F(SysInfoTest, ConfigurationWithoutSecrets) {
  FILE *f = fopen((store.store + "EPS\\settings.txt").c_str(), "ab");
  ASSERT_NE(nullptr, f);
  fputs("mail.Password=hunter2\nadmin.hash=ab12\nsite.name=Tokyo\n", f);
  fclose(f);
  QORHCTX ann = login("ann");
  QORSYSCFG *cfg = nullptr;
  ASSERT_EQ(0, QorGetSysCfg(ann, &cfg));
  EXPECT_STREQ("EPS", cfg->server);
  EXPECT_STREQ("6.5.2", cfg->version);
  ASSERT_GE(cfg->itemCount, 4u);
  const QORSYSCFGITEM *items = reinterpret_cast<const QORSYSCFGITEM *>(cfg + 1);
  std::string seen;
  for (uint32_t i = 0; i < 4; ++i) seen += std::string(items[i].name) + "=" + items[i].value + ";";
  EXPECT_EQ("Applications=3;Databases=3;Users=4;Groups=0;", seen);
  QorFree(lib.inst, cfg);

  QORCONFIGVALUES *values = nullptr;
  ASSERT_EQ(0, QorGetConfigValues(ann, &values));
  const QORCONFIGVALUE *entries = reinterpret_cast<const QORCONFIGVALUE *>(values + 1);
  std::string all;
  for (uint32_t i = 0; i < values->count; ++i) all += std::string(entries[i].name) + "=" + entries[i].value + ";";
  EXPECT_NE(std::string::npos, all.find("site.name=Tokyo;"));
  EXPECT_NE(std::string::npos, all.find("global.idleLogoff=90;"));
  EXPECT_EQ(std::string::npos, all.find("hunter2"));
  EXPECT_EQ(std::string::npos, all.find("ab12"));
  QorFree(lib.inst, values);
  EXPECT_EQ(0, qortest::liveBlocks());
}

TEST(SysInfoElapsed, SplitsTheSpanAndNeverGoesBack) {
  const uint32_t now = (uint32_t)time(nullptr);
  struct Row {
    uint32_t ago;
    QORTIMEELAPSED want;
  } rows[] = {{0, {0, 0, 0, 0}}, {59, {0, 0, 0, 59}}, {3661, {0, 1, 1, 1}}, {90061, {1, 1, 1, 1}}};
  for (const Row &r : rows) {
    QORTIMEELAPSED e = {9, 9, 9, 9};
    ASSERT_EQ(0, QorGetTimeElapsed(now - r.ago, &e));
    // The clock may tick between the two readings.
    uint32_t span = e.days * 86400 + e.hours * 3600 + e.minutes * 60 + e.seconds;
    EXPECT_LE(r.ago, span);
    EXPECT_GE(r.ago + 2, span);
    EXPECT_LT(e.hours, 24u);
    EXPECT_LT(e.minutes, 60u);
    EXPECT_LT(e.seconds, 60u);
    EXPECT_EQ(r.want.days, e.days) << r.ago;
  }
  QORTIMEELAPSED e = {9, 9, 9, 9};
  ASSERT_EQ(0, QorGetTimeElapsed(now + 3600, &e));
  EXPECT_EQ(0u, e.days + e.hours + e.minutes + e.seconds) << "a start time ahead";
}

}  // namespace
