// The member preview: the names a rule returns, one a line, and the count the server gave.
#include <cstdio>
#include <cstring>

#include "rqd_frame.h"
#include "rqd_infotext.h"
#include "rqd_panes.h"
#include "tiffek_res.h"

// The count text is built from m_total as it stands now, so the caller sets m_total before this
// call. It may run before the window exists: the names are then only stored, and OnInitDialog
// calls Fill later.
void CMemberPreviewDialog::SetMembers(const std::vector<std::string>& names) {
  m_names = names;
  m_lines = names.size();
  const CString format = rqdString(IDS_RQD_PREVIEW_COUNT);
  char count[512];
  snprintf(count, sizeof count, format, static_cast<long>(m_total));
  m_count = count;
  if (m_hWnd) Fill();
}

void CMemberPreviewDialog::Fill() {
  // Redrawing stays off until the row count and the width are both set. The list gets only a
  // number of rows, so m_names must not change without another Fill.
  HWND members = GetDlgItem(IDC_RQD_PREVIEW_MEMBERS);
  ::SendMessageA(members, WM_SETREDRAW, FALSE, 0);
  ::SendMessageA(members, LB_SETCOUNT, static_cast<WPARAM>(m_names.size()), 0);
  // The widest name sets how far the list scrolls sideways.
  int widest = 0;
  if (HDC dc = ::GetDC(members)) {
    // A fresh device context carries the system font, so the list's own font is selected first;
    // otherwise the widths would not match what OnDrawItem draws. The old font goes back before
    // the context is released.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(members, WM_GETFONT, 0, 0)));
    for (const std::string& n : m_names) {
      SIZE size = {};
      if (::GetTextExtentPoint32A(dc, n.data(), static_cast<int>(n.size()), &size) && size.cx > widest)
        widest = size.cx;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(members, dc);
  }
  ::SendMessageA(members, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 4), 0);
  ::SendMessageA(members, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(members, nullptr, TRUE);
  SetDlgItemTextA(m_hWnd, IDC_RQD_PREVIEW_COUNT, m_count);
}

BOOL CMemberPreviewDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  Fill();
  return TRUE;
}

LRESULT CMemberPreviewDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM:
      // Messages from any other control go on to the base class.
      if (wParam != IDC_RQD_PREVIEW_MEMBERS) break;
      OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_VKEYTOITEM:
      if (reinterpret_cast<HWND>(lParam) != GetDlgItem(IDC_RQD_PREVIEW_MEMBERS)) break;
      return OnVKeyToItem(wParam);
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// One row: the name at the row's index, in the selection colours when selected.
void CMemberPreviewDialog::OnDrawItem(const DRAWITEMSTRUCT& item) const {
  RECT rect = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  ::FillRect(item.hDC, &rect, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // An empty list with the focus sends itemID -1, which as an unsigned number is beyond any index;
  // only the background and the focus rectangle are drawn then.
  if (item.itemID < m_names.size()) {
    const std::string& name = m_names[item.itemID];
    const int mode = ::SetBkMode(item.hDC, TRANSPARENT);
    const COLORREF color = ::SetTextColor(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::ExtTextOutA(item.hDC, rect.left + 2, rect.top, ETO_CLIPPED, &rect, name.data(), static_cast<UINT>(name.size()),
                  nullptr);
    ::SetTextColor(item.hDC, color);
    ::SetBkMode(item.hDC, mode);
  }
  // The focus rectangle is drawn by XOR, so it comes last, over the finished background and text.
  if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &rect);
}

// Ctrl+C copies the selection; every other key keeps the list's own handling.
LRESULT CMemberPreviewDialog::OnVKeyToItem(WPARAM wParam) {
  // The list expects -2 when the key has been dealt with and -1 when it should act on the key
  // itself.
  if (LOWORD(wParam) == 'C' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
    CopySelection();
    return -2;
  }
  return -1;
}

std::string CMemberPreviewDialog::SelectedText() const {
  std::string text;
  HWND members = GetDlgItem(IDC_RQD_PREVIEW_MEMBERS);
  const LRESULT count = members ? ::SendMessageA(members, LB_GETSELCOUNT, 0, 0) : 0;
  // LB_ERR is negative, so a failed query ends here just as an empty selection does.
  if (count <= 0) return text;
  std::vector<int> rows(static_cast<size_t>(count));
  const LRESULT got = ::SendMessageA(members, LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data()));
  rows.resize(got > 0 ? static_cast<size_t>(got) : 0);
  // A first pass adds up the length so the text is allocated once: "AB" and "CDE" reserve 4 + 5 =
  // 9 bytes. Both passes skip rows outside m_names.
  size_t size = 0;
  for (int row : rows)
    if (row >= 0 && static_cast<size_t>(row) < m_names.size()) size += m_names[row].size() + 2;
  text.reserve(size);
  for (int row : rows) {
    if (row < 0 || static_cast<size_t>(row) >= m_names.size()) continue;
    text += m_names[row];
    text += "\r\n";
  }
  return text;
}

bool CMemberPreviewDialog::CopySelection() const {
  const std::string text = SelectedText();
  // An empty selection returns before the clipboard is opened, so its present contents survive.
  if (text.empty() || !::OpenClipboard(m_hWnd)) return false;
  bool done = false;
  ::EmptyClipboard();
  if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    if (void* bytes = ::GlobalLock(block)) {
      memcpy(bytes, text.c_str(), text.size() + 1);
      ::GlobalUnlock(block);
      // After a successful SetClipboardData the system owns the block and it must not be freed
      // here; after a failure it is still ours and is freed below.
      done = ::SetClipboardData(CF_TEXT, block) != nullptr;
    }
    if (!done) ::GlobalFree(block);
  }
  ::CloseClipboard();
  return done;
}

UINT CMemberPreviewDialog::MaximumMembers(HKEY composerKey) {
  HKEY preview = nullptr;
  if (!composerKey || RegCreateKeyExA(composerKey, "Preview", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                      nullptr, &preview, nullptr) != ERROR_SUCCESS)
    return rqdPreviewMaximum(false, 0);
  DWORD value = 0, type = 0, size = sizeof value;
  // A value of another type or size counts as missing, so a "500" stored as a string is ignored.
  const bool found = RegQueryValueExA(preview, "MaximumMembers", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                      &size) == ERROR_SUCCESS &&
                     type == REG_DWORD && size == sizeof value;
  RegCloseKey(preview);
  return rqdPreviewMaximum(found, value);
}

UINT CMemberPreviewDialog::MaximumMembers(CWnd* view) { return MaximumMembers(ComposerRegistryKey(view)); }
