// The calc editor's window side: the editor window in its two modes (a console MDI child
// editing a script, an owned pop-up editing one member's formula), its panes, toolbar,
// commands and settings. The language checks it calls are the portable qor_calc.
#ifndef CLB_EDITOR_H
#define CLB_EDITOR_H

#include <windows.h>
#include <commdlg.h>

#include "adm_main.h"
#include "clb_state.h"

struct FormulaEditRequest;

// Child windows and private messages of the editor window.
enum {
  CLB_ID_EDIT = 101,
  CLB_ID_MESSAGE = 102,
  CLB_ID_MEMBERS = 103,
  CLB_ID_TOOLBAR = 104,
  CLB_MSG_FORMULA_GONE = 1793,
  CLB_MSG_CLOSE = 1794,
  CLB_MSG_FORMULA_APPLIED = 1795,
  CLB_MSG_FILL_MEMBERS = 1797,
  CLB_MSG_MAKE_BUTTON = 1798,
  CLB_MSG_TOOLBAR = 1799,
  CLB_TOOLBAR_HEIGHT = 32,
  CLB_MEMBER_PANE_MAX = 175,
};

extern const char kClbEditorClass[];
extern const char kClbSettingsSection[];

// The editor's own calls into the system and its neighbours; a test may replace any.
struct ClbWindowApi {
  BOOL(WINAPI* ReadFile)(HANDLE, void*, DWORD, DWORD*, OVERLAPPED*) = ::ReadFile;
  BOOL(WINAPI* WriteFile)(HANDLE, const void*, DWORD, DWORD*, OVERLAPPED*) = ::WriteFile;
  // The state record and the text buffers of reading and saving (memAlloc blocks).
  void* (*allocText)(size_t size) = nullptr;
  // The formula the outline member holds now (a heap copy the caller frees, null for none);
  // until the outline editor answers it, what the editor last applied or opened with.
  char* (*editedFormula)(HWND outlineWindow, HWND editor) = nullptr;
  // A refused command's beep.
  void (*beep)() = nullptr;
};
ClbWindowApi& clbWindowApi();

// How many times this process registered the editor's window classes (once, by the first editor).
int clbClassRegistrations();

// Openers and the windowless check.
int clbOpenFormulaEditor(HWND outlineWindow, HWND ownerWindow, FormulaEditRequest* request, HWND* outWindow);
int clbVerifyFormula(void* outlineWindow, FormulaEditRequest* request, int checkOnServer);
// 0, or 5 for a null out pointer; the menu is null without a state.
int clbGetMenu(HWND editor, HMENU* menu);

// The window's pieces.
ClbEditorState* clbEditorState(HWND editor);
HWND clbEditControl(HWND editor);
void clbLayout(HWND editor);
void clbSetMessageText(const char* text, HWND pane);
int clbReadScriptFile(HWND editor, const char* path);
void clbLoadString(const ClbEditorState* state, unsigned id, char* buf, int size);
// The EDIT control's whole text as a heap string (memAlloc), null when empty or out of memory.
char* clbCopyEditText(HWND edit, bool* outOfMemory = nullptr);
void clbBeep();

// Error stepping and the syntax check.
void clbShowNextError(HWND editor);
void clbShowPreviousError(HWND editor);
int clbCheckSyntax(HWND editor, char** text);
void clbCheckSyntaxCommand(HWND editor);

// Find and Replace: the modeless dialogs on the EDIT control's text.
UINT clbFindMessage();
void clbOpenFindDialog(HWND editor);
void clbOpenReplaceDialog(HWND editor);
void clbCloseFindDialog(HWND editor);
LRESULT clbOnFindMessage(HWND editor, LPARAM record);
// 1 when found (the match selected), 0 when not or on failure; an empty search counts as found.
int clbSearchText(HWND edit, const char* search, int direction, int matchCase, int mode);
void clbFindNext(HWND editor, FINDREPLACEA* record);
void clbReplaceSelection(HWND editor);
void clbReplaceAll(HWND editor, FINDREPLACEA* record);
UINT_PTR CALLBACK clbFindDlgHook(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
UINT_PTR CALLBACK clbReplaceDlgHook(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// The member pane: fill (CLB_MSG_FILL_MEMBERS, lParam the root), paste, member search, and
// a script editor's outline (command 310), freed with the editor or the next load.
LRESULT CALLBACK clbMemberPaneWndProc(HWND pane, UINT msg, WPARAM wp, LPARAM lp);
void clbFindMember(HWND pane, FINDREPLACEA* record);
int clbLoadMemberOutline(HWND editor);
void clbFreeMemberOutline(ClbEditorState* state);
// The panes' font, from the editor library's strings 262 to 270.
HFONT clbCreatePaneFont(const ClbEditorState* state);

// The paste-function dialog (command 320).
void clbPasteFunction(HWND editor);
INT_PTR CALLBACK clbTemplateDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// 1 when the editor's database is loaded on the server of context, or the user goes on
// without (message 284); 0 otherwise.
int clbConfirmDatabaseLoaded(uint32_t context, const ClbEditorState* state);

// Commands, toolbar and settings.
LRESULT clbEditorCommand(HWND editor, WPARAM wp, LPARAM lp);
void clbToolbarCommand(HWND editor, int button);
void clbApplyFormula(HWND editor);
void clbMenuSelect(HWND editor, WPARAM wp, LPARAM lp);
LRESULT CALLBACK clbToolbarWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
int clbReadSettingString(const char* section, const char* value, const char* def, char* buffer, int size);
int clbReadSettingNumber(const char* section, const char* value, int def, int low, int high);
int clbWriteSetting(const char* section, const char* value, const char* text);
void clbReadPaneSettings(ClbEditorState* state);
void clbWritePaneSettings(const ClbEditorState* state);
void clbReadFontSettings(const ClbEditorState* state, LOGFONTA* font);
void clbWriteFontSettings(const LOGFONTA* font);
// The font dialog's record and its LOGFONT, owned by the state.
struct ClbFontChooser {
  CHOOSEFONTA dialog;
  LOGFONTA font;
};

#endif
