// The client-library calls of the application and database commands, in one table so that
// a test can stand in for any of them; bound to the installed library at first use.
#ifndef ADM_SERVER_CMDS_H
#define ADM_SERVER_CMDS_H

#include <windows.h>

#include "qorapin.h"

struct AdmServerCmdsApi {
  QORSTS(QORAPI* QorGetApplicationInfo)(QORHCTX, const char*, QORAPPINFO**) = nullptr;
  QORSTS(QORAPI* QorLoadApplication)(QORHCTX, const char*) = nullptr;
  QORSTS(QORAPI* QorUnloadApplication)(QORHCTX, const char*) = nullptr;
  QORSTS(QORAPI* QorGetDatabaseInfo)(QORHCTX, const char*, const char*, QORDBINFO**) = nullptr;
  QORSTS(QORAPI* QorLoadDatabase)(QORHCTX, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorUnloadDatabase)(QORHCTX, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorGetDatabaseState)(QORHCTX, const char*, const char*, QORDBSTATE**) = nullptr;
  QORSTS(QORAPI* QorUnlockObject)(QORHCTX, uint32_t, const char*, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorSetActive)(QORHCTX, const char*, const char*, uint16_t*) = nullptr;
  QORSTS(QORAPI* QorClearDatabase)(QORHCTX) = nullptr;
  QORSTS(QORAPI* QorBeginCalc)(QORHCTX, uint16_t) = nullptr;
  QORSTS(QORAPI* QorSendString)(QORHCTX, const char*) = nullptr;
  QORSTS(QORAPI* QorEndCalc)(QORHCTX) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
  QORSTS(QORAPI* QorValidateHCtx)(QORHCTX) = nullptr;
  QORSTS(QORAPI* QorListApplications)(QORHCTX, uint16_t*, QORAPPNAME**) = nullptr;
};
AdmServerCmdsApi& admServerCmdsApi();

// Loads the application under the progress dialog over owner, as the load command does; the
// client library's status (0 loaded).
QORSTS admLoadApplicationUnderProgress(HWND owner, QORHCTX context, const char* application);

#endif
