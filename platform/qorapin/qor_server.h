// Private header of the client library's embedded server: instances, contexts, messages,
// the journal and injected failures, and the store on disk.
#pragma once

#include <windows.h>

#include <cstdint>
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
QORSTS leave(const char *call, QORSTS status);

// Blocks handed to the caller: from the instance's allocation callback.
void *allocBlock(QORHINST instance, size_t size);

// Settings
std::string installRoot();       // VAREZIVAD with a trailing backslash
std::string storeRoot();         // QORSTORE, or <root>server\ ; trailing backslash
std::string clientRoot();        // <root>client\ .
uint32_t processDuration();
bool takeProcessFailure();

}  // namespace qor

// Runs an export's body under the library lock; the journal records the call with its
// status, and an injected failure replaces the body.
#define QOR_RUN(name, body)                                               \
  do {                                                                    \
    std::lock_guard<std::recursive_mutex> qorGuard_(qor::libraryLock());  \
    QORSTS qorStatus_ = qor::enter(name);                                 \
    if (qorStatus_ == 0) qorStatus_ = (body);                             \
    return qor::leave(name, qorStatus_);                                  \
  } while (0)
