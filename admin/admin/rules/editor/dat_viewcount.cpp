// "DAT_RECVIEWCOUNT_DLG": how many source records the editor shows and from which one on.
#include <string>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "dat_datafile.h"
#include "dat_window.h"
#include "vespane_records.h"

namespace {

std::string itemText(HWND dlg, int id) { return admGetDlgText(dlg, id); }

DatEditorView* viewOf(HWND dlg) { return datViewOf(reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER))); }

BOOL onInitDialog(HWND dlg, LPARAM lp) {
  DatEditorView* v = datViewOf(reinterpret_cast<HWND>(lp));
  if (!v) {
    EndDialog(dlg, 2);
    return FALSE;
  }
  SetWindowLongPtrA(dlg, DWLP_USER, lp);
  // A file may hold numbers longer than the boxes take: they are shown whole before the
  // limits apply, and OK refuses them with the range message.
  SetDlgItemInt(dlg, IDC_DATVC_COUNT, v->state->viewCount, FALSE);
  SetDlgItemInt(dlg, IDC_DATVC_FIRST, v->state->firstRecord, FALSE);
  admLimitDlgText(dlg, IDC_DATVC_COUNT, 3);
  admLimitDlgText(dlg, IDC_DATVC_FIRST, 5);
  datCentreOnOwner(dlg);
  return TRUE;
}

void onOk(HWND dlg) {
  DatEditorView* v = viewOf(dlg);
  if (!v) return;
  uint32_t count = 0, first = 0;
  uint32_t message = datCheckViewCount(itemText(dlg, IDC_DATVC_COUNT).c_str(), itemText(dlg, IDC_DATVC_FIRST).c_str(),
                                       &count, &first);
  if (message) {
    int id = message == 5 ? IDC_DATVC_COUNT : IDC_DATVC_FIRST;
    datShowMessage(dlg, v->strings, static_cast<int>(message));
    SetFocus(GetDlgItem(dlg, id));
    SendDlgItemMessageA(dlg, id, EM_SETSEL, 0, -1);
    return;
  }
  datStoreViewCount(v->state, count, first);
  SetWindowLongPtrA(v->editor, ADM_WL_FLAGS, 1);
  EndDialog(dlg, 1);
}

}  // namespace

INT_PTR CALLBACK datViewCountDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInitDialog(dlg, lp);
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: onOk(dlg); return TRUE;
        case IDCANCEL: EndDialog(dlg, 2); return TRUE;
        case IDC_DATVC_HELP: admShowHelp(49274); return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}
