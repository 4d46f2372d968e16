// The data locks dialog: one owner-drawn row per holder (user, locked cells, seconds held),
// read again from the server after every removal.
#include "sec_locks.h"

#include <cstdio>

#include "adm_editor.h"
#include "adm_folder.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "quillane_ids.h"

namespace {

// Runs a modal dialog over the lock holders of one database. Initialisation stores the browser
// window in the dialog's user data, and the other handlers reach the record and context through
// it. Filling runs from a posted message, once at opening and again after each successful removal,
// so the rows come from the server's answer and are not edited in place. Each row carries its
// holder number as item data, which is what a removal sends back.
const DWORD kHelpTopic = 49305;

HWND browserOf(HWND dialog) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dialog, DWLP_USER)); }

AdmObjectRecord* recordOf(HWND dialog) { return admGetRecord(browserOf(dialog)); }

QORHCTX contextOf(HWND dialog) {
  AdmFolderData* folder = admFolderData(browserOf(dialog));
  return folder ? folder->context : 0;
}

BOOL OnInitDialog(HWND dialog, HWND browser) {
  // Has to precede the posted fill, which finds the record and context through this value.
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(browser));
  if (AdmObjectRecord* record = admGetRecord(browser)) {
    SetDlgItemTextA(dialog, IDC_LK_SERVER, record->server);
    SetDlgItemTextA(dialog, IDC_LK_APPLICATION, record->application);
    SetDlgItemTextA(dialog, IDC_LK_DATABASE, record->database);
  }
  // Posted, not sent, so the server is asked only after initialisation has returned.
  PostMessageA(dialog, SEC_LOCKS_FILL, 0, 0);
  admCenterWindow(dialog);
  return TRUE;
}

void OnFill(HWND dialog) {
  SecLocksApi& api = secLocksApi();
  AdmObjectRecord* record = recordOf(dialog);
  HWND list = GetDlgItem(dialog, IDC_LK_LIST);
  uint16_t count = 0;
  QORLOCKINFO* locks = nullptr;
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // Without a record or a bound call the status is 1, so the list ends up empty, as after a failed
  // call.
  const QORSTS status = record && api.QorListLocks
                            ? api.QorListLocks(contextOf(dialog), record->application, record->database, &count, &locks)
                            : 1;
  SetCursor(old);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  if (status == 0) {
    for (uint16_t i = 0; locks && i < count; ++i) {
      char user[32] = "";
      // The buffer is zeroed and the field copied by its own size, so the text ends in a null as
      // long as the field is shorter than 32 bytes.
      memcpy(user, locks[i].user, sizeof locks[i].user);
      char line[96];
      snprintf(line, sizeof line, "%s\t%u\t%lu", user, static_cast<unsigned>(locks[i].cells),
               static_cast<unsigned long>(locks[i].seconds));
      const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
      // Uses the index the list box returned, since a sorted list may place the row elsewhere than
      // at i.
      if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, static_cast<LPARAM>(locks[i].holder));
    }
  }
  if (locks && api.QorFree) api.QorFree(g_hApiInstance, locks);
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so it is posted here to update Remove; with an empty list
  // nothing is selected and the button is disabled.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LK_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void OnSelChange(HWND dialog) {
  const bool selected = SendDlgItemMessageA(dialog, IDC_LK_LIST, LB_GETCURSEL, 0, 0) >= 0;
  EnableWindow(GetDlgItem(dialog, IDC_LK_REMOVE), selected);
}

void OnRemove(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_LK_LIST);
  const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const uint32_t holder = static_cast<uint32_t>(SendMessageA(list, LB_GETITEMDATA, at, 0));
  AdmObjectRecord* record = recordOf(dialog);
  SecLocksApi& api = secLocksApi();
  // Locks of no session (holder 0) are not the dialog's to remove.
  if (holder == 0 || !record || !api.QorRemoveLocks) return;
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const QORSTS status = api.QorRemoveLocks(contextOf(dialog), record->application, record->database, holder);
  SetCursor(old);
  // A refused removal leaves the rows and the selection as they were.
  if (status == 0) PostMessageA(dialog, SEC_LOCKS_FILL, 0, 0);
}

void OnMeasureItem(MEASUREITEMSTRUCT* item) {
  LOGFONTA lf = {};
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  // A negative lfHeight is a character height, so -16 and 16 both give 16 pixels.
  item->itemHeight = static_cast<UINT>(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
}

void OnDrawItem(const DRAWITEMSTRUCT* item) {
  RECT r;
  GetClientRect(item->hwndItem, &r);
  // Integer division rounds down: a width of 305 gives 152, 61 and 91, one pixel short of the
  // whole.
  const int widths[3] = {r.right * 5 / 10, r.right * 2 / 10, r.right * 3 / 10};
  admDrawListItem(item, 1, 3, widths);
}

BOOL OnCommand(HWND dialog, int id, int code) {
  switch (id) {
    case IDC_LK_LIST: if (code == LBN_SELCHANGE) OnSelChange(dialog); return TRUE;
    case IDC_LK_REMOVE: OnRemove(dialog); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case IDC_LK_HELP: admShowHelp(kHelpTopic); return TRUE;
  }
  return FALSE;
}

}  // namespace

// Binds on the first call only, so a pointer replaced afterwards stays replaced.
SecLocksApi& secLocksApi() {
  static SecLocksApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorListLocks, "QorListLocks");
    admBindCall(lib, api.QorRemoveLocks, "QorRemoveLocks");
    admBindCall(lib, api.QorFree, "QorFree");
  }
  return api;
}

INT_PTR CALLBACK secLocksDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog, reinterpret_cast<HWND>(lParam));
    case SEC_LOCKS_FILL: OnFill(dialog); return TRUE;
    case WM_MEASUREITEM: OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return TRUE;
    case WM_DRAWITEM: OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
  }
  return FALSE;
}
