#include "framework.h"

#include <mutex>
#include <unordered_map>
#include <vector>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
// The object waiting for the first message of the window being created on this thread.
thread_local CWnd* t_wndInit = nullptr;
int g_liveWindows = 0;
WNDPROC g_cwndSuper = nullptr;

struct ClassFactory {
  char className[64];
  const CRuntimeClass* objectClass;
};
std::vector<ClassFactory>& Factories() {
  static std::vector<ClassFactory> factories;
  return factories;
}

// The windows this module's copy of the framework attached, with their objects. A window
// another module's copy attached is never found here. Every message looks its window up, so
// the table lives in the process: a window property would cost a trip to the window manager
// on each message.
class HandleMap {
 public:
  CWnd* Find(HWND hwnd) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = objects_.find(hwnd);
    return it == objects_.end() ? nullptr : it->second;
  }
  void Set(HWND hwnd, CWnd* wnd) {
    std::lock_guard<std::mutex> guard(lock_);
    objects_[hwnd] = wnd;
  }
  void Erase(HWND hwnd) {
    std::lock_guard<std::mutex> guard(lock_);
    objects_.erase(hwnd);
  }
  // An object that goes while still listed (its window gone without its last message) takes
  // its entries with it, so a later window of the same handle never finds it.
  int EraseObject(CWnd* wnd) {
    std::lock_guard<std::mutex> guard(lock_);
    int erased = 0;
    for (auto it = objects_.begin(); it != objects_.end();) {
      if (it->second != wnd) {
        ++it;
        continue;
      }
      it = objects_.erase(it);
      ++erased;
    }
    return erased;
  }

 private:
  std::mutex lock_;
  std::unordered_map<HWND, CWnd*> objects_;
};

// Never destroyed: a window object of static storage may let go of its window after this
// module's other statics are gone.
HandleMap& Objects() {
  static HandleMap* map = new HandleMap;
  return *map;
}

void Attach(CWnd* wnd, HWND hwnd) {
  wnd->m_hWnd = hwnd;
  Objects().Set(hwnd, wnd);
  ++g_liveWindows;
}

void Detach(CWnd* wnd) {
  Objects().Erase(wnd->m_hWnd);
  wnd->m_hWnd = nullptr;
  --g_liveWindows;
}

// The object a window of ours gets on its first message: the one being created, or a new
// one from its class's factory.
CWnd* AttachOnFirstMessage(HWND hwnd, UINT message) {
  CWnd* wnd = t_wndInit;
  // A window's first message is one of these two; anything else is for another window.
  if (wnd && !wnd->m_hWnd && (message == WM_GETMINMAXINFO || message == WM_NCCREATE)) {
    t_wndInit = nullptr;
    Attach(wnd, hwnd);
    return wnd;
  }
  char className[64] = "";
  GetClassNameA(hwnd, className, sizeof className);
  for (const ClassFactory& f : Factories()) {
    if (lstrcmpiA(f.className, className) != 0) continue;
    CObject* object = f.objectClass->CreateObject();
    if (!object) return nullptr;
    wnd = static_cast<CWnd*>(object);
    Attach(wnd, hwnd);
    return wnd;
  }
  return nullptr;
}

BOOL CALLBACK SendToChild(HWND child, LPARAM data) {
  const MSG* msg = reinterpret_cast<const MSG*>(data);
  ::SendMessageA(child, msg->message, msg->wParam, msg->lParam);
  return TRUE;
}
}  // namespace

HINSTANCE fwModuleHandle() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

int fwLiveWindowCount() { return g_liveWindows; }

BOOL fwRegisterWndClass(const char* className, UINT style, HCURSOR cursor, HBRUSH background,
                        HICON icon) {
  WNDCLASSA wc = {};
  if (GetClassInfoA(fwModuleHandle(), className, &wc)) return wc.lpfnWndProc == CWnd::StdWndProc;
  wc.style = style;
  wc.lpfnWndProc = CWnd::StdWndProc;
  wc.hInstance = fwModuleHandle();
  wc.hIcon = icon;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  return RegisterClassA(&wc) != 0;
}

IMPLEMENT_DYNAMIC(CWnd, CObject)

BOOL CWnd::RegisterClassFactory(const char* className, const CRuntimeClass* objectClass) {
  if (!className || !objectClass || !objectClass->m_pfnCreateObject ||
      !objectClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)) || lstrlenA(className) >= 64)
    return FALSE;
  ClassFactory f = {};
  lstrcpynA(f.className, className, sizeof f.className);
  f.objectClass = objectClass;
  for (ClassFactory& known : Factories())
    if (lstrcmpiA(known.className, className) == 0) {
      known = f;
      return TRUE;
    }
  Factories().push_back(f);
  return TRUE;
}

WNDPROC* CWnd::GetSuperWndProcAddr() { return &g_cwndSuper; }

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!hwnd || m_hWnd || FromHandle(hwnd)) return FALSE;
  WNDPROC* super = GetSuperWndProcAddr();
  const WNDPROC own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
  if (own == StdWndProc) return FALSE;
  // Every window of one class has the same procedure; the slot keeps the first one seen.
  if (!*super) *super = own;
  Attach(this, hwnd);
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StdWndProc));
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent || !parent->m_hWnd) return FALSE;
  return SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow() {
  HWND hwnd = m_hWnd;
  if (!hwnd) return nullptr;
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*GetSuperWndProcAddr()));
  Detach(this);
  return hwnd;
}

BOOL CWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id) {
  if (m_hWnd || !parent || !parent->m_hWnd) return FALSE;
  return CreateEx(0, className, title ? title : "", style | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, parent->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

BOOL CWnd::CreateChildWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return Create(nullptr, nullptr, style, rect, parent, id);
}

CWnd::~CWnd() {
  if (m_hWnd && FromHandle(m_hWnd) == this) Detach(this);
  else g_liveWindows -= Objects().EraseObject(this);
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  return hwnd ? Objects().Find(hwnd) : nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    if (!fwRegisterWndClass("QorFwWnd", CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)))
      return FALSE;
    cs.lpszClass = "QorFwWnd";
  }
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

int CWnd::OnCreate(CREATESTRUCT*) { return 0; }

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

// The control a notification comes from, when it is a window object of ours.
static CWnd* NotifyingChild(UINT message, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: return lParam ? CWnd::FromHandle(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom) : nullptr;
    case WM_COMMAND: return CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      return item && item->CtlType != ODT_MENU ? CWnd::FromHandle(item->hwndItem) : nullptr;
    }
  }
  return nullptr;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam)) == -1 ? -1 : 0;
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_DRAWITEM: {
      CWnd* child = NotifyingChild(message, lParam);
      LRESULT result = 0;
      if (child && child != this && child->OnChildNotify(message, wParam, lParam, &result)) return result;
      break;
    }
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

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
  for (int id = firstId; id <= lastId; ++id)
    if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
  return 0;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  MSG msg = {};
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  if (deep) {
    EnumChildWindows(m_hWnd, SendToChild, reinterpret_cast<LPARAM>(&msg));
    return;
  }
  for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    ::SendMessageA(child, message, wParam, lParam);
}

// Attaches the object on the window's first message and detaches it after WM_NCDESTROY;
// everything in between goes to the object's WindowProc.
LRESULT CALLBACK CWnd::StdWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = FromHandle(hwnd);
  if (!wnd) wnd = AttachOnFirstMessage(hwnd, message);
  if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  if (message == WM_NCDESTROY && wnd->m_hWnd == hwnd) {
    Detach(wnd);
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
  if (!PreCreateWindow(cs)) return FALSE;
  const BOOL created = CreateFromStruct(cs);
  if (!created && cs.hMenu && cs.hMenu != menu && !(cs.style & WS_CHILD)) DestroyMenu(cs.hMenu);
  return created;
}

BOOL CWnd::CreateFromStruct(CREATESTRUCT& cs) {
  if (!cs.hInstance) cs.hInstance = fwModuleHandle();
  // Only a window of ours takes the waiting object; any other class is subclassed below.
  WNDCLASSA wc = {};
  const bool ours = GetClassInfoA(cs.hInstance, cs.lpszClass, &wc) && wc.lpfnWndProc == StdWndProc;
  CWnd* outer = t_wndInit;
  if (ours) t_wndInit = this;
  HWND hwnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y,
                              cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  if (ours) t_wndInit = outer;
  if (!hwnd) return FALSE;
  // A class of another procedure never saw this object: subclass it now.
  if (!m_hWnd && !SubclassWindow(hwnd)) {
    ::DestroyWindow(hwnd);
    return FALSE;
  }
  return TRUE;
}

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    fwRegisterWndClass("QorFwFrame", CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    cs.lpszClass = "QorFwFrame";
  }
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD style, CWnd* parent) {
  m_nIDResource = nIDResource;
  CREATESTRUCT cs = {};
  cs.style = style;
  cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
  cs.hwndParent = parent ? parent->m_hWnd : nullptr;
  if (!PreCreateWindow(cs)) return FALSE;
  HMENU loaded = nullptr;
  if (!cs.hMenu) cs.hMenu = loaded = LoadMenuA(fwGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
  const BOOL created = CreateFromStruct(cs);
  // A menu the caller supplied stays the caller's.
  if (!created && loaded) DestroyMenu(loaded);
  return created;
}

BOOL CFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect,
                       CWnd* parent, const char* menuName) {
  CREATESTRUCT cs = {};
  cs.lpszClass = className;
  cs.lpszName = title ? title : "";
  cs.style = style;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
  cs.cy = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
  cs.hwndParent = parent ? parent->m_hWnd : nullptr;
  if (!PreCreateWindow(cs)) return FALSE;
  HMENU loaded = nullptr;
  if (!cs.hMenu && menuName) cs.hMenu = loaded = LoadMenuA(fwGetResourceHandle(), menuName);
  const BOOL created = CreateFromStruct(cs);
  if (!created && loaded) DestroyMenu(loaded);
  return created;
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCT*) { return TRUE; }

void CFrameWnd::InitialUpdateFrame() { SendMessageToDescendants(CView::InitialUpdateMessage()); }

int CFrameWnd::OnCreate(CREATESTRUCT* cs) { return OnCreateClient(cs) ? 0 : -1; }

void CFrameWnd::RecalcLayout() {
  HWND pane = ::GetDlgItem(m_hWnd, FW_IDW_PANE_FIRST);
  if (!pane) return;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  ::MoveWindow(pane, 0, 0, client.right, client.bottom, TRUE);
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) RecalcLayout();
      break;
    case WM_COMMAND:
      if (lParam == 0 && m_pCommandTarget && m_pCommandTarget->m_hWnd)
        return ::SendMessageA(m_pCommandTarget->m_hWnd, WM_COMMAND, wParam, lParam);
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CFrameWnd::PostNcDestroy() {
  CWinApp* app = fwGetApp();
  if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  if (m_bAutoDelete) delete this;
}
