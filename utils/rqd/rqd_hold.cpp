// Holds of modal roads on nodes; the dialogs each road opens are learnt from a creation hook.
#include "rqd_hold.h"

CRQDNodeHold* CRQDNodeHold::s_newest = nullptr;
HHOOK CRQDNodeHold::s_hook = nullptr;

CRQDNodeHold::CRQDNodeHold(const CRQDNode* node) : m_node(node), m_older(s_newest) {
  if (s_newest) s_newest->m_newer = this;
  else s_hook = SetWindowsHookExA(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
  s_newest = this;
}

CRQDNodeHold::~CRQDNodeHold() {
  if (m_newer) m_newer->m_older = m_older;
  else s_newest = m_older;
  if (m_older) m_older->m_newer = m_newer;
  if (!s_newest && s_hook) {
    UnhookWindowsHookEx(s_hook);
    s_hook = nullptr;
  }
}

// A dialog window (a dialog box or a message box) belongs to the newest hold.
LRESULT CALLBACK CRQDNodeHold::CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && s_newest) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char name[16];
    const CBT_CREATEWNDA* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
    const bool topLevel = !create || !create->lpcs || !(create->lpcs->style & WS_CHILD);
    if (topLevel && GetClassNameA(window, name, sizeof name) && lstrcmpA(name, "#32770") == 0)
      s_newest->m_dialogs.push_back(window);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A property sheet ends through its own Cancel; dialog boxes and message boxes by EndDialog.
void CRQDNodeHold::EndDialogs() {
  for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
    if (!IsWindow(*it)) continue;
    if (FindWindowExA(*it, nullptr, "SysTabControl32", nullptr))
      SendMessageA(*it, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    else
      ::EndDialog(*it, IDCANCEL);
  }
  m_dialogs.clear();
}

// The dialogs of newer holds run inside the released one's and end with it.
void CRQDNodeHold::NodeReleased(const CRQDNode* node) {
  CRQDNodeHold* oldest = nullptr;
  for (CRQDNodeHold* hold = s_newest; hold; hold = hold->m_older)
    if (hold->m_node == node) {
      hold->m_node = nullptr;
      oldest = hold;
    }
  if (!oldest) return;
  for (CRQDNodeHold* hold = s_newest; hold; hold = hold->m_older) {
    hold->EndDialogs();
    if (hold == oldest) break;
  }
}
