// The substitution-variable scope dialog "CLB_SUBSTVAR": server, application and database
// whose variables the calc editor's next expansion uses.
#include <cstring>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_services.h"
#include "adm_text.h"
#include "clb_editor.h"
#include "clb_verify.h"

namespace {

// Lets the user pick a server, application and database and stores the three names in the editor
// state's substScope. The combo boxes depend on each other downward: filling the servers leads to
// onServerChanged, which refills the applications and then calls onApplicationChanged for the
// databases. The dialog keeps just the editor's window handle, and the handlers look the state up
// from it. The scope is written in onOk alone, so cancelling leaves the earlier one as it was.
// clbRunScopeDialog answers 1 for an accepted scope and 2 otherwise.
enum { ID_SERVER = 101, ID_APPLICATION = 103, ID_DATABASE = 105, ID_CONNECT = 107, ID_HELP = 998 };
// Byte layout of the lists the server returns: application entries are 9 bytes each, database
// entries 18 with the name in the second half. The name of database 2 thus starts at 2 * 18 + 9 =
// 45.
const size_t kAppEntry = 9, kDbEntry = 18, kDbNameAt = 9;

// Works once onInit has stored the editor's window in DWLP_USER. The result can be null, so
// callers test it.
ClbEditorState* stateOf(HWND dlg) {
  return clbEditorState(reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)));
}

// The defaults: the first connection's server; a server browser's application and database.
void defaults(char* server, char* application, char* database) {
  server[0] = application[0] = database[0] = '\0';
  // The limit counts the terminator, so 30 characters fit. Callers must pass buffers of 31, 9 and
  // 9 bytes.
  if (g_connectionList) lstrcpynA(server, g_connectionList->server, 31);
  AdmObjectRecord* record = admGetRecord(admActiveChild());
  if (record && record->kind == ADM_KIND_FOLDER && record->onServer) {
    lstrcpynA(application, record->application, 9);
    lstrcpynA(database, record->database, 9);
  }
}

// Null when no server is selected, which leaves the dependent boxes with their "none" entry alone.
AdmConnection* chosenConnection(HWND dlg) {
  HWND box = GetDlgItem(dlg, ID_SERVER);
  LRESULT sel = SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR) return nullptr;
  LRESULT data = SendMessageA(box, CB_GETITEMDATA, sel, 0);
  return data == CB_ERR ? nullptr : reinterpret_cast<AdmConnection*>(data);
}

// The lists belong to the server API and go back through its own QorFree, not memFree. Null is
// accepted, so callers need not test whether the listing succeeded.
void freeList(char* list) {
  if (list && admListApi().QorFree) admListApi().QorFree(g_hApiInstance, list);
}

// An empty or null name is skipped and a name not in the box falls through to the next. With
// neither found, row 0 is selected.
void selectFirstOf(HWND box, const char* first, const char* second) {
  for (const char* name : {first, second}) {
    if (!name || !name[0]) continue;
    // Starting at -1 searches the whole box from the top. The match is on the full string but
    // ignores case.
    LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    if (at != CB_ERR) {
      SendMessageA(box, CB_SETCURSEL, at, 0);
      return;
    }
  }
  SendMessageA(box, CB_SETCURSEL, 0, 0);
}

// Must run on an emptied box before the names are added, because chosenName reads row 0 as "none".
// The row is added even when there is no state to load its text.
void addNone(HWND dlg, HWND box, unsigned id) {
  char none[64] = "";
  if (ClbEditorState* state = stateOf(dlg)) clbLoadString(state, id, none, sizeof none);
  SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none));
}

// The selected entry's text, empty for the first ("none") entry or no selection.
void chosenName(HWND box, char* out, size_t size) {
  out[0] = '\0';
  LRESULT sel = SendMessageA(box, CB_GETCURSEL, 0, 0);
  // The test for above 0 covers both cases without a name: row 0 is "none" and CB_ERR is -1.
  LRESULT length = sel > 0 ? SendMessageA(box, CB_GETLBTEXTLEN, sel, 0) : -1;
  if (length >= 0 && static_cast<size_t>(length) < size) SendMessageA(box, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(out));
}

// Reads the application box, so that box must already have its selection when this runs.
void onApplicationChanged(HWND dlg) {
  HWND box = GetDlgItem(dlg, ID_DATABASE);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  addNone(dlg, box, 276);
  char application[10] = "";
  chosenName(GetDlgItem(dlg, ID_APPLICATION), application, sizeof application);
  AdmConnection* connection = chosenConnection(dlg);
  if (connection && admListApi().QorListDatabases) {
    AdmWaitCursor wait;
    uint16_t count = 0;
    char* list = nullptr;
    // With "none" chosen the application is passed as null rather than as an empty string.
    if (admListApi().QorListDatabases(connection->context, application[0] ? application : nullptr, &count, &list) ==
            0 &&
        list)
      for (uint16_t i = 0; i < count; ++i) {
        // The buffer is one byte longer than the entry and zeroed, so a name filling all nine
        // bytes is still terminated.
        char name[kAppEntry + 1] = "";
        memcpy(name, list + i * kDbEntry + kDbNameAt, kAppEntry);
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      }
    freeList(list);
  }
  char server[31], defApp[9], defDb[9];
  defaults(server, defApp, defDb);
  ClbEditorState* state = stateOf(dlg);
  // The active server browser's database goes before the one kept from an earlier use of the
  // dialog.
  selectFirstOf(box, defDb, state && state->substScope ? state->substScope->database : nullptr);
}

void onServerChanged(HWND dlg) {
  HWND box = GetDlgItem(dlg, ID_APPLICATION);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  addNone(dlg, box, 275);
  AdmConnection* connection = chosenConnection(dlg);
  if (connection && admListApi().QorListApplications) {
    AdmWaitCursor wait;
    uint16_t count = 0;
    char* list = nullptr;
    if (admListApi().QorListApplications(connection->context, &count, &list) == 0 && list)
      for (uint16_t i = 0; i < count; ++i) {
        char name[kAppEntry + 1] = "";
        memcpy(name, list + i * kAppEntry, kAppEntry);
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      }
    freeList(list);
  }
  char server[31], defApp[9], defDb[9];
  defaults(server, defApp, defDb);
  ClbEditorState* state = stateOf(dlg);
  selectFirstOf(box, defApp, state && state->substScope ? state->substScope->application : nullptr);
  // Setting a selection by message sends no CBN_SELCHANGE, so the databases must be refilled by a
  // direct call.
  onApplicationChanged(dlg);
}

BOOL onInit(HWND dlg, LPARAM editor) {
  // Has to come first: filling the boxes calls stateOf, which reads this slot.
  SetWindowLongPtrA(dlg, DWLP_USER, editor);
  admCenterWindow(dlg);
  char server[31], application[9], database[9];
  defaults(server, application, database);
  admFillServerCombo(GetDlgItem(dlg, ID_SERVER), server);
  onServerChanged(dlg);
  return TRUE;
}

void onConnect(HWND dlg) {
  // A login that does not succeed leaves the boxes and their selections untouched.
  if (admLogin(dlg, nullptr, nullptr) != 0) return;
  admFillServerCombo(GetDlgItem(dlg, ID_SERVER), g_currentConnection ? g_currentConnection->server : nullptr);
  onServerChanged(dlg);
}

void onOk(HWND dlg) {
  ClbEditorState* state = stateOf(dlg);
  HWND servers = GetDlgItem(dlg, ID_SERVER);
  LRESULT sel = SendMessageA(servers, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR || !state) {
    // Also reached without an editor state, in which case no resource module can be named.
    admMessageBox(dlg, state ? static_cast<HINSTANCE>(state->resourceModule) : nullptr, 91, 0, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!state->substScope) {
    state->substScope = static_cast<QorSubstVar*>(memAlloc(sizeof(QorSubstVar), "clbscope", __LINE__));
    if (!state->substScope) return;
    // Zeroed so that a field skipped below reads as an empty name.
    memset(state->substScope, 0, sizeof(QorSubstVar));
  }
  QorSubstVar* scope = state->substScope;
  // Each name goes whole into its field of the scope, or the dialog stays with a message.
  if (!admReadDlgField(dlg, ID_SERVER, scope->server, sizeof scope->server)) return;
  for (int id : {ID_APPLICATION, ID_DATABASE}) {
    HWND box = GetDlgItem(dlg, id);
    char* to = id == ID_APPLICATION ? scope->application : scope->database;
    // A box with no selection keeps the field's former value, whereas the "none" entry clears it.
    if (SendMessageA(box, CB_GETCURSEL, 0, 0) == CB_ERR) continue;
    // One byte more than the 9-byte names need, so a nine-character name is read whole and reaches
    // the check below instead of coming back empty.
    char name[10] = "";
    chosenName(box, name, sizeof name);
    if (admTextCopyField(to, sizeof scope->application, name) != ADM_FIELD_FITS) {
      admRefuseDlgText(dlg, id);
      return;
    }
  }
  EndDialog(dlg, 1);
}

INT_PTR onCommand(HWND dlg, int id, int code) {
  switch (id) {
    case ID_SERVER:
      // Other notifications of the box arrive under the same id and must not refill the lists.
      if (code == CBN_SELCHANGE) onServerChanged(dlg);
      return TRUE;
    case ID_APPLICATION:
      if (code == CBN_SELCHANGE) onApplicationChanged(dlg);
      return TRUE;
    case ID_CONNECT: onConnect(dlg); return TRUE;
    case IDOK: onOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case ID_HELP: admShowHelp(49446); return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK clbScopeDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, lp);
    case WM_COMMAND: return onCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}

int clbRunScopeDialog(HWND editor) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state) return 2;
  INT_PTR result = DialogBoxParamA(static_cast<HINSTANCE>(state->resourceModule), "CLB_SUBSTVAR", editor,
                                   clbScopeDlgProc, reinterpret_cast<LPARAM>(editor));
  // DialogBoxParamA gives 0 or -1 when the dialog cannot be made, and both count as cancelled
  // here.
  return result == 1 ? 1 : 2;
}
