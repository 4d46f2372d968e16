// The database operation dialogs in the running console against a seeded server, opened
// with their commands on the database selected in the browser: which call each OK sends and
// with what, the background status that follows an operation (without Cancel for a restore),
// the refusals that keep a dialog open, the settings read when a dialog shows, and the
// calculate dialog's data status through a load and a clear.
#include "adm_dbops.h"
#include "objects_fixture.h"

#include "adm_connect.h"
#include "adm_entry.h"
#include "adm_main.h"
#include "morvath_dbops_ids.h"
#include "tollrick_dbops_ids.h"

namespace {
using namespace objtest;
using qortest::SeenDialog;

// Seeds two databases for different needs. Brews has a script, a second alias table, two cells and
// a data status, so the operation tests have something to work on. Fresh has no cells, only the
// text object Load holding one record, "Jan NR 7", so its data status can be followed from nothing
// loaded. Tests compare lists and names exactly, so a new script or alias table here changes their
// expected values.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
outline Retail Brews Brews
aliastable Long
dim Year time dense
.Qtr1
..Jan
..Feb
dim Market standard sparse
.East
..NR
end
object Retail Brews 2 Rollup CALC DIM(Year);
cell Retail Brews 10 I Jan NR
cell Retail Brews 5 I Feb NR
datastatus Retail Brews 1
db Retail Fresh
outline Retail Fresh Fresh
dim Year time dense
.Qtr1
..Jan
dim Market standard sparse
.East
..NR
end
object Retail Fresh 0x800 Load Jan NR 7
)";

// The calls the dialogs make, in order, each after the real one answered.
Strings g_calls;
// Copy of the call table taken before the recorders go in. They must call through this copy,
// because calling through admDbOpsApi() would bring them back to themselves.
AdmDbOpsApi g_real;

// Keeps a null pointer apart from an empty string in the record, and avoids building a std::string
// from null, which is undefined.
std::string text(const char* s) { return s ? s : "(null)"; }
// The real call is an argument here, so it has finished before the entry is added. A nonzero
// status adds " failed", so a test that expects "QorArchive Sales1 1" also checks that the server
// accepted the call. The status is handed back unchanged, so the dialog reacts as it would without
// the recorder.
QORSTS note(const std::string& call, QORSTS st) {
  g_calls.push_back(call + (st ? " failed" : ""));
  return st;
}
QORSTS QORAPI recDefaultCalc(QORHCTX c) { return note("QorDefaultCalc", g_real.QorDefaultCalc(c)); }
QORSTS QORAPI recCalcFile(QORHCTX c, QORHCTX o, const char* a, const char* d, const char* s, uint16_t w) {
  return note("QorCalcFile " + text(s), g_real.QorCalcFile(c, o, a, d, s, w));
}
// Only the file, level and option enter the record. The application and database are passed on
// unrecorded, as in the other recorders that take them.
QORSTS QORAPI recExport(QORHCTX c, const char* a, const char* d, const char* f, uint16_t level, uint16_t option) {
  return note("QorExport " + text(f) + " " + std::to_string(level) + " " + std::to_string(option),
              g_real.QorExport(c, a, d, f, level, option));
}
// The option is a uint8_t. std::to_string promotes it to a number, whereas appending it directly
// would add a raw character.
QORSTS QORAPI recArchive(QORHCTX c, const char* a, const char* d, const char* n, uint8_t option) {
  return note("QorArchive " + text(n) + " " + std::to_string(option), g_real.QorArchive(c, a, d, n, option));
}
QORSTS QORAPI recRestore(QORHCTX c, const char* a, const char* d, const char* n, uint8_t option) {
  return note("QorRestore " + text(n) + " " + std::to_string(option), g_real.QorRestore(c, a, d, n, option));
}
QORSTS QORAPI recSetAlias(QORHCTX c, const char* n) { return note("QorSetAlias " + text(n), g_real.QorSetAlias(c, n)); }
QORSTS QORAPI recSetDefaultCalc(QORHCTX c, const char* t) {
  return note("QorSetDefaultCalc " + text(t), g_real.QorSetDefaultCalc(c, t));
}
QORSTS QORAPI recSetDefaultCalcFile(QORHCTX c, QORHCTX o, const char* a, const char* d, const char* s) {
  return note("QorSetDefaultCalcFile " + text(s), g_real.QorSetDefaultCalcFile(c, o, a, d, s));
}
QORSTS QORAPI recSetNote(QORHCTX c, const char* a, const char* d, const char* n) {
  return note("QorSetDatabaseNote " + text(n), g_real.QorSetDatabaseNote(c, a, d, n));
}
// Fails without touching the out pointer. It is not part of SetUp; one test installs it to see how
// the dialog reacts.
QORSTS QORAPI failGetDefaultCalc(QORHCTX, char**) { return QOR_STS_ACCESS; }

std::string dlgText(HWND dlg, int id) { return qortest::GetText(GetDlgItem(dlg, id)); }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
void click(HWND dlg, int id) {
  qortest::ClickButton(dlg, id);
  settle();
}

// Runs each test with the recording calls in place of the real ones, logged in and with Brews
// selected. A test queues its dialog steps on watcher_ first and then runs the command, because
// the command shows the dialogs that those steps answer.
class DbOps : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
    // checked before going on.
    if (HasFatalFailure()) return;
    // The table must be saved before any entry is replaced, since both g_real and TearDown depend
    // on the untouched pointers.
    saved_ = admDbOpsApi();
    g_real = saved_;
    AdmDbOpsApi& api = admDbOpsApi();
    api.QorDefaultCalc = recDefaultCalc;
    api.QorCalcFile = recCalcFile;
    api.QorExport = recExport;
    api.QorArchive = recArchive;
    api.QorRestore = recRestore;
    api.QorSetAlias = recSetAlias;
    api.QorSetDefaultCalc = recSetDefaultCalc;
    api.QorSetDefaultCalcFile = recSetDefaultCalcFile;
    api.QorSetDatabaseNote = recSetNote;
    // The record is global and would otherwise still hold the calls of the previous test.
    g_calls.clear();
    HMODULE m = GetModuleHandleA("QORAPIN.dll");
    // The step through void* allows the change of function type without a cast warning. The lookup
    // is by name at run time, so a wrong name shows up as null and not as a link error.
    setProcess_ = reinterpret_cast<decltype(setProcess_)>(reinterpret_cast<void*>(GetProcAddress(m, "QorTestSetProcess")));
    cancel_ = reinterpret_cast<decltype(cancel_)>(reinterpret_cast<void*>(GetProcAddress(m, "QorCancelProcess")));
    ASSERT_NE(nullptr, setProcess_);
    setProcess_(0, 0);
    browser_ = logIn();
    ASSERT_NE(nullptr, browser_);
    browse(browser_, "Retail", "Brews");
    connection_ = admFindConnectionByServer("ALPHA");
    ASSERT_NE(nullptr, connection_);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, and the pointer may then still be null.
    if (setProcess_) setProcess_(QOR_PROCESS_DEFAULT, 0);
    admDbOpsApi() = saved_;
    ConsoleOnStore::TearDown();
  }
  // Waits until the connection no longer has a status window. It is also true at once if no
  // operation was ever started, so callers check the recorded calls as well.
  bool watchedToItsEnd(DWORD ms = 5000) {
    return qortest::WaitFor([&] { return connection_->asyncDialog == nullptr; }, ms);
  }
  // The background status window is left alone (an unanswered dialog would be cancelled).
  void leaveStatusAlone() {
    // Queues a step for the next dialog that presses nothing. If an operation fails and a message
    // box comes up in place of the status window, the test fails and prints the text of that box.
    watcher_.Then([](const SeenDialog& d) { EXPECT_FALSE(d.messageBox) << d.caption << ": " << d.text; });
  }

  qortest::DialogWatcher watcher_;
  AdmDbOpsApi saved_;
  HWND browser_ = nullptr;
  AdmConnection* connection_ = nullptr;
  QORSTS(QORAPI* setProcess_)(uint32_t, uint32_t) = nullptr;
  QORSTS(QORAPI* cancel_)(QORHCTX) = nullptr;
};

TEST_F(DbOps, CalculateSendsTheDefaultOrTheScriptAndRefusesASecondWhileOneIsWatched) {
  setProcess_(1500, 0);
  watcher_.Then([](const SeenDialog& d) {
    HWND list = GetDlgItem(d.hwnd, IDC_DBCALC_LIST);
    // The extra parentheses keep the comma inside the braces from splitting the macro arguments.
    EXPECT_EQ((Strings{message(IDS_DEFAULT_CALC_ENTRY), "Rollup"}), items(list, false));
    EXPECT_EQ(message(IDS_DEFAULT_CALC_ENTRY), selected(list, false)) << "the first entry is chosen";
    EXPECT_EQ(message(IDS_DATASTATUS_INPUT), dlgText(d.hwnd, IDC_DBCALC_STATUS));
    EXPECT_EQ("Brews", dlgText(d.hwnd, IDC_DBCALC_DATABASE));
    click(d.hwnd, IDOK);
  });
  leaveStatusAlone();
  admCalculate(g_hwndFrame);
  EXPECT_EQ(Strings{"QorDefaultCalc"}, g_calls) << "never the script call for the default";
  EXPECT_NE(nullptr, connection_->asyncDialog) << "the background status watches it";
  EXPECT_TRUE(watchedToItsEnd()) << "and closes when it ends";

  g_calls.clear();
  // Long enough that this calculation is still being watched when the second one is tried below.
  // It is ended by cancel_, not by waiting.
  setProcess_(60000, 0);
  watcher_.Then([](const SeenDialog& d) {
    choose(d.hwnd, IDC_DBCALC_LIST, "Rollup", false);
    // A double click acts as OK.
    SendMessageA(d.hwnd, WM_COMMAND, MAKEWPARAM(IDC_DBCALC_LIST, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(GetDlgItem(d.hwnd, IDC_DBCALC_LIST)));
    settle();
  });
  leaveStatusAlone();
  admCalculate(g_hwndFrame);
  EXPECT_EQ(Strings{"QorCalcFile Rollup"}, g_calls);
  ASSERT_NE(nullptr, connection_->asyncDialog);
  // The step for the status window must be used up before more are queued, or it would take the
  // second calculate dialog in place of the step meant for it.
  EXPECT_TRUE(qortest::WaitFor([&] { return watcher_.Pending() == 0; }));

  // A second one while the first is watched: message 16, the dialog stays, nothing is sent.
  g_calls.clear();
  bool stayed = false;
  watcher_.Then([&](const SeenDialog& d) {
    // The dialog has to be visible before OK is pressed, or the visibility check would read false
    // even if OK had been refused.
    showNow(d.hwnd);
    click(d.hwnd, IDOK);
    stayed = IsWindowVisible(d.hwnd) != FALSE;  // EndDialog hides it at once
    click(d.hwnd, IDCANCEL);
  });
  // Answers the message box, which comes up while the step above is still inside its click on OK.
  // Steps are queued in the order the windows appear, not in the order they close.
  watcher_.ThenPress(IDOK);
  const size_t before = watcher_.Seen().size();
  admCalculate(g_hwndFrame);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(g_calls.empty());
  std::vector<SeenDialog> seen = watcher_.Seen();
  // Exactly two new windows: the calculate dialog and the refusal. A further status window would
  // mean that a second operation had started.
  ASSERT_EQ(before + 2, seen.size());
  EXPECT_EQ(message(IDS_CLOSE_REFUSED), seen.back().text);
  // The process was set to 60000 and the wait below gives up after 5000 ms, so it has to be
  // cancelled for the status window to close in time.
  cancel_(connection_->context);
  EXPECT_TRUE(watchedToItsEnd());
}

// The data status the calculate dialog shows follows the database: none before anything is
// loaded, input data after a load, none again once the data are cleared.
TEST_F(DbOps, CalculateShowsTheDataStatusBeforeAndAfterALoadAndAClear) {
  // Pointer types taken from the declarations, so they follow the header. These calls bypass the
  // table with the recorders, which is why g_calls is still empty at the end of the test.
  struct {
    decltype(&::QorSetActive) setActive;
    decltype(&::QorImport) import;
    decltype(&::QorClearDatabase) clear;
  } server;
  HMODULE m = GetModuleHandleA("QORAPIN.dll");
  bindCall(m, server.setActive, "QorSetActive");
  bindCall(m, server.import, "QorImport");
  bindCall(m, server.clear, "QorClearDatabase");
  ASSERT_TRUE(server.setActive && server.import && server.clear);
  browse(browser_, "Retail", "Fresh");
  // Opens the dialog, reads the status and cancels. The step writes to a local by reference, which
  // works because it runs while admCalculate is still showing the dialog. "(no dialog)" is left
  // over if none appeared, so the comparison then fails with a readable reason.
  auto statusShown = [&] {
    std::string status = "(no dialog)";
    watcher_.Then([&](const SeenDialog& d) {
      EXPECT_EQ("Fresh", dlgText(d.hwnd, IDC_DBCALC_DATABASE));
      status = dlgText(d.hwnd, IDC_DBCALC_STATUS);
      click(d.hwnd, IDCANCEL);
    });
    admCalculate(g_hwndFrame);
    return status;
  };
  EXPECT_EQ(message(IDS_DATASTATUS_NONE), statusShown()) << "nothing loaded yet";

  // This is the console's own context, so the load and the clear happen in the same session that
  // the dialog reads from.
  const QORHCTX session = connection_->context;
  uint16_t access = 0;
  ASSERT_EQ(0, server.setActive(session, "Retail", "Fresh", &access));
  char app[] = "Retail", db[] = "Fresh", data[] = "Load";
  QOROBJDEF source = {session, QOR_OBJ_TXT, app, db, data};
  QORMBRERR* errors = nullptr;
  ASSERT_EQ(0, server.import(session, nullptr, &source, &errors, nullptr, 0));
  ASSERT_EQ(nullptr, errors);
  EXPECT_EQ(message(IDS_DATASTATUS_INPUT), statusShown()) << "after the load";

  // Chosen again because the dialog has used this context since the load, and the clear names no
  // database of its own.
  ASSERT_EQ(0, server.setActive(session, "Retail", "Fresh", &access));
  ASSERT_EQ(0, server.clear(session));
  EXPECT_EQ(message(IDS_DATASTATUS_NONE), statusShown()) << "after the clear";
  EXPECT_TRUE(g_calls.empty()) << "Cancel starts nothing";
}

TEST_F(DbOps, ExportNeedsANameAndSendsLevelAndOption) {
  setProcess_(500, 0);
  bool stayed = false;
  watcher_.Then([&](const SeenDialog& d) {
    showNow(d.hwnd);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d.hwnd, IDC_DBEXPORT_LEVEL1));
    click(d.hwnd, IDOK);
    stayed = IsWindowVisible(d.hwnd) != FALSE;  // EndDialog hides it at once
    SetDlgItemTextA(d.hwnd, IDC_DBEXPORT_FILE, "out.txt");
    // Level 3 and the checked option are what become "3 1" in the expected call; the dialog opened
    // with level 1.
    CheckRadioButton(d.hwnd, IDC_DBEXPORT_LEVEL1, IDC_DBEXPORT_LEVEL3, IDC_DBEXPORT_LEVEL3);
    CheckDlgButton(d.hwnd, IDC_DBEXPORT_OPTION, BST_CHECKED);
    click(d.hwnd, IDOK);
  });
  watcher_.ThenPress(IDOK);
  leaveStatusAlone();
  const size_t before = watcher_.Seen().size();
  admExportDatabase(g_hwndFrame);
  EXPECT_TRUE(stayed) << "an empty name keeps the dialog";
  // At least two, not exactly two, because the status window may already have been seen as well.
  // The export dialog is at index before and the message at before + 1.
  ASSERT_LE(before + 2, watcher_.Seen().size());
  EXPECT_EQ(message(IDS_DBOPS_NAME_MISSING), watcher_.Seen()[before + 1].text);
  EXPECT_EQ(Strings{"QorExport out.txt 3 1"}, g_calls);
  EXPECT_TRUE(watchedToItsEnd());
}

TEST_F(DbOps, ArchiveCapitalisesFiltersAndAsksBeforeOverwritingRestoreHasNoCancel) {
  setProcess_(300, 0);
  watcher_.Then([](const SeenDialog& d) {
    EXPECT_EQ(message(IDS_ARCHIVE_TITLE), qortest::GetText(d.hwnd));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d.hwnd, IDC_ARCHIVE_RESTORE)));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d.hwnd, IDC_ARCHIVE_OPTION));
    HWND combo = GetDlgItem(d.hwnd, IDC_ARCHIVE_NAME);
    // Setting the text from code is followed by a hand-sent edit notification, so that the dialog
    // filters the name as it would after typing.
    SetWindowTextA(combo, "SA*LES1");
    SendMessageA(d.hwnd, WM_COMMAND, MAKEWPARAM(IDC_ARCHIVE_NAME, CBN_EDITUPDATE), reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ("SALES1", qortest::GetText(combo)) << "a forbidden character goes at once";
    click(d.hwnd, IDOK);
  });
  leaveStatusAlone();
  admArchiveDatabase(g_hwndFrame);
  // "SA*LES1" lost its asterisk in the edit field and was sent as "Sales1"; the 1 is the option
  // that was checked when the dialog opened.
  EXPECT_EQ(Strings{"QorArchive Sales1 1"}, g_calls);
  EXPECT_TRUE(watchedToItsEnd());

  // The name exists now: the question, and No keeps the dialog.
  g_calls.clear();
  bool stayed = false;
  watcher_.Then([&](const SeenDialog& d) {
    showNow(d.hwnd);
    EXPECT_EQ(Strings{"Sales1"}, items(GetDlgItem(d.hwnd, IDC_ARCHIVE_NAME), true));
    // Typed in lower case on purpose: the clash with the existing Sales1 has to be found all the
    // same.
    SetDlgItemTextA(d.hwnd, IDC_ARCHIVE_NAME, "sales1");
    click(d.hwnd, IDOK);
    stayed = IsWindowVisible(d.hwnd) != FALSE;  // EndDialog hides it at once
    click(d.hwnd, IDCANCEL);
  });
  watcher_.ThenPress(IDNO);
  const size_t before = watcher_.Seen().size();
  admArchiveDatabase(g_hwndFrame);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(g_calls.empty());
  ASSERT_LE(before + 2, watcher_.Seen().size());
  EXPECT_EQ(message(IDS_ARCHIVE_EXISTS), watcher_.Seen()[before + 1].text);

  // Restore: the archive offered, a question first, then a status without Cancel.
  setProcess_(3000, 0);
  watcher_.Then([](const SeenDialog& d) {
    EXPECT_EQ(message(IDS_RESTORE_TITLE), qortest::GetText(d.hwnd));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d.hwnd, IDC_ARCHIVE_NAME)));
    EXPECT_EQ("Sales1", selected(GetDlgItem(d.hwnd, IDC_ARCHIVE_RESTORE), true));
    click(d.hwnd, IDOK);
  });
  watcher_.ThenPress(IDYES);
  leaveStatusAlone();
  admRestoreDatabase(g_hwndFrame);
  EXPECT_EQ(Strings{"QorRestore Sales1 1"}, g_calls);
  ASSERT_NE(nullptr, connection_->asyncDialog);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(connection_->asyncDialog, IDCANCEL))) << "a restore cannot be cancelled";
  EXPECT_TRUE(watchedToItsEnd(10000));
}

TEST_F(DbOps, AliasTableChosenAndAnUnreadableEntryKeepsTheDialog) {
  watcher_.Then([](const SeenDialog& d) {
    showNow(d.hwnd);  // so that an EndDialog shows as the dialog hiding
    HWND list = GetDlgItem(d.hwnd, IDC_DBALIAS_LIST);
    EXPECT_EQ((Strings{"Default", "Long"}), items(list, false));
    EXPECT_EQ("Default", selected(list, false));
    EXPECT_TRUE(enabled(d.hwnd, IDOK));
    // An entry without text: OK leaves the dialog open and sends nothing.
    SendMessageA(list, LB_SETCURSEL, SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("")), 0);
    click(d.hwnd, IDOK);
    EXPECT_TRUE(IsWindowVisible(d.hwnd));
    choose(d.hwnd, IDC_DBALIAS_LIST, "Long", false);
    click(d.hwnd, IDOK);
  });
  admSetActiveAlias(g_hwndFrame);
  // OK was pressed twice but only one call is recorded, which shows that the entry without text
  // sent nothing.
  EXPECT_EQ(Strings{"QorSetAlias Long"}, g_calls);
  watcher_.Then([](const SeenDialog& d) {
    settle();
    EXPECT_EQ("Long", selected(GetDlgItem(d.hwnd, IDC_DBALIAS_LIST), false)) << "the context's table";
    click(d.hwnd, IDCANCEL);
  });
  admSetActiveAlias(g_hwndFrame);
}

TEST_F(DbOps, DefaultCalculationRadiosChooseWhatOkSends) {
  watcher_.Then([](const SeenDialog& d) {
    settle();
    EXPECT_EQ("CALC ALL;", dlgText(d.hwnd, IDC_DEFCALC_TEXT));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d.hwnd, IDC_DEFCALC_USETEXT));
    EXPECT_TRUE(enabled(d.hwnd, IDC_DEFCALC_TEXT));
    EXPECT_FALSE(enabled(d.hwnd, IDC_DEFCALC_SCRIPTS));
    // The first OK meets an empty text and is refused, the second sends the new one. Both happen
    // in one step, with the message box answered in between by the press queued below.
    SetDlgItemTextA(d.hwnd, IDC_DEFCALC_TEXT, "");
    click(d.hwnd, IDOK);  // message 179
    SetDlgItemTextA(d.hwnd, IDC_DEFCALC_TEXT, "CALC DIM(Year);");
    click(d.hwnd, IDOK);
  });
  watcher_.ThenPress(IDOK);
  const size_t before = watcher_.Seen().size();
  admDefaultCalc(g_hwndFrame);
  ASSERT_LE(before + 2, watcher_.Seen().size());
  EXPECT_EQ(message(IDS_DEFCALC_TEXT_MISSING), watcher_.Seen()[before + 1].text);
  EXPECT_EQ(Strings{"QorSetDefaultCalc CALC DIM(Year);"}, g_calls);

  g_calls.clear();
  watcher_.Then([](const SeenDialog& d) {
    settle();
    EXPECT_EQ("CALC DIM(Year);", dlgText(d.hwnd, IDC_DEFCALC_TEXT));
    // CheckRadioButton only moves the mark and sends no click, so the BN_CLICKED that switches the
    // enabled fields is sent by hand.
    CheckRadioButton(d.hwnd, IDC_DEFCALC_USESCRIPT, IDC_DEFCALC_USETEXT, IDC_DEFCALC_USESCRIPT);
    SendMessageA(d.hwnd, WM_COMMAND, MAKEWPARAM(IDC_DEFCALC_USESCRIPT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(d.hwnd, IDC_DEFCALC_USESCRIPT)));
    EXPECT_FALSE(enabled(d.hwnd, IDC_DEFCALC_TEXT));
    EXPECT_TRUE(enabled(d.hwnd, IDC_DEFCALC_SCRIPTS));
    // No script has been chosen yet, so this OK is refused; the one after the choice goes through
    // as QorSetDefaultCalcFile.
    click(d.hwnd, IDOK);  // message 180
    choose(d.hwnd, IDC_DEFCALC_SCRIPTS, "Rollup");
    click(d.hwnd, IDOK);
  });
  watcher_.ThenPress(IDOK);
  const size_t second = watcher_.Seen().size();
  admDefaultCalc(g_hwndFrame);
  ASSERT_LE(second + 2, watcher_.Seen().size());
  EXPECT_EQ(message(IDS_DEFCALC_SCRIPT_MISSING), watcher_.Seen()[second + 1].text);
  EXPECT_EQ(Strings{"QorSetDefaultCalcFile Rollup"}, g_calls);

  // A default calculation that cannot be read closes the dialog at once.
  admDbOpsApi().QorGetDefaultCalc = failGetDefaultCalc;
  // Stays false if the dialog ended before the watcher saw it. The step is then never used and
  // remains as the one pending entry, which the final check accepts too.
  bool closedByItself = false;
  watcher_.Then([&](const SeenDialog& d) {
    closedByItself = qortest::WaitFor([&] { return !IsWindowVisible(d.hwnd); }, 2000);
  });
  admDefaultCalc(g_hwndFrame);
  // Closed without a button: while the watcher held it, or before it was ever shown.
  EXPECT_TRUE(closedByItself || watcher_.Pending() == 1);
}

TEST_F(DbOps, NoteWrittenAndClearedToNull) {
  watcher_.Then([](const SeenDialog& d) {
    settle();
    EXPECT_EQ("", dlgText(d.hwnd, IDC_DBNOTE_TEXT));
    SetDlgItemTextA(d.hwnd, IDC_DBNOTE_TEXT, "Budget\r\nfigures");
    click(d.hwnd, IDOK);
  });
  admDatabaseNote(g_hwndFrame);
  watcher_.Then([](const SeenDialog& d) {
    settle();
    EXPECT_EQ("Budget\r\nfigures", dlgText(d.hwnd, IDC_DBNOTE_TEXT)) << "read back from the server";
    SetDlgItemTextA(d.hwnd, IDC_DBNOTE_TEXT, "");
    click(d.hwnd, IDOK);
  });
  admDatabaseNote(g_hwndFrame);
  // Clearing the field sends a null pointer and not an empty string; text() makes the difference
  // visible as "(null)".
  EXPECT_EQ((Strings{"QorSetDatabaseNote Budget\r\nfigures", "QorSetDatabaseNote (null)"}), g_calls);
}

}  // namespace
