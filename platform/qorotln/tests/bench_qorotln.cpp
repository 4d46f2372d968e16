// Benchmark of the outline library's queries: the 10^4 children of one parent listed with a
// member record and an alias each (as the composer fills a member tree), and ancestor and
// pattern queries in a dimension of 5 x 10^4 members 200 generations deep. Goal: the
// children with their records under 50 ms natively. --quick: 10^3 children, 5 x 10^3 deep.
#include <stdio.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "otl_query.h"
#include "out_testgen.h"

namespace {

double ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  GenOptions options;
  options.members = 200;
  options.wideChildren = quick ? 1000 : 10000;
  options.deepMembers = quick ? 5000 : 50000;
  OutlineDocument *doc = generateOutline(options);
  auto start = std::chrono::steady_clock::now();
  OtlOutline outline(doc, doc->root);
  printf("index of %u members: %.1f ms\n", outline.size(), ms(start));

  start = std::chrono::steady_clock::now();
  std::vector<uint32_t> found;
  QORMBRQUERY children = {QOR_MBRQ_CHILDREN, QOR_MBRQ_NAMES, nullptr, nullptr, nullptr};
  outline.query("WideParent", children, found);
  const size_t childCount = found.size();
  size_t aliases = 0;
  QORMBRINFO info;
  for (uint32_t p : found) {
    outline.memberInfo(p, info);
    aliases += outline.alias(p, 0) != nullptr;
  }
  printf("%zu children with a record and %zu aliases: %.1f ms (goal 50 ms)\n", found.size(), aliases, ms(start));

  std::vector<uint32_t> leaves;
  for (uint32_t p = 0; p < outline.size(); ++p)
    if (!outline.member(p)->firstChild && outline.member(p)->generation > 100) leaves.push_back(p);
  start = std::chrono::steady_clock::now();
  size_t total = 0;
  QORMBRQUERY ancestors = {QOR_MBRQ_ANCESTORS, QOR_MBRQ_NAMES, "Deep", nullptr, nullptr};
  for (uint32_t p : leaves) {
    outline.query(outline.member(p)->name, ancestors, found);
    total += found.size();
  }
  printf("ancestors of %zu chain ends up to 200 generations down (%zu in all): %.1f ms\n", leaves.size(), total, ms(start));

  const char *patterns[] = {"d4999*", "*9?9*", "*00", "d*1*2*3*4*5"};
  for (const char *pattern : patterns) {
    start = std::chrono::steady_clock::now();
    QORMBRQUERY search = {QOR_MBRQ_PATTERN, QOR_MBRQ_NAMES, "Deep", pattern, nullptr};
    outline.query("", search, found);
    printf("pattern %s over the deep dimension: %zu found, %.1f ms\n", pattern, found.size(), ms(start));
  }
  freeGenerated(doc);
  return childCount == 0 || leaves.empty() || total == 0 ? 1 : 0;
}
