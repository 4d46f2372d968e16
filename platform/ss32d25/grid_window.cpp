// The grid window: class registration, geometry and scrolling, drawing, the mouse and the keys.
// Only the rows and columns in sight are measured or drawn, so painting costs the same for any
// number of rows.
#define SS32D25_BUILD
#include "grid_state.h"

#include <stdio.h>
#include <string.h>

#include <new>

// Zero until gridRegisterClass succeeds and again after gridUnregisterClass. gridFromWindow
// compares every handle's class with it, so while it is zero no window counts as a grid.
static ATOM g_gridAtom = 0;

// Turns a handle into its state, or NULL for anything that is not a live grid window. The handlers
// fetch the state through here and must test for NULL, because messages can arrive before
// onNcCreate stores the pointer and after onNcDestroy clears it.
GridState *gridFromWindow(HWND window)
{
    if (g_gridAtom == 0 || window == NULL || !IsWindow(window)) return NULL;
    // The class is checked before the extra bytes are read, since in a window of another class
    // that slot would hold something else or not exist.
    if (GetClassWord(window, GCW_ATOM) != g_gridAtom) return NULL;
    return reinterpret_cast<GridState *>(GetWindowLongPtrA(window, GRID_WL_STATE));
}

// Once the whole client waits for a paint, further changes need not say so again.
void gridInvalidate(HWND window, GridState *grid)
{
    // With redraw off nothing is requested, and onSetRedraw invalidates everything once it is
    // turned on again. The invalid flag stays set until onPaint clears it, so a run of changes
    // costs one InvalidateRect call.
    if (!grid->redraw || grid->invalid) return;
    InvalidateRect(window, NULL, FALSE);
    grid->invalid = true;
}

// Column 0 is the header column and measures 0 when its option is off, so callers can add its
// width without asking whether it is shown. Other columns index cols directly, so the caller must
// pass a column that exists.
int gridColumnWidth(const GridState *grid, int column)
{
    if (column == 0) return gridOption(grid, GRID_OPT_HEADERCOLUMN) ? grid->cols[0].width : 0;
    return grid->cols[(size_t)column].width;
}

// A negative height means "not set" and falls back to the grid's common rowHeight, for the header
// row as well as for data rows. A height of 0 is a real value and hides the row.
int gridRowHeightOf(const GridState *grid, int row)
{
    if (row == 0) {
        if (!gridOption(grid, GRID_OPT_HEADERROW)) return 0;
        return grid->headerHeight >= 0 ? grid->headerHeight : grid->rowHeight;
    }
    // A row may have no data object at all, in which case it takes the common height.
    const GridRow *data = grid->rowData[(size_t)row].get();
    return data != NULL && data->height >= 0 ? data->height : grid->rowHeight;
}

// Works out a cell's rectangle in client coordinates by adding up sizes from the first scrolled
// column and row. With a header 30 wide, columns 50 wide and leftColumn 3, column 5 gets left 30 +
// 50 + 50 = 130 and right 180. On false, r is left untouched.
bool gridCellRect(HWND window, const GridState *grid, int column, int row, RECT *r)
{
    (void)window;
    if (!gridCellInside(grid, column, row)) return false;
    // Cells scrolled off to the left or above have no rectangle. Cells beyond the right or bottom
    // edge still get one, lying outside the client area, which gridEnsureVisible relies on. Header
    // cells do not scroll, so index 0 is exempt.
    if ((column != 0 && column < grid->leftColumn) || (row != 0 && row < grid->topRow)) return false;
    r->left = column == 0 ? 0 : gridColumnWidth(grid, 0);
    for (int c = grid->leftColumn; column != 0 && c < column; ++c) r->left += gridColumnWidth(grid, c);
    r->top = row == 0 ? 0 : gridRowHeightOf(grid, 0);
    for (int w = grid->topRow; row != 0 && w < row; ++w) r->top += gridRowHeightOf(grid, w);
    r->right = r->left + gridColumnWidth(grid, column);
    r->bottom = r->top + gridRowHeightOf(grid, row);
    return true;
}

// Column or row at a coordinate: the header (0), one in sight, or -1 past the last.
static int hitAxis(const GridState *grid, int at, int limit, bool columns)
{
    // A hidden header measures 0, so the test against it below can never answer 0 in that case.
    const int header = columns ? gridColumnWidth(grid, 0) : gridRowHeightOf(grid, 0);
    if (at < 0) return -1;
    if (at < header) return 0;
    int edge = header;
    const int first = columns ? grid->leftColumn : grid->topRow;
    const int last = columns ? grid->columns : grid->rows;
    // The walk stops once the edge passes the client limit, so its cost depends on what is in
    // sight. With header 30, columns 50 wide and first column 3, a point at 90 passes edge 80 and
    // is below edge 130, giving column 4. A column of width 0 does not move the edge and so is
    // never hit.
    for (int i = first; i <= last && edge <= limit; ++i) {
        edge += columns ? gridColumnWidth(grid, i) : gridRowHeightOf(grid, i);
        if (at < edge) return i;
    }
    return -1;
}

// Both coordinates are always written, and the result is true only if both axes hit something. A
// header hit returns 0 on its axis, so callers must sort out headers themselves.
bool gridHitCell(HWND window, const GridState *grid, int x, int y, int *column, int *row)
{
    RECT client;
    GetClientRect(window, &client);
    *column = hitAxis(grid, x, client.right, true);
    *row = hitAxis(grid, y, client.bottom, false);
    return *column >= 0 && *row >= 0;
}

// Measures the font once and caches the width together with the font it belongs to. Comparing
// fonts on each call means a font change needs no separate reset of the cache.
int gridAverageCharWidth(HWND window, const GridState *grid)
{
    // The const is cast away only to fill the two cache fields.
    GridState *g = const_cast<GridState *>(grid);
    if (g->charWidth > 0 && g->charWidthFont == grid->font) return g->charWidth;
    // Used when no device context or usable text metrics can be had, so the result is always above
    // zero.
    int width = 7;
    HDC dc = GetDC(window);
    if (dc != NULL) {
        HGDIOBJ old = SelectObject(dc, grid->font ? (HGDIOBJ)grid->font : GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICA tm;
        if (GetTextMetricsA(dc, &tm) && tm.tmAveCharWidth > 0) width = tm.tmAveCharWidth;
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    g->charWidth = width;
    g->charWidthFont = grid->font;
    return width;
}

// Rows from the top row that fit wholly in the client area (at least one).
static int rowsInSight(HWND window, const GridState *grid)
{
    RECT client;
    GetClientRect(window, &client);
    // Counting starts below the header row. With a client 100 high and header and rows of 20, the
    // edges 40, 60, 80 and 100 fit and 120 does not, which gives 4 rows.
    int y = gridRowHeightOf(grid, 0), count = 0;
    for (int r = grid->topRow; r <= grid->rows; ++r) {
        y += gridRowHeightOf(grid, r);
        if (y > client.bottom) break;
        ++count;
    }
    // At least one, so that Page Up, Page Down and a click in the scroll bar's page area still
    // move when a single row is taller than the window.
    return count > 0 ? count : 1;
}

// The same count as rowsInSight, taken along the columns from leftColumn.
static int columnsInSight(HWND window, const GridState *grid)
{
    RECT client;
    GetClientRect(window, &client);
    int x = gridColumnWidth(grid, 0), count = 0;
    for (int c = grid->leftColumn; c <= grid->columns; ++c) {
        x += gridColumnWidth(grid, c);
        if (x > client.right) break;
        ++count;
    }
    return count > 0 ? count : 1;
}

// Compares with the window style first, because ShowScrollBar changes the client area and so
// brings on a WM_SIZE. Calling it only on a real change keeps layout from running for nothing.
static void showBar(HWND window, int bar, bool shown)
{
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    const bool now = (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
    if (now != shown) ShowScrollBar(window, bar, shown ? TRUE : FALSE);
}

// Sets range, page and position in one call. Positions are the 1-based row or column numbers, and
// the largest position the bar can reach is nMax - nPage + 1, the same bound that onScroll
// applies.
static void setBar(HWND window, int bar, int count, int page, int pos)
{
    SCROLLINFO si;
    memset(&si, 0, sizeof si);
    si.cbSize = sizeof si;
    // SIF_DISABLENOSCROLL greys the bar when everything fits instead of removing it. Removal would
    // change the client area behind showBar's back.
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 1;
    // An empty grid gets the range 1 to 1 with a page of 1, which leaves nothing to scroll.
    si.nMax = count > 0 ? count : 1;
    si.nPage = (UINT)(count > 0 ? page : 1);
    si.nPos = pos;
    SetScrollInfo(window, bar, &si, TRUE);
}

// Showing or hiding a bar changes the client area at once; the ranges follow once the
// caller's run of changes is over (a fill of many rows sets them once).
void gridUpdateScrollBars(HWND window, GridState *grid)
{
    // Showing or hiding a bar sends WM_SIZE, and onSize calls this function again. The flag turns
    // that nested call into a no-op.
    if (grid->inLayout) return;
    grid->inLayout = true;
    showBar(window, SB_VERT, gridOption(grid, GRID_OPT_VSCROLL));
    showBar(window, SB_HORZ, gridOption(grid, GRID_OPT_HSCROLL));
    grid->inLayout = false;
    // One posted message serves all changes made before it is handled. With redraw off none is
    // posted; onSetRedraw calls this function again when drawing resumes.
    if (!grid->barsPending && grid->redraw) {
        grid->barsPending = true;
        PostMessageA(window, GRID_WM_BARS, 0, 0);
    }
}

static void onBars(HWND window)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return;
    // Cleared before the bars are set, so a change that comes in from here on can post a fresh
    // request.
    grid->barsPending = false;
    if (gridOption(grid, GRID_OPT_VSCROLL))
        setBar(window, SB_VERT, grid->rows, rowsInSight(window, grid), grid->topRow);
    if (gridOption(grid, GRID_OPT_HSCROLL))
        setBar(window, SB_HORZ, grid->columns, columnsInSight(window, grid), grid->leftColumn);
}

// A cell cut by the edge still counts as in sight while most of it shows.
static bool mostlyInSight(int from, int to, int edge)
{
    // For a row from 90 to 110 and an edge at 101, 11 pixels show, more than the half of 10, so it
    // counts. With the edge at 100 exactly half shows and it does not.
    return to <= edge || edge - from > (to - from) / 2;
}

// The first row (or column) from which `last` still shows mostly, counting back from it, so
// the cost is that of the rows in sight.
static int firstToShow(const GridState *grid, int last, int room, bool columns)
{
    int used = 0, first = last;
    for (int i = last; i >= 1; --i) {
        const int size = columns ? gridColumnWidth(grid, i) : gridRowHeightOf(grid, i);
        // The `last` row is always taken, even if it alone is larger than the room. With room 100,
        // rows of 20 and last 10, rows 10 down to 6 use up 100 and row 5 would exceed it, so the
        // answer is 6.
        if (i != last && used + size > room) break;
        used += size;
        first = i;
    }
    return first;
}

// Scrolls as little as needed. A cell before the first one in sight becomes the first, and one too
// far down or right is brought in at the far edge. The row is settled before the column, so the
// column test uses the new topRow. The caller must invalidate, as this only changes the state and
// the bars.
void gridEnsureVisible(HWND window, GridState *grid, int column, int row)
{
    RECT client;
    GetClientRect(window, &client);
    if (row >= 1 && row <= grid->rows) {
        RECT r;
        if (row < grid->topRow) grid->topRow = row;
        else if (gridCellRect(window, grid, grid->leftColumn, row, &r) &&
                 !mostlyInSight(r.top, r.bottom, client.bottom))
            grid->topRow = firstToShow(grid, row, client.bottom - gridRowHeightOf(grid, 0), false);
    }
    if (column >= 1 && column <= grid->columns) {
        RECT r;
        if (column < grid->leftColumn) grid->leftColumn = column;
        else if (gridCellRect(window, grid, column, grid->topRow, &r) &&
                 !mostlyInSight(r.left, r.right, client.right))
            grid->leftColumn = firstToShow(grid, column, client.right - gridColumnWidth(grid, 0), true);
    }
    gridUpdateScrollBars(window, grid);
}

// Sends a cell message to the parent, with the control's id in wParam and a pointer to the
// coordinates in lParam. The structure lives on this stack frame, so the message must be sent,
// never posted, and the parent may use the pointer only while handling it.
void gridNotify(HWND window, UINT message, int column, int row)
{
    HWND parent = GetParent(window);
    if (parent == NULL) return;
    GRIDCELLCOORD at = {column, row};
    SendMessageA(parent, message, (WPARAM)GetDlgCtrlID(window), (LPARAM)&at);
}

// The ordinary control notification: id and code in wParam, the grid's handle in lParam. Like
// gridNotify it runs the parent's code before returning, so callers bring the grid's state up to
// date first.
static void notifyCommand(HWND window, WORD code)
{
    HWND parent = GetParent(window);
    if (parent != NULL)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), (LPARAM)window);
}

// The common path for changing the active cell by click, key or program call. It ends an edit
// elsewhere, closes the list, moves, scrolls, repaints, and only then tells the parent. A move by
// GRID_MOVE_CALL keeps the selected blocks and sends no notifications.
void gridMoveActive(HWND window, GridState *grid, int column, int row, GridMove how)
{
    // Headers and cells outside the grid are refused without any side effect, so callers that must
    // know compare the active cell afterwards, as onButtonDown does.
    if (!gridDataCell(grid, column, row)) return;
    // The edit is ended while its cell is still the active one. An edit already open in the target
    // cell goes on.
    if (grid->edit.active && (grid->edit.column != column || grid->edit.row != row))
        gridEndEdit(window, grid, true);
    gridCloseList(grid);
    // Kept because the row-change message goes out only if the row really differs, whereas the
    // selection message follows every click or key move.
    const int oldRow = grid->activeRow;
    grid->activeColumn = column;
    grid->activeRow = row;
    if (how != GRID_MOVE_CALL) grid->blocks.clear();
    gridEnsureVisible(window, grid, column, row);
    gridInvalidate(window, grid);
    if (how == GRID_MOVE_CLICK) gridNotify(window, GRID_MSG_CLICK, column, row);
    if (how != GRID_MOVE_CALL && oldRow != row) gridNotify(window, GRID_MSG_ROWCHANGE, column, row);
    if (how != GRID_MOVE_CALL) gridNotify(window, GRID_MSG_SELCHANGE, column, row);
    // Tested after the notifications, since the parent's handlers may have locked the cell,
    // started an edit or taken the focus. A grid without the focus does not open an edit by
    // itself.
    if (grid->editPermanent && gridEditable(grid, column, row) && !grid->edit.active &&
        GetFocus() == window)
        gridBeginEdit(window, grid, false, true);
}

// Style bits only switch things over; a clear bit leaves the state as it was. onNcCreate calls
// this after gridResize, so the bits act on a grid that is already set up.
void gridApplyStyle(GridState *grid, DWORD style)
{
    if (style & GRIDS_ROWLINES) grid->rowLinesOnly = true;
    if (style & GRIDS_NOROWLABELS) grid->options[GRID_OPT_HEADERCOLUMN] = FALSE;
}

// ---- drawing

static bool buttonPressed(const std::string &text)
{
    return text == "1";
}

// Draws a bitmap resource centred in the cell, moved right and down by shift. An empty name or a
// bitmap that cannot be loaded simply leaves the button face blank. The bitmap is loaded and freed
// on every paint, so nothing is kept between calls.
static void paintPicture(HDC dc, const RECT &r, HINSTANCE module, const std::string &name, int shift)
{
    if (name.empty()) return;
    HBITMAP picture = LoadBitmapA(module, name.c_str());
    if (picture == NULL) return;
    BITMAP info;
    HDC source = CreateCompatibleDC(dc);
    // GetObjectA returns the number of bytes it filled in, so a full BITMAP confirms that the
    // width and height used below are valid.
    if (source != NULL && GetObjectA(picture, sizeof info, &info) == sizeof info) {
        HGDIOBJ old = SelectObject(source, picture);
        const int x = r.left + (r.right - r.left - info.bmWidth) / 2 + shift;
        const int y = r.top + (r.bottom - r.top - info.bmHeight) / 2 + shift;
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        // The bitmap must leave the device context before either is deleted, because GDI does not
        // delete a bitmap that is still selected.
        SelectObject(source, old);
    }
    if (source != NULL) DeleteDC(source);
    DeleteObject(picture);
}

// The cell's text is its state: "1" is pressed and takes the picture from list2, anything else is
// released and takes it from list. The pressed picture shifts by one pixel to look pushed in.
static void paintButtonCell(HDC dc, RECT r, const GRIDCELLTYPE &type, const std::string &text,
                            HINSTANCE module)
{
    const bool pressed = buttonPressed(text);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    paintPicture(dc, r, module, gridPicture(pressed ? type.list2 : type.list), pressed ? 1 : 0);
    // The edge comes last so that a picture as large as the cell cannot cover it.
    DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

// Fills a rectangle by drawing no text with an opaque background, which avoids making and freeing
// a brush for each colour. The previous background colour is put back for the caller.
static void fillColour(HDC dc, const RECT &r, COLORREF colour)
{
    const COLORREF old = SetBkColor(dc, colour);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, NULL, 0, NULL);
    SetBkColor(dc, old);
}

// Translates a cell type into DrawText flags. DT_VCENTER works only together with DT_SINGLELINE,
// which is why paintCell centres wrapping text by hand.
static UINT textFormat(const GRIDCELLTYPE &type)
{
    // Without DT_NOPREFIX an ampersand in a cell's text would vanish and underline the next
    // character.
    UINT format = DT_NOPREFIX;
    if (type.wrap) format |= DT_WORDBREAK;
    else format |= DT_SINGLELINE | DT_VCENTER;
    if (type.ellipsis) format |= DT_END_ELLIPSIS;
    if (type.kind == GRID_KIND_STATIC) {
        if (type.style & GRID_STATIC_CENTER) format |= DT_CENTER;
        else if (type.style & GRID_STATIC_RIGHT) format |= DT_RIGHT;
        // For static cells the single-line style wins over wrap, so the word-break flag set above
        // has to be taken out again.
        if (type.style & GRID_STATIC_SINGLELINE) format = (format & ~(UINT)DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    }
    return format;
}

// The default caption of a header cell whose own text is empty. The corner cell (0, 0) meets
// neither condition and stays blank.
static std::string headerLabel(int column, int row)
{
    char label[16] = "";
    if (row == 0 && column >= 1) {
        // Column letters as spreadsheets name them: A..Z, AA..
        char reversed[16];
        int n = 0;
        // The letters come out last first and there is no zero digit, hence the c - 1. For column
        // 28, 27 % 26 = 1 gives B and 27 / 26 = 1 goes on; then 0 % 26 gives A, and reversed that
        // reads AB.
        for (int c = column; c > 0 && n < 15; c = (c - 1) / 26) reversed[n++] = (char)('A' + (c - 1) % 26);
        for (int i = 0; i < n; ++i) label[i] = reversed[n - 1 - i];
        label[n] = '\0';
    } else if (column == 0 && row >= 1) {
        snprintf(label, sizeof label, "%d", row);
    }
    return label;
}

// Block bounds are inclusive at both ends. Blocks may overlap, and the first match is enough.
static bool inBlock(const GridState *grid, int column, int row)
{
    for (const GRIDBLOCK &b : grid->blocks)
        if (column >= b.column1 && column <= b.column2 && row >= b.row1 && row <= b.row2) return true;
    return false;
}

// Paints one cell in layers: background, header edge or grid lines, combo button, then the text or
// the running edit. Each layer draws over the one before, so the order matters. Button cells are
// painted wholly by paintButtonCell and return early.
static void paintCell(HWND window, HDC dc, const GridState *grid, int column, int row, RECT r,
                      HINSTANCE module, bool focused)
{
    const GridLook look = gridLook(grid, column, row);
    const GridCell *cell = gridCell(const_cast<GridState *>(grid), column, row);
    const std::string &text = cell != NULL ? cell->text : gridText(grid, column, row);
    if (look.type.kind == GRID_KIND_BUTTON && !look.header) {
        paintButtonCell(dc, r, look.type, text, module);
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, look.font ? (HGDIOBJ)look.font : GetStockObject(DEFAULT_GUI_FONT));
    COLORREF back = look.back, fore = look.fore;
    // A cell is marked if it lies in a block, or in row mode if it is in the active row and the
    // grid has the focus or keeps its selection. Headers are never marked.
    const bool marked = !look.header &&
                        (inBlock(grid, column, row) ||
                         (grid->mode == GRID_MODE_ROW && row == grid->activeRow &&
                          (focused || gridOption(grid, GRID_OPT_KEEPSELECTION))));
    if (marked) { back = GetSysColor(COLOR_HIGHLIGHT); fore = GetSysColor(COLOR_HIGHLIGHTTEXT); }
    // Comes after the highlight colours, so in a disabled grid even marked cells get grey text.
    if (!IsWindowEnabled(window) && !look.header) fore = GetSysColor(COLOR_GRAYTEXT);
    fillColour(dc, r, back);
    if (look.header) {
        // Cells with a colour of their own get no lines unless backColorStyle is 1. The test looks
        // at look.back, not back, which the highlight may have replaced; marked cells are
        // therefore named separately.
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    } else if (gridOption(grid, GRID_OPT_GRIDLINES) &&
               (grid->backColorStyle == 1 || look.back == GetSysColor(COLOR_WINDOW) || marked)) {
        const COLORREF line = grid->lineColour != GRID_COLOR_DEFAULT ? grid->lineColour : RGB(192, 192, 192);
        // The lines take the last pixel row and column inside the cell, so a neighbour painted
        // later cannot cover them.
        RECT bottom = {r.left, r.bottom - 1, r.right, r.bottom};
        fillColour(dc, bottom, line);
        if (!grid->rowLinesOnly) {
            RECT right = {r.right - 1, r.top, r.right, r.bottom};
            fillColour(dc, right, line);
        }
    }
    RECT inner = r;
    InflateRect(&inner, -3, -1);
    // The drop-down button shows on the active cell, or on every combo cell when the grid or the
    // column asks for it.
    if (look.type.kind == GRID_KIND_COMBO && !look.header &&
        ((column == grid->activeColumn && row == grid->activeRow) || grid->buttonsAlways ||
         grid->cols[(size_t)column].buttonsAlways)) {
        const int w = GetSystemMetrics(SM_CXVSCROLL);
        // One pixel is left free at the right and at the bottom for the grid lines. onListButton
        // uses the same width to recognise a click on the button, so change both together.
        RECT button = {r.right - 1 - w, r.top, r.right - 1, r.bottom - 1};
        DrawFrameControl(dc, &button, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | (look.locked ? DFCS_INACTIVE : 0) |
                             (grid->list != NULL && column == grid->activeColumn && row == grid->activeRow
                                  ? DFCS_PUSHED : 0));
        // Text must end before the button, or it would be drawn across it.
        inner.right = button.left - 1;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore);
    // The cell being edited is drawn by the edit code in place of its stored text, within the same
    // inner rectangle.
    if (grid->edit.active && grid->edit.column == column && grid->edit.row == row) {
        gridPaintEdit(dc, grid, inner, focused);
    } else {
        const std::string shown = look.header && text.empty() ? headerLabel(column, row) : text;
        const UINT format = textFormat(look.type);
        if (format & DT_WORDBREAK) {
            // A wrapping text shorter than the cell sits in its middle.
            RECT need = inner;
            // DT_CALCRECT only measures and draws nothing. If the inner height is 40 and the text
            // needs 26, spare is 14 and the top moves down by 7. Text too tall keeps its top, so
            // its beginning stays readable.
            DrawTextA(dc, shown.c_str(), (int)shown.size(), &need, format | DT_CALCRECT);
            const int spare = (inner.bottom - inner.top) - (need.bottom - need.top);
            if (spare > 0) inner.top += spare / 2;
        }
        DrawTextA(dc, shown.c_str(), (int)shown.size(), &inner, format);
    }
    // The font goes back into the device context before the caller gets it, as the context does
    // not belong to this function.
    SelectObject(dc, oldFont);
}

// Shared by WM_PAINT and WM_PRINTCLIENT.
static void paintGrid(HWND window, HDC dc)
{
    GridState *grid = gridFromWindow(window);
    RECT client;
    GetClientRect(window, &client);
    // Covers the whole client area first, because WM_ERASEBKGND paints nothing. This colour stays
    // visible beyond the last column and row, and is all that is drawn when there is no state.
    fillColour(dc, client, GetSysColor(COLOR_APPWORKSPACE));
    if (grid == NULL) return;
    HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    const bool focused = GetFocus() == window;
    const int headerWidth = gridColumnWidth(grid, 0), headerHeight = gridRowHeightOf(grid, 0);
    // Data cells, then the header row and column over them.
    int y = headerHeight;
    // Starts at the first scrolled row and stops at the first one wholly below the client area; a
    // partly visible row is still painted. The columns inside work the same way.
    for (int row = grid->topRow; row <= grid->rows && y < client.bottom; ++row) {
        const int h = gridRowHeightOf(grid, row);
        int x = headerWidth;
        for (int column = grid->leftColumn; column <= grid->columns && x < client.right; ++column) {
            const int w = gridColumnWidth(grid, column);
            RECT r = {x, y, x + w, y + h};
            // Hidden rows and columns have size 0 and are skipped, but the loop still steps over
            // them.
            if (w > 0 && h > 0) paintCell(window, dc, grid, column, row, r, module, focused);
            x += w;
        }
        if (headerWidth > 0 && h > 0) {
            RECT r = {0, y, headerWidth, y + h};
            paintCell(window, dc, grid, 0, row, r, module, focused);
        }
        y += h;
    }
    if (headerHeight > 0) {
        int x = headerWidth;
        for (int column = grid->leftColumn; column <= grid->columns && x < client.right; ++column) {
            const int w = gridColumnWidth(grid, column);
            RECT r = {x, 0, x + w, headerHeight};
            if (w > 0) paintCell(window, dc, grid, column, 0, r, module, focused);
            x += w;
        }
        if (headerWidth > 0) {
            RECT r = {0, 0, headerWidth, headerHeight};
            paintCell(window, dc, grid, 0, 0, r, module, focused);
        }
    }
    RECT active;
    // The frame around the active cell goes on last, over all cells. Row mode has none, since the
    // whole row is highlighted there, and a cell scrolled off or of width 0 gets none either.
    if ((focused || gridOption(grid, GRID_OPT_KEEPSELECTION)) && grid->mode != GRID_MODE_ROW &&
        gridDataCell(grid, grid->activeColumn, grid->activeRow) &&
        gridCellRect(window, grid, grid->activeColumn, grid->activeRow, &active) &&
        active.right > active.left) {
        // The thick frame is two nested one-pixel frames; otherwise a dotted focus rectangle is
        // drawn three pixels inside the cell.
        if (grid->thickFrame) {
            HBRUSH brush = GetSysColorBrush(COLOR_WINDOWTEXT);
            RECT edge = active;
            FrameRect(dc, &edge, brush);
            InflateRect(&edge, -1, -1);
            FrameRect(dc, &edge, brush);
        } else {
            InflateRect(&active, -3, -3);
            DrawFocusRect(dc, &active);
        }
    }
}

static void onPaint(HWND window)
{
    GridState *grid = gridFromWindow(window);
    // Cleared before painting, so a change made from here on can ask for another paint.
    if (grid != NULL) grid->invalid = false;
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a state. They validate the window, and without them
    // Windows would go on sending WM_PAINT.
    HDC dc = BeginPaint(window, &ps);
    if (dc != NULL) paintGrid(window, dc);
    EndPaint(window, &ps);
}

// ---- mouse

// A picture button toggles between "1" (pressed) and "0" and tells the parent; the parent
// decides what the other buttons do.
static void toggleActiveButton(HWND window, GridState *grid)
{
    if (gridLook(grid, grid->activeColumn, grid->activeRow).type.kind != GRID_KIND_BUTTON) return;
    GridCell *cell = gridMakeCell(grid, grid->activeColumn, grid->activeRow);
    if (cell == NULL) return;
    // Any text but "1" counts as released, so the first press of an empty button makes it "1".
    const bool press = !buttonPressed(cell->text);
    cell->text = press ? "1" : "0";
    gridInvalidate(window, grid);
    // Sent last, so a parent that reads the cell while handling it finds the new text.
    notifyCommand(window, press ? GRID_NOTIFY_BUTTONPRESSED : GRID_NOTIFY_BUTTONRELEASED);
}

// The block from the anchor to (column, row) that a sweep or a Shift-click stretches; an
// anchor without that coordinate (a header's) takes the active cell's.
static GRIDBLOCK spanFromAnchor(const GridState *grid, int kind, int column, int row)
{
    // After a click on column header 4 the anchor is {4, 0}, so a Shift-click on a cell takes
    // column 4 from the anchor and the row from the active cell.
    const int ac = grid->anchor.column >= 1 ? grid->anchor.column : grid->activeColumn;
    const int ar = grid->anchor.row >= 1 ? grid->anchor.row : grid->activeRow;
    // The corners are sorted because the sweep may run in any direction. From anchor (5, 2) to (3,
    // 7) the cell block is columns 3 to 5 and rows 2 to 7; inBlock needs the lower bound first.
    const int c1 = ac < column ? ac : column, c2 = ac < column ? column : ac;
    const int r1 = ar < row ? ar : row, r2 = ar < row ? row : ar;
    // Column sweeps always span rows 1 to the last, and row sweeps every column, whatever the
    // other coordinate says.
    if (kind == GRID_SWEEP_COLUMNS) return GRIDBLOCK{c1, 1, c2, grid->rows};
    if (kind == GRID_SWEEP_ROWS) return GRIDBLOCK{1, r1, grid->columns, r2};
    return GRIDBLOCK{c1, r1, c2, r2};
}

static bool sameBlock(const GRIDBLOCK &a, const GRIDBLOCK &b)
{
    return a.column1 == b.column1 && a.row1 == b.row1 && a.column2 == b.column2 && a.row2 == b.row2;
}

// Called after every change of the blocks by mouse. The parent gets both the selection message for
// the active cell and the block command, with the block list already up to date.
static void notifyBlocks(HWND window, GridState *grid)
{
    gridInvalidate(window, grid);
    gridNotify(window, GRID_MSG_SELCHANGE, grid->activeColumn, grid->activeRow);
    notifyCommand(window, GRID_NOTIFY_BLOCKSELECTED);
}

// The button stays down: moves stretch the last block until it comes up.
static void beginSweep(HWND window, GridState *grid, int kind)
{
    grid->sweep = kind;
    // Capture keeps the mouse messages coming while the pointer is outside the window, which
    // sweepCell then clamps.
    SetCapture(window);
}

static void endSweep(HWND window, GridState *grid)
{
    // Reset before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED
    // straight back to this window. The capture is released only if this window still holds it.
    grid->sweep = GRID_SWEEP_NONE;
    if (GetCapture() == window) ReleaseCapture();
}

// Header clicks select whole columns (or rows): alone a new block, with Ctrl one more, with
// Shift the last block (or, without one, the active cell's column or row) stretched to here.
// Held down, the button sweeps further columns or rows into the block.
static void onHeaderClick(HWND window, GridState *grid, int column, int row, WPARAM keys)
{
    if (!gridOption(grid, GRID_OPT_HEADERBLOCKS) || grid->rows < 1 || grid->columns < 1) return;
    // The caller guarantees that exactly one of column and row is 0, so the row alone tells which
    // header was hit.
    const bool byColumn = row == 0;
    const int kind = byColumn ? GRID_SWEEP_COLUMNS : GRID_SWEEP_ROWS;
    if (keys & MK_SHIFT) {
        if (grid->blocks.empty()) {
            // With no block to stretch, the active cell becomes the anchor. If there is one, its
            // anchor is kept, so repeated Shift-clicks all measure from the same place.
            grid->anchor = {grid->activeColumn, grid->activeRow};
            grid->blocks.push_back(spanFromAnchor(grid, kind, column, row));
        } else {
            grid->blocks.back() = spanFromAnchor(grid, kind, column, row);
        }
    } else {
        if (!(keys & MK_CONTROL)) grid->blocks.clear();
        grid->anchor = {column, row};
        grid->blocks.push_back(spanFromAnchor(grid, kind, column, row));
    }
    // The edit ends before the active cell changes below.
    if (grid->edit.active) gridEndEdit(window, grid, true);
    gridCloseList(grid);
    // Only the coordinate along the clicked header moves; a column header keeps the active row,
    // and a row header keeps the active column.
    grid->activeColumn = byColumn ? column : grid->activeColumn;
    grid->activeRow = byColumn ? grid->activeRow : row;
    // The sweep begins before the parent is told, so the capture is already set while the parent's
    // handler runs.
    beginSweep(window, grid, kind);
    notifyBlocks(window, grid);
}

// Shift-click on a data cell of a grid whose user selects blocks: the block from the active
// cell (or the anchor of the last block) to here; the active cell stays.
static void onShiftCellClick(HWND window, GridState *grid, int column, int row)
{
    if (grid->edit.active) gridEndEdit(window, grid, true);
    gridCloseList(grid);
    // The active cell serves as anchor only when there is no block yet. Otherwise the last block
    // is replaced by one from its own anchor, and the blocks before it stay.
    if (grid->blocks.empty()) grid->anchor = {grid->activeColumn, grid->activeRow};
    const GRIDBLOCK b = spanFromAnchor(grid, GRID_SWEEP_CELLS, column, row);
    if (grid->blocks.empty()) grid->blocks.push_back(b);
    else grid->blocks.back() = b;
    beginSweep(window, grid, GRID_SWEEP_CELLS);
    notifyBlocks(window, grid);
}

// The column and row under a point of a sweep, kept inside the columns and rows in sight.
static void sweepCell(HWND window, const GridState *grid, int x, int y, int *column, int *row)
{
    RECT client;
    GetClientRect(window, &client);
    // Capture also reports points outside the window, so they are pulled back to the nearest
    // client pixel before the hit test.
    x = x < 0 ? 0 : x >= client.right ? client.right - 1 : x;
    y = y < 0 ? 0 : y >= client.bottom ? client.bottom - 1 : y;
    // A point past the last column or row means the last one, and a point over a header means the
    // first one in sight, so a sweep never yields a header index or -1.
    int c = hitAxis(grid, x, client.right, true), r = hitAxis(grid, y, client.bottom, false);
    *column = c < 0 ? grid->columns : c == 0 ? grid->leftColumn : c;
    *row = r < 0 ? grid->rows : r == 0 ? grid->topRow : r;
}

static void onMouseMove(HWND window, int x, int y, WPARAM keys)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL || grid->sweep == GRID_SWEEP_NONE) return;
    // The button came up without this window seeing it, so the sweep is ended now instead of
    // following a free pointer.
    if (!(keys & MK_LBUTTON)) { endSweep(window, grid); return; }
    int column, row;
    sweepCell(window, grid, x, y, &column, &row);
    const GRIDBLOCK b = spanFromAnchor(grid, grid->sweep, column, row);
    // Only when this is the single block; with several, the last one shrinks to one cell but
    // stays.
    if (grid->sweep == GRID_SWEEP_CELLS && grid->blocks.size() <= 1 && b.column1 == b.column2 &&
        b.row1 == b.row2 && b.column1 == grid->activeColumn && b.row1 == grid->activeRow) {
        // Back on the active cell alone: no block, as after a plain click.
        if (grid->blocks.empty()) return;
        grid->blocks.clear();
    } else if (grid->blocks.empty()) {
        grid->blocks.push_back(b);
    } else if (sameBlock(grid->blocks.back(), b)) {
        return;
    } else {
        grid->blocks.back() = b;
    }
    notifyBlocks(window, grid);
}

static void onButtonUp(HWND window)
{
    GridState *grid = gridFromWindow(window);
    if (grid != NULL && grid->sweep != GRID_SWEEP_NONE) endSweep(window, grid);
}

static bool onListButton(HWND window, const GridState *grid, int column, int row, int x)
{
    RECT r;
    if (!gridCellRect(window, grid, column, row, &r)) return false;
    // Everything right of the button's left edge counts, including the pixel kept for the grid
    // line.
    return x >= r.right - 1 - GetSystemMetrics(SM_CXVSCROLL);
}

// Handles single and double clicks in a fixed order: focus, close the list, headers, Shift-click,
// double click, and last the move of the active cell with what its type does on a click.
static void onButtonDown(HWND window, int x, int y, WPARAM keys, bool twice)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return;
    // The focus is taken before anything else, because gridMoveActive opens a permanent edit only
    // in a grid that has it.
    if (GetFocus() != window) SetFocus(window);
    gridCloseList(grid);
    int column, row;
    if (!gridHitCell(window, grid, x, y, &column, &row)) return;
    // True when exactly one index is 0, which is a row or column header. Both 0 is the corner,
    // which the next line ignores.
    if ((row == 0) != (column == 0)) { onHeaderClick(window, grid, column, row, keys); return; }
    if (row == 0) return;
    const bool userBlocks = gridOption(grid, GRID_OPT_HEADERBLOCKS);
    if (userBlocks && !twice && (keys & MK_SHIFT)) { onShiftCellClick(window, grid, column, row); return; }
    const GridLook look = gridLook(grid, column, row);
    // A button cell treats the second click of a double click as one more press, so quick clicks
    // toggle it each time.
    if (twice && look.type.kind != GRID_KIND_BUTTON) {
        gridNotify(window, GRID_MSG_DBLCLK, column, row);
        if (grid->activeColumn == column && grid->activeRow == row && !grid->edit.active &&
            gridEditable(grid, column, row))
            gridBeginEdit(window, grid, false, true);
        return;
    }
    gridMoveActive(window, grid, column, row, GRID_MOVE_CLICK);
    // The move may have been refused, or the parent may have moved the active cell while being
    // notified. The actions below work on the active cell, so they must not run for another one.
    if (grid->activeColumn != column || grid->activeRow != row) return;
    switch (look.type.kind) {
    case GRID_KIND_BUTTON: toggleActiveButton(window, grid); break;
    case GRID_KIND_COMBO:
        if (gridOption(grid, GRID_OPT_CLICKOPENSLIST) || onListButton(window, grid, column, row, x))
            gridOpenList(window, grid);
        break;
    case GRID_KIND_EDIT:
        if (gridOption(grid, GRID_OPT_CLICKEDITS) && !grid->edit.active && gridEditable(grid, column, row))
            gridBeginEdit(window, grid, false, true);
        break;
    }
    // Held down, the button sweeps a block of cells from here.
    if (userBlocks && look.type.kind != GRID_KIND_BUTTON && look.type.kind != GRID_KIND_COMBO && !grid->edit.active) {
        grid->anchor = {column, row};
        beginSweep(window, grid, GRID_SWEEP_CELLS);
    }
}

// ---- keys and scrolling

// Bit 30 of a key message: the key was already down (auto-repeat).
#define KEY_WAS_DOWN 0x40000000

// Moves the active cell by a distance and clamps it to the grid, so callers may pass too much:
// Home from column 5 of 8 asks for -3 and lands on 1. At the border nothing moves and no message
// is sent.
static void moveBy(HWND window, GridState *grid, int dc, int dr)
{
    int column = grid->activeColumn + dc, row = grid->activeRow + dr;
    if (column < 1) column = 1;
    if (column > grid->columns) column = grid->columns;
    if (row < 1) row = 1;
    if (row > grid->rows) row = grid->rows;
    if (column != grid->activeColumn || row != grid->activeRow)
        gridMoveActive(window, grid, column, row, GRID_MOVE_KEY);
}

// Tab runs on through the rows: with 4 columns, from (4, 2) it goes to (1, 3), and Shift+Tab comes
// back. Before the first cell and after the last the row falls outside the grid, the check fails
// and the cell stays.
static void tabMove(HWND window, GridState *grid, bool back)
{
    int column = grid->activeColumn + (back ? -1 : 1), row = grid->activeRow;
    if (column > grid->columns) { column = 1; ++row; }
    if (column < 1) { column = grid->columns; --row; }
    if (gridDataCell(grid, column, row)) gridMoveActive(window, grid, column, row, GRID_MOVE_KEY);
}

// Offers the key to the open list first, then to the running edit, and only then uses it for the
// grid. Keys nobody uses go to DefWindowProcA.
static LRESULT onKeyDown(HWND window, UINT msg, UINT key, LPARAM lp)
{
    GridState *grid = gridFromWindow(window);
    // The moves and lookups below need an active data cell, and moveBy could not clamp to a valid
    // one in an empty grid.
    if (grid == NULL || grid->rows < 1 || grid->columns < 1) return DefWindowProcA(window, msg, key, lp);
    if (grid->list != NULL && gridListKey(window, grid, key)) return 0;
    if (grid->edit.active && gridEditKey(window, grid, key)) return 0;
    const GridLook look = gridLook(grid, grid->activeColumn, grid->activeRow);
    const bool control = GetKeyState(VK_CONTROL) < 0;
    // Alt+Down opens the list; all other Alt combinations go on to Windows so that menus and
    // Alt+F4 keep working.
    if (msg == WM_SYSKEYDOWN) {
        if (key == VK_DOWN && look.type.kind == GRID_KIND_COMBO) { gridOpenList(window, grid); return 0; }
        return DefWindowProcA(window, msg, key, lp);
    }
    switch (key) {
    case VK_LEFT:  moveBy(window, grid, -1, 0); return 0;
    case VK_RIGHT: moveBy(window, grid, 1, 0); return 0;
    case VK_UP:    moveBy(window, grid, 0, -1); return 0;
    case VK_DOWN:  moveBy(window, grid, 0, 1); return 0;
    case VK_PRIOR: moveBy(window, grid, 0, -rowsInSight(window, grid)); return 0;
    case VK_NEXT:  moveBy(window, grid, 0, rowsInSight(window, grid)); return 0;
    case VK_HOME:
        if (control) moveBy(window, grid, 0, -grid->rows); else moveBy(window, grid, -grid->columns, 0);
        return 0;
    case VK_END:
        if (control) moveBy(window, grid, 0, grid->rows); else moveBy(window, grid, grid->columns, 0);
        return 0;
    case VK_TAB:
        if (!grid->processTab) break;
        tabMove(window, grid, GetKeyState(VK_SHIFT) < 0);
        return 0;
    case VK_SPACE:
        if (look.type.kind == GRID_KIND_BUTTON) {
            // Auto-repeat is swallowed, otherwise holding Space would flip the button over and
            // over.
            if (!(lp & KEY_WAS_DOWN)) toggleActiveButton(window, grid);
            return 0;
        }
        if (look.type.kind == GRID_KIND_COMBO) { gridOpenList(window, grid); return 0; }
        break;
    case VK_F4:
        if (look.type.kind == GRID_KIND_COMBO) { gridOpenList(window, grid); return 0; }
        break;
    case VK_F2:
        if (gridEditable(grid, grid->activeColumn, grid->activeRow))
            gridBeginEdit(window, grid, false, true);
        return 0;
    }
    return DefWindowProcA(window, msg, key, lp);
}

// While an edit runs it gets every character, control codes included. Otherwise a printable
// character starts an edit in the active cell and becomes its first input.
static void onChar(HWND window, UINT c)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return;
    if (grid->edit.active) { gridEditChar(window, grid, (unsigned char)c); return; }
    // Control codes such as Tab, Enter, Escape and Backspace also arrive as characters and must
    // not open an edit.
    if (c < 0x20 || c == 0x7F) return;
    if (!gridEditable(grid, grid->activeColumn, grid->activeRow)) return;
    // The character is passed on only if the edit really began. The option decides whether typing
    // starts by replacing the old text.
    if (gridBeginEdit(window, grid, gridOption(grid, GRID_OPT_TYPEREPLACES), true))
        gridEditChar(window, grid, (unsigned char)c);
}

static LRESULT onClipboard(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    GridState *grid = gridFromWindow(window);
    if (grid != NULL && gridEditClipboard(window, grid, msg)) return 0;
    return DefWindowProcA(window, msg, wp, lp);
}

// Works out the new first row or column from a scroll code. The active cell does not move and may
// scroll out of sight.
static void onScroll(HWND window, int bar, int code)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return;
    const bool vertical = bar == SB_VERT;
    int pos = vertical ? grid->topRow : grid->leftColumn;
    const int last = vertical ? grid->rows : grid->columns;
    const int page = vertical ? rowsInSight(window, grid) : columnsInSight(window, grid);
    SCROLLINFO si;
    memset(&si, 0, sizeof si);
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS;
    switch (code) {
    case SB_LINEUP: --pos; break;
    case SB_LINEDOWN: ++pos; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_TOP: pos = 1; break;
    case SB_BOTTOM: pos = last; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The message carries only 16 bits of the thumb position, so the full value is fetched
        // from the bar; this keeps dragging right beyond 65535 rows.
        if (GetScrollInfo(window, bar, &si)) pos = si.nTrackPos;
        break;
    default: return;
    }
    // The last page stays full: with 100 rows and 10 in sight the top row goes no further than 91.
    // The lower bound is applied second, because the first line gives less than 1 when the page
    // exceeds the rows.
    if (pos > last - page + 1) pos = last - page + 1;
    if (pos < 1) pos = 1;
    if (vertical) grid->topRow = pos; else grid->leftColumn = pos;
    gridUpdateScrollBars(window, grid);
    gridInvalidate(window, grid);
}

static void onWheel(HWND window, int delta)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return;
    // One notch forward is 120, so -120 / 120 * 3 = -3 and the grid goes three lines up; two
    // notches back give six lines down.
    const int steps = -delta / WHEEL_DELTA * 3;
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i)
        onScroll(window, SB_VERT, steps < 0 ? SB_LINEUP : SB_LINEDOWN);
}

// Tells a dialog which keys the grid wants. During an edit or with the list open it takes all of
// them, so Enter and Escape reach the grid instead of pressing the dialog's default or cancel
// button.
static UINT dialogCode(HWND window)
{
    GridState *grid = gridFromWindow(window);
    UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (grid != NULL && grid->processTab) code |= DLGC_WANTTAB;
    if (grid != NULL && (grid->edit.active || grid->list != NULL)) code |= DLGC_WANTALLKEYS;
    return code;
}

static void onFocus(HWND window, bool gained, HWND other)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return;
    // The list is part of the grid's own work, so losing the focus to it must neither close it nor
    // end the edit.
    if (!gained && other != NULL && other == grid->list) return;  // it hands the focus back
    if (!gained) {
        gridCloseList(grid);
        if (grid->edit.active) gridCommitEdit(window, grid);
    }
    // Both gaining and losing the focus change the frame and, in row mode, the highlight.
    gridInvalidate(window, grid);
}

static void onSize(HWND window)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return;
    gridUpdateScrollBars(window, grid);
    gridInvalidate(window, grid);
}

static void onSetRedraw(HWND window, BOOL on)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return;
    grid->redraw = on != FALSE;
    if (!grid->redraw) return;
    gridUpdateScrollBars(window, grid);
    // Calls InvalidateRect directly, so that a full repaint is requested whatever the invalid flag
    // says about the time before.
    InvalidateRect(window, NULL, TRUE);
}

static void onSetFont(HWND window, HFONT font, BOOL redraw)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return;
    grid->font = font;
    // A row height that was set explicitly survives a font change. Otherwise it becomes the text
    // height plus 6, but at least 20: a font 13 high gives 20, one 16 high gives 22.
    if (!grid->rowHeightSet) {
        HDC dc = GetDC(window);
        if (dc != NULL) {
            HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
            TEXTMETRICA tm;
            if (GetTextMetricsA(dc, &tm)) grid->rowHeight = tm.tmHeight + 6 > 20 ? tm.tmHeight + 6 : 20;
            SelectObject(dc, old);
            ReleaseDC(window, dc);
        }
    }
    gridUpdateScrollBars(window, grid);
    if (redraw) gridInvalidate(window, grid);
}

static LRESULT onGetFont(HWND window)
{
    GridState *grid = gridFromWindow(window);
    return grid != NULL ? (LRESULT)grid->font : 0;
}

// Creates the state before any other handler needs it; onNcDestroy frees it. The window's extra
// bytes hold the only pointer that this code keeps.
static LRESULT onNcCreate(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    // The plain new would throw through the window procedure. Returning FALSE instead makes the
    // creation of the window fail.
    GridState *grid = new (std::nothrow) GridState;
    if (grid == NULL) return FALSE;
    gridResize(grid, 0, 0);
    gridApplyStyle(grid, reinterpret_cast<CREATESTRUCTA *>(lp)->style);
    // Stored before DefWindowProcA runs, so messages it causes already find the state.
    SetWindowLongPtrA(window, GRID_WL_STATE, reinterpret_cast<LONG_PTR>(grid));
    return DefWindowProcA(window, msg, wp, lp);
}

static void onNcDestroy(HWND window)
{
    GridState *grid = gridFromWindow(window);
    // The slot is emptied first, so any message that closing the list sends to this window finds
    // no state instead of one about to be freed.
    SetWindowLongPtrA(window, GRID_WL_STATE, 0);
    if (grid != NULL) gridCloseList(grid);
    delete grid;
}

// Dispatches each message to its handler; what is not listed, and what handlers decline, goes to
// DefWindowProcA.
static LRESULT CALLBACK gridWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCCREATE:      return onNcCreate(window, msg, wp, lp);
    case WM_CREATE:        onSize(window); return 0;
    case WM_NCDESTROY:     onNcDestroy(window); return 0;
    case WM_PAINT:         onPaint(window); return 0;
    case WM_PRINTCLIENT:   paintGrid(window, (HDC)wp); return 0;
    // Reports the background as erased without painting it. paintGrid fills the whole client
    // itself, and erasing beforehand would flicker.
    case WM_ERASEBKGND:    return 1;
    // The casts to short keep the sign, since coordinates are negative left of or above the window
    // while the mouse is captured.
    case WM_LBUTTONDOWN:   onButtonDown(window, (short)LOWORD(lp), (short)HIWORD(lp), wp, false); return 0;
    case WM_LBUTTONDBLCLK: onButtonDown(window, (short)LOWORD(lp), (short)HIWORD(lp), wp, true); return 0;
    case WM_MOUSEMOVE:     onMouseMove(window, (short)LOWORD(lp), (short)HIWORD(lp), wp); return 0;
    case WM_LBUTTONUP:     onButtonUp(window); return 0;
    // The capture was taken away or released, so no sweep can go on. Nothing is released here, as
    // the capture is already gone.
    case WM_CAPTURECHANGED: if (GridState *g = gridFromWindow(window)) g->sweep = GRID_SWEEP_NONE; return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:    return onKeyDown(window, msg, (UINT)wp, lp);
    case WM_CHAR:          onChar(window, (UINT)wp); return 0;
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:         return onClipboard(window, msg, wp, lp);
    case WM_GETDLGCODE:    return dialogCode(window);
    case WM_SETFOCUS:      onFocus(window, true, (HWND)wp); return 0;
    case WM_KILLFOCUS:     onFocus(window, false, (HWND)wp); return 0;
    case WM_VSCROLL:       onScroll(window, SB_VERT, LOWORD(wp)); return 0;
    case WM_HSCROLL:       onScroll(window, SB_HORZ, LOWORD(wp)); return 0;
    case WM_MOUSEWHEEL:    onWheel(window, (short)HIWORD(wp)); return 0;
    case WM_SIZE:          onSize(window); return 0;
    case WM_ENABLE:        InvalidateRect(window, NULL, FALSE); return 0;
    case WM_SETREDRAW:     onSetRedraw(window, (BOOL)wp); return 0;
    case GRID_WM_BARS:     onBars(window); return 0;
    case WM_SETFONT:       onSetFont(window, (HFONT)wp, (BOOL)LOWORD(lp)); return 0;
    case WM_GETFONT:       return onGetFont(window);
    }
    return DefWindowProcA(window, msg, wp, lp);
}

bool gridRegisterClass(HINSTANCE library)
{
    WNDCLASSEXA wc;
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    // CS_GLOBALCLASS lets other modules in the process create grids of a class registered by this
    // library, and without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = gridWndProc;
    // Reserves the room in each window in which onNcCreate stores the state pointer.
    wc.cbWndExtra = GRID_WINDOW_EXTRA;
    wc.hInstance = library;
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = GRID_CLASS_NAME;
    g_gridAtom = RegisterClassExA(&wc);
    // The grid needs the list's window class too, so both registrations must succeed.
    return g_gridAtom != 0 && gridRegisterListClass(library);
}

// Windows does not remove a library's classes when the library is unloaded, and a class left
// behind would point to a window procedure that is no longer in memory.
void gridUnregisterClass(HINSTANCE library)
{
    gridUnregisterListClass(library);
    if (g_gridAtom != 0) UnregisterClassA(GRID_CLASS_NAME, library);
    g_gridAtom = 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE library, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    // Returning FALSE here makes the loading of the library fail, so a program never runs with the
    // library loaded but its window classes absent.
    if (reason == DLL_PROCESS_ATTACH) return gridRegisterClass(library) ? TRUE : FALSE;
    if (reason == DLL_PROCESS_DETACH) gridUnregisterClass(library);
    return TRUE;
}
