/*
 * Carries out the server work for one database: connecting, checking access, locking, and moving
 * its partition definition between the server and a local file. A definition comes down through
 * GetRegionObject or is created by NewRgnObj, lives in the file named by fileLink_, goes back
 * through PutRegionObject, and is cleaned up by RemoveFileLink. These steps share the connection
 * context_, the open file handle defFile_ and holdsLock_, which records a lock taken through this
 * object. The client library reports success as 0, while the int methods here turn that into 1.
 * Calls that work on the active database run MakeActive first, and blocks the library returns go
 * back through FreeApiBlock.
 */
#include "tqor_cube.h"

#include <cstddef>
#include <cstring>

#include "adm_platform.h"
#include "framework.h"
#include "tqor_api.h"
#include "tqor_console.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_regionmap.h"
#include "tqor_report.h"

// The client library's records as the module reads them.
static_assert(sizeof(QOROBJINFO) == 89, "object information record");
// These records are read in place from library memory. If packing or a field changed, the build
// stops here instead of the lock flag at byte 35 or the holder at byte 36 being read from the
// wrong place.
static_assert(offsetof(QOROBJINFO, locked) == 35 && offsetof(QOROBJINFO, user) == 36, "lock flag and holder");
static_assert(offsetof(QORDBACCESS, maxAccess) == 51, "access mask of a database access record");
static_assert(offsetof(QORAPPINFO, status) == 40, "load state of an application");
static_assert(sizeof(QORDBNAME) == 18, "database list entry");

namespace {

const uint32_t kPartitionObject = QOR_OBJ_PARTITION;

// A field filled to its full width may have no terminating zero, so the length is bounded: 8 used
// bytes in a field of 8 give 8 characters.
CString fixedText(const char* field, size_t width) { return CString(field, static_cast<int>(strnlen(field, width))); }

}  // namespace

TQorLogin::~TQorLogin() {
  if (!password_.IsEmpty()) {
    // The characters are overwritten in the string's buffer before it is released, and
    // ReleaseBuffer(0) then leaves an empty string.
    char* text = password_.GetBuffer(password_.GetLength());
    SecureZeroMemory(text, static_cast<size_t>(password_.GetLength()));
    password_.ReleaseBuffer(0);
  }
}

TQorCube::TQorCube(QORHCTX context, const CString& server, const CString& application, const CString& database)
    : TQorCubeBase(context, server, application, database) {}

TQorCube::~TQorCube() {
  delete login_;
  // A definition context that is still set is reported, not freed. Whoever obtained it has to
  // release it before the cube goes.
  if (defCtx_) TQorError(44, className, "~TQorCube()", GetPath());
  if (!fileLink_.IsEmpty()) DeleteFileA(fileLink_);
}

int TQorCube::IsOnServer(const CString& server) const { return NamesMatch(server_, server, TQOR_NAME_SERVER); }

void TQorCube::SetLogin(QORHCTX context, const CString& user, const CString& password) {
  context_ = context;
  // The new log-in is built before the old one is deleted, so arguments that refer to the old
  // one's text are still valid while they are used. If memory runs out, login_ becomes null and
  // the cube counts as having no log-in user.
  TQorLogin* fresh = new (std::nothrow) TQorLogin(user, password);
  delete login_;
  login_ = fresh;
}

// Lets a definition file be closed even when the cube has no server connection.
QORHCTX TQorCube::FileContext() const { return context_ ? context_ : TQorEnv::LocalContext(); }

// The block has to go back to the library instance that allocated it. Null is accepted, so callers
// can free after a failed call without a test.
void TQorCube::FreeApiBlock(void* block) const {
  TQorApi& api = tqorApi();
  if (block && api.QorFree) api.QorFree(*tqorConsole().apiInstance, block);
}

// Without a log-in no holder matches, so no lock is taken for the user's own.
bool TQorCube::IsLoginUser(const char* user) const {
  return login_ && NamesMatch(login_->GetUser(), user, TQOR_NAME_USER);
}

// Repeats until ConnectCube gives an end result: null means no connection, this cube means
// success. A different cube is reported as error 10, and the attempt starts again.
int TQorCube::Connect() {
  for (;;) {
    TQorCube* cube = g_qorEnv.ConnectCube(this, nullptr);
    if (!cube) return 0;
    if (cube == this) return 1;
    TQorError(10, className, "Connect()", GetPath());
  }
}

int TQorCube::MakeActive() {
  TQorApi& api = tqorApi();
  if (!context_ || !api.QorGetActive || !api.QorClearActive || !api.QorSetActive) return 0;
  AdmWaitCursor wait;
  char* application = nullptr;
  char* database = nullptr;
  uint16_t access = 0;
  // The library may have set one of the names even when the call fails, so both are freed on this
  // path too.
  if (api.QorGetActive(context_, &application, &database, &access) != 0) {
    FreeApiBlock(application);
    FreeApiBlock(database);
    return 0;
  }
  const bool same = application && database && NamesMatch(application, application_, TQOR_NAME_APPLICATION) &&
                    NamesMatch(database, database_, TQOR_NAME_DATABASE);
  FreeApiBlock(application);
  FreeApiBlock(database);
  // Skips the two server calls when the wanted database is already active. Otherwise the old one
  // is cleared before the new one is set.
  if (same) return 1;
  api.QorClearActive(context_);
  return api.QorSetActive(context_, application_, database_, &access) == 0 ? 1 : 0;
}

// Unlike MakeActive, sets the database without asking which one is active.
int TQorCube::SetActive() {
  TQorApi& api = tqorApi();
  if (!context_ || !api.QorSetActive) return 0;
  AdmWaitCursor wait;
  uint16_t access = 0;
  return api.QorSetActive(context_, application_, database_, &access) == 0 ? 1 : 0;
}

int TQorCube::GetDbAccess(uint16_t* access) {
  *access = 0;
  TQorApi& api = tqorApi();
  // The access value is already 0 here, so an early return leaves no stale mask. The return value
  // tells the cases apart: 0 means the query failed, 1 with a mask of 0 means the user has no
  // access.
  if (!login_ || !api.QorGetDatabaseAccess || !MakeActive()) return 0;
  uint16_t count = 0;
  QORDBACCESS* records = nullptr;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorGetDatabaseAccess(context_, login_->GetUser(), application_, database_, &count, &records);
  }
  // No access record means no access.
  if (st == 0 && records && count > 0) *access = records[0].maxAccess;
  FreeApiBlock(records);
  return st == 0 ? 1 : 0;
}

// Three outcomes: unknown when the query fails, granted when the mask shares a bit with
// kDesignerAccess, and denied after a message. The className parameter hides the member, so the
// message names the caller's class.
int TQorCube::CheckAccess(CWnd* owner, const char* className, const char* method) {
  uint16_t access = 0;
  if (!GetDbAccess(&access)) return TQOR_ACCESS_UNKNOWN;
  if (access & kDesignerAccess) return TQOR_ACCESS_GRANTED;
  TQorError::Confirm(owner, 7, className, method, GetPath());
  return TQOR_ACCESS_DENIED;
}

int TQorCube::IsApplicationLoaded() {
  TQorApi& api = tqorApi();
  if (!context_ || !api.QorGetApplicationInfo) return 0;
  QORAPPINFO* info = nullptr;
  QORSTS st;
  {
    // The inner block ends the wait cursor as soon as the server has answered.
    AdmWaitCursor wait;
    st = api.QorGetApplicationInfo(context_, application_, &info);
  }
  // Only status 2 counts as loaded. A failed query also gives 0, so 0 does not prove that the
  // application is unloaded.
  const int loaded = st == 0 && info && info->status == 2 ? 1 : 0;
  FreeApiBlock(info);
  return loaded;
}

int TQorCube::WaitForServer(int phase) {
  TQorConsole& console = tqorConsole();
  // Kept in a variable because the dialog must be closed with the same owner it was created with,
  // and the active window may change in between.
  HWND owner = GetActiveWindow();
  HWND dlg = console.createProgressDialog(owner);
  const QORSTS st = console.waitForServerProcess(context_, dlg, phase);
  // A dialog that could not be created does not stop the wait; there is just nothing to close.
  if (dlg) console.closeProgressDialog(owner, dlg);
  return st == 0 ? 1 : 0;
}

int TQorCube::GetPartitionList(CPtrList* maps, PartitionListQuery query) {
  TQorApi& api = tqorApi();
  if (!context_ || !api.QorPartitionGetList || !MakeActive()) return 0;
  uint16_t count = 0;
  PartitionListEntry* list = nullptr;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorPartitionGetList(context_, &query, &count, &list);
  }
  if (st != 0) {
    FreeApiBlock(list);
    return 0;
  }
  // Maps are appended to whatever the list already holds. If the third entry cannot be turned into
  // a map, the result is 0 but the first two stay in the list, so the caller has to deal with
  // them.
  for (uint16_t i = 0; i < count && list; ++i) {
    TQorRegionMap* map = TQorRegionMap::CreateFromListEntry(this, &list[i]);
    if (!map) {
      FreeApiBlock(list);
      return 0;
    }
    map->SetFromServerList(1);
    maps->AddTail(map);
  }
  FreeApiBlock(list);
  return 1;
}

// Callers must have checked that QorGetObjectInfo is present. The database name is passed twice,
// as the database and as the name of its partition object.
QORSTS TQorCube::FetchRgnObjInfo(QOROBJINFO** info) {
  AdmWaitCursor wait;
  return tqorApi().QorGetObjectInfo(context_, kPartitionObject, application_, database_, database_, info);
}

int TQorCube::GetRgnObjInfo(QOROBJINFO** info) {
  *info = nullptr;
  TQorApi& api = tqorApi();
  if (!api.QorGetObjectInfo || !MakeActive()) return 0;
  // On success the caller owns the record and returns it with FreeApiBlock.
  const QORSTS st = FetchRgnObjInfo(info);
  if (st == 0 && *info) return 1;
  FreeApiBlock(*info);
  *info = nullptr;
  if (st == QOR_STS_NO_OBJECT) {
    // No partition object yet: an object nobody locks.
    void* block = nullptr;
    if (!api.QorAlloc || api.QorAlloc(*tqorConsole().apiInstance, sizeof(QOROBJINFO), &block) != 0 || !block) {
      TQorError(3, className, "GetRgnObjInfo()", "");
      return 0;
    }
    // All zero means lock flag 0 and an empty holder name.
    memset(block, 0, sizeof(QOROBJINFO));
    *info = static_cast<QOROBJINFO*>(block);
    return 1;
  }
  TQorError(12, className, "GetRgnObjInfo()", GetPath());
  return 0;
}

int TQorCube::RgnObjExists(BOOL* exists) {
  *exists = FALSE;
  TQorApi& api = tqorApi();
  // Connects on demand, unlike GetRgnObjInfo, which depends on MakeActive finding a context.
  if (!context_ && !Connect()) return 0;
  if (!api.QorGetObjectInfo) return 0;
  QOROBJINFO* info = nullptr;
  const QORSTS st = FetchRgnObjInfo(&info);
  FreeApiBlock(info);
  if (st == 0) {
    *exists = TRUE;
    return 1;
  }
  // A missing object is a valid answer: the result is 1 and exists stays FALSE. Other failures are
  // reported and give 0.
  if (st == QOR_STS_NO_OBJECT) return 1;
  TQorError(12, className, "RgnObjExists()", GetPath());
  return 0;
}

// Gives 1 only for a locked object that the log-in user holds or whose database the user has some
// access to. A 0 covers a failed query, a missing object, no lock, and another's lock without
// access; exists is TRUE for the last two.
int TQorCube::IsRgnObjLocked(BOOL* exists) {
  *exists = FALSE;
  TQorApi& api = tqorApi();
  if (!context_ && !Connect()) return 0;
  if (!api.QorGetObjectInfo) return 0;
  QOROBJINFO* info = nullptr;
  const QORSTS st = FetchRgnObjInfo(&info);
  if (st != 0 || !info) {
    FreeApiBlock(info);
    return 0;
  }
  *exists = TRUE;
  const bool locked = info->locked != 0;
  // The holder is copied out before the record is freed.
  const CString holder = fixedText(info->user, sizeof info->user);
  FreeApiBlock(info);
  if (!locked) return 0;
  if (IsLoginUser(holder)) return 1;
  uint16_t access = 0;
  return GetDbAccess(&access) && access != 0 ? 1 : 0;
}

// Asks the server and ignores holdsLock_, so it also finds a lock the same user took elsewhere. A
// failed query counts as not held.
bool TQorCube::LockedByLoginUser() {
  TQorApi& api = tqorApi();
  if (!context_ || !api.QorGetObjectInfo) return false;
  QOROBJINFO* info = nullptr;
  const QORSTS st = FetchRgnObjInfo(&info);
  const bool mine = st == 0 && info && info->locked && IsLoginUser(fixedText(info->user, sizeof info->user));
  FreeApiBlock(info);
  return mine;
}

// The caller learns through taken whether it has to unlock later: 1 for a lock obtained here, 0
// when the user already held it or locking failed.
int TQorCube::LockOutline(uint32_t* taken) {
  *taken = 0;
  TQorApi& api = tqorApi();
  if (!context_ || !api.QorLockObject) return 0;
  const CString application = GetApplicationName(), database = GetDatabaseName();
  if (api.QorGetObjectInfo) {
    QOROBJINFO* info = nullptr;
    QORSTS st;
    {
      AdmWaitCursor wait;
      st = api.QorGetObjectInfo(context_, QOR_OBJ_OUTLINE, application, database, database, &info);
    }
    const bool mine = st == 0 && info && info->locked && IsLoginUser(fixedText(info->user, sizeof info->user));
    FreeApiBlock(info);
    if (mine) return 1;
  }
  AdmWaitCursor wait;
  if (api.QorLockObject(context_, QOR_OBJ_OUTLINE, application, database, database) != 0) return 0;
  *taken = 1;
  return 1;
}

uint32_t TQorCube::GetOutlineTime() {
  TQorApi& api = tqorApi();
  if (!context_ || !api.QorGetObjectInfo) return 0;
  const CString application = GetApplicationName(), database = GetDatabaseName();
  QOROBJINFO* info = nullptr;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorGetObjectInfo(context_, QOR_OBJ_OUTLINE, application, database, database, &info);
  }
  // 0 stands for an unknown time, as when the query fails, so it should not be compared as a real
  // time stamp.
  const uint32_t time = st == 0 && info ? info->timeStamp : 0;
  FreeApiBlock(info);
  return time;
}

// Does not check who took the lock; the taken value from LockOutline is what tells a caller
// whether to come here.
int TQorCube::UnlockOutline() {
  TQorApi& api = tqorApi();
  if (!context_ || !api.QorUnlockObject) return 0;
  const CString application = GetApplicationName(), database = GetDatabaseName();
  AdmWaitCursor wait;
  return api.QorUnlockObject(context_, QOR_OBJ_OUTLINE, application, database, database) == 0 ? 1 : 0;
}

// A lock this user held before (another window, an earlier session) is not this console's
// to release later: holdsLock is set only for a lock taken here.
int TQorCube::LockRgnObj() {
  TQorApi& api = tqorApi();
  if (!context_ || !api.QorLockObject) return 0;
  // Success without setting holdsLock_, so a later RemoveFileLink(11) leaves this older lock in
  // place.
  if (LockedByLoginUser()) return 1;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorLockObject(context_, kPartitionObject, application_, database_, database_);
  }
  if (st != 0) return 0;
  holdsLock_ = 1;
  return 1;
}

int TQorCube::UnlockRgnObj() {
  TQorApi& api = tqorApi();
  BOOL exists = FALSE;
  // IsRgnObjLocked also connects when needed. Nothing to unlock gives 0, the same as a failure.
  if (!api.QorUnlockObject || !IsRgnObjLocked(&exists)) return 0;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorUnlockObject(context_, kPartitionObject, application_, database_, database_);
  }
  if (st != 0) return 0;
  holdsLock_ = 0;
  return 1;
}

// A given name is used as it is, otherwise a temporary file is made. Either way the cube takes
// charge of the file and deletes it in RemoveFileLink or its destructor.
int TQorCube::NewLocalFile(CString* file) {
  if (file) {
    fileLink_ = *file;
    return 1;
  }
  char path[MAX_PATH] = "";
  if (!tqorConsole().makeTempFileName(path, sizeof path)) {
    TQorError(5, className, "NewLocalFile()", "");
    return 0;
  }
  fileLink_ = path;
  return 1;
}

int TQorCube::GetRegionObject(CString* file, BOOL lock) {
  TQorApi& api = tqorApi();
  if (!context_ && !Connect()) return 0;
  // The earlier copy is closed and deleted before fileLink_ is overwritten, or its name would be
  // lost and the file would stay on disk.
  if (!RemoveFileLink(10) || !NewLocalFile(file)) return 0;
  // A lock the user already holds is not requested again, and holdsLock_ is then not set for it
  // after the transfer.
  const bool takeLock = lock && !LockedByLoginUser();
  QORSTS st = 1;
  if (api.QorGetObject) {
    AdmWaitCursor wait;
    st = api.QorGetObject(context_, kPartitionObject, application_, database_, database_, fileLink_,
                          static_cast<uint16_t>(takeLock ? 1 : 0));
  }
  if (st != 0) {
    RemoveFileLink(10);
    return 0;
  }
  if (takeLock) holdsLock_ = 1;
  return 1;
}

// Creates an empty definition in a local file, closes it, uploads it and has the server take it
// over. The lock comes last, because the upload in LocalPutRegionObject gives up any lock.
int TQorCube::NewRgnObj(CString* file, BOOL lock) {
  TQorApi& api = tqorApi();
  if (!context_ || !api.QorPartitionNewDefFile) return 0;
  if (!NewLocalFile(file)) return 0;
  const PartitionFileOwner owner = {server_, application_, database_};
  PartitionDefContext* fresh = nullptr;
  QORHPARTFILE handle = 0;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorPartitionNewDefFile(context_, fileLink_, &owner, &handle, &fresh);
  }
  // The library may hand back a context even when the call fails, so it is freed before the status
  // is looked at.
  if (fresh) {
    if (!api.QorPartitionFreeDefCtx || api.QorPartitionFreeDefCtx(context_, fresh) != 0)
      TQorError(4, className, "NewRgnObj()", "");
  }
  defCtx_ = nullptr;
  if (st != 0) {
    TQorError(18, className, "NewRgnObj()", "");
    // The empty file claimed for the copy goes too.
    RemoveFileLink(10);
    return 0;
  }
  defFile_ = handle;
  // The file has to be closed before it is sent, so that the upload reads it complete.
  if (!CloseDefFile()) {
    RemoveFileLink(10);
    return 0;
  }
  if (!LocalPutRegionObject(fileLink_) || !RestructRegion()) {
    RemoveFileLink(10);
    return 0;
  }
  if (lock && !LockRgnObj()) {
    TQorError(14, className, "NewRgnObj()", GetPath());
    RemoveFileLink(10);
    return 0;
  }
  return 1;
}

int TQorCube::PutRegionObject(const CString& file) {
  TQorApi& api = tqorApi();
  QORSTS st = 1;
  if (context_ && api.QorPutObject) {
    AdmWaitCursor wait;
    // The last argument is the unlock request: with holdsLock_ 1 the upload also releases the
    // lock, with 0 it leaves locks alone. After a failure holdsLock_ is unchanged, so the lock can
    // still be released later.
    st = api.QorPutObject(context_, kPartitionObject, application_, database_, database_, file,
                          static_cast<uint16_t>(holdsLock_));
  }
  if (st != 0) {
    TQorError(16, className, "PutRegionObject()", "");
    return 0;
  }
  holdsLock_ = 0;
  return 1;
}

// Differs from PutRegionObject in asking for the unlock whatever holdsLock_ says.
int TQorCube::LocalPutRegionObject(const CString& file) {
  TQorApi& api = tqorApi();
  QORSTS st = 1;
  if (context_ && api.QorPutObject) {
    AdmWaitCursor wait;
    st = api.QorPutObject(context_, kPartitionObject, application_, database_, database_, file, 1);
  }
  if (st != 0) {
    TQorError(16, className, "LocalPutRegionObject()", "");
    return 0;
  }
  holdsLock_ = 0;
  return 1;
}

int TQorCube::RestructRegion() {
  TQorApi& api = tqorApi();
  // The replace call names no database and works on the active one, so the right one must be
  // active first.
  if (!api.QorPartitionReplaceDefFile || !MakeActive()) return 0;
  AdmWaitCursor wait;
  return api.QorPartitionReplaceDefFile(context_) == 0 ? 1 : 0;
}

int TQorCube::CloseDefFile() {
  // With no open file there is nothing to do, and that counts as success. If closing fails, the
  // handle is kept and the callers stop.
  if (!defFile_) return 1;
  TQorApi& api = tqorApi();
  if (!api.QorPartitionCloseDefFile || api.QorPartitionCloseDefFile(FileContext(), defFile_) != 0) {
    TQorError(21, className, "CloseDefFile()", "");
    return 0;
  }
  defFile_ = 0;
  return 1;
}

// Always drops the local copy first; the mode then decides about the lock. 10 leaves it, 11
// releases one taken by this object, 12 asks the user first. If the file cannot be closed, neither
// the file nor the lock is touched.
int TQorCube::RemoveFileLink(int mode) {
  if (!CloseDefFile()) return 0;
  defFile_ = 0;
  if (!fileLink_.IsEmpty()) DeleteFileA(fileLink_);
  fileLink_.Empty();
  switch (mode) {
    case 11: {
      // Only a lock this console took is released here; another user's lock stays until
      // the explicit Unlock command, and the server decides on that.
      if (!holdsLock_) return 1;
      TQorApi& api = tqorApi();
      QORSTS st = 1;
      if (context_ && api.QorUnlockObject) {
        AdmWaitCursor wait;
        st = api.QorUnlockObject(context_, kPartitionObject, application_, database_, database_);
      }
      if (st != 0) return 0;
      holdsLock_ = 0;
      return 1;
    }
    case 12: {
      BOOL exists = FALSE;
      // No lock to release and an answer other than yes both count as success, since the local
      // copy is already gone.
      if (!IsRgnObjLocked(&exists)) return 1;
      if (TQorError::Confirm(nullptr, 2, className, "RemoveFileLink()", GetPath()) != IDYES) return 1;
      return UnlockRgnObj();
    }
    default: return 1;
  }
}

// The exit path shows no message and ignores failures, clearing each state after one attempt so
// nothing is tried twice. The lock is released first, then the file is closed, and only then
// deleted.
void TQorCube::ReleaseForExit() {
  TQorApi& api = tqorApi();
  if (holdsLock_ && context_ && api.QorUnlockObject)
    api.QorUnlockObject(context_, kPartitionObject, application_, database_, database_);
  holdsLock_ = 0;
  if (defFile_ && api.QorPartitionCloseDefFile) api.QorPartitionCloseDefFile(FileContext(), defFile_);
  defFile_ = 0;
  if (!fileLink_.IsEmpty()) DeleteFileA(fileLink_);
  fileLink_.Empty();
}
