/* SS32D25: the grid control (window class "va32Spread25"). Exported by ordinal, and
   SSSetBackColorStyle by name; callers bind each call with GetProcAddress(library,
   MAKEINTRESOURCE(ordinal)). Every call takes the grid window first and answers FALSE (or 0)
   for a window that is not a grid or a cell outside the grid.

   Cells: rows and columns count from 1. The header row is row 0 or row GRID_HEADER (-32767),
   the header column (row labels) column 0 or column GRID_HEADER; the header cell is (0, 0).
   In the range calls (set font, set cell type, set colours, lock cells, clear cells, column
   widths) GRID_ALL (-1) as a column means every column and as a row every row, the headers
   not included. A grid holds up to GRID_MAX_ROWS rows and GRID_MAX_COLUMNS columns; only
   cells that were given something take memory. Texts are code page 932, at most
   GRID_CELL_TEXT_MAX bytes; longer texts are refused. Colours are 0x00BBGGRR, GRID_COLOR_DEFAULT
   (-1) the grid's own colour.

   Widths come in pixels and in characters: one character is the average character width of
   the grid's font (WM_SETFONT, else the default GUI font); a width of 0 hides the column.

   The grid honours WM_SETREDRAW (nothing is painted while it is off; turning it on repaints
   the whole grid), WM_SETFONT and WM_GETFONT, and may be subclassed through GWL_WNDPROC. It
   edits cells inside its own window: the grid keeps the focus while a cell is edited, so a
   subclass sees WM_KILLFOCUS while the edit, with its selection, still stands. */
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

#define GRID_HEADER        (-32767)
#define GRID_ALL           (-1)
#define GRID_COLOR_DEFAULT ((COLORREF)-1)
#define GRID_MAX_ROWS      1000000
#define GRID_MAX_COLUMNS   32000
/* Cell texts hold at most this many bytes besides the terminating zero (the text length
   call answers 16 bits). */
#define GRID_CELL_TEXT_MAX 32767
#define GRID_PICTURE_NAME_MAX 63
/* Style bits of the grid window (the low word is the grid's own): */
#define GRIDS_ROWLINES     0x0004  /* only horizontal lines between the rows */
#define GRIDS_NOROWLABELS  0x0200  /* no header column at creation (option 4 off) */

/* Ordinals, grouped by what they do. */
#define GRID_ORD_SETCELLTEXT          3001  /* (column, row, text) */
#define GRID_ORD_GETCELLTEXT          3003  /* (column, row, buffer or NULL) -> length */
#define GRID_ORD_GETCELLTEXTLENGTH    3004  /* (column, row) -> length */
#define GRID_ORD_GETACTIVECELL        3116  /* (int *column, int *row) */
#define GRID_ORD_SETACTIVECELL        3117  /* (column, row) */
#define GRID_ORD_SETCOLUMNCOUNT       3118
#define GRID_ORD_GETCOLUMNCOUNT       3119
#define GRID_ORD_SETROWCOUNT          3120
#define GRID_ORD_GETROWCOUNT          3121
#define GRID_ORD_DELETEROW            2805  /* rows below move up, the count stays */
#define GRID_ORD_MOVEBLOCK            3894  /* (c1, r1, c2, r2, destColumn, destRow) */
#define GRID_ORD_CLEARCELLS           2712  /* texts only; types, fonts and colours stay */
#define GRID_ORD_SETFONT              2715  /* (column, row, HFONT, redraw) */
#define GRID_ORD_SETCELLTYPE          2718
#define GRID_ORD_GETCELLTYPE          2720
#define GRID_ORD_SETCOLORS            2721  /* (column, row, background, text) */
#define GRID_ORD_LOCKCELLS            2724  /* (column, row, lock) */
#define GRID_ORD_SETGRIDCOLORS        3132  /* (background, text) of every cell without its own */
#define GRID_ORD_BUILDEDITTYPE        3200  /* (type, style, maxLength, value1, value2) */
#define GRID_ORD_BUILDSTATICTYPE      3203  /* (type, style) */
#define GRID_ORD_DEFINEPICTUREBUTTON  3210
#define GRID_ORD_BUILDCOMBOTYPE       3211  /* (type, style, tab-separated items or NULL) */
#define GRID_ORD_COMBOMESSAGE         3851  /* (column, row, CB_ message, wParam, lParam) */
#define GRID_ORD_SETCOLUMNWIDTH_CHARS 2900  /* (column, double characters) */
#define GRID_ORD_GETCOLUMNWIDTH_CHARS 2901  /* (column, double *characters) */
#define GRID_ORD_SETCOLUMNWIDTH       3943  /* (column, pixels) */
#define GRID_ORD_GETCOLUMNWIDTH       3944  /* (column, int *pixels) */
#define GRID_ORD_SETROWHEIGHT         3945  /* (row, pixels) */
#define GRID_ORD_GETROWHEIGHT         3946  /* (row) -> pixels */
#define GRID_ORD_GETCLIENTRECT        3938  /* (RECT *): the grid's client area */
#define GRID_ORD_PIXELSTOWIDTH        3701  /* (pixels, double *characters) */
#define GRID_ORD_GETWIDESTTEXT        3905  /* (column, double *characters) */
#define GRID_ORD_CELLFROMPOINT        3707  /* (x, y, int *column, int *row); headers as 0 */
#define GRID_ORD_SETBOOLOPTION        3511
#define GRID_ORD_SETOPERATIONMODE     3876
#define GRID_ORD_SETVISIBLECELLS      3800
#define GRID_ORD_SETSELECTION         3600  /* (first, last) */
#define GRID_ORD_GETSELECTION         3601  /* (int *first, int *last) */
#define GRID_ORD_REPLACESELECTION     3602  /* (text) */
#define GRID_ORD_SELECTBLOCK          3127  /* (GRIDCELLCOORD *first, GRIDCELLCOORD *last) */
#define GRID_ORD_CLEARSELECTION       3706
#define GRID_ORD_GETSELECTEDBLOCKS    3910  /* (WORD *count) -> HGLOBAL */
#define GRID_ORD_SETGRIDLINECOLOR     3891  /* (colour) */
#define GRID_ORD_SETACTIVEFRAME       3912  /* (thick) */
#define GRID_ORD_SETENTERACTION       3889  /* (action) */
#define GRID_ORD_SETLISTLINES         3802  /* (column, lines) */
#define GRID_ORD_SETBUTTONDRAWMODE    3913  /* (always, column) */
#define GRID_ORD_SETPROCESSTAB        3885  /* (on) */
#define GRID_ORD_SETEDITMODEPERMANENT 3916  /* (on) */
#define GRID_EXPORT_SETBACKCOLORSTYLE "SSSetBackColorStyle"

/* gridSetBoolOption indexes. Every index is accepted and kept; these change the grid: */
#define GRID_OPT_HEADERROW      3   /* the header row is shown (default on) */
#define GRID_OPT_HEADERCOLUMN   4   /* the header column is shown (default on) */
#define GRID_OPT_ENTERMOVES     5   /* Enter that ends an edit also moves per the enter action (default on) */
#define GRID_OPT_TYPEREPLACES   6   /* typing on a cell that is not edited replaces its text (default on); off: appends */
#define GRID_OPT_GRIDLINES      9   /* lines between the cells (default on) */
#define GRID_OPT_HSCROLL        10  /* horizontal scroll bar (default on) */
#define GRID_OPT_VSCROLL        11  /* vertical scroll bar (default on) */
#define GRID_OPT_CLICKEDITS     13  /* a click on an editable cell starts editing it (default off) */
#define GRID_OPT_CLICKOPENSLIST 18  /* a click anywhere on a drop-down cell opens its list (default off: its button) */
#define GRID_OPT_KEEPSELECTION  21  /* the active cell stays marked while the grid has no focus (default off) */
#define GRID_OPT_HEADERBLOCKS   26  /* header clicks select columns or rows as blocks (default off) */

/* gridSetOperationMode */
#define GRID_MODE_NORMAL  0  /* cells are active one by one */
#define GRID_MODE_READONLY 1 /* as normal, no cell can be edited */
#define GRID_MODE_ROW     3  /* the active row is marked whole; nothing is edited */

/* gridSetEnterAction: where Enter moves once it ended an edit (with GRID_OPT_ENTERMOVES). */
#define GRID_ENTER_STAY  0
#define GRID_ENTER_DOWN  2
#define GRID_ENTER_RIGHT 4
#define GRID_ENTER_NEXT  7  /* right, then the first column of the next row */

/* Messages the grid sends to its parent, in this order for one user action; lParam points at
   a GRIDCELLCOORD of the cell concerned, valid during the call; wParam is the grid's id.
   A click on a data cell: [GRID_MSG_EDITEND of an edit it ends], GRID_MSG_CLICK,
   [GRID_MSG_ROWCHANGE], GRID_MSG_SELCHANGE. Keys that move the active cell: [GRID_MSG_EDITEND],
   [GRID_MSG_ROWCHANGE], GRID_MSG_SELCHANGE. A double click: the click's messages, then
   GRID_MSG_DBLCLK (then an editable cell is edited). A header click that selects blocks:
   GRID_MSG_SELCHANGE, then WM_COMMAND GRID_NOTIFY_BLOCKSELECTED. Enter, the focus leaving and
   a move write the edit's text into the cell and send GRID_MSG_EDITEND when the cell's text
   changed; Escape gives the cell back its text from before the edit. An edit begins with a
   typed character (see GRID_OPT_TYPEREPLACES), F2 or a double click. A drop-down list opens
   with a click on its button, F4, Alt+Down or the space key; Up, Down, Page Up, Page Down,
   Home and End move in it, Enter or a click picks: the item's text goes into the cell and
   GRID_MSG_EDITEND is sent. Moves by the user drop the selected blocks. */
#define GRID_MSG_DBLCLK    0x501  /* 1281 */
#define GRID_MSG_EDITEND   0x508  /* 1288 */
#define GRID_MSG_SELCHANGE 0x509  /* 1289: the active cell or the selected blocks changed */
#define GRID_MSG_CLICK     0x50A  /* 1290 */
#define GRID_MSG_ROWCHANGE 0x50C  /* 1292: the active cell moved to another row */

/* Notification codes in the high word of WM_COMMAND's wParam to the grid's parent (low word:
   the grid's control id, lParam: the grid window). 59 and 60 name the active cell. */
#define GRID_NOTIFY_BLOCKSELECTED   54
#define GRID_NOTIFY_BUTTONPRESSED   59
#define GRID_NOTIFY_BUTTONRELEASED  60

/* Button style of a two-state picture button (gridDefinePictureButton). */
#define GRID_BUTTON_TWOSTATE        0x2000
/* Picture kind: the picture is a bitmap resource of the grid window's module, given by name. */
#define GRID_PICTURE_RESOURCE_NAME  2

/* Cell kinds (byte 0 of the record). */
#define GRID_KIND_EDIT     1
#define GRID_KIND_COMBO    2
#define GRID_KIND_BUTTON   3
#define GRID_KIND_STATIC   6
/* Static styles: GRID_STATIC_ALIGN bits, GRID_STATIC_SINGLELINE with one of them. */
#define GRID_STATIC_LEFT       0x01
#define GRID_STATIC_CENTER     0x02
#define GRID_STATIC_RIGHT      0x04
#define GRID_STATIC_VCENTER    0x08
#define GRID_STATIC_SINGLELINE 0x40
/* Edit styles: GRID_EDIT_AUTOSCROLL lets the text run past the cell while edited. */
#define GRID_EDIT_UPPERCASE    0x080
#define GRID_EDIT_AUTOSCROLL   0x100

#pragma pack(push, 1)
/* The cell-type record: 52 bytes. Callers zero it and let a build call fill it; the picture
   names and combo items stay in the library, the record names them by number. Callers may
   write a static record themselves: kind 6, version 1, the style; and flip the two display
   flags of a record read back. */
typedef struct GRIDCELLTYPE {
    BYTE kind;          /* 0: GRID_KIND_ */
    WORD version;       /* 1: 1 */
    DWORD style;        /* 3: the kind's style */
    WORD reserved1;     /* 7 */
    BYTE wrap;          /* 9: the text wraps at the cell's edge */
    BYTE ellipsis;      /* 10: a cut text ends in "..." */
    BYTE reserved2;     /* 11 */
    LONG maxLength;     /* 12: edit cells: most bytes typed in */
    LONG value1;        /* 16: the build call's further values, kept */
    LONG value2;        /* 20 */
    LONG list;          /* 24: combo items, or the button's up picture, by number; 0 none */
    LONG list2;         /* 28: the button's down picture */
    LONG settings[5];   /* 32: the picture button's other arguments */
} GRIDCELLTYPE;

/* A cell, as the notification messages and the block calls give it. */
typedef struct GRIDCELLCOORD {
    LONG column;
    LONG row;
} GRIDCELLCOORD;

/* One selected block of gridGetSelectedBlocks. */
typedef struct GRIDBLOCK {
    LONG column1;
    LONG row1;
    LONG column2;
    LONG row2;
} GRIDBLOCK;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(GRIDCELLTYPE) == 52, "cell-type record is 52 bytes");
static_assert(sizeof(GRIDBLOCK) == 16, "a block is four 32-bit integers");
extern "C" {
#endif

typedef BOOL (WINAPI *GridSetBoolOptionFn)(HWND grid, int option, BOOL value);
typedef BOOL (WINAPI *GridSetCountFn)(HWND grid, int count);
typedef int (WINAPI *GridGetCountFn)(HWND grid);
typedef BOOL (WINAPI *GridSetSizeFn)(HWND grid, int columnOrRow, int pixels);
typedef BOOL (WINAPI *GridGetSizeFn)(HWND grid, int column, int *pixels);
typedef int (WINAPI *GridGetRowHeightFn)(HWND grid, int row);
typedef BOOL (WINAPI *GridSetWidthCharsFn)(HWND grid, int column, double characters);
typedef BOOL (WINAPI *GridGetWidthCharsFn)(HWND grid, int column, double *characters);
typedef BOOL (WINAPI *GridSetVisibleCellsFn)(HWND grid, int columns, int rows);
typedef BOOL (WINAPI *GridDefinePictureButtonFn)(HWND grid, GRIDCELLTYPE *type, LONG buttonStyle,
                                                 LONG setting1, const char *upPicture, LONG upKind,
                                                 const char *downPicture, LONG downKind,
                                                 LONG setting2, LONG setting3, LONG setting4);
typedef BOOL (WINAPI *GridSetCellTypeFn)(HWND grid, int column, int row, const GRIDCELLTYPE *type);
typedef BOOL (WINAPI *GridGetCellTypeFn)(HWND grid, int column, int row, GRIDCELLTYPE *type);
typedef BOOL (WINAPI *GridBuildEditTypeFn)(HWND grid, GRIDCELLTYPE *type, LONG style,
                                           int maxLength, LONG value1, LONG value2);
typedef BOOL (WINAPI *GridBuildStaticTypeFn)(HWND grid, GRIDCELLTYPE *type, LONG style);
typedef BOOL (WINAPI *GridBuildComboTypeFn)(HWND grid, GRIDCELLTYPE *type, LONG style,
                                            const char *items);
typedef LRESULT (WINAPI *GridComboMessageFn)(HWND grid, int column, int row, UINT message,
                                             WPARAM wParam, LPARAM lParam);
typedef BOOL (WINAPI *GridSetActiveCellFn)(HWND grid, int column, int row);
typedef BOOL (WINAPI *GridGetActiveCellFn)(HWND grid, int *column, int *row);
typedef BOOL (WINAPI *GridSetCellTextFn)(HWND grid, int column, int row, const char *text);
typedef int (WINAPI *GridGetCellTextFn)(HWND grid, int column, int row, char *text);
typedef int (WINAPI *GridGetCellTextLengthFn)(HWND grid, int column, int row);
typedef BOOL (WINAPI *GridCellCallFn)(HWND grid, int column, int row);
typedef BOOL (WINAPI *GridMoveBlockFn)(HWND grid, int column1, int row1, int column2, int row2,
                                       int destColumn, int destRow);
typedef BOOL (WINAPI *GridSetFontFn)(HWND grid, int column, int row, HFONT font, BOOL redraw);
typedef BOOL (WINAPI *GridSetColorsFn)(HWND grid, int column, int row, COLORREF background,
                                       COLORREF text);
typedef BOOL (WINAPI *GridSetGridColorsFn)(HWND grid, COLORREF background, COLORREF text);
typedef BOOL (WINAPI *GridLockCellsFn)(HWND grid, int column, int row, BOOL lock);
typedef BOOL (WINAPI *GridGetClientRectFn)(HWND grid, RECT *rect);
typedef BOOL (WINAPI *GridPixelsToWidthFn)(HWND grid, int pixels, double *characters);
typedef BOOL (WINAPI *GridCellFromPointFn)(HWND grid, int x, int y, int *column, int *row);
typedef BOOL (WINAPI *GridSetValueFn)(HWND grid, LONG value);
typedef BOOL (WINAPI *GridSetPairFn)(HWND grid, LONG first, LONG second);
typedef BOOL (WINAPI *GridGetPairFn)(HWND grid, int *first, int *last);
typedef BOOL (WINAPI *GridReplaceSelectionFn)(HWND grid, const char *text);
typedef BOOL (WINAPI *GridSelectBlockFn)(HWND grid, const GRIDCELLCOORD *first,
                                         const GRIDCELLCOORD *last);
typedef BOOL (WINAPI *GridClearSelectionFn)(HWND grid);
typedef HGLOBAL (WINAPI *GridGetSelectedBlocksFn)(HWND grid, WORD *count);

/* 3511: options by number (GRID_OPT_); any number is accepted and kept. */
GRIDAPI BOOL WINAPI gridSetBoolOption(HWND grid, int option, BOOL value);
/* 3118, 3120: cells keep their contents where they remain inside the grid; 0 rows empties it.
   3119, 3121: the counts, -1 for a window that is not a grid. */
GRIDAPI BOOL WINAPI gridSetColumnCount(HWND grid, int count);
GRIDAPI BOOL WINAPI gridSetRowCount(HWND grid, int count);
GRIDAPI int WINAPI gridGetColumnCount(HWND grid);
GRIDAPI int WINAPI gridGetRowCount(HWND grid);
/* 2805: the rows below move up one; the last row becomes empty and the count stays. */
GRIDAPI BOOL WINAPI gridDeleteRow(HWND grid, int row);
/* 3894: moves the cells of a block (GRID_ALL columns: whole rows) so that its first cell lands
   on (destColumn, destRow); cells it leaves become empty. */
GRIDAPI BOOL WINAPI gridMoveBlock(HWND grid, int column1, int row1, int column2, int row2,
                                  int destColumn, int destRow);
/* 3943, 3944 (GRID_HEADER: the header column), 3945, 3946 (GRID_HEADER: the header row) */
GRIDAPI BOOL WINAPI gridSetColumnWidth(HWND grid, int column, int pixels);
GRIDAPI BOOL WINAPI gridGetColumnWidth(HWND grid, int column, int *pixels);
GRIDAPI BOOL WINAPI gridSetRowHeight(HWND grid, int row, int pixels);
GRIDAPI int WINAPI gridGetRowHeight(HWND grid, int row);
/* 2900, 2901, 3701, 3905: widths in characters. */
GRIDAPI BOOL WINAPI gridSetColumnWidthChars(HWND grid, int column, double characters);
GRIDAPI BOOL WINAPI gridGetColumnWidthChars(HWND grid, int column, double *characters);
GRIDAPI BOOL WINAPI gridPixelsToWidth(HWND grid, int pixels, double *characters);
GRIDAPI BOOL WINAPI gridGetWidestText(HWND grid, int column, double *characters);
/* 3938 */
GRIDAPI BOOL WINAPI gridGetClientRect(HWND grid, RECT *rect);
/* 3707: the cell under a client point, headers as 0; FALSE outside every cell. */
GRIDAPI BOOL WINAPI gridCellFromPoint(HWND grid, int x, int y, int *column, int *row);
/* 3800: how many columns and rows the caller means to show; kept, changes nothing drawn. */
GRIDAPI BOOL WINAPI gridSetVisibleCells(HWND grid, int columns, int rows);
/* 3210: fills *type with a two-state picture button whose pictures are named bitmap resources. */
GRIDAPI BOOL WINAPI gridDefinePictureButton(HWND grid, GRIDCELLTYPE *type, LONG buttonStyle,
                                            LONG setting1, const char *upPicture, LONG upKind,
                                            const char *downPicture, LONG downKind,
                                            LONG setting2, LONG setting3, LONG setting4);
/* 3200: an edit cell of at most maxLength bytes (1 to GRID_CELL_TEXT_MAX). */
GRIDAPI BOOL WINAPI gridBuildEditType(HWND grid, GRIDCELLTYPE *type, LONG style, int maxLength,
                                      LONG value1, LONG value2);
/* 3203: a static text cell (GRID_STATIC_ styles): shown, never edited. */
GRIDAPI BOOL WINAPI gridBuildStaticType(HWND grid, GRIDCELLTYPE *type, LONG style);
/* 3211: a drop-down list cell; items separated by tabs (an empty first item when the text
   starts with a tab), or NULL for a list the caller fills with gridComboMessage. */
GRIDAPI BOOL WINAPI gridBuildComboType(HWND grid, GRIDCELLTYPE *type, LONG style,
                                       const char *items);
/* 2718, 2720: a cell without a type of its own is an edit cell (wrap 1, ellipsis 0). */
GRIDAPI BOOL WINAPI gridSetCellType(HWND grid, int column, int row, const GRIDCELLTYPE *type);
GRIDAPI BOOL WINAPI gridGetCellType(HWND grid, int column, int row, GRIDCELLTYPE *type);
/* 3851: CB_ADDSTRING, CB_SETCURSEL (the item becomes the cell's text), CB_GETCURSEL,
   CB_GETCOUNT, CB_RESETCONTENT, CB_GETLBTEXT, CB_GETLBTEXTLEN on a drop-down cell's list;
   CB_ERR for another cell or message. */
GRIDAPI LRESULT WINAPI gridComboMessage(HWND grid, int column, int row, UINT message,
                                        WPARAM wParam, LPARAM lParam);
/* 3117, 3116: the active cell. Get answers FALSE, and (0, 0), on a grid without rows or
   columns. */
GRIDAPI BOOL WINAPI gridSetActiveCell(HWND grid, int column, int row);
GRIDAPI BOOL WINAPI gridGetActiveCell(HWND grid, int *column, int *row);
/* 3001: refuses texts longer than GRID_CELL_TEXT_MAX bytes; the headers take texts too. */
GRIDAPI BOOL WINAPI gridSetCellText(HWND grid, int column, int row, const char *text);
/* 3003: copies the text and its terminator (length + 1 bytes, no more) and returns the length;
   a NULL buffer only returns the length. 0 (and an empty buffer) for a bad window or cell. */
GRIDAPI int WINAPI gridGetCellText(HWND grid, int column, int row, char *text);
/* 3004 */
GRIDAPI int WINAPI gridGetCellTextLength(HWND grid, int column, int row);
/* 2712 */
GRIDAPI BOOL WINAPI gridClearCells(HWND grid, int column, int row);
/* 2715 */
GRIDAPI BOOL WINAPI gridSetFont(HWND grid, int column, int row, HFONT font, BOOL redraw);
/* 2721, 3132 */
GRIDAPI BOOL WINAPI gridSetColors(HWND grid, int column, int row, COLORREF background,
                                  COLORREF text);
GRIDAPI BOOL WINAPI gridSetGridColors(HWND grid, COLORREF background, COLORREF text);
/* 2724: a locked cell is never edited and its list never opens. */
GRIDAPI BOOL WINAPI gridLockCells(HWND grid, int column, int row, BOOL lock);
/* 3876: GRID_MODE_ */
GRIDAPI BOOL WINAPI gridSetOperationMode(HWND grid, int mode);
/* 3600: while the active cell is edited, selects bytes first to last of the edit (last -1: to
   the end) and answers TRUE. Otherwise answers 0: (r, r) makes row r active and
   (GRID_HEADER, GRID_HEADER) clears the selected blocks. 3601: the edit's selection (FALSE
   and 0, 0 when nothing is edited). 3602: replaces the edit's selection by the text. An edit
   stays with its cell when the focus leaves the grid (its text is in the cell by then) until
   another cell becomes active. */
GRIDAPI BOOL WINAPI gridSetSelection(HWND grid, int first, int last);
GRIDAPI BOOL WINAPI gridGetSelection(HWND grid, int *first, int *last);
GRIDAPI BOOL WINAPI gridReplaceSelection(HWND grid, const char *text);
/* 3127: adds a block; 3706: clears the blocks; 3910: a GMEM_MOVEABLE block of *count
   GRIDBLOCKs (the caller frees it), NULL and 0 when no block is selected. */
GRIDAPI BOOL WINAPI gridSelectBlock(HWND grid, const GRIDCELLCOORD *first,
                                    const GRIDCELLCOORD *last);
GRIDAPI BOOL WINAPI gridClearSelection(HWND grid);
GRIDAPI HGLOBAL WINAPI gridGetSelectedBlocks(HWND grid, WORD *count);
/* Set-up calls: 3891 the colour of the lines between cells (GRID_COLOR_DEFAULT light grey);
   3912 the active cell framed thick (1) or dotted (0); 3889 GRID_ENTER_; 3802 how many items
   a column's drop-down lists show at once (GRID_ALL: every column); 3913 drop-down buttons
   drawn on every drop-down cell of the column (always 1, column GRID_ALL: every column) or
   only on the active cell (always 0, the default); 3885 Tab moves between cells (1) or leaves
   the grid (0, the default); 3916 the active cell is edited as soon as it is active (1) or
   once the user starts (0, the default). SSSetBackColorStyle: 1 the lines between cells are
   drawn over cell colours, 0 (default) cell colours cover them. */
GRIDAPI BOOL WINAPI gridSetGridLineColor(HWND grid, COLORREF colour);
GRIDAPI BOOL WINAPI gridSetActiveFrame(HWND grid, LONG thick);
GRIDAPI BOOL WINAPI gridSetEnterAction(HWND grid, LONG action);
GRIDAPI BOOL WINAPI gridSetListLines(HWND grid, LONG column, LONG lines);
GRIDAPI BOOL WINAPI gridSetButtonDrawMode(HWND grid, LONG always, LONG column);
GRIDAPI BOOL WINAPI gridSetProcessTab(HWND grid, LONG on);
GRIDAPI BOOL WINAPI gridSetEditModePermanent(HWND grid, LONG on);
GRIDAPI BOOL WINAPI SSSetBackColorStyle(HWND grid, LONG style);

#ifdef __cplusplus
}
#endif

#endif
