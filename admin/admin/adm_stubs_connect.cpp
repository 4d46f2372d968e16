// The connection list while the log-in code is not part of the build: no connections.
#include "adm_connect.h"
#include "adm_platform.h"

AdmConnection* g_connectionList = nullptr;
AdmConnection* g_currentConnection = nullptr;

AdmConnection* admFindConnectionByServer(const char*) { return nullptr; }
AdmConnection* admFindConnectionByContext(QORHCTX) { return nullptr; }
void admCloseAllConnections() { admTraceCall("admCloseAllConnections"); }
int admLogin(HWND, const char* server, const char* user) {
  admTraceCall("admLogin %s %s", server ? server : "(null)", user ? user : "(null)");
  return 6;
}
