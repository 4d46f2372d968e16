// "ADM_DBSETALIAS": chooses the alias table that is active for the user's context on the
// browser's database. The list is read once the dialog shows.
#include <cstring>
#include <string>

#include "adm_dbops.h"
#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "tollrick_dbops_ids.h"

namespace {

// Fills a list box with the alias names the server returns for the browser's context and sets the
// picked one as active. Initialization stores the browser window in DWLP_USER and posts
// kLoadMessage, so the server calls run from the message loop and not inside the dialog's
// creation. Loading selects the current alias and posts a selection change, which decides whether
// OK is enabled. OK and a double click both end in admSetAlias, which closes the dialog only when
// the server call returned 0.
const UINT kLoadMessage = WM_USER + 258;
const DWORD kHelpContext = 0xC065;
// Bytes from one name to the next in the server's block, so entry 2 starts at offset 62.
const size_t kAliasEntry = 31;

HWND browserOf(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

BOOL OnInit(HWND dlg, HWND browser) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(browser));
  admDbOpsShowNames(dlg, browser, IDC_DBALIAS_SERVER, IDC_DBALIAS_APPLICATION, IDC_DBALIAS_DATABASE);
  PostMessageA(dlg, kLoadMessage, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

void admLoadAliasDlg(HWND dlg) {
  HWND browser = browserOf(dlg);
  QORHCTX context = admDbOpsContext(browser);
  AdmDbOpsApi& api = admDbOpsApi();
  QORSTS st = admDbOpsMakeActive(g_hwndFrame, browser);
  EnableWindow(g_hwndFrame, FALSE);  // the modal dialog still owns the frame
  if (st != 0) {
    EndDialog(dlg, IDCANCEL);
    return;
  }
  HWND list = GetDlgItem(dlg, IDC_DBALIAS_LIST);
  uint16_t count = 0;
  char* names = nullptr;
  st = api.QorListAliases ? admUnderWaitCursor([&] { return api.QorListAliases(context, &count, &names); })
                          : QOR_STS_NOT_DONE;
  for (uint16_t i = 0; st == 0 && names && i < count; ++i) {
    // The buffer is zeroed on each turn and one byte less than its size is copied, so a name that
    // fills the whole entry still ends in a zero.
    char name[kAliasEntry] = "";
    memcpy(name, names + i * kAliasEntry, kAliasEntry - 1);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  admDbOpsFree(names);
  char* active = nullptr;
  if (st == 0)
    st = api.QorGetAlias ? admUnderWaitCursor([&] { return api.QorGetAlias(context, &active); }) : QOR_STS_NOT_DONE;
  if (st != 0) {
    admDbOpsFree(active);
    EndDialog(dlg, IDCANCEL);
    return;
  }
  // The active alias arrives as text, so its row is found by comparing the rows' texts until the
  // first match. Without a match row 0 is selected.
  LRESULT found = LB_ERR;
  LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; active && i < n && found == LB_ERR; ++i)
    if (admListText(list, i) == active) found = i;
  admDbOpsFree(active);
  SendMessageA(list, LB_SETCURSEL, found == LB_ERR ? 0 : found, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so it is posted by hand. OnCommand then enables OK, or
  // disables it when the list is empty and nothing could be selected.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DBALIAS_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void admSetAlias(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DBALIAS_LIST);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return;
  // An entry whose text cannot be read keeps the dialog open: nothing was set.
  std::string name = admListText(list, at);
  if (name.empty()) return;
  AdmDbOpsApi& api = admDbOpsApi();
  QORHCTX context = admDbOpsContext(browserOf(dlg));
  QORSTS st = api.QorSetAlias ? admUnderWaitCursor([&] { return api.QorSetAlias(context, name.c_str()); })
                              : QOR_STS_NOT_DONE;
  // Any other status leaves the dialog open with its list, so another alias can be tried.
  if (st == 0) EndDialog(dlg, IDOK);
}

BOOL OnCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDOK: admSetAlias(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_DBOPS_HELP: admShowHelp(kHelpContext); return TRUE;
    case IDC_DBALIAS_LIST:
      if (code == LBN_SELCHANGE)
        EnableWindow(GetDlgItem(dlg, IDOK), SendDlgItemMessageA(dlg, IDC_DBALIAS_LIST, LB_GETCURSEL, 0, 0) != LB_ERR);
      else if (code == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(dlg, IDOK)))
        admSetAlias(dlg);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK admAliasDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<HWND>(lp));
    case kLoadMessage: admLoadAliasDlg(dlg); return TRUE;
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}
