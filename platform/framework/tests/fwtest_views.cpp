/*
 * Builds the panes of the window tests: views that log each message, a tree that logs command ids
 * and its own notifications, and a tile made by the class factory. The tile's window class and its
 * factory entry go together: the class routes the first message to the framework, which then makes
 * a TTile from the entry.
 */
#include "fwtest_views.h"

#include "fwtest_res.h"

IMPLEMENT_DYNCREATE(TRecordingView, CView)
IMPLEMENT_DYNCREATE(TTile, TRecordingView)
IMPLEMENT_DYNCREATE(TTestTree, CTreeView)
IMPLEMENT_DYNCREATE(TTestForm, CFormView)

LRESULT TRecordingView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Logged before the base handles it, so messages sent during that handling land after their
  // cause.
  m_messages.push_back(message);
  return CView::WindowProc(message, wParam, lParam);
}

void TRecordingView::OnDraw(CDC* dc) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText("Plain view", &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TTile::OnDraw(CDC* dc) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  dc->FillSolidRect(client, RGB(200, 220, 240));
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText("Tile from the template", &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

BOOL TTestTree::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  return CTreeView::PreCreateWindow(cs);
}

LRESULT TTestTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    // The id is kept and the command ends here; the base never sees it.
    m_commands.push_back(LOWORD(wParam));
    return 0;
  }
  return CTreeView::WindowProc(message, wParam, lParam);
}

BOOL TTestTree::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY) return FALSE;
  m_notifications.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
  *result = 0;
  // TRUE makes the parent's WindowProc return *result without its default handling.
  return TRUE;
}

TTestForm::TTestForm() : CFormView(IDD_FWTEST_FORM) {}

BOOL fwtestRegisterClasses() {
  return fwRegisterWndClass(FWTEST_TILE_CLASS, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)) &&
         CWnd::RegisterClassFactory(FWTEST_TILE_CLASS, RUNTIME_CLASS(TTile));
}
