// The rules editor's MDI child: its children and layout, the view check marks, menu help,
// activation, closing, and the toolbar of owner-drawn buttons.
#include <string.h>

#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "dat_window.h"
#include "pics32.h"
#include "ss32d25.h"
#include "vespane_ids.h"

// Runs the MDI child window in which a rules file is edited, with its toolbar, text pane and grid.
// WM_CREATE stores the DatEditorView handed over in the creation parameters, and later handlers
// fetch it with datViewOf. A toolbar click is posted to the editor as kDatToolbarMessage, and
// datToolbarCommand turns it into a view switch or a posted WM_COMMAND. Closing passes the save
// question first; destruction removes the children and then has datCloseEditor free the view.
const char kDatEditorClass[] = "qORMDIDataPrep";
const char kDatToolbarClass[] = "DAT_WC_TOOLBAR";

// Each row gives control id, x position, icon resource, menu command and status string. Buttons
// are 24 wide, so a step of 26 (10 to 36) leaves 2 pixels inside a group and one of 36 (36 to 72)
// leaves 12 between groups. Id 118 stands between 107 and 108, so look rows up by id, not by
// offset.
const DatToolButton kDatToolButtons[18] = {
    {100, 10, "FileOpenIcon", 6, 39},
    {101, 36, "FileSaveIcon", 7, 40},
    {103, 72, "UndoIcon", DAT_CMD_UNDO, 41},
    {104, 108, "MoveIcon", DAT_CMD_MOVE, 43},
    {105, 134, "SplitIcon", DAT_CMD_SPLIT, 42},
    {106, 160, "JoinIcon", DAT_CMD_JOIN, 44},
    {107, 186, "CreateIcon", DAT_CMD_CREATE, 45},
    {118, 212, "CreateTextIcon", DAT_CMD_CREATETEXT, 91},
    {108, 248, "FieldPropIcon", DAT_CMD_FIELDPROP, 46},
    {109, 274, "RecSelectIcon", DAT_CMD_RECSELECT, 47},
    {110, 300, "RecRejectIcon", DAT_CMD_RECREJECT, 48},
    {115, 336, "DataLoadViewIcon", DAT_CMD_DATALOADVIEW, 53},
    {116, 362, "DimBuildViewIcon", DAT_CMD_DIMBUILDVIEW, 54},
    {111, 398, "AssociateOutlineIcon", DAT_CMD_ASSOCIATE, 49},
    {112, 424, "DatafileAttrIcon", DAT_CMD_FILEATTR, 50},
    {113, 450, "GlobalDataLoadIcon", DAT_CMD_GLOBAL, 51},
    {114, 476, "DimBuildIcon", DAT_CMD_DIMBUILD, 52},
    {117, 512, "VerifyIcon", DAT_CMD_VERIFY, 55},
};

namespace {

enum : int { kViewLoadButton = 115, kViewBuildButton = 116 };

// Status strings of the menu's command items.
struct ItemHelp {
  UINT command;
  int status;
};
const ItemHelp kItemHelp[] = {
    {301, 50}, {303, 55}, {304, 49}, {305, 51}, {306, 52}, {320, 133}, {321, 134}, {331, 44},
    {332, 42}, {333, 45}, {335, 46}, {337, 43}, {338, 91}, {350, 47}, {351, 48}, {352, 135},
    {370, 138}, {371, 136}, {372, 137}, {373, 139}, {374, 53}, {375, 54}, {57643, 41},
};

const DatToolButton* buttonOf(int id) {
  for (const DatToolButton& b : kDatToolButtons)
    if (b.id == id) return &b;
  return nullptr;
}

HWND child(HWND editor, int id) { return GetDlgItem(editor, id); }

void onCreate(HWND wnd, LPARAM lp) {
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
  auto* view = reinterpret_cast<DatEditorView*>(static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams)->lParam);
  // The view must be in place before the toolbar is created: createButtons runs inside that
  // CreateWindowExA call and reaches the icon library through datViewOf on this window.
  SetWindowLongPtrA(wnd, kDatViewLong, reinterpret_cast<LONG_PTR>(view));
  view->editor = wnd;
  AdmWaitCursor wait;
  HINSTANCE instance = admGetInstance();
  CreateWindowExA(0, kDatToolbarClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER, 0, 0, 0, 0, wnd,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDatToolbarId)), instance, nullptr);
  view->pane = CreateWindowExA(0, PICS_VIEWTEXT_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 0, 0, 0,
                               0, wnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDatPaneId)), instance, nullptr);
  // Without WS_VISIBLE: datOpenEditor shows the grid once the file is read and datInitGrid has
  // run.
  view->grid = CreateWindowExA(0, GRID_CLASS_NAME, "", WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER, 0, 0, 0, 0, wnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDatGridId)), instance, nullptr);
  datClearSourcePane(view->pane);
  // New-file defaults: the state was made with them; only the menu follows.
  DatEditorState* s = view->state;
  if (s->fieldCount > s->fieldCapacity) s->fieldCount = s->fieldCapacity;
  datCheckViewMenu(*view);
  datSetUndo(s, DAT_UNDO_NONE, nullptr);
  datSetUndoMenuText(*view);
}

void onDestroy(HWND wnd) {
  for (int id : {kDatToolbarId, kDatPaneId, kDatGridId})
    if (HWND w = child(wnd, id)) DestroyWindow(w);
  // The child handles are cleared while the view still exists; datCloseEditor then frees it and
  // zeroes the window's pointer, so nothing after that call may use view.
  if (DatEditorView* view = datViewOf(wnd)) view->grid = view->pane = nullptr;
  datCloseEditor(wnd);
}

// Changes the model made mark the window, which is what the console's save question reads.
void markModified(HWND wnd) {
  DatEditorView* view = datViewOf(wnd);
  if (view && view->state && view->state->modified) SetWindowLongPtrA(wnd, ADM_WL_FLAGS, 1);
}

void onClose(HWND wnd) {
  if (datViewOf(wnd)) {
    markModified(wnd);
    // A nonzero answer keeps the window open; WM_CLOSE does not reach the default procedure, which
    // would destroy it.
    if (admQuerySaveChanges(wnd) != 0) return;
  }
  admCloseMdiChild(wnd);
}

LRESULT onQueryEndSession(HWND wnd) {
  markModified(wnd);
  return admQuerySaveChanges(wnd) != 0 ? 0 : 1;
}

void onMinMax(MINMAXINFO* info) {
  info->ptMinTrackSize.y = GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYCAPTION) + 33;
}

void onMdiActivate(HWND wnd, LPARAM lp) {
  DatEditorView* view = datViewOf(wnd);
  if (!view) return;
  if (reinterpret_cast<HWND>(lp) == wnd) {
    // The popup at position 6 is where MDI lists the open child windows. Setting the menu does not
    // repaint the bar, hence DrawMenuBar.
    SendMessageA(GetParent(wnd), WM_MDISETMENU, reinterpret_cast<WPARAM>(view->menu),
                 reinterpret_cast<LPARAM>(GetSubMenu(view->menu, 6)));
    DrawMenuBar(g_hwndFrame);
  } else {
    admSetInitialMenu(wnd);
  }
}

void onGridMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (DatEditorView* view = datViewOf(wnd)) datGridNotify(*view, msg, wp, lp);
}

// ---- toolbar ---------------------------------------------------------------------------------

HMODULE stringsOfToolbar(HWND toolbar) {
  DatEditorView* view = datViewOf(GetParent(toolbar));
  return view ? view->strings : nullptr;
}

void createButtons(HWND toolbar) {
  HMODULE strings = stringsOfToolbar(toolbar);
  for (const DatToolButton& b : kDatToolButtons) {
    HWND button = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b.x, 3, 24, 24, toolbar,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), admGetInstance(), nullptr);
    // The icon waits in the button's user data for drawButton. LoadIconA gives shared icons, so
    // none needs destroying; without the library the icon is null and only the button's frame is
    // drawn.
    HICON icon = strings ? LoadIconA(strings, b.icon) : nullptr;
    SetWindowLongPtrA(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(icon));
  }
}

bool drawnPressed(HWND toolbar, const DRAWITEMSTRUCT* item) {
  if (item->itemState & ODS_SELECTED) return true;
  DatEditorView* view = datViewOf(GetParent(toolbar));
  if (!view || !view->state) return false;
  // The two view buttons act as a pair driven by dataLoadView: with 1, button 115 looks pressed
  // and 116 raised; with 0 the reverse.
  if (item->CtlID == kViewLoadButton) return view->state->dataLoadView != 0;
  if (item->CtlID == kViewBuildButton) return view->state->dataLoadView == 0;
  return false;
}

void line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void drawButton(HWND toolbar, const DRAWITEMSTRUCT* item) {
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  HDC dc = item->hDC;
  RECT r = item->rcItem;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  bool pressed = drawnPressed(toolbar, item);
  // LineTo leaves out its end point. For a 24 by 24 button right and bottom are 22, so the pressed
  // top edge needs right + 1 to reach pixel 22, while the raised one stops at 21 and leaves the
  // corner to the shadow line.
  int right = r.right - 2, bottom = r.bottom - 2;
  if (pressed) {
    SelectObject(dc, shadow);
    line(dc, 1, bottom, 1, 1);
    line(dc, 1, 1, right + 1, 1);
  } else {
    SelectObject(dc, GetStockObject(WHITE_PEN));
    line(dc, 1, bottom, 1, 1);
    line(dc, 1, 1, right, 1);
    SelectObject(dc, shadow);
    line(dc, 1, bottom, right, bottom);
    line(dc, right, bottom, right, 0);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(shadow);
  // The icons' pictures sit in their top-left 20 pixels; the button shows what fits.
  HICON icon = reinterpret_cast<HICON>(GetWindowLongPtrA(item->hwndItem, GWLP_USERDATA));
  // A raised icon starts at 2,2 and a pressed one at 4,4, so it seems to sink. The clip region
  // spans 2 to 22 on a 24 pixel button, which keeps the 32 pixel picture off the edges.
  int offset = pressed ? 3 : 1;
  HRGN clip = CreateRectRgn(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
  SelectClipRgn(dc, clip);
  if (icon) DrawIconEx(dc, offset + 1, offset + 1, icon, 32, 32, 0, nullptr, DI_NORMAL);
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
}

void onToolbarSetCursor(HWND toolbar, HWND under) {
  int id = under != toolbar ? GetDlgCtrlID(under) : 0;
  const DatToolButton* b = buttonOf(id);
  admSetStatusText(nullptr, stringsOfToolbar(toolbar), b ? b->status : 0);
}

}  // namespace

void datLayout(HWND editor) {
  DatEditorView* view = datViewOf(editor);
  if (!view || !view->state) return;
  const DatEditorState* s = view->state;
  RECT r;
  GetClientRect(editor, &r);
  int w = r.right, h = r.bottom;
  int t = s->showToolbar ? kDatToolbarHeight : 0;
  int half = (h - t) / 2;
  // A toolbar or pane switched off gets height 0 and stays a visible window. Halving rounds down
  // and the grid takes the rest: with h 431 and t 30, the pane gets 200 and the grid 201.
  int pane = s->showSourceText ? half : 0;
  MoveWindow(child(editor, kDatToolbarId), 0, 0, w, t, TRUE);
  MoveWindow(child(editor, kDatPaneId), 0, t, w, pane, TRUE);
  MoveWindow(child(editor, kDatGridId), 0, t + pane, w, h - t - pane, TRUE);
}

void datCheckViewMenu(DatEditorView& view) {
  const DatEditorState* s = view.state;
  auto check = [&](UINT id, uint32_t on) { CheckMenuItem(view.menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
  check(DAT_CMD_DATALOADVIEW, s->dataLoadView);
  check(DAT_CMD_DIMBUILDVIEW, !s->dataLoadView);
  check(DAT_CMD_TOOLBAR, s->showToolbar);
  check(DAT_CMD_SOURCETEXT, s->showSourceText);
  check(DAT_CMD_GRIDOPTION, s->gridOption);
  check(DAT_CMD_SHOWIGNORED, s->showIgnoredFields);
}

void datMenuSelect(HWND editor, WPARAM wParam, LPARAM lParam) {
  DatEditorView* view = datViewOf(editor);
  HMODULE strings = view ? view->strings : nullptr;
  HMENU menu = reinterpret_cast<HMENU>(lParam);
  UINT item = LOWORD(wParam), flags = HIWORD(wParam);
  int status = 0;
  // Windows sends a null menu when the menu closes, which lands here and resets the status.
  if (!menu || (flags & MF_SYSMENU) || !view) {
    status = 0;
  } else if (flags & MF_POPUP) {
    // For a popup the low word is a position, not a command. A maximised child puts its system
    // menu first on the frame's bar and shifts the others by one, so position 3 counts as 2 and
    // gives 130.
    int position = static_cast<int>(item);
    if (IsZoomed(editor)) --position;
    if (menu == view->menu) status = position == 2 ? 130 : position == 3 ? 131 : position == 5 ? 132 : 0;
  } else {
    for (const ItemHelp& h : kItemHelp)
      if (h.command == item) status = h.status;
  }
  admSetStatusText(nullptr, strings, status);
}

void datToolbarCommand(HWND editor, int button) {
  DatEditorView* view = datViewOf(editor);
  const DatToolButton* b = buttonOf(button);
  if (!view || !b) return;
  if (button == kViewLoadButton || button == kViewBuildButton) {
    SendMessageA(editor, WM_SETREDRAW, FALSE, 0);
    if (button == kViewLoadButton)
      datSetDataLoadView(editor);
    else
      datSetDimBuildView(editor);
    // Turning redraw on again paints nothing by itself; RedrawWindow repaints the children too,
    // among them the view buttons, whose pressed look follows the new state.
    SendMessageA(editor, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(editor, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return;
  }
  // The menu item decides whether a button works: a state bit such as grayed, or the -1 for a
  // command the menu lacks, leads to a beep.
  if (GetMenuState(view->menu, b->command, MF_BYCOMMAND) != 0) {
    datWindowApi().beep();
    return;
  }
  // Commands 6 and 7, those of the first two buttons, go to the frame window; the others reach
  // datCommand through this editor.
  HWND target = b->command == 6 || b->command == 7 ? g_hwndFrame : editor;
  PostMessageA(target, WM_COMMAND, b->command, 0);
}

// Cases that break go on to DefMDIChildProcA, which needs WM_SIZE, WM_SETFOCUS and
// WM_GETMINMAXINFO for its own handling of maximising and activation; do not return early from
// them.
LRESULT CALLBACK datEditorWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: onCreate(wnd, lp); break;
    case WM_DESTROY: onDestroy(wnd); break;
    case WM_SIZE: datLayout(wnd); break;
    case WM_SETFOCUS:
      if (DatEditorView* view = datViewOf(wnd)) SetFocus(view->grid);
      break;
    case WM_CLOSE: onClose(wnd); return 0;
    case WM_QUERYENDSESSION: return onQueryEndSession(wnd);
    case WM_GETMINMAXINFO: onMinMax(reinterpret_cast<MINMAXINFO*>(lp)); break;
    case WM_COMMAND: return datCommand(wnd, wp, lp);
    case WM_MENUSELECT: datMenuSelect(wnd, wp, lp); return 0;
    case WM_MDIACTIVATE: onMdiActivate(wnd, lp); break;
    case GRID_MSG_DBLCLK:
    case GRID_MSG_EDITEND:
    case GRID_MSG_SELCHANGE: onGridMessage(wnd, msg, wp, lp); return 0;
    case kDatToolbarMessage: datToolbarCommand(wnd, static_cast<int>(wp)); return 0;
  }
  return DefMDIChildProcA(wnd, msg, wp, lp);
}

LRESULT CALLBACK datToolbarWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: createButtons(wnd); return 0;
    case WM_COMMAND:
      // Posted rather than sent, so the button has finished handling its click before the command
      // runs.
      if (HIWORD(wp) == BN_CLICKED) PostMessageA(GetParent(wnd), kDatToolbarMessage, LOWORD(wp), 0);
      return 0;
    case WM_SETCURSOR: onToolbarSetCursor(wnd, reinterpret_cast<HWND>(wp)); break;
    case WM_DRAWITEM: drawButton(wnd, reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}
