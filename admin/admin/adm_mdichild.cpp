// Console MDI children: creation with their object record, closing with the unlock of a locked
// server object, the save question, the initial menu and the entry points of each editor kind.
#include <cstdio>
#include <cstring>

#include "adm_connect.h"
#include "adm_platform.h"
#include "adm_entry.h"
#include "morvath_ids.h"

namespace {
// The server object type of an editor kind; 0 for kinds that show no object.
uint32_t TypeOfKind(unsigned kind) {
  // The server's type numbers are single bits and differ from the console's kinds: a calc, kind 5,
  // is type 2. Zero also tells the override checks below that a kind is not an editor.
  switch (kind) {
    case ADM_KIND_OUTLINE: return 1;
    case ADM_KIND_REPORT: return 4;
    case ADM_KIND_CALC: return 2;
    case ADM_KIND_RULES: return 8;
  }
  return 0;
}

int KindNameId(unsigned kind) {
  switch (kind) {
    case ADM_KIND_OUTLINE: return IDS_KIND_OUTLINE;
    case ADM_KIND_REPORT: return IDS_KIND_REPORT_SCRIPT;
    case ADM_KIND_CALC: return IDS_KIND_CALC_SCRIPT;
    case ADM_KIND_RULES: return IDS_KIND_RULES_FILE;
  }
  return 0;
}

// Does nothing for local objects, kinds without a server type, unnamed objects, records marked
// noUnlock, or a server without a context. The result of the unlock call is ignored, so a failed
// unlock does not keep the child open.
void UnlockIfHeld(const AdmObjectRecord& record) {
  uint32_t type = TypeOfKind(record.kind);
  if (!record.onServer || !type || !record.object[0] || record.noUnlock) return;
  QORHCTX context = admGetServerContext(record.server);
  if (!context || !record.server[0]) return;
  AdmEditorApi& api = admEditorApi();
  if (!api.QorUnlockObject) return;
  AdmWaitCursor wait;
  api.QorUnlockObject(context, type, record.application, record.database, record.object);
}
}  // namespace

// Binds on the first call only; bound is set before the attempt, so a failed binding is not tried
// again. Users must test the pointer, as UnlockIfHeld does.
AdmEditorApi& admEditorApi() {
  static AdmEditorApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorUnlockObject, "QorUnlockObject");
  }
  return api;
}

// Null for a null child, during the child's creation, and once admCloseMdiChild has cleared the
// slot.
AdmObjectRecord* admGetRecord(HWND child) {
  return child ? reinterpret_cast<AdmObjectRecord*>(GetWindowLongPtrA(child, ADM_WL_RECORD)) : nullptr;
}

// On success the window holds the record and admCloseMdiChild frees it. On failure null is
// returned and the record is still the caller's to free.
HWND admCreateMdiChild(const char* title, const char* windowClass, AdmObjectRecord* record,
                       LPARAM createParam, BOOL minimized, int x, int y, int cx, int cy) {
  char untitled[20] = "";
  if (!title) {
    LoadStringA(g_hMessageLib, IDS_UNTITLED_OBJECT, untitled, sizeof untitled);
    title = untitled;
  }
  MDICREATESTRUCTA mcs = {};
  mcs.szClass = windowClass;
  mcs.szTitle = title;
  mcs.hOwner = g_hInstance;
  mcs.x = x;
  mcs.y = y;
  mcs.cx = cx;
  mcs.cy = cy;
  mcs.style = minimized ? WS_MINIMIZE : 0;
  mcs.lParam = createParam;
  HWND child = reinterpret_cast<HWND>(
      SendMessageA(g_hwndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  if (!child) return nullptr;
  // The record is attached only after WM_MDICREATE returns, so a WM_CREATE handler cannot reach it
  // through admGetRecord; what it needs must come through createParam. It is in place before
  // ShowWindow sends further messages.
  SetWindowLongPtrA(child, ADM_WL_RECORD, reinterpret_cast<LONG_PTR>(record));
  ShowWindow(child, minimized ? SW_MINIMIZE : SW_SHOW);
  return child;
}

// Closes without asking; the save question is admQuerySaveChanges. The unlock comes first because
// it needs the record's names, and the slot is cleared before the record is freed, so that
// messages sent during WM_MDIDESTROY find null and not a released block.
int admCloseMdiChild(HWND child) {
  AdmObjectRecord* record = admGetRecord(child);
  if (record) {
    UnlockIfHeld(*record);
    SetWindowLongPtrA(child, ADM_WL_RECORD, 0);
    memFree(record->fileName, "admmdi", __LINE__);
    memFree(record, "admmdi", __LINE__);
  }
  SendMessageA(g_hwndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
  return 0;
}

// Returns 0 when there is no record, the flags slot is zero, or the answer is No. Yes passes on
// the result of the save, so a failed save is not taken for consent. Cancel, or a box that could
// not be shown, gives 1.
int admQuerySaveChanges(HWND child) {
  AdmObjectRecord* record = admGetRecord(child);
  if (!record || GetWindowLongPtrA(child, ADM_WL_FLAGS) == 0) return 0;
  char kindName[30] = "";
  // A kind without a name leaves kindName empty, and the question is still asked.
  if (int id = KindNameId(record->kind)) LoadStringA(g_hMessageLib, id, kindName, sizeof kindName);
  char format[81] = "";
  char caption[100] = "";
  LoadStringA(g_hMessageLib, IDS_SAVE_CHANGES_FORMAT, format, sizeof format);
  LoadStringA(g_hMessageLib, IDS_SAVE_CHANGES_CAPTION, caption, sizeof caption);
  char name[MAX_PATH + 160] = "";
  admFormatObjectName(record, name);
  char text[sizeof name + 200] = "";
  // The format comes from our own message library and takes two texts.
  snprintf(text, sizeof text, format, kindName, name);
  switch (MessageBoxA(child, text, caption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return admSaveDocument(child, 0);
    case IDNO: return 0;
  }
  return 1;
}

void admSetInitialMenu(HWND child) {
  // A child's parent is its MDI client; without a child the console's main client is used.
  HWND client = child ? GetParent(child) : g_hwndMDIClient;
  SendMessageA(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(g_hMenuInit),
               reinterpret_cast<LPARAM>(g_hMenuInitWindow));
  DrawMenuBar(g_hwndFrame);
}

namespace {
const AdmEditorOverride* g_editorOverride = nullptr;
}

// Only the pointer is kept, so the structure must outlive its use here. Null restores the built-in
// editors.
void admSetEditorOverride(const AdmEditorOverride* editor) { g_editorOverride = editor; }

AdmOpenEditorFn admEditorOpener(unsigned kind) {
  // The override replaces only kinds with a server object type: outline, report, calc and rules.
  // Folders and viewers get null here with or without it.
  if (g_editorOverride && TypeOfKind(kind)) return g_editorOverride->opener;
  switch (kind) {
    case ADM_KIND_OUTLINE: return outOpenEditor;
    case ADM_KIND_REPORT: return admOpenReportEditor;
    case ADM_KIND_CALC: return clbOpenEditor;
    case ADM_KIND_RULES: return datOpenEditor;
  }
  return nullptr;
}

// Returns 0 when the kind has a writer and 1 otherwise. Either output may be null; one that is
// given is written even on failure, with null for an unknown kind.
int admEditorSaveFns(unsigned kind, AdmSaveWriterFn* writer, AdmSaveTitleFn* title) {
  AdmSaveWriterFn w = nullptr;
  AdmSaveTitleFn t = nullptr;
  switch (kind) {
    case ADM_KIND_OUTLINE: w = outSaveEditorFile; t = outSetWindowTitle; break;
    case ADM_KIND_REPORT: w = admSaveReportFile; t = admSetReportTitle; break;
    case ADM_KIND_CALC: w = clbWriteScriptFile; t = clbSetWindowTitle; break;
    case ADM_KIND_RULES: w = datWriteRulesFile; t = datSetWindowTitle; break;
  }
  // Both functions come from the override together, so a built-in title function is never paired
  // with a foreign writer.
  if (g_editorOverride && TypeOfKind(kind)) {
    w = g_editorOverride->writer;
    t = g_editorOverride->title;
  }
  if (writer) *writer = w;
  if (title) *title = t;
  return w ? 0 : 1;
}

// The override is not consulted here, so overridden kinds keep their built-in menu functions.
// Unlike the save functions, this table includes folders and viewers.
int admEditorMenuFns(unsigned kind, AdmMenuPositionFn* position, AdmGetMenuFn* getMenu) {
  AdmMenuPositionFn p = nullptr;
  AdmGetMenuFn g = nullptr;
  switch (kind) {
    case ADM_KIND_FOLDER: p = admFolderMenuPosition; g = admFolderGetMenu; break;
    case ADM_KIND_OUTLINE: p = outGetMenuPosition; g = outGetEditorMenu; break;
    case ADM_KIND_REPORT: p = admReportMenuPosition; g = admReportMenuHandle; break;
    case ADM_KIND_CALC: p = clbGetMenuPosition; g = clbGetEditorMenu; break;
    case ADM_KIND_RULES: p = datGetMenuPosition; g = datGetEditorMenu; break;
    case ADM_KIND_VIEWER: p = admLogViewerMenuPosition; g = admLogViewerMenuHandle; break;
  }
  if (position) *position = p;
  if (getMenu) *getMenu = g;
  return p ? 0 : 1;
}
