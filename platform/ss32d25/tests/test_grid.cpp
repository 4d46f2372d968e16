// The grid control driven as the server browser drives it: a row of four picture buttons in a
// parent window, bound by ordinal from the library.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ss32d25.h"

namespace {

// The grid's child window id, which comes back in the low word of wParam with each WM_COMMAND and
// is compared in the expected notifications.
const int kGridId = 109;
// Column width and row height in pixels. Click and the pixel checks compute their points from it,
// so the grid must be set up with this same size.
const int kCell = 35;

// Entry points of the library, filled by BindAll before a test touches the grid.
struct GridCalls {
    GridSetBoolOptionFn setBoolOption;
    GridSetCountFn setColumnCount;
    GridSetCountFn setRowCount;
    GridSetSizeFn setColumnWidth;
    GridSetSizeFn setRowHeight;
    GridSetVisibleCellsFn setVisibleCells;
    GridDefinePictureButtonFn definePictureButton;
    GridSetCellTypeFn setCellType;
    GridSetActiveCellFn setActiveCell;
    GridGetActiveCellFn getActiveCell;
    GridSetCellTextFn setCellText;
    GridGetCellTextFn getCellText;
};

// One WM_COMMAND as the parent received it: id from the low word of wParam, code from the high
// word, control from lParam.
struct Notification {
    int id;
    int code;
    HWND control;
    // Lets EXPECT_EQ compare whole vectors of notifications, so number, order and content are
    // checked in one go.
    bool operator==(const Notification &o) const
    {
        return id == o.id && code == o.code && control == o.control;
    }
};

// gtest finds this operator and prints readable notifications when a comparison fails.
std::ostream &operator<<(std::ostream &os, const Notification &n)
{
    return os << "{id " << n.id << ", code " << n.code << ", control " << n.control << "}";
}

// Log written by ParentProc. SetUp empties it last, and the click test empties it before each
// step, so it holds just what the latest action caused.
std::vector<Notification> g_notes;
// One text exactly at the limit and one a byte above it. They are globals because the table of
// refused calls uses lambdas without captures, which cannot reach a test's local variables.
const std::string g_longest(GRID_CELL_TEXT_MAX, 'x');
const std::string g_tooLong(GRID_CELL_TEXT_MAX + 1, 'x');
// When set, the parent answers a press by releasing every other button, as the console does.
bool g_parentKeepsOneDown = false;
GridCalls g_grid;

// Hands the pointer back through fn because ASSERT_NE needs a function returning void. A missing
// ordinal leaves only this call; BindAll goes on to the next, and SetUp then stops the test.
template <typename Fn>
void Bind(HMODULE library, int ordinal, Fn *fn)
{
    *fn = reinterpret_cast<Fn>(reinterpret_cast<void *>(
        GetProcAddress(library, MAKEINTRESOURCEA(ordinal))));
    ASSERT_NE(*fn, nullptr) << "ordinal " << ordinal;
}

// Reads a cell and checks on the way that the returned count equals the length of the text
// written. The extra byte in the buffer is for the terminator.
std::string CellText(HWND grid, int column, int row)
{
    char text[GRID_CELL_TEXT_MAX + 1];
    const int n = g_grid.getCellText(grid, column, row, text);
    EXPECT_EQ(n, (int)strlen(text));
    return text;
}

// Joins the four texts of row 1, each followed by a bar, so empty cells still show: a lone "1" in
// column 1 gives "1||||".
std::string RowTexts(HWND grid)
{
    std::string all;
    for (int column = 1; column <= 4; ++column) all += CellText(grid, column, 1) + "|";
    return all;
}

LRESULT CALLBACK ParentProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != WM_COMMAND) return DefWindowProcA(window, msg, wp, lp);
    HWND grid = (HWND)lp;
    // Logged before the answer below changes other cells, so the log keeps the order in which the
    // grid sent its messages.
    g_notes.push_back({LOWORD(wp), HIWORD(wp), grid});
    if (g_parentKeepsOneDown && HIWORD(wp) == GRID_NOTIFY_BUTTONPRESSED) {
        int active = 0, row = 0;
        // The pressed button is taken to be the active cell, so the grid must have moved the
        // active cell before it sends this notification. Pressing 2 writes "0" to columns 1, 3 and
        // 4. The steps expect a single code per press, so setting a text must not notify the
        // parent again.
        g_grid.getActiveCell(grid, &active, &row);
        for (int column = 1; column <= 4; ++column)
            if (column != active) g_grid.setCellText(grid, column, 1, "0");
    }
    return 0;
}

// Each test gets a new parent and a new row of four buttons, while the two libraries stay loaded
// for the whole suite. Button 1 starts active and pressed, so a test begins with the row texts
// "1||||".
class GridTest : public ::testing::Test {
protected:
    // Runs once for the suite. The two handles are checked in SetUp instead, so a library that
    // cannot be loaded fails each test by name.
    static void SetUpTestSuite()
    {
        library_ = LoadLibraryA(GRID_LIBRARY_NAME);
        pictures_ = LoadLibraryA("test_ss32d25_res.dll");
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "GridTestParent";
        RegisterClassA(&wc);
    }

    void SetUp() override
    {
        ASSERT_NE(library_, nullptr);
        ASSERT_NE(pictures_, nullptr);
        // ASSERT in a called function leaves just that function, so the wrapper is needed to stop
        // SetUp when a binding or a set-up call fails.
        ASSERT_NO_FATAL_FAILURE(BindAll());
        parent_ = CreateWindowA("GridTestParent", "grid test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                0, 0, 300, 200, NULL, NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(parent_, nullptr);
        // The pictures come from the module the grid window is created with.
        grid_ = CreateWindowA(GRID_CLASS_NAME, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                              10, 10, 4 * kCell, kCell, parent_, (HMENU)(INT_PTR)kGridId,
                              pictures_, NULL);
        ASSERT_NE(grid_, nullptr);
        ASSERT_NO_FATAL_FAILURE(SetUpButtonRow());
        // Cleared after the button row is built, so messages caused by the set-up do not count
        // against the test.
        g_notes.clear();
        g_parentKeepsOneDown = false;
    }

    // Destroying the parent destroys the grid, its child, too. gtest runs this even when SetUp
    // stopped early, hence the NULL test.
    void TearDown() override
    {
        if (parent_ != NULL) DestroyWindow(parent_);
    }

    static void BindAll()
    {
        Bind(library_, GRID_ORD_SETBOOLOPTION, &g_grid.setBoolOption);
        Bind(library_, GRID_ORD_SETCOLUMNCOUNT, &g_grid.setColumnCount);
        Bind(library_, GRID_ORD_SETROWCOUNT, &g_grid.setRowCount);
        Bind(library_, GRID_ORD_SETCOLUMNWIDTH, &g_grid.setColumnWidth);
        Bind(library_, GRID_ORD_SETROWHEIGHT, &g_grid.setRowHeight);
        Bind(library_, GRID_ORD_SETVISIBLECELLS, &g_grid.setVisibleCells);
        Bind(library_, GRID_ORD_DEFINEPICTUREBUTTON, &g_grid.definePictureButton);
        Bind(library_, GRID_ORD_SETCELLTYPE, &g_grid.setCellType);
        Bind(library_, GRID_ORD_SETACTIVECELL, &g_grid.setActiveCell);
        Bind(library_, GRID_ORD_GETACTIVECELL, &g_grid.getActiveCell);
        Bind(library_, GRID_ORD_SETCELLTEXT, &g_grid.setCellText);
        Bind(library_, GRID_ORD_GETCELLTEXT, &g_grid.getCellText);
    }

    // The calls the server browser makes for its object-type buttons.
    void SetUpButtonRow()
    {
        for (int option : {10, 11}) ASSERT_TRUE(g_grid.setBoolOption(grid_, option, FALSE));
        // Columns and rows must exist before their widths, heights, types and texts are set; the
        // grid refuses those calls for a cell outside its counts.
        ASSERT_TRUE(g_grid.setColumnCount(grid_, 4));
        ASSERT_TRUE(g_grid.setRowCount(grid_, 1));
        for (int option : {3, 4}) ASSERT_TRUE(g_grid.setBoolOption(grid_, option, FALSE));
        for (int column = 1; column <= 4; ++column)
            ASSERT_TRUE(g_grid.setColumnWidth(grid_, column, kCell));
        ASSERT_TRUE(g_grid.setRowHeight(grid_, 1, kCell));
        ASSERT_TRUE(g_grid.setVisibleCells(grid_, 4, 1));
        for (int column = 1; column <= 4; ++column) {
            // The record needs no initial value, as definePictureButton fills it before
            // setCellType is given it.
            GRIDCELLTYPE type;
            ASSERT_TRUE(g_grid.definePictureButton(grid_, &type, GRID_BUTTON_TWOSTATE, 0,
                                                   "GRIDTEST_UP_BITMAP",
                                                   GRID_PICTURE_RESOURCE_NAME,
                                                   "GRIDTEST_DOWN_BITMAP",
                                                   GRID_PICTURE_RESOURCE_NAME, 1, 2, 0));
            ASSERT_TRUE(g_grid.setCellType(grid_, column, 1, &type));
        }
        // Starting state the tests count on: cell (1, 1) is active and, with the text "1",
        // pressed.
        ASSERT_TRUE(g_grid.setActiveCell(grid_, 1, 1));
        ASSERT_TRUE(g_grid.setCellText(grid_, 1, 1, "1"));
    }

    // Sends press and release to the middle of a cell in row 1. Column 3 gives x = 35 * 2 + 17 =
    // 87 and y = 17. The column need not exist, which the test for clicks outside the cells uses.
    void Click(int column)
    {
        const LPARAM at = MAKELPARAM(kCell * (column - 1) + kCell / 2, kCell / 2);
        SendMessageA(grid_, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(grid_, WM_LBUTTONUP, 0, at);
    }

    static HMODULE library_;
    static HMODULE pictures_;
    HWND parent_ = NULL;
    HWND grid_ = NULL;
};

HMODULE GridTest::library_ = NULL;
HMODULE GridTest::pictures_ = NULL;

TEST_F(GridTest, RefusesBadWindowsCellsAndValues)
{
    GRIDCELLTYPE type = {};
    // Stays all zero, so the table can show that a record no build call has filled is refused.
    GRIDCELLTYPE unfilled = {};
    char text[GRID_CELL_TEXT_MAX + 1];
    const std::string longName(GRID_PICTURE_NAME_MAX + 1, 'A');
    HWND grid = grid_;
    HWND other = parent_;
    // A call is a plain function pointer, so what it needs comes in as parameters or from the
    // globals.
    struct Row {
        const char *what;
        bool (*call)(HWND grid, HWND other, GRIDCELLTYPE *type, GRIDCELLTYPE *unfilled,
                     char *text, const char *longName);
        bool expected;
    };
// Wraps one expression in a lambda of the row's signature. The casts to void quiet warnings about
// parameters an expression does not use, and the comparison with 0 turns both BOOL and length
// results into bool.
#define CALL(expr) [](HWND grid, HWND other, GRIDCELLTYPE *type, GRIDCELLTYPE *unfilled, \
                      char *text, const char *longName) -> bool {                       \
    (void)grid; (void)other; (void)type; (void)unfilled; (void)text; (void)longName;     \
    return (expr) != 0; }
    // The rows run in order on one grid. The accepted "longest text" row fills cell (2, 1), and
    // the row after it must leave that text alone, which the comparison after the loop checks.
    const Row rows[] = {
        {"option on another window", CALL(g_grid.setBoolOption(other, 3, FALSE)), false},
        {"option on no window", CALL(g_grid.setBoolOption(NULL, 3, FALSE)), false},
        {"any option number", CALL(g_grid.setBoolOption(grid, 12345, TRUE)), true},
        {"negative column count", CALL(g_grid.setColumnCount(grid, -1)), false},
        {"huge row count", CALL(g_grid.setRowCount(grid, 0x40000000)), false},
        {"width of column -2", CALL(g_grid.setColumnWidth(grid, -2, 10)), false},
        {"width of column 5", CALL(g_grid.setColumnWidth(grid, 5, 10)), false},
        {"negative width", CALL(g_grid.setColumnWidth(grid, 1, -3)), false},
        {"height of row 2", CALL(g_grid.setRowHeight(grid, 2, 10)), false},
        {"text of column -2", CALL(g_grid.setCellText(grid, -2, 1, "x")), false},
        {"text of column 5", CALL(g_grid.setCellText(grid, 5, 1, "x")), false},
        {"text of row 2", CALL(g_grid.setCellText(grid, 1, 2, "x")), false},
        {"text on another window", CALL(g_grid.setCellText(other, 1, 1, "x")), false},
        {"no text", CALL(g_grid.setCellText(grid, 1, 1, NULL)), false},
        {"longest text", CALL(g_grid.setCellText(grid, 2, 1, g_longest.c_str())), true},
        {"one byte too long", CALL(g_grid.setCellText(grid, 2, 1, g_tooLong.c_str())), false},
        {"text read from row 2", CALL(g_grid.getCellText(grid, 1, 2, text)), false},
        {"active cell (5, 1)", CALL(g_grid.setActiveCell(grid, 5, 1)), false},
        {"active cell (1, 0)", CALL(g_grid.setActiveCell(grid, 1, 0)), false},
        {"active cell of another window", CALL(g_grid.getActiveCell(other, NULL, NULL)), false},
        {"unfilled cell type", CALL(g_grid.setCellType(grid, 1, 1, unfilled)), false},
        {"cell type of column 5", CALL(g_grid.setCellType(grid, 5, 1, type)), false},
        {"picture name too long",
         CALL(g_grid.definePictureButton(grid, type, GRID_BUTTON_TWOSTATE, 0, longName,
                                         GRID_PICTURE_RESOURCE_NAME, "B",
                                         GRID_PICTURE_RESOURCE_NAME, 1, 2, 0)), false},
        {"picture by another kind",
         CALL(g_grid.definePictureButton(grid, type, GRID_BUTTON_TWOSTATE, 0, "A", 1, "B",
                                         GRID_PICTURE_RESOURCE_NAME, 1, 2, 0)), false},
        {"no up picture",
         CALL(g_grid.definePictureButton(grid, type, GRID_BUTTON_TWOSTATE, 0, NULL,
                                         GRID_PICTURE_RESOURCE_NAME, "B",
                                         GRID_PICTURE_RESOURCE_NAME, 1, 2, 0)), false},
    };
#undef CALL
    for (const Row &row : rows)
        EXPECT_EQ(row.call(grid, other, &type, &unfilled, text, longName.c_str()), row.expected)
            << row.what;
    // Refused calls changed nothing.
    EXPECT_EQ(RowTexts(grid_), "1|" + g_longest + "|||");
    // The refused moves to (5, 1) and (1, 0) must have left the active cell at (1, 1), where SetUp
    // put it.
    int column = 0, row = 0;
    ASSERT_TRUE(g_grid.getActiveCell(grid_, &column, &row));
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 1);
    // Reading outside the grid gives length 0 and still writes an empty string, so the buffer no
    // longer holds an earlier text.
    EXPECT_EQ(g_grid.getCellText(grid_, 9, 9, text), 0);
    EXPECT_STREQ(text, "");
}

TEST_F(GridTest, TextsAndActiveCellFollowTheShape)
{
    ASSERT_TRUE(g_grid.setCellText(grid_, 2, 1, "0"));
    ASSERT_TRUE(g_grid.setCellText(grid_, 4, 1, "abc"));
    char text[GRID_CELL_TEXT_MAX + 1];
    EXPECT_EQ(g_grid.getCellText(grid_, 4, 1, text), 3);
    EXPECT_STREQ(text, "abc");
    // Puts the active cell in the last column, so that the cut to two columns has to move it.
    ASSERT_TRUE(g_grid.setActiveCell(grid_, 4, 1));

    // Fewer columns drop the cells beyond them and pull the active cell inside.
    ASSERT_TRUE(g_grid.setColumnCount(grid_, 2));
    int column = 0, row = 0;
    ASSERT_TRUE(g_grid.getActiveCell(grid_, &column, &row));
    // Column 4 is pulled back to 2, the nearest column left; row 1 still exists and stays.
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 1);
    EXPECT_FALSE(g_grid.setCellText(grid_, 3, 1, "x"));

    // Growing again keeps the rest and gives empty cells.
    ASSERT_TRUE(g_grid.setColumnCount(grid_, 4));
    ASSERT_TRUE(g_grid.setRowCount(grid_, 2));
    // The "abc" of column 4 went with its column and does not come back when the grid grows again.
    EXPECT_EQ(RowTexts(grid_), "1|0|||");
    EXPECT_EQ(CellText(grid_, 4, 2), "");
    EXPECT_TRUE(g_grid.setActiveCell(grid_, 4, 2));
}

// Column headers given before the column count wait for their columns; data cells do not.
TEST_F(GridTest, HeadersGivenBeforeTheirColumnsAreKept)
{
    // SetUp made four columns; cutting to one leaves columns 2 and 3 missing for the calls below.
    ASSERT_TRUE(g_grid.setColumnCount(grid_, 1));
    EXPECT_TRUE(g_grid.setCellText(grid_, 2, 0, "Order"));
    // Row 0 and GRID_HEADER name the same header row: this text is set by one name and read back
    // by the other.
    EXPECT_TRUE(g_grid.setCellText(grid_, 3, GRID_HEADER, "Column"));
    EXPECT_FALSE(g_grid.setCellText(grid_, 2, 1, "x"));
    // A waiting header is accepted but reads as empty until its column exists.
    EXPECT_EQ(CellText(grid_, 2, 0), "");
    ASSERT_TRUE(g_grid.setColumnCount(grid_, 2));
    EXPECT_EQ(CellText(grid_, 2, 0), "Order");
    EXPECT_EQ(CellText(grid_, 2, 1), "");
    ASSERT_TRUE(g_grid.setColumnCount(grid_, 3));
    EXPECT_EQ(CellText(grid_, 3, 0), "Column");
    // A header set again once its column is there replaces the kept one.
    EXPECT_TRUE(g_grid.setCellText(grid_, 3, 0, "Again"));
    EXPECT_EQ(CellText(grid_, 3, 0), "Again");
}

TEST_F(GridTest, ClicksAndSpaceToggleButtonsAndTellTheParent)
{
    // One user action and the full state expected after it. Steps build on each other: the texts
    // and the active cell carry over from one to the next.
    struct Step {
        const char *what;
        int column;            // 0: the space key on the active cell
        bool keepOneDown;
        const char *texts;     // texts of row 1 afterwards
        int activeColumn;
        std::vector<int> codes;
    };
    // In the fourth step column 4 turns from empty to "0", because the parent writes "0" to each
    // column but the pressed one. Releasing a button does not trigger that answer, so the fifth
    // step changes column 2 alone.
    const Step steps[] = {
        {"press 3, parent leaves 1", 3, false, "1||1||", 3, {GRID_NOTIFY_BUTTONPRESSED}},
        {"release 3", 3, false, "1||0||", 3, {GRID_NOTIFY_BUTTONRELEASED}},
        {"space presses 3 again", 0, false, "1||1||", 3, {GRID_NOTIFY_BUTTONPRESSED}},
        {"press 2, parent releases the others", 2, true, "0|1|0|0|", 2,
         {GRID_NOTIFY_BUTTONPRESSED}},
        {"space releases 2", 0, true, "0|0|0|0|", 2, {GRID_NOTIFY_BUTTONRELEASED}},
        {"two clicks in a row on 4", 4, true, "0|0|0|1|", 4, {GRID_NOTIFY_BUTTONPRESSED}},
    };
    for (const Step &step : steps) {
        g_notes.clear();
        g_parentKeepsOneDown = step.keepOneDown;
        if (step.column == 0) SendMessageA(grid_, WM_KEYDOWN, VK_SPACE, 0);
        else Click(step.column);
        EXPECT_EQ(RowTexts(grid_), step.texts) << step.what;
        int column = 0, row = 0;
        g_grid.getActiveCell(grid_, &column, &row);
        EXPECT_EQ(column, step.activeColumn) << step.what;
        EXPECT_EQ(row, 1) << step.what;
        std::vector<Notification> expected;
        for (int code : step.codes) expected.push_back({kGridId, code, grid_});
        EXPECT_EQ(g_notes, expected) << step.what;
    }

    // A held space key, a click outside every cell and a click on a text cell toggle nothing.
    ASSERT_TRUE(g_grid.setColumnCount(grid_, 5));
    g_notes.clear();
    // Bit 30 of lParam says the key was already down, as in a repeat while it is held. Toggling on
    // repeats would make a held key flicker the button.
    SendMessageA(grid_, WM_KEYDOWN, VK_SPACE, 0x40000001);
    EXPECT_EQ(RowTexts(grid_), "0|0|0|1|");
    Click(5);
    Click(7);
    EXPECT_TRUE(g_notes.empty());
    EXPECT_EQ(CellText(grid_, 5, 1), "");
}

// Draws the grid's client area into a 32-bit bitmap and reads a pixel.
class GridPicture {
public:
    // Takes a snapshot: WM_PRINTCLIENT is sent, not posted, so the drawing is complete when the
    // constructor returns. Later changes to the grid need a new object.
    explicit GridPicture(HWND grid)
    {
        RECT r;
        GetClientRect(grid, &r);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = r.right;
        // A negative height makes the rows run from the top down.
        info.bmiHeader.biHeight = -r.bottom;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = NULL;
        dc_ = CreateCompatibleDC(NULL);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, NULL, 0);
        old_ = SelectObject(dc_, bitmap_);
        SendMessageA(grid, WM_PRINTCLIENT, (WPARAM)dc_, PRF_CLIENT);
    }
    // The old bitmap goes back into the device context first, because a bitmap still selected in
    // one cannot be deleted.
    ~GridPicture()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

TEST_F(GridTest, PressedButtonsShowTheirDownPicture)
{
    // Colours of the two test bitmaps at the centre of a button: red for up, blue for down.
    const COLORREF up = RGB(255, 0, 0), down = RGB(0, 0, 255);
    ASSERT_TRUE(g_grid.setCellText(grid_, 2, 1, "0"));
    {
        GridPicture picture(grid_);
        EXPECT_EQ(picture.At(kCell / 2, kCell / 2), down);          // column 1 is "1"
        EXPECT_EQ(picture.At(kCell + kCell / 2, kCell / 2), up);    // "0"
        EXPECT_EQ(picture.At(3 * kCell + kCell / 2, kCell / 2), up);  // no text
        // The frame differs too: sunken and raised edges light the top-left corner differently.
        EXPECT_NE(picture.At(0, 0), picture.At(kCell, 0));
    }
    // The click turns column 2 from "0" to "1", and the text call below releases column 1. Both
    // ways of changing a button must show in the new picture.
    Click(2);
    ASSERT_TRUE(g_grid.setCellText(grid_, 1, 1, "0"));
    GridPicture picture(grid_);
    EXPECT_EQ(picture.At(kCell / 2, kCell / 2), up);
    EXPECT_EQ(picture.At(kCell + kCell / 2, kCell / 2), down);
}

}  // namespace
