// The report-script editor "qorMDIReport": a plain multi-line edit control with the report
// menu; opening, loading, saving and the title for the save road, and the menu pair.
#include <cstdio>
#include <cstring>

#include "adm_entry.h"
#include "adm_platform.h"
#include "adm_report.h"
#include "adm_scripttext.h"
#include "adm_viewer.h"
#include "morvath_report_ids.h"
#include "tollrick_ids.h"
#include "tollrick_report_ids.h"

namespace {
// The state of an editor being created, until its WM_CREATE takes it over.
RepEditorState* g_pendingState = nullptr;

HWND editOf(HWND wnd) { return GetDlgItem(wnd, ADM_REPORT_EDIT_ID); }

std::string messageText(int id) {
  char text[256] = "";
  LoadStringA(g_hMessageLib, id, text, sizeof text);
  return text;
}

void setTitle(HWND wnd, const AdmObjectRecord* record) {
  char name[300] = "";
  if (record) admFormatObjectName(record, name);
  SetWindowTextA(wnd, (messageText(IDS_REPORT_EDITOR_TITLE) + name).c_str());
}

LRESULT onCreate(HWND wnd, const CREATESTRUCTA* create) {
  const auto* mdi = static_cast<const MDICREATESTRUCTA*>(create->lpCreateParams);
  auto* state = reinterpret_cast<RepEditorState*>(mdi->lParam);
  if (state == g_pendingState) g_pendingState = nullptr;
  SetWindowLongPtrA(wnd, ADM_WL_STATE, reinterpret_cast<LONG_PTR>(state));
  if (!state) return -1;
  admInitReportOptions(&state->options);
  state->findReplace = static_cast<FINDREPLACEA*>(memAlloc(sizeof(FINDREPLACEA), __FILE__, __LINE__));
  if (!state->findReplace) return -1;
  memset(state->findReplace, 0, sizeof *state->findReplace);
  state->findReplace->Flags = FR_DOWN | FR_HIDEWHOLEWORD;
  HWND edit = CreateWindowExA(0, "edit", "",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                  ES_AUTOHSCROLL | ES_NOHIDESEL,
                              0, 0, 0, 0, wnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ADM_REPORT_EDIT_ID)),
                              g_hInstance, nullptr);
  if (!edit) return -1;
  SendMessageA(edit, EM_LIMITTEXT, 0, 0);
  int tabStop = 16;
  SendMessageA(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
  SetWindowLongPtrA(wnd, ADM_WL_FLAGS, 0);
  SetFocus(edit);
  return 0;
}

void onSize(HWND wnd, LPARAM lp) {
  if (HWND edit = editOf(wnd)) MoveWindow(edit, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
}

// 0 when the window was closed (or may close), non-zero when it stays.
int onClose(HWND wnd) {
  HWND edit = editOf(wnd);
  bool modified = edit && SendMessageA(edit, EM_GETMODIFY, 0, 0);
  if (modified) SetWindowLongPtrA(wnd, ADM_WL_FLAGS, 1);
  if (admQuerySaveChanges(wnd) == 0) {
    admCloseMdiChild(wnd);
    return 0;
  }
  if (edit && modified) SendMessageA(edit, EM_SETMODIFY, TRUE, 0);
  return 1;
}

void onDestroy(HWND wnd) {
  AdmWaitCursor wait;
  if (HWND edit = editOf(wnd)) {
    admForgetScriptText(edit);
    DestroyWindow(edit);
  }
  RepEditorState* state = admReportState(wnd);
  if (!state) return;
  SetWindowLongPtrA(wnd, ADM_WL_STATE, 0);
  if (state->findDialog) {
    dlgRemoveModeless(state->findDialog);
    DestroyWindow(state->findDialog);
    EnableWindow(g_hwndFrame, TRUE);
  }
  admFreeReportOptions(&state->options);
  memFree(state->findReplace, __FILE__, __LINE__);
  memFree(state, __FILE__, __LINE__);
}

void onActivate(HWND wnd, HWND activated) {
  if (activated == wnd) {
    SendMessageA(GetParent(wnd), WM_MDISETMENU, reinterpret_cast<WPARAM>(g_hMenuReport),
                 reinterpret_cast<LPARAM>(g_hMenuReportWindow));
    DrawMenuBar(g_hwndFrame);
  } else {
    admSetInitialMenu(wnd);
  }
}

void onInitMenu(HWND wnd, HMENU menu) {
  HWND edit = editOf(wnd);
  bool canUndo = edit && SendMessageA(edit, EM_CANUNDO, 0, 0);
  EnableMenuItem(menu, IDM_EDIT_UNDO, MF_BYCOMMAND | (canUndo ? MF_ENABLED : MF_GRAYED));
}

int helpOfItem(UINT id) {
  switch (id) {
    case IDM_EDIT_UNDO: return IDS_HELP_REPORT_UNDO;
    case IDM_EDIT_CUT: return IDS_HELP_REPORT_CUT;
    case IDM_EDIT_COPY: return IDS_HELP_REPORT_COPY;
    case IDM_EDIT_PASTE: return IDS_HELP_REPORT_PASTE;
    case IDM_EDIT_DELETE: return IDS_HELP_REPORT_DELETE;
    case IDM_EDIT_FIND: return IDS_HELP_REPORT_FIND;
    case IDM_EDIT_REPLACE: return IDS_HELP_REPORT_REPLACE;
    case IDM_REPORT_OPTIONS: return IDS_HELP_REPORT_OPTIONS;
    case IDM_REPORT_SELECTDB: return IDS_HELP_REPORT_SELECTDB;
    case IDM_REPORT_RUN: return IDS_HELP_REPORT_RUN;
  }
  return 0;
}

void onMenuSelect(HWND wnd, WPARAM wp, LPARAM lp) {
  UINT item = LOWORD(wp), flags = HIWORD(wp);
  HMENU menu = reinterpret_cast<HMENU>(lp);
  if (flags == 0xFFFF && !menu) return;  // the menu closed
  if (flags & MF_SYSMENU) return;
  int id = 0;
  if (flags & MF_POPUP) {
    int position = static_cast<int>(item);
    if (IsZoomed(wnd)) --position;  // the maximised child's system menu counts as position 0
    id = position == 2 ? IDS_HELP_REPORT_MENU : 0;
  } else {
    id = helpOfItem(item);
  }
  admSetStatusText(wnd, id ? g_hMessageLib : nullptr, id);
}

void onOptions(HWND wnd) {
  RepEditorState* state = admReportState(wnd);
  if (!state) return;
  int result = 0;
  admReportOptionsDialog(wnd, &state->options, &result);
}

void onSelectDatabase(HWND wnd) {
  RepEditorState* state = admReportState(wnd);
  if (!state) return;
  DialogBoxParamA(g_hDialogLib, "ADM_DBSELECT", wnd, admSelectDatabaseDlgProc,
                  reinterpret_cast<LPARAM>(&state->target));
}

LRESULT onCommand(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  HWND edit = editOf(wnd);
  switch (LOWORD(wp)) {
    case IDM_PRINT: {
      std::string title = messageText(IDS_REPORT_PRINT_TITLE), name = messageText(IDS_REPORT_PRINT_NAME);
      admPrintEditText(wnd, edit, &title[0], &name[0]);
      return 0;
    }
    case IDM_EDIT_DELETE:
      SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
      SendMessageA(edit, WM_CLEAR, 0, 0);
      return 0;
    case IDM_EDIT_FIND: admOpenReportFind(wnd, false); return 0;
    case IDM_EDIT_REPLACE: admOpenReportFind(wnd, true); return 0;
    case ADM_REPORT_EDIT_ID:
      if (HIWORD(wp) == EN_ERRSPACE) MessageBeep(0);
      return 0;
    case IDM_REPORT_OPTIONS: onOptions(wnd); return 0;
    case IDM_REPORT_SELECTDB: onSelectDatabase(wnd); return 0;
    case IDM_REPORT_RUN: admRunReportScript(wnd); return 0;
    case IDM_EDIT_COPY: SendMessageA(edit, WM_COPY, 0, 0); return 0;
    case IDM_EDIT_CUT:
      SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
      SendMessageA(edit, WM_CUT, 0, 0);
      return 0;
    case IDM_EDIT_PASTE: SendMessageA(edit, WM_PASTE, 0, 0); return 0;
    case IDM_EDIT_UNDO:
      if (SendMessageA(edit, EM_CANUNDO, 0, 0))
        SendMessageA(edit, EM_UNDO, 0, 0);
      else
        MessageBeep(0);
      return 0;
  }
  return DefMDIChildProcA(wnd, msg, wp, lp);
}

UINT findMessage() {
  static UINT id = RegisterWindowMessageA(FINDMSGSTRINGA);
  return id;
}
}  // namespace

RepEditorState* admReportState(HWND editor) {
  return editor ? reinterpret_cast<RepEditorState*>(GetWindowLongPtrA(editor, ADM_WL_STATE)) : nullptr;
}

int admOpenReportEditor(HWND mdiClient, AdmObjectRecord* record, HWND* outWindow) {
  *outWindow = nullptr;
  if (record)
    admTraceCall("admOpenReportEditor %u %u %s %s %s", record->kind, record->onServer, record->server,
                 record->application, record->database);
  auto dropRecord = [record] {
    if (!record) return;
    memFree(record->fileName, __FILE__, __LINE__);
    memFree(record, __FILE__, __LINE__);
  };
  auto* state = static_cast<RepEditorState*>(memAlloc(sizeof(RepEditorState), __FILE__, __LINE__));
  if (!state) {
    dropRecord();
    return 8;
  }
  memset(state, 0, sizeof *state);
  state->target.purpose = 4;
  if (record && record->onServer) {
    lstrcpynA(state->target.server, record->server, sizeof state->target.server);
    lstrcpynA(state->target.application, record->application, sizeof state->target.application);
    lstrcpynA(state->target.database, record->database, sizeof state->target.database);
    state->target.onServer = 1;
  }
  g_pendingState = state;
  HWND previousClient = g_hwndMDIClient;
  if (mdiClient) g_hwndMDIClient = mdiClient;
  HWND child = admCreateMdiChild("Report Editor - ", ADM_REPORT_CLASS, record, reinterpret_cast<LPARAM>(state), FALSE,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  g_hwndMDIClient = previousClient;
  if (g_pendingState == state) memFree(state, __FILE__, __LINE__);  // no WM_CREATE came
  g_pendingState = nullptr;
  if (!child) {
    // A window that got as far as WM_CREATE freed the state on its WM_DESTROY.
    dropRecord();
    return 10;
  }
  if (record && record->fileName && record->fileName[0]) {
    // A script that cannot be shown whole is not opened: the window goes with its record.
    if (int status = admLoadReportFile(child, record->fileName)) {
      SetWindowLongPtrA(child, ADM_WL_RECORD, 0);
      dropRecord();
      SendMessageA(GetParent(child), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      return status;
    }
  }
  setTitle(child, admGetRecord(child));
  *outWindow = child;
  return 0;
}

int admLoadReportFile(HWND editor, const char* path) {
  FILE* file = fopen(path, "rb");
  if (!file) {
    admMessageBox(editor, g_hMessageLib, IDS_REPORT_LOAD_OPEN, 0, MB_ICONEXCLAMATION);
    return 7;
  }
  fseek(file, 0, SEEK_END);
  long size = ftell(file);
  fseek(file, 0, SEEK_SET);
  char* text = size >= 0 ? static_cast<char*>(memAlloc(static_cast<size_t>(size) + 1, __FILE__, __LINE__)) : nullptr;
  if (!text) {
    fclose(file);
    admMessageBox(editor, g_hMessageLib, IDS_REPORT_LOAD_MEMORY, 0, MB_ICONEXCLAMATION);
    return 8;
  }
  size_t got = fread(text, 1, static_cast<size_t>(size), file);
  fclose(file);
  if (got != static_cast<size_t>(size)) {
    memFree(text, __FILE__, __LINE__);
    admMessageBox(editor, g_hMessageLib, IDS_REPORT_LOAD_SHORT, 0, MB_ICONEXCLAMATION);
    return 6;
  }
  text[got] = 0;
  // The edit control ends its text at a NUL byte: such a script is never shown cut short.
  if (memchr(text, '\0', got)) {
    memFree(text, __FILE__, __LINE__);
    admMessageBox(editor, g_hMessageLib, IDS_REPORT_LOAD_NUL, 0, MB_ICONEXCLAMATION);
    return 6;
  }
  HWND edit = editOf(editor);
  size_t line = admSetScriptText(edit, text, got);
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  memFree(text, __FILE__, __LINE__);
  if (line) admMessageBoxNumber(editor, g_hMessageLib, IDS_REPORT_LOAD_INVALID, line, MB_ICONEXCLAMATION);
  return 0;
}

int admSaveReportFile(HWND editor, AdmObjectRecord* target) {
  admTraceCall("admSaveReportFile");
  if (!target || !target->fileName) return 7;
  HWND edit = editOf(editor);
  // The bytes first: a declined question leaves the file as it was.
  char* text = nullptr;
  size_t length = 0;
  if (int status = admScriptTextForSave(editor, edit, g_hMessageLib, IDS_REPORT_SAVE_INVALID, &text, &length))
    return status == 8 ? 6 : status;
  HANDLE file = CreateFileA(target->fileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    memFree(text, __FILE__, __LINE__);
    return 7;
  }
  int result = 6;
  DWORD written = 0;
  if (length == 0 ||
      (WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr) && written == static_cast<DWORD>(length)))
    result = 0;
  if (result == 0) admScriptTextSaved(edit, text, length);
  memFree(text, __FILE__, __LINE__);
  CloseHandle(file);
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  if (result == 0) SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
  return result;
}

// The save road names the window before it installs the new record: the target is the name.
void admSetReportTitle(HWND editor, AdmObjectRecord* target) { setTitle(editor, target ? target : admGetRecord(editor)); }

int admReportMenuPosition(HWND, int code) {
  switch (code) {
    case 1: return 0;
    case 2: return 1;
    case 8: return 3;
    case 9: return 4;
    case 10: return 5;
  }
  return 0xFFFF;
}

void admReportMenuHandle(HWND child, HMENU* out) {
  if (!out) return;
  *out = admReportState(child) ? g_hMenuReport : nullptr;
}

LRESULT CALLBACK admReportWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == findMessage() && msg) return admReportFindMessage(wnd, reinterpret_cast<FINDREPLACEA*>(lp));
  switch (msg) {
    case WM_CREATE: return onCreate(wnd, reinterpret_cast<const CREATESTRUCTA*>(lp));
    case WM_SIZE: onSize(wnd, lp); break;
    case WM_SETFOCUS: SetFocus(editOf(wnd)); return 0;
    case WM_CLOSE: onClose(wnd); return 0;
    case WM_QUERYENDSESSION: return onClose(wnd) == 0;
    case WM_DESTROY: onDestroy(wnd); break;
    case WM_MDIACTIVATE: onActivate(wnd, reinterpret_cast<HWND>(lp)); return 0;
    case WM_INITMENU: onInitMenu(wnd, reinterpret_cast<HMENU>(wp)); return 0;
    case WM_MENUSELECT: onMenuSelect(wnd, wp, lp); return 0;
    case WM_COMMAND: return onCommand(wnd, msg, wp, lp);
  }
  return DefMDIChildProcA(wnd, msg, wp, lp);
}
