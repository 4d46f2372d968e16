// The grid window: class registration, cell geometry, drawing and the mouse and keyboard.
#define SS32D25_BUILD
#include "grid_state.h"

#include <string.h>

#include <new>

static ATOM g_gridAtom = 0;

GridState *gridFromWindow(HWND window)
{
    if (g_gridAtom == 0 || window == NULL || !IsWindow(window)) return NULL;
    if (GetClassWord(window, GCW_ATOM) != g_gridAtom) return NULL;
    return reinterpret_cast<GridState *>(GetWindowLongPtrA(window, GRID_WL_STATE));
}

bool gridCellInside(const GridState *grid, int column, int row)
{
    return grid != NULL && column >= 1 && column <= grid->columns && row >= 1 && row <= grid->rows;
}

GridCell *gridCell(GridState *grid, int column, int row)
{
    if (!gridCellInside(grid, column, row)) return NULL;
    return &grid->cells[(size_t)(row - 1) * (size_t)grid->columns + (size_t)(column - 1)];
}

RECT gridCellRect(const GridState *grid, int column, int row)
{
    RECT r = {0, 0, 0, 0};
    for (int c = 1; c < column; ++c) r.left += grid->columnWidths[(size_t)(c - 1)];
    for (int w = 1; w < row; ++w) r.top += grid->rowHeights[(size_t)(w - 1)];
    r.right = r.left + grid->columnWidths[(size_t)(column - 1)];
    r.bottom = r.top + grid->rowHeights[(size_t)(row - 1)];
    return r;
}

// Keeps every cell that lies inside both the old and the new shape.
void gridResize(GridState *grid, int columns, int rows)
{
    std::vector<GridCell> cells((size_t)columns * (size_t)rows);
    for (int row = 1; row <= rows && row <= grid->rows; ++row)
        for (int column = 1; column <= columns && column <= grid->columns; ++column)
            cells[(size_t)(row - 1) * (size_t)columns + (size_t)(column - 1)] =
                *gridCell(grid, column, row);
    grid->cells.swap(cells);
    grid->columns = columns;
    grid->rows = rows;
    grid->columnWidths.resize((size_t)columns, GRID_DEFAULT_COLUMN_WIDTH);
    grid->rowHeights.resize((size_t)rows, GRID_DEFAULT_ROW_HEIGHT);
    if (grid->activeColumn > columns) grid->activeColumn = columns > 0 ? columns : 1;
    if (grid->activeRow > rows) grid->activeRow = rows > 0 ? rows : 1;
}

void gridInvalidateCell(HWND window, const GridState *grid, int column, int row)
{
    if (!gridCellInside(grid, column, row)) return;
    RECT r = gridCellRect(grid, column, row);
    InvalidateRect(window, &r, TRUE);
}

// Column and row under a client point; false outside every cell.
static bool hitCell(const GridState *grid, int x, int y, int *column, int *row)
{
    int left = 0, top = 0;
    *column = 0;
    *row = 0;
    for (int c = 1; c <= grid->columns && *column == 0; ++c) {
        const int right = left + grid->columnWidths[(size_t)(c - 1)];
        if (x >= left && x < right) *column = c;
        left = right;
    }
    for (int r = 1; r <= grid->rows && *row == 0; ++r) {
        const int bottom = top + grid->rowHeights[(size_t)(r - 1)];
        if (y >= top && y < bottom) *row = r;
        top = bottom;
    }
    return *column != 0 && *row != 0;
}

static bool buttonPressed(const GridCell &cell)
{
    return cell.text == "1";
}

static void paintPicture(HDC dc, const RECT &r, HINSTANCE module, const char *name, int shift)
{
    HBITMAP picture = LoadBitmapA(module, name);
    if (picture == NULL) return;
    BITMAP info;
    HDC source = CreateCompatibleDC(dc);
    if (source != NULL && GetObjectA(picture, sizeof info, &info) == sizeof info) {
        HGDIOBJ old = SelectObject(source, picture);
        const int x = r.left + (r.right - r.left - info.bmWidth) / 2 + shift;
        const int y = r.top + (r.bottom - r.top - info.bmHeight) / 2 + shift;
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
    }
    if (source != NULL) DeleteDC(source);
    DeleteObject(picture);
}

static void paintButtonCell(HDC dc, RECT r, const GridCell &cell, HINSTANCE module)
{
    const bool pressed = buttonPressed(cell);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    paintPicture(dc, r, module, pressed ? cell.type.downPicture : cell.type.upPicture,
                 pressed ? 1 : 0);
    DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

static void paintTextCell(HDC dc, RECT r, const GridCell &cell)
{
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RIGHT | BF_BOTTOM | BF_FLAT);
    InflateRect(&r, -2, 0);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(dc, cell.text.c_str(), (int)cell.text.size(), &r,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// Shared by WM_PAINT and WM_PRINTCLIENT.
static void paintGrid(HWND window, HDC dc)
{
    GridState *grid = gridFromWindow(window);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    if (grid == NULL) return;
    HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    HGDIOBJ oldFont = SelectObject(dc, grid->font ? grid->font : GetStockObject(DEFAULT_GUI_FONT));
    for (int row = 1; row <= grid->rows; ++row)
        for (int column = 1; column <= grid->columns; ++column) {
            const GridCell &cell = *gridCell(grid, column, row);
            const RECT r = gridCellRect(grid, column, row);
            if (cell.hasType) paintButtonCell(dc, r, cell, module);
            else paintTextCell(dc, r, cell);
        }
    if (GetFocus() == window && gridCellInside(grid, grid->activeColumn, grid->activeRow)) {
        RECT focus = gridCellRect(grid, grid->activeColumn, grid->activeRow);
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
    SelectObject(dc, oldFont);
}

static void onPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc != NULL) paintGrid(window, dc);
    EndPaint(window, &ps);
}

static void moveActiveCell(HWND window, GridState *grid, int column, int row)
{
    if (!gridCellInside(grid, column, row)) return;
    gridInvalidateCell(window, grid, grid->activeColumn, grid->activeRow);
    grid->activeColumn = column;
    grid->activeRow = row;
    gridInvalidateCell(window, grid, column, row);
}

// A picture button toggles between "1" (pressed) and "0" and tells the parent; the parent
// decides what the other buttons do.
static void toggleActiveButton(HWND window, GridState *grid)
{
    GridCell *cell = gridCell(grid, grid->activeColumn, grid->activeRow);
    if (cell == NULL || !cell->hasType) return;
    const bool press = !buttonPressed(*cell);
    cell->text = press ? "1" : "0";
    gridInvalidateCell(window, grid, grid->activeColumn, grid->activeRow);
    HWND parent = GetParent(window);
    if (parent == NULL) return;
    const WORD code = press ? GRID_NOTIFY_BUTTONPRESSED : GRID_NOTIFY_BUTTONRELEASED;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), (LPARAM)window);
}

static void onButtonDown(HWND window, int x, int y)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return;
    SetFocus(window);
    int column, row;
    if (!hitCell(grid, x, y, &column, &row)) return;
    moveActiveCell(window, grid, column, row);
    toggleActiveButton(window, grid);
}

// Bit 30 of a key message: the key was already down (auto-repeat).
#define KEY_WAS_DOWN 0x40000000

static LRESULT onKeyDown(HWND window, UINT key, LPARAM lp)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return DefWindowProcA(window, WM_KEYDOWN, key, lp);
    switch (key) {
    case VK_SPACE: if (!(lp & KEY_WAS_DOWN)) toggleActiveButton(window, grid); return 0;
    case VK_LEFT:  moveActiveCell(window, grid, grid->activeColumn - 1, grid->activeRow); return 0;
    case VK_RIGHT: moveActiveCell(window, grid, grid->activeColumn + 1, grid->activeRow); return 0;
    case VK_UP:    moveActiveCell(window, grid, grid->activeColumn, grid->activeRow - 1); return 0;
    case VK_DOWN:  moveActiveCell(window, grid, grid->activeColumn, grid->activeRow + 1); return 0;
    }
    return DefWindowProcA(window, WM_KEYDOWN, key, lp);
}

static void onFocusChange(HWND window)
{
    GridState *grid = gridFromWindow(window);
    if (grid != NULL) gridInvalidateCell(window, grid, grid->activeColumn, grid->activeRow);
}

static void onSetFont(HWND window, HFONT font, BOOL redraw)
{
    GridState *grid = gridFromWindow(window);
    if (grid == NULL) return;
    grid->font = font;
    if (redraw) InvalidateRect(window, NULL, TRUE);
}

static LRESULT onGetFont(HWND window)
{
    GridState *grid = gridFromWindow(window);
    return grid != NULL ? (LRESULT)grid->font : 0;
}

static LRESULT onNcCreate(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    GridState *grid = new (std::nothrow) GridState;
    if (grid == NULL) return FALSE;
    SetWindowLongPtrA(window, GRID_WL_STATE, reinterpret_cast<LONG_PTR>(grid));
    return DefWindowProcA(window, msg, wp, lp);
}

static void onNcDestroy(HWND window)
{
    GridState *grid = gridFromWindow(window);
    SetWindowLongPtrA(window, GRID_WL_STATE, 0);
    delete grid;
}

static LRESULT CALLBACK gridWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCCREATE:      return onNcCreate(window, msg, wp, lp);
    case WM_NCDESTROY:     onNcDestroy(window); return 0;
    case WM_PAINT:         onPaint(window); return 0;
    case WM_PRINTCLIENT:   paintGrid(window, (HDC)wp); return 0;
    case WM_ERASEBKGND:    return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: onButtonDown(window, (short)LOWORD(lp), (short)HIWORD(lp)); return 0;
    case WM_KEYDOWN:       return onKeyDown(window, (UINT)wp, lp);
    case WM_GETDLGCODE:    return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:     onFocusChange(window); return 0;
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
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = gridWndProc;
    wc.cbWndExtra = GRID_WINDOW_EXTRA;
    wc.hInstance = library;
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = GRID_CLASS_NAME;
    g_gridAtom = RegisterClassExA(&wc);
    return g_gridAtom != 0;
}

void gridUnregisterClass(HINSTANCE library)
{
    if (g_gridAtom != 0) UnregisterClassA(GRID_CLASS_NAME, library);
    g_gridAtom = 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE library, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) return gridRegisterClass(library) ? TRUE : FALSE;
    if (reason == DLL_PROCESS_DETACH) gridUnregisterClass(library);
    return TRUE;
}
