// The rules editor's console entry points: opening an editor on a new or existing rules file,
// the save and title callbacks, the menu pair for the console's menu help, and closing.
#include <stdio.h>
#include <string.h>

#include <new>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_platform.h"
#include "dat_window.h"
#include "vespane_ids.h"

namespace {

// Opens, saves, titles and closes editor windows for the console. datOpenEditor builds the view
// first (state, string library, menu) and passes it to the new window, then reads the file into
// the state and prepares the grid. Once the window exists the view belongs to it, and
// datCloseEditor, called from its WM_DESTROY, frees it. The modified mark is kept both in the
// state and in the window, and a successful save clears both.
int g_registered = 0;

void registerClasses(HICON icon) {
  if (g_registered) return;
  g_registered = 1;
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = datEditorWndProc;
  wc.cbWndExtra = kDatViewLong + static_cast<int>(sizeof(LONG_PTR));
  wc.hInstance = admGetInstance();
  wc.hIcon = icon;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = kDatEditorClass;
  RegisterClassA(&wc);
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_BYTEALIGNCLIENT;
  wc.lpfnWndProc = datToolbarWndProc;
  wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  wc.hIcon = nullptr;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kDatToolbarClass;
  RegisterClassA(&wc);
}

void dropRecord(AdmObjectRecord* record) {
  if (!record) return;
  memFree(record->fileName, "datentry", __LINE__);
  memFree(record, "datentry", __LINE__);
}

// Everything a view holds that its window does not.
void freeView(DatEditorView* view) {
  if (!view) return;
  if (view->state) datFreeEditorState(view->state);
  if (view->menu) DestroyMenu(view->menu);
  // Each view holds its own load of the library, so closing one editor leaves it loaded for the
  // others.
  if (view->strings) FreeLibrary(view->strings);
  delete view;
}

void initMemberList() {
  if (admPlatform().mlbInitialize) admPlatform().mlbInitialize();
  if (!g_uMemberSelectMsg) g_uMemberSelectMsg = RegisterWindowMessageA("qORMemberSelect");
}

}  // namespace

// Returns 0 on success, 8, 9 or 10 when the editor could not be set up, or the status of a failed
// read. With 8, 9 and 10 the record is freed here; outWindow stays null on every failure.
int datOpenEditor(HWND, AdmObjectRecord* record, HWND* outWindow) {
  if (outWindow) *outWindow = nullptr;
  if (record)
    admTraceCall("datOpenEditor %u %u %s %s %s", record->kind, record->onServer, record->server,
                 record->application, record->database);
  initMemberList();
  auto* view = new (std::nothrow) DatEditorView{};
  DatEditorState* state = view ? datNewEditorState(reinterpret_cast<void*>(static_cast<uintptr_t>(g_hLocalContext)))
                               : nullptr;
  if (!state) {
    delete view;
    dropRecord(record);
    return 8;
  }
  // onCreate uses the state without checking it, so it must be set before the window is created.
  view->state = state;
  view->strings = LoadLibraryA(admPlatform().rulesLib);
  if (!view->strings) {
    freeView(view);
    dropRecord(record);
    return 9;
  }
  view->menu = LoadMenuA(view->strings, "MdiMenuDPrep");
  tswRegisterClasses(view->strings);
  HICON icon = LoadIconA(view->strings, "DPREP_ICON");
  registerClasses(icon);
  char title[128] = "";
  LoadStringA(view->strings, IDS_DAT_NEW_TITLE, title, sizeof title);
  HWND wnd = admCreateMdiChild(title, kDatEditorClass, record, reinterpret_cast<LPARAM>(view), FALSE,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  if (!wnd) {
    freeView(view);
    dropRecord(record);
    return 10;
  }
  // registerClasses takes the icon of the first open only; later opens put the icon from their own
  // load of the library into the class.
  SetClassLongPtrA(wnd, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
  if (record && record->fileName && record->fileName[0]) {
    int status = admUnderWaitCursor([&] { return datReadRulesFile(state, record->fileName); });
    if (status) {
      datShowMessage(wnd, view->strings, IDS_DAT_CANNOT_READ);
      // Posted, so the window closes only after this call has returned; its destruction frees the
      // view, so nothing is freed here.
      PostMessageA(wnd, WM_CLOSE, 0, 0);
      return status;
    }
    if (state->sqlMessagePending) {
      state->sqlMessagePending = 0;
      admMessageBox(wnd, view->strings, IDS_DAT_OLD_SQL, IDS_DAT_OLD_SQL_CAPTION, MB_ICONEXCLAMATION);
    }
    // onCreate set the menu from the defaults, and the file just read may have changed what the
    // marks and the layout depend on.
    datCheckViewMenu(*view);
    datSetUndoMenuText(*view);
    datLayout(wnd);
  }
  datInitGrid(*view);
  datApplyGridOption(*view);
  datUpdateFieldCommands(*view);
  ShowWindow(view->grid, SW_SHOW);
  datSetWindowTitle(wnd, record);
  if (outWindow) *outWindow = wnd;
  return 0;
}

int datWriteRulesFile(HWND editor, AdmObjectRecord* target) {
  DatEditorView* view = datViewOf(editor);
  if (!view || !view->state) return 5;
  if (!target || !target->fileName) return DAT_CANNOT_OPEN;
  datStoreColumnWidths(*view);
  int status = admUnderWaitCursor([&] { return datWriteRulesModel(view->state, target->fileName); });
  // A failed save keeps the changes marked so that closing still asks.
  if (status == 0) {
    // Both marks must go: if the state's stayed set, markModified would set the window's again at
    // the next close.
    SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
    view->state->modified = 0;
  }
  return status;
}

void datSetWindowTitle(HWND editor, AdmObjectRecord* target) {
  DatEditorView* view = datViewOf(editor);
  char prefix[301] = "", name[MAX_PATH + 160] = "", title[301 + MAX_PATH + 160] = "";
  if (view) LoadStringA(view->strings, IDS_DAT_TITLE, prefix, sizeof prefix);
  if (target) admFormatObjectName(target, name);
  snprintf(title, sizeof title, "%s%s", prefix, name);
  SetWindowTextA(editor, title);
}

// Maps the console's codes to zero-based places on the editor's menu bar, so code 3 gives 4; a
// code without a place gives 0xFFFF.
int datGetMenuPosition(HWND, int code) {
  switch (code) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 4;
    case 8: return 6;
    case 9: return 7;
    case 10: return 8;
  }
  return 0xFFFF;
}

int datGetMenu(HWND editor, HMENU* menu) {
  if (!menu) return 5;
  DatEditorView* view = datViewOf(editor);
  *menu = view && view->state ? view->menu : nullptr;
  return 0;
}

// A child without the editor's state has the frame's menu bar.
void datGetEditorMenu(HWND child, HMENU* out) {
  // The checks run in this order so that a null out, for which datGetMenu returns 5, is not read.
  if (datGetMenu(child, out) == 0 && !*out && child) *out = GetMenu(GetAncestor(child, GA_ROOT));
}

void datCloseEditor(HWND editor) {
  DatEditorView* view = datViewOf(editor);
  if (!view) return;
  AdmWaitCursor wait;
  if (view->verifyWindow) DestroyWindow(view->verifyWindow);
  view->verifyWindow = nullptr;
  // Cleared before the view is freed, so a later message or a second call finds no view.
  SetWindowLongPtrA(editor, kDatViewLong, 0);
  freeView(view);
}
