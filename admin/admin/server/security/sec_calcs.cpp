// The calc scripts one user or group may run on one database ("SEC_CALCS"): every script, or
// the ones moved to the granted list. The access dialogs open it on their state and store
// what it leaves there.
#include <string>
#include <vector>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "morvath_ids.h"
#include "quillane_ids.h"
#include "sec_filters.h"
#include "sec_lists.h"

namespace {
const DWORD kHelpCalcs = 49298;
const uint32_t kCalcScripts = 2;  // the object type QorListObjects lists

SecDialogState* stateOf(HWND dlg) { return reinterpret_cast<SecDialogState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

void postCommand(HWND dlg, int id, int code) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
bool hasSelection(HWND dlg, int id) { return SendDlgItemMessageA(dlg, id, LB_GETCURSEL, 0, 0) != LB_ERR; }
bool allChecked(HWND dlg) { return IsDlgButtonChecked(dlg, IDC_CA_ALL) == BST_CHECKED; }
void enable(HWND dlg, int id, bool on) { admEnableDlgItem(dlg, id, on); }

// Splits the database's calc scripts into granted (the state's calc list holds them, letter
// case ignored) and the others; false when they cannot be listed.
bool fill(HWND dlg, SecDialogState* state) {
  SecFiltersApi& api = secFiltersApi();
  uint16_t count = 0;
  QOROBJINFO* objects = nullptr;
  const QORSTS st = api.QorListObjects && state->connection ? admUnderWaitCursor([&] {
    return api.QorListObjects(state->connection->context, kCalcScripts, state->application, state->database,
                              &count, &objects);
  })
                                                            : 1;
  HWND granted = GetDlgItem(dlg, IDC_CA_GRANTED), others = GetDlgItem(dlg, IDC_CA_OTHERS);
  if (st == 0 && objects)
    for (uint16_t i = 0; i < count; ++i) {
      char name[32];
      secCopyName(name, sizeof name, objects[i].name, sizeof objects[i].name);
      if (!name[0]) continue;
      HWND list = secFindCalcNode(state->calcList, name) ? granted : others;
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  if (objects && api.QorFree) api.QorFree(g_hApiInstance, objects);
  return st == 0;
}

BOOL OnInit(HWND dlg, SecDialogState* state) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (!state) {
    EndDialog(dlg, 2);
    return TRUE;
  }
  SetDlgItemTextA(dlg, IDC_CA_SERVER, state->connection ? state->connection->server : "");
  const bool copy = state->mode == SEC_MODE_COPY_USER || state->mode == SEC_MODE_COPY_GROUP;
  SetDlgItemTextA(dlg, IDC_CA_NAME, state->name);
  if (copy) ShowWindow(GetDlgItem(dlg, IDC_CA_NAME), SW_HIDE);  // a copy has no name yet
  SetDlgItemTextA(dlg, IDC_CA_APPLICATION, state->application);
  SetDlgItemTextA(dlg, IDC_CA_DATABASE, state->database);
  if (state->allCalcs) {
    CheckDlgButton(dlg, IDC_CA_ALL, BST_CHECKED);
    postCommand(dlg, IDC_CA_ALL, BN_CLICKED);
  }
  // OK would otherwise store an empty choice over the principal's calc list.
  enable(dlg, IDOK, fill(dlg, state));
  SendDlgItemMessageA(dlg, IDC_CA_GRANTED, LB_SETCURSEL, 0, 0);
  SendDlgItemMessageA(dlg, IDC_CA_OTHERS, LB_SETCURSEL, 0, 0);
  postCommand(dlg, IDC_CA_GRANTED, LBN_SELCHANGE);
  postCommand(dlg, IDC_CA_OTHERS, LBN_SELCHANGE);
  admCenterWindow(dlg);
  return TRUE;
}

void OnAll(HWND dlg) {
  const bool all = allChecked(dlg);
  enable(dlg, IDC_CA_GRANTED, !all);
  enable(dlg, IDC_CA_OTHERS, !all);
  enable(dlg, IDC_CA_GRANT, !all && hasSelection(dlg, IDC_CA_OTHERS));
  enable(dlg, IDC_CA_REVOKE, !all && hasSelection(dlg, IDC_CA_GRANTED));
}

// The granted scripts become the state's calc list, or the flag alone when every script is
// allowed. The new list is built whole first: when a node cannot be had the state keeps its
// list and flag and the dialog stays open.
void OnOk(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state || !IsWindowEnabled(GetDlgItem(dlg, IDOK))) return;
  const bool all = allChecked(dlg);
  SecCalcNode* chosen = nullptr;
  if (!all) {
    HWND granted = GetDlgItem(dlg, IDC_CA_GRANTED);
    SecListTail<SecCalcNode> tail(&chosen);
    const LRESULT count = SendMessageA(granted, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      const std::string name = admListText(granted, i);
      SecCalcNode* node = secNewCalcNode(name.c_str());
      if (!node) {
        secFreeCalcList(chosen);
        admMessageBox(dlg, g_hMessageLib, IDS_OUT_OF_MEMORY, 0, MB_ICONHAND);
        return;
      }
      tail.append(node);
    }
  }
  secFreeCalcList(state->calcList);
  state->calcList = chosen;
  state->allCalcs = all ? 1 : 0;
  EndDialog(dlg, 1);
}

BOOL OnCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_CA_ALL: OnAll(dlg); return TRUE;
    case IDC_CA_GRANTED:
      if (code == LBN_SELCHANGE) enable(dlg, IDC_CA_REVOKE, hasSelection(dlg, id) && !allChecked(dlg));
      else if (code == LBN_DBLCLK && hasSelection(dlg, id)) PostMessageA(dlg, WM_COMMAND, IDC_CA_REVOKE, 0);
      return TRUE;
    case IDC_CA_OTHERS:
      if (code == LBN_SELCHANGE) enable(dlg, IDC_CA_GRANT, hasSelection(dlg, id) && !allChecked(dlg));
      else if (code == LBN_DBLCLK && hasSelection(dlg, id)) PostMessageA(dlg, WM_COMMAND, IDC_CA_GRANT, 0);
      return TRUE;
    case IDC_CA_GRANT: secMoveListEntry(dlg, IDC_CA_OTHERS, IDC_CA_GRANTED); return TRUE;
    case IDC_CA_REVOKE: secMoveListEntry(dlg, IDC_CA_GRANTED, IDC_CA_OTHERS); return TRUE;
    case IDOK: OnOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_SEC_HELP: admShowHelp(kHelpCalcs); return TRUE;
  }
  return FALSE;
}
}  // namespace

INT_PTR CALLBACK secCalcAccessDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}
