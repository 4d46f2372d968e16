// The composer's pane views and its splitter class.
#include "rqd_filteringview.h"
#include "rqd_filttreeview.h"
#include "rqd_views.h"

#include "rqd_layout.h"
#include "rqd_memberselectview.h"
#include "rqd_messages.h"
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_sortview.h"
#include "rqd_subsetview.h"
#include "rqd_tiles.h"

IMPLEMENT_DYNCREATE(CPropertyView, CScrollView)

namespace {

// The 3-D border a gap keeps when a pane takes the last of the space.
const int kBorder3d = 2;

std::vector<RqdPaneSize> rqdPanes(const std::vector<CSplitterWnd::CRowColInfo>& info) {
  std::vector<RqdPaneSize> panes;
  for (const CSplitterWnd::CRowColInfo& i : info) panes.push_back(RqdPaneSize{i.nMinSize, i.nIdealSize, i.nCurSize});
  return panes;
}

void rqdFillWindow(CDC* dc, HWND wnd) {
  RECT client;
  GetClientRect(wnd, &client);
  dc->FillSolidRect(client, GetSysColor(COLOR_WINDOW));
}

}  // namespace

int CRQDSplitter::MinimumWidth() const {
  if (m_cols.empty()) return 0;
  std::vector<RqdPaneSize> panes = rqdPanes(m_cols);
  return rqdSplitterMinSize(panes.data(), static_cast<int>(panes.size()), m_cxBorder, m_cxSplitter);
}

int CRQDSplitter::MinimumHeight() const {
  if (m_rows.empty()) return 0;
  std::vector<RqdPaneSize> panes = rqdPanes(m_rows);
  return rqdSplitterMinSize(panes.data(), static_cast<int>(panes.size()), m_cyBorder, m_cySplitter);
}

void CRQDSplitter::LayoutRowCol(std::vector<CRowColInfo>& info, int size, int gap) {
  std::vector<RqdPaneSize> panes = rqdPanes(info);
  rqdLayoutPanes(panes.data(), static_cast<int>(panes.size()), size, gap, kBorder3d);
  for (size_t i = 0; i < info.size(); ++i) {
    info[i].nIdealSize = panes[i].idealSize;
    info[i].nCurSize = panes[i].curSize;
  }
}

void CRQDSplitter::ClampTracker(int row, int col, RECT& tracker) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  if (row >= 0) {
    std::vector<RqdPaneSize> panes = rqdPanes(m_rows);
    int top = rqdClampBar(panes.data(), static_cast<int>(panes.size()), row, tracker.top, m_cyBorder,
                          m_cySplitter, client.bottom, true);
    OffsetRect(&tracker, 0, top - tracker.top);
  }
  if (col >= 0) {
    std::vector<RqdPaneSize> panes = rqdPanes(m_cols);
    int left = rqdClampBar(panes.data(), static_cast<int>(panes.size()), col, tracker.left, m_cxBorder,
                           m_cxSplitter, client.right, false);
    OffsetRect(&tracker, left - tracker.left, 0);
  }
}

// A position smaller than the minimum is widened, the far edge kept where the near edge moved.
void CRQDSplitter::OnWindowPosChanging(WINDOWPOS* pos) {
  if (pos->flags & SWP_NOSIZE) return;
  RECT now;
  ::GetWindowRect(m_hWnd, &now);
  MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&now), 2);
  int x = (pos->flags & SWP_NOMOVE) ? now.left : pos->x;
  int y = (pos->flags & SWP_NOMOVE) ? now.top : pos->y;
  rqdWidenPosition(now.left, MinimumWidth(), &x, &pos->cx);
  rqdWidenPosition(now.top, MinimumHeight(), &y, &pos->cy);
  if (!(pos->flags & SWP_NOMOVE)) {
    pos->x = x;
    pos->y = y;
  }
}

LRESULT CRQDSplitter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WINDOWPOSCHANGING) OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
  return CSplitterWnd::WindowProc(message, wParam, lParam);
}

// ---- property pane

void CPropertyView::OnDraw(CDC* dc) { rqdFillWindow(dc, m_hWnd); }

void CPropertyView::OnInitialUpdate() {
  SetScrollSizes(MM_TEXT, SIZE{100, 100});
  m_size = SIZE{0, 0};
}

BOOL CPropertyView::FormSize(SIZE* size) const {
  bool any = false;
  SIZE largest = {0, 0};
  for (CFormView* form : m_forms) {
    if (!form) continue;
    any = true;
    SIZE s = form->GetTemplateSize();
    if (s.cx > largest.cx) largest.cx = s.cx;
    if (s.cy > largest.cy) largest.cy = s.cy;
  }
  if (any && size) *size = largest;
  return any;
}

namespace {

// The forms in their order of creation, by index; a form whose editor has not landed has
// no class yet. The flag: the form is told the pane's size.
struct RqdFormClass {
  int index;
  const CRuntimeClass* runtime;
  bool toldSize;
};

}  // namespace

void CPropertyView::CreateForms() {
  const RqdFormClass classes[] = {
      {RQD_FORM_SUMMARY, RUNTIME_CLASS(CSummaryView), false},
      {RQD_FORM_LAYOUT, RUNTIME_CLASS(CDimensionsView), true},
      {RQD_FORM_MEMBERS, RUNTIME_CLASS(CMemberSelectView), false},
      {RQD_FORM_SUBSET, RUNTIME_CLASS(CSubsetView), true},
      {RQD_FORM_MESSAGES, RUNTIME_CLASS(CMessageView), false},
      {RQD_FORM_SORT, RUNTIME_CLASS(CSortingView), true},
      {RQD_FORM_RESTRICTIONS, RUNTIME_CLASS(CFilteringView), true},
      {RQD_FORM_FILTERING, RUNTIME_CLASS(CFiltTreeView), true},
      {RQD_FORM_WELCOME, RUNTIME_CLASS(CWelcomeView), true},
      {RQD_FORM_INFO, RUNTIME_CLASS(CInfoView), false},
  };
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  m_size = SIZE{client.right, client.bottom};
  for (const RqdFormClass& c : classes) {
    if (!c.runtime || m_forms[c.index]) continue;
    CFormView* form = static_cast<CFormView*>(c.runtime->CreateObject());
    if (!form) continue;
    if (!form->CreateChildWindow(WS_CHILD | WS_VISIBLE, client, this, 100)) {
      // A form whose window was never made is no view yet: it does not delete itself.
      delete form;
      continue;
    }
    ::ShowWindow(form->m_hWnd, SW_HIDE);
    if (c.toldSize && c.index == RQD_FORM_WELCOME) static_cast<CWelcomeView*>(form)->SetSize(client.right, client.bottom);
    if (c.toldSize && c.index == RQD_FORM_LAYOUT) static_cast<CDimensionsView*>(form)->SetSize(client.right, client.bottom);
    if (c.toldSize && c.index == RQD_FORM_SORT) static_cast<CSortingView*>(form)->SetSize(client.right, client.bottom);
    if (c.toldSize && c.index == RQD_FORM_SUBSET) static_cast<CSubsetView*>(form)->SetSize(client.right, client.bottom);
    if (c.toldSize && c.index == RQD_FORM_RESTRICTIONS)
      static_cast<CFilteringView*>(form)->SetSize(client.right, client.bottom);
    if (c.toldSize && c.index == RQD_FORM_FILTERING) static_cast<CFiltTreeView*>(form)->SetSize(client.right, client.bottom);
    m_forms[c.index] = form;
  }
  // The sorting form sets its grid up now and stays disabled until a sort node is chosen.
  if (CSortingView* sorting = static_cast<CSortingView*>(m_forms[RQD_FORM_SORT])) sorting->Initialise(nullptr, {}, {}, {}, "");
  if (CMessageView* messages = static_cast<CMessageView*>(m_forms[RQD_FORM_MESSAGES])) messages->InitMessages();
  ShowForm(RQD_FORM_SUMMARY);
}

void CPropertyView::SetForm(int index, CFormView* form) {
  if (index >= 0 && index < kForms && index != 8) m_forms[index] = form;
}

CFormView* CPropertyView::GetForm(int index) const {
  return index >= 0 && index < kForms && index != 8 ? m_forms[index] : nullptr;
}

void CPropertyView::ShowForm(int index) {
  if (index < 0 || index >= kForms || index == 8) return;
  CFormView* shown = m_forms[index];
  if (shown && shown->m_hWnd && ::IsWindowVisible(shown->m_hWnd)) return;
  // Shown first, then the others hidden, so the pane never goes blank between them.
  if (shown && shown->m_hWnd) ::ShowWindow(shown->m_hWnd, SW_SHOW);
  for (CFormView* form : m_forms)
    if (form && form != shown && form->m_hWnd) ::ShowWindow(form->m_hWnd, SW_HIDE);
}

CFormView* CPropertyView::VisibleForm() const {
  static const int order[10] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10};
  for (int i : order) {
    CFormView* form = m_forms[i];
    if (form && form->m_hWnd && ::IsWindowVisible(form->m_hWnd)) return form;
  }
  return nullptr;
}

// Every form follows the pane's size, keeping its top-left corner (they fill the pane, so
// each grows or shrinks by the pane's change).
void CPropertyView::OnSize(UINT type, int cx, int cy) {
  if (type == SIZE_MINIMIZED) return;
  m_size = SIZE{cx, cy};
  for (CFormView* form : m_forms)
    if (form && form->m_hWnd)
      ::SetWindowPos(form->m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The view directory: slots 4 to 13 are the forms in the order summary, member selection,
// subset, dimension layout, messages, sorting, restrictions, filtering, welcome, information.
LRESULT CPropertyView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (!hdr || hdr->code != 1) break;
      void** slots = reinterpret_cast<void**>(reinterpret_cast<char*>(hdr) + sizeof(NMHDR));
      static const int order[10] = {0, 2, 3, 1, 4, 5, 6, 7, 9, 10};
      for (int i = 0; i < 10; ++i) slots[3 + i] = GetForm(order[i]);
      return 1;
    }
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
  }
  return CScrollView::WindowProc(message, wParam, lParam);
}
