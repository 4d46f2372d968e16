// Records of data sources for the rules editor: lines of text data files (server objects or
// client files) and the SQL sources the embedded server simulates with delimited tables.
#include "qor_server.h"

#include <stdlib.h>
#include <string.h>

#include <sstream>

using namespace qor;

namespace {

// Constructing a std::string from a null pointer is undefined, so optional C arguments go through
// here and null counts as empty.
std::string str(const char *text) { return text ? text : ""; }

// Empty fields between tabs are kept, but one after a final tab is not: "a\t\tb" gives three
// fields, "a\t" gives one, and an empty line gives none.
std::vector<std::string> splitTabs(const std::string &line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) out.push_back(field);
  return out;
}

// Both outputs are cleared before anything can fail on the store, so a caller that gets an error
// after the argument check sees zero records and a null list.
QORSTS readRecords(QORHCTX context, uint32_t fileType, const char *application, const char *database,
                   const char *fileName, uint32_t count, uint32_t first, uint32_t *numberRead, char ***texts) {
  if (!numberRead || !texts || !fileName || !fileName[0]) return QOR_STS_ARGUMENT;
  *numberRead = 0;
  *texts = nullptr;
  if (fileType == QOR_OBJ_TXT)
    if (QORSTS st = refuseServerNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                                {NameArg::Object, fileName}}))
      return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  // Checked only once the scope is open, since fail() needs its instance to report the message.
  if (fileType != QOR_OBJ_TXT)
    return fail(scope.instance, QOR_STS_ARGUMENT, Msg::OnlyTextDataFiles, {fileName});
  std::string path = fileName;
  // On a server the name is an object name, and place, read access and name are all checked before
  // it becomes part of a path. In a local scope it is a client path, which has to pass
  // confineClientPath instead.
  if (!scope.local()) {
    std::string app = str(application), db = str(database);
    if (QORSTS st = checkPlace(scope, app, db)) return st;
    if (QORSTS st = mayRead(scope, app, db)) return st;
    Reason why = checkObjectName(fileName);
    if (!why.empty()) return fail(scope.instance, QOR_STS_NAME, why);
    path = objectFile(placeDir(scope, app, db), fileType, fileName);
  } else if (QORSTS st = confineClientPath(scope.instance, path)) {
    return st;
  }
  QORSTS st = qORReadRecordLines(path.c_str(), count, first, numberRead, texts);
  if (st == QOR_RULE_IO) return fail(scope.instance, QOR_STS_FILE, Msg::DataFileUnreadable, {fileName});
  // Any failure other than an I/O one is reported as lack of memory.
  if (st) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  return 0;
}

// The source's table: need flags, user, password; column names; records.
struct SqlTable {
  // Bit 1 makes openTable compare the user, bit 2 the password; with neither set, no log-in is
  // compared.
  uint16_t flags = 0;
  std::string user, password;
  std::vector<std::string> columns;
  // Whole lines with their tabs still in them; only the header and column lines are split.
  std::vector<std::string> rows;
};

bool loadTable(const std::string &path, SqlTable &t) {
  std::string data;
  if (!readFile(path, data)) return false;
  std::istringstream in(data);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // getline strips only the line feed, so a file with CRLF endings would otherwise leave a
    // carriage return on the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (n == 0) {
      std::vector<std::string> head = splitTabs(line);
      if (head.size() < 3) return false;
      // Base 0 accepts decimal or hexadecimal: "3" and "0x3" both set the two log-in bits. Text
      // that is no number gives 0.
      t.flags = (uint16_t)strtoul(head[0].c_str(), nullptr, 0);
      // "-" stands for an empty value, because splitTabs drops an empty last field and the header
      // would then fall short of three.
      t.user = head[1] == "-" ? "" : head[1];
      t.password = head[2] == "-" ? "" : head[2];
    } else if (n == 1) {
      t.columns = splitTabs(line);
    } else {
      t.rows.push_back(line);
    }
    ++n;
  }
  // The header and column lines are required; a source without rows is still valid.
  return n >= 2;
}

std::vector<std::string> sourceNames(const Scope &scope) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((scope.call.dir + "sql_*.txt").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::string file = found.cFileName;
    // Drops the four characters of "sql_" and the four of ".txt": "sql_sales.txt" has 13, so 5 are
    // taken from position 4, giving "sales".
    names.push_back(file.substr(4, file.size() - 8));
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return names;
}

QORSTS listSources(QORHCTX context, uint16_t kind, uint8_t **list, uint16_t *count) {
  if (!list || !count || kind != 1) return QOR_STS_ARGUMENT;
  *list = nullptr;
  *count = 0;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.local()) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::SqlSourcesOnServers, {});
  std::vector<std::string> names = sourceNames(scope);
  // Having no sources is a success, with the list left null and the count zero.
  if (names.empty()) return 0;
  uint8_t *block = (uint8_t *)allocBlock(scope.instance, names.size() * QOR_SQL_SOURCE_SIZE);
  if (!block) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memset(block, 0, names.size() * QOR_SQL_SOURCE_SIZE);
  for (size_t i = 0; i < names.size(); ++i) {
    SqlTable t;
    // The result is not checked, so a source whose file cannot be read is still listed, with flags
    // 0.
    loadTable(scope.call.dir + "sql_" + names[i] + ".txt", t);
    uint8_t *e = block + i * QOR_SQL_SOURCE_SIZE;
    copyField(reinterpret_cast<char *>(e), 197, names[i]);
    // The flags follow the 197-byte name field, low byte first, whatever the machine's byte order.
    e[197] = (uint8_t)t.flags;
    e[198] = (uint8_t)(t.flags >> 8);
  }
  *list = block;
  *count = (uint16_t)names.size();
  return 0;
}

// The source's table once the request's log-in is checked against it. The connection and
// query texts are journaled as the request brought them (tests read the journal); the
// log-in slots never are.
QORSTS openTable(Scope &scope, const char *const *request, SqlTable &t) {
  if (!request || !request[0]) return QOR_STS_ARGUMENT;
  static const char *const kSlots = "SUPACB-DGEF-";
  std::string seen = "~sqlrequest";
  // Slots 1 and 2 hold the log-in, so the loop starts at 3. It reads up to slot 10, so the request
  // array must have at least 11 entries, null where unused. A text "x" in slot 4 adds " C=x".
  for (int i = 3; i < 11; ++i)
    if (request[i]) seen += std::string(" ") + kSlots[i] + "=" + request[i];
  leave(seen.c_str(), 0);
  // The name is checked before it goes into a file path. Its limit is three bytes below the size
  // of a listed record, which also has to hold the two flag bytes.
  Reason why = confineName(request[0], QOR_SQL_SOURCE_SIZE - 3, "SQL data source");
  if (!why.empty()) return fail(scope.instance, QOR_STS_NAME, why);
  if (scope.local() || !loadTable(scope.call.dir + "sql_" + request[0] + ".txt", t))
    return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoSqlSource, {request[0]});
  // A null user or password compares as empty, so it matches a "-" in the header. The comparison
  // is case-sensitive.
  if (((t.flags & 1) && str(request[1]) != t.user) || ((t.flags & 2) && str(request[2]) != t.password))
    return fail(scope.instance, QOR_STS_ARGUMENT, Msg::SqlLoginWrong, {});
  return 0;
}

QORSTS readSql(QORHCTX context, uint16_t count, uint32_t first, const char *const *request, uint16_t *columnCount,
               QORSQLCOLUMN **columns, uint16_t *numberRead, char ***texts) {
  if (!request || !columnCount || !columns || !numberRead || !texts || !request[0]) return QOR_STS_ARGUMENT;
  *columnCount = *numberRead = 0;
  *columns = nullptr;
  *texts = nullptr;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  SqlTable t;
  if (QORSTS st = openTable(scope, request, t)) return st;
  std::vector<QORSQLCOLUMN> names(t.columns.size());
  for (size_t i = 0; i < t.columns.size(); ++i) copyField(names[i].name, sizeof names[i].name, t.columns[i]);
  std::vector<std::string> rows;
  // Records count from 1, and 0 also means the first. With four rows, first 3 and count 2 return
  // indexes 2 and 3.
  for (size_t i = first ? first - 1 : 0; i < t.rows.size() && rows.size() < count; ++i) rows.push_back(t.rows[i]);
  // The columns are handed out before the rows are looked at, so a start past the last row still
  // succeeds with the columns, no texts and a zero count.
  if (QORSTS st = handOut(scope.instance, names, columnCount, columns)) return st;
  if (rows.empty()) return 0;
  char **block = (char **)allocBlock(scope.instance, rows.size() * sizeof(char *));
  if (!block) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  for (size_t i = 0; i < rows.size(); ++i) {
    // Each row is its own malloc block, separate from the pointer array; the extra byte takes the
    // terminating zero.
    block[i] = (char *)malloc(rows[i].size() + 1);
    if (block[i]) memcpy(block[i], rows[i].c_str(), rows[i].size() + 1);
  }
  *texts = block;
  *numberRead = (uint16_t)rows.size();
  return 0;
}

}  // namespace

// Works in a scope the caller has already opened. The rows come back as undivided tabbed lines,
// and on failure the caller's vector is left untouched.
QORSTS qor::readSqlRows(Scope &scope, const char *const *request, std::vector<std::string> &rows) {
  SqlTable t;
  if (QORSTS st = openTable(scope, request, t)) return st;
  rows.swap(t.rows);
  return 0;
}

QORFUNC(QORSTS) qORReadRecords(QORHCTX context, uint32_t fileType, const char *application, const char *database,
                               const char *fileName, uint32_t count, uint32_t firstRecord, uint32_t *numberRead,
                               char ***texts) {
  QOR_RUN("qORReadRecords",
          readRecords(context, fileType, application, database, fileName, count, firstRecord, numberRead, texts));
}

QORFUNC(QORSTS) QorSQLListDsn(QORHCTX context, uint16_t kind, uint8_t **list, uint16_t *count) {
  QOR_RUN("QorSQLListDsn", listSources(context, kind, list, count));
}

// The count is 16 bits wide, so the number of rows returned fits numberRead.
QORFUNC(QORSTS) qORReadSQLRecords(QORHCTX context, uint16_t count, uint32_t firstRecord, const char *const *request,
                                  uint16_t *columnCount, QORSQLCOLUMN **columns, uint16_t *numberRead, char ***texts) {
  QOR_RUN("qORReadSQLRecords",
          readSql(context, count, firstRecord, request, columnCount, columns, numberRead, texts));
}
