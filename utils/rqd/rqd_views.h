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

// The navigation tree (left column).
class CRQDTreeView : public CTreeView {
  DECLARE_DYNCREATE(CRQDTreeView)
};

// The help pane (top right).
class CHelpView : public CView {
  DECLARE_DYNCREATE(CHelpView)
 public:
  void OnDraw(CDC* dc) override;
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
};

#endif
