// Library set-up: instances, contexts, message and memory callbacks, the journal of calls
// and injected failures.
#include "qor_server.h"
#include "qor_file_guard.h"
#include "qor_messages.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

// Keeps the library's process-wide state: fixed instance slots, a growing context table,
// per-thread message queues, a journal of calls and a table of injected failures. Public entry
// points run through QOR_RUN into small do... functions that check handles and change this state.
// A handle is an index into its table, and 0 stands for none. Messages are queued per thread by
// report and handed to the client by deliverMessages, normally once that thread is outside its
// calls. Most helpers take no lock and rely on the caller holding the library lock.
static_assert(sizeof(QORINITEX) == 14, "second initialisation record");
// The layouts are fixed to the byte, so a field added or a packing setting changed stops the build
// here instead of shifting what callers read.
static_assert(sizeof(QORUSERINFO) == 234, "user record");
static_assert(sizeof(QORAPPACCESS) == 44, "application access entry");
static_assert(sizeof(QORDBACCESS) == 84, "database access entry");
static_assert(sizeof(QORDBNAME) == 18, "database list entry");
static_assert(sizeof(QOROBJINFO) == 89, "object information record");
static_assert(offsetof(QOROBJINFO, locked) == 35 && offsetof(QOROBJINFO, user) == 36,
              "lock flag and owner");
static_assert(offsetof(QORUSERINFO, access) == 52, "user access word");
static_assert(offsetof(QORDBACCESS, maxAccess) == 51, "database maximum access");
static_assert(sizeof(QORPROCSTATE) == 4, "process state");
// The extended record's own fields start at 234, exactly the size of the plain user record
// asserted above.
static_assert(sizeof(QOREXTUSERINFO) == 2541 && offsetof(QOREXTUSERINFO, authKind) == 234 &&
                  offsetof(QOREXTUSERINFO, protocol) == 236 && offsetof(QOREXTUSERINFO, connection) == 492,
              "extended user record");
static_assert(offsetof(QORUSERINFO, kind) == 50 && offsetof(QORUSERINFO, inactive) == 232 &&
                  offsetof(QORUSERINFO, passwordFlag) == 233,
              "user record fields");
static_assert(sizeof(QORGROUPNAME) == 31 && sizeof(QORCALCNAME) == 9 && sizeof(QORFILTERNAME) == 31, "names");
static_assert(offsetof(QORAPPACCESS, access) == 40 && offsetof(QORDBACCESS, access) == 49 &&
                  offsetof(QORDBACCESS, filter) == 53,
              "access entries");
#if !defined(_WIN64)
// Checked for 32-bit builds only, because the record holds pointers and these are wider on 64-bit.
static_assert(sizeof(QORINIT) == 46, "initialisation record");
#endif

namespace qor {
namespace {

const int kMaxInstances = 8;
// One slot more than the limit, because the handle is the index: handles run from 1 to 8 and slot
// 0 stays unused.
Instance g_instances[kMaxInstances + 1];
// Adding a context can move the whole vector, so a pointer from findContext must not be kept
// across addContext.
std::vector<Context> g_contexts(1);  // slot 0 is never used
// The journal keeps the latest calls only, so a long-running client does not grow it.
const size_t kJournalLimit = 4096;
std::deque<std::string> g_journal;

// Holds its own copy of the text, since delivery can come long after the reporting code has
// returned.
struct Pending {
  QORHINST instance;
  int32_t number;
  int level;
  std::string text;
};
// Per thread: how deep in calls it is and the messages waiting for their callbacks. Kept in
// one map under the library lock rather than thread-local objects, which need destructors
// at the exit of threads the library did not start.
struct ThreadMessages {
  int depth = 0;
  int clientAt = 0;  // the call depth a callback of the client's runs at (0 none)
  std::vector<Pending> pending;
};
std::map<DWORD, ThreadMessages> g_threadMessages;

ThreadMessages &threadMessages() { return g_threadMessages[GetCurrentThreadId()]; }

// Drops the thread's entry once it holds nothing, so threads that come and go do not fill the map.
// The erase loses no clientAt mark, because that is non-zero only while depth is too. References
// from threadMessages are dead after this. The caller holds the lock.
void forgetIdleThread() {
  auto it = g_threadMessages.find(GetCurrentThreadId());
  if (it != g_threadMessages.end() && it->second.depth == 0 && it->second.pending.empty()) g_threadMessages.erase(it);
}

void journalLine(const std::string &line) {
  g_journal.push_back(line);
  while (g_journal.size() > kJournalLimit) g_journal.pop_front();
}
// Keyed by a call name or by a point name such as "list:limit"; the value is a status for enter or
// a plain number for failureNumber.
std::map<std::string, QORSTS> g_failures;
bool g_failuresFromEnvironment = false;
const uint32_t kDefaultProcessMs = 200;
uint32_t g_processDuration = 0;
bool g_processDurationSet = false;  // by QorTestSetProcess; else the setting or the default
bool g_processFailNext = false;

// The test aids' settings are read by the test build of the library only.
void loadFailuresFromEnvironment() {
  if (g_failuresFromEnvironment) return;
  // Set before reading, so the environment is consulted once and cannot later overwrite what
  // QorTestFailCall has changed.
  g_failuresFromEnvironment = true;
#ifdef QORAPIN_TEST_EXPORTS
  char text[512];
  DWORD n = GetEnvironmentVariableA("QORAPIN_FAIL", text, sizeof text);
  // A result as large as the buffer means the setting did not fit; it is then ignored whole rather
  // than used cut short.
  if (n == 0 || n >= sizeof text) return;
  char *save = nullptr;
  for (char *item = strtok_r(text, ",", &save); item; item = strtok_r(nullptr, ",", &save)) {
    char *eq = strchr(item, '=');
    if (!eq) continue;
    *eq = 0;
    g_failures[item] = (QORSTS)strtol(eq + 1, nullptr, 10);
  }
#endif
}

// Read whole, however long: a root past MAX_PATH is refused where it is used, never swapped
// for the fallback.
std::string envOr(const char *name, const char *fallback) {
  // With no buffer the call returns the size including the terminating zero; the second call
  // returns the length without it. For a value of 4 characters that is 5, then 4, and the resize
  // drops the spare zero.
  DWORD n = GetEnvironmentVariableA(name, nullptr, 0);
  if (n == 0) return fallback;
  std::string text(n, '\0');
  n = GetEnvironmentVariableA(name, &text[0], n);
  // Covers a variable that is empty, or that was removed or grew between the two calls.
  if (n == 0 || n >= text.size()) return fallback;
  text.resize(n);
  return text;
}

#ifdef QORAPIN_TEST_EXPORTS
// Milliseconds the comma list "Call:ms,Call:ms" gives for call (0 when it names none).
uint32_t delayFor(const std::string &list, const char *call) {
  // For "QorInit:50,QorTerm:20" and QorTerm, the first item ends at the comma at 10 and does not
  // match. The search resumes at 11, finds the colon at 7 in the second item, equal to the name's
  // length, and returns 20. Items without a colon are passed over.
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t colon = item.find(':');  // name-split-ok: a test setting of ASCII call names
    if (colon != std::string::npos && item.compare(0, colon, call) == 0 && colon == strlen(call))
      return (uint32_t)strtoul(item.c_str() + colon + 1, nullptr, 10);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return 0;
}
#endif

std::string withSlash(std::string path) {
  if (!path.empty() && !endsWithSeparator(path)) path += '\\';
  return path;
}

}  // namespace

// Created on first use, so it is ready even for code that runs during static initialisation. It is
// recursive so that a thread already holding it can call report or insideCall, which lock it
// again.
std::recursive_mutex &libraryLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Returns null for 0, for a handle out of range and for a free slot, so callers need this one
// check only.
Instance *findInstance(QORHINST instance) {
  if (instance == 0 || instance > kMaxInstances || !g_instances[instance].used) return nullptr;
  return &g_instances[instance];
}

Context *findContext(QORHCTX context) {
  if (context == 0 || context >= g_contexts.size() || !g_contexts[context].used) return nullptr;
  return &g_contexts[context];
}

QORHCTX addContext(const Context &context) {
  // Handle numbers are reused but serials keep counting, so a serial tells a new context from an
  // earlier one that had the same handle.
  static uint32_t serial = 0;
  for (size_t i = 1; i < g_contexts.size(); ++i) {
    if (!g_contexts[i].used) {
      g_contexts[i] = context;
      g_contexts[i].used = true;
      g_contexts[i].serial = ++serial;
      return (QORHCTX)i;
    }
  }
  g_contexts.push_back(context);
  g_contexts.back().used = true;
  g_contexts.back().serial = ++serial;
  return (QORHCTX)(g_contexts.size() - 1);
}

// Contexts already open on that server follow the user to the new name; local contexts are left
// alone because their user belongs to no server.
void renameContextUser(const std::string &server, const std::string &from, const std::string &to) {
  for (size_t i = 1; i < g_contexts.size(); ++i) {
    Context &c = g_contexts[i];
    if (c.used && !c.local && sameName(c.server, server) && sameName(c.user, from)) c.user = to;
  }
}

void removeContext(QORHCTX context) {
  if (Context *c = findContext(context)) {
    // Must come before the reset, which wipes the contents this call works from. The reset then
    // frees the slot for addContext.
    releaseOtlChanges(*c);
    *c = Context();
  }
}

// Queues under the lock but delivers after releasing it, so this function does not hold the lock
// while client code runs. Inside a call the message just stays queued.
void report(QORHINST instance, int32_t number, int level, const std::string &text) {
  {
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    threadMessages().pending.push_back({instance, number, level, wellFormedText(text)});
  }
  deliverMessages();
}

void report(QORHINST instance, int32_t number, int level, Msg id, const std::vector<std::string> &args) {
  {
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    threadMessages().pending.push_back({instance, number, level, messageFor(id, args)});
  }
  deliverMessages();
}

// Looks at the newest message this thread still has waiting; once delivered, a message is no
// longer found here.
std::string lastMessageText() {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  const ThreadMessages &t = threadMessages();
  return t.pending.empty() ? std::string() : t.pending.back().text;
}

// Takes no lock, like endCall, so the caller must hold it. Each beginCall needs its endCall, or
// the thread's messages stay queued.
void beginCall() { ++threadMessages().depth; }
bool insideCall() {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  auto it = g_threadMessages.find(GetCurrentThreadId());
  // A callback started at depth 1 sets clientAt to 1, so client code there counts as outside. If
  // it calls the library again, depth becomes 2 and the answer is true until that call ends.
  return it != g_threadMessages.end() && it->second.depth > it->second.clientAt;
}
ClientRule::ClientRule() {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  ThreadMessages &t = threadMessages();
  // The earlier mark is kept and put back by the destructor, so callbacks can nest.
  outer_ = t.clientAt;
  t.clientAt = t.depth;
}
ClientRule::~ClientRule() {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  threadMessages().clientAt = outer_;
  forgetIdleThread();
}
void endCall() {
  --threadMessages().depth;
  forgetIdleThread();
}

void deliverMessages(bool evenInsideACall) {
  // Loops because a callback may cause new messages; these land in the emptied queue and are taken
  // by the next round.
  for (;;) {
    std::vector<Pending> batch;
    {
      std::lock_guard<std::recursive_mutex> guard(libraryLock());
      ThreadMessages &t = threadMessages();
      // Leaves the messages queued while the thread is in a call, unless the caller asks for them
      // at once.
      if (t.depth > 0 && !evenInsideACall) return;
      // Taking the whole queue under the lock means that a nested delivery from a callback cannot
      // hand out the same message twice.
      batch.swap(t.pending);
      forgetIdleThread();
    }
    if (batch.empty()) return;
    for (const Pending &m : batch) {
      QORMESSAGEFN fn = nullptr;
      void *user = nullptr;
      {
        std::lock_guard<std::recursive_mutex> guard(libraryLock());
        // Looked up afresh for each message, since an earlier callback may have ended the
        // instance; its remaining messages are then dropped.
        if (Instance *inst = findInstance(m.instance)) {
          fn = inst->messageFn;
          user = inst->userContext;
        }
      }
      if (fn) {
        ClientRule client;
        fn(user, m.number, m.level, m.text.c_str(), m.text.c_str());
      }
    }
  }
}

// Returns the status it was given, so a caller can report and leave in one statement; the status
// also serves as the message number.
QORSTS fail(QORHINST instance, QORSTS status, const std::string &text) {
  report(instance, status, 4, text);
  return status;
}

QORSTS fail(QORHINST instance, QORSTS status, Msg id, const std::vector<std::string> &args) {
  report(instance, status, 4, id, args);
  return status;
}

QORSTS fail(QORHINST instance, QORSTS status, const Reason &why) { return fail(instance, status, why.id, why.args); }

// Gives the status injected for this call, or 0 when none is set.
QORSTS enter(const char *call) {
  loadFailuresFromEnvironment();
  auto it = g_failures.find(call);
  return it == g_failures.end() ? 0 : it->second;
}

bool failurePoint(const char *point) {
  loadFailuresFromEnvironment();
  // Asks only whether the name is present, so an environment entry with the value 0 counts here
  // although enter returns 0 for it.
  return g_failures.count(point) != 0;
}

size_t listLimit() {
  long n = failureNumber("list:limit");
  // Accepts 1 to 65534 as an injected limit; everything else, including no setting, gives 65535.
  return n > 0 && n < 0xFFFF ? (size_t)n : 0xFFFF;
}

long failureNumber(const char *point) {
  loadFailuresFromEnvironment();
  auto it = g_failures.find(point);
  return it == g_failures.end() ? 0 : (long)it->second;
}

// Records the name and final status, as in "QorInit 0", and passes the status through unchanged.
QORSTS leave(const char *call, QORSTS status) {
  journalLine(std::string(call) + " " + std::to_string(status));
  return status;
}

void *allocBlock(QORHINST instance, size_t size) {
  Instance *inst = findInstance(instance);
  // The upper bound keeps the size within 32 bits for the cast below.
  if (size == 0 || size > 0x7FFFFFFF) return nullptr;
  void *block = nullptr;
  if (inst && inst->allocFn) {
    // Marks the allocator callback as client code, so library calls made from it are not taken for
    // nested ones.
    ClientRule client;
    if (inst->allocFn((uint32_t)size, &block) != 0) return nullptr;
  } else {
    block = calloc(1, size);
  }
  // Recorded under 0 when the handle is not live, and freeBlock must then be given 0 as well.
  recordBlock(block, inst ? instance : 0, size);
  return block;
}

uint32_t storeLockWait() {
#ifdef QORAPIN_TEST_EXPORTS
  std::string text = envOr("QORAPIN_LOCK_WAIT_MS", "");
#else
  std::string text;
#endif
  // Only plain digits count: "250" gives 250 and "0" gives no wait, while "-1" or "2s" falls back
  // to 5000.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return 5000;
  return (uint32_t)strtoul(text.c_str(), nullptr, 10);
}

std::string installRoot() { return withSlash(envOr("VAREZIVAD", "\\KELMO\\")); }

// QORSTORE names the store folder itself; without it the store is the server folder under the
// install root.
std::string storeRoot() {
  std::string root = envOr("QORSTORE", "");
  return root.empty() ? installRoot() + "server\\" : withSlash(root);
}

std::string clientRoot() { return installRoot() + "client\\"; }

uint32_t processDuration() {
  // A duration set by QorTestSetProcess wins over the environment, even when it is 0.
  if (g_processDurationSet) return g_processDuration;
#ifdef QORAPIN_TEST_EXPORTS
  std::string text = envOr("QORAPIN_PROCESS_MS", "");
#else
  std::string text;
#endif
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return kDefaultProcessMs;
  return (uint32_t)strtoul(text.c_str(), nullptr, 10);
}

void delayCall(const char *call) {
#ifndef QORAPIN_TEST_EXPORTS
  (void)call;
#else
  char text[1024];
  DWORD n = GetEnvironmentVariableA("QORAPIN_DELAY", text, sizeof text);
  if (n == 0 || n >= sizeof text) return;
  uint32_t ms = delayFor(text, call);
  if (ms == 0) return;
  // Sleeps before taking the lock here, and locks only for the journal line.
  Sleep(ms);
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  journalLine(std::string("~delay ") + call + " " + std::to_string(ms));
#endif
}

uint32_t testHashIterations() {
#ifdef QORAPIN_TEST_EXPORTS
  char text[16];
  DWORD n = GetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", text, sizeof text);
  // Gives 0 when the setting is absent or does not fit in 15 characters.
  return (n > 0 && n < sizeof text) ? (uint32_t)strtoul(text, nullptr, 10) : 0;
#else
  return 0;
#endif
}

// One-shot: reading the flag clears it, so a requested failure hits a single process.
bool takeProcessFailure() {
  bool fails = g_processFailNext;
  g_processFailNext = false;
  return fails;
}

}  // namespace qor

using namespace qor;

static QORSTS doInit(const QORINIT *init, QORHINST *instance) {
  if (!init || !instance) return QOR_STS_ARGUMENT;
  *instance = 0;
  // The output is already 0 here, so every refusal below leaves the caller with a handle that is
  // never valid.
  if (init->version != QOR_API_VERSION) return QOR_STS_NOT_INIT;
  // The second record is optional, but when given both its tag and its size must match.
  if (init->initEx && (init->initEx->tag != QOR_INITEX_TAG || init->initEx->size != QOR_INITEX_SIZE))
    return QOR_STS_NOT_INIT;
  // Takes the lowest free slot, so handles are reused after QorTerm; with all 8 in use the result
  // is QOR_STS_MEMORY.
  for (int i = 1; i <= kMaxInstances; ++i) {
    if (g_instances[i].used) continue;
    Instance &inst = g_instances[i];
    inst.used = true;
    inst.userContext = init->userContext;
    inst.allocFn = init->allocFn;
    inst.reallocFn = init->reallocFn;
    inst.freeFn = init->freeFn;
    inst.messageFn = init->messageFn;
    *instance = (QORHINST)i;
    return 0;
  }
  return QOR_STS_MEMORY;
}

static QORSTS doTerm(QORHINST instance) {
  if (!findInstance(instance)) return QOR_STS_NOT_INIT;
  // Contexts go with their instance; as instance numbers are reused, one left behind would pass to
  // the next holder of the number.
  for (size_t i = 1; i < g_contexts.size(); ++i)
    if (g_contexts[i].used && g_contexts[i].instance == instance) g_contexts[i] = Context();
  g_instances[instance] = Instance();
  return 0;
}

static QORSTS doCreateLocal(QORHINST instance, QORHCTX *context) {
  if (!context) return QOR_STS_ARGUMENT;
  *context = 0;
  if (!findInstance(instance)) return QOR_STS_NOT_INIT;
  Context c;
  c.local = true;
  c.instance = instance;
  *context = addContext(c);
  return 0;
}

static QORSTS doDeleteLocal(QORHINST instance, QORHCTX context) {
  Context *c = findContext(context);
  if (!findInstance(instance)) return QOR_STS_NOT_INIT;
  // An instance may delete only its own local contexts. The instance is checked first because the
  // message needs its callback.
  if (!c || !c->local || c->instance != instance) return fail(instance, QOR_STS_CONTEXT, Msg::NotLocalContext, {});
  removeContext(context);
  return 0;
}

// Only a block this library handed out to that instance, and only once.
QORSTS qor::freeBlock(QORHINST instance, void *block) {
  if (!block) return 0;
  Instance *inst = findInstance(instance);
  // Handle 0 is allowed without an instance, to match blocks that allocBlock recorded under 0.
  if (!inst && instance != 0) return QOR_STS_NOT_INIT;
  // The record goes before the memory does, so if the client's free callback fails, a second try
  // gets QOR_STS_ARGUMENT.
  if (!forgetBlock(block, instance)) return QOR_STS_ARGUMENT;
  if (inst && inst->freeFn) {
    ClientRule client;
    return inst->freeFn(block) == 0 ? 0 : QOR_STS_MEMORY;
  }
  free(block);
  return 0;
}

static QORSTS doAlloc(QORHINST instance, uint32_t size, void **block) {
  if (!block) return QOR_STS_ARGUMENT;
  *block = allocBlock(instance, size);
  return *block ? 0 : QOR_STS_MEMORY;
}

// The locale of this library follows the process: nothing to set up.
QORFUNC(QORSTS) qORSetLocale(void) { QOR_RUN("qORSetLocale", 0); }

QORFUNC(void *) qORGetLocale(unsigned long *locale) {
  // The output pointer is optional, and the returned pointer is null in every case.
  if (locale) *locale = 932;
  return nullptr;
}

QORFUNC(QORSTS) QorInit(const QORINIT *init, QORHINST *instance) {
  QOR_RUN("QorInit", doInit(init, instance));
}

QORFUNC(QORSTS) QorTerm(QORHINST instance) { QOR_RUN("QorTerm", doTerm(instance)); }

// The user and password of a local context are not checked: the client folder is the
// user's own.
QORFUNC(QORSTS) QorCreateLocalContext(QORHINST instance, const char *, const char *, QORHCTX *context) {
  QOR_RUN("QorCreateLocalContext", doCreateLocal(instance, context));
}

QORFUNC(QORSTS) QorDeleteLocalContext(QORHINST instance, QORHCTX context) {
  QOR_RUN("QorDeleteLocalContext", doDeleteLocal(instance, context));
}

QORFUNC(QORSTS) QorAlloc(QORHINST instance, uint32_t size, void **block) {
  QOR_RUN("QorAlloc", doAlloc(instance, size, block));
}

QORFUNC(QORSTS) QorFree(QORHINST instance, void *block) { QOR_RUN("QorFree", freeBlock(instance, block)); }

#ifdef QORAPIN_TEST_EXPORTS
QORFUNC(QORSTS) QorTestFailCall(const char *callName, QORSTS status) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  // Loads the environment first, so that clearing or erasing also covers its entries and a later
  // load cannot bring them back.
  loadFailuresFromEnvironment();
  if (!callName) {
    g_failures.clear();
  } else if (status == 0) {
    g_failures.erase(callName);
  } else {
    g_failures[callName] = status;
  }
  return 0;
}
#endif

#ifdef QORAPIN_TEST_EXPORTS
QORFUNC(QORSTS) QorTestGetJournal(char *buffer, uint32_t size, uint32_t *needed) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  std::string text;
  for (const std::string &line : g_journal) text += line + "\n";
  // Set before the buffer is checked, so a caller can pass a null buffer to learn the size, at the
  // price of QOR_STS_ARGUMENT.
  if (needed) *needed = (uint32_t)text.size() + 1;
  if (!buffer || size == 0) return QOR_STS_ARGUMENT;
  // Leaves room for the final zero. A journal of "QorInit 0" and its newline is 10 characters and
  // needs 11; a buffer of 10 gets the first 9 and QOR_STS_MEMORY.
  size_t n = text.size() < size ? text.size() : size - 1;
  memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n == text.size() ? 0 : QOR_STS_MEMORY;
}
#endif

#ifdef QORAPIN_TEST_EXPORTS
QORFUNC(QORSTS) QorTestClearJournal(void) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  g_journal.clear();
  return 0;
}
#endif

#ifdef QORAPIN_TEST_EXPORTS
QORFUNC(QORSTS) QorTestClientFilesBeforeWalk(uint32_t before) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  qorClientFilesAsBeforeWalk(before != 0);
  return 0;
}
#endif

#ifdef QORAPIN_TEST_EXPORTS
QORFUNC(QORSTS) QorTestSetProcess(uint32_t milliseconds, uint32_t failNext) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  // QOR_PROCESS_DEFAULT hands the choice back to the environment or the built-in default; the
  // value stored next is then not read.
  g_processDurationSet = milliseconds != QOR_PROCESS_DEFAULT;
  g_processDuration = milliseconds;
  g_processFailNext = failNext != 0;
  return 0;
}
#endif
