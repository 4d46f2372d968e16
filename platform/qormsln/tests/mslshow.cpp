// mslshow: opens the member-selection dialog on a server database for a screenshot scene
// (scripts/shots/memberselect.sh), with members already taken the way a user takes them:
// Year's Qtr1 with its children, then Japan's subtree opened in the Market dimension and its
// first city taken with its descendants. The dialog stays open until it is closed.
//   mslshow <server> <user> <password> <application> <database>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "qorapin.h"
#include "qormsln.h"

namespace {

HWND g_dialog = nullptr;

BOOL CALLBACK findDialog(HWND wnd, LPARAM) {
  char cls[32] = {};
  GetClassNameA(wnd, cls, sizeof cls);
  if (strcmp(cls, "#32770") == 0 && IsWindowVisible(wnd)) {
    g_dialog = wnd;
    return FALSE;
  }
  return TRUE;
}

std::string itemText(HWND tree, HTREEITEM item) {
  char text[128] = {};
  TVITEMA tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&tv);
  return text;
}

// The child of item named name (item's branch opened), or with an empty name its first child.
HTREEITEM child(HWND tree, HTREEITEM item, const std::string &name) {
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)item);
  for (HTREEITEM c = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item); c;
       c = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)c))
    if (name.empty() || itemText(tree, c) == name) return c;
  return nullptr;
}

void take(HWND dlg, const char *dimension, const char *path[], int relation) {
  HWND dims = GetDlgItem(dlg, MSL_IDC_DIMENSION);
  LRESULT at = SendMessageA(dims, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)dimension);
  if (at < 0) return;
  SendMessageA(dims, CB_SETCURSEL, at, 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(MSL_IDC_DIMENSION, CBN_SELCHANGE), (LPARAM)dims);
  HWND tree = GetDlgItem(dlg, MSL_IDC_TREE);
  HTREEITEM item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  for (int i = 0; path[i] && item; ++i) item = child(tree, item, path[i]);
  if (!item) return;
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
  SendMessageA(tree, TVM_ENSUREVISIBLE, 0, (LPARAM)item);
  SendDlgItemMessageA(dlg, MSL_IDC_RELATION, CB_SETCURSEL, relation, 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(MSL_IDC_ADD, BN_CLICKED), (LPARAM)GetDlgItem(dlg, MSL_IDC_ADD));
}

void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD) {
  g_dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), findDialog, 0);
  if (!g_dialog) return;
  KillTimer(nullptr, id);
  const char *quarter[] = {"Qtr1", nullptr};
  take(g_dialog, "Year", quarter, MSL_REL_CHILDREN);
  const char *city[] = {"Japan", "", nullptr};
  take(g_dialog, "Market", city, MSL_REL_IDESCENDANTS);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: mslshow <server> <user> <password> <application> <database>\n");
    return 2;
  }
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  QORHINST inst = 0;
  QORHCTX ctx = 0;
  uint16_t access = 0;
  if (QorInit(&init, &inst) || QorLogin(inst, argv[1], argv[2], argv[3], &access, &ctx) ||
      QorSetActive(ctx, argv[4], argv[5], &access)) {
    fprintf(stderr, "mslshow: cannot reach %s:%s:%s\n", argv[1], argv[4], argv[5]);
    return 1;
  }
  MSLHANDLE h = 0;
  if (mslCreate(inst, ctx, &h)) return 1;
  mslSetSavePrompt(h, 0);
  mslSetNot(h, 0);
  SetTimer(nullptr, 0, 300, onTimer);
  uint16_t result = 0;
  QORSTS st = mslDisplayDialog(h, nullptr, MSL_MODE_MEMBERS, &result);
  mslDestroy(h);
  QorLogout(ctx);
  QorTerm(inst);
  return st ? 1 : 0;
}
