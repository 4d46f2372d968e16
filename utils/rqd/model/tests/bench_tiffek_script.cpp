// Report-script generation at size: 10^3, 10^4 and 10^5 rules spread over ten dimensions
// (row, column and page), each rule with two member-filter fragments joined, plus the
// restriction and sort pieces; prints the time per rule. Goals: ten times the rules take at
// most eleven times the time, and 10^4 rules stay under 100 ms natively. Exits non-zero when
// the clock cannot measure a run or, in full mode, a goal is missed. --quick: 10^2 to 10^4
// rules.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "rqd_query.h"
#include "bench_quick.h"

namespace {

// Seconds for one whole build and print of a query with the given number of rules; the
// fastest of seven runs (the machine may be busy).
double Generate(int rules, size_t* bytes) {
  double best = 1e9;
  for (int run = 0; run < 7; ++run) {
    auto start = std::chrono::steady_clock::now();
    CRQDQuery q;
    q.Reset();
    for (int d = 0; d < 10; ++d) {
      int location = d < 4 ? RQD_LOCATION_ROW : d < 8 ? RQD_LOCATION_COLUMN : RQD_LOCATION_PAGE;
      RqdDimensionLines dim{location, "Dimension " + std::to_string(d), d % 2 ? "Default" : "", d % 3 == 0, true};
      if (!rqdDimensionHead(q, dim)) continue;
      for (int r = d; r < rules; r += 10) {
        std::string filter;
        rqdJoinOr(filter, rqdSubsetFragment("<MATCH(\"M\", \"A*\")", ""));
        rqdJoinOr(filter, rqdSubsetFragment("<UDA(\"M\", \"x\")", "<MATCH(\"M\", \"B*\")"));
        RqdRuleLine rule{1 + r % 4, 1 + r % 6, "Member " + std::to_string(r), "Jan"};
        q.AddMemberLine(location, rqdRuleLine(q, rule, dim.name, r % 2 ? filter : std::string()));
      }
      rqdDimensionTail(q, dim);
    }
    q.AddRestriction(rqdRestrictionBlock("@DATACOL(1) > 10"));
    q.m_sortDimension = "Dimension 0";
    q.AddOrderByItem(1, 2);
    if (!q.GenerateScript("")) return -1;
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *bytes = q.m_script.size();
    best = std::min(best, s);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  const int counts[] = {quick ? 100 : 1000, quick ? 1000 : 10000, quick ? 10000 : 100000};
  double times[3];
  for (int i = 0; i < 3; ++i) {
    size_t bytes = 0;
    times[i] = Generate(counts[i], &bytes);
    if (times[i] <= 0) {
      std::fprintf(stderr, "no time measured for %d rules\n", counts[i]);
      return 2;
    }
    std::printf("%6d rules: %8.3f ms, %7.1f ns per rule, %zu bytes\n", counts[i], times[i] * 1e3,
                times[i] * 1e9 / counts[i], bytes);
  }
  int failed = 0;
  for (int i = 1; i < 3; ++i) {
    double ratio = times[i] / times[i - 1];
    std::printf("ratio %d/%d rules: %.2f (goal at most 11)\n", counts[i], counts[i - 1], ratio);
    if (ratio > 11) failed = 1;
  }
  if (!quick && times[1] > 0.100) {
    std::printf("10^4 rules took over 100 ms\n");
    failed = 1;
  }
  return qorBenchGoalStatus(!failed);
}
