// Importing a large older query: 1000 restrictions and 10^4 member filter entries in 100
// groups over ten dimensions, read into the query description with its labels applied;
// prints the time of the fastest of five imports. Goal: under two seconds under Wine (the
// composer also builds the tree from the description). Exits non-zero when the clock cannot
// measure a run, the import fails or in full mode the goal is missed. --quick: one import.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "older_fixtures.h"
#include "rqd_olderquery.h"
#include "bench_quick.h"

int main(int argc, char** argv) {
  const int runs = qorBenchInit(argc, argv) ? 1 : 5;
  const RqdOlderFile f = olderfix::Large();
  const std::vector<uint8_t> bytes = rqdEncodeOlderQuery(f);
  std::vector<std::string> labels;
  for (int c = 1; c <= 50; ++c) labels.push_back("Column " + std::to_string(c));

  double best = 1e9;
  size_t entries = 0, restrictions = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    RqdFileQuery q;
    RqdOlderNotes notes;
    if (rqdDecodeOlderQuery(bytes.data(), bytes.size(), &q, &notes) != 0) {
      fprintf(stderr, "import failed at %s\n", notes.failedAt.c_str());
      return 1;
    }
    rqdApplyOlderColumnLabels(&q, labels);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (s < best) best = s;
    entries = 0;
    for (const RqdFileDimension& d : q.dimensions) {
      entries += d.rules.size();
      for (const RqdFileRule& r : d.rules) {
        std::vector<const std::vector<RqdFileSubset>*> todo = {&r.subsets};
        while (!todo.empty()) {
          const std::vector<RqdFileSubset>* v = todo.back();
          todo.pop_back();
          entries += v->size();
          for (const RqdFileSubset& s2 : *v) todo.push_back(&s2.children);
        }
      }
    }
    restrictions = q.restrictions.size();
  }
  if (best <= 0) {
    fprintf(stderr, "the clock measured nothing\n");
    return 1;
  }
  printf("older import: %zu bytes, %zu restrictions, %zu filter entries: %.1f ms (goal under 2000 ms)\n",
         bytes.size(), restrictions, entries, best * 1000);
  if (entries != 10000 || restrictions != 1000) {
    fprintf(stderr, "expected 10000 entries and 1000 restrictions\n");
    return 1;
  }
  return qorBenchGoalStatus(best < 2.0);
}
