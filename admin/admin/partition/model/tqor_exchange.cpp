// A definition to and from the client library's records: DoDataExchange fills the source
// side's and the target side's record of a partition, LoadFromRecords fills the object from
// such a pair, CreateFromContext checks and loads the pair of a client definition file.
//
// An exchange step that cannot get its memory fails the exchange: what it had made is freed
// and its field left empty (counts always agree with arrays, so the records can be freed),
// and the caller must not store the records.
#include <cstring>
#include <new>

#include "tqor_cube_base.h"
#include "tqor_hooks.h"
#include "tqor_records.h"
#include "tqor_regionmap.h"

namespace {

const char* const kClass = TQorRegionMap::staticClassName;

// strnlen bounds the read, because a name that fills its field has no terminator: eight characters
// in an eight-byte field give a length of 8 and nothing past the field is read.
CString fieldText(const char* field, size_t width) { return CString(field, static_cast<int>(strnlen(field, width))); }

CString sideText(const TQorVoid* side) {
  CString text;
  if (side) side->GetText(text);
  return text;
}

// The exchanges below take a null result as out of memory, for an empty text as well, so null must
// not be used to mean "no text".
char* dupCString(const CString& text) {
  return tqorDupBlockText(text, static_cast<uint32_t>(text.GetLength()));
}

// A record without the name array still yields a row, whose name on that side is passed on as
// null.
const char* element(char* const* list, uint32_t k) { return list ? list[k] : nullptr; }

// A list of member mappings made from a block; 0 (and the list emptied) when memory ran out.
int mapsFromBlock(CPtrList& list, const MemberMapBlock& block) {
  // On failure the rows added by earlier passes are deleted too, so a caller sees either the whole
  // block or an empty list.
  for (uint32_t k = 0; k < block.count; ++k) {
    TQorMap* map = TQorMap::NewMemberMap(element(block.sourceNames, k), element(block.targetNames, k));
    if (!map) {
      TQorRegionMap::DeleteMemberMaps(list);
      return 0;
    }
    list.AddTail(map);
  }
  return 1;
}

// The list stores untyped pointers, so each one is cast back before the delete; otherwise no
// destructor would run and the area's own member mappings could not be released by it.
void deleteAreaList(CPtrList& areas) {
  for (POSITION pos = areas.GetHeadPosition(); pos;) delete static_cast<TQorSliceMap*>(areas.GetNext(pos));
  areas.RemoveAll();
}

void wipeField(char* field, size_t width) { tqorWipe(field, static_cast<uint32_t>(width)); }

}  // namespace

// The names and login written are those of the side passed in, which DoDataExchange chooses to be
// the opposite side of the record's own. Without a side the texts stay empty and overwrite
// whatever the record held.
int TQorRegionMap::DoRegionExchange(PartitionDefRecord* record, const TQorRegion* side) {
  CString server, application, database, user, password;
  if (side) {
    side->GetNames(server, application, database);
    side->GetLogin(user, password);
  }
  tqorCopyField(record->partnerServer, sizeof record->partnerServer, server);
  tqorCopyField(record->partnerApplication, sizeof record->partnerApplication, application);
  tqorCopyField(record->partnerDatabase, sizeof record->partnerDatabase, database);
  tqorCopyField(record->user, sizeof record->user, user);
  // The password field is wiped over its full width before the copy, so nothing of a longer
  // earlier password remains behind a shorter new one.
  wipeField(record->password, sizeof record->password);
  tqorCopyField(record->password, sizeof record->password, password);
  return 1;
}

// Frees the old text first, so a missing or void side ends as success with a null description;
// only a failed copy returns 0. The caller must store the pointer back in both cases, since the
// old block is gone.
int TQorRegionMap::DoDescExchange(char** description, const TQorRegion* side) {
  methodName_ = "DoDescExchange";
  tqorFreeBlock(*description, kClass, methodName_);
  *description = nullptr;
  if (!side || side->IsVoid()) return 1;
  *description = dupCString(sideText(side));
  if (*description) return 1;
  tqorReport(3, kClass, methodName_, "");
  return 0;
}

// Rebuilds one side's array of area texts from scratch; isSource picks which half of each area
// pair is written. Both records are filled from the same list, so index i names the same area in
// each.
int TQorRegionMap::DoShapeExchange(PartitionShape* shape, const CPtrList& areas, int isSource) {
  methodName_ = "DoShapeExchange";
  DdbShapeFree(shape);
  const int count = areas.GetCount();
  if (!count) return 1;
  // The record keeps the count in 16 bits: 65536 areas would be stored as 0 and the array would no
  // longer match its count.
  if (count > 0xFFFF) {
    tqorReport(3, kClass, methodName_, "");
    return 0;
  }
  char** list = static_cast<char**>(tqorAlloc(static_cast<uint32_t>(count * sizeof(char*))));
  if (!list) {
    tqorReport(3, kClass, methodName_, "");
    return 0;
  }
  memset(list, 0, count * sizeof(char*));
  // Array and count are attached before the texts are made, so that DdbShapeFree can release a
  // half-filled list; the entries not reached yet are null from the memset.
  shape->areas = list;
  shape->areaCount = static_cast<uint16_t>(count);
  int i = 0;
  for (POSITION pos = areas.GetHeadPosition(); pos; ++i) {
    const TQorSliceMap* area = static_cast<const TQorSliceMap*>(areas.GetNext(pos));
    const TQorVoid* side = area ? (isSource ? area->GetSource() : area->GetTarget()) : nullptr;
    list[i] = dupCString(sideText(side));
    if (!list[i]) {
      DdbShapeFree(shape);
      tqorReport(3, kClass, methodName_, "");
      return 0;
    }
  }
  return 1;
}

// Refills a block in place. It serves the definition's own member mappings and, through
// DoSlcMbrMapExchange, those of a single area, whose zeroed block simply takes the allocation
// path.
int TQorRegionMap::DoMbrMapExchange(MemberMapBlock* block, const CPtrList& maps) {
  methodName_ = "DoMbrMapExchange";
  const uint32_t count = static_cast<uint32_t>(maps.GetCount());
  // Old names go; the arrays stay when the count does.
  for (uint32_t k = 0; k < block->count; ++k) {
    if (block->sourceNames) {
      tqorFreeBlock(block->sourceNames[k], kClass, methodName_);
      block->sourceNames[k] = nullptr;
    }
    if (block->targetNames) {
      tqorFreeBlock(block->targetNames[k], kClass, methodName_);
      block->targetNames[k] = nullptr;
    }
  }
  // Arrays are reused only when both exist and the length is unchanged: three old and three new
  // mappings keep them, three old and two new free both and allocate two entries each.
  if (count != block->count || !block->sourceNames || !block->targetNames) {
    DdbMbrMapFree(block);
    if (count) {
      block->sourceNames = static_cast<char**>(tqorAlloc(count * sizeof(char*)));
      block->targetNames = static_cast<char**>(tqorAlloc(count * sizeof(char*)));
      // One of the two allocations may have succeeded, so the block is freed as a whole instead of
      // returning at once.
      if (!block->sourceNames || !block->targetNames) {
        DdbMbrMapFree(block);
        tqorReport(3, kClass, methodName_, "");
        return 0;
      }
      memset(block->sourceNames, 0, count * sizeof(char*));
      memset(block->targetNames, 0, count * sizeof(char*));
    }
  }
  // The count is set only after both arrays exist and are zeroed, so a later DdbMbrMapFree walks
  // entries that are either a name or null.
  block->count = count;
  uint32_t k = 0;
  for (POSITION pos = maps.GetHeadPosition(); pos; ++k) {
    const TQorMap* map = static_cast<const TQorMap*>(maps.GetNext(pos));
    block->sourceNames[k] = dupCString(sideText(map ? map->GetSource() : nullptr));
    block->targetNames[k] = dupCString(sideText(map ? map->GetTarget() : nullptr));
    if (!block->sourceNames[k] || !block->targetNames[k]) {
      DdbMbrMapFree(block);
      tqorReport(3, kClass, methodName_, "");
      return 0;
    }
  }
  return 1;
}

// The array of blocks carries no length of its own, so previousCount must be the area count it was
// built with. An empty area list turns the call into a plain free: it returns 1 before allocating.
int TQorRegionMap::DoSlcMbrMapExchange(uint16_t previousCount, MemberMapBlock** field, const CPtrList& areas) {
  methodName_ = "DoSlcMbrMapExchange";
  if (*field) {
    for (uint16_t i = 0; i < previousCount; ++i) DdbMbrMapFree(&(*field)[i]);
    tqorFreeBlock(*field, kClass, methodName_);
    *field = nullptr;
  }
  const int count = areas.GetCount();
  if (!count) return 1;
  MemberMapBlock* blocks = static_cast<MemberMapBlock*>(tqorAlloc(static_cast<uint32_t>(count * sizeof(MemberMapBlock))));
  if (!blocks) {
    tqorReport(3, kClass, methodName_, "");
    return 0;
  }
  // Zeroing gives every area an empty block. Areas without member mappings keep it, so blocks[i]
  // stays in step with area i of the shape.
  memset(blocks, 0, count * sizeof(MemberMapBlock));
  *field = blocks;
  int i = 0;
  for (POSITION pos = areas.GetHeadPosition(); pos; ++i) {
    const TQorSliceMap* area = static_cast<const TQorSliceMap*>(areas.GetNext(pos));
    // On failure the array stays in *field with the blocks finished so far; the failing block was
    // already emptied by DoMbrMapExchange. The caller has to store the pointer so that the record
    // can release it.
    if (area && !area->GetMemberMapList().IsEmpty() && !DoMbrMapExchange(&blocks[i], area->GetMemberMapList()))
      return 0;
  }
  return 1;
}

int TQorRegionMap::DoDataExchange(PartitionDefRecord* source, PartitionDefRecord* target) {
  // The old area member mappings go first, each record's by its own area count, so that a
  // record whose exchange stops part way never holds more blocks than its count says.
  // Records are packed: pointer fields go through aligned locals.
  MemberMapBlock* sourceAreaMaps = source->areaMemberMaps;
  MemberMapBlock* targetAreaMaps = target->areaMemberMaps;
  const CPtrList none(10);
  // The empty list makes these two calls free only. They need the old area counts, which
  // DoShapeExchange replaces further down.
  DoSlcMbrMapExchange(source->shape.areaCount, &sourceAreaMaps, none);
  DoSlcMbrMapExchange(target->shape.areaCount, &targetAreaMaps, none);
  source->areaMemberMaps = sourceAreaMaps;
  target->areaMemberMaps = targetAreaMaps;
  // Names and login go in crosswise: the source's record names its partner, the target, and the
  // other way round. The descriptions below are not crossed, each record getting its own side's
  // text.
  DoRegionExchange(source, TargetRegion());
  DoRegionExchange(target, SourceRegion());
  char* description = source->description;
  int ok = DoDescExchange(&description, SourceRegion());
  // Stored before the result is checked, because the old block has been freed even when the new
  // text could not be made.
  source->description = description;
  if (!ok) return 0;
  description = target->description;
  ok = DoDescExchange(&description, TargetRegion());
  target->description = description;
  if (!ok) return 0;
  if (!DoShapeExchange(&source->shape, areas_, 1)) return 0;
  if (!DoShapeExchange(&target->shape, areas_, 0)) return 0;
  // The two roles are complementary: direction 2 writes 2 in the source's record and 1 in the
  // target's, any other direction writes 1 and 2. LoadCommon recovers the direction from the
  // target's role alone.
  source->outlineRole = static_cast<uint16_t>(outlineDirection_ == 2 ? 2 : 1);
  target->outlineRole = static_cast<uint16_t>(outlineDirection_ == 2 ? 1 : 2);
  // Both records receive the full list of member mappings, source and target names alike, so each
  // describes the mapping without the other.
  if (!DoMbrMapExchange(&source->memberMaps, memberMaps_)) return 0;
  if (!DoMbrMapExchange(&target->memberMaps, memberMaps_)) return 0;
  // The previous count is 0 because the old arrays were freed at the start and the locals are
  // null. This runs after the shapes, so the new array length equals the area count already in the
  // record.
  ok = DoSlcMbrMapExchange(0, &sourceAreaMaps, areas_);
  source->areaMemberMaps = sourceAreaMaps;
  if (!ok) return 0;
  ok = DoSlcMbrMapExchange(0, &targetAreaMaps, areas_);
  target->areaMemberMaps = targetAreaMaps;
  return ok;
}

int TQorRegionMap::LoadFromRecords(const PartitionDefRecord* source, const PartitionDefRecord* target) {
  return LoadCommon(source, target);
}

// Everything is made before anything of the object changes, so a failure leaves it whole.
int TQorRegionMap::LoadCommon(const PartitionDefRecord* source, const PartitionDefRecord* target) {
  methodName_ = "LoadFromRecords";
  // The areas are paired by index, so records with different area counts cannot be joined; they
  // are refused without a report and with the object unchanged.
  if (!source || !target || source->shape.areaCount != target->shape.areaCount) return 0;
  const uint16_t count = source->shape.areaCount;
  // Area member mappings of the target side's record win over the source side's.
  const MemberMapBlock* areaMaps = target->areaMemberMaps ? target->areaMemberMaps : source->areaMemberMaps;
  CPtrList areas(10);
  CPtrList maps(10);
  bool ok = true;
  for (uint16_t i = 0; ok && i < count; ++i) {
    TQorSliceMap* area = TQorSliceMap::NewArea(element(source->shape.areas, i), element(target->shape.areas, i));
    ok = area != nullptr;
    if (area) {
      // The area joins the list before its member mappings are made, so that deleteAreaList also
      // releases it when they fail.
      areas.AddTail(area);
      if (areaMaps) ok = mapsFromBlock(area->GetMemberMapList(), areaMaps[i]) != 0;
    }
  }
  if (ok) ok = mapsFromBlock(maps, target->memberMaps) != 0;
  if (!ok) {
    deleteAreaList(areas);
    DeleteMemberMaps(maps);
    tqorReport(3, kClass, methodName_, "");
    return 0;
  }
  DeleteAreas();
  // Only pointers move from the local list; from here on areas_ owns the objects, which is why the
  // local lists are not deleted on success.
  for (POSITION pos = areas.GetHeadPosition(); pos;) areas_.AddTail(areas.GetNext(pos));
  DeleteMemberMaps(memberMaps_);
  for (POSITION pos = maps.GetHeadPosition(); pos;) memberMaps_.AddTail(maps.GetNext(pos));
  // Reverses DoDataExchange: a target role of 1 means direction 2, any other role means direction
  // 1.
  outlineDirection_ = static_cast<uint16_t>(target->outlineRole == 1 ? 2 : 1);
  // Crossed as in DoRegionExchange: the target's record holds the source's names and login, while
  // the description comes from the source's own record.
  if (SourceRegion()) SourceRegion()->SetFromRecord(target, source->description);
  if (TargetRegion()) TargetRegion()->SetFromRecord(source, target->description);
  return 1;
}

// The fields of this kind change only after LoadCommon has succeeded, so a failed load leaves them
// as they were too.
int TQorReplicatedMap::LoadFromRecords(const PartitionDefRecord* source, const PartitionDefRecord* target) {
  if (!LoadCommon(source, target)) return 0;
  targetUpdatable = target->targetUpdatable;
  replicationFlag = source->replicationFlag;
  return 1;
}

// Both records get the same low byte of the setting, even when the common part failed; the
// returned 0 is what tells the caller not to store them.
int TQorReplicatedMap::DoDataExchange(PartitionDefRecord* source, PartitionDefRecord* target) {
  const int ok = TQorRegionMap::DoDataExchange(source, target);
  source->targetUpdatable = target->targetUpdatable = static_cast<uint8_t>(targetUpdatable & 0xFF);
  return ok;
}

int TQorLinkedMap::LoadFromRecords(const PartitionDefRecord* source, const PartitionDefRecord* target) {
  if (!LoadCommon(source, target)) return 0;
  linkUser = fieldText(target->linkUser, sizeof target->linkUser);
  linkPassword = fieldText(target->linkPassword, sizeof target->linkPassword);
  return 1;
}

// Writes the link login to both records, so LoadFromRecords can read it from the target's alone.
// As in the base exchange, the password field is wiped before it is refilled.
int TQorLinkedMap::DoDataExchange(PartitionDefRecord* source, PartitionDefRecord* target) {
  const int ok = TQorRegionMap::DoDataExchange(source, target);
  for (PartitionDefRecord* r : {source, target}) {
    tqorCopyField(r->linkUser, sizeof r->linkUser, linkUser);
    wipeField(r->linkPassword, sizeof r->linkPassword);
    tqorCopyField(r->linkPassword, sizeof r->linkPassword, linkPassword);
  }
  return ok;
}

// Null with *code 33 means the context was refused; null with *code 0 means the definition could
// not be made or loaded. On success the caller owns the returned object.
TQorRegionMap* TQorRegionMap::CreateFromContext(const PartitionDefContext* context, const char* clientOwner,
                                                int* code) {
  *code = 33;
  if (!context || !context->records || context->recordCount != 2) return nullptr;
  const CString owner(clientOwner ? clientOwner : "");
  // All three owner fields must equal the one client owner text; a null clientOwner counts as an
  // empty text.
  if (fieldText(context->ownerServer, sizeof context->ownerServer).Compare(owner) != 0 ||
      fieldText(context->ownerApplication, sizeof context->ownerApplication).Compare(owner) != 0 ||
      fieldText(context->ownerDatabase, sizeof context->ownerDatabase).Compare(owner) != 0)
    return nullptr;
  const PartitionDefRecord* source = &context->records[0];
  const PartitionDefRecord* target = &context->records[1];
  const int kind = tqorKindOfType(source->partitionType);
  // LoadCommon checks the area counts as well, but there a mismatch would come back with *code 0
  // instead of 33.
  if (!kind || source->shape.areaCount != target->shape.areaCount) return nullptr;
  *code = 0;
  TQorRegionMap* map = FactoryRegionMap(nullptr, nullptr, kind);
  if (!map) return nullptr;
  TQorModelHooks& hooks = tqorModelHooks();
  // The source side (flag 1) is looked up by the partner names in the target's record. Both sides
  // are set before the load, since LoadCommon fills a side only when the definition has one.
  map->SetRegionCube(hooks.findDatabase(fieldText(target->partnerServer, sizeof target->partnerServer),
                                        fieldText(target->partnerApplication, sizeof target->partnerApplication),
                                        fieldText(target->partnerDatabase, sizeof target->partnerDatabase)),
                     1);
  map->SetRegionCube(hooks.findDatabase(fieldText(source->partnerServer, sizeof source->partnerServer),
                                        fieldText(source->partnerApplication, sizeof source->partnerApplication),
                                        fieldText(source->partnerDatabase, sizeof source->partnerDatabase)),
                     0);
  if (!map->LoadFromRecords(source, target)) {
    delete map;
    return nullptr;
  }
  return map;
}
