// The calculation script editor window: both openers, the window classes, creation, layout,
// the message pane, reading a script, closing in both modes and freeing the state.
#include "clb_editor.h"
#include "clb_verify.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adm_editor.h"
#include "adm_platform.h"
#include "adm_scripttext.h"
#include "adm_text.h"
#include "clb_console.h"
#include "clb_errors.h"
#include "clb_parse.h"
#include "clb_sem.h"
#include "out_presave.h"
#include "out_verify.h"
#include "tormaveld_ids.h"

const char kClbEditorClass[] = "qORMDICalcbld";
const char kClbSettingsSection[] = "Dadi Zezadiv";

namespace {
const char kMessageClass[] = "qORCalcMessage";
const char kMemberClass[] = "qORCalcMember";
const char kToolbarClass[] = "qORCalcToolbar";
// Goes from 0 to 1 with the first editor and stays there, because registerClasses returns at once
// when it is not 0.
int g_registrations = 0;

void* heapText(size_t size) { return memAlloc(size, "clbeditor", __LINE__); }

char* keptFormula(HWND outlineWindow, HWND editor);

void simpleBeep() { MessageBeep(0); }

// The editor's resource library, loaded per editor from the installation's folder.
HINSTANCE loadResources() { return LoadLibraryA(admPlatform().calcLib); }

// Returns the length of the loaded string, or 0 when the library or the string is missing. The
// buffer is emptied first, so a failed load leaves "" and callers can use the text without a test;
// with a size of 0 nothing is written.
size_t loadStateString(const ClbEditorState* state, unsigned id, char* buf, size_t size) {
  if (size == 0) return 0;
  buf[0] = '\0';
  HINSTANCE lib = static_cast<HINSTANCE>(state->resourceModule);
  int n = lib ? LoadStringA(lib, id, buf, static_cast<int>(size)) : 0;
  return n > 0 ? static_cast<size_t>(n) : 0;
}

LRESULT CALLBACK editorProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK messagePaneProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// One WNDCLASSA serves all four registrations, so a field that is not set again carries over: the
// instance and cursor are shared by all, and the style set for the message pane also applies to
// the member pane and the toolbar. Mind this when changing the order or adding a class.
void registerClasses(HICON icon) {
  if (g_registrations > 0) return;
  ++g_registrations;
  HINSTANCE instance = admGetInstance();
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = editorProc;
  wc.cbWndExtra = ADM_WL_CHILD_BYTES;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A system colour index can stand in for a class brush only with 1 added to it.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClbEditorClass;
  RegisterClassA(&wc);
  wc.style = CS_BYTEALIGNCLIENT | CS_HREDRAW | CS_VREDRAW;
  wc.hIcon = nullptr;
  // Room for one handle: paneFont keeps the message pane's font there.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.lpfnWndProc = messagePaneProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kMessageClass;
  RegisterClassA(&wc);
  wc.cbWndExtra = 0;
  wc.lpfnWndProc = clbMemberPaneWndProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kMemberClass;
  RegisterClassA(&wc);
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.lpfnWndProc = clbToolbarWndProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kToolbarClass;
  RegisterClassA(&wc);
}

// A fresh state with its resource library: 0, 8 or 9.
int newState(ClbEditorState** out) {
  *out = nullptr;
  // The state is released with memFree, so a replacement for allocText must return memory that
  // memFree can take.
  auto* state = static_cast<ClbEditorState*>(clbWindowApi().allocText(sizeof(ClbEditorState)));
  // 8 means no memory and 9 a resource library that did not load. In both cases *out stays null
  // and the caller has nothing to free.
  if (!state) return 8;
  // freeState tests or passes on these members whatever the editor got to, so they must start as
  // null for a half-filled state to be freed properly.
  memset(state, 0, sizeof *state);
  state->resourceModule = loadResources();
  if (!state->resourceModule) {
    memFree(state, "clbeditor", __LINE__);
    return 9;
  }
  state->loadString = loadStateString;
  state->services = clbConsoleServices();
  *out = state;
  return 0;
}

void freeText(char*& text) {
  memFree(text, "clbeditor", __LINE__);
  text = nullptr;
}

// Everything the state owns, then the state.
void freeState(ClbEditorState* state) {
  // The windows and the outline root in the state are borrowed and therefore not released here.
  // The clb calls below take the state as their argument, so they have to run before it is freed.
  if (!state) return;
  if (auto* chooser = static_cast<ClbFontChooser*>(state->fontChooser)) memFree(chooser, "clbeditor", __LINE__);
  if (state->editFont) DeleteObject(static_cast<HFONT>(state->editFont));
  freeText(state->formula);
  freeText(state->memberName);
  freeText(state->server);
  freeText(state->application);
  freeText(state->database);
  memFree(state->substScope, "clbeditor", __LINE__);
  if (state->menu) DestroyMenu(static_cast<HMENU>(state->menu));
  clbClearErrors(state);
  clbFreeFunctionList(state);
  clbFreeMemberOutline(state);
  if (state->icon) DestroyIcon(static_cast<HICON>(state->icon));
  // The library goes after the menu and the icon, which were loaded from it.
  if (state->resourceModule) FreeLibrary(static_cast<HINSTANCE>(state->resourceModule));
  memFree(state, "clbeditor", __LINE__);
}

// Both openers call this before anything else. The message number is kept in a global, where 0
// means not registered yet; since a failed registration also gives 0, the next editor tries again.
void initMemberList() {
  if (admPlatform().mlbInitialize) admPlatform().mlbInitialize();
  if (!g_uMemberSelectMsg) g_uMemberSelectMsg = RegisterWindowMessageA("qORMemberSelect");
}

char* dupOrNull(const char* text) { return text ? memStrDup(text, "clbeditor", __LINE__) : nullptr; }

// ---- creation and layout ------------------------------------------------------------------

HFONT createFont(const LOGFONTA& font) { return CreateFontIndirectA(&font); }

// The state arrives by two routes. For an MDI child, lpCreateParams points to an MDICREATESTRUCT
// whose lParam is the state; for a formula window it is the state itself. It is stored in the
// window before anything else, because clbEditorState is how the other handlers reach it.
void onCreate(HWND wnd, LPARAM lp) {
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
  ClbEditorState* state;
  if (GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_MDICHILD)
    state = reinterpret_cast<ClbEditorState*>(static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams)->lParam);
  else
    state = static_cast<ClbEditorState*>(cs->lpCreateParams);
  SetWindowLongPtrA(wnd, ADM_WL_STATE, reinterpret_cast<LONG_PTR>(state));
  HMENU menu = static_cast<HMENU>(state->menu);
  clbReadPaneSettings(state);
  CheckMenuItem(menu, CLB_CMD_MEMBERPANE, state->showMemberPane ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(menu, CLB_CMD_TOOLBAR, state->showToolbar ? MF_CHECKED : MF_UNCHECKED);
  // The dialog structure points at the LOGFONT in the same block, so the two must be kept and
  // freed together. Without memory for the block the editor still opens, with no font of its own
  // and the edit control's default one.
  if (auto* chooser = static_cast<ClbFontChooser*>(memAlloc(sizeof(ClbFontChooser), "clbeditor", __LINE__))) {
    memset(chooser, 0, sizeof *chooser);
    clbReadFontSettings(state, &chooser->font);
    CHOOSEFONTA& cf = chooser->dialog;
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = wnd;
    cf.lpLogFont = &chooser->font;
    // CF_LIMITSIZE is what makes the dialog honour the size bounds set below.
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_FORCEFONTEXIST;
    cf.nSizeMin = 0;
    cf.nSizeMax = 18;
    state->fontChooser = chooser;
    state->editFont = createFont(chooser->font);
  }
  HINSTANCE instance = admGetInstance();
  // The child windows are created with no size. The WM_SIZE that follows creation places them
  // through clbLayout.
  HWND edit = CreateWindowExA(0, "EDIT", "",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | WS_HSCROLL | WS_VSCROLL |
                                  ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL,
                              0, 0, 0, 0, wnd, reinterpret_cast<HMENU>(CLB_ID_EDIT), instance, nullptr);
  // A formula is limited to 65535 characters, while 0 lifts a script's limit to the largest the
  // control supports.
  SendMessageA(edit, EM_LIMITTEXT, state->formulaMode ? 65535 : 0, 0);
  // Tab stops are measured in dialog units, a quarter of the average character width, so 16 sets a
  // stop about every 4 characters.
  int tab = 16;
  SendMessageA(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
  if (state->editFont) SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(state->editFont), 0);
  CreateWindowExA(0, kMessageClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, wnd,
                  reinterpret_cast<HMENU>(CLB_ID_MESSAGE), instance, nullptr);
  CreateWindowExA(0, kMemberClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER, 0, 0, 0, 0, wnd,
                  reinterpret_cast<HMENU>(CLB_ID_MEMBERS), instance, nullptr);
  CreateWindowExA(0, kToolbarClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER, 0, 0, 0, 0, wnd,
                  reinterpret_cast<HMENU>(CLB_ID_TOOLBAR), instance, state);
  if (state->formulaMode) {
    SetWindowTextA(edit, state->formula ? state->formula : "");
    // The questions of closing depend on this flag, so the text loaded here must not count as an
    // edit.
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
    if (!state->server || !state->server[0]) EnableMenuItem(menu, CLB_CMD_VERIFY, MF_BYCOMMAND | MF_GRAYED);
  }
  SetFocus(edit);
}

// Messages sent before WM_CREATE or after onDestroy find no state, and the window's extended style
// then decides. An MDI child has to reach DefMDIChildProc, or its activation, sizing and menu
// handling would fail.
LRESULT defaultProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  ClbEditorState* state = clbEditorState(wnd);
  bool mdi = state ? !state->formulaMode : (GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0;
  return mdi ? DefMDIChildProcA(wnd, msg, wp, lp) : DefWindowProcA(wnd, msg, wp, lp);
}

// ---- closing ------------------------------------------------------------------------------

void closeScript(HWND wnd) {
  HWND edit = clbEditControl(wnd);
  BOOL modified = static_cast<BOOL>(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  // admQuerySaveChanges gets only the window, so the edit control's mark is copied into the
  // window's flags for it. A result of 0 lets the window close; with any other the editor stays
  // open and the control's mark is set back to its value from before the question.
  if (modified) SetWindowLongPtrA(wnd, ADM_WL_FLAGS, 1);
  if (admQuerySaveChanges(wnd) == 0)
    admCloseMdiChild(wnd);
  else
    SendMessageA(edit, EM_SETMODIFY, modified, 0);
}

// The member's text in a format of the editor's library (at most 100 characters).
void formatWithMember(const ClbEditorState* state, unsigned id, char* out, size_t size) {
  char format[101] = "";
  clbLoadString(state, id, format, sizeof format);
  const char* name = state->memberName ? state->memberName : "";
  // The string is joined by hand rather than used as a format, so only its first %s is replaced
  // and any other percent sign stays as it is. With "Save %s?" and the name Sales, mark - format
  // is 5: the first 5 characters, "Sales" and "?" give "Save Sales?". A missing name counts as "",
  // and a result longer than size is cut.
  const char* mark = strstr(format, "%s");
  if (!mark) {
    snprintf(out, size, "%s", format);
    return;
  }
  snprintf(out, size, "%.*s%s%s", static_cast<int>(mark - format), format, name, mark + 2);
}

// Formula mode: true when the editor may go (the questions of closing answered).
bool formulaMayClose(HWND wnd) {
  ClbEditorState* state = clbEditorState(wnd);
  HWND edit = clbEditControl(wnd);
  char text[400];
  // Either mark counts as a change: the flag kept in the window or the edit control's own.
  if (GetWindowLongPtrA(wnd, ADM_WL_FLAGS) || SendMessageA(edit, EM_GETMODIFY, 0, 0)) {
    char caption[101] = "";
    formatWithMember(state, CLB_IDS_SAVEFORMULA, text, sizeof text);
    clbLoadString(state, CLB_IDS_SAVECAPTION, caption, sizeof caption);
    int answer = MessageBoxA(wnd, text, caption, MB_YESNOCANCEL | MB_ICONQUESTION);
    // Cancel ends the closing before any check. No leaves the formula unapplied but still goes on
    // to the check below.
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) clbApplyFormula(wnd);
  }
  // Older messages are dropped first, so that errorHead afterwards tells only what this check
  // found.
  clbClearErrors(state);
  // By default this is keptFormula's copy of state->formula, not the text in the edit control, so
  // a change that was not applied is not checked. Null means there is no formula and the check is
  // skipped. The copy is freed here.
  if (char* formula = clbWindowApi().editedFormula(static_cast<HWND>(state->outlineWindow), wnd)) {
    clbCheckFormula(state, formula);
    memFree(formula, "clbeditor", __LINE__);
  }
  if (state->errorHead) {
    // Only the first message in the list decides between the wording for warnings and the one for
    // errors.
    formatWithMember(state, state->errorHead->messageId == ClbMsg::Warning ? CLB_IDS_FORMULAWARNINGS
                                                                           : CLB_IDS_FORMULAERRORS,
                     text, sizeof text);
    // Anything but Yes keeps the editor open. With a null caption Windows shows its standard error
    // title.
    if (MessageBoxA(wnd, text, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  }
  return true;
}

void onClose(HWND wnd) {
  ClbEditorState* state = clbEditorState(wnd);
  if (!state) return;
  if (!state->formulaMode) {
    closeScript(wnd);
    return;
  }
  if (!formulaMayClose(wnd)) return;
  HWND outline = static_cast<HWND>(state->outlineWindow);
  // The frame is two levels above the outline window. It is activated before the editor is
  // destroyed, so that Windows does not pick the next active window itself.
  HWND frame = outline ? GetParent(GetParent(outline)) : nullptr;
  if (frame) SetActiveWindow(frame);
  DestroyWindow(wnd);
}

// 1 when the session may end.
LRESULT onQueryEndSession(HWND wnd) {
  ClbEditorState* state = clbEditorState(wnd);
  if (!state) return 1;
  if (state->formulaMode) return formulaMayClose(wnd) ? 1 : 0;
  HWND edit = clbEditControl(wnd);
  BOOL modified = static_cast<BOOL>(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  if (modified) SetWindowLongPtrA(wnd, ADM_WL_FLAGS, 1);
  // Asks the same question as closeScript but only reports the answer; the window itself is left
  // open.
  if (admQuerySaveChanges(wnd) == 0) return 1;
  SendMessageA(edit, EM_SETMODIFY, modified, 0);
  return 0;
}

// The order matters. The outline is told while the window handle is still valid, then the find
// dialog, the script text and the edit control's procedure are dealt with while the controls
// exist. Only after that is the state detached from the window and freed.
void onDestroy(HWND wnd) {
  ClbEditorState* state = clbEditorState(wnd);
  if (!state) return;
  if (state->formulaMode && state->outlineWindow)
    SendMessageA(static_cast<HWND>(state->outlineWindow), CLB_MSG_FORMULA_GONE, reinterpret_cast<WPARAM>(wnd), 0);
  clbCloseFindDialog(wnd);
  HWND edit = clbEditControl(wnd);
  if (edit) admForgetScriptText(edit);
  // Puts the control's former window procedure back before the state that holds it is freed.
  if (edit && state->editProc)
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state->editProc));
  // These children are destroyed by hand while the state is still attached, because they may look
  // it up through their parent on the way out, as paneFont does.
  for (int id : {CLB_ID_EDIT, CLB_ID_MESSAGE, CLB_ID_MEMBERS})
    if (HWND child = GetDlgItem(wnd, id)) DestroyWindow(child);
  // Later messages to this window now find null instead of a freed state, and defaultProc falls
  // back on the window's style.
  SetWindowLongPtrA(wnd, ADM_WL_STATE, 0);
  // The menu bar of a formula editor is destroyed with its window.
  if (state->formulaMode && GetMenu(wnd) == state->menu) state->menu = nullptr;
  freeState(state);
}

void onMdiActivate(HWND wnd, LPARAM lp) {
  ClbEditorState* state = clbEditorState(wnd);
  if (!state || state->formulaMode) return;
  // lParam names the child being activated. If it is this window, its own menu goes into the
  // frame; otherwise the editor is losing activation and the frame's initial menu comes back.
  if (reinterpret_cast<HWND>(lp) == wnd) {
    HMENU menu = static_cast<HMENU>(state->menu);
    // The second handle tells the MDI client which popup gets the list of open children. Index 6
    // counts from zero, so it is the seventh popup, and a change to the menu resource must keep it
    // in that place.
    SendMessageA(GetParent(wnd), WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
                 reinterpret_cast<LPARAM>(GetSubMenu(menu, 6)));
    // WM_MDISETMENU does not redraw the menu bar itself.
    DrawMenuBar(g_hwndFrame);
  } else {
    admSetInitialMenu(wnd);
  }
}

// Cases that end in break go on to defaultProc, which an MDI child needs for messages such as
// WM_SIZE; those that return are finished here.
LRESULT CALLBACK editorProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The find message's number comes from a call at run time, so it cannot be a case label.
  if (msg == clbFindMessage()) return clbOnFindMessage(wnd, lp);
  switch (msg) {
    case WM_CREATE: onCreate(wnd, lp); break;
    case WM_SIZE:
      // A minimized window has no useful client area to lay out.
      if (wp != SIZE_MINIMIZED) clbLayout(wnd);
      break;
    case WM_SETFOCUS:
      admSetAccelerator(nullptr);
      SetFocus(clbEditControl(wnd));
      return 0;
    case WM_MDIACTIVATE: onMdiActivate(wnd, lp); break;
    case WM_INITMENU:
      // Asked anew each time a menu opens, since only the edit control knows whether it can undo.
      EnableMenuItem(reinterpret_cast<HMENU>(wp), CLB_CMD_UNDO,
                     MF_BYCOMMAND | (SendMessageA(clbEditControl(wnd), EM_CANUNDO, 0, 0) ? MF_ENABLED : MF_GRAYED));
      return 0;
    case WM_SETCURSOR: admSetStatusText(wnd, nullptr, 0); break;
    case WM_MENUSELECT: clbMenuSelect(wnd, wp, lp); return 0;
    case WM_COMMAND: return clbEditorCommand(wnd, wp, lp);
    case CLB_MSG_TOOLBAR: clbToolbarCommand(wnd, static_cast<int>(wp)); return 0;
    case WM_CLOSE:
    // The result tells the sender whether the editor is still there: 1 when the user kept it open,
    // 0 when it is gone.
    case CLB_MSG_CLOSE: onClose(wnd); return IsWindow(wnd) ? 1 : 0;
    case WM_QUERYENDSESSION: return onQueryEndSession(wnd);
    case WM_DESTROY: onDestroy(wnd); break;
  }
  return defaultProc(wnd, msg, wp, lp);
}

// ---- message pane -------------------------------------------------------------------------

HFONT paneFont(HWND pane) {
  // The font is made on the first paint and kept in the pane's extra bytes until WM_DESTROY
  // deletes it, so callers must not delete it. Without a state nothing is kept and the next paint
  // tries again.
  HFONT font = reinterpret_cast<HFONT>(GetWindowLongPtrA(pane, 0));
  if (font) return font;
  ClbEditorState* state = clbEditorState(GetParent(pane));
  if (!state) return nullptr;
  font = clbCreatePaneFont(state);
  SetWindowLongPtrA(pane, 0, reinterpret_cast<LONG_PTR>(font));
  return font;
}

void paintPane(HWND pane) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(pane, &ps);
  RECT r;
  GetClientRect(pane, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  // Shadow lines at the left and top with white ones at the bottom and right make the pane look
  // sunken.
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old = SelectObject(dc, shadow);
  MoveToEx(dc, 1, r.bottom - 2, nullptr);
  LineTo(dc, 1, 1);
  LineTo(dc, r.right - 1, 1);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveToEx(dc, 1, r.bottom - 2, nullptr);
  LineTo(dc, r.right - 2, r.bottom - 2);
  LineTo(dc, r.right - 2, 0);
  // The old pen must be back in the device context before the shadow pen is deleted, as a selected
  // pen cannot be deleted. The white pen is a stock object and needs no deleting.
  SelectObject(dc, old);
  DeleteObject(shadow);
  char text[CLB_PANE_TEXT_SIZE + 1] = "";
  int n = GetWindowTextA(pane, text, sizeof text);
  HGDIOBJ oldFont = SelectObject(dc, paneFont(pane));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  TextOutA(dc, 7, 4, text, n);
  SelectObject(dc, oldFont);
  EndPaint(pane, &ps);
}

LRESULT CALLBACK messagePaneProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: paintPane(wnd); return 0;
    case WM_DESTROY:
      if (HFONT font = reinterpret_cast<HFONT>(GetWindowLongPtrA(wnd, 0))) DeleteObject(font);
      break;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

// The default for editedFormula. It returns a copy that the caller frees, or null when there is no
// state or no formula.
char* keptFormula(HWND, HWND editor) {
  ClbEditorState* state = clbEditorState(editor);
  return state && state->formula ? memStrDup(state->formula, "clbeditor", __LINE__) : nullptr;
}

void closeUnread(HWND wnd) {
  // The fetch that opened the record releases its lock when the opener fails.
  if (AdmObjectRecord* record = admGetRecord(wnd)) {
    // The record is detached before it is freed, so that nothing run while the window is being
    // destroyed can reach it through the window.
    SetWindowLongPtrA(wnd, ADM_WL_RECORD, 0);
    memFree(record->fileName, "clbeditor", __LINE__);
    memFree(record, "clbeditor", __LINE__);
  }
  // Destroys the child without a WM_CLOSE, so no question about saving appears. onDestroy still
  // runs and frees the state.
  SendMessageA(GetParent(wnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(wnd), 0);
}
// The editor's title: its prefix and the object's name, "" for a new script.
void clbFormatTitle(ClbEditorState* state, AdmObjectRecord* record, char* title, size_t size) {
  char prefix[101] = "", name[MAX_PATH + 160] = "";
  clbLoadString(state, CLB_IDS_TITLE, prefix, sizeof prefix);
  if (record) admFormatObjectName(record, name);
  // Large enough for both parts at their longest, so only the copy into title can shorten the
  // text.
  char whole[sizeof prefix + sizeof name];
  snprintf(whole, sizeof whole, "%s%s", prefix, name);
  // One byte is held back for the closing NUL, so size must be at least 1.
  const size_t n = admTextFit(whole, strlen(whole), size - 1);
  memcpy(title, whole, n);
  title[n] = '\0';
}

}  // namespace

// The functions here can be replaced, and since the table is static a replacement lasts for the
// rest of the process. The defaults are filled in once, on the first call.
ClbWindowApi& clbWindowApi() {
  static ClbWindowApi api = [] {
    ClbWindowApi a;
    a.allocText = heapText;
    a.editedFormula = keptFormula;
    a.beep = simpleBeep;
    return a;
  }();
  return api;
}

int clbClassRegistrations() { return g_registrations; }

// Null for a null window, before onCreate has stored the state and after onDestroy has cleared it,
// which is why the handlers test the result.
ClbEditorState* clbEditorState(HWND editor) {
  return editor ? reinterpret_cast<ClbEditorState*>(GetWindowLongPtrA(editor, ADM_WL_STATE)) : nullptr;
}

HWND clbEditControl(HWND editor) { return GetDlgItem(editor, CLB_ID_EDIT); }

void clbBeep() { clbWindowApi().beep(); }

void clbLoadString(const ClbEditorState* state, unsigned id, char* buf, int size) {
  loadStateString(state, id, buf, static_cast<size_t>(size));
}

// The font is described by nine consecutive strings of the resource library: eight numbers, then
// the face name at offset 8. A missing number reads as 0, which leaves that property to the
// system's default. The caller owns the font and has to delete it.
HFONT clbCreatePaneFont(const ClbEditorState* state) {
  auto number = [&](unsigned id) {
    char text[16] = "";
    clbLoadString(state, id, text, sizeof text);
    return atoi(text);
  };
  LOGFONTA lf = {};
  lf.lfHeight = number(CLB_IDS_PANEFONT);
  lf.lfWeight = number(CLB_IDS_PANEFONT + 1);
  lf.lfWidth = number(CLB_IDS_PANEFONT + 2);
  lf.lfCharSet = static_cast<BYTE>(number(CLB_IDS_PANEFONT + 3));
  lf.lfOutPrecision = static_cast<BYTE>(number(CLB_IDS_PANEFONT + 4));
  lf.lfClipPrecision = static_cast<BYTE>(number(CLB_IDS_PANEFONT + 5));
  lf.lfQuality = static_cast<BYTE>(number(CLB_IDS_PANEFONT + 6));
  lf.lfPitchAndFamily = static_cast<BYTE>(number(CLB_IDS_PANEFONT + 7));
  clbLoadString(state, CLB_IDS_PANEFONT + 8, lf.lfFaceName, sizeof lf.lfFaceName);
  return CreateFontIndirectA(&lf);
}

// Stacks the toolbar, the edit control, the member pane and a message strip as high as a window
// caption, so that their heights add up to h. With h = 400, c = 20 and a maximum of at least 190,
// the member pane gets (400 - 20) / 2 = 190 and starts at 190, the strip starts at 380, and the
// edit control gets 190 less the toolbar. A pane that is switched off gets height 0 instead of
// being hidden.
void clbLayout(HWND wnd) {
  ClbEditorState* state = clbEditorState(wnd);
  if (!state) return;
  RECT r;
  GetClientRect(wnd, &r);
  int w = r.right, h = r.bottom, c = GetSystemMetrics(SM_CYCAPTION);
  int toolbar = state->showToolbar ? CLB_TOOLBAR_HEIGHT : 0;
  int members = 0;
  if (state->showMemberPane) {
    members = (h - c) / 2;
    if (members > CLB_MEMBER_PANE_MAX) members = CLB_MEMBER_PANE_MAX;
    // In a window lower than one caption, h - c is negative.
    if (members < 0) members = 0;
  }
  MoveWindow(GetDlgItem(wnd, CLB_ID_TOOLBAR), 0, 0, w, toolbar, TRUE);
  MoveWindow(GetDlgItem(wnd, CLB_ID_EDIT), 0, toolbar, w, h - members - toolbar - c, TRUE);
  MoveWindow(GetDlgItem(wnd, CLB_ID_MEMBERS), 0, h - members - c, w, members, TRUE);
  MoveWindow(GetDlgItem(wnd, CLB_ID_MESSAGE), 0, h - c, w, c, TRUE);
}

void clbSetMessageText(const char* text, HWND pane) {
  if (!pane) return;
  if (text && !text[0]) text = nullptr;
  char current[101] = "";
  GetWindowTextA(pane, current, sizeof current);
  // An unchanged text is not set again, which spares the pane a repaint. The comparison covers the
  // first 100 characters, as many as current can hold.
  if (strncmp(current, text ? text : "", 100) == 0) return;
  SetWindowTextA(pane, text ? text : "");
  RECT r;
  GetClientRect(pane, &r);
  // The pane's frame lines lie at 1, right - 2 and bottom - 2, so shrinking the rectangle by 2
  // repaints the text area without them.
  InflateRect(&r, -2, -2);
  InvalidateRect(pane, &r, TRUE);
  UpdateWindow(pane);
}

// A text with NUL bytes or one not read whole is never shown: the caller closes the window.
int clbReadScriptFile(HWND wnd, const char* path) {
  // Returns 0 with the text in the edit control, 7 when the file cannot be opened, 8 without
  // memory for it, and 6 when it was not read whole or contains a NUL. Each failure shows its
  // message here, so callers only pass the number on.
  AdmWaitCursor wait;
  ClbEditorState* state = clbEditorState(wnd);
  HINSTANCE lib = static_cast<HINSTANCE>(state->resourceModule);
  HWND edit = clbEditControl(wnd);
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    admMessageBox(wnd, lib, CLB_IDS_READOPEN, 0, MB_ICONEXCLAMATION);
    return 7;
  }
  LARGE_INTEGER size = {};
  GetFileSizeEx(file, &size);
  // The limit keeps the length plus the closing NUL within a signed 32-bit number. A larger file
  // is reported in the same way as missing memory.
  char* text = size.QuadPart < 0x7FFFFFFF
                   ? static_cast<char*>(clbWindowApi().allocText(static_cast<size_t>(size.QuadPart) + 1))
                   : nullptr;
  if (!text) {
    CloseHandle(file);
    admMessageBox(wnd, lib, CLB_IDS_READMEMORY, 0, MB_ICONEXCLAMATION);
    return 8;
  }
  DWORD length = static_cast<DWORD>(size.QuadPart), read = 0;
  // An empty file counts as read without a call. The read goes through the window table, so it can
  // be replaced like the allocation.
  BOOL ok = length == 0 || clbWindowApi().ReadFile(file, text, length, &read, nullptr);
  CloseHandle(file);
  int result = 0;
  if (!ok || read != length) {
    admMessageBox(wnd, lib, CLB_IDS_READSHORT, 0, MB_ICONEXCLAMATION);
    result = 6;
  } else if (memchr(text, '\0', length)) {
    admMessageBox(wnd, lib, CLB_IDS_READNUL, 0, MB_ICONEXCLAMATION);
    result = 6;
  } else {
    text[length] = '\0';
    // A line number other than 0 leads to a message about that line, but the result stays 0 and
    // the window stays open.
    size_t line = admSetScriptText(edit, text, length);
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
    if (line) admMessageBoxNumber(wnd, lib, CLB_IDS_READINVALID, line, MB_ICONEXCLAMATION);
  }
  memFree(text, "clbeditor", __LINE__);
  return result;
}

// Null can mean an empty control or missing memory, and only outOfMemory tells them apart. The
// caller frees the copy with memFree.
char* clbCopyEditText(HWND edit, bool* outOfMemory) {
  if (outOfMemory) *outOfMemory = false;
  int length = GetWindowTextLengthA(edit);
  if (length <= 0) return nullptr;
  auto* text = static_cast<char*>(clbWindowApi().allocText(static_cast<size_t>(length) + 1));
  if (!text) {
    if (outOfMemory) *outOfMemory = true;
    return nullptr;
  }
  int got = GetWindowTextA(edit, text, length + 1);
  // The length asked for beforehand may be larger than what is copied, so the text ends at the
  // count actually received.
  text[got > 0 ? got : 0] = '\0';
  return text;
}

int clbOpenEditor(HWND, AdmObjectRecord* record, HWND* outWindow) {
  if (record)
    admTraceCall("clbOpenEditor %u %u %s %s %s", record->kind, record->onServer, record->server, record->application,
                 record->database);
  initMemberList();
  *outWindow = nullptr;
  // The opener takes over the record: after a failure the caller must not use or free it. This
  // covers failures before there is a window; after a failed read closeUnread does the same work.
  auto dropRecord = [record] {
    if (!record) return;
    memFree(record->fileName, "clbeditor", __LINE__);
    memFree(record, "clbeditor", __LINE__);
  };
  ClbEditorState* state;
  if (int status = newState(&state)) {
    dropRecord();
    return status;
  }
  HINSTANCE lib = static_cast<HINSTANCE>(state->resourceModule);
  state->menu = LoadMenuA(lib, "MdiMenuCalcbld");
  state->icon = LoadIconA(lib, "CALCBLD_ICON");
  registerClasses(static_cast<HICON>(state->icon));
  char title[301] = "";
  clbFormatTitle(state, record, title, sizeof title);
  // Once the window exists the state belongs to it and onDestroy frees it. Only when no window
  // comes back is it freed here.
  HWND wnd = admCreateMdiChild(title, kClbEditorClass, record, reinterpret_cast<LPARAM>(state), FALSE,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  if (!wnd) {
    freeState(state);
    dropRecord();
    return 10;
  }
  SetClassLongPtrA(wnd, GCLP_HICON, reinterpret_cast<LONG_PTR>(state->icon));
  if (record && record->fileName && record->fileName[0]) {
    // The file is read after the window is created, because its text goes straight into the edit
    // control.
    if (int status = clbReadScriptFile(wnd, record->fileName)) {
      closeUnread(wnd);
      return status;
    }
  }
  clbSetWindowTitle(wnd, record);
  *outWindow = wnd;
  return 0;
}

int clbOpenFormulaEditor(HWND outlineWindow, HWND ownerWindow, FormulaEditRequest* request, HWND* outWindow) {
  initMemberList();
  // Returns 5 without a request, 8 or 9 from newState, 1 when the window cannot be created and 0
  // on success.
  if (!request) return 5;
  ClbEditorState* state;
  if (int status = newState(&state)) return status;
  state->formulaMode = 1;
  state->caseSensitive = request->caseSensitiveNames;
  state->aliasTableCount = request->aliasTableCount;
  state->context = request->reserved;
  // The server and database names come from the outline window's record here, whereas
  // clbVerifyFormula takes the application and database from the request.
  if (AdmObjectRecord* record = admGetRecord(outlineWindow)) {
    state->server = dupOrNull(record->server);
    state->application = dupOrNull(record->application);
    state->database = dupOrNull(record->database);
  }
  // Copies are kept because the editor stays open after this call returns, when the request may be
  // gone.
  state->formula = dupOrNull(request->formula);
  state->memberName = dupOrNull(request->memberName);
  state->outlineWindow = outlineWindow;
  state->ownerWindow = ownerWindow;
  HINSTANCE lib = static_cast<HINSTANCE>(state->resourceModule);
  state->icon = LoadIconA(lib, "CALCBLD_ICON");
  registerClasses(static_cast<HICON>(state->icon));
  char title[201] = "", prefix[101] = "", name[101] = "";
  clbLoadString(state, CLB_IDS_FORMULATITLE, prefix, sizeof prefix);
  if (request->memberName)
    lstrcpynA(name, request->memberName, sizeof name);
  else
    clbLoadString(state, CLB_IDS_NOMEMBER, name, sizeof name);
  snprintf(title, sizeof title, "%s%s", prefix, name);
  state->menu = LoadMenuA(lib, "MenuCalcbld");
  RECT screen;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
  // The window takes three quarters of the work area's width, centred, and its lower five sixths.
  // A work area of 1600 by 1200 gives a left edge of 200, a top of 200, a width of 1200 and a
  // height of 1000.
  int w = screen.right - screen.left, h = screen.bottom - screen.top;
  HWND wnd = CreateWindowExA(0, kClbEditorClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                             w / 8, h / 6, w * 3 / 4, h * 5 / 6, outlineWindow, static_cast<HMENU>(state->menu),
                             admGetInstance(), state);
  if (!wnd) {
    freeState(state);
    return 1;
  }
  SetClassLongPtrA(wnd, GCLP_HICON, reinterpret_cast<LONG_PTR>(state->icon));
  ShowWindow(wnd, SW_SHOW);
  UpdateWindow(wnd);
  if (outWindow) *outWindow = wnd;
  return 0;
}

int clbVerifyFormula(void* outlineWindow, FormulaEditRequest* request, int checkOnServer) {
  // Checks a formula without opening a window: the state is built as for a formula editor, used
  // once and freed before returning.
  if (!request) return 5;
  ClbEditorState* state;
  if (int status = newState(&state)) return status;
  state->formulaMode = 1;
  state->caseSensitive = request->caseSensitiveNames;
  state->aliasTableCount = request->aliasTableCount;
  state->outlineRoot = outlineWindow ? outGetEditorRoot(static_cast<HWND>(outlineWindow)) : nullptr;
  state->formula = dupOrNull(request->formula);
  state->memberName = dupOrNull(request->memberName);
  state->application = dupOrNull(request->application);
  state->database = dupOrNull(request->database);
  // The connection of the outline's own server, with the request's database made active first.
  AdmObjectRecord* record = outlineWindow ? admGetRecord(static_cast<HWND>(outlineWindow)) : nullptr;
  if (record && record->server[0]) state->server = dupOrNull(record->server);
  int failed;
  // A check on the server needs both an application and a database name. If either is missing or
  // empty, the formula is checked locally even though the server was asked for.
  bool onServer = checkOnServer && state->application && state->application[0] && state->database &&
                  state->database[0];
  if (onServer) {
    failed = clbConnectEditor(state);
    // Runs only after the connection succeeded. It gets the address of the formula, so the pointer
    // in the state may be another one afterwards.
    if (failed == 0) failed = clbServerVerify(state, &state->formula);
  } else {
    failed = clbCheckFormula(state, state->formula);
  }
  // 2 means that the check itself could not be carried out, and it takes precedence over anything
  // in the error list. Otherwise a list with nothing worse than warnings gives 0, and errors give
  // 6.
  int result = failed ? 2 : clbErrorsAreWarnings(state->errorHead) ? 0 : 6;
  // The root belongs to the outline window, so the state lets go of it before being freed.
  state->outlineRoot = nullptr;
  freeState(state);
  return result;
}

void clbSetWindowTitle(HWND editor, AdmObjectRecord* record) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state) return;
  char title[301] = "";
  clbFormatTitle(state, record, title, sizeof title);
  SetWindowTextA(editor, title);
  // The Window menu lists the children by the titles it read when it was last refreshed.
  if (GetWindowLongPtrA(editor, GWL_EXSTYLE) & WS_EX_MDICHILD)
    SendMessageA(GetParent(editor), WM_MDIREFRESHMENU, 0, 0);
  if (g_hwndFrame) DrawMenuBar(g_hwndFrame);
}

// Only a missing output pointer gives 5; a window without a state gives 0 and a null menu. The
// menu still belongs to the editor, so the caller must not destroy it.
int clbGetMenu(HWND editor, HMENU* menu) {
  if (!menu) return 5;
  ClbEditorState* state = clbEditorState(editor);
  *menu = state ? static_cast<HMENU>(state->menu) : nullptr;
  return 0;
}
