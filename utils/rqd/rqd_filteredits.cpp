#include "rqd_filteredits.h"

#include <string>

#include "rqd_filter.h"

// ---- the input method

void CImeOffEdit::OnSetFocus() {
  if (m_contextSaved) return;
  m_savedContext = ImmAssociateContext(m_hWnd, nullptr);
  m_contextSaved = true;
}

void CImeOffEdit::OnKillFocus() {
  if (!m_contextSaved) return;
  ImmAssociateContext(m_hWnd, m_savedContext);
  m_savedContext = nullptr;
  m_contextSaved = false;
}

LRESULT CImeOffEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS: OnSetFocus(); break;
    case WM_KILLFOCUS: OnKillFocus(); break;
    case WM_NCDESTROY: OnKillFocus(); break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

// ---- the number edit

void CNumericEdit::Restore(const CString& text, int start, int end) {
  SetText(text);
  SetSel(start, end);
  ScrollCaret();
}

LRESULT CNumericEdit::OnChar(WPARAM wParam, LPARAM lParam) {
  const char key = static_cast<char>(wParam);
  // Control keys other than backspace (copy, cut, paste, undo) are the edit's own.
  if (static_cast<unsigned char>(key) < 0x20 && key != '\b') return CImeOffEdit::WindowProc(WM_CHAR, wParam, lParam);
  CString text;
  GetText(text);
  int start = 0, end = 0;
  GetSel(start, end);
  if (!rqdNumericKeyAllowed(static_cast<const char*>(text), start, end, key)) {
    Restore(text, start, end);
    return 0;
  }
  return CImeOffEdit::WindowProc(WM_CHAR, wParam, lParam);
}

// A paste (or any text put in whole) passes the same rule as typed keys.
LRESULT CNumericEdit::OnPaste(UINT message, WPARAM wParam, LPARAM lParam) {
  CString before;
  GetText(before);
  int start = 0, end = 0;
  GetSel(start, end);
  const LRESULT result = CImeOffEdit::WindowProc(message, wParam, lParam);
  CString after;
  GetText(after);
  if (!rqdNumericTextIsValid(static_cast<const char*>(after))) Restore(before, start, end);
  return result;
}

LRESULT CNumericEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR: return OnChar(wParam, lParam);
    case WM_PASTE:
    case EM_REPLACESEL: return OnPaste(message, wParam, lParam);
  }
  return CImeOffEdit::WindowProc(message, wParam, lParam);
}

// ---- the count edit

void CCountEdit::OnChange() {
  if (m_changing) return;
  CString typed;
  GetText(typed);
  const RqdCountEdit out = rqdCountEditChange(static_cast<const char*>(typed), m_lastValid, m_low, m_high);
  m_lastValid = out.lastValid;
  if (!out.changed) return;
  m_changing = true;
  SetText(out.text.c_str());
  if (out.caret >= 0) SetSel(out.caret, out.caret);
  m_changing = false;
}

// The edit sees its own changes before the form does, so the form reads the corrected text.
BOOL CCountEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) OnChange();
  return CImeOffEdit::OnChildNotify(message, wParam, lParam, result);
}
