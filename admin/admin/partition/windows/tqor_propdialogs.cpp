// The connection page's property dialogs: whether a replicated target may be updated (template
// 123) and a linked partition's default source log-in (template 124). Both change the page's
// record only on OK.
#include "tqor_connectpage.h"
#include "tqor_console.h"
#include "tqor_dialogs.h"
#include "tqor_ids.h"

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
  targetUpdatable = ::IsDlgButtonChecked(m_hWnd, IDC_TQOR_REPLP_UPDATABLE) == BST_CHECKED ? 1 : 0;
  record->targetUpdatable = targetUpdatable;
  CDialog::OnOK();
}

LRESULT TQorReplPropDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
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

void TQorLinkPropDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_TQOR_LINKP_USER, user);
  DDV_MaxChars(dx, user, 30);
  DDX_Text(dx, IDC_TQOR_LINKP_PASSWORD, password);
  DDV_MaxChars(dx, password, 100);
}

BOOL TQorLinkPropDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  tqorCentreOverParent(m_hWnd);
  return TRUE;
}

void TQorLinkPropDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  record->defaultSourceUser = user;
  record->defaultSourcePassword = password;
  EndDialog(IDOK);
}

LRESULT TQorLinkPropDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == ID_TQOR_FRAMEWORK_HELP && HIWORD(wParam) == BN_CLICKED) {
    tqorConsole().showHelp(TQOR_HELP_LINK_PROPS);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
