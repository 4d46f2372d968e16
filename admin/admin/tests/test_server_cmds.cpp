// The application and database commands from the console's menus, over the real client
// library and a seeded store: which selection each command acts on, the load and unload
// questions with what they change on the server, unlock's type bits, the database
// information's access check and the server settings' connection and access checks.
#include <commctrl.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "adm_entry.h"
#include "adm_progress.h"
#include "adm_server_cmds.h"
#include "morvath_server_ids.h"
#include "objects_fixture.h"

namespace {
using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0 ann-pw
user dee 0 dee-pw
app Retail
db Retail Brews
db Retail Interim
app Demo
db Demo Main
appaccess ann Retail 0x0200
dbaccess dee Retail Brews 0x0111
appstate Demo 3
loadstate Demo Main 3
object Retail Brews 1 Brews x
object Retail Brews 2 CalcAll CALC ALL;
object Retail Brews 4 Report {}
object Retail Brews 8 Rules x
lock Retail Brews 1 Brews ann
lock Retail Brews 2 CalcAll ann
lock Retail Brews 4 Report ann
lock Retail Brews 8 Rules ann
db Retail Cube
outline Retail Cube Cube
dim Year time dense
.Qtr1
..Jan
..Feb
dim Market standard sparse
.East
..NR
.West
end
cell Retail Cube 1 I Jan NR
cell Retail Cube 2 C Qtr1 NR
cell Retail Cube 3 I Jan East
cell Retail Cube 4 C Feb West
lro Retail Cube 1 admin Jan,NR Budget checked
lro Retail Cube 3 ann Feb,West http://intranet/west
globalstate 5 90 60 30 45
server BETA
user admin 0xFFFF sup3r-secret
)";

const char kCells[] = "Jan|NR|1|I\nJan|East|3|I\nQtr1|NR|2|C\nFeb|West|4|C\n";

Strings g_traces;
void onTrace(const char* call) { g_traces.push_back(call); }

struct Api {
  decltype(&::QorTestGetJournal) journal;
  decltype(&::QorTestClearJournal) clearJournal;
  decltype(&::QorGetApplicationInfo) appInfo;
  decltype(&::QorGetDatabaseInfo) dbInfo;
  decltype(&::QorTestReadCells) readCells;
  decltype(&::QorTestSetProcess) setProcess;
  decltype(&::QorGetGlobalState) globalState;
};
const Api& api() {
  static Api a;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE m = LoadLibraryA("QORAPIN.dll");
    bindCall(m, a.journal, "QorTestGetJournal");
    bindCall(m, a.clearJournal, "QorTestClearJournal");
    bindCall(m, a.appInfo, "QorGetApplicationInfo");
    bindCall(m, a.dbInfo, "QorGetDatabaseInfo");
    bindCall(m, a.readCells, "QorTestReadCells");
    bindCall(m, a.setProcess, "QorTestSetProcess");
    bindCall(m, a.globalState, "QorGetGlobalState");
  }
  return a;
}

// The library calls made since the journal was last cleared, without their statuses' zeros.
Strings journalCalls() {
  uint32_t needed = 0;
  api().journal(nullptr, 0, &needed);
  std::string text(needed + 1, '\0');
  api().journal(&text[0], needed + 1, &needed);
  Strings out;
  size_t at = 0;
  while (at < text.size() && text[at]) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

bool contains(const Strings& lines, const std::string& prefix) {
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

class ServerCommands : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    g_traces.clear();
    admSetTraceHook(onTrace);
  }

  // Runs a command answering each dialog with answer (default: No to a question, else
  // Cancel); gives back what was seen. The journal and traces start empty.
  std::vector<qortest::SeenDialog> run(int id, int answer = IDNO) {
    qortest::DialogWatcher watcher;
    for (int i = 0; i < 4; ++i)
      watcher.Then([answer](const qortest::SeenDialog& seen) {
        showNow(seen.hwnd);
        if (GetDlgItem(seen.hwnd, answer)) qortest::ClickButton(seen.hwnd, answer);
        else qortest::ClickButton(seen.hwnd, GetDlgItem(seen.hwnd, IDCANCEL) || !GetDlgItem(seen.hwnd, IDOK) ? IDCANCEL : IDOK);
      });
    g_traces.clear();
    api().clearJournal();
    qortest::SendCommand(g_hwndFrame, id);
    settle();
    return watcher.Seen();
  }

  int appStatus(const char* app) {
    QORAPPINFO* info = nullptr;
    if (api().appInfo(adminContext(), app, &info)) return -1;
    int status = info->status;
    lib().free(g_hApiInstance, info);
    return status;
  }
  int dbStatus(const char* app, const char* db) {
    QORDBINFO* info = nullptr;
    if (api().dbInfo(adminContext(), app, db, &info)) return -1;
    int status = info->status;
    lib().free(g_hApiInstance, info);
    return status;
  }
};

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void writeBytes(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

// The cells of Retail:Cube as the test aid lists them.
std::string cubeCells() {
  char text[1024] = "";
  uint32_t needed = 0;
  if (api().readCells("ALPHA", "Retail", "Cube", text, sizeof text, &needed)) return "damaged";
  return text;
}

// The calculation texts the console sends, on their way to the library.
Strings g_sent;
decltype(AdmServerCmdsApi::QorSendString) g_realSend = nullptr;
QORSTS QORAPI RecordSend(QORHCTX context, const char* text) {
  g_sent.push_back(text);
  return g_realSend(context, text);
}

// Each command acts (asks the server, asks the user, or opens its dialog) only on a selection
// that fits it: never on the client folder, the application-level commands with an application
// selected, the database commands only with a database too, nothing without folder data.
TEST_F(ServerCommands, EachCommandActsOnlyOnAFittingSelection) {
  HWND browser = logIn();
  ASSERT_NE(nullptr, browser);
  struct Command {
    int id;
    int need;  // 1 an application, 2 and a database
  } commands[] = {{13, 1},  {206, 2}, {207, 2}, {208, 2}, {209, 2}, {210, 2}, {211, 2},
                  {212, 2}, {213, 2}, {214, 2}, {215, 2}, {216, 2}, {217, 2}, {218, 2},
                  {219, 2}, {222, 1}, {226, 1}, {227, 1}};
  struct Selection {
    const char* what;
    std::function<void()> make;
    int level;  // what the selection offers: 0 nothing fits
  } selections[] = {
      {"client folder", [&] { activate(local_); }, 0},
      {"application", [&] { activate(browser); browse(browser, "Retail", ""); }, 1},
      {"application and database", [&] { activate(browser); browse(browser, "Retail", "Brews"); }, 2},
      {"no folder data",
       [&] {
         activate(browser);
         browse(browser, "Retail", "Brews");
         SetWindowLongPtrA(browser, ADM_WL_STATE, 0);
       },
       0},
  };
  AdmFolderData* data = admFolderData(browser);
  for (const Selection& s : selections) {
    s.make();
    for (const Command& c : commands) {
      SCOPED_TRACE(std::string(s.what) + " / " + std::to_string(c.id));
      std::vector<qortest::SeenDialog> seen = run(c.id);
      Strings calls = journalCalls();
      bool acted = !seen.empty() || !g_traces.empty() || !calls.empty();
      EXPECT_EQ(s.level >= c.need, acted) << (calls.empty() ? "" : calls[0]);
    }
    SetWindowLongPtrA(browser, ADM_WL_STATE, reinterpret_cast<LONG_PTR>(data));
  }
}

// Load and unload: the question follows the status (0 and 3 offer a load), No changes
// nothing, a load refreshes the browser and an unload does not, a failed load neither; an
// application unload takes its databases along and a database load its application.
TEST_F(ServerCommands, LoadAndUnloadAskByStatusAndChangeOnlyOnYes) {
  HWND browser = logIn();
  ASSERT_NE(nullptr, browser);
  activate(browser);
  struct Row {
    const char* what;
    int id;
    const char *app, *db;
    int answer;
    const char* failing;  // a call made to fail, or null
    int caption;
    Strings calls;  // the server calls of the command itself, in order
    bool refreshed;
    int appAfter, dbAfter;  // statuses afterwards (of db, or of the application's first database)
  } rows[] = {
      {"status 3 offers a load; No", 226, "Demo", "", IDNO, nullptr, IDS_LOAD_APP_CAPTION,
       {"QorGetApplicationInfo 0"}, false, 3, 3},
      {"load the application", 226, "Demo", "", IDYES, nullptr, IDS_LOAD_APP_CAPTION,
       {"QorGetApplicationInfo 0", "QorLoadApplication 0"}, true, 2, 3},
      {"a failed load refreshes nothing", 211, "Demo", "Main", IDYES, "QorLoadDatabase", IDS_LOAD_DB_CAPTION,
       {"QorGetDatabaseInfo 0", "QorLoadDatabase 1051017"}, false, 2, 3},
      {"load the database", 211, "Demo", "Main", IDYES, nullptr, IDS_LOAD_DB_CAPTION,
       {"QorGetDatabaseInfo 0", "QorLoadDatabase 0"}, true, 2, 2},
      {"loaded offers an unload; No", 211, "Demo", "Main", IDNO, nullptr, IDS_UNLOAD_DB_CAPTION,
       {"QorGetDatabaseInfo 0"}, false, 2, 2},
      {"unload the application and its databases", 226, "Demo", "", IDYES, nullptr, IDS_UNLOAD_APP_CAPTION,
       {"QorGetApplicationInfo 0", "QorUnloadApplication 0"}, false, 0, 0},
      {"a database load loads its application", 211, "Demo", "Main", IDYES, nullptr, IDS_LOAD_DB_CAPTION,
       {"QorGetDatabaseInfo 0", "QorLoadDatabase 0"}, true, 2, 2},
      {"unload the database", 211, "Demo", "Main", IDYES, nullptr, IDS_UNLOAD_DB_CAPTION,
       {"QorGetDatabaseInfo 0", "QorUnloadDatabase 0"}, false, 2, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    browse(browser, r.app, r.db);
    if (r.failing) lib().failCall(r.failing, QOR_STS_STORE);
    std::vector<qortest::SeenDialog> seen = run(r.id, r.answer);
    lib().failCall(nullptr, 0);
    Strings calls = journalCalls();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(message(r.caption), seen[0].caption);
    EXPECT_NE(std::string::npos, seen[0].text.find(r.id == 211 ? r.db : r.app)) << seen[0].text;
    Strings own;
    for (const std::string& c : calls)
      if (c.find("load") != std::string::npos || c.find("Load") != std::string::npos || c.find("Info ") != std::string::npos)
        own.push_back(c);
    EXPECT_EQ(r.calls, own);
    EXPECT_EQ(r.refreshed, contains(calls, "QorListApplications")) << "refresh";
    Quiet quiet;
    EXPECT_EQ(r.appAfter, appStatus(r.app));
    EXPECT_EQ(r.dbAfter, dbStatus(r.app, "Main"));
  }
}

// A name with format characters reaches the question as it stands.
decltype(AdmServerCmdsApi::QorGetDatabaseInfo) g_realDbInfo = nullptr;
QORSTS QORAPI InfoOfBrews(QORHCTX context, const char* application, const char*, QORDBINFO** info) {
  return g_realDbInfo(context, application, "Brews", info);
}

TEST_F(ServerCommands, NamesAreArgumentsOfTheQuestion) {
  HWND browser = logIn();
  ASSERT_NE(nullptr, browser);
  activate(browser);
  browse(browser, "Retail", "Brews");
  AdmServerCmdsApi& cmds = admServerCmdsApi();
  g_realDbInfo = cmds.QorGetDatabaseInfo;
  cmds.QorGetDatabaseInfo = InfoOfBrews;
  lstrcpynA(admGetRecord(browser)->database, "%s%n%x", 9);
  std::vector<qortest::SeenDialog> seen = run(211, IDNO);
  cmds.QorGetDatabaseInfo = g_realDbInfo;
  ASSERT_EQ(1u, seen.size());
  EXPECT_NE(std::string::npos, seen[0].text.find("%s%n%x (")) << seen[0].text;
  EXPECT_NE(std::string::npos, seen[0].text.find("Retail")) << seen[0].text;
}

// Unlock maps the browser's object type 1-4 to the bits 1, 2, 4 and 8 (others to 0): a
// supervisor removes another user's lock of every type; a type without a bit unlocks nothing.
TEST_F(ServerCommands, UnlockUsesTheTypeBitOfTheSelectedType) {
  HWND browser = logIn();
  ASSERT_NE(nullptr, browser);
  activate(browser);
  browse(browser, "Retail", "Brews");
  struct Row {
    unsigned typeIndex;
    const char* object;
    uint32_t type;  // where the lock lies
    const char* after;
  } rows[] = {{5, "Brews", 1, "ann"}, {1, "Brews", 1, "-"}, {2, "CalcAll", 2, "-"}, {3, "Report", 4, "-"},
              {4, "Rules", 8, "-"}};
  AdmObjectRecord* record = admGetRecord(browser);
  AdmFolderData* data = admFolderData(browser);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typeIndex);
    unsigned saved = data->typeIndex;
    data->typeIndex = r.typeIndex;
    lstrcpynA(record->object, r.object, sizeof record->object);
    run(13, IDOK);
    data->typeIndex = saved;
    Strings calls = journalCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(0u, calls[0].find("QorUnlockObject"));
    EXPECT_EQ(r.after, storeLockOwner(r.type, "Retail", "Brews", r.object));
  }
}

// Another user's lock stays when a user without the rights to remove it asks; the server says why.
TEST_F(ServerCommands, UnlockOfAnotherUsersLockIsRefused) {
  HWND browser = logIn("dee", "dee-pw");
  ASSERT_NE(nullptr, browser);
  activate(browser);
  browse(browser, "Retail", "Brews");
  AdmObjectRecord* record = admGetRecord(browser);
  admFolderData(browser)->typeIndex = 2;
  lstrcpynA(record->object, "CalcAll", sizeof record->object);
  std::vector<qortest::SeenDialog> seen = run(13, IDOK);
  ASSERT_EQ(1u, seen.size()) << "the server's refusal";
  EXPECT_TRUE(seen[0].messageBox);
  EXPECT_EQ("ann", storeLockOwner(2, "Retail", "Brews", "CalcAll"));
}

// 206 opens its dialog only after the server confirmed read access to the database.
TEST_F(ServerCommands, DatabaseInformationNeedsReadAccess) {
  HWND browser = logIn("dee", "dee-pw");
  ASSERT_NE(nullptr, browser);
  activate(browser);
  browse(browser, "Retail", "Brews");
  std::vector<qortest::SeenDialog> seen = run(206, IDOK);
  ASSERT_EQ(1u, seen.size()) << "the information dialog";
  EXPECT_FALSE(seen[0].messageBox);
  lstrcpynA(admGetRecord(browser)->database, "Interim", 9);
  seen = run(206, IDOK);
  ASSERT_EQ(1u, seen.size()) << "no dialog without access";
  EXPECT_TRUE(seen[0].messageBox) << "the server's refusal";
}

// Server settings: nothing without a connection; one connection goes straight on; with two
// the chooser asks (and its cancel ends the command); a user who is not a supervisor gets 325.
TEST_F(ServerCommands, ServerSettingsPicksAConnectionAndNeedsASupervisor) {
  run(33);
  EXPECT_TRUE(g_traces.empty());
  ASSERT_NE(nullptr, logIn("dee", "dee-pw"));
  std::vector<qortest::SeenDialog> seen = run(33, IDOK);
  ASSERT_EQ(1u, seen.size()) << "no settings dialog";
  EXPECT_EQ(message(IDS_SVRSETTINGS_NO_ACCESS), seen[0].text);
  // A second connection, a supervisor's on BETA.
  uint16_t access = 0;
  QORHCTX beta = 0;
  ASSERT_EQ(0, lib().login(g_hApiInstance, "BETA", "admin", "sup3r-secret", &access, &beta));
  ASSERT_EQ(0, admRegisterConnection(beta, g_hwndFrame, "BETA", "admin", "sup3r-secret", FALSE));
  settle();
  for (const char* server : {"BETA", ""}) {
    SCOPED_TRACE(server);
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& d) {
      showNow(d.hwnd);
      if (!server[0]) return qortest::ClickButton(d.hwnd, IDCANCEL);
      choose(d.hwnd, 101, server, false);
      qortest::ClickButton(d.hwnd, IDOK);
    });
    g_traces.clear();
    qortest::SendCommand(g_hwndFrame, 33);
    settle();
    std::vector<qortest::SeenDialog> seen = watcher.Seen();
    ASSERT_EQ(server[0] ? 2u : 1u, seen.size()) << "the chooser, then the settings of the chosen server";
    if (server[0]) {
      EXPECT_EQ(message(IDS_SVRSET_CAPTION), seen[1].caption);
    }
  }
}

// Clear data: the question names database and application and defaults to No; 207 clears
// every cell at once, 208 and 209 send exactly their block clear and wait for it under the
// progress dialog, whose Cancel stops it; only a clear that completed is confirmed, and a
// cancelled or failed one leaves every cell.
TEST_F(ServerCommands, ClearDataSendsItsClearAndConfirmsOnlyOnSuccess) {
  HWND browser = logIn();
  ASSERT_NE(nullptr, browser);
  activate(browser);
  browse(browser, "Retail", "Cube");
  const std::string cellsPath = root_ + "server\\ALPHA\\app\\Retail\\Cube\\cells.dat";
  const std::string seeded = readBytes(cellsPath);
  ASSERT_EQ(kCells, cubeCells());
  struct Row {
    const char* what;
    int id;
    int answer;
    uint32_t runMs, fails;
    bool cancel;
    Strings calls, sent;
    bool confirmed;
    const char* left;
  } rows[] = {
      {"No changes nothing", 207, IDNO, 0, 0, false, {}, {}, false, kCells},
      {"clear all", 207, IDYES, 0, 0, false, {"QorSetActive 0", "QorClearDatabase 0"}, {}, true, ""},
      {"upper blocks", 208, IDYES, 0, 0, false,
       {"QorSetActive 0", "QorBeginCalc 0", "QorSendString 0", "QorEndCalc 0"}, {"CLEARBLOCK UPPER;"}, true,
       "Jan|NR|1|I\nQtr1|NR|2|C\nFeb|West|4|C\n"},
      {"calculated cells", 209, IDYES, 0, 0, false,
       {"QorSetActive 0", "QorBeginCalc 0", "QorSendString 0", "QorEndCalc 0"}, {"CLEARBLOCK NONINPUT;"}, true,
       "Jan|NR|1|I\nJan|East|3|I\n"},
      {"cancelled", 208, IDYES, 20000, 0, true,
       {"QorSetActive 0", "QorBeginCalc 0", "QorSendString 0", "QorEndCalc 0", "QorCancelProcess 0"},
       {"CLEARBLOCK UPPER;"}, false, kCells},
      {"failed", 209, IDYES, 50, 1, false,
       {"QorSetActive 0", "QorBeginCalc 0", "QorSendString 0", "QorEndCalc 0"}, {"CLEARBLOCK NONINPUT;"}, false,
       kCells},
  };
  AdmServerCmdsApi& cmds = admServerCmdsApi();
  g_realSend = cmds.QorSendString;
  cmds.QorSendString = RecordSend;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    writeBytes(cellsPath, seeded);
    api().setProcess(r.runMs, r.fails);
    g_sent.clear();
    bool cancelShown = false;
    qortest::DialogWatcher watcher;
    for (int i = 0; i < 4; ++i)
      watcher.Then([&](const qortest::SeenDialog& d) {
        showNow(d.hwnd);
        if (d.messageBox) {
          qortest::ClickButton(d.hwnd, GetDlgItem(d.hwnd, IDYES) ? r.answer : IDOK);
        } else if (r.cancel) {
          // The waiting dialog of the clear offers Cancel.
          cancelShown = IsWindowVisible(GetDlgItem(d.hwnd, IDCANCEL)) != FALSE;
          qortest::ClickButton(d.hwnd, IDCANCEL);
        }
      });
    api().clearJournal();
    qortest::SendCommand(g_hwndFrame, r.id);
    settle();
    api().setProcess(QOR_PROCESS_DEFAULT, 0);
    std::vector<qortest::SeenDialog> boxes;
    for (const qortest::SeenDialog& d : watcher.Seen())
      if (d.messageBox) boxes.push_back(d);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(message(IDS_CLEAR_CAPTION), boxes[0].caption);
    EXPECT_NE(std::string::npos, boxes[0].text.find("Cube (")) << boxes[0].text;
    EXPECT_NE(std::string::npos, boxes[0].text.find("Retail")) << boxes[0].text;
    Strings own;
    for (const std::string& c : journalCalls())
      if (c.find("Calc") != std::string::npos || c.find("Clear") != std::string::npos ||
          c.find("SendString") != std::string::npos || c.find("SetActive") != std::string::npos ||
          c.find("Cancel") != std::string::npos)
        own.push_back(c);
    EXPECT_EQ(r.calls, own);
    EXPECT_EQ(r.sent, g_sent);
    bool confirmed = false;
    for (const qortest::SeenDialog& d : boxes) confirmed = confirmed || d.text == message(IDS_CLEAR_DONE);
    EXPECT_EQ(r.confirmed, confirmed);
    if (r.cancel) {
      EXPECT_TRUE(cancelShown);
    }
    EXPECT_EQ(r.left, cubeCells());
  }
  cmds.QorSendString = g_realSend;
}

// The linked objects of the selected database, in the read-only list of the manager.
TEST_F(ServerCommands, LinkedObjectsListTheDatabasesObjects) {
  HWND browser = logIn();
  ASSERT_NE(nullptr, browser);
  activate(browser);
  browse(browser, "Retail", "Cube");
  ASSERT_NE(nullptr, admPlatform().lroObjectManagerByCriteria) << "QORLRON.DLL beside the program";
  Strings rows;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& d) {
    showNow(d.hwnd);
    HWND list = FindWindowExA(d.hwnd, nullptr, "SysListView32", nullptr);
    int count = list ? (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) : 0;
    for (int i = 0; i < count; ++i) {
      std::string row;
      for (int c = 0; c < 4; ++c) {
        char text[300] = "";
        LVITEMA item = {};
        item.iSubItem = c;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
        if (c != 1) row += std::string(c ? "|" : "") + text;
      }
      rows.push_back(row);
    }
    qortest::ClickButton(d.hwnd, IDOK);
  });
  api().clearJournal();
  qortest::SendCommand(g_hwndFrame, 219);
  settle();
  ASSERT_EQ(1u, watcher.Seen().size());
  EXPECT_EQ((Strings{"Jan, NR|admin|Budget checked", "Feb, West|ann|http://intranet/west"}), rows);
  Strings calls = journalCalls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ("QorSetActive 0", calls[0]);
  EXPECT_TRUE(contains(calls, "QorListLinkedObjects 0"));
}

// The settings dialog: the times in whole minutes (90 s shows as 1), the order of the two
// times, numbers up to 65535, and a save that writes the record back.
TEST_F(ServerCommands, ServerSettingsDialogShowsChecksAndSaves) {
  ASSERT_NE(nullptr, logIn());
  struct Row {
    const char* what;
    const char *logoff, *check, *days;
    int message;  // expected refusal, 0 none
    uint32_t idleLogoff, idleCheck;
    uint16_t passwordDays;
  } rows[] = {
      {"unchanged: 90 seconds come back as 60", nullptr, nullptr, nullptr, 0, 60, 60, 30},
      {"times in the wrong order", "1", "2", "30", IDS_SVRSET_TIME_ORDER, 60, 60, 30},
      {"a number too large", "3", "2", "65536", IDS_SVRSET_BAD_NUMBER, 60, 60, 30},
      {"an empty number", "3", "2", "", IDS_SVRSET_BAD_NUMBER, 60, 60, 30},
      {"a check time of 0 whatever the first", "1", "0", "65535", 0, 60, 0, 65535},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string shown, refusal;
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& d) {
      showNow(d.hwnd);
      settle();
      char text[64] = "";
      GetDlgItemTextA(d.hwnd, 101, text, sizeof text);
      shown = text;
      for (int id = 102; id <= 106; ++id) {
        GetDlgItemTextA(d.hwnd, id, text, sizeof text);
        shown += std::string("|") + text;
      }
      if (r.logoff) {
        SetDlgItemTextA(d.hwnd, 102, r.logoff);
        SetDlgItemTextA(d.hwnd, 103, r.check);
        SetDlgItemTextA(d.hwnd, 104, r.days);
      }
      qortest::ClickButton(d.hwnd, IDOK);
      if (IsWindow(d.hwnd)) qortest::ClickButton(d.hwnd, IDCANCEL);
    });
    watcher.Then([&](const qortest::SeenDialog& d) {
      refusal = d.text;
      qortest::ClickButton(d.hwnd, IDOK);
    });
    qortest::SendCommand(g_hwndFrame, 33);
    settle();
    if (!r.logoff) {
      EXPECT_EQ("ALPHA|1|1|30|45|5", shown);
    }
    EXPECT_EQ(r.message ? message(r.message) : std::string(), refusal);
    QORGLOBALSTATE* state = nullptr;
    ASSERT_EQ(0, api().globalState(adminContext(), &state));
    EXPECT_EQ(r.idleLogoff, state->idleLogoff);
    EXPECT_EQ(r.idleCheck, state->idleCheck);
    EXPECT_EQ(r.passwordDays, state->passwordDays);
    EXPECT_EQ(5, state->loginAttempts) << "the boxes not changed go back as they came";
    lib().free(g_hApiInstance, state);
  }
}

}  // namespace
