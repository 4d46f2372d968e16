// The text dialog: one multi-line edit with OK, Cancel and Help, its caption and help
// context chosen by what is typed.
#include "tqor_textdialog.h"

#include <string>

#include "tqor_console.h"
#include "tqor_dialogs.h"
#include "tqor_error.h"
#include "tqor_ids.h"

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
  tqorCentreOverParent(m_hWnd);
  return TRUE;
}

void TQorTextDialog::OnOK() {
  HWND edit = GetDlgItem(IDC_TQOR_TEXT_EDIT);
  const int length = ::GetWindowTextLengthA(edit);
  CString typed;
  if (length > 0) {
    // The whole text, however long: the buffer is sized from the edit's own length.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    const int got = ::GetWindowTextA(edit, &buffer[0], length + 1);
    typed = CString(buffer.c_str(), got);
  }
  text = typed;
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
