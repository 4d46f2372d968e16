// The wizard's close dialog (template 130).
#include "tqor_closedialog.h"

#include "adm_main.h"
#include "tqor_console.h"
#include "tqor_error.h"
#include "tqor_ids.h"

// Shows the closing text with three choices, save to server, save to client or discard, and leaves
// the answer in choice. The text grows in definitionText, first here and then in
// ExplainServerSave, and OnInitDialog copies it to the window, so reasons must be added before the
// dialog is shown. The two save flags decide which buttons are enabled and which one starts
// checked.
TQorCloseDialog::TQorCloseDialog(const CString& text, int serverSave, int clientSave, int validationState,
                                 CWnd* owner)
    : CDialog(IDD_TQOR_WIZ_CLOSE, owner, *tqorConsole().programModule),
      definitionText(text),
      serverSave(serverSave ? 1 : 0),
      clientSave(clientSave ? 1 : 0) {
  if (validationState != 1) {
    definitionText += "\r\n";
    definitionText += tqorLoadString(IDS_TQOR_1167);
  }
}

// An empty reason adds nothing, not even a blank line.
void TQorCloseDialog::ExplainServerSave(const CString& reason) {
  if (reason.IsEmpty()) return;
  definitionText += "\r\n";
  definitionText += reason;
}

BOOL TQorCloseDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_CLOSE_TEXT, definitionText);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TQOR_CLOSE_SERVER), serverSave != 0);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TQOR_CLOSE_CLIENT), clientSave != 0);
  // Server comes before client, and discard is the fallback, so a disabled button is never the one
  // checked.
  const int checked = serverSave ? IDC_TQOR_CLOSE_SERVER : clientSave ? IDC_TQOR_CLOSE_CLIENT : IDC_TQOR_CLOSE_DISCARD;
  CheckRadioButton(IDC_TQOR_CLOSE_SERVER, IDC_TQOR_CLOSE_DISCARD, checked);

  // Centred over the owner (the desktop when there is none), kept on the screen.
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  RECT outer = {}, own = {};
  ::GetWindowRect(owner ? owner : ::GetDesktopWindow(), &outer);
  ::GetWindowRect(m_hWnd, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  // An owner at 0 and 400 wide with a dialog 500 wide gives -50, which is raised to 0 below.
  const int x = outer.left + (outer.right - outer.left - width) / 2;
  const int y = outer.top + (outer.bottom - outer.top - height) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return TRUE;
}

void TQorCloseDialog::OnOK() {
  // The buttons are read before the base class ends the dialog. Neither save button checked means
  // discard.
  if (::IsDlgButtonChecked(m_hWnd, IDC_TQOR_CLOSE_SERVER) == BST_CHECKED) choice = kSaveToServer;
  else if (::IsDlgButtonChecked(m_hWnd, IDC_TQOR_CLOSE_CLIENT) == BST_CHECKED) choice = kSaveToClient;
  else choice = kDiscard;
  CDialog::OnOK();
}

LRESULT TQorCloseDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && (LOWORD(wParam) == IDC_TQOR_CLOSE_HELP || LOWORD(wParam) == ADM_CMD_DIALOG_HELP)) {
    tqorConsole().showHelp(TQOR_HELP_WIZ_CLOSE);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
