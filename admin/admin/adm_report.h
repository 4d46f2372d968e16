// The report-script editor "qorMDIReport": its state, the run of a script to the report
// viewer, the printer and a file, the output options, the collected server messages, and
// find and replace with the common dialogs.
#ifndef ADM_REPORT_H
#define ADM_REPORT_H

#include <windows.h>
#include <commdlg.h>

#include <cstdio>

#include "adm_folder.h"
#include "adm_main.h"
#include "adm_services.h"

#define ADM_REPORT_CLASS "qorMDIReport"
enum : int { ADM_REPORT_EDIT_ID = 101 };

// Window long 8 of a report editor.
struct RepEditorState {
  AdmDatabaseSelection target;
  RepOutputOptions options;
  LPFRHOOKPROC replaceHook, findHook;
  FINDREPLACEA* findReplace;
  uint32_t lastFound;  // 1 when the last search found a match: Replace is enabled
  char findText[128];
  char replaceText[128];
  HWND findDialog;
};
RepEditorState* admReportState(HWND editor);

// A server message kept while a run collects them.
struct AdmServerMessage {
  int32_t number;
  char* text;
  char* secondText;
  AdmServerMessage* next;
};
// Called by the message callback for a message it shows in no box: 1 when it was kept.
int admCollectServerMessage(int32_t number, const char* logText, const char* text);

// 0 ok, 6 short read (message 223), 7 cannot open (222), 8 no memory (221).
int admLoadReportFile(HWND editor, const char* path);
// Sends text in pieces of at most 16 383 bytes, each cut before white space where there is
// some and always on a character boundary; the status of the last piece (or the first failure).
QORSTS admSendReportText(QORHCTX context, const char* text);
// The editor's Run command.
void admRunReportScript(HWND editor);
// The Find (replace false) and Replace commands, and the dialogs' registered message.
void admOpenReportFind(HWND editor, bool replace);
LRESULT admReportFindMessage(HWND editor, FINDREPLACEA* request);
// Search of the editor's text from start 1 top, 2 end, 3 the selection: 1 found (selected).
int admReportSearch(HWND edit, const char* pattern, int direction, bool matchCase, int start);

// The printer font made again from the options' LOGFONT after the font dialog.
void admReportRemakePrinterFont(RepOutputOptions* options);
INT_PTR CALLBACK admReportOptionsDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK admReportMessagesDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// What a run calls outside, bound to QORAPIN.dll and the locale library on first use; a test
// may replace any entry.
struct AdmReportApi {
  QORSTS(QORAPI* QorSetActive)(QORHCTX, const char*, const char*, uint16_t*) = nullptr;
  QORSTS(QORAPI* QorBeginReport)(QORHCTX, uint16_t, uint16_t) = nullptr;
  QORSTS(QORAPI* QorSendString)(QORHCTX, const char*) = nullptr;
  QORSTS(QORAPI* QorEndReport)(QORHCTX) = nullptr;
  QORSTS(QORAPI* QorGetString)(QORHCTX, char**) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
  QORSTS(QORAPI* QorGetObject)(QORHCTX, uint32_t, const char*, const char*, const char*, const char*,
                               uint16_t) = nullptr;
  int (*GCStrcmp)(const char*, const char*, unsigned long) = nullptr;
  BOOL(WINAPI* GetSaveFileName)(OPENFILENAMEA*) = ::GetSaveFileNameA;
  BOOL(WINAPI* ChooseFont)(CHOOSEFONTA*) = ::ChooseFontA;
  // How a run opens the viewer's copy and the output file, so tests can hand it a full device.
  FILE* (*OpenOutput)(const char*, const char*) = ::fopen;
};
AdmReportApi& admReportApi();

#endif
