// Progress of long server operations: the waiting dialog of an operation the console waits
// for, and the status dialog of an operation that runs in the background of a connection.
#ifndef ADM_PROGRESS_H
#define ADM_PROGRESS_H

#include <windows.h>

#include "qorapin.h"

// Private messages of the waiting dialog, sent by the functions below.
enum : UINT {
  ADM_PM_SET_TEXT = 1285,     // lParam: text, split at its first line feed; NULL empties
  ADM_PM_SHOW_CANCEL = 1286,  // wParam: non-zero shows Cancel
  ADM_PM_SET_CONTEXT = 1287,  // lParam: the context a Cancel stops
  ADM_PM_ATTACH_WAITER = 1288,  // lParam: the AdmWaitState of the waiting call, or NULL
};

// Both dialogs poll the server first after 10 ms, then 10 ms later each time, up to 200 ms.
enum : UINT { ADM_POLL_FIRST_MS = 10 };
inline UINT admNextPollInterval(UINT interval) { return interval < 200 ? interval + 10 : 200; }

// Kept by admWaitForServerProcess on its own stack: the dialog reports a cancel here and
// clears dialog when it goes, so the waiter never reads the dialog's freed state.
struct AdmWaitState {
  BOOL cancelled;
  HWND dialog;
};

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
// The MDI client and the browser's menu, disabled while an operation runs; enabled again,
// with the focus back on the control that had it before.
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
