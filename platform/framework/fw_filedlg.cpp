#include <cstring>

#include "fw_filedlg.h"

BOOL(WINAPI* CFileDialog::s_getOpenFileName)(OPENFILENAMEA*) = ::GetOpenFileNameA;
BOOL(WINAPI* CFileDialog::s_getSaveFileName)(OPENFILENAMEA*) = ::GetSaveFileNameA;

namespace {

// Where the last part of the path starts: after the last backslash, slash or colon, read
// character by character so that a trail byte of a double-byte character is not taken
// for a backslash.
const char* lastPart(const char* path) {
  const char* part = path;
  for (const char* p = path; *p; p = ::CharNextA(p))
    if (*p == '\\' || *p == '/' || *p == ':') part = p + 1;
  return part;
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog) {
  memset(&m_ofn, 0, sizeof m_ofn);
  memset(m_fileName, 0, sizeof m_fileName);
  if (fileName) lstrcpynA(m_fileName, fileName, sizeof m_fileName);
  if (filter) {
    m_filter = filter;
    for (char& c : m_filter)
      if (c == '|') c = '\0';
    // The list ends with two NULs whether or not the text ended in "||".
    m_filter.push_back('\0');
    m_filter.push_back('\0');
  }
  if (defaultExt) m_defaultExt = defaultExt;
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
  m_ofn.lpstrFilter = filter ? m_filter.data() : nullptr;
  m_ofn.lpstrFile = m_fileName;
  m_ofn.nMaxFile = sizeof m_fileName;
  m_ofn.lpstrDefExt = defaultExt ? m_defaultExt.c_str() : nullptr;
  m_ofn.Flags = flags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal() {
  if (!m_ofn.hwndOwner) m_ofn.hwndOwner = ::GetActiveWindow();
  const BOOL chosen = m_pfnShow               ? m_pfnShow(&m_ofn)
                      : m_bOpenFileDialog ? s_getOpenFileName(&m_ofn)
                                          : s_getSaveFileName(&m_ofn);
  m_fileName[sizeof m_fileName - 1] = '\0';
  return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_fileName); }

CString CFileDialog::GetFileName() const { return CString(lastPart(m_fileName)); }

CString CFileDialog::GetFileExt() const {
  const char* name = lastPart(m_fileName);
  const char* point = nullptr;
  for (const char* p = name; *p; p = ::CharNextA(p))
    if (*p == '.') point = p;
  return CString(point ? point + 1 : "");
}
