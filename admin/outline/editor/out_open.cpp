// The outline editor's opener: the document, its window, the outline read from the object's
// file or a new empty one, the open table, and the editor's side of the editing hooks.
#include "out_open.h"
#include "out_prefs_win.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "out_attr.h"
#include "out_cmd.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_presave.h"
#include "out_toolbar.h"
#include "out_verify_win.h"
#include "resources/wembrick_ids.h"

namespace {

const int kTitleText = 247, kCurrencyText = 248, kDatabaseText = 251, kNoMemoryText = 311, kReadFailedText = 215;
// Each is the first id of a run indexed by the time series number: series i takes its name from
// 325 + i and its member name from 334 + i.
const int kSeriesNameText = 325, kSeriesMemberText = 334;

// Kept in the order of opening. Its change from empty to filled and back decides when the editing
// hooks are swapped.
std::vector<HWND> g_open;
// The hooks that served before the first editor opened; back when the last one closes.
OutlineEditorHooks g_savedHooks;

const OutOpenApi kDefaults = {"wembrick.DLL", outNewOutlineDocument, outReadOutlineBody, admCreateMdiChild};

std::string resourceText(HINSTANCE lib, int id) {
  // A null library or an unknown id gives an empty string, which callers take as "no text". Longer
  // texts are cut to 255 characters.
  char text[256] = "";
  if (lib) LoadStringA(lib, id, text, sizeof text);
  return text;
}

void freeRecord(AdmObjectRecord *record) {
  if (!record) return;
  // The file name is an allocation of its own and is reached through the record, so it has to go
  // first.
  memFree(record->fileName, "outopen", __LINE__);
  memFree(record, "outopen", __LINE__);
}

OutlineEditorState *stateOf(OutlineDocument *doc) { return doc ? doc->editor : nullptr; }
HWND drawOf(OutlineDocument *doc) { return stateOf(doc) ? stateOf(doc)->draw : nullptr; }
HWND frameOf(OutlineDocument *doc) { return stateOf(doc) ? stateOf(doc)->frame : nullptr; }

// The editor's side of the editing operations.
void hookMessageBox(OutlineDocument *doc, uint32_t id, uint32_t style) {
  admMessageBox(frameOf(doc), static_cast<HINSTANCE>(doc->resourceLibrary), (int)id, 0, style);
}
void hookModified(OutlineDocument *doc, uint32_t flags) {
  if (HWND frame = frameOf(doc)) outSetModified(frame, flags);
}
void hookRefresh(OutlineDocument *doc) { outRefreshDrawWindow(drawOf(doc)); }
// Without a draw window there is nothing to scroll, so just the selection is kept up to date, and
// a member already in it is not added twice. With a window, clear selects mode 1 of outGoToMember
// (alone), otherwise mode 2 (added).
void hookGoTo(OutlineDocument *doc, OutlineMember *member, int clear) {
  HWND draw = drawOf(doc);
  if (!draw) {
    if (clear) outClearSelection(doc);
    if (member && !outIsSelected(doc, member)) outAddToSelection(doc, member);
    return;
  }
  outRevealMember(doc, member);
  outGoToMember(draw, member, clear ? 1 : 2);
}
void hookUndoMenu(OutlineDocument *doc, uint32_t id, int enabled) {
  HMENU menu = static_cast<HMENU>(doc->menu);
  if (!menu) return;
  std::string text = resourceText(static_cast<HINSTANCE>(doc->resourceLibrary), (int)id);
  UINT state = MF_BYCOMMAND | MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED);
  // ModifyMenuA replaces text and state together. With no text from the resources just the state
  // is changed, so the item keeps its old wording instead of turning blank.
  if (!text.empty()) ModifyMenuA(menu, OUT_CMD_UNDO, state, OUT_CMD_UNDO, text.c_str());
  else EnableMenuItem(menu, OUT_CMD_UNDO, state);
}
void hookLines(OutlineDocument *doc) { outRefreshDrawWindow(drawOf(doc)); }
void hookRepaintMember(OutlineDocument *doc, OutlineMember *member) { outInvalidateMemberRow(drawOf(doc), member); }
void hookCommandStates(OutlineDocument *doc) {
  if (HWND draw = drawOf(doc)) outUpdateCommandStates(draw);
}

// The entries are matched by position, so their order must follow the members of
// OutlineEditorHooks. hookLines fills two neighbouring slots.
const OutlineEditorHooks kEditorHooks = {hookMessageBox, hookModified, hookRefresh, hookGoTo,
                                         hookUndoMenu,   hookLines,    hookLines,   hookCommandStates,
                                         hookRepaintMember, outHookRefreshButtonGroup, outHookApplyDimensionType,
                                         outHookApplyAttributeType};

void fillTimeSeriesNames(OutlineDocument *doc, HINSTANCE lib) {
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
    OutlineTimeSeries *ts = doc->timeSeries[i];
    if (!ts) continue;
    std::string series = resourceText(lib, kSeriesNameText + i), member = resourceText(lib, kSeriesMemberText + i);
    // lstrcpynA cuts to the size of the field and still terminates it. A text missing from the
    // resources leaves the existing name alone.
    if (!series.empty()) lstrcpynA(ts->seriesName, series.c_str(), sizeof ts->seriesName);
    if (!member.empty()) lstrcpynA(ts->memberName, member.c_str(), sizeof ts->memberName);
  }
}

// An empty outline: the root named after the database.
int makeNewOutline(OutlineDocument *doc, const char *database) {
  doc->root = outNewMember(1);
  if (!doc->root) return 2;
  outNameRootAfterDatabase(doc, database);
  return 0;
}

bool hasContent(const char *path) {
  // A missing path, a file that cannot be opened and a file of length zero all count as no
  // content, and the opener then builds a new outline. Sharing for writing lets the check succeed
  // while another program has the file open for writing.
  if (!path || !path[0]) return false;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  bool any = GetFileSizeEx(file, &size) && size.QuadPart > 0;
  CloseHandle(file);
  return any;
}

std::string titleOf(OutlineDocument *doc, const AdmObjectRecord *record) {
  HINSTANCE lib = static_cast<HINSTANCE>(doc->resourceLibrary);
  char name[300] = "";
  // The title is the resource prefix, the object's name and, for outline type 1, the currency
  // suffix. It needs doc->resourceLibrary to be set already.
  admFormatObjectName(record, name);
  std::string title = resourceText(lib, kTitleText) + name;
  if (doc->outlineType == 1) title += resourceText(lib, kCurrencyText);
  return title;
}

// The Window menu lists the children by the titles it read when it was last refreshed.
void setTitle(HWND frame, OutlineDocument *doc, const AdmObjectRecord *record) {
  SetWindowTextA(frame, titleOf(doc, record).c_str());
  if (GetWindowLongPtrA(frame, GWL_EXSTYLE) & WS_EX_MDICHILD)
    SendMessageA(GetParent(frame), WM_MDIREFRESHMENU, 0, 0);
  // Windows does not redraw the menu bar by itself after WM_MDIREFRESHMENU.
  if (g_hwndFrame) DrawMenuBar(g_hwndFrame);
}

// The attribute manager, the default naming texts and the hook after a load.
int initDocumentAttributes(OutlineDocument *doc) {
  int sts = outCreateAttrMgr(doc);
  if (sts == 0) outPostLoadHook(doc);
  return sts;
}

}  // namespace

OutOpenApi &outOpenApi() {
  // A writable copy of the defaults that lives as long as the process, so a replaced entry stays
  // in force until it is set back.
  static OutOpenApi api = kDefaults;
  return api;
}
const OutOpenApi &outOpenDefaults() { return kDefaults; }

int outOpenEditorCount() { return (int)g_open.size(); }
HWND outOpenEditorAt(int index) { return index >= 0 && index < (int)g_open.size() ? g_open[index] : nullptr; }

void outEditorOpened(HWND frame) {
  // The hooks are saved for the first editor alone. Saving them again for a second would store the
  // editor's own hooks and lose the earlier ones for good.
  if (g_open.empty()) {
    g_savedHooks = outEditorHooks();
    outSetEditorHooks(&kEditorHooks);
    outInstallAttrHooks();
  }
  g_open.push_back(frame);
}

void outEditorClosed(HWND frame) {
  auto at = std::find(g_open.begin(), g_open.end(), frame);
  // A window that is not in the table changes nothing. With two editors open, closing one leaves
  // the hooks in place, and closing the other brings the saved ones back.
  if (at == g_open.end()) return;
  g_open.erase(at);
  if (g_open.empty()) outSetEditorHooks(&g_savedHooks);
}

void outNameRootAfterDatabase(OutlineDocument *doc, const char *database) {
  if (!doc || !doc->root) return;
  std::string name = resourceText(static_cast<HINSTANCE>(doc->resourceLibrary), kDatabaseText) + (database ? database : "");
  if (name.size() > OUT_MAX_NAME_CHARS) name.resize(OUT_MAX_NAME_CHARS);
  outSetText(&doc->root->name, name.c_str());
}

BOOL outIsInPlaceEdit(HWND wnd) {
  char cls[32] = "", parentCls[32] = "";
  HWND parent = wnd ? GetParent(wnd) : nullptr;
  if (!parent || !GetClassNameA(wnd, cls, sizeof cls) || !GetClassNameA(parent, parentCls, sizeof parentCls)) return FALSE;
  // The comparison ignores case because Windows reports the system class as "Edit".
  return lstrcmpiA(cls, "edit") == 0 && lstrcmpiA(parentCls, OUT_DRAW_CLASS) == 0;
}

int outOpenEditor(HWND mdiClient, AdmObjectRecord *record, HWND *outWindow) {
  if (outWindow) *outWindow = nullptr;
  // A nonzero result tells where the opening stopped: 5 no record, 8 no document, 9 no resource
  // library, 10 no window. From 8 to 10 the record is freed here, so the caller must not use it
  // afterwards. Later failures come with a window that is about to close.
  if (!record) return 5;
  AdmWaitCursor wait;
  if (admPlatform().mlbInitialize) admPlatform().mlbInitialize();
  if (g_uMemberSelectMsg == 0) g_uMemberSelectMsg = RegisterWindowMessageA("qORMemberSelect");
  OutOpenApi &api = outOpenApi();
  OutlineDocument *doc = api.newDocument ? api.newDocument() : nullptr;
  if (!doc) {
    freeRecord(record);
    return 8;
  }
  HINSTANCE lib = LoadLibraryA(api.resourceLibrary);
  if (!lib) {
    outFreeOutlineDocument(doc);
    freeRecord(record);
    return 9;
  }
  // Set before the steps below because the title, and later the hooks, load their texts through
  // the document.
  doc->resourceLibrary = lib;
  doc->menu = LoadMenuA(lib, "MDIMENUOUTLINE");
  outApplyEditorPrefs(doc);
  fillTimeSeriesNames(doc, lib);
  tswRegisterClasses(lib);
  outRegisterClasses(g_hInstance);

  // createChild has no parameter for the MDI client, so the wanted one stands in the global during
  // the call and the previous one is put back right after it.
  HWND previousClient = g_hwndMDIClient;
  if (mdiClient) g_hwndMDIClient = mdiClient;
  HWND frame = api.createChild(titleOf(doc, record).c_str(), OUT_MDI_CLASS, record, reinterpret_cast<LPARAM>(doc), FALSE, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  g_hwndMDIClient = previousClient;
  if (!frame || !outGetEditorDocument(frame)) {
    // A window that got as far as its draw window released the document with it.
    if (frame) DestroyWindow(frame);
    else {
      // No window took over the document, so its parts are released here. The menu goes first
      // because its handle is read from the document.
      if (doc->menu) DestroyMenu(static_cast<HMENU>(doc->menu));
      outFreeOutlineDocument(doc);
      FreeLibrary(lib);
    }
    freeRecord(record);
    return 10;
  }
  UpdateWindow(frame);
  // This changes the window class, so the icon applies to every window of that class.
  SetClassLongPtrA(frame, GCLP_HICON, reinterpret_cast<LONG_PTR>(LoadIconA(lib, "OUTLINE_ICON")));

  int sts = 0;
  const char *path = record->fileName;
  if (hasContent(path)) {
    sts = api.readBody(doc, path, 1);
    // The reader's own codes are passed on unchanged, while any failure to set up the attributes
    // becomes 2.
    if (sts == 0) sts = initDocumentAttributes(doc) == 0 ? 0 : 2;
    if (sts == OUT_ERR_MEMORY) {
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      std::string text = resourceText(lib, kNoMemoryText);
      MessageBoxA(frame, text.c_str(), nullptr, MB_SYSTEMMODAL | MB_ICONSTOP | MB_OK);
      // Posted rather than sent: the steps below still use the frame and its document, so the
      // close must wait until this function has returned to the message loop.
      PostMessageA(frame, WM_CLOSE, 0, 0);
    } else if (sts != 0) {
      admMessageBox(frame, lib, kReadFailedText, 0, MB_ICONEXCLAMATION);
      PostMessageA(frame, WM_CLOSE, 0, 0);
    } else {
      if (doc->caseSensitive && doc->menu)
        CheckMenuItem(static_cast<HMENU>(doc->menu), OUT_CMD_CASE_SENSITIVE, MF_BYCOMMAND | MF_CHECKED);
      doc->changeTracking = 1;
      // The root takes the name of the database being opened, whatever name was read from the
      // file.
      outNameRootAfterDatabase(doc, record->database);
    }
  } else if (makeNewOutline(doc, record->database) != 0 || initDocumentAttributes(doc) != 0) {
    sts = OUT_ERR_MEMORY;
    std::string text = resourceText(lib, kNoMemoryText);
    MessageBoxA(frame, text.c_str(), nullptr, MB_SYSTEMMODAL | MB_ICONSTOP | MB_OK);
    PostMessageA(frame, WM_CLOSE, 0, 0);
  }
  // Loading or building the outline is not an operation to undo, so editing starts with an empty
  // undo record.
  outSetUndoRecord(doc, OUT_UNDO_NONE, nullptr);
  HWND draw = GetDlgItem(frame, OUT_DRAW_WINDOW_ID);
  outRefreshDrawWindow(draw);
  // The menu's own states hold only until the first selection: set them for no selection now.
  if (draw) outUpdateCommandStates(draw);
  setTitle(frame, doc, record);
  // The frame is handed out even when sts is nonzero. A WM_CLOSE is then already waiting for it,
  // so callers should look at the result before keeping the handle.
  if (outWindow) *outWindow = frame;
  return sts;
}
