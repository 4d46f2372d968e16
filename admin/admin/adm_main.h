// Console-wide state and the core's own entry points.
#ifndef ADM_MAIN_H
#define ADM_MAIN_H

#include <windows.h>

#include "qorapin.h"
#include "adm_progress.h"

// Window longs of every console MDI child, in units of a pointer-sized slot.
enum : int {
  ADM_WL_RECORD = 0,
  ADM_WL_FLAGS = static_cast<int>(sizeof(LONG_PTR)),
  ADM_WL_STATE = static_cast<int>(2 * sizeof(LONG_PTR)),
  ADM_WL_CHILD_BYTES = static_cast<int>(3 * sizeof(LONG_PTR)),
  ADM_WL_ONE_SLOT = static_cast<int>(sizeof(LONG_PTR)),
};

// Posted to a dialog whose help key was pressed.
enum : UINT { ADM_CMD_DIALOG_HELP = 998 };

enum AdmObjectKind : unsigned {
  ADM_KIND_FOLDER = 1,
  ADM_KIND_OUTLINE = 3,
  ADM_KIND_REPORT = 4,
  ADM_KIND_CALC = 5,
  ADM_KIND_RULES = 6,
  ADM_KIND_VIEWER = 7,
};

// Which object an MDI child shows; window long 0 of every console MDI child.
struct AdmObjectRecord {
  char* fileName;
  unsigned onServer;
  unsigned noUnlock;
  char server[31];
  char application[9];
  char database[9];
  char object[9];
  unsigned kind;
};

// An opener owns the record (and its fileName) from the call on: the window it opens keeps
// it, and when it fails it frees both itself. Callers never free it after the call.
typedef int (*AdmOpenEditorFn)(HWND mdiClient, AdmObjectRecord* record, HWND* outWindow);
// 0 when the editor's content was written to target->fileName.
typedef int (*AdmSaveWriterFn)(HWND editor, AdmObjectRecord* target);
typedef void (*AdmSaveTitleFn)(HWND editor, AdmObjectRecord* target);
typedef int (*AdmMenuPositionFn)(HWND child, int code);
typedef void (*AdmGetMenuFn)(HWND child, HMENU* out);

extern HINSTANCE g_hInstance;
extern HINSTANCE g_hDialogLib;
extern HINSTANCE g_hMessageLib;
extern HINSTANCE g_hSecurityLib;
extern HWND g_hwndFrame;
extern HWND g_hwndMDIClient;
extern HACCEL g_hAccel;
extern HMENU g_hMenuInit, g_hMenuReport, g_hMenuFolder, g_hMenuLog;
extern HMENU g_hMenuInitWindow, g_hMenuReportWindow, g_hMenuFolderWindow, g_hMenuLogWindow;
extern HICON g_hIconReport, g_hIconLog, g_hIconFolderLocal, g_hIconFolderServer;
extern QORHINST g_hApiInstance;
extern QORHCTX g_hLocalContext;
extern UINT g_uMemberSelectMsg;
extern char* g_pszApplicationLevel;
extern char* g_pszClientLabel;
extern char g_szDataLoadText1[128];
extern char g_szDataLoadText2[128];
extern char g_szHelpFile[256];
extern BOOL g_bCtl3dRegistered;
extern BOOL g_bPrintSetupToFree;

// Start-up and shut-down of the console's own parts (windows classes, menus, client library).
int admInitMain(int nCmdShow, char* cmdLine);
void admTermMain();
INT_PTR CALLBACK admSplashDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void admDrawBitmap(HDC dc, HBITMAP bitmap, int x, int y);

// Main frame.
int admDispatchCommand(HWND frame, WPARAM wp, LPARAM lp);
void admOnMenuSelect(HWND frame, WPARAM wp, LPARAM lp);
LRESULT CALLBACK admStatusBarProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
void admSubstitutionVariables(HWND frame);
// The console font from the message library; the caller deletes it.
HFONT admCreateConsoleFont();
// Status-bar help string of a command id, 0 when it has none.
int admCommandHelpId(int id);
// The active MDI child, or null.
HWND admActiveChild();
AdmObjectRecord* admGetRecord(HWND child);

// Heap; every caller names its source file and line.
void* memAlloc(size_t size, const char* file, int line);
void* memRealloc(void* block, size_t size, const char* file, int line);
int memFree(void* block, const char* file, int line);
char* memStrDup(const char* text, const char* file, int line);
// Test hooks: the n-th memAlloc from now on fails, once (0: none fails); the blocks memAlloc
// gave that memFree has not taken back; a look at each block just before memFree frees it.
void memTestFailAllocation(uint32_t n);
long memTestLiveBlocks();
void memTestObserveFree(void (*observer)(const void* block));
void* memGlobalAlloc(size_t size, const char* file, int line);
void* memGlobalRealloc(void* block, size_t size, const char* file, int line);
int memGlobalFree(void* block, const char* file, int line);

// Per-user settings under HKEY_CURRENT_USER\SOFTWARE\Stavrola\Qorvane\<section>.
int admRegGetString(const char* section, const char* name, const char* def, char* buffer,
                    int size);
int admRegGetInt(const char* section, const char* name, int def);
int admRegSetString(const char* section, const char* name, const char* text);

// Modeless dialogs whose keyboard messages the message loop routes.
int dlgAddModeless(HWND dlg);
int dlgRemoveModeless(HWND dlg);
int dlgIsModelessMessage(MSG* msg);
void dlgDebugTrace(const char* module, int level, const char* format, ...);

// Client-library callbacks.
QORSTS QORAPI admApiAlloc(uint32_t size, void** block);
QORSTS QORAPI admApiRealloc(uint32_t size, void** block);
QORSTS QORAPI admApiFree(void* block);
QORSTS QORAPI admApiMessageCallback(void* context, int32_t number, int32_t level,
                                    const char* logText, const char* text);
QORMESSAGEFN admSetApiMessageHook(QORMESSAGEFN hook);
// Fills the client library's initialisation records (the second one is pointed to by the first).
void admFillApiInitRecord(QORINIT* init, QORINITEX* initEx);

struct AdmServerMessage;
// The user context handed to the client library: a collecting word and the server messages.
struct AdmMessageContext {
  uint32_t collecting;
  AdmServerMessage* messages;
};
extern AdmMessageContext g_admMessageContext;

// Services of the console for its MDI children and editors.
#include "adm_editor.h"

#endif
