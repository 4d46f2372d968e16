#include "adm_main.h"
#include "adm_platform.h"
#include "adm_report.h"
#include "morvath_ids.h"

static_assert(sizeof(void*) != 4 || (sizeof(QORINIT) == 46 && sizeof(QORINITEX) == 14),
              "the client library reads packed records of fixed size");

AdmMessageContext g_admMessageContext = {0, nullptr};

namespace {
QORMESSAGEFN g_apiMessageHook = nullptr;

// Caption string of a server message that is shown, 0 for one that stays silent.
int CaptionFor(int32_t number, int level) {
  switch (level) {
    case 3:
      return number == 1150019 || number == 1150020 || number == 1051029 ? IDS_SERVER_MSG_LEVEL3 : 0;
    case 4: return IDS_SERVER_MSG_LEVEL4;
    case 7: return IDS_SERVER_MSG_LEVEL7;
    case 8: return IDS_SERVER_MSG_LEVEL8;
  }
  return 0;
}

// The console's window a server box returns to: its active window (a dialog open over the
// frame, or the frame), else the frame's last active popup, else the frame; none before the
// frame exists.
HWND boxOwner() {
  if (!g_hwndFrame || !IsWindow(g_hwndFrame)) return nullptr;
  HWND active = GetActiveWindow();
  for (HWND w = active; w && IsWindowVisible(active); w = GetWindow(w, GW_OWNER))
    if (w == g_hwndFrame) return active;
  HWND popup = GetLastActivePopup(g_hwndFrame);
  return popup && IsWindowVisible(popup) && IsWindowEnabled(popup) ? popup : g_hwndFrame;
}

// After the box the owner is active again with the focus where it was, or on itself when
// that control is gone, hidden or disabled. An owner the box's caller has hidden or disabled
// meanwhile (a dialog that ended) is left alone.
void giveFocusBack(HWND owner, HWND focus) {
  if (!owner || !IsWindow(owner) || !IsWindowVisible(owner) || !IsWindowEnabled(owner)) return;
  if (GetActiveWindow() != owner) SetActiveWindow(owner);
  HWND now = GetFocus();
  if (now && (now == owner || IsChild(owner, now))) return;
  const bool usable = focus && IsChild(owner, focus) && IsWindowVisible(focus) && IsWindowEnabled(focus);
  SetFocus(usable ? focus : owner);
}
}  // namespace

QORSTS QORAPI admApiAlloc(uint32_t size, void** block) {
  *block = memAlloc(size, "admapi", __LINE__);
  return *block ? 0 : 1;
}

QORSTS QORAPI admApiRealloc(uint32_t size, void** block) {
  void* resized = memRealloc(*block, size, "admapi", __LINE__);
  if (!resized) return 1;
  *block = resized;
  return 0;
}

QORSTS QORAPI admApiFree(void* block) { return memFree(block, "admapi", __LINE__); }

QORSTS QORAPI admApiMessageCallback(void* context, int32_t number, int32_t level,
                                    const char* logText, const char* text) {
  if (g_apiMessageHook && g_apiMessageHook(context, number, level, logText, text)) return 0;
  int captionId = CaptionFor(number, level & 0xFFFF);
  if (!captionId) {
    // A report run collects what no box shows, for its messages dialog.
    admCollectServerMessage(number, logText, text);
    return 0;
  }
  char caption[99] = "";
  LoadStringA(g_hMessageLib, captionId, caption, sizeof caption);
  // Level 3 is the server's information: shown with the information icon, the rest as errors.
  UINT icon = (level & 0xFFFF) == 3 ? MB_ICONINFORMATION : MB_ICONHAND;
  // The box stays task-modal without an owner (a box owned by a dialog that its caller ends
  // meanwhile held up the dialog's loop); the console's active window gets the focus back.
  HWND owner = boxOwner();
  HWND focus = GetFocus();
  MessageBoxA(nullptr, text ? text : "", caption, icon | MB_TASKMODAL);
  giveFocusBack(owner, focus);
  return 0;
}

QORMESSAGEFN admSetApiMessageHook(QORMESSAGEFN hook) {
  QORMESSAGEFN previous = g_apiMessageHook;
  g_apiMessageHook = hook;
  return previous;
}

void admFillApiInitRecord(QORINIT* init, QORINITEX* initEx) {
  *initEx = QORINITEX{};
  initEx->tag = QOR_INITEX_TAG;
  initEx->size = QOR_INITEX_SIZE;
  initEx->reserved = 0;
  initEx->options = QOR_INITEX_OPTIONS;
  *init = QORINIT{};
  init->version = QOR_API_VERSION;
  init->userContext = &g_admMessageContext;
  init->maxBufferSize = 0xFFFFFFFFu;
  init->allocFn = admApiAlloc;
  init->reallocFn = admApiRealloc;
  init->freeFn = admApiFree;
  init->messageFn = admApiMessageCallback;
  init->helpFile = g_szHelpFile;
  init->initEx = initEx;
}
