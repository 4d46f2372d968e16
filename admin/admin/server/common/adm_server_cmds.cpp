// Administration commands as the console reaches them. The application and database commands
// find their target in the active server browser window and do nothing when the selection
// does not fit. None reports a result to the dispatcher. The security menu's commands are in
// sec_commands.cpp.
#include "adm_server_cmds.h"

#include <cstdio>
#include <string>

#include "adm_connect.h"
#include "adm_dbinfo.h"
#include "adm_dbsettings.h"
#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_platform.h"
#include "adm_progress.h"
#include "adm_svrsettings.h"
#include "morvath_ids.h"
#include "morvath_progress_ids.h"
#include "morvath_server_ids.h"

void admDatabaseSettings(HWND frame) {
  admTraceCall("admDatabaseSettings");
  admDatabaseSettingsSheet(frame);
}

// One table for the whole program, filled on the first call. The flag is set before binding, so an
// entry the library lacks is not looked up again; every user has to test its entry for null.
AdmServerCmdsApi& admServerCmdsApi() {
  static AdmServerCmdsApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorGetApplicationInfo, "QorGetApplicationInfo");
    admBindCall(lib, api.QorLoadApplication, "QorLoadApplication");
    admBindCall(lib, api.QorUnloadApplication, "QorUnloadApplication");
    admBindCall(lib, api.QorGetDatabaseInfo, "QorGetDatabaseInfo");
    admBindCall(lib, api.QorLoadDatabase, "QorLoadDatabase");
    admBindCall(lib, api.QorUnloadDatabase, "QorUnloadDatabase");
    admBindCall(lib, api.QorGetDatabaseState, "QorGetDatabaseState");
    admBindCall(lib, api.QorUnlockObject, "QorUnlockObject");
    admBindCall(lib, api.QorFree, "QorFree");
    admBindCall(lib, api.QorSetActive, "QorSetActive");
    admBindCall(lib, api.QorClearDatabase, "QorClearDatabase");
    admBindCall(lib, api.QorBeginCalc, "QorBeginCalc");
    admBindCall(lib, api.QorSendString, "QorSendString");
    admBindCall(lib, api.QorEndCalc, "QorEndCalc");
    admBindCall(lib, api.QorValidateHCtx, "QorValidateHCtx");
    admBindCall(lib, api.QorListApplications, "QorListApplications");
  }
  return api;
}

namespace {

QORHCTX contextOf(HWND browser) { return admFolderData(browser)->context; }

// LoadStringA cuts the text at 511 characters, and an id without a string gives an empty text.
std::string loadText(int id) {
  char text[512] = "";
  LoadStringA(g_hMessageLib, id, text, sizeof text);
  return text;
}

// The question of a string whose format takes the names as arguments; a name never becomes
// part of the format.
std::string question(int id, const char* first, const char* second = "") {
  std::string format = loadText(id);
  char text[768] = "";
  // A format with a single placeholder ignores the second name, which is why that argument may be
  // left empty. The result is cut at 767 characters.
  snprintf(text, sizeof text, format.c_str(), first, second);
  return text;
}

// True only for Yes. Through extra a caller can add message box flags, such as a different default
// button.
bool ask(HWND frame, int textId, int captionId, const char* first, const char* second, UINT extra = 0) {
  std::string text = question(textId, first, second), caption = loadText(captionId);
  return MessageBoxA(frame, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION | extra) == IDYES;
}

// Records handed out by the client library go back through its own QorFree. Null is accepted, so
// failure paths can call this without a check.
void freeRecord(void* record) {
  AdmServerCmdsApi& api = admServerCmdsApi();
  if (record && api.QorFree) api.QorFree(g_hApiInstance, record);
}

// A call under the progress dialog in the given phase.
template <typename Call>
QORSTS underProgress(HWND frame, int phase, Call call) {
  // The call runs synchronously between creating and closing the dialog, and the dialog is closed
  // whatever status comes back.
  HWND dlg = admCreateProgressDialog(frame);
  admSetProgressPhase(dlg, phase);
  QORSTS st = call();
  admCloseProgressDialog(frame, dlg);
  return st;
}

}  // namespace

// When the library has no such entry the answer is QOR_STS_NOT_DONE. Callers take 0 alone as
// loaded, so that constant must stay non-zero.
QORSTS admLoadApplicationUnderProgress(HWND owner, QORHCTX context, const char* application) {
  AdmServerCmdsApi& api = admServerCmdsApi();
  return underProgress(owner, 11, [&]() -> QORSTS {
    return api.QorLoadApplication ? admUnderWaitCursor([&] { return api.QorLoadApplication(context, application); })
                                  : QOR_STS_NOT_DONE;
  });
}

// Without a connection the answer is null, and a single one is returned without asking. With two
// or more the user picks from the list, and cancelling gives null, so callers need just one null
// check.
AdmConnection* admChooseConnection(HWND owner) {
  AdmConnection* connection = g_connectionList;
  if (!connection) return nullptr;
  if (admCountConnections() > 1 && secChooseServer(owner, &connection) != 0) return nullptr;
  return connection;
}

// Asks the server for the application's state first and offers the opposite action. The info
// record is held until the end and freed on each path that fetched it.
void admLoadUnloadApplication(HWND frame) {
  HWND browser = admSelectedBrowser(true, 1);
  if (!browser) return;
  AdmServerCmdsApi& api = admServerCmdsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  QORHCTX context = contextOf(browser);
  QORAPPINFO* info = nullptr;
  // The order matters: the entry is tested before it is called, and info is read only after a zero
  // status and a non-null record.
  if (!api.QorGetApplicationInfo ||
      admUnderWaitCursor([&] { return api.QorGetApplicationInfo(context, r->application, &info); }) != 0 || !info) {
    freeRecord(info);
    return;
  }
  // States 0 and 3 offer a load, any other an unload. For example 2, which admIsApplicationRunning
  // takes as running, leads to the unload question.
  const bool load = info->status == 0 || info->status == 3;
  if (ask(frame, load ? IDS_LOAD_APP_QUESTION : IDS_UNLOAD_APP_QUESTION,
          load ? IDS_LOAD_APP_CAPTION : IDS_UNLOAD_APP_CAPTION, r->application, "")) {
    QORSTS st = load ? admLoadApplicationUnderProgress(frame, context, r->application)
                     : underProgress(frame, 12, [&]() -> QORSTS {
                         // The load goes through admLoadApplicationUnderProgress, which other
                         // dialogs use too; the unload has its own phase number and runs here.
                         auto call = api.QorUnloadApplication;
                         return call ? admUnderWaitCursor([&] { return call(context, r->application); })
                                     : QOR_STS_NOT_DONE;
                       });
    // The browser is refreshed after a successful load only. It comes last because nothing after
    // it reads the record r.
    if (st == 0 && load) admRefreshFolder(browser);
  }
  freeRecord(info);
}

// Works like admLoadUnloadApplication, one level lower: the selection must supply a database, and
// the question receives the database name first and the application second.
void admLoadUnloadDatabase(HWND frame) {
  HWND browser = admSelectedBrowser(true, 2);
  if (!browser) return;
  AdmServerCmdsApi& api = admServerCmdsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  QORHCTX context = contextOf(browser);
  QORDBINFO* info = nullptr;
  if (!api.QorGetDatabaseInfo ||
      admUnderWaitCursor([&] { return api.QorGetDatabaseInfo(context, r->application, r->database, &info); }) != 0 ||
      !info) {
    freeRecord(info);
    return;
  }
  const bool load = info->status == 0 || info->status == 3;
  if (ask(frame, load ? IDS_LOAD_DB_QUESTION : IDS_UNLOAD_DB_QUESTION,
          load ? IDS_LOAD_DB_CAPTION : IDS_UNLOAD_DB_CAPTION, r->database, r->application)) {
    // Load and unload share one signature, so a single pointer picks the call and the phase (13 or
    // 14) goes with it. A null pointer ends as QOR_STS_NOT_DONE, and no refresh follows.
    auto call = load ? api.QorLoadDatabase : api.QorUnloadDatabase;
    QORSTS st = underProgress(frame, load ? 13 : 14, [&]() -> QORSTS {
      return call ? admUnderWaitCursor([&] { return call(context, r->application, r->database); })
                  : QOR_STS_NOT_DONE;
    });
    if (st == 0 && load) admRefreshFolder(browser);
  }
  freeRecord(info);
}

void admUnlockObject(HWND) {
  HWND browser = admSelectedBrowser(true, 1);
  if (!browser) return;
  AdmServerCmdsApi& api = admServerCmdsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  AdmFolderData* data = admFolderData(browser);
  // The library wants the object type as a bit, while the browser keeps an index of the folder it
  // shows, so the index is converted first. The type thus follows the folder, not the record.
  unsigned type = admFolderTypeBit(data->typeIndex);
  if (api.QorUnlockObject)
    admUnderWaitCursor([&] { return api.QorUnlockObject(data->context, type, r->application, r->database, r->object); });
}

void admDatabaseInfo(HWND frame) {
  HWND browser = admSelectedBrowser(true, 2);
  if (!browser) return;
  AdmServerCmdsApi& api = admServerCmdsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  QORDBSTATE* state = nullptr;
  // An entry that is not bound counts as a failed call, so the information dialog opens only after
  // the server has really answered with 0.
  QORSTS st = api.QorGetDatabaseState ? admUnderWaitCursor([&] {
    return api.QorGetDatabaseState(contextOf(browser), r->application, r->database, &state);
  }) : QOR_STS_NOT_DONE;
  // The state only proves access.
  freeRecord(state);
  if (st == 0) admRunDatabaseInfo(frame, browser);
}

void admServerSettings(HWND frame) {
  AdmConnection* connection = admChooseConnection(frame);
  if (!connection) return;
  // The test is for equality, not for single bits: a connection with only some bits set, such as
  // 0x0FFF, is refused as well.
  if (connection->access != 0xFFFF) {
    admMessageBox(frame, g_hMessageLib, IDS_SVRSETTINGS_NO_ACCESS, IDS_SVRSETTINGS_NO_ACCESS_CAPTION,
                  MB_ICONEXCLAMATION);
    return;
  }
  // The block lives on this stack frame. That works because DialogBoxParamA returns only after the
  // dialog has closed; a modeless dialog would need its own copy.
  AdmSvrSettingsBlock block = {connection, nullptr};
  DialogBoxParamA(g_hDialogLib, "ADM_SVRSETTINGS", frame, admServerSettingsDlgProc, reinterpret_cast<LPARAM>(&block));
}

void admLinkedObjects(HWND frame) {
  HWND browser = admSelectedBrowser(true, 2);
  if (!browser) return;
  AdmServerCmdsApi& api = admServerCmdsApi();
  AdmPlatform& platform = admPlatform();
  AdmObjectRecord* r = admGetRecord(browser);
  QORHCTX context = contextOf(browser);
  (void)frame;
  // The object manager receives a context and no names, so the selected database has to be made
  // active first; if that fails the manager is not opened. The status serves only to leave the
  // lambda and is dropped.
  admUnderWaitCursor([&]() -> QORSTS {
    uint16_t access = 0;
    if (!api.QorSetActive || api.QorSetActive(context, r->application, r->database, &access) != 0) return 1;
    return platform.lroObjectManagerByCriteria ? platform.lroObjectManagerByCriteria(context, g_hApiInstance)
                                               : QOR_STS_NOT_DONE;
  });
}

// Application > Settings and Application > Information on the browser's application.
void admApplicationSettings(HWND frame) {
  HWND browser = admSelectedBrowser(true, 1);
  if (!browser) return;
  // As with the server settings, the dialog works on this local block through the pointer, for as
  // long as the modal call lasts.
  AdmAppSettingsBlock block = {browser, nullptr};
  DialogBoxParamA(g_hDialogLib, "ADM_APPEDIT", frame, admAppSettingsDlgProc, reinterpret_cast<LPARAM>(&block));
}

void admApplicationInfo(HWND frame) {
  HWND browser = admSelectedBrowser(true, 1);
  if (!browser) return;
  DialogBoxParamA(g_hDialogLib, "ADM_APPINFO", frame, admAppInfoDlgProc, reinterpret_cast<LPARAM>(browser));
}

namespace {

// Makes the selected database the context's active one under the progress dialog.
bool activate(HWND frame, QORHCTX context, AdmObjectRecord* r) {
  AdmServerCmdsApi& api = admServerCmdsApi();
  uint16_t access = 0;
  // QorSetActive also reports an access value, which is not used here; only a zero status counts
  // as success.
  return underProgress(frame, 2, [&]() -> QORSTS {
    return api.QorSetActive ? admUnderWaitCursor([&] { return api.QorSetActive(context, r->application, r->database, &access); })
                            : QOR_STS_NOT_DONE;
  }) == 0;
}

// A block clear sent as a calculation, then followed to its end under the progress dialog,
// whose Cancel stops it on the server: 0 only when it completed.
QORSTS clearBlocks(HWND frame, QORHCTX context, const char* which) {
  AdmServerCmdsApi& api = admServerCmdsApi();
  // All three entries are checked before the first is called, so a calculation is not begun that
  // could not be sent or ended.
  if (!api.QorBeginCalc || !api.QorSendString || !api.QorEndCalc) return QOR_STS_NOT_DONE;
  // For "UPPER" the text sent is "CLEARBLOCK UPPER;". The database is not named in it: the text
  // applies to the active one, so activate must have succeeded before.
  std::string text = std::string("CLEARBLOCK ") + which + ";";
  QORSTS st = admUnderWaitCursor([&] { return api.QorBeginCalc(context, 1); });
  if (st == 0) st = admUnderWaitCursor([&] { return api.QorSendString(context, text.c_str()); });
  if (st == 0) st = admUnderWaitCursor([&] { return api.QorEndCalc(context); });
  if (st != 0) return st;
  // The progress dialog appears only once the calculation has been handed over. The wait receives
  // its handle, and its status, not that of QorEndCalc, decides whether the clear counts as done.
  HWND dlg = admCreateProgressDialog(frame);
  st = admWaitForServerProcess(context, dlg, 7);
  admCloseProgressDialog(frame, dlg);
  return st;
}

}  // namespace

// Goes through four gates in order: a fitting selection, a known command id, the user's Yes and a
// successful activate. Only then is anything cleared, since the clear calls take just the context
// and act on its active database.
void admClearData(HWND frame, WPARAM command) {
  HWND browser = admSelectedBrowser(true, 2);
  if (!browser) return;
  const int id = LOWORD(command);
  // The menu id selects both the question and the kind of clear: 207 everything, 208 upper blocks,
  // 209 non-input blocks. Another id gives 0 and ends the command. A new kind needs an entry here
  // and in the choice below.
  const int questionId = id == 207   ? IDS_CLEAR_ALL_QUESTION
                         : id == 208 ? IDS_CLEAR_UPPER_QUESTION
                         : id == 209 ? IDS_CLEAR_NONINPUT_QUESTION
                                     : 0;
  if (!questionId) return;
  AdmObjectRecord* r = admGetRecord(browser);
  QORHCTX context = contextOf(browser);
  // No is the default button, so pressing Enter by reflex does not clear the data.
  if (!ask(frame, questionId, IDS_CLEAR_CAPTION, r->database, r->application, MB_DEFBUTTON2)) return;
  if (!activate(frame, context, r)) return;
  AdmServerCmdsApi& api = admServerCmdsApi();
  QORSTS st;
  // Clearing everything is a single library call that returns when finished; the other two kinds
  // run as calculations and need clearBlocks to follow them.
  if (id == 207)
    st = api.QorClearDatabase ? admUnderWaitCursor([&] { return api.QorClearDatabase(context); }) : QOR_STS_NOT_DONE;
  else
    st = clearBlocks(frame, context, id == 208 ? "UPPER" : "NONINPUT");
  // A cancelled or failed clear changed nothing and is not confirmed.
  if (st == 0) admMessageBox(frame, g_hMessageLib, IDS_CLEAR_DONE, IDS_CLEAR_DONE_CAPTION, MB_ICONINFORMATION);
}

namespace {
enum { kServerList = 101, kHelpCommand = 998 };
const DWORD kChooseServerHelp = 0xC086;

// Keeps the caller's pointer in DWLP_USER for OnChooseOk and stores each connection as its row's
// item data. The rows point into g_connectionList and do not own the connections.
BOOL OnChooseInit(HWND dlg, AdmConnection** chosen) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(chosen));
  HWND list = GetDlgItem(dlg, kServerList);
  for (AdmConnection* c = g_connectionList; c; c = c->next) {
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c->server));
    // LB_ADDSTRING gives the row's actual index, which in a sorted list may be anywhere, so the
    // data is attached by that index and not by a running count.
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(c));
  }
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

// Writes through the caller's pointer only when a row is selected, so on Cancel the caller's
// variable keeps the value it came in with.
void OnChooseOk(HWND dlg) {
  auto** chosen = reinterpret_cast<AdmConnection**>(GetWindowLongPtrA(dlg, DWLP_USER));
  HWND list = GetDlgItem(dlg, kServerList);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  // Without a selection the dialog stays open: its callers rely on a connection.
  if (at == LB_ERR) return;
  *chosen = reinterpret_cast<AdmConnection*>(SendMessageA(list, LB_GETITEMDATA, at, 0));
  EndDialog(dlg, 0);
}

// A double click counts as OK. Other notifications of the list are marked handled without effect,
// and ids not listed here fall through to FALSE.
INT_PTR OnChooseCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDOK: OnChooseOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 1); return TRUE;
    case kServerList: if (code == LBN_DBLCLK) OnChooseOk(dlg); return TRUE;
    case kHelpCommand: admShowHelp(kChooseServerHelp); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK ChooseServerDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnChooseInit(dlg, reinterpret_cast<AdmConnection**>(lp));
    case WM_COMMAND: return OnChooseCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}
}  // namespace

// 0 with the chosen connection, non-zero when cancelled.
int secChooseServer(HWND owner, AdmConnection** chosen) {
  INT_PTR result = DialogBoxParamA(g_hSecurityLib, "SEC_WHICHSERVER", owner, ChooseServerDlgProc,
                                   reinterpret_cast<LPARAM>(chosen));
  // Turns the dialog's result into the two values admChooseConnection tests: 0 for a choice, 1 for
  // Cancel and also for the -1 of a dialog that could not be created.
  return result == 0 ? 0 : 1;
}
