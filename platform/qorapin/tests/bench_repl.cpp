// Benchmark of replication on 10^6 cells (three dimensions of 100 members): every cell of the
// sending store through one area with a member mapping into an empty receiving store, then
// again changed cells only with a tenth of the values changed; three runs each
// (min/median/max). Goal: each under 2 s. Exits non-zero when a run fails or carries the
// wrong number of cells. --quick: 20 members a dimension.
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "qor_repl.h"

using namespace qor;

namespace {

double ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void print(const char *what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  printf("%-8s min %.1f ms, median %.1f ms, max %.1f ms\n", what, v[0], v[1], v[2]);
}

}  // namespace

int main(int argc, char **argv) {
  const uint32_t size = qorBenchInit(argc, argv) ? 20 : 100;
  const char *dims[3] = {"Measures", "Product", "Market"};
  CellStore from;
  for (int d = 0; d < 3; ++d) {
    from.dimensions.push_back(dims[d]);
    from.members.emplace_back();
    for (uint32_t m = 0; m < size; ++m) from.members[d].push_back(std::string(dims[d]) + "_" + std::to_string(m));
  }
  const size_t n = (size_t)size * size * size;
  from.keys.reserve(n * 3);
  for (uint32_t a = 0; a < size; ++a)
    for (uint32_t b = 0; b < size; ++b)
      for (uint32_t c = 0; c < size; ++c) {
        from.keys.insert(from.keys.end(), {a, b, c});
        from.values.push_back(a + b + c);
        from.marks.push_back(kCellInput);
      }
  ReplPlan plan;
  plan.areas.push_back(ReplArea());
  plan.mappings.push_back({"Market_0", "Market_X"});
  std::vector<double> all, changed;
  for (int run = 0; run < 3; ++run) {
    CellStore to, sent;
    to.dimensions = from.dimensions;
    to.members.resize(3);
    ReplCounts counts;
    std::string why;
    plan.changedOnly = false;
    auto t0 = std::chrono::steady_clock::now();
    if (!qorReplicate(from, CellStore(), plan, CellShape(), to, sent, counts, why) || to.size() != n) {
      fprintf(stderr, "replicating all cells failed: %s (%zu cells)\n", why.c_str(), to.size());
      return 1;
    }
    all.push_back(ms(t0));
    CellStore next = from, after;
    for (size_t i = 0; i < n; i += 10) next.values[i] += 1;
    plan.changedOnly = true;
    t0 = std::chrono::steady_clock::now();
    if (!qorReplicate(next, sent, plan, CellShape(), to, after, counts, why) || counts.written != n / 10) {
      fprintf(stderr, "replicating changed cells failed: %s (%zu written)\n", why.c_str(), counts.written);
      return 1;
    }
    changed.push_back(ms(t0));
  }
  printf("Replication of %zu cells (3 runs)\n", n);
  print("all", all);
  print("changed", changed);
  return 0;
}
