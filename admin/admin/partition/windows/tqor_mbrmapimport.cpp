/*
 * Lets the user choose a member-map text file and say whether the source or the target names come
 * first. The public fields carry the values both ways: OnInitDialog shows them, and OnOK writes
 * the checked path and the column order back before it ends the dialog. In between, filePath
 * follows the path field, so that OK is enabled only while there is text. The file itself is not
 * opened here; the caller imports it after DoModal returns IDOK.
 */
#include "tqor_mbrmapimport.h"

#include <string>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_objects.h"
#include "fw_filedlg.h"
#include "tqor_console.h"
#include "tqor_dialogs.h"
#include "tqor_ids.h"

namespace {

const char kFilter[] = "Member map files (*.txt)|*.txt|All Files (*.*)|*.*||";

}  // namespace

BOOL(WINAPI* TQorMbrMapImportDialog::s_browse)(OPENFILENAMEA*) = nullptr;

// The flag is inverted on the way in: sourceFirst 1 gives columnOrder 0, sourceFirst 0 gives 1.
// filePath starts empty, so OK starts disabled unless the caller fills it before DoModal.
TQorMbrMapImportDialog::TQorMbrMapImportDialog(const CString& separators, const CString& nonMember, int sourceFirst,
                                               CWnd* owner)
    : CDialog(IDD_TQOR_MBRMAP_IMPORT, owner, *tqorConsole().programModule),
      nonMember(nonMember),
      columnOrder(sourceFirst ? 0 : 1),
      separators(separators) {}

BOOL TQorMbrMapImportDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_IMPORT_NONMEMBER, nonMember);
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_IMPORT_PATH, filePath);
  admLimitClientPathField(m_hWnd, IDC_TQOR_IMPORT_PATH);
  ::CheckRadioButton(m_hWnd, IDC_TQOR_IMPORT_SOURCE_FIRST, IDC_TQOR_IMPORT_TARGET_FIRST,
                     columnOrder ? IDC_TQOR_IMPORT_TARGET_FIRST : IDC_TQOR_IMPORT_SOURCE_FIRST);
  tqorCentreOverParent(m_hWnd);
  ::EnableWindow(GetDlgItem(IDOK), !filePath.IsEmpty());
  return TRUE;
}

// Setting the text from code also raises EN_CHANGE, so a path put in by OnBrowse enables OK
// through here too.
void TQorMbrMapImportDialog::OnPathChange() {
  filePath = admGetDlgText(m_hWnd, IDC_TQOR_IMPORT_PATH).c_str();
  ::EnableWindow(GetDlgItem(IDOK), !filePath.IsEmpty());
}

void TQorMbrMapImportDialog::OnBrowse() {
  // The default extension is the bare "txt": a typed name without one gets ".txt".
  CFileDialog dialog(TRUE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
  char folder[ADM_CLIENT_PATH_MAX + 1] = {};
  // m_ofn keeps only the pointer, so folder has to live until DoModal has returned.
  if (admGetClientPath(folder, sizeof folder) == 0) dialog.m_ofn.lpstrInitialDir = folder;
  if (s_browse) dialog.m_pfnShow = s_browse;
  // A cancelled dialog or a path that does not fit leaves both the field and filePath as they
  // were.
  if (dialog.DoModal() != IDOK || !admClientPathFits(dialog.GetPathName(), m_hWnd)) return;
  filePath = dialog.GetPathName();
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_IMPORT_PATH, filePath);
}

void TQorMbrMapImportDialog::OnOK() {
  std::string path;
  // A path that is refused returns before CDialog::OnOK, so the dialog stays open and the fields
  // keep their values.
  if (!admReadClientPathField(m_hWnd, IDC_TQOR_IMPORT_PATH, &path)) return;
  filePath = path.c_str();
  columnOrder = ::IsDlgButtonChecked(m_hWnd, IDC_TQOR_IMPORT_TARGET_FIRST) == BST_CHECKED ? 1 : 0;
  CDialog::OnOK();
}

LRESULT TQorMbrMapImportDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case IDC_TQOR_IMPORT_PATH:
        if (HIWORD(wParam) == EN_CHANGE) OnPathChange();
        return 0;
      case IDC_TQOR_IMPORT_BROWSE:
        if (HIWORD(wParam) == BN_CLICKED) OnBrowse();
        return 0;
      case IDC_TQOR_IMPORT_HELP:
        if (HIWORD(wParam) == BN_CLICKED) tqorConsole().showHelp(TQOR_HELP_MBRMAP_IMPORT);
        return 0;
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
