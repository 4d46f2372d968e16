// The dialog "OUT_GLNAMES" in which the administrator names the generations and levels of
// each dimension.
#ifndef OUT_GLNAMES_H
#define OUT_GLNAMES_H

#include <windows.h>

#include "out_genlevel.h"

// Draw window: the editor's child whose window long 0 holds the document; its parent is the
// editor's MDI child. 1 when the outline has no dimension (after the message) or memory is
// short, else 0 after the dialog.
int outEditGenLevelNames(HWND drawWindow);
INT_PTR CALLBACK outGlNamesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog's list 109: one line "name<TAB>number" per entry, the entry as item data.
void outFillGenLevelList(HWND dialog, GenLevelName *list);
// Checks the number and name edits and adds the entry to *list; 1 when added.
int outAddGenLevelNameChecked(HWND dialog, GenLevelName **list, OutlineDocument *doc, int isGeneration);
// Replaces the selected entry by the edits; puts it back when they are refused.
int outChangeGenLevelName(HWND dialog, GenLevelName **list, OutlineDocument *doc, int isGeneration);
void outDeleteGenLevelName(HWND dialog, GenLevelName **list);

#endif
