// The exported calls of SS32D25: shape, texts, cell types, look, sizes, selection and set-up.
#define SS32D25_BUILD
#include "grid_state.h"
#include "standin_trace.h"

#include <math.h>
#include <string.h>

// Stands first in the calls that use it, before the arguments are checked, so a refused call is
// traced as well.
#define GRID_TRACE(name) standinTrace("ss32d25", name)

namespace {

// Zero is an accepted size; negative sizes and sizes above GRID_MAX_PIXELS are refused, not
// clamped.
bool validSize(int pixels)
{
    return pixels >= 0 && pixels <= GRID_MAX_PIXELS;
}

// The order of the tests matters: null and empty names are sorted out before strlen reads the
// name.
bool validPictureName(const char *name)
{
    return name != NULL && name[0] != '\0' && strlen(name) <= GRID_PICTURE_NAME_MAX;
}

// An empty text is valid and a null one is not. strnlen looks at no more than one character past
// the limit, so an overlong text is refused without being read to its end, while a text of exactly
// GRID_CELL_TEXT_MAX characters passes.
bool validText(const char *text)
{
    return text != NULL && strnlen(text, GRID_CELL_TEXT_MAX + 1) <= GRID_CELL_TEXT_MAX;
}

// Header numbers (0 and GRID_HEADER) become 0; a cell call names one cell.
bool oneCell(const GridState *grid, int *column, int *row)
{
    *column = gridIndex(*column);
    *row = gridIndex(*row);
    // The caller's numbers have been rewritten by now, even when the answer is false, so callers
    // go on with the translated column and row.
    return gridCellInside(grid, *column, *row);
}

// Text of a drop-down cell picked by index follows its list.
void syncListIndex(GridState *grid, int column, int row)
{
    GridCell *cell = gridCell(grid, column, row);
    // A cell without a record has no index to keep, and none is created for it here.
    if (cell == NULL) return;
    // Outside a drop-down the index has no meaning; resetting it keeps an old choice from coming
    // back if the cell is made a drop-down again.
    if (gridLook(grid, column, row).type.kind != GRID_KIND_COMBO) { cell->listIndex = -1; return; }
    const std::vector<std::string> &items = gridItems(grid, column, row);
    // Stays -1 when no item equals the text. With duplicates the first one wins: for the items A,
    // B, A and the text A the index becomes 0, even if the third item had been picked.
    cell->listIndex = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == cell->text) { cell->listIndex = (int)i; break; }
}

// Both sides are cast to double so that the fraction survives: 74 pixels at an average width of 7
// give about 10.57 characters, not 10.
double toCharacters(HWND window, const GridState *grid, int pixels)
{
    return (double)pixels / (double)gridAverageCharWidth(window, grid);
}

int toPixels(HWND window, const GridState *grid, double characters)
{
    const double pixels = floor(characters * gridAverageCharWidth(window, grid) + 0.5);
    // The cap is applied while the value is still a double, so a huge product never reaches the
    // cast to int.
    return pixels > GRID_MAX_PIXELS ? GRID_MAX_PIXELS : (int)pixels;
}

// For calls that alter the shape or the sizes, where the scroll ranges may be out of date too.
// Calls that alter only the look or the texts use gridInvalidate alone.
void changed(HWND window, GridState *grid)
{
    gridUpdateScrollBars(window, grid);
    gridInvalidate(window, grid);
}

}  // namespace

// ---- shape

// gridSetBoolOption (ordinal 3511)
GRIDAPI BOOL WINAPI gridSetBoolOption(HWND window, int option, BOOL value)
{
    GRID_TRACE("gridSetBoolOption");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    grid->options[option] = value ? TRUE : FALSE;
    changed(window, grid);
    return TRUE;
}

// gridSetColumnCount (ordinal 3118)
GRIDAPI BOOL WINAPI gridSetColumnCount(HWND window, int count)
{
    GRID_TRACE("gridSetColumnCount");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || count < 0 || count > GRID_MAX_COLUMNS) return FALSE;
    // The open list belongs to a cell that the new count may remove, so it is closed while the old
    // shape still stands.
    gridCloseList(grid);
    gridResize(grid, count, grid->rows);
    changed(window, grid);
    return TRUE;
}

// gridSetRowCount (ordinal 3120)
GRIDAPI BOOL WINAPI gridSetRowCount(HWND window, int count)
{
    GRID_TRACE("gridSetRowCount");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || count < 0 || count > GRID_MAX_ROWS) return FALSE;
    // Closed before the resize for the same reason as in gridSetColumnCount. A count of 0 is
    // allowed and leaves a grid without data rows.
    gridCloseList(grid);
    gridResize(grid, grid->columns, count);
    changed(window, grid);
    return TRUE;
}

// gridGetColumnCount (ordinal 3119)
GRIDAPI int WINAPI gridGetColumnCount(HWND window)
{
    GridState *grid = gridFromWindow(window);
    // -1 tells a window without a grid from a grid that has 0 columns.
    return grid != NULL ? grid->columns : -1;
}

// gridGetRowCount (ordinal 3121)
GRIDAPI int WINAPI gridGetRowCount(HWND window)
{
    GridState *grid = gridFromWindow(window);
    return grid != NULL ? grid->rows : -1;
}

// gridDeleteRow (ordinal 2805)
GRIDAPI BOOL WINAPI gridDeleteRow(HWND window, int row)
{
    GRID_TRACE("gridDeleteRow");
    GridState *grid = gridFromWindow(window);
    // Row 0 is the header and cannot be deleted. The number is not passed through gridIndex, so
    // GRID_HEADER is not translated here.
    if (grid == NULL || row < 1 || row > grid->rows) return FALSE;
    gridCloseList(grid);
    // Rows below the deleted one move up, so an edit there would point at the wrong cell: with row
    // 3 deleted, an edit in row 5 is dropped, while one in row 2 goes on. The typed text is
    // discarded, not stored.
    if (grid->edit.active && grid->edit.row >= row) grid->edit.active = false;
    gridDeleteRowAt(grid, row);
    changed(window, grid);
    return TRUE;
}

// gridMoveBlock (ordinal 3894)
GRIDAPI BOOL WINAPI gridMoveBlock(HWND window, int column1, int row1, int column2, int row2,
                                  int destColumn, int destRow)
{
    GRID_TRACE("gridMoveBlock");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    gridCloseList(grid);
    // The edit is dropped without storing its text, and before the move is tried, so a refused
    // move ends it as well.
    grid->edit.active = false;
    if (!gridMoveCells(grid, column1, row1, column2, row2, destColumn, destRow)) return FALSE;
    changed(window, grid);
    return TRUE;
}

// ---- sizes

// gridSetColumnWidth (ordinal 3943)
GRIDAPI BOOL WINAPI gridSetColumnWidth(HWND window, int column, int pixels)
{
    GRID_TRACE("gridSetColumnWidth");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || !validSize(pixels)) return FALSE;
    column = gridIndex(column);
    if (column == GRID_ALL) {
        // Starts at 1: setting all columns leaves column 0, the header column, at its own width.
        for (size_t c = 1; c < grid->cols.size(); ++c) grid->cols[c].width = pixels;
    } else {
        if (column < 0 || column > grid->columns) return FALSE;
        grid->cols[(size_t)column].width = pixels;
    }
    changed(window, grid);
    return TRUE;
}

// gridGetColumnWidth (ordinal 3944)
GRIDAPI BOOL WINAPI gridGetColumnWidth(HWND window, int column, int *pixels)
{
    GridState *grid = gridFromWindow(window);
    column = gridIndex(column);
    // The caller's pixels are left untouched when the call fails.
    if (grid == NULL || pixels == NULL || column < 0 || column > grid->columns) return FALSE;
    *pixels = gridColumnWidth(grid, column);
    return TRUE;
}

// gridSetRowHeight (ordinal 3945)
GRIDAPI BOOL WINAPI gridSetRowHeight(HWND window, int row, int pixels)
{
    GRID_TRACE("gridSetRowHeight");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || !validSize(pixels)) return FALSE;
    row = gridIndex(row);
    if (row == GRID_ALL) {
        // Sets the common height only; heights already stored for single rows stay as they are.
        // The flag stops fitRowHeight from growing the common height when fonts are set later.
        grid->rowHeight = pixels;
        grid->rowHeightSet = true;
    } else if (row == 0) {
        // The header has a height of its own, which the setting for all rows does not touch.
        grid->headerHeight = pixels;
    } else {
        if (row < 1 || row > grid->rows) return FALSE;
        // Row records are made on demand and the pointer is null until then, so one has to exist
        // before a height can be stored in it.
        if (!grid->rowData[(size_t)row]) grid->rowData[(size_t)row].reset(new GridRow);
        grid->rowData[(size_t)row]->height = pixels;
    }
    changed(window, grid);
    return TRUE;
}

// gridGetRowHeight (ordinal 3946)
GRIDAPI int WINAPI gridGetRowHeight(HWND window, int row)
{
    GridState *grid = gridFromWindow(window);
    row = gridIndex(row);
    if (grid == NULL || row < 0 || row > grid->rows) return 0;
    return gridRowHeightOf(grid, row);
}

// gridSetColumnWidthChars (ordinal 2900)
GRIDAPI BOOL WINAPI gridSetColumnWidthChars(HWND window, int column, double characters)
{
    GridState *grid = gridFromWindow(window);
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too. The upper limit is on characters; toPixels caps the resulting pixels.
    if (grid == NULL || !(characters >= 0.0) || characters > GRID_MAX_PIXELS) return FALSE;
    // The column, including GRID_ALL and the header, is checked and translated by
    // gridSetColumnWidth.
    return gridSetColumnWidth(window, column, toPixels(window, grid, characters));
}

// gridGetColumnWidthChars (ordinal 2901)
GRIDAPI BOOL WINAPI gridGetColumnWidthChars(HWND window, int column, double *characters)
{
    GridState *grid = gridFromWindow(window);
    int pixels = 0;
    // gridGetColumnWidth checks the column, so a bad one fails here before anything is written to
    // characters.
    if (grid == NULL || characters == NULL || !gridGetColumnWidth(window, column, &pixels)) return FALSE;
    *characters = toCharacters(window, grid, pixels);
    return TRUE;
}

// gridPixelsToWidth (ordinal 3701)
GRIDAPI BOOL WINAPI gridPixelsToWidth(HWND window, int pixels, double *characters)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || characters == NULL) return FALSE;
    *characters = toCharacters(window, grid, pixels);
    return TRUE;
}

// gridGetWidestText (ordinal 3905): the header's text counts; headers use their labels.
GRIDAPI BOOL WINAPI gridGetWidestText(HWND window, int column, double *characters)
{
    GridState *grid = gridFromWindow(window);
    column = gridIndex(column);
    if (grid == NULL || characters == NULL || column < 0 || column > grid->columns) return FALSE;
    // Stays 0 if the column has no text, and the call then succeeds with a width of 0.
    int widest = 0;
    HDC dc = GetDC(window);
    if (dc == NULL) return FALSE;
    // The device context's own font is kept, because it must be selected again before the context
    // is released.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // Row 0 is the header. Every row is measured, so the cost grows with the row count, not with
    // the number of visible rows.
    for (int row = 0; row <= grid->rows; ++row) {
        const std::string &text = gridText(grid, column, row);
        if (text.empty()) continue;
        const GridLook look = gridLook(grid, column, row);
        // The font is selected anew for each text, so a cell without a font is not measured with
        // the font of the row above.
        SelectObject(dc, look.font ? (HGDIOBJ)look.font : GetStockObject(DEFAULT_GUI_FONT));
        SIZE size;
        if (GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size) && size.cx > widest)
            widest = size.cx;
    }
    SelectObject(dc, oldFont);
    // The widest pixel count is turned into characters with the same average width as in
    // gridSetColumnWidthChars, so the result can be handed straight to it: 56 pixels at an average
    // of 7 give 8.0, which becomes 56 pixels again.
    ReleaseDC(window, dc);
    *characters = toCharacters(window, grid, widest);
    return TRUE;
}

// gridGetClientRect (ordinal 3938)
GRIDAPI BOOL WINAPI gridGetClientRect(HWND window, RECT *rect)
{
    if (gridFromWindow(window) == NULL || rect == NULL) return FALSE;
    return GetClientRect(window, rect);
}

// gridCellFromPoint (ordinal 3707)
GRIDAPI BOOL WINAPI gridCellFromPoint(HWND window, int x, int y, int *column, int *row)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || column == NULL || row == NULL) return FALSE;
    int c = 0, r = 0;
    // A miss sets both results to -1, so they never keep what the caller had in them.
    if (!gridHitCell(window, grid, x, y, &c, &r)) { *column = *row = -1; return FALSE; }
    *column = c;
    *row = r;
    return TRUE;
}

// gridSetVisibleCells (ordinal 3800)
GRIDAPI BOOL WINAPI gridSetVisibleCells(HWND window, int columns, int rows)
{
    GRID_TRACE("gridSetVisibleCells");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || columns < 0 || rows < 0) return FALSE;
    // The counts are only stored: they are not compared with the size of the grid, and nothing is
    // repainted.
    grid->visibleColumns = columns;
    grid->visibleRows = rows;
    return TRUE;
}

// ---- cell types

// gridDefinePictureButton (ordinal 3210). Only two-state buttons whose pictures are named
// bitmap resources are done; any other button style or picture kind fails.
GRIDAPI BOOL WINAPI gridDefinePictureButton(HWND window, GRIDCELLTYPE *type, LONG buttonStyle,
                                            LONG setting1, const char *upPicture, LONG upKind,
                                            const char *downPicture, LONG downKind,
                                            LONG setting2, LONG setting3, LONG setting4)
{
    GRID_TRACE("gridDefinePictureButton");
    if (gridFromWindow(window) == NULL || type == NULL) return FALSE;
    if (buttonStyle != GRID_BUTTON_TWOSTATE || upKind != GRID_PICTURE_RESOURCE_NAME ||
        downKind != GRID_PICTURE_RESOURCE_NAME) {
        // Marks an unsupported style or picture kind, so that the caller can tell it from the
        // plain argument failures, which set no error code here.
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    if (!validPictureName(upPicture) || !validPictureName(downPicture)) return FALSE;
    // The caller's type is first touched here, after all checks, so a failed call leaves it as it
    // was. Fields not set below stay zero.
    memset(type, 0, sizeof *type);
    type->kind = GRID_KIND_BUTTON;
    type->version = 1;
    type->style = (DWORD)buttonStyle;
    // The pictures go in by the numbers that gridAddPicture returns. gridSetCellType accepts a
    // button only if both are above 0.
    type->list = gridAddPicture(upPicture);
    type->list2 = gridAddPicture(downPicture);
    type->settings[0] = setting1;
    type->settings[1] = setting2;
    type->settings[2] = setting3;
    type->settings[3] = setting4;
    return TRUE;
}

// gridBuildEditType (ordinal 3200)
GRIDAPI BOOL WINAPI gridBuildEditType(HWND window, GRIDCELLTYPE *type, LONG style, int maxLength,
                                      LONG value1, LONG value2)
{
    GRID_TRACE("gridBuildEditType");
    if (gridFromWindow(window) == NULL || type == NULL) return FALSE;
    // The upper limit is the same one that validText applies to cell texts.
    if (maxLength < 1 || maxLength > GRID_CELL_TEXT_MAX) return FALSE;
    *type = gridDefaultType();
    type->style = (DWORD)style;
    type->wrap = 0;
    type->maxLength = maxLength;
    type->value1 = value1;
    type->value2 = value2;
    return TRUE;
}

// gridBuildStaticType (ordinal 3203)
GRIDAPI BOOL WINAPI gridBuildStaticType(HWND window, GRIDCELLTYPE *type, LONG style)
{
    GRID_TRACE("gridBuildStaticType");
    if (gridFromWindow(window) == NULL || type == NULL) return FALSE;
    // Zeroing everything first leaves a static type with no list, settings or maximum length.
    memset(type, 0, sizeof *type);
    type->kind = GRID_KIND_STATIC;
    type->version = 1;
    type->style = (DWORD)style;
    return TRUE;
}

// gridBuildComboType (ordinal 3211)
GRIDAPI BOOL WINAPI gridBuildComboType(HWND window, GRIDCELLTYPE *type, LONG style, const char *items)
{
    GRID_TRACE("gridBuildComboType");
    if (gridFromWindow(window) == NULL || type == NULL) return FALSE;
    // The limit applies to the whole tab-separated string, not to each item.
    if (items != NULL && !validText(items)) return FALSE;
    memset(type, 0, sizeof *type);
    type->kind = GRID_KIND_COMBO;
    type->version = 1;
    type->style = (DWORD)style;
    // With null or empty items the list number stays 0; the cell can still get items later through
    // CB_ADDSTRING.
    if (items != NULL && items[0] != '\0') {
        std::vector<std::string> list;
        const char *start = items;
        // The end of the string is handled like a tab, so the last item is stored before the loop
        // stops. Empty items are kept: "Red", tab, "Green", tab gives the three items "Red",
        // "Green" and an empty one.
        for (const char *p = items;; ++p)
            if (*p == '\t' || *p == '\0') {
                list.push_back(std::string(start, p));
                if (*p == '\0') break;
                start = p + 1;
            }
        type->list = gridAddList(list);
    }
    return TRUE;
}

// gridSetCellType (ordinal 2718)
GRIDAPI BOOL WINAPI gridSetCellType(HWND window, int column, int row, const GRIDCELLTYPE *type)
{
    GRID_TRACE("gridSetCellType");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || type == NULL) return FALSE;
    switch (type->kind) {
    case GRID_KIND_EDIT: case GRID_KIND_COMBO: case GRID_KIND_STATIC: break;
    // A button without both pictures is refused; gridDefinePictureButton fills in the two numbers.
    case GRID_KIND_BUTTON: if (type->list > 0 && type->list2 > 0) break; return FALSE;
    default: return FALSE;
    }
    // The attributes hold the index of the type and not the type itself, so the caller's structure
    // is no longer needed after the call.
    const int index = gridInternType(grid, *type);
    if (!gridForRange(grid, column, row, [index](GridAttr &a) { a.type = index; })) return FALSE;
    const int c = gridIndex(column), r = gridIndex(row);
    // Only a call that names a single cell, header included, gets its cell data adjusted; if
    // either number is negative, no cell's items or index are touched.
    if (c >= 0 && r >= 0) {
        GridCell *cell = gridCell(grid, c, r);
        // Items held by the cell itself go with the old type. This has to come before
        // syncListIndex, which would otherwise match the text against them.
        if (cell != NULL) cell->items.reset();
        syncListIndex(grid, c, r);
    }
    gridInvalidate(window, grid);
    return TRUE;
}

// gridGetCellType (ordinal 2720)
GRIDAPI BOOL WINAPI gridGetCellType(HWND window, int column, int row, GRIDCELLTYPE *type)
{
    GridState *grid = gridFromWindow(window);
    if (type == NULL || !oneCell(grid, &column, &row)) return FALSE;
    *type = gridLook(grid, column, row).type;
    return TRUE;
}

// gridComboMessage (ordinal 3851)
GRIDAPI LRESULT WINAPI gridComboMessage(HWND window, int column, int row, UINT message,
                                        WPARAM wParam, LPARAM lParam)
{
    GRID_TRACE("gridComboMessage");
    GridState *grid = gridFromWindow(window);
    if (!oneCell(grid, &column, &row) || gridLook(grid, column, row).type.kind != GRID_KIND_COMBO)
        return CB_ERR;
    const std::vector<std::string> &items = gridItems(grid, column, row);
    const int index = (int)wParam;
    // Worked out once for the messages that carry an item index in wParam; the others ignore it. A
    // wParam of -1 becomes -1 as an int and is invalid.
    const bool valid = index >= 0 && index < (int)items.size();
    switch (message) {
    case CB_GETCOUNT: return (LRESULT)items.size();
    case CB_GETCURSEL: {
        const GridCell *cell = gridCell(grid, column, row);
        // No record and no choice both answer CB_ERR, as a standard combo box does when nothing is
        // selected.
        return cell != NULL && cell->listIndex >= 0 ? cell->listIndex : CB_ERR;
    }
    case CB_GETLBTEXTLEN: return valid ? (LRESULT)items[(size_t)index].size() : CB_ERR;
    case CB_GETLBTEXT:
        if (!valid || lParam == 0) return CB_ERR;
        // Copies the closing zero too, while the returned length leaves it out, as CB_GETLBTEXT
        // does.
        memcpy((char *)lParam, items[(size_t)index].c_str(), items[(size_t)index].size() + 1);
        return (LRESULT)items[(size_t)index].size();
    case CB_ADDSTRING: {
        // Checked before the cell's own list is asked for, so a refused string changes nothing.
        if (lParam == 0 || !validText((const char *)lParam)) return CB_ERR;
        std::vector<std::string> &own = gridOwnItems(grid, column, row);
        own.push_back((const char *)lParam);
        // The answer is the index of the new item: the third string added to an empty list returns
        // 2.
        return (LRESULT)own.size() - 1;
    }
    case CB_RESETCONTENT: {
        gridOwnItems(grid, column, row).clear();
        // Only the choice is reset; the text shown in the cell stays.
        gridMakeCell(grid, column, row)->listIndex = -1;
        return CB_OKAY;
    }
    case CB_SETCURSEL: {
        GridCell *cell = gridMakeCell(grid, column, row);
        // An invalid index, -1 included, clears the choice but keeps the text, and still returns
        // CB_ERR, as CB_SETCURSEL does for -1.
        if (!valid) { cell->listIndex = -1; gridInvalidate(window, grid); return CB_ERR; }
        cell->listIndex = index;
        // Index and text are set together, which keeps the rule that syncListIndex restores
        // elsewhere: the index names the item whose text the cell shows.
        cell->text = items[(size_t)index];
        gridInvalidate(window, grid);
        return index;
    }
    }
    return CB_ERR;
}

// ---- active cell and texts

// gridSetActiveCell (ordinal 3117)
GRIDAPI BOOL WINAPI gridSetActiveCell(HWND window, int column, int row)
{
    GRID_TRACE("gridSetActiveCell");
    GridState *grid = gridFromWindow(window);
    // The numbers are checked as given, without gridIndex, so GRID_HEADER is not translated here.
    if (!gridDataCell(grid, column, row)) return FALSE;
    gridMoveActive(window, grid, column, row, GRID_MOVE_CALL);
    return TRUE;
}

// gridGetActiveCell (ordinal 3116)
GRIDAPI BOOL WINAPI gridGetActiveCell(HWND window, int *column, int *row)
{
    GRID_TRACE("gridGetActiveCell");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    // Without data cells there is no active cell: the results are 0 and 0, and the call returns
    // FALSE. Either pointer may be null if the caller needs just one number.
    const bool any = grid->rows > 0 && grid->columns > 0;
    if (column != NULL) *column = any ? grid->activeColumn : 0;
    if (row != NULL) *row = any ? grid->activeRow : 0;
    return any ? TRUE : FALSE;
}

// gridSetCellText (ordinal 3001)
// Not traced, like the other per-cell text calls: callers fill whole grids cell by cell.
GRIDAPI BOOL WINAPI gridSetCellText(HWND window, int column, int row, const char *text)
{
    GridState *grid = gridFromWindow(window);
    // A column header may be given before the column count: it is kept for its column.
    if (grid != NULL && gridIndex(row) == 0 && column > grid->columns && column <= GRID_MAX_COLUMNS &&
        validText(text)) {
        // Has to come before oneCell, which would refuse the column. In a grid of 3 columns, a
        // header text for column 5 is kept under 5; a second text for it replaces the first.
        grid->laterHeaders[column] = text;
        return TRUE;
    }
    if (!oneCell(grid, &column, &row) || !validText(text)) return FALSE;
    GridCell *cell = gridMakeCell(grid, column, row);
    cell->text = text;
    // Runs after the text is stored, because it looks for that text in the list.
    syncListIndex(grid, column, row);
    // A text set over a cell being edited replaces the edit's text too.
    if (grid->edit.active && grid->edit.column == column && grid->edit.row == row) {
        // The original is replaced along with the working text, so the edit keeps no copy of the
        // old content. The caret then goes to the end, since the old positions may lie outside the
        // new text.
        grid->edit.text = grid->edit.original = text;
        grid->edit.selStart = grid->edit.selEnd = (int)grid->edit.text.size();
    }
    gridInvalidate(window, grid);
    return TRUE;
}

// gridGetCellText (ordinal 3003)
GRIDAPI int WINAPI gridGetCellText(HWND window, int column, int row, char *text)
{
    GridState *grid = gridFromWindow(window);
    if (!oneCell(grid, &column, &row)) {
        // A bad cell reads as an empty text, so the caller's buffer is always terminated.
        if (text != NULL) text[0] = '\0';
        return 0;
    }
    const std::string &value = gridText(grid, column, row);
    // With a null buffer the call just returns the length, without the closing zero.
    if (text != NULL) memcpy(text, value.c_str(), value.size() + 1);
    return (int)value.size();
}

// gridGetCellTextLength (ordinal 3004)
GRIDAPI int WINAPI gridGetCellTextLength(HWND window, int column, int row)
{
    GridState *grid = gridFromWindow(window);
    if (!oneCell(grid, &column, &row)) return 0;
    return (int)gridText(grid, column, row).size();
}

// gridClearCells (ordinal 2712)
GRIDAPI BOOL WINAPI gridClearCells(HWND window, int column, int row)
{
    GRID_TRACE("gridClearCells");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    column = gridIndex(column);
    row = gridIndex(row);
    // GRID_ALL becomes 1 up to the count, so headers are cleared only when named. In a grid of 4
    // columns it means 1 to 4, while a single column 2 means 2 to 2.
    const int c1 = column == GRID_ALL ? 1 : column, c2 = column == GRID_ALL ? grid->columns : column;
    const int r1 = row == GRID_ALL ? 1 : row, r2 = row == GRID_ALL ? grid->rows : row;
    if (c1 < 0 || r1 < 0 || c2 > grid->columns || r2 > grid->rows) return FALSE;
    for (int r = r1; r <= r2; ++r) {
        GridRow *data = grid->rowData[(size_t)r].get();
        // A row without a record has no cells to clear.
        if (data == NULL) continue;
        // The cells are ordered by column, so the walk starts at the first stored one at or after
        // c1 and ends past c2. Only text and index are reset; the records and their items stay.
        for (auto it = data->cells.lower_bound(c1); it != data->cells.end() && it->first <= c2; ++it) {
            it->second.text.clear();
            it->second.listIndex = -1;
        }
    }
    // An edit inside the cleared range is dropped without storing, or its text could later refill
    // the cell.
    if (grid->edit.active && grid->edit.column >= c1 && grid->edit.column <= c2 &&
        grid->edit.row >= r1 && grid->edit.row <= r2)
        grid->edit.active = false;
    gridInvalidate(window, grid);
    return TRUE;
}

// ---- look

// Rows grow to the tallest font given to cells unless the caller set their height.
static void fitRowHeight(HWND window, GridState *grid, HFONT font)
{
    // Remembering the last measured font spares a measurement for each cell when one font is given
    // to many in turn.
    if (font == NULL || font == grid->measuredFont || grid->rowHeightSet) return;
    grid->measuredFont = font;
    HDC dc = GetDC(window);
    if (dc == NULL) return;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm;
    // The height only ever grows: a font 16 pixels tall asks for 22 and raises a height of 20, but
    // leaves one of 25 alone.
    if (GetTextMetricsA(dc, &tm) && tm.tmHeight + 6 > grid->rowHeight) grid->rowHeight = tm.tmHeight + 6;
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

// gridSetFont (ordinal 2715)
GRIDAPI BOOL WINAPI gridSetFont(HWND window, int column, int row, HFONT font, BOOL redraw)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    fitRowHeight(window, grid, font);
    // Only the handle is stored, so the font must stay alive as long as cells use it. hasFont
    // records that a font was given, even a null one.
    if (!gridForRange(grid, column, row, [font](GridAttr &a) { a.font = font; a.hasFont = true; }))
        return FALSE;
    // Callers that set fonts for many cells can pass FALSE and repaint once at the end.
    if (redraw) gridInvalidate(window, grid);
    return TRUE;
}

// gridSetColors (ordinal 2721)
GRIDAPI BOOL WINAPI gridSetColors(HWND window, int column, int row, COLORREF background, COLORREF text)
{
    GRID_TRACE("gridSetColors");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    // Both colours are replaced together; a caller who wants to change one has to pass the other
    // again.
    if (!gridForRange(grid, column, row, [background, text](GridAttr &a) {
            a.back = background;
            a.fore = text;
        }))
        return FALSE;
    gridInvalidate(window, grid);
    return TRUE;
}

// gridSetGridColors (ordinal 3132)
GRIDAPI BOOL WINAPI gridSetGridColors(HWND window, COLORREF background, COLORREF text)
{
    GRID_TRACE("gridSetGridColors");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    // These are the colours of the grid as a whole; the colours stored by gridSetColors are not
    // altered.
    grid->gridBack = background;
    grid->gridFore = text;
    gridInvalidate(window, grid);
    return TRUE;
}

// gridLockCells (ordinal 2724)
GRIDAPI BOOL WINAPI gridLockCells(HWND window, int column, int row, BOOL lock)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    const signed char value = lock ? 1 : 0;
    if (!gridForRange(grid, column, row, [value](GridAttr &a) { a.locked = value; })) return FALSE;
    // Asked again after the change, as the new lock may cover the cell being edited. The edit is
    // then closed through gridEndEdit, not just dropped as in gridDeleteRow.
    if (grid->edit.active && !gridEditable(grid, grid->edit.column, grid->edit.row))
        gridEndEdit(window, grid, true);
    return TRUE;
}

// gridSetOperationMode (ordinal 3876)
GRIDAPI BOOL WINAPI gridSetOperationMode(HWND window, int mode)
{
    GRID_TRACE("gridSetOperationMode");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || mode < GRID_MODE_NORMAL || mode > GRID_MODE_ROW) return FALSE;
    grid->mode = mode;
    // Neither an edit nor an open list may outlast the normal mode. Going back to normal does not
    // start them again.
    if (mode != GRID_MODE_NORMAL) {
        gridEndEdit(window, grid, true);
        gridCloseList(grid);
    }
    gridInvalidate(window, grid);
    return TRUE;
}

// ---- selection

// gridSetSelection (ordinal 3600)
GRIDAPI BOOL WINAPI gridSetSelection(HWND window, int first, int last)
{
    GRID_TRACE("gridSetSelection");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    GridEdit &edit = grid->edit;
    // While the active cell is being edited, the numbers are character positions in its text;
    // otherwise they are row numbers.
    if (edit.active && edit.column == grid->activeColumn && edit.row == grid->activeRow) {
        const int size = (int)edit.text.size();
        // Negative or too large positions mean the end of the text: for "hello", 0 and -1 select 0
        // to 5, and 9 becomes 5.
        edit.selStart = first < 0 || first > size ? size : first;
        edit.selEnd = last < 0 || last > size ? size : last;
        gridInvalidate(window, grid);
        return TRUE;
    }
    if (first == GRID_HEADER && last == GRID_HEADER) {
        grid->blocks.clear();
    } else if (first == last && first >= 1 && first <= grid->rows && grid->columns >= 1) {
        // The active cell moves to the row but keeps its column. The block is set after the move,
        // so it replaces whatever blocks exist by then.
        gridMoveActive(window, grid, grid->columns > 0 ? grid->activeColumn : 1, first, GRID_MOVE_CALL);
        grid->blocks.assign(1, GRIDBLOCK{1, first, grid->columns, first});
    }
    gridInvalidate(window, grid);
    // TRUE is kept for a selection made in an edit's text; selecting or clearing rows returns
    // FALSE even though it took effect.
    return FALSE;
}

// gridGetSelection (ordinal 3601)
GRIDAPI BOOL WINAPI gridGetSelection(HWND window, int *first, int *last)
{
    GRID_TRACE("gridGetSelection");
    GridState *grid = gridFromWindow(window);
    // Reports only the character positions of an edit. Selected rows and blocks are read with
    // gridGetSelectedBlocks.
    const bool editing = grid != NULL && grid->edit.active;
    if (first != NULL) *first = editing ? grid->edit.selStart : 0;
    if (last != NULL) *last = editing ? grid->edit.selEnd : 0;
    return editing ? TRUE : FALSE;
}

// gridReplaceSelection (ordinal 3602)
GRIDAPI BOOL WINAPI gridReplaceSelection(HWND window, const char *text)
{
    GRID_TRACE("gridReplaceSelection");
    GridState *grid = gridFromWindow(window);
    // An empty text passes the check, a null one does not.
    if (grid == NULL || !grid->edit.active || !validText(text)) return FALSE;
    gridReplaceEditSelection(grid, text);
    gridInvalidate(window, grid);
    return TRUE;
}

// gridSelectBlock (ordinal 3127)
GRIDAPI BOOL WINAPI gridSelectBlock(HWND window, const GRIDCELLCOORD *first, const GRIDCELLCOORD *last)
{
    GRID_TRACE("gridSelectBlock");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || first == NULL || last == NULL) return FALSE;
    // The corners may come in any order: columns 4 and 2 with rows 7 and 3 become columns 2 to 4
    // and rows 3 to 7.
    GRIDBLOCK b = {first->column < last->column ? first->column : last->column,
                   first->row < last->row ? first->row : last->row,
                   first->column < last->column ? last->column : first->column,
                   first->row < last->row ? last->row : first->row};
    // Checking the two outer corners is enough, since every other cell of the rectangle lies
    // between them.
    if (!gridDataCell(grid, b.column1, b.row1) || !gridDataCell(grid, b.column2, b.row2)) return FALSE;
    // Adds to the blocks already selected, unlike gridSetSelection, which replaces them.
    // Overlapping or equal blocks are not merged.
    grid->blocks.push_back(b);
    gridInvalidate(window, grid);
    return TRUE;
}

// gridClearSelection (ordinal 3706)
GRIDAPI BOOL WINAPI gridClearSelection(HWND window)
{
    GRID_TRACE("gridClearSelection");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    grid->blocks.clear();
    gridInvalidate(window, grid);
    return TRUE;
}

// gridGetSelectedBlocks (ordinal 3910)
GRIDAPI HGLOBAL WINAPI gridGetSelectedBlocks(HWND window, WORD *count)
{
    GRID_TRACE("gridGetSelectedBlocks");
    // Set first, so that each way of returning NULL also reports 0 blocks.
    if (count != NULL) *count = 0;
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || grid->blocks.empty()) return NULL;
    // The count is returned in a WORD, so at most 65535 blocks are copied; of 70000, the first
    // 65535 are returned.
    const size_t n = grid->blocks.size() > 0xFFFF ? 0xFFFF : grid->blocks.size();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, n * sizeof(GRIDBLOCK));
    if (memory == NULL) return NULL;
    void *bytes = GlobalLock(memory);
    if (bytes == NULL) { GlobalFree(memory); return NULL; }
    memcpy(bytes, grid->blocks.data(), n * sizeof(GRIDBLOCK));
    GlobalUnlock(memory);
    if (count != NULL) *count = (WORD)n;
    // The caller now owns the memory: it has to lock the handle to read the blocks, and free it
    // with GlobalFree. Later changes to the selection do not reach this copy.
    return memory;
}

// ---- set-up calls

// gridSetGridLineColor (ordinal 3891)
GRIDAPI BOOL WINAPI gridSetGridLineColor(HWND window, COLORREF colour)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    grid->lineColour = colour;
    gridInvalidate(window, grid);
    return TRUE;
}

// gridSetActiveFrame (ordinal 3912)
GRIDAPI BOOL WINAPI gridSetActiveFrame(HWND window, LONG thick)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    grid->thickFrame = thick != 0;
    gridInvalidate(window, grid);
    return TRUE;
}

// gridSetEnterAction (ordinal 3889)
GRIDAPI BOOL WINAPI gridSetEnterAction(HWND window, LONG action)
{
    GridState *grid = gridFromWindow(window);
    // An action outside 0 to GRID_ENTER_NEXT is refused and the old one stays.
    if (grid == NULL || action < 0 || action > GRID_ENTER_NEXT) return FALSE;
    grid->enterAction = (int)action;
    return TRUE;
}

// gridSetListLines (ordinal 3802)
GRIDAPI BOOL WINAPI gridSetListLines(HWND window, LONG column, LONG lines)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || lines < 1 || lines > 100) return FALSE;
    // Sets the grid's common value and leaves the values stored for single columns unchanged.
    if (column == GRID_ALL) { grid->listLines = (int)lines; return TRUE; }
    // The header column has no setting of its own here, so column 0 is refused.
    if (column < 1 || column > grid->columns) return FALSE;
    grid->cols[(size_t)column].listLines = (int)lines;
    return TRUE;
}

// gridSetButtonDrawMode (ordinal 3913)
GRIDAPI BOOL WINAPI gridSetButtonDrawMode(HWND window, LONG always, LONG column)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    // GRID_ALL is tested before the range check, which is meant for real columns. As in
    // gridSetListLines, the columns' own settings are left alone.
    if (column == GRID_ALL) grid->buttonsAlways = always != 0;
    else if (column >= 1 && column <= grid->columns) grid->cols[(size_t)column].buttonsAlways = always != 0;
    else return FALSE;
    gridInvalidate(window, grid);
    return TRUE;
}

// gridSetProcessTab (ordinal 3885)
GRIDAPI BOOL WINAPI gridSetProcessTab(HWND window, LONG on)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    grid->processTab = on != 0;
    return TRUE;
}

// gridSetEditModePermanent (ordinal 3916)
GRIDAPI BOOL WINAPI gridSetEditModePermanent(HWND window, LONG on)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    // Only the flag changes; an edit is neither started nor ended by this call.
    grid->editPermanent = on != 0;
    return TRUE;
}

// SSSetBackColorStyle (by name)
GRIDAPI BOOL WINAPI SSSetBackColorStyle(HWND window, LONG style)
{
    GridState *grid = gridFromWindow(window);
    // Only 0 and 1 are accepted; with another style the call fails and the old one stays.
    if (grid == NULL || style < 0 || style > 1) return FALSE;
    grid->backColorStyle = (int)style;
    gridInvalidate(window, grid);
    return TRUE;
}
