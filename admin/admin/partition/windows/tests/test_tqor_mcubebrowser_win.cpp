// The Partition Manager's document on two servers of the embedded store: the lists of one
// database split by side and narrowed by type, moving along a partition, the log-in and
// access checks that keep the previous database, the deletion of a definition on both
// servers with what it leaves held, and the text of server time stamps.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adm_platform.h"
#include "objects_fixture.h"
#include "tqor_api.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_ids.h"
#include "tqor_mcubebrowser.h"
#include "tqor_regionmap.h"
#include "tqor_test_support.h"

using objtest::settle;
using tqortest::Boxes;

#include "gui_test.h"
#include "tqor_two_servers.h"

namespace {

using Paths = std::vector<std::string>;

TEST_F(DocumentOnTwoServers, ListsSplitBySideAndNarrowByType) {
  TQorMCubeBrowser& doc = open();
  EXPECT_EQ(kBrews, path(doc.GetCurrent()));
  EXPECT_EQ(Paths{kOther}, partners(doc, true));
  EXPECT_EQ((Paths{kTarget, kFresh}), partners(doc, false));

  struct Row {
    uint16_t filter;
    Paths sources;
    Paths targets;
    int queries;
  } rows[] = {
      {7, {kOther}, {kTarget, kFresh}, 1},
      {1, {}, {kTarget}, 1},
      {2, {}, {kFresh}, 1},
      {4, {kOther}, {}, 1},
      {0, {}, {}, 0},  // nothing to list: no server query, and still a success
  };
  for (const Row& r : rows) {
    doc.ClearTypeFilter(7);
    doc.SetTypeFilter(r.filter);
    g_listCalls = 0;
    EXPECT_EQ(1, doc.SetCurrentDatabase(doc.GetCurrent(), 1)) << r.filter;
    EXPECT_EQ(r.sources, partners(doc, true)) << r.filter;
    EXPECT_EQ(r.targets, partners(doc, false)) << r.filter;
    EXPECT_EQ(r.queries, g_listCalls) << r.filter;
  }
  EXPECT_EQ(1u, doc.GetCurrent()->GetRefCount()) << "with empty lists only the document holds it";
  g_listCalls = 0;
  EXPECT_EQ(1, doc.SetCurrentDatabase(doc.GetCurrent(), 0));
  EXPECT_EQ(0, g_listCalls) << "the current database without force asks nothing";
}

TEST_F(DocumentOnTwoServers, IndexesOutsideTheListsFindNothing) {
  TQorMCubeBrowser& doc = open();
  for (int index : {-1, -2, 1, 100}) {
    EXPECT_EQ(nullptr, doc.GetSourceAt(index)) << index;
    EXPECT_EQ(nullptr, doc.DetachSourceAt(index)) << index;
    EXPECT_EQ(0, doc.GoToSource(index)) << index;
    EXPECT_EQ(0, doc.DeleteShRgn(index, 1)) << index;
  }
  EXPECT_EQ(nullptr, doc.GetTargetAt(2));
  EXPECT_EQ(nullptr, doc.GetTargetAt(-1));
  std::unique_ptr<TQorRegionMap> detached(doc.DetachTargetAt(0));
  ASSERT_NE(nullptr, detached);
  EXPECT_EQ(Paths{kFresh}, partners(doc, false));
  EXPECT_EQ(kBrews, path(doc.GetCurrent()));
}

TEST_F(DocumentOnTwoServers, GoingAlongAPartitionMovesTheHold) {
  TQorMCubeBrowser& doc = open();
  TQorCube* brews = doc.GetCurrent();
  ASSERT_EQ(1, doc.GoToTarget(0));
  EXPECT_EQ(kTarget, path(doc.GetCurrent()));
  EXPECT_EQ(Paths{kBrews}, partners(doc, true));
  EXPECT_TRUE(partners(doc, false).empty());
  ASSERT_EQ(1, doc.GoToSource(0));
  EXPECT_EQ(kBrews, path(doc.GetCurrent()));
  doc_.reset();
  EXPECT_EQ(0u, brews->GetRefCount()) << "nothing holds a database after the document";
  EXPECT_EQ(0u, GetCubeFromPath(kTarget)->GetRefCount());
}

// A log-in the user cancels and an access below database designer keep the previous
// database and its lists.
TEST_F(DocumentOnTwoServers, RefusedDatabaseKeepsThePreviousOne) {
  TQorMCubeBrowser& doc = open();
  {
    tqorApi().QorAutoLogin = CancelLogin;
    Boxes boxes;
    TQorCube* away = GetCubeFromPath("FAR:Away:Home");
    ASSERT_NE(nullptr, away);
    EXPECT_EQ(0, doc.SetCurrentDatabase(away, 0));
    EXPECT_EQ(1, g_logins);
    EXPECT_TRUE(boxes.shown.empty());
    tqorApi().QorAutoLogin = savedApi_.QorAutoLogin;
  }
  {
    tqorApi().QorGetDatabaseAccess = ReaderAccess;
    Boxes boxes;
    EXPECT_EQ(0, doc.SetCurrentDatabase(GetCubeFromPath(kTarget), 0));
    tqorApi().QorGetDatabaseAccess = savedApi_.QorGetDatabaseAccess;
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(std::string(static_cast<const char*>(tqorLoadString(IDS_TQOR_NEED_DESIGNER))), boxes.shown[0].text);
  }
  EXPECT_EQ(kBrews, path(doc.GetCurrent()));
  EXPECT_EQ(Paths{kOther}, partners(doc, true));
  EXPECT_EQ((Paths{kTarget, kFresh}), partners(doc, false));
}

TEST_F(DocumentOnTwoServers, DeleteChangesBothServersAndReleasesEverything) {
  TQorMCubeBrowser& doc = open();
  Boxes boxes;
  ASSERT_EQ(1, doc.DeleteShRgn(0, 0));  // Brews -> Target
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(Paths{kFresh}, partners(doc, false));
  EXPECT_EQ((Paths{"4 2 BETA:Sales:Other", "2 1 BETA:Sales:Fresh"}), active(kBrews));
  EXPECT_TRUE(active(kTarget).empty());
  expectReleased(kBrews);
  expectReleased(kTarget);
}

// An activation that fails on either server is named, and still leaves no cache, local copy
// or lock behind.
TEST_F(DocumentOnTwoServers, FailedActivationIsReportedAndReleased) {
  // Each row deletes another definition of Brews: a failed activation leaves the written
  // objects behind, so the next row could not delete the same one again.
  struct Row {
    int failAt;  // the activation that fails: 0 the source's, 1 the target's
    int index;
    const char* partner;
    UINT message;
  } rows[] = {{0, 1, kFresh, IDS_TQOR_ACTIVATE_SOURCE}, {1, 0, kTarget, IDS_TQOR_ACTIVATE_TARGET}};
  for (const Row& r : rows) {
    TQorMCubeBrowser& doc = open();
    g_seen.clear();
    g_failAt = {{"activate", r.failAt}};
    Boxes boxes;
    EXPECT_EQ(0, doc.DeleteShRgn(r.index, 0)) << r.partner;
    g_failAt.clear();
    ASSERT_EQ(1u, boxes.shown.size()) << r.partner;
    EXPECT_NE(std::string::npos, boxes.shown[0].text.find(static_cast<const char*>(tqorLoadString(r.message))))
        << boxes.shown[0].text;
    EXPECT_EQ((Paths{kTarget, kFresh}), partners(doc, false)) << "the definition stays listed";
    expectReleased(kBrews);
    expectReleased(r.partner);
  }
}

// A definition whose other half is missing opens the dangling-reference question naming
// that database and changes nothing on either server.
TEST_F(DocumentOnTwoServers, DanglingDefinitionChangesNothing) {
  qortest::DialogWatcher watcher;  // the dangling-reference question is closed unanswered
  TQorMCubeBrowser& doc = open();
  TQorRegionMap* map = doc.GetTargetAt(0);
  ASSERT_NE(nullptr, map);
  TQorCube* target = GetCubeFromPath(kTarget);
  ASSERT_EQ(1, target->GetRegionObject(nullptr, TRUE));
  ASSERT_EQ(1, target->LoadRegionCache());
  ASSERT_EQ(1, target->DeleteRegionData(map, 0));
  ASSERT_EQ(1, target->FlushRegionObject());
  target->DiscardData();
  target->RemoveFileLink(11);
  const Paths brewsBefore = active(kBrews);

  traces().clear();
  Boxes boxes;
  EXPECT_EQ(0, doc.DeleteShRgn(0, 0));
  EXPECT_EQ((std::vector<std::string>{"TQorDanglingRefDialog BETA:Sales:Target 1"}), traces());
  EXPECT_EQ(brewsBefore, active(kBrews));
  EXPECT_EQ((Paths{kTarget, kFresh}), partners(doc, false));
  expectReleased(kBrews);
  expectReleased(kTarget);
}

// The time texts with the installed locale and client libraries, QORLANG set and unset; local
// time is UTC here.
TEST(TQorMCubeBrowserTime, FormatsWithAndWithoutTheJapaneseLocale) {
  AdmPlatform saved = admPlatform();
  admPlatform().GCTimeToString = reinterpret_cast<decltype(saved.GCTimeToString)>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("globlc32.dll"), "GCTimeToString")));
  admPlatform().qORGetLocale = reinterpret_cast<decltype(saved.qORGetLocale)>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("QORAPIN.dll"), "qORGetLocale")));
  ASSERT_NE(nullptr, admPlatform().GCTimeToString);
  ASSERT_NE(nullptr, admPlatform().qORGetLocale);
  _putenv("TZ=UTC0");
  _tzset();
  static HINSTANCE self = GetModuleHandleA(nullptr);
  HINSTANCE* savedModule = tqorConsole().programModule;
  tqorConsole().programModule = &self;

  struct Row {
    uint32_t time;
    const char* lang;
    const char* utf8;
  } rows[] = {
      {0, nullptr, "禁止"},
      {0, "Japanese_Japan.MS932@binary", "禁止"},
      // Without it, the system's short date and time of the user's Japanese locale.
      {1, nullptr, "1970/1/1 0:00:01"},
      {0x7FFFFFFFu, nullptr, "2038/1/19 3:14:07"},
      {0x80000000u, nullptr, "2038/1/19 3:14:08"},
      {0xFFFFFFFFu, nullptr, "2106/2/7 6:28:15"},
      {1, "Japanese_Japan.MS932@binary", "1970年1月1日 0:00:01"},
      {0x7FFFFFFFu, "Japanese_Japan.MS932@binary", "2038年1月19日 3:14:07"},
      {0x80000000u, "Japanese_Japan.MS932@binary", "2038年1月19日 3:14:08"},
      {0xFFFFFFFFu, "Japanese_Japan.MS932@binary", "2106年2月7日 6:28:15"},
      {1, "Japanese_Japan.MS932", "1970/1/1 0:00:01"},
  };
  for (const Row& r : rows) {
    SetEnvironmentVariableA("QORLANG", r.lang);
    _putenv(r.lang ? (std::string("QORLANG=") + r.lang).c_str() : "QORLANG=");
    CString text = "stale";
    EXPECT_EQ(1, TQorMCubeBrowser::FormatTime(r.time, text));
    EXPECT_EQ(tqortest::Cp932(r.utf8), std::string(static_cast<const char*>(text))) << r.time << " " << (r.lang ? r.lang : "-");
  }
  _putenv("QORLANG=");
  admPlatform().GCTimeToString = nullptr;
  _putenv("QORLANG=Japanese_Japan.MS932@binary");
  CString text;
  TQorMCubeBrowser::FormatTime(5, text);
  EXPECT_EQ(tqortest::Cp932("不明"), std::string(static_cast<const char*>(text))) << "no formatter";
  _putenv("QORLANG=");
  tqorConsole().programModule = savedModule;
  admPlatform() = saved;
}

}  // namespace
