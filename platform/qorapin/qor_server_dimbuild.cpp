// The outline update's scan: the rules file and the data file found through their
// contexts (server objects in the store, client files by path), then the portable
// dimension build over the outline file the caller wrote.
#include "qor_server.h"

#include <stdio.h>
#include <stdlib.h>

#ifdef QORAPIN_WITH_DIMBUILD
#include "qor_dimbuild.h"
#include "qor_file_guard.h"
#endif

using namespace qor;

namespace {

// Resolves a rules file and a data file to paths and runs the dimension build on them against an
// outline file. The exported scan call checks the client paths first, then uses dataObjectPath for
// the rules and again for the data, each with its own context, so one may lie on a server and the
// other on the client. The build hands back a linked list of unknown members, which the caller
// releases with qORFreeMbrUnknown.
std::string str(const char *text) { return text ? text : ""; }

}  // namespace

namespace qor {

// A local scope takes the name as a client path and ignores application and database. A server
// scope checks the place, the read right and the object name before it forms the store path. The
// path may already hold the bare name when a later check fails, so use it only after status 0.
QORSTS dataObjectPath(QORHCTX context, uint32_t type, const char *application, const char *database,
                      const char *name, std::string &path) {
  if (!name || !name[0]) return QOR_STS_ARGUMENT;
  if (QORSTS st = refuseServerNames(context, {{NameArg::Application, application}, {NameArg::Database, database},
                                              {NameArg::Object, name}}))
    return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  path = name;
  if (scope.local()) return confineClientPath(scope.instance, path);
  std::string app = str(application), db = str(database);
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  if (QORSTS st = mayRead(scope, app, db)) return st;
  Reason why = checkObjectName(name);
  if (!why.empty()) return fail(scope.instance, QOR_STS_NAME, why);
  path = objectFile(placeDir(scope, app, db), type, name);
  return 0;
}

}  // namespace qor

namespace {

QORSTS scan(QORHINST inst, const char *outlinePath, QORHCTX rulesContext, const char *rulesApplication,
            const char *rulesDatabase, const char *rulesName, QORHCTX dataContext, uint32_t dataType,
            const char *dataApplication, const char *dataDatabase, const char *dataFile,
            QORMBRUNKNOWN **unknowns, const char *errorFile) {
  // Cleared before any check, so the caller can pass the list to qORFreeMbrUnknown even after a
  // refusal.
  if (unknowns) *unknowns = nullptr;
  if (!outlinePath || !outlinePath[0]) return QOR_STS_ARGUMENT;
  if (dataType != QOR_OBJ_TXT) return QOR_STS_DIMBUILD_SOURCE;
  if (QORSTS st = confineClientPath(inst, outlinePath)) return st;
  // The error file is optional; null or an empty name skips its check.
  if (errorFile && errorFile[0])
    if (QORSTS st = confineClientPath(inst, errorFile)) return st;
  std::string rulesPath, dataPath;
  if (QORSTS st = dataObjectPath(rulesContext, QOR_OBJ_RULES, rulesApplication, rulesDatabase, rulesName, rulesPath))
    return st;
  if (QORSTS st = dataObjectPath(dataContext, QOR_OBJ_TXT, dataApplication, dataDatabase, dataFile, dataPath))
    return st;
#ifdef QORAPIN_WITH_DIMBUILD
  QORSTS st = qorDimBuildFiles(outlinePath, rulesPath.c_str(), dataPath.c_str(), errorFile, unknowns, nullptr);
  // Test aid: the outline file comes back damaged, as a broken read-back sees it.
  if (!st && failurePoint("scan:damage")) qorWriteClientFile(outlinePath, "damaged", 7, false);
  return st;
#else
  (void)errorFile;
  // In a build without the dimension module the checks above still run, so bad arguments get their
  // own status before this one.
  return QOR_STS_NOT_DONE;
#endif
}

}  // namespace

QORFUNC(QORSTS) qORScanObject(QORHINST instance, const char *outlinePath, QORHCTX rulesContext,
                              const char *rulesApplication, const char *rulesDatabase, const char *rulesName,
                              QORHCTX dataContext, uint32_t dataType, const char *dataApplication,
                              const char *dataDatabase, const char *dataFile, QORMBRUNKNOWN **unknowns,
                              const char *errorFile, const char *, const char *) {
  // The user name and password of an SQL source are neither used nor journaled.
  QOR_RUN("qORScanObject", scan(instance, outlinePath, rulesContext, rulesApplication, rulesDatabase, rulesName,
                                dataContext, dataType, dataApplication, dataDatabase, dataFile, unknowns,
                                errorFile));
}

// Each node and its name are freed separately with free, so both must come from malloc. The next
// pointer is read before its node goes, and a null list is accepted.
QORFUNC(QORSTS) qORFreeMbrUnknown(void *, QORMBRUNKNOWN *list) {
  while (list) {
    QORMBRUNKNOWN *next = list->next;
    free(list->name);
    free(list);
    list = next;
  }
  return 0;
}
