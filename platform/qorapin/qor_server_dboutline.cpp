// The outline object every database carries, named as the database: made with the database
// (the root named after it and no dimensions, what the outline editor writes for a new
// outline), carried and renamed with the database's copies and renames, and given to
// databases of older stores the first time they are listed.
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

bool renamedDatabaseOutline(const std::string &path, const std::string &database, std::string &data) {
  if (!readFile(path, data)) return false;
#if defined(QORAPIN_WITH_OUTLINE)
  OutlineDocument *doc = nullptr;
  OutlineMember *root = nullptr;
  uint32_t caseFlag = 0, tables = 0;
  // Text that is no outline (an old currency database's empty object) moves as it is.
  if (data.empty() || outReadOutlineFile(&doc, path.c_str(), &root, &caseFlag, &tables, nullptr, 1) != 0) return true;
  bool ok = root && outSetText(&root->name, database.c_str()) == 0;
  std::string renamed;
  if (ok) ok = writtenBytes(doc, root, renamed);
  outFreeMemberTree(root, doc->aliasTables.count);
  outFreeOutlineDocument(doc);
  if (ok) data.swap(renamed);
  return ok;
#else
  (void)database;
  return true;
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
