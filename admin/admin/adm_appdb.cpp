// Create, copy, rename and delete of applications and databases, on the selection of the
// active server browser: the dialogs, the client-library calls and what follows a success.
#include <cstdio>
#include <cstring>
#include <string>

#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_objects.h"
#include "adm_platform.h"
#include "adm_services.h"
#include "morvath_ids.h"
#include "morvath_objects_ids.h"
#include "tollrick_ids.h"
#include "tollrick_objects_ids.h"

namespace {
const DWORD kHelpNewApplication = 49165;
const DWORD kHelpNewDatabase = 49244;
const DWORD kHelpCopyApplication = 49239;
const DWORD kHelpCopyDatabase = 49240;
const DWORD kHelpRenameApplication = 49242;
const DWORD kHelpRenameDatabase = 49243;
const UINT kYarlCommand = 244;
const int kProgressPhaseCreate = 11;
enum : LPARAM { kCopyApplication = 1, kCopyDatabase = 2, kRenameApplication = 3, kRenameDatabase = 4 };

QORHCTX contextOf(HWND browser) {
  AdmFolderData* data = admFolderData(browser);
  return data ? data->context : 0;
}

void copyName(char* out, const char* name) { snprintf(out, 9, "%s", name); }

std::string message(int id) {
  char text[256] = "";
  LoadStringA(g_hMessageLib, id, text, sizeof text);
  return text;
}

void refuse(HWND dlg, int messageId) { admMessageBox(dlg, g_hMessageLib, messageId, 0, MB_ICONEXCLAMATION); }

// Reads a name field into a 9-byte buffer: true with a name; false after a message (an empty
// name gets emptyMessage, a name that does not fit 8 bytes message 475).
bool readName(HWND dlg, int id, char* name, int emptyMessage) {
  switch (admReadObjectName(dlg, id, name)) {
    case ADM_NAME_OK: return true;
    case ADM_NAME_EMPTY: refuse(dlg, emptyMessage); return false;
    default: return false;
  }
}

void limitName(HWND dlg, int id) { admLimitDlgText(dlg, id, 8); }

void dropCache(QORHCTX context) {
  if (AdmConnection* connection = admFindConnectionByContext(context)) admFreeAppCache(connection);
}

void enableYarl(BOOL enable) {
  UINT flags = MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED);
  if (g_hMenuFolder) EnableMenuItem(g_hMenuFolder, kYarlCommand, flags);
  if (g_hMenuInit) EnableMenuItem(g_hMenuInit, kYarlCommand, flags);
}

INT_PTR nameFieldCommand(HWND dlg, int id, int code) {
  if (code == EN_UPDATE) admFilterNameChars(dlg, id, TRUE, FALSE);
  return TRUE;
}

// --- New application ---

void enableServerChoice(HWND dlg, BOOL enable) {
  for (int id : {IDC_APPNEW_SERVERLABEL, IDC_APPNEW_SERVER, IDC_APPNEW_STORAGELABEL, IDC_APPNEW_STORAGE})
    EnableWindow(GetDlgItem(dlg, id), enable);
}

AdmConnection* chosenServer(HWND dlg) {
  LRESULT sel = SendDlgItemMessageA(dlg, IDC_APPNEW_SERVER, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR) return nullptr;
  LRESULT data = SendDlgItemMessageA(dlg, IDC_APPNEW_SERVER, CB_GETITEMDATA, sel, 0);
  return data == CB_ERR ? nullptr : reinterpret_cast<AdmConnection*>(data);
}

BOOL onInitNewApplication(HWND dlg) {
  admCenterWindow(dlg);
  CheckRadioButton(dlg, IDC_APPNEW_SERVERSIDE, IDC_APPNEW_CLIENTSIDE, IDC_APPNEW_SERVERSIDE);
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_APPNEW_SERVERSIDE, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_APPNEW_SERVERSIDE)));
  admFillServerCombo(GetDlgItem(dlg, IDC_APPNEW_SERVER), nullptr);
  admFillStorageTypeCombo(dlg);
  limitName(dlg, IDC_APPNEW_NAME);
  return TRUE;
}

void onConnect(HWND dlg) {
  admLogin(dlg, g_currentConnection ? g_currentConnection->server : nullptr,
           g_currentConnection ? g_currentConnection->user : nullptr);
  admFillServerCombo(GetDlgItem(dlg, IDC_APPNEW_SERVER), nullptr);
  admFillStorageTypeCombo(dlg);
}

void onNewApplicationOk(HWND dlg) {
  char name[9];
  if (!readName(dlg, IDC_APPNEW_NAME, name, IDS_EMPTY_APPLICATION_NAME)) return;
  AdmConnection* connection = nullptr;
  if (IsDlgButtonChecked(dlg, IDC_APPNEW_SERVERSIDE) == BST_CHECKED) {
    connection = chosenServer(dlg);
    if (!connection) return refuse(dlg, IDS_NO_SERVER_CHOSEN);
  }
  // The entry's own storage-type number, not its position: entries are left out by server.
  LRESULT sel = SendDlgItemMessageA(dlg, IDC_APPNEW_STORAGE, CB_GETCURSEL, 0, 0);
  LRESULT type = sel == CB_ERR ? 0 : SendDlgItemMessageA(dlg, IDC_APPNEW_STORAGE, CB_GETITEMDATA, sel, 0);
  if (type == CB_ERR) type = 0;
  EnableWindow(dlg, FALSE);
  int result = admCreateApplication(connection ? connection->context : g_hLocalContext, connection, name,
                                    static_cast<uint16_t>(type));
  if (g_hwndFrame) EnableWindow(g_hwndFrame, FALSE);
  EnableWindow(dlg, TRUE);
  SetFocus(GetDlgItem(dlg, IDC_APPNEW_NAME));
  if (result == 0) EndDialog(dlg, 1);
}

INT_PTR onNewApplicationCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_APPNEW_NAME: return nameFieldCommand(dlg, id, code);
    case IDC_APPNEW_SERVERSIDE: if (code == BN_CLICKED) enableServerChoice(dlg, TRUE); return TRUE;
    case IDC_APPNEW_CLIENTSIDE: if (code == BN_CLICKED) enableServerChoice(dlg, FALSE); return TRUE;
    case IDC_APPNEW_SERVER: if (code == CBN_SELCHANGE) admFillStorageTypeCombo(dlg); return TRUE;
    case IDC_APPNEW_CONNECT: onConnect(dlg); return TRUE;
    case IDOK: onNewApplicationOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case ADM_CMD_DIALOG_HELP: admShowHelp(kHelpNewApplication); return TRUE;
    default: return FALSE;
  }
}

// --- New database ---

HWND keptChild(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

BOOL onInitNewDatabase(HWND dlg) {
  admCenterWindow(dlg);
  HWND child = admActiveChild();
  AdmObjectRecord* record = admGetRecord(child);
  if (!record) {
    EndDialog(dlg, 0);
    return TRUE;
  }
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(child));
  SetDlgItemTextA(dlg, IDC_DBNEW_SERVER, record->onServer ? record->server : message(IDS_CLIENT_LABEL).c_str());
  SetDlgItemTextA(dlg, IDC_DBNEW_APPLICATION, record->application);
  limitName(dlg, IDC_DBNEW_NAME);
  CheckRadioButton(dlg, IDC_DBNEW_NORMAL, IDC_DBNEW_SECOND, IDC_DBNEW_NORMAL);
  return TRUE;
}

void onNewDatabaseOk(HWND dlg) {
  HWND child = keptChild(dlg);
  AdmObjectRecord* record = admGetRecord(child);
  if (!record) return;
  QORHCTX context = record->kind == ADM_KIND_FOLDER ? contextOf(child) : 0;
  char name[9];
  if (!readName(dlg, IDC_DBNEW_NAME, name, IDS_EMPTY_DATABASE_NAME)) return;
  char application[9];
  copyName(application, record->application);
  const uint16_t type = IsDlgButtonChecked(dlg, IDC_DBNEW_SECOND) == BST_CHECKED ? 1 : 0;
  if (admCreateDatabase(dlg, child, name, application, context, type) == 0) EndDialog(dlg, 1);
}

INT_PTR onNewDatabaseCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_DBNEW_NAME: return nameFieldCommand(dlg, id, code);
    case IDOK: onNewDatabaseOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case ADM_CMD_DIALOG_HELP: admShowHelp(kHelpNewDatabase); return TRUE;
    default: return FALSE;
  }
}

// --- Copy ---

LPARAM kindOf(HWND dlg) { return GetWindowLongPtrA(dlg, DWLP_USER); }

void fillTargetApplications(HWND dlg, QORHCTX context, const char* current) {
  HWND box = GetDlgItem(dlg, IDC_COPY_TARGETAPP);
  AdmObjectsApi& api = admObjectsApi();
  uint16_t count = 0;
  QORAPPNAME* list = nullptr;
  QORSTS st = api.QorListApplications ? admUnderWaitCursor([&] { return api.QorListApplications(context, &count, &list); })
                                      : 1;
  if (st == 0 && list)
    for (uint16_t i = 0; i < count; ++i) {
      char name[sizeof list[i].name + 1] = "";
      memcpy(name, list[i].name, sizeof list[i].name);
      SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  if (list && api.QorFree) api.QorFree(g_hApiInstance, list);
  LRESULT count2 = SendMessageA(box, CB_GETCOUNT, 0, 0);
  LRESULT at = 0;
  for (LRESULT i = 0; i < count2; ++i) {
    char name[16] = "";
    if (SendMessageA(box, CB_GETLBTEXTLEN, i, 0) >= static_cast<LRESULT>(sizeof name)) continue;
    SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name));
    if (strcmp(name, current) == 0) {
      at = i;
      break;
    }
  }
  SendMessageA(box, CB_SETCURSEL, at, 0);
}

BOOL onInitCopy(HWND dlg, LPARAM kind) {
  admCenterWindow(dlg);
  SetWindowLongPtrA(dlg, DWLP_USER, kind);
  HWND browser = admSelectedBrowser(false, 0);
  if (!browser) {
    EndDialog(dlg, 2);
    return TRUE;
  }
  AdmObjectRecord* record = admGetRecord(browser);
  std::string source = record->onServer ? record->server : message(IDS_CLIENT_LABEL);
  source += std::string(":") + record->application;
  if (kind == kCopyDatabase)
    source += ":" + (record->database[0] ? std::string(record->database) : message(IDS_APPLICATION_LEVEL));
  char text[200];
  snprintf(text, sizeof text, "%s", source.c_str());
  SetDlgItemTextA(dlg, IDC_COPY_SOURCE, text);
  if (kind == kCopyDatabase) fillTargetApplications(dlg, contextOf(browser), record->application);
  const int field = kind == kCopyDatabase ? IDC_COPY_NEWDB : IDC_COPY_NEWAPP;
  limitName(dlg, field);
  SetFocus(GetDlgItem(dlg, field));
  return FALSE;
}

void onCopyApplicationOk(HWND dlg, HWND browser) {
  char name[9];
  if (!readName(dlg, IDC_COPY_NEWAPP, name, IDS_EMPTY_APPLICATION_NAME)) return;
  AdmObjectRecord* record = admGetRecord(browser);
  QORHCTX context = contextOf(browser);
  AdmObjectsApi& api = admObjectsApi();
  if (!api.QorCopyApplication) return;
  if (admUnderWaitCursor([&] { return api.QorCopyApplication(context, context, record->application, name); }) != 0)
    return;
  copyName(record->application, name);
  uint16_t count = 0;
  QORDBNAME* list = nullptr;
  if (api.QorListDatabases &&
      admUnderWaitCursor([&] { return api.QorListDatabases(context, name, &count, &list); }) == 0 && list)
    for (uint16_t i = 0; i < count; ++i) {
      char database[sizeof list[i].database + 1] = "";
      memcpy(database, list[i].database, sizeof list[i].database);
      admNotifyDatabaseCreated(context, name, database);
    }
  if (list && api.QorFree) api.QorFree(g_hApiInstance, list);
  admRefreshFolder(browser);
  dropCache(context);
  EndDialog(dlg, 1);
}

void onCopyDatabaseOk(HWND dlg, HWND browser) {
  char target[9] = "";
  HWND box = GetDlgItem(dlg, IDC_COPY_TARGETAPP);
  LRESULT sel = SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (sel != CB_ERR && SendMessageA(box, CB_GETLBTEXTLEN, sel, 0) < static_cast<LRESULT>(sizeof target))
    SendMessageA(box, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(target));
  if (!target[0]) return refuse(dlg, IDS_EMPTY_APPLICATION_NAME);
  char name[9];
  if (!readName(dlg, IDC_COPY_NEWDB, name, IDS_EMPTY_DATABASE_NAME)) return;
  AdmObjectRecord* record = admGetRecord(browser);
  QORHCTX context = contextOf(browser);
  AdmObjectsApi& api = admObjectsApi();
  if (!api.QorCopyDatabase) return;
  if (admUnderWaitCursor([&] {
        return api.QorCopyDatabase(context, context, record->application, target, record->database, name);
      }) != 0)
    return;
  copyName(record->application, target);
  copyName(record->database, name);
  admNotifyDatabaseCreated(context, target, name);
  admRefreshFolder(browser);
  dropCache(context);
  EndDialog(dlg, 1);
}

INT_PTR onCopyCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_COPY_NEWAPP:
    case IDC_COPY_NEWDB: return nameFieldCommand(dlg, id, code);
    case IDOK:
      if (HWND browser = admSelectedBrowser(false, 0)) {
        if (kindOf(dlg) == kCopyDatabase)
          onCopyDatabaseOk(dlg, browser);
        else
          onCopyApplicationOk(dlg, browser);
      }
      return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case ADM_CMD_DIALOG_HELP:
      admShowHelp(kindOf(dlg) == kCopyDatabase ? kHelpCopyDatabase : kHelpCopyApplication);
      return TRUE;
    default: return FALSE;
  }
}

// --- Rename ---

BOOL onInitRename(HWND dlg, LPARAM kind) {
  admCenterWindow(dlg);
  SetWindowLongPtrA(dlg, DWLP_USER, kind);
  limitName(dlg, IDC_RENAME_NEWNAME);
  HWND browser = admSelectedBrowser(false, 0);
  if (!browser) return TRUE;
  AdmObjectRecord* record = admGetRecord(browser);
  SetDlgItemTextA(dlg, IDC_RENAME_SERVER, record->onServer ? record->server : message(IDS_CLIENT_LABEL).c_str());
  if (kind == kRenameDatabase) {
    SetDlgItemTextA(dlg, IDC_RENAME_APPLICATION, record->application);
    SetDlgItemTextA(dlg, IDC_RENAME_OLDNAME, record->database);
  } else {
    SetDlgItemTextA(dlg, IDC_RENAME_OLDNAME, record->application);
  }
  return TRUE;
}

void onRenameOk(HWND dlg) {
  HWND browser = admSelectedBrowser(false, 0);
  if (!browser) return;
  const bool database = kindOf(dlg) == kRenameDatabase;
  char name[9];
  const int empty = database ? IDS_EMPTY_DATABASE_NAME : IDS_EMPTY_APPLICATION_NAME;
  if (!readName(dlg, IDC_RENAME_NEWNAME, name, empty)) return;
  AdmObjectRecord* record = admGetRecord(browser);
  QORHCTX context = contextOf(browser);
  AdmObjectsApi& api = admObjectsApi();
  char oldName[9];
  if (database) {
    if (!api.QorRenameDatabase ||
        admUnderWaitCursor([&] { return api.QorRenameDatabase(context, record->application, record->database, name); }) != 0)
      return;
    copyName(oldName, record->database);
    admNotifyDatabaseRenamed(context, record->application, oldName, name);
    copyName(record->database, name);
  } else {
    if (!api.QorRenameApplication ||
        admUnderWaitCursor([&] { return api.QorRenameApplication(context, record->application, name); }) != 0)
      return;
    copyName(oldName, record->application);
    admNotifyApplicationRenamed(context, oldName, name);
    copyName(record->application, name);
  }
  admRefreshFolder(browser);
  dropCache(context);
  EndDialog(dlg, 1);
}

INT_PTR onRenameCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_RENAME_NEWNAME: return nameFieldCommand(dlg, id, code);
    case IDOK: onRenameOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case ADM_CMD_DIALOG_HELP:
      admShowHelp(kindOf(dlg) == kRenameDatabase ? kHelpRenameDatabase : kHelpRenameApplication);
      return TRUE;
    default: return FALSE;
  }
}

// The delete question: format message formatId filled with name; true on Yes.
bool confirmDelete(HWND owner, int formatId, const char* name) {
  char format[101] = "";
  char caption[31] = "";
  char text[200] = "";
  LoadStringA(g_hMessageLib, formatId, format, sizeof format);
  LoadStringA(g_hMessageLib, IDS_DELETE_CAPTION, caption, sizeof caption);
  admFormatOne(text, sizeof text, format, name);
  return MessageBoxA(owner, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
}  // namespace

INT_PTR CALLBACK admNewApplicationDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      admTraceCall("admNewApplicationDlgProc %ld", static_cast<long>(lp));
      return onInitNewApplication(dlg);
    case WM_COMMAND: return onNewApplicationCommand(dlg, LOWORD(wp), HIWORD(wp));
    default: return FALSE;
  }
}

void admFillStorageTypeCombo(HWND dlg) {
  if (!g_connectionList) return;
  HWND box = GetDlgItem(dlg, IDC_APPNEW_STORAGE);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  QORSTORAGETYPES* record = nullptr;
  AdmConnection* connection = chosenServer(dlg);
  AdmObjectsApi& api = admObjectsApi();
  if (connection && api.QorGetAllowedStorageTypes &&
      api.QorGetAllowedStorageTypes(connection->context, &record) != 0 && record) {
    if (api.QorFree) api.QorFree(g_hApiInstance, record);
    record = nullptr;
  }
  // Each entry carries its storage-type number as item data.
  struct Entry {
    int text;
    LPARAM type;
    bool listed;
  } entries[] = {
      {IDS_STORAGE_TYPE_0, 0, true},
      {IDS_STORAGE_TYPE_1, 1, record && record->allowed[0]},
      {IDS_STORAGE_TYPE_2, 2, record && record->allowed[2]},
  };
  for (const Entry& e : entries) {
    if (!e.listed) continue;
    char text[80] = "";
    LoadStringA(g_hMessageLib, e.text, text, sizeof text);
    LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0) SendMessageA(box, CB_SETITEMDATA, at, e.type);
  }
  const bool hidden = record && record->allowed[0] && !record->allowed[1] && !record->allowed[2];
  ShowWindow(box, hidden ? SW_HIDE : SW_SHOW);
  ShowWindow(GetDlgItem(dlg, IDC_APPNEW_STORAGELABEL), hidden ? SW_HIDE : SW_SHOW);
  SendMessageA(box, CB_SETCURSEL, 0, 0);
  if (record && api.QorFree) api.QorFree(g_hApiInstance, record);
}

int admCreateApplication(QORHCTX context, AdmConnection* connection, const char* name, uint16_t storageType) {
  AdmObjectsApi& api = admObjectsApi();
  if (!api.QorCreateStorageTypedApplication) return 1;
  const bool onServer = context != g_hLocalContext;
  HWND progress = nullptr;
  if (onServer) {
    progress = admCreateProgressDialog(g_hwndFrame);
    if (progress) admSetProgressPhase(progress, kProgressPhaseCreate);
  }
  QORSTS st = onServer ? admUnderWaitCursor([&] { return api.QorCreateStorageTypedApplication(context, name, storageType); })
                       : api.QorCreateStorageTypedApplication(context, name, storageType);
  if (progress) admCloseProgressDialog(g_hwndFrame, progress);
  if (st != 0) return 1;
  AdmConnection* owner = admFindConnectionByContext(context);
  if (onServer) {
    if (owner) owner->yarlAllowed = TRUE;
    enableYarl(TRUE);
  }
  HWND browser = admFindFolderWindow(connection ? connection->server : nullptr);
  if (AdmObjectRecord* record = admGetRecord(browser)) copyName(record->application, name);
  if (browser) admRefreshFolder(browser);
  if (owner) admFreeAppCache(owner);
  return 0;
}

INT_PTR CALLBACK admNewDatabaseDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      admTraceCall("admNewDatabaseDlgProc %ld", static_cast<long>(lp));
      return onInitNewDatabase(dlg);
    case WM_COMMAND: return onNewDatabaseCommand(dlg, LOWORD(wp), HIWORD(wp));
    default: return FALSE;
  }
}

int admCreateDatabase(HWND, HWND browser, const char* name, const char* application, QORHCTX context, uint16_t type) {
  AdmObjectsApi& api = admObjectsApi();
  if (!api.QorCreateDatabase) return 6;
  QORSTS st = admUnderWaitCursor([&] { return api.QorCreateDatabase(context, application, name, type); });
  if (st != 0) return st;
  if (AdmObjectRecord* record = admGetRecord(browser)) copyName(record->database, name);
  admRefreshFolder(browser);
  dropCache(context);
  admNotifyDatabaseCreated(context, application, name);
  return 0;
}

INT_PTR CALLBACK admCopyDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      admTraceCall("admCopyDlgProc %ld", static_cast<long>(lp));
      return onInitCopy(dlg, lp);
    case WM_COMMAND: return onCopyCommand(dlg, LOWORD(wp), HIWORD(wp));
    default: return FALSE;
  }
}

INT_PTR CALLBACK admRenameDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      admTraceCall("admRenameDlgProc %ld", static_cast<long>(lp));
      return onInitRename(dlg, lp);
    case WM_COMMAND: return onRenameCommand(dlg, LOWORD(wp), HIWORD(wp));
    default: return FALSE;
  }
}

int admDeleteApplication(HWND owner) {
  admTraceCall("admDeleteApplication");
  HWND browser = admSelectedBrowser(false, 0);
  if (!browser) return 0;
  AdmObjectRecord* record = admGetRecord(browser);
  char application[9];
  copyName(application, record->application);
  if (!confirmDelete(owner, IDS_DELETE_APP_FORMAT, application)) return 0;
  QORHCTX context = contextOf(browser);
  AdmObjectsApi& api = admObjectsApi();
  if (!api.QorDeleteApplication ||
      admUnderWaitCursor([&] { return api.QorDeleteApplication(context, application); }) != 0)
    return 0;
  AdmConnection* connection = admFindConnectionByContext(context);
  if (connection) admFreeAppCache(connection);
  admRefreshFolder(browser);
  if (connection) {
    // Computed afresh: the deleted application may have been the one that allowed it.
    connection->yarlAllowed = FALSE;
    admSetYarlAllowed(context, connection);
    BOOL any = FALSE;
    for (AdmConnection* c = g_connectionList; c; c = c->next) any = any || c->yarlAllowed;
    enableYarl(any);
  }
  admNotifyApplicationDeleted(context, application);
  return 0;
}

int admDeleteDatabase(HWND owner) {
  admTraceCall("admDeleteDatabase");
  HWND browser = admSelectedBrowser(false, 0);
  if (!browser) return 0;
  AdmObjectRecord* record = admGetRecord(browser);
  char application[9], database[9];
  copyName(application, record->application);
  copyName(database, record->database);
  if (!confirmDelete(owner, IDS_DELETE_DB_FORMAT, database)) return 0;
  QORHCTX context = contextOf(browser);
  AdmObjectsApi& api = admObjectsApi();
  QORSTS st = api.QorDeleteDatabase
                  ? admUnderWaitCursor([&] { return api.QorDeleteDatabase(context, application, database); })
                  : 6;
  dropCache(context);
  admRefreshFolder(browser);
  if (st == 0) admNotifyDatabaseDeleted(context, application, database);
  return 0;
}
