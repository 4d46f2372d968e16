// What the partition module takes from the console that shares the program with it: the
// connection list and log-in registration, the progress dialog, the modeless-dialog list,
// help, the client folder and temporary names, and the console's globals. Every call goes
// through tqorConsole(), so a test can stand in for the console.
#ifndef TQOR_CONSOLE_H
#define TQOR_CONSOLE_H

#include <windows.h>

#include "adm_connect.h"
#include "adm_main.h"
#include "adm_progress.h"
#include "adm_transfer.h"
#include "qorapin.h"

struct TQorConsole {
  // 0 registered (8: registered, only its browser window did not open), else refused. A
  // new connection to a server that has one logs the old one out first.
  int (*registerConnection)(QORHCTX, HWND owner, const char* server, const char* user, const char* password,
                            BOOL minimized) = admRegisterConnection;
  QORSTS (*waitForServerProcess)(QORHCTX, HWND dlg, int phase) = admWaitForServerProcess;
  HWND (*createProgressDialog)(HWND owner) = admCreateProgressDialog;
  void (*closeProgressDialog)(HWND owner, HWND dlg) = admCloseProgressDialog;
  int (*addModeless)(HWND) = dlgAddModeless;
  int (*removeModeless)(HWND) = dlgRemoveModeless;
  int (*showHelp)(DWORD contextId) = admShowHelp;
  int (*getClientPath)(char*, int) = admGetClientPath;
  // 1 and the path of a new empty file, 0 when none could be made.
  int (*makeTempFileName)(char*, size_t) = admMakeTempFileName;
  // Logs out and frees every connection (the fatal path).
  void (*closeAllConnections)() = admCloseAllConnections;

  AdmConnection** connections = &g_connectionList;
  QORHINST* apiInstance = &g_hApiInstance;
  QORHCTX* localContext = &g_hLocalContext;
  HINSTANCE* messageLib = &g_hMessageLib;
  HWND* mdiClient = &g_hwndMDIClient;
  // The program's own module: the module's strings, dialogs, menus and bitmaps.
  HINSTANCE* programModule = &g_hInstance;
};

// The table in use; assigning TQorConsole() restores the console.
TQorConsole& tqorConsole();

#endif
