// Rename ("ADM_OBJRENAME") and delete of the object selected in the active server browser.
#include <cstring>

#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_objects.h"
#include "adm_platform.h"
#include "adm_services.h"
#include "morvath_ids.h"
#include "morvath_objects_ids.h"
#include "tollrick_ids.h"
#include "tollrick_objects_ids.h"

namespace {
// Renames or deletes the object that is selected in a folder window, through entries of
// admObjectsApi. Rename runs as a dialog: its start stores the browser window in DWLP_USER and
// shows where the object lives, and OK reads the new name, calls the library, refreshes the folder
// and closes. Delete has no dialog procedure; it asks once in a message box and then follows the
// same call-and-refresh path. Both take the record and the folder data from the browser window.
const DWORD kHelpRename = 49248;

// The active browser window with its state, or null.
HWND browserOf(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// An empty or null text is replaced by the message string emptyId, so the label shows a level or
// side instead of a blank. Text over 63 bytes is cut to fit.
void setLabel(HWND dlg, int id, const char* text, int emptyId) {
  char label[64] = "";
  if (text && text[0])
    lstrcpynA(label, text, sizeof label);
  else
    LoadStringA(g_hMessageLib, emptyId, label, sizeof label);
  SetDlgItemTextA(dlg, id, label);
}

BOOL onInitRename(HWND dlg) {
  admCenterWindow(dlg);
  HWND browser = admSelectedBrowser(false, 0);
  // Kept for OK, which must act on the window whose object the labels show. Null is stored too,
  // and OK then does nothing.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(browser));
  // Eight characters and the closing zero fill the name[9] that OK reads into.
  admLimitDlgText(dlg, IDC_OBJREN_NEWNAME, 8);
  if (!browser) return TRUE;
  AdmObjectRecord* record = admGetRecord(browser);
  if (record->onServer)
    SetDlgItemTextA(dlg, IDC_OBJREN_SERVER, record->server);
  else
    setLabel(dlg, IDC_OBJREN_SERVER, "", IDS_CLIENT_LABEL);
  SetDlgItemTextA(dlg, IDC_OBJREN_APPLICATION, record->application);
  setLabel(dlg, IDC_OBJREN_DATABASE, record->database, IDS_APPLICATION_LEVEL);
  SetDlgItemTextA(dlg, IDC_OBJREN_OBJECT, record->object);
  return TRUE;
}

void onRenameOk(HWND dlg) {
  HWND browser = browserOf(dlg);
  // The window may have been destroyed since the dialog started, so the stored handle is tested
  // before its record is read.
  if (!browser || !IsWindow(browser)) return;
  char name[9] = "";
  const AdmNameRead read = admReadObjectName(dlg, IDC_OBJREN_NEWNAME, name);
  if (read == ADM_NAME_EMPTY) admMessageBox(dlg, g_hMessageLib, IDS_EMPTY_NEW_OBJECT_NAME, 0, MB_ICONEXCLAMATION);
  if (read != ADM_NAME_OK) return;
  AdmObjectRecord* record = admGetRecord(browser);
  AdmFolderData* data = admFolderData(browser);
  AdmObjectsApi& api = admObjectsApi();
  if (!api.QorRenameObject) return;
  QORSTS st = admUnderWaitCursor([&] {
    return api.QorRenameObject(data->context, admFolderTypeBit(data->typeIndex), record->application,
                               record->database, record->object, name);
  });
  // On a nonzero status the dialog stays open with the typed name, so the user can try again or
  // cancel.
  if (st != 0) return;
  admRefreshFolder(browser);
  EndDialog(dlg, 1);
}

INT_PTR onRenameCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_OBJREN_NEWNAME:
      if (code == EN_UPDATE) admFilterNameChars(dlg, IDC_OBJREN_NEWNAME, TRUE, FALSE);
      return TRUE;
    case IDOK: onRenameOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case ADM_CMD_DIALOG_HELP: admShowHelp(kHelpRename); return TRUE;
    default: return FALSE;
  }
}
}  // namespace

INT_PTR CALLBACK admRenameObjectDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      admTraceCall("admRenameObjectDlgProc %ld", static_cast<long>(lp));
      return onInitRename(dlg);
    case WM_COMMAND: return onRenameCommand(dlg, LOWORD(wp), HIWORD(wp));
    default: return FALSE;
  }
}

// Returns 0 on each path, so the caller cannot tell a deletion from a refusal or a failure.
int admDeleteObject(HWND owner) {
  admTraceCall("admDeleteObject");
  HWND browser = admSelectedBrowser(false, 0);
  if (!browser) return 0;
  AdmObjectRecord* record = admGetRecord(browser);
  AdmFolderData* data = admFolderData(browser);
  char display[256] = "";
  admFormatObjectName(record, display);
  char format[101] = "";
  char caption[31] = "";
  // Holds the longest format (100 bytes) and the longest display name (255) with the closing zero.
  char text[357] = "";
  LoadStringA(g_hMessageLib, IDS_DELETE_OBJECT_FORMAT, format, sizeof format);
  LoadStringA(g_hMessageLib, IDS_DELETE_CAPTION, caption, sizeof caption);
  admFormatOne(text, sizeof text, format, display);
  if (MessageBoxA(owner, text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
  AdmObjectsApi& api = admObjectsApi();
  if (!api.QorDeleteObject) return 0;
  QORSTS st = admUnderWaitCursor([&] {
    return api.QorDeleteObject(data->context, admFolderTypeBit(data->typeIndex), record->application,
                               record->database, record->object);
  });
  if (st == 0) admRefreshFolder(browser);
  return 0;
}
