// The drag payload readers over any bytes: they never read past the block, and whatever they
// accept comes out of the writers the same way again (a name within 80 bytes, the words and
// their ranges unchanged).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rqd_dragblock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> copy(data, data + size);
  RqdDimensionBlock dim;
  if (rqdReadDimensionBlock(copy.data(), copy.size(), &dim)) {
    if (dim.name.size() > RQD_BLOCK_NAME_MAX || dim.location < 114 || dim.location > 117) __builtin_trap();
    unsigned char again[RQD_DIMENSION_BLOCK_SIZE];
    rqdWriteDimensionBlock(again, dim.name.c_str(), dim.location, dim.item, dim.source);
    RqdDimensionBlock back;
    if (!rqdReadDimensionBlock(again, sizeof again, &back) || back.item != dim.item || back.source != dim.source ||
        back.location != dim.location || back.name.size() > dim.name.size())
      __builtin_trap();
  }
  RqdItemBlock item;
  if (rqdReadItemBlock(copy.data(), copy.size(), &item)) {
    if (item.name.size() > RQD_BLOCK_NAME_MAX || memchr(item.name.data(), 0, item.name.size())) __builtin_trap();
    unsigned char again[RQD_ITEM_BLOCK_SIZE];
    rqdWriteItemBlock(again, item.name.c_str(), item.item);
    RqdItemBlock back;
    if (!rqdReadItemBlock(again, sizeof again, &back) || back.item != item.item) __builtin_trap();
  }
  RqdMemberNameBlock member;
  if (rqdReadMemberNameBlock(copy.data(), copy.size(), &member) &&
      (member.name.size() > RQD_BLOCK_NAME_MAX || member.viewMode < 1 || member.viewMode > 4))
    __builtin_trap();
  return 0;
}
