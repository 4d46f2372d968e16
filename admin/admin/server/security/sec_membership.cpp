// The groups of a user, or the members of a group: the server's groups (or users) split into
// candidates and members, names moved between the two lists, and on OK the editor's
// membership list rebuilt from the members. The server is told only when the editor's OK
// stores the membership.
#include <string>
#include <unordered_set>

#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "quillane_ids.h"
#include "sec_users.h"

namespace {
const DWORD kHelpUserGroups = 49290;
const DWORD kHelpGroupMembers = 49291;

SecDialogState* stateOf(HWND dlg) { return reinterpret_cast<SecDialogState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

void postSelChange(HWND dlg, int id) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// The listed names go to the members when the state's membership holds them (without regard
// to case), else to the candidates. The membership is looked up through a hashed set, so a
// large group splits in time linear in the listing.
void split(HWND dlg, const QORUSERINFO* records, uint16_t count, const SecNameNode* membership) {
  std::unordered_set<std::string> members;
  for (const SecNameNode* n = membership; n; n = n->next)
    if (n->name) members.insert(secNameKey(n->name));
  HWND candidates = GetDlgItem(dlg, IDC_MEM_CANDIDATES), chosen = GetDlgItem(dlg, IDC_MEM_MEMBERS);
  SendMessageA(candidates, LB_INITSTORAGE, count, static_cast<LPARAM>(count) * 16);
  SendMessageA(chosen, LB_INITSTORAGE, members.size(), static_cast<LPARAM>(members.size()) * 16);
  for (uint16_t i = 0; i < count; ++i) {
    char name[32];
    secCopyName(name, sizeof name, records[i].name, sizeof records[i].name);
    HWND list = members.count(secNameKey(name)) ? chosen : candidates;
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
}

BOOL OnInit(HWND dlg, SecDialogState* state) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (!state || !state->connection) {
    EndDialog(dlg, 2);
    return TRUE;
  }
  SetDlgItemTextA(dlg, IDC_MEM_SERVER, state->connection->server);
  SetDlgItemTextA(dlg, IDC_MEM_PRINCIPAL, state->name);
  SecUserApi& api = secUserApi();
  auto call = state->membershipKind == 2 ? api.QorListUsers : api.QorListGroups;
  uint16_t count = 0;
  QORUSERINFO* records = nullptr;
  const QORSTS st = call ? admUnderWaitCursor([&] {
    return call(state->connection->context, nullptr, nullptr, &count, &records);
  })
                         : 1;
  if (st != 0) {
    if (records && api.QorFree) api.QorFree(g_hApiInstance, records);
    EndDialog(dlg, 2);
    return TRUE;
  }
  HWND candidates = GetDlgItem(dlg, IDC_MEM_CANDIDATES), members = GetDlgItem(dlg, IDC_MEM_MEMBERS);
  SendMessageA(candidates, WM_SETREDRAW, FALSE, 0);
  SendMessageA(members, WM_SETREDRAW, FALSE, 0);
  if (records) split(dlg, records, count, state->membership);
  SendMessageA(candidates, WM_SETREDRAW, TRUE, 0);
  SendMessageA(members, WM_SETREDRAW, TRUE, 0);
  SendMessageA(candidates, LB_SETCURSEL, 0, 0);
  SendMessageA(members, LB_SETCURSEL, 0, 0);
  postSelChange(dlg, IDC_MEM_CANDIDATES);
  postSelChange(dlg, IDC_MEM_MEMBERS);
  if (records && api.QorFree) api.QorFree(g_hApiInstance, records);
  admCenterWindow(dlg);
  return TRUE;
}

bool hasSelection(HWND dlg, int id) { return SendDlgItemMessageA(dlg, id, LB_GETCURSEL, 0, 0) != LB_ERR; }

// The members in list order become the membership; the editor sends it on its OK.
void OnOk(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  secFreeNameList(state->membership);
  state->membership = nullptr;
  HWND members = GetDlgItem(dlg, IDC_MEM_MEMBERS);
  SecListTail<SecNameNode> tail(&state->membership);
  const LRESULT count = SendMessageA(members, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const std::string name = admListText(members, i);
    if (!name.empty()) tail.append(secNewNameNode(name.c_str()));
  }
  state->membershipChanged = 1;
  EndDialog(dlg, 1);
}

BOOL OnCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_MEM_CANDIDATES:
      if (code == LBN_SELCHANGE) admEnableDlgItem(dlg, IDC_MEM_ADD, hasSelection(dlg, id));
      else if (code == LBN_DBLCLK && hasSelection(dlg, id)) PostMessageA(dlg, WM_COMMAND, IDC_MEM_ADD, 0);
      return TRUE;
    case IDC_MEM_MEMBERS:
      if (code == LBN_SELCHANGE) admEnableDlgItem(dlg, IDC_MEM_REMOVE, hasSelection(dlg, id));
      else if (code == LBN_DBLCLK && hasSelection(dlg, id)) PostMessageA(dlg, WM_COMMAND, IDC_MEM_REMOVE, 0);
      return TRUE;
    case IDC_MEM_ADD: secMoveListEntry(dlg, IDC_MEM_CANDIDATES, IDC_MEM_MEMBERS); return TRUE;
    case IDC_MEM_REMOVE: secMoveListEntry(dlg, IDC_MEM_MEMBERS, IDC_MEM_CANDIDATES); return TRUE;
    case IDOK: OnOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_SEC_HELP: {
      SecDialogState* state = stateOf(dlg);
      admShowHelp(state && state->membershipKind == 2 ? kHelpGroupMembers : kHelpUserGroups);
      return TRUE;
    }
  }
  return FALSE;
}
}  // namespace

INT_PTR CALLBACK secMembershipDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}
