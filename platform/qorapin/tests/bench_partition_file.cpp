// Benchmark of the partition definition file format: writes and reads a file of 500
// partitions with 20 areas and 1,000 member mappings each (three runs, min/median/max).
// Goal: each under 100 ms. The first round touches the process's fresh heap, which on a busy
// machine costs far more than the work itself; it runs once before the three timed runs and
// its figures are printed apart. Exits non-zero when a run fails. --quick: 50 partitions with
// 100 mappings each.
#include <stdio.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "partition_file_support.h"

namespace {

double ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void print(const char *what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  printf("%-8s min %.1f ms, median %.1f ms, max %.1f ms\n", what, v[0], v[1], v[2]);
}

// The heap, as the library's allocator would be, without the tests' bookkeeping.
class HeapBlocks : public QorPartBlocks {
 public:
  void *alloc(uint32_t size) override { return calloc(1, size ? size : 1); }
  void release(void *block) override { free(block); }
};

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
#if defined(__GLIBC__)
  // A Windows process heap keeps the pages it freed; glibc hands them back to the system once
  // the top of the heap is free, and every run would then pay for fresh pages again.
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
#endif
  std::vector<SampleRecord> records(quick ? 50 : 500);
  for (size_t i = 0; i < records.size(); ++i) {
    SampleRecord &r = records[i];
    r.server = "BETA";
    r.application = "Retail";
    r.database = "Db" + std::to_string(i % 1000);
    r.user = "partuser";
    r.password = "password-" + std::to_string(i);
    r.hasDescription = true;
    r.description = "Partition " + std::to_string(i);
    r.type = (uint16_t)(1u << (i % 3));
    r.dataRole = (uint16_t)(1 + i % 2);
    for (int a = 0; a < 20; ++a) r.areas.push_back("@IDESCENDANTS(\"Market" + std::to_string(a) + "\")");
    for (int m = 0; m < (quick ? 100 : 1000); ++m) r.maps.push_back({"Source" + std::to_string(m), "Target" + std::to_string(m)});
  }
  const char *owner[3] = {"ALPHA", "Retail", "Brews"};
  HeapBlocks blocks;
  PartitionDefContext ctx = sampleContext(blocks, owner, records);
  KeyedCipher cipher(7);
  std::vector<double> writes, reads;
  std::string bytes;
  for (int run = -1; run < 3; ++run) {
    bytes.clear();
    auto t = std::chrono::steady_clock::now();
    if (qorPartEncode(ctx, QOR_PART_KEY_STORE, std::string(), cipher, &bytes) != QOR_PART_OK) return 1;
    writes.push_back(ms(t));
    PartitionDefContext back;
    memset(&back, 0, sizeof back);
    t = std::chrono::steady_clock::now();
    if (qorPartDecode((const unsigned char *)bytes.data(), bytes.size(), cipher, blocks, &back, nullptr) !=
        QOR_PART_OK)
      return 1;
    reads.push_back(ms(t));
    if (back.recordCount != records.size()) return 1;
    qorPartFreeRecords(&back, blocks);
    if (run < 0) {
      printf("first round, on a fresh heap: write %.1f ms, read %.1f ms\n", writes[0], reads[0]);
      writes.clear();
      reads.clear();
    }
  }
  printf("file of %zu partitions: %zu bytes\n", records.size(), bytes.size());
  print("write", writes);
  print("read", reads);
  qorPartFreeRecords(&ctx, blocks);
  return 0;
}
