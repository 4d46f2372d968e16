// The console's form of the access load and store: QORAPIN's calls on the console's client
// instance, the console user of the context's connection, and the wait cursor.
#include <windows.h>

#include "adm_connect.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "sec_access.h"

namespace {

// The result points into the connection's own record, so it is good only as long as that
// connection is; null means no connection has this context.
const char* consoleUser(QORHCTX context) {
  AdmConnection* connection = admFindConnectionByContext(context);
  return connection ? connection->user : nullptr;
}

// Cursor to put back when the outermost wait ends; it has a meaning only while g_waitDepth is
// above 0.
HCURSOR g_previousCursor = nullptr;
int g_waitDepth = 0;

// Waits may nest, and only the outermost one touches the cursor. With two begins the depth goes 0,
// 1, 2 and the cursor is saved once; the first end brings it to 1 and changes nothing, the second
// to 0 and restores it.
void beginWait() {
  if (g_waitDepth++ == 0) g_previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void endWait() {
  // An end without a begin is ignored, which keeps the depth from going negative and a later begin
  // from missing its 0.
  if (g_waitDepth > 0 && --g_waitDepth == 0) SetCursor(g_previousCursor);
}

}  // namespace

// One table serves the whole console. The calls are looked up on first use and kept, while the
// instance is copied in again on every call.
SecClient& secConsoleClient() {
  static SecClient c;
  static bool bound = false;
  if (!bound) {
    // Set before the lookups and not taken back, so a call that could not be found is not searched
    // for again; callers test the pointer before using it.
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, c.QorFree, "QorFree");
    admBindCall(lib, c.QorListApplications, "QorListApplications");
    admBindCall(lib, c.QorListDatabases, "QorListDatabases");
    admBindCall(lib, c.QorGetApplicationAccess, "QorGetApplicationAccess");
    admBindCall(lib, c.QorGetDatabaseAccess, "QorGetDatabaseAccess");
    admBindCall(lib, c.QorSetApplicationAccess, "QorSetApplicationAccess");
    admBindCall(lib, c.QorSetDatabaseAccess, "QorSetDatabaseAccess");
    admBindCall(lib, c.QorGetGroupList, "QorGetGroupList");
    admBindCall(lib, c.QorSetGroupList, "QorSetGroupList");
    admBindCall(lib, c.QorGetCalcList, "QorGetCalcList");
    admBindCall(lib, c.QorSetCalcList, "QorSetCalcList");
    // The hooks are filled in only where still empty. They let the shared load and store code find
    // the console user and show the wait cursor without depending on the console itself.
    if (!c.consoleUser) c.consoleUser = consoleUser;
    if (!c.beginWait) c.beginWait = beginWait;
    if (!c.endWait) c.endWait = endWait;
  }
  // The instance is the console's, which start-up sets after the first use may have bound.
  c.instance = g_hApiInstance;
  return c;
}

// This and the functions below only add the console's client as first argument; that extra
// argument selects the overload doing the work, so none of them calls itself.
int secLoadNewAppAccess(QORHCTX context, SecAppNode** list) {
  return secLoadNewAppAccess(secConsoleClient(), context, list);
}
// Takes the list itself, not its address as secLoadNewAppAccess does, so the caller's head pointer
// cannot change here: the application nodes have to be there already.
int secLoadNewDbAccess(QORHCTX context, SecAppNode* list) {
  return secLoadNewDbAccess(secConsoleClient(), context, list);
}
int secLoadUserAppAccess(QORHCTX context, const char* name, SecAppNode** list) {
  return secLoadUserAppAccess(secConsoleClient(), context, name, list);
}
int secLoadUserDbAccess(QORHCTX context, const char* name, SecAppNode* list) {
  return secLoadUserDbAccess(secConsoleClient(), context, name, list);
}
// Writes a new head through the pointer, so the caller frees its old list first, as OnDatabases of
// the application access dialog does.
int secLoadUserAppDbAccess(QORHCTX context, const char* name, const char* application, SecDbNode** list) {
  return secLoadUserAppDbAccess(secConsoleClient(), context, name, application, list);
}
int secLoadUserCalcLists(QORHCTX context, const char* name, SecAppNode* list) {
  return secLoadUserCalcLists(secConsoleClient(), context, name, list);
}
// The flag and the list come back together and belong together; secStoreCalcList takes the same
// pair.
int secLoadCalcList(QORHCTX context, const char* user, const char* application, const char* database,
                    uint8_t* allCalcs, SecCalcNode** list) {
  return secLoadCalcList(secConsoleClient(), context, user, application, database, allCalcs, list);
}
int secLoadMembership(QORHCTX context, const char* name, SecNameNode** list) {
  return secLoadMembership(secConsoleClient(), context, name, list);
}
int secStoreMembership(QORHCTX context, const char* name, const SecNameNode* list) {
  return secStoreMembership(secConsoleClient(), context, name, list);
}
int secStoreUserAppAccess(QORHCTX context, const char* name, const SecAppNode* list) {
  return secStoreUserAppAccess(secConsoleClient(), context, name, list);
}
int secStoreUserDbAccess(QORHCTX context, const char* name, const SecAppNode* list) {
  return secStoreUserDbAccess(secConsoleClient(), context, name, list);
}
int secStoreAppDbAccess(QORHCTX context, const char* name, const char* application, const void* unused,
                        const SecDbNode* list) {
  return secStoreAppDbAccess(secConsoleClient(), context, name, application, unused, list);
}
int secStoreUserCalcLists(QORHCTX context, const char* name, const SecAppNode* list) {
  return secStoreUserCalcLists(secConsoleClient(), context, name, list);
}
int secStoreCalcList(QORHCTX context, const char* user, const char* application, const char* database,
                     uint8_t allCalcs, const SecCalcNode* list) {
  return secStoreCalcList(secConsoleClient(), context, user, application, database, allCalcs, list);
}
