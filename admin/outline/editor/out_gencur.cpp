// The currency-outline command with its two dialogs: the database chosen (or created) on a
// server, its outline locked, the outline built and opened in a new editor.
#include "out_gencur.h"

#include <string.h>

#include <string>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_connect.h"
#include "adm_limtext.h"
#include "adm_platform.h"
#include "adm_services.h"
#include "out_currency.h"
#include "out_open.h"
#include "out_presave.h"
#include "resources/wembrick_ids.h"

namespace {

// Builds a currency outline from the open one and shows it in a new editor.
// outGenerateCurrencyOutline checks the sources, then runs a dialog in which server, application
// and database lists fill one after another, each selection change triggering the next. OK fills
// the object record and may lock the outline on the server; a second dialog can create the
// database first. Server calls go through the outCurrencyApi() table. Once the lock is taken, a
// failure has to release it, and the record and member tree each change owner on the way.
const int kDatabaseText = 251, kNoDatabaseText = 186, kLockedText = 187;
// Posted rather than sent, so that WM_INITDIALOG returns before the server list is filled.
const UINT kRefill = WM_USER + 513;
const DWORD kHelpTopic = 49323;
const int kMaxDatabaseChars = 8;

// What OUT_GENCUR works on: the record it fills and whether it took the lock.
struct GenCurParam {
  // The record belongs to outGenerateCurrencyOutline; the dialog only writes into it.
  AdmObjectRecord *record;
  HWND frame;
  BOOL locked;
};
// What OUT_CREATEDB starts with and gives back.
struct CreateDbParam {
  char server[31];
  char application[9];
};

// The server calls come from the client library and openEditor from the editor itself. Callers
// test each pointer before use, so an entry left null fails that step instead of crashing.
OutCurrencyApi bindDefaults() {
  OutCurrencyApi api;
  HMODULE lib = admClientLibrary();
  admBindCall(lib, api.QorListApplications, "QorListApplications");
  admBindCall(lib, api.QorListCurrencyDatabases, "QorListCurrencyDatabases");
  admBindCall(lib, api.QorCreateDatabase, "QorCreateDatabase");
  admBindCall(lib, api.QorGetObjectInfo, "QorGetObjectInfo");
  admBindCall(lib, api.QorLockObject, "QorLockObject");
  admBindCall(lib, api.QorUnlockObject, "QorUnlockObject");
  admBindCall(lib, api.QorFree, "QorFree");
  api.openEditor = outOpenEditor;
  return api;
}

HINSTANCE libOf(OutlineDocument *doc) { return doc ? static_cast<HINSTANCE>(doc->resourceLibrary) : nullptr; }
HINSTANCE dialogLib(HWND dlg) { return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dlg, GWLP_HINSTANCE)); }

std::string resourceText(HINSTANCE lib, int id) {
  char text[256] = "";
  if (lib) LoadStringA(lib, id, text, sizeof text);
  return text;
}

// Gives the selected entry, or an empty string when nothing is selected.
std::string comboText(HWND dlg, int id) {
  HWND box = GetDlgItem(dlg, id);
  LRESULT sel = SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR) return "";
  char text[64] = "";
  // CB_GETLBTEXT takes no buffer size, so the length is asked first. Up to 63 bytes fit with the
  // terminator; a longer entry comes back empty.
  if (SendMessageA(box, CB_GETLBTEXTLEN, sel, 0) < (LRESULT)sizeof text) SendMessageA(box, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
  return text;
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so the notice is posted by hand to make the next list fill.
void postSelChange(HWND dlg, int id) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// Lists handed out by the API go back through its own QorFree; a null list is skipped, so callers
// can free after a failed call too.
void freeList(void *list) {
  if (list && outCurrencyApi().QorFree) outCurrencyApi().QorFree(g_hApiInstance, list);
}

// Applications of the server in the combo, the first selected.
void fillApplications(HWND dlg, int serverId, int appId) {
  AdmWaitCursor wait;
  HWND box = GetDlgItem(dlg, appId);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  QORHCTX ctx = admGetServerContext(comboText(dlg, serverId).c_str());
  uint16_t count = 0;
  QORAPPNAME *list = nullptr;
  if (ctx && outCurrencyApi().QorListApplications && outCurrencyApi().QorListApplications(ctx, &count, &list) == 0) {
    for (uint16_t i = 0; i < count; i++) {
      char name[9];
      outListEntryName(list[i].name, name);
      SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  }
  freeList(list);
  // On an empty box this selects nothing, and comboText then returns an empty name.
  SendMessageA(box, CB_SETCURSEL, 0, 0);
}

void fillCurrencyDatabases(HWND dlg) {
  AdmWaitCursor wait;
  HWND box = GetDlgItem(dlg, OUT_GC_DATABASE);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  // With no connection or no application the list stays empty and OK is disabled below.
  QORHCTX ctx = admGetServerContext(comboText(dlg, OUT_GC_SERVER).c_str());
  std::string app = comboText(dlg, OUT_GC_APPLICATION);
  uint16_t count = 0;
  QORDBNAME *list = nullptr;
  if (ctx && !app.empty() && outCurrencyApi().QorListCurrencyDatabases &&
      outCurrencyApi().QorListCurrencyDatabases(ctx, app.c_str(), &count, &list) == 0) {
    for (uint16_t i = 0; i < count; i++) {
      char name[9];
      outListEntryName(list[i].database, name);
      SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  }
  freeList(list);
  SendMessageA(box, CB_SETCURSEL, 0, 0);
  EnableWindow(GetDlgItem(dlg, IDOK), SendMessageA(box, CB_GETCURSEL, 0, 0) != CB_ERR);
}

// 0 when the chosen database's outline may be taken: not locked by another user, and
// locked for this one when asked.
int lockOutline(HWND dlg, QORHCTX ctx, const std::string &app, const std::string &db) {
  OutCurrencyApi &api = outCurrencyApi();
  QOROBJINFO *info = nullptr;
  if (!api.QorGetObjectInfo || api.QorGetObjectInfo(ctx, QOR_OBJ_OUTLINE, app.c_str(), db.c_str(), db.c_str(), &info) != 0) {
    freeList(info);
    return 1;
  }
  char user[64] = "";
  // A lock held under the same user name, compared without case, does not stop the command:
  // "Admin" matches "ADMIN". If the context's user cannot be read, a locked outline counts as
  // someone else's.
  bool other = info && info->locked && (admGetContextUser(ctx, user) != 0 || lstrcmpiA(info->user, user) != 0);
  // Freed only now, because the comparison above reads info->user.
  freeList(info);
  if (other) {
    admMessageBox(dlg, dialogLib(dlg), kLockedText, 0, MB_ICONEXCLAMATION);
    return 1;
  }
  if (!api.QorLockObject || api.QorLockObject(ctx, QOR_OBJ_OUTLINE, app.c_str(), db.c_str(), db.c_str()) != 0) return 1;
  return 0;
}

void genCurOk(HWND dlg) {
  auto *param = reinterpret_cast<GenCurParam *>(GetWindowLongPtrA(dlg, DWLP_USER));
  std::string server = comboText(dlg, OUT_GC_SERVER), app = comboText(dlg, OUT_GC_APPLICATION);
  std::string db = comboText(dlg, OUT_GC_DATABASE);
  if (db.empty()) {
    admMessageBox(dlg, dialogLib(dlg), kNoDatabaseText, 0, MB_ICONEXCLAMATION);
    return;
  }
  QORHCTX ctx = admGetServerContext(server.c_str());
  BOOL lock = IsDlgButtonChecked(dlg, OUT_GC_LOCK) == BST_CHECKED;
  // A refused lock keeps the dialog open with the record untouched, so another database can be
  // chosen.
  if (lock && lockOutline(dlg, ctx, app, db) != 0) return;
  AdmObjectRecord *r = param->record;
  lstrcpynA(r->server, server.c_str(), sizeof r->server);
  lstrcpynA(r->application, app.c_str(), sizeof r->application);
  lstrcpynA(r->database, db.c_str(), sizeof r->database);
  // The outline object carries the name of its database, as in the lock calls.
  lstrcpynA(r->object, db.c_str(), sizeof r->object);
  r->onServer = 1;
  r->noUnlock = lock ? 0 : 1;
  r->kind = ADM_KIND_OUTLINE;
  // Tells outGenerateCurrencyOutline whether it has a lock to give back on failure.
  param->locked = lock;
  EndDialog(dlg, 1);
}

void genCurCreateDb(HWND dlg) {
  CreateDbParam p = {};
  lstrcpynA(p.server, comboText(dlg, OUT_GC_SERVER).c_str(), sizeof p.server);
  lstrcpynA(p.application, comboText(dlg, OUT_GC_APPLICATION).c_str(), sizeof p.application);
  // Only a result of 1 means a database was created; the application's notice then reads the
  // database list again, so the new one can appear.
  if (DialogBoxParamA(dialogLib(dlg), "OUT_CREATEDB", dlg, outCreateCurDbDlgProc, reinterpret_cast<LPARAM>(&p)) == 1)
    postSelChange(dlg, OUT_GC_APPLICATION);
}

void genCurCommand(HWND dlg, int id, int code) {
  switch (id) {
    case OUT_GC_SERVER:
      if (code == CBN_SELCHANGE) {
        // First link of the chain: the applications are filled here, and the posted notice then
        // fills the databases of the first one.
        fillApplications(dlg, OUT_GC_SERVER, OUT_GC_APPLICATION);
        postSelChange(dlg, OUT_GC_APPLICATION);
      }
      break;
    case OUT_GC_APPLICATION:
      if (code == CBN_SELCHANGE) fillCurrencyDatabases(dlg);
      break;
    case OUT_GC_DATABASE:
      if (code == CBN_SELCHANGE)
        EnableWindow(GetDlgItem(dlg, IDOK), SendDlgItemMessageA(dlg, OUT_GC_DATABASE, CB_GETCURSEL, 0, 0) != CB_ERR);
      break;
    case OUT_GC_CONNECT:
      // A login may add a server, so the whole chain starts over from the server list.
      if (admLogin(g_hwndFrame, nullptr, nullptr) == 0) PostMessageA(dlg, kRefill, 0, 0);
      break;
    case OUT_GC_CREATE_DATABASE: genCurCreateDb(dlg); break;
    case IDOK: genCurOk(dlg); break;
    case IDCANCEL: EndDialog(dlg, 2); break;
    case OUT_IDC_HELP: admShowHelp(kHelpTopic); break;
  }
}

void createDbOk(HWND dlg) {
  std::string server = comboText(dlg, OUT_CDB_SERVER), app = comboText(dlg, OUT_CDB_APPLICATION);
  // A database name of more than 8 bytes is refused by the console's own message, never cut.
  char name[9] = "";
  const AdmNameRead read = admReadObjectName(dlg, OUT_CDB_DATABASE, name);
  if (read == ADM_NAME_REFUSED) return;
  if (read == ADM_NAME_EMPTY) {
    admMessageBox(dlg, dialogLib(dlg), kNoDatabaseText, 0, MB_ICONEXCLAMATION);
    return;
  }
  QORHCTX ctx = admGetServerContext(server.c_str());
  AdmWaitCursor wait;
  if (!ctx || !outCurrencyApi().QorCreateDatabase || outCurrencyApi().QorCreateDatabase(ctx, app.c_str(), name, 1) != 0)
    return;
  // These steps follow only a successful create; after a failed one the dialog stays open with the
  // typed name.
  if (HWND browser = admFindFolderWindow(server.c_str())) admRefreshFolder(browser);
  admFreeConnectionCache(ctx);
  EndDialog(dlg, 1);
}

}  // namespace

// This table may be changed by callers. outCurrencyDefaults binds its own copy, so such changes do
// not reach it.
OutCurrencyApi &outCurrencyApi() {
  static OutCurrencyApi api = bindDefaults();
  return api;
}
const OutCurrencyApi &outCurrencyDefaults() {
  static const OutCurrencyApi defaults = bindDefaults();
  return defaults;
}

// An 8-character name such as "Currency" fills the entry and leaves no room for a terminator.
// Eight bytes are therefore always copied and the ninth set to 0, so name9 must hold 9 bytes.
void outListEntryName(const char *entry, char *name9) {
  memcpy(name9, entry, 8);
  name9[8] = 0;
}

INT_PTR CALLBACK outGenCurDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      CheckDlgButton(dlg, OUT_GC_LOCK, BST_CHECKED);
      // OK stays disabled until a database is selected; fillCurrencyDatabases and the database
      // combo's own notice set it afterwards.
      EnableWindow(GetDlgItem(dlg, IDOK), FALSE);
      PostMessageA(dlg, kRefill, 0, 0);
      admCenterWindow(dlg);
      return TRUE;
    case kRefill:
      admFillServerCombo(GetDlgItem(dlg, OUT_GC_SERVER), nullptr);
      postSelChange(dlg, OUT_GC_SERVER);
      return TRUE;
    case WM_COMMAND: genCurCommand(dlg, LOWORD(wp), HIWORD(wp)); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK outCreateCurDbDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto *p = reinterpret_cast<CreateDbParam *>(lp);
      admLimitDlgText(dlg, OUT_CDB_DATABASE, kMaxDatabaseChars);
      admFillServerCombo(GetDlgItem(dlg, OUT_CDB_SERVER), p ? p->server : nullptr);
      // Called directly rather than through a posted notice, because the application passed in is
      // looked up in this list right below.
      fillApplications(dlg, OUT_CDB_SERVER, OUT_CDB_APPLICATION);
      if (p && p->application[0]) {
        LRESULT at = SendDlgItemMessageA(dlg, OUT_CDB_APPLICATION, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(p->application));
        // When the name is not in the list, the first application stays selected.
        if (at != CB_ERR) SendDlgItemMessageA(dlg, OUT_CDB_APPLICATION, CB_SETCURSEL, at, 0);
      }
      admCenterWindow(dlg);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case OUT_CDB_SERVER:
          if (HIWORD(wp) == CBN_SELCHANGE) fillApplications(dlg, OUT_CDB_SERVER, OUT_CDB_APPLICATION);
          break;
        case IDOK: createDbOk(dlg); break;
        case IDCANCEL: EndDialog(dlg, 2); break;
        case OUT_IDC_HELP: admShowHelp(kHelpTopic); break;
      }
      return TRUE;
  }
  return FALSE;
}

// Returns 0 when the editor was opened or the dialog cancelled, 1 without a document or with
// refused sources, 2 when the record or the outline cannot be made, and 5 when no editor window
// came up.
int outGenerateCurrencyOutline(HWND draw) {
  auto *doc = draw ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)) : nullptr;
  if (!doc) return 1;
  HINSTANCE lib = libOf(doc);
  OutCurrencySources sources = {};
  OutCurrencyRefusal refusal = outCheckCurrencySources(doc, &sources);
  if (refusal.stringId) {
    std::string text = resourceText(lib, (int)refusal.stringId);
    // Each missing item adds one line of its own to the message.
    for (uint32_t i = 0; i < refusal.missingCount; i++) text += resourceText(lib, (int)refusal.missing[i]) + "\r\n";
    MessageBoxA(draw, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
  // Allocated on the heap because the record outlives this function once the opener has it.
  auto *record = static_cast<AdmObjectRecord *>(memAlloc(sizeof(AdmObjectRecord), "outgencur", __LINE__));
  if (!record) return 2;
  memset(record, 0, sizeof *record);
  GenCurParam param = {record, GetParent(draw), FALSE};
  if (DialogBoxParamA(lib, "OUT_GENCUR", param.frame, outGenCurDlgProc, reinterpret_cast<LPARAM>(&param)) != 1) {
    memFree(record, "outgencur", __LINE__);
    return 0;
  }
  // The opener may free the record, so release() and the root's name work from this copy.
  AdmObjectRecord target = *record;
  auto release = [&]() {
    // Unlocks only what the dialog locked; with the lock box cleared there is nothing to give
    // back.
    if (param.locked && outCurrencyApi().QorUnlockObject)
      outCurrencyApi().QorUnlockObject(admGetServerContext(target.server), QOR_OBJ_OUTLINE, target.application,
                                       target.database, target.object);
  };
  std::string rootName = resourceText(lib, kDatabaseText) + target.database;
  // Built only after the dialog, since the root's name contains the chosen database.
  OutlineMember *root = outBuildCurrencyOutline(sources, rootName.c_str());
  if (!root) {
    release();
    memFree(record, "outgencur", __LINE__);
    return 2;
  }
  HWND editor = nullptr;
  // The opener owns the record from here, and frees it when no window comes of it.
  if (outCurrencyApi().openEditor) outCurrencyApi().openEditor(nullptr, record, &editor);
  else memFree(record, "outgencur", __LINE__);
  if (!editor || !IsWindow(editor)) {
    // The record is the opener's concern by now, but the lock and the member tree are still held
    // here and must both be let go.
    release();
    outFreeMemberTree(root, 0);
    return 5;
  }
  outSetModified(editor, 3);
  // The tree passes to the new editor with this message, so it is not freed here. The source
  // outline's case setting travels along in wParam.
  PostMessageA(editor, OUTM_CURRENCYOUTLINE, doc->caseSensitive, reinterpret_cast<LPARAM>(root));
  return 0;
}
