// A partition definition on its two servers: both partition objects fetched and read, the
// checks before a delete and before a commit, the commit with its locks, the removal of the
// definition it replaces and the activation on both servers, the synchronisation times of the
// two partition lists, and the purge of recorded outline changes.
//
// A commit takes every lock it needs before it reads the records it changes, so a definition
// another user stored in the meantime is read, not overwritten; and every failure before the
// put leaves neither database with a cache, a local copy or a lock this console took.
#include <windows.h>

#include <cstring>
#include <initializer_list>

#include "adm_platform.h"
#include "tqor_api.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_hooks.h"
#include "tqor_regionmap.h"
#include "tqor_syncstatus.h"
#include "tqor_repair.h"

namespace {

const char* const kClass = "TQorRegionMap";

void freeApiBlock(void* block) {
  TQorApi& api = tqorApi();
  if (block && api.QorFree) api.QorFree(*tqorConsole().apiInstance, block);
}

// Two database paths as one detail: "a", "b" or "a and b".
CString joinPaths(const CString& first, const CString& second) {
  if (first.IsEmpty()) return second;
  if (second.IsEmpty()) return first;
  return first + " and " + second;
}

CString pathOf(const TQorCubeBase* cube) { return cube ? cube->GetPath() : CString(); }

// Whether the database sends outline changes in a definition of these sides and direction.
bool sendsOutline(const TQorCubeBase* database, const TQorCubeBase* source, const TQorCubeBase* target,
                  uint16_t direction) {
  return (database == source && direction == 1) || (database == target && direction == 2);
}

// The values a database of an edited definition takes to its record in the new one.
struct Carried {
  bool present = false;
  uint32_t retainedState = 0;
  uint32_t outlineState = 0;
};

void giveCarried(PartitionDefRecord* record, const Carried& carried) {
  if (!record || !carried.present) return;
  record->retainedState = carried.retainedState;
  record->outlineState = carried.outlineState;
}

int loadHook(TQorRegionMap* map, int sourceLock, int targetLock, int create, int* created) {
  return map->LoadBothServers(sourceLock, targetLock, create, created);
}

int syncHook(TQorRegionMap* map, uint32_t* sd, uint32_t* td, uint32_t* so, uint32_t* to, int* sf, int* tf) {
  return map->SyncStatusFromLists(sd, td, so, to, sf, tf);
}

}  // namespace

void tqorInstallStoreHooks() {
  tqorModelHooks().loadFromServer = loadHook;
  tqorModelHooks().syncStatus = syncHook;
}

int TQorRegionMap::CopySvrObjsToFiles(CString* sourceFile, CString* targetFile, int sourceLock, int targetLock,
                                      int create) {
  methodName_ = "CopySvrObjsToFiles";
  TQorRegion* sides[2] = {SourceRegion(), TargetRegion()};
  CString* files[2] = {sourceFile, targetFile};
  const int locks[2] = {sourceLock, targetLock};
  for (int i = 0; i < 2; ++i) {
    TQorCube* cube = sides[i] ? sides[i]->GetCube() : nullptr;
    BOOL exists = FALSE;
    int ok = cube && cube->RgnObjExists(&exists);
    if (ok) {
      if (exists)
        ok = sides[i]->CopySvrObjToFile(files[i], locks[i]);
      else
        ok = create && cube->NewRgnObj(files[i], locks[i] ? TRUE : FALSE);
    }
    if (!ok) {
      // Neither side keeps what this call fetched.
      for (int j = 0; j <= i; ++j) {
        if (!sides[j]) continue;
        sides[j]->FlushRegionData(nullptr);
        if (TQorCube* c = sides[j]->GetCube()) c->RemoveFileLink(11);
      }
      return 0;
    }
  }
  return 1;
}

int TQorRegionMap::GetRecords(PartitionDefRecord** source, PartitionDefRecord** target, int fetch) {
  *source = *target = nullptr;
  if (fetch && !CopySvrObjsToFiles(nullptr, nullptr, 0, 0, 1)) return 0;
  TQorRegion* s = SourceRegion();
  TQorRegion* t = TargetRegion();
  if (!s || !t || !s->GetCube() || !t->GetCube()) return 0;
  if (s->GetCube()->GetFileLink().IsEmpty() || t->GetCube()->GetFileLink().IsEmpty()) return 0;
  int created = 0;
  *source = s->GetRegionRecord(t, GetPartitionType(), 1, &created);
  if (!*source) {
    s->FlushRegionData(nullptr);
    return 0;
  }
  *target = t->GetRegionRecord(s, GetPartitionType(), 0, &created);
  if (!*target) {
    *source = nullptr;
    DiscardRegionData();
    return 0;
  }
  return 1;
}

int TQorRegionMap::DiscardRegionData() {
  const int s = SourceRegion() ? SourceRegion()->FlushRegionData(nullptr) : 1;
  const int t = TargetRegion() ? TargetRegion()->FlushRegionData(nullptr) : 1;
  return s && t ? 1 : 0;
}

int TQorRegionMap::LoadBothServers(int sourceLock, int targetLock, int create, int* created) {
  methodName_ = "LoadFromServer";
  *created = 0;
  if (!CopySvrObjsToFiles(nullptr, nullptr, sourceLock, targetLock, create)) return 0;
  TQorRegion* s = SourceRegion();
  TQorRegion* t = TargetRegion();
  int c1 = 0, c2 = 0;
  PartitionDefRecord* source = s->GetRegionRecord(t, GetPartitionType(), 1, &c1);
  if (!source) return 0;
  PartitionDefRecord* target = t->GetRegionRecord(s, GetPartitionType(), 0, &c2);
  if (!target) {
    s->FlushRegionData(nullptr);
    return 0;
  }
  if (c1 == c2) {
    *created = c1;
    const int loaded = LoadFromRecords(source, target);
    const int discarded = DiscardRegionData();
    return loaded && discarded ? 1 : 0;
  }
  // One object holds the definition and the other does not: the side whose record had to be
  // added is the broken half.
  DiscardRegionData();
  CString path;
  GetRegionPath(path, c1 ? 0 : 1);
  tqorRepairDangling(nullptr, path, this, c1 ? 0 : 1);
  return 0;
}

int TQorRegionMap::PreDeleteCheck() {
  methodName_ = "PreDeleteCheck";
  for (int isTarget = 0; isTarget < 2; ++isTarget) {
    TQorCube* cube = TQorCube::From(GetRegionCube(isTarget ? 0 : 1));
    const CString path = pathOf(cube);
    const int access = cube ? cube->CheckAccess(nullptr, kClass, methodName_) : TQOR_ACCESS_UNKNOWN;
    if (access == TQOR_ACCESS_UNKNOWN) {
      tqorRepairDangling(nullptr, path, this, isTarget);
      return 0;
    }
    if (access == TQOR_ACCESS_DENIED) return 0;
  }
  return 1;
}

int TQorRegionMap::PreCommitCheck(int* sourceUnlocked, int* targetUnlocked) {
  methodName_ = "PreCommitCheck";
  TQorCube* cubes[2] = {TQorCube::From(GetRegionCube(1)), TQorCube::From(GetRegionCube(0))};
  QOROBJINFO* info[2] = {nullptr, nullptr};
  bool ok = cubes[0] && cubes[1];
  for (int i = 0; ok && i < 2; ++i) ok = cubes[i]->GetRgnObjInfo(&info[i]) != 0;
  if (!ok) {
    freeApiBlock(info[0]);
    freeApiBlock(info[1]);
    DiscardRegionData();
    return 0;
  }
  CString lockedByOthers;
  for (int i = 0; i < 2; ++i) {
    if (!info[i]->locked) continue;
    const CString holder(info[i]->user, static_cast<int>(strnlen(info[i]->user, sizeof info[i]->user)));
    const TQorLogin* login = cubes[i]->GetLoginRecord();
    if (!login || !NamesMatch(holder, login->GetUser(), TQOR_NAME_USER))
      lockedByOthers = joinPaths(lockedByOthers, cubes[i]->GetPath());
  }
  if (!lockedByOthers.IsEmpty()) {
    TQorError::Confirm(nullptr, 4, kClass, methodName_, lockedByOthers);
    freeApiBlock(info[0]);
    freeApiBlock(info[1]);
    DiscardRegionData();
    return 0;
  }
  if (!info[0]->locked) *sourceUnlocked = 1;
  if (!info[1]->locked) *targetUnlocked = 1;
  freeApiBlock(info[0]);
  freeApiBlock(info[1]);
  return 1;
}

namespace {

// What a failed commit leaves: no cache, no local copy and no lock this console took, on
// each database named. Another user's lock, and one this user held before this console took
// any, stay where they are.
void releaseDatabases(std::initializer_list<TQorRegion*> sides) {
  for (TQorRegion* side : sides) {
    if (!side) continue;
    side->FlushRegionData(nullptr);
    if (TQorCube* cube = side->GetCube()) cube->RemoveFileLink(11);
  }
}

}  // namespace

int TQorRegionMap::Commit(int resetOutlineState, TQorRegionMap* previous) {
  methodName_ = "Commit";
  TQorRegion* s = SourceRegion();
  TQorRegion* t = TargetRegion();
  TQorCube* ds = TQorCube::From(GetRegionCube(1));
  TQorCube* dt = TQorCube::From(GetRegionCube(0));
  if (!s || !t || !ds || !dt) return 0;
  // A database of the edited definition that leaves it may hold the editor's lock as well.
  TQorRegion* ps = previous ? previous->SourceRegion() : nullptr;
  TQorRegion* pt = previous ? previous->TargetRegion() : nullptr;
  TQorCube* es = ps ? ps->GetCube() : nullptr;
  TQorCube* et = pt ? pt->GetCube() : nullptr;
  const bool esLeaves = es && es != ds && es != dt;
  const bool etLeaves = et && et != ds && et != dt;
  auto fail = [&]() {
    releaseDatabases({s, t, esLeaves ? ps : nullptr, etLeaves ? pt : nullptr});
    return 0;
  };
  const uint16_t type = GetPartitionType();

  int sourceUnlocked = 0, targetUnlocked = 0;
  if (!PreCommitCheck(&sourceUnlocked, &targetUnlocked)) return fail();
  if (previous && !previous->PreDeleteCheck()) return fail();

  // Both objects fetched (a missing one is made on its server), then every lock this commit
  // needs taken, then both objects fetched again under the locks: whatever another user
  // stored before the locks is read, not overwritten.
  PartitionDefRecord* source = nullptr;
  PartitionDefRecord* target = nullptr;
  if (!GetRecords(&source, &target, 1)) return fail();
  if (sourceUnlocked || targetUnlocked) {
    if (sourceUnlocked && !ds->LockRgnObj()) {
      TQorError(14, kClass, methodName_, ds->GetPath());
      return fail();
    }
    if (targetUnlocked && !dt->LockRgnObj()) {
      TQorError(14, kClass, methodName_, dt->GetPath());
      return fail();
    }
    if (!DiscardRegionData() || !GetRecords(&source, &target, 1)) return fail();
    if (source->shape.areaCount) {
      // An existing definition would be overwritten on a database nobody had locked.
      const CString detail = joinPaths(sourceUnlocked ? ds->GetPath() : CString(),
                                       targetUnlocked ? dt->GetPath() : CString());
      if (TQorError::Confirm(nullptr, 5, kClass, methodName_, detail) != IDYES) return fail();
    }
  }

  Carried carriedSource, carriedTarget;  // for Ds and for Dt
  if (previous) {
    if (!es || !et) return fail();
    const uint16_t previousType = previous->GetPartitionType();

    // The previous definition's records, from the databases that stay (their caches are
    // read already) and from those that leave (fetched locked here).
    struct Half {
      TQorRegion* side;
      TQorRegion* partner;
      TQorCube* cube;
      TQorCube* partnerCube;
      int isSource;
      bool leaves;
    } halves[2] = {{ps, pt, es, et, 1, esLeaves}, {pt, ps, et, es, 0, etLeaves}};
    for (const Half& h : halves) {
      PartitionDefRecord* record = nullptr;
      int added = 0;
      if (h.leaves) {
        BOOL exists = FALSE;
        if (!h.cube->RgnObjExists(&exists) || !exists || !h.side->CopySvrObjToFile(nullptr, 1)) return fail();
        record = h.side->GetRegionRecord(h.partner, previousType, h.isSource, &added);
      } else if (!h.cube->GetRegion(h.partnerCube, previousType, &record, h.isSource, &added)) {
        record = nullptr;
      }
      if (!record || added) return fail();
      if (h.leaves) continue;
      // The values go to the record of the database that carried them; the outline state
      // only when the database keeps its outline role.
      const bool sentBefore = sendsOutline(h.cube, es, et, previous->GetOutlineDirection());
      const bool sendsNow = sendsOutline(h.cube, ds, dt, GetOutlineDirection());
      const TQorCubeBase* partnerNow = h.cube == ds ? static_cast<TQorCubeBase*>(dt) : ds;
      const bool keepsRole = sentBefore ? sendsNow : !sendsNow && partnerNow == h.partnerCube;
      Carried& carried = h.cube == ds ? carriedSource : carriedTarget;
      carried.present = true;
      carried.retainedState = record->retainedState;
      carried.outlineState = keepsRole ? record->outlineState : 0;
    }
    if (!es->DeleteRegionData(previous, 1) || !et->DeleteRegionData(previous, 0)) return fail();

    // A database that leaves the definition stores and activates its object without it. A
    // put that fails stops the commit: the definition would dangle on that server.
    for (const Half& h : halves) {
      if (!h.leaves) continue;
      if (!h.cube->FlushRegionObject()) return fail();
      h.side->FlushRegionData(nullptr);
      h.cube->RemoveFileLink(11);
      if (!h.cube->RestructRegion()) {
        TQorError(22, kClass, methodName_, h.cube->GetPath());
        return fail();
      }
    }

    // The removal moved the records: find them again, adding those it took away.
    int created = 0;
    source = s->GetRegionRecord(t, type, 1, &created);
    target = source ? t->GetRegionRecord(s, type, 0, &created) : nullptr;
    if (!source || !target) return fail();
    giveCarried(source, carriedSource);
    giveCarried(target, carriedTarget);
  } else if (resetOutlineState) {
    source->outlineState = 0;
    target->outlineState = 0;
  }

  if (!DoDataExchange(source, target)) {
    TQorError(3, kClass, methodName_, "");
    return fail();
  }
  const int sourcePut = s->FlushRegionData(source);
  const int targetPut = t->FlushRegionData(target);
  if (!sourcePut || !targetPut) return fail();
  if (!ds->RestructRegion()) {
    TQorError(22, kClass, methodName_, ds->GetPath());
    return 0;
  }
  if (!dt->RestructRegion()) {
    TQorError(23, kClass, methodName_, dt->GetPath());
    return 0;
  }
  return 1;
}

int TQorRegionMap::SyncStatusFromLists(uint32_t* sourceDataTime, uint32_t* targetDataTime,
                                       uint32_t* sourceOutlineTime, uint32_t* targetOutlineTime, int* sourceFound,
                                       int* targetFound) {
  *sourceDataTime = *targetDataTime = *sourceOutlineTime = *targetOutlineTime = 0;
  *sourceFound = *targetFound = 0;
  TQorRegion* s = SourceRegion();
  TQorRegion* t = TargetRegion();
  TQorCubeBase* ds = GetRegionCube(1);
  TQorCubeBase* dt = GetRegionCube(0);
  if (!s || !t || !ds || !dt) return 0;
  const uint16_t type = GetPartitionType();
  uint16_t sourceCount = 0, targetCount = 0;
  PartitionListEntry* sourceList = nullptr;
  PartitionListEntry* targetList = nullptr;
  // Under a cache each database's list is read once and looked up by name.
  if (TQorSyncStatusCache* cache = TQorSyncStatusCache::Current()) {
    int ok = 1;
    const PartitionListEntry* se = ds->GetContext() ? cache->Lookup(s, type, 1, dt, &ok) : nullptr;
    if (!ok) return 0;
    const PartitionListEntry* te = dt->GetContext() ? cache->Lookup(t, type, 2, ds, &ok) : nullptr;
    if (!ok) return 0;
    if (se) {
      *sourceDataTime = se->sourceDataTime;
      *sourceOutlineTime = se->outlineTime;
      *sourceFound = 1;
    }
    if (te) {
      *targetDataTime = te->targetDataTime;
      *targetOutlineTime = te->outlineTime;
      *targetFound = 1;
    }
    return 1;
  }
  if (ds->GetContext() && !s->FetchShRgnInfo(type, 1, &sourceCount, &sourceList)) return 0;
  if (dt->GetContext() && !t->FetchShRgnInfo(type, 2, &targetCount, &targetList)) {
    freeApiBlock(sourceList);
    return 0;
  }
  auto names = [](const PartitionListEntry& e, const TQorCubeBase* partner) {
    return NamesMatch(CString(e.partnerServer, static_cast<int>(strnlen(e.partnerServer, sizeof e.partnerServer))),
                      partner->GetServerName(), TQOR_NAME_SERVER) &&
           NamesMatch(CString(e.partnerApplication,
                              static_cast<int>(strnlen(e.partnerApplication, sizeof e.partnerApplication))),
                      partner->GetApplicationName(), TQOR_NAME_APPLICATION) &&
           NamesMatch(
               CString(e.partnerDatabase, static_cast<int>(strnlen(e.partnerDatabase, sizeof e.partnerDatabase))),
               partner->GetDatabaseName(), TQOR_NAME_DATABASE);
  };
  for (uint16_t i = 0; sourceList && i < sourceCount; ++i) {
    if (!names(sourceList[i], dt)) continue;
    *sourceDataTime = sourceList[i].sourceDataTime;
    *sourceOutlineTime = sourceList[i].outlineTime;
    *sourceFound = 1;
    break;
  }
  for (uint16_t i = 0; targetList && i < targetCount; ++i) {
    if (!names(targetList[i], ds)) continue;
    *targetDataTime = targetList[i].targetDataTime;
    *targetOutlineTime = targetList[i].outlineTime;
    *targetFound = 1;
    break;
  }
  freeApiBlock(sourceList);
  freeApiBlock(targetList);
  return 1;
}

// --- TQorSyncStatusCache

namespace {
TQorSyncStatusCache* g_syncStatusCache = nullptr;
}  // namespace

TQorSyncStatusCache::TQorSyncStatusCache() : previous_(g_syncStatusCache) { g_syncStatusCache = this; }

TQorSyncStatusCache::~TQorSyncStatusCache() {
  for (const List& list : lists_) freeApiBlock(list.entries);
  g_syncStatusCache = previous_;
}

TQorSyncStatusCache* TQorSyncStatusCache::Current() { return g_syncStatusCache; }

namespace {

CString field(const char* text, size_t width) { return CString(text, static_cast<int>(strnlen(text, width))); }

}  // namespace

const PartitionListEntry* TQorSyncStatusCache::Lookup(TQorRegion* side, uint16_t typeBits, uint16_t roleBits,
                                                      const TQorCubeBase* partner, int* ok) {
  const TQorCubeBase* database = side->GetDatabase();
  List* found = nullptr;
  for (List& list : lists_)
    if (list.database == database && list.typeBits == typeBits && list.roleBits == roleBits) found = &list;
  if (!found) {
    lists_.push_back(List{database, typeBits, roleBits, 0, 0, nullptr, {}});
    found = &lists_.back();
    found->ok = side->FetchShRgnInfo(typeBits, roleBits, &found->count, &found->entries);
    ++reads_;
    for (uint16_t i = 0; found->entries && i < found->count; ++i) {
      const PartitionListEntry& e = found->entries[i];
      found->byName.emplace(TQorEnv::PathKey(field(e.partnerServer, sizeof e.partnerServer),
                                             field(e.partnerApplication, sizeof e.partnerApplication),
                                             field(e.partnerDatabase, sizeof e.partnerDatabase)),
                            i);
    }
  }
  *ok = found->ok;
  if (!found->ok || !partner) return nullptr;
  auto at = found->byName.find(
      TQorEnv::PathKey(partner->GetServerName(), partner->GetApplicationName(), partner->GetDatabaseName()));
  return at == found->byName.end() ? nullptr : &found->entries[at->second];
}

int TQorRegionMap::PurgeOtlChg(uint32_t purgePoint) {
  methodName_ = "PurgeOtlChg";
  if (purgePoint == 0) return 1;
  TQorCube* cubes[2] = {TQorCube::From(GetRegionCube(1)), TQorCube::From(GetRegionCube(0))};
  if (!cubes[0] || !cubes[1]) return 0;
  TQorApi& api = tqorApi();
  CString failed;
  for (int i = 0; i < 2; ++i) {
    TQorCube* cube = cubes[i];
    const TQorCube* partner = cubes[1 - i];
    // The purge goes to the context's active database: one that cannot be made active is not
    // purged at all, or another database's records would go.
    bool ok = cube->MakeActive() && api.QorPartitionPurgeOtlChangeFile;
    if (ok) {
      const CString server = partner->GetServerName();
      const CString application = partner->GetApplicationName();
      const CString database = partner->GetDatabaseName();
      const PartitionPurgeRequest request = {GetPartitionType(), static_cast<uint16_t>(i == 0 ? 1 : 2), server,
                                             application, database};
      AdmWaitCursor wait;
      ok = api.QorPartitionPurgeOtlChangeFile(cube->GetContext(), &request, purgePoint) == 0;
    }
    if (!ok) failed = joinPaths(failed, cube->GetPath());
  }
  if (!failed.IsEmpty()) {
    TQorError(42, kClass, methodName_, failed);
    return 0;
  }
  return 1;
}
