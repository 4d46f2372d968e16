// The outline object every database carries, named as the database: made with the database
// (the root alone, no dimensions, what the outline editor writes for a new outline; the file
// keeps no name for the root, which readers name after the database), renamed with the
// database, and given to the databases of an older store the first time its databases are
// listed.
#include "qor_server.h"

#if defined(QORAPIN_WITH_OUTLINE)
#include "otl_describe.h"
#include "out_file.h"
#endif

namespace qor {
namespace {

#if defined(QORAPIN_WITH_OUTLINE)
// The writer writes to a path: the bytes go through a temporary file of their own.
bool writtenBytes(OutlineDocument *doc, OutlineMember *root, std::string &data) {
  char dir[MAX_PATH + 1] = "", path[MAX_PATH + 1] = "";
  DWORD n = GetTempPathA(sizeof dir, dir);
  if (n == 0 || n > sizeof dir || !GetTempFileNameA(dir, "otl", 0, path)) return false;
  bool ok = outWriteOutlineFile(doc, root, path) == 0 && readFile(path, data) && !data.empty();
  DeleteFileA(path);
  return ok;
}
#endif

}  // namespace

// The server setting that marks a store whose every database has been given its outline.
const char kOutlinesSetting[] = "outlines";

std::string databaseOutlinePath(const std::string &databaseDir, const std::string &database, bool spread) {
  return objectFile(databaseDir, QOR_OBJ_OUTLINE, database, spread);
}

bool newDatabaseOutline(const std::string &database, bool currency, std::string &data) {
#if defined(QORAPIN_WITH_OUTLINE)
  OutlineDocument *doc = nullptr;
  std::string why;
  if (!otlDescribeOutline({}, database.c_str(), &doc, &why)) return false;
  doc->outlineType = currency ? 1 : 0;
  bool ok = writtenBytes(doc, doc->root, data);
  otlFreeDescribed(doc);
  return ok;
#else
  (void)database;
  (void)currency;
  data.clear();
  return false;
#endif
}

QORSTS giveDatabasesOutlines(Scope &scope) {
  if (scope.local() || serverSetting(scope.call.dir, kOutlinesSetting) == "1") return 0;
  StoreChange change(scope.call.dir);
  for (const std::string &app : listDirs(scope.root)) {
    for (const std::string &db : listDirs(placeDir(scope, app, ""))) {
      std::string dir = placeDir(scope, app, db);
      std::string path = databaseOutlinePath(dir, db), data;
      if (fileExists(path)) continue;
      if (!newDatabaseOutline(db, serverSetting(dir, "dbtype") == "1", data))
        return fail(scope.instance, QOR_STS_STORE, Msg::OutlineNotMade, {app + ":" + db});
      change.file(storePath(scope, path), data);
    }
  }
  // The mark goes with the outlines: a database whose outline is deleted later stays without.
  const std::string mark = std::string(kOutlinesSetting) + "=";
  std::string settings, kept;
  readFile(scope.call.dir + "settings.txt", settings);
  for (size_t at = 0; at < settings.size();) {
    size_t end = settings.find('\n', at);
    std::string line = settings.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? settings.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.compare(0, mark.size(), mark) != 0)
      kept += line + "\n";
  }
  change.file("settings.txt", kept + mark + "1\n");
  if (!change.commit()) return fail(scope.instance, QOR_STS_STORE, Msg::OutlinesNotStored, {});
  return 0;
}

}  // namespace qor
