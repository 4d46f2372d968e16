#include <cstdio>
#include <cstdlib>

#include "adm_app.h"
#include "adm_entry.h"
#include "morvath_ids.h"
#include "tollrick_ids.h"

namespace {
const char kFrameClass[] = "qorMDIqORvane";
const char kPlacementSection[] = "Pelwick";
enum { kMdiClientId = 1, kFirstChildId = 60, kStatusBarId = 101 };

HWND StatusBar(HWND frame) { return GetDlgItem(frame, kStatusBarId); }
}  // namespace

BOOL admBackgroundOperationRuns() {
  for (AdmConnection* c = g_connectionList; c; c = c->next)
    if (c->asyncDialog && IsWindow(c->asyncDialog)) return TRUE;
  return FALSE;
}

CAdminFrame::~CAdminFrame() {
  if (m_classIcon) DestroyIcon(m_classIcon);
}

BOOL CAdminFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!m_classIcon) m_classIcon = LoadIconA(g_hDialogLib, TOLLRICK_ICON_FRAME);
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = CWnd::StdWndProc;
  wc.hInstance = g_hInstance;
  wc.hIcon = m_classIcon;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = kFrameClass;
  RegisterClassA(&wc);
  LoadStringA(g_hMessageLib, IDS_FRAME_TITLE, m_title, sizeof m_title);
  cs.lpszName = m_title;
  cs.lpszClass = kFrameClass;
  cs.hInstance = g_hInstance;
  cs.hMenu = g_hMenuInit;
  cs.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  cs.x = 5;
  cs.y = 5;
  cs.cx = GetSystemMetrics(SM_CXSCREEN);
  cs.cy = GetSystemMetrics(SM_CYSCREEN);
  return CFrameWnd::PreCreateWindow(cs);
}

// Placement from "Pelwick": only values too large for the screen are clipped.
static void RestorePlacement(HWND frame) {
  int sw = GetSystemMetrics(SM_CXSCREEN);
  int sh = GetSystemMetrics(SM_CYSCREEN);
  int x = 5, y = 5, w = sw - 10, h = sh * 7 / 8;
  bool maximized = admRegGetInt(kPlacementSection, "Maximize", 0) == 1;
  char def[25], text[25];
  snprintf(def, sizeof def, "%d %d %d %d", x, y, w, h);
  admRegGetString(kPlacementSection, "WindowSize", def, text, sizeof text);
  int px = x, py = y, pw = w, ph = h;
  sscanf(text, "%d %d %d %d", &px, &py, &pw, &ph);
  // A stored size of zero or less would leave no frame to see.
  if (pw <= 0 || ph <= 0) pw = w, ph = h;
  if (px > sw - 100) px = sw - 100;
  if (py > sh - 100) py = sh - 100;
  if (pw > sw) pw = sw;
  if (ph > sh) ph = sh;
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  GetWindowPlacement(frame, &wp);
  wp.rcNormalPosition = RECT{px, py, px + pw, py + ph};
  if (maximized) wp.showCmd = SW_SHOWMAXIMIZED;
  SetWindowPlacement(frame, &wp);
  MoveWindow(frame, px, py, pw, ph, FALSE);
}

int CAdminFrame::OnCreate(CREATESTRUCT* cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  RestorePlacement(m_hWnd);
  CLIENTCREATESTRUCT ccs = {g_hMenuInitWindow, kFirstChildId};
  m_hWndMDIClient = CreateWindowExA(0, "mdiclient", nullptr,
                                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                                    0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(kMdiClientId),
                                    g_hInstance, &ccs);
  g_hwndMDIClient = m_hWndMDIClient;
  CreateWindowExA(0, "ADM_WC_STATUSBAR", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                  m_hWnd, reinterpret_cast<HMENU>(kStatusBarId), g_hInstance, nullptr);
  ::ShowWindow(m_hWndMDIClient, SW_SHOW);
  return 0;
}

LRESULT CAdminFrame::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_SIZE: OnSize(); return 0;
    case WM_ACTIVATE: return OnActivate(wp, lp);
    case WM_DESTROY:
      // The menu is one of the console's shared menus: shut-down destroys it, once.
      ::SetMenu(m_hWnd, nullptr);
      DragAcceptFiles(FALSE);
      PostQuitMessage(0);
      return 0;
    case WM_CLOSE: return OnClose();
    case WM_QUERYENDSESSION: return OnQueryEndSession();
    case WM_ENDSESSION: if (wp == 1) admCloseAllConnections(); return 0;
    case WM_COMMAND:
      if (admDispatchCommand(m_hWnd, wp, lp)) return DefWindowProc(message, wp, lp);
      return 0;
    case WM_TIMER: admOnBackgroundTimer(m_hWnd, wp); return 0;
    case WM_MENUSELECT: admOnMenuSelect(m_hWnd, wp, lp); return 0;
    case WM_INITMENUPOPUP: OnInitMenuPopup(wp, lp); break;
    case WM_ENTERIDLE: OnEnterIdle(wp, reinterpret_cast<HWND>(lp)); break;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wp)); return 0;
  }
  return CFrameWnd::WindowProc(message, wp, lp);
}

// The frame keeps the focus across a dialog, a box or a long operation as a dialog does: the
// control that had it when the frame lost the activation has it again when the frame is
// active again. The frame's default road would put it on the active child's first control,
// or leave it on the frame itself while the MDI client is still disabled.
LRESULT CAdminFrame::OnActivate(WPARAM wp, LPARAM lp) {
  if (LOWORD(wp) == WA_INACTIVE) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus)) m_focus = focus;
  }
  const LRESULT result = CFrameWnd::WindowProc(WM_ACTIVATE, wp, lp);
  if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) GiveFocusBack();
  return result;
}

void CAdminFrame::GiveFocusBack() {
  if (::GetActiveWindow() != m_hWnd || ::IsIconic(m_hWnd)) return;
  HWND child = admActiveChild();
  HWND now = ::GetFocus();
  if (m_focus && child && ::IsChild(child, m_focus) && ::IsWindowVisible(m_focus) && ::IsWindowEnabled(m_focus)) {
    if (now != m_focus) ::SetFocus(m_focus);
  } else if (!now || now == m_hWnd) {
    ::SetFocus(m_hWndMDIClient);
  }
}

void admGiveFrameFocusBack() {
  if (auto* frame = dynamic_cast<CAdminFrame*>(CWnd::FromHandle(g_hwndFrame))) frame->GiveFocusBack();
}

void CAdminFrame::OnSize() {
  RECT r;
  GetClientRect(m_hWnd, &r);
  int bar = GetSystemMetrics(SM_CYCAPTION);
  MoveWindow(m_hWndMDIClient, 0, 0, r.right, r.bottom - bar, TRUE);
  MoveWindow(StatusBar(m_hWnd), 0, r.bottom - bar, r.right, bar, TRUE);
}

BOOL CAdminFrame::ChildrenMayEnd() {
  for (HWND c = GetWindow(m_hWndMDIClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetWindow(c, GW_OWNER)) continue;  // icon titles
    if (!SendMessageA(c, WM_QUERYENDSESSION, 0, 0)) return FALSE;
  }
  return TRUE;
}

void CAdminFrame::SavePlacement() {
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  GetWindowPlacement(m_hWnd, &wp);
  const RECT& r = wp.rcNormalPosition;
  char text[64];
  snprintf(text, sizeof text, "%d %d %d %d", int(r.left), int(r.top), int(r.right - r.left),
           int(r.bottom - r.top));
  admRegSetString(kPlacementSection, "WindowSize", text);
  admRegSetString(kPlacementSection, "Maximize", wp.showCmd == SW_SHOWMAXIMIZED ? "1" : "0");
}

LRESULT CAdminFrame::OnClose() {
  if (admBackgroundOperationRuns()) {
    admMessageBox(m_hWnd, g_hMessageLib, IDS_CLOSE_REFUSED, IDS_CLOSE_REFUSED_CAPTION, MB_ICONEXCLAMATION);
    return 0;
  }
  if (!admPartitionMayClose() || !ChildrenMayEnd()) return 0;
  ::ShowWindow(m_hWndMDIClient, SW_HIDE);
  for (HWND c; (c = GetWindow(m_hWndMDIClient, GW_CHILD)) != nullptr;) {
    while (c && GetWindow(c, GW_OWNER)) c = GetWindow(c, GW_HWNDNEXT);
    if (!c) break;
    admCloseMdiChild(c);
  }
  ::ShowWindow(m_hWndMDIClient, SW_SHOW);
  SavePlacement();
  DestroyWindow();
  return 0;
}

LRESULT CAdminFrame::OnQueryEndSession() {
  if (admBackgroundOperationRuns()) {
    admMessageBox(m_hWnd, g_hMessageLib, IDS_CLOSE_REFUSED, IDS_CLOSE_REFUSED_CAPTION, MB_ICONEXCLAMATION);
    return 0;
  }
  return admPartitionMayClose() && ChildrenMayEnd() ? 1 : 0;
}

void CAdminFrame::OnEnterIdle(WPARAM kind, HWND dialog) {
  if (kind == MSGF_DIALOGBOX && (GetKeyState(VK_F1) & 0x8000))
    PostMessageA(dialog, WM_COMMAND, ADM_CMD_DIALOG_HELP, 0);
}

void CAdminFrame::OnDropFiles(HDROP drop) {
  // The data load releases the drop on every path.
  admLoadDroppedFile(m_hWnd, drop);
}

void CAdminFrame::OnInitMenuPopup(WPARAM wp, LPARAM lp) {
  HWND child = admActiveChild();
  if (child) SendMessageA(child, WM_INITMENUPOPUP, wp, lp);
}

HFONT admCreateConsoleFont() {
  auto number = [](int id) {
    char text[32] = "";
    LoadStringA(g_hMessageLib, id, text, sizeof text);
    return atoi(text);
  };
  LOGFONTA lf = {};
  lf.lfHeight = number(IDS_FONT_HEIGHT);
  lf.lfWidth = number(IDS_FONT_WIDTH);
  lf.lfWeight = number(IDS_FONT_WEIGHT);
  lf.lfCharSet = static_cast<BYTE>(number(IDS_FONT_CHARSET));
  lf.lfOutPrecision = static_cast<BYTE>(number(IDS_FONT_OUTPRECISION));
  lf.lfClipPrecision = static_cast<BYTE>(number(IDS_FONT_CLIPPRECISION));
  lf.lfQuality = static_cast<BYTE>(number(IDS_FONT_QUALITY));
  lf.lfPitchAndFamily = static_cast<BYTE>(number(IDS_FONT_PITCHFAMILY));
  LoadStringA(g_hMessageLib, IDS_FONT_FACE, lf.lfFaceName, sizeof lf.lfFaceName);
  return CreateFontIndirectA(&lf);
}

namespace {
void Line(HDC dc, int x0, int y0, int x1, int y1, int x2, int y2) {
  POINT p[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
  Polyline(dc, p, 3);
}

void PaintStatusBar(HWND wnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  RECT rc;
  GetClientRect(wnd, &rc);
  int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old = SelectObject(dc, shadow);
  Line(dc, r, t + 1, l, t + 1, l, b);
  Line(dc, r - 1, t + 2, l + 1, t + 2, l + 1, b - 1);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  Line(dc, l + 1, b - 1, r - 1, b - 1, r - 1, t + 1);
  Line(dc, l + 2, b - 2, r - 2, b - 2, r - 2, t + 2);
  SelectObject(dc, old);
  DeleteObject(shadow);
  char text[256];
  int n = GetWindowTextA(wnd, text, sizeof text);
  HFONT font = admCreateConsoleFont();
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  TextOutA(dc, 7, 4, text, n);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  EndPaint(wnd, &ps);
}
}  // namespace

LRESULT CALLBACK admStatusBarProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: PaintStatusBar(wnd); return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}
