// Editing inside the grid window (no child edit control takes the focus, so a subclass still
// reads the selection on WM_KILLFOCUS) and the drop-down list of list cells, a popup that is
// never activated: the grid keeps the focus and steers it with the keys.
#define SS32D25_BUILD
#include "grid_state.h"

#include "gc_chars.h"

#include <string.h>

// ---- the edit

static int clampOffset(const std::string &text, int at)
{
    // An offset below zero or past the end becomes the end of the text, so callers can pass an
    // untested limit and still get a usable position.
    if (at < 0 || at > (int)text.size()) return (int)text.size();
    // Never inside a double-byte character.
    int i = 0;
    // A trail byte can't be told apart on its own, so the walk has to start at the beginning of
    // the text. It stops at the last character start not past at: with a double-byte character at
    // offsets 1 and 2, an at of 2 gives 1.
    while (i < at) {
        const int n = gcCharLen(text.c_str() + i);
        if (n == 0 || i + n > at) break;
        i += n;
    }
    return i;
}

// Walks forward from the start, because stepping back one byte could land inside a double-byte
// character. With a single-byte character followed by a double-byte one, an at of 3 gives 1; an at
// of 0 stays 0.
static int previousChar(const std::string &text, int at)
{
    int i = 0, last = 0;
    while (i < at) {
        last = i;
        const int n = gcCharLen(text.c_str() + i);
        if (n == 0) break;
        i += n;
    }
    return last;
}

// A length of zero leaves the offset unchanged, so the caret can't run past the text.
static int nextChar(const std::string &text, int at)
{
    const int n = gcCharLen(text.c_str() + at);
    return at + (n > 0 ? n : 0);
}

// Starts an edit of the active cell. When the cell isn't editable it returns false and leaves the
// edit state as it was.
bool gridBeginEdit(HWND window, GridState *grid, bool replace, bool caretAtEnd)
{
    const int column = grid->activeColumn, row = grid->activeRow;
    if (!gridEditable(grid, column, row)) return false;
    GridEdit &edit = grid->edit;
    // A fresh GridEdit drops the selection and any half-received double-byte character of the
    // previous edit.
    edit = GridEdit();
    edit.active = true;
    edit.column = column;
    edit.row = row;
    // The original is taken even when typing replaces the text, since Escape writes it back from
    // here.
    edit.original = gridText(grid, column, row);
    edit.text = replace ? std::string() : edit.original;
    const GridLook look = gridLook(grid, column, row);
    // The type's limit counts only from 1 up to GRID_CELL_TEXT_MAX; zero or a larger value falls
    // back to that maximum.
    edit.maxLength = look.type.maxLength > 0 && look.type.maxLength <= GRID_CELL_TEXT_MAX
                         ? look.type.maxLength : GRID_CELL_TEXT_MAX;
    // A cell may hold more than the limit allows. The working text is cut at a character boundary,
    // while edit.original keeps the full length.
    if ((int)edit.text.size() > edit.maxLength) edit.text.resize((size_t)clampOffset(edit.text, edit.maxLength));
    edit.selStart = edit.selEnd = caretAtEnd ? (int)edit.text.size() : 0;
    gridInvalidate(window, grid);
    return true;
}

// Stores the text but leaves the edit active; gridEndEdit is what clears the flag. Unchanged text
// returns early, so no GRID_MSG_EDITEND goes out for it.
void gridCommitEdit(HWND window, GridState *grid)
{
    GridEdit &edit = grid->edit;
    if (!edit.active) return;
    GridCell *cell = gridMakeCell(grid, edit.column, edit.row);
    if (cell == NULL || cell->text == edit.text) return;
    cell->text = edit.text;
    gridInvalidate(window, grid);
    // The notification comes last, when the cell already holds the new text.
    gridNotify(window, GRID_MSG_EDITEND, edit.column, edit.row);
}

// Both outcomes go through gridCommitEdit. On cancel the original is committed, which does nothing
// if the cell still holds it, but writes it back and notifies if an earlier commit had stored
// other text.
void gridEndEdit(HWND window, GridState *grid, bool keep)
{
    if (!grid->edit.active) return;
    if (keep) {
        gridCommitEdit(window, grid);
    } else {
        // Escape: the cell gets back what it held when the edit began.
        grid->edit.text = grid->edit.original;
        gridCommitEdit(window, grid);
    }
    // Cleared only after the commit, because gridCommitEdit does nothing once the edit is
    // inactive.
    grid->edit.active = false;
    gridInvalidate(window, grid);
}

// The single path for typing, deleting and pasting; an empty text deletes the selection.
// Repainting is left to the caller.
void gridReplaceEditSelection(GridState *grid, const char *text)
{
    GridEdit &edit = grid->edit;
    // selEnd is the caret and can lie before selStart after selecting to the left, so the two are
    // sorted first.
    int a = edit.selStart < edit.selEnd ? edit.selStart : edit.selEnd;
    int b = edit.selStart < edit.selEnd ? edit.selEnd : edit.selStart;
    a = clampOffset(edit.text, a);
    b = clampOffset(edit.text, b);
    std::string insert = text;
    // The bytes being replaced count as free: with a limit of 10, a text of 8 and 3 selected, room
    // is 5.
    const int room = edit.maxLength - ((int)edit.text.size() - (b - a));
    // Text that doesn't fit is shortened at a character boundary. With no room left it becomes
    // empty, yet the selection is still removed.
    if ((int)insert.size() > room) insert.resize((size_t)clampOffset(insert, room > 0 ? room : 0));
    edit.text.replace((size_t)a, (size_t)(b - a), insert);
    // The selection collapses to a caret just behind the inserted text.
    edit.selStart = edit.selEnd = a + (int)insert.size();
}

// The edit's selection to the clipboard as text; false when nothing is selected or the
// clipboard cannot be had.
static bool copySelection(HWND window, const GridEdit &edit)
{
    const int a = edit.selStart < edit.selEnd ? edit.selStart : edit.selEnd;
    const int b = edit.selStart < edit.selEnd ? edit.selEnd : edit.selStart;
    if (b <= a || !OpenClipboard(window)) return false;
    bool done = false;
    // The extra byte holds the terminator that CF_TEXT requires.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)(b - a) + 1)) {
        char *text = (char *)GlobalLock(block);
        memcpy(text, edit.text.c_str() + a, (size_t)(b - a));
        text[b - a] = '\0';
        GlobalUnlock(block);
        // Emptying waits until the block has been allocated, so a failed allocation leaves the old
        // clipboard content in place.
        EmptyClipboard();
        done = SetClipboardData(CF_TEXT, block) != NULL;
        // After a successful SetClipboardData the system owns the block, and freeing it here would
        // destroy the clipboard's data. Only a refused block is still ours.
        if (!done) GlobalFree(block);
    }
    CloseClipboard();
    return done;
}

// The clipboard's text up to its first line break (a cell holds one line).
static bool clipboardLine(HWND window, std::string *out)
{
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(window)) return false;
    bool got = false;
    // This handle belongs to the clipboard: it is locked and unlocked but must not be freed.
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char *text = (const char *)GlobalLock(block)) {
            // The block's size bounds the scan, in case another program left out the terminator.
            const SIZE_T size = GlobalSize(block);
            size_t n = 0;
            while (n < size && text[n] && text[n] != '\r' && text[n] != '\n') ++n;
            out->assign(text, n);
            GlobalUnlock(block);
            got = true;
        }
    }
    CloseClipboard();
    return got;
}

// True means the message was handled, even if nothing was copied or pasted. False is returned only
// without an active edit or for another message.
bool gridEditClipboard(HWND window, GridState *grid, UINT message)
{
    GridEdit &edit = grid->edit;
    if (!edit.active) return false;
    switch (message) {
    case WM_COPY:
        copySelection(window, edit);
        return true;
    case WM_CUT:
        // The text is removed only once it has reached the clipboard, so a failed copy loses
        // nothing.
        if (copySelection(window, edit)) gridReplaceEditSelection(grid, "");
        break;
    case WM_PASTE: {
        std::string text;
        // Without clipboard text the selection stays as it is, rather than being replaced by
        // nothing.
        if (!clipboardLine(window, &text)) return true;
        // Control characters would not show in a cell; they become blanks.
        for (char &c : text)
            if ((unsigned char)c < 0x20 || c == 0x7F) c = ' ';
        gridReplaceEditSelection(grid, text.c_str());
        break;
    }
    default:
        return false;
    }
    gridInvalidate(window, grid);
    return true;
}

// selEnd is the moving end and selStart the anchor. Extending leaves the anchor alone: from a
// caret at 2, a shifted step right over a single-byte character selects 2 to 3.
static void moveCaret(GridEdit &edit, int to, bool extend)
{
    edit.selEnd = to;
    if (!extend) edit.selStart = to;
}

// Returns true when the key was used up. It expects a running edit, since only the clipboard and
// ending calls test edit.active themselves.
bool gridEditKey(HWND window, GridState *grid, UINT key)
{
    GridEdit &edit = grid->edit;
    // GetKeyState sets the high bit of its result while a key is down, which makes the value
    // negative.
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    // The clipboard keys of an edit control.
    if (control && !shift && (key == 'C' || key == VK_INSERT)) return gridEditClipboard(window, grid, WM_COPY);
    if (control && !shift && key == 'X') return gridEditClipboard(window, grid, WM_CUT);
    if ((control && !shift && key == 'V') || (shift && !control && key == VK_INSERT))
        return gridEditClipboard(window, grid, WM_PASTE);
    if (shift && !control && key == VK_DELETE) return gridEditClipboard(window, grid, WM_CUT);
    switch (key) {
    case VK_LEFT:  moveCaret(edit, previousChar(edit.text, edit.selEnd), shift); break;
    case VK_RIGHT: moveCaret(edit, nextChar(edit.text, edit.selEnd), shift); break;
    case VK_HOME:  moveCaret(edit, 0, shift); break;
    case VK_END:   moveCaret(edit, (int)edit.text.size(), shift); break;
    case VK_DELETE:
        // Without a selection, the next character is selected first, so the same replace call
        // deletes it. At the end of the text the selection stays empty and nothing goes.
        if (edit.selStart == edit.selEnd) edit.selEnd = nextChar(edit.text, edit.selEnd);
        gridReplaceEditSelection(grid, "");
        break;
    case VK_ESCAPE:
        gridEndEdit(window, grid, false);
        return true;
    case VK_RETURN: {
        // The edit must end before the active cell moves, so that the text is stored first.
        gridEndEdit(window, grid, true);
        if (!gridOption(grid, GRID_OPT_ENTERMOVES)) return true;
        int column = grid->activeColumn, row = grid->activeRow;
        switch (grid->enterAction) {
        case GRID_ENTER_DOWN: ++row; break;
        case GRID_ENTER_RIGHT: ++column; break;
        case GRID_ENTER_NEXT:
            // Past the last column the move wraps to the next row: with 5 columns, column 5 of row
            // 2 leads to column 1 of row 3.
            if (++column > grid->columns) { column = 1; ++row; }
            break;
        default: return true;
        }
        // A target outside the data cells, such as below the last row, is dropped; the active cell
        // stays and the key still counts as used.
        if (gridDataCell(grid, column, row)) gridMoveActive(window, grid, column, row, GRID_MOVE_KEY);
        return true;
    }
    default:
        return false;  // the grid moves, which ends the edit
    }
    gridInvalidate(window, grid);
    return true;
}

// Takes one byte at a time, so a double-byte character arrives in two calls.
void gridEditChar(HWND window, GridState *grid, unsigned char c)
{
    GridEdit &edit = grid->edit;
    if (c == '\b') {
        // Backspace selects the character before the caret and deletes it through the common path.
        // At offset 0 the selection stays empty.
        if (edit.selStart == edit.selEnd) edit.selStart = previousChar(edit.text, edit.selEnd);
        gridReplaceEditSelection(grid, "");
    } else if (edit.pendingLead != 0) {
        // Both bytes go in together, so the text never holds a lone lead byte between the two
        // calls.
        const char pair[3] = {edit.pendingLead, (char)c, 0};
        edit.pendingLead = 0;
        gridReplaceEditSelection(grid, pair);
    } else if (gcIsLead(c)) {
        // Nothing visible has changed yet, hence the return without a repaint.
        edit.pendingLead = (char)c;
        return;
    } else if (c >= 0x20 && c != 0x7F) {
        char one[2] = {(char)c, 0};
        // Only the letters a to z are raised; bytes above them and double-byte characters pass
        // unchanged.
        if (grid->edit.column > 0 && (gridLook(grid, edit.column, edit.row).type.style & GRID_EDIT_UPPERCASE) &&
            c >= 'a' && c <= 'z')
            one[0] = (char)(c - 'a' + 'A');
        gridReplaceEditSelection(grid, one);
    } else {
        return;
    }
    gridInvalidate(window, grid);
}

// Measures with whatever font is selected in dc, so the caller has to select the cell's font
// first.
void gridPaintEdit(HDC dc, const GridState *grid, RECT r, bool focused)
{
    const GridEdit &edit = grid->edit;
    const char *text = edit.text.c_str();
    const int a = edit.selStart < edit.selEnd ? edit.selStart : edit.selEnd;
    const int b = edit.selStart < edit.selEnd ? edit.selEnd : edit.selStart;
    SIZE before = {0, 0}, upToEnd = {0, 0}, caret = {0, 0};
    // Each width is measured from the start of the text, which turns byte offsets into pixel
    // positions for the selection and the caret.
    GetTextExtentPoint32A(dc, text, a, &before);
    GetTextExtentPoint32A(dc, text, b, &upToEnd);
    GetTextExtentPoint32A(dc, text, edit.selEnd, &caret);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // Scroll the text left so that the caret stays in the cell.
    const int room = r.right - r.left - 2;
    // With a room of 80 and the caret at 100, the text shifts left by 20 and the caret lands at
    // 80, still inside the cell. The 2 pixels kept back leave space for the bar.
    const int shift = caret.cx > room ? caret.cx - room : 0;
    const int top = r.top + (r.bottom - r.top - tm.tmHeight) / 2;
    // Saving the DC lets RestoreDC undo the clipping and the colours set below.
    const int save = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    TextOutA(dc, r.left - shift, top, text, (int)edit.text.size());
    // The selected part is drawn a second time over the full text, with its own background, and
    // clipped to its own rectangle.
    if (b > a) {
        RECT mark = {r.left - shift + before.cx, top, r.left - shift + upToEnd.cx, top + tm.tmHeight};
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        ExtTextOutA(dc, mark.left, top, ETO_OPAQUE | ETO_CLIPPED, &mark, text + a, b - a, NULL);
    }
    if (focused) {
        RECT bar = {r.left - shift + caret.cx, top, r.left - shift + caret.cx + 1, top + tm.tmHeight};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    RestoreDC(dc, save);
}

// ---- the drop-down list

static HINSTANCE g_listLibrary = NULL;

// The column's own setting wins over the grid's, and the default applies when neither is above
// zero.
static int listLines(const GridState *grid, int column)
{
    const int lines = grid->cols[(size_t)column].listLines > 0 ? grid->cols[(size_t)column].listLines
                                                                : grid->listLines;
    return lines > 0 ? lines : GRID_DEFAULT_LIST_LINES;
}

// Opening, hit testing and painting all use this height, so they agree on where an item lies. A
// row height of 20 gives 16, and so does one of 8 or less.
static int itemHeight(const GridState *grid)
{
    return grid->rowHeight > 8 ? grid->rowHeight - 4 : 16;
}

// Opens the list below the active cell. It fails if a list is already open, the cell is locked or
// not a combo, the grid is in another mode, or the cell has no rectangle.
bool gridOpenList(HWND window, GridState *grid)
{
    const int column = grid->activeColumn, row = grid->activeRow;
    if (grid->list != NULL || !gridDataCell(grid, column, row) || grid->mode != GRID_MODE_NORMAL) return false;
    const GridLook look = gridLook(grid, column, row);
    if (look.type.kind != GRID_KIND_COMBO || look.locked) return false;
    const std::vector<std::string> &items = gridItems(grid, column, row);
    RECT cell;
    if (!gridCellRect(window, grid, column, row, &cell)) return false;
    const int count = (int)items.size();
    // With a limit of 8, 3 items give 3 lines and 20 give 8 plus a scroll bar. An empty list still
    // gets one blank line.
    const int shown = count < listLines(grid, column) ? (count > 0 ? count : 1) : listLines(grid, column);
    POINT corner = {cell.left, cell.bottom};
    ClientToScreen(window, &corner);
    HWND owner = GetAncestor(window, GA_ROOT);
    // The grid window is passed as the creation parameter, which WM_NCCREATE stores so the list
    // can find its grid. The 2 added pixels make up for the border.
    grid->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, GRID_LIST_CLASS_NAME, "",
                                 WS_POPUP | WS_BORDER | (count > shown ? WS_VSCROLL : 0), corner.x,
                                 corner.y, cell.right - cell.left, shown * itemHeight(grid) + 2, owner,
                                 NULL, g_listLibrary, window);
    if (grid->list == NULL) return false;
    const GridCell *own = gridCell(grid, column, row);
    // A cell without a record of its own starts with -1, meaning no item is highlighted.
    grid->listHighlight = own != NULL ? own->listIndex : -1;
    // Scrolls just far enough to show the highlighted item as the last line: item 9 with 8 lines
    // gives a top of 2.
    grid->listTop = grid->listHighlight >= shown ? grid->listHighlight - shown + 1 : 0;
    // SW_SHOWNA shows the window without activating it, so the focus stays with the grid.
    ShowWindow(grid->list, SW_SHOWNA);
    gridInvalidate(window, grid);
    return true;
}

void gridCloseList(GridState *grid)
{
    if (grid->list == NULL) return;
    HWND list = grid->list;
    // Cleared before the window is destroyed, so messages sent during destruction no longer find a
    // grid through listGrid, and a nested close returns at once.
    grid->list = NULL;
    DestroyWindow(list);
}

// An index outside the items changes nothing and leaves the list open. A valid one notifies even
// if the same item was already chosen.
void gridPickItem(HWND window, GridState *grid, int index)
{
    const int column = grid->activeColumn, row = grid->activeRow;
    const std::vector<std::string> &items = gridItems(grid, column, row);
    if (index < 0 || index >= (int)items.size()) return;
    // Copied because items is only a reference, and gridMakeCell may change what lies behind it.
    const std::string text = items[(size_t)index];
    GridCell *cell = gridMakeCell(grid, column, row);
    cell->listIndex = index;
    cell->text = text;
    gridCloseList(grid);
    gridInvalidate(window, grid);
    gridNotify(window, GRID_MSG_EDITEND, column, row);
}

// Callers may pass an index outside the list, which is brought to the nearest item. Moving up from
// -1 therefore gives item 0.
static void highlight(GridState *grid, int index)
{
    const int count = (int)gridItems(grid, grid->activeColumn, grid->activeRow).size();
    if (count == 0) return;
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    grid->listHighlight = index;
    const int shown = listLines(grid, grid->activeColumn);
    // Scrolls by the least amount needed: with 8 lines and a top of 0, item 8 moves the top to 1.
    if (index < grid->listTop) grid->listTop = index;
    if (index >= grid->listTop + shown) grid->listTop = index - shown + 1;
    if (grid->list != NULL) InvalidateRect(grid->list, NULL, FALSE);
}

bool gridListKey(HWND window, GridState *grid, UINT key)
{
    switch (key) {
    case VK_UP: highlight(grid, grid->listHighlight - 1); return true;
    case VK_DOWN: highlight(grid, grid->listHighlight + 1); return true;
    case VK_PRIOR: highlight(grid, grid->listHighlight - listLines(grid, grid->activeColumn)); return true;
    case VK_NEXT: highlight(grid, grid->listHighlight + listLines(grid, grid->activeColumn)); return true;
    case VK_HOME: highlight(grid, 0); return true;
    // Any number beyond the last item would do, since highlight clamps it.
    case VK_END: highlight(grid, 0x7FFFFFFF); return true;
    case VK_RETURN:
        // Return with nothing highlighted only closes the list and leaves the cell unchanged.
        if (grid->listHighlight >= 0) gridPickItem(window, grid, grid->listHighlight);
        else gridCloseList(grid);
        return true;
    // These keys are used up by closing the list, so the caller sees them as handled.
    case VK_ESCAPE: case VK_F4: case VK_TAB:
        gridCloseList(grid);
        gridInvalidate(window, grid);
        return true;
    }
    return false;
}

// Returns NULL unless the grid still names this window as its list. That covers messages during
// creation, before grid->list is set, and during closing, after it is cleared.
static GridState *listGrid(HWND list, HWND *window)
{
    *window = (HWND)GetWindowLongPtrA(list, GWLP_USERDATA);
    GridState *grid = gridFromWindow(*window);
    return grid != NULL && grid->list == list ? grid : NULL;
}

// With a top of 2 and a height of 16, a y of 40 gives item 4. The blank area below the last item
// gives -1.
static int listItemAt(HWND list, int y)
{
    HWND window;
    GridState *grid = listGrid(list, &window);
    if (grid == NULL) return -1;
    const int index = grid->listTop + y / itemHeight(grid);
    return index < (int)gridItems(grid, grid->activeColumn, grid->activeRow).size() ? index : -1;
}

static void paintList(HWND list)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a grid, as the area would otherwise stay invalid
    // and WM_PAINT would keep coming.
    HDC dc = BeginPaint(list, &ps);
    HWND window;
    GridState *grid = listGrid(list, &window);
    RECT client;
    GetClientRect(list, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    if (grid != NULL) {
        const std::vector<std::string> &items = gridItems(grid, grid->activeColumn, grid->activeRow);
        const GridLook look = gridLook(grid, grid->activeColumn, grid->activeRow);
        HGDIOBJ old = SelectObject(dc, look.font ? (HGDIOBJ)look.font : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        const int h = itemHeight(grid);
        // Goes on until an item would start below the client area, so a partly visible last line
        // is drawn too.
        for (int i = grid->listTop, y = 0; i < (int)items.size() && y < client.bottom; ++i, y += h) {
            RECT r = {0, y, client.right, y + h};
            const bool marked = i == grid->listHighlight;
            FillRect(dc, &r, GetSysColorBrush(marked ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            SetTextColor(dc, GetSysColor(marked ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            r.left += 3;
            DrawTextA(dc, items[(size_t)i].c_str(), (int)items[(size_t)i].size(), &r,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        // The font belongs to the grid or the system, so the previous one goes back before the DC
        // is released.
        SelectObject(dc, old);
    }
    EndPaint(list, &ps);
}

static LRESULT CALLBACK listWndProc(HWND list, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND window;
    switch (msg) {
    case WM_NCCREATE:
        // Storing happens here, early in creation, so later messages can look up the grid window.
        // The break lets DefWindowProcA return the result that allows creation to continue.
        SetWindowLongPtrA(list, GWLP_USERDATA,
                          (LONG_PTR)reinterpret_cast<CREATESTRUCTA *>(lp)->lpCreateParams);
        break;
    // Clicking an item must not activate the popup, or the grid's window would lose the
    // activation.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_SETFOCUS:
        // The list never keeps the focus: its grid steers it.
        if (listGrid(list, &window) != NULL) SetFocus(window);
        return 0;
    case WM_PAINT: paintList(list); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
        // Keys that reach the list (a window manager may give it the input) steer its grid.
        if (listGrid(list, &window) != NULL) return SendMessageA(window, msg, wp, lp);
        return 0;
    case WM_MOUSEMOVE: {
        GridState *grid = listGrid(list, &window);
        // The cast to short keeps the sign of the coordinate.
        const int index = listItemAt(list, (short)HIWORD(lp));
        // Skipping the item already highlighted avoids a repaint for every small mouse movement.
        if (grid != NULL && index >= 0 && index != grid->listHighlight) highlight(grid, index);
        return 0;
    }
    case WM_LBUTTONUP: {
        GridState *grid = listGrid(list, &window);
        const int index = listItemAt(list, (short)HIWORD(lp));
        if (grid != NULL && index >= 0) gridPickItem(window, grid, index);
        return 0;
    }
    case WM_VSCROLL: {
        GridState *grid = listGrid(list, &window);
        if (grid == NULL) return 0;
        const int count = (int)gridItems(grid, grid->activeColumn, grid->activeRow).size();
        const int shown = listLines(grid, grid->activeColumn);
        // Scrolling moves only the visible part; the highlighted item stays the same.
        int top = grid->listTop + (LOWORD(wp) == SB_LINEUP ? -1 : LOWORD(wp) == SB_LINEDOWN ? 1 : 0);
        // With 20 items and 8 lines the top ends at 12. A list shorter than the page gives a
        // negative number here, which the next line turns into 0.
        if (top > count - shown) top = count - shown;
        grid->listTop = top < 0 ? 0 : top;
        InvalidateRect(list, NULL, FALSE);
        return 0;
    }
    }
    return DefWindowProcA(list, msg, wp, lp);
}

bool gridRegisterListClass(HINSTANCE library)
{
    WNDCLASSEXA wc;
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    // CS_SAVEBITS asks the system to keep the pixels under the popup, so closing it can often
    // restore them without repainting the windows below.
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = listWndProc;
    wc.hInstance = library;
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = GRID_LIST_CLASS_NAME;
    // Kept for gridOpenList, which must create the window with the same instance the class was
    // registered for. Registration therefore has to come first.
    g_listLibrary = library;
    return RegisterClassExA(&wc) != 0;
}

// Windows refuses to unregister a class while a window of it exists, so open lists have to be
// closed beforehand.
void gridUnregisterListClass(HINSTANCE library)
{
    UnregisterClassA(GRID_LIST_CLASS_NAME, library);
}
