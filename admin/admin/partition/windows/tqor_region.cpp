// The server operations of one side of a definition: its database's partition list, the
// server's check of a definition, the partition object fetched into a local file, its lock,
// and the side's record in the database's definition cache, stored or discarded.
#include <cstring>

#include "adm_platform.h"
#include "tqor_api.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_regionmap.h"

namespace {

// Blocks handed out by the API go back through its own QorFree with the console's instance. Null
// is accepted, so error paths can call this unconditionally.
void freeApiBlock(void* block) {
  TQorApi& api = tqorApi();
  if (block && api.QorFree) api.QorFree(*tqorConsole().apiInstance, block);
}

}  // namespace

TQorCube* TQorRegion::GetCube() const { return TQorCube::From(database_); }

// On 1 the caller owns the list and must free it; on 0 the count is 0 and the list null.
// SyncStatusFromLists passes role 1 for the source side and 2 for the target.
int TQorRegion::FetchShRgnInfo(uint16_t typeBits, uint16_t roleBits, uint16_t* count, PartitionListEntry** entries) {
  methodName_ = "FetchShRgnInfo";
  *count = 0;
  *entries = nullptr;
  TQorCube* cube = GetCube();
  TQorApi& api = tqorApi();
  // MakeActive comes last, so the active database is not switched when an earlier condition
  // already rules the call out.
  if (!cube || !cube->GetContext() || !api.QorPartitionGetList || !cube->MakeActive()) return 0;
  const PartitionListQuery query = {typeBits, roleBits, 3};
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorPartitionGetList(cube->GetContext(), &query, count, entries);
  }
  if (st == 0) return 1;
  // A failed call may still have set the pointer, so it is released before being cleared.
  freeApiBlock(*entries);
  *entries = nullptr;
  *count = 0;
  return 0;
}

// Every early return leaves count and messages untouched, so the caller must initialise them.
int TQorRegion::ValidateDefinition(TQorRegion* other, uint16_t type, uint16_t role, uint32_t* count,
                                   void** messages) {
  TQorCube* cube = GetCube();
  TQorApi& api = tqorApi();
  if (!cube || !other || !api.QorPartitionValidateDefinition || !cube->MakeActive()) return 0;
  CString server, application, database;
  if (!other->GetNames(server, application, database)) return 0;
  // The check needs a local copy of both partition objects, so they must be fetched before this
  // call.
  const CString mine = cube->GetFileLink();
  const CString theirs = other->GetCube()->GetFileLink();
  if (mine.IsEmpty() || theirs.IsEmpty()) return 0;
  const PartitionValidateRequest request = {0, mine, type, role, server, application, database};
  AdmWaitCursor wait;
  return api.QorPartitionValidateDefinition(cube->GetContext(), &request, count, messages, theirs) == 0 ? 1 : 0;
}

int TQorRegion::CopySvrObjToFile(CString* file, int lock) {
  methodName_ = "CopySvrObjToFile";
  TQorCube* cube = GetCube();
  if (!cube) return 0;
  QOROBJINFO* info = nullptr;
  if (!cube->GetRgnObjInfo(&info)) return 0;
  const TQorLogin* login = cube->GetLoginRecord();
  // The length is bounded by the field size, so a name that fills the field without a terminator
  // is not read past its end.
  const CString holder(info->user, static_cast<int>(strnlen(info->user, sizeof info->user)));
  // With lock 1, an object held by another user gives error 14, while one held by this login is
  // fetched. With lock 0 the holder does not matter. Without a login record, any holder counts as
  // someone else.
  if (lock && info->locked && !(login && NamesMatch(holder, login->GetUser(), TQOR_NAME_USER))) {
    freeApiBlock(info);
    TQorError(14, className, methodName_, cube->GetPath());
    return 0;
  }
  freeApiBlock(info);
  return cube->GetRegionObject(file, lock);
}

// Sets created to 1 when the record had to be added. LoadBothServers compares the flags of both
// sides: 1 and 0 means only one server holds the definition.
PartitionDefRecord* TQorRegion::GetRegionRecord(TQorRegion* other, uint16_t type, int isDataSource, int* created) {
  *created = 0;
  TQorCube* cube = GetCube();
  if (!other || !other->GetDatabase() || !cube) return nullptr;
  if (!cube->LoadRegionCache()) return nullptr;
  PartitionDefRecord* found = nullptr;
  int added = 0;
  if (!cube->GetRegion(other->GetDatabase(), type, &found, isDataSource, &added)) return nullptr;
  record_ = found;
  *created = added;
  return found;
}

// The outputs are cleared first, so a failure also reads as unlocked; test the return value before
// trusting them.
int TQorRegion::GetLockInfo(int* locked, CString& holder, uint32_t* value) {
  *locked = 0;
  holder.Empty();
  *value = 0;
  TQorCube* cube = GetCube();
  TQorApi& api = tqorApi();
  if (!cube || !api.QorGetObjectInfo) return 0;
  QOROBJINFO* info = nullptr;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = api.QorGetObjectInfo(cube->GetContext(), QOR_OBJ_PARTITION, cube->GetApplicationName(),
                              cube->GetDatabaseName(), cube->GetDatabaseName(), &info);
  }
  if (st != 0 || !info) {
    freeApiBlock(info);
    return 0;
  }
  *locked = info->locked;
  holder = CString(info->user, static_cast<int>(strnlen(info->user, sizeof info->user)));
  *value = info->type;
  freeApiBlock(info);
  return 1;
}

int TQorRegion::UnlockRegionObject() {
  TQorCube* cube = GetCube();
  return cube ? cube->UnlockRgnObj() : 0;
}

int TQorRegion::FlushRegionData(PartitionDefRecord* record) {
  methodName_ = "FlushRegionData";
  TQorCube* cube = GetCube();
  // The record only selects storing over discarding; its contents are not read here. Changes must
  // already be in the cube's cache, and record pointers must not be used afterwards.
  if (record) {
    if (!cube) return 0;
    // The put has to precede DiscardData. Its result is kept, but the cache and local copy go even
    // when it fails.
    const int put = cube->FlushRegionObject();
    cube->DiscardData();
    cube->RemoveFileLink(11);
    record_ = nullptr;
    return put;
  }
  // Without a database there is nothing to discard, which counts as success.
  if (!cube) return 1;
  const int discarded = cube->DiscardData();
  record_ = nullptr;
  cube->CloseDefFile();
  return discarded;
}
