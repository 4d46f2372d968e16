#include "framework.h"

namespace {
CWinApp* g_app = nullptr;
HINSTANCE g_resourceHandle = nullptr;
}

CWinApp* fwGetApp() { return g_app; }

HINSTANCE fwGetResourceHandle() {
  return g_resourceHandle ? g_resourceHandle : GetModuleHandleA(nullptr);
}

void fwSetResourceHandle(HINSTANCE module) { g_resourceHandle = module; }

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

// Dialogs draw with the system colours; the choice is kept for callers that ask.
void CWinApp::SetDialogBkColor(COLORREF background, COLORREF text) {
  m_dialogBackground = background;
  m_dialogText = text;
}

int CWinApp::ExitInstance() { return m_exitCode; }

BOOL CWinApp::OnIdle(LONG) { return FALSE; }

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
  HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  for (HWND hwnd = msg->hwnd; hwnd; hwnd = GetParent(hwnd)) {
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
    if (hwnd == stop) break;
  }
  return FALSE;
}

int CWinApp::Run() {
  MSG msg;
  LONG idleCount = 0;
  for (;;) {
    while (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) break;
    }
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    idleCount = 0;
    if (!PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  m_exitCode = static_cast<int>(msg.wParam);
  return ExitInstance();
}

int fwWinMain(CWinApp* app, HINSTANCE instance, char* cmdLine, int cmdShow) {
  app->m_hInstance = instance;
  app->m_lpCmdLine = cmdLine;
  app->m_nCmdShow = cmdShow;
  if (!app->InitInstance()) {
    app->m_exitCode = -1;
    app->ExitInstance();
    return -1;
  }
  return app->Run();
}
