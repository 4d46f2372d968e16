// Any bytes through the outline change file reader; what reads is built into records and
// written again, which must read back the same.
#include <cstdlib>
#include <string>
#include <vector>

#include "qor_otlchange.h"

namespace {
class Blocks : public QorPartBlocks {
 public:
  ~Blocks() override {
    for (void *b : blocks_) free(b);
  }
  void *alloc(uint32_t size) override {
    void *b = calloc(1, size ? size : 1);
    if (b) blocks_.push_back(b);
    return b;
  }
  void release(void *) override {}

 private:
  std::vector<void *> blocks_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<qor::OtlChangeSet> sets;
  if (!qor::qorOtlDecode(data, size, sets).empty()) return 0;
  Blocks blocks;
  PartitionOtlChangeBlock out;
  qor::qorOtlBuildRecords(sets, 0, 0x3F, 0x1F, 0x7FF, blocks, out);
  std::string again = qor::qorOtlEncode(sets);
  std::vector<qor::OtlChangeSet> back;
  if (!qor::qorOtlDecode((const unsigned char *)again.data(), again.size(), back).empty() ||
      qor::qorOtlEncode(back) != again)
    abort();
  return 0;
}
