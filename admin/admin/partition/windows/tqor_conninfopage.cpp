// The wizard's connection information page (template 118): the user name and password with
// which each side's server is reached.
#include <string>

#include "adm_limtext.h"
#include "tqor_connectpage.h"
#include "tqor_console.h"
#include "tqor_env.h"
#include "tqor_ids.h"
#include "tqor_records.h"

namespace {

// The four edits and the record fields they go into.
struct LoginEdit {
  // The member pointer lets SaveData store all four texts in one loop; the limit is in bytes of
  // the record field.
  int id;
  size_t limit;
  CString TQorConnInfoPage::*copy;
};
// SaveData reads edit i into buffer i and copies it through entry i, so each row must keep its id,
// limit and member together.
const LoginEdit kEdits[] = {
    {IDC_TQOR_CINFO_SOURCE_USER, kTqorUserBytes, &TQorConnInfoPage::sourceUser},
    {IDC_TQOR_CINFO_SOURCE_PASSWORD, kTqorPasswordBytes, &TQorConnInfoPage::sourcePassword},
    {IDC_TQOR_CINFO_TARGET_USER, kTqorUserBytes, &TQorConnInfoPage::targetUser},
    {IDC_TQOR_CINFO_TARGET_PASSWORD, kTqorPasswordBytes, &TQorConnInfoPage::targetPassword},
};

// SecureZeroMemory is used because the compiler may drop an ordinary clearing of memory that is
// not read again. An empty text has no bytes to clear.
void wipe(std::string& text) {
  if (!text.empty()) SecureZeroMemory(&text[0], text.size());
}

}  // namespace

// The log-ins are taken from the session once, here. Later displays show these copies, which
// change only when SaveData has read all four edits.
TQorConnInfoPage::TQorConnInfoPage(TQorMCubeWizard* wizard) : TQorWizardPage(wizard, IDD_TQOR_WIZ_CONNINFO) {
  ComputeLabels();
  if (TQorRegionMapEditor* editor = Editor()) {
    editor->GetSideLogin(sourceUser, sourcePassword, 1);
    editor->GetSideLogin(targetUser, targetPassword, 0);
  }
}

// Joins the names with colons, as in "alpha:Sales:East". Without an editor the names stay empty
// and the label is "::".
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
  for (const LoginEdit& e : kEdits) admLimitDlgText(m_hWnd, e.id, e.limit);
  DisplayData();
  return result;
}

// The labels are computed again on each activation, because the connection page may have put other
// databases into the session.
BOOL TQorConnInfoPage::OnSetActive() {
  if (!TQorWizardPage::OnSetActive()) return FALSE;
  DisplayData();
  return TRUE;
}

BOOL TQorConnInfoPage::OnKillActive() { return SaveData(); }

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

BOOL TQorConnInfoPage::SaveData() {
  TQorRegionMapEditor* editor = Editor();
  if (!editor || !m_hWnd) return TRUE;
  // All four whole, or none: a log-in its record field cannot hold is refused.
  std::string read[4];
  for (int i = 0; i < 4; ++i) {
    // The first edit that cannot be read whole ends the save. The buffers filled so far hold
    // passwords too, so all four are wiped, and the page's copies stay as they were.
    if (admReadLimitedText(m_hWnd, kEdits[i].id, kEdits[i].limit, nullptr, 0, &read[i])) continue;
    for (std::string& text : read) wipe(text);
    return FALSE;
  }
  for (int i = 0; i < 4; ++i) {
    // Copied first and wiped directly after, so the plain buffer does not outlive its use.
    this->*kEdits[i].copy = read[i].c_str();
    wipe(read[i]);
  }
  for (int isSource = 1; isSource >= 0; --isSource) {
    const CString& user = isSource ? sourceUser : targetUser;
    const CString& password = isSource ? sourcePassword : targetPassword;
    CString storedUser, storedPassword;
    // Each side is compared with what the session holds, and SetSideLogin is called only for a
    // side whose log-in differs.
    editor->GetSideLogin(storedUser, storedPassword, isSource);
    // User names compare as the servers compare them, passwords exactly: a password
    // corrected only in letter case is a different password.
    if (!NamesMatch(user, storedUser, TQOR_NAME_USER) || password.Compare(storedPassword) != 0)
      editor->SetSideLogin(user, password, isSource);
  }
  return TRUE;
}

void TQorConnInfoPage::ShowHelp() { tqorConsole().showHelp(TQOR_HELP_WIZ_CONNINFO); }
