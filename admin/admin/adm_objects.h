// The object selection dialog ("ADMFILEOPEN", "ADMCOPYOBJECT"), rename and delete of the
// selected object, and the application and database create, copy, rename and delete commands.
#ifndef ADM_OBJECTS_H
#define ADM_OBJECTS_H

#include <windows.h>
#include <commdlg.h>

#include "adm_connect.h"
#include "adm_objsel.h"
#include "qorapin.h"

// Bits of AdmObjectDialogInfo.flags and workFlags.
enum : uint32_t {
  ADM_OBJDLG_HIDE_LOCK = 1,
  ADM_OBJDLG_LOCK = 2,
};

// Modes of the object selection dialog.
enum : uint32_t {
  ADM_OBJDLG_OPEN = 1,
  ADM_OBJDLG_SAVEAS = 2,
  ADM_OBJDLG_COPY = 3,
};

// Pointed to by OPENFILENAME.lCustData; owned by the caller, who frees multiList. After a
// choice through the Windows file dialog (the client side's files button) the OPENFILENAME's
// lpstrFile keeps that dialog's answer and nFileOffset is not 0; a choice from the dialog's
// own list sets nFileOffset to 0.
struct AdmObjectDialogInfo {
  uint32_t onServer;        // in: start side; out: side chosen
  uint32_t flags;           // ADM_OBJDLG_* in and out
  char* serverTitle;
  char* clientTitle;
  char* server;             // 31 bytes
  char* application;        // 9 bytes
  char* database;           // 9 bytes, empty for the application level
  AdmConnection* connectionList;
  AdmConnection* connection;  // server listed first; set as the server changes
  uint32_t objectType;
  QORHINST apiInstance;
  uint32_t multiCount;
  AdmObjectListEntry* multiList;
  uint32_t mode;            // ADM_OBJDLG_OPEN, _SAVEAS or _COPY
  uint32_t workFlags;
  char* promptArgument;     // copy mode: fills the format of label 214
};

// Ends with 0 when the records hold a choice, 1 on Cancel; lParam is the OPENFILENAME.
INT_PTR CALLBACK admObjectDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Refills the dialog's object list for a location and type (the selected file type).
void admListDialogObjects(HWND dlg, const char* application, const char* database,
                          AdmConnection* connection, QORHINST apiInstance, BOOL serverSide,
                          const char* preselect);
// The parsers on the console's heap (memAlloc) and its type rule; bufferSize is nMaxFile.
int admParseFileSelection(const char* buffer, size_t bufferSize, unsigned fileOffset,
                          unsigned extensionOffset, AdmObjectListEntry** list, uint32_t* count);
int admSplitObjectNames(const char* text, uint32_t type, AdmObjectListEntry** list,
                        uint32_t* count);
// The client-path rule of every road to a client file: a path of up to ADM_CLIENT_PATH_MAX
// bytes is taken whole (true); a longer one is refused with message 533 naming that limit,
// said to sayTo when given (false).
bool admClientPathFits(const char* path, HWND sayTo);
void admRefuseLongClientPath(HWND owner);
// The whole paths of a choice through the Windows file dialog (see AdmObjectDialogInfo), one
// for each entry of multiList or the one path; false (and none) for a choice from the list.
bool admChosenFilePaths(const OPENFILENAMEA& ofn, std::vector<std::string>* paths);
// Frees a chosen list and clears the caller's pointer and count.
void admFreeObjectList(AdmObjectListEntry** list, uint32_t* count);
// Fills the first "%s" of format with argument (the rest of format as it stands).
void admFormatOne(char* out, size_t size, const char* format, const char* argument);

// Application and database commands.
void admFillStorageTypeCombo(HWND dlg);
// 0 created, 1 refused; connection NULL for the client side.
int admCreateApplication(QORHCTX context, AdmConnection* connection, const char* name,
                         uint16_t storageType);
int admCreateDatabase(HWND dlg, HWND browser, const char* name, const char* application,
                      QORHCTX context, uint16_t type);

// What these dialogs call outside, bound to QORAPIN.dll and comdlg32 on first use; a test
// may replace any entry. Lists come from the library's allocator and go back through QorFree.
struct AdmObjectsApi {
  QORSTS(QORAPI* QorListApplications)(QORHCTX, uint16_t*, QORAPPNAME**) = nullptr;
  QORSTS(QORAPI* QorListDatabases)(QORHCTX, const char*, uint16_t*, QORDBNAME**) = nullptr;
  QORSTS(QORAPI* QorListObjects)(QORHCTX, uint32_t, const char*, const char*, uint16_t*,
                                 QOROBJINFO**) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
  QORSTS(QORAPI* QorGetAllowedStorageTypes)(QORHCTX, QORSTORAGETYPES**) = nullptr;
  QORSTS(QORAPI* QorCreateStorageTypedApplication)(QORHCTX, const char*, uint16_t) = nullptr;
  QORSTS(QORAPI* QorCreateDatabase)(QORHCTX, const char*, const char*, uint16_t) = nullptr;
  QORSTS(QORAPI* QorCopyApplication)(QORHCTX, QORHCTX, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorCopyDatabase)(QORHCTX, QORHCTX, const char*, const char*, const char*,
                                  const char*) = nullptr;
  QORSTS(QORAPI* QorRenameApplication)(QORHCTX, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorRenameDatabase)(QORHCTX, const char*, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorDeleteApplication)(QORHCTX, const char*) = nullptr;
  QORSTS(QORAPI* QorDeleteDatabase)(QORHCTX, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorRenameObject)(QORHCTX, uint32_t, const char*, const char*, const char*,
                                  const char*) = nullptr;
  QORSTS(QORAPI* QorDeleteObject)(QORHCTX, uint32_t, const char*, const char*,
                                  const char*) = nullptr;
  BOOL(WINAPI* GetOpenFileName)(OPENFILENAMEA*) = ::GetOpenFileNameA;
  BOOL(WINAPI* GetSaveFileName)(OPENFILENAMEA*) = ::GetSaveFileNameA;
};
AdmObjectsApi& admObjectsApi();

#endif
