// The data-load dialog "ADM_DLOADMAIN": the request it fills, the rows of its file list, the
// opening by command and by dropped files, and the seam through which it hands an accepted
// request to the run.
#ifndef ADM_DATALOAD_H
#define ADM_DATALOAD_H

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "adm_text.h"
#include "qorapin.h"

// One data-load or dimension-build request; allocated zero-filled by the opener, the
// dialog's creation parameter, freed by admFreeDataLoadRequest after the dialog returns.
struct AdmDataLoadRequest {
  char server[31];
  char application[9];
  char database[9];
  uint32_t fileCount;   // slots of fileNames
  char** fileNames;     // dropped names (NULL slots skipped); NULL when opened by command
  uint32_t goOnWithoutAsking;
  uint32_t buildDimensions;
  uint32_t loadData;
  uint32_t abortOnError;
  uint32_t sqlSource;
  char* sqlUser;        // heap copies, wiped before they are freed; NULL when empty
  char* sqlPassword;
  uint32_t useRules;
  char rulesServer[31];  // empty for a client file
  char rulesApplication[9];
  char rulesDatabase[9];
  char rulesFile[ADM_CLIENT_PATH_MAX + 1];  // object name or client path
  uint32_t rulesType;
  char errorFile[ADM_CLIENT_PATH_MAX + 1];  // a client path; empty: no error file
};

// One row of the file list (the row's item data); loadResult and buildResult are the run's
// outcome: 0 done, 1 done with errors, 2 not done, and for a load 3 when it loaded no record:
// the source had none (refusedRecords 0), every record was refused (refusedRecords of them,
// firstReason the first one's reason) or the load stopped at its first error (stopped).
struct AdmDataLoadFile {
  char server[31];  // empty for a client file
  char application[9];
  char database[9];
  char name[ADM_CLIENT_PATH_MAX + 1];  // object name or the client file's full path
  uint32_t type;
  uint32_t loadResult;
  uint32_t buildResult;
  uint32_t refusedRecords;
  char firstReason[256];  // cut at a whole character and marked with "..." when longer
  uint32_t stopped;
};
enum : uint32_t { ADM_LOAD_NOTHING_LOADED = 3 };

// WM_DROPFILES of the frame: opens the dialog on the dropped names; releases the drop.
void admLoadDroppedFile(HWND frame, HDROP drop);
INT_PTR CALLBACK admDataLoadDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Frees the names, the SQL log-in (wiped first) and the record; NULL is ignored.
void admFreeDataLoadRequest(AdmDataLoadRequest* request);
// Runs an accepted request on the rows of fileList: makes the database active, builds
// dimensions and loads data file by file (or from the SQL source), writes refused records
// to the error file, asks after a failing file whether to go on and shows the completion
// lists. A client-library status; 0 closes the dialog.
int admRunDataLoad(HWND fileList, AdmDataLoadRequest* request);

// The rules object or a data source as the client library takes it; the run builds it on
// the stack with heap copies (memStrDup) of its three texts, NULL for an SQL source.
typedef QOROBJDEF AdmObjectDef;
enum : uint32_t { ADM_SQL_SOURCE_TYPE = QOR_OBJ_SQL };

// One file's dimension build; *progress is created when none. buildResult (may be NULL):
// 2 failed, 1 the error file grew, 0 done. Frees data's copies. The build's status.
QORSTS admBuildDimensionFile(HWND dialog, HWND* progress, AdmDataLoadRequest* request, AdmObjectDef* rules,
                             AdmObjectDef* data, QORSQLLOGIN* sqlLogin, uint32_t* buildResult);
// One source's data load; refused records go to the request's error file. loadResult (may
// be NULL): 0 done, 1 done with errors, 2 not done, ADM_LOAD_NOTHING_LOADED when no record
// was loaded; row (may be NULL) then gets the count refused, the first reason and whether the
// load stopped at its first error. *noErrorFile is set when records were refused and no
// error file receives them. Frees data's copies. The load's status (QOR_STS_NOTHING_LOADED
// for a source that loaded nothing), or that of writing the refused records.
QORSTS admImportDataFile(HWND dialog, HWND* progress, AdmDataLoadRequest* request, AdmObjectDef* rules,
                         AdmObjectDef* data, QORSQLLOGIN* sqlLogin, QORHCTX context, uint32_t* loadResult,
                         bool* noErrorFile = nullptr, AdmDataLoadFile* row = nullptr);
// The completion lists "ADM_DLOADCOMPLETE" and "ADM_DIMBLDCOMPLETE": nothing when the list
// has no rows.
void admShowDataLoadComplete(HWND owner, HWND fileList);
void admShowDimBuildComplete(HWND owner, HWND fileList);
INT_PTR CALLBACK admLoadCompleteDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The client-library calls of the run, bound to QORAPIN.dll on first use; a test may
// replace any entry.
struct AdmDataLoadRunApi {
  QORSTS(QORAPI* QorSetActive)(QORHCTX, const char*, const char*, uint16_t*) = nullptr;
  QORSTS(QORAPI* QorBuildDimension)(QORHCTX, const QOROBJDEF*, const QOROBJDEF*, const QORSQLLOGIN*,
                                    const char*) = nullptr;
  QORSTS(QORAPI* QorImport)(QORHCTX, const QOROBJDEF*, const QOROBJDEF*, QORMBRERR**, const QORSQLLOGIN*,
                            uint16_t) = nullptr;
  QORSTS(QORAPI* qORWriteMbrErr)(QORHCTX, const char*, const QORMBRERR*, uint16_t) = nullptr;
  QORSTS(QORAPI* QorFreeMbrErr)(QORHCTX, QORMBRERR*) = nullptr;
};
AdmDataLoadRunApi& admDataLoadRunApi();

// What the dialog calls outside itself; a test may replace any entry.
struct AdmDataLoadApi {
  UINT(WINAPI* DragQueryFile)(HDROP, UINT, LPSTR, UINT) = ::DragQueryFileA;
  void(WINAPI* DragFinish)(HDROP) = ::DragFinish;
  int (*run)(HWND fileList, AdmDataLoadRequest* request) = admRunDataLoad;
};
AdmDataLoadApi& admDataLoadApi();

#endif
