// A partition definition in memory: TQorRegionMap with its two sides (TQorRegion), its areas
// (TQorSliceMap), its member mappings (TQorMap of two TQorVoid texts), the direction of
// outline changes and the part of its kind (transparent, replicated, linked). A map owns its
// sides, areas and mappings; each side holds a counted reference on its database.
//
// Operations answer 1 for success and 0 for failure and report where they fail; objects are
// made with new (std::nothrow) and deleted by their owner through the virtual destructor.
// The records a definition is exchanged with are the client library's (tqor_records.h).
#ifndef TQOR_REGIONMAP_H
#define TQOR_REGIONMAP_H

#include <cstdint>

#include "fw_coll.h"
#include "fw_string.h"
#include "qorapin.h"

class TQorCubeBase;
class TQorCube;

// An optional text: the sentinel "TQorVoid" means no value.
class TQorVoid {
 public:
  static const char* const sentinel;

  TQorVoid() : text_(sentinel) {}
  virtual ~TQorVoid();
  virtual void SetVoid(int flag);
  virtual int IsVoid() const;
  // The empty text and 0 for a void object.
  int GetText(CString& out) const;
  // An empty text, or one of blanks, tabs and line feeds only, makes the object void;
  // anything else is kept exactly as passed.
  void SetText(const CString& text);

 protected:
  CString text_;
};

// A pair of owned sides: a member mapping, and the base of areas and definitions.
class TQorMap {
 public:
  TQorMap(TQorVoid* source, TQorVoid* target);
  virtual ~TQorMap();
  TQorMap(const TQorMap&) = delete;
  TQorMap& operator=(const TQorMap&) = delete;

  virtual int SetRegion(TQorVoid* side, int isSource);
  virtual int SetTarget(TQorVoid* side);
  virtual int SetSource(TQorVoid* side);
  virtual TQorVoid* GetTarget() const { return target_; }
  virtual TQorVoid* GetSource() const { return source_; }
  // Hands the side to the caller and keeps a void placeholder; null (and the side kept) when
  // the placeholder cannot be made.
  virtual TQorVoid* GiveupTarget();
  virtual TQorVoid* GiveupSource();
  virtual int IsComplete() const;

  // A new member mapping of two texts (SetText); null when there is no memory.
  static TQorMap* NewMemberMap(const char* source, const char* target);

 protected:
  TQorVoid* target_;
  TQorVoid* source_;
  CString className_;
  CString methodName_;
};

// One area: source and target area texts, and the area's own member mappings.
class TQorSliceMap : public TQorMap {
 public:
  TQorSliceMap(TQorVoid* source, TQorVoid* target) : TQorMap(source, target) {}
  ~TQorSliceMap() override;
  CPtrList& GetMemberMapList() { return memberMaps_; }
  const CPtrList& GetMemberMapList() const { return memberMaps_; }
  // A new area of two texts (SetText) without mappings; null when there is no memory.
  static TQorSliceMap* NewArea(const char* source, const char* target);

 private:
  CPtrList memberMaps_{10};
};

// One side of a definition: the note (the TQorVoid text), the log-in with which the other
// side reaches this side's database, the database (counted), and the side's record in that
// database's definition cache while a load or a store is under way.
class TQorRegion : public TQorVoid {
 public:
  static const char* const className;

  explicit TQorRegion(TQorCubeBase* database = nullptr);
  ~TQorRegion() override;
  TQorRegion(const TQorRegion&) = delete;
  TQorRegion& operator=(const TQorRegion&) = delete;

  TQorCubeBase* GetDatabase() const { return database_; }
  // The program's database object of this side (every database of the program is one).
  TQorCube* GetCube() const;
  PartitionDefRecord* GetRecord() const { return record_; }
  int IsConnected() const;
  int GetDbPath(CString& out) const;
  int GetNames(CString& server, CString& application, CString& database) const;
  // 0 when the user name is empty.
  int GetLogin(CString& user, CString& password) const;
  int SetLogin(const CString& user, const CString& password);
  // Moves the reference to database and returns the previous one; null changes nothing.
  TQorCubeBase* SetCube(TQorCubeBase* database);
  void SetFromRecord(const PartitionDefRecord* record, const char* note);

  // Server operations of the side (the program's, tqor_region.cpp).
  int FetchShRgnInfo(uint16_t typeBits, uint16_t roleBits, uint16_t* count, PartitionListEntry** entries);
  int ValidateDefinition(TQorRegion* other, uint16_t type, uint16_t role, uint32_t* count, void** messages);
  int CopySvrObjToFile(CString* file, int lock);
  PartitionDefRecord* GetRegionRecord(TQorRegion* other, uint16_t type, int isDataSource, int* created);
  int GetLockInfo(int* locked, CString& holder, uint32_t* value);
  int UnlockRegionObject();
  int FlushRegionData(PartitionDefRecord* record);

 private:
  CString user_;
  CString password_;
  TQorCubeBase* database_ = nullptr;
  PartitionDefRecord* record_ = nullptr;
  CString methodName_;
};

// Kinds of definition, the module's own numbering; records carry the partition type bits.
enum RegionMapKind { TQOR_KIND_TRANSPARENT = 1, TQOR_KIND_REPLICATED = 2, TQOR_KIND_LINKED = 3 };

// A partition definition. The virtual operations keep their fixed order.
class TQorRegionMap : public TQorMap {
 public:
  static const char* const staticClassName;

  TQorRegionMap();
  TQorRegionMap(TQorCubeBase* source, TQorCubeBase* target);
  ~TQorRegionMap() override;

  TQorVoid* GiveupTarget() override;
  TQorVoid* GiveupSource() override;
  virtual int GetKind() const = 0;
  virtual uint16_t GetPartitionType() const = 0;
  virtual CString ReservedText1() const { return CString(); }
  virtual CString ReservedText2() const { return CString(); }
  virtual void ReservedNotify1() {}
  virtual void ReservedNotify2() {}
  // The update times of the two databases' lists for this partition (definition storage).
  virtual int GetSyncStatus(uint32_t* sourceDataTime, uint32_t* targetDataTime, uint32_t* sourceOutlineTime,
                            uint32_t* targetOutlineTime, int* sourceFound, int* targetFound);
  virtual int ReservedFlag0() const { return 0; }
  // Fills the object from the two servers (definition storage).
  virtual int LoadFromServer(int sourceLock, int targetLock, int create, int* created);
  // Deep copy of areas, mappings, log-ins, notes and outline direction (not the databases,
  // not the kind's fields).
  virtual int CopyFrom(const TQorRegionMap* other);
  // Records to object; 0 and nothing changed when the area counts differ or memory runs out.
  virtual int LoadFromRecords(const PartitionDefRecord* source, const PartitionDefRecord* target);
  // Object to records; 0 when memory ran out (the records then hold what was exchanged, with
  // counts that agree with their arrays, and must not be stored).
  virtual int DoDataExchange(PartitionDefRecord* source, PartitionDefRecord* target);
  virtual int ReservedFlag1() const { return 1; }
  virtual TQorCubeBase* GetRegionCube(int isSource) const;

  TQorRegion* SourceRegion() const { return static_cast<TQorRegion*>(source_); }
  TQorRegion* TargetRegion() const { return static_cast<TQorRegion*>(target_); }
  int IsFromServerList() const { return fromServerList_ == 1; }
  void SetFromServerList(uint32_t flag) { fromServerList_ = flag; }
  uint16_t GetOutlineDirection() const { return outlineDirection_; }
  void SetOutlineDirection(uint16_t direction) { outlineDirection_ = direction; }
  void GetRegionPath(CString& out, int isTarget) const;
  void GetRegionNames(CString& server, CString& application, CString& database, int isTarget) const;
  void SetRegionCube(TQorCubeBase* database, int isSource);
  CPtrList& GetAreaList() { return areas_; }
  const CPtrList& GetAreaList() const { return areas_; }
  CPtrList& GetMemberMapList() { return memberMaps_; }
  const CPtrList& GetMemberMapList() const { return memberMaps_; }
  // 1 when a side or the link names a user without a password: a client file opened by
  // another Windows user comes back so, and the passwords must be typed again before the
  // definition can go to a server.
  int NeedsPasswords() const;

  static TQorRegionMap* FactoryRegionMap(TQorCubeBase* source, TQorCubeBase* target, int kind);
  static TQorRegionMap* FactoryRegionMap(const TQorRegionMap* model, TQorCubeBase* source, TQorCubeBase* target,
                                         int kind);
  // The definition of one entry of database's partition list; null for an unknown role or
  // type, or when the partner database cannot be had.
  static TQorRegionMap* CreateFromListEntry(TQorCubeBase* database, const PartitionListEntry* entry);
  // Replaces every mapping of destination by copies of source's.
  static int CopyMemberMaps(CPtrList& destination, const CPtrList& source);
  static void DeleteMemberMaps(CPtrList& list);

  // Client definition files: the two records of one partition, source side first, owner
  // "_client_" (tqor_regionmap_file.cpp).
  int SaveToFile(const CString& fileName);
  static TQorRegionMap* CreateFromFile(const CString& fileName);
  // The checks and the load of a client file's context read by the library: the object, or
  // null with *code the error code (33 for a context that defines no partition, 0 for no
  // memory).
  static TQorRegionMap* CreateFromContext(const PartitionDefContext* context, const char* clientOwner, int* code);

  // The definition on its two servers (tqor_regionmap_store.cpp, the program's).
  // Fetches both partition objects into local files (null: a temporary file), creating a
  // missing one when create is set; on failure neither side keeps a copy or a lock of this
  // console.
  int CopySvrObjsToFiles(CString* sourceFile, CString* targetFile, int sourceLock, int targetLock, int create);
  // The two records of this partition in the two caches, added when missing.
  int GetRecords(PartitionDefRecord** source, PartitionDefRecord** target, int fetch);
  // Frees both caches; the local copies and locks stay.
  int DiscardRegionData();
  // The load behind LoadFromServer: a definition held by one side only opens the repair path.
  int LoadBothServers(int sourceLock, int targetLock, int create, int* created);
  // Both databases reachable and the user allowed to change their partitions.
  int PreDeleteCheck();
  // 1 when no other user locks either partition object; a flag is set (never cleared) for an
  // object nobody locks.
  int PreCommitCheck(int* sourceUnlocked, int* targetUnlocked);
  // Stores and activates the definition on both servers, replacing previous (the definition
  // the user edited) when given.
  int Commit(int resetOutlineState, TQorRegionMap* previous);
  int SyncStatusFromLists(uint32_t* sourceDataTime, uint32_t* targetDataTime, uint32_t* sourceOutlineTime,
                          uint32_t* targetOutlineTime, int* sourceFound, int* targetFound);
  // Purges the recorded outline changes up to the purge point (0: nothing) on both databases.
  int PurgeOtlChg(uint32_t purgePoint);

  // The steps of DoDataExchange; each 0 when memory ran out.
  int DoRegionExchange(PartitionDefRecord* record, const TQorRegion* side);
  int DoDescExchange(char** description, const TQorRegion* side);
  int DoShapeExchange(PartitionShape* shape, const CPtrList& areas, int isSource);
  int DoMbrMapExchange(MemberMapBlock* block, const CPtrList& maps);
  int DoSlcMbrMapExchange(uint16_t previousCount, MemberMapBlock** field, const CPtrList& areas);

 protected:
  // The base's part of LoadFromRecords, for the kinds' overrides.
  int LoadCommon(const PartitionDefRecord* source, const PartitionDefRecord* target);
  void DeleteAreas();

  CPtrList areas_{10};
  CPtrList memberMaps_{10};
  uint16_t outlineDirection_ = 1;
  uint32_t fromServerList_ = 0;
};

class TQorTransparentMap : public TQorRegionMap {
 public:
  using TQorRegionMap::TQorRegionMap;
  ~TQorTransparentMap() override;
  int GetKind() const override { return TQOR_KIND_TRANSPARENT; }
  uint16_t GetPartitionType() const override { return QOR_PARTITION_TRANSPARENT; }
};

class TQorReplicatedMap : public TQorRegionMap {
 public:
  using TQorRegionMap::TQorRegionMap;
  ~TQorReplicatedMap() override;
  int GetKind() const override { return TQOR_KIND_REPLICATED; }
  uint16_t GetPartitionType() const override { return QOR_PARTITION_REPLICATED; }
  int LoadFromRecords(const PartitionDefRecord* source, const PartitionDefRecord* target) override;
  int DoDataExchange(PartitionDefRecord* source, PartitionDefRecord* target) override;

  uint32_t targetUpdatable = 0;
  uint32_t replicationFlag = 1;
};

class TQorLinkedMap : public TQorRegionMap {
 public:
  using TQorRegionMap::TQorRegionMap;
  ~TQorLinkedMap() override;
  int GetKind() const override { return TQOR_KIND_LINKED; }
  uint16_t GetPartitionType() const override { return QOR_PARTITION_LINKED; }
  int LoadFromRecords(const PartitionDefRecord* source, const PartitionDefRecord* target) override;
  int DoDataExchange(PartitionDefRecord* source, PartitionDefRecord* target) override;

  CString linkUser;
  CString linkPassword;
};

// The kind of a partition type (0 for none) and the type of a kind (0 for none).
int tqorKindOfType(uint16_t type);
uint16_t tqorTypeOfKind(int kind);

#endif
