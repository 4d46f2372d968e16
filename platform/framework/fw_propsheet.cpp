/*
 * Runs property sheets on the Windows property-sheet control, modal or modeless, and ties the
 * control's windows to sheet and page objects. DoModal and Create both fill the descriptions with
 * PrepareHeader, publish the sheet in t_sheetInit and call PropertySheetA. During that call
 * SheetCallback finds its sheet through t_sheetInit, while PageProc finds its page in the
 * description's lParam; whichever comes first attaches the sheet window. From then on the
 * control's notifications arrive in the page's WindowProc, which turns them into virtual calls and
 * sets the m_bApplied flag that DoModal reads. Pages are held as plain pointers and must outlive
 * the sheet's use of them.
 */
#include "framework.h"

namespace {
// The sheet whose modal run is starting on this thread: the control's callback names no
// object.
thread_local CPropertySheet* t_sheetInit = nullptr;

// Tells the control the answer of a notification both ways a dialog can.
LRESULT answer(HWND page, LRESULT result) {
  SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
  return result;
}
}  // namespace

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT templateId, HINSTANCE module) : CDialog(templateId, nullptr, module) {
  m_psp.dwSize = sizeof m_psp;
}

// The static slot is shared by all page objects and is separate from the slot of the sheets, whose
// windows have another procedure underneath.
WNDPROC* CPropertyPage::GetSuperWndProcAddr() {
  static WNDPROC super = nullptr;
  return &super;
}

BOOL CPropertyPage::OnInitDialog() { return CDialog::OnInitDialog(); }

BOOL CPropertyPage::OnSetActive() { return TRUE; }

// UpdateData(TRUE) moves the control contents into the members; when it reports failure, the FALSE
// travels through PSN_KILLACTIVE and the page stays in front.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

// Dialog procedure of each page. Only WM_INITDIALOG does work here, because that is when lParam
// points to the page description and the window can be joined to its object; later messages are
// handled in WindowProc.
INT_PTR CALLBACK CPropertyPage::PageProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  const PROPSHEETPAGEA* psp = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
  CPropertyPage* page = psp ? reinterpret_cast<CPropertyPage*>(psp->lParam) : nullptr;
  if (!page || !page->AttachDialog(hwnd)) return TRUE;
  // The first page can come before the control's own initialised callback.
  if (page->m_pSheet && !page->m_pSheet->m_hWnd) page->m_pSheet->AttachSheet(::GetParent(hwnd));
  // Runs after the sheet is attached, so a page's OnInitDialog can already use the sheet's window
  // through GetSheet().
  return page->OnInitDialog();
}

LRESULT CPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam) {
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // Only notifications from the sheet itself are taken; those of the page's own child controls
    // fall through to CWnd.
    if (hdr->hwndFrom == ::GetParent(m_hWnd)) {
      switch (hdr->code) {
        // The control expects 0 to accept the activation and -1 to refuse it, so the BOOL cannot
        // be passed on as it is.
        case PSN_SETACTIVE: return answer(m_hWnd, OnSetActive() ? 0 : -1);
        // Here the sense is reversed: the control reads TRUE as "do not leave", so a FALSE from
        // OnKillActive becomes TRUE.
        case PSN_KILLACTIVE: return answer(m_hWnd, OnKillActive() ? FALSE : TRUE);
        case PSN_APPLY:
          if (!OnApply()) return answer(m_hWnd, PSNRET_INVALID_NOCHANGEPAGE);
          // One accepted page is enough to set the flag; DoModal turns it into IDOK when EndDialog
          // left no result.
          if (m_pSheet) m_pSheet->m_bApplied = TRUE;
          return answer(m_hWnd, PSNRET_NOERROR);
        case PSN_RESET: OnCancel(); return answer(m_hWnd, 0);
      }
    }
  }
  // Buttons of the sheet are not the page's: skip the dialog's OK and Cancel handling.
  return CWnd::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_pParentWnd(parent), m_caption(caption) {
  m_psh.dwSize = sizeof m_psh;
  m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
  m_psh.nStartPage = selectPage;
}

WNDPROC* CPropertySheet::GetSuperWndProcAddr() {
  static WNDPROC super = nullptr;
  return &super;
}

// Only records the page and its back pointer. The control learns of pages when PrepareHeader runs,
// so add them before DoModal or Create. A null page is ignored.
void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  page->m_pSheet = this;
  m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_pages[static_cast<size_t>(i)] == page) return i;
  return -1;
}

void CPropertySheet::AttachSheet(HWND hwnd) {
  // Both PageProc and SheetCallback lead here; the m_hWnd test lets the first one win, so
  // OnInitDialog is not run twice for one window.
  if (m_hWnd || !hwnd) return;
  if (!SubclassWindow(hwnd)) return;
  if (m_bModeless) {
    DropStandardButtons();
    // The window was created before it was subclassed, so its creation message has passed.
    // OnCreate gets a structure rebuilt from the live window instead, with the size that remains
    // after DropStandardButtons.
    CREATESTRUCT cs = {};
    cs.hwndParent = ::GetParent(hwnd);
    cs.style = static_cast<LONG>(::GetWindowLongPtrA(hwnd, GWL_STYLE));
    cs.dwExStyle = static_cast<DWORD>(::GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
    RECT r;
    ::GetWindowRect(hwnd, &r);
    cs.x = r.left;
    cs.y = r.top;
    cs.cx = r.right - r.left;
    cs.cy = r.bottom - r.top;
    cs.lpszName = m_caption;
    OnCreate(&cs);
  }
  OnInitDialog();
}

void CPropertySheet::DropStandardButtons() {
  static const int kButtons[] = {IDOK, IDCANCEL, 0x3021 /* Apply */, IDHELP};
  // Becomes the top of the highest visible button, in sheet coordinates. 0 means that none was
  // visible, and then the window keeps its height.
  int top = 0;
  for (int id : kButtons) {
    HWND button = ::GetDlgItem(m_hWnd, id);
    if (!button) continue;
    RECT r;
    ::GetWindowRect(button, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // The sheet itself may not be shown yet: the button's own style says whether it shows.
    const bool shown = (::GetWindowLongPtrA(button, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown && (top == 0 || r.top < top)) top = r.top;
    ::ShowWindow(button, SW_HIDE);
    ::EnableWindow(button, FALSE);
  }
  HWND tab = GetTabControl();
  if (!tab || top == 0) return;
  RECT tabRect, client, window;
  ::GetWindowRect(tab, &tabRect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&tabRect), 2);
  ::GetClientRect(m_hWnd, &client);
  ::GetWindowRect(m_hWnd, &window);
  // Below the tabs stays the margin left of them.
  const int drop = client.bottom - (tabRect.bottom + tabRect.left);
  if (drop <= 0) return;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - drop,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CALLBACK CPropertySheet::SheetCallback(HWND hwnd, UINT message, LPARAM lParam) {
  // Null outside DoModal and Create; the callback then leaves the control's defaults alone.
  CPropertySheet* sheet = t_sheetInit;
  if (!sheet) return 0;
  if (message == PSCB_INITIALIZED) sheet->AttachSheet(hwnd);
  // Before the window exists its template can still be changed in memory, so the caller's styles
  // are in force from creation on.
  if (message == PSCB_PRECREATE && sheet->m_bModeless && lParam) {
    // The control's template: its font flags stay, as the font description follows them.
    const DWORD keep = DS_SETFONT | DS_FIXEDSYS;
    auto* words = reinterpret_cast<WORD*>(lParam);
    DWORD* style;
    DWORD* exStyle;
    // The two template layouts keep the styles in different places and in opposite order. In the
    // extended one the second word is 0xFFFF, the extended style starts at byte 8 and the style at
    // byte 12; in the plain one they start at bytes 4 and 0.
    if (words[1] == 0xFFFF) {  // extended template: version, signature, help id, ex style, style
      exStyle = reinterpret_cast<DWORD*>(words + 4);
      style = reinterpret_cast<DWORD*>(words + 6);
    } else {
      style = reinterpret_cast<DWORD*>(words);
      exStyle = reinterpret_cast<DWORD*>(words + 2);
    }
    *style = sheet->m_modelessStyle | (*style & keep);
    *exStyle = sheet->m_modelessExStyle;
  }
  return 0;
}

// Fills psh and psp from the sheet's and pages' own settings. psh points into psp and into
// m_caption, so the caller must keep the vector alive and unchanged until PropertySheetA returns.
void CPropertySheet::PrepareHeader(PROPSHEETHEADERA& psh, std::vector<PROPSHEETPAGEA>& psp) {
  for (CPropertyPage* page : m_pages) {
    PROPSHEETPAGEA p = page->m_psp;
    p.dwSize = sizeof p;
    // The template is named by resource id below, so a flag saying that it lies in memory must not
    // survive from m_psp.
    p.dwFlags &= ~static_cast<DWORD>(PSP_DLGINDIRECT);
    p.hInstance = page->m_hTemplateModule ? page->m_hTemplateModule : fwGetResourceHandle();
    p.pszTemplate = MAKEINTRESOURCEA(page->m_nIDTemplate);
    p.pfnDlgProc = CPropertyPage::PageProc;
    // The way back from the window to the object: PageProc reads this pointer during
    // WM_INITDIALOG.
    p.lParam = reinterpret_cast<LPARAM>(page);
    psp.push_back(p);
  }
  psh = m_psh;
  psh.dwSize = sizeof psh;
  psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_USECALLBACK;
  // Cleared for both kinds of sheet; Create sets it again after this call.
  psh.dwFlags &= ~static_cast<DWORD>(PSH_MODELESS);
  psh.hwndParent = m_pParentWnd ? m_pParentWnd->m_hWnd : m_psh.hwndParent;
  psh.hInstance = fwGetResourceHandle();
  psh.pszCaption = m_caption;
  psh.nPages = static_cast<UINT>(psp.size());
  // A start page beyond the last one falls back to the first: with 3 pages, index 3 becomes 0.
  // Only the copy is changed, m_psh keeps its value.
  if (psh.nStartPage >= psh.nPages) psh.nStartPage = 0;
  // Taken after the last push_back, since growing the vector can move its storage.
  psh.ppsp = psp.data();
  psh.pfnCallback = SheetCallback;
}

INT_PTR CPropertySheet::DoModal() {
  if (m_pages.empty() || m_hWnd) return -1;
  std::vector<PROPSHEETPAGEA> psp;
  PROPSHEETHEADERA psh;
  m_bModeless = FALSE;
  PrepareHeader(psh, psp);
  m_nEndResult = 0;
  m_bApplied = FALSE;
  // A handler can run another sheet while this one is open, so the previous pointer is put back
  // afterwards instead of null.
  CPropertySheet* outer = t_sheetInit;
  t_sheetInit = this;
  const INT_PTR run = PropertySheetA(&psh);
  t_sheetInit = outer;
  // The control destroyed the windows; an object still attached lets go of its window.
  for (CPropertyPage* page : m_pages)
    if (page->m_hWnd && !IsWindow(page->m_hWnd)) page->m_hWnd = nullptr;
  if (run < 0) return -1;
  // 0 stands for "EndDialog gave nothing", so EndDialog(0) falls through to the answer from
  // m_bApplied.
  if (m_nEndResult) return m_nEndResult;
  return m_bApplied ? IDOK : IDCANCEL;
}

// Returns while the sheet is still open, so the sheet and its pages must live on until the window
// is destroyed. A sheet with no pages or with a window already is refused.
BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle) {
  if (m_pages.empty() || m_hWnd) return FALSE;
  if (parent) m_pParentWnd = parent;
  std::vector<PROPSHEETPAGEA> psp;
  PROPSHEETHEADERA psh;
  m_bModeless = TRUE;
  m_modelessStyle = style;
  if (style == static_cast<DWORD>(-1)) m_modelessStyle = kDefaultModelessStyle;
  m_modelessExStyle = exStyle;
  PrepareHeader(psh, psp);
  psh.dwFlags |= PSH_MODELESS;
  CPropertySheet* outer = t_sheetInit;
  t_sheetInit = this;
  const INT_PTR made = PropertySheetA(&psh);
  t_sheetInit = outer;
  // Success needs both a window from the control and a sheet object attached to it. A window
  // without its object is destroyed, as nothing here could manage it.
  if (made <= 0 || !m_hWnd) {
    if (made > 0 && ::IsWindow(reinterpret_cast<HWND>(made))) ::DestroyWindow(reinterpret_cast<HWND>(made));
    m_bModeless = FALSE;
    return FALSE;
  }
  return TRUE;
}

void CPropertySheet::EndDialog(int result) {
  m_nEndResult = result;
  if (m_hWnd) ::DestroyWindow(m_hWnd);
}

int CPropertySheet::GetActiveIndex() const {
  if (!m_hWnd) return 0;
  HWND tab = GetTabControl();
  return tab ? static_cast<int>(::SendMessageA(tab, TCM_GETCURSEL, 0, 0)) : 0;
}

// Without a window this is the page that will open first, or null when the start index is out of
// range. With one, the control's current page window is matched against the attached pages.
CPropertyPage* CPropertySheet::GetActivePage() const {
  if (!m_hWnd) return GetPage(static_cast<int>(m_psh.nStartPage));
  HWND page = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd && p->m_hWnd == page) return p;
  return nullptr;
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  // Before the window exists the choice is stored as the start page, which PrepareHeader copies
  // later.
  if (!m_hWnd) {
    m_psh.nStartPage = static_cast<UINT>(index);
    return TRUE;
  }
  return static_cast<BOOL>(::SendMessageA(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(index), 0));
}

void CPropertySheet::SetTitle(const char* title) {
  m_caption = title;
  if (m_hWnd) ::SendMessageA(m_hWnd, PSM_SETTITLEA, 0, reinterpret_cast<LPARAM>(title));
}

HWND CPropertySheet::GetTabControl() const {
  return m_hWnd ? reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0)) : nullptr;
}

void CPropertySheet::EnableOK(BOOL enable) {
  HWND ok = m_hWnd ? ::GetDlgItem(m_hWnd, IDOK) : nullptr;
  if (ok) ::EnableWindow(ok, enable);
}

void CPropertySheet::ShowButton(int id, BOOL show) {
  HWND button = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
  if (button) ::ShowWindow(button, show ? SW_SHOW : SW_HIDE);
}

void CPropertySheet::SetButtonText(int id, const char* text) {
  HWND button = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
  if (button) ::SetWindowTextA(button, text);
}

// When several pages share a template, the one added last is found.
int CPropertySheet::FindPageByTemplate(UINT templateId) const {
  for (int i = GetPageCount() - 1; i >= 0; --i)
    if (m_pages[static_cast<size_t>(i)]->m_nIDTemplate == templateId) return i;
  return -1;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM) {
  if (LOWORD(wParam) == IDHELP && HIWORD(wParam) == BN_CLICKED) {
    OnHelp();
    return TRUE;
  }
  return FALSE;
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // OnCommand comes before everything else, in modal sheets too; returning TRUE keeps the command
  // from the control.
  if (message == WM_COMMAND && OnCommand(wParam, lParam)) return 0;
  if (m_bModeless) {
    switch (message) {
      // The control would cancel or apply and leave an empty window; a modeless sheet closes
      // as a window does, and Enter without a default button of the owner does nothing.
      case WM_SYSCOMMAND:
        // The low four bits of a WM_SYSCOMMAND code are used by the system and must be masked off
        // before comparing.
        if ((wParam & 0xFFF0) != SC_CLOSE) break;
        ::SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
        return 0;
      case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
          ::SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
          return 0;
        }
        // Swallowed so that the control does not act on its hidden buttons. A Help click gets this
        // far only when an OnCommand override returned FALSE for it.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == 0x3021 || LOWORD(wParam) == IDHELP) return 0;
        break;
      case WM_CLOSE: ::DestroyWindow(m_hWnd); return 0;
      case WM_NCDESTROY: {
        // The base goes first so that the window's teardown is finished before page handles are
        // tested. Clearing m_bModeless comes last, as the sheet is then ready for another run.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // The control destroyed the pages with it.
        for (CPropertyPage* page : m_pages)
          if (page->m_hWnd && !IsWindow(page->m_hWnd)) page->m_hWnd = nullptr;
        m_bModeless = FALSE;
        return result;
      }
    }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
