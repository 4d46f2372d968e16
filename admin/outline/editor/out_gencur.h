// Generating a currency outline from the editor's outline: the command, "OUT_GENCUR" that
// picks (and locks) the currency database and "OUT_CREATEDB" that creates one.
#ifndef OUT_GENCUR_H
#define OUT_GENCUR_H

#include <windows.h>

#include "adm_main.h"
#include "qorapin.h"

// What the command calls outside, bound to QORAPIN.dll on first use; a test may replace any
// entry (a copy of the defaults restores them).
struct OutCurrencyApi {
  QORSTS(QORAPI *QorListApplications)(QORHCTX, uint16_t *, QORAPPNAME **) = nullptr;
  QORSTS(QORAPI *QorListCurrencyDatabases)(QORHCTX, const char *, uint16_t *, QORDBNAME **) = nullptr;
  QORSTS(QORAPI *QorCreateDatabase)(QORHCTX, const char *, const char *, uint16_t) = nullptr;
  QORSTS(QORAPI *QorGetObjectInfo)(QORHCTX, uint32_t, const char *, const char *, const char *, QOROBJINFO **) = nullptr;
  QORSTS(QORAPI *QorLockObject)(QORHCTX, uint32_t, const char *, const char *, const char *) = nullptr;
  QORSTS(QORAPI *QorUnlockObject)(QORHCTX, uint32_t, const char *, const char *, const char *) = nullptr;
  QORSTS(QORAPI *QorFree)(QORHINST, void *) = nullptr;
  int (*openEditor)(HWND mdiClient, AdmObjectRecord *record, HWND *outWindow) = nullptr;
};
OutCurrencyApi &outCurrencyApi();
const OutCurrencyApi &outCurrencyDefaults();

// The command: 0 done or cancelled, 1 refused with a message, 2 no memory, 5 no editor window.
int outGenerateCurrencyOutline(HWND draw);
INT_PTR CALLBACK outGenCurDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK outCreateCurDbDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// A name of a 9-byte list entry: at most 8 characters even without a NUL.
void outListEntryName(const char *entry, char *name9);

#endif
