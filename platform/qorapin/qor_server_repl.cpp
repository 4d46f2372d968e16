// Replication of replicated partitions on the embedded server (QorPartitionPutReplCells,
// QorPartitionGetReplCells). A run reads the active database's side under its server's lock,
// lets go, checks the log-in stored for each partner at the partner's server and reads the
// partner's side under that server's lock alone, then works out the receiving cells
// (qor_repl.h) and starts the context's asynchronous operation with them: nothing is stored
// until it completes, so a cancelled or failed run leaves both databases as they were. On
// completion the receiving database's cells and data time are stored, and the sending side's
// snapshot of what it sent (for later changed-only runs) and its data time.
#include <ctime>

#include "qor_server.h"
#include "qor_server_cells.h"
#include "qor_server_partition.h"

#if defined(QORAPIN_WITH_OUTLINE)
#include "qor_area.h"
#include "qor_repl.h"
#include "qor_server_stored_outline.h"
#endif

namespace qor {
namespace {

std::string str(const char *text) { return text ? text : ""; }

#if defined(QORAPIN_WITH_OUTLINE)

// One database of a replication, read under its server's lock.
struct ReplSide {
  std::string server, app, db, dir, place;  // dir: the server folder; place: the database folder
  bool sending = false;
  CellStore cells, sent;  // sent: the sending side's cells as last replicated
  CellShape shape;
  std::vector<ReplSideArea> areas;
  ReplMappings mappings;
  std::vector<ReplMappings> areaMappings;
  std::string user, password;  // the log-in its record stores for the partner
  std::vector<PartitionTimes> times;
  std::string path(const std::string &file) const { return place.substr(dir.size()) + file; }
};

// The file of the cells a sending database last sent to a partner: named by a sum of the
// partner's names, which no object name can take.
std::string sentFile(const std::string &server, const std::string &app, const std::string &db) {
  uint32_t h = 2166136261u;
  for (char ch : server + "|" + app + "|" + db) {
    h ^= (uint8_t)toupper((unsigned char)ch);
    h *= 16777619u;
  }
  char name[32];
  snprintf(name, sizeof name, "repl%08x.sent", (unsigned)h);
  return name;
}

ReplMappings mappingsOf(const MemberMapBlock &m) {
  ReplMappings out;
  for (uint32_t i = 0; i < m.count; ++i)
    out.push_back({m.sourceNames && m.sourceNames[i] ? m.sourceNames[i] : "",
                   m.targetNames && m.targetNames[i] ? m.targetNames[i] : ""});
  return out;
}

// Reads one side: its activated record of the partition with the partner, its cells, outline
// and areas. The caller holds the side's server lock.
QORSTS readSide(QORHINST inst, ReplSide &side, const ReplSide &partner, uint16_t role) {
  const std::string what = side.server + ":" + side.app + ":" + side.db;
  DefinitionFile defs;
  if (!fileExists(side.place + kPartitionActiveFile))
    return fail(inst, QOR_STS_ARGUMENT, Msg::NoActivatedPartitions, {what});
  if (QORSTS st = readActivated(inst, {side.server, side.app, side.db, side.place}, defs)) return st;
  const PartitionDefRecord *r = defs.find(partner.server, partner.app, partner.db, QOR_PARTITION_REPLICATED, role);
  if (!r)
    return fail(inst, QOR_STS_ARGUMENT, role == QOR_PARTITION_ROLE_SOURCE ? Msg::NoReplicatedPartitionTo : Msg::NoReplicatedPartitionFrom,
                {what, partner.server + ":" + partner.app + ":" + partner.db});
  side.user = fieldText(r->user, sizeof r->user);
  side.password = fieldText(r->password, sizeof r->password);
  side.mappings = mappingsOf(r->memberMaps);
  ReadOutline outline(databaseOutlinePath(side.place, side.db));
  for (uint16_t a = 0; a < r->shape.areaCount; ++a) {
    const char *text = r->shape.areas && r->shape.areas[a] ? r->shape.areas[a] : "";
    QorArea parsed;
    QorMemberSetError error;
    if (!qorParseArea(outline.walk, text, strnlen(text, kQorMemberSetMaxText + 1), parsed, error))
      return fail(inst, QOR_STS_PARTITION_AREA, Msg::AreaOfPartitionUnusable, {std::to_string(a + 1), what, error.message()});
    ReplSideArea area;
    for (const QorArea::Dimension &d : parsed.dimensions) {
      if (d.all) continue;
      std::unordered_set<std::string> &set = area.members[outline.outline.member(d.dimension)->name];
      for (uint32_t p : d.members) set.insert(outline.outline.member(p)->name);
    }
    side.areas.push_back(std::move(area));
    side.areaMappings.push_back(r->areaMemberMaps ? mappingsOf(r->areaMemberMaps[a]) : ReplMappings());
  }
  if (!databaseShape(side.place, side.db, side.shape))
    return fail(inst, QOR_STS_STORE, Msg::OutlineUnreadable, {what});
  std::string data;
  if (readFile(cellsPath(side.place), data)) {
    std::string why = decodeCells((const unsigned char *)data.data(), data.size(), side.cells);
    if (!why.empty()) return fail(inst, QOR_STS_STORE, Msg::CellsDamaged, {what, wordFor(why)});
  } else {
    for (const CellDimensionShape &d : side.shape) side.cells.dimensions.push_back(d.name);
    side.cells.members.resize(side.shape.size());
  }
  // A snapshot that does not read is as good as none: the next run then sends every cell.
  if (side.sending && readFile(side.place + sentFile(partner.server, partner.app, partner.db), data) &&
      !decodeCells((const unsigned char *)data.data(), data.size(), side.sent).empty())
    side.sent = CellStore();
  if (readFile(side.place + kPartitionTimesFile, data)) side.times = readPartitionTimes(data);
  return 0;
}

// Sets the partition's data time in a database's times; their text.
std::string stampTimes(std::vector<PartitionTimes> &times, const ReplSide &partner, uint16_t role, uint32_t now) {
  PartitionTimes *t = nullptr;
  for (PartitionTimes &x : times)
    if (x.type == QOR_PARTITION_REPLICATED && x.dataRole == role && sameName(x.server, partner.server) &&
        sameName(x.application, partner.app) && sameName(x.database, partner.db))
      t = &x;
  if (!t) {
    PartitionTimes added;
    added.type = QOR_PARTITION_REPLICATED;
    added.dataRole = role;
    added.server = partner.server;
    added.application = partner.app;
    added.database = partner.db;
    times.push_back(added);
    t = &times.back();
  }
  (role == QOR_PARTITION_ROLE_SOURCE ? t->sourceData : t->targetData) = now;
  return partitionTimesText(times);
}

// The files each server stores when the run completes.
struct RunFiles {
  std::vector<PendingFile> own;
  std::vector<PendingChange> elsewhere;
  void add(const std::string &ownDir, const std::string &dir, const PendingFile &f) {
    if (sameName(dir, ownDir)) {
      for (PendingFile &o : own)
        if (o.path == f.path) {
          o = f;
          return;
        }
      own.push_back(f);
      return;
    }
    for (PendingChange &c : elsewhere)
      if (sameName(c.dir, dir)) {
        for (PendingFile &o : c.files)
          if (o.path == f.path) {
            o = f;
            return;
          }
        c.files.push_back(f);
        return;
      }
    elsewhere.push_back(PendingChange{dir, {f}});
  }
};

#endif  // QORAPIN_WITH_OUTLINE

QORSTS replicate(QORHCTX context, const PartitionReplRequest *request, bool put) {
  // Replicating is the database designer's, whichever way the data goes; the partner side is
  // reached with the log-in the partition stores for it.
  const uint16_t needed = 0x0020;
  std::string ownDir, server, app, db;
  QORHINST inst = 0;
  {
    Scope scope;
    if (QORSTS st = activeScope(context, scope, needed)) return st;
    if (!request || (request->count && !request->sides))
      return fail(scope.instance, QOR_STS_ARGUMENT, Msg::ReplNeedsOtherSides, {});
    if (QORSTS st = settleProcess(scope)) return st;
    inst = scope.instance;
    ownDir = scope.call.dir;
    server = scope.context->server;
    app = scope.context->application;
    db = scope.context->database;
  }
#if defined(QORAPIN_WITH_OUTLINE)
  const uint32_t now = (uint32_t)time(nullptr);
  RunFiles files;
  // Each partition in turn; a later one sees the cells an earlier one will store.
  std::map<std::string, CellStore> pending;  // receiving cells by database folder
  std::map<std::string, std::vector<PartitionTimes>> times;  // times by database folder
  for (uint32_t i = 0; i < request->count; ++i) {
    const PartitionReplSide &s = request->sides[i];
    ReplSide own, other;
    own.server = server, own.app = app, own.db = db, own.dir = ownDir;
    own.place = ownDir + "app\\" + app + "\\" + db + "\\";
    other.server = str(s.server), other.app = str(s.application), other.db = str(s.database);
    if (!checkServerName(other.server).empty() || !checkObjectName(other.app).empty() ||
        !checkObjectName(other.db).empty())
      return fail(inst, QOR_STS_NAME, Msg::OtherSideNotDatabase, {other.server + ":" + other.app + ":" + other.db, app + ":" + db});
    other.dir = serverDir(other.server);
    other.place = other.dir + "app\\" + other.app + "\\" + other.db + "\\";
    own.sending = put;
    other.sending = !put;
    const uint16_t ownRole = put ? QOR_PARTITION_ROLE_SOURCE : QOR_PARTITION_ROLE_TARGET;
    const uint16_t otherRole = put ? QOR_PARTITION_ROLE_TARGET : QOR_PARTITION_ROLE_SOURCE;
    {
      StoreLock lock(ownDir);
      if (!lock.held()) return fail(inst, lock.busy() ? QOR_STS_SERVER_BUSY : QOR_STS_STORE, Msg::StoreUnreadableHere, {});
      if (QORSTS st = readSide(inst, own, other, ownRole)) return st;
    }
    // The partner is reached with the log-in this side stores for it, like any log-in there.
    const std::string otherName = other.server + ":" + other.app + ":" + other.db;
    if (QORSTS st = checkPartnerLogin(inst, app + ":" + db, other.server, other.app, other.db, own.user, own.password,
                                      put ? 0x0002 : 0x0001, put ? "write to" : "read from"))
      return st;
    {
      StoreLock lock(other.dir);
      if (!lock.held())
        return fail(inst, lock.busy() ? QOR_STS_SERVER_BUSY : QOR_STS_STORE, Msg::PartnerStoreUnreadable, {otherName});
      if (QORSTS st = readSide(inst, other, own, otherRole)) return st;
    }
    ReplSide &from = put ? own : other;
    ReplSide &to = put ? other : own;
    if (from.areas.size() != to.areas.size())
      return fail(inst, QOR_STS_PARTITION_FILE, Msg::PartitionAreasDiffer, {app + ":" + db, otherName});
    auto earlier = pending.find(to.place);
    if (earlier != pending.end()) to.cells = earlier->second;
    ReplPlan plan;
    plan.changedOnly = request->changedOnly != 0;
    // The source's record holds the mappings as the partition was committed.
    plan.mappings = from.mappings.empty() ? to.mappings : from.mappings;
    for (size_t a = 0; a < from.areas.size(); ++a) {
      ReplArea area{from.areas[a], to.areas[a], from.areaMappings[a]};
      if (area.mappings.empty()) area.mappings = to.areaMappings[a];
      plan.areas.push_back(std::move(area));
    }
    CellStore sentAfter;
    ReplCounts counts;
    std::string why;
    if (!qorReplicate(from.cells, from.sent, plan, to.shape, to.cells, sentAfter, counts, why))
      return fail(inst, QOR_STS_PROCESS, Msg::PartitionNotReplicated, {app + ":" + db, otherName, why});
    pending[to.place] = to.cells;
    if (!times.count(to.place)) times[to.place] = to.times;
    if (!times.count(from.place)) times[from.place] = from.times;
    files.add(ownDir, to.dir, PendingFile{to.path("cells.dat"), encodeCells(to.cells)});
    files.add(ownDir, to.dir, PendingFile{to.path(kPartitionTimesFile),
                                          stampTimes(times[to.place], from, QOR_PARTITION_ROLE_TARGET, now)});
    files.add(ownDir, from.dir, PendingFile{from.path(sentFile(to.server, to.app, to.db)), encodeCells(sentAfter)});
    files.add(ownDir, from.dir, PendingFile{from.path(kPartitionTimesFile),
                                            stampTimes(times[from.place], to, QOR_PARTITION_ROLE_SOURCE, now)});
  }
  Scope scope;
  if (QORSTS st = activeScope(context, scope, needed)) return st;
  return startProcess(scope, 3, std::move(files.own), messageFor(Msg::WhatReplicatedCells, {app + ":" + db}),
                      std::move(files.elsewhere));
#else
  (void)put;
  return fail(inst, QOR_STS_NOT_DONE, Msg::ReplNeedsReader, {});
#endif
}

}  // namespace
}  // namespace qor

using namespace qor;

QORFUNC(QORSTS) QorPartitionPutReplCells(QORHCTX context, const PartitionReplRequest *request) {
  QOR_RUN("QorPartitionPutReplCells", logNotStarted(context, operationName(3), replicate(context, request, true)));
}
QORFUNC(QORSTS) QorPartitionGetReplCells(QORHCTX context, const PartitionReplRequest *request) {
  QOR_RUN("QorPartitionGetReplCells", logNotStarted(context, operationName(3), replicate(context, request, false)));
}
