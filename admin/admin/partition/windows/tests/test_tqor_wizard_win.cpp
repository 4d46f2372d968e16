// The partition wizard in the console, on two servers of the embedded store, driven through
// its real windows: opening from the Partition Manager, one wizard at a time, the button
// strip and the tabs, keys routed through the console's modeless list, the close questions
// with each choice and their failures, and the console's close with a wizard open.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adm_entry.h"
#include "adm_main.h"
#include "adm_objects.h"
#include "gui_test.h"
#include "tqor_browserview.h"
#include "tqor_console.h"
#include "tqor_ids.h"
#include "tqor_regionmapeditor.h"
#include "tqor_two_servers.h"
#include "tqor_wizard.h"

using objtest::settle;
using tqortest::Boxes;
using tqortest::Cp932;

namespace {


std::vector<DWORD> g_helpTopics;
int RecordHelp(DWORD topic) {
  g_helpTopics.push_back(topic);
  return 0;
}

std::string g_clientPath;
int g_saveDialogs = 0;
BOOL WINAPI AnswerSave(OPENFILENAMEA* ofn) {
  ++g_saveDialogs;
  lstrcpynA(ofn->lpstrFile, g_clientPath.c_str(), static_cast<int>(ofn->nMaxFile));
  return TRUE;
}

// What the close dialog showed, and the answer given to it: a choice (0 server, 1 client
// file, 2 discard) pressed with OK, or -1 for Cancel.
struct CloseShown {
  bool seen = false;
  bool serverEnabled = false, clientEnabled = false;
  int checked = 0;
  std::string text;
};

class CloseAnswer {
 public:
  explicit CloseAnswer(int choice) : choice_(choice) {
    current() = this;
    timer_ = SetTimer(nullptr, 0, 20, OnTimer);
  }
  ~CloseAnswer() {
    KillTimer(nullptr, timer_);
    current() = nullptr;
  }
  CloseAnswer(const CloseAnswer&) = delete;
  CloseAnswer& operator=(const CloseAnswer&) = delete;
  CloseShown shown;
  // Answers for the dialogs after this one (the console asks again after a Cancel).
  int times = 1;

 private:
  static CloseAnswer*& current() {
    static CloseAnswer* answer = nullptr;
    return answer;
  }
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    CloseAnswer* self = current();
    if (!self || self->times <= 0) return;
    HWND d = qortest::FindTopWindow("#32770", Cp932("ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ  -  閉じる").c_str());
    if (!d || !GetDlgItem(d, IDC_TQOR_CLOSE_TEXT)) return;
    --self->times;
    self->shown.seen = true;
    self->shown.serverEnabled = IsWindowEnabled(GetDlgItem(d, IDC_TQOR_CLOSE_SERVER)) != FALSE;
    self->shown.clientEnabled = IsWindowEnabled(GetDlgItem(d, IDC_TQOR_CLOSE_CLIENT)) != FALSE;
    for (int id = IDC_TQOR_CLOSE_SERVER; id <= IDC_TQOR_CLOSE_DISCARD; ++id)
      if (IsDlgButtonChecked(d, id) == BST_CHECKED) self->shown.checked = id;
    self->shown.text = qortest::GetText(GetDlgItem(d, IDC_TQOR_CLOSE_TEXT));
    if (self->choice_ < 0) {
      qortest::ClickButton(d, IDCANCEL);
      return;
    }
    CheckRadioButton(d, IDC_TQOR_CLOSE_SERVER, IDC_TQOR_CLOSE_DISCARD, IDC_TQOR_CLOSE_SERVER + self->choice_);
    qortest::ClickButton(d, IDOK);
  }
  int choice_;
  UINT_PTR timer_ = 0;
};

// The console's loop as far as the wizard needs it: every message is offered to the modeless
// windows' keyboard handling before it is dispatched.
void routeKeys(DWORD ms = 60) {
  const DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (dlgIsModelessMessage(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(1);
  } while (GetTickCount() - start < ms);
}

class WizardOnTwoServers : public DocumentOnTwoServers {
 protected:
  void SetUp() override {
    DocumentOnTwoServers::SetUp();
    if (HasFatalFailure()) return;
    savedSave_ = admObjectsApi().GetSaveFileName;
    admObjectsApi().GetSaveFileName = AnswerSave;
    g_saveDialogs = 0;
    g_clientPath = root_ + "client\\wizard.def";
  }
  void TearDown() override {
    if (wizard()) {
      Boxes boxes;
      CloseAnswer discard(2);
      wizard()->OnClose();
    }
    if (g_partitionManager) SendMessageA(g_partitionManager->m_hWnd, WM_CLOSE, 0, 0);
    settle();
    admObjectsApi().GetSaveFileName = savedSave_;
    DocumentOnTwoServers::TearDown();
  }

  static TQorMCubeWizard* wizard() { return static_cast<TQorMCubeWizard*>(g_partitionWizard); }
  static HWND sheet() { return wizard() ? wizard()->m_hWnd : nullptr; }

  // Command 230 on ALPHA's browser showing Retail:Brews.
  TQorBrowserView* openManager() {
    HWND browser = findBrowser("ALPHA");
    EXPECT_NE(nullptr, browser);
    activate(browser);
    browse(browser, "Retail", "Brews");
    admShowPartitionManager();
    settle();
    EXPECT_NE(nullptr, g_partitionManager);
    return g_partitionManager;
  }

  // A click on a body row of a grid.
  static void clickRow(TQorRegionGrid& grid, int row) {
    int y = 0;
    for (int r = 0; r < row; ++r) y += static_cast<int>(grid.GetRowHeight(r));
    y += static_cast<int>(grid.GetRowHeight(row)) / 2;
    const int x = static_cast<int>(grid.GetColumnWidth(0) + grid.GetColumnWidth(1)) + 20;
    SendMessageA(grid.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(grid.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    settle();
  }

  static void command(UINT id) {
    SendMessageA(g_partitionManager->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    settle();
  }

  // Edit on Brews's partition to Target (replicated), with the lock box as given.
  TQorMCubeWizard* editTarget(bool lock = true) {
    TQorBrowserView* view = openManager();
    if (!view) return nullptr;
    CheckDlgButton(view->m_hWnd, IDC_TQOR_LOCK_FILES, lock ? BST_CHECKED : BST_UNCHECKED);
    clickRow(view->RightGrid(), 1);
    command(ID_TQOR_EDIT);
    return wizard();
  }

  static void press(int id) {
    qortest::ClickButton(sheet(), id);
    settle();
  }
  static int active() { return wizard()->GetActivePageIndex(); }
  static bool buttonEnabled(int id) { return IsWindowEnabled(GetDlgItem(sheet(), id)) != FALSE; }

  // The source text of the stored definition's first area, read back from both servers
  // through a session of its own.
  std::string storedArea() {
    std::unique_ptr<TQorMCubeBrowser> doc(new TQorMCubeBrowser("ALPHA", "Retail", "Brews"));
    EXPECT_EQ(1, doc->SetCurrentDatabase(doc->GetCurrent(), 1));
    for (int i = 0; doc->GetTargetAt(i); ++i) {
      if (path(TQorCube::From(doc->GetTargetAt(i)->GetRegionCube(0))) != kTarget) continue;
      TQorRegionMapEditor session(doc->DetachTargetAt(i), doc->GetCurrent(), 0, 0, 0);
      CString text;
      if (session.status) session.GetAreaSpec(0, text, 1);
      session.Discard();
      return static_cast<const char*>(text);
    }
    return "(no definition)";
  }

  BOOL(WINAPI* savedSave_)(OPENFILENAMEA*) = nullptr;
};

TEST_F(WizardOnTwoServers, EditOpensOneWizardWhoseButtonsAndTabsReachEveryPage) {
  ASSERT_NE(nullptr, editTarget());
  HWND w = sheet();
  ASSERT_TRUE(IsWindow(w));
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(Cp932("ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ"), qortest::GetText(w));
  EXPECT_EQ(6, wizard()->GetPageCount());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(g_partitionManager->m_hWnd, IDC_TQOR_EDIT)));
  // The control's own buttons are gone; the strip's four are shown, right to left Help,
  // Close, Next, Back, 90 pixels apart.
  for (int id : {IDOK, IDCANCEL, IDHELP}) {
    HWND b = GetDlgItem(w, id);
    EXPECT_TRUE(!b || !IsWindowVisible(b)) << id;
  }
  RECT help, back, window;
  GetWindowRect(GetDlgItem(w, ID_TQOR_FRAMEWORK_HELP), &help);
  GetWindowRect(GetDlgItem(w, ID_TQOR_WIZ_BACK), &back);
  GetWindowRect(w, &window);
  EXPECT_EQ(window.right - 10, help.right);
  EXPECT_EQ(window.bottom - 34, help.top);
  EXPECT_EQ(270, help.left - back.left);
  EXPECT_EQ(80, back.right - back.left);
  EXPECT_EQ(Cp932("閉じる"), qortest::GetText(GetDlgItem(w, ID_TQOR_WIZ_CLOSE)));
  // Centred over the Partition Manager it was opened from.
  RECT manager;
  GetWindowRect(g_partitionManager->m_hWnd, &manager);
  const POINT centre = {(window.left + window.right) / 2, (window.top + window.bottom) / 2};
  EXPECT_TRUE(PtInRect(&manager, centre)) << window.left << "," << window.top;
  EXPECT_NEAR((manager.left + manager.right) / 2, centre.x, 2);

  // A second request only brings the open wizard forward.
  command(ID_TQOR_NEW);
  EXPECT_EQ(w, sheet());

  EXPECT_EQ(0, active());
  EXPECT_FALSE(buttonEnabled(ID_TQOR_WIZ_BACK));
  EXPECT_TRUE(buttonEnabled(ID_TQOR_WIZ_NEXT));
  for (int page = 1; page < 6; ++page) {
    press(ID_TQOR_WIZ_NEXT);
    EXPECT_EQ(page, active());
  }
  EXPECT_FALSE(buttonEnabled(ID_TQOR_WIZ_NEXT));
  EXPECT_TRUE(buttonEnabled(ID_TQOR_WIZ_BACK));
  EXPECT_EQ(GetDlgItem(w, ID_TQOR_WIZ_BACK), GetFocus());
  press(ID_TQOR_WIZ_BACK);
  EXPECT_EQ(4, active());
  EXPECT_TRUE(buttonEnabled(ID_TQOR_WIZ_NEXT));
  EXPECT_EQ(GetDlgItem(w, ID_TQOR_WIZ_NEXT), GetFocus());

  // Tabs by click, then by the arrow keys, which stay on the tabs.
  HWND tab = wizard()->GetTabControl();
  for (int page : {0, 5, 2}) {
    RECT r;
    TabCtrl_GetItemRect(tab, page, &r);
    qortest::PostClick(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    routeKeys();
    EXPECT_EQ(page, active());
  }
  SetFocus(tab);
  qortest::PressKey(tab, VK_RIGHT);
  routeKeys();
  EXPECT_EQ(3, active());
  qortest::PressKey(tab, VK_LEFT);
  routeKeys();
  qortest::PressKey(tab, VK_LEFT);
  routeKeys();
  EXPECT_EQ(1, active());
  EXPECT_EQ(tab, GetFocus());
}

TEST_F(WizardOnTwoServers, KeysMoveWithinAPageAndReachTheStripThroughTheConsolesList) {
  ASSERT_NE(nullptr, editTarget());
  press(ID_TQOR_WIZ_NEXT);  // the connection information page
  ASSERT_EQ(1, active());
  HWND page = wizard()->GetActivePage()->m_hWnd;
  HWND sourceUser = GetDlgItem(page, IDC_TQOR_CINFO_SOURCE_USER);
  SetFocus(sourceUser);
  qortest::PressKey(sourceUser, VK_TAB);
  routeKeys();
  EXPECT_EQ(GetDlgItem(page, IDC_TQOR_CINFO_SOURCE_PASSWORD), GetFocus());
  // A mnemonic of the page: "ﾊﾟｽﾜｰﾄﾞ(&W):" labels the target's password.
  PostMessageA(GetFocus(), WM_SYSCHAR, 'w', 0x20000000);
  routeKeys();
  EXPECT_EQ(GetDlgItem(page, IDC_TQOR_CINFO_TARGET_PASSWORD), GetFocus());
  // Tab from the page's last control leaves the page for the wizard's own buttons.
  qortest::PressKey(GetFocus(), VK_TAB);
  routeKeys();
  EXPECT_EQ(sheet(), GetParent(GetFocus()));
  // Enter in a field presses the default button, Next.
  SetFocus(sourceUser);
  qortest::PressKey(sourceUser, VK_RETURN);
  routeKeys();
  EXPECT_EQ(2, active());
}

// The summary page shows the session as it stands at each paint.
TEST_F(WizardOnTwoServers, SummaryPageShowsTheSessionAtEveryPaint) {
  ASSERT_NE(nullptr, editTarget());
  wizard()->SetActivePage(5);
  settle();
  HWND page = wizard()->GetActivePage()->m_hWnd;
  auto shown = [page] {
    std::string out;
    for (int id : {IDC_TQOR_SUMMARY_SOURCE, IDC_TQOR_SUMMARY_TARGET, IDC_TQOR_SUMMARY_KIND, IDC_TQOR_SUMMARY_AREAS,
                   IDC_TQOR_SUMMARY_VALIDATED, IDC_TQOR_SUMMARY_FROM_CLIENT})
      out += qortest::GetText(GetDlgItem(page, id)) + "|";
    return out;
  };
  EXPECT_EQ(std::string(kBrews) + "|" + kTarget + "|" + Cp932("複製|1|不明|いいえ|"), shown());
  TQorRegionMapEditor* session = wizard()->Editor();
  ASSERT_EQ(1, session->SetAreaSpec(1, "Qtr8", 1));
  session->validationState = 1;
  RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(std::string(kBrews) + "|" + kTarget + "|" + Cp932("複製|2|はい|いいえ|"), shown());
  // A change after the validation: not validated.
  ASSERT_EQ(1, session->SetAreaSpec(1, "Qtr9", 0));
  RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(std::string(kBrews) + "|" + kTarget + "|" + Cp932("複製|2|いいえ|いいえ|"), shown());
  // The picture is drawn inside the frame's corner.
  HWND frame = GetDlgItem(page, IDC_TQOR_SUMMARY_PICTURE);
  RECT r;
  GetWindowRect(frame, &r);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  HDC dc = GetDC(page);
  const COLORREF drum = GetPixel(dc, r.left + 2 + 10, r.top + 2 + 10);  // inside the source drum
  ReleaseDC(page, dc);
  EXPECT_EQ(RGB(255, 255, 0), drum);

  // Help shows the active page's topic.
  g_helpTopics.clear();
  auto savedHelp = tqorConsole().showHelp;
  tqorConsole().showHelp = RecordHelp;
  press(ID_TQOR_FRAMEWORK_HELP);
  tqorConsole().showHelp = savedHelp;
  EXPECT_EQ(std::vector<DWORD>{TQOR_HELP_WIZ_SUMMARY}, g_helpTopics);
}

TEST_F(WizardOnTwoServers, UnchangedClosesAtOnceAndReleasesOnlyItsOwnLocks) {
  ASSERT_NE(nullptr, editTarget());
  EXPECT_EQ(1u, GetCubeFromPath(kBrews)->HoldsLock());
  EXPECT_EQ(1u, GetCubeFromPath(kTarget)->HoldsLock());
  {
    CloseAnswer answer(-1);
    Boxes boxes;
    press(ID_TQOR_WIZ_CLOSE);
    EXPECT_FALSE(answer.shown.seen);
    EXPECT_TRUE(boxes.shown.empty());
  }
  EXPECT_EQ(nullptr, g_partitionWizard);
  expectReleased(kBrews);
  expectReleased(kTarget);
  EXPECT_EQ("-", storeLockOwner(QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
  clickRow(g_partitionManager->RightGrid(), 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(g_partitionManager->m_hWnd, IDC_TQOR_EDIT)));

  // Another user's lock on the target stays when the wizard (not locking) closes.
  uint16_t access = 0;
  QORHCTX planner = 0;
  ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, "BETA", "planner", "planner-pw", &access, &planner));
  ASSERT_EQ(0, g_real.QorLockObject(planner, QOR_OBJ_PARTITION, "Sales", "Target", "Target"));
  ASSERT_NE(nullptr, editTarget(false));
  press(ID_TQOR_WIZ_CLOSE);
  EXPECT_EQ(nullptr, g_partitionWizard);
  EXPECT_EQ("planner", storeLockOwner(QOR_OBJ_PARTITION, "Sales", "Target", "Target", planner));
}

TEST_F(WizardOnTwoServers, EachChoiceOfTheCloseDialogAfterAChange) {
  struct Row {
    const char* what;
    int choice;
    const char* area;
    bool stored;
    bool clientFile;
  } rows[] = {
      {"server", 0, "Qtr4", true, false},
      {"client file, releasing both locks", 1, "Qtr5", false, true},
      {"discard", 2, "Qtr6", false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DeleteFileA(g_clientPath.c_str());
    const std::string before = storedArea();
    ASSERT_NE(nullptr, editTarget());
    ASSERT_EQ(1, wizard()->Editor()->SetAreaSpec(0, r.area, 1));
    const int listsBefore = g_listCalls;
    Boxes boxes;
    // Saving to a client file offers to unlock each side's object.
    if (r.clientFile) boxes.answers = {IDYES, IDYES};
    {
      CloseAnswer answer(r.choice);
      press(ID_TQOR_WIZ_CLOSE);
      EXPECT_TRUE(answer.shown.seen);
    }
    EXPECT_EQ(nullptr, g_partitionWizard);
    EXPECT_EQ(r.clientFile ? 2u : 0u, boxes.shown.size());
    EXPECT_GT(g_listCalls, listsBefore);  // the Partition Manager was refreshed
    expectReleased(kBrews);
    expectReleased(kTarget);
    EXPECT_EQ(r.stored ? std::string(r.area) : before, storedArea());
    EXPECT_EQ(r.clientFile ? 1 : 0, g_saveDialogs);
    g_saveDialogs = 0;
    if (r.clientFile) {
      TQorRegionMapEditor opened(TQorRegionMap::CreateFromFile(g_clientPath.c_str()), GetCubeFromPath(kBrews), 0, 0, 1);
      CString text;
      opened.GetAreaSpec(0, text, 1);
      EXPECT_STREQ(r.area, text);
      opened.Discard();
    } else {
      EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(g_clientPath.c_str()));
    }
  }
}

TEST_F(WizardOnTwoServers, AFailedCommitOrClientSaveKeepsTheWizardWithItsEdits) {
  ASSERT_NE(nullptr, editTarget());
  TQorRegionMapEditor* session = wizard()->Editor();
  ASSERT_EQ(1, session->SetAreaSpec(0, "Qtr4", 1));
  g_failAt["activate"] = 0;
  {
    Boxes boxes;
    CloseAnswer answer(0);
    press(ID_TQOR_WIZ_CLOSE);
    EXPECT_TRUE(answer.shown.seen);
  }
  ASSERT_NE(nullptr, wizard());
  EXPECT_TRUE(IsWindow(sheet()));
  EXPECT_EQ(session, wizard()->Editor());
  EXPECT_EQ(1u, session->modified);
  CString text;
  session->GetAreaSpec(0, text, 1);
  EXPECT_STREQ("Qtr4", text);

  // A client file that cannot be written: the writer's box, then code 34 naming the file;
  // the wizard stays.
  g_clientPath = root_ + "no such folder\\wizard.def";
  {
    Boxes boxes;
    CloseAnswer answer(1);
    press(ID_TQOR_WIZ_CLOSE);
    EXPECT_TRUE(answer.shown.seen);
    ASSERT_EQ(2u, boxes.shown.size());
    EXPECT_NE(std::string::npos, boxes.shown[1].text.find("no such folder\\wizard.def"));
  }
  ASSERT_NE(nullptr, wizard());
  EXPECT_EQ(1u, session->modified);
  session->GetAreaSpec(0, text, 1);
  EXPECT_STREQ("Qtr4", text);

  // The next try with the servers answering again commits. The failed commit let its locks
  // go, so it asks first whether to overwrite the unlocked objects' definition.
  g_failAt.clear();
  g_seen.clear();
  {
    Boxes boxes;
    boxes.answers = {IDYES};
    CloseAnswer answer(0);
    press(ID_TQOR_WIZ_CLOSE);
    EXPECT_EQ(1u, boxes.shown.size());
  }
  EXPECT_EQ(nullptr, g_partitionWizard);
  EXPECT_EQ("Qtr4", storedArea());
}

TEST_F(WizardOnTwoServers, CloseDialogOffersWhatTheDefinitionAllows) {
  const std::string warning = Cp932("警告:このｾｯｼｮﾝ中にはまだ検証していません!");
  struct Row {
    const char* what;
    bool isNew;
    std::function<void(TQorRegionMapEditor*)> change;
    bool validated;
    bool server;
    const char* reason;  // the line that says why the server is not offered
  } rows[] = {
      {"complete and validated", false, [](TQorRegionMapEditor* s) { s->SetSideNote("note", 1); }, true, true, ""},
      {"complete, not validated", false, [](TQorRegionMapEditor* s) { s->SetSideNote("note", 1); }, false, true, ""},
      {"an area without its target", false, [](TQorRegionMapEditor* s) { s->SetAreaSpec(1, "Qtr9", 1); }, false, false,
       "不完全な領域ﾏｯﾋﾟﾝｸﾞ｡"},
      {"the target's log-in missing", false, [](TQorRegionMapEditor* s) { EXPECT_EQ(1, s->SetSideLogin("admin", "", 0)); },
       false, false, "ｻｰﾊﾞに保存するには､ｿｰｽとﾀｰｹﾞｯﾄ両方のﾛｸﾞｲﾝ (ﾕｰｻﾞ名とﾊﾟｽﾜｰﾄﾞ) が必要です｡"},
      {"a new partition", true, [](TQorRegionMapEditor* s) { s->SetAreaSpec(0, "Qtr1", 1); }, false, false,
       "無効なｻｰﾊﾞ接続!"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (r.isNew) {
      ASSERT_NE(nullptr, openManager());
      command(ID_TQOR_NEW);
    } else {
      ASSERT_NE(nullptr, editTarget());
    }
    ASSERT_NE(nullptr, wizard());
    TQorRegionMapEditor* session = wizard()->Editor();
    r.change(session);
    if (r.validated) session->validationState = 1;
    Boxes boxes;
    CloseShown shown;
    {
      CloseAnswer answer(-1);
      press(ID_TQOR_WIZ_CLOSE);
      shown = answer.shown;
    }
    ASSERT_TRUE(shown.seen);
    ASSERT_NE(nullptr, wizard());  // Cancel keeps it
    EXPECT_EQ(r.server, shown.serverEnabled);
    EXPECT_TRUE(shown.clientEnabled);
    EXPECT_EQ(r.server ? IDC_TQOR_CLOSE_SERVER : IDC_TQOR_CLOSE_CLIENT, shown.checked);
    const std::string definition =
        r.isNew ? std::string(kBrews) + " To " + kBrews : std::string(kBrews) + " To " + kTarget;
    const std::string reason = *r.reason ? "\r\n" + Cp932(r.reason) : std::string();
    EXPECT_EQ((r.validated ? definition : definition + "\r\n" + warning) + reason, shown.text);
    CloseAnswer discard(2);
    press(ID_TQOR_WIZ_CLOSE);
    EXPECT_EQ(nullptr, g_partitionWizard);
  }
}

TEST_F(WizardOnTwoServers, ConsoleCloseAsksTheModifiedWizardFirst) {
  const std::string before = storedArea();
  ASSERT_NE(nullptr, editTarget());
  ASSERT_EQ(1, wizard()->Editor()->SetAreaSpec(0, "Qtr4", 1));
  {
    CloseAnswer answer(-1);
    answer.times = 2;
    SendMessageA(g_hwndFrame, WM_CLOSE, 0, 0);
    settle();
    EXPECT_TRUE(answer.shown.seen);
    EXPECT_TRUE(IsWindow(g_hwndFrame));
    ASSERT_NE(nullptr, wizard());
    EXPECT_EQ(0, SendMessageA(g_hwndFrame, WM_QUERYENDSESSION, 0, 0));
    EXPECT_EQ(0, answer.times);
  }
  ASSERT_NE(nullptr, wizard());
  {
    Boxes boxes;
    CloseAnswer answer(2);
    EXPECT_EQ(1, SendMessageA(g_hwndFrame, WM_QUERYENDSESSION, 0, 0));
    EXPECT_TRUE(answer.shown.seen);
    EXPECT_TRUE(boxes.shown.empty());
  }
  EXPECT_EQ(nullptr, g_partitionWizard);
  expectReleased(kBrews);
  expectReleased(kTarget);
  EXPECT_EQ(before, storedArea());
  // Without a wizard the console is not held.
  EXPECT_EQ(1, admPartitionMayClose());
}

// The wizard's close roads through the console's own message loop: this program starts a
// copy of itself whose WizardOnTwoServers.ConsoleLoopPeer opens the Partition Manager and
// runs the console's loop; the roads are driven from here with posted messages, as a user's
// mouse and keys arrive, and after each close the console must answer within a second.
const char kLoopPeerVar[] = "QORTEST_WIZARD_LOOP";
const UINT kPeerSelectTarget = WM_APP + 1;
const UINT kPeerChangeArea = WM_APP + 2;

LRESULT CALLBACK LoopPeerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kPeerSelectTarget && g_partitionManager) {
    // A click on the right grid's first body row, Brews's partition to Target.
    TQorRegionGrid& grid = g_partitionManager->RightGrid();
    const int y = static_cast<int>(grid.GetRowHeight(0) + grid.GetRowHeight(1) / 2);
    const int x = static_cast<int>(grid.GetColumnWidth(0) + grid.GetColumnWidth(1)) + 20;
    SendMessageA(grid.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(grid.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    return 1;
  }
  if (msg == kPeerChangeArea) {
    auto* w = static_cast<TQorMCubeWizard*>(g_partitionWizard);
    return w && w->Editor()->SetAreaSpec(0, "Qtr8", 1) == 1;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST_F(WizardOnTwoServers, ConsoleLoopPeer) {
  char folder[MAX_PATH];
  if (!GetEnvironmentVariableA(kLoopPeerVar, folder, sizeof folder))
    GTEST_SKIP() << "started by WizardConsoleLoop only";
  ASSERT_NE(nullptr, openManager());
  Boxes boxes;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = LoopPeerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QorWizardLoopPeer";
  RegisterClassA(&wc);
  HWND helper = CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
  {
    std::ofstream ready(std::string(folder) + "\\ready.txt");
    ready << reinterpret_cast<uintptr_t>(g_hwndFrame) << " " << reinterpret_cast<uintptr_t>(g_partitionManager->m_hWnd)
          << " " << reinterpret_cast<uintptr_t>(helper) << "\n";
  }
  // The console's loop until its frame closes; the loop ends the application itself.
  app_.Run();
  started_ = false;
  g_hwndFrame = nullptr;
  g_hwndMDIClient = nullptr;
  DestroyWindow(helper);
  std::ofstream(std::string(folder) + "\\result.txt") << "ended\n";
}

class LoopPeer {
 public:
  explicit LoopPeer(const std::string& folder) : folder_(folder) {
    CreateDirectoryA(folder.c_str(), nullptr);
    DeleteFileA((folder + "\\ready.txt").c_str());
    DeleteFileA((folder + "\\result.txt").c_str());
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    SetEnvironmentVariableA(kLoopPeerVar, folder.c_str());
    qortest::UnshardChildren();
    std::string command = std::string("\"") + self + "\" --gtest_filter=WizardOnTwoServers.ConsoleLoopPeer";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    started_ = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_) != 0;
    SetEnvironmentVariableA(kLoopPeerVar, nullptr);
  }
  ~LoopPeer() {
    if (!started_) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 7);
    WaitForSingleObject(pi_.hProcess, 60000);
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }
  // Waits (up to two minutes) for the peer's windows.
  bool ready() {
    for (int i = 0; i < 1200 && started_; ++i) {
      std::ifstream in(folder_ + "\\ready.txt");
      uintptr_t f = 0, m = 0, h = 0;
      if (in >> f >> m >> h) {
        frame = reinterpret_cast<HWND>(f);
        manager = reinterpret_cast<HWND>(m);
        helper = reinterpret_cast<HWND>(h);
        return true;
      }
      Sleep(100);
    }
    return false;
  }
  // The console answers a message within a second.
  bool answers() const {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
  }
  std::string result() const {
    if (!started_ || WaitForSingleObject(pi_.hProcess, 60000) != WAIT_OBJECT_0) return "";
    std::ifstream in(folder_ + "\\result.txt");
    std::string text;
    std::getline(in, text);
    return text;
  }
  HWND frame = nullptr, manager = nullptr, helper = nullptr;

 private:
  std::string folder_;
  PROCESS_INFORMATION pi_ = {};
  bool started_ = false;
};

// A top-level window of the peer with this caption, once it shows (up to ten seconds).
HWND awaitWindow(const std::string& caption) {
  for (int i = 0; i < 1000; ++i) {
    if (HWND w = FindWindowA("#32770", caption.c_str()))
      if (IsWindowVisible(w)) return w;
    Sleep(10);
  }
  return nullptr;
}

bool awaitGone(HWND w) {
  for (int i = 0; i < 1000 && IsWindow(w); ++i) Sleep(10);
  return !IsWindow(w);
}

TEST(WizardConsoleLoop, EveryCloseRoadLeavesTheConsoleAnswering) {
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  LoopPeer peer(std::string(cwd) + "\\wizard-loop");
  ASSERT_TRUE(peer.ready());
  ASSERT_TRUE(peer.answers());
  enum How { kMouse, kEscape, kTitleBar };
  enum Choice { kNoDialog = -2, kCancelThenDiscard = -1, kServer = 0, kClient = 1, kDiscard = 2 };
  struct Road {
    const char* what;
    bool edit;  // Edit on the selected partition, else New from the manager's menu
    bool change;
    How how;
    int choice;
  } roads[] = {
      {"New, then Close at once", false, false, kMouse, kNoDialog},
      {"New, then Escape", false, false, kEscape, kNoDialog},
      {"New, then the title bar's close", false, false, kTitleBar, kNoDialog},
      {"Edit, then Close unchanged", true, false, kMouse, kNoDialog},
      {"Edit, a change saved to the server", true, true, kMouse, kServer},
      {"Edit, a change saved to a client file", true, true, kMouse, kClient},
      {"Edit, a change discarded by keyboard", true, true, kEscape, kDiscard},
      {"Edit, the question cancelled, then discarded", true, true, kTitleBar, kCancelThenDiscard},
  };
  const std::string wizardCaption = Cp932("ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ");
  const std::string closeCaption = Cp932("ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ  -  閉じる");
  for (const Road& r : roads) {
    SCOPED_TRACE(r.what);
    if (r.edit) {
      DWORD_PTR done = 0;
      SendMessageTimeoutA(peer.helper, kPeerSelectTarget, 0, 0, SMTO_ABORTIFHUNG, 5000, &done);
      PostMessageA(peer.manager, WM_COMMAND, MAKEWPARAM(ID_TQOR_EDIT, BN_CLICKED), 0);
    } else {
      PostMessageA(peer.manager, WM_COMMAND, MAKEWPARAM(ID_TQOR_NEW, 0), 0);
    }
    HWND sheet = awaitWindow(wizardCaption);
    ASSERT_NE(nullptr, sheet);
    if (r.change) {
      DWORD_PTR changed = 0;
      ASSERT_NE(0, SendMessageTimeoutA(peer.helper, kPeerChangeArea, 0, 0, SMTO_ABORTIFHUNG, 5000, &changed));
      ASSERT_EQ(1u, changed);
    }
    for (int attempt = 0; attempt < (r.choice == kCancelThenDiscard ? 2 : 1); ++attempt) {
      switch (attempt ? kMouse : r.how) {
        case kMouse: {
          HWND close = GetDlgItem(sheet, ID_TQOR_WIZ_CLOSE);
          PostMessageA(close, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
          PostMessageA(close, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
          break;
        }
        case kEscape:
          PostMessageA(GetDlgItem(sheet, ID_TQOR_WIZ_NEXT), WM_KEYDOWN, VK_ESCAPE, 1);
          PostMessageA(GetDlgItem(sheet, ID_TQOR_WIZ_NEXT), WM_KEYUP, VK_ESCAPE, 0xC0000001);
          break;
        case kTitleBar: PostMessageA(sheet, WM_SYSCOMMAND, SC_CLOSE, 0); break;
      }
      if (r.choice == kNoDialog) break;
      HWND question = awaitWindow(closeCaption);
      ASSERT_NE(nullptr, question);
      if (r.choice == kCancelThenDiscard && attempt == 0) {
        PostMessageA(question, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        ASSERT_TRUE(awaitGone(question));
        EXPECT_TRUE(peer.answers());
        EXPECT_TRUE(IsWindow(sheet)) << "Cancel keeps the wizard";
        continue;
      }
      const int choice = r.choice == kCancelThenDiscard ? kDiscard : r.choice;
      CheckRadioButton(question, IDC_TQOR_CLOSE_SERVER, IDC_TQOR_CLOSE_DISCARD, IDC_TQOR_CLOSE_SERVER + choice);
      PostMessageA(question, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(question, IDOK)));
    }
    EXPECT_TRUE(awaitGone(sheet));
    EXPECT_TRUE(peer.answers()) << "the console hangs after the wizard closed";
    if (HasFailure()) break;
  }
  PostMessageA(peer.frame, WM_CLOSE, 0, 0);
  EXPECT_EQ("ended", peer.result());
}

}  // namespace
