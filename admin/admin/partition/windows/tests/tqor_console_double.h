// A stand-in for the console side of the partition module: the connection list, the
// databases each context lists, the registration of a new connection (an older one to the
// same server logged out first, both notified as the console does), the client library's
// log-in dialog by script, and recorded help, modeless-list and progress calls. Installed
// for the life of a ConsoleDouble, with every client-library call of the module that the
// double answers.
#ifndef TQOR_CONSOLE_DOUBLE_H
#define TQOR_CONSOLE_DOUBLE_H

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adm_entry.h"
#include "tqor_api.h"
#include "tqor_console.h"
#include "tqor_env.h"

namespace tqortest {

using Names = std::vector<std::pair<std::string, std::string>>;

// The console side: its connection list, the databases each context lists, and its
// registration of a new connection (an older one to the same server logged out first).
struct StandIn {
  AdmConnection* head = nullptr;
  std::vector<std::unique_ptr<AdmConnection>> owned;
  std::map<QORHCTX, Names> databases;
  std::vector<std::string> calls;
  QORHINST instance = 0x5150;
  int registerAnswer = 0;
  // Scripted log-ins: each fills the buffers and answers a context, or cancels with 0.
  std::vector<std::function<QORHCTX(char* server, char* user, char* app, char* db)>> logins;
  int refreshes = 0;
};
inline StandIn*& standIn() {
  static StandIn* in = nullptr;
  return in;
}
#define g_in (::tqortest::standIn())

inline QORSTS QORAPI fakeList(QORHCTX context, const char*, uint16_t* count, QORDBNAME** list) {
  auto it = g_in->databases.find(context);
  if (it == g_in->databases.end()) return QOR_STS_CONTEXT;
  *count = static_cast<uint16_t>(it->second.size());
  *list = static_cast<QORDBNAME*>(calloc(it->second.size() + 1, sizeof(QORDBNAME)));
  for (size_t i = 0; i < it->second.size(); ++i) {
    strncpy((*list)[i].application, it->second[i].first.c_str(), 8);
    strncpy((*list)[i].database, it->second[i].second.c_str(), 8);
  }
  return 0;
}
inline QORSTS QORAPI fakeFree(QORHINST, void* block) {
  free(block);
  return 0;
}
inline QORSTS QORAPI fakeAutoLogin(QORHINST, char* server, char* user, char* password, char* app, char* db, uint16_t option,
                            uint16_t*, QORHCTX* context) {
  g_in->calls.push_back("QorAutoLogin " + std::string(server) + ":" + app + ":" + db + " " + std::to_string(option));
  (void)password;
  if (g_in->logins.empty()) return QOR_STS_CANCELLED;
  auto login = g_in->logins.front();
  g_in->logins.erase(g_in->logins.begin());
  *context = login(server, user, app, db);
  return *context ? 0 : QOR_STS_CANCELLED;
}
inline QORSTS QORAPI fakeLogout(QORHCTX context) {
  g_in->calls.push_back("QorLogout " + std::to_string(context));
  return 0;
}

inline AdmConnection* addConnection(const char* server, QORHCTX context, const char* user) {
  auto c = std::make_unique<AdmConnection>();
  memset(c.get(), 0, sizeof(AdmConnection));
  strncpy(c->server, server, 30);
  strncpy(c->user, user, 30);
  c->context = context;
  AdmConnection** at = &g_in->head;
  while (*at) at = &(*at)->next;
  *at = c.get();
  g_in->owned.push_back(std::move(c));
  admNotifyServerLogin(*at);
  return *at;
}

inline void removeConnection(const char* server) {
  for (AdmConnection** at = &g_in->head; *at; at = &(*at)->next) {
    if (_stricmp((*at)->server, server) != 0) continue;
    AdmConnection* gone = *at;
    *at = gone->next;
    admNotifyServerLogout(gone->server);
    return;
  }
}

inline int fakeRegister(QORHCTX context, HWND, const char* server, const char* user, const char*, BOOL minimized) {
  g_in->calls.push_back("register " + std::string(server) + " " + std::to_string(context) + " " +
                        std::to_string(minimized));
  if (g_in->registerAnswer != 0 && g_in->registerAnswer != 8) return g_in->registerAnswer;
  removeConnection(server);
  addConnection(server, context, user);
  return g_in->registerAnswer;
}

inline int fakeHelp(DWORD id) {
  g_in->calls.push_back("help " + std::to_string(id));
  return 0;
}
inline int fakeAddModeless(HWND) {
  g_in->calls.push_back("dlgAddModeless");
  return 0;
}
inline int fakeRemoveModeless(HWND) {
  g_in->calls.push_back("dlgRemoveModeless");
  return 0;
}
inline HWND fakeProgress(HWND) {
  g_in->calls.push_back("progress");
  return nullptr;
}
inline QORSTS fakeWait(QORHCTX context, HWND, int phase) {
  g_in->calls.push_back("wait " + std::to_string(context) + " " + std::to_string(phase));
  return 0;
}

class ConsoleDouble {
 public:
  explicit ConsoleDouble(StandIn* in) : savedApi_(tqorApi()), savedConsole_(tqorConsole()) {
    g_in = in;
    TQorApi& api = tqorApi();
    api.QorListDatabases = fakeList;
    api.QorFree = fakeFree;
    api.QorAutoLogin = fakeAutoLogin;
    api.QorLogout = fakeLogout;
    TQorConsole& console = tqorConsole();
    console.connections = &in->head;
    console.apiInstance = &in->instance;
    console.registerConnection = fakeRegister;
    console.showHelp = fakeHelp;
    console.addModeless = fakeAddModeless;
    console.removeModeless = fakeRemoveModeless;
    console.createProgressDialog = fakeProgress;
    console.waitForServerProcess = fakeWait;
    g_tqorRefreshHook = [] { ++g_in->refreshes; };
  }
  ~ConsoleDouble() {
    g_tqorRefreshHook = nullptr;
    tqorApi() = savedApi_;
    tqorConsole() = savedConsole_;
    g_in = nullptr;
  }
  ConsoleDouble(const ConsoleDouble&) = delete;
  ConsoleDouble& operator=(const ConsoleDouble&) = delete;

 private:
  TQorApi savedApi_;
  TQorConsole savedConsole_;
};

#undef g_in

}  // namespace tqortest

#endif
