// The server browser window: one MDI child per server connection and one for the client side,
// listing applications, databases and objects of one type, with Open, New and Run.
#ifndef ADM_FOLDER_H
#define ADM_FOLDER_H

#include <windows.h>
#include <commdlg.h>

#include "adm_main.h"
#include "adm_text.h"
#include "qorapin.h"

#define ADM_FOLDER_CLASS "qorMDIFolder"

// Child controls and commands of a browser window.
enum : int {
  ADM_FOLDER_OPEN = 101,
  ADM_FOLDER_RUN = 102,
  ADM_FOLDER_DATABASES = 103,
  ADM_FOLDER_OBJECTS = 104,
  ADM_FOLDER_LOCK = 105,
  ADM_FOLDER_OBJECT_LABEL = 106,
  ADM_FOLDER_NEW = 107,
  ADM_FOLDER_APPLICATIONS = 108,
  ADM_FOLDER_TYPES = 109,
  ADM_FOLDER_HELP = 998,
  ADM_FOLDER_REFILL = 270,
};

enum : DWORD { ADM_FOLDER_HELP_CONTEXT = 49161 };

// Object types of the type buttons, numbered as the grid's columns.
enum : unsigned {
  ADM_FOLDER_TYPE_OUTLINE = 1,
  ADM_FOLDER_TYPE_CALC = 2,
  ADM_FOLDER_TYPE_REPORT = 3,
  ADM_FOLDER_TYPE_RULES = 4,
};

// Window long 8 of a browser window. The context comes first: the connection code finds a
// connection's browsers by it.
struct AdmFolderData {
  QORHCTX context;
  HWND typeGrid;
  uint32_t typeIndex;
  HFONT font;
};

// Item data of the database list.
struct AdmFolderDbEntry {
  uint32_t applicationLevel;
  uint16_t access;
};

// The client-library calls of the browser, bound to QORAPIN.dll on first use; a test may
// replace any of them. Lists come from the library's allocator and go back through QorFree.
struct AdmFolderApi {
  QORSTS(QORAPI* QorListApplications)(QORHCTX, uint16_t*, QORAPPNAME**) = nullptr;
  QORSTS(QORAPI* QorListDatabases)(QORHCTX, const char*, uint16_t*, QORDBNAME**) = nullptr;
  QORSTS(QORAPI* QorListObjects)(QORHCTX, uint32_t, const char*, const char*, uint16_t*,
                                 QOROBJINFO**) = nullptr;
  QORSTS(QORAPI* QorGetApplicationAccess)(QORHCTX, const char*, const char*, uint16_t*,
                                          QORAPPACCESS**) = nullptr;
  QORSTS(QORAPI* QorGetDatabaseAccess)(QORHCTX, const char*, const char*, const char*,
                                       uint16_t*, QORDBACCESS**) = nullptr;
  QORSTS(QORAPI* QorSetActive)(QORHCTX, const char*, const char*, uint16_t*) = nullptr;
  QORSTS(QORAPI* QorCalcFile)(QORHCTX, QORHCTX, const char*, const char*, const char*,
                              uint16_t) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
};
AdmFolderApi& admFolderApi();

// 0, or 8 when the record cannot be allocated (0 also when no window results).
int admOpenFolderWindow(const char* server, QORHCTX context, BOOL minimized);
void admOpenLocalFolder();
void admRefreshFolder(HWND browser);
LRESULT CALLBACK admFolderWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
int admFolderMenuPosition(HWND child, int code);
// The menu bar the browser shows: none without an active child, "MdiMenuInit" while it is
// minimized, else "MdiMenuFolder".
void admFolderGetMenu(HWND child, HMENU* out);
// Sets the browser hooks of the connection code and of the menu states.
void admFolderInstall();

AdmFolderData* admFolderData(HWND browser);
// The active MDI child when it is a browser window with folder data whose selection fits a
// command: onServer asks for a server's browser (not the client folder); need 1 asks for a
// selected application, 2 for an application and a database. Null when anything is missing.
HWND admSelectedBrowser(bool onServer, int need);
// Type bit of a type index: 1 -> 1, 2 -> 2, 3 -> 4, 4 -> 8, others 0.
unsigned admFolderTypeBit(unsigned typeIndex);
void admFolderSelectType(HWND browser, unsigned typeIndex);
// The steps of the refill chain; each posts the notification that starts the next one.
void admFolderFillApplications(HWND browser);
void admFolderOnApplication(HWND browser);
void admFolderOnDatabase(HWND browser);
void admFolderOnObject(HWND browser);
// Frees the item data of the application box and the database list and empties both.
void admFolderClearLists(HWND browser);
void admFolderOnTypeButton(HWND browser, int notification);

void admOpenFolderObject(HWND browser);
void admNewFolderObject(HWND browser);
void admRunFolderObject(HWND browser);

// Services of later steps that Open and Run call.
void admOpenObject(HWND owner, const char* server, const char* application, const char* database,
                   const char* object, uint32_t type, QORHCTX context, unsigned onServer,
                   int lock);

// The output choice of one report run.
struct RepOutputOptions {
  uint32_t destinations;  // 1 viewer window, 2 printer, 4 file
  char fileName[ADM_CLIENT_PATH_MAX + 1];  // a client path
  CHOOSEFONTA* chooseFont;
  HFONT printerFont;
  uint32_t collectMessages;
};
void admInitReportOptions(RepOutputOptions* options);
void admFreeReportOptions(RepOutputOptions* options);
void admReportOptionsDialog(HWND owner, RepOutputOptions* options, int* result);
int admRunReportObject(QORHCTX runContext, QORHCTX objectContext, const char* application,
                       const char* database, const char* object, RepOutputOptions* options);
int admCollectReportOutput(HWND owner, QORHCTX context, RepOutputOptions* options,
                           const char* server, const char* application, const char* database,
                           const char* object, HWND* viewer);
void admShowReportMessages(HWND owner, QORHCTX context);
void admFreeReportMessages(QORHCTX context);

#endif
