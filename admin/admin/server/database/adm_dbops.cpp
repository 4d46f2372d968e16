// What the database operation dialogs share: their call table, making the browser's database
// active, the names shown at their top and the calc scripts of the database.
#include "adm_dbops.h"

#include <cstring>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_progress.h"
#include "morvath_ids.h"

// Callers receive a reference to the one table, so a pointer replaced in it is seen by every later
// call. An entry that was not found is expected to be null, and users test it before calling.
AdmDbOpsApi& admDbOpsApi() {
  static AdmDbOpsApi api;
  static bool bound = false;
  if (!bound) {
    // Set before the lookups, so binding runs once: a missing entry is not looked up again and a
    // replaced pointer is not overwritten.
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorListObjects, "QorListObjects");
    admBindCall(lib, api.QorGetDatabaseInfo, "QorGetDatabaseInfo");
    admBindCall(lib, api.QorSetActive, "QorSetActive");
    admBindCall(lib, api.QorDefaultCalc, "QorDefaultCalc");
    admBindCall(lib, api.QorCalcFile, "QorCalcFile");
    admBindCall(lib, api.QorExport, "QorExport");
    admBindCall(lib, api.qORListArchiveObjects, "qORListArchiveObjects");
    admBindCall(lib, api.QorArchive, "QorArchive");
    admBindCall(lib, api.QorRestore, "QorRestore");
    admBindCall(lib, api.QorListAliases, "QorListAliases");
    admBindCall(lib, api.QorGetAlias, "QorGetAlias");
    admBindCall(lib, api.QorSetAlias, "QorSetAlias");
    admBindCall(lib, api.QorGetDefaultCalc, "QorGetDefaultCalc");
    admBindCall(lib, api.QorSetDefaultCalc, "QorSetDefaultCalc");
    admBindCall(lib, api.QorSetDefaultCalcFile, "QorSetDefaultCalcFile");
    admBindCall(lib, api.QorGetDatabaseNote, "QorGetDatabaseNote");
    admBindCall(lib, api.QorSetDatabaseNote, "QorSetDatabaseNote");
    admBindCall(lib, api.QorFree, "QorFree");
  }
  return api;
}

// Yields 0 when the browser has no folder data, and callers pass that on to the library unchecked.
QORHCTX admDbOpsContext(HWND browser) {
  AdmFolderData* data = admFolderData(browser);
  return data ? data->context : 0;
}

// The progress dialog is optional: if it cannot be created, the call still runs. It is closed
// before the status is returned, on success and on failure alike. The granted access is received
// but not passed on.
QORSTS admDbOpsMakeActive(HWND owner, HWND browser) {
  AdmDbOpsApi& api = admDbOpsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  HWND progress = admCreateProgressDialog(owner);
  if (progress) admSetProgressPhase(progress, 2);
  uint16_t access = 0;
  QORSTS st = api.QorSetActive ? admUnderWaitCursor([&] {
    return api.QorSetActive(admDbOpsContext(browser), r->application, r->database, &access);
  })
                               : QOR_STS_NOT_DONE;
  if (progress) admCloseProgressDialog(owner, progress);
  return st;
}

void admDbOpsShowNames(HWND dlg, HWND browser, int serverId, int applicationId, int databaseId) {
  AdmObjectRecord* r = admGetRecord(browser);
  SetDlgItemTextA(dlg, serverId, r->server);
  SetDlgItemTextA(dlg, applicationId, r->application);
  SetDlgItemTextA(dlg, databaseId, r->database);
}

// A null block is ignored, so callers can free unconditionally after a failed call.
void admDbOpsFree(void* block) {
  AdmDbOpsApi& api = admDbOpsApi();
  if (block && api.QorFree) api.QorFree(g_hApiInstance, block);
}

// Both control kinds return the new item's index, or a negative value on error, from their add
// message, so one loop serves both. A database without scripts gives true with nothing added;
// false is kept for a failed call.
bool admDbOpsAddCalcScripts(HWND control, UINT addMessage, HWND browser, LPARAM itemData, bool withData) {
  AdmDbOpsApi& api = admDbOpsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  uint16_t count = 0;
  QOROBJINFO* list = nullptr;
  QORSTS st = api.QorListObjects ? admUnderWaitCursor([&] {
    return api.QorListObjects(admDbOpsContext(browser), QOR_OBJ_CALC, r->application, r->database, &count, &list);
  })
                                 : QOR_STS_NOT_DONE;
  if (st != 0) {
    admDbOpsFree(list);
    return false;
  }
  // Must match the control: anything other than LB_ADDSTRING is taken to be a combo box.
  const UINT setData = addMessage == LB_ADDSTRING ? LB_SETITEMDATA : CB_SETITEMDATA;
  for (uint16_t i = 0; list && i < count; ++i) {
    char name[sizeof list[i].name + 1] = "";
    memcpy(name, list[i].name, sizeof list[i].name);  // the field may fill its bytes
    LRESULT at = SendMessageA(control, addMessage, 0, reinterpret_cast<LPARAM>(name));
    // The item data goes to the index the control reported, since a sorted control may not append.
    // A failed add is negative and skipped.
    if (withData && at >= 0) SendMessageA(control, setData, at, itemData);
  }
  admDbOpsFree(list);
  return true;
}

bool admDbOpsOperationWatched(HWND dlg, QORHCTX context) {
  // The connection watches one operation at a time: whichever context it belongs to, a new
  // one could not be watched and would run unseen.
  AdmConnection* connection = admFindConnectionByContext(context);
  // The stored dialog handle can outlive its window, so IsWindow is asked as well; a closed status
  // window no longer blocks a new operation.
  if (!connection || !connection->asyncDialog || !IsWindow(connection->asyncDialog))
    return false;
  admMessageBox(dlg, g_hMessageLib, IDS_CLOSE_REFUSED, IDS_CLOSE_REFUSED_CAPTION, MB_ICONEXCLAMATION);
  return true;
}

// The commands: each opens its dialog on the active browser's selected database, and does
// nothing when the selection is not one.
namespace {

// The browser is looked up when the command runs, and param turns it into whatever the dialog
// procedure expects in WM_INITDIALOG. The dialog is modal, so the call returns only after it has
// ended.
void openOn(HWND frame, const char* name, DLGPROC proc, LPARAM (*param)(HWND browser)) {
  HWND browser = admSelectedBrowser(true, 2);
  if (!browser) return;
  DialogBoxParamA(g_hDialogLib, name, frame, proc, param(browser));
}

LPARAM browserParam(HWND browser) { return reinterpret_cast<LPARAM>(browser); }

// Separate from openOn because this dialog needs a mode along with the browser, which a single
// window handle cannot carry.
void openArchiveRestore(HWND frame, LONG_PTR mode) {
  HWND browser = admSelectedBrowser(true, 2);
  if (!browser) return;
  // May live on the stack because DialogBoxParamA does not return until the dialog has ended; a
  // modeless dialog would be left with a dangling pointer.
  AdmArchiveRestoreParam param = {browser, mode};
  DialogBoxParamA(g_hDialogLib, "ADM_ARCHIVERESTORE", frame, admArchiveRestoreDlgProc,
                  reinterpret_cast<LPARAM>(&param));
}

}  // namespace

void admCalculate(HWND frame) { openOn(frame, "ADM_DBCALC", admCalcDlgProc, browserParam); }
void admExportDatabase(HWND frame) { openOn(frame, "ADM_DBEXPORT", admExportDlgProc, browserParam); }
// Archive and restore share one template and one procedure; only the mode tells them apart.
void admArchiveDatabase(HWND frame) { openArchiveRestore(frame, ADM_ARCHIVE_MODE); }
void admRestoreDatabase(HWND frame) { openArchiveRestore(frame, ADM_RESTORE_MODE); }
void admSetActiveAlias(HWND frame) { openOn(frame, "ADM_DBSETALIAS", admAliasDlgProc, browserParam); }
void admDefaultCalc(HWND frame) { openOn(frame, "ADM_DEFCALC", admDefaultCalcDlgProc, browserParam); }
void admDatabaseNote(HWND frame) { openOn(frame, "ADM_DBNOTE", admDatabaseNoteDlgProc, browserParam); }
