// Helpers of the class-based server dialogs (adm_server_shared.h).
#include "adm_server_shared.h"

#include <string>

#include "adm_customdef_ids.h"
#include "adm_folder.h"
#include "adm_platform.h"
#include "adm_server_cmds.h"

// A library without the validation call is treated like a lost connection, so the caller closes
// its window in that case too.
bool admCheckServerContext(QORHCTX context) {
  AdmServerCmdsApi& api = admServerCmdsApi();
  if (api.QorValidateHCtx && api.QorValidateHCtx(context) == 0) return true;
  fwMessageBox(admLoadString(IDS_CD_CONTEXT_LOST), MB_OK);
  return false;
}

LRESULT admFillApplicationCombo(HWND combo, QORHCTX context, const char* preferred) {
  // Emptied before the context is tested, so that names from an earlier connection do not remain
  // when there is none now.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  if (!context) return CB_ERR;
  AdmServerCmdsApi& api = admServerCmdsApi();
  uint16_t count = 0;
  QORAPPNAME* names = nullptr;
  QORSTS st = api.QorListApplications
                  ? admUnderWaitCursor([&] { return api.QorListApplications(context, &count, &names); })
                  : QOR_STS_NOT_DONE;
  if (st == 0 && names) {
    for (uint16_t i = 0; i < count; ++i) {
      // The names are 9-byte fields; one without its terminator is read to the field's end.
      std::string name(names[i].name, strnlen(names[i].name, sizeof names[i].name));
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
  }
  // Released whatever the status was, and only after the loop has finished with the names.
  if (names && api.QorFree) api.QorFree(g_hApiInstance, names);
  const CString global = admLoadString(IDS_CD_GLOBAL);
  // CB_INSERTSTRING ignores the combo's sort style, unlike CB_ADDSTRING. Inserting after the names
  // are in keeps the global entry at index 0.
  SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(global)));
  LRESULT at = CB_ERR;
  // Searching from -1 covers the whole list. With the names A and B under the global entry,
  // preferred "B" gives 2; a null, empty or unlisted name ends at 0.
  if (preferred && *preferred)
    at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(preferred));
  if (at == CB_ERR) at = 0;
  SendMessageA(combo, CB_SETCURSEL, at, 0);
  return at;
}

CString admLoadString(UINT id) {
  CString text;
  text.LoadString(g_hInstance, id);
  return text;
}

// Asks for level 0, the least specific of the levels the commands use, and gives null when no
// browser fits.
AdmObjectRecord* admGetActiveServerBrowserRecord() {
  HWND browser = admSelectedBrowser(true, 0);
  return browser ? admGetRecord(browser) : nullptr;
}

// A failed query counts as not running, so with ask set the user is still offered the start. The
// info record is freed before any question appears.
AdmAppRunAnswer admIsApplicationRunning(QORHCTX context, const char* application, bool ask, HWND owner) {
  AdmServerCmdsApi& api = admServerCmdsApi();
  QORAPPINFO* info = nullptr;
  QORSTS st = api.QorGetApplicationInfo
                  ? admUnderWaitCursor([&] { return api.QorGetApplicationInfo(context, application, &info); })
                  : QOR_STS_NOT_DONE;
  // Only status 2 counts as running.
  const bool running = st == 0 && info && info->status == 2;
  if (info && api.QorFree) api.QorFree(g_hApiInstance, info);
  if (running) return ADM_APP_RUNNING;
  if (!ask) return ADM_APP_NOT_STARTED;
  // The name goes after the first quote of the question.
  std::string question = static_cast<const char*>(admLoadString(IDS_CD_ASK_START));
  size_t quote = question.find('\'');
  // With a text like "Start ''?" the quote is at 6 and the name goes in at 7, between the quotes.
  // A text without a quote is shown unchanged.
  if (quote != std::string::npos) question.insert(quote + 1, application);
  if (fwMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return ADM_APP_NOT_STARTED;
  return admLoadApplicationUnderProgress(owner, context, application) == 0 ? ADM_APP_RUNNING : ADM_APP_START_FAILED;
}
