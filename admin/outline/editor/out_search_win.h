// The window side of find and replace: the hooks of the Find and Replace dialogs on the
// resource library's templates "OUT_FINDDLG" and "OUT_REPLACEDLG", the options moved between
// them and the search state, and the questions and messages of the search.
#ifndef OUT_SEARCH_WIN_H
#define OUT_SEARCH_WIN_H

#include <windows.h>
#include <commdlg.h>

#include "out_search.h"

// Controls of the two templates.
enum {
  OUT_SRCH_NAMES = 101,
  OUT_SRCH_ALIASES = 102,
  OUT_SRCH_FORMULAS = 103,
  OUT_SRCH_UDAS = 104,
  OUT_SRCH_ALIAS_GROUP = 105,
  OUT_SRCH_ALL_TABLES = 106,
  OUT_SRCH_ONE_TABLE = 107,
  OUT_SRCH_TABLE = 108,
  OUT_SRCH_REPLACE = 1024,
  OUT_SRCH_REPLACE_ALL = 1025,
  OUT_SRCH_FIND_WHAT = 1152,
  OUT_SRCH_REPLACE_WITH = 1153
};

#define OUT_SEARCH_PROP "FindReplaceInfo"
#define OUT_CHECK_REPLACE_MSG "CHECKREPLACEMSG"

void outSetSearchProp(HWND dialog, OutlineSearchState* state);
OutlineSearchState* outGetSearchProp(HWND dialog);
void outRemoveSearchProp(HWND dialog);

void outInitSearchOptions(HWND dialog, OutlineSearchState* state);
void outReadSearchOptions(HWND dialog, OutlineSearchState* state);

UINT_PTR CALLBACK outFindDlgHook(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
UINT_PTR CALLBACK outReplaceDlgHook(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// Fills the find block as the editor opens either dialog (owner the draw window, the
// resource library's template and the hook; flags kept in their low three bits) and creates
// the modeless dialog; null when it cannot be made. The buffers hold 128 bytes each.
HWND outCreateSearchDialog(FINDREPLACEA* block, HWND owner, HINSTANCE library, char* findText,
                           char* replaceText, OutlineSearchState* state, int replace);

// Questions and messages of the search on the dialog showing, with texts of the document's
// resource library.
void outUseSearchDialogHooks();

// The UDA name check with its message (no caption, exclamation icon) on dialog.
int outValidateUdaName(HWND dialog, HWND drawWindow, const NameEntry* list, const char* name);

#endif
