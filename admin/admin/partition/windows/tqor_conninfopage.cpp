// The wizard's connection information page (template 118): the user name and password with
// which each side's server is reached.
#include <string>

#include "tqor_connectpage.h"
#include "tqor_console.h"
#include "tqor_env.h"
#include "tqor_ids.h"

namespace {

const int kUserChars = 30;
const int kPasswordChars = 100;

CString editText(HWND dialog, int id) {
  HWND edit = ::GetDlgItem(dialog, id);
  const int length = ::GetWindowTextLengthA(edit);
  if (length <= 0) return CString();
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  const int got = ::GetWindowTextA(edit, &buffer[0], length + 1);
  CString text(buffer.c_str(), got);
  SecureZeroMemory(&buffer[0], buffer.size());
  return text;
}

}  // namespace

TQorConnInfoPage::TQorConnInfoPage(TQorMCubeWizard* wizard) : TQorWizardPage(wizard, IDD_TQOR_WIZ_CONNINFO) {
  ComputeLabels();
  if (TQorRegionMapEditor* editor = Editor()) {
    editor->GetSideLogin(sourceUser, sourcePassword, 1);
    editor->GetSideLogin(targetUser, targetPassword, 0);
  }
}

void TQorConnInfoPage::ComputeLabels() {
  TQorRegionMapEditor* editor = Editor();
  for (int isSource = 1; isSource >= 0; --isSource) {
    CString server, application, database;
    if (editor) editor->GetSideNames(server, application, database, isSource);
    (isSource ? sourceLabel : targetLabel) = server + ":" + application + ":" + database;
  }
}

BOOL TQorConnInfoPage::OnInitDialog() {
  const BOOL result = TQorWizardPage::OnInitDialog();
  ::SendDlgItemMessageA(m_hWnd, IDC_TQOR_CINFO_SOURCE_USER, EM_LIMITTEXT, kUserChars, 0);
  ::SendDlgItemMessageA(m_hWnd, IDC_TQOR_CINFO_TARGET_USER, EM_LIMITTEXT, kUserChars, 0);
  ::SendDlgItemMessageA(m_hWnd, IDC_TQOR_CINFO_SOURCE_PASSWORD, EM_LIMITTEXT, kPasswordChars, 0);
  ::SendDlgItemMessageA(m_hWnd, IDC_TQOR_CINFO_TARGET_PASSWORD, EM_LIMITTEXT, kPasswordChars, 0);
  DisplayData();
  return result;
}

BOOL TQorConnInfoPage::OnSetActive() {
  if (!TQorWizardPage::OnSetActive()) return FALSE;
  DisplayData();
  return TRUE;
}

BOOL TQorConnInfoPage::OnKillActive() {
  SaveData();
  return TRUE;
}

void TQorConnInfoPage::DisplayData() {
  if (!m_hWnd) return;
  ComputeLabels();
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_CINFO_SOURCE_PATH, sourceLabel);
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_CINFO_TARGET_PATH, targetLabel);
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_CINFO_SOURCE_USER, sourceUser);
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_CINFO_SOURCE_PASSWORD, sourcePassword);
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_CINFO_TARGET_USER, targetUser);
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_CINFO_TARGET_PASSWORD, targetPassword);
}

void TQorConnInfoPage::SaveData() {
  TQorRegionMapEditor* editor = Editor();
  if (!editor || !m_hWnd) return;
  sourceUser = editText(m_hWnd, IDC_TQOR_CINFO_SOURCE_USER);
  sourcePassword = editText(m_hWnd, IDC_TQOR_CINFO_SOURCE_PASSWORD);
  targetUser = editText(m_hWnd, IDC_TQOR_CINFO_TARGET_USER);
  targetPassword = editText(m_hWnd, IDC_TQOR_CINFO_TARGET_PASSWORD);
  for (int isSource = 1; isSource >= 0; --isSource) {
    const CString& user = isSource ? sourceUser : targetUser;
    const CString& password = isSource ? sourcePassword : targetPassword;
    CString storedUser, storedPassword;
    editor->GetSideLogin(storedUser, storedPassword, isSource);
    // User names compare as the servers compare them, passwords exactly: a password
    // corrected only in letter case is a different password.
    if (!NamesMatch(user, storedUser, TQOR_NAME_USER) || password.Compare(storedPassword) != 0)
      editor->SetSideLogin(user, password, isSource);
  }
}

void TQorConnInfoPage::ShowHelp() { tqorConsole().showHelp(TQOR_HELP_WIZ_CONNINFO); }
