// "ADM_DBEXPORT": exports the browser database's data into a file of the server at level 1
// (all data), 2 (level-0 data) or 3 (input data); the background status window watches it.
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

// Collects a file name, a level and an option, starts the export on the server and hands the
// context to the background status window. The browser window, kept in DWLP_USER since
// initialization, supplies the context and the database. admStartExport checks the name first,
// then looks for a watched operation, then makes the database active; a failure at one of these
// steps returns with the dialog still open and its input kept.
const DWORD kHelpContext = 0xC063;

HWND browserOf(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

BOOL admInitExportDlg(HWND dlg, HWND browser) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(browser));
  admDbOpsShowNames(dlg, browser, IDC_DBEXPORT_SERVER, IDC_DBEXPORT_APPLICATION, IDC_DBEXPORT_DATABASE);
  // Preselects level 1 and clears the other buttons of the id range, so one level is chosen from
  // the start.
  CheckRadioButton(dlg, IDC_DBEXPORT_LEVEL1, IDC_DBEXPORT_LEVEL3, IDC_DBEXPORT_LEVEL1);
  admCenterWindow(dlg);
  return TRUE;
}

void admStartExport(HWND dlg) {
  HWND browser = browserOf(dlg);
  HWND edit = GetDlgItem(dlg, IDC_DBEXPORT_FILE);
  int length = GetWindowTextLengthA(edit);
  if (length <= 0) {
    admMessageBox(dlg, g_hMessageLib, IDS_DBOPS_NAME_MISSING, 0, MB_ICONEXCLAMATION);
    SetFocus(edit);
    return;
  }
  // The buffer has room for the terminator, and the string is then cut at its first zero, since
  // GetWindowTextLengthA may report more than the real length. For "data.txt" the length is 8, the
  // buffer 9 bytes and the final size 8.
  std::string name(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(edit, &name[0], length + 1);
  name.resize(strlen(name.c_str()));
  // Level 3 is the fallback when neither of the first two buttons is checked.
  const uint16_t level = IsDlgButtonChecked(dlg, IDC_DBEXPORT_LEVEL1) == BST_CHECKED   ? 1
                         : IsDlgButtonChecked(dlg, IDC_DBEXPORT_LEVEL2) == BST_CHECKED ? 2
                                                                                       : 3;
  const uint16_t option = IsDlgButtonChecked(dlg, IDC_DBEXPORT_OPTION) == BST_CHECKED ? 1 : 0;
  QORHCTX context = admDbOpsContext(browser);
  // One operation is watched per connection: a second one would run unseen.
  if (admDbOpsOperationWatched(dlg, context)) return;
  if (admDbOpsMakeActive(dlg, browser) != 0) return;
  AdmDbOpsApi& api = admDbOpsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  QORSTS st = api.QorExport ? admUnderWaitCursor([&] {
    return api.QorExport(context, r->application, r->database, name.c_str(), level, option);
  })
                            : QOR_STS_NOT_DONE;
  if (st != 0) return;
  // Reached only with status 0, so the status window is not opened for an export that did not
  // start.
  admStartBackgroundStatus(8, context, TRUE);
  EndDialog(dlg, IDOK);
}

BOOL OnCommand(HWND dlg, int id) {
  switch (id) {
    case IDOK: admStartExport(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_DBOPS_HELP: admShowHelp(kHelpContext); return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK admExportDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return admInitExportDlg(dlg, reinterpret_cast<HWND>(lp));
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp));
  }
  return FALSE;
}
