// The database operation dialogs of the server browser: calculate, export, archive and
// restore (started on the server and watched by the background status window), and the
// active alias table, default calculation and note of a database.
#ifndef ADM_DBOPS_H
#define ADM_DBOPS_H

#include <windows.h>

#include "qorapin.h"

// The client-library calls of these dialogs, bound to the installed library at first use; a
// test may replace any of them.
struct AdmDbOpsApi {
  QORSTS(QORAPI* QorListObjects)(QORHCTX, uint32_t, const char*, const char*, uint16_t*, QOROBJINFO**) = nullptr;
  QORSTS(QORAPI* QorGetDatabaseInfo)(QORHCTX, const char*, const char*, QORDBINFO**) = nullptr;
  QORSTS(QORAPI* QorSetActive)(QORHCTX, const char*, const char*, uint16_t*) = nullptr;
  QORSTS(QORAPI* QorDefaultCalc)(QORHCTX) = nullptr;
  QORSTS(QORAPI* QorCalcFile)(QORHCTX, QORHCTX, const char*, const char*, const char*, uint16_t) = nullptr;
  QORSTS(QORAPI* QorExport)(QORHCTX, const char*, const char*, const char*, uint16_t, uint16_t) = nullptr;
  QORSTS(QORAPI* qORListArchiveObjects)(QORHCTX, uint16_t*, char**) = nullptr;
  QORSTS(QORAPI* QorArchive)(QORHCTX, const char*, const char*, const char*, uint8_t) = nullptr;
  QORSTS(QORAPI* QorRestore)(QORHCTX, const char*, const char*, const char*, uint8_t) = nullptr;
  QORSTS(QORAPI* QorListAliases)(QORHCTX, uint16_t*, char**) = nullptr;
  QORSTS(QORAPI* QorGetAlias)(QORHCTX, char**) = nullptr;
  QORSTS(QORAPI* QorSetAlias)(QORHCTX, const char*) = nullptr;
  QORSTS(QORAPI* QorGetDefaultCalc)(QORHCTX, char**) = nullptr;
  QORSTS(QORAPI* QorSetDefaultCalc)(QORHCTX, const char*) = nullptr;
  QORSTS(QORAPI* QorSetDefaultCalcFile)(QORHCTX, QORHCTX, const char*, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorGetDatabaseNote)(QORHCTX, const char*, const char*, char**) = nullptr;
  QORSTS(QORAPI* QorSetDatabaseNote)(QORHCTX, const char*, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
};
AdmDbOpsApi& admDbOpsApi();

// The parameter of "ADM_ARCHIVERESTORE": the browser window and the mode.
enum { ADM_ARCHIVE_MODE = 1, ADM_RESTORE_MODE = 2 };
struct AdmArchiveRestoreParam {
  HWND browser;
  LONG_PTR mode;
};

INT_PTR CALLBACK admCalcDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK admExportDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK admArchiveRestoreDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK admAliasDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK admDefaultCalcDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK admDatabaseNoteDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// Shared by the dialogs (adm_dbops.cpp).
// Makes the browser's database the active one of its context under the progress dialog in
// phase 2, owned by owner: the client library's status.
QORSTS admDbOpsMakeActive(HWND owner, HWND browser);
// Shows the browser's server, application and database names in the three controls.
void admDbOpsShowNames(HWND dlg, HWND browser, int serverId, int applicationId, int databaseId);
// Frees a block the client library handed out.
void admDbOpsFree(void* block);
// Adds the names of the browser database's calc scripts to a list or combo box (addMessage);
// false when the list call failed.
bool admDbOpsAddCalcScripts(HWND control, UINT addMessage, HWND browser, LPARAM itemData, bool withData);
// The context and the names of the browser window.
QORHCTX admDbOpsContext(HWND browser);
// True when the connection of context watches a background operation of that context, and
// then tells the user so (message 16, caption 17).
bool admDbOpsOperationWatched(HWND dlg, QORHCTX context);

#endif
