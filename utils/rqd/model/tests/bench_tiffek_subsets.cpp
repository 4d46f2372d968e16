// Member filters at size: the script of 10^3, 10^4 and 2·10^4 rules, each holding a chain of
// member filters nested five deep (every method in turn, an attribute date among them),
// each filter's fragment printed from its condition and joined with its children's as the
// nodes do; prints the time per filter. Goals: linear (twice the rules at most 2.2 times
// the time) and 10^4 rules under 200 ms natively. Exits non-zero when the clock cannot
// measure a run or, in full mode, a goal is missed. --quick: 10^2 to 2·10^3 rules.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "rqd_query.h"
#include "rqd_subset.h"
#include "bench_quick.h"

namespace {

const int kDepth = 5;

const RqdSubsetWords kWords = {
    "Generation", "Level", "UDA", "Pattern",
    {"is", "is not", "=", "!=", "<", ">", "<=", ">=", "contains", "does not contain"},
    {"=", "!=", "=", "!=", "<", ">", "<=", ">=", "IN", "IN"},
    "mm-dd-yyyy", "dd-mm-yyyy"};

// The fragment of filter `level` of rule r with the ones below it.
std::string Chain(int r, int level, const std::string& dimension, const std::string& member) {
  RqdSubsetCondition c;
  c.method = static_cast<uint32_t>((r + level) % 6);
  c.op = static_cast<uint32_t>(1 + (r + level) % 10);
  c.dimension = dimension;
  c.ruleMember = member;
  c.attributeDimension = "Launch Date";
  c.attributeType = level == 2 ? 11 : 8;
  c.value = "V" + std::to_string(level);
  std::string children;
  if (level + 1 < kDepth) rqdJoinOr(children, Chain(r, level + 1, dimension, member));
  return rqdSubsetFragment(rqdSubsetConditionFragment(c, kWords), children);
}

// Seconds for one whole script of the given number of rules; the fastest of five runs.
double Generate(int rules, size_t* bytes) {
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    CRQDQuery q;
    q.Reset();
    for (int d = 0; d < 10; ++d) {
      const int location = d < 5 ? RQD_LOCATION_ROW : RQD_LOCATION_COLUMN;
      RqdDimensionLines dim{location, "Dimension " + std::to_string(d), "", false, true};
      if (!rqdDimensionHead(q, dim)) continue;
      for (int r = d; r < rules; r += 10) {
        RqdRuleLine rule{1, 1 + r % 6, "Member " + std::to_string(r), ""};
        std::string filter;
        rqdJoinOr(filter, Chain(r, 0, dim.name, rule.name));
        q.AddMemberLine(location, rqdRuleLine(q, rule, dim.name, filter));
      }
      rqdDimensionTail(q, dim);
    }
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
  const int counts[] = {quick ? 100 : 1000, quick ? 1000 : 10000, quick ? 2000 : 20000};
  double times[3];
  for (int i = 0; i < 3; ++i) {
    size_t bytes = 0;
    times[i] = Generate(counts[i], &bytes);
    if (times[i] <= 0) {
      std::fprintf(stderr, "no time measured for %d rules\n", counts[i]);
      return 2;
    }
    std::printf("%6d rules, %6d filters: %8.3f ms, %7.1f ns per filter, %zu bytes\n", counts[i], counts[i] * kDepth,
                times[i] * 1e3, times[i] * 1e9 / (counts[i] * kDepth), bytes);
  }
  int failed = 0;
  const double ratio = times[2] / times[1];
  std::printf("ratio 2*10^4/10^4 rules: %.2f (goal at most 2.2)\n", ratio);
  if (ratio > 2.2) failed = 1;
  if (!quick && times[1] > 0.200) {
    std::printf("10^4 rules took over 200 ms\n");
    failed = 1;
  }
  return qorBenchGoalStatus(!failed);
}
