// The console's side of loading outlines for other editors: the outline choice, the
// database state of the chosen database and the fetch of its linked database's outline.
#include "out_load_win.h"

#include <string.h>

#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_transfer.h"
#include "qorapin.h"

namespace {

// The client library's calls, from the library the console loaded.
struct LoadApi {
  decltype(&::QorGetDatabaseState) getDatabaseState = nullptr;
  decltype(&::QorGetObject) getObject = nullptr;
  decltype(&::QorFree) free = nullptr;
};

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

bool isEmpty(const ObjectSelection& s) {
  return !s.server[0] && !s.application[0] && !s.database[0] && !s.object[0];
}

// The console's outline choice behind the loaders' selection record: a selection that names
// something presets the dialog (else the window's record does), and the choice comes back
// into it, a client outline by its path.
int consoleSelectOutline(void* unused, HWND window, char* path, int* temporary, int* onServer,
                         ObjectSelection* selection) {
  AdmObjectRecord preset = {}, choice = {};
  const bool given = selection && !isEmpty(*selection);
  if (given) {
    lstrcpynA(preset.server, selection->server, sizeof preset.server);
    lstrcpynA(preset.application, selection->application, sizeof preset.application);
    lstrcpynA(preset.database, selection->database, sizeof preset.database);
    // A client path longer than a server object's name presets no name rather than a cut one.
    if (strlen(selection->object) < sizeof preset.object) strcpy(preset.object, selection->object);
    preset.onServer = selection->server[0] ? 1 : 0;
  }
  const int status = admSelectOutlineFile(unused, window, path, temporary, onServer, given ? &preset : nullptr,
                                          &choice);
  if (status != 0 || !selection) return status;
  lstrcpynA(selection->server, choice.server, sizeof selection->server);
  lstrcpynA(selection->application, choice.application, sizeof selection->application);
  lstrcpynA(selection->database, choice.database, sizeof selection->database);
  const char* object = choice.onServer ? choice.object : path;
  selection->object[0] = 0;
  if (strlen(object) < sizeof selection->object) strcpy(selection->object, object);
  return 0;
}

// The loaders' buffer holds any client path the selection takes, so a chosen path is never
// refused here: a buffer too small for one is the caller's fault (5), before any choice.
int selectOutline(void*, void* parent, ObjectSelection* selection, char* path, size_t pathSize,
                  int* fromServer) {
  if (!path || pathSize <= ADM_CLIENT_PATH_MAX) return 5;
  char local[ADM_CLIENT_PATH_MAX + 1] = "";
  int temporary = 0, onServer = 0;
  int status = g_outSelectOutlineFile(nullptr, static_cast<HWND>(parent), local, &temporary,
                                      &onServer, selection);
  if (status != 0) return status;
  strcpy(path, local);
  *fromServer = onServer && temporary;
  return 0;
}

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
  if (state && api().free) api().free(g_hApiInstance, state);
  return status == 0 ? 0 : 1;
}

int fetchOutline(const ObjectSelection* selection, const char* database, char* path, size_t pathSize) {
  QORHCTX context = admGetServerContext(selection->server);
  char dir[MAX_PATH], file[MAX_PATH];
  if (!context || !api().getObject || pathSize < MAX_PATH) return 1;
  DWORD n = GetTempPathA(sizeof dir, dir);
  if (n == 0 || n >= sizeof dir || !GetTempFileNameA(dir, "otl", 0, file)) return 1;
  if (api().getObject(context, 1, selection->application, database, database, file, 0) != 0) {
    DeleteFileA(file);
    return 1;
  }
  SetFileAttributesA(file, FILE_ATTRIBUTE_NORMAL);
  strcpy(path, file);
  return 0;
}

void removeFile(const char* path) { DeleteFileA(path); }

void showWait(int on) { SetCursor(LoadCursor(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

}  // namespace

OutSelectOutlineFileFn g_outSelectOutlineFile = consoleSelectOutline;

void outInstallConsoleLoadHooks() {
  OutlineLoadHooks hooks = {selectOutline, linkedDatabase, fetchOutline, removeFile, showWait};
  outSetLoadHooks(&hooks);
}
