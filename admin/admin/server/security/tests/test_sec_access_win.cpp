// The access dialogs in the running console against a seeded server: one principal's access
// set from the user editor and from the access of every principal to an application or a
// database, read back with the client library; Cancel at each level; the rules that keep what
// the console user did not change; refused stores that keep a dialog open with its edits; the
// database dialog without its record extras. With QOR_SHOT_DIR set the four dialogs are saved
// there for the screenshot scene.
#include <cctype>
#include <functional>

#include "adm_limtext.h"
#include "objects_fixture.h"
#include "quillane_ids.h"
#include "sec_access.h"
#include "sec_access_dlgs.h"
#include "sec_filters.h"
#include "sec_lists.h"
#include "sec_users.h"

namespace {
using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user keeper 0x1000 keeper-pw
user amy 0 amy-pw
user Bob 0 bob-pw
user cy 0 cy-pw
user dan 0 dan-pw
user eve 0 eve-pw
group staff 0 amy
app Retail
db Retail Brews
db Retail Other
filter Retail Brews East 0x0111 "East"
filter Retail Brews West 0x0113 "West"
filter Retail Other Jan 0x0111 "Jan"
appaccess keeper Retail 0x0100
dbaccess keeper Retail Brews 0x0137
appaccess amy Retail 0x0100
appaccess Bob Retail 0x0377
appaccess cy Retail 0x0100
appaccess eve Retail 0x0100
appaccess staff Retail 0x0100
dbaccess amy Retail Brews 0x0117
dbaccess Bob Retail Brews 0x0111 East
dbaccess cy Retail Brews 0x0111 East
dbaccess cy Retail Other 0x0113 Jan
dbaccess dan Retail Brews 0x0111 West
dbaccess eve Retail Brews 0x0111 Gone
calclist amy Retail Brews 0 Rollup
object Retail Brews 0x2 CalcAll CALC ALL;
object Retail Brews 0x2 Rollup CALC DIM(Year);
object Retail Brews 0x2 Clear CLEARBLOCK UPPER;
)";

// What the dialogs sent, seen through the console's call table.
struct Sent {
  std::vector<QORAPPACCESS> appRecords;
  int dbCalls = 0;
  int calcCalls = 0;
};
SecClient g_real;
Sent g_sent;
bool g_upperCaseNames = false;
bool g_failExtras = false;

QORSTS QORAPI SetAppAccess(QORHCTX context, uint16_t count, const QORAPPACCESS* list) {
  g_sent.appRecords.assign(list, list + count);
  return g_real.QorSetApplicationAccess(context, count, list);
}
QORSTS QORAPI SetDbAccess(QORHCTX context, uint16_t count, const QORDBACCESS* list) {
  ++g_sent.dbCalls;
  return g_real.QorSetDatabaseAccess(context, count, list);
}
QORSTS QORAPI SetCalcList(QORHCTX context, const char* user, const char* application, const char* database,
                          uint8_t all, uint16_t count, const QORCALCNAME* list) {
  ++g_sent.calcCalls;
  return g_real.QorSetCalcList(context, user, application, database, all, count, list);
}
// The application records with their names in capitals when a case asks for it.
QORSTS QORAPI GetAppAccess(QORHCTX context, const char* user, const char* application, uint16_t* count,
                           QORAPPACCESS** list) {
  QORSTS st = g_real.QorGetApplicationAccess(context, user, application, count, list);
  if (st == 0 && *list && g_upperCaseNames)
    for (uint16_t i = 0; i < *count; ++i)
      for (char& c : (*list)[i].user) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return st;
}
// The console heap refuses the next block once the records are in: the database dialog's
// extras.
QORSTS QORAPI GetDbAccess(QORHCTX context, const char* user, const char* application, const char* database,
                          uint16_t* count, QORDBACCESS** list) {
  QORSTS st = g_real.QorGetDatabaseAccess(context, user, application, database, count, list);
  if (g_failExtras) memTestFailAllocation(1);
  return st;
}

class AccessDialogs : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    quillane_ = LoadLibraryA(resourcePath("quillane.dll").c_str());
    ASSERT_NE(nullptr, quillane_);
    savedLib_ = g_hSecurityLib;
    g_hSecurityLib = quillane_;
    SecClient& c = secConsoleClient();
    g_real = c;
    c.QorSetApplicationAccess = SetAppAccess;
    c.QorSetDatabaseAccess = SetDbAccess;
    c.QorSetCalcList = SetCalcList;
    c.QorGetApplicationAccess = GetAppAccess;
    c.QorGetDatabaseAccess = GetDbAccess;
    g_sent = Sent();
    g_upperCaseNames = g_failExtras = false;
    previousHook_ = admSetApiMessageHook(Record);
    serverMessages().clear();
  }

  void TearDown() override {
    admSetApiMessageHook(previousHook_);
    secConsoleClient() = g_real;
    memTestFailAllocation(0);
    lib().failCall(nullptr, 0);
    for (SecDialogState* s : states_) secFreeDialogState(s);
    if (quillane_) {
      g_hSecurityLib = savedLib_;
      FreeLibrary(quillane_);
    }
    ConsoleOnStore::TearDown();
  }

  static Strings& serverMessages() {
    static Strings m;
    return m;
  }
  static QORSTS QORAPI Record(void*, int32_t, int32_t level, const char*, const char* text) {
    if ((level & 0xFFFF) >= 4) serverMessages().push_back(text ? text : "");
    return 1;
  }

  AdmConnection* as(const char* user, const char* password) {
    logIn(user, password);
    AdmConnection* connection = admFindConnectionByServer("ALPHA");
    EXPECT_NE(nullptr, connection);
    return connection;
  }

  SecDialogState* state(uint32_t mode, AdmConnection* connection, const char* name, const char* database = "") {
    SecDialogState* s = secNewDialogState(mode, connection);
    states_.push_back(s);
    strcpy(s->name, name);
    strcpy(s->application, "Retail");
    strcpy(s->database, database);
    return s;
  }

  // Runs a dialog modally; drive works on it and whatever it leaves open is cancelled.
  static INT_PTR run(const char* templateName, DLGPROC proc, SecDialogState* s, const std::function<void(HWND)>& drive,
                     qortest::DialogWatcher& watcher) {
    watcher.Then(answer(drive));
    const INT_PTR result = secRunAccessDialog(g_hwndFrame, templateName, proc, s);
    EXPECT_NE(-1, result) << templateName << " did not open";
    return result;
  }
  static qortest::DialogWatcher::Answer answer(const std::function<void(HWND)>& drive) {
    return [drive](const qortest::SeenDialog& seen) {
      showNow(seen.hwnd);
      settle();
      drive(seen.hwnd);
      if (IsWindow(seen.hwnd) && IsWindowVisible(seen.hwnd)) press(seen.hwnd, IDCANCEL);
    };
  }

  static void press(HWND dlg, int id) {
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
    settle();
  }
  // A radio button or check box clicked: its new check, then its notification.
  static void click(HWND dlg, int id, bool radio = true) {
    if (radio) {
      for (int other = 105; other <= 110; ++other)
        if (GetDlgItem(dlg, other)) CheckDlgButton(dlg, other, other == id ? BST_CHECKED : BST_UNCHECKED);
    } else {
      CheckDlgButton(dlg, id, IsDlgButtonChecked(dlg, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    }
    press(dlg, id);
  }
  static void select(HWND dlg, int id, const char* text) {
    HWND list = GetDlgItem(dlg, id);
    const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_NE(LB_ERR, at) << text;
    SendMessageA(list, LB_SETCURSEL, at, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    settle();
  }
  static void chooseFilter(HWND dlg, const char* text) {
    HWND combo = GetDlgItem(dlg, IDC_DA_FILTER);
    const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_NE(CB_ERR, at) << text;
    SendMessageA(combo, CB_SETCURSEL, at, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DA_FILTER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    settle();
  }
  // The enabled controls from 104 to 113 ('+' enabled, '-' not), then the checked radio.
  static std::string controls(HWND dlg, int first, int last) {
    std::string out;
    for (int id = first; id <= last; ++id) out += IsWindowEnabled(GetDlgItem(dlg, id)) ? '+' : '-';
    for (int id = first; id <= last; ++id)
      if (id >= 105 && id <= 110 && IsDlgButtonChecked(dlg, id) == BST_CHECKED) out += " " + std::to_string(id);
    return out;
  }
  // The calc-script dialog: the scripts granted from the others, then OK.
  static std::function<void(HWND)> grant(Strings scripts) {
    return [scripts](HWND dlg) {
      if (IsDlgButtonChecked(dlg, IDC_CA_ALL) == BST_CHECKED) click(dlg, IDC_CA_ALL, false);
      for (const std::string& s : scripts) {
        select(dlg, IDC_CA_OTHERS, s.c_str());
        press(dlg, IDC_CA_GRANT);
      }
      press(dlg, IDOK);
    };
  }

  // "level filter" of a principal's database record as the server holds it ("-": no filter).
  std::string dbRecord(const char* principal, const char* database) {
    Quiet quiet;
    uint16_t count = 0;
    QORDBACCESS* list = nullptr;
    std::string out = "(unreadable)";
    if (g_real.QorGetDatabaseAccess(adminContext(), principal, "Retail", database, &count, &list) == 0 && count == 1) {
      char text[64];
      snprintf(text, sizeof text, "0x%04X %s", list[0].access, list[0].filter[0] ? list[0].filter : "-");
      out = text;
    }
    if (list) lib().free(g_hApiInstance, list);
    return out;
  }
  uint16_t appLevel(const char* principal) {
    Quiet quiet;
    uint16_t count = 0, level = 0xEEEE;
    QORAPPACCESS* list = nullptr;
    if (g_real.QorGetApplicationAccess(adminContext(), principal, "Retail", &count, &list) == 0 && count == 1)
      level = list[0].access;
    if (list) lib().free(g_hApiInstance, list);
    return level;
  }
  // "all" or the granted scripts of a principal on Retail Brews.
  std::string calcs(const char* principal) {
    Quiet quiet;
    uint8_t all = 0;
    uint16_t count = 0;
    QORCALCNAME* list = nullptr;
    std::string out = "(unreadable)";
    if (g_real.QorGetCalcList(adminContext(), principal, "Retail", "Brews", &all, &count, &list) == 0) {
      out = all ? "all" : "";
      for (uint16_t i = 0; i < count; ++i) out += (out.empty() ? "" : " ") + std::string(list[i].name);
    }
    if (list) lib().free(g_hApiInstance, list);
    return out;
  }

  // Every field of an application list, databases and calc lists included.
  static std::string dump(const SecAppNode* apps) {
    std::string out;
    char line[160];
    for (const SecAppNode* a = apps; a; a = a->next) {
      snprintf(line, sizeof line, "[%s %04X %04X]", a->name, a->access, a->maxAccess);
      out += line;
      for (const SecDbNode* d = a->databases; d; d = d->next) {
        snprintf(line, sizeof line, "(%s %04X %04X %04X %u:%s %u %u", d->name, d->access, d->maxAccess, d->accessAsRead,
                 d->hasFilter, d->filter, d->allCalcs, d->calcListChanged);
        out += line;
        for (const SecCalcNode* c = d->calcs; c; c = c->next) out += std::string(" ") + c->name;
        out += ")";
      }
    }
    return out;
  }

  // The editor's state of a principal with its lists loaded as the editor loads them.
  SecDialogState* loaded(AdmConnection* connection, const char* name) {
    SecDialogState* s = state(SEC_MODE_EDIT_USER, connection, name);
    EXPECT_EQ(0, secLoadUserAppAccess(connection->context, name, &s->applications));
    EXPECT_EQ(0, secLoadUserDbAccess(connection->context, name, s->applications));
    return s;
  }

  HMODULE quillane_ = nullptr;
  HINSTANCE savedLib_ = nullptr;
  QORMESSAGEFN previousHook_ = nullptr;
  std::vector<SecDialogState*> states_;
};

// ----- The two routes -----

// From the user editor: a level, a filter and a calc-script list set for cy on Retail Brews
// reach the server when the editor's OK stores them.
TEST_F(AccessDialogs, TheEditorRouteStoresLevelFilterAndCalcScripts) {
  AdmConnection* me = as("admin", "sup3r-secret");
  SecDialogState* s = state(SEC_MODE_EDIT_USER, me, "cy");
  qortest::DialogWatcher watcher;
  std::string shown;
  const INT_PTR result = run(QUILLANE_DLG_EDITUSER, secEditUserDlgProc, s, [&](HWND editor) {
    watcher.Then(answer([&](HWND apps) {
      select(apps, IDC_UA_LIST, "Retail");
      shown = controls(apps, IDC_UA_DATABASES, IDC_UA_FULL);
      watcher.Then(answer([&](HWND dbs) {
        select(dbs, IDC_DA_LIST, "Brews");
        click(dbs, IDC_DA_CALC);
        if (IsDlgButtonChecked(dbs, IDC_DA_HASFILTER) != BST_CHECKED) click(dbs, IDC_DA_HASFILTER, false);
        chooseFilter(dbs, "West");
        watcher.Then(answer(grant({"Rollup"})));
        press(dbs, IDC_DA_CALCS);
        press(dbs, IDOK);
      }));
      press(apps, IDC_UA_DATABASES);
      press(apps, IDOK);
    }));
    press(editor, IDC_EU_APPACCESS);
    press(editor, IDOK);
  }, watcher);
  EXPECT_EQ(1, result);
  EXPECT_EQ("++++ 106", shown);
  EXPECT_EQ("0x0117 West", dbRecord("cy", "Brews"));
  EXPECT_EQ("Rollup", calcs("cy"));
  EXPECT_EQ("0x0113 Jan", dbRecord("cy", "Other"));
  EXPECT_EQ(Strings{}, serverMessages());
}

// From the access of every principal to Retail: cy's databases stored at once by the user
// database dialog, dan given access to the application; then from the access to Retail Brews
// a level, a filter and a calc-script list for dan.
TEST_F(AccessDialogs, TheApplicationAndDatabaseRouteStoresLevelFilterAndCalcScripts) {
  AdmConnection* me = as("admin", "sup3r-secret");
  SecDialogState* s = state(SEC_MODE_APP_ACCESS, me, "");
  qortest::DialogWatcher watcher;
  INT_PTR result = run(QUILLANE_DLG_APPACCESS, secAppAccessDlgProc, s, [&](HWND apps) {
    select(apps, IDC_UA_LIST, "cy");
    watcher.Then(answer([&](HWND dbs) {
      EXPECT_EQ("cy", admGetDlgText(dbs, IDC_DA_NAME));
      select(dbs, IDC_DA_LIST, "Other");
      click(dbs, IDC_DA_READ);
      click(dbs, IDC_DA_HASFILTER, false);
      press(dbs, IDOK);
      EXPECT_FALSE(IsWindowVisible(dbs)) << "closed by its OK";
    }));
    press(apps, IDC_UA_DATABASES);
    select(apps, IDC_UA_LIST, "dan");
    click(apps, IDC_UA_BYDATABASE);
    press(apps, IDOK);
  }, watcher);
  EXPECT_EQ(1, result);
  EXPECT_EQ("0x0111 -", dbRecord("cy", "Other"));
  EXPECT_EQ(0x0100, appLevel("dan"));
  EXPECT_EQ(0x0100, appLevel("cy"));

  SecDialogState* d = state(SEC_MODE_DB_ACCESS, me, "", "Brews");
  result = run(QUILLANE_DLG_DBACCESS, secDbAccessDlgProc, d, [&](HWND dlg) {
    select(dlg, IDC_DA_LIST, "dan");
    click(dlg, IDC_DA_CALC);
    chooseFilter(dlg, "East");
    watcher.Then(answer(grant({"Clear"})));
    press(dlg, IDC_DA_CALCS);
    press(dlg, IDOK);
  }, watcher);
  EXPECT_EQ(1, result);
  EXPECT_EQ("0x0117 East", dbRecord("dan", "Brews"));
  EXPECT_EQ("Clear", calcs("dan"));
  EXPECT_EQ(Strings{}, serverMessages());
}

// Cancel in the database dialog leaves the application's databases as they were, and Cancel
// in the application dialog the whole list, after an OK below it too.
TEST_F(AccessDialogs, CancelAtEachLevelLeavesTheListsAsTheyWere) {
  AdmConnection* me = as("admin", "sup3r-secret");
  SecDialogState* s = loaded(me, "cy");
  const std::string before = dump(s->applications);
  ASSERT_NE(std::string::npos, before.find("Jan")) << before;
  for (int innerOk = 0; innerOk < 2; ++innerOk) {
    SCOPED_TRACE(innerOk ? "OK in the database dialog" : "Cancel in the database dialog");
    qortest::DialogWatcher watcher;
    std::string afterInner;
    const INT_PTR result = run(QUILLANE_DLG_USERAPPACCESS, secUserAppAccessDlgProc, s, [&](HWND apps) {
      select(apps, IDC_UA_LIST, "Retail");
      watcher.Then(answer([&](HWND dbs) {
        select(dbs, IDC_DA_LIST, "Other");
        click(dbs, IDC_DA_DESIGN);
        select(dbs, IDC_DA_LIST, "Brews");
        click(dbs, IDC_DA_CALC);
        chooseFilter(dbs, "West");
        watcher.Then(answer(grant({"Clear"})));
        press(dbs, IDC_DA_CALCS);
        press(dbs, innerOk ? IDOK : IDCANCEL);
      }));
      press(apps, IDC_UA_DATABASES);
      afterInner = dump(s->workingApplications);
      click(apps, IDC_UA_NONE);
      press(apps, IDCANCEL);
    }, watcher);
    EXPECT_EQ(2, result);
    if (innerOk) EXPECT_NE(before, afterInner) << "the database dialog's OK reached the working copy";
    else EXPECT_EQ(before, afterInner);
    EXPECT_EQ(before, dump(s->applications));
    EXPECT_EQ(nullptr, s->workingApplications);
    EXPECT_EQ(nullptr, s->databases);
    EXPECT_EQ(0u, s->appAccessChanged);
    EXPECT_EQ(0u, s->dbAccessChanged);
  }
}

// ----- The rules -----

struct RuleCase {
  const char* principal;
  const char* controls;  // 105 to 113 enabled, then the checked radio
};

// Retail Brews as the server holds it: Bob has full application rights, admin is the
// supervisor, dan has no application access, eve's filter was deleted, amy calculates.
const RuleCase kRules[] = {
    {"Bob", "--------- 107"},    // locked by application level 0x0200
    {"admin", "--------- 110"},  // the supervisor
    {"dan", "+-------- 107"},    // no access, or the level as shown; the filter kept
    {"cy", "++++++-++ 107"},     // by database: every level and a filter
    {"amy", "+++++++++ 109"},    // calculation: the calc scripts too
    {"eve", "++++++-++ 107"},    // a filter no longer on the server shows as none
};

class DatabaseRules : public AccessDialogs, public ::testing::WithParamInterface<bool> {};

// Each principal's controls, with the application records named in capitals or not; after
// browsing them all, only eve's record changes: its vanished filter is dropped.
TEST_P(DatabaseRules, LockWhatMayNotChangeAndKeepWhatDidNot) {
  g_upperCaseNames = GetParam();
  AdmConnection* me = as("admin", "sup3r-secret");
  SecDialogState* s = state(SEC_MODE_DB_ACCESS, me, "", "Brews");
  qortest::DialogWatcher watcher;
  const INT_PTR result = run(QUILLANE_DLG_DBACCESS, secDbAccessDlgProc, s, [&](HWND dlg) {
    for (const RuleCase& r : kRules) {
      select(dlg, IDC_DA_LIST, r.principal);
      EXPECT_EQ(r.controls, controls(dlg, IDC_DA_NONE, IDC_DA_FILTER)) << r.principal;
    }
    select(dlg, IDC_DA_LIST, "cy");
    press(dlg, IDOK);
  }, watcher);
  EXPECT_EQ(1, result);
  EXPECT_EQ("0x0111 East", dbRecord("Bob", "Brews"));
  EXPECT_EQ("0x0111 West", dbRecord("dan", "Brews"));
  EXPECT_EQ("0x0111 East", dbRecord("cy", "Brews"));
  EXPECT_EQ("0x0117 -", dbRecord("amy", "Brews"));
  EXPECT_EQ("0x0111 -", dbRecord("eve", "Brews"));
  EXPECT_EQ("Rollup", calcs("amy"));
  EXPECT_EQ(Strings{}, serverMessages());
}

INSTANTIATE_TEST_SUITE_P(NamesAsStored, DatabaseRules, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(NamesInOtherCase, DatabaseRules, ::testing::Values(true));

// The supervisor's record is shown as full, cannot be changed and goes back as 0xFFFF.
TEST_F(AccessDialogs, TheSupervisorsApplicationRecordGoesBackUnchanged) {
  AdmConnection* me = as("admin", "sup3r-secret");
  SecDialogState* s = state(SEC_MODE_APP_ACCESS, me, "");
  qortest::DialogWatcher watcher;
  std::string supervisor;
  const INT_PTR result = run(QUILLANE_DLG_APPACCESS, secAppAccessDlgProc, s, [&](HWND dlg) {
    select(dlg, IDC_UA_LIST, "admin");
    supervisor = controls(dlg, IDC_UA_DATABASES, IDC_UA_FULL);
    select(dlg, IDC_UA_LIST, "amy");
    press(dlg, IDOK);
  }, watcher);
  EXPECT_EQ(1, result);
  EXPECT_EQ("---- 107", supervisor);
  bool found = false;
  for (const QORAPPACCESS& r : g_sent.appRecords)
    if (std::string(r.user) == "admin") {
      found = true;
      EXPECT_EQ(0xFFFF, r.access);
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(0x0100, appLevel("amy"));
}

// A calc-script list chosen for amy, then her level lowered to read: no list is sent.
TEST_F(AccessDialogs, LeavingCalculationSendsNoCalcScripts) {
  AdmConnection* me = as("admin", "sup3r-secret");
  SecDialogState* s = state(SEC_MODE_DB_ACCESS, me, "", "Brews");
  qortest::DialogWatcher watcher;
  const INT_PTR result = run(QUILLANE_DLG_DBACCESS, secDbAccessDlgProc, s, [&](HWND dlg) {
    select(dlg, IDC_DA_LIST, "amy");
    watcher.Then(answer([](HWND calcs) {
      EXPECT_EQ(1, SendDlgItemMessageA(calcs, IDC_CA_GRANTED, LB_GETCOUNT, 0, 0)) << "Rollup, as loaded";
      grant({"Clear"})(calcs);
    }));
    press(dlg, IDC_DA_CALCS);
    click(dlg, IDC_DA_READ);
    press(dlg, IDOK);
  }, watcher);
  EXPECT_EQ(1, result);
  EXPECT_EQ(0, g_sent.calcCalls);
  EXPECT_EQ("0x0111 -", dbRecord("amy", "Brews"));
}

// keeper administers Retail Brews only: browsing Retail Other shows cy's level and filter
// without letting them change, and the editor's store leaves them as they were.
TEST_F(AccessDialogs, BrowsingDatabasesWithoutRightsKeepsTheirLevelsAndFilters) {
  AdmConnection* me = as("keeper", "keeper-pw");
  SecDialogState* s = state(SEC_MODE_EDIT_USER, me, "cy");
  qortest::DialogWatcher watcher;
  std::string other, adopted;
  const INT_PTR result = run(QUILLANE_DLG_EDITUSER, secEditUserDlgProc, s, [&](HWND editor) {
    watcher.Then(answer([&](HWND apps) {
      select(apps, IDC_UA_LIST, "Retail");
      watcher.Then(answer([&](HWND dbs) {
        select(dbs, IDC_DA_LIST, "Other");
        other = controls(dbs, IDC_DA_NONE, IDC_DA_FILTER);
        select(dbs, IDC_DA_LIST, "Brews");
        click(dbs, IDC_DA_WRITE);
        select(dbs, IDC_DA_LIST, "Other");
        press(dbs, IDOK);
      }));
      press(apps, IDC_UA_DATABASES);
      press(apps, IDOK);
    }));
    press(editor, IDC_EU_APPACCESS);
    adopted = dump(s->applications);
    press(editor, IDOK);
  }, watcher);
  EXPECT_EQ(1, result);
  EXPECT_EQ("--------- 108", other);
  EXPECT_NE(std::string::npos, adopted.find("(Other 0113 0000 0113 1:Jan")) << adopted;
  EXPECT_EQ("0x0113 East", dbRecord("cy", "Brews"));
  EXPECT_EQ("0x0113 Jan", dbRecord("cy", "Other"));
  EXPECT_EQ(Strings{}, serverMessages());
}

// ----- Refused stores -----

struct RefusalCase {
  const char* what;
  const char* call;  // the client-library call that fails
  int dialog;        // 0 the application dialog, 1 the database dialog, 2 the user database dialog
};

const RefusalCase kRefusals[] = {
    {"the application dialog's records", "QorSetApplicationAccess", 0},
    {"the database dialog's records", "QorSetDatabaseAccess", 1},
    {"the database dialog's calc scripts", "QorSetCalcList", 1},
    {"the user database dialog's records, stored at once", "QorSetDatabaseAccess", 2},
    {"the user database dialog's calc scripts, stored at once", "QorSetCalcList", 2},
};

class Refusals : public AccessDialogs, public ::testing::WithParamInterface<RefusalCase> {};

// The dialog stays open with its edits; once the server takes them, OK closes it and they are
// stored.
TEST_P(Refusals, KeepTheDialogOpenWithItsEdits) {
  const RefusalCase& c = GetParam();
  AdmConnection* me = as("admin", "sup3r-secret");
  qortest::DialogWatcher watcher;
  bool stayed = false;
  std::string kept;
  // cy on Retail Brews: calculation with Clear; the user dialog reaches it through cy's row.
  auto editDatabase = [&](HWND dbs, const char* list) {
    select(dbs, IDC_DA_LIST, list);
    click(dbs, IDC_DA_CALC);
    watcher.Then(answer(grant({"Clear"})));
    press(dbs, IDC_DA_CALCS);
    lib().failCall(c.call, 1051099);
    press(dbs, IDOK);
    stayed = IsWindow(dbs) && IsWindowVisible(dbs);
    kept = controls(dbs, IDC_DA_NONE, IDC_DA_FILTER);
    lib().failCall(nullptr, 0);
    press(dbs, IDOK);
  };
  INT_PTR result = 0;
  if (c.dialog == 0) {
    result = run(QUILLANE_DLG_APPACCESS, secAppAccessDlgProc, state(SEC_MODE_APP_ACCESS, me, ""), [&](HWND dlg) {
      select(dlg, IDC_UA_LIST, "dan");
      click(dlg, IDC_UA_FULL);
      lib().failCall(c.call, 1051099);
      press(dlg, IDOK);
      stayed = IsWindow(dlg) && IsWindowVisible(dlg);
      kept = controls(dlg, IDC_UA_DATABASES, IDC_UA_FULL);
      lib().failCall(nullptr, 0);
      press(dlg, IDOK);
    }, watcher);
    EXPECT_EQ("-+++ 107", kept);
    EXPECT_EQ(0x0377, appLevel("dan"));
  } else if (c.dialog == 1) {
    result = run(QUILLANE_DLG_DBACCESS, secDbAccessDlgProc, state(SEC_MODE_DB_ACCESS, me, "", "Brews"),
                 [&](HWND dlg) { editDatabase(dlg, "cy"); }, watcher);
  } else {
    result = run(QUILLANE_DLG_APPACCESS, secAppAccessDlgProc, state(SEC_MODE_APP_ACCESS, me, ""), [&](HWND dlg) {
      select(dlg, IDC_UA_LIST, "cy");
      watcher.Then(answer([&](HWND dbs) { editDatabase(dbs, "Brews"); }));
      press(dlg, IDC_UA_DATABASES);
      press(dlg, IDCANCEL);
    }, watcher);
  }
  SCOPED_TRACE(c.what);
  EXPECT_TRUE(stayed);
  if (c.dialog != 0) {
    EXPECT_EQ("+++++++++ 109", kept);
    EXPECT_EQ("0x0117 East", dbRecord("cy", "Brews"));
    EXPECT_EQ("Clear", calcs("cy"));
  }
  EXPECT_EQ(c.dialog == 2 ? 2 : 1, result);
}

INSTANTIATE_TEST_SUITE_P(Stores, Refusals, ::testing::ValuesIn(kRefusals));

// Without its record extras the database dialog shows every principal and the filters, lets
// nothing be edited and sends nothing.
TEST_F(AccessDialogs, WithoutRecordExtrasTheDatabaseListIsReadOnly) {
  g_failExtras = true;
  AdmConnection* me = as("admin", "sup3r-secret");
  SecDialogState* s = state(SEC_MODE_DB_ACCESS, me, "", "Brews");
  qortest::DialogWatcher watcher;
  const INT_PTR result = run(QUILLANE_DLG_DBACCESS, secDbAccessDlgProc, s, [&](HWND dlg) {
    EXPECT_EQ(nullptr, s->recordExtras);
    EXPECT_EQ(s->recordCount, SendDlgItemMessageA(dlg, IDC_DA_LIST, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(2, SendDlgItemMessageA(dlg, IDC_DA_FILTER, CB_GETCOUNT, 0, 0));
    for (const RuleCase& r : kRules) {
      select(dlg, IDC_DA_LIST, r.principal);
      EXPECT_EQ("---------", controls(dlg, IDC_DA_NONE, IDC_DA_FILTER).substr(0, 9)) << r.principal;
    }
    press(dlg, IDC_DA_CALCS);
    press(dlg, IDOK);
  }, watcher);
  EXPECT_EQ(1, result);
  EXPECT_EQ(0, g_sent.dbCalls);
  EXPECT_EQ("0x0111 Gone", dbRecord("eve", "Brews"));
}

// The pictures of the screenshot scene: from the user editor the application and database
// access of cy, and through the harness the access of everyone to Retail and Retail Brews.
TEST_F(AccessDialogs, ThePicturesShowTheFourDialogs) {
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  auto save = [&](HWND dlg, const char* file) {
    SetForegroundWindow(dlg);
    UpdateWindow(dlg);
    qortest::PumpMessages(200);
    if (n > 0 && n < sizeof dir) {
      EXPECT_TRUE(qortest::SaveWindowBitmap(dlg, (std::string(dir) + "\\" + file).c_str())) << file;
    }
  };
  AdmConnection* me = as("admin", "sup3r-secret");
  {
    qortest::DialogWatcher watcher;
    run(QUILLANE_DLG_EDITUSER, secEditUserDlgProc, state(SEC_MODE_EDIT_USER, me, "cy"), [&](HWND editor) {
      watcher.Then(answer([&](HWND apps) {
        select(apps, IDC_UA_LIST, "Retail");
        save(apps, "userappaccess.bmp");
        watcher.Then(answer([&](HWND dbs) {
          select(dbs, IDC_DA_LIST, "Brews");
          save(dbs, "userdbaccess.bmp");
        }));
        press(apps, IDC_UA_DATABASES);
      }));
      press(editor, IDC_EU_APPACCESS);
    }, watcher);
  }
  {
    qortest::DialogWatcher watcher;
    run(QUILLANE_DLG_APPACCESS, secAppAccessDlgProc, state(SEC_MODE_APP_ACCESS, me, ""), [&](HWND dlg) {
      select(dlg, IDC_UA_LIST, "cy");
      save(dlg, "appaccess.bmp");
    }, watcher);
  }
  {
    qortest::DialogWatcher watcher;
    run(QUILLANE_DLG_DBACCESS, secDbAccessDlgProc, state(SEC_MODE_DB_ACCESS, me, "", "Brews"), [&](HWND dlg) {
      select(dlg, IDC_DA_LIST, "amy");
      save(dlg, "dbaccess.bmp");
    }, watcher);
  }
}

}  // namespace
