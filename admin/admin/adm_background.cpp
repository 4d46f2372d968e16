// The background status dialog "ADM_ASYNC" of a connection: a frame timer polls the
// server operation while the user goes on working; the console is disabled meanwhile.
#include <cstring>

#include "adm_app.h"
#include "adm_connect.h"
#include "adm_main.h"
#include "adm_progress.h"
#include "morvath_ids.h"

namespace {

const char kTemplate[] = "ADM_ASYNC";
enum { kIdText = 101, kIdIndicator = 102 };

struct TextCode {
  int code;
  int stringId;
};
const TextCode kTextCodes[] = {
    {5, IDS_PROGRESS_CALCULATION}, {8, IDS_PROGRESS_EXPORT},  {9, IDS_PROGRESS_ARCHIVE},
    {10, IDS_PROGRESS_RESTORE},    {17, IDS_PROGRESS_PHASE17},
};

AdmConnection* connectionOfDialog(HWND dlg) {
  if (!dlg) return nullptr;
  for (AdmConnection* c = g_connectionList; c; c = c->next)
    if (c->asyncDialog == dlg) return c;
  return nullptr;
}

UINT_PTR timerIdOf(HWND dlg) { return reinterpret_cast<UINT_PTR>(dlg); }

BOOL onInitDialog(HWND dlg, int textCode) {
  char text[100] = "";
  for (const TextCode& t : kTextCodes)
    if (t.code == textCode) LoadStringA(g_hMessageLib, t.stringId, text, sizeof text);
  SetDlgItemTextA(dlg, kIdText, text);
  LOGFONTA description;
  memset(&description, 0, sizeof description);
  HFONT font = CreateFontIndirectA(&description);
  SendMessageA(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(font));
  admCenterWindow(dlg);
  return TRUE;
}

void onCancel(HWND dlg) {
  AdmConnection* c = connectionOfDialog(dlg);
  if (!c || !c->asyncContext) return;
  AdmProgressApi& api = admProgressApi();
  QORSTS status = api.QorCancelProcess ? api.QorCancelProcess(c->asyncContext) : QOR_STS_NOT_INIT;
  if (status != 0) {
    ShowWindow(GetDlgItem(dlg, IDCANCEL), SW_HIDE);
    return;
  }
  KillTimer(g_hwndFrame, timerIdOf(dlg));
  DestroyWindow(dlg);
}

// However the dialog goes (operation over, cancelled, its connection removed), its timer
// stops and the console is enabled again.
void onDestroy(HWND dlg) {
  HFONT font = reinterpret_cast<HFONT>(GetWindowLongPtrA(dlg, DWLP_USER));
  SetWindowLongPtrA(dlg, DWLP_USER, 0);
  if (font) DeleteObject(font);
  if (g_hwndFrame) KillTimer(g_hwndFrame, timerIdOf(dlg));
  if (AdmConnection* c = connectionOfDialog(dlg)) {
    c->asyncDialog = nullptr;
    c->asyncContext = 0;
  }
  admEnableAfterBackground();
}

// "-" (or any text starting with it) → "\" → "|" → "/" → "--" → "\" …; other texts stay.
void advanceIndicator(HWND dlg) {
  char text[3] = "";
  GetDlgItemTextA(dlg, kIdIndicator, text, sizeof text);
  const char* next = nullptr;
  if (text[0] == '-') next = "\\";
  else if (strcmp(text, "\\") == 0) next = "|";
  else if (strcmp(text, "|") == 0) next = "/";
  else if (strcmp(text, "/") == 0) next = "--";
  if (next) SetDlgItemTextA(dlg, kIdIndicator, next);
}

// Greys (enable FALSE) or enables the server browser's menu bar by position; with a
// maximized child the first and last items are the child's own and keep their state.
void setBrowserMenu(BOOL enable) {
  if (!g_hwndMDIClient || !IsWindow(g_hwndMDIClient) || !g_hMenuFolder) return;
  BOOL maximized = FALSE;
  HWND child = reinterpret_cast<HWND>(
      SendMessageA(g_hwndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
  AdmObjectRecord* record = admGetRecord(child);
  if (!record || record->kind != ADM_KIND_FOLDER) return;
  int count = GetMenuItemCount(g_hMenuFolder);
  for (int i = 0; i < count; ++i) {
    if (!enable && maximized && (i == 0 || i == count - 1)) continue;
    EnableMenuItem(g_hMenuFolder, static_cast<UINT>(i), MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
  }
  if (g_hwndFrame) DrawMenuBar(g_hwndFrame);
}

}  // namespace

INT_PTR CALLBACK admBackgroundDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInitDialog(dlg, static_cast<int>(lp));
    case WM_COMMAND: if (LOWORD(wp) == IDCANCEL) onCancel(dlg); return TRUE;
    case WM_CLOSE: return TRUE;
    case WM_DESTROY: onDestroy(dlg); return FALSE;
  }
  return FALSE;
}

// A connection whose status dialog cannot be created is not watched (result 1): the
// dialog's handle is the timer's id, and without one nothing could stop the timer.
int admStartBackgroundStatus(int textCode, QORHCTX context, BOOL allowCancel) {
  AdmConnection* c = admFindConnectionByContext(context);
  if (!c) return 1;
  if (c->asyncDialog && IsWindow(c->asyncDialog)) return 1;
  c->asyncContext = context;
  HWND dlg = CreateDialogParamA(g_hDialogLib, kTemplate, g_hwndFrame, admBackgroundDlgProc, textCode);
  if (!dlg) {
    c->asyncDialog = nullptr;
    c->asyncContext = 0;
    return 1;
  }
  c->asyncDialog = dlg;
  ShowWindow(GetDlgItem(dlg, IDCANCEL), allowCancel ? SW_SHOW : SW_HIDE);
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  admDisableForBackground();
  c->asyncInterval = ADM_POLL_FIRST_MS;
  if (!SetTimer(g_hwndFrame, timerIdOf(dlg), c->asyncInterval, nullptr)) DestroyWindow(dlg);
  return 0;
}

void admOnBackgroundTimer(HWND frame, UINT_PTR timerId) {
  HWND dlg = reinterpret_cast<HWND>(timerId);
  if (!connectionOfDialog(dlg)) return;
  KillTimer(frame, timerId);
  QORHCTX context = connectionOfDialog(dlg)->asyncContext;
  AdmProgressApi& api = admProgressApi();
  QORPROCSTATE state = {0, 0};
  QORSTS status = api.QorGetProcessState ? api.QorGetProcessState(context, &state) : QOR_STS_NOT_INIT;
  // The client library may have shown a message meanwhile: find the connection again.
  AdmConnection* c = connectionOfDialog(dlg);
  if (!c) return;
  if (status != 0 || state.running == 0) {
    DestroyWindow(dlg);
    return;
  }
  advanceIndicator(dlg);
  c->asyncInterval = admNextPollInterval(c->asyncInterval);
  if (!SetTimer(frame, timerId, c->asyncInterval, nullptr)) DestroyWindow(dlg);
}

void admDisableForBackground(void) {
  if (g_hwndMDIClient) EnableWindow(g_hwndMDIClient, FALSE);
  setBrowserMenu(FALSE);
}

void admEnableAfterBackground(void) {
  if (g_hwndMDIClient) EnableWindow(g_hwndMDIClient, TRUE);
  setBrowserMenu(TRUE);
  admGiveFrameFocusBack();
}
