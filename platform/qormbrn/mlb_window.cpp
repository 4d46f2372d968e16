// The "qORMbrList" window: list-box messages over its own rows, drawing each row from the
// owner's answer to the registered request, the mouse and the keys. Only rows in sight are
// asked for, so painting costs the same for any number of rows.
#define QORMBRN_BUILD
#include "mlb_state.h"

#include <new>

namespace {

const int kIndent = 14;  // pixels per level
const int kMark = 9;     // the open or closed box

MlbState *stateOf(HWND w) { return reinterpret_cast<MlbState *>(GetWindowLongPtrA(w, MLB_WL_STATE)); }

long rowCount(const MlbState *s) { return (long)s->rows.count(); }

// Counts whole rows, so a part row at the bottom is left out, and gives at least 1 so that paging
// still moves in a very low window. A 100-pixel client with 16-pixel rows gives 6.
int visibleRows(HWND w, const MlbState *s)
{
    RECT r;
    GetClientRect(w, &r);
    const int n = (r.bottom - r.top) / s->rowHeight;
    return n > 0 ? n : 1;
}

// The owner's answer for one row; false when the row does not exist.
bool askOwner(HWND w, MlbState *s, long row, MemberListItem *item)
{
    // Cleared first, so an owner that does not answer leaves text null and drawRow writes none.
    memset(item, 0, sizeof *item);
    item->control = w;
    if (row < 0 || row >= rowCount(s)) return false;
    SendMessageA(GetParent(w), s->selectMessage, (WPARAM)row, (LPARAM)item);
    return true;
}

// lp differs by code: the row number for MLBN_EXPAND and MLBN_COLLAPSE, the control's window
// handle for MLBN_SELCHANGE and MLBN_DBLCLK.
void notifyOwner(HWND w, int code, LPARAM lp)
{
    SendMessageA(GetParent(w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), code), lp);
}

void updateScrollBars(HWND w, MlbState *s)
{
    if (!s->redraw) return;
    RECT r;
    GetClientRect(w, &r);
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // nMax is the last row, not the count. Windows stops the thumb at nMax - nPage + 1: 10 rows
    // with 4 in sight give 9 - 4 + 1 = 6, the same limit as in setTop.
    si.nMax = rowCount(s) > 0 ? (int)rowCount(s) - 1 : 0;
    si.nPage = (UINT)visibleRows(w, s);
    si.nPos = (int)s->top;
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    si.nMax = s->hExtent > 0 ? s->hExtent - 1 : 0;
    si.nPage = (UINT)(r.right > 0 ? r.right : 1);
    si.nPos = s->hPos;
    SetScrollInfo(w, SB_HORZ, &si, TRUE);
}

void invalidate(HWND w, MlbState *s)
{
    if (s->redraw) InvalidateRect(w, NULL, TRUE);
}

// Keeps the top row within the rows, the last page full where there are enough rows.
void setTop(HWND w, MlbState *s, long top)
{
    const long last = rowCount(s) - visibleRows(w, s);
    if (top > last) top = last;
    if (top < 0) top = 0;
    // An unchanged top returns before the scroll bars are touched, so callers that changed the row
    // count or the window size update them themselves.
    if (top == s->top) return;
    s->top = top;
    updateScrollBars(w, s);
    invalidate(w, s);
}

void ensureVisible(HWND w, MlbState *s, long row)
{
    if (row < 0) return;
    // Scrolls no further than needed: with top 5, 6 rows in sight and row 12, top becomes 12 - 6 +
    // 1 = 7 and row 12 is the last whole row.
    if (row < s->top) setTop(w, s, row);
    else if (row >= s->top + visibleRows(w, s)) setTop(w, s, row - visibleRows(w, s) + 1);
}

void drawRow(HDC dc, HWND w, MlbState *s, long row, const RECT &box, bool focused)
{
    MemberListItem item;
    askOwner(w, s, row, &item);
    const bool selected = mlbIsSelected(s, row);
    SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &box, NULL, 0, NULL);
    int x = box.left + 2 + (item.indent > 0 ? item.indent : 0) * kIndent;
    const int mid = (box.top + box.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    if (item.state == MLB_STATE_EXPANDED || item.state == MLB_STATE_COLLAPSED) {
        RECT mark = {x, mid - kMark / 2, x + kMark, mid - kMark / 2 + kMark};
        FillRect(dc, &mark, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &mark, GetSysColorBrush(COLOR_GRAYTEXT));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        MoveToEx(dc, x + 2, mid, NULL);
        LineTo(dc, x + kMark - 2, mid);
        // The horizontal line alone marks an open row; this vertical one makes it a plus. With
        // kMark 9 it covers 5 pixels, mid - 2 to mid + 2, as LineTo leaves out its end point.
        if (item.state == MLB_STATE_COLLAPSED) {
            MoveToEx(dc, x + kMark / 2, mid - kMark / 2 + 2, NULL);
            LineTo(dc, x + kMark / 2, mid + kMark / 2 - 1);
        }
    } else {
        MoveToEx(dc, x + kMark / 2, mid, NULL);
        LineTo(dc, x + kMark, mid);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    x += kMark + 4;
    if (item.text) {
        const int len = (int)strlen(item.text);
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc, item.text, len, &size);
        TextOutA(dc, x, box.top + (s->rowHeight - size.cy) / 2, item.text, len);
        const int right = x + size.cx + 2 + s->hPos;
        if (right > s->hExtent) s->hExtent = right;
    }
    if (focused && row == s->caret) DrawFocusRect(dc, &box);
}

// Serves both WM_PAINT and WM_PRINTCLIENT. Moving the window origin by hPos does the horizontal
// scrolling, so the boxes must reach to client.right + hPos. Origin and font are put back because
// the DC of WM_PRINTCLIENT belongs to the sender.
void paint(HWND w, MlbState *s, HDC dc)
{
    RECT client;
    GetClientRect(w, &client);
    HGDIOBJ oldFont = SelectObject(dc, s->font ? s->font : GetStockObject(DEFAULT_GUI_FONT));
    SetWindowOrgEx(dc, s->hPos, 0, NULL);
    const int extent = s->hExtent;
    const bool focused = GetFocus() == w;
    int y = 0;
    for (long row = s->top; row < rowCount(s) && y < client.bottom; ++row, y += s->rowHeight) {
        RECT box = {0, y, client.right + s->hPos, y + s->rowHeight};
        drawRow(dc, w, s, row, box, focused);
    }
    // WM_ERASEBKGND paints nothing, so the area below the last row has to be filled here.
    RECT rest = {0, y, client.right + s->hPos, client.bottom};
    if (rest.top < rest.bottom) FillRect(dc, &rest, GetSysColorBrush(COLOR_WINDOW));
    SetWindowOrgEx(dc, 0, 0, NULL);
    SelectObject(dc, oldFont);
    if (s->hExtent != extent) updateScrollBars(w, s);
}

void onPaint(HWND w, MlbState *s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    paint(w, s, dc);
    EndPaint(w, &ps);
}

// The font is stored but never deleted here, so it stays the owner's. rowHeight is at least kMark
// + 4 = 13 to leave room for the mark, and must stay above zero because visibleRows and rowAt
// divide by it; a text height of 16 gives 18.
void setFont(HWND w, MlbState *s, HFONT font, BOOL redraw)
{
    s->font = font;
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    s->rowHeight = tm.tmHeight + 2 > kMark + 4 ? tm.tmHeight + 2 : kMark + 4;
    updateScrollBars(w, s);
    if (redraw) invalidate(w, s);
}

// With redraw off the two refresh calls return at once, so a bulk fill pays for the row store
// alone. Returns the row actually used: a row outside 0 to the count appends.
long onInsert(HWND w, MlbState *s, long row, void *member)
{
    const long at = mlbInsertRow(s, row, member);
    if (at != LB_ERR) {
        updateScrollBars(w, s);
        invalidate(w, s);
    }
    return at;
}

long onDelete(HWND w, MlbState *s, long row)
{
    if (!mlbDeleteRow(s, row)) return LB_ERR;
    // With fewer rows the old top may lie past the last full page, so it is clamped again.
    setTop(w, s, s->top);
    updateScrollBars(w, s);
    invalidate(w, s);
    return rowCount(s);
}

void onReset(HWND w, MlbState *s)
{
    mlbReset(s);
    updateScrollBars(w, s);
    invalidate(w, s);
}

LRESULT onSetSel(HWND w, MlbState *s, BOOL on, long row)
{
    if (!s->multi || !mlbSetSelected(s, row, on != FALSE)) return LB_ERR;
    if (row >= 0) s->caret = row;
    invalidate(w, s);
    return 0;
}

LRESULT onSetCurSel(HWND w, MlbState *s, long row)
{
    if (s->multi) return LB_ERR;
    // A row out of range clears the selection and returns -1, which equals LB_ERR; the caret
    // stays. No notification goes out, unlike a pick by mouse or key.
    if (row < -1 || row >= rowCount(s)) row = -1;
    s->current = row;
    if (row >= 0) {
        s->caret = row;
        ensureVisible(w, s, row);
    }
    invalidate(w, s);
    return row;
}

LRESULT onSetRedraw(HWND w, MlbState *s, BOOL on)
{
    s->redraw = on != FALSE;
    // Rows may have changed while the scroll bars and the picture were left alone, so top, bars
    // and picture are all brought up to date here.
    if (s->redraw) {
        setTop(w, s, s->top);
        updateScrollBars(w, s);
        InvalidateRect(w, NULL, TRUE);
    }
    return 0;
}

LRESULT onItemRect(HWND w, MlbState *s, long row, RECT *r)
{
    if (!r || row < 0 || row >= rowCount(s)) return LB_ERR;
    GetClientRect(w, r);
    r->top = (int)(row - s->top) * s->rowHeight;
    r->bottom = r->top + s->rowHeight;
    return 0;
}

long rowAt(HWND w, MlbState *s, int y)
{
    (void)w;
    if (y < 0) return -1;
    const long row = s->top + y / s->rowHeight;
    return row < rowCount(s) ? row : -1;
}

// Expand or collapse as the row's state allows; false when the row is a leaf.
bool toggleRow(HWND w, MlbState *s, long row, bool expand, bool collapse)
{
    // The state is asked from the owner each time, as the control keeps none. The notification is
    // a request: no rows are added or removed here, which is left to the owner's insert and delete
    // messages.
    MemberListItem item;
    if (!askOwner(w, s, row, &item)) return false;
    if (expand && item.state == MLB_STATE_COLLAPSED) notifyOwner(w, MLBN_EXPAND, row);
    else if (collapse && item.state == MLB_STATE_EXPANDED) notifyOwner(w, MLBN_COLLAPSE, row);
    else return false;
    return true;
}

// row must exist, since multi mode indexes the rows with it. There toggle flips the row's
// selection; without it just the caret moves and no MLBN_SELCHANGE is sent. In single mode the
// owner is told even when the same row is picked again.
void pickRow(HWND w, MlbState *s, long row, bool toggle)
{
    if (s->multi) {
        if (toggle) mlbSetSelected(s, row, !s->rows.at((size_t)row).selected);
        s->caret = row;
    } else {
        s->current = s->caret = row;
    }
    ensureVisible(w, s, row);
    InvalidateRect(w, NULL, TRUE);
    if (toggle || !s->multi) notifyOwner(w, MLBN_SELCHANGE, (LPARAM)w);
}

void onButtonDown(HWND w, MlbState *s, int x, int y)
{
    if (GetFocus() != w) SetFocus(w);
    const long row = rowAt(w, s, y);
    if (row < 0) return;
    MemberListItem item;
    askOwner(w, s, row, &item);
    // The mark's place as in drawRow, shifted by hPos into client coordinates, with 2 pixels of
    // tolerance on each side: indent 2 unscrolled gives 30, so x from 28 to 40 hits. On a leaf
    // toggleRow fails and the click picks the row.
    const int mark = 2 + (item.indent > 0 ? item.indent : 0) * kIndent - s->hPos;
    if (x >= mark - 2 && x < mark + kMark + 2 && toggleRow(w, s, row, true, true)) return;
    pickRow(w, s, row, true);
}

void onDoubleClick(HWND w, MlbState *s, int y)
{
    const long row = rowAt(w, s, y);
    if (row < 0) return;
    // A row that can open or close does so wherever in it the double click falls; a leaf reports
    // MLBN_DBLCLK instead.
    if (!toggleRow(w, s, row, true, true)) notifyOwner(w, MLBN_DBLCLK, (LPARAM)w);
}

void onKeyDown(HWND w, MlbState *s, UINT key)
{
    const long n = rowCount(s);
    if (n == 0) return;
    const long page = visibleRows(w, s);
    long to = s->caret < 0 ? 0 : s->caret;
    switch (key) {
    case VK_UP: to -= 1; break;
    case VK_DOWN: to += 1; break;
    case VK_PRIOR: to -= page; break;
    case VK_NEXT: to += page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_RIGHT: case VK_ADD: toggleRow(w, s, s->caret, true, false); return;
    case VK_LEFT: case VK_SUBTRACT: toggleRow(w, s, s->caret, false, true); return;
    case VK_SPACE: if (s->multi && s->caret >= 0) pickRow(w, s, s->caret, true); return;
    default: return;
    }
    // Steps past either end stop at the first or last row: caret 7 of 10 rows with a page of 6
    // gives 13, cut to 9. In multi mode these keys move just the caret, and Space does the
    // selecting.
    if (to < 0) to = 0;
    if (to >= n) to = n - 1;
    pickRow(w, s, to, !s->multi);
}

void onScroll(HWND w, MlbState *s, int bar, int code)
{
    SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(w, bar, &si);
    const int line = bar == SB_VERT ? 1 : 8;
    int pos = si.nPos;
    switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= (int)si.nPage; break;
    case SB_PAGEDOWN: pos += (int)si.nPage; break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
    }
    if (bar == SB_VERT) {
        setTop(w, s, pos);
        return;
    }
    RECT r;
    GetClientRect(w, &r);
    // most goes negative when everything fits, and pos then ends at 0. An extent of 500 in a
    // 300-pixel client allows 200, so a pos of 230 becomes 200.
    const int most = s->hExtent - r.right;
    s->hPos = pos > most ? (most > 0 ? most : 0) : (pos < 0 ? 0 : pos);
    updateScrollBars(w, s);
    invalidate(w, s);
}

LRESULT onCreate(HWND w, const CREATESTRUCTA *cs)
{
    MlbState *s = new (std::nothrow) MlbState;
    // Returning -1 from WM_CREATE makes the window creation fail.
    if (!s) return -1;
    s->multi = (cs->style & LBS_MULTIPLESEL) != 0;
    s->selectMessage = RegisterWindowMessageA(MLB_SELECT_MESSAGE);
    SetWindowLongPtrA(w, MLB_WL_STATE, (LONG_PTR)s);
    setFont(w, s, NULL, FALSE);
    return 0;
}

void onDestroy(HWND w, MlbState *s)
{
    // WM_NCDESTROY is the window's last message; with the slot cleared first, a message arriving
    // during or after the delete finds no state and goes to DefWindowProcA.
    SetWindowLongPtrA(w, MLB_WL_STATE, 0);
    delete s;
}

LRESULT listMessage(HWND w, MlbState *s, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    // Row numbers go through (int) so that a -1 sent in wp stays negative and means append here.
    case MLB_INSERTMEMBER: return onInsert(w, s, (long)(int)wp, (void *)lp);
    case MLB_DELETEROW: return onDelete(w, s, (long)(int)wp);
    case MLB_GETMEMBER:
    case LB_GETITEMDATA: return (long)(int)wp >= 0 && (long)(int)wp < rowCount(s) ? (LRESULT)s->rows.at(wp).member : -1;
    case LB_FINDSTRING: return s->rows.find((const void *)lp);
    case LB_RESETCONTENT: onReset(w, s); return 0;
    case LB_GETCOUNT: return rowCount(s);
    case LB_SETSEL: return onSetSel(w, s, (BOOL)wp, (long)(int)lp);
    case LB_GETSEL: return (long)(int)wp < rowCount(s) && (int)wp >= 0 ? mlbIsSelected(s, (long)(int)wp) : LB_ERR;
    case LB_GETSELCOUNT: return s->multi ? (LRESULT)s->selectedCount : LB_ERR;
    case LB_GETSELITEMS: return s->multi ? mlbSelectedRows(s, (int *)lp, (long)wp) : LB_ERR;
    case LB_SETCURSEL: return onSetCurSel(w, s, (long)(int)wp);
    case LB_GETCURSEL: return s->multi ? s->caret : s->current;
    case LB_SETTOPINDEX: setTop(w, s, (long)(int)wp); return 0;
    case LB_GETTOPINDEX: return s->top;
    case LB_SETCARETINDEX: if ((int)wp < 0 || (long)(int)wp >= rowCount(s)) return LB_ERR; s->caret = (long)(int)wp; invalidate(w, s); return 0;
    case LB_GETCARETINDEX: return s->caret;
    case LB_GETITEMRECT: return onItemRect(w, s, (long)(int)wp, (RECT *)lp);
    case LB_GETITEMHEIGHT: return s->rowHeight;
    case LB_ITEMFROMPOINT: return rowAt(w, s, (short)HIWORD(lp));
    case LB_SETHORIZONTALEXTENT: s->hExtent = (int)wp; updateScrollBars(w, s); return 0;
    case LB_GETHORIZONTALEXTENT: return s->hExtent;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

LRESULT CALLBACK mlbWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    // These two arrive before any state is stored; the null test below covers other early messages
    // and those after onDestroy.
    if (msg == WM_NCCREATE) return DefWindowProcA(w, msg, wp, lp);
    if (msg == WM_CREATE) return onCreate(w, reinterpret_cast<CREATESTRUCTA *>(lp));
    MlbState *s = stateOf(w);
    if (!s) return DefWindowProcA(w, msg, wp, lp);
    switch (msg) {
    case WM_PAINT: onPaint(w, s); return 0;
    case WM_PRINTCLIENT: paint(w, s, (HDC)wp); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: setTop(w, s, s->top); updateScrollBars(w, s); return 0;
    case WM_SETFONT: setFont(w, s, (HFONT)wp, (BOOL)LOWORD(lp)); return 0;
    case WM_GETFONT: return (LRESULT)s->font;
    case WM_SETREDRAW: return onSetRedraw(w, s, (BOOL)wp);
    case WM_SETFOCUS: case WM_KILLFOCUS: InvalidateRect(w, NULL, TRUE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: onButtonDown(w, s, (short)LOWORD(lp), (short)HIWORD(lp)); return 0;
    case WM_LBUTTONDBLCLK: onDoubleClick(w, s, (short)HIWORD(lp)); return 0;
    case WM_KEYDOWN: onKeyDown(w, s, (UINT)wp); return 0;
    case WM_VSCROLL: onScroll(w, s, SB_VERT, LOWORD(wp)); return 0;
    case WM_HSCROLL: onScroll(w, s, SB_HORZ, LOWORD(wp)); return 0;
    // One wheel notch is 120 and moves 3 rows: top 10 turned up by one notch gives 7.
    case WM_MOUSEWHEEL: setTop(w, s, s->top - 3 * (short)HIWORD(wp) / WHEEL_DELTA); return 0;
    case WM_NCDESTROY: onDestroy(w, s); return DefWindowProcA(w, msg, wp, lp);
    }
    return listMessage(w, s, msg, wp, lp);
}

}  // namespace

bool mlbRegisterClass(HINSTANCE module)
{
    WNDCLASSA wc;
    if (GetClassInfoA(module, MLB_WINDOW_CLASS, &wc)) return true;
    memset(&wc, 0, sizeof wc);
    // CS_GLOBALCLASS lets other modules of the process create the control by name, and without
    // CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive. The two redraw styles repaint on a resize, so
    // WM_SIZE need not invalidate.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = mlbWndProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = module;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = MLB_WINDOW_CLASS;
    // A class that was registered between the check above and this call counts as success.
    return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
