// The access of every user and group to one application ("SEC_APPACCESS"): the client
// library's records edited in place and sent back whole on OK, which stays open when the
// server refuses them. A supervisor's record (0xFFFF) is shown as full and never changed. The
// databases of the selected principal open in "SEC_USERDBACCESS", which stores at once.
#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "quillane_ids.h"
#include "sec_access_dlgs.h"

using namespace secaccess;

namespace {
const DWORD kHelpAppAccess = 49300;

// Null until OnInit has stored the pointer, and also when the dialog was started without a state;
// the handlers check for it.
SecDialogState* stateOf(HWND dlg) { return reinterpret_cast<SecDialogState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// The item data points straight into state->appRecords, so the result is valid only until
// releaseRecords runs. A negative index means nothing is selected; an index past the end makes the
// list box answer LB_ERR, and both give null.
QORAPPACCESS* recordAt(HWND dlg, int at) {
  if (at < 0) return nullptr;
  const LRESULT data = SendDlgItemMessageA(dlg, IDC_UA_LIST, LB_GETITEMDATA, at, 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<QORAPPACCESS*>(data);
}

QORHCTX contextOf(const SecDialogState* state) { return state->connection ? state->connection->context : 0; }

// The array goes back to the client library that allocated it. Pointer and count are cleared
// together, so a second call does nothing and OnOk finds nothing to send.
void releaseRecords(SecDialogState* state) {
  SecClient& c = secConsoleClient();
  if (state->appRecords && c.QorFree) c.QorFree(c.instance, state->appRecords);
  state->appRecords = nullptr;
  state->recordCount = 0;
}

BOOL OnInit(HWND dlg, SecDialogState* state) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (!state) {
    EndDialog(dlg, 2);
    return TRUE;
  }
  SetDlgItemTextA(dlg, IDC_UA_SERVER, state->connection ? state->connection->server : "");
  SetDlgItemTextA(dlg, IDC_AA_APPLICATION, state->application);
  // With no record on display, the first OnSelect has nothing to save; otherwise the template's
  // initial radio buttons could be taken for an edit.
  state->selection = -1;
  releaseRecords(state);
  SecClient& c = secConsoleClient();
  uint16_t count = 0;
  QORAPPACCESS* records = nullptr;
  // The null in place of a user name asks for the records of every user and group.
  const QORSTS st = c.QorGetApplicationAccess ? admUnderWaitCursor([&] {
    return c.QorGetApplicationAccess(contextOf(state), nullptr, state->application, &count, &records);
  })
                                              : SEC_STS_NO_CALL;
  // The pointer is kept even when the call failed, so that it can still be released, but the count
  // stays 0 and the records are then neither listed nor sent.
  state->appRecords = records;
  state->recordCount = st == 0 && records ? count : 0;
  HWND list = GetDlgItem(dlg, IDC_UA_LIST);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Reserves memory up front at 16 bytes a name, 3200 for 200 records; it is only an estimate and
  // does not limit the list.
  SendMessageA(list, LB_INITSTORAGE, state->recordCount, static_cast<LPARAM>(state->recordCount) * 16);
  for (uint16_t i = 0; i < state->recordCount; ++i) {
    char name[32];
    secCopyName(name, sizeof name, records[i].user, sizeof records[i].user);
    // The list box may sort, so the returned position can differ from i. That is why each entry
    // carries its record's address instead of relying on equal indexes.
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(&records[i]));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no notification, so the selection change is posted to fill the controls for
  // the first entry.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_UA_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  admCenterWindow(dlg);
  return TRUE;
}

// The shown level goes into the record on display only when it was changed; a supervisor's
// record never is.
void saveShown(HWND dlg, SecDialogState* state) {
  // This is the entry the controls still show, not the list's current one, which has already moved
  // when OnSelect calls.
  QORAPPACCESS* record = recordAt(dlg, state->selection);
  if (!record || record->access == SEC_SERVER_SUPERVISOR || !enabled(dlg, IDC_UA_NONE)) return;
  const int radio = checkedRadio(dlg, IDC_UA_NONE, IDC_UA_FULL);
  // No checked radio (0) must not reach appRadioLevel, which would turn it into full access.
  // Comparing radios rather than levels leaves the stored value untouched when the same button is
  // still checked.
  if (radio && radio != appRadioFor(record->access)) record->access = appRadioLevel(radio);
}

void OnSelect(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  // Has to come before state->selection changes and the radios are set anew, or the edit would be
  // lost or land in the wrong record.
  saveShown(dlg, state);
  const LRESULT at = SendDlgItemMessageA(dlg, IDC_UA_LIST, LB_GETCURSEL, 0, 0);
  state->selection = at == LB_ERR ? -1 : static_cast<int32_t>(at);
  QORAPPACCESS* record = recordAt(dlg, state->selection);
  const bool editable = record && record->access != SEC_SERVER_SUPERVISOR;
  for (int id = IDC_UA_DATABASES; id <= IDC_UA_FULL; ++id) enable(dlg, id, editable);
  // The posted click reaches OnLevel, which then narrows the databases button, enabled just above
  // for any editable record, to the by-database level.
  if (record) showRadio(dlg, IDC_UA_NONE, IDC_UA_FULL, appRadioFor(record->access));
}

void OnLevel(HWND dlg, int radio) {
  SecDialogState* state = stateOf(dlg);
  QORAPPACCESS* record = state ? recordAt(dlg, state->selection) : nullptr;
  enable(dlg, IDC_UA_DATABASES,
         radio == IDC_UA_BYDATABASE && record && record->access != SEC_SERVER_SUPERVISOR);
}

// The principal's databases of the application, edited in "SEC_USERDBACCESS" (mode 7: its OK
// stores them), then released.
void OnDatabases(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  QORAPPACCESS* record = state ? recordAt(dlg, state->selection) : nullptr;
  if (!record) return;
  char name[32];
  secCopyName(name, sizeof name, record->user, sizeof record->user);
  // A list from an earlier opening is freed first, since the load puts a new head in its place.
  secFreeDbList(state->databases);
  state->databases = nullptr;
  if (secLoadUserAppDbAccess(contextOf(state), name, state->application, &state->databases) != 0) return;
  secCopyName(state->name, sizeof state->name, name, sizeof name);
  secRunAccessDialog(dlg, QUILLANE_DLG_USERDBACCESS, secUserDbAccessDlgProc, state);
  secFreeDbList(state->databases);
  state->databases = nullptr;
}

void OnOk(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  // Edits are otherwise saved only on a selection change, so the entry on display still has to be
  // taken over here.
  saveShown(dlg, state);
  SecClient& c = secConsoleClient();
  // With no records there is nothing to send, and the dialog closes as if stored.
  if (state->recordCount && state->appRecords) {
    const auto* records = static_cast<const QORAPPACCESS*>(state->appRecords);
    const QORSTS st = c.QorSetApplicationAccess ? admUnderWaitCursor([&] {
      return c.QorSetApplicationAccess(contextOf(state), state->recordCount, records);
    })
                                                : SEC_STS_NO_CALL;
    if (st != 0) return;  // the server's message was shown; the edits stay for another try
  }
  EndDialog(dlg, 1);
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
    // Edited records are not sent, but database access already stored from the "SEC_USERDBACCESS"
    // dialog stays on the server.
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_SEC_HELP: admShowHelp(kHelpAppAccess); return TRUE;
  }
  return FALSE;
}
}  // namespace

INT_PTR CALLBACK secAppAccessDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}
