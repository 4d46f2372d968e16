// The log commands and the log viewer over the real client library and a seeded store: which
// dialogs come, what the viewer shows through its text view's protocol, and that no temporary
// copy of a log outlives its window or a failed fetch.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "adm_viewer.h"
#include "morvath_viewer_ids.h"
#include "objects_fixture.h"
#include "pics32.h"
#include "tollrick_viewer_ids.h"

namespace {
using namespace objtest;

// Seeds two servers. Lines marked "-" go to the server's own log and lines marked "Retail" to that
// application's log. The tests compare viewer lines by index with these, so their order and dates
// matter.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
log - [2026-12-01 08:00:00] Server ALPHA started
log - [2026-12-02 09:30:00] User admin logged in
log - [2026-12-03 10:15:00] ユーザ admin がログインしました
log Retail [2026-12-02 11:00:00] Application Retail loaded
log Retail [2026-12-02 11:05:00] データベース Brews を読み込みました
server BETA
user admin 0xFFFF sup3r-secret
log - [2026-12-05 07:00:00] Server BETA started
)";

// "ユーザ admin がログインしました" in code page 932, as the viewer shows it.
const char kJapaneseLine[] =
    "[2026-12-03 10:15:00] \x83\x86\x81\x5b\x83\x55 admin \x82\xaa\x83\x8d\x83\x4f\x83\x43\x83\x93\x82\xb5\x82\xdc"
    "\x82\xb5\x82\xbd";

// A fetch that records the date it was asked for and fails.
uint32_t g_asked = 0;
// Stands in for QorGetLogFile in the API table. Tests preset g_asked to 1: a later 0 proves a call
// that asked for the whole log, while a remaining 1 proves that no call came. The nonzero result
// makes the command fail before a viewer opens.
QORSTS QORAPI RecordDate(QORHCTX, const char*, uint32_t date, const char*) {
  g_asked = date;
  return 1;
}

// The C runtime keeps its own copy of the environment, so both are set. A null value removes the
// variable from both, since _putenv treats "NAME=" as a removal.
void SetEnv(const char* name, const char* value) {
  SetEnvironmentVariableA(name, value);
  _putenv((std::string(name) + "=" + (value ? value : "")).c_str());
}

// Every line the viewer hands its text view, through the view's own protocol.
Strings ViewerLines(HWND viewer) {
  // Starts at -1 so that a viewer that fills nothing in can be told from one with zero lines. The
  // marker returned below for a negative count is what the missing-file check expects.
  FPVT_DIMENSIONS d = {-1, -1};
  SendMessageA(viewer, FPVT_GETDIMENSIONS, ADM_VIEWER_TEXT_ID, reinterpret_cast<LPARAM>(&d));
  Strings lines;
  if (d.lineCount < 0) return {"(no dimensions)"};
  std::vector<char> buffer(static_cast<size_t>(d.widest) + 1);
  // A short is wide enough even at the viewer's cap: with 32767 lines the last request is for
  // 32766, and i stops at 32767 without overflowing.
  for (short i = 0; i < d.lineCount; ++i) {
    FPVT_LINEREQUEST request = {i, buffer.data()};
    SendMessageA(viewer, FPVT_GETLINE, ADM_VIEWER_TEXT_ID, reinterpret_cast<LPARAM>(&request));
    lines.push_back(buffer.data());
  }
  return lines;
}

// Answers "LOG_DATE": the whole log, or a date (month, day, year) typed into its control.
qortest::DialogWatcher::Answer LogDate(int month = 0, int day = 0, int year = 0, int button = IDOK) {
  // Captures by value, because the answer runs later, when the dialog appears, and the arguments
  // of LogDate are gone by then. Month 0 leaves the dialog's own choice alone and just presses the
  // button.
  return [=](const qortest::SeenDialog& d) {
    if (month) {
      qortest::ClickButton(d.hwnd, IDC_LOGDATE_FROM);
      CheckRadioButton(d.hwnd, IDC_LOGDATE_WHOLE, IDC_LOGDATE_FROM, IDC_LOGDATE_FROM);
      PICS_DATE date = {static_cast<WORD>(month), static_cast<WORD>(day), static_cast<WORD>(year)};
      SendDlgItemMessageA(d.hwnd, IDC_LOGDATE_DATE, PICS_DATE_SET, 0, reinterpret_cast<LPARAM>(&date));
    }
    qortest::ClickButton(d.hwnd, button);
  };
}

// Runs the log commands against the seeded store with TEMP pointed at a directory of its own, so
// that a stray temporary file can only come from the test at hand. The API table is saved and put
// back, which lets a test replace single functions.
class LogCommands : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before the store is used.
    if (HasFatalFailure()) return;
    auto init = reinterpret_cast<PicsInitializeFn>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("PICS32.DLL"), MAKEINTRESOURCEA(PICS_ORD_INITIALIZE))));
    // PICS32 has to be initialized before the first dialog or viewer, since both contain its
    // controls.
    ASSERT_TRUE(init && init());
    char saved[MAX_PATH] = "";
    // If TEMP is not set, saved stays empty, and TearDown then removes the variable instead of
    // setting it to nothing.
    GetEnvironmentVariableA("TEMP", saved, sizeof saved);
    savedTemp_ = saved;
    temp_ = root_ + "temp";
    CreateDirectoryA(temp_.c_str(), nullptr);
    SetEnv("TEMP", temp_.c_str());
    savedApi_ = admViewerApi();
  }
  void TearDown() override {
    // Replaced functions go back before the base class tears down, so that its work runs on the
    // real table.
    admViewerApi() = savedApi_;
    ConsoleOnStore::TearDown();
    SetEnv("TEMP", savedTemp_.empty() ? nullptr : savedTemp_.c_str());
  }

  // Temporary files left in TEMP.
  Strings temporaries() const {
    // Counts only *.TMP names, so files the tests write themselves, such as huge.log, do not show
    // up. No match gives an invalid handle, which means an empty list and nothing to close.
    Strings out;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((temp_ + "\\*.TMP").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return out;
    do out.push_back(found.cFileName);
    while (FindNextFileA(h, &found));
    FindClose(h);
    return out;
  }

  static Strings viewers() {
    Strings out;
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == ADM_VIEWER_CLASS) out.push_back(qortest::GetText(w));
    return out;
  }
  static HWND firstViewer() {
    // Walks the MDI children from the top of the Z order, so with several viewers open this finds
    // the uppermost one.
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == ADM_VIEWER_CLASS) return w;
    return nullptr;
  }

  std::string temp_, savedTemp_;
  AdmViewerApi savedApi_;
};

TEST_F(LogCommands, ServerLogWholeAndFromADate) {
  logIn();
  {
    qortest::DialogWatcher watcher;
    // Answers are queued before the command is sent, because the command does not return until its
    // dialogs are closed.
    watcher.Then(LogDate());
    qortest::SendCommand(g_hwndFrame, IDM_SERVER_VIEWLOG);
    settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].caption, "\xdb\xb8\xde\x82\xcc\x95\x5c\x8e\xa6");  // ﾛｸﾞの表示
  }
  HWND viewer = firstViewer();
  ASSERT_NE(viewer, nullptr);
  // The title is a prefix, the server, a colon and the application. A server log has no
  // application, so it ends at the colon; the application log below reads "ALPHA:Retail".
  EXPECT_EQ(qortest::GetText(viewer), message(IDS_LOG_VIEWER_TITLE) + "ALPHA:");
  EXPECT_EQ(qortest::ClassOf(GetDlgItem(viewer, ADM_VIEWER_TEXT_ID)), PICS_VIEWTEXT_CLASS);
  Strings lines = ViewerLines(viewer);
  // Checks a minimum, because only the seeded lines at the start of the log have known text.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "[2026-12-01 08:00:00] Server ALPHA started");
  EXPECT_EQ(lines[2], kJapaneseLine);
  AdmObjectRecord* record = admGetRecord(viewer);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind, ADM_KIND_VIEWER);
  EXPECT_EQ(record->onServer, 1u);
  EXPECT_EQ(temporaries().size(), 1u) << "the viewer keeps its copy while it lives";
  SendMessageA(viewer, WM_CLOSE, 0, 0);
  settle();
  EXPECT_TRUE(temporaries().empty()) << "closing the viewer removes its copy";

  qortest::DialogWatcher watcher;
  // The seeded line of December 1 falls before the chosen day, so the first line shown must be the
  // one of December 2 at 09:30.
  watcher.Then(LogDate(12, 2, 2026));
  qortest::SendCommand(g_hwndFrame, IDM_SERVER_VIEWLOG);
  settle();
  viewer = firstViewer();
  ASSERT_NE(viewer, nullptr);
  lines = ViewerLines(viewer);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[2026-12-02 09:30:00] User admin logged in") << "lines from the day's midnight on";
}

TEST_F(LogCommands, DateDialogRefusesImpossibleDaysAndCancels) {
  logIn();
  qortest::DialogWatcher watcher;
  bool stayed = false;
  watcher.Then([&](const qortest::SeenDialog& d) {
    showNow(d.hwnd);  // visible before the answer, so that visible after it means it stayed
    // Runs the answer on the spot instead of queueing it, so that the dialog can be inspected
    // after OK and then cancelled within the same step.
    LogDate(2, 31, 2026)(d);
    settle();
    stayed = IsWindow(d.hwnd) && IsWindowVisible(d.hwnd);
    qortest::ClickButton(d.hwnd, IDCANCEL);
  });
  qortest::SendCommand(g_hwndFrame, IDM_SERVER_VIEWLOG);
  settle();
  EXPECT_TRUE(stayed) << "February 31 keeps the dialog open";
  bool told = false;
  std::string shown;
  // Both the date dialog and the message box are recorded here, so the search looks for a message
  // box with the expected text. The string shown only serves the failure output.
  for (const qortest::SeenDialog& seen : watcher.Seen()) {
    told = told || (seen.messageBox && seen.text == message(IDS_LOG_DATE_BAD_DAY));
    shown += "[" + seen.caption + "|" + seen.text + "]";
  }
  EXPECT_TRUE(told) << "the dialog says that the month has no such day: " << shown;
  EXPECT_TRUE(viewers().empty());
  EXPECT_TRUE(temporaries().empty());

  // A year before 1970 asks for the whole log.
  g_asked = 1;
  admViewerApi().QorGetLogFile = RecordDate;
  watcher.Then(LogDate(6, 1, 1965));
  qortest::SendCommand(g_hwndFrame, IDM_SERVER_VIEWLOG);
  settle();
  EXPECT_EQ(g_asked, 0u);
}

TEST_F(LogCommands, RefusedFetchLeavesNothingBehind) {
  logIn();
  // Makes the library call itself fail, so the command has already created its temporary file when
  // the refusal comes back. The fault stays set until failCall is given null.
  lib().failCall("QorGetLogFile", QOR_STS_ACCESS);
  qortest::DialogWatcher watcher;
  watcher.Then(LogDate());
  watcher.Then([](const qortest::SeenDialog& d) { qortest::ClickButton(d.hwnd, IDOK); });  // the server's message
  qortest::SendCommand(g_hwndFrame, IDM_SERVER_VIEWLOG);
  settle();
  lib().failCall(nullptr, 0);
  EXPECT_TRUE(viewers().empty());
  EXPECT_TRUE(temporaries().empty()) << "the temporary copy goes with the failed fetch";

  // Without a temporary name the command stops before the server is asked.
  SetEnv("TEMP", (temp_ + "\\" + std::string(300, 'x')).c_str());
  g_asked = 1;
  admViewerApi().QorGetLogFile = RecordDate;
  watcher.Then(LogDate());
  // Called directly because a menu command gives no result back, and the code 6 is what is checked
  // here.
  EXPECT_EQ(admViewServerLog(g_hwndFrame), 6);
  EXPECT_EQ(g_asked, 1u) << "the server is not asked";
}

TEST_F(LogCommands, TwoConnectionsAskWhichServer) {
  logIn();
  uint16_t access = 0;
  QORHCTX beta = 0;
  // A second login through the library alone is not enough; the console learns of the connection
  // through the registration that follows. With two registered, the command has to ask for a
  // server first.
  ASSERT_EQ(0, lib().login(g_hApiInstance, "BETA", "admin", "sup3r-secret", &access, &beta));
  ASSERT_EQ(0, admRegisterConnection(beta, g_hwndFrame, "BETA", "admin", "sup3r-secret", FALSE));
  settle();
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDCANCEL);
  qortest::SendCommand(g_hwndFrame, IDM_SERVER_VIEWLOG);
  settle();
  // One dialog means that only the server choice came up; going on would have added the date
  // dialog.
  EXPECT_EQ(watcher.Seen().size(), 1u) << "cancelling the choice ends the command";
  EXPECT_TRUE(viewers().empty());

  watcher.Then([](const qortest::SeenDialog& d) {
    HWND list = GetDlgItem(d.hwnd, 101);
    // Searches by text so that the test does not depend on the order in which servers are listed.
    // The start index -1 searches from the top.
    LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BETA"));
    // LB_SETCURSEL sends no selection notice to the dialog, so the choice takes effect only when
    // OK reads it from the list.
    SendMessageA(list, LB_SETCURSEL, at, 0);
    qortest::ClickButton(d.hwnd, IDOK);
  });
  watcher.Then(LogDate());
  qortest::SendCommand(g_hwndFrame, IDM_SERVER_VIEWLOG);
  settle();
  HWND viewer = firstViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(qortest::GetText(viewer), message(IDS_LOG_VIEWER_TITLE) + "BETA:");
  Strings lines = ViewerLines(viewer);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "[2026-12-05 07:00:00] Server BETA started");
}

TEST_F(LogCommands, ApplicationLogNeedsAnApplication) {
  HWND browser = logIn();
  activate(browser);
  qortest::DialogWatcher watcher;
  // The command takes its application from the browser's selection, so this has to come before it
  // is sent.
  browse(browser, "Retail", "Brews");
  watcher.Then(LogDate());
  qortest::SendCommand(g_hwndFrame, IDM_APP_VIEWLOG);
  settle();
  HWND viewer = firstViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(qortest::GetText(viewer), message(IDS_LOG_VIEWER_TITLE) + "ALPHA:Retail");
  AdmObjectRecord* record = admGetRecord(viewer);
  // The title names only the application, but the record also carries the database selected in the
  // browser, and repeats it as the object.
  EXPECT_STREQ(record->database, "Brews");
  EXPECT_STREQ(record->object, "Brews");
  Strings lines = ViewerLines(viewer);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[2026-12-02 11:00:00] Application Retail loaded");

  // The local browser shows no server: nothing happens, not even the date dialog.
  activate(local_);
  // The watcher still holds the date dialog from the first half, so the count is compared with its
  // earlier value, not with zero.
  size_t seen = watcher.Seen().size();
  qortest::SendCommand(g_hwndFrame, IDM_APP_VIEWLOG);
  qortest::SendCommand(g_hwndFrame, IDM_APP_DELETELOG);
  settle();
  EXPECT_EQ(watcher.Seen().size(), seen);
}

TEST_F(LogCommands, DeleteAsksFirst) {
  HWND browser = logIn();
  // The order of the rows matters: for each log the refusal comes before the consent, because the
  // consent removes the file that the refusal must find intact. A null application selects the
  // server log.
  struct Row {
    int command;
    int answer;
    const char* application;
    bool kept;
  } rows[] = {
      {IDM_SERVER_DELETELOG, IDNO, nullptr, true},
      {IDM_SERVER_DELETELOG, IDYES, nullptr, false},
      {IDM_APP_DELETELOG, IDNO, "Retail", true},
      {IDM_APP_DELETELOG, IDYES, "Retail", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.command) + " " + std::to_string(row.answer));
    if (row.application) {
      activate(browser);
      browse(browser, "Retail", "Brews");
    }
    qortest::DialogWatcher watcher;
    watcher.ThenPress(row.answer);
    qortest::SendCommand(g_hwndFrame, row.command);
    settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, message(IDS_DELETE_LOG_QUESTION));
    EXPECT_EQ(watcher.Seen()[0].caption, message(IDS_DELETE_LOG_CAPTION));
    std::string log = root_ + "server\\ALPHA\\" +
                      (row.application ? std::string("app\\Retail\\Retail.log") : std::string("server.log"));
    // The file itself is looked up on disk, so the check does not rely on what the console
    // reports.
    EXPECT_EQ(GetFileAttributesA(log.c_str()) != INVALID_FILE_ATTRIBUTES, row.kept);
  }
  // A refused delete changes nothing more; the server's message says why.
  lib().failCall("QorDeleteLogFile", QOR_STS_ACCESS);
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDYES);
  EXPECT_EQ(admDeleteServerLog(g_hwndFrame), 6);
  lib().failCall(nullptr, 0);
}

TEST_F(LogCommands, ViewerOfAHugeLogCapsItsLinesOnce) {
  std::string path = temp_ + "\\huge.log";
  {
    std::ofstream out(path, std::ios::binary);
    // This line and the 39,999 that follow make 40,000 lines, more than a short can count. Its own
    // 40,000 bytes exceed the width limit too, so one file tests both caps. Binary mode keeps each
    // line end as written, and the block closes the file before the viewer reads it.
    out << std::string(40000, 'y') << "\r\n";
    for (int i = 1; i < 40000; ++i) out << "line " << i << "\r\n";
  }
  // The record and its file name come from the console's heap and are handed to the viewer; the
  // test frees neither.
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  memset(record, 0, sizeof *record);
  record->kind = ADM_KIND_VIEWER;
  lstrcpyA(record->server, "ALPHA");
  record->fileName = memStrDup(path.c_str(), __FILE__, __LINE__);
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDOK);
  HWND viewer = nullptr;
  ASSERT_EQ(admOpenLogViewer(g_hwndMDIClient, record, &viewer), 0);
  settle();
  // Two different sizes make sure that both calls really resize the viewer and give it the chance
  // to repeat its message.
  MoveWindow(viewer, 0, 0, 300, 200, TRUE);
  MoveWindow(viewer, 0, 0, 400, 300, TRUE);
  settle();
  ASSERT_EQ(watcher.Seen().size(), 1u) << "the line cap is told once, not on every resize";
  EXPECT_EQ(watcher.Seen()[0].text, message(IDS_LOG_TRUNCATED));

  FPVT_DIMENSIONS d = {};
  SendMessageA(viewer, FPVT_GETDIMENSIONS, 0, reinterpret_cast<LPARAM>(&d));
  EXPECT_EQ(d.lineCount, 32767);
  EXPECT_EQ(d.widest, 32767) << "a 40,000-byte line counts cut";
  // Filled with 'z' so that the terminator strlen finds must have been written by the viewer. The
  // cut line holds 32766 characters, which with the terminator make the reported width of 32767.
  std::vector<char> buffer(static_cast<size_t>(d.widest) + 1, 'z');
  FPVT_LINEREQUEST first = {0, buffer.data()};
  SendMessageA(viewer, FPVT_GETLINE, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ(strlen(buffer.data()), 32766u);
  // Valid lines run from 0 to 32766, so these two lie just outside on either side. The buffer
  // still holds text from the request before the loop, so an empty string proves that the viewer
  // cleared it.
  for (short line : {static_cast<short>(-1), static_cast<short>(32767)}) {
    FPVT_LINEREQUEST outside = {line, buffer.data()};
    SendMessageA(viewer, FPVT_GETLINE, 0, reinterpret_cast<LPARAM>(&outside));
    EXPECT_STREQ(buffer.data(), "") << line;
  }
  SendMessageA(viewer, WM_CLOSE, 0, 0);
  settle();
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << "the viewer owns its file";
}

TEST_F(LogCommands, ReportViewerTitleAndMenuPair) {
  std::string path = temp_ + "\\report.txt";
  // The stream is a temporary object, so the file is flushed and closed at the end of this
  // statement, before the viewer opens it.
  std::ofstream(path, std::ios::binary) << "Jan\t100\r\nFeb\t200\r\n";
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  memset(record, 0, sizeof *record);
  record->kind = ADM_KIND_VIEWER;
  record->onServer = 1;
  lstrcpyA(record->server, "ALPHA");
  lstrcpyA(record->application, "Retail");
  lstrcpyA(record->database, "Brews");
  lstrcpyA(record->object, "Members");
  record->fileName = memStrDup(path.c_str(), __FILE__, __LINE__);
  char name[300] = "";
  admFormatObjectName(record, name);
  HWND viewer = nullptr;
  ASSERT_EQ(admOpenReportViewer(g_hwndMDIClient, record, &viewer), 0);
  settle();
  EXPECT_EQ(qortest::GetText(viewer), message(IDS_REPORT_VIEWER_TITLE) + name);
  // Tabs arrive unexpanded and the line ends are stripped.
  EXPECT_EQ(ViewerLines(viewer), (Strings{"Jan\t100", "Feb\t200"}));
  // The Window menu lists the viewer by its title from the start.
  bool listed = false;
  const std::string title = message(IDS_REPORT_VIEWER_TITLE) + name;
  HMENU bar = GetMenu(g_hwndFrame);
  for (int p = 0; bar && p < GetMenuItemCount(bar); ++p) {
    HMENU popup = GetSubMenu(bar, p);
    for (int i = 0; popup && i < GetMenuItemCount(popup); ++i) {
      char item[400] = "";
      GetMenuStringA(popup, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
      const std::string text = item;
      // Windows puts a number before each window title in the menu, so only the end of the item is
      // compared. The length test has to come first: for an item shorter than the title the
      // unsigned subtraction would wrap round.
      listed = listed || (text.size() >= title.size() && text.compare(text.size() - title.size(), title.size(), title) == 0);
    }
  }
  EXPECT_TRUE(listed);

  AdmMenuPositionFn position = nullptr;
  AdmGetMenuFn getMenu = nullptr;
  ASSERT_EQ(admEditorMenuFns(ADM_KIND_VIEWER, &position, &getMenu), 0);
  // Each pair is a code and the expected position: 1, 8, 9 and 10 map to 0 through 3, while 2 and
  // 4 give 0xFFFF.
  const int codes[][2] = {{1, 0}, {8, 1}, {9, 2}, {10, 3}, {2, 0xFFFF}, {4, 0xFFFF}};
  for (const auto& c : codes) EXPECT_EQ(position(viewer, c[0]), c[1]) << c[0];
  HMENU menu = nullptr;
  getMenu(viewer, &menu);
  EXPECT_EQ(menu, g_hMenuLog);
  // The variable still holds the log menu from the call before, so null here proves that the
  // function overwrote it.
  getMenu(g_hwndFrame, &menu);
  EXPECT_EQ(menu, nullptr) << "a window without viewer state has no menu";
  // Nothing is compared: the check is that a null output pointer does not crash the call.
  getMenu(viewer, nullptr);

  // A file that is gone opens an empty view instead of failing.
  auto* missing = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  memset(missing, 0, sizeof *missing);
  missing->kind = ADM_KIND_VIEWER;
  missing->fileName = memStrDup((temp_ + "\\gone.txt").c_str(), __FILE__, __LINE__);
  HWND empty = nullptr;
  ASSERT_EQ(admOpenLogViewer(g_hwndMDIClient, missing, &empty), 0);
  EXPECT_EQ(ViewerLines(empty), Strings{"(no dimensions)"});
}

TEST(TimeFormat, UsesTheProfileSeparator) {
  char saved[16] = "";
  GetProfileStringA("intl", "sTime", "", saved, sizeof saved);
  // Flag 1 selects %H over %I, flag 4 leaves out the seconds, and 0 gives %X without looking at
  // the separator. With "%" and 4 the result is %I, %% and %M, the separator doubled because a
  // single percent sign would start a format code. A null separator deletes the entry, and the
  // colon takes its place.
  struct Case {
    const char* separator;
    uint16_t flags;
    const char* format;
  } cases[] = {{".", 1, "%H.%M.%S %p"}, {"%", 4, "%I%%%M %p"}, {nullptr, 5, "%H:%M %p"}, {".", 0, "%X"}};
  for (const Case& c : cases) {
    WriteProfileStringA("intl", "sTime", c.separator);
    char format[ADM_TIME_FORMAT_SIZE];
    admBuildTimeFormat(format, c.flags);
    // A mismatch does not end the test, so the line after the loop still restores the user's own
    // separator.
    EXPECT_STREQ(format, c.format);
  }
  WriteProfileStringA("intl", "sTime", saved[0] ? saved : nullptr);
  char date[16];
  admGetIntlSetting(date, "/", sizeof date, 2);
  // The date setting depends on the machine, so only its presence can be checked.
  EXPECT_GT(strlen(date), 0u);
}
}  // namespace

namespace {
// The PICS32 controls on their own: a parent that hands the text view 100 numbered lines, and
// the date control's keys.
LRESULT CALLBACK LinesParent(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == FPVT_GETDIMENSIONS) {
    auto* d = reinterpret_cast<FPVT_DIMENSIONS*>(lp);
    d->widest = 9;
    d->lineCount = 100;
    return 0;
  }
  if (msg == FPVT_GETLINE) {
    auto* request = reinterpret_cast<FPVT_LINEREQUEST*>(lp);
    snprintf(request->buffer, 10, "line %d", request->line);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

std::string Clipboard(HWND owner) {
  std::string text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    // The memory belongs to the clipboard, so the text is copied out before the unlock and the
    // handle is not freed. A clipboard that cannot be opened or holds no text gives an empty
    // string.
    text = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

TEST(PicsControls, TextViewScrollsSelectsAndCopies) {
  auto init = reinterpret_cast<PicsInitializeFn>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("PICS32.DLL"), MAKEINTRESOURCEA(PICS_ORD_INITIALIZE))));
  ASSERT_TRUE(init && init());
  WNDCLASSA wc = {};
  wc.lpfnWndProc = LinesParent;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "PicsLinesParent";
  RegisterClassA(&wc);
  HWND parent = CreateWindowExA(0, "PicsLinesParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, wc.hInstance, nullptr);
  // The style makes the view ask its parent for the text, so the parent with its window procedure
  // has to exist first.
  HWND view = CreateWindowExA(0, PICS_VIEWTEXT_CLASS, "", WS_CHILD | WS_VISIBLE | FPVT_STYLE_PARENTLINES, 0, 0, 200,
                              160, parent, reinterpret_cast<HMENU>(101), wc.hInstance, nullptr);
  ASSERT_NE(view, nullptr);
  SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(view, SB_VERT, &si);
  // Scroll positions count from zero, so 100 lines end at 99.
  EXPECT_EQ(si.nMax, 99) << "the line count the parent gave";
  SendMessageA(view, WM_VSCROLL, SB_BOTTOM, 0);
  GetScrollInfo(view, SB_VERT, &si);
  // If a page held 10 lines, for example, the last position would be 90, and the sum is again the
  // line count.
  EXPECT_EQ(si.nPos + static_cast<int>(si.nPage), 100) << "scrolled to the last page, not past it";

  SetFocus(view);
  SendMessageA(view, WM_KEYDOWN, VK_HOME, 0);  // Home alone scrolls left only
  // A click near the top edge puts the start of the selection in the first visible line, the one
  // numbered si.nPos.
  SendMessageA(view, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 2));
  SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(5, 2));
  BYTE keys[256];
  GetKeyboardState(keys);
  // Messages sent directly do not change the keyboard state, so Shift is set by hand; 0x80 is the
  // bit for a key that is down. It is released again before the copy.
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  SendMessageA(view, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(view, WM_KEYDOWN, VK_DOWN, 0);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  SendMessageA(view, WM_COPY, 0, 0);
  std::string copied = Clipboard(parent);
  std::string first = "line " + std::to_string(si.nPos);
  EXPECT_EQ(copied.substr(0, first.size()), first);
  // The clicked line and the two reached with Shift and Down make three lines, each with its own
  // line end.
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 3) << copied;
  DestroyWindow(parent);
}

TEST(PicsControls, DateControlTakesKeysAndItsPicture) {
  auto init = reinterpret_cast<PicsInitializeFn>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("PICS32.DLL"), MAKEINTRESOURCEA(PICS_ORD_INITIALIZE))));
  auto picture = reinterpret_cast<PicsSetDatePictureFn>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("PICS32.DLL"), MAKEINTRESOURCEA(PICS_ORD_SETDATEPICTURE))));
  ASSERT_TRUE(init && init() && picture);
  HWND date = CreateWindowExA(0, PICS_DATE_CLASS, "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, GetModuleHandleA(nullptr),
                              nullptr);
  ASSERT_NE(date, nullptr);
  EXPECT_FALSE(picture(GetDesktopWindow(), "dd/mm/yyyy")) << "only a date control takes a picture";
  ASSERT_TRUE(picture(date, "dd/mm/yyyy"));
  // No separators are typed: the control moves to the next field when one is full, so the digits
  // split into 29, 02 and 1999.
  for (char c : std::string("29021999")) SendMessageA(date, WM_CHAR, static_cast<WPARAM>(c), 0);
  PICS_DATE got = {};
  ASSERT_TRUE(SendMessageA(date, PICS_DATE_GET, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.day, 29);
  EXPECT_EQ(got.month, 2);
  EXPECT_EQ(got.year, 1999) << "digits fill the fields in the picture's order";
  uint32_t seconds = 0;
  // The control accepts 29, 2 and 1999 as they were typed; it is the conversion that rejects the
  // day, by returning 1.
  EXPECT_EQ(admLogDateToTime(got.month, got.day, got.year, &seconds), 1) << "1999 has no February 29";
  SendMessageA(date, WM_KEYDOWN, VK_DOWN, 0);  // the full year moved on, round to the day
  SendMessageA(date, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(date, WM_KEYDOWN, VK_RIGHT, 0);
  // Down twice takes the day from 29 to 27, Right moves to the month, and Up raises it from 2 to
  // 3.
  SendMessageA(date, WM_KEYDOWN, VK_UP, 0);
  SendMessageA(date, PICS_DATE_GET, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.day, 27);
  EXPECT_EQ(got.month, 3);
  DestroyWindow(date);
}
}  // namespace
