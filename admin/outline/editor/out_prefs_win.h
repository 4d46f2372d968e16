// The editor's per-user preferences in the registry section "Outline", and the dialog
// "OUT_CONFIRM" that chooses which editor operations ask first.
#ifndef OUT_PREFS_WIN_H
#define OUT_PREFS_WIN_H

#include <windows.h>

#include "out_model.h"
#include "out_prefs.h"

int outPrefGetString(const char *section, const char *value, const char *def, char *buffer, int size);
int outPrefGetInt(const char *section, const char *value, int def);
int outPrefSetString(const char *section, const char *value, const char *text);

void outReadViewPrefs(uint32_t out[OUT_VIEW_PREF_COUNT]);
void outReadConfirmPrefs(uint32_t out[OUT_CONFIRM_PREF_COUNT]);
// Defaults from the document's resource library (strings 348 face and 349 character set).
void outReadFontPrefs(OutlineDocument *doc, LOGFONTA *font);
int outWriteFontPrefs(const LOGFONTA *font);
void outReadStoragePrefs(StorageWeights *w);
int outWriteStoragePrefs(const StorageWeights *w);

int outWriteShowToolBar(int on);
int outWriteShowAttrBar(int on);
int outWriteShowConsolidation(int on);
int outWriteShowFormula(int on);
int outWriteShowDimTags(int on);
int outWriteShowAliases(int on);
int outWriteShowAttributes(int on);
int outWriteShowComments(int on);
int outWriteShowNewAttr(int on);
int outWriteShowAttrType(int on);
int outWriteConfirmDelete(int on);
int outWriteConfirmRename(int on);
int outWriteConfirmAdd(int on);
int outWriteConfirmMove(int on);

// Reads the view and confirm options into a new editor's document and checks its menu.
void outApplyEditorPrefs(OutlineDocument *doc);
// A view command (330-337, 500, 501): flips the option, its menu check and its stored value,
// then lays out and repaints the editor; 0 for other ids.
int outToggleViewOption(HWND draw, UINT id);

// Modal over the MDI child with the draw window (document in window long 0) as parameter.
INT_PTR CALLBACK outConfirmDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Runs "OUT_CONFIRM" from the document's resource library; the dialog's result.
INT_PTR outRunConfirmDialog(HWND frame, HWND draw);

#endif
