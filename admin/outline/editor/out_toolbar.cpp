// "OUT_WC_TOOLBAR": 17 owner-drawn buttons that repeat menu commands. A press goes to the draw
// window, which carries it out only while its menu item is plainly enabled.
#include "out_toolbar.h"

#include <stdlib.h>

#include "adm_editor.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_verify_win.h"

namespace {

// One button: its control id, its left edge in the bar, its icon's resource name, and the string
// id of its help line.
struct ToolButton {
  UINT id;
  int x;
  const char *icon;
  int status;
};
// Buttons stand 25 apart within a group and 35 apart between groups, as at 10, 35, then 70. A
// row's place here is also its place in Toolbar::icons, so the two must stay in step.
const ToolButton kButtons[] = {
    {100, 10, "FileOpenIcon", 148},     {101, 35, "FileSaveIcon", 149},      {102, 70, "CutIcon", 151},
    {103, 95, "CopyIcon", 152},         {104, 120, "PasteChildIcon", 45},    {105, 145, "PasteSiblingIcon", 46},
    {106, 170, "DeleteIcon", 153},      {107, 205, "UndoIcon", 154},         {108, 240, "AddchildIcon", 47},
    {109, 265, "AddsiblingIcon", 48},   {110, 300, "SortChildrenIcon", 51},  {111, 325, "SortDescIcon", 225},
    {112, 360, "FormulaIcon", 49},      {113, 385, "DictionaryIcon", 50},    {114, 420, "VerifyIcon", 61},
    {115, 455, "CurrencytoolIcon", 62}, {116, 490, "PrintIcon", 150},
};
const int kButtonCount = sizeof kButtons / sizeof kButtons[0];

const ToolButton *buttonOf(UINT id) {
  for (const ToolButton &b : kButtons)
    if (b.id == id) return &b;
  return nullptr;
}

// The icons, loaded once when the bar is made.
struct Toolbar {
  // LoadIcon returns shared icons, which must not be destroyed; onDestroy therefore frees only
  // this block.
  HICON icons[kButtonCount];
};
Toolbar *toolbarOf(HWND wnd) { return reinterpret_cast<Toolbar *>(GetWindowLongPtrA(wnd, 0)); }

void line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void fill(HDC dc, const RECT &rc, int color) {
  FillRect(dc, &rc, GetSysColorBrush(color));
}

LRESULT onCreate(HWND wnd) {
  auto *bar = static_cast<Toolbar *>(calloc(1, sizeof(Toolbar)));
  // Answering WM_CREATE with -1 makes the creation of the window fail.
  if (!bar) return -1;
  // Stored before the buttons are made, so that a button drawn early already finds its icons.
  SetWindowLongPtrA(wnd, 0, reinterpret_cast<LONG_PTR>(bar));
  HINSTANCE lib = outBarLibrary(wnd);
  for (int i = 0; i < kButtonCount; i++) {
    // Without a library or an icon the entry stays null, and the button is drawn with its frame
    // alone.
    bar->icons[i] = lib ? LoadIconA(lib, kButtons[i].icon) : nullptr;
    SendMessageA(wnd, OUTM_CREATEBUTTON, kButtons[i].id, 0);
  }
  return 0;
}

void onCreateButton(HWND wnd, UINT id) {
  const ToolButton *b = buttonOf(id);
  if (!b) return;
  // The id becomes the child's control id, by which onDrawItem, onCommand and onSetCursor find the
  // button again.
  CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b->x, OUT_BUTTON_TOP, OUT_BUTTON_SIZE,
                  OUT_BUTTON_SIZE, wnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                  reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(wnd, GWLP_HINSTANCE)), nullptr);
}

void onDrawItem(HWND wnd, const DRAWITEMSTRUCT *item) {
  // A change of focus alone draws nothing; these buttons have no focus mark.
  if (item->itemAction != ODA_DRAWENTIRE && item->itemAction != ODA_SELECT) return;
  const ToolButton *b = buttonOf(item->CtlID);
  Toolbar *bar = toolbarOf(wnd);
  // Subtracting the table's start gives the row, so id 103 uses icon 3.
  outDrawBarButton(item, b && bar ? bar->icons[b - kButtons] : nullptr, 0);
}

void onCommand(HWND wnd, WPARAM wp) {
  if (HIWORD(wp) != BN_CLICKED) return;
  // Posted, not sent, so the button finishes handling its click before the command runs.
  if (HWND draw = GetDlgItem(GetParent(wnd), OUT_DRAW_WINDOW_ID)) PostMessageA(draw, OUTM_TOOLBUTTON, LOWORD(wp), 0);
}

void onSetCursor(HWND wnd, HWND over) {
  // Only a direct child of the bar has a help line; over the gaps the button is null and the line
  // is cleared.
  const ToolButton *b = over && over != wnd && GetParent(over) == wnd ? buttonOf(GetDlgCtrlID(over)) : nullptr;
  admSetStatusText(nullptr, b ? outBarLibrary(wnd) : nullptr, b ? b->status : 0);
}

void onDestroy(HWND wnd) {
  free(toolbarOf(wnd));
  // The children are destroyed after the bar's WM_DESTROY, so the pointer is cleared to keep a
  // late draw from reading freed memory.
  SetWindowLongPtrA(wnd, 0, 0);
}

}  // namespace

HINSTANCE outBarLibrary(HWND bar) {
  OutlineDocument *doc = bar ? outGetEditorDocument(GetParent(bar)) : nullptr;
  return doc ? static_cast<HINSTANCE>(doc->resourceLibrary) : nullptr;
}

// Paints a button raised, pressed or latched. A press takes precedence over latched: it has the
// plain face, while a latched button at rest has the highlight colour.
void outDrawBarButton(const DRAWITEMSTRUCT *item, HICON icon, int latched) {
  HDC dc = item->hDC;
  RECT rc = item->rcItem;
  fill(dc, rc, COLOR_BTNFACE);
  // The frame in the DC's pen, corners left out.
  line(dc, rc.left + 1, rc.top, rc.right - 1, rc.top);
  // The right and bottom edges of a rectangle lie outside it, hence the -1; LineTo also leaves out
  // its end point.
  line(dc, rc.left + 1, rc.bottom - 1, rc.right - 1, rc.bottom - 1);
  line(dc, rc.left, rc.top + 1, rc.left, rc.bottom - 1);
  line(dc, rc.right - 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
  InflateRect(&rc, -1, -1);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  HGDIOBJ oldPen = SelectObject(dc, shadow);
  int offset = 1;
  if ((item->itemState & ODS_SELECTED) || latched) {
    fill(dc, rc, (item->itemState & ODS_SELECTED) ? COLOR_BTNFACE : COLOR_BTNHIGHLIGHT);
    // Sunken: two shadow lines along the top and left edges only.
    for (int i = 0; i < 2; i++) {
      line(dc, rc.left, rc.top + i, rc.right, rc.top + i);
      line(dc, rc.left + i, rc.top, rc.left + i, rc.bottom);
    }
    offset = (item->itemState & ODS_SELECTED) ? 3 : 2;
    if (latched && !(item->itemState & ODS_SELECTED)) InflateRect(&rc, -1, -1);
  } else {
    // Raised: two shadow lines at the right and bottom, then two white ones at the top and left,
    // the inner line of each pair shortened so that the corners meet on a slant.
    for (int i = 0; i < 2; i++) {
      line(dc, rc.right - 1 - i, rc.top + i, rc.right - 1 - i, rc.bottom);
      line(dc, rc.left + i, rc.bottom - 1 - i, rc.right, rc.bottom - 1 - i);
    }
    SelectObject(dc, white);
    for (int i = 0; i < 2; i++) {
      line(dc, rc.left, rc.top + i, rc.right - 1 - i, rc.top + i);
      line(dc, rc.left + i, rc.top, rc.left + i, rc.bottom - 1 - i);
    }
  }
  // A pen still selected into a DC must not be deleted, so the old one goes back first. The white
  // stock pen needs no deleting.
  SelectObject(dc, oldPen);
  DeleteObject(shadow);
  InflateRect(&rc, -1, -1);
  // For a 24-pixel button at 0 the two insets give 2. Raised adds 1, placing an 18-pixel icon at 3
  // with equal margins; pressed adds 3, and latched adds 2 after one more inset, so both place it
  // at 5.
  OffsetRect(&rc, offset, offset);
  // The library's icons are drawn to fit the face the frame leaves.
  int size = item->rcItem.right - item->rcItem.left - 6;
  if (icon && size > 0) DrawIconEx(dc, rc.left, rc.top, icon, size, size, 0, nullptr, DI_NORMAL);
}

void outShowFormulaButton(HWND toolbar, int show) {
  // The value goes straight to ShowWindow, where 0 hides the button and 1 shows it.
  if (HWND b = toolbar ? GetDlgItem(toolbar, OUT_TOOLBAR_FORMULA) : nullptr) ShowWindow(b, show);
}

LRESULT CALLBACK outToolbarWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: return onCreate(wnd);
    case OUTM_CREATEBUTTON: onCreateButton(wnd, (UINT)wp); return 0;
    case WM_DRAWITEM: onDrawItem(wnd, reinterpret_cast<const DRAWITEMSTRUCT *>(lp)); return TRUE;
    case WM_COMMAND: onCommand(wnd, wp); return 0;
    case WM_SETCURSOR:
      // Answered here: the editor window would clear the help line again.
      if (LOWORD(lp) != HTCLIENT) break;
      onSetCursor(wnd, reinterpret_cast<HWND>(wp));
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return TRUE;
    case WM_DESTROY: onDestroy(wnd); break;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}
