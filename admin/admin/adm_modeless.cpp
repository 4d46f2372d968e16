#include <cstdlib>
#include <vector>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "adm_main.h"

namespace {
struct DlgModelessNode {
  HWND dialog;
  DlgModelessNode* next;
  DlgModelessNode* previous;
};

DlgModelessNode* g_modelessHead = nullptr;

DlgModelessNode* Find(HWND dlg) {
  for (DlgModelessNode* n = g_modelessHead; n; n = n->next)
    if (n->dialog == dlg) return n;
  return nullptr;
}

// A property sheet of the system's control: its tab control carries the control's own id.
bool IsPropertySheet(HWND window) {
  HWND tab = window ? GetDlgItem(window, 0x3020) : nullptr;
  char name[32] = "";
  return tab && GetClassNameA(tab, name, sizeof name) > 0 && lstrcmpiA(name, WC_TABCONTROLA) == 0;
}

// A page of a listed sheet leaves its keys to the sheet, which moves between its pages and
// its own buttons; the page alone would keep Tab and mnemonics inside itself.
bool IsPageOfListedSheet(HWND window) {
  HWND parent = GetParent(window);
  return parent && Find(parent) && IsPropertySheet(parent);
}
}  // namespace

int dlgAddModeless(HWND dlg) {
  if (!dlg || Find(dlg)) return 1;
  auto* node = static_cast<DlgModelessNode*>(memAlloc(sizeof(DlgModelessNode), "admmodel", __LINE__));
  if (!node) return 1;
  node->dialog = dlg;
  DlgModelessNode** link = &g_modelessHead;
  DlgModelessNode* last = nullptr;
  while (*link) {
    last = *link;
    link = &last->next;
  }
  node->previous = last;
  *link = node;
  return 0;
}

int dlgRemoveModeless(HWND dlg) {
  DlgModelessNode* node = dlg ? Find(dlg) : nullptr;
  if (!node) return 1;
  if (node->previous) node->previous->next = node->next;
  else g_modelessHead = node->next;
  if (node->next) node->next->previous = node->previous;
  memFree(node, "admmodel", __LINE__);
  return 0;
}

// What one dialog's call dispatches may add or remove listed dialogs (a wizard's Close
// destroys its sheet and pages), so the walk reads handles taken before any call and stops
// after the one dialog the message belongs to.
int dlgIsModelessMessage(MSG* msg) {
  std::vector<HWND> dialogs;
  for (DlgModelessNode* n = g_modelessHead; n; n = n->next) dialogs.push_back(n->dialog);
  for (HWND dialog : dialogs) {
    if (!msg->hwnd || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) continue;
    if (IsPageOfListedSheet(dialog)) continue;
    // F10 opens the menus from every control. A drop-down list keeps the system keys it
    // gets to itself, so the keystroke goes to the system's own handling, which starts the
    // menus of the top window (the frame for the server browser) when the key comes up.
    if ((msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP) && msg->wParam == VK_F10) {
      DefWindowProcA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
      return 1;
    }
    const bool sheet = IsPropertySheet(dialog);
    const BOOL handled = sheet ? PropSheet_IsDialogMessage(dialog, msg) : IsDialogMessageA(dialog, msg);
    // A dialog closed by the message took its answer with it: the message was its own.
    if (!IsWindow(dialog) || !Find(dialog)) return 1;
    if (!handled) return 0;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1)
      PostMessageA(dialog, WM_COMMAND, ADM_CMD_DIALOG_HELP, 0);
    return 1;
  }
  return 0;
}

void dlgDebugTrace(const char*, int, const char*, ...) {}
