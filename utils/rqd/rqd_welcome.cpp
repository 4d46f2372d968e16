// The welcome form: a rich-text page shown on the spreadsheet and its books.
#include "rqd_panes.h"
#include "tiffek_res.h"

IMPLEMENT_DYNCREATE(CWelcomeView, CFormView)

// The page fills the form but for the template's margins, and follows its size.
BOOL CWelcomeView::CreateChildWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  rqdEnsureRichEdit();
  if (!CFormView::CreateChildWindow(style, rect, parent, id)) return FALSE;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  m_size = SIZE{client.right, client.bottom};
  if (m_text.Attach(IDC_RQD_WELCOME_TEXT, this)) m_fill.Attach(m_text.m_hWnd, this);
  return TRUE;
}

void CWelcomeView::ShowWelcome(HTREEITEM) { rqdStreamPage(m_text, "IDS_WELCOME_TEXT"); }

LRESULT CWelcomeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE && wParam != SIZE_MINIMIZED) {
    m_size = SIZE{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    m_fill.Fit(m_size.cx, m_size.cy);
  }
  return CFormView::WindowProc(message, wParam, lParam);
}
