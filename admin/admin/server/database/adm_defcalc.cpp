// "ADM_DEFCALC": the default calculation of the browser's database, either a calculation
// text or one of its calc scripts. Read once the dialog shows, written back on OK.
#include <string>

#include "adm_dbops.h"
#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "morvath_dbops_ids.h"
#include "tollrick_dbops_ids.h"

namespace {

// Posted by OnInit to its own dialog, so the load runs from the message queue after WM_INITDIALOG
// has returned.
const UINT kLoadMessage = WM_USER + 258;
const DWORD kHelpContext = 0xC06A;

// Valid only after OnInit has stored the browser handle in the dialog's DWLP_USER slot; load and
// save both find their browser and its context through it.
HWND browserOf(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

BOOL OnInit(HWND dlg, HWND browser) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(browser));
  PostMessageA(dlg, kLoadMessage, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

// Each step runs only while st is still 0, so a failed activation skips the read and a failed read
// skips the script list. Any failure closes the dialog with IDCANCEL before a field is filled.
void admLoadDefaultCalcDlg(HWND dlg) {
  HWND browser = browserOf(dlg);
  QORHCTX context = admDbOpsContext(browser);
  AdmDbOpsApi& api = admDbOpsApi();
  QORSTS st = admDbOpsMakeActive(g_hwndFrame, browser);
  EnableWindow(g_hwndFrame, FALSE);  // the modal dialog still owns the frame
  char* text = nullptr;
  // An entry point that is not bound counts as QOR_STS_NOT_DONE and takes the same failure path as
  // a refused call.
  if (st == 0)
    st = api.QorGetDefaultCalc ? admUnderWaitCursor([&] { return api.QorGetDefaultCalc(context, &text); })
                               : QOR_STS_NOT_DONE;
  if (st == 0 && !admDbOpsAddCalcScripts(GetDlgItem(dlg, IDC_DEFCALC_SCRIPTS), CB_ADDSTRING, browser, 0, false))
    st = QOR_STS_NOT_DONE;
  if (st != 0) {
    // The text may already have been fetched when filling the script list fails, so it is released
    // on this path too.
    admDbOpsFree(text);
    EndDialog(dlg, IDCANCEL);
    return;
  }
  AdmObjectRecord* r = admGetRecord(browser);
  SetDlgItemTextA(dlg, IDC_DEFCALC_APPLICATION, r->application);
  SetDlgItemTextA(dlg, IDC_DEFCALC_SERVER, r->server);
  SetDlgItemTextA(dlg, IDC_DEFCALC_DATABASE, r->database);
  SetDlgItemTextA(dlg, IDC_DEFCALC_TEXT, text ? text : "");
  admDbOpsFree(text);
  CheckRadioButton(dlg, IDC_DEFCALC_USESCRIPT, IDC_DEFCALC_USETEXT, IDC_DEFCALC_USETEXT);
  // CheckRadioButton sends no BN_CLICKED, so the click is posted by hand to make OnChoice enable
  // the text field and disable the script list.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DEFCALC_USETEXT, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_DEFCALC_USETEXT)));
}

void OnChoice(HWND dlg) {
  const bool useText = IsDlgButtonChecked(dlg, IDC_DEFCALC_USETEXT) == BST_CHECKED;
  EnableWindow(GetDlgItem(dlg, IDC_DEFCALC_TEXT), useText);
  EnableWindow(GetDlgItem(dlg, IDC_DEFCALC_SCRIPTS), !useText);
}

// Writes either the text or the selected script, depending on the radio button. The dialog ends
// with IDOK only on status 0; a missing entry or a failed call leaves it open with its contents.
void admSaveDefaultCalc(HWND dlg) {
  HWND browser = browserOf(dlg);
  QORHCTX context = admDbOpsContext(browser);
  AdmDbOpsApi& api = admDbOpsApi();
  QORSTS st;
  if (IsDlgButtonChecked(dlg, IDC_DEFCALC_USETEXT) == BST_CHECKED) {
    std::string text = admGetDlgText(dlg, IDC_DEFCALC_TEXT);
    if (text.empty()) {
      admMessageBox(dlg, g_hMessageLib, IDS_DEFCALC_TEXT_MISSING, 0, MB_ICONEXCLAMATION);
      return;
    }
    st = api.QorSetDefaultCalc ? admUnderWaitCursor([&] { return api.QorSetDefaultCalc(context, text.c_str()); })
                               : QOR_STS_NOT_DONE;
  } else {
    HWND combo = GetDlgItem(dlg, IDC_DEFCALC_SCRIPTS);
    LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // CB_ERR means no script is selected, so nothing is sent to the server.
    if (at == CB_ERR) {
      admMessageBox(dlg, g_hMessageLib, IDS_DEFCALC_SCRIPT_MISSING, 0, MB_ICONEXCLAMATION);
      return;
    }
    std::string script = admBoxText(combo, at);
    AdmObjectRecord* r = admGetRecord(browser);
    st = api.QorSetDefaultCalcFile ? admUnderWaitCursor([&] {
      return api.QorSetDefaultCalcFile(context, context, r->application, r->database, script.c_str());
    })
                                   : QOR_STS_NOT_DONE;
  }
  if (st == 0) EndDialog(dlg, IDOK);
}

BOOL OnCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDOK: admSaveDefaultCalc(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_DBOPS_HELP: admShowHelp(kHelpContext); return TRUE;
    case IDC_DEFCALC_USESCRIPT: case IDC_DEFCALC_USETEXT:
      if (code == BN_CLICKED) OnChoice(dlg);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

// The creator must pass the browser window as the init parameter. IDOK as the result means the
// server accepted the new default; IDCANCEL covers both a cancel and a failed load.
INT_PTR CALLBACK admDefaultCalcDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<HWND>(lp));
    case kLoadMessage: admLoadDefaultCalcDlg(dlg); return TRUE;
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}
