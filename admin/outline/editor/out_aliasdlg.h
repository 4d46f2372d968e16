// The editor's alias-table commands with their dialogs, and the combination-alias dialog.
#ifndef OUT_ALIASDLG_H
#define OUT_ALIASDLG_H

#include <windows.h>

#include "out_model.h"

enum {
  OUT_HELP_CREATE_ALIAS = 49310,
  OUT_HELP_SET_ALIAS = 49311,
  OUT_HELP_DELETE_ALIAS = 49312,
  OUT_HELP_CLEAR_ALIAS = 49313,
  OUT_HELP_COPY_ALIAS = 49314,
  OUT_HELP_RENAME_ALIAS = 49315,
  OUT_HELP_ALIAS_EDIT = 49318
};

// Each runs its dialog on the draw window's outline (owner the outline window) and returns
// the dialog's result: 0 after OK, 1 after Cancel.
INT_PTR outCreateAliasTableCmd(HWND draw);
INT_PTR outSetActiveAliasTableCmd(HWND draw);
INT_PTR outRenameAliasTableCmd(HWND draw);
INT_PTR outDeleteAliasTableCmd(HWND draw);
INT_PTR outClearAliasTableCmd(HWND draw);
INT_PTR outCopyAliasTableCmd(HWND draw);
// The draw window's command entry for ids 364 to 369.
void outAliasTableCommand(HWND draw, OutlineDocument *doc, UINT id);

// "OUT_ALIASEDIT": one combination alias of member in the active table; entry null adds one.
struct OutAliasEditRequest {
  HWND draw;
  OutlineMember *member;
  CombinationAlias *entry;
};
INT_PTR CALLBACK outAliasEditDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Runs the dialog modally; 0 whether OK or Cancel ended it.
INT_PTR outEditCombinationAlias(HWND owner, OutAliasEditRequest *request);

#endif
