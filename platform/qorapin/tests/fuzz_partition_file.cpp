// Any bytes through the partition definition file reader. What reads must write back to the
// same bytes, read again to the same context, and free every block; what is refused must
// leave nothing allocated.
#include <stdlib.h>

#include "partition_file_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  KeyedCipher cipher(7);
  CountingBlocks blocks;
  PartitionDefContext ctx;
  memset(&ctx, 0, sizeof ctx);
  QorPartFacts facts;
  if (qorPartDecode(data, size, cipher, blocks, &ctx, &facts) != QOR_PART_OK) {
    if (!blocks.live.empty() || ctx.records) abort();
    return 0;
  }
  std::string again;
  if (qorPartEncode(ctx, facts.key, facts.ownerId, cipher, &again) != QOR_PART_OK) abort();
  PartitionDefContext second;
  memset(&second, 0, sizeof second);
  if (qorPartDecode((const unsigned char *)again.data(), again.size(), cipher, blocks, &second, nullptr) !=
      QOR_PART_OK)
    abort();
  if (!contextDifference(ctx, second).empty()) abort();
  std::string third;
  if (qorPartEncode(second, facts.key, facts.ownerId, cipher, &third) != QOR_PART_OK || third != again) abort();
  qorPartFreeRecords(&ctx, blocks);
  qorPartFreeRecords(&second, blocks);
  if (!blocks.live.empty()) abort();
  return 0;
}
