// What the partition module's portable code knows of a database: its names and API context,
// the count of definitions that refer to it, and its cache of definition records (the client
// library's definition context of the database's partition definition file) with the
// operations that find, add, remove and retarget records in it. The database object of the
// program (TQorCube, tqor_cube.h) adds the server calls.
//
// Records move when the cache grows or shrinks: a record pointer obtained before an add or a
// delete is invalid afterwards. A change that cannot get its memory changes nothing.
#ifndef TQOR_CUBE_BASE_H
#define TQOR_CUBE_BASE_H

#include <cstdint>

#include "fw_string.h"
#include "qorapin.h"

class TQorRegionMap;

class TQorCubeBase {
 public:
  TQorCubeBase(QORHCTX context, const CString& server, const CString& application, const CString& database);
  virtual ~TQorCubeBase();
  TQorCubeBase(const TQorCubeBase&) = delete;
  TQorCubeBase& operator=(const TQorCubeBase&) = delete;

  CString GetServerName() const { return server_; }
  CString GetApplicationName() const { return application_; }
  CString GetDatabaseName() const { return database_; }
  void SetApplicationName(const CString& name) { application_ = name; }
  void SetDatabaseName(const CString& name) { database_ = name; }
  // "server:application:database", the path the module's messages and lists show.
  CString GetPath() const;
  QORHCTX GetContext() const { return context_; }

  // Holders: regions of loaded definitions and the Partition Manager's current database.
  void AddRef() { ++refCount_; }
  void Release() {
    if (refCount_) --refCount_;
  }
  uint32_t GetRefCount() const { return refCount_; }
  uint32_t IsStale() const { return stale_; }
  void SetStale(uint32_t stale) { stale_ = stale; }

  PartitionDefContext* GetDefCtx() const { return defCtx_; }
  void SetDefCtx(PartitionDefContext* defCtx) { defCtx_ = defCtx; }

  // The record for partner, type and role (dataRole 1 when the partner is the target),
  // added when the cache has none (*added 1). 0 without a cache or when the add failed.
  int GetRegion(const TQorCubeBase* partner, uint16_t type, PartitionDefRecord** found, int partnerIsTarget,
                int* added);
  // Appends a new record (DdbRegionInit) and hands it out.
  int DdbRegionAdd(const TQorCubeBase* partner, uint16_t type, PartitionDefRecord** added, int partnerIsTarget);
  // Removes the record of map's partition: its target is the partner when partnerIsTarget is
  // set (dataRole 1), else its source (dataRole 2).
  int DeleteRegionData(const TQorRegionMap* map, int partnerIsTarget);
  // Points the record of the old partner at the new one; 0 when there is none, or when the
  // cache holds a record for the new partner already (nothing changes then).
  int ReplaceRegionPartner(const CString& oldServer, const CString& oldApplication, const CString& oldDatabase,
                           const CString& newServer, const CString& newApplication, const CString& newDatabase,
                           uint16_t type, uint16_t dataRole);

  // The outline change records of this database's connection (the program's TQorCube does
  // the server calls; here they fail). A read fills *block and *handle and is matched by one
  // FreeOtlChanges; an apply sends the records with the skip flags set in them.
  virtual int ReadOtlChangeFile(const CString& file, uint32_t targetTime, uint32_t dimensionMask,
                                uint32_t memberMask, uint32_t propertyMask, PartitionOtlChangeBlock* block,
                                uint32_t* handle);
  virtual int FreeOtlChanges();
  virtual int ApplyOtlChangeRecs(const CString& file, const PartitionOtlChangeBlock* block, uint32_t handle);

  static const char* const className;

 protected:
  // The first record of these partner names, type and role; null when there is none.
  PartitionDefRecord* FindRecord(const char* server, const char* application, const char* database, uint16_t type,
                                 uint16_t dataRole) const;

  uint32_t refCount_ = 0;
  uint32_t stale_ = 0;
  QORHCTX context_ = 0;
  CString server_;
  CString application_;
  CString database_;
  PartitionDefContext* defCtx_ = nullptr;
};

// Whether a record's partner fields name these databases (case ignored).
int tqorRecordNames(const PartitionDefRecord* record, const char* server, const char* application,
                    const char* database);

#endif
