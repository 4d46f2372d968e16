// The outline object every database carries, named as the database: made with the database
// (the root alone, no dimensions, what the outline editor writes for a new outline; the file
// keeps no name for the root, which readers name after the database), renamed with the
// database, and given to databases of older stores the first time they are listed.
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

std::string databaseOutlinePath(const std::string &databaseDir, const std::string &database) {
  return databaseDir + database + "." + objectExtension(QOR_OBJ_OUTLINE);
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

QORSTS giveDatabasesOutlines(Scope &scope, const std::vector<std::pair<std::string, std::string>> &databases) {
  if (scope.local()) return 0;
  StoreChange change(scope.call.dir);
  bool any = false;
  for (const auto &place : databases) {
    std::string dir = placeDir(scope, place.first, place.second);
    std::string path = databaseOutlinePath(dir, place.second), data;
    if (fileExists(path)) continue;
    if (!newDatabaseOutline(place.second, serverSetting(dir, "dbtype") == "1", data))
      return fail(scope.instance, QOR_STS_STORE, "The outline of " + place.first + ":" + place.second + " cannot be made");
    change.file(storePath(scope, path), data);
    any = true;
  }
  if (any && !change.commit()) return fail(scope.instance, QOR_STS_STORE, "The databases' outlines cannot be stored");
  return 0;
}

}  // namespace qor
