// The server browser window over the real client library and a seeded store: the refill
// chain and its fall-backs, menu states by access, the type buttons, Open, New, Run, closing
// and restoring, the menu positions, and the focus after long commands.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adm_folder.h"
#include "adm_folder_cmds.h"
#include "adm_progress.h"
#include "console_harness.h"
#include "morvath_ids.h"
#include "tollrick_dbops_ids.h"
#include "tollrick_ids.h"

namespace {
using Strings = std::vector<std::string>;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0 ann-pw
user bob 0 bob-pw
user carl 0 carl-pw
user wes 0 wes-pw
user cal 0 cal-pw
user des 0 des-pw
app Retail
db Retail Brews
db Retail Interim
app Demo
db Demo Main
appaccess ann Retail 0x0377
dbaccess bob Retail Brews 0x0111
dbaccess wes Retail Brews 0x0113
dbaccess cal Retail Brews 0x0117
dbaccess des Retail Brews 0x0137
object Retail Brews 1 Brews outline of Brews
object Retail Brews 2 CalcAll CALC ALL;
object Retail Brews 2 Budget CALC ALL;
object Retail Brews 4 Members {PAGELENGTH 3}
object Retail Brews 8 Load rules
object Retail - 2 AppCalc CALC ALL;
)";

// The client library's calls the test makes itself, from the library the console loads.
struct Library {
  decltype(&::QorTestSeedStore) seed;
  decltype(&::QorTestGetJournal) journal;
  decltype(&::QorTestClearJournal) clearJournal;
  decltype(&::QorTestFailCall) failCall;
  decltype(&::QorTestSetProcess) setProcess;
  decltype(&::QorLogin) login;
  decltype(&::QorLogout) logout;
  decltype(&::QorCreateApplication) createApplication;
  decltype(&::QorCreateDatabase) createDatabase;
  decltype(&::QorDeleteApplication) deleteApplication;
  decltype(&::QorDeleteDatabase) deleteDatabase;
  decltype(&::QorDeleteObject) deleteObject;
  decltype(&::QorGetLocalPath) localPath;
  decltype(&::QorCancelProcess) cancelProcess;
  decltype(&::QorFree) free;
};

template <typename Fn>
void bindCall(HMODULE lib, Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
}

const Library& lib() {
  static Library l;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE m = LoadLibraryA("QORAPIN.dll");
    bindCall(m, l.seed, "QorTestSeedStore");
    bindCall(m, l.journal, "QorTestGetJournal");
    bindCall(m, l.clearJournal, "QorTestClearJournal");
    bindCall(m, l.failCall, "QorTestFailCall");
    bindCall(m, l.setProcess, "QorTestSetProcess");
    bindCall(m, l.login, "QorLogin");
    bindCall(m, l.logout, "QorLogout");
    bindCall(m, l.createApplication, "QorCreateApplication");
    bindCall(m, l.createDatabase, "QorCreateDatabase");
    bindCall(m, l.deleteApplication, "QorDeleteApplication");
    bindCall(m, l.deleteDatabase, "QorDeleteDatabase");
    bindCall(m, l.deleteObject, "QorDeleteObject");
    bindCall(m, l.localPath, "QorGetLocalPath");
    bindCall(m, l.cancelProcess, "QorCancelProcess");
    bindCall(m, l.free, "QorFree");
  }
  return l;
}

Strings g_trace;
void onTrace(const char* call) { g_trace.push_back(call); }

std::string resourcePath(const char* name) { return qortest::BinPath(name); }

std::string serverJournal() {
  uint32_t needed = 0;
  lib().journal(nullptr, 0, &needed);
  std::string text(needed, '\0');
  lib().journal(&text[0], needed, &needed);
  text.resize(needed ? needed - 1 : 0);
  return text;
}

std::string itemText(HWND ctl, bool isBox, LRESULT at) {
  char text[128] = "";
  SendMessageA(ctl, isBox ? CB_GETLBTEXT : LB_GETTEXT, at, reinterpret_cast<LPARAM>(text));
  return text;
}

Strings items(HWND ctl, bool isBox) {
  Strings out;
  LRESULT count = SendMessageA(ctl, isBox ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) out.push_back(itemText(ctl, isBox, i));
  return out;
}

std::string selected(HWND ctl, bool isBox) {
  LRESULT at = SendMessageA(ctl, isBox ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  return at < 0 ? "(none)" : itemText(ctl, isBox, at);
}

// The console started as the program starts, but on the real client library, the product's
// dialog and message libraries and the grid control, with a store seeded in a scratch root.
class ServerBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::string(cwd) + "\\folder-" + t->name() + "\\";
    qortest::RemoveTree(root_.substr(0, root_.size() - 1));
    CreateDirectoryA(root_.c_str(), nullptr);
    SetEnvironmentVariableA("VAREZIVAD", root_.c_str());
    SetEnvironmentVariableA("QORSTORE", (root_ + "server\\").c_str());
    ASSERT_EQ(0, lib().seed((root_ + "server\\").c_str(), kFixture));

    ConsoleHarness::Install();
    AdmPlatform& p = admPlatform();
    p.QorInit = nullptr;
    p.QorTerm = nullptr;
    p.QorCreateLocalContext = nullptr;
    p.QorDeleteLocalContext = nullptr;
    dialogLib_ = resourcePath("tollrick.dll");
    messageLib_ = resourcePath("morvath.dll");
    p.dialogLib = dialogLib_.c_str();
    p.messageLib = messageLib_.c_str();
    admBindPlatform();
    ASSERT_NE(nullptr, p.gridGetCellText) << "the grid library is bound";
    admSetTraceHook(onTrace);
    g_trace.clear();
    app_.m_hInstance = GetModuleHandleA(nullptr);
    app_.m_nCmdShow = SW_SHOW;
    ASSERT_TRUE(app_.InitInstance());
    started_ = true;
    admSetTraceHook(onTrace);
    qortest::PumpMessages();
    local_ = findBrowser("");
    ASSERT_NE(nullptr, local_);
  }

  void TearDown() override {
    if (started_) {
      if (IsWindow(g_hwndFrame)) SendMessageA(g_hwndFrame, WM_CLOSE, 0, 0);
      if (IsWindow(g_hwndFrame)) DestroyWindow(g_hwndFrame);
      qortest::PumpMessages();
      g_hwndFrame = nullptr;
      g_hwndMDIClient = nullptr;
      app_.ExitInstance();
    }
    admSetTraceHook(nullptr);
    lib().failCall(nullptr, 0);
    lib().setProcess(0, 0);
  }

  // The browser window of a server, or of the client side for "".
  static HWND findBrowser(const std::string& server) {
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      AdmObjectRecord* record = admGetRecord(w);
      if (qortest::ClassOf(w) == ADM_FOLDER_CLASS && record && server == record->server) return w;
    }
    return nullptr;
  }

  // Logs a user in to ALPHA the way the log-in command does after the library's dialog.
  HWND logIn(const char* user, const char* password) {
    uint16_t access = 0;
    QORHCTX context = 0;
    EXPECT_EQ(0, lib().login(g_hApiInstance, "ALPHA", user, password, &access, &context));
    EXPECT_EQ(0, admRegisterConnection(context, g_hwndFrame, "ALPHA", user, password, FALSE));
    HWND browser = findBrowser("ALPHA");
    settle();
    return browser;
  }

  // A second session that changes the store behind the browser's back.
  QORHCTX adminSession() {
    uint16_t access = 0;
    QORHCTX context = 0;
    EXPECT_EQ(0, lib().login(g_hApiInstance, "ALPHA", "admin", "sup3r-secret", &access, &context));
    return context;
  }

  static void settle() { qortest::PumpMessages(); }

  static HWND control(HWND browser, int id) { return GetDlgItem(browser, id); }

  static void choose(HWND browser, int id, const char* text) {
    HWND ctl = control(browser, id);
    const bool isBox = id == ADM_FOLDER_APPLICATIONS;
    LRESULT at = SendMessageA(ctl, isBox ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(text));
    ASSERT_GE(at, 0) << text;
    SendMessageA(ctl, isBox ? CB_SETCURSEL : LB_SETCURSEL, at, 0);
    SendMessageA(browser, WM_COMMAND, MAKEWPARAM(id, isBox ? CBN_SELCHANGE : LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(ctl));
    settle();
  }

  // Clicks a type button of the grid as the mouse does.
  static void clickType(HWND browser, int column) {
    HWND grid = control(browser, ADM_FOLDER_TYPES);
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((column - 1) * 35 + 17, 17));
    SendMessageA(grid, WM_LBUTTONUP, 0, MAKELPARAM((column - 1) * 35 + 17, 17));
    settle();
  }

  static std::string pressedButtons(HWND browser) {
    std::string out;
    for (int column = 1; column <= 4; ++column) {
      char text[GRID_CELL_TEXT_MAX + 1] = "";
      admPlatform().gridGetCellText(control(browser, ADM_FOLDER_TYPES), column, 1, text);
      out += text[0] ? text : "-";
    }
    return out;
  }

  static std::string recordText(HWND browser) {
    AdmObjectRecord* r = admGetRecord(browser);
    return std::string(r->server) + "/" + r->application + "/" + r->database + "/" + r->object;
  }

  static std::string message(int id) {
    char text[128] = "";
    LoadStringA(g_hMessageLib, id, text, sizeof text);
    return text;
  }

  static bool enabled(HWND browser, int id) { return IsWindowEnabled(control(browser, id)) != FALSE; }

  static bool menuEnabled(UINT id) { return !(GetMenuState(g_hMenuFolder, id, MF_BYCOMMAND) & MF_GRAYED); }

  static Strings traced(const char* prefix) {
    Strings out;
    for (const std::string& t : g_trace)
      if (t.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
  }

  CAdminApp app_;
  bool started_ = false;
  std::string root_, dialogLib_, messageLib_;
  HWND local_ = nullptr;
  qortest::DialogWatcher watcher_;
};

TEST_F(ServerBrowser, RefillKeepsTheSelectionAndFallsBackWhenItWasDeleted) {
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, browser);
  const std::string appLevel = message(IDS_APPLICATION_LEVEL);
  QORHCTX other = adminSession();
  struct Step {
    const char* what;
    std::function<void()> act;
    Strings apps, dbs;
    std::string app, db;
    Strings objects;
    std::string record;
  } steps[] = {
      {"opened: first application, its application level", [] {}, {"Demo", "Retail"},
       {appLevel, "Main"}, "Demo", appLevel, {}, "ALPHA/Demo//"},
      {"another application", [&] { choose(browser, ADM_FOLDER_APPLICATIONS, "Retail"); }, {"Demo", "Retail"},
       {appLevel, "Brews", "Interim"}, "Retail", appLevel, {}, "ALPHA/Retail//"},
      {"a database", [&] { choose(browser, ADM_FOLDER_DATABASES, "Brews"); }, {"Demo", "Retail"},
       {appLevel, "Brews", "Interim"}, "Retail", "Brews", {"Brews"}, "ALPHA/Retail/Brews/Brews"},
      {"refresh keeps all of it", [&] { admRefreshFolder(browser); settle(); }, {"Demo", "Retail"},
       {appLevel, "Brews", "Interim"}, "Retail", "Brews", {"Brews"}, "ALPHA/Retail/Brews/Brews"},
      {"database deleted on the server",
       [&] {
         EXPECT_EQ(0, lib().deleteDatabase(other, "Retail", "Brews"));
         admRefreshFolder(browser);
         settle();
       },
       {"Demo", "Retail"}, {appLevel, "Interim"}, "Retail", appLevel, {}, "ALPHA/Retail//"},
      {"application deleted on the server",
       [&] {
         EXPECT_EQ(0, lib().deleteApplication(other, "Retail"));
         admRefreshFolder(browser);
         settle();
       },
       {"Demo"}, {appLevel, "Main"}, "Demo", appLevel, {}, "ALPHA/Demo//"},
  };
  for (Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(s.apps, items(control(browser, ADM_FOLDER_APPLICATIONS), true));
    EXPECT_EQ(s.dbs, items(control(browser, ADM_FOLDER_DATABASES), false));
    EXPECT_EQ(s.app, selected(control(browser, ADM_FOLDER_APPLICATIONS), true));
    EXPECT_EQ(s.db, selected(control(browser, ADM_FOLDER_DATABASES), false));
    EXPECT_EQ(s.objects, items(control(browser, ADM_FOLDER_OBJECTS), false));
    EXPECT_EQ(s.record, recordText(browser));
  }
  lib().logout(other);
}

TEST_F(ServerBrowser, ARefillKeepsTheSelectedObjectWhileItStillLists) {
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, browser);
  choose(browser, ADM_FOLDER_APPLICATIONS, "Retail");
  choose(browser, ADM_FOLDER_DATABASES, "Brews");
  clickType(browser, ADM_FOLDER_TYPE_CALC);
  QORHCTX other = adminSession();
  auto pick = [&](const char* object) { choose(browser, ADM_FOLDER_OBJECTS, object); };
  auto refresh = [&] {
    admRefreshFolder(browser);
    settle();
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* selected;
  } steps[] = {
      {"listed: the first", [] {}, "Budget"},
      {"refreshed after a choice", [&] { pick("CalcAll"); refresh(); }, "CalcAll"},
      {"restored from an icon",
       [&] {
         SendMessageA(browser, WM_SYSCOMMAND, SC_CLOSE, 0);
         SendMessageA(browser, WM_SYSCOMMAND, SC_RESTORE, 0);
         settle();
       },
       "CalcAll"},
      {"another type: its first", [&] { clickType(browser, ADM_FOLDER_TYPE_OUTLINE); }, "Brews"},
      {"back to calc scripts: the first again", [&] { clickType(browser, ADM_FOLDER_TYPE_CALC); }, "Budget"},
      {"another database: its first",
       [&] {
         pick("CalcAll");
         choose(browser, ADM_FOLDER_DATABASES, message(IDS_APPLICATION_LEVEL).c_str());
         choose(browser, ADM_FOLDER_DATABASES, "Brews");
       },
       "Budget"},
      {"deleted on the server: the first",
       [&] {
         pick("CalcAll");
         EXPECT_EQ(0, lib().deleteObject(other, QOR_OBJ_CALC, "Retail", "Brews", "CalcAll"));
         refresh();
       },
       "Budget"},
  };
  for (Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(s.selected, selected(control(browser, ADM_FOLDER_OBJECTS), false));
    EXPECT_STREQ(s.selected, admGetRecord(browser)->object);
  }
  lib().logout(other);
}

TEST_F(ServerBrowser, AFailedListLeavesItsListEmptyAndTheChainGoesOn) {
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, browser);
  choose(browser, ADM_FOLDER_APPLICATIONS, "Retail");
  clickType(browser, ADM_FOLDER_TYPE_CALC);
  const std::string appLevel = message(IDS_APPLICATION_LEVEL);
  struct Row {
    const char* call;
    Strings apps, dbs;
    std::string db;
    Strings objects;
  } rows[] = {
      {"QorListObjects", {"Demo", "Retail"}, {appLevel, "Brews", "Interim"}, appLevel, {}},
      {"QorListDatabases", {"Demo", "Retail"}, {appLevel}, appLevel, {"AppCalc"}},
      {"QorGetDatabaseAccess", {"Demo", "Retail"}, {appLevel, "Brews", "Interim"}, appLevel, {"AppCalc"}},
      {"QorListApplications", {}, {}, "(none)", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.call);
    lib().failCall(r.call, QOR_STS_STORE);
    admRefreshFolder(browser);
    settle();
    lib().failCall(nullptr, 0);
    EXPECT_EQ(r.apps, items(control(browser, ADM_FOLDER_APPLICATIONS), true));
    EXPECT_EQ(r.dbs, items(control(browser, ADM_FOLDER_DATABASES), false));
    EXPECT_EQ(r.db, selected(control(browser, ADM_FOLDER_DATABASES), false));
    EXPECT_EQ(r.objects, items(control(browser, ADM_FOLDER_OBJECTS), false));
    EXPECT_FALSE(enabled(browser, ADM_FOLDER_RUN));
    admRefreshFolder(browser);
    settle();
  }
}

TEST_F(ServerBrowser, MenuStatesFollowTheUsersAccess) {
  struct Row {
    const char *user, *password;
    Strings apps;
    std::vector<UINT> on, off;
  } rows[] = {
      {"admin", "sup3r-secret", {"Demo", "Retail"}, {2, 222, 226, 202, 246, 212, 214, 10, 13}, {}},
      {"ann", "ann-pw", {"Retail"}, {2, 222, 226, 228, 10}, {246}},
      {"bob", "bob-pw", {"Retail"}, {212}, {2, 222, 226, 202, 246, 214, 10, 13}},
      {"carl", "carl-pw", {}, {}, {2, 222, 226, 202, 246, 212, 10, 13}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.user);
    HWND browser = logIn(r.user, r.password);
    ASSERT_NE(nullptr, browser);
    int browsers = 0;
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == ADM_FOLDER_CLASS && w != local_) ++browsers;
    EXPECT_EQ(1, browsers) << "the log-in replaced the server's connection and its browser";
    EXPECT_EQ(r.apps, items(control(browser, ADM_FOLDER_APPLICATIONS), true));
    if (!r.apps.empty()) choose(browser, ADM_FOLDER_APPLICATIONS, "Retail");
    if (SendMessageA(control(browser, ADM_FOLDER_DATABASES), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>("Brews")) >= 0)
      choose(browser, ADM_FOLDER_DATABASES, "Brews");
    clickType(browser, ADM_FOLDER_TYPE_CALC);
    for (UINT id : r.on) EXPECT_TRUE(menuEnabled(id)) << id;
    for (UINT id : r.off) EXPECT_FALSE(menuEnabled(id)) << id;
  }
}

// Run follows the rights the menus follow: a calc script runs where Database > Calculate is
// enabled, a report script on any database the user reads; neither at the application level.
TEST_F(ServerBrowser, RunOfACalcScriptNeedsTheRightToCalculate) {
  struct Row {
    const char *user, *password;
    bool calculates;
  } rows[] = {
      {"bob", "bob-pw", false}, {"wes", "wes-pw", false}, {"cal", "cal-pw", true}, {"des", "des-pw", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.user);
    HWND browser = logIn(r.user, r.password);
    ASSERT_NE(nullptr, browser);
    choose(browser, ADM_FOLDER_APPLICATIONS, "Retail");
    choose(browser, ADM_FOLDER_DATABASES, "Brews");
    clickType(browser, ADM_FOLDER_TYPE_CALC);
    choose(browser, ADM_FOLDER_OBJECTS, "CalcAll");
    EXPECT_EQ(r.calculates, menuEnabled(214)) << "Database > Calculate";
    EXPECT_EQ(r.calculates, enabled(browser, ADM_FOLDER_RUN)) << "a calc script";
    EXPECT_TRUE(enabled(browser, ADM_FOLDER_OPEN));
    clickType(browser, ADM_FOLDER_TYPE_REPORT);
    EXPECT_TRUE(enabled(browser, ADM_FOLDER_RUN)) << "a report script";
    clickType(browser, ADM_FOLDER_TYPE_CALC);
    choose(browser, ADM_FOLDER_DATABASES, message(IDS_APPLICATION_LEVEL).c_str());
    EXPECT_EQ(Strings{"AppCalc"}, items(control(browser, ADM_FOLDER_OBJECTS), false));
    EXPECT_FALSE(enabled(browser, ADM_FOLDER_RUN)) << "no database to run against";
  }
}

TEST_F(ServerBrowser, TypeButtonsChooseTheListAndNew) {
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, browser);
  choose(browser, ADM_FOLDER_APPLICATIONS, "Retail");
  choose(browser, ADM_FOLDER_DATABASES, "Brews");
  struct Row {
    int click;
    const char* pressed;
    int label;
    bool newEnabled;
    Strings objects;
    bool open, run;
  } rows[] = {
      {2, "0100", IDS_FOLDER_CALC_LABEL, true, {"Budget", "CalcAll"}, true, true},
      {2, "0100", IDS_FOLDER_CALC_LABEL, true, {"Budget", "CalcAll"}, true, true},  // pressed again
      {3, "0010", IDS_FOLDER_REPORT_LABEL, true, {"Members"}, true, true},
      {4, "0001", IDS_FOLDER_RULES_LABEL, true, {"Load"}, true, false},
      {1, "1000", IDS_FOLDER_OUTLINE_LABEL, false, {"Brews"}, true, false},
  };
  EXPECT_EQ("1---", pressedButtons(browser)) << "outline pressed at creation";
  EXPECT_FALSE(enabled(browser, ADM_FOLDER_NEW));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.click);
    clickType(browser, r.click);
    std::string pressed = pressedButtons(browser);
    for (char& c : pressed)
      if (c == '-') c = '0';
    EXPECT_EQ(r.pressed, pressed);
    EXPECT_EQ(message(r.label), qortest::GetText(control(browser, ADM_FOLDER_OBJECT_LABEL)));
    EXPECT_EQ(r.newEnabled, enabled(browser, ADM_FOLDER_NEW));
    EXPECT_EQ(r.objects, items(control(browser, ADM_FOLDER_OBJECTS), false));
    EXPECT_EQ(r.open, enabled(browser, ADM_FOLDER_OPEN));
    EXPECT_EQ(r.run, enabled(browser, ADM_FOLDER_RUN));
  }
  clickType(browser, ADM_FOLDER_TYPE_RULES);
  g_trace.clear();
  SendMessageA(browser, WM_COMMAND, ADM_FOLDER_NEW, 0);
  EXPECT_EQ(Strings{"datOpenEditor 6 1 ALPHA Retail Brews"}, traced("datOpenEditor"));
}

TEST_F(ServerBrowser, OpenPassesTheDatabaseTheLockAndTheContext) {
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, browser);
  const QORHCTX context = admFolderData(browser)->context;
  choose(browser, ADM_FOLDER_APPLICATIONS, "Retail");
  clickType(browser, ADM_FOLDER_TYPE_CALC);
  ASSERT_EQ(Strings{"AppCalc"}, items(control(browser, ADM_FOLDER_OBJECTS), false));
  EXPECT_FALSE(enabled(browser, ADM_FOLDER_RUN)) << "no database to run against";
  g_trace.clear();
  SendMessageA(browser, WM_COMMAND, ADM_FOLDER_OPEN, 0);
  EXPECT_EQ(Strings{"admOpenObject [ALPHA] [Retail] [] [AppCalc] 2 " + std::to_string(context) + " 1 1"},
            traced("admOpenObject"));

  choose(browser, ADM_FOLDER_DATABASES, "Brews");
  choose(browser, ADM_FOLDER_OBJECTS, "CalcAll");
  SendMessageA(control(browser, ADM_FOLDER_LOCK), BM_SETCHECK, BST_UNCHECKED, 0);
  g_trace.clear();
  HWND objects = control(browser, ADM_FOLDER_OBJECTS);
  SendMessageA(browser, WM_COMMAND, MAKEWPARAM(ADM_FOLDER_OBJECTS, LBN_DBLCLK), reinterpret_cast<LPARAM>(objects));
  settle();
  EXPECT_EQ(Strings{"admOpenObject [ALPHA] [Retail] [Brews] [CalcAll] 2 " + std::to_string(context) + " 1 0"},
            traced("admOpenObject"));
}

TEST_F(ServerBrowser, ClientSideHasNoLockAndOpensWithoutOne) {
  EXPECT_EQ(message(IDS_CLIENT_LABEL), qortest::GetText(local_));
  EXPECT_TRUE(IsIconic(local_));
  EXPECT_FALSE(IsWindowVisible(control(local_, ADM_FOLDER_LOCK)));
  EXPECT_EQ(BST_UNCHECKED, SendMessageA(control(local_, ADM_FOLDER_LOCK), BM_GETCHECK, 0, 0));
  QORHCTX local = g_hLocalContext;
  ASSERT_EQ(0, lib().createApplication(local, "Loc"));
  ASSERT_EQ(0, lib().createDatabase(local, "Loc", "Db", 0));
  char* path = nullptr;
  ASSERT_EQ(0, lib().localPath(local, QOR_OBJ_CALC, "Loc", "Db", "Script", 1, &path));
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
  lib().free(g_hApiInstance, path);

  ShowWindow(local_, SW_RESTORE);
  settle();
  EXPECT_EQ(Strings{"Loc"}, items(control(local_, ADM_FOLDER_APPLICATIONS), true));
  choose(local_, ADM_FOLDER_DATABASES, "Db");
  clickType(local_, ADM_FOLDER_TYPE_CALC);
  // The check box is hidden but can still be set; the client side ignores it.
  SendMessageA(control(local_, ADM_FOLDER_LOCK), BM_SETCHECK, BST_CHECKED, 0);
  g_trace.clear();
  SendMessageA(local_, WM_COMMAND, ADM_FOLDER_OPEN, 0);
  EXPECT_EQ(Strings{"admOpenObject [] [Loc] [Db] [Script] 2 0 0 0"}, traced("admOpenObject"));
  ConsoleHarness::Take();
  SendMessageA(local_, WM_COMMAND, ADM_FOLDER_HELP, 0);
  EXPECT_EQ(Strings{"WinHelp pelwick.hlp 1 49161"}, ConsoleHarness::Take());
}

TEST_F(ServerBrowser, RunOfACalcScriptStartsTheCalculationInTheBackground) {
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, browser);
  choose(browser, ADM_FOLDER_APPLICATIONS, "Retail");
  choose(browser, ADM_FOLDER_DATABASES, "Brews");
  clickType(browser, ADM_FOLDER_TYPE_CALC);
  choose(browser, ADM_FOLDER_OBJECTS, "CalcAll");
  ASSERT_TRUE(enabled(browser, ADM_FOLDER_RUN));
  lib().setProcess(60000, 0);
  watcher_.Then([](const qortest::SeenDialog& d) {
    EXPECT_TRUE(qortest::WaitFor([&] { return IsWindowEnabled(GetDlgItem(d.hwnd, IDOK)) != FALSE; }));
    qortest::ClickButton(d.hwnd, IDOK);
  });
  lib().clearJournal();
  const size_t before = watcher_.Seen().size();
  SendMessageA(browser, WM_COMMAND, ADM_FOLDER_RUN, 0);
  ASSERT_GT(watcher_.Seen().size(), before) << "the database selection";
  std::string journal = serverJournal();
  size_t active = journal.find("QorSetActive 0\n");
  EXPECT_NE(std::string::npos, active) << journal;
  EXPECT_NE(std::string::npos, journal.find("QorCalcFile 0\n", active)) << journal;
  AdmConnection* connection = admFindConnectionByServer("ALPHA");
  ASSERT_NE(nullptr, connection);
  EXPECT_NE(nullptr, connection->asyncDialog) << "the background status follows the calculation";
  lib().cancelProcess(connection->context);
}

TEST_F(ServerBrowser, RunOfAReportScriptStopsWhenTheOutputOptionsAreCancelled) {
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, browser);
  choose(browser, ADM_FOLDER_APPLICATIONS, "Retail");
  choose(browser, ADM_FOLDER_DATABASES, "Brews");
  clickType(browser, ADM_FOLDER_TYPE_REPORT);
  ASSERT_TRUE(enabled(browser, ADM_FOLDER_RUN));
  watcher_.Then([](const qortest::SeenDialog& d) {
    EXPECT_TRUE(qortest::WaitFor([&] { return IsWindowEnabled(GetDlgItem(d.hwnd, IDOK)) != FALSE; }));
    qortest::ClickButton(d.hwnd, IDOK);
  });
  lib().clearJournal();
  g_trace.clear();
  const size_t before = watcher_.Seen().size();
  SendMessageA(browser, WM_COMMAND, ADM_FOLDER_RUN, 0);
  ASSERT_EQ(before + 2, watcher_.Seen().size()) << "the database selection, then the output options";
  EXPECT_EQ(watcher_.Seen().back().caption, "\xda\xce\xdf\xb0\xc4\x8f\x6f\x97\xcd\xb5\xcc\xdf\xbc\xae\xdd")
      << "the output options, cancelled by the watcher";
  EXPECT_EQ(Strings{"admReportOptionsDialog"}, traced("admReport"));
  EXPECT_EQ(std::string::npos, serverJournal().find("QorSetActive")) << "nothing is made active";
}

TEST_F(ServerBrowser, CloseMinimizesAndRestoreRefills) {
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, browser);
  SendMessageA(browser, WM_SYSCOMMAND, SC_CLOSE, 0);
  settle();
  ASSERT_TRUE(IsWindow(browser));
  EXPECT_TRUE(IsIconic(browser));
  EXPECT_EQ(g_hMenuInit, GetMenu(g_hwndFrame));

  QORHCTX other = adminSession();
  ASSERT_EQ(0, lib().createApplication(other, "Fresh"));
  lib().clearJournal();
  admRefreshFolder(browser);
  settle();
  EXPECT_EQ(std::string::npos, serverJournal().find("QorListApplications")) << "minimized: nothing refilled";
  EXPECT_EQ((Strings{"Demo", "Retail"}), items(control(browser, ADM_FOLDER_APPLICATIONS), true));

  SendMessageA(browser, WM_SYSCOMMAND, SC_RESTORE, 0);
  settle();
  EXPECT_FALSE(IsIconic(browser));
  EXPECT_EQ((Strings{"Demo", "Fresh", "Retail"}), items(control(browser, ADM_FOLDER_APPLICATIONS), true));
  EXPECT_EQ(g_hMenuFolder, GetMenu(g_hwndFrame));
  HMENU system = GetSystemMenu(browser, FALSE);
  SendMessageA(browser, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
  EXPECT_FALSE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);

  admDispatchCommand(g_hwndFrame, 9, 0);
  settle();
  ASSERT_TRUE(IsWindow(browser)) << "the File menu's Close minimizes too";
  EXPECT_TRUE(IsIconic(browser));
  EXPECT_EQ(g_hMenuInit, GetMenu(g_hwndFrame));
  SendMessageA(browser, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
  EXPECT_TRUE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) << "no Close for an icon";
  lib().logout(other);
}

TEST_F(ServerBrowser, AServerWithoutApplicationsAsksForNothingBelowThem) {
  QORHCTX other = adminSession();
  ASSERT_EQ(0, lib().deleteApplication(other, "Retail"));
  ASSERT_EQ(0, lib().deleteApplication(other, "Demo"));
  lib().clearJournal();
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, browser);
  EXPECT_TRUE(items(control(browser, ADM_FOLDER_APPLICATIONS), true).empty());
  EXPECT_TRUE(items(control(browser, ADM_FOLDER_OBJECTS), false).empty());
  EXPECT_EQ(std::string::npos, serverJournal().find("QorListObjects")) << "no object list without an application";
  EXPECT_FALSE(enabled(browser, ADM_FOLDER_OPEN));
  lib().logout(other);
}

TEST_F(ServerBrowser, AWindowOpenedAsAnIconIsRestoredAtItsLaidOutSize) {
  HWND server = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, server);
  RECT open;
  GetWindowRect(server, &open);
  ASSERT_TRUE(IsIconic(local_)) << "the client side starts as an icon";
  SendMessageA(local_, WM_SYSCOMMAND, SC_RESTORE, 0);
  settle();
  ASSERT_FALSE(IsIconic(local_));
  RECT restored;
  GetWindowRect(local_, &restored);
  // The client side has no lock box, so only its height may differ from a server's window.
  EXPECT_EQ(open.right - open.left, restored.right - restored.left);
  EXPECT_GT(restored.bottom - restored.top, 200);
}

TEST_F(ServerBrowser, MenuPositionsDependOnAMinimizedChild) {
  const int none = 0xFFFF;
  const int normal[] = {none, 0, none, none, 1, 2, 3, 4, 5, 6, 7, none};
  const int minimized[] = {none, 0, none, none, 1, none, none, 2, 3, 4, 5, none};
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, browser);
  HMENU menu = nullptr;
  admFolderGetMenu(browser, &menu);
  EXPECT_EQ(g_hMenuFolder, menu);
  for (int k = 0; k <= 11; ++k) EXPECT_EQ(normal[k], admFolderMenuPosition(browser, k)) << "k " << k;
  SendMessageA(g_hwndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(local_), 0);
  settle();
  ASSERT_TRUE(IsIconic(local_));
  admFolderGetMenu(local_, &menu);
  EXPECT_EQ(g_hMenuInit, menu);
  for (int k = 0; k <= 11; ++k) EXPECT_EQ(minimized[k], admFolderMenuPosition(local_, k)) << "k " << k;
}

// Ends the menu loop a keypress started, noting that the thread was in menu mode.
bool g_sawMenuMode = false;
void CALLBACK EndMenuMode(HWND, UINT, UINT_PTR, DWORD) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE)) {
    g_sawMenuMode = true;
    EndMenu();
  }
}

// F10 opens the frame's menus from every control of the browser, its application box (a
// drop-down list) among them, through the console's own loop.
TEST_F(ServerBrowser, F10OpensTheFramesMenusFromEveryControl) {
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, browser);
  choose(browser, ADM_FOLDER_APPLICATIONS, "Retail");
  const UINT scan = MapVirtualKeyA(VK_F10, 0);
  for (int id : {ADM_FOLDER_APPLICATIONS, ADM_FOLDER_DATABASES, ADM_FOLDER_OBJECTS}) {
    SCOPED_TRACE(id);
    HWND target = control(browser, id);
    SetFocus(target);
    ASSERT_EQ(target, GetFocus());
    g_sawMenuMode = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, EndMenuMode);
    PostMessageA(target, WM_SYSKEYDOWN, VK_F10, 1 | (scan << 16));
    PostMessageA(target, WM_SYSKEYUP, VK_F10, 1 | (scan << 16) | (3u << 30));
    ConsoleLoop(app_, 2000, [] { return g_sawMenuMode; });
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_sawMenuMode) << "F10 entered the frame's menus";
    settle();
    EXPECT_TRUE(IsWindow(browser));
  }
}

// The waiting dialog of an operation the console waits for, or the status dialog of one that
// runs in the background.
bool isProgressDialog(HWND dlg) {
  const auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dlg, DWLP_DLGPROC));
  return proc == admProgressDlgProc || proc == admBackgroundDlgProc;
}

// A long command started from the browser, through the console's own loop, leaves the focus
// on the control that had it, whether the command ended, failed or was cancelled, and Tab
// moves on from there at once.
TEST_F(ServerBrowser, TheFocusComesBackAfterALongCommand) {
  struct Row {
    const char* what;
    bool fromBrowser;  // the browser's button, else the frame's menu
    int command;
    bool fails;        // the operation fails on the server
    bool cancel;       // Cancel in the progress dialog once it shows
    const char* call;  // in the server's journal afterwards
  } rows[] = {
      {"Run of a calc script", true, ADM_FOLDER_RUN, false, false, "QorCalcFile 0\n"},
      {"Database > Calculate, failing on the server", false, 214, true, false, "QorDefaultCalc 0\n"},
      {"Database > Export, cancelled in the status dialog", false, 212, false, true, "QorCancelProcess 0\n"},
      {"clear of the upper blocks, cancelled while waited for", false, 208, false, true, "QorCancelProcess 0\n"},
  };
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_NE(nullptr, browser);
  choose(browser, ADM_FOLDER_APPLICATIONS, "Retail");
  choose(browser, ADM_FOLDER_DATABASES, "Brews");
  clickType(browser, ADM_FOLDER_TYPE_CALC);
  choose(browser, ADM_FOLDER_OBJECTS, "CalcAll");
  HWND objects = control(browser, ADM_FOLDER_OBJECTS);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SetActiveWindow(g_hwndFrame);
    SetFocus(objects);
    ASSERT_EQ(objects, GetFocus());
    lib().setProcess(r.cancel ? 60000 : 1000, r.fails ? 1 : 0);
    lib().clearJournal();
    // Every dialog the command opens gets the same answer: a progress dialog is left to run
    // (or cancelled), a question or a message is answered Yes or OK, a command's dialog is
    // filled where it must be and confirmed.
    bool began = false;
    qortest::DialogWatcher watcher;
    for (int i = 0; i < 10; ++i)
      watcher.Then([&](const qortest::SeenDialog& d) {
        if (isProgressDialog(d.hwnd)) {
          began = true;
          HWND cancel = GetDlgItem(d.hwnd, IDCANCEL);
          if (r.cancel && qortest::WaitFor([&] { return !IsWindow(d.hwnd) || IsWindowVisible(cancel); }) &&
              IsWindow(d.hwnd))
            qortest::ClickButton(d.hwnd, IDCANCEL);
          return;
        }
        if (!d.messageBox && r.command == 212) SetDlgItemTextA(d.hwnd, IDC_DBEXPORT_FILE, "focus");
        const int button = GetDlgItem(d.hwnd, IDYES) ? IDYES : IDOK;
        EXPECT_TRUE(qortest::WaitFor([&] { return IsWindowEnabled(GetDlgItem(d.hwnd, button)) != FALSE; }));
        qortest::ClickButton(d.hwnd, button);
      });
    qortest::PostCommand(r.fromBrowser ? browser : g_hwndFrame, r.command);
    EXPECT_TRUE(ConsoleLoop(app_, 30000, [&] {
      if (admBackgroundOperationRuns()) began = true;
      if (!began || admBackgroundOperationRuns()) return false;
      for (const qortest::SeenDialog& d : watcher.Seen())
        if (IsWindow(d.hwnd)) return false;
      return true;
    })) << "the command ran to its end";
    EXPECT_NE(std::string::npos, serverJournal().find(r.call)) << serverJournal();
    EXPECT_EQ(objects, GetFocus()) << "the focus is on " << qortest::ClassOf(GetFocus());
    qortest::PressKey(GetFocus(), VK_TAB);
    ConsoleLoop(app_, 2000, [&] { return GetFocus() != objects; });
    EXPECT_TRUE(GetFocus() != objects && IsChild(browser, GetFocus())) << "Tab moved on in the browser";
  }
}

}  // namespace
