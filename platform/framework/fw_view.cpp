/*
 * Gives window objects the behaviour of views. CView turns WM_PAINT into OnPrepareDC and then
 * OnDraw, and a registered message into OnInitialUpdate. CScrollView keeps one scroll position
 * that drives the bars, the moving of the window's pixels and the origin OnDraw paints from.
 * CTreeView and CFormView sit on windows that paint themselves, so they answer the initial update
 * on their own and pass other messages to CWnd, not to CView, whose WM_PAINT branch would take the
 * painting over.
 */
#include "framework.h"

namespace {
// One slot for each window kind, shared by all objects of that class and handed out by address
// through GetSuperWndProcAddr.
WNDPROC g_treeCtrlSuper = nullptr;
WNDPROC g_treeViewSuper = nullptr;
WNDPROC g_formSuper = nullptr;

// The tree view window class must be registered before a window of it is made, so both creation
// paths call this first; repeated calls do no harm.
void InitTreeClass() {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&icc);
}

// TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; FALSE for the rest leaves
// the default handling to it.
INT_PTR CALLBACK FormDlgProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Steps over a name-or-ordinal field of a dialog template.
const WORD* SkipNameOrOrdinal(const WORD* p) {
  // 0xFFFF announces an ordinal in the following word, so the field is two words long. Otherwise
  // it is a zero-terminated string, and an empty one is a single zero word.
  if (*p == 0xFFFF) return p + 2;
  while (*p) ++p;
  return p + 1;
}

const WORD* AlignDword(const WORD* p) {
  // Rounds up to a multiple of four: an address ending in 6 becomes 8, and one ending in 8 stays.
  return reinterpret_cast<const WORD*>((reinterpret_cast<UINT_PTR>(p) + 3) & ~static_cast<UINT_PTR>(3));
}

// Gives each control of an extended template the help id the template names, where the
// dialog manager did not (controls without one keep 0).
void ApplyTemplateHelpIds(HWND form, UINT templateId) {
  HINSTANCE module = fwGetResourceHandle();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(5));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const WORD* p = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
  // Version 1 followed by 0xFFFF marks an extended template; the older form has no help ids for
  // its controls.
  if (!p || p[0] != 1 || p[1] != 0xFFFF) return;
  const DWORD size = SizeofResource(module, found);
  const BYTE* end = reinterpret_cast<const BYTE*>(p) + size;
  // The offsets count 16-bit words: the style is at byte 12, the item count at byte 16, and the
  // menu field starts at byte 26, after the position and size.
  const DWORD style = *reinterpret_cast<const DWORD*>(p + 6);
  const int items = p[8];
  p = SkipNameOrOrdinal(SkipNameOrOrdinal(p + 13));  // menu, class
  while (*p) ++p;                                     // title
  ++p;
  // The font fields exist only with this style bit; skipping them without it would put every item
  // at the wrong place.
  if (style & DS_SETFONT) {
    p += 3;  // point size, weight, italic and character set
    while (*p) ++p;
    ++p;
  }
  for (int i = 0; i < items; ++i) {
    // Each item starts on a four-byte boundary, whatever the length of the strings and data before
    // it.
    p = AlignDword(p);
    // The fixed part of an item is 24 bytes, with the help id at byte 0 and the control id at byte
    // 20.
    if (reinterpret_cast<const BYTE*>(p) + 24 > end) return;
    const DWORD help = *reinterpret_cast<const DWORD*>(p);
    const DWORD id = *reinterpret_cast<const DWORD*>(p + 10);
    p = SkipNameOrOrdinal(SkipNameOrOrdinal(p + 12));  // class, title
    // The first word is the byte count of the data behind it: a count of 0 moves on 2 bytes, a
    // count of 4 moves on 6.
    p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p + 1) + *p);  // creation data
    HWND control = GetDlgItem(form, static_cast<int>(id));
    // A help id already set is kept. Items that share a control id lead to the same window, so the
    // first non-zero help id stays.
    if (help && control && !GetWindowContextHelpId(control)) SetWindowContextHelpId(control, help);
  }
}
}  // namespace

IMPLEMENT_DYNAMIC(CView, CWnd)

UINT CView::InitialUpdateMessage() {
  // Windows returns the same number for the same name, but only at run time, so the window
  // procedures compare it with an if and not a case label.
  static const UINT message = RegisterWindowMessageA("QorFwInitialUpdate");
  return message;
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    // A change of size repaints the whole view. A system colour passed as a brush needs the added
    // 1.
    if (!fwRegisterWndClass("QorFwView", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)))
      return FALSE;
    cs.lpszClass = "QorFwView";
  }
  return TRUE;
}

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    CPaintDC dc(m_hWnd);
    OnPrepareDC(&dc);
    OnDraw(&dc);
    return 0;
  }
  if (message == InitialUpdateMessage()) {
    OnInitialUpdate();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNAMIC(CScrollView, CView)

void CScrollView::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line) {
  (void)mapMode;
  m_total = total;
  // Defaults build on each other: a total of 1000 gives a page of 100 and a line of 10. A total of
  // 50 gives a page of 5 and a line of 0, which is raised to 1 so that a line step still moves.
  m_page = SIZE{page.cx > 0 ? page.cx : total.cx / 10, page.cy > 0 ? page.cy : total.cy / 10};
  m_line = SIZE{line.cx > 0 ? line.cx : m_page.cx / 10, line.cy > 0 ? line.cy : m_page.cy / 10};
  if (m_line.cx < 1) m_line.cx = 1;
  if (m_line.cy < 1) m_line.cy = 1;
  // Before the window exists the sizes are only stored; WM_SIZE sets the bars later.
  if (m_hWnd) UpdateBars();
}

void CScrollView::ScrollToPosition(POINT pt) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // The furthest offset that still fills the window: total 500 in a client width of 200 gives 300.
  // Content that fits is held at 0.
  const LONG maxX = m_total.cx > client.right ? m_total.cx - client.right : 0;
  const LONG maxY = m_total.cy > client.bottom ? m_total.cy - client.bottom : 0;
  pt.x = pt.x < 0 ? 0 : pt.x > maxX ? maxX : pt.x;
  pt.y = pt.y < 0 ? 0 : pt.y > maxY ? maxY : pt.y;
  if (pt.x == m_position.x && pt.y == m_position.y) return;
  ::ScrollWindow(m_hWnd, m_position.x - pt.x, m_position.y - pt.y, nullptr, nullptr);
  // Stored after ScrollWindow, which needs the old position for its distance, and before the
  // uncovered strip is painted from the new one.
  m_position = pt;
  SetScrollPos(m_hWnd, SB_HORZ, pt.x, TRUE);
  SetScrollPos(m_hWnd, SB_VERT, pt.y, TRUE);
}

void CScrollView::UpdateBars() {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  // The range ends at the last pixel. With total 500 and page 200 the thumb stops at 499 - 200 + 1
  // = 300, the same limit ScrollToPosition applies.
  info.nMax = m_total.cx > 0 ? m_total.cx - 1 : 0;
  info.nPage = client.right;
  SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
  info.nMax = m_total.cy > 0 ? m_total.cy - 1 : 0;
  info.nPage = client.bottom;
  SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  // Clamps the old position again: at 300 of 500, a client that grows from 200 to 300 pulls it
  // back to 200.
  ScrollToPosition(m_position);
}

void CScrollView::OnScroll(int bar, UINT code) {
  SCROLLINFO info = {sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(m_hWnd, bar, &info);
  const LONG line = bar == SB_HORZ ? m_line.cx : m_line.cy;
  const LONG page = bar == SB_HORZ ? m_page.cx : m_page.cy;
  LONG pos = bar == SB_HORZ ? m_position.x : m_position.y;
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    // nTrackPos holds the full 32-bit position; the one packed in wParam has 16 bits.
    case SB_THUMBPOSITION: pos = info.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    // Lies beyond the last valid offset; ScrollToPosition clamps it.
    case SB_BOTTOM: pos = info.nMax; break;
    default: return;
  }
  ScrollToPosition(bar == SB_HORZ ? POINT{pos, m_position.y} : POINT{m_position.x, pos});
}

// A negative origin moves the content up and left: at position 300, content pixel 300 is drawn at
// client pixel 0.
void CScrollView::OnPrepareDC(CDC* dc) { SetViewportOrgEx(*dc, -m_position.x, -m_position.y, nullptr); }

LRESULT CScrollView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: UpdateBars(); return 0;
    case WM_HSCROLL: OnScroll(SB_HORZ, LOWORD(wParam)); return 0;
    case WM_VSCROLL: OnScroll(SB_VERT, LOWORD(wParam)); return 0;
  }
  return CView::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitTreeClass();
  return CWnd::Create(WC_TREEVIEWA, nullptr, style, rect, parent, id);
}

WNDPROC* CTreeCtrl::GetSuperWndProcAddr() { return &g_treeCtrlSuper; }

HTREEITEM CTreeCtrl::InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state,
                                UINT stateMask, LPARAM data, HTREEITEM parent, HTREEITEM insertAfter) {
  TVINSERTSTRUCTA insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = insertAfter;
  // The mask decides which fields the control reads, so the zeros the shorter overloads pass for
  // the others have no effect.
  insert.item.mask = mask;
  insert.item.pszText = const_cast<char*>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.state = state;
  insert.item.stateMask = stateMask;
  insert.item.lParam = data;
  return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM insertAfter) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0,
                    parent, insertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM insertAfter) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, insertAfter);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEMA tvi = {};
  tvi.mask = TVIF_PARAM;
  tvi.hItem = item;
  // A failed read also gives 0, so callers cannot tell it from stored data of 0.
  return TreeView_GetItem(m_hWnd, &tvi) ? static_cast<DWORD_PTR>(tvi.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEMA tvi = {};
  tvi.mask = TVIF_PARAM;
  tvi.hItem = item;
  tvi.lParam = static_cast<LPARAM>(data);
  return TreeView_SetItem(m_hWnd, &tvi);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  char text[1024] = "";
  TVITEMA tvi = {};
  tvi.mask = TVIF_TEXT;
  tvi.hItem = item;
  tvi.pszText = text;
  tvi.cchTextMax = sizeof text;
  // The control may point pszText at text of its own in place of filling the buffer, so the result
  // is taken from the structure. Text copied into the buffer is cut at 1023 bytes.
  return TreeView_GetItem(m_hWnd, &tvi) && tvi.pszText ? CString(tvi.pszText) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
  TVITEMA tvi = {};
  tvi.mask = TVIF_TEXT;
  tvi.hItem = item;
  tvi.pszText = const_cast<char*>(text);
  return TreeView_SetItem(m_hWnd, &tvi);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEMA tvi = {};
  tvi.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tvi.hItem = item;
  // On failure both outputs keep their old values.
  if (!TreeView_GetItem(m_hWnd, &tvi)) return FALSE;
  image = tvi.iImage;
  selectedImage = tvi.iSelectedImage;
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  TVITEMA tvi = {};
  tvi.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tvi.hItem = item;
  tvi.iImage = image;
  tvi.iSelectedImage = selectedImage;
  return TreeView_SetItem(m_hWnd, &tvi);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const {
  // The macro passes the item handle inside rect, so rect must be writable memory even before the
  // answer arrives.
  return TreeView_GetItemRect(m_hWnd, item, rect, textOnly);
}

HTREEITEM CTreeCtrl::HitTest(POINT pt, UINT* flags) const {
  TVHITTESTINFO hit = {};
  hit.pt = pt;
  HTREEITEM item = TreeView_HitTest(m_hWnd, &hit);
  if (flags) *flags = hit.flags;
  return item;
}

IMPLEMENT_DYNAMIC(CTreeView, CView)

CTreeCtrl& CTreeView::GetTreeCtrl() {
  // m_tree only borrows the view's handle; setting it on each call makes it right as soon as the
  // window exists.
  m_tree.m_hWnd = m_hWnd;
  return m_tree;
}

BOOL CTreeView::PreCreateWindow(CREATESTRUCT& cs) {
  InitTreeClass();
  if (!cs.lpszClass) cs.lpszClass = WC_TREEVIEWA;
  return TRUE;
}

WNDPROC* CTreeView::GetSuperWndProcAddr() { return &g_treeViewSuper; }

// The control paints itself; only the initial update is the view's.
LRESULT CTreeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == InitialUpdateMessage()) {
    OnInitialUpdate();
    return 0;
  }
  // The borrowed handle is dropped before the base call, because the view, and m_tree with it, may
  // be deleted by the time that returns.
  if (message == WM_NCDESTROY) m_tree.m_hWnd = nullptr;
  return CWnd::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNAMIC(CFormView, CView)

BOOL CFormView::Create(const char*, const char*, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (m_hWnd || !parent || !parent->m_hWnd) return FALSE;
  HWND hwnd = CreateDialogParamA(fwGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), parent->m_hWnd,
                                 FormDlgProc, 0);
  if (!hwnd) return FALSE;
  // The template must describe a child window. If it does not, or subclassing fails, the new
  // dialog is destroyed so that no stray window remains.
  if (!(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) || !SubclassWindow(hwnd)) {
    ::DestroyWindow(hwnd);
    return FALSE;
  }
  // Measured before the move below, which replaces the template's size with that of rect.
  RECT made;
  ::GetWindowRect(hwnd, &made);
  m_templateSize = SIZE{made.right - made.left, made.bottom - made.top};
  // The id lets a parent find the form with GetDlgItem, as CSplitterWnd::GetPaneWindow does for
  // its panes.
  SetWindowLongPtrA(hwnd, GWLP_ID, static_cast<LONG_PTR>(id));
  ::SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ApplyTemplateHelpIds(hwnd, m_nIDTemplate);
  if (style & WS_VISIBLE) ::ShowWindow(hwnd, SW_SHOWNORMAL);
  return TRUE;
}

BOOL CFormView::CreateChildWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return Create(nullptr, nullptr, style, rect, parent, id);
}

WNDPROC* CFormView::GetSuperWndProcAddr() { return &g_formSuper; }

BOOL CFormView::PreTranslateMessage(MSG* msg) {
  // Only keyboard messages are offered to the dialog manager, for Tab, arrow keys and mnemonics.
  // TRUE means it has already processed the message, so it must not be dispatched again.
  return msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && IsDialogMessageA(m_hWnd, msg);
}

BOOL CFormView::OnHelpInfo(const HELPINFO* info) {
  // The caller's structure is const, so the id is filled in on a copy. A control's own id wins,
  // then the id that came in, then the form's: with 0, 0 and 40 the parent receives 40.
  HELPINFO forward = *info;
  if (forward.iContextType == HELPINFO_WINDOW && forward.hItemHandle != m_hWnd) {
    const DWORD control = GetWindowContextHelpId(static_cast<HWND>(forward.hItemHandle));
    if (control) forward.dwContextId = control;
  }
  if (!forward.dwContextId) forward.dwContextId = GetWindowContextHelpId(m_hWnd);
  HWND parent = ::GetParent(m_hWnd);
  // SendMessage returns only after the parent has handled the message, so passing the address of a
  // local is enough.
  if (parent) ::SendMessageA(parent, WM_HELP, 0, reinterpret_cast<LPARAM>(&forward));
  return TRUE;
}

// The dialog's own procedure paints and runs the controls; the view adds help and the
// initial update.
LRESULT CFormView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == InitialUpdateMessage()) {
    OnInitialUpdate();
    return 0;
  }
  // Does not reach the base, since the default handling of WM_HELP would send it to the parent a
  // second time.
  if (message == WM_HELP) return OnHelpInfo(reinterpret_cast<const HELPINFO*>(lParam));
  return CWnd::WindowProc(message, wParam, lParam);
}
