// The area-specific member mapping dialog: steps through the partition's areas with two
// arrow buttons and edits, for the area shown, the member mappings that hold for it alone.
// Every change goes to the editing session at once; mappings are edited only for an area
// with both its texts.
#ifndef TQOR_SLCMBRDIALOG_H
#define TQOR_SLCMBRDIALOG_H

#include <windows.h>

#include "framework.h"
#include "tqor_mbrmapgrid.h"

class TQorRegionMapEditor;

class TQorSlcMbrDialog : public CDialog {
 public:
  static const char* const className;
  // Modal over owner, on the wizard's session.
  TQorSlcMbrDialog(TQorRegionMapEditor* session, CWnd* owner);
  ~TQorSlcMbrDialog() override;

  class Grid : public TQorMbrMapGrid {
   public:
    explicit Grid(TQorSlcMbrDialog* dialog) : dialog_(dialog) {}
    int GetEntryText(int index, CString& text, int isSource) override;

   private:
    TQorSlcMbrDialog* dialog_;
  };

  // Fills the grid with the current area's mappings (the first area when none is current).
  void UpdateData();
  // The area's texts and what the controls allow.
  void DisplayData();

  Grid grid;
  CString sourceTitle, targetTitle;
  TQorRegionMapEditor* editor;
  CBitmapButton previous, next;
  int currentArea = -1;
  HBRUSH brush = nullptr;

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT OnCommand(int id);
  void OnStep(int delta);
  void OnEdit();
  void OnClear();
  LRESULT OnCtlColor(HDC dc);
  // Leaves no focus on a control that was just disabled.
  void KeepFocusUsable();
};

#endif
