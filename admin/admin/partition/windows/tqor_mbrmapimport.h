// The member-map import dialog: the file to read and which column holds the source names.
#ifndef TQOR_MBRMAPIMPORT_H
#define TQOR_MBRMAPIMPORT_H

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "framework.h"

class TQorMbrMapImportDialog : public CDialog {
 public:
  // Modal; after OK filePath and columnOrder (0 source column first, 1 target first) hold the
  // user's choice.
  TQorMbrMapImportDialog(const CString& separators, const CString& nonMember, int sourceFirst, CWnd* owner);

  CString nonMember;
  uint32_t columnOrder;
  CString separators;
  CString filePath;

  // The open dialog of the browse button; tests answer it.
  static BOOL(WINAPI* s_browse)(OPENFILENAMEA*);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPathChange();
  void OnBrowse();
};

#endif
