// The console's log-in and connection list over the real library and a seeded store:
// the library's log-in dialog driven as a user would, replacement of a connection to the
// same server, partition notifications, menu states and log-out refused by an editor.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "adm_connect.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "gui_test.h"
#include "qorapin.h"
#include "test_qorapin_support.h"

namespace {

// Filled by the hook that SetUp installs, in the order the console reports its calls, so tests can
// check the sequence as well as the contents. It is global because the hook is a plain function
// pointer without a context argument.
std::vector<std::string> g_trace;
void onTrace(const char* call) { g_trace.push_back(call); }

std::vector<std::string> g_opened;
int openFolder(const char* server, QORHCTX, BOOL) {
  g_opened.push_back(server);
  return 0;
}

// Menu items that need nothing more than one connection: they are enabled even for a user without
// rights and greyed again once the last connection closes.
const UINT kServerItems[] = {240, 32, 31, 34, 35, 36, 32776, 32775};
// Refresh of the custom functions and macros: enabled where the user administers the active
// browser's application.
const UINT kCustomRefreshItems[] = {32772, 32773};

// Fixture members are built in the order declared and destroyed in reverse, after TearDown has
// run. Connections are therefore closed while the library and the store behind them still exist,
// so keep the store first and the watcher last.
class ConsoleLoginTest : public ::testing::Test {
 protected:
  qortest::Store store;
  qortest::Library lib;
  qortest::DialogWatcher watcher;

  // The console reads these globals while logging in, so the instance, both menus and the hooks
  // have to be in place before a test calls admLogin. Clearing the two records keeps one test's
  // calls out of the next one's expectations.
  void SetUp() override {
    g_hApiInstance = lib.inst;
    g_hMenuFolder = makeMenu();
    g_hMenuInit = makeMenu();
    g_trace.clear();
    g_opened.clear();
    admSetTraceHook(onTrace);
    g_admOpenFolderWindow = openFolder;
  }
  // Connections go first, while the menus and the hook they may touch are still valid. The last
  // call disarms a library failure that a test has armed, so that it cannot reach the next test.
  void TearDown() override {
    admCloseAllConnections();
    admSetTraceHook(nullptr);
    g_admOpenFolderWindow = nullptr;
    DestroyMenu(g_hMenuFolder);
    DestroyMenu(g_hMenuInit);
    g_hMenuFolder = g_hMenuInit = nullptr;
    QorTestFailCall(nullptr, 0);
  }
  // Items start greyed, so one found enabled was enabled by the console and not by the set-up.
  static HMENU makeMenu() {
    HMENU menu = CreateMenu();
    for (UINT id : kServerItems) AppendMenuA(menu, MF_STRING | MF_GRAYED, id, "x");
    for (UINT id : kCustomRefreshItems) AppendMenuA(menu, MF_STRING | MF_GRAYED, id, "x");
    // These three depend on the user's rights and are checked one by one: bob leaves 33 and 244
    // grey, while a supervisor's log-in enables 33, 244 and 245.
    for (UINT id : {33u, 244u, 245u}) AppendMenuA(menu, MF_STRING | MF_GRAYED, id, "x");
    return menu;
  }
  // Reads the item from both menus and reports a mismatch without stopping the test. For an id
  // that a menu lacks, GetMenuState gives -1, whose MF_GRAYED bit is set, so the item reads as
  // disabled; add new ids to makeMenu before testing them.
  static bool enabled(UINT id) {
    UINT a = GetMenuState(g_hMenuFolder, id, MF_BYCOMMAND), b = GetMenuState(g_hMenuInit, id, MF_BYCOMMAND);
    EXPECT_EQ(a & MF_GRAYED, b & MF_GRAYED) << "both menus agree on " << id;
    return !(a & MF_GRAYED);
  }
  // Queues the typing of one log-in into the library's dialog.
  void type(const char* server, const char* user, const char* password) {
    // The lambda runs later, from inside the modal dialog that admLogin opens, when this function
    // has already returned; hence the copies captured by value. Call type before admLogin, because
    // admLogin does not return until the dialog ends. Controls 101, 102 and 103 take server, user
    // and password; 104 shows the reason for a refusal.
    std::string s = server, u = user, p = password;
    watcher.Then([s, u, p](const qortest::SeenDialog& d) {
      SetDlgItemTextA(d.hwnd, 101, s.c_str());
      SetDlgItemTextA(d.hwnd, 102, u.c_str());
      SetDlgItemTextA(d.hwnd, 103, p.c_str());
      qortest::ClickButton(d.hwnd, IDOK);
    });
  }
  // rfind with position 0 matches only at the start of the text, so this is a prefix test. Log-in
  // and log-out notifications share the prefix and stay in the order they were sent.
  std::vector<std::string> notifications() const {
    std::vector<std::string> out;
    for (const std::string& t : g_trace)
      if (t.rfind("admNotifyServer", 0) == 0) out.push_back(t);
    return out;
  }
};

TEST_F(ConsoleLoginTest, RightAndWrongPasswordsThroughTheDialog) {
  watcher.Then([](const qortest::SeenDialog& d) {
    // 取消し, the word every box of the console gives its Cancel button.
    EXPECT_EQ("\x8e\xe6\x8f\xc1\x82\xb5", qortest::GetText(GetDlgItem(d.hwnd, IDCANCEL)));
    // Server and user come from the admLogin call below, so only the password has to be typed
    // here.
    SetDlgItemTextA(d.hwnd, 103, "wrong");
    qortest::ClickButton(d.hwnd, IDOK);
    // The dialog stays open after the refusal; the user gives up.
    EXPECT_TRUE(qortest::WaitFor([&] { return !qortest::GetText(GetDlgItem(d.hwnd, 104)).empty(); }, 3000));
    EXPECT_TRUE(IsWindow(d.hwnd));
    qortest::ClickButton(d.hwnd, IDCANCEL);
  });
  // 1 reports that no log-in came about, here because the user cancelled; the connection list must
  // then stay empty.
  EXPECT_EQ(1, admLogin(nullptr, "ALPHA", "ann"));
  EXPECT_EQ(0, admCountConnections());

  type("ALPHA", "ann", "ann-pw");
  ASSERT_EQ(0, admLogin(nullptr, nullptr, nullptr));
  ASSERT_EQ(1, admCountConnections());
  AdmConnection* c = g_currentConnection;
  EXPECT_STREQ("ALPHA", c->server);
  EXPECT_STREQ("ann", c->user);
  EXPECT_STREQ("ann-pw", c->password);
  EXPECT_EQ(0, c->access);
  EXPECT_TRUE(c->yarlAllowed) << "ann designs Retail (0x200)";
  EXPECT_EQ(std::vector<std::string>{"ALPHA"}, g_opened);
}

TEST_F(ConsoleLoginTest, DialogNeverWritesPastTheCallersBuffers) {
  struct Guarded {
    char server[31];
    char guard1[8];
    char user[31];
    char guard2[8];
    char password[100];
    char guard3[8];
  } b;
  // Every byte starts as '#', so a write past a buffer's end shows up in the guard behind it. The
  // buffers hold 31, 31 and 100 bytes, which leaves room for 30, 30 and 99 characters and a
  // terminator.
  memset(&b, '#', sizeof b);
  strcpy(b.server, "ALPHA");
  strcpy(b.user, "admin");
  b.password[0] = 0;
  watcher.Then([](const qortest::SeenDialog& d) {
    // 40 bytes against a limit of 30 for the names and 120 against 99 for the password: each field
    // gets more than its buffer could take.
    SetDlgItemTextA(d.hwnd, 101, std::string(40, 'S').c_str());
    SetDlgItemTextA(d.hwnd, 102, std::string(40, 'U').c_str());
    SetDlgItemTextA(d.hwnd, 103, std::string(120, 'P').c_str());
    qortest::ClickButton(d.hwnd, IDOK);
    // Lets the dialog handle the click and any messages it leads to before its state is checked.
    qortest::PumpMessages(200);
    EXPECT_TRUE(IsWindow(d.hwnd)) << "refused: no such server";
    SetDlgItemTextA(d.hwnd, 101, "ALPHA");
    SetDlgItemTextA(d.hwnd, 102, "admin");
    SetDlgItemTextA(d.hwnd, 103, "sup3r-secret");
    qortest::ClickButton(d.hwnd, IDOK);
  });
  QORHCTX ctx = 0;
  EXPECT_EQ(0, QorAutoLogin(lib.inst, b.server, b.user, b.password, nullptr, nullptr, 2, nullptr, &ctx));
  for (char g : b.guard1) EXPECT_EQ('#', g);
  for (char g : b.guard2) EXPECT_EQ('#', g);
  for (char g : b.guard3) EXPECT_EQ('#', g);
  EXPECT_STREQ("ALPHA", b.server);
  EXPECT_STREQ("sup3r-secret", b.password);
  QorLogout(ctx);
}

// The partition module's log-in: 256-byte buffers for all five names. Option 0 lets the
// user choose the application and database; option 2 shows them as given and leaves them.
TEST_F(ConsoleLoginTest, ApplicationAndDatabaseByOption) {
  struct Row {
    const char* what;
    uint16_t option;
    bool names;                       // application and database buffers given
    const char *typedApp, *typedDb;   // typed into the dialog (null: left as prefilled)
    QORSTS expected;
    const char *app, *db;             // the buffers afterwards
    bool readOnly;
  } rows[] = {
      {"option 0 chooses", 0, true, "Zeta", "Z1", 0, "Zeta", "Z1", false},
      {"option 0 keeps the prefill", 0, true, nullptr, nullptr, 0, "Retail", "Brews", false},
      {"option 2 shows the caller's names", 2, true, "Zeta", "Z1", 0, "Retail", "Brews", true},
      {"option 0 without name buffers", 0, false, nullptr, nullptr, 0, "", "", false},
  };
  // The buffers are both input and output: they prefill the dialog and receive what was accepted.
  // Each row therefore starts with fresh ones.
  for (const Row& r : rows) {
    char server[256] = "ALPHA", user[256] = "ann", password[256] = "ann-pw";
    char app[256] = "Retail", db[256] = "Brews";
    std::string typedApp = r.typedApp ? r.typedApp : "", typedDb = r.typedDb ? r.typedDb : "";
    bool typeNames = r.typedApp != nullptr, names = r.names;
    std::string seenServer, seenPassword, seenApp, seenDb;
    bool appReadOnly = false, hasNameFields = false;
    // Capturing by reference works here because the dialog runs inside the QorAutoLogin call
    // below, while this row's locals are still alive.
    watcher.Then([&](const qortest::SeenDialog& d) {
      seenServer = qortest::GetText(GetDlgItem(d.hwnd, 101));
      seenPassword = qortest::GetText(GetDlgItem(d.hwnd, 103));
      HWND appEdit = GetDlgItem(d.hwnd, 105);
      // The application and database fields exist only when the caller passed buffers for them.
      hasNameFields = appEdit != nullptr;
      if (appEdit) {
        seenApp = qortest::GetText(appEdit);
        seenDb = qortest::GetText(GetDlgItem(d.hwnd, 106));
        appReadOnly = (GetWindowLongA(appEdit, GWL_STYLE) & ES_READONLY) != 0;
      }
      if (typeNames) {
        // Setting a control's text from code works even on a read-only edit. In the option 2 row
        // the fields thus do show Zeta and Z1, and the buffers must still come back as Retail and
        // Brews.
        SetDlgItemTextA(d.hwnd, 105, typedApp.c_str());
        SetDlgItemTextA(d.hwnd, 106, typedDb.c_str());
      }
      qortest::ClickButton(d.hwnd, IDOK);
    });
    QORHCTX ctx = 0;
    QORSTS st = QorAutoLogin(lib.inst, server, user, password, names ? app : nullptr, names ? db : nullptr,
                             r.option, nullptr, &ctx);
    EXPECT_EQ(r.expected, st) << r.what;
    EXPECT_EQ("ALPHA", seenServer) << r.what;
    EXPECT_EQ("ann-pw", seenPassword) << r.what << ": all five are prefilled";
    EXPECT_EQ(names, hasNameFields) << r.what;
    if (names) {
      EXPECT_EQ("Retail", seenApp) << r.what;
      EXPECT_EQ("Brews", seenDb) << r.what;
      EXPECT_EQ(r.readOnly, appReadOnly) << r.what;
      EXPECT_STREQ(r.app, app) << r.what;
      EXPECT_STREQ(r.db, db) << r.what;
    }
    if (ctx) QorLogout(ctx);
  }
  // No dialog step is queued: an unknown option is refused from the arguments alone, and the
  // context stays 0.
  char server[31] = "ALPHA", user[31] = "ann", password[100] = "";
  QORHCTX ctx = 0;
  EXPECT_EQ(QOR_STS_ARGUMENT, QorAutoLogin(lib.inst, server, user, password, nullptr, nullptr, 1, nullptr, &ctx))
      << "unknown option";
  EXPECT_EQ(0u, ctx);
}

// A name longer than its field is refused in the dialog, never cut; nothing past a buffer of
// the smallest size is written.
TEST_F(ConsoleLoginTest, ChosenNamesStayWithinTheirFields) {
  // Nine bytes hold a name of eight and its terminator, the least a caller may provide.
  struct Guarded {
    char server[31], user[31], password[100];
    char app[9];
    char guard1[8];
    char db[9];
    char guard2[8];
  } b;
  memset(&b, '#', sizeof b);
  strcpy(b.server, "ALPHA");
  strcpy(b.user, "ann");
  strcpy(b.password, "ann-pw");
  b.app[0] = b.db[0] = 0;
  bool stayedOpen = false;
  watcher.Then([&](const qortest::SeenDialog& d) {
    // Eleven bytes against a limit of eight, while the database name is valid, so the refusal
    // comes from the application name.
    SetDlgItemTextA(d.hwnd, 105, "Application");
    SetDlgItemTextA(d.hwnd, 106, "Z1");
    qortest::ClickButton(d.hwnd, IDOK);
    qortest::PumpMessages(100);
    stayedOpen = IsWindow(d.hwnd) && !qortest::GetText(GetDlgItem(d.hwnd, 104)).empty();
    // Both names are exactly eight bytes, so the terminator lands in the last byte of each buffer
    // and one byte more would hit the guard.
    SetDlgItemTextA(d.hwnd, 105, "Zeta1234");
    SetDlgItemTextA(d.hwnd, 106, "Database");
    qortest::ClickButton(d.hwnd, IDOK);
  });
  QORHCTX ctx = 0;
  ASSERT_EQ(0, QorAutoLogin(lib.inst, b.server, b.user, b.password, b.app, b.db, 0, nullptr, &ctx));
  EXPECT_TRUE(stayedOpen) << "nine bytes are refused with a note";
  EXPECT_STREQ("Zeta1234", b.app);
  EXPECT_STREQ("Database", b.db);
  for (char g : b.guard1) EXPECT_EQ('#', g);
  for (char g : b.guard2) EXPECT_EQ('#', g);
  QorLogout(ctx);
}

// Names and passwords are read whole from the dialog, typed as a paste: one longer than its
// field is refused there with the server's reason and the dialog stays open, so a name one
// double-byte character longer than another user's, or a password one byte longer than the
// stored one, never logs in as what a cut would leave; the console's connection stays. The
// reason shows a start shorter than the other user's name, so it is not read as that name.
TEST_F(ConsoleLoginTest, TooLongNamesAndPasswordsAreRefusedNotCut) {
  // Each character is two bytes: kanji15 is 30 bytes, exactly the limit for a user name, and
  // kanji16 is 32. Cutting kanji16 at 30 would give precisely kanji15, a user who exists and whose
  // password the first row types.
  std::string kanji15, kanji16;
  for (int i = 0; i < 15; ++i) kanji15 += "\x8a\xbf";
  kanji16 = kanji15 + "\x8a\xbf";
  const std::string atLimit(QOR_PASSWORD_MAX, 'p'), overLimit(QOR_PASSWORD_MAX + 1, 'p');
  {
    QORHCTX admin = 0;
    ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", nullptr, &admin));
    ASSERT_EQ(0, QorCreateUser(admin, kanji15.c_str(), "k15-pw"));
    ASSERT_EQ(0, QorCreateUser(admin, "pat", atLimit.c_str()));
    QorLogout(admin);
  }
  struct Row {
    std::string user, password;
    // For kanji16 the expected reason quotes 28 bytes, which is 14 whole characters, followed by
    // dots. An even count is needed, since an odd one would split a character.
    std::string note;  // the reason shown; empty: logs in
  } rows[] = {
      {kanji16, "k15-pw", qor::messageFor(qor::Msg::NameTooLong, {qor::wordFor("user"), kanji15.substr(0, 28) + "...", "30"})},
      {"pat", overLimit, qor::messageFor(qor::Msg::PasswordTooLong, {std::to_string(QOR_PASSWORD_MAX)})},
      {"pat", atLimit, ""},
      {kanji15, "k15-pw", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.user + " / " + std::to_string(r.password.size()) + " bytes");
    // Each row begins with the administrator logged in, so that a refusal has a session to leave
    // alone and a success has one to replace.
    type("ALPHA", "admin", "sup3r-secret");
    ASSERT_EQ(0, admLogin(nullptr, nullptr, nullptr));
    bool stayed = false;
    std::string note;
    watcher.Then([&](const qortest::SeenDialog& d) {
      SetDlgItemTextA(d.hwnd, 101, "ALPHA");
      for (int id : {102, 103}) {
        // ReplaceSel inserts at the selection, so any prefilled text has to go first or it would
        // be joined to the typed value.
        SetDlgItemTextA(d.hwnd, id, "");
        qortest::EnterText(GetDlgItem(d.hwnd, id), id == 102 ? r.user : r.password, qortest::TextRoad::ReplaceSel);
      }
      qortest::ClickButton(d.hwnd, IDOK);
      qortest::PumpMessages(100);
      // An ended dialog is hidden at once and destroyed when its loop returns.
      stayed = IsWindow(d.hwnd) && IsWindowVisible(d.hwnd);
      // After a successful log-in the dialog is over, and there is neither a note to read nor a
      // button to press.
      if (!stayed) return;
      note = qortest::GetText(GetDlgItem(d.hwnd, 104));
      qortest::ClickButton(d.hwnd, IDCANCEL);
    });
    const int result = admLogin(nullptr, nullptr, nullptr);
    // One connection in either case: a refusal keeps the administrator's, and a success replaces
    // it because the server is the same.
    ASSERT_EQ(1, admCountConnections());
    if (r.note.empty()) {
      EXPECT_EQ(0, result);
      EXPECT_FALSE(stayed);
      EXPECT_EQ(r.user, std::string(g_currentConnection->user));
      EXPECT_EQ(r.password, std::string(g_currentConnection->password));
    } else {
      EXPECT_EQ(1, result);
      EXPECT_TRUE(stayed);
      EXPECT_EQ(r.note, note);
      EXPECT_STREQ("admin", g_currentConnection->user) << "the console's session stays";
    }
  }
  // The library's own log-in call refuses what the dialog refuses, with the same reason.
  for (const Row& r : rows) {
    if (r.note.empty()) continue;
    // Emptied first so that the last message read below must come from this call and not from an
    // earlier row or dialog.
    qortest::messages().clear();
    QORHCTX ctx = 0;
    EXPECT_EQ(QOR_STS_NAME, QorLogin(lib.inst, "ALPHA", r.user.c_str(), r.password.c_str(), nullptr, &ctx));
    EXPECT_EQ(0u, ctx);
    ASSERT_FALSE(qortest::messages().empty());
    EXPECT_EQ(r.note, qortest::messages().back().text);
  }
}

TEST_F(ConsoleLoginTest, ReLogInToAServerReplacesItsConnection) {
  type("ALPHA", "ann", "ann-pw");
  ASSERT_EQ(0, admLogin(nullptr, nullptr, nullptr));
  type("BETA", "admin", "beta-secret");
  ASSERT_EQ(0, admLogin(nullptr, nullptr, nullptr));
  // The lower-case name must match the connection made as ALPHA. The old connection's log-out is
  // notified before the new log-in, and the new entry keeps the spelling typed here.
  type("alpha", "admin", "sup3r-secret");
  ASSERT_EQ(0, admLogin(nullptr, nullptr, nullptr));
  EXPECT_EQ(2, admCountConnections()) << "one connection per server";
  AdmConnection* alpha = admFindConnectionByServer("ALPHA");
  ASSERT_NE(nullptr, alpha);
  EXPECT_STREQ("admin", alpha->user);
  EXPECT_EQ(alpha, g_currentConnection);
  std::vector<std::string> expected = {"admNotifyServerLogin ALPHA", "admNotifyServerLogin BETA",
                                       "admNotifyServerLogout ALPHA", "admNotifyServerLogin alpha"};
  EXPECT_EQ(expected, notifications());
  // A null server or user matches anything, but two nulls find nothing. For a null server with
  // admin, both connections qualify, so the row checks the user's name and not which connection
  // was returned.
  struct Row {
    const char *server, *user;
    const char* expectUser;  // null: no connection
  } rows[] = {
      {nullptr, nullptr, nullptr}, {"Alpha", nullptr, "admin"}, {"ALPHA", "ADMIN", "admin"},
      {"ALPHA", "ann", nullptr},   {nullptr, "admin", "admin"}, {"GAMMA", nullptr, nullptr},
  };
  for (const Row& r : rows) {
    AdmConnection* c = admFindConnection(r.server, r.user);
    // EXPECT_STREQ takes null pointers: two nulls are equal, and null against a string fails, so a
    // missing connection needs no separate check.
    EXPECT_STREQ(r.expectUser, c ? c->user : nullptr) << (r.server ? r.server : "-") << " " << (r.user ? r.user : "-");
  }
  EXPECT_EQ(alpha, admFindConnectionByContext(alpha->context));
  EXPECT_EQ(nullptr, admFindConnectionByContext(0));
}

TEST_F(ConsoleLoginTest, MenuItemsFollowTheConnections) {
  type("ALPHA", "bob", "bob-pw");
  ASSERT_EQ(0, admLogin(nullptr, nullptr, nullptr));
  for (UINT id : kServerItems) EXPECT_TRUE(enabled(id)) << id;
  for (UINT id : kCustomRefreshItems) EXPECT_FALSE(enabled(id)) << id << ": bob administers no application";
  EXPECT_FALSE(enabled(244)) << "bob designs nothing";
  EXPECT_FALSE(enabled(33));
  type("BETA", "admin", "beta-secret");
  ASSERT_EQ(0, admLogin(nullptr, nullptr, nullptr));
  EXPECT_TRUE(enabled(33));
  EXPECT_TRUE(enabled(245));
  EXPECT_TRUE(enabled(244));
  // ALPHA with bob remains. Items that depend on rights go grey with the administrator's
  // connection, while 240 needs just any connection and stays enabled.
  admLogoutConnection(admFindConnectionByServer("BETA"), TRUE, TRUE);
  EXPECT_FALSE(enabled(33)) << "no supervisor left";
  EXPECT_FALSE(enabled(244));
  EXPECT_TRUE(enabled(240));
  admCloseAllConnections();
  for (UINT id : kServerItems) EXPECT_FALSE(enabled(id)) << id;
  for (UINT id : kCustomRefreshItems) EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(ConsoleLoginTest, AFailedUserLookUpLogsTheNewContextOut) {
  // The log-in itself succeeds and the look-up after it fails, so a context is already open when
  // admLogin gives up. The journal is cleared next so that the search below sees this log-in's
  // calls and nothing earlier.
  QorTestFailCall("QorGetUser", QOR_STS_STORE);
  QorTestClearJournal();
  type("ALPHA", "ann", "ann-pw");
  EXPECT_EQ(1, admLogin(nullptr, nullptr, nullptr));
  EXPECT_EQ(0, admCountConnections());
  std::string journal = qortest::journal();
  // The two lines are searched as one string, so the log-out must follow the failed look-up
  // directly, with no other library call between them.
  EXPECT_NE(std::string::npos, journal.find("QorGetUser 1051017\nQorLogout 0\n")) << journal;
}

// Records the request like openFolder, but returns a non-zero result to report that the window
// could not be opened.
int openFolderWithoutMemory(const char* server, QORHCTX, BOOL) {
  g_opened.push_back(server);
  return 8;
}

// A browser window that cannot be opened leaves the connection made: that is no failed log-in.
TEST_F(ConsoleLoginTest, ABrowserThatCannotOpenIsNoFailedLogIn) {
  g_admOpenFolderWindow = openFolderWithoutMemory;
  type("ALPHA", "ann", "ann-pw");
  EXPECT_EQ(0, admLogin(nullptr, nullptr, nullptr));
  EXPECT_EQ(1, admCountConnections());
  ASSERT_TRUE(g_currentConnection);
  EXPECT_STREQ("ALPHA", g_currentConnection->server);
  EXPECT_EQ(std::vector<std::string>{"ALPHA"}, g_opened);
}

// Plays an editor whose answer to the closing question is stored in its own flags slot: 0 refuses
// and 1 agrees, so the test can change the answer without a new window. Everything else goes to
// the MDI child default, which such a window needs in order to work.
LRESULT CALLBACK editorProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_QUERYENDSESSION) return GetWindowLongPtrA(wnd, ADM_WL_FLAGS);
  return DefMDIChildProcA(wnd, msg, wp, lp);
}

TEST_F(ConsoleLoginTest, LogOutAsksTheServersEditorsFirst) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = editorProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QorTestEditor";
  // Reserves the extra window bytes behind ADM_WL_RECORD and ADM_WL_FLAGS; without them
  // SetWindowLongPtrA would have nowhere to store either value.
  wc.cbWndExtra = ADM_WL_CHILD_BYTES;
  RegisterClassA(&wc);
  HWND frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  CLIENTCREATESTRUCT ccs = {nullptr, 100};
  // The console finds open editors through this global, so the MDI client must exist before the
  // log-out is tried.
  g_hwndMDIClient = CreateWindowA("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, frame, nullptr, nullptr, &ccs);
  type("ALPHA", "ann", "ann-pw");
  ASSERT_EQ(0, admLogin(nullptr, nullptr, nullptr));
  AdmObjectRecord* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  record->onServer = 1;
  record->kind = ADM_KIND_CALC;
  // Spelled differently from the connection's ALPHA on purpose of the check: an editor belongs to
  // its server whatever the case of the name.
  strcpy(record->server, "alpha");
  HWND editor = CreateMDIWindowA("QorTestEditor", "calc", 0, 0, 0, 100, 100, g_hwndMDIClient, wc.hInstance, 0);
  ASSERT_NE(nullptr, editor);
  SetWindowLongPtrA(editor, ADM_WL_RECORD, reinterpret_cast<LONG_PTR>(record));
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);  // refuses to close

  // The result is 0 both here and for the log-out that goes through below, so the number of
  // connections and the editor window tell the two apart.
  EXPECT_EQ(0, admLogoutConnection(g_currentConnection, TRUE, TRUE));
  EXPECT_EQ(1, admCountConnections()) << "refused: the connection stays";
  EXPECT_TRUE(IsWindow(editor));
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 1);
  EXPECT_EQ(0, admLogoutConnection(g_currentConnection, TRUE, TRUE));
  EXPECT_EQ(0, admCountConnections());
  EXPECT_FALSE(IsWindow(editor));
  // Destroying the frame destroys the MDI client inside it. The global is reset because TearDown
  // still calls into the console afterwards and must not find a dead window handle.
  DestroyWindow(frame);
  g_hwndMDIClient = nullptr;
}

}  // namespace
