// One user's or group's access to the applications of a server ("SEC_USERAPPACCESS"), edited on
// a deep copy of the editor's list: OK adopts the copy, Cancel frees it. The databases of the
// selected application open in "SEC_USERDBACCESS" on that application's own list.
#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_main.h"
#include "quillane_ids.h"
#include "sec_access_dlgs.h"
#include "sec_users.h"

using namespace secaccess;

namespace {
const DWORD kHelpUserAppAccess = 49299;
// The state's database-access flag as the dialog found it (plus one), put back on Cancel: an
// OK of the database dialog below counts only when this dialog's OK adopts its work.
const char kDbChangedBefore[] = "SecDbChangedBefore";

SecDialogState* stateOf(HWND dlg) { return reinterpret_cast<SecDialogState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

SecAppNode* nodeAt(HWND dlg, int at) {
  if (at < 0) return nullptr;
  const LRESULT data = SendDlgItemMessageA(dlg, IDC_UA_LIST, LB_GETITEMDATA, at, 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<SecAppNode*>(data);
}

bool isCopyMode(uint32_t mode) { return mode == SEC_MODE_COPY_USER || mode == SEC_MODE_COPY_GROUP; }

BOOL OnInit(HWND dlg, SecDialogState* state) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (!state) {
    EndDialog(dlg, 2);
    return TRUE;
  }
  SetDlgItemTextA(dlg, IDC_UA_SERVER, state->connection ? state->connection->server : "");
  SetDlgItemTextA(dlg, IDC_UA_NAME, isCopyMode(state->mode) ? "" : state->name);
  state->selection = -1;
  SetPropA(dlg, kDbChangedBefore, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(state->dbAccessChanged) + 1));
  secFreeAppList(state->workingApplications);
  state->workingApplications = nullptr;
  secCopyAppList(&state->workingApplications, state->applications);
  HWND list = GetDlgItem(dlg, IDC_UA_LIST);
  for (SecAppNode* node = state->workingApplications; node; node = node->next) {
    if (!node->name[0]) continue;
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(node->name));
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(node));
  }
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_UA_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  admCenterWindow(dlg);
  return TRUE;
}

// The shown level goes into the entry on display only when the console user could change it
// and did: a level the server keeps in another form (0xFFFF) stays as it was read.
void saveShown(HWND dlg, SecDialogState* state) {
  SecAppNode* node = nodeAt(dlg, state->selection);
  if (!node || !enabled(dlg, IDC_UA_NONE)) return;
  const int radio = checkedRadio(dlg, IDC_UA_NONE, IDC_UA_FULL);
  if (radio && radio != appRadioFor(node->access)) node->access = appRadioLevel(radio);
}

void OnSelect(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  saveShown(dlg, state);
  const LRESULT at = SendDlgItemMessageA(dlg, IDC_UA_LIST, LB_GETCURSEL, 0, 0);
  state->selection = at == LB_ERR ? -1 : static_cast<int32_t>(at);
  SecAppNode* node = nodeAt(dlg, state->selection);
  if (!node) {
    for (int id = IDC_UA_DATABASES; id <= IDC_UA_FULL; ++id) enable(dlg, id, false);
    return;
  }
  showRadio(dlg, IDC_UA_NONE, IDC_UA_FULL, appRadioFor(node->access));
  const bool mayChange = (node->maxAccess & SEC_APP_ADMIN_BIT) != 0;
  for (int id = IDC_UA_NONE; id <= IDC_UA_FULL; ++id) enable(dlg, id, mayChange);
}

// The databases open for an application administrator, and for the administrator of any of
// them, who may edit only those (the database dialog gates each one).
bool mayOpenDatabases(const SecAppNode* node) {
  if (!node || !node->databases) return false;
  if (node->maxAccess & SEC_APP_ADMIN_BIT) return true;
  for (const SecDbNode* db = node->databases; db; db = db->next)
    if (db->maxAccess & SEC_DB_ADMIN_BIT) return true;
  return false;
}

void OnLevel(HWND dlg, int radio) {
  SecDialogState* state = stateOf(dlg);
  SecAppNode* node = state ? nodeAt(dlg, state->selection) : nullptr;
  enable(dlg, IDC_UA_DATABASES, radio == IDC_UA_BYDATABASE && mayOpenDatabases(node));
}

// The application's database list moves into the state for the life of the database dialog,
// and back into its node afterwards, whatever that dialog did with it.
void OnDatabases(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  SecAppNode* node = state ? nodeAt(dlg, state->selection) : nullptr;
  if (!node) return;
  secCopyName(state->application, sizeof state->application, node->name, sizeof node->name);
  SecDbNode* outer = state->databases;
  state->databases = node->databases;
  node->databases = nullptr;
  secRunAccessDialog(dlg, QUILLANE_DLG_USERDBACCESS, secUserDbAccessDlgProc, state);
  node->databases = state->databases;
  state->databases = outer;
}

void OnOk(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  saveShown(dlg, state);
  secFreeAppList(state->applications);
  state->applications = state->workingApplications;
  state->workingApplications = nullptr;
  state->appAccessChanged = 1;
  EndDialog(dlg, 1);
}

void OnCancel(HWND dlg) {
  if (SecDialogState* state = stateOf(dlg)) {
    secFreeAppList(state->workingApplications);
    state->workingApplications = nullptr;
    const INT_PTR before = reinterpret_cast<INT_PTR>(GetPropA(dlg, kDbChangedBefore));
    if (before) state->dbAccessChanged = static_cast<uint32_t>(before - 1);
  }
  EndDialog(dlg, 2);
}

BOOL OnCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_UA_LIST:
      if (code == LBN_SELCHANGE) OnSelect(dlg);
      return TRUE;
    case IDC_UA_NONE:
    case IDC_UA_BYDATABASE:
    case IDC_UA_FULL:
      if (code == BN_CLICKED) OnLevel(dlg, id);
      return TRUE;
    case IDC_UA_DATABASES: OnDatabases(dlg); return TRUE;
    case IDOK: OnOk(dlg); return TRUE;
    case IDCANCEL: OnCancel(dlg); return TRUE;
    case IDC_SEC_HELP: admShowHelp(kHelpUserAppAccess); return TRUE;
  }
  return FALSE;
}
}  // namespace

INT_PTR CALLBACK secUserAppAccessDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
    case WM_DESTROY: RemovePropA(dlg, kDbChangedBefore); return FALSE;
  }
  return FALSE;
}

INT_PTR secRunUserAppAccess(HWND owner, SecDialogState* state) {
  if (!state) return 2;
  return secRunAccessDialog(owner, QUILLANE_DLG_USERAPPACCESS, secUserAppAccessDlgProc, state);
}
