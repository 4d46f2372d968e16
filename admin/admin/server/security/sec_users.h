// The users and groups of a server: the list dialog with its rename dialog, the user and group
// editor, and the group membership dialog. Every dialog runs on a template of quillane
// (g_hSecurityLib); the editor and the membership dialog work on a SecDialogState.
#ifndef SEC_USERS_H
#define SEC_USERS_H

#include <windows.h>

#include "adm_connect.h"
#include "qorapin.h"
#include "sec_state.h"

// Sent to the users-and-groups dialog: refill both lists from the server. Returns 0.
#define SEC_WM_REFILL (WM_USER + 259)

// The client library's calls the dialogs make, bound on first use; a test or benchmark may
// replace any of them.
struct SecUserApi {
  QORSTS(QORAPI* QorListUsers)(QORHCTX context, const char* application, const char* database, uint16_t* count,
                               QORUSERINFO** list);
  QORSTS(QORAPI* QorListGroups)(QORHCTX context, const char* application, const char* database, uint16_t* count,
                                QORUSERINFO** list);
  QORSTS(QORAPI* QorGetExtUser)(QORHCTX context, const char* name, QOREXTUSERINFO** info);
  QORSTS(QORAPI* QorCreateUser)(QORHCTX context, const char* name, const char* password);
  QORSTS(QORAPI* QorCreateExtUser)(QORHCTX context, const char* name, const char* password, const char* protocol,
                                   const char* connection);
  QORSTS(QORAPI* QorCreateGroup)(QORHCTX context, const char* name);
  QORSTS(QORAPI* QorSetUser)(QORHCTX context, const QORUSERINFO* record);
  QORSTS(QORAPI* QorSetPassword)(QORHCTX context, const char* name, const char* password);
  QORSTS(QORAPI* QorSetExtUser)(QORHCTX context, uint16_t kind, const char* name, const char* password,
                                const char* protocol, const char* connection);
  QORSTS(QORAPI* QorDeleteUser)(QORHCTX context, const char* name);
  QORSTS(QORAPI* QorRenameUser)(QORHCTX context, const char* name, const char* newName);
  QORSTS(QORAPI* QorFree)(QORHINST instance, void* block);
};
SecUserApi& secUserApi();

// "SEC_USERGROUP"; parameter: the AdmConnection.
INT_PTR CALLBACK secUserGroupDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// "SEC_RENAMEUSER" and "SEC_RENAMEGROUP"; parameter: a state of mode 5 or 6 with the current
// name. Ends with 1 after the rename, the state then holding the new name.
INT_PTR CALLBACK secRenameDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// "SEC_NEWEDITUSER" (modes 1, 3, 11) and "SEC_NEWEDITGROUP" (2, 4, 12); parameter: the state.
// Ends with 1 when everything was stored.
INT_PTR CALLBACK secEditUserDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Checks the server-password radio (flag set) or the external one, and enables the controls
// of the one checked.
void secSetAuthenticationControls(HWND dlg, int serverChecked);
// "SEC_GROUPMEMBERSUSER" (membership kind 1) and "SEC_GROUPMEMBERSGROUP" (kind 2); parameter:
// the editor's state. 1 on OK, 2 on Cancel or when the candidates cannot be listed.
INT_PTR CALLBACK secMembershipDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The user's application access dialog ("SEC_USERAPPACCESS", sec_access_dlgs.h), opened by
// the editor's access button on the editor's state: 1 when its OK adopted the edited lists.
INT_PTR secRunUserAppAccess(HWND owner, SecDialogState* state);

// Whether the connection's own access word holds a server right (the supervisor holds all).
inline bool secHolds(const AdmConnection* connection, uint16_t right) {
  return connection && (connection->access & right) == right;
}

#endif
