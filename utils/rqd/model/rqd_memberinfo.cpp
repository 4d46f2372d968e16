/*
 * Reads fixed-width fields out of raw member records and attribute lists and joins them into
 * display text. The field readers share fieldText, which stays inside the field even when it has
 * no terminator, and the multi-line texts are put together by rqdInfoLines or in the same form.
 * Record functions take no length, so the caller must pass a complete record.
 */
#include "rqd_memberinfo.h"

#include <cstring>

#include "adm_text.h"
#include "rqd_memberselect.h"

namespace {

std::string fieldText(const unsigned char* field, size_t size) {
  const char* text = reinterpret_cast<const char*>(field);
  if (const void* end = std::memchr(text, 0, size)) return std::string(text, static_cast<const char*>(end) - text);
  return std::string(text, admTextFit(text, size, size - 1));
}

}  // namespace

unsigned rqdStorageStringId(uint32_t shareOption) { return shareOption <= 5 ? 198 + shareOption : 0; }

uint16_t rqdMemberRecordWord(const unsigned char* record, size_t offset) {
  // Put together from single bytes, so odd offsets such as 81 and 83 need no alignment: bytes
  // 0x34, 0x12 give 0x1234.
  return static_cast<uint16_t>(record[offset] | record[offset + 1] << 8);
}

std::string rqdMemberRecordDimension(const unsigned char* record) {
  return fieldText(record + RQD_MEMBER_RECORD_DIMENSION, RQD_MEMBER_NAME_MAX + 1);
}

std::string rqdMemberRecordComment(const unsigned char* record) {
  return fieldText(record + RQD_MEMBER_RECORD_COMMENT, RQD_MEMBER_RECORD_COMMENT_SIZE);
}

bool rqdMemberTakesAttributes(uint16_t dimensionType) { return dimensionType != 6 && dimensionType != 7; }

std::string rqdInfoLines(const std::vector<std::pair<std::string, std::string>>& lines, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i].first;
    text += separator;
    text += lines[i].second;
  }
  return text;
}

std::string rqdAliasesText(const std::vector<std::string>& tables, const std::vector<std::string>& aliases,
                           const std::string& separator) {
  std::vector<std::pair<std::string, std::string>> lines;
  // Stops at the shorter vector, so tables without an alias position add no line.
  for (size_t i = 0; i < tables.size() && i < aliases.size(); ++i)
    if (!aliases[i].empty()) lines.emplace_back(tables[i], aliases[i]);
  return rqdInfoLines(lines, separator);
}

std::pair<std::string, std::string> rqdAttributePair(const unsigned char* record) {
  return {rqdMemberRecordDimension(record), rqdMemberRecordName(record)};
}

std::string rqdUdaText(const unsigned char* list, size_t size, size_t count) {
  std::string text;
  if (!list) return text;
  // Dividing the size avoids an overflow that multiplying a huge count could cause. A 200-byte
  // list said to hold 5 names gives 200 / 81 = 2.
  if (count > size / RQD_UDA_NAME_SIZE) count = size / RQD_UDA_NAME_SIZE;
  for (size_t i = 0; i < count; ++i) {
    if (i) text += "\r\n";
    text += fieldText(list + i * RQD_UDA_NAME_SIZE, RQD_UDA_NAME_SIZE);
  }
  return text;
}
