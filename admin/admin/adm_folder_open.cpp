// The browser's Open, New and Run: the selected object in its editor, a new object of the
// selected type, and a stored calc or report script run against a chosen database.
#include <cstring>
#include <string>

#include "adm_entry.h"
#include "adm_platform.h"
#include "adm_folder.h"
#include "adm_services.h"
#include "tollrick_ids.h"

namespace {

// The selected database's name, empty for the application-level entry; false when none is
// selected.
bool selectedDatabase(HWND wnd, std::string* name) {
  HWND dbs = GetDlgItem(wnd, ADM_FOLDER_DATABASES);
  LRESULT at = SendMessageA(dbs, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return false;
  LRESULT item = SendMessageA(dbs, LB_GETITEMDATA, at, 0);
  const auto* entry = item == LB_ERR ? nullptr : reinterpret_cast<const AdmFolderDbEntry*>(item);
  *name = entry && entry->applicationLevel == 0 ? admListText(dbs, at) : std::string();
  return true;
}

// The selected object's name and type bit; false when none is selected.
bool selectedObject(HWND wnd, std::string* name, uint32_t* type) {
  HWND objects = GetDlgItem(wnd, ADM_FOLDER_OBJECTS);
  LRESULT at = SendMessageA(objects, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return false;
  *name = admListText(objects, at);
  *type = static_cast<uint32_t>(SendMessageA(objects, LB_GETITEMDATA, at, 0));
  return true;
}

QORSTS makeActive(const AdmDatabaseSelection& chosen) {
  AdmFolderApi& api = admFolderApi();
  HWND progress = admCreateProgressDialog(g_hwndFrame);
  if (progress) admSetProgressPhase(progress, 2);
  uint16_t access = 0;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorSetActive ? api.QorSetActive(chosen.context, chosen.application, chosen.database, &access)
                          : QOR_STS_NOT_DONE;
  }
  if (progress) admCloseProgressDialog(g_hwndFrame, progress);
  return st;
}

void runCalc(const AdmDatabaseSelection& chosen, const AdmFolderData* data, const AdmObjectRecord* record) {
  if (makeActive(chosen) != 0) return;
  AdmFolderApi& api = admFolderApi();
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorCalcFile ? api.QorCalcFile(chosen.context, data->context, record->application, record->database,
                                           record->object, 1)
                         : QOR_STS_NOT_DONE;
  }
  if (st == 0) admStartBackgroundStatus(5, chosen.context, TRUE);
}

void runReport(HWND wnd, const AdmDatabaseSelection& chosen, const AdmFolderData* data,
               const AdmObjectRecord* record) {
  RepOutputOptions options;
  memset(&options, 0, sizeof options);
  admInitReportOptions(&options);
  int result = IDCANCEL;
  admReportOptionsDialog(wnd, &options, &result);
  if (result != IDOK) {
    admFreeReportOptions(&options);
    return;
  }
  HWND viewer = nullptr;
  if (makeActive(chosen) == 0) {
    if (options.collectMessages) g_admMessageContext.collecting = 1;
    AdmWaitCursor wait;
    if (admRunReportObject(chosen.context, data->context, record->application, record->database, record->object,
                           &options) == 0)
      admCollectReportOutput(wnd, chosen.context, &options, chosen.server, chosen.application, chosen.database,
                             record->object, &viewer);
  }
  admFreeReportOptions(&options);
  g_admMessageContext.collecting = 0;
  admShowReportMessages(viewer ? viewer : wnd, chosen.context);
  admFreeReportMessages(chosen.context);
}

}  // namespace

void admOpenFolderObject(HWND wnd) {
  AdmObjectRecord* record = admGetRecord(wnd);
  AdmFolderData* data = admFolderData(wnd);
  std::string database, object;
  uint32_t type = 0;
  if (!record || !data || !selectedDatabase(wnd, &database) || !selectedObject(wnd, &object, &type)) return;
  QORHCTX context = 0;
  int lock = 0;
  if (record->onServer) {
    context = data->context;
    lock = IsDlgButtonChecked(wnd, ADM_FOLDER_LOCK) == BST_CHECKED ? 1 : 0;
  }
  admOpenObject(wnd, record->server, record->application, database.c_str(), object.c_str(), type, context,
                record->onServer, lock);
}

void admNewFolderObject(HWND wnd) {
  AdmObjectRecord* record = admGetRecord(wnd);
  AdmFolderData* data = admFolderData(wnd);
  if (!record || !data) return;
  unsigned kind = 0;
  AdmOpenEditorFn opener = nullptr;
  switch (data->typeIndex) {
    case ADM_FOLDER_TYPE_CALC: kind = ADM_KIND_CALC; opener = clbOpenEditor; break;
    case ADM_FOLDER_TYPE_REPORT: kind = ADM_KIND_REPORT; opener = admOpenReportEditor; break;
    case ADM_FOLDER_TYPE_RULES: kind = ADM_KIND_RULES; opener = datOpenEditor; break;
    default: return;
  }
  auto* fresh = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  if (!fresh) return;
  memset(fresh, 0, sizeof *fresh);
  fresh->onServer = record->onServer;
  memcpy(fresh->server, record->server, sizeof fresh->server);
  memcpy(fresh->application, record->application, sizeof fresh->application);
  memcpy(fresh->database, record->database, sizeof fresh->database);
  fresh->kind = kind;
  HWND window = nullptr;
  opener(g_hwndMDIClient, fresh, &window);
}

void admRunFolderObject(HWND wnd) {
  AdmObjectRecord* record = admGetRecord(wnd);
  AdmFolderData* data = admFolderData(wnd);
  std::string database, object;
  uint32_t type = 0;
  if (!record || !data || !selectedObject(wnd, &object, &type)) return;
  if (type != QOR_OBJ_CALC && type != QOR_OBJ_REPORT) return;
  selectedDatabase(wnd, &database);
  AdmDatabaseSelection chosen;
  memset(&chosen, 0, sizeof chosen);
  lstrcpynA(chosen.server, record->server, sizeof chosen.server);
  lstrcpynA(chosen.application, record->application, sizeof chosen.application);
  lstrcpynA(chosen.database, database.c_str(), sizeof chosen.database);
  chosen.onServer = 1;
  chosen.purpose = type;
  if (DialogBoxParamA(g_hDialogLib, TOLLRICK_DLG_DBSELECT, wnd, admSelectDatabaseDlgProc,
                      reinterpret_cast<LPARAM>(&chosen)) != IDOK)
    return;
  if (type == QOR_OBJ_CALC) runCalc(chosen, data, record);
  else runReport(wnd, chosen, data, record);
}
