// The two ways into the data-load dialog, the command of a database's menu and files dropped
// on the frame, and the release of its request.
#include <cstring>

#include "adm_connect.h"
#include "adm_dataload.h"
#include "adm_editor.h"
#include "adm_folder.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "morvath_dataload_ids.h"
#include "tollrick_dataload_ids.h"

namespace {

void runDialog(HWND frame, AdmDataLoadRequest* request) {
  DialogBoxParamA(g_hDialogLib, TOLLRICK_DLG_DATALOAD, frame, admDataLoadDlgProc, reinterpret_cast<LPARAM>(request));
}

void showOutOfMemory(HWND owner) { MessageBoxA(owner, g_szDataLoadText2, nullptr, MB_SYSTEMMODAL | MB_ICONHAND); }

void freeNames(char** names, uint32_t count) {
  if (!names) return;
  for (uint32_t i = 0; i < count; ++i) memFree(names[i], __FILE__, __LINE__);
  memFree(names, __FILE__, __LINE__);
}

// Every dropped name in a heap copy of its own, in drop order; a name of length 0 takes no
// slot. Null when memory runs out (nothing is kept then).
char** readDroppedNames(HDROP drop, uint32_t count, uint32_t* read) {
  AdmDataLoadApi& api = admDataLoadApi();
  *read = 0;
  auto** names = static_cast<char**>(memAlloc(count * sizeof(char*), __FILE__, __LINE__));
  if (!names) return nullptr;
  AdmWaitCursor wait;
  uint32_t slot = 0;
  for (uint32_t i = 0; i < count; ++i) {
    UINT length = api.DragQueryFile(drop, i, nullptr, 0);
    if (length == 0) continue;
    char* name = static_cast<char*>(memAlloc(length + 1, __FILE__, __LINE__));
    if (!name) {
      freeNames(names, count);
      return nullptr;
    }
    // A name that changed under the reading would come back cut: it is read in full or not at all.
    if (api.DragQueryFile(drop, i, name, length + 1) != length) {
      memFree(name, __FILE__, __LINE__);
      continue;
    }
    names[slot++] = name;
  }
  *read = slot;
  return names;
}

// The request of a drop: the names, and the last log-in's server with its browser's selection.
AdmDataLoadRequest* dropRequest(char** names, uint32_t count) {
  auto* request = static_cast<AdmDataLoadRequest*>(memAlloc(sizeof(AdmDataLoadRequest), __FILE__, __LINE__));
  if (!request) return nullptr;
  request->fileCount = count;
  request->fileNames = names;
  if (g_currentConnection) {
    lstrcpynA(request->server, g_currentConnection->server, sizeof request->server);
    if (AdmObjectRecord* record = admGetRecord(admFindFolderWindow(g_currentConnection->server))) {
      lstrcpynA(request->application, record->application, sizeof request->application);
      lstrcpynA(request->database, record->database, sizeof request->database);
    }
  }
  return request;
}

}  // namespace

void admFreeDataLoadRequest(AdmDataLoadRequest* request) {
  if (!request) return;
  freeNames(request->fileNames, request->fileCount);
  for (char** secret : {&request->sqlUser, &request->sqlPassword}) {
    if (!*secret) continue;
    SecureZeroMemory(*secret, strlen(*secret));
    memFree(*secret, __FILE__, __LINE__);
  }
  memFree(request, __FILE__, __LINE__);
}

void admLoadDroppedFile(HWND frame, HDROP drop) {
  AdmDataLoadApi& api = admDataLoadApi();
  const UINT count = api.DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  if (count > 0) {
    uint32_t read = 0;
    char** names = readDroppedNames(drop, count, &read);
    AdmDataLoadRequest* request = nullptr;
    if (names && read > 0) request = dropRequest(names, count);
    if (!names || (read > 0 && !request)) {
      showOutOfMemory(frame);
    } else if (request) {
      names = nullptr;  // the request owns them now
      runDialog(frame, request);
    }
    admFreeDataLoadRequest(request);
    freeNames(names, count);
  }
  api.DragFinish(drop);
}

void admDataLoad(HWND frame) {
  HWND browser = admSelectedBrowser(true, 2);
  if (!browser) return;
  AdmObjectRecord* record = admGetRecord(browser);
  auto* request = static_cast<AdmDataLoadRequest*>(memAlloc(sizeof(AdmDataLoadRequest), __FILE__, __LINE__));
  if (!request) return;
  lstrcpynA(request->server, record->server, sizeof request->server);
  lstrcpynA(request->application, record->application, sizeof request->application);
  lstrcpynA(request->database, record->database, sizeof request->database);
  runDialog(frame, request);
  admFreeDataLoadRequest(request);
}
