// The server browser window: creation and layout of its controls, its window procedure,
// activation and menus, and the state it reports to the folder menu's command states.
#include "adm_folder.h"

#include <cstring>

#include "adm_connect.h"
#include "adm_entry.h"
#include "adm_folder_cmds.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "morvath_ids.h"

namespace {

// Pixel sizes of the parts that do not depend on text. Labels and buttons are measured in layOut
// and the rest is placed around them, so a longer translation moves the columns.
const int kLeft = 18;
const int kTop = 13;
const int kBoxWidth = 122;
const int kBoxDropHeight = 118;
const int kDbListHeight = 120;
const int kObjectListWidth = 142;
const int kObjectListHeight = 116;
const int kGridTop = 143;
const int kGridWidth = 140;
const int kGridCell = 35;
const int kTypeCount = 4;

// Indexed by grid column minus one, so entry 0 belongs to column 1, the outline button.
// kDownPictures must keep the same order, or a button would change its meaning when pressed.
const char* const kUpPictures[kTypeCount] = {"FSOUTUP_BITMAP", "FSCALCUP_BITMAP", "FSREPUP_BITMAP",
                                             "FSRULEUP_BITMAP"};
const char* const kDownPictures[kTypeCount] = {"FSOUTDOWN_BITMAP", "FSCALCDOWN_BITMAP",
                                               "FSREPDOWN_BITMAP", "FSRULEDOWN_BITMAP"};

// A label with its extent in pixels, measured in the font that was selected at the time.
struct Text {
  char text[128];
  SIZE size;
};

// The caller selects the font into dc first, otherwise the extent does not fit the control that
// shows the text. The struct starts zeroed, so a string that cannot be loaded stays an empty text.
Text measure(HDC dc, int id) {
  Text t = {};
  LoadStringA(g_hMessageLib, id, t.text, sizeof t.text);
  GetTextExtentPoint32A(dc, t.text, lstrlenA(t.text), &t.size);
  return t;
}

// For a child window the menu argument of CreateWindowEx carries the control id, which GetDlgItem
// and WM_COMMAND use later. With a null font the control keeps its default one.
HWND addControl(HWND wnd, const char* cls, const char* text, DWORD style, int id, int x, int y, int cx,
                int cy, HFONT font) {
  HWND ctl = CreateWindowExA(0, cls, text, WS_CHILD | style, x, y, cx, cy, wnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_hInstance, nullptr);
  if (ctl && font) SendMessageA(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return ctl;
}

LONG maxOf(LONG a, LONG b) { return a > b ? a : b; }

// The row of four two-state picture buttons; outline pressed.
// Sets the size a window created as an icon comes back with (posted from its creation,
// since becoming an icon afterwards takes the creation size as that size).
const UINT kPlaceNormal = WM_USER + 0x140;

// Moves the window to the client's corner at its laid-out size.
void placeWindow(HWND wnd, int cx, int cy) {
  // The size travels in one LPARAM, width in the low word and height in the high word;
  // onPlaceNormal unpacks it in the same order.
  if (IsIconic(wnd)) PostMessageA(wnd, kPlaceNormal, 0, MAKELPARAM(cx, cy));
  else MoveWindow(wnd, 0, 0, cx, cy, TRUE);
}

// Reads the present placement first, so that only the normal rectangle changes and the icon and
// maximized positions go back as they were.
LRESULT onPlaceNormal(HWND wnd, LPARAM lp) {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(wnd, &placement)) return 0;
  placement.rcNormalPosition = {0, 0, LOWORD(lp), HIWORD(lp)};
  // For an icon GetWindowPlacement reports SW_SHOWMINIMIZED, and setting that again would activate
  // the window. This value keeps it an icon and leaves the activation alone.
  if (IsIconic(wnd)) placement.showCmd = SW_SHOWMINNOACTIVE;
  SetWindowPlacement(wnd, &placement);
  return 0;
}

// Returns the grid window, or null when it could not be created. Columns and rows of the grid
// count from 1.
HWND createTypeGrid(HWND wnd, int x) {
  AdmPlatform& p = admPlatform();
  HWND grid = CreateWindowExA(0, GRID_CLASS_NAME, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPSIBLINGS,
                              x, kGridTop, kGridWidth, kGridCell, wnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(ADM_FOLDER_TYPES)), g_hInstance,
                              nullptr);
  // The grid calls are function pointers that may be null. If one is missing, the grid stays as
  // created, without buttons, and the rest of the browser still works.
  if (!grid || !p.gridSetBoolOption || !p.gridSetColumnCount || !p.gridSetRowCount ||
      !p.gridSetColumnWidth || !p.gridSetRowHeight || !p.gridSetVisibleCells ||
      !p.gridDefinePictureButton || !p.gridSetCellType || !p.gridSetActiveCell || !p.gridSetCellText)
    return grid;
  p.gridSetBoolOption(grid, 10, FALSE);
  p.gridSetBoolOption(grid, 11, FALSE);
  p.gridSetColumnCount(grid, kTypeCount);
  p.gridSetRowCount(grid, 1);
  p.gridSetBoolOption(grid, 3, FALSE);
  p.gridSetBoolOption(grid, 4, FALSE);
  // Four columns of 35 pixels fill the grid's width of 140 exactly; kGridWidth must follow a
  // change of kTypeCount or kGridCell.
  for (int column = 1; column <= kTypeCount; ++column) p.gridSetColumnWidth(grid, column, kGridCell);
  p.gridSetRowHeight(grid, 1, kGridCell);
  p.gridSetVisibleCells(grid, kTypeCount, 1);
  for (int column = 1; column <= kTypeCount; ++column) {
    GRIDCELLTYPE type = {};
    p.gridDefinePictureButton(grid, &type, GRID_BUTTON_TWOSTATE, 0, kUpPictures[column - 1],
                              GRID_PICTURE_RESOURCE_NAME, kDownPictures[column - 1],
                              GRID_PICTURE_RESOURCE_NAME, 1, 2, 0);
    p.gridSetCellType(grid, column, 1, &type);
  }
  // Column 1 starts as the pressed button, which agrees with the outline type index that onCreate
  // stores. Change both together.
  p.gridSetActiveCell(grid, 1, 1);
  p.gridSetCellText(grid, 1, 1, "1");
  return grid;
}

// Lays the controls out from the measured texts and sizes the window to them.
void layOut(HWND wnd, AdmFolderData* data, HFONT font) {
  // Measures every text before creating a control, because the column positions depend on the
  // widest ones.
  HDC dc = GetDC(wnd);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  Text app = measure(dc, IDS_FOLDER_APPLICATIONS), db = measure(dc, IDS_FOLDER_DATABASES);
  Text objects = measure(dc, IDS_FOLDER_OUTLINE_LABEL), lock = measure(dc, IDS_FOLDER_LOCK);
  // The object label takes the text of each type in turn: room for the widest.
  const int otherLabels[] = {IDS_FOLDER_CALC_LABEL, IDS_FOLDER_REPORT_LABEL, IDS_FOLDER_RULES_LABEL};
  // Only the width grows; the label still starts with the outline text.
  for (int id : otherLabels) objects.size.cx = maxOf(objects.size.cx, measure(dc, id).size.cx);
  Text buttons[4] = {measure(dc, IDS_FOLDER_OPEN), measure(dc, IDS_FOLDER_NEW), measure(dc, IDS_FOLDER_RUN),
                     measure(dc, IDS_FOLDER_HELP)};
  // The old font goes back before the DC is released, so that the console font is no longer
  // selected when it is deleted later.
  if (oldFont) SelectObject(dc, oldFont);
  ReleaseDC(wnd, dc);

  addControl(wnd, "STATIC", app.text, WS_VISIBLE | WS_GROUP, -1, kLeft, kTop, app.size.cx, app.size.cy, font);
  // 17 is kTop plus a gap of 4: a label 13 pixels high ends at 26 and the box starts at 30.
  const int boxTop = app.size.cy + 17;
  // The height given to a drop-down box includes its opened list. The closed box is much lower, so
  // the next label follows 24 pixels below its top and not 118.
  addControl(wnd, "COMBOBOX", "",
             WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
             ADM_FOLDER_APPLICATIONS, kLeft, boxTop, kBoxWidth, kBoxDropHeight, font);
  const int dbLabelTop = boxTop + 24;
  addControl(wnd, "STATIC", db.text, WS_VISIBLE, -1, kLeft, dbLabelTop, db.size.cx, db.size.cy, font);
  const DWORD listStyle = WS_VISIBLE | LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  addControl(wnd, "LISTBOX", "", listStyle, ADM_FOLDER_DATABASES, kLeft, dbLabelTop + db.size.cy + 4, kBoxWidth,
             kDbListHeight, font);

  // 30 is the left margin of 18 plus a gap of 12. With labels narrower than the box, the second
  // column starts at 30 + 122 = 152.
  const int x2 = 30 + maxOf(kBoxWidth, maxOf(app.size.cx, db.size.cx));
  addControl(wnd, "STATIC", objects.text, WS_VISIBLE, ADM_FOLDER_OBJECT_LABEL, x2, kTop, objects.size.cx,
             objects.size.cy, font);
  addControl(wnd, "LISTBOX", "", listStyle, ADM_FOLDER_OBJECTS, x2, objects.size.cy + 17, kObjectListWidth,
             kObjectListHeight, font);

  // With x2 at 152 and a label narrower than the list, the buttons start at 152 + 12 + 142 = 306.
  const int x3 = x2 + 12 + maxOf(kObjectListWidth, objects.size.cx);
  LONG buttonWidth = 0, buttonHeight = 0;
  // All four buttons get the size of the largest text plus padding.
  for (const Text& b : buttons) {
    buttonWidth = maxOf(buttonWidth, b.size.cx);
    buttonHeight = maxOf(buttonHeight, b.size.cy);
  }
  buttonWidth += 26;
  buttonHeight += 10;
  const struct {
    int id;
    DWORD style;
  } kinds[4] = {{ADM_FOLDER_OPEN, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
                {ADM_FOLDER_NEW, BS_PUSHBUTTON},
                {ADM_FOLDER_RUN, BS_PUSHBUTTON},
                {ADM_FOLDER_HELP, BS_PUSHBUTTON}};
  // After the loop y is one step below the last button, where the lock box goes. For texts 13
  // pixels high a button is 23 high and a step 27, so y ends at 32 + 4 * 27 = 140.
  int y = 32;
  for (int i = 0; i < 4; ++i, y += buttonHeight + 4)
    addControl(wnd, "BUTTON", buttons[i].text, WS_VISIBLE | kinds[i].style, kinds[i].id, x3, y, buttonWidth,
               buttonHeight, font);
  // Created without WS_VISIBLE; onCreate shows it for server browsers.
  addControl(wnd, "BUTTON", lock.text, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, ADM_FOLDER_LOCK, x3, y,
             lock.size.cx + 10, lock.size.cy, font);
  placeWindow(wnd, x3 + lock.size.cx + 28, y + lock.size.cy + 60);

  HWND grid = createTypeGrid(wnd, x2);
  if (data) data->typeGrid = grid;
}

// For an MDI child lpCreateParams points to the MDICREATESTRUCT, whose lParam holds the record
// that admOpenFolderWindow passed. Null when either level is missing.
AdmObjectRecord* createRecord(LPARAM lp) {
  const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
  const MDICREATESTRUCTA* mcs = cs ? static_cast<const MDICREATESTRUCTA*>(cs->lpCreateParams) : nullptr;
  return mcs ? reinterpret_cast<AdmObjectRecord*>(mcs->lParam) : nullptr;
}

// Without memory for the state the window is still created; admFolderData then answers null, which
// its users have to check. The connection context stays zero here, since admOpenFolderWindow
// stores it only after creation.
LRESULT onCreate(HWND wnd, LPARAM lp) {
  AdmObjectRecord* record = createRecord(lp);
  auto* data = static_cast<AdmFolderData*>(memAlloc(sizeof(AdmFolderData), __FILE__, __LINE__));
  HFONT font = admCreateConsoleFont();
  if (data) {
    memset(data, 0, sizeof *data);
    data->typeIndex = ADM_FOLDER_TYPE_OUTLINE;
    data->font = font;
  }
  // Stored before layOut, so that messages the new controls send to this window already find the
  // state.
  SetWindowLongPtrA(wnd, ADM_WL_STATE, reinterpret_cast<LONG_PTR>(data));
  if (font) SendMessageA(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  layOut(wnd, data, font);
  if (!data && font) DeleteObject(font);
  if (record && record->onServer) {
    HWND lock = GetDlgItem(wnd, ADM_FOLDER_LOCK);
    SendMessageA(lock, BM_SETCHECK, BST_CHECKED, 0);
    ShowWindow(lock, SW_SHOW);
    UpdateWindow(lock);
  }
  EnableWindow(GetDlgItem(wnd, ADM_FOLDER_NEW), FALSE);
  // Paired with dlgRemoveModeless in onDestroy.
  dlgAddModeless(wnd);
  return 0;
}

// WM_DESTROY reaches the parent before its children, so the list controls still exist and their
// item data can be released first.
void onDestroy(HWND wnd) {
  admFolderClearLists(wnd);
  AdmFolderData* data = admFolderData(wnd);
  // The slot is emptied before the block is freed, so a later message gets null from admFolderData
  // and not a freed pointer.
  SetWindowLongPtrA(wnd, ADM_WL_STATE, 0);
  if (data) {
    if (data->font) DeleteObject(data->font);
    memFree(data, __FILE__, __LINE__);
  }
  dlgRemoveModeless(wnd);
}

// Swaps the frame's menu and tells the MDI client which submenu lists the windows. It does not
// redraw the bar; callers follow with DrawMenuBar.
void showFolderMenu() {
  SendMessageA(g_hwndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(g_hMenuFolder),
               reinterpret_cast<LPARAM>(g_hMenuFolderWindow));
}

// Both the child losing and the child gaining activation get this message. The losing one goes
// first and sets the initial menu, then the gaining one can put its own in place.
void onActivate(HWND wnd, HWND activated) {
  if (activated == wnd) {
    showFolderMenu();
    DrawMenuBar(g_hwndFrame);
  } else {
    admSetInitialMenu(wnd);
  }
}

void enableSystemClose(HWND wnd, bool enable) {
  HMENU system = GetSystemMenu(wnd, FALSE);
  if (system) EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

// Runs when an icon is about to be restored, and also through the message admOpenFolderWindow
// posts for a window created open. TRUE lets the restore go on.
LRESULT onQueryOpen(HWND wnd) {
  // Posted and not sent, because the window is still an icon at this point; the lists fill after
  // it has opened.
  PostMessageA(wnd, WM_COMMAND, ADM_FOLDER_REFILL, 0);
  showFolderMenu();
  enableSystemClose(wnd, true);
  SetFocus(GetDlgItem(wnd, ADM_FOLDER_APPLICATIONS));
  DrawMenuBar(g_hwndFrame);
  return TRUE;
}

// The list also holds application-level entries that stand for no database; these, a missing
// selection and an item without data all give false.
bool selectedRealDatabase(HWND wnd) {
  HWND list = GetDlgItem(wnd, ADM_FOLDER_DATABASES);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return false;
  LRESULT item = SendMessageA(list, LB_GETITEMDATA, at, 0);
  const auto* entry = item == LB_ERR ? nullptr : reinterpret_cast<const AdmFolderDbEntry*>(item);
  return entry && entry->applicationLevel == 0;
}

// Brings the three command groups in line with the present selections, then hands the keyboard to
// the database list, since the browser itself has no use for it.
LRESULT onSetFocus(HWND wnd, WPARAM wp, LPARAM lp) {
  admSetFolderAppCommands(wnd, SendDlgItemMessageA(wnd, ADM_FOLDER_APPLICATIONS, CB_GETCURSEL, 0, 0) != CB_ERR);
  admSetFolderDbCommands(wnd, selectedRealDatabase(wnd));
  admSetFolderObjectCommands(wnd, SendDlgItemMessageA(wnd, ADM_FOLDER_OBJECTS, LB_GETCURSEL, 0, 0) != LB_ERR);
  SetFocus(GetDlgItem(wnd, ADM_FOLDER_DATABASES));
  return DefMDIChildProcA(wnd, WM_SETFOCUS, wp, lp);
}

HICON folderIcon(HWND wnd) {
  AdmObjectRecord* record = admGetRecord(wnd);
  return record && record->onServer ? g_hIconFolderServer : g_hIconFolderLocal;
}

LRESULT onPaint(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!IsIconic(wnd)) return DefMDIChildProcA(wnd, msg, wp, lp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  if (HICON icon = folderIcon(wnd)) DrawIcon(dc, 0, 0, icon);
  EndPaint(wnd, &ps);
  return 0;
}

LRESULT onSysCommand(HWND wnd, WPARAM wp, LPARAM lp) {
  // Windows uses the low four bits of the command itself. Without the mask a close arriving as
  // 0xF063 would not match SC_CLOSE, 0xF060.
  const WPARAM command = wp & 0xFFF0;
  if (command == SC_MINIMIZE || command == SC_CLOSE) admSetInitialMenu(wnd);
  return DefMDIChildProcA(wnd, WM_SYSCOMMAND, wp, lp);
}

// Browser windows close only with their connection; the close command of the window menu
// and of the File menu alike leave the window as an icon with the no-document menu.
void onClose(HWND wnd) {
  admSetInitialMenu(wnd);
  ShowWindow(wnd, SW_MINIMIZE);
}

LRESULT onInitMenuPopup(HWND wnd, WPARAM wp, LPARAM lp) {
  // The high word is set only for the window menu. Close is grayed there while the browser is an
  // icon, since closing would merely minimize it again.
  if (HIWORD(lp)) enableSystemClose(wnd, !IsIconic(wnd));
  return DefMDIChildProcA(wnd, WM_INITMENUPOPUP, wp, lp);
}

LRESULT onCommand(HWND wnd, WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  const int code = HIWORD(wp);
  switch (id) {
    case ADM_FOLDER_REFILL: admFolderFillApplications(wnd); return 0;
    case ADM_FOLDER_APPLICATIONS:
      if (code == CBN_SELCHANGE) admFolderOnApplication(wnd);
      return 0;
    case ADM_FOLDER_DATABASES:
      if (code == LBN_SELCHANGE) admFolderOnDatabase(wnd);
      return 0;
    case ADM_FOLDER_OBJECTS:
      if (code == LBN_SELCHANGE) admFolderOnObject(wnd);
      // Posted, so the list box finishes its double-click before the object's window opens.
      if (code == LBN_DBLCLK) PostMessageA(wnd, WM_COMMAND, ADM_FOLDER_OPEN, 0);
      return 0;
    case ADM_FOLDER_OPEN: admOpenFolderObject(wnd); return 0;
    case ADM_FOLDER_NEW: admNewFolderObject(wnd); return 0;
    case ADM_FOLDER_RUN: admRunFolderObject(wnd); return 0;
    case ADM_FOLDER_TYPES: admFolderOnTypeButton(wnd, code); return 0;
    case ADM_FOLDER_HELP: admShowHelp(ADM_FOLDER_HELP_CONTEXT); return 0;
  }
  return DefMDIChildProcA(wnd, WM_COMMAND, wp, lp);
}

HWND activeChild(BOOL* maximized) {
  *maximized = FALSE;
  if (!g_hwndMDIClient) return nullptr;
  return reinterpret_cast<HWND>(
      SendMessageA(g_hwndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
}

// The caller must hand in a cleared state: flags are only switched on here and allDbAccess is
// collected with OR. False, with out untouched, when the window has no record or no state.
bool readState(HWND wnd, AdmFolderState* out) {
  AdmObjectRecord* record = admGetRecord(wnd);
  AdmFolderData* data = admFolderData(wnd);
  if (!record || !data) return false;
  out->serverBrowser = record->onServer != 0;
  out->typeBit = admFolderTypeBit(data->typeIndex);
  HWND box = GetDlgItem(wnd, ADM_FOLDER_APPLICATIONS);
  out->appCount = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
  LRESULT app = SendMessageA(box, CB_GETCURSEL, 0, 0);
  out->hasApp = app != CB_ERR;
  if (out->hasApp) {
    LRESULT word = SendMessageA(box, CB_GETITEMDATA, app, 0);
    // The item data of an application points to its access word; zero means there is none, and
    // appAccess is left alone.
    if (word != CB_ERR && word) out->appAccess = *reinterpret_cast<const uint16_t*>(word);
  }
  HWND list = GetDlgItem(wnd, ADM_FOLDER_DATABASES);
  LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT item = SendMessageA(list, LB_GETITEMDATA, i, 0);
    const auto* entry = item == LB_ERR ? nullptr : reinterpret_cast<const AdmFolderDbEntry*>(item);
    // The union over all entries, selected or not: access words 1 and 4 give 5.
    if (entry) out->allDbAccess |= entry->access;
    if (i != selected) continue;
    out->hasDb = true;
    out->dbAccess = entry ? entry->access : 0;
    // A selected item without an entry counts as application level, so it is not taken for a
    // database.
    out->dbAppLevel = !entry || entry->applicationLevel;
  }
  AdmConnection* connection = record->onServer ? admFindConnectionByContext(data->context) : nullptr;
  out->connAccess = connection ? connection->access : 0;
  BOOL maximized = FALSE;
  // Asked for the maximized flag only, which describes the active child, whichever window that is.
  activeChild(&maximized);
  out->childMaximized = maximized != FALSE;
  return true;
}

}  // namespace

AdmFolderData* admFolderData(HWND browser) {
  return browser ? reinterpret_cast<AdmFolderData*>(GetWindowLongPtrA(browser, ADM_WL_STATE)) : nullptr;
}

// The active child when it is a browser that meets the demands, otherwise null. need 0 asks for no
// selection, 1 for an application, 2 for an application and a database. With onServer false, local
// and server browsers both pass.
HWND admSelectedBrowser(bool onServer, int need) {
  HWND child = admActiveChild();
  if (!child || !IsWindow(child)) return nullptr;
  AdmObjectRecord* record = admGetRecord(child);
  // The kind is tested before admFolderData is asked, because a child of another kind may keep
  // something else in the same window slot.
  if (!record || record->kind != ADM_KIND_FOLDER || (onServer && !record->onServer)) return nullptr;
  if ((need >= 1 && !record->application[0]) || (need >= 2 && !record->database[0])) return nullptr;
  return admFolderData(child) ? child : nullptr;
}

// Turns the browser's type index into the object type bit of the client library; an unknown index
// gives 0, which matches no type.
unsigned admFolderTypeBit(unsigned typeIndex) {
  switch (typeIndex) {
    case ADM_FOLDER_TYPE_OUTLINE: return QOR_OBJ_OUTLINE;
    case ADM_FOLDER_TYPE_CALC: return QOR_OBJ_CALC;
    case ADM_FOLDER_TYPE_REPORT: return QOR_OBJ_REPORT;
    case ADM_FOLDER_TYPE_RULES: return QOR_OBJ_RULES;
  }
  return 0;
}

LRESULT CALLBACK admFolderWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: return onCreate(wnd, lp);
    case WM_COMMAND: return onCommand(wnd, wp, lp);
    case WM_MDIACTIVATE: onActivate(wnd, reinterpret_cast<HWND>(lp)); return 0;
    case WM_SYSCOMMAND: return onSysCommand(wnd, wp, lp);
    // Not passed on to DefMDIChildProc, which would destroy the window.
    case WM_CLOSE: onClose(wnd); return 0;
    case WM_INITMENUPOPUP: return onInitMenuPopup(wnd, wp, lp);
    case WM_QUERYOPEN: return onQueryOpen(wnd);
    case WM_SETFOCUS: return onSetFocus(wnd, wp, lp);
    case WM_QUERYENDSESSION: return admQuerySaveChanges(wnd) == 0 ? 1 : 0;
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(folderIcon(wnd));
    case WM_PAINT: return onPaint(wnd, msg, wp, lp);
    case WM_ERASEBKGND: return IsIconic(wnd) ? 1 : DefMDIChildProcA(wnd, msg, wp, lp);
    // The opened list is a separate popup that would stay behind when the window moves. The
    // message still goes on to DefMDIChildProc, which needs it.
    case WM_MOVE: SendDlgItemMessageA(wnd, ADM_FOLDER_APPLICATIONS, CB_SHOWDROPDOWN, FALSE, 0); break;
    case WM_DESTROY: onDestroy(wnd); return 0;
    case kPlaceNormal: return onPlaceNormal(wnd, lp);
  }
  return DefMDIChildProcA(wnd, msg, wp, lp);
}

// A null or empty server means the local browser, titled with the client label. Answers 8 when
// there is no memory for the record.
int admOpenFolderWindow(const char* server, QORHCTX context, BOOL minimized) {
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  if (!record) return 8;
  memset(record, 0, sizeof *record);
  const bool onServer = server && *server;
  if (onServer) lstrcpynA(record->server, server, sizeof record->server);
  record->onServer = onServer ? 1 : 0;
  record->kind = ADM_KIND_FOLDER;
  const char* title = onServer ? server : g_pszClientLabel;
  HWND wnd = admCreateMdiChild(title, ADM_FOLDER_CLASS, record, reinterpret_cast<LPARAM>(record), minimized,
                               CW_USEDEFAULT, CW_USEDEFAULT, 400, 230);
  if (!wnd) {
    // No window took the record over, so it is freed here; after a successful creation it lives as
    // long as the window.
    memFree(record, __FILE__, __LINE__);
    return 0;
  }
  if (AdmFolderData* data = admFolderData(wnd)) data->context = context;
  // Windows sends this message only when an icon is restored. A browser created open gets it by
  // hand, so that its lists, menu and focus are set the same way.
  if (!minimized) PostMessageA(wnd, WM_QUERYOPEN, 0, 0);
  return 0;
}

void admOpenLocalFolder() {
  admTraceCall("admOpenLocalFolder");
  // Starts as an icon, so its lists are filled only when the user first opens it.
  admOpenFolderWindow(nullptr, g_hLocalContext, TRUE);
}

void admRefreshFolder(HWND browser) {
  // An icon is skipped because onQueryOpen refills the lists when it is restored.
  if (!browser || !IsWindow(browser) || !admFolderData(browser) || IsIconic(browser)) return;
  SendMessageA(browser, WM_COMMAND, ADM_FOLDER_REFILL, 0);
}

// Maps a menu code of 1 to 10 to its position in the menu bar, 0xFFFF when the bar has no such
// menu. Code 7 gives 4 for an open browser and 2 for an icon; code 5 gives 2 and 0xFFFF.
int admFolderMenuPosition(HWND, int code) {
  static const int kNormal[10] = {0, 0xFFFF, 0xFFFF, 1, 2, 3, 4, 5, 6, 7};
  static const int kMinimized[10] = {0, 0xFFFF, 0xFFFF, 1, 0xFFFF, 0xFFFF, 2, 3, 4, 5};
  if (code < 1 || code > 10) return 0xFFFF;
  BOOL maximized;
  HWND child = activeChild(&maximized);
  const bool minimized = child && IsIconic(child);
  return (minimized ? kMinimized : kNormal)[code - 1];
}

// Must choose by the same icon test as admFolderMenuPosition, as the positions there count within
// the menu given here. Null when no child is active.
void admFolderGetMenu(HWND, HMENU* out) {
  if (!out) return;
  BOOL maximized;
  HWND child = activeChild(&maximized);
  if (!child || !IsWindow(child)) *out = nullptr;
  else if (IsIconic(child)) *out = g_hMenuInit;
  else *out = g_hMenuFolder;
}

// Connects the browser to the console through two function pointers, so it has to run before the
// first browser is opened through them.
void admFolderInstall() {
  g_admOpenFolderWindow = admOpenFolderWindow;
  g_admFolderStateFn = readState;
}
