// The Partition Manager window in the console, on two servers of the embedded store, driven
// through its real controls: opening from the server browser, the grids, the enabling of
// buttons and menu items by selection, the type filters, moving to neighbouring databases,
// deleting, locking and unlocking, saving to a client file, and redisplay on notifications.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "adm_entry.h"
#include "adm_objects.h"
#include "gui_test.h"
#include "morvath_transfer_ids.h"
#include "tqor_browserview.h"
#include "tqor_ids.h"
#include "tqor_two_servers.h"
#include "tqor_wizard.h"

using objtest::settle;
using tqortest::Boxes;

namespace {

using Paths = std::vector<std::string>;

// Lock calls in order; the ones whose number (from 0) is listed fail.
std::vector<int> g_lockFailures;
// The count runs on for a whole test, so a test can list fixed numbers from its start or list the
// counter's present value to fail the next call.
int g_lockCalls = 0;
// SetUp puts this into the API table in place of QorLockObject. A failing call takes its number
// too, returns 1 and never reaches the store, so it leaves no lock behind; the others are passed
// on to the real function.
QORSTS QORAPI LockCall(QORHCTX c, uint32_t type, const char* a, const char* d, const char* o) {
  const int n = g_lockCalls++;
  for (int f : g_lockFailures)
    if (f == n) return 1;
  return g_real.QorLockObject(c, type, a, d, o);
}

// Has to be set before the command that asks for a file, since AnswerSave reads it at that moment.
std::string g_savePath;
// Answers the file dialog without showing one. TRUE means the user chose a file. lstrcpynA copies
// at most nMaxFile - 1 bytes and ends the text with a null, so a longer path would arrive cut.
BOOL WINAPI AnswerSave(OPENFILENAMEA* ofn) {
  lstrcpynA(ofn->lpstrFile, g_savePath.c_str(), static_cast<int>(ofn->nMaxFile));
  return TRUE;
}

// Fixture for an open manager window. The static helpers reach the window through
// g_partitionManager without testing it, so a test calls openManager and asserts its result before
// using them.
class ManagerOnTwoServers : public DocumentOnTwoServers {
 protected:
  void SetUp() override {
    DocumentOnTwoServers::SetUp();
    // A fatal failure in the base's SetUp ends only that function, so it has to be tested for here
    // before the rest is set up.
    if (HasFatalFailure()) return;
    g_lockFailures.clear();
    g_lockCalls = 0;
    tqorApi().QorLockObject = LockCall;
  }
  void TearDown() override {
    // SendMessage returns after the window has handled the close, so the manager is gone before
    // the base takes the servers down.
    if (g_partitionManager) SendMessageA(g_partitionManager->m_hWnd, WM_CLOSE, 0, 0);
    // One test stores the manager's own view here as a mark; a pointer left over would look like
    // an open wizard to the next test.
    g_partitionWizard = nullptr;
    DocumentOnTwoServers::TearDown();
  }

  // Command 230 on ALPHA's browser showing Retail:Brews.
  TQorBrowserView* openManager() {
    HWND browser = findBrowser("ALPHA");
    // ASSERT macros need a function returning void, so a failure is only recorded here and the
    // caller has to check the returned pointer.
    EXPECT_NE(nullptr, browser);
    // The command takes no argument and works from the active browser, so the activation and the
    // choice of database come before it.
    activate(browser);
    browse(browser, "Retail", "Brews");
    admShowPartitionManager();
    settle();
    EXPECT_NE(nullptr, g_partitionManager);
    return g_partitionManager;
  }

  static HWND item(int id) { return GetDlgItem(g_partitionManager->m_hWnd, id); }
  static bool enabled(int id) { return IsWindowEnabled(item(id)) != FALSE; }
  // For an unknown id GetMenuState returns -1, which has all bits set, so a missing item counts as
  // disabled.
  static bool menuEnabled(UINT id) {
    return !(GetMenuState(GetMenu(g_partitionManager->m_hWnd), id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
  }
  // Here the same -1 makes a missing item count as checked, so a true result alone doesn't prove
  // that the item exists.
  static bool menuChecked(UINT id) {
    return (GetMenuState(GetMenu(g_partitionManager->m_hWnd), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  static std::string text(int id) { return qortest::GetText(item(id)); }

  // The partner paths a grid shows, row by row.
  static Paths rows(TQorRegionGrid& grid) {
    Paths out;
    // Row 0 is the header, so an empty grid gives an empty list.
    for (int r = 1; r < grid.GetRowCount(); ++r) out.push_back(std::string(grid.GetCellText(r, 2)));
    return out;
  }

  // A click on a body row's partner cell, with Ctrl when asked.
  static void clickRow(TQorRegionGrid& grid, int row, bool ctrl = false) {
    // The point is worked out from the grid's top left corner: the heights of the rows above plus
    // half of the row's own, and 20 pixels into column 2. With rows 20 high, row 2 gives y = 20 +
    // 20 + 10 = 50. This holds while the grid isn't scrolled.
    int y = 0;
    for (int r = 0; r < row; ++r) y += static_cast<int>(grid.GetRowHeight(r));
    y += static_cast<int>(grid.GetRowHeight(row)) / 2;
    const int x = static_cast<int>(grid.GetColumnWidth(0) + grid.GetColumnWidth(1)) + 20;
    const WPARAM keys = MK_LBUTTON | (ctrl ? MK_CONTROL : 0);
    SendMessageA(grid.m_hWnd, WM_LBUTTONDOWN, keys, MAKELPARAM(x, y));
    // On button-up the flags name what is still held down, so the left button is taken out and
    // Ctrl stays.
    SendMessageA(grid.m_hWnd, WM_LBUTTONUP, keys & ~static_cast<WPARAM>(MK_LBUTTON), MAKELPARAM(x, y));
    settle();
  }

  // A zero high word and a zero lParam are what a menu choice sends.
  static void command(UINT id) {
    SendMessageA(g_partitionManager->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    settle();
  }
  // The message goes straight to the manager window, so it arrives even if the button is disabled;
  // whether a button is enabled has to be checked separately.
  static void press(int id) {
    SendMessageA(g_partitionManager->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(item(id)));
    settle();
  }
  static std::string boxPath() {
    HWND box = item(IDC_TQOR_DATABASE);
    const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) return "(none)";
    // CB_GETLBTEXT is given no buffer size, so entries have to stay below 128 bytes.
    char buffer[128] = "";
    SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  static void chooseDatabase(const char* dbPath) {
    HWND box = item(IDC_TQOR_DATABASE);
    // The -1 makes the search cover the whole list. A path not found ends only this helper, and
    // the calling test goes on.
    const LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(dbPath));
    ASSERT_NE(CB_ERR, at) << dbPath;
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // CB_SETCURSEL doesn't notify the parent, so the message a user's choice would cause is sent
    // by hand.
    SendMessageA(g_partitionManager->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TQOR_DATABASE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box));
    settle();
  }
};

TEST_F(ManagerOnTwoServers, OpensOnTheBrowsersDatabaseAndRaisesTheSameWindowAgain) {
  Boxes boxes;
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  HWND hwnd = view->m_hWnd;
  EXPECT_TRUE(IsWindowVisible(hwnd));
  // Seen from Brews, the left grid holds the partitions it is the target of and the right grid
  // those it is the source of.
  EXPECT_EQ(Paths{kOther}, rows(view->LeftGrid()));
  EXPECT_EQ((Paths{kTarget, kFresh}), rows(view->RightGrid()));
  EXPECT_EQ(std::string(tqorLoadString(IDS_TQOR_9)), std::string(view->LeftGrid().GetCellText(0, 2)));
  EXPECT_EQ(std::string(tqorLoadString(IDS_TQOR_10)), std::string(view->RightGrid().GetCellText(0, 2)));
  EXPECT_EQ("1", std::string(view->RightGrid().GetCellText(1, 0)));
  EXPECT_EQ(kBrews, boxPath());
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(hwnd, IDC_TQOR_LOCK_FILES));
  EXPECT_TRUE(boxes.shown.empty());
  // The kind pictures: right row 1 replicated, row 2 linked.
  for (int row : {1, 2}) {
    COXCell* cell = view->RightGrid().GetCell(row, 1);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(OXCELL_KIND_BITMAP, cell->GetKind());
    EXPECT_TRUE(static_cast<COXBitmapCell*>(cell)->IsLoaded());
  }

  // Minimizing first lets the second command show both results: the same view is kept, and its
  // window is restored.
  ShowWindow(hwnd, SW_MINIMIZE);
  settle();
  ASSERT_TRUE(IsIconic(hwnd));
  admShowPartitionManager();
  settle();
  EXPECT_EQ(view, g_partitionManager) << "one window at most";
  EXPECT_FALSE(IsIconic(hwnd)) << "restored";

  SendMessageA(hwnd, WM_COMMAND, ID_TQOR_CLOSE, 0);
  settle();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(nullptr, g_partitionManager);
}

TEST_F(ManagerOnTwoServers, DoesNothingWithoutAConnectedServerBrowser) {
  Boxes boxes;
  HWND local = findBrowser("");
  ASSERT_NE(nullptr, local);
  activate(local);  // the client side's browser: no server connection
  admShowPartitionManager();
  settle();
  EXPECT_EQ(nullptr, g_partitionManager);
  // The command gives up silently, with neither a window nor a message.
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ManagerOnTwoServers, SelectionDecidesButtonsMenuAndPanel) {
  Boxes boxes;
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  const std::string replicated = std::string(tqorLoadString(IDS_TQOR_1017));
  const std::string transparent = std::string(tqorLoadString(IDS_TQOR_1019));
  struct Row {
    const char* what;
    int left;         // row clicked in the left grid (0: none)
    int right;        // row clicked in the right grid (0: none)
    bool ctrlSecond;  // Ctrl-click the right grid's row 2 as well
    bool wizard;
    bool edit, info, toSource, toTarget;
    const char* source;
    const char* target;
    std::string kind;
  } table[] = {
      {"none", 0, 0, false, false, false, false, false, false, "", "", ""},
      {"one left", 1, 0, false, false, true, true, true, false, kOther, kBrews, transparent},
      {"one right", 0, 1, false, false, true, true, false, true, kBrews, kTarget, replicated},
      {"two right with Ctrl", 0, 1, true, false, false, false, false, false, "", "", ""},
      {"one right, wizard open", 0, 1, false, true, false, true, false, true, kBrews, kTarget, replicated},
  };
  // A row in the left grid has the current database as target, so clicking Other shows Other to
  // Brews and enables the move to the source. A row in the right grid is the reverse: Brews to
  // Target, with the move to the target. Two selected rows give no single definition, so the
  // buttons go off and the panel is empty.
  for (const Row& r : table) {
    SCOPED_TRACE(r.what);
    view->LeftGrid().ClearSelection();
    view->RightGrid().ClearSelection();
    // Set before the clicks, because they bring the buttons up to date. The manager's view is used
    // as the pointer, which spares opening a real wizard; Edit and Delete are then expected off
    // while Info stays on.
    g_partitionWizard = r.wizard ? view : nullptr;
    if (r.left) clickRow(view->LeftGrid(), r.left);
    if (r.right) clickRow(view->RightGrid(), r.right);
    if (r.ctrlSecond) clickRow(view->RightGrid(), 2, true);
    // Without a click the window gets no mouse message, so the panel and the menu are refreshed by
    // direct calls.
    if (!r.left && !r.right) {
      view->UpdateSelectionInfo();
      view->UpdateMenu();
    }
    EXPECT_EQ(r.edit, enabled(IDC_TQOR_EDIT));
    EXPECT_EQ(r.edit, enabled(IDC_TQOR_DELETE));
    EXPECT_EQ(r.info, enabled(IDC_TQOR_INFO));
    EXPECT_EQ(r.toSource, enabled(IDC_TQOR_TO_SOURCE));
    EXPECT_EQ(r.toTarget, enabled(IDC_TQOR_TO_TARGET));
    EXPECT_EQ(r.edit, menuEnabled(ID_TQOR_EDIT));
    EXPECT_EQ(r.edit, menuEnabled(ID_TQOR_DELETE));
    EXPECT_EQ(r.info, menuEnabled(ID_TQOR_INFO));
    EXPECT_EQ(r.info, menuEnabled(ID_TQOR_SAVE_CLIENT));
    // New and Lock don't depend on the selection; without one, Lock works on the current database.
    EXPECT_TRUE(menuEnabled(ID_TQOR_NEW));
    EXPECT_TRUE(menuEnabled(ID_TQOR_LOCK));
    EXPECT_EQ(r.source, text(IDC_TQOR_SOURCE_PATH));
    EXPECT_EQ(r.target, text(IDC_TQOR_TARGET_PATH));
    EXPECT_EQ(r.kind, text(IDC_TQOR_KIND));
  }
  g_partitionWizard = nullptr;

  // A click in the other grid takes the selection away from the first.
  clickRow(view->LeftGrid(), 1);
  clickRow(view->RightGrid(), 1);
  CUIntArray indexes;
  EXPECT_EQ(0, view->LeftGrid().GetSelectedIndexes(&indexes));

  // The header row is never a definition.
  view->RightGrid().ClearSelection();
  view->LeftGrid().ClearSelection();
  view->RightGrid().SelectRow(0);
  // The value -5 is no possible index, so finding it again proves that the call left it alone,
  // which a start at 0 or -1 couldn't show.
  int index = -5, inSources = -5;
  EXPECT_EQ(0, view->GetSingleSelection(index, inSources));
  EXPECT_EQ(-5, index);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ManagerOnTwoServers, TypeFiltersNarrowTheGridsAndAllOffAsksNoServer) {
  Boxes boxes;
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  for (UINT id : {ID_TQOR_SHOW_LINKED, ID_TQOR_SHOW_REPLICATED, ID_TQOR_SHOW_TRANSPARENT}) EXPECT_TRUE(menuChecked(id));
  // Brews has one partition of each type: Other is transparent, Target replicated and Fresh
  // linked. Each switch therefore takes away exactly one row, here Target.
  command(ID_TQOR_SHOW_REPLICATED);
  EXPECT_FALSE(menuChecked(ID_TQOR_SHOW_REPLICATED));
  EXPECT_EQ(Paths{kOther}, rows(view->LeftGrid()));
  EXPECT_EQ(Paths{kFresh}, rows(view->RightGrid()));
  command(ID_TQOR_SHOW_LINKED);
  // Reset just before the last type goes off, so that the count covers that step alone.
  g_listCalls = 0;
  command(ID_TQOR_SHOW_TRANSPARENT);
  EXPECT_EQ(0, g_listCalls) << "nothing to list";
  EXPECT_TRUE(rows(view->LeftGrid()).empty());
  EXPECT_TRUE(rows(view->RightGrid()).empty());
  command(ID_TQOR_SHOW_LINKED);
  EXPECT_TRUE(menuChecked(ID_TQOR_SHOW_LINKED));
  EXPECT_EQ(Paths{kFresh}, rows(view->RightGrid()));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ManagerOnTwoServers, MovingAlongPartitionsAndRefusedDatabases) {
  Boxes boxes;
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  clickRow(view->RightGrid(), 1);
  press(IDC_TQOR_TO_TARGET);
  EXPECT_EQ(kTarget, boxPath());
  // The view has turned round: from Target, Brews is the source and so stands in the left grid.
  EXPECT_EQ(Paths{kBrews}, rows(view->LeftGrid()));
  EXPECT_TRUE(rows(view->RightGrid()).empty());
  clickRow(view->LeftGrid(), 1);
  press(IDC_TQOR_TO_SOURCE);
  EXPECT_EQ(kBrews, boxPath());

  // Too little access on the chosen database: kind 7, the previous one stays.
  tqorApi().QorGetDatabaseAccess = ReaderAccess;
  chooseDatabase(kFresh);
  // Put back at once, so that the later moves run with the real access again.
  tqorApi().QorGetDatabaseAccess = savedApi_.QorGetDatabaseAccess;
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_EQ(std::string(tqorLoadString(IDS_TQOR_NEED_DESIGNER)), boxes.shown[0].text);
  // chooseDatabase had already moved the box's selection to Fresh, so the window has to set it
  // back itself.
  EXPECT_EQ(kBrews, boxPath());
  EXPECT_EQ((Paths{kTarget, kFresh}), rows(view->RightGrid()));

  // "<<" towards a server the console has no log-in for asks one; cancelled, nothing moves.
  TQorCube* other = GetCubeFromPath(kOther);
  ASSERT_NE(nullptr, other);
  // Dropping the session context of Other is what makes the next move need a log-in.
  other->SetLogin(0, "", "");
  tqorApi().QorAutoLogin = CancelLogin;
  clickRow(view->LeftGrid(), 1);
  press(IDC_TQOR_TO_SOURCE);
  tqorApi().QorAutoLogin = savedApi_.QorAutoLogin;
  EXPECT_EQ(1, g_logins);
  EXPECT_EQ(kBrews, boxPath());
  EXPECT_EQ(Paths{kOther}, rows(view->LeftGrid()));
  // Still the one box from the refused access: cancelling the log-in adds no message.
  EXPECT_EQ(1u, boxes.shown.size());
}

TEST_F(ManagerOnTwoServers, DeleteChangesBothServersWithoutAReload) {
  Boxes boxes;
  // The answers are used in order, so the first Delete is refused and the second confirmed.
  boxes.answers = {IDNO, IDYES};
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  clickRow(view->RightGrid(), 1);  // Brews -> Target
  press(IDC_TQOR_DELETE);
  ASSERT_EQ(1u, boxes.shown.size()) << "asked first";
  EXPECT_EQ(std::string(tqorLoadString(IDS_TQOR_DELETE_QUESTION)), boxes.shown[0].text);
  EXPECT_EQ((Paths{kTarget, kFresh}), rows(view->RightGrid())) << "No keeps it";
  // Cleared after opening, which does fetch lists, so that only the confirmed deletion is counted.
  g_listCalls = 0;
  press(IDC_TQOR_DELETE);
  ASSERT_EQ(2u, boxes.shown.size());
  EXPECT_EQ(Paths{kFresh}, rows(view->RightGrid()));
  EXPECT_EQ(0, g_listCalls) << "the list is not fetched again";
  // Read from the store and not from the grid: the entry for Target is gone on Brews, and the
  // other two are untouched.
  EXPECT_EQ((Paths{"4 2 BETA:Sales:Other", "2 1 BETA:Sales:Fresh"}), active(kBrews));
  EXPECT_TRUE(active(kTarget).empty());
  expectReleased(kBrews);
  expectReleased(kTarget);
}

TEST_F(ManagerOnTwoServers, LockAndUnlockNameOnlyTheFailedSide) {
  Boxes boxes;
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  clickRow(view->RightGrid(), 1);  // source Brews, target Target
  // The numbers count from SetUp, so this relies on no lock being taken while the window opens.
  // The command locks the source as call 0 and the target as call 1.
  g_lockFailures = {1};            // the second lock: the target's
  command(ID_TQOR_LOCK);
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_NE(std::string::npos, boxes.shown[0].text.find(kTarget));
  EXPECT_EQ(std::string::npos, boxes.shown[0].text.find(kBrews));
  // The failure on the target doesn't undo the source's lock, which stays held until the unlock
  // below.
  EXPECT_EQ(1u, GetCubeFromPath(kBrews)->HoldsLock());
  command(ID_TQOR_UNLOCK);
  EXPECT_EQ(0u, GetCubeFromPath(kBrews)->HoldsLock()) << "the source's lock released";

  // Without a selection the current database alone.
  view->RightGrid().ClearSelection();
  view->UpdateSelectionInfo();
  // The counter holds the number of the next call, so the next lock fails however many came
  // before.
  g_lockFailures = {g_lockCalls};
  command(ID_TQOR_LOCK);
  // The unlock above may or may not have shown a box of its own, so the number is a lower bound
  // and the last box is the one examined.
  ASSERT_GE(boxes.shown.size(), 2u);
  EXPECT_NE(std::string::npos, boxes.shown.back().text.find(kBrews));
}

TEST_F(ManagerOnTwoServers, SaveToClientWritesTheFileAndReleasesItsLocks) {
  Boxes boxes;
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  g_savePath = root_ + "client\\brews-target.txt";
  admObjectsApi().GetSaveFileName = AnswerSave;
  clickRow(view->RightGrid(), 1);
  command(ID_TQOR_SAVE_CLIENT);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(g_savePath.c_str()));
  expectReleased(kBrews);
  expectReleased(kTarget);
  // Reading the file back shows that it holds a usable definition and not merely that it exists.
  std::unique_ptr<TQorRegionMap> back(TQorRegionMap::CreateFromFile(g_savePath.c_str()));
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(TQOR_KIND_REPLICATED, back->GetKind());
}

// A client definition file's path up to the client-path limit is written whole by Save to
// client and read back whole by Open (the wizard opens on it); one byte more is refused by
// each with message 533, which names the limit, before anything is written or read.
TEST_F(ManagerOnTwoServers, ClientDefinitionFilesTakePathsUpToTheClientPathLimit) {
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  admObjectsApi().GetSaveFileName = AnswerSave;
  // The same answer serves both dialogs, so Open gets the very path that Save was given.
  admObjectsApi().GetOpenFileName = AnswerSave;
  char format[200] = "", limitSaid[300] = "";
  LoadStringA(g_hMessageLib, IDS_CLIENT_PATH_TOO_LONG, format, sizeof format);
  // The expected text is built from the message resource and the limit, so it follows a change to
  // either.
  snprintf(limitSaid, sizeof limitSaid, format, static_cast<unsigned>(ADM_CLIENT_PATH_MAX));
  // Runs a command: message boxes are noted and answered, the wizard's close dialog discards.
  auto run = [](const std::function<void()>& act) {
    std::vector<std::string> said;
    qortest::DialogWatcher watcher;
    std::function<void(const qortest::SeenDialog&)> answer = [&](const qortest::SeenDialog& d) {
      // The answer queues itself again before it clicks, because the click can bring up the next
      // dialog before this call returns.
      watcher.Then(answer);
      if (d.messageBox) {
        said.push_back(d.text);
        qortest::ClickButton(d.hwnd, IDOK);
      } else if (GetDlgItem(d.hwnd, IDC_TQOR_CLOSE_TEXT)) {
        CheckRadioButton(d.hwnd, IDC_TQOR_CLOSE_SERVER, IDC_TQOR_CLOSE_DISCARD, IDC_TQOR_CLOSE_DISCARD);
        qortest::ClickButton(d.hwnd, IDOK);
      }
    };
    watcher.Then(answer);
    act();
    return said;
  };
  for (size_t bytes : {size_t{ADM_CLIENT_PATH_MAX}, size_t{ADM_CLIENT_PATH_MAX} + 1}) {
    SCOPED_TRACE(std::to_string(bytes) + " bytes");
    const bool fits = bytes <= ADM_CLIENT_PATH_MAX;
    const std::vector<std::string> refused = fits ? std::vector<std::string>{} : std::vector<std::string>{limitSaid};
    std::string folder = root_ + "client\\defs" + std::to_string(bytes);
    // The last part, a backslash and brews.txt, is 10 bytes. For a path of 260 bytes and a folder
    // of 40 so far, 210 letters are added: 250 + 10 = 260. The folder has to be shorter than bytes
    // - 10, or the unsigned subtraction wraps round.
    folder += std::string(bytes - folder.size() - 10, 'd');
    qortest::MakeFolders(folder);
    g_savePath = folder + "\\brews.txt";
    ASSERT_EQ(bytes, g_savePath.size());
    EXPECT_EQ(refused, run([&] {
      clickRow(view->RightGrid(), 1);
      command(ID_TQOR_SAVE_CLIENT);
    }));
    // The ANSI call is bound by MAX_PATH, so the check uses the wide one with the long form of the
    // path.
    const bool written =
        GetFileAttributesW(qortest::LongPathForm(g_savePath).c_str()) != INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(fits, written);
    expectReleased(kBrews);
    // In the second round no file exists, yet the limit message is expected, so the length has to
    // be tested before the file is looked for.
    EXPECT_EQ(refused, run([&] { command(ID_TQOR_OPEN_CLIENT); }));
    EXPECT_EQ(fits, g_partitionWizard != nullptr) << "the wizard opened on the file read";
    // Closing the wizard asks a question, so it runs inside the helper that answers it, and settle
    // belongs inside too. The next round needs the pointer null again.
    if (g_partitionWizard) run([&] { SendMessageA(g_partitionWizard->m_hWnd, WM_CLOSE, 0, 0); settle(); });
    EXPECT_EQ(nullptr, g_partitionWizard);
  }
}

TEST_F(ManagerOnTwoServers, NotificationsRedisplayWithoutReloading) {
  Boxes boxes;
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  g_listCalls = 0;
  admNotifyServerLogout("BETA");
  settle();
  EXPECT_EQ(0, g_listCalls);
  HWND box = item(IDC_TQOR_DATABASE);
  char buffer[128] = "";
  // After the log-out from BETA the box may offer only databases of ALPHA; six characters cover
  // the name with its colon.
  for (LRESULT i = 0; i < SendMessageA(box, CB_GETCOUNT, 0, 0); ++i) {
    SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(0, strncmp(buffer, "ALPHA:", 6)) << buffer;
  }
  EXPECT_EQ(kBrews, boxPath());

  // Without its menu the window reports a warning and goes on working.
  HMENU menu = GetMenu(view->m_hWnd);
  // SetMenu detaches the menu without destroying it, so the saved handle stays valid and can be
  // attached again.
  SetMenu(view->m_hWnd, nullptr);
  view->UpdateMenu();
  SetMenu(view->m_hWnd, menu);
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_EQ(std::string(tqorLoadString(IDS_TQOR_NO_MENU)), boxes.shown[0].text);
  EXPECT_TRUE(IsWindow(view->m_hWnd));
}

// Releasing a lock another user holds is the server's decision: a supervisor may, a
// designer may not, and the refusal is reported naming the database.
TEST_F(ManagerOnTwoServers, UnlockOfAnotherUsersLockIsTheServersDecision) {
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  uint16_t access = 0;
  QORHCTX keeper = 0, admin = 0;
  ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, "ALPHA", "keeper", "keeper-pw", &access, &keeper));
  ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, "ALPHA", "admin", "sup3r-secret", &access, &admin));
  TQorCube* brews = GetCubeFromPath(kBrews);
  ASSERT_NE(nullptr, brews);
  // Kept so that the console's own session can be given back after the row that borrows keeper's.
  const QORHCTX consoleContext = brews->GetContext();
  struct Row {
    const char* what;
    QORHCTX locker;
    bool consoleAsKeeper;  // the console's session on Brews is keeper's
    const char* ownerAfter;
    size_t boxes;
  } rows[] = {
      {"the supervisor releases keeper's lock", keeper, false, "-", 0},
      {"keeper may not release the supervisor's lock", admin, true, "admin", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A new object for each row, so the number of boxes starts from zero.
    Boxes boxes;
    // Taken by a second session through the real function, so the lock isn't the console's and
    // LockCall doesn't count it. The second row's lock is still held at its end, so a row added
    // after it would start with Brews locked.
    ASSERT_EQ(0, g_real.QorLockObject(r.locker, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
    if (r.consoleAsKeeper) brews->SetLogin(keeper, "keeper", "");
    command(ID_TQOR_UNLOCK);
    // Restored before the checks, so that a failed ASSERT can't leave the console with keeper's
    // session.
    if (r.consoleAsKeeper) brews->SetLogin(consoleContext, "admin", "");
    EXPECT_EQ(r.ownerAfter, storeLockOwner(QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
    ASSERT_EQ(r.boxes, boxes.shown.size());
    if (r.boxes) {
      EXPECT_NE(std::string::npos, boxes.shown[0].text.find(kBrews));
    }
  }
}

// The definition cannot be loaded whole: no client file is written, and the copies and locks
// the load took are gone.
QORSTS QORAPI FailSecondFetch(QORHCTX c, uint32_t type, const char* a, const char* d, const char* o, const char* f,
                              uint16_t lock) {
  // The test chooses the failing call through g_failAt; that call returns 1 without asking the
  // store.
  if (fails("fetch")) return 1;
  return g_real.QorGetObject(c, type, a, d, o, f, lock);
}

TEST_F(ManagerOnTwoServers, SaveToClientWritesNothingWhenTheLoadFails) {
  Boxes boxes;
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  g_savePath = root_ + "client\\incomplete.txt";
  admObjectsApi().GetSaveFileName = AnswerSave;
  g_failAt["fetch"] = 1;
  // Installed after the manager has opened, so the fetches made while opening don't use up the
  // planned failure.
  tqorApi().QorGetObject = FailSecondFetch;
  clickRow(view->RightGrid(), 1);
  command(ID_TQOR_SAVE_CLIENT);
  tqorApi().QorGetObject = savedApi_.QorGetObject;
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(g_savePath.c_str()));
  expectReleased(kBrews);
  expectReleased(kTarget);
  // The store itself is asked for the owner; a dash means that nobody holds the lock.
  EXPECT_EQ("-", storeLockOwner(QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
}

}  // namespace
