// The member information sheet's texts over the outline library's records: storage by share
// option, lines of "name: value" joined by CR LF (aliases by table, attribute associations),
// the record's dimension and comment, and user-defined attribute lists. Plain functions, so
// that records of any content and size can be tried natively.
#ifndef RQD_MEMBERINFO_H
#define RQD_MEMBERINFO_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Fields of the 538-byte member record the sheet reads, beyond rqd_memberselect.h's.
#define RQD_MEMBER_RECORD_LEVEL 81
#define RQD_MEMBER_RECORD_GENERATION 83
#define RQD_MEMBER_RECORD_SHARE 176
#define RQD_MEMBER_RECORD_DIMTYPE 180
#define RQD_MEMBER_RECORD_COMMENT 184
#define RQD_MEMBER_RECORD_COMMENT_SIZE 256
#define RQD_MEMBER_RECORD_DIMENSION 444
// A user-defined attribute name of the library's lists: 81 bytes.
#define RQD_UDA_NAME_SIZE 81

// The string of the storage setting for a share option: 198 to 203 for 0 to 5; 0 (no text)
// for any other value.
unsigned rqdStorageStringId(uint32_t shareOption);

// A 16-bit word of the record (little-endian, as the library lays it out).
uint16_t rqdMemberRecordWord(const unsigned char* record, size_t offset);
// The record's dimension name and comment, each up to its NUL within its field; a field
// without one is cut on a character boundary one byte short of its width.
std::string rqdMemberRecordDimension(const unsigned char* record);
std::string rqdMemberRecordComment(const unsigned char* record);

// Attribute associations are asked for unless the member's dimension is itself an attribute
// dimension (type 6) or the attribute calculations (type 7).
bool rqdMemberTakesAttributes(uint16_t dimensionType);

// "left<separator>right" for each pair, joined by "\r\n": none before the first line nor
// after the last.
std::string rqdInfoLines(const std::vector<std::pair<std::string, std::string>>& lines, const std::string& separator);

// The aliases in the order of the outline's tables: a line for each table where the member
// has a non-empty alias (`aliases` by table position; missing positions count as none).
std::string rqdAliasesText(const std::vector<std::string>& tables, const std::vector<std::string>& aliases,
                           const std::string& separator);

// The pair an attribute member's record gives: its dimension name and its member name.
std::pair<std::string, std::string> rqdAttributePair(const unsigned char* record);

// The user-defined attribute names of a list of `size` bytes holding `count` 81-byte names,
// joined by "\r\n". The count is believed only as far as the list reaches (a null list holds
// none).
std::string rqdUdaText(const unsigned char* list, size_t size, size_t count);

#endif
