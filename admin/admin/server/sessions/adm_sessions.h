// CKillProcessDlg: the sessions and requests dialog (console command 244, template 1448). It
// lists a server's sessions through one admin-language session attached to the console's
// log-in and logs sessions off or kills their requests by statements.
#ifndef ADM_SESSIONS_H
#define ADM_SESSIONS_H

#include <windows.h>

#include "adm_spread.h"
#include "adm_yarl.h"
#include "framework.h"
#include "qorapin.h"

// The grid and client-library calls the dialog makes beyond TSpread's; a test may replace any.
struct AdmSessionsCalls {
  GridGetCellTextFn getCellText = nullptr;
  GridGetActiveCellFn getActiveCell = nullptr;
  GridSetActiveCellFn setActiveCell = nullptr;
  BOOL(WINAPI* setOperationMode)(HWND, int) = nullptr;
  QORSTS(QORAPI* QorListConnections)(QORHCTX, uint16_t*, QORCONNINFO**) = nullptr;
};
AdmSessionsCalls& admSessionsCalls();

class CKillProcessDlg : public CDialog {
 public:
  CKillProcessDlg(QORHCTX context, const char* server, const char* user, const char* password, CWnd* parent);
  ~CKillProcessDlg() override;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Reads the list again; the grid shows every session but the own one and those numbered 0.
  void Refresh();
  // The active grid row's user, session number, application and database.
  BOOL ActiveRow(CString& user, CString& session, CString& application, CString& database);

  TSpread* grid;
  TYarLSession* session;
  QORHCTX context;
  CString server, user, password;
  int action, scope, qualifier;
  BOOL force;
  CFont font;

 private:
  void OnCommand(int id, int code, HWND control);
  void OnActionChange();
  void OnScopeChange();
  void OnApply();
  void OnSize();
  void UpdateApply();
  DWORD OwnSessionNumber();
};

#endif
