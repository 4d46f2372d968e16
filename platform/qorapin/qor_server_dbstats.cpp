// What the server reports about a database at run time: the recent operations it keeps, its
// statistics over the cells and the outline's dimensions, its storage figures and its files.
//
// Recent operations live in the database folder's operations.txt, one line per kind (0
// calculation, 1 data load or build, 2 any other), tab-separated: kind, user, start and end
// (seconds since 1970) and note bits; each operation replaces the line of its kind in the
// change that stores its result.
#include <stddef.h>

#include "qor_server.h"
#include "qor_server_cells.h"
#include "qor_server_dbstats.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <sstream>

using namespace qor;

// Gathers a database's files, settings and loaded cells into fixed-layout records for the caller.
// Each exported call wraps a worker that clears its outputs, passes the shared name and access
// gate, fills a block from allocBlock and sets the caller's pointer as its last step, so a failure
// leaves that pointer null. The recent operations take another path: operationFile builds the new
// text of operations.txt for the caller's own store change, and fillOperations later turns the
// same lines into entries. Both go through readOperations, so the line format must change in the
// reader and the writer together.
static_assert(sizeof(QORDBOPERATION) == 75, "operation entry layout");
// A date is seven 16-bit fields, 14 bytes, with no padding after it: end at 57 + 14 gives note at
// 71, and its 4 bytes close the entry at 75.
static_assert(offsetof(QORDBOPERATION, start) == 39, "operation entry layout");
static_assert(offsetof(QORDBOPERATION, end) == 57, "operation entry layout");
static_assert(offsetof(QORDBOPERATION, note) == 71, "operation entry layout");
static_assert(offsetof(QORDBSTATS, blockCells) == 10, "statistics layout");
static_assert(offsetof(QORDBSTATS, existingBlocks) == 22, "statistics layout");
static_assert(offsetof(QORDBSTATS, cellsPerBlock) == 54, "statistics layout");
static_assert(offsetof(QORDBSTATS, cells) == 78, "statistics layout");
static_assert(offsetof(QORDBSTATS, blockDensity) == 134, "statistics layout");
static_assert(sizeof(QORDBSTATS) == 158, "statistics layout");
static_assert(sizeof(QORDBSTATSENTRY) == 91, "statistics entry layout");
static_assert(sizeof(QORSMSTATS) == 20, "storage record layout");
static_assert(sizeof(QORSMSTATSENTRY) == 298, "storage entry layout");
static_assert(offsetof(QORDBFILE, name) == 18, "file entry layout");
static_assert(offsetof(QORDBFILE, size) == 274, "file entry layout");
static_assert(offsetof(QORDBFILE, type) == 282, "file entry layout");
static_assert(sizeof(QORDBFILE) == 285, "file entry layout");

namespace {

std::string str(const char *text) { return text ? text : ""; }

std::string operationsPath(const std::string &databaseDir) { return databaseDir + "operations.txt"; }

// A default-built line stands for a kind with no recorded operation; present tells it from a
// recorded line whose numbers are all 0.
struct OperationLine {
  std::string user;
  uint32_t start = 0, end = 0, note = 0;
  bool present = false;
};

// The three kinds' lines of a database folder; a damaged line reads as absent.
void readOperations(const std::string &databaseDir, OperationLine lines[3]) {
  std::string text;
  // Without the file the lines stay as the caller built them, so callers pass freshly constructed
  // ones.
  if (!readFile(operationsPath(databaseDir), text)) return;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> parts;
    size_t at = 0;
    // Empty parts are kept, so a line with an empty user still splits into five parts and is
    // accepted.
    for (;;) {
      size_t tab = line.find('\t', at);
      parts.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    // The kind is checked here because its digit becomes the array index on the next line. When
    // two lines share a kind, the later one wins.
    if (parts.size() != 5 || parts[0].size() != 1 || parts[0][0] < '0' || parts[0][0] > '2') continue;
    OperationLine &l = lines[parts[0][0] - '0'];
    l.user = parts[1];
    // Number parts are not checked: text without leading digits reads as 0, which fillOperations
    // then reports as no time.
    l.start = (uint32_t)strtoul(parts[2].c_str(), nullptr, 10);
    l.end = (uint32_t)strtoul(parts[3].c_str(), nullptr, 10);
    l.note = (uint32_t)strtoul(parts[4].c_str(), nullptr, 10);
    l.present = true;
  }
}

// The gate the three workers share. The scope must be open before the later steps, since they
// report through scope.instance and resolve the place with it; the caller owns the scope and goes
// on using it, with app and db, after status 0.
QORSTS readableDatabase(QORHCTX context, const char *application, const char *database, Scope &scope,
                        std::string &app, std::string &db) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  if (QORSTS st = openScope(context, scope)) return st;
  app = str(application), db = str(database);
  if (db.empty()) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoDatabaseGiven, {});
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  return mayRead(scope, app, db);
}

// A failed attribute query for whatever reason gives 0, so a result of 0 does not prove that the
// file exists.
uint64_t fileSizeOf(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  // High 1 and low 0 give 4294967296.
  return (uint64_t)data.nFileSizeHigh << 32 | data.nFileSizeLow;
}

std::string baseName(const std::string &path) {
  size_t slash = lastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A local scope counts as loaded whatever the setting says. On a server only the values "0" and
// "3" mean not loaded; other text, even an empty one, means loaded.
bool loaded(const Scope &scope, const std::string &app, const std::string &db) {
  std::string state = serverSetting(placeDir(scope, app, db), "loadstate");
  return scope.local() || !(state == "0" || state == "3");
}

QORSTS databaseStats(QORHCTX context, const char *application, const char *database, QORDBSTATS **stats) {
  if (!stats) return QOR_STS_ARGUMENT;
  *stats = nullptr;
  Scope scope;
  std::string app, db;
  if (QORSTS st = readableDatabase(context, application, database, scope, app, db)) return st;
  CellShape shape;
  databaseShape(placeDir(scope, app, db), db, shape);
  CellStore cells;
  if (QORSTS st = loadCells(scope, app, db, cells)) return st;

  // The header and its entries share one block, so the caller has a single pointer to release.
  // Three dimensions take 158 + 3 x 91 = 431 bytes.
  size_t size = sizeof(QORDBSTATS) + shape.size() * sizeof(QORDBSTATSENTRY);
  QORDBSTATS *rec = (QORDBSTATS *)allocBlock(scope.instance, size);
  if (!rec) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memset(rec, 0, size);
  rec->count = (uint32_t)shape.size();
  QORDBSTATSENTRY *entries = (QORDBSTATSENTRY *)(rec + 1);
  // Doubles, because the product of the member counts can pass 32 bits. Both start at 1, and a
  // dimension without members multiplies by 1, so it cannot turn the product into 0.
  double blockCells = 1, potential = 1;
  std::vector<size_t> sparseColumns;
  for (size_t d = 0; d < shape.size(); ++d) {
    QORDBSTATSENTRY e;
    memset(&e, 0, sizeof e);
    copyField(e.name, sizeof e.name, shape[d].name);
    e.kind = shape[d].sparse ? 1 : 0;
    e.members = (uint32_t)shape[d].members.size();
    (shape[d].sparse ? potential : blockCells) *= shape[d].members.empty() ? 1.0 : (double)shape[d].members.size();
    // Columns are matched by dimension name, not by position. A dimension without a column keeps
    // membersWithCells at 0 and takes no part in the block keys.
    for (size_t c = 0; c < cells.width(); ++c)
      if (cells.dimensions[c] == shape[d].name) {
        // The set drops repeats: keys 4, 4 and 7 count as two members with cells.
        std::set<uint32_t> used;
        for (size_t i = 0; i < cells.size(); ++i) used.insert(cells.keys[i * cells.width() + c]);
        e.membersWithCells = (uint32_t)used.size();
        if (shape[d].sparse) sparseColumns.push_back(c);
      }
    // Entries are 91 bytes apart, so they don't all fall on aligned addresses; each is built in a
    // local and copied in as bytes.
    memcpy(&entries[d], &e, sizeof e);
  }
  // A block exists for each distinct combination of sparse members that holds at least one cell.
  // With no sparse column every key is empty, so all cells fall into one block.
  std::set<std::vector<uint32_t>> blocks;
  size_t input = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    std::vector<uint32_t> key;
    for (size_t c : sparseColumns) key.push_back(cells.keys[i * cells.width() + c]);
    blocks.insert(key);
    input += cells.marks[i] == kCellInput;
  }
  double existing = cells.size() ? (double)blocks.size() : 0;
  // The field has 32 bits, so a larger product is capped. The density below divides by the
  // uncapped value.
  rec->blockCells = blockCells > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)blockCells;
  rec->existingBlocks = existing;
  rec->potentialBlocks = shape.empty() ? 0 : potential;
  rec->inputCells = (double)input;
  rec->cells = (double)cells.size();
  // The ratios are fractions, and a zero divisor gives 0. With 120 cells to a block, 20 potential
  // blocks and 60 cells in 2 blocks: 60 / 2 = 30 cells per block, 60 / (2 x 120) = 0.25 block
  // density and 2 / 20 = 0.1 sparse density.
  rec->cellsPerBlock = existing ? (double)cells.size() / existing : 0;
  rec->blockDensity = existing ? (double)cells.size() / (existing * blockCells) : 0;
  rec->sparseDensity = rec->potentialBlocks ? existing / rec->potentialBlocks : 0;
  rec->clustering = 1;
  *stats = rec;
  return 0;
}

// The files a database keeps: its cells (data) and its outline (index).
struct DbFile {
  std::string path;
  // 1 for the cells, 2 for the outline. listFiles tests it against the caller's mask and copies it
  // into the entry.
  uint16_t type;
};
std::vector<DbFile> databaseFiles(const Scope &scope, const std::string &app, const std::string &db) {
  std::string dir = placeDir(scope, app, db);
  std::vector<DbFile> files;
  if (fileExists(cellsPath(dir))) files.push_back({cellsPath(dir), 1});
  std::string outline = objectFile(dir, QOR_OBJ_OUTLINE, db, !scope.local());
  if (fileExists(outline)) files.push_back({outline, 2});
  return files;
}

QORSTS storageStats(QORHCTX context, const char *application, const char *database, QORSMSTATS *record,
                    uint16_t *count, QORSMSTATSENTRY **list) {
  if (!record || !count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  // The record is the caller's memory, cleared before the access checks, so a refused call leaves
  // it zeroed.
  memset(record, 0, sizeof *record);
  Scope scope;
  std::string app, db;
  if (QORSTS st = readableDatabase(context, application, database, scope, app, db)) return st;
  qorDateFields((uint32_t)time(nullptr), record->taken);
  std::vector<DbFile> files = databaseFiles(scope, app, db);
  std::vector<std::pair<std::string, double>> rows;
  double total = 0;
  for (const DbFile &f : files) {
    double kb = (double)fileSizeOf(f.path) / 1024;
    rows.push_back({baseName(f.path) + " (KB)", kb});
    total += kb;
  }
  // The total comes last and is added even when there are no files, so the list has at least one
  // row. Files of 3072 and 1536 bytes give rows of 3, 1.5 and 4.5.
  rows.push_back({"Total (KB)", total});
  QORSMSTATSENTRY *entries = (QORSMSTATSENTRY *)allocBlock(scope.instance, rows.size() * sizeof(QORSMSTATSENTRY));
  if (!entries) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memset(entries, 0, rows.size() * sizeof(QORSMSTATSENTRY));
  for (size_t i = 0; i < rows.size(); ++i) {
    QORSMSTATSENTRY e;
    memset(&e, 0, sizeof e);
    copyField(e.name, sizeof e.name, rows[i].first);
    e.value = rows[i].second;
    memcpy(&entries[i], &e, sizeof e);
  }
  *count = (uint16_t)rows.size();
  *list = entries;
  return 0;
}

// Mask bit 1 selects the cells file and bit 2 the outline, so 3 lists both and 0 neither.
QORSTS listFiles(QORHCTX context, const char *application, const char *database, uint16_t typeMask, uint16_t *count,
                 QORDBFILE **list) {
  if (!count || !list) return QOR_STS_ARGUMENT;
  *count = 0;
  *list = nullptr;
  Scope scope;
  std::string app, db;
  if (QORSTS st = readableDatabase(context, application, database, scope, app, db)) return st;
  std::vector<DbFile> files;
  for (const DbFile &f : databaseFiles(scope, app, db))
    if (typeMask & (f.type == 1 ? 1 : 2)) files.push_back(f);
  // No matching file is a success with count 0 and a null list; nothing is allocated.
  if (files.empty()) return 0;
  QORDBFILE *entries = (QORDBFILE *)allocBlock(scope.instance, files.size() * sizeof(QORDBFILE));
  if (!entries) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memset(entries, 0, files.size() * sizeof(QORDBFILE));
  bool open = loaded(scope, app, db);
  for (size_t i = 0; i < files.size(); ++i) {
    QORDBFILE e;
    memset(&e, 0, sizeof e);
    copyField(e.name, sizeof e.name, baseName(files[i].path));
    uint64_t size = fileSizeOf(files[i].path);
    // The entry's size is capped at 4294967295 bytes, so that value means this size or more.
    e.size = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)size;
    e.type = files[i].type;
    e.open = open ? 1 : 0;
    memcpy(&entries[i], &e, sizeof e);
  }
  *count = (uint16_t)files.size();
  *list = entries;
  return 0;
}

}  // namespace

namespace qor {

// The fields keep struct tm's bases: months count from 0 and years from 1900, so January 2024 is
// month 0, year 124. A failed conversion gives seven zeros.
void qorDateFields(uint32_t seconds, uint16_t out[7]) {
  time_t t = (time_t)seconds;
  struct tm tm;
  memset(&tm, 0, sizeof tm);
#ifdef _WIN32
  // The two variants take their arguments in opposite order and signal failure differently: a
  // nonzero code here, a null pointer in the other branch.
  if (localtime_s(&tm, &t) != 0) memset(&tm, 0, sizeof tm);
#else
  if (!localtime_r(&t, &tm)) memset(&tm, 0, sizeof tm);
#endif
  out[0] = (uint16_t)tm.tm_sec, out[1] = (uint16_t)tm.tm_min, out[2] = (uint16_t)tm.tm_hour;
  out[3] = (uint16_t)tm.tm_mday, out[4] = (uint16_t)tm.tm_mon, out[5] = (uint16_t)tm.tm_year;
  out[6] = (uint16_t)tm.tm_wday;
}

// Writes nothing itself: it returns the whole new file text, which takes effect when the caller
// commits it with the change. Lines of the other kinds are carried over, while a line that read as
// absent is dropped.
PendingFile operationFile(const Scope &scope, const std::string &app, const std::string &db, uint32_t kind,
                          uint32_t start, uint32_t end, uint32_t note) {
  std::string dir = placeDir(scope, app, db);
  OperationLine lines[3];
  readOperations(dir, lines);
  OperationLine &l = lines[kind < 3 ? kind : 2];
  l.user = scope.context->user;
  // A tab in the name would split the line into six parts, and a line break would cut it in two;
  // either way readOperations would reject it.
  for (char &c : l.user)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  l.start = start, l.end = end, l.note = note, l.present = true;
  std::string text;
  for (int k = 0; k < 3; ++k)
    if (lines[k].present)
      text += std::to_string(k) + "\t" + lines[k].user + "\t" + std::to_string(lines[k].start) + "\t" +
              std::to_string(lines[k].end) + "\t" + std::to_string(lines[k].note) + "\n";
  return PendingFile{storePath(scope, operationsPath(dir)), text};
}

void fillOperations(const std::string &databaseDir, uint8_t *entries) {
  OperationLine lines[3];
  readOperations(databaseDir, lines);
  for (int k = 0; k < 3; ++k) {
    QORDBOPERATION op;
    memset(&op, 0, sizeof op);
    op.kind = (uint32_t)k;
    if (lines[k].present) {
      copyField(op.user, sizeof op.user, lines[k].user);
      // A stored time of 0 means that no time is known, so its date fields stay zero.
      op.hasStart = lines[k].start != 0;
      op.hasEnd = lines[k].end != 0;
      if (op.hasStart) qorDateFields(lines[k].start, op.start);
      if (op.hasEnd) qorDateFields(lines[k].end, op.end);
      op.note = lines[k].note;
    }
    // Entries start at bytes 0, 75 and 150, so they are copied as bytes. All three are written, an
    // absent one with just its kind set.
    memcpy(entries + k * sizeof op, &op, sizeof op);
  }
}

uint64_t databaseFileBytes(const std::string &path) { return fileSizeOf(path); }

}  // namespace qor

QORFUNC(QORSTS) QorGetDatabaseStats(QORHCTX context, const char *application, const char *database,
                                    QORDBSTATS **stats) {
  QOR_RUN("QorGetDatabaseStats", databaseStats(context, application, database, stats));
}

QORFUNC(QORSTS) QorGetSMStats(QORHCTX context, const char *application, const char *database,
                              QORSMSTATS *record, uint16_t *count, QORSMSTATSENTRY **list) {
  QOR_RUN("QorGetSMStats", storageStats(context, application, database, record, count, list));
}

QORFUNC(QORSTS) QorListDbFiles(QORHCTX context, const char *application, const char *database,
                               uint16_t typeMask, uint16_t *count, QORDBFILE **list) {
  QOR_RUN("QorListDbFiles", listFiles(context, application, database, typeMask, count, list));
}
