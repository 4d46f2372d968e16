// Printing of text windows and report output on the recording seam of the print calls (what
// lands on which line of which page, page numbers, Cancel, refusals), and one print end to
// end on the Wine printer that writes its jobs to a file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "adm_viewer.h"
#include "file_printer.h"
#include "gui_test.h"
#include "morvath_viewer_ids.h"
#include "tollrick_viewer_ids.h"

namespace {
using Calls = std::vector<std::string>;

Calls g_calls;
// FakeCaps reports this as VERTRES. Tests lower it to 24 or 36 for pages of two or three lines;
// one line stays free at the top, so that leaves one or two text lines.
int g_verticalResolution = 120;  // ten lines of 12 units
// Anything but 0 makes FakeCreateDC fail with that value and hand out no DC.
int g_createResult = 0;
int g_startDocResult = 1;
// Zero turns this off: countText raises g_texts before it compares, so the first value compared is
// 1.
int g_cancelAtText = 0;  // the text call at which the abort dialog's Cancel is pressed
int g_texts = 0;
// Kept from FakeSetAbortProc so that FakeEndPage can call the program's own abort procedure, the
// way a Cancel gets noticed here.
ABORTPROC g_abortProc = nullptr;

// The abort dialog: the one dialog of this thread while a run prints.
BOOL CALLBACK findDialog(HWND wnd, LPARAM found) {
  // "#32770" is the window class of Windows dialogs. TRUE lets the enumeration go on, FALSE stops
  // it at the first visible dialog.
  if (qortest::ClassOf(wnd) != "#32770" || !IsWindowVisible(wnd)) return TRUE;
  *reinterpret_cast<HWND*>(found) = wnd;
  return FALSE;
}

// Both text fakes call this after logging, so the count runs over plain and tabbed output
// together. With g_cancelAtText = 5 the fifth text call is logged first and then Cancel is
// pressed, while the page is still open.
void countText() {
  if (++g_texts != g_cancelAtText) return;
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&dialog));
  // Sent, not posted: the dialog has handled Cancel before the text call returns to the printing
  // code.
  if (dialog) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Hands out a real memory DC, since FakeDeleteDC passes it to the real DeleteDC. Creation leaves
// no entry in g_calls; the end of a DC shows there as "DeleteDC".
int FakeCreateDC(HDC* out) {
  *out = g_createResult ? nullptr : CreateCompatibleDC(nullptr);
  return g_createResult;
}
int WINAPI FakeSetAbortProc(HDC, ABORTPROC proc) { return g_abortProc = proc, 1; }
int WINAPI FakeStartDoc(HDC, const DOCINFOA* doc) {
  // The digit at the end is 1 when cbSize was filled in correctly, so the expected "StartDoc
  // Report script 1" checks the structure as well as the name.
  g_calls.push_back(std::string("StartDoc ") + (doc->lpszDocName ? doc->lpszDocName : "") + " " +
                    std::to_string(doc->cbSize == sizeof(DOCINFOA)));
  return g_startDocResult;
}
int WINAPI FakeStartPage(HDC) { return g_calls.push_back("StartPage"), 1; }
// As a spooler does, ending a page asks the abort procedure whether to go on.
int WINAPI FakeEndPage(HDC dc) {
  g_calls.push_back("EndPage");
  // A zero answer from the abort procedure becomes SP_APPABORT, which the caller must take as the
  // order to abort the job instead of starting another page.
  return g_abortProc && !g_abortProc(dc, 0) ? SP_APPABORT : 1;
}
int WINAPI FakeEndDoc(HDC) { return g_calls.push_back("EndDoc"), 1; }
int WINAPI FakeAbortDoc(HDC) { return g_calls.push_back("AbortDoc"), 1; }
BOOL WINAPI FakeDeleteDC(HDC dc) {
  g_calls.push_back("DeleteDC");
  return DeleteDC(dc);
}
BOOL WINAPI FakeMetrics(HDC, TEXTMETRICA* tm) {
  *tm = TEXTMETRICA();
  // Height 10 plus leading 2 gives the line step of 12 seen in the expected y values; four average
  // widths of 6 give the tab stop of 24.
  tm->tmHeight = 10;
  tm->tmExternalLeading = 2;
  tm->tmAveCharWidth = 6;
  tm->tmCharSet = SHIFTJIS_CHARSET;  // a printer font of the system's set: no font of its own
  return TRUE;
}
// The tests expect page numbers at x 300, half of the width of 600 given here. Any other index
// yields 0.
int WINAPI FakeCaps(HDC, int index) { return index == VERTRES ? g_verticalResolution : index == HORZRES ? 600 : 0; }
HGDIOBJ WINAPI FakeSelect(HDC, HGDIOBJ object) {
  g_calls.push_back("Select " + std::to_string(reinterpret_cast<uintptr_t>(object)));
  // Stands for the object selected before. "Select 77" at the end of a report job therefore shows
  // that the old font was put back.
  return reinterpret_cast<HGDIOBJ>(77);
}
BOOL WINAPI FakeTextOut(HDC, int x, int y, const char* text, int length) {
  g_calls.push_back("Text " + std::to_string(x) + " " + std::to_string(y) + " " + std::string(text, length));
  countText();
  return TRUE;
}
LONG WINAPI FakeTabbed(HDC, int x, int y, const char* text, int length, int tabs, const int* tab, int origin) {
  // The bracket holds the number of tab stops, the first stop and the tab origin: "[1 24 40]" is
  // one stop at 24, counted from x 40. The array is read only when there are stops.
  g_calls.push_back("Tab " + std::to_string(x) + " " + std::to_string(y) + " " + std::string(text, length) + " [" +
                    std::to_string(tabs) + " " + std::to_string(tabs ? tab[0] : 0) + " " + std::to_string(origin) + "]");
  countText();
  return 0;
}

std::string ResourcePath(const char* name) { return qortest::BinPath(name); }

class PrintText : public ::testing::Test {
 protected:
  // Saves the call table and both library handles before replacing them, because they are globals
  // shared with the tests that print for real. The recording globals are reset here too, as they
  // outlive a test.
  void SetUp() override {
    saved_ = admPrintApi();
    AdmPrintApi& api = admPrintApi();
    api.CreatePrinterDC = FakeCreateDC;
    api.SetAbortProc = FakeSetAbortProc;
    api.StartDoc = FakeStartDoc;
    api.StartPage = FakeStartPage;
    api.EndPage = FakeEndPage;
    api.EndDoc = FakeEndDoc;
    api.AbortDoc = FakeAbortDoc;
    api.DeleteDC = FakeDeleteDC;
    api.GetTextMetrics = FakeMetrics;
    api.GetDeviceCaps = FakeCaps;
    api.SelectObject = FakeSelect;
    api.TextOut = FakeTextOut;
    api.TabbedTextOut = FakeTabbed;
    g_calls.clear();
    g_verticalResolution = 120;
    g_createResult = 0;
    g_startDocResult = 1;
    g_cancelAtText = 0;
    g_texts = 0;
    g_abortProc = nullptr;
    savedDialogLib_ = g_hDialogLib;
    savedMessageLib_ = g_hMessageLib;
    g_hDialogLib = LoadLibraryA(ResourcePath("tollrick.dll").c_str());
    g_hMessageLib = LoadLibraryA(ResourcePath("morvath.dll").c_str());
    ASSERT_NE(g_hDialogLib, nullptr);
    ASSERT_NE(g_hMessageLib, nullptr);
    // Multiline, so that CR LF pairs split the text into the lines to be printed. Without
    // ES_AUTOHSCROLL the control wraps at its width of 400, so test lines have to be short to
    // count as one line each.
    edit_ = CreateWindowExA(0, "EDIT", "", WS_POPUP | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 400, 300, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  }
  void TearDown() override {
    DestroyWindow(edit_);
    // Puts the whole table back at once; the PrintOnFilePrinter tests below need the real calls.
    admPrintApi() = saved_;
    g_hDialogLib = savedDialogLib_;
    g_hMessageLib = savedMessageLib_;
  }

  // The options dialog answered (page numbers on or off, OK or Cancel); the abort dialog is
  // left open.
  void answerOptions(qortest::DialogWatcher& watcher, bool numbers, int button = IDOK) {
    // The handler runs after this method has returned, hence the capture by value. The check box
    // is set first because the click ends the dialog.
    watcher.Then([=](const qortest::SeenDialog& d) {
      CheckDlgButton(d.hwnd, IDC_PRINTEDIT_NUMBERS, numbers ? BST_CHECKED : BST_UNCHECKED);
      qortest::ClickButton(d.hwnd, button);
    });
    watcher.Then([](const qortest::SeenDialog&) {});  // the abort dialog stays
  }

  // Replaces the control's text and prints it. The result is 1 when a job was started, even if it
  // was cancelled halfway, and 0 when the options were cancelled or the job could not start. The
  // title becomes the caption of the options dialog, the document name goes to StartDoc.
  int print(const std::string& text) {
    SetWindowTextA(edit_, text.c_str());
    char title[] = "Print report script";
    char document[] = "Report script";
    return admPrintEditText(nullptr, edit_, title, document);
  }

  // lines(7, 3) gives L7, L8 and L9 with CR LF between them and none at the end, so the control
  // holds exactly count lines and no empty last one.
  static std::string lines(int from, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "\r\n" : "") + std::string("L") + std::to_string(from + i);
    return text;
  }

  AdmPrintApi saved_;
  HINSTANCE savedDialogLib_ = nullptr, savedMessageLib_ = nullptr;
  HWND edit_ = nullptr;
};

// A page of ten lines leaves the first one free, puts seven text lines at y 12 to 84, skips y 96
// and has its number at y 108. Eight lines of text therefore need a second page, whose number
// stands at the same height although only one line is above it.
TEST_F(PrintText, PageNumbersTakeTheLastTwoLines) {
  qortest::DialogWatcher watcher;
  answerOptions(watcher, true);
  ASSERT_EQ(print(lines(1, 8)), 1);
  // Guards the index 0 below; the options dialog is the first one the watcher sees.
  ASSERT_FALSE(watcher.Seen().empty());
  EXPECT_EQ(watcher.Seen()[0].caption, "Print report script");
  const Calls expected = {
      "StartDoc Report script 1", "StartPage",
      "Tab 40 12 L1 [1 24 40]", "Tab 40 24 L2 [1 24 40]", "Tab 40 36 L3 [1 24 40]", "Tab 40 48 L4 [1 24 40]",
      "Tab 40 60 L5 [1 24 40]", "Tab 40 72 L6 [1 24 40]", "Tab 40 84 L7 [1 24 40]",
      "Text 300 108 1", "EndPage", "StartPage",
      "Tab 40 12 L8 [1 24 40]",
      "Text 300 108 2", "EndPage", "EndDoc", "DeleteDC"};
  EXPECT_EQ(g_calls, expected);
}

// An empty control still has one empty line, so it makes one page with an empty text call. The tab
// goes to the print call unexpanded, along with its stop. At a height of 24 the page is two lines,
// one of them the free top line, so two lines of text take two pages.
TEST_F(PrintText, PagesWithoutNumbersEmptyTextAndTabs) {
  struct Case {
    const char* name;
    std::string text;
    int verticalResolution;
    Calls expected;
  } cases[] = {
      {"empty control: one empty page", "", 120,
       {"StartDoc Report script 1", "StartPage", "Tab 40 12  [1 24 40]", "EndPage", "EndDoc", "DeleteDC"}},
      {"tab stops of four average widths", "a\tb", 120,
       {"StartDoc Report script 1", "StartPage", "Tab 40 12 a\tb [1 24 40]", "EndPage", "EndDoc", "DeleteDC"}},
      {"a page of two lines still holds one text line", lines(1, 2), 24,
       {"StartDoc Report script 1", "StartPage", "Tab 40 12 L1 [1 24 40]", "EndPage", "StartPage",
        "Tab 40 12 L2 [1 24 40]", "EndPage", "EndDoc", "DeleteDC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole table, so the log of the case before must go; the watcher is
    // new for each case too, as its steps are used up in order.
    g_calls.clear();
    g_verticalResolution = c.verticalResolution;
    qortest::DialogWatcher watcher;
    answerOptions(watcher, false);
    EXPECT_EQ(print(c.text), 1);
    EXPECT_EQ(g_calls, c.expected);
  }
}

// Without page numbers a page holds nine text lines. Cancel comes at the fifth, but the abort
// procedure is asked at EndPage, so lines six to nine are still written; then AbortDoc takes the
// place of EndDoc. The result is 1 as for a finished print.
TEST_F(PrintText, CancelMidPageAbortsTheDocument) {
  qortest::DialogWatcher watcher;
  answerOptions(watcher, false);
  g_cancelAtText = 5;
  EXPECT_EQ(print(lines(1, 30)), 1);
  // The tail below starts three entries before the end, which needs at least three entries.
  ASSERT_GE(g_calls.size(), 3u);
  const Calls tail(g_calls.end() - 3, g_calls.end());
  EXPECT_EQ(tail, (Calls{"EndPage", "AbortDoc", "DeleteDC"})) << "the page ends, the job is aborted";
  int texts = 0;
  // rfind with position 0 matches only at the start, so this counts the tabbed text calls.
  for (const std::string& call : g_calls) texts += call.rfind("Tab", 0) == 0;
  EXPECT_EQ(texts, 9) << "the run stops at the page break after Cancel";
  EXPECT_EQ(qortest::FindTopWindow(nullptr, "\x88\xf3\x8d\xfc"), nullptr) << "the abort dialog is gone";
}

TEST_F(PrintText, RefusalsPrintNothing) {
  {
    qortest::DialogWatcher watcher;
    // Cancel in the options dialog: no job is begun and no DC is deleted.
    answerOptions(watcher, true, IDCANCEL);
    EXPECT_EQ(print("text"), 0);
    EXPECT_TRUE(g_calls.empty());
  }
  // If no DC can be created there is nothing to delete and the log stays empty. If StartDoc
  // returns 0 the DC exists and must be deleted, but no page is started and neither EndDoc nor
  // AbortDoc is called.
  struct Case {
    int create, startDoc;
    Calls expected;
  } cases[] = {{3, 1, {}}, {0, 0, {"StartDoc Report script 1", "DeleteDC"}}};
  for (const Case& c : cases) {
    g_calls.clear();
    g_createResult = c.create;
    g_startDocResult = c.startDoc;
    qortest::DialogWatcher watcher;
    // The first step accepts the options, the next one closes the message about the failure.
    watcher.Then([](const qortest::SeenDialog& d) { qortest::ClickButton(d.hwnd, IDOK); });
    watcher.ThenPress(IDOK);
    EXPECT_EQ(print("text"), 0);
    EXPECT_EQ(g_calls, c.expected);
    ASSERT_EQ(watcher.Seen().size(), 2u);
    char text[256] = "";
    // The expected message is read from the same library the program uses, so the test doesn't
    // depend on its wording.
    LoadStringA(g_hMessageLib, IDS_PRINT_FAILED, text, sizeof text);
    EXPECT_EQ(watcher.Seen()[1].text, text);
  }
}

// Report output strings through a started job.
Calls PrintReport(const std::vector<std::string>& pieces, int verticalResolution = 120) {
  g_calls.clear();
  g_verticalResolution = verticalResolution;
  qortest::DialogWatcher watcher;
  watcher.Then([](const qortest::SeenDialog&) {});  // the abort dialog stays
  RepOutputOptions options = {};
  // Not a real font: FakeSelect merely logs the value, as "Select 5", and never passes it to GDI.
  options.printerFont = reinterpret_cast<HFONT>(5);
  ReportPrintJob job;
  EXPECT_EQ(admReportPrintStart(nullptr, &job, &options), 0);
  // The same job goes into each call, as it has to carry an unfinished line from one string to the
  // next.
  for (const std::string& piece : pieces) EXPECT_EQ(admReportPrintText(job.dc, piece.c_str(), &job, options.printerFont), 0);
  admReportPrintEnd(&job);
  // The end of a job clears the DC in it, so a finished job can be told from a running one.
  EXPECT_EQ(job.dc, nullptr);
  return g_calls;
}

TEST_F(PrintText, ReportOutputFormFeedsAndStraddlingLines) {
  // The font is selected before StartDoc and again before each further StartPage, which is why
  // "Select 5" appears at each page break in the cases.
  const std::string begin = "Select 5";  // the printer font
  char document[96] = "";
  LoadStringA(g_hMessageLib, IDS_REPORT_PRINT_DOCUMENT, document, sizeof document);
  const std::string start = std::string("StartDoc ") + document + " 1";
  const Calls end = {"EndPage", "EndDoc", "Select 77", "DeleteDC"};
  // Wraps the middle calls of a case in the start and end common to all cases.
  auto with = [&](Calls middle) {
    Calls all = {begin, start, "StartPage"};
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), end.begin(), end.end());
    return all;
  };
  // The first form feed of a line ends the page; a second one in that line stays in the text, as
  // in "b\fc". At the start of a line it breaks without printing an empty line. "Jan 1" and "00"
  // join to "Jan 100". A full page is ended when the next line needs room, so no empty page
  // follows the last line, and a form feed right after a full page gives one break, not two.
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    Calls expected;
  } cases[] = {
      {"one form feed", {"Jan\fFeb\n"}, with({"Text 0 12 Jan", "EndPage", "Select 5", "StartPage", "Text 0 12 Feb"})},
      {"two in a line", {"a\fb\fc\n"}, with({"Text 0 12 a", "EndPage", "Select 5", "StartPage", "Text 0 12 b\fc"})},
      {"at line start", {"x\n\fy\n"},
       with({"Text 0 12 x", "EndPage", "Select 5", "StartPage", "Text 0 12 y"})},
      {"a line across two strings", {"Jan 1", "00\r\nFeb 2"}, with({"Text 0 12 Jan 100", "Text 0 24 Feb 2"})},
      {"a full page breaks", {"1\n2\n"}, with({"Text 0 12 1", "EndPage", "Select 5", "StartPage", "Text 0 12 2"})},
      {"a form feed after a full page", {"1\n\f2\n"},
       with({"Text 0 12 1", "EndPage", "Select 5", "StartPage", "Text 0 12 2"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The page height hangs on the case's name: "full page" in it selects 24, room for one text
    // line. Renaming a case can change what it tests.
    EXPECT_EQ(PrintReport(c.pieces, std::string(c.name).find("full page") != std::string::npos ? 24 : 120), c.expected);
  }
}

TEST_F(PrintText, ReportJobWithoutPrinterAndCancelled) {
  // Any nonzero value will do: the start must return -1, show its message and log no call. The
  // same job variable is then used again for a start that succeeds.
  g_createResult = 3;
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDOK);
  ReportPrintJob job;
  RepOutputOptions options = {};
  EXPECT_EQ(admReportPrintStart(nullptr, &job, &options), -1);
  ASSERT_EQ(watcher.Seen().size(), 1u);
  char text[256] = "";
  LoadStringA(g_hMessageLib, IDS_REPORT_PRINT_FAILED, text, sizeof text);
  EXPECT_EQ(watcher.Seen()[0].text, text);
  EXPECT_TRUE(g_calls.empty());

  g_createResult = 0;
  g_verticalResolution = 36;  // two text lines a page
  watcher.Then([](const qortest::SeenDialog&) {});  // the abort dialog stays
  ASSERT_EQ(admReportPrintStart(nullptr, &job, &options), 0);
  // No text has been written in this test so far, so the first line, "a", triggers Cancel.
  g_cancelAtText = 1;
  // Three lines don't fit on a page of two, so the page ends within this call, the abort procedure
  // is asked there and its answer comes back as the result.
  EXPECT_EQ(admReportPrintText(job.dc, "a\nb\nc\n", &job, nullptr), SP_APPABORT);
  EXPECT_EQ(admReportPrintText(job.dc, "d\n", &job, nullptr), SP_APPABORT) << "nothing more after Cancel";
  admReportPrintEnd(&job);
  // These options have no printer font, so no old font is selected back between AbortDoc and
  // DeleteDC.
  const Calls tail(g_calls.end() - 2, g_calls.end());
  EXPECT_EQ(tail, (Calls{"AbortDoc", "DeleteDC"}));
  for (const std::string& call : g_calls) EXPECT_NE(call, "EndDoc");
}

// On the Wine printer that writes its jobs to a file: the pages a real driver makes.
TEST(PrintOnFilePrinter, PagesLandInTheFile) {
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  const std::string output = std::string(cwd) + "\\printed.ps";
  // A file left by an earlier run could otherwise be counted as this run's output.
  DeleteFileA(output.c_str());
  ASSERT_TRUE(qortest::UseFilePrinter(output)) << "Wine's spooler and PostScript driver";
  HINSTANCE savedDialog = g_hDialogLib, savedMessage = g_hMessageLib;
  g_hDialogLib = LoadLibraryA(ResourcePath("tollrick.dll").c_str());
  g_hMessageLib = LoadLibraryA(ResourcePath("morvath.dll").c_str());
  // Drops the print defaults and reads them again now that the file printer is set up; the name
  // check below confirms that it is the one in use.
  admFreePrintDefaults();
  admInitPrintDefaults();
  char name[MAX_PATH] = "";
  ASSERT_EQ(admGetPrinterName(name, sizeof name), 0);
  EXPECT_STREQ(name, qortest::kFilePrinterName);

  HDC dc = nullptr;
  ASSERT_EQ(admCreatePrinterDC(&dc), 0);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  PrintPageState page = {};
  // The real metrics give the page size, from which the expected page count is worked out. Set
  // before the page is initialised, like the rest of the state it may read.
  page.pageNumbers = 1;
  admInitPrintPage(&page, tm.tmHeight, tm.tmExternalLeading, tm.tmAveCharWidth, GetDeviceCaps(dc, VERTRES));
  DeleteDC(dc);
  // Three lines are not for text: the free one at the top and the two that the page number takes.
  const int perPage = static_cast<int>(page.linesPerPage) - 3;
  ASSERT_GT(perPage, 10);
  // Two full pages and a bit. With perPage at 50 this is 105 lines, 106 with the empty last one,
  // and (106 + 49) / 50 rounds up to 3 pages.
  const int lineCount = 2 * perPage + 5;

  std::string text;
  for (int i = 0; i < lineCount; ++i) text += "line " + std::to_string(i) + "\r\n";
  HWND edit = CreateWindowExA(0, "EDIT", text.c_str(), WS_POPUP | ES_MULTILINE, 0, 0, 400, 300, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  char title[] = "Print";
  char document[] = "Printed on file";
  {
    qortest::DialogWatcher watcher;
    watcher.Then([](const qortest::SeenDialog& d) {
      CheckDlgButton(d.hwnd, IDC_PRINTEDIT_NUMBERS, BST_CHECKED);
      qortest::ClickButton(d.hwnd, IDOK);
    });
    watcher.Then([](const qortest::SeenDialog&) {});
    EXPECT_EQ(admPrintEditText(nullptr, edit, title, document), 1);
  }
  // The edit control's last line is the empty one after the final line end.
  EXPECT_EQ(qortest::CountPrintedPages(output), (lineCount + 1 + perPage - 1) / perPage);

  // Cancel in the abort dialog: the job is aborted and no pages are written.
  DeleteFileA(output.c_str());
  {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDOK);
    // The second dialog is the abort dialog, so here it is the real abort path that has to stop
    // the driver's job.
    watcher.ThenPress(IDCANCEL);
    EXPECT_EQ(admPrintEditText(nullptr, edit, title, document), 1);
  }
  // At most zero, so a negative count passes as well as a count of no pages.
  EXPECT_LE(qortest::CountPrintedPages(output), 0);
  DestroyWindow(edit);
  admFreePrintDefaults();
  g_hDialogLib = savedDialog;
  g_hMessageLib = savedMessage;
}

// Each printed line: the character set of the font in the printer's DC, and the characters its
// bytes become in that set's code page.
std::vector<std::pair<int, int>> g_drawn;
LONG WINAPI RecordingTabbed(HDC dc, int x, int y, const char* text, int length, int tabs, const int* tab, int origin) {
  WORD glyphs[64];
  // GetGlyphIndicesA returns how many characters the bytes make in the font's set: six bytes are 3
  // characters in a double-byte set but 6 in a Western one. Lines of 64 bytes or more don't fit
  // the buffer and are recorded as -1.
  g_drawn.emplace_back(GetTextCharset(dc), length < 64 ? static_cast<int>(GetGlyphIndicesA(dc, text, length, glyphs, 0)) : -1);
  // Still draws the line, so the pages in the file are real and can be counted.
  return TabbedTextOutA(dc, x, y, text, length, tabs, tab, origin);
}

// The file printer's default font is of the Western set, whose code page would turn a Japanese
// line into Latin-1 characters: the lines print in the system's set, on every page.
TEST(PrintOnFilePrinter, JapaneseLinesPrintInTheSystemsCharacterSet) {
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  const std::string output = std::string(cwd) + "\\printed-japanese.ps";
  ASSERT_TRUE(qortest::UseFilePrinter(output)) << "Wine's spooler and PostScript driver";
  HINSTANCE savedDialog = g_hDialogLib, savedMessage = g_hMessageLib;
  g_hDialogLib = LoadLibraryA(ResourcePath("tollrick.dll").c_str());
  g_hMessageLib = LoadLibraryA(ResourcePath("morvath.dll").c_str());
  admFreePrintDefaults();
  admInitPrintDefaults();
  const std::string nihongo = "\x93\xfa\x96\x7b\x8c\xea";  // three characters, six bytes
  std::string text;
  for (int i = 0; i < 200; ++i) text += nihongo + "\r\n";
  HWND edit = CreateWindowExA(0, "EDIT", text.c_str(), WS_POPUP | ES_MULTILINE, 0, 0, 400, 300, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  AdmPrintApi saved = admPrintApi();
  // Only this entry is replaced; all other calls go to the real printer.
  admPrintApi().TabbedTextOut = RecordingTabbed;
  g_drawn.clear();
  char title[] = "Print";
  char document[] = "Japanese";
  {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDOK);
    watcher.Then([](const qortest::SeenDialog&) {});
    EXPECT_EQ(admPrintEditText(nullptr, edit, title, document), 1);
  }
  // Restored ahead of the ASSERT below, which would leave the test at once and keep the recorder
  // in the table for later tests.
  admPrintApi() = saved;
  ASSERT_EQ(g_drawn.size(), 201u) << "every line and the empty last one";
  // With more than one page, entry 199 was drawn on a later page than entry 0, so the two checks
  // below cover a font set up again after a page break.
  EXPECT_GT(qortest::CountPrintedPages(output), 1);
  EXPECT_EQ(g_drawn[0], std::make_pair(static_cast<int>(SHIFTJIS_CHARSET), 3)) << "the first page";
  EXPECT_EQ(g_drawn[199], std::make_pair(static_cast<int>(SHIFTJIS_CHARSET), 3)) << "the last page";
  int latin = 0;
  // Counts the wrong lines, so that a bad code page gives one failure with a number instead of up
  // to 200. Entry 200, the empty line, is left out.
  for (size_t i = 0; i < 200; ++i) latin += g_drawn[i] != std::make_pair(static_cast<int>(SHIFTJIS_CHARSET), 3);
  EXPECT_EQ(latin, 0) << "lines read in another code page";
  DestroyWindow(edit);
  admFreePrintDefaults();
  g_hDialogLib = savedDialog;
  g_hMessageLib = savedMessage;
}
}  // namespace
