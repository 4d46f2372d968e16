// "ADM_ARCHIVERESTORE": archives the browser's database under a name, or restores it from one
// of the server's archives. Both run on the server under the background status window; a
// restore cannot be cancelled.
#include <cstring>
#include <string>

#include "adm_dbops.h"
#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_progress.h"
#include "adm_services.h"
#include "morvath_dbops_ids.h"
#include "tollrick_dbops_ids.h"

namespace {

// Counted without the terminating zero; buffers for a name therefore take one byte more.
const int kNameLimit = 8;

// The dialog keeps only the pointer, so the caller's parameter must stay alive until the dialog
// has closed.
const AdmArchiveRestoreParam* paramOf(HWND dlg) {
  return reinterpret_cast<const AdmArchiveRestoreParam*>(GetWindowLongPtrA(dlg, DWLP_USER));
}

bool restoring(HWND dlg) { return paramOf(dlg)->mode == ADM_RESTORE_MODE; }

std::string loadText(int id) {
  char text[256] = "";
  LoadStringA(g_hMessageLib, id, text, sizeof text);
  return text;
}

// The server's archives: one list per server, whatever database is active.
void listArchives(HWND combo, HWND browser) {
  AdmDbOpsApi& api = admDbOpsApi();
  uint16_t count = 0;
  char* list = nullptr;
  QORSTS st = api.qORListArchiveObjects
                  ? admUnderWaitCursor([&] { return api.qORListArchiveObjects(admDbOpsContext(browser), &count, &list); })
                  : QOR_STS_NOT_DONE;
  for (uint16_t i = 0; st == 0 && list && i < count; ++i) {
    // Entries lie 9 bytes apart, so the one at i = 2 starts at byte 18. Only 8 bytes are copied,
    // and the zeroed ninth ends the name whatever the entry holds there.
    char name[kNameLimit + 1] = "";
    memcpy(name, list + i * 9, kNameLimit);  // a name of 8 bytes fills its entry but its end
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  admDbOpsFree(list);
}

// Both modes share one template with two combo boxes; the one not needed is hidden. Archiving
// loads the existing names too, which is what lets archiveName notice a name already in use.
BOOL admInitArchiveRestoreDlg(HWND dlg, const AdmArchiveRestoreParam* param) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(param));
  const bool restore = param->mode == ADM_RESTORE_MODE;
  admDbOpsShowNames(dlg, param->browser, IDC_ARCHIVE_SERVER, IDC_ARCHIVE_APPLICATION, IDC_ARCHIVE_DATABASE);
  HWND combo = GetDlgItem(dlg, restore ? IDC_ARCHIVE_RESTORE : IDC_ARCHIVE_NAME);
  if (restore) {
    ShowWindow(GetDlgItem(dlg, IDC_ARCHIVE_NAME), SW_HIDE);
  } else {
    admLimitDlgText(dlg, IDC_ARCHIVE_NAME, kNameLimit);
    ShowWindow(GetDlgItem(dlg, IDC_ARCHIVE_RESTORE), SW_HIDE);
  }
  listArchives(combo, param->browser);
  // Restoring starts on the first archive. If the server listed none, this leaves no selection,
  // and restoreName then reports the missing name.
  if (restore) SendMessageA(combo, CB_SETCURSEL, 0, 0);
  SetWindowTextA(dlg, loadText(restore ? IDS_RESTORE_TITLE : IDS_ARCHIVE_TITLE).c_str());
  SetDlgItemTextA(dlg, IDC_ARCHIVE_OPTION, loadText(restore ? IDS_RESTORE_OPTION_LABEL : IDS_ARCHIVE_OPTION_LABEL).c_str());
  CheckDlgButton(dlg, IDC_ARCHIVE_OPTION, BST_CHECKED);
  admCenterWindow(dlg);
  return TRUE;
}

// The archive name as it will be sent, or empty when the dialog stays.
std::string archiveName(HWND dlg) {
  HWND combo = GetDlgItem(dlg, IDC_ARCHIVE_NAME);
  char name[kNameLimit + 1] = "";
  AdmNameRead read = admReadObjectName(dlg, IDC_ARCHIVE_NAME, name);
  // A refused name returns without a message from here; only an empty one is reported below.
  if (read == ADM_NAME_REFUSED) return std::string();
  if (read == ADM_NAME_EMPTY) {
    admMessageBox(dlg, g_hMessageLib, IDS_DBOPS_NAME_MISSING, 0, MB_ICONEXCLAMATION);
    SetFocus(combo);
    return std::string();
  }
  // The capitals matter for the name that is returned and sent. The search below ignores case, so
  // it would find an existing archive either way.
  admCapitalize(name);
  if (SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)) != CB_ERR &&
      admMessageBox(dlg, g_hMessageLib, IDS_ARCHIVE_EXISTS, IDS_ARCHIVE_EXISTS_TITLE, MB_YESNO | MB_ICONQUESTION) !=
          IDYES) {
    SetFocus(combo);
    return std::string();
  }
  return name;
}

// Takes the name from the list, so no check of its characters is made. The question is asked for
// every restore, and any answer but Yes returns an empty name, which keeps the dialog open.
std::string restoreName(HWND dlg) {
  HWND combo = GetDlgItem(dlg, IDC_ARCHIVE_RESTORE);
  LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) {
    admMessageBox(dlg, g_hMessageLib, IDS_DBOPS_NAME_MISSING, 0, MB_ICONEXCLAMATION);
    SetFocus(combo);
    return std::string();
  }
  std::string name = admBoxText(combo, at);
  if (admMessageBox(dlg, g_hMessageLib, IDS_RESTORE_QUESTION, IDS_RESTORE_QUESTION_TITLE, MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return std::string();
  return name;
}

// The steps run from cheapest to final: name and confirmation, no other watched operation, the
// database made active, then the server call. Each one that fails returns with the dialog still
// open, so the user can correct the entry or cancel.
void admStartArchiveRestore(HWND dlg) {
  const bool restore = restoring(dlg);
  HWND browser = paramOf(dlg)->browser;
  QORHCTX context = admDbOpsContext(browser);
  std::string name = restore ? restoreName(dlg) : archiveName(dlg);
  if (name.empty()) return;
  const uint8_t option = IsDlgButtonChecked(dlg, IDC_ARCHIVE_OPTION) == BST_CHECKED ? 1 : 0;
  // One operation is watched per connection: a second one would run unseen.
  if (admDbOpsOperationWatched(dlg, context)) return;
  if (admDbOpsMakeActive(dlg, browser) != 0) return;
  SetActiveWindow(dlg);
  AdmDbOpsApi& api = admDbOpsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  // Both entry points take the same arguments, so one call serves both modes. If the chosen one is
  // missing, the status is QOR_STS_NOT_DONE and nothing is started.
  auto call = restore ? api.QorRestore : api.QorArchive;
  QORSTS st = call ? admUnderWaitCursor([&] { return call(context, r->application, r->database, name.c_str(), option); })
                   : QOR_STS_NOT_DONE;
  if (st != 0) return;
  // The status window starts only after the server call has returned 0, so a failed call leaves no
  // window watching an operation that never began.
  admStartBackgroundStatus(restore ? 10 : 9, context, restore ? FALSE : TRUE);
  EndDialog(dlg, IDOK);
}

BOOL OnCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDOK: admStartArchiveRestore(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_DBOPS_HELP: return TRUE;
    case IDC_ARCHIVE_NAME:
      // Characters are filtered while typing, but archiveName still reads the name through
      // admReadObjectName, which can refuse it on OK.
      if (code == CBN_EDITUPDATE) admFilterNameChars(dlg, IDC_ARCHIVE_NAME, FALSE, FALSE);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK admArchiveRestoreDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return admInitArchiveRestoreDlg(dlg, reinterpret_cast<const AdmArchiveRestoreParam*>(lp));
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}
