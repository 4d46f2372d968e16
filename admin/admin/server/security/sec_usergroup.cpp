// The users and groups of one server: two lists, each entry carrying the principal's access
// word as item data, and buttons that open the editor, rename or delete. Which buttons the
// console user may press follows from the console's own access word and the selected entry's.
// The rename dialog lives here too.
#include <cstdio>
#include <cstring>
#include <string>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_text.h"
#include "quillane_ids.h"
#include "sec_users.h"

namespace {
const DWORD kHelpUsersGroups = 49287;
const DWORD kHelpRenameUser = 49302;
const DWORD kHelpRenameGroup = 49303;
// Thirty characters and the closing null exactly fill the 31-byte name in SecDialogState.
const size_t kNameMax = 30;

// Valid only for the users and groups dialog; the rename dialog keeps a SecDialogState in the same
// DWLP_USER slot, read by stateOf.
AdmConnection* connectionOf(HWND dlg) { return reinterpret_cast<AdmConnection*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// Compares the whole access word, whereas isAdministrator asks secHolds about SEC_SERVER_USERS.
bool isSupervisor(const AdmConnection* c) { return c && c->access == SEC_SERVER_SUPERVISOR; }
bool isAdministrator(const AdmConnection* c) { return secHolds(c, SEC_SERVER_USERS); }

void postSelChange(HWND dlg, int id) {
  // LB_SETCURSEL sends no LBN_SELCHANGE of its own, so code that sets a selection has to announce
  // it. Posting delays the handler until the current work is finished.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

void enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on ? TRUE : FALSE); }

// Adds one name with its access word; the widest text so far grows with it.
void addEntry(HWND list, HDC dc, const char* name, uint16_t access, LONG* widest) {
  // The returned index matters: a sorted list may insert the name anywhere, and the access word
  // must be attached to that very entry. Negative results cover both LB_ERR and LB_ERRSPACE.
  const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  if (at < 0) return;
  SendMessageA(list, LB_SETITEMDATA, at, access);
  SIZE size = {};
  if (GetTextExtentPoint32A(dc, name, static_cast<int>(strlen(name)), &size) && size.cx > *widest) *widest = size.cx;
}

// The signature shared by QorListUsers and QorListGroups, which lets fillFromServer serve both
// lists.
typedef QORSTS(QORAPI* ListCall)(QORHCTX, const char*, const char*, uint16_t*, QORUSERINFO**);

// Every user or every group of the server into the list; a refused call leaves it empty.
void fillFromServer(HWND list, HDC dc, ListCall call, QORHCTX context, LONG* widest) {
  SecUserApi& api = secUserApi();
  uint16_t count = 0;
  QORUSERINFO* records = nullptr;
  // An unbound call is treated like a refusal by the nonzero status 1.
  const QORSTS st = call ? admUnderWaitCursor([&] { return call(context, nullptr, nullptr, &count, &records); }) : 1;
  if (st == 0 && records) {
    // Reserves list memory up front at 16 bytes of text per entry, so 100 records ask for 1600
    // bytes. It is only an estimate; longer names still fit.
    SendMessageA(list, LB_INITSTORAGE, count, static_cast<LPARAM>(count) * 16);
    for (uint16_t i = 0; i < count; ++i) {
      char name[32];
      secCopyName(name, sizeof name, records[i].name, sizeof records[i].name);
      addEntry(list, dc, name, records[i].access, widest);
    }
  }
  // The block is released whatever the status was, once the entries have been copied into the
  // list.
  if (records && api.QorFree) api.QorFree(g_hApiInstance, records);
}

// A list's device context with the list's own font, for measuring its entries.
class ListDc {
 public:
  explicit ListDc(HWND list) : list_(list), dc_(GetDC(list)) {
    // GetDC does not supply the control's font, so widths would be measured wrongly without
    // selecting it. WM_GETFONT returns null when the control uses the system font, and then
    // nothing is selected.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
    old_ = font ? SelectObject(dc_, font) : nullptr;
  }
  ~ListDc() {
    // The list's font must be out of the device context before the context is released.
    if (old_) SelectObject(dc_, old_);
    ReleaseDC(list_, dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HWND list_;
  HDC dc_;
  HGDIOBJ old_;
};

LRESULT OnRefill(HWND dlg) {
  AdmConnection* connection = connectionOf(dlg);
  // Reached through SEC_WM_REFILL, from OnInit as well as after changes. Without a connection the
  // lists stay as they are.
  if (!connection) return 0;
  HWND users = GetDlgItem(dlg, IDC_UG_USERS), groups = GetDlgItem(dlg, IDC_UG_GROUPS);
  LONG widest[2] = {0, 0};
  {
    ListDc userDc(users), groupDc(groups);
    for (HWND list : {users, groups}) {
      // Painting is off while the lists are emptied and refilled, which avoids flicker; the loop
      // at the end turns it on again.
      SendMessageA(list, WM_SETREDRAW, FALSE, 0);
      SendMessageA(list, LB_RESETCONTENT, 0, 0);
    }
    if (isAdministrator(connection)) {
      fillFromServer(users, userDc.dc(), secUserApi().QorListUsers, connection->context, &widest[0]);
      fillFromServer(groups, groupDc.dc(), secUserApi().QorListGroups, connection->context, &widest[1]);
    } else {
      // A console user without the users right sees just their own entry, built from the
      // connection without asking the server. The group list stays empty.
      addEntry(users, userDc.dc(), connection->user, connection->access, &widest[0]);
    }
  }
  // On an empty list this selects nothing, but the posted notification still runs the handler,
  // which then disables the buttons that depend on a selection.
  SendMessageA(users, LB_SETCURSEL, 0, 0);
  postSelChange(dlg, IDC_UG_USERS);
  SendMessageA(groups, LB_SETCURSEL, 0, 0);
  postSelChange(dlg, IDC_UG_GROUPS);
  // A list box does not work out its horizontal scroll range from its entries, so the widest
  // measured text is set here. Zero, for an empty list, removes the scrolling.
  SendMessageA(users, LB_SETHORIZONTALEXTENT, widest[0], 0);
  SendMessageA(groups, LB_SETHORIZONTALEXTENT, widest[1], 0);
  for (HWND list : {users, groups}) {
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // Changes made while redraw was off were not painted, so the whole list is invalidated once
    // redraw is back on.
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
  }
  return 0;
}

BOOL OnInit(HWND dlg, AdmConnection* connection) {
  // Must precede SEC_WM_REFILL, whose handler reads the connection from this slot.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(connection));
  SetDlgItemTextA(dlg, IDC_UG_SERVER, connection ? connection->server : "");
  SendMessageA(dlg, SEC_WM_REFILL, 0, 0);
  if (!isAdministrator(connection)) {
    enable(dlg, IDC_UG_NEWUSER, false);
    // The loop walks control ids, so these buttons depend on their order in quillane_ids.h. Edit
    // User is left to OnUserSelection, which may open it for the console user's own entry.
    for (int id = IDC_UG_COPYUSER; id <= IDC_UG_RENAMEGROUP; ++id) enable(dlg, id, false);
  }
  admCenterWindow(dlg);
  return TRUE;
}

// The selected entry's name and access word; false without a selection.
bool selectedEntry(HWND dlg, int listId, std::string* name, uint16_t* access) {
  // Reads back what addEntry stored: the text is the name and the low 16 bits of the item data are
  // the access word.
  HWND list = GetDlgItem(dlg, listId);
  const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return false;
  *name = admListText(list, at);
  *access = static_cast<uint16_t>(SendMessageA(list, LB_GETITEMDATA, at, 0));
  // An entry with empty text counts as no selection, although both outputs have been written by
  // then.
  return !name->empty();
}

void OnUserSelection(HWND dlg) {
  AdmConnection* me = connectionOf(dlg);
  std::string name;
  uint16_t access = 0;
  if (!selectedEntry(dlg, IDC_UG_USERS, &name, &access)) {
    for (int id = IDC_UG_EDITUSER; id <= IDC_UG_RENAMEUSER; ++id) enable(dlg, id, false);
    return;
  }
  const bool supervisor = isSupervisor(me), administrator = isAdministrator(me);
  // A supervisor may edit and copy anyone; an administrator anyone but a supervisor. For an
  // administrator on a supervisor's entry this is false, so Copy is off and Edit is on only if the
  // entry is their own.
  const bool mayTouch = supervisor || (administrator && access != SEC_SERVER_SUPERVISOR);
  // Both names go through secNameKey, so the comparison follows its notion of equal names rather
  // than raw bytes.
  const bool own = me && secNameKey(name.c_str()) == secNameKey(me->user);
  enable(dlg, IDC_UG_EDITUSER, mayTouch || own);
  enable(dlg, IDC_UG_COPYUSER, mayTouch);
  enable(dlg, IDC_UG_DELETEUSER, administrator);
  enable(dlg, IDC_UG_RENAMEUSER, administrator);
}

void OnGroupSelection(HWND dlg) {
  AdmConnection* me = connectionOf(dlg);
  std::string name;
  uint16_t access = 0;
  const bool selected = selectedEntry(dlg, IDC_UG_GROUPS, &name, &access);
  // One verdict covers the whole range of group buttons. Groups have no counterpart to the user's
  // own entry, so without the users right it is false.
  const bool on = selected && (isSupervisor(me) || (isAdministrator(me) && access != SEC_SERVER_SUPERVISOR));
  for (int id = IDC_UG_EDITGROUP; id <= IDC_UG_RENAMEGROUP; ++id) enable(dlg, id, on);
}

// Refills the lists and selects the name in one of them.
void refreshAndSelect(HWND dlg, int listId, const char* name) {
  HWND list = GetDlgItem(dlg, listId);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Sent, not posted, so the lists are complete before the search below.
  SendMessageA(dlg, SEC_WM_REFILL, 0, 0);
  // Starting at -1 searches the whole list for the full text, ignoring case. If the name is
  // missing, the first entry chosen by the refill stays selected. The refill's notifications are
  // still queued here, so the handlers see the final selection.
  const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  if (at != LB_ERR) SendMessageA(list, LB_SETCURSEL, at, 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
}

// Runs the editor or the rename dialog on a state of its own; a result of 1 refreshes the
// lists when asked and selects the state's name (the new or renamed principal).
void runOnState(HWND dlg, uint32_t mode, const char* templateName, DLGPROC proc, int listId, bool needsSelection,
                bool refresh) {
  std::string name;
  uint16_t access = 0;
  // New principals need no selection and start with an empty name; the other modes stop here when
  // nothing is selected.
  if (needsSelection && !selectedEntry(dlg, listId, &name, &access)) return;
  SecDialogState* state = secNewDialogState(mode, connectionOf(dlg));
  if (!state) return;
  secCopyName(state->name, sizeof state->name, name.c_str(), name.size());
  // The dialog is modal, so the state outlives it and is freed here, not by the dialog.
  const INT_PTR result = DialogBoxParamA(g_hSecurityLib, templateName, dlg, proc, reinterpret_cast<LPARAM>(state));
  // state->name may have been rewritten by the dialog, so it is used before the state is released.
  // A cancelled dialog, or one that could not be created (-1), does not refresh.
  if (refresh && result == 1) refreshAndSelect(dlg, listId, state->name);
  secFreeDialogState(state);
}

// Asks with the name as the format's one argument; only Yes deletes.
void deleteSelected(HWND dlg, int listId, int textId, int captionId) {
  std::string entry;
  uint16_t access = 0;
  AdmConnection* connection = connectionOf(dlg);
  if (!connection || !selectedEntry(dlg, listId, &entry, &access)) return;
  char format[101] = "", caption[31] = "", name[31] = "", text[256] = "";
  LoadStringA(g_hSecurityLib, textId, format, sizeof format);
  LoadStringA(g_hSecurityLib, captionId, caption, sizeof caption);
  secCopyName(name, sizeof name, entry.c_str(), entry.size());
  // At most 100 characters of format and 30 of name stay well within the 256 bytes of text.
  snprintf(text, sizeof text, format, name);
  if (MessageBoxA(dlg, text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Groups are deleted through QorDeleteUser too. On a refusal or an unbound call the lists keep
  // their contents.
  SecUserApi& api = secUserApi();
  const QORSTS st =
      api.QorDeleteUser ? admUnderWaitCursor([&] { return api.QorDeleteUser(connection->context, name); }) : 1;
  if (st == 0) SendMessageA(dlg, SEC_WM_REFILL, 0, 0);
}

BOOL OnCommand(HWND dlg, int id, int code) {
  // The last two arguments of runOnState are needsSelection and refresh: New passes false and
  // true, Edit true and false, Copy and Rename true for both. Users and groups share the dialog
  // procedures; the mode in the state and the template tell them apart.
  switch (id) {
    case IDC_UG_USERS: if (code == LBN_SELCHANGE) OnUserSelection(dlg); return TRUE;
    case IDC_UG_GROUPS: if (code == LBN_SELCHANGE) OnGroupSelection(dlg); return TRUE;
    case IDC_UG_NEWUSER: runOnState(dlg, SEC_MODE_NEW_USER, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, IDC_UG_USERS, false, true); return TRUE;
    case IDC_UG_EDITUSER: runOnState(dlg, SEC_MODE_EDIT_USER, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, IDC_UG_USERS, true, false); return TRUE;
    case IDC_UG_COPYUSER: runOnState(dlg, SEC_MODE_COPY_USER, QUILLANE_DLG_EDITUSER, secEditUserDlgProc, IDC_UG_USERS, true, true); return TRUE;
    case IDC_UG_DELETEUSER: deleteSelected(dlg, IDC_UG_USERS, IDS_SEC_DELETE_USER, IDS_SEC_DELETE_USER_CAPTION); return TRUE;
    case IDC_UG_RENAMEUSER: runOnState(dlg, SEC_MODE_RENAME_USER, QUILLANE_DLG_RENAMEUSER, secRenameDlgProc, IDC_UG_USERS, true, true); return TRUE;
    case IDC_UG_NEWGROUP: runOnState(dlg, SEC_MODE_NEW_GROUP, QUILLANE_DLG_EDITGROUP, secEditUserDlgProc, IDC_UG_GROUPS, false, true); return TRUE;
    case IDC_UG_EDITGROUP: runOnState(dlg, SEC_MODE_EDIT_GROUP, QUILLANE_DLG_EDITGROUP, secEditUserDlgProc, IDC_UG_GROUPS, true, false); return TRUE;
    case IDC_UG_COPYGROUP: runOnState(dlg, SEC_MODE_COPY_GROUP, QUILLANE_DLG_EDITGROUP, secEditUserDlgProc, IDC_UG_GROUPS, true, true); return TRUE;
    case IDC_UG_DELETEGROUP: deleteSelected(dlg, IDC_UG_GROUPS, IDS_SEC_DELETE_GROUP, IDS_SEC_DELETE_GROUP_CAPTION); return TRUE;
    case IDC_UG_RENAMEGROUP: runOnState(dlg, SEC_MODE_RENAME_GROUP, QUILLANE_DLG_RENAMEGROUP, secRenameDlgProc, IDC_UG_GROUPS, true, true); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_SEC_HELP: admShowHelp(kHelpUsersGroups); return TRUE;
  }
  return FALSE;
}

// For the rename dialog only, where DWLP_USER holds the state passed by runOnState.
SecDialogState* stateOf(HWND dlg) { return reinterpret_cast<SecDialogState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

BOOL OnRenameInit(HWND dlg, SecDialogState* state) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  admLimitDlgText(dlg, IDC_RENAME_NEW, kNameMax);
  // A null state shows an empty current name; OnRenameOk then does nothing and Cancel still closes
  // the dialog.
  SetDlgItemTextA(dlg, IDC_RENAME_CURRENT, state ? state->name : "");
  admCenterWindow(dlg);
  return TRUE;
}

// The new name goes to the server as typed: the server alone decides what a name may be.
void OnRenameOk(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state || !state->connection) return;
  const std::string text = admGetDlgText(dlg, IDC_RENAME_NEW);
  if (text.empty()) {
    admMessageBox(dlg, g_hSecurityLib, IDS_SEC_EMPTY_NEW_NAME, 0, MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, IDC_RENAME_NEW));
    return;
  }
  // Applies the same limit as OnRenameInit before the server is asked; a false result keeps the
  // dialog open.
  if (!admReadLimitedText(dlg, IDC_RENAME_NEW, kNameMax, g_hSecurityLib, IDS_SEC_BAD_NAME, nullptr)) return;
  SecUserApi& api = secUserApi();
  const QORSTS st = api.QorRenameUser ? admUnderWaitCursor([&] {
    return api.QorRenameUser(state->connection->context, state->name, text.c_str());
  })
                                      : 1;
  // A refused rename leaves the dialog open and state->name unchanged, so another attempt still
  // starts from the old name.
  if (st != 0) return;
  // Overwritten only now because the call above needed the old name. The copy depends on the
  // 30-character limit: 30 characters plus the null fill all 31 bytes. runOnState then uses this
  // name to select the renamed entry.
  memcpy(state->name, text.c_str(), text.size() + 1);
  EndDialog(dlg, 1);
}

BOOL OnRenameCommand(HWND dlg, int id) {
  switch (id) {
    case IDOK: OnRenameOk(dlg); return TRUE;
    // Any result other than 1 tells runOnState to leave the lists alone.
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_SEC_HELP: {
      SecDialogState* state = stateOf(dlg);
      admShowHelp(state && state->mode == SEC_MODE_RENAME_GROUP ? kHelpRenameGroup : kHelpRenameUser);
      return TRUE;
    }
  }
  return FALSE;
}
}  // namespace

SecUserApi& secUserApi() {
  static SecUserApi api;
  static bool bound = false;
  if (!bound) {
    // Set before binding, so the lookups run once and a call replaced through the returned
    // reference stays replaced. The code here checks a pointer for null before calling through it.
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorListUsers, "QorListUsers");
    admBindCall(lib, api.QorListGroups, "QorListGroups");
    admBindCall(lib, api.QorGetExtUser, "QorGetExtUser");
    admBindCall(lib, api.QorCreateUser, "QorCreateUser");
    admBindCall(lib, api.QorCreateExtUser, "QorCreateExtUser");
    admBindCall(lib, api.QorCreateGroup, "QorCreateGroup");
    admBindCall(lib, api.QorSetUser, "QorSetUser");
    admBindCall(lib, api.QorSetPassword, "QorSetPassword");
    admBindCall(lib, api.QorSetExtUser, "QorSetExtUser");
    admBindCall(lib, api.QorDeleteUser, "QorDeleteUser");
    admBindCall(lib, api.QorRenameUser, "QorRenameUser");
    admBindCall(lib, api.QorFree, "QorFree");
  }
  return api;
}

INT_PTR CALLBACK secUserGroupDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<AdmConnection*>(lp));
    // A dialog procedure's return value only says whether the message was handled; the result for
    // SendMessage has to go through DWLP_MSGRESULT.
    case SEC_WM_REFILL: SetWindowLongPtrA(dlg, DWLP_MSGRESULT, OnRefill(dlg)); return TRUE;
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}

INT_PTR CALLBACK secRenameDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnRenameInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case WM_COMMAND: return OnRenameCommand(dlg, LOWORD(wp));
  }
  return FALSE;
}

// Command 240: the users and groups of the one server, or of the server the user chooses.
void secUsersGroups(HWND frame) {
  admTraceCall("secUsersGroups");
  AdmConnection* connection = admChooseConnection(frame);
  // Null means there is no server to show, so no dialog opens. The connection is only lent to the
  // dialog and is not released here.
  if (!connection) return;
  DialogBoxParamA(g_hSecurityLib, QUILLANE_DLG_USERGROUP, frame, secUserGroupDlgProc,
                  reinterpret_cast<LPARAM>(connection));
}
