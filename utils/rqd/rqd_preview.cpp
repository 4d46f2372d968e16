// The member preview: the names a rule returns, one a line, and the count the server gave.
#include <cstdio>

#include "rqd_frame.h"
#include "rqd_infotext.h"
#include "rqd_panes.h"
#include "tiffek_res.h"

void CMemberPreviewDialog::SetMembers(const std::vector<std::string>& names) {
  size_t size = 0;
  for (const std::string& n : names) size += n.size() + 2;
  m_text.clear();
  m_text.reserve(size);
  for (const std::string& n : names) {
    m_text += n;
    m_text += "\r\n";
  }
  m_lines = names.size();
  const CString format = rqdString(IDS_RQD_PREVIEW_COUNT);
  char count[512];
  snprintf(count, sizeof count, format, static_cast<long>(m_total));
  m_count = count;
  if (m_hWnd) Fill();
}

void CMemberPreviewDialog::Fill() {
  HWND members = GetDlgItem(IDC_RQD_PREVIEW_MEMBERS);
  // Room for every name the preview may collect, beyond the edit control's default.
  const size_t limit = m_text.size() > RQD_PREVIEW_TEXT_LIMIT ? m_text.size() : RQD_PREVIEW_TEXT_LIMIT;
  ::SendMessageA(members, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0);
  ::SetWindowTextA(members, m_text.c_str());
  SetDlgItemTextA(m_hWnd, IDC_RQD_PREVIEW_COUNT, m_count);
}

BOOL CMemberPreviewDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  Fill();
  return TRUE;
}

UINT CMemberPreviewDialog::MaximumMembers(HKEY composerKey) {
  HKEY preview = nullptr;
  if (!composerKey || RegCreateKeyExA(composerKey, "Preview", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                      nullptr, &preview, nullptr) != ERROR_SUCCESS)
    return rqdPreviewMaximum(false, 0);
  DWORD value = 0, type = 0, size = sizeof value;
  const bool found = RegQueryValueExA(preview, "MaximumMembers", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                      &size) == ERROR_SUCCESS &&
                     type == REG_DWORD && size == sizeof value;
  RegCloseKey(preview);
  return rqdPreviewMaximum(found, value);
}

UINT CMemberPreviewDialog::MaximumMembers(CWnd* view) { return MaximumMembers(ComposerRegistryKey(view)); }
