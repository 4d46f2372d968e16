// The data locks dialog ("SEC_LOCKS" of the security library): the holders of locks on one
// database and removal of one holder's locks.
#ifndef SEC_LOCKS_H
#define SEC_LOCKS_H

#include <windows.h>

#include "qorapin.h"

// The client-library calls of the dialog; a test may replace any.
struct SecLocksApi {
  QORSTS(QORAPI* QorListLocks)(QORHCTX, const char*, const char*, uint16_t*, QORLOCKINFO**) = nullptr;
  QORSTS(QORAPI* QorRemoveLocks)(QORHCTX, const char*, const char*, uint32_t) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
};
SecLocksApi& secLocksApi();

// Private message: (re)fill the list from the server.
#define SEC_LOCKS_FILL (WM_USER + 260)

// Its parameter is the server browser window whose selected database the dialog shows.
INT_PTR CALLBACK secLocksDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
