// One database (server, application, database) as the partition module sees it: its API
// context and log-in, its access, and its partition object on the server with the local copy.
// Made and owned by the environment (tqor_env.h). Operations answer 1 for success, 0 for
// failure, and report failures where they happen.
#ifndef TQOR_CUBE_H
#define TQOR_CUBE_H

#include <windows.h>

#include <cstdint>

#include "fw_coll.h"
#include "fw_string.h"
#include "qorapin.h"
#include "tqor_cube_base.h"

class CWnd;

class TQorRegionMap;

// The user a cube is logged in as, and a password text (empty for the console's log-ins).
class TQorLogin {
 public:
  TQorLogin(const CString& user, const CString& password) : user_(user), password_(password) {}
  ~TQorLogin();
  CString GetUser() const { return user_; }
  CString GetPassword() const { return password_; }

 private:
  CString user_;
  CString password_;
};

enum TQorAccessCheck { TQOR_ACCESS_UNKNOWN = -1, TQOR_ACCESS_DENIED = 0, TQOR_ACCESS_GRANTED = 1 };

class TQorCube : public TQorCubeBase {
 public:
  TQorCube(QORHCTX context, const CString& server, const CString& application, const CString& database);
  ~TQorCube() override;
  TQorCube(const TQorCube&) = delete;
  TQorCube& operator=(const TQorCube&) = delete;

  // Every database of the program is a TQorCube.
  static TQorCube* From(TQorCubeBase* cube) { return static_cast<TQorCube*>(cube); }

  int IsOnServer(const CString& server) const;
  // Context 0 and two empty texts disconnect the cube.
  void SetLogin(QORHCTX context, const CString& user, const CString& password);
  const TQorLogin* GetLogin() const { return login_; }
  const TQorLogin* GetLoginRecord() const { return login_; }

  // Log-in until this database is connected: 1 connected, 0 when the user gave up.
  int Connect();
  int MakeActive();
  int SetActive();
  // The login user's access mask for the database (0 when there is no access record).
  int GetDbAccess(uint16_t* access);
  // The access bits of which any one lets a user work with the database's partitions.
  static const uint16_t kDesignerAccess = 0x137;
  // Whether the login user may work with the database: TQOR_ACCESS_GRANTED, or
  // TQOR_ACCESS_DENIED after telling the user so (code 7, over owner), or
  // TQOR_ACCESS_UNKNOWN when the server could not be asked.
  int CheckAccess(CWnd* owner, const char* className, const char* method);
  int IsApplicationLoaded();
  int WaitForServer(int phase);
  int GetPartitionList(CPtrList* maps, PartitionListQuery query);

  // The partition object; *info is a library block the caller frees with QorFree.
  int GetRgnObjInfo(QOROBJINFO** info);
  // 1 when the server answered: *exists 1 when there is an object, 0 only when the server
  // says there is none. Any other failure is reported (code 12) and answers 0, so a caller
  // never takes a server it could not ask for a database without definitions.
  int RgnObjExists(BOOL* exists);
  int IsRgnObjLocked(BOOL* exists);
  int LockRgnObj();
  int UnlockRgnObj();
  int GetRegionObject(CString* file, BOOL lock);
  int NewRgnObj(CString* file, BOOL lock);
  int PutRegionObject(const CString& file);
  int LocalPutRegionObject(const CString& file);
  int RestructRegion();
  // 10: drop the local copy; 11: and release a lock this console took; 12: and, when the
  // object is locked, ask whether to release it.
  int RemoveFileLink(int mode);
  int CloseDefFile();

  // The definition cache: the local copy (fileLink) read into defCtx, written back to it or
  // to another file, stored on the server, and freed.
  int LoadRegionCache();
  int DiscardData();
  // Writes the cache into a new definition file: file, which then becomes the local copy,
  // or the local copy itself when file is null.
  int WrtRgnObjToDisk(CString* file);
  // Writes a copy of the cache to a file of the user's; the local copy stays what it was,
  // so removing the copy never touches the user's file.
  int SaveRegionData(const CString& file);
  // Writes the cache over the local copy and stores it as the partition object.
  int FlushRegionObject();

  // Replication and outline changes (tqor_cube_otl.cpp). maps holds TQorRegionMap objects.
  // Starts the server's replication with the other side of every map: this database's cells go
  // to the targets (toTargets) or the sources' cells come here. The caller waits for the run.
  int ReplicateShRgn(CPtrList* maps, BOOL toTargets, BYTE changedCellsOnly);
  int GetAreaCellCount(const CString& area, double* cells);
  // Appends one TQorMetaChange (the caller's to delete) per map with recorded changes; a map
  // whose status or changes cannot be had is reported and skipped.
  int PullMetaChanges(CPtrList* maps, TQorCube* database, uint32_t dimensionMask, uint32_t memberMask,
                      uint32_t propertyMask, CPtrList* changes);
  // Applies each change set's file in turn, waiting for the server through the progress dialog;
  // 0 when any set failed or its wait was cancelled (the others are applied all the same).
  int ApplyMetaChanges(CPtrList* changes);
  // Marks each map's recorded changes as taken over on the server.
  int ResetMetaTime(CPtrList* maps);
  int ReadOtlChangeFile(const CString& file, uint32_t targetTime, uint32_t dimensionMask, uint32_t memberMask,
                        uint32_t propertyMask, PartitionOtlChangeBlock* block, uint32_t* handle) override;
  int FreeOtlChanges() override;
  int ApplyOtlChangeRecs(const CString& file, const PartitionOtlChangeBlock* block, uint32_t handle) override;

  // The database's outline on the server: locked unless the login user holds its lock
  // already; *taken is 1 only for a lock this call took, the only one the caller releases.
  int LockOutline(uint32_t* taken);
  int UnlockOutline();
  // When the database's outline was last stored (each restructure stores it); 0 when the
  // server cannot say.
  uint32_t GetOutlineTime();

  CString GetFileLink() const { return fileLink_; }
  uint32_t HoldsLock() const { return holdsLock_; }
  uint32_t GetDefFile() const { return defFile_; }
  // The fatal path: releases the lock this console took and deletes the local copy.
  void ReleaseForExit();

 private:
  QORHCTX FileContext() const;
  // Whether the object is locked by this cube's login user right now.
  bool LockedByLoginUser();
  // The server's record of the partition object, under the wait cursor; the caller has the
  // call and a context.
  QORSTS FetchRgnObjInfo(QOROBJINFO** info);
  bool IsLoginUser(const char* user) const;
  int NewLocalFile(CString* file);
  void FreeApiBlock(void* block) const;
  // MakeActive, reporting a failure by this database's path (code 10).
  int MakeActiveOrReport(const char* methodName);

  // Writes defCtx into a new definition file named file for this database; handle is left
  // open in *handle (0 on failure).
  int WriteDefFile(const CString& file, QORHPARTFILE* handle);

  TQorLogin* login_ = nullptr;
  CString fileLink_;
  uint32_t defFile_ = 0;
  uint32_t holdsLock_ = 0;
};

#endif
