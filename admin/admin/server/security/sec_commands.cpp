// The security menu's commands: each finds the server, application or database it is about,
// checks that the console's own log-in may administer it, and runs the dialog from the
// security library. A command whose target does not fit ends without a word; missing rights
// give the one access message.
#include <windows.h>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_server_cmds.h"
#include "quillane_ids.h"
#include "sec_access.h"
#include "sec_access_dlgs.h"
#include "sec_filters.h"
#include "sec_inactive.h"
#include "sec_locks.h"
#include "sec_state.h"

namespace {

const uint16_t kAppRights = 0x0200;  // may change the access to the application
const uint16_t kDbRights = 0x0020;   // may change the access to the database
const uint16_t kSupervisor = 0xFFFF;
const uint16_t kDatabaseLoaded = 2;

void refuse(HWND owner, int textId) { admMessageBox(owner, g_hSecurityLib, textId, 0, MB_ICONEXCLAMATION); }

// The active server browser window showing an application (need 1) or a database of it
// (need 2) on a server, with the connection that owns its context; null when the active
// window is no such browser.
HWND selectedOnServer(int need, AdmConnection** connection) {
  HWND browser = admSelectedBrowser(true, need);
  if (!browser) return nullptr;
  *connection = admFindConnectionByContext(admFolderData(browser)->context);
  return *connection ? browser : nullptr;
}

void freeReply(void* block) {
  SecClient& c = secConsoleClient();
  if (block && c.QorFree) c.QorFree(c.instance, block);
}

// The console user's maximum access on the application or, with a database, on the database.
// False when the server refused the question (it has shown why).
bool consoleMaximum(const AdmConnection* connection, const AdmObjectRecord* r, bool onDatabase, uint16_t* maximum) {
  SecClient& c = secConsoleClient();
  uint16_t count = 0;
  QORSTS st;
  *maximum = 0;
  if (onDatabase) {
    QORDBACCESS* records = nullptr;
    st = c.QorGetDatabaseAccess ? admUnderWaitCursor([&] {
      return c.QorGetDatabaseAccess(connection->context, connection->user, r->application, r->database, &count,
                                    &records);
    }) : SEC_STS_NO_CALL;
    if (st == 0 && records && count > 0) *maximum = records[0].maxAccess;
    freeReply(records);
  } else {
    QORAPPACCESS* records = nullptr;
    st = c.QorGetApplicationAccess ? admUnderWaitCursor([&] {
      return c.QorGetApplicationAccess(connection->context, connection->user, r->application, &count, &records);
    }) : SEC_STS_NO_CALL;
    if (st == 0 && records && count > 0) *maximum = records[0].maxAccess;
    freeReply(records);
  }
  return st == 0;
}

// Runs a dialog on a fresh state and frees the state afterwards.
void runOnState(HWND owner, const char* templateName, DLGPROC proc, SecDialogState* state) {
  if (!state) return;
  DialogBoxParamA(g_hSecurityLib, templateName, owner, proc, reinterpret_cast<LPARAM>(state));
  secFreeDialogState(state);
}

// Commands 241 to 243: the browser's application or database, with the rights bit in the
// console user's maximum there.
void runForSelection(HWND frame, bool onDatabase, uint32_t mode, const char* templateName, DLGPROC proc) {
  AdmConnection* connection = nullptr;
  HWND browser = selectedOnServer(onDatabase ? 2 : 1, &connection);
  if (!browser) return;
  AdmObjectRecord* r = admGetRecord(browser);
  uint16_t maximum = 0;
  if (!consoleMaximum(connection, r, onDatabase, &maximum)) return;
  const uint16_t right = onDatabase ? kDbRights : kAppRights;
  if ((maximum & right) != right) {
    refuse(frame, IDS_SEC_NO_ACCESS);
    return;
  }
  SecDialogState* state = secNewDialogState(mode, connection);
  if (!state) return;
  lstrcpynA(state->application, r->application, sizeof state->application);
  if (onDatabase) lstrcpynA(state->database, r->database, sizeof state->database);
  runOnState(frame, templateName, proc, state);
}

}  // namespace

void secApplicationAccess(HWND frame) {
  admTraceCall("secApplicationAccess");
  runForSelection(frame, false, SEC_MODE_APP_ACCESS, QUILLANE_DLG_APPACCESS, secAppAccessDlgProc);
}

void secDatabaseAccess(HWND frame) {
  admTraceCall("secDatabaseAccess");
  runForSelection(frame, true, SEC_MODE_DB_ACCESS, QUILLANE_DLG_DBACCESS, secDbAccessDlgProc);
}

void secFilters(HWND frame) {
  admTraceCall("secFilters");
  runForSelection(frame, true, SEC_MODE_NONE, QUILLANE_DLG_FILTERS, secFiltersDlgProc);
}

// Command 245: the inactive users of the one server, or of the server the user chooses; for
// supervisors only.
void secInactiveUsers(HWND frame) {
  admTraceCall("secInactiveUsers");
  AdmConnection* connection = admChooseConnection(frame);
  if (!connection) return;
  if (connection->access != kSupervisor) {
    refuse(frame, IDS_SEC_NO_ACCESS);
    return;
  }
  runOnState(frame, QUILLANE_DLG_INACTIVEUSERS, secInactiveUsersDlgProc, secNewDialogState(SEC_MODE_NONE, connection));
}

// Command 246: the data locks of the database the active server browser shows, for
// supervisors only, once the database is loaded. Any other active window (an editor keeps
// other data behind its window) is left alone.
void secLocks(HWND) {
  admTraceCall("secLocks");
  AdmConnection* connection = nullptr;
  HWND browser = selectedOnServer(2, &connection);
  if (!browser) return;
  if (connection->access != kSupervisor) {
    refuse(browser, IDS_SEC_NO_ACCESS);
    return;
  }
  AdmServerCmdsApi& api = admServerCmdsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  QORDBINFO* info = nullptr;
  const QORSTS st = api.QorGetDatabaseInfo ? admUnderWaitCursor([&] {
    return api.QorGetDatabaseInfo(connection->context, r->application, r->database, &info);
  }) : QOR_STS_NOT_DONE;
  const bool loaded = st == 0 && info && info->status == kDatabaseLoaded;
  if (info && api.QorFree) api.QorFree(g_hApiInstance, info);
  if (st != 0) return;
  if (!loaded) {
    refuse(browser, IDS_SEC_DB_NOT_LOADED);
    return;
  }
  DialogBoxParamA(g_hSecurityLib, QUILLANE_DLG_LOCKS, browser, secLocksDlgProc, reinterpret_cast<LPARAM>(browser));
}
