// The console's side of loading outlines for other editors: the outline choice, the
// database state of the chosen database and the fetch of its linked database's outline.
#include "out_load_win.h"

#include <string.h>

#include <vector>

#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "qorapin.h"

namespace {

std::vector<OutSelectCall> selectCalls;

// The client library's calls, from the library the console loaded.
struct LoadApi {
  decltype(&::QorGetDatabaseState) getDatabaseState = nullptr;
  decltype(&::QorGetObject) getObject = nullptr;
  decltype(&::QorFree) free = nullptr;
};

// Binds once, on the first call, and hands out the same table afterwards. An entry starts as null,
// so the functions below test each pointer before they call through it.
const LoadApi& api() {
  static LoadApi calls;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, calls.getDatabaseState, "QorGetDatabaseState");
    admBindCall(lib, calls.getObject, "QorGetObject");
    admBindCall(lib, calls.free, "QorFree");
  }
  return calls;
}

// Answers 1, which callers take as a cancelled choice, so path and flags are left unset. Without a
// preset the recorded selection stays zeroed.
int recordingSelect(void*, HWND window, char*, int*, int*, ObjectSelection* preset) {
  OutSelectCall call = {};
  call.window = window;
  if (preset) call.preset = *preset;
  selectCalls.push_back(call);
  return 1;
}

// The path and the server flag are written only on success. A path that does not fit with its
// terminator gives 6, and a temporary file is deleted first because the caller never learns its
// name.
int selectOutline(void*, void* parent, ObjectSelection* selection, char* path, size_t pathSize,
                  int* fromServer) {
  char local[MAX_PATH] = "";
  int temporary = 0, onServer = 0;
  int status = g_outSelectOutlineFile(nullptr, static_cast<HWND>(parent), local, &temporary,
                                      &onServer, selection);
  if (status != 0) return status;
  if (strlen(local) >= pathSize) {
    if (temporary) DeleteFileA(local);
    return 6;
  }
  strcpy(path, local);
  *fromServer = onServer && temporary;
  return 0;
}

// The name field is copied as 8 bytes and terminated here, hence the 9-byte buffer. A successful
// call without a state block returns 0 with an empty name.
int linkedDatabase(const ObjectSelection* selection, char linked[9]) {
  linked[0] = 0;
  QORHCTX context = admGetServerContext(selection->server);
  if (!context || !api().getDatabaseState) return 1;
  QORDBSTATE* state = nullptr;
  QORSTS status = api().getDatabaseState(context, selection->application, selection->database, &state);
  if (status == 0 && state) {
    memcpy(linked, state->currencyDatabase, 8);
    linked[8] = 0;
  }
  // Freed whatever the status was, since a block may have been handed out with it.
  if (state && api().free) api().free(g_hApiInstance, state);
  return status == 0 ? 0 : 1;
}

// The size check comes first so that the unchecked strcpy below has room for any path built in
// file.
int fetchOutline(const ObjectSelection* selection, const char* database, char* path, size_t pathSize) {
  QORHCTX context = admGetServerContext(selection->server);
  char dir[MAX_PATH], file[MAX_PATH];
  if (!context || !api().getObject || pathSize < MAX_PATH) return 1;
  DWORD n = GetTempPathA(sizeof dir, dir);
  // GetTempPathA returns the needed size when the buffer is too small, hence the upper test.
  // GetTempFileNameA with 0 creates the file, so a failed fetch has to delete it.
  if (n == 0 || n >= sizeof dir || !GetTempFileNameA(dir, "otl", 0, file)) return 1;
  if (api().getObject(context, 1, selection->application, database, database, file, 0) != 0) {
    DeleteFileA(file);
    return 1;
  }
  // Drops a read-only attribute, which would make a later DeleteFileA fail.
  SetFileAttributesA(file, FILE_ATTRIBUTE_NORMAL);
  strcpy(path, file);
  return 0;
}

void removeFile(const char* path) { DeleteFileA(path); }

void showWait(int on) { SetCursor(LoadCursor(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

}  // namespace

OutSelectOutlineFileFn g_outSelectOutlineFile = recordingSelect;

unsigned outRecordedSelectCount() { return static_cast<unsigned>(selectCalls.size()); }
// The pointer goes into the vector: the next recorded call or a clear can invalidate it.
const OutSelectCall* outRecordedSelect(unsigned index) {
  return index < selectCalls.size() ? &selectCalls[index] : nullptr;
}
void outClearRecordedSelects() { selectCalls.clear(); }

void outInstallConsoleLoadHooks() {
  // Filled by position, so the order must follow the fields of OutlineLoadHooks.
  OutlineLoadHooks hooks = {selectOutline, linkedDatabase, fetchOutline, removeFile, showWait};
  outSetLoadHooks(&hooks);
}
