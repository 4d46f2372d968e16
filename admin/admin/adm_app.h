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

 private:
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
};

// True while any connection's background-operation dialog exists.
BOOL admBackgroundOperationRuns();

#endif
