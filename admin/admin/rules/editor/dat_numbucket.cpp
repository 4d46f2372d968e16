// "DAT_NUMBUCKET_DLG": the number buckets of a dimension-build field whose attribute dimension
// is numeric.
#include "adm_editor.h"
#include "adm_limtext.h"
#include "dat_fielddlg.h"
#include "dat_fieldops.h"
#include "vespane_ids.h"

namespace {

// One dialog at a time: the caller copies the result.
DatBuckets g_result;

// Gives back the block that onInit stored in DWLP_USER, which is null when the dialog was created
// without one.
DatBucketParams* paramsOf(HWND dlg) { return reinterpret_cast<DatBucketParams*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// Both ends are included, and the loop counts through the numbers between them, so the controls
// must keep consecutive ids in dialog order.
void enableRange(HWND dlg, int first, int last, bool on) {
  for (int id = first; id <= last; ++id) EnableWindow(GetDlgItem(dlg, id), on);
}

bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

BOOL onInit(HWND dlg, DatBucketParams* p) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(p));
  for (int id : {IDC_DATNB_B, IDC_DATNB_A}) admLimitDlgText(dlg, id, 20);
  SetDlgItemTextA(dlg, IDC_DATNB_ATTRIBUTE, p && p->attribute ? p->attribute : "");
  SetDlgItemTextA(dlg, IDC_DATNB_DIMENSION, p && p->dimension ? p->dimension : "");
  const DatBuckets* b = p ? p->current : nullptr;
  if (!b) {
    CheckDlgButton(dlg, IDC_DATNB_ON, BST_UNCHECKED);
    enableRange(dlg, IDC_DATNB_B_LABEL, IDC_DATNB_OPTION_TEXT, false);
  } else if (b->on == 1) {
    CheckDlgButton(dlg, IDC_DATNB_ON, BST_CHECKED);
    // A stored zero appears as an empty B but as 0 in A, the same contents that onSwitch gives
    // when the box is ticked.
    admSetStoredDlgText(dlg, IDC_DATNB_B, b->valueB == 0.0 ? "" : datShowDouble(b->valueB).c_str());
    admSetStoredDlgText(dlg, IDC_DATNB_A, b->valueA == 0.0 ? "0" : datShowDouble(b->valueA).c_str());
    CheckDlgButton(dlg, IDC_DATNB_OPTION, b->option ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dlg, IDC_DATNB_OPTION_TEXT), b->option != 0);
  } else {
    CheckDlgButton(dlg, IDC_DATNB_ON, BST_UNCHECKED);
  }
  admCenterWindow(dlg);
  return TRUE;
}

// Ticking the box discards earlier entries: B becomes empty and A becomes 0. Clearing it only
// disables the controls, so their text stays and onOk still reads it.
void onSwitch(HWND dlg) {
  if (checked(dlg, IDC_DATNB_ON)) {
    // The range stops one control group short because the option's text follows its own check box.
    enableRange(dlg, IDC_DATNB_B_LABEL, IDC_DATNB_OPTION, true);
    SetDlgItemTextA(dlg, IDC_DATNB_B, "");
    SetDlgItemTextA(dlg, IDC_DATNB_A, "0");
    EnableWindow(GetDlgItem(dlg, IDC_DATNB_OPTION_TEXT), checked(dlg, IDC_DATNB_OPTION));
  } else {
    enableRange(dlg, IDC_DATNB_B_LABEL, IDC_DATNB_OPTION_TEXT, false);
  }
}

void onOk(HWND dlg) {
  DatBucketParams* p = paramsOf(dlg);
  if (!p) return;
  DatBuckets b = {};
  b.on = checked(dlg, IDC_DATNB_ON) ? 1 : 0;
  b.option = checked(dlg, IDC_DATNB_OPTION) ? 1 : 0;
  int haveB = datReadDouble(datDlgText(dlg, IDC_DATNB_B).c_str(), &b.valueB);
  int haveA = datReadDouble(datDlgText(dlg, IDC_DATNB_A).c_str(), &b.valueA);
  // Buckets switched off store no values: the disabled edits need not be filled.
  if (b.on) {
    int message = datCheckBuckets(haveB, b.valueB, haveA);
    if (message) {
      DatEditorView* v = datViewOf(p->editor);
      if (v) datShowMessage(dlg, v->strings, message);
      // A refused value leaves the dialog open and p->result untouched, with the focus on the edit
      // to correct.
      SetFocus(GetDlgItem(dlg, message == DAT_MSG_BAD_BUCKET_B ? IDC_DATNB_B : IDC_DATNB_A));
      return;
    }
  } else {
    // With the buckets off, readable numbers are still carried along. B 10 and A -5 are kept as
    // they are, while B -5 or unreadable text in either edit becomes 0.
    b.valueA = haveA ? b.valueA : 0.0;
    b.valueB = haveB && b.valueB > 0.0 ? b.valueB : 0.0;
  }
  g_result = b;
  // The caller gets a pointer into this file's single record, which the next OK overwrites. Cancel
  // does not touch p->result.
  p->result = &g_result;
  EndDialog(dlg, IDOK);
}

}  // namespace

// The block passed in lp must outlive the dialog, since onOk reads the editor from it and writes
// the result into it.
INT_PTR CALLBACK datNumBucketDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, reinterpret_cast<DatBucketParams*>(lp));
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_DATNB_ON: onSwitch(dlg); return TRUE;
        case IDC_DATNB_OPTION:
          EnableWindow(GetDlgItem(dlg, IDC_DATNB_OPTION_TEXT), checked(dlg, IDC_DATNB_OPTION));
          return TRUE;
        case IDOK: onOk(dlg); return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        case IDC_DATOP_HELP: admShowHelp(49457); return TRUE;
      }
  }
  return FALSE;
}
