// The partition module's entry points as the console reaches them; until the module lands
// each records its call with its arguments, in order.
#include "adm_entry.h"
#include "adm_platform.h"
#include "ox_basegrid.h"

TQorEnv g_qorEnv;
// What TQorEnv::Init answers. It has external linkage, so other code can set it before the call to
// choose the result.
int g_qorEnvInitResult = 1;

int TQorEnv::Init() {
  admTraceCall("TQorEnv::Init");
  return g_qorEnvInitResult;
}

void TQorEnv::CleanUpApp() { admTraceCall("TQorEnv::CleanUpApp"); }

// The partition grid's window class, once for the console's module.
void RegisterOctoGridClass() {
  admTraceCall("RegisterOctoGridClass");
  // The class belongs to the module fwModuleHandle returns and must be registered before a grid
  // window is created from it.
  COXBaseGrid::RegisterWindowClass(fwModuleHandle());
}

// A null connection is recorded with an empty server name, so the trace line is still written.
void admNotifyServerLogin(AdmConnection* connection) {
  admTraceCall("admNotifyServerLogin %s", connection ? connection->server : "");
}

void admNotifyServerLogout(const char* server) { admTraceCall("admNotifyServerLogout %s", server); }

// The cast makes the context match %u whatever type uint32_t is. The names go straight to %s, so
// callers must pass non-null strings.
void admNotifyDatabaseCreated(uint32_t context, const char* application, const char* database) {
  admTraceCall("admNotifyDatabaseCreated %u %s %s", unsigned(context), application, database);
}

void admNotifyDatabaseDeleted(uint32_t context, const char* application, const char* database) {
  admTraceCall("admNotifyDatabaseDeleted %u %s %s", unsigned(context), application, database);
}

// The old name is recorded before the new one; both must be non-null.
void admNotifyDatabaseRenamed(uint32_t context, const char* application, const char* oldName,
                              const char* newName) {
  admTraceCall("admNotifyDatabaseRenamed %u %s %s %s", unsigned(context), application, oldName,
               newName);
}

void admNotifyApplicationDeleted(uint32_t context, const char* application) {
  admTraceCall("admNotifyApplicationDeleted %u %s", unsigned(context), application);
}

void admNotifyApplicationRenamed(uint32_t context, const char* oldName, const char* newName) {
  admTraceCall("admNotifyApplicationRenamed %u %s %s", unsigned(context), oldName, newName);
}

void admShowPartitionManager() { admTraceCall("admShowPartitionManager"); }

// Only the direction is recorded; the window handle is left out because its value differs from run
// to run.
void admReplicateData(HWND, int direction) { admTraceCall("admReplicateData %d", direction); }

void admOtlSync(HWND) { admTraceCall("admOtlSync"); }
