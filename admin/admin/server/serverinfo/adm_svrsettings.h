// The server settings dialog of a supervisor's connection ("ADM_SVRSETTINGS").
#ifndef ADM_SVRSETTINGS_H
#define ADM_SVRSETTINGS_H

#include <windows.h>

#include "adm_connect.h"
#include "adm_platform.h"
#include "qorapin.h"

// The dialog's parameter: the connection, and the settings record from the load until the
// dialog goes (it frees the record).
struct AdmSvrSettingsBlock {
  AdmConnection* connection;
  QORGLOBALSTATE* state;
};

INT_PTR CALLBACK admServerSettingsDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The client-library calls of the dialog, bound at first use; a test may stand in for them.
struct AdmSvrSettingsApi {
  QORSTS(QORAPI* QorGetGlobalState)(QORHCTX, QORGLOBALSTATE**) = nullptr;
  QORSTS(QORAPI* QorSetGlobalState)(QORHCTX, const QORGLOBALSTATE*) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
};
AdmSvrSettingsApi& admSvrSettingsApi();

#endif
