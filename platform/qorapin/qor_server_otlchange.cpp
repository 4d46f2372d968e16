// Outline change files of partitions on the embedded server.
//
// A restructure of a database records what changed in its outline since it was last
// restructured (the outline then is kept as restructured.otl in its folder) for every
// activated partition in which it sends outline changes: a change set appended to the
// partition's change file in its folder (otlXXXXXXXX.chg, named by a sum of the partition's
// type and the receiving side's names, which no object name can take), and the partition's
// outline time. The receiving side lists the files (names "server:application:database:
// file", checked against its own activated partitions whenever they come back), reads them
// into change records held for its context, applies files or records to its own outline as
// a restructure, purges them and marks them taken over. Whatever reaches the sending side's
// server from the receiving side first checks there the log-in the receiving side's record
// stores for it, as replication does.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "qor_server.h"
#include "qor_server_partition.h"

#if defined(QORAPIN_WITH_OUTLINE)
#include "out_file.h"
#include "qor_otlchange.h"
#include "qor_otlchange_outline.h"
#endif

namespace qor {
namespace {

std::string str(const char *text) { return text ? text : ""; }

const char kKeptOutline[] = "restructured.otl";

std::string placeOf(const std::string &server, const std::string &app, const std::string &db) {
  return serverDir(server) + "app\\" + app + "\\" + db + "\\";
}

// The change file of a partition in the sending database's folder, by the partition's type
// and the receiving side's names.
std::string changeFileName(uint16_t type, const std::string &server, const std::string &app, const std::string &db) {
  uint32_t h = 2166136261u;
  for (char ch : std::to_string(type) + "|" + server + "|" + app + "|" + db) {
    h ^= (uint8_t)toupper((unsigned char)ch);
    h *= 16777619u;
  }
  char name[32];
  snprintf(name, sizeof name, "otl%08x.chg", (unsigned)h);
  return name;
}

// The outline time of a partition in a database's times.
PartitionTimes &timesOf(std::vector<PartitionTimes> &times, uint16_t type, uint16_t role, const std::string &server,
                        const std::string &app, const std::string &db) {
  for (PartitionTimes &t : times)
    if (t.type == type && t.dataRole == role && sameName(t.server, server) && sameName(t.application, app) &&
        sameName(t.database, db))
      return t;
  PartitionTimes added;
  added.type = type;
  added.dataRole = role;
  added.server = server;
  added.application = app;
  added.database = db;
  times.push_back(added);
  return times.back();
}

std::vector<PartitionTimes> readTimes(const std::string &place) {
  std::string text;
  return readFile(place + kPartitionTimesFile, text) ? readPartitionTimes(text) : std::vector<PartitionTimes>();
}

// A partition of the active database in which it receives outline changes from the partner.
struct Receiving {
  std::string ownServer, ownApp, ownDb, ownPlace;
  std::string server, app, db;  // the sending side
  std::string user, password;     // the log-in the record stores for it
  uint16_t type = 0, dataRole = 0;
  std::string file() const { return changeFileName(type, ownServer, ownApp, ownDb); }
  std::string name() const { return server + ":" + app + ":" + db + ":" + file(); }
  std::string path() const { return placeOf(server, app, db) + file(); }
};

// The activated partitions of the active database that receive outline changes.
QORSTS receivingPartitions(Scope &scope, std::vector<Receiving> &out) {
  const Context &c = *scope.context;
  const std::string place = placeDir(scope, c.application, c.database);
  if (!fileExists(place + kPartitionActiveFile)) return 0;
  DefinitionFile defs;
  if (QORSTS st = readActivated(scope.instance, {c.server, c.application, c.database, place}, defs)) return st;
  for (uint16_t i = 0; i < defs.ctx.recordCount; ++i) {
    const PartitionDefRecord &r = defs.ctx.records[i];
    if (r.outlineRole != 2) continue;
    Receiving p;
    p.ownServer = c.server, p.ownApp = c.application, p.ownDb = c.database, p.ownPlace = place;
    p.server = fieldText(r.partnerServer, sizeof r.partnerServer);
    p.app = fieldText(r.partnerApplication, sizeof r.partnerApplication);
    p.db = fieldText(r.partnerDatabase, sizeof r.partnerDatabase);
    p.user = fieldText(r.user, sizeof r.user);
    p.password = fieldText(r.password, sizeof r.password);
    p.type = r.partitionType;
    p.dataRole = r.dataRole;
    if (checkServerName(p.server).empty() && checkObjectName(p.app).empty() && checkObjectName(p.db).empty())
      out.push_back(p);
  }
  return 0;
}

// The receiving partition a change file name names; only names this database's own
// partitions give are taken, so a name never reaches another file.
QORSTS namedPartition(Scope &scope, const char *fileName, Receiving &out) {
  std::vector<Receiving> all;
  if (QORSTS st = receivingPartitions(scope, all)) return st;
  for (const Receiving &p : all)
    if (fileName && p.name() == fileName) {
      out = p;
      return 0;
    }
  return fail(scope.instance, QOR_STS_ARGUMENT, Msg::OtlFileNotOf, {str(fileName), scope.context->application + ":" + scope.context->database});
}

// The sending side's server is reached with the log-in this database's record stores for
// it, checked there like any log-in. Called without this server's lock.
QORSTS checkSender(QORHINST inst, const Receiving &p) {
  return checkPartnerLogin(inst, p.ownApp + ":" + p.ownDb, p.server, p.app, p.db, p.user, p.password, 0x0001,
                           "read from");
}

#if defined(QORAPIN_WITH_OUTLINE)
// The change sets of a file, read under its server's lock (none when there is no file).
QORSTS readChangeFile(QORHINST inst, const Receiving &p, std::vector<OtlChangeSet> &sets) {
  sets.clear();
  StoreLock lock(serverDir(p.server));
  if (!lock.held()) return fail(inst, lock.busy() ? QOR_STS_SERVER_BUSY : QOR_STS_STORE, Msg::PartnerStoreUnreadable, {p.server});
  std::string data;
  if (!readFile(p.path(), data)) return 0;
  std::string why = qorOtlDecode((const unsigned char *)data.data(), data.size(), sets);
  if (!why.empty())
    return fail(inst, QOR_STS_PARTITION_FILE, Msg::OtlFileDamaged, {p.name(), why});
  return 0;
}
#endif

}  // namespace

#if defined(QORAPIN_WITH_OUTLINE)
QORSTS recordOutlineChanges(Scope &scope, const OutlineDocument *doc, const OutlineMember *root, uint32_t stamp,
                            const std::string &outline, std::vector<PendingFile> &result) {
  const Context &c = *scope.context;
  const std::string place = placeDir(scope, c.application, c.database);
  const std::string what = c.application + ":" + c.database;
  std::vector<const PartitionDefRecord *> sending;
  DefinitionFile defs;
  if (fileExists(place + kPartitionActiveFile)) {
    if (QORSTS st = readActivated(scope.instance, {c.server, c.application, c.database, place}, defs)) return st;
    for (uint16_t i = 0; i < defs.ctx.recordCount; ++i)
      if (defs.ctx.records[i].outlineRole == 1) sending.push_back(&defs.ctx.records[i]);
  }
  if (!sending.empty() && fileExists(place + kKeptOutline)) {
    OutlineDocument *beforeDoc = nullptr;
    OutlineMember *before = nullptr;
    uint32_t caseFlag = 0, tables = 0;
    const std::string kept = place + kKeptOutline;
    if (outReadOutlineFile(&beforeDoc, kept.c_str(), &before, &caseFlag, &tables, nullptr, 0) != 0)
      return fail(scope.instance, QOR_STS_FILE, Msg::OutlineRestructuredUnreadable, {what});
    std::vector<OtlChangeSet> added(1);
    added[0] = qorOtlDiffOutlines(beforeDoc, before, doc, root, doc->changeHead, stamp);
    outFreeMemberTree(before, tables);
    outFreeOutlineDocument(beforeDoc);
    if (!added[0].dimensions.empty() || !added[0].tables.empty()) {
      std::vector<PartitionTimes> times = readTimes(place);
      for (const PartitionDefRecord *r : sending) {
        const std::string server = fieldText(r->partnerServer, sizeof r->partnerServer);
        const std::string app = fieldText(r->partnerApplication, sizeof r->partnerApplication);
        const std::string db = fieldText(r->partnerDatabase, sizeof r->partnerDatabase);
        const std::string file = place + changeFileName(r->partitionType, server, app, db);
        std::vector<OtlChangeSet> sets;
        std::string data;
        if (readFile(file, data)) {
          std::string why = qorOtlDecode((const unsigned char *)data.data(), data.size(), sets);
          if (!why.empty())
            return fail(scope.instance, QOR_STS_PARTITION_FILE, Msg::OtlPartitionFileDamaged, {what, server + ":" + app + ":" + db, why});
        }
        sets.push_back(added[0]);
        result.push_back(PendingFile{storePath(scope, file), qorOtlEncode(sets)});
        timesOf(times, r->partitionType, r->dataRole, server, app, db).outline = stamp;
      }
      result.push_back(PendingFile{storePath(scope, place + kPartitionTimesFile), partitionTimesText(times)});
    }
  }
  // The outline as restructured now is what the next restructure compares with.
  result.push_back(PendingFile{storePath(scope, place + kKeptOutline), outline});
  return 0;
}
#endif

// Every read block of the context goes, whatever reads are still unmatched (a log-out).
void releaseOtlChanges(Context &context) {
  for (void *b : context.otlBlocks) freeBlock(context.instance, b);
  context.otlBlocks.clear();
  context.otlReads.clear();
}

namespace {

// Blocks of a read: the instance's, recorded with the context until its frees match its reads.
class ReadBlocks : public QorPartBlocks {
 public:
  explicit ReadBlocks(Context &c) : c_(c) {}
  void *alloc(uint32_t size) override {
    void *block = allocBlock(c_.instance, size);
    if (!block) return nullptr;
    memset(block, 0, size);
    c_.otlBlocks.push_back(block);
    return block;
  }
  void release(void *) override {}

 private:
  Context &c_;
};

QORSTS listChanges(QORHCTX context, const PartitionOtlChangeRequest *request, PartitionOtlChangeResult *result) {
  if (result) {
    result->count = 0;
    result->names = nullptr;
  }
  Receiving partition;
  QORHINST inst = 0;
  {
    Scope scope;
    if (QORSTS st = activeScope(context, scope, 0x0001)) return st;
    if (!request || !result) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::OtlListNeedsRequest, {});
    inst = scope.instance;
    std::vector<Receiving> all;
    if (QORSTS st = receivingPartitions(scope, all)) return st;
    bool found = false;
    for (const Receiving &p : all)
      if (p.type == request->partitionType && sameName(p.server, str(request->partnerServer)) &&
          sameName(p.app, str(request->partnerApplication)) && sameName(p.db, str(request->partnerDatabase))) {
        partition = p;
        found = true;
      }
    if (!found)
      return fail(inst, QOR_STS_ARGUMENT, Msg::OtlNoChangesFrom, {scope.context->application + ":" + scope.context->database, str(request->partnerServer) + ":" + str(request->partnerApplication) + ":" + str(request->partnerDatabase)});
  }
  if (QORSTS st = checkSender(inst, partition)) return st;
#if defined(QORAPIN_WITH_OUTLINE)
  std::vector<OtlChangeSet> sets;
  if (QORSTS st = readChangeFile(inst, partition, sets)) return st;
  bool newer = false;
  for (const OtlChangeSet &s : sets) newer = newer || s.time > request->after;
  if (!newer) return 0;
  const std::string name = partition.name();
  char **names = (char **)allocBlock(inst, sizeof(char *));
  char *text = (char *)allocBlock(inst, name.size() + 1);
  if (!names || !text) {
    if (names) freeBlock(inst, names);
    if (text) freeBlock(inst, text);
    return fail(inst, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  }
  memcpy(text, name.c_str(), name.size() + 1);
  names[0] = text;
  result->count = 1;
  result->names = names;
  return 0;
#else
  return fail(inst, QOR_STS_NOT_DONE, Msg::OtlNeedsReader, {});
#endif
}

QORSTS readChanges(QORHCTX context, const PartitionOtlReadRequest *request, const PartitionOtlReadResult *result) {
  Receiving partition;
  QORHINST inst = 0;
  {
    Scope scope;
    if (QORSTS st = activeScope(context, scope, 0x0001)) return st;
    if (!request || !result || !result->block)
      return fail(scope.instance, QOR_STS_ARGUMENT, Msg::OtlReadNeedsRequest, {});
    memset(result->block, 0, sizeof *result->block);
    if (result->handle) *result->handle = 0;
    inst = scope.instance;
    if (QORSTS st = namedPartition(scope, request->file, partition)) return st;
  }
  if (QORSTS st = checkSender(inst, partition)) return st;
#if defined(QORAPIN_WITH_OUTLINE)
  std::vector<OtlChangeSet> sets;
  if (QORSTS st = readChangeFile(inst, partition, sets)) return st;
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  const size_t had = c->otlBlocks.size();
  ReadBlocks blocks(*c);
  PartitionOtlChangeBlock built;
  if (!qorOtlBuildRecords(sets, request->targetTime, request->dimensionMask, request->memberMask,
                          request->propertyMask, blocks, built)) {
    for (size_t i = had; i < c->otlBlocks.size(); ++i) freeBlock(inst, c->otlBlocks[i]);
    c->otlBlocks.resize(had);
    return fail(inst, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  }
  static uint32_t nextHandle = 0;
  if (++nextHandle == 0) ++nextHandle;
  c->otlReads.push_back(nextHandle);
  *result->block = built;
  if (result->handle) *result->handle = nextHandle;
  return 0;
#else
  return fail(inst, QOR_STS_NOT_DONE, Msg::OtlNeedsReader, {});
#endif
}

QORSTS freeChanges(QORHCTX context) {
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  if (c->otlReads.empty()) return 0;
  c->otlReads.pop_back();
  if (c->otlReads.empty()) releaseOtlChanges(*c);
  return 0;
}

#if defined(QORAPIN_WITH_OUTLINE)
// Applies records to the active database's outline and starts its restructure. The renames
// are logged in the outline so that the cells follow them.
QORSTS applyAndRestructure(Scope &scope, const std::vector<const PartitionOtlChangeBlock *> &blocks) {
  const Context &c = *scope.context;
  const std::string what = c.application + ":" + c.database;
  const std::string path = databaseOutlinePath(placeDir(scope, c.application, c.database), c.database);
  // Refused before any record is applied while another user holds the outline locked.
  if (QORSTS st = objectNotLockedByOther(scope, QOR_OBJ_OUTLINE, c.application, c.database, c.database)) return st;
  OutlineDocument *doc = nullptr;
  OutlineMember *root = nullptr;
  uint32_t caseFlag = 0, tables = 0;
  if (!fileExists(path) || outReadOutlineFile(&doc, path.c_str(), &root, &caseFlag, &tables, nullptr, 0) != 0)
    return fail(scope.instance, QOR_STS_FILE, Msg::OutlineUnreadable, {what});
  doc->changeTracking = 1;
  std::string why;
  bool ok = true;
  for (const PartitionOtlChangeBlock *b : blocks)
    if (ok) ok = qorOtlApplyRecords(doc, root, *b, why);
  const std::string temp = path + ".~ap";
  int sts = ok ? outWriteOutlineFile(doc, root, temp.c_str()) : 0;
  outFreeMemberTree(root, doc->aliasTables.count);
  outFreeOutlineDocument(doc);
  if (!ok) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::OtlNotApplied, {what, why});
  std::vector<PendingFile> result;
  QORSTS st = sts == 0 ? takeRestructureOutline(scope, 1, result, temp)
                       : fail(scope.instance, QOR_STS_FILE, Msg::OutlineNotWritten, {what});
  DeleteFileA(temp.c_str());
  if (st) return st;
  return startProcess(scope, 1, std::move(result), messageFor(Msg::WhatRestructured, {what}));
}
#endif

QORSTS applyFiles(QORHCTX context, uint16_t count, const char *const *files) {
  std::vector<Receiving> partitions(count);
  QORHINST inst = 0;
  {
    Scope scope;
    if (QORSTS st = activeScope(context, scope, 0x0020)) return st;
    if (count && !files) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::OtlNoFiles, {});
    inst = scope.instance;
    for (uint16_t i = 0; i < count; ++i)
      if (QORSTS st = namedPartition(scope, files[i], partitions[i])) return st;
  }
  // Each sender's stored log-in is checked with this server's lock let go.
  for (const Receiving &p : partitions)
    if (QORSTS st = checkSender(inst, p)) return st;
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0020)) return st;
  if (QORSTS st = settleProcess(scope)) return st;
#if defined(QORAPIN_WITH_OUTLINE)
  for (uint16_t i = 0; i < count; ++i)
    if (QORSTS st = namedPartition(scope, files[i], partitions[i])) return st;
  std::vector<PartitionTimes> times = readTimes(partitions.empty() ? std::string() : partitions[0].ownPlace);
  CheckBlocks blocks;
  std::vector<PartitionOtlChangeBlock> records(count);
  std::vector<const PartitionOtlChangeBlock *> order;
  for (uint16_t i = 0; i < count; ++i) {
    const Receiving &p = partitions[i];
    std::vector<OtlChangeSet> sets;
    // Read without the sending server's lock (this one's is held, and the two are never held
    // together): change files are replaced whole, and a torn read fails the file's sum.
    std::string data;
    if (readFile(p.path(), data)) {
      std::string why = qorOtlDecode((const unsigned char *)data.data(), data.size(), sets);
      if (!why.empty())
        return fail(scope.instance, QOR_STS_PARTITION_FILE, Msg::OtlFileDamaged, {p.name(), why});
    }
    const uint32_t after = timesOf(times, p.type, p.dataRole, p.server, p.app, p.db).outline;
    if (!qorOtlBuildRecords(sets, after, 0x3F, 0x1F, QOR_OTL_PROP_ALL, blocks, records[i]))
      return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
    order.push_back(&records[i]);
  }
  return applyAndRestructure(scope, order);
#else
  return fail(scope.instance, QOR_STS_NOT_DONE, Msg::OtlNeedsReader, {});
#endif
}

QORSTS applyRecords(QORHCTX context, const PartitionOtlApplyRequest *request) {
  Scope scope;
  if (QORSTS st = activeScope(context, scope, 0x0020)) return st;
  if (!request || !request->block) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::OtlNoRecords, {});
  const std::vector<uint32_t> &reads = scope.context->otlReads;
  if (std::find(reads.begin(), reads.end(), request->handle) == reads.end())
    return fail(scope.instance, QOR_STS_ARGUMENT, Msg::OtlRecordsNotRead, {});
  if (QORSTS st = settleProcess(scope)) return st;
#if defined(QORAPIN_WITH_OUTLINE)
  return applyAndRestructure(scope, {request->block});
#else
  return fail(scope.instance, QOR_STS_NOT_DONE, Msg::OtlNeedsReader, {});
#endif
}

// The place and name of a partition's change file seen from the active database in its role
// (1 it sends the changes, 2 it receives them), and the log-in its record stores for the
// partner.
QORSTS changeFileOf(Scope &scope, uint16_t type, uint16_t role, const std::string &server, const std::string &app,
                    const std::string &db, std::string &dir, std::string &path, std::string &user,
                    std::string &password) {
  const Context &c = *scope.context;
  if (!checkServerName(server).empty() || !checkObjectName(app).empty() || !checkObjectName(db).empty())
    return fail(scope.instance, QOR_STS_NAME, Msg::NotDatabaseName, {server + ":" + app + ":" + db});
  DefinitionFile defs;
  const std::string place = placeDir(scope, c.application, c.database);
  if (fileExists(place + kPartitionActiveFile))
    if (QORSTS st = readActivated(scope.instance, {c.server, c.application, c.database, place}, defs)) return st;
  const PartitionDefRecord *found = nullptr;
  for (uint16_t i = 0; i < defs.ctx.recordCount && !found; ++i) {
    const PartitionDefRecord &r = defs.ctx.records[i];
    if (r.partitionType == type && r.outlineRole == role &&
        sameName(fieldText(r.partnerServer, sizeof r.partnerServer), server) &&
        sameName(fieldText(r.partnerApplication, sizeof r.partnerApplication), app) &&
        sameName(fieldText(r.partnerDatabase, sizeof r.partnerDatabase), db))
      found = &r;
  }
  if (!found)
    return fail(scope.instance, QOR_STS_ARGUMENT, role == 1 ? Msg::NoPartitionSending : Msg::NoPartitionReceiving,
                {c.application + ":" + c.database, server + ":" + app + ":" + db});
  user = fieldText(found->user, sizeof found->user);
  password = fieldText(found->password, sizeof found->password);
  if (role == 1) {
    dir = scope.call.dir;
    path = dir + "app\\" + c.application + "\\" + c.database + "\\" + changeFileName(type, server, app, db);
  } else {
    dir = serverDir(server);
    path = placeOf(server, app, db) + changeFileName(type, c.server, c.application, c.database);
  }
  return 0;
}

QORSTS purge(QORHCTX context, const PartitionPurgeRequest *request, uint32_t purgePoint) {
  std::string dir, path, user, password, own;
  QORHINST inst = 0;
  {
    Scope scope;
    if (QORSTS st = activeScope(context, scope, 0x0020)) return st;
    if (!request || (request->role != 1 && request->role != 2))
      return fail(scope.instance, QOR_STS_ARGUMENT, Msg::OtlPurgeNeedsPartition, {});
    inst = scope.instance;
    if (QORSTS st = changeFileOf(scope, request->partitionType, request->role, str(request->partnerServer),
                                 str(request->partnerApplication), str(request->partnerDatabase), dir, path, user,
                                 password))
      return st;
    own = scope.context->application + ":" + scope.context->database;
  }
  // The receiving side purges the file on the sender's server, reached with its stored log-in.
  if (request->role == 2)
    if (QORSTS st = checkPartnerLogin(inst, own, str(request->partnerServer), str(request->partnerApplication),
                                      str(request->partnerDatabase), user, password, 0x0001, "use"))
      return st;
  if (purgePoint == 0) return 0;
#if defined(QORAPIN_WITH_OUTLINE)
  StoreLock lock(dir);
  if (!lock.held()) return fail(inst, lock.busy() ? QOR_STS_SERVER_BUSY : QOR_STS_STORE, Msg::StoreUnreadableHere, {});
  std::string data;
  if (!readFile(path, data)) return 0;
  std::vector<OtlChangeSet> sets, kept;
  std::string why = qorOtlDecode((const unsigned char *)data.data(), data.size(), sets);
  if (!why.empty()) return fail(inst, QOR_STS_PARTITION_FILE, Msg::OtlFileDamagedAny, {why});
  for (OtlChangeSet &s : sets)
    if (s.time > purgePoint) kept.push_back(std::move(s));
  StoreChange change(dir);
  change.file(path.substr(dir.size()), qorOtlEncode(kept));
  if (!change.commit()) return fail(inst, QOR_STS_STORE, Msg::OtlFileNotStored, {});
  return 0;
#else
  return fail(inst, QOR_STS_NOT_DONE, Msg::OtlNeedsReader, {});
#endif
}

// Sets the outline time of the partition with the partner in one database's times, under
// that server's lock alone.
QORSTS stampOutlineTime(QORHINST inst, const std::string &dir, const std::string &place, uint16_t type, uint16_t role,
                        const std::string &server, const std::string &app, const std::string &db, uint32_t now) {
  StoreLock lock(dir);
  if (!lock.held()) return fail(inst, lock.busy() ? QOR_STS_SERVER_BUSY : QOR_STS_STORE, Msg::StoreUnreadableHere, {});
  if (!dirExists(place)) return 0;
  std::vector<PartitionTimes> times = readTimes(place);
  timesOf(times, type, role, server, app, db).outline = now;
  StoreChange change(dir);
  change.file(place.substr(dir.size()) + kPartitionTimesFile, partitionTimesText(times));
  if (!change.commit()) return fail(inst, QOR_STS_STORE, Msg::OtlTimesNotStored, {});
  return 0;
}

QORSTS resetTime(QORHCTX context, const PartitionSide *mine, const PartitionSide *other) {
  std::string ownDir, ownPlace, ownServer, ownApp, ownDb, user, password;
  QORHINST inst = 0;
  {
    Scope scope;
    if (QORSTS st = activeScope(context, scope, 0x0020)) return st;
    if (!mine || !other || (mine->role != QOR_OTL_SIDE_TARGET && mine->role != QOR_OTL_SIDE_SOURCE) ||
        other->role == mine->role)
      return fail(scope.instance, QOR_STS_ARGUMENT, Msg::OtlMarkNeedsSides, {});
    const Context &c = *scope.context;
    inst = scope.instance;
    ownDir = scope.call.dir;
    ownServer = c.server, ownApp = c.application, ownDb = c.database;
    ownPlace = ownDir + "app\\" + ownApp + "\\" + ownDb + "\\";
    if (!sameName(str(mine->application), ownApp) || !sameName(str(mine->database), ownDb))
      return fail(inst, QOR_STS_ARGUMENT, Msg::OtlSideNotActive, {str(mine->application) + ":" + str(mine->database), ownApp + ":" + ownDb});
    // The partition must be this database's: outline changes flow from source to target
    // when the target receives them, the other way otherwise.
    std::string dir, path;
    const uint16_t ownOutlineRole = mine->role == QOR_OTL_SIDE_TARGET ? 2 : 1;
    if (QORSTS st = changeFileOf(scope, mine->partitionType, ownOutlineRole, str(other->server),
                                 str(other->application), str(other->database), dir, path, user, password))
      return st;
  }
  // The partner's time is stamped on its server, reached with the stored log-in; a refusal
  // leaves both times as they were.
  const std::string server = str(other->server), app = str(other->application), db = str(other->database);
  if (QORSTS st = checkPartnerLogin(inst, ownApp + ":" + ownDb, server, app, db, user, password, 0x0001, "use"))
    return st;
  const uint32_t now = (uint32_t)time(nullptr);
  // Data roles: the target side's partition is known by data role 2, the source side's by 1.
  const uint16_t ownRole = mine->role == QOR_OTL_SIDE_TARGET ? QOR_PARTITION_ROLE_TARGET : QOR_PARTITION_ROLE_SOURCE;
  const uint16_t otherRole = ownRole == QOR_PARTITION_ROLE_TARGET ? QOR_PARTITION_ROLE_SOURCE : QOR_PARTITION_ROLE_TARGET;
  if (QORSTS st = stampOutlineTime(inst, ownDir, ownPlace, mine->partitionType, ownRole, server, app, db, now)) return st;
  const std::string otherDir = serverDir(server);
  return stampOutlineTime(inst, otherDir, placeOf(server, app, db), other->partitionType, otherRole, ownServer, ownApp,
                          ownDb, now);
}

}  // namespace
}  // namespace qor

using namespace qor;

QORFUNC(QORSTS) QorPartitionGetOtlChanges(QORHCTX context, const PartitionOtlChangeRequest *request,
                                          PartitionOtlChangeResult *result) {
  QOR_RUN("QorPartitionGetOtlChanges", listChanges(context, request, result));
}
QORFUNC(QORSTS) QorPartitionReadOtlChangeFile(QORHCTX context, const PartitionOtlReadRequest *request,
                                              const PartitionOtlReadResult *result) {
  QOR_RUN("QorPartitionReadOtlChangeFile", readChanges(context, request, result));
}
QORFUNC(QORSTS) QorPartitionFreeOtlChanges(QORHCTX context) {
  QOR_RUN("QorPartitionFreeOtlChanges", freeChanges(context));
}
QORFUNC(QORSTS) QorPartitionApplyOtlChangeFile(QORHCTX context, uint16_t count, const char *const *files) {
  QOR_RUN("QorPartitionApplyOtlChangeFile", applyFiles(context, count, files));
}
QORFUNC(QORSTS) QorPartitionApplyOtlChangeRecs(QORHCTX context, const PartitionOtlApplyRequest *request) {
  QOR_RUN("QorPartitionApplyOtlChangeRecs", applyRecords(context, request));
}
QORFUNC(QORSTS) QorPartitionPurgeOtlChangeFile(QORHCTX context, const PartitionPurgeRequest *request,
                                               uint32_t purgePoint) {
  QOR_RUN("QorPartitionPurgeOtlChangeFile", purge(context, request, purgePoint));
}
QORFUNC(QORSTS) QorPartitionResetOtlChangeTime(QORHCTX context, const PartitionSide *mine, const PartitionSide *other) {
  QOR_RUN("QorPartitionResetOtlChangeTime", resetTime(context, mine, other));
}
