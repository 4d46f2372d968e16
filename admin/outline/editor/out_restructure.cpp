// "OUT_RESTRUCTURE": the restructure option chosen on save.
#include "out_restructure.h"

#include "adm_editor.h"
#include "out_model.h"
#include "resources/wembrick_ids.h"

namespace {

// The dialog returns its answer as the value given to EndDialog, and outRunRestructureDialog turns
// that into a status and an option. The draw window is handed in as the dialog parameter, and its
// window long 0 leads to the document.
const DWORD kHelpTopic = 49320;
const int kDrawWindowId = 102;

OutlineDocument *documentOf(HWND drawWindow) {
  return drawWindow ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(drawWindow, 0)) : nullptr;
}

// One radio button with its two results: choosing level-0 data gives 3, or 8 with the hybrid
// warning ticked.
struct Choice {
  int button;
  INT_PTR plain, warned;
};
const Choice kChoices[] = {{OUT_RS_ALL_DATA, OUT_RS_KEEP_ALL, OUT_RS_KEEP_ALL_WARN},
                           {OUT_RS_LEVEL0_DATA, OUT_RS_KEEP_LEVEL0, OUT_RS_KEEP_LEVEL0_WARN},
                           {OUT_RS_INPUT_DATA, OUT_RS_KEEP_INPUT, OUT_RS_KEEP_INPUT_WARN},
                           {OUT_RS_DISCARD_DATA, OUT_RS_DISCARD_ALL, OUT_RS_DISCARD_ALL_WARN}};

INT_PTR onInit(HWND dlg, LPARAM lParam) {
  OutlineDocument *doc = documentOf(reinterpret_cast<HWND>(lParam));
  // Without hybrid members the box stays disabled and cannot be ticked, so only the plain options
  // can result.
  EnableWindow(GetDlgItem(dlg, OUT_RS_WARN_HYBRID), doc && doc->hasHybridMembers);
  CheckRadioButton(dlg, OUT_RS_ALL_DATA, OUT_RS_DISCARD_DATA, OUT_RS_ALL_DATA);
  admCenterWindow(dlg);
  return TRUE;
}

void onOk(HWND dlg) {
  bool warn = IsDlgButtonChecked(dlg, OUT_RS_WARN_HYBRID) == BST_CHECKED;
  for (const Choice &c : kChoices)
    if (IsDlgButtonChecked(dlg, c.button) == BST_CHECKED) {
      EndDialog(dlg, warn ? c.warned : c.plain);
      return;
    }
  // Reached only if no radio button is checked; keeping all data is the fallback.
  EndDialog(dlg, warn ? OUT_RS_KEEP_ALL_WARN : OUT_RS_KEEP_ALL);
}

INT_PTR onCommand(HWND dlg, int id) {
  switch (id) {
    case IDOK: onOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 0); return TRUE;
    case OUT_IDC_HELP: admShowHelp(kHelpTopic); return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK outRestructureDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return onInit(dialog, lParam);
    case WM_COMMAND: return onCommand(dialog, LOWORD(wParam));
  }
  return FALSE;
}

int outRunRestructureDialog(HWND editor, uint16_t *option) {
  HWND view = GetDlgItem(editor, kDrawWindowId);
  // Tested before the library is loaded, so a missing document gives 7 even when wembrick is
  // missing too.
  if (!documentOf(view)) return 7;
  HMODULE lib = LoadLibraryA("wembrick.DLL");
  if (!lib) return 9;
  INT_PTR chosen = DialogBoxParamA(lib, "OUT_RESTRUCTURE", editor, outRestructureDlgProc, reinterpret_cast<LPARAM>(view));
  FreeLibrary(lib);
  // Covers 0 for Cancel and -1 when the dialog could not be created; option is then left
  // untouched.
  if (chosen <= 0) return 8;
  if (option) *option = static_cast<uint16_t>(chosen);
  return 0;
}
