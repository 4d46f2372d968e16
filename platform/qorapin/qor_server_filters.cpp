// Security filters with their rows: reading them row by row (QorGetFilter, QorGetFilterRow),
// storing a filter with all its rows in one change at the close of its row sequence
// (QorCreateFilter or QorSetFilter, then QorSetFilterRow), and verifying rows against the
// database's outline (QorVerifyFilter, QorVerifyFilterRow). Each sequence belongs to its
// context; opening another ends the one under way.
#include "qor_server.h"

#include <algorithm>
#include <cstdio>

#if defined(QORAPIN_WITH_OUTLINE)
#include "otl_query.h"
#include "qor_member_set.h"
#include "qor_member_walk.h"
#include "qor_server_stored_outline.h"
#endif

namespace qor {

// Each exported call runs one function of the unnamed namespace, which refuses bad names, passes
// openFilterCall and then works on the security data that call loaded. Reading, storing and
// verifying span several calls, so their state waits in this struct, held by the context's filter
// pointer until a closing row call or another opening drops it. A change is made in the loaded
// data and lasts once saveSecurity has written it. Users are tied to a filter by name in the
// database access records, not in the filter itself, so deleting, renaming and assigning must keep
// both sides in step.
struct FilterSequence {
  enum Kind { Read, Store, Verify } kind = Read;
  // A read sequence leaves all three empty, as it already holds its rows; a verify sequence leaves
  // the name empty.
  std::string application, database, name;
  // Kept from the opening to the close, where storeFilter decides by it whether the filter must be
  // absent or present.
  bool create = false;
  std::vector<FilterRow> rows;  // read: the rows to hand out; store: the rows accepted
  size_t next = 0;              // read: the next row to hand out; otherwise the rows seen
  // Set by a faulty row and not cleared again within the sequence, so one bad row decides the
  // result of the close.
  bool failed = false;
#if defined(QORAPIN_WITH_OUTLINE)
  // The outline rows are checked against (none read: an empty one, where no name is known).
  std::unique_ptr<StoredOutline> stored;
  // Built from what stored holds, as walk is built on this outline. Members are destroyed in
  // reverse order of declaration, so walk goes first and stored last; keep them in this order.
  std::unique_ptr<OtlOutline> outline;
  std::unique_ptr<QorOutlineWalk> walk;
#endif
};

}  // namespace qor

using namespace qor;

namespace {

// A std::string must not be built from a null pointer, so a null argument becomes the empty
// string.
std::string str(const char *text) { return text ? text : ""; }

std::string place(const std::string &app, const std::string &db) { return app + ":" + db; }

// Opens a filter call on a database: names checked, the database there, and the caller's
// rights: database rights (0x0020) for everything, user administration for reading.
QORSTS openFilterCall(QORHCTX context, const std::string &app, const std::string &db, bool write, ServerCall &call) {
  // From here call holds the context, the server folder, the loaded security data and the lock. A
  // caller that changes the data keeps call alive until it has saved.
  if (QORSTS st = openServerCall(context, call)) return st;
  QORHINST inst = call.context->instance;
  // Both names become parts of folder paths below, so they have to be accepted before the first
  // path is formed.
  for (const std::string *n : {&app, &db}) {
    Reason why = checkObjectName(*n);
    if (!why.empty()) return fail(inst, QOR_STS_NAME, why);
  }
  if (!dirExists(call.dir + "app\\" + app)) return fail(inst, QOR_STS_NO_APP, Msg::NoApplication, {app});
  if (!dirExists(call.dir + "app\\" + app + "\\" + db)) return fail(inst, QOR_STS_NO_DB, Msg::NoDatabase, {place(app, db)});
  const std::string &self = call.context->user;
  // The right is looked up for this one database; the same user may have it on one database and
  // lack it on the next.
  bool rights = (dbAccessOf(call.data, self, app, db) & 0x0020) != 0;
  // An administrator without the 0x0020 bit passes when write is false and is refused when it is
  // true. A user with the bit passes either way.
  if (!rights && !(!write && isAdministrator(serverAccessOf(call.data, self))))
    return fail(inst, QOR_STS_ACCESS, write ? Msg::MayNotStoreFilters : Msg::MayNotReadFilters, {self, place(app, db)});
  return 0;
}

// The result points into data.filters and holds until that vector grows or shrinks. Names are
// matched with sameName, so callers go on with the found filter's own name, which is the stored
// spelling.
Filter *findFilter(ServerData &data, const std::string &app, const std::string &db, const std::string &name) {
  for (Filter &f : data.filters)
    if (sameName(f.application, app) && sameName(f.database, db) && sameName(f.name, name)) return &f;
  return nullptr;
}

// The database's outline, read once for the rows of a sequence.
void loadOutline(const ServerCall &call, FilterSequence &s) {
#if defined(QORAPIN_WITH_OUTLINE)
  // The application and database of s must be filled in before this call, since the path is made
  // from them.
  std::string dir = call.dir + "app\\" + s.application + "\\" + s.database + "\\";
  s.stored.reset(new StoredOutline(databaseOutlinePath(dir, s.database)));
  s.outline.reset(new OtlOutline(s.stored->document, s.stored->root));
  s.walk.reset(new QorOutlineWalk(*s.outline));
#else
  (void)call;
  (void)s;
#endif
}

// Empty when the row may be stored or is sound, otherwise its fault.
std::string rowFault(const FilterSequence &s, const char *text, uint16_t access, bool checkAccess) {
  // Verification passes checkAccess as false because its rows carry no access value. A row to
  // store may have 0, 0x0111 or 0x0113; 0x0110, for instance, is refused and shown as "0x0110".
  if (checkAccess && access != 0 && access != 0x0111 && access != 0x0113) {
    // "0x", four hex digits and the terminator take 7 bytes, and a 16-bit value has no more digits
    // than that.
    char buf[8];
    snprintf(buf, sizeof buf, "0x%04X", access);
    return messageFor(Msg::FilterAccessWrong, {buf});
  }
#if defined(QORAPIN_WITH_OUTLINE)
  // The text is parsed against the outline just to see whether it parses: the sets are thrown away
  // and the parser's message becomes the fault. This needs s.walk, so loadOutline must have run
  // for the sequence.
  size_t size = strlen(text);
  QorMemberSets sets;
  QorMemberSetError error;
  if (!qorParseMemberSets(*s.walk, text, size, sets, error)) return error.message();
#else
  (void)s;
  (void)text;
#endif
  return std::string();
}

// Finds the context of a row call and makes sure a sequence of the right kind is open on it. On
// null, status says why. A row call of the wrong kind is refused but leaves the open sequence as
// it was.
Context *sequenceContext(QORHCTX context, FilterSequence::Kind kind, QORSTS &status) {
  Context *c = findContext(context);
  status = 0;
  if (!c) {
    // Without a context there is no instance to report through, so just the status goes back.
    status = QOR_STS_CONTEXT;
    return nullptr;
  }
  if (!c->filter || c->filter->kind != kind) {
    // Indexed by kind, so the entries must stand in the order of the enum: Read 0, Store 1, Verify
    // 2.
    static const char *const opening[] = {"QorGetFilter", "QorCreateFilter or QorSetFilter", "QorVerifyFilter"};
    status = fail(c->instance, QOR_STS_NO_SEQUENCE, Msg::NoFilterRowsAsked, {wordFor(opening[kind])});
    return nullptr;
  }
  return c;
}

// Copies the filter's rows into a new read sequence, so later changes to the stored filter do not
// alter what getFilterRow hands out. The count told is capped at 65535, while rows beyond that are
// still handed out.
QORSTS getFilter(QORHCTX context, const char *application, const char *database, const char *name, uint8_t *active,
                 uint16_t *rowCount) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                        {NameArg::User, name}}))
    return st;
  // name is passed on below without str, where a std::string is built from it, so null has to stop
  // here.
  if (!active || !rowCount || !name) return QOR_STS_ARGUMENT;
  *active = 0;
  *rowCount = 0;
  std::string app = str(application), db = str(database);
  ServerCall call;
  if (QORSTS st = openFilterCall(context, app, db, false, call)) return st;
  // A call refused before this point leaves an earlier sequence running. From here on it is gone,
  // even when the filter turns out not to exist.
  call.context->filter.reset();
  Filter *f = findFilter(call.data, app, db, name);
  if (!f) return fail(call.context->instance, QOR_STS_NO_FILTER, Msg::NoFilterOn, {str(name), place(app, db)});
  std::shared_ptr<FilterSequence> s = std::make_shared<FilterSequence>();
  s->kind = FilterSequence::Read;
  s->rows = f->rows;
  call.context->filter = s;
  *active = 1;
  *rowCount = (uint16_t)std::min<size_t>(f->rows.size(), 0xFFFF);
  return 0;
}

// Hands out one row a call. With two rows, the first two calls give text, the third gives null
// with status 0 and closes the sequence, and a fourth is refused because no sequence is open.
QORSTS getFilterRow(QORHCTX context, char **text, uint16_t *access) {
  if (!text || !access) return QOR_STS_ARGUMENT;
  *text = nullptr;
  *access = 0;
  QORSTS st;
  Context *c = sequenceContext(context, FilterSequence::Read, st);
  if (!c) return st;
  FilterSequence &s = *c->filter;
  if (s.next >= s.rows.size()) {
    c->filter.reset();
    return 0;
  }
  const FilterRow &r = s.rows[s.next];
  // The text is copied into a block of the context's instance, with room for the terminator,
  // because the sequence and its strings may be gone before the caller has finished with it.
  char *block = (char *)allocBlock(c->instance, r.text.size() + 1);
  if (!block) return fail(c->instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memcpy(block, r.text.c_str(), r.text.size() + 1);
  *text = block;
  *access = r.access;
  // Moved on after the row is handed out, so a call that failed for lack of memory can be repeated
  // for the same row.
  ++s.next;
  return 0;
}

// Shared by creating and replacing. It checks what can be checked early and opens the sequence;
// nothing is written until setFilterRow gets its null text.
QORSTS beginStore(QORHCTX context, const char *application, const char *database, const char *name, bool create) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                        {NameArg::User, name}}))
    return st;
  std::string app = str(application), db = str(database), filter = str(name);
  ServerCall call;
  if (QORSTS st = openFilterCall(context, app, db, true, call)) return st;
  QORHINST inst = call.context->instance;
  call.context->filter.reset();
  // Filter names obey the rules for user names, not those for applications and databases.
  Reason why = checkUserName(filter);
  if (!why.empty()) return fail(inst, QOR_STS_NAME, why);
  Filter *f = findFilter(call.data, app, db, filter);
  // Refuses early, before the caller sends any row. storeFilter asks both questions again, as the
  // filter may be created or deleted in between.
  if (create && f) return fail(inst, QOR_STS_EXISTS, Msg::FilterExists, {f->name, place(app, db)});
  if (!create && !f) return fail(inst, QOR_STS_NO_FILTER, Msg::NoFilterOn, {filter, place(app, db)});
  std::shared_ptr<FilterSequence> s = std::make_shared<FilterSequence>();
  s->kind = FilterSequence::Store;
  s->application = app;
  s->database = db;
  // An existing filter keeps its stored spelling, whatever spelling the caller used.
  s->name = f ? f->name : filter;
  s->create = create;
  loadOutline(call, *s);
  // The sequence outlives this call, but call with its lock and data does not, so the rows arrive
  // without the store being locked.
  call.context->filter = s;
  return 0;
}

// Stores the filter of a closed store sequence, read afresh under the store's lock, in one change.
QORSTS storeFilter(QORHCTX context, const FilterSequence &s) {
  ServerCall call;
  // Opens the call anew, so rights withdrawn or a database removed while the rows were coming in
  // stop the store.
  if (QORSTS st = openFilterCall(context, s.application, s.database, true, call)) return st;
  QORHINST inst = call.context->instance;
  Filter *f = findFilter(call.data, s.application, s.database, s.name);
  if (s.create && f) return fail(inst, QOR_STS_EXISTS, Msg::FilterExists, {f->name, place(s.application, s.database)});
  if (!s.create && !f) return fail(inst, QOR_STS_NO_FILTER, Msg::NoFilterOn, {s.name, place(s.application, s.database)});
  if (!f) {
    call.data.filters.push_back({s.application, s.database, s.name, {}});
    // Taken after push_back, which may move the whole vector.
    f = &call.data.filters.back();
  }
  // The old rows are replaced as a whole; a sequence closed without a row leaves a filter with
  // none. Assignments are untouched, being kept in the access records.
  f->rows = s.rows;
  if (!saveSecurity(call.dir, call.data)) return fail(inst, QOR_STS_STORE, Msg::FilterNotStored, {s.name});
  appendLog(serverLogPath(call.context->server), Msg::LogFilterStored, {s.name, place(s.application, s.database), std::to_string(s.rows.size()), call.context->user});
  return 0;
}

// Text adds a row to the sequence; null closes it and stores the filter if no row was refused.
QORSTS setFilterRow(QORHCTX context, const char *text, uint16_t access) {
  QORSTS st;
  Context *c = sequenceContext(context, FilterSequence::Store, st);
  if (!c) return st;
  if (!text) {
    // This second owner keeps the sequence alive after the context lets go of it. The sequence is
    // over whatever the store gives, so after a failure the caller has to open again and resend
    // the rows.
    std::shared_ptr<FilterSequence> s = c->filter;
    c->filter.reset();
    if (s->failed) {
      report(c->instance, QOR_STS_FILTER_ROW, 2, Msg::FilterRowRefused, {s->name});
      return QOR_STS_FILTER_ROW;
    }
    return storeFilter(context, *s);
  }
  FilterSequence &s = *c->filter;
  // Counts refused rows too, starting at 1, so the number in a message is the caller's own. If row
  // 2 is refused, the next one is row 3 although one row has been accepted.
  size_t row = ++s.next;
  std::string fault = rowFault(s, text, access, true);
  if (!fault.empty()) {
    // The sequence stays open, so later rows are still checked and their faults reported, but the
    // close will store nothing.
    s.failed = true;
    return fail(c->instance, QOR_STS_FILTER_ROW, Msg::FilterRowOf, {std::to_string(row), s.name, fault});
  }
  s.rows.push_back({access, text});
  return 0;
}

// Needs reading rights and no filter name: the rows to verify come from the caller and need not
// belong to a stored filter.
QORSTS verifyFilter(QORHCTX context, const char *application, const char *database) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  std::string app = str(application), db = str(database);
  ServerCall call;
  if (QORSTS st = openFilterCall(context, app, db, false, call)) return st;
  call.context->filter.reset();
  std::shared_ptr<FilterSequence> s = std::make_shared<FilterSequence>();
  s->kind = FilterSequence::Verify;
  s->application = app;
  s->database = db;
  loadOutline(call, *s);
  call.context->filter = s;
  return 0;
}

QORSTS verifyFilterRow(QORHCTX context, const char *text) {
  QORSTS st;
  Context *c = sequenceContext(context, FilterSequence::Verify, st);
  if (!c) return st;
  if (!text) {
    // Read before the reset, which may free the sequence.
    bool failed = c->filter->failed;
    c->filter.reset();
    if (!failed) return 0;
    report(c->instance, QOR_STS_FILTER_ROW, 2, Msg::FilterRowsInError, {});
    return QOR_STS_FILTER_ROW;
  }
  FilterSequence &s = *c->filter;
  size_t row = ++s.next;
  std::string fault = rowFault(s, text, 0, false);
  if (fault.empty()) return 0;
  // The fault is reported at once with its row number; the flag makes the close return the row
  // status as well, so a caller may look at the last status alone.
  s.failed = true;
  return fail(c->instance, QOR_STS_FILTER_ROW, Msg::FilterRow, {std::to_string(row), fault});
}

// The database access records of app:db that name the filter.
bool assignedTo(const DbAccess &g, const std::string &app, const std::string &db, const std::string &name) {
  // An empty filter field means no filter is assigned, so such a record does not match even when
  // name is empty.
  return sameName(g.application, app) && sameName(g.database, db) && !g.filter.empty() && sameName(g.filter, name);
}

// Drops records left with neither a level nor a filter.
void dropEmptyGrants(ServerData &d) {
  // A record with level 0 goes once its filter is cleared; one with a level stays without a
  // filter. The swap invalidates pointers into dbAccess, so this runs after the loops that use
  // them.
  std::vector<DbAccess> kept;
  for (const DbAccess &g : d.dbAccess)
    if (g.access || !g.filter.empty()) kept.push_back(g);
  d.dbAccess.swap(kept);
}

// Saves the changed data, then logs. The text in what serves both the failure message and the log
// line, so callers build it complete with names.
QORSTS storeFilters(ServerCall &call, const std::string &what) {
  if (!saveSecurity(call.dir, call.data)) return fail(call.context->instance, QOR_STS_STORE, Msg::NotStored, {what});
  appendLog(serverLogPath(call.context->server), Msg::LogDoneBy, {what, call.context->user});
  return 0;
}

// Removes the filter and its assignments in one save. A QorSetFilter sequence still open for it
// fails at its close, where the filter is no longer found.
QORSTS deleteFilter(QORHCTX context, const char *application, const char *database, const char *name) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                        {NameArg::User, name}}))
    return st;
  std::string app = str(application), db = str(database), filter = str(name);
  ServerCall call;
  if (QORSTS st = openFilterCall(context, app, db, true, call)) return st;
  Filter *f = findFilter(call.data, app, db, filter);
  if (!f) return fail(call.context->instance, QOR_STS_NO_FILTER, Msg::NoFilterOn, {filter, place(app, db)});
  // Copied before the erase, after which f no longer points at this filter. The cleanup and the
  // log need the name.
  filter = f->name;
  // The pointer becomes an index: a filter that is third in the vector gives an offset of 2.
  call.data.filters.erase(call.data.filters.begin() + (f - call.data.filters.data()));
  for (DbAccess &g : call.data.dbAccess)
    if (assignedTo(g, app, db, filter)) g.filter.clear();
  dropEmptyGrants(call.data);
  return storeFilters(call, messageFor(Msg::LogFilterDeleted, {filter, place(app, db)}));
}

// Changes the name in the filter and in each access record assigned to it, saved together, so no
// user loses the filter by the renaming.
QORSTS renameFilter(QORHCTX context, const char *application, const char *database, const char *from, const char *to) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                        {NameArg::User, from}, {NameArg::User, to}}))
    return st;
  std::string app = str(application), db = str(database), old = str(from), name = str(to);
  ServerCall call;
  if (QORSTS st = openFilterCall(context, app, db, true, call)) return st;
  QORHINST inst = call.context->instance;
  Reason why = checkUserName(name);
  if (!why.empty()) return fail(inst, QOR_STS_NAME, why);
  Filter *f = findFilter(call.data, app, db, old);
  if (!f) return fail(inst, QOR_STS_NO_FILTER, Msg::NoFilterOn, {old, place(app, db)});
  Filter *taken = findFilter(call.data, app, db, name);
  // The match may be the filter itself when sameName takes both names as equal; that is allowed,
  // so a name's spelling can be changed.
  if (taken && taken != f) return fail(inst, QOR_STS_EXISTS, Msg::FilterExists, {taken->name, place(app, db)});
  // The stored spelling is saved before it is overwritten, as the assignments are found by it and
  // the log names it.
  old = f->name;
  f->name = name;
  for (DbAccess &g : call.data.dbAccess)
    if (assignedTo(g, app, db, old)) g.filter = name;
  return storeFilters(call, messageFor(Msg::LogFilterRenamed, {old, place(app, db), name}));
}

// Copies a filter's rows within a database or to another database of the same server. An
// existing target keeps its name and assignments and takes the source's rows; the source's
// assignments stay with the source.
QORSTS copyFilter(QORHCTX source, QORHCTX target, const char *sourceApp, const char *targetApp, const char *sourceDb,
                  const char *targetDb, const char *sourceName, const char *targetName) {
  if (QORSTS st = refuseNames(source, {{NameArg::Application, sourceApp}, {NameArg::Database, sourceDb},
                                       {NameArg::User, sourceName}}))
    return st;
  if (QORSTS st = refuseNames(target, {{NameArg::Application, targetApp}, {NameArg::Database, targetDb},
                                       {NameArg::User, targetName}}))
    return st;
  std::string app = str(sourceApp), db = str(sourceDb), toApp = str(targetApp), toDb = str(targetDb);
  std::string name = str(sourceName), toName = str(targetName);
  Context *s = findContext(source), *t = findContext(target);
  if (!s || !t) return QOR_STS_CONTEXT;
  // Source and target are read and saved in one set of security data under one user's rights, so
  // two contexts must share server and user, and neither may be local. The same context given
  // twice skips this test.
  if (s != t && (s->local || t->local || !sameName(s->server, t->server) || !sameName(s->user, t->user)))
    return fail(s->instance, QOR_STS_ARGUMENT, Msg::FilterCopyOneServer, {});
  ServerCall call;
  // Opened as a write although the source is just read, so an administrator's rights alone do not
  // suffice here.
  if (QORSTS st = openFilterCall(source, app, db, true, call)) return st;
  QORHINST inst = call.context->instance;
  ServerCall check;  // the target's names and rights, on the same server
  // The target call below opens the same server's store, so the first lock is released before it.
  call.lock.reset();
  if (QORSTS st = openFilterCall(target, toApp, toDb, true, check)) return st;
  Reason why = checkUserName(toName);
  if (!why.empty()) return fail(inst, QOR_STS_NAME, why);
  // From here on the data of the second call counts. What the first call loaded may be out of
  // date, since its lock was let go.
  ServerData &d = check.data;
  // The right to the source is tested again on the fresh data, as it may have been withdrawn
  // between the two calls.
  if (!(dbAccessOf(d, check.context->user, app, db) & 0x0020))
    return fail(inst, QOR_STS_ACCESS, Msg::MayNotReadFilters, {check.context->user, place(app, db)});
  const Filter *from = findFilter(d, app, db, name);
  if (!from) return fail(inst, QOR_STS_NO_FILTER, Msg::NoFilterOn, {name, place(app, db)});
  // Rows and name are copied out because adding the target may move the vector and leave from
  // dangling.
  std::vector<FilterRow> rows = from->rows;
  name = from->name;
  Filter *to = findFilter(d, toApp, toDb, toName);
  // Copying a filter onto itself succeeds without a save or a log line.
  if (to == from) return 0;
  if (!to) {
    d.filters.push_back({toApp, toDb, toName, {}});
    to = &d.filters.back();
  }
  to->rows = rows;
  return storeFilters(check, messageFor(Msg::LogFilterCopied, {name, place(app, db), to->name, place(toApp, toDb)}));
}

QORSTS getFilterList(QORHCTX context, const char *application, const char *database, const char *name, uint16_t *count,
                     QORFILTERNAME **list) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                        {NameArg::User, name}}))
    return st;
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  std::string app = str(application), db = str(database), filter = str(name);
  ServerCall call;
  // Asks for the write right though it changes nothing: the list of assigned users is not open to
  // an administrator who lacks the 0x0020 bit.
  if (QORSTS st = openFilterCall(context, app, db, true, call)) return st;
  const Filter *f = findFilter(call.data, app, db, filter);
  if (!f) return fail(call.context->instance, QOR_STS_NO_FILTER, Msg::NoFilterOn, {filter, place(app, db)});
  std::vector<QORFILTERNAME> entries;
  for (const DbAccess &g : call.data.dbAccess) {
    // The users are collected from the access records, one entry for each record that names this
    // filter.
    if (!assignedTo(g, app, db, f->name)) continue;
    entries.emplace_back();
    copyField(entries.back().name, sizeof entries.back().name, g.user);
  }
  return handOut(call.context->instance, entries, count, list);
}

// Replaces the users and groups assigned to a filter: those named get it (in place of any
// other filter of the database), those left out lose it.
QORSTS setFilterList(QORHCTX context, const char *application, const char *database, const char *name, uint16_t count,
                     const QORFILTERNAME *list) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                        {NameArg::User, name}}))
    return st;
  // A count of 0 may come with a null list; it takes the filter from everyone.
  if (count && !list) return QOR_STS_ARGUMENT;
  std::string app = str(application), db = str(database), filter = str(name);
  ServerCall call;
  if (QORSTS st = openFilterCall(context, app, db, true, call)) return st;
  QORHINST inst = call.context->instance;
  ServerData &d = call.data;
  const Filter *f = findFilter(d, app, db, filter);
  if (!f) return fail(inst, QOR_STS_NO_FILTER, Msg::NoFilterOn, {filter, place(app, db)});
  filter = f->name;
  // All names are looked up before anything changes, so one unknown user refuses the whole call.
  std::vector<std::string> names;
  for (uint16_t i = 0; i < count; ++i) {
    std::string n = fieldText(list[i].name, sizeof list[i].name);
    const User *u = findUser(d, n);
    if (!u) return fail(inst, QOR_STS_NO_USER, Msg::NoUser, {n});
    names.push_back(u->name);
  }
  // Cleared for everyone first, then given to those named. If A has a level and B has none, a list
  // with just C leaves A its level, drops B's record and adds one for C.
  for (DbAccess &g : d.dbAccess)
    if (assignedTo(g, app, db, filter)) g.filter.clear();
  for (const std::string &n : names) {
    // Searched anew for each name, since the push_back below may move the records. A name listed
    // twice finds the record made for it the first time and adds no second one.
    DbAccess *own = nullptr;
    for (DbAccess &g : d.dbAccess)
      if (sameName(g.user, n) && sameName(g.application, app) && sameName(g.database, db)) own = &g;
    if (own) {
      own->filter = filter;
    } else {
      // Level 0 gives no access of its own; the record exists to carry the filter and is dropped
      // when the filter is taken away.
      d.dbAccess.push_back({n, app, db, 0, filter});
    }
  }
  dropEmptyGrants(d);
  return storeFilters(call, messageFor(Msg::LogFilterUsers, {filter, place(app, db), std::to_string(names.size())}));
}

}  // namespace

namespace qor {

// The same match as findFilter, for callers outside this unit that hold the data as const.
bool filterExists(const ServerData &data, const std::string &app, const std::string &db, const std::string &name) {
  for (const Filter &f : data.filters)
    if (sameName(f.application, app) && sameName(f.database, db) && sameName(f.name, name)) return true;
  return false;
}

}  // namespace qor

QORFUNC(QORSTS) QorDeleteFilter(QORHCTX context, const char *application, const char *database, const char *name) {
  QOR_RUN("QorDeleteFilter", deleteFilter(context, application, database, name));
}
QORFUNC(QORSTS) QorRenameFilter(QORHCTX context, const char *application, const char *database, const char *oldName,
                                const char *newName) {
  QOR_RUN("QorRenameFilter", renameFilter(context, application, database, oldName, newName));
}
QORFUNC(QORSTS) QorCopyFilter(QORHCTX sourceContext, QORHCTX targetContext, const char *sourceApplication,
                              const char *targetApplication, const char *sourceDatabase, const char *targetDatabase,
                              const char *sourceName, const char *targetName) {
  QOR_RUN("QorCopyFilter", copyFilter(sourceContext, targetContext, sourceApplication, targetApplication, sourceDatabase,
                                      targetDatabase, sourceName, targetName));
}
QORFUNC(QORSTS) QorGetFilterList(QORHCTX context, const char *application, const char *database, const char *name,
                                 uint16_t *count, QORFILTERNAME **list) {
  QOR_RUN("QorGetFilterList", getFilterList(context, application, database, name, count, list));
}
QORFUNC(QORSTS) QorSetFilterList(QORHCTX context, const char *application, const char *database, const char *name,
                                 uint16_t count, const QORFILTERNAME *list) {
  QOR_RUN("QorSetFilterList", setFilterList(context, application, database, name, count, list));
}

// Reading a filter: opens the row sequence.
QORFUNC(QORSTS) QorGetFilter(QORHCTX context, const char *application, const char *database, const char *name,
                             uint8_t *active, uint16_t *rowCount) {
  QOR_RUN("QorGetFilter", getFilter(context, application, database, name, active, rowCount));
}
// The next row of the filter read.
QORFUNC(QORSTS) QorGetFilterRow(QORHCTX context, char **text, uint16_t *access) {
  QOR_RUN("QorGetFilterRow", getFilterRow(context, text, access));
}
// A new filter: opens the store sequence.
QORFUNC(QORSTS) QorCreateFilter(QORHCTX context, const char *application, const char *database, const char *name,
                                uint8_t active, uint16_t reserved) {
  (void)active;
  (void)reserved;
  // Neither active nor reserved is kept; getFilter reports each filter it finds as active.
  QOR_RUN("QorCreateFilter", beginStore(context, application, database, name, true));
}
// An existing filter's rows replaced: opens the store sequence.
QORFUNC(QORSTS) QorSetFilter(QORHCTX context, const char *application, const char *database, const char *name,
                             uint8_t active, uint16_t reserved) {
  (void)active;
  (void)reserved;
  QOR_RUN("QorSetFilter", beginStore(context, application, database, name, false));
}
// One row to store, or (null) the close that stores them all.
QORFUNC(QORSTS) QorSetFilterRow(QORHCTX context, const char *text, uint16_t access) {
  // With a null text the access value is not looked at.
  QOR_RUN("QorSetFilterRow", setFilterRow(context, text, access));
}
// Verifying rows: opens the verification sequence.
QORFUNC(QORSTS) QorVerifyFilter(QORHCTX context, const char *application, const char *database) {
  QOR_RUN("QorVerifyFilter", verifyFilter(context, application, database));
}
// One row to verify, or (null) the close that tells whether any failed.
QORFUNC(QORSTS) QorVerifyFilterRow(QORHCTX context, const char *text) {
  QOR_RUN("QorVerifyFilterRow", verifyFilterRow(context, text));
}
