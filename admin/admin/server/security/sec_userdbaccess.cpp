// One user's or group's access to the databases of one application ("SEC_USERDBACCESS"): a
// level, a filter and, for the calculation level, the calc scripts, edited on a deep copy of
// the state's database list. OK adopts the copy; opened from the access of every user and
// group to an application (mode 7) it stores the result first and stays open when the server
// refuses it. The filters are read for each database as it is selected.
#include <cstring>
#include <string>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_main.h"
#include "quillane_ids.h"
#include "sec_access_dlgs.h"
#include "sec_filters.h"

using namespace secaccess;

namespace {
const DWORD kHelpUserDbAccess = 49292;
// Set on the dialog while the filters of the selected database could be read; without them
// the filter controls stay disabled, so that an unreadable list never drops an assignment.
const char kFiltersRead[] = "SecFiltersRead";

SecDialogState* stateOf(HWND dlg) { return reinterpret_cast<SecDialogState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

SecDbNode* nodeAt(HWND dlg, int at) {
  if (at < 0) return nullptr;
  const LRESULT data = SendDlgItemMessageA(dlg, IDC_DA_LIST, LB_GETITEMDATA, at, 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<SecDbNode*>(data);
}

SecDbNode* selectedNode(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  return state ? nodeAt(dlg, state->dbSelection) : nullptr;
}

bool administers(const SecDbNode* node) { return node && (node->maxAccess & SEC_DB_ADMIN_BIT); }

QORHCTX contextOf(const SecDialogState* state) { return state->connection ? state->connection->context : 0; }

BOOL OnInit(HWND dlg, SecDialogState* state) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (!state) {
    EndDialog(dlg, 2);
    return TRUE;
  }
  const bool copy = state->mode == SEC_MODE_COPY_USER || state->mode == SEC_MODE_COPY_GROUP;
  SetDlgItemTextA(dlg, IDC_DA_SERVER, state->connection ? state->connection->server : "");
  SetDlgItemTextA(dlg, IDC_DA_NAME, copy ? "" : state->name);
  SetDlgItemTextA(dlg, IDC_UD_APPLICATION, state->application);
  state->dbSelection = -1;
  secFreeDbList(state->workingDatabases);
  state->workingDatabases = nullptr;
  HWND list = GetDlgItem(dlg, IDC_DA_LIST);
  if (state->databases) {
    secCopyDbList(&state->workingDatabases, state->databases);
    for (SecDbNode* node = state->workingDatabases; node; node = node->next) {
      const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(node->name));
      if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(node));
    }
  }
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DA_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  admCenterWindow(dlg);
  return TRUE;
}

// What the controls show goes into the entry on display only where the console user could
// change it and did. The filter stays while its controls are disabled; one that is no longer
// among the database's filters shows as none and is dropped here.
void saveShown(HWND dlg, SecDialogState* state) {
  SecDbNode* node = nodeAt(dlg, state->dbSelection);
  if (!node) return;
  if (enabled(dlg, IDC_DA_NONE)) {
    const int radio = checkedRadio(dlg, IDC_DA_NONE, IDC_DA_DESIGN);
    if (radio && radio != dbRadioFor(node->access)) node->access = dbRadioLevel(radio);
  }
  if (enabled(dlg, IDC_DA_HASFILTER)) {
    const std::string chosen = chosenFilter(dlg);
    if (chosen != (node->hasFilter ? node->filter : "")) {
      memset(node->filter, 0, sizeof node->filter);
      secCopyName(node->filter, sizeof node->filter, chosen.c_str(), chosen.size());
      node->hasFilter = node->filter[0] != 0;
    }
  }
}

void disableEntry(HWND dlg) {
  for (int id = IDC_DA_NONE; id <= IDC_DA_FILTER; ++id) enable(dlg, id, false);
}

void OnSelect(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  saveShown(dlg, state);
  SendDlgItemMessageA(dlg, IDC_DA_FILTER, CB_RESETCONTENT, 0, 0);
  RemovePropA(dlg, kFiltersRead);
  const LRESULT at = SendDlgItemMessageA(dlg, IDC_DA_LIST, LB_GETCURSEL, 0, 0);
  state->dbSelection = at == LB_ERR ? -1 : static_cast<int32_t>(at);
  SecDbNode* node = nodeAt(dlg, state->dbSelection);
  if (!node) {
    disableEntry(dlg);
    return;
  }
  if (fillFilters(dlg, contextOf(state), state->application, node->name))
    SetPropA(dlg, kFiltersRead, reinterpret_cast<HANDLE>(1));
  showRadio(dlg, IDC_DA_NONE, IDC_DA_DESIGN, dbRadioFor(node->access));
  showFilter(dlg, node->hasFilter ? node->filter : "");
  for (int id = IDC_DA_NONE; id <= IDC_DA_DESIGN; ++id) enable(dlg, id, administers(node));
}

void OnLevel(HWND dlg, int radio) {
  SecDbNode* node = selectedNode(dlg);
  const bool granting = radio != IDC_DA_NONE && administers(node);
  enable(dlg, IDC_DA_CALCS, granting && radio == IDC_DA_CALC);
  const bool filters = granting && GetPropA(dlg, kFiltersRead) != nullptr;
  enable(dlg, IDC_DA_HASFILTER, filters);
  enable(dlg, IDC_DA_FILTER, filters);
}

// The calc scripts of the selected database, loaded once when the level as read grants
// calculation; the list moves into the state for the calc-script dialog and back.
void OnCalcs(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  SecDbNode* node = selectedNode(dlg);
  if (!state || !node) return;
  secCopyName(state->database, sizeof state->database, node->name, sizeof node->name);
  if ((node->accessAsRead & SEC_DB_CALC_BIT) && !node->calcs && !node->calcListChanged) {
    uint8_t all = static_cast<uint8_t>(node->allCalcs);
    if (secLoadCalcList(contextOf(state), state->name, state->application, node->name, &all, &node->calcs) != 0)
      return;
    node->allCalcs = all;
  }
  SecCalcNode* outer = state->calcList;
  const uint32_t outerAll = state->allCalcs;
  state->calcList = node->calcs;
  state->allCalcs = node->allCalcs;
  node->calcs = nullptr;
  const INT_PTR result = secRunFiltersDialog(dlg, QUILLANE_DLG_CALCS, secCalcAccessDlgProc, state);
  node->calcs = state->calcList;
  node->allCalcs = state->allCalcs;
  state->calcList = outer;
  state->allCalcs = outerAll;
  if (result == 1) node->calcListChanged = 1;
}

// Mode 7: the databases and the changed calc-script lists go to the server at once, only
// where the console user administers the database; false at the first refusal.
bool storeNow(HWND dlg, SecDialogState* state) {
  const QORHCTX context = contextOf(state);
  if (secStoreAppDbAccess(context, state->name, state->application, nullptr, state->workingDatabases) != 0)
    return false;
  const LRESULT count = SendDlgItemMessageA(dlg, IDC_DA_LIST, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    SecDbNode* node = nodeAt(dlg, static_cast<int>(i));
    if (!node || !node->calcListChanged || !secDbTakesCalcList(node->access) || !administers(node)) continue;
    if (secStoreCalcList(context, state->name, state->application, node->name, static_cast<uint8_t>(node->allCalcs),
                         node->calcs) != 0)
      return false;
  }
  return true;
}

void OnOk(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  saveShown(dlg, state);
  if (state->mode == SEC_MODE_APP_ACCESS && !storeNow(dlg, state)) return;
  secFreeDbList(state->databases);
  state->databases = state->workingDatabases;
  state->workingDatabases = nullptr;
  state->dbAccessChanged = 1;
  EndDialog(dlg, 1);
}

void OnCancel(HWND dlg) {
  if (SecDialogState* state = stateOf(dlg)) {
    secFreeDbList(state->workingDatabases);
    state->workingDatabases = nullptr;
  }
  EndDialog(dlg, 2);
}

BOOL OnCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_DA_LIST:
      if (code == LBN_SELCHANGE) OnSelect(dlg);
      return TRUE;
    case IDC_DA_NONE:
    case IDC_DA_0110:
    case IDC_DA_READ:
    case IDC_DA_WRITE:
    case IDC_DA_CALC:
    case IDC_DA_DESIGN:
      if (code == BN_CLICKED) OnLevel(dlg, id);
      return TRUE;
    case IDC_DA_CALCS: OnCalcs(dlg); return TRUE;
    case IDOK: OnOk(dlg); return TRUE;
    case IDCANCEL: OnCancel(dlg); return TRUE;
    case IDC_SEC_HELP: admShowHelp(kHelpUserDbAccess); return TRUE;
  }
  return FALSE;
}
}  // namespace

INT_PTR CALLBACK secUserDbAccessDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
    case WM_DESTROY: RemovePropA(dlg, kFiltersRead); return FALSE;
  }
  return FALSE;
}
