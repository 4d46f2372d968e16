// The query location dialog shown in-process over the embedded server: OK's checks by
// mode, name, application, lock box and the object's lock; the listings and their failures;
// the file system's extension and length rules; local contexts made and deleted; help.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "rqd_frame.h"
#include "rqd_module.h"
#include "rqd_querydialog.h"
#include "test_qorapin_support.h"
#include "tiffek_res.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

// Whether the dialog left a control shown. The dialog itself may not be on screen yet when a
// test looks (IsWindowVisible would then say no for every control).
bool Shown(HWND control) { return control && (GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE) != 0; }

// The standard fixture with query objects: two of Retail's Brews, an older query, one of the
// application itself and one of Demo.
const std::string kQueries = [] {
  // The new objects go in just ahead of the "server BETA" line, so they follow the text of the
  // server before it. If the fixture loses that marker, find returns npos and insert throws during
  // static initialisation, before a test runs.
  std::string fixture = qortest::kFixture;
  fixture.insert(fixture.find("server BETA"),
                 "object Retail Brews 0x10000000 Alpha q\n"
                 "object Retail Brews 0x10000000 Beta q\n"
                 "object Retail Brews 0x10000 Olden w\n"
                 "object Retail - 0x10000000 AppWide q\n"
                 "object Demo Main 0x10000000 Gamma q\n");
  return fixture;
}();
// The path the replaced file dialogs hand back. A test sets it before the dialog's file system
// button is pressed.
std::string g_fileAnswer;
// Serves as both the open and the save dialog, answering as if the user had picked g_fileAnswer
// and confirmed. lstrcpynA copies at most nMaxFile - 1 bytes and a terminator, so a path longer
// than the caller's buffer arrives cut.
BOOL WINAPI AnswerFile(OPENFILENAMEA* ofn) {
  lstrcpynA(ofn->lpstrFile, g_fileAnswer.c_str(), static_cast<int>(ofn->nMaxFile));
  return TRUE;
}

std::vector<std::string> g_help;
// Keeps each request as "command data" in decimal. HELP_CONTEXT is 1, so a request for topic 500
// would be recorded as "1 500".
BOOL RecordHelp(HWND, const char*, UINT command, ULONG_PTR data) {
  g_help.push_back(std::to_string(command) + " " + std::to_string(data));
  return TRUE;
}

// A button press or a list's notification, handled before the call returns.
void Send(HWND dialog, int id, int code = BN_CLICKED) {
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
// sent by hand. Without it the dialog would not react to the new selection.
void Choose(HWND dialog, int id, int index) {
  ::SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Send(dialog, id, CBN_SELCHANGE);
}
// Reads a combo box or a list box, whose messages differ; combo must match the control's real
// kind. A missing control gives a count of 0 and an error gives -1, and both return an empty
// vector. The text messages take no buffer size, so an entry must fit in 299 bytes and a
// terminator.
std::vector<std::string> Items(HWND dialog, int id, bool combo) {
  std::vector<std::string> items;
  HWND list = GetDlgItem(dialog, id);
  const LRESULT count = ::SendMessageA(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[300] = "";
    ::SendMessageA(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}
// Plain substring search, so call matches as a prefix too: "QorDeleteLocalContext" counts those
// calls whatever follows the name, while "QorDeleteLocalContext 0" counts only the ones followed
// by that text.
int Count(const std::string& journal, const char* call) {
  int n = 0;
  for (size_t at = journal.find(call); at != std::string::npos; at = journal.find(call, at + 1)) ++n;
  return n;
}
// Reads a fixed-size field that may fill its whole array: strnlen stops at size when there is no
// terminator.
std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

class QueryDialog : public ::testing::Test {
 public:
  // The DLL is mapped as data, so none of its code runs; it only supplies the dialog templates and
  // strings. One load serves all tests of the suite.
  static void SetUpTestSuite() {
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
  }
  static void TearDownTestSuite() {
    // The framework lets go of the handle before the library is freed, so it does not keep one
    // that is no longer valid.
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
  }
  static HMODULE library;

  // The login has to come before start is filled, because start carries the new context. An ASSERT
  // that fails here skips the test body, but TearDown still runs, which is why it checks ctx and
  // frame.
  void SetUp() override {
    ASSERT_NE(nullptr, library);
    InitCommonControls();
    // The dialog's owner, as the composer frame is when the dialog is used.
    frame = new CFrameWnd;
    RECT rect = {0, 0, 400, 300};
    ASSERT_TRUE(frame->Create(nullptr, "owner", WS_OVERLAPPEDWINDOW, rect));
    ::ShowWindow(frame->m_hWnd, SW_SHOW);
    ::SetForegroundWindow(frame->m_hWnd);
    uint16_t access = 0;
    ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &ctx));
    // start is the reference that Untouched compares with, and location is the copy the dialog
    // works on. A test that changes start must copy it to location again before showing the
    // dialog.
    start = {};
    start.context = static_cast<uint32_t>(ctx);
    start.objectType = RQD_OBJECT_QUERY;
    strcpy(start.server, "ALPHA");
    strcpy(start.application, "Retail");
    strcpy(start.database, "Brews");
    location = start;
    // The entry point table is shared by the whole process, so the old help function is kept for
    // TearDown to put back.
    savedHelp = RQDFrameEntryPoints()->winHelp;
    RQDFrameEntryPoints()->winHelp = RecordHelp;
    g_help.clear();
    CFileDialog::s_getOpenFileName = AnswerFile;
    CFileDialog::s_getSaveFileName = AnswerFile;
    // Cleared last, so that the login above is not among the calls a test counts.
    QorTestClearJournal();
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT never reaches its own reset, so the injected failure
    // and the unreachable server are undone here, before the logout and the next test.
    QorTestFailCall(nullptr, 0);
    QorTestSetUnreachable("ALPHA", 0);
    RQDFrameEntryPoints()->winHelp = savedHelp;
    CFileDialog::s_getOpenFileName = ::GetOpenFileNameA;
    CFileDialog::s_getSaveFileName = ::GetSaveFileNameA;
    if (ctx) QorLogout(ctx);
    if (frame) ::DestroyWindow(frame->m_hWnd);
    frame = nullptr;
  }

  // Shows the dialog; act drives it and, when the dialog is still up afterwards, the focused
  // control's id is noted and the dialog cancelled. answers: the buttons that answer the
  // message boxes act raises, in order.
  INT_PTR Show(UINT mode, const std::function<void(HWND)>& act, std::vector<int> answers = {}, UINT serverContext = 1,
               UINT clientSide = 0) {
    seen.clear();
    focus = 0;
    // The dialog gets the addresses of location and lock and the fileName buffer, so its results
    // land directly in the fixture. A serverContext of 0 makes it start without a server
    // connection; other values stand for the fixture's own context.
    CQueryObjectDialog shown(&location, mode, &lock, "Retail", "Brews", server.c_str(), "admin",
                             serverContext ? static_cast<UINT>(ctx) : 0, fileName, frame, clientSide);
    CQueryObjectDialog* dialog = &shown;
    qortest::DialogWatcher watcher;
    // Without act no step is queued, and the dialog must end by itself or DoModal would not
    // return. The listing failures that strike during start-up use this.
    if (act) {
      watcher.Then([&](const qortest::SeenDialog& d) {
        act(d.hwnd);
        // If act has already ended the dialog, cancelling would only get in the way of its result.
        // Otherwise the focus is read first, because it is lost once the dialog closes.
        if (!dialog->Ended()) {
          focus = GetDlgCtrlID(GetFocus());
          Send(d.hwnd, IDCANCEL);
        }
      });
    }
    // Steps are used up in the order queued. The query dialog takes the first one, and a box
    // raised while act is still running takes the next, so the answers must come after act.
    for (int answer : answers) watcher.ThenPress(answer);
    shown.m_instance = lib.inst;
    const INT_PTR result = shown.DoModal();
    seen = watcher.Seen();
    // A step left over means that an expected dialog or message box never appeared. EXPECT is used
    // because a gtest ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(0u, watcher.Pending());
    return result;
  }
  // The texts of the message boxes seen.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const qortest::SeenDialog& d : seen)
      if (d.messageBox) texts.push_back(d.text);
    return texts;
  }
  // Compares every byte, including those behind the strings' terminators, so even a rewrite of the
  // same text that disturbs the rest of a field counts as a change.
  bool Untouched() const { return memcmp(&location, &start, sizeof location) == 0; }

  // Declared before lib, so the store is set up first and destroyed last, after the library that
  // works on it.
  qortest::Store store{kQueries.c_str()};
  qortest::Library lib;
  QORHCTX ctx = 0;
  CFrameWnd* frame = nullptr;
  // Passed to the dialog separately from start.server, so a test can give the connection a name
  // that differs from the location's.
  std::string server = "ALPHA";  // the connection's server name
  QueryLocation start{}, location{};
  UINT lock = 1;
  char fileName[RQD_QUERY_NAME_SIZE] = "";
  std::vector<qortest::SeenDialog> seen;
  int focus = 0;
  BOOL (*savedHelp)(HWND, const char*, UINT, ULONG_PTR) = nullptr;
};
HMODULE QueryDialog::library = nullptr;

// How the object stands on the server when OK is pressed. The values from kBadName1 on index the
// statuses array in the test below, so they must stay last and in the same order: kBadName3 minus
// kBadName1 is 2, which picks 1030011.
enum Info { kNone, kUnlocked, kMine, kOthers, kBadName1, kBadName2, kBadName3, kOtherStatus };

// One press of OK and its outcome. answer counts only when message is not 0, and focus only when
// ok is false. When ok is true, lockBox is also the value expected back in lock.
struct OkCase {
  const char* what;
  UINT mode;
  const char* name;
  bool noApplication;  // the application list left without a selection
  int lockBox;
  Info info;
  UINT message;  // the message or question shown, 0 for none
  int answer;    // the button that answers it
  bool ok;       // the dialog ends with IDOK
  int focus;     // the control focused when the dialog stays
};

TEST_F(QueryDialog, OkChecksNameApplicationLockBoxAndTheObjectsLock) {
  const UINT kLength = 61184;  // the name's refusal: too long for its 8 bytes, or malformed
  const OkCase cases[] = {
      {"open, empty name", 1, "", false, 1, kNone, IDS_RQD_QL_NEED_NAME, IDOK, false, IDC_RQD_QL_NAME},
      {"open, over 8 characters", 1, "Alphabets", false, 1, kNone, kLength, IDOK, false, IDC_RQD_QL_NAME},
      {"open, not listed", 1, "Zeta", false, 1, kNone, IDS_RQD_QL_NO_SUCH_QUERY, IDOK, false, IDC_RQD_QL_NAME},
      {"open, listed, locked", 1, "Alpha", false, 1, kNone, 0, 0, true, 0},
      {"open, listed in another case", 1, "bETA", false, 1, kNone, 0, 0, true, 0},
      {"open, no application", 1, "Alpha", true, 1, kNone, IDS_RQD_QL_NEED_APPLICATION, IDOK, false,
       IDC_RQD_QL_APPLICATIONS},
      {"open, unlocked, yes", 1, "Alpha", false, 0, kNone, IDS_RQD_QL_NOT_LOCKED, IDYES, true, 0},
      {"open, unlocked, no", 1, "Alpha", false, 0, kNone, IDS_RQD_QL_NOT_LOCKED, IDNO, false, IDOK},
      {"save, empty name", 0, "", false, 0, kNone, IDS_RQD_QL_NEED_NAME, IDOK, false, IDC_RQD_QL_NAME},
      {"save, new object", 0, "Newq", false, 0, kNone, 0, 0, true, 0},
      // Four kanji fill the name's 8 bytes and are stored whole; one byte more is refused.
      {"save, 4 kanji", 0, "\x8a\xbf\x8e\x9a\x96\xbc\x91\x4f", false, 0, kNone, 0, 0, true, 0},
      {"save, 4 kanji and a letter", 0, "\x8a\xbf\x8e\x9a\x96\xbc\x91\x4f" "a", false, 0, kNone, kLength, IDOK,
       false, IDC_RQD_QL_NAME},
      {"save, a letter and 4 kanji", 0, "a\x8a\xbf\x8e\x9a\x96\xbc\x91\x4f", false, 0, kNone, kLength, IDOK,
       false, IDC_RQD_QL_NAME},
      {"save, no application", 0, "Newq", true, 0, kNone, IDS_RQD_QL_NEED_APPLICATION, IDOK, false,
       IDC_RQD_QL_APPLICATIONS},
      {"save over unlocked, yes", 0, "Alpha", false, 0, kUnlocked, IDS_RQD_QL_OVERWRITE, IDYES, true, 0},
      {"save over unlocked, no", 0, "alpha", false, 0, kUnlocked, IDS_RQD_QL_OVERWRITE, IDNO, false, IDOK},
      {"save over own lock", 0, "Alpha", false, 0, kMine, 0, 0, true, 0},
      {"save under another's lock", 0, "Alpha", false, 0, kOthers, IDS_RQD_QL_LOCKED_BY_OTHER, IDOK, false, IDOK},
      {"save, status 1030009", 0, "Alpha", false, 0, kBadName1, 0, 0, false, IDOK},
      {"save, status 1030010", 0, "Alpha", false, 0, kBadName2, 0, 0, false, IDOK},
      {"save, status 1030011", 0, "Alpha", false, 0, kBadName3, 0, 0, false, IDOK},
      {"save, another status", 0, "Alpha", false, 0, kOtherStatus, 0, 0, true, 0},
  };
  for (const OkCase& c : cases) {
    SCOPED_TRACE(c.what);
    location = start;
    // 7 and "before" are values the dialog would not produce here, since the lock box yields 0 or
    // 1. If they survive a refusal, the dialog wrote nothing.
    lock = 7;
    strcpy(fileName, "before");
    QORHCTX ann = 0;
    if (c.info == kMine) { ASSERT_EQ(0, QorLockObject(ctx, RQD_OBJECT_QUERY, "Retail", "Brews", "Alpha")); }
    if (c.info == kOthers) {
      // A second user's login holds the lock, so the object is locked by someone other than the
      // context the dialog uses.
      uint16_t access = 0;
      ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "ann", "ann-pw", &access, &ann));
      ASSERT_EQ(0, QorLockObject(ann, RQD_OBJECT_QUERY, "Retail", "Brews", "Alpha"));
    }
    const QORSTS statuses[] = {1030009, 1030010, 1030011, 1051001};
    if (c.info >= kBadName1) QorTestFailCall("QorGetObjectInfo", statuses[c.info - kBadName1]);
    const INT_PTR result = Show(c.mode, [&](HWND d) {
      ::CheckDlgButton(d, IDC_RQD_QL_LOCK, c.lockBox ? BST_CHECKED : BST_UNCHECKED);
      ::SetDlgItemTextA(d, IDC_RQD_QL_NAME, c.name);
      // An index of -1 clears the selection, and no change notification is sent, so the other
      // lists stay as they were.
      if (c.noApplication) ::SendDlgItemMessageA(d, IDC_RQD_QL_APPLICATIONS, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      ::SetFocus(GetDlgItem(d, IDOK));
      // The focus was put on OK just before, so a refusal that names a faulty field shows up as a
      // moved focus, while rows that expect IDOK check that it was left there.
      Send(d, IDOK);
    }, c.message ? std::vector<int>{c.answer} : std::vector<int>{});
    // The failure must be off before the unlocks and logout below and before the next row. Both
    // users' locks are also released, so that each row starts with a free object.
    QorTestFailCall(nullptr, 0);
    if (c.info == kMine) QorUnlockObject(ctx, RQD_OBJECT_QUERY, "Retail", "Brews", "Alpha");
    if (ann) {
      QorUnlockObject(ann, RQD_OBJECT_QUERY, "Retail", "Brews", "Alpha");
      QorLogout(ann);
    }
    const std::vector<std::string> messages = Messages();
    if (c.message) {
      ASSERT_EQ(1u, messages.size());
      // kLength is not looked up as a string; it selects the refusal text built for the query name
      // and its limit of 8 bytes.
      const std::string expected = c.message == kLength ? std::string(rqdTextRefusal(IDS_RQD_ITEM_QUERY_NAME, 8))
                                                        : std::string(rqdString(c.message));
      EXPECT_EQ(expected, messages[0]);
    } else {
      EXPECT_TRUE(messages.empty());
    }
    EXPECT_EQ(c.ok ? IDOK : IDCANCEL, result);
    if (!c.ok) {
      EXPECT_EQ(c.focus, focus);
      EXPECT_TRUE(Untouched());
      EXPECT_EQ(7u, lock);
      EXPECT_STREQ("before", fileName);
      continue;
    }
    EXPECT_EQ(static_cast<uint32_t>(ctx), location.context);
    EXPECT_EQ(RQD_OBJECT_QUERY, location.objectType);
    EXPECT_EQ("ALPHA", Field(location.server, sizeof location.server));
    EXPECT_EQ("Retail", Field(location.application, sizeof location.application));
    EXPECT_EQ("Brews", Field(location.database, sizeof location.database));
    // The name is kept as typed, not as listed: "bETA" matches the object Beta but comes back as
    // "bETA".
    EXPECT_EQ(c.name, Field(location.name, sizeof location.name));
    EXPECT_STREQ(c.name, fileName);
    EXPECT_EQ(static_cast<UINT>(c.lockBox), lock);
  }
}

TEST_F(QueryDialog, ListingsFollowTheSelectionsAndTheWholeApplicationEntry) {
  std::vector<std::string> applications, databases, objects, older, appWide, demo;
  std::string kind;
  const INT_PTR result = Show(1, [&](HWND d) {
    applications = Items(d, IDC_RQD_QL_APPLICATIONS, true);
    databases = Items(d, IDC_RQD_QL_DATABASES, true);
    objects = Items(d, IDC_RQD_QL_OBJECTS, false);
    // Entry 0 stands for the whole application, so Brews, the location's database, is at index 1.
    EXPECT_EQ(1, ::SendDlgItemMessageA(d, IDC_RQD_QL_DATABASES, CB_GETCURSEL, 0, 0));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_RQD_QL_KIND)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_RQD_QL_FILE_SYSTEM)));
    EXPECT_TRUE(Shown(GetDlgItem(d, IDC_RQD_QL_LOCK)));
    kind = qortest::GetText(GetDlgItem(d, IDC_RQD_QL_KIND));
    // The second kind lists older queries, so Olden replaces Alpha and Beta. Going back to kind 0
    // restores them for the selection that follows.
    Choose(d, IDC_RQD_QL_KIND, 1);
    older = Items(d, IDC_RQD_QL_OBJECTS, false);
    Choose(d, IDC_RQD_QL_KIND, 0);
    // Choosing an object names it; the whole application's entry lists its own objects.
    ::SendDlgItemMessageA(d, IDC_RQD_QL_OBJECTS, LB_SETCURSEL, 0, 0);
    Send(d, IDC_RQD_QL_OBJECTS, LBN_SELCHANGE);
    EXPECT_EQ("Alpha", qortest::GetText(GetDlgItem(d, IDC_RQD_QL_NAME)));
    Choose(d, IDC_RQD_QL_DATABASES, 0);
    appWide = Items(d, IDC_RQD_QL_OBJECTS, false);
    // Changing the database clears the name, so Alpha cannot be carried over to a place where it
    // is not listed.
    EXPECT_EQ("", qortest::GetText(GetDlgItem(d, IDC_RQD_QL_NAME)));
    ::SendDlgItemMessageA(d, IDC_RQD_QL_OBJECTS, LB_SETCURSEL, 0, 0);
    Send(d, IDC_RQD_QL_OBJECTS, LBN_SELCHANGE);
    // A double click ends the dialog as OK does, which is why the result is IDOK without a press
    // of that button.
    Send(d, IDC_RQD_QL_OBJECTS, LBN_DBLCLK);
  });
  EXPECT_EQ((std::vector<std::string>{"Demo", "Retail"}), applications);
  EXPECT_EQ((std::vector<std::string>{std::string(rqdString(IDS_RQD_QL_ALL_DATABASES)), "Brews", "Interim"}), databases);
  EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta"}), objects);
  EXPECT_EQ(std::string(rqdString(IDS_RQD_QUERY_LABEL)), kind);
  EXPECT_EQ((std::vector<std::string>{"Olden"}), older);
  EXPECT_EQ((std::vector<std::string>{"AppWide"}), appWide);
  ASSERT_EQ(IDOK, result);
  // The whole application is stored as an empty database name, not as the text shown in the list.
  EXPECT_EQ("", Field(location.database, sizeof location.database));
  EXPECT_EQ("Retail", Field(location.application, sizeof location.application));
  EXPECT_EQ("AppWide", Field(location.name, sizeof location.name));
}

TEST_F(QueryDialog, AnUnreachableServerLeavesOnlyTheClientSide) {
  ASSERT_EQ(0, QorTestSetUnreachable("ALPHA", 1));
  for (UINT mode : {1u, 0u}) {
    SCOPED_TRACE(mode);
    location = start;
    // Cleared for each mode, so the counts of 1 below belong to a single dialog. That dialog makes
    // its local context without a press of the client side button and deletes it on cancel.
    QorTestClearJournal();
    const INT_PTR result = Show(mode, [&](HWND d) {
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_RQD_QL_SERVER_SIDE)));
      EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, IDC_RQD_QL_SERVER_SIDE));
      EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, IDC_RQD_QL_CLIENT_SIDE));
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_RQD_QL_FILE_SYSTEM)));
      for (int id : {IDC_RQD_QL_CONN_SERVER, IDC_RQD_QL_CONN_APPLICATION, IDC_RQD_QL_CONN_DATABASE})
        EXPECT_EQ("", qortest::GetText(GetDlgItem(d, id)));
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(Untouched());
    const std::string journal = qortest::journal();
    EXPECT_EQ(1, Count(journal, "QorCreateLocalContext 0"));
    EXPECT_EQ(1, Count(journal, "QorDeleteLocalContext 0"));
  }
}

TEST_F(QueryDialog, AFailedListingCancelsAndLeavesTheLocationAlone) {
  struct Case {
    const char* call;
    bool later;  // fails on a change of kind after the dialog stands
  } cases[] = {
      {"QorListApplications", false},
      {"QorListDatabases", false},
      {"QorListObjects", false},
      {"QorListObjects", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + (c.later ? " later" : ""));
    location = start;
    lock = 7;
    // Set before the dialog is made, so the first listing of this sort fails. The later case waits
    // until the lists are filled and sets the failure inside act, so that only the change of kind
    // meets it.
    if (!c.later) QorTestFailCall(c.call, 1051001);
    std::function<void(HWND)> act;
    if (c.later) {
      act = [&](HWND d) {
        QorTestFailCall(c.call, 1051001);
        Choose(d, IDC_RQD_QL_KIND, 1);
        // By the time the notification returns the dialog is already hidden, and the result is a
        // cancel with no message box from the dialog itself.
        EXPECT_FALSE(IsWindowVisible(d));
      };
    }
    EXPECT_EQ(IDCANCEL, Show(1, act));
    QorTestFailCall(nullptr, 0);
    // A failure while the dialog is made ends it before it shows.
    if (!c.later) { EXPECT_TRUE(seen.empty()); }
    EXPECT_TRUE(Untouched());
    EXPECT_EQ(7u, lock);
    EXPECT_TRUE(Messages().empty());
  }
}

// One path picked in the file dialog. path and kept are both relative to the test's folder; kept
// and type are not looked at when message is set.
struct FileCase {
  UINT mode;
  std::string path;
  UINT message;      // refused with this message, 0 when accepted
  std::string kept;  // the path the location keeps
  uint32_t type;     // its object type
};

// On open the extension decides the object type: .WIZ gives the old query type, while .vkt, a bare
// dot or no extension gives the current one. On save .vkt is added where the extension is missing,
// and the length is checked with it included.
TEST_F(QueryDialog, TheFileSystemChecksExtensionAndLengthOfTheChosenPath) {
  const std::string folder = "C:\\q\\";
  // The folder is 5 characters, so 247 letters and the 4 of ".vkt" make a path of 256, one too
  // many; with 246 letters it is 255 and fits. The save row that drops the extension starts at 252
  // and is refused because adding it gives 256 again.
  const std::string longName = std::string(256 - folder.size() - 4, 'p') + ".vkt";  // 256 characters
  const std::string fits = std::string(255 - folder.size() - 4, 'p') + ".vkt";      // 255
  start.objectType = RQD_OBJECT_OLD_QUERY;  // save keeps the type it had
  const FileCase cases[] = {
      {1, "x", 0, "x", RQD_OBJECT_QUERY},
      {1, "x.", 0, "x.", RQD_OBJECT_QUERY},
      {1, "x.txt", IDS_RQD_QL_OPEN_EXTENSION, "", 0},
      {1, "x.vkt", 0, "x.vkt", RQD_OBJECT_QUERY},
      {1, "x.WIZ", 0, "x.WIZ", RQD_OBJECT_OLD_QUERY},
      {1, longName, IDS_RQD_QL_PATH_TOO_LONG, "", 0},
      {0, "x", 0, "x.vkt", RQD_OBJECT_OLD_QUERY},
      {0, "x.", 0, "x.vkt", RQD_OBJECT_OLD_QUERY},
      {0, "x.txt", IDS_RQD_QL_SAVE_EXTENSION, "", 0},
      {0, "x.vkt", 0, "x.vkt", RQD_OBJECT_OLD_QUERY},
      {0, "x.WIZ", IDS_RQD_QL_SAVE_EXTENSION, "", 0},
      {0, longName.substr(0, longName.size() - 4), IDS_RQD_QL_PATH_TOO_LONG, "", 0},  // 252 + ".vkt"
      {0, fits, 0, fits, RQD_OBJECT_OLD_QUERY},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.path.substr(0, 12));
    location = start;
    lock = 7;
    strcpy(fileName, "before");
    g_fileAnswer = folder + c.path;
    QorTestClearJournal();
    const INT_PTR result = Show(c.mode, [&](HWND d) {
      // The client side has to be chosen first, since the file system button is disabled while the
      // server side is selected. An accepted path ends the dialog by itself; after a refusal it
      // stays up and Show cancels it.
      Send(d, IDC_RQD_QL_CLIENT_SIDE);
      ::CheckDlgButton(d, IDC_RQD_QL_LOCK, BST_UNCHECKED);
      Send(d, IDC_RQD_QL_FILE_SYSTEM);
    }, c.message ? std::vector<int>{IDOK} : std::vector<int>{});
    const std::vector<std::string> messages = Messages();
    const std::string journal = qortest::journal();
    EXPECT_EQ(1, Count(journal, "QorCreateLocalContext 0"));
    if (c.message) {
      ASSERT_EQ(1u, messages.size());
      EXPECT_EQ(std::string(rqdString(c.message)), messages[0]);
      EXPECT_EQ(IDCANCEL, result);
      EXPECT_TRUE(Untouched());
      EXPECT_STREQ("before", fileName);
      EXPECT_EQ(1, Count(journal, "QorDeleteLocalContext 0"));
      continue;
    }
    // The lock box is unchecked here, yet open mode does not raise the question about an unlocked
    // query that it asks on the server side.
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(IDOK, result);
    EXPECT_EQ(folder + c.kept, Field(location.name, sizeof location.name));
    EXPECT_EQ(folder + c.kept, std::string(fileName));
    EXPECT_EQ(c.type, location.objectType);
    EXPECT_EQ("", Field(location.server, sizeof location.server));
    EXPECT_EQ("", Field(location.application, sizeof location.application));
    EXPECT_EQ("", Field(location.database, sizeof location.database));
    EXPECT_EQ(0u, lock);
    // The location keeps the dialog's one local context.
    EXPECT_NE(0u, location.context);
    EXPECT_NE(static_cast<uint32_t>(ctx), location.context);
    // Counted without the text after the name, so a delete call with any outcome would be noticed.
    EXPECT_EQ(0, Count(journal, "QorDeleteLocalContext"));
    // After an accepted path the caller owns the context in the location, so the test has to
    // delete it.
    EXPECT_EQ(0, QorDeleteLocalContext(lib.inst, location.context));
  }
}

TEST_F(QueryDialog, OneLocalContextPerDialogAndNoneLeftAfterCancel) {
  const INT_PTR result = Show(1, [&](HWND d) {
    // The client side is chosen twice with the server side in between, yet the journal must show
    // one create: the second choice reuses the first context.
    Send(d, IDC_RQD_QL_CLIENT_SIDE);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_RQD_QL_FILE_SYSTEM)));
    Send(d, IDC_RQD_QL_SERVER_SIDE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_RQD_QL_FILE_SYSTEM)));
    EXPECT_EQ((std::vector<std::string>{"Demo", "Retail"}), Items(d, IDC_RQD_QL_APPLICATIONS, true));
    Send(d, IDC_RQD_QL_CLIENT_SIDE);
  });
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_TRUE(Untouched());
  std::string journal = qortest::journal();
  EXPECT_EQ(1, Count(journal, "QorCreateLocalContext 0"));
  EXPECT_EQ(1, Count(journal, "QorDeleteLocalContext 0"));

  // Without a server context the dialog starts on the client side for good.
  QorTestClearJournal();
  EXPECT_EQ(IDCANCEL, Show(0, [&](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_RQD_QL_SERVER_SIDE)));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, IDC_RQD_QL_CLIENT_SIDE));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_RQD_QL_FILE_SYSTEM)));
    EXPECT_FALSE(Shown(GetDlgItem(d, IDC_RQD_QL_LOCK)));
    for (int id : {IDC_RQD_QL_CONN_SERVER, IDC_RQD_QL_CONN_APPLICATION, IDC_RQD_QL_CONN_DATABASE})
      EXPECT_EQ("", qortest::GetText(GetDlgItem(d, id)));
  }, {}, 0));
  journal = qortest::journal();
  EXPECT_EQ(1, Count(journal, "QorCreateLocalContext 0"));
  EXPECT_EQ(1, Count(journal, "QorDeleteLocalContext 0"));
}

TEST_F(QueryDialog, CaptionsAndHelpTopicsFollowTheMode) {
  struct Case {
    UINT mode;
    UINT caption;
    UINT topic;
  } cases[] = {{1, IDS_RQD_QL_OPEN_CAPTION, IDH_RQD_QL_OPEN}, {0, IDS_RQD_QL_SAVE_CAPTION, IDH_RQD_QL_SAVE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Emptied for each mode, so the comparison below also proves that one press of Help makes
    // exactly one request.
    g_help.clear();
    std::string caption;
    Show(c.mode, [&](HWND d) {
      caption = qortest::GetText(d);
      Send(d, IDC_RQD_QL_HELP);
    });
    EXPECT_EQ(std::string(rqdString(c.caption)), caption);
    EXPECT_EQ((std::vector<std::string>{std::to_string(HELP_CONTEXT) + " " + std::to_string(c.topic)}), g_help);
  }
}

// A server name that would not fit the location's 31 bytes is refused with the length
// message (when the dialog reads its values back at the start, and on OK), never cut into
// the location.
TEST_F(QueryDialog, AServerNameOver30BytesIsRefused) {
  std::vector<qortest::SeenDialog> shown;
  INT_PTR result = 0;
  {
    qortest::DialogWatcher watcher;
    // Show cannot be used here because it queues act first, while this dialog raises a message box
    // before it is seen itself. The order is the box at the start, the dialog, then the box raised
    // by OK, so shown[0] and shown[2] are the refusals.
    watcher.ThenPress(IDOK);
    CQueryObjectDialog dialog(&location, 1, &lock, "Retail", "Brews", std::string(31, 'S').c_str(), "admin",
                              static_cast<UINT>(ctx), fileName, frame, 0);
    dialog.m_instance = lib.inst;
    watcher.Then([&](const qortest::SeenDialog& d) {
      ::SetDlgItemTextA(d.hwnd, IDC_RQD_QL_NAME, "Alpha");
      Send(d.hwnd, IDOK);
      // The refusal must leave the dialog up, so that the cancel that follows is what ends it.
      EXPECT_FALSE(dialog.Ended());
      Send(d.hwnd, IDCANCEL);
    });
    watcher.ThenPress(IDOK);
    result = dialog.DoModal();
    shown = watcher.Seen();
    EXPECT_EQ(0u, watcher.Pending());
  }
  EXPECT_EQ(IDCANCEL, result);
  ASSERT_EQ(3u, shown.size());
  for (size_t i : {0u, 2u}) { EXPECT_EQ(std::string(rqdTextRefusal(IDS_RQD_ITEM_SERVER, 30)), shown[i].text); }
  EXPECT_TRUE(Untouched());
  // The longest name that fits: 30 characters and the terminator fill the 31 bytes exactly.
  server = std::string(30, 'S');
  EXPECT_EQ(IDOK, Show(1, [&](HWND d) {
    ::SetDlgItemTextA(d, IDC_RQD_QL_NAME, "Alpha");
    Send(d, IDOK);
  }));
  EXPECT_EQ(server, Field(location.server, sizeof location.server));
}

// The save dialog offers the location's own name and selects it in the list.
TEST_F(QueryDialog, SaveOffersTheLocationsNameAndDatabase) {
  // Interim differs from the Brews that Show passes to the constructor, so the test can tell that
  // the location's own database wins.
  strcpy(start.database, "Interim");
  strcpy(start.name, "Kept");
  location = start;
  std::string name, database;
  Show(0, [&](HWND d) {
    name = qortest::GetText(GetDlgItem(d, IDC_RQD_QL_NAME));
    database = qortest::GetText(GetDlgItem(d, IDC_RQD_QL_DATABASES));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_RQD_QL_KIND)));
  });
  EXPECT_EQ("Kept", name);
  EXPECT_EQ("Interim", database);
}

// Pictures for the documentation when QOR_SHOT_DIR names a folder: the open dialog on the
// server side with its lock box, and the save dialog on the client side.
TEST_F(QueryDialog, Pictures) {
  const char* shots = getenv("QOR_SHOT_DIR");
  // GTEST_SKIP returns from the test at once, so shots is not null below.
  if (!shots) GTEST_SKIP() << "QOR_SHOT_DIR not set";
  Show(1, [&](HWND d) {
    ::SendDlgItemMessageA(d, IDC_RQD_QL_OBJECTS, LB_SETCURSEL, 0, 0);
    Send(d, IDC_RQD_QL_OBJECTS, LBN_SELCHANGE);
    ::CheckDlgButton(d, IDC_RQD_QL_LOCK, BST_CHECKED);
    // Messages are handled for a moment so that the controls can paint before the picture is
    // taken. It must be taken inside act, because the window is gone once Show returns.
    qortest::PumpMessages(100);
    EXPECT_TRUE(qortest::SaveWindowBitmap(d, (std::string(shots) + "\\composer-query-open.bmp").c_str()));
  });
  Show(0, [&](HWND d) {
    ::SetDlgItemTextA(d, IDC_RQD_QL_NAME, "Report");
    qortest::PumpMessages(100);
    EXPECT_TRUE(qortest::SaveWindowBitmap(d, (std::string(shots) + "\\composer-query-save.bmp").c_str()));
  }, {}, 0);
}

}  // namespace
