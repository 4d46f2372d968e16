// "DAT_MOVE_DLG": the user moves fields up and down a list; each move of one field becomes one
// rule, applied in order on OK and given back on Cancel.
#include <string>

#include "adm_editor.h"
#include "dat_fielddlg.h"
#include "dat_fieldops.h"
#include "vespane_ids.h"

namespace {

// One dialog at a time holds the record.
DatMoveRecord g_move;

HWND editorOf(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }
HWND listOf(HWND dlg) { return GetDlgItem(dlg, IDC_DATMOVE_FIELDS); }
int entries(HWND dlg) { return static_cast<int>(SendMessageA(listOf(dlg), LB_GETCOUNT, 0, 0)); }

void enableArrows(HWND dlg, int at) {
  EnableWindow(GetDlgItem(dlg, IDC_DATMOVE_UP), at > 0);
  EnableWindow(GetDlgItem(dlg, IDC_DATMOVE_DOWN), at >= 0 && at < entries(dlg) - 1);
}

BOOL onInit(HWND dlg, HWND editor) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(editor));
  DatEditorView* v = datViewOf(editor);
  HWND list = listOf(dlg);
  int current = 0;
  if (v) {
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (uint32_t n = 1; n <= v->state->fieldCount; ++n)
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(datFieldCaption(*v, static_cast<int>(n)).c_str()));
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    datGetActiveColumn(*v, &current);
    current = current > 0 ? current - 1 : 0;
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
    datMoveBegin(&g_move, v->state->fieldCount, static_cast<uint32_t>(current));
  }
  enableArrows(dlg, current);
  admCenterWindow(dlg);
  return TRUE;
}

// Moves the selected entry one place; the list follows the record's present position.
void step(HWND dlg, bool up) {
  HWND list = listOf(dlg);
  int at = static_cast<int>(g_move.present);
  if (!(up ? datMoveUp(&g_move) : datMoveDown(&g_move))) return;
  int to = static_cast<int>(g_move.present);
  LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
  std::string text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&text[0]));
  SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
  enableArrows(dlg, to);
  // The button that moved the entry to an end is disabled: keep the focus in the dialog.
  if (!IsWindowEnabled(GetDlgItem(dlg, up ? IDC_DATMOVE_UP : IDC_DATMOVE_DOWN))) SetFocus(list);
}

void onSelect(HWND dlg) {
  LRESULT at = SendMessageA(listOf(dlg), LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  datMoveSelect(&g_move, static_cast<uint32_t>(at));
  if (entries(dlg) > 1) enableArrows(dlg, static_cast<int>(at));
}

void onOk(HWND dlg) {
  DatEditorView* v = datViewOf(editorOf(dlg));
  if (!v) {
    datMoveCancel(&g_move, nullptr);
    EndDialog(dlg, IDOK);
    return;
  }
  datMoveFinish(&g_move, v->state);
  datFieldsChanged(*v);
  EndDialog(dlg, IDOK);
}

void onCancel(HWND dlg) {
  DatEditorView* v = datViewOf(editorOf(dlg));
  datMoveCancel(&g_move, v ? v->state->apiContext : nullptr);
  EndDialog(dlg, IDCANCEL);
}

}  // namespace

INT_PTR CALLBACK datMoveDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, reinterpret_cast<HWND>(lp));
    case WM_DESTROY:
      // Closed by other means than its buttons: the recorded rules go too.
      if (g_move.rules) datMoveCancel(&g_move, nullptr);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_DATMOVE_UP: step(dlg, true); return TRUE;
        case IDC_DATMOVE_DOWN: step(dlg, false); return TRUE;
        case IDC_DATMOVE_FIELDS:
          if (HIWORD(wp) == LBN_SELCHANGE) onSelect(dlg);
          return TRUE;
        case IDOK: onOk(dlg); return TRUE;
        case IDCANCEL: onCancel(dlg); return TRUE;
        case IDC_DATOP_HELP: admShowHelp(49271); return TRUE;
      }
  }
  return FALSE;
}
