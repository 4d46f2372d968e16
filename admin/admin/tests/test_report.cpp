// The report-script editor on the real client library and a seeded store: runs to the
// viewer, a recording printer and a file, the database question, the collected messages,
// stored scripts run from either side, loading and saving, the output options, and find and
// replace through the common dialogs.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "adm_report.h"
#include "adm_scripttext.h"
#include "adm_viewer.h"
#include "file_printer.h"
#include "morvath_report_ids.h"
#include "morvath_transfer_ids.h"
#include "object_dialog_script.h"
#include "objects_fixture.h"
#include "pics32.h"
#include "qor_messages.h"
#include "tollrick_report_ids.h"

namespace {
using namespace objtest;

// Under Retail sit two databases. Brews holds the member list that <MEMBERS> prints and the stored
// script Members. Cells has a two by two outline with only two of its four cells filled, so a run
// over it must also print gaps. The string is raw: \n stays as two characters, which keeps an
// object's whole text on its one line.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
object Retail Brews 32 Brews Market\n East\n West
object Retail Brews 4 Members "Head" <MEMBERS> !
db Retail Cells
outline Retail Cells Cells
dim Year time dense
.Qtr1
.Qtr2
dim Market standard sparse
.East
.West
end
cell Retail Cells 7 I Qtr1 East
cell Retail Cells 8.5 I Qtr2 West
)";

// "日本語" in code page 932 (the trail byte of 本 is '{').
const std::string kNihongo = "\x93\xfa\x96\x7b\x8c\xea";

// ----- recording seams -----
std::vector<std::string> g_sent;
// Text given to FakeTextOut, in call order, with "EndDoc" pushed when the document ends, so one
// comparison checks both the lines and that the end came last.
std::vector<std::string> g_printed;
// Taken from the saved table in SetUp, before the recorders go in. Read later, it would hold
// RecordSend itself and the forwarding call would never end.
decltype(AdmReportApi::QorSendString) g_realSend = nullptr;
int g_setActiveCalls = 0;
decltype(AdmReportApi::QorSetActive) g_realSetActive = nullptr;

// Notes the piece first and then forwards it, so the run still gets real output while the test
// sees how the script was cut up.
QORSTS QORAPI RecordSend(QORHCTX context, const char* text) {
  g_sent.push_back(text);
  return g_realSend(context, text);
}
QORSTS QORAPI CountSetActive(QORHCTX context, const char* app, const char* db, uint16_t* access) {
  ++g_setActiveCalls;
  return g_realSetActive(context, app, db, access);
}

// Output strings of a run whose third fetch fails.
int g_fetches = 0;
// Two good strings, then an error with a null text. The first ends in LF and the second in CR LF,
// so both line endings pass through the run. The buffers are static, which is why tests that
// install this also replace QorFree. The sequence depends on g_fetches being 0 at the start of the
// run.
QORSTS QORAPI FailingFetch(QORHCTX, char** text) {
  static char first[] = "first\n", second[] = "second\r\n";
  *text = nullptr;
  switch (g_fetches++) {
    case 0: *text = first; return 0;
    case 1: *text = second; return 0;
  }
  return 1051001;
}
// Stands in for the library's free while a fake fetch hands out static or std::string storage,
// which that free never allocated.
QORSTS QORAPI NoFree(QORHINST, void*) { return 0; }

// A memory DC gives the run a real handle, so GDI calls that have no fake still have something
// valid to work on, without a printer.
int FakeCreateDC(HDC* out) {
  *out = CreateCompatibleDC(nullptr);
  return 0;
}
// GDI's print calls report failure as zero or a negative number, so the fakes below return 1 to
// let the run go on.
int WINAPI FakeSetAbortProc(HDC, ABORTPROC) { return 1; }
int WINAPI FakeStartDoc(HDC, const DOCINFOA*) { return 1; }
int WINAPI FakeStartPage(HDC) { return 1; }
int WINAPI FakeEndPage(HDC) { return 1; }
// The comma expression pushes the mark and then yields 1 as the result.
int WINAPI FakeEndDoc(HDC) { return g_printed.push_back("EndDoc"), 1; }
BOOL WINAPI FakeMetrics(HDC, TEXTMETRICA* tm) {
  *tm = TEXTMETRICA();
  tm->tmHeight = 10;
  tm->tmExternalLeading = 2;
  tm->tmAveCharWidth = 6;
  return TRUE;
}
int WINAPI FakeCaps(HDC, int index) { return index == VERTRES ? 600 : index == LOGPIXELSY ? 600 : 600; }
// The length is used as given, because TextOut's text need not end in a null.
BOOL WINAPI FakeTextOut(HDC, int, int, const char* text, int length) {
  g_printed.push_back(std::string(text, length));
  return TRUE;
}

// Binary mode keeps CR LF visible to the comparisons. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads the viewer back through its own messages: first the dimensions, then line by line into one
// buffer sized for the widest line.
Strings ViewerLines(HWND viewer) {
  // If the window does not answer, both values stay at -1: the loop below runs zero times and the
  // result is an empty list.
  FPVT_DIMENSIONS d = {-1, -1};
  SendMessageA(viewer, FPVT_GETDIMENSIONS, ADM_VIEWER_TEXT_ID, reinterpret_cast<LPARAM>(&d));
  Strings lines;
  // One byte more than the widest line, for the closing null. A negative width counts as 0, since
  // the cast to size_t would otherwise make it huge.
  std::vector<char> buffer(static_cast<size_t>(d.widest > 0 ? d.widest : 0) + 1);
  for (short i = 0; i < d.lineCount; ++i) {
    FPVT_LINEREQUEST request = {i, buffer.data()};
    SendMessageA(viewer, FPVT_GETLINE, ADM_VIEWER_TEXT_ID, reinterpret_cast<LPARAM>(&request));
    lines.push_back(buffer.data());
  }
  return lines;
}

// Base of the editor tests. SetUp swaps entries in the two global function tables, one for the
// client library and one for printing, and TearDown puts back whole copies of them, so a test may
// replace further entries without undoing them itself.
class ReportEditor : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    // A failed ASSERT in the base's SetUp only leaves that function, so it has to be asked about
    // here before going on with a half-built console.
    if (HasFatalFailure()) return;
    // The entry is found by ordinal, not by name. The module is not freed here, so it stays loaded
    // for the tests that follow.
    auto init = reinterpret_cast<PicsInitializeFn>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("PICS32.DLL"), MAKEINTRESOURCEA(PICS_ORD_INITIALIZE))));
    ASSERT_TRUE(init && init());
    // The copies must be made before the first entry is replaced, or TearDown would restore fakes.
    savedApi_ = admReportApi();
    savedPrint_ = admPrintApi();
    g_realSend = savedApi_.QorSendString;
    g_realSetActive = savedApi_.QorSetActive;
    admReportApi().QorSendString = RecordSend;
    admReportApi().QorSetActive = CountSetActive;
    AdmPrintApi& print = admPrintApi();
    print.CreatePrinterDC = FakeCreateDC;
    print.SetAbortProc = FakeSetAbortProc;
    print.StartDoc = FakeStartDoc;
    print.StartPage = FakeStartPage;
    print.EndPage = FakeEndPage;
    print.EndDoc = FakeEndDoc;
    print.GetTextMetrics = FakeMetrics;
    print.GetDeviceCaps = FakeCaps;
    print.TextOut = FakeTextOut;
    // These are globals of the process and would otherwise carry over what an earlier test
    // recorded.
    g_sent.clear();
    g_printed.clear();
    g_setActiveCalls = 0;
    g_fetches = 0;
  }
  void TearDown() override {
    admReportApi() = savedApi_;
    admPrintApi() = savedPrint_;
    // Edited scripts close without the save question.
    for (HWND w = g_hwndMDIClient ? GetWindow(g_hwndMDIClient, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == ADM_REPORT_CLASS) {
        // An editor counts as changed through either of two marks, the edit control's modify flag
        // and the window's own flag word, so both are cleared before the base closes the windows.
        SendMessageA(edit(w), EM_SETMODIFY, FALSE, 0);
        SetWindowLongPtrA(w, ADM_WL_FLAGS, 0);
      }
    ConsoleOnStore::TearDown();
  }

  // A new editor from the frame's New Report command.
  HWND newEditor() {
    // The search begins at the top of the z-order, where a newly created MDI child is placed, so
    // the new editor is met before older ones.
    qortest::SendCommand(g_hwndFrame, IDM_NEW_REPORTSCRIPT);
    settle();
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == ADM_REPORT_CLASS) return w;
    return nullptr;
  }
  static HWND edit(HWND editor) { return GetDlgItem(editor, ADM_REPORT_EDIT_ID); }
  // Names server, application and database, which makes the target complete. A run with the fields
  // left empty asks for the database first.
  static void target(HWND editor) {
    RepEditorState* s = admReportState(editor);
    strcpy(s->target.server, "ALPHA");
    strcpy(s->target.application, "Retail");
    strcpy(s->target.database, "Brews");
  }
  // Finds the first viewer in the z-order, or null. Tests that run more than once close the viewer
  // after each run, or the next search would find the old one.
  static HWND viewer() {
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == ADM_VIEWER_CLASS) return w;
    return nullptr;
  }

  AdmReportApi savedApi_;
  AdmPrintApi savedPrint_;
};

struct RunCase {
  uint32_t destinations;
};

TEST_F(ReportEditor, RunsToEveryCombinationOfViewerPrinterAndFile) {
  logIn();
  std::string outputPath = root_ + "out.txt";
  // The destinations are bits: 1 viewer, 2 printer, 4 file. Counting from 1 to 7 therefore meets
  // each non-empty combination once; 5, for example, is viewer and file without printer.
  for (uint32_t destinations = 1; destinations <= 7; ++destinations) {
    SCOPED_TRACE(destinations);
    HWND editor = newEditor();
    ASSERT_NE(editor, nullptr);
    target(editor);
    RepEditorState* s = admReportState(editor);
    s->options.destinations = destinations;
    s->options.collectMessages = 0;
    strcpy(s->options.fileName, outputPath.c_str());
    // Removes the previous round's file, so that finding no file afterwards proves this run wrote
    // none.
    DeleteFileA(outputPath.c_str());
    SetWindowTextA(edit(editor), "\"Head\"\r\n<MEMBERS>\r\n!");
    // Cleared right before the run, so that g_sent[0] is the first thing this run sent.
    g_sent.clear();
    g_printed.clear();
    qortest::SendCommand(editor, IDM_REPORT_RUN);
    settle();
    ASSERT_FALSE(g_sent.empty());
    if (destinations & 2) {
      EXPECT_EQ(g_sent[0], "{PAGELENGTH 48}\r\n") << "600 / (10 + 2) - 2 lines, sent first";
      // The leading blanks of the members must survive printing, and the document must be ended
      // once, after the last line.
      EXPECT_EQ(g_printed, (Strings{"Head", "Market", " East", " West", "EndDoc"}));
    } else {
      EXPECT_EQ(g_sent[0].find("{PAGELENGTH"), std::string::npos);
      EXPECT_TRUE(g_printed.empty());
    }
    HWND shown = viewer();
    if (destinations & 1) {
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(ViewerLines(shown), (Strings{"Head", "Market", " East", " West"}));
      // Closed here because the next round may expect no viewer at all.
      SendMessageA(shown, WM_CLOSE, 0, 0);
    } else {
      EXPECT_EQ(shown, nullptr);
    }
    if (destinations & 4)
      EXPECT_EQ(ReadFile(outputPath), "Head\r\nMarket\r\n East\r\n West\r\n");
    else
      EXPECT_EQ(GetFileAttributesA(outputPath.c_str()), INVALID_FILE_ATTRIBUTES);
    // With the modify flag cleared the editor closes without the save question, which nothing here
    // would answer.
    SendMessageA(edit(editor), EM_SETMODIFY, FALSE, 0);
    SendMessageA(editor, WM_CLOSE, 0, 0);
    settle();
  }
}

// Write failures, on a device that takes no byte (Wine shows the Unix root as Z:): a short
// output fails when its file closes, a long one at its first write. Each says which file
// failed, once, and the other destination still gets the whole output.
const char kFullDevice[] = "Z:\\dev\\full";
// Read by the replaced open function, so one function can stay installed for the cases where the
// viewer's copy fails and those where it does not.
bool g_viewerFails = false;
std::string g_viewerCopy;  // the path of the viewer's temporary copy, sent to the full device
// Tells the viewer's temporary copy from the user's output file by its path, which must contain
// both "\QOR" and ".TMP". Other paths open normally. The path is remembered so the test can check
// that the failed copy was removed.
FILE* OpenViewerOnFullDevice(const char* path, const char* mode) {
  if (!g_viewerFails || !strstr(path, "\\QOR") || !strstr(path, ".TMP")) return fopen(path, mode);
  g_viewerCopy = path;
  return fopen(kFullDevice, mode);
}
// LongFetch hands out a pointer into this string, so it must stay unchanged and alive until the
// run has ended.
std::string g_longLine;
// Gives the long line, then a short one, then a null text with status 0, which is how a run learns
// that the output is complete.
QORSTS QORAPI LongFetch(QORHCTX, char** text) {
  static char tail[] = "tail\n";
  *text = nullptr;
  switch (g_fetches++) {
    case 0: *text = &g_longLine[0]; return 0;
    case 1: *text = tail; return 0;
  }
  return 0;
}

TEST_F(ReportEditor, WriteFailuresNameTheirFileOnceAndSpareTheOtherDestination) {
  logIn();
  // At 10,001 bytes the line is meant to be too long to wait in the stream's buffer, so the write
  // itself fails. The few bytes of the short output are only written out when the file closes.
  g_longLine = std::string(10000, 'x') + "\n";
  const std::string longOutput = std::string(10000, 'x') + "\r\ntail\r\n";
  // In said, the boxes stand in the order they must appear: when both destinations fail, the
  // viewer's comes before the file's.
  const struct {
    const char* name;
    bool viewerFails, fileFails, longOutput;
    std::vector<UINT> said;
  } cases[] = {
      {"viewer copy, short output", true, false, false, {IDS_REPORT_VIEWER_WRITE}},
      {"viewer copy, long output", true, false, true, {IDS_REPORT_VIEWER_WRITE}},
      {"output file, short output", false, true, false, {IDS_REPORT_OUTPUT_WRITE}},
      {"output file, long output", false, true, true, {IDS_REPORT_OUTPUT_WRITE}},
      {"both, long output", true, true, true, {IDS_REPORT_VIEWER_WRITE, IDS_REPORT_OUTPUT_WRITE}},
  };
  const std::string good = root_ + "out.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND editor = newEditor();
    ASSERT_NE(editor, nullptr);
    target(editor);
    RepEditorState* s = admReportState(editor);
    s->options.destinations = 1 | 4;
    s->options.collectMessages = 0;
    // The output file's path is an option, so the full device can be named directly. The viewer's
    // copy gets its name during the run, and needs the replaced OpenOutput to be sent there.
    strcpy(s->options.fileName, c.fileFails ? kFullDevice : good.c_str());
    DeleteFileA(good.c_str());
    SetWindowTextA(edit(editor), "<MEMBERS> !");
    g_viewerFails = c.viewerFails;
    g_viewerCopy.clear();
    admReportApi().OpenOutput = OpenViewerOnFullDevice;
    if (c.longOutput) {
      admReportApi().QorGetString = LongFetch;
      admReportApi().QorFree = NoFree;
    }
    g_fetches = 0;
    qortest::DialogWatcher watcher;
    // One OK is queued for each expected box. The count of boxes seen is compared below, so a
    // second message about the same failure would fail the test.
    for (size_t i = 0; i < c.said.size(); ++i) watcher.ThenPress(IDOK);
    qortest::SendCommand(editor, IDM_REPORT_RUN);
    settle();
    // The saved table has neither the fakes of this case nor the recorders, so the recorders are
    // put back by hand. It happens before the checks, so a failed one does not leave the fake
    // fetch in place.
    admReportApi() = savedApi_;
    admReportApi().QorSendString = RecordSend;
    admReportApi().QorSetActive = CountSetActive;
    // Must be an ASSERT: the loop below indexes Seen() by the expected count.
    ASSERT_EQ(watcher.Seen().size(), c.said.size());
    for (size_t i = 0; i < c.said.size(); ++i) EXPECT_EQ(watcher.Seen()[i].text, message(c.said[i])) << i;
    HWND shown = viewer();
    if (c.viewerFails) {
      EXPECT_EQ(shown, nullptr);
      ASSERT_FALSE(g_viewerCopy.empty());
      EXPECT_EQ(GetFileAttributesA(g_viewerCopy.c_str()), INVALID_FILE_ATTRIBUTES) << "no copy left behind";
    } else {
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(ViewerLines(shown), c.longOutput ? (Strings{std::string(10000, 'x'), "tail"})
                                                 : (Strings{"Market", " East", " West"}));
      SendMessageA(shown, WM_CLOSE, 0, 0);
    }
    if (!c.fileFails) {
      EXPECT_EQ(ReadFile(good), c.longOutput ? longOutput : "Market\r\n East\r\n West\r\n");
    }
    SendMessageA(edit(editor), EM_SETMODIFY, FALSE, 0);
    SendMessageA(editor, WM_CLOSE, 0, 0);
    settle();
  }
  g_viewerFails = false;
}

TEST_F(ReportEditor, LongScriptsGoInWholePiecesAndJoinUnchanged) {
  logIn();
  HWND editor = newEditor();
  target(editor);
  admReportState(editor)->options.collectMessages = 0;
  // The loop adds 6-byte words to these 7 bytes until there are 40,003, and the closing " !" makes
  // 40,005. The only white space is after "Head" and before the "!".
  std::string script = "\"Head\" ";
  while (script.size() < 40000) script += kNihongo;  // no white space for most of it
  script += " !";
  SetWindowTextA(edit(editor), script.c_str());
  qortest::SendCommand(editor, IDM_REPORT_RUN);
  settle();
  std::string joined;
  for (const std::string& piece : g_sent) {
    // The largest piece a run may send, in bytes. Joining the pieces must give back the script
    // byte for byte, blanks included.
    EXPECT_LE(piece.size(), 16383u);
    joined += piece;
  }
  // The first piece is the 6 bytes before the blank. That leaves 39,999 bytes; two pieces of
  // 16,383 carry only 32,766, so a third is needed.
  EXPECT_EQ(g_sent.size(), 4u) << "the head, then three pieces without white space";
  EXPECT_EQ(g_sent[0], "\"Head\"");
  EXPECT_EQ(joined, script);
}

// A run shows the database's stored values in the viewer, #Missing where none is stored.
TEST_F(ReportEditor, RunShowsTheStoredValuesInTheViewer) {
  logIn();
  HWND editor = newEditor();
  target(editor);
  RepEditorState* s = admReportState(editor);
  // Overrides the Brews that target() has just set; this test needs the database with stored
  // cells.
  strcpy(s->target.database, "Cells");
  s->options.destinations = 1;
  s->options.collectMessages = 0;
  SetWindowTextA(edit(editor), "\"Head\"\r\n<ROW(\"Year\",\"Market\")\r\n\"Qtr1\" \"Qtr2\" \"East\" \"West\"\r\n!");
  qortest::SendCommand(editor, IDM_REPORT_RUN);
  settle();
  HWND shown = viewer();
  ASSERT_NE(shown, nullptr);
  // Two quarters by two markets give four rows. Only Qtr1/East (7) and Qtr2/West (8.5) are in the
  // fixture, and the other two must still appear, marked #Missing.
  EXPECT_EQ(ViewerLines(shown), (Strings{"Head", "Qtr1\tEast\t7", "Qtr1\tWest\t#Missing", "Qtr2\tEast\t#Missing",
                                         "Qtr2\tWest\t8.5"}));
}

TEST_F(ReportEditor, FailingFetchKeepsWhatCameAndABadFileSparesTheViewer) {
  logIn();
  HWND editor = newEditor();
  target(editor);
  RepEditorState* s = admReportState(editor);
  s->options.destinations = 1 | 4;
  s->options.collectMessages = 0;
  // The folder does not exist, so opening the output file fails while the viewer's copy can still
  // be made.
  strcpy(s->options.fileName, (root_ + "no-such-folder\\out.txt").c_str());
  SetWindowTextA(edit(editor), "\"x\" !");
  admReportApi().QorGetString = FailingFetch;
  admReportApi().QorFree = NoFree;
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDOK);
  qortest::SendCommand(editor, IDM_REPORT_RUN);
  settle();
  // One box for two failures: it is about the file. The error from the third fetch brings no box
  // from the run, and the two strings fetched before it are still shown.
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_EQ(watcher.Seen()[0].text, message(IDS_REPORT_OUTPUT_FILE));
  HWND shown = viewer();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(ViewerLines(shown), (Strings{"first", "second"}));
}

// Without a temporary folder the viewer's copy cannot be made: the run says so and the file
// still gets the whole output.
TEST_F(ReportEditor, NoTemporaryFileForTheViewerSparesTheFile) {
  logIn();
  HWND editor = newEditor();
  target(editor);
  RepEditorState* s = admReportState(editor);
  s->options.destinations = 1 | 4;
  s->options.collectMessages = 0;
  const std::string out = root_ + "out.txt";
  strcpy(s->options.fileName, out.c_str());
  SetWindowTextA(edit(editor), "<MEMBERS> !");
  char savedTemp[MAX_PATH] = "";
  // Returns 0 when the variable is not set, and the needed size when the buffer is too small. The
  // restore below tests for both.
  const DWORD had = GetEnvironmentVariableA("TEMP", savedTemp, sizeof savedTemp);
  SetEnvironmentVariableA("TEMP", (root_ + "no-such-folder").c_str());
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDOK);
  qortest::SendCommand(editor, IDM_REPORT_RUN);
  settle();
  // Passing null removes the variable, which is right when there was none before. It is restored
  // ahead of the checks, so a failed ASSERT cannot leave later tests without a temporary folder.
  SetEnvironmentVariableA("TEMP", had && had < sizeof savedTemp ? savedTemp : nullptr);
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_EQ(watcher.Seen()[0].text, message(IDS_REPORT_VIEWER_FILE));
  EXPECT_EQ(viewer(), nullptr);
  EXPECT_EQ(ReadFile(out), "Market\r\n East\r\n West\r\n");
}

TEST_F(ReportEditor, IncompleteTargetAsksForTheDatabaseAndCancelCallsNoServer) {
  logIn();
  // target() is deliberately not called: the empty target is what makes the run put its question.
  HWND editor = newEditor();
  SetWindowTextA(edit(editor), "\"x\"");
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDCANCEL);
  qortest::SendCommand(editor, IDM_REPORT_RUN);
  settle();
  ASSERT_EQ(watcher.Seen().size(), 1u);
  // Zero for the whole test so far, so cancelling stops the run before it selects a database or
  // sends a piece.
  EXPECT_EQ(g_setActiveCalls, 0);
  EXPECT_TRUE(g_sent.empty());

  // An empty script asks nothing and says so.
  SetWindowTextA(edit(editor), "");
  // The target is still incomplete, so getting this one box also shows that the empty script is
  // noticed before the database question is reached.
  watcher.ThenPress(IDOK);
  qortest::SendCommand(editor, IDM_REPORT_RUN);
  settle();
  ASSERT_EQ(watcher.Seen().size(), 2u);
  EXPECT_EQ(watcher.Seen()[1].text, message(IDS_REPORT_EMPTY_SCRIPT));
}

TEST_F(ReportEditor, CollectedMessagesAreShownAfterTheRun) {
  logIn();
  HWND editor = newEditor();
  target(editor);
  // collectMessages is left at its default here, while the other viewer runs set it to 0 to keep
  // the message window away.
  admReportState(editor)->options.destinations = 1;
  SetWindowTextA(edit(editor), "\"Head\" {SUPPRESS} <WIDTH> !");
  qortest::DialogWatcher watcher;
  std::string shown;
  // The text has to be read inside the handler, while the dialog still exists; afterwards only the
  // copy in shown remains.
  watcher.Then([&](const qortest::SeenDialog& d) {
    shown = qortest::GetText(GetDlgItem(d.hwnd, IDC_REPTWARN_TEXT));
    qortest::ClickButton(d.hwnd, IDCANCEL);
  });
  qortest::SendCommand(editor, IDM_REPORT_RUN);
  settle();
  EXPECT_EQ(shown, "-- 1051061: " + qor::messageFor(qor::Msg::ReportCommandsIgnored, {" {SUPPRESS} <WIDTH>", ""}) + "\r\n");
  // After the run the global message context must be empty and no longer collecting, or messages
  // of later work would be gathered into a list nobody shows.
  EXPECT_EQ(g_admMessageContext.messages, nullptr);
  EXPECT_EQ(g_admMessageContext.collecting, 0u);
}

TEST_F(ReportEditor, StoredScriptRunsFromServerAndClient) {
  HWND browser = logIn();
  (void)browser;
  QORHCTX context = admGetServerContext("ALPHA");
  ASSERT_NE(context, 0u);
  uint16_t access = 0;
  // Goes straight to the library's function, past the counter. It makes Retail/Brews the active
  // database of this context for the calls that follow.
  ASSERT_EQ(g_realSetActive(context, "Retail", "Brews", &access), 0);
  RepOutputOptions options;
  // Paired with admFreeReportOptions at the end of the test; the same options serve both the
  // server and the client part.
  admInitReportOptions(&options);
  options.destinations = 2 | 4;
  std::string out = root_ + "stored.txt";
  strcpy(options.fileName, out.c_str());
  // A stored script takes two steps: this call starts it, and admCollectReportOutput below fetches
  // the output and spreads it over the destinations. The second argument says where the script
  // lives: the server's own context here, the local context further down.
  ASSERT_EQ(admRunReportObject(context, context, "Retail", "Brews", "Members", &options), 0);
  // The printer is among the destinations, so the page length must go ahead of a stored script
  // too.
  EXPECT_EQ(g_sent.front(), "{PAGELENGTH 48}\r\n");
  HWND none = nullptr;
  ASSERT_EQ(admCollectReportOutput(g_hwndFrame, context, &options, "ALPHA", "Retail", "Brews", "Members", &none), 0);
  EXPECT_EQ(ReadFile(out), "Head\r\nMarket\r\n East\r\n West\r\n");

  // The client side: the script's local file, whose last word ends the file.
  char* local = nullptr;
  // The path comes back in memory of the library, so it is copied and then released with the
  // library's own free.
  ASSERT_EQ(lib().localPath(g_hLocalContext, 4, "Retail", "Brews", "Mine", 0, &local), 0);
  std::string path = local;
  lib().free(g_hApiInstance, local);
  std::string folder = path.substr(0, path.find_last_of('\\'));
  // Creates the folder chain from the top. The search starts at index 3 to pass over the drive, as
  // in "C:\". On the last pass at is npos, so substr gives the whole folder, and the loop ends
  // after creating it. Folders that already exist merely make the call fail, which does not
  // matter.
  for (size_t at = folder.find('\\', 3); ; at = folder.find('\\', at + 1)) {
    CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
    if (at == std::string::npos) break;
  }
  // Grows by 9 bytes a word from 8 bytes to 20,006, and the "!" makes 20,007. That is more than
  // one piece of 16,383 can carry, hence the two pieces expected below.
  std::string script = "\"Local\" ";
  while (script.size() < 20000) script += "\"" + kNihongo + "\" ";
  script += "!";
  { std::ofstream(path, std::ios::binary) << script; }
  g_sent.clear();
  // Without the printer bit no page length is sent, so the joined pieces can be compared with the
  // script exactly.
  options.destinations = 4;
  ASSERT_EQ(admRunReportObject(context, g_hLocalContext, "Retail", "Brews", "Mine", &options), 0);
  std::string joined;
  for (const std::string& piece : g_sent) joined += piece;
  EXPECT_EQ(joined, script);
  EXPECT_EQ(g_sent.size(), 2u);
  ASSERT_EQ(admCollectReportOutput(g_hwndFrame, context, &options, "", "Retail", "Brews", "Mine", &none), 0);
  EXPECT_EQ(ReadFile(out).substr(0, 7), "Local\r\n");
  admFreeReportOptions(&options);
}

TEST_F(ReportEditor, LoadsAndSavesTheWholeTextAndReportsLoadErrors) {
  std::string path = root_ + "script.rep";
  std::string script = "\"" + kNihongo + "\"\r\n<MEMBERS>\r\n!";
  { std::ofstream(path, std::ios::binary) << script; }
  // Allocated with the program's own memAlloc and memStrDup because it is handed to the opener.
  // The test does not free it, and still reads it while the editor is open.
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  memset(record, 0, sizeof *record);
  record->kind = ADM_KIND_REPORT;
  strcpy(record->object, "script");
  record->fileName = memStrDup(path.c_str(), __FILE__, __LINE__);
  HWND editor = nullptr;
  ASSERT_EQ(admOpenReportEditor(g_hwndMDIClient, record, &editor), 0);
  EXPECT_EQ(qortest::GetText(edit(editor)), script);
  EXPECT_EQ(qortest::GetText(editor).substr(0, message(IDS_REPORT_EDITOR_TITLE).size()),
            message(IDS_REPORT_EDITOR_TITLE));

  SetWindowTextA(edit(editor), "changed");
  // Both marks of change are set by hand, so that the save has something to clear.
  SendMessageA(edit(editor), EM_SETMODIFY, TRUE, 0);
  SetWindowLongPtrA(editor, ADM_WL_FLAGS, 1);
  // A shallow copy whose file name is then pointed at a local string. The editor's own record
  // keeps its path, and the string has to outlive the save calls.
  AdmObjectRecord target = *record;
  std::string saved = root_ + "saved.rep";
  target.fileName = &saved[0];
  EXPECT_EQ(admSaveReportFile(editor, &target), 0);
  EXPECT_EQ(ReadFile(saved), "changed");
  EXPECT_EQ(GetWindowLongPtrA(editor, ADM_WL_FLAGS), 0);
  EXPECT_FALSE(SendMessageA(edit(editor), EM_GETMODIFY, 0, 0));
  std::string badPath = root_ + "no-such-folder\\x.rep";
  target.fileName = &badPath[0];
  // Same result code as for the load of a missing file below: 7 when the file cannot be opened.
  EXPECT_EQ(admSaveReportFile(editor, &target), 7);

  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDOK);
  EXPECT_EQ(admLoadReportFile(editor, (root_ + "missing.rep").c_str()), 7);
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_EQ(watcher.Seen()[0].text, message(IDS_REPORT_LOAD_OPEN));
}

// A record of a client-side script at path, as the opener takes it.
AdmObjectRecord* ScriptRecord(const std::string& path) {
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  // Fields not set below stay zero or empty, so the record names a local file and no server
  // object.
  memset(record, 0, sizeof *record);
  record->kind = ADM_KIND_REPORT;
  strcpy(record->object, "script");
  record->fileName = memStrDup(path.c_str(), __FILE__, __LINE__);
  return record;
}

// Builds the text a box should show. Only the first %u is replaced, and a message without one
// comes back unchanged.
std::string WithLine(int id, size_t line) {
  std::string text = message(id);
  size_t at = text.find("%u");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(line));
  return text;
}

// The file is 11 bytes: nine of <MEMBERS>, the zero and the "!". The length is passed explicitly
// because a plain C string would end at the zero. An edit control's text ends there too, so
// loading such a script would lose its tail.
TEST_F(ReportEditor, ScriptWithANulByteIsRefusedAndNoWindowStays) {
  std::string path = root_ + "zero.rep";  // "nul.*" names the NUL device
  { std::ofstream(path, std::ios::binary) << std::string("<MEMBERS>\0!", 11); }
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDOK);
  HWND editor = nullptr;
  // Refusal is result 6, and the caller's handle must stay null.
  EXPECT_EQ(admOpenReportEditor(g_hwndMDIClient, ScriptRecord(path), &editor), 6);
  EXPECT_EQ(editor, nullptr);
  settle();
  for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    EXPECT_NE(qortest::ClassOf(w), ADM_REPORT_CLASS);
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_EQ(watcher.Seen()[0].text, message(IDS_REPORT_LOAD_NUL));
}

// The edit control changes bytes that form no character; they stay as read until the user
// agrees to a change.
TEST_F(ReportEditor, BytesThatAreNotTextSurviveUntilTheUserAgreesToChangeThem) {
  const struct {
    const char* name;
    std::string bytes;
    size_t line;
  } cases[] = {
      {"lone lead byte at the end", "<MEMBERS>\r\n!\x97", 2},
      {"lead byte before CR LF", "\"" + kNihongo + "\x83\r\n<MEMBERS>\r\n!", 1},
      {"lone trail byte", "<MEMBERS>\r\n\"\x80\"\r\n!", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = root_ + "odd.rep";
    { std::ofstream(path, std::ios::binary) << c.bytes; }
    HWND editor = nullptr;
    {
      qortest::DialogWatcher watcher;
      watcher.ThenPress(IDOK);
      ASSERT_EQ(admOpenReportEditor(g_hwndMDIClient, ScriptRecord(path), &editor), 0);
      ASSERT_EQ(watcher.Seen().size(), 1u);
      EXPECT_EQ(watcher.Seen()[0].text, WithLine(IDS_REPORT_LOAD_INVALID, c.line));
    }
    // Saving goes to a second file, so the script as first read stays on disk for comparison by
    // eye, and the record in the editor is untouched.
    AdmObjectRecord target = *admGetRecord(editor);
    std::string saved = root_ + "saved.rep";
    target.fileName = &saved[0];
    {
      qortest::DialogWatcher watcher;
      // Nothing was edited, so the save must write the bytes as read and not the control's version
      // of them, and has no reason to ask.
      EXPECT_EQ(admSaveReportFile(editor, &target), 0);
      EXPECT_EQ(ReadFile(saved), c.bytes);
      EXPECT_TRUE(watcher.Seen().empty());
    }
    // An insertion at the very start, away from the odd bytes. From here on the control's text
    // differs from the bytes read, so saving means giving those up.
    SendMessageA(edit(editor), EM_SETSEL, 0, 0);
    SendMessageA(edit(editor), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("{SUPALL}\r\n"));
    {
      { std::ofstream(saved, std::ios::binary) << "old"; }
      qortest::DialogWatcher watcher;
      watcher.ThenPress(IDNO);
      EXPECT_EQ(admSaveReportFile(editor, &target), ADM_SAVE_DECLINED);
      ASSERT_EQ(watcher.Seen().size(), 1u);
      // The question names the same line as the load did, although the inserted line has moved the
      // text down by one: the number refers to the script as it was read.
      EXPECT_EQ(watcher.Seen()[0].text, WithLine(IDS_REPORT_SAVE_INVALID, c.line));
      // Declining must leave the existing file as it was, so the question has to come before the
      // file is opened for writing.
      EXPECT_EQ(ReadFile(saved), "old");
    }
    {
      qortest::DialogWatcher watcher;
      watcher.ThenPress(IDYES);
      EXPECT_EQ(admSaveReportFile(editor, &target), 0);
      EXPECT_EQ(watcher.Seen().size(), 1u);
      // After a Yes the file holds what the control shows, whatever it made of the odd bytes.
      EXPECT_EQ(ReadFile(saved), qortest::GetText(edit(editor)));
      EXPECT_EQ(ReadFile(saved).substr(0, 10), "{SUPALL}\r\n");
    }
    SendMessageA(edit(editor), EM_SETMODIFY, FALSE, 0);
    SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
    SendMessageA(editor, WM_CLOSE, 0, 0);
    settle();
  }
}

// The save road as a user walks it: a new script saved to the server, closed, opened again
// with its lock, changed and saved, then saved as a script of the client side.
class ReportSaveRoad : public ReportEditor {
 protected:
  void SetUp() override {
    ReportEditor::SetUp();
    if (HasFatalFailure()) return;
    // Same scheme as in the base: keep the table, then replace the object dialog with one that
    // answers from g_choice. g_dialogs collects the times it was asked.
    savedTransfer_ = admTransferApi();
    admTransferApi().objectDialog = ScriptedDialog;
    g_choice = Choice();
    g_choice.type = QOR_OBJ_REPORT;
    g_dialogs.clear();
  }
  void TearDown() override {
    admTransferApi() = savedTransfer_;
    ReportEditor::TearDown();
  }
  // File > Save (7) or Save As (8) on the editor, answering the questions that come.
  Strings save(HWND editor, int command, std::vector<int> answers = {}) {
    // The command is sent to the frame, which passes it to the active child, so this editor has to
    // be active first.
    SendMessageA(g_hwndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(editor), 0);
    // Lives only for this call, so the texts returned belong to this save. An empty list means
    // that nothing was asked.
    qortest::DialogWatcher watcher;
    for (int a : answers) watcher.ThenPress(a);
    qortest::SendCommand(g_hwndFrame, command);
    settle();
    Strings boxes;
    for (const qortest::SeenDialog& seen : watcher.Seen()) boxes.push_back(seen.text);
    return boxes;
  }
  static void type(HWND editor, const std::string& text) {
    // Puts the caret at the end and inserts there as typing would. Unlike SetWindowText,
    // EM_REPLACESEL marks the control as modified, which the save tests rely on.
    const LPARAM end = GetWindowTextLengthA(edit(editor));
    SendMessageA(edit(editor), EM_SETSEL, end, end);
    SendMessageA(edit(editor), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    settle();
  }
  static bool modified(HWND editor) {
    // Either mark alone counts as a change, matching the two that TearDown clears.
    return GetWindowLongPtrA(editor, ADM_WL_FLAGS) != 0 || SendMessageA(edit(editor), EM_GETMODIFY, 0, 0);
  }
  static bool titleEndsWith(HWND editor, const std::string& name) {
    const std::string title = qortest::GetText(editor);
    // The size check comes first, because the unsigned subtraction would wrap for a title shorter
    // than the name.
    return title.size() >= name.size() && title.compare(title.size() - name.size(), name.size(), name) == 0;
  }
  AdmTransferApi savedTransfer_;
};

TEST_F(ReportSaveRoad, NewScriptToTheServerReopenedWithLockThenSavedAsToTheClient) {
  ASSERT_TRUE(logIn());
  HWND editor = newEditor();
  ASSERT_TRUE(editor);
  const std::string first = "\"" + kNihongo + "\"\r\n<MEMBERS>\r\n";
  type(editor, first);
  ASSERT_TRUE(modified(editor));

  // A new script has no place yet: Save asks for one.
  g_choice.name = "Rollup";
  EXPECT_EQ(Strings{}, save(editor, 7));
  EXPECT_EQ(first, storeContent(QOR_OBJ_REPORT, "Retail", "Brews", "Rollup"));
  EXPECT_EQ("-", storeLockOwner(QOR_OBJ_REPORT, "Retail", "Brews", "Rollup")) << "a new object is not locked";
  EXPECT_FALSE(modified(editor));
  EXPECT_TRUE(titleEndsWith(editor, "Rollup")) << qortest::GetText(editor);
  const std::string serverTitle = qortest::GetText(editor);
  SendMessageA(editor, WM_CLOSE, 0, 0);
  settle();
  EXPECT_FALSE(IsWindow(editor)) << "an unmodified editor closes without a question";

  admOpenObject(g_hwndFrame, "ALPHA", "Retail", "Brews", "Rollup", QOR_OBJ_REPORT, admGetServerContext("ALPHA"), 1, 1);
  settle();
  // Forgets the closed window's handle, so that the check below can only pass with an editor found
  // now.
  editor = nullptr;
  for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if (qortest::ClassOf(w) == ADM_REPORT_CLASS) editor = w;
  ASSERT_TRUE(editor);
  EXPECT_EQ(first, qortest::GetText(edit(editor)));
  EXPECT_EQ("admin", storeLockOwner(QOR_OBJ_REPORT, "Retail", "Brews", "Rollup"));

  type(editor, "!");
  EXPECT_EQ(Strings{}, save(editor, 7));
  EXPECT_EQ(first + "!", storeContent(QOR_OBJ_REPORT, "Retail", "Brews", "Rollup"));
  EXPECT_EQ("admin", storeLockOwner(QOR_OBJ_REPORT, "Retail", "Brews", "Rollup")) << "a plain save keeps the lock";
  EXPECT_FALSE(modified(editor));

  // Save As onto the client side, whose folder of the database the dialog offers: the
  // server's script is unlocked once the file is written.
  char* local = nullptr;
  ASSERT_EQ(0, lib().localPath(g_hLocalContext, QOR_OBJ_REPORT, "Retail", "Brews", "Local", 1, &local));
  const std::string path = local;
  lib().free(g_hApiInstance, local);
  // Makes the text differ from the server's copy, so the checks can tell that Save As wrote the
  // client file and left the server's script alone.
  type(editor, "\r\n");
  g_choice.onServer = 0;
  g_choice.server = "";
  g_choice.name = "Local";
  // Exactly one question, whether to unlock the old object; the Yes is what frees the lock checked
  // below.
  EXPECT_EQ(Strings{message(IDS_UNLOCK_OLD)}, save(editor, 8, {IDYES}));
  EXPECT_EQ(first + "!\r\n", ReadFile(path));
  EXPECT_EQ("-", storeLockOwner(QOR_OBJ_REPORT, "Retail", "Brews", "Rollup"));
  EXPECT_EQ(first + "!", storeContent(QOR_OBJ_REPORT, "Retail", "Brews", "Rollup"));
  EXPECT_FALSE(modified(editor));
  EXPECT_TRUE(titleEndsWith(editor, "Local")) << qortest::GetText(editor);
  // The save in between went to the known place without the dialog; otherwise there would be
  // three.
  EXPECT_EQ(2u, g_dialogs.size()) << "the first Save and the Save As asked for a place";
}

// ----- output options -----

TEST_F(ReportEditor, OutputOptionsRefuseNoDestinationNoNameAndBadNames) {
  HWND editor = newEditor();
  ASSERT_NE(editor, nullptr);
  RepOutputOptions* options = &admReportState(editor)->options;
  qortest::DialogWatcher watcher;
  Strings said;
  bool printerEnabled = true;
  // This handler works the options dialog while it is open. Each refused OK raises a message box
  // from inside the click, and the three handlers queued after this one answer those. All must be
  // queued before the command is sent.
  watcher.Then([&](const qortest::SeenDialog& d) {
    printerEnabled = IsWindowEnabled(GetDlgItem(d.hwnd, IDC_REPOPT_PRINTER));
    // One step for each refusal: no destination, a file without a name, and a name with "|", which
    // Windows does not allow in file names.
    struct {
      bool viewer, file;
      const char* name;
    } steps[] = {{false, false, ""}, {false, true, ""}, {false, true, "a|b.txt"}};
    for (const auto& step : steps) {
      CheckDlgButton(d.hwnd, IDC_REPOPT_VIEWER, step.viewer);
      CheckDlgButton(d.hwnd, IDC_REPOPT_FILE, step.file);
      SetDlgItemTextA(d.hwnd, IDC_REPOPT_FILENAME, step.name);
      qortest::ClickButton(d.hwnd, IDOK);
      settle();
      EXPECT_TRUE(IsWindow(d.hwnd)) << "the dialog stays open";
    }
    EXPECT_EQ(qortest::GetText(GetDlgItem(d.hwnd, IDC_REPOPT_FILENAME)), "") << "a refused name is cleared";
    SetDlgItemTextA(d.hwnd, IDC_REPOPT_FILENAME, "C:\\out.txt");
    CheckDlgButton(d.hwnd, IDC_REPOPT_COLLECT, BST_UNCHECKED);
    qortest::ClickButton(d.hwnd, IDOK);
  });
  for (int i = 0; i < 3; ++i)
    watcher.Then([&](const qortest::SeenDialog& d) {
      said.push_back(d.text);
      qortest::ClickButton(d.hwnd, IDOK);
    });
  qortest::SendCommand(editor, IDM_REPORT_OPTIONS);
  settle();
  EXPECT_EQ(said, (Strings{message(IDS_REPORT_NO_DESTINATION), message(IDS_REPORT_NO_FILE_NAME),
                           message(IDS_REPORT_BAD_FILE_NAME)}));
  char printer[MAX_PATH] = "";
  EXPECT_EQ(printerEnabled, admGetPrinterName(printer, sizeof printer) == 0) << "the printer box needs a printer";
  // Only the file bit is left: the last step had already unchecked the viewer, and the accepted OK
  // kept that.
  EXPECT_EQ(options->destinations, 4u);
  EXPECT_STREQ(options->fileName, "C:\\out.txt");
  EXPECT_EQ(options->collectMessages, 0u);
}

// On Wine's PostScript printer, whose Courier has no Japanese glyphs: the run's printer font
// keeps the chosen face and size, and Japanese output is read as Japanese, not as Latin-1.
TEST(ReportPrinterFont, JapaneseOutputPrintsInAFaceOfTheSystemsCharacterSet) {
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  ASSERT_TRUE(qortest::UseFilePrinter(std::string(cwd) + "\\report-font.ps")) << "Wine's spooler and PostScript driver";
  // The defaults are dropped and read again, so that they come from the file printer just
  // installed and not from an earlier one.
  admFreePrintDefaults();
  admInitPrintDefaults();
  RepOutputOptions options;
  admInitReportOptions(&options);
  ASSERT_NE(options.chooseFont, nullptr);
  ASSERT_NE(options.printerFont, nullptr);
  EXPECT_STREQ(options.chooseFont->lpLogFont->lfFaceName, "Courier") << "the choice shown in the font dialog";
  LOGFONTA chosen = *options.chooseFont->lpLogFont, made = {};
  ASSERT_EQ(GetObjectA(options.printerFont, sizeof made, &made), static_cast<int>(sizeof made));
  EXPECT_STREQ(made.lfFaceName, chosen.lfFaceName);
  HDC dc = nullptr;
  ASSERT_EQ(admCreatePrinterDC(&dc), 0);
  // The chosen height is a negative number of points, and the printer font needs device units. A
  // choice of -12 at 600 dots per inch becomes -(12 * 600 / 72) = -100.
  EXPECT_EQ(made.lfHeight, -MulDiv(-chosen.lfHeight, GetDeviceCaps(dc, LOGPIXELSY), 72)) << "the chosen size";

  // What counts is the face the driver really supplies, so the questions are put to the DC with
  // the font selected, not to the LOGFONT.
  HGDIOBJ previous = SelectObject(dc, options.printerFont);
  EXPECT_EQ(GetTextCharset(dc), SHIFTJIS_CHARSET);
  // The printed bytes go through the font's code page: they must become the Japanese characters.
  const wchar_t japanese[] = L"\u65e5\u672c\u8a9e", latin1[] = L"\u201c\u00fa\u2013{\u0152\u00ea";
  // printed has the glyphs for the bytes as the run sends them, wanted those of the three Japanese
  // characters, and misread those of the same six bytes taken as Western characters.
  WORD printed[8] = {}, wanted[3] = {}, misread[6] = {};
  int n = static_cast<int>(GetGlyphIndicesA(dc, kNihongo.c_str(), static_cast<int>(kNihongo.size()), printed,
                                            GGI_MARK_NONEXISTING_GLYPHS));
  GetGlyphIndicesW(dc, japanese, 3, wanted, GGI_MARK_NONEXISTING_GLYPHS);
  GetGlyphIndicesW(dc, latin1, 6, misread, GGI_MARK_NONEXISTING_GLYPHS);
  ASSERT_EQ(n, 3) << "three characters, not six Latin-1 ones";
  for (int i = 0; i < 3; ++i) {
    // 0xFFFF marks a character the face lacks. Without this check the comparison below could pass
    // with both sides missing.
    EXPECT_NE(wanted[i], 0xFFFF) << "the face has the glyph of character " << i;
    EXPECT_EQ(printed[i], wanted[i]) << "character " << i;
    EXPECT_NE(printed[i], misread[i]) << "character " << i;
  }
  // The font leaves the DC before the options are freed, since GDI does not properly delete a font
  // that is still selected.
  SelectObject(dc, previous);
  DeleteDC(dc);
  admFreeReportOptions(&options);
}

// ----- find and replace -----

class ReportFind : public ReportEditor {
 protected:
  HWND open(const std::string& text, int command) {
    HWND editor = newEditor();
    SetWindowTextA(edit(editor), text.c_str());
    // With the caret at the start, the first find searches from the top of the text.
    SendMessageA(edit(editor), EM_SETSEL, 0, 0);
    // The watcher takes the modeless dialog once, with an answer that leaves it open; later
    // answers go to the message boxes (and anything unanswered is cancelled, never hangs).
    watcher_.reset(new qortest::DialogWatcher);
    watcher_->Then([](const qortest::SeenDialog&) {});
    qortest::SendCommand(editor, command);
    settle();
    dialog_ = admReportState(editor)->findDialog;
    return editor;
  }
  void find(const std::string& pattern, bool down = true, bool matchCase = false) {
    // Control numbers of the common find dialog: 1152 takes the pattern, 1056 and 1057 are up and
    // down, 1041 is match case, and button 1 is Find Next.
    SetDlgItemTextA(dialog_, 1152, pattern.c_str());
    CheckRadioButton(dialog_, 1056, 1057, down ? 1057 : 1056);
    CheckDlgButton(dialog_, 1041, matchCase ? BST_CHECKED : BST_UNCHECKED);
    qortest::ClickButton(dialog_, 1);
    settle();
  }
  // The selection as byte offsets of the code page 932 text, however the control counts.
  static std::pair<DWORD, DWORD> range(HWND editor) {
    // The control may count in bytes or in UTF-16 units, and the expected offsets are in bytes. In
    // the Japanese text followed by " {" the brace is at unit 4 but at byte 7.
    DWORD a = 0, b = 0;
    SendMessageA(edit(editor), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    std::string bytes = qortest::GetText(edit(editor));
    std::wstring wide(bytes.size() + 1, L'\0');
    int n = MultiByteToWideChar(932, 0, bytes.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    if (wide.size() == bytes.size()) return {a, b};  // one unit per byte either way
    DWORD end = 0;
    // Selecting everything shows the control's own total. If it equals the byte count, the offsets
    // are bytes already. The original selection is put back before returning, because the next
    // find starts from it.
    SendMessageA(edit(editor), EM_SETSEL, 0, -1);
    SendMessageA(edit(editor), EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
    SendMessageA(edit(editor), EM_SETSEL, a, b);
    if (end == bytes.size()) return {a, b};
    // Asks for the size of the first units characters in code page 932, without converting into a
    // buffer.
    auto toBytes = [&](DWORD units) {
      return static_cast<DWORD>(WideCharToMultiByte(932, 0, wide.c_str(), static_cast<int>(units), nullptr, 0, nullptr, nullptr));
    };
    return {toBytes(a), toBytes(b)};
  }
  static std::string selection(HWND editor) {
    std::pair<DWORD, DWORD> r = range(editor);
    return qortest::GetText(edit(editor)).substr(r.first, r.second - r.first);
  }
  // The message boxes a watcher saw (the modeless find dialog is seen too when it is active again).
  std::vector<qortest::SeenDialog> boxes(const qortest::DialogWatcher&) const {
    std::vector<qortest::SeenDialog> out;
    for (const qortest::SeenDialog& d : watcher_->Seen())
      if (d.hwnd != dialog_) out.push_back(d);
    return out;
  }
  void TearDown() override {
    // The watcher goes before the base closes the windows, so it does not step in on dialogs of
    // the teardown.
    watcher_.reset();
    ReportEditor::TearDown();
  }
  HWND dialog_ = nullptr;
  std::unique_ptr<qortest::DialogWatcher> watcher_;
};

TEST_F(ReportFind, FindsDownUpWithCaseAndAsksToWrap) {
  HWND editor = open("{x} abc ABC abc", IDM_EDIT_FIND);
  ASSERT_NE(dialog_, nullptr);
  EXPECT_FALSE(IsWindowEnabled(g_hwndFrame)) << "the frame waits while the dialog is open";
  // The matches are at 4, 8 and 12. With case, the search skips 4 and stops at 8. Without case it
  // goes on to 12. Upwards with case it passes over the ABC at 8 and lands on 4.
  find("ABC", true, true);
  EXPECT_EQ(range(editor), (std::pair<DWORD, DWORD>{8, 11}));
  find("abc", true, false);
  EXPECT_EQ(range(editor), (std::pair<DWORD, DWORD>{12, 15}));
  find("abc", false, true);
  EXPECT_EQ(range(editor), (std::pair<DWORD, DWORD>{4, 7}));

  qortest::DialogWatcher& watcher = *watcher_;
  watcher.ThenPress(IDYES);  // 161: go on from the end
  // Nothing lies above offset 4, so the search asks and, after the Yes, goes on from the end to
  // the match at 12.
  find("abc", false, true);
  ASSERT_EQ(boxes(watcher).size(), 1u);
  EXPECT_EQ(boxes(watcher)[0].text, message(IDS_FIND_FROM_END));
  EXPECT_EQ(range(editor), (std::pair<DWORD, DWORD>{12, 15}));

  watcher.ThenPress(IDYES);  // 160, then 162
  watcher.ThenPress(IDOK);
  find("zzz");
  // Three in total, since the list still has the box from the earlier wrap: this find added the
  // wrap question and the not-found message.
  ASSERT_EQ(boxes(watcher).size(), 3u);
  EXPECT_EQ(boxes(watcher)[1].text, message(IDS_FIND_FROM_TOP));
  EXPECT_EQ(boxes(watcher)[2].text, message(IDS_FIND_NOT_FOUND));
  EXPECT_EQ(boxes(watcher)[2].caption, message(IDS_FIND_CAPTION));

  SendMessageA(dialog_, WM_CLOSE, 0, 0);
  settle();
  EXPECT_EQ(admReportState(editor)->findDialog, nullptr);
  EXPECT_TRUE(IsWindowEnabled(g_hwndFrame));
}

TEST_F(ReportFind, JapaneseTextMatchesWholeCharactersOnly) {
  // "{" is also the trail byte of 本: only the real brace is found.
  HWND editor = open(kNihongo + " {", IDM_EDIT_FIND);
  // The byte 0x7B also occurs at offset 3, inside the second character. The real brace follows six
  // bytes of Japanese and a blank, at offset 7.
  find("{");
  EXPECT_EQ(range(editor), (std::pair<DWORD, DWORD>{7, 8}));
  SendMessageA(edit(editor), EM_SETSEL, 0, 0);
  find(kNihongo.substr(2, 2));  // 本
  EXPECT_EQ(selection(editor), kNihongo.substr(2, 2));
}

TEST_F(ReportFind, ReplaceIsEnabledOnlyAfterAFindAndReplaceAllStopsWhereItStarted) {
  HWND editor = open("a " + kNihongo + " a a", IDM_EDIT_REPLACE);
  ASSERT_NE(dialog_, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, 1024))) << "Replace before any find";
  // The replacement contains the pattern itself, so a replace-all that searched its own insertions
  // again would not end.
  SetDlgItemTextA(dialog_, 1153, "[a]");
  find("a");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, 1024))) << "Replace after a find";
  EXPECT_EQ(range(editor), (std::pair<DWORD, DWORD>{0, 1}));
  qortest::ClickButton(dialog_, 1024);
  settle();
  EXPECT_EQ(qortest::GetText(edit(editor)), "[a] " + kNihongo + " a a");
  // The match at byte 9 moved to 11, as the replacement is two bytes longer than what it replaced.
  EXPECT_EQ(range(editor), (std::pair<DWORD, DWORD>{11, 12})) << "the next match is selected";

  // Replace all from the selection down, then from the top up to where it began.
  qortest::DialogWatcher& watcher = *watcher_;
  watcher.ThenPress(IDYES);
  qortest::ClickButton(dialog_, 1025);
  settle();
  ASSERT_EQ(boxes(watcher).size(), 1u);
  EXPECT_EQ(boxes(watcher)[0].text, message(IDS_FIND_FROM_TOP));
  // The two matches from the selection down become [a]. After the wrap, the a inside the earlier
  // [a] is replaced once more, giving [[a]], and the pass ends where it began without touching the
  // new text again.
  EXPECT_EQ(qortest::GetText(edit(editor)), "[[a]] " + kNihongo + " [a] [a]");
  EXPECT_TRUE(SendMessageA(edit(editor), EM_GETMODIFY, 0, 0));
  SendMessageA(dialog_, WM_CLOSE, 0, 0);
  settle();
}
}  // namespace
