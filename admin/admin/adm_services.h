// Services the console's dialogs share: the database selection dialog, the server combo box,
// the entry filters of name and number fields, and the HTML documentation launcher.
#ifndef ADM_SERVICES_H
#define ADM_SERVICES_H

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include "qorapin.h"

// Caller-owned record of "ADM_DBSELECT": names in are preselected, names out are the choice.
struct AdmDatabaseSelection {
  char server[31];
  char application[9];
  char database[9];
  uint32_t onServer;
  uint32_t context;  // connection context of the chosen server, 0 when none
  uint32_t purpose;  // ADM_DBSELECT_CALC for a calc script, anything else for a report script
};
enum : uint32_t { ADM_DBSELECT_CALC = 2 };

// Ends with IDOK (record filled) or IDCANCEL; lParam of WM_INITDIALOG is the record.
INT_PTR CALLBACK admSelectDatabaseDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Refills box with the connected servers (item data: the AdmConnection); the CB_SETCURSEL result.
LRESULT admFillServerCombo(HWND box, const char* preferred);

// The listing calls of the selection dialog, bound to QORAPIN.dll on first use; a test may
// replace any of them. Lists come from the library's allocator and go back through QorFree.
struct AdmListApi {
  QORSTS(QORAPI* QorListApplications)(QORHCTX, uint16_t* count, char** list) = nullptr;
  QORSTS(QORAPI* QorListDatabases)(QORHCTX, const char* application, uint16_t* count,
                                   char** list) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
};
AdmListApi& admListApi();

// Entry filters, run on each change of a field's text.
void admFilterNameChars(HWND dlg, int id, BOOL isEdit, BOOL allowBlanks);
void admFilterDigits(HWND dlg, int id);
// 1 when the edit control's number is not above limit (decimal text), else 0.
int admCheckNumberLimit(HWND edit, const char* limit);
// The text-only halves of the filters: remove in place, return how many bytes went.
int admStripNameChars(char* text, BOOL allowBlanks);
int admStripNonDigits(char* text);
// 1 when the (untrimmed) number text is not above limit.
int admNumberWithinLimit(const char* text, const char* limit);

// The HTML documentation launcher of the Help menu; what it calls outside, for tests.
struct AdmHtmlDocApi {
  HINSTANCE(WINAPI* ShellExecute)(HWND, const char*, const char*, const char*, const char*,
                                  INT) = ::ShellExecuteA;
  BOOL(WINAPI* GetOpenFileName)(OPENFILENAMEA*) = ::GetOpenFileNameA;
  int(WINAPI* MessageBox)(HWND, const char*, const char*, UINT) = ::MessageBoxA;
};
AdmHtmlDocApi& admHtmlDocApi();
// Opens the page of a Help menu command id (49162..49167); other ids do nothing. Returns 0.
int admShowHtmlDocPage(int id);
// 1 with the chosen file in path (MAX_PATH bytes), 0 when cancelled.
int admBrowseHtmlDoc(char* path);
// 1 when the program associated with the file was started.
int admLaunchHtmlDoc(const char* path);

#endif
