// The inactive users dialog: the users whose inactive flag is set, several selectable at once,
// and a button that makes the selected ones active.
#include "sec_inactive.h"

#include <vector>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_platform.h"
#include "quillane_ids.h"
#include "sec_lists.h"
#include "sec_state.h"
#include "sec_users.h"

namespace {

const DWORD kHelpTopic = 49444;

// Null until WM_INITDIALOG has stored the state, and for a dialog opened without one, so OnFill
// and OnActivate test it before use.
SecDialogState* stateOf(HWND dialog) { return reinterpret_cast<SecDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

// Frees the array of the previous fill. The pointer is cleared afterwards, so a repeated call
// frees nothing twice. List entries hold addresses inside this array, so they must be gone from
// the list before this runs.
void releaseUsers(SecDialogState* state) {
  SecUserApi& api = secUserApi();
  if (state->userRecord && api.QorFree) api.QorFree(g_hApiInstance, state->userRecord);
  state->userRecord = nullptr;
}

// The state is stored before the fill is posted, because OnFill reads it back from the window.
// Posting lets WM_INITDIALOG return before the server is asked.
BOOL OnInitDialog(HWND dialog, SecDialogState* state) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  PostMessageA(dialog, SEC_INACTIVE_FILL, 0, 0);
  admCenterWindow(dialog);
  return TRUE;
}

void OnFill(HWND dialog) {
  SecDialogState* state = stateOf(dialog);
  HWND list = GetDlgItem(dialog, IDC_IU_LIST);
  SetDlgItemTextA(dialog, IDC_IU_SERVER, state && state->connection ? state->connection->server : "");
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  if (!state || !state->connection) return;
  SecUserApi& api = secUserApi();
  uint16_t count = 0;
  QORUSERINFO* users = nullptr;
  admUnderWaitCursor([&]() -> QORSTS {
    // Safe for the entries only because LB_RESETCONTENT above has already dropped the addresses
    // they held.
    releaseUsers(state);
    const QORSTS st = api.QorListUsers ? api.QorListUsers(state->connection->context, nullptr, nullptr, &count, &users)
                                       : QOR_STS_NOT_DONE;
    if (st != 0) {
      if (users && api.QorFree) api.QorFree(g_hApiInstance, users);
      return st;
    }
    // The whole array is kept, active users included, since each entry points at its record within
    // it.
    state->userRecord = users;
    for (uint16_t i = 0; users && i < count; ++i) {
      if (!users[i].inactive) continue;
      char name[32];
      secCopyName(name, sizeof name, users[i].name, sizeof users[i].name);
      const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      // The position comes from the list box, not from i, because active users are skipped: if
      // only users 1 and 2 of three are inactive, user 1 lands at 0. A negative result means the
      // entry was not added.
      if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(&users[i]));
    }
    return st;
  });
  // LB_SETSEL sends no LBN_SELCHANGE, so the notification is posted by hand to bring the Activate
  // button in line, also when the list is empty.
  SendMessageA(list, LB_SETSEL, TRUE, 0);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_IU_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void OnSelChange(HWND dialog) {
  const LRESULT selected = SendDlgItemMessageA(dialog, IDC_IU_LIST, LB_GETSELCOUNT, 0, 0);
  EnableWindow(GetDlgItem(dialog, IDC_IU_ACTIVATE), selected > 0);
}

void OnActivate(HWND dialog) {
  SecDialogState* state = stateOf(dialog);
  HWND list = GetDlgItem(dialog, IDC_IU_LIST);
  const LRESULT count = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  if (count <= 0 || !state || !state->connection) return;
  if (admMessageBox(dialog, g_hSecurityLib, IDS_SEC_ACTIVATE_QUESTION, IDS_SEC_ACTIVATE_CAPTION,
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  std::vector<int> chosen(static_cast<size_t>(count));
  const LRESULT got = SendMessageA(list, LB_GETSELITEMS, chosen.size(), reinterpret_cast<LPARAM>(chosen.data()));
  SecUserApi& api = secUserApi();
  admUnderWaitCursor([&]() -> QORSTS {
    for (LRESULT i = 0; i < got; ++i) {
      auto* user = reinterpret_cast<QORUSERINFO*>(SendMessageA(list, LB_GETITEMDATA, chosen[static_cast<size_t>(i)], 0));
      // LB_ERR is -1 and passes a plain null test, so it is compared separately before the pointer
      // is used.
      if (!user || user == reinterpret_cast<QORUSERINFO*>(LB_ERR)) return QOR_STS_NOT_DONE;
      // The flag changes in the dialog's own array before the server answers; the refill posted
      // below replaces that array, so a refused change does not linger.
      user->inactive = 0;
      const QORSTS st = api.QorSetUser ? api.QorSetUser(state->connection->context, user) : QOR_STS_NOT_DONE;
      // With three users selected and the second refused, the first stays active and the third is
      // never sent.
      if (st != 0) return st;
    }
    return 0;
  });
  // What the server now holds, whichever user it refused.
  PostMessageA(dialog, SEC_INACTIVE_FILL, 0, 0);
}

BOOL OnCommand(HWND dialog, int id, int code) {
  switch (id) {
    case IDC_IU_LIST: if (code == LBN_SELCHANGE) OnSelChange(dialog); return TRUE;
    case IDC_IU_ACTIVATE: OnActivate(dialog); return TRUE;
    // The dialog's only exit; activating users leaves it open.
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case IDC_SEC_HELP: admShowHelp(kHelpTopic); return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK secInactiveUsersDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog, reinterpret_cast<SecDialogState*>(lParam));
    case SEC_INACTIVE_FILL: OnFill(dialog); return TRUE;
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
  }
  return FALSE;
}
