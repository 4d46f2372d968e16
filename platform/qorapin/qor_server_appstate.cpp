// Load states of applications and databases, the application information record and the
// server's version.
//
// A database's state is the setting "loadstate" of its folder, an application's the same
// setting of the application folder; both read as 2 (loaded) when absent. 0 and 3 mean not
// loaded. Loading a database loads its application; unloading an application unloads every
// database of it, in one store change. A context whose active database is not loaded is
// refused by every call that works on it until QorSetActive loads it again.
#include <stddef.h>

#include "qor_server.h"

#include <cstdlib>
#include <ctime>

using namespace qor;

// The load state lives only in settings.txt: queries read it afresh, and changes rewrite the file.
// The load and unload calls check access, gather the folders concerned and pass them to
// storeStates, which commits them together; the log entry follows only on success.
// loadForActivation uses the same storeStates without a log entry, and activeLoaded only reads.
// The information record and the version are built from settings too, with fixed answers for a
// local scope.
static_assert(offsetof(QORAPPINFO, status) == 40, "application information layout");
static_assert(offsetof(QORAPPINFO, startTime) == 44, "application information layout");
static_assert(offsetof(QORAPPINFO, databaseCount) == 48, "application information layout");
// applicationInfo computes the size of its block from this offset, since the names of the
// databases follow the fixed part of the record.
static_assert(offsetof(QORAPPINFO, databases) == 52, "application information layout");

namespace {

std::string str(const char *text) { return text ? text : ""; }

// Compares the raw text, so an absent setting (empty) counts as loaded, as does any text other
// than exactly "0" or "3".
bool notLoaded(const std::string &state) { return state == "0" || state == "3"; }

uint16_t stateOf(const std::string &dir) {
  std::string state = serverSetting(dir, "loadstate");
  return state.empty() ? 2 : (uint16_t)strtoul(state.c_str(), nullptr, 10);
}

// settings.txt of a folder with the load state replaced, as a store change writes it.
std::string settingsWithState(const std::string &dir, const std::string &value) {
  std::string text, out;
  readFile(dir + "settings.txt", text);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The lengths 10 and 9 are those of the two prefixes. The old loadtime goes with the old
    // state, so an unloaded folder keeps no start time.
    if (!line.empty() && line.compare(0, 10, "loadstate=") != 0 && line.compare(0, 9, "loadtime=") != 0)
      out += line + "\n";
    at = end + 1;
  }
  // A load keeps when it happened, the start of the loaded state.
  if (value == "2") out += "loadtime=" + std::to_string((uint32_t)time(nullptr)) + "\n";
  return out + "loadstate=" + value + "\n";
}

// Sets the state of the given folders in one change: all of them or none.
QORSTS storeStates(Scope &scope, const std::vector<std::string> &dirs, const std::string &value,
                   const std::string &what) {
  StoreChange change(scope.call.dir);
  bool any = false;
  for (const std::string &dir : dirs) {
    // A folder already at the value is left alone, so loading it twice keeps its first loadtime.
    // An absent setting differs from "2", so an explicit load does write it and records the time.
    if (serverSetting(dir, "loadstate") == value) continue;
    change.file(storePath(scope, dir + "settings.txt"), settingsWithState(dir, value));
    any = true;
  }
  // With nothing to change there is no commit, and the call still succeeds.
  if (any && !change.commit()) return fail(scope.instance, QOR_STS_STORE, Msg::NotStored, {what});
  return 0;
}

// Opens the scope for the calls that change load states; these need a server context, while
// applicationInfo and version also answer for a local scope.
QORSTS serverScope(QORHCTX context, Scope &scope) {
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  return 0;
}

QORSTS applicationInfo(QORHCTX context, const char *application, QORAPPINFO **info) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (!info) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoRecord, {});
  *info = nullptr;
  std::string app = str(application);
  if (QORSTS st = checkPlace(scope, app, "")) return st;
  if (QORSTS st = mayRead(scope, app, "")) return st;
  std::vector<std::string> dbs = listDirs(placeDir(scope, app, ""));
  // databaseCount has 16 bits: 65535 databases still fit, 65536 are refused before anything is
  // allocated.
  if (dbs.size() > 0xFFFF) return fail(scope.instance, QOR_STS_MEMORY, Msg::ListTooLong, {});
  size_t size = offsetof(QORAPPINFO, databases) + dbs.size() * sizeof(QORAPPINFO::databases[0]);
  // With few or no databases the computed size can fall below the declared struct, so the block is
  // never smaller than sizeof(QORAPPINFO). The memset below must use the same size.
  QORAPPINFO *rec = (QORAPPINFO *)allocBlock(scope.instance, size < sizeof(QORAPPINFO) ? sizeof(QORAPPINFO) : size);
  if (!rec) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memset(rec, 0, size < sizeof(QORAPPINFO) ? sizeof(QORAPPINFO) : size);
  copyField(rec->name, sizeof rec->name, app);
  rec->status = scope.local() ? 2 : stateOf(placeDir(scope, app, ""));
  // An application that is not loaded skips this block and keeps the startTime of 0 from the
  // memset.
  if (!notLoaded(std::to_string(rec->status))) {
    // Set once, the first time a loaded application is asked about, and then the same for the
    // whole process. It stands in for applications that have no recorded loadtime.
    static const uint32_t firstServed = (uint32_t)time(nullptr);
    std::string loaded = serverSetting(placeDir(scope, app, ""), "loadtime");
    rec->startTime = loaded.empty() ? firstServed : (uint32_t)strtoul(loaded.c_str(), nullptr, 10);
  }
  // The count of its databases loaded; the mode 3 for an application of aggregate storage.
  uint16_t loadedDbs = 0;
  // Adds 1 for each database that is loaded: the states "", "2" and "0" give 2. The sum cannot
  // overflow, because the list was limited to 65535 above. The application's own state plays no
  // part here.
  for (const std::string &db : dbs) loadedDbs += !notLoaded(serverSetting(placeDir(scope, app, db), "loadstate"));
  rec->count42 = scope.local() ? 0 : loadedDbs;
  rec->mode = serverSetting(placeDir(scope, app, ""), "storage") == "aggregate" ? 3 : 0;
  rec->databaseCount = (uint16_t)dbs.size();
  for (size_t i = 0; i < dbs.size(); ++i) copyField(rec->databases[i], sizeof rec->databases[i], dbs[i]);
  *info = rec;
  return 0;
}

QORSTS loadApplication(QORHCTX context, const char *application, bool load) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}})) return st;
  Scope scope;
  if (QORSTS st = serverScope(context, scope)) return st;
  std::string app = str(application);
  if (QORSTS st = checkPlace(scope, app, "")) return st;
  const std::string &user = scope.context->user;
  // Loading needs some access in the application (checkPlace), unloading its full rights.
  if (!load && !(appAccessOf(scope.call.data, user, app) & 0x0200))
    return fail(scope.instance, QOR_STS_ACCESS, Msg::MayNotUnload, {user, app});
  // The application's folder comes first, since the loop below lists the databases from dirs[0]. A
  // load touches only this folder, so databases stored as "0" by an earlier unload stay that way
  // until they are loaded or activated themselves.
  std::vector<std::string> dirs(1, placeDir(scope, app, ""));
  if (!load)
    for (const std::string &db : listDirs(dirs[0])) dirs.push_back(placeDir(scope, app, db));
  if (QORSTS st = storeStates(scope, dirs, load ? "2" : "0", messageFor(Msg::StateOfApplication, {app}))) return st;
  appendLog(appLogPath(scope.context->server, app), load ? Msg::LogApplicationLoaded : Msg::LogApplicationUnloaded, {app});
  return 0;
}

QORSTS loadDatabase(QORHCTX context, const char *application, const char *database, bool load) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = serverScope(context, scope)) return st;
  std::string app = str(application), db = str(database);
  // Must come before placeDir is used: an empty database name there means the application's own
  // folder, whose state would be changed instead.
  if (db.empty()) return fail(scope.instance, QOR_STS_NO_DB, Msg::NoDatabaseGiven, {});
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  const std::string &user = scope.context->user;
  uint16_t access = dbAccessOf(scope.call.data, user, app, db);
  // Any access at all is enough to load a database; unloading it takes the 0x0020 bit.
  if (load && access == 0)
    return fail(scope.instance, QOR_STS_ACCESS, Msg::NoAccess, {user, app + ":" + db});
  if (!load && !(access & 0x0020))
    return fail(scope.instance, QOR_STS_ACCESS, Msg::MayNotUnload, {user, app + ":" + db});
  std::vector<std::string> dirs(1, placeDir(scope, app, db));
  // Loading brings the application up in the same change. Unloading leaves the application and its
  // other databases as they are.
  if (load) dirs.push_back(placeDir(scope, app, ""));
  if (QORSTS st = storeStates(scope, dirs, load ? "2" : "0", messageFor(Msg::StateOfDatabase, {app + ":" + db}))) return st;
  appendLog(appLogPath(scope.context->server, app), load ? Msg::LogDatabaseLoaded : Msg::LogDatabaseUnloaded, {db});
  return 0;
}

// Numbers "M.m.p" of the setting "version"; 6.5.0 when absent or malformed.
void versionOf(const std::string &text, uint16_t v[3]) {
  // The defaults go in first and the parsed numbers only at the very end, so every early return
  // leaves 6.5.0 and never a half-read version.
  v[0] = 6, v[1] = 5, v[2] = 0;
  uint16_t got[3] = {0, 0, 0};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    size_t end = text.find('.', at);
    std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Only digits pass, because strtoul would also accept a sign or leading blanks. Five digits
    // keep the number small enough to convert; the next test then refuses values such as 70000.
    if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) return;
    unsigned long n = strtoul(part.c_str(), nullptr, 10);
    if (n > 0xFFFF) return;
    got[i] = (uint16_t)n;
    if ((i < 2) != (end != std::string::npos)) return;
    at = end + 1;
  }
  v[0] = got[0], v[1] = got[1], v[2] = got[2];
}

QORSTS version(QORHCTX context, uint16_t *major, uint16_t *minor, uint16_t *patch) {
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (!major || !minor || !patch) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoVersionFields, {});
  uint16_t v[3];
  // The empty text given for a local scope fails at its first part, which yields 6.5.0.
  versionOf(scope.local() ? std::string() : serverSetting(scope.call.dir, "version"), v);
  *major = v[0], *minor = v[1], *patch = v[2];
  return 0;
}

}  // namespace

namespace qor {

// Collects only folders marked as not loaded, so an absent setting is left absent, unlike in an
// explicit load. It makes no access check of its own. When both folders need loading they change
// together, and a failed commit is returned to the caller.
QORSTS loadForActivation(Scope &scope, const std::string &app, const std::string &db) {
  if (scope.local()) return 0;
  std::vector<std::string> dirs;
  if (notLoaded(serverSetting(placeDir(scope, app, db), "loadstate"))) dirs.push_back(placeDir(scope, app, db));
  if (notLoaded(serverSetting(placeDir(scope, app, ""), "loadstate"))) dirs.push_back(placeDir(scope, app, ""));
  return dirs.empty() ? 0 : storeStates(scope, dirs, "2", messageFor(Msg::StateOfDatabase, {app + ":" + db}));
}

// A scope that is local or has no active database passes. Otherwise both the database and its
// application must be loaded; either one at "0" or "3" is enough for a refusal.
QORSTS activeLoaded(Scope &scope) {
  if (scope.local() || scope.context->database.empty()) return 0;
  const std::string &app = scope.context->application, &db = scope.context->database;
  if (notLoaded(serverSetting(placeDir(scope, app, db), "loadstate")) ||
      notLoaded(serverSetting(placeDir(scope, app, ""), "loadstate")))
    return fail(scope.instance, QOR_STS_NOT_LOADED, Msg::NotLoaded, {app + ":" + db});
  return 0;
}

}  // namespace qor

QORFUNC(QORSTS) QorGetApplicationInfo(QORHCTX context, const char *application, QORAPPINFO **info) {
  QOR_RUN("QorGetApplicationInfo", applicationInfo(context, application, info));
}
QORFUNC(QORSTS) QorLoadApplication(QORHCTX context, const char *application) {
  QOR_RUN("QorLoadApplication", loadApplication(context, application, true));
}
QORFUNC(QORSTS) QorUnloadApplication(QORHCTX context, const char *application) {
  QOR_RUN("QorUnloadApplication", loadApplication(context, application, false));
}
QORFUNC(QORSTS) QorLoadDatabase(QORHCTX context, const char *application, const char *database) {
  QOR_RUN("QorLoadDatabase", loadDatabase(context, application, database, true));
}
QORFUNC(QORSTS) QorUnloadDatabase(QORHCTX context, const char *application, const char *database) {
  QOR_RUN("QorUnloadDatabase", loadDatabase(context, application, database, false));
}
QORFUNC(QORSTS) QorGetVersion(QORHCTX context, uint16_t *major, uint16_t *minor, uint16_t *patch) {
  QOR_RUN("QorGetVersion", version(context, major, minor, patch));
}
