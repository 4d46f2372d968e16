// The outline editor's property sheets: a tab control whose single tabs can be disabled
// (drawn grey, never selected by mouse, keys or program), and a tree control that hands a
// double-click on a leaf to its page.
#ifndef OUT_TABCTRL_H
#define OUT_TABCTRL_H

#include "framework.h"

class COutTabCtrl : public CTabCtrl {
  DECLARE_DYNAMIC(COutTabCtrl)
 public:
  ~COutTabCtrl() override;
  // Subclasses the tab control and switches owner drawing on; 1.
  BOOL Attach(HWND tabControl);
  BOOL AttachToSheet(CPropertySheet* sheet);

  // 1 done (or already so), 0 refused or out of range.
  BOOL EnableTab(int index, BOOL enable);
  // 0 for an index outside the tabs or a disabled tab (*position its place in the list).
  BOOL IsTabEnabled(int index, int* position = nullptr) const;
  // The first enabled tab from start on, wrapping; -1 when none.
  int FindNextEnabled(int start, BOOL forward) const;
  // Selects the tab when the current page agrees to be left, and tells the parent.
  void SetActiveTab(int index);
  // Page index, or -1 for the active page; 1 when it may be left.
  BOOL CanLeavePage(int page);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(DRAWITEMSTRUCT* item) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // TRUE refuses the change.
  BOOL OnSelChanging();
  LRESULT OnSetCurSel(int requested);
  LRESULT OnKeyDown(WPARAM key, LPARAM lParam);

  CDWordArray m_disabled;
};

// A page that owns a COutTreeCtrl and wants double-clicks on leaves.
class COutTreeLeafTarget {
 public:
  virtual ~COutTreeLeafTarget() = default;
  virtual void OnTreeLeafDoubleClick(HTREEITEM item) = 0;
};

class COutTreeCtrl : public CTreeCtrl {
  DECLARE_DYNAMIC(COutTreeCtrl)
 public:
  ~COutTreeCtrl() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

#endif
