// Shows the resources of wembrick.DLL for screenshots:
//   wembrick_show dialog <name or page id> <rect file> [--hidden]
//   wembrick_show images <rect file>
// The window stays up until it is closed; its screen rectangle goes to the rect file
// once it has been painted.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Drawn in this order, one grid cell per entry, so adding a name moves what follows. The 52 names
// fill seven rows of 7 and part of an eighth; up to four more fit before the cursors drop a row
// and the fixed window height in ShowImages has to grow.
const char *const kIcons[] = {
    "OUTLINE_ICON", "VERIFYDLGICON", "FILEOPENICON", "FILESAVEICON", "PRINTICON", "CUTICON",
    "COPYICON", "PASTECHILDICON", "PASTESIBLINGICON", "DELETEICON", "UNDOICON", "ADDCHILDICON",
    "ADDSIBLINGICON", "SORTCHILDRENICON", "SORTDESCICON", "FORMULAICON", "VERIFYICON",
    "DICTIONARYICON", "CURRENCYTOOLICON", "ADDICON", "SUBICON", "MULTICON", "DIVICON",
    "PERCENTICON", "IGNOREICON", "NONEICON", "RATIOICON", "SHARESTOREICON", "SHAREVIRTSTOREICON",
    "SHAREVIRTNOSTOREICON", "SHARENEVERICON", "SHARELABELICON", "SHARESHAREICON",
    "ATYPETBNONEICON", "ATYPETBFIRSTICON", "ATYPETBLASTICON", "ATYPETBAVGICON",
    "VARREPTEXPENSEICON", "SKIPNONEICON", "SKIPMISSICON", "SKIPZEROICON", "SKIPBOTHICON",
    "ACCOUNTICON", "TIMEICON", "COUNTRYICON", "CURPARTICON", "RELPARTICON", "ATTRIBUTEICON",
    "ABOOLEANICON", "ANUMERICICON", "ADATEICON", "ATEXTICON"};
const char *const kBitmaps[] = {"BITMAP_LEAF", "BITMAP_MINUS", "BITMAP_PLUS"};
const char *const kCursors[] = {"MOVECHILDCURSOR", "MOVESIBLINGCURSOR", "NOMOVECURSOR",
                                "PASTECHILDCURSOR", "PASTESIBLINGCURSOR"};

HMODULE g_library;
// Points into argv; main sets it before any window is created.
const char *g_rectFile;
// Set after the first write, so the repeating timer in main leaves the file alone from then on.
bool g_rectWritten;
// The outermost window, whose frame is measured: for a property page this is the host, not the
// page.
HWND g_top;

// Writes left, top, width and height on one line. If the temporary file cannot be opened, the flag
// stays clear and the next timer tick tries again.
void WriteRect(HWND hwnd)
{
    if (g_rectWritten)
        return;
    RECT r;
    GetWindowRect(hwnd, &r);
    char tmp[MAX_PATH + 8];
    // The text goes to a sibling file that is then moved over the real name, so a program waiting
    // for the rect file does not read a half-written line.
    std::snprintf(tmp, sizeof tmp, "%s.tmp", g_rectFile);
    FILE *f = std::fopen(tmp, "w");
    if (!f)
        return;
    std::fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    std::fclose(f);
    MoveFileExA(tmp, g_rectFile, MOVEFILE_REPLACE_EXISTING);
    g_rectWritten = true;
}

// Serves both modeless dialogs and pages. It ends the message loop instead of calling EndDialog,
// which is meant for modal dialogs.
INT_PTR CALLBACK ShowDlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:    if (LOWORD(wp) == IDCANCEL) PostQuitMessage(0); return TRUE;
    case WM_CLOSE:      PostQuitMessage(0); return TRUE;
    }
    (void)hwnd;
    return FALSE;
}

BOOL CALLBACK ShowHiddenChild(HWND child, LPARAM)
{
    ShowWindow(child, SW_SHOWNA);
    return TRUE;
}

// Closing the host lets DefWindowProcA destroy it, and the resulting WM_DESTROY ends the message
// loop.
LRESULT CALLBACK HostWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// A property page is a disabled child template: it is shown enabled inside a frame.
HWND CreatePage(LPCSTR name, const char *caption)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    wc.lpszClassName = "WembrickPageHost";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    // The 100 by 100 size is provisional: the page needs a parent before it can be created, and
    // its pixel size is known only afterwards.
    HWND host = CreateWindowExA(WS_EX_DLGMODALFRAME, "WembrickPageHost", caption,
                                WS_POPUP | WS_CAPTION | WS_SYSMENU, 20, 20, 100, 100, nullptr,
                                nullptr, wc.hInstance, nullptr);
    HWND page = CreateDialogParamA(g_library, name, host, ShowDlgProc, 0);
    if (!page)
        return nullptr;
    EnableWindow(page, TRUE);
    RECT r;
    GetWindowRect(page, &r);
    // Only the page's width and height matter here. AdjustWindowRectEx grows this client area by
    // the caption and borders, using the same styles as the host, so the page fits exactly.
    RECT frame = {0, 0, r.right - r.left, r.bottom - r.top};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    SetWindowPos(host, nullptr, 20, 20, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER);
    SetWindowPos(page, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(page, SW_SHOW);
    ShowWindow(host, SW_SHOW);
    return host;
}

// Returns 0 on success, 3 if the template is not found and 4 if no window could be created; main
// uses the value as the exit code.
int ShowDialog(const char *which, bool showHidden)
{
    LPCSTR name = which;
    // An argument that starts with a positive number is taken as an id, so "120" looks up resource
    // 120; a name starting with a letter gives 0 and is looked up as text.
    int id = std::atoi(which);
    if (id > 0)
        name = MAKEINTRESOURCEA(id);
    HRSRC res = FindResourceA(g_library, name, MAKEINTRESOURCEA(5));
    if (!res)
        return 3;
    const DWORD *tmpl = static_cast<const DWORD *>(LockResource(LoadResource(g_library, res)));
    // An extended template begins with the words 1 and 0xFFFF, read here as one DWORD, and holds
    // its style after the help id and extended style. A plain template starts with the style.
    DWORD style = (tmpl[0] == 0xFFFF0001u) ? tmpl[3] : tmpl[0];
    HWND top;
    HWND dlg;
    // A child template cannot stand alone on the desktop, so it gets a host. From here top is the
    // window to place and measure, and dlg the one that holds the controls.
    if (style & WS_CHILD) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "%s", which);
        top = CreatePage(name, caption);
        dlg = top ? GetWindow(top, GW_CHILD) : nullptr;
    } else {
        top = dlg = CreateDialogParamA(g_library, name, nullptr, ShowDlgProc, 0);
    }
    if (!top)
        return 4;
    if (showHidden)
        EnumChildWindows(dlg, ShowHiddenChild, 0);
    SetWindowPos(top, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    g_top = top;
    return 0;
}

// Repaints the whole client area each time; the window class has no background brush, so the fill
// below does the erasing.
void PaintImages(HWND hwnd, HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    SetBkMode(dc, TRANSPARENT);
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ old = SelectObject(dc, font);
    const int cellW = 150, cellH = 62, perRow = 7;
    int i = 0;
    // Turns a running index into a cell's top left corner: index 9 is column 2, row 1, giving x =
    // 308 and y = 70.
    auto cell = [&](int index, int &x, int &y) {
        x = 8 + (index % perRow) * cellW;
        y = 8 + (index / perRow) * cellH;
    };
    for (const char *name : kIcons) {
        int x, y;
        cell(i++, x, y);
        HICON icon = LoadIconA(g_library, name);
        // A resource that fails to load still keeps its cell and label, so the gap shows which
        // name is missing.
        if (icon)
            DrawIconEx(dc, x + (cellW - 32) / 2, y, icon, 32, 32, 0, nullptr, DI_NORMAL);
        RECT t = {x, y + 36, x + cellW - 4, y + cellH};
        DrawTextA(dc, name, -1, &t, DT_CENTER | DT_SINGLELINE);
    }
    // Rounds up to the start of a row: after 52 icons i becomes 56, so the cursors begin row 8.
    // The bitmaps follow on directly from 61.
    i = ((i + perRow - 1) / perRow) * perRow;
    for (const char *name : kCursors) {
        int x, y;
        cell(i++, x, y);
        // A window-coloured patch, 2 pixels larger than the cursor on each side, sets it off from
        // the grey background.
        RECT back = {x + (cellW - 36) / 2, y - 2, x + (cellW + 36) / 2, y + 34};
        FillRect(dc, &back, GetSysColorBrush(COLOR_WINDOW));
        HCURSOR cursor = LoadCursorA(g_library, name);
        if (cursor)
            DrawIconEx(dc, x + (cellW - 32) / 2, y, cursor, 32, 32, 0, nullptr, DI_NORMAL);
        RECT t = {x, y + 36, x + cellW - 4, y + cellH};
        DrawTextA(dc, name, -1, &t, DT_CENTER | DT_SINGLELINE);
    }
    for (const char *name : kBitmaps) {
        int x, y;
        cell(i++, x, y);
        HBITMAP bmp = LoadBitmapA(g_library, name);
        if (bmp) {
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ prev = SelectObject(mem, bmp);
            // Shows the top left 16 by 16 pixels at actual size, with a doubled copy beside them.
            BitBlt(dc, x + 20, y + 8, 16, 16, mem, 0, 0, SRCCOPY);
            StretchBlt(dc, x + 52, y, 32, 32, mem, 0, 0, 16, 16, SRCCOPY);
            // A bitmap cannot be deleted while it is selected into a device context, so the old
            // one goes back first. Unlike the shared icons and cursors, it must be deleted on
            // every paint.
            SelectObject(mem, prev);
            DeleteDC(mem);
            DeleteObject(bmp);
        }
        RECT t = {x, y + 36, x + cellW - 4, y + cellH};
        DrawTextA(dc, name, -1, &t, DT_CENTER | DT_SINGLELINE);
    }
    SelectObject(dc, old);
}

LRESULT CALLBACK ImagesWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintImages(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

int ShowImages()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ImagesWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WembrickImages";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    // Sized for 7 columns and 10 rows of the cells in PaintImages, whose last index, 63, falls in
    // row 9. The extra 24 and 48 allow for margins and frame; change both places together.
    HWND hwnd = CreateWindowA("WembrickImages", "wembrick images", WS_OVERLAPPED | WS_CAPTION,
                              20, 20, 7 * 150 + 24, 10 * 62 + 48, nullptr, nullptr, wc.hInstance,
                              nullptr);
    if (!hwnd)
        return 4;
    ShowWindow(hwnd, SW_SHOW);
    g_top = hwnd;
    return 0;
}

LRESULT CALLBACK MemberListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSA member = {};
    // Dialog controls are created for the DLL's module, so a class registered by this program must
    // be global to be found. Creating a dialog fails if a control's class is unknown, hence the
    // registration before any dialog is made.
    member.style = CS_GLOBALCLASS;
    member.lpfnWndProc = MemberListProc;
    member.hInstance = GetModuleHandleA(nullptr);
    member.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    member.lpszClassName = "qORMbrList";
    RegisterClassA(&member);
    g_library = LoadLibraryA("wembrick.DLL");
    if (!g_library)
        return 1;
    int rc;
    // Any other first argument takes the dialog path, where the rect file is the third argument
    // and --hidden counts only as the fourth.
    if (std::strcmp(argv[1], "images") == 0) {
        g_rectFile = argv[2];
        rc = ShowImages();
    } else {
        if (argc < 4)
            return 2;
        g_rectFile = argv[3];
        rc = ShowDialog(argv[2], argc > 4 && std::strcmp(argv[4], "--hidden") == 0);
    }
    if (rc != 0)
        return rc;
    MSG msg;
    // The delay gives the window time to paint before its rectangle is announced; elapsed time
    // decides this, not a paint message.
    SetTimer(nullptr, 0, 700, nullptr);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // A timer without a window has no procedure to receive its message, so it is handled here.
        // Timers owned by windows or controls are dispatched as usual.
        if (msg.message == WM_TIMER && !msg.hwnd) {
            WriteRect(g_top);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    FreeLibrary(g_library);
    return 0;
}
