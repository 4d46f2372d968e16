// The grid driven the way the administration dialogs, the rules editor and the composer's
// sorting form drive it: every call bound by ordinal, one table of operation and expected
// state per user, and the order of the messages the parent gets for each user action.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ss32d25.h"

using namespace std::string_literals;

namespace {

// Window id of each grid made by NewGrid; ParentProc logs WM_COMMAND for this id only.
const int kGridId = 7;

// NULL until the suite's set-up has run. If loading fails, the calls stay unbound and SetUp stops
// each test before one is used.
HMODULE g_library = NULL;
// Log of what the parent received, one string per message in order of arrival, such as "click 2,3"
// or "command 54". Tests clear it just before the action they measure.
std::vector<std::string> g_messages;

// Gives the pointer as GetProcAddress returned it, without a check. Fn must match the export,
// since the casts hide a wrong signature from the compiler.
template <typename Fn>
Fn Bind(int ordinal)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void *>(
        GetProcAddress(g_library, MAKEINTRESOURCEA(ordinal))));
}

// Every call the three users make, bound by ordinal (one by name).
struct Api {
    GridSetCellTextFn setText;
    GridGetCellTextFn getText;
    GridGetCellTextLengthFn textLength;
    GridGetActiveCellFn getActive;
    GridSetActiveCellFn setActive;
    GridSetCountFn setColumns;
    GridGetCountFn getColumns;
    GridSetCountFn setRows;
    GridGetCountFn getRows;
    // Shares the type of the count setters because the shape is the same, but the number here is a
    // row to remove, not a count.
    GridSetCountFn deleteRow;
    GridMoveBlockFn moveBlock;
    GridCellCallFn clearCells;
    GridSetFontFn setFont;
    GridSetCellTypeFn setType;
    GridGetCellTypeFn getType;
    GridSetColorsFn setColors;
    GridSetGridColorsFn setGridColors;
    GridLockCellsFn lock;
    GridBuildEditTypeFn buildEdit;
    GridBuildStaticTypeFn buildStatic;
    GridBuildComboTypeFn buildCombo;
    // Takes combo box messages such as CB_GETCOUNT for the list of one cell, with column and row
    // in place of a window handle.
    GridComboMessageFn combo;
    GridSetWidthCharsFn setWidthChars;
    GridGetWidthCharsFn getWidthChars;
    GridSetSizeFn setWidth;
    GridGetSizeFn getWidth;
    GridGetRowHeightFn rowHeight;
    GridGetClientRectFn clientRect;
    GridPixelsToWidthFn pixelsToWidth;
    // Shares the type of the width getter: it writes a width in characters to a double, here that
    // of the widest text in the column.
    GridGetWidthCharsFn widestText;
    GridCellFromPointFn cellAt;
    GridSetBoolOptionFn option;
    GridSetCountFn mode;
    // The two numbers mean different things by state: character positions while a cell is edited,
    // and rows in row mode.
    GridSetPairFn setSelection;
    GridGetPairFn getSelection;
    GridReplaceSelectionFn replaceSelection;
    GridSelectBlockFn selectBlock;
    GridClearSelectionFn clearSelection;
    GridGetSelectedBlocksFn blocks;
    GridSetValueFn lineColour;
    GridSetValueFn activeFrame;
    GridSetValueFn enterAction;
    GridSetPairFn listLines;
    GridSetPairFn buttonMode;
    GridSetValueFn processTab;
    GridSetValueFn editPermanent;
    GridSetValueFn backColorStyle;
};
// One table for all tests, filled once for the suite by BindAll.
Api g;

// Must run after the library is loaded. Each type given here has to agree with the ordinal next to
// it; nothing at run time would notice two lines swapped.
void BindAll()
{
    g.setText = Bind<GridSetCellTextFn>(GRID_ORD_SETCELLTEXT);
    g.getText = Bind<GridGetCellTextFn>(GRID_ORD_GETCELLTEXT);
    g.textLength = Bind<GridGetCellTextLengthFn>(GRID_ORD_GETCELLTEXTLENGTH);
    g.getActive = Bind<GridGetActiveCellFn>(GRID_ORD_GETACTIVECELL);
    g.setActive = Bind<GridSetActiveCellFn>(GRID_ORD_SETACTIVECELL);
    g.setColumns = Bind<GridSetCountFn>(GRID_ORD_SETCOLUMNCOUNT);
    g.getColumns = Bind<GridGetCountFn>(GRID_ORD_GETCOLUMNCOUNT);
    g.setRows = Bind<GridSetCountFn>(GRID_ORD_SETROWCOUNT);
    g.getRows = Bind<GridGetCountFn>(GRID_ORD_GETROWCOUNT);
    g.deleteRow = Bind<GridSetCountFn>(GRID_ORD_DELETEROW);
    g.moveBlock = Bind<GridMoveBlockFn>(GRID_ORD_MOVEBLOCK);
    g.clearCells = Bind<GridCellCallFn>(GRID_ORD_CLEARCELLS);
    g.setFont = Bind<GridSetFontFn>(GRID_ORD_SETFONT);
    g.setType = Bind<GridSetCellTypeFn>(GRID_ORD_SETCELLTYPE);
    g.getType = Bind<GridGetCellTypeFn>(GRID_ORD_GETCELLTYPE);
    g.setColors = Bind<GridSetColorsFn>(GRID_ORD_SETCOLORS);
    g.setGridColors = Bind<GridSetGridColorsFn>(GRID_ORD_SETGRIDCOLORS);
    g.lock = Bind<GridLockCellsFn>(GRID_ORD_LOCKCELLS);
    g.buildEdit = Bind<GridBuildEditTypeFn>(GRID_ORD_BUILDEDITTYPE);
    g.buildStatic = Bind<GridBuildStaticTypeFn>(GRID_ORD_BUILDSTATICTYPE);
    g.buildCombo = Bind<GridBuildComboTypeFn>(GRID_ORD_BUILDCOMBOTYPE);
    g.combo = Bind<GridComboMessageFn>(GRID_ORD_COMBOMESSAGE);
    g.setWidthChars = Bind<GridSetWidthCharsFn>(GRID_ORD_SETCOLUMNWIDTH_CHARS);
    g.getWidthChars = Bind<GridGetWidthCharsFn>(GRID_ORD_GETCOLUMNWIDTH_CHARS);
    g.setWidth = Bind<GridSetSizeFn>(GRID_ORD_SETCOLUMNWIDTH);
    g.getWidth = Bind<GridGetSizeFn>(GRID_ORD_GETCOLUMNWIDTH);
    g.rowHeight = Bind<GridGetRowHeightFn>(GRID_ORD_GETROWHEIGHT);
    g.clientRect = Bind<GridGetClientRectFn>(GRID_ORD_GETCLIENTRECT);
    g.pixelsToWidth = Bind<GridPixelsToWidthFn>(GRID_ORD_PIXELSTOWIDTH);
    g.widestText = Bind<GridGetWidthCharsFn>(GRID_ORD_GETWIDESTTEXT);
    g.cellAt = Bind<GridCellFromPointFn>(GRID_ORD_CELLFROMPOINT);
    g.option = Bind<GridSetBoolOptionFn>(GRID_ORD_SETBOOLOPTION);
    g.mode = Bind<GridSetCountFn>(GRID_ORD_SETOPERATIONMODE);
    g.setSelection = Bind<GridSetPairFn>(GRID_ORD_SETSELECTION);
    g.getSelection = Bind<GridGetPairFn>(GRID_ORD_GETSELECTION);
    g.replaceSelection = Bind<GridReplaceSelectionFn>(GRID_ORD_REPLACESELECTION);
    g.selectBlock = Bind<GridSelectBlockFn>(GRID_ORD_SELECTBLOCK);
    g.clearSelection = Bind<GridClearSelectionFn>(GRID_ORD_CLEARSELECTION);
    g.blocks = Bind<GridGetSelectedBlocksFn>(GRID_ORD_GETSELECTEDBLOCKS);
    g.lineColour = Bind<GridSetValueFn>(GRID_ORD_SETGRIDLINECOLOR);
    g.activeFrame = Bind<GridSetValueFn>(GRID_ORD_SETACTIVEFRAME);
    g.enterAction = Bind<GridSetValueFn>(GRID_ORD_SETENTERACTION);
    g.listLines = Bind<GridSetPairFn>(GRID_ORD_SETLISTLINES);
    g.buttonMode = Bind<GridSetPairFn>(GRID_ORD_SETBUTTONDRAWMODE);
    g.processTab = Bind<GridSetValueFn>(GRID_ORD_SETPROCESSTAB);
    g.editPermanent = Bind<GridSetValueFn>(GRID_ORD_SETEDITMODEPERMANENT);
    // This export is looked up by its name, so the Bind helper, which takes an ordinal, does not
    // fit.
    g.backColorStyle = reinterpret_cast<GridSetValueFn>(reinterpret_cast<void *>(
        GetProcAddress(g_library, GRID_EXPORT_SETBACKCOLORSTYLE)));
}

// The messages that carry a cell bring a pointer to its coordinates in lParam. It is turned into
// text at once, so the log keeps no pointer into the grid's memory.
std::string Coord(LPARAM lp)
{
    const GRIDCELLCOORD *at = reinterpret_cast<const GRIDCELLCOORD *>(lp);
    return std::to_string(at->column) + "," + std::to_string(at->row);
}

// Logs the grid's own messages and answers them with 0; the rest goes to DefWindowProcA. It
// changes nothing in the grid, so the logged order is the grid's own.
LRESULT CALLBACK ParentProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case GRID_MSG_DBLCLK: g_messages.push_back("dblclk " + Coord(lp)); return 0;
    case GRID_MSG_EDITEND: g_messages.push_back("editend " + Coord(lp)); return 0;
    case GRID_MSG_SELCHANGE: g_messages.push_back("selchange " + Coord(lp)); return 0;
    case GRID_MSG_CLICK: g_messages.push_back("click " + Coord(lp)); return 0;
    case GRID_MSG_ROWCHANGE: g_messages.push_back("rowchange " + Coord(lp)); return 0;
    case WM_COMMAND:
        if ((int)LOWORD(wp) == kGridId) g_messages.push_back("command " + std::to_string(HIWORD(wp)));
        return 0;
    }
    return DefWindowProcA(window, msg, wp, lp);
}

// Asks twice: with a NULL buffer for the length, then with a buffer of that length plus the
// terminator, which the last resize drops. For "12" that is 2, then 3 bytes, then a string of 2.
std::string Text(HWND grid, int column, int row)
{
    const int n = g.getText(grid, column, row, NULL);
    std::string text((size_t)n + 1, '\0');
    g.getText(grid, column, row, &text[0]);
    text.resize((size_t)n);
    return text;
}

// Every data text, rows separated by "|", cells by " "; empty cells as ".".
std::string Texts(HWND grid)
{
    // Covers the data cells from (1, 1) up to the current counts, without headers. Three empty
    // cells make ". . .", so a row that was cleared can be told from a row that is gone; a grid
    // without rows gives an empty string.
    std::string all;
    for (int r = 1; r <= g.getRows(grid); ++r) {
        if (r > 1) all += "|";
        for (int c = 1; c <= g.getColumns(grid); ++c) {
            const std::string t = Text(grid, c, r);
            all += (c > 1 ? " " : "") + (t.empty() ? std::string(".") : t);
        }
    }
    return all;
}

// Both numbers start at -1, so an answer of "none 0,0" shows that the call wrote zeros even though
// it returned FALSE.
std::string Active(HWND grid)
{
    int column = -1, row = -1;
    const BOOL any = g.getActive(grid, &column, &row);
    return std::string(any ? "" : "none ") + std::to_string(column) + "," + std::to_string(row);
}

// Gives the selected blocks as "column1,row1-column2,row2", separated by spaces. The grid hands
// over a global memory block that the caller must free. No memory together with a count other than
// 0 would contradict itself and is reported as "bad count".
std::string Blocks(HWND grid)
{
    WORD count = 0;
    HGLOBAL memory = g.blocks(grid, &count);
    if (memory == NULL) return count == 0 ? "none" : "bad count";
    std::string all;
    const GRIDBLOCK *b = static_cast<const GRIDBLOCK *>(GlobalLock(memory));
    for (WORD i = 0; i < count; ++i)
        all += (i ? " " : "") + std::to_string(b[i].column1) + "," + std::to_string(b[i].row1) + "-" +
               std::to_string(b[i].column2) + "," + std::to_string(b[i].row2);
    GlobalUnlock(memory);
    GlobalFree(memory);
    return all;
}

// Sends one WM_CHAR per byte. The cast to unsigned char keeps bytes from 0x80 up from turning into
// huge values through sign extension.
void Type(HWND grid, const char *text)
{
    for (const char *p = text; *p; ++p) SendMessageA(grid, WM_CHAR, (unsigned char)*p, 0);
}

// A full key stroke. The lParam of the press holds repeat count 1 with the "was down" bit clear;
// that of the release has bits 30 and 31 set, as Windows sends them.
void Key(HWND grid, UINT key)
{
    SendMessageA(grid, WM_KEYDOWN, key, 1);
    SendMessageA(grid, WM_KEYUP, key, 0xC0000001);
}

// The centre of a cell in client coordinates, as the grid lays it out.
POINT CellCentre(HWND grid, int column, int row)
{
    // Starts at the corner where the headers end and adds the sizes of the columns and rows before
    // the cell. This holds for a grid that has not been scrolled.
    int header = 0;
    g.getWidth(grid, GRID_HEADER, &header);
    POINT p = {header, g.rowHeight(grid, GRID_HEADER)};
    for (int c = 1; c < column; ++c) {
        int w = 0;
        g.getWidth(grid, c, &w);
        p.x += w;
    }
    for (int r = 1; r < row; ++r) p.y += g.rowHeight(grid, r);
    int w = 0;
    g.getWidth(grid, column, &w);
    // For the header column the start is taken back: with a header 40 wide, 40 + 20 - 40 = 20, the
    // middle of the header. The next line does the same for row 0.
    p.x += column == 0 ? header / 2 - header : w / 2;
    p.y += row == 0 ? g.rowHeight(grid, 0) / 2 - g.rowHeight(grid, 0) : g.rowHeight(grid, row) / 2;
    return p;
}

// Press and release at a cell; column 0 or row 0 hits a header. The keys argument carries
// MK_CONTROL or MK_SHIFT, and dx moves the point sideways from the centre, for example onto a
// drop-down button.
void Click(HWND grid, int column, int row, WPARAM keys = 0, int dx = 0)
{
    POINT p = CellCentre(grid, column, row);
    const LPARAM at = MAKELPARAM(p.x + dx, p.y);
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    SendMessageA(grid, WM_LBUTTONUP, keys, at);
}

// Sends down, up, double-click, up, the order Windows uses: the second press arrives as
// WM_LBUTTONDBLCLK and not as another WM_LBUTTONDOWN. The first click's messages therefore come
// before "dblclk".
void DoubleClick(HWND grid, int column, int row)
{
    POINT p = CellCentre(grid, column, row);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    Click(grid, column, row);
    SendMessageA(grid, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(grid, WM_LBUTTONUP, 0, at);
}

// The colour at a point of the grid as it paints itself.
COLORREF PixelAt(HWND grid, int x, int y)
{
    RECT r;
    GetClientRect(grid, &r);
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's device context, because a new memory context holds a monochrome
    // bitmap and would give one without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The grid draws itself into the bitmap, so the result does not depend on other windows
    // covering it on the screen.
    SendMessageA(grid, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return colour;
}

// Prints the raw COLORREF, whose low byte is red: RGB(255, 0, 0) comes out as "0000FF", not
// "FF0000".
std::string Hex(COLORREF c)
{
    char text[16];
    snprintf(text, sizeof text, "%06lX", (unsigned long)c);
    return text;
}

// Each test gets a new parent with one grid, and NewGrid makes further grids in the same parent
// for the table tests. The library and the window class are set up once for the suite.
class GridRoles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_library = LoadLibraryA(GRID_LIBRARY_NAME);
        // Without a library there is nothing to bind; SetUp then reports the missing handle for
        // each test.
        if (g_library != NULL) BindAll();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "GridRolesParent";
        RegisterClassA(&wc);
    }

    void SetUp() override
    {
        ASSERT_NE(g_library, nullptr);
        parent_ = CreateWindowA("GridRolesParent", "grid roles", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                500, 400, NULL, NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(parent_, nullptr);
        grid_ = NewGrid(0x10810000);
        ASSERT_NE(grid_, nullptr);
        // Drops whatever the creation and filling of the grid sent, so a test starts with an empty
        // log.
        g_messages.clear();
    }

    void TearDown() override
    {
        // The child windows, the grids among them, go with the parent.
        if (parent_ != NULL) DestroyWindow(parent_);
    }

    // A grid of 3 columns and 4 rows whose texts name their cells ("12": column 1, row 2).
    HWND NewGrid(DWORD style)
    {
        // Needs parent_ to exist already. The caller owns the grid; the table tests destroy theirs
        // after each row, so that grids do not pile up in the parent.
        HWND grid = CreateWindowExA(0, GRID_CLASS_NAME, "", style | WS_CHILD, 10, 10, 400, 300, parent_,
                                    (HMENU)(INT_PTR)kGridId, GetModuleHandleA(NULL), NULL);
        if (grid == NULL) return NULL;
        g.setColumns(grid, 3);
        g.setRows(grid, 4);
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 3; ++c) g.setText(grid, c, r, (std::to_string(c) + std::to_string(r)).c_str());
        return grid;
    }

    HWND parent_ = NULL;
    HWND grid_ = NULL;
};

// One table entry: a run of calls and the state they must leave, written as one string so that a
// failure shows all of it at once.
struct Row {
    const char *user;   // the subsystem whose calls the row makes
    const char *what;
    // A std::function and not a plain pointer, so that an entry may capture locals, as the one
    // with the overlong text does.
    std::function<std::string(HWND grid)> run;  // makes the calls, answers the state to compare
    std::string expected;
};

// Runs one entry on a grid of its own, so no entry sees what another did and their order does not
// matter. A failed ASSERT leaves just this function, and the loop goes on with the next entry.
void RunTable(HWND grid, const Row &row, const std::function<HWND()> &fresh)
{
    HWND target = fresh();
    ASSERT_NE(target, nullptr);
    g_messages.clear();
    EXPECT_EQ(row.run(target), row.expected) << row.user << ": " << row.what;
    DestroyWindow(target);
    (void)grid;
}

TEST_F(GridRoles, EveryCallOfEveryUser)
{
    // One byte over the cap, the shortest text that must be refused.
    const std::string tooLong(GRID_CELL_TEXT_MAX + 1, 'x');
    const Row rows[] = {
        // ---- administration dialogs
        {"admin", "header row and column by -32767, cells from 1", [](HWND w) {
             // The header is addressed by GRID_HEADER on either axis. Cell (2, 1) still reads "21"
             // and the count stays 4, so header texts neither replace data cells nor count as
             // rows.
             g.setText(w, 2, GRID_HEADER, "Name");
             g.setText(w, GRID_HEADER, 3, "third");
             return Text(w, 2, GRID_HEADER) + " " + Text(w, GRID_HEADER, 3) + " " + Text(w, 2, 1) +
                    " rows " + std::to_string(g.getRows(w));
         }, "Name third 21 rows 4"},
        {"admin", "text length, and a read never writes past the text's terminator", [](HWND w) {
             // The '#' filling shows how far the call writes: after "32" and its terminator, the
             // fourth byte must still be '#'. The expected string has the s suffix because a plain
             // literal would end at the embedded zero.
             char buffer[16];
             memset(buffer, '#', sizeof buffer);
             const int n = g.getText(w, 3, 2, buffer);
             return std::to_string(g.textLength(w, 3, 2)) + " " + std::to_string(n) + " " +
                    std::string(buffer, 4);
         }, "2 2 32\0#"s},
        {"admin", "a text over the cap is refused, the cell keeps its text", [&tooLong](HWND w) {
             return std::to_string(g.setText(w, 1, 1, tooLong.c_str())) + " " + Text(w, 1, 1);
         }, "0 11"},
        {"admin", "counts read back; 0 rows empties the grid", [](HWND w) {
             // Going through 0 rows throws the texts away: the two rows made afterwards are empty
             // and do not show "11" or "12" again.
             std::string s = std::to_string(g.getColumns(w)) + "x" + std::to_string(g.getRows(w));
             g.setRows(w, 0);
             g.setRows(w, 2);
             return s + " " + Texts(w);
         }, "3x4 . . .|. . ."},
        {"admin", "active cell set and read; none on a grid without rows", [](HWND w) {
             // Without rows there is no cell to be active: the call answers FALSE and gives 0,0,
             // where Active started from -1.
             g.setActive(w, 3, 4);
             std::string s = Active(w);
             g.setRows(w, 0);
             return s + " " + Active(w);
         }, "3,4 none 0,0"},
        {"admin", "delete row: the rows below move up, the count stays", [](HWND w) {
             // Row 2 goes, rows 3 and 4 move up one place, and an empty row 4 fills the end, so
             // getRows still answers 4.
             g.deleteRow(w, 2);
             return std::to_string(g.getRows(w)) + " " + Texts(w);
         }, "4 11 21 31|13 23 33|14 24 34|. . ."},
        {"admin", "a static record written by hand reads back as written", [](HWND w) {
             // Builds the 52-byte record byte by byte, so the test pins the layout as well as the
             // call: the kind is in the first byte, where 6 is the static kind, and the style lies
             // at offset 3.
             unsigned char record[52] = {};
             record[0] = 6;
             record[1] = 1;
             const DWORD style = 0x40 | 4;
             // Offset 3 is not aligned for a DWORD, so the value is copied in bytes and not stored
             // through a cast pointer.
             memcpy(record + 3, &style, 4);
             g.setType(w, 1, 1, reinterpret_cast<GRIDCELLTYPE *>(record));
             unsigned char back[52];
             // Filled with a value the record does not hold, so a byte that getType leaves
             // unwritten makes the comparison fail.
             memset(back, 0xEE, sizeof back);
             g.getType(w, 1, 1, reinterpret_cast<GRIDCELLTYPE *>(back));
             return std::to_string(memcmp(record, back, 52));
         }, "0"},
        {"admin", "bytes 9 and 10 of a default cell's record: read, flipped, written back", [](HWND w) {
             // A cell that was never given a type still answers a record, of kind 1. Its bytes 9
             // and 10 start as 1 and 0 and must come back as 0 and 1 once swapped and set.
             GRIDCELLTYPE type = {};
             g.getType(w, 2, 3, &type);
             unsigned char *bytes = reinterpret_cast<unsigned char *>(&type);
             std::string s = std::to_string(bytes[0]) + " " + std::to_string(bytes[9]) + std::to_string(bytes[10]);
             bytes[9] = 0;
             bytes[10] = 1;
             g.setType(w, 2, 3, &type);
             GRIDCELLTYPE back = {};
             g.getType(w, 2, 3, &back);
             bytes = reinterpret_cast<unsigned char *>(&back);
             return s + " -> " + std::to_string(bytes[9]) + std::to_string(bytes[10]);
         }, "1 10 -> 01"},
        {"admin", "edit cell 0x180 of 500 bytes takes no more typing than that", [](HWND w) {
             GRIDCELLTYPE type = {};
             g.buildEdit(w, &type, 0x180, 500, 0, 1);
             g.setType(w, 2, 1, &type);
             g.setActive(w, 2, 1);
             // Types 600 characters into a cell limited to 500. The text is read after Return,
             // because typing stays in the editor until the edit ends.
             Type(w, std::string(600, 'a').c_str());
             Key(w, VK_RETURN);
             return std::to_string(Text(w, 2, 1).size());
         }, "500"},
        {"admin", "combo cell of tab-separated items, the first empty", [](HWND w) {
             GRIDCELLTYPE type = {};
             // The leading tab makes an empty first item, so there are four: empty, "none",
             // "read", "write". The cell text "read" picks index 2.
             g.buildCombo(w, &type, 0, "\tnone\tread\twrite");
             g.setType(w, 1, 2, &type);
             g.setText(w, 1, 2, "read");
             return std::to_string(g.combo(w, 1, 2, CB_GETCOUNT, 0, 0)) + " " +
                    std::to_string(g.combo(w, 1, 2, CB_GETCURSEL, 0, 0));
         }, "4 2"},
        {"admin", "grid colours paint the cells without their own", [](HWND w) {
             // Cell (1, 1) has no colour of its own and shows the grid's green; cell (2, 1) keeps
             // its red, which Hex prints as 0000FF. The sample points lie a little off the centre,
             // where text may be drawn.
             g.setGridColors(w, RGB(0, 255, 0), 0);
             g.setColors(w, 2, 1, RGB(255, 0, 0), GRID_COLOR_DEFAULT);
             POINT a = CellCentre(w, 1, 1), b = CellCentre(w, 2, 1);
             return Hex(PixelAt(w, a.x + 20, a.y - 5)) + " " + Hex(PixelAt(w, b.x + 20, b.y - 5));
         }, "00FF00 0000FF"},
        {"admin", "a type given to a whole column reaches its cells, filled or not", [](HWND w) {
             GRIDCELLTYPE type = {};
             g.buildCombo(w, &type, 0, "a\tb");
             // The type is set once for the column, then looked for in three cells: (2, 1) reports
             // kind 2, (2, 3) finds its text "b" at index 1, and (2, 4) has both items although
             // its text "24" is neither of them.
             g.setType(w, 2, GRID_ALL, &type);
             g.setText(w, 2, 3, "b");
             GRIDCELLTYPE back = {};
             g.getType(w, 2, 1, &back);
             // Made active before the pixel is read: the last check expects the drop-down button's
             // face colour 4 pixels inside the right edge of the active cell.
             g.setActive(w, 2, 3);
             POINT p = CellCentre(w, 2, 3);
             int width = 0;
             g.getWidth(w, 2, &width);
             const COLORREF button = PixelAt(w, p.x + width / 2 - 4, p.y - 4);
             return std::to_string(back.kind) + " " + std::to_string(g.combo(w, 2, 3, CB_GETCURSEL, 0, 0)) + " " +
                    std::to_string(g.combo(w, 2, 4, CB_GETCOUNT, 0, 0)) + " " +
                    std::to_string(button == GetSysColor(COLOR_BTNFACE));
         }, "2 1 2 1"},
        {"admin", "a locked row takes no typing", [](HWND w) {
             // Locks row 2 in all columns. The same typing then works in row 3, which shows that
             // the lock and not the typing is what keeps "22". The "y" replaces the old text "23".
             g.lock(w, GRID_ALL, 2, TRUE);
             g.setActive(w, 2, 2);
             Type(w, "zz");
             g.setActive(w, 2, 3);
             Type(w, "y");
             Key(w, VK_RETURN);
             return Text(w, 2, 2) + " " + Text(w, 2, 3);
         }, "22 y"},
        {"admin", "widths: characters round trip, 0.0 hides, pixels, the header column", [](HWND w) {
             // The width is held in pixels and characters are worked out from it, so the value
             // read back is rounded before it is compared with 10.
             double chars = 0;
             g.setWidthChars(w, 1, 10.0);
             g.getWidthChars(w, 1, &chars);
             int pixels = -1, header = -1;
             g.setWidthChars(w, 2, 0.0);
             g.getWidth(w, 2, &pixels);
             std::string s = std::to_string((int)(chars + 0.5)) + " " + std::to_string(pixels);
             g.setWidth(w, 3, 77);
             g.getWidth(w, 3, &pixels);
             g.getWidth(w, GRID_HEADER, &header);
             s += " " + std::to_string(pixels) + " " + std::to_string(header);
             // The header column reports its 40 pixels while it is shown and 0 once the option
             // turns it off.
             g.option(w, GRID_OPT_HEADERCOLUMN, FALSE);
             g.getWidth(w, GRID_HEADER, &header);
             return s + " " + std::to_string(header);
         }, "10 0 77 40 0"},
        {"admin", "client rectangle and pixels to characters", [](HWND w) {
             RECT mine = {}, theirs = {};
             g.clientRect(w, &mine);
             GetClientRect(w, &theirs);
             double chars = 0;
             // Converts 140 pixels to characters and sets the column by that number; the pixel
             // width read back must be 140 again, so the two conversions have to undo each other.
             g.pixelsToWidth(w, 140, &chars);
             g.setWidthChars(w, 1, chars);
             int pixels = 0;
             g.getWidth(w, 1, &pixels);
             return std::to_string(EqualRect(&mine, &theirs)) + " " + std::to_string(pixels);
         }, "1 140"},
        {"admin", "redraw off: changes wait for redraw on", [](HWND w) {
             // Paints what is pending first; otherwise an older update region could be mistaken
             // for one caused by setText.
             UpdateWindow(w);
             SendMessageA(w, WM_SETREDRAW, FALSE, 0);
             g.setText(w, 1, 1, "quiet");
             // Expected 0 while redraw is off and 1 after it is on again. The third digit checks
             // that the window counts as visible once more, because WM_SETREDRAW works through the
             // visible state.
             const BOOL whileOff = GetUpdateRect(w, NULL, FALSE);
             SendMessageA(w, WM_SETREDRAW, TRUE, 0);
             return std::to_string(whileOff) + std::to_string(GetUpdateRect(w, NULL, FALSE)) +
                    std::to_string(IsWindowVisible(w));
         }, "011"},
        {"admin", "filter editor's options are taken", [](HWND w) {
             std::string s;
             // Options 13, 18 and 21 are turned on and 5, 6 and 10 off; each call must answer 1.
             for (int o : {5, 6, 10, 13, 18, 21}) s += std::to_string(g.option(w, o, o == 13 || o >= 18));
             return s;
         }, "111111"},
        {"admin", "row mode: nothing is edited, (r, r) selects row r and answers 0", [](HWND w) {
             g.mode(w, GRID_MODE_ROW);
             g.setActive(w, 1, 1);
             Type(w, "q");
             // In row mode the answer is 0 although the call takes effect: row 3 becomes active
             // and is selected as the block 1,3-3,3. A caller must not read this 0 as a refusal.
             const BOOL applied = g.setSelection(w, 3, 3);
             std::string s = Text(w, 1, 1) + " " + std::to_string(applied) + " " + Active(w) + " " + Blocks(w);
             // The header given as both ends takes the row selection away again.
             g.setSelection(w, GRID_HEADER, GRID_HEADER);
             return s + " " + Blocks(w);
         }, "11 0 1,3 1,3-3,3 none"},
        {"admin", "selection inside the edited cell: set, read, replaced", [](HWND w) {
             g.setActive(w, 2, 2);
             // F2 opens the editor on the cell's text; without an open edit, setSelection would
             // answer 0.
             SendMessageA(w, WM_KEYDOWN, VK_F2, 0);
             const BOOL applied = g.setSelection(w, 0, 1);
             int a = -1, b = -1;
             g.getSelection(w, &a, &b);
             // Positions 0 to 1 cover the first character of "22", so "@X" takes its place and the
             // result is "@X2".
             g.replaceSelection(w, "@X");
             Key(w, VK_RETURN);
             return std::to_string(applied) + " " + std::to_string(a) + "-" + std::to_string(b) + " " +
                    Text(w, 2, 2);
         }, "1 0-1 @X2"},
        {"admin", "selection outside an edit answers 0", [](HWND w) {
             // With no edit open both calls answer 0, and getSelection still writes 0 to both
             // numbers, replacing the -1 they started with.
             int a = -1, b = -1;
             const BOOL got = g.getSelection(w, &a, &b);
             return std::to_string(g.setSelection(w, 0, 1)) + std::to_string(got) + " " +
                    std::to_string(a) + std::to_string(b);
         }, "00 00"},
        // ---- rules editor
        {"rules", "clear cells: texts go, the types stay", [](HWND w) {
             GRIDCELLTYPE type = {};
             g.buildStatic(w, &type, 1);
             g.setType(w, GRID_ALL, GRID_ALL, &type);
             // GRID_ALL on both axes empties all twelve cells, yet the last one, (3, 4), must
             // still report the static kind 6.
             g.clearCells(w, GRID_ALL, GRID_ALL);
             GRIDCELLTYPE back = {};
             g.getType(w, 3, 4, &back);
             return Texts(w) + " kind " + std::to_string(back.kind);
         }, ". . .|. . .|. . .|. . . kind 6"},
        {"rules", "a text cell of style 1 takes no typing", [](HWND w) {
             GRIDCELLTYPE type = {};
             g.buildStatic(w, &type, 1);
             g.setType(w, GRID_ALL, GRID_ALL, &type);
             g.setActive(w, 1, 1);
             Type(w, "z");
             // Typing and F2 are both tried, as either would open the editor on an editable cell.
             // The 0 from setSelection confirms that no edit was opened.
             SendMessageA(w, WM_KEYDOWN, VK_F2, 0);
             return Text(w, 1, 1) + " " + std::to_string(g.setSelection(w, 0, 0));
         }, "11 0"},
        {"rules", "colours: reset all, then one column greyed", [](HWND w) {
             g.setColors(w, GRID_ALL, GRID_ALL, RGB(255, 0, 0), GRID_COLOR_DEFAULT);
             // GRID_COLOR_DEFAULT takes the red away again, so column 1 falls back to the window
             // colour. The grey set afterwards must reach column 2 alone.
             g.setColors(w, GRID_ALL, GRID_ALL, GRID_COLOR_DEFAULT, GRID_COLOR_DEFAULT);
             g.setColors(w, 2, GRID_ALL, RGB(192, 192, 192), GRID_COLOR_DEFAULT);
             POINT a = CellCentre(w, 1, 3), b = CellCentre(w, 2, 3);
             return Hex(PixelAt(w, a.x + 20, a.y - 5)) + " " + Hex(PixelAt(w, b.x + 20, b.y - 5));
         }, Hex(GetSysColor(COLOR_WINDOW)) + " C0C0C0"},
        {"rules", "header texts read at row -32767; widest text of the header column", [](HWND w) {
             g.setText(w, 1, GRID_HEADER, "GEN2,Product");
             double narrow = 0, wide = 0;
             // The text just set belongs to column 1's header and must not count for the header
             // column, which has no text yet and gives exactly 0.
             g.widestText(w, GRID_HEADER, &narrow);
             g.setText(w, GRID_HEADER, 2, "1234567890");
             g.widestText(w, GRID_HEADER, &wide);
             return Text(w, 1, GRID_HEADER) + " " + std::to_string(narrow == 0.0) + std::to_string(wide > 5.0);
         }, "GEN2,Product 11"},
        {"rules", "width in characters read back, 0 for a hidden column", [](HWND w) {
             double a = -1, b = -1;
             g.setWidthChars(w, 1, 12.0);
             g.setWidthChars(w, 3, 0.0);
             g.getWidthChars(w, 1, &a);
             g.getWidthChars(w, 3, &b);
             return std::to_string((int)(a + 0.5)) + " " + std::to_string(b);
         }, "12 0.000000"},
        {"rules", "blocks selected, read as four integers each, cleared", [](HWND w) {
             // The corners may come in any order: from (3, 4) and (2, 1) the grid makes 2,1-3,4.
             // Adding the second block keeps the first.
             GRIDCELLCOORD a = {1, 1}, b = {1, 4}, c = {3, 4}, d = {2, 1};
             g.selectBlock(w, &a, &b);
             g.selectBlock(w, &c, &d);
             std::string s = Blocks(w);
             g.clearSelection(w);
             return s + " " + Blocks(w);
         }, "1,1-1,4 2,1-3,4 none"},
        {"rules", "a block outside the grid is refused", [](HWND w) {
             // The grid has three columns, so the corner at column 4 makes the call fail, and no
             // part of the block is selected.
             GRIDCELLCOORD a = {1, 1}, b = {4, 1};
             return std::to_string(g.selectBlock(w, &a, &b)) + " " + Blocks(w);
         }, "0 none"},
        {"rules", "set-up calls and options 9, 21, 26", [](HWND w) {
             // Six calls, each of which must answer 1; a 0 in the result shows by its place which
             // one was refused.
             return std::to_string(g.lineColour(w, 0x808080)) + std::to_string(g.activeFrame(w, 1)) +
                    std::to_string(g.backColorStyle(w, 1)) + std::to_string(g.option(w, 9, FALSE)) +
                    std::to_string(g.option(w, 21, TRUE)) + std::to_string(g.option(w, 26, TRUE));
         }, "111111"},
        {"rules", "fonts on every cell; a bigger font widens the widest text", [](HWND w) {
             double before = 0, after = 0;
             g.widestText(w, 1, &before);
             // A negative height asks for a character height of 40, far above the default font, so
             // the factor 2 leaves ample room.
             HFONT big = CreateFontA(-40, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
             g.setFont(w, GRID_ALL, GRID_ALL, big, FALSE);
             g.widestText(w, 1, &after);
             // The cells are taken off the font before it is deleted, because the grid would
             // otherwise draw with a handle that is no longer valid.
             g.setFont(w, GRID_ALL, GRID_ALL, NULL, FALSE);
             DeleteObject(big);
             return std::to_string(after > before * 2);
         }, "1"},
        // ---- composer's sorting form
        {"composer", "set-up calls", [](HWND w) {
             // Twelve answers in a row: the mode, four options of which only 3 is turned on, and
             // the seven calls below.
             std::string s = std::to_string(g.mode(w, 0));
             for (int o : {3, 4, 10, 11}) s += std::to_string(g.option(w, o, o == 3));
             s += std::to_string(g.enterAction(w, 7)) + std::to_string(g.lineColour(w, 0)) +
                  std::to_string(g.backColorStyle(w, 1)) + std::to_string(g.listLines(w, 2, 10)) +
                  std::to_string(g.buttonMode(w, 1, -1)) + std::to_string(g.processTab(w, 1)) +
                  std::to_string(g.editPermanent(w, 0));
             return s;
         }, "111111111111"},
        {"composer", "header as row 0; a null buffer gives the length", [](HWND w) {
             // Written as row 0 and read as GRID_HEADER, two names for one row. The length is in
             // bytes, which is why the expected value comes from strlen and not from a count of
             // characters.
             g.setText(w, 1, 0, "配列");
             return Text(w, 1, GRID_HEADER) + " " + std::to_string(g.getText(w, 1, 0, NULL));
         }, "配列 " + std::to_string(strlen("配列"))},
        {"composer", "a list cell without items filled by combo messages", [](HWND w) {
             GRIDCELLTYPE type = {};
             // Built without items, so the list starts empty and the three labels come in through
             // CB_ADDSTRING.
             g.buildCombo(w, &type, 0, NULL);
             g.setType(w, 2, 1, &type);
             g.setText(w, 2, 1, "");
             for (const char *label : {"Jan", "Feb", "Mar"})
                 g.combo(w, 2, 1, CB_ADDSTRING, 0, (LPARAM)label);
             // Selecting index 1 also writes "Feb" as the cell's text. Cell (2, 2) has no list,
             // and its count of -1 is the usual CB_ERR.
             const LRESULT set = g.combo(w, 2, 1, CB_SETCURSEL, 1, 0);
             return std::to_string(set) + " " + Text(w, 2, 1) + " " +
                    std::to_string(g.combo(w, 2, 1, CB_GETCURSEL, 0, 0)) + " " +
                    std::to_string(g.combo(w, 2, 2, CB_GETCOUNT, 0, 0));
         }, "1 Feb 1 -1"},
        {"composer", "a static text cell of style 12", [](HWND w) {
             GRIDCELLTYPE type = {};
             g.buildStatic(w, &type, 12);
             g.setType(w, 1, 4, &type);
             // Reads kind and style back through the record's fields: kind 6 and the style 12
             // given to the build call.
             GRIDCELLTYPE back = {};
             g.getType(w, 1, 4, &back);
             return std::to_string(back.kind) + " " + std::to_string(back.style);
         }, "6 12"},
        {"composer", "rows moved down one, all columns; then up again", [](HWND w) {
             g.setRows(w, 5);
             // Moves row 4 across all columns to row 5, which was added for it. Row 4 is left
             // empty, so this is a move and not a copy.
             g.moveBlock(w, GRID_ALL, 4, GRID_ALL, 4, 1, 5);
             std::string s = Texts(w);
             // Source rows 3 to 5 and target rows 2 to 4 overlap. The old row 2 is overwritten,
             // the empty row travels along to row 3, and row 5 is emptied, so the grid must not
             // read a row it has already replaced.
             g.moveBlock(w, GRID_ALL, 3, GRID_ALL, 5, 1, 2);
             return s + " / " + Texts(w);
         }, "11 21 31|12 22 32|13 23 33|. . .|14 24 34 / 11 21 31|13 23 33|. . .|14 24 34|. . ."},
        {"composer", "row height and the cell at a point", [](HWND w) {
             const int h = g.rowHeight(w, 1);
             // The reverse of CellCentre: the centre of (2, 3) must lead back to 2,3. With y = 2
             // the point lies in the header row, which is reported as row 0.
             POINT p = CellCentre(w, 2, 3);
             int c = -1, r = -1;
             g.cellAt(w, p.x, p.y, &c, &r);
             int hc = -1, hr = -1;
             g.cellAt(w, p.x, 2, &hc, &hr);
             return std::to_string(h >= 16) + " " + std::to_string(c) + "," + std::to_string(r) + " " +
                    std::to_string(hc) + "," + std::to_string(hr);
         }, "1 2,3 2,0"},
    };
    // Captures this because NewGrid places each grid in the fixture's parent window.
    for (const Row &row : rows) RunTable(grid_, row, [this] { return NewGrid(0x10810000); });
}

// Messages the parent gets, in order, for each user action on a fresh grid with (1, 1) active.
TEST_F(GridRoles, MessagesComeInTheirOrder)
{
    // One action on a new grid, the exact messages it must cause in order, and a state string for
    // what the messages do not show.
    struct Step {
        const char *what;
        std::function<std::string(HWND w)> act;  // answers state worth checking besides messages
        std::vector<std::string> messages;
        std::string state;
    };
    // A click reports itself first, then the row change if the row differs, then the new active
    // cell; the click on (3, 1) stays in row 1 and sends no "rowchange". In the arrows step the
    // second Up is already at row 1 and sends nothing.
    const Step steps[] = {
        {"click on another row", [](HWND w) { Click(w, 2, 3); return Active(w); },
         {"click 2,3", "rowchange 2,3", "selchange 2,3"}, "2,3"},
        {"click on the same row", [](HWND w) { Click(w, 3, 1); return Active(w); },
         {"click 3,1", "selchange 3,1"}, "3,1"},
        {"double click", [](HWND w) { DoubleClick(w, 2, 2); return Active(w); },
         {"click 2,2", "rowchange 2,2", "selchange 2,2", "dblclk 2,2"}, "2,2"},
        {"arrows", [](HWND w) { Key(w, VK_DOWN); Key(w, VK_RIGHT); Key(w, VK_UP); Key(w, VK_UP); return Active(w); },
         {"rowchange 1,2", "selchange 1,2", "selchange 2,2", "rowchange 2,1", "selchange 2,1"}, "2,1"},
        {"row mode", [](HWND w) { g.mode(w, GRID_MODE_ROW); Key(w, VK_DOWN); Type(w, "x"); Key(w, VK_RETURN); return Texts(w).substr(0, 8); },
         {"rowchange 1,2", "selchange 1,2"}, "11 21 31"},
        {"Tab moves between cells once the grid takes it", [](HWND w) {
             // A dialog asks WM_GETDLGCODE whether a control wants Tab. Before processTab the grid
             // must leave the key to the dialog, and after it Tab moves from (1, 1) to (2, 1).
             const bool before = (SendMessageA(w, WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB) != 0;
             g.processTab(w, 1);
             const bool after = (SendMessageA(w, WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB) != 0;
             Key(w, VK_TAB);
             return std::to_string(before) + std::to_string(after) + " " + Active(w);
         },
         {"selchange 2,1"}, "01 2,1"},
        {"row mode: a click makes its row active", [](HWND w) { g.mode(w, GRID_MODE_ROW); Click(w, 2, 3); return Active(w); },
         {"click 2,3", "rowchange 2,3", "selchange 2,3"}, "2,3"},
        {"header blocks: a column, Ctrl adds, Shift extends", [](HWND w) {
             // Plain click: block 1,1-1,4. Ctrl adds column 3 as a second block. Shift stretches
             // that latest block to column 2, giving 2,1-3,4, and leaves the first as it was. Each
             // click makes its column active in row 1 and sends one command 54.
             g.option(w, GRID_OPT_HEADERBLOCKS, TRUE);
             Click(w, 1, 0);
             std::string s = Blocks(w);
             Click(w, 3, 0, MK_CONTROL);
             s += " / " + Blocks(w);
             Click(w, 2, 0, MK_SHIFT);
             return s + " / " + Blocks(w);
         },
         {"selchange 1,1", "command 54", "selchange 3,1", "command 54", "selchange 2,1", "command 54"},
         "1,1-1,4 / 1,1-1,4 3,1-3,4 / 1,1-1,4 2,1-3,4"},
        {"a click on a cell drops the blocks", [](HWND w) {
             GRIDCELLCOORD a = {1, 1}, b = {1, 4};
             // A block set by a call is dropped by a plain click on a cell, and the expected
             // messages hold no command 54 for it.
             g.selectBlock(w, &a, &b);
             Click(w, 2, 1);
             return Blocks(w);
         },
         {"click 2,1", "selchange 2,1"}, "none"},
        {"type and Enter", [](HWND w) { Click(w, 2, 2); g_messages.clear(); Type(w, "ab"); std::string s = Text(w, 2, 2); Key(w, VK_RETURN); return s + " " + Text(w, 2, 2); },
         {"editend 2,2"}, "22 ab"},
        {"type and Escape", [](HWND w) { Type(w, "zz"); Key(w, VK_ESCAPE); return Text(w, 1, 1); }, {}, "11"},
        {"type, then move away", [](HWND w) { Type(w, "n"); Key(w, VK_DOWN); return Text(w, 1, 1) + " " + Active(w); },
         {"editend 1,1", "rowchange 1,2", "selchange 1,2"}, "n 1,2"},
        {"Enter moves down under enter action 2", [](HWND w) { g.enterAction(w, GRID_ENTER_DOWN); Type(w, "k"); Key(w, VK_RETURN); return Active(w); },
         {"editend 1,1", "rowchange 1,2", "selchange 1,2"}, "1,2"},
        {"a drop-down cell picked by keys", [](HWND w) {
             GRIDCELLTYPE type = {};
             g.buildCombo(w, &type, 0, "up\tdown");
             g.setType(w, 1, 1, &type);
             // F4 opens the list, a top-level window that FindWindowA can find by class. The
             // cell's text "11" is not an item, so the first Down reaches "up" and the second
             // "down", index 1.
             SendMessageA(w, WM_KEYDOWN, VK_F4, 0);
             const bool open = FindWindowA("va32Spread25List", NULL) != NULL;
             Key(w, VK_DOWN);
             Key(w, VK_DOWN);
             Key(w, VK_RETURN);
             return std::to_string(open) + " " + Text(w, 1, 1) + " " +
                    std::to_string(g.combo(w, 1, 1, CB_GETCURSEL, 0, 0)) + " " +
                    std::to_string(FindWindowA("va32Spread25List", NULL) != NULL);
         },
         {"editend 1,1"}, "1 down 1 0"},
        {"a drop-down cell picked by the mouse", [](HWND w) {
             GRIDCELLTYPE type = {};
             g.buildCombo(w, &type, 0, "up\tdown\tleft");
             g.setType(w, 2, 2, &type);
             int width = 0;
             g.getWidth(w, 2, &width);
             // Half the width less 4 puts the click 4 pixels inside the right edge of the cell.
             Click(w, 2, 2, 0, width / 2 - 4);  // on the drop-down button
             HWND list = FindWindowA("va32Spread25List", NULL);
             if (list == NULL) return std::string("no list");
             RECT r;
             GetClientRect(list, &r);
             // Three items share the list's client height, so a point 2 pixels below twice the
             // item height falls on the third, "left".
             const int itemHeight = r.bottom / 3;
             SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, itemHeight * 2 + 2));
             SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, itemHeight * 2 + 2));
             return Text(w, 2, 2);
         },
         {"click 2,2", "rowchange 2,2", "selchange 2,2", "editend 2,2"}, "left"},
    };
    for (const Step &step : steps) {
        HWND w = NewGrid(0x10810000);
        ASSERT_NE(w, nullptr);
        // The focus goes to the grid before the log is cleared, so messages caused by the focus
        // change are not counted.
        SetFocus(w);
        g_messages.clear();
        EXPECT_EQ(step.act(w), step.state) << step.what;
        EXPECT_EQ(g_messages, step.messages) << step.what;
        DestroyWindow(w);
    }
}

// The mouse as a user holds it: down on a cell, moves with the button held, up.
void Press(HWND grid, int column, int row, WPARAM keys = 0)
{
    // Leaves the button down: a Release has to follow, or the grid keeps the mouse captured.
    POINT p = CellCentre(grid, column, row);
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(p.x, p.y));
}

// The keys argument tells the grid whether the button is still held; passing 0 imitates a move
// with the button up.
void MoveTo(HWND grid, int column, int row, WPARAM keys = MK_LBUTTON)
{
    POINT p = CellCentre(grid, column, row);
    SendMessageA(grid, WM_MOUSEMOVE, keys, MAKELPARAM(p.x, p.y));
}

// Ends a sweep at the given cell. The keys value is 0 because the left button is no longer down
// when WM_LBUTTONUP arrives.
void Release(HWND grid, int column, int row)
{
    POINT p = CellCentre(grid, column, row);
    SendMessageA(grid, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

// A grid whose user selects blocks (option 26, as the rules sample grid) takes several
// columns, rows or cells by a sweep with the button held and by Shift-click; other grids
// keep to one active cell.
TEST_F(GridRoles, SweepsAndShiftClicksSelectSeveralColumnsRowsOrCells)
{
    struct Step {
        const char *what;
        // Turns on the option that lets the user select blocks. Entries with false show that the
        // same mouse moves select nothing without it.
        bool userBlocks;
        std::function<void(HWND w)> act;
        std::string blocks;  // then the active cell
    };
    // The block runs between the cell pressed first and the one under the mouse, so sweeping from
    // column 2 to 3 and back to 1 gives 1 to 2. The active cell stays where the sweep began. A
    // sweep begun on a header covers whole columns or rows even when it goes on over the cells.
    const Step steps[] = {
        {"a sweep over the column headers", true,
         [](HWND w) { Press(w, 1, 0); MoveTo(w, 2, 0); MoveTo(w, 3, 0); Release(w, 3, 0); }, "1,1-3,4 1,1"},
        {"a sweep back past where it began", true,
         [](HWND w) { Press(w, 2, 0); MoveTo(w, 3, 0); MoveTo(w, 1, 0); Release(w, 1, 0); }, "1,1-2,4 2,1"},
        {"a column sweep that goes on over the cells", true,
         [](HWND w) { Press(w, 1, 0); MoveTo(w, 2, 3); Release(w, 2, 3); }, "1,1-2,4 1,1"},
        {"a sweep over the row headers", true,
         [](HWND w) { Press(w, 0, 2); MoveTo(w, 0, 3); Release(w, 0, 3); }, "1,2-3,3 1,2"},
        {"Ctrl and a sweep: one more block", true,
         [](HWND w) { Click(w, 1, 0); Press(w, 2, 0, MK_CONTROL); MoveTo(w, 3, 0); Release(w, 3, 0); },
         "1,1-1,4 2,1-3,4 2,1"},
        {"Shift-click on a header stretches from the active cell's column", true,
         [](HWND w) { Click(w, 1, 2); Click(w, 3, 0, MK_SHIFT); }, "1,1-3,4 3,2"},
        {"a sweep over cells", true,
         [](HWND w) { Press(w, 1, 1); MoveTo(w, 2, 2); MoveTo(w, 3, 3); Release(w, 3, 3); }, "1,1-3,3 1,1"},
        {"a sweep back to its first cell leaves no block", true,
         [](HWND w) { Press(w, 2, 2); MoveTo(w, 3, 3); MoveTo(w, 2, 2); Release(w, 2, 2); }, "none 2,2"},
        {"Shift-click on cells, twice: the block from the active cell", true,
         [](HWND w) { Click(w, 1, 1); Click(w, 3, 2, MK_SHIFT); Click(w, 2, 4, MK_SHIFT); }, "1,1-2,4 1,1"},
        {"moves after the button came up stretch nothing", true,
         [](HWND w) { Press(w, 1, 0); Release(w, 1, 0); MoveTo(w, 3, 0, 0); MoveTo(w, 2, 0); }, "1,1-1,4 1,1"},
        {"without option 26 a sweep over cells selects nothing", false,
         [](HWND w) { Press(w, 1, 1); MoveTo(w, 3, 3); Release(w, 3, 3); Click(w, 2, 2, MK_SHIFT); }, "none 2,2"},
    };
    for (const Step &step : steps) {
        HWND w = NewGrid(0x10810000);
        ASSERT_NE(w, nullptr);
        if (step.userBlocks) g.option(w, GRID_OPT_HEADERBLOCKS, TRUE);
        step.act(w);
        EXPECT_EQ(Blocks(w) + " " + Active(w), step.blocks) << step.what;
        // The grid captures the mouse for a sweep and must have given it back; a capture left
        // behind would draw later mouse input to it.
        EXPECT_EQ(GetCapture(), nullptr) << step.what;
        DestroyWindow(w);
    }

    // The parent hears each change of the blocks once, as for a header click.
    HWND w = NewGrid(0x10810000);
    g.option(w, GRID_OPT_HEADERBLOCKS, TRUE);
    g_messages.clear();
    Press(w, 1, 0);
    MoveTo(w, 2, 0);
    // Goes down to row 3 but stays in column 2. The column block does not change, so this move
    // must add no message, and the four logged lines come from the press and the first move.
    MoveTo(w, 2, 3);
    Release(w, 2, 3);
    EXPECT_EQ(g_messages, (std::vector<std::string>{"selchange 1,1", "command 54", "selchange 1,1", "command 54"}));
    DestroyWindow(w);
}

// The filter editor's way: the grid subclassed, the edit's selection read on WM_KILLFOCUS,
// then restored and replaced once the focus is back.
WNDPROC g_gridProc = NULL;
// What the grid answered during WM_KILLFOCUS: whether an edit was open, then its start and end.
std::string g_seenAtKillFocus;

LRESULT CALLBACK SubclassProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_KILLFOCUS) {
        int a = -1, b = -1;
        // Asked before the message is passed on, while the edit is still open; the grid's own
        // handling ends it, which is why "killfocus" comes before "editend" in the log.
        const BOOL editing = g.getSelection(window, &a, &b);
        g_seenAtKillFocus = std::to_string(editing) + " " + std::to_string(a) + "-" + std::to_string(b);
        g_messages.push_back("killfocus");
    }
    // Goes through CallWindowProcA to the procedure the subclass replaced, so the grid keeps
    // working as before.
    return CallWindowProcA(g_gridProc, window, msg, wp, lp);
}

TEST_F(GridRoles, ASubclassReadsTheEditsSelectionWhenTheFocusLeaves)
{
    // A second control that can take the focus away from the grid.
    HWND other = CreateWindowA("BUTTON", "other", WS_CHILD | WS_VISIBLE, 420, 10, 60, 20, parent_, NULL,
                               GetModuleHandleA(NULL), NULL);
    g_gridProc = (WNDPROC)SetWindowLongPtrA(grid_, GWLP_WNDPROC, (LONG_PTR)SubclassProc);
    SetFocus(grid_);
    // The rest of the test needs the real focus, because WM_KILLFOCUS goes only to the window that
    // has it.
    ASSERT_EQ(GetFocus(), grid_);
    g.setActive(grid_, 2, 3);
    Type(grid_, "@CHILD");
    Key(grid_, VK_LEFT);
    // Positions 1 to 3 of "@CHILD" cover "CH".
    g.setSelection(grid_, 1, 3);
    g_messages.clear();
    SetFocus(other);
    EXPECT_EQ(g_seenAtKillFocus, "1 1-3");
    EXPECT_EQ(g_messages, (std::vector<std::string>{"killfocus", "editend 2,3"}));
    // Losing the focus writes the typed text to the cell, although Return was never pressed.
    EXPECT_EQ(Text(grid_, 2, 3), "@CHILD");

    // Focus back on the same cell: the edit is still there and takes the picked text.
    SetFocus(grid_);
    g.setActive(grid_, 2, 3);
    ASSERT_TRUE(g.setSelection(grid_, 1, 3));
    // Replacing "CH" in "@CHILD" leaves "@" before and "ILD" after, which makes "@PARENTILD".
    g.replaceSelection(grid_, "PARENT");
    Key(grid_, VK_RETURN);
    EXPECT_EQ(Text(grid_, 2, 3), "@PARENTILD");

    // Another cell made active ends the edit: the selection is refused there.
    g.setActive(grid_, 2, 4);
    EXPECT_FALSE(g.setSelection(grid_, 0, 0));
    // Puts the grid's own procedure back before TearDown destroys the window.
    SetWindowLongPtrA(grid_, GWLP_WNDPROC, (LONG_PTR)g_gridProc);
}

// A key pressed while a modifier (VK_CONTROL, VK_SHIFT) is held.
void Chord(HWND grid, UINT modifier, UINT key)
{
    // Works on the key table of this thread, which GetKeyState reads. Key sends its messages
    // directly, so the modifier counts as held while the grid handles them.
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit of an entry marks the key as down.
    keys[modifier] = 0x80;
    SetKeyboardState(keys);
    Key(grid, key);
    // Cleared again, as the modifier would otherwise stay held for the keys that follow.
    keys[modifier] = 0;
    SetKeyboardState(keys);
}

void SetClipboardText(HWND owner, const std::string &text)
{
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // Clipboard data must be movable global memory, and CF_TEXT ends with a zero byte, hence the
    // extra byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // From here the block belongs to the system, so it is not freed.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

std::string ClipboardText(HWND owner)
{
    std::string text;
    if (!OpenClipboard(owner)) return "(no clipboard)";
    // The handle stays the clipboard's property: the text is copied out before unlocking and
    // closing, and the handle is not freed.
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char *>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

// The cell editor takes the clipboard keys of an edit control; a paste takes the clipboard's
// first line, whole double-byte characters included.
TEST_F(GridRoles, TheCellEditorCutsCopiesAndPastes)
{
    SetFocus(grid_);
    g.setActive(grid_, 1, 1);
    Key(grid_, VK_F2);  // "11", caret at the end
    // The second byte of the first pair, 0x5C, is also the code of the backslash, so the text
    // shows whether pairs are kept whole. The paste has to stop at the line break.
    SetClipboardText(parent_, "\x97\x5C\x8E\x5A\r\nsecond line");
    Chord(grid_, VK_CONTROL, 'V');
    Key(grid_, VK_RETURN);
    EXPECT_EQ(Text(grid_, 1, 1), "11\x97\x5C\x8E\x5A");

    g.setActive(grid_, 2, 1);
    Key(grid_, VK_F2);  // "21"
    // Selects the whole of "21", which Ctrl+C copies without changing the edit.
    ASSERT_TRUE(g.setSelection(grid_, 0, 2));
    Chord(grid_, VK_CONTROL, 'C');
    EXPECT_EQ(ClipboardText(parent_), "21");
    Key(grid_, VK_END);
    // Pastes at the end, so the edit holds "2121". The cut below takes positions 0 to 2 and leaves
    // "21".
    Chord(grid_, VK_SHIFT, VK_INSERT);
    ASSERT_TRUE(g.setSelection(grid_, 0, 2));
    // The clipboard is overwritten first; otherwise the "21" from the copy would still be there
    // and the cut would prove nothing.
    SetClipboardText(parent_, "");
    Chord(grid_, VK_CONTROL, 'X');
    EXPECT_EQ(ClipboardText(parent_), "21");
    Key(grid_, VK_RETURN);
    EXPECT_EQ(Text(grid_, 2, 1), "21") << "pasted after itself, then the first copy cut";

    // The same through the messages, as a menu's Paste sends them.
    g.setActive(grid_, 3, 1);
    Key(grid_, VK_F2);
    // The clipboard still holds "21" from the cut, and F2 left the caret behind "31", so the cell
    // becomes "3121".
    SendMessageA(grid_, WM_PASTE, 0, 0);
    Key(grid_, VK_RETURN);
    EXPECT_EQ(Text(grid_, 3, 1), "3121");
}

// Sizes the three users rely on, far past the old limit of 65,536 cells.
TEST_F(GridRoles, AMillionCellsAndBigRowCounts)
{
    // 10 columns by 100,000 rows make the million cells. The checks touch the last cell and one in
    // the middle that was never written and must read as empty.
    ASSERT_TRUE(g.setColumns(grid_, 10));
    ASSERT_TRUE(g.setRows(grid_, 100000));
    EXPECT_TRUE(g.setText(grid_, 10, 100000, "last"));
    EXPECT_TRUE(g.setActive(grid_, 10, 100000));
    EXPECT_EQ(Text(grid_, 10, 100000), "last");
    EXPECT_EQ(Text(grid_, 5, 50000), "");
    // One row over the maximum is refused, while the maximum itself is accepted and read back.
    EXPECT_FALSE(g.setRows(grid_, GRID_MAX_ROWS + 1));
    EXPECT_TRUE(g.setRows(grid_, GRID_MAX_ROWS));
    EXPECT_EQ(g.getRows(grid_), GRID_MAX_ROWS);
    g.deleteRow(grid_, 1);
    // Deleting row 1 moves each later row up by one, so the text from row 100,000 is now in row
    // 99,999.
    EXPECT_EQ(Text(grid_, 10, 99999), "last");
}

}  // namespace
