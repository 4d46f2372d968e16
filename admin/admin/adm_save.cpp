// Save, save as and text export: the editor writes a local file, the console chooses it,
// takes and releases the locks, puts it to the server and has an outline's database
// restructured. The window keeps its record, flags and locks until the whole road succeeded.
#include <cstring>

#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_platform.h"
#include "adm_scripttext.h"
#include "adm_text.h"
#include "adm_transfer.h"
#include "morvath_transfer_ids.h"

namespace {
int filterOfKind(unsigned kind) {
  switch (kind) {
    case ADM_KIND_OUTLINE: return IDS_FILTER_OUTLINE;
    case ADM_KIND_CALC: return IDS_FILTER_CALC;
    case ADM_KIND_REPORT: return IDS_FILTER_REPORT;
    case ADM_KIND_RULES: return IDS_FILTER_RULES;
  }
  return 0;
}

void copyName(char* out, size_t size, const char* text) { lstrcpynA(out, text ? text : "", static_cast<int>(size)); }

// DeleteFile refuses a read-only file, so the attributes are reset first.
void removeTemp(const char* path) {
  SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path);
}

// When the context's user cannot be read the answer is false, so a lock then counts as another
// user's and the target is refused.
bool sameUser(QORHCTX context, const char* owner) {
  char user[64] = "";
  if (admGetContextUser(context, user) != 0) return false;
  return admLocaleEqualNoCase(user, owner);
}

// A lock the road took on its target, released again unless the road succeeded.
struct TargetLock {
  QORHCTX context = 0;
  uint32_t type = 0;
  char application[9] = "";
  char database[9] = "";
  char object[MAX_PATH + 1] = "";
  bool held = false;

  // Notes a lock that is already held on the server; it does not lock anything itself. There is no
  // destructor, so each failing way out has to call release, and on success leaving it uncalled
  // keeps the lock with the user.
  void take(QORHCTX c, uint32_t t, const char* a, const char* d, const char* o) {
    context = c;
    type = t;
    copyName(application, sizeof application, a);
    copyName(database, sizeof database, d);
    copyName(object, sizeof object, o);
    held = true;
  }
  void release() {
    if (!held) return;
    held = false;
    AdmTransferApi& api = admTransferApi();
    AdmWaitCursor wait;
    if (api.QorUnlockObject) api.QorUnlockObject(context, type, application, database, object);
  }
};

// The object dialog in save-as mode; 0 chosen (names in target, a path in path), 1 cancelled.
using SaveAsChoice = AdmDialogRequest;

int chooseTarget(HWND editor, const AdmObjectRecord& record, int filterId, int titleId, int serverTitleId,
                 int clientTitleId, SaveAsChoice& c) {
  admInitObjectRequest(c, editor, titleId, serverTitleId, clientTitleId);
  admBuildObjectFilter(c.filter, sizeof c.filter, &filterId, 1);
  c.ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
  c.info.flags = ADM_OBJDLG_HIDE_LOCK;
  admPresetObjectRequest(c, &record);
  copyName(c.file, sizeof c.file, record.object);
  return admObjectSaveAsDialog(&c.ofn) ? 0 : 1;
}

// Fills the target's names from the choice; a client name with "\" is a path.
void takeChoice(const SaveAsChoice& c, AdmObjectRecord& target) {
  // A client choice clears the server name. A typed path such as C:\work\sales leaves the object
  // name empty, and the callers pass c.file itself to admClientObjectPath.
  target.onServer = c.info.onServer ? 1 : 0;
  copyName(target.server, sizeof target.server, target.onServer ? c.server : "");
  copyName(target.application, sizeof target.application, c.application);
  copyName(target.database, sizeof target.database, c.database);
  copyName(target.object, sizeof target.object, admTextFindChar(c.file, "\\") ? "" : c.file);
}

// The other MDI child of the same kind showing the target.
HWND otherWindowShowing(const AdmObjectRecord& target, HWND except) {
  for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    // The editor itself is passed over, so saving onto its own object is allowed. Owned children
    // are the icon titles of minimized windows, not documents.
    if (w == except || GetWindow(w, GW_OWNER)) continue;
    const AdmObjectRecord* r = admGetRecord(w);
    if (r && r->kind == target.kind && admSameObject(r, &target)) return w;
  }
  return nullptr;
}

// Checks a server target another user may hold, and locks it when it stands unlocked.
// 0 go on, 1 refused or failed. replaceQuestion asks before an existing target is locked.
int claimServerTarget(HWND editor, QORHCTX context, uint32_t type, const AdmObjectRecord& target,
                      bool replaceQuestion, TargetLock& lock, bool* lockedByMe) {
  // A failing or empty information call counts as a target that does not exist yet: the result is
  // 0 and no lock is taken. A target this user already holds also gives 0 without a lock being
  // noted, so a later release cannot give that one away.
  AdmTransferApi& api = admTransferApi();
  QOROBJINFO* info = nullptr;
  QORSTS status;
  {
    AdmWaitCursor wait;
    status = api.QorGetObjectInfo
                 ? api.QorGetObjectInfo(context, type, target.application, target.database, target.object, &info)
                 : 1;
  }
  int result = 0;
  if (status == 0 && info) {
    char owner[32] = "";
    copyName(owner, sizeof owner, info->user);
    if (info->locked && !sameUser(context, owner)) {
      admMessageBox(editor, g_hMessageLib, IDS_TARGET_LOCKED_OTHER, 0, MB_ICONEXCLAMATION);
      result = 1;
    } else if (info->locked) {
      if (lockedByMe) *lockedByMe = true;
    } else if (replaceQuestion && admMessageBox(editor, g_hMessageLib, IDS_REPLACE_TARGET, IDS_REPLACE_TARGET_CAPTION,
                                                MB_YESNO | MB_ICONQUESTION) != IDYES) {
      result = 1;
    } else {
      AdmWaitCursor wait;
      if (api.QorLockObject && api.QorLockObject(context, type, target.application, target.database, target.object) == 0)
        lock.take(context, type, target.application, target.database, target.object);
      else
        result = 1;
    }
  }
  if (info && api.QorFree) api.QorFree(g_hApiInstance, info);
  return result;
}

// The questions and checks come before the lock is taken, so a refusal on the way leaves nothing
// to release. The verification answers 0 to go on and 2 for warnings the user may accept with OK;
// anything else stops the save.
int prepareOutlineSave(HWND editor, AdmObjectRecord* target, AdmConnection* connection, int sameObject,
                       uint16_t* option, TargetLock* lock) {
  switch (outVerifyOutline(editor, target, 0)) {
    case 0: break;
    case 2:
      // Cancel is the default button, so Enter alone does not accept the warnings.
      if (admMessageBox(editor, g_hMessageLib, IDS_VERIFY_WARNINGS, 0, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) !=
          IDOK)
        return 1;
      outCloseVerifyWindow(editor);
      break;
    default:
      admMessageBox(editor, g_hMessageLib, IDS_VERIFY_ERRORS, 0, MB_ICONEXCLAMATION);
      return 1;
  }
  if (!connection) return 1;
  QORHCTX context = connection->context;
  AdmTransferApi& api = admTransferApi();
  QOROBJINFO* info = nullptr;
  QORSTS status;
  {
    AdmWaitCursor wait;
    status = api.QorGetObjectInfo ? api.QorGetObjectInfo(context, QOR_OBJ_OUTLINE, target->application,
                                                         target->database, target->object, &info)
                                  : 1;
  }
  // Unlike in claimServerTarget, missing object information stops the save here: the outline must
  // already exist on the server.
  int result = status == 0 && info ? 0 : 1;
  bool lockIt = false;
  if (result == 0 && info->locked) {
    char owner[32] = "";
    copyName(owner, sizeof owner, info->user);
    // An outline this user already holds passes without a question, and lockIt stays false, so no
    // second lock is taken and none is noted for release.
    if (!admLocaleEqualNoCase(connection->user, owner)) {
      admMessageBox(editor, g_hMessageLib, IDS_OUTLINE_LOCKED_OTHER, 0, MB_ICONEXCLAMATION);
      result = 1;
    }
  } else if (result == 0) {
    lockIt = admMessageBox(editor, g_hMessageLib, IDS_OUTLINE_LOCK, IDS_OUTLINE_LOCK_CAPTION,
                           MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (!lockIt) result = 1;
  }
  if (info && api.QorFree) api.QorFree(g_hApiInstance, info);
  if (result == 0 && outCheckOutlineBeforeSave(editor, context, target, sameObject, option) != 0) result = 1;
  if (result == 0 && lockIt) {
    AdmWaitCursor wait;
    if (api.QorLockObject &&
        api.QorLockObject(context, QOR_OBJ_OUTLINE, target->application, target->database, target->object) == 0) {
      if (lock) lock->take(context, QOR_OBJ_OUTLINE, target->application, target->database, target->object);
    } else {
      result = 1;
    }
  }
  return result;
}

// The outline's restructure after its put; 0 when the database took the new outline.
int restructure(HWND editor, QORHCTX context, const AdmObjectRecord& target, uint16_t option, HWND* progress) {
  // Any failure gives 6. The progress window goes back through the pointer even then, and the
  // caller closes it.
  AdmTransferApi& api = admTransferApi();
  *progress = admCreateProgressDialog(g_hwndFrame);
  if (*progress) admSetProgressPhase(*progress, 2);
  uint16_t access = 0;
  QORSTS status;
  {
    AdmWaitCursor wait;
    // qORRestructure gets no names, so the database must first be made the context's active one.
    status = api.QorSetActive ? api.QorSetActive(context, target.application, target.database, &access) : 1;
  }
  if (status != 0) return 6;
  if (*progress) admSetProgressPhase(*progress, 1);
  {
    AdmWaitCursor wait;
    status = api.qORRestructure ? api.qORRestructure(context, 0, option) : 1;
  }
  // A good return of the call is not the end of the work: the server process is waited for before
  // the log of changes is freed, so a failure up to here keeps the log.
  if (status != 0 || admWaitForServerProcess(context, *progress, 1) != 0) return 6;
  outFreeEditorChangeLog(editor);
  return outRefreshAfterRestructure(editor, context, target.application, target.database) == 0 ? 0 : 6;
}
}  // namespace

// Passes no TargetLock, so a lock taken on the way is not noted, and releasing it after a later
// failure is up to the caller.
int admPrepareOutlineSave(HWND editor, AdmObjectRecord* target, AdmConnection* connection, int sameObject,
                          uint16_t* option) {
  return prepareOutlineSave(editor, target, connection, sameObject, option, nullptr);
}

// Returns 0 when saved or when the kind has no writer, 1 when refused or cancelled, 6 on a
// failure, 8 without memory, or the writer's own code. The road is: choose the target, lock it,
// write a local file, put it, and swap the records.
int admSaveDocument(HWND editor, int saveAs) {
  admTraceCall("admSaveDocument %d", saveAs);
  AdmObjectRecord* record = admGetRecord(editor);
  if (!record) return 6;
  AdmSaveWriterFn writer = nullptr;
  AdmSaveTitleFn title = nullptr;
  if (admEditorSaveFns(record->kind, &writer, &title) != 0 || !writer) return 0;
  const uint32_t type = admTypeOfKind(record->kind);
  const bool outline = record->kind == ADM_KIND_OUTLINE;
  AdmObjectRecord target = *record;
  // The copied pointer still belongs to the window's record, so the copy must not keep it.
  target.fileName = nullptr;
  char path[MAX_PATH + 1] = "";
  bool temporary = false;
  bool unlockOld = false;
  TargetLock lock;
  if (saveAs || !record->fileName) {
    SaveAsChoice* choice = static_cast<SaveAsChoice*>(memAlloc(sizeof(SaveAsChoice), __FILE__, __LINE__));
    if (!choice) return 8;
    int result = chooseTarget(editor, *record, filterOfKind(record->kind), IDS_SAVEAS_TITLE, IDS_SAVE_SERVER_SIDE,
                              IDS_SAVE_CLIENT_SIDE, *choice);
    if (result == 0) takeChoice(*choice, target);
    if (result == 0 && otherWindowShowing(target, editor)) {
      admMessageBox(editor, g_hMessageLib, IDS_TARGET_OPEN_ELSEWHERE, 0, MB_ICONQUESTION);
      result = 1;
    }
    // Outlines are locked later, in prepareOutlineSave, with their own questions.
    if (result == 0 && target.onServer && !outline)
      result = claimServerTarget(editor, admGetServerContext(target.server), type, target, false, lock, nullptr);
    // Asked when the window leaves a server object it may unlock. Saving back to the same server
    // object gives no question; saving to a client file or another object does. Cancel ends the
    // save, and a lock just claimed on the target is released below.
    if (result == 0 && record->onServer && !record->noUnlock && record->object[0] &&
        !(target.onServer && admSameObject(&target, record))) {
      switch (admMessageBox(editor, g_hMessageLib, IDS_UNLOCK_OLD, IDS_UNLOCK_OLD_CAPTION,
                            MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES: unlockOld = true; break;
        case IDNO: break;
        default: result = 1;
      }
    }
    if (result == 0) {
      // A server object is written to a temporary file first and then put from it; a client object
      // is written straight to its path.
      if (target.onServer) {
        if (!admMakeTempFileName(path, sizeof path)) result = 6;
        temporary = result == 0;
      } else if (admClientObjectPath(type, target.application, target.database, choice->file, path, sizeof path,
                                     editor) != 0) {
        result = 1;
      }
    }
    memFree(choice, __FILE__, __LINE__);
    if (result != 0) {
      lock.release();
      return result;
    }
  } else if (record->onServer) {
    if (!admMakeTempFileName(path, sizeof path)) return 6;
    temporary = true;
  } else {
    copyName(path, sizeof path, record->fileName);
  }

  int result = 0;
  HWND progress = nullptr;
  // The record the window will have after success. Until then the window keeps the old one, so a
  // failure just has to free this one.
  auto* fresh = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  if (fresh) {
    *fresh = target;
    fresh->fileName = memStrDup(path, __FILE__, __LINE__);
  }
  QORHCTX context = target.onServer ? admGetServerContext(target.server) : g_hLocalContext;
  uint16_t option = 5;
  if (!fresh || !fresh->fileName) {
    result = 8;
  } else if (!context) {
    admMessageBox(editor, g_hMessageLib, IDS_SERVER_NOT_CONNECTED, 0, MB_ICONEXCLAMATION);
    result = 1;
  } else if (outline && target.onServer) {
    const int same = admSameObject(fresh, record);
    AdmConnection* connection = admFindConnectionByContext(context);
    // option goes in as 5. Saving an outline over itself goes on only if the check has changed it;
    // another target may keep 5.
    if (prepareOutlineSave(editor, fresh, connection, same, &option, &lock) != 0 || (option == 5 && same)) result = 1;
  }
  if (result == 0) {
    result = writer(editor, fresh);
    // A writer whose question the user answered No has said all there is to say.
    if (result != 0 && result != ADM_SAVE_DECLINED)
      admMessageBox(editor, g_hMessageLib, IDS_WRITER_FAILED, 0, MB_ICONEXCLAMATION);
  }
  if (result == 0) {
    // Kept so that a failed put or restructure can bring them back; flags that were 0 come back as
    // 1. After a failed writer this step is not reached, and the flags stay untouched.
    const LONG_PTR flags = GetWindowLongPtrA(editor, ADM_WL_FLAGS);
    SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
    if (target.onServer) {
      AdmTransferApi& api = admTransferApi();
      QORSTS status;
      {
        AdmWaitCursor wait;
        // The last argument 0 leaves the lock with this user, as the window goes on editing the
        // object; the text export passes 1 to give it up.
        status = api.QorPutObject
                     ? api.QorPutObject(context, type, target.application, target.database, target.object, path, 0)
                     : 1;
      }
      if (status == 0) {
        fresh->noUnlock = 0;
        if (outline) result = restructure(editor, context, target, option, &progress);
      } else {
        result = 6;
      }
    }
    // The user's modification state, restructure choice included, stays as it was.
    if (result != 0) SetWindowLongPtrA(editor, ADM_WL_FLAGS, flags ? flags : 1);
  }
  // The file goes on success and failure alike. A server record keeps its name all the same: a set
  // fileName is what lets the next plain Save skip the dialog, and that save makes a new temporary
  // file.
  if (temporary) removeTemp(path);
  if (result == 0) {
    if (HWND folder = admFindFolderWindow(target.onServer ? target.server : nullptr)) admRefreshFolder(folder);
    if (title) title(editor, fresh);
    if (outline) outResetAfterSave(editor, fresh->database);
    // Copied because the names are needed for the unlock after the record is freed; the copy's
    // fileName pointer is dead by then and must not be used.
    AdmObjectRecord old = *record;
    // The window gets the new record before the old one is freed, so it does not point to freed
    // memory in between.
    SetWindowLongPtrA(editor, ADM_WL_RECORD, reinterpret_cast<LONG_PTR>(fresh));
    memFree(record->fileName, __FILE__, __LINE__);
    memFree(record, __FILE__, __LINE__);
    // The window owns it now; the null keeps the cleanup below from freeing it.
    fresh = nullptr;
    // Only now: until the new object stands, the old one stays this user's.
    if (unlockOld) {
      TargetLock oldLock;
      oldLock.take(admGetServerContext(old.server), type, old.application, old.database, old.object);
      oldLock.release();
    }
  } else {
    // Does nothing when no lock was noted. On success the lock stays, as the window now shows the
    // target.
    lock.release();
  }
  if (progress) admCloseProgressDialog(g_hwndFrame, progress);
  if (fresh) {
    memFree(fresh->fileName, __FILE__, __LINE__);
    memFree(fresh, __FILE__, __LINE__);
  }
  return result;
}

// Writes the alias table or the outline text to a file and, for a server target, puts it from
// there. The editor keeps its own record. A text export of anything but an outline returns 0 and
// does nothing.
int admExportObjectText(HWND editor, int aliasTable, int table) {
  admTraceCall("admExportObjectText %d %d", aliasTable, table);
  AdmObjectRecord* record = admGetRecord(editor);
  if (!record) return 6;
  if (!aliasTable && record->kind != ADM_KIND_OUTLINE) return 0;
  const uint32_t type = aliasTable ? QOR_OBJ_ALIAS : QOR_OBJ_STRUCT;
  SaveAsChoice* choice = static_cast<SaveAsChoice*>(memAlloc(sizeof(SaveAsChoice), __FILE__, __LINE__));
  if (!choice) return 8;
  AdmObjectRecord target = *record;
  target.fileName = nullptr;
  char path[MAX_PATH + 1] = "";
  int result = chooseTarget(editor, *record, aliasTable ? IDS_FILTER_ALIAS_TABLE : IDS_FILTER_STRUCT_TEXT,
                            aliasTable ? IDS_EXPORT_ALIAS_TITLE : IDS_EXPORT_TEXT_TITLE, IDS_EXPORT_SERVER_SIDE,
                            IDS_EXPORT_CLIENT_SIDE, *choice);
  if (result == 0) {
    takeChoice(*choice, target);
    if (target.onServer)
      result = admMakeTempFileName(path, sizeof path) ? 0 : 6;
    else if (admClientObjectPath(type, target.application, target.database, choice->file, path, sizeof path, editor) != 0)
      result = 6;
  }
  memFree(choice, __FILE__, __LINE__);
  if (result != 0) return result;
  // The text is written before the target is claimed, so a failed export touches nothing on the
  // server.
  result = aliasTable ? outExportAliasTable(editor, path, table) : outExportOutlineText(editor, path);
  if (result == 0 && target.onServer) {
    QORHCTX context = admGetServerContext(target.server);
    TargetLock lock;
    bool lockedByMe = false;
    result = claimServerTarget(editor, context, type, target, true, lock, &lockedByMe);
    if (result == 0) {
      AdmTransferApi& api = admTransferApi();
      AdmWaitCursor wait;
      // A lock this user already held (an open window of the target) is not given away.
      if (!api.QorPutObject ||
          api.QorPutObject(context, type, target.application, target.database, target.object, path,
                           lockedByMe ? 0 : 1) != 0)
        result = 6;
      else
        lock.held = false;
    }
    // Unlocks when the lock was taken here and the put failed: a good put has already given the
    // lock up, and held is false.
    lock.release();
  }
  // A client target's file is the result itself and stays.
  if (target.onServer) removeTemp(path);
  return result;
}
