// Benchmark of partition areas: the cells of an area naming the descendants of the large
// dimension of a generated outline of 10^5 members (the walk's index built each run, as a
// cell count request does). Prints the minimum, median and maximum of five runs. Goal: under
// 50 ms. --quick: 10^4 members.
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "otl_query.h"
#include "out_testgen.h"
#include "qor_area.h"
#include "qor_member_walk.h"

int main(int argc, char **argv) {
  const uint32_t size = qorBenchInit(argc, argv) ? 10000 : 100000;
  GenOptions options;
  options.members = 200;
  options.wideChildren = size;
  OutlineDocument *doc = generateOutline(options);
  if (!doc) {
    fprintf(stderr, "no outline\n");
    return 1;
  }
  OtlOutline outline(doc, doc->root);
  if (outline.size() < size) {
    fprintf(stderr, "outline has only %u members\n", outline.size());
    return 1;
  }
  const std::string text = "@DESCENDANTS(Wide), ";
  std::vector<double> runs;
  double cells = 0;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    QorOutlineWalk walk(outline);
    QorArea area;
    QorMemberSetError error;
    if (!qorParseArea(walk, text.data(), text.size(), area, error)) {
      fprintf(stderr, "%s: %s\n", text.c_str(), error.message().c_str());
      return 1;
    }
    runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cells = area.cells;
  }
  if (cells < size) {
    fprintf(stderr, "only %.0f cells counted\n", cells);
    return 1;
  }
  std::sort(runs.begin(), runs.end());
  printf("cells of @DESCENDANTS(Wide) over %u members (%.0f cells): min %.4f s, median %.4f s, max %.4f s (goal 0.05 s)\n",
         outline.size(), cells, runs.front(), runs[runs.size() / 2], runs.back());
  freeGenerated(doc);
  return 0;
}
