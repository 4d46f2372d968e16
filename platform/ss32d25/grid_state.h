// Private to SS32D25: what a grid window keeps, and the calls between its window procedure and
// its exports.
#ifndef GRID_STATE_H
#define GRID_STATE_H

#include "ss32d25.h"

#include <map>
#include <string>
#include <vector>

#define GRID_DEFAULT_COLUMN_WIDTH 64
#define GRID_DEFAULT_ROW_HEIGHT 20
#define GRID_MAX_CELLS 65536
#define GRID_MAX_PIXELS 32767

// Window extra: the grid's state.
#define GRID_WL_STATE 0
#define GRID_WINDOW_EXTRA ((int)sizeof(LONG_PTR))

struct GridCell {
    std::string text;
    bool hasType = false;
    GRIDCELLTYPE type = {};
};

struct GridState {
    int columns = 0;
    int rows = 0;
    std::vector<GridCell> cells;       // row by row, columns * rows
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
    int activeColumn = 1;
    int activeRow = 1;
    std::map<int, BOOL> options;
    int visibleColumns = 0;
    int visibleRows = 0;
    HFONT font = NULL;
};

// The state of a grid window of this library, NULL for any other window.
GridState *gridFromWindow(HWND window);
bool gridCellInside(const GridState *grid, int column, int row);
GridCell *gridCell(GridState *grid, int column, int row);
// Cell rectangle in client coordinates.
RECT gridCellRect(const GridState *grid, int column, int row);
void gridResize(GridState *grid, int columns, int rows);
void gridInvalidateCell(HWND window, const GridState *grid, int column, int row);

bool gridRegisterClass(HINSTANCE library);
void gridUnregisterClass(HINSTANCE library);

#endif
