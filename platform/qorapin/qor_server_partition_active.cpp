// Activated partition definitions of a server's databases and the lists read from them, and
// the active database of a context.
#include "qor_server.h"
#include "qor_server_partition.h"

namespace qor {

// The stem has 10 letters, which is what keeps it apart from object names of at most 8 bytes.
const char kPartitionActiveFile[] = "partitions.act";
const char kPartitionTimesFile[] = "partitions.tim";

// Writes the form readPartitionTimes reads back. Type 1, role 2 and times 10, 20, 30 give "1|2|",
// the three encoded names, then "|10|20|30" and a newline.
std::string partitionTimesText(const std::vector<PartitionTimes> &times) {
  std::string text;
  for (const PartitionTimes &t : times)
    text += std::to_string(t.type) + "|" + std::to_string(t.dataRole) + "|" + encodeField(t.server) + "|" +
            encodeField(t.application) + "|" + encodeField(t.database) + "|" + std::to_string(t.outline) + "|" +
            std::to_string(t.targetData) + "|" + std::to_string(t.sourceData) + "\n";
  return text;
}

std::vector<PartitionTimes> readPartitionTimes(const std::string &text) {
  std::vector<PartitionTimes> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline still counts.
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> f;
    size_t at = start;
    while (true) {
      size_t bar = text.find('|', at);
      // The search runs on past the line, so a bar found in a later line is cut back to this
      // line's end. In "a|b\nc|d" the first line ends at 3: the bar at 1 gives "a", the next one
      // is at 5, is capped to 3, gives "b" and ends the loop.
      if (bar == std::string::npos || bar > end) bar = end;
      f.push_back(text.substr(at, bar - at));
      if (bar == end) break;
      at = bar + 1;
    }
    start = end + 1;
    // The number of fields alone decides whether a line is kept. An empty line yields one empty
    // field and is dropped here; a number field without digits reads as 0.
    if (f.size() != 8) continue;
    PartitionTimes t;
    t.type = (uint16_t)strtoul(f[0].c_str(), nullptr, 10);
    t.dataRole = (uint16_t)strtoul(f[1].c_str(), nullptr, 10);
    t.server = decodeField(f[2]);
    t.application = decodeField(f[3]);
    t.database = decodeField(f[4]);
    t.outline = (uint32_t)strtoul(f[5].c_str(), nullptr, 10);
    t.targetData = (uint32_t)strtoul(f[6].c_str(), nullptr, 10);
    t.sourceData = (uint32_t)strtoul(f[7].c_str(), nullptr, 10);
    out.push_back(t);
  }
  return out;
}

namespace {

const char *const kActiveFile = kPartitionActiveFile;

// A server scope with an active database: its names in app and db.
QORSTS activeScope(QORHCTX context, Scope &scope, std::string &app, std::string &db) {
  if (QORSTS st = openScope(context, scope)) return st;
  // The callers go on to use the server's name and the database's folder, so a local context must
  // stop here.
  if (scope.local()) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::PartitionsOnServersOnly, {});
  app = scope.context->application;
  db = scope.context->database;
  // This is the state clearActive leaves a context in.
  if (db.empty()) return fail(scope.instance, QOR_STS_NO_ACTIVE, Msg::NoDatabaseActive, {});
  return checkPlace(scope, app, db);
}

// Blocks of a definition file that the library reads for itself (activation, lists): carved
// from large chunks and let go together, as a file of 500 partitions holds a million texts.
// Passwords are zeroed by qorPartFreeRecords before the chunks go.
class HeapBlocks : public QorPartBlocks {
 public:
  ~HeapBlocks() override {
    for (char *c : chunks_) free(c);
  }
  void *alloc(uint32_t size) override {
    // Rounds up to a multiple of 8 so that each block starts aligned: 13 becomes 20 and then 16,
    // while 8 stays 8. Widening to size_t first keeps the addition from wrapping for sizes near
    // the 32-bit limit.
    size_t need = ((size_t)size + 7) & ~(size_t)7;
    if (need == 0) need = 8;
    // A block above a quarter of a chunk (262144 bytes) gets memory of its own, and the current
    // chunk stays open for small ones. The tail lost when a chunk is replaced is therefore always
    // less than a quarter of it.
    if (need > kChunk / 4) {
      char *own = (char *)calloc(1, need);
      if (own) chunks_.push_back(own);
      return own;
    }
    // current_ is tested as well as chunks_, because large blocks may have filled the list before
    // the first small chunk was made. It is also null after a failed calloc, so the next call
    // tries again.
    if (used_ + need > kChunk || chunks_.empty() || !current_) {
      // calloc supplies the zeros, and as no part of a chunk is used twice, each block handed out
      // starts zeroed.
      current_ = (char *)calloc(1, kChunk);
      if (!current_) return nullptr;
      chunks_.push_back(current_);
      used_ = 0;
    }
    void *p = current_ + used_;
    used_ += need;
    return p;
  }
  // Single blocks are not given back; the destructor frees the chunks, so nothing carved from them
  // may be used after this object is gone.
  void release(void *) override {}

 private:
  static const size_t kChunk = 1 << 20;
  std::vector<char *> chunks_;
  char *current_ = nullptr;
  size_t used_ = 0;
};

// The database of a server scope with names app and db, as the owner of its definitions.
DefinitionOwner ownerOf(const Scope &scope, const std::string &app, const std::string &db) {
  return {scope.context->server, app, db, placeDir(scope, app, db)};
}

}  // namespace

namespace {

// Makes the database's stored partition object its active definitions. It needs design rights,
// whereas getList needs only the right to read.
QORSTS replaceDefFile(QORHCTX context) {
  Scope scope;
  std::string app, db;
  if (QORSTS st = activeScope(context, scope, app, db)) return st;
  if (QORSTS st = mayDesign(scope, app, db)) return st;
  std::string object = objectFile(placeDir(scope, app, db), QOR_OBJ_PARTITION, db, !scope.local());
  std::string bytes;
  if (!readFile(object, bytes)) {
    report(scope.instance, QOR_STS_NO_OBJECT, 4, Msg::NoPartitionObject, {app + "." + db});
    return QOR_STS_NO_OBJECT;
  }
  // Only a file that reads whole becomes the active definitions, and only this database's own:
  // another's, put here unedited, would lend this one its partner log-ins. One of the earlier
  // format is sealed again, the object with it.
  HeapBlocks blocks;
  PartitionDefContext ctx;
  std::string current;
  QORSTS st = readOwnedDefinition(scope.instance, ownerOf(scope, app, db), db, bytes, &ctx, blocks, &current);
  // The records served only to check the file. They are freed, and their passwords zeroed,
  // whatever the result was.
  qorPartFreeRecords(&ctx, blocks);
  if (st) return st;
  StoreChange change(scope.call.dir);
  // An empty current means that some passwords did not open, and the bytes are then activated as
  // they are. If it differs, the object is rewritten in the same change as the active file, so
  // both hold the same bytes.
  if (!current.empty() && current != bytes) {
    bytes.swap(current);
    change.file(storePath(scope, object), bytes);
  }
  change.file(storePath(scope, placeDir(scope, app, db) + kActiveFile), bytes);
  if (!change.commit()) return fail(scope.instance, QOR_STS_STORE, Msg::PartitionsNotActivated, {db});
  // Logged only once the commit has succeeded.
  appendLog(appLogPath(scope.context->server, app), Msg::LogByUser,
            {scope.context->user, messageFor(Msg::LogPartitionsActivated, {db})});
  return 0;
}

QORSTS getList(QORHCTX context, const PartitionListQuery *query, uint16_t *count, PartitionListEntry **list) {
  if (count) *count = 0;
  if (list) *list = nullptr;
  Scope scope;
  std::string app, db;
  if (QORSTS st = activeScope(context, scope, app, db)) return st;
  // Checked after the scope is open, because the message needs its instance.
  if (!query || !count || !list) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::PartitionListNeedsQuery, {});
  PartitionListQuery q = *query;
  if (q.listKind != 2 && q.listKind != 3)
    return fail(scope.instance, QOR_STS_ARGUMENT, Msg::UnknownPartitionListKind, {std::to_string(q.listKind)});
  if (QORSTS st = mayRead(scope, app, db)) return st;
  std::string bytes, current;
  const std::string active = placeDir(scope, app, db) + kActiveFile;
  // The caller gets success with a count of 0 and a null list, as set at the top.
  if (!readFile(active, bytes)) return 0;  // nothing activated yet
  HeapBlocks blocks;
  PartitionDefContext ctx;
  if (QORSTS st = readOwnedDefinition(scope.instance, ownerOf(scope, app, db), db, bytes, &ctx, blocks, &current))
    return st;
  // Stores the definition in the current format while it is at hand. The list is built from ctx,
  // so it does not depend on this write.
  if (!current.empty() && current != bytes) writeFileAtomic(active, current);
  std::string timesText;
  std::vector<PartitionTimes> times;
  // Without a times file the list is still given, with every time 0.
  if (readFile(placeDir(scope, app, db) + kPartitionTimesFile, timesText)) times = readPartitionTimes(timesText);
  std::vector<PartitionListEntry> entries;
  for (uint16_t i = 0; i < ctx.recordCount; ++i) {
    const PartitionDefRecord &r = ctx.records[i];
    // The query's fields are bit masks, and a record must share a bit with both. Type 2 passes
    // typeBits 3, since 2 & 3 is 2; a mask of 0 matches nothing.
    if (!(r.partitionType & q.typeBits) || !(r.dataRole & q.roleBits)) continue;
    PartitionListEntry e;
    // A partition with no line in the times file keeps the zeros set here.
    memset(&e, 0, sizeof e);
    e.partitionType = r.partitionType;
    e.dataRole = r.dataRole;
    e.outlineRole = r.outlineRole;
    memcpy(e.partnerServer, r.partnerServer, sizeof e.partnerServer);
    memcpy(e.partnerApplication, r.partnerApplication, sizeof e.partnerApplication);
    memcpy(e.partnerDatabase, r.partnerDatabase, sizeof e.partnerDatabase);
    for (const PartitionTimes &t : times) {
      // Times belong to a partition only if type, role and all three partner names agree. The
      // first match is taken.
      if (t.type != r.partitionType || t.dataRole != r.dataRole || !sameName(t.server, r.partnerServer) ||
          !sameName(t.application, r.partnerApplication) || !sameName(t.database, r.partnerDatabase))
        continue;
      e.outlineTime = t.outline;
      e.targetDataTime = t.targetData;
      e.sourceDataTime = t.sourceData;
      break;
    }
    entries.push_back(e);
  }
  // The entries hold copies and no pointers into the blocks, so the records can go before the list
  // is handed out.
  qorPartFreeRecords(&ctx, blocks);
  return handOut(scope.instance, entries, count, list);
}

QORSTS getActive(QORHCTX context, char **application, char **database, uint16_t *access) {
  if (application) *application = nullptr;
  if (database) *database = nullptr;
  if (access) *access = 0;
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  if (!application || !database) return fail(c->instance, QOR_STS_ARGUMENT, Msg::NoPlacesForActive, {});
  // Stays 0 when no database is active. A server context has its rights looked up afresh in the
  // server's data; a local one with a database gets every bit set.
  uint16_t granted = 0;
  if (!c->local) {
    ServerCall call;
    if (QORSTS st = openServerCall(context, call)) return st;
    if (!c->database.empty()) granted = dbAccessOf(call.data, c->user, c->application, c->database);
  } else if (!c->database.empty()) {
    granted = 0xFFFF;
  }
  char *a = (char *)allocBlock(c->instance, c->application.size() + 1);
  // Tried only if the first block was had, so testing d alone covers both failures. The caller
  // gets both strings or neither.
  char *d = a ? (char *)allocBlock(c->instance, c->database.size() + 1) : nullptr;
  if (!d) {
    if (a) freeBlock(c->instance, a);
    return fail(c->instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  }
  // The extra byte is the terminator. With nothing active the caller receives two empty strings,
  // not null pointers, and must free them all the same.
  memcpy(a, c->application.c_str(), c->application.size() + 1);
  memcpy(d, c->database.c_str(), c->database.size() + 1);
  *application = a;
  *database = d;
  if (access) *access = granted;
  return 0;
}

// Changes only the context in memory and opens no server call. Afterwards getActive returns empty
// names, and calls that need an active database fail with QOR_STS_NO_ACTIVE.
QORSTS clearActive(QORHCTX context) {
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  c->application.clear();
  c->database.clear();
  return 0;
}

}  // namespace
}  // namespace qor

using namespace qor;

// QorPartitionReplaceDefFile
QORFUNC(QORSTS) QorPartitionReplaceDefFile(QORHCTX context) {
  QOR_RUN("QorPartitionReplaceDefFile", replaceDefFile(context));
}
// QorPartitionGetList
QORFUNC(QORSTS) QorPartitionGetList(QORHCTX context, const PartitionListQuery *query, uint16_t *count,
                                    PartitionListEntry **list) {
  QOR_RUN("QorPartitionGetList", getList(context, query, count, list));
}
// QorGetActive
QORFUNC(QORSTS) QorGetActive(QORHCTX context, char **application, char **database, uint16_t *access) {
  QOR_RUN("QorGetActive", getActive(context, application, database, access));
}
// QorClearActive
QORFUNC(QORSTS) QorClearActive(QORHCTX context) { QOR_RUN("QorClearActive", clearActive(context)); }
