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

class TQorCubeBase {
 public:
  virtual ~TQorCubeBase() = default;
};

class TQorCube : public TQorCubeBase {
 public:
  TQorCube(QORHCTX context, const CString& server, const CString& application, const CString& database);
  ~TQorCube() override;
  TQorCube(const TQorCube&) = delete;
  TQorCube& operator=(const TQorCube&) = delete;

  static const char* const className;

  CString GetServerName() const { return server_; }
  CString GetApplicationName() const { return application_; }
  CString GetDatabaseName() const { return database_; }
  // "server:application:database", the path the module's messages and lists show.
  CString GetPath() const;
  QORHCTX GetContext() const { return context_; }
  int IsOnServer(const CString& server) const;
  // Context 0 and two empty texts disconnect the cube.
  void SetLogin(QORHCTX context, const CString& user, const CString& password);
  const TQorLogin* GetLogin() const { return login_; }
  void SetApplicationName(const CString& name) { application_ = name; }
  void SetDatabaseName(const CString& name) { database_ = name; }

  // Holders: regions of loaded definitions and the Partition Manager's current database.
  void AddRef() { ++refCount_; }
  void Release() {
    if (refCount_) --refCount_;
  }
  uint32_t GetRefCount() const { return refCount_; }
  uint32_t IsStale() const { return stale_; }
  void SetStale(uint32_t stale) { stale_ = stale; }

  // Log-in until this database is connected: 1 connected, 0 when the user gave up.
  int Connect();
  int MakeActive();
  int SetActive();
  // The login user's access mask for the database (0 when there is no access record).
  int GetDbAccess(uint16_t* access);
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

  CString GetFileLink() const { return fileLink_; }
  uint32_t HoldsLock() const { return holdsLock_; }
  uint32_t GetDefFile() const { return defFile_; }
  PartitionDefContext* GetDefCtx() const { return defCtx_; }
  void SetDefCtx(PartitionDefContext* defCtx) { defCtx_ = defCtx; }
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

  uint32_t refCount_ = 0;
  uint32_t stale_ = 0;
  QORHCTX context_ = 0;
  TQorLogin* login_ = nullptr;
  CString server_;
  CString application_;
  CString database_;
  CString fileLink_;
  uint32_t defFile_ = 0;
  uint32_t holdsLock_ = 0;
  PartitionDefContext* defCtx_ = nullptr;
};

// Turns one entry of a partition list into a region map of this cube; null when it cannot.
TQorRegionMap* CreateFromListEntry(TQorCube* cube, const PartitionListEntry* entry);

#endif
