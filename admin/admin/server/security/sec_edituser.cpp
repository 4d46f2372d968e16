// The user and group editor in its six modes (new, edit and copy, of a user or a group). It
// shows the principal's server rights, its password or external authentication and its flags,
// opens the membership and application access dialogs, and on OK creates the principal when
// needed and stores what changed, step by step, staying open at the first refusal.
//
// Passwords are never read from the server: an existing user's fields hold a placeholder of
// 0x01 bytes, one more than a password may have, so that no password typed is taken for it.
// The user's first change of a field replaces it, so OK never keeps the old password unseen;
// a text too long for the field is refused by the edit, which says the password's limit.
// While apply runs they sit in local buffers that are wiped on every path; the state never
// holds one.
#include <cstring>
#include <string>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_text.h"
#include "quillane_ids.h"
#include "sec_users.h"

namespace {
const DWORD kHelpUser = 49288;
const DWORD kHelpGroup = 49289;
const size_t kNameMax = 30;
// The password fields hold the placeholder; a typed password longer than QOR_PASSWORD_MAX
// goes to the server, which refuses it with the message the log-in dialog shows.
const size_t kPasswordFieldMax = QOR_PASSWORD_MAX + 1;
// The external authentication texts are held in bytes by the extended user record.
const size_t kProtocolMax = sizeof(QOREXTUSERINFO::protocol) - 1;
const size_t kConnectionMax = sizeof(QOREXTUSERINFO::connection) - 1;

SecDialogState* stateOf(HWND dlg) { return reinterpret_cast<SecDialogState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

bool isGroupMode(uint32_t mode) {
  return mode == SEC_MODE_NEW_GROUP || mode == SEC_MODE_EDIT_GROUP || mode == SEC_MODE_COPY_GROUP;
}
bool isCopyMode(uint32_t mode) { return mode == SEC_MODE_COPY_USER || mode == SEC_MODE_COPY_GROUP; }
bool isNewMode(uint32_t mode) { return mode == SEC_MODE_NEW_USER || mode == SEC_MODE_NEW_GROUP; }
bool isEditMode(uint32_t mode) { return mode == SEC_MODE_EDIT_USER || mode == SEC_MODE_EDIT_GROUP; }

QOREXTUSERINFO* recordOf(SecDialogState* state) { return static_cast<QOREXTUSERINFO*>(state->userRecord); }

void enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on ? TRUE : FALSE); }
bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
void check(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
void post(HWND dlg, int id) { PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

void releaseRecord(SecDialogState* state) {
  SecUserApi& api = secUserApi();
  if (state->userRecord && api.QorFree) api.QorFree(g_hApiInstance, state->userRecord);
  state->userRecord = nullptr;
}

// A password buffer that is wiped when it goes, whichever way apply leaves. A password longer
// than the field, or with bytes that form no character, is refused whole, never cut; control
// characters are the placeholder's and are taken.
struct Secret {
  char text[kPasswordFieldMax + 1] = "";
  ~Secret() { SecureZeroMemory(text, sizeof text); }
  bool read(HWND dlg, int id) {
    HWND edit = GetDlgItem(dlg, id);
    const int length = GetWindowTextLengthA(edit);
    if (length < 0 || static_cast<size_t>(length) > kPasswordFieldMax) return refuseText(dlg, id);
    GetWindowTextA(edit, text, sizeof text);
    const size_t n = strlen(text);
    return admScriptFirstInvalid(text, n) == n || refuseText(dlg, id);
  }
  size_t size() const { return strlen(text); }
  bool refuseText(HWND dlg, int id) {
    SecureZeroMemory(text, sizeof text);
    admRefuseDlgText(dlg, id);
    return false;
  }
};

// The placeholder an existing user's password fields show: the field full of 0x01 bytes.
void placeholder(char* text) {
  memset(text, 0x01, kPasswordFieldMax);
  text[kPasswordFieldMax] = '\0';
}
bool isPlaceholder(const char* text) {
  char p[kPasswordFieldMax + 1];
  placeholder(p);
  return strcmp(text, p) == 0;
}

int titleOf(uint32_t mode) {
  switch (mode) {
    case SEC_MODE_NEW_USER: return IDS_SEC_TITLE_NEW_USER;
    case SEC_MODE_EDIT_USER: return IDS_SEC_TITLE_EDIT_USER;
    case SEC_MODE_NEW_GROUP: return IDS_SEC_TITLE_NEW_GROUP;
    case SEC_MODE_EDIT_GROUP: return IDS_SEC_TITLE_EDIT_GROUP;
    case SEC_MODE_COPY_USER: return IDS_SEC_TITLE_COPY_USER;
    default: return IDS_SEC_TITLE_COPY_GROUP;
  }
}

void setTitle(HWND dlg, uint32_t mode) {
  char title[31] = "";
  LoadStringA(g_hSecurityLib, titleOf(mode), title, sizeof title);
  SetWindowTextA(dlg, title);
}

// Edit modes show the name they edit and keep it.
void fixName(HWND dlg, SecDialogState* state) {
  SetDlgItemTextA(dlg, IDC_EU_NAME, state->name);
  enable(dlg, IDC_EU_NAME, false);
}

// What an existing principal has: its record and its lists, each failure ending the load.
bool loadExisting(SecDialogState* state) {
  SecUserApi& api = secUserApi();
  const QORHCTX context = state->connection->context;
  QOREXTUSERINFO* record = nullptr;
  const QORSTS st =
      api.QorGetExtUser ? admUnderWaitCursor([&] { return api.QorGetExtUser(context, state->name, &record); }) : 1;
  if (st != 0 || !record) {
    if (record && api.QorFree) api.QorFree(g_hApiInstance, record);
    return false;
  }
  state->userRecord = record;
  state->accessWord = record->user.access;
  // A copy never carries a right the console user lacks.
  if (isCopyMode(state->mode)) state->accessWord &= state->connection->access;
  const bool copy = isCopyMode(state->mode);
  if (secHolds(state->connection, SEC_SERVER_USERS)) {
    if (secLoadMembership(context, state->name, &state->membership) != 0) return false;
    if (copy) state->membershipChanged = 1;
  }
  if (secLoadUserAppAccess(context, state->name, &state->applications) != 0) return false;
  if (copy) state->appAccessChanged = 1;
  if (secLoadUserDbAccess(context, state->name, state->applications) != 0) return false;
  if (copy) {
    if (secLoadUserCalcLists(context, state->name, state->applications) != 0) return false;
    state->dbAccessChanged = 1;
  }
  return true;
}

void showRecord(HWND dlg, SecDialogState* state) {
  const QOREXTUSERINFO* record = recordOf(state);
  if (state->accessWord == SEC_SERVER_SUPERVISOR) {
    check(dlg, IDC_EU_SUPERVISOR, true);
    post(dlg, IDC_EU_SUPERVISOR);
  } else {
    check(dlg, IDC_EU_BYRIGHTS, true);
    post(dlg, IDC_EU_BYRIGHTS);
    check(dlg, IDC_EU_USERSRIGHT, (state->accessWord & SEC_SERVER_USERS) != 0);
    check(dlg, IDC_EU_EXTRARIGHT, (state->accessWord & SEC_SERVER_EXTRA) != 0);
  }
  check(dlg, IDC_EU_INACTIVE, record->user.inactive != 0);
  check(dlg, IDC_EU_PASSWORDFLAG, record->user.passwordFlag != 0);
  char protocol[sizeof record->protocol + 1], connection[sizeof record->connection + 1];
  secCopyName(protocol, sizeof protocol, record->protocol, sizeof record->protocol);
  secCopyName(connection, sizeof connection, record->connection, sizeof record->connection);
  SetDlgItemTextA(dlg, IDC_EU_PROTOCOL, protocol);
  SetDlgItemTextA(dlg, IDC_EU_CONNECTION, connection);
  if (record->authKind != 0) secSetAuthenticationControls(dlg, 0);
}

// What the console user's own access word allows in this dialog. How a user is authenticated
// changes only by an administrator's hand, so no one else chooses it or edits its texts.
void restrict(HWND dlg, SecDialogState* state) {
  const AdmConnection* me = state->connection;
  if (me->access != SEC_SERVER_SUPERVISOR) enable(dlg, IDC_EU_SUPERVISOR, false);
  if (!secHolds(me, SEC_SERVER_USERS))
    for (int id : {IDC_EU_PASSWORDFLAG, IDC_EU_INACTIVE, IDC_EU_BYRIGHTS, IDC_EU_USERSRIGHT, IDC_EU_EXTRARIGHT,
                   IDC_EU_MEMBERSHIP, IDC_EU_SERVERPASSWORD, IDC_EU_EXTERNAL, IDC_EU_PROTOCOL, IDC_EU_CONNECTION})
      enable(dlg, id, false);
  if (!secHolds(me, SEC_SERVER_EXTRA)) enable(dlg, IDC_EU_EXTRARIGHT, false);
  if (!state->applications) enable(dlg, IDC_EU_APPACCESS, false);
}

BOOL OnInit(HWND dlg, SecDialogState* state) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (!state || !state->connection) {
    EndDialog(dlg, 2);
    return TRUE;
  }
  const bool user = !isGroupMode(state->mode);
  setTitle(dlg, state->mode);
  SetDlgItemTextA(dlg, IDC_EU_SERVER, state->connection->server);
  admLimitDlgText(dlg, IDC_EU_NAME, kNameMax);
  if (user) {
    // A text too long for a password field is refused with the password's limit, in the
    // server's words.
    for (int id : {IDC_EU_PASSWORD, IDC_EU_CONFIRM})
      admLimitDlgTextNoted(dlg, id, kPasswordFieldMax, g_hSecurityLib, IDS_SEC_PASSWORD_TOO_LONG, QOR_PASSWORD_MAX);
    admLimitDlgText(dlg, IDC_EU_PROTOCOL, kProtocolMax);
    admLimitDlgText(dlg, IDC_EU_CONNECTION, kConnectionMax);
    // A server password until the record says otherwise: the external texts wait disabled.
    secSetAuthenticationControls(dlg, 1);
  }
  if (isEditMode(state->mode)) fixName(dlg, state);
  if (isNewMode(state->mode)) {
    const QORHCTX context = state->connection->context;
    if (secLoadNewAppAccess(context, &state->applications) != 0 ||
        secLoadNewDbAccess(context, state->applications) != 0) {
      EndDialog(dlg, 2);
      return TRUE;
    }
    check(dlg, IDC_EU_BYRIGHTS, true);
    post(dlg, IDC_EU_BYRIGHTS);
  } else {
    if (!loadExisting(state)) {
      EndDialog(dlg, 2);
      return TRUE;
    }
    showRecord(dlg, state);
    if (state->mode == SEC_MODE_EDIT_USER && recordOf(state)->authKind == 0) {
      char text[kPasswordFieldMax + 1];
      placeholder(text);
      admSetPlaceholderDlgText(dlg, IDC_EU_PASSWORD, text);
      admSetPlaceholderDlgText(dlg, IDC_EU_CONFIRM, text);
    }
  }
  restrict(dlg, state);
  admCenterWindow(dlg);
  return TRUE;
}

void OnSupervisor(HWND dlg) {
  for (int id : {IDC_EU_USERSRIGHT, IDC_EU_EXTRARIGHT, IDC_EU_APPACCESS}) enable(dlg, id, false);
}

void OnByRights(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  const AdmConnection* me = state->connection;
  enable(dlg, IDC_EU_APPACCESS, state->applications != nullptr);
  enable(dlg, IDC_EU_USERSRIGHT, secHolds(me, SEC_SERVER_USERS));
  enable(dlg, IDC_EU_EXTRARIGHT, secHolds(me, SEC_SERVER_USERS | SEC_SERVER_EXTRA));
}

void OnMembership(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  const bool group = isGroupMode(state->mode);
  state->membershipKind = group ? 2 : 1;
  DialogBoxParamA(g_hSecurityLib, group ? QUILLANE_DLG_MEMBERSGROUP : QUILLANE_DLG_MEMBERSUSER, dlg,
                  secMembershipDlgProc, reinterpret_cast<LPARAM>(state));
}

// A refusal of the form: the message, and the focus on the field to mend.
bool refuse(HWND dlg, int messageId, int focusId) {
  admMessageBox(dlg, g_hSecurityLib, messageId, 0, MB_ICONEXCLAMATION);
  SetFocus(GetDlgItem(dlg, focusId));
  return false;
}

// What the form holds when OK is pressed; the passwords only for as long as apply runs.
struct Form {
  std::string name;
  bool serverPassword = true;
  Secret password, confirm;
  bool passwordChanged = false;
  std::string protocol, connection;
  uint16_t access = 0;
};

bool readForm(HWND dlg, SecDialogState* state, Form* form) {
  form->name = admGetDlgText(dlg, IDC_EU_NAME);
  if (form->name.empty()) return refuse(dlg, IDS_SEC_EMPTY_NAME, IDC_EU_NAME);
  if (!admReadLimitedText(dlg, IDC_EU_NAME, kNameMax, g_hSecurityLib, IDS_SEC_BAD_NAME, nullptr)) return false;
  if (!isGroupMode(state->mode)) {
    form->serverPassword = checked(dlg, IDC_EU_SERVERPASSWORD);
    if (form->serverPassword) {
      if (!form->password.read(dlg, IDC_EU_PASSWORD) || !form->confirm.read(dlg, IDC_EU_CONFIRM)) return false;
      if (!form->password.size()) return refuse(dlg, IDS_SEC_EMPTY_PASSWORD, IDC_EU_PASSWORD);
      if (!form->confirm.size()) return refuse(dlg, IDS_SEC_EMPTY_CONFIRM, IDC_EU_CONFIRM);
      if (strcmp(form->password.text, form->confirm.text) != 0)
        return refuse(dlg, IDS_SEC_PASSWORD_MISMATCH, IDC_EU_PASSWORD);
      // Unchanged while the fields hold the placeholder or were never typed into.
      const bool modified = SendDlgItemMessageA(dlg, IDC_EU_PASSWORD, EM_GETMODIFY, 0, 0) ||
                            SendDlgItemMessageA(dlg, IDC_EU_CONFIRM, EM_GETMODIFY, 0, 0);
      form->passwordChanged = modified && !isPlaceholder(form->password.text);
    } else {
      if (!admReadLimitedText(dlg, IDC_EU_PROTOCOL, kProtocolMax, nullptr, 0, &form->protocol)) return false;
      if (form->protocol.empty()) return refuse(dlg, IDS_SEC_NO_PROTOCOL, IDC_EU_PROTOCOL);
      if (!admReadLimitedText(dlg, IDC_EU_CONNECTION, kConnectionMax, nullptr, 0, &form->connection)) return false;
    }
  }
  if (checked(dlg, IDC_EU_SUPERVISOR)) {
    form->access = SEC_SERVER_SUPERVISOR;
  } else {
    if (checked(dlg, IDC_EU_USERSRIGHT)) form->access |= SEC_SERVER_USERS;
    if (checked(dlg, IDC_EU_EXTRARIGHT)) form->access |= SEC_SERVER_EXTRA;
  }
  return true;
}

// A password typed once went to the server: the fields count as untouched from now on.
void markPasswordsSent(HWND dlg) {
  SendDlgItemMessageA(dlg, IDC_EU_PASSWORD, EM_SETMODIFY, FALSE, 0);
  SendDlgItemMessageA(dlg, IDC_EU_CONFIRM, EM_SETMODIFY, FALSE, 0);
}

// Creates the principal of a new or copy mode. Afterwards the editor edits what it created,
// so that a later OK goes on from there instead of creating it again.
bool create(HWND dlg, SecDialogState* state, const Form& form) {
  SecUserApi& api = secUserApi();
  const QORHCTX context = state->connection->context;
  const char* name = state->name;
  QORSTS st = 1;
  if (isGroupMode(state->mode)) {
    if (api.QorCreateGroup) st = api.QorCreateGroup(context, name);
  } else if (form.serverPassword) {
    if (api.QorCreateUser) st = api.QorCreateUser(context, name, form.password.text);
  } else if (api.QorCreateExtUser) {
    st = api.QorCreateExtUser(context, name, "", form.protocol.c_str(), form.connection.c_str());
  }
  if (st != 0) {
    state->name[0] = '\0';
    return false;
  }
  state->mode = isGroupMode(state->mode) ? SEC_MODE_EDIT_GROUP : SEC_MODE_EDIT_USER;
  setTitle(dlg, state->mode);
  fixName(dlg, state);
  markPasswordsSent(dlg);
  return true;
}

bool fetchRecord(SecDialogState* state) {
  SecUserApi& api = secUserApi();
  QOREXTUSERINFO* record = nullptr;
  const QORSTS st = api.QorGetExtUser ? api.QorGetExtUser(state->connection->context, state->name, &record) : 1;
  if (st != 0 || !record) {
    if (record && api.QorFree) api.QorFree(g_hApiInstance, record);
    return false;
  }
  state->userRecord = record;
  return true;
}

bool setUser(SecDialogState* state) {
  SecUserApi& api = secUserApi();
  return api.QorSetUser && api.QorSetUser(state->connection->context, &recordOf(state)->user) == 0;
}

// The password or authentication of an edited user (mode 3 when OK was pressed).
bool storeAuthentication(HWND dlg, SecDialogState* state, const Form& form) {
  SecUserApi& api = secUserApi();
  const QORHCTX context = state->connection->context;
  const bool administrator = secHolds(state->connection, SEC_SERVER_USERS);
  QOREXTUSERINFO* record = recordOf(state);
  if (form.serverPassword) {
    if (!form.passwordChanged) return true;
    QORSTS st = 1;
    if (record->authKind == 0) {
      if (api.QorSetPassword) st = api.QorSetPassword(context, state->name, form.password.text);
    } else if (api.QorSetExtUser) {
      st = api.QorSetExtUser(context, 0, state->name, form.password.text, "", "");
    }
    if (st != 0) return false;
    record->authKind = 0;
    markPasswordsSent(dlg);
    return !(administrator && record->user.passwordFlag == 1) || setUser(state);
  }
  // Only an administrator may change how a user is authenticated.
  if (!administrator) return true;
  if (!setUser(state)) return false;
  if (!api.QorSetExtUser ||
      api.QorSetExtUser(context, 1, state->name, "", form.protocol.c_str(), form.connection.c_str()) != 0)
    return false;
  record->authKind = 1;
  return true;
}

// The steps of OK after the form was read, each only while the ones before succeeded.
bool store(HWND dlg, SecDialogState* state, const Form& form) {
  const uint32_t mode = state->mode;
  const QORHCTX context = state->connection->context;
  const bool administrator = secHolds(state->connection, SEC_SERVER_USERS);
  secCopyName(state->name, sizeof state->name, form.name.c_str(), form.name.size());
  state->accessWord = form.access;
  if (isCopyMode(mode)) releaseRecord(state);
  if (!state->userRecord && !isEditMode(mode) && !create(dlg, state, form)) return false;
  if (!state->userRecord && !fetchRecord(state)) return false;
  QOREXTUSERINFO* record = recordOf(state);
  secCopyName(record->user.name, sizeof record->user.name, state->name, strlen(state->name));
  record->user.kind = isGroupMode(mode) ? 2 : 1;
  record->user.access = state->accessWord;
  record->user.inactive = checked(dlg, IDC_EU_INACTIVE) ? 1 : 0;
  record->user.passwordFlag = checked(dlg, IDC_EU_PASSWORDFLAG) ? 1 : 0;
  if (administrator && !setUser(state)) return false;
  if (mode == SEC_MODE_EDIT_USER && !storeAuthentication(dlg, state, form)) return false;
  if (state->membershipChanged && administrator &&
      secStoreMembership(context, state->name, state->membership) != 0)
    return false;
  if (state->appAccessChanged && secStoreUserAppAccess(context, state->name, state->applications) != 0) return false;
  if (state->dbAccessChanged && (secStoreUserDbAccess(context, state->name, state->applications) != 0 ||
                                 secStoreUserCalcLists(context, state->name, state->applications) != 0))
    return false;
  return true;
}

void OnOk(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  Form form;
  if (!readForm(dlg, state, &form)) return;
  AdmWaitCursor wait;
  if (store(dlg, state, form)) EndDialog(dlg, 1);
}

BOOL OnCommand(HWND dlg, int id) {
  SecDialogState* state = stateOf(dlg);
  switch (id) {
    case IDC_EU_SUPERVISOR: OnSupervisor(dlg); return TRUE;
    case IDC_EU_BYRIGHTS: OnByRights(dlg); return TRUE;
    case IDC_EU_SERVERPASSWORD: secSetAuthenticationControls(dlg, 1); return TRUE;
    case IDC_EU_EXTERNAL: secSetAuthenticationControls(dlg, 0); return TRUE;
    case IDC_EU_MEMBERSHIP: OnMembership(dlg); return TRUE;
    case IDC_EU_APPACCESS: if (state) secRunUserAppAccess(dlg, state); return TRUE;
    case IDOK: OnOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_SEC_HELP: admShowHelp(state && isGroupMode(state->mode) ? kHelpGroup : kHelpUser); return TRUE;
  }
  return FALSE;
}
}  // namespace

void secSetAuthenticationControls(HWND dlg, int serverChecked) {
  const bool server = serverChecked != 0;
  check(dlg, IDC_EU_SERVERPASSWORD, server);
  check(dlg, IDC_EU_EXTERNAL, !server);
  for (int id : {IDC_EU_PASSWORD, IDC_EU_CONFIRM, IDC_EU_PASSWORDFLAG}) enable(dlg, id, server);
  for (int id : {IDC_EU_PROTOCOL, IDC_EU_CONNECTION}) enable(dlg, id, !server);
}

INT_PTR CALLBACK secEditUserDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp));
  }
  return FALSE;
}
