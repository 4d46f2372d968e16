// The text dialog: one multi-line edit with OK, Cancel and Help, its caption and help
// context chosen by what is typed.
#include "tqor_textdialog.h"

#include <string>

#include "adm_limtext.h"
#include "adm_text.h"
#include "tqor_console.h"
#include "tqor_dialogs.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_membermap_import.h"

namespace {

struct KindTexts {
  uint32_t kind;
  UINT caption;
  DWORD help;
};

const KindTexts kKinds[] = {
    {TQorTextDialog::kNote, IDS_TQOR_1122, TQOR_HELP_NOTE},
    {TQorTextDialog::kAreaDefinition, IDS_TQOR_1125, TQOR_HELP_AREA_DEFINITION},
    {TQorTextDialog::kMemberName, IDS_TQOR_1123, TQOR_HELP_MEMBER_NAME},
};

const KindTexts* kindTexts(uint32_t kind) {
  for (const KindTexts& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

}  // namespace

TQorTextDialog::TQorTextDialog(const CString& text, CWnd* owner, uint32_t kind)
    : CDialog(IDD_TQOR_TEXT, owner, *tqorConsole().programModule), text(text), kind(kind) {}

DWORD TQorTextDialog::HelpContext(uint32_t kind) {
  const KindTexts* k = kindTexts(kind);
  return k ? k->help : 0;
}

BOOL TQorTextDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (const KindTexts* k = kindTexts(kind)) caption = tqorLoadString(k->caption);
  ::SetWindowTextA(m_hWnd, caption);
  HWND edit = GetDlgItem(IDC_TQOR_TEXT_EDIT);
  ::SetWindowTextA(edit, text);
  if (readOnly) ::SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
  else if (kind == kMemberName) admLimitText(edit, kTqorMemberMapFieldMax);
  tqorCentreOverParent(m_hWnd);
  return TRUE;
}

// The whole text, however long. A member name is one name of at most the bytes a mapping's
// name may have; a note or an area text may run over lines, but every byte of it belongs to
// a character. Anything else is refused and the dialog stays open.
void TQorTextDialog::OnOK() {
  std::string typed;
  if (kind == kMemberName && !readOnly) {
    if (!admReadLimitedText(m_hWnd, IDC_TQOR_TEXT_EDIT, kTqorMemberMapFieldMax, nullptr, 0, &typed)) return;
  } else {
    typed = admGetDlgText(m_hWnd, IDC_TQOR_TEXT_EDIT);
    if (!readOnly && admScriptFirstInvalid(typed.data(), typed.size()) != typed.size()) {
      admRefuseDlgText(m_hWnd, IDC_TQOR_TEXT_EDIT);
      return;
    }
  }
  text = typed.c_str();
  CDialog::OnOK();
}

// Entering the edit selects nothing: the caret stays where it was and is brought into view.
void TQorTextDialog::OnEditFocus() {
  HWND edit = GetDlgItem(IDC_TQOR_TEXT_EDIT);
  ::SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

void TQorTextDialog::OnHelp() {
  if (const DWORD context = HelpContext(kind)) tqorConsole().showHelp(context);
}

LRESULT TQorTextDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case IDC_TQOR_TEXT_EDIT:
        if (HIWORD(wParam) == EN_SETFOCUS) {
          OnEditFocus();
          return 0;
        }
        break;
      case IDC_TQOR_TEXT_HELP:
        if (HIWORD(wParam) == BN_CLICKED) {
          OnHelp();
          return 0;
        }
        break;
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
