// Benchmark of the member-set parser: forty filter rows of @IDESCENDANTS verified against an
// outline of 10^5 members (the walk's index built once, as a verification does). Prints the
// minimum, median and maximum of five runs. Goal: under 0.1 seconds. --quick: 2*10^3 members, two runs.
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "otl_describe.h"
#include "otl_query.h"
#include "qor_member_set.h"
#include "qor_member_walk.h"

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  const uint32_t size = quick ? 2000 : 100000;
  std::vector<std::string> lines;
  lines.push_back("dim Big standard");
  // Each pass adds one group and its 999 children, 1,000 members in all: 100 passes make the
  // 100,000 of a full run, 2 passes the 2,000 of --quick.
  for (uint32_t p = 0; p < size / 1000; ++p) {
    lines.push_back(".P" + std::to_string(p));
    for (int c = 0; c < 999; ++c) lines.push_back("..M" + std::to_string(p) + "_" + std::to_string(c));
  }
  OutlineDocument *doc = nullptr;
  std::string why;
  if (!otlDescribeOutline(lines, "Bench", &doc, &why)) {
    fprintf(stderr, "outline: %s\n", why.c_str());
    return 1;
  }
  OtlOutline outline(doc, doc->root);
  if (outline.size() < size) {
    fprintf(stderr, "outline has only %u members\n", outline.size());
    return 1;
  }
  std::vector<std::string> rows;
  // Odd rows select the whole dimension. Even rows take one group and add M1_1, a member of P1; no
  // even row names P1, so M1_1 always comes from outside the row's group. With --quick the
  // remainder is 0 for every even row, and they all use P0.
  for (int r = 0; r < 40; ++r)
    rows.push_back(r % 2 ? "@IDESCENDANTS(\"Big\")" : "@IDESCENDANTS(P" + std::to_string(r % (size / 1000)) + "), M1_1");
  std::vector<double> runs;
  for (int run = 0; run < (quick ? 2 : 5); ++run) {
    auto start = std::chrono::steady_clock::now();
    // The walk is made anew inside the timed part, so no run profits from an index that an earlier
    // one built.
    QorOutlineWalk walk(outline);
    size_t members = 0;
    for (const std::string &row : rows) {
      QorMemberSets sets;
      QorMemberSetError error;
      if (!qorParseMemberSets(walk, row.data(), row.size(), sets, error)) {
        fprintf(stderr, "row %s: %s\n", row.c_str(), error.message().c_str());
        return 1;
      }
      for (const QorMemberSets::Dimension &d : sets.dimensions) members += d.members.size();
    }
    runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // The 20 odd rows alone should select at least size members each, 2,000,000 in a full run. A
    // smaller sum means the parser left work out, and its time would mean nothing.
    if (members < 20 * size) {
      fprintf(stderr, "only %zu members selected\n", members);
      return 1;
    }
  }
  std::sort(runs.begin(), runs.end());
  printf("40 rows of @IDESCENDANTS over %u members: min %.4f s, median %.4f s, max %.4f s (goal 0.1 s)\n",
         outline.size(), runs.front(), runs[runs.size() / 2], runs.back());
  otlFreeDescribed(doc);
  return 0;
}
