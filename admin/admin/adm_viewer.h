// The log and report viewer, the log commands with their date dialog, the time format
// routines, and the printing of text windows and report output.
#ifndef ADM_VIEWER_H
#define ADM_VIEWER_H

#include <windows.h>

#include <cstdio>

#include "adm_folder.h"
#include "adm_logindex.h"
#include "adm_main.h"
#include "adm_printpage.h"

#define ADM_VIEWER_CLASS "qorMDILog"
enum : int { ADM_VIEWER_TEXT_ID = 101 };

// Window long 8 of a viewer: the menu, the temporary file it shows and owns, its line table.
struct AdmViewerState {
  HMENU menu;
  char fileName[257];
  AdmLogIndex index;  // lines, lineCount, widest
  FILE* file;         // open while the window lives, after the first indexing
  BOOL cappedShown;   // the message about the line cap came once
};

// Both take the record (kind 7, fileName = the file to show): 0, 8 no memory, 10 no window.
// On failure the record and the file are gone.
int admOpenLogViewer(HWND mdiClient, AdmObjectRecord* record, HWND* outWindow);
int admOpenReportViewer(HWND mdiClient, AdmObjectRecord* record, HWND* outWindow);
// The viewer's file indexed afresh: 0, 1 read error, 7 cannot open, 8 no memory.
int admIndexViewerFile(HWND viewer, AdmViewerState* state);

// "LOG_DATE": lParam of the dialog; date 0 for the whole log.
struct AdmLogDateRequest {
  uint32_t date;
  uint32_t mode;  // 1 server log, 2 application log (help context)
};
INT_PTR CALLBACK admLogDateDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// [intl] "sTime" (which 1) or "sDate" (any other) of the Windows profile, def when absent.
void admGetIntlSetting(char* out, const char* def, int size, int which);
// out holds ADM_TIME_FORMAT_SIZE characters.
void admBuildTimeFormat(char* out, uint16_t flags);

// The log calls of the client library, bound to QORAPIN.dll on first use; a test may replace them.
struct AdmViewerApi {
  QORSTS(QORAPI* QorGetLogFile)(QORHCTX, const char*, uint32_t, const char*) = nullptr;
  QORSTS(QORAPI* QorDeleteLogFile)(QORHCTX, const char*) = nullptr;
};
AdmViewerApi& admViewerApi();

// Prints the lines of a multi-line edit control after the options dialog: 1 printed or
// cancelled while printing, 0 not started.
int admPrintEditText(HWND owner, HWND textWindow, char* dialogTitle, char* documentName);
// The character set to print a chosen one in: a Western or default choice becomes the
// system's, so that the printed bytes are read in the system's code page.
BYTE admPrintCharset(BYTE chosen);

// A report's output printed as it arrives.
struct ReportPrintJob {
  HDC dc;
  DOCINFOA docInfo;
  DLGPROC abortDialogProc;
  ABORTPROC abortProc;
  HGDIOBJ previousFont;
  PrintPageState page;  // pageNumbers always 0
  HFONT font;           // the options' printer font, selected again on every page
  uint32_t started;
  uint32_t pageFull;  // the page is full and ends when more output comes
  char documentName[81];
  AdmLineBuffer pending;  // a line whose end has not arrived yet
};
// 0 started, -1 failed (message 157 shown).
int admReportPrintStart(HWND owner, ReportPrintJob* job, RepOutputOptions* options);
// 0, or the negative result of a failed EndPage (also after Cancel).
int admReportPrintText(HDC dc, const char* text, ReportPrintJob* job, HFONT font);
// Prints a last line without line feed and ends the document (aborts it after Cancel); always
// enables the frame, destroys the abort dialog, restores the font and deletes the DC.
void admReportPrintEnd(ReportPrintJob* job);

#endif
