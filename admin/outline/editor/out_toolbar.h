// The outline editor's two button bars above the tree: the toolbar "OUT_WC_TOOLBAR", whose
// buttons repeat menu commands, and the property bar "OUT_WC_ATTRBAR", whose buttons show and
// set the properties of the selected members.
#ifndef OUT_TOOLBAR_H
#define OUT_TOOLBAR_H

#include <windows.h>

#include "out_cmdstate.h"
#include "out_model.h"

enum { OUT_BUTTON_SIZE = 24, OUT_BUTTON_TOP = 3, OUT_TOOLBAR_FORMULA = 112 };

LRESULT CALLBACK outToolbarWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK outPropertyBarWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// Draws an owner-drawn bar button: pressed, latched (property bar) or raised, with its icon.
void outDrawBarButton(const DRAWITEMSTRUCT *item, HICON icon, int latched);
// The resource library of the bar's editor.
HINSTANCE outBarLibrary(HWND bar);

// Button groups of the property bar (show SW_SHOW or SW_HIDE); the hybrid-analysis button
// belongs with the dimension group only when the document has hybrid members.
void outShowDimensionButtons(HWND bar, OutlineDocument *doc, int show);
void outShowMemberButtons(HWND bar, int show);
void outShowAccountsButtons(HWND bar, int show);
void outShowAttrTypeButtons(HWND bar, int show);
void outShowDimStorageButtons(HWND bar, int show);
void outShowFormulaButton(HWND toolbar, int show);
// The choice made for the selection: bar enabled, groups shown or hidden, latched states
// worked out again and the bar repainted. What the commands call after a selection change.
void outShowBarGroups(HWND draw, const OutBarState *bar);

// Repaints the buttons that belong with the id and works their latched states out again.
void outInvalidateButtonGroup(HWND bar, uint32_t id);
// A press of a property-bar button.
void outOnPropertyBarCommand(HWND bar, uint32_t id);

// 1 when the button is latched for the selection as the bar last worked it out.
int outIsPropertyButtonLatched(HWND bar, uint32_t id);
// How often the bar worked its latched states out (for the tests and the benchmark).
uint32_t outLatchComputeCount(HWND bar);

// The editor's hooks for undo: button groups, dimension type and attribute type.
void outHookRefreshButtonGroup(OutlineDocument *doc, uint32_t id);
void outHookApplyDimensionType(OutlineDocument *doc, OutlineMember *member, uint32_t dimensionType,
                               uint16_t attributeType);
void outHookApplyAttributeType(OutlineDocument *doc, OutlineMember *member, uint16_t attributeType);

#endif
