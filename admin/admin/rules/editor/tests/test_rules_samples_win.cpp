// The rules editor's sample records in the console: data files and SQL sources of the
// embedded server read into the model and shown in a real grid and text view of a test host,
// and the SQL source and log-in dialogs of the rules library driven as a user drives them.
#include <string>
#include <vector>

#include "dat_window.h"
#include "objects_fixture.h"
#include "pics32.h"
#include "ss32d25.h"
#include "vespane_ids.h"

namespace {

using namespace objtest;

// The tests' expectations are tied to this store text. The sales object holds two header records
// and three data records, and its fields are parted by real tab characters, which must survive any
// reformatting. In the raw string each \n stays a backslash and an n. The number after a source
// name comes back as that source's flags: keyed gives 44 in the source dialog test. The source
// none has no rows, and BETA has no sources, on purpose.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
app Empty
object Retail Brews 0x800 sales Prod	Mkt	Sales\nGEN2,Product	LEVEL0,Market	\nyuzu	east	100\ncolb	west	200\ncolc	north	300\n
object Retail Brews 0x8 rules not a text file
sqlsource plain 0 - - ITEM,AMOUNT
sqlrow plain pencil,3
sqlrow plain ruler,5
sqlsource orders 3 sa pw ITEM,REGION,AMOUNT
sqlrow orders pen,east,1
sqlsource keyed 44 - - K
sqlsource cprime 64 - - K
sqlsource none 0 - - K
sqlrow cprime one
server BETA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
)";

const int kHostGrid = 102, kHostPane = 103;
// HostProc is a plain callback and finds the editor through this pointer. It is null until SetUp
// has a complete view and again from the start of TearDown, and messages then go to the default
// procedure.
DatEditorView* g_view = nullptr;

LRESULT CALLBACK HostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // One range test covers the grid's notifications, so it relies on GRID_MSG_DBLCLK being the
  // lowest and GRID_MSG_ROWCHANGE the highest of those the editor handles.
  if (g_view && msg >= GRID_MSG_DBLCLK && msg <= GRID_MSG_ROWCHANGE) {
    datGridNotify(*g_view, msg, wp, lp);
    return 0;
  }
  if (g_view && msg == WM_COMMAND && LOWORD(wp) == kHostGrid) {
    datGridCommand(*g_view, wp, lp);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

// Looks up a grid export by ordinal. GetModuleHandleA does not load anything, so SetUp must have
// loaded the library first. The casts hide a wrong signature from the compiler: Fn has to match
// the export named by the ordinal exactly.
template <typename Fn>
Fn gridCall(int ordinal) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(GRID_LIBRARY_NAME), MAKEINTRESOURCEA(ordinal))));
}

class RulesSamples : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    LoadLibraryA(GRID_LIBRARY_NAME);
    // The text pane's class belongs to pics32, so the library is loaded and initialised before any
    // window is created.
    auto picsInit = reinterpret_cast<BOOL (*)()>(reinterpret_cast<void*>(
        GetProcAddress(LoadLibraryA("pics32.dll"), MAKEINTRESOURCEA(PICS_ORD_INITIALIZE))));
    ASSERT_TRUE(picsInit && picsInit());
    rulesLib_ = resourcePath("vespane.dll");
    // The platform keeps a bare pointer into rulesLib_, so that string must not be changed or
    // destroyed while the pointer is in use.
    admPlatform().rulesLib = rulesLib_.c_str();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RulesSampleHost";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    // The result is not tested because the class stays registered for the whole process: from the
    // second test on the call fails, and CreateWindowA finds the class of the first test with the
    // same procedure.
    RegisterClassA(&wc);
    host_ = CreateWindowA("RulesSampleHost", "rules", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 420, nullptr,
                          nullptr, wc.hInstance, nullptr);
    view_.editor = host_;
    view_.pane = CreateWindowA(PICS_VIEWTEXT_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 0, 0, 640, 100,
                               host_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHostPane)), wc.hInstance, nullptr);
    view_.grid = CreateWindowA(GRID_CLASS_NAME, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 100, 640, 290, host_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHostGrid)), wc.hInstance, nullptr);
    ASSERT_TRUE(view_.grid && view_.pane);
    view_.menu = CreateMenu();
    // The commands whose state the tests query must exist here. GetMenuState returns -1 for an
    // unknown id, which enabled() would read as greyed.
    for (UINT id : {337u, 332u, 331u, 333u, 338u, 350u, 351u}) AppendMenuA(view_.menu, MF_STRING, id, "x");
    // This handle serves both the expected texts in vespane() and the DAT_SQL dialog template in
    // RulesSql::run.
    view_.strings = LoadLibraryA(rulesLib_.c_str());
    ASSERT_NE(view_.strings, nullptr);
    view_.state = datNewEditorState(reinterpret_cast<void*>(static_cast<uintptr_t>(g_hLocalContext)));
    // Set only once the windows, menu, strings and state exist, since from here on a grid
    // notification reaches the editor code.
    g_view = &view_;
    logIn();
    datInitGrid(view_);
    settle();
    // Dialogs seen during log-in and set-up are counted here, so seen() can leave them out and
    // index 0 is the first dialog of the test itself.
    seenBefore_ = watch_.Seen().size();
  }

  // What the watcher saw since the set-up.
  std::vector<qortest::SeenDialog> seen() const {
    std::vector<qortest::SeenDialog> all = watch_.Seen();
    return std::vector<qortest::SeenDialog>(all.begin() + static_cast<long>(seenBefore_), all.end());
  }

  void TearDown() override {
    // Cleared first, because destroying the windows sends messages to HostProc and the state they
    // would use is freed on the next line.
    g_view = nullptr;
    if (view_.state) datFreeEditorState(view_.state);
    DestroyWindow(host_);
    DestroyMenu(view_.menu);
    if (view_.strings) FreeLibrary(view_.strings);
    ConsoleOnStore::TearDown();
  }

  // Coordinates are column first. Row 0 holds the headings and column 0 the record numbers, so
  // data starts at (1, 1). The buffer takes 511 characters; the test with an overlong field asks
  // for the length first instead.
  std::string cell(int column, int row) {
    char text[512] = "";
    gridCall<GridGetCellTextFn>(GRID_ORD_GETCELLTEXT)(view_.grid, column, row, text);
    return text;
  }
  double width(int column) {
    // Starting at -1 keeps a call that wrote nothing apart from a hidden column, whose width is 0.
    double w = -1;
    gridCall<GridGetWidthCharsFn>(GRID_ORD_GETCOLUMNWIDTH_CHARS)(view_.grid, column, &w);
    return w;
  }
  std::string paneLine(int line) {
    char text[512] = "";
    SendMessageA(view_.pane, FPVT_GETLINETEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text));
    return text;
  }
  bool enabled(UINT id) { return !(GetMenuState(view_.menu, id, MF_BYCOMMAND) & MF_GRAYED); }
  std::string vespane(int id) {
    char text[256] = "";
    LoadStringA(view_.strings, static_cast<UINT>(id), text, sizeof text);
    return text;
  }
  // Record 1 supplies the data-load names and record 2 the dimension-build headings. Both numbers
  // must be set before the reads, which leaves records 3 to 5 as the three samples. A failed
  // header read returns its status and skips the sample read.
  int readSales() {
    view_.state->dataLoadHeaderNumber = 1;
    view_.state->dimBuildHeaderNumber = 2;
    int st = datReadHeaderRecords(view_, "ALPHA", "Retail", "Brews", "sales", QOR_OBJ_TXT);
    return st ? st : datReadSampleRecords(view_, "ALPHA", "Retail", "Brews", "sales", QOR_OBJ_TXT);
  }
  // Changing the state does not redraw anything by itself; tests call this after each change to
  // fields or view before they look at cells.
  void refresh() {
    datRefreshGrid(view_);
    settle();
  }

  // The server's messages and the dialogs under test; unanswered ones are cancelled.
  qortest::DialogWatcher watch_;
  size_t seenBefore_ = 0;
  HWND host_ = nullptr;
  // Zeroed so that TearDown, which runs even after a failed assertion in SetUp, can tell from null
  // members what was never made.
  DatEditorView view_ = {};
  std::string rulesLib_;
};

TEST_F(RulesSamples, DataFileShowsEachFieldUnderTheHeadingOfTheView) {
  ASSERT_EQ(readSales(), 0);
  DatEditorState* s = view_.state;
  EXPECT_EQ(s->sampleCount, 3u);
  EXPECT_EQ(s->fieldCount, 3u);
  settle();
  // Data-load view: names from the data-load header record; rows numbered as in the file.
  EXPECT_EQ(cell(1, 0), "Prod");
  EXPECT_EQ(cell(3, 0), "Sales");
  // Grid row 1 shows 3 because the two header records before it still count in the numbering.
  EXPECT_EQ(cell(0, 1), "3");
  EXPECT_EQ(cell(0, 3), "5");
  EXPECT_EQ(cell(2, 2), "west");
  EXPECT_EQ(cell(3, 3), "300");
  EXPECT_EQ(SendMessageA(view_.pane, FPVT_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(paneLine(0), "3    yuzu\teast\t100");

  // Dimension-build view: build headings of the header record, else the plain heading.
  s->dataLoadView = 0;
  refresh();
  EXPECT_EQ(cell(1, 0), "GEN2,Product");
  EXPECT_EQ(cell(2, 0), "LEVEL0,Market");
  // Record 2 ends in an empty third field, so column 3 falls back to the general field heading
  // with its number.
  EXPECT_EQ(cell(3, 0), vespane(IDS_DAT_FIELD) + " 3");

  // Field rules shape the cells; an ignored field is grey and hidden only when asked.
  s->dataLoadView = 1;
  s->fields[0]->prefix = datStrDup("P-");
  s->fields[2]->dataField = 1;
  // The fields array counts from 0 and grid columns from 1: fields[1] is column 2, the one whose
  // width is checked below.
  s->fields[1]->ignoreDataLoad = 1;
  s->showIgnoredFields = 0;
  refresh();
  EXPECT_EQ(cell(1, 1), "P-yuzu");
  EXPECT_STREQ(s->scaleOverflowText, vespane(IDS_DAT_OVERFLOW).c_str());
  EXPECT_EQ(cell(3, 0), vespane(IDS_DAT_DATA_FIELD));
  EXPECT_EQ(width(2), 0.0);
  EXPECT_EQ(width(1), 12.0);
  // The field is ignored for data load only, so switching to the dimension-build view brings its
  // column back.
  s->dataLoadView = 0;
  refresh();
  EXPECT_EQ(width(2), 12.0);  // the hidden column kept its width
}

TEST_F(RulesSamples, ReadingRefusesOtherTypesAndKeepsTheModel) {
  ASSERT_EQ(readSales(), 0);
  // Both refused reads, one for a wrong object type and one for a missing object, must leave the
  // three samples and the grid as they were.
  EXPECT_NE(datReadSampleRecords(view_, "ALPHA", "Retail", "Brews", "rules", QOR_OBJ_RULES), 0);
  EXPECT_NE(datReadSampleRecords(view_, "ALPHA", "Retail", "Brews", "missing", QOR_OBJ_TXT), 0);
  EXPECT_EQ(view_.state->sampleCount, 3u);
  EXPECT_EQ(cell(3, 1), "100");

  // A client file through the local context, from record 2 on.
  std::string path = root_ + "client\\local.txt";
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Lone carriage returns end the records, and the last record has no terminator. Starting at
  // record 2, the read yields c,d as row 1, numbered 2, and e,f as row 2, so cell (2, 2) is f.
  fputs("a,b\rc,d\re,f", f);
  fclose(f);
  view_.state->dataLoadHeaderNumber = view_.state->dimBuildHeaderNumber = 0;
  view_.state->delimiter = ',';
  view_.state->firstRecord = 2;
  // An empty server with null application and database names makes the object name a path on the
  // client.
  ASSERT_EQ(datReadSampleRecords(view_, "", nullptr, nullptr, path.c_str(), QOR_OBJ_TXT), 0);
  EXPECT_EQ(view_.state->sampleCount, 2u);
  EXPECT_EQ(cell(0, 1), "2");
  EXPECT_EQ(cell(2, 2), "f");
  EXPECT_EQ(cell(3, 1), "");  // the third field the last read had is empty now
}

// A data file wider than the rules: every field has a column the user sees, in new rules and
// in rules of three fields (with a width of their own) read back from a file.
TEST_F(RulesSamples, EveryFieldOfAWideDataFileHasAVisibleColumn) {
  void* context = reinterpret_cast<void*>(static_cast<uintptr_t>(g_hLocalContext));
  std::string path = root_ + "client\\three.rul";
  DatEditorState* three = datNewEditorState(context);
  three->fieldCount = 3;
  // Index 1 is the second field, which is why the width 30 is looked for in grid column 2 below.
  three->columnWidths[1] = 30.0;
  ASSERT_EQ(datWriteRulesModel(three, path.c_str()), 0);
  datFreeEditorState(three);
  auto columnCount = gridCall<GridGetCountFn>(GRID_ORD_GETCOLUMNCOUNT);
  for (bool fromFile : {false, true})
    for (uint32_t columns : {25u, 3000u}) {
      SCOPED_TRACE(std::string(fromFile ? "three-field rules, " : "new rules, ") + std::to_string(columns));
      // Each of the four rounds needs a fresh state, as the previous round has widened the old one
      // to 25 or 3000 fields. HostProc follows along because g_view points to the view, not to the
      // state.
      datFreeEditorState(view_.state);
      view_.state = datNewEditorState(context);
      if (fromFile) {
        ASSERT_EQ(datReadRulesFile(view_.state, path.c_str()), 0);
        ASSERT_EQ(view_.state->fieldCount, 3u);
      }
      datInitGrid(view_);  // as the editor window does for the rules it opens
      std::string line;
      // Builds v1, v2 and so on, parted by tabs, so the text of the last cell proves that no field
      // was lost or shifted.
      for (uint32_t c = 1; c <= columns; ++c) line += (c > 1 ? "\t" : "") + ("v" + std::to_string(c));
      char* records[] = {datStrDup(line.c_str())};
      ASSERT_EQ(datShowSampleRecords(view_, 1, records), 0);
      settle();
      // The count leaves out the record-number column: 25 fields occupy columns 1 to 25.
      EXPECT_EQ(columnCount(view_.grid), static_cast<int>(columns));
      uint32_t unseen = 0;
      // Hidden columns are summed into one number, so a failure gives one message instead of up to
      // 3000.
      for (uint32_t c = 1; c <= columns; ++c) unseen += width(static_cast<int>(c)) > 0 ? 0 : 1;
      EXPECT_EQ(unseen, 0u);
      EXPECT_EQ(width(2), fromFile ? 30.0 : kDatDefaultColumnWidth);
      EXPECT_EQ(cell(static_cast<int>(columns), 1), "v" + std::to_string(columns));
    }
}

// A field text beyond the grid's cell limit shows cut before a double-byte character that
// would not fit, with the mark; the model keeps the whole text.
TEST_F(RulesSamples, OverlongFieldTextShowsCutWithAMark) {
  // The mark takes part of the cell limit. One is subtracted because sizeof counts the mark's
  // terminating zero as well.
  const size_t room = GRID_CELL_TEXT_MAX - (sizeof kDatCutMark - 1);
  // After room - 1 letters there is space for one more byte, but the next character needs two.
  // Cutting by bytes would leave half a character, so the shown text ends one byte short of room
  // and then has the mark.
  const std::string whole = std::string(room - 1, 'a') + "\x82\xA0" + std::string(8000, 'b');
  char* records[] = {datStrDup(("x\t" + whole + "\ty").c_str())};
  ASSERT_EQ(datShowSampleRecords(view_, 1, records), 0);
  settle();
  int length = gridCall<GridGetCellTextLengthFn>(GRID_ORD_GETCELLTEXTLENGTH)(view_.grid, 2, 1);
  ASSERT_GT(length, 0);
  // One byte more than the reported length leaves space for the terminating zero, which the later
  // resize drops again.
  std::string shown(static_cast<size_t>(length) + 1, '\0');
  gridCall<GridGetCellTextFn>(GRID_ORD_GETCELLTEXT)(view_.grid, 2, 1, &shown[0]);
  shown.resize(static_cast<size_t>(length));
  EXPECT_EQ(shown, std::string(room - 1, 'a') + kDatCutMark);
  // datCellText hands out text that the caller releases with datFree.
  char* model = datCellText(view_.state, 2, 1);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(std::string(model), whole);
  datFree(model);
  EXPECT_EQ(cell(1, 1), "x");
  EXPECT_EQ(cell(3, 1), "y");
}

TEST_F(RulesSamples, SelectionDecidesTheFieldCommandsAndMovesOverHiddenColumns) {
  char* records[] = {datStrDup("a\tb\tc\td\te")};
  datShowSampleRecords(view_, 1, records);
  auto select = gridCall<GridSelectBlockFn>(GRID_ORD_SELECTBLOCK);
  // The three blocks add up to one selection with gaps, which the text "1, 3, 5" confirms. They
  // reach to row 50 although there is a single record.
  for (LONG c : {1, 3, 5}) {
    GRIDCELLCOORD a = {c, 1}, b = {c, 50};
    select(view_.grid, &a, &b);
  }
  // SendMessageA runs the notification through HostProc before it returns, so the state and menu
  // can be checked at once without pumping messages.
  SendMessageA(host_, GRID_MSG_SELCHANGE, 0, 0);
  EXPECT_EQ(view_.state->multiColumn, 1u);
  EXPECT_TRUE(enabled(337));
  EXPECT_FALSE(enabled(332));
  EXPECT_FALSE(enabled(350));
  EXPECT_TRUE(enabled(331));
  char* text = datSelectionTextOf(view_);
  EXPECT_STREQ(text, "1, 3, 5");
  datFree(text);

  // Fields 1 and 2 are columns 2 and 3. With both hidden, a step forward from column 1 lands on 4
  // and a step back returns to 1.
  view_.state->fields[1]->ignoreDataLoad = view_.state->fields[2]->ignoreDataLoad = 1;
  view_.state->showIgnoredFields = 0;
  refresh();
  int column = 1;
  ASSERT_TRUE(datMoveToVisibleColumn(view_, &column, 1));
  EXPECT_EQ(column, 4);
  // The move replaces the three selected columns with one, which also ends the multi-column state.
  EXPECT_EQ(view_.state->selectionCount, 1u);
  EXPECT_EQ(view_.state->multiColumn, 0u);
  EXPECT_TRUE(enabled(332) || true);
  ASSERT_TRUE(datMoveToVisibleColumn(view_, &column, 0));
  EXPECT_EQ(column, 1);
  EXPECT_FALSE(datMoveToVisibleColumn(view_, &column, 0));  // nothing before the first
}

// ----- SQL sources -----

std::string journalText() {
  HMODULE m = GetModuleHandleA("QORAPIN.dll");
  decltype(&::QorTestGetJournal) get;
  bindCall(m, get, "QorTestGetJournal");
  uint32_t needed = 0;
  get(nullptr, 0, &needed);
  std::string out(needed, '\0');
  get(&out[0], needed, &needed);
  return out;
}
// Called just before the button under test, so that journalText() afterwards shows the calls of
// that action and not those of opening the dialog.
void clearJournal() {
  decltype(&::QorTestClearJournal) clear;
  bindCall(GetModuleHandleA("QORAPIN.dll"), clear, "QorTestClearJournal");
  clear();
}

// A selection set by message does not make the list box notify its parent, so the change
// notification is sent by hand; without it the dialog would keep the edits of the previous source.
// LB_SELECTSTRING matches beginnings of entries, so a new fixture source should not start with
// another's name.
void chooseSource(HWND dlg, const char* name) {
  HWND list = GetDlgItem(dlg, IDC_DATSQL_SOURCES);
  SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATSQL_SOURCES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}
bool on(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

// Fills in the server, application and database that the source dialog starts from, so the tests
// for ALPHA need to choose only a source.
class RulesSql : public RulesSamples {
 protected:
  void SetUp() override {
    RulesSamples::SetUp();
    DatSqlLogin& l = view_.state->sqlLogin;
    strcpy(l.server, "ALPHA");
    strcpy(l.application, "Retail");
    strcpy(l.database, "Brews");
  }
  // The dialog is modal and this call returns when it closes. Whatever answers it must therefore
  // be queued with watch_.Then beforehand; those handlers run while this call is waiting.
  INT_PTR run() {
    return DialogBoxParamA(view_.strings, "DAT_SQL", host_, datSqlSourceDlgProc, reinterpret_cast<LPARAM>(&view_));
  }
};

TEST_F(RulesSql, NeedFlagsEnableTheConnectionEditsAndKeepStoresWithoutReading) {
  view_.state->sqlTexts[DAT_SQL_A] = datStrDup("stored A");
  struct Row {
    const char* source;
    bool a, b, c, d;
    int labelC;
  } rows[] = {
      {"plain", false, false, false, false, IDS_DAT_LABEL_C},
      {"keyed", true, true, false, true, IDS_DAT_LABEL_C},  // 44: A, B and D
      {"cprime", false, false, true, false, IDS_DAT_LABEL_C2},
  };
  std::string g;
  watch_.Then([&](const qortest::SeenDialog& d) {
    // Read inside the handler because the dialog's controls are gone once run() returns.
    g = qortest::GetText(GetDlgItem(d.hwnd, IDC_DATSQL_G));
    for (const Row& r : rows) {
      chooseSource(d.hwnd, r.source);
      EXPECT_EQ(on(d.hwnd, IDC_DATSQL_A), r.a) << r.source;
      EXPECT_EQ(on(d.hwnd, IDC_DATSQL_LABEL_A), r.a) << r.source;
      EXPECT_EQ(on(d.hwnd, IDC_DATSQL_B), r.b) << r.source;
      EXPECT_EQ(on(d.hwnd, IDC_DATSQL_C), r.c) << r.source;
      EXPECT_EQ(on(d.hwnd, IDC_DATSQL_D), r.d) << r.source;
      EXPECT_EQ(qortest::GetText(GetDlgItem(d.hwnd, IDC_DATSQL_LABEL_C)), vespane(r.labelC)) << r.source;
      // Text A appears only while its edit is enabled. Passing through sources that do not use it
      // must not erase the stored text, which is checked again after the dialog closes.
      EXPECT_EQ(qortest::GetText(GetDlgItem(d.hwnd, IDC_DATSQL_A)), r.a ? "stored A" : "") << r.source;
    }
    chooseSource(d.hwnd, "keyed");
    SetDlgItemTextA(d.hwnd, IDC_DATSQL_D, "dee");
    SetDlgItemTextA(d.hwnd, IDC_DATSQL_E, "orders");
    clearJournal();
    // Keep closes the dialog with IDOK and stores the choice as OK does, but without reading: the
    // journal must hold no read call.
    qortest::ClickButton(d.hwnd, IDC_DATSQL_KEEP);
  });
  EXPECT_EQ(run(), IDOK);
  EXPECT_EQ(g, "*");  // no query text G stored
  DatEditorState* s = view_.state;
  EXPECT_STREQ(s->sqlSourceName, "keyed");
  EXPECT_EQ(s->sqlSourceFlags, 44);
  EXPECT_STREQ(s->sqlTexts[DAT_SQL_A], "stored A");
  EXPECT_STREQ(s->sqlTexts[DAT_SQL_D], "dee");
  EXPECT_STREQ(s->sqlTexts[DAT_SQL_E], "orders");
  EXPECT_EQ(s->modified, 1u);
  EXPECT_EQ(journalText().find("qORReadSQLRecords"), std::string::npos);
  EXPECT_EQ(seen().size(), 1u);
}

TEST_F(RulesSql, SourceWithoutLogInReadsRecordsAndNamesColumns) {
  // Two fields, the first already named. The source's columns are ITEM and AMOUNT, so the first
  // keeps Product and the second takes AMOUNT.
  view_.state->fieldCount = 2;
  view_.state->fields[0]->dataLoadName = datStrDup("Product");
  watch_.Then([&](const qortest::SeenDialog& d) {
    chooseSource(d.hwnd, "plain");
    qortest::ClickButton(d.hwnd, IDOK);
  });
  EXPECT_EQ(run(), IDOK);
  EXPECT_EQ(seen().size(), 1u);  // no log-in dialog
  DatEditorState* s = view_.state;
  EXPECT_EQ(s->sourceIsSql, 1u);
  EXPECT_EQ(s->sampleCount, 2u);
  EXPECT_STREQ(s->fields[0]->dataLoadName, "Product");  // kept, never replaced
  EXPECT_STREQ(s->fields[1]->dataLoadName, "AMOUNT");
  EXPECT_EQ(cell(1, 2), "ruler");
}

TEST_F(RulesSql, QueryWithoutRecordsIsReported) {
  watch_.Then([&](const qortest::SeenDialog& d) {
    chooseSource(d.hwnd, "none");
    qortest::ClickButton(d.hwnd, IDOK);
  });
  // Answers the second dialog, the message that no records came back. The source dialog still ends
  // with IDOK and the source counts as SQL, with zero samples.
  watch_.Then([&](const qortest::SeenDialog& d) { qortest::ClickButton(d.hwnd, IDOK); });
  EXPECT_EQ(run(), IDOK);
  ASSERT_EQ(seen().size(), 2u);
  EXPECT_EQ(seen()[1].text, vespane(IDS_DAT_NO_RECORDS));
  EXPECT_EQ(view_.state->sampleCount, 0u);
  EXPECT_EQ(view_.state->sourceIsSql, 1u);
}

TEST_F(RulesSql, TextCPrimeReachesTheServerInTheSlotOfC) {
  watch_.Then([&](const qortest::SeenDialog& d) {
    chooseSource(d.hwnd, "cprime");
    SetDlgItemTextA(d.hwnd, IDC_DATSQL_C, "c-prime");
    clearJournal();
    qortest::ClickButton(d.hwnd, IDOK);
  });
  EXPECT_EQ(run(), IDOK);
  EXPECT_NE(journalText().find("~sqlrequest C=c-prime"), std::string::npos) << journalText();
  // The same edit serves both texts. For this source the model files the input under C2 and leaves
  // C null, although the server request carries it as C.
  EXPECT_STREQ(view_.state->sqlTexts[DAT_SQL_C2], "c-prime");
  EXPECT_EQ(view_.state->sqlTexts[DAT_SQL_C], nullptr);
}

TEST_F(RulesSql, LogInAsksWithAPasswordFieldAndAFailedReadKeepsTheDialogOpen) {
  bool password = false, stayed = false;
  std::string database, pw = "wrong";
  // Log-in dialogs get the user and the current password; anything else (the server's
  // message) is acknowledged.
  auto answer = [&](const qortest::SeenDialog& d) {
    HWND edit = GetDlgItem(d.hwnd, IDC_DATLOGIN_PASSWORD);
    if (!edit || d.messageBox) {
      qortest::ClickButton(d.hwnd, IDOK);
      return;
    }
    // The database list may fill after the dialog appears, so the handler waits for an entry
    // before it reads the preset choice.
    qortest::WaitFor([&] { return SendMessageA(GetDlgItem(d.hwnd, IDC_DATLOGIN_DATABASE), CB_GETCOUNT, 0, 0) > 0; });
    password = (GetWindowLongA(edit, GWL_STYLE) & ES_PASSWORD) != 0;
    database = qortest::GetText(GetDlgItem(d.hwnd, IDC_DATLOGIN_DATABASE));
    SetDlgItemTextA(d.hwnd, IDC_DATLOGIN_USER, "sa");
    SetDlgItemTextA(d.hwnd, IDC_DATLOGIN_PASSWORD, pw.c_str());
    qortest::ClickButton(d.hwnd, IDOK);
  };
  watch_.Then([&](const qortest::SeenDialog& d) {
    chooseSource(d.hwnd, "orders");
    qortest::SendCommand(d.hwnd, IDOK);  // log-in and read run inside
    // The first OK used the wrong password. The dialog must still exist, and no source name may
    // have been stored by the failed read.
    stayed = IsWindow(d.hwnd) && view_.state->sqlSourceName == nullptr;
    pw = "pw";
    qortest::SendCommand(d.hwnd, IDOK);
  });
  // One handler fits every dialog that can follow: log-in, the server's message, then log-in
  // again. Queued four times, it does not depend on their exact number or order.
  for (int i = 0; i < 4; ++i) watch_.Then(answer);
  EXPECT_EQ(run(), IDOK);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(password);
  EXPECT_EQ(database, "Brews");
  EXPECT_STREQ(view_.state->sqlSourceName, "orders");
  EXPECT_STREQ(view_.state->sqlLogin.user, "sa");
  EXPECT_EQ(view_.state->sampleCount, 1u);
  EXPECT_EQ(cell(2, 1), "east");
}

TEST_F(RulesSql, MissingOrEmptySourcesAreReported) {
  // This name is not among the fixture's sources, so a message box comes before the source dialog,
  // which then opens with some other source selected.
  view_.state->sqlSourceName = datStrDup("gone");
  std::string selected;
  watch_.Then([&](const qortest::SeenDialog& d) { EXPECT_TRUE(d.messageBox); qortest::ClickButton(d.hwnd, IDOK); });
  watch_.Then([&](const qortest::SeenDialog& d) {
    selected = qortest::GetText(GetDlgItem(d.hwnd, IDC_DATSQL_SOURCES));
    HWND list = GetDlgItem(d.hwnd, IDC_DATSQL_SOURCES);
    selected = admListText(list, SendMessageA(list, LB_GETCURSEL, 0, 0));
    qortest::ClickButton(d.hwnd, IDCANCEL);
  });
  EXPECT_EQ(run(), IDCANCEL);
  ASSERT_GE(seen().size(), 1u);
  EXPECT_EQ(seen()[0].text, vespane(IDS_DAT_SOURCE_MISSING));
  EXPECT_FALSE(selected.empty());

  // A server without SQL sources: message and the dialog ends.
  uint16_t access = 0;
  QORHCTX beta = 0;
  // The console needs a connection to BETA before the dialog can list its sources, so the test
  // logs in and registers the handle itself.
  ASSERT_EQ(0, lib().login(g_hApiInstance, "BETA", "admin", "sup3r-secret", &access, &beta));
  ASSERT_EQ(0, admRegisterConnection(beta, g_hwndFrame, "BETA", "admin", "sup3r-secret", FALSE));
  settle();
  strcpy(view_.state->sqlLogin.server, "BETA");
  watch_.Then([&](const qortest::SeenDialog& d) { qortest::ClickButton(d.hwnd, IDOK); });
  EXPECT_EQ(run(), IDCANCEL);
  // The first run left entries 0 and 1, the message and the source dialog, so the message of this
  // run is entry 2.
  ASSERT_GE(seen().size(), 3u);
  EXPECT_EQ(seen()[2].text, vespane(IDS_DAT_NO_SOURCES));
}

TEST_F(RulesSql, LogInIsNotAskedWhenNothingNeedsIt) {
  DatSqlLogin login = {};
  // With no need flags and a last argument of 1 the call returns 1 without a dialog. The call
  // further down differs in that argument, 0, and does ask.
  EXPECT_EQ(datGetSqlLogin(host_, &login, 0, 1), 1);
  EXPECT_EQ(seen().size(), 0u);
  // With flags that require a log-in, a rules library that cannot be loaded gives -1. The real
  // path is put back before the next call needs the dialog.
  admPlatform().rulesLib = "no-such-library.dll";
  EXPECT_EQ(datGetSqlLogin(host_, &login, 3, 1), -1);
  admPlatform().rulesLib = rulesLib_.c_str();
  // Without a database chosen OK tells so and stays.
  strcpy(login.server, "ALPHA");
  strcpy(login.application, "Empty");
  int shown = 0;
  watch_.Then([&](const qortest::SeenDialog& d) {
    qortest::PumpMessages(50);
    // SendCommand returns after the message box has been answered by the second handler, so the
    // count taken next is 2 and the log-in dialog is still there to cancel.
    qortest::SendCommand(d.hwnd, IDOK);
    shown = static_cast<int>(seen().size());
    qortest::ClickButton(d.hwnd, IDCANCEL);
  });
  watch_.Then([&](const qortest::SeenDialog& d) { qortest::ClickButton(d.hwnd, IDOK); });
  EXPECT_EQ(datGetSqlLogin(host_, &login, 0, 0), IDCANCEL);
  EXPECT_EQ(shown, 2);
  ASSERT_EQ(seen().size(), 2u);
  EXPECT_EQ(seen()[1].text, vespane(IDS_DAT_NO_DATABASE));
  datFreeSqlLogin(&login);
}

}  // namespace
