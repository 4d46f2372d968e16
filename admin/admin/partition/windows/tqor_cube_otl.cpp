// The server work partitions exist for, run from a database: replication with the other side
// of replicated partitions, the cell count of an area, and the outline changes recorded per
// partition (pulled as change sets, applied, read and acknowledged).
#include <cstring>
#include <new>
#include <vector>

#include "adm_platform.h"
#include "tqor_api.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_error.h"
#include "tqor_metachange.h"
#include "tqor_regionmap.h"

namespace {

// The phase the progress dialog shows while an outline change file is applied.
const int kApplyPhase = 18;

// Strings and arrays handed to the client library come from its allocator and go back to it.
class ApiBlocks {
 public:
  ApiBlocks() = default;
  ApiBlocks(const ApiBlocks&) = delete;
  ApiBlocks& operator=(const ApiBlocks&) = delete;
  // Blocks go back when the object leaves scope, so an early return in the middle of filling a
  // request leaks nothing; the object must therefore outlive the library call that reads them.
  ~ApiBlocks() {
    TQorApi& api = tqorApi();
    for (void* block : blocks_)
      if (api.QorFree) api.QorFree(*tqorConsole().apiInstance, block);
  }
  void* Alloc(uint32_t size) {
    TQorApi& api = tqorApi();
    void* block = nullptr;
    // A size of 0 asks for 1 byte, so an empty list still gets a real block and null means only
    // that the allocation failed.
    if (!api.QorAlloc || api.QorAlloc(*tqorConsole().apiInstance, size ? size : 1, &block) != 0 || !block)
      return nullptr;
    // Zeroed, so the fields of a record not yet filled in read as null.
    memset(block, 0, size ? size : 1);
    blocks_.push_back(block);
    return block;
  }
  char* Text(const CString& text) {
    const uint32_t length = static_cast<uint32_t>(text.GetLength());
    char* copy = static_cast<char*>(Alloc(length + 1));
    // The terminator is copied along: a text of 4 characters takes 5 bytes.
    if (copy) memcpy(copy, static_cast<const char*>(text), length + 1);
    return copy;
  }

 private:
  std::vector<void*> blocks_;
};

struct SideNames {
  CString server, application, database;
};

SideNames namesOf(const TQorRegion* side) {
  SideNames names;
  // A map without this side yields three empty names instead of a failure.
  if (side) side->GetNames(names.server, names.application, names.database);
  return names;
}

void freeNames(const PartitionOtlChangeResult& result) {
  TQorApi& api = tqorApi();
  if (!api.QorFree) return;
  const QORHINST instance = *tqorConsole().apiInstance;
  // Each name is a block of its own, so the names go first and the array holding them last. A
  // result still at {0, nullptr} passes through untouched, which lets callers use this after a
  // failed call as well.
  if (result.names) {
    for (uint16_t i = 0; i < result.count; ++i)
      if (result.names[i]) api.QorFree(instance, result.names[i]);
    api.QorFree(instance, result.names);
  }
}

}  // namespace

int TQorCube::MakeActiveOrReport(const char* methodName) {
  if (MakeActive()) return 1;
  TQorError(10, className, methodName, GetPath());
  return 0;
}

int TQorCube::ReplicateShRgn(CPtrList* maps, BOOL toTargets, BYTE changedCellsOnly) {
  TQorApi& api = tqorApi();
  if (!context_) return 0;
  // Never against whatever database the shared context has active.
  if (!MakeActiveOrReport("ReplicateShRgn()")) return 0;
  // A null list counts as empty: the request then goes out with 0 sides, and sides is still a
  // valid block.
  const uint32_t count = maps ? static_cast<uint32_t>(maps->GetCount()) : 0;
  ApiBlocks blocks;
  PartitionReplRequest request = {count, changedCellsOnly, nullptr};
  auto* sides = static_cast<PartitionReplSide*>(blocks.Alloc(count * sizeof(PartitionReplSide)));
  if (!sides) {
    TQorError(3, className, "ReplicateShRgn()", "");
    return 0;
  }
  request.sides = sides;
  uint32_t i = 0;
  for (POSITION pos = maps ? maps->GetHeadPosition() : nullptr; pos; ++i) {
    auto* map = static_cast<TQorRegionMap*>(maps->GetNext(pos));
    // The request names only the partner, as the active database is this one. With toTargets set,
    // a map from A to B contributes B, and the cells are put; without it the map contributes A,
    // and the cells are fetched.
    const SideNames other = namesOf(toTargets ? map->TargetRegion() : map->SourceRegion());
    sides[i].server = blocks.Text(other.server);
    sides[i].application = blocks.Text(other.application);
    sides[i].database = blocks.Text(other.database);
    if (!sides[i].server || !sides[i].application || !sides[i].database) {
      TQorError(3, className, "ReplicateShRgn()", "");
      return 0;
    }
  }
  // Both directions take the same request, so only the entry point differs.
  auto call = toTargets ? api.QorPartitionPutReplCells : api.QorPartitionGetReplCells;
  if (!call) return 0;
  AdmWaitCursor wait;
  return call(context_, &request) == 0 ? 1 : 0;
}

int TQorCube::GetAreaCellCount(const CString& area, double* cells) {
  *cells = 0;
  TQorApi& api = tqorApi();
  // Unlike the replication, a failed activation is not reported here; the caller sees only the 0
  // and a cell count of 0.
  if (!context_ || !api.QorPartitionGetAreaCellCount || !MakeActive()) return 0;
  double value = 0;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorPartitionGetAreaCellCount(context_, area, &value);
  }
  if (st != 0) return 0;
  *cells = value;
  return 1;
}

int TQorCube::PullMetaChanges(CPtrList* maps, TQorCube* database, uint32_t dimensionMask, uint32_t memberMask,
                              uint32_t propertyMask, CPtrList* changes) {
  if (!maps || maps->IsEmpty()) return 1;
  TQorApi& api = tqorApi();
  for (POSITION pos = maps->GetHeadPosition(); pos;) {
    auto* map = static_cast<TQorRegionMap*>(maps->GetNext(pos));
    // Which side this database is on is decided by comparing cube pointers, not names; a map whose
    // target is not this very object is treated as having this database as its source.
    const bool onTarget = map->TargetRegion() && map->TargetRegion()->GetDatabase() == this;
    const SideNames other = namesOf(onTarget ? map->SourceRegion() : map->TargetRegion());
    uint32_t sourceData = 0, targetData = 0, sourceOutline = 0, targetOutline = 0;
    int sourceFound = 0, targetFound = 0;
    if (!map->GetSyncStatus(&sourceData, &targetData, &sourceOutline, &targetOutline, &sourceFound, &targetFound)) {
      TQorError(38, className, "PullMetaChanges()", "");
      continue;
    }
    // The time depends on the database argument, not on this cube: if database is the map's
    // target, and the outline times are 500 for the source and 300 for the target, the request
    // carries 300; otherwise it carries 500.
    const bool forTarget = map->TargetRegion() && database && map->TargetRegion()->GetDatabase() == database;
    const uint32_t time = forTarget ? targetOutline : sourceOutline;
    // The status may have made another database of this connection active.
    if (!MakeActiveOrReport("PullMetaChanges()")) return 0;
    const PartitionOtlChangeRequest request = {other.server,  other.application, other.database,
                                               map->GetPartitionType(), time, dimensionMask,
                                               memberMask,     propertyMask};
    PartitionOtlChangeResult result = {0, nullptr};
    // Starts as a failure, so a library without this entry point takes the same error path as a
    // refused call.
    QORSTS st = 1;
    if (api.QorPartitionGetOtlChanges) {
      AdmWaitCursor wait;
      st = api.QorPartitionGetOtlChanges(context_, &request, &result);
    }
    if (st != 0) {
      // The library may have filled in part of the result before failing.
      freeNames(result);
      TQorError(41, className, "PullMetaChanges()", "");
      continue;
    }
    // A map with no recorded changes adds no set and is no error.
    if (result.count > 0 && result.names && result.names[0]) {
      auto* set = new (std::nothrow)
          TQorMetaChange(this, map, result.names[0], time, dimensionMask, memberMask, propertyMask);
      if (set)
        changes->AddTail(set);
      else
        TQorError(3, className, "PullMetaChanges()", "");
    }
    freeNames(result);
  }
  return 1;
}

int TQorCube::ApplyMetaChanges(CPtrList* changes) {
  TQorApi& api = tqorApi();
  // The calls below name no database, so the one active on the context is the one changed.
  if (!MakeActive()) return 0;
  int result = 1;
  for (POSITION pos = changes ? changes->GetHeadPosition() : nullptr; pos;) {
    auto* set = static_cast<TQorMetaChange*>(changes->GetNext(pos));
    const CString file = set->GetFileName();
    // Files are passed one per call, so that a failure can be reported against its own file and
    // the remaining sets still run.
    const char* files[1] = {file};
    QORSTS st = 1;
    if (api.QorPartitionApplyOtlChangeFile) {
      AdmWaitCursor wait;
      st = api.QorPartitionApplyOtlChangeFile(context_, 1, files);
    }
    // A cancelled wait or a failed poll leaves the set unapplied as far as the caller knows.
    if (st != 0 || !WaitForServer(kApplyPhase)) {
      TQorError(40, className, "ApplyMetaChanges()", file);
      result = 0;
    }
  }
  return result;
}

int TQorCube::ResetMetaTime(CPtrList* maps) {
  TQorApi& api = tqorApi();
  if (!MakeActive()) return 0;
  for (POSITION pos = maps ? maps->GetHeadPosition() : nullptr; pos;) {
    auto* map = static_cast<TQorRegionMap*>(maps->GetNext(pos));
    // Names and roles must switch together: when this database is the target, mine carries the
    // target's names with QOR_OTL_SIDE_TARGET and other the source's with QOR_OTL_SIDE_SOURCE;
    // otherwise it is the reverse.
    const bool onTarget = map->TargetRegion() && map->TargetRegion()->GetDatabase() == this;
    const SideNames mineNames = namesOf(onTarget ? map->TargetRegion() : map->SourceRegion());
    const SideNames otherNames = namesOf(onTarget ? map->SourceRegion() : map->TargetRegion());
    const uint16_t type = map->GetPartitionType();
    const uint16_t mineRole = static_cast<uint16_t>(onTarget ? QOR_OTL_SIDE_TARGET : QOR_OTL_SIDE_SOURCE);
    const uint16_t otherRole = static_cast<uint16_t>(onTarget ? QOR_OTL_SIDE_SOURCE : QOR_OTL_SIDE_TARGET);
    const PartitionSide mine = {type, mineRole, mineNames.server, mineNames.application, mineNames.database};
    const PartitionSide other = {type, otherRole, otherNames.server, otherNames.application, otherNames.database};
    QORSTS st = 1;
    if (api.QorPartitionResetOtlChangeTime) {
      AdmWaitCursor wait;
      st = api.QorPartitionResetOtlChangeTime(context_, &mine, &other);
    }
    // A map that fails is reported but does not change the answer: 0 means only that this database
    // could not be made active.
    if (st != 0) TQorError(39, className, "ResetMetaTime()", "");
  }
  return 1;
}

int TQorCube::ReadOtlChangeFile(const CString& file, uint32_t targetTime, uint32_t dimensionMask,
                                uint32_t memberMask, uint32_t propertyMask, PartitionOtlChangeBlock* block,
                                uint32_t* handle) {
  TQorApi& api = tqorApi();
  if (!api.QorPartitionReadOtlChangeFile || !MakeActive()) return 0;
  const PartitionOtlReadRequest request = {file, targetTime, dimensionMask, memberMask, propertyMask};
  // The result record only wraps the caller's two pointers, so the library fills block and handle
  // directly.
  const PartitionOtlReadResult result = {block, handle};
  AdmWaitCursor wait;
  return api.QorPartitionReadOtlChangeFile(context_, &request, &result) == 0 ? 1 : 0;
}

// Reads are counted per connection, whatever database is active: freeing needs no activation,
// so a read is given back even when the database can no longer be made active.
int TQorCube::FreeOtlChanges() {
  TQorApi& api = tqorApi();
  if (!context_ || !api.QorPartitionFreeOtlChanges) return 0;
  return api.QorPartitionFreeOtlChanges(context_) == 0 ? 1 : 0;
}

int TQorCube::ApplyOtlChangeRecs(const CString& file, const PartitionOtlChangeBlock* block, uint32_t handle) {
  TQorApi& api = tqorApi();
  // The request holds no database name, so activation decides which outline the records are
  // applied to.
  if (!api.QorPartitionApplyOtlChangeRecs || !MakeActive()) return 0;
  const PartitionOtlApplyRequest request = {file, block, handle};
  AdmWaitCursor wait;
  return api.QorPartitionApplyOtlChangeRecs(context_, &request) == 0 ? 1 : 0;
}
