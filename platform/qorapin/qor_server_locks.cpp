// Data locks of a server (datalocks.txt in its folder: application, database, user, session,
// locked cells and the time taken, tab-separated) with their listing and removal, and the
// server's connection list. A lock belongs to its session and ends with it; the locks of
// sessions no longer listed are dropped when the locks are read.
#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <set>

#include "qor_server.h"
#include "qor_yarl.h"

static_assert(sizeof(QORLOCKINFO) == 41, "lock records are 41 bytes");
static_assert(sizeof(QORCONNINFO) == 234 && offsetof(QORCONNINFO, session) == 68, "connection records");

namespace qor {

namespace {

std::string locksPath(const std::string &dir) { return dir + "datalocks.txt"; }

std::vector<std::string> fields(const std::string &line) {
  std::vector<std::string> f;
  for (size_t a = 0;;) {
    size_t tab = line.find('\t', a);
    f.push_back(line.substr(a, tab == std::string::npos ? std::string::npos : tab - a));
    if (tab == std::string::npos) break;
    a = tab + 1;
  }
  return f;
}

bool saveDataLocks(const std::string &dir, const std::vector<DataLock> &all) {
  std::string out;
  for (const DataLock &l : all)
    out += encodeField(l.application) + "\t" + encodeField(l.database) + "\t" + encodeField(l.user) + "\t" +
           std::to_string(l.session) + "\t" + std::to_string(l.cells) + "\t" + std::to_string(l.since) + "\r\n";
  return writeFileAtomic(locksPath(dir), out);
}

}  // namespace

bool loadDataLocks(const std::string &dir, std::vector<DataLock> &out) {
  out.clear();
  std::string data;
  if (!fileExists(locksPath(dir))) return true;
  if (!readFile(locksPath(dir), data)) return false;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    std::string line = data.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? data.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f = fields(line);
    if (f.size() != 6) continue;
    DataLock l;
    l.application = decodeField(f[0]);
    l.database = decodeField(f[1]);
    l.user = decodeField(f[2]);
    l.session = (uint32_t)strtoul(f[3].c_str(), nullptr, 10);
    l.cells = (uint32_t)strtoul(f[4].c_str(), nullptr, 10);
    l.since = strtoll(f[5].c_str(), nullptr, 10);
    out.push_back(l);
  }
  return true;
}

bool addDataLock(const std::string &dir, const DataLock &lock) {
  std::vector<DataLock> all;
  if (!loadDataLocks(dir, all)) return false;
  all.push_back(lock);
  return saveDataLocks(dir, all);
}

bool dropDataLocks(const std::string &dir, const std::vector<uint32_t> &sessions) {
  if (!fileExists(locksPath(dir))) return true;
  std::vector<DataLock> all, kept;
  if (!loadDataLocks(dir, all)) return false;
  for (const DataLock &l : all) {
    bool gone = false;
    for (uint32_t n : sessions) gone = gone || (l.session && l.session == n);
    if (!gone) kept.push_back(l);
  }
  return kept.size() == all.size() || saveDataLocks(dir, kept);
}

}  // namespace qor

using namespace qor;

namespace {

std::string str(const char *text) { return text ? text : ""; }

QORSTS needSupervisor(Scope &scope) {
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  if (isSupervisor(scope.call.data, scope.context->user)) return 0;
  return fail(scope.instance, QOR_STS_ACCESS, Msg::MayNotListLocks, {scope.context->user});
}

// The database's locks whose sessions are still listed (or that belong to none).
QORSTS liveLocks(Scope &scope, const std::string &app, const std::string &db, std::vector<DataLock> &mine,
                 std::vector<DataLock> &others) {
  std::vector<YarlSession> sessions;
  std::vector<DataLock> all;
  if (!listSessions(scope.call.dir, scope.call.data, sessions) || !loadDataLocks(scope.call.dir, all))
    return fail(scope.instance, QOR_STS_STORE, Msg::DataLocksUnreadable, {});
  std::set<uint32_t> live;
  for (const YarlSession &s : sessions) live.insert(s.number);
  for (const DataLock &l : all) {
    if (l.session && !live.count(l.session)) continue;
    bool here = sameName(l.application, app) && sameName(l.database, db);
    (here ? mine : others).push_back(l);
  }
  return 0;
}

QORSTS listLocks(QORHCTX context, const char *application, const char *database, uint16_t *count,
                 QORLOCKINFO **list) {
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (QORSTS st = needSupervisor(scope)) return st;
  std::string app = str(application), db = str(database);
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  std::vector<DataLock> mine, others;
  if (QORSTS st = liveLocks(scope, app, db, mine, others)) return st;
  // One record per holder: its cells summed (shown up to 65535) and its oldest lock's age.
  std::vector<QORLOCKINFO> records;
  std::vector<uint64_t> cells;
  int64_t now = (int64_t)time(nullptr);
  for (const DataLock &l : mine) {
    size_t i = 0;
    while (i < records.size() && !(records[i].holder == l.session && fieldText(records[i].user, 31) == l.user)) ++i;
    uint32_t held = now > l.since ? (uint32_t)std::min<int64_t>(now - l.since, 0xFFFFFFFF) : 0;
    if (i == records.size()) {
      QORLOCKINFO r = {};
      copyField(r.user, sizeof r.user - 1, l.user);
      r.holder = l.session;
      records.push_back(r);
      cells.push_back(0);
    }
    cells[i] += l.cells;
    records[i].cells = (uint16_t)std::min<uint64_t>(cells[i], 0xFFFF);
    if (held > records[i].seconds) records[i].seconds = held;
  }
  return handOut(scope.instance, records, count, list);
}

QORSTS removeLocks(QORHCTX context, const char *application, const char *database, uint32_t holder) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (QORSTS st = needSupervisor(scope)) return st;
  std::string app = str(application), db = str(database);
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  if (holder == 0) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::LocksWithoutSession, {});
  std::vector<DataLock> mine, others;
  if (QORSTS st = liveLocks(scope, app, db, mine, others)) return st;
  std::vector<DataLock> kept = others;
  size_t removed = 0;
  for (const DataLock &l : mine) {
    if (l.session == holder) ++removed;
    else kept.push_back(l);
  }
  if (!removed) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::SessionHoldsNoLocks, {std::to_string(holder), app + ":" + db});
  if (!saveDataLocks(scope.call.dir, kept)) return fail(scope.instance, QOR_STS_STORE, Msg::DataLocksNotWritten, {});
  return 0;
}

QORSTS listConnections(QORHCTX context, uint16_t *count, QORCONNINFO **list) {
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  std::vector<YarlSession> sessions;
  if (!listSessions(scope.call.dir, scope.call.data, sessions))
    return fail(scope.instance, QOR_STS_STORE, Msg::SessionListUnreadable, {});
  const std::string &user = scope.context->user;
  bool supervisor = isSupervisor(scope.call.data, user);
  int64_t now = (int64_t)time(nullptr);
  std::vector<QORCONNINFO> records;
  for (const YarlSession &s : sessions) {
    bool visible = supervisor || sameName(s.user, user) ||
                   (!s.application.empty() && (appAccessOf(scope.call.data, user, s.application) & 0x0200));
    if (!visible) continue;
    QORCONNINFO r = {};
    copyField(r.user, sizeof r.user - 1, s.user);
    copyField(r.application, sizeof r.application - 1, s.application);
    copyField(r.database, sizeof r.database - 1, s.application.empty() ? "" : s.database);
    r.session = s.number;
    r.loginSeconds = now > s.loginTime ? (uint32_t)std::min<int64_t>(now - s.loginTime, 0xFFFFFFFF) : 0;
    copyField(r.source, sizeof r.source - 1, s.source);
    records.push_back(r);
  }
  if (records.empty()) return 0;
  if (records.size() > listLimit()) return fail(scope.instance, QOR_STS_MEMORY, Msg::ListTooLong, {});
  // The caller frees this block with the allocator it gave the library, not with QorFree: it
  // is handed out from the allocation callback and deliberately not recorded.
  Instance *inst = findInstance(scope.instance);
  size_t size = records.size() * sizeof(QORCONNINFO);
  void *block = nullptr;
  if (inst && inst->allocFn) {
    ClientRule client;
    if (inst->allocFn((uint32_t)size, &block) != 0) block = nullptr;
  } else {
    block = calloc(1, size);
  }
  if (!block) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memcpy(block, records.data(), size);
  *count = (uint16_t)records.size();
  *list = (QORCONNINFO *)block;
  return 0;
}

}  // namespace

QORFUNC(QORSTS) QorListLocks(QORHCTX context, const char *application, const char *database, uint16_t *count,
                             QORLOCKINFO **list) {
  QOR_RUN("QorListLocks", listLocks(context, application, database, count, list));
}
QORFUNC(QORSTS) QorRemoveLocks(QORHCTX context, const char *application, const char *database, uint32_t holder) {
  QOR_RUN("QorRemoveLocks", removeLocks(context, application, database, holder));
}
QORFUNC(QORSTS) QorListConnections(QORHCTX context, uint16_t *count, QORCONNINFO **list) {
  QOR_RUN("QorListConnections", listConnections(context, count, list));
}
