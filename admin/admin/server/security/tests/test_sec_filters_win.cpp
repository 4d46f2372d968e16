// The filters dialogs in the running console against a seeded server: copy, rename and
// delete followed by a reading of the database access records (where the server keeps which
// users and groups a filter is assigned to), the filter users dialog and the calc-script
// dialog, and the failures that must not wipe an assignment or a calc list. With QOR_SHOT_DIR
// set the five dialogs are saved there for the screenshot scene.
#include <algorithm>
#include <functional>

#include "adm_limtext.h"
#include "objects_fixture.h"
#include "quillane_ids.h"
#include "sec_access.h"
#include "sec_filters.h"
#include "sec_lists.h"

namespace {
using namespace objtest;

// The expected strings in the tables below are worked out from these lines: East is held by amy
// and staff, West by cy, and Jan in the other database by bob. A changed or added dbaccess, filter
// or object line means changing those strings too. Other has a single filter and Empty has none,
// which the tests of the target list and of the disabled buttons depend on.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user amy 0 amy-pw
user bob 0 bob-pw
user cy 0 cy-pw
group staff 0 bob
app Retail
db Retail Brews
db Retail Other
db Retail Empty
filter Retail Brews East 0x0111 "East"
filter Retail Brews West 0x0113 "West"
filter Retail Other Jan 0x0111 "Jan"
dbaccess amy Retail Brews 0x0111 East
dbaccess staff Retail Brews 0x0111 East
dbaccess cy Retail Brews 0x0111 West
dbaccess bob Retail Other 0x0111 Jan
object Retail Brews 0x2 CalcAll CALC ALL;
object Retail Brews 0x2 Rollup CALC DIM(Year);
object Retail Brews 0x2 Clear CLEARBLOCK UPPER;
)";

// Base of the tests below. It swaps three pieces of global state, the security library handle, the
// table of filter calls and the API message hook, and puts them back afterwards. It also holds the
// helpers that drive a dialog and those that read the result back from the server.
class FiltersDialogs : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be checked for here before going on.
    if (HasFatalFailure()) return;
    quillane_ = LoadLibraryA(resourcePath("quillane.dll").c_str());
    ASSERT_NE(nullptr, quillane_);
    savedLib_ = g_hSecurityLib;
    g_hSecurityLib = quillane_;
    savedApi_ = secFiltersApi();
    logIn();
    connection_ = admFindConnectionByServer("ALPHA");
    ASSERT_NE(nullptr, connection_);
    previousHook_ = admSetApiMessageHook(Record);
    // The list is a static that outlives a single test, so it is emptied here. This comes after
    // the login, so nothing recorded up to now counts against the test.
    serverMessages().clear();
  }

  void TearDown() override {
    admSetApiMessageHook(previousHook_);
    secFiltersApi() = savedApi_;
    memTestFailAllocation(0);
    // The states are freed here and not when a dialog closes, because tests read them after run()
    // has returned.
    for (SecDialogState* s : states_) secFreeDialogState(s);
    if (quillane_) {
      // The global handle goes back before the library is unloaded, so it does not name a freed
      // module. If the library never loaded, savedLib_ was not filled either, and the handle is
      // left alone.
      g_hSecurityLib = savedLib_;
      FreeLibrary(quillane_);
    }
    ConsoleOnStore::TearDown();
  }

  // A function-local static, because Record is a plain callback that has no test object to write
  // to.
  static Strings& serverMessages() {
    static Strings m;
    return m;
  }
  // Keeps the text of messages whose low 16 bits of level are 4 or more. A level of 0x00010004
  // masks to 4 and is kept, while 0x00010003 masks to 3 and is dropped. A null text is stored as
  // an empty string, so the message still counts.
  static QORSTS QORAPI Record(void*, int32_t, int32_t level, const char*, const char* text) {
    if ((level & 0xFFFF) >= 4) serverMessages().push_back(text ? text : "");
    return 1;
  }

  // The fixture owns the returned state and frees it in TearDown, so a test must not free it. The
  // names are copied without a length check and have to fit the fields of the state.
  SecDialogState* state(const char* database, const char* filter) {
    SecDialogState* s = secNewDialogState(SEC_MODE_NONE, connection_);
    states_.push_back(s);
    strcpy(s->application, "Retail");
    strcpy(s->database, database);
    strcpy(s->filterName, filter);
    return s;
  }

  // Runs a dialog modally; drive works on it and whatever it leaves open is cancelled.
  INT_PTR run(const char* templateName, DLGPROC proc, SecDialogState* s, const std::function<void(HWND)>& drive,
              qortest::DialogWatcher& watcher) {
    // Queued before the dialog opens, because the modal call below does not return until the
    // dialog is closed.
    watcher.Then([drive](const qortest::SeenDialog& seen) {
      showNow(seen.hwnd);
      settle();
      drive(seen.hwnd);
      // A dialog that drive has already closed is left alone. One that is still open gets Cancel,
      // so a refused or failed OK shows up in the tables as result 2 (IDCANCEL) and not as a test
      // that hangs.
      if (IsWindow(seen.hwnd) && IsWindowVisible(seen.hwnd)) press(seen.hwnd, IDCANCEL);
    });
    const INT_PTR result = secRunFiltersDialog(g_hwndFrame, templateName, proc, s);
    EXPECT_NE(-1, result) << templateName << " did not open";
    return result;
  }

  // Sends the command straight to the dialog procedure, so it arrives even when the button is
  // disabled. The rows with a disabled OK therefore also check that the handler itself does
  // nothing. SendMessage returns after the handler is done, message boxes included, so an answer
  // to a box must be queued with ThenPress before this call.
  static void press(HWND dlg, int id) {
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
    settle();
  }
  // Returns the names in list box order, so comparisons with it check the order too. An error from
  // LB_GETCOUNT is negative and gives an empty result.
  static Strings entries(HWND dlg, int id) {
    Strings out;
    HWND list = GetDlgItem(dlg, id);
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) out.push_back(admListText(list, i));
    return out;
  }
  static void select(HWND dlg, int id, const char* text) {
    HWND list = GetDlgItem(dlg, id);
    // Starting at -1 searches the whole list. The match covers the full text but ignores letter
    // case.
    const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    // Ends this helper only; the calling test carries on, with the failure recorded.
    ASSERT_NE(LB_ERR, at) << text;
    SendMessageA(list, LB_SETCURSEL, at, 0);
    // LB_SETCURSEL does not notify the parent, so the selection change is sent by hand. Without it
    // the dialog would not react as it does to a user's click.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    settle();
  }
  static void chooseCombo(HWND dlg, int id, const char* text) {
    HWND combo = GetDlgItem(dlg, id);
    const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_NE(CB_ERR, at) << text;
    SendMessageA(combo, CB_SETCURSEL, at, 0);
    // As with the list box, CB_SETCURSEL sends no notification of its own. The dialog reloads what
    // depends on the choice when it gets this one.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    settle();
  }
  static bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

  // "principal=filter" of every database access record of the database naming a filter,
  // sorted, as the server holds them.
  std::string assignments(const char* database) {
    Quiet quiet;
    SecClient& c = secConsoleClient();
    uint16_t count = 0;
    QORDBACCESS* list = nullptr;
    if (c.QorGetDatabaseAccess(adminContext(), "", "Retail", database, &count, &list) != 0) return "(unreadable)";
    Strings found;
    for (uint16_t i = 0; i < count; ++i)
      if (list[i].filter[0])
        found.push_back(std::string(list[i].user, strnlen(list[i].user, 31)) + "=" +
                        std::string(list[i].filter, strnlen(list[i].filter, 31)));
    // The API allocated the array, so it is released through the API's own free and not with the C
    // runtime.
    if (list) lib().free(g_hApiInstance, list);
    // Sorting makes the string independent of the order the server answers in. The fixture's Brews
    // records come out as "amy=East cy=West staff=East".
    std::sort(found.begin(), found.end());
    std::string out;
    for (const std::string& f : found) out += (out.empty() ? "" : " ") + f;
    return out;
  }
  // The filters of a database as the server lists them, sorted.
  std::string filters(const char* database) {
    Quiet quiet;
    uint16_t count = 0;
    QORFILTERNAME* names = nullptr;
    // Uses the saved table, so the answer is the server's even while a test has replaced entries
    // in the live one.
    if (savedApi_.QorListFilters(adminContext(), "Retail", database, &count, &names) != 0) return "(unreadable)";
    Strings found;
    // Reads at most 31 characters of a name, so a field without a terminator is not overrun.
    for (uint16_t i = 0; i < count; ++i) found.push_back(std::string(names[i].name, strnlen(names[i].name, 31)));
    if (names) lib().free(g_hApiInstance, names);
    std::sort(found.begin(), found.end());
    std::string out;
    for (const std::string& f : found) out += (out.empty() ? "" : " ") + f;
    return out;
  }
  // Loads the text from the library at run time, so expectations follow the string table. An id
  // that is not there gives an empty string.
  static std::string sec(int id) {
    char text[256] = "";
    LoadStringA(g_hSecurityLib, id, text, sizeof text);
    return text;
  }
  // Joins the texts of the message boxes in the order they were seen, each in brackets, and skips
  // ordinary dialogs. Two boxes A and B give "[A][B]" and none gives an empty string, so one
  // comparison checks number, order and wording.
  static std::string boxes(const std::vector<qortest::SeenDialog>& seen) {
    std::string out;
    for (const auto& d : seen)
      if (d.messageBox) out += "[" + d.text + "]";
    return out;
  }

  AdmConnection* connection_ = nullptr;
  HMODULE quillane_ = nullptr;
  HINSTANCE savedLib_ = nullptr;
  SecFiltersApi savedApi_ = {};
  QORMESSAGEFN previousHook_ = nullptr;
  std::vector<SecDialogState*> states_;
};

// ----- Copy -----

struct CopyCase {
  const char* what;
  const char* database;  // target database
  const char* target;    // typed target name
  int answer;            // to the overwrite question; 0 when none is expected
  int notice;            // string id of a notice expected instead of a copy, 0 none
  // 1 when OK closed the dialog, 2 when it stayed open and run() cancelled it.
  INT_PTR result;
  const char* brewsFilters;
  const char* otherFilters;
  const char* brewsAssignments;
  const char* otherAssignments;
};

// The fixture's Brews assignments in the form assignments() returns, which is sorted by principal.
// Rows use it where the action must leave them as they were.
const char kBrewsKept[] = "amy=East cy=West staff=East";
const char kOtherKept[] = "bob=Jan";

// Each row copies East of Brews. The rows on letter case type JAN and jAn against the existing
// Jan: both must raise the overwrite question, and after Yes the server still lists Jan, with bob
// assigned to it. A copy under a new name adds to the filter list but not to the assignments, as
// East's users stay with East.
const CopyCase kCopies[] = {
    {"onto its own name asks first; Yes copies onto itself", "Brews", "East", IDYES, 0, 1, "East West", "Jan",
     kBrewsKept, kOtherKept},
    {"to another database, as a new filter there", "Other", "East", 0, 0, 1, "East West", "East Jan", kBrewsKept,
     kOtherKept},
    {"a new name in the same database, with no assignment", "Brews", "South", 0, 0, 1, "East South West", "Jan",
     kBrewsKept, kOtherKept},
    {"onto an existing target in other letter case, No ends", "Other", "JAN", IDNO, 0, 2, "East West", "Jan",
     kBrewsKept, kOtherKept},
    {"onto an existing target in other letter case, Yes keeps its name and users", "Other", "jAn", IDYES, 0, 1,
     "East West", "Jan", kBrewsKept, kOtherKept},
    {"an empty target names nothing", "Other", "", 0, IDS_SEC_FILTER_NO_NAME, 2, "East West", "Jan", kBrewsKept,
     kOtherKept},
};

// Each row runs as a test of its own, with SetUp and TearDown around it, so a copy made by one row
// is not expected by the next.
class CopyTable : public FiltersDialogs, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTable, KeepsTheAssignmentsWhereTheyWere) {
  const CopyCase& c = GetParam();
  SCOPED_TRACE(c.what);
  {
    SecDialogState* s = state("Brews", "East");
    qortest::DialogWatcher watcher;
    std::vector<qortest::SeenDialog> seen;
    const INT_PTR result = run(QUILLANE_DLG_COPYFILTER, secCopyFilterDlgProc, s, [&](HWND dlg) {
      EXPECT_EQ("East", admGetDlgText(dlg, IDC_CF_SOURCE));
      EXPECT_EQ("Retail", admGetDlgText(dlg, IDC_CF_TARGET_APPLICATION)) << "the state's application first";
      EXPECT_EQ("Brews", admGetDlgText(dlg, IDC_CF_TARGET_DATABASE));
      // The database is chosen before the name is typed, because a change of database reloads the
      // list of the name box.
      chooseCombo(dlg, IDC_CF_TARGET_DATABASE, c.database);
      SetDlgItemTextA(dlg, IDC_CF_TARGET_NAME, c.target);
      if (c.answer) watcher.ThenPress(c.answer);
      if (c.notice) watcher.ThenPress(IDOK);
      press(dlg, IDOK);
      seen = watcher.Seen();
    }, watcher);
    EXPECT_EQ(c.result, result);
    // A row sets either an answer or a notice. If both were set, the notice would replace the
    // question in the expected text.
    std::string expectedBoxes;
    if (c.answer) expectedBoxes = "[" + sec(IDS_SEC_FILTER_OVERWRITE) + "]";
    if (c.notice) expectedBoxes = "[" + sec(c.notice) + "]";
    EXPECT_EQ(expectedBoxes, boxes(seen));
    EXPECT_EQ(c.brewsFilters, filters("Brews"));
    EXPECT_EQ(c.otherFilters, filters("Other"));
    EXPECT_EQ(c.brewsAssignments, assignments("Brews"));
    EXPECT_EQ(c.otherAssignments, assignments("Other"));
    // Holds for the rows that end without a copy too: the empty name and the answer No are settled
    // in the dialog, with no error from the server.
    EXPECT_EQ(Strings{}, serverMessages());
  }
}
INSTANTIATE_TEST_SUITE_P(FiltersDialogs, CopyTable, ::testing::ValuesIn(kCopies));

// The target list offers the filters of the chosen database.
TEST_F(FiltersDialogs, CopyOffersTheTargetDatabasesFilters) {
  SecDialogState* s = state("Brews", "East");
  qortest::DialogWatcher watcher;
  run(QUILLANE_DLG_COPYFILTER, secCopyFilterDlgProc, s, [&](HWND dlg) {
    HWND names = GetDlgItem(dlg, IDC_CF_TARGET_NAME);
    EXPECT_EQ(2, SendMessageA(names, CB_GETCOUNT, 0, 0));
    chooseCombo(dlg, IDC_CF_TARGET_DATABASE, "Other");
    // One and not three: the names of the chosen database replace the two of Brews and are not
    // added to them.
    ASSERT_EQ(1, SendMessageA(names, CB_GETCOUNT, 0, 0));
    EXPECT_EQ("Jan", admBoxText(names, 0));
  }, watcher);
}

// ----- Rename and delete -----

struct RenameCase {
  const char* what;
  const char* name;
  int notice;  // string id shown instead, 0 none
  // True when the refusal comes from the server. The test then expects one recorded message and no
  // message box.
  bool serverRefuses;
  INT_PTR result;
  const char* filters;
  const char* assignments;
};
// In the first row the records of amy and staff follow the filter to its new name, while cy's stay
// on West. WEST in the last row clashes with West although the letters differ in case; the dialog
// passes it on and the server turns it down, so nothing changes.
const RenameCase kRenames[] = {
      {"a new name", "Eastern", 0, false, 1, "Eastern West", "amy=Eastern cy=West staff=Eastern"},
      {"an empty name", "", IDS_SEC_FILTER_NO_NAME, false, 2, "East West", kBrewsKept},
      {"an existing name in other letters", "WEST", 0, true, 2, "East West", kBrewsKept},
};

class RenameTable : public FiltersDialogs, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTable, CarriesTheAssignments) {
  const RenameCase& c = GetParam();
  SCOPED_TRACE(c.what);
  {
    SecDialogState* s = state("Brews", "East");
    qortest::DialogWatcher watcher;
    std::vector<qortest::SeenDialog> seen;
    const INT_PTR result = run(QUILLANE_DLG_RENAMEFILTER, secRenameFilterDlgProc, s, [&](HWND dlg) {
      EXPECT_EQ("East", admGetDlgText(dlg, IDC_RF_CURRENT));
      SetDlgItemTextA(dlg, IDC_RF_NEW, c.name);
      if (c.notice) watcher.ThenPress(IDOK);
      press(dlg, IDOK);
      seen = watcher.Seen();
      if (c.notice) {
        // After the notice the focus must be back in the name box, ready for another try. It is
        // read here, while the dialog is still open.
        EXPECT_EQ(GetDlgItem(dlg, IDC_RF_NEW), GetFocus());
      }
    }, watcher);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.notice ? "[" + sec(c.notice) + "]" : "", boxes(seen));
    EXPECT_EQ(c.serverRefuses ? 1u : 0u, serverMessages().size()) << "the server's refusal reaches the user";
    EXPECT_EQ(c.filters, filters("Brews"));
    EXPECT_EQ(c.assignments, assignments("Brews"));
  }
}
INSTANTIATE_TEST_SUITE_P(FiltersDialogs, RenameTable, ::testing::ValuesIn(kRenames));

// Delete asks with the filter's name; No keeps it, Yes deletes it and clears its users.
TEST_F(FiltersDialogs, DeleteAsksWithTheNameAndClearsTheAssignments) {
  SecDialogState* s = state("Brews", "");
  // The order matters: No leaves both filters in place, so the second round opens on the same list
  // and can delete East.
  for (int answer : {IDNO, IDYES}) {
    qortest::DialogWatcher watcher;
    std::vector<qortest::SeenDialog> seen;
    run(QUILLANE_DLG_FILTERS, secFiltersDlgProc, s, [&](HWND dlg) {
      EXPECT_EQ((Strings{"East", "West"}), entries(dlg, IDC_FL_LIST));
      select(dlg, IDC_FL_LIST, "East");
      // Queued first, because the delete command does not return until its question is answered.
      watcher.ThenPress(answer);
      press(dlg, IDC_FL_DELETE);
      seen = watcher.Seen();
      EXPECT_EQ(answer == IDYES ? Strings{"West"} : (Strings{"East", "West"}), entries(dlg, IDC_FL_LIST));
    }, watcher);
    char question[256];
    // The resource string serves as the format, so it needs exactly one %s, for the filter's name.
    snprintf(question, sizeof question, sec(IDS_SEC_FILTER_DELETE).c_str(), "East");
    EXPECT_EQ("[" + std::string(question) + "]", boxes(seen));
  }
  EXPECT_EQ("West", filters("Brews"));
  // The records of amy and staff no longer name a filter, and assignments() leaves such records
  // out.
  EXPECT_EQ("cy=West", assignments("Brews"));
}

// Without filters the list is empty and only New is offered.
TEST_F(FiltersDialogs, ADatabaseWithoutFiltersOffersOnlyNew) {
  SecDialogState* s = state("Empty", "");
  qortest::DialogWatcher watcher;
  run(QUILLANE_DLG_FILTERS, secFiltersDlgProc, s, [&](HWND dlg) {
    EXPECT_EQ(Strings{}, entries(dlg, IDC_FL_LIST));
    EXPECT_EQ("ALPHA", admGetDlgText(dlg, IDC_FL_SERVER));
    EXPECT_EQ("Empty", admGetDlgText(dlg, IDC_FL_DATABASE));
    EXPECT_TRUE(enabled(dlg, IDC_FL_NEW));
    // Relies on the ids from IDC_FL_EDIT to IDC_FL_USERS being consecutive, with New outside that
    // range.
    for (int id = IDC_FL_EDIT; id <= IDC_FL_USERS; ++id) EXPECT_FALSE(enabled(dlg, id)) << id;
  }, watcher);
}

// ----- The users and groups of a filter -----

// Stand-ins in place of the server's calls: a list that fails, groups named like the users
// (which no real server holds, users and groups sharing one namespace), and a store that
// records what it was given and may fail.
QORSTS g_listFails = 0, g_setFails = 0;
// The names given to the latest store call, failed or not.
Strings g_stored;
// Tells a store of an empty list from no store at all, since g_stored is empty in both cases.
int g_storeCalls = 0;
SecFiltersApi g_real = {};

// Passes straight through to the server while g_listFails is 0, so it also serves the rows in
// which nothing fails to list.
QORSTS QORAPI FailingGroups(QORHCTX context, const char* application, const char* database, uint16_t* count,
                            QORUSERINFO** list) {
  if (g_listFails) return g_listFails;
  return g_real.QorListGroups(context, application, database, count, list);
}
// Answers the question for groups with the users, so the dialog gets each user name twice and
// staff not at all.
QORSTS QORAPI GroupsNamedLikeUsers(QORHCTX context, const char* application, const char* database, uint16_t* count,
                                   QORUSERINFO** list) {
  return g_real.QorListUsers(context, application, database, count, list);
}
// Clears both outputs before returning the status, so the caller is left with no array to read or
// free.
QORSTS QORAPI FailingObjects(QORHCTX, uint32_t, const char*, const char*, uint16_t* count, QOROBJINFO** list) {
  *count = 0;
  *list = nullptr;
  return g_listFails;
}
QORSTS QORAPI RecordingSet(QORHCTX context, const char* application, const char* database, const char* name,
                           uint16_t count, const QORFILTERNAME* list) {
  g_storeCalls++;
  // Recorded before the failure check, so a row with a failing store can still compare what the
  // dialog tried to save.
  g_stored.clear();
  for (uint16_t i = 0; i < count; ++i) g_stored.push_back(list[i].name);
  // Returns without calling the server, so the assignments there stay as they were.
  if (g_setFails) return g_setFails;
  return g_real.QorSetFilterList(context, application, database, name, count, list);
}

struct UsersCase {
  const char* what;
  decltype(SecFiltersApi::QorListGroups) groups;
  QORSTS listFails, setFails;
  const char* unassign;   // moved from 105 to 106 before OK, or null
  const char* assign;     // moved from 106 to 105 before OK, or null
  bool unassignAll;       // empty 105 before OK
  Strings assigned, others;  // the lists as opened
  bool okEnabled;
  int storeCalls;
  Strings stored;
  INT_PTR result;
  const char* assignments;  // read back from the access records
};

// In the first row cy moves from West to East, because an access record names one filter. In the
// second, amy arrives twice yet is listed once as assigned and not among the others, and staff is
// listed as assigned although no group of that name was returned; the unassigned names show twice.
// Emptying the list is a real store with no names, which clears amy and staff but not cy's West.
// In the last row the store is tried with staff alone and fails.
const UsersCase kUsers[] = {
    {"assigned principals only in the assigned list", FailingGroups, 0, 0, nullptr, "cy", false,
     {"amy", "staff"}, {"admin", "bob", "cy"}, true, 1, {"amy", "cy", "staff"}, 1,
     "amy=East cy=East staff=East"},
    {"a group named like a listed user", GroupsNamedLikeUsers, 0, 0, nullptr, nullptr, false,
     {"amy", "staff"}, {"admin", "admin", "bob", "bob", "cy", "cy"}, true, 1, {"amy", "staff"}, 1, kBrewsKept},
    {"OK with the assigned list empty stores none", FailingGroups, 0, 0, nullptr, nullptr, true,
     {"amy", "staff"}, {"admin", "bob", "cy"}, true, 1, {}, 1, "cy=West"},
    {"a list failure leaves OK disabled", FailingGroups, QOR_STS_ACCESS, 0, nullptr, nullptr, false, {}, {}, false, 0,
     {}, 2, kBrewsKept},
    {"a store failure keeps the dialog open", FailingGroups, 0, QOR_STS_STORE, "amy", nullptr, false,
     {"amy", "staff"}, {"admin", "bob", "cy"}, true, 1, {"staff"}, 2, kBrewsKept},
};

class UsersTable : public FiltersDialogs, public ::testing::WithParamInterface<UsersCase> {};

TEST_P(UsersTable, AssignsOnlyWhatWasRead) {
  const UsersCase& c = GetParam();
  SCOPED_TRACE(c.what);
  {
    g_real = savedApi_;
    secFiltersApi().QorListGroups = c.groups;
    secFiltersApi().QorSetFilterList = RecordingSet;
    g_listFails = c.listFails;
    g_setFails = c.setFails;
    g_storeCalls = 0;
    g_stored.clear();
    SecDialogState* s = state("Brews", "East");
    qortest::DialogWatcher watcher;
    bool stillOpen = false;
    const INT_PTR result = run(QUILLANE_DLG_FILTERUSERS, secFilterUsersDlgProc, s, [&](HWND dlg) {
      EXPECT_EQ("East", admGetDlgText(dlg, IDC_FU_FILTER));
      EXPECT_EQ(c.assigned, entries(dlg, IDC_FU_ASSIGNED));
      EXPECT_EQ(c.others, entries(dlg, IDC_FU_OTHERS));
      EXPECT_EQ(c.okEnabled, enabled(dlg, IDOK));
      if (c.unassign) {
        select(dlg, IDC_FU_ASSIGNED, c.unassign);
        press(dlg, IDC_FU_UNASSIGN);
      }
      if (c.assign) {
        select(dlg, IDC_FU_OTHERS, c.assign);
        press(dlg, IDC_FU_ASSIGN);
      }
      // Both lists change with each move, so the first entry is read afresh each time round.
      while (c.unassignAll && !entries(dlg, IDC_FU_ASSIGNED).empty()) {
        select(dlg, IDC_FU_ASSIGNED, entries(dlg, IDC_FU_ASSIGNED)[0].c_str());
        press(dlg, IDC_FU_UNASSIGN);
      }
      // Sent even where OK is disabled. The row with the list failure expects no store call, so
      // the handler has to refuse by itself.
      press(dlg, IDOK);
      // Read here, because run() cancels an open dialog as soon as this function returns.
      stillOpen = IsWindow(dlg) && IsWindowVisible(dlg);
    }, watcher);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.result == 2, stillOpen) << "OK closes only after a store";
    EXPECT_EQ(c.storeCalls, g_storeCalls);
    EXPECT_EQ(c.stored, g_stored);
    EXPECT_EQ(c.assignments, assignments("Brews"));
    secFiltersApi() = savedApi_;
    // These are globals that the fixture does not reset, so a later test would otherwise inherit
    // the failure.
    g_listFails = g_setFails = 0;
  }
}
INSTANTIATE_TEST_SUITE_P(FiltersDialogs, UsersTable, ::testing::ValuesIn(kUsers));

// The movers from the keyboard, through the dialog's own loop: Alt+A (Alt+R) moves the
// selected name and leaves the focus on the button; when the last name has gone the button is
// disabled with the focus moved on to an enabled control, so that Tab, then Return or Esc,
// still work.
TEST_F(FiltersDialogs, MovingTheLastNameLeavesTheKeyboardWorking) {
  struct Row {
    const char* what;
    char letter;
    int source, button;
    UINT endKey;
    INT_PTR result;
  } rows[] = {
      {"Alt+A until no one is left, then Return", 'a', IDC_FU_OTHERS, IDC_FU_ASSIGN, VK_RETURN, 1},
      {"Alt+R until no one is assigned, then Esc", 'r', IDC_FU_ASSIGNED, IDC_FU_UNASSIGN, VK_ESCAPE, 2},
  };
  // The rows build on each other. The first moves admin, bob and cy and stores with Return, so
  // East then has all five principals. The second opens on those five, moves them out and leaves
  // with Esc, which stores nothing.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    qortest::DialogWatcher watcher;
    bool closed = false;
    const INT_PTR result = run(QUILLANE_DLG_FILTERUSERS, secFilterUsersDlgProc, state("Brews", "East"), [&](HWND dlg) {
      SetFocus(GetDlgItem(dlg, row.source));
      qortest::PumpDialog(dlg);
      // Three presses are needed in the first row and five in the second; the limit of 10 stops
      // the loop if a press moves nothing. No name is selected here, so the dialog must have one
      // selected before each press.
      for (int guard = 0; guard < 10 && !entries(dlg, row.source).empty(); ++guard) {
        qortest::PressAltLetter(row.letter);
        qortest::PumpDialog(dlg);
      }
      ASSERT_TRUE(entries(dlg, row.source).empty());
      EXPECT_FALSE(enabled(dlg, row.button));
      // An empty string means success; otherwise the text says what is wrong with the focus.
      ASSERT_EQ("", qortest::FocusOnEnabledAndTabMovesIt(dlg));
      // Goes to the control that has the focus, as a real key would, so it also shows that the
      // focus was left somewhere useful.
      qortest::PressKey(GetFocus(), row.endKey);
      qortest::PumpDialog(dlg);
      closed = !IsWindowVisible(dlg);
    }, watcher);
    EXPECT_TRUE(closed) << "the end key closed the dialog";
    EXPECT_EQ(row.result, result);
  }
}

// ----- Calc-script access -----

struct CalcCase {
  const char* what;
  uint32_t allCalcs;
  Strings calcList;         // the state's list as opened
  bool listFails;
  // What to do before the closing button, or null for nothing.
  std::function<void(HWND)> act;
  int press;                // IDOK or IDCANCEL
  Strings granted, others;  // the lists as opened
  bool okEnabled;
  INT_PTR result;
  // The state after the dialog has closed; OK is expected to change it and Cancel to leave it
  // alone.
  uint32_t allAfter;
  Strings listAfter;
};

// Copies the names in list order; a null list gives an empty result.
Strings calcNames(const SecCalcNode* list) {
  Strings out;
  for (; list; list = list->next) out.push_back(list->name);
  return out;
}

TEST_F(FiltersDialogs, CalcScriptTable) {
  auto grantRollup = [](HWND dlg) {
    select(dlg, IDC_CA_OTHERS, "Rollup");
    press(dlg, IDC_CA_GRANT);
  };
  auto checkAll = [](HWND dlg) {
    // The command sent by press() is not a real click and does not toggle the box, so the check
    // mark is set first.
    CheckDlgButton(dlg, IDC_CA_ALL, BST_CHECKED);
    press(dlg, IDC_CA_ALL);
    EXPECT_FALSE(enabled(dlg, IDC_CA_GRANTED));
    EXPECT_FALSE(enabled(dlg, IDC_CA_GRANT));
    EXPECT_FALSE(enabled(dlg, IDC_CA_REVOKE));
  };
  // Names go in as typed and come back in the server's spelling and the list box's order: ROLLUP,
  // clear becomes Clear, Rollup. In the Cancel row the grant is carried out in the dialog, yet the
  // state keeps its flag of 1 and its single Clear. In the failure row both lists are empty; an OK
  // that went through would wipe Clear from the state.
  const CalcCase cases[] = {
      {"the all flag stores the flag and an empty list", 0, {"calcall"}, false, checkAll, IDOK, {"CalcAll"},
       {"Clear", "Rollup"}, true, 1, 1, {}},
      {"granted names are found without regard to case", 0, {"ROLLUP", "clear"}, false, nullptr, IDOK,
       {"Clear", "Rollup"}, {"CalcAll"}, true, 1, 0, {"Clear", "Rollup"}},
      {"a grant moves a script", 0, {"Clear"}, false, grantRollup, IDOK, {"Clear"}, {"CalcAll", "Rollup"}, true, 1, 0,
       {"Clear", "Rollup"}},
      {"Cancel leaves the state unchanged", 1, {"Clear"}, false, grantRollup, IDCANCEL, {"Clear"},
       {"CalcAll", "Rollup"}, true, 2, 1, {"Clear"}},
      {"a list failure leaves OK disabled and the state", 0, {"Clear"}, true, nullptr, IDOK, {}, {}, false, 2, 0,
       {"Clear"}},
  };
  for (const CalcCase& c : cases) {
    SCOPED_TRACE(c.what);
    SecDialogState* s = state("Brews", "");
    strcpy(s->name, "amy");
    s->allCalcs = c.allCalcs;
    for (const std::string& n : c.calcList) secAppendCalcNode(&s->calcList, secNewCalcNode(n.c_str()));
    // Set for all rows, but it has an effect only where FailingObjects is put in on the next line.
    g_listFails = QOR_STS_ACCESS;
    if (c.listFails) secFiltersApi().QorListObjects = FailingObjects;
    qortest::DialogWatcher watcher;
    const INT_PTR result = run(QUILLANE_DLG_CALCS, secCalcAccessDlgProc, s, [&](HWND dlg) {
      EXPECT_EQ("amy", admGetDlgText(dlg, IDC_CA_NAME));
      EXPECT_EQ(c.granted, entries(dlg, IDC_CA_GRANTED));
      EXPECT_EQ(c.others, entries(dlg, IDC_CA_OTHERS));
      EXPECT_EQ(c.okEnabled, enabled(dlg, IDOK));
      EXPECT_EQ(c.allCalcs != 0, IsDlgButtonChecked(dlg, IDC_CA_ALL) == BST_CHECKED);
      if (c.act) c.act(dlg);
      press(dlg, c.press);
    }, watcher);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.allAfter, s->allCalcs);
    EXPECT_EQ(c.listAfter, calcNames(s->calcList));
    // Puts the real object list back, so the next row does not inherit the failure.
    secFiltersApi() = savedApi_;
    g_listFails = 0;
  }
}

int g_allocations = 0;
// Fails the second request after g_allocations was set to 0, and no other. The rest get zeroed
// memory.
void* FailSecondAllocation(size_t size) { return ++g_allocations == 2 ? nullptr : calloc(1, size); }

// A node that cannot be had: OK shows the out-of-memory message, stays open, and the state
// keeps its list and flag.
TEST_F(FiltersDialogs, CalcScriptOkWithoutMemoryKeepsTheState) {
  SecDialogState* s = state("Brews", "");
  strcpy(s->name, "amy");
  secAppendCalcNode(&s->calcList, secNewCalcNode("Clear"));
  qortest::DialogWatcher watcher;
  std::vector<qortest::SeenDialog> seen;
  bool stillOpen = false;
  const INT_PTR result = run(QUILLANE_DLG_CALCS, secCalcAccessDlgProc, s, [&](HWND dlg) {
    select(dlg, IDC_CA_OTHERS, "Rollup");
    press(dlg, IDC_CA_GRANT);
    watcher.ThenPress(IDOK);
    // Counter and hook are set right before OK and the hook is removed right after it, so
    // allocations made while opening the dialog or granting are not counted. OK needs a node for
    // Clear and one for Rollup; the first succeeds and the second fails, so a half-built list
    // exists that must not reach the state.
    g_allocations = 0;
    SecAllocFn previous = secSetAllocHook(FailSecondAllocation);  // the second of the two nodes
    press(dlg, IDOK);
    secSetAllocHook(previous);
    seen = watcher.Seen();
    stillOpen = IsWindow(dlg) && IsWindowVisible(dlg);
  }, watcher);
  EXPECT_EQ(2, result);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ("[" + message(IDS_OUT_OF_MEMORY) + "]", boxes(seen));
  EXPECT_EQ(0u, s->allCalcs);
  EXPECT_EQ(Strings{"Clear"}, calcNames(s->calcList));
}

// The pictures of the screenshot scene: the filters of Retail Brews, the copy to another
// database, a rename, the filter's users and groups, and a user's calc scripts.
TEST_F(FiltersDialogs, ThePicturesShowTheFiveDialogs) {
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  auto save = [&](HWND dlg, const char* file) {
    SetForegroundWindow(dlg);
    UpdateWindow(dlg);
    qortest::PumpMessages(200);
    // The call returns 0 for an unset variable, and the size needed when the buffer is too small,
    // so this accepts a complete path only. Without one the five dialogs are still opened and
    // driven, and no file is written.
    if (n > 0 && n < sizeof dir) {
      EXPECT_TRUE(qortest::SaveWindowBitmap(dlg, (std::string(dir) + "\\" + file).c_str())) << file;
    }
  };
  // One state serves all five dialogs. Each is left open for run() to cancel, so the copy and the
  // rename typed below are not carried out and the next picture still finds the fixture's filters.
  SecDialogState* s = state("Brews", "East");
  strcpy(s->name, "amy");
  // Gives the calc-script picture a name on the granted side, with Clear left on the other side to
  // be selected.
  secAppendCalcNode(&s->calcList, secNewCalcNode("Rollup"));
  {
    qortest::DialogWatcher watcher;
    run(QUILLANE_DLG_FILTERS, secFiltersDlgProc, s, [&](HWND dlg) {
      select(dlg, IDC_FL_LIST, "East");
      save(dlg, "filters.bmp");
    }, watcher);
  }
  {
    qortest::DialogWatcher watcher;
    run(QUILLANE_DLG_COPYFILTER, secCopyFilterDlgProc, s, [&](HWND dlg) {
      chooseCombo(dlg, IDC_CF_TARGET_DATABASE, "Other");
      SetDlgItemTextA(dlg, IDC_CF_TARGET_NAME, "EastCopy");
      save(dlg, "copyfilter.bmp");
    }, watcher);
  }
  {
    qortest::DialogWatcher watcher;
    run(QUILLANE_DLG_RENAMEFILTER, secRenameFilterDlgProc, s, [&](HWND dlg) {
      SetDlgItemTextA(dlg, IDC_RF_NEW, "Eastern");
      save(dlg, "renamefilter.bmp");
    }, watcher);
  }
  {
    qortest::DialogWatcher watcher;
    run(QUILLANE_DLG_FILTERUSERS, secFilterUsersDlgProc, s, [&](HWND dlg) {
      select(dlg, IDC_FU_OTHERS, "cy");
      save(dlg, "filterusers.bmp");
    }, watcher);
  }
  {
    qortest::DialogWatcher watcher;
    run(QUILLANE_DLG_CALCS, secCalcAccessDlgProc, s, [&](HWND dlg) {
      select(dlg, IDC_CA_OTHERS, "Clear");
      save(dlg, "calcaccess.bmp");
    }, watcher);
  }
}

}  // namespace
