// The query file's reader over any bytes: no crash, bounded work, and whatever it accepts
// written again and read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rqd_queryrecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RqdFileQuery query;
  RqdDecodeNotes notes;
  if (rqdDecodeQuery(data, size, &query, &notes) != RQD_DECODE_OK) return 0;
  std::vector<uint8_t> written;
  std::string item;
  // What was read always fits its fields again.
  if (!rqdEncodeQuery(query, &written, &item)) __builtin_trap();
  RqdFileQuery again;
  RqdDecodeNotes againNotes;
  std::vector<uint8_t> rewritten;
  if (rqdDecodeQuery(written.data(), written.size(), &again, &againNotes) != RQD_DECODE_OK ||
      !rqdEncodeQuery(again, &rewritten, &item) || rewritten != written)
    __builtin_trap();
  return 0;
}
