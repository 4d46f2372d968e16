// Printing the outline under Wine: "OUT_PRINT" driven through its controls, the walk drawn
// into an enhanced metafile and read back from its text and line records, and the printing
// loop on the recording seam of the printer calls (refusals, cancel, disabled windows).
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adm_editor.h"
#include "file_printer.h"
#include "gui_test.h"
#include "objects_fixture.h"
#include "otl_describe.h"
#include "out_open.h"
#include "out_store_editor.h"
#include "out_print_win.h"
#include "out_win_test.h"
#include "resources/wembrick_ids.h"

namespace {

using Calls = std::vector<std::string>;

// ---- the outline ----

struct Outline {
  OutlineDocument *doc = nullptr;
  // The document only points at this state and the options, which live in this struct, so the
  // struct must outlast any printing.
  OutlineEditorState state = {};
  PrintOptions options;
  // Gives the document what printing reads without opening an editor: resources for the labels,
  // and an editor state with the default print options, which a test then changes.
  explicit Outline(const std::vector<std::string> &lines) {
    std::string error;
    EXPECT_TRUE(otlDescribeOutline(lines, "Brews", &doc, &error)) << error;
    doc->resourceLibrary = outtest::wembrick();
    doc->editor = &state;
    state.printOptions = &options;
    outInitPrintOptions(&options, nullptr);
  }
  ~Outline() {
    // The editor state and the resources do not belong to the document, so both pointers are
    // cleared before it is freed.
    doc->editor = nullptr;
    doc->resourceLibrary = nullptr;
    otlFreeDescribed(doc);
  }
  // Walks the tree in printing order without recursion: down to the first child, otherwise up
  // until a member has a next sibling. It ends when the climb passes the root, and returns null
  // then. Collapsed members are found too.
  OutlineMember *find(const char *name) {
    for (OutlineMember *m = doc->root; m;) {
      if (m->name && !strcmp(m->name, name)) return m;
      if (m->firstChild) m = m->firstChild;
      else {
        while (m && !m->nextSibling) m = m->parent;
        if (m) m = m->nextSibling;
      }
    }
    return nullptr;
  }
};

// Leading dots give the depth below the dimension. The \x escapes are text here and are decoded
// when the outline is built, so Jan's formula gets a real line break.
const std::vector<std::string> kSample = {
    "dim Year time",
    ".Q1 a0=First",
    "..Jan \"formula=Sales;\\x0AOther;\"",
    "..Feb",
    ".Q2",
    "dim Market country",
    ".East cur=USD",
    ".\\x93\\x8C\\x8B\\x9E",  // a kanji name
};

// ---- the printer seam ----

Calls g_calls;
// Tall enough that the sample fits on one page; tests that need page breaks lower it.
int g_vertical = 1 << 20;
int g_lineHeight = 16;
// Any value but 0 means that no printer could be opened.
int g_createResult = 0;
int g_startDoc = 1;
// Pages count from 1, so 0 never cancels.
int g_cancelAtPage = 0;
ABORTPROC g_abortProc = nullptr;
HWND g_watched = nullptr;  // a top-level window that must be disabled while printing
bool g_watchedWasDisabled = false;
// The last job's recording, kept after its DC is gone so that a test can read it. The next
// DeleteDC or TearDown frees it.
HENHMETAFILE g_lastFile = nullptr;

BOOL CALLBACK findDialog(HWND w, LPARAM found) {
  // "#32770" is the window class of Windows dialogs. The search does not stop at a match, so the
  // last visible one is returned.
  if (qortest::ClassOf(w) == "#32770" && IsWindowVisible(w)) *reinterpret_cast<HWND *>(found) = w;
  return TRUE;
}

// The cancel dialog: the one dialog of this thread while a print runs.
HWND cancelDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The printer DC is really a metafile DC, so whatever is drawn can be read back as records.
int FakeCreateDC(HDC *out) {
  *out = g_createResult ? nullptr : CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  return g_createResult;
}
int WINAPI FakeSetAbortProc(HDC, ABORTPROC proc) { return g_abortProc = proc, 1; }
int WINAPI FakeStartDoc(HDC, const DOCINFOA *doc) {
  g_calls.push_back(std::string("StartDoc ") + (doc->lpszDocName ? doc->lpszDocName : ""));
  return g_startDoc;
}
int WINAPI FakeStartPage(HDC) { return g_calls.push_back("StartPage"), 1; }
// A click on Cancel waits in the queue; ending the page asks the abort procedure, as a spooler does.
int WINAPI FakeEndPage(HDC dc) {
  g_calls.push_back("EndPage");
  // Taken here because a page is just ending, so the printing loop is certainly still running.
  g_watchedWasDisabled = g_watched && !IsWindowEnabled(g_watched);
  // The call was recorded above, so the count includes this page: with g_cancelAtPage 1, the first
  // page is the one cancelled. The click is posted, not sent, so it takes effect when the abort
  // procedure handles messages.
  if (static_cast<int>(std::count(g_calls.begin(), g_calls.end(), "EndPage")) == g_cancelAtPage)
    if (HWND d = cancelDialog()) PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
  // An abort procedure that returns FALSE asks for the job to stop, and this is reported as
  // SP_APPABORT.
  return g_abortProc && !g_abortProc(dc, 0) ? SP_APPABORT : 1;
}
int WINAPI FakeEndDoc(HDC) { return g_calls.push_back("EndDoc"), 1; }
int WINAPI FakeAbortDoc(HDC) { return g_calls.push_back("AbortDoc"), 1; }
BOOL WINAPI FakeDeleteDC(HDC dc) {
  g_calls.push_back("DeleteDC");
  if (g_lastFile) DeleteEnhMetaFile(g_lastFile);
  // Closing the metafile DC both ends it and yields the recording, so it takes the place of
  // deleting the DC.
  g_lastFile = CloseEnhMetaFile(dc);
  return TRUE;
}
BOOL WINAPI FakeMetrics(HDC dc, TEXTMETRICA *tm) {
  GetTextMetricsA(dc, tm);
  // Height and leading are set so that a line is exactly g_lineHeight units high and the tests can
  // work out page sizes and positions; the other metrics stay real.
  tm->tmHeight = g_lineHeight;
  tm->tmExternalLeading = 0;
  return TRUE;
}
// The width of 4000 puts the middle of the page at 2000, where the page numbers are expected.
int WINAPI FakeCaps(HDC, int index) { return index == VERTRES ? g_vertical : index == HORZRES ? 4000 : 0; }

class OutlinePrintWin : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved whole and written back by TearDown, so the fakes do not stay behind for other tests.
    saved_ = admPrintApi();
    AdmPrintApi &api = admPrintApi();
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
    g_calls.clear();
    g_vertical = 1 << 20;
    g_lineHeight = 16;
    g_createResult = 0;
    g_startDoc = 1;
    g_cancelAtPage = 0;
    g_watched = nullptr;
  }
  void TearDown() override {
    admPrintApi() = saved_;
    if (g_lastFile) DeleteEnhMetaFile(g_lastFile);
    g_lastFile = nullptr;
  }
  AdmPrintApi saved_;
};

// ---- the metafile's records ----

struct Record {
  char kind;  // 'T' text, 'L' line from the last move or line end
  // A text uses only x and y; its x2 and y2 are 0.
  int x, y, x2, y2;
  std::string text;
};

std::vector<Record> readRecords(HENHMETAFILE file) {
  std::vector<Record> out;
  // The first call has no buffer and returns the size needed; the second one fills it.
  UINT size = GetEnhMetaFileBits(file, 0, nullptr);
  std::vector<BYTE> bits(size);
  GetEnhMetaFileBits(file, size, bits.data());
  // A line record holds only its end point, so the current position is followed through moves and
  // earlier lines.
  POINTL at = {0, 0};
  for (UINT offset = 0; offset + sizeof(EMR) <= size;) {
    const EMR *r = reinterpret_cast<const EMR *>(bits.data() + offset);
    // A size of 0 would keep the loop on the same record for ever.
    if (!r->nSize) break;
    if (r->iType == EMR_EXTTEXTOUTW) {
      const auto *t = reinterpret_cast<const EMREXTTEXTOUTW *>(r);
      // The string's offset counts from the start of the record, not from the text structure
      // inside it.
      const wchar_t *w = reinterpret_cast<const wchar_t *>(reinterpret_cast<const BYTE *>(r) + t->emrtext.offString);
      char text[2048] = "";
      // Wide text is turned back into code page 932, so the kanji name compares equal to the bytes
      // in the sample.
      int n = WideCharToMultiByte(932, 0, w, (int)t->emrtext.nChars, text, sizeof text - 1, nullptr, nullptr);
      out.push_back({'T', (int)t->emrtext.ptlReference.x, (int)t->emrtext.ptlReference.y, 0, 0, std::string(text, n)});
    } else if (r->iType == EMR_EXTTEXTOUTA) {
      const auto *t = reinterpret_cast<const EMREXTTEXTOUTA *>(r);
      const char *a = reinterpret_cast<const char *>(r) + t->emrtext.offString;
      out.push_back({'T', (int)t->emrtext.ptlReference.x, (int)t->emrtext.ptlReference.y, 0, 0,
                     std::string(a, t->emrtext.nChars)});
    } else if (r->iType == EMR_MOVETOEX) {
      at = reinterpret_cast<const EMRMOVETOEX *>(r)->ptl;
    } else if (r->iType == EMR_LINETO) {
      const POINTL to = reinterpret_cast<const EMRLINETO *>(r)->ptl;
      out.push_back({'L', (int)at.x, (int)at.y, (int)to.x, (int)to.y, ""});
      at = to;
    }
    offset += r->nSize;
  }
  return out;
}

// Texts by printed line: "line:text" with the label and its text joined.
std::string textLines(const std::vector<Record> &records, int lineHeight) {
  std::string s;
  int last = -1;
  for (const Record &r : records) {
    if (r.kind != 'T') continue;
    const int line = r.y / lineHeight;
    if (line != last) s += (s.empty() ? "" : "|") + std::to_string(line) + ":";
    s += r.text;
    last = line;
  }
  return s;
}

std::vector<Record> printToMetafile(Outline &o, int *lineHeight) {
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(dc);
  // Draws straight to the DC without a dialog, an abort procedure or a page limit from the fake
  // printer. The line height is worked out during printing, so it is read afterwards.
  EXPECT_EQ(outPrintOutlineToDC(dc, o.doc, &o.options), 0);
  *lineHeight = (int)o.options.lineHeight;
  HENHMETAFILE file = CloseEnhMetaFile(dc);
  std::vector<Record> records = readRecords(file);
  // The records hold copies of the text, so the metafile can be freed before they are returned.
  DeleteEnhMetaFile(file);
  return records;
}

std::string S(int id) { return outtest::resourceString(id); }

TEST_F(OutlinePrintWin, MetafileHoldsTheLinesTheOptionsAsk) {
  struct Case {
    const char *name;
    void (*set)(PrintOptions &, Outline &);
    std::string lines;
  };
  const std::string kanji = "\x93\x8C\x8B\x9E";
  const Case cases[] = {
      {"shown members only", [](PrintOptions &, Outline &o) { o.find("Q1")->expandState = OUT_EXPAND_COLLAPSED; },
       "1:Brews|2:Year|3:Q1|4:Q2|5:Market|6:East|7:" + kanji},
      {"every member, a formula over two lines",
       [](PrintOptions &p, Outline &o) {
         o.find("Q1")->expandState = OUT_EXPAND_COLLAPSED;
         p.allMembers = 1;
         p.formula = 1;
       },
       "1:Brews|2:Year|3:Q1|4:Jan|5:" + S(90) + "Sales;|6:Other;|7:Feb|8:Q2|9:Market|10:East|11:" + kanji},
      {"default aliases and the country's currency",
       [](PrintOptions &p, Outline &) {
         p.aliasMode = OUT_PRINT_ALIAS_DEFAULT;
         p.properties = 1;
       },
       "1:Brews|2:Year|3:Q1|4:" + S(89) + "(Default) : First|5:Jan|6:Feb|7:Q2|8:Market|9:East|10:" + S(98) +
           "USD|11:" + kanji},
  };
  for (const Case &k : cases) {
    // Built anew for each case, because a case changes both the options and the members' expand
    // state.
    Outline o(kSample);
    k.set(o.options, o);
    int L = 0;
    std::vector<Record> records = printToMetafile(o, &L);
    EXPECT_EQ(textLines(records, L), k.lines) << k.name;
    // Names start ((g - 1) * indent + 2) characters in; Jan's formula continues under its first character.
    const int cw = (int)o.options.charWidth;
    // Remembers where the formula's first line began; the second line must start at the same
    // place, not under the label.
    int formulaX = -1;
    for (const Record &r : records) {
      if (r.kind != 'T') continue;
      // A text that matches a member's name must be that member's own line. With the default
      // indent of 5, a member of generation 3 starts (3 - 1) * 5 + 2 = 12 characters in.
      if (OutlineMember *m = o.find(r.text.c_str())) {
        EXPECT_EQ(r.x, (int)((m->generation - 1) * 5 + 2) * cw) << r.text;
      }
      if (r.text == "Sales;") formulaX = r.x;
      if (r.text == "Other;") {
        EXPECT_EQ(r.x, formulaX);
      }
    }
  }
}

TEST_F(OutlinePrintWin, MetafileTreeLinesMatchTheLayout) {
  Outline o(kSample);
  // Without an indent all names begin at the same column, and the tree lines looked for below
  // share it, which makes them easy to pick out.
  o.options.indent = 0;
  int L = 0;
  std::vector<Record> records = printToMetafile(o, &L);
  const int cw = (int)o.options.charWidth;
  std::vector<std::string> lines;
  for (const Record &r : records) {
    if (r.kind == 'T') {
      EXPECT_EQ(r.x, 2 * cw) << "indent 0: " << r.text;
    }
    if (r.kind == 'L' && r.x == r.x2 && r.x == 2 * cw)
      lines.push_back(std::to_string(r.y) + "-" + std::to_string(r.y2));
  }
  // Year (line 2): first child with a sibling: up to the top of its line and down past it.
  EXPECT_NE(std::find(lines.begin(), lines.end(), std::to_string(2 * L + L / 2) + "-" + std::to_string(2 * L)),
            lines.end());
  // The end is one unit beyond the next line's top, because LineTo does not draw its end point.
  EXPECT_NE(std::find(lines.begin(), lines.end(), std::to_string(2 * L + L / 2) + "-" + std::to_string(3 * L + 1)),
            lines.end());
}

TEST_F(OutlinePrintWin, DialogRefusesBadIndentsAndStoresTheControls) {
  PrintOptions options;
  outInitPrintOptions(&options, nullptr);
  qortest::DialogWatcher watcher;
  std::vector<std::string> refused;
  watcher.Then([&](const qortest::SeenDialog &d) {
    // A modal dialog shows itself once its queue is idle; the refusals need it shown.
    ShowWindow(d.hwnd, SW_SHOWNA);
    qortest::PumpMessages(30);
    EXPECT_EQ(IsDlgButtonChecked(d.hwnd, OUT_PR_ALIAS_NONE), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d.hwnd, OUT_PR_SHOWN_MEMBERS), BST_CHECKED);
    EXPECT_EQ(qortest::GetText(GetDlgItem(d.hwnd, OUT_PR_INDENT)), "5");
    // Nothing, one above the limit of 25, a negative number and no number at all. Each must bring
    // up the message and leave the dialog open.
    for (const char *bad : {"", "26", "-1", "abc"}) {
      SetDlgItemTextA(d.hwnd, OUT_PR_INDENT, bad);
      const size_t before = refused.size();
      qortest::ClickButton(d.hwnd, IDOK);
      // The message box is answered by one of the four handlers queued below. Waiting for it to be
      // recorded keeps the next text from being typed before this one was refused.
      EXPECT_TRUE(qortest::WaitFor([&] { return refused.size() > before; })) << bad;
      qortest::PumpMessages(30);
      EXPECT_TRUE(IsWindow(d.hwnd)) << "the dialog stays after \"" << bad << "\"";
    }
    // 25 is the largest indent accepted.
    SetDlgItemTextA(d.hwnd, OUT_PR_INDENT, "25");
    CheckDlgButton(d.hwnd, OUT_PR_FORMULAS, BST_CHECKED);
    CheckDlgButton(d.hwnd, OUT_PR_PAGE_NUMBERS, BST_CHECKED);
    // Clears the group between the first two ids and checks the last one, as a user's click would.
    CheckRadioButton(d.hwnd, OUT_PR_ALIAS_NONE, OUT_PR_ALIAS_ALL, OUT_PR_ALIAS_DEFAULT);
    CheckRadioButton(d.hwnd, OUT_PR_ALL_MEMBERS, OUT_PR_SHOWN_MEMBERS, OUT_PR_ALL_MEMBERS);
    qortest::ClickButton(d.hwnd, IDOK);
  });
  // One handler for each bad text. They are queued after the dialog's own because handlers are
  // used in the order in which the dialogs appear.
  for (int i = 0; i < 4; i++)
    watcher.Then([&](const qortest::SeenDialog &d) {
      refused.push_back(d.text);
      qortest::ClickButton(d.hwnd, IDOK);
    });
  // The result is 0 for OK and 1 for Cancel.
  EXPECT_EQ(DialogBoxParamA(outtest::wembrick(), "OUT_PRINT", nullptr, outPrintDlgProc,
                            reinterpret_cast<LPARAM>(&options)),
            0);
  EXPECT_EQ(refused, std::vector<std::string>(4, S(88)));
  EXPECT_EQ(options.indent, 25u);
  EXPECT_EQ(options.formula, 1u);
  EXPECT_EQ(options.pageNumbers, 1u);
  EXPECT_EQ(options.storage, 0u);
  EXPECT_EQ(options.aliasMode, (uint32_t)OUT_PRINT_ALIAS_DEFAULT);
  EXPECT_EQ(options.allMembers, 1u);

  // Cancel keeps what was there, and indent 0 is a number like any other.
  qortest::DialogWatcher again;
  again.Then([](const qortest::SeenDialog &d) {
    // The dialog opens with what the last OK stored, not with the defaults.
    EXPECT_EQ(IsDlgButtonChecked(d.hwnd, OUT_PR_ALIAS_DEFAULT), BST_CHECKED);
    SetDlgItemTextA(d.hwnd, OUT_PR_INDENT, "0");
    qortest::ClickButton(d.hwnd, IDCANCEL);
  });
  again.Then([](const qortest::SeenDialog &d) {
    SetDlgItemTextA(d.hwnd, OUT_PR_INDENT, "0");
    qortest::ClickButton(d.hwnd, IDOK);
  });
  EXPECT_EQ(DialogBoxParamA(outtest::wembrick(), "OUT_PRINT", nullptr, outPrintDlgProc,
                            reinterpret_cast<LPARAM>(&options)),
            1);
  // Cancel leaves 25 in place although 0 was typed.
  EXPECT_EQ(options.indent, 25u);
  EXPECT_EQ(DialogBoxParamA(outtest::wembrick(), "OUT_PRINT", nullptr, outPrintDlgProc,
                            reinterpret_cast<LPARAM>(&options)),
            0);
  EXPECT_EQ(options.indent, 0u);
}

// The print command end to end on the seam: Print in the dialog, then the printer.
struct PrintRun {
  std::vector<std::string> boxes;
  // Starts at -1, a value that the tests never expect, so a print that did not run cannot pass for
  // one that did.
  int result = -1;
  void run(Outline &o) {
    outtest::EditorWindows w(o.doc);
    // Printing is owned by the draw window, as in the real editor.
    o.options.owner = w.draw;
    // A window of its own, outside the editor's frame, that stands for the formula editor. It must
    // be disabled during printing like the rest, or the user could change the outline while it is
    // being walked.
    HWND formulaEditor = CreateWindowA("STATIC", "formula", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
    g_watched = formulaEditor;
    g_watchedWasDisabled = false;
    {
      qortest::DialogWatcher watcher;
      // Answers the print options dialog. The handler after it gets whatever comes next: a message
      // box is recorded and closed, while the cancel dialog is left alone.
      watcher.ThenPress(IDOK);
      watcher.Then([&](const qortest::SeenDialog &d) {
        if (d.messageBox) {
          boxes.push_back(d.text);
          qortest::ClickButton(d.hwnd, IDOK);
        }
      });
      result = outPrintOutline(w.draw);
    }
    // Checked after refused and cancelled prints too, so no way out of printing may leave a window
    // disabled.
    EXPECT_TRUE(IsWindowEnabled(w.child)) << "the editor is enabled again";
    EXPECT_TRUE(IsWindowEnabled(formulaEditor));
    DestroyWindow(formulaEditor);
  }
};

TEST_F(OutlinePrintWin, RefusedPrintersAndTinyPagesGiveTheNoPrinterMessage) {
  struct Case {
    const char *name;
    int create, startDoc, lineHeight, vertical;
    Calls calls;
  };
  // Without a DC nothing is left to release, so no call is recorded. A page 15 high holds no line
  // of 16, and one of 31 holds a single line and no margin; both are noticed before StartDoc, and
  // the DC is still deleted.
  const Case cases[] = {
      {"no printer", 3, 1, 16, 1000, {}},
      {"StartDoc fails", 0, 0, 16, 1000, {"StartDoc " + S(253), "DeleteDC"}},
      {"line higher than the page", 0, 1, 16, 15, {"DeleteDC"}},
      {"no room for one line and the margin", 0, 1, 16, 31, {"DeleteDC"}},
  };
  for (const Case &k : cases) {
    Outline o(kSample);
    // SetUp runs once for the whole test, so the recorded calls and printer values are set again
    // for each row.
    g_calls.clear();
    g_createResult = k.create;
    g_startDoc = k.startDoc;
    g_lineHeight = k.lineHeight;
    g_vertical = k.vertical;
    PrintRun run;
    run.run(o);
    EXPECT_EQ(run.result, 1) << k.name;
    EXPECT_EQ(run.boxes, std::vector<std::string>{S(147)}) << k.name;
    EXPECT_EQ(g_calls, k.calls) << k.name;
  }
}

TEST_F(OutlinePrintWin, PrintEndsTheDocumentWithWindowsDisabledMeanwhile) {
  Outline o(kSample);
  o.options.pageNumbers = 1;
  // Eight lines fit on the page, and page numbers leave five of them for members. The nine members
  // of the sample therefore take two pages, five and four.
  g_vertical = 16 * 8;  // five members a page
  PrintRun run;
  run.run(o);
  EXPECT_EQ(run.result, 0);
  EXPECT_TRUE(run.boxes.empty());
  EXPECT_TRUE(g_watchedWasDisabled) << "a top-level window of the console stayed enabled";
  EXPECT_EQ(g_calls, (Calls{"StartDoc " + S(253), "StartPage", "EndPage", "StartPage", "EndPage", "EndDoc", "DeleteDC"}));
  std::vector<Record> records = readRecords(g_lastFile);
  std::vector<std::string> numbers;
  for (const Record &r : records)
    if (r.kind == 'T' && r.y == 16 * 7) numbers.push_back(std::to_string(r.x) + ":" + r.text);
  EXPECT_EQ(numbers, (std::vector<std::string>{"2000:1", "2000:2"}));
}

TEST_F(OutlinePrintWin, CancelStopsAtThePageBreakAndAbortsTheDocument) {
  Outline o(kSample);
  // Four lines less the empty first one; page numbers are off here and take no room.
  g_vertical = 16 * 4;  // three members a page
  g_cancelAtPage = 1;
  PrintRun run;
  run.run(o);
  // A cancelled print returns 1 like a refused one, but without a message box.
  EXPECT_EQ(run.result, 1);
  // AbortDoc takes the place of EndDoc, and the DC is released either way.
  EXPECT_EQ(g_calls, (Calls{"StartDoc " + S(253), "StartPage", "EndPage", "AbortDoc", "DeleteDC"}));
  // The nine members would need three pages; nothing of the second one may be drawn.
  EXPECT_EQ(textLines(readRecords(g_lastFile), 16), "1:Brews|2:Year|3:Q1");
  EXPECT_FALSE(cancelDialog()) << "the cancel dialog is gone";
}

// ---- from the editor's menu to the printer's file ----

// With QOR_SHOT_DIR set, a window is saved there for the screenshot scene.
void saveShot(HWND wnd, const char *file) {
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  if (n == 0 || n >= sizeof dir) return;
  // Shows the window without activating it, so taking the picture does not move the focus during a
  // print.
  ShowWindow(wnd, SW_SHOWNA);
  UpdateWindow(wnd);
  qortest::PumpMessages(300);
  EXPECT_TRUE(qortest::SaveWindowBitmap(wnd, (std::string(dir) + "\\" + file).c_str()));
}

// One server and one user are enough for the console to start; the outline is built in SetUp and
// does not come from this text.
const char kConsoleStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
)";

class OutlinePrintConsole : public objtest::ConsoleOnStore {
 protected:
  const char *fixture() const override { return kConsoleStore; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    // An ASSERT that fails in the base class returns from that function only, so the failure has
    // to be checked before going on. The same holds for opening the editor below.
    if (HasFatalFailure()) return;
    outOpenApi() = outOpenDefaults();
    outtest::openBrewsEditor(&editor_, &doc_, &draw_);
    if (HasFatalFailure()) return;
    // Year with four quarters of three months, Market with two regions of 20 cities.
    OutlineMember *year = addTestMember(doc_->root, "Year");
    year->dimensionType = OUT_DIM_TIME;
    for (int q = 1; q <= 4; q++) {
      OutlineMember *quarter = addTestMember(year, ("Qtr" + std::to_string(q)).c_str());
      // Months are numbered through the year: quarter 2, month 1 gives 3 * (2 - 1) + 1 = "Month4".
      for (int m = 1; m <= 3; m++) addTestMember(quarter, ("Month" + std::to_string(3 * (q - 1) + m)).c_str());
    }
    OutlineMember *market = addTestMember(doc_->root, "Market");
    for (const char *region : {"East", "West"}) {
      OutlineMember *r = addTestMember(market, region);
      for (int c = 1; c <= 20; c++) addTestMember(r, (std::string(region) + "City" + std::to_string(c)).c_str());
    }
    // Month1 gets a formula with a line break, so it adds two lines to the printed outline.
    outSetText(&doc_->root->firstChild->firstChild->firstChild->formula, "Sales - Cost;\nMarket;");
    // The members were added behind the editor's back, so the window has to be told about them
    // before it is used.
    outRefreshDrawWindow(draw_);
    settle();
  }
  void TearDown() override {
    if (IsWindow(editor_)) {
      qortest::DialogWatcher watcher;
      // The outline was changed and never saved; No answers the question if the editor asks on
      // closing.
      watcher.ThenPress(IDNO);
      PostMessageA(editor_, WM_CLOSE, 0, 0);
      settle();
    }
    // Read afresh so that the printer chosen by this test is not kept in the console's print
    // defaults.
    admFreePrintDefaults();
    admInitPrintDefaults();
    ConsoleOnStore::TearDown();
  }
  static void settle() { objtest::settle(); }
  // Appends behind the last sibling, so members print in the order in which they were added. The
  // first child needs a different call, as there is no sibling to insert after.
  OutlineMember *addTestMember(OutlineMember *parent, const char *name) {
    OutlineMember *m = outNewMember(0);
    outSetText(&m->name, name);
    OutlineMember *last = parent->firstChild;
    while (last && last->nextSibling) last = last->nextSibling;
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(parent, m);
    return m;
  }
  HWND editor_ = nullptr, draw_ = nullptr;
  OutlineDocument *doc_ = nullptr;
};

TEST_F(OutlinePrintConsole, FileMenuPrintLandsOnTheFilePrinter) {
  const std::string output = root_ + "outline.ps";
  // A file from an earlier run would otherwise be counted as this run's output.
  DeleteFileA(output.c_str());
  ASSERT_TRUE(qortest::UseFilePrinter(output)) << "Wine's spooler and PostScript driver";
  // The defaults were read when the console started. Dropping and reading them again after the
  // printer was changed makes the dialog offer the file printer.
  admFreePrintDefaults();
  admInitPrintDefaults();
  std::string printer;
  bool cancelSeen = false, frameDisabled = false;
  {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog &d) {
      printer = qortest::GetText(GetDlgItem(d.hwnd, OUT_PR_PRINTER));
      CheckDlgButton(d.hwnd, OUT_PR_FORMULAS, BST_CHECKED);
      CheckDlgButton(d.hwnd, OUT_PR_PAGE_NUMBERS, BST_CHECKED);
      CheckRadioButton(d.hwnd, OUT_PR_ALL_MEMBERS, OUT_PR_SHOWN_MEMBERS, OUT_PR_ALL_MEMBERS);
      saveShot(d.hwnd, "print-options.bmp");
      qortest::ClickButton(d.hwnd, IDOK);
    });
    // The print may be over before the cancel dialog is noticed, so seeing it is recorded and not
    // required. The handler leaves the dialog open, since closing it would cancel the print.
    watcher.Then([&](const qortest::SeenDialog &d) {
      cancelSeen = true;
      frameDisabled = !IsWindowEnabled(g_hwndFrame);
      saveShot(d.hwnd, "print-cancel.bmp");
    });
    // File > Print of the console's menu goes to the active editor.
    qortest::SendCommand(g_hwndFrame, OUT_CMD_PRINT);
    // Still inside the watcher's scope, because the dialogs of the posted command must find their
    // handlers.
    settle();
  }
  EXPECT_EQ(printer, qortest::kFilePrinterName);
  EXPECT_TRUE(IsWindowEnabled(g_hwndFrame));
  if (cancelSeen) {
    EXPECT_TRUE(frameDisabled) << "the console's frame is disabled while printing";
  }
  // This comes to 1 + 2 + 16 + 2 + 42 = 63 lines; the 42 are two regions with their 20 cities
  // each.
  const int lines = 1 + 2 + 4 * 4 + 1 + 1 + 2 * 21;  // root, dimensions, quarters with months, formula lines, market
  // With page numbers on, three lines of a page are not used for the outline, the same as the five
  // of eight in the fake printer's test.
  const int perPage = static_cast<int>(doc_->editor->printOptions->linesPerPage) - 3;
  // Stops before the division below when the page size makes no sense, such as 0 or a negative
  // count.
  ASSERT_GT(perPage, 10);
  // Rounds up, so a part page counts as a whole one: with 50 lines to a page, (63 + 49) / 50 gives
  // 2.
  EXPECT_EQ(qortest::CountPrintedPages(output), (lines + perPage - 1) / perPage);

  // The printer's file, for the scene to render its first page.
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  // The same test as in saveShot: 0 means unset, and a value as large as the buffer means that the
  // path did not fit.
  if (n && n < sizeof dir) {
    EXPECT_TRUE(CopyFileA(output.c_str(), (std::string(dir) + "\\print-job.ps").c_str(), FALSE));
  }
}

}  // namespace
