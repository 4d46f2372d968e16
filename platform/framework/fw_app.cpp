/*
 * Keeps the module's application object and drives it through its life, as a program or inside a
 * library. In a program, fwWinMain stores the start parameters, calls InitInstance and hands over
 * to Run, whose loop peeks, idles, pre-translates and dispatches until it ends in ExitInstance. In
 * a library, g_dllState tracks the same life: attach resets it, fwDllStart moves it to started or
 * failed, and detach reads it to decide whether ExitInstance is due.
 */
#include "framework.h"

namespace {
CWinApp* g_app = nullptr;
HINSTANCE g_resourceHandle = nullptr;
enum class DllState { kAttached, kStarting, kStarted, kFailed };
DllState g_dllState = DllState::kAttached;
LONG g_moduleLocks = 0;
}  // namespace

CWinApp* fwGetApp() { return g_app; }

HINSTANCE fwGetResourceHandle() { return g_resourceHandle ? g_resourceHandle : fwModuleHandle(); }

void fwSetResourceHandle(HINSTANCE module) { g_resourceHandle = module; }

CWinApp::CWinApp() : m_hInstance(fwModuleHandle()) { g_app = this; }

CWinApp::~CWinApp() {
  // An older object destroyed after a newer one was constructed leaves the newer registration in
  // place.
  if (g_app == this) g_app = nullptr;
}

// Dialogs draw with the system colours; the choice is kept for callers that ask.
void CWinApp::SetDialogBkColor(COLORREF background, COLORREF text) {
  m_dialogBackground = background;
  m_dialogText = text;
}

void CWinApp::SetAppName(const char* name) {
  m_appName = name;
  // The pointer is taken from m_appName after the assignment, so it has to be refreshed whenever
  // that string changes.
  m_pszAppName = name ? static_cast<const char*>(m_appName) : nullptr;
}

BOOL CWinApp::LoadAppName(UINT stringId) {
  CString name;
  if (!name.LoadString(stringId)) return FALSE;
  SetAppName(name);
  return TRUE;
}

void CWinApp::SetHelpFilePath(const char* path) {
  m_helpPath = path;
  m_pszHelpFilePath = path ? static_cast<const char*>(m_helpPath) : nullptr;
}

int CWinApp::ExitInstance() { return m_exitCode; }

BOOL CWinApp::OnIdle(LONG) { return FALSE; }

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
  // The walk includes the main window and stops there; with no main window it runs until GetParent
  // returns null.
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
    // PM_NOREMOVE leaves the message queued for GetMessageA below. Once OnIdle returns FALSE, that
    // call blocks until something arrives.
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
  // WM_QUIT carries the exit code in wParam: after PostQuitMessage(3), m_exitCode is 3 and the
  // base ExitInstance returns 3.
  m_exitCode = static_cast<int>(msg.wParam);
  return ExitInstance();
}

int fwWinMain(CWinApp* app, HINSTANCE instance, char* cmdLine, int cmdShow) {
  app->m_hInstance = instance;
  app->m_lpCmdLine = cmdLine;
  app->m_nCmdShow = cmdShow;
  if (!app->InitInstance()) {
    // Set before the call so that an ExitInstance override can see the failure; its own return
    // value is ignored here.
    app->m_exitCode = -1;
    app->ExitInstance();
    return -1;
  }
  return app->Run();
}

// Only the module's handle is recorded here: the loader lock is held, so nothing that
// loads a library or creates a window may run yet.
void fwDllProcessAttach(HINSTANCE module) {
  if (g_app) g_app->m_hInstance = module;
  g_dllState = DllState::kAttached;
}

void fwDllProcessDetach() {
  if (g_app && g_dllState == DllState::kStarted) g_app->ExitInstance();
  g_dllState = DllState::kAttached;
}

// A start that failed is not retried; a call while start runs (from InitInstance itself)
// sees it as done.
BOOL fwDllStart() {
  switch (g_dllState) {
    case DllState::kStarted:
    case DllState::kStarting: return TRUE;
    case DllState::kFailed: return FALSE;
    case DllState::kAttached: break;
  }
  g_dllState = DllState::kStarting;
  const BOOL started = g_app ? g_app->InitInstance() : TRUE;
  g_dllState = started ? DllState::kStarted : DllState::kFailed;
  return started;
}

BOOL fwDllCanUnloadNow() { return fwLiveWindowCount() == 0 && g_moduleLocks == 0; }

void fwLockModule() { ++g_moduleLocks; }

void fwUnlockModule() {
  // Stopping at zero keeps a surplus unlock from leaving -1, which would make fwDllCanUnloadNow
  // refuse from then on.
  if (g_moduleLocks > 0) --g_moduleLocks;
}

int fwMessageBox(const char* text, UINT type) {
  HWND owner = GetActiveWindow();
  if (!owner && g_app && g_app->m_pMainWnd) owner = g_app->m_pMainWnd->m_hWnd;
  const char* caption = g_app && g_app->m_pszAppName ? g_app->m_pszAppName : "";
  return MessageBoxA(owner, text ? text : "", caption, type);
}

int fwMessageBox(UINT stringId, UINT type) {
  CString text;
  text.LoadString(stringId);
  return fwMessageBox(text, type);
}
