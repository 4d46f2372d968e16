// The filters of a database: the list dialog with its copy, rename, delete and assignment to
// users and groups, and the dialog choosing the calc scripts a user or group may run on a
// database. Every dialog runs on a template of quillane (g_hSecurityLib) with a
// SecDialogState; the filter editor itself is sec_filter.h.
#ifndef SEC_FILTERS_H
#define SEC_FILTERS_H

#include <windows.h>

#include "qorapin.h"
#include "sec_state.h"

// Sent to the filters dialog and to the filter users dialog: (re)fill the lists. Returns 0.
#define SEC_WM_FILL (WM_USER + 260)

// The client library's calls of these dialogs, bound on first use; a test may replace any.
struct SecFiltersApi {
  QORSTS(QORAPI* QorListFilters)(QORHCTX context, const char* application, const char* database, uint16_t* count,
                                 QORFILTERNAME** list);
  QORSTS(QORAPI* QorDeleteFilter)(QORHCTX context, const char* application, const char* database, const char* name);
  QORSTS(QORAPI* QorRenameFilter)(QORHCTX context, const char* application, const char* database,
                                  const char* oldName, const char* newName);
  QORSTS(QORAPI* QorCopyFilter)(QORHCTX sourceContext, QORHCTX targetContext, const char* sourceApplication,
                                const char* targetApplication, const char* sourceDatabase, const char* targetDatabase,
                                const char* sourceName, const char* targetName);
  QORSTS(QORAPI* QorListApplications)(QORHCTX context, uint16_t* count, QORAPPNAME** list);
  QORSTS(QORAPI* QorListDatabases)(QORHCTX context, const char* application, uint16_t* count, QORDBNAME** list);
  QORSTS(QORAPI* QorListUsers)(QORHCTX context, const char* application, const char* database, uint16_t* count,
                               QORUSERINFO** list);
  QORSTS(QORAPI* QorListGroups)(QORHCTX context, const char* application, const char* database, uint16_t* count,
                                QORUSERINFO** list);
  QORSTS(QORAPI* QorGetFilterList)(QORHCTX context, const char* application, const char* database,
                                   const char* name, uint16_t* count, QORFILTERNAME** list);
  QORSTS(QORAPI* QorSetFilterList)(QORHCTX context, const char* application, const char* database,
                                   const char* name, uint16_t count, const QORFILTERNAME* list);
  QORSTS(QORAPI* QorListObjects)(QORHCTX context, uint32_t type, const char* application, const char* database,
                                 uint16_t* count, QOROBJINFO** list);
  QORSTS(QORAPI* QorFree)(QORHINST instance, void* block);
};
SecFiltersApi& secFiltersApi();

// "SEC_FILTERS"; parameter: a state (mode 0) naming the connection, application and
// database. New and Edit run the filter editor after offering the database's outline.
INT_PTR CALLBACK secFiltersDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// "SEC_COPYFILTER"; the state names the source filter. 1 after the copy, 2 on Cancel.
INT_PTR CALLBACK secCopyFilterDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// "SEC_RENAMEFILTER"; the state names the filter. 1 after the rename, 2 on Cancel.
INT_PTR CALLBACK secRenameFilterDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// "SEC_FILTERUSERS"; the state names the filter. 1 after the assignment was stored, 2 on
// Cancel. OK stays disabled when the lists could not be read, and a store the server refuses
// keeps the dialog open, so a failure never wipes the filter's assignment.
INT_PTR CALLBACK secFilterUsersDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// "SEC_CALCS"; the state names the user or group (name), application and database, with the
// calc list and the all-calc-scripts flag to edit. 1 on OK (the state then holds the choice),
// 2 on Cancel (the state as it was). OK stays disabled when the calc scripts could not be
// listed; when a node cannot be allocated OK shows the out-of-memory message and keeps the
// state as it was.
INT_PTR CALLBACK secCalcAccessDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// Runs one of these dialogs modally on the security library's template; its result.
INT_PTR secRunFiltersDialog(HWND owner, const char* templateName, DLGPROC proc, SecDialogState* state);

#endif
