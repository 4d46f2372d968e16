// Queries of the older kind (".wiz" files and older server objects) read into the plain query
// description that the present query file gives, so that one tree builder serves both. The
// older format frames records like the query file (a 16-bit tag, a payload whose size the tag
// fixes) with a size table of its own, reads most records in a fixed order, and ends in
// member filter blocks. No window handles and no files: bytes in, description out.
#ifndef RQD_OLDERQUERY_H
#define RQD_OLDERQUERY_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rqd_queryrecords.h"

#define RQD_OLDER_TAG_HEADER 1
#define RQD_OLDER_TAG_DIMENSION 2
#define RQD_OLDER_TAG_RANKING 4
#define RQD_OLDER_TAG_RESTRICTION_COUNT 5
#define RQD_OLDER_TAG_RESTRICTION 6
#define RQD_OLDER_TAG_SORT_COUNT 7
#define RQD_OLDER_TAG_SORT_ITEM 8
#define RQD_OLDER_TAG_VERSION 10
#define RQD_OLDER_TAG_OUTPUT 11

// The largest payload (the header's).
#define RQD_OLDER_RECORD_MAX 430
// Member filter blocks.
#define RQD_OLDER_BLOCK_MARK 95
#define RQD_OLDER_BLOCK_WORD 3
#define RQD_OLDER_BLOCK_FILTERS 5
#define RQD_OLDER_LINK_GROUP 4
#define RQD_OLDER_LINK_NEXT 5
#define RQD_OLDER_LINK_END 6

// Payload bytes of an older tag; 0 for an unknown tag.
size_t rqdOlderRecordPayloadSize(uint16_t tag);

// Location of a dimension record's code: 1 page, 2 row, 3 column; 0 for anything else.
uint32_t OlderLocationCode(uint32_t code);
// A restriction's stored operator code as the restriction's operator, by its value kind.
uint32_t OlderOperatorCode(uint32_t code, uint32_t valueKind);
uint32_t OlderValueKind(uint32_t code);
// 0 descending (2), anything else ascending (1).
uint32_t OlderSortDirection(uint32_t code);

// How filter items are allocated: the composer takes them from the server's client library.
// `alloc` returns 0 and a block, or the library's status; a status of 0 with no block counts
// as a failure too. Every block taken is given back through `release`.
struct RqdOlderAllocator {
  void* context;
  int (*alloc)(void* context, size_t size, void** block);
  void (*release)(void* context, void* block);
};

// What the import met besides the description.
struct RqdOlderNotes {
  uint32_t version = 0;
  bool rankingPresent = false;
  bool mixedFilters = false;   // a group mixed AND and OR member filters (message 355)
  bool damagedFilter = false;  // an entry or restriction could not be carried over
  // 0, or the status of the first failure: 1 for a read, or the allocator's status. Reading
  // stops at the first failure; nothing after it is believed.
  int status = 0;
  std::string failedAt;  // what was being read when it failed
};

// Reads an older query. Column labels are not in the file: they come from the column
// combinations of the tree built from the description (rqdApplyOlderColumnLabels). Column
// numbers are kept as the tree takes them (1-based), the ranking's already moved up by one.
// Returns notes->status.
int rqdDecodeOlderQuery(const uint8_t* data, size_t size, RqdFileQuery* query, RqdOlderNotes* notes,
                        const RqdOlderAllocator* allocator = nullptr);

// Names the columns of the ranking, restrictions (and compared columns of kind 1) and sort
// items: column n is labels[n - 1], empty when out of range.
void rqdApplyOlderColumnLabels(RqdFileQuery* query, const std::vector<std::string>& labels);

// ---- writing, for fixtures and benchmarks

struct RqdOlderFilterEntry {
  uint32_t kind = 0;
  std::string text;
  uint32_t value = 0;  // kind 4
  uint16_t role = 1;
  uint8_t negation = 0;
};

struct RqdOlderDimension {
  std::string name;
  uint16_t location = 2;
  bool aliasOn = false;
  std::string aliasTable;
  bool suppressShared = false;
  std::vector<std::vector<RqdOlderFilterEntry>> groups;  // member filters, version 4 on
  bool writeBlock = true;
};

struct RqdOlderRestriction {
  double column = 1;
  uint16_t kind = 0;
  std::string value;     // kind 0
  double second = 1;     // kind 1
  uint16_t op = 0;
};

struct RqdOlderSortItem {
  double column = 1;
  uint16_t direction = 0;
};

struct RqdOlderFile {
  bool versionRecord = true;
  uint32_t version = 4;
  std::string server, application, database, sortDimension;
  std::vector<RqdOlderDimension> dimensions;
  bool ranking = false;
  uint8_t topOn = 0, bottomOn = 0;
  uint32_t topCount = 0, bottomCount = 0, rankColumn = 0;
  bool restrictionsPresent = false;
  bool restrictionsAnd = true;
  std::vector<RqdOlderRestriction> restrictions;
  bool sortPresent = false;
  std::vector<RqdOlderSortItem> sortItems;
};

// The bytes of an older file; texts are cut to their fields.
std::vector<uint8_t> rqdEncodeOlderQuery(const RqdOlderFile& file);

#endif
