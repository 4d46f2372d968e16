// The users and groups dialogs in the running console against a seeded server, driven as a
// user drives them, as a supervisor, an administrator (0x1000) and a plain user: the button
// rules, create, copy, rename and delete, passwords and external authentication, group
// membership, and the editor's apply steps with a failure injected at each.
#include <functional>
#include <map>

#include "objects_fixture.h"
#include "adm_limtext.h"
#include "quillane_ids.h"
#include "sec_users.h"

namespace {
using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user root2 0xFFFF root2-pw
user boss 0x1000 boss-pw
user ann 0 ann-pw
user bob 0 bob-pw
group Planners 0 ann
group Crew 0 bob
group Lords 0xFFFF root2
app Retail
db Retail Brews
appaccess boss Retail 0x0377
appaccess ann Retail 0x0100
dbaccess ann Retail Brews 0x0117
object Retail Brews 2 CalcAll CALC ALL;
calclist ann Retail Brews 0 CalcAll
)";

struct Api {
  decltype(&::QorTestGetJournal) journal;
  decltype(&::QorTestClearJournal) clearJournal;
  decltype(&::QorGetGroupList) groupList;
  decltype(&::QorAutoLogin) autoLogin;
  decltype(&::QorLogout) logout;
};
const Api& api() {
  static Api a;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE m = LoadLibraryA("QORAPIN.dll");
    bindCall(m, a.journal, "QorTestGetJournal");
    bindCall(m, a.clearJournal, "QorTestClearJournal");
    bindCall(m, a.groupList, "QorGetGroupList");
    bindCall(m, a.autoLogin, "QorAutoLogin");
    bindCall(m, a.logout, "QorLogout");
  }
  return a;
}

// The calls that changed something on the server since the journal was cleared, with their
// statuses ("QorSetUser 0"); reads are left out.
Strings changes() {
  uint32_t needed = 0;
  api().journal(nullptr, 0, &needed);
  std::string text(needed + 1, '\0');
  api().journal(&text[0], needed + 1, &needed);
  Strings out;
  for (size_t at = 0, end; at < text.size() && text[at] && (end = text.find('\n', at)) != std::string::npos;
       at = end + 1) {
    const std::string line = text.substr(at, end - at);
    for (const char* verb : {"QorCreate", "QorSet", "QorDelete", "QorRename"})
      if (line.rfind(verb, 0) == 0) out.push_back(line);
  }
  return out;
}

std::string quillaneText(int id) {
  char text[256] = "";
  LoadStringA(g_hSecurityLib, id, text, sizeof text);
  return text;
}

bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
bool checkedBox(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// "1" for each enabled button of the range, "0" for each disabled one.
std::string buttons(HWND dlg, int first, int last) {
  std::string out;
  for (int id = first; id <= last; ++id) out += enabled(dlg, id) ? '1' : '0';
  return out;
}

// Text as the user types it: the edit counts as modified.
void type(HWND dlg, int id, const std::string& text) {
  SetDlgItemTextA(dlg, id, text.c_str());
  SendDlgItemMessageA(dlg, id, EM_SETMODIFY, TRUE, 0);
}

void press(HWND dlg, int id) { SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// A dialog still open after a button was pressed (the dialog manager hides an ended one).
bool open(HWND dlg) { return IsWindow(dlg) && IsWindowVisible(dlg); }

std::string messageTexts(const std::vector<qortest::SeenDialog>& seen) {
  std::string out;
  for (const auto& d : seen)
    if (d.messageBox) out += "[" + d.text + "]";
  return out;
}

class UsersAndGroups : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    quillane_ = LoadLibraryA(resourcePath("quillane.dll").c_str());
    ASSERT_NE(nullptr, quillane_);
    savedLib_ = g_hSecurityLib;
    g_hSecurityLib = quillane_;
    traces().clear();
    admSetTraceHook([](const char* call) { traces().push_back(call); });
  }

  void TearDown() override {
    if (list_) DestroyWindow(list_);
    list_ = nullptr;
    if (quillane_) {
      g_hSecurityLib = savedLib_;
      FreeLibrary(quillane_);
      quillane_ = nullptr;
    }
    ConsoleOnStore::TearDown();
  }

  static Strings& traces() {
    static Strings t;
    return t;
  }

  AdmConnection* as(const char* user, const char* password) {
    logIn(user, password);
    return admFindConnectionByServer("ALPHA");
  }

  // The users and groups dialog of the connection, driven from the test's own thread.
  HWND openList(AdmConnection* connection) {
    list_ = CreateDialogParamA(g_hSecurityLib, QUILLANE_DLG_USERGROUP, g_hwndFrame, secUserGroupDlgProc,
                               reinterpret_cast<LPARAM>(connection));
    showNow(list_);
    return list_;
  }

  // Runs the editor (or another dialog on a state) modally; the answer drives it.
  INT_PTR runOnState(SecDialogState* state, const char* templateName, DLGPROC proc,
                     const std::function<void(HWND)>& drive, qortest::DialogWatcher& watcher) {
    watcher.Then([drive](const qortest::SeenDialog& seen) {
      showNow(seen.hwnd);
      drive(seen.hwnd);
      if (open(seen.hwnd)) press(seen.hwnd, IDCANCEL);
    });
    return DialogBoxParamA(g_hSecurityLib, templateName, g_hwndFrame, proc, reinterpret_cast<LPARAM>(state));
  }

  // Whether a user can log in with that password, through a session of its own.
  bool logsIn(const char* user, const char* password) {
    Quiet quiet;
    uint16_t access = 0;
    QORHCTX context = 0;
    return lib().login(g_hApiInstance, "ALPHA", user, password, &access, &context) == 0;
  }

  // A principal's record as the server holds it.
  bool record(const char* name, QOREXTUSERINFO* out) {
    Quiet quiet;
    QOREXTUSERINFO* info = nullptr;
    if (secUserApi().QorGetExtUser(adminContext(), name, &info) != 0 || !info) return false;
    *out = *info;
    lib().free(g_hApiInstance, info);
    return true;
  }

  std::string groupsOf(const char* name) {
    Quiet quiet;
    uint16_t n = 0;
    QORGROUPNAME* names = nullptr;
    std::string out;
    if (api().groupList(adminContext(), name, &n, &names) == 0)
      for (uint16_t i = 0; i < n; ++i) out += (out.empty() ? "" : " ") + std::string(names[i].name);
    if (names) lib().free(g_hApiInstance, names);
    return out;
  }

  HMODULE quillane_ = nullptr;
  HINSTANCE savedLib_ = nullptr;
  HWND list_ = nullptr;
};

// Which buttons each identity may press on each selected entry; a plain user sees only
// their own name and no group.
TEST_F(UsersAndGroups, ButtonsFollowTheConsoleUserAndTheSelectedEntry) {
  struct Row {
    const char* user;
    const char* password;
    int list;             // IDC_UG_USERS or IDC_UG_GROUPS
    const char* target;   // the entry selected
    const char* expected; // edit, copy, delete, rename
  } rows[] = {
      {"admin", "sup3r-secret", IDC_UG_USERS, "root2", "1111"},
      {"admin", "sup3r-secret", IDC_UG_GROUPS, "Lords", "1111"},
      // An administrator may delete and rename a supervisor (the server decides), not edit
      // or copy one.
      {"boss", "boss-pw", IDC_UG_USERS, "admin", "0011"},
      {"boss", "boss-pw", IDC_UG_USERS, "ann", "1111"},
      {"boss", "boss-pw", IDC_UG_USERS, "boss", "1111"},
      {"boss", "boss-pw", IDC_UG_GROUPS, "Lords", "0000"},
      {"boss", "boss-pw", IDC_UG_GROUPS, "Planners", "1111"},
      {"ann", "ann-pw", IDC_UG_USERS, "ann", "1000"},
  };
  std::string current;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.user) + " on " + row.target);
    if (current != row.user) {
      if (list_) DestroyWindow(list_);
      TearDown();
      admin_ = 0;
      SetUp();
      current = row.user;
      openList(as(row.user, row.password));
      settle();
    }
    ASSERT_TRUE(choose(list_, row.list, row.target, false));
    const int first = row.list == IDC_UG_USERS ? IDC_UG_EDITUSER : IDC_UG_EDITGROUP;
    EXPECT_EQ(row.expected, buttons(list_, first, first + 3));
    const bool administrator = std::string(row.user) != "ann";
    EXPECT_EQ(administrator, enabled(list_, IDC_UG_NEWUSER));
    EXPECT_EQ(administrator, enabled(list_, IDC_UG_NEWGROUP));
    if (!administrator) {
      EXPECT_EQ(Strings{"ann"}, items(GetDlgItem(list_, IDC_UG_USERS), false));
      EXPECT_EQ(Strings{}, items(GetDlgItem(list_, IDC_UG_GROUPS), false));
      EXPECT_EQ("0000", buttons(list_, IDC_UG_EDITGROUP, IDC_UG_RENAMEGROUP));
    }
  }
}

// An administrator creates a user with a password, renames it (an empty name first) and
// deletes it; deleting and renaming a supervisor is refused by the server and the lists stay.
TEST_F(UsersAndGroups, CreateRenameAndDeleteAUser) {
  HWND dlg = openList(as("boss", "boss-pw"));
  qortest::DialogWatcher watcher;
  watcher.Then([](const qortest::SeenDialog& seen) {
    showNow(seen.hwnd);
    EXPECT_EQ(quillaneText(IDS_SEC_TITLE_NEW_USER), seen.caption);
    type(seen.hwnd, IDC_EU_NAME, "carl");
    type(seen.hwnd, IDC_EU_PASSWORD, "carl-pw-1");
    type(seen.hwnd, IDC_EU_CONFIRM, "carl-pw-1");
    press(seen.hwnd, IDOK);
  });
  api().clearJournal();
  press(dlg, IDC_UG_NEWUSER);
  settle();
  EXPECT_EQ("carl", selected(GetDlgItem(dlg, IDC_UG_USERS), false));
  EXPECT_EQ((Strings{"QorCreateUser 0", "QorSetUser 0"}), changes());
  EXPECT_TRUE(logsIn("carl", "carl-pw-1"));

  // Rename: an empty name is refused with its message, then a new name goes through.
  watcher.Then([&watcher](const qortest::SeenDialog& seen) {
    showNow(seen.hwnd);
    EXPECT_EQ("carl", qortest::GetText(GetDlgItem(seen.hwnd, IDC_RENAME_CURRENT)));
    watcher.ThenPress(IDOK);
    press(seen.hwnd, IDOK);
    EXPECT_TRUE(open(seen.hwnd)) << "an empty name keeps the dialog open";
    type(seen.hwnd, IDC_RENAME_NEW, "carla");
    press(seen.hwnd, IDOK);
  });
  press(dlg, IDC_UG_RENAMEUSER);
  settle();
  EXPECT_EQ("[" + quillaneText(IDS_SEC_EMPTY_NEW_NAME) + "]", messageTexts(watcher.Seen()));
  EXPECT_EQ("carla", selected(GetDlgItem(dlg, IDC_UG_USERS), false));
  EXPECT_TRUE(logsIn("carla", "carl-pw-1"));

  // Delete asks with the name in its question; Yes deletes.
  watcher.ThenPress(IDYES);
  press(dlg, IDC_UG_DELETEUSER);
  settle();
  std::vector<qortest::SeenDialog> seen = watcher.Seen();
  ASSERT_FALSE(seen.empty());
  char question[256];
  snprintf(question, sizeof question, quillaneText(IDS_SEC_DELETE_USER).c_str(), "carla");
  EXPECT_EQ(question, seen.back().text);
  EXPECT_EQ(quillaneText(IDS_SEC_DELETE_USER_CAPTION), seen.back().caption);
  Strings users = items(GetDlgItem(dlg, IDC_UG_USERS), false);
  EXPECT_EQ(users.end(), std::find(users.begin(), users.end(), "carla"));

  // A supervisor: the administrator may press delete and rename, the server refuses both.
  const Strings before = users;
  ASSERT_TRUE(choose(dlg, IDC_UG_USERS, "admin", false));
  const size_t shown = watcher.Seen().size();
  watcher.ThenPress(IDYES);
  watcher.ThenPress(IDOK);
  api().clearJournal();
  press(dlg, IDC_UG_DELETEUSER);
  settle();
  watcher.Then([&watcher](const qortest::SeenDialog& seen) {
    showNow(seen.hwnd);
    type(seen.hwnd, IDC_RENAME_NEW, "usurped");
    watcher.ThenPress(IDOK);
    press(seen.hwnd, IDOK);
    EXPECT_TRUE(open(seen.hwnd)) << "a refused rename keeps the dialog open";
    press(seen.hwnd, IDCANCEL);
  });
  press(dlg, IDC_UG_RENAMEUSER);
  settle();
  seen = watcher.Seen();
  ASSERT_EQ(shown + 4, seen.size()) << "question, refusal, rename dialog, refusal";
  EXPECT_TRUE(seen[shown + 1].messageBox);
  EXPECT_TRUE(seen[shown + 3].messageBox);
  Strings calls = changes();
  ASSERT_EQ(2u, calls.size());
  EXPECT_NE("QorDeleteUser 0", calls[0]);
  EXPECT_NE("QorRenameUser 0", calls[1]);
  EXPECT_EQ(before, items(GetDlgItem(dlg, IDC_UG_USERS), false));
  EXPECT_TRUE(logsIn("admin", "sup3r-secret"));
}

// Copying a supervisor as an administrator (opened directly: the list greys the button)
// gives the copy only the rights the administrator holds.
TEST_F(UsersAndGroups, ACopyOfASupervisorCarriesOnlyTheCopiersRights) {
  AdmConnection* boss = as("boss", "boss-pw");
  SecDialogState* state = secNewDialogState(SEC_MODE_COPY_USER, boss);
  strcpy(state->name, "admin");
  qortest::DialogWatcher watcher;
  INT_PTR result = runOnState(state, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, [](HWND dlg) {
    EXPECT_EQ(quillaneText(IDS_SEC_TITLE_COPY_USER), qortest::GetText(dlg));
    EXPECT_FALSE(checkedBox(dlg, IDC_EU_SUPERVISOR));
    EXPECT_FALSE(enabled(dlg, IDC_EU_SUPERVISOR));
    EXPECT_TRUE(checkedBox(dlg, IDC_EU_BYRIGHTS));
    EXPECT_TRUE(checkedBox(dlg, IDC_EU_USERSRIGHT));
    EXPECT_FALSE(checkedBox(dlg, IDC_EU_EXTRARIGHT));
    EXPECT_EQ("", qortest::GetText(GetDlgItem(dlg, IDC_EU_PASSWORD))) << "a copy starts without a password";
    type(dlg, IDC_EU_NAME, "deputy");
    type(dlg, IDC_EU_PASSWORD, "deputy-pw");
    type(dlg, IDC_EU_CONFIRM, "deputy-pw");
    press(dlg, IDOK);
  }, watcher);
  secFreeDialogState(state);
  EXPECT_EQ(1, result) << messageTexts(watcher.Seen());
  QOREXTUSERINFO deputy;
  ASSERT_TRUE(record("deputy", &deputy));
  EXPECT_EQ(0x1000, deputy.user.access);
  EXPECT_TRUE(logsIn("deputy", "deputy-pw"));
}

// A plain user opens their own record from the list and changes their password: the
// password goes out, the record does not.
TEST_F(UsersAndGroups, APlainUserChangesTheirOwnPassword) {
  HWND dlg = openList(as("ann", "ann-pw"));
  ASSERT_TRUE(choose(dlg, IDC_UG_USERS, "ann", false));
  qortest::DialogWatcher watcher;
  watcher.Then([](const qortest::SeenDialog& seen) {
    showNow(seen.hwnd);
    HWND editor = seen.hwnd;
    EXPECT_EQ(std::string(100, '\x01'), qortest::GetText(GetDlgItem(editor, IDC_EU_PASSWORD)));
    EXPECT_FALSE(enabled(editor, IDC_EU_NAME));
    EXPECT_FALSE(enabled(editor, IDC_EU_MEMBERSHIP));
    EXPECT_FALSE(enabled(editor, IDC_EU_USERSRIGHT));
    type(editor, IDC_EU_PASSWORD, "ann-new-pw");
    type(editor, IDC_EU_CONFIRM, "ann-new-pw");
    press(editor, IDOK);
    EXPECT_FALSE(open(editor)) << "the change went through";
  });
  api().clearJournal();
  press(dlg, IDC_UG_EDITUSER);
  settle();
  EXPECT_EQ(Strings{"QorSetPassword 0"}, changes());
  EXPECT_EQ("", messageTexts(watcher.Seen()));
  EXPECT_TRUE(logsIn("ann", "ann-new-pw"));
}

// The password and authentication fields of an edited user, each row on a fresh editor of
// ann's record as the supervisor: what goes out, what the user is told, whether it closes.
TEST_F(UsersAndGroups, PasswordsAndAuthenticationOfAnEditedUser) {
  struct Row {
    const char* what;
    std::function<void(HWND)> fill;
    int message;          // security message shown, 0 none, -1 the server's refusal
    Strings calls;        // what changed on the server
    bool closes;
    const char* password; // ann's password afterwards
  } rows[] = {
      {"untouched placeholder: nothing about the password", [](HWND) {}, 0, {"QorSetUser 0"}, true, "ann-pw"},
      {"a typed password of 100 bytes reaches the server, which refuses it",
       [](HWND d) {
         type(d, IDC_EU_PASSWORD, std::string(QOR_PASSWORD_MAX + 1, 'a'));
         type(d, IDC_EU_CONFIRM, std::string(QOR_PASSWORD_MAX + 1, 'a'));
       },
       -1, {"QorSetUser 0", "QorSetPassword"}, false, "ann-pw"},
      {"a confirmation that differs in case only",
       [](HWND d) {
         type(d, IDC_EU_PASSWORD, "Secret-9");
         type(d, IDC_EU_CONFIRM, "secret-9");
       },
       IDS_SEC_PASSWORD_MISMATCH, {}, false, "ann-pw"},
      {"an empty password",
       [](HWND d) {
         type(d, IDC_EU_PASSWORD, "");
         type(d, IDC_EU_CONFIRM, "");
       },
       IDS_SEC_EMPTY_PASSWORD, {}, false, "ann-pw"},
      {"an empty confirmation",
       [](HWND d) {
         type(d, IDC_EU_PASSWORD, "abc");
         type(d, IDC_EU_CONFIRM, "");
       },
       IDS_SEC_EMPTY_CONFIRM, {}, false, "ann-pw"},
      {"external authentication without a protocol",
       [](HWND d) { press(d, IDC_EU_EXTERNAL); }, IDS_SEC_NO_PROTOCOL, {}, false, "ann-pw"},
      {"a protocol longer than the record keeps is refused whole before anything is sent",
       [](HWND d) {
         press(d, IDC_EU_EXTERNAL);
         admSetStoredDlgText(d, IDC_EU_PROTOCOL, std::string(300, 'p').c_str());
         SendDlgItemMessageA(d, IDC_EU_PROTOCOL, EM_SETMODIFY, TRUE, 0);
       },
       -1, {}, false, "ann-pw"},
      {"a new password",
       [](HWND d) {
         type(d, IDC_EU_PASSWORD, "Secret-9");
         type(d, IDC_EU_CONFIRM, "Secret-9");
       },
       0, {"QorSetUser 0", "QorSetPassword 0"}, true, "Secret-9"},
  };
  AdmConnection* admin = as("admin", "sup3r-secret");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SecDialogState* state = secNewDialogState(SEC_MODE_EDIT_USER, admin);
    strcpy(state->name, "ann");
    qortest::DialogWatcher watcher;
    bool closed = false;
    api().clearJournal();
    runOnState(state, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, [&](HWND dlg) {
      row.fill(dlg);
      watcher.ThenPress(IDOK);
      press(dlg, IDOK);
      closed = !open(dlg);
    }, watcher);
    secFreeDialogState(state);
    EXPECT_EQ(row.closes, closed);
    Strings calls = changes();
    // A refused call's status is the server's own.
    for (std::string& c : calls)
      if (c.size() > 2 && c.compare(c.size() - 2, 2, " 0") != 0) c = c.substr(0, c.find(' '));
    EXPECT_EQ(row.calls, calls);
    const std::string shown = messageTexts(watcher.Seen());
    if (row.message > 0) {
      EXPECT_EQ("[" + quillaneText(row.message) + "]", shown);
    } else if (row.message == 0) {
      EXPECT_EQ("", shown);
    } else {
      EXPECT_FALSE(shown.empty());
    }
    EXPECT_TRUE(logsIn("ann", row.password));
  }
}

// A password pasted into an edited user's fields, longer than the field takes, by each road
// a paste comes: the field refuses it and the editor says the password's limit; the
// placeholder is gone, so OK cannot keep the old password without a word.
TEST_F(UsersAndGroups, APasswordPasteTooLongForTheFieldIsSaidAndClearsThePlaceholder) {
  char limit[300];
  snprintf(limit, sizeof limit, quillaneText(IDS_SEC_PASSWORD_TOO_LONG).c_str(),
           static_cast<unsigned>(QOR_PASSWORD_MAX));
  const std::string tooLong(QOR_PASSWORD_MAX + 2, 'p');  // 101 bytes, one past the field
  AdmConnection* admin = as("admin", "sup3r-secret");
  for (qortest::TextRoad road : {qortest::TextRoad::CtrlV, qortest::TextRoad::ShiftInsert,
                                 qortest::TextRoad::PasteMessage, qortest::TextRoad::ContextMenu}) {
    SCOPED_TRACE(qortest::TextRoadName(road));
    SecDialogState* state = secNewDialogState(SEC_MODE_EDIT_USER, admin);
    strcpy(state->name, "ann");
    qortest::DialogWatcher watcher;
    Strings fields;
    bool closed = false;
    runOnState(state, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, [&](HWND dlg) {
      for (int id : {IDC_EU_PASSWORD, IDC_EU_CONFIRM}) {
        HWND edit = GetDlgItem(dlg, id);
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, QOR_PASSWORD_MAX, QOR_PASSWORD_MAX);  // the caret after the placeholder
        watcher.ThenPress(IDOK);
        qortest::EnterText(edit, tooLong, road);
        settle();
        fields.push_back(qortest::GetText(edit));
      }
      watcher.ThenPress(IDOK);
      press(dlg, IDOK);
      closed = !open(dlg);
    }, watcher);
    secFreeDialogState(state);
    EXPECT_EQ((Strings{"", ""}), fields) << "the placeholder went with the paste it refused";
    EXPECT_EQ("[" + std::string(limit) + "][" + limit + "][" + quillaneText(IDS_SEC_EMPTY_PASSWORD) + "]",
              messageTexts(watcher.Seen()));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(logsIn("ann", "ann-pw"));
  }
}

// The placeholder of an edited user's password fields against the user's first change:
// what the change leaves stays, a key that changes nothing leaves the placeholder.
TEST_F(UsersAndGroups, ThePasswordPlaceholderGivesWayToTheFirstChange) {
  auto enter = [](HWND dlg, int id, const std::string& text, qortest::TextRoad road) {
    HWND edit = GetDlgItem(dlg, id);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    qortest::EnterText(edit, text, road);
  };
  struct Row {
    const char* what;
    std::function<void(HWND)> change;
    const char* password;  // the field afterwards; "*" the placeholder
    int message;           // 0 none
    bool closes;
    const char* after;     // ann's password afterwards
  } rows[] = {
      {"a caret key changes nothing",
       [](HWND d) { SendDlgItemMessageA(d, IDC_EU_PASSWORD, WM_KEYDOWN, VK_END, 0); }, "*", 0, true, "ann-pw"},
      {"Backspace empties the field",
       [](HWND d) { SendDlgItemMessageA(d, IDC_EU_PASSWORD, WM_CHAR, VK_BACK, 0); }, "", IDS_SEC_EMPTY_PASSWORD, false,
       "ann-pw"},
      {"one typed character replaces the placeholder, the confirmation still holds it",
       [&](HWND d) { enter(d, IDC_EU_PASSWORD, "Z", qortest::TextRoad::Typed); }, "Z", IDS_SEC_PASSWORD_MISMATCH, false,
       "ann-pw"},
      {"a paste that fits, into both fields, is the new password",
       [&](HWND d) {
         enter(d, IDC_EU_PASSWORD, "Pasted-7", qortest::TextRoad::CtrlV);
         enter(d, IDC_EU_CONFIRM, "Pasted-7", qortest::TextRoad::ContextMenu);
       },
       "Pasted-7", 0, true, "Pasted-7"},
  };
  AdmConnection* admin = as("admin", "sup3r-secret");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SecDialogState* state = secNewDialogState(SEC_MODE_EDIT_USER, admin);
    strcpy(state->name, "ann");
    qortest::DialogWatcher watcher;
    std::string field;
    bool closed = false;
    runOnState(state, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, [&](HWND dlg) {
      row.change(dlg);
      settle();
      field = qortest::GetText(GetDlgItem(dlg, IDC_EU_PASSWORD));
      watcher.ThenPress(IDOK);
      press(dlg, IDOK);
      closed = !open(dlg);
    }, watcher);
    secFreeDialogState(state);
    EXPECT_EQ(std::string(row.password) == "*" ? std::string(QOR_PASSWORD_MAX + 1, '\x01') : row.password, field);
    EXPECT_EQ(row.message ? "[" + quillaneText(row.message) + "]" : "", messageTexts(watcher.Seen()));
    EXPECT_EQ(row.closes, closed);
    EXPECT_TRUE(logsIn("ann", row.after));
  }
}

// What the library last told the console, kept instead of shown.
std::string& lastApiMessage() {
  static std::string text;
  return text;
}
QORSTS QORAPI keepApiMessage(void*, int32_t, int32_t, const char*, const char* text) {
  lastApiMessage() = text ? text : "";
  return 1;
}

// One limit for a user's password, in bytes: the editor sets it, the log-in dialog and the
// server's log-in take it, and one byte more (in single- or double-byte characters) is refused
// by all three with the same message.
TEST_F(UsersAndGroups, OnePasswordLimitInTheEditorTheLogInDialogAndTheServer) {
  const std::string kanji = "\x8a\xbf";
  auto kanjis = [&](size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += kanji;
    return text;
  };
  struct Row {
    std::string password;
    bool fits;
  } rows[] = {
      {std::string(QOR_PASSWORD_MAX, 'x'), true},
      {std::string(QOR_PASSWORD_MAX + 1, 'y'), false},
      {kanjis(QOR_PASSWORD_MAX / 2) + "z", true},
      {kanjis(QOR_PASSWORD_MAX / 2 + 1), false},
  };
  AdmConnection* admin = as("admin", "sup3r-secret");
  std::string refusal;  // the server's message, the same on every row
  std::string current = "ann-pw";
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.password.size()) + " bytes");
    // The server's own log-in call refuses a longer password whole, before any user's.
    if (!row.fits) {
      QORMESSAGEFN previous = admSetApiMessageHook(keepApiMessage);
      lastApiMessage().clear();
      uint16_t access = 0;
      QORHCTX context = 0;
      EXPECT_NE(0, lib().login(g_hApiInstance, "ALPHA", "ann", row.password.c_str(), &access, &context));
      admSetApiMessageHook(previous);
      // "... 99 ﾊﾞｲﾄ ...": the limit and its unit.
      EXPECT_NE(std::string::npos, lastApiMessage().find(std::to_string(QOR_PASSWORD_MAX) + " \xca\xde\xb2\xc4"))
          << lastApiMessage();
      if (refusal.empty()) refusal = lastApiMessage();
      EXPECT_EQ(refusal, lastApiMessage());
    }

    // The user editor.
    SecDialogState* state = secNewDialogState(SEC_MODE_EDIT_USER, admin);
    strcpy(state->name, "ann");
    qortest::DialogWatcher watcher;
    bool closed = false;
    runOnState(state, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, [&](HWND dlg) {
      type(dlg, IDC_EU_PASSWORD, row.password);
      type(dlg, IDC_EU_CONFIRM, row.password);
      watcher.ThenPress(IDOK);
      press(dlg, IDOK);
      closed = !open(dlg);
    }, watcher);
    secFreeDialogState(state);
    EXPECT_EQ(row.fits, closed);
    const std::string shown = messageTexts(watcher.Seen());
    if (row.fits) {
      EXPECT_EQ("", shown);
      current = row.password;
    } else {
      EXPECT_NE(std::string::npos, shown.find(refusal)) << shown;
    }
    EXPECT_TRUE(logsIn("ann", current.c_str())) << "a password at the limit is set and logs in";

    // The log-in dialog, typed into as a paste: the whole password logs in, or the dialog
    // stays open with the server's message and is cancelled.
    char server[31] = "ALPHA", user[31] = "ann", password[QOR_PASSWORD_MAX + 1] = "";
    std::string note;
    bool stayed = false;
    qortest::DialogWatcher dialog;
    dialog.Then([&](const qortest::SeenDialog& d) {
      HWND edit = GetDlgItem(d.hwnd, 103);
      SetWindowTextA(edit, "");
      qortest::EnterText(edit, row.password, qortest::TextRoad::ReplaceSel);
      qortest::ClickButton(d.hwnd, IDOK);
      qortest::PumpMessages(100);
      // An ended dialog is hidden at once and destroyed when its loop returns. On a busy
      // machine the answer may come before the modal loop first showed the dialog, so a
      // refused password is told by its note, not by the dialog being visible.
      note = IsWindow(d.hwnd) ? qortest::GetText(GetDlgItem(d.hwnd, 104)) : std::string();
      stayed = IsWindow(d.hwnd) && (IsWindowVisible(d.hwnd) || !note.empty());
      if (stayed) qortest::ClickButton(d.hwnd, IDCANCEL);
    });
    QORHCTX context = 0;
    const QORSTS st = api().autoLogin(g_hApiInstance, server, user, password, nullptr, nullptr, 2, nullptr, &context);
    EXPECT_EQ(!row.fits, stayed);
    if (row.fits) {
      EXPECT_EQ(0, st);
      EXPECT_EQ(row.password, std::string(password));
      if (context) api().logout(context);
    } else {
      EXPECT_EQ(QOR_STS_CANCELLED, st);
      EXPECT_EQ(refusal, note);
      EXPECT_EQ(0u, context);
    }
  }
  EXPECT_FALSE(refusal.empty());
}

// An externally authenticated user, shown with its texts, switched back to a password of the
// server: the switch goes out as kind 0 with the new password. Then a connection text of the
// full 2048 characters is kept whole.
TEST_F(UsersAndGroups, AnExternalUserGoesBackToAServerPassword) {
  AdmConnection* admin = as("admin", "sup3r-secret");
  {
    Quiet quiet;
    ASSERT_EQ(0, secUserApi().QorSetExtUser(adminContext(), 1, "bob", "", "LDAP", "host=dir.example"));
  }
  SecDialogState* state = secNewDialogState(SEC_MODE_EDIT_USER, admin);
  strcpy(state->name, "bob");
  qortest::DialogWatcher watcher;
  api().clearJournal();
  INT_PTR result = runOnState(state, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, [](HWND dlg) {
    EXPECT_TRUE(checkedBox(dlg, IDC_EU_EXTERNAL));
    EXPECT_EQ("LDAP", qortest::GetText(GetDlgItem(dlg, IDC_EU_PROTOCOL)));
    EXPECT_EQ("host=dir.example", qortest::GetText(GetDlgItem(dlg, IDC_EU_CONNECTION)));
    EXPECT_FALSE(enabled(dlg, IDC_EU_PASSWORD));
    EXPECT_EQ("", qortest::GetText(GetDlgItem(dlg, IDC_EU_PASSWORD))) << "no placeholder without a password";
    press(dlg, IDC_EU_SERVERPASSWORD);
    EXPECT_TRUE(enabled(dlg, IDC_EU_PASSWORD));
    EXPECT_FALSE(enabled(dlg, IDC_EU_PROTOCOL));
    type(dlg, IDC_EU_PASSWORD, "bob-back");
    type(dlg, IDC_EU_CONFIRM, "bob-back");
    press(dlg, IDOK);
  }, watcher);
  secFreeDialogState(state);
  EXPECT_EQ(1, result) << messageTexts(watcher.Seen());
  EXPECT_EQ((Strings{"QorSetUser 0", "QorSetExtUser 0"}), changes());
  QOREXTUSERINFO bob;
  ASSERT_TRUE(record("bob", &bob));
  EXPECT_EQ(0, bob.authKind);
  EXPECT_TRUE(logsIn("bob", "bob-back"));

  // Back to external, with a connection text at the field's full limit.
  const std::string text(2048, 'c');
  state = secNewDialogState(SEC_MODE_EDIT_USER, admin);
  strcpy(state->name, "bob");
  result = runOnState(state, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, [&](HWND dlg) {
    press(dlg, IDC_EU_EXTERNAL);
    type(dlg, IDC_EU_PROTOCOL, std::string(255, 'k'));
    type(dlg, IDC_EU_CONNECTION, text);
    press(dlg, IDOK);
  }, watcher);
  secFreeDialogState(state);
  EXPECT_EQ(1, result) << messageTexts(watcher.Seen());
  ASSERT_TRUE(record("bob", &bob));
  EXPECT_NE(0, bob.authKind);
  EXPECT_EQ(std::string(255, 'k'), std::string(bob.protocol));
  EXPECT_EQ(text, std::string(bob.connection, strnlen(bob.connection, sizeof bob.connection)));
}

// The authentication fields follow the kind of user shown and the kind chosen in the editor:
// the server password's fields or the external protocol and connection text, never both. Only
// an administrator changes how a user is authenticated: a plain user's own record offers no
// choice and no external texts.
TEST_F(UsersAndGroups, TheAuthenticationFieldsFollowTheKindOfUser) {
  // Enabled or not: the server password's choice, password, confirmation and password flag;
  // the external choice, protocol and connection text.
  auto fields = [](HWND dlg) {
    std::string out;
    for (int id : {IDC_EU_SERVERPASSWORD, IDC_EU_PASSWORD, IDC_EU_CONFIRM, IDC_EU_PASSWORDFLAG, IDC_EU_EXTERNAL,
                   IDC_EU_PROTOCOL, IDC_EU_CONNECTION})
      out += enabled(dlg, id) ? '1' : '0';
    return out;
  };
  struct Row {
    const char* what;
    const char *user, *password;  // the console user
    uint32_t mode;
    const char* name;      // the principal edited or copied
    const char* shown;     // as the editor opens
    const char* external;  // after a click on the external choice, where it is enabled
    const char* server;    // then on the server password's
  } rows[] = {
      {"a new user", "admin", "sup3r-secret", SEC_MODE_NEW_USER, "", "1111100", "1000111", "1111100"},
      {"a user with a server password", "admin", "sup3r-secret", SEC_MODE_EDIT_USER, "ann", "1111100", "1000111",
       "1111100"},
      {"an external user", "admin", "sup3r-secret", SEC_MODE_EDIT_USER, "bob", "1000111", "1000111", "1111100"},
      {"a copy of an external user", "admin", "sup3r-secret", SEC_MODE_COPY_USER, "bob", "1000111", "1000111",
       "1111100"},
      {"an administrator's new user", "boss", "boss-pw", SEC_MODE_NEW_USER, "", "1111100", "1000111", "1111100"},
      {"a plain user's own record", "ann", "ann-pw", SEC_MODE_EDIT_USER, "ann", "0110000", "0110000", "0110000"},
  };
  std::string current;
  AdmConnection* connection = nullptr;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (current != row.user) {
      if (!current.empty()) {
        TearDown();
        admin_ = 0;
        SetUp();
      }
      current = row.user;
      connection = as(row.user, row.password);
      Quiet quiet;
      ASSERT_EQ(0, secUserApi().QorSetExtUser(adminContext(), 1, "bob", "", "LDAP", "host=dir.example"));
    }
    SecDialogState* state = secNewDialogState(row.mode, connection);
    strcpy(state->name, row.name);
    qortest::DialogWatcher watcher;
    std::string shown, external, server;
    runOnState(state, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, [&](HWND dlg) {
      shown = fields(dlg);
      if (enabled(dlg, IDC_EU_EXTERNAL)) SendDlgItemMessageA(dlg, IDC_EU_EXTERNAL, BM_CLICK, 0, 0);
      external = fields(dlg);
      if (enabled(dlg, IDC_EU_SERVERPASSWORD)) SendDlgItemMessageA(dlg, IDC_EU_SERVERPASSWORD, BM_CLICK, 0, 0);
      server = fields(dlg);
    }, watcher);
    secFreeDialogState(state);
    EXPECT_EQ(row.shown, shown);
    EXPECT_EQ(row.external, external);
    EXPECT_EQ(row.server, server);
    EXPECT_EQ("", messageTexts(watcher.Seen()));
  }
}

// Group membership from the editor: names moved both ways, a double-click, and the list sent
// on the editor's OK; OK without a move still sends it. A group's members the same way.
TEST_F(UsersAndGroups, MembershipMovesAndIsSentOnOk) {
  AdmConnection* admin = as("admin", "sup3r-secret");
  struct Row {
    const char* what;
    uint32_t mode;
    const char* principal;
    Strings candidates, members;  // as the dialog opens
    std::function<void(HWND)> moves;
    std::string after;  // the principal's groups or members on the server
  } rows[] = {
      {"a user's groups: one in, one out", SEC_MODE_EDIT_USER, "ann", {"Crew", "Lords"}, {"Planners"},
       [](HWND m) {
         choose(m, IDC_MEM_CANDIDATES, "Crew", false);
         press(m, IDC_MEM_ADD);
         settle();
         EXPECT_EQ("Crew", selected(GetDlgItem(m, IDC_MEM_MEMBERS), false));
         choose(m, IDC_MEM_MEMBERS, "Planners", false);
         press(m, IDC_MEM_REMOVE);
         settle();
       },
       "Crew"},
      {"a double-click moves a candidate", SEC_MODE_EDIT_USER, "bob", {"Planners", "Lords"}, {"Crew"},
       [](HWND m) {
         choose(m, IDC_MEM_CANDIDATES, "Planners", false);
         SendMessageA(m, WM_COMMAND, MAKEWPARAM(IDC_MEM_CANDIDATES, LBN_DBLCLK),
                      reinterpret_cast<LPARAM>(GetDlgItem(m, IDC_MEM_CANDIDATES)));
         settle();
       },
       "Crew Planners"},
      // The lists show the server's order, in which the list goes back.
      {"OK without a move still sends the list", SEC_MODE_EDIT_USER, "bob", {"Lords"}, {"Planners", "Crew"},
       [](HWND) {}, "Planners Crew"},
      {"a group's members (ann joined above)", SEC_MODE_EDIT_GROUP, "Crew", {"admin", "root2", "boss"},
       {"ann", "bob"},
       [](HWND m) {
         ASSERT_TRUE(choose(m, IDC_MEM_CANDIDATES, "boss", false));
         press(m, IDC_MEM_ADD);
         settle();
       },
       "ann bob boss"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SecDialogState* state = secNewDialogState(row.mode, admin);
    strcpy(state->name, row.principal);
    qortest::DialogWatcher watcher;
    api().clearJournal();
    const bool group = row.mode == SEC_MODE_EDIT_GROUP;
    INT_PTR result = runOnState(state, group ? QUILLANE_DLG_EDITGROUP : QUILLANE_DLG_EDITUSER, secEditUserDlgProc,
                                [&](HWND dlg) {
                                  watcher.Then([&](const qortest::SeenDialog& seen) {
                                    showNow(seen.hwnd);
                                    HWND m = seen.hwnd;
                                    EXPECT_EQ(row.candidates, items(GetDlgItem(m, IDC_MEM_CANDIDATES), false));
                                    EXPECT_EQ(row.members, items(GetDlgItem(m, IDC_MEM_MEMBERS), false));
                                    row.moves(m);
                                    press(m, IDOK);
                                  });
                                  press(dlg, IDC_EU_MEMBERSHIP);
                                  settle();
                                  press(dlg, IDOK);
                                },
                                watcher);
    secFreeDialogState(state);
    EXPECT_EQ(1, result) << messageTexts(watcher.Seen());
    Strings calls = changes();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "QorSetGroupList 0"));
    EXPECT_EQ(row.after, groupsOf(row.principal));
  }
}

// The movers from the keyboard, through the dialog's own loop: Alt+A (Alt+D) moves the
// selected name and leaves the focus on the button; when the last name has gone the button is
// disabled, and the focus has moved on to an enabled control first, so that Tab, then Return
// or Esc, still work.
TEST_F(UsersAndGroups, MovingTheLastNameLeavesTheKeyboardWorking) {
  AdmConnection* admin = as("admin", "sup3r-secret");
  struct Row {
    const char* what;
    char letter;
    int source, button;
    UINT endKey;
    INT_PTR result;
    Strings membership;  // the state's membership afterwards
  } rows[] = {
      {"Alt+A until no group is left, then Return", 'a', IDC_MEM_CANDIDATES, IDC_MEM_ADD, VK_RETURN, 1,
       {"Planners", "Crew", "Lords"}},
      {"Alt+D until no member is left, then Esc", 'd', IDC_MEM_MEMBERS, IDC_MEM_REMOVE, VK_ESCAPE, 2, {"Planners"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SecDialogState* state = secNewDialogState(SEC_MODE_EDIT_USER, admin);
    strcpy(state->name, "ann");
    state->membershipKind = 1;
    SecListTail<SecNameNode>(&state->membership).append(secNewNameNode("Planners"));
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      HWND m = seen.hwnd;
      showNow(m);
      SetFocus(GetDlgItem(m, row.source));
      qortest::PumpDialog(m);
      for (int guard = 0; guard < 5 && !items(GetDlgItem(m, row.source), false).empty(); ++guard) {
        qortest::PressAltLetter(row.letter);
        qortest::PumpDialog(m);
      }
      ASSERT_TRUE(items(GetDlgItem(m, row.source), false).empty());
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m, row.button)));
      ASSERT_EQ("", qortest::FocusOnEnabledAndTabMovesIt(m));
      qortest::PressKey(GetFocus(), row.endKey);
      qortest::PumpDialog(m);
      EXPECT_FALSE(open(m)) << "the end key closed the dialog";
    });
    const INT_PTR result = DialogBoxParamA(g_hSecurityLib, QUILLANE_DLG_MEMBERSUSER, g_hwndFrame,
                                           secMembershipDlgProc, reinterpret_cast<LPARAM>(state));
    EXPECT_EQ(row.result, result);
    Strings membership;
    for (const SecNameNode* n = state->membership; n; n = n->next) membership.push_back(n->name);
    EXPECT_EQ(row.membership, membership);
    secFreeDialogState(state);
  }
}

// The steps of OK, a failure injected at each: the calls up to the failing one went out and
// nothing after it, and the editor stays open. Copying ann sends every step; editing ann with
// a new password and the password flag sends the password steps.
TEST_F(UsersAndGroups, AFailureAtEachApplyStepStopsThereAndKeepsTheEditorOpen) {
  struct Sequence {
    const char* what;
    uint32_t mode;
    const char* name;  // of the new principal, for a copy
    Strings steps;
  } sequences[] = {
      {"copy of ann", SEC_MODE_COPY_USER, "ann3",
       {"QorCreateUser", "QorSetUser", "QorSetGroupList", "QorSetApplicationAccess", "QorSetDatabaseAccess",
        "QorSetCalcList"}},
      {"ann with a new password", SEC_MODE_EDIT_USER, "ann", {"QorSetUser", "QorSetPassword"}},
  };
  AdmConnection* admin = as("admin", "sup3r-secret");
  int round = 0;
  for (const Sequence& s : sequences)
    for (size_t failing = 0; failing < s.steps.size(); ++failing) {
      SCOPED_TRACE(std::string(s.what) + ", failing " + s.steps[failing]);
      const std::string name = std::string(s.name) + (s.mode == SEC_MODE_COPY_USER ? std::to_string(round++) : "");
      SecDialogState* state = secNewDialogState(s.mode, admin);
      strcpy(state->name, "ann");
      qortest::DialogWatcher watcher;
      bool stayed = false;
      Strings calls;
      runOnState(state, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, [&](HWND dlg) {
        if (s.mode == SEC_MODE_COPY_USER) type(dlg, IDC_EU_NAME, name);
        type(dlg, IDC_EU_PASSWORD, "fresh-pw");
        type(dlg, IDC_EU_CONFIRM, "fresh-pw");
        api().clearJournal();
        lib().failCall(s.steps[failing].c_str(), 1051099);
        press(dlg, IDOK);
        lib().failCall(nullptr, 0);
        stayed = open(dlg);
        calls = changes();
      }, watcher);
      if (s.mode == SEC_MODE_COPY_USER && failing == 0) {
        EXPECT_STREQ("", state->name) << "a failed creation";
      }
      secFreeDialogState(state);
      EXPECT_TRUE(stayed);
      Strings expected;
      for (size_t i = 0; i < failing; ++i) expected.push_back(s.steps[i] + " 0");
      expected.push_back(s.steps[failing] + " 1051099");
      EXPECT_EQ(expected, calls);
    }
}

// A copy whose OK failed after the new user was created goes on from there when OK is pressed
// again: no second creation, and the copy ends with ann's groups and access.
TEST_F(UsersAndGroups, ACopyRetriedAfterAFailureSucceeds) {
  AdmConnection* admin = as("admin", "sup3r-secret");
  SecDialogState* state = secNewDialogState(SEC_MODE_COPY_USER, admin);
  strcpy(state->name, "ann");
  qortest::DialogWatcher watcher;
  Strings first, second;
  INT_PTR result = runOnState(state, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, [&](HWND dlg) {
    type(dlg, IDC_EU_NAME, "ann2");
    type(dlg, IDC_EU_PASSWORD, "ann2-pw");
    type(dlg, IDC_EU_CONFIRM, "ann2-pw");
    api().clearJournal();
    lib().failCall("QorSetGroupList", 1051099);
    press(dlg, IDOK);
    lib().failCall(nullptr, 0);
    first = changes();
    EXPECT_TRUE(open(dlg));
    EXPECT_FALSE(enabled(dlg, IDC_EU_NAME)) << "the created user's name stays";
    EXPECT_EQ(quillaneText(IDS_SEC_TITLE_EDIT_USER), qortest::GetText(dlg));
    api().clearJournal();
    press(dlg, IDOK);
    second = changes();
  }, watcher);
  const uint32_t mode = state->mode;
  secFreeDialogState(state);
  EXPECT_EQ(1, result) << messageTexts(watcher.Seen());
  EXPECT_EQ(SEC_MODE_EDIT_USER, mode);
  EXPECT_EQ((Strings{"QorCreateUser 0", "QorSetUser 0", "QorSetGroupList 1051099"}), first);
  EXPECT_EQ((Strings{"QorSetUser 0", "QorSetGroupList 0", "QorSetApplicationAccess 0", "QorSetDatabaseAccess 0",
                     "QorSetCalcList 0"}),
            second);
  EXPECT_EQ("Planners", groupsOf("ann2"));
  EXPECT_TRUE(logsIn("ann2", "ann2-pw"));
}

// New and copy from the list select the new principal; the group editor leaves out the
// password controls; the access button opens the application access dialog, whose Cancel
// changes nothing.
TEST_F(UsersAndGroups, NewAndCopiedGroupsAreSelectedAfterwards) {
  HWND dlg = openList(as("admin", "sup3r-secret"));
  traces().clear();
  qortest::DialogWatcher watcher;
  bool accessOpened = false;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    showNow(seen.hwnd);
    EXPECT_EQ(nullptr, GetDlgItem(seen.hwnd, IDC_EU_PASSWORD));
    type(seen.hwnd, IDC_EU_NAME, "Testers");
    watcher.Then([&](const qortest::SeenDialog& access) {
      accessOpened = GetDlgItem(access.hwnd, IDC_UA_LIST) != nullptr;
      press(access.hwnd, IDCANCEL);
    });
    press(seen.hwnd, IDC_EU_APPACCESS);
    press(seen.hwnd, IDOK);
  });
  press(dlg, IDC_UG_NEWGROUP);
  settle();
  EXPECT_EQ("Testers", selected(GetDlgItem(dlg, IDC_UG_GROUPS), false));
  EXPECT_TRUE(accessOpened);
  EXPECT_EQ(Strings{}, traces()) << "nothing recorded, and its Cancel changed nothing";
  ASSERT_TRUE(choose(dlg, IDC_UG_GROUPS, "Crew", false));
  watcher.Then([](const qortest::SeenDialog& seen) {
    showNow(seen.hwnd);
    type(seen.hwnd, IDC_EU_NAME, "Crew2");
    press(seen.hwnd, IDOK);
  });
  press(dlg, IDC_UG_COPYGROUP);
  settle();
  EXPECT_EQ("Crew2", selected(GetDlgItem(dlg, IDC_UG_GROUPS), false));
  EXPECT_EQ("bob", groupsOf("Crew2"));
  EXPECT_EQ("", messageTexts(watcher.Seen()));
}

}  // namespace
