// The access dialogs: one user's or group's access to the applications and, application by
// application, to the databases (opened from the user and group editor), and the access of
// every user and group to one application or one database. Every dialog runs on a template of
// quillane (g_hSecurityLib) with a SecDialogState; their client-library calls go through
// secConsoleClient() and, for the filters of a database, secFiltersApi().
//
// An entry is written back only when its controls were enabled and the console user changed
// it, so a level the server reports in its own form (0xFFFF of a supervisor) and a filter the
// console user could not see stay as they were.
#ifndef SEC_ACCESS_DLGS_H
#define SEC_ACCESS_DLGS_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "sec_state.h"

// "SEC_USERAPPACCESS"; parameter: the editor's state (its applications). Edits a deep copy;
// OK adopts it and marks the application access changed (1), Cancel frees it (2).
INT_PTR CALLBACK secUserAppAccessDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// "SEC_USERDBACCESS"; parameter: the state with the application's databases. Edits a deep
// copy; OK adopts it and marks the database access changed. In mode 7 (opened from the
// access of every user and group to an application) OK stores at once and stays open when
// the server refuses, the edits kept.
INT_PTR CALLBACK secUserDbAccessDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// "SEC_APPACCESS"; parameter: a state of mode 7 naming connection and application. OK sends
// every record; a refusal keeps the dialog open.
INT_PTR CALLBACK secAppAccessDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// "SEC_DBACCESS"; parameter: a state of mode 8 naming connection, application and database.
// OK sends every record and the changed calc-script lists; a refusal keeps the dialog open.
// Without its record extras (no memory) the list is shown read-only.
INT_PTR CALLBACK secDbAccessDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// Runs one of these dialogs modally on the security library's template; its result.
INT_PTR secRunAccessDialog(HWND owner, const char* templateName, DLGPROC proc, SecDialogState* state);

// Shared by the dialogs: the level radio buttons (105 on) and the filter controls.
namespace secaccess {
// The radio that shows a stored level, and the level a radio stands for.
int appRadioFor(uint16_t access);
uint16_t appRadioLevel(int radio);
int dbRadioFor(uint16_t access);
uint16_t dbRadioLevel(int radio);
// The checked radio among first..last, 0 when none.
int checkedRadio(HWND dlg, int first, int last);
// Checks the radio and posts its command, as a click would.
void showRadio(HWND dlg, int first, int last, int radio);
void enable(HWND dlg, int id, bool on);
bool enabled(HWND dlg, int id);
// Refills the filter list (113) with the database's filters under the wait cursor; false (the
// list empty) when they cannot be listed.
bool fillFilters(HWND dlg, QORHCTX context, const char* application, const char* database);
// Checks 112 and selects the name in 113, or clears both when there is none or it is not
// among the filters.
void showFilter(HWND dlg, const char* filter);
// The filter the controls assign: the selected name while 112 is checked, else "".
std::string chosenFilter(HWND dlg);
}  // namespace secaccess

#endif
