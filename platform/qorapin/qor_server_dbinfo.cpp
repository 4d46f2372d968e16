// The database information record, the stored outline's header, and what a restructure
// does with the outline put before it: reads it with its change log (kept for the tests),
// stamps the header and stores the outline without the log it has applied.
#include <stddef.h>

#include "qor_server.h"
#include "qor_server_cells.h"
#include "qor_server_dbstats.h"

#if defined(QORAPIN_WITH_OUTLINE)
#include "out_file.h"
#endif

#include <cstring>
#include <ctime>
#include <vector>

using namespace qor;

// The record goes to the caller as raw bytes, so a moved field must stop the build. The size check
// also fixes where the volumes start: volumeCount at 726 takes four bytes and ends the record at
// 730, with no padding before what follows.
static_assert(offsetof(QORDBINFO, kind) == 18, "information record layout");
static_assert(offsetof(QORDBINFO, dataStatus) == 30, "information record layout");
static_assert(offsetof(QORDBINFO, startTime) == 437, "information record layout");
static_assert(offsetof(QORDBINFO, recentOperations) == 473, "information record layout");
static_assert(offsetof(QORDBINFO, volumeCount) == 726, "information record layout");
static_assert(sizeof(QORDBINFO) == 730, "information record layout");
// outlineHeader copies the header straight from the file's bytes, which works only while the
// structure is exactly as long as the stored header.
static_assert(sizeof(QOROUTLINEHEADER) == QOR_FILE_HEADER_SIZE, "outline header layout");

namespace {

// Left by the latest takeRestructureOutline for QorTestLastRestructure to read: the option, and
// the change log as text, empty when no outline was read.
uint16_t g_lastOption = 0;
std::string g_lastLog;

std::string str(const char *text) { return text ? text : ""; }

// Only outline files are read; the test stores' placeholder texts are left as they are.
bool isOutlineFile(const std::string &data) {
  // The length test comes first so that no byte past the end is looked at. Both numbers are stored
  // low byte first: 300 is 0x012C, so bytes 4 and 5 must be 0x2C and 0x01.
  return data.size() >= 6 && (uint8_t)data[0] == (QOR_FILE_MAGIC & 0xFF) && (uint8_t)data[1] == ((QOR_FILE_MAGIC >> 8) & 0xFF) &&
         (uint8_t)data[2] == ((QOR_FILE_MAGIC >> 16) & 0xFF) && (uint8_t)data[3] == (QOR_FILE_MAGIC >> 24) &&
         (uint8_t)data[4] == (300 & 0xFF) && (uint8_t)data[5] == (300 >> 8);
}

// The first size bytes of a file, fewer when it is shorter: what a header or a kind check
// needs, without reading a whole outline.
bool readFileStart(const std::string &path, std::string &data, size_t size) {
  data.clear();
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  data.resize(size);
  DWORD got = 0;
  bool ok = ReadFile(h, &data[0], (DWORD)size, &got, nullptr) != 0;
  CloseHandle(h);
  data.resize(ok ? got : 0);
  return ok;
}

std::string outlinePath(const Scope &scope, const std::string &app, const std::string &db, const std::string &object) {
  return objectFile(placeDir(scope, app, db), QOR_OBJ_OUTLINE, object, !scope.local());
}

// Names, place and read access are checked before any of the database's data is read. The answer
// is one block from allocBlock, the fixed record with the volumes right behind it; *info stays
// null until the block is complete, so a failed call hands out nothing.
QORSTS databaseInfo(QORHCTX context, const char *application, const char *database, QORDBINFO **info) {
  if (!info) return QOR_STS_ARGUMENT;
  *info = nullptr;
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database);
  if (db.empty()) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoDatabaseGiven, {});
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  if (QORSTS st = mayRead(scope, app, db)) return st;
  // The settings in effect and the volumes are the database's state record's.
  const std::string dir = placeDir(scope, app, db);
  std::vector<char> stateBytes = databaseStateBytes(dir);
  QORDBSTATE fixed;
  memcpy(&fixed, stateBytes.data(), sizeof fixed);
  const QORDBSTATE *state = &fixed;
  // The state bytes are one QORDBSTATE and then the volumes, so what remains after the fixed part
  // gives their number. The bytes must hold at least that fixed part, as the subtraction is
  // unsigned.
  size_t volumes = (stateBytes.size() - sizeof(QORDBSTATE)) / sizeof(QORDBVOLUME);
  size_t size = sizeof(QORDBINFO) + volumes * sizeof(QORDBVOLUME);
  QORDBINFO *rec = (QORDBINFO *)allocBlock(scope.instance, size);
  if (!rec) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memset(rec, 0, size);
  copyField(rec->application, sizeof rec->application, app);
  copyField(rec->database, sizeof rec->database, db);
  std::string loadState = serverSetting(dir, "loadstate");
  rec->status = loadState.empty() ? 2 : (uint16_t)strtoul(loadState.c_str(), nullptr, 10);
  rec->kind = serverSetting(dir, "dbtype") == "1" ? 1 : 0;
  rec->dataStatus = (uint16_t)strtoul(serverSetting(dir, "datastatus").c_str(), nullptr, 10);
  if (rec->status != 0 && rec->status != 3) {
    // Set once, the first time this line runs in the process, so a database without a loadtime
    // reports the same start on later calls instead of one that moves.
    static const uint32_t firstServed = (uint32_t)time(nullptr);
    std::string loaded = serverSetting(dir, "loadtime");
    rec->startTime = loaded.empty() ? firstServed : (uint32_t)strtoul(loaded.c_str(), nullptr, 10);
  }
  // The record has 32 bits for a size. A file of 5,000,000,000 bytes is reported as 4,294,967,295;
  // a plain cast would wrap it to 705,032,704.
  auto clamp = [](uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)v; };
  rec->byteCounts[0] = rec->byteCounts[1] = state->indexCacheSize;
  rec->byteCounts[2] = rec->byteCounts[3] = state->dataFileCacheSize;
  rec->byteCounts[4] = rec->byteCounts[5] = state->dataCacheSize;
  rec->byteCounts[6] = clamp(databaseFileBytes(outlinePath(scope, app, db, db)));
  rec->byteCounts[7] = clamp(databaseFileBytes(cellsPath(dir)));
  fillOperations(dir, rec->recentOperations[0]);
  rec->flags698[0] = state->compression;
  rec->flags698[1] = state->preImageAccess;
  rec->flags698[2] = state->isolation == 1 ? 1 : 0;
  rec->bytes702 = state->retrievalBufferSize;
  rec->bytes706 = state->retrievalSortBufferSize;
  rec->flags710[0] = state->lockCache;
  rec->flags710[1] = volumes ? 1 : 0;
  rec->word712 = state->compressionKind;
  rec->counts714[0] = state->lockWait;
  rec->counts714[1] = state->commitBlocks;
  rec->counts714[2] = state->commitRows;
  rec->volumeCount = (uint32_t)volumes;
  memcpy(rec + 1, stateBytes.data() + sizeof(QORDBSTATE), volumes * sizeof(QORDBVOLUME));
  *info = rec;
  return 0;
}

QORSTS outlineHeader(QORHCTX context, const char *application, const char *database, const char *object,
                     QOROUTLINEHEADER *header) {
  if (!header) return QOR_STS_ARGUMENT;
  // Cleared before the names and access are checked, so an early return leaves zeros and not the
  // caller's old bytes.
  memset(header, 0, sizeof *header);
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                        {NameArg::Object, object}}))
    return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = str(application), db = str(database), obj = object && object[0] ? object : str(database);
  if (db.empty()) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoDatabaseGiven, {});
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  if (QORSTS st = mayRead(scope, app, db)) return st;
  std::string data;
  // A file that cannot be opened, or one of another kind, is success with the zeroed header; a
  // file that starts as an outline but ends before its header does is reported as damaged.
  if (!readFileStart(outlinePath(scope, app, db, obj), data, QOR_FILE_PREFIX_SIZE + QOR_FILE_HEADER_SIZE) ||
      !isOutlineFile(data))
    return 0;
  if (data.size() < QOR_FILE_PREFIX_SIZE + QOR_FILE_HEADER_SIZE)
    return fail(scope.instance, QOR_STS_FILE, Msg::OutlineDamaged, {app + ":" + db});
  memcpy(header, data.data() + QOR_FILE_PREFIX_SIZE, QOR_FILE_HEADER_SIZE);
  return 0;
}

#if defined(QORAPIN_WITH_OUTLINE)
// One line for each change: kind, word1, word2, then the names, each after a bar. Kind 5 with
// words 1 and 0 and two names, New and Old, would give "5 1 0|New|Old". A null name leaves its
// place empty, so later ones keep their position.
std::string logText(const OutlineDocument *doc) {
  std::string text;
  for (const OutlineChange *c = doc->changeHead; c; c = c->next) {
    text += std::to_string(c->kind) + " " + std::to_string(c->word1) + " " + std::to_string(c->word2);
    for (uint32_t i = 0; i < outChangeNameCount(c->kind) && i < OUT_CHANGE_MAX_NAMES; ++i)
      text += "|" + str(c->names[i]);
    text += "\n";
  }
  return text;
}
#endif

}  // namespace

namespace qor {

// Prepares the files of a restructure and leaves committing them to the caller, through result.
// The outline is read from fromPath when one is given, but is bound for the database's own path
// either way. A source that is no outline file succeeds with result empty.
QORSTS takeRestructureOutline(Scope &scope, uint16_t option, std::vector<PendingFile> &result,
                              const std::string &fromPath) {
  g_lastOption = option;
  g_lastLog.clear();
  result.clear();
  const std::string app = scope.context->application, db = scope.context->database;
  if (QORSTS st = objectNotLockedByOther(scope, QOR_OBJ_OUTLINE, app, db, db)) return st;
  std::string path = outlinePath(scope, app, db, db), data;
  const std::string source = fromPath.empty() ? path : fromPath;
  if (!readFileStart(source, data, 6) || !isOutlineFile(data)) return 0;
#if defined(QORAPIN_WITH_OUTLINE)
  OutlineDocument *doc = nullptr;
  OutlineMember *root = nullptr;
  uint32_t caseFlag = 0, tables = 0;
  if (outReadOutlineFile(&doc, source.c_str(), &root, &caseFlag, &tables, nullptr, 1) != 0)
    return fail(scope.instance, QOR_STS_FILE, Msg::OutlineUnreadable, {app + ":" + db});
  g_lastLog = logText(doc);
  // The cells follow the log's renames (new name first, old name second) onto the outline.
  std::vector<CellRename> renames;
  // Log order is kept, so a member renamed from A to B and later from B to C gives {A, B}, then
  // {B, C}.
  for (const OutlineChange *c = doc->changeHead; c; c = c->next)
    if (c->kind == OUT_CHANGE_RENAME && c->names[0] && c->names[1]) renames.push_back({c->names[1], c->names[0]});
  // Every restructure gives a new stamp, also two within the same second.
  uint32_t now = (uint32_t)time(nullptr);
  // The second branch also covers a clock set back: with a stamp of 1000 and a time of 990 the new
  // stamp is 1001.
  doc->header.timeStamp = now > doc->header.timeStamp ? now : doc->header.timeStamp + 1;
  std::string temp = path + ".~rs", outline;
  // The log goes before the write: the stored outline holds none. Its records stay until the
  // outline changes are recorded.
  OutlineChange *log = doc->changeHead, *logTail = doc->changeTail;
  doc->changeHead = doc->changeTail = nullptr;
  int sts = outWriteOutlineFile(doc, root, temp.c_str());
  // With the list back on the document, outFreeChangeLog below finds the records to free.
  doc->changeHead = log;
  doc->changeTail = logTail;
  // The temporary file serves only to get the written outline as bytes; its deletion is tried
  // whether or not the write worked.
  bool read = sts == 0 && readFile(temp, outline);
  DeleteFileA(temp.c_str());
  QORSTS recorded = read ? recordOutlineChanges(scope, doc, root, doc->header.timeStamp, outline, result) : 0;
  outFreeChangeLog(doc);
  outFreeMemberTree(root, doc->aliasTables.count);
  outFreeOutlineDocument(doc);
  if (!read) return fail(scope.instance, QOR_STS_STORE, Msg::OutlineNotStored, {app + ":" + db});
  if (recorded) return recorded;
  result.push_back(PendingFile{storePath(scope, path), outline});

  const std::string dir = placeDir(scope, app, db);
  if (fileExists(cellsPath(dir))) {
    CellStore before, after;
    CellShape shape;
    if (QORSTS st = loadCells(scope, app, db, before)) return st;
    // The outline just prepared is not stored yet, so the shape comes from the same source file
    // that was read above; this function itself changed only the stamp and the log, neither of
    // which is part of a shape.
    if (!(fromPath.empty() ? databaseShape(dir, db, shape) : outlineShape(fromPath, shape)))
      return fail(scope.instance, QOR_STS_FILE, Msg::OutlineUnreadable, {app + ":" + db});
    if (!restructureCells(before, shape, renames, option, after))
      return fail(scope.instance, QOR_STS_ARGUMENT, Msg::UnknownRestructureOption, {});
    result.push_back(cellsFile(scope, app, db, after));
  }
#endif
  return 0;
}

}  // namespace qor

QORFUNC(QORSTS) QorGetDatabaseInfo(QORHCTX context, const char *application, const char *database,
                                   QORDBINFO **info) {
  QOR_RUN("QorGetDatabaseInfo", databaseInfo(context, application, database, info));
}

QORFUNC(QORSTS) qORGetOutlineHeader(QORHCTX context, const char *application, const char *database,
                                    const char *object, QOROUTLINEHEADER *header) {
  QOR_RUN("qORGetOutlineHeader", outlineHeader(context, application, database, object, header));
}

#ifdef QORAPIN_TEST_EXPORTS
QORFUNC(QORSTS) QorTestLastRestructure(uint16_t *option, char *log, uint32_t size, uint32_t *needed) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  if (option) *option = g_lastOption;
  // The size counts the closing zero. A log of 10 characters with room for 8 gives 11 here, and 7
  // characters and a zero in log. A caller can ask with log null first and come back with enough
  // room.
  if (needed) *needed = (uint32_t)g_lastLog.size() + 1;
  if (log && size) {
    size_t n = g_lastLog.size() < size - 1 ? g_lastLog.size() : size - 1;
    memcpy(log, g_lastLog.data(), n);
    log[n] = 0;
  }
  return 0;
}
#endif
