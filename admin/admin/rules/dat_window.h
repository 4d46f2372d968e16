// The rules editor's sample pane and grid, the data-source reading and the SQL dialogs on
// the Windows side; the editor window keeps a DatEditorView for them.
#ifndef DAT_WINDOW_H
#define DAT_WINDOW_H

#include <windows.h>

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

// The editor window keeps its DatEditorView at this window long.
constexpr int kDatViewLong = 8;
DatEditorView* datViewOf(HWND editor);

// Sample grid and source-text pane.
void datInitGrid(DatEditorView& view);
void datRefreshGrid(DatEditorView& view);
void datStoreColumnWidths(DatEditorView& view);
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

#endif
