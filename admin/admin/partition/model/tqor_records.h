// The client library's partition definition records in memory: making, copying and freeing
// a record and the blocks it owns (description, area texts, member-map name lists, the area
// member-map array). Every block comes from and goes back to the client library's allocator
// (tqor_hooks.h). Allocation failures report code 3, refused frees code 4.
//
// A record may hold null elements under its counts (a failed exchange leaves them) and a
// null array under a non-zero count; every operation here tolerates both.
#ifndef TQOR_RECORDS_H
#define TQOR_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "qorapin.h"

// The longest texts the record's fixed fields hold, in bytes of code page 932. The dialogs
// that edit them limit and check their edits by these, so that what they take goes into the
// record whole.
constexpr size_t kTqorServerBytes = sizeof(PartitionDefRecord::partnerServer) - 1;
constexpr size_t kTqorNameBytes = sizeof(PartitionDefRecord::partnerApplication) - 1;
constexpr size_t kTqorUserBytes = sizeof(PartitionDefRecord::user) - 1;
// A password is a log-in's, which takes QOR_PASSWORD_MAX bytes: the field holds a byte more.
constexpr size_t kTqorPasswordBytes = QOR_PASSWORD_MAX;
static_assert(sizeof(PartitionDefRecord::password) > kTqorPasswordBytes, "the password field holds a log-in's");
static_assert(sizeof(PartitionDefRecord::partnerDatabase) == sizeof(PartitionDefRecord::partnerApplication),
              "application and database names share one limit");
static_assert(sizeof(PartitionDefRecord::linkUser) == sizeof(PartitionDefRecord::user) &&
                  sizeof(PartitionDefRecord::linkPassword) == sizeof(PartitionDefRecord::password),
              "the linked kind's default log-in has the log-in's limits");

class TQorCubeBase;

// The whole record zero, the partner's names, the type; dataRole and outlineRole 1 when the
// partner is the target (this database is the source), else 2; replicationFlag 1.
void DdbRegionInit(PartitionDefRecord* record, const TQorCubeBase* partner, uint16_t type, int partnerIsTarget);
// Frees the description, the shape and the type block's mappings; the record's fixed fields
// stay (the password is wiped).
void DdbRegionFree(PartitionDefRecord* record);
void DdbShapeFree(PartitionShape* shape);
// The partition's member mappings and the area member-map array of areaCount blocks.
void DdbTypeFree(PartitionDefRecord* record, uint16_t areaCount);
void DdbMbrMapFree(MemberMapBlock* block);
// Deep copies, all or nothing: on a failed allocation everything made is freed, the
// destination is left empty (zero blocks) and the result is 0.
int DdbRegionDup(PartitionDefRecord* destination, const PartitionDefRecord* source);
int DdbMbrMapDup(MemberMapBlock* destination, const MemberMapBlock* source);

// A new block holding text (length bytes and a NUL); null when the allocation failed.
char* tqorDupBlockText(const char* text, uint32_t length);
// Frees a block, reporting code 4 with className and methodName when the allocator refuses.
void tqorFreeBlock(void* block, const char* className, const char* methodName);
// Copies text into a fixed field of width bytes: at most width - 1 bytes, never cutting a
// double-byte character, NUL-terminated, zero after the text.
void tqorCopyField(char* field, uint32_t width, const char* text);
// Zeroes memory the compiler may not skip (passwords before their block is freed).
void tqorWipe(void* memory, uint32_t size);

#endif
