// Benchmark: the storage recommendation for 10 to 25 dimensions of mixed kinds, with the time
// of each run and the peak memory of the process after it (which must not follow 2^n).
// --quick: 10 to 14 dimensions.
#include <stdio.h>

#include <chrono>
#include <string>

#include "bench_quick.h"
#include "out_storage.h"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace {

double peakMegabytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize / 1e6;
#else
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1e3;
#endif
}

// n dimensions of 2 to 40 leaves, some time, accounts, country or categorised, some with formulas.
OutlineMember *makeOutline(uint32_t n) {
  OutlineMember *root = outNewMember(1);
  root->name = outStrDup("Bench");
  OutlineMember *lastDim = nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    OutlineMember *d = outNewMember(2);
    d->name = outStrDup(("Dim" + std::to_string(i)).c_str());
    d->dimensionType = i == 0 ? OUT_DIM_TIME : i == 1 ? OUT_DIM_ACCOUNTS : i == 2 ? OUT_DIM_COUNTRY : OUT_DIM_NONE;
    d->category = static_cast<uint8_t>(i % 12);
    if (lastDim)
      outInsertAfter(lastDim, d);
    else
      outAddFirstChild(root, d);
    lastDim = d;
    OutlineMember *last = nullptr;
    for (uint32_t k = 0; k < 2 + (i * 7) % 39; ++k) {
      OutlineMember *m = outNewMember(3);
      m->name = outStrDup(("M" + std::to_string(i) + "_" + std::to_string(k)).c_str());
      if (k % 5 == 0) m->formula = outStrDup("A + B * (C - D);");
      if (last)
        outInsertAfter(last, m);
      else
        outAddFirstChild(d, m);
      last = m;
    }
  }
  return root;
}

}  // namespace

int main(int argc, char **argv) {
  const uint32_t largest = qorBenchInit(argc, argv) ? 14 : 25;
  bool measured = true;
  printf("%4s %12s %10s %12s\n", "n", "seconds", "peak MB", "best score");
  for (uint32_t n = 10; n <= largest; ++n) {
    OutlineMember *root = makeOutline(n);
    uint32_t count = 0;
    StorageConfig *list = nullptr;
    const auto start = std::chrono::steady_clock::now();
    const int status = outRecommendStorage(root, &count, &list);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("%4u %12.3f %10.1f %12.2f%s\n", n, seconds, peakMegabytes(), list ? list->score : 0.0,
           status ? " (failed)" : "");
    fflush(stdout);
    measured = measured && status == 0 && list;
    outFreeStorageConfigs(list);
    outFreeMemberTree(root, 1);
  }
  return measured ? 0 : 1;
}
