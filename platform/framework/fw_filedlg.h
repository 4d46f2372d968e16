// The common open and save dialogs: a filter of "text|pattern|...||" (bars become the NULs
// the dialog expects), the chosen path and its parts read back afterwards. Included by the
// code that uses it, not by framework.h.
#ifndef QOR_FW_FILEDLG_H
#define QOR_FW_FILEDLG_H

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "framework.h"

// Bytes of the path buffer: longer than MAX_PATH, so a long choice comes back whole and the
// caller can refuse it rather than get it cut.
#define FW_FILE_PATH_SIZE 1024

class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);
  virtual ~CFileDialog() = default;
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  // IDOK when a file was chosen, IDCANCEL otherwise.
  virtual INT_PTR DoModal();
  CString GetPathName() const;
  // The last part of the path.
  CString GetFileName() const;
  // The file name's extension without its point; empty when it has none or ends in a point.
  CString GetFileExt() const;

  OPENFILENAMEA m_ofn;
  BOOL m_bOpenFileDialog;
  // When set, the dialog is shown through this call instead (a caller's own seam).
  BOOL(WINAPI* m_pfnShow)(OPENFILENAMEA*) = nullptr;

  // The common dialog calls; tests put answering stand-ins here.
  static BOOL(WINAPI* s_getOpenFileName)(OPENFILENAMEA*);
  static BOOL(WINAPI* s_getSaveFileName)(OPENFILENAMEA*);

 private:
  std::string m_filter;
  std::string m_defaultExt;
  char m_fileName[FW_FILE_PATH_SIZE];
};

#endif
