#include <cstdlib>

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

int dlgIsModelessMessage(MSG* msg) {
  for (DlgModelessNode* n = g_modelessHead; n; n = n->next) {
    HWND dialog = n->dialog;
    if (IsPageOfListedSheet(dialog)) continue;
    if (IsPropertySheet(dialog)) {
      if (!PropSheet_IsDialogMessage(dialog, msg)) continue;
    } else if (!IsDialogMessageA(dialog, msg)) {
      continue;
    }
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1)
      PostMessageA(dialog, WM_COMMAND, ADM_CMD_DIALOG_HELP, 0);
    return 1;
  }
  return 0;
}

void dlgDebugTrace(const char*, int, const char*, ...) {}
