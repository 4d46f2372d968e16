// Loading a principal's access, membership and calc-script lists from the client library into
// the security lists, with the console user's own maxima, and storing them back.
//
// Each operation exists twice. The form that takes a SecClient first is plain C++ over a table
// of client-library calls (built natively for tests and benchmarks); the console's form takes
// the context first and runs on QORAPIN, the console's connections and the wait cursor.
//
// Results: 0 success; 1 a store cannot allocate its array or would have to cut a name to fit
// its slot, or a load finds no console connection for the context; otherwise the client
// library's status. A failed call has already shown the server's message; the lists are left
// as they were.
#ifndef SEC_ACCESS_H
#define SEC_ACCESS_H

#include "qorapin.h"
#include "sec_lists.h"

// The client library's calls and the console's services the operations use.
struct SecClient {
  QORHINST instance;
  QORSTS(QORAPI* QorFree)(QORHINST instance, void* block);
  QORSTS(QORAPI* QorListApplications)(QORHCTX context, uint16_t* count, QORAPPNAME** list);
  QORSTS(QORAPI* QorListDatabases)(QORHCTX context, const char* application, uint16_t* count,
                                   QORDBNAME** list);
  QORSTS(QORAPI* QorGetApplicationAccess)(QORHCTX context, const char* user, const char* application,
                                          uint16_t* count, QORAPPACCESS** list);
  QORSTS(QORAPI* QorGetDatabaseAccess)(QORHCTX context, const char* user, const char* application,
                                       const char* database, uint16_t* count, QORDBACCESS** list);
  QORSTS(QORAPI* QorSetApplicationAccess)(QORHCTX context, uint16_t count, const QORAPPACCESS* list);
  QORSTS(QORAPI* QorSetDatabaseAccess)(QORHCTX context, uint16_t count, const QORDBACCESS* list);
  QORSTS(QORAPI* QorGetGroupList)(QORHCTX context, const char* name, uint16_t* count, QORGROUPNAME** list);
  QORSTS(QORAPI* QorSetGroupList)(QORHCTX context, const char* name, uint16_t count,
                                  const QORGROUPNAME* list);
  QORSTS(QORAPI* QorGetCalcList)(QORHCTX context, const char* user, const char* application,
                                 const char* database, uint8_t* allCalcs, uint16_t* count,
                                 QORCALCNAME** list);
  QORSTS(QORAPI* QorSetCalcList)(QORHCTX context, const char* user, const char* application,
                                 const char* database, uint8_t allCalcs, uint16_t count,
                                 const QORCALCNAME* list);
  // The console user of the connection that owns the context; null when there is none.
  const char* (*consoleUser)(QORHCTX context);
  // Brackets every client-library call (the console shows the wait cursor); may be null.
  void (*beginWait)();
  void (*endWait)();
};

// A call table entry that is missing fails like a refused call.
enum { SEC_STS_NO_CALL = 1051000 };

int secLoadNewAppAccess(const SecClient& c, QORHCTX context, SecAppNode** list);
int secLoadNewDbAccess(const SecClient& c, QORHCTX context, SecAppNode* list);
int secLoadUserAppAccess(const SecClient& c, QORHCTX context, const char* name, SecAppNode** list);
int secLoadUserDbAccess(const SecClient& c, QORHCTX context, const char* name, SecAppNode* list);
int secLoadUserAppDbAccess(const SecClient& c, QORHCTX context, const char* name,
                           const char* application, SecDbNode** list);
int secLoadUserCalcLists(const SecClient& c, QORHCTX context, const char* name, SecAppNode* list);
int secLoadCalcList(const SecClient& c, QORHCTX context, const char* user, const char* application,
                    const char* database, uint8_t* allCalcs, SecCalcNode** list);
int secLoadMembership(const SecClient& c, QORHCTX context, const char* name, SecNameNode** list);

int secStoreMembership(const SecClient& c, QORHCTX context, const char* name, const SecNameNode* list);
int secStoreUserAppAccess(const SecClient& c, QORHCTX context, const char* name, const SecAppNode* list);
int secStoreUserDbAccess(const SecClient& c, QORHCTX context, const char* name, const SecAppNode* list);
int secStoreAppDbAccess(const SecClient& c, QORHCTX context, const char* name, const char* application,
                        const void* unused, const SecDbNode* list);
int secStoreUserCalcLists(const SecClient& c, QORHCTX context, const char* name, const SecAppNode* list);
int secStoreCalcList(const SecClient& c, QORHCTX context, const char* user, const char* application,
                     const char* database, uint8_t allCalcs, const SecCalcNode* list);

#ifdef _WIN32
// The console's table: QORAPIN's calls on g_hApiInstance, the console user of the connection
// (admFindConnectionByContext) and the wait cursor. A test may replace any entry.
SecClient& secConsoleClient();

int secLoadNewAppAccess(QORHCTX context, SecAppNode** list);
int secLoadNewDbAccess(QORHCTX context, SecAppNode* list);
int secLoadUserAppAccess(QORHCTX context, const char* name, SecAppNode** list);
int secLoadUserDbAccess(QORHCTX context, const char* name, SecAppNode* list);
int secLoadUserAppDbAccess(QORHCTX context, const char* name, const char* application, SecDbNode** list);
int secLoadUserCalcLists(QORHCTX context, const char* name, SecAppNode* list);
int secLoadCalcList(QORHCTX context, const char* user, const char* application, const char* database,
                    uint8_t* allCalcs, SecCalcNode** list);
int secLoadMembership(QORHCTX context, const char* name, SecNameNode** list);
int secStoreMembership(QORHCTX context, const char* name, const SecNameNode* list);
int secStoreUserAppAccess(QORHCTX context, const char* name, const SecAppNode* list);
int secStoreUserDbAccess(QORHCTX context, const char* name, const SecAppNode* list);
int secStoreAppDbAccess(QORHCTX context, const char* name, const char* application, const void* unused,
                        const SecDbNode* list);
int secStoreUserCalcLists(QORHCTX context, const char* name, const SecAppNode* list);
int secStoreCalcList(QORHCTX context, const char* user, const char* application, const char* database,
                     uint8_t allCalcs, const SecCalcNode* list);
#endif

#endif
