#include <cstring>

#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_platform.h"
#include "adm_text.h"
#include "morvath_ids.h"
#include "out_load_win.h"
#include "tollrick_ids.h"

HINSTANCE g_hInstance = nullptr;
HINSTANCE g_hDialogLib = nullptr;
HINSTANCE g_hMessageLib = nullptr;
HINSTANCE g_hSecurityLib = nullptr;
HWND g_hwndFrame = nullptr;
HWND g_hwndMDIClient = nullptr;
HACCEL g_hAccel = nullptr;
HMENU g_hMenuInit, g_hMenuReport, g_hMenuFolder, g_hMenuLog;
HMENU g_hMenuInitWindow, g_hMenuReportWindow, g_hMenuFolderWindow, g_hMenuLogWindow;
HICON g_hIconReport, g_hIconLog, g_hIconFolderLocal, g_hIconFolderServer;
QORHINST g_hApiInstance = 0;
QORHCTX g_hLocalContext = 0;
UINT g_uMemberSelectMsg = 0;
char* g_pszApplicationLevel = nullptr;
char* g_pszClientLabel = nullptr;
char g_szDataLoadText1[128];
char g_szDataLoadText2[128];
char g_szHelpFile[256];
BOOL g_bCtl3dRegistered = FALSE;
BOOL g_bPrintSetupToFree = FALSE;

namespace {
QORINIT g_apiInit;
QORINITEX g_apiInitEx;

void RegisterOne(const char* name, UINT style, WNDPROC proc, int extra, HICON icon, HBRUSH background) {
  WNDCLASSA wc = {};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.hInstance = g_hInstance;
  wc.hIcon = icon;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

void RegisterClasses() {
  HBRUSH window = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterOne("qorMDIReport", CS_HREDRAW | CS_VREDRAW, admReportWndProc, ADM_WL_CHILD_BYTES,
              g_hIconReport, window);
  RegisterOne("qorMDILog", CS_HREDRAW | CS_VREDRAW, admLogViewerWndProc, ADM_WL_CHILD_BYTES,
              g_hIconLog, window);
  RegisterOne("qorMDIFolder", CS_HREDRAW | CS_VREDRAW, admFolderWndProc, ADM_WL_CHILD_BYTES,
              nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  RegisterOne("ADM_WC_STATUSBAR", CS_HREDRAW | CS_VREDRAW | CS_BYTEALIGNCLIENT, admStatusBarProc,
              ADM_WL_ONE_SLOT, nullptr, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  RegisterOne("ADM_WC_DATAWINDOW", 0, DefWindowProcA, ADM_WL_ONE_SLOT, nullptr, window);
}

void LoadMenus() {
  g_hMenuInit = LoadMenuA(g_hDialogLib, TOLLRICK_MENU_INIT);
  g_hMenuReport = LoadMenuA(g_hDialogLib, TOLLRICK_MENU_REPORT);
  g_hMenuFolder = LoadMenuA(g_hDialogLib, TOLLRICK_MENU_FOLDER);
  g_hMenuLog = LoadMenuA(g_hDialogLib, TOLLRICK_MENU_LOG);
  tswRegisterClasses(g_hInstance);
  outInstallConsoleLoadHooks();
  if (!g_hIconFolderLocal) g_hIconFolderLocal = LoadIconA(g_hDialogLib, TOLLRICK_ICON_FOLDERLOCAL);
  if (!g_hIconFolderServer) g_hIconFolderServer = LoadIconA(g_hDialogLib, TOLLRICK_ICON_FOLDERSERVER);
  g_hMenuInitWindow = GetSubMenu(g_hMenuInit, TOLLRICK_WINDOWPOS_INIT);
  g_hMenuReportWindow = GetSubMenu(g_hMenuReport, TOLLRICK_WINDOWPOS_REPORT);
  g_hMenuFolderWindow = GetSubMenu(g_hMenuFolder, TOLLRICK_WINDOWPOS_FOLDER);
  g_hMenuLogWindow = GetSubMenu(g_hMenuLog, TOLLRICK_WINDOWPOS_LOG);
}

void LoadShortTexts() {
  g_pszApplicationLevel = static_cast<char*>(memAlloc(20, "admmain", __LINE__));
  g_pszClientLabel = static_cast<char*>(memAlloc(20, "admmain", __LINE__));
  if (g_pszApplicationLevel) LoadStringA(g_hMessageLib, IDS_APPLICATION_LEVEL, g_pszApplicationLevel, 20);
  if (g_pszClientLabel) LoadStringA(g_hMessageLib, IDS_CLIENT_LABEL, g_pszClientLabel, 20);
}

void SetHelpFile() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  char* slash = admTextFindLastChar(path, "\\");
  if (slash) slash[1] = '\0';
  else path[0] = '\0';
  lstrcpynA(g_szHelpFile, path, sizeof g_szHelpFile);
  size_t used = strlen(g_szHelpFile);
  lstrcpynA(g_szHelpFile + used, "pelwick.hlp", static_cast<int>(sizeof g_szHelpFile - used));
}

int StartClientLibrary() {
  AdmPlatform& p = admPlatform();
  admFillApiInitRecord(&g_apiInit, &g_apiInitEx);
  if (!p.QorInit || p.QorInit(&g_apiInit, &g_hApiInstance) != 0) {
    g_hApiInstance = 0;
    admMessageBox(nullptr, g_hMessageLib, IDS_API_INIT_FAILED, 0, MB_ICONHAND);
    return 1;
  }
  if (!p.QorCreateLocalContext ||
      p.QorCreateLocalContext(g_hApiInstance, "", "", &g_hLocalContext) != 0) {
    g_hLocalContext = 0;
    admMessageBox(nullptr, g_hMessageLib, IDS_API_INIT_FAILED, 0, MB_ICONHAND);
    return 1;
  }
  return 0;
}

void DestroyMenuOnce(HMENU& menu) {
  if (menu) DestroyMenu(menu);
  menu = nullptr;
}

void DestroyIconOnce(HICON& icon) {
  if (icon) DestroyIcon(icon);
  icon = nullptr;
}
}  // namespace

int admInitMain(int, char*) {
  AdmPlatform& p = admPlatform();
  if (!g_hIconReport) g_hIconReport = LoadIconA(g_hDialogLib, TOLLRICK_ICON_REPORT);
  if (!g_hIconLog) g_hIconLog = LoadIconA(g_hDialogLib, TOLLRICK_ICON_LOG);
  RegisterClasses();
  admFolderInstall();
  LoadMenus();
  LoadShortTexts();
  SetHelpFile();
  admInitPrintDefaults();
  g_bPrintSetupToFree = TRUE;
  if (StartClientLibrary() != 0) return 1;
  if (p.mlbInitialize) p.mlbInitialize();
  g_uMemberSelectMsg = RegisterWindowMessageA("qORMemberSelect");
  if (p.vtInitialize) p.vtInitialize();
  RegisterOctoGridClass();
  if (p.picsInit187) p.picsInit187();
  return 0;
}

void admTermMain() {
  AdmPlatform& p = admPlatform();
  admTraceCall("admTermMain");
  DestroyMenuOnce(g_hMenuInit);
  DestroyMenuOnce(g_hMenuReport);
  DestroyMenuOnce(g_hMenuFolder);
  DestroyMenuOnce(g_hMenuLog);
  g_hMenuInitWindow = g_hMenuReportWindow = g_hMenuFolderWindow = g_hMenuLogWindow = nullptr;
  memFree(g_pszApplicationLevel, "admmain", __LINE__);
  memFree(g_pszClientLabel, "admmain", __LINE__);
  g_pszApplicationLevel = g_pszClientLabel = nullptr;
  if (g_bPrintSetupToFree) admFreePrintDefaults();
  g_bPrintSetupToFree = FALSE;
  admTraceCall("admCloseAllConnections");
  admCloseAllConnections();
  if (g_hLocalContext && p.QorDeleteLocalContext) p.QorDeleteLocalContext(g_hApiInstance, g_hLocalContext);
  g_hLocalContext = 0;
  if (g_hApiInstance && p.QorTerm) p.QorTerm(g_hApiInstance);
  g_hApiInstance = 0;
  DestroyIconOnce(g_hIconReport);
  DestroyIconOnce(g_hIconLog);
  DestroyIconOnce(g_hIconFolderLocal);
  DestroyIconOnce(g_hIconFolderServer);
}
