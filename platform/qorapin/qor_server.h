// Private header of the client library's embedded server: instances, contexts, messages,
// the journal and injected failures, and the store on disk.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "qorapin.h"

namespace qor {

struct Instance {
  bool used = false;
  void *userContext = nullptr;
  QORALLOCFN allocFn = nullptr;
  QORREALLOCFN reallocFn = nullptr;
  QORFREEFN freeFn = nullptr;
  QORMESSAGEFN messageFn = nullptr;
};

struct Process {
  uint16_t action = 0;       // 1 restructure, 2 calculation
  DWORD started = 0;         // GetTickCount at start
  DWORD duration = 0;        // milliseconds
  bool fails = false;
};

struct Context {
  bool used = false;
  bool local = false;
  QORHINST instance = 0;
  std::string server;        // empty for the local context
  std::string user;
  uint16_t access = 0;
  std::string application, database;  // the active database
  Process process;
  bool reportOpen = false;   // between QorBeginReport and QorEndReport
  std::string reportInput;
  std::vector<std::string> reportOutput;
  size_t reportNext = 0;
};

// One lock for all library state; calls hold it from start to end.
std::recursive_mutex &libraryLock();

Instance *findInstance(QORHINST instance);
Context *findContext(QORHCTX context);
QORHCTX addContext(const Context &context);
void removeContext(QORHCTX context);

// Sends a message through the instance's callback. Levels: 4 error shown to the user,
// 2 an outcome the caller tests for.
void report(QORHINST instance, int32_t number, int level, const std::string &text);
// Reports status at level 4 with text and returns it.
QORSTS fail(QORHINST instance, QORSTS status, const std::string &text);

// Journal entry and injected failure for a call: returns the injected status, or 0.
QORSTS enter(const char *call);
// Sleeps as long as the setting QORAPIN_DELAY asks for this call (outside the library lock,
// so other threads' calls go on) and journals the delay.
void delayCall(const char *call);
QORSTS leave(const char *call, QORSTS status);

// Blocks handed to the caller: from the instance's allocation callback.
void *allocBlock(QORHINST instance, size_t size);

// Settings
std::string installRoot();       // VAREZIVAD with a trailing backslash
std::string storeRoot();         // QORSTORE, or <root>server\ ; trailing backslash
std::string clientRoot();        // <root>client\ .
uint32_t processDuration();
bool takeProcessFailure();

// ----- The store on disk (qor_server_store.cpp) -----

struct User {
  std::string name;
  uint16_t kind = 1;
  uint16_t access = 0;
  uint32_t iterations = 0;
  std::string salt, hash;  // hex
};
struct AppAccess {
  std::string user, application;
  uint16_t access = 0;
};
struct DbAccess {
  std::string user, application, database;
  uint16_t access = 0;
  std::string filter;
};
struct Lock {
  uint32_t type = 0;
  std::string application, database, object, user;
};
// Security and locks of one server: users.txt, access.txt and locks.txt of its folder.
struct ServerData {
  std::vector<User> users;
  std::vector<AppAccess> appAccess;
  std::vector<DbAccess> dbAccess;
  std::vector<Lock> locks;
};

// Holds a server folder's lock file (exclusive) for the length of a call, so that two
// processes never interleave a read-modify-write.
class StoreLock {
 public:
  explicit StoreLock(const std::string &dir);
  ~StoreLock();
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
 private:
  HANDLE handle_;
};

bool sameName(const std::string &a, const std::string &b);  // ASCII case ignored
bool fileExists(const std::string &path);
bool dirExists(const std::string &path);
bool readFile(const std::string &path, std::string &data);
// Writes beside the file and replaces it only when the whole write succeeded.
bool writeFileAtomic(const std::string &path, const std::string &data);
bool removeTree(const std::string &path);
bool copyTree(const std::string &from, const std::string &to);

std::string serverDir(const std::string &server);  // with trailing backslash
bool loadServer(const std::string &dir, ServerData &data);
bool saveSecurity(const std::string &dir, const ServerData &data);
bool saveLocks(const std::string &dir, const ServerData &data);
User *findUser(ServerData &data, const std::string &name);

// Name rules: empty text when the name is acceptable, otherwise the reason.
std::string checkServerName(const std::string &name);
std::string checkUserName(const std::string &name);
std::string checkObjectName(const std::string &name);  // applications, databases, objects
std::string checkPassword(const std::string &password);

bool hashPassword(const std::string &password, User &user);
bool checkUserPassword(const std::string &password, const User &user);
std::string randomPassword();

// Creates the server folder with its first supervisor when it does not exist. The
// password comes from the setting QORADMINPASSWORD, else a random one is written to
// FIRST_PASSWORD.TXT in the server folder; *notice receives where to find it.
QORSTS createServer(const std::string &server, std::string *notice);

void appendLog(const std::string &path, const std::string &text);
std::string serverLogPath(const std::string &server);
std::string appLogPath(const std::string &server, const std::string &application);

// ----- Sessions and access (qor_server_login.cpp) -----

// A logged-in server context with its server's data freshly read and its folder locked.
struct ServerCall {
  Context *context = nullptr;
  std::string dir;
  ServerData data;
  std::unique_ptr<StoreLock> lock;
};
// Checks the context (a server context whose user still exists) and loads its server.
QORSTS openServerCall(QORHCTX context, ServerCall &call);

uint16_t appAccessOf(const ServerData &data, const std::string &user, const std::string &application);
uint16_t dbAccessOf(const ServerData &data, const std::string &user, const std::string &application,
                    const std::string &database);
bool isSupervisor(const ServerData &data, const std::string &user);

// Application and database folders of a context's namespace (server store or client folder).
std::string namespaceRoot(const Context &context);
std::vector<std::string> listDirs(const std::string &dir);

// ----- Namespaces (qor_server_objects.cpp) -----

// What a call works on: a server store (locked, security read) or the client folder.
struct Scope {
  Context *context = nullptr;
  QORHINST instance = 0;
  std::string root;  // folder holding the application folders, trailing backslash
  ServerCall call;   // server scopes only
  bool local() const { return context->local; }
};
QORSTS openScope(QORHCTX context, Scope &scope);
// 0 when the scope's user may read (or design) at that level; otherwise reports and fails.
QORSTS mayRead(Scope &scope, const std::string &application, const std::string &database);
QORSTS mayDesign(Scope &scope, const std::string &application, const std::string &database);
// Checks the names and that the application (and database when given) exist.
QORSTS checkPlace(Scope &scope, const std::string &application, const std::string &database);
std::string placeDir(const Scope &scope, const std::string &application, const std::string &database);
std::string objectExtension(uint32_t type);

// A test aid's named failure point inside the store, or false.
bool failurePoint(const char *point);

}  // namespace qor

// Runs an export's body under the library lock; the journal records the call with its
// status, and an injected failure replaces the body.
#define QOR_RUN(name, body)                                               \
  do {                                                                    \
    qor::delayCall(name);                                                 \
    std::lock_guard<std::recursive_mutex> qorGuard_(qor::libraryLock());  \
    QORSTS qorStatus_ = qor::enter(name);                                 \
    if (qorStatus_ == 0) qorStatus_ = (body);                             \
    return qor::leave(name, qorStatus_);                                  \
  } while (0)
