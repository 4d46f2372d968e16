// The database information dialog ("ADM_TABDBINFO", seven pages on the tab strip) and the
// application information and settings dialogs ("ADM_APPINFO", "ADM_APPEDIT"), with the
// information grids' helpers they share.
#ifndef ADM_DBINFO_H
#define ADM_DBINFO_H

#include <windows.h>

#include "adm_platform.h"
#include "qorapin.h"
#include "qorapin_dbinfo.h"
#include "qorapin_sysinfo.h"

// Posted by the dialogs to themselves: load the records (also on refresh), and fetch the
// run-time statistics.
#define ADM_INFO_LOAD (WM_USER + 258)
#define ADM_INFO_STATS (WM_USER + 264)

// "ADM_TABDBINFO"'s parameter: the browser window, the statistics record (owned by the dialog
// from its fetch until the next fetch or its end) and whether the statistics were fetched or
// agreed to.
struct AdmDbInfoBlock {
  HWND browser;
  QORDBSTATS* stats;
  INT_PTR requested;
};

// "ADM_APPEDIT"'s parameter: the browser window and the settings record from the load until
// the dialog goes.
struct AdmAppSettingsBlock {
  HWND browser;
  QORAPPSTATE* state;
};

INT_PTR CALLBACK admDbInfoDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK admAppInfoDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK admAppSettingsDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// Runs "ADM_TABDBINFO" over owner for the browser's selected database; the dialog's result.
INT_PTR admRunDatabaseInfo(HWND owner, HWND browser);

// The information grids: columns and headers (program strings), a new row with its cells'
// alignments (0 keeps the cell's type, 1 left, 2 right, others centred), its texts (NULL
// skips a column), and columns that fill the grid's width.
void admSetupInfoGrid(HWND dlg, int gridId, int columns, const int* headerIds);
int admAddInfoGridRow(HWND dlg, HWND grid, const int* alignments);
void admSetInfoGridRow(HWND grid, int row, const char* const* texts);
// Each column as wide as its widest text at least, the rest of the grid shared out.
void admSpreadGridColumns(HWND grid);
// (major x 10 + minor) x 10 of the context's server; 0 when it cannot be asked.
unsigned admGetServerVersionCode(QORHCTX context);
// Shows (SW_SHOW) or hides the controls first to last, enabling only the shown ones.
void admShowControlRange(HWND dlg, int show, int first, int last);
// Removes every non-digit from a combo box's edit field, with a beep and the whole text
// selected when it removed any.
void admFilterComboDigits(HWND dlg, int comboId);

// The calls of the three dialogs, bound at first use; a test may stand in for any of them.
struct AdmInfoApi {
  QORSTS(QORAPI* QorGetDatabaseInfo)(QORHCTX, const char*, const char*, QORDBINFO**) = nullptr;
  QORSTS(QORAPI* QorGetDatabaseState)(QORHCTX, const char*, const char*, QORDBSTATE**) = nullptr;
  QORSTS(QORAPI* QorListDbFiles)(QORHCTX, const char*, const char*, uint16_t, uint16_t*, QORDBFILE**) = nullptr;
  QORSTS(QORAPI* QorGetDatabaseStats)(QORHCTX, const char*, const char*, QORDBSTATS**) = nullptr;
  QORSTS(QORAPI* QorGetSMStats)(QORHCTX, const char*, const char*, QORSMSTATS*, uint16_t*,
                                QORSMSTATSENTRY**) = nullptr;
  QORSTS(QORAPI* QorGetVersion)(QORHCTX, uint16_t*, uint16_t*, uint16_t*) = nullptr;
  QORSTS(QORAPI* QorGetTimeElapsed)(uint32_t, QORTIMEELAPSED*) = nullptr;
  QORSTS(QORAPI* QorGetApplicationInfo)(QORHCTX, const char*, QORAPPINFO**) = nullptr;
  QORSTS(QORAPI* QorGetApplicationState)(QORHCTX, const char*, QORAPPSTATE**) = nullptr;
  QORSTS(QORAPI* QorSetApplicationState)(QORHCTX, const char*, const QORAPPSTATE*) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
  int (*GCTimeToString)(void*, const int*, char*, int, const char*, int, int) = nullptr;
};
AdmInfoApi& admInfoApi();

#endif
