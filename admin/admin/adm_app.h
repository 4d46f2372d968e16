// The console's application object and main frame.
#ifndef ADM_APP_H
#define ADM_APP_H

#include "framework.h"

class CAdminApp : public CWinApp {
 public:
  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG* msg) override;
};

class CAdminFrame : public CFrameWnd {
 public:
  CAdminFrame() = default;
  ~CAdminFrame() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(CREATESTRUCT* cs) override;
  // Puts the focus back on the control of the active MDI child that had it when the frame
  // last lost the activation, or into the active child when that control is gone; only while
  // the frame is the active window.
  void GiveFocusBack();

 private:
  LRESULT OnActivate(WPARAM wp, LPARAM lp);
  void OnSize();
  LRESULT OnClose();
  LRESULT OnQueryEndSession();
  BOOL ChildrenMayEnd();
  void SavePlacement();
  void OnEnterIdle(WPARAM kind, HWND dialog);
  void OnDropFiles(HDROP drop);
  void OnInitMenuPopup(WPARAM wp, LPARAM lp);

  char m_title[40] = "";
  HICON m_classIcon = nullptr;
  HWND m_focus = nullptr;  // the control that had the focus when the frame lost the activation
};

// True while any connection's background-operation dialog exists.
BOOL admBackgroundOperationRuns();
// The frame's GiveFocusBack, for the end of a long operation that disabled the MDI client.
void admGiveFrameFocusBack();

#endif
