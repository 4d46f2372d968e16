// A small host of the tab strip for screenshots: four strips of one to four rows, flat and
// three-dimensional, with a disabled tab and Japanese labels; each page names its tab.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "adm_tabstrip.h"

namespace {

struct DemoStrip {
  int32_t rows;
  uint32_t style;
  uint32_t disabledTab;  // 99: none
};

// Strips 1..4 (ids 101..104, page frames 1001..1004, page texts 201..204).
const DemoStrip kStrips[] = {
    {1, TSWS_MNEMONICS | TSWS_NOTIFYFIRST, 2},
    {2, TSWS_MNEMONICS | TSWS_3D | TSWS_NOTIFYFIRST, 99},
    {3, TSWS_MNEMONICS | TSWS_NOTIFYFIRST, 99},
    {4, TSWS_MNEMONICS | TSWS_3D | TSWS_NOTIFYFIRST, 99},
};

int stripNumber(WPARAM id) { return static_cast<int>(id) - 100; }

void onDescribe(WPARAM id, TSWDESC* desc) {
  const int n = stripNumber(id);
  if (n < 1 || n > 4) return;
  desc->rows = kStrips[n - 1].rows;
  desc->style = kStrips[n - 1].style;
  desc->selected = n == 3 ? 1 : 0;
  desc->key = static_cast<uint32_t>(1000 + n);
}

LRESULT onTabText(WPARAM id, TSWTEXTREQ* request) {
  const int n = stripNumber(id);
  if (n < 1 || n > 4) return 0;
  char label[TSW_LABEL_SIZE];
  const int length = LoadStringA(GetModuleHandleA(nullptr), 100 * n + static_cast<int>(request->index), label,
                                 sizeof label);
  if (length <= 0) return 0;
  tswMoveBytes(request->text, label, static_cast<uint32_t>(length + 1));
  return request->index == kStrips[n - 1].disabledTab ? 2 : 1;
}

// The page shows which tab it belongs to.
void onSelChange(HWND dlg, WPARAM id, LPARAM change) {
  const int n = stripNumber(id);
  char label[TSW_LABEL_SIZE] = "";
  LoadStringA(GetModuleHandleA(nullptr), 100 * n + HIWORD(change), label, sizeof label);
  // Shown without its ampersand: the dialog would take it for a static's own mnemonic.
  char shown[TSW_LABEL_SIZE];
  int32_t mnemonic = -1;
  tswExtractMnemonic(label, strlen(label), shown, &mnemonic);
  char text[TSW_LABEL_SIZE + 32];
  snprintf(text, sizeof text, "Page %u: %s", HIWORD(change) + 1, shown);
  SetDlgItemTextA(dlg, 200 + n, text);
}

// The page texts of the flat strips sit on the white page.
INT_PTR onCtlColorStatic(HDC dc, HWND control) {
  const int n = GetDlgCtrlID(control) - 200;
  if (n < 1 || n > 4 || (kStrips[n - 1].style & TSWS_3D)) return 0;
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
}

BOOL onInitDialog(HWND dlg) {
  for (int n = 1; n <= 4; ++n) SendDlgItemMessageA(dlg, 100 + n, TSWM_RESET, 0, 0);
  SetFocus(GetDlgItem(dlg, 102));
  return FALSE;
}

INT_PTR CALLBACK demoProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInitDialog(dlg);
    case TSWM_INIT: onDescribe(wp, reinterpret_cast<TSWDESC*>(lp)); return TRUE;
    case TSWM_GETTABTEXT: return onTabText(wp, reinterpret_cast<TSWTEXTREQ*>(lp));
    case TSWM_SELCHANGE: onSelChange(dlg, wp, lp); return TRUE;
    case WM_CTLCOLORSTATIC: return onCtlColorStatic(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) != SC_KEYMENU || !tswSelectByMnemonic(dlg, LOWORD(lp))) return FALSE;
      SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) DestroyWindow(dlg);
      return TRUE;
    case WM_DESTROY: PostQuitMessage(0); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// Alt+letter reaches the strips before the dialog manager: with the focus in a control,
// the system turns it into the dialog's menu instead of telling the dialog.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  tswRegisterClasses(instance);
  HWND dlg = CreateDialogParamA(instance, "TSW_DEMO", nullptr, demoProc, 0);
  if (!dlg) return 1;
  ShowWindow(dlg, SW_SHOW);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_SYSCHAR && tswSelectByMnemonic(dlg, static_cast<int>(msg.wParam))) continue;
    if (IsDialogMessageA(dlg, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
