// Application and database access records of users and groups (what each principal was
// granted and what it may effectively do), calc-script lists and filter names, read and
// stored with the server's checks.
#include "qor_server.h"

#include <cstring>

using namespace qor;

namespace {

// A null argument and an empty string become the same value, which the functions below read as
// "not given", for example all applications when a user is named.
std::string str(const char *text) { return text ? text : ""; }

// The whole value is compared, not its bits. 0x0377 is the one level that contains 0x0200, the bit
// tested below for design rights on an application; 0x0200 alone is refused. Level 0 is valid
// because it removes a grant.
bool validAppLevel(uint16_t level) { return level == 0 || level == 0x0100 || level == 0x0377; }

// Each level holds the bits of the one before it: 0x0117 is 0x0113 plus 0x0004, the bit mayRunCalc
// tests, and 0x0137 adds 0x0020, the bit tested for design rights on a database. Other
// combinations are refused, even if their bits are all known.
bool validDbLevel(uint16_t level) {
  static const uint16_t levels[] = {0x0000, 0x0110, 0x0111, 0x0113, 0x0117, 0x0137};
  for (uint16_t l : levels)
    if (l == level) return true;
  return false;
}

// State shared by the steps of one call. The pointers in principals lead into call.data, so its
// users must not be added, removed or moved while they are in use; the setters below change just
// the grant and calc-script lists.
struct AccessCall {
  ServerCall call;
  QORHINST inst = 0;
  std::string self;
  std::vector<const User *> principals;  // the one asked for, or every user and group
};

// Opens the call and resolves the principal (all of them for none).
QORSTS openAccess(QORHCTX context, const std::string &principal, AccessCall &a) {
  if (QORSTS st = openServerCall(context, a.call)) return st;
  a.inst = a.call.context->instance;
  a.self = a.call.context->user;
  // The setters for grants and listFilters pass an empty name simply to open the call. They do not
  // use the principals collected here; the setters resolve the user of each record themselves.
  if (principal.empty()) {
    for (const User &u : a.call.data.users) a.principals.push_back(&u);
    return 0;
  }
  const User *u = findUser(a.call.data, principal);
  if (!u) return fail(a.inst, QOR_STS_NO_USER, Msg::NoUser, {principal});
  a.principals.push_back(u);
  return 0;
}

// Reading one's own access is free; another's needs user administration, or the
// administration rights on the application (or the database) being read.
QORSTS mayReadAccess(AccessCall &a, const std::string &principal, const std::string &app, const std::string &db) {
  const ServerData &d = a.call.data;
  // An empty principal means everybody, so it must not count as the caller's own name.
  if (!principal.empty() && sameName(principal, a.self)) return 0;
  if (isAdministrator(serverAccessOf(d, a.self))) return 0;
  if (!app.empty() && (appAccessOf(d, a.self, app) & 0x0200)) return 0;
  // Design rights on a database serve here when that database was named. With an application but
  // no database, holding 0x0020 on one of its databases is enough to pass; getDatabaseAccess then
  // narrows the rows with mayReadDbGrants.
  if (!app.empty() && !db.empty() && (dbAccessOf(d, a.self, app, db) & 0x0020)) return 0;
  if (!app.empty() && db.empty())
    for (const std::string &each : listDirs(a.call.dir + "app\\" + app + "\\"))
      if (dbAccessOf(d, a.self, app, each) & 0x0020) return 0;
  return fail(a.inst, QOR_STS_ACCESS, Msg::MayNotReadAccessOf, {a.self, (principal.empty() ? messageFor(Msg::OtherUsers, {}) : principal)});
}

// Administrators and the application's designers see every database's grants; others those
// where they hold design rights, and their own grants where they hold some access.
bool mayReadDbGrants(AccessCall &a, const std::string &principal, const std::string &app, const std::string &db) {
  // Decides on one row, where mayReadAccess decides on the whole request. A caller with 0x0111 on
  // the database gets just their own row, since 0x0111 & 0x0020 is 0; with 0x0137 they get
  // everyone's.
  const ServerData &d = a.call.data;
  if (isAdministrator(serverAccessOf(d, a.self)) || (appAccessOf(d, a.self, app) & 0x0200)) return true;
  uint16_t mine = dbAccessOf(d, a.self, app, db);
  return (mine & 0x0020) || (!principal.empty() && sameName(principal, a.self) && mine != 0);
}

QORSTS checkApp(AccessCall &a, const std::string &app) {
  // The name becomes part of a directory path further down, so its form is checked before
  // dirExists sees it.
  Reason why = checkObjectName(app);
  if (!why.empty()) return fail(a.inst, QOR_STS_NAME, why);
  // Whether an application exists is told only to those who hold something in it.
  if (!isAdministrator(serverAccessOf(a.call.data, a.self)) && !anyAccessIn(a.call.data, a.self, app))
    return fail(a.inst, QOR_STS_ACCESS, Msg::NoAccessToApplication, {a.self, app});
  if (!dirExists(a.call.dir + "app\\" + app)) return fail(a.inst, QOR_STS_NO_APP, Msg::NoApplication, {app});
  return 0;
}

QORSTS checkDb(AccessCall &a, const std::string &app, const std::string &db) {
  // The application is checked first, so a database error is reported only for an application that
  // exists and that the caller may know of.
  if (QORSTS st = checkApp(a, app)) return st;
  Reason why = checkObjectName(db);
  if (!why.empty()) return fail(a.inst, QOR_STS_NAME, why);
  // With an empty principal the "own grants" branch of mayReadDbGrants cannot apply, so the
  // caller's effective access is tested separately. This comes before the directory test: a caller
  // without access gets the same status whether or not the database exists.
  if (!mayReadDbGrants(a, "", app, db) && dbAccessOf(a.call.data, a.self, app, db) == 0)
    return fail(a.inst, QOR_STS_ACCESS, Msg::NoReadAccess, {a.self, app + ":" + db});
  if (!dirExists(a.call.dir + "app\\" + app + "\\" + db))
    return fail(a.inst, QOR_STS_NO_DB, Msg::NoDatabase, {app + ":" + db});
  return 0;
}

// The applications named (one) or all of them.
QORSTS applications(AccessCall &a, const std::string &app, std::vector<std::string> &apps) {
  if (!app.empty()) {
    if (QORSTS st = checkApp(a, app)) return st;
    apps.push_back(app);
    return 0;
  }
  // This listing is not filtered by rights. Each caller has to drop what the user may not see:
  // getApplicationAccess does so with anyAccessIn, getDatabaseAccess with mayReadDbGrants. A new
  // caller needs such a test too.
  apps = listDirs(a.call.dir + "app\\");
  return 0;
}

// Builds one row for each pair of application and principal, including pairs without a grant: for
// an administrator, two applications and three principals give six rows.
QORSTS getApplicationAccess(QORHCTX context, const char *user, const char *application, uint16_t *count,
                            QORAPPACCESS **list) {
  // The pointers are tested before they are written. The outputs are then cleared, so that an
  // early return further down leaves the caller with a count of 0 and a null list.
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  if (QORSTS st = refuseNames(context, {{NameArg::User, user}, {NameArg::Application, application}})) return st;
  std::string principal = str(user), app = str(application);
  // At least one of the two must narrow the request; all users in all applications cannot be asked
  // for.
  if (principal.empty() && app.empty()) return QOR_STS_ARGUMENT;
  AccessCall a;
  if (QORSTS st = openAccess(context, principal, a)) return st;
  // Without an application, another user's access passes this test only for an administrator.
  if (QORSTS st = mayReadAccess(a, principal, app, "")) return st;
  std::vector<std::string> apps;
  if (QORSTS st = applications(a, app, apps)) return st;
  std::vector<QORAPPACCESS> entries;
  const bool administrator = isAdministrator(serverAccessOf(a.call.data, a.self));
  for (const std::string &ap : apps) {
    // Matters when no application was named: users reading their own access are not shown
    // applications in which they hold nothing. A named application has already passed the same
    // test in checkApp.
    if (!administrator && !anyAccessIn(a.call.data, a.self, ap)) continue;
    for (const User *p : a.principals) {
      QORAPPACCESS e = {};
      copyField(e.user, sizeof e.user, p->name);
      copyField(e.application, sizeof e.application, ap);
      // This is the value setApplicationAccess compares with, so a row read here and sent back
      // unchanged is passed over there. The effective level goes into maxAccess, which the setter
      // does not read.
      e.access = ownAppAccess(a.call.data, p->name, ap);
      e.maxAccess = appAccessOf(a.call.data, p->name, ap);
      entries.push_back(e);
    }
  }
  return handOut(a.inst, entries, count, list);
}

QORSTS getDatabaseAccess(QORHCTX context, const char *user, const char *application, const char *database,
                         uint16_t *count, QORDBACCESS **list) {
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  if (QORSTS st = refuseNames(context, {{NameArg::User, user}, {NameArg::Application, application},
                                        {NameArg::Database, database}}))
    return st;
  std::string principal = str(user), app = str(application), db = str(database);
  // A database name means something only within an application, so a database without one is
  // refused, as is a request that names neither user nor application.
  if ((principal.empty() && app.empty()) || (app.empty() && !db.empty())) return QOR_STS_ARGUMENT;
  AccessCall a;
  if (QORSTS st = openAccess(context, principal, a)) return st;
  if (!db.empty())
    if (QORSTS st = checkDb(a, app, db)) return st;
  if (QORSTS st = mayReadAccess(a, principal, app, db)) return st;
  std::vector<std::string> apps;
  if (QORSTS st = applications(a, app, apps)) return st;
  std::vector<QORDBACCESS> entries;
  for (const std::string &ap : apps) {
    // A named database has passed checkDb already and is used as it is; otherwise the databases
    // are listed afresh for each application.
    std::vector<std::string> dbs = db.empty() ? listDirs(a.call.dir + "app\\" + ap + "\\") : std::vector<std::string>(1, db);
    for (const std::string &d : dbs) {
      for (const User *p : a.principals) {
        // Rows the caller may not see are left out without an error. Take an application with two
        // databases and three principals, where the caller, one of them, holds 0x0137 on the first
        // and 0x0111 on the second: asking for everyone yields three rows for the first and one
        // for the second.
        if (!mayReadDbGrants(a, p->name, ap, d)) continue;
        QORDBACCESS e = {};
        copyField(e.user, sizeof e.user, p->name);
        copyField(e.application, sizeof e.application, ap);
        copyField(e.database, sizeof e.database, d);
        e.access = ownDbAccess(a.call.data, p->name, ap, d);
        e.maxAccess = dbAccessOf(a.call.data, p->name, ap, d);
        // The filter is held in the grant record itself. setDatabaseAccess replaces the record for
        // a user, application and database instead of adding a second, so one match is expected.
        // Without a match the field stays empty from the initialisation above.
        for (const DbAccess &g : a.call.data.dbAccess)
          if (sameName(g.user, p->name) && sameName(g.application, ap) && sameName(g.database, d))
            copyField(e.filter, sizeof e.filter, g.filter);
        entries.push_back(e);
      }
    }
  }
  return handOut(a.inst, entries, count, list);
}

// An empty result means either no record or a record without a filter; setDatabaseAccess treats
// the two alike when it looks for changes.
std::string ownFilter(const ServerData &d, const std::string &principal, const std::string &app, const std::string &db) {
  for (const DbAccess &g : d.dbAccess)
    if (sameName(g.user, principal) && sameName(g.application, app) && sameName(g.database, db)) return g.filter;
  return std::string();
}

// Checks one record's principal; *skip when the record is left alone (a supervisor's).
QORSTS recordPrincipal(AccessCall &a, const char *field, size_t size, uint16_t level, const User **p, bool *skip) {
  std::string name = fieldText(field, size);
  *p = findUser(a.call.data, name);
  // An unknown name fails the whole call. As the setters apply grants only after their checking
  // loop, nothing from the list has been changed by then.
  if (!*p) return fail(a.inst, QOR_STS_NO_USER, Msg::NoUser, {name});
  *skip = level == QOR_ACCESS_SUPERVISOR || (*p)->access == QOR_ACCESS_SUPERVISOR;
  return 0;
}

// Works in two passes: the first checks every record and collects the real changes, the second
// applies them and saves once. An error in the last record therefore leaves the earlier ones
// unapplied.
QORSTS setApplicationAccess(QORHCTX context, uint16_t count, const QORAPPACCESS *list) {
  if (count && !list) return QOR_STS_ARGUMENT;
  AccessCall a;
  if (QORSTS st = openAccess(context, "", a)) return st;
  std::vector<AppAccess> grants;
  for (uint16_t i = 0; i < count; ++i) {
    const QORAPPACCESS &r = list[i];
    const User *p = nullptr;
    bool skip = false;
    std::string app = fieldText(r.application, sizeof r.application);
    if (QORSTS st = recordPrincipal(a, r.user, sizeof r.user, r.access, &p, &skip)) return st;
    if (QORSTS st = checkApp(a, app)) return st;
    // Unchanged records pass before the rights test, so a caller can send back a complete list in
    // which just the rows they may grant were altered. The comparison is with the stored grants,
    // not with earlier records of the same list.
    if (r.access == ownAppAccess(a.call.data, p->name, app)) continue;
    if (!(appAccessOf(a.call.data, a.self, app) & 0x0200))
      return fail(a.inst, QOR_STS_ACCESS, Msg::MayNotGrantApplication, {a.self, app});
    // Tested after the rights, so changing a supervisor's record without design rights is an error
    // and not a silent skip. The level of a skipped record is not validated.
    if (skip) continue;
    if (!validAppLevel(r.access)) return fail(a.inst, QOR_STS_ARGUMENT, Msg::UnknownApplicationAccess, {});
    grants.push_back({p->name, app, r.access});
  }
  ServerData &d = a.call.data;
  // Each change removes the old record for its user and application, then adds the new one. If two
  // changes name the same pair, the later wins: with 0x0377 stored, 0x0100 followed by 0 ends with
  // no record.
  for (const AppAccess &g : grants) {
    std::vector<AppAccess> kept;
    for (const AppAccess &x : d.appAccess)
      if (!(sameName(x.user, g.user) && sameName(x.application, g.application))) kept.push_back(x);
    if (g.access) kept.push_back(g);
    d.appAccess.swap(kept);
  }
  // If every record was unchanged or skipped, nothing is written or logged. Otherwise the log gets
  // the number of changes, not of records received: five records with three unchanged and one
  // skipped are logged as 1.
  if (grants.empty()) return 0;
  if (!saveSecurity(a.call.dir, d)) return fail(a.inst, QOR_STS_STORE, Msg::AccessNotStored, {});
  appendLog(serverLogPath(a.call.context->server), Msg::LogApplicationAccessStored, {std::to_string(grants.size()), a.self});
  return 0;
}

// Follows the same two passes as setApplicationAccess, but a grant here also carries a filter,
// which counts in the comparison, the checks and the removal.
QORSTS setDatabaseAccess(QORHCTX context, uint16_t count, const QORDBACCESS *list) {
  if (count && !list) return QOR_STS_ARGUMENT;
  AccessCall a;
  if (QORSTS st = openAccess(context, "", a)) return st;
  std::vector<DbAccess> grants;
  for (uint16_t i = 0; i < count; ++i) {
    const QORDBACCESS &r = list[i];
    const User *p = nullptr;
    bool skip = false;
    std::string app = fieldText(r.application, sizeof r.application), db = fieldText(r.database, sizeof r.database);
    std::string filter = fieldText(r.filter, sizeof r.filter);
    if (QORSTS st = recordPrincipal(a, r.user, sizeof r.user, r.access, &p, &skip)) return st;
    if (QORSTS st = checkDb(a, app, db)) return st;
    // Both level and filter must match for a record to count as unchanged, so assigning another
    // filter at the same level is stored and needs design rights.
    if (r.access == ownDbAccess(a.call.data, p->name, app, db) && sameName(filter, ownFilter(a.call.data, p->name, app, db)))
      continue;
    if (!(dbAccessOf(a.call.data, a.self, app, db) & 0x0020))
      return fail(a.inst, QOR_STS_ACCESS, Msg::MayNotGrantDatabase, {a.self, app + ":" + db});
    if (skip) continue;
    if (!validDbLevel(r.access)) return fail(a.inst, QOR_STS_ARGUMENT, Msg::UnknownDatabaseAccess, {});
    // An empty name means no filter and skips both filter checks. Any other must be well formed
    // and exist on this very database, so a filter of the same name on another database does not
    // serve.
    Reason why = filter.empty() ? Reason() : checkUserName(filter);
    if (!why.empty()) return fail(a.inst, QOR_STS_NAME, why);
    if (!filter.empty() && !filterExists(a.call.data, app, db, filter))
      return fail(a.inst, QOR_STS_NO_FILTER, Msg::NoFilterOn, {filter, app + ":" + db});
    grants.push_back({p->name, app, db, r.access, filter});
  }
  ServerData &d = a.call.data;
  for (const DbAccess &g : grants) {
    std::vector<DbAccess> kept;
    for (const DbAccess &x : d.dbAccess)
      if (!(sameName(x.user, g.user) && sameName(x.application, g.application) && sameName(x.database, g.database)))
        kept.push_back(x);
    // A record with level 0 is kept if it names a filter. To remove it entirely, a caller must
    // send level 0 and an empty filter.
    if (g.access || !g.filter.empty()) kept.push_back(g);
    d.dbAccess.swap(kept);
  }
  if (grants.empty()) return 0;
  if (!saveSecurity(a.call.dir, d)) return fail(a.inst, QOR_STS_STORE, Msg::AccessNotStored, {});
  appendLog(serverLogPath(a.call.context->server), Msg::LogDatabaseAccessStored, {std::to_string(grants.size()), a.self});
  return 0;
}

// Null means that no list was stored, which getCalcList and mayRunCalc both read as "all scripts",
// unlike a stored list without names. The pointer leads into d.calcLists and does not outlast a
// change to that vector.
const CalcList *findCalcList(const ServerData &d, const std::string &user, const std::string &app, const std::string &db) {
  for (const CalcList &c : d.calcLists)
    if (sameName(c.user, user) && sameName(c.application, app) && sameName(c.database, db)) return &c;
  return nullptr;
}

QORSTS getCalcList(QORHCTX context, const char *user, const char *application, const char *database,
                   uint8_t *allCalcs, uint16_t *count, QORCALCNAME **list) {
  if (!allCalcs || !count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  if (QORSTS st = refuseNames(context, {{NameArg::User, user}, {NameArg::Application, application},
                                        {NameArg::Database, database}}))
    return st;
  std::string principal = str(user), app = str(application), db = str(database);
  // A list belongs to one principal, so there is no form for all of them. This test also
  // guarantees that principals[0] exists further down.
  if (principal.empty()) return QOR_STS_ARGUMENT;
  AccessCall a;
  if (QORSTS st = openAccess(context, principal, a)) return st;
  if (QORSTS st = checkDb(a, app, db)) return st;
  if (QORSTS st = mayReadAccess(a, principal, app, db)) return st;
  const CalcList *c = findCalcList(a.call.data, a.principals[0]->name, app, db);
  *allCalcs = c ? c->all : 1;
  std::vector<QORCALCNAME> entries;
  // The stored names are returned even when the "all" flag is set, though mayRunCalc does not
  // consult them then.
  if (c) {
    for (const std::string &n : c->names) {
      entries.emplace_back();
      copyField(entries.back().name, sizeof entries.back().name, n);
    }
  }
  return handOut(a.inst, entries, count, list);
}

// Replaces the principal's whole list for the database; names cannot be added singly. A caller who
// wants to extend a list has to read it and send it back complete.
QORSTS setCalcList(QORHCTX context, const char *user, const char *application, const char *database, uint8_t allCalcs,
                   uint16_t count, const QORCALCNAME *list) {
  if (QORSTS st = refuseNames(context, {{NameArg::User, user}, {NameArg::Application, application},
                                        {NameArg::Database, database}}))
    return st;
  if (count && !list) return QOR_STS_ARGUMENT;
  std::string principal = str(user), app = str(application), db = str(database);
  if (principal.empty()) return QOR_STS_ARGUMENT;
  AccessCall a;
  if (QORSTS st = openAccess(context, principal, a)) return st;
  if (QORSTS st = checkDb(a, app, db)) return st;
  if (!(dbAccessOf(a.call.data, a.self, app, db) & 0x0020))
    return fail(a.inst, QOR_STS_ACCESS, Msg::MayNotSetCalcScripts, {a.self, app + ":" + db});
  CalcList c;
  c.user = a.principals[0]->name;
  c.application = app;
  c.database = db;
  // Any non-zero value is stored as 1.
  c.all = allCalcs ? 1 : 0;
  // Names are checked for form, not for whether such a script exists. Repeated names, as sameName
  // compares them, are stored once in the spelling that came first. A malformed name ends the call
  // before the stored lists are touched.
  for (uint16_t i = 0; i < count; ++i) {
    std::string name = fieldText(list[i].name, sizeof list[i].name);
    Reason why = checkObjectName(name);
    if (!why.empty()) return fail(a.inst, QOR_STS_NAME, why);
    bool seen = false;
    for (const std::string &n : c.names) seen = seen || sameName(n, name);
    if (!seen) c.names.push_back(name);
  }
  ServerData &d = a.call.data;
  std::vector<CalcList> kept;
  for (const CalcList &x : d.calcLists)
    if (!(sameName(x.user, c.user) && sameName(x.application, app) && sameName(x.database, db))) kept.push_back(x);
  // The list is stored even when it is empty. With the flag at 0 and no names it permits no script
  // through this principal, whereas dropping the record would permit all of them.
  kept.push_back(c);
  d.calcLists.swap(kept);
  if (!saveSecurity(a.call.dir, d)) return fail(a.inst, QOR_STS_STORE, Msg::CalcListsNotStored, {});
  appendLog(serverLogPath(a.call.context->server), Msg::LogCalcScriptsStored, {c.user, app + ":" + db, a.self});
  return 0;
}

QORSTS listFilters(QORHCTX context, const char *application, const char *database, uint16_t *count, QORFILTERNAME **list) {
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  std::string app = str(application), db = str(database);
  AccessCall a;
  if (QORSTS st = openAccess(context, "", a)) return st;
  if (QORSTS st = checkDb(a, app, db)) return st;
  // The effective level needs 0x0001 here: 0x0110 is refused although it was enough for checkDb,
  // while 0x0111 passes.
  if (!isAdministrator(serverAccessOf(a.call.data, a.self)) && !(dbAccessOf(a.call.data, a.self, app, db) & 0x0001))
    return fail(a.inst, QOR_STS_ACCESS, Msg::MayNotListFilters, {a.self, app + ":" + db});
  std::vector<QORFILTERNAME> entries;
  for (const Filter &f : a.call.data.filters) {
    if (!sameName(f.application, app) || !sameName(f.database, db)) continue;
    entries.emplace_back();
    copyField(entries.back().name, sizeof entries.back().name, f.name);
  }
  return handOut(a.inst, entries, count, list);
}

}  // namespace

namespace qor {

bool mayRunCalc(const ServerData &data, const std::string &user, const std::string &application,
                const std::string &database, const std::string &script, bool scriptHere) {
  uint16_t access = dbAccessOf(data, user, application, database);
  // Design rights on the database run any script, whatever the lists say.
  if (access & 0x0020) return true;
  if (!(access & 0x0004)) return false;
  // One principal that permits the script is enough, but each list counts only together with that
  // principal's own 0x0004. If the user's own grant is 0x0111 and another of their principals
  // holds 0x0117 with a list naming one script, just that script may run: the user's lack of a
  // list does not open all, because their own grant is passed over first.
  for (const std::string &p : principalsOf(data, user)) {
    if (!(ownDbAccess(data, p, application, database) & 0x0004)) continue;
    const CalcList *c = findCalcList(data, p, application, database);
    if (!c || c->all) return true;
    // A listed name is a script of this database, not a namesake elsewhere.
    for (const std::string &n : c->names)
      if (scriptHere && sameName(n, script)) return true;
  }
  return false;
}

}  // namespace qor

// The exported functions hold no logic: each passes its arguments unchanged to its counterpart
// above through QOR_RUN, together with its own name as text. Checks and changes of behaviour
// belong in the counterparts.
QORFUNC(QORSTS) QorGetApplicationAccess(QORHCTX context, const char *user, const char *application,
                                        uint16_t *count, QORAPPACCESS **list) {
  QOR_RUN("QorGetApplicationAccess", getApplicationAccess(context, user, application, count, list));
}
QORFUNC(QORSTS) QorGetDatabaseAccess(QORHCTX context, const char *user, const char *application,
                                     const char *database, uint16_t *count, QORDBACCESS **list) {
  QOR_RUN("QorGetDatabaseAccess", getDatabaseAccess(context, user, application, database, count, list));
}
// A count of 0 is accepted even with a null list; the call is still opened, so its errors are
// reported, but nothing is stored.
QORFUNC(QORSTS) QorSetApplicationAccess(QORHCTX context, uint16_t count, const QORAPPACCESS *list) {
  QOR_RUN("QorSetApplicationAccess", setApplicationAccess(context, count, list));
}
QORFUNC(QORSTS) QorSetDatabaseAccess(QORHCTX context, uint16_t count, const QORDBACCESS *list) {
  QOR_RUN("QorSetDatabaseAccess", setDatabaseAccess(context, count, list));
}
QORFUNC(QORSTS) QorGetCalcList(QORHCTX context, const char *user, const char *application, const char *database,
                               uint8_t *allCalcs, uint16_t *count, QORCALCNAME **list) {
  QOR_RUN("QorGetCalcList", getCalcList(context, user, application, database, allCalcs, count, list));
}
QORFUNC(QORSTS) QorSetCalcList(QORHCTX context, const char *user, const char *application, const char *database,
                               uint8_t allCalcs, uint16_t count, const QORCALCNAME *list) {
  QOR_RUN("QorSetCalcList", setCalcList(context, user, application, database, allCalcs, count, list));
}
QORFUNC(QORSTS) QorListFilters(QORHCTX context, const char *application, const char *database, uint16_t *count,
                               QORFILTERNAME **list) {
  QOR_RUN("QorListFilters", listFilters(context, application, database, count, list));
}
