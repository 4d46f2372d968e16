// The composer's three pane views and its splitter class. The views stay empty until the
// navigation tree, the help pages and the forms are built.
#ifndef RQD_VIEWS_H
#define RQD_VIEWS_H

#include "framework.h"

// The composer splitter: its own minimum size, widening of window positions, sharing of
// space and clamping of the tracker (rqd_layout.h holds the arithmetic).
class CRQDSplitter : public CSplitterWnd {
 public:
  int MinimumWidth() const;
  int MinimumHeight() const;

 protected:
  void LayoutRowCol(std::vector<CRowColInfo>& info, int size, int gap) override;
  void ClampTracker(int row, int col, RECT& tracker) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnWindowPosChanging(WINDOWPOS* pos);
};

// The help pane (top right).
class CHelpView : public CView {
  DECLARE_DYNCREATE(CHelpView)
 public:
  void OnDraw(CDC* dc) override;
  // The rich-text page and the picture of the selection; drawn once the help pages exist.
  void ShowPage(UINT page) { m_page = page; }
  void ShowPicture(UINT picture) { m_picture = picture; }
  UINT m_page = 0;
  UINT m_picture = 0;
};

// The property pane (bottom right): shows one form at a time and answers the view
// directory's form slots.
class CPropertyView : public CView {
  DECLARE_DYNCREATE(CPropertyView)
 public:
  void OnDraw(CDC* dc) override;
  // The size the forms' templates gave them; none while no form exists.
  BOOL FormSize(SIZE* size) const;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Forms by index (8 names none); a form not built yet leaves its slot null.
  static const int kForms = 11;
  void SetForm(int index, CFormView* form);
  CFormView* GetForm(int index) const;
  // Shows that form and hides the others; an index without form leaves none visible.
  void ShowForm(int index);
  CFormView* VisibleForm() const;

 private:
  void OnSize();
  CFormView* m_forms[kForms] = {};
};

#endif
