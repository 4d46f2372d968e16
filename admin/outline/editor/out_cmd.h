// The outline editor's commands on its draw window: command states after each change of the
// selection, delete with its questions, adding members, expanding, the keys, the font
// dialog, case sensitivity, the modeless Find and Replace dialogs and the formula request.
#ifndef OUT_CMD_H
#define OUT_CMD_H

#include <windows.h>
#include <commdlg.h>

#include "out_cmdstate.h"
#include "out_model.h"

// What the commands call outside the editor; a test may replace an entry (a copy of
// outCmdDefaults() restores them).
struct OutCmdApi {
  // 1 when the clipboard holds members the editor can paste.
  int (*pasteable)(HWND draw);
  // Delete's question (associations: the selection carries some, asked whatever the option
  // says): 1 to go on.
  int (*confirmDelete)(HWND draw, int associations);
  void (*beep)();
  // Opens the in-place name box on a member just added (kind OUT_EDIT_NEW_CHILD or _SIBLING).
  void (*beginEdit)(HWND draw, OutlineMember *member, int kind);
  // Shows the property bar's groups and the toolbar's formula button.
  void (*showBarGroups)(HWND draw, const OutBarState *bar);
  BOOL(WINAPI *chooseFont)(CHOOSEFONTA *block);
  // The member property sheet; null until it exists.
  void (*propertySheet)(HWND draw, OutlineMember *first, int count);
  int (*openFormulaEditor)(HWND outlineWindow, HWND owner, struct FormulaEditRequest *request, HWND *out);
};
OutCmdApi &outCmdApi();
const OutCmdApi &outCmdDefaults();

// Menu items and bar groups for the selection.
void outUpdateCommandStates(HWND draw);
// What the property bar and toolbar were last told for this draw window (null before).
const OutBarState *outLastBarState(HWND draw);

// Commands of the table in out_drawcmd.cpp; each takes the draw window, its document and id.
void outDeleteCommand(HWND draw, OutlineDocument *doc, UINT id);
void outAddMemberCommand(HWND draw, OutlineDocument *doc, UINT id);
void outExpandCommand(HWND draw, OutlineDocument *doc, UINT id);
void outKeyCommand(HWND draw, OutlineDocument *doc, UINT id);
void outOptionCommand(HWND draw, OutlineDocument *doc, UINT id);
void outSortCommand(HWND draw, OutlineDocument *doc, UINT id);
void outPropertiesCommand(HWND draw, OutlineDocument *doc, UINT id);
void outFontCommand(HWND draw, OutlineDocument *doc, UINT id);
void outSearchCommand(HWND draw, OutlineDocument *doc, UINT id);
void outFormulaCommand(HWND draw, OutlineDocument *doc, UINT id);

// Deletes the selection after the caller asked: the member after it becomes current.
void outDeleteSelected(HWND draw);
void outShowMemberProperties(HWND draw);
// Stores the flag and checks menu item 355 to match.
void outSetCaseSensitive(OutlineDocument *doc, int flag);

// The font dialog (sizes 8 to 18) and, on OK, the editor's new font.
void outChooseEditorFont(HWND draw);
// Puts the font into the draw window: metrics, scroll positions, the name box.
void outApplyEditorFont(HWND draw, const LOGFONTA *font);

// Find (replace 0) and Replace (1), modeless over the disabled console frame.
void outOpenSearchDialog(HWND draw, int replace);
// The "commdlg_FindReplace" message of the draw window: 1 when it was that message.
int outOnSearchMessage(HWND draw, UINT msg, WPARAM wp, LPARAM lp);
HWND outSearchDialogOf(HWND draw);
// The draw window going: its open dialog closes (the frame enabled again) and its host goes.
void outFreeSearchHost(HWND draw);

// Opens the member's formula in the calc editor, or brings back the one already open.
void outEditMemberFormula(HWND draw, OutlineMember *member, const char *formula);
LRESULT CALLBACK outDataWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

#endif
