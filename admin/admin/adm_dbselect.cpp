// The database selection dialog "ADM_DBSELECT" and the combo box of connected servers.
#include <cstdio>
#include <cstring>

#include "adm_connect.h"
#include "adm_platform.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_services.h"
#include "morvath_ids.h"
#include "tollrick_ids.h"

namespace {
const DWORD kHelpContext = 49247;
const int kApplicationEntry = 9;
const int kDatabaseEntry = 18;
const int kDatabaseNameOffset = 9;

AdmDatabaseSelection* selectionOf(HWND dlg) {
  return reinterpret_cast<AdmDatabaseSelection*>(GetWindowLongPtrA(dlg, DWLP_USER));
}

// The server browser, or a report editor choosing the database its script runs against.
bool isServerBrowser(HWND child) {
  AdmObjectRecord* record = admGetRecord(child);
  return record && (record->kind == ADM_KIND_FOLDER || record->kind == ADM_KIND_REPORT);
}

void postSelChange(HWND dlg, int id, int code) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

void freeList(char* list) {
  if (list && admListApi().QorFree) admListApi().QorFree(g_hApiInstance, list);
}

// Context of the side and server chosen in the dialog, 0 when nothing can be listed.
QORHCTX chosenContext(HWND dlg) {
  if (IsDlgButtonChecked(dlg, IDC_DBSEL_CLIENTSIDE) == BST_CHECKED) return g_hLocalContext;
  HWND box = GetDlgItem(dlg, IDC_DBSEL_SERVER);
  LRESULT sel = SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR) return 0;
  auto* connection = reinterpret_cast<AdmConnection*>(SendMessageA(box, CB_GETITEMDATA, sel, 0));
  return connection && reinterpret_cast<LRESULT>(connection) != CB_ERR ? connection->context : 0;
}

// Selects the entry equal to name, else the first one.
void selectNameOrFirst(HWND control, bool isList, const char* name) {
  UINT find = isList ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT;
  UINT setSel = isList ? LB_SETCURSEL : CB_SETCURSEL;
  LRESULT at = name[0] ? SendMessageA(control, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)) : -1;
  SendMessageA(control, setSel, at >= 0 ? at : 0, 0);
}

BOOL onInitDialog(HWND dlg, AdmDatabaseSelection* selection) {
  admCenterWindow(dlg);
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(selection));
  EnableWindow(GetDlgItem(dlg, IDC_DBSEL_CLIENTSIDE), FALSE);
  char purpose[51] = "";
  char format[200] = "";
  char prompt[200] = "";
  LoadStringA(g_hMessageLib, selection->purpose == ADM_DBSELECT_CALC ? IDS_DBSELECT_CALC : IDS_DBSELECT_REPORT, purpose,
              sizeof purpose);
  GetDlgItemTextA(dlg, IDC_DBSEL_PROMPT, format, sizeof format);
  const char* mark = strstr(format, "%s");
  snprintf(prompt, sizeof prompt, "%.*s%s%s", mark ? static_cast<int>(mark - format) : static_cast<int>(strlen(format)),
           format, purpose, mark ? mark + 2 : "");
  SetDlgItemTextA(dlg, IDC_DBSEL_PROMPT, prompt);
  if (!isServerBrowser(admActiveChild())) {
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  CheckRadioButton(dlg, IDC_DBSEL_SERVERSIDE, IDC_DBSEL_CLIENTSIDE, IDC_DBSEL_SERVERSIDE);
  postSelChange(dlg, IDC_DBSEL_SERVERSIDE, BN_CLICKED);
  HWND box = GetDlgItem(dlg, IDC_DBSEL_SERVER);
  admFillServerCombo(box, nullptr);
  LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(selection->server));
  if (selection->server[0] && at != CB_ERR) SendMessageA(box, CB_SETCURSEL, at, 0);
  return TRUE;
}

void onSide(HWND dlg, BOOL serverSide) {
  EnableWindow(GetDlgItem(dlg, IDC_DBSEL_SERVERLABEL), serverSide);
  EnableWindow(GetDlgItem(dlg, IDC_DBSEL_SERVER), serverSide);
  postSelChange(dlg, IDC_DBSEL_SERVER, CBN_SELCHANGE);
}

void onServerChanged(HWND dlg) {
  HWND apps = GetDlgItem(dlg, IDC_DBSEL_APPLICATION);
  SendMessageA(apps, CB_RESETCONTENT, 0, 0);
  QORHCTX context = chosenContext(dlg);
  if (context && admListApi().QorListApplications) {
    AdmWaitCursor wait;
    uint16_t count = 0;
    char* list = nullptr;
    if (admListApi().QorListApplications(context, &count, &list) == 0 && list) {
      for (uint16_t i = 0; i < count; ++i) {
        char name[kApplicationEntry + 1] = "";
        memcpy(name, list + i * kApplicationEntry, kApplicationEntry);
        SendMessageA(apps, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      }
    }
    freeList(list);
    selectNameOrFirst(apps, false, selectionOf(dlg)->application);
  }
  postSelChange(dlg, IDC_DBSEL_APPLICATION, CBN_SELCHANGE);
}

void onApplicationChanged(HWND dlg) {
  HWND databases = GetDlgItem(dlg, IDC_DBSEL_DATABASE);
  SendMessageA(databases, LB_RESETCONTENT, 0, 0);
  QORHCTX context = chosenContext(dlg);
  const std::string application = admGetDlgText(dlg, IDC_DBSEL_APPLICATION);
  if (context && admListApi().QorListDatabases) {
    AdmWaitCursor wait;
    uint16_t count = 0;
    char* list = nullptr;
    if (admListApi().QorListDatabases(context, application.c_str(), &count, &list) == 0 && list) {
      for (uint16_t i = 0; i < count; ++i) {
        char name[kApplicationEntry + 1] = "";
        memcpy(name, list + i * kDatabaseEntry + kDatabaseNameOffset, kApplicationEntry);
        SendMessageA(databases, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      }
    }
    freeList(list);
    selectNameOrFirst(databases, true, selectionOf(dlg)->database);
  }
  postSelChange(dlg, IDC_DBSEL_DATABASE, LBN_SELCHANGE);
}

void onDatabaseChanged(HWND dlg) {
  LRESULT sel = SendDlgItemMessageA(dlg, IDC_DBSEL_DATABASE, LB_GETCURSEL, 0, 0);
  EnableWindow(GetDlgItem(dlg, IDOK), sel != LB_ERR);
}

void onLogin(HWND dlg) {
  char server[31] = "";
  if (!admReadDlgField(dlg, IDC_DBSEL_SERVER, server, sizeof server)) return;
  if (admLogin(dlg, server, nullptr) != 0) return;
  HWND box = GetDlgItem(dlg, IDC_DBSEL_SERVER);
  admFillServerCombo(box, nullptr);
  if (!g_currentConnection) return;
  LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(g_currentConnection->server));
  if (at == CB_ERR) return;
  SendMessageA(box, CB_SETCURSEL, at, 0);
  postSelChange(dlg, IDC_DBSEL_SERVER, CBN_SELCHANGE);
}

// Reads the text of the selected entry of a combo box or list box, empty when none.
void selectedText(HWND control, bool isList, char* out, size_t size) {
  out[0] = '\0';
  LRESULT sel = SendMessageA(control, isList ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  LRESULT length = SendMessageA(control, isList ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, sel, 0);
  if (length < 0 || static_cast<size_t>(length) >= size) return;
  SendMessageA(control, isList ? LB_GETTEXT : CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(out));
}

void onOk(HWND dlg) {
  AdmDatabaseSelection* selection = selectionOf(dlg);
  selection->onServer = IsDlgButtonChecked(dlg, IDC_DBSEL_SERVERSIDE) == BST_CHECKED ? 1 : 0;
  selection->context = 0;
  selection->server[0] = '\0';
  if (selection->onServer) {
    selectedText(GetDlgItem(dlg, IDC_DBSEL_SERVER), false, selection->server, sizeof selection->server);
    selection->context = chosenContext(dlg);
  }
  selectedText(GetDlgItem(dlg, IDC_DBSEL_APPLICATION), false, selection->application,
               sizeof selection->application);
  selectedText(GetDlgItem(dlg, IDC_DBSEL_DATABASE), true, selection->database, sizeof selection->database);
  EndDialog(dlg, IDOK);
}

INT_PTR onCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_DBSEL_SERVERSIDE: onSide(dlg, TRUE); return TRUE;
    case IDC_DBSEL_CLIENTSIDE: onSide(dlg, FALSE); return TRUE;
    case IDC_DBSEL_SERVER: if (code == CBN_SELCHANGE) onServerChanged(dlg); return TRUE;
    case IDC_DBSEL_APPLICATION: if (code == CBN_SELCHANGE) onApplicationChanged(dlg); return TRUE;
    case IDC_DBSEL_DATABASE: if (code == LBN_SELCHANGE) onDatabaseChanged(dlg); return TRUE;
    case IDC_DBSEL_LOGIN: onLogin(dlg); return TRUE;
    case IDOK: onOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case ADM_CMD_DIALOG_HELP: admShowHelp(kHelpContext); return TRUE;
    default: return FALSE;
  }
}
}  // namespace

AdmListApi& admListApi() {
  static AdmListApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorListApplications, "QorListApplications");
    admBindCall(lib, api.QorListDatabases, "QorListDatabases");
    admBindCall(lib, api.QorFree, "QorFree");
  }
  return api;
}

INT_PTR CALLBACK admSelectDatabaseDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInitDialog(dlg, reinterpret_cast<AdmDatabaseSelection*>(lp));
    case WM_COMMAND: return onCommand(dlg, LOWORD(wp), HIWORD(wp));
    default: return FALSE;
  }
}

LRESULT admFillServerCombo(HWND box, const char* preferred) {
  LRESULT sel = SendMessageA(box, CB_GETCURSEL, 0, 0);
  LRESULT kept = sel == CB_ERR ? 0 : SendMessageA(box, CB_GETITEMDATA, sel, 0);
  if (kept == CB_ERR) kept = 0;
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  for (AdmConnection* c = g_connectionList; c; c = c->next) {
    if (!c->server[0]) continue;
    LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c->server));
    if (at >= 0) SendMessageA(box, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(c));
  }
  LRESULT count = SendMessageA(box, CB_GETCOUNT, 0, 0);
  if (kept)
    for (LRESULT i = 0; i < count; ++i)
      if (SendMessageA(box, CB_GETITEMDATA, i, 0) == kept) return SendMessageA(box, CB_SETCURSEL, i, 0);
  LRESULT at = CB_ERR;
  if (preferred && preferred[0])
    at = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(preferred));
  if (at == CB_ERR) {
    AdmObjectRecord* record = admGetRecord(admActiveChild());
    if (record && record->onServer)
      at = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(record->server));
  }
  return SendMessageA(box, CB_SETCURSEL, at == CB_ERR ? 0 : at, 0);
}
