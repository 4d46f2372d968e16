// The rules editor's sample pane and grid, the data-source reading and the SQL dialogs on
// the Windows side; the editor window keeps a DatEditorView for them.
#ifndef DAT_WINDOW_H
#define DAT_WINDOW_H

#include <windows.h>

#include <string>

#include "dat_model.h"

struct DatEditorView {
  HWND editor;     // owner of messages and dialogs
  HWND grid;       // "va32Spread25", id 102
  HWND pane;       // "fpViewText", id 103; none while hidden
  HMENU menu;      // holds the field commands
  HMODULE strings; // vespane
  DatEditorState* state;
  HWND verifyWindow = nullptr;    // the modeless verification results, or none
  DLGPROC verifyProc = nullptr;   // their dialog procedure, kept from the first creation
};

// The editor window keeps its DatEditorView at this window long, after the console's object
// record and modification flag (8 in the 32-bit build).
constexpr int kDatViewLong = static_cast<int>(2 * sizeof(LONG_PTR));
DatEditorView* datViewOf(HWND editor);

// The editor window: classes, child ids, the toolbar's message and the window side of the
// console's callbacks.
extern const char kDatEditorClass[];   // "qORMDIDataPrep"
extern const char kDatToolbarClass[];  // "DAT_WC_TOOLBAR"
enum : int { kDatToolbarId = 101, kDatGridId = 102, kDatPaneId = 103, kDatToolbarHeight = 32 };
constexpr UINT kDatToolbarMessage = 2817;
constexpr UINT kDatChooserRefill = 2822;
// The toolbar's buttons: id, x, icon, command (0: the view switch), status string.
struct DatToolButton {
  int id;
  int x;
  const char* icon;
  UINT command;
  int status;
};
extern const DatToolButton kDatToolButtons[18];
void datLayout(HWND editor);
void datCheckViewMenu(DatEditorView& view);
void datMenuSelect(HWND editor, WPARAM wParam, LPARAM lParam);
void datToolbarCommand(HWND editor, int button);
void datCloseEditor(HWND editor);
int datGetMenu(HWND editor, HMENU* menu);
LRESULT CALLBACK datEditorWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK datToolbarWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// Commands of the editor's menu and toolbar.
LRESULT datCommand(HWND editor, WPARAM wParam, LPARAM lParam);
int datOpenDataFile(HWND editor);
int datChooseSqlSource(HWND editor);
int datChangeViewCount(HWND editor);
int datAssociateOutline(HWND owner, HWND editor);
void datSetDataLoadView(HWND editor);
void datSetDimBuildView(HWND editor);
// Undo or redo of the last field operation, with the grid and the menu text after it.
void datUndoCommand(HWND editor);
void datSetUndoMenuText(DatEditorView& view);
// "DAT_SRVRAPPDB": creation parameter the editor window; 1 with sqlLogin's names set, else 2.
INT_PTR CALLBACK datSqlDatabaseDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Copies a name into a fixed field of sqlLogin, cut to the field and terminated.
void datCopyLoginName(char* field, size_t size, const char* text);

// Shared by the tabbed dialogs: a page is an id range, hidden and disabled or shown and
// enabled as a whole. The fillers put the dimensions a mode takes (datDimensionChosen) into a
// list box (isListBox 1) or combo box, the record as item data (16 for attribute dimensions,
// which are added to what the list holds), and select the first.
void datHideControls(HWND dialog, int first, int last);
void datShowControls(HWND dialog, int first, int last);
void datFillDimensionList(HWND box, const DatDimension* dims, int isListBox, uint32_t mode);
void datFillStandardDimensions(HWND box, const DatDimension* dims, int isListBox, uint32_t mode);
void datFillAttributeDimensions(HWND list, const DatDimension* dims, int ignored, uint32_t mode);
// A dialog control's whole text.
std::string datDialogText(HWND dialog, int id);
// Posts LBN_SELCHANGE of a list box to its dialog, as a user's choice would.
void datPostSelChange(HWND dialog, int id);
// Centres a dialog on its owner, or on the work area without one.
void datCentreOnOwner(HWND dialog);

// What the editor's window code calls outside itself; tests replace entries.
struct DatWindowApi {
  void (*beep)();
  // Runs a modal dialog of the rules library; the dialog's result.
  INT_PTR (*runDialog)(HMODULE strings, const char* name, HWND owner, DLGPROC proc, LPARAM param);
};
DatWindowApi& datWindowApi();

// Sample grid and source-text pane.
void datInitGrid(DatEditorView& view);
void datRefreshGrid(DatEditorView& view);
void datStoreColumnWidths(DatEditorView& view);
// Grid lines by the state's gridOption.
void datApplyGridOption(DatEditorView& view);
void datClearSourcePane(HWND pane);
void datFillSourcePane(HWND pane, const DatEditorState* state);
void datReadGridSelection(DatEditorView& view);
void datUpdateFieldCommands(DatEditorView& view);
int datColumnSelected(DatEditorView& view, int column);
char* datSelectionTextOf(DatEditorView& view);  // caller frees (datFree)
void datGetActiveColumn(DatEditorView& view, int* column);
int datMoveToVisibleColumn(DatEditorView& view, int* column, int forward);
void datGridNotify(DatEditorView& view, UINT message, WPARAM wParam, LPARAM lParam);
void datGridCommand(DatEditorView& view, WPARAM wParam, LPARAM lParam);

// Data files.
int datReadHeaderRecords(DatEditorView& view, const char* server, const char* application,
                         const char* database, const char* fileName, uint32_t fileType);
int datReadSampleRecords(DatEditorView& view, const char* server, const char* application,
                         const char* database, const char* fileName, uint32_t fileType);
// Stores a batch (the texts become the model's), then refreshes pane and grid.
int datShowSampleRecords(DatEditorView& view, uint32_t count, char** records);

// SQL sources.
int datGetSqlLogin(HWND owner, DatSqlLogin* login, uint32_t flags, int useFlags);
int datReadSqlRecords(DatEditorView& view, DatSqlLogin* login, const char* source,
                      uint16_t needs, const char* a, const char* c, const char* b,
                      const char* d, const char* e, const char* g, const char* f);
// "DAT_SQL" (creation parameter: the DatEditorView) and "DAT_GETSQLUSER" (the DatSqlLogin).
INT_PTR CALLBACK datSqlSourceDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK datSqlLoginDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// Verification against the associated outline: 1 when problems were found (the results
// dialog "DAT_VERIFY" shows them), else 0. Message 2821 refills the dialog.
constexpr UINT kDatVerifyRefill = 2821;
constexpr int kDatCmdVerify = 303;
int datVerifyRules(HWND editor, int showSuccess);
INT_PTR CALLBACK datVerifyDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// Message boxes of the rules library (exclamation icon).
void datShowMessage(HWND owner, HMODULE strings, int id);

// Data-file attributes ("DAT_FILEATTR_DLG"), record selection and rejection ("DAT_RECSELECT_DLG",
// "DAT_RECREJECT_DLG", mode 1 or 2 for the field of the active column, none while its slot is
// empty) and the record view count ("DAT_RECVIEWCOUNT_DLG", creation parameter the editor).
struct DatFileAttrParams {
  HWND editor;
};
struct DatRecordParams {
  HWND editor;
  uintptr_t mode;
  DatField* field;
};
constexpr UINT kDatFileAttrFill = 2822;
INT_PTR CALLBACK datFileAttrDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK datRecordCriteriaDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK datViewCountDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

#endif
