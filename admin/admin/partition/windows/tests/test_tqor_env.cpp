// The environment on a stand-in console: the database list as the console's notifications
// change it (referenced and unreferenced databases, names in other letter case), lookups by
// name, and the module's own log-in.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adm_entry.h"
#include "tqor_api.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_console_double.h"
#include "tqor_test_support.h"

using tqortest::Boxes;

namespace {

using namespace tqortest;

class EnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The double comes first because Init attaches the connections that the console reports.
    // CleanUpApp before Init drops cubes left over from other tests.
    double_ = std::make_unique<ConsoleDouble>(&in_);
    g_qorEnv.CleanUpApp();
    g_qorEnv.Init();
  }
  void TearDown() override {
    g_qorEnv.CleanUpApp();
    double_.reset();
  }

  // Two servers: ALPHA (context 11) and BETA (22), both logged in.
  void twoServers() {
    // The lists must be filled before the connections are announced, since a new connection brings
    // in the databases its context lists. The result is three ALPHA cubes followed by one BETA
    // cube, the order from which the expected lists start.
    in_.databases[11] = {{"Retail", "Brews"}, {"Retail", "Interim"}, {"Demo", "Brews"}};
    in_.databases[22] = {{"Retail", "Brews"}};
    addConnection("ALPHA", 11, "admin");
    addConnection("BETA", 22, "beta");
    // Starting again from zero leaves only the refreshes caused by the action under test.
    in_.refreshes = 0;
  }

  // The list, in order: path@context, "!" when stale, "+user" of the login.
  static std::vector<std::string> cubes() {
    std::vector<std::string> out;
    for (POSITION pos = g_qorEnv.Cubes().GetHeadPosition(); pos;) {
      TQorCube* c = static_cast<TQorCube*>(g_qorEnv.Cubes().GetNext(pos));
      std::string line = std::string(c->GetPath()) + "@" + std::to_string(c->GetContext());
      if (c->IsStale()) line += "!";
      // A cube without a log-in, or with an empty user, prints no + part. A database kept through
      // a log-out therefore reads ALPHA:Retail:Brews@0! and ends there.
      if (c->GetLogin() && !c->GetLogin()->GetUser().IsEmpty()) line += "+" + std::string(c->GetLogin()->GetUser());
      out.push_back(line);
    }
    return out;
  }

  // Declared before double_, which is built with its address: members are destroyed in reverse
  // order, so the data outlives the double.
  StandIn in_;
  std::unique_ptr<ConsoleDouble> double_;
};

using Strings = std::vector<std::string>;

// Each row performs one notification on the same four cubes and compares the whole list, so a
// change to a wrong cube or to the order shows too. Names match in any letter case. An
// unreferenced database leaves the list, while a referenced one stays, stale and with context 0.
TEST_F(EnvTest, NotificationsOnReferencedAndUnreferencedDatabases) {
  struct Row {
    const char* name;
    bool referenced;  // ALPHA:Retail:Brews held by a region
    std::function<void()> act;
    Strings list;
    // Refreshes do not simply follow changes of the list: deleting a referenced database marks it
    // stale with 0 refreshes, while deleting an application that matches nothing gives 1.
    int refreshes;
  } rows[] = {
      {"log-out, other case", false, [] { removeConnection("alpha"); }, {"BETA:Retail:Brews@22+beta"}, 1},
      {"log-out keeps the referenced", true, [] { removeConnection("ALPHA"); },
       {"ALPHA:Retail:Brews@0!", "BETA:Retail:Brews@22+beta"}, 1},
      {"created, new", false, [] { admNotifyDatabaseCreated(11, "RETAIL", "New"); },
       {"ALPHA:Retail:Brews@11+admin", "ALPHA:Retail:Interim@11+admin", "ALPHA:Demo:Brews@11+admin",
        "BETA:Retail:Brews@22+beta", "ALPHA:RETAIL:New@11+admin"}, 1},
      {"created, known in other case", false, [] { admNotifyDatabaseCreated(11, "retail", "brews"); },
       {"ALPHA:Retail:Brews@11+admin", "ALPHA:Retail:Interim@11+admin", "ALPHA:Demo:Brews@11+admin",
        "BETA:Retail:Brews@22+beta"}, 1},
      {"created on an unknown context", false, [] { admNotifyDatabaseCreated(99, "Retail", "New"); },
       {"ALPHA:Retail:Brews@11+admin", "ALPHA:Retail:Interim@11+admin", "ALPHA:Demo:Brews@11+admin",
        "BETA:Retail:Brews@22+beta"}, 0},
      {"deleted", false, [] { admNotifyDatabaseDeleted(11, "retail", "BREWS"); },
       {"ALPHA:Retail:Interim@11+admin", "ALPHA:Demo:Brews@11+admin", "BETA:Retail:Brews@22+beta"}, 1},
      {"deleted while referenced", true, [] { admNotifyDatabaseDeleted(11, "Retail", "Brews"); },
       {"ALPHA:Retail:Brews@0!", "ALPHA:Retail:Interim@11+admin", "ALPHA:Demo:Brews@11+admin",
        "BETA:Retail:Brews@22+beta"}, 0},
      {"deleted, no match", false, [] { admNotifyDatabaseDeleted(22, "Demo", "Brews"); },
       {"ALPHA:Retail:Brews@11+admin", "ALPHA:Retail:Interim@11+admin", "ALPHA:Demo:Brews@11+admin",
        "BETA:Retail:Brews@22+beta"}, 0},
      {"database renamed", false, [] { admNotifyDatabaseRenamed(11, "RETAIL", "brews", "Newer"); },
       {"ALPHA:Retail:Newer@11+admin", "ALPHA:Retail:Interim@11+admin", "ALPHA:Demo:Brews@11+admin",
        "BETA:Retail:Brews@22+beta"}, 1},
      {"database renamed, no match", false, [] { admNotifyDatabaseRenamed(11, "Retail", "Gone", "Newer"); },
       {"ALPHA:Retail:Brews@11+admin", "ALPHA:Retail:Interim@11+admin", "ALPHA:Demo:Brews@11+admin",
        "BETA:Retail:Brews@22+beta"}, 0},
      {"application deleted", false, [] { admNotifyApplicationDeleted(11, "retail"); },
       {"ALPHA:Demo:Brews@11+admin", "BETA:Retail:Brews@22+beta"}, 1},
      {"application deleted while referenced", true, [] { admNotifyApplicationDeleted(11, "Retail"); },
       {"ALPHA:Retail:Brews@0!", "ALPHA:Demo:Brews@11+admin", "BETA:Retail:Brews@22+beta"}, 1},
      {"application deleted, no match", false, [] { admNotifyApplicationDeleted(11, "Nothing"); },
       {"ALPHA:Retail:Brews@11+admin", "ALPHA:Retail:Interim@11+admin", "ALPHA:Demo:Brews@11+admin",
        "BETA:Retail:Brews@22+beta"}, 1},
      {"application renamed, one context only", false, [] { admNotifyApplicationRenamed(11, "RETAIL", "Sales"); },
       {"ALPHA:Sales:Brews@11+admin", "ALPHA:Sales:Interim@11+admin", "ALPHA:Demo:Brews@11+admin",
        "BETA:Retail:Brews@22+beta"}, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // CleanUpApp deletes referenced cubes as well, so a reference taken in one row does not carry
    // over into the next. in_ is assigned in place because double_ was given its address.
    g_qorEnv.CleanUpApp();
    in_ = StandIn();
    twoServers();
    TQorCube* held = g_qorEnv.GetDatabase("ALPHA", "Retail", "Brews", 0);
    ASSERT_NE(nullptr, held);
    if (r.referenced) held->AddRef();
    Boxes boxes;
    // Without the extra reference the action may delete the cube, so held must not be used after
    // this call; the checks read the list instead.
    r.act();
    EXPECT_EQ(r.list, cubes());
    EXPECT_EQ(r.refreshes, in_.refreshes);
    EXPECT_TRUE(boxes.shown.empty());
  }
}

// A referenced database stays through a log-out; the next log-in gives every database of the
// server the new context and clears the stale flag of exactly those the server lists.
TEST_F(EnvTest, LoginAgainRevivesListedDatabasesOnly) {
  twoServers();
  g_qorEnv.GetDatabase("ALPHA", "Retail", "Brews", 0)->AddRef();
  g_qorEnv.GetDatabase("ALPHA", "Demo", "Brews", 0)->AddRef();
  removeConnection("ALPHA");
  // The new list covers three cases: Retail:Brews is known but spelled in capitals, Demo:Brews is
  // missing, and Retail:Added is new. Interim had no reference and went with the log-out.
  in_.databases[33] = {{"RETAIL", "BREWS"}, {"Retail", "Added"}};
  addConnection("alpha", 33, "other");
  // A revived cube keeps its old spelling, while the new one takes alpha from this log-in.
  // Demo:Brews gets context 33 and the new user too, but keeps its ! because the server does not
  // list it.
  EXPECT_EQ((Strings{"ALPHA:Retail:Brews@33+other", "ALPHA:Demo:Brews@33!+other", "BETA:Retail:Brews@22+beta",
                     "alpha:Retail:Added@33+other"}),
            cubes());
  // Init drops what nobody holds and attaches every connection again.
  g_qorEnv.GetDatabase("ALPHA", "Retail", "Brews", 0)->Release();
  g_qorEnv.GetDatabase("ALPHA", "Demo", "Brews", 0)->Release();
  g_qorEnv.Init();
  // The capitals in alpha:RETAIL:BREWS show that the cube was made anew from the server's list; a
  // cube found again would have kept its old spelling.
  EXPECT_EQ((Strings{"BETA:Retail:Brews@22+beta", "alpha:RETAIL:BREWS@33+other", "alpha:Retail:Added@33+other"}),
            cubes())
      << "after Init";
}

TEST_F(EnvTest, LookupsByName) {
  twoServers();
  // GetDatabase makes a cube when it finds none, so a refused name is checked twice: by the null
  // result here and by the count below, still three for ALPHA plus one for BETA.
  EXPECT_EQ(nullptr, g_qorEnv.GetDatabase("ALPHA", "", "Brews", 11));
  EXPECT_EQ(nullptr, g_qorEnv.GetDatabase("", "Retail", "Brews", 11));
  EXPECT_EQ(nullptr, g_qorEnv.GetDatabase("ALPHA", "Retail", "", 11));
  EXPECT_EQ(4u, cubes().size()) << "nothing made for an empty name";
  // SRV has no live cube to copy from, so the new cube takes the context passed in, 5. The 6 of
  // the next call is ignored because that call finds this cube.
  TQorCube* a = g_qorEnv.GetDatabase("SRV", "App", "Db", 5);
  EXPECT_EQ(a, g_qorEnv.GetDatabase("srv", "APP", "DB", 6)) << "names in other case find the same cube";
  EXPECT_EQ(5u, a->GetContext()) << "a found cube keeps its context";
  // A new database of a server with a live cube takes that cube's context and user.
  TQorCube* b = g_qorEnv.GetDatabase("alpha", "New", "Db", 99);
  EXPECT_EQ(11u, b->GetContext());
  EXPECT_EQ("admin", std::string(b->GetLogin()->GetUser()));
  EXPECT_EQ(b, GetCubeFromPath("ALPHA:new:db"));
  EXPECT_EQ(nullptr, GetCubeFromPath("ALPHA:new"));
  // A server name may hold a colon itself: this path of four parts gives a cube and reads back
  // unchanged, while the two parts above give null.
  EXPECT_EQ("host:1423:App:Db", std::string(GetCubeFromPath("host:1423:App:Db")->GetPath()));
  EXPECT_EQ(1, g_qorEnv.IsServerConnected("beta"));
  EXPECT_EQ("BETA", std::string(g_qorEnv.GetServerOfContext(22)));
  EXPECT_EQ("", std::string(g_qorEnv.GetServerOfContext(77)));
  EXPECT_EQ(a, g_qorEnv.FindInitialDatabase("srv", "nothing")) << "first of the server";
  // Here the application decides: demo passes over Retail:Brews, the first cube of ALPHA, and
  // finds Demo:Brews.
  EXPECT_EQ(g_qorEnv.GetDatabase("ALPHA", "Demo", "Brews", 0), g_qorEnv.FindInitialDatabase("ALPHA", "demo"));
}

TEST_F(EnvTest, NameLists) {
  twoServers();
  // This adds a second spelling of the server, and a third database to Retail under another
  // spelling. The cube counts as connected because it takes its context from the live ALPHA cubes.
  g_qorEnv.GetDatabase("alpha", "RETAIL", "Third", 0);
  g_qorEnv.GetDatabase("OFF", "App", "Db", 0);  // no live cube: context 0
  CStringList servers;
  g_qorEnv.ListServerNames(servers, FALSE);
  Strings names;
  for (POSITION pos = servers.GetHeadPosition(); pos;) names.push_back(static_cast<const char*>(servers.GetNext(pos)));
  EXPECT_EQ((Strings{"ALPHA", "BETA", "alpha", "OFF"}), names) << "a server listed once per spelling";
  g_qorEnv.ListServerNames(servers, TRUE);
  // The same list object is passed again, so 3 also shows that the earlier four names are
  // replaced, not added to. OFF drops out with its context 0.
  EXPECT_EQ(3, servers.GetCount()) << "connected only";
  CStringArray apps;
  // Unlike the server list, this one merges spellings: the four cubes under ALPHA and alpha give
  // two applications, and Retail, met before RETAIL, supplies the name.
  EXPECT_EQ(1, g_qorEnv.ListApplicationNames("Alpha", apps));
  ASSERT_EQ(2, apps.GetSize());
  EXPECT_EQ("Retail", std::string(apps[0]));
  EXPECT_EQ("Demo", std::string(apps[1]));
  CStringArray dbs;
  EXPECT_EQ(1, g_qorEnv.ListDatabaseNames("ALPHA", "retail", dbs));
  EXPECT_EQ(3, dbs.GetSize());
  // apps still holds two names from the call above; a server without a connection gives 0 and
  // leaves the array empty.
  EXPECT_EQ(0, g_qorEnv.ListApplicationNames("OFF", apps));
  EXPECT_EQ(0, apps.GetSize());
}

TEST_F(EnvTest, InitReadsTheGridFontFromTheMessageLibrary) {
  // The test program serves as its own message library. messageLib takes the address of the
  // handle, so the handle is static and stays valid even if the ASSERT below leaves the test
  // before the pointer is cleared.
  static HINSTANCE self = GetModuleHandleA(nullptr);
  tqorConsole().messageLib = &self;
  ASSERT_EQ(1, g_qorEnv.Init());
  const LOGFONTA* f = g_qorEnv.GetFont();
  EXPECT_EQ(-12, f->lfHeight);
  EXPECT_EQ(700, f->lfWeight);
  EXPECT_EQ(0, f->lfWidth);
  EXPECT_EQ(128, f->lfCharSet);
  // One missing string costs only its own field: lfClipPrecision, next in the structure, still
  // gets its 2.
  EXPECT_EQ(0, f->lfOutPrecision) << "a missing string reads as 0";
  EXPECT_EQ(2, f->lfClipPrecision);
  EXPECT_EQ(1, f->lfQuality);
  EXPECT_EQ(49, f->lfPitchAndFamily);
  EXPECT_EQ(tqortest::Cp932("ＭＳ ゴシック"), std::string(f->lfFaceName));
  // Without a message library the description is all zero.
  tqorConsole().messageLib = nullptr;
  // The font is read during Init, so a second run is needed, and it must also clear the values
  // left by the first.
  g_qorEnv.Init();
  EXPECT_EQ(0, g_qorEnv.GetFont()->lfHeight);
  EXPECT_EQ("", std::string(g_qorEnv.GetFont()->lfFaceName));
}

// The kind selects the comparison. Kinds 0 to 3 ignore letter case and 4 does not, so admin and
// Admin match as kind 3 but differ as kind 4. Kinds 5 and -1 give 0 even for equal names. Two
// empty names match; a name and its own beginning do not.
TEST_F(EnvTest, NamesMatchKinds) {
  struct Row {
    const char* a;
    const char* b;
    int kind;
    int match;
  } rows[] = {
      {"Retail", "RETAIL", 0, 1}, {"Retail", "retail", 1, 1}, {"Brews", "BREWS", 2, 1}, {"admin", "Admin", 3, 1},
      {"admin", "Admin", 4, 0},   {"admin", "admin", 4, 1},   {"a", "a", 5, 0},         {"a", "a", -1, 0},
      {"", "", 0, 1},             {"Retail", "Retai", 0, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(r.match, NamesMatch(r.a, r.b, r.kind)) << r.a << " " << r.b << " " << r.kind;
}

// Init keeps databases that somebody holds, but CleanUpApp deletes them whatever their count, so
// pointers to cubes are dead afterwards. Other tests rely on this when they leave references
// behind.
TEST_F(EnvTest, CleanUpDeletesReferencedDatabasesSilently) {
  twoServers();
  g_qorEnv.GetDatabase("ALPHA", "Retail", "Brews", 0)->AddRef();
  Boxes boxes;
  g_qorEnv.CleanUpApp();
  EXPECT_TRUE(cubes().empty());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(EnvTest, LoginToAServerNotConnected) {
  twoServers();
  in_.databases[44] = {{"Retail", "Brews"}};
  // Each entry in logins answers one log-in. It may write into the buffers it is given, as a user
  // typing another name would, and it returns the context of the new session.
  in_.logins.push_back([](char*, char* user, char*, char*) {
    strcpy(user, "gamma");
    return QORHCTX(44);
  });
  TQorCube* cube = g_qorEnv.LoginDatabase("GAMMA", "Retail", "Brews", "", "", 2, nullptr);
  ASSERT_NE(nullptr, cube);
  EXPECT_EQ("GAMMA:Retail:Brews", std::string(cube->GetPath()));
  EXPECT_EQ(44u, cube->GetContext());
  // The log-in comes first because registration hands the console the context it produced, 44.
  EXPECT_EQ((Strings{"QorAutoLogin GAMMA:Retail:Brews 2", "register GAMMA 44 1"}), in_.calls);
  // Cancelled: nothing registered, nothing shown.
  in_.calls.clear();
  Boxes boxes;
  // The only queued answer was used above, so this log-in is cancelled. GAMMA is connected by now,
  // yet no question appears, since it is asked only once a new session exists.
  EXPECT_EQ(nullptr, g_qorEnv.LoginDatabase("GAMMA", "Retail", "Brews", "", "", 2, nullptr));
  EXPECT_EQ((Strings{"QorAutoLogin GAMMA:Retail:Brews 2"}), in_.calls);
  EXPECT_TRUE(boxes.shown.empty());
}

// A log-in to a server the console holds would log the console's connection out with its
// windows: the user is asked first, and No logs the new session out again.
TEST_F(EnvTest, LoginToAConnectedServerAsksFirst) {
  twoServers();
  in_.databases[55] = {{"Retail", "Brews"}};
  // No must come first: it leaves ALPHA on context 11, which its branch checks. Yes replaces that
  // connection by 55, so the other order would fail.
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
    in_.calls.clear();
    in_.logins.push_back([](char*, char*, char*, char*) { return QORHCTX(55); });
    Boxes boxes;
    boxes.answers.push_back(answer);
    TQorCube* cube = g_qorEnv.LoginDatabase("alpha", "Retail", "Brews", "", "", 2, nullptr);
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(UINT(MB_YESNO | MB_ICONQUESTION), boxes.shown[0].style);
    EXPECT_NE(std::string::npos, boxes.shown[0].text.find("alpha"));
    if (answer == IDNO) {
      EXPECT_EQ(nullptr, cube);
      // The session logged out is 55, the one just opened, and not the console's 11.
      EXPECT_EQ((Strings{"QorAutoLogin alpha:Retail:Brews 2", "QorLogout 55"}), in_.calls);
      EXPECT_EQ(11u, g_qorEnv.GetServerContext("ALPHA")) << "the console's connection stays";
    } else {
      ASSERT_NE(nullptr, cube);
      EXPECT_EQ(55u, cube->GetContext());
      // After Yes the module logs nothing out itself; it only registers the new session with the
      // console.
      EXPECT_EQ((Strings{"QorAutoLogin alpha:Retail:Brews 2", "register alpha 55 1"}), in_.calls);
    }
  }
}

TEST_F(EnvTest, RegistrationWithoutBrowserWindowIsSuccess) {
  in_.databases[66] = {{"Retail", "Brews"}};
  in_.logins.push_back([](char*, char*, char*, char*) { return QORHCTX(66); });
  // Both log-ins deliver a session, and the answer to the registration decides: 8 still gives a
  // cube, while 1 makes LoginDatabase return null.
  in_.registerAnswer = 8;
  EXPECT_NE(nullptr, g_qorEnv.LoginDatabase("DELTA", "Retail", "Brews", "", "", 2, nullptr));
  in_.logins.push_back([](char*, char*, char*, char*) { return QORHCTX(67); });
  in_.registerAnswer = 1;
  EXPECT_EQ(nullptr, g_qorEnv.LoginDatabase("EPS", "Retail", "Brews", "", "", 2, nullptr)) << "refused";
}

// Connect loops until the log-in lands on this database: another database is reported (code
// 10 with this cube's path) and asked again; cancelling ends the loop.
TEST_F(EnvTest, ConnectAsksAgainAfterAnotherDatabase) {
  in_.databases[71] = {{"Retail", "Brews"}, {"Retail", "Other"}};
  TQorCube* cube = g_qorEnv.GetDatabase("ZETA", "Retail", "Brews", 0);
  // The only queued answer lands on Other, which brings up the box. The next round finds no answer
  // and counts as cancelled, so Connect returns 0 after two log-in calls and one box.
  in_.logins.push_back([](char*, char*, char*, char* db) {
    strcpy(db, "Other");
    return QORHCTX(71);
  });
  Boxes boxes;
  EXPECT_EQ(0, cube->Connect());
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_NE(std::string::npos, boxes.shown[0].text.find("ZETA:Retail:Brews"));
  EXPECT_EQ(2, std::count_if(in_.calls.begin(), in_.calls.end(),
                             [](const std::string& c) { return c.rfind("QorAutoLogin", 0) == 0; }));
  // A result of 0 from Connect does not mean that the cube has no context: the first round's
  // connection to the server stays in use.
  EXPECT_EQ(71u, cube->GetContext()) << "the new connection reached every database of the server";
  // A log-in that lands on the database connects it.
  TQorCube* other = g_qorEnv.GetDatabase("ETA", "Retail", "Brews", 0);
  in_.databases[72] = {{"Retail", "Brews"}};
  in_.logins.push_back([](char*, char*, char*, char*) { return QORHCTX(72); });
  EXPECT_EQ(1, other->Connect());
  EXPECT_EQ(72u, other->GetContext());
}

// Waiting for the server goes through the console's progress dialog and wait.
TEST_F(EnvTest, WaitForServerUsesTheConsolesWait) {
  twoServers();
  in_.calls.clear();
  EXPECT_EQ(1, g_qorEnv.GetDatabase("ALPHA", "Retail", "Brews", 0)->WaitForServer(17));
  // The progress dialog opens before the wait, which gets the cube's own context 11 and the
  // caller's 17 unchanged.
  EXPECT_EQ((Strings{"progress", "wait 11 17"}), in_.calls);
}

}  // namespace
