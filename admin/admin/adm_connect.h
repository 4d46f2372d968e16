// Open server connections, kept in a list owned by the console.
#ifndef ADM_CONNECT_H
#define ADM_CONNECT_H

#include <windows.h>

#include "qorapin.h"

struct AdmConnection {
  char server[31];
  char user[31];
  char password[101];
  QORHCTX context;
  uint16_t access;
  void* appCache;
  HWND asyncDialog;  // background-operation status dialog, while one runs
  UINT asyncInterval;
  QORHCTX asyncContext;
  BOOL yarlAllowed;
  AdmConnection* next;
};

// Entries of the application cache.
struct AdmDbCacheEntry {
  char name[9];
  AdmDbCacheEntry* next;
};
struct AdmAppCacheEntry {
  char name[9];
  AdmDbCacheEntry* databases;
  AdmAppCacheEntry* next;
};

extern AdmConnection* g_connectionList;
extern AdmConnection* g_currentConnection;

// The client-library calls of the connection code, bound to QORAPIN.dll on first use; a
// test may replace any of them.
struct AdmConnectApi {
  QORSTS(QORAPI* QorAutoLogin)(QORHINST, char*, char*, char*, char*, char*, uint16_t,
                               uint16_t*, QORHCTX*) = nullptr;
  QORSTS(QORAPI* QorGetUser)(QORHCTX, const char*, QORUSERINFO**) = nullptr;
  QORSTS(QORAPI* QorLogout)(QORHCTX) = nullptr;
  QORSTS(QORAPI* QorGetApplicationAccess)(QORHCTX, const char*, const char*, uint16_t*,
                                          QORAPPACCESS**) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
};
AdmConnectApi& admConnectApi();

// Opens the server browser window of a new connection (the browser sets it; none: 0).
typedef int (*AdmOpenFolderWindowFn)(const char* server, QORHCTX context, BOOL minimized);
extern AdmOpenFolderWindowFn g_admOpenFolderWindow;

// 0 connected, 1 cancelled or failed.
int admLogin(HWND frame, const char* server, const char* user);
int admRegisterConnection(QORHCTX context, HWND owner, const char* server, const char* user,
                          const char* password, BOOL minimized);
int admAddConnection(AdmConnection* connection);
int admRemoveConnection(AdmConnection* connection);
int admLogoutConnection(AdmConnection* connection, BOOL closeBrowsers, BOOL closeEditors);
// Logs out and frees every connection.
void admCloseAllConnections();
void admCloseFolderWindows(QORHCTX context);
AdmConnection* admFindConnection(const char* server, const char* user);
AdmConnection* admFindConnectionByServer(const char* server);
AdmConnection* admFindConnectionByContext(QORHCTX context);
int admCountConnections();
int admFreeAppCache(AdmConnection* connection);
int admSetYarlAllowed(QORHCTX context, AdmConnection* connection);
INT_PTR CALLBACK admLogoutDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

#endif
