/*
 * Fills a table of client-library function pointers and hands out the one shared copy by
 * reference, so an entry replaced in it takes effect for each later caller. The small adapters in
 * the unnamed namespace turn that table, the console's state, the error reporter and the
 * environment into plain functions, which are installed as hooks for the model code. The
 * allocation adapters look the table up on every call instead of keeping a pointer, so they follow
 * a replacement made after the hooks were installed.
 */
#include "tqor_api.h"

#include "adm_platform.h"
#include "tqor_console.h"

#include <cstring>

#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_hooks.h"
#include "tqor_metachange.h"

namespace {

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
  admBindCall(lib, api.QorPartitionOpenDefFile, "QorPartitionOpenDefFile");
  admBindCall(lib, api.QorPartitionReadDefFile, "QorPartitionReadDefFile");
  admBindCall(lib, api.QorPartitionWriteDefFile, "QorPartitionWriteDefFile");
  admBindCall(lib, api.QorPartitionCloseDefFile, "QorPartitionCloseDefFile");
  admBindCall(lib, api.QorPartitionFreeDefCtx, "QorPartitionFreeDefCtx");
  admBindCall(lib, api.QorPartitionReplaceDefFile, "QorPartitionReplaceDefFile");
  admBindCall(lib, api.QorPartitionGetList, "QorPartitionGetList");
  admBindCall(lib, api.QorPartitionValidateDefinition, "QorPartitionValidateDefinition");
  admBindCall(lib, api.QorPartitionPurgeOtlChangeFile, "QorPartitionPurgeOtlChangeFile");
  admBindCall(lib, api.QorPartitionPutReplCells, "QorPartitionPutReplCells");
  admBindCall(lib, api.QorPartitionGetReplCells, "QorPartitionGetReplCells");
  admBindCall(lib, api.QorPartitionGetAreaCellCount, "QorPartitionGetAreaCellCount");
  admBindCall(lib, api.QorPartitionGetOtlChanges, "QorPartitionGetOtlChanges");
  admBindCall(lib, api.QorPartitionReadOtlChangeFile, "QorPartitionReadOtlChangeFile");
  admBindCall(lib, api.QorPartitionFreeOtlChanges, "QorPartitionFreeOtlChanges");
  admBindCall(lib, api.QorPartitionApplyOtlChangeFile, "QorPartitionApplyOtlChangeFile");
  admBindCall(lib, api.QorPartitionApplyOtlChangeRecs, "QorPartitionApplyOtlChangeRecs");
  admBindCall(lib, api.QorPartitionResetOtlChangeTime, "QorPartitionResetOtlChangeTime");
}

// Returns a zero-filled block, or null when the allocator is unbound or answers a nonzero status.
// The console's apiInstance pointer is dereferenced here, so it must be set before the first
// allocation.
void* apiAlloc(uint32_t size) {
  TQorApi& api = tqorApi();
  void* block = nullptr;
  if (!api.QorAlloc || api.QorAlloc(*tqorConsole().apiInstance, size, &block) != 0) return nullptr;
  if (block) memset(block, 0, size);
  return block;
}

// Turns the library's status round: its 0 for success becomes 1, and a failure or an unbound
// QorFree gives 0.
int apiRelease(void* block) {
  TQorApi& api = tqorApi();
  return api.QorFree && api.QorFree(*tqorConsole().apiInstance, block) == 0 ? 1 : 0;
}

void report(int code, const char* className, const char* methodName, const char* detail) {
  // The temporary object is built only for what its constructor does, which is to report the
  // error.
  TQorError(code, className, methodName, detail);
}

TQorCubeBase* findDatabase(const char* server, const char* application, const char* database) {
  return g_qorEnv.GetDatabase(server, application, database, 0);
}

// The text goes in as an argument, not as the format, so a percent sign in it is left alone.
void trace(const char* call) { admTraceCall("%s", call); }

CString changeText(unsigned id) { return tqorLoadString(id); }

}  // namespace

TQorApi& tqorApi() {
  static TQorApi api;
  static bool bound = false;
  if (!bound) {
    // Set before binding, so the table is filled once and later calls keep any replaced entries.
    bound = true;
    bind(api);
  }
  return api;
}

// Binds afresh instead of copying the shared table, so replacements made there don't show up in
// the result.
TQorApi tqorBoundApi() {
  TQorApi api;
  bind(api);
  return api;
}

void tqorInstallModelHooks() {
  // This assignment overwrites the whole hook table, so it has to come before the store hooks are
  // installed.
  tqorModelHooks() = {apiAlloc, apiRelease, report, findDatabase, trace, nullptr, nullptr};
  tqorSetChangeTextSource(changeText);
  tqorInstallStoreHooks();
}

TQorConsole& tqorConsole() {
  static TQorConsole console;
  return console;
}
