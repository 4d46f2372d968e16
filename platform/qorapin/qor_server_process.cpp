// Asynchronous operations (restructure, calculation) with a duration the tests set, the
// report writer, and the server and application logs.
//
// Report writer: the script runs through the report evaluator (qor_report_eval.h) with the
// console writer's additions, over the active database's outline and the stored cells the
// user's filters let him read. "{PAGELENGTH n}" sets the page length (a form feed follows
// every n output lines); "<MEMBERS>" emits one line per member of the active database,
// indented by one blank per generation below the dimensions, from its outline object (named
// like the database), or when that cannot be read or holds no member, from its
// structure-text object (one member a line, leading blanks kept); a text in double quotes
// that names no member, generation or level is emitted as one line; "!" ends a report.
// Commands outside the evaluator's subset are skipped, and named in one level-3 message.
#include <algorithm>

#include "qor_server.h"
#include "qor_server_cells.h"
#include "qor_server_dbstats.h"
#include "qorapin_dbops.h"

#if defined(QORAPIN_WITH_OUTLINE)
#include "otl_query.h"
#include "out_file.h"
#endif
#include "adm_text.h"
#include "qor_report_eval.h"

#include <cstring>
#include <ctime>
#include <sstream>

using namespace qor;

namespace {

std::string str(const char *text) { return text ? text : ""; }

}  // namespace

namespace qor {

QORSTS activeScope(QORHCTX context, Scope &scope, uint16_t needed) {
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.context->database.empty()) return fail(scope.instance, QOR_STS_NO_ACTIVE, Msg::NoActive, {});
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  if (QORSTS st = activeLoaded(scope)) return st;
  uint16_t access = dbAccessOf(scope.call.data, scope.context->user, scope.context->application, scope.context->database);
  if ((access & needed) != needed)
    return fail(scope.instance, QOR_STS_ACCESS, Msg::LacksAccess, {scope.context->user});
  return 0;
}

static bool running(const Process &p) { return p.action && GetTickCount() - p.started < p.duration; }

// What the session list shows as a session's request while its operation runs.
static std::string requestName(uint16_t action) {
  static const char *const kRequests[] = {"operation", "restructure", "calculation", "replication",
                                          "export",    "archive",     "restore"};
  return kRequests[action < 7 ? action : 0];
}

// The session's request is over: the list shows none (the caller holds the folder's lock).
static void requestOver(Context &c) {
  if (c.session && !c.local) sessionRequest(serverDir(c.server), c.session, "");
}

// An administrator killed the running operation, or logged its session off: it ends as
// failed and stores nothing, as a cancel does. Gives who did it, or "".
static std::string killedBy(Context &c) {
  if (!c.session || c.local) return "";
  std::string dir = serverDir(c.server);
  std::string by = requestKilledBy(dir, c.session);
  return by.empty() ? sessionEndedBy(dir, c.session) : by;
}

// A file as an operation read it: its size and an FNV-1a hash of its bytes, "-" when absent.
static std::string processFingerprint(const std::string &path) {
  std::string data;
  if (!readFile(path, data)) return "-";
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : data) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return std::to_string(data.size()) + ":" + std::to_string(hash);
}

// Refuses a commit into dir when a file the operation read there changed since it started.
static QORSTS processBasisKept(const Context &c, const Process &p, const std::string &dir) {
  for (const auto &b : p.basis)
    if (b.first.compare(0, dir.size(), dir) == 0 && processFingerprint(b.first) != b.second)
      return fail(c.instance, QOR_STS_PROCESS, Msg::ChangedWhileRunning, {c.application + ":" + c.database});
  return 0;
}

std::string operationName(uint16_t action) {
  switch (action) {
    case 1: return messageFor(Msg::OperationRestructure, {});
    case 2: return messageFor(Msg::OperationCalculation, {});
    case 3: return messageFor(Msg::OperationReplication, {});
    case 4: return messageFor(Msg::OperationExport, {});
    case 5: return messageFor(Msg::OperationArchive, {});
    case 6: return messageFor(Msg::OperationRestore, {});
    default: return messageFor(Msg::OperationOther, {});
  }
}

QORSTS logNotStarted(QORHCTX context, const std::string &what, QORSTS st) {
  Context *c = findContext(context);
  if (!st || !c || c->local || c->application.empty() || c->database.empty()) return st;
  const std::string path = appLogPath(c->server, c->application);
  const std::string why = lastMessageText();
  if (st == QOR_STS_STORE || st == QOR_STS_MEMORY || st == QOR_STS_PROCESS)
    appendLog(path, Msg::LogOperationFailed, {what, c->database});
  else if (why.empty())
    appendLog(path, Msg::LogOperationRefusedPlain, {what, c->database});
  else
    appendLog(path, Msg::LogOperationRefused, {what, c->database, why});
  return st;
}

enum class ProcessEnd { Started, Done, Failed, Cancelled, Killed };

// A line of the application log for the start or end of the context's operation.
static void logProcess(const Context &c, const Process &p, ProcessEnd end, const std::string &by = std::string()) {
  if (c.local || !p.action || p.application.empty()) return;
  const std::string path = appLogPath(c.server, p.application), what = operationName(p.action);
  switch (end) {
    case ProcessEnd::Started: appendLog(path, Msg::LogOperationStarted, {what, p.database}); break;
    case ProcessEnd::Done: appendLog(path, Msg::LogOperationDone, {what, p.database}); break;
    case ProcessEnd::Failed: appendLog(path, Msg::LogOperationFailed, {what, p.database}); break;
    case ProcessEnd::Cancelled: appendLog(path, Msg::LogOperationCancelled, {what, p.database}); break;
    case ProcessEnd::Killed: appendLog(path, Msg::LogOperationKilled, {what, p.database, by}); break;
  }
}

// Stores what a completed operation left to store in the own server; a failed one stores
// nothing, nor one whose data was changed by another call meanwhile.
static QORSTS complete(Scope &scope, Process &p) {
  std::vector<PendingFile> result;
  result.swap(p.result);
  if (p.fails) return 0;
  if (QORSTS st = processBasisKept(*scope.context, p, scope.call.dir)) {
    p.elsewhere.clear();
    return st;
  }
  QORSTS st = commitFiles(scope, result, p.resultWhat);
  // Its own files are stored: what is left (other servers' changes) is checked against those.
  p.basis.erase(std::remove_if(p.basis.begin(), p.basis.end(),
                               [&](const std::pair<std::string, std::string> &b) {
                                 return b.first.compare(0, scope.call.dir.size(), scope.call.dir) == 0;
                               }),
                p.basis.end());
  return st;
}

// Stores a completed operation's changes of other servers, each under its own lock alone.
static QORSTS completeElsewhere(const Context &context, std::vector<PendingChange> &changes, const std::string &what,
                                const Process &p) {
  const QORHINST instance = context.instance;
  for (const PendingChange &c : changes) {
    StoreLock lock(c.dir);
    if (!lock.held()) return fail(instance, lock.busy() ? QOR_STS_SERVER_BUSY : QOR_STS_STORE, Msg::NotStored, {what});
    if (QORSTS st = processBasisKept(context, p, c.dir)) return st;
    StoreChange change(c.dir);
    for (const PendingFile &f : c.files) change.file(f.path, f.data);
    if (!change.commit()) return fail(instance, QOR_STS_STORE, Msg::NotStored, {what});
  }
  changes.clear();
  return 0;
}

QORSTS settleProcess(Scope &scope) {
  Process &p = scope.context->process;
  if (p.action) {
    std::string by = killedBy(*scope.context);
    if (!by.empty()) {
      logProcess(*scope.context, p, ProcessEnd::Killed, by);
      p = Process();
      requestOver(*scope.context);
      return fail(scope.instance, QOR_STS_PROCESS, Msg::RequestKilled, {by});
    }
  }
  if (running(p)) return fail(scope.instance, QOR_STS_BUSY, Msg::OperationRunning, {});
  if (p.action) requestOver(*scope.context);
  QORSTS st = p.action ? complete(scope, p) : 0;
  // An operation nobody polled: its other servers' changes are stored now, while the own
  // server's lock is held (a bounded wait, never a deadlock).
  if (st == 0 && p.action && !p.fails) st = completeElsewhere(*scope.context, p.elsewhere, p.resultWhat, p);
  logProcess(*scope.context, p, st || p.fails ? ProcessEnd::Failed : ProcessEnd::Done);
  p = Process();
  return st;
}

QORSTS startProcess(Scope &scope, uint16_t action, std::vector<PendingFile> result, const std::string &what,
                    std::vector<PendingChange> elsewhere) {
  if (QORSTS st = settleProcess(scope)) return st;
  Process &p = scope.context->process;
  p.action = action;
  p.started = GetTickCount();
  p.duration = processDuration();
  p.fails = takeProcessFailure();
  p.application = scope.context->application;
  p.database = scope.context->database;
  // A calculation or restructure is recorded with its result, ending when it completes.
  if ((action == 1 || action == 2) && !scope.context->database.empty()) {
    uint32_t now = (uint32_t)time(nullptr);
    result.push_back(operationFile(scope, scope.context->application, scope.context->database,
                                   action == 2 ? QOR_DBOP_CALC : QOR_DBOP_OTHER, now,
                                   now + (uint32_t)((p.duration + 999) / 1000), 0));
  }
  p.result = std::move(result);
  p.resultWhat = what;
  p.elsewhere = std::move(elsewhere);
  p.basis.clear();
  for (const PendingFile &f : p.result) p.basis.emplace_back(scope.call.dir + f.path, "");
  for (const PendingChange &c : p.elsewhere)
    for (const PendingFile &f : c.files) p.basis.emplace_back(c.dir + f.path, "");
  for (auto &b : p.basis) b.second = processFingerprint(b.first);
  // An operation of no length is complete at once.
  if (p.duration == 0) {
    QORSTS st = complete(scope, p);
    if (st == 0 && !p.fails) st = completeElsewhere(*scope.context, p.elsewhere, what, p);
    if (st) {
      p = Process();
      return st;
    }
  }
  if (p.duration) sessionRequest(scope.call.dir, scope.context->session, requestName(action));
  logProcess(*scope.context, p, ProcessEnd::Started);
  return 0;
}

}  // namespace qor

namespace {

QORSTS restructure(QORHCTX context, uint16_t option) {
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0020)) return st;
  if (option == 0 || option > 9) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::UnknownRestructureOption, {});
  if (QORSTS st = settleProcess(scope)) return st;
  std::vector<PendingFile> result;
  if (QORSTS st = takeRestructureOutline(scope, option, result)) return st;
  return startProcess(scope, 1, std::move(result), messageFor(Msg::WhatRestructured, {scope.context->application + ":" + scope.context->database}));
}

QORSTS calcFile(QORHCTX context, QORHCTX objectContext, const char *application, const char *database,
                const char *script) {
  if (QORSTS st = refuseNames(objectContext, {{NameArg::Application, application}, {NameArg::Database, database},
                                              {NameArg::Object, script}}))
    return st;
  std::string data, fromServer, fromApp, fromDb;
  bool fromLocal = false;
  {
    Scope from;
    if (QORSTS st = openScope(objectContext, from)) return st;
    std::string app = str(application), db = str(database), name = str(script);
    fromServer = from.context->server;
    fromLocal = from.local();
    fromApp = app;
    fromDb = db;
    if (QORSTS st = checkPlace(from, app, db)) return st;
    if (QORSTS st = mayRead(from, app, db)) return st;
    Reason why = checkObjectName(name);
    if (!why.empty()) return fail(from.instance, QOR_STS_NAME, why);
    if (!readFile(objectFile(placeDir(from, app, db), QOR_OBJ_CALC, name, !from.local()), data)) {
      report(from.instance, QOR_STS_NO_OBJECT, 4, Msg::CalcScriptMissing, {name});
      return QOR_STS_NO_OBJECT;
    }
  }
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0004)) return st;
  const Context &c = *scope.context;
  bool here = !fromLocal && sameName(fromServer, c.server) && sameName(fromApp, c.application) &&
              sameName(fromDb, c.database);
  if (!mayRunCalc(scope.call.data, c.user, c.application, c.database, str(script), here))
    return fail(scope.instance, QOR_STS_ACCESS, Msg::MayNotRunCalc, {c.user, str(script), c.application + ":" + c.database});
  return runCalculation(scope, data);
}

QORSTS processState(QORHCTX context, QORPROCSTATE *state) {
  if (!state) return QOR_STS_ARGUMENT;
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  Process &p = c->process;
  state->action = p.action;
  state->running = 0;
  if (!p.action) return 0;
  std::string by = killedBy(*c);
  if (!by.empty()) {
    logProcess(*c, p, ProcessEnd::Killed, by);
    p = Process();
    {
      StoreLock lock(serverDir(c->server));
      if (lock.held()) requestOver(*c);
    }
    return fail(c->instance, QOR_STS_PROCESS, Msg::RequestKilled, {by});
  }
  if (running(p)) {
    state->running = 1;
    return 0;
  }
  bool failed = p.fails;
  if (!failed && (!p.result.empty() || !p.elsewhere.empty())) {
    // The result goes to the store under its lock, as every change does; other servers'
    // changes after that lock is let go.
    QORSTS st = 0;
    {
      Scope scope;
      st = openScope(context, scope);
      if (st == 0) {
        st = complete(scope, p);
        requestOver(*c);
      }
    }
    if (st == 0) st = completeElsewhere(*c, p.elsewhere, p.resultWhat, p);
    logProcess(*c, p, st ? ProcessEnd::Failed : ProcessEnd::Done);
    p = Process();
    return st;
  }
  logProcess(*c, p, failed ? ProcessEnd::Failed : ProcessEnd::Done);
  p = Process();
  {
    StoreLock lock(serverDir(c->server));
    if (lock.held()) requestOver(*c);
  }
  if (failed) return fail(c->instance, QOR_STS_PROCESS, Msg::OperationFailed, {});
  return 0;
}

QORSTS cancelProcess(QORHCTX context) {
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  Process &p = c->process;
  if (!running(p)) return fail(c->instance, QOR_STS_CANNOT_CANCEL, Msg::NothingToCancel, {});
  // A restore replaces the database's files: once started it runs to its end.
  if (p.action == QOR_ACTION_RESTORE) return fail(c->instance, QOR_STS_CANNOT_CANCEL, Msg::RestoreNotCancelled, {});
  logProcess(*c, p, ProcessEnd::Cancelled);
  p = Process();
  StoreLock lock(serverDir(c->server));
  if (lock.held()) requestOver(*c);
  return 0;
}

// ----- report writer -----

QORSTS beginReport(QORHCTX context, uint16_t output, uint16_t lock) {
  (void)output;
  (void)lock;
  Scope scope;
  if (QORSTS st = cellScope(context, scope, 0x0001)) return st;
  Context &c = *scope.context;
  c.reportOpen = true;
  c.reportRan = false;
  c.reportInput.clear();
  c.reportOutput.clear();
  c.reportNext = 0;
  return 0;
}

QORSTS sendString(QORHCTX context, const char *text) {
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  if (!text) return QOR_STS_ARGUMENT;
  // To whichever of a calculation and a report is open.
  if (c->calcOpen) {
    c->calcInput += text;
    return 0;
  }
  if (!c->reportOpen) return fail(c->instance, QOR_STS_NO_REPORT, Msg::NoReport, {});
  c->reportInput += text;
  return 0;
}

#if defined(QORAPIN_WITH_OUTLINE)
void addMembers(const OutlineMember *first, size_t depth, std::vector<std::string> &out) {
  for (const OutlineMember *m = first; m; m = m->nextSibling) {
    out.push_back(std::string(depth, ' ') + (m->name ? m->name : ""));
    addMembers(m->firstChild, depth + 1, out);
  }
}

// The database's outline object as the writer reads it, freed with this object; no tree
// where there is none it can read.
struct WriterOutline {
  OutlineDocument *doc = nullptr;
  OutlineMember *root = nullptr;
  void read(const std::string &path) {
    uint32_t caseFlag = 0, tables = 0;
    if (fileExists(path) && outReadOutlineFile(&doc, path.c_str(), &root, &caseFlag, &tables, nullptr, 0) != 0) {
      doc = nullptr;
      root = nullptr;
    }
  }
  ~WriterOutline() {
    if (doc) {
      outFreeMemberTree(root, doc->aliasTables.count);
      outFreeOutlineDocument(doc);
    }
  }
};
#endif

// The lines <MEMBERS> prints: the outline's members, or the structure text where the outline
// holds the root alone (a new database's) or none could be read.
std::vector<std::string> memberLines(Scope &scope, const OutlineMember *root) {
  std::vector<std::string> out;
#if defined(QORAPIN_WITH_OUTLINE)
  addMembers(root ? root->firstChild : nullptr, 0, out);  // the root is the database itself
  if (!out.empty()) return out;
#else
  (void)root;
#endif
  std::string text;
  readFile(objectFile(placeDir(scope, scope.context->application, scope.context->database), QOR_OBJ_STRUCT,
                      scope.context->database, !scope.local()),
           text);
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

// The skipped texts in one line: the first 20, each of at most 40 bytes (cut on whole
// characters, marked "...").
std::string ignoredTexts(const std::vector<std::string> &ignored) {
  std::string names;
  for (size_t n = 0; n < ignored.size() && n < 20; ++n) {
    std::string t = ignored[n];
    for (char &ch : t)
      if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
    if (t.size() > 40) t = t.substr(0, admTextFit(t.data(), t.size(), 37)) + "...";
    names += " " + t;
  }
  return names;
}

// The console's report writer: the script sent since QorBeginReport runs through the report
// evaluator with the writer's additions (headings, <MEMBERS>, skipped commands named in one
// message) over the database's outline and the cells the user may read; {PAGELENGTH n}
// breaks the output into pages of n lines.
QORSTS endReport(QORHCTX context) {
  std::string script;
  QorReportWriter writer;
#if defined(QORAPIN_WITH_OUTLINE)
  WriterOutline read;
#endif
  {
    Scope scope;
    if (QORSTS st = cellScope(context, scope, 0x0001)) return st;
    Context &c = *scope.context;
    if (!c.reportOpen && c.reportRan) {
      c.reportRan = false;
      return 0;
    }
    if (!c.reportOpen) return fail(scope.instance, QOR_STS_NO_REPORT, Msg::NoReport, {});
    c.reportOpen = false;
    script.swap(c.reportInput);
    const OutlineMember *root = nullptr;
#if defined(QORAPIN_WITH_OUTLINE)
    read.read(objectFile(placeDir(scope, c.application, c.database), QOR_OBJ_OUTLINE, c.database, !scope.local()));
    root = read.root;
#endif
    writer.members = memberLines(scope, root);
  }
  std::string out;
#if defined(QORAPIN_WITH_OUTLINE)
  // The evaluator reads the cells under a scope of its own.
  OtlOutline outline(read.doc, read.root);
  if (QORSTS st = evaluateReport(context, outline, script, &writer, out)) return st;
#else
  return QOR_STS_NOT_DONE;
#endif
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  if (!writer.ignored.empty())
    report(c->instance, QOR_MSG_REPORT_IGNORED, 3, Msg::ReportCommandsIgnored,
           {ignoredTexts(writer.ignored), writer.ignored.size() > 20 ? " ..." : ""});
  std::string paged;
  long lines = 0;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    end = end == std::string::npos ? out.size() : end + 1;
    if (writer.pageLength > 0 && lines > 0 && lines % writer.pageLength == 0) paged += '\f';
    paged.append(out, at, end - at);
    ++lines;
    at = end;
  }
  setReportOutput(*c, paged);
  return 0;
}

QORSTS getString(QORHCTX context, char **text) {
  if (!text) return QOR_STS_ARGUMENT;
  *text = nullptr;
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  if (c->reportNext >= c->reportOutput.size()) return 0;
  const std::string &piece = c->reportOutput[c->reportNext++];
  char *block = (char *)allocBlock(c->instance, piece.size() + 1);
  if (!block) return fail(c->instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memcpy(block, piece.c_str(), piece.size() + 1);
  *text = block;
  return 0;
}

// ----- logs -----

std::string logPath(Scope &scope, const std::string &app) {
  return app.empty() ? serverLogPath(scope.context->server) : appLogPath(scope.context->server, app);
}

// The supervisor, or the application's manager; an application's log may also be read by a
// designer of any of its databases.
QORSTS mayUseLog(Scope &scope, const std::string &app, bool reading = false) {
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  if (isSupervisor(scope.call.data, scope.context->user)) return 0;
  if (!app.empty() && (appAccessOf(scope.call.data, scope.context->user, app) & 0x0200)) return 0;
  if (reading && !app.empty())
    for (const std::string &db : listDirs(placeDir(scope, app, "")))
      if (dbAccessOf(scope.call.data, scope.context->user, app, db) & 0x0020) return 0;
  return fail(scope.instance, QOR_STS_ACCESS, Msg::MayNotUseLog, {scope.context->user});
}

// Lines stamped at or after date (seconds since 1970; 0 the whole log).
std::string linesFrom(const std::string &text, uint32_t date) {
  if (date == 0) return text;
  std::string out;
  std::istringstream in(text);
  std::string line;
  bool keep = false;
  while (std::getline(in, line)) {
    struct tm t = {};
    if (sscanf(line.c_str(), "[%d-%d-%d %d:%d:%d]", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
               &t.tm_sec) == 6) {
      t.tm_year -= 1900;
      t.tm_mon -= 1;
      t.tm_isdst = -1;
      keep = mktime(&t) >= (time_t)date;
    }
    if (keep) out += line + "\n";
  }
  return out;
}

QORSTS getLogFile(QORHCTX context, const char *application, uint32_t date, const char *localFile) {
  if (!localFile || !localFile[0]) return QOR_STS_ARGUMENT;
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application);
  if (!app.empty())
    if (QORSTS st = checkPlace(scope, app, "")) return st;
  if (QORSTS st = mayUseLog(scope, app, true)) return st;
  if (QORSTS st = confineClientPath(scope.instance, localFile)) return st;
  std::string text;
  readFile(logPath(scope, app), text);
  if (!writeClientFile(localFile, linesFrom(text, date)))
    return fail(scope.instance, QOR_STS_FILE, Msg::FileNotWritten, {localFile});
  return 0;
}

QORSTS deleteLogFile(QORHCTX context, const char *application) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application);
  if (!app.empty())
    if (QORSTS st = checkPlace(scope, app, "")) return st;
  if (QORSTS st = mayUseLog(scope, app)) return st;
  std::string path = logPath(scope, app);
  if (fileExists(path) && !DeleteFileA(path.c_str())) return fail(scope.instance, QOR_STS_STORE, Msg::LogNotDeleted, {});
  return 0;
}

}  // namespace

QORFUNC(QORSTS) qORRestructure(QORHCTX context, uint32_t reserved, uint16_t option) {
  (void)reserved;
  QOR_RUN("qORRestructure", logNotStarted(context, operationName(1), restructure(context, option)));
}
QORFUNC(QORSTS) QorCalcFile(QORHCTX context, QORHCTX objectContext, const char *application, const char *database,
                            const char *script, uint16_t wait) {
  (void)wait;
  QOR_RUN("QorCalcFile",
          logNotStarted(context, operationName(2), calcFile(context, objectContext, application, database, script)));
}
QORFUNC(QORSTS) QorGetProcessState(QORHCTX context, QORPROCSTATE *state) {
  QOR_RUN("QorGetProcessState", processState(context, state));
}
QORFUNC(QORSTS) QorCancelProcess(QORHCTX context) { QOR_RUN("QorCancelProcess", cancelProcess(context)); }
QORFUNC(QORSTS) QorBeginReport(QORHCTX context, uint16_t output, uint16_t lock) {
  QOR_RUN("QorBeginReport", beginReport(context, output, lock));
}
QORFUNC(QORSTS) QorSendString(QORHCTX context, const char *text) { QOR_RUN("QorSendString", sendString(context, text)); }
QORFUNC(QORSTS) QorEndReport(QORHCTX context) { QOR_RUN("QorEndReport", endReport(context)); }
QORFUNC(QORSTS) QorGetString(QORHCTX context, char **text) { QOR_RUN("QorGetString", getString(context, text)); }
QORFUNC(QORSTS) QorGetLogFile(QORHCTX context, const char *application, uint32_t date, const char *localFile) {
  QOR_RUN("QorGetLogFile", getLogFile(context, application, date, localFile));
}
QORFUNC(QORSTS) QorDeleteLogFile(QORHCTX context, const char *application) {
  QOR_RUN("QorDeleteLogFile", deleteLogFile(context, application));
}
