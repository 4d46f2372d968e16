// A rich-edit control (the class RICHED32.DLL registers): streaming in, background,
// selection. Kept apart from the other control wrappers: only the views that show rich
// text include it.
#ifndef QOR_FW_RICHEDIT_H
#define QOR_FW_RICHEDIT_H

#include <richedit.h>

#include "framework.h"

class CRichEditCtrl : public CWnd {
  DECLARE_DYNAMIC(CRichEditCtrl)
  FW_CONTROL_SLOT
 public:
  long StreamIn(int format, EDITSTREAM& stream) {
    return static_cast<long>(
        ::SendMessageA(m_hWnd, EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
  }
  // The previous background colour; sysColor TRUE goes back to the window colour.
  COLORREF SetBackgroundColor(BOOL sysColor, COLORREF colour) {
    return static_cast<COLORREF>(
        ::SendMessageA(m_hWnd, EM_SETBKGNDCOLOR, static_cast<WPARAM>(sysColor), static_cast<LPARAM>(colour)));
  }
  void SetSel(long start, long end) {
    CHARRANGE range = {start, end};
    ::SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  }
  void GetSel(long& start, long& end) const {
    CHARRANGE range = {0, 0};
    ::SendMessageA(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    start = range.cpMin;
    end = range.cpMax;
  }
};

#endif
