// Private to SS32D25: what a grid window keeps, and the calls between its window procedure,
// its editor and its exports.
#ifndef GRID_STATE_H
#define GRID_STATE_H

#include "ss32d25.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#define GRID_DEFAULT_COLUMN_WIDTH 64
#define GRID_DEFAULT_HEADER_WIDTH 40
#define GRID_MAX_PIXELS 32767
#define GRID_DEFAULT_LIST_LINES 8
#define GRID_LIST_CLASS_NAME "va32Spread25List"

// Window extra: the grid's state.
#define GRID_WL_STATE 0
#define GRID_WINDOW_EXTRA ((int)sizeof(LONG_PTR))

// What a cell, row, column or the grid as a whole sets; unset parts come from the next level
// (cell, row, column, grid).
struct GridAttr {
    int type = -1;                        // index into GridState::types
    HFONT font = NULL;
    bool hasFont = false;
    COLORREF back = GRID_COLOR_DEFAULT;
    COLORREF fore = GRID_COLOR_DEFAULT;
    signed char locked = -1;
};

struct GridCell {
    std::string text;
    GridAttr attr;
    int listIndex = -1;                   // the item shown by a drop-down cell
    std::unique_ptr<std::vector<std::string>> items;  // the cell's own list, once changed
};

struct GridRow {
    std::map<int, GridCell> cells;        // by column, 0 the header column; only cells given something
    GridAttr attr;
    int height = -1;                      // -1: the grid's row height
};

struct GridColumn {
    int width = GRID_DEFAULT_COLUMN_WIDTH;
    GridAttr attr;
    int listLines = 0;                    // 0: the grid's
    bool buttonsAlways = false;
};

// An edit in progress; it stays with its cell while the focus is elsewhere.
struct GridEdit {
    bool active = false;
    int column = 0;
    int row = 0;
    std::string text;
    std::string original;                 // the cell's text when the edit began
    int selStart = 0;                     // caret at selEnd
    int selEnd = 0;
    int maxLength = GRID_CELL_TEXT_MAX;
    char pendingLead = 0;                 // first byte of a double-byte character typed
};

struct GridState {
    int columns = 0;
    int rows = 0;
    std::vector<GridColumn> cols;                    // columns + 1, 0 the header column
    std::vector<std::unique_ptr<GridRow>> rowData;   // rows + 1, 0 the header row; null: empty
    GridAttr all;
    COLORREF gridBack = GRID_COLOR_DEFAULT;
    COLORREF gridFore = GRID_COLOR_DEFAULT;
    std::vector<GRIDCELLTYPE> types;
    int rowHeight = 20;
    bool rowHeightSet = false;
    int headerHeight = -1;                           // -1: the row height
    int activeColumn = 1;
    int activeRow = 1;
    int topRow = 1;
    int leftColumn = 1;
    std::vector<GRIDBLOCK> blocks;
    GRIDCELLCOORD anchor = {0, 0};                   // where a Shift-click extends from
    int sweep = 0;                                   // GRID_SWEEP_ while the button is held
    GRIDCELLCOORD sweepEnd = {0, 0};                 // where the sweep's block reaches
    std::map<int, BOOL> options;
    int mode = GRID_MODE_NORMAL;
    int visibleColumns = 0;
    int visibleRows = 0;
    HFONT font = NULL;
    bool redraw = true;
    COLORREF lineColour = GRID_COLOR_DEFAULT;
    bool thickFrame = false;
    int enterAction = GRID_ENTER_STAY;
    int listLines = GRID_DEFAULT_LIST_LINES;
    bool buttonsAlways = false;
    bool processTab = false;
    bool editPermanent = false;
    int backColorStyle = 0;
    bool rowLinesOnly = false;
    GridEdit edit;
    HWND list = NULL;                                // the open drop-down list
    int listHighlight = -1;
    int listTop = 0;
    int charWidth = 0;                               // of charWidthFont, measured once
    HFONT charWidthFont = NULL;
    bool inLayout = false;
    HFONT measuredFont = NULL;                       // the last font given to cells, measured
    bool invalid = false;                            // the whole client waits for WM_PAINT
    bool barsPending = false;                        // scroll-bar ranges wait for GRID_WM_BARS
    std::map<int, std::string> laterHeaders;         // header texts of columns not there yet
};

// What a sweep with the left button held stretches: the last block, from the anchor.
enum { GRID_SWEEP_NONE, GRID_SWEEP_COLUMNS, GRID_SWEEP_ROWS, GRID_SWEEP_CELLS };

// Posted by the grid to itself: the scroll-bar ranges follow many changes in one go.
#define GRID_WM_BARS (WM_APP + 0x3F25)

// Resolved look and behaviour of one cell.
struct GridLook {
    GRIDCELLTYPE type;
    HFONT font;
    COLORREF back;
    COLORREF fore;
    bool locked;
    bool header;
};

// grid_store.cpp: cells, rows, attributes, types and the library's shared tables.
bool gridOption(const GridState *grid, int option);
// 0 and GRID_HEADER name the header; other values pass unchanged.
int gridIndex(int number);
bool gridCellInside(const GridState *grid, int column, int row);   // headers included
bool gridDataCell(const GridState *grid, int column, int row);     // 1.. only
GridCell *gridCell(GridState *grid, int column, int row);          // NULL for an empty cell
GridCell *gridMakeCell(GridState *grid, int column, int row);      // NULL outside
const std::string &gridText(const GridState *grid, int column, int row);
void gridResize(GridState *grid, int columns, int rows);
void gridDeleteRowAt(GridState *grid, int row);
bool gridMoveCells(GridState *grid, int column1, int row1, int column2, int row2, int destColumn,
                   int destRow);
int gridInternType(GridState *grid, const GRIDCELLTYPE &type);
GRIDCELLTYPE gridDefaultType();
GridLook gridLook(const GridState *grid, int column, int row);
// The items of a drop-down cell: its own list, else its type's.
const std::vector<std::string> &gridItems(const GridState *grid, int column, int row);
std::vector<std::string> &gridOwnItems(GridState *grid, int column, int row);
int gridAddList(const std::vector<std::string> &items);
int gridAddPicture(const char *name);
std::string gridPicture(int number);
bool gridEditable(const GridState *grid, int column, int row);
// Applies fn to every cell, row, column or the grid level that (column, row) names.
template <typename Fn>
bool gridForRange(GridState *grid, int column, int row, Fn fn);

// grid_window.cpp: the window.
GridState *gridFromWindow(HWND window);
void gridInvalidate(HWND window, GridState *grid);
void gridUpdateScrollBars(HWND window, GridState *grid);
int gridColumnWidth(const GridState *grid, int column);   // 0 for a hidden header
int gridRowHeightOf(const GridState *grid, int row);
bool gridCellRect(HWND window, const GridState *grid, int column, int row, RECT *r);
bool gridHitCell(HWND window, const GridState *grid, int x, int y, int *column, int *row);
int gridAverageCharWidth(HWND window, const GridState *grid);
// How the active cell moved: by a call, by a key or by a click; the user's moves notify.
enum GridMove { GRID_MOVE_CALL, GRID_MOVE_KEY, GRID_MOVE_CLICK };
void gridMoveActive(HWND window, GridState *grid, int column, int row, GridMove how);
void gridEnsureVisible(HWND window, GridState *grid, int column, int row);
void gridNotify(HWND window, UINT message, int column, int row);
void gridApplyStyle(GridState *grid, DWORD style);
bool gridRegisterClass(HINSTANCE library);
void gridUnregisterClass(HINSTANCE library);

// grid_edit.cpp: the in-cell edit and the drop-down list.
bool gridBeginEdit(HWND window, GridState *grid, bool replace, bool caretAtEnd);
// Writes the edit's text into its cell; tells the parent when the text changed.
void gridCommitEdit(HWND window, GridState *grid);
// keepText false (Escape) gives the cell back the text it had when the edit began.
void gridEndEdit(HWND window, GridState *grid, bool keepText);
bool gridEditKey(HWND window, GridState *grid, UINT key);
void gridEditChar(HWND window, GridState *grid, unsigned char c);
void gridReplaceEditSelection(GridState *grid, const char *text);
// WM_COPY, WM_CUT and WM_PASTE on the edit (the selection, the clipboard's first line); false
// when no edit is active or the message is none of them.
bool gridEditClipboard(HWND window, GridState *grid, UINT message);
void gridPaintEdit(HDC dc, const GridState *grid, RECT r, bool focused);
bool gridOpenList(HWND window, GridState *grid);
void gridCloseList(GridState *grid);
bool gridListKey(HWND window, GridState *grid, UINT key);
void gridPickItem(HWND window, GridState *grid, int index);
bool gridRegisterListClass(HINSTANCE library);
void gridUnregisterListClass(HINSTANCE library);

template <typename Fn>
bool gridForRange(GridState *grid, int column, int row, Fn fn)
{
    column = gridIndex(column);
    row = gridIndex(row);
    const bool allColumns = column == GRID_ALL, allRows = row == GRID_ALL;
    if (!allColumns && (column < 0 || column > grid->columns)) return false;
    if (!allRows && (row < 0 || row > grid->rows)) return false;
    if (!allColumns && !allRows) {
        GridCell *cell = gridMakeCell(grid, column, row);
        if (cell == NULL) return false;
        fn(cell->attr);
        return true;
    }
    // A range sets its own level and overrides what lies below it; headers only by number.
    if (allColumns && allRows) {
        fn(grid->all);
        for (size_t c = 1; c < grid->cols.size(); ++c) fn(grid->cols[c].attr);
    } else if (allRows) {
        fn(grid->cols[(size_t)column].attr);
    }
    const int firstRow = allRows ? 1 : row, lastRow = allRows ? grid->rows : row;
    for (int r = firstRow; r <= lastRow; ++r) {
        std::unique_ptr<GridRow> &data = grid->rowData[(size_t)r];
        if (allColumns && !allRows && !data) data.reset(new GridRow);
        if (!data) continue;
        if (allColumns) fn(data->attr);
        if (allColumns && allRows == false && r == 0) {
            for (auto &cell : data->cells) fn(cell.second.attr);
            continue;
        }
        for (auto &cell : data->cells)
            if (cell.first >= 1 && (allColumns || cell.first == column)) fn(cell.second.attr);
    }
    return true;
}

#endif
