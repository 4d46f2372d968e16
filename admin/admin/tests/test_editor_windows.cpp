#include <gtest/gtest.h>

#include "test_editor_support.h"

namespace {
using namespace editortest;

// --- Window placement and list drawing ------------------------------------------------------

TEST(EditorWindows, CenteredWindowsLandOnMultiplesOfEight) {
  int screenW = GetSystemMetrics(SM_CXSCREEN);
  int screenH = GetSystemMetrics(SM_CYSCREEN);
  for (int width : {100, 101, 333, 640, 7}) {
    SCOPED_TRACE(width);
    HWND wnd = CreateWindowA("STATIC", "", WS_POPUP, 3, 5, width, 51, nullptr, nullptr, nullptr, nullptr);
    admCenterWindow(wnd);
    RECT r;
    GetWindowRect(wnd, &r);
    EXPECT_EQ(r.left % 8, 0);
    EXPECT_EQ(r.left, ((screenW - width) / 2 + 4) & ~7);
    EXPECT_EQ(r.top, (screenH - 51) / 2);
    EXPECT_EQ(r.right - r.left, width);
    DestroyWindow(wnd);
  }
}

// --- MDI children ---------------------------------------------------------------------------

LPARAM g_createParam = 0;

LRESULT CALLBACK EditorProbeProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    g_createParam = reinterpret_cast<MDICREATESTRUCTA*>(cs->lpCreateParams)->lParam;
  }
  return DefMDIChildProcA(wnd, msg, wp, lp);
}

const char kProbeClass[] = "EditorServicesProbe";

void RegisterProbe() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = EditorProbeProc;
  wc.cbWndExtra = ADM_WL_CHILD_BYTES;
  wc.hInstance = g_hInstance;
  wc.lpszClassName = kProbeClass;
  RegisterClassA(&wc);
}

AdmObjectRecord* NewRecord(const AdmObjectRecord& from) {
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  *record = from;
  return record;
}

Calls g_unlocks;

QORSTS QORAPI FakeUnlock(QORHCTX context, uint32_t type, const char* app, const char* db, const char* object) {
  g_unlocks.push_back("unlock " + std::to_string(context) + " " + std::to_string(type) + " " + app + " " + db +
                      " " + object);
  return 0;
}

// A started console with the product's messages, the probe child class, two connections
// and the unlock call watched.
class EditorConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = new ConsoleRun();
    ASSERT_TRUE(run_->started);
    CloseChildren();
    messages_ = new ProductMessages();
    connections_ = new TwoConnections();
    RegisterProbe();
    saved_ = admEditorApi();
    admEditorApi().QorUnlockObject = FakeUnlock;
    g_unlocks.clear();
  }
  void TearDown() override {
    CloseChildren();
    delete connections_;
    admEditorApi() = saved_;
    delete messages_;
    delete run_;
  }
  static void CloseChildren() {
    for (HWND child; (child = GetWindow(g_hwndMDIClient, GW_CHILD)) != nullptr;) admCloseMdiChild(child);
  }
  HWND Open(const AdmObjectRecord& from, const char* title = "probe", BOOL minimized = FALSE) {
    return admCreateMdiChild(title, kProbeClass, NewRecord(from), 0, minimized, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT);
  }
  ConsoleRun* run_ = nullptr;
  ProductMessages* messages_ = nullptr;
  TwoConnections* connections_ = nullptr;
  AdmEditorApi saved_;
};

TEST_F(EditorConsole, ChildCarriesItsRecordTitleAndCreationParameter) {
  AdmObjectRecord* record = NewRecord(Record(1, "srv1", "Retail", "Brews", "Brews"));
  HWND child = admCreateMdiChild(nullptr, kProbeClass, record, 0x1234, FALSE, 10, 20, 300, 200);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(admGetRecord(child), record);
  EXPECT_EQ(g_createParam, 0x1234);
  EXPECT_EQ(qortest::GetText(child), messages_->Text(IDS_UNTITLED_OBJECT));
  EXPECT_FALSE(messages_->Text(IDS_UNTITLED_OBJECT).empty());
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_FALSE(IsIconic(child));
  EXPECT_EQ(GetParent(child), g_hwndMDIClient);

  HWND small = Open(Record(0, "", "", "", ""), "small", TRUE);
  ASSERT_NE(small, nullptr);
  EXPECT_TRUE(IsIconic(small));
  EXPECT_EQ(qortest::GetText(small), "small");

  AdmObjectRecord kept = Record(0, "", "", "", "");
  EXPECT_EQ(admCreateMdiChild("x", "NoSuchEditorClass", &kept, 0, FALSE, 0, 0, 10, 10), nullptr);
}

struct CloseRow {
  const char* what;
  AdmObjectRecord record;
  BOOL noUnlock;
  const char* unlock;  // the expected call, or null
};

TEST_F(EditorConsole, ClosingUnlocksOnlyLockedObjectsOfConnectedServers) {
  const CloseRow rows[] = {
      {"outline", Record(1, "srv1", "Retail", "Brews", "Brews", ADM_KIND_OUTLINE), FALSE,
       "unlock 12 1 Retail Brews Brews"},
      {"report script", Record(1, "srv1", "Retail", "Brews", "Rep1", ADM_KIND_REPORT), FALSE,
       "unlock 12 4 Retail Brews Rep1"},
      {"calc script", Record(1, "Srv2", "Demo", "Brews", "Calc1", ADM_KIND_CALC), FALSE,
       "unlock 15 2 Demo Brews Calc1"},
      {"rules file", Record(1, "SRV1", "Retail", "Brews", "Load", ADM_KIND_RULES), FALSE,
       "unlock 12 8 Retail Brews Load"},
      {"opened without a lock", Record(1, "srv1", "Retail", "Brews", "Brews", ADM_KIND_OUTLINE), TRUE, nullptr},
      {"server no longer connected", Record(1, "srv3", "Retail", "Brews", "Brews", ADM_KIND_OUTLINE), FALSE,
       nullptr},
      {"new object without a name", Record(1, "srv1", "Retail", "Brews", "", ADM_KIND_CALC), FALSE, nullptr},
      {"client object", Record(0, "", "Retail", "Brews", "Brews", ADM_KIND_OUTLINE), FALSE, nullptr},
      {"server object without a server name", Record(1, "", "Retail", "Brews", "Brews", ADM_KIND_OUTLINE), FALSE,
       nullptr},
      {"server browser", Record(1, "srv1", "Retail", "Brews", "Brews", ADM_KIND_FOLDER), FALSE, nullptr},
      {"text viewer", Record(1, "srv1", "Retail", "Brews", "Brews", ADM_KIND_VIEWER), FALSE, nullptr},
  };
  for (const CloseRow& row : rows) {
    SCOPED_TRACE(row.what);
    AdmObjectRecord record = row.record;
    record.noUnlock = row.noUnlock;
    record.fileName = memStrDup("C:\\temp\\QOR00001.TMP", __FILE__, __LINE__);
    HWND child = Open(record);
    ASSERT_NE(child, nullptr);
    g_unlocks.clear();
    EXPECT_EQ(admCloseMdiChild(child), 0);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(g_unlocks, row.unlock ? Calls{row.unlock} : Calls{});
  }
}

struct QueryRow {
  const char* what;
  LONG_PTR flags;
  int press;   // 0: no question expected
  int result;  // of admQuerySaveChanges
  Calls calls;
};

TEST_F(EditorConsole, SaveQuestionOfAModifiedEditor) {
  HWND child = Open(Record(1, "srv1", "Retail", "Brews", "Calc1", ADM_KIND_CALC));
  ASSERT_NE(child, nullptr);
  const QueryRow rows[] = {
      {"unmodified", 0, 0, 0, {}},
      {"yes saves and a failed save keeps it open", 1, IDYES, 1, {"admSaveDocument 0"}},
      {"no closes without saving", 3, IDNO, 0, {}},
      {"cancel keeps it open", 1, IDCANCEL, 1, {}},
  };
  char format[100] = "";
  LoadStringA(g_hMessageLib, IDS_SAVE_CHANGES_FORMAT, format, sizeof format);
  char expectedText[300];
  snprintf(expectedText, sizeof expectedText, format, messages_->Text(IDS_KIND_CALC_SCRIPT).c_str(),
           "srv1:Retail:Brews:Calc1");
  for (const QueryRow& row : rows) {
    SCOPED_TRACE(row.what);
    SetWindowLongPtrA(child, ADM_WL_FLAGS, row.flags);
    qortest::DialogWatcher watcher;
    if (row.press) watcher.ThenPress(row.press);
    ConsoleHarness::Take();
    EXPECT_EQ(admQuerySaveChanges(child), row.result);
    EXPECT_EQ(ConsoleHarness::Take(), row.calls);
    std::vector<qortest::SeenDialog> seen = watcher.Seen();
    ASSERT_EQ(seen.size(), row.press ? 1u : 0u);
    if (row.press) {
      EXPECT_TRUE(seen[0].messageBox);
      EXPECT_EQ(seen[0].text, expectedText);
      EXPECT_EQ(seen[0].caption, messages_->Text(IDS_SAVE_CHANGES_CAPTION));
    }
  }
  SetWindowLongPtrA(child, ADM_WL_FLAGS, 0);
}

struct FolderRow {
  const char* server;
  int expected;  // index of the window, -1 for none
};

TEST_F(EditorConsole, FolderWindowOfAServerOrOfTheClient) {
  HWND windows[] = {
      Open(Record(1, "srv1", "Retail", "Brews", "Brews", ADM_KIND_OUTLINE)),
      Open(Record(1, "srv1", "", "", "", ADM_KIND_FOLDER)),
      Open(Record(0, "", "", "", "", ADM_KIND_FOLDER)),
      Open(Record(1, "Srv2", "", "", "", ADM_KIND_FOLDER), "iconic", TRUE),
  };
  const FolderRow rows[] = {
      {"srv1", 1}, {"SRV1", 1}, {"srv2", 3}, {nullptr, 2}, {"", 2}, {"srv3", -1},
  };
  for (const FolderRow& row : rows) {
    SCOPED_TRACE(row.server ? row.server : "(null)");
    EXPECT_EQ(admFindFolderWindow(row.server), row.expected < 0 ? nullptr : windows[row.expected]);
  }
  admCloseMdiChild(windows[2]);
  EXPECT_EQ(admFindFolderWindow(nullptr), nullptr);
}

TEST_F(EditorConsole, StatusTextFromAMessageStringAndInitialMenu) {
  HWND bar = GetDlgItem(g_hwndFrame, 101);
  admSetStatusText(nullptr, g_hMessageLib, IDS_SAVE_CHANGES_CAPTION);
  EXPECT_EQ(qortest::GetText(bar), messages_->Text(IDS_SAVE_CHANGES_CAPTION));
  admSetStatusText(nullptr, nullptr, IDS_SAVE_CHANGES_CAPTION);
  EXPECT_EQ(qortest::GetText(bar), "");
  admSetStatusLine("plain");
  admSetStatusText(nullptr, g_hMessageLib, 0);
  EXPECT_EQ(qortest::GetText(bar), "");

  HWND child = Open(Record(1, "srv1", "Retail", "Brews", "Brews"));
  SendMessageA(g_hwndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(g_hMenuFolder),
               reinterpret_cast<LPARAM>(g_hMenuFolderWindow));
  admSetInitialMenu(child);
  EXPECT_EQ(GetMenu(g_hwndFrame), g_hMenuInit);
}
}  // namespace
