// The window side of outline verification: the Verify command and the save road's check, the
// modeless results window "OUT_VERIFY", and the validators' message boxes.
#ifndef OUT_VERIFY_WIN_H
#define OUT_VERIFY_WIN_H

#include <windows.h>

#include "adm_main.h"
#include "out_verify.h"

// Sent to the results window to fill it from the members' flags.
#define OUT_WM_VERIFY_REFILL (WM_USER + 524)
// The editor's Verify command, posted to the draw window by the Update button.
#define OUT_CMD_VERIFY 370
#define OUT_HELP_VERIFY 49383
enum { OUT_DRAW_WINDOW_ID = 102, OUT_DATA_WINDOW_ID = 100 };

// The document of an outline MDI child: window long 0 of its draw window (child 102).
OutlineDocument* outDocumentOfEditor(HWND mdiChild);

// 0 clean, 1 errors (or an outline-wide check that could not run), 2 warnings only; an MDI
// child without an outline has nothing to check (0).
int outVerifyEditorOutline(HWND mdiChild, AdmObjectRecord* record, int showSuccess);
// Posts WM_CLOSE to the results window; 1 when there was one.
int outCloseVerifyResults(HWND mdiChild);
INT_PTR CALLBACK outVerifyDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The editor window's question whether to move attribute dimensions after the others
// (strings 404 and 405); until the editor window has it, the answer is No (0).
int outCheckAttrDimOrder(HWND drawWindow, OutlineDocument* doc);

// Validators: the checks of out_verify.h with their message boxes on owner.
int outValidateMemberName(HWND owner, HWND drawWindow, OutlineMember* member, const char* name,
                          int skipDuplicateCheck);
int outValidateAlias(HWND owner, HWND drawWindow, OutlineMember* member, uint32_t table, int isOwnAlias,
                     const CombinationAlias* entry, const char* alias);
int outValidateCurrencyName(HWND owner, HWND drawWindow, void* ignored, const char* name);

#endif
