/*
 * Binds the platform layer first, then runs the application object to its end.
 */
#include "adm_app.h"
#include "adm_platform.h"

static CAdminApp g_theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow) {
  admBindPlatform();
  return fwWinMain(&g_theApp, instance, cmdLine, cmdShow);
}
