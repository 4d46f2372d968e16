// The security menu in the running console against a seeded server, as a supervisor, an
// administrator with rights on one application and one database, and a plain user: which
// command opens its dialog, which gives the access message or the not-loaded message, and
// which does nothing, for every kind of selection; the inactive users dialog making users
// active again, one call per user in list order, stopping at a refusal; users made and granted
// access through the menus getting exactly that access, down to the cells a load may write.
// With QOR_SHOT_DIR set the inactive users dialog and the access message are saved there for
// the screenshot scene.
#include <algorithm>
#include <functional>

#include "objects_fixture.h"
#include "quillane_ids.h"
#include "sec_access_dlgs.h"
#include "sec_filters.h"
#include "sec_inactive.h"
#include "sec_locks.h"
#include "sec_users.h"
#include "adm_server_cmds.h"

namespace {
using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user keeper 0x1000 keeper-pw
user pat 0 pat-pw
user ina 0 ina-pw inactive
user ivo 0 ivo-pw inactive
user iris 0 iris-pw inactive
user boss 0xFFFF boss-pw inactive
app Retail
db Retail Brews
outline Retail Brews Brews
dim Year time dense
.Qtr1
..Jan
..Feb
.Qtr2
dim Market standard sparse
.East
..NR
.West
end
cell Retail Brews 1 I Jan NR
cell Retail Brews 4 C Qtr2 East
object Retail Brews 0x800 Data Jan NR 10\nJan West 30\nQtr2 East 40\n
db Retail Other
app Second
db Second Main
db Second Spare
loadstate Retail Other 0
appaccess keeper Retail 0x0377
appaccess keeper Second 0x0100
dbaccess keeper Second Main 0x0137
dbaccess keeper Second Spare 0x0117
appaccess pat Retail 0x0100
dbaccess pat Retail Brews 0x0111
filter Retail Brews East 0x0111 @IDESCENDANTS(East)
object Retail Brews 0x2 Rollup CLEARBLOCK UPPER;
object Retail Brews 0x2 CalcAll CLEARBLOCK NONINPUT;
server BETA
user admin 0xFFFF sup3r-secret
user pat 0 pat-pw
)";

// What a command showed: the dialog procedure of the dialog it opened, the number of the
// security message it gave, or nothing.
struct Outcome {
  DLGPROC dialog = nullptr;
  int message = 0;
  bool operator==(const Outcome& o) const { return dialog == o.dialog && message == o.message; }
};
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{dialog " << reinterpret_cast<void*>(o.dialog) << ", message " << o.message << "}";
}
const Outcome kNothing;
Outcome opens(DLGPROC proc) { return Outcome{proc, 0}; }
Outcome says(int message) { return Outcome{nullptr, message}; }

// The active window a command finds.
enum Where { kServerLevel, kRetailApp, kSecondApp, kRetailBrews, kRetailOther, kSecondMain, kSecondSpare, kLocal,
             kOutlineEditor };

struct Row {
  int command;
  Where where;
  Outcome expected;
};

// What QorSetUser was asked, and the call that fails (0 none).
Strings g_setUsers;
int g_failSetUser = 0;
SecUserApi g_realUsers;

QORSTS QORAPI RecordSetUser(QORHCTX context, const QORUSERINFO* record) {
  g_setUsers.push_back(std::string(record->name, strnlen(record->name, sizeof record->name)));
  if (static_cast<int>(g_setUsers.size()) == g_failSetUser) return QOR_STS_NOT_DONE;
  return g_realUsers.QorSetUser(context, record);
}

class SecurityCommands : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    quillane_ = LoadLibraryA(resourcePath("quillane.dll").c_str());
    ASSERT_NE(nullptr, quillane_);
    savedLib_ = g_hSecurityLib;
    g_hSecurityLib = quillane_;
    g_realUsers = secUserApi();
    secUserApi().QorSetUser = RecordSetUser;
    g_setUsers.clear();
    g_failSetUser = 0;
  }

  void TearDown() override {
    secUserApi() = g_realUsers;
    if (outlineChild_) SendMessageA(g_hwndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(outlineChild_), 0);
    if (quillane_) {
      ConsoleOnStore::TearDown();
      g_hSecurityLib = savedLib_;
      FreeLibrary(quillane_);
      return;
    }
    ConsoleOnStore::TearDown();
  }

  std::string text(int id) const {
    char buffer[300] = "";
    LoadStringA(quillane_, id, buffer, sizeof buffer);
    return buffer;
  }

  // Makes the window the command should find the active one.
  void place(HWND browser, Where where) {
    static const struct {
      Where where;
      const char* application;
      const char* database;
    } selections[] = {{kRetailApp, "Retail", ""},      {kSecondApp, "Second", ""},
                      {kRetailBrews, "Retail", "Brews"}, {kRetailOther, "Retail", "Other"},
                      {kSecondMain, "Second", "Main"},   {kSecondSpare, "Second", "Spare"}};
    if (where == kLocal) return activate(local_);
    if (where == kOutlineEditor) return activate(outlineEditor(browser));
    activate(browser);
    if (where == kServerLevel) {  // a browser with no application chosen
      AdmObjectRecord* r = admGetRecord(browser);
      r->application[0] = r->database[0] = '\0';
      return;
    }
    for (const auto& s : selections)
      if (s.where == where) browse(browser, s.application, s.database);
  }

  // An outline editor of Retail Brews on the server, as the active window; its window data
  // begins with the server's context, so that a command that took it for a browser's would
  // find the connection.
  HWND outlineEditor(HWND browser) {
    if (outlineChild_) return outlineChild_;
    AdmObjectRecord fields = {};
    fields.kind = ADM_KIND_OUTLINE;
    fields.onServer = 1;
    strcpy(fields.server, "ALPHA");
    strcpy(fields.application, "Retail");
    strcpy(fields.database, "Brews");
    outlineChild_ = OpenRecordChild(fields);
    editorData_[0] = admFolderData(browser)->context;
    SetWindowLongPtrA(outlineChild_, ADM_WL_STATE, reinterpret_cast<LONG_PTR>(editorData_));
    return outlineChild_;
  }

  // The command of the frame's menu (which grays a command for those who may not use it;
  // the command checks again, as an accelerator or another window may send it); the chooser,
  // when it comes, answered with the entry at chooserIndex; the first other dialog recorded
  // and closed.
  Outcome run(int command, int chooserIndex = -1) {
    Outcome outcome;
    qortest::DialogWatcher watcher;
    auto record = [&](const qortest::SeenDialog& d) {
      if (d.messageBox) {
        for (int id : {IDS_SEC_NO_ACCESS, IDS_SEC_DB_NOT_LOADED})
          if (d.text == text(id)) outcome.message = id;
        if (!outcome.message) outcome.message = -1;
      } else {
        outcome.dialog = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(d.hwnd, DWLP_DLGPROC));
      }
      PostMessageA(d.hwnd, WM_COMMAND, IDCANCEL, 0);
    };
    if (chooserIndex >= 0)
      watcher.Then([&](const qortest::SeenDialog& d) {
        SendDlgItemMessageA(d.hwnd, IDC_WHICHSERVER_LIST, LB_SETCURSEL, chooserIndex, 0);
        PostMessageA(d.hwnd, WM_COMMAND, IDOK, 0);
      });
    watcher.Then(record);
    qortest::PostCommand(g_hwndFrame, command);
    qortest::PumpMessages(300);
    settle();
    const size_t expected = (chooserIndex >= 0 ? 1u : 0u) + (outcome == kNothing ? 0u : 1u);
    EXPECT_EQ(expected, watcher.Seen().size()) << "command " << command << ": one window at most";
    return outcome;
  }

  void runTable(HWND browser, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
      SCOPED_TRACE(::testing::Message() << "command " << r.command << " at " << r.where);
      place(browser, r.where);
      const UINT state = GetMenuState(GetMenu(g_hwndFrame), r.command, MF_BYCOMMAND);
      ASSERT_NE(static_cast<UINT>(-1), state) << "not on the menu";
      const bool grayed = (state & (MF_GRAYED | MF_DISABLED)) != 0;
      EXPECT_FALSE(r.expected.dialog && grayed) << "a command that opens its dialog is grayed";
      EXPECT_EQ(r.expected, run(r.command));
    }
  }

  HMODULE quillane_ = nullptr;
  HINSTANCE savedLib_ = nullptr;
  HWND outlineChild_ = nullptr;
  QORHCTX editorData_[4] = {};
};

// Commands 240 to 243, 245 and 246 for each identity and selection, with one connection.
TEST_F(SecurityCommands, EachCommandOpensItsDialogOnlyForThoseWhoMayUseIt) {
  const std::vector<Row> supervisor = {
      {240, kServerLevel, opens(secUserGroupDlgProc)},  {240, kLocal, opens(secUserGroupDlgProc)},
      {241, kRetailApp, opens(secAppAccessDlgProc)},    {241, kRetailBrews, opens(secAppAccessDlgProc)},
      {241, kServerLevel, kNothing},                    {241, kLocal, kNothing},
      {242, kRetailBrews, opens(secDbAccessDlgProc)},   {242, kRetailApp, kNothing},
      {243, kSecondSpare, opens(secFiltersDlgProc)},    {243, kRetailApp, kNothing},
      {245, kRetailApp, opens(secInactiveUsersDlgProc)}, {245, kLocal, opens(secInactiveUsersDlgProc)},
      {246, kRetailBrews, opens(secLocksDlgProc)},      {246, kRetailOther, says(IDS_SEC_DB_NOT_LOADED)},
      {246, kRetailApp, kNothing},                      {246, kLocal, kNothing},
      {246, kOutlineEditor, kNothing},
  };
  const std::vector<Row> administrator = {
      {240, kServerLevel, opens(secUserGroupDlgProc)},
      {241, kRetailApp, opens(secAppAccessDlgProc)},   {241, kSecondApp, says(IDS_SEC_NO_ACCESS)},
      {242, kRetailBrews, opens(secDbAccessDlgProc)},  {242, kSecondMain, opens(secDbAccessDlgProc)},
      {243, kSecondMain, opens(secFiltersDlgProc)},    {243, kSecondSpare, says(IDS_SEC_NO_ACCESS)},
      {245, kServerLevel, says(IDS_SEC_NO_ACCESS)},    {246, kRetailBrews, says(IDS_SEC_NO_ACCESS)},
      {246, kOutlineEditor, kNothing},
  };
  const std::vector<Row> plain = {
      {240, kServerLevel, opens(secUserGroupDlgProc)}, {241, kRetailApp, says(IDS_SEC_NO_ACCESS)},
      {242, kRetailBrews, says(IDS_SEC_NO_ACCESS)},    {243, kRetailBrews, says(IDS_SEC_NO_ACCESS)},
      {245, kServerLevel, says(IDS_SEC_NO_ACCESS)},    {246, kRetailBrews, says(IDS_SEC_NO_ACCESS)},
  };
  const struct {
    const char* user;
    const char* password;
    const std::vector<Row>* rows;
  } identities[] = {{"admin", "sup3r-secret", &supervisor}, {"keeper", "keeper-pw", &administrator},
                    {"pat", "pat-pw", &plain}};
  for (const auto& identity : identities) {
    SCOPED_TRACE(identity.user);
    HWND browser = logIn(identity.user, identity.password);
    ASSERT_TRUE(browser);
    runTable(browser, *identity.rows);
    if (outlineChild_) SendMessageA(g_hwndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(outlineChild_), 0);
    outlineChild_ = nullptr;
    ASSERT_EQ(0, admLogoutConnection(admFindConnection("ALPHA", identity.user), TRUE, TRUE));
    settle();
  }
}

// With two connections 240 and 245 ask which server; the answer decides who is checked, and
// Cancel ends the command.
TEST_F(SecurityCommands, TwoConnectionsAskWhichOneTheCommandIsFor) {
  ASSERT_TRUE(logIn("admin", "sup3r-secret"));
  uint16_t access = 0;
  QORHCTX beta = 0;
  ASSERT_EQ(0, lib().login(g_hApiInstance, "BETA", "pat", "pat-pw", &access, &beta));
  ASSERT_EQ(0, admRegisterConnection(beta, g_hwndFrame, "BETA", "pat", "pat-pw", TRUE));
  settle();
  ASSERT_EQ(2, admCountConnections());
  ASSERT_STREQ("ALPHA", g_connectionList->server);
  const int adminAt = 0, patAt = 1;  // the chooser lists the connections in log-in order
  EXPECT_EQ(opens(secUserGroupDlgProc), run(240, patAt));
  EXPECT_EQ(opens(secUserGroupDlgProc), run(240, adminAt));
  EXPECT_EQ(opens(secInactiveUsersDlgProc), run(245, adminAt));
  EXPECT_EQ(says(IDS_SEC_NO_ACCESS), run(245, patAt));
  qortest::DialogWatcher watcher;  // the chooser, cancelled
  qortest::PostCommand(g_hwndFrame, 245);
  qortest::PumpMessages(300);
  ASSERT_EQ(1u, watcher.Seen().size());
  EXPECT_FALSE(watcher.Seen()[0].messageBox);
}

Strings listed(HWND dlg) { return items(GetDlgItem(dlg, IDC_IU_LIST), false); }

bool isEnabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

// The inactive users dialog opened from the menu; drive runs inside it, the question (if any)
// is answered with answer.
void runInactive(const std::function<void(HWND)>& drive, int answer = IDYES) {
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& d) {
    showNow(d.hwnd);
    settle();
    drive(d.hwnd);
    if (IsWindow(d.hwnd)) PostMessageA(d.hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  watcher.ThenPress(answer);
  qortest::PostCommand(g_hwndFrame, 245);
  qortest::PumpMessages(300);
  settle();
}

void selectAll(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_IU_LIST);
  SendMessageA(list, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 0xFFFF));
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_IU_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Three selected users: three stores in list order, and the list read again without them.
// A refusal of the second leaves the third untouched. No changes nothing.
TEST_F(SecurityCommands, ActivatingSendsOneStorePerSelectedUserUntilOneIsRefused) {
  ASSERT_TRUE(logIn());
  const struct {
    int failAt;
    int answer;
    Strings sent;
    Strings left;
  } cases[] = {
      {0, IDNO, {}, {"boss", "ina", "iris", "ivo"}},
      {2, IDYES, {"boss", "ina"}, {"ina", "iris", "ivo"}},
      {0, IDYES, {"ina", "iris", "ivo"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failAt);
    g_setUsers.clear();
    g_failSetUser = c.failAt;
    Strings left;
    bool activateAfter = true;
    runInactive(
        [&](HWND dlg) {
          char server[64] = "";
          GetDlgItemTextA(dlg, IDC_IU_SERVER, server, sizeof server);
          EXPECT_STREQ("ALPHA", server);
          selectAll(dlg);
          settle();
          EXPECT_TRUE(isEnabled(dlg, IDC_IU_ACTIVATE));
          SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_IU_ACTIVATE, BN_CLICKED), 0);
          settle();
          left = listed(dlg);
          activateAfter = isEnabled(dlg, IDC_IU_ACTIVATE);
        },
        c.answer);
    EXPECT_EQ(c.sent, g_setUsers);
    EXPECT_EQ(c.left, left);
    EXPECT_EQ(!c.left.empty(), activateAfter) << "activate follows the first entry's selection";
  }
  // Nobody is inactive any more: an empty list, nothing to activate.
  runInactive([&](HWND dlg) {
    EXPECT_TRUE(listed(dlg).empty());
    EXPECT_FALSE(isEnabled(dlg, IDC_IU_ACTIVATE));
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_IU_ACTIVATE, BN_CLICKED), 0);
    settle();
  });
  EXPECT_EQ(Strings({"ina", "iris", "ivo"}), g_setUsers) << "nothing more was sent";
}

// An inactive user cannot log in; a session of a user made inactive ends; the dialog makes
// the user active and the log-in is allowed again.
TEST_F(SecurityCommands, AnInactiveUserLogsInOnlyOnceActivated) {
  ASSERT_TRUE(logIn());
  Quiet quiet;
  uint16_t access = 0;
  QORHCTX pat = 0, again = 0;
  EXPECT_EQ(QOR_STS_INACTIVE, lib().login(g_hApiInstance, "ALPHA", "ina", "ina-pw", &access, &again));
  ASSERT_EQ(0, lib().login(g_hApiInstance, "ALPHA", "pat", "pat-pw", &access, &pat));
  // The supervisor makes pat inactive: pat's session is over.
  QORUSERINFO* record = nullptr;
  ASSERT_EQ(0, secUserApi().QorGetExtUser(adminContext(), "pat", reinterpret_cast<QOREXTUSERINFO**>(&record)));
  record->inactive = 1;
  ASSERT_EQ(0, g_realUsers.QorSetUser(adminContext(), record));
  lib().free(g_hApiInstance, record);
  uint16_t count = 0;
  QORAPPNAME* apps = nullptr;
  EXPECT_NE(0, lib().listApplications(pat, &count, &apps));
  if (apps) lib().free(g_hApiInstance, apps);
  EXPECT_EQ(QOR_STS_INACTIVE, lib().login(g_hApiInstance, "ALPHA", "pat", "pat-pw", &access, &again));
  runInactive([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, IDC_IU_LIST);
    const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("pat"));
    ASSERT_NE(LB_ERR, at);
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    SendMessageA(list, LB_SETSEL, TRUE, at);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_IU_ACTIVATE, BN_CLICKED), 0);
    settle();
  });
  EXPECT_EQ(Strings({"pat"}), g_setUsers);
  EXPECT_EQ(0, lib().login(g_hApiInstance, "ALPHA", "pat", "pat-pw", &access, &again));
  EXPECT_EQ(QOR_STS_INACTIVE, lib().login(g_hApiInstance, "ALPHA", "ina", "ina-pw", &access, &again));
}

// The pictures of the screenshot scene (with QOR_SHOT_DIR set): the inactive users of ALPHA,
// two selected, and the access message a plain user gets from Security > Inactive users.
TEST_F(SecurityCommands, ThePicturesShowTheInactiveUsersAndTheAccessMessage) {
  char dir[MAX_PATH] = "";
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  const bool shoot = n > 0 && n < sizeof dir;
  auto save = [&](HWND wnd, const char* name) {
    SetForegroundWindow(wnd);
    UpdateWindow(wnd);
    qortest::PumpMessages(200);
    if (!shoot) return;  // the picture only; what it shows is checked around it
    const bool saved = qortest::SaveWindowBitmap(wnd, (std::string(dir) + "\\" + name).c_str());
    EXPECT_TRUE(saved) << name;
  };
  ASSERT_TRUE(logIn());
  runInactive([&](HWND dlg) {
    ASSERT_EQ(Strings({"boss", "ina", "iris", "ivo"}), listed(dlg));
    SendDlgItemMessageA(dlg, IDC_IU_LIST, LB_SETSEL, TRUE, 2);
    settle();
    save(dlg, "inactiveusers.bmp");
  });
  ASSERT_EQ(0, admLogoutConnection(admFindConnection("ALPHA", "admin"), TRUE, TRUE));
  settle();
  ASSERT_TRUE(logIn("pat", "pat-pw"));
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& d) {
    EXPECT_TRUE(d.messageBox);
    EXPECT_EQ(text(IDS_SEC_NO_ACCESS), d.text);
    save(d.hwnd, "noaccess.bmp");
    PostMessageA(d.hwnd, WM_COMMAND, IDOK, 0);
  });
  qortest::PostCommand(g_hwndFrame, 245);
  qortest::PumpMessages(300);
  EXPECT_EQ(1u, watcher.Seen().size());
}

void press(HWND dlg, int id) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  settle();
}
void pick(HWND dlg, int id, const char* text) {
  HWND list = GetDlgItem(dlg, id);
  const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  ASSERT_NE(LB_ERR, at) << text;
  SendMessageA(list, LB_SETCURSEL, at, 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  settle();
}

// Runs drive inside the next dialog the watcher sees, and cancels the dialog if it stays open.
void inDialog(qortest::DialogWatcher& watcher, const std::function<void(HWND)>& drive) {
  watcher.Then([drive](const qortest::SeenDialog& d) {
    showNow(d.hwnd);
    settle();
    drive(d.hwnd);
    if (IsWindow(d.hwnd) && IsWindowVisible(d.hwnd)) PostMessageA(d.hwnd, WM_COMMAND, IDCANCEL, 0);
  });
}

// A command of the frame's menu whose dialog drive runs; the watcher takes the dialogs drive
// opens from inside it.
void fromMenu(int command, const std::function<void(HWND, qortest::DialogWatcher&)>& drive) {
  qortest::DialogWatcher watcher;
  inDialog(watcher, [&](HWND dlg) { drive(dlg, watcher); });
  qortest::PostCommand(g_hwndFrame, command);
  qortest::PumpMessages(300);
  settle();
}

// Text as the user types it: the edit counts as modified.
void type(HWND dlg, int id, const char* text) {
  SetDlgItemTextA(dlg, id, text);
  SendDlgItemMessageA(dlg, id, EM_SETMODIFY, TRUE, 0);
}

bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// Through Security > Database access on Retail Brews: user gets the calculate level, the
// filter East and the calc list {Rollup}.
void grantThroughMenu(const char* user) {
  fromMenu(242, [&](HWND dlg, qortest::DialogWatcher& watcher) {
    pick(dlg, IDC_DA_LIST, user);
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_DA_CALC))) << "the level can be chosen";
    for (int id = IDC_DA_NONE; id <= IDC_DA_DESIGN; ++id)
      CheckDlgButton(dlg, id, id == IDC_DA_CALC ? BST_CHECKED : BST_UNCHECKED);
    press(dlg, IDC_DA_CALC);
    CheckDlgButton(dlg, IDC_DA_HASFILTER, BST_CHECKED);
    press(dlg, IDC_DA_HASFILTER);
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_DA_FILTER))) << "a filter can be chosen";
    HWND filters = GetDlgItem(dlg, IDC_DA_FILTER);
    const LRESULT east =
        SendMessageA(filters, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("East"));
    ASSERT_NE(CB_ERR, east);
    SendMessageA(filters, CB_SETCURSEL, east, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DA_FILTER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(filters));
    settle();
    inDialog(watcher, [](HWND calcs) {
      if (IsDlgButtonChecked(calcs, IDC_CA_ALL) == BST_CHECKED) {
        CheckDlgButton(calcs, IDC_CA_ALL, BST_UNCHECKED);
        press(calcs, IDC_CA_ALL);
      }
      pick(calcs, IDC_CA_OTHERS, "Rollup");
      press(calcs, IDC_CA_GRANT);
      press(calcs, IDOK);
    });
    press(dlg, IDC_DA_CALCS);
    press(dlg, IDOK);
    EXPECT_FALSE(IsWindowVisible(dlg)) << "the grant was stored";
  });
}

// What Security > Database access, reopened, shows of user's access to Retail Brews.
struct Grant {
  bool calcLevel = false;
  std::string filter;
  Strings calcs;
};
Grant grantShown(const char* user) {
  Grant shown;
  fromMenu(242, [&](HWND dlg, qortest::DialogWatcher& watcher) {
    pick(dlg, IDC_DA_LIST, user);
    shown.calcLevel = checked(dlg, IDC_DA_CALC);
    char text[64] = "";
    GetDlgItemTextA(dlg, IDC_DA_FILTER, text, sizeof text);
    shown.filter = text;
    inDialog(watcher, [&](HWND calcs) { shown.calcs = items(GetDlgItem(calcs, IDC_CA_GRANTED), false); });
    press(dlg, IDC_DA_CALCS);
  });
  return shown;
}

// A log-in of user with Retail Brews active.
QORHCTX activeAs(const char* user, const char* password) {
  uint16_t access = 0;
  QORHCTX context = 0;
  EXPECT_EQ(0, lib().login(g_hApiInstance, "ALPHA", user, password, &access, &context)) << user;
  if (!context) return 0;
  EXPECT_EQ(0, admServerCmdsApi().QorSetActive(context, "Retail", "Brews", &access));
  return context;
}

template <typename Call>
Call serverCall(const char* name) {
  return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("QORAPIN.dll"), name)));
}

// The calc scripts the user may run: Rollup is on their list, CalcAll is not.
void expectOnlyRollupRuns(QORHCTX user) {
  auto calcFile = serverCall<decltype(&::QorCalcFile)>("QorCalcFile");
  ASSERT_TRUE(calcFile);
  EXPECT_NE(QOR_STS_ACCESS, calcFile(user, user, "Retail", "Brews", "Rollup", 1)) << "granted";
  EXPECT_EQ(QOR_STS_ACCESS, calcFile(user, user, "Retail", "Brews", "CalcAll", 1)) << "not on the list";
}

// The cells of Retail Brews, one "column|row|value|kind" line each, in the order of the store.
Strings brewsCells() {
  auto read = serverCall<decltype(&::QorTestReadCells)>("QorTestReadCells");
  char text[2048] = "";
  uint32_t needed = 0;
  if (!read || read("ALPHA", "Retail", "Brews", text, sizeof text, &needed)) return {"damaged"};
  Strings out;
  std::string all(text);
  for (size_t at = 0, end; at < all.size(); at = end + 1) {
    end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// What the administrator grants through Security > Database access is what the user gets:
// the level, the filter and the calc list read back in the dialog reopened from the menu, and
// the server runs only the granted calc script for the user.
TEST_F(SecurityCommands, AGrantFromTheMenuIsWhatTheUserGets) {
  HWND browser = logIn("keeper", "keeper-pw");
  ASSERT_TRUE(browser);
  place(browser, kRetailBrews);
  grantThroughMenu("pat");
  const Grant shown = grantShown("pat");
  EXPECT_TRUE(shown.calcLevel);
  EXPECT_EQ("East", shown.filter);
  EXPECT_EQ(Strings({"Rollup"}), shown.calcs);

  Quiet quiet;
  const QORHCTX pat = activeAs("pat", "pat-pw");
  ASSERT_TRUE(pat);
  expectOnlyRollupRuns(pat);
}

// The whole way of a grant, all through the menus: the supervisor makes an administrator of
// users with full access to Retail, and a user with access to Retail by database, in
// Security > Users and groups; the administrator grants the user Retail Brews with the filter
// East and a calc list. The user logs in, runs only the listed calc script, and their load
// writes only the cells the filter leaves writable. Each dialog, reopened, shows what was
// stored.
TEST_F(SecurityCommands, UsersMadeAndGrantedThroughTheMenusGetExactlyTheGrant) {
  HWND browser = logIn();
  ASSERT_TRUE(browser);
  place(browser, kServerLevel);
  struct NewUser {
    const char* name;
    const char* password;
    bool administrator;  // may administer users
    int onRetail;        // the access to Retail: IDC_UA_FULL or IDC_UA_BYDATABASE
  } const made[] = {{"kay", "kay-pw-1", true, IDC_UA_FULL}, {"uma", "uma-pw-1", false, IDC_UA_BYDATABASE}};
  Strings listedAfter;
  fromMenu(240, [&](HWND dlg, qortest::DialogWatcher& watcher) {
    for (const NewUser& u : made) {
      inDialog(watcher, [&](HWND editor) {
        type(editor, IDC_EU_NAME, u.name);
        type(editor, IDC_EU_PASSWORD, u.password);
        type(editor, IDC_EU_CONFIRM, u.password);
        if (u.administrator) {
          CheckDlgButton(editor, IDC_EU_USERSRIGHT, BST_CHECKED);
          press(editor, IDC_EU_USERSRIGHT);
        }
        inDialog(watcher, [&](HWND apps) {
          pick(apps, IDC_UA_LIST, "Retail");
          ASSERT_TRUE(IsWindowEnabled(GetDlgItem(apps, u.onRetail)));
          CheckRadioButton(apps, IDC_UA_NONE, IDC_UA_FULL, u.onRetail);
          press(apps, u.onRetail);
          press(apps, IDOK);
        });
        press(editor, IDC_EU_APPACCESS);
        press(editor, IDOK);
        EXPECT_FALSE(IsWindowVisible(editor)) << u.name << " was stored";
      });
      press(dlg, IDC_UG_NEWUSER);
    }
    listedAfter = items(GetDlgItem(dlg, IDC_UG_USERS), false);
  });
  for (const NewUser& u : made)
    EXPECT_NE(listedAfter.end(), std::find(listedAfter.begin(), listedAfter.end(), u.name)) << u.name;

  // The users and groups dialog reopened: each user's rights and access to Retail as made.
  for (const NewUser& u : made) {
    SCOPED_TRACE(u.name);
    bool byRights = false, usersRight = !u.administrator;
    int onRetail = 0;
    fromMenu(240, [&](HWND dlg, qortest::DialogWatcher& watcher) {
      pick(dlg, IDC_UG_USERS, u.name);
      inDialog(watcher, [&](HWND editor) {
        byRights = checked(editor, IDC_EU_BYRIGHTS);
        usersRight = checked(editor, IDC_EU_USERSRIGHT);
        inDialog(watcher, [&](HWND apps) {
          pick(apps, IDC_UA_LIST, "Retail");
          for (int id = IDC_UA_NONE; id <= IDC_UA_FULL; ++id)
            if (checked(apps, id)) onRetail = id;
        });
        press(editor, IDC_EU_APPACCESS);
      });
      press(dlg, IDC_UG_EDITUSER);
    });
    EXPECT_TRUE(byRights);
    EXPECT_EQ(u.administrator, usersRight);
    EXPECT_EQ(u.onRetail, onRetail);
  }
  ASSERT_EQ(0, admLogoutConnection(admFindConnection("ALPHA", "admin"), TRUE, TRUE));
  settle();

  browser = logIn("kay", "kay-pw-1");
  ASSERT_TRUE(browser);
  place(browser, kRetailBrews);
  grantThroughMenu("uma");
  const Grant shown = grantShown("uma");
  EXPECT_TRUE(shown.calcLevel);
  EXPECT_EQ("East", shown.filter);
  EXPECT_EQ(Strings({"Rollup"}), shown.calcs);

  Quiet quiet;
  const QORHCTX uma = activeAs("uma", "uma-pw-1");
  ASSERT_TRUE(uma);
  // The load writes Jan West; East and NR are only readable through the filter, so their
  // cells keep what they held.
  ASSERT_EQ(Strings({"Jan|NR|1|I", "Qtr2|East|4|C"}), brewsCells());
  auto import = serverCall<decltype(&::QorImport)>("QorImport");
  ASSERT_TRUE(import);
  QOROBJDEF data{uma, QOR_OBJ_TXT, const_cast<char*>("Retail"), const_cast<char*>("Brews"),
                 const_cast<char*>("Data")};
  QORMBRERR* errors = nullptr;
  EXPECT_EQ(0, import(uma, nullptr, &data, &errors, nullptr, 0));
  EXPECT_EQ(nullptr, errors) << "a cell kept by the filter is no refused record";
  if (errors) serverCall<decltype(&::QorFreeMbrErr)>("QorFreeMbrErr")(uma, errors);
  EXPECT_EQ(Strings({"Jan|NR|1|I", "Jan|West|30|I", "Qtr2|East|4|C"}), brewsCells());
  expectOnlyRollupRuns(uma);
}

}  // namespace
