// Progress of long server operations: the waiting dialog of an operation the console waits
// for, and the status dialog of an operation that runs in the background of a connection.
#ifndef ADM_PROGRESS_H
#define ADM_PROGRESS_H

#include <windows.h>

#include "qorapin.h"

// The waiting dialog, modeless; null when it could not be created.
HWND admCreateProgressDialog(HWND owner);
void admSetProgressPhase(HWND dlg, int phase);
// Shows text in the dialog's two lines, split at the first line feed.
void admSetProgressText(HWND dlg, const char* text);
void admCloseProgressDialog(HWND owner, HWND dlg);
// Polls the server operation of context to its end: its status, 1 when cancelled.
QORSTS admWaitForServerProcess(QORHCTX context, HWND dlg, int phase);

// 0 when the background status dialog of context's connection runs, 1 when refused.
int admStartBackgroundStatus(int textCode, QORHCTX context, BOOL allowCancel);
void admOnBackgroundTimer(HWND frame, UINT_PTR timerId);
void admDisableForBackground(void);
void admEnableAfterBackground(void);

INT_PTR CALLBACK admProgressDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK admBackgroundDlgProc(HWND, UINT, WPARAM, LPARAM);

// The client-library calls of the progress code, bound to QORAPIN.dll on first use; a test
// may replace either of them.
struct AdmProgressApi {
  QORSTS(QORAPI* QorGetProcessState)(QORHCTX, QORPROCSTATE*) = nullptr;
  QORSTS(QORAPI* QorCancelProcess)(QORHCTX) = nullptr;
};
AdmProgressApi& admProgressApi();

#endif
