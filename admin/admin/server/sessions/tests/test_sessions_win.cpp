// The sessions and requests dialog and the data locks dialog in the running console against a
// seeded server, through the real admin-language library: the rows listed (the own session
// and sessions numbered 0 left out), logging a session off and the next call it makes,
// killing another log-in's running calculation, an application administrator's limits, the
// combos on keyboard changes; the locks of a database listed and removed per holder. A second
// test program (this one started again) holds a log-in of its own: logged off, or its
// running import killed between records.
#include "adm_sessions.h"
#include "adm_sessions_ids.h"
#include "adm_sessions_text.h"
#include "adm_server_shared.h"
#include "objects_fixture.h"
#include "qor_messages.h"
#include "quillane_ids.h"
#include "sec_locks.h"

#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "adm_main.h"

namespace {
using namespace objtest;

// carl (1) and dave (2) are sessions of another machine; dave runs a restore. Locks on
// Retail Cube: carl's, dave's (more cells than a record shows) and some of no session.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0 ann-pw
user carl 0 carl-pw
user dave 0 dave-pw
app Retail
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
db Retail Brews
app Demo
db Demo Main
appaccess ann Retail 0x0200
session carl FARHOST Retail Cube
session dave FARHOST Demo Main
request 2 restore
datalock Retail Cube carl 1 40 100
datalock Retail Cube dave 2 70000 5
datalock Retail Cube dave 2 10 50
datalock Retail Cube system 0 3 7
)";

const char kCells[] = "Jan|NR|1|I\nQtr1|NR|2|C\n";
const int kSessionsCommand = 244;

struct Client {
  decltype(&::QorSetActive) setActive;
  decltype(&::QorBeginCalc) beginCalc;
  decltype(&::QorSendString) sendString;
  decltype(&::QorEndCalc) endCalc;
  decltype(&::QorGetProcessState) processState;
  decltype(&::QorTestSetProcess) setProcess;
  decltype(&::QorTestReadCells) readCells;
  decltype(&::QorListConnections) listConnections;
  decltype(&::QorTestCountBlocks) countBlocks;
  decltype(&::QorListLocks) listLocks;
};
const Client& client() {
  static Client c;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE m = LoadLibraryA("QORAPIN.dll");
    bindCall(m, c.setActive, "QorSetActive");
    bindCall(m, c.beginCalc, "QorBeginCalc");
    bindCall(m, c.sendString, "QorSendString");
    bindCall(m, c.endCalc, "QorEndCalc");
    bindCall(m, c.processState, "QorGetProcessState");
    bindCall(m, c.setProcess, "QorTestSetProcess");
    bindCall(m, c.readCells, "QorTestReadCells");
    bindCall(m, c.listConnections, "QorListConnections");
    bindCall(m, c.countBlocks, "QorTestCountBlocks");
    bindCall(m, c.listLocks, "QorListLocks");
  }
  return c;
}

std::string cubeCells() {
  char text[1024] = "";
  uint32_t needed = 0;
  if (client().readCells("ALPHA", "Retail", "Cube", text, sizeof text, &needed)) return "damaged";
  return text;
}

std::string cellText(HWND grid, int column, int row) {
  char text[512] = "";
  if (admSessionsCalls().getCellText) admSessionsCalls().getCellText(grid, column, row, text);
  return text;
}
int rowCount(HWND grid) { return tspreadCalls().getRowCount ? tspreadCalls().getRowCount(grid) : -1; }

// The grid's rows as "user|session".
Strings gridRows(HWND dlg) {
  HWND grid = GetDlgItem(dlg, IDC_SS_GRID);
  Strings rows;
  for (int r = 1; r <= rowCount(grid); ++r) rows.push_back(cellText(grid, 1, r) + "|" + cellText(grid, 3, r));
  return rows;
}

// The grid row of a session number; 0 when not listed.
int rowOf(HWND dlg, uint32_t session) {
  HWND grid = GetDlgItem(dlg, IDC_SS_GRID);
  for (int r = 1; r <= rowCount(grid); ++r)
    if (cellText(grid, 3, r) == std::to_string(session)) return r;
  return 0;
}

void press(HWND dlg, int id) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  settle();
}
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
std::string str(UINT id) { return std::string(static_cast<const char*>(admLoadString(id))); }

// The session number of a log-in, from the connection list (the user's first).
uint32_t sessionOf(QORHCTX context, const char* user) {
  uint16_t count = 0;
  QORCONNINFO* list = nullptr;
  uint32_t number = 0;
  if (client().listConnections(context, &count, &list) != 0) return 0;
  for (uint16_t i = 0; i < count && !number; ++i)
    if (std::string(list[i].user) == user) number = list[i].session;
  memFree(list, __FILE__, __LINE__);
  return number;
}

// This program started again as a second client of the store (its folder and the store's
// environment are inherited): SessionsPeer.ActsAsAnotherProgram logs in as ann there and, by
// mode, "wait"s for go.txt and then makes a call, or "import"s a slow data file into Retail
// Cube. Its folder holds ready.txt once it is about to act and result.txt ("status|message")
// at its end.
class PeerProgram {
 public:
  PeerProgram(const std::string& folder, const char* mode, const char* failures = nullptr) : folder_(folder) {
    CreateDirectoryA(folder.c_str(), nullptr);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    SetEnvironmentVariableA("QORTEST_SESSIONS_PEER", folder.c_str());
    SetEnvironmentVariableA("QORTEST_SESSIONS_PEER_MODE", mode);
    SetEnvironmentVariableA("QORAPIN_FAIL", failures);
    qortest::UnshardChildren();
    std::string command = std::string("\"") + self + "\" --gtest_filter=SessionsPeer.*";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    started_ = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_) != 0;
    SetEnvironmentVariableA("QORTEST_SESSIONS_PEER", nullptr);
    SetEnvironmentVariableA("QORTEST_SESSIONS_PEER_MODE", nullptr);
    SetEnvironmentVariableA("QORAPIN_FAIL", nullptr);
  }
  ~PeerProgram() {
    if (!started_) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 7);
    WaitForSingleObject(pi_.hProcess, 60000);
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }
  bool started() const { return started_; }
  // Waits (up to a minute) for the program to be ready.
  bool ready() const { return appears(folder_ + "\\ready.txt"); }
  void go() const { std::ofstream(folder_ + "\\go.txt") << "go"; }
  // Its result, once it has ended (up to a minute); "" when it never wrote one.
  std::string result() const {
    if (!started_ || WaitForSingleObject(pi_.hProcess, 60000) != WAIT_OBJECT_0) return "";
    std::ifstream in(folder_ + "\\result.txt");
    std::string text;
    std::getline(in, text);
    return text;
  }

 private:
  static bool appears(const std::string& path) {
    for (int i = 0; i < 600; ++i) {
      if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
      qortest::PumpMessages(100);
    }
    return false;
  }
  std::string folder_;
  PROCESS_INFORMATION pi_ = {};
  bool started_ = false;
};

// Whether the store's session list shows the session running the request (up to a minute).
bool requestShows(const std::string& sessionsFile, uint32_t session, const std::string& request) {
  for (int i = 0; i < 600; ++i) {
    std::ifstream in(sessionsFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(std::to_string(session) + "\t", 0) == 0 && line.find("\t" + request + "\t") != std::string::npos)
        return true;
    qortest::PumpMessages(100);
  }
  return false;
}

class Sessions : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }
  void TearDown() override {
    client().setProcess(QOR_PROCESS_DEFAULT, 0);
    ConsoleOnStore::TearDown();
    TYarLSession::StopLibraries();
  }

  QORHCTX login(const char* user, const char* password) {
    uint16_t access = 0;
    QORHCTX context = 0;
    EXPECT_EQ(0, lib().login(g_hApiInstance, "ALPHA", user, password, &access, &context)) << user;
    return context;
  }

  // The console logged in as user, its browser on the server active.
  void openConsole(const char* user, const char* password) {
    HWND browser = logIn(user, password);
    ASSERT_TRUE(browser);
    activate(browser);
  }

  // Runs command 244 and answers inside the dialog's modal loop.
  std::vector<qortest::SeenDialog> run(const std::function<void(HWND)>& answer) {
    watcher_.Then([&](const qortest::SeenDialog& seen) {
      showNow(seen.hwnd);
      answer(seen.hwnd);
      if (IsWindowVisible(seen.hwnd)) PostMessageA(seen.hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    qortest::SendCommand(g_hwndFrame, kSessionsCommand);
    settle();
    return watcher_.Seen();
  }

  // Selects the row, the action, scope and qualifier, presses Apply and answers the question
  // (and then closes whatever the server's answer shows).
  void apply(HWND dlg, int row, int action, int scope, int qualifier, bool force, int answer = IDYES) {
    if (row) admSessionsCalls().setActiveCell(GetDlgItem(dlg, IDC_SS_GRID), 1, row);
    SendDlgItemMessageA(dlg, IDC_SS_ACTION, CB_SETCURSEL, action, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_SS_ACTION, CBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, IDC_SS_ACTION));
    SendDlgItemMessageA(dlg, IDC_SS_SCOPE, CB_SETCURSEL, scope, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_SS_SCOPE, CBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, IDC_SS_SCOPE));
    SendDlgItemMessageA(dlg, IDC_SS_QUALIFIER, CB_SETCURSEL, qualifier, 0);
    CheckDlgButton(dlg, IDC_SS_FORCE, force ? BST_CHECKED : BST_UNCHECKED);
    watcher_.ThenPress(answer);
    press(dlg, IDOK);
  }

  // The message boxes seen so far whose text holds part.
  int boxesWith(const std::string& part) {
    int n = 0;
    for (const auto& s : watcher_.Seen())
      if (s.messageBox && s.text.find(part) != std::string::npos) ++n;
    return n;
  }

  qortest::DialogWatcher watcher_;
};

}  // namespace

// The console's log-in, two other log-ins, two sessions of another machine and one numbered 0
// in the list: every session is listed but the dialog's own admin-language session and 0.
TEST_F(Sessions, ListsEverySessionButItsOwnAndNumberZero) {
  openConsole("admin", "sup3r-secret");
  QORHCTX ann = login("ann", "ann-pw");
  QORHCTX other = adminContext();
  ASSERT_NE(0u, sessionOf(other, "admin"));
  const uint32_t annSession = sessionOf(ann, "ann");
  ASSERT_NE(0u, annSession);
  // A session numbered 0 of another machine, as an older server lists it, logged in 3725 s ago.
  {
    std::ofstream out(root_ + "server\\ALPHA\\sessions.txt", std::ios::binary | std::ios::app);
    out << "0\tcarl\t\tOLDHOST\t0\t0\t" << (time(nullptr) - 3725) << "\t\t\t0\tlog-in\r\n";
  }
  run([&](HWND dlg) {
    Strings rows = gridRows(dlg);
    CKillProcessDlg* self = static_cast<CKillProcessDlg*>(CWnd::FromHandle(dlg));
    ASSERT_TRUE(self && self->session);
    // The dialog's admin-language session is listed by the server and left out here, and
    // only it: the console's own log-in shows like any other.
    const uint32_t own = self->session->GetSessionNumber();
    ASSERT_NE(0u, own);
    EXPECT_TRUE(self->session->Query("display session all"));
    EXPECT_EQ(7u, self->session->GetRowCount());
    EXPECT_EQ(0, rowOf(dlg, own));
    EXPECT_EQ(0, rowOf(dlg, 0)) << ::testing::PrintToString(rows);
    int admins = 0;
    for (const std::string& r : rows) admins += r.rfind("admin|", 0) == 0;
    EXPECT_EQ(2, admins) << ::testing::PrintToString(rows);
    EXPECT_NE(0, rowOf(dlg, annSession));
    EXPECT_NE(0, rowOf(dlg, 1));
    EXPECT_NE(0, rowOf(dlg, 2));
    EXPECT_EQ(5u, rows.size()) << ::testing::PrintToString(rows);
    HWND grid = GetDlgItem(dlg, IDC_SS_GRID);
    // Headers are the console's Japanese texts, in the dialog's order; a restore shows as a request.
    const char* headers[] = {"\xd5\xb0\xbb\xde" /* ﾕｰｻﾞ */, "\x90\xda\x91\xb1\x8c\xb3" /* 接続元 */,
                             "\xbe\xaf\xbc\xae\xdd" /* ｾｯｼｮﾝ */};
    for (int col = 0; col < 3; ++col) EXPECT_EQ(headers[col], cellText(grid, col + 1, 0)) << col;
    EXPECT_EQ(qor::wordFor("restore"), cellText(grid, 8, rowOf(dlg, 2)));
    EXPECT_EQ("FARHOST", cellText(grid, 2, rowOf(dlg, 1)));
    EXPECT_TRUE(std::regex_match(cellText(grid, 4, rowOf(dlg, 1)), std::regex("0:0[0-9]:[0-5][0-9]")));
    EXPECT_TRUE(enabled(dlg, IDOK));
  });
}

// Logging ann's session off ends it: her next call fails with a message naming who did it,
// and the list no longer shows her. A session running a request stays without force.
TEST_F(Sessions, LoggingOffEndsTheSessionAndItsNextCallFails) {
  openConsole("admin", "sup3r-secret");
  QORHCTX ann = login("ann", "ann-pw");
  const uint32_t annSession = sessionOf(ann, "ann");
  run([&](HWND dlg) {
    // dave runs a restore: not logged off, the server's message says so.
    apply(dlg, rowOf(dlg, 2), ADM_SESSION_LOGOFF, 0, 0, false);
    EXPECT_NE(0, rowOf(dlg, 2));
    EXPECT_EQ(1, boxesWith(qor::messageFor(qor::Msg::YarlRunsRequest, {"2", "dave", qor::wordFor("restore")})));
    apply(dlg, rowOf(dlg, annSession), ADM_SESSION_LOGOFF, 0, 0, false);
    EXPECT_EQ(0, rowOf(dlg, annSession));
    EXPECT_EQ(1, boxesWith(admSessionFormat(str(IDS_SS_ASK_LOGOFF_SESSION), {"ann"})));
  });
  uint16_t count = 0;
  QORAPPNAME* apps = nullptr;
  EXPECT_EQ(QOR_STS_CONTEXT, lib().listApplications(ann, &count, &apps));
  settle();
  EXPECT_EQ(1, boxesWith(qor::messageFor(qor::Msg::SessionLoggedOff, {"ann", "admin"})));
  EXPECT_EQ(0, lib().logout(ann));
}

// A clear-block calculation of another log-in is killed from the dialog: its owner's next
// state call ends it as failed, and no cell changed.
TEST_F(Sessions, KillingARunningCalculationLeavesTheCellsAsTheyWere) {
  openConsole("admin", "sup3r-secret");
  QORHCTX ann = login("ann", "ann-pw");
  const uint32_t annSession = sessionOf(ann, "ann");
  client().setProcess(600000, 0);
  uint16_t access = 0;
  ASSERT_EQ(0, client().setActive(ann, "Retail", "Cube", &access));
  ASSERT_EQ(0, client().beginCalc(ann, 0));
  ASSERT_EQ(0, client().sendString(ann, "CLEARBLOCK UPPER;"));
  ASSERT_EQ(0, client().endCalc(ann));
  run([&](HWND dlg) {
    HWND grid = GetDlgItem(dlg, IDC_SS_GRID);
    ASSERT_NE(0, rowOf(dlg, annSession));
    EXPECT_EQ(qor::wordFor("calculation"), cellText(grid, 8, rowOf(dlg, annSession)));
    EXPECT_EQ(qor::wordFor("in progress"), cellText(grid, 10, rowOf(dlg, annSession)));
    apply(dlg, rowOf(dlg, annSession), ADM_SESSION_KILL, 0, 0, true);
    EXPECT_EQ(1, boxesWith("'" + std::to_string(annSession) + "'"));  // the question names the request
    EXPECT_EQ(qor::wordFor("terminating"), cellText(grid, 10, rowOf(dlg, annSession)));
  });
  QORPROCSTATE state = {};
  EXPECT_EQ(QOR_STS_PROCESS, client().processState(ann, &state));
  settle();
  EXPECT_EQ(1, boxesWith(qor::messageFor(qor::Msg::RequestKilled, {"admin"})));
  EXPECT_EQ(kCells, cubeCells());
  // The session goes on: a new state call finds nothing running.
  EXPECT_EQ(0, client().processState(ann, &state));
  EXPECT_EQ(0, state.action);
}

// ann logged in from a second program: listed like any other session; logged off here, her
// program's next call fails with a message naming who did it.
TEST_F(Sessions, ASessionOfAnotherProgramIsListedAndLoggedOff) {
  openConsole("admin", "sup3r-secret");
  PeerProgram peer(root_ + "peer", "wait");
  ASSERT_TRUE(peer.started());
  ASSERT_TRUE(peer.ready());
  const uint32_t annSession = sessionOf(adminContext(), "ann");
  ASSERT_NE(0u, annSession);
  run([&](HWND dlg) {
    ASSERT_NE(0, rowOf(dlg, annSession)) << ::testing::PrintToString(gridRows(dlg));
    EXPECT_EQ("ann|" + std::to_string(annSession), gridRows(dlg)[rowOf(dlg, annSession) - 1]);
    apply(dlg, rowOf(dlg, annSession), ADM_SESSION_LOGOFF, 0, 0, false);
    EXPECT_EQ(0, rowOf(dlg, annSession));
  });
  peer.go();
  const std::string result = peer.result();
  EXPECT_EQ(0u, result.find(std::to_string(QOR_STS_CONTEXT) + "|")) << result;
  EXPECT_NE(std::string::npos, result.find(qor::messageFor(qor::Msg::SessionLoggedOff, {"ann", "admin"}))) << result;
}

// A data load of another program is its session's request while it reads its records; a kill
// stops it between records: the load fails with a message naming who killed it, no cell
// changed, and the session runs no request any more.
TEST_F(Sessions, KillingARunningImportOfAnotherProgramStopsItBetweenRecords) {
  openConsole("admin", "sup3r-secret");
  PeerProgram peer(root_ + "peer", "import", "import:record-wait=100");
  ASSERT_TRUE(peer.started());
  ASSERT_TRUE(peer.ready());
  const uint32_t annSession = sessionOf(adminContext(), "ann");
  ASSERT_NE(0u, annSession);
  const std::string sessionsFile = root_ + "server\\ALPHA\\sessions.txt";
  ASSERT_TRUE(requestShows(sessionsFile, annSession, "import"));
  run([&](HWND dlg) {
    HWND grid = GetDlgItem(dlg, IDC_SS_GRID);
    ASSERT_NE(0, rowOf(dlg, annSession));
    EXPECT_EQ(qor::wordFor("import"), cellText(grid, 8, rowOf(dlg, annSession)));
    apply(dlg, rowOf(dlg, annSession), ADM_SESSION_KILL, 0, 0, false);
  });
  const std::string result = peer.result();
  EXPECT_EQ(0u, result.find(std::to_string(QOR_STS_PROCESS) + "|")) << result;
  EXPECT_NE(std::string::npos, result.find(qor::messageFor(qor::Msg::RequestKilled, {"admin"}))) << result;
  EXPECT_EQ(kCells, cubeCells());
  std::ifstream in(sessionsFile, std::ios::binary);
  std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::string::npos, list.find("\timport\t")) << list;
}

// An application administrator sees her own sessions and Retail's; the server refuses her a
// statement that reaches a session on another application, and the list stays.
TEST_F(Sessions, AnApplicationAdministratorMayNotLogOffOtherApplicationsSessions) {
  openConsole("ann", "ann-pw");
  run([&](HWND dlg) {
    EXPECT_NE(0, rowOf(dlg, 1));   // carl on Retail
    EXPECT_EQ(0, rowOf(dlg, 2));   // dave on Demo is not hers to see
    const size_t before = gridRows(dlg).size();
    apply(dlg, rowOf(dlg, 1), ADM_SESSION_LOGOFF, 1, 0, true);  // every session of the server
    EXPECT_EQ(1, boxesWith(qor::messageFor(qor::Msg::YarlMayNotLogOff, {"ann", "2", "dave"})));
    EXPECT_EQ(before, gridRows(dlg).size());
    apply(dlg, rowOf(dlg, 1), ADM_SESSION_LOGOFF, 1, 1, false);  // all of Retail: carl's
    EXPECT_EQ(0, rowOf(dlg, 1));
  });
}

// Keyboard changes of the combos refill the lists that depend on them; force is offered for
// logging off only; a kill of the selected request without a row names the missing session.
TEST_F(Sessions, CombosFollowEverySelectionChangeAndMissingRowsAreNamed) {
  openConsole("admin", "sup3r-secret");
  run([&](HWND dlg) {
    EXPECT_EQ(Strings({str(IDS_SS_SCOPE_USER), str(IDS_SS_SCOPE_ALL_USERS), str(IDS_SS_SCOPE_USER_ALL)}),
              items(GetDlgItem(dlg, IDC_SS_SCOPE), true));
    EXPECT_EQ(Strings{str(IDS_SS_ONLY)}, items(GetDlgItem(dlg, IDC_SS_QUALIFIER), true));
    EXPECT_TRUE(enabled(dlg, IDC_SS_FORCE));
    // The down arrow on the closed action box: a selection change without a drop-down.
    HWND action = GetDlgItem(dlg, IDC_SS_ACTION);
    SetFocus(action);
    SendMessageA(action, WM_KEYDOWN, VK_DOWN, 0);
    settle();
    EXPECT_EQ(str(IDS_SS_ACTION_KILL), selected(action, true));
    EXPECT_EQ(str(IDS_SS_SCOPE_REQUEST), selected(GetDlgItem(dlg, IDC_SS_SCOPE), true));
    EXPECT_FALSE(enabled(dlg, IDC_SS_FORCE));
    HWND scope = GetDlgItem(dlg, IDC_SS_SCOPE);
    SetFocus(scope);
    SendMessageA(scope, WM_KEYDOWN, VK_DOWN, 0);
    settle();
    EXPECT_EQ(Strings({str(IDS_SS_ON_SERVER), str(IDS_SS_ON_APPLICATION), str(IDS_SS_ON_DATABASE)}),
              items(GetDlgItem(dlg, IDC_SS_QUALIFIER), true));
    // No row: the selected request cannot be named.
    CKillProcessDlg* self = static_cast<CKillProcessDlg*>(CWnd::FromHandle(dlg));
    ASSERT_TRUE(self);
    self->grid->SetRowCount(0);
    CString u, s, a, d;
    EXPECT_FALSE(self->ActiveRow(u, s, a, d));
    apply(dlg, 0, ADM_SESSION_KILL, 0, 0, false, IDOK);
    EXPECT_EQ(1, boxesWith(str(IDS_SS_NO_SESSION)));
  });
}

// The connection list: the log-in sessions the caller may see, 234-byte records with the
// session number at 68, in one block the library does not record.
TEST_F(Sessions, ConnectionListIsOneUnrecordedBlock) {
  QORHCTX admin = adminContext();
  QORHCTX ann = login("ann", "ann-pw");
  uint32_t before = 0, after = 0;
  ASSERT_EQ(0, client().countBlocks(g_hApiInstance, &before));
  uint16_t count = 0;
  QORCONNINFO* list = nullptr;
  ASSERT_EQ(0, client().listConnections(admin, &count, &list));
  ASSERT_EQ(0, client().countBlocks(g_hApiInstance, &after));
  EXPECT_EQ(before, after);
  Strings users;
  for (uint16_t i = 0; i < count; ++i) users.push_back(list[i].user);
  EXPECT_EQ(Strings({"carl", "dave", "admin", "ann"}), users);
  EXPECT_EQ(1u, *reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(list) + 68));
  memFree(list, __FILE__, __LINE__);
  // ann administers Retail: carl's session there and her own.
  ASSERT_EQ(0, client().listConnections(ann, &count, &list));
  users.clear();
  for (uint16_t i = 0; i < count; ++i) users.push_back(list[i].user);
  EXPECT_EQ(Strings({"carl", "ann"}), users);
  memFree(list, __FILE__, __LINE__);
}

namespace {

// The locks dialog over the browser's selected database; answer runs inside its modal loop.
void runLocks(qortest::DialogWatcher& watcher, HWND browser, const std::function<void(HWND)>& answer) {
  watcher.Then([&](const qortest::SeenDialog& seen) {
    showNow(seen.hwnd);
    settle();
    answer(seen.hwnd);
    if (IsWindowVisible(seen.hwnd)) PostMessageA(seen.hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  static HMODULE quillane = LoadLibraryA(resourcePath("quillane.dll").c_str());
  ASSERT_TRUE(quillane);
  DialogBoxParamA(quillane, QUILLANE_DLG_LOCKS, g_hwndFrame, secLocksDlgProc, reinterpret_cast<LPARAM>(browser));
  settle();
}

Strings lockRows(HWND dlg) { return items(GetDlgItem(dlg, IDC_LK_LIST), false); }

}  // namespace

// No locks: an empty list and Remove disabled. A removal lists the holders left, read again;
// locks of no session cannot be removed; a user who is not a supervisor is refused.
TEST_F(Sessions, LocksAreListedPerHolderAndRemovedOneHolderAtATime) {
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_TRUE(browser);
  activate(browser);
  browse(browser, "Retail", "Brews");
  runLocks(watcher_, browser, [&](HWND dlg) {
    EXPECT_TRUE(lockRows(dlg).empty());
    EXPECT_FALSE(enabled(dlg, IDC_LK_REMOVE));
    char text[64] = "";
    GetDlgItemTextA(dlg, IDC_LK_DATABASE, text, sizeof text);
    EXPECT_STREQ("Brews", text);
  });
  browse(browser, "Retail", "Cube");
  runLocks(watcher_, browser, [&](HWND dlg) {
    Strings rows = lockRows(dlg);
    ASSERT_EQ(3u, rows.size()) << ::testing::PrintToString(rows);
    EXPECT_TRUE(std::regex_match(rows[0], std::regex("carl\t40\t(99|1[0-9][0-9])")));
    EXPECT_EQ(0u, rows[1].find("dave\t65535\t"));  // 70,010 cells
    EXPECT_EQ(0u, rows[2].find("system\t3\t"));
    EXPECT_TRUE(enabled(dlg, IDC_LK_REMOVE));
    HWND list = GetDlgItem(dlg, IDC_LK_LIST);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    press(dlg, IDC_LK_REMOVE);
    settle();
    rows = lockRows(dlg);
    ASSERT_EQ(2u, rows.size()) << ::testing::PrintToString(rows);
    EXPECT_EQ(0u, rows[0].find("carl\t"));
    EXPECT_EQ(0u, rows[1].find("system\t"));
    // Holder 0: nothing is asked of the server, the list stays.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    press(dlg, IDC_LK_REMOVE);
    settle();
    EXPECT_EQ(2u, lockRows(dlg).size());
  });
  QORHCTX ann = login("ann", "ann-pw");
  uint16_t count = 0;
  QORLOCKINFO* locks = nullptr;
  EXPECT_EQ(QOR_STS_ACCESS, client().listLocks(ann, "Retail", "Cube", &count, &locks));
  EXPECT_EQ(nullptr, locks);
}

// The picture of the screenshot scene "locks" (with QOR_SHOT_DIR set): the holders of Retail
// Cube with the first one selected.
TEST_F(Sessions, ThePictureShowsTheLocksOfADatabase) {
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  HWND browser = logIn("admin", "sup3r-secret");
  ASSERT_TRUE(browser);
  activate(browser);
  browse(browser, "Retail", "Cube");
  runLocks(watcher_, browser, [&](HWND dlg) {
    EXPECT_EQ(3u, lockRows(dlg).size());
    SetForegroundWindow(dlg);
    UpdateWindow(dlg);
    qortest::PumpMessages(200);
    if (n > 0 && n < sizeof dir) {
      EXPECT_TRUE(qortest::SaveWindowBitmap(dlg, (std::string(dir) + "\\locks.bmp").c_str()));
    }
  });
}

namespace {

std::string g_peerMessage;
QORSTS QORAPI keepMessage(void*, int32_t, int32_t level, const char*, const char* text) {
  if (level >= 4 && text) g_peerMessage = text;
  return 0;
}

}  // namespace

// Runs only inside the program PeerProgram starts.
TEST(SessionsPeer, ActsAsAnotherProgram) {
  char folder[MAX_PATH], mode[32];
  if (!GetEnvironmentVariableA("QORTEST_SESSIONS_PEER", folder, sizeof folder) ||
      !GetEnvironmentVariableA("QORTEST_SESSIONS_PEER_MODE", mode, sizeof mode))
    GTEST_SKIP();
  const std::string dir = folder, how = mode;
  HMODULE m = LoadLibraryA("QORAPIN.dll");
  ASSERT_TRUE(m);
  decltype(&::QorInit) init;
  decltype(&::QorTerm) term;
  decltype(&::QorCreateLocalContext) createLocal;
  decltype(&::QorListApplications) listApplications;
  decltype(&::QorImport) import;
  decltype(&::QorFree) freeBlock;
  bindCall(m, init, "QorInit");
  bindCall(m, term, "QorTerm");
  bindCall(m, createLocal, "QorCreateLocalContext");
  bindCall(m, listApplications, "QorListApplications");
  bindCall(m, import, "QorImport");
  bindCall(m, freeBlock, "QorFree");
  QORINITEX ex = {QOR_INITEX_TAG, QOR_INITEX_SIZE, 0, QOR_INITEX_OPTIONS};
  QORINIT setup = {};
  setup.version = QOR_API_VERSION;
  setup.maxBufferSize = 0xFFFFFFFFu;
  setup.messageFn = keepMessage;
  setup.initEx = &ex;
  QORHINST instance = 0;
  ASSERT_EQ(0, init(&setup, &instance));
  QORHCTX local = 0, ann = 0;
  ASSERT_EQ(0, createLocal(instance, "", "", &local));
  uint16_t access = 0;
  ASSERT_EQ(0, lib().login(instance, "ALPHA", "ann", "ann-pw", &access, &ann));
  QORSTS status = 0;
  if (how == "import") {
    ASSERT_EQ(0, client().setActive(ann, "Retail", "Cube", &access));
    // Enough records of one cell to run for a minute at the wait each record is given.
    const std::string data = dir + "\\load.txt";
    {
      std::ofstream out(data, std::ios::binary);
      for (int i = 0; i < 600; ++i) out << "Feb NR " << i << "\r\n";
    }
    std::ofstream(dir + "\\ready.txt") << "ready";
    std::string name = data;
    QOROBJDEF source = {local, QOR_OBJ_TXT, const_cast<char*>(""), const_cast<char*>(""), &name[0]};
    QORMBRERR* errors = nullptr;
    status = import(ann, nullptr, &source, &errors, nullptr, 0);
  } else {
    std::ofstream(dir + "\\ready.txt") << "ready";
    for (int i = 0; i < 600 && GetFileAttributesA((dir + "\\go.txt").c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
      Sleep(100);
    uint16_t count = 0;
    QORAPPNAME* apps = nullptr;
    status = listApplications(ann, &count, &apps);
    if (apps) freeBlock(instance, apps);
  }
  std::ofstream(dir + "\\result.txt") << status << "|" << g_peerMessage << "\n";
  lib().logout(ann);
  term(instance);
}
