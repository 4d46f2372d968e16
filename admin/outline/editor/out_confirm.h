// The outline editor's questions before a change (each 1 for "go on"; without a document, or
// with its confirm option off, nothing is asked) and the greying of the editor's menus while
// the in-place edit box is open.
#ifndef OUT_CONFIRM_H
#define OUT_CONFIRM_H

#include <stdint.h>
#include <windows.h>

#include "out_model.h"

int outConfirmDelete(HWND draw);
int outConfirmDeleteAssociations(HWND draw);
int outConfirmCut(HWND draw);
int outConfirmCutAssociations(HWND draw);
// Asked only when the names differ (case counts unless names are case-insensitive); the box
// is owned by owner.
int outConfirmRename(HWND draw, HWND owner, const char *oldName, const char *newName);
int outConfirmAdd(HWND draw);
int outConfirmMove(HWND draw);
int outConfirmMoveAssociations(HWND draw);
// Asked when the types differ and either is the attribute type.
int outConfirmDimTypeChange(HWND draw, uint32_t oldType, uint32_t newType);
int outConfirmAttrTypeChange(HWND draw);

// Enables or greys every top-level item of the editor's menu (a maximized child's system
// menu and buttons stay), redraws the menu bar and enables or disables the toolbar.
void outEnableEditorMenus(HWND draw, int enable);

// The attribute naming texts from the document's resource library (see out_attrtest.h).
void outInitAttrNamingStrings(OutlineDocument *doc);
// A dimension that became a Boolean attribute dimension gets its true and false members.
int outEnsureBooleanMembers(OutlineMember *dimension, OutlineDocument *doc);
// Verification's order question: attribute dimensions before standard ones are moved last on
// Yes and the window repainted. 1 when they were moved.
int outCheckAttrDimOrder(HWND draw, OutlineDocument *doc);

// A toolbar button (100-116): its command runs only while its menu item is plainly enabled,
// else a beep; open and save go to the console.
void outRunToolButton(HWND draw, UINT button);

#endif
