/*
 * Holds the module's table of client library calls and its console object. Callers normally share
 * the one table that tqorApi fills on first use, while tqorBoundApi hands out a separate, freshly
 * bound copy.
 */
#include "tqor_api.h"

#include "adm_platform.h"
#include "tqor_console.h"

namespace {

// Each string names the library call for the member beside it, so a new call needs both the member
// in TQorApi and a line here.
void bind(TQorApi& api) {
  HMODULE lib = admClientLibrary();
  admBindCall(lib, api.QorAutoLogin, "QorAutoLogin");
  admBindCall(lib, api.QorLogout, "QorLogout");
  admBindCall(lib, api.QorListDatabases, "QorListDatabases");
  admBindCall(lib, api.QorGetDatabaseAccess, "QorGetDatabaseAccess");
  admBindCall(lib, api.QorGetApplicationInfo, "QorGetApplicationInfo");
  admBindCall(lib, api.QorGetActive, "QorGetActive");
  admBindCall(lib, api.QorSetActive, "QorSetActive");
  admBindCall(lib, api.QorClearActive, "QorClearActive");
  admBindCall(lib, api.QorGetObjectInfo, "QorGetObjectInfo");
  admBindCall(lib, api.QorGetObject, "QorGetObject");
  admBindCall(lib, api.QorPutObject, "QorPutObject");
  admBindCall(lib, api.QorLockObject, "QorLockObject");
  admBindCall(lib, api.QorUnlockObject, "QorUnlockObject");
  admBindCall(lib, api.QorAlloc, "QorAlloc");
  admBindCall(lib, api.QorFree, "QorFree");
  admBindCall(lib, api.QorPartitionNewDefFile, "QorPartitionNewDefFile");
  admBindCall(lib, api.QorPartitionCloseDefFile, "QorPartitionCloseDefFile");
  admBindCall(lib, api.QorPartitionFreeDefCtx, "QorPartitionFreeDefCtx");
  admBindCall(lib, api.QorPartitionReplaceDefFile, "QorPartitionReplaceDefFile");
  admBindCall(lib, api.QorPartitionGetList, "QorPartitionGetList");
}

}  // namespace

TQorApi& tqorApi() {
  static TQorApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    // The flag is set before binding, so the shared table is bound once and later calls return it
    // as it stands, including changes made through the reference.
    bind(api);
  }
  return api;
}

TQorApi tqorBoundApi() {
  TQorApi api;
  bind(api);
  return api;
}

// Constructed on the first call; later calls return the same object.
TQorConsole& tqorConsole() {
  static TQorConsole console;
  return console;
}
