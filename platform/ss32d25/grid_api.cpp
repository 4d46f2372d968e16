// The exported calls of SS32D25: shape, sizes, options, cell types, active cell and texts.
#define SS32D25_BUILD
#include "grid_state.h"
#include "standin_trace.h"

#include <string.h>

#define GRID_TRACE(name) standinTrace("ss32d25", name)

static bool validSize(int pixels)
{
    return pixels >= 0 && pixels <= GRID_MAX_PIXELS;
}

static bool validShape(int columns, int rows)
{
    return columns >= 0 && rows >= 0 &&
           (long long)columns * (long long)rows <= GRID_MAX_CELLS;
}

static bool validPictureName(const char *name)
{
    return name != NULL && name[0] != '\0' && strlen(name) <= GRID_PICTURE_NAME_MAX;
}

// gridSetBoolOption (ordinal 3511)
GRIDAPI BOOL WINAPI gridSetBoolOption(HWND window, int option, BOOL value)
{
    GRID_TRACE("gridSetBoolOption");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    grid->options[option] = value;
    return TRUE;
}

// gridSetColumnCount (ordinal 3118)
GRIDAPI BOOL WINAPI gridSetColumnCount(HWND window, int count)
{
    GRID_TRACE("gridSetColumnCount");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || !validShape(count, grid->rows)) return FALSE;
    gridResize(grid, count, grid->rows);
    InvalidateRect(window, NULL, TRUE);
    return TRUE;
}

// gridSetRowCount (ordinal 3120)
GRIDAPI BOOL WINAPI gridSetRowCount(HWND window, int count)
{
    GRID_TRACE("gridSetRowCount");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || !validShape(grid->columns, count)) return FALSE;
    gridResize(grid, grid->columns, count);
    InvalidateRect(window, NULL, TRUE);
    return TRUE;
}

// gridSetColumnWidth (ordinal 3943)
GRIDAPI BOOL WINAPI gridSetColumnWidth(HWND window, int column, int pixels)
{
    GRID_TRACE("gridSetColumnWidth");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || column < 1 || column > grid->columns || !validSize(pixels)) return FALSE;
    grid->columnWidths[(size_t)(column - 1)] = pixels;
    InvalidateRect(window, NULL, TRUE);
    return TRUE;
}

// gridSetRowHeight (ordinal 3945)
GRIDAPI BOOL WINAPI gridSetRowHeight(HWND window, int row, int pixels)
{
    GRID_TRACE("gridSetRowHeight");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || row < 1 || row > grid->rows || !validSize(pixels)) return FALSE;
    grid->rowHeights[(size_t)(row - 1)] = pixels;
    InvalidateRect(window, NULL, TRUE);
    return TRUE;
}

// gridSetVisibleCells (ordinal 3800)
GRIDAPI BOOL WINAPI gridSetVisibleCells(HWND window, int columns, int rows)
{
    GRID_TRACE("gridSetVisibleCells");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || columns < 0 || rows < 0) return FALSE;
    grid->visibleColumns = columns;
    grid->visibleRows = rows;
    return TRUE;
}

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
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    if (!validPictureName(upPicture) || !validPictureName(downPicture)) return FALSE;
    memset(type, 0, sizeof *type);
    type->kind = GRID_CELLTYPE_PICTUREBUTTON;
    type->buttonStyle = buttonStyle;
    type->upKind = upKind;
    type->downKind = downKind;
    type->settings[0] = setting1;
    type->settings[1] = setting2;
    type->settings[2] = setting3;
    type->settings[3] = setting4;
    strcpy(type->upPicture, upPicture);
    strcpy(type->downPicture, downPicture);
    return TRUE;
}

// gridSetCellType (ordinal 2718)
GRIDAPI BOOL WINAPI gridSetCellType(HWND window, int column, int row, const GRIDCELLTYPE *type)
{
    GRID_TRACE("gridSetCellType");
    GridCell *cell = gridCell(gridFromWindow(window), column, row);
    if (cell == NULL || type == NULL || type->kind != GRID_CELLTYPE_PICTUREBUTTON) return FALSE;
    cell->type = *type;
    cell->type.upPicture[GRID_PICTURE_NAME_MAX] = '\0';
    cell->type.downPicture[GRID_PICTURE_NAME_MAX] = '\0';
    cell->hasType = true;
    gridInvalidateCell(window, gridFromWindow(window), column, row);
    return TRUE;
}

// gridSetActiveCell (ordinal 3117)
GRIDAPI BOOL WINAPI gridSetActiveCell(HWND window, int column, int row)
{
    GRID_TRACE("gridSetActiveCell");
    GridState *grid = gridFromWindow(window);
    if (!gridCellInside(grid, column, row)) return FALSE;
    gridInvalidateCell(window, grid, grid->activeColumn, grid->activeRow);
    grid->activeColumn = column;
    grid->activeRow = row;
    gridInvalidateCell(window, grid, column, row);
    return TRUE;
}

// gridGetActiveCell (ordinal 3116)
GRIDAPI BOOL WINAPI gridGetActiveCell(HWND window, int *column, int *row)
{
    GRID_TRACE("gridGetActiveCell");
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return FALSE;
    if (column != NULL) *column = grid->activeColumn;
    if (row != NULL) *row = grid->activeRow;
    return TRUE;
}

// gridSetCellText (ordinal 3001)
GRIDAPI BOOL WINAPI gridSetCellText(HWND window, int column, int row, const char *text)
{
    GRID_TRACE("gridSetCellText");
    GridState *grid = gridFromWindow(window);
    GridCell *cell = gridCell(grid, column, row);
    if (cell == NULL || text == NULL || strlen(text) > GRID_CELL_TEXT_MAX) return FALSE;
    cell->text = text;
    gridInvalidateCell(window, grid, column, row);
    return TRUE;
}

// gridGetCellText (ordinal 3003)
GRIDAPI int WINAPI gridGetCellText(HWND window, int column, int row, char *text)
{
    GRID_TRACE("gridGetCellText");
    if (text == NULL) return 0;
    text[0] = '\0';
    const GridCell *cell = gridCell(gridFromWindow(window), column, row);
    if (cell == NULL) return 0;
    memcpy(text, cell->text.c_str(), cell->text.size() + 1);
    return (int)cell->text.size();
}
