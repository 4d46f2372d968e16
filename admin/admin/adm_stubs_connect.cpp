// The connection list while the log-in code is not part of the build: no connections.
#include "adm_connect.h"
#include "adm_platform.h"

AdmConnection* g_connectionList = nullptr;
AdmConnection* g_currentConnection = nullptr;

AdmConnection* admFindConnectionByServer(const char*) { return nullptr; }
AdmConnection* admFindConnectionByContext(QORHCTX) { return nullptr; }
void admCloseAllConnections() {}
int admLogin(HWND, const char*, const char*) { return 6; }
