#include "framework.h"

namespace {
const char kObjectProp[] = "QorFwObject";
}

CWnd::~CWnd() {
  if (m_hWnd && IsWindow(m_hWnd)) RemovePropA(m_hWnd, kObjectProp);
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  return hwnd ? static_cast<CWnd*>(GetPropA(hwnd, kObjectProp)) : nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

int CWnd::OnCreate(CREATESTRUCT*) { return 0; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam)) == -1 ? -1 : 0;
  }
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Attaches the object from the creation parameter at WM_NCCREATE and detaches it after
// WM_NCDESTROY; everything in between goes to the object's WindowProc.
LRESULT CALLBACK CWnd::StdWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = FromHandle(hwnd);
  if (!wnd && message == WM_NCCREATE) {
    wnd = static_cast<CWnd*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
    if (wnd) {
      wnd->m_hWnd = hwnd;
      SetPropA(hwnd, kObjectProp, wnd);
    }
  }
  if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    RemovePropA(hwnd, kObjectProp);
    wnd->m_hWnd = nullptr;
    wnd->PostNcDestroy();
  }
  return result;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style,
                    int x, int y, int cx, int cy, HWND parent, HMENU menu) {
  CREATESTRUCT cs = {};
  cs.dwExStyle = exStyle;
  cs.lpszClass = className;
  cs.lpszName = title;
  cs.style = style;
  cs.x = x;
  cs.y = y;
  cs.cx = cx;
  cs.cy = cy;
  cs.hwndParent = parent;
  cs.hMenu = menu;
  cs.hInstance = fwGetApp() ? fwGetApp()->m_hInstance : GetModuleHandleA(nullptr);
  cs.lpCreateParams = this;
  if (!PreCreateWindow(cs)) return FALSE;
  HWND hwnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y,
                              cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance,
                              cs.lpCreateParams);
  if (!hwnd && cs.hMenu && cs.hMenu != menu) DestroyMenu(cs.hMenu);
  return hwnd != nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = StdWndProc;
    wc.hInstance = cs.hInstance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "QorFwFrame";
    RegisterClassA(&wc);
    cs.lpszClass = wc.lpszClassName;
  }
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD style, CWnd* parent) {
  m_nIDResource = nIDResource;
  CREATESTRUCT cs = {};
  cs.style = style;
  cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
  cs.hwndParent = parent ? parent->m_hWnd : nullptr;
  cs.hInstance = fwGetApp() ? fwGetApp()->m_hInstance : GetModuleHandleA(nullptr);
  cs.lpCreateParams = this;
  if (!PreCreateWindow(cs)) return FALSE;
  HMENU loaded = nullptr;
  if (!cs.hMenu) cs.hMenu = loaded = LoadMenuA(fwGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
  HWND hwnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y,
                              cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, this);
  // A menu the caller supplied stays the caller's.
  if (!hwnd && loaded) DestroyMenu(loaded);
  return hwnd != nullptr;
}

LRESULT CFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CFrameWnd::PostNcDestroy() {
  CWinApp* app = fwGetApp();
  if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  if (m_bAutoDelete) delete this;
}
