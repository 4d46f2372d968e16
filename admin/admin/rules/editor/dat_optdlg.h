// The rules' settings dialogs: global options, dimension-build settings, dimension properties
// and attribute dimensions, and what their procedures share.
#ifndef DAT_OPTDLG_H
#define DAT_OPTDLG_H

#include <windows.h>

#include "dat_model.h"

// "DAT_OPTGLOBAL_DLG": creation parameter the editor window; 1 (OK) or 2.
INT_PTR CALLBACK datGlobalOptionsDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// "DAT_OUTUPDATE": creation parameter a block whose first member is the editor window; 1 or 2.
INT_PTR CALLBACK datDimBuildDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// "DAT_DIMATTR_DLG" and "DAT_ATTRDIMDEF_DLG": creation parameter this block.
struct DatDimPropParams {
  HWND editor;
  DatDimension* record;
  DatDimensionEntry* backupU;
  DatDimensionEntry* backupV;
  int backupTaken;  // set by the dialog: Cancel puts back only whole copies
};
INT_PTR CALLBACK datDimPropertiesDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK datAttrDimDefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// Alt+letter selects a tab by its mnemonic; other system commands go their usual way.
INT_PTR datSettingsSysCommand(HWND dlg, WPARAM wp, LPARAM lp);
// The dialog's background in the button face colour.
INT_PTR datSettingsEraseBackground(HWND dlg, HDC dc);
// Inserts the member chosen in a member list at the caret of edit (quoted always or by the
// name's characters), clears the list's selection and focuses the edit; replace: the edit's
// whole text becomes the name.
void datPasteChosenMember(HWND list, HWND edit, int alwaysQuote, int replace = 0);

#endif
