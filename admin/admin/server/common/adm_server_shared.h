// Helpers the class-based server dialogs share (custom definitions, sessions, locks): the
// connection check, the application combo with its global entry, the program's strings, the
// server browser the command was given in and the question whether an application runs.
#ifndef ADM_SERVER_SHARED_H
#define ADM_SERVER_SHARED_H

#include <windows.h>

#include "adm_main.h"
#include "framework.h"
#include "qorapin.h"

// True while the context is valid; otherwise tells the user the connection is lost (string
// 2052, a plain message box) and gives false: the caller closes its window.
bool admCheckServerContext(QORHCTX context);

// Empties the combo; with a context, lists the server's applications after the global entry
// "<ｸﾞﾛｰﾊﾞﾙ>" (string 2000) and selects preferred when found after it, else the global
// entry. Gives the index selected, CB_ERR without a context.
LRESULT admFillApplicationCombo(HWND combo, QORHCTX context, const char* preferred);

// A string of the program's own string table (the console's module, not the framework's).
CString admLoadString(UINT id);

// The record of the active MDI child when it is a server browser showing a server; null
// otherwise.
AdmObjectRecord* admGetActiveServerBrowserRecord();

// Whether a definition may go to an application now.
enum AdmAppRunAnswer {
  ADM_APP_NOT_STARTED = 0,  // not running and not started (the user said No, or ask was false)
  ADM_APP_RUNNING = 1,      // running, or started at the user's word
  ADM_APP_START_FAILED = 2  // the user said Yes and the load failed: the caller stays open
};
// Asks the client library for the application's state; a stopped one is offered to be
// started (string 2053 with the name inserted) when ask is set, and Yes loads it under the
// progress dialog as the load command does.
AdmAppRunAnswer admIsApplicationRunning(QORHCTX context, const char* application, bool ask, HWND owner);

#endif
