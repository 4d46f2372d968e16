// Log-in through the client library's dialog, registration of the new connection, and the
// log-out dialog.
#include <cstring>

#include "adm_connect.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "tollrick_ids.h"

namespace {

// Truncates to what fits and always terminates: a 40-character name becomes its first 30
// characters in a 31-byte buffer. A null source gives an empty text. The size must be at least 1,
// since size - 1 would wrap around for 0.
void copyBounded(char* to, size_t size, const char* from) {
  size_t n = from ? strlen(from) : 0;
  if (n >= size) n = size - 1;
  if (n) memcpy(to, from, n);
  to[n] = 0;
}

void logoutContext(QORHCTX context) {
  if (admConnectApi().QorLogout) admConnectApi().QorLogout(context);
}

}  // namespace

// Returns 0 once the connection is registered and 1 otherwise. The same local buffers serve the
// dialog call and the registration after it.
int admLogin(HWND frame, const char* server, const char* user) {
  char serverBuf[31], userBuf[31], password[QOR_PASSWORD_MAX + 1] = "";
  copyBounded(serverBuf, sizeof serverBuf, server);
  copyBounded(userBuf, sizeof userBuf, user);
  AdmConnectApi& api = admConnectApi();
  uint16_t access = 0;
  QORHCTX context = 0;
  if (!api.QorAutoLogin ||
      api.QorAutoLogin(g_hApiInstance, serverBuf, userBuf, password, nullptr, nullptr, 2, &access, &context) != 0) {
    // SecureZeroMemory is used because a plain memset just before a return may be optimised away.
    SecureZeroMemory(password, sizeof password);
    return 1;
  }
  int result = admRegisterConnection(context, frame, serverBuf, userBuf, password, FALSE);
  SecureZeroMemory(password, sizeof password);
  // 8: the connection is made, only its browser window could not be opened.
  return result == 0 || result == 8 ? 0 : 1;
}

// A user record that cannot be read, or a connection that cannot be allocated, logs the new
// context out again and fails, so that no session stays behind unseen.
int admRegisterConnection(QORHCTX context, HWND owner, const char* server, const char* user, const char* password,
                          BOOL minimized) {
  (void)owner;
  // A context that is already listed only becomes the current connection again; no user record is
  // read and nothing is allocated.
  if (AdmConnection* known = admFindConnectionByContext(context)) {
    g_currentConnection = known;
    return 0;
  }
  AdmConnectApi& api = admConnectApi();
  QORUSERINFO* info = nullptr;
  // A library without QorGetUser counts as a failed read (status 1) and takes the same log-out
  // path.
  QORSTS st = api.QorGetUser ? admUnderWaitCursor([&] { return api.QorGetUser(context, user, &info); }) : 1;
  if (st != 0 || !info) {
    logoutContext(context);
    return 1;
  }
  // An earlier connection found for this server is logged out only after the user record was read,
  // so a failure in that step leaves it in place.
  if (AdmConnection* same = admFindConnection(server, nullptr)) admLogoutConnection(same, TRUE, FALSE);
  // memAlloc gives zeroed memory, so fields not set below start as zero.
  AdmConnection* c = static_cast<AdmConnection*>(memAlloc(sizeof(AdmConnection), __FILE__, __LINE__));
  if (!c) {
    if (api.QorFree) api.QorFree(g_hApiInstance, info);
    logoutContext(context);
    return 1;
  }
  copyBounded(c->server, sizeof c->server, server);
  copyBounded(c->user, sizeof c->user, user);
  copyBounded(c->password, sizeof c->password, password);
  c->context = context;
  c->access = info->access;
  admSetYarlAllowed(context, c);
  admAddConnection(c);
  g_currentConnection = c;
  admFreeAppCache(c);
  // Without a folder-window opener the result is 0. Otherwise the opener's result is passed on
  // although the connection stays listed, which is why admLogin accepts 8.
  int result = g_admOpenFolderWindow ? g_admOpenFolderWindow(c->server, context, minimized) : 0;
  if (api.QorFree) api.QorFree(g_hApiInstance, info);
  return result;
}

namespace {

// Relies on onLogoutInit having stored the connection pointer as each entry's item data. Null
// means that nothing is selected.
AdmConnection* selectedConnection(HWND dlg) {
  HWND combo = GetDlgItem(dlg, IDC_LOGOUT_SERVER);
  LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return nullptr;
  return reinterpret_cast<AdmConnection*>(SendMessageA(combo, CB_GETITEMDATA, at, 0));
}

INT_PTR onLogoutInit(HWND dlg) {
  HWND combo = GetDlgItem(dlg, IDC_LOGOUT_SERVER);
  for (AdmConnection* c = g_connectionList; c; c = c->next) {
    LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c->server));
    // A negative index is CB_ERR or CB_ERRSPACE; that connection is left out of the list.
    if (at < 0) continue;
    SendMessageA(combo, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(c));
    if (c == g_currentConnection) SendMessageA(combo, CB_SETCURSEL, at, 0);
  }
  // CB_SETCURSEL sends no CBN_SELCHANGE, so one is posted to make onLogoutCommand fill in the user
  // name for the preselected server.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_LOGOUT_SERVER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  admCenterWindow(dlg);
  return TRUE;
}

INT_PTR onLogoutCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_LOGOUT_SERVER:
      if (code == CBN_SELCHANGE) {
        AdmConnection* c = selectedConnection(dlg);
        SetDlgItemTextA(dlg, IDC_LOGOUT_USER, c ? c->user : "");
      }
      return TRUE;
    case IDOK:
      // With nothing selected, OK logs nothing out but still ends the dialog with 0; Cancel ends
      // it with 1.
      if (AdmConnection* c = selectedConnection(dlg)) admLogoutConnection(c, TRUE, TRUE);
      EndDialog(dlg, 0);
      return TRUE;
    case IDCANCEL: EndDialog(dlg, 1); return TRUE;
    case IDC_DLG_HELP: admShowHelp(49246); return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK admLogoutDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: return onLogoutInit(dlg);
    case WM_COMMAND: return onLogoutCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}
