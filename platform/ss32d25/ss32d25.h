/* SS32D25: the grid control (window class "va32Spread25"). Exported by ordinal only; callers
   bind each call with GetProcAddress(library, MAKEINTRESOURCE(ordinal)). Rows and columns count
   from 1. Every call takes the grid window first and answers FALSE for a window that is not a
   grid or a cell outside the grid. */
#ifndef SS32D25_H
#define SS32D25_H

#include <windows.h>

#ifdef SS32D25_BUILD
#define GRIDAPI /* exported by the .def file, by ordinal only */
#else
#define GRIDAPI __declspec(dllimport)
#endif

#define GRID_CLASS_NAME "va32Spread25"
#define GRID_LIBRARY_NAME "SS32D25.DLL"

#define GRID_ORD_SETCELLTYPE          2718
#define GRID_ORD_SETCELLTEXT          3001
#define GRID_ORD_GETCELLTEXT          3003
#define GRID_ORD_GETACTIVECELL        3116
#define GRID_ORD_SETACTIVECELL        3117
#define GRID_ORD_SETCOLUMNCOUNT       3118
#define GRID_ORD_SETROWCOUNT          3120
#define GRID_ORD_DEFINEPICTUREBUTTON  3210
#define GRID_ORD_SETBOOLOPTION        3511
#define GRID_ORD_SETVISIBLECELLS      3800
#define GRID_ORD_SETCOLUMNWIDTH       3943
#define GRID_ORD_SETROWHEIGHT         3945

/* Notification codes in the high word of WM_COMMAND's wParam to the grid's parent (low word: the
   grid's control id, lParam: the grid window); the active cell is the button concerned. */
#define GRID_NOTIFY_BUTTONPRESSED   59
#define GRID_NOTIFY_BUTTONRELEASED  60

/* Button style of a two-state picture button (gridDefinePictureButton). */
#define GRID_BUTTON_TWOSTATE        0x2000
/* Picture kind: the picture is a bitmap resource of the grid window's module, given by name. */
#define GRID_PICTURE_RESOURCE_NAME  2

/* Cell texts hold at most this many bytes besides the terminating zero; gridGetCellText writes
   at most GRID_CELL_TEXT_MAX + 1 bytes. */
#define GRID_CELL_TEXT_MAX          15
#define GRID_PICTURE_NAME_MAX       63

#define GRID_CELLTYPE_PICTUREBUTTON 0x47504231u

/* A cell type filled by gridDefinePictureButton. Fixed size, no pointers; the caller allocates
   it and may reuse it after gridSetCellType, which copies it. */
typedef struct GRIDCELLTYPE {
    DWORD kind;                 /* GRID_CELLTYPE_PICTUREBUTTON once filled */
    LONG buttonStyle;           /* GRID_BUTTON_TWOSTATE */
    LONG upKind;                /* GRID_PICTURE_RESOURCE_NAME */
    LONG downKind;              /* GRID_PICTURE_RESOURCE_NAME */
    LONG settings[4];           /* the other arguments, kept as given */
    char upPicture[GRID_PICTURE_NAME_MAX + 1];
    char downPicture[GRID_PICTURE_NAME_MAX + 1];
} GRIDCELLTYPE;

#ifdef __cplusplus
extern "C" {
#endif

typedef BOOL (WINAPI *GridSetBoolOptionFn)(HWND grid, int option, BOOL value);
typedef BOOL (WINAPI *GridSetCountFn)(HWND grid, int count);
typedef BOOL (WINAPI *GridSetSizeFn)(HWND grid, int columnOrRow, int pixels);
typedef BOOL (WINAPI *GridSetVisibleCellsFn)(HWND grid, int columns, int rows);
typedef BOOL (WINAPI *GridDefinePictureButtonFn)(HWND grid, GRIDCELLTYPE *type, LONG buttonStyle,
                                                 LONG setting1, const char *upPicture, LONG upKind,
                                                 const char *downPicture, LONG downKind,
                                                 LONG setting2, LONG setting3, LONG setting4);
typedef BOOL (WINAPI *GridSetCellTypeFn)(HWND grid, int column, int row, const GRIDCELLTYPE *type);
typedef BOOL (WINAPI *GridSetActiveCellFn)(HWND grid, int column, int row);
typedef BOOL (WINAPI *GridGetActiveCellFn)(HWND grid, int *column, int *row);
typedef BOOL (WINAPI *GridSetCellTextFn)(HWND grid, int column, int row, const char *text);
typedef int (WINAPI *GridGetCellTextFn)(HWND grid, int column, int row, char *text);

/* 3511: a boolean option by number; any number is accepted and kept, none changes the drawing. */
GRIDAPI BOOL WINAPI gridSetBoolOption(HWND grid, int option, BOOL value);
/* 3118, 3120: cells keep their contents where they remain inside the grid. */
GRIDAPI BOOL WINAPI gridSetColumnCount(HWND grid, int count);
GRIDAPI BOOL WINAPI gridSetRowCount(HWND grid, int count);
/* 3943, 3945 */
GRIDAPI BOOL WINAPI gridSetColumnWidth(HWND grid, int column, int pixels);
GRIDAPI BOOL WINAPI gridSetRowHeight(HWND grid, int row, int pixels);
/* 3800: how many columns and rows the caller means to show; kept, changes nothing drawn. */
GRIDAPI BOOL WINAPI gridSetVisibleCells(HWND grid, int columns, int rows);
/* 3210: fills *type with a two-state picture button whose pictures are named bitmap resources. */
GRIDAPI BOOL WINAPI gridDefinePictureButton(HWND grid, GRIDCELLTYPE *type, LONG buttonStyle,
                                            LONG setting1, const char *upPicture, LONG upKind,
                                            const char *downPicture, LONG downKind,
                                            LONG setting2, LONG setting3, LONG setting4);
/* 2718 */
GRIDAPI BOOL WINAPI gridSetCellType(HWND grid, int column, int row, const GRIDCELLTYPE *type);
/* 3117, 3116 */
GRIDAPI BOOL WINAPI gridSetActiveCell(HWND grid, int column, int row);
GRIDAPI BOOL WINAPI gridGetActiveCell(HWND grid, int *column, int *row);
/* 3001: refuses texts longer than GRID_CELL_TEXT_MAX bytes. */
GRIDAPI BOOL WINAPI gridSetCellText(HWND grid, int column, int row, const char *text);
/* 3003: copies the text into a buffer of at least GRID_CELL_TEXT_MAX + 1 bytes and returns its
   length; 0 and an empty text for a bad window or cell. */
GRIDAPI int WINAPI gridGetCellText(HWND grid, int column, int row, char *text);

#ifdef __cplusplus
}
#endif

#endif
