// The partition information dialog and the repair of dangling definitions, in the console on
// two servers of the embedded store: every text of the information dialog over a table of
// cases, the Info command gathering from both servers, and the repair dialogs reached from
// the Partition Manager and from the load, each checking both servers and the locks after.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adm_limtext.h"
#include "adm_entry.h"
#include "gui_test.h"
#include "tqor_browserview.h"
#include "tqor_dialogs.h"
#include "tqor_ids.h"
#include "tqor_repair.h"
#include "tqor_two_servers.h"

using objtest::settle;
using tqortest::Boxes;
using tqortest::Cp932;

namespace {

using Texts = std::vector<std::string>;

std::string itemText(HWND dialog, int id) { return qortest::GetText(GetDlgItem(dialog, id)); }

std::string timeText(uint32_t time) {
  CString text;
  TQorMCubeBrowser::FormatTime(time, text);
  return std::string(text);
}

// The information dialog's texts in the order of its rows: type, source lock, target lock,
// outline in step, outline times, data in step, data times.
Texts infoTexts(HWND d) {
  return {itemText(d, IDC_TQOR_INFO_TYPE),           itemText(d, IDC_TQOR_INFO_SOURCE_LOCK),
          itemText(d, IDC_TQOR_INFO_TARGET_LOCK),    itemText(d, IDC_TQOR_INFO_OUTLINE_IN_STEP),
          itemText(d, IDC_TQOR_INFO_SOURCE_OUTLINE), itemText(d, IDC_TQOR_INFO_TARGET_OUTLINE),
          itemText(d, IDC_TQOR_INFO_DATA_IN_STEP),   itemText(d, IDC_TQOR_INFO_SOURCE_DATA),
          itemText(d, IDC_TQOR_INFO_TARGET_DATA)};
}

TEST(PartitionInfoDialog, EveryTextByKindSidesTimesDirectionAndLocks) {
  Boxes boxes;  // the test program's templates and strings stand in for the console's
  const uint32_t t1 = 1700000000u, t2 = 1700003600u;
  const std::string yes = Cp932("はい"), no = Cp932("いいえ"), none = Cp932("ﾛｯｸなし");
  const std::string missing = Cp932("欠落"), na = Cp932("使用不能"), never = Cp932("禁止");
  const std::string replicated = Cp932("複製"), linked = Cp932("ﾘﾝｸ"), transparent = Cp932("透過");
  const std::string lockedBy = Cp932("ﾛｯｸ適用者 ");
  struct Case {
    const char* what;
    uint16_t type;
    uint32_t sourceAvailable, targetAvailable, sourceOutline, targetOutline, withData, sourceData, targetData;
    const char* sourceOwner;  // null: not locked
    const char* targetOwner;
    Texts expected;
  } cases[] = {
      {"replicated, equal times, outline with data", 1, 1, 1, t1, t1, 1, t1, t2, nullptr, nullptr,
       {replicated, none, none, yes, timeText(t1), timeText(t1), yes, timeText(t1), timeText(t2)}},
      {"replicated, equal times, outline against data", 1, 1, 1, t1, t1, 0, t1, t1, nullptr, nullptr,
       {replicated, none, none, no, timeText(t1), timeText(t1), yes, timeText(t1), timeText(t1)}},
      {"replicated, source newer, with data", 1, 1, 1, t2, t1, 1, t2, t1, "keeper", nullptr,
       {replicated, lockedBy + "keeper", none, no, timeText(t2), timeText(t1), no, timeText(t2), timeText(t1)}},
      {"replicated, source newer, against data", 1, 1, 1, t2, t1, 0, t1, t2, "keeper", "admin",
       {replicated, lockedBy + "keeper", lockedBy + "admin", yes, timeText(t2), timeText(t1), yes, timeText(t1),
        timeText(t2)}},
      {"replicated, target newer, against data", 1, 1, 1, t1, t2, 0, t1, t2, nullptr, nullptr,
       {replicated, none, none, no, timeText(t1), timeText(t2), yes, timeText(t1), timeText(t2)}},
      {"replicated, target missing, with data", 1, 1, 0, t1, t2, 1, t1, t2, "keeper", nullptr,
       {replicated, lockedBy + "keeper", missing, no, timeText(t1), missing, no, timeText(t1), missing}},
      {"replicated, target missing, against data", 1, 1, 0, t1, t2, 0, t1, t2, nullptr, nullptr,
       {replicated, none, missing, yes, timeText(t1), missing, no, timeText(t1), missing}},
      {"replicated, source missing, with data", 1, 0, 1, t1, t2, 1, t1, t2, nullptr, "admin",
       {replicated, missing, lockedBy + "admin", no, missing, timeText(t2), no, missing, timeText(t2)}},
      {"linked, target newer, with data", 2, 1, 1, t1, t2, 1, t1, t2, "keeper", nullptr,
       {linked, lockedBy + "keeper", none, yes, timeText(t1), timeText(t2), na, na, na}},
      {"linked, target missing", 2, 1, 0, t1, t2, 1, t1, t2, nullptr, nullptr,
       {linked, none, missing, no, timeText(t1), missing, na, na, na}},
      {"transparent, times of 0, both locked", 4, 1, 1, 0, 0, 1, 0, 0, "keeper", "admin",
       {transparent, lockedBy + "keeper", lockedBy + "admin", yes, never, never, na, na, na}},
      {"unknown type bit", 0, 1, 1, t1, t1, 1, t1, t1, nullptr, nullptr,
       {"", none, none, yes, timeText(t1), timeText(t1), na, na, na}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TQorPartitionInfo info;
    info.sourcePath = "ALPHA:Retail:Brews";
    info.targetPath = "BETA:Sales:Target";
    info.typeBit = c.type;
    info.sourceAvailable = c.sourceAvailable;
    info.targetAvailable = c.targetAvailable;
    info.sourceOutlineTime = c.sourceOutline;
    info.targetOutlineTime = c.targetOutline;
    info.outlineWithData = c.withData;
    info.sourceDataTime = c.sourceData;
    info.targetDataTime = c.targetData;
    info.sourceLocked = c.sourceOwner != nullptr;
    info.sourceLockOwner = c.sourceOwner ? c.sourceOwner : "";
    info.targetLocked = c.targetOwner != nullptr;
    info.targetLockOwner = c.targetOwner ? c.targetOwner : "";
    TQorPartitionInfoDialog dialog(info, nullptr);
    Texts shown;
    std::string paths;
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      shown = infoTexts(seen.hwnd);
      paths = itemText(seen.hwnd, IDC_TQOR_INFO_SOURCE) + " " + itemText(seen.hwnd, IDC_TQOR_INFO_TARGET);
      SendMessageA(seen.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(seen.hwnd, IDOK)));
    });
    dialog.DoModal();
    EXPECT_EQ(c.expected, shown);
    EXPECT_EQ("ALPHA:Retail:Brews BETA:Sales:Target", paths);
  }
}

// Lock calls counted; puts made to fail on request.
int g_puts = 0;
bool g_failPut = false;
QORSTS QORAPI PutCall(QORHCTX c, uint32_t type, const char* a, const char* d, const char* o, const char* f,
                      uint16_t unlock) {
  ++g_puts;
  if (g_failPut) return 1;
  return g_real.QorPutObject(c, type, a, d, o, f, unlock);
}
int g_activations = 0;
QORSTS QORAPI CountedActivation(QORHCTX c) {
  ++g_activations;
  return ActivateCall(c);
}
bool g_failObjectInfo = false;
QORSTS QORAPI ObjectInfoCall(QORHCTX c, uint32_t type, const char* a, const char* d, const char* o, QOROBJINFO** info) {
  if (g_failObjectInfo) return 1;
  return g_real.QorGetObjectInfo(c, type, a, d, o, info);
}
bool g_failList = false;
QORSTS QORAPI FailingList(QORHCTX c, const PartitionListQuery* q, uint16_t* n, PartitionListEntry** l) {
  if (g_failList) return 1;
  return ListCall(c, q, n, l);
}

// How the repair dialog is answered: the action, the three edits (null leaves one as it is),
// and whether Apply is pressed at all.
struct RepairAnswer {
  bool correct = false;
  const char* server = nullptr;
  const char* application = nullptr;
  const char* database = nullptr;
};

class RepairOnTwoServers : public DocumentOnTwoServers {
 protected:
  void SetUp() override {
    DocumentOnTwoServers::SetUp();
    if (HasFatalFailure()) return;
    g_puts = 0;
    g_failPut = false;
    g_activations = 0;
    g_failObjectInfo = false;
    g_failList = false;
    TQorApi& api = tqorApi();
    api.QorPutObject = PutCall;
    api.QorPartitionReplaceDefFile = CountedActivation;
    api.QorGetObjectInfo = ObjectInfoCall;
    api.QorPartitionGetList = FailingList;
  }
  void TearDown() override {
    if (g_partitionManager) SendMessageA(g_partitionManager->m_hWnd, WM_CLOSE, 0, 0);
    setUnreachable("BETA", 0);
    DocumentOnTwoServers::TearDown();
  }

  static void setUnreachable(const char* server, int unreachable) {
    auto call = reinterpret_cast<decltype(&::QorTestSetUnreachable)>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("QORAPIN.dll"), "QorTestSetUnreachable")));
    ASSERT_NE(nullptr, call);
    call(server, unreachable);
  }

  // Deletes a database on the server of the database path's cube.
  void deleteDatabase(const char* dbPath, const char* application, const char* database) {
    auto call = reinterpret_cast<decltype(&::QorDeleteDatabase)>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("QORAPIN.dll"), "QorDeleteDatabase")));
    ASSERT_NE(nullptr, call);
    TQorCube* owner = GetCubeFromPath(dbPath);
    ASSERT_NE(nullptr, owner);
    QORHCTX context = owner->GetContext();
    savedApi_.QorClearActive(context);
    ASSERT_EQ(0, call(context, application, database));
  }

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
  static Texts rows(TQorRegionGrid& grid) {
    Texts out;
    for (int r = 1; r < grid.GetRowCount(); ++r) out.push_back(std::string(grid.GetCellText(r, 2)));
    return out;
  }

  // Answers the dangling-reference question (Advanced) and the repair dialog: the action
  // and edits are set, Apply pressed, and the dialog, when still open after Apply,
  // cancelled; *stayedOpen tells which. A window activated again in between (the Partition
  // Manager when the question closes) is left alone.
  void answerRepair(qortest::DialogWatcher& watcher, const RepairAnswer& answer, bool* stayedOpen,
                    std::string* question = nullptr) {
    const std::string questionCaption = Cp932("ﾀﾞﾝｸﾞﾘﾝｸﾞ ﾘﾓｰﾄ参照");
    const std::string repairCaption = Cp932("ﾀﾞﾝｸﾞﾘﾝｸﾞ ﾊﾟｰﾃｨｼｮﾝ参照の修正");
    for (int i = 0; i < 4; ++i)
      watcher.Then([=](const qortest::SeenDialog& seen) {
        HWND d = seen.hwnd;
        // A name refused on Apply: its message is answered and the dialog stays.
        if (seen.messageBox) {
          qortest::ClickButton(d, IDOK);
          return;
        }
        if (seen.caption == questionCaption) {
          if (question) *question = itemText(d, IDC_TQOR_DANGLING_TEXT);
          SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_TQOR_DANGLING_ADVANCED, BN_CLICKED), 0);
          return;
        }
        if (seen.caption != repairCaption) return;
        if (answer.correct) {
          CheckRadioButton(d, IDC_TQOR_RECOVERY_DELETE, IDC_TQOR_RECOVERY_CORRECT, IDC_TQOR_RECOVERY_CORRECT);
          SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_TQOR_RECOVERY_CORRECT, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_TQOR_RECOVERY_CORRECT)));
        }
        if (answer.server) admSetStoredDlgText(d, IDC_TQOR_RECOVERY_SERVER, answer.server);
        if (answer.application) admSetStoredDlgText(d, IDC_TQOR_RECOVERY_APPLICATION, answer.application);
        if (answer.database) admSetStoredDlgText(d, IDC_TQOR_RECOVERY_DATABASE, answer.database);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, IDOK)));
        *stayedOpen = IsWindow(d) && IsWindowVisible(d);
        if (*stayedOpen) EndDialog(d, IDCANCEL);
      });
  }

  static size_t seenWithCaption(const qortest::DialogWatcher& watcher, const char* utf8) {
    const std::string caption = Cp932(utf8);
    const std::vector<qortest::SeenDialog> seen = watcher.Seen();
    return static_cast<size_t>(
        std::count_if(seen.begin(), seen.end(), [&](const qortest::SeenDialog& d) { return d.caption == caption; }));
  }

  static bool has(const Texts& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
  }
};

const char kTargetEntry[] = "1 1 BETA:Sales:Target";

// The Info command on Brews's replicated partition to Target, with Brews's partition object
// locked by another user: every text comes from the two servers.
TEST_F(RepairOnTwoServers, InfoGathersTheStatusAndLocksOfBothServers) {
  Boxes boxes;
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  uint16_t access = 0;
  QORHCTX keeper = 0;
  ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, "ALPHA", "keeper", "keeper-pw", &access, &keeper));
  ASSERT_EQ(0, g_real.QorLockObject(keeper, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
  clickRow(view->RightGrid(), 1);
  Texts shown;
  std::string paths;
  {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      shown = infoTexts(seen.hwnd);
      paths = itemText(seen.hwnd, IDC_TQOR_INFO_SOURCE) + " " + itemText(seen.hwnd, IDC_TQOR_INFO_TARGET);
      SendMessageA(seen.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(seen.hwnd, IDOK)));
    });
    command(ID_TQOR_INFO);
    EXPECT_EQ(0u, watcher.Pending());
  }
  ASSERT_EQ(9u, shown.size());
  EXPECT_EQ(Cp932("複製"), shown[0]);
  EXPECT_EQ(Cp932("ﾛｯｸ適用者 keeper"), shown[1]);
  EXPECT_EQ(Cp932("ﾛｯｸなし"), shown[2]);
  EXPECT_EQ(std::string(kBrews) + " " + kTarget, paths);
  EXPECT_TRUE(boxes.shown.empty());
  ASSERT_EQ(0, g_real.QorUnlockObject(keeper, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));

  // The status cannot be read: message 1014 and no dialog; the lock information cannot be
  // read: code 32 naming both databases, and no dialog.
  struct Row {
    const char* what;
    bool* fail;
    std::string text;
  } failures[] = {
      {"status", &g_failList, std::string(tqorLoadString(IDS_TQOR_STATUS_INFO))},
      {"locks", &g_failObjectInfo, std::string(kBrews) + " and " + kTarget},
  };
  for (const Row& r : failures) {
    SCOPED_TRACE(r.what);
    Boxes failing;
    qortest::DialogWatcher watcher;
    *r.fail = true;
    command(ID_TQOR_INFO);
    *r.fail = false;
    EXPECT_TRUE(watcher.Seen().empty());
    ASSERT_EQ(1u, failing.shown.size());
    EXPECT_NE(std::string::npos, failing.shown[0].text.find(r.text)) << failing.shown[0].text;
  }
}

// The target database was deleted: Delete in the Partition Manager names it, also when the
// console's session on BETA is a designer whose only grant was on that database (the server
// refuses access rather than telling the database is gone); the repair's No leaves
// everything, Yes removes Brews's half and activates Brews's file.
TEST_F(RepairOnTwoServers, DeletedTargetDatabaseRepairedByDeletingTheUsableHalf) {
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  TQorCube* target = GetCubeFromPath(kTarget);
  ASSERT_NE(nullptr, target);
  const QORHCTX supervisor = target->GetContext();
  uint16_t access = 0;
  QORHCTX planner = 0;
  ASSERT_EQ(0, objtest::lib().login(g_hApiInstance, "BETA", "planner", "planner-pw", &access, &planner));
  deleteDatabase(kTarget, "Sales", "Target");
  struct Row {
    const char* what;
    bool designer;
    int answer;
  } cases[] = {
      {"designer, No", true, IDNO},
      {"supervisor, No", false, IDNO},
      {"designer, Yes", true, IDYES},
  };
  for (const Row& r : cases) {
    SCOPED_TRACE(r.what);
    if (r.designer) target->SetLogin(planner, "planner", "");
    Boxes boxes;
    boxes.answers = {IDYES, r.answer};  // the Partition Manager's question, then the repair's
    qortest::DialogWatcher watcher;
    bool stayedOpen = false;
    std::string question;
    answerRepair(watcher, RepairAnswer{}, &stayedOpen, &question);
    g_activations = 0;
    clickRow(view->RightGrid(), 1);
    command(ID_TQOR_DELETE);
    if (r.designer) target->SetLogin(supervisor, "admin", "");
    EXPECT_EQ(1u, seenWithCaption(watcher, "ﾀﾞﾝｸﾞﾘﾝｸﾞ ﾊﾟｰﾃｨｼｮﾝ参照の修正"));
    EXPECT_EQ(0u, question.find(std::string(kTarget) + " ")) << question;
    EXPECT_EQ(2u, boxes.shown.size());
    EXPECT_EQ(r.answer == IDNO, stayedOpen);
    EXPECT_EQ(r.answer == IDYES ? 1 : 0, g_activations);
    EXPECT_EQ(r.answer == IDNO, has(active(kBrews), kTargetEntry));
    EXPECT_EQ(r.answer == IDNO, has(rows(view->RightGrid()), kTarget));
    expectReleased(kBrews);
    EXPECT_EQ("-", storeLockOwner(QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
  }
  EXPECT_TRUE(has(active(kBrews), "2 1 BETA:Sales:Fresh"));
}

// BETA cannot be reached: Edit, Lock and Delete each name Target; Close (or the close box)
// opens no repair dialog and changes nothing.
TEST_F(RepairOnTwoServers, UnreachablePartnerTakesTheRepairRoadFromEveryCommand) {
  TQorBrowserView* view = openManager();
  ASSERT_NE(nullptr, view);
  clickRow(view->RightGrid(), 1);
  setUnreachable("BETA", 1);
  struct Row {
    const char* what;
    UINT command;
    int close;  // how the question is left
  } rows[] = {
      {"edit, Close", ID_TQOR_EDIT, IDOK},
      {"lock, close box", ID_TQOR_LOCK, IDCANCEL},
      {"delete, Close", ID_TQOR_DELETE, IDOK},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Boxes boxes;
    boxes.answers = {IDYES};
    qortest::DialogWatcher watcher;
    std::string question;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      question = itemText(seen.hwnd, IDC_TQOR_DANGLING_TEXT);
      if (r.close == IDOK)
        SendMessageA(seen.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(seen.hwnd, IDOK)));
      else
        SendMessageA(seen.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    command(r.command);
    EXPECT_EQ(1u, seenWithCaption(watcher, "ﾀﾞﾝｸﾞﾘﾝｸﾞ ﾘﾓｰﾄ参照"));
    EXPECT_EQ(0u, seenWithCaption(watcher, "ﾀﾞﾝｸﾞﾘﾝｸﾞ ﾊﾟｰﾃｨｼｮﾝ参照の修正"));
    EXPECT_EQ(0u, question.find(std::string(kTarget) + " ")) << question;
  }
  setUnreachable("BETA", 0);
  EXPECT_TRUE(has(active(kBrews), kTargetEntry));
  expectReleased(kBrews);
  EXPECT_EQ("-", storeLockOwner(QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
}

// Correcting points Brews's half at another database and activates it there; a database
// Brews already has such a partition with is refused (code 35) and nothing changes.
TEST_F(RepairOnTwoServers, CorrectingPointsTheUsableHalfElsewhere) {
  TQorMCubeBrowser& doc = open();
  TQorRegionMap* map = doc.GetTargetAt(0);
  ASSERT_NE(nullptr, map);
  // Brews's file gets a replicated partition to Fresh besides its linked one.
  TQorCube* brews = GetCubeFromPath(kBrews);
  TQorCube* fresh = GetCubeFromPath(kFresh);
  ASSERT_TRUE(brews && fresh);
  ASSERT_EQ(1, brews->GetRegionObject(nullptr, TRUE));
  ASSERT_EQ(1, brews->LoadRegionCache());
  PartitionDefRecord* added = nullptr;
  ASSERT_EQ(1, brews->DdbRegionAdd(fresh, QOR_PARTITION_REPLICATED, &added, 1));
  ASSERT_EQ(1, brews->FlushRegionObject());
  brews->DiscardData();
  brews->RemoveFileLink(11);
  std::string kServerOver;
  for (int i = 0; i < 15; ++i) kServerOver += "\x8a\xbf";
  kServerOver += "s";
  struct Row {
    const char* what;
    RepairAnswer answer;
    bool stayedOpen;
    const char* box;  // a text the one box holds; null for none
    Texts activeAfter;
    const char* refusal;  // the console's refusal of a name its field cannot hold (UTF-8)
  } rows[] = {
      // A server of 15 kanji fills its 30 bytes; one byte more, or a ninth byte of an
      // application or database name, is refused before anything is fetched.
      {"a server one byte over", {true, kServerOver.c_str(), "Retail", "Interim"}, true, nullptr, {},
       "入力した文字列が長すぎるか､正しくない文字を含んでいます｡"},
      {"an application one byte over", {true, "ALPHA", "\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf" "a", "Interim"}, true,
       nullptr, {}, "名前は 1 から 8 文字で指定してください｡"},
      {"a database one byte over", {true, "ALPHA", "Retail", "a\x8a\xbf\x8a\xbf\x8a\xbf\x8a\xbf"}, true, nullptr,
       {}, "名前は 1 から 8 文字で指定してください｡"},
      {"to a database that has one already", {true, "BETA", "Sales", "Fresh"}, true, "", {}, nullptr},
      {"to Interim", {true, "ALPHA", "Retail", "Interim"}, false, nullptr, {"1 1 ALPHA:Retail:Interim"}, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Boxes boxes;
    qortest::DialogWatcher watcher;
    bool stayedOpen = false;
    answerRepair(watcher, r.answer, &stayedOpen);
    g_activations = 0;
    EXPECT_EQ(TQOR_DANGLING_REPAIR, tqorRepairDangling(nullptr, kTarget, map, 1));
    EXPECT_EQ(r.stayedOpen, stayedOpen);
    EXPECT_EQ(r.box ? 1u : 0u, boxes.shown.size());
    std::vector<std::string> refusals;
    for (const qortest::SeenDialog& d : watcher.Seen())
      if (d.messageBox) refusals.push_back(d.text);
    EXPECT_EQ(r.refusal ? std::vector<std::string>{Cp932(r.refusal)} : std::vector<std::string>{}, refusals);
    EXPECT_EQ(r.stayedOpen ? 0 : 1, g_activations);
    const Texts after = active(kBrews);
    EXPECT_EQ(r.stayedOpen, has(after, kTargetEntry));
    for (const std::string& entry : r.activeAfter) EXPECT_TRUE(has(after, entry)) << entry;
    expectReleased(kBrews);
    EXPECT_EQ("-", storeLockOwner(QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
  }
  EXPECT_TRUE(has(active(kTarget), "1 2 ALPHA:Retail:Brews"));  // the broken half is never touched
}

// Failures after the locked fetch: Brews's own file without the record (code 24), a failed
// put (nothing activated) and a failed activation (code 22); each leaves no copy and no lock.
TEST_F(RepairOnTwoServers, FailuresAfterTheFetchLeaveNoCopyAndNoLock) {
  TQorMCubeBrowser& doc = open();
  TQorRegionMap* map = doc.GetTargetAt(0);
  ASSERT_NE(nullptr, map);
  struct Row {
    const char* what;
    bool failPut;
    int failActivation;
    int activations;
    const char* boxHolds;  // the failure's box names this
  } rows[] = {
      {"failed put", true, -1, 0, ""},
      {"failed activation", false, 0, 1, kBrews},
      // The activation above failed after the put: Brews's file has lost its half.
      {"own record missing", false, -1, 0, kBrews},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Boxes boxes;
    qortest::DialogWatcher watcher;
    bool stayedOpen = false;
    answerRepair(watcher, RepairAnswer{}, &stayedOpen);
    boxes.answers = {IDYES};
    g_failPut = r.failPut;
    g_failAt.clear();
    g_seen.clear();
    if (r.failActivation >= 0) g_failAt["activate"] = r.failActivation;
    g_activations = 0;
    tqorRepairDangling(nullptr, kTarget, map, 1);
    g_failPut = false;
    g_failAt.clear();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(r.activations, g_activations);
    ASSERT_EQ(2u, boxes.shown.size());  // the question, then the failure
    EXPECT_NE(std::string::npos, boxes.shown[1].text.find(r.boxHolds)) << boxes.shown[1].text;
    expectReleased(kBrews);
    EXPECT_EQ("-", storeLockOwner(QOR_OBJ_PARTITION, "Retail", "Brews", "Brews"));
  }
}

}  // namespace
