// Test aid: seeds server stores from a fixture description, one statement a line:
//   server NAME                       starts (and empties) a server folder
//   user NAME ACCESS PASSWORD [inactive]  ACCESS as a number (0xFFFF supervisor)
//   users PREFIX COUNT ACCESS PASSWORD  COUNT users PREFIX0, PREFIX1 ... sharing one hash
//   group NAME ACCESS [MEMBER...]     a group and the users in it (users named before it)
//   app APP            db APP DB
//   appaccess USER APP ACCESS         dbaccess USER APP DB ACCESS
//   object APP DB TYPE NAME TEXT...   DB "-" for the application level; "\n" in TEXT is a
//                                     line end, "\xHH" one byte (a prepared binary file)
//   objects APP DB TYPE PREFIX COUNT  COUNT small objects PREFIX0, PREFIX1 ... written
//                                     straight into their folder (large stores for benchmarks)
//   lock APP DB TYPE NAME USER
//   calclist USER APP DB ALL [SCRIPT...]  ALL 1: every calc script
//   filter APP DB NAME [ACCESS TEXT...]  a security filter; with ACCESS and TEXT, one more row of
//                                     it (TEXT escaped as for "object"); the same filter may
//                                     be named again for each row
//   storagetypes FLAGS                the allowed storage types, three digits 0 or 1
//   currency APP DB LINKED            the database's linked currency database
//   dbtype APP DB N                   the database's type (1 a currency database)
//   datastatus APP DB N               the database's data status (0 no data, the default)
//   loadstate APP DB N                the database's load state (2 loaded, the default; an
//                                     activation loads it)
//   appstate APP N                    the application's load state (2 loaded, the default)
//   cell APP DB VALUE I|C MEMBER...   a cell of the database (input or calculated), one
//                                     member per dimension of its outline, in outline order
//   lro APP DB KIND USER CELL TEXT... a linked object of the database: KIND 1 note, 2 file,
//                                     3 address; CELL its members separated by commas
//   globalstate N N N N N             the server-wide settings: log-in attempts, idle
//                                     log-off and idle check (seconds), password days and
//                                     inactive days
//   version M.m.p                     the version the server reports (6.5.0 the default)
//   function APP NAME TEXT...         a custom-defined function; APP "-" for the server's own
//   session USER COMPUTER [APP DB]    a session of the user from another computer, with its
//                                     active database when given
//   sessions USER COMPUTER COUNT      COUNT such sessions at once (large lists)
//   request SESSION NAME              a running request (calculation, restore, ...) of a
//                                     listed session
//   datalock APP DB USER SESSION CELLS SECONDS  data locks of a database held by a session
//                                     (0: by none) for SECONDS already
//   outline APP DB NAME               an outline object written with the outline writer from
//                                     the description on the lines up to "end" (the
//                                     statements of otl_describe.h)
//   log APP TEXT...                   appends TEXT as a line (CR LF) to the log of application
//                                     APP, or to the server log for "-"; UTF-8 text is stored
//                                     in code page 932 as the server writes its logs
//   sqlsource NAME FLAGS USER PASSWORD COLUMNS  an SQL data source: its need flags, the user
//                                     and password it takes ("-" none), column names
//                                     separated by commas
//   sqlrow NAME VALUES                a record of the source, values separated by commas
//   partition APP DB TYPE ROLE SERVER PAPP PDB  one partition of database APP DB (TYPE 1
//                                     replicated, 2 linked, 4 transparent; ROLE 1 the source, 2
//                                     the target) with the partner SERVER PAPP PDB; on the
//                                     lines up to "end", any of:
//       login USER PASSWORD             the log-in to the partner
//       note TEXT...                    the database's note on the partition
//       area TEXT...                    one area, in order
//       map SOURCE TARGET               a member mapping ("-" an empty name)
//       areamap N SOURCE TARGET         a member mapping of area N (from 0)
//       outlinerole N                   (the data role unless given)
//       replication VALUE FLAG UPDATABLE  (0 1 0 unless given)
//       link USER PASSWORD              the linked kind's default source log-in
//       states RETAINED OUTLINE         the retained and outline states
//       times OUTLINE TARGETDATA SOURCEDATA  update times, seconds since 1970
//                                     The database's partition object holds every partition
//                                     seeded for it so far, its passwords sealed with the
//                                     store's key, and it is activated as it is.
// Blank lines and lines starting with "#" are skipped.
#include <ctime>

#include "qor_server.h"
#include "qor_server_partition.h"
#include "qor_server_cells.h"

// Only the test build of the library seeds stores: the shipped one has no such export.
#ifdef QORAPIN_TEST_EXPORTS

#include <map>
#include <sstream>

using namespace qor;

// Test aid: the cells of a database as text, one "member|member|value|I or C" line a cell in
// key order; QOR_STS_STORE (no message) for a damaged file.
QORFUNC(QORSTS) QorTestReadCells(const char *server, const char *application, const char *database, char *buffer,
                                 uint32_t size, uint32_t *needed) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  if (!server || !application || !database) return QOR_STS_ARGUMENT;
  std::string dir = serverDir(server) + "app\\" + application + "\\" + database + "\\", data, text;
  if (fileExists(cellsPath(dir))) {
    CellStore cells;
    if (!readFile(cellsPath(dir), data) ||
        !decodeCells((const unsigned char *)data.data(), data.size(), cells).empty())
      return QOR_STS_STORE;
    for (size_t i = 0; i < cells.size(); ++i) {
      for (size_t d = 0; d < cells.width(); ++d) text += cells.member(i, d) + "|";
      char value[40];
      snprintf(value, sizeof value, "%.15g|%c\n", cells.values[i], cells.marks[i] == kCellInput ? 'I' : 'C');
      text += value;
    }
  }
  if (needed) *needed = (uint32_t)text.size() + 1;
  if (buffer && size) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = 0;
  }
  return 0;
}

// The seeding statement "cell": adds one cell to a database of the store under root, its
// members checked against the database's outline (one per dimension, in order).
namespace {
bool seedCell(const std::string &databaseDir, const std::string &database, const std::vector<std::string> &members,
              double value, uint8_t mark) {
  CellShape shape;
  if (!databaseShape(databaseDir, database, shape) || shape.size() != members.size()) return false;
  for (size_t d = 0; d < shape.size(); ++d)
    if (!shape[d].members.count(members[d])) return false;
  CellStore cells;
  std::string data;
  if (readFile(cellsPath(databaseDir), data)) {
    if (!decodeCells((const unsigned char *)data.data(), data.size(), cells).empty()) return false;
  } else {
    for (const CellDimensionShape &d : shape) cells.dimensions.push_back(d.name);
  }
  if (cells.dimensions.size() != members.size() || !cells.add(members, value, mark) || !cells.sort()) return false;
  return writeFileAtomic(cellsPath(databaseDir), encodeCells(cells));
}
}  // namespace


namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string unescape(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hexDigit(text[i + 2]) >= 0 &&
               hexDigit(text[i + 3]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// UTF-8 text in code page 932; text that is not UTF-8 stays as it is.
std::string toCodePage932(const std::string &text) {
  int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), (int)text.size(), nullptr, 0);
  if (wide <= 0) return text;
  std::wstring w((size_t)wide, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &w[0], wide);
  int bytes = WideCharToMultiByte(932, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return text;
  std::string out((size_t)bytes, '\0');
  WideCharToMultiByte(932, 0, w.data(), wide, &out[0], bytes, nullptr, nullptr);
  return out;
}

bool appendLine(const std::string &path, const std::string &line) {
  HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::string text = line + "\r\n";
  DWORD put = 0;
  BOOL ok = WriteFile(h, text.data(), (DWORD)text.size(), &put, nullptr);
  CloseHandle(h);
  return ok && put == text.size();
}

std::string place(const std::string &dir, const std::string &app, const std::string &db) {
  return dir + "app\\" + app + "\\" + (db == "-" ? "" : db + "\\");
}

// One seeded partition record, as plain values.
struct SeedPartition {
  std::string app, db;
  PartitionTimes times;  // the partner's names, type and data role too
  uint16_t outlineRole = 0;
  std::string user, password, linkUser, linkPassword;
  bool hasNote = false;
  std::string note;
  std::vector<std::string> areas;
  std::vector<std::pair<std::string, std::string>> maps;
  std::map<size_t, std::vector<std::pair<std::string, std::string>>> areaMaps;
  uint32_t replicationValue = 0, retainedState = 0, outlineState = 0;
  uint8_t replicationFlag = 1, targetUpdatable = 0;
};

class HeapBlocks : public QorPartBlocks {
 public:
  void *alloc(uint32_t size) override { return calloc(1, size ? size : 1); }
  void release(void *block) override { free(block); }
};

char *heapText(QorPartBlocks &b, const std::string &s) {
  char *p = (char *)b.alloc((uint32_t)s.size() + 1);
  if (p) memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

MemberMapBlock heapMaps(QorPartBlocks &b, const std::vector<std::pair<std::string, std::string>> &v) {
  MemberMapBlock m = {(uint32_t)v.size(), nullptr, nullptr};
  if (v.empty()) return m;
  m.sourceNames = (char **)b.alloc((uint32_t)(v.size() * sizeof(char *)));
  m.targetNames = (char **)b.alloc((uint32_t)(v.size() * sizeof(char *)));
  for (size_t k = 0; k < v.size(); ++k) {
    m.sourceNames[k] = heapText(b, v[k].first);
    m.targetNames[k] = heapText(b, v[k].second);
  }
  return m;
}

bool fits(const std::string &text, size_t width) { return text.size() < width; }

// The partition object, activated definitions and times of one database, its passwords
// sealed with the store's key.
bool writePartitions(const std::string &root, const std::string &folder, const std::string &server,
                     const std::vector<SeedPartition> &parts) {
  HeapBlocks b;
  PartitionDefContext ctx;
  memset(&ctx, 0, sizeof ctx);
  if (!fits(server, 31) || !fits(parts[0].app, 9) || !fits(parts[0].db, 9)) return false;
  strcpy(ctx.ownerServer, server.c_str());
  strcpy(ctx.ownerApplication, parts[0].app.c_str());
  strcpy(ctx.ownerDatabase, parts[0].db.c_str());
  ctx.recordCount = (uint16_t)parts.size();
  ctx.records = (PartitionDefRecord *)b.alloc((uint32_t)(parts.size() * sizeof(PartitionDefRecord)));
  std::vector<PartitionTimes> times;
  bool ok = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const SeedPartition &p = parts[i];
    PartitionDefRecord &r = ctx.records[i];
    ok = ok && fits(p.times.server, 31) && fits(p.times.application, 9) && fits(p.times.database, 9) &&
         fits(p.user, 31) && fits(p.password, QOR_PASSWORD_MAX + 1) && fits(p.linkUser, 31) &&
         fits(p.linkPassword, QOR_PASSWORD_MAX + 1);
    if (!ok) break;
    strcpy(r.partnerServer, p.times.server.c_str());
    strcpy(r.partnerApplication, p.times.application.c_str());
    strcpy(r.partnerDatabase, p.times.database.c_str());
    strcpy(r.user, p.user.c_str());
    strcpy(r.password, p.password.c_str());
    r.description = p.hasNote ? heapText(b, p.note) : nullptr;
    PartitionShape shape = {(uint16_t)p.areas.size(), nullptr};
    if (!p.areas.empty()) {
      shape.areas = (char **)b.alloc((uint32_t)(p.areas.size() * sizeof(char *)));
      for (size_t a = 0; a < p.areas.size(); ++a) shape.areas[a] = heapText(b, p.areas[a]);
    }
    r.shape = shape;
    r.partitionType = p.times.type;
    r.dataRole = p.times.dataRole;
    r.outlineRole = p.outlineRole ? p.outlineRole : p.times.dataRole;
    r.memberMaps = heapMaps(b, p.maps);
    if (!p.areaMaps.empty()) {
      ok = p.areaMaps.rbegin()->first < p.areas.size();
      if (!ok) break;
      MemberMapBlock *am = (MemberMapBlock *)b.alloc((uint32_t)(p.areas.size() * sizeof(MemberMapBlock)));
      for (size_t a = 0; a < p.areas.size(); ++a) {
        auto it = p.areaMaps.find(a);
        MemberMapBlock none = {0, nullptr, nullptr};
        am[a] = it == p.areaMaps.end() ? none : heapMaps(b, it->second);
      }
      r.areaMemberMaps = am;
    }
    r.replicationValue = p.replicationValue;
    r.replicationFlag = p.replicationFlag;
    r.targetUpdatable = p.targetUpdatable;
    strcpy(r.linkUser, p.linkUser.c_str());
    strcpy(r.linkPassword, p.linkPassword.c_str());
    r.retainedState = p.retainedState;
    r.outlineState = p.outlineState;
    times.push_back(p.times);
  }
  std::string bytes;
  // Sealed for the database, which gets its identity as a new one when it has none yet.
  DatabaseId id;
  ok = ok && (fileExists(folder + kDatabaseIdFile) ? databaseId(folder, id) : newDatabaseId(folder, id));
  std::unique_ptr<QorPartCipher> cipher = ok ? partitionCipher(QOR_PART_KEY_STORE, root) : nullptr;
  ok = cipher && qorPartEncode(ctx, QOR_PART_KEY_STORE, id.bytes, *cipher, &bytes) == QOR_PART_OK;
  qorPartFreeRecords(&ctx, b);
  std::string object = objectFile(folder, QOR_OBJ_PARTITION, parts[0].db);
  return ok && makeParentFolders(object) && writeFileAtomic(object, bytes) &&
         writeFileAtomic(folder + kPartitionActiveFile, bytes) &&
         writeFileAtomic(folder + kPartitionTimesFile, partitionTimesText(times));
}

std::string nameOrEmpty(const std::string &word) { return word == "-" ? "" : word; }

struct Seeder {
  std::string root, dir, serverName;
  ServerData data;
  bool inPartition = false;
  SeedPartition partition;
  std::map<std::string, std::vector<SeedPartition>> partitions;  // by database folder
  bool inOutline = false;
  std::string outlinePath, outlineDatabase;
  std::vector<std::string> outlineLines;

  // A line of an outline description, or its "end".
  bool outlineLine(const std::string &line) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, std::string::npos, "end") != 0) {
      outlineLines.push_back(line);
      return true;
    }
    inOutline = false;
    return seedOutline(outlinePath, outlineDatabase, outlineLines, nullptr);
  }

  // A line of a partition's description, or its "end".
  bool partitionLine(const std::string &line) {
    std::istringstream in(line);
    std::string word, w;
    in >> word;
    std::vector<std::string> f;
    while (in >> w) f.push_back(w);
    SeedPartition &p = partition;
    auto rest = [&]() {
      size_t at = line.find(word) + word.size();
      return at < line.size() ? line.substr(at + 1) : std::string();
    };
    auto number = [](const std::string &t) { return (uint32_t)strtoul(t.c_str(), nullptr, 0); };
    if (word.empty() || word[0] == '#') return true;
    if (word == "end" && f.empty()) {
      inPartition = false;
      std::string folder = place(dir, p.app, p.db);
      std::vector<SeedPartition> &list = partitions[folder];
      list.push_back(p);
      return writePartitions(root, folder, serverName, list);
    }
    if (word == "login" && f.size() == 2) p.user = nameOrEmpty(f[0]), p.password = nameOrEmpty(f[1]);
    else if (word == "link" && f.size() == 2) p.linkUser = nameOrEmpty(f[0]), p.linkPassword = nameOrEmpty(f[1]);
    else if (word == "note") p.hasNote = true, p.note = toCodePage932(rest());
    else if (word == "area" && !f.empty()) p.areas.push_back(toCodePage932(rest()));
    else if (word == "map" && f.size() == 2) p.maps.push_back({nameOrEmpty(f[0]), nameOrEmpty(f[1])});
    else if (word == "areamap" && f.size() == 3) p.areaMaps[number(f[0])].push_back({nameOrEmpty(f[1]), nameOrEmpty(f[2])});
    else if (word == "outlinerole" && f.size() == 1) p.outlineRole = (uint16_t)number(f[0]);
    else if (word == "replication" && f.size() == 3)
      p.replicationValue = number(f[0]), p.replicationFlag = (uint8_t)number(f[1]), p.targetUpdatable = (uint8_t)number(f[2]);
    else if (word == "states" && f.size() == 2) p.retainedState = number(f[0]), p.outlineState = number(f[1]);
    else if (word == "times" && f.size() == 3)
      p.times.outline = number(f[0]), p.times.targetData = number(f[1]), p.times.sourceData = number(f[2]);
    else
      return false;
    return true;
  }

  bool flush() {
    if (dir.empty()) return true;
    return saveSecurity(dir, data) && saveLocks(dir, data);
  }

  bool statement(const std::string &line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word.empty() || word[0] == '#') return true;
    std::vector<std::string> f;
    std::string w;
    while (in >> w) f.push_back(w);
    if (word == "server" && f.size() == 1) {
      if (!flush()) return false;
      dir = root + f[0] + "\\";
      serverName = f[0];
      partitions.clear();
      removeTree(root + f[0]);
      data = ServerData();
      CreateDirectoryA(root.c_str(), nullptr);
      return CreateDirectoryA(dir.c_str(), nullptr) && CreateDirectoryA((dir + "app").c_str(), nullptr);
    }
    if (dir.empty()) return false;
    if (word == "user" && (f.size() == 3 || (f.size() == 4 && f[3] == "inactive"))) {
      User u;
      u.name = f[0];
      u.access = (uint16_t)strtoul(f[1].c_str(), nullptr, 0);
      u.inactive = f.size() == 4;
      u.id = newUserId();
      if (findUser(data, u.name) || !hashPassword(f[2], u)) return false;
      data.users.push_back(u);
      return true;
    }
    if (word == "users" && f.size() == 4) {
      User u;
      u.access = (uint16_t)strtoul(f[2].c_str(), nullptr, 0);
      if (!hashPassword(f[3], u)) return false;
      long count = strtol(f[1].c_str(), nullptr, 10);
      if (count < 0 || count > 1000000) return false;
      data.users.reserve(data.users.size() + (size_t)count);
      for (long i = 0; i < count; ++i) {
        u.name = f[0] + std::to_string(i);
        u.id = newUserId();
        if (u.id.empty()) return false;
        data.users.push_back(u);
      }
      return true;
    }
    if (word == "objects" && f.size() == 5) {
      uint32_t type = (uint32_t)strtoul(f[2].c_str(), nullptr, 0);
      long count = strtol(f[4].c_str(), nullptr, 10);
      if (count < 0 || count > 1000000) return false;
      std::string folder = place(dir, f[0], f[1]);
      for (long i = 0; i < count; ++i) {
        std::string name = f[3] + std::to_string(i), path = objectFile(folder, type, name);
        if (!makeParentFolders(path)) return false;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        DWORD put = 0;
        BOOL ok = WriteFile(h, name.data(), (DWORD)name.size(), &put, nullptr);
        CloseHandle(h);
        if (!ok) return false;
      }
      return true;
    }
    if (word == "group" && f.size() >= 2) {
      User g;
      g.name = f[0];
      g.kind = 2;
      g.id = newUserId();
      g.access = (uint16_t)strtoul(f[1].c_str(), nullptr, 0);
      if (findUser(data, g.name)) return false;
      data.users.push_back(g);
      for (size_t i = 2; i < f.size(); ++i) {
        const User *m = findUser(data, f[i]);
        if (!m || m->kind != 1) return false;
        data.members.push_back({m->name, g.name});
      }
      return true;
    }
    if (word == "sqlsource" && f.size() == 5) {
      std::string cols = f[4];
      for (char &c : cols) c = c == ',' ? '\t' : c;
      std::string path = dir + "sql_" + f[0] + ".txt";
      DeleteFileA(path.c_str());
      return appendLine(path, f[1] + "\t" + f[2] + "\t" + f[3]) && appendLine(path, cols);
    }
    if (word == "sqlrow" && f.size() >= 1) {
      std::string row = line.substr(line.find(f[0], line.find("sqlrow") + 6) + f[0].size());
      row = row.empty() ? row : row.substr(1);
      for (char &c : row) c = c == ',' ? '\t' : c;
      return appendLine(dir + "sql_" + f[0] + ".txt", toCodePage932(row));
    }
    if (word == "app" && f.size() == 1) return CreateDirectoryA((dir + "app\\" + f[0]).c_str(), nullptr) != 0;
    if (word == "db" && f.size() == 2) return CreateDirectoryA(place(dir, f[0], f[1]).c_str(), nullptr) != 0;
    if (word == "appaccess" && f.size() == 3) {
      data.appAccess.push_back({f[0], f[1], (uint16_t)strtoul(f[2].c_str(), nullptr, 0)});
      return true;
    }
    if (word == "dbaccess" && (f.size() == 4 || f.size() == 5)) {
      data.dbAccess.push_back({f[0], f[1], f[2], (uint16_t)strtoul(f[3].c_str(), nullptr, 0), f.size() == 5 ? f[4] : ""});
      return true;
    }
    if (word == "object" && f.size() >= 4) {
      size_t at = line.find(f[3], line.find(f[2], line.find(f[1], line.find(f[0]) + f[0].size()) + f[1].size()) + f[2].size());
      std::string text = at + f[3].size() < line.size() ? line.substr(at + f[3].size() + 1) : "";
      uint32_t type = (uint32_t)strtoul(f[2].c_str(), nullptr, 0);
      std::string path = objectFile(place(dir, f[0], f[1]), type, f[3]);
      return makeParentFolders(path) && writeFileAtomic(path, unescape(text));
    }
    if (word == "calclist" && f.size() >= 4 && (f[3] == "0" || f[3] == "1")) {
      CalcList c;
      c.user = f[0];
      c.application = f[1];
      c.database = f[2];
      c.all = f[3] == "1";
      c.names.assign(f.begin() + 4, f.end());
      data.calcLists.push_back(c);
      return true;
    }
    if (word == "filter" && (f.size() == 3 || f.size() >= 5)) {
      Filter *filter = nullptr;
      for (Filter &x : data.filters)
        if (sameName(x.application, f[0]) && sameName(x.database, f[1]) && sameName(x.name, f[2])) filter = &x;
      if (!filter) {
        data.filters.push_back({f[0], f[1], f[2], {}});
        filter = &data.filters.back();
      }
      if (f.size() == 3) return true;
      size_t at = line.find(f[3], line.find(f[2], line.find(f[1], line.find(f[0]) + f[0].size()) + f[1].size()) + f[2].size());
      filter->rows.push_back({(uint16_t)strtoul(f[3].c_str(), nullptr, 0), unescape(line.substr(at + f[3].size() + 1))});
      return true;
    }
    if (word == "storagetypes" && f.size() == 1)
      return f[0].size() == 3 && f[0].find_first_not_of("01") == std::string::npos &&
             saveServerSetting(dir, "storagetypes", f[0]);
    if (word == "outline" && f.size() == 3 && f[1] != "-") {
      inOutline = true;
      outlinePath = objectFile(place(dir, f[0], f[1]), QOR_OBJ_OUTLINE, f[2]);
      outlineDatabase = f[1];
      outlineLines.clear();
      return true;
    }
    if (word == "variable" && f.size() >= 4) {
      size_t at = line.find(f[2], line.find(f[1], line.find(f[0]) + f[0].size()) + f[1].size()) + f[2].size();
      return addVariable(dir, f[0] == "-" ? "" : f[0], f[1] == "-" ? "" : f[1], f[2], line.substr(at + 1));
    }
    if (word == "locationalias" && f.size() == 8)
      return addLocationAlias(dir, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
    if (word == "finding" && f.size() >= 3) {
      size_t at = line.find(f[1], line.find(f[0]) + f[0].size()) + f[1].size();
      return addFinding(dir, f[0], f[1], line.substr(at + 1));
    }
    if (word == "function" && f.size() >= 2) {
      size_t at = line.find(f[1], line.find(f[0]) + f[0].size()) + f[1].size();
      return addFunction(dir, f[0], f[1], at < line.size() ? line.substr(at + 1) : "");
    }
    if (word == "sessions" && f.size() == 3)
      return f[2].find_first_not_of("0123456789") == std::string::npos && !f[2].empty() && f[2].size() < 7 &&
             openSessions(dir, f[0], f[1], (uint32_t)strtoul(f[2].c_str(), nullptr, 10));
    if (word == "session" && (f.size() == 2 || f.size() == 4)) {
      uint32_t number = openSession(dir, f[0], "", "log-in", f[1]);
      if (number && f.size() == 4) sessionActivated(dir, number, f[2], f[3]);
      return number != 0;
    }
    if (word == "request" && f.size() == 2 && f[0].find_first_not_of("0123456789") == std::string::npos) {
      sessionRequest(dir, (uint32_t)strtoul(f[0].c_str(), nullptr, 10), f[1]);
      return true;
    }
    if (word == "datalock" && f.size() == 6) {
      for (size_t i = 3; i < 6; ++i)
        if (f[i].empty() || f[i].size() > 9 || f[i].find_first_not_of("0123456789") != std::string::npos) return false;
      DataLock l;
      l.application = f[0];
      l.database = f[1];
      l.user = f[2];
      l.session = (uint32_t)strtoul(f[3].c_str(), nullptr, 10);
      l.cells = (uint32_t)strtoul(f[4].c_str(), nullptr, 10);
      l.since = (int64_t)time(nullptr) - (int64_t)strtoul(f[5].c_str(), nullptr, 10);
      return addDataLock(dir, l);
    }
    if (word == "datastatus" && f.size() == 3)
      return f[2].find_first_not_of("0123456789") == std::string::npos &&
             saveServerSetting(place(dir, f[0], f[1]), "datastatus", f[2]);
    if (word == "loadstate" && f.size() == 3)
      return f[2].find_first_not_of("0123456789") == std::string::npos &&
             saveServerSetting(place(dir, f[0], f[1]), "loadstate", f[2]);
    if (word == "appstate" && f.size() == 2)
      return f[1].find_first_not_of("0123456789") == std::string::npos &&
             saveServerSetting(place(dir, f[0], "-"), "loadstate", f[1]);
    if (word == "cell" && f.size() >= 5 && (f[3] == "I" || f[3] == "C")) {
      char *end = nullptr;
      double value = strtod(f[2].c_str(), &end);
      return end && !*end && seedCell(place(dir, f[0], f[1]), f[1], std::vector<std::string>(f.begin() + 4, f.end()),
                                      value, f[3] == "I" ? kCellInput : kCellCalculated);
    }
    if (word == "lro" && f.size() >= 6 && (f[2] == "1" || f[2] == "2" || f[2] == "3")) {
      std::string cell;
      for (char ch : f[4]) cell += ch == ',' ? std::string(", ") : std::string(1, ch);
      size_t at = line.find(f[4], line.find(f[3], line.find(f[2], line.find(f[1], line.find(f[0]) + f[0].size()) +
                                                                     f[1].size()) + f[2].size()) + f[3].size());
      std::string text = toCodePage932(line.substr(at + f[4].size() + 1));
      // The record's fields hold 255 bytes: a longer fixture is refused, never cut.
      if (cell.size() > 255 || text.size() > 255 || f[3].size() > 30) return false;
      return appendLine(place(dir, f[0], f[1]) + "lro.txt",
                        linkedObjectLine((uint16_t)(f[2][0] - '0'), f[3], 1700000000u, cell, text));
    }
    if (word == "globalstate" && f.size() == 5) {
      const char *keys[5] = {"global.loginAttempts", "global.idleLogoff", "global.idleCheck", "global.passwordDays",
                             "global.inactiveDays"};
      for (int i = 0; i < 5; ++i)
        if (f[i].find_first_not_of("0123456789") != std::string::npos || !saveServerSetting(dir, keys[i], f[i]))
          return false;
      return true;
    }
    if (word == "version" && f.size() == 1)
      return f[0].find_first_not_of("0123456789.") == std::string::npos && saveServerSetting(dir, "version", f[0]);
    if (word == "dbtype" && f.size() == 3)
      return (f[2] == "0" || f[2] == "1") && saveServerSetting(place(dir, f[0], f[1]), "dbtype", f[2]);
    if (word == "currency" && f.size() == 3)
      return saveServerSetting(place(dir, f[0], f[1]), "currency", f[2]);
    if (word == "log" && f.size() >= 1) {
      size_t at = line.find(f[0], word.size()) + f[0].size();
      std::string text = at < line.size() ? line.substr(at + 1) : "";
      std::string path = f[0] == "-" ? dir + "server.log" : dir + "app\\" + f[0] + "\\" + f[0] + ".log";
      return appendLine(path, toCodePage932(text));
    }
    if (word == "partition" && f.size() == 7 && f[1] != "-") {
      partition = SeedPartition();
      partition.app = f[0];
      partition.db = f[1];
      partition.times.type = (uint16_t)strtoul(f[2].c_str(), nullptr, 10);
      partition.times.dataRole = (uint16_t)strtoul(f[3].c_str(), nullptr, 10);
      partition.times.server = f[4];
      partition.times.application = f[5];
      partition.times.database = f[6];
      inPartition = true;
      return (f[2] == "1" || f[2] == "2" || f[2] == "4") && (f[3] == "1" || f[3] == "2");
    }
    if (word == "lock" && f.size() == 5) {
      data.locks.push_back({(uint32_t)strtoul(f[2].c_str(), nullptr, 0), f[0], f[1] == "-" ? "" : f[1], f[3], f[4]});
      return true;
    }
    return false;
  }
};

QORSTS seed(const char *root, const char *fixture) {
  if (!fixture) return QOR_STS_ARGUMENT;
  Seeder s;
  s.root = root && root[0] ? std::string(root) : storeRoot();
  if (!endsWithSeparator(s.root)) s.root += '\\';
  std::istringstream in(fixture);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (s.inOutline) {
      if (!s.outlineLine(line)) return QOR_STS_ARGUMENT;
      continue;
    }
    if (s.inPartition) {
      size_t start = line.find_first_not_of(" \t");
      if (start != std::string::npos && !s.partitionLine(line.substr(start))) return QOR_STS_ARGUMENT;
      continue;
    }
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    if (!s.statement(line.substr(start))) return QOR_STS_ARGUMENT;
  }
  if (s.inOutline || s.inPartition) return QOR_STS_ARGUMENT;
  return s.flush() ? 0 : QOR_STS_STORE;
}

}  // namespace

QORFUNC(QORSTS) QorTestSeedStore(const char *root, const char *fixture) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  // The seeding writes the store's own files, as the server does inside its calls.
  beginCall();
  QORSTS st = seed(root, fixture);
  endCall();
  return st;
}

QORFUNC(QORSTS) QorTestObjectPath(const char *server, uint32_t type, const char *application, const char *database,
                                  const char *object, char *buffer, uint32_t size) {
  if (!server || !application || !object || !buffer) return QOR_STS_ARGUMENT;
  std::string path = objectFile(place(serverDir(server), application, database && database[0] ? database : "-"),
                                type, object);
  if (path.size() >= size) return QOR_STS_ARGUMENT;
  memcpy(buffer, path.c_str(), path.size() + 1);
  return 0;
}
#endif
