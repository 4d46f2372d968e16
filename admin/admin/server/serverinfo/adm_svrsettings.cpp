// The server settings dialog "ADM_SVRSETTINGS": reads the server-wide settings once it is
// shown, lets a supervisor change the two idle times (in whole minutes) and three numbers, and
// sends the whole record back. Bytes of the record it does not show go back as they came.
#include "adm_svrsettings.h"

#include <cstdio>
#include <cstdlib>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_limtext.h"
#include "adm_services.h"
#include "morvath_server_ids.h"
#include "tollrick_server_ids.h"

namespace {

// Runs the settings dialog as a message-driven sequence around one server-allocated record. The
// dialog procedure stores the caller's block in the window on WM_INITDIALOG, and a posted private
// message then fetches the record and fills the boxes. OK validates the boxes, writes them into
// that same record and sends it; a zero status closes the dialog. The record belongs to the block
// from a successful load until WM_DESTROY, where it is freed through the client library.
const UINT kLoadMessage = WM_USER + 258;
const DWORD kHelpContext = 0xC0C6;

// Null until WM_INITDIALOG has stored the block, so handlers that can run earlier have to allow
// for that.
AdmSvrSettingsBlock* blockOf(HWND dlg) {
  return reinterpret_cast<AdmSvrSettingsBlock*>(GetWindowLongPtrA(dlg, DWLP_USER));
}

// Clears the pointer after freeing, so a repeated call, such as a reload followed by WM_DESTROY,
// does nothing the second time. It accepts a null block too.
void freeState(AdmSvrSettingsBlock* block) {
  AdmSvrSettingsApi& api = admSvrSettingsApi();
  if (block && block->state) {
    if (api.QorFree) api.QorFree(g_hApiInstance, block->state);
    block->state = nullptr;
  }
}

// 16 bytes are enough: a 32-bit unsigned long has at most 10 digits plus the terminator.
void setNumber(HWND dlg, int id, unsigned long value) {
  char text[16];
  snprintf(text, sizeof text, "%lu", value);
  SetDlgItemTextA(dlg, id, text);
}

BOOL OnInit(HWND dlg, AdmSvrSettingsBlock* block) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(block));
  // Posted rather than called, so initialization returns before the server is asked. The block
  // must already be stored, since OnLoad takes it from the window.
  PostMessageA(dlg, kLoadMessage, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

void OnLoad(HWND dlg) {
  AdmSvrSettingsBlock* block = blockOf(dlg);
  AdmSvrSettingsApi& api = admSvrSettingsApi();
  freeState(block);
  QORGLOBALSTATE* state = nullptr;
  QORSTS st = api.QorGetGlobalState
                  ? admUnderWaitCursor([&] { return api.QorGetGlobalState(block->connection->context, &state); })
                  : QOR_STS_NOT_DONE;
  if (st != 0 || !state) {
    // The record is not in the block yet, so WM_DESTROY would not free it; it has to go here.
    if (state && api.QorFree) api.QorFree(g_hApiInstance, state);
    EndDialog(dlg, IDCANCEL);
    return;
  }
  block->state = state;
  SetDlgItemTextA(dlg, IDC_SVRSET_SERVER, block->connection->server);
  // The record counts seconds and the box minutes: 3600 is shown as 60, and secondsOf turns it
  // back on OK.
  setNumber(dlg, IDC_SVRSET_IDLE_LOGOFF, state->idleLogoff / 60);
  setNumber(dlg, IDC_SVRSET_IDLE_CHECK, state->idleCheck / 60);
  setNumber(dlg, IDC_SVRSET_PASSWORD_DAYS, state->passwordDays);
  setNumber(dlg, IDC_SVRSET_INACTIVE_DAYS, state->inactiveDays);
  setNumber(dlg, IDC_SVRSET_LOGIN_TRIES, state->loginAttempts);
  // Seven digits keep the product with 60 within 32 bits: 9999999 minutes are 599999940 seconds.
  const struct { int id, limit; } limits[] = {{IDC_SVRSET_IDLE_LOGOFF, 7}, {IDC_SVRSET_IDLE_CHECK, 7},
                                             {IDC_SVRSET_PASSWORD_DAYS, 5}, {IDC_SVRSET_INACTIVE_DAYS, 5},
                                             {IDC_SVRSET_LOGIN_TRIES, 5}};
  for (const auto& l : limits) admLimitDlgText(dlg, l.id, static_cast<size_t>(l.limit));
}

// Minutes of a box as seconds, read whole (typing holds the box to 7 digits, so this cannot
// overflow).
uint32_t secondsOf(HWND dlg, int id) {
  return (uint32_t)strtoul(admGetDlgText(dlg, id).c_str(), nullptr, 10) * 60u;
}

void OnOk(HWND dlg) {
  AdmSvrSettingsBlock* block = blockOf(dlg);
  // OK can arrive before the posted load has run; with no record there is nothing to send.
  if (!block || !block->state) return;
  const uint32_t first = secondsOf(dlg, IDC_SVRSET_IDLE_LOGOFF), second = secondsOf(dlg, IDC_SVRSET_IDLE_CHECK);
  // The check time may equal the logoff time but not exceed it, and a zero in either box skips the
  // comparison. For example, 10 and 15 minutes give 600 and 900 and are refused, while 0 and 15
  // pass.
  if (first && second && second > first) {
    admMessageBox(dlg, g_hMessageLib, IDS_SVRSET_TIME_ORDER, IDS_SVRSET_CAPTION, MB_ICONEXCLAMATION);
    return;
  }
  // The order here fixes the indexes used below: numbers[2] is the login tries.
  const int ids[3] = {IDC_SVRSET_PASSWORD_DAYS, IDC_SVRSET_INACTIVE_DAYS, IDC_SVRSET_LOGIN_TRIES};
  uint16_t numbers[3];
  for (int i = 0; i < 3; ++i) {
    BOOL ok = FALSE;
    numbers[i] = (uint16_t)admGetDlgItemNumber(dlg, ids[i], &ok, FALSE);
    if (!ok) {
      admMessageBox(dlg, g_hMessageLib, IDS_SVRSET_BAD_NUMBER, IDS_SVRSET_CAPTION, MB_ICONEXCLAMATION);
      SetFocus(GetDlgItem(dlg, ids[i]));
      return;
    }
  }
  // The record is changed only after every box has passed, so a refused entry leaves it as loaded.
  QORGLOBALSTATE* state = block->state;
  state->loginAttempts = numbers[2];
  state->idleLogoff = first;
  state->idleCheck = second;
  state->passwordDays = numbers[0];
  state->inactiveDays = numbers[1];
  AdmSvrSettingsApi& api = admSvrSettingsApi();
  QORSTS st = api.QorSetGlobalState
                  ? admUnderWaitCursor([&] { return api.QorSetGlobalState(block->connection->context, state); })
                  : QOR_STS_NOT_DONE;
  // On any other status the dialog stays open with its entries, and OK can be pressed again.
  if (st == 0) EndDialog(dlg, IDOK);
}

BOOL OnCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDOK: OnOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_SVRSET_HELP: admShowHelp(kHelpContext); return TRUE;
    case IDC_SVRSET_IDLE_LOGOFF: case IDC_SVRSET_IDLE_CHECK: case IDC_SVRSET_PASSWORD_DAYS:
    case IDC_SVRSET_INACTIVE_DAYS: case IDC_SVRSET_LOGIN_TRIES:
      // EN_UPDATE comes before the edit control redraws, so characters can be filtered before they
      // are seen.
      if (code == EN_UPDATE) admFilterDigits(dlg, id);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

AdmSvrSettingsApi& admSvrSettingsApi() {
  static AdmSvrSettingsApi api;
  static bool bound = false;
  if (!bound) {
    // Binding happens once, so pointers replaced by a test after the first call are kept.
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorGetGlobalState, "QorGetGlobalState");
    admBindCall(lib, api.QorSetGlobalState, "QorSetGlobalState");
    admBindCall(lib, api.QorFree, "QorFree");
  }
  return api;
}

INT_PTR CALLBACK admServerSettingsDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<AdmSvrSettingsBlock*>(lp));
    case kLoadMessage: OnLoad(dlg); return TRUE;
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
    case WM_DESTROY: freeState(blockOf(dlg)); return FALSE;
  }
  return FALSE;
}
