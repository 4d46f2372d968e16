/*
 * Gives the calc checker its way into the console through one static table of callbacks, handed
 * out by clbConsoleServices. The callbacks find the active browser folder's names, look up a
 * server's context, activate a database, fetch the function list and switch the wait cursor. Calls
 * to the client library go through the pointers that clbServerApi binds on its first call. A list
 * from getFunctionList goes back through freeBlock.
 */
#include "clb_console.h"

#include "adm_editor.h"
#include "adm_main.h"

ClbServerApi& clbServerApi() {
  static ClbServerApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorSetActive, "QorSetActive");
    admBindCall(lib, api.QorGetUDFList, "QorGetUDFList");
    admBindCall(lib, api.QorFree, "QorFree");
    admBindCall(lib, api.QorGetDatabaseInfo, "QorGetDatabaseInfo");
  }
  return api;
}

namespace {

// A server browser window's application and database, when both are selected.
bool activeChildNames(void*, const char** application, const char** database) {
  AdmObjectRecord* record = admGetRecord(admActiveChild());
  if (record == nullptr || record->kind != ADM_KIND_FOLDER || !record->onServer) return false;
  *application = record->application;
  *database = record->database;
  return true;
}

long setActive(void*, uint32_t context, const char* application, const char* database) {
  ClbServerApi& api = clbServerApi();
  // -1 means that the library call is not bound, so nothing was sent.
  if (api.QorSetActive == nullptr) return -1;
  uint16_t access = 0;
  return api.QorSetActive(context, application, database, &access);
}

// Only a connected server counts: no name is never the console's local context here.
uint32_t serverContext(void*, const char* server) {
  if (server == nullptr || server[0] == '\0') return 0;
  return admGetServerContext(server);
}

long getFunctionList(void*, uint32_t context, uint16_t* count, void** list) {
  ClbServerApi& api = clbServerApi();
  if (api.QorGetUDFList == nullptr) return -1;
  // Starts null so that *list is null when the call fails without setting it.
  QORUDFINFO* block = nullptr;
  QORSTS status = api.QorGetUDFList(context, count, &block);
  *list = block;
  return status;
}

void freeBlock(void*, void* block) {
  ClbServerApi& api = clbServerApi();
  if (block && api.QorFree) api.QorFree(g_hApiInstance, block);
}

HCURSOR g_savedCursor = nullptr;

// Calls must come in pairs: a second on before the off would save the wait cursor itself.
void showWait(void*, bool on) {
  if (on)
    g_savedCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  else
    SetCursor(g_savedCursor);
}

}  // namespace

const ClbActivation* clbConsoleServices() {
  static ClbActivation services = [] {
    ClbActivation s{};
    s.activeChildNames = activeChildNames;
    s.setActive = setActive;
    s.serverContext = serverContext;
    s.getFunctionList = getFunctionList;
    s.freeBlock = freeBlock;
    s.showWait = showWait;
    return s;
  }();
  return &services;
}
