// The two edits of data filtering: the restriction value's number edit and the ranking's
// count edit. Their rules are plain code (rqd_filter.h); these classes apply them to the
// control and switch the input method off while they have the focus.
#ifndef RQD_FILTEREDITS_H
#define RQD_FILTEREDITS_H

#include <imm.h>

#include "framework.h"

// An edit holding the input method's context away while it has the focus.
class CImeOffEdit : public CEdit {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The context taken away, null while the edit has no focus (or never had one).
  HIMC m_savedContext = nullptr;
  bool m_contextSaved = false;

 private:
  void OnSetFocus();
  void OnKillFocus();
};

// A signed decimal number: keys and pastes that would make the text invalid are refused,
// text and selection kept as they were.
class CNumericEdit : public CImeOffEdit {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT OnChar(WPARAM wParam, LPARAM lParam);
  LRESULT OnPaste(UINT message, WPARAM wParam, LPARAM lParam);
  void Restore(const CString& text, int start, int end);
};

// A count within a range: on every change leading characters before the first non-zero
// digit go, and a count out of range gives way to the last valid one.
class CCountEdit : public CImeOffEdit {
 public:
  void SetRange(long low, long high) {
    m_low = low;
    m_high = high;
  }
  void SetLastValid(long value) { m_lastValid = value; }
  long LastValid() const { return m_lastValid; }
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void OnChange();
  long m_low = 0;
  long m_high = 10000;
  long m_lastValid = -1;
  bool m_changing = false;
};

#endif
