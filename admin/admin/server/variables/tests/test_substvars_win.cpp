// The substitution-variables and location-alias dialogs in the running console against a
// seeded server, opened from the console's commands: what each user sees at each scope and
// which buttons they may use, changes sent on OK and read back from the server, a failure on
// OK and the retry after it, and alias passwords that reach the server sealed.
#include "adm_substvars.h"
#include "adm_substvars_ids.h"
#include "objects_fixture.h"

#include "adm_limtext.h"

#include <functional>

namespace {
using namespace objtest;

// admin: supervisor; ann administers Retail; dan has database rights on Retail Brews.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0 ann-pw
user dan 0 dan-pw
app Retail
db Retail Brews
db Retail Interim
app Demo
db Demo Main
appaccess ann Retail 0x0377
dbaccess dan Retail Brews 0x0137
variable - - Year 2026
variable Retail - Region East
variable Retail Brews Month Jan
variable Retail Interim Week 12
locationalias Retail Brews Remote far.example Demo Main reader seeded-pw
)";

struct Client {
  decltype(&::QorListVariables) listVariables;
  decltype(&::QorSetActive) setActive;
  decltype(&::QorGetLocationAliasList) aliasList;
};

const Client& client() {
  static Client c;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE m = LoadLibraryA("QORAPIN.dll");
    bindCall(m, c.listVariables, "QorListVariables");
    bindCall(m, c.setActive, "QorSetActive");
    bindCall(m, c.aliasList, "QorGetLocationAliasList");
  }
  return c;
}

void setText(HWND dlg, int id, const char* text) {
  SetDlgItemTextA(dlg, id, text);
  settle();
}

void press(HWND dlg, int id) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  settle();
}

std::string fileText(const std::string& path) {
  std::string out;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return out;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got) out.append(buffer, got);
  CloseHandle(f);
  return out;
}

// A message box over the dialog: OK, then the dialog active again is left alone.
void boxThenBack(qortest::DialogWatcher& watcher) {
  watcher.ThenPress(IDOK);
  watcher.Then([](const qortest::SeenDialog&) {});
}

bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

// The list's items, name and value joined by "=".
std::string listed(HWND dlg, int id) {
  std::string out;
  for (std::string item : items(GetDlgItem(dlg, id), false)) {
    for (char& c : item)
      if (c == '\t') c = '=';
    out += item + ";";
  }
  return out;
}

class SubstVarsDialogs : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  // Runs command id with the answer inside the dialog's modal loop; the answer ends it.
  std::vector<qortest::SeenDialog> run(int command, const std::function<void(HWND)>& answer) {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      showNow(seen.hwnd);
      answer(seen.hwnd);
      // A dialog that ended itself is hidden until its modal loop returns.
      if (IsWindowVisible(seen.hwnd)) PostMessageA(seen.hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    qortest::SendCommand(g_hwndFrame, command);
    settle();
    return watcher.Seen();
  }

  std::string serverVariables(const char* app, const char* db) {
    QorSubstVar scope = {};
    strcpy(scope.application, app);
    strcpy(scope.database, db);
    uint32_t n = 0;
    QorSubstVar* list = nullptr;
    std::string out;
    if (client().listVariables(adminContext(), &scope, &n, &list) == 0)
      for (uint32_t i = 0; i < n; ++i)
        if (!strcmp(list[i].application, app) && !strcmp(list[i].database, db))
          out += std::string(list[i].name) + "=" + list[i].value + ";";
    if (list) lib().free(g_hApiInstance, list);
    return out;
  }
};

// At each scope each user sees exactly that scope's variables; Set and Delete follow their
// rights (supervisor for the server, 0x0200 for an application, 0x0020 for a database).
TEST_F(SubstVarsDialogs, EachUserSeesTheScopeAndMayEditWhatTheyMay) {
  struct Row {
    const char* user;
    const char* password;
    bool server, application, database;
  } rows[] = {
      {"admin", "sup3r-secret", true, true, true},
      {"ann", "ann-pw", false, true, true},
      {"dan", "dan-pw", false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.user);
    HWND browser = logIn(r.user, r.password);
    ASSERT_TRUE(browser);
    activate(browser);
    browse(browser, "Retail", "Brews");
    std::vector<std::string> seen;
    run(36, [&](HWND dlg) {
      EXPECT_EQ("Retail", selected(GetDlgItem(dlg, IDC_SUBST_APPLICATION), true));
      EXPECT_EQ("Brews", selected(GetDlgItem(dlg, IDC_SUBST_DATABASE), true));
      struct Scope {
        int combo;
        const char* choice;  // null: the first item, all of them
        bool mayEdit;
        const char* list;
      } scopes[] = {
          {IDC_SUBST_DATABASE, "Brews", r.database, "Month=Jan;"},
          {IDC_SUBST_DATABASE, nullptr, r.application, "Region=East;"},
          {IDC_SUBST_APPLICATION, nullptr, r.server, "Year=2026;"},
      };
      for (const Scope& s : scopes) {
        HWND box = GetDlgItem(dlg, s.combo);
        if (s.choice) {
          choose(dlg, s.combo, s.choice);
        } else {
          SendMessageA(box, CB_SETCURSEL, 0, 0);
          SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(s.combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
          settle();
        }
        EXPECT_EQ(s.list, listed(dlg, IDC_SUBST_LIST)) << s.list;
        SendMessageA(GetDlgItem(dlg, IDC_SUBST_LIST), LB_SETSEL, TRUE, 0);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_SUBST_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_SUBST_LIST)));
        settle();
        EXPECT_EQ(s.mayEdit, enabled(dlg, IDC_SUBST_DELETE)) << s.list;
        EXPECT_EQ(s.mayEdit, enabled(dlg, IDC_SUBST_SET)) << s.list << " with a selected variable's value";
        seen.push_back(s.list);
      }
    });
    EXPECT_EQ(3u, seen.size());
    admLogoutConnection(admFindConnection("ALPHA", nullptr), TRUE, TRUE);
    settle();
  }
}

// Set, change and delete at once, OK, and what the server holds after.
TEST_F(SubstVarsDialogs, OkSendsDeletionsThenCreations) {
  HWND browser = logIn();
  activate(browser);
  browse(browser, "Retail", "Brews");
  run(36, [&](HWND dlg) {
    setText(dlg, IDC_SUBST_NAME, "Quarter");
    setText(dlg, IDC_SUBST_VALUE, "Q1");
    press(dlg, IDC_SUBST_SET);
    setText(dlg, IDC_SUBST_NAME, "Month");
    setText(dlg, IDC_SUBST_VALUE, "Feb");
    press(dlg, IDC_SUBST_SET);
    EXPECT_EQ("Month=Feb;Quarter=Q1;", listed(dlg, IDC_SUBST_LIST));
    setText(dlg, IDC_SUBST_NAME, "Bad-Name");
    setText(dlg, IDC_SUBST_VALUE, "x");
    qortest::DialogWatcher refusal;
    boxThenBack(refusal);
    press(dlg, IDC_SUBST_SET);
    size_t boxes = 0;
    for (const auto& d : refusal.Seen()) boxes += d.messageBox;
    EXPECT_EQ(1u, boxes) << "the name rule's message";
    EXPECT_EQ("Month=Feb;Quarter=Q1;", listed(dlg, IDC_SUBST_LIST));
    press(dlg, IDOK);
    EXPECT_FALSE(IsWindowVisible(dlg)) << "all sent: the dialog ends";
  });
  EXPECT_EQ("Quarter=Q1;Month=Feb;", serverVariables("Retail", "Brews")) << "the deletion, then the creations";
}

// A change whose creation fails: the deletion went through, the message names the variable,
// the dialog stays open, and the second OK sends only the creation.
TEST_F(SubstVarsDialogs, ARetryAfterAFailedCreationSendsWhatIsLeft) {
  HWND browser = logIn();
  activate(browser);
  browse(browser, "Retail", "Brews");
  std::vector<qortest::SeenDialog> boxes;
  run(36, [&](HWND dlg) {
    setText(dlg, IDC_SUBST_NAME, "Month");
    setText(dlg, IDC_SUBST_VALUE, "Mar");
    press(dlg, IDC_SUBST_SET);
    lib().failCall("QorCreateVariable", QOR_STS_STORE);
    {
      qortest::DialogWatcher watcher;
      boxThenBack(watcher);
      press(dlg, IDOK);
      boxes = watcher.Seen();
    }
    lib().failCall(nullptr, 0);
    ASSERT_TRUE(IsWindowVisible(dlg)) << "a failure keeps the dialog open";
    EXPECT_EQ("", serverVariables("Retail", "Brews")) << "deleted, not created yet";
    EXPECT_EQ("Month=Mar;", listed(dlg, IDC_SUBST_LIST));
    press(dlg, IDOK);
    EXPECT_FALSE(IsWindowVisible(dlg));
  });
  bool named = false;
  for (const auto& b : boxes) named = named || b.text.find("Month") != std::string::npos;
  EXPECT_TRUE(named) << "the lost variable is named";
  EXPECT_EQ("Month=Mar;", serverVariables("Retail", "Brews"));
}

// The alias dialog on the browser's database: a new alias with its password and a changed
// one; the passwords reach the server sealed and never come back.
TEST_F(SubstVarsDialogs, AliasesAreSentWithTheirPasswordsSealed) {
  HWND browser = logIn();
  activate(browser);
  browse(browser, "Retail", "Brews");
  run(234, [&](HWND dlg) {
    EXPECT_EQ("Remote=far.example=Demo=Main=reader;", listed(dlg, IDC_ALIAS_LIST));
    const struct {
      int id;
      const char* text;
    } fields[] = {{IDC_ALIAS_ALIAS, "Second"}, {IDC_ALIAS_SERVER, "near"},  {IDC_ALIAS_APPLICATION, "Demo"},
                  {IDC_ALIAS_DATABASE, "Main"}, {IDC_ALIAS_USER, "writer"}, {IDC_ALIAS_PASSWORD, "Pw-Typed-77"}};
    for (const auto& f : fields) setText(dlg, f.id, f.text);
    EXPECT_TRUE(enabled(dlg, IDC_ALIAS_SET));
    press(dlg, IDC_ALIAS_SET);
    // The listed alias with only a new password: a deletion and a creation.
    SendMessageA(GetDlgItem(dlg, IDC_ALIAS_LIST), LB_SETSEL, FALSE, -1);
    const struct {
      int id;
      const char* text;
    } again[] = {{IDC_ALIAS_ALIAS, "REMOTE"}, {IDC_ALIAS_SERVER, "far.example"}, {IDC_ALIAS_APPLICATION, "Demo"},
                 {IDC_ALIAS_DATABASE, "Main"}, {IDC_ALIAS_USER, "reader"},      {IDC_ALIAS_PASSWORD, "Pw-New-88"}};
    for (const auto& f : again) setText(dlg, f.id, f.text);
    press(dlg, IDC_ALIAS_SET);
    EXPECT_EQ("REMOTE=far.example=Demo=Main=reader;Second=near=Demo=Main=writer;", listed(dlg, IDC_ALIAS_LIST));
    press(dlg, IDOK);
    EXPECT_FALSE(IsWindowVisible(dlg));
  });
  QORHCTX ctx = adminContext();
  uint16_t access = 0, n = 0;
  ASSERT_EQ(0, client().setActive(ctx, "Retail", "Brews", &access));
  char **aliases = nullptr, **hosts = nullptr, **apps = nullptr, **dbs = nullptr, **users = nullptr;
  ASSERT_EQ(0, client().aliasList(ctx, &n, &aliases, &hosts, &apps, &dbs, &users));
  std::string seen;
  for (uint16_t i = 0; i < n; ++i) seen += std::string(aliases[i]) + "@" + hosts[i] + ";";
  for (char** b : {aliases, hosts, apps, dbs, users}) lib().free(g_hApiInstance, b);
  EXPECT_EQ("Second@near;REMOTE@far.example;", seen);
  std::string store = fileText(root_ + "server\\ALPHA\\aliases.txt");
  EXPECT_NE(std::string::npos, store.find("Second"));
  EXPECT_EQ(std::string::npos, store.find("Pw-Typed-77"));
  EXPECT_EQ(std::string::npos, store.find("Pw-New-88"));
}

// Names and values take their fields' bytes whole or are refused with a message: nothing is
// cut on the way to the server, whichever way the text came in.
TEST_F(SubstVarsDialogs, TextsOverTheirFieldsAreRefusedNeverCut) {
  std::string kana40;
  for (int i = 0; i < 40; ++i) kana40 += "\x82\xa0";  // あ
  const std::string kana41 = kana40 + "\x82\xa0", value255(255, 'v');
  HWND browser = logIn();
  activate(browser);
  browse(browser, "Retail", "Brews");
  size_t refusals = 0;
  std::string pastedName, pastedValue;
  run(36, [&](HWND dlg) {
    // Set by the program, too long: the edit refuses it and keeps its text.
    EXPECT_FALSE(SetDlgItemTextA(dlg, IDC_SUBST_NAME, kana41.c_str()));
    EXPECT_EQ("", qortest::GetText(GetDlgItem(dlg, IDC_SUBST_NAME)));
    // Shown whole as a stored value, too long: refused on Set with the message.
    admSetStoredDlgText(dlg, IDC_SUBST_NAME, kana41.c_str());
    settle();
    setText(dlg, IDC_SUBST_VALUE, "1");
    {
      qortest::DialogWatcher watcher;
      boxThenBack(watcher);
      press(dlg, IDC_SUBST_SET);
      for (const auto& d : watcher.Seen()) refusals += d.messageBox;
    }
    EXPECT_EQ("Month=Jan;", listed(dlg, IDC_SUBST_LIST)) << "only what the server had";
    // Pasted one character over: the edits refuse the paste whole.
    setText(dlg, IDC_SUBST_NAME, "");
    qortest::EnterText(GetDlgItem(dlg, IDC_SUBST_NAME), kana41, qortest::TextRoad::PasteMessage);
    pastedName = qortest::GetText(GetDlgItem(dlg, IDC_SUBST_NAME));
    setText(dlg, IDC_SUBST_VALUE, "");
    qortest::EnterText(GetDlgItem(dlg, IDC_SUBST_VALUE), value255 + "v", qortest::TextRoad::ShiftInsert);
    pastedValue = qortest::GetText(GetDlgItem(dlg, IDC_SUBST_VALUE));
    // At the limits exactly: taken whole.
    qortest::EnterText(GetDlgItem(dlg, IDC_SUBST_NAME), kana40, qortest::TextRoad::PasteMessage);
    qortest::EnterText(GetDlgItem(dlg, IDC_SUBST_VALUE), value255, qortest::TextRoad::PasteMessage);
    settle();
    press(dlg, IDC_SUBST_SET);
    press(dlg, IDOK);
  });
  EXPECT_EQ(1u, refusals);
  EXPECT_EQ("", pastedName);
  EXPECT_EQ("", pastedValue);
  EXPECT_EQ("Month=Jan;" + kana40 + "=" + value255 + ";", serverVariables("Retail", "Brews"));

  // An alias naming an application of 12 bytes is refused, never stored as another one.
  refusals = 0;
  run(234, [&](HWND dlg) {
    const struct {
      int id;
      const char* text;
    } fields[] = {{IDC_ALIAS_ALIAS, "Budget"},
                  {IDC_ALIAS_SERVER, "near"},
                  {IDC_ALIAS_APPLICATION, "\x94\x84\x8F\xE3\x97\x5C\x8E\x5A\x8C\x76\x89\xE6"},  // 売上予算計画
                  {IDC_ALIAS_DATABASE, "Main"},
                  {IDC_ALIAS_USER, "writer"},
                  {IDC_ALIAS_PASSWORD, "\x88\xC3\x8D\x86"}};  // 暗号
    for (const auto& f : fields) setText(dlg, f.id, f.text);
    // The application's edit refuses 12 bytes set by the program; shown whole as a stored
    // value, Set refuses it.
    EXPECT_EQ("", qortest::GetText(GetDlgItem(dlg, IDC_ALIAS_APPLICATION)));
    admSetStoredDlgText(dlg, IDC_ALIAS_APPLICATION, fields[2].text);
    settle();
    {
      qortest::DialogWatcher watcher;
      boxThenBack(watcher);
      press(dlg, IDC_ALIAS_SET);
      for (const auto& d : watcher.Seen()) refusals += d.messageBox;
    }
    EXPECT_EQ("Remote=far.example=Demo=Main=reader;", listed(dlg, IDC_ALIAS_LIST));
    EXPECT_EQ(GetDlgItem(dlg, IDC_ALIAS_APPLICATION), GetFocus()) << "the field that does not fit";
    setText(dlg, IDC_ALIAS_APPLICATION, "\x94\x84\x8F\xE3\x97\x5C\x8E\x5A");  // 売上予算, 8 bytes
    press(dlg, IDC_ALIAS_SET);
    EXPECT_EQ("Budget=near=\x94\x84\x8F\xE3\x97\x5C\x8E\x5A=Main=writer;Remote=far.example=Demo=Main=reader;",
              listed(dlg, IDC_ALIAS_LIST));

    // A password is what a log-in takes: 99 bytes of well-formed text. 100 bytes, or a lead
    // byte without its trail byte, shown as stored values, are refused on Set.
    const std::string longest = std::string(QOR_PASSWORD_MAX, 'p');
    const struct {
      std::string password;
      bool refused;
    } passwords[] = {{longest + "p", true}, {"pw\x81", true}, {longest, false}};
    for (const auto& p : passwords) {
      SCOPED_TRACE(p.password.size());
      for (const auto& f : {std::make_pair(IDC_ALIAS_ALIAS, "Far"), std::make_pair(IDC_ALIAS_SERVER, "far"),
                            std::make_pair(IDC_ALIAS_APPLICATION, "Demo"), std::make_pair(IDC_ALIAS_DATABASE, "Main"),
                            std::make_pair(IDC_ALIAS_USER, "writer")})
        setText(dlg, f.first, f.second);
      admSetStoredDlgText(dlg, IDC_ALIAS_PASSWORD, p.password.c_str());
      settle();
      qortest::DialogWatcher watcher;
      if (p.refused) boxThenBack(watcher);
      press(dlg, IDC_ALIAS_SET);
      for (const auto& d : watcher.Seen()) refusals += d.messageBox;
      const bool listedFar = listed(dlg, IDC_ALIAS_LIST).find("Far=far=Demo=Main=writer;") != std::string::npos;
      EXPECT_EQ(!p.refused, listedFar);
      if (p.refused) {
        EXPECT_EQ(GetDlgItem(dlg, IDC_ALIAS_PASSWORD), GetFocus()) << "the field that does not fit";
      }
    }
  });
  EXPECT_EQ(3u, refusals);
}

}  // namespace
