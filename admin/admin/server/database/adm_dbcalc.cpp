// "ADM_DBCALC": calculates the browser's database with its default calculation or one of its
// calc scripts. The calculation runs on the server; the background status window watches it.
#include <cstring>
#include <string>

#include "adm_dbops.h"
#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_progress.h"
#include "morvath_dbops_ids.h"
#include "tollrick_dbops_ids.h"

namespace {

// Starts a calculation of the browser's database and leaves watching it to the background status
// window. Initialization puts the default calculation into the list first, then has the calc
// scripts added and shows the data status. admStartCalc tells the default entry from a script by
// the row's item data. Before it calls the server, it makes sure that no operation is being
// watched on this context and makes the database active. The dialog closes only after a successful
// start.
const DWORD kHelpContext = 0xC062;
// admStartCalc compares the item data with kDefaultCalc only, so a row with another value is taken
// as a script whose name is the row's text.
const LPARAM kDefaultCalc = 0, kCalcScript = 1;

HWND browserOf(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

void showDataStatus(HWND dlg, HWND browser) {
  AdmDbOpsApi& api = admDbOpsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  QORDBINFO* info = nullptr;
  QORSTS st = api.QorGetDatabaseInfo ? admUnderWaitCursor([&] {
    return api.QorGetDatabaseInfo(admDbOpsContext(browser), r->application, r->database, &info);
  })
                                     : QOR_STS_NOT_DONE;
  // The status indexes kTexts, which has entries for 0 to 2: status 1 loads IDS_DATASTATUS_INPUT.
  // A failed call or a higher status leaves the control as it was.
  if (st == 0 && info && info->dataStatus <= 2) {
    static const int kTexts[] = {IDS_DATASTATUS_NONE, IDS_DATASTATUS_INPUT, IDS_DATASTATUS_CALCULATED};
    char text[128] = "";
    LoadStringA(g_hMessageLib, kTexts[info->dataStatus], text, sizeof text);
    SetDlgItemTextA(dlg, IDC_DBCALC_STATUS, text);
  }
  admDbOpsFree(info);
}

BOOL admInitCalcDlg(HWND dlg, HWND browser) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(browser));
  HWND list = GetDlgItem(dlg, IDC_DBCALC_LIST);
  char label[30] = "";
  LoadStringA(g_hMessageLib, IDS_DEFAULT_CALC_ENTRY, label, sizeof label);
  LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
  // LB_ERR and LB_ERRSPACE are negative, so item data is set only for a row that was really added.
  if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, kDefaultCalc);
  admDbOpsShowNames(dlg, browser, IDC_DBCALC_SERVER, IDC_DBCALC_APPLICATION, IDC_DBCALC_DATABASE);
  bool listed = admDbOpsAddCalcScripts(list, LB_ADDSTRING, browser, kCalcScript, true);
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  if (listed) showDataStatus(dlg, browser);
  admCenterWindow(dlg);
  return TRUE;
}

void admStartCalc(HWND dlg) {
  HWND browser = browserOf(dlg);
  HWND list = GetDlgItem(dlg, IDC_DBCALC_LIST);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return;
  QORHCTX context = admDbOpsContext(browser);
  // Checked before the database is made active, so a start that is refused here changes nothing on
  // the connection.
  if (admDbOpsOperationWatched(dlg, context)) return;
  if (admDbOpsMakeActive(dlg, browser) != 0) return;
  AdmDbOpsApi& api = admDbOpsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  QORSTS st;
  if (SendMessageA(list, LB_GETITEMDATA, at, 0) == kDefaultCalc) {
    st = api.QorDefaultCalc ? admUnderWaitCursor([&] { return api.QorDefaultCalc(context); }) : QOR_STS_NOT_DONE;
  } else {
    std::string script = admListText(list, at);
    st = api.QorCalcFile ? admUnderWaitCursor([&] {
      return api.QorCalcFile(context, context, r->application, r->database, script.c_str(), 1);
    })
                         : QOR_STS_NOT_DONE;
  }
  if (st == 0) admStartBackgroundStatus(5, context, TRUE);
  // Runs after a failed start too, so the keyboard stays with the dialog when it remains open.
  SetFocus(dlg);
  if (st == 0) EndDialog(dlg, IDOK);
}

BOOL OnCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDOK: admStartCalc(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_DBOPS_HELP: admShowHelp(kHelpContext); return TRUE;
    case IDC_DBCALC_LIST:
      if (code == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(dlg, IDOK))) admStartCalc(dlg);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK admCalcDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return admInitCalcDlg(dlg, reinterpret_cast<HWND>(lp));
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}
