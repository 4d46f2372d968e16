// Small console services the core needs: message boxes from the message library, help,
// centring, the status text and closing an MDI child.
#include <cstdio>

#include "adm_main.h"
#include "adm_platform.h"

int admMessageBox(HWND owner, HINSTANCE lib, int textId, int captionId, UINT style) {
  char text[300] = "";
  char caption[100] = "";
  LoadStringA(lib, textId, text, sizeof text);
  if (captionId) LoadStringA(lib, captionId, caption, sizeof caption);
  return MessageBoxA(owner, text, captionId ? caption : nullptr, style);
}

void admCenterWindow(HWND wnd) {
  RECT r;
  GetWindowRect(wnd, &r);
  int w = r.right - r.left;
  int h = r.bottom - r.top;
  int x = ((GetSystemMetrics(SM_CXSCREEN) - w) / 2) & ~7;
  int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  SetWindowPos(wnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int admShowHelp(DWORD contextId) {
  return admPlatform().WinHelp(g_hwndFrame, g_szHelpFile, HELP_CONTEXT, contextId) ? 0 : 6;
}

void admSetStatusText(const char* text) {
  HWND bar = g_hwndFrame ? GetDlgItem(g_hwndFrame, 101) : nullptr;
  if (!bar) return;
  SetWindowTextA(bar, text ? text : "");
  InvalidateRect(bar, nullptr, TRUE);
}

AdmObjectRecord* admGetRecord(HWND child) {
  return child ? reinterpret_cast<AdmObjectRecord*>(GetWindowLongPtrA(child, ADM_WL_RECORD)) : nullptr;
}

int admCloseMdiChild(HWND child) {
  AdmObjectRecord* record = admGetRecord(child);
  if (record) {
    SetWindowLongPtrA(child, ADM_WL_RECORD, 0);
    memFree(record->fileName, "admserv", __LINE__);
    memFree(record, "admserv", __LINE__);
  }
  SendMessageA(g_hwndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
  return 0;
}
