// Memory of a wide, sparsely filled grid: 32,000 columns and 4,000 rows of one text each, in
// a column that moves along the row. Goal: a few MB at most, since an empty cell costs nothing;
// a row that reserved all its columns would take gigabytes. Prints the process's private
// memory before and after; exits non-zero when it cannot measure. --quick: one run.
#include <windows.h>
#include <psapi.h>

#include "bench_quick.h"

#include <cstdio>
#include <string>

#include "ss32d25.h"

namespace {

bool privateBytes(SIZE_T *out)
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&counters),
                              sizeof counters))
        return false;
    // Committed private memory; Wine may leave PrivateUsage empty and fill PagefileUsage.
    *out = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return *out != 0;
}

template <typename Fn>
Fn bind(HMODULE library, int ordinal)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal))));
}

}  // namespace

int main(int argc, char **argv)
{
    const int runs = qorBenchInit(argc, argv) ? 1 : 3;
    HMODULE library = LoadLibraryA(GRID_LIBRARY_NAME);
    if (library == NULL) {
        std::printf("no %s\n", GRID_LIBRARY_NAME);
        return 1;
    }
    auto setColumns = bind<GridSetCountFn>(library, GRID_ORD_SETCOLUMNCOUNT);
    auto setRows = bind<GridSetCountFn>(library, GRID_ORD_SETROWCOUNT);
    auto setText = bind<GridSetCellTextFn>(library, GRID_ORD_SETCELLTEXT);
    if (!setColumns || !setRows || !setText) {
        std::printf("the grid's calls are missing\n");
        return 1;
    }
    const int kColumns = 32000, kRows = 4000;
    for (int run = 1; run <= runs; ++run) {
        HWND grid = CreateWindowExA(0, GRID_CLASS_NAME, "", WS_POPUP, 0, 0, 400, 300, NULL, NULL,
                                    GetModuleHandleA(NULL), NULL);
        SIZE_T before = 0, after = 0;
        if (grid == NULL) {
            std::printf("no grid window\n");
            return 1;
        }
        if (!privateBytes(&before)) {
            std::printf("cannot measure\n");
            return 1;
        }
        if (!setColumns(grid, kColumns) || !setRows(grid, kRows)) {
            std::printf("the grid refused %d columns and %d rows\n", kColumns, kRows);
            return 1;
        }
        for (int row = 1; row <= kRows; ++row) {
            const int column = (row * 7919) % kColumns + 1;
            if (!setText(grid, column, row, ("cell " + std::to_string(row)).c_str())) {
                std::printf("cell %d,%d refused\n", column, row);
                return 1;
            }
        }
        if (!privateBytes(&after)) {
            std::printf("cannot measure\n");
            return 1;
        }
        const double mb = after > before ? (double)(after - before) / (1024.0 * 1024.0) : 0.0;
        std::printf("run %d: %d columns, %d one-cell rows: %.2f MB more private memory\n", run, kColumns, kRows,
                    mb);
        DestroyWindow(grid);
    }
    return 0;
}
