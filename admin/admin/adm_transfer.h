// Object transfer and locking: the object dialog wrappers, temporary copies of server objects,
// Open, Copy, the outline import, the file choosers, and save, save as and text export.
#ifndef ADM_TRANSFER_H
#define ADM_TRANSFER_H

#include <windows.h>
#include <commdlg.h>

#include "adm_connect.h"
#include "adm_main.h"
#include "adm_objects.h"

// The object dialog in its three modes: 1 chosen, 0 cancelled (or no request).
int admObjectOpenDialog(OPENFILENAMEA* request);
int admObjectSaveAsDialog(OPENFILENAMEA* request);
int admObjectCopyDialog(OPENFILENAMEA* request);

// Claims a free "QOR%.5d.TMP" in TEMP (else the client folder) by creating it empty: 1 and the
// path, 0 when no folder is known, the path does not fit size or every name is taken.
int admMakeTempFileName(char* path, size_t size);

int admPrepareOutlineSave(HWND editor, AdmObjectRecord* target, AdmConnection* connection, int sameObject,
                          uint16_t* option);

// The choosers of other windows: 0 chosen, 1 cancelled; see each for the rest.
// Request of the object dialog with the buffers it points into.
struct AdmDialogRequest {
  OPENFILENAMEA ofn;
  AdmObjectDialogInfo info;
  char file[4096];
  char fileTitle[256];
  char filter[1024];
  char initialDir[MAX_PATH + 1];
  char title[128];
  char serverTitle[128];
  char clientTitle[128];
  char server[31];
  char application[9];
  char database[9];
  char prompt[64];
};
static_assert(sizeof(AdmDialogRequest::file) == ADM_CLIENT_PATH_FIELD_MAX + 1,
              "a typed client path field holds what a choice of the file dialog brings");

// A request filled as every object dialog of the console starts: titles from the message
// library, the client folder, the connection list; presetFromRecord adds the names of a window.
void admInitObjectRequest(AdmDialogRequest& r, HWND owner, int titleId, int serverTitleId, int clientTitleId);
void admPresetObjectRequest(AdmDialogRequest& r, const AdmObjectRecord* record);
// Filter pairs from message-library strings, "|" ending each part.
void admBuildObjectFilter(char* out, size_t size, const int* ids, int count);

// path holds ADM_CLIENT_PATH_MAX + 1 characters; 5 missing out arguments, 6 failure (a client
// path past ADM_CLIENT_PATH_MAX bytes was refused with its message). choice, when given, gets
// the user's choice (server empty for a client outline, object cut at its first dot).
int admSelectOutlineFile(void* unused, HWND window, char* path, int* temporary, int* onServer,
                         const AdmObjectRecord* preset, AdmObjectRecord* choice = nullptr);
// fileName holds ADM_CLIENT_PATH_MAX + 1 characters: an object name, or a client file's path.
int admSelectDataFile(HWND owner, HWND window, char* server, char* application, char* database, char* fileName,
                      uint32_t* fileType);
int admSelectRulesFile(HWND owner, HWND window, char* server, char* application, char* database,
                       char* fileName, uint32_t* fileType);
// 8 when memory is exhausted; the caller frees *list with memFree. paths gets the whole path
// of each chosen client file (empty for a server object), also of one longer than an entry's
// name holds, which then leaves that name empty.
int admSelectLoadFiles(HWND owner, HWND window, char* server, char* application, char* database,
                       uint32_t* count, AdmObjectListEntry** list, std::vector<std::string>* paths);
int admSelectDataFiles(HWND owner, HWND window, char* server, char* application, char* database,
                       uint32_t* count, AdmObjectListEntry** list, std::vector<std::string>* paths);

// What these roads call outside, bound to QORAPIN.dll on first use; a test may replace any
// entry. objectDialog runs a dialog template of the dialog library (0 chosen, 1 cancelled).
struct AdmTransferApi {
  QORSTS(QORAPI* QorGetObject)(QORHCTX, uint32_t, const char*, const char*, const char*, const char*,
                               uint16_t) = nullptr;
  QORSTS(QORAPI* QorPutObject)(QORHCTX, uint32_t, const char*, const char*, const char*, const char*,
                               uint16_t) = nullptr;
  QORSTS(QORAPI* QorCopyObject)(QORHCTX, QORHCTX, uint32_t, const char*, const char*, const char*, const char*,
                                const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorGetObjectInfo)(QORHCTX, uint32_t, const char*, const char*, const char*,
                                   QOROBJINFO**) = nullptr;
  QORSTS(QORAPI* QorLockObject)(QORHCTX, uint32_t, const char*, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorUnlockObject)(QORHCTX, uint32_t, const char*, const char*, const char*) = nullptr;
  QORSTS(QORAPI* QorGetLocalPath)(QORHCTX, uint32_t, const char*, const char*, const char*, uint16_t,
                                  char**) = nullptr;
  QORSTS(QORAPI* QorSetActive)(QORHCTX, const char*, const char*, uint16_t*) = nullptr;
  QORSTS(QORAPI* qORRestructure)(QORHCTX, uint32_t, uint16_t) = nullptr;
  QORSTS(QORAPI* QorFree)(QORHINST, void*) = nullptr;
  INT_PTR (*objectDialog)(OPENFILENAMEA* request, const char* templateName) = nullptr;
};
AdmTransferApi& admTransferApi();

// The server object type an editor kind saves as; 0 for kinds without one.
uint32_t admTypeOfKind(unsigned kind);
// The client-path limit (adm_text.h) is what the file calls take.
static_assert(ADM_CLIENT_PATH_MAX == MAX_PATH - 1, "a client path is as long as the file calls take");
enum : int { ADM_CLIENT_PATH_TOO_LONG = 7 };
// The local file of a client object: a name with "\" is the path; else the client library's.
// 0 and the path in out (size characters, at least ADM_CLIENT_PATH_MAX + 1, else 5);
// ADM_CLIENT_PATH_TOO_LONG when it passes ADM_CLIENT_PATH_MAX bytes, said to sayTo when given
// (admClientPathFits); 6 when the library fails (it said why).
int admClientObjectPath(uint32_t type, const char* application, const char* database, const char* object,
                        char* out, size_t size, HWND sayTo = nullptr);

#endif
