// The data load and the dimension build of the active database: the rules and the data
// source read first (each through the context of its own server, or from the client
// folder), the SQL source simulated from the rules' SQL definition, then the portable load
// (qor_import.h) or build (qor_dimbuild.h) and one store change for what they give.
// Spreadsheet sources are refused: the embedded server reads no spreadsheet format.
#include "qor_server.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <ctime>
#include <memory>

#include "qor_server_cells.h"
#include "qor_server_dbstats.h"

#ifdef QORAPIN_WITH_DIMBUILD
#include "dat_model.h"
#include "out_file.h"
#include "out_model.h"
#include "qor_dimbuild.h"
#include "qor_import.h"
#endif

using namespace qor;

namespace {

std::string str(const char *text) { return text ? text : ""; }

// Reports through the context's instance before any scope of the call is open.
QORSTS refuse(QORHCTX context, QORSTS status, Msg id, const std::vector<std::string> &args) {
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  return fail(scope.instance, status, id, args);
}

// The application log's line for a load or build that did not finish. Gives st back.
QORSTS logUnfinished(QORHCTX context, bool build, QORSTS st) {
  return logNotStarted(context, build ? messageFor(Msg::OperationBuild, {}) : messageFor(Msg::OperationLoad, {}), st);
}

std::string objectText(const QOROBJDEF *object) {
  if (str(object->application).empty() && str(object->database).empty())
    return str(object->fileName);
  return str(object->application) + ":" + str(object->database) + ":" + str(object->fileName);
}

#ifdef QORAPIN_WITH_DIMBUILD

struct RulesFree {
  void operator()(DatEditorState *s) const { datFreeEditorState(s); }
};

// What a load or a build reads before it opens the active database: the rules and, for a
// text file, its record lines.
struct Inputs {
  std::unique_ptr<DatEditorState, RulesFree> rules;
  bool sql = false;
  std::vector<std::string> sqlRows;
  char **lines = nullptr;
  uint32_t count = 0;
  ~Inputs() { qORFreeRecordLines(lines, count); }
  // The records as the engines take them.
  std::vector<char *> records() {
    std::vector<char *> out;
    if (sql) {
      out.reserve(sqlRows.size());
      for (std::string &r : sqlRows) out.push_back(&r[0]);
    } else {
      out.assign(lines, lines + count);
    }
    return out;
  }
};

QORSTS readInputs(QORHCTX context, const QOROBJDEF *rules, const QOROBJDEF *data, Inputs &in) {
  if (data->objectType != QOR_OBJ_TXT && data->objectType != QOR_OBJ_SQL)
    return refuse(context, QOR_STS_DIMBUILD_SOURCE,
                  Msg::SourceIsSpreadsheet, {objectText(data)});
  in.sql = data->objectType == QOR_OBJ_SQL;
  if (in.sql && !rules) return refuse(context, QOR_STS_ARGUMENT, Msg::SqlNeedsRules, {});
  if (rules) {
    std::string path;
    if (QORSTS st = dataObjectPath(rules->context, QOR_OBJ_RULES, rules->application, rules->database,
                                   rules->fileName, path))
      return st;
    static int ruleContext;  // the rule calls ask only for a context that is not null
    in.rules.reset(datNewEditorState(&ruleContext));
    if (!in.rules) return refuse(context, QOR_STS_MEMORY, Msg::OutOfMemory, {});
    if (datReadRulesFile(in.rules.get(), path.c_str()))
      return refuse(context, QOR_STS_DIMBUILD_RULES, Msg::RulesUnreadable, {objectText(rules)});
    if (in.sql && (!in.rules->sqlSourceName || !in.rules->sqlSourceName[0]))
      return refuse(context, QOR_STS_DIMBUILD_RULES, Msg::RulesNoSqlSource, {objectText(rules)});
  }
  if (in.sql) return 0;
  std::string path;
  if (QORSTS st = dataObjectPath(data->context, QOR_OBJ_TXT, data->application, data->database, data->fileName, path))
    return st;
  QORSTS st = qORReadRecordLines(path.c_str(), 0xFFFFFFFFu, 1, &in.count, &in.lines);
  if (st == QOR_RULE_IO)
    return refuse(context, QOR_STS_DIMBUILD_DATA, Msg::DataFileUnreadable, {objectText(data)});
  if (st) return refuse(context, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  return 0;
}

// The SQL source's rows, through the request the rules define and the log-in handed in.
QORSTS readSql(Scope &scope, Inputs &in, const QORSQLLOGIN *login) {
  if (!in.sql) return 0;
  DatEditorState *r = in.rules.get();
  const char *const *t = r->sqlTexts;
  const char *c = t[(r->sqlSourceFlags & DAT_SQL_NEEDS_C) ? DAT_SQL_C : DAT_SQL_C2];
  const char *request[12];
  datBuildSqlRequest(request, r->sqlSourceName, r->sqlSourceFlags, login ? login->user : nullptr,
                     login ? login->password : nullptr, t[DAT_SQL_A], c, t[DAT_SQL_B], t[DAT_SQL_D], t[DAT_SQL_E],
                     t[DAT_SQL_G], t[DAT_SQL_F]);
  return readSqlRows(scope, request, in.sqlRows);
}

// A load or a build is its session's request while it reads its records: the session list
// shows it, and the folder's lock is let go meanwhile, so that other calls go on and an
// administrator's kill reaches it between records. The scope that stores the result takes
// the lock again and ends the request under it (over); otherwise it ends on the way out.
class RecordRun {
 public:
  RecordRun(Scope &scope, const char *request) : context_(*scope.context), dir_(scope.call.dir) {
    shown_ = context_.session && !context_.local;
    if (shown_) sessionRequest(dir_, context_.session, request);
    scope.call.lock.reset();
    checked_ = GetTickCount();
  }
  ~RecordRun() {
    if (!shown_) return;
    StoreLock lock(dir_);
    if (lock.held()) sessionRequest(dir_, context_.session, "");
  }
  RecordRun(const RecordRun &) = delete;
  RecordRun &operator=(const RecordRun &) = delete;

  // Inside a call holding the folder's lock again.
  void over() {
    if (shown_) sessionRequest(dir_, context_.session, "");
    shown_ = false;
  }
  // Asked before each record; the session list is read at most every 50 ms. Tests slow the
  // records down by the failure number "import:record-wait" (milliseconds a record).
  bool stopped() {
    if (long ms = failureNumber("import:record-wait")) Sleep((DWORD)ms);
    DWORD now = GetTickCount();
    if (now - checked_ < 50) return false;
    checked_ = now;
    // Killed, or logged off with force (which kills first).
    by_ = requestKilledBy(dir_, context_.session);
    if (by_.empty()) by_ = sessionEndedBy(dir_, context_.session);
    return !by_.empty();
  }
  QORSTS killed(QORHINST instance) const {
    return fail(instance, QOR_STS_PROCESS, Msg::RequestKilled, {by_});
  }

 private:
  Context &context_;
  std::string dir_;
  bool shown_ = false;
  DWORD checked_ = 0;
  std::string by_;
};

// The refused records as the caller's list, in record order.
QORSTS handOutRejects(Scope &scope, const std::vector<QorImportReject> &rejects, QORMBRERR **out) {
  QORMBRERR **tail = out;
  for (const QorImportReject &r : rejects) {
    QORMBRERR *e = static_cast<QORMBRERR *>(calloc(1, sizeof(QORMBRERR)));
    char *reason = static_cast<char *>(malloc(r.reason.size() + 1));
    char *text = static_cast<char *>(malloc(r.text.size() + 1));
    if (!e || !reason || !text) {
      free(e);
      free(reason);
      free(text);
      QorFreeMbrErr(0, *out);
      *out = nullptr;
      return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
    }
    memcpy(reason, r.reason.c_str(), r.reason.size() + 1);
    memcpy(text, r.text.c_str(), r.text.size() + 1);
    e->record = r.record;
    e->reason = reason;
    e->text = text;
    *tail = e;
    tail = &e->next;
  }
  return 0;
}

// The load's end: the line of the application log and what the caller is told agree. A load
// that took no record (an empty source, header lines only, every record refused, or a stop
// before any record was taken) loaded nothing and says why; any other is loaded, with the
// stop that ended it if one did.
QORSTS endLoad(Scope &done, const std::string &app, const std::string &db, QORSTS st, const QorImportStats &stats,
               const std::vector<QorImportReject> &rejects, QORMBRERR **memberErrors) {
  const std::string logPath = appLogPath(done.context->server, app);
  const bool nothing = stats.rejected >= stats.records;
  std::string stop;
  if (st) stop = messageFor(Msg::LoadStoppedAt, {std::to_string(rejects.back().record), rejects.back().reason});
  std::string why = stop;
  if (nothing && !st)
    why = rejects.empty() ? messageFor(Msg::NoRecordsLoaded, {})
                          : messageFor(Msg::NothingLoaded, {std::to_string(stats.rejected), rejects.front().reason});
  const std::string records = std::to_string(stats.records), rejected = std::to_string(stats.rejected),
                    refused = std::to_string(stats.refused);
  if (nothing)
    appendLog(logPath, Msg::LogDataNotLoaded, {db, why});
  else if (st)
    appendLog(logPath, Msg::LogDataLoadedStopped, {db, records, rejected, refused, stop});
  else
    appendLog(logPath, Msg::LogDataLoaded, {db, records, rejected, refused});
  reportRefusedCells(done, stats.refused, messageFor(Msg::WhatLoadInto, {app + ":" + db}));
  if (QORSTS handed = handOutRejects(done, rejects, memberErrors)) return handed;
  // A stop is a refusal the console shows; that nothing came of a load is an information it
  // shows in its own words.
  if (st) return fail(done.instance, nothing ? QOR_STS_NOTHING_LOADED : st, stop);
  if (!nothing) return 0;
  report(done.instance, QOR_STS_NOTHING_LOADED, 3, why);
  return QOR_STS_NOTHING_LOADED;
}

// ended: the load wrote its own end line to the application log.
QORSTS importData(QORHCTX context, const QOROBJDEF *rules, const QOROBJDEF *data, QORMBRERR **memberErrors,
                  const QORSQLLOGIN *login, uint16_t abortOnError, bool &ended) {
  if (!data || !memberErrors) return QOR_STS_ARGUMENT;
  *memberErrors = nullptr;
  Inputs in;
  if (QORSTS st = readInputs(context, rules, data, in)) return st;
  Scope scope;
  if (QORSTS st = cellScope(context, scope, 0x0002)) return st;
  if (QORSTS st = settleProcess(scope)) return st;
  const uint32_t started = (uint32_t)time(nullptr);
  if (QORSTS st = readSql(scope, in, login)) return st;
  const std::string app = scope.context->application, db = scope.context->database;
  CellShape shape;
  if (!databaseShape(placeDir(scope, app, db), db, shape))
    return fail(scope.instance, QOR_STS_STORE, Msg::OutlineUnreadable, {app + ":" + db});
  if (shape.empty()) return fail(scope.instance, QOR_STS_DIMBUILD_OUTLINE, Msg::NoDimensionsToLoad, {app + ":" + db});
  CellStore cells;
  if (QORSTS st = loadCells(scope, app, db, cells)) return st;
  CellAccess access;
  if (QORSTS st = cellAccessOf(scope, app, db, access)) return st;
  const std::string cellFile = cellsPath(placeDir(scope, app, db));
  std::string before;
  readFile(cellFile, before);
  std::vector<QorImportReject> rejects;
  QorImportStats stats{};
  std::vector<char *> records = in.records();
  RecordRun run(scope, "import");
  QORSTS st = qorImportRecords(shape, in.rules.get(), records.data(), (uint32_t)records.size(),
                               rules && abortOnError, cells, &rejects, &stats, &access, [&] { return run.stopped(); });
  if (st == QOR_STS_PROCESS) return run.killed(scope.instance);
  Scope done;
  if (QORSTS again = cellScope(context, done, 0x0002)) return again;
  // Cells another call stored meanwhile are kept: the records go onto them, under the lock.
  std::string current;
  readFile(cellFile, current);
  if (current != before) {
    if (QORSTS again = loadCells(done, app, db, cells)) return again;
    rejects.clear();
    st = qorImportRecords(shape, in.rules.get(), records.data(), (uint32_t)records.size(), rules && abortOnError,
                          cells, &rejects, &stats, &access);
  }
  run.over();
  if (st && st != QOR_STS_IMPORT_ABORTED) {
    if (st == QOR_STS_DIMBUILD_OUTLINE)
      return fail(done.instance, st, Msg::CellsDoNotFollowOutline, {app + ":" + db});
    return fail(done.instance, st, Msg::DataNotLoaded, {app + ":" + db});
  }
  {
    uint32_t now = (uint32_t)time(nullptr);
    std::vector<PendingFile> files{operationFile(done, app, db, QOR_DBOP_LOAD, started, now,
                                                 stats.rejected ? QOR_DBOP_NOTE_REFUSED : 0)};
    if (stats.cells) {
      files.push_back(cellsFile(done, app, db, cells));
      files.push_back(dataStatusFile(done, app, db, cells.size() ? kDataInput : kDataNone));
    }
    if (QORSTS stored = commitFiles(done, files, messageFor(Msg::WhatCellsOf, {app + ":" + db}))) return stored;
  }
  ended = true;
  return endLoad(done, app, db, st, stats, rejects, memberErrors);
}

// A load that wrote its own end line gets no second one.
QORSTS importAndLog(QORHCTX context, const QOROBJDEF *rules, const QOROBJDEF *data, QORMBRERR **memberErrors,
                    const QORSQLLOGIN *login, uint16_t abortOnError) {
  bool ended = false;
  const QORSTS st = importData(context, rules, data, memberErrors, login, abortOnError, ended);
  return ended ? st : logUnfinished(context, false, st);
}

// Children whose parent never came are refused records of the build as well.
void appendUnknowns(QORMBRUNKNOWN *unknowns, std::string &errors) {
  for (; unknowns; unknowns = unknowns->next) {
    errors += "\\\\ " + messageFor(Msg::ErrorParentMissing, {unknowns->name}) + "\r\n";
    errors += unknowns->name;
    errors += "\r\n";
  }
}

struct OutlineFree {
  void operator()(OutlineDocument *doc) const {
    outFreeMemberTree(doc->root, doc->aliasTables.count);
    doc->root = nullptr;
    outFreeOutlineDocument(doc);
  }
};

QORSTS buildDimension(QORHCTX context, const QOROBJDEF *rules, const QOROBJDEF *data, const QORSQLLOGIN *login,
                      const char *errorFile) {
  if (!rules || !data) return QOR_STS_ARGUMENT;
  if (errorFile && errorFile[0]) {
    Scope at;
    if (QORSTS st = openScope(context, at)) return st;
    if (QORSTS st = confineClientPath(at.instance, errorFile)) return st;
  }
  Inputs in;
  if (QORSTS st = readInputs(context, rules, data, in)) return st;
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0020)) return st;
  if (QORSTS st = settleProcess(scope)) return st;
  const std::string app = scope.context->application, db = scope.context->database;
  // The build writes the outline: refused before any record is read while another user holds
  // it locked (the restructure that stores the result asks again).
  if (QORSTS st = objectNotLockedByOther(scope, QOR_OBJ_OUTLINE, app, db, db)) return st;
  const uint32_t started = (uint32_t)time(nullptr);
  if (QORSTS st = readSql(scope, in, login)) return st;
  const std::string path = databaseOutlinePath(placeDir(scope, app, db), db);
  std::vector<char *> records = in.records();
  std::unique_ptr<OutlineDocument, OutlineFree> doc;
  std::string errors;
  QorDimBuildStats stats{};
  bool unread = false;
  // Reads the stored outline and places the records into it.
  auto build = [&](Scope &at, const std::function<bool()> &stopped) -> QORSTS {
    doc.reset(outNewOutlineDocument());
    unread = true;
    if (!doc) return fail(at.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
    if (outReadOutlineBody(doc.get(), path.c_str(), 1) || !doc->root)
      return fail(at.instance, QOR_STS_DIMBUILD_OUTLINE, Msg::OutlineUnreadable, {app + ":" + db});
    unread = false;
    doc->changeTracking = 1;
    QORMBRUNKNOWN *unknowns = nullptr;
    errors.clear();
    QORSTS built = qorDimBuildRecords(doc.get(), in.rules.get(), records.data(), (uint32_t)records.size(), &unknowns,
                                      &errors, &stats, stopped);
    appendUnknowns(unknowns, errors);
    qorDimBuildFreeUnknowns(unknowns);
    return built;
  };
  std::string before;
  readFile(path, before);
  QORSTS st;
  Scope done;
  {
    RecordRun run(scope, "build");
    st = build(scope, [&] { return run.stopped(); });
    if (unread) return st;
    if (st == QOR_STS_PROCESS) return run.killed(scope.instance);
    if (QORSTS again = activeScope(context, done, 0x0020)) {
      if (done.call.lock && done.call.lock->held()) run.over();
      return again;
    }
    // An outline another call stored meanwhile is kept: the records go into it, under the lock.
    std::string current;
    readFile(path, current);
    if (current != before) st = build(done, nullptr);
    run.over();
    if (unread) return st;
  }
  if (st == QOR_STS_DIMBUILD_METHOD)
    return fail(done.instance, st,
                Msg::BuildMethodUnsupported, {});
  if (st) return fail(done.instance, st, Msg::DimensionsNotBuilt, {app + ":" + db});
  if (stats.added) {
    // The built outline goes through the restructure (cells kept) and is stored with them.
    const std::string built = path + ".~db";
    if (outWriteOutlineFile(doc.get(), doc->root, built.c_str())) {
      DeleteFileA(built.c_str());
      return fail(done.instance, QOR_STS_STORE, Msg::OutlineNotWritten, {app + ":" + db});
    }
    std::vector<PendingFile> result;
    st = takeRestructureOutline(done, 1, result, built);
    DeleteFileA(built.c_str());
    if (st) return st;
    result.push_back(operationFile(done, app, db, QOR_DBOP_LOAD, started, (uint32_t)time(nullptr),
                                   QOR_DBOP_NOTE_BUILD | (errors.empty() ? 0 : QOR_DBOP_NOTE_REFUSED)));
    if (QORSTS stored = commitFiles(done, result, messageFor(Msg::WhatOutlineOf, {app + ":" + db}))) return stored;
  }
  appendLog(appLogPath(done.context->server, app), Msg::LogDimensionsBuilt, {db, std::to_string(stats.added)});
  if (!errors.empty() && errorFile && errorFile[0]) {
    if (!writeClientFile(errorFile, errors, true))
      return fail(done.instance, QOR_STS_DIMBUILD_ERRFILE, Msg::ErrorFileNotWritten, {errorFile});
  }
  return 0;
}

#else
QORSTS importAndLog(QORHCTX, const QOROBJDEF *, const QOROBJDEF *, QORMBRERR **, const QORSQLLOGIN *, uint16_t) {
  return QOR_STS_NOT_DONE;
}
QORSTS buildDimension(QORHCTX, const QOROBJDEF *, const QOROBJDEF *, const QORSQLLOGIN *, const char *) {
  return QOR_STS_NOT_DONE;
}
#endif

QORSTS writeMemberErrors(QORHCTX localContext, const char *errorFile, const QORMBRERR *list, uint16_t append) {
  if (!errorFile || !errorFile[0]) return QOR_STS_ARGUMENT;
  Scope scope;
  if (QORSTS st = openScope(localContext, scope)) return st;
  if (QORSTS st = confineClientPath(scope.instance, errorFile)) return st;
  std::string text;
  for (; list; list = list->next) {
    text += "\\\\ ";
    text += str(list->reason);
    text += "\r\n";
    text += str(list->text);
    text += "\r\n";
  }
  if (!writeClientFile(errorFile, text, append != 0))
    return fail(scope.instance, QOR_STS_FILE, Msg::ErrorFileNotWritten, {errorFile});
  return 0;
}

}  // namespace

// The SQL log-in is handed on to the simulated source only: the journal keeps the call's
// name and status, and no message names the user or the password.
QORFUNC(QORSTS) QorImport(QORHCTX context, const QOROBJDEF *rules, const QOROBJDEF *data, QORMBRERR **memberErrors,
                          const QORSQLLOGIN *sqlLogin, uint16_t abortOnError) {
  QOR_RUN("QorImport", importAndLog(context, rules, data, memberErrors, sqlLogin, abortOnError));
}

QORFUNC(QORSTS) QorBuildDimension(QORHCTX context, const QOROBJDEF *rules, const QOROBJDEF *data,
                                  const QORSQLLOGIN *sqlLogin, const char *errorFile) {
  QOR_RUN("QorBuildDimension", logUnfinished(context, true, buildDimension(context, rules, data, sqlLogin, errorFile)));
}

QORFUNC(QORSTS) qORWriteMbrErr(QORHCTX localContext, const char *errorFile, const QORMBRERR *list, uint16_t append) {
  QOR_RUN("qORWriteMbrErr", writeMemberErrors(localContext, errorFile, list, append));
}

QORFUNC(QORSTS) QorFreeMbrErr(QORHCTX, QORMBRERR *list) {
  while (list) {
    QORMBRERR *next = list->next;
    free(list->reason);
    free(list->text);
    free(list);
    list = next;
  }
  return 0;
}
