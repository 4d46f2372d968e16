// The waiting dialog "ADM_HALFASYNC": the console polls a server operation in a local
// message loop while the dialog shows the phase and lets the user cancel it.
#include "adm_progress.h"
#include "adm_platform.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adm_main.h"
#include "morvath_ids.h"

namespace {

const char kTemplate[] = "ADM_HALFASYNC";
enum { kIdLine1 = 101, kIdLine2 = 102 };
const int kTextSize = 200;

// Message strings of phases 1..18.
const int kPhaseStrings[] = {
    IDS_PROGRESS_RESTRUCTURE, IDS_PROGRESS_SET_ACTIVE, IDS_PROGRESS_PHASE3,   IDS_PROGRESS_PHASE4,
    IDS_PROGRESS_CALCULATION, IDS_PROGRESS_PHASE6,     IDS_PROGRESS_PHASE7,   IDS_PROGRESS_EXPORT,
    IDS_PROGRESS_ARCHIVE,     IDS_PROGRESS_RESTORE,    IDS_PROGRESS_LOAD_APP, IDS_PROGRESS_UNLOAD_APP,
    IDS_PROGRESS_LOAD_DB,     IDS_PROGRESS_UNLOAD_DB,  IDS_PROGRESS_PHASE15,  IDS_PROGRESS_PHASE16,
    IDS_PROGRESS_PHASE17,     IDS_PROGRESS_PHASE18,
};
const int kPhaseCount = static_cast<int>(sizeof kPhaseStrings / sizeof kPhaseStrings[0]);

// The waiting dialog's user word.
struct ProgressBlock {
  QORHCTX context;
  BOOL cancelled;
  AdmWaitState* waiter;
};

// Waiting dialogs alive now: a handle the caller keeps after a cancel destroyed its dialog
// is not closed again (it may by then name another window).
std::vector<HWND>& liveDialogs() {
  static std::vector<HWND> list;
  return list;
}

bool isLive(HWND dlg) {
  const std::vector<HWND>& list = liveDialogs();
  return dlg && std::find(list.begin(), list.end(), dlg) != list.end() && IsWindow(dlg);
}

ProgressBlock* blockOf(HWND dlg) { return reinterpret_cast<ProgressBlock*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

BOOL onInitDialog(HWND dlg) {
  auto* block = static_cast<ProgressBlock*>(memAlloc(sizeof(ProgressBlock), __FILE__, __LINE__));
  if (block) memset(block, 0, sizeof *block);
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(block));
  liveDialogs().push_back(dlg);
  ShowWindow(GetDlgItem(dlg, IDCANCEL), SW_HIDE);
  admCenterWindow(dlg);
  return TRUE;
}

void onSetText(HWND dlg, const char* text) {
  std::string first;
  const char* rest = "";
  if (text && *text) {
    const char* lf = strchr(text, '\n');
    first.assign(text, lf ? static_cast<size_t>(lf - text) : strlen(text));
    if (lf) rest = lf + 1;
  }
  SetDlgItemTextA(dlg, kIdLine1, first.c_str());
  SetDlgItemTextA(dlg, kIdLine2, rest);
}

void onAttachWaiter(HWND dlg, AdmWaitState* waiter) {
  if (ProgressBlock* block = blockOf(dlg)) block->waiter = waiter;
}

// The operation was stopped on the server: the dialog goes and the console works again.
void endCancelled(HWND dlg, ProgressBlock* block) {
  block->cancelled = TRUE;
  if (block->waiter) block->waiter->cancelled = TRUE;
  DestroyWindow(dlg);
  if (g_hwndFrame && IsWindow(g_hwndFrame)) {
    EnableWindow(g_hwndFrame, TRUE);
    SetActiveWindow(g_hwndFrame);
  }
  admEnableAfterBackground();
}

void onCancel(HWND dlg) {
  ProgressBlock* block = blockOf(dlg);
  if (!block || !block->context) return;
  AdmProgressApi& api = admProgressApi();
  QORSTS status = api.QorCancelProcess ? api.QorCancelProcess(block->context) : QOR_STS_NOT_INIT;
  if (status == 0) {
    endCancelled(dlg, block);
    return;
  }
  ShowWindow(GetDlgItem(dlg, IDCANCEL), SW_HIDE);
  if (status == QOR_STS_CANNOT_CANCEL)
    admMessageBox(dlg, g_hMessageLib, IDS_PROGRESS_CANNOT_CANCEL, 0, MB_ICONEXCLAMATION);
}

void onDestroy(HWND dlg) {
  std::vector<HWND>& list = liveDialogs();
  list.erase(std::remove(list.begin(), list.end(), dlg), list.end());
  if (HWND owner = GetWindow(dlg, GW_OWNER)) EnableWindow(owner, TRUE);
  ProgressBlock* block = blockOf(dlg);
  SetWindowLongPtrA(dlg, DWLP_USER, 0);
  if (!block) return;
  if (block->waiter) block->waiter->dialog = nullptr;
  memFree(block, __FILE__, __LINE__);
}

// Hands every waiting message on; false once WM_QUIT came (it is posted again for the
// application's own loop, and this loop stops taking messages).
bool pumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

// Paints the dialog at once: callers often go straight into a server call that blocks this
// thread, and the new text must be on screen while it runs.
void showNow(HWND dlg) {
  if (!isLive(dlg)) return;
  RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

}  // namespace

AdmProgressApi& admProgressApi() {
  static AdmProgressApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorGetProcessState, "QorGetProcessState");
    admBindCall(lib, api.QorCancelProcess, "QorCancelProcess");
  }
  return api;
}

INT_PTR CALLBACK admProgressDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInitDialog(dlg);
    case ADM_PM_SET_TEXT: onSetText(dlg, reinterpret_cast<const char*>(lp)); return TRUE;
    case ADM_PM_SHOW_CANCEL: ShowWindow(GetDlgItem(dlg, IDCANCEL), wp ? SW_SHOW : SW_HIDE); return TRUE;
    case ADM_PM_SET_CONTEXT: if (ProgressBlock* b = blockOf(dlg)) b->context = static_cast<QORHCTX>(lp); return TRUE;
    case ADM_PM_ATTACH_WAITER: onAttachWaiter(dlg, reinterpret_cast<AdmWaitState*>(lp)); return TRUE;
    case WM_COMMAND: if (LOWORD(wp) == IDCANCEL) onCancel(dlg); return TRUE;
    case WM_CLOSE: return TRUE;
    case WM_DESTROY: onDestroy(dlg); return FALSE;
  }
  return FALSE;
}

HWND admCreateProgressDialog(HWND owner) {
  HWND dlg = CreateDialogParamA(g_hDialogLib, kTemplate, owner, admProgressDlgProc, 0);
  if (!dlg) return nullptr;
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  return dlg;
}

void admSetProgressPhase(HWND dlg, int phase) {
  char text[kTextSize] = "";
  if (phase >= 1 && phase <= kPhaseCount) LoadStringA(g_hMessageLib, kPhaseStrings[phase - 1], text, sizeof text);
  SendMessageA(dlg, ADM_PM_SET_TEXT, 0, reinterpret_cast<LPARAM>(text));
  // Phase 7 clears data as an operation the server can stop.
  BOOL cancellable = phase == 1 || phase == 7 || phase == 17 || phase == 18;
  SendMessageA(dlg, ADM_PM_SHOW_CANCEL, cancellable, 0);
  showNow(dlg);
}

void admSetProgressText(HWND dlg, const char* text) {
  SendMessageA(dlg, ADM_PM_SET_TEXT, 0, reinterpret_cast<LPARAM>(text));
  showNow(dlg);
}

void admCloseProgressDialog(HWND owner, HWND dlg) {
  if (owner) EnableWindow(owner, TRUE);
  if (isLive(dlg)) DestroyWindow(dlg);
}

// Polls until the operation ends: its status, 0 when it ended well, 1 when the user
// cancelled it. Without a dialog (it could not be created) the operation is still followed
// to its end, only it cannot be cancelled: answering at once would let the caller take a
// running operation for a finished one. Between polls the loop sleeps until a message comes
// or the interval passes, the interval growing from 10 to 200 ms.
QORSTS admWaitForServerProcess(QORHCTX context, HWND dlg, int phase) {
  AdmWaitState state = {FALSE, nullptr};
  if (isLive(dlg)) {
    admSetProgressPhase(dlg, phase);
    SendMessageA(dlg, ADM_PM_SET_CONTEXT, 0, static_cast<LPARAM>(context));
    SendMessageA(dlg, ADM_PM_ATTACH_WAITER, 0, reinterpret_cast<LPARAM>(&state));
    state.dialog = dlg;
  }
  QORSTS status = 0;
  {
    AdmWaitCursor wait;
    AdmProgressApi& api = admProgressApi();
    UINT interval = ADM_POLL_FIRST_MS;
    bool pumping = true;
    for (;;) {
      if (pumping) pumping = pumpMessages();
      if (state.cancelled) {
        status = 1;
        break;
      }
      QORPROCSTATE process = {0, 0};
      status = api.QorGetProcessState ? api.QorGetProcessState(context, &process) : QOR_STS_NOT_INIT;
      if (status != 0 || process.running == 0) break;
      if (pumping) MsgWaitForMultipleObjects(0, nullptr, FALSE, interval, QS_ALLINPUT);
      else Sleep(interval);
      interval = admNextPollInterval(interval);
    }
    if (state.dialog) SendMessageA(state.dialog, ADM_PM_ATTACH_WAITER, 0, 0);
  }
  return status;
}
