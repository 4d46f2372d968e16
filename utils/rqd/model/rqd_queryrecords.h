// The query file: a stream of records, each a 16-bit little-endian tag and a payload whose
// size the tag fixes. This module turns a plain description of a query into those bytes and
// back, with no window handles and no files, so it is built and fuzzed natively too; the
// composer writes and reads the files and builds its tree from the description.
#ifndef RQD_QUERYRECORDS_H
#define RQD_QUERYRECORDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define RQD_TAG_HEADER 1
#define RQD_TAG_DIMENSION_V1 2
#define RQD_TAG_RULE 3
#define RQD_TAG_SUBSET_V1 4
#define RQD_TAG_FILTER_HEADER 5
#define RQD_TAG_FILTER_V1 6
#define RQD_TAG_SORT 7
#define RQD_TAG_SORT_ITEM 8
#define RQD_TAG_END 9
#define RQD_TAG_DIMENSION 10
#define RQD_TAG_SUBSET 11
#define RQD_TAG_FILTER 12

// The longest value, label or text field of a record, in bytes of code page 932 (the field
// holds it and its NUL). The forms that edit such a text refuse a longer one whole.
#define RQD_RECORD_TEXT_MAX 255

// Payload bytes of a tag; 0 for a tag that is none of the twelve.
size_t rqdRecordPayloadSize(uint16_t tag);

// Member filters and nested restrictions deeper than this count as damaged.
#define RQD_RECORD_MAX_DEPTH 64

struct RqdFileSubset {
  uint32_t method = 0;
  std::string attributeDimension;  // method 5 only
  uint32_t ruleKind = 0;
  uint32_t op = 0;
  std::string value;
  std::vector<RqdFileSubset> children;
};

struct RqdFileRule {
  std::string name;
  uint32_t relation = 0;
  uint32_t kind = 0;
  std::string latest;
  std::vector<RqdFileSubset> subsets;
};

struct RqdFileDimension {
  std::string name;
  uint32_t location = 0;
  uint16_t type = 0;
  uint32_t suppressShared = 0;
  std::string aliasTable;
  std::vector<RqdFileRule> rules;
};

struct RqdFileRanking {
  uint32_t mode = 0;
  uint32_t topOn = 0;
  uint32_t bottomOn = 0;
  uint32_t topCount = 0;
  uint32_t bottomCount = 0;
  std::string columnLabel;
  uint32_t column = 0;
  std::string rankDimension;
};

struct RqdFileRestriction {
  std::string columnLabel;
  uint32_t column = 0;
  uint32_t comparedColumn = 0;
  uint32_t op = 0;
  uint32_t kind = 0;
  std::string value;
  uint32_t conjunction = 0;
};

struct RqdFileSortItem {
  uint32_t direction = 1;
  uint32_t column = 1;
  std::string label;
};

// A worksheet's query as its file holds it, in tree order.
struct RqdFileQuery {
  std::string server, application, database;
  std::vector<RqdFileDimension> dimensions;
  RqdFileRanking ranking;
  std::vector<RqdFileRestriction> restrictions;
  std::string sortDimension;
  std::vector<RqdFileSortItem> sortItems;
};

// Writes the whole query, header to end record. A text longer than its field refuses it:
// false, nothing in `out`, and `item` names what was too long ("dimension Product" ...).
bool rqdEncodeQuery(const RqdFileQuery& query, std::vector<uint8_t>* out, std::string* item);

enum RqdDecodeStatus {
  RQD_DECODE_OK = 0,
  // The first record is missing or no header: a query of the older kind, or no query.
  RQD_DECODE_NOT_QUERY = 1,
};

// What reading met besides the records it took.
struct RqdDecodeNotes {
  bool damagedFilter = false;    // a member filter tree or restriction was dropped
  bool ended = false;            // an end record came
  bool stoppedEarly = false;     // an unknown tag or a cut record ended reading
  size_t records = 0;
};

// Reads records as the composer does: up to an end record, an unknown tag or the end of the
// data, keeping what was read. Counts are believed only as far as the data left can hold
// them, names always end inside their fields, nesting past RQD_RECORD_MAX_DEPTH and value
// restrictions whose value is no number are dropped as damaged.
RqdDecodeStatus rqdDecodeQuery(const uint8_t* data, size_t size, RqdFileQuery* query, RqdDecodeNotes* notes);

#endif
