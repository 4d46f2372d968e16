/*
 * Drives the running console through its frame window and checks what comes out: recorded handler
 * calls, status line text, message boxes, registry values and window state. A test starts a
 * ConsoleRun, empties the harness log with Take, sends messages or calls admDispatchCommand, then
 * compares the log with the expected calls. Probe MDI children stand in for editors and browsers,
 * and a DialogWatcher must exist before the message that opens a dialog, because that call blocks
 * until the dialog closes. Frame, menus, connection list, API tables and registry key are shared
 * by all tests, so what a test swaps in has to be put back.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>

#include "adm_dataload.h"
#include "adm_substvars.h"
#include "console_harness.h"

namespace {
using Calls = std::vector<std::string>;

// An MDI child that shows a record of the given kind and records what it is sent.
LRESULT CALLBACK ProbeChildProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The note is added before default processing, so the child still behaves as an ordinary MDI
  // child. The low word is the command id here, and the item id or popup position in the menu
  // message.
  if (msg == WM_COMMAND) ConsoleHarness::Add("child command " + std::to_string(LOWORD(wp)));
  if (msg == WM_MENUSELECT) ConsoleHarness::Add("child menuselect " + std::to_string(LOWORD(wp)));
  return DefMDIChildProcA(wnd, msg, wp, lp);
}

// The server, application and database names set here are the ones that turn up in the expected
// strings of the dispatch and substitution variable tests.
HWND OpenProbeChild(unsigned kind, bool maximized = false) {
  AdmObjectRecord fields = {};
  fields.kind = kind;
  fields.onServer = 1;
  lstrcpyA(fields.server, "srv1");
  lstrcpyA(fields.application, "Retail");
  lstrcpyA(fields.database, "Brews");
  return OpenRecordChild(fields, maximized, ProbeChildProc);
}

struct DispatchRow {
  int id;
  const char* call;  // what the handler records
};

// A folder child is opened first so that the commands have an active record to work on. The whole
// log is compared for each row, so an extra call fails a row just as a missing one does.
TEST(ConsoleDispatch, EveryCommandReachesItsHandler) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  const DispatchRow rows[] = {
      {1, "admNewApplicationDlgProc 0"}, {2, "admNewDatabaseDlgProc 0"},
      {3, "clbOpenEditor 5 1 srv1 Retail Brews"},
      {4, "admOpenReportEditor 4 1 srv1 Retail Brews"}, {5, "datOpenEditor 6 1 srv1 Retail Brews"},
      {6, "admOpenCommand 1"}, {7, "admSaveDocument 0"}, {8, "admSaveDocument 1"},
      {10, "admCopyObject"}, {11, "admRenameObjectDlgProc 0"}, {12, "admDeleteObject"},
      {14, "admOpenOutline 0"}, {15, "admExportObjectText 0 0"},
      {17, "admPrintSetup"}, {30, "admLogin (null) (null)"}, {32, "admServerInfo"},
      {34, "admViewServerLog"}, {35, "admDeleteServerLog"},
      // The application and database commands (and 33) look at the browser's folder data and
      // the connections first: their rows are in the server commands' selection table (234
      // in the location-alias dialog's tests).
      {37, "WinHelp pelwick.hlp 3 0"}, {39, "WinHelp pelwick.hlp 1 49160"},
      {40, "admShowHtmlDoc 49162"}, {41, "admShowHtmlDoc 49163"}, {42, "admShowHtmlDoc 49164"},
      {43, "admAboutDlgProc"}, {48, "admShowHtmlDoc 49167"}, {49, "admShowHtmlDoc 49166"},
      {202, "admDatabaseSettings"}, {203, "admCopyDlgProc 2"}, {204, "admRenameDlgProc 4"},
      {205, "admDeleteDatabase"}, {223, "admCopyDlgProc 1"}, {224, "admRenameDlgProc 3"},
      {225, "admDeleteApplication"}, {228, "admViewApplicationLog"},
      {229, "admDeleteApplicationLog"}, {230, "admShowPartitionManager"},
      {231, "admReplicateData 1"}, {232, "admReplicateData 0"}, {233, "admOtlSync"},
      {240, "secUsersGroups"}, {241, "secApplicationAccess"},
      {242, "secDatabaseAccess"}, {243, "secFilters"},
      {245, "secInactiveUsers"}, {246, "secLocks"},
      // 32775 and 32776 open the custom definition managers, and 244 the sessions dialog,
      // only over a connected server browser: their cases are in the dialogs' tests.
  };
  OpenProbeChild(ADM_KIND_FOLDER);
  // Drops whatever start-up and opening the child recorded, so that the first row sees just its
  // own calls.
  ConsoleHarness::Take();
  qortest::DialogWatcher watcher;  // closes the about box
  for (const DispatchRow& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(qortest::SendCommand(g_hwndFrame, row.id), 0);
    // Order counts in this list. For id 3 it becomes clbOpenEditor followed by mlbInitialize,
    // while id 6 expects admOpenCommand alone.
    Calls expected{row.call};
    // The calc and rules editors ready the member-list library as they open.
    if (row.id == 3 || row.id == 5) expected.push_back("mlbInitialize");
    EXPECT_EQ(ConsoleHarness::Take(), expected);
  }
}

// The frame's menu is one of the console's shared menus, which shut-down destroys once: the
// frame must not take it down with its window.
TEST(ConsoleFrame, ClosingTheFrameLeavesItsMenuToShutDown) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  // The handle is taken while the window is alive, since GetMenu cannot answer for a destroyed
  // one.
  HMENU attached = GetMenu(g_hwndFrame);
  // Makes sure the menu really is a shared one; otherwise the check after the destroy would prove
  // nothing about them.
  ASSERT_TRUE(attached == g_hMenuInit || attached == g_hMenuFolder || attached == g_hMenuReport ||
              attached == g_hMenuLog);
  DestroyWindow(g_hwndFrame);
  // Windows destroys the menu attached to a window along with the window, so this holds only if
  // the frame has let go of it first.
  EXPECT_TRUE(IsMenu(attached)) << "destroyed with the frame, and again at shut-down";
  run.Shutdown();
  EXPECT_EQ(nullptr, g_hMenuInit);
}

// A dialog that cannot be created says so instead of doing nothing.
TEST(ConsoleDispatch, ADialogThatCannotBeCreatedGivesAMessage) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  HINSTANCE dialogs = g_hDialogLib;
  // Command 43 opens the about box from g_hDialogLib, so pointing that at the test program makes
  // the template lookup fail.
  g_hDialogLib = GetModuleHandleA(nullptr);  // holds none of the console's dialogs
  qortest::DialogWatcher watcher;
  EXPECT_EQ(qortest::SendCommand(g_hwndFrame, 43), 0);
  // Put back before the assertions, because a failing ASSERT leaves the test at once and would
  // keep the wrong library in place.
  g_hDialogLib = dialogs;
  std::vector<qortest::SeenDialog> seen = watcher.Seen();
  // Has to be an ASSERT: the lines below index the first element.
  ASSERT_EQ(1u, seen.size());
  EXPECT_TRUE(seen[0].messageBox);
  EXPECT_FALSE(seen[0].text.empty());
}

TEST(ConsoleDispatch, UnknownCommandsGoToTheActiveChildAndAreSwallowedWithoutOne) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  ConsoleHarness::Take();
  // The result is 1 here as well as with the probe open, so the log is what shows whether a child
  // received the command.
  EXPECT_EQ(admDispatchCommand(g_hwndFrame, 16, 0), 1);
  EXPECT_TRUE(ConsoleHarness::Take().empty());
  OpenProbeChild(ADM_KIND_REPORT);
  // Id 16 is repeated from above: the same command that left no trace now reaches the probe.
  for (int id : {16, 18, 21, 32799, 500}) {
    EXPECT_EQ(admDispatchCommand(g_hwndFrame, id, 0), 1);
    EXPECT_EQ(ConsoleHarness::Take(), Calls{"child command " + std::to_string(id)});
  }
}

// Active children are closed one after another until admActiveChild returns null, which also
// removes a browser opened at start-up.
TEST(ConsoleDispatch, SaveCloseCopyAndExportNeedAnActiveChild) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  while (HWND browser = admActiveChild()) admCloseMdiChild(browser);
  ConsoleHarness::Take();
  // These ids return 0 even with nothing to act on, unlike the unknown ids, which return 1.
  for (int id : {7, 8, 9, 10, 15}) {
    EXPECT_EQ(admDispatchCommand(g_hwndFrame, id, 0), 0);
  }
  EXPECT_TRUE(ConsoleHarness::Take().empty());
  HWND child = OpenProbeChild(ADM_KIND_REPORT);
  admDispatchCommand(g_hwndFrame, 9, 0);
  // The child goes away only when the posted message is dispatched, so the queue has to run before
  // the check.
  qortest::PumpMessages(50);
  EXPECT_FALSE(IsWindow(child)) << "close posts WM_CLOSE to the child";
}

TEST(ConsoleDispatch, LogoutWithoutConnectionShowsMessage88) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  qortest::DialogWatcher watcher;
  // The answer is queued beforehand because the dispatch below does not return while the box is
  // open.
  watcher.ThenPress(IDOK);
  admDispatchCommand(g_hwndFrame, 31, 0);
  auto seen = watcher.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, LoadTestString(88));
}

// One WM_MENUSELECT message and its outcome: a positive helpId replaces the status text, 0 empties
// it, and -1 leaves it alone and passes the message on.
struct MenuHelpRow {
  const char* what;
  unsigned kind;
  bool maximized;
  UINT item;     // command id or popup position
  UINT flags;
  bool childMenu;  // lParam is the child's menu
  int helpId;      // status string expected, 0 none (-1: forwarded to the child)
};

TEST(ConsoleMenuHelp, StatusTextFollowsTheItem) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  // For MF_POPUP rows the item is a position in the menu bar. A maximized MDI child puts its
  // system menu at position 0, so calc position 2 becomes 3 when maximized, and both rows expect
  // string 3.
  const MenuHelpRow rows[] = {
      {"command with help", ADM_KIND_CALC, false, 6, 0, true, 11},
      {"command of the data load", ADM_KIND_CALC, false, 210, 0, true, 365},
      {"editor-only command", ADM_KIND_CALC, false, 32772, 0, true, 520},
      {"command without help goes to the child", ADM_KIND_CALC, false, 48, 0, true, -1},
      {"calc popup 2 is standard popup 3", ADM_KIND_CALC, false, 2, MF_POPUP, true, 3},
      {"calc popup 6 is standard popup 8", ADM_KIND_CALC, false, 6, MF_POPUP, true, 8},
      {"maximized child shifts by one", ADM_KIND_CALC, true, 3, MF_POPUP, true, 3},
      {"rules popup 4 is standard popup 3", ADM_KIND_RULES, false, 4, MF_POPUP, true, 3},
      {"unmatched popup goes to the child", ADM_KIND_RULES, false, 2, MF_POPUP, true, -1},
      {"popup of another menu clears", ADM_KIND_CALC, false, 1, MF_POPUP, false, 0},
      {"system menu clears", ADM_KIND_CALC, false, 6, MF_SYSMENU, true, 0},
  };
  for (const MenuHelpRow& row : rows) {
    SCOPED_TRACE(row.what);
    HWND child = OpenProbeChild(row.kind, row.maximized);
    // A known text lets the three outcomes be told apart: replaced, emptied or still "old".
    admSetStatusLine("old");
    ConsoleHarness::Take();
    // Fetched after the child is opened, because the frame's menu depends on the active child. The
    // other branch makes a menu that belongs to neither.
    HMENU menu = row.childMenu ? GetMenu(g_hwndFrame) : CreatePopupMenu();
    SendMessageA(g_hwndFrame, WM_MENUSELECT, MAKEWPARAM(row.item, row.flags), reinterpret_cast<LPARAM>(menu));
    std::string status = qortest::GetText(GetDlgItem(g_hwndFrame, 101));
    if (row.helpId > 0) {
      EXPECT_EQ(status, LoadTestString(row.helpId));
    } else if (row.helpId == 0) {
      EXPECT_EQ(status, "");
    }
    // Forwarding must have both effects: the old text stays, and the child gets exactly one
    // message with the same item.
    if (row.helpId == -1) {
      EXPECT_EQ(status, "old");
      EXPECT_EQ(ConsoleHarness::Take(), Calls{"child menuselect " + std::to_string(row.item)});
    }
    // Only the menu created for this row is destroyed; the frame's menu belongs to the console.
    if (!row.childMenu) DestroyMenu(menu);
    // Closed so that the next row starts with its own child and no maximized state carries over.
    admCloseMdiChild(child);
  }
}

TEST(ConsoleMenuHelp, ClosedMenuClearsAndNoChildLeavesTheText) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  while (HWND browser = admActiveChild()) admCloseMdiChild(browser);
  admSetStatusLine("kept");
  // With a calc child open, item 6 would set string 11. Without a child the text has to survive.
  SendMessageA(g_hwndFrame, WM_MENUSELECT, MAKEWPARAM(6, 0), 0);
  EXPECT_EQ(qortest::GetText(GetDlgItem(g_hwndFrame, 101)), "kept");
  OpenProbeChild(ADM_KIND_CALC);
  // Flags of 0xFFFF with a null menu are how Windows reports that a menu was closed.
  SendMessageA(g_hwndFrame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(qortest::GetText(GetDlgItem(g_hwndFrame, 101)), "");
}

// The key goes with all its values, so the next start finds no stored placement. The result is
// ignored, which makes an absent key harmless.
void ClearPlacement() {
  RegDeleteKeyA(HKEY_CURRENT_USER, "SOFTWARE\\Stavrola\\Qorvane\\Pelwick");
}

// Gives the restored position even while the frame is maximized. It is in workspace coordinates,
// which match screen coordinates unless a taskbar occupies the top or left edge. The length field
// must be set before the call.
RECT NormalRect(HWND frame) {
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  GetWindowPlacement(frame, &wp);
  return wp.rcNormalPosition;
}

TEST(ConsolePlacement, SurvivesARestart) {
  ClearPlacement();
  {
    // The inner scope ends this run before the registry is read, so the placement has to be stored
    // by then.
    ConsoleRun run;
    ASSERT_TRUE(run.started);
    MoveWindow(g_hwndFrame, 40, 30, 500, 400, TRUE);
  }
  char text[64] = "";
  admRegGetString("Pelwick", "WindowSize", nullptr, text, sizeof text);
  // The stored order is left, top, width, height, the same as the MoveWindow arguments, and not
  // right and bottom.
  EXPECT_STREQ(text, "40 30 500 400");
  // The default of -1 tells a missing value from a stored 0.
  EXPECT_EQ(admRegGetInt("Pelwick", "Maximize", -1), 0);
  ConsoleRun again;
  ASSERT_TRUE(again.started);
  RECT r = NormalRect(g_hwndFrame);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right - r.left, 500);
  EXPECT_EQ(r.bottom - r.top, 400);
}

// The RECT is borrowed as four numbers: its right and bottom members hold a width and a height, so
// the test compares them with differences.
struct PlacementRow {
  const char* stored;
  RECT expected;  // left, top, width, height; -1 stands for the default of that field
};

// Fields fall back one by one: "12 34" keeps its position and takes the default size. Zero or
// negative sizes also give the default, but a left of -30 is kept. On a 1920 by 1080 screen the
// default is 5, 5, 1910, 945, and the oversized row becomes 1820, 980, 1920, 1080.
TEST(ConsolePlacement, StoredValuesAreClippedOnlyWhenTooLarge) {
  int sw = GetSystemMetrics(SM_CXSCREEN);
  int sh = GetSystemMetrics(SM_CYSCREEN);
  const PlacementRow rows[] = {
      {"10 20 300 200", {10, 20, 300, 200}},
      {"-30 0 300 200", {-30, 0, 300, 200}},
      {"99999 99999 99999 99999", {sw - 100, sh - 100, sw, sh}},
      {"garbage", {5, 5, sw - 10, sh * 7 / 8}},
      {"12 34", {12, 34, sw - 10, sh * 7 / 8}},
      {"10 10 0 -5", {10, 10, sw - 10, sh * 7 / 8}},
      {"", {5, 5, sw - 10, sh * 7 / 8}},
  };
  for (const PlacementRow& row : rows) {
    SCOPED_TRACE(row.stored);
    ClearPlacement();
    // Must be written before the ConsoleRun below, as the frame takes its placement from the
    // registry when it starts.
    admRegSetString("Pelwick", "WindowSize", row.stored);
    ConsoleRun run;
    ASSERT_TRUE(run.started);
    RECT r = NormalRect(g_hwndFrame);
    EXPECT_EQ(r.left, row.expected.left);
    EXPECT_EQ(r.top, row.expected.top);
    EXPECT_EQ(r.right - r.left, row.expected.right);
    EXPECT_EQ(r.bottom - r.top, row.expected.bottom);
    // Keep the stored value from this run out of the next row.
    DestroyWindow(g_hwndFrame);
  }
  ClearPlacement();
}

TEST(ConsolePlacement, MaximizedFrameIsRestoredMaximized) {
  ClearPlacement();
  // Stored as text, though the restart test reads the same value back as an integer. No WindowSize
  // is present, so the maximized state has to work without one.
  admRegSetString("Pelwick", "Maximize", "1");
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  GetWindowPlacement(g_hwndFrame, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  ClearPlacement();
}

// A global, because a window procedure gets no pointer to the test's locals.
bool g_refuseEnd;
// Answers WM_QUERYENDSESSION itself, 0 to refuse and 1 to agree, and leaves the rest to the MDI
// default.
LRESULT CALLBACK RefusingChildProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_QUERYENDSESSION) return g_refuseEnd ? 0 : 1;
  return DefMDIChildProcA(w, m, wp, lp);
}

TEST(ConsoleFrame, CloseAsksTheChildrenAndStopsWhenOneRefuses) {
  bool& refuse = g_refuseEnd;
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  HWND child = OpenProbeChild(ADM_KIND_REPORT);
  // Replaces the procedure of a child that is already open, so from here on ProbeChildProc no
  // longer sees its messages.
  SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RefusingChildProc));
  refuse = true;
  // The frame puts the end-of-session question to its children before closing, and one answer of 0
  // must leave both the frame and the child standing.
  SendMessageA(g_hwndFrame, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(g_hwndFrame));
  EXPECT_TRUE(IsWindow(child));
  refuse = false;
  // Same message with the child now agreeing, which shows that the refusal was the only thing
  // holding the close back.
  SendMessageA(g_hwndFrame, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(child));
}
}  // namespace

namespace {
TEST(ConsoleFrame, CloseAndEndOfSessionAreRefusedWhileABackgroundOperationRuns) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  AdmConnection connection = {};
  lstrcpyA(connection.server, "srv1");
  // A real window is needed to stand for the running operation, since the last check of this test
  // depends on its being destroyed.
  connection.asyncDialog = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  AdmConnection* saved = g_connectionList;
  // The list now points at a local variable, so the saved head has to be back before the function
  // ends.
  g_connectionList = &connection;
  {
    qortest::DialogWatcher watcher;
    // Two answers are queued: WM_CLOSE shows one box and WM_QUERYENDSESSION another, which makes
    // the two boxes counted below.
    watcher.ThenPress(IDOK);
    watcher.ThenPress(IDOK);
    SendMessageA(g_hwndFrame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(g_hwndFrame));
    EXPECT_EQ(SendMessageA(g_hwndFrame, WM_QUERYENDSESSION, 0, 0), 0);
    std::vector<qortest::SeenDialog> seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& box : seen) {
      EXPECT_EQ(box.text, LoadTestString(16));
      EXPECT_EQ(box.caption, LoadTestString(17));
    }
  }
  DestroyWindow(connection.asyncDialog);
  // The test never clears asyncDialog, so the answer changes from 0 to 1 because the window is
  // gone and not because the field is null.
  EXPECT_EQ(SendMessageA(g_hwndFrame, WM_QUERYENDSESSION, 0, 0), 1) << "the dialog is gone";
  g_connectionList = saved;
}
}  // namespace

namespace {
// The element is static because the caller goes on using the list after the return. It must never
// really be freed, which is why FreeNothing is installed together with the two list functions.
QORSTS QORAPI ListOneApplication(QORHCTX, uint16_t* count, QORAPPNAME** list) {
  static QORAPPNAME one = {"Retail"};
  *count = 1;
  *list = &one;
  return 0;
}
QORSTS QORAPI ListOneDatabase(QORHCTX, const char*, uint16_t* count, QORDBNAME** list) {
  static QORDBNAME one = {"Retail", "Brews"};
  *count = 1;
  *list = &one;
  return 0;
}
QORSTS QORAPI FreeNothing(QORHINST, void*) { return 0; }

// Command 36 is tried in three states: without a connection, with a connection but an editor
// active, and with a folder child active. Only the last may open the dialog.
TEST(ConsoleFrame, SubstitutionVariablesNeedAConnectionAndAServerBrowser) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  AdmConnection connection = {};
  lstrcpyA(connection.server, "srv1");
  connection.context = 12;
  connection.access = 0xFFFF;
  AdmConnection* saved = g_connectionList;
  ConsoleHarness::Take();
  admDispatchCommand(g_hwndFrame, 36, 0);
  EXPECT_TRUE(ConsoleHarness::Take().empty()) << "no connection";
  g_connectionList = &connection;
  HWND editor = OpenProbeChild(ADM_KIND_CALC);
  admDispatchCommand(g_hwndFrame, 36, 0);
  EXPECT_TRUE(ConsoleHarness::Take().empty()) << "an editor is active";
  admCloseMdiChild(editor);
  OpenProbeChild(ADM_KIND_FOLDER);
  // The dialog opens on the browser's connection and database; the server lists one of each.
  AdmSubstVarsApi savedApi = admSubstVarsApi();
  // Starts from a freshly built table and then replaces the calls that supply the one application
  // and the one database.
  admSubstVarsApi() = AdmSubstVarsApi();
  admSubstVarsApi().QorListApplications = ListOneApplication;
  admSubstVarsApi().QorListDatabases = ListOneDatabase;
  admSubstVarsApi().QorFree = FreeNothing;
  std::string scope;
  {
    qortest::DialogWatcher watcher;
    // Runs while the dialog is open inside the dispatch below. The dialog object may be gone
    // afterwards, so its scope is copied into a string here.
    watcher.Then([&](const qortest::SeenDialog& seen) {
      // FromHandle finds the MFC object behind the window. If another kind of dialog came up, the
      // cast gives null, scope stays empty and the final comparison fails.
      CSubstVarsDlg* dlg = dynamic_cast<CSubstVarsDlg*>(CWnd::FromHandle(seen.hwnd));
      if (dlg)
        scope = std::to_string(dlg->scope.context) + " " + std::to_string(dlg->scope.access) + " " +
                static_cast<const char*>(dlg->scope.server) + " " + static_cast<const char*>(dlg->scope.application) +
                " " + static_cast<const char*>(dlg->scope.database);
      // Posted and not sent, so that the dialog closes after this callback has returned.
      PostMessageA(seen.hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    admDispatchCommand(g_hwndFrame, 36, 0);
  }
  admSubstVarsApi() = savedApi;
  // 12 is the context and 65535 is the access value 0xFFFF; the names come from the connection and
  // the folder child.
  EXPECT_EQ("12 65535 srv1 Retail Brews", scope);
  g_connectionList = saved;
}

TEST(ConsoleFrame, ConsoleFontComesFromTheMessageStrings) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  HFONT font = admCreateConsoleFont();
  ASSERT_NE(font, nullptr);
  LOGFONTA lf = {};
  GetObjectA(font, sizeof lf, &lf);
  // Height, weight and character set are kept as text in the message strings, hence the
  // conversion; the face name is compared as it stands.
  EXPECT_EQ(lf.lfHeight, atoi(LoadTestString(444).c_str()));
  EXPECT_EQ(lf.lfWeight, atoi(LoadTestString(445).c_str()));
  EXPECT_EQ(lf.lfCharSet, atoi(LoadTestString(447).c_str()));
  EXPECT_EQ(std::string(lf.lfFaceName), LoadTestString(452));
  DeleteObject(font);
}
}  // namespace

namespace {
// Returns TRUE for WM_INITDIALOG so that Windows sets the initial focus, and FALSE otherwise to
// leave the default handling in place.
INT_PTR CALLBACK QuietModelessProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST(ConsoleFrame, EditorAcceleratorsApplyOnlyToTheFrameAndItsChildren) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  HWND child = OpenProbeChild(ADM_KIND_REPORT);
  // F5 is mapped to 500, an id the frame does not handle itself and passes to the active child, so
  // the probe's log shows whether the accelerator fired.
  ACCEL accel = {FVIRTKEY, VK_F5, 500};
  g_hAccel = CreateAcceleratorTableA(&accel, 1);
  // Created without an owner, so the dialog is not tied to the frame by its window relations.
  HWND dialog = CreateDialogParamA(g_hDialogLib, "ABOUT_DLG", nullptr, QuietModelessProc, 0);
  ASSERT_EQ(dlgAddModeless(dialog), 0);
  ConsoleHarness::Take();
  // The key messages are built by hand and given straight to PreTranslateMessage, so no real
  // keyboard input or focus is involved.
  MSG inDialog = {GetDlgItem(dialog, IDOK), WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
  // The result is true for the dialog and for the child alike. The empty log after pumping is what
  // shows that the accelerator was not used.
  EXPECT_TRUE(run.app.PreTranslateMessage(&inDialog)) << "the modeless dialog takes its keys";
  qortest::PumpMessages(20);
  EXPECT_TRUE(ConsoleHarness::Take().empty());
  MSG inChild = {child, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
  EXPECT_TRUE(run.app.PreTranslateMessage(&inChild));
  qortest::PumpMessages(20);
  EXPECT_EQ(ConsoleHarness::Take(), Calls{"child command 500"});
  // Taken off the modeless list before it is destroyed, so the list never holds a dead handle.
  dlgRemoveModeless(dialog);
  DestroyWindow(dialog);
  DestroyAcceleratorTable(g_hAccel);
  g_hAccel = nullptr;
}

// The frame hands a drop to the data load, which reads its names and releases it once.
UINT WINAPI RecordDragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  UINT result = ::DragQueryFileA(drop, index, buffer, size);
  // A null buffer means the caller is asking for a count or a length, and such queries are not
  // recorded.
  if (buffer) ConsoleHarness::Add(std::string("read ") + buffer);
  return result;
}
// Passes on to the real DragFinish, which frees the memory, so the test must not free the drop
// itself.
void WINAPI RecordDragFinish(HDROP drop) {
  ConsoleHarness::Add("released");
  ::DragFinish(drop);
}

TEST(ConsoleFrame, DroppedFileGoesToTheDataLoad) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  const char name[] = "C:\\data\\sales.txt";
  // sizeof name already counts one terminating null, and the extra byte gives the second null that
  // ends the file list. GHND zeroes the block, which also leaves fWide at 0 for ANSI names.
  HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + sizeof name + 1);
  auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
  // The offset of the names from the start of the block; they follow directly after the structure.
  files->pFiles = sizeof(DROPFILES);
  memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), name, sizeof name);
  GlobalUnlock(drop);
  AdmDataLoadApi saved = admDataLoadApi();
  admDataLoadApi().DragQueryFile = RecordDragQueryFile;
  admDataLoadApi().DragFinish = RecordDragFinish;
  ConsoleHarness::Take();
  qortest::DialogWatcher watcher;
  SendMessageA(g_hwndFrame, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  admDataLoadApi() = saved;
  // One read and one release are expected, so reading the name twice or releasing the drop twice
  // fails.
  EXPECT_EQ(ConsoleHarness::Take(), (Calls{std::string("read ") + name, "released"}));
}
}  // namespace

namespace {
// A pick of -2 leaves the dialog's own selection alone, while -1 clears it. A negative chosen
// means the caller's pointer must be untouched.
struct ChooserRow {
  const char* what;
  int pick;       // list index selected before the answer, -1 none
  int button;     // IDOK, IDCANCEL, or 0 for a double click
  int result;
  int chosen;     // connection index, -1 null
};

TEST(ConsoleServerChooser, ReturnsThePickedConnectionOrCancel) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  AdmConnection connections[2] = {};
  lstrcpyA(connections[0].server, "srvA");
  lstrcpyA(connections[1].server, "srvB");
  // Chained in array order, so that list index 0 is srvA and index 1 is srvB.
  connections[0].next = &connections[1];
  AdmConnection* saved = g_connectionList;
  g_connectionList = &connections[0];
  const ChooserRow rows[] = {
      {"first is preselected", -2, IDOK, 0, 0},
      {"second picked", 1, IDOK, 0, 1},
      {"double click acts as OK", 1, 0, 0, 1},
      // OK without a selection keeps the dialog open; only the Cancel that follows ends it.
      {"no selection", -1, IDOK, 1, -2},
      {"cancel", 1, IDCANCEL, 1, -2},
  };
  for (const ChooserRow& row : rows) {
    SCOPED_TRACE(row.what);
    qortest::DialogWatcher watcher;
    watcher.Then([&row](const qortest::SeenDialog& d) {
      HWND list = GetDlgItem(d.hwnd, 101);
      if (row.pick != -2) SendMessageA(list, LB_SETCURSEL, row.pick, 0);
      // Setting the selection from code sends no notification, so the double click has to be
      // delivered as an LBN_DBLCLK command.
      if (row.button) qortest::ClickButton(d.hwnd, row.button);
      else SendMessageA(d.hwnd, WM_COMMAND, MAKEWPARAM(101, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
      // Only the row without a selection gets here. The Cancel is needed because the modal call
      // would otherwise never return.
      if (row.pick == -1) {
        EXPECT_TRUE(IsWindow(d.hwnd));
        if (IsWindow(d.hwnd)) qortest::ClickButton(d.hwnd, IDCANCEL);
      }
    });
    // The value 1 cannot be a real connection, so it tells an untouched pointer from one set to
    // null.
    AdmConnection* chosen = reinterpret_cast<AdmConnection*>(1);
    EXPECT_EQ(secChooseServer(g_hwndFrame, &chosen), row.result);
    if (row.chosen >= 0) {
      EXPECT_EQ(chosen, &connections[row.chosen]);
    } else {
      EXPECT_EQ(chosen, reinterpret_cast<AdmConnection*>(1)) << "a cancel leaves the connection alone";
    }
  }
  g_connectionList = saved;
}
}  // namespace

namespace {
// Records the commands a stand-in dialog receives.
std::vector<WPARAM> g_dialogCommands;
LRESULT CALLBACK CommandProbeProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) g_dialogCommands.push_back(wp);
  return DefWindowProcA(wnd, msg, wp, lp);
}

// Reads the whole key table first so that the other keys keep their state, then sets the high bit,
// 0x80, which marks a key as down. SetKeyboardState affects what the calling thread sees through
// GetKeyState.
void SetF1(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_F1] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

TEST(ConsoleFrame, F1InAModalDialogAsksThatDialogForHelp) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = CommandProbeProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "ConsoleCommandProbe";
  RegisterClassA(&wc);
  // Owned by the frame and never shown. No modal loop is needed, because the test sends the idle
  // message itself.
  HWND dialog = CreateWindowA("ConsoleCommandProbe", "", WS_POPUP, 0, 0, 10, 10, g_hwndFrame, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, dialog);

  // Help is due only when both conditions hold: the idle message comes from a dialog and F1 is
  // down. The other rows break one condition each.
  const struct {
    WPARAM idleKind;
    bool f1Down;
    size_t helpCommands;
  } rows[] = {
      {MSGF_DIALOGBOX, true, 1},
      {MSGF_DIALOGBOX, false, 0},
      {MSGF_MENU, true, 0},
  };
  for (const auto& row : rows) {
    g_dialogCommands.clear();
    SetF1(row.f1Down);
    // Windows sends WM_ENTERIDLE to the owner of a modal dialog or menu, with the reason in wParam
    // and, for a dialog, its handle in lParam.
    SendMessageA(g_hwndFrame, WM_ENTERIDLE, row.idleKind, reinterpret_cast<LPARAM>(dialog));
    // Lets a posted help command arrive before the commands are counted.
    qortest::PumpMessages();
    // Released before the checks, so the key does not stay down for later rows or tests.
    SetF1(false);
    EXPECT_EQ(row.helpCommands, g_dialogCommands.size()) << "idle kind " << row.idleKind << " F1 " << row.f1Down;
    for (WPARAM command : g_dialogCommands) EXPECT_EQ(ADM_CMD_DIALOG_HELP, LOWORD(command));
  }
  DestroyWindow(dialog);
}
}  // namespace
