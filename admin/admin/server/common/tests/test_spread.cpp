// TSpread on a real grid: created by Create or attached to a grid control of a dialog
// template, with the grid calls recorded on their way to the grid library.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "adm_spread.h"

namespace {

// Checks TSpread against the real grid library instead of a mock: each test acts through the
// wrapper and reads the outcome back through the library's own exports. Font calls alone are
// intercepted; the recorder notes them in a shared list and passes them on, so the grid still
// behaves normally. The fixture builds a dialog in memory, attaches a TSpread to its grid control
// and clears the list, and has to do so in that order. Most edge cases sit in one table, each run
// on a freshly built dialog.
struct FontCall {
  int column;
  int row;
  HFONT font;
};
std::vector<FontCall> g_fontCalls;
// Holds the library's own function. SetUp fills it before the recorder goes into the call table,
// because the recorder calls through it.
GridSetFontFn g_realSetFont = nullptr;

BOOL WINAPI RecordSetFont(HWND grid, int column, int row, HFONT font, BOOL redraw) {
  g_fontCalls.push_back({column, row, font});
  return g_realSetFont(grid, column, row, font, redraw);
}

template <typename Fn>
Fn Bind(HMODULE lib, int ordinal) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal))));
}

// A dialog template with one "va32Spread25" control (id 104), as the security dialogs carry.
std::vector<WORD> GridDialogTemplate() {
  std::vector<WORD> t;
  // The template is a run of 16-bit words, so a 32-bit value goes in as its low word and then its
  // high word.
  auto dword = [&t](DWORD v) { t.push_back(LOWORD(v)); t.push_back(HIWORD(v)); };
  auto text = [&t](const char* s) { for (; *s; ++s) t.push_back((WORD)*s); t.push_back(0); };
  dword(WS_POPUP | WS_VISIBLE | DS_SETFONT);
  dword(0);
  // The number of controls; it must match the item entries that follow below.
  t.push_back(1);
  t.push_back(0); t.push_back(0); t.push_back(260); t.push_back(180);
  t.push_back(0);  // no menu
  t.push_back(0);  // the dialog class
  text("spread");
  // The point size and the typeface name are expected here only because the style has DS_SETFONT.
  t.push_back(8);
  text("MS Shell Dlg");
  // Each control entry must start on a 32-bit boundary, which is an even number of words. The
  // header now takes 11 words, the title 7, the size 1 and the typeface 13, 32 in all, so no
  // padding is added; a title one letter longer would need it.
  if (t.size() % 2) t.push_back(0);
  dword(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
  dword(0);
  t.push_back(5); t.push_back(5); t.push_back(240); t.push_back(160);
  t.push_back(104);
  text("va32Spread25");
  t.push_back(0);  // no title
  t.push_back(0);  // no creation data
  return t;
}

// TRUE for WM_INITDIALOG lets the system set the first focus; FALSE for the rest leaves them to
// the default dialog handling.
INT_PTR CALLBACK HostProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// Reports its own destruction through a flag that the test owns, since the object cannot be asked
// once it has deleted itself. The flag must outlive the object.
class SpreadOnItsGrid : public TSpread {
 public:
  explicit SpreadOnItsGrid(bool* gone) : gone_(gone) {}
  ~SpreadOnItsGrid() override { *gone_ = true; }
 private:
  bool* gone_;
};

// The members are public because the table's lambdas capture nothing and reach them through a
// plain Spread pointer.
class Spread : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // Loaded before any dialog is made: the template names the grid's window class, and a dialog
    // whose control class is unknown is not created.
    library_ = LoadLibraryA(GRID_LIBRARY_NAME);
  }

  void SetUp() override {
    ASSERT_NE(library_, nullptr);
    std::vector<WORD> t = GridDialogTemplate();
    dialog_ = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                         reinterpret_cast<DLGTEMPLATE*>(t.data()), nullptr, HostProc, 0);
    ASSERT_NE(dialog_, nullptr);
    host_.m_hWnd = dialog_;
    spread_ = new TSpread;
    ASSERT_TRUE(spread_->SubclassDlgItem(104, &host_));
    g_realSetFont = Bind<GridSetFontFn>(library_, GRID_ORD_SETFONT);
    tspreadCalls().setFont = RecordSetFont;
    rows_ = Bind<GridGetCountFn>(library_, GRID_ORD_GETROWCOUNT);
    text_ = Bind<GridGetCellTextFn>(library_, GRID_ORD_GETCELLTEXT);
    width_ = Bind<GridGetSizeFn>(library_, GRID_ORD_GETCOLUMNWIDTH);
    // Cleared last, so font calls made while attaching do not count in a test.
    g_fontCalls.clear();
  }

  // Destroys the dialog, and the grid with it, while the TSpread still exists, and deletes the
  // object afterwards. The pointers are reset so that SetUp can follow again, as the table test
  // does for every row.
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    dialog_ = nullptr;
    host_.m_hWnd = nullptr;
    delete spread_;
    spread_ = nullptr;
  }

  std::string Text(int column, int row) {
    char buffer[64] = "";
    text_(spread_->m_hWnd, column, row, buffer);
    return buffer;
  }

  int Width(int column) {
    // A width of -1 in a result means that the library wrote nothing.
    int pixels = -1;
    width_(spread_->m_hWnd, column, &pixels);
    return pixels;
  }

  // Lists the rows whose header cell was given a font. Setting a whole row touches several
  // columns, and looking at the header column alone names the row once. Each number is followed by
  // a space, which is why an expected text ends in one.
  std::string FontRows() {
    std::string rows;
    for (const FontCall& c : g_fontCalls)
      if (c.column == GRID_HEADER) rows += std::to_string(c.row) + " ";
    return rows;
  }

  static HMODULE library_;
  HWND dialog_ = nullptr;
  CWnd host_;
  TSpread* spread_ = nullptr;
  GridGetCountFn rows_ = nullptr;
  GridGetCellTextFn text_ = nullptr;
  GridGetSizeFn width_ = nullptr;
};

HMODULE Spread::library_ = nullptr;

TEST_F(Spread, EdgeCasesOfTheWrapper) {
  CFont big;
  ASSERT_TRUE(big.CreatePointFont(140, "Arial"));
  // One case: act changes the grid, state turns what matters afterwards into a text, and expected
  // is compared with that text.
  struct Row {
    const char* what;
    void (*act)(TSpread& s, CFont* font);
    std::string (*state)(Spread* t, TSpread& s);
    std::string expected;
  };
  const Row rows[] = {
      {"a text on row 5 of 2 rows gives 5 rows, only row 5 takes the font",
       [](TSpread& s, CFont* font) {
         s.SetColumnCount(2);
         s.SetCellText(1, 2, "two", 0);
         s.SetFont(font);
         // Drops the calls from the set-up, so that only those caused by the text on row 5 are
         // left to check.
         g_fontCalls.clear();
         s.SetCellText(2, 5, "five", 0);
       },
       [](Spread* t, TSpread& s) {
         // Row 3 and row 4 are read between the brackets to show that the rows added on the way to
         // row 5 stay empty.
         return std::to_string(t->rows_(s.m_hWnd)) + " [" + t->Text(1, 3) + t->Text(2, 4) + "] " + t->Text(2, 5) +
                " font rows " + t->FontRows();
       },
       "5 [] five font rows 5 "},
      {"the header row takes a text and leaves the row count",
       [](TSpread& s, CFont*) {
         s.SetColumnCount(2);
         s.AddRow(0);
         s.SetCellText(1, GRID_HEADER, "Name", 0);
       },
       [](Spread* t, TSpread& s) { return std::to_string(t->rows_(s.m_hWnd)) + " " + t->Text(1, GRID_HEADER); },
       "1 Name"},
      {"spread over one column: the whole width less the header column",
       [](TSpread& s, CFont*) { s.SetColumnCount(1); s.SpreadColumns(); },
       [](Spread* t, TSpread& s) {
         RECT r;
         GetClientRect(s.m_hWnd, &r);
         return std::to_string(t->Width(1) == r.right - t->Width(GRID_HEADER));
       },
       "1"},
      {"spread over 3 columns with 100 pixels of room: 33, 33, 34",
       [](TSpread& s, CFont*) {
         RECT r;
         GetClientRect(s.m_hWnd, &r);
         GridSetSizeFn setWidth = Bind<GridSetSizeFn>(Spread::library_, GRID_ORD_SETCOLUMNWIDTH);
         // Makes the header column take all but 100 pixels. 100 / 3 is 33, and the pixel left over
         // goes to the last column, so the three widths still add up to 100.
         setWidth(s.m_hWnd, GRID_HEADER, r.right - 100);
         s.SetColumnCount(3);
         s.SpreadColumns();
       },
       [](Spread* t, TSpread&) {
         return std::to_string(t->Width(1)) + " " + std::to_string(t->Width(2)) + " " + std::to_string(t->Width(3));
       },
       "33 33 34"},
      {"fit before any column count changes no width",
       [](TSpread& s, CFont*) {
         GridSetCountFn setColumns = Bind<GridSetCountFn>(Spread::library_, GRID_ORD_SETCOLUMNCOUNT);
         // Sets the columns behind the wrapper's back, straight in the library, so TSpread has no
         // text lengths to fit by and both widths stay at 64.
         setColumns(s.m_hWnd, 2);
         s.FitColumnsToText();
       },
       [](Spread* t, TSpread&) { return std::to_string(t->Width(1)) + " " + std::to_string(t->Width(2)); },
       "64 64"},
      {"fit: (longest text + 4) maximum character widths",
       [](TSpread& s, CFont* font) {
         s.SetColumnCount(2);
         s.SetFont(font);
         s.SetCellText(1, 1, "abc", 0);
         s.SetCellText(1, 2, "abcdef", 0);
         s.SetCellText(2, 1, "", 0);
         // Column 1 has a longest text of 6 characters, so it becomes 10 maximum character widths;
         // column 2 holds only an empty text and becomes 4.
         s.FitColumnsToText();
       },
       [](Spread* t, TSpread& s) {
         HDC dc = GetDC(s.m_hWnd);
         // Measured with the font the wrapper holds, as the expected widths depend on that font's
         // metrics.
         HGDIOBJ old = SelectObject(dc, s.font->m_hObject);
         TEXTMETRICA tm;
         GetTextMetricsA(dc, &tm);
         SelectObject(dc, old);
         ReleaseDC(s.m_hWnd, dc);
         return std::to_string(t->Width(1) == 10 * tm.tmMaxCharWidth) +
                std::to_string(t->Width(2) == 4 * tm.tmMaxCharWidth);
       },
       "11"},
      {"deleting the last remaining row leaves 0 rows",
       [](TSpread& s, CFont*) {
         s.SetColumnCount(1);
         s.AddRow(1);
         s.DeleteRow(1);
       },
       [](Spread* t, TSpread& s) { return std::to_string(t->rows_(s.m_hWnd)); }, "0"},
      {"deleting a middle row moves the rows below up",
       [](TSpread& s, CFont*) {
         s.SetColumnCount(1);
         for (const char* text : {"a", "b", "c"}) s.SetCellText(1, s.AddRow(0), text, 0);
         s.DeleteRow(2);
       },
       [](Spread* t, TSpread& s) { return std::to_string(t->rows_(s.m_hWnd)) + t->Text(1, 1) + t->Text(1, 2); },
       "2ac"},
      {"set font: every cell and the headers, then redraw back on",
       [](TSpread& s, CFont* font) {
         s.SetColumnCount(2);
         s.AddRow(0);
         s.AddRow(0);
         // Two columns and two rows, with the header column and header row added, make 3 x 3 = 9
         // font calls.
         g_fontCalls.clear();
         s.SetFont(font);
       },
       [](Spread*, TSpread& s) {
         return std::to_string(g_fontCalls.size()) + " " + std::to_string(g_fontCalls.front().column) + "," +
                std::to_string(g_fontCalls.front().row) + " " + std::to_string(g_fontCalls.back().font == s.font->m_hObject) +
                " " + std::to_string(IsWindowVisible(s.m_hWnd));
       },
       "9 -32767,-32767 1 1"},
      {"a locked row is locked on every column",
       [](TSpread& s, CFont*) {
         s.SetColumnCount(2);
         // The lock is given with a text in column 2, while the typing below goes to column 1, so
         // an empty cell (1, 1) shows that the lock covers the whole row.
         s.SetCellText(2, 1, "x", 1);
         SetFocus(s.m_hWnd);
         GridSetActiveCellFn setActive = Bind<GridSetActiveCellFn>(Spread::library_, GRID_ORD_SETACTIVECELL);
         setActive(s.m_hWnd, 1, 1);
         SendMessageA(s.m_hWnd, WM_CHAR, 'q', 0);
         SendMessageA(s.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
       },
       [](Spread* t, TSpread&) { return "[" + t->Text(1, 1) + "]"; }, "[]"},
      // Mends: columns without an entry are not measured, and nothing is written beside it.
      {"texts in the header column and past the count leave the lengths alone",
       [](TSpread& s, CFont*) {
         s.SetColumnCount(2);
         s.SetCellText(GRID_HEADER, 1, "header text", 0);
         s.SetCellText(0, 1, "zero", 0);
         s.SetCellText(3, 1, "past the count", 0);
         // The only write that has an entry: lengths start at index 0 for column 1, so "ok" leaves
         // 0 and 2.
         s.SetCellText(2, 1, "ok", 0);
       },
       [](Spread*, TSpread& s) {
         return std::to_string(s.columnTextCount) + " " + std::to_string(s.columnTextLengths[0]) + " " +
                std::to_string(s.columnTextLengths[1]);
       },
       "2 0 2"},
  };
  for (const Row& row : rows) {
    // The framework has already run SetUp once, so each row first clears away the existing dialog
    // and then builds its own. No row sees the columns, fonts or texts of another.
    TearDown();
    SetUp();
    row.act(*spread_, &big);
    EXPECT_EQ(row.state(this, *spread_), row.expected) << row.what;
  }
}

TEST_F(Spread, ArrowKeysPostToTheParentOncePerPress) {
  spread_->SetColumnCount(1);
  spread_->AddRow(0);
  spread_->AddRow(0);
  MSG msg;
  // Removes notices that the set-up may have posted, so the count below covers the key presses
  // alone.
  while (PeekMessageA(&msg, dialog_, ADM_SPREAD_ARROWMOVED, ADM_SPREAD_ARROWMOVED, PM_REMOVE)) {}
  int posted = 0;
  // Down twice (the second on the last row), up once, and a key that is no arrow.
  for (WPARAM key : {VK_DOWN, VK_DOWN, VK_UP, VK_RIGHT}) {
    SendMessageA(spread_->m_hWnd, WM_KEYDOWN, key, 1);
    // The release is sent as well, so a wrapper that posted on both halves of a press would reach
    // 6 instead of 3.
    SendMessageA(spread_->m_hWnd, WM_KEYUP, key, 0xC0000001);
  }
  while (PeekMessageA(&msg, dialog_, ADM_SPREAD_ARROWMOVED, ADM_SPREAD_ARROWMOVED, PM_REMOVE)) ++posted;
  EXPECT_EQ(posted, 3);
  int column = 0, row = 0;
  Bind<GridGetActiveCellFn>(library_, GRID_ORD_GETACTIVECELL)(spread_->m_hWnd, &column, &row);
  // The first Down reaches row 2, the second stays there and Up returns to row 1, so the second
  // Down counts as a notice without a move.
  EXPECT_EQ(row, 1) << "the grid itself moved the active cell";
}

TEST_F(Spread, CreatedAsAChildOfItsOwnClassAndDeletedWithItsWindowWhenAsked) {
  TSpread* made = new TSpread;
  RECT r = {10, 10, 200, 100};
  ASSERT_TRUE(made->Create(0x10810204, r, &host_, 1219));
  // The title starts as "x" so that an empty result proves that it was read from the window.
  char cls[64] = "", title[16] = "x";
  GetClassNameA(made->m_hWnd, cls, sizeof cls);
  GetWindowTextA(made->m_hWnd, title, sizeof title);
  const LONG style = GetWindowLongA(made->m_hWnd, GWL_STYLE);
  EXPECT_STREQ(cls, GRID_CLASS_NAME);
  EXPECT_STREQ(title, "");
  // The style passed in has no WS_CHILD; Create must add it and keep the grid's own bits 0x204.
  EXPECT_EQ(style & (WS_CHILD | 0x204), WS_CHILD | 0x204);
  EXPECT_EQ(GetDlgCtrlID(made->m_hWnd), 1219);
  EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "TSpread");
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_EQ(made->GetSuperWndProcAddr(), spread_->GetSuperWndProcAddr()) << "one slot for the class";
  // The handle leads back to this very object, not to a temporary wrapper.
  EXPECT_EQ(CWnd::FromHandle(made->m_hWnd), made);
  EXPECT_EQ(made->autoDelete, 0);
  DestroyWindow(made->m_hWnd);
  // With autoDelete at 0 the object outlives its window and only loses the handle, so the test
  // deletes it.
  EXPECT_EQ(made->m_hWnd, nullptr);
  delete made;

  bool gone = false;
  SpreadOnItsGrid* owned = new SpreadOnItsGrid(&gone);
  ASSERT_TRUE(owned->Create(0x10810000, r, &host_, 1220));
  // From here the window owns the object. After DestroyWindow the pointer is no longer valid, so
  // the test looks only at its own flag and does not delete.
  owned->autoDelete = 1;
  DestroyWindow(owned->m_hWnd);
  EXPECT_TRUE(gone);
}

}  // namespace
