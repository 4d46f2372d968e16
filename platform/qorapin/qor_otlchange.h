// Outline change files of partitions: the changes a source database's restructures recorded
// for one partition, as sets stamped with their restructure's time, and the change records
// (qorapin_partition.h) a target reads from them. Portable: bytes in, records out, with the
// blocks from an allocator the caller hands in, so it builds natively for its tests and
// fuzzer; the server keeps the files and hands the records out.
//
// File (little-endian): "QOCH", u32 format 1, u32 set count; per set u32 time, u32 dimension
// count and the dimensions, u32 alias-table count and the tables; last a u32 FNV-1a sum of
// every byte before. A text is a u32 length and its bytes (no NUL). Dimension: u16 flags,
// storage, type; name, new name; u8 moved, and when set the move's name and left sibling;
// u32 member count and the members. Member: u8 flags; name, parent, left sibling, previous
// name; u32 property mask; u8 share; s16 level, generation; formula; u16 consolidation,
// account; u8 no currency conversion; currency member; u16 UDA count {u16 flags, name};
// u16 alias count {u16 flags, table, alias}. Table: u16 kind, name. The reader checks every
// count against the bytes left (times the element's smallest size) and every length before
// it takes anything, and refuses trailing bytes and a wrong sum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qor_file_partition.h"

namespace qor {

struct OtlEntryChange {
  uint16_t flags = 0;      // QOR_OTL_ENTRY_*
  std::string table;       // alias changes only
  std::string name;        // the UDA, or the alias
};

struct OtlMemberChange {
  uint8_t flags = 0;       // QOR_OTL_MEMBER_*
  std::string name, parent, leftSibling, previousName;
  uint32_t propertyMask = 0;
  uint8_t share = 0;
  int16_t level = 0, generation = 0;
  std::string formula;
  uint16_t consolidation = 0, account = 0;
  uint8_t noCurrencyConversion = 0;
  std::string currencyMember;
  std::vector<OtlEntryChange> udas, aliases;
};

struct OtlDimensionChange {
  uint16_t flags = 0;      // QOR_OTL_DIM_*
  uint16_t storage = 0, dimensionType = 0;
  std::string name, newName;
  bool moved = false;
  std::string moveName, moveLeftSibling;
  std::vector<OtlMemberChange> members;
};

struct OtlTableChange {
  uint16_t kind = 0;       // QOR_OTL_TABLE_ADDED or _DELETED
  std::string name;
};

struct OtlChangeSet {
  uint32_t time = 0;       // the restructure's, seconds since 1970
  std::vector<OtlDimensionChange> dimensions;
  std::vector<OtlTableChange> tables;
};

std::string qorOtlEncode(const std::vector<OtlChangeSet> &sets);
// Empty text when the bytes are a whole, unaltered change file; otherwise why not.
std::string qorOtlDecode(const unsigned char *data, size_t size, std::vector<OtlChangeSet> &sets);

// The change records of the sets recorded after the time, limited by the masks: a dimension
// keeps the flags of its mask (0x20, member changes, when any of its members is kept), a
// member the flags of its mask and, for an update, the properties of the property mask; a
// record left without flags is dropped. Records of later sets follow those of earlier ones.
// Every record and text is a block of blocks; false when a block cannot be had (what was
// taken stays with blocks).
bool qorOtlBuildRecords(const std::vector<OtlChangeSet> &sets, uint32_t after, uint32_t dimensionMask,
                        uint32_t memberMask, uint32_t propertyMask, QorPartBlocks &blocks,
                        PartitionOtlChangeBlock &out);

}  // namespace qor
