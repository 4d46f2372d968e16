/*
 * Subclasses a sheet's tab control so that single tabs can be disabled, and a page's tree so that
 * a double-click on a leaf reaches the page. The disabled tabs are kept as a list of indices,
 * which drawing, mouse clicks, keys and selection messages consult through IsTabEnabled. Mouse
 * changes are judged in OnSelChanging; keys go through SetActiveTab, whose TCM_SETCURSEL comes
 * back through WindowProc to OnSetCurSel, where a disabled target is replaced or refused. Attach
 * must succeed before tabs are enabled or disabled, since both need the window.
 */
#include "out_tabctrl.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(COutTabCtrl, CTabCtrl)

COutTabCtrl::~COutTabCtrl() {
  // The window is handed back first, because the MFC destructor destroys a window still attached
  // to its object.
  if (m_hWnd) UnsubclassWindow();
}

BOOL COutTabCtrl::Attach(HWND tabControl) {
  if (!SubclassWindow(tabControl)) return FALSE;
  // With this style the control asks for each tab to be painted, and MFC routes that request to
  // DrawItem.
  SetWindowLongPtrA(m_hWnd, GWL_STYLE, GetWindowLongPtrA(m_hWnd, GWL_STYLE) | TCS_OWNERDRAWFIXED);
  return TRUE;
}

BOOL COutTabCtrl::AttachToSheet(CPropertySheet* sheet) {
  return sheet ? Attach(sheet->GetTabControl()) : FALSE;
}

// The position is written only when the index is found in the list, not when it is out of range.
BOOL COutTabCtrl::IsTabEnabled(int index, int* position) const {
  if (!m_hWnd || index < 0 || index >= GetItemCount()) return FALSE;
  for (int i = 0; i < m_disabled.GetSize(); ++i) {
    if (m_disabled[i] != static_cast<DWORD>(index)) continue;
    if (position) *position = i;
    return FALSE;
  }
  return TRUE;
}

// The start is clamped and tested first, and each tab is tested once. With 5 tabs and start 3,
// forward tries 3, 4, 0, 1, 2 and backward 3, 2, 1, 0, 4.
int COutTabCtrl::FindNextEnabled(int start, BOOL forward) const {
  const int count = GetItemCount();
  if (count <= 0) return -1;
  if (start < 0) start = 0;
  if (start >= count) start = count - 1;
  if (forward) {
    for (int i = start; i < count; ++i) if (IsTabEnabled(i)) return i;
    for (int i = 0; i < start; ++i) if (IsTabEnabled(i)) return i;
  } else {
    for (int i = start; i >= 0; --i) if (IsTabEnabled(i)) return i;
    for (int i = count - 1; i > start; --i) if (IsTabEnabled(i)) return i;
  }
  return -1;
}

// Puts to the page the question a property sheet asks before a page change; a nonzero answer to
// PSN_KILLACTIVE means it refuses. Without a property sheet as parent, or without a page window,
// there is nobody to ask and leaving is allowed.
BOOL COutTabCtrl::CanLeavePage(int page) {
  CWnd* parent = CWnd::FromHandle(::GetParent(m_hWnd));
  if (!parent || !parent->IsKindOf(RUNTIME_CLASS(CPropertySheet))) return TRUE;
  HWND sheet = parent->m_hWnd;
  HWND pageWnd = page < 0
                     ? reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0))
                     : reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_INDEXTOHWND, static_cast<WPARAM>(page), 0));
  if (!pageWnd) return TRUE;
  PSHNOTIFY notify = {};
  notify.hdr.hwndFrom = sheet;
  notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(sheet));
  notify.hdr.code = PSN_KILLACTIVE;
  return ::SendMessageA(pageWnd, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify)) == 0;
}

void COutTabCtrl::SetActiveTab(int index) {
  // TCM_SETCURSEL sends the parent no notifications, so the page is asked before it and
  // TCN_SELCHANGE is sent by hand after it; without that the sheet would keep showing the old
  // page.
  if (index < 0 || index >= GetItemCount() || !CanLeavePage(-1)) return;
  ::SendMessageA(m_hWnd, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  NMHDR hdr = {};
  hdr.hwndFrom = m_hWnd;
  hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd));
  hdr.code = TCN_SELCHANGE;
  ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

BOOL COutTabCtrl::EnableTab(int index, BOOL enable) {
  if (!m_hWnd || index < 0 || index >= GetItemCount()) return FALSE;
  int position = -1;
  const BOOL enabled = IsTabEnabled(index, &position);
  // The negations reduce both values to 0 or 1, so a request for the present state ends here and
  // no index enters the list twice.
  if (!enable == !enabled) return TRUE;
  if (enable) {
    // The position is valid here: the index is in range and disabled, so IsTabEnabled found it in
    // the list.
    m_disabled.RemoveAt(position);
  } else {
    if (index == GetCurSel()) {
      // The selected tab is still enabled during this search, so getting it back means no other
      // tab can take over. With 3 tabs and only tab 1 enabled, the search tries 2, 0, then 1, and
      // the request is refused.
      const int next = FindNextEnabled(index + 1 < GetItemCount() ? index + 1 : 0, TRUE);
      if (next < 0 || next == index) return FALSE;
      SetActiveTab(next);
      // A page that would not be left keeps its tab, and the tab stays usable.
      if (GetCurSel() == index) return FALSE;
    }
    m_disabled.Add(static_cast<DWORD>(index));
  }
  RECT rect;
  if (GetItemRect(index, &rect)) ::InvalidateRect(m_hWnd, &rect, TRUE);
  return TRUE;
}

LRESULT COutTabCtrl::OnSetCurSel(int requested) {
  if (requested < 0 || requested >= GetItemCount() || IsTabEnabled(requested))
    return CTabCtrl::WindowProc(TCM_SETCURSEL, static_cast<WPARAM>(requested), 0);
  const int current = GetCurSel();
  const int distance = std::abs(requested - current);
  // Only a step, or a wrap between the first and the last tab, may go on to a neighbour.
  if (distance != 1 && distance != requested && distance != current) return -1;
  // The step gives the direction of travel. With 5 tabs, going from 4 to 0 is a step of -4, a wrap
  // to the front, so the search runs forward from 0; from 0 to 4 is a step of 4 and runs backward
  // from 4.
  const int step = requested - current;
  const int next = FindNextEnabled(requested, step == 1 || step < -1);
  if (next < 0) return -1;
  CTabCtrl::WindowProc(TCM_SETCURSEL, static_cast<WPARAM>(next), 0);
  return 0;
}

// Arrow keys are taken over because OnSelChanging finds its target by the mouse position, which
// says nothing about a key.
LRESULT COutTabCtrl::OnKeyDown(WPARAM key, LPARAM lParam) {
  const int count = GetItemCount();
  const int current = GetCurSel();
  switch (key) {
    case VK_RIGHT:
    case VK_DOWN: SetActiveTab(current + 1 < count ? current + 1 : 0); return 0;
    case VK_LEFT:
    case VK_UP: SetActiveTab(current > 0 ? current - 1 : count - 1); return 0;
  }
  return CTabCtrl::WindowProc(WM_KEYDOWN, key, lParam);
}

BOOL COutTabCtrl::OnSelChanging() {
  // TCN_SELCHANGING does not name the tab wanted, so it is found under the message's cursor
  // position. The casts to short keep coordinates negative on a monitor left of or above the
  // primary one.
  const DWORD pos = GetMessagePos();
  TCHITTESTINFO hit = {};
  hit.pt.x = static_cast<short>(LOWORD(pos));
  hit.pt.y = static_cast<short>(HIWORD(pos));
  ::ScreenToClient(m_hWnd, &hit.pt);
  const int tab = HitTest(&hit);
  return tab < 0 || !IsTabEnabled(tab) || !CanLeavePage(-1);
}

BOOL COutTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // TRUE ends the reflected notification here, so the sheet does not ask the page itself;
  // OnSelChanging does so through CanLeavePage.
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == TCN_SELCHANGING) {
    *result = OnSelChanging();
    return TRUE;
  }
  return CTabCtrl::OnChildNotify(message, wParam, lParam, result);
}

LRESULT COutTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TCM_SETCURSEL: return OnSetCurSel(static_cast<int>(wParam));
    case WM_KEYDOWN: return OnKeyDown(wParam, lParam);
  }
  return CTabCtrl::WindowProc(message, wParam, lParam);
}

void COutTabCtrl::DrawItem(DRAWITEMSTRUCT* item) {
  if (!item || item->CtlType != ODT_TAB) return;
  const int index = static_cast<int>(item->itemID);
  char text[256] = "";
  TCITEMA tab = {};
  tab.mask = TCIF_TEXT | TCIF_IMAGE;
  tab.pszText = text;
  tab.cchTextMax = sizeof text;
  if (!GetItem(index, &tab)) return;
  HDC dc = item->hDC;
  RECT rect = item->rcItem;
  FillRect(dc, &rect, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1)));
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  if (selected) {
    rect.left += 7;
  } else {
    rect.left += 4;
    rect.top += 2;
  }
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const bool enabled = IsTabEnabled(index) != FALSE;
  HIMAGELIST images = GetImageList();
  if (images && tab.iImage >= 0) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    if (enabled) {
      ImageList_Draw(images, tab.iImage, dc, rect.left, rect.top + (selected ? 3 : 0), ILD_TRANSPARENT);
    } else {
      // The disabled look needs an icon handle, which ImageList_GetIcon creates and the caller
      // must destroy.
      HICON icon = ImageList_GetIcon(images, tab.iImage, ILD_NORMAL);
      DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, rect.left, rect.top, cx, cy,
                 DST_ICON | DSS_DISABLED);
      if (icon) DestroyIcon(icon);
    }
    rect.left += cx + 2;
  }
  const UINT format = DT_SINGLELINE | DT_VCENTER;
  if (enabled) {
    const COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, text, -1, &rect, format);
    SetTextColor(dc, old);
  } else {
    // Light text one pixel down and right, then grey text over it, gives the engraved look; in the
    // other order the light copy would cover the grey.
    RECT shadow = rect;
    OffsetRect(&shadow, 1, 1);
    const COLORREF old = SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextA(dc, text, -1, &shadow, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text, -1, &rect, format);
    SetTextColor(dc, old);
  }
  SetBkMode(dc, oldMode);
}

IMPLEMENT_DYNAMIC(COutTreeCtrl, CTreeCtrl)

COutTreeCtrl::~COutTreeCtrl() {
  if (m_hWnd) UnsubclassWindow();
}

LRESULT COutTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_LBUTTONDBLCLK) return CTreeCtrl::WindowProc(message, wParam, lParam);
  // The control handles the click first, so its own selecting and expanding are done before the
  // page hears of the leaf.
  const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
  POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  HTREEITEM item = HitTest(point);
  if (!item || ItemHasChildren(item)) return result;
  CWnd* page = CWnd::FromHandle(::GetParent(m_hWnd));
  // The cast crosses from CWnd to an unrelated interface, so it needs the page's real C++ object;
  // a page that does not implement the interface gives null and is left alone.
  if (COutTreeLeafTarget* target = dynamic_cast<COutTreeLeafTarget*>(page)) target->OnTreeLeafDoubleClick(item);
  return result;
}
