// Query files: the temporary names and the client folder, the files and server objects a
// worksheet's query is written to and read from, its lock, and the worksheet's open, save,
// save-as and close.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "qorapin.h"
#include "rqd_designer.h"
#include "rqd_hold.h"
#include "rqd_querydialog.h"
#include "rqd_queryfile.h"
#include "rqd_olderimport.h"
#include "rqd_querytree.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

int GetClientFolder(char* buffer, size_t size) {
  if (!buffer || size < 8) return 1;
  char root[1024];
  DWORD n = GetEnvironmentVariableA("VAREZIVAD", root, sizeof root);
  if (n == 0 || n >= sizeof root) return 1;
  size_t length = n;
  if (root[length - 1] == '\\') --length;
  static const char kClient[] = "\\client";
  // No cut root: the folder would be another one.
  if (length + sizeof kClient > size) return 1;
  memcpy(buffer, root, length);
  memcpy(buffer + length, kClient, sizeof kClient);
  if (!CreateDirectoryA(buffer, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    DWORD attributes = GetFileAttributesA(buffer);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
  }
  return 0;
}

// Each name is claimed by creating its file exclusively, so two processes never share one;
// the search starts after the last name this process took, so a folder of many old files
// is not probed from the start each time.
char* MakeTempFileName(char* buffer) {
  if (!buffer) return nullptr;
  buffer[0] = '\0';
  char folder[RQD_TEMP_NAME_SIZE];
  DWORD n = GetEnvironmentVariableA("TEMP", folder, sizeof folder);
  if (n >= sizeof folder) return nullptr;
  if (n == 0 && GetClientFolder(folder, sizeof folder) != 0) return nullptr;
  size_t length = strlen(folder);
  if (length && folder[length - 1] == '\\') folder[--length] = '\0';
  static unsigned next = 0;
  for (unsigned i = 0; i < 99999; ++i) {
    unsigned number = (next + i) % 99999;
    int written = snprintf(buffer, RQD_TEMP_NAME_SIZE, "%s\\QOR%.5u.TMP", folder, number);
    if (written < 0 || written >= RQD_TEMP_NAME_SIZE) break;
    HANDLE file = CreateFileA(buffer, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      next = number + 1;
      return buffer;
    }
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) break;
  }
  buffer[0] = '\0';
  return nullptr;
}

namespace {

QORHINST Instance() { return g_rqdDesigner ? static_cast<QORHINST>(g_rqdDesigner->m_hQorInst) : 0; }

// A fixed field's text up to its first zero or its end.
std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

bool OnServer(const QueryLocation& at) { return at.application[0] || at.database[0]; }

bool SameObject(const QueryLocation& a, const QueryLocation& b) {
  return memcmp(a.application, b.application, sizeof a.application) == 0 &&
         memcmp(a.database, b.database, sizeof a.database) == 0 && memcmp(a.name, b.name, sizeof a.name) == 0;
}

// The server calls on a location's object, its names as texts.
struct ObjectNames {
  explicit ObjectNames(const QueryLocation& at)
      : application(Field(at.application, sizeof at.application)),
        database(Field(at.database, sizeof at.database)),
        name(Field(at.name, sizeof at.name)) {}
  std::string application, database, name;
};

// The object's lock: whether it exists (a status, 0 when it does) and who holds it.
QORSTS ObjectLock(QORHCTX context, uint32_t type, const ObjectNames& n, bool* locked, std::string* user) {
  QOROBJINFO* info = nullptr;
  QORSTS status = QorGetObjectInfo(context, type, n.application.c_str(), n.database.c_str(), n.name.c_str(), &info);
  *locked = false;
  if (user) user->clear();
  if (status == 0 && info) {
    *locked = info->locked != 0;
    if (user) *user = Field(info->user, sizeof info->user);
  }
  if (info) QorFree(Instance(), info);
  return status;
}

bool NoObjectYet(QORSTS status) { return status == QOR_STS_NO_OBJECT || status == QOR_STS_NO_OBJECT2; }

// The context's user and active names; empty texts when there is none.
struct ActiveNames {
  explicit ActiveNames(unsigned long context) {
    QORACTIVEEX* active = nullptr;
    if (QorGetActiveEx(static_cast<QORHCTX>(context), &active) == 0 && active) {
      user = Field(active->user, sizeof active->user);
      server = Field(active->server, sizeof active->server);
      application = Field(active->application, sizeof active->application);
      database = Field(active->database, sizeof active->database);
    }
    if (active) QorFree(Instance(), active);
  }
  std::string user, server, application, database;
};

// Whether another worksheet holds the lock of the object at `at` for the same user on the
// same server: the server keeps one lock per user, so it stays while any sheet holds it.
bool LockHeldElsewhere(const CRQDWorksheetNode* sheet, const QueryLocation& at, unsigned long context) {
  if (at.objectType != RQD_OBJECT_QUERY || !OnServer(at)) return false;
  std::string user, server;
  bool known = false;
  for (const CRQDWorksheetNode* other : CRQDWorksheetNode::Live()) {
    if (other == sheet || !other->m_locked || other->m_location.objectType != RQD_OBJECT_QUERY ||
        !SameObject(other->m_location, at))
      continue;
    if (!known) {
      const ActiveNames mine(context);
      user = mine.user;
      server = mine.server;
      known = true;
    }
    const ActiveNames theirs(other->m_sheet.m_hContext);
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, user.c_str(), -1, theirs.user.c_str(), -1) == CSTR_EQUAL &&
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, server.c_str(), -1, theirs.server.c_str(), -1) == CSTR_EQUAL)
      return true;
  }
  return false;
}

// The sheet lets go of its lock of the object at `at`; the server's lock goes only with
// the last sheet that held it.
void ReleaseSheetLock(const CRQDWorksheetNode* sheet, const QueryLocation& at, unsigned long context) {
  if (LockHeldElsewhere(sheet, at, context)) return;
  const ObjectNames n(at);
  QorUnlockObject(static_cast<QORHCTX>(context), RQD_OBJECT_QUERY, n.application.c_str(), n.database.c_str(),
                  n.name.c_str());
}

BOOL WriteAll(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

QueryFileHandle* NewHandle(uint32_t writing, uint32_t lock) {
  QueryFileHandle* handle = new (std::nothrow) QueryFileHandle();
  if (handle) {
    handle->writing = writing;
    handle->lock = lock;
  }
  return handle;
}

// Whether the path is a temporary file of ours (deleted with the handle) rather than the
// user's own query file read in place.
bool IsTemporary(const QueryFileHandle* handle) { return handle->temporary != 0; }

HANDLE FileOf(const QueryFileHandle* handle) { return static_cast<HANDLE>(handle->file); }

bool CloseFile(QueryFileHandle* handle) {
  bool ok = true;
  if (handle->file) ok = CloseHandle(FileOf(handle)) != 0;
  handle->file = nullptr;
  return ok;
}

// Every byte of the file; false when it cannot be read whole.
bool ReadAll(HANDLE file, std::vector<uint8_t>* bytes) {
  bytes->clear();
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart > 0x7FFFFFFF) return false;
  bytes->resize(static_cast<size_t>(size.QuadPart));
  DWORD done = 0;
  return bytes->empty() ||
         (ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &done, nullptr) && done == bytes->size());
}

// A local query is replaced only by a whole new file: written beside the old one first.
int ReplaceLocalFile(const char* from, const std::string& target) {
  const std::string partial = target + ".new";
  HANDLE in = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return RQD_FILE_NOT_OPENED;
  HANDLE out = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = out != INVALID_HANDLE_VALUE;
  static char piece[64 * 1024];
  while (ok) {
    DWORD got = 0;
    if (!ReadFile(in, piece, sizeof piece, &got, nullptr)) ok = false;
    else if (got == 0) break;
    else ok = g_rqdWriteQueryBytes(out, piece, got) != FALSE;
  }
  CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) ok = CloseHandle(out) && ok;
  if (ok) ok = MoveFileExA(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) DeleteFileA(partial.c_str());
  return ok ? RQD_FILE_OK : RQD_FILE_NOT_OPENED;
}

// The object goes to the server only as a whole file. The lock stays with the worksheet:
// an unlocked object is locked first (and let go again when the put fails), a new one
// once it is stored.
QORSTS PutQueryObject(QORHCTX context, const QueryLocation& at, const QueryFileHandle* handle) {
  const ObjectNames n(at);
  bool locked = false;
  QORSTS status = 0;
  bool tookLock = false, created = false;
  if (handle->lock == 0) {
    status = ObjectLock(context, RQD_OBJECT_QUERY, n, &locked, nullptr);
    if (status == 0 && !locked) {
      status = QorLockObject(context, RQD_OBJECT_QUERY, n.application.c_str(), n.database.c_str(), n.name.c_str());
      tookLock = status == 0;
    } else if (NoObjectYet(status)) {
      status = 0;
      created = true;
    }
  }
  if (status != 0) return status;
  status = QorPutObject(context, RQD_OBJECT_QUERY, n.application.c_str(), n.database.c_str(), n.name.c_str(),
                        handle->path, 0);
  if (status != 0 && tookLock)
    QorUnlockObject(context, RQD_OBJECT_QUERY, n.application.c_str(), n.database.c_str(), n.name.c_str());
  if (status == 0 && created)
    QorLockObject(context, RQD_OBJECT_QUERY, n.application.c_str(), n.database.c_str(), n.name.c_str());
  return status;
}

// A text with its control characters shown as "?", so a message stays one readable line.
std::string Shown(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

int Message(UINT id, const std::string& text, int status, UINT type) {
  const CString format = rqdString(id);
  std::vector<char> message(format.GetLength() + text.size() + 32);
  snprintf(message.data(), message.size(), static_cast<const char*>(format), Shown(text).c_str(), status);
  return g_rqdTreeMessage(message.data(), type);
}

void SetDisplayName(CRQDWorksheetNode* sheet, const char* name, size_t size) {
  memset(sheet->m_displayName, 0, sizeof sheet->m_displayName);
  memcpy(sheet->m_displayName, name, strnlen(name, size < sizeof sheet->m_displayName ? size : sizeof sheet->m_displayName - 1));
}

// The fetched query waiting for its reading: opening and reading are two steps of the tree's
// open procedure, one straight after the other.
struct PendingRead {
  CRQDWorksheetNode* sheet = nullptr;
  QueryFileHandle* handle = nullptr;
};
PendingRead g_pendingRead;

void DropPendingRead() {
  if (g_pendingRead.handle) DiscardQueryFile(g_pendingRead.handle);
  g_pendingRead = PendingRead();
}

// The location dialog over the sheet's context: the server side while the context has a
// server, the client side otherwise.
INT_PTR rqdLocationDialog(CRQDWorksheetNode* sheet, UINT mode, QueryLocation* at, UINT* lock, char* name) {
  const unsigned long context = sheet->m_sheet.m_hContext;
  const ActiveNames active(context);
  const UINT serverContext = active.server.empty() ? 0 : static_cast<UINT>(context);
  CWnd* parent = sheet->m_treeView ? sheet->m_treeView->FrameWindow() : nullptr;
  CQueryObjectDialog dialog(at, mode, lock, active.application.c_str(), active.database.c_str(), active.server.c_str(),
                            active.user.c_str(), serverContext, name, parent, 0);
  return dialog.DoModal();
}

BOOL rqdWriteBytes(HANDLE file, const void* data, DWORD size) { return WriteAll(file, data, size); }

// Saves to the current location or, for save-as, a new, older or never saved query, to one
// the dialog chooses. Nothing changes until the new file or object is whole in its place.
int SaveSheetQuery(CRQDWorksheetNode* sheet, bool asNew) {
  const unsigned long context = sheet->m_sheet.m_hContext;
  const ActiveNames active(context);
  const QueryLocation before = sheet->m_location;
  char beforeName[sizeof sheet->m_displayName];
  memcpy(beforeName, sheet->m_displayName, sizeof beforeName);
  const BOOL beforeLocked = sheet->m_locked;
  const CString beforeUser = sheet->m_lockUser;
  if (asNew || !before.name[0] || before.objectType == RQD_OBJECT_OLD_QUERY) {
    sheet->m_previousLocation = sheet->m_location;
    memcpy(sheet->m_previousDisplayName, sheet->m_displayName, sizeof sheet->m_displayName);
    QueryLocation at = sheet->m_location;
    at.objectType = RQD_OBJECT_QUERY;
    if (!at.context) at.context = static_cast<uint32_t>(context);
    UINT lock = 1;
    char name[RQD_QUERY_NAME_SIZE] = {};
    memcpy(name, at.name, sizeof at.name - 1);
    CRQDNodeHold hold(sheet);
    const INT_PTR chosen = g_rqdChooseQueryLocation(sheet, 0, &at, &lock, name);
    if (!hold.Alive() || chosen != IDOK) return RQD_SAVE_CANCELLED;
    at.objectType = RQD_OBJECT_QUERY;
    sheet->m_location = at;
    SetDisplayName(sheet, at.name, sizeof at.name);
  } else if (OnServer(before)) {
    bool locked = false;
    const QORSTS status = ObjectLock(static_cast<QORHCTX>(context), RQD_OBJECT_QUERY, ObjectNames(before), &locked, nullptr);
    if (status == 0 && !locked) {
      CRQDNodeHold hold(sheet);
      const int answer = g_rqdTreeMessage(rqdString(IDS_RQD_QL_OVERWRITE), MB_YESNO | MB_ICONQUESTION);
      if (!hold.Alive() || answer != IDYES) return RQD_SAVE_CANCELLED;
    }
  }
  QueryFileHandle* handle = nullptr;
  int status = sheet->WriteQueryFile(&handle, context);
  if (status == RQD_FILE_OK) status = CommitQueryFile(static_cast<uint32_t>(context), &sheet->m_location, handle);
  if (status != RQD_FILE_OK) {
    sheet->m_location = before;
    memcpy(sheet->m_displayName, beforeName, sizeof beforeName);
    sheet->m_locked = beforeLocked;
    sheet->m_lockUser = beforeUser;
    sheet->UpdateTitle();
    if (status != RQD_FILE_REFUSED)
      Message(IDS_RQD_QUERY_NOT_SAVED, Field(sheet->m_displayName, sizeof sheet->m_displayName), status,
              MB_OK | MB_ICONSTOP);
    return RQD_SAVE_FAILED;
  }
  const QueryLocation& now = sheet->m_location;
  // The object left behind is let go only now that the query stands in its new place.
  if (beforeLocked && OnServer(before) && before.objectType == RQD_OBJECT_QUERY &&
      (!OnServer(now) || !SameObject(before, now))) {
    ReleaseSheetLock(sheet, before, before.context ? before.context : context);
  }
  sheet->m_locked = OnServer(now) ? TRUE : FALSE;
  sheet->m_lockUser = OnServer(now) ? active.user.c_str() : "";
  sheet->m_modified = FALSE;
  sheet->UpdateTitle();
  return RQD_SAVE_DONE;
}

int rqdSaveQuery(CRQDWorksheetNode* sheet) { return sheet->SaveQuery(); }
int rqdSaveQueryAs(CRQDWorksheetNode* sheet) { return sheet->SaveQueryAs(); }
int rqdSaveScript(CRQDWorksheetNode* sheet) { return sheet->SaveReportScript(); }
int rqdOpenQuery(CRQDWorksheetNode* sheet, BOOL fromCommand, BOOL lock, const QueryLocation* at) {
  return sheet->OpenQuery(fromCommand, at, lock);
}
BOOL rqdReadQuery(CRQDWorksheetNode* sheet) { return sheet->ReadQuery(); }
void rqdCloseQuery(CRQDWorksheetNode* sheet) { sheet->CloseQuery(); }

// The skeleton with the database's dimensions laid out, then the query's new name.
BOOL rqdMakeNewQuery(CRQDWorksheetNode* sheet) {
  if (!sheet->m_treeView || !sheet->m_treeItem) return FALSE;
  sheet->m_treeView->BuildQuerySkeleton(sheet, sheet->m_treeItem);
  sheet->NewQuery();
  return TRUE;
}

// New queries are numbered across every sheet of the process.
unsigned g_rqdNewQueryNumber = 0;

}  // namespace

INT_PTR (*g_rqdChooseQueryLocation)(CRQDWorksheetNode*, UINT, QueryLocation*, UINT*, char*) = rqdLocationDialog;
BOOL (*g_rqdWriteQueryBytes)(HANDLE, const void*, DWORD) = rqdWriteBytes;
BOOL (*g_rqdReadOlderQuery)(CRQDWorksheetNode*, const uint8_t*, size_t) = rqdImportOlderQuery;

// A query object this composer locked is unlocked while the sheet's context works; the
// lock flag says whether it was ours.
void rqdUnlockQuery(CRQDWorksheetNode* sheet) {
  if (!sheet || !sheet->m_locked) return;
  const QueryLocation& at = sheet->m_location;
  const QORHCTX context = static_cast<QORHCTX>(sheet->m_sheet.m_hContext);
  if (at.objectType == RQD_OBJECT_QUERY && OnServer(at) && QorValidateHCtx(context) == 0)
    ReleaseSheetLock(sheet, at, sheet->m_sheet.m_hContext);
  sheet->m_locked = FALSE;
  sheet->m_lockUser.Empty();
}

// ---- the file operations

int WriteQueryRecord(void* file, const uint8_t* record) {
  const uint16_t tag = static_cast<uint16_t>(record[0] | (record[1] << 8));
  const size_t size = rqdRecordPayloadSize(tag);
  if (!g_rqdWriteQueryBytes(static_cast<HANDLE>(file), record, 2)) return 2;
  if (size == 0) return 1;
  return g_rqdWriteQueryBytes(static_cast<HANDLE>(file), record + 2, static_cast<DWORD>(size)) ? 0 : 2;
}

int ReadQueryRecord(void* file, uint8_t* buffer) {
  DWORD got = 0;
  if (!ReadFile(static_cast<HANDLE>(file), buffer, 2, &got, nullptr) || got != 2) return 1;
  const size_t size = rqdRecordPayloadSize(static_cast<uint16_t>(buffer[0] | (buffer[1] << 8)));
  if (size == 0) return 1;
  return ReadFile(static_cast<HANDLE>(file), buffer + 2, static_cast<DWORD>(size), &got, nullptr) && got == size ? 0 : 1;
}

int CreateTempQueryFile(QueryFileHandle** out) {
  *out = nullptr;
  QueryFileHandle* handle = NewHandle(1, 0);
  if (!handle) return RQD_FILE_NO_HANDLE;
  if (!MakeTempFileName(handle->path)) {
    delete handle;
    return RQD_FILE_NO_TEMP_NAME;
  }
  handle->temporary = 1;
  HANDLE file = CreateFileA(handle->path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DeleteFileA(handle->path);
    delete handle;
    return RQD_FILE_NOT_OPENED;
  }
  handle->file = file;
  *out = handle;
  return RQD_FILE_OK;
}

// A local file is read in place, so it is never taken for a temporary file and deleted.
int OpenQueryFile(const char* user, const QueryLocation* at, uint32_t* lock, QueryFileHandle** out) {
  *out = nullptr;
  const bool server = OnServer(*at);
  QueryFileHandle* handle = NewHandle(0, server ? *lock : 0);
  if (!handle) return RQD_FILE_NO_HANDLE;
  if (!server) {
    memcpy(handle->path, at->name, sizeof handle->path - 1);
    *lock = 0;
  } else {
    const QORHCTX context = static_cast<QORHCTX>(at->context);
    const ObjectNames n(*at);
    uint32_t request = at->objectType == RQD_OBJECT_OLD_QUERY ? 0 : *lock;
    if (request) {
      bool locked = false;
      std::string holder;
      if (ObjectLock(context, at->objectType, n, &locked, &holder) == 0 && locked && user &&
          CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, holder.c_str(), -1, user, -1) == CSTR_EQUAL)
        request = 0;
    }
    if (!MakeTempFileName(handle->path)) {
      delete handle;
      return RQD_FILE_NO_TEMP_NAME;
    }
    handle->temporary = 1;
    const QORSTS status = QorGetObject(context, at->objectType, n.application.c_str(), n.database.c_str(),
                                       n.name.c_str(), handle->path, static_cast<uint16_t>(request));
    if (status != 0) {
      DeleteFileA(handle->path);
      delete handle;
      return static_cast<int>(status);
    }
    handle->lock = request;
    *lock = request;
  }
  HANDLE file = CreateFileA(handle->path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (IsTemporary(handle)) DeleteFileA(handle->path);
    delete handle;
    return RQD_FILE_NOT_OPENED;
  }
  handle->file = file;
  *out = handle;
  return RQD_FILE_OK;
}

int CommitQueryFile(uint32_t context, QueryLocation* at, QueryFileHandle* handle) {
  if (!handle) return RQD_FILE_NO_HANDLE;
  int status = CloseFile(handle) ? RQD_FILE_OK : RQD_FILE_NOT_OPENED;
  if (handle->writing && status == RQD_FILE_OK) {
    if (OnServer(*at)) {
      at->context = context;
      status = static_cast<int>(PutQueryObject(static_cast<QORHCTX>(context), *at, handle));
    } else if (at->name[0]) {
      status = ReplaceLocalFile(handle->path, Field(at->name, sizeof at->name));
    }
  }
  if (IsTemporary(handle)) DeleteFileA(handle->path);
  delete handle;
  return status;
}

void DiscardQueryFile(QueryFileHandle* handle) {
  if (!handle) return;
  CloseFile(handle);
  if (IsTemporary(handle)) DeleteFileA(handle->path);
  delete handle;
}

// ---- the worksheet's query

int CRQDWorksheetNode::WriteQueryFile(QueryFileHandle** out, unsigned long context) {
  *out = nullptr;
  const ActiveNames active(context);
  RqdFileQuery query;
  rqdDescribeQuery(this, &query);
  query.server = active.server;
  query.application = active.application;
  query.database = active.database;
  std::vector<uint8_t> bytes;
  std::string item;
  if (!rqdEncodeQuery(query, &bytes, &item)) {
    Message(IDS_RQD_QUERY_TEXT_TOO_LONG, item, 0, MB_OK | MB_ICONSTOP);
    return RQD_FILE_REFUSED;
  }
  QueryFileHandle* handle = nullptr;
  const int status = CreateTempQueryFile(&handle);
  if (status != RQD_FILE_OK) return status;
  if (!g_rqdWriteQueryBytes(FileOf(handle), bytes.data(), static_cast<DWORD>(bytes.size()))) {
    DiscardQueryFile(handle);
    return RQD_FILE_NOT_OPENED;
  }
  *out = handle;
  return RQD_FILE_OK;
}

int CRQDWorksheetNode::OpenQuery(BOOL showDialog, const QueryLocation* given, BOOL lock) {
  const unsigned long context = m_sheet.m_hContext;
  const ActiveNames active(context);
  memcpy(m_previousDisplayName, m_displayName, sizeof m_displayName);
  UINT request = 1;
  QueryLocation at = {};
  if (showDialog || !given) {
    at = m_location;
    at.objectType = RQD_OBJECT_QUERY;
    at.context = static_cast<uint32_t>(context);
    char name[RQD_QUERY_NAME_SIZE] = {};
    CRQDNodeHold hold(this);
    const INT_PTR chosen = g_rqdChooseQueryLocation(this, 1, &at, &request, name);
    if (!hold.Alive() || chosen != IDOK) return RQD_OPEN_CANCELLED;
  } else {
    at = *given;
    request = lock ? 1 : 0;
  }
  if (!at.context) at.context = static_cast<uint32_t>(context);
  if (at.objectType != RQD_OBJECT_QUERY && at.objectType != RQD_OBJECT_OLD_QUERY) {
    g_rqdTreeMessage(rqdString(IDS_RQD_INVALID_QUERY), MB_OK | MB_ICONEXCLAMATION);
    return RQD_OPEN_CANCELLED;
  }
  const QORHCTX ctx = static_cast<QORHCTX>(at.context);
  const ObjectNames n(at);
  const bool same = OnServer(at) && OnServer(m_location) && at.objectType == RQD_OBJECT_QUERY &&
                    m_location.objectType == RQD_OBJECT_QUERY && at.context == m_location.context &&
                    SameObject(at, m_location);
  if (same && !m_modified) {
    // The query in the tree is the one on the server: only its lock follows the request.
    if (m_locked && !request) {
      ReleaseSheetLock(this, at, at.context);
      m_locked = FALSE;
      m_lockUser.Empty();
    } else if (!m_locked && request) {
      const QORSTS status = QorLockObject(ctx, RQD_OBJECT_QUERY, n.application.c_str(), n.database.c_str(), n.name.c_str());
      if (status == 0) {
        m_locked = TRUE;
        m_lockUser = active.user.c_str();
      } else {
        Message(IDS_RQD_QUERY_NOT_OPENED, n.name, static_cast<int>(status), MB_OK | MB_ICONSTOP);
      }
    }
    return RQD_OPEN_KEPT;
  }
  if (same && m_locked && !request) {
    ReleaseSheetLock(this, at, at.context);
    m_locked = FALSE;
    m_lockUser.Empty();
  }
  uint32_t asked = request;
  QueryFileHandle* handle = nullptr;
  const int status = OpenQueryFile(active.user.c_str(), &at, &asked, &handle);
  if (status != RQD_FILE_OK) {
    Message(IDS_RQD_QUERY_NOT_OPENED, Field(at.name, sizeof at.name), status, MB_OK | MB_ICONSTOP);
    return status;
  }
  DropPendingRead();
  g_pendingRead.sheet = this;
  g_pendingRead.handle = handle;
  m_location = at;
  SetDisplayName(this, at.name, sizeof at.name);
  // An object this user held already is fetched without asking for the lock again.
  if (request && OnServer(at) && at.objectType == RQD_OBJECT_QUERY) {
    m_locked = TRUE;
    m_lockUser = active.user.c_str();
  } else if (!same) {
    // The lock of another object is the open procedure's to release.
    m_locked = FALSE;
    m_lockUser.Empty();
  }
  m_modified = FALSE;
  UpdateTitle();
  return RQD_FILE_OK;
}

BOOL CRQDWorksheetNode::ReadQuery() {
  if (g_pendingRead.sheet != this || !g_pendingRead.handle) return FALSE;
  QueryFileHandle* handle = g_pendingRead.handle;
  g_pendingRead = PendingRead();
  std::vector<uint8_t> bytes;
  const bool whole = ReadAll(FileOf(handle), &bytes);
  DiscardQueryFile(handle);
  if (!whole) {
    Message(IDS_RQD_QUERY_NOT_OPENED, Field(m_location.name, sizeof m_location.name), RQD_FILE_NOT_OPENED,
            MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  if (m_location.objectType == RQD_OBJECT_OLD_QUERY) return g_rqdReadOlderQuery(this, bytes.data(), bytes.size());
  if (m_location.objectType != RQD_OBJECT_QUERY) {
    g_rqdTreeMessage(rqdString(IDS_RQD_INVALID_QUERY), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  m_damagedFilter = FALSE;
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  long outline = 0;
  if (m_sheet.GetOutline(&outline) == RQD_OUTLINE_STS_SERVER) {
    SetCursor(previous);
    return FALSE;
  }
  RqdFileQuery query;
  RqdDecodeNotes notes;
  if (rqdDecodeQuery(bytes.data(), bytes.size(), &query, &notes) == RQD_DECODE_NOT_QUERY) {
    SetCursor(previous);
    return g_rqdReadOlderQuery(this, bytes.data(), bytes.size());
  }
  rqdBuildQueryTree(this, query);
  m_damagedFilter = notes.damagedFilter ? TRUE : FALSE;
  SetCursor(previous);
  if (m_treeView) ::InvalidateRect(m_treeView->m_hWnd, nullptr, TRUE);
  if (m_damagedFilter) g_rqdTreeMessage(rqdString(IDS_RQD_DAMAGED_FILTER), MB_OK | MB_ICONEXCLAMATION);
  return TRUE;
}

int CRQDWorksheetNode::SaveQuery() { return SaveSheetQuery(this, false); }

int CRQDWorksheetNode::SaveQueryAs() { return SaveSheetQuery(this, true); }

void CRQDWorksheetNode::CloseQuery() {
  if (g_pendingRead.sheet == this) DropPendingRead();
  rqdUnlockQuery(this);
  ClearQuery();
}

void CRQDWorksheetNode::ClearQuery() {
  memset(&m_location, 0, sizeof m_location);
  memset(&m_previousLocation, 0, sizeof m_previousLocation);
  memset(m_displayName, 0, sizeof m_displayName);
  memset(m_previousDisplayName, 0, sizeof m_previousDisplayName);
  m_modified = FALSE;
  m_locked = FALSE;
  m_server.Empty();
  m_application.Empty();
  m_database.Empty();
  m_lockUser.Empty();
  UpdateTitle();
}

void CRQDWorksheetNode::NewQuery() {
  m_modified = FALSE;
  snprintf(m_displayName, sizeof m_displayName, "%s%u", static_cast<const char*>(rqdString(IDS_RQD_NEW_QUERY)),
           ++g_rqdNewQueryNumber);
  UpdateTitle();
}

RqdQueryFileCalls g_rqdQueryFiles = {rqdSaveQuery,    rqdSaveQueryAs, rqdSaveScript, rqdCloseQuery,
                                     rqdMakeNewQuery, rqdOpenQuery,   rqdReadQuery};
