// The bare composer frame and the tree operations it answers while no navigation tree exists.
#include "rqd_frame.h"

BOOL g_rqdInModalLoop = FALSE;

BOOL CRQDTreeOps::InsertSpreadsheet(const char*, ISSGridSource*) { return FALSE; }
SSBook* CRQDTreeOps::AddWorkbook(const char*) { return nullptr; }
SSSheet* CRQDTreeOps::AddWorksheet(SSBook*, const char*) { return nullptr; }
SSSheet* CRQDTreeOps::InsertWorksheet(const char*, const char*, const char*) { return nullptr; }
SSSheet* CRQDTreeOps::InsertWorksheet2(const char*, const char*, long) { return nullptr; }
void CRQDTreeOps::CloseWorkbook(const char*) {}
void CRQDTreeOps::CloseWorksheet(const char*) {}
void CRQDTreeOps::RenameWorkbook(const char*, const char*) {}
void CRQDTreeOps::RenameWorksheet(const char*, const char*) {}
void CRQDTreeOps::RenameWorksheet2(const char*, const char*, long) {}
BOOL CRQDTreeOps::MoveWorksheet(const char*, const char*, const char*, const char*, const char*,
                                BOOL) {
  return FALSE;
}
BOOL CRQDTreeOps::MoveWorksheet2(const char*, const char*, const char*, const char*, long, BOOL) {
  return FALSE;
}
void CRQDTreeOps::LogoutSheet(const char*) {}
void CRQDTreeOps::OpenQuery(const char*, BOOL, long, const char*, const char*, const char*,
                            const char*) {}

// Held by value in the designer object, never deleted with its window.
CRQDFrame::CRQDFrame() { m_bAutoDelete = FALSE; }

BOOL CRQDFrame::CreateHidden() {
  return Create(RQD_FRAME_CLASS, "", WS_OVERLAPPEDWINDOW, rectDefault);
}

// The keyboard hook runs while the frame is the active window.
void CRQDFrame::OnActivate(UINT state) {
  if (state == WA_INACTIVE) rqdRemoveHook();
  else rqdInstallHook();
}

LRESULT CRQDFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam));
      break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
      g_rqdInModalLoop = TRUE;
      break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
      g_rqdInModalLoop = FALSE;
      break;
    case WM_DESTROY:
      rqdRemoveHook();
      break;
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}
