// The partition grid's cells and the notifying grid under Wine: wrapping on a memory device
// context, pictures against reference pixels, the clipboard read back, the messages to the
// parent and the row operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gc_chars.h"
#include "gui_test.h"
#include "ox_notifygrid.h"

namespace {

// Drives text cells, picture cells and a live grid window through Windows calls and compares the
// results with values measured or listed here. Cell tests draw on a Canvas, whose font supplies
// the measured widths. Window tests build a fresh Host per case, post input to it and pump
// messages before looking. HostProc has no test object to write to, so it records what the dialog
// receives in g_events and g_lastLParam. Host clears the events once its own set-up has been
// pumped.
const int kWidth = 60, kHeight = 20;

// ---- a memory device context ----

class Canvas {
 public:
  // The bitmap is made compatible with the screen, not with dc: a new memory context holds a
  // monochrome bitmap, and one made to match it would lose the colours that At() reads back.
  Canvas(int width, int height) {
    HDC screen = GetDC(nullptr);
    dc.CreateCompatibleDC(screen);
    bitmap.CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    oldBitmap = dc.SelectObject(bitmap);
    RECT all = {0, 0, width, height};
    // Magenta marks pixels nothing has drawn on; the picture test looks for it as its background
    // colour.
    dc.FillSolidRect(all, RGB(255, 0, 255));
    LOGFONTA lf = {};
    lf.lfHeight = -12;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    font.CreateFontIndirect(&lf);
    oldFont = dc.SelectObject(font);
  }
  // GDI objects should not be deleted while selected. Members are destroyed in reverse order, font
  // and bitmap before dc, so the old objects have to go back first.
  ~Canvas() {
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBitmap);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  SIZE Extent(const std::string& text) const {
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  }
  int LineHeight() const {
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    return tm.tmHeight;
  }

  CDC dc;
  CBitmap bitmap;
  CFont font;
  HGDIOBJ oldBitmap, oldFont;
};

// Starts with one empty line, so "" gives {""} and "i\n" gives {"i", ""}. Working byte by byte is
// enough, since a line feed is never the second byte of a Shift-JIS character.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

// Sets QORLANG for the life of the object (null: unset).
class Locale {
 public:
  explicit Locale(const char* value) { SetEnvironmentVariableA("QORLANG", value); }
  // Removes the variable instead of restoring an earlier value, so two of these objects must not
  // overlap.
  ~Locale() { SetEnvironmentVariableA("QORLANG", nullptr); }
};

// Separate literals such as A "a" join at compile time. Written as one literal, the letter a would
// be read as a further hex digit of the escape before it.
#define A "\x82\xA0"
#define I "\x82\xA2"
#define U "\x82\xA4"

// ---- wrapping ----

TEST(OxTextCellDC, WrapsWithAndWithoutTheJapaneseLocale) {
  Canvas canvas(400, 200);
  // Cell widths in the table are multiples of these measured ones, so the cases do not depend on
  // which font is picked.
  const int a = canvas.Extent("a").cx, i = canvas.Extent("i").cx, m = canvas.Extent(A).cx;
  const int h = canvas.LineHeight();
  // The case with width i + 1 needs this: "i" fits there and the double-byte character does not,
  // so wrapping stops with an empty second line.
  ASSERT_GT(m, i + 1) << "a double-byte character must be wider than an i";
  struct Case {
    const char* comment;
    std::string text;
    int width;
    // With the Japanese locale a long word is not cut: ten a's in a cell four wide stay on one
    // line, while without it they become 4, 4 and 2.
    std::vector<std::string> lines, jaLines;
    bool stoppedEarly;
  } cases[] = {
      {"a long word wider than the cell", "aaaaaaaaaa", 4 * a + 1, {"aaaa", "aaaa", "aa"}, {"aaaaaaaaaa"}, false},
      {"line feeds", "aa\nbb", 2 * a + 1, {"aa", "bb"}, {"aa", "bb"}, false},
      {"a text that fits", "aaa", 10 * a, {"aaa"}, {"aaa"}, false},
      {"a text exactly as wide as the cell", "aa aa", canvas.Extent("aa aa").cx, {"aa aa"}, {"aa aa"}, false},
      {"breaks at a space", "aa aa", 3 * a + 1, {"aa", "aa"}, {"aa", "aa"}, false},
      {"a character wider than the cell", "i" A "i", i + 1, {"i", ""}, {"i"}, true},
      {"an empty text", "", 20, {""}, {""}, false},
  };
  // The cast gives both list elements the type const char*; a bare nullptr would leave the list's
  // type undeducible.
  for (const char* locale : {static_cast<const char*>(nullptr), "Japanese_Japan.MS932@binary"}) {
    const Locale set(locale);
    for (const Case& c : cases) {
      COXTextCell cell(c.text.c_str());
      const OxWrapResult r = cell.Wrap(&canvas.dc, c.width);
      EXPECT_EQ(locale ? c.jaLines : c.lines, Lines(r.output)) << c.comment << (locale ? " (ja)" : "");
      EXPECT_EQ(c.stoppedEarly, r.stoppedEarly) << c.comment;
      // The extent: the lines the scratch copy keeps (breaks at spaces and line feeds).
      int widest = 0, lines = 0;
      std::string kept = c.text;
      // Chosen by comment because two cases share the text "aa aa" and just the narrower one
      // breaks. Cutting a long word does not count: ten a's drawn on three lines still have an
      // extent of one line, ten a's wide.
      if (c.comment == std::string("breaks at a space")) kept = "aa\naa";
      for (const std::string& line : Lines(kept)) {
        widest = std::max<int>(widest, canvas.Extent(line).cx);
        ++lines;
      }
      const CSize extent = cell.GetExtent(&canvas.dc);
      EXPECT_EQ(widest, extent.cx) << c.comment;
      EXPECT_EQ(lines * h, extent.cy) << c.comment;
    }
  }
}

// At every cell width the double-byte characters stay whole.
TEST(OxTextCellDC, DoubleByteTextAtEveryBreakPosition) {
  Canvas canvas(400, 200);
  const std::string text = A "a" I U "bb" A I "c" U;
  const int widest = canvas.Extent(A).cx;
  ASSERT_GT(widest, 0);
  for (const char* locale : {static_cast<const char*>(nullptr), "Japanese_Japan.MS932@binary"}) {
    const Locale set(locale);
    // Starts one pixel above the double-byte width, so that no such character is too wide for the
    // cell and ends the wrapping early. The last width holds the whole text on one line.
    for (int width = widest + 1; width <= canvas.Extent(text).cx; ++width) {
      COXTextCell cell(text.c_str());
      const OxWrapResult r = cell.Wrap(&canvas.dc, width);
      std::string joined;
      // Walks by character, not by byte. A two-byte character whose second byte is a line feed
      // means that a break went through its middle.
      for (size_t p = 0; p < r.output.size();) {
        const int n = gcCharLen(r.output.c_str() + p);
        ASSERT_FALSE(n == 2 && r.output[p + 1] == '\n') << "width " << width;
        // With the breaks left out, the pieces must give back the text exactly; it has no spaces
        // that a break could use up.
        if (r.output[p] != '\n') joined.append(r.output, p, static_cast<size_t>(n));
        p += static_cast<size_t>(n);
      }
      EXPECT_EQ(text, joined) << "width " << width;
      // Text without spaces may run past the cell in the Japanese locale, so the width limit is
      // checked without it.
      if (locale) continue;
      for (const std::string& line : Lines(r.output)) EXPECT_LE(canvas.Extent(line).cx, width) << "width " << width;
    }
  }
}

// ---- pictures ----

TEST(OxBitmapCellDC, AlignedAndCutAgainstReferencePixels) {
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 160, 0), blue = RGB(0, 0, 255), back = RGB(255, 0, 255);
  struct Case {
    const char* comment;
    UINT id;
    DWORD alignment;
    // The picture's first column is red, the next green and the last blue. Picture 210 is 10 wide
    // in a 30-wide cell starting at x 5: centred it begins at 5 + (30 - 10) / 2 = 15, at the right
    // at 5 + 30 - 10 = 25. Picture 211 is 40 wide and begins at 5 for both alignments tested, with
    // its end cut off.
    int redX, blueX;  // -1: not drawn
  } cases[] = {
      {"narrow, left", 210, 0, 5, 14},
      {"narrow, centred", 210, 2, 15, 24},
      {"narrow, right", 210, 3, 25, 34},
      {"wide, centred: cut at the right edge", 211, 2, 5, -1},
      {"wide, right: cut at the right edge", 211, 3, 5, -1},
  };
  for (const Case& c : cases) {
    // A new canvas for each case, or pixels of the previous picture would pass for this one's.
    Canvas canvas(60, 30);
    COXBitmapCell cell(c.id, c.alignment);
    ASSERT_TRUE(cell.IsLoaded()) << c.comment;
    cell.DrawClipped(&canvas.dc, 5, 5, 30, 12);  // the cell: x 5..34, y 5..16
    EXPECT_EQ(back, canvas.At(c.redX - 1, 7)) << c.comment;
    EXPECT_EQ(red, canvas.At(c.redX, 7)) << c.comment;
    EXPECT_EQ(green, canvas.At(c.redX + 1, 7)) << c.comment;
    if (c.blueX >= 0) {
      EXPECT_EQ(blue, canvas.At(c.blueX, 7)) << c.comment;
      EXPECT_EQ(back, canvas.At(c.blueX + 1, 7)) << c.comment;
    } else {
      // x 34 is the cell's last column and shows picture column 29, still green; x 35 must be
      // untouched.
      EXPECT_EQ(green, canvas.At(34, 7)) << c.comment;
      EXPECT_EQ(back, canvas.At(35, 7)) << c.comment;
    }
    // Six picture rows from the cell's top at y 5 end at y 10. The cell goes on to y 16, so this
    // also shows that the picture is neither centred nor stretched vertically.
    EXPECT_EQ(red, canvas.At(c.redX, 10)) << c.comment << ": last picture row";
    EXPECT_EQ(back, canvas.At(c.redX, 11)) << c.comment << ": below the picture";
    // The extent is the picture's full size, 40 × 6 for the wide one, even though drawing cut it
    // to 30.
    const CSize extent = cell.GetExtent(&canvas.dc);
    EXPECT_EQ(c.id == 210 ? 10 : 40, extent.cx) << c.comment;
    EXPECT_EQ(6, extent.cy) << c.comment;
  }
}

// ---- the notifying grid in a dialog ----

std::vector<std::string> g_events;
// Written for the grid's own messages and left alone by WM_COMMAND, so it still holds the grid
// pointer after a later command.
LPARAM g_lastLParam = 0;

INT_PTR CALLBACK HostProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == 1001) g_events.push_back("command " + std::to_string(HIWORD(wParam)));
  // The range check keeps the index within names, which relies on the three message numbers being
  // consecutive and in this order.
  if (message >= OXGRID_MSG_CLICK && message <= OXGRID_MSG_ACTIVATE) {
    static const char* const names[] = {"click", "selection", "activate"};
    g_events.push_back(names[message - OXGRID_MSG_CLICK]);
    g_lastLParam = lParam;
  }
  return message == WM_INITDIALOG;
}

// A grid of rows × columns with one header row and column, texts "r.c" in the body, "A",
// "B"... over the columns and the row numbers down the side.
class Host {
 public:
  Host(int rows, int columns) {
    g_events.clear();
    // Comes before the dialog: a control in a template cannot be created while its window class is
    // unknown.
    COXBaseGrid::RegisterWindowClass(GetModuleHandleA(nullptr));
    dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(100), nullptr, HostProc, 0);
    // Borrows the dialog's handle; the destructor clears it after DestroyWindow, so that parent
    // does not keep a dead handle.
    parent.m_hWnd = dialog;
    grid = new COXNotifyGrid(rows, columns, 1, 1);
    // Kept for the tests to check, because gtest's ASSERT macros cannot be used in a constructor.
    attached = grid->Attach(1001, &parent);
    hwnd = grid->GetSafeHwnd();
    for (int c = 0; c < columns; ++c) grid->SetColumnWidth(c, kWidth);
    for (int r = 0; r < rows; ++r) grid->SetRowHeight(r, kHeight);
    SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
    SetWindowLongA(hwnd, GWL_STYLE, GetWindowLongA(hwnd, GWL_STYLE) & ~WS_BORDER);
    // Without edge and border the client area is the full 400 × 300, so a 6 × 4 grid of 240 × 120
    // pixels fits. SWP_FRAMECHANGED makes the style changes above take effect.
    SetWindowPos(hwnd, nullptr, 4, 4, 400, 300, SWP_NOZORDER | SWP_FRAMECHANGED);
    for (int c = 1; c < columns; ++c) grid->SetCellText(0, c, std::string(1, static_cast<char>('A' + c - 1)).c_str());
    for (int r = 1; r < rows; ++r) {
      grid->SetCellText(r, 0, std::to_string(r).c_str());
      for (int c = 1; c < columns; ++c) grid->SetCellText(r, c, (std::to_string(r) + "." + std::to_string(c)).c_str());
    }
    grid->RecalcScrollBars();
    qortest::PumpMessages(20);
    // Drops whatever the set-up sent, so a test sees the events of its own steps.
    g_events.clear();
  }
  ~Host() {
    for (UINT vk : {VK_SHIFT, VK_CONTROL}) qortest::SetKeyHeld(vk, false);
    delete grid;
    DestroyWindow(dialog);
    parent.m_hWnd = nullptr;
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The middle of a cell, (2, 2) being x 150, y 50. Holds while the grid is unscrolled and its
  // rows and columns keep the constructor's sizes.
  static POINT At(int row, int column) { return POINT{column * kWidth + kWidth / 2, row * kHeight + kHeight / 2}; }
  void Click(int row, int column, WPARAM keys = 0) {
    const POINT p = At(row, column);
    qortest::PostClick(hwnd, p.x, p.y, keys);
    qortest::PumpMessages(10);
  }
  // Follows the order Windows uses: press, release, then WM_LBUTTONDBLCLK in place of a second
  // press, and a release.
  void DoubleClick(int row, int column) {
    const POINT p = At(row, column);
    qortest::PostClick(hwnd, p.x, p.y);
    qortest::PostMouse(hwnd, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
    qortest::PostMouse(hwnd, WM_LBUTTONUP, p.x, p.y);
    qortest::PumpMessages(10);
  }
  // One move goes straight to the end cell, so the grid has to work out the rectangle from its two
  // corners and cannot collect cells on the way.
  void Sweep(int row, int column, int toRow, int toColumn) {
    const POINT from = At(row, column), to = At(toRow, toColumn);
    qortest::PostMouse(hwnd, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
    qortest::PostMouse(hwnd, WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
    qortest::PostMouse(hwnd, WM_LBUTTONUP, to.x, to.y);
    qortest::PumpMessages(10);
  }
  // The modifiers stay held until the messages are pumped; released earlier, they could be up by
  // the time the grid handles the key.
  void Key(UINT vk, bool shift = false, bool ctrl = false) {
    qortest::SetKeyHeld(VK_SHIFT, shift);
    qortest::SetKeyHeld(VK_CONTROL, ctrl);
    qortest::PressKey(hwnd, vk);
    qortest::PumpMessages(10);
    qortest::SetKeyHeld(VK_SHIFT, false);
    qortest::SetKeyHeld(VK_CONTROL, false);
  }
  std::string Texts(int row) const {
    std::string out;
    for (int c = 0; c < grid->GetColumnCount(); ++c) out += std::string(c ? "|" : "") + static_cast<const char*>(grid->GetCellText(row, c));
    return out;
  }

  HWND dialog = nullptr, hwnd = nullptr;
  CWnd parent;
  COXNotifyGrid* grid = nullptr;
  BOOL attached = FALSE;
};

// Keeps three results apart: "(not opened)", "(none)" when there is no text, and the text itself,
// which may be "". The clipboard owns the handle, so the text is copied while locked and the
// handle is not freed.
std::string ReadClipboard() {
  std::string text = "(none)";
  if (!OpenClipboard(nullptr)) return "(not opened)";
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

enum Kind { kClick, kSweep, kKey, kShiftKey, kNoHeaders, kRowMode };
// For a click, a and b are row and column and c holds MK_ flags; for a sweep, (a, b) is the start
// and (c, d) the end; for a key, a is the key code. The message test uses c differently: 1 asks
// for a double-click.
struct Step {
  Kind kind;
  int a = 0, b = 0, c = 0, d = 0;
};

// Copied text has tabs between cells and CR LF between rows, with none after the last. The corner
// is empty, so the header line begins with a tab: cell (2, 2) gives "\tB\r\n2\t2.2". With nothing
// selected an empty text is still stored. After End the drag range decides, not the selection: (3,
// 3) was clicked, but 1.1 is copied.
TEST(OxNotifyGridWindow, CtrlCCopiesTheSelectedCells) {
  struct Case {
    const char* comment;
    std::vector<Step> steps;
    std::string text;
  } cases[] = {
      {"nothing selected", {}, ""},
      {"a clicked cell with its headers", {{kClick, 2, 2}}, "\tB\r\n2\t2.2"},
      {"a swept rectangle", {{kSweep, 1, 1, 2, 3}}, "\tA\tB\tC\r\n1\t1.1\t1.2\t1.3\r\n2\t2.1\t2.2\t2.3"},
      {"a row in row mode", {{kRowMode}, {kClick, 3, 2}}, "\tA\tB\tC\r\n3\t3.1\t3.2\t3.3"},
      {"keyboard: Shift+Down from a cell", {{kClick, 2, 2}, {kShiftKey, VK_DOWN}}, "\tB\r\n2\t2.2\r\n3\t3.2"},
      {"keyboard: Down moves the selection", {{kClick, 2, 2}, {kKey, VK_DOWN}}, "\tB\r\n3\t3.2"},
      {"without headers", {{kNoHeaders}, {kClick, 2, 2}}, "2.2"},
      {"two separate rows", {{kRowMode}, {kClick, 1, 1}, {kClick, 4, 1, MK_CONTROL}},
       "\tA\tB\tC\r\n1\t1.1\t1.2\t1.3\r\n4\t4.1\t4.2\t4.3"},
      {"the drag range End leaves: headers and that cell", {{kClick, 3, 3}, {kKey, VK_END}}, "\tA\r\n1\t1.1"},
  };
  for (const Case& c : cases) {
    Host h(6, 4);
    ASSERT_TRUE(h.attached);
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case kClick: h.Click(s.a, s.b, static_cast<WPARAM>(s.c)); break;
        case kSweep: h.Sweep(s.a, s.b, s.c, s.d); break;
        case kKey: h.Key(static_cast<UINT>(s.a)); break;
        case kShiftKey: h.Key(static_cast<UINT>(s.a), true); break;
        case kNoHeaders: h.grid->SetCopyHeaders(FALSE); break;
        case kRowMode: h.grid->SetSelectionMode(1); break;
      }
    }
    // Something else on the clipboard first, so that an unchanged clipboard shows.
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    h.Key('C', false, true);
    EXPECT_EQ(c.text, ReadClipboard()) << c.comment;
  }
}

// A double-click reports the first click's three events, then command 5, and its second release
// adds command 0 and "selection" without another "click". "activate" follows command 5 on a body
// cell or row, but not on a column or row header.
TEST(OxNotifyGridWindow, MessagesToTheParentInOrder) {
  struct Case {
    const char* comment;
    int mode;
    std::vector<Step> steps;
    std::vector<std::string> events;
  } cases[] = {
      {"click", 0, {{kClick, 2, 2}}, {"click", "command 0", "selection"}},
      {"a key that moves the current cell", 0, {{kClick, 2, 2}, {kKey, VK_DOWN}},
       {"click", "command 0", "selection", "selection"}},
      {"a key that does not move it", 0, {{kClick, 1, 1}, {kKey, VK_UP}}, {"click", "command 0", "selection"}},
      {"double-click on one body cell", 0, {{kClick, 2, 2, 1}},
       {"click", "command 0", "selection", "command 5", "activate", "command 0", "selection"}},
      {"double-click on one body row", 1, {{kClick, 2, 2, 1}},
       {"click", "command 0", "selection", "command 5", "activate", "command 0", "selection"}},
      {"double-click on a column header (nothing selected)", 0 + 1, {{kClick, 0, 2, 1}},
       {"click", "command 0", "selection", "command 5", "command 0", "selection"}},
      {"double-click on a row header in cell mode (a whole row)", 0, {{kClick, 2, 0, 1}},
       {"click", "command 0", "selection", "command 5", "command 0", "selection"}},
  };
  for (const Case& c : cases) {
    Host h(6, 4);
    h.grid->SetSelectionMode(c.mode);
    for (const Step& s : c.steps) {
      if (s.kind == kClick && s.c == 1)
        h.DoubleClick(s.a, s.b);
      else if (s.kind == kClick)
        h.Click(s.a, s.b);
      else
        h.Key(static_cast<UINT>(s.a));
    }
    EXPECT_EQ(c.events, g_events) << c.comment;
    // The lParam must be the address of the grid object, not its window handle.
    if (!g_events.empty() && g_events.back() != "command 0" && g_events.back() != "command 5") {
      EXPECT_EQ(reinterpret_cast<LPARAM>(h.grid), g_lastLParam) << c.comment;
    }
  }
}

TEST(OxNotifyGridWindow, RowOperationsKeepTheHeaderRow) {
  Host h(5, 3);
  // SelectRow toggles.
  h.grid->SelectRow(2);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(h.grid->IsCellSelected(2, c)) << c;
  h.grid->SelectRow(2);
  for (int c = 0; c < 3; ++c) EXPECT_FALSE(h.grid->IsCellSelected(2, c)) << c;

  // New rows go at the end and are empty, row header included: 5 rows become 7, the last with
  // index 6.
  h.grid->AddRows(2);
  EXPECT_EQ(7, h.grid->GetRowCount());
  EXPECT_EQ("|A|B", h.Texts(0));
  EXPECT_EQ("||", h.Texts(6));
  h.grid->SetCellText(6, 1, "last");

  // Later rows move up with their header texts, which are not renumbered: "3|3.1|3.2" is now at
  // index 2, and "last" goes from row 6 to row 5.
  h.grid->DeleteRow(2);
  EXPECT_EQ(6, h.grid->GetRowCount());
  EXPECT_EQ("|A|B", h.Texts(0));
  EXPECT_EQ("1|1.1|1.2", h.Texts(1));
  EXPECT_EQ("3|3.1|3.2", h.Texts(2));
  EXPECT_EQ("|last|", h.Texts(5));
  h.grid->DeleteRow(0);  // a header row is no body row
  // Six rows are left, indexes 0 to 5, so 6 is just past the end and nothing is deleted.
  h.grid->DeleteRow(6);
  EXPECT_EQ(6, h.grid->GetRowCount());
  EXPECT_EQ("|A|B", h.Texts(0));

  // Puts a picture and a selection in the body, so that ClearBody is seen to bring back a text
  // cell and drop the selection, while the row number in column 0 stays.
  h.grid->SetCell(1, 2, new COXBitmapCell(210, 2));
  h.grid->SelectRow(3);
  h.grid->ClearBody();
  EXPECT_EQ("|A|B", h.Texts(0));
  EXPECT_EQ("1||", h.Texts(1));
  ASSERT_NE(nullptr, h.grid->GetCell(1, 2));
  EXPECT_EQ(OXCELL_KIND_TEXT, h.grid->GetCell(1, 2)->GetKind());
  EXPECT_FALSE(h.grid->IsCellSelected(3, 1));

  // Out of range cells are refused (and deleted, which the store's tests count).
  EXPECT_FALSE(h.grid->SetCellText(9, 0, "x"));
  EXPECT_FALSE(h.grid->SetCell(0, 3, new COXTextCell("x")));
}

// Swaps take the header cells along: row 1 becomes "3|3.1|3.2", then the column swap turns it into
// "3|3.2|3.1" and the headers into "|B|A". Cell (2, 1) therefore holds "2.2" by the time it is
// made current.
TEST(OxNotifyGridWindow, SwapsAndTheCurrentCell) {
  Host h(4, 3);
  EXPECT_TRUE(h.grid->SwapRows(1, 3));
  EXPECT_TRUE(h.grid->SwapColumns(1, 2));
  EXPECT_FALSE(h.grid->SwapRows(1, 4));
  EXPECT_EQ("3|3.2|3.1", h.Texts(1));
  EXPECT_EQ("|B|A", h.Texts(0));
  EXPECT_EQ(nullptr, h.grid->GetCurrentCell());
  h.grid->SetCurrentCell(2, 1);
  ASSERT_NE(nullptr, h.grid->GetCurrentCell());
  EXPECT_STREQ("2.2", static_cast<const COXTextCell*>(h.grid->GetCurrentCell())->GetText());
}

// Auto-sizing after a paint gives a row the height of its wrapped text.
TEST(OxNotifyGridWindow, AutoSizedRowFollowsTheWrapping) {
  Host h(3, 3);
  h.grid->SetCellText(1, 1, "aaaa aaaa aaaa aaaa aaaa aaaa");
  h.grid->AutoSizeRow(1);
  const UINT oneLine = h.grid->GetRowHeight(1);
  InvalidateRect(h.hwnd, nullptr, FALSE);
  // Paints at once instead of waiting for the message loop. The first AutoSizeRow measured the
  // text before it was wrapped to the 60-pixel column; the second depends on this paint.
  UpdateWindow(h.hwnd);
  h.grid->AutoSizeRow(1);
  EXPECT_GT(h.grid->GetRowHeight(1), 2 * oneLine - 4) << "one line: " << oneLine;
}

// A column auto-sized to its texts draws each of them on one line: painting wraps none, so
// the rows keep their one-line height when auto-sized again.
TEST(OxNotifyGridWindow, AutoSizedColumnDrawsItsTextsOnOneLine) {
  Host h(3, 3);
  // Both texts contain a space, so a column even slightly too narrow would make the paint wrap
  // them and the second AutoSizeRows would return taller rows.
  h.grid->SetCellText(1, 1, "2025/12/16 1:00:00");
  h.grid->SetCellText(2, 1, "aa aa");
  h.grid->AutoSizeColumn(1);
  h.grid->AutoSizeRows();
  const UINT oneLine[] = {h.grid->GetRowHeight(1), h.grid->GetRowHeight(2)};
  InvalidateRect(h.hwnd, nullptr, FALSE);
  UpdateWindow(h.hwnd);
  h.grid->AutoSizeRows();
  EXPECT_EQ(oneLine[0], h.grid->GetRowHeight(1));
  EXPECT_EQ(oneLine[1], h.grid->GetRowHeight(2));
}

// ---- the memory files behind the clipboard copy ----

TEST(OxSharedFile, GrowsInStepsAndDetachesAMovableBlock) {
  // The block grows in steps of 4096 bytes: 3000 fit in one step, 6000 need two, hence the size of
  // 8192 below.
  CSharedFile file(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 4096);
  const std::string chunk(3000, 'x');
  ASSERT_TRUE(file.Write(chunk.data(), 3000));
  ASSERT_TRUE(file.Write(chunk.data(), 3000));
  EXPECT_EQ(6000u, file.GetLength());
  // Detach hands the block to the caller, who must free it. The file is then empty and a second
  // Detach gives null, so the block cannot be handed out twice.
  HGLOBAL block = file.Detach();
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(8192u, GlobalSize(block));
  const char* p = static_cast<const char*>(GlobalLock(block));
  ASSERT_NE(nullptr, p);
  EXPECT_NE(static_cast<const void*>(block), static_cast<const void*>(p)) << "a movable block is a handle";
  EXPECT_EQ('x', p[5999]);
  // The zero after the last written byte ends the text, which CF_TEXT data needs.
  EXPECT_EQ(0, p[6000]) << "zero-filled";
  GlobalUnlock(block);
  GlobalFree(block);
  EXPECT_EQ(0u, file.GetLength());
  EXPECT_EQ(nullptr, file.Detach());
}

}  // namespace
