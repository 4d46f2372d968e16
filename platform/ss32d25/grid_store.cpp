// The grid's cells: a row holds only the cells given something, keyed by column, and a row
// given nothing holds none, so an empty cell costs nothing however wide the grid is.
#define SS32D25_BUILD
#include "grid_state.h"

#include <string.h>

#include <deque>
#include <mutex>

namespace {

// Picture names and combo item lists, shared by every grid of the process; records name them
// by number (index + 1), so a record stays valid as long as the library is loaded.
std::mutex g_tablesLock;
std::vector<std::string> g_pictures;
std::deque<std::vector<std::string>> g_lists;  // a deque keeps references to its entries
// Static objects, because gridItems and gridText return references and need something that
// outlives the call when a cell has nothing to give.
const std::vector<std::string> g_noItems;
const std::string g_noText;

// Looks up without creating anything. NULL covers a position outside the grid, a row without data
// and a cell never given anything alike.
const GridCell *findCell(const GridState *grid, int column, int row)
{
    if (!gridCellInside(grid, column, row)) return NULL;
    const GridRow *data = grid->rowData[(size_t)row].get();
    if (data == NULL) return NULL;
    std::map<int, GridCell>::const_iterator it = data->cells.find(column);
    return it != data->cells.end() ? &it->second : NULL;
}

// GridCell cannot be copied by plain assignment because items is a unique_ptr. The list is
// duplicated here, so each cell owns its own.
void copyCell(GridCell &to, const GridCell &from)
{
    to.text = from.text;
    to.attr = from.attr;
    to.listIndex = from.listIndex;
    to.items.reset(from.items ? new std::vector<std::string>(*from.items) : NULL);
}

}  // namespace

// A stored setting wins even when it is FALSE; the switch only supplies defaults for options never
// set.
bool gridOption(const GridState *grid, int option)
{
    std::map<int, BOOL>::const_iterator it = grid->options.find(option);
    if (it != grid->options.end()) return it->second != FALSE;
    switch (option) {
    case GRID_OPT_HEADERROW: case GRID_OPT_HEADERCOLUMN: case GRID_OPT_ENTERMOVES:
    case GRID_OPT_TYPEREPLACES: case GRID_OPT_GRIDLINES: case GRID_OPT_HSCROLL:
    case GRID_OPT_VSCROLL:
        return true;
    }
    return false;
}

int gridIndex(int number)
{
    return number == GRID_HEADER ? 0 : number;
}

bool gridCellInside(const GridState *grid, int column, int row)
{
    return grid != NULL && column >= 0 && column <= grid->columns && row >= 0 && row <= grid->rows;
}

bool gridDataCell(const GridState *grid, int column, int row)
{
    return grid != NULL && column >= 1 && column <= grid->columns && row >= 1 && row <= grid->rows;
}

GridCell *gridCell(GridState *grid, int column, int row)
{
    return const_cast<GridCell *>(findCell(grid, column, row));
}

// Creates the row and the cell when they are absent, so code that only reads should use gridCell.
// The pointer survives later insertions, since a map does not move its entries.
GridCell *gridMakeCell(GridState *grid, int column, int row)
{
    if (!gridCellInside(grid, column, row)) return NULL;
    std::unique_ptr<GridRow> &data = grid->rowData[(size_t)row];
    if (!data) data.reset(new GridRow);
    return &data->cells[column];
}

const std::string &gridText(const GridState *grid, int column, int row)
{
    const GridCell *cell = findCell(grid, column, row);
    return cell != NULL ? cell->text : g_noText;
}

// Keeps every cell that lies inside both the old and the new shape.
void gridResize(GridState *grid, int columns, int rows)
{
    // First call: the header column is made separately to get its own width of 40; columns added
    // by the resize below start at 64.
    if (grid->cols.empty()) {
        grid->cols.resize(1);
        grid->cols[0].width = GRID_DEFAULT_HEADER_WIDTH;
    }
    if (grid->rowData.empty()) grid->rowData.resize(1);
    if (columns < grid->columns)
        for (std::unique_ptr<GridRow> &data : grid->rowData)
            if (data) data->cells.erase(data->cells.upper_bound(columns), data->cells.end());
    grid->cols.resize((size_t)columns + 1);
    grid->rowData.resize((size_t)rows + 1);
    // The new shape must be in place before the header loop, because gridMakeCell checks against
    // it and would return NULL for the new columns.
    grid->columns = columns;
    grid->rows = rows;
    // Header texts given before their columns existed take their places now.
    while (!grid->laterHeaders.empty() && grid->laterHeaders.begin()->first <= columns) {
        // The map is ordered by column, so the first entry is always the lowest and the loop can
        // stop at the first one still beyond the grid.
        std::map<int, std::string>::iterator first = grid->laterHeaders.begin();
        gridMakeCell(grid, first->first, 0)->text.swap(first->second);
        grid->laterHeaders.erase(first);
    }
    // With no columns left the position rests at 1, not 0, which would name the header.
    // gridDataCell refuses it until a column exists.
    if (grid->activeColumn > columns) grid->activeColumn = columns > 0 ? columns : 1;
    if (grid->activeRow > rows) grid->activeRow = rows > 0 ? rows : 1;
    if (grid->topRow > rows) grid->topRow = rows > 0 ? rows : 1;
    if (grid->leftColumn > columns) grid->leftColumn = columns > 0 ? columns : 1;
    // The edit is dropped without being committed, as its cell no longer exists.
    if (grid->edit.active && (grid->edit.column > columns || grid->edit.row > rows))
        grid->edit.active = false;
    // Blocks starting outside the new shape go, the others are trimmed. With 5 columns left, a
    // block over columns 3 to 8 becomes 3 to 5 and one starting at 6 disappears.
    std::vector<GRIDBLOCK> kept;
    for (GRIDBLOCK b : grid->blocks) {
        if (b.column1 > columns || b.row1 > rows) continue;
        if (b.column2 > columns) b.column2 = columns;
        if (b.row2 > rows) b.row2 = rows;
        kept.push_back(b);
    }
    grid->blocks.swap(kept);
}

// The row count stays the same: rows below move up and an empty one is added at the end, keeping
// rowData at rows + 1 entries. With 5 rows, deleting row 2 makes old row 3 the new row 2 and
// leaves row 5 empty. The caller must pass an existing row.
void gridDeleteRowAt(GridState *grid, int row)
{
    grid->rowData.erase(grid->rowData.begin() + row);
    grid->rowData.push_back(std::unique_ptr<GridRow>());
}

// Whole rows move as they are; a part of a row moves cell by cell.
bool gridMoveCells(GridState *grid, int column1, int row1, int column2, int row2, int destColumn,
                   int destRow)
{
    const bool wholeRows = column1 == GRID_ALL || column2 == GRID_ALL;
    if (wholeRows) { column1 = 1; column2 = grid->columns; destColumn = 1; }
    if (column1 > column2 || row1 > row2) return false;
    if (!gridDataCell(grid, column1, row1) || !gridDataCell(grid, column2, row2)) return false;
    // The whole destination has to fit; otherwise the move is refused before anything has changed.
    const int lastColumn = destColumn + (column2 - column1), lastRow = destRow + (row2 - row1);
    if (!gridDataCell(grid, destColumn, destRow) || !gridDataCell(grid, lastColumn, lastRow))
        return false;
    const int height = row2 - row1 + 1, width = column2 - column1 + 1;
    if (wholeRows) {
        // All source rows are taken out before any is put down, so overlapping ranges work. Moving
        // rows 2 to 4 to row 3 fills rows 3 to 5 and leaves row 2 empty. Heights, row attributes
        // and header cells travel along.
        std::vector<std::unique_ptr<GridRow>> moving;
        for (int r = row1; r <= row2; ++r) moving.push_back(std::move(grid->rowData[(size_t)r]));
        for (int i = 0; i < height; ++i)
            grid->rowData[(size_t)(destRow + i)] = std::move(moving[(size_t)i]);
        return true;
    }
    // A buffer for the same reason as with whole rows. Positions with no source cell keep a
    // default GridCell, which then clears whatever the destination held.
    std::vector<GridCell> moving((size_t)width * (size_t)height);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            GridCell *cell = gridCell(grid, column1 + c, row1 + r);
            if (cell == NULL) continue;
            copyCell(moving[(size_t)(r * width + c)], *cell);
            *cell = GridCell();
        }
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            GridCell *cell = gridMakeCell(grid, destColumn + c, destRow + r);
            copyCell(*cell, moving[(size_t)(r * width + c)]);
        }
    return true;
}

// Equal types share one index. The comparison is bytewise, so a record should be zeroed before it
// is filled in, as gridDefaultType does; stray bytes would make equal types look different.
int gridInternType(GridState *grid, const GRIDCELLTYPE &type)
{
    for (size_t i = 0; i < grid->types.size(); ++i)
        if (memcmp(&grid->types[i], &type, sizeof type) == 0) return (int)i;
    grid->types.push_back(type);
    return (int)grid->types.size() - 1;
}

GRIDCELLTYPE gridDefaultType()
{
    GRIDCELLTYPE type;
    memset(&type, 0, sizeof type);
    type.kind = GRID_KIND_EDIT;
    type.version = 1;
    type.wrap = 1;
    type.maxLength = GRID_CELL_TEXT_MAX;
    return type;
}

// Fills only what is still unset, so callers go from the most specific level to the least. A cell
// with locked 0 stays unlocked in a row with locked 1, because only -1 counts as unset. hasFont
// lets a NULL font count as set.
static void resolve(GridAttr &into, const GridAttr &from)
{
    if (into.type < 0) into.type = from.type;
    if (!into.hasFont && from.hasFont) { into.font = from.font; into.hasFont = true; }
    if (into.back == GRID_COLOR_DEFAULT) into.back = from.back;
    if (into.fore == GRID_COLOR_DEFAULT) into.fore = from.fore;
    if (into.locked < 0) into.locked = from.locked;
}

GridLook gridLook(const GridState *grid, int column, int row)
{
    GridAttr attr;
    const GridCell *cell = findCell(grid, column, row);
    if (cell != NULL) attr = cell->attr;
    const bool header = column == 0 || row == 0;
    const GridRow *data = gridCellInside(grid, column, row) ? grid->rowData[(size_t)row].get() : NULL;
    // A row's attributes do not reach its header cell in column 0, while the header row's own
    // attributes do apply to all its cells.
    if (data != NULL && (row == 0 || column != 0)) resolve(attr, data->attr);
    // Headers take nothing from the column or grid level. For a data cell the column must exist,
    // as cols is indexed directly.
    if (!header) {
        resolve(attr, grid->cols[(size_t)column].attr);
        resolve(attr, grid->all);
    }
    GridLook look;
    look.header = header;
    if (header) {
        memset(&look.type, 0, sizeof look.type);
        look.type.kind = GRID_KIND_STATIC;
        look.type.version = 1;
        look.type.style = GRID_STATIC_SINGLELINE | GRID_STATIC_CENTER;
        if (attr.type >= 0) look.type = grid->types[(size_t)attr.type];
    } else {
        look.type = attr.type >= 0 ? grid->types[(size_t)attr.type] : gridDefaultType();
    }
    look.font = attr.hasFont ? attr.font : grid->font;
    const COLORREF back = header ? GetSysColor(COLOR_BTNFACE)
                                 : grid->gridBack != GRID_COLOR_DEFAULT ? grid->gridBack
                                                                        : GetSysColor(COLOR_WINDOW);
    const COLORREF fore = header ? GetSysColor(COLOR_BTNTEXT)
                                 : grid->gridFore != GRID_COLOR_DEFAULT ? grid->gridFore
                                                                        : GetSysColor(COLOR_WINDOWTEXT);
    // A colour set at any attribute level, the grid's included, beats gridBack and gridFore, which
    // in turn beat the system colours.
    look.back = attr.back != GRID_COLOR_DEFAULT ? attr.back : back;
    look.fore = attr.fore != GRID_COLOR_DEFAULT ? attr.fore : fore;
    look.locked = attr.locked > 0;
    return look;
}

const std::vector<std::string> &gridItems(const GridState *grid, int column, int row)
{
    const GridCell *cell = findCell(grid, column, row);
    // The cell's own list wins even when it is empty, and whatever the cell's type.
    if (cell != NULL && cell->items) return *cell->items;
    const GridLook look = gridLook(grid, column, row);
    if (look.type.kind != GRID_KIND_COMBO || look.type.list <= 0) return g_noItems;
    // The lock covers only the lookup. The reference stays good after it is released, because
    // appending to the deque does not move existing entries.
    std::lock_guard<std::mutex> hold(g_tablesLock);
    if ((size_t)look.type.list > g_lists.size()) return g_noItems;
    return g_lists[(size_t)look.type.list - 1];  // entries are never removed or changed
}

// The first call copies the items shown so far into the cell, so changes to the result leave the
// shared list and other cells alone. The position must lie inside the grid.
std::vector<std::string> &gridOwnItems(GridState *grid, int column, int row)
{
    GridCell *cell = gridMakeCell(grid, column, row);
    if (!cell->items) cell->items.reset(new std::vector<std::string>(gridItems(grid, column, row)));
    return *cell->items;
}

// Identical lists, in the same order, get the same number. Numbers start at 1, which leaves 0 to
// mean no list.
int gridAddList(const std::vector<std::string> &items)
{
    std::lock_guard<std::mutex> hold(g_tablesLock);
    for (size_t i = 0; i < g_lists.size(); ++i)
        if (g_lists[i] == items) return (int)i + 1;
    g_lists.push_back(items);
    return (int)g_lists.size();
}

int gridAddPicture(const char *name)
{
    std::lock_guard<std::mutex> hold(g_tablesLock);
    for (size_t i = 0; i < g_pictures.size(); ++i)
        if (g_pictures[i] == name) return (int)i + 1;
    g_pictures.push_back(name);
    return (int)g_pictures.size();
}

// Returns a copy made under the lock, since adding a picture may move the vector's strings. An
// unknown number gives an empty string.
std::string gridPicture(int number)
{
    std::lock_guard<std::mutex> hold(g_tablesLock);
    if (number <= 0 || (size_t)number > g_pictures.size()) return std::string();
    return g_pictures[(size_t)number - 1];
}

bool gridEditable(const GridState *grid, int column, int row)
{
    // Checked first so that gridLook is only asked about a column that exists.
    if (!gridDataCell(grid, column, row) || grid->mode != GRID_MODE_NORMAL) return false;
    const GridLook look = gridLook(grid, column, row);
    return !look.locked && look.type.kind == GRID_KIND_EDIT;
}
