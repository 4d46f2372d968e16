// The member information texts over any bytes: the first bytes choose how the rest is read
// (outline information, member records, a user-defined attribute list and its count); no
// read goes past the bytes given, and no text is longer than what it was cut from.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rqd_memberinfo.h"
#include "rqd_memberselect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t count = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
  data += 2;
  size -= 2;
  // the rest as an outline information block of its own size
  std::vector<unsigned char> info(data, data + size);
  const std::vector<std::string> tables = rqdOutlineAliasTables(info.data(), info.size());
  if (tables.size() > RQD_ALIAS_TABLES_MAX) __builtin_trap();
  for (const std::string& t : tables)
    if (t.size() >= RQD_ALIAS_NAME_SIZE) __builtin_trap();
  std::vector<std::string> aliases;
  for (size_t i = 0; i < tables.size(); ++i) aliases.push_back(i % 2 ? tables[i] : std::string());
  const std::string aliasText = rqdAliasesText(tables, aliases, ": ");
  if (aliasText.size() > tables.size() * (2 * RQD_ALIAS_NAME_SIZE + 4)) __builtin_trap();

  // a member record made of the bytes, zero-filled or cut to its size
  unsigned char record[RQD_MEMBER_RECORD_SIZE] = {};
  std::memcpy(record, data, size < sizeof record ? size : sizeof record);
  const std::pair<std::string, std::string> pair = rqdAttributePair(record);
  if (pair.first.size() > RQD_MEMBER_NAME_MAX || pair.second.size() > RQD_MEMBER_NAME_MAX) __builtin_trap();
  if (rqdMemberRecordComment(record).size() >= RQD_MEMBER_RECORD_COMMENT_SIZE) __builtin_trap();
  rqdStorageStringId(rqdMemberRecordWord(record, RQD_MEMBER_RECORD_SHARE));
  rqdMemberTakesAttributes(rqdMemberRecordWord(record, RQD_MEMBER_RECORD_DIMTYPE));
  rqdInfoLines({pair, pair}, ": ");

  // the bytes as a list of user-defined attribute names with the count given
  const std::string udas = rqdUdaText(info.empty() ? nullptr : info.data(), info.size(), count);
  if (udas.size() > info.size() + 2 * (info.size() / RQD_UDA_NAME_SIZE)) __builtin_trap();
  return 0;
}
