// The partition module's entry points as the console reaches them: its environment's
// start-up and clean-up, and the notifications of connections, applications and databases.
#include "adm_entry.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_wizard.h"
#include "ox_basegrid.h"
#include "tqor_otlsync.h"

int g_qorEnvInitResult = 1;
void (*g_tqorRefreshHook)() = nullptr;
TQorEnv g_qorEnv;

int TQorEnv::Init() {
  admTraceCall("TQorEnv::Init");
  InitState();
  return g_qorEnvInitResult;
}

const AdmObjectRecord* TQorEnv::ActiveFolderRecord() {
  HWND child = reinterpret_cast<HWND>(::SendMessageA(*tqorConsole().mdiClient, WM_MDIGETACTIVE, 0, 0));
  if (!child || !::IsWindow(child)) return nullptr;
  const AdmObjectRecord* record = admGetRecord(child);
  return record && record->kind == ADM_KIND_FOLDER ? record : nullptr;
}

TQorCube* TQorEnv::GetActiveDatabase(const char* method) {
  const AdmObjectRecord* record = ActiveFolderRecord();
  if (!record || !record->server[0] || !record->application[0] || !record->database[0]) return nullptr;
  TQorCube* cube = GetDatabase(record->server, record->application, record->database, 0);
  if (!cube) return nullptr;
  return cube->CheckAccess(nullptr, "", method) == TQOR_ACCESS_GRANTED ? cube : nullptr;
}

void TQorEnv::CleanUpApp() {
  admTraceCall("TQorEnv::CleanUpApp");
  // The wizard first (its close may refresh the Partition Manager), then the Partition
  // Manager and the outline synchronisation editor.
  tqorCloseWizardForExit();
  tqorClosePartitionManager();
  tqorCloseSynEditor();
  DeleteAll();
}

// The partition grid's window class, once for the console's module.
void RegisterOctoGridClass() {
  admTraceCall("RegisterOctoGridClass");
  COXBaseGrid::RegisterWindowClass(fwModuleHandle());
}

void admNotifyServerLogin(AdmConnection* connection) {
  admTraceCall("admNotifyServerLogin %s", connection ? connection->server : "");
  if (!connection) return;
  g_qorEnv.AttachServer(connection);
  admRefreshPartitionManager();
}

void admNotifyServerLogout(const char* server) {
  admTraceCall("admNotifyServerLogout %s", server);
  if (!server) return;
  // An editor over a database of that server closes while its connection still answers,
  // before the change records of the connection go.
  tqorCloseSynEditorOnServer(server);
  g_qorEnv.OnServerLogout(server);
  admRefreshPartitionManager();
}

void admNotifyDatabaseCreated(uint32_t context, const char* application, const char* database) {
  admTraceCall("admNotifyDatabaseCreated %u %s %s", unsigned(context), application, database);
  if (application && database) g_qorEnv.OnDatabaseCreated(context, application, database);
}

void admNotifyDatabaseDeleted(uint32_t context, const char* application, const char* database) {
  admTraceCall("admNotifyDatabaseDeleted %u %s %s", unsigned(context), application, database);
  if (application && database) g_qorEnv.OnDatabaseDeleted(context, application, database);
}

void admNotifyDatabaseRenamed(uint32_t context, const char* application, const char* oldName,
                              const char* newName) {
  admTraceCall("admNotifyDatabaseRenamed %u %s %s %s", unsigned(context), application, oldName,
               newName);
  if (application && oldName && newName) g_qorEnv.OnDatabaseRenamed(context, application, oldName, newName);
}

void admNotifyApplicationDeleted(uint32_t context, const char* application) {
  admTraceCall("admNotifyApplicationDeleted %u %s", unsigned(context), application);
  if (application) g_qorEnv.OnApplicationDeleted(context, application);
}

void admNotifyApplicationRenamed(uint32_t context, const char* oldName, const char* newName) {
  admTraceCall("admNotifyApplicationRenamed %u %s %s", unsigned(context), oldName, newName);
  if (oldName && newName) g_qorEnv.OnApplicationRenamed(context, oldName, newName);
}


