// The custom definition managers and editors in the running console against a seeded server,
// opened from the console's menu commands and run through the real admin-language library:
// the scope's list and the global entry, the questions at opening, new definitions stored
// and listed, the start question, a refused statement, delete with quoted names, refresh,
// and the editor's checks, preview and its show and hide.
#include "adm_customdef.h"
#include "adm_customdef_ids.h"
#include "adm_server_cmds.h"
#include "objects_fixture.h"
#include "qor_messages.h"
#include "qorapin_yarl.h"

#include <functional>

#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"

namespace {
using namespace objtest;

// Demo is stopped; ann may only read Retail (no 0x0200).
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0 ann-pw
app Retail
db Retail Brews
app Demo
db Demo Main
appaccess ann Retail 0x0100
appstate Demo 3
server BETA
user admin 0xFFFF sup3r-secret
app Other
db Other One
server EMPTY
user admin 0xFFFF sup3r-secret
)";

// The definitions every test starts from, made by statements as the console makes them.
const char* const kDefinitions[] = {
    "create or replace function '@GLOBAL' as 'com.example.Global.run'",
    "create or replace function 'Retail'.'@LOCAL' as 'com.example.Local.run'",
    "create or replace function 'Retail'.'@O''K' as 'com.example.Quote.run'",
    "create or replace function 'Demo'.'@GLOBAL' as 'com.example.Demo.run'",
};

const int kFunctionCommand = 32776, kMacroCommand = 32775;

struct Client {
  decltype(&::QorSetActive) setActive;
  decltype(&::QorGetUDFList) udfList;
  decltype(&::QorXYarlExec) exec;
};
const Client& client() {
  static Client c;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE m = LoadLibraryA("QORAPIN.dll");
    bindCall(m, c.setActive, "QorSetActive");
    bindCall(m, c.udfList, "QorGetUDFList");
    bindCall(m, c.exec, "QorXYarlExec");
  }
  return c;
}

std::string cellText(HWND grid, int column, int row) {
  char text[512] = "";
  if (admCdGridCalls().getCellText) admCdGridCalls().getCellText(grid, column, row, text);
  return text;
}
int rowCount(HWND grid) { return tspreadCalls().getRowCount ? tspreadCalls().getRowCount(grid) : -1; }

// The grid's rows as "scope|name|third column".
Strings gridRows(HWND dlg) {
  HWND grid = GetDlgItem(dlg, IDC_CD_GRID);
  Strings rows;
  for (int r = 1; r <= rowCount(grid); ++r)
    rows.push_back(cellText(grid, 1, r) + "|" + cellText(grid, 2, r) + "|" + cellText(grid, 3, r));
  return rows;
}

std::string str(UINT id) { return std::string(static_cast<const char*>(admLoadString(id))); }

void press(HWND dlg, int id) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  settle();
}
// Replaces the field's text as typing over a selection of all of it does.
void type(HWND dlg, int id, const char* text) {
  HWND field = GetDlgItem(dlg, id);
  SendMessageA(field, EM_SETSEL, 0, -1);
  SendMessageA(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  settle();
}
std::string textOf(HWND dlg, int id) {
  char text[2048] = "";
  GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

void activateRow(HWND dlg, int row) {
  admCdGridCalls().setActiveCell(GetDlgItem(dlg, IDC_CD_GRID), 1, row);
}

int g_loadCalls = 0;
QORSTS QORAPI FailingLoad(QORHCTX, const char*) {
  ++g_loadCalls;
  return QOR_STS_NOT_DONE;
}

class CustomDefs : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    savedCmds_ = admServerCmdsApi();
    for (const char* statement : kDefinitions) exec(statement);
  }
  void TearDown() override {
    admServerCmdsApi() = savedCmds_;
    ConsoleOnStore::TearDown();
    TYarLSession::StopLibraries();
  }

  // Logs in as user and shows the browser at the application (or the server for "").
  void openBrowser(const char* user, const char* password, const char* application) {
    HWND browser = logIn(user, password);
    ASSERT_TRUE(browser);
    activate(browser);
    if (*application) browse(browser, application, "");
  }

  // Runs the command with the answer in the manager's modal loop; atOpening answers the
  // message boxes the manager shows as it opens.
  std::vector<qortest::SeenDialog> run(int command, const std::function<void(HWND)>& answer,
                                       std::vector<int> atOpening = {}) {
    watcher_.Then([&, atOpening](const qortest::SeenDialog& seen) {
      for (int id : atOpening) watcher_.ThenPress(id);
      showNow(seen.hwnd);
      answer(seen.hwnd);
      if (IsWindowVisible(seen.hwnd)) PostMessageA(seen.hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    qortest::SendCommand(g_hwndFrame, command);
    settle();
    return watcher_.Seen();
  }

  // Presses a button of the manager that opens an editor and answers the editor.
  void inEditor(HWND manager, int button, const std::function<void(HWND)>& answer) {
    watcher_.Then([&](const qortest::SeenDialog& seen) {
      showNow(seen.hwnd);
      answer(seen.hwnd);
      if (IsWindowVisible(seen.hwnd)) PostMessageA(seen.hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    press(manager, button);
  }

  // The names QorGetUDFList gives on Retail Brews (or the database given).
  Strings udfNames(const char* application = "Retail", const char* database = "Brews") {
    QORHCTX context = adminContext();
    uint16_t access = 0, count = 0;
    QORUDFINFO* list = nullptr;
    Strings out;
    if (client().setActive(context, application, database, &access) != 0) return out;
    if (client().udfList(context, &count, &list) == 0)
      for (uint16_t i = 0; i < count; ++i) out.push_back(std::string(list[i].name, strnlen(list[i].name, 128)));
    if (list) lib().free(g_hApiInstance, list);
    return out;
  }

  // Runs a statement as the administrator, outside the console.
  void exec(const char* statement) {
    QORXYARLOUTPUT* out = nullptr;
    EXPECT_EQ(0, client().exec(adminContext(), statement, &out)) << statement;
  }

  qortest::DialogWatcher watcher_;
  AdmServerCmdsApi savedCmds_;
};

bool contains(const Strings& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The console's trace lines while a test listens.
Strings g_traced;
void traceLine(const char* line) { g_traced.push_back(line); }

// The refresh commands' text for an application.
std::string refreshText(UINT id, const char* application) {
  char text[400] = "";
  admFormatOne(text, sizeof text, admLoadString(id), application);
  return text;
}

int QORAPI refuseSession(const char*, const char*, const char*, YARLSESSIONREC*, uint16_t*) { return 1; }

std::string statusLine() {
  char text[400] = "";
  GetWindowTextA(GetDlgItem(g_hwndFrame, 101), text, sizeof text);
  return text;
}

}  // namespace

// The application's list, then the global entry: only global definitions, each name once,
// and Refresh disabled.
TEST_F(CustomDefs, TheGlobalEntryListsEachGlobalNameOnceAndDisablesRefresh) {
  exec("create or replace macro '@GM'(a) as 'a+1'");
  exec("create or replace macro 'Retail'.'@LM' as '2'");
  openBrowser("admin", "sup3r-secret", "Retail");
  const std::string global = str(IDS_CD_GLOBAL);
  run(kFunctionCommand, [&](HWND dlg) {
    EXPECT_EQ("Retail", selected(GetDlgItem(dlg, IDC_CD_APPLICATION), true));
    EXPECT_EQ("ALPHA", selected(GetDlgItem(dlg, IDC_CD_SERVER), true));
    Strings rows = gridRows(dlg);
    EXPECT_TRUE(contains(rows, "Retail|@LOCAL|com.example.Local")) << ::testing::PrintToString(rows);
    EXPECT_TRUE(contains(rows, "Retail|@O'K|com.example.Quote")) << ::testing::PrintToString(rows);
    EXPECT_TRUE(enabled(dlg, IDC_CD_REFRESH));
    ASSERT_TRUE(choose(dlg, IDC_CD_APPLICATION, global));
    EXPECT_EQ(Strings{global + "|@GLOBAL|com.example.Global"}, gridRows(dlg));
    EXPECT_FALSE(enabled(dlg, IDC_CD_REFRESH));
  });
  run(kMacroCommand, [&](HWND dlg) {
    EXPECT_TRUE(contains(gridRows(dlg), "Retail|@LM|"));
    ASSERT_TRUE(choose(dlg, IDC_CD_APPLICATION, global));
    EXPECT_EQ(Strings{global + "|@GM|a"}, gridRows(dlg));
  });
}

// Without an application in the browser, each server change asks for one and lists nothing.
TEST_F(CustomDefs, NoApplicationInTheBrowserAsksForOneOnEveryServerChange) {
  uint16_t access = 0;
  QORHCTX beta = 0;
  ASSERT_EQ(0, lib().login(g_hApiInstance, "BETA", "admin", "sup3r-secret", &access, &beta));
  ASSERT_EQ(0, admRegisterConnection(beta, g_hwndFrame, "BETA", "admin", "sup3r-secret", TRUE));
  ASSERT_EQ(0, lib().login(g_hApiInstance, "EMPTY", "admin", "sup3r-secret", &access, &beta));
  ASSERT_EQ(0, admRegisterConnection(beta, g_hwndFrame, "EMPTY", "admin", "sup3r-secret", FALSE));
  settle();
  HWND browser = findBrowser("EMPTY");
  ASSERT_TRUE(browser);
  activate(browser);
  ASSERT_STREQ("", admGetRecord(browser)->application);
  std::vector<qortest::SeenDialog> seen = run(kFunctionCommand, [&](HWND dlg) {
    EXPECT_EQ("(none)", selected(GetDlgItem(dlg, IDC_CD_APPLICATION), true));
    EXPECT_TRUE(gridRows(dlg).empty());
    EXPECT_EQ(Strings{str(IDS_CD_GLOBAL)}, items(GetDlgItem(dlg, IDC_CD_APPLICATION), true));
    // Another server: the question comes again.
    watcher_.ThenPress(IDOK);
    choose(dlg, IDC_CD_SERVER, "BETA");
    EXPECT_EQ(Strings({str(IDS_CD_GLOBAL), "Other"}), items(GetDlgItem(dlg, IDC_CD_APPLICATION), true));
    EXPECT_EQ("(none)", selected(GetDlgItem(dlg, IDC_CD_APPLICATION), true));
    EXPECT_TRUE(gridRows(dlg).empty());
  }, {IDOK});
  const std::string question = str(IDS_CD_NO_APPLICATION);
  int asked = 0;
  for (const auto& s : seen) {
    if (s.messageBox && s.text == question) ++asked;
  }
  // At opening and after the change (a box may be seen again as it hands back activation).
  EXPECT_GE(asked, 2);
}

// An initial application the server does not have falls back to the global entry; a lost
// connection closes the manager with its message.
TEST_F(CustomDefs, MissingApplicationsFallBackAndLostConnectionsClose) {
  openBrowser("admin", "sup3r-secret", "Retail");
  AdmConnection* connection = admFindConnectionByServer("ALPHA");
  ASSERT_TRUE(connection);
  {
    watcher_.Then([&](const qortest::SeenDialog& seen) {
      showNow(seen.hwnd);
      EXPECT_EQ(str(IDS_CD_GLOBAL), selected(GetDlgItem(seen.hwnd, IDC_CD_APPLICATION), true));
      EXPECT_EQ(Strings{str(IDS_CD_GLOBAL) + "|@GLOBAL|com.example.Global"}, gridRows(seen.hwnd));
      PostMessageA(seen.hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    CCustomFunctionManagerDlg dlg(connection->context, "ALPHA", "Gone", CWnd::FromHandle(g_hwndFrame));
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
  }
  {
    watcher_.Then([](const qortest::SeenDialog& seen) { showNow(seen.hwnd); });
    watcher_.ThenPress(IDOK);
    CCustomMacroManagerDlg dlg(0x7777, "ALPHA", "Retail", CWnd::FromHandle(g_hwndFrame));
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    std::vector<qortest::SeenDialog> seen = watcher_.Seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(std::string(str(IDS_CD_CONTEXT_LOST)), seen.back().text);
    EXPECT_EQ(0, dlg.ItemCount());
  }
}

// New definitions through the editors: stored on the server, listed by the manager and by
// QorGetUDFList; a new one named as a row of another scope gets a row of its own.
TEST_F(CustomDefs, NewDefinitionsAreStoredAndListed) {
  openBrowser("admin", "sup3r-secret", "Retail");
  run(kFunctionCommand, [&](HWND dlg) {
    const size_t before = gridRows(dlg).size();
    inEditor(dlg, IDC_CD_NEW, [&](HWND ed) {
      EXPECT_EQ("@", textOf(ed, IDC_CDE_NAME));
      type(ed, IDC_CDE_NAME, "@GLOBAL");  // also a global definition's name
      type(ed, IDC_CDE_CLASS, "com.example.Own");
      type(ed, IDC_CDE_METHOD, "go");
      type(ed, IDC_CDE_SPEC, "@GLOBAL(x)");
      press(ed, IDOK);
    });
    Strings rows = gridRows(dlg);
    EXPECT_EQ(before + 1, rows.size());
    EXPECT_TRUE(contains(rows, "Retail|@GLOBAL|com.example.Own")) << ::testing::PrintToString(rows);
  });
  Strings names = udfNames();
  EXPECT_EQ(2, std::count(names.begin(), names.end(), "@GLOBAL")) << "the server's and Retail's";
  run(kMacroCommand, [&](HWND dlg) {
    inEditor(dlg, IDC_CD_NEW, [&](HWND ed) {
      type(ed, IDC_CDE_NAME, "@TWICE");
      type(ed, IDC_CDE_SIGNATURE, "(a)");
      type(ed, IDC_CDE_EXPANSION, "a*2");
      EXPECT_EQ("create or replace macro 'Retail'.'@TWICE'((a)) as \r\n'a*2'", textOf(ed, IDC_CDE_PREVIEW));
      type(ed, IDC_CDE_SIGNATURE, "a");
      press(ed, IDOK);
    });
    EXPECT_TRUE(contains(gridRows(dlg), "Retail|@TWICE|a"));
  });
}

// A definition for a stopped application asks to start it: Yes loads it and stores the
// definition, No stores nothing, a failed load keeps the editor open.
TEST_F(CustomDefs, TheStartQuestionLoadsTheApplicationOrStoresNothing) {
  openBrowser("admin", "sup3r-secret", "Demo");
  struct Case {
    const char* name;
    int answer;
    bool loadFails;
    bool stored;
    bool editorOpen;
  } cases[] = {
      {"@NO", IDNO, false, false, false},
      {"@FAILS", IDYES, true, false, true},
      {"@YES", IDYES, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_loadCalls = 0;
    admServerCmdsApi().QorLoadApplication = c.loadFails ? FailingLoad : savedCmds_.QorLoadApplication;
    bool openAfterOk = false;
    run(kFunctionCommand, [&](HWND dlg) {
      EXPECT_EQ("Demo", selected(GetDlgItem(dlg, IDC_CD_APPLICATION), true));
      // What the earlier cases did not store is not on the server.
      for (const char* name : {"@NO", "@FAILS"}) {
        EXPECT_FALSE(contains(gridRows(dlg), std::string("Demo|") + name + "|com.example.Start")) << name;
      }
      inEditor(dlg, IDC_CD_NEW, [&](HWND ed) {
        type(ed, IDC_CDE_NAME, c.name);
        type(ed, IDC_CDE_CLASS, "com.example.Start");
        type(ed, IDC_CDE_METHOD, "go");
        watcher_.ThenPress(c.answer);
        press(ed, IDOK);
        openAfterOk = IsWindowVisible(ed) != FALSE;
      });
      EXPECT_EQ(c.stored, contains(gridRows(dlg), std::string("Demo|") + c.name + "|com.example.Start"));
    });
    EXPECT_EQ(c.editorOpen, openAfterOk);
    // The list of a running application only: the look would start it.
    if (c.stored) {
      EXPECT_TRUE(contains(udfNames("Demo", "Main"), c.name));
    }
    if (c.loadFails) {
      EXPECT_EQ(1, g_loadCalls);
    }
  }
}

// A user without application-designer rights sees the server's refusal and the list stays.
TEST_F(CustomDefs, ARefusedStatementLeavesTheListAsItWas) {
  openBrowser("ann", "ann-pw", "Retail");
  std::vector<qortest::SeenDialog> seen = run(kFunctionCommand, [&](HWND dlg) {
    const Strings before = gridRows(dlg);
    ASSERT_FALSE(before.empty());
    bool openAfterOk = false;
    inEditor(dlg, IDC_CD_NEW, [&](HWND ed) {
      type(ed, IDC_CDE_NAME, "@MINE");
      type(ed, IDC_CDE_CLASS, "com.example.Mine");
      type(ed, IDC_CDE_METHOD, "go");
      watcher_.ThenPress(IDOK);  // the server's messages
      press(ed, IDOK);
      openAfterOk = IsWindowVisible(ed) != FALSE;
    });
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(before, gridRows(dlg));
    activateRow(dlg, 1);
    watcher_.ThenPress(IDOK);  // the question
    watcher_.ThenPress(IDOK);  // the server's messages
    press(dlg, IDC_CD_DELETE);
    EXPECT_EQ(before, gridRows(dlg));
  });
  bool refused = false;
  const std::string refusals[] = {qor::messageFor(qor::Msg::YarlMayNotChangeApplication, {"ann", "Retail"}),
                                  qor::messageFor(qor::Msg::YarlMayNotChangeGlobal, {"ann"})};
  for (const auto& s : seen)
    for (const std::string& r : refusals)
      if (s.messageBox && s.text.find(r) != std::string::npos) refused = true;
  EXPECT_TRUE(refused);
  EXPECT_FALSE(contains(udfNames(), "@MINE"));
}

// Delete drops the row's definition, its name quoted; Refresh loads the application's
// definitions.
TEST_F(CustomDefs, DeleteDropsQuotedNamesAndRefreshLoads) {
  exec("create or replace function 'Retail'.'@NEWER' as 'com.example.New.run'");
  openBrowser("admin", "sup3r-secret", "Retail");
  run(kFunctionCommand, [&](HWND dlg) {
    Strings rows = gridRows(dlg);
    auto at = std::find(rows.begin(), rows.end(), "Retail|@O'K|com.example.Quote");
    ASSERT_NE(rows.end(), at) << ::testing::PrintToString(rows);
    HWND grid = GetDlgItem(dlg, IDC_CD_GRID);
    int newer = 0;
    for (int r = 1; r <= rowCount(grid); ++r)
      if (cellText(grid, 2, r) == "@NEWER") newer = r;
    ASSERT_GT(newer, 0);
    EXPECT_EQ(str(IDS_CD_NOT_LOADED), cellText(grid, 8, newer));
    press(dlg, IDC_CD_REFRESH);
    for (int r = 1; r <= rowCount(grid); ++r)
      if (cellText(grid, 2, r) == "@NEWER") {
        EXPECT_EQ(str(IDS_CD_LOADED), cellText(grid, 8, r));
      }
    rows = gridRows(dlg);
    const int row = static_cast<int>(std::find(rows.begin(), rows.end(), "Retail|@O'K|com.example.Quote") - rows.begin()) + 1;
    activateRow(dlg, row);
    watcher_.Then([&](const qortest::SeenDialog& q) {
      EXPECT_EQ(str(IDS_CD_ASK_DROP_FUNCTION) + "Retail.@O'K'", q.text);
      qortest::ClickButton(q.hwnd, IDOK);
    });
    press(dlg, IDC_CD_DELETE);
    EXPECT_FALSE(contains(gridRows(dlg), "Retail|@O'K|com.example.Quote"));
    EXPECT_EQ(rows.size() - 1, gridRows(dlg).size());
  });
  EXPECT_FALSE(contains(udfNames(), "@O'K"));
}

// The editor: "@" alone is refused with the focus on the name, the preview follows the
// fields, hiding it moves the buttons up and shrinks the dialog, and an edit without change
// ends as Cancel.
TEST_F(CustomDefs, TheEditorChecksPreviewsAndHidesItsPreview) {
  openBrowser("admin", "sup3r-secret", "Retail");
  run(kFunctionCommand, [&](HWND dlg) {
    inEditor(dlg, IDC_CD_NEW, [&](HWND ed) {
      type(ed, IDC_CDE_CLASS, "c");
      type(ed, IDC_CDE_METHOD, "m");
      press(ed, IDOK);
      EXPECT_TRUE(IsWindowVisible(ed));
      EXPECT_EQ(GetDlgItem(ed, IDC_CDE_NAME), GetFocus());
      type(ed, IDC_CDE_NAME, " @F ");
      type(ed, IDC_CDE_SPEC, "@F(x)");
      type(ed, IDC_CDE_COMMENT, "it's");
      SendMessageA(GetDlgItem(ed, IDC_CDE_RUNTIME), BM_CLICK, 0, 0);
      settle();
      EXPECT_EQ("create or replace function 'Retail'.'@F' as \r\n'c.m'\r\nspec '@F(x)'\r\ncomment 'it''s'"
                "\r\nwith property runtime",
                textOf(ed, IDC_CDE_PREVIEW));
      RECT shown, hidden, okShown, okHidden;
      GetWindowRect(ed, &shown);
      GetWindowRect(GetDlgItem(ed, IDOK), &okShown);
      press(ed, IDC_CDE_TOGGLE_PREVIEW);
      GetWindowRect(ed, &hidden);
      GetWindowRect(GetDlgItem(ed, IDOK), &okHidden);
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(ed, IDC_CDE_PREVIEW)));
      EXPECT_EQ(str(IDS_CD_SHOW_PREVIEW), textOf(ed, IDC_CDE_TOGGLE_PREVIEW));
      EXPECT_LT(okHidden.top, okShown.top);
      EXPECT_LT(hidden.bottom - hidden.top, shown.bottom - shown.top);
      press(ed, IDC_CDE_TOGGLE_PREVIEW);
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(ed, IDC_CDE_PREVIEW)));
      EXPECT_EQ(str(IDS_CD_HIDE_PREVIEW), textOf(ed, IDC_CDE_TOGGLE_PREVIEW));
      RECT okAgain, preview;
      GetWindowRect(GetDlgItem(ed, IDOK), &okAgain);
      GetWindowRect(GetDlgItem(ed, IDC_CDE_PREVIEW), &preview);
      EXPECT_EQ(preview.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2, okAgain.top) << "just below the preview";
    });
    // Edit mode on the seeded row: nothing changed ends as Cancel, without a statement.
    Strings rows = gridRows(dlg);
    const int row = static_cast<int>(std::find(rows.begin(), rows.end(), "Retail|@LOCAL|com.example.Local") - rows.begin()) + 1;
    activateRow(dlg, row);
    inEditor(dlg, IDC_CD_EDIT, [&](HWND ed) {
      EXPECT_FALSE(enabled(ed, IDC_CDE_NAME));
      EXPECT_FALSE(enabled(ed, IDC_CDE_SCOPE));
      EXPECT_EQ(GetDlgItem(ed, IDC_CDE_CLASS), GetFocus());
      press(ed, IDOK);
      EXPECT_FALSE(IsWindowVisible(ed));
    });
  });
}

// Server > refresh custom functions (or macros): greyed without a browser's application,
// enabled on one the user administers, and the server loads that application's definitions.
TEST_F(CustomDefs, TheRefreshCommandsLoadTheBrowsersApplicationDefinitions) {
  exec("create or replace function 'Retail'.'@NEWER' as 'com.example.New.run'");
  for (UINT id : {32772u, 32773u}) EXPECT_TRUE(GetMenuState(g_hMenuFolder, id, MF_BYCOMMAND) & MF_GRAYED) << id;
  openBrowser("admin", "sup3r-secret", "Retail");
  for (UINT id : {32772u, 32773u}) EXPECT_FALSE(GetMenuState(g_hMenuFolder, id, MF_BYCOMMAND) & MF_GRAYED) << id;
  g_traced.clear();
  admSetTraceHook(traceLine);
  qortest::SendCommand(g_hwndFrame, 32772);
  settle();
  const std::string said = refreshText(IDS_CD_REFRESHED, "Retail");
  EXPECT_EQ(said, statusLine());
  EXPECT_TRUE(contains(g_traced, said));
  // A slow call may show the progress window (a dialog of no caption); a question is a box.
  for (const qortest::SeenDialog& seen : watcher_.Seen()) {
    EXPECT_FALSE(seen.messageBox) << "a refresh that worked asks nothing, yet said \"" << seen.caption << "\": "
                                  << seen.text;
  }
  run(kFunctionCommand, [&](HWND dlg) {
    HWND grid = GetDlgItem(dlg, IDC_CD_GRID);
    int newer = 0;
    for (int r = 1; r <= rowCount(grid); ++r)
      if (cellText(grid, 2, r) == "@NEWER") newer = r;
    ASSERT_GT(newer, 0);
    EXPECT_EQ(str(IDS_CD_LOADED), cellText(grid, 8, newer));
  });
}

// A refresh the server refuses (ann designs no application) and one whose session cannot be
// opened each say so in a message and on the status line; nothing is loaded.
TEST_F(CustomDefs, AFailedRefreshIsSaidWithTheServersWords) {
  exec("create or replace function 'Retail'.'@NEWER' as 'com.example.New.run'");
  openBrowser("ann", "ann-pw", "Retail");
  const std::string failed = refreshText(IDS_CD_REFRESH_FAILED, "Retail");
  struct Case {
    const char* what;
    bool breakSession;
    std::string serverWords;
  } cases[] = {
      {"the server refuses the statement", false,
       qor::messageFor(qor::Msg::YarlMayNotChangeApplication, {"ann", "Retail"})},
      {"no session", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TYarLCalls saved = yarlCalls();
    if (c.breakSession) {
      yarlCalls().YarLSetSession = refuseSession;
      yarlCalls().YarLSessionCreate = refuseSession;
    }
    std::string shown, caption;
    watcher_.Then([&](const qortest::SeenDialog& d) {
      shown = d.text;
      caption = d.caption;
      qortest::ClickButton(d.hwnd, IDOK);
    });
    admSetStatusLine("");
    qortest::SendCommand(g_hwndFrame, 32772);
    settle();
    yarlCalls() = saved;
    EXPECT_EQ(failed, statusLine());
    EXPECT_EQ(0u, shown.find(failed)) << shown;
    EXPECT_EQ("\xb4\xd7\xb0", caption) << "ｴﾗｰ, half-width as on the console's other boxes";
    if (!c.serverWords.empty()) {
      EXPECT_NE(shown.find(c.serverWords), std::string::npos) << shown;
    }
  }
  run(kFunctionCommand, [&](HWND dlg) {
    HWND grid = GetDlgItem(dlg, IDC_CD_GRID);
    for (int r = 1; r <= rowCount(grid); ++r)
      if (cellText(grid, 2, r) == "@NEWER") {
        EXPECT_NE(str(IDS_CD_LOADED), cellText(grid, 8, r));
      }
  });
}

// Both managers open over the middle of the console's frame, not at its corner.
TEST_F(CustomDefs, TheManagersOpenCentredOnTheirOwner) {
  openBrowser("admin", "sup3r-secret", "Retail");
  for (int command : {kFunctionCommand, kMacroCommand}) {
    SCOPED_TRACE(command);
    RECT owner = {}, dialog = {};
    HWND ownerWindow = nullptr;
    run(command, [&](HWND dlg) {
      ownerWindow = GetWindow(dlg, GW_OWNER);
      GetWindowRect(ownerWindow, &owner);
      GetWindowRect(dlg, &dialog);
    });
    ASSERT_EQ(g_hwndFrame, ownerWindow);
    EXPECT_NEAR((owner.left + owner.right) / 2, (dialog.left + dialog.right) / 2, 4);
    EXPECT_NEAR((owner.top + owner.bottom) / 2, (dialog.top + dialog.bottom) / 2, 4);
  }
}
