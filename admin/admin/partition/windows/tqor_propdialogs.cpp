// The connection page's property dialogs: whether a replicated target may be updated (template
// 123) and a linked partition's default source log-in (template 124). Both change the page's
// record only on OK.
#include <string>

#include "adm_limtext.h"
#include "tqor_connectpage.h"
#include "tqor_console.h"
#include "tqor_dialogs.h"
#include "tqor_ids.h"
#include "tqor_records.h"

// The flag is copied into the dialog, so Cancel leaves the record as it was. The record pointer is
// kept for OnOK, so the record has to outlive the dialog.
TQorReplPropDialog::TQorReplPropDialog(TQorTypeInfo* record, CWnd* owner)
    : CDialog(IDD_TQOR_REPL_PROPS, owner, *tqorConsole().programModule),
      targetUpdatable(record->targetUpdatable),
      record(record) {}

BOOL TQorReplPropDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ::CheckDlgButton(m_hWnd, IDC_TQOR_REPLP_UPDATABLE, targetUpdatable ? BST_CHECKED : BST_UNCHECKED);
  tqorCentreOverParent(m_hWnd);
  return TRUE;
}

void TQorReplPropDialog::OnOK() {
  // Only BST_CHECKED gives 1; any other state of the box is stored as 0.
  targetUpdatable = ::IsDlgButtonChecked(m_hWnd, IDC_TQOR_REPLP_UPDATABLE) == BST_CHECKED ? 1 : 0;
  record->targetUpdatable = targetUpdatable;
  CDialog::OnOK();
}

LRESULT TQorReplPropDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The framework's help button is answered here and not passed on, so the console opens this
  // dialog's own topic instead of the default handling.
  if (message == WM_COMMAND && LOWORD(wParam) == ID_TQOR_FRAMEWORK_HELP && HIWORD(wParam) == BN_CLICKED) {
    tqorConsole().showHelp(TQOR_HELP_REPL_PROPS);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

TQorLinkPropDialog::TQorLinkPropDialog(TQorTypeInfo* record, CWnd* owner)
    : CDialog(IDD_TQOR_LINK_PROPS, owner, *tqorConsole().programModule),
      password(record->defaultSourcePassword),
      user(record->defaultSourceUser),
      record(record) {}

TQorLinkPropDialog::~TQorLinkPropDialog() { password.Empty(); }

BOOL TQorLinkPropDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_LINKP_USER, user);
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_LINKP_PASSWORD, password);
  admLimitDlgText(m_hWnd, IDC_TQOR_LINKP_USER, kTqorUserBytes);
  admLimitDlgText(m_hWnd, IDC_TQOR_LINKP_PASSWORD, kTqorPasswordBytes);
  tqorCentreOverParent(m_hWnd);
  return TRUE;
}

// Both texts whole, or the dialog stays open on the one its record field cannot hold.
void TQorLinkPropDialog::OnOK() {
  // Both fields are read into locals first. If the user name fits but the password does not, the
  // record keeps its old pair rather than a new name with an old password.
  std::string typedUser, typedPassword;
  if (!admReadLimitedText(m_hWnd, IDC_TQOR_LINKP_USER, kTqorUserBytes, nullptr, 0, &typedUser)) return;
  const bool read =
      admReadLimitedText(m_hWnd, IDC_TQOR_LINKP_PASSWORD, kTqorPasswordBytes, nullptr, 0, &typedPassword);
  if (read) {
    user = typedUser.c_str();
    password = typedPassword.c_str();
    record->defaultSourceUser = user;
    record->defaultSourcePassword = password;
  }
  // Runs after a failed password read too. SecureZeroMemory is needed because a plain memset on a
  // buffer about to be freed may be optimised away.
  if (!typedPassword.empty()) SecureZeroMemory(&typedPassword[0], typedPassword.size());
  // Closes the dialog directly with IDOK; after a failed read it stays open for correction.
  if (read) EndDialog(IDOK);
}

LRESULT TQorLinkPropDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == ID_TQOR_FRAMEWORK_HELP && HIWORD(wParam) == BN_CLICKED) {
    tqorConsole().showHelp(TQOR_HELP_LINK_PROPS);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
