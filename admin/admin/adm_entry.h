// Entry points the core calls in later parts of the console and in the neighbouring
// subsystems (administration and security, rules editor, calc editor, partition module,
// outline editor).
#ifndef ADM_ENTRY_H
#define ADM_ENTRY_H

#include <windows.h>

#include "adm_connect.h"
#include "adm_main.h"

// Console services that come with their own windows.
INT_PTR CALLBACK admNewApplicationDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK admNewDatabaseDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK admRenameObjectDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK admCopyDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK admRenameDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK admLogoutDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK admProgressDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK admBackgroundDlgProc(HWND, UINT, WPARAM, LPARAM);
int admOpenReportEditor(HWND mdiClient, AdmObjectRecord* record, HWND* outWindow);
int admSaveReportFile(HWND editor, AdmObjectRecord* target);
void admSetReportTitle(HWND editor, AdmObjectRecord* target);
int admOpenCommand(HWND child);
int admSaveDocument(HWND child, int saveAs);
int admCopyObject(HWND child);
int admDeleteObject(HWND frame);
int admOpenOutline(HWND child, int mode);
int admExportObjectText(HWND child, int kind, int flags);
int admViewServerLog(HWND frame);
int admDeleteServerLog(HWND frame);
int admViewApplicationLog(HWND frame);
int admDeleteApplicationLog(HWND frame);
int admShowHtmlDoc(int id);
int admDeleteDatabase(HWND frame);
int admDeleteApplication(HWND frame);
void admOpenLocalFolder();
void admOnBackgroundTimer(HWND frame, UINT_PTR timerId);
ATOM tswRegisterClasses(HINSTANCE instance);
LRESULT CALLBACK admReportWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK admLogViewerWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK admFolderWndProc(HWND, UINT, WPARAM, LPARAM);
int admFolderMenuPosition(HWND child, int code);
void admFolderGetMenu(HWND child, HMENU* out);
int admReportMenuPosition(HWND child, int code);
void admReportMenuHandle(HWND child, HMENU* out);
int admLogViewerMenuPosition(HWND child, int code);
void admLogViewerMenuHandle(HWND child, HMENU* out);

// Server administration and security.
void admUnlockObject(HWND frame);
void admServerInfo(HWND frame);
void admServerSettings(HWND frame);
INT_PTR CALLBACK admAboutDlgProc(HWND, UINT, WPARAM, LPARAM);
void admDatabaseSettings(HWND frame);
void admDatabaseInfo(HWND frame);
void admClearData(HWND frame, WPARAM command);
void admDataLoad(HWND frame);
void admLoadUnloadDatabase(HWND frame);
void admExportDatabase(HWND frame);
void admSetActiveAlias(HWND frame);
void admCalculate(HWND frame);
void admArchiveDatabase(HWND frame);
void admRestoreDatabase(HWND frame);
void admDefaultCalc(HWND frame);
void admDatabaseNote(HWND frame);
void admLinkedObjects(HWND frame);
void admApplicationSettings(HWND frame);
void admLoadUnloadApplication(HWND frame);
void admApplicationInfo(HWND frame);
void admLocationAliases(HWND frame);
void secUsersGroups(HWND frame);
void secApplicationAccess(HWND frame);
void secDatabaseAccess(HWND frame);
void secFilters(HWND frame);
void admSessions(HWND frame);
void secInactiveUsers(HWND frame);
void secLocks(HWND frame);
void admMacroManager(HWND frame);
void admFunctionManager(HWND frame);
void admRefreshCustomDefinitions(HWND frame);
// 0 when a server was chosen (stored through chosen), non-zero when cancelled.
int secChooseServer(HWND owner, AdmConnection** chosen);
// The connection a server-wide command works on: the only one, or the one the user chooses;
// null without connections or when the choice was cancelled.
AdmConnection* admChooseConnection(HWND owner);
void admLoadDroppedFile(HWND frame, HDROP drop);

// Rules editor.
int datOpenEditor(HWND mdiClient, AdmObjectRecord* record, HWND* outWindow);
int datWriteRulesFile(HWND editor, AdmObjectRecord* target);
void datSetWindowTitle(HWND editor, AdmObjectRecord* target);
int datGetMenuPosition(HWND unused, int code);
void datGetEditorMenu(HWND child, HMENU* out);

// Calc editor.
int clbOpenEditor(HWND mdiClient, AdmObjectRecord* record, HWND* outWindow);
int clbWriteScriptFile(HWND editor, AdmObjectRecord* target);
void clbSetWindowTitle(HWND editor, AdmObjectRecord* target);
int clbGetMenuPosition(HWND unused, int code);
void clbGetEditorMenu(HWND child, HMENU* out);

// Partition module: one environment object for the process (tqor_env.h); its Init answers 0
// to end the console's start-up.
class TQorEnv;
extern TQorEnv g_qorEnv;
void RegisterOctoGridClass();
void admNotifyServerLogin(AdmConnection* connection);
void admNotifyServerLogout(const char* server);
void admNotifyDatabaseCreated(uint32_t context, const char* application, const char* database);
void admNotifyDatabaseDeleted(uint32_t context, const char* application, const char* database);
void admNotifyDatabaseRenamed(uint32_t context, const char* application, const char* oldName,
                              const char* newName);
void admNotifyApplicationDeleted(uint32_t context, const char* application);
void admNotifyApplicationRenamed(uint32_t context, const char* oldName, const char* newName);
void admShowPartitionManager();
// Asked first when the console closes or the session ends: an open partition wizard runs its
// close questions. 0 when it stays open (Cancel, or a failed commit or save); the console
// then stays too, so that no database a live wizard refers to is deleted at exit.
int admPartitionMayClose();
void admReplicateData(HWND frame, int direction);
void admOtlSync(HWND frame);
// What the partition module's Init answers after its work (tests make start-up fail with 0).
extern int g_qorEnvInitResult;

// Outline editor.
BOOL outIsInPlaceEdit(HWND wnd);
int outOpenEditor(HWND mdiClient, AdmObjectRecord* record, HWND* outWindow);
int outSaveEditorFile(HWND editor, AdmObjectRecord* target);
void outSetWindowTitle(HWND editor, AdmObjectRecord* target);
int outGetMenuPosition(HWND child, int code);
void outGetEditorMenu(HWND child, HMENU* out);
// The outline's steps on the open, import, save and export roads. Until the editor's window
// lands each refuses cleanly; tests script them through outEntryApi().
int outImportAliasTable(HWND editor, const char* path);
int outOpenObjectFileHook(HWND editor, const char* path);
// 0 clean, 1 errors, 2 warnings only.
int outVerifyOutline(HWND editor, AdmObjectRecord* target, int mode);
void outCloseVerifyWindow(HWND editor);
// Sets *option (5: no restructure needed); non-zero stops the save.
int outCheckOutlineBeforeSave(HWND editor, QORHCTX context, AdmObjectRecord* target, int sameObject,
                              uint16_t* option);
void outFreeEditorChangeLog(HWND editor);
int outRefreshAfterRestructure(HWND editor, QORHCTX context, const char* application, const char* database);
void outResetAfterSave(HWND editor, const char* database);
int outExportAliasTable(HWND editor, const char* path, int table);
int outExportOutlineText(HWND editor, const char* path);
struct OutEntryApi {
  int (*importAliasTable)(HWND, const char*);
  int (*openObjectFileHook)(HWND, const char*);
  int (*verifyOutline)(HWND, AdmObjectRecord*, int);
  void (*closeVerifyWindow)(HWND);
  int (*checkOutlineBeforeSave)(HWND, QORHCTX, AdmObjectRecord*, int, uint16_t*);
  void (*freeEditorChangeLog)(HWND);
  int (*refreshAfterRestructure)(HWND, QORHCTX, const char*, const char*);
  void (*resetAfterSave)(HWND, const char*);
  int (*exportAliasTable)(HWND, const char*, int);
  int (*exportOutlineText)(HWND, const char*);
};
// The table the entry points above go through; a copy of outEntryDefaults() restores it.
OutEntryApi& outEntryApi();
const OutEntryApi& outEntryDefaults();

#endif
