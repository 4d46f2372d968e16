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

WNDPROC* CPropertyPage::GetSuperWndProcAddr() {
  static WNDPROC super = nullptr;
  return &super;
}

BOOL CPropertyPage::OnInitDialog() { return CDialog::OnInitDialog(); }

BOOL CPropertyPage::OnSetActive() { return TRUE; }

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

INT_PTR CALLBACK CPropertyPage::PageProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  const PROPSHEETPAGEA* psp = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
  CPropertyPage* page = psp ? reinterpret_cast<CPropertyPage*>(psp->lParam) : nullptr;
  if (!page || !page->AttachDialog(hwnd)) return TRUE;
  // The first page can come before the control's own initialised callback.
  if (page->m_pSheet && !page->m_pSheet->m_hWnd) page->m_pSheet->AttachSheet(::GetParent(hwnd));
  return page->OnInitDialog();
}

LRESULT CPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam) {
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr->hwndFrom == ::GetParent(m_hWnd)) {
      switch (hdr->code) {
        case PSN_SETACTIVE: return answer(m_hWnd, OnSetActive() ? 0 : -1);
        case PSN_KILLACTIVE: return answer(m_hWnd, OnKillActive() ? FALSE : TRUE);
        case PSN_APPLY:
          if (!OnApply()) return answer(m_hWnd, PSNRET_INVALID_NOCHANGEPAGE);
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
  if (m_hWnd || !hwnd) return;
  if (SubclassWindow(hwnd)) OnInitDialog();
}

int CALLBACK CPropertySheet::SheetCallback(HWND hwnd, UINT message, LPARAM) {
  if (message == PSCB_INITIALIZED && t_sheetInit) t_sheetInit->AttachSheet(hwnd);
  return 0;
}

INT_PTR CPropertySheet::DoModal() {
  if (m_pages.empty() || m_hWnd) return -1;
  std::vector<PROPSHEETPAGEA> psp;
  for (CPropertyPage* page : m_pages) {
    PROPSHEETPAGEA p = page->m_psp;
    p.dwSize = sizeof p;
    p.dwFlags &= ~static_cast<DWORD>(PSP_DLGINDIRECT);
    p.hInstance = page->m_hTemplateModule ? page->m_hTemplateModule : fwGetResourceHandle();
    p.pszTemplate = MAKEINTRESOURCEA(page->m_nIDTemplate);
    p.pfnDlgProc = CPropertyPage::PageProc;
    p.lParam = reinterpret_cast<LPARAM>(page);
    psp.push_back(p);
  }
  PROPSHEETHEADERA psh = m_psh;
  psh.dwSize = sizeof psh;
  psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_USECALLBACK;
  psh.dwFlags &= ~static_cast<DWORD>(PSH_MODELESS);
  psh.hwndParent = m_pParentWnd ? m_pParentWnd->m_hWnd : m_psh.hwndParent;
  psh.hInstance = fwGetResourceHandle();
  psh.pszCaption = m_caption;
  psh.nPages = static_cast<UINT>(psp.size());
  if (psh.nStartPage >= psh.nPages) psh.nStartPage = 0;
  psh.ppsp = psp.data();
  psh.pfnCallback = SheetCallback;
  m_nEndResult = 0;
  m_bApplied = FALSE;
  CPropertySheet* outer = t_sheetInit;
  t_sheetInit = this;
  const INT_PTR run = PropertySheetA(&psh);
  t_sheetInit = outer;
  // The control destroyed the windows; an object still attached lets go of its window.
  for (CPropertyPage* page : m_pages)
    if (page->m_hWnd && !IsWindow(page->m_hWnd)) page->m_hWnd = nullptr;
  if (run < 0) return -1;
  if (m_nEndResult) return m_nEndResult;
  return m_bApplied ? IDOK : IDCANCEL;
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

CPropertyPage* CPropertySheet::GetActivePage() const {
  if (!m_hWnd) return GetPage(static_cast<int>(m_psh.nStartPage));
  HWND page = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd && p->m_hWnd == page) return p;
  return nullptr;
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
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
  if (message == WM_COMMAND && OnCommand(wParam, lParam)) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}
