// Users and groups of a server: records, creation, deletion, renaming, access words,
// passwords and group membership, with the server's own checks of who may do what.
#include "qor_server.h"

#include <cstring>

#include "adm_text.h"

using namespace qor;

namespace {

std::string str(const char *text) { return text ? text : ""; }

// Kind 2 is a group and any other value reads as a user. The result is a key for wordFor, not yet
// the text shown.
const char *kindName(uint16_t kind) { return kind == 2 ? "group" : "user"; }

// What an administrator does to a principal, as the refusals name it ("delete user kim").
std::string doingTo(const std::string &verb, const std::string &kind, const std::string &name) {
  // The verb is compared letter by letter, so callers must pass exactly these texts. Any other
  // verb, such as the "change" that setUser passes, ends in the general wording of the last line.
  if (verb == "delete") return messageFor(Msg::DoDelete, {kind, name});
  if (verb == "rename") return messageFor(Msg::DoRename, {kind, name});
  if (verb == "set the password of") return messageFor(Msg::DoSetPassword, {kind, name});
  if (verb == "change the membership of") return messageFor(Msg::DoChangeMembership, {kind, name});
  if (verb == "change the authentication of") return messageFor(Msg::DoChangeAuthentication, {kind, name});
  return messageFor(Msg::DoChange, {kind, name});
}

// A server call with the caller's effective server access.
struct Admin {
  // The changes are made in call.data, in memory, and reach the store only through commit.
  // Returning early therefore drops them.
  ServerCall call;
  QORHINST inst = 0;
  std::string self;
  uint16_t access = 0;
  // Whether a supervisor existed before the change; commit compares it with the state after.
  bool hadSupervisor = false;
  // Supervisor is tested as a whole value, not bit by bit, so a word with only some of its bits
  // does not count.
  bool supervisor() const { return access == QOR_ACCESS_SUPERVISOR; }
};

QORSTS openAdmin(QORHCTX context, Admin &a) {
  if (QORSTS st = openServerCall(context, a.call)) return st;
  a.inst = a.call.context->instance;
  a.self = a.call.context->user;
  a.access = serverAccessOf(a.call.data, a.self);
  // Must be read here, before any caller edits the data; later it would describe the changed state
  // and commit could not notice the loss.
  a.hadSupervisor = hasSupervisor(a.call.data);
  return 0;
}

QORSTS needAdministrator(Admin &a, const std::string &what) {
  if (isAdministrator(a.access)) return 0;
  return fail(a.inst, QOR_STS_ACCESS, Msg::NotAdministrator, {a.self, what});
}

// The principal must exist; *found receives it.
QORSTS findPrincipal(Admin &a, const std::string &name, User **found) {
  *found = editUser(a.call.data, name);
  // The pointer leads into the call's own data, so edits through it are what commit stores. It
  // must not be used once that user has been erased.
  if (*found) return 0;
  // Explains the failure: a name that could not belong to anyone is reported as malformed, and
  // only a well-formed one as an unknown user.
  Reason why = checkUserName(name);
  if (!why.empty()) return fail(a.inst, QOR_STS_NAME, why);
  return fail(a.inst, QOR_STS_NO_USER, Msg::NoUser, {name});
}

// Administrators may change users and groups, but only a supervisor changes a supervisor
// (by its own word or through a group) or the supervisors' group.
QORSTS mayChange(Admin &a, const User &target, const std::string &what) {
  if (QORSTS st = needAdministrator(a, doingTo(what, wordFor(kindName(target.kind)), target.name))) return st;
  // isSupervisor is asked by name, so a user who is supervisor only through a group is covered as
  // well as one with the word itself.
  if (isSupervisor(a.call.data, target.name) && !a.supervisor())
    return fail(a.inst, QOR_STS_ACCESS, Msg::OnlySupervisorMay, {doingTo(what, wordFor("the supervisor"), target.name)});
  return 0;
}

// The target holds a right, at the server or in an application or database, that the
// administrator lacks there (its groups' rights included).
bool holdsMoreThan(Admin &a, const User &target) {
  const ServerData &d = a.call.data;
  uint16_t word = serverAccessOf(d, target.name);
  // Any bit the target has and the administrator lacks is enough: with 0x0030 against 0x0010 the
  // rest is 0x0020, so the target holds more. The supervisor's value is tested separately.
  if (word == QOR_ACCESS_SUPERVISOR || (word & ~a.access)) return true;
  // Grants are stored under the principal that received them, so those of the target's groups are
  // looked up under the group names. Each is compared with the administrator's effective rights in
  // that same application or database, and a grant without rights is passed over.
  for (const std::string &p : principalsOf(d, target.name)) {
    for (const AppAccess &g : d.appAccess)
      if (g.access && sameName(g.user, p) && (g.access & ~appAccessOf(d, a.self, g.application))) return true;
    for (const DbAccess &g : d.dbAccess)
      if (g.access && sameName(g.user, p) && (g.access & ~dbAccessOf(d, a.self, g.application, g.database)))
        return true;
  }
  return false;
}

// Resetting a password, renaming or deleting a user would let an administrator log in as
// (or take the place of) someone holding more: only a supervisor may do it to such a user.
QORSTS mayTakeOver(Admin &a, const User &target, const std::string &what) {
  if (QORSTS st = mayChange(a, target, what)) return st;
  // A group passes here, since nobody logs in as one; deletePrincipal makes its own comparison for
  // groups. A supervisor skips the search through the grants.
  if (a.supervisor() || target.kind != 1 || !holdsMoreThan(a, target)) return 0;
  return fail(a.inst, QOR_STS_ACCESS, Msg::OnlySupervisorMayHolder,
              {doingTo(what, wordFor("user"), target.name), a.self});
}

// Passing the user being renamed as renamed lets a new name that still finds that same user
// through. Creation passes null, so every match is a conflict.
QORSTS checkNewName(Admin &a, const std::string &name, const User *renamed) {
  Reason why = checkUserName(name);
  if (!why.empty()) return fail(a.inst, QOR_STS_NAME, why);
  // Users and groups share one set of names: the search is not limited to a kind, and the message
  // says which kind already has the name.
  const User *other = findUser(a.call.data, name);
  if (other && other != renamed)
    return fail(a.inst, QOR_STS_EXISTS, Msg::NameTaken, {name, wordFor(kindName(other->kind)), other->name});
  return 0;
}

// Stores the changed security unless it would leave no supervisor who can log in.
QORSTS commit(Admin &a, const std::string &logText) {
  // Compared with the state at opening, so a server that had no supervisor to begin with can still
  // be changed. The test stands before the store is touched, and the refused change is lost with
  // the call's data.
  if (a.hadSupervisor && !hasSupervisor(a.call.data))
    return fail(a.inst, QOR_STS_LAST_SUPERVISOR, Msg::LastSupervisor, {});
  StoreChange change(a.call.dir);
  change.records(a.call.data);
  if (!change.commit())
    return fail(a.inst, QOR_STS_STORE, Msg::UsersNotStored, {a.call.context->server});
  // Logged only after the store has accepted the change, so the log has no entry for a change that
  // failed.
  appendLog(serverLogPath(a.call.context->server), Msg::LogDoneBy, {logText, a.self});
  return 0;
}

// The access word is passed in because callers differ: getUser gives the effective one, the lists
// and getExtUser the user's own. Salt and hash are not copied to the record.
void fillRecord(QORUSERINFO &rec, const User &u, uint16_t access) {
  memset(&rec, 0, sizeof rec);
  copyField(rec.name, sizeof rec.name, u.name);
  rec.kind = u.kind;
  rec.access = access;
  rec.inactive = u.inactive;
  rec.passwordFlag = u.passwordFlag;
}

// Everyone may read their own record; others need an administrator. Callers ask this before
// findPrincipal, so someone without the right gets the same refusal whether or not the name
// exists.
QORSTS mayRead(Admin &a, const std::string &name) {
  if (sameName(name, a.self) || isAdministrator(a.access)) return 0;
  return fail(a.inst, QOR_STS_ACCESS, Msg::MayNotReadRecordOf, {a.self, name});
}

QORSTS getUser(QORHCTX context, const char *name, QORUSERINFO **info) {
  if (QORSTS st = refuseNames(context, {{NameArg::User, name}})) return st;
  if (!name || !info) return QOR_STS_ARGUMENT;
  *info = nullptr;
  Admin a;
  User *u = nullptr;
  if (QORSTS st = openAdmin(context, a)) return st;
  if (QORSTS st = mayRead(a, name)) return st;
  if (QORSTS st = findPrincipal(a, name, &u)) return st;
  QORUSERINFO *rec = (QORUSERINFO *)allocBlock(a.inst, sizeof(QORUSERINFO));
  if (!rec) return fail(a.inst, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  // The effective word, with what the user's groups add. It can be wider than the stored word that
  // setUser compares with and replaces.
  fillRecord(*rec, *u, serverAccessOf(a.call.data, u->name));
  *info = rec;
  return 0;
}

QORSTS getExtUser(QORHCTX context, const char *name, QOREXTUSERINFO **info) {
  if (QORSTS st = refuseNames(context, {{NameArg::User, name}})) return st;
  if (!name || !info) return QOR_STS_ARGUMENT;
  *info = nullptr;
  Admin a;
  User *u = nullptr;
  if (QORSTS st = openAdmin(context, a)) return st;
  if (QORSTS st = mayRead(a, name)) return st;
  if (QORSTS st = findPrincipal(a, name, &u)) return st;
  QOREXTUSERINFO *rec = (QOREXTUSERINFO *)allocBlock(a.inst, sizeof(QOREXTUSERINFO));
  if (!rec) return fail(a.inst, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memset(rec, 0, sizeof *rec);
  // The user's own stored word, without the rights of its groups.
  fillRecord(rec->user, *u, u->access);
  rec->authKind = u->authKind;
  copyField(rec->protocol, sizeof rec->protocol, u->protocol);
  copyField(rec->connection, sizeof rec->connection, u->connection);
  *info = rec;
  return 0;
}

// Serves both lists; kind decides which principals appear. The outputs are cleared first, so a
// later failure leaves a count of 0 and a null list.
QORSTS listPrincipals(QORHCTX context, uint16_t kind, const char *application, const char *database, uint16_t *count,
                      QORUSERINFO **list) {
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Admin a;
  if (QORSTS st = openAdmin(context, a)) return st;
  if (QORSTS st = needAdministrator(a, kind == 2 ? messageFor(Msg::DoListGroups, {}) : messageFor(Msg::DoListUsers, {})))
    return st;
  std::string app = str(application), db = str(database);
  std::vector<QORUSERINFO> entries;
  for (const User &u : a.call.data.users) {
    if (u.kind != kind) continue;
    // An application alone keeps those with any access in it; with a database, only those with
    // access to that database. Without an application nothing is filtered, even when a database is
    // named.
    if (!app.empty() && !(db.empty() ? anyAccessIn(a.call.data, u.name, app) : dbAccessOf(a.call.data, u.name, app, db) != 0))
      continue;
    entries.emplace_back();
    fillRecord(entries.back(), u, u.access);
  }
  return handOut(a.inst, entries, count, list);
}

QORSTS createPrincipal(QORHCTX context, uint16_t kind, const char *name, const char *password) {
  if (QORSTS st = refuseNames(context, {{NameArg::User, name}})) return st;
  if (!name || (kind == 1 && !password)) return QOR_STS_ARGUMENT;
  // Hashed before the store is locked (see setPassword).
  User u;
  u.name = name;
  u.kind = kind;
  u.id = newUserId();
  // An unacceptable password is only noted here and reported after the access and name checks, so
  // a caller without the right gets the access refusal and not advice about the password.
  Reason why = kind == 1 ? checkPassword(password) : Reason();
  if (why.empty() && kind == 1 && !hashPassword(password, u)) {
    // No server call is open yet, so the instance for the message comes from the context. A
    // context that cannot be found gives the bare code.
    Context *c = findContext(context);
    return c ? fail(c->instance, QOR_STS_STORE, Msg::PasswordNotHashed, {}) : QOR_STS_CONTEXT;
  }
  Admin a;
  if (QORSTS st = openAdmin(context, a)) return st;
  if (QORSTS st = needAdministrator(a, kind == 2 ? messageFor(Msg::DoCreateGroups, {}) : messageFor(Msg::DoCreateUsers, {})))
    return st;
  if (QORSTS st = checkNewName(a, name, nullptr)) return st;
  if (!why.empty()) return fail(a.inst, QOR_STS_NAME, why);
  // The first change to the data. Every check stands before it, and commit alone makes it last.
  a.call.data.users.push_back(u);
  return commit(a, kind == 2 ? messageFor(Msg::LogGroupCreated, {name}) : messageFor(Msg::LogUserCreated, {name}));
}

// The protocol (1 to 255 bytes) and connection text (up to 2048) of an external
// authentication: well-formed text without control characters; "" when they are.
Reason checkExternal(const char *protocol, const char *connection) {
  const size_t p = strlen(protocol), c = strlen(connection);
  // The sizes include the closing NUL, so a length equal to the size is already too long. The
  // connection text may be empty, the protocol may not.
  if (p == 0 || p >= QOR_EXT_PROTOCOL_SIZE) return {Msg::ProtocolLength, {}};
  if (c >= QOR_EXT_CONNECTION_SIZE) return {Msg::ConnectionTooLong, {}};
  if (!admTextIsValid(protocol, p) || !admTextIsValid(connection, c))
    return {Msg::AuthenticationControlCharacters, {}};
  return {};
}

// Keeps one rule: a user has either an external authority or password data, not both. Clearing the
// iterations, salt and hash leaves no old password to return to, and setPassword does the reverse.
void makeExternal(User &u, const char *protocol, const char *connection) {
  u.authKind = 1;
  u.protocol = protocol;
  u.connection = connection;
  u.iterations = 0;
  u.salt.clear();
  u.hash.clear();
}

// A new user checked by an external authority: no password is kept for it.
QORSTS createExtUser(QORHCTX context, const char *name, const char *protocol, const char *connection) {
  if (QORSTS st = refuseNames(context, {{NameArg::User, name}})) return st;
  if (!name || !protocol || !connection) return QOR_STS_ARGUMENT;
  Admin a;
  if (QORSTS st = openAdmin(context, a)) return st;
  if (QORSTS st = needAdministrator(a, messageFor(Msg::DoCreateUsers, {}))) return st;
  if (QORSTS st = checkNewName(a, name, nullptr)) return st;
  // Checked only after the caller's right and the name, so those refusals come first.
  Reason why = checkExternal(protocol, connection);
  if (!why.empty()) return fail(a.inst, QOR_STS_NAME, why);
  User u;
  u.name = name;
  u.id = newUserId();
  makeExternal(u, protocol, connection);
  a.call.data.users.push_back(u);
  return commit(a, messageFor(Msg::LogExtUserCreated, {name}));
}

// Switching a user to an external authority drops the password it had: like resetting a
// password, it needs user administration and may not take over someone holding more.
QORSTS setExternal(QORHCTX context, const char *name, const char *protocol, const char *connection) {
  if (QORSTS st = refuseNames(context, {{NameArg::User, name}})) return st;
  if (!name || !protocol || !connection) return QOR_STS_ARGUMENT;
  Admin a;
  User *u = nullptr;
  if (QORSTS st = openAdmin(context, a)) return st;
  if (QORSTS st = findPrincipal(a, name, &u)) return st;
  // Groups do not log in, so they have no authentication to switch.
  if (u->kind != 1) return fail(a.inst, QOR_STS_ARGUMENT, Msg::GroupNoAuthentication, {u->name});
  if (QORSTS st = mayTakeOver(a, *u, "change the authentication of")) return st;
  Reason why = checkExternal(protocol, connection);
  if (!why.empty()) return fail(a.inst, QOR_STS_NAME, why);
  makeExternal(*u, protocol, connection);
  return commit(a, messageFor(Msg::LogUserSetExternal, {u->name}));
}

// Removes the entries the predicate accepts and keeps the order of the rest. It works on copies
// and swaps them in at the end, so the predicate sees an unchanged list.
template <typename T, typename Pred>
void eraseIf(std::vector<T> &v, Pred pred) {
  std::vector<T> kept;
  for (const T &x : v)
    if (!pred(x)) kept.push_back(x);
  v.swap(kept);
}

QORSTS deletePrincipal(QORHCTX context, const char *name) {
  if (QORSTS st = refuseNames(context, {{NameArg::User, name}})) return st;
  if (!name) return QOR_STS_ARGUMENT;
  Admin a;
  User *u = nullptr;
  if (QORSTS st = openAdmin(context, a)) return st;
  if (QORSTS st = findPrincipal(a, name, &u)) return st;
  if (QORSTS st = mayTakeOver(a, *u, "delete")) return st;
  // A group's rights are its members': deleting it takes away what the administrator lacks.
  if (!a.supervisor() && u->kind == 2 && holdsMoreThan(a, *u))
    return fail(a.inst, QOR_STS_ACCESS, Msg::OnlySupervisorDeletesGroup, {u->name, a.self});
  // Copied before the erasing, since u points into the list that shrinks next and must not be used
  // after that.
  std::string gone = u->name, what = wordFor(kindName(u->kind));
  ServerData &d = a.call.data;
  // The name must vanish from every list that refers to principals. An entry left behind would
  // pass its rights, memberships or locks to whoever is next created under the same name.
  d.users.eraseIf([&](const User &x) { return sameName(x.name, gone); });
  eraseIf(d.appAccess, [&](const AppAccess &x) { return sameName(x.user, gone); });
  eraseIf(d.dbAccess, [&](const DbAccess &x) { return sameName(x.user, gone); });
  // The name is looked for on both sides, so one line removes a user's memberships as well as a
  // group's members.
  eraseIf(d.members, [&](const Member &x) { return sameName(x.user, gone) || sameName(x.group, gone); });
  eraseIf(d.calcLists, [&](const CalcList &x) { return sameName(x.user, gone); });
  eraseIf(d.locks, [&](const Lock &x) { return sameName(x.user, gone); });
  return commit(a, messageFor(Msg::LogPrincipalDeleted, {what, gone}));
}

QORSTS renamePrincipal(QORHCTX context, const char *name, const char *newName) {
  if (QORSTS st = refuseNames(context, {{NameArg::User, name}, {NameArg::User, newName}})) return st;
  if (!name || !newName) return QOR_STS_ARGUMENT;
  Admin a;
  User *u = nullptr;
  if (QORSTS st = openAdmin(context, a)) return st;
  if (QORSTS st = findPrincipal(a, name, &u)) return st;
  if (QORSTS st = mayTakeOver(a, *u, "rename")) return st;
  // The user itself is passed along, so that it does not count as the holder of its own name.
  if (QORSTS st = checkNewName(a, newName, u)) return st;
  // The old name is copied first: u->name is overwritten next, but the loops and the log entry
  // still need it.
  std::string from = u->name, to = newName;
  ServerData &d = a.call.data;
  u->name = to;
  // All other lists refer to a principal by name, so each must follow. An entry that kept the old
  // name would no longer belong to this user. A new list that stores user names needs its own loop
  // here and a line in deletePrincipal.
  for (AppAccess &x : d.appAccess) if (sameName(x.user, from)) x.user = to;
  for (DbAccess &x : d.dbAccess) if (sameName(x.user, from)) x.user = to;
  for (Member &x : d.members) {
    if (sameName(x.user, from)) x.user = to;
    if (sameName(x.group, from)) x.group = to;
  }
  for (Lock &x : d.locks) if (sameName(x.user, from)) x.user = to;
  for (CalcList &x : d.calcLists) if (sameName(x.user, from)) x.user = to;
  if (QORSTS st = commit(a, messageFor(Msg::LogPrincipalRenamed, {wordFor(kindName(u->kind)), from, to}))) return st;
  // Open contexts follow only once the store has the new name; after a failed commit they keep the
  // old one, which is still valid.
  renameContextUser(a.call.context->server, from, to);
  return 0;
}

QORSTS setUser(QORHCTX context, const QORUSERINFO *record) {
  if (!record) return QOR_STS_ARGUMENT;
  Admin a;
  User *u = nullptr;
  // Read within the size of the field, since the record is the caller's memory and its name need
  // not end in a NUL.
  std::string name = fieldText(record->name, sizeof record->name);
  if (QORSTS st = openAdmin(context, a)) return st;
  if (QORSTS st = findPrincipal(a, name, &u)) return st;
  if (record->kind != u->kind)
    return fail(a.inst, QOR_STS_ARGUMENT, Msg::KindMismatch,
                {name, wordFor(kindName(u->kind)), wordFor(kindName(record->kind))});
  // The two flags are compared as yes or no, so a caller's 5 equals a stored 1 and does not count
  // as a change.
  bool changed = record->access != u->access || (record->inactive != 0) != (u->inactive != 0) ||
                 (record->passwordFlag != 0) != (u->passwordFlag != 0);
  // Someone who is no administrator may only store their own record back unchanged, which succeeds
  // without writing. Anything else is refused.
  if (!isAdministrator(a.access)) {
    if (sameName(name, a.self) && !changed) return 0;
    return fail(a.inst, QOR_STS_ACCESS, Msg::MayNotChangeRecordOf, {a.self, name});
  }
  if (!changed) return 0;
  if (QORSTS st = mayChange(a, *u, "change")) return st;
  // Only newly given rights matter; taking rights away is open to any administrator who may change
  // the user. For 0x0013 over a stored 0x0011, added is 0x0002, and the administrator must hold
  // that bit.
  uint16_t added = (uint16_t)(record->access & ~u->access);
  // The supervisor's value is tested by itself, whether or not the word adds bits the
  // administrator lacks.
  if (!a.supervisor() && (record->access == QOR_ACCESS_SUPERVISOR || (added & ~a.access)))
    return fail(a.inst, QOR_STS_ACCESS, Msg::MayNotGrantUnheld, {a.self});
  u->access = record->access;
  u->inactive = record->inactive ? 1 : 0;
  u->passwordFlag = record->passwordFlag ? 1 : 0;
  char word[8];
  // A 16-bit word gives 6 characters, such as 0x0013, so the 8 bytes also hold the NUL.
  snprintf(word, sizeof word, "0x%04X", u->access);
  return commit(a, u->inactive ? messageFor(Msg::LogPrincipalStoredInactive, {wordFor(kindName(u->kind)), u->name, word})
                               : messageFor(Msg::LogPrincipalStored, {wordFor(kindName(u->kind)), u->name, word}));
}

QORSTS setPassword(QORHCTX context, const char *name, const char *password) {
  if (QORSTS st = refuseNames(context, {{NameArg::User, name}})) return st;
  if (!name || !password) return QOR_STS_ARGUMENT;
  // The hash is made before the store is locked: it is the slow part, and other clients wait
  // for nothing while it runs.
  User hashed;
  // As in createPrincipal, an unacceptable password is reported only after the caller's right has
  // been checked. In that case nothing is hashed.
  Reason why = checkPassword(password);
  if (why.empty() && !hashPassword(password, hashed)) {
    Context *c = findContext(context);
    return c ? fail(c->instance, QOR_STS_STORE, Msg::PasswordNotHashed, {}) : QOR_STS_CONTEXT;
  }
  Admin a;
  User *u = nullptr;
  if (QORSTS st = openAdmin(context, a)) return st;
  if (QORSTS st = findPrincipal(a, name, &u)) return st;
  if (u->kind != 1) return fail(a.inst, QOR_STS_ARGUMENT, Msg::GroupNoPassword, {u->name});
  const std::string &selfId = a.call.context->userId;
  // The id decides when the context has one, so a user deleted and created again under the same
  // name is not taken for the one who logged in. Without an id only the name is left to compare.
  bool self = selfId.empty() ? sameName(u->name, a.self) : u->id == selfId;
  // Leaving an external authority is a change of the user's authentication, not only of a
  // password: user administration decides it, for oneself too.
  if (!self || u->authKind != 0)
    if (QORSTS st = mayTakeOver(a, *u, "set the password of")) return st;
  // Nothing has been changed up to this point, so a refused password leaves the old one in force.
  if (!why.empty()) return fail(a.inst, QOR_STS_NAME, why);
  // These three belong together: the hash can only be checked with the salt and iteration count it
  // was made with, so all must come from the same hashing.
  u->iterations = hashed.iterations;
  u->salt = hashed.salt;
  u->hash = hashed.hash;
  u->passwordFlag = 0;
  // The user is back on a password, so the external protocol and connection are cleared with the
  // kind; this is the counterpart of makeExternal.
  u->authKind = 0;
  u->protocol.clear();
  u->connection.clear();
  return commit(a, messageFor(Msg::LogPasswordChanged, {u->name}));
}

// Kind 0 sets a password and ignores the protocol and connection; kind 1 sets an external
// authority and ignores the password. The chosen function does all checks of names, arguments and
// rights.
QORSTS setExtUser(QORHCTX context, uint16_t kind, const char *name, const char *password, const char *protocol,
                  const char *connection) {
  if (kind == 0) return setPassword(context, name, password);
  if (kind == 1) return setExternal(context, name, protocol, connection);
  // No server call is opened for an unknown kind; the context is looked up only for the instance
  // that takes the message.
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  return fail(c->instance, QOR_STS_ARGUMENT, Msg::UnknownAuthenticationKind, {std::to_string(kind)});
}

QORSTS getGroupList(QORHCTX context, const char *name, uint16_t *count, QORGROUPNAME **list) {
  if (QORSTS st = refuseNames(context, {{NameArg::User, name}})) return st;
  if (!name || !count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  Admin a;
  User *u = nullptr;
  if (QORSTS st = openAdmin(context, a)) return st;
  if (QORSTS st = mayRead(a, name)) return st;
  if (QORSTS st = findPrincipal(a, name, &u)) return st;
  std::vector<QORGROUPNAME> entries;
  for (const Member &m : a.call.data.members) {
    // One loop serves both directions. For a group, the rows naming it as group give its members;
    // for a user, the rows naming it as user give its groups.
    const std::string &self = u->kind == 2 ? m.group : m.user, &other = u->kind == 2 ? m.user : m.group;
    if (!sameName(self, u->name)) continue;
    entries.emplace_back();
    copyField(entries.back().name, sizeof entries.back().name, other);
  }
  return handOut(a.inst, entries, count, list);
}

// Joining or leaving a group hands its rights on: only someone who could grant every one of
// them directly may do it, its server word as well as its application and database grants.
QORSTS mayChangeMembers(Admin &a, const User &group) {
  if (a.supervisor()) return 0;
  const ServerData &d = a.call.data;
  // The group's own server word must lie wholly within the caller's, and a supervisors' group is
  // out of reach for anyone but a supervisor.
  bool ok = group.access != QOR_ACCESS_SUPERVISOR && !(group.access & ~a.access);
  // Once ok is false it stays false, because each assignment is made only while it is still true.
  // Without that test, a later grant the caller covers would hide an earlier one it does not.
  for (const AppAccess &g : d.appAccess)
    if (ok && g.access && sameName(g.user, group.name)) ok = (appAccessOf(d, a.self, g.application) & 0x0200) != 0;
  // A grant that has only a filter counts too, since whoever joins or leaves the group gains or
  // loses that filter.
  for (const DbAccess &g : d.dbAccess)
    if (ok && (g.access || !g.filter.empty()) && sameName(g.user, group.name))
      ok = (dbAccessOf(d, a.self, g.application, g.database) & 0x0020) != 0;
  if (!ok) return fail(a.inst, QOR_STS_ACCESS, Msg::MayNotChangeMembers, {a.self, group.name});
  return 0;
}

// The list given replaces the whole membership: the groups of a user, or the members of a group. A
// count of 0 empties it, and list may then be null.
QORSTS setGroupList(QORHCTX context, const char *name, uint16_t count, const QORGROUPNAME *list) {
  if (QORSTS st = refuseNames(context, {{NameArg::User, name}})) return st;
  if (!name || (count && !list)) return QOR_STS_ARGUMENT;
  Admin a;
  User *u = nullptr;
  if (QORSTS st = openAdmin(context, a)) return st;
  if (QORSTS st = findPrincipal(a, name, &u)) return st;
  if (QORSTS st = mayChange(a, *u, "change the membership of")) return st;
  // A row joins one user to one group, so a group takes only users and a user only groups. Groups
  // are not nested.
  uint16_t otherKind = u->kind == 2 ? 1 : 2;
  std::vector<std::string> wanted;
  for (uint16_t i = 0; i < count; ++i) {
    // One unknown name, or one of the wrong kind, refuses the whole call before anything is
    // changed.
    std::string other = fieldText(list[i].name, sizeof list[i].name);
    const User *o = findUser(a.call.data, other);
    if (!o || o->kind != otherKind)
      return fail(a.inst, QOR_STS_NO_USER, Msg::NoPrincipal, {wordFor(kindName(otherKind)), other});
    bool seen = false;
    // Duplicates collapse into one entry. The stored spelling of the name is kept, not the
    // caller's.
    for (const std::string &w : wanted) seen = seen || sameName(w, o->name);
    if (!seen) wanted.push_back(o->name);
  }
  ServerData &d = a.call.data;
  // The rows are split: before has those of this principal, kept those of all others. d.members
  // itself stays as it was until every check has passed, so the caller's rights are judged by the
  // old memberships.
  std::vector<Member> kept, before;
  for (const Member &m : d.members)
    (sameName(u->kind == 2 ? m.group : m.user, u->name) ? before : kept).push_back(m);
  std::vector<Member> after;
  // Rows are built as user first, then group, whichever side the caller named.
  for (const std::string &w : wanted) after.push_back(u->kind == 2 ? Member{w, u->name} : Member{u->name, w});
  auto contains = [](const std::vector<Member> &v, const Member &m) {
    for (const Member &x : v)
      if (sameName(x.user, m.user) && sameName(x.group, m.group)) return true;
    return false;
  };
  // Only rows present on one side are checked, for leaving as well as joining. If kim is in A and
  // B and the new list is B and C, then A and C need the right and B does not. The lookup of the
  // group relies on member rows naming existing groups, which deletePrincipal and renamePrincipal
  // maintain.
  for (const std::vector<Member> *side : {&before, &after})
    for (const Member &m : *side)
      if (!contains(side == &before ? after : before, m))
        if (QORSTS st = mayChangeMembers(a, *findUser(d, m.group))) return st;
  // The rows of other principals keep their order and the new ones follow at the end.
  kept.insert(kept.end(), after.begin(), after.end());
  d.members = kept;
  return commit(a, u->kind == 2 ? messageFor(Msg::LogGroupMembersStored, {u->name})
                                : messageFor(Msg::LogUserGroupsStored, {u->name}));
}

}  // namespace

QORFUNC(QORSTS) QorGetUser(QORHCTX context, const char *userName, QORUSERINFO **info) {
  QOR_RUN("QorGetUser", getUser(context, userName, info));
}
QORFUNC(QORSTS) QorGetExtUser(QORHCTX context, const char *name, QOREXTUSERINFO **info) {
  QOR_RUN("QorGetExtUser", getExtUser(context, name, info));
}
QORFUNC(QORSTS) QorListUsers(QORHCTX context, const char *application, const char *database, uint16_t *count,
                             QORUSERINFO **list) {
  QOR_RUN("QorListUsers", listPrincipals(context, 1, application, database, count, list));
}
QORFUNC(QORSTS) QorListGroups(QORHCTX context, const char *application, const char *database, uint16_t *count,
                              QORUSERINFO **list) {
  QOR_RUN("QorListGroups", listPrincipals(context, 2, application, database, count, list));
}
QORFUNC(QORSTS) QorCreateUser(QORHCTX context, const char *name, const char *password) {
  QOR_RUN("QorCreateUser", createPrincipal(context, 1, name, password));
}
// The password is not kept: the external authority checks it.
QORFUNC(QORSTS) QorCreateExtUser(QORHCTX context, const char *name, const char *, const char *protocol,
                                 const char *connection) {
  QOR_RUN("QorCreateExtUser", createExtUser(context, name, protocol, connection));
}
QORFUNC(QORSTS) QorCreateGroup(QORHCTX context, const char *name) {
  // A group has no password; createPrincipal accepts the null only because the kind is 2.
  QOR_RUN("QorCreateGroup", createPrincipal(context, 2, name, nullptr));
}
QORFUNC(QORSTS) QorDeleteUser(QORHCTX context, const char *name) {
  QOR_RUN("QorDeleteUser", deletePrincipal(context, name));
}
QORFUNC(QORSTS) QorRenameUser(QORHCTX context, const char *name, const char *newName) {
  QOR_RUN("QorRenameUser", renamePrincipal(context, name, newName));
}
QORFUNC(QORSTS) QorSetUser(QORHCTX context, const QORUSERINFO *record) {
  QOR_RUN("QorSetUser", setUser(context, record));
}
QORFUNC(QORSTS) QorSetPassword(QORHCTX context, const char *name, const char *password) {
  QOR_RUN("QorSetPassword", setPassword(context, name, password));
}
QORFUNC(QORSTS) QorSetExtUser(QORHCTX context, uint16_t kind, const char *name, const char *password,
                              const char *protocol, const char *connection) {
  QOR_RUN("QorSetExtUser", setExtUser(context, kind, name, password, protocol, connection));
}
QORFUNC(QORSTS) QorGetGroupList(QORHCTX context, const char *name, uint16_t *count, QORGROUPNAME **list) {
  QOR_RUN("QorGetGroupList", getGroupList(context, name, count, list));
}
QORFUNC(QORSTS) QorSetGroupList(QORHCTX context, const char *name, uint16_t count, const QORGROUPNAME *list) {
  QOR_RUN("QorSetGroupList", setGroupList(context, name, count, list));
}
