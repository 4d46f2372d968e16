// The log and report viewer "qorMDILog": a read-only MDI child whose text view asks it for the
// dimensions of its temporary file (indexed afresh on each request) and for single lines.
#include <cstring>

#include "adm_entry.h"
#include "adm_platform.h"
#include "adm_viewer.h"
#include "morvath_viewer_ids.h"
#include "pics32.h"
#include "tollrick_ids.h"

namespace {
// The state of a viewer being created, until its WM_CREATE takes it over.
AdmViewerState* g_pendingState = nullptr;

// Null for a null window, and also after onDestroy has cleared the slot, so the handlers test the
// result.
AdmViewerState* stateOf(HWND wnd) {
  return wnd ? reinterpret_cast<AdmViewerState*>(GetWindowLongPtrA(wnd, ADM_WL_STATE)) : nullptr;
}

// Can be called repeatedly: the file pointer is cleared after closing. admIndexViewerFile uses it
// before each new indexing, onDestroy at the end.
void releaseFile(AdmViewerState* state) {
  if (state->file) fclose(state->file);
  state->file = nullptr;
  admFreeLogIndex(&state->index);
}

// Used on the failure paths of openViewer, where the opener owns the record and no window has
// taken it. The file must be deleted before its name is freed.
void dropRecord(AdmObjectRecord* record, bool removeFile) {
  if (!record) return;
  if (removeFile && record->fileName && record->fileName[0]) DeleteFileA(record->fileName);
  memFree(record->fileName, __FILE__, __LINE__);
  memFree(record, __FILE__, __LINE__);
}

// Creates the viewer child showing the record's file; the title comes afterwards.
int openViewer(HWND mdiClient, AdmObjectRecord* record, const char* initialTitle, HWND* outWindow) {
  *outWindow = nullptr;
  // Code 5 means no record, so there is nothing to free; the later failures, 8 and 10, drop the
  // record and delete its file.
  if (!record) return 5;
  auto* state = static_cast<AdmViewerState*>(memAlloc(sizeof(AdmViewerState), __FILE__, __LINE__));
  if (!state) {
    dropRecord(record, true);
    return 8;
  }
  memset(state, 0, sizeof *state);
  state->menu = g_hMenuLog;
  // The state keeps its own copy of the name because admCloseMdiChild frees the record before
  // WM_DESTROY arrives, and onDestroy still has to delete the file.
  lstrcpynA(state->fileName, record->fileName ? record->fileName : "", sizeof state->fileName);
  g_pendingState = state;
  // admCreateMdiChild sends its request to g_hwndMDIClient, so the wanted client is put there for
  // the call and the previous one restored afterwards.
  HWND previousClient = g_hwndMDIClient;
  if (mdiClient) g_hwndMDIClient = mdiClient;
  HWND child = admCreateMdiChild(initialTitle, ADM_VIEWER_CLASS, record, reinterpret_cast<LPARAM>(state), FALSE,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  g_hwndMDIClient = previousClient;
  // onCreate clears g_pendingState when it takes the state over. If the pointer is still set, no
  // window owns the state and it is freed here; otherwise onDestroy frees it, and a second free
  // would hit a released block.
  if (g_pendingState == state) memFree(state, __FILE__, __LINE__);  // no WM_CREATE came
  g_pendingState = nullptr;
  if (!child) {
    // A window that got as far as WM_CREATE freed the state on its WM_DESTROY.
    dropRecord(record, true);
    return 10;
  }
  *outWindow = child;
  return 0;
}

std::string messageText(int id) {
  char text[256] = "";
  LoadStringA(g_hMessageLib, id, text, sizeof text);
  return text;
}

// For an MDI child lpCreateParams points to the MDICREATESTRUCT, whose lParam carries the state
// from openViewer. The state goes into its window slot before the text view is created, so that
// messages from the view already find it.
LRESULT onCreate(HWND wnd, const CREATESTRUCTA* create) {
  const auto* mdi = static_cast<const MDICREATESTRUCTA*>(create->lpCreateParams);
  auto* state = reinterpret_cast<AdmViewerState*>(mdi->lParam);
  if (state == g_pendingState) g_pendingState = nullptr;
  SetWindowLongPtrA(wnd, ADM_WL_STATE, reinterpret_cast<LONG_PTR>(state));
  HWND text = CreateWindowExA(0, PICS_VIEWTEXT_CLASS, "", WS_CHILD | WS_VISIBLE | FPVT_STYLE_PARENTLINES, 0, 0, 0, 0,
                              wnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ADM_VIEWER_TEXT_ID)),
                              g_hInstance, nullptr);
  // -1 makes Windows destroy the window and the creation return null. WM_DESTROY then frees the
  // state, and openViewer drops the record.
  return text ? 0 : -1;
}

void onSize(HWND wnd, LPARAM lp) {
  HWND text = GetDlgItem(wnd, ADM_VIEWER_TEXT_ID);
  if (!text) return;
  MoveWindow(text, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
  UpdateWindow(text);
}

// The child gaining activation installs its own menu, with the submenu to which the MDI client
// adds its window list. The child losing it puts the initial menu back, so that menu remains when
// no other child follows.
void onActivate(HWND wnd, HWND activated) {
  AdmViewerState* state = stateOf(wnd);
  if (activated == wnd && state) {
    SendMessageA(GetParent(wnd), WM_MDISETMENU, reinterpret_cast<WPARAM>(state->menu),
                 reinterpret_cast<LPARAM>(GetSubMenu(state->menu, TOLLRICK_WINDOWPOS_LOG)));
    DrawMenuBar(g_hwndFrame);
  } else if (activated != wnd) {
    admSetInitialMenu(wnd);
  }
}

void onDestroy(HWND wnd) {
  AdmWaitCursor wait;
  AdmViewerState* state = stateOf(wnd);
  if (!state) return;
  // The slot is cleared first, so later messages find no state instead of a freed one.
  SetWindowLongPtrA(wnd, ADM_WL_STATE, 0);
  // The file is closed before it is deleted, because Windows refuses to delete a file that is open
  // without delete sharing.
  releaseFile(state);
  if (state->fileName[0]) DeleteFileA(state->fileName);
  memFree(state, __FILE__, __LINE__);
}

// When the file cannot be indexed, the fields of out keep what the caller put there.
void onDimensions(HWND wnd, FPVT_DIMENSIONS* out) {
  AdmViewerState* state = stateOf(wnd);
  if (!state || !out || admIndexViewerFile(wnd, state) != 0) return;
  out->widest = static_cast<short>(state->index.widest);
  out->lineCount = static_cast<short>(state->index.lineCount);
}

void onLine(HWND wnd, FPVT_LINEREQUEST* request) {
  AdmViewerState* state = stateOf(wnd);
  if (!request || !request->buffer) return;
  // Emptied first, so that a request without an open file yields an empty line instead of old
  // buffer content.
  request->buffer[0] = '\0';
  if (!state || !state->file) return;
  admReadLogLine(admFileLogReader(state->file), state->index, request->line, request->buffer);
}
}  // namespace

// Returns 0 with the file left open for onLine, 7 when it cannot be opened, or the result of the
// indexing. On failure the state holds neither an open file nor an index.
int admIndexViewerFile(HWND viewer, AdmViewerState* state) {
  releaseFile(state);
  state->file = fopen(state->fileName, "rb");
  if (!state->file) return 7;
  AdmLogIndex index;
  int capped = 0;
  int result = admUnderWaitCursor([&] { return admIndexLog(admFileLogReader(state->file), &index, &capped); });
  // The flag lives in the state, so the truncation notice appears once per viewer although each
  // dimension request indexes again. It is set before the box, whose message loop can deliver
  // another request.
  if (capped && !state->cappedShown) {
    state->cappedShown = TRUE;
    admMessageBox(viewer, g_hMessageLib, IDS_LOG_TRUNCATED, IDS_LOG_TRUNCATED_CAPTION, MB_ICONINFORMATION);
  }
  if (result != 0) {
    fclose(state->file);
    state->file = nullptr;
    return result;
  }
  state->index = index;
  return 0;
}

int admOpenLogViewer(HWND mdiClient, AdmObjectRecord* record, HWND* outWindow) {
  // Checked before the title is built, which reads the record; openViewer then clears outWindow
  // and returns 5.
  if (!record) return openViewer(mdiClient, record, "", outWindow);
  const std::string title = messageText(IDS_LOG_VIEWER_TITLE) + record->server + ":" + record->application;
  return openViewer(mdiClient, record, title.c_str(), outWindow);
}

int admOpenReportViewer(HWND mdiClient, AdmObjectRecord* record, HWND* outWindow) {
  if (!record) return openViewer(mdiClient, record, "", outWindow);
  char name[300] = "";
  admFormatObjectName(record, name);
  const std::string title = messageText(IDS_REPORT_VIEWER_TITLE) + name;
  return openViewer(mdiClient, record, title.c_str(), outWindow);
}

// Turns a menu code into a position on the menu bar, for example code 8 into position 1. Codes
// without a menu give 0xFFFF, which matches no position on the bar. OnPopup searches codes 1 to 9
// and uses code 10 as the upper limit.
int admLogViewerMenuPosition(HWND, int code) {
  switch (code) {
    case 1: return 0;
    case 8: return 1;
    case 9: return 2;
    case 10: return 3;
  }
  return 0xFFFF;
}

void admLogViewerMenuHandle(HWND child, HMENU* out) {
  if (!out) return;
  AdmViewerState* state = stateOf(child);
  *out = state ? state->menu : nullptr;
}

LRESULT CALLBACK admLogViewerWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: return onCreate(wnd, reinterpret_cast<const CREATESTRUCTA*>(lp));
    // Sizing must also reach DefMDIChildProc, which does the MDI work for maximised and restored
    // children, so this case breaks instead of returning.
    case WM_SIZE: onSize(wnd, lp); break;
    case WM_SETFOCUS: SetFocus(GetDlgItem(wnd, ADM_VIEWER_TEXT_ID)); return 0;
    // admCloseMdiChild frees the record and then destroys the window, which leads to onDestroy.
    case WM_CLOSE: admCloseMdiChild(wnd); return 0;
    case WM_MDIACTIVATE: onActivate(wnd, reinterpret_cast<HWND>(lp)); return 0;
    case WM_DESTROY: onDestroy(wnd); break;
    case FPVT_GETDIMENSIONS: onDimensions(wnd, reinterpret_cast<FPVT_DIMENSIONS*>(lp)); return 0;
    case FPVT_GETLINE: onLine(wnd, reinterpret_cast<FPVT_LINEREQUEST*>(lp)); return 0;
  }
  return DefMDIChildProcA(wnd, msg, wp, lp);
}
