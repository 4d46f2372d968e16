// The console's list of server connections: add, remove, find, log-out, and the menu
// items that depend on having connections.
#include "adm_connect.h"
#include "adm_platform.h"

#include <cstring>

#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_main.h"

AdmConnection* g_connectionList = nullptr;
AdmConnection* g_currentConnection = nullptr;
AdmOpenFolderWindowFn g_admOpenFolderWindow = nullptr;

namespace {

// The server commands that need a connection, on the folder and the no-document menus.
const UINT kServerItems[] = {240, 32, 31, 34, 35, 36, 32776, 32775};
const UINT kYarlItem = 244;
const UINT kSupervisorItems[] = {33, 245};

void enableOnBothMenus(UINT item, BOOL enable) {
  UINT flags = MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED);
  if (g_hMenuFolder) EnableMenuItem(g_hMenuFolder, item, flags);
  if (g_hMenuInit) EnableMenuItem(g_hMenuInit, item, flags);
}

// Whether an MDI child shows a server object of this context (browser windows excluded).
bool isEditorOf(HWND child, QORHCTX context) {
  AdmObjectRecord* record = admGetRecord(child);
  if (!record || !record->onServer || record->kind == ADM_KIND_FOLDER) return false;
  AdmConnection* c = admFindConnectionByServer(record->server);
  return c && c->context == context;
}

bool isBrowserOf(HWND child, QORHCTX context) {
  AdmObjectRecord* record = admGetRecord(child);
  if (!record || !record->onServer || record->kind != ADM_KIND_FOLDER) return false;
  const AdmFolderData* folder = admFolderData(child);
  return folder && folder->context == context;
}

// The first MDI child (icon titles skipped) that matches, or null.
template <typename Pred>
HWND findChild(Pred pred) {
  if (!g_hwndMDIClient) return nullptr;
  for (HWND child = GetWindow(g_hwndMDIClient, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetWindow(child, GW_OWNER)) continue;
    if (pred(child)) return child;
  }
  return nullptr;
}

void freeConnection(AdmConnection* c) {
  SecureZeroMemory(c->password, sizeof c->password);
  memFree(c, __FILE__, __LINE__);
}

}  // namespace

AdmConnectApi& admConnectApi() {
  static AdmConnectApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorAutoLogin, "QorAutoLogin");
    admBindCall(lib, api.QorGetUser, "QorGetUser");
    admBindCall(lib, api.QorLogout, "QorLogout");
    admBindCall(lib, api.QorGetApplicationAccess, "QorGetApplicationAccess");
    admBindCall(lib, api.QorFree, "QorFree");
  }
  return api;
}

int admAddConnection(AdmConnection* connection) {
  connection->next = nullptr;
  AdmConnection** tail = &g_connectionList;
  while (*tail) tail = &(*tail)->next;
  *tail = connection;
  for (UINT item : kServerItems) enableOnBothMenus(item, TRUE);
  if (connection->yarlAllowed) enableOnBothMenus(kYarlItem, TRUE);
  if (connection->access == QOR_ACCESS_SUPERVISOR)
    for (UINT item : kSupervisorItems) enableOnBothMenus(item, TRUE);
  admNotifyServerLogin(connection);
  return 0;
}

namespace {

// Takes the connection out of the list and frees it; its modules were told.
void unlinkConnection(AdmConnection* connection) {
  AdmConnection** at = &g_connectionList;
  while (*at && *at != connection) at = &(*at)->next;
  if (*at) *at = connection->next;
  if (g_currentConnection == connection) g_currentConnection = g_connectionList;
  admFreeAppCache(connection);
  if (connection->asyncDialog && IsWindow(connection->asyncDialog)) DestroyWindow(connection->asyncDialog);
  freeConnection(connection);
  if (!g_connectionList)
    for (UINT item : kServerItems) enableOnBothMenus(item, FALSE);
  BOOL yarl = FALSE, supervisor = FALSE;
  for (AdmConnection* c = g_connectionList; c; c = c->next) {
    yarl = yarl || c->yarlAllowed;
    supervisor = supervisor || c->access == QOR_ACCESS_SUPERVISOR;
  }
  if (!yarl) enableOnBothMenus(kYarlItem, FALSE);
  if (!supervisor)
    for (UINT item : kSupervisorItems) enableOnBothMenus(item, FALSE);
}

}  // namespace

int admRemoveConnection(AdmConnection* connection) {
  admNotifyServerLogout(connection->server);
  unlinkConnection(connection);
  return 0;
}

int admLogoutConnection(AdmConnection* connection, BOOL closeBrowsers, BOOL closeEditors) {
  QORHCTX context = connection->context;
  if (closeEditors) {
    while (HWND child = findChild([context](HWND w) { return isEditorOf(w, context); })) {
      if (!SendMessageA(child, WM_QUERYENDSESSION, 0, 0)) return 0;
      admCloseMdiChild(child);
    }
  }
  // The modules hear of the log-out while the connection still answers, so that windows
  // over its databases close cleanly before the session ends.
  admNotifyServerLogout(connection->server);
  if (admConnectApi().QorLogout) admUnderWaitCursor([&] { return admConnectApi().QorLogout(context); });
  if (closeBrowsers) admCloseFolderWindows(context);
  unlinkConnection(connection);
  return 0;
}

void admCloseAllConnections() {
  while (g_connectionList) admLogoutConnection(g_connectionList, FALSE, FALSE);
}

void admCloseFolderWindows(QORHCTX context) {
  while (HWND child = findChild([context](HWND w) { return isBrowserOf(w, context); })) admCloseMdiChild(child);
}

AdmConnection* admFindConnection(const char* server, const char* user) {
  if (!server && !user) return nullptr;
  for (AdmConnection* c = g_connectionList; c; c = c->next) {
    if (server) {
      if (_stricmp(c->server, server) != 0) continue;
      if (!user || admLocaleEqualNoCase(c->user, user)) return c;
    } else if (admLocaleEqualNoCase(c->user, user)) {
      return c;
    }
  }
  return nullptr;
}

AdmConnection* admFindConnectionByServer(const char* server) {
  if (!server) return nullptr;
  for (AdmConnection* c = g_connectionList; c; c = c->next)
    if (admLocaleEqualNoCase(c->server, server)) return c;
  return nullptr;
}

AdmConnection* admFindConnectionByContext(QORHCTX context) {
  for (AdmConnection* c = g_connectionList; c; c = c->next)
    if (c->context == context) return c;
  return nullptr;
}

int admCountConnections() {
  int n = 0;
  for (AdmConnection* c = g_connectionList; c; c = c->next) ++n;
  return n;
}

int admFreeAppCache(AdmConnection* connection) {
  AdmAppCacheEntry* app = static_cast<AdmAppCacheEntry*>(connection->appCache);
  while (app) {
    AdmDbCacheEntry* db = app->databases;
    while (db) {
      AdmDbCacheEntry* next = db->next;
      memFree(db, __FILE__, __LINE__);
      db = next;
    }
    AdmAppCacheEntry* next = app->next;
    memFree(app, __FILE__, __LINE__);
    app = next;
  }
  connection->appCache = nullptr;
  return 0;
}

int admSetYarlAllowed(QORHCTX context, AdmConnection* connection) {
  if (connection->access == QOR_ACCESS_SUPERVISOR) {
    connection->yarlAllowed = TRUE;
    return 0;
  }
  AdmConnectApi& api = admConnectApi();
  uint16_t count = 0;
  QORAPPACCESS* list = nullptr;
  if (!api.QorGetApplicationAccess || api.QorGetApplicationAccess(context, connection->user, nullptr, &count, &list) != 0)
    return 0;
  for (uint16_t i = 0; i < count; ++i)
    if (list[i].maxAccess & 0x200) connection->yarlAllowed = TRUE;
  if (list && api.QorFree) api.QorFree(g_hApiInstance, list);
  return 0;
}
