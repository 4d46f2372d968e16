/*
 * Implements the control classes as thin layers over window messages and GDI calls. The list and
 * combo box readers ask for the text length, size the CString buffer, let the control fill it and
 * then release it. Owner drawing arrives through OnChildNotify, where the bitmap button paints
 * itself and the tab control passes the item to DrawItem.
 */
#include "framework.h"
#include "fw_richedit.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

void CEdit::GetText(CString& text) const {
  const int length = ::GetWindowTextLengthA(m_hWnd);
  if (length <= 0) {
    text.Empty();
    return;
  }
  ::GetWindowTextA(m_hWnd, text.GetBufferSetLength(length), length + 1);
  text.ReleaseBuffer();
}

void CListBox::GetText(int index, CString& text) const {
  const int length = static_cast<int>(::SendMessageA(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
  // A bad index yields LB_ERR, which is -1; an empty item has length 0 and takes the normal path.
  if (length < 0) {
    text.Empty();
    return;
  }
  ::SendMessageA(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBufferSetLength(length)));
  text.ReleaseBuffer();
}

void CComboBox::GetLBText(int index, CString& text) const {
  const int length = static_cast<int>(::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
  if (length < 0) {
    text.Empty();
    return;
  }
  ::SendMessageA(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBufferSetLength(length)));
  text.ReleaseBuffer();
}

CBitmapButton::~CBitmapButton() { FreeBitmaps(); }

void CBitmapButton::FreeBitmaps() {
  for (HBITMAP& bitmap : m_bitmaps) {
    if (bitmap) ::DeleteObject(bitmap);
    // Clearing the slot lets this run again, from LoadBitmaps or the destructor, without deleting
    // a handle twice.
    bitmap = nullptr;
  }
}

BOOL CBitmapButton::LoadBitmaps(const char* up, const char* down, const char* focus, const char* disabled,
                                HINSTANCE module) {
  FreeBitmaps();
  if (!module) module = fwGetResourceHandle();
  // This order fixes the slot numbers that OnChildNotify relies on: 0 up, 1 down, 2 focus, 3
  // disabled.
  const char* names[4] = {up, down, focus, disabled};
  for (int i = 0; i < 4; ++i)
    if (names[i]) m_bitmaps[i] = ::LoadBitmapA(module, names[i]);
  // Only the up image is required; the other states fall back to it when theirs is absent.
  return m_bitmaps[0] != nullptr;
}

BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent, HINSTANCE module) {
  // An object that already has a window skips the subclassing and just loads its images.
  if (!m_hWnd && !SubclassDlgItem(id, parent)) return FALSE;
  char caption[64] = "";
  ::GetWindowTextA(m_hWnd, caption, sizeof caption - 1);
  CString names[4];
  // The caption is the stem of the resource names: "OK" loads OKU, OKD, OKF and OKX.
  const char suffixes[] = "UDFX";
  for (int i = 0; i < 4; ++i) {
    names[i] = caption;
    names[i] += CString(suffixes[i]);
  }
  return LoadBitmaps(names[0], names[1], names[2], names[3], module);
}

void CBitmapButton::SizeToContent() {
  BITMAP info = {};
  if (!m_bitmaps[0] || !::GetObjectA(m_bitmaps[0], sizeof info, &info)) return;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CBitmapButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return FALSE;
  const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // Selected is tested before focus, and focus before disabled. A state without an image drops to
  // the next test, so a pressed, focused button with no down image shows the focus one.
  HBITMAP bitmap = m_bitmaps[0];
  if ((item->itemState & ODS_SELECTED) && m_bitmaps[1])
    bitmap = m_bitmaps[1];
  else if ((item->itemState & ODS_FOCUS) && m_bitmaps[2])
    bitmap = m_bitmaps[2];
  else if ((item->itemState & ODS_DISABLED) && m_bitmaps[3])
    bitmap = m_bitmaps[3];
  if (bitmap) {
    // BitBlt needs the bitmap selected into a memory DC. The old object goes back before DeleteDC,
    // so the bitmap is free to be deleted later.
    HDC memory = ::CreateCompatibleDC(item->hDC);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof info, &info);
    ::BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
  }
  *result = TRUE;
  return TRUE;
}

int CTabCtrl::InsertItem(int index, const char* text) {
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  // The cast only satisfies the structure's non-const field; inserting an item reads the text.
  item.pszText = const_cast<char*>(text);
  return static_cast<int>(::SendMessageA(m_hWnd, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  // FALSE leaves *result untouched and tells the caller that the notification was not handled
  // here.
  if (message != WM_DRAWITEM) return FALSE;
  DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
  *result = TRUE;
  return TRUE;
}

