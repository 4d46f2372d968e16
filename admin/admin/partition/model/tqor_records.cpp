/*
 * Makes, duplicates and frees partition definition records, whose nested blocks come from
 * tqorAlloc and go back through tqorRelease. A duplicate starts with null pointers and zero counts
 * and attaches each block as it is made, so after a failure partway the ordinary free functions
 * can take down whatever exists. The free functions clear the pointers and counts they have dealt
 * with, so freeing the same record again finds no blocks. Inner blocks are freed before the arrays
 * that point to them.
 */
#include "tqor_records.h"

#include <cstring>

#include "adm_text.h"
#include "tqor_cube_base.h"
#include "tqor_hooks.h"

namespace {

const char kClass[] = "TQorCube";

void freeBlock(void* block, const char* method) { tqorFreeBlock(block, kClass, method); }

// Zero filling matters for the pointer arrays: entries not yet filled are null, so a half-built
// array can be freed by walking its full count.
void* allocBlock(uint32_t size, const char* method) {
  void* block = tqorAlloc(size);
  if (block)
    memset(block, 0, size);
  else
    tqorReport(3, kClass, method, "");
  return block;
}

// A text block copy of a NUL-terminated text (ok stays true), or null for null; a failed
// allocation reports and clears ok. Records are packed: their pointer fields are assigned,
// never written through a pointer to them.
char* dupText(const char* text, bool& ok, const char* method) {
  // Once ok is false further calls return at once, so a loop body with two copies neither
  // allocates nor reports again after the first one fails.
  if (!text || !ok) return nullptr;
  char* copy = tqorDupBlockText(text, static_cast<uint32_t>(strlen(text)));
  if (!copy) {
    tqorReport(3, kClass, method, "");
    ok = false;
  }
  return copy;
}

}  // namespace

char* tqorDupBlockText(const char* text, uint32_t length) {
  char* block = static_cast<char*>(tqorAlloc(length + 1));
  if (!block) return nullptr;
  if (length) memcpy(block, text, length);
  block[length] = '\0';
  return block;
}

void tqorFreeBlock(void* block, const char* className, const char* methodName) {
  // A null block is no error and is passed over without a report.
  if (block && !tqorRelease(block)) tqorReport(4, className, methodName, "");
}

void tqorCopyField(char* field, uint32_t width, const char* text) {
  if (!width) return;
  const size_t length = text ? strlen(text) : 0;
  // Asking for width - 1 bytes leaves at least one byte for the zero fill below, which both
  // terminates the text and clears any longer text the field held before.
  const size_t kept = length ? admTextFit(text, length, width - 1) : 0;
  if (kept) memcpy(field, text, kept);
  memset(field + kept, 0, width - kept);
}

void tqorWipe(void* memory, uint32_t size) {
  if (!memory || !size) return;
  memset(memory, 0, size);
  // The block is freed next: the barrier keeps the compiler from dropping the zeroing.
  __asm__ __volatile__("" : : "r"(memory) : "memory");
}

void DdbRegionInit(PartitionDefRecord* record, const TQorCubeBase* partner, uint16_t type, int partnerIsTarget) {
  // The zeroing also gives null block pointers and zero counts, so a freshly made record can be
  // passed to DdbRegionFree. A null partner leaves the three names empty.
  memset(record, 0, sizeof *record);
  if (partner) {
    tqorCopyField(record->partnerServer, sizeof record->partnerServer, partner->GetServerName());
    tqorCopyField(record->partnerApplication, sizeof record->partnerApplication, partner->GetApplicationName());
    tqorCopyField(record->partnerDatabase, sizeof record->partnerDatabase, partner->GetDatabaseName());
  }
  record->partitionType = type;
  record->dataRole = record->outlineRole = static_cast<uint16_t>(partnerIsTarget ? 1 : 2);
  record->replicationFlag = 1;
}

void DdbMbrMapFree(MemberMapBlock* block) {
  for (uint32_t k = 0; k < block->count; ++k) {
    if (block->sourceNames) freeBlock(block->sourceNames[k], "DdbMbrMapFree()");
    if (block->targetNames) freeBlock(block->targetNames[k], "DdbMbrMapFree()");
  }
  freeBlock(block->sourceNames, "DdbMbrMapFree()");
  freeBlock(block->targetNames, "DdbMbrMapFree()");
  block->count = 0;
  block->sourceNames = block->targetNames = nullptr;
}

void DdbShapeFree(PartitionShape* shape) {
  if (shape->areas)
    for (uint16_t i = 0; i < shape->areaCount; ++i) freeBlock(shape->areas[i], "DdbShapeFree()");
  freeBlock(shape->areas, "DdbShapeFree()");
  shape->areaCount = 0;
  shape->areas = nullptr;
}

void DdbTypeFree(PartitionDefRecord* record, uint16_t areaCount) {
  DdbMbrMapFree(&record->memberMaps);
  if (record->areaMemberMaps) {
    for (uint16_t i = 0; i < areaCount; ++i) DdbMbrMapFree(&record->areaMemberMaps[i]);
    freeBlock(record->areaMemberMaps, "DdbTypeFree()");
    record->areaMemberMaps = nullptr;
  }
}

void DdbRegionFree(PartitionDefRecord* record) {
  freeBlock(record->description, "DdbRegionFree()");
  record->description = nullptr;
  // The count must be read before DdbShapeFree sets it to 0. The area member-map array has no
  // count of its own, and with 0 its name lists would never be freed.
  const uint16_t areaCount = record->shape.areaCount;
  DdbShapeFree(&record->shape);
  DdbTypeFree(record, areaCount);
  tqorWipe(record->password, sizeof record->password);
  tqorWipe(record->linkPassword, sizeof record->linkPassword);
}

int DdbMbrMapDup(MemberMapBlock* destination, const MemberMapBlock* source) {
  // Done before the early return, so an empty source still gives a valid empty destination.
  memset(destination, 0, sizeof *destination);
  const uint32_t count = source->count;
  if (!count) return 1;
  // The array size is passed as a 32-bit number; with 8-byte pointers, counts above 536870911
  // would wrap to a smaller block.
  if (count > UINT32_MAX / sizeof(char*)) {
    tqorReport(3, kClass, "DdbMbrMapDup()", "");
    return 0;
  }
  // Set before the allocations so that DdbMbrMapFree walks every entry after a failure; it copes
  // with a missing array and with null names.
  destination->count = count;
  destination->sourceNames = static_cast<char**>(allocBlock(count * sizeof(char*), "DdbMbrMapDup()"));
  destination->targetNames = static_cast<char**>(allocBlock(count * sizeof(char*), "DdbMbrMapDup()"));
  bool ok = destination->sourceNames && destination->targetNames;
  for (uint32_t k = 0; ok && k < count; ++k) {
    destination->sourceNames[k] = dupText(source->sourceNames ? source->sourceNames[k] : nullptr, ok, "DdbMbrMapDup()");
    destination->targetNames[k] = dupText(source->targetNames ? source->targetNames[k] : nullptr, ok, "DdbMbrMapDup()");
  }
  if (ok) return 1;
  DdbMbrMapFree(destination);
  return 0;
}

int DdbRegionDup(PartitionDefRecord* destination, const PartitionDefRecord* source) {
  // Every fixed field as it stands; the owned blocks are made afresh below.
  memcpy(destination, source, sizeof *destination);
  // The copy above also brought the source's pointers. They must go before anything can fail, or
  // the DdbRegionFree at the end would free blocks the source still owns.
  destination->description = nullptr;
  destination->shape.areas = nullptr;
  destination->memberMaps = MemberMapBlock{0, nullptr, nullptr};
  destination->areaMemberMaps = nullptr;
  const uint16_t areas = source->shape.areaCount;
  destination->shape.areaCount = 0;

  bool ok = true;
  destination->description = dupText(source->description, ok, "DdbRegionDup()");
  if (ok && areas) {
    destination->shape.areas = static_cast<char**>(allocBlock(areas * sizeof(char*), "DdbRegionDup()"));
    ok = destination->shape.areas != nullptr;
    // The count is set once the array exists. It also tells DdbRegionFree how many area member
    // maps to walk if a later step fails.
    if (ok) destination->shape.areaCount = areas;
    for (uint16_t i = 0; ok && i < areas; ++i)
      destination->shape.areas[i] = dupText(source->shape.areas ? source->shape.areas[i] : nullptr, ok, "DdbRegionDup()");
  }
  if (ok) ok = DdbMbrMapDup(&destination->memberMaps, &source->memberMaps) != 0;
  if (ok && source->areaMemberMaps && areas) {
    destination->areaMemberMaps =
        static_cast<MemberMapBlock*>(allocBlock(areas * sizeof(MemberMapBlock), "DdbRegionDup()"));
    ok = destination->areaMemberMaps != nullptr;
    // A failed DdbMbrMapDup leaves its own element empty and the later ones are still zero, so the
    // cleanup can visit all of them.
    for (uint16_t i = 0; ok && i < areas; ++i)
      ok = DdbMbrMapDup(&destination->areaMemberMaps[i], &source->areaMemberMaps[i]) != 0;
  }
  if (ok) return 1;
  // This also wipes the passwords that came over with the fixed fields.
  DdbRegionFree(destination);
  return 0;
}
