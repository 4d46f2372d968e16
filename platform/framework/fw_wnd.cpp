#include "framework.h"

namespace {
const char kObjectProp[] = "QorFwObject";
WNDPROC g_cwndSuper = nullptr;
}

const CRuntimeClass CWnd::classCWnd = {"CWnd", sizeof(CWnd), nullptr};

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return TRUE;
  return FALSE;
}

const CRuntimeClass* CWnd::GetRuntimeClass() const { return &classCWnd; }

WNDPROC* CWnd::GetSuperWndProcAddr() { return &g_cwndSuper; }

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!hwnd || m_hWnd || FromHandle(hwnd)) return FALSE;
  WNDPROC* super = GetSuperWndProcAddr();
  const WNDPROC own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
  if (own == StdWndProc) return FALSE;
  // Every window of one class has the same procedure; the slot keeps the first one seen.
  if (!*super) *super = own;
  m_hWnd = hwnd;
  SetPropA(hwnd, kObjectProp, this);
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StdWndProc));
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent || !parent->m_hWnd) return FALSE;
  return SubclassWindow(GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow() {
  HWND hwnd = m_hWnd;
  if (!hwnd) return nullptr;
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*GetSuperWndProcAddr()));
  RemovePropA(hwnd, kObjectProp);
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id) {
  if (m_hWnd || !parent || !parent->m_hWnd) return FALSE;
  HINSTANCE instance = fwGetApp() ? fwGetApp()->m_hInstance : GetModuleHandleA(nullptr);
  HWND hwnd = CreateWindowExA(0, className, title ? title : "", style | WS_CHILD, rect.left,
                              rect.top, rect.right - rect.left, rect.bottom - rect.top,
                              parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                              instance, nullptr);
  if (!hwnd) return FALSE;
  if (SubclassWindow(hwnd)) return TRUE;
  ::DestroyWindow(hwnd);
  return FALSE;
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

// A subclassed window's own procedure does what the object leaves.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC super = *GetSuperWndProcAddr();
  if (super && reinterpret_cast<WNDPROC>(GetClassLongPtrA(m_hWnd, GCLP_WNDPROC)) != StdWndProc)
    return ::CallWindowProcA(super, m_hWnd, message, wParam, lParam);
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
