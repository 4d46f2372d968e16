// Applications, databases and typed objects of a server store or of the client folder,
// with server-side access checks, name rules and locks.
#include "qor_server.h"
#include "qor_dbops_text.h"
#include "qor_server_partition.h"

#include <cstring>

namespace qor {

namespace {

// Cuts a name that is too long and always ends it with a zero: a 12-byte name in a 9-byte field
// keeps 8 bytes. The size must be at least 1, and the bytes behind the zero are left as they were.
void copyBounded(char *to, size_t size, const std::string &from) {
  size_t n = from.size() < size ? from.size() : size - 1;
  memcpy(to, from.data(), n);
  to[n] = 0;
}

// Makes a null pointer and an empty string the same. Where a call treats them differently, as
// listDatabases does, it must look at the pointer itself.
std::string str(const char *text) { return text ? text : ""; }

// The form used in messages and log lines: "Sales" for an application, "Sales:Plan" for a database
// in it.
std::string placeName(const std::string &application, const std::string &database) {
  return database.empty() ? application : application + ":" + database;
}

// Taking 1 away clears the lowest set bit and sets those below it: 0x20 & 0x1F is 0, so one bit
// was set; 0x30 & 0x2F is 0x20, so there were more. Zero would pass that test and is excluded
// first.
bool singleBit(uint32_t type) { return type != 0 && (type & (type - 1)) == 0; }

}  // namespace

// Cuts the server folder off the front by its length alone, so the path must start with
// scope.call.dir. With "C:\srv\" as that folder, "C:\srv\app\Sales" becomes "app\Sales", the form
// that the steps of a StoreChange take.
std::string storePath(const Scope &scope, const std::string &path) { return path.substr(scope.call.dir.size()); }

// A type outside the table still gets a distinct extension, made of T and its hexadecimal number:
// 0x2000 gives "T2000".
std::string objectExtension(uint32_t type) {
  switch (type) {
    case 0x1: return "OTL";
    case 0x2: return "CSC";
    case 0x4: return "REP";
    case 0x8: return "RUL";
    case 0x10: return "ALT";
    case 0x20: return "STR";
    case 0x40: return "BKA";
    case 0x80: return "BKB";
    case 0x100: return "XLS";
    case 0x200: return "WK1";
    case 0x400: return "WK3";
    case 0x800: return "TXT";
    case 0x8000: return "WK4";
    case 0x10000: return "WIZ";
    case 0x100000: return "PAR";
    case 0x10000000: return "VKT";
  }
  // The longest result is T, eight hexadecimal digits and the closing zero, ten bytes in all.
  char text[16];
  snprintf(text, sizeof text, "T%X", type);
  return text;
}

// Each call on the store begins here: it resolves the context, sets the root its paths are built
// on and takes the store's turn. The lock lives in scope.call, so it is held until the Scope goes
// out of use or the lock is reset. An unknown context returns a bare status, since there is no
// instance to report to.
QORSTS openScope(QORHCTX context, Scope &scope) {
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  scope.context = c;
  scope.instance = c->instance;
  // A local context works on the client folder alone: it has no server data, so the access and
  // lock helpers below ask scope.local() before they touch scope.call.data.
  if (c->local) {
    scope.root = clientRoot();
    // A client folder too deep for its own lock file holds no file a program can open.
    if (scope.root.size() + strlen(kStoreLockName) > kClientPathMax)
      return fail(c->instance, QOR_STS_STORE, Msg::ClientFolderTooLong, {scope.root, std::to_string(kClientPathMax)});
    // CreateDirectoryA makes one level at a time, so the parent comes first, and both must be
    // there before the lock is taken in the folder. The results are ignored because the folders
    // usually exist already.
    CreateDirectoryA(installRoot().c_str(), nullptr);
    CreateDirectoryA(scope.root.c_str(), nullptr);
    // Two programs of one user share the client folder: its changes take turns too.
    scope.call.lock.reset(new StoreLock(scope.root));
    // A lock held by another program gives the busy status, which a caller can answer by trying
    // again; any other failure is reported as one of the store.
    if (!scope.call.lock->held())
      return fail(c->instance, scope.call.lock->busy() ? QOR_STS_SERVER_BUSY : QOR_STS_STORE,
                  Msg::ClientFolderInUse, {scope.root});
    return 0;
  }
  if (QORSTS st = openServerCall(context, scope.call)) return st;
  // The root ends in a backslash in both kinds of scope; names are appended to it directly.
  scope.root = scope.call.dir + "app\\";
  return 0;
}

// The result ends in a backslash: root + "Sales\" without a database, root + "Sales\Plan\" with
// one. Code that moves or deletes the folder itself has to cut that last character or build the
// path another way.
std::string placeDir(const Scope &scope, const std::string &application, const std::string &database) {
  return scope.root + application + "\\" + (database.empty() ? "" : database + "\\");
}

// The order matters. Names are checked first because they become parts of a path, then the user's
// access, and only then the disk. A database that does not exist is reported only to a user who
// has some access in its application.
QORSTS checkPlace(Scope &scope, const std::string &application, const std::string &database) {
  Reason why = checkObjectName(application, "application");
  if (why.empty() && !database.empty()) why = checkObjectName(database, "database");
  if (!why.empty()) return fail(scope.instance, QOR_STS_NAME, why);
  // Whether an application exists is told only to users who hold something in it.
  if (!scope.local() && !anyAccessIn(scope.call.data, scope.context->user, application))
    return fail(scope.instance, QOR_STS_ACCESS, Msg::NoAccessToApplication, {scope.context->user, application});
  if (!dirExists(scope.root + application))
    return fail(scope.instance, QOR_STS_NO_APP, Msg::NoApplication, {application});
  if (!database.empty() && !dirExists(placeDir(scope, application, database)))
    return fail(scope.instance, QOR_STS_NO_DB, Msg::NoDatabase, {placeName(application, database)});
  return 0;
}

// For an application any access in it is enough; for a database the bit 0x0001 must be among the
// user's rights. The client folder has no rights to check.
QORSTS mayRead(Scope &scope, const std::string &application, const std::string &database) {
  if (scope.local()) return 0;
  const std::string &user = scope.context->user;
  bool ok;
  if (database.empty()) {
    ok = anyAccessIn(scope.call.data, user, application);
  } else {
    ok = (dbAccessOf(scope.call.data, user, application, database) & 0x0001) != 0;
  }
  return ok ? 0 : fail(scope.instance, QOR_STS_ACCESS, Msg::NoReadAccess, {user, placeName(application, database)});
}

// The right to change things: bit 0x0200 of the application's rights when no database is given,
// bit 0x0020 of the database's rights otherwise. Calls that create, rename, delete, store or lock
// come through here.
QORSTS mayDesign(Scope &scope, const std::string &application, const std::string &database) {
  if (scope.local()) return 0;
  const std::string &user = scope.context->user;
  bool ok = database.empty() ? (appAccessOf(scope.call.data, user, application) & 0x0200) != 0
                             : (dbAccessOf(scope.call.data, user, application, database) & 0x0020) != 0;
  return ok ? 0 : fail(scope.instance, QOR_STS_ACCESS, Msg::MayNotChange, {user, placeName(application, database)});
}

}  // namespace qor

using namespace qor;

namespace {

// This right hangs on the server, not on an application, because the application to be made has no
// grants yet.
bool mayCreateApplications(Scope &scope) {
  return scope.local() || (serverAccessOf(scope.call.data, scope.context->user) & 0x0400);
}

// The pointer goes into scope.call.data.locks and is good only until that vector grows or shrinks.
// An object kept directly in an application is matched with an empty database name. Null means no
// lock, which is also the answer for the client folder.
Lock *findLock(Scope &scope, uint32_t type, const std::string &app, const std::string &db, const std::string &obj) {
  if (scope.local()) return nullptr;
  for (Lock &l : scope.call.data.locks)
    if (l.type == type && sameName(l.application, app) && sameName(l.database, db) && sameName(l.object, obj)) return &l;
  return nullptr;
}

// Refuses a change of an object that another user holds locked.
QORSTS notLockedByOther(Scope &scope, uint32_t type, const std::string &app, const std::string &db,
                        const std::string &obj) {
  // The user's own lock does not stand in the way. After this has returned 0, a lock that findLock
  // still finds belongs to the caller, and putObject, renameObject and deleteObject build on that.
  Lock *l = findLock(scope, type, app, db, obj);
  if (l && !sameName(l->user, scope.context->user))
    return fail(scope.instance, QOR_STS_LOCKED, Msg::ObjectLocked, {obj, l->user});
  return 0;
}

// With an empty database name, locks anywhere in the application count, those in its databases
// included. Locks of the calling user do not.
bool anyLockUnder(Scope &scope, const std::string &app, const std::string &db) {
  if (scope.local()) return false;
  for (const Lock &l : scope.call.data.locks)
    if (sameName(l.application, app) && (db.empty() || sameName(l.database, db)) && !sameName(l.user, scope.context->user))
      return true;
  return false;
}

}  // namespace

QORSTS qor::objectNotLockedByOther(Scope &scope, uint32_t type, const std::string &app, const std::string &db,
                                   const std::string &obj) {
  return notLockedByOther(scope, type, app, db, obj);
}

// Asked before a whole application or database is renamed or deleted, since that would pull locked
// objects away from the users who hold them.
QORSTS qor::placeNotLockedByOther(Scope &scope, const std::string &app, const std::string &db) {
  if (!anyLockUnder(scope, app, db)) return 0;
  return fail(scope.instance, QOR_STS_LOCKED, Msg::PlaceLocked, {placeName(app, db)});
}

namespace {

// The last argument picks the folder layout: a server store and the client folder arrange their
// objects differently, so paths of one must not be used on the other.
std::string objectPath(const Scope &scope, uint32_t type, const std::string &app, const std::string &db,
                       const std::string &obj) {
  return objectFile(placeDir(scope, app, db), type, obj, !scope.local());
}

// The names of an object call (of a known type).
QORSTS checkObjectNames(QORHINST instance, uint32_t type, const std::string &app, const std::string &db,
                        const std::string &obj) {
  // An empty database name is accepted and means an object of the application itself. The first
  // name that fails decides the message.
  Reason why = checkObjectName(app, "application");
  if (why.empty() && !db.empty()) why = checkObjectName(db, "database");
  if (!why.empty()) return fail(instance, QOR_STS_NAME, why);
  // This check comes before the general name rule, so its refusal is the one reported when a name
  // breaks both.
  if (QORSTS st = checkQueryObjectName(instance, type, obj)) return st;
  why = checkObjectName(obj);
  return why.empty() ? 0 : fail(instance, QOR_STS_NAME, why);
}

// The names of an object call checked where the call takes them, before the store is opened:
// a refusal costs the same whatever a name's length. An unknown context or type is left to
// the scope and to checkObject.
QORSTS refuseObjectNames(QORHCTX context, uint32_t type, const char *application, const char *database,
                         const char *object) {
  // Returning 0 here means only that nothing was refused yet. The calls go on to openScope and
  // checkObject, which report the unknown context or type.
  Context *c = findContext(context);
  if (!c || !singleBit(type)) return 0;
  return checkObjectNames(c->instance, type, str(application), str(database), str(object));
}

// Checks type, names and the place of an object call.
QORSTS checkObject(Scope &scope, uint32_t type, const std::string &app, const std::string &db, const std::string &obj) {
  // The type is tested first because checkObjectNames expects a single known bit. The names are
  // checked again here, so a caller that skipped refuseObjectNames still cannot build a path from
  // a bad one.
  if (!singleBit(type)) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::UnknownObjectTypeNumber, {std::to_string(type)});
  if (QORSTS st = checkObjectNames(scope.instance, type, app, db, obj)) return st;
  return checkPlace(scope, app, db);
}

// The status is the same for every caller; only the level of the message differs. Calls that need
// the object pass 4, the query objectInfo passes 2.
QORSTS missing(Scope &scope, const std::string &obj, int level) {
  report(scope.instance, QOR_STS_NO_OBJECT, level, Msg::ObjectMissing, {obj});
  return QOR_STS_NO_OBJECT;
}

// The event is first turned into text and then becomes the second argument of the "by user"
// message, so each line names who did it. Nothing is logged for the client folder.
void logApp(Scope &scope, const std::string &app, Msg id, const std::vector<std::string> &args) {
  if (!scope.local())
    appendLog(appLogPath(scope.context->server, app), Msg::LogByUser, {scope.context->user, messageFor(id, args)});
}

// Writes the locks as they stand in scope.call.data, so the change to the vector must be made
// before the call. The client folder keeps no locks and succeeds at once.
QORSTS saveLocksOf(Scope &scope) {
  if (scope.local() || saveLocks(scope.call.dir, scope.call.data)) return 0;
  return fail(scope.instance, QOR_STS_STORE, Msg::LocksNotStored, {});
}

// Removes a lock found by findLock and stores the rest.
QORSTS dropLock(Scope &scope, Lock *lock) {
  // The pointer's distance from the start of the vector is the index to erase, so it must come
  // from findLock on this same scope, with no change to the locks in between.
  std::vector<Lock> &locks = scope.call.data.locks;
  locks.erase(locks.begin() + (lock - locks.data()));
  return saveLocksOf(scope);
}

// ----- lists -----

QORSTS listApplications(QORHCTX context, uint16_t *count, QORAPPNAME **list) {
  // The outputs are set to 0 and null first and filled only when the block is complete. A failed
  // call therefore leaves nothing to free, and neither does an empty list, which counts as
  // success.
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::vector<std::string> names;
  for (const std::string &app : listDirs(scope.root)) {
    // An application the user has nothing in is left out without a message, in line with
    // checkPlace, which does not tell such a user whether it exists.
    if (!scope.local() && !anyAccessIn(scope.call.data, scope.context->user, app)) continue;
    names.push_back(app);
  }
  if (names.empty()) return 0;
  // The count is handed out in 16 bits, so a list over the limit is refused whole instead of being
  // cut or having its count wrap.
  if (names.size() > listLimit()) return fail(scope.instance, QOR_STS_MEMORY, Msg::ListTooLong, {});
  QORAPPNAME *block = (QORAPPNAME *)allocBlock(scope.instance, names.size() * sizeof(QORAPPNAME));
  if (!block) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  for (size_t i = 0; i < names.size(); ++i) copyBounded(block[i].name, sizeof block[i].name, names[i]);
  *count = (uint16_t)names.size();
  *list = block;
  return 0;
}

// A null application asks for the databases of all applications; a name asks for that one only.
// With currencyOnly the list is narrowed to databases whose stored type is "1", the value
// createDatabase writes for type 1.
QORSTS listDatabases(QORHCTX context, const char *application, uint16_t *count, QORDBNAME **list,
                     bool currencyOnly = false) {
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application);
  // An empty name is not the same as null here: it stands for no application, so the list is empty
  // and the call succeeds. The context has been checked by then.
  if (application && app.empty()) return 0;
  if (application)
    if (QORSTS st = checkPlace(scope, app, "")) return st;
  if (QORSTS st = giveDatabasesOutlines(scope)) return st;
  std::vector<std::string> apps = application ? std::vector<std::string>(1, app) : listDirs(scope.root);
  std::vector<std::pair<std::string, std::string>> names;
  // On a server a database is listed when the user holds at least one of the bits 0x0100, 0x0010
  // and 0x0001; the others are passed over without a message. The currency test applies to the
  // client folder as well.
  for (const std::string &a : apps)
    for (const std::string &db : listDirs(placeDir(scope, a, "")))
      if ((scope.local() || (dbAccessOf(scope.call.data, scope.context->user, a, db) & 0x0111)) &&
          (!currencyOnly || serverSetting(placeDir(scope, a, db), "dbtype") == "1"))
        names.push_back({a, db});
  if (names.empty()) return 0;
  if (names.size() > listLimit()) return fail(scope.instance, QOR_STS_MEMORY, Msg::ListTooLong, {});
  QORDBNAME *block = (QORDBNAME *)allocBlock(scope.instance, names.size() * sizeof(QORDBNAME));
  if (!block) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  for (size_t i = 0; i < names.size(); ++i) {
    copyBounded(block[i].application, sizeof block[i].application, names[i].first);
    copyBounded(block[i].database, sizeof block[i].database, names[i].second);
  }
  *count = (uint16_t)names.size();
  *list = block;
  return 0;
}

// The time stamp comes from the listing's own record when there is one (written), else from
// the file.
void fillInfo(Scope &scope, QOROBJINFO &e, uint32_t type, const std::string &app, const std::string &db,
              const std::string &name, const std::string &path, const FILETIME *written = nullptr) {
  // Clearing the record first is what makes an object without a lock read as unlocked with no
  // user, and one whose time cannot be found carry the time stamp 0.
  memset(&e, 0, sizeof e);
  copyBounded(e.name, sizeof e.name, name);
  e.type = type;
  if (Lock *l = findLock(scope, type, app, db, name)) {
    e.locked = 1;
    copyBounded(e.user, sizeof e.user, l->user);
  }
  // Declared outside the test below because written may be set to point into it and is read
  // afterwards.
  WIN32_FILE_ATTRIBUTE_DATA fa;
  if (!written && GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &fa)) written = &fa.ftLastWriteTime;
  if (written) {
    // A FILETIME counts steps of 100 nanoseconds since 1601. Dividing by 10,000,000 gives seconds,
    // and 11,644,473,600 seconds lie between 1601 and 1970: the count 116444736010000000 becomes
    // 11644473601 and then 1. The result is kept in 32 bits.
    ULARGE_INTEGER t;
    t.LowPart = written->dwLowDateTime;
    t.HighPart = written->dwHighDateTime;
    e.timeStamp = (uint32_t)(t.QuadPart / 10000000ULL - 11644473600ULL);
  }
}

// Reading rights on the place are enough to list its objects, and an empty database name lists
// those kept in the application itself. Each entry also shows whether the object is locked and by
// whom.
QORSTS listObjects(QORHCTX context, uint32_t type, const char *application, const char *database, uint16_t *count,
                   QOROBJINFO **list) {
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database);
  if (!singleBit(type)) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::UnknownObjectTypeNumber, {std::to_string(type)});
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  if (QORSTS st = mayRead(scope, app, db)) return st;
  if (type == QOR_OBJ_OUTLINE && !db.empty())
    if (QORSTS st = giveDatabasesOutlines(scope)) return st;
  std::vector<ObjectFile> files = listKind(placeDir(scope, app, db), type, !scope.local(), listLimit());
  // The entries are built in a vector first and copied in one piece, so the caller's block is
  // requested only when the list is known to fit and to hold something.
  std::vector<QOROBJINFO> entries(files.size());
  for (size_t i = 0; i < files.size(); ++i)
    fillInfo(scope, entries[i], type, app, db, files[i].name, files[i].path, &files[i].written);
  // The count is 16 bits wide: a longer list is refused, never cut.
  if (entries.size() > listLimit())
    return fail(scope.instance, QOR_STS_MEMORY,
                Msg::TooManyObjectsOf, {std::to_string(listLimit()), placeName(app, db)});
  if (entries.empty()) return 0;
  QOROBJINFO *block = (QOROBJINFO *)allocBlock(scope.instance, entries.size() * sizeof(QOROBJINFO));
  if (!block) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memcpy(block, entries.data(), entries.size() * sizeof(QOROBJINFO));
  *count = (uint16_t)entries.size();
  *list = block;
  return 0;
}

// ----- applications and databases -----

QORSTS createApplication(QORHCTX context, const char *application) {
  // checkPlace cannot be used here, since it wants the application to exist. The name rule, the
  // right and the existence are therefore checked one by one, and a user without the right is
  // refused before learning whether the name is taken.
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application);
  Reason why = checkObjectName(app, "application");
  if (!why.empty()) return fail(scope.instance, QOR_STS_NAME, why);
  if (!mayCreateApplications(scope)) return fail(scope.instance, QOR_STS_ACCESS, Msg::MayNotCreateApplications, {scope.context->user});
  if (dirExists(scope.root + app)) return fail(scope.instance, QOR_STS_EXISTS, Msg::ApplicationExists, {app});
  if (!CreateDirectoryA((scope.root + app).c_str(), nullptr)) return fail(scope.instance, QOR_STS_STORE, Msg::ApplicationUncreatable, {app});
  logApp(scope, app, Msg::LogApplicationCreated, {app});
  return 0;
}

// The type is 0 for an ordinary database and 1 for a currency one. The outline is made in memory
// before the folder, so if it cannot be made the disk is untouched.
QORSTS createDatabase(QORHCTX context, const char *application, const char *database, uint16_t type) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database);
  // Only the application is checked as a place: the database must not exist yet, so its name is
  // checked separately below.
  if (QORSTS st = checkPlace(scope, app, "")) return st;
  Reason why = checkObjectName(db, "database");
  if (!why.empty()) return fail(scope.instance, QOR_STS_NAME, why);
  if (type > 1) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::UnknownDatabaseType, {});
  // Making a database is a change of the application, so it takes the right on the application and
  // not one on a database.
  if (QORSTS st = mayDesign(scope, app, "")) return st;
  if (dirExists(placeDir(scope, app, db))) return fail(scope.instance, QOR_STS_EXISTS, Msg::DatabaseExists, {placeName(app, db)});
  // Every database starts with its outline object, named as the database: the root alone
  // (a currency database's is a currency outline, which its editor locks and fills).
  std::string outline;
  if (!newDatabaseOutline(db, type == 1, outline))
    return fail(scope.instance, QOR_STS_STORE, Msg::OutlineNotMade, {placeName(app, db)});
  if (!CreateDirectoryA(placeDir(scope, app, db).c_str(), nullptr))
    return fail(scope.instance, QOR_STS_STORE, Msg::DatabaseUncreatable, {placeName(app, db)});
  DatabaseId id;
  // The steps run from left to right and stop at the first that fails: the type setting (for type
  // 1 only), the identity, the outline's folders and the outline itself. After a failure the new
  // folder is removed with whatever it holds, so no half-made database is left to be listed.
  if ((type == 1 && !saveServerSetting(placeDir(scope, app, db), "dbtype", "1")) ||
      !newDatabaseId(placeDir(scope, app, db), id) || !makeParentFolders(objectPath(scope, QOR_OBJ_OUTLINE, app, db, db)) ||
      !writeFileAtomic(objectPath(scope, QOR_OBJ_OUTLINE, app, db, db), outline)) {
    // placeDir ends in a backslash; the last character is cut so that the folder itself is named.
    removeTree(placeDir(scope, app, db).substr(0, placeDir(scope, app, db).size() - 1));
    return fail(scope.instance, QOR_STS_STORE, Msg::DatabaseUncreatable, {placeName(app, db)});
  }
  logApp(scope, app, Msg::LogDatabaseCreated, {db});
  return 0;
}

// A copy lists its source under the source's lock, lets it go and copies the files into a
// folder of its own beside the target (".~cp" and a tag), then takes the lock again and lists
// the source once more: when nothing changed, the copy is the source as it stands then;
// otherwise what changed is copied again, a few times at most. Under the target's lock the
// folder is renamed into place. Other clients change the source while it is copied, and a
// failed copy leaves nothing.
struct Staged {
  // The path of the staging folder, without a closing backslash. While it is set, this object owns
  // the folder and removes it on every way out; placeCopy clears it once the folder has become the
  // real place.
  std::string temp;
  ~Staged() {
    if (!temp.empty()) removeTree(temp);
  }
};

// How often the files may be copied, the first time included. If the source has changed again
// after the fourth round, the call gives up with the busy status.
const int kCopyRounds = 4;

// Must be called while from still holds its lock, since the first listing relies on it. On success
// the folder holds a state the source had under its lock, but no lock is held any more, so the
// source may have changed by the time the caller goes on.
QORSTS stageCopy(Scope &from, const std::string &source, const std::string &targetRoot, Staged &staged) {
  std::string tag = newUserId();
  if (tag.empty()) return fail(from.instance, QOR_STS_STORE, Msg::CopyNotMade, {});
  // Staging goes into the target's own root so that the final step can be a plain rename. The path
  // is stored before the folder is made, so each later return is covered by the destructor. A tag
  // "1a2b3c4d" gives the folder "~1a2b3c4d.~cp".
  staged.temp = targetRoot + "~" + tag.substr(0, 8) + ".~cp";
  CreateDirectoryA(targetRoot.c_str(), nullptr);
  // The client folder is locked in its root, a server store in the server's folder one level above
  // its applications. The lock taken again below must be the same one that openScope took.
  std::string lockDir = from.local() ? from.root : from.call.dir;
  // The listing is made while the lock is still held. The list of what was copied starts empty, so
  // the first round copies everything.
  std::vector<TreeFile> seen = listTree(source), copied;
  // From here on other clients can work in the source while its files are copied, which may take
  // long.
  from.call.lock.reset();
  if (!CreateDirectoryA(staged.temp.c_str(), nullptr)) return fail(from.instance, QOR_STS_STORE, Msg::CopyNotMade, {});
  // Test aid: the copy waits this long with the source's lock let go.
  if (long ms = failureNumber("store:copy-wait")) Sleep((DWORD)ms);
  for (int round = 1;; ++round) {
    // A file of the source that cannot be copied (held open without sharing) is named.
    std::string failed;
    // Brings the staging folder from the state in copied to the state in seen, so later rounds
    // deal only with the differences.
    const bool synced = syncTree(source, staged.temp + "\\", seen, copied, &failed);
    if (!synced && !failed.empty()) {
      // The error code is read right after the failed copy, because a further Windows call could
      // replace it.
      const std::string cause = failureCause(GetLastError());
      return fail(from.instance, QOR_STS_STORE, Msg::StoreFileNotCopied, {storeName(failed), cause});
    }
    if (!synced || failurePoint("store:copy")) return fail(from.instance, QOR_STS_STORE, Msg::CopyNotMade, {});
    // Now copied describes what the staging folder holds; seen is filled again further down, under
    // the lock.
    copied.swap(seen);
    // This lock belongs to one round of the loop. It is let go at the end of the round, so the
    // next copying again runs without it.
    StoreLock again(lockDir);
    if (!again.held())
      return fail(from.instance, again.busy() ? QOR_STS_SERVER_BUSY : QOR_STS_STORE,
                  Msg::CopySourceNotLocked, {});
    // The source was unlocked meanwhile and may have been deleted or renamed. Without this test an
    // empty listing could be taken for a change that empties the copy.
    if (!dirExists(source)) return fail(from.instance, QOR_STS_STORE, Msg::CopySourceDeleted, {});
    seen = listTree(source);
    // Equal listings mean that nothing changed during the copying. If a file was added during
    // round 1, the lists differ and round 2 brings it over.
    if (seen == copied) return 0;
    if (round == kCopyRounds)
      return fail(from.instance, QOR_STS_SERVER_BUSY, Msg::CopySourceChanging, {});
  }
}

// The closing backslash of the target path is cut for the move. Without flags MoveFileExA neither
// replaces something at the target nor copies to another volume, so the folder appears there whole
// or not at all.
QORSTS placeCopy(Scope &target, Staged &staged, const std::string &to, const std::string &what) {
  if (!MoveFileExA(staged.temp.c_str(), to.substr(0, to.size() - 1).c_str(), 0))
    return fail(target.instance, QOR_STS_STORE, Msg::PlaceNotCopied, {what});
  // The folder now belongs to the target. Clearing the path keeps the destructor from trying to
  // remove it.
  staged.temp.clear();
  return 0;
}

// Each database of a staged copy (the application's folders, or the one database's) gets an
// identity of its own, and the stored definitions that were its source's own are sealed again
// for it, the client folder's databases included (owned there by the server name ""). The
// source's identity is the one copied with it: nothing is written into the source. A copy
// whose definitions cannot be read or sealed again fails whole.
QORSTS resealCopied(Scope &source, Scope &target, const Staged &staged, const std::string &app,
                    const std::string &db, const std::string &newApp, const std::string &newDb) {
  // For an application each folder in the staged copy is a database; for a single database the
  // staged folder is the database itself.
  const std::vector<std::string> databases = db.empty() ? listDirs(staged.temp + "\\") : std::vector<std::string>{db};
  for (const std::string &d : databases) {
    // Copying application "Sales" with database "Plan" gives "...~cp\Plan\" here and keeps the
    // name "Plan"; copying the database alone gives "...~cp\" and takes the new name.
    const std::string copy = staged.temp + "\\" + (db.empty() ? d + "\\" : std::string());
    const std::string newName = db.empty() ? d : newDb, place = placeDir(source, app, d);
    // The copy is in the target's layout already; a file that cannot be read is named as the
    // source's, which a copy on one volume shares.
    const std::string paths[2] = {objectFile(copy, QOR_OBJ_PARTITION, d, !target.local()), copy + kPartitionActiveFile};
    const std::string shown[2] = {objectFile(place, QOR_OBJ_PARTITION, d, !source.local()), place + kPartitionActiveFile};
    const bool definitions = fileExists(paths[0]) || fileExists(paths[1]);
    DatabaseId fromId, toId;
    // The old identity is read from the copy before newDatabaseId gives the folder its new one; in
    // the other order the definitions could no longer be matched to their source. It is needed
    // only when there are definitions.
    Reason why = definitions ? storedDatabaseId(copy, placeName(app, d), fromId) : Reason();
    if (!why.empty()) return fail(target.instance, QOR_STS_STORE, why);
    if (!newDatabaseId(copy, toId))
      return fail(target.instance, QOR_STS_STORE, Msg::DatabaseIdUnreadable, {placeName(newApp, newName)});
    // A database without definitions is done at this point, but it has its new identity already.
    if (!definitions) continue;
    // The new owner is described by the final folder, not by the staging folder the files are in
    // now, so the definitions fit once placeCopy has moved them.
    const DefinitionOwner from = {source.context->server, app, d, place},
                          to = {target.context->server, newApp, newName, placeDir(target, newApp, newName)};
    for (int i = 0; i < 2; ++i) {
      std::string bytes, sealed;
      bool found = false;
      // A file that is not there is no failure: found stays false and the loop goes on. One that
      // is there but cannot be read stops the copy.
      why = readNeededFile(paths[i], bytes, found);
      if (!why.empty()) {
        // The reason carries the staged file's name, which the user has never seen; it is replaced
        // by the name of the same file at the source.
        why.args[0] = storeName(shown[i]);
        return fail(target.instance, QOR_STS_STORE, why);
      }
      if (!found) continue;
      const std::string &path = paths[i];
      // Only the result Resealed leads to a write. Failed, or a write that does not succeed, ends
      // the whole copy; with another result the file stays as it was copied.
      ResealResult r = resealedDefinition(bytes, from, fromId, to, toId, sealed);
      if (r == ResealResult::Failed || (r == ResealResult::Resealed && !writeFileAtomic(path, sealed)))
        return fail(target.instance, QOR_STS_STORE, Msg::PartitionsNotResealed,
                    {placeName(app, d), placeName(newApp, newName)});
    }
  }
  return 0;
}

// A copy between a server and the client folder takes its objects to the target's layout.
QORSTS relayoutCopy(Scope &source, Scope &target, const Staged &staged, bool application) {
  // Between two places of the same kind there is nothing to convert. This has to run before
  // renameStagedOutline and resealCopied, since both look for their files in the target's layout.
  if (source.local() == target.local() || relayoutTree(staged.temp + "\\", application, !target.local())) return 0;
  return fail(target.instance, QOR_STS_STORE, Msg::CopyNotStored, {});
}

// The copy's outline object takes the new database's name.
QORSTS renameStagedOutline(Scope &target, const Staged &staged, const std::string &db, const std::string &name) {
  // Both paths use the target's layout, so relayoutCopy must be done first. The names are compared
  // exactly: a change from "plan" to "Plan" still renames the file. A copy without an outline
  // object is accepted.
  std::string from = databaseOutlinePath(staged.temp + "\\", db, !target.local()),
              to = databaseOutlinePath(staged.temp + "\\", name, !target.local());
  if (db == name || !fileExists(from)) return 0;
  if (!makeParentFolders(to) || !MoveFileExA(from.c_str(), to.c_str(), 0))
    return fail(target.instance, QOR_STS_STORE, Msg::CopyOutlineNotStored, {});
  return 0;
}

// The work falls into two halves, the source under its lock and the target under its own, with the
// long copying between them. The two locks are never held together, which also lets source and
// target be the same store.
QORSTS copyApplication(QORHCTX source, QORHCTX target, const char *application, const char *newName) {
  if (QORSTS st = refuseNames(source, {{NameArg::Application, application}})) return st;
  if (QORSTS st = refuseNames(target, {{NameArg::Application, newName}})) return st;
  Scope from;
  if (QORSTS st = openScope(source, from)) return st;
  std::string app = str(application), name = str(newName);
  if (QORSTS st = checkPlace(from, app, "")) return st;
  // Copying a whole application takes the right to change it; reading rights are not enough,
  // although the source is not changed.
  if (QORSTS st = mayDesign(from, app, "")) return st;
  Context *targetContext = findContext(target);
  if (!targetContext) return QOR_STS_CONTEXT;
  // Declared before the target's scope, so on a failure the scope and its lock go first and the
  // staging folder is removed after that.
  Staged staged;
  if (QORSTS st = stageCopy(from, placeDir(from, app, ""), namespaceRoot(*targetContext), staged)) return st;
  // The source's lock must be gone before the next scope is opened, because the target may be the
  // same store and openScope takes its lock.
  from.call.lock.reset();
  Scope to;
  if (QORSTS st = openScope(target, to)) return st;
  // The target is checked after the copying, under the lock that stays held until the folder is in
  // place, so nobody can take the name between the check and the move.
  Reason why = checkObjectName(name, "application");
  if (!why.empty()) return fail(to.instance, QOR_STS_NAME, why);
  if (!mayCreateApplications(to)) return fail(to.instance, QOR_STS_ACCESS, Msg::MayNotCreateApplications, {to.context->user});
  if (dirExists(to.root + name)) return fail(to.instance, QOR_STS_EXISTS, Msg::ApplicationExists, {name});
  if (QORSTS st = relayoutCopy(from, to, staged, true)) return st;
  if (QORSTS st = resealCopied(from, to, staged, app, "", name, "")) return st;
  if (QORSTS st = placeCopy(to, staged, placeDir(to, name, ""), messageFor(Msg::CopiedApplication, {app}))) return st;
  // The source's log came along with its folder and does not belong to the copy. It must go before
  // the next line: when the copy in another store keeps the name, both logs have the same path and
  // the new entry would be lost.
  DeleteFileA((placeDir(to, name, "") + app + ".log").c_str());
  logApp(to, name, Msg::LogApplicationCopied, {app});
  return 0;
}

// Reading the source is enough to copy a database, with two limits: a user whose filters hide
// cells is refused, and one without the right to change the source gets the copy without its
// partition definitions.
QORSTS copyDatabase(QORHCTX source, QORHCTX target, const char *application, const char *targetApplication,
                    const char *database, const char *newName) {
  if (QORSTS st = refuseNames(source, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  if (QORSTS st = refuseNames(target, {{NameArg::Application, targetApplication}, {NameArg::Database, newName}}))
    return st;
  Scope from;
  if (QORSTS st = openScope(source, from)) return st;
  std::string app = str(application), tapp = str(targetApplication), db = str(database), name = str(newName);
  if (QORSTS st = checkPlace(from, app, db)) return st;
  if (QORSTS st = mayRead(from, app, db)) return st;
  // A copy hands every cell to its new owner: a reader whose filters hide cells may not.
  if (!from.local() && filtersHideCells(from.call.data, from.context->user, app, db))
    return fail(from.instance, QOR_STS_ACCESS, Msg::FilteredCopy, {from.context->user, placeName(app, db)});
  // The partners' log-ins of its partitions go only to those who may open them at the source.
  bool withPartitions = from.local() || (dbAccessOf(from.call.data, from.context->user, app, db) & 0x0020);
  Context *targetContext = findContext(target);
  if (!targetContext) return QOR_STS_CONTEXT;
  Staged staged;
  if (QORSTS st = stageCopy(from, placeDir(from, app, db), namespaceRoot(*targetContext), staged)) return st;
  // The files are still laid out as at the source, so the path is built with the source's layout.
  // It happens before resealCopied, which then finds no definitions for this copy.
  if (!withPartitions) {
    std::string stagedDir = staged.temp + "\\";
    DeleteFileA(objectFile(stagedDir, QOR_OBJ_PARTITION, db, !from.local()).c_str());
    DeleteFileA((stagedDir + kPartitionActiveFile).c_str());
  }
  from.call.lock.reset();
  Scope to;
  if (QORSTS st = openScope(target, to)) return st;
  if (QORSTS st = checkPlace(to, tapp, "")) return st;
  Reason why = checkObjectName(name, "database");
  if (!why.empty()) return fail(to.instance, QOR_STS_NAME, why);
  // A database's designer copies it within its application; elsewhere the target
  // application's manager takes the copy.
  const bool withinOwnApplication = !from.local() && !to.local() && withPartitions &&
                                    sameName(from.context->server, to.context->server) && sameName(app, tapp);
  // Without this exception the right to change the target application is required. The exception
  // holds only on a server, within one application and for a user who has the right 0x0020 on the
  // source database.
  if (!withinOwnApplication)
    if (QORSTS st = mayDesign(to, tapp, "")) return st;
  if (dirExists(placeDir(to, tapp, name))) return fail(to.instance, QOR_STS_EXISTS, Msg::DatabaseExists, {placeName(tapp, name)});
  // The order is fixed: first the target's layout, then the outline's new name, then the
  // definitions, all still in the staging folder. A failure in any of them leaves the target as it
  // was.
  if (QORSTS st = relayoutCopy(from, to, staged, false)) return st;
  if (QORSTS st = renameStagedOutline(to, staged, db, name)) return st;
  if (QORSTS st = resealCopied(from, to, staged, app, db, tapp, name)) return st;
  if (QORSTS st = placeCopy(to, staged, placeDir(to, tapp, name), messageFor(Msg::CopiedDatabase, {placeName(app, db)}))) return st;
  logApp(to, tapp, Msg::LogDatabaseCopied, {name, placeName(app, db)});
  return 0;
}

// Renames the application (or database) in the access entries and locks of the server.
void renameInSecurity(Scope &scope, const std::string &app, const std::string &db, const std::string &name) {
  // Changes the records in memory only; renamePlace stores them with the folder's move. With an
  // empty db the application's name is replaced in every table, otherwise only the name of the
  // database.
  ServerData &d = scope.call.data;
  for (AppAccess &a : d.appAccess)
    if (db.empty() && sameName(a.application, app)) a.application = name;
  // The conditional picks the field that is assigned. Renaming application "Sales" to "Trade" sets
  // application in each entry of "Sales"; renaming database "Plan" to "Budget" sets database, and
  // only where the application matches as well.
  for (DbAccess &a : d.dbAccess)
    if (sameName(a.application, app) && (db.empty() || sameName(a.database, db))) (db.empty() ? a.application : a.database) = name;
  for (Lock &l : d.locks)
    if (sameName(l.application, app) && (db.empty() || sameName(l.database, db))) (db.empty() ? l.application : l.database) = name;
  for (CalcList &c : d.calcLists)
    if (sameName(c.application, app) && (db.empty() || sameName(c.database, db))) (db.empty() ? c.application : c.database) = name;
  for (Filter &f : d.filters)
    if (sameName(f.application, app) && (db.empty() || sameName(f.database, db))) (db.empty() ? f.application : f.database) = name;
}

// A renamed database's outline and partition objects, named like it, take the new name, and
// so do locks on them; the steps go before the folder's move.
void renameDatabaseObjects(Scope &scope, StoreChange &change, const std::string &app, const std::string &dbDir,
                           const std::string &db, const std::string &name) {
  // An exact comparison, so a rename that changes only upper and lower case still renames the
  // files.
  if (db == name) return;
  for (uint32_t type : {(uint32_t)QOR_OBJ_OUTLINE, (uint32_t)QOR_OBJ_PARTITION}) {
    // Both paths lie in the folder under its old name, since the folder moves only later in the
    // same change. The folder path comes without a closing backslash here.
    std::string from = objectFile(dbDir + "\\", type, db), to = objectFile(dbDir + "\\", type, name);
    if (!fileExists(from)) continue;
    change.move(storePath(scope, from), storePath(scope, to));
    // The locks are found by the old database name, so this must run before renameInSecurity puts
    // the new one into them.
    for (Lock &l : scope.call.data.locks)
      if (l.type == type && sameName(l.application, app) && sameName(l.database, db) && sameName(l.object, db))
        l.object = name;
  }
}

// The stored definitions of the renamed databases (by their old names), sealed again for the
// new names in the change, before its moves: a rename whose definitions cannot be sealed again
// fails whole. Those that are not their database's own stay as they are, refused as before.
QORSTS resealRenamed(Scope &scope, StoreChange &change, const std::string &app, const std::string &db,
                     const std::string &name, const std::vector<std::string> &databases) {
  // The list holds every database of a renamed application, or just the one that is renamed.
  // Nothing but the new name differs: for application "Sales" to "Trade", "Plan" goes from
  // Sales/Plan to Trade/Plan; for "Plan" to "Budget" it goes to Sales/Budget.
  for (const std::string &d : databases) {
    const std::string place = placeDir(scope, app, d), newApp = db.empty() ? name : app, newDb = db.empty() ? d : name;
    const std::string paths[2] = {objectFile(place, QOR_OBJ_PARTITION, d), place + kPartitionActiveFile};
    // A database without definitions is left alone, so no identity is made for it merely because
    // it is renamed.
    if (!fileExists(paths[0]) && !fileExists(paths[1])) continue;
    // An identity missing yet is made at its first need, as any reading of the definitions would.
    DatabaseId id;
    Reason why = storedDatabaseId(place, placeName(app, d), id);
    if (!why.empty()) return fail(scope.instance, QOR_STS_STORE, why);
    if (id.bytes.empty() && !databaseId(place, id))
      return fail(scope.instance, QOR_STS_STORE, Msg::DatabaseIdUnreadable, {placeName(app, d)});
    const DefinitionOwner from = {scope.context->server, app, d, place},
                          to = {scope.context->server, newApp, newDb, placeDir(scope, newApp, newDb)};
    for (const std::string &path : paths) {
      std::string bytes, sealed;
      bool found = false;
      why = readNeededFile(path, bytes, found);
      if (!why.empty()) return fail(scope.instance, QOR_STS_STORE, why);
      if (!found) continue;
      // The same identity is given for both sides, because a renamed database stays the same
      // database; only a copy gets a new one.
      ResealResult r = resealedDefinition(bytes, from, id, to, id, sealed);
      if (r == ResealResult::Failed)
        return fail(scope.instance, QOR_STS_STORE, Msg::PartitionsNotResealed,
                    {placeName(app, d), placeName(newApp, newDb)});
      // The new content is queued under the old path and reaches the disk with the commit, so a
      // later failure leaves the stored definitions as they are.
      if (r == ResealResult::Resealed) change.file(storePath(scope, path), sealed);
    }
  }
  return 0;
}

// The archives of the renamed place follow it in the change: a namesake made under the old
// name finds none. One that cannot be read or opened now (held open, no key, another key)
// could restore under the old name later: the rename is refused whole with its reason.
QORSTS renameArchives(Scope &scope, StoreChange &change, const std::string &app, const std::string &db,
                      const std::string &name) {
  // Only server places come here; the archives are rewritten in memory and queued, and the disk
  // changes when renamePlace commits.
  Reason why;
  const std::vector<std::string> archives = archivesOf(scope, app, db, why);
  if (!why.empty()) return fail(scope.instance, QOR_STS_STORE, why);
  const std::string renamed = placeName(app, db);
  for (const std::string &archive : archives) {
    std::string bytes;
    ArchiveContent content;
    bool unchecked = false, found = false;
    // An archive that is gone by now is skipped. One that is there must be read and opened, or the
    // rename ends with the reason.
    why = readNeededFile(archive, bytes, found);
    if (why.empty() && found) why = openArchive(scope, archive, bytes, content, &unchecked, &renamed);
    if (!why.empty()) return fail(scope.instance, QOR_STS_STORE, why);
    if (!found) continue;
    (db.empty() ? content.application : content.database) = name;
    // Puts the archive with the new name back into bytes, replacing what was read, and passes on
    // the unchecked mark that openArchive set.
    if (!sealArchive(scope, archive, content, unchecked, bytes).empty())
      return fail(scope.instance, QOR_STS_STORE, Msg::PlaceNotRenamed, {placeName(app, db)});
    change.file(storePath(scope, archive), bytes);
  }
  return 0;
}

// An empty database name renames the application. On a server the files, definitions, archives,
// grants and locks are gathered in one change and take effect with its commit; the client folder
// has none of the records and is renamed directly.
QORSTS renamePlace(QORHCTX context, const char *application, const char *database, const char *newName) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  // The new name is judged by the rules of what is renamed. The raw pointer is tested because the
  // strings are not built yet.
  if (QORSTS st = refuseNames(context, {{database && database[0] ? NameArg::Database : NameArg::Application, newName}}))
    return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database), name = str(newName);
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  Reason why = checkObjectName(name, db.empty() ? "application" : "database");
  if (!why.empty()) return fail(scope.instance, QOR_STS_NAME, why);
  // An application is renamed by its manager, a database by its designer.
  if (QORSTS st = mayDesign(scope, app, db)) return st;
  if (QORSTS st = placeNotLockedByOther(scope, app, db)) return st;
  // Both paths are without a closing backslash, unlike those of placeDir, because the folder
  // itself is moved.
  std::string from = db.empty() ? scope.root + app : placeDir(scope, app, "") + db;
  std::string to = db.empty() ? scope.root + name : placeDir(scope, app, "") + name;
  // On Windows a change from "sales" to "Sales" finds its own folder at the new path. Equal names
  // are therefore let through, and only another place counts as taken.
  if (!sameName(from, to) && dirExists(to)) return fail(scope.instance, QOR_STS_EXISTS, Msg::PlaceExists, {name});
  if (scope.local()) {
    if (!MoveFileExA(from.c_str(), to.c_str(), 0)) return fail(scope.instance, QOR_STS_STORE, Msg::PlaceNotRenamed, {placeName(app, db)});
  } else {
    // The folder, its log and every grant and lock naming it change together.
    StoreChange change(scope.call.dir);
    std::string fromRel = storePath(scope, from), toRel = storePath(scope, to);
    // The log is named after its application and lies inside the folder, so it takes its new name
    // there first, while the folder still has the old path.
    if (db.empty() && fileExists(from + "\\" + app + ".log") && !sameName(app, name))
      change.move(fromRel + "\\" + app + ".log", fromRel + "\\" + name + ".log");
    std::vector<std::string> databases;  // the databases renamed, by their old names
    if (!db.empty()) databases.push_back(db);
    // Only folders directly in the application are databases: an entry "Plan" counts, while
    // "Plan\x" has a separator and does not.
    for (const TreeFile &f : db.empty() ? listTree(from + "\\") : std::vector<TreeFile>())
      if (f.folder && firstSeparator(f.path) == std::string::npos) databases.push_back(f.path);
    if (QORSTS st = resealRenamed(scope, change, app, db, name, databases)) return st;
    if (!db.empty()) renameDatabaseObjects(scope, change, app, from, db, name);
    if (QORSTS st = renameArchives(scope, change, app, db, name)) return st;
    // The folder moves after the steps above, as they name their files by the old path.
    change.move(fromRel, toRel);
    // The records are changed last, after renameDatabaseObjects has looked for locks by the old
    // name, and before the next line hands them to the change.
    renameInSecurity(scope, app, db, name);
    change.records(scope.call.data);
    if (!change.commit()) return fail(scope.instance, QOR_STS_STORE, Msg::PlaceNotRenamed, {placeName(app, db)});
  }
  // The entry goes to the log under the new name, because the old log was renamed with the
  // application. The text itself gives the old name and the new one.
  logApp(scope, db.empty() ? name : app, Msg::LogPlaceRenamed, {placeName(app, db), name});
  return 0;
}

// An empty database name deletes the whole application, so the exported call for databases refuses
// an empty name before it gets here.
QORSTS deletePlace(QORHCTX context, const char *application, const char *database) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database);
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  // An application is deleted by its manager, a database by its designer.
  if (QORSTS st = mayDesign(scope, app, db)) return st;
  if (QORSTS st = placeNotLockedByOther(scope, app, db)) return st;
  std::string dir = db.empty() ? scope.root + app : placeDir(scope, app, "") + db;
  if (scope.local()) {
    // The folder is first renamed as a whole and then removed. If something in it is held open,
    // the rename fails and the place stays complete instead of being half deleted. A folder left
    // over from an earlier try is cleared first, as it would block the rename.
    std::string doomed = dir + ".~rm";
    removeTree(doomed);
    if (linkAt(dir) || !MoveFileExA(dir.c_str(), doomed.c_str(), 0))
      return fail(scope.instance, QOR_STS_STORE, Msg::PlaceNotDeleted, {placeName(app, db)});
    removeTree(doomed);
  } else {
    ServerData &d = scope.call.data;
    // Tells whether a record belongs to what is deleted: with an empty db every record of the
    // application does, otherwise only those of that one database.
    auto gone = [&](const std::string &a, const std::string &b) {
      return sameName(a, app) && (db.empty() || sameName(b, db));
    };
    std::vector<AppAccess> apps;
    // Grants on the application survive when only one of its databases is deleted.
    for (const AppAccess &a : d.appAccess) if (!db.empty() || !sameName(a.application, app)) apps.push_back(a);
    std::vector<DbAccess> dbs;
    for (const DbAccess &a : d.dbAccess) if (!gone(a.application, a.database)) dbs.push_back(a);
    std::vector<Lock> locks;
    for (const Lock &l : d.locks) if (!gone(l.application, l.database)) locks.push_back(l);
    std::vector<CalcList> calcs;
    for (const CalcList &c : d.calcLists) if (!gone(c.application, c.database)) calcs.push_back(c);
    std::vector<Filter> filters;
    for (const Filter &f : d.filters) if (!gone(f.application, f.database)) filters.push_back(f);
    d.appAccess = apps;
    d.dbAccess = dbs;
    d.locks = locks;
    d.calcLists = calcs;
    d.filters = filters;
    // The folder goes with its grants and locks, or nothing goes: a name re-used later
    // must not inherit them.
    StoreChange change(scope.call.dir);
    change.remove(storePath(scope, dir));
    // Its archives go too: a namesake made later restores none of its data. One that cannot be
    // read might be one of them: nothing is deleted then.
    Reason why;
    // If archivesOf fails, steps may have been queued already; the return below comes before the
    // commit, so none of them is carried out.
    for (const std::string &archive : archivesOf(scope, app, db, why)) change.remove(storePath(scope, archive));
    if (!why.empty()) return fail(scope.instance, QOR_STS_STORE, why);
    change.records(d);
    if (!change.commit()) return fail(scope.instance, QOR_STS_STORE, Msg::PlaceNotDeleted, {placeName(app, db)});
    // Logged with the server and not with the application, whose own log lies in its folder and is
    // gone when the application was deleted.
    appendLog(serverLogPath(scope.context->server), Msg::LogPlaceDeleted, {scope.context->user, placeName(app, db)});
  }
  return 0;
}

// The flags come from the server setting "storagetypes" (three digits 0 or 1, for bytes 2, 3
// and 4 of the record); without it, and on the local context, the first and third.
QORSTS allowedStorageTypes(QORHCTX context, QORSTORAGETYPES **types) {
  // The record is handed out in a block of its own; types stays null when the call fails.
  if (!types) return QOR_STS_ARGUMENT;
  *types = nullptr;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string flags = scope.local() ? std::string() : serverSetting(scope.call.dir, "storagetypes");
  // A value that is not exactly three digits of 0 and 1 is treated like a missing one: "11" and
  // "120" both become "101", which allows the first and the third type.
  if (flags.size() != 3 || flags.find_first_not_of("01") != std::string::npos) flags = "101";
  QORSTORAGETYPES *rec = (QORSTORAGETYPES *)allocBlock(scope.instance, sizeof(QORSTORAGETYPES));
  if (!rec) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  // The bytes outside the three flags are handed out as zero.
  memset(rec, 0, sizeof *rec);
  for (int i = 0; i < 3; ++i) rec->allowed[i] = (uint8_t)(flags[i] - '0');
  *types = rec;
  return 0;
}

// ----- objects -----

QORSTS lockFor(Scope &scope, uint32_t type, const std::string &app, const std::string &db, const std::string &obj) {
  // Locking an object twice is no error and adds no second record, so one unlock is enough to
  // release it. On the client folder the call succeeds without recording anything.
  if (scope.local()) return 0;
  if (QORSTS st = notLockedByOther(scope, type, app, db, obj)) return st;
  if (findLock(scope, type, app, db, obj)) return 0;
  scope.call.data.locks.push_back({type, app, db, obj, scope.context->user});
  return saveLocksOf(scope);
}

// Writes an object to a file of the caller and locks it on request. Taking the lock announces a
// change, so it needs the right to change the place, while plain reading does not.
QORSTS getObject(QORHCTX context, uint32_t type, const char *application, const char *database, const char *object,
                 const char *localFile, uint16_t lock) {
  // No scope is open yet, so the status is returned without a message.
  if (!localFile || !localFile[0]) return QOR_STS_ARGUMENT;
  if (QORSTS st = refuseObjectNames(context, type, application, database, object)) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database), obj = str(object);
  if (QORSTS st = checkObject(scope, type, app, db, obj)) return st;
  // A partition object holds its partners' log-ins: handed out as its passwords are opened.
  bool design = lock || type == QOR_OBJ_PARTITION;
  if (QORSTS st = design ? mayDesign(scope, app, db) : mayRead(scope, app, db)) return st;
  if (QORSTS st = confineClientPath(scope.instance, localFile)) return st;
  std::string data;
  // The object is read before the lock is taken, so a missing object never gets one.
  if (!readFile(objectPath(scope, type, app, db, obj), data)) return missing(scope, obj, 4);
  if (lock)
    if (QORSTS st = lockFor(scope, type, app, db, obj)) return st;
  if (!writeClientFile(localFile, data)) return fail(scope.instance, QOR_STS_FILE, Msg::FileNotWritten, {localFile});
  return 0;
}

// Stores a client file as an object, replacing one of that name. A nonzero unlock releases the
// user's lock with it; without it the lock stays in force.
QORSTS putObject(QORHCTX context, uint32_t type, const char *application, const char *database, const char *object,
                 const char *localFile, uint16_t unlock) {
  if (!localFile || !localFile[0]) return QOR_STS_ARGUMENT;
  if (QORSTS st = refuseObjectNames(context, type, application, database, object)) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database), obj = str(object);
  if (QORSTS st = checkObject(scope, type, app, db, obj)) return st;
  if (QORSTS st = mayDesign(scope, app, db)) return st;
  if (QORSTS st = notLockedByOther(scope, type, app, db, obj)) return st;
  if (QORSTS st = confineClientPath(scope.instance, localFile)) return st;
  std::string data;
  // The client file is read in full before the store is touched, so an unreadable file changes
  // neither the object nor its lock.
  if (!readClientFile(localFile, data)) return fail(scope.instance, QOR_STS_FILE, Msg::FileUnreadable, {localFile});
  std::string path = objectPath(scope, type, app, db, obj);
  // Null when no release was asked for or no lock exists. A lock found here is the user's own,
  // since notLockedByOther has passed.
  Lock *l = unlock ? findLock(scope, type, app, db, obj) : nullptr;
  bool ok;
  if (l) {
    // The object and the release of its lock are one change.
    scope.call.data.locks.erase(scope.call.data.locks.begin() + (l - scope.call.data.locks.data()));
    StoreChange change(scope.call.dir);
    change.file(storePath(scope, path), data);
    change.records(scope.call.data);
    ok = change.commit();
  } else {
    // With no lock to release only one file changes, so no joint change with the records is
    // needed.
    ok = scope.local() ? writeFileAtomic(path, data)
                       : makeParentFolders(path) && writeFileThrough(path, scope.call.dir, data);
  }
  if (!ok) return fail(scope.instance, QOR_STS_STORE, Msg::ObjectNotStored, {obj});
  // For a type 0x2 object "Calc" of database "Plan" the entry names "Sales:Plan:Calc.CSC".
  logApp(scope, app, Msg::LogObjectStored, {placeName(app, db) + ":" + obj + "." + objectExtension(type)});
  return 0;
}

// The content is held in memory between the two halves. The inner block closes the source's scope,
// and with it the lock, before the target is opened, so both may be the same store.
QORSTS copyObject(QORHCTX source, QORHCTX target, uint32_t type, const char *application, const char *database,
                  const char *object, const char *targetApplication, const char *targetDatabase, const char *targetObject) {
  std::string data;
  if (QORSTS st = refuseObjectNames(source, type, application, database, object)) return st;
  if (QORSTS st = refuseObjectNames(target, type, targetApplication, targetDatabase, targetObject)) return st;
  {
    Scope from;
    if (QORSTS st = openScope(source, from)) return st;
    std::string app = str(application), db = str(database), obj = str(object);
    if (QORSTS st = checkObject(from, type, app, db, obj)) return st;
    // The same rule as in getObject: a partition object is copied only by a user who may change
    // its place.
    if (QORSTS st = type == QOR_OBJ_PARTITION ? mayDesign(from, app, db) : mayRead(from, app, db)) return st;
    if (!readFile(objectPath(from, type, app, db, obj), data)) return missing(from, obj, 4);
  }
  Scope to;
  if (QORSTS st = openScope(target, to)) return st;
  std::string app = str(targetApplication), db = str(targetDatabase), obj = str(targetObject);
  if (QORSTS st = checkObject(to, type, app, db, obj)) return st;
  if (QORSTS st = mayDesign(to, app, db)) return st;
  // An object already at the target is replaced without a question; only another user's lock
  // prevents it.
  if (QORSTS st = notLockedByOther(to, type, app, db, obj)) return st;
  std::string path = objectPath(to, type, app, db, obj);
  if (!makeParentFolders(path) || !writeFileAtomic(path, data)) return fail(to.instance, QOR_STS_STORE, Msg::ObjectNotStored, {obj});
  logApp(to, app, Msg::LogObjectCopiedInto, {placeName(app, db) + ":" + obj});
  return 0;
}

// The type stays the same, and so does the place; only the object's name changes, and the user's
// own lock goes with it.
QORSTS renameObject(QORHCTX context, uint32_t type, const char *application, const char *database, const char *object,
                    const char *newName) {
  if (QORSTS st = refuseObjectNames(context, type, application, database, object)) return st;
  if (QORSTS st = refuseNames(context, {{NameArg::Object, newName}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database), obj = str(object), name = str(newName);
  if (QORSTS st = checkObject(scope, type, app, db, obj)) return st;
  Reason why = checkObjectName(name);
  if (!why.empty()) return fail(scope.instance, QOR_STS_NAME, why);
  if (QORSTS st = mayDesign(scope, app, db)) return st;
  std::string from = objectPath(scope, type, app, db, obj), to = objectPath(scope, type, app, db, name);
  if (!fileExists(from)) return missing(scope, obj, 4);
  // A change of upper and lower case only would find the object itself at the new path, so equal
  // names skip this test.
  if (!sameName(obj, name) && fileExists(to)) return fail(scope.instance, QOR_STS_EXISTS, Msg::ObjectExists, {name});
  if (QORSTS st = notLockedByOther(scope, type, app, db, obj)) return st;
  Lock *l = findLock(scope, type, app, db, obj);
  bool ok;
  if (l) {
    // The lock can only be the user's own here. It gets the new name in the same change as the
    // file; otherwise it would guard a name that no longer exists.
    l->object = name;
    StoreChange change(scope.call.dir);
    change.move(storePath(scope, from), storePath(scope, to));
    change.records(scope.call.data);
    ok = change.commit();
  } else {
    // Without a lock no record names the object, so moving the file is all there is to do.
    ok = makeParentFolders(to) && MoveFileExA(from.c_str(), to.c_str(), 0) != 0;
  }
  return ok ? 0 : fail(scope.instance, QOR_STS_STORE, Msg::ObjectNotRenamed, {obj});
}

// Another user's lock prevents the deletion; the user's own lock goes with the object, so an
// object made later under this name starts unlocked.
QORSTS deleteObject(QORHCTX context, uint32_t type, const char *application, const char *database, const char *object) {
  if (QORSTS st = refuseObjectNames(context, type, application, database, object)) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database), obj = str(object);
  if (QORSTS st = checkObject(scope, type, app, db, obj)) return st;
  if (QORSTS st = mayDesign(scope, app, db)) return st;
  std::string path = objectPath(scope, type, app, db, obj);
  if (!fileExists(path)) return missing(scope, obj, 4);
  if (QORSTS st = notLockedByOther(scope, type, app, db, obj)) return st;
  Lock *l = findLock(scope, type, app, db, obj);
  bool ok;
  if (l) {
    scope.call.data.locks.erase(scope.call.data.locks.begin() + (l - scope.call.data.locks.data()));
    // The file and the list without its lock are stored together. The erase comes first, as
    // records must be given the list in its new state.
    StoreChange change(scope.call.dir);
    change.remove(storePath(scope, path));
    change.records(scope.call.data);
    ok = change.commit();
  } else {
    ok = removeStoreFile(path);
  }
  return ok ? 0 : fail(scope.instance, QOR_STS_STORE, Msg::ObjectNotDeleted, {obj});
}

// Needs reading rights only. The time stamp comes from the file, as no listing record is passed to
// fillInfo.
QORSTS objectInfo(QORHCTX context, uint32_t type, const char *application, const char *database, const char *object,
                  QOROBJINFO **info) {
  if (!info) return QOR_STS_ARGUMENT;
  *info = nullptr;
  if (QORSTS st = refuseObjectNames(context, type, application, database, object)) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database), obj = str(object);
  if (QORSTS st = checkObject(scope, type, app, db, obj)) return st;
  if (QORSTS st = mayRead(scope, app, db)) return st;
  std::string path = objectPath(scope, type, app, db, obj);
  // A lock without its file shows that the object was there, so this case is told apart from a
  // name that never existed.
  if (!fileExists(path) && findLock(scope, type, app, db, obj)) return missingFile(scope.instance, obj);
  if (!fileExists(path)) return missing(scope, obj, 2);
  QOROBJINFO *rec = (QOROBJINFO *)allocBlock(scope.instance, sizeof(QOROBJINFO));
  if (!rec) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  fillInfo(scope, *rec, type, app, db, obj, path);
  *info = rec;
  return 0;
}

// Only an existing object can be locked. On the client folder the checks are made but lockFor
// records nothing.
QORSTS lockObject(QORHCTX context, uint32_t type, const char *application, const char *database, const char *object) {
  if (QORSTS st = refuseObjectNames(context, type, application, database, object)) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database), obj = str(object);
  if (QORSTS st = checkObject(scope, type, app, db, obj)) return st;
  if (QORSTS st = mayDesign(scope, app, db)) return st;
  if (!fileExists(objectPath(scope, type, app, db, obj))) return missing(scope, obj, 4);
  return lockFor(scope, type, app, db, obj);
}

// Does not ask for the right to change the place, nor whether the file exists: who holds a lock
// can give it back even after losing the right or the object. An object that is not locked counts
// as success.
QORSTS unlockObject(QORHCTX context, uint32_t type, const char *application, const char *database, const char *object) {
  if (QORSTS st = refuseObjectNames(context, type, application, database, object)) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database), obj = str(object);
  if (QORSTS st = checkObject(scope, type, app, db, obj)) return st;
  if (scope.local()) return 0;
  Lock *l = findLock(scope, type, app, db, obj);
  if (!l) return 0;
  // A supervisor may release locks of other users; everyone else only their own.
  if (!sameName(l->user, scope.context->user) && !isSupervisor(scope.call.data, scope.context->user))
    return fail(scope.instance, QOR_STS_LOCKED, Msg::ObjectLocked, {obj, l->user});
  return dropLock(scope, l);
}

// A client file's path as the file is named on disk; a file not there yet keeps the path's
// folders and gets its extension in lower case.
std::string clientFileName(const std::string &path) {
  // Without a separator the position is the highest value of its type, and adding 1 wraps to 0, so
  // the name below starts at the beginning of the path.
  const size_t slash = lastSeparator(path);
  const size_t dot = path.rfind('.');  // no trail byte is a dot
  WIN32_FIND_DATAA found;
  // The search returns the name as it is spelled on disk. It can also match by a short 8.3 name,
  // so the result is used only when it equals the name asked for apart from upper and lower case,
  // and is not a folder.
  HANDLE h = FindFirstFileA(path.c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    FindClose(h);
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        lstrcmpiA(found.cFileName, path.c_str() + slash + 1) == 0)
      return path.substr(0, slash + 1) + found.cFileName;
  }
  std::string named = path;
  // Only a dot behind the last separator starts an extension: "C:\c\Plan.OTL" becomes
  // "C:\c\Plan.otl", while "C:\a.b\PLAN" stays as it is. The cast keeps bytes above 127 from
  // reaching tolower as negative numbers.
  for (size_t i = dot + 1; dot != std::string::npos && slash != std::string::npos && dot > slash && i < named.size();
       ++i)
    named[i] = (char)tolower((unsigned char)named[i]);
  return named;
}

// Gives the path whether or not the object or its folders exist, so the names are checked here
// without checkPlace. Contexts on a server are refused, since this path is for files of the client
// folder.
QORSTS localPath(QORHCTX context, uint32_t type, const char *application, const char *database, const char *object,
                 uint16_t create, char **path) {
  if (!path) return QOR_STS_ARGUMENT;
  *path = nullptr;
  if (QORSTS st = refuseObjectNames(context, type, application, database, object)) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (!scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::LocalPathsOnly, {});
  std::string app = str(application), db = str(database), obj = str(object);
  if (!singleBit(type)) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::UnknownObjectType, {});
  Reason why = checkObjectName(app, "application");
  if (why.empty() && !db.empty()) why = checkObjectName(db, "database");
  if (why.empty()) why = checkObjectName(obj);
  if (!why.empty()) return fail(scope.instance, QOR_STS_NAME, why);
  // The application's folder comes first, as the database's lies in it. Folders that exist already
  // are normal, so the results are not looked at.
  if (create) {
    CreateDirectoryA((scope.root + app).c_str(), nullptr);
    if (!db.empty()) CreateDirectoryA(placeDir(scope, app, db).c_str(), nullptr);
  }
  const std::string full = clientFileName(objectPath(scope, type, app, db, obj));
  // One byte more than the length, for the closing zero that the copy below takes along.
  char *block = (char *)allocBlock(scope.instance, full.size() + 1);
  if (!block) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memcpy(block, full.c_str(), full.size() + 1);
  *path = block;
  return 0;
}

// Sets the database that later calls on this context work on. The context is changed only after
// the checks and the load have succeeded, so a failed call leaves the earlier choice in force.
QORSTS setActive(QORHCTX context, const char *application, const char *database, uint16_t *access) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database);
  if (db.empty()) return fail(scope.instance, QOR_STS_NO_DB, Msg::NoDatabaseGiven, {});
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  // The client folder has no grants, so all 16 bits are reported as held.
  uint16_t granted = scope.local() ? 0xFFFF : dbAccessOf(scope.call.data, scope.context->user, app, db);
  // One of the bits 0x0010 and 0x0001 is enough. This is narrower than the test in listDatabases:
  // a database held with 0x0100 alone is listed but cannot be made active.
  if (!(granted & 0x0011)) return fail(scope.instance, QOR_STS_ACCESS, Msg::NoAccess, {scope.context->user, placeName(app, db)});
  // Activating a database loads it (and its application); a failed load activates nothing.
  if (QORSTS st = loadForActivation(scope, app, db)) return st;
  scope.context->application = app;
  scope.context->database = db;
  if (!scope.local()) sessionActivated(scope.call.dir, scope.context->session, app, db);
  // The caller may pass null when the rights are of no interest.
  if (access) *access = granted;
  return 0;
}

}  // namespace

QORFUNC(QORSTS) QorListApplications(QORHCTX context, uint16_t *count, QORAPPNAME **list) {
  QOR_RUN("QorListApplications", listApplications(context, count, list));
}
QORFUNC(QORSTS) QorListDatabases(QORHCTX context, const char *application, uint16_t *count, QORDBNAME **list) {
  QOR_RUN("QorListDatabases", listDatabases(context, application, count, list));
}
QORFUNC(QORSTS) QorListCurrencyDatabases(QORHCTX context, const char *application, uint16_t *count,
                                         QORDBNAME **list) {
  // Same listing as above, with the last argument switching on the test for the currency type.
  QOR_RUN("QorListCurrencyDatabases", listDatabases(context, application, count, list, true));
}
QORFUNC(QORSTS) QorListObjects(QORHCTX context, uint32_t type, const char *application, const char *database,
                               uint16_t *count, QOROBJINFO **list) {
  QOR_RUN("QorListObjects", listObjects(context, type, application, database, count, list));
}
QORFUNC(QORSTS) QorGetAllowedStorageTypes(QORHCTX context, QORSTORAGETYPES **types) {
  QOR_RUN("QorGetAllowedStorageTypes", allowedStorageTypes(context, types));
}
// Every storage type keeps its data the same way in the embedded server.
QORFUNC(QORSTS) QorCreateStorageTypedApplication(QORHCTX context, const char *application, uint16_t storageType) {
  // Types 0 to 2 are accepted and then make no difference; 3 and above are refused before the
  // store is opened.
  QOR_RUN("QorCreateStorageTypedApplication", storageType > 2 ? QOR_STS_ARGUMENT : createApplication(context, application));
}
QORFUNC(QORSTS) QorCreateApplication(QORHCTX context, const char *application) {
  QOR_RUN("QorCreateApplication", createApplication(context, application));
}
QORFUNC(QORSTS) QorCreateDatabase(QORHCTX context, const char *application, const char *database, uint16_t type) {
  QOR_RUN("QorCreateDatabase", createDatabase(context, application, database, type));
}
QORFUNC(QORSTS) QorCopyApplication(QORHCTX source, QORHCTX target, const char *application, const char *newName) {
  QOR_RUN("QorCopyApplication", copyApplication(source, target, application, newName));
}
QORFUNC(QORSTS) QorCopyDatabase(QORHCTX source, QORHCTX target, const char *application, const char *targetApplication,
                                const char *database, const char *newName) {
  QOR_RUN("QorCopyDatabase", copyDatabase(source, target, application, targetApplication, database, newName));
}
QORFUNC(QORSTS) QorRenameApplication(QORHCTX context, const char *application, const char *newName) {
  // The empty database name tells renamePlace to rename the application itself.
  QOR_RUN("QorRenameApplication", renamePlace(context, application, "", newName));
}
QORFUNC(QORSTS) QorRenameDatabase(QORHCTX context, const char *application, const char *database, const char *newName) {
  // A null or empty database name must be stopped here: renamePlace would take it as a request to
  // rename the whole application.
  QOR_RUN("QorRenameDatabase", (database && database[0]) ? renamePlace(context, application, database, newName) : QOR_STS_ARGUMENT);
}
QORFUNC(QORSTS) QorDeleteApplication(QORHCTX context, const char *application) {
  // The empty database name makes deletePlace remove the application with all its databases.
  QOR_RUN("QorDeleteApplication", deletePlace(context, application, ""));
}
QORFUNC(QORSTS) QorDeleteDatabase(QORHCTX context, const char *application, const char *database) {
  // This test keeps a call without a database name from deleting the whole application, which is
  // what an empty name means to deletePlace.
  QOR_RUN("QorDeleteDatabase", (database && database[0]) ? deletePlace(context, application, database) : QOR_STS_ARGUMENT);
}
QORFUNC(QORSTS) QorGetObject(QORHCTX context, uint32_t type, const char *application, const char *database,
                             const char *object, const char *localFile, uint16_t lock) {
  QOR_RUN("QorGetObject", getObject(context, type, application, database, object, localFile, lock));
}
QORFUNC(QORSTS) QorPutObject(QORHCTX context, uint32_t type, const char *application, const char *database,
                             const char *object, const char *localFile, uint16_t unlock) {
  QOR_RUN("QorPutObject", putObject(context, type, application, database, object, localFile, unlock));
}
QORFUNC(QORSTS) QorCopyObject(QORHCTX source, QORHCTX target, uint32_t type, const char *application,
                              const char *database, const char *object, const char *targetApplication,
                              const char *targetDatabase, const char *targetObject) {
  QOR_RUN("QorCopyObject", copyObject(source, target, type, application, database, object, targetApplication,
                                      targetDatabase, targetObject));
}
QORFUNC(QORSTS) QorRenameObject(QORHCTX context, uint32_t type, const char *application, const char *database,
                                const char *object, const char *newName) {
  QOR_RUN("QorRenameObject", renameObject(context, type, application, database, object, newName));
}
QORFUNC(QORSTS) QorDeleteObject(QORHCTX context, uint32_t type, const char *application, const char *database,
                                const char *object) {
  QOR_RUN("QorDeleteObject", deleteObject(context, type, application, database, object));
}
QORFUNC(QORSTS) QorGetObjectInfo(QORHCTX context, uint32_t type, const char *application, const char *database,
                                 const char *object, QOROBJINFO **info) {
  QOR_RUN("QorGetObjectInfo", objectInfo(context, type, application, database, object, info));
}
QORFUNC(QORSTS) QorLockObject(QORHCTX context, uint32_t type, const char *application, const char *database,
                              const char *object) {
  QOR_RUN("QorLockObject", lockObject(context, type, application, database, object));
}
QORFUNC(QORSTS) QorUnlockObject(QORHCTX context, uint32_t type, const char *application, const char *database,
                                const char *object) {
  QOR_RUN("QorUnlockObject", unlockObject(context, type, application, database, object));
}
QORFUNC(QORSTS) QorGetLocalPath(QORHCTX context, uint32_t type, const char *application, const char *database,
                                const char *object, uint16_t create, char **path) {
  QOR_RUN("QorGetLocalPath", localPath(context, type, application, database, object, create, path));
}
QORFUNC(QORSTS) QorSetActive(QORHCTX context, const char *application, const char *database, uint16_t *access) {
  QOR_RUN("QorSetActive", setActive(context, application, database, access));
}
