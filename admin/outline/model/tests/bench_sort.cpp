// Benchmark: sorting the children of one member by name, by number and by date, for 5*10^4
// and 10^6 children; and the engine on 10^6 keys in the order an adversary makes for it
// (the order that drives a plain quicksort to n^2 comparisons). --quick: 5*10^3 children,
// 10^4 keys.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

#include "bench_quick.h"
#include "out_edit.h"
#include "out_sort.h"

namespace {

// Processor time of the process: the machine may be shared, and the wall clock then says
// more about the neighbours than about the sort.
struct Clock {
  std::clock_t start = std::clock();
  double seconds() const { return double(std::clock() - start) / CLOCKS_PER_SEC; }
};

// A parent under a dimension of the type with n children named by make(i), in random order.
template <class Make>
double sortChildren(uint32_t n, uint16_t attributeType, Make make) {
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  OutlineMember *dim = outNewMember(0);
  outAddFirstChild(doc->root, dim);
  dim->dimensionType = attributeType ? OUT_DIM_ATTRIBUTE : OUT_DIM_NONE;
  dim->attributeType = attributeType;
  OutlineMember *parent = outNewMember(0);
  outAddFirstChild(dim, parent);
  std::vector<uint32_t> order(n);
  for (uint32_t i = 0; i < n; i++) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  char name[64];
  OutlineMember *last = 0;
  for (uint32_t i : order) {
    OutlineMember *m = outNewMember(0);
    make(i, name);
    m->name = outStrDup(name);
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(parent, m);
    last = m;
  }
  Clock clock;
  const int status = outSortChildren(doc, parent, 0);
  double t = clock.seconds();
  if (status != 0) {
    fprintf(stderr, "the sort of %u children failed (%d)\n", n, status);
    exit(1);
  }
  outFreeMemberTree(doc->root, OUT_MAX_ALIAS_TABLES);
  doc->root = 0;
  outFreeOutlineDocument(doc);
  return t;
}

std::vector<int32_t> value;
int32_t gas, solid, candidate;
long long comparisons;

int adversary(const void *a, const void *b, int, int, void *) {
  comparisons++;
  int32_t x, y;
  memcpy(&x, a, 4);
  memcpy(&y, b, 4);
  if (value[x] == gas && value[y] == gas) value[x == candidate ? x : y] = solid++;
  if (value[x] == gas) candidate = x;
  else if (value[y] == gas) candidate = y;
  return value[x] < value[y] ? -1 : value[x] > value[y];
}

int byKey(const void *a, const void *b, int, int, void *) {
  comparisons++;
  int32_t x, y;
  memcpy(&x, a, 4);
  memcpy(&y, b, 4);
  return x < y ? -1 : x > y;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<uint32_t> sizes = {50000, 1000000};
  const bool quick = qorBenchInit(argc, argv);
  if (quick) sizes = {5000};
  if (argc > 1) sizes = {(uint32_t)atoi(argv[1])};
  outSetEditorHooks(0);
  printf("processor time\n%9s %8s %8s %8s\n", "children", "name", "number", "date");
  for (uint32_t n : sizes) {
    double byName = sortChildren(n, 0, [](uint32_t i, char *out) { snprintf(out, 64, "Member %u", i * 2654435761u); });
    double byNumber = sortChildren(n, OUT_ATTR_NUMERIC, [](uint32_t i, char *out) {
      snprintf(out, 64, "%u.%u%s", i / 7, i % 100, i % 3 ? "" : "-");
    });
    double byDate = sortChildren(n, OUT_ATTR_DATE, [](uint32_t i, char *out) {
      uint32_t day = i % 28 + 1, month = (i / 28) % 12 + 1, year = 1970 + (i / 336) % 130;
      snprintf(out, 64, "%u-%u-%u", month, day, year);
    });
    printf("%9u %7.3fs %7.3fs %7.3fs\n", n, byName, byNumber, byDate);
  }

  if (argc > 2) return 0;  // children only
  // The adversary's order, made once against this engine, then sorted again as plain keys.
  const int32_t n = quick ? 10000 : 1000000;
  value.assign(n, n);
  gas = n;
  solid = candidate = 0;
  comparisons = 0;
  std::vector<int32_t> records(4 * (size_t)n);
  for (int32_t i = 0; i < n; i++) records[4 * (size_t)i] = i;
  Clock made;
  outQuickSortNodes(records.data(), (uint32_t)n, 0, 0, adversary, 0);
  double madeSeconds = made.seconds();
  long long adversaryComparisons = comparisons;
  for (int32_t i = 0; i < n; i++) records[4 * (size_t)i] = value[i] == gas ? solid : value[i];
  comparisons = 0;
  Clock replay;
  outQuickSortNodes(records.data(), (uint32_t)n, 0, 0, byKey, 0);
  double replaySeconds = replay.seconds();
  printf("crafted order of %d keys: %7.3fs with the adversary (%lld comparisons), %7.3fs replayed (%lld)\n", n,
         madeSeconds, adversaryComparisons, replaySeconds, comparisons);
  return 0;
}
