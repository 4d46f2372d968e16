/*
 * Manages a database's cache of partition definition records, an array in defCtx_ searched by
 * partner names, partition type and role. GetRegion looks a record up through FindRecord and falls
 * back on DdbRegionAdd, while DeleteRegionData and ReplaceRegionPartner drop or retarget records.
 * Adding and deleting allocate the new array before touching the old one, then move records
 * bytewise, so the blocks they point to change owner without being copied. The context itself is
 * set from outside and not freed here.
 */
#include "tqor_cube_base.h"

#include <cstring>

#include "tqor_hooks.h"
#include "tqor_records.h"
#include "tqor_regionmap.h"
#include "tqor_report.h"

const char* const TQorCubeBase::className = "TQorCube";

namespace {

bool fieldIs(const char* field, size_t width, const char* name) {
  // The stored name may fill the whole field without a terminator, hence the bounded length. A
  // null name compares as an empty one.
  CString stored(field, static_cast<int>(strnlen(field, width)));
  return stored.CompareNoCase(name ? name : "") == 0;
}

}  // namespace

int tqorRecordNames(const PartitionDefRecord* record, const char* server, const char* application,
                    const char* database) {
  return fieldIs(record->partnerServer, sizeof record->partnerServer, server) &&
                 fieldIs(record->partnerApplication, sizeof record->partnerApplication, application) &&
                 fieldIs(record->partnerDatabase, sizeof record->partnerDatabase, database)
             ? 1
             : 0;
}

TQorCubeBase::TQorCubeBase(QORHCTX context, const CString& server, const CString& application,
                           const CString& database)
    : context_(context), server_(server), application_(application), database_(database) {}

TQorCubeBase::~TQorCubeBase() = default;

int TQorCubeBase::ReadOtlChangeFile(const CString&, uint32_t, uint32_t, uint32_t, uint32_t, PartitionOtlChangeBlock*,
                                    uint32_t*) {
  return 0;
}

int TQorCubeBase::FreeOtlChanges() { return 0; }

int TQorCubeBase::ApplyOtlChangeRecs(const CString&, const PartitionOtlChangeBlock*, uint32_t) { return 0; }

CString TQorCubeBase::GetPath() const {
  // The joined path is a temporary, but it lives until the returned CString has been built from
  // its characters.
  return tqorJoinPath(static_cast<const char*>(server_), static_cast<const char*>(application_),
                      static_cast<const char*>(database_))
      .c_str();
}

PartitionDefRecord* TQorCubeBase::FindRecord(const char* server, const char* application, const char* database,
                                             uint16_t type, uint16_t dataRole) const {
  if (!defCtx_ || !defCtx_->records) return nullptr;
  for (uint16_t i = 0; i < defCtx_->recordCount; ++i) {
    PartitionDefRecord* r = &defCtx_->records[i];
    // The two numbers are compared first, so names are only converted and compared for records of
    // the right type and role.
    if (r->partitionType == type && r->dataRole == dataRole && tqorRecordNames(r, server, application, database))
      return r;
  }
  return nullptr;
}

int TQorCubeBase::GetRegion(const TQorCubeBase* partner, uint16_t type, PartitionDefRecord** found,
                            int partnerIsTarget, int* added) {
  *added = 0;
  *found = nullptr;
  if (!defCtx_ || !partner) return 0;
  // The role describes the partner: 1 when it is the target, 2 when it is the source.
  // DeleteRegionData uses the same rule, so both address the same record.
  const uint16_t role = static_cast<uint16_t>(partnerIsTarget ? 1 : 2);
  *found = FindRecord(partner->GetServerName(), partner->GetApplicationName(), partner->GetDatabaseName(), type,
                      role);
  if (*found) return 1;
  if (!DdbRegionAdd(partner, type, found, partnerIsTarget)) return 0;
  *added = 1;
  return 1;
}

// The records move to an array one longer; their blocks go with them, so an add costs the
// size of the array, not of the definitions, and nothing is copied that could fail part way.
int TQorCubeBase::DdbRegionAdd(const TQorCubeBase* partner, uint16_t type, PartitionDefRecord** added,
                               int partnerIsTarget) {
  *added = nullptr;
  if (!defCtx_) return 0;
  // A null array counts as empty whatever recordCount says.
  const uint32_t n = defCtx_->records ? defCtx_->recordCount : 0;
  // recordCount has 16 bits. From 65534 records an add reaches 65535, the largest count; one more
  // would wrap to 0.
  if (n >= 0xFFFFu) {
    tqorReport(3, className, "DdbRegionAdd()", "");
    return 0;
  }
  const uint32_t size = static_cast<uint32_t>(sizeof(PartitionDefRecord)) * (n + 1);
  PartitionDefRecord* grown = static_cast<PartitionDefRecord*>(tqorAlloc(size));
  if (!grown) {
    tqorReport(3, className, "DdbRegionAdd()", "");
    return 0;
  }
  // Copies the records with their pointers, so from here the new array owns the description, area
  // and mapping blocks.
  if (n) memcpy(grown, defCtx_->records, sizeof(PartitionDefRecord) * n);
  PartitionDefRecord* old = defCtx_->records;
  defCtx_->records = grown;
  defCtx_->recordCount = static_cast<uint16_t>(n + 1);
  if (old) {
    // The old array still holds the logins and passwords, so it is wiped before release.
    // DdbRegionFree must not be called on it, as its blocks now belong to the new array.
    tqorWipe(old, static_cast<uint32_t>(sizeof(PartitionDefRecord) * n));
    tqorFreeBlock(old, className, "DdbRegionAdd()");
  }
  DdbRegionInit(&grown[n], partner, type, partnerIsTarget);
  *added = &grown[n];
  return 1;
}

// Returns 1 also when no record matches, since the partition is then already absent; 0 means there
// was no cache, map or memory.
int TQorCubeBase::DeleteRegionData(const TQorRegionMap* map, int partnerIsTarget) {
  if (!defCtx_ || !map) return 0;
  CString server, application, database;
  map->GetRegionNames(server, application, database, partnerIsTarget);
  const uint16_t type = map->GetPartitionType();
  const uint16_t role = static_cast<uint16_t>(partnerIsTarget ? 1 : 2);
  const uint32_t n = defCtx_->records ? defCtx_->recordCount : 0;
  auto matches = [&](const PartitionDefRecord& r) {
    return r.partitionType == type && r.dataRole == role && tqorRecordNames(&r, server, application, database);
  };
  // Counting first gives the exact size of the new array and lets the allocation fail before any
  // record is freed. With three records of which one matches, kept is 2 and at runs from 0 to 2
  // below.
  uint32_t kept = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (!matches(defCtx_->records[i])) ++kept;
  if (kept == n) return 1;
  PartitionDefRecord* remaining = nullptr;
  // When nothing is kept no array is allocated, and records becomes null with a count of 0.
  if (kept) {
    remaining = static_cast<PartitionDefRecord*>(tqorAlloc(static_cast<uint32_t>(sizeof(PartitionDefRecord)) * kept));
    if (!remaining) {
      tqorReport(3, className, "DeleteRegionData()", "");
      return 0;
    }
  }
  PartitionDefRecord* old = defCtx_->records;
  uint32_t at = 0;
  for (uint32_t i = 0; i < n; ++i) {
    // Uses the same test as the counting pass, so at cannot run past kept. Matching records lose
    // their blocks; the others hand theirs to the new array.
    if (matches(old[i]))
      DdbRegionFree(&old[i]);
    else
      memcpy(&remaining[at++], &old[i], sizeof(PartitionDefRecord));
  }
  defCtx_->records = remaining;
  defCtx_->recordCount = static_cast<uint16_t>(kept);
  tqorWipe(old, static_cast<uint32_t>(sizeof(PartitionDefRecord) * n));
  tqorFreeBlock(old, className, "DeleteRegionData()");
  return 1;
}

int TQorCubeBase::ReplaceRegionPartner(const CString& oldServer, const CString& oldApplication,
                                       const CString& oldDatabase, const CString& newServer,
                                       const CString& newApplication, const CString& newDatabase, uint16_t type,
                                       uint16_t dataRole) {
  if (!defCtx_ || !defCtx_->records) return 0;
  PartitionDefRecord* remembered = nullptr;
  for (uint16_t i = 0; i < defCtx_->recordCount; ++i) {
    PartitionDefRecord* r = &defCtx_->records[i];
    if (r->partitionType != type || r->dataRole != dataRole) continue;
    // The old names are tested first, so a new name differing only in case still matches the old
    // partner and gets the new spelling instead of being refused.
    if (tqorRecordNames(r, oldServer, oldApplication, oldDatabase))
      remembered = r;
    else if (tqorRecordNames(r, newServer, newApplication, newDatabase))
      return 0;
  }
  // Nothing is written until the whole cache has been searched, because a record for the new
  // partner may come after the old one.
  if (!remembered) return 0;
  // Only the three name fields change; the record keeps its logins, areas and mappings, and its
  // place in the array.
  tqorCopyField(remembered->partnerServer, sizeof remembered->partnerServer, newServer);
  tqorCopyField(remembered->partnerApplication, sizeof remembered->partnerApplication, newApplication);
  tqorCopyField(remembered->partnerDatabase, sizeof remembered->partnerDatabase, newDatabase);
  return 1;
}
