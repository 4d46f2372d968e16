#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "adm_app.h"
#include "adm_entry.h"
#include "adm_platform.h"
#include "morvath_ids.h"
#include "tollrick_ids.h"
#include "tqor_env.h"

namespace {
const char kInstallCaption[] = "Stavrola Qorvane Installation Error";
const char kInstalledIncorrectly[] = "Qorvane was installed incorrectly";

// Locale library and client library answer 0 or 10 for success.
bool LocaleOk(int rc) { return rc == 0 || rc == 10; }

void InstallError(const char* text) {
  MessageBoxA(GetActiveWindow(), text, kInstallCaption, MB_ICONHAND | MB_TASKMODAL);
}

void PumpPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool StartLocale() {
  AdmPlatform& p = admPlatform();
  const char* root = getenv("VAREZIVAD");
  if (!root) root = "\\KELMO\\";
  char localeFolder[MAX_PATH];
  snprintf(localeFolder, sizeof localeFolder, "%s%slocale", root, "\\");
  if (!p.GCInit || !LocaleOk(p.GCInit(localeFolder, 0, 0, 0, 0))) {
    InstallError("Failed in GCInit().  Please contact your database administrator for more information.");
    return false;
  }
  if (!p.qORSetLocale || !LocaleOk(p.qORSetLocale())) {
    InstallError("Failed in GCSetLocale().  Please contact your database administrator for more information.");
    return false;
  }
  return true;
}

bool SetQueue() {
  AdmPlatform& p = admPlatform();
  if (!p.SetMessageQueue) return true;  // 32-bit queues grow by themselves
  for (int n = 32; n >= 1; --n)
    if (p.SetMessageQueue(n)) return true;
  MessageBoxA(nullptr, "Error initializing Windows", nullptr, MB_ICONEXCLAMATION);
  return false;
}

bool LoadLib(const char* name, HINSTANCE* module) {
  *module = LoadLibraryA(name);
  if (*module) return true;
  MessageBoxA(nullptr, kInstalledIncorrectly, nullptr, MB_ICONEXCLAMATION);
  return false;
}

// One step of the start-up behind the splash; false ends start-up.
bool StartupStep(int step) {
  AdmPlatform& p = admPlatform();
  switch (step) {
    case 0:
      if (!LoadLib(p.messageLib, &g_hMessageLib)) return false;
      LoadStringA(g_hMessageLib, IDS_DATALOAD_TEXT1, g_szDataLoadText1, sizeof g_szDataLoadText1);
      LoadStringA(g_hMessageLib, IDS_DATALOAD_TEXT2, g_szDataLoadText2, sizeof g_szDataLoadText2);
      return true;
    case 1: return LoadLib(p.securityLib, &g_hSecurityLib);
    case 2:
      if (p.Ctl3dRegister) p.Ctl3dRegister(g_hInstance);
      if (p.Ctl3dAutoSubclass) p.Ctl3dAutoSubclass(g_hInstance);
      g_bCtl3dRegistered = TRUE;
      return true;
    case 3: return admInitMain(0, nullptr) == 0 && g_qorEnv.Init() != 0;
  }
  return true;
}

bool CreateFrame(CWinApp* app) {
  auto* frame = new CAdminFrame;
  frame->m_bAutoDelete = FALSE;
  if (!frame->LoadFrame(TOLLRICK_IDR_FRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    delete frame;
    return false;
  }
  frame->m_bAutoDelete = TRUE;
  app->m_pMainWnd = frame;
  g_hwndFrame = frame->m_hWnd;
  frame->m_bAutoMenuEnable = FALSE;
  app->EnableShellOpen();
  frame->DragAcceptFiles(TRUE);
  if (app->m_nCmdShow != SW_SHOWNORMAL) frame->ShowWindow(app->m_nCmdShow);
  frame->UpdateWindow();
  g_hwndMDIClient = frame->m_hWndMDIClient;
  return true;
}
}  // namespace

BOOL CAdminApp::InitInstance() {
  SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
  LoadStdProfileSettings(4);
  if (!StartLocale() || !SetQueue()) return FALSE;
  AdmPlatform& p = admPlatform();
  g_hInstance = m_hInstance;
  if (!LoadLib(p.dialogLib, &g_hDialogLib)) return FALSE;
  fwSetResourceHandle(g_hDialogLib);
  HWND splash = CreateDialogParamA(g_hDialogLib, TOLLRICK_DLG_STARTUP, nullptr, admSplashDlgProc, 0);
  if (!splash) return FALSE;
  ShowWindow(splash, SW_SHOW);
  UpdateWindow(splash);
  time_t shown = p.Now(nullptr);
  for (int step = 0; step < 4; ++step) {
    PumpPending();
    if (!StartupStep(step)) {
      DestroyWindow(splash);
      return FALSE;
    }
  }
  while (p.Now(nullptr) < shown + p.splashSeconds) {
    PumpPending();
    Sleep(50);  // the splash stays its time without spinning a core
  }
  bool framed = CreateFrame(this);
  if (framed) admOpenLocalFolder();
  DestroyWindow(splash);
  return framed ? TRUE : FALSE;
}

int CAdminApp::ExitInstance() {
  AdmPlatform& p = admPlatform();
  g_qorEnv.CleanUpApp();
  admTermMain();
  struct {
    HINSTANCE* module;
    const char* name;
  } libs[] = {{&g_hDialogLib, p.dialogLib}, {&g_hSecurityLib, p.securityLib}, {&g_hMessageLib, p.messageLib}};
  for (auto& lib : libs) {
    if (!*lib.module) continue;
    admTraceCall("FreeLibrary %s", lib.name);
    FreeLibrary(*lib.module);
    *lib.module = nullptr;
  }
  fwSetResourceHandle(nullptr);
  if (g_bCtl3dRegistered && p.Ctl3dUnregister) p.Ctl3dUnregister(g_hInstance);
  g_bCtl3dRegistered = FALSE;
  if (p.GCTerm) p.GCTerm(0);
  return CWinApp::ExitInstance();
}

namespace {
bool UnderFrameOrClient(HWND hwnd) {
  if (hwnd && hwnd == g_hwndFrame) return true;
  for (HWND w = hwnd; w; w = GetParent(w))
    if (w == g_hwndMDIClient) return true;
  return false;
}
}  // namespace

BOOL CAdminApp::PreTranslateMessage(MSG* msg) {
  // The outline editor's rename box lies under the MDI client too, but its keys are text:
  // Enter ends the rename and the arrows move the caret, so no accelerator may take them.
  if (outIsInPlaceEdit(msg->hwnd)) {
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
  }
  if (g_hwndMDIClient && UnderFrameOrClient(msg->hwnd)) {
    if (TranslateMDISysAccel(g_hwndMDIClient, msg)) return TRUE;
    if (g_hAccel && (TranslateAcceleratorA(msg->hwnd, g_hAccel, msg) ||
                     TranslateAcceleratorA(g_hwndFrame, g_hAccel, msg)))
      return TRUE;
  }
  if (dlgIsModelessMessage(msg)) return TRUE;
  return CWinApp::PreTranslateMessage(msg);
}

void admDrawBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ old = SelectObject(memory, bitmap);
  SetMapMode(memory, GetMapMode(dc));
  BITMAP bm;
  GetObjectA(bitmap, sizeof bm, &bm);
  POINT size = {bm.bmWidth, bm.bmHeight};
  DPtoLP(dc, &size, 1);
  POINT origin = {0, 0};
  DPtoLP(memory, &origin, 1);
  BitBlt(dc, x, y, size.x, size.y, memory, origin.x, origin.y, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

namespace {
HBITMAP SplashBitmap(HWND dlg) {
  return reinterpret_cast<HBITMAP>(GetWindowLongPtrA(dlg, DWLP_USER));
}

BOOL OnSplashInit(HWND dlg) {
  HBITMAP bitmap = LoadBitmapA(g_hDialogLib, TOLLRICK_BITMAP_STARTUP);
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(bitmap));
  BITMAP bm = {};
  if (bitmap) GetObjectA(bitmap, sizeof bm, &bm);
  SetWindowPos(dlg, nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER);
  admCenterWindow(dlg);
  return TRUE;
}

void OnSplashPaint(HWND dlg) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dlg, &ps);
  HBITMAP bitmap = SplashBitmap(dlg);
  BITMAP bm = {};
  if (bitmap) {
    GetObjectA(bitmap, sizeof bm, &bm);
    admDrawBitmap(dc, bitmap, 0, 0);
  }
  HFONT font = CreateFontA(-11, 0, 0, 0, 400, 0, 0, 0, 0, 3, 2, 1, VARIABLE_PITCH | FF_SWISS, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  const char label[] = "Qor65P0B143";
  SIZE text = {};
  GetTextExtentPoint32A(dc, label, sizeof label - 1, &text);
  int w = bm.bmWidth;
  int h = bm.bmHeight;
  SetBkMode(dc, TRANSPARENT);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  TextOutA(dc, (3 * w / 5 - text.cx) / 2 + 2 * w / 5, h - 60, label, sizeof label - 1);
  SelectObject(dc, old);
  DeleteObject(font);
  EndPaint(dlg, &ps);
}
}  // namespace

INT_PTR CALLBACK admSplashDlgProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: return OnSplashInit(dlg);
    case WM_PAINT: OnSplashPaint(dlg); return TRUE;
    case WM_DESTROY: DeleteObject(SplashBitmap(dlg)); return TRUE;
  }
  return FALSE;
}
