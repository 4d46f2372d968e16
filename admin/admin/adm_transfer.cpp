// Object transfer and locking: the object dialog wrappers, the temporary copies of server
// objects, the generic opener and the commands Open, Copy and the outline import.
#include "adm_transfer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_platform.h"
#include "adm_text.h"
#include "morvath_transfer_ids.h"
#include "tollrick_objects_ids.h"

namespace {
// Runs the console's object dialogs and turns the user's choice into a local file that an editor,
// an import or the caller can read. A command allocates an AdmDialogRequest, fills it with
// defaults, then adds filters, names and flags, in that order, because the first step wipes the
// whole request. The dialog writes the choice back into the request's own buffers. A server object
// is then fetched to a temporary file, while a client object is resolved to its path. Calls to the
// client library and the dialog itself go through one function table, filled on first use.
INT_PTR runTemplate(OPENFILENAMEA* request, const char* templateName) {
  return DialogBoxParamA(g_hDialogLib, templateName, request->hwndOwner, admObjectDialogProc,
                         reinterpret_cast<LPARAM>(request));
}

// The request must carry an AdmObjectDialogInfo in lCustData, since the mode is written through
// it. The dialog reports 0 for a choice, and this turns it round to 1. Other results, including
// the -1 DialogBoxParamA gives when the dialog cannot be created, count as cancelled.
int runDialog(OPENFILENAMEA* request, uint32_t mode, const char* templateName) {
  if (!request || !request->lCustData) return 0;
  reinterpret_cast<AdmObjectDialogInfo*>(request->lCustData)->mode = mode;
  return admTransferApi().objectDialog(request, templateName) == 0 ? 1 : 0;
}

// The reverse of admTypeOfKind. A result of 0 means that no editor kind handles the type, which
// admOpenObject answers with a message. A new editor type needs a case in both functions.
unsigned kindOfType(uint32_t type) {
  switch (type) {
    case QOR_OBJ_OUTLINE: return ADM_KIND_OUTLINE;
    case QOR_OBJ_CALC: return ADM_KIND_CALC;
    case QOR_OBJ_REPORT: return ADM_KIND_REPORT;
    case QOR_OBJ_RULES: return ADM_KIND_RULES;
  }
  return 0;
}

// Cuts in place at the first dot, not the last: "a.b.c" becomes "a". Use it on server object names
// alone, as a client path with a dot in a folder name would lose everything after that dot.
void cutAtDot(char* name) {
  if (char* dot = strchr(name, '.')) *dot = '\0';
}

// The MDI child other than except (icon titles skipped) of the same kind showing the object.
HWND findShowing(const AdmObjectRecord& wanted, HWND except) {
  // A record with any of the three names empty matches no window. A client file opened by its path
  // has an empty object name, so it gets a new window each time.
  if (!wanted.application[0] || !wanted.database[0] || !wanted.object[0]) return nullptr;
  for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == except || GetWindow(w, GW_OWNER)) continue;
    const AdmObjectRecord* record = admGetRecord(w);
    // The kind is compared as well as the names, because an outline and a report may share a name
    // and still be different objects.
    if (record && record->kind == wanted.kind && admSameObject(record, &wanted)) return w;
  }
  return nullptr;
}

// The size counts the terminating null, so a size of 9 keeps at most 8 characters. Longer text is
// cut without notice, and a null text gives an empty string.
void copyName(char* out, size_t size, const char* text) { lstrcpynA(out, text ? text : "", static_cast<int>(size)); }

// Removes a temporary file, read-only or not.
void removeTemp(const char* path) {
  // DeleteFileA refuses a read-only file, so the attribute has to go first.
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path);
}

// Fetches a server object to a fresh temporary file: 0 and the path, 6 on failure (nothing left).
int fetchToTemp(QORHCTX context, uint32_t type, const char* application, const char* database,
                const char* object, int lock, char* path, size_t size) {
  // The name is claimed as an empty file before the fetch, so from here on a failure has a file to
  // remove.
  if (!admMakeTempFileName(path, size)) return 6;
  AdmTransferApi& api = admTransferApi();
  // Starting at a failure value makes a library entry that was not bound end in the same cleanup
  // as a failed call.
  QORSTS status = 1;
  {
    AdmWaitCursor wait;
    if (api.QorGetObject)
      status = api.QorGetObject(context, type, application, database, object, path, static_cast<uint16_t>(lock));
  }
  if (status != 0) {
    removeTemp(path);
    return 6;
  }
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  return 0;
}
}  // namespace


namespace {
// An id of 0 means no text and leaves an empty string. The same is left when the string cannot be
// loaded, because the buffer is ended first.
void loadText(int id, char* out, size_t size) {
  out[0] = '\0';
  if (id) LoadStringA(g_hMessageLib, id, out, static_cast<int>(size));
}

// Joins filter strings; each "|" ends a part, and the list ends with an empty part.
}  // namespace

// The buffer must hold at least 2 characters, as both closing nulls are written even when no part
// was added.
void admBuildObjectFilter(char* out, size_t size, const int* ids, int count) {
  size_t used = 0;
  for (int i = 0; i < count && used + 2 < size; ++i) {
    char part[256] = "";
    loadText(ids[i], part, sizeof part);
    size_t length = strlen(part);
    // A part goes in whole or not at all, with room kept for the two closing nulls. The first part
    // that does not fit ends the list, so the filter numbers of the earlier parts stay right.
    if (used + length + 2 > size) break;
    memcpy(out + used, part, length);
    used += length;
  }
  out[used] = '\0';
  out[used + 1] = '\0';
  // The separators become nulls only after all parts are joined, since strlen and the copying work
  // on whole parts. For example "A|*.a|" and "B|*.b|" give 12 characters, which end as A, *.a, B
  // and *.b, each with its null, then the empty part that closes the list.
  for (size_t i = 0; i < used; ++i)
    if (out[i] == '|') out[i] = '\0';
}

void admInitObjectRequest(AdmDialogRequest& r, HWND owner, int titleId, int serverTitleId, int clientTitleId) {
  // Clears everything, so filters, flags and preset names must be set after this call. The
  // pointers set below lead into r itself; a copied or moved request would still point at the old
  // buffers.
  memset(&r, 0, sizeof r);
  r.ofn.lStructSize = sizeof r.ofn;
  r.ofn.hwndOwner = owner ? owner : g_hwndFrame;
  r.ofn.lpstrFilter = r.filter;
  r.ofn.nFilterIndex = 1;
  r.ofn.lpstrFile = r.file;
  // The whole buffer: a path the file dialog gives back is never too long for it, so the
  // client-path rule, not the dialog, refuses what passes the limit.
  r.ofn.nMaxFile = sizeof r.file;
  r.ofn.lpstrFileTitle = r.fileTitle;
  r.ofn.nMaxFileTitle = sizeof r.fileTitle;
  admGetClientPath(r.initialDir, sizeof r.initialDir);
  r.ofn.lpstrInitialDir = r.initialDir;
  loadText(titleId, r.title, sizeof r.title);
  r.ofn.lpstrTitle = r.title;
  // This is the link by which the dialog wrappers reach info; without it they return 0 and show no
  // dialog.
  r.ofn.lCustData = reinterpret_cast<LPARAM>(&r.info);
  loadText(serverTitleId, r.serverTitle, sizeof r.serverTitle);
  loadText(clientTitleId, r.clientTitle, sizeof r.clientTitle);
  r.info.serverTitle = r.serverTitle;
  r.info.clientTitle = r.clientTitle;
  r.info.server = r.server;
  r.info.application = r.application;
  r.info.database = r.database;
  r.info.connectionList = g_connectionList;
  // Without a current connection the dialog starts at the head of the list, which may itself be
  // null.
  r.info.connection = g_currentConnection ? g_currentConnection : g_connectionList;
  r.info.apiInstance = g_hApiInstance;
  r.info.promptArgument = r.prompt;
}

void admPresetObjectRequest(AdmDialogRequest& r, const AdmObjectRecord* record) {
  // A window without a record leaves the defaults as they are, so callers can pass the result of
  // admGetRecord unchecked.
  if (!record) return;
  r.info.onServer = record->onServer;
  copyName(r.server, sizeof r.server, record->server);
  copyName(r.application, sizeof r.application, record->application);
  copyName(r.database, sizeof r.database, record->database);
  // When no connection to that server is found, the one chosen by admInitObjectRequest stays.
  if (record->onServer)
    if (AdmConnection* c = admFindConnectionByServer(record->server)) r.info.connection = c;
}

namespace {

// The local file of the chosen object: a temporary copy of a server object, or the client
// file. 0 ok, 6 failure; *temporary tells whether the caller removes it.
int fetchChosen(const AdmDialogRequest& r, char* name, char* path, size_t size, int* temporary) {
  *temporary = 0;
  if (r.info.onServer) {
    // The cut is made in the caller's buffer. admSelectOutlineFile relies on this when it later
    // copies the name into choice.
    cutAtDot(name);
    QORHCTX context = admGetServerContext(r.server);
    // Lock 0 asks for a plain copy: imports and choosers only read the object, and nothing here
    // would release a lock.
    if (fetchToTemp(context, r.info.objectType, r.application, r.database, name, 0, path, size) != 0) return 6;
    *temporary = 1;
    return 0;
  }
  // A path that is too long and a failed lookup both come back as 6, so callers cannot tell them
  // apart; admClientObjectPath has been given the owner window for its message.
  return admClientObjectPath(r.info.objectType, r.application, r.database, name, path, size, r.ofn.hwndOwner) == 0 ? 0
                                                                                                                   : 6;
}
}  // namespace

AdmTransferApi& admTransferApi() {
  static AdmTransferApi api;
  static bool bound = false;
  // Binding runs once, so an entry replaced later keeps its replacement. Entries start as null,
  // and the callers here test each library entry before they use it.
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorGetObject, "QorGetObject");
    admBindCall(lib, api.QorPutObject, "QorPutObject");
    admBindCall(lib, api.QorCopyObject, "QorCopyObject");
    admBindCall(lib, api.QorGetObjectInfo, "QorGetObjectInfo");
    admBindCall(lib, api.QorLockObject, "QorLockObject");
    admBindCall(lib, api.QorUnlockObject, "QorUnlockObject");
    admBindCall(lib, api.QorGetLocalPath, "QorGetLocalPath");
    admBindCall(lib, api.QorSetActive, "QorSetActive");
    admBindCall(lib, api.qORRestructure, "qORRestructure");
    admBindCall(lib, api.QorFree, "QorFree");
    api.objectDialog = runTemplate;
  }
  return api;
}

// Kinds without a server type, such as the folder, give 0.
uint32_t admTypeOfKind(unsigned kind) {
  switch (kind) {
    case ADM_KIND_OUTLINE: return QOR_OBJ_OUTLINE;
    case ADM_KIND_REPORT: return QOR_OBJ_REPORT;
    case ADM_KIND_CALC: return QOR_OBJ_CALC;
    case ADM_KIND_RULES: return QOR_OBJ_RULES;
  }
  return 0;
}

int admObjectOpenDialog(OPENFILENAMEA* request) { return runDialog(request, ADM_OBJDLG_OPEN, TOLLRICK_DLG_FILEOPEN); }
// Shares its template with the open dialog; only the mode set in info tells the two apart.
int admObjectSaveAsDialog(OPENFILENAMEA* request) {
  return runDialog(request, ADM_OBJDLG_SAVEAS, TOLLRICK_DLG_FILEOPEN);
}
int admObjectCopyDialog(OPENFILENAMEA* request) { return runDialog(request, ADM_OBJDLG_COPY, TOLLRICK_DLG_COPYOBJECT); }

int admMakeTempFileName(char* path, size_t size) {
  if (!path || !size) return 0;
  path[0] = '\0';
  char folder[MAX_PATH + 1] = "";
  DWORD length = GetEnvironmentVariableA("TEMP", folder, sizeof folder);
  // When the buffer is too small, GetEnvironmentVariableA returns the size needed and not a
  // length, so a value this large means there is no usable text in folder. A length of 0 means the
  // variable is unset or empty, and the client folder is used instead.
  if (length >= sizeof folder) return 0;
  if (length == 0 && admGetClientPath(folder, sizeof folder) != 0) return 0;
  size_t used = strlen(folder);
  // The format below adds its own backslash, so "C:\TEMP\" is first cut to "C:\TEMP".
  if (used && folder[used - 1] == '\\') folder[--used] = '\0';
  // Starts after the last name claimed, so a folder full of old copies is not probed again.
  static unsigned next = 0;
  for (unsigned i = 0; i < 99998; ++i) {
    // Wraps round at the end of the range: with next at 99997 the tries are 99997, 0, 1 and so on.
    // Each number is tried once per call, and the names run from QOR00000.TMP to QOR99997.TMP.
    unsigned n = (next + i) % 99998;
    int written = snprintf(path, size, "%s\\QOR%.5u.TMP", folder, n);
    if (written < 0 || static_cast<size_t>(written) >= size) break;
    // CREATE_NEW tests and claims the name in one step, so two running programs cannot both take
    // it. A separate test for the file would leave a gap between them.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      next = n + 1;
      return 1;
    }
    DWORD error = GetLastError();
    // These errors concern one name, so the next is worth trying; access denied can come from a
    // folder of that name, for instance. Any other error, such as a missing folder, would repeat
    // for every number and ends the search.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) break;
  }
  path[0] = '\0';
  return 0;
}

int admClientObjectPath(uint32_t type, const char* application, const char* database, const char* object,
                        char* out, size_t size, HWND sayTo) {
  // The size test is what allows strcpy below: a path that passes the limit check has at most
  // ADM_CLIENT_PATH_MAX bytes and fits with its null.
  if (!out || size <= ADM_CLIENT_PATH_MAX) return 5;
  int result = 6;
  if (admTextFindChar(object, "\\")) {
    result = admClientPathFits(object, sayTo) ? 0 : ADM_CLIENT_PATH_TOO_LONG;
    if (result == 0) strcpy(out, object);
  } else {
    AdmTransferApi& api = admTransferApi();
    char* path = nullptr;
    if (api.QorGetLocalPath &&
        api.QorGetLocalPath(g_hLocalContext, type, application, database, object, 0, &path) == 0 && path)
      result = admClientPathFits(path, sayTo) ? 0 : ADM_CLIENT_PATH_TOO_LONG;
    // A result of 0 implies that path is set. The copy must come before QorFree, which gives the
    // library's buffer back.
    if (result == 0) strcpy(out, path);
    if (path && api.QorFree) api.QorFree(g_hApiInstance, path);
  }
  return result;
}

void admOpenObject(HWND owner, const char* server, const char* application, const char* database,
                   const char* object, uint32_t type, QORHCTX context, unsigned onServer, int lock) {
  admTraceCall("admOpenObject [%s] [%s] [%s] [%s] %u %u %u %d", server, application, database, object, type,
               context, onServer, lock);
  unsigned kind = kindOfType(type);
  AdmOpenEditorFn opener = kind ? admEditorOpener(kind) : nullptr;
  if (!opener) {
    admMessageBox(owner, g_hMessageLib, IDS_NO_EDITOR_FOR_TYPE, 0, MB_ICONEXCLAMATION);
    return;
  }
  char name[MAX_PATH + 1] = "";
  copyName(name, sizeof name, object);
  // Only a server name is cut; a client name may be a full path with an extension that has to
  // stay.
  if (onServer) cutAtDot(name);
  AdmObjectRecord wanted = {};
  wanted.onServer = onServer ? 1 : 0;
  wanted.kind = kind;
  // Marks a server object opened without a lock, so that the record itself tells there is none to
  // release.
  wanted.noUnlock = onServer && !lock ? 1 : 0;
  copyName(wanted.application, sizeof wanted.application, application);
  copyName(wanted.database, sizeof wanted.database, database);
  // A full path is not an object name, so the object stays empty and the search for an open window
  // finds nothing.
  if (!admTextFindChar(name, "\\")) copyName(wanted.object, sizeof wanted.object, name);
  if (onServer) copyName(wanted.server, sizeof wanted.server, server);
  // The search comes before the question and the fetch, so an object that is already open is
  // brought to the front without a second lock or copy.
  if (HWND shown = findShowing(wanted, nullptr)) {
    ShowWindow(shown, IsIconic(shown) ? SW_SHOWNORMAL : SW_SHOW);
    SendMessageA(g_hwndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(shown), 0);
    SetFocus(shown);
    return;
  }
  char path[MAX_PATH + 1] = "";
  if (onServer) {
    if (!lock &&
        admMessageBox(owner, g_hMessageLib, IDS_OPEN_NO_LOCK, IDS_OPEN_NO_LOCK_CAPTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    // The lock is asked for as part of the fetch, not in a call of its own, so each later failure
    // has to release it.
    if (fetchToTemp(context, type, wanted.application, wanted.database, name, lock ? 1 : 0, path, sizeof path) != 0)
      return;
  } else if (admClientObjectPath(type, wanted.application, wanted.database, name, path, sizeof path, owner) != 0) {
    return;
  }
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  char* fileName = record ? memStrDup(path, __FILE__, __LINE__) : nullptr;
  // Stays 8 when memory runs out, which sends that case through the same unlocking and removal as
  // an opener that failed.
  int result = 8;
  if (record && fileName) {
    *record = wanted;
    record->fileName = fileName;
    HWND window = nullptr;
    // The opener owns the record from here on, and frees it when it fails.
    result = opener(g_hwndMDIClient, record, &window);
  } else {
    memFree(fileName, __FILE__, __LINE__);
    memFree(record, __FILE__, __LINE__);
  }
  // A window that never opened cannot release the lock its fetch took.
  if (result != 0 && onServer && lock) {
    AdmTransferApi& api = admTransferApi();
    AdmWaitCursor wait;
    if (api.QorUnlockObject) api.QorUnlockObject(context, type, wanted.application, wanted.database, wanted.object);
  }
  // The copy goes whether or not the window opened, so an opener must have read what it needs from
  // the file before it returns. A client file is the user's own and stays.
  if (onServer) removeTemp(path);
}

int admOpenCommand(HWND child) {
  admTraceCall("admOpenCommand %d", child ? 1 : 0);
  // The order fixes the filter numbers used below, counted from 1: calc 1, rules 2, outline 3,
  // report 4. Moving an entry means changing both switches.
  static const int kFilters[] = {IDS_FILTER_CALC, IDS_FILTER_RULES, IDS_FILTER_OUTLINE, IDS_FILTER_REPORT};
  AdmDialogRequest* r = static_cast<AdmDialogRequest*>(memAlloc(sizeof(AdmDialogRequest), __FILE__, __LINE__));
  if (!r) return 8;
  admInitObjectRequest(*r, child, IDS_OPEN_TITLE, IDS_OPEN_SERVER_SIDE, IDS_OPEN_CLIENT_SIDE);
  admBuildObjectFilter(r->filter, sizeof r->filter, kFilters, 4);
  const AdmObjectRecord* record = admGetRecord(child);
  unsigned index = 1;
  if (record) {
    switch (record->kind) {
      case ADM_KIND_OUTLINE: index = 3; break;
      case ADM_KIND_REPORT: index = 4; break;
      case ADM_KIND_CALC: index = 1; break;
      case ADM_KIND_RULES: index = 2; break;
      case ADM_KIND_FOLDER:
        // A folder window has no single object, so the object type selected in it picks the
        // filter. A folder that is not on a server keeps filter 1.
        if (const AdmFolderData* data = record->onServer ? admFolderData(child) : nullptr) {
          switch (data->typeIndex) {
            case ADM_FOLDER_TYPE_OUTLINE: index = 3; break;
            case ADM_FOLDER_TYPE_CALC: index = 1; break;
            case ADM_FOLDER_TYPE_REPORT: index = 4; break;
            case ADM_FOLDER_TYPE_RULES: index = 2; break;
          }
        }
        break;
    }
  }
  r->ofn.nFilterIndex = index;
  r->ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
  admPresetObjectRequest(*r, record);
  // The flag goes in as the starting state of the lock choice and is read again after the dialog,
  // when it holds what the user decided.
  r->info.flags = ADM_OBJDLG_LOCK;
  if (admObjectOpenDialog(&r->ofn)) {
    QORHCTX context = r->info.onServer ? admGetServerContext(r->server) : g_hLocalContext;
    admOpenObject(child, r->server, r->application, r->database, r->file, r->info.objectType, context,
                  r->info.onServer, (r->info.flags & ADM_OBJDLG_LOCK) ? 1 : 0);
  }
  memFree(r, __FILE__, __LINE__);
  return 0;
}

// Returns 6 without a record, 5 when the window is no server folder or has no object selected, 8
// without memory and 1 when cancelled. An accepted dialog gives 0, whatever the copy itself
// returned.
int admCopyObject(HWND browser) {
  admTraceCall("admCopyObject");
  const AdmObjectRecord* record = admGetRecord(browser);
  AdmFolderData* data = record && record->kind == ADM_KIND_FOLDER ? admFolderData(browser) : nullptr;
  if (!record) return 6;
  if (!data || !record->onServer) return 5;
  HWND objects = GetDlgItem(browser, ADM_FOLDER_OBJECTS);
  LRESULT at = SendMessageA(objects, LB_GETCURSEL, 0, 0);
  HWND databases = GetDlgItem(browser, ADM_FOLDER_DATABASES);
  LRESULT dbAt = SendMessageA(databases, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL gives a negative value when nothing is selected. The range test on the type also
  // guards the filter id worked out from it below.
  if (at < 0 || data->typeIndex < ADM_FOLDER_TYPE_OUTLINE || data->typeIndex > ADM_FOLDER_TYPE_RULES) return 5;
  char source[MAX_PATH] = "";
  SendMessageA(objects, LB_GETTEXT, at, reinterpret_cast<LPARAM>(source));
  char sourceDb[9] = "";
  LRESULT item = dbAt >= 0 ? SendMessageA(databases, LB_GETITEMDATA, dbAt, 0) : LB_ERR;
  const auto* entry = item == LB_ERR ? nullptr : reinterpret_cast<const AdmFolderDbEntry*>(item);
  // An entry at application level leaves sourceDb empty, so the object is copied from the
  // application and not from one of its databases.
  if (entry && entry->applicationLevel == 0) {
    char text[64] = "";
    SendMessageA(databases, LB_GETTEXT, dbAt, reinterpret_cast<LPARAM>(text));
    copyName(sourceDb, sizeof sourceDb, text);
  }
  const uint32_t type = admFolderTypeBit(data->typeIndex);
  AdmDialogRequest* r = static_cast<AdmDialogRequest*>(memAlloc(sizeof(AdmDialogRequest), __FILE__, __LINE__));
  if (!r) return 8;
  admInitObjectRequest(*r, browser, IDS_COPY_TITLE, IDS_COPY_SERVER_SIDE, IDS_COPY_CLIENT_SIDE);
  // Relies on the filter strings having consecutive ids in the order of the folder types: type 1
  // gives IDS_FILTER_OUTLINE, type 2 the id after it.
  const int filter = IDS_FILTER_OUTLINE + static_cast<int>(data->typeIndex) - 1;
  admBuildObjectFilter(r->filter, sizeof r->filter, &filter, 1);
  // A target that exists is replaced only when the user says so.
  r->ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  admPresetObjectRequest(*r, record);
  // Has to follow the preset, which filled in the database of the window's record; the one
  // selected in the list counts here.
  copyName(r->database, sizeof r->database, sourceDb);
  // The source name is offered as the target name, while source keeps its own copy for the call,
  // as the user may change the one in the request.
  copyName(r->file, 256, source);
  copyName(r->prompt, sizeof r->prompt, source);
  r->info.flags = ADM_OBJDLG_HIDE_LOCK;
  int result = 1;
  if (admObjectCopyDialog(&r->ofn)) {
    result = 0;
    AdmTransferApi& api = admTransferApi();
    QORHCTX target = r->info.onServer ? admGetServerContext(r->server) : g_hLocalContext;
    QOROBJINFO* info = nullptr;
    bool locked = false;
    AdmWaitCursor wait;
    // A target on the server is locked for the copy only when its details can be read and show no
    // lock. If a step fails, locked stays false and the copy is tried without one.
    if (r->info.onServer && api.QorGetObjectInfo &&
        api.QorGetObjectInfo(target, type, r->application, r->database, r->file, &info) == 0 && info &&
        !info->locked && api.QorLockObject &&
        api.QorLockObject(target, type, r->application, r->database, r->file) == 0)
      locked = true;
    if (api.QorCopyObject &&
        api.QorCopyObject(data->context, target, type, record->application, sourceDb, source, r->application,
                          r->database, r->file) == 0)
      admRefreshFolder(browser);
    // Releases only the lock taken above; one that was there before stays with its holder.
    if (locked && api.QorUnlockObject) api.QorUnlockObject(target, type, r->application, r->database, r->file);
    if (info && api.QorFree) api.QorFree(g_hApiInstance, info);
  }
  memFree(r, __FILE__, __LINE__);
  return result;
}

int admOpenOutline(HWND editor, int aliasTable) {
  admTraceCall("admOpenOutline %d", aliasTable);
  // An alias table is imported into an open outline, so without an editor there is nothing to do
  // and no dialog appears.
  if (aliasTable && !editor) return 0;
  AdmDialogRequest* r = static_cast<AdmDialogRequest*>(memAlloc(sizeof(AdmDialogRequest), __FILE__, __LINE__));
  if (!r) return 8;
  admInitObjectRequest(*r, editor, IDS_OPEN_TITLE, IDS_OPEN_SERVER_SIDE, IDS_OPEN_CLIENT_SIDE);
  const int filter = aliasTable ? IDS_FILTER_ALIAS_TABLE : IDS_FILTER_STRUCT_TEXT;
  admBuildObjectFilter(r->filter, sizeof r->filter, &filter, 1);
  r->ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
  admPresetObjectRequest(*r, admGetRecord(editor));
  r->info.flags = ADM_OBJDLG_HIDE_LOCK;
  int result = 1;
  if (admObjectOpenDialog(&r->ofn)) {
    char path[MAX_PATH + 1] = "";
    int temporary = 0;
    if (r->info.objectType == 0) {
      admMessageBox(editor, g_hMessageLib, IDS_NO_EDITOR_FOR_TYPE, 0, MB_ICONEXCLAMATION);
      // The user has already been told, so the caller gets 0 and not an error.
      result = 0;
    } else if (fetchChosen(*r, r->file, path, sizeof path, &temporary) != 0) {
      result = 6;
    } else {
      result = aliasTable ? outImportAliasTable(editor, path) : outOpenObjectFileHook(editor, path);
      // The temporary flag is set only for a server copy, which keeps the user's own client file
      // from being deleted here.
      if (temporary) removeTemp(path);
    }
  }
  memFree(r, __FILE__, __LINE__);
  return result;
}

int admSelectOutlineFile(void*, HWND window, char* path, int* temporary, int* onServer,
                         const AdmObjectRecord* preset, AdmObjectRecord* choice) {
  // Only choice and preset may be null. Both out flags are cleared before anything else can fail,
  // so a caller may test them after any later return.
  if (!window || !path || !temporary || !onServer) return 5;
  *temporary = 0;
  *onServer = 0;
  AdmDialogRequest* r = static_cast<AdmDialogRequest*>(memAlloc(sizeof(AdmDialogRequest), __FILE__, __LINE__));
  if (!r) return 8;
  admInitObjectRequest(*r, window, IDS_OUTLINE_TITLE, IDS_OUTLINE_SERVER_SIDE, IDS_OUTLINE_CLIENT_SIDE);
  const int filter = IDS_FILTER_OUTLINE;
  admBuildObjectFilter(r->filter, sizeof r->filter, &filter, 1);
  r->ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
  admPresetObjectRequest(*r, admGetRecord(window));
  if (preset) {
    // The second preset overrides the names taken from the window. The side is then decided by
    // whether a server name is given, not by the record's onServer, so a preset needs no more than
    // its names.
    admPresetObjectRequest(*r, preset);
    r->info.onServer = preset->server[0] ? 1 : 0;
    copyName(r->file, 256, preset->object);
  }
  r->info.flags = ADM_OBJDLG_HIDE_LOCK;
  int result = 1;
  if (admObjectOpenDialog(&r->ofn)) {
    // Without an object type the result stays 1, so after the message the caller sees the same as
    // a cancelled dialog.
    if (r->info.objectType == 0) {
      admMessageBox(window, g_hMessageLib, IDS_NO_EDITOR_FOR_TYPE, 0, MB_ICONEXCLAMATION);
    } else {
      result = fetchChosen(*r, r->file, path, ADM_CLIENT_PATH_MAX + 1, temporary);
      if (result == 0) *onServer = r->info.onServer ? 1 : 0;
      // Filled only after a successful fetch, so a failure leaves the caller's earlier choice as
      // it was.
      if (result == 0 && choice) {
        choice->onServer = static_cast<unsigned>(*onServer);
        copyName(choice->server, sizeof choice->server, *onServer ? r->server : "");
        copyName(choice->application, sizeof choice->application, r->application);
        copyName(choice->database, sizeof choice->database, r->database);
        copyName(choice->object, sizeof choice->object, r->file);
      }
    }
  }
  memFree(r, __FILE__, __LINE__);
  return result;
}

namespace {
// Here kept means the name can be used, whether unchanged or replaced by a path. The caller treats
// the other two alike and gives up.
enum class ClientPath { kept, failed, tooLong };

// An object of the client list is named by application, database and name alone; the run
// hands client files to the local context, which takes their paths. A path stays as it is.
// The whole path goes to *whole; name takes it only when it fits size. A path past the
// client-path limit is refused with its message.
ClientPath clientObjectToPath(HWND owner, uint32_t type, const char* application, const char* database, char* name,
                              size_t size, std::string* whole) {
  whole->clear();
  // A name that is already a path, or one without an application to look it up by, passes through
  // unchanged.
  if (!name || !name[0] || !application || !application[0] || admTextFindChar(name, "\\")) {
    if (name) *whole = name;
    return ClientPath::kept;
  }
  char path[ADM_CLIENT_PATH_MAX + 1];
  const int found = admClientObjectPath(type, application, database ? database : "", name, path, sizeof path, owner);
  if (found == ADM_CLIENT_PATH_TOO_LONG) return ClientPath::tooLong;
  if (found != 0) return ClientPath::failed;
  *whole = path;
  if (strlen(path) < size) strcpy(name, path);
  return ClientPath::kept;
}

// The client paths of the chosen objects: fileName (when given) gets the one path, paths (when
// given) the whole path of each entry. A choice through the file dialog keeps the paths it
// gave; names of the client list become the client library's paths.
bool selectedClientPaths(const AdmDialogRequest& r, HWND owner, char* fileName, uint32_t* count,
                         AdmObjectListEntry** list, std::vector<std::string>* paths) {
  std::vector<std::string> chosen;
  const bool fromFileDialog = admChosenFilePaths(r.ofn, &chosen);
  if (fileName) {
    std::string whole;
    if (clientObjectToPath(owner, r.info.objectType, r.application, r.database, fileName, ADM_CLIENT_PATH_MAX + 1,
                           &whole) != ClientPath::kept)
      return false;
  }
  if (!count || !list || !*list) return true;
  // The dialog's paths stand for the entries only when both counts agree, as they are matched by
  // position. Otherwise each entry is resolved on its own.
  if (fromFileDialog && chosen.size() == *count) {
    if (paths) *paths = chosen;
    return true;
  }
  for (uint32_t i = 0; i < *count; ++i) {
    AdmObjectListEntry& e = (*list)[i];
    // Application and database are taken as a pair. An entry with its own application keeps its
    // own database even if that is empty; one without takes both from the request.
    const char* app = e.application[0] ? e.application : r.application;
    const char* db = e.application[0] ? e.database : r.database;
    std::string whole;
    if (clientObjectToPath(owner, e.objectType ? e.objectType : r.info.objectType, app, db, e.name, sizeof e.name,
                           &whole) != ClientPath::kept)
      return false;
    // Each entry adds one element, even an empty one, so that paths and the list keep the same
    // index.
    if (paths) paths->push_back(whole);
  }
  return true;
}

// The chooser of data-source and rules files; names that are given preset the dialog.
// fileName holds ADM_CLIENT_PATH_MAX + 1 characters.
int selectFiles(HWND owner, HWND window, const int* filters, int filterCount, int titleId, int serverTitleId,
                int clientTitleId, bool multiple, char* server, char* application, char* database,
                char* fileName, uint32_t* fileType, uint32_t* count, AdmObjectListEntry** list,
                std::vector<std::string>* paths) {
  if (paths) paths->clear();
  AdmDialogRequest* r = static_cast<AdmDialogRequest*>(memAlloc(sizeof(AdmDialogRequest), __FILE__, __LINE__));
  if (!r) return 8;
  admInitObjectRequest(*r, owner, titleId, serverTitleId, clientTitleId);
  admBuildObjectFilter(r->filter, sizeof r->filter, filters, filterCount);
  r->ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
  if (multiple) r->ofn.Flags |= OFN_ALLOWMULTISELECT | OFN_EXPLORER;
  admPresetObjectRequest(*r, admGetRecord(window));
  // A given server name moves the dialog to the server side. With none, the side taken from the
  // window's record remains.
  if (server && server[0]) {
    copyName(r->server, sizeof r->server, server);
    r->info.onServer = 1;
  }
  if (application && application[0]) copyName(r->application, sizeof r->application, application);
  if (database && database[0]) copyName(r->database, sizeof r->database, database);
  if (fileName && fileName[0]) copyName(r->file, ADM_CLIENT_PATH_MAX + 1, fileName);
  r->info.flags = ADM_OBJDLG_HIDE_LOCK;
  int result = 1;
  if (admObjectOpenDialog(&r->ofn)) {
    result = 0;
    // The caller's buffers must hold 31, 9 and 9 characters. An empty server name on return marks
    // a client choice.
    if (server) copyName(server, 31, r->info.onServer ? r->server : "");
    if (application) copyName(application, 9, r->application);
    if (database) copyName(database, 9, r->database);
    // Tested before copying, because copyName would cut a long path without notice and leave the
    // name of another file.
    if (fileName && !admClientPathFits(r->file, owner)) result = 6;
    else if (fileName) copyName(fileName, ADM_CLIENT_PATH_MAX + 1, r->file);
    if (fileType) *fileType = r->info.objectType;
    if (count && list) {
      *count = r->info.multiCount;
      *list = r->info.multiList;
      // The list now belongs to the caller. Clearing it here keeps the release below from freeing
      // it a second time; when no list was asked for, that release frees it.
      r->info.multiList = nullptr;
      r->info.multiCount = 0;
    }
    // Runs after the names are handed over, since it rewrites the caller's file name and list
    // entries in place. For a server choice it is skipped and paths stays empty.
    if (result == 0 && !r->info.onServer && !selectedClientPaths(*r, owner, fileName, count, list, paths))
      result = 6;
  }
  admFreeObjectList(&r->info.multiList, &r->info.multiCount);
  memFree(r, __FILE__, __LINE__);
  return result;
}

// The callers pass the number of entries as a plain 5, which has to change along with this list.
const int kDataFilters[] = {IDS_FILTER_TEXT, IDS_FILTER_XLS, IDS_FILTER_WK1, IDS_FILTER_WK3, IDS_FILTER_WK4};
}  // namespace

// The text already in the name buffers presets the dialog, so they must hold valid strings on
// entry, even if empty.
int admSelectDataFile(HWND owner, HWND window, char* server, char* application, char* database, char* fileName,
                      uint32_t* fileType) {
  return selectFiles(owner, window, kDataFilters, 5, IDS_LOAD_TITLE, IDS_LOAD_SERVER_SIDE, IDS_LOAD_CLIENT_SIDE,
                     false, server, application, database, fileName, fileType, nullptr, nullptr, nullptr);
}

int admSelectRulesFile(HWND owner, HWND window, char* server, char* application, char* database, char* fileName,
                       uint32_t* fileType) {
  const int filter = IDS_FILTER_RULES;
  // Emptying the names stops old contents from being taken as presets, so the dialog starts from
  // the window's record. They also stay empty when the user cancels.
  if (server) server[0] = '\0';
  if (application) application[0] = '\0';
  if (database) database[0] = '\0';
  if (fileName) fileName[0] = '\0';
  return selectFiles(owner, window, &filter, 1, IDS_RULES_TITLE, IDS_COPY_SERVER_SIDE, IDS_COPY_CLIENT_SIDE, false,
                     server, application, database, fileName, fileType, nullptr, nullptr, nullptr);
}

int admSelectLoadFiles(HWND owner, HWND window, char* server, char* application, char* database, uint32_t* count,
                       AdmObjectListEntry** list, std::vector<std::string>* paths) {
  if (server) server[0] = '\0';
  if (application) application[0] = '\0';
  if (database) database[0] = '\0';
  // No single file name is passed: the choice comes back through the list and paths, and the list
  // is the caller's to free.
  return selectFiles(owner, window, kDataFilters, 5, IDS_LOAD_TITLE, IDS_LOAD_SERVER_SIDE, IDS_LOAD_CLIENT_SIDE, true,
                     server, application, database, nullptr, nullptr, count, list, paths);
}

// The same chooser under a second name, with the same results and ownership.
int admSelectDataFiles(HWND owner, HWND window, char* server, char* application, char* database, uint32_t* count,
                       AdmObjectListEntry** list, std::vector<std::string>* paths) {
  return admSelectLoadFiles(owner, window, server, application, database, count, list, paths);
}
