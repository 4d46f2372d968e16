// The database state record. The store keeps only the linked currency database (the
// database's setting "currency"); the other fields wait for the database settings.
#include <stddef.h>

#include "qor_server.h"

using namespace qor;

static_assert(offsetof(QORDBSTATE, currencyDatabase) == 100, "state record layout");
static_assert(offsetof(QORDBSTATE, currencyConversion) == 190, "state record layout");
static_assert(offsetof(QORDBSTATE, lockWait) == 220, "state record layout");
static_assert(sizeof(QORDBSTATE) == 280, "state record layout");

namespace {

QORSTS databaseState(QORHCTX context, const char *application, const char *database,
                     QORDBSTATE **state) {
  if (!state) return QOR_STS_ARGUMENT;
  *state = nullptr;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  std::string app = application ? application : "", db = database ? database : "";
  if (db.empty()) return fail(scope.instance, QOR_STS_ARGUMENT, "No database given");
  if (QORSTS st = checkPlace(scope, app, db)) return st;
  if (QORSTS st = mayRead(scope, app, db)) return st;
  QORDBSTATE *rec = (QORDBSTATE *)allocBlock(scope.instance, sizeof(QORDBSTATE));
  if (!rec) return fail(scope.instance, QOR_STS_MEMORY, "Out of memory");
  memset(rec, 0, sizeof *rec);
  copyField(rec->currencyDatabase, sizeof rec->currencyDatabase,
            serverSetting(placeDir(scope, app, db), "currency"));
  *state = rec;
  return 0;
}

}  // namespace

QORFUNC(QORSTS) QorGetDatabaseState(QORHCTX context, const char *application, const char *database,
                                    QORDBSTATE **state) {
  QOR_RUN("QorGetDatabaseState", databaseState(context, application, database, state));
}
