// gridhost: a window with one grid set up the way the console's dialogs set theirs up, for
// the screenshot scene "grid" (scripts/shots/grid.sh): a header row and column, locked rows,
// a hidden and a greyed column, long Japanese texts, edit and drop-down cells, blocks
// selected by header clicks.
#include <windows.h>

#include <string>

#include "ss32d25.h"

namespace {

// Child window id of the grid; WM_SETFOCUS finds the grid again through it.
const int kGridId = 100;
// Filled in WinMain before the window is created, because CreateWindowA runs WM_CREATE, and with
// it FillGrid, before it returns.
HMODULE g_grid = NULL;

// Looks the export up by ordinal at each use: MAKEINTRESOURCEA puts the number where
// GetProcAddress expects a name. Fn must match the export's real signature, as the casts switch
// off the compiler's check.
template <typename Fn>
Fn Call(int ordinal)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(g_grid, MAKEINTRESOURCEA(ordinal))));
}

// The texts are written here in UTF-8 and shown in the process's code page (932 under the
// scenes' Japanese locale).
std::string Local(const char *utf8)
{
    // The length -1 makes both conversions take in the terminator, so the result is a C string.
    // 512 UTF-16 units need at most 1024 bytes in a double-byte code page. A text that does not
    // fit or convert comes back as its UTF-8 bytes.
    wchar_t wide[512];
    char local[1024];
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 512);
    if (n <= 0 || WideCharToMultiByte(CP_ACP, 0, wide, -1, local, sizeof local, NULL, NULL) <= 0) return utf8;
    return local;
}

void SetText(HWND grid, int column, int row, const char *utf8)
{
    Call<GridSetCellTextFn>(GRID_ORD_SETCELLTEXT)(grid, column, row, Local(utf8).c_str());
}

// The counts come first, since the widths, types and texts that follow address cells by column and
// row. Data columns and rows count from 1.
void FillGrid(HWND grid)
{
    Call<GridSetCountFn>(GRID_ORD_SETCOLUMNCOUNT)(grid, 6);
    Call<GridSetCountFn>(GRID_ORD_SETROWCOUNT)(grid, 40);
    GridSetSizeFn width = Call<GridSetSizeFn>(GRID_ORD_SETCOLUMNWIDTH);
    GridSetSizeFn height = Call<GridSetSizeFn>(GRID_ORD_SETROWHEIGHT);
    // Index 0 is the header column, so widths[c] belongs to data column c without a shift: column
    // 3 gets 210.
    const int widths[] = {40, 90, 70, 210, 0 /* hidden */, 60, 70};
    for (int c = 0; c <= 6; ++c) width(grid, c == 0 ? GRID_HEADER : c, widths[c]);
    height(grid, GRID_ALL, 22);
    height(grid, GRID_HEADER, 24);
    const char *headers[] = {"ユーザー", "状態", "説明", "(隠し列)", "無視", "並び順"};
    // The headers array starts at 0 and the columns at 1, so the hidden column 4 takes headers[3].
    for (int c = 1; c <= 6; ++c) SetText(grid, c, GRID_HEADER, headers[c - 1]);
    const char *users[] = {"admin", "reader", "planner", "田中", "鈴木", "佐藤", "高橋", "伊藤"};
    const char *notes[] = {"スーパーバイザー（変更できません）", "読み取り専用のユーザー",
                           "計画担当：データベースの計算とデータ ロードを行います",
                           "予算アプリケーションの管理者", "説明のない行", "データ ロード ルールの編集者",
                           "とても長い説明文はセルの端で切れて、最後に省略記号が付きます",
                           "仮のユーザー"};
    GRIDCELLTYPE combo = {};
    Call<GridBuildComboTypeFn>(GRID_ORD_BUILDCOMBOTYPE)(grid, &combo, 0, Local("昇順\t降順\t(なし)").c_str());
    GRIDCELLTYPE note = {};
    Call<GridBuildStaticTypeFn>(GRID_ORD_BUILDSTATICTYPE)(grid, &note, GRID_STATIC_SINGLELINE | GRID_STATIC_LEFT);
    // Set between the build call and setType, because setType is handed the finished record.
    note.ellipsis = 1;
    GridSetCellTypeFn setType = Call<GridSetCellTypeFn>(GRID_ORD_SETCELLTYPE);
    setType(grid, 6, GRID_ALL, &combo);
    setType(grid, 3, GRID_ALL, &note);
    // The eight users and notes repeat: row 9 has (9 - 1) % 8 = 0 and shows the first again.
    // Column 6 gets texts that are items of its drop-down list.
    for (int r = 1; r <= 40; ++r) {
        SetText(grid, 1, r, users[(r - 1) % 8]);
        SetText(grid, 2, r, r % 3 == 0 ? "無効" : "有効");
        SetText(grid, 3, r, notes[(r - 1) % 8]);
        SetText(grid, 4, r, "hidden");
        SetText(grid, 5, r, r % 2 ? "はい" : "いいえ");
        SetText(grid, 6, r, r % 4 == 1 ? "降順" : "昇順");
    }
    // The first two rows are locked, as a manager locks rows it filled.
    GridLockCellsFn lock = Call<GridLockCellsFn>(GRID_ORD_LOCKCELLS);
    GridSetColorsFn colours = Call<GridSetColorsFn>(GRID_ORD_SETCOLORS);
    for (int r = 1; r <= 2; ++r) {
        lock(grid, GRID_ALL, r, TRUE);
        colours(grid, GRID_ALL, r, RGB(255, 255, 225), GRID_COLOR_DEFAULT);
    }
    colours(grid, 5, GRID_ALL, GRID_COLOR_DEFAULT, RGB(192, 192, 192));  // greyed, as ignored fields
    GridSetBoolOptionFn option = Call<GridSetBoolOptionFn>(GRID_ORD_SETBOOLOPTION);
    option(grid, GRID_OPT_HEADERBLOCKS, TRUE);
    option(grid, GRID_OPT_KEEPSELECTION, TRUE);
    option(grid, GRID_OPT_HSCROLL, FALSE);
    Call<GridSetValueFn>(GRID_ORD_SETACTIVEFRAME)(grid, 1);
    // Row 3 is the first row the lock loop above leaves open.
    Call<GridSetActiveCellFn>(GRID_ORD_SETACTIVECELL)(grid, 1, 3);
}

LRESULT CALLBACK HostProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE: {
        HWND grid = CreateWindowExA(0, GRID_CLASS_NAME, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP,
                                    8, 8, 560, 360, window, (HMENU)(INT_PTR)kGridId,
                                    GetModuleHandleA(NULL), NULL);
        // Answering -1 to WM_CREATE makes CreateWindowA return NULL, so WinMain ends with 1.
        if (grid == NULL) return -1;
        SendMessageA(grid, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
        FillGrid(grid);
        return 0;
    }
    case WM_SETFOCUS: SetFocus(GetDlgItem(window, kGridId)); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcA(window, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    g_grid = LoadLibraryA(GRID_LIBRARY_NAME);
    if (g_grid == NULL) return 1;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    // A system colour used as a class brush is given as its index plus 1.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "QorGridHost";
    RegisterClassA(&wc);
    HWND window = CreateWindowA("QorGridHost", "Grid test host", WS_OVERLAPPEDWINDOW, 20, 20, 600, 420,
                                NULL, NULL, instance, NULL);
    if (window == NULL) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT and -1 on an error; the test for more than 0 ends the loop
    // on both.
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
