// The keyboard message hook of the composer's thread: while the frame is active it takes
// the frame's key messages from the host's loop, so Ctrl+Tab, Shift+F10 and dialog keys
// work in the composer's panes.
#include "rqd_designer.h"
#include "rqd_frame.h"

HHOOK g_rqdHook = nullptr;

BOOL rqdInstallHook() {
  if (!g_rqdHook)
    g_rqdHook = SetWindowsHookExA(WH_GETMESSAGE, RQDMsgHookProc, nullptr, GetCurrentThreadId());
  return g_rqdHook != nullptr;
}

void rqdRemoveHook() {
  if (g_rqdHook) UnhookWindowsHookEx(g_rqdHook);
  g_rqdHook = nullptr;
}

namespace {

// The frame whose key messages the hook takes, or null when it passes them on.
CRQDFrame* rqdHookFrame(int code, WPARAM wParam, const MSG* msg) {
  if (code != HC_ACTION || wParam != PM_REMOVE || !msg) return nullptr;
  if (g_rqdInModalLoop || !g_rqdDesigner) return nullptr;
  CRQDFrame* frame = g_rqdDesigner->Frame();
  if (!frame || !frame->m_hWnd || GetActiveWindow() != frame->m_hWnd) return nullptr;
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return nullptr;
  return frame;
}

void rqdHandleKey(CRQDFrame* frame, MSG* msg) {
  HWND tree = frame->NavigationTree();
  HWND form = frame->VisibleForm();
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
    HWND target = (tree && msg->hwnd == tree) ? form : tree;
    if (target) SetFocus(target);
  } else if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
             msg->wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
    SendMessageA(msg->hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(msg->hwnd), MAKELPARAM(-1, -1));
  } else if (!form || !IsDialogMessageA(form, msg)) {
    TranslateMessage(msg);
    DispatchMessageA(msg);
  }
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK RQDMsgHookProc(int code, WPARAM wParam, LPARAM lParam) {
  MSG* msg = reinterpret_cast<MSG*>(lParam);
  if (CRQDFrame* frame = rqdHookFrame(code, wParam, msg)) {
    rqdHandleKey(frame, msg);
    ZeroMemory(msg, sizeof *msg);
  }
  return CallNextHookEx(g_rqdHook, code, wParam, lParam);
}
