// Benchmark: collecting the currency names of a country dimension of 10^5 and 10^6 members
// that use 10^3 distinct currencies, half of them met again in another case. The set of
// names present keeps the cost near n log d rather than n × d. --quick: 10^4 members.
#include <stdio.h>

#include <ctime>

#include "bench_quick.h"
#include "out_currency.h"

namespace {

struct Clock {
  std::clock_t start = std::clock();
  double seconds() const { return double(std::clock() - start) / CLOCKS_PER_SEC; }
};

// A country dimension of 100 regions with the members spread evenly below them.
OutlineMember *build(uint32_t members, uint32_t currencies) {
  OutlineMember *dim = outNewMember(2);
  dim->name = outStrDup("Market");
  dim->dimensionType = OUT_DIM_COUNTRY;
  OutlineMember *regions[100];
  char name[32];
  for (int r = 0; r < 100; r++) {
    regions[r] = outNewMember(3);
    snprintf(name, sizeof name, "Region%d", r);
    regions[r]->name = outStrDup(name);
    outAddFirstChild(dim, regions[r]);
  }
  for (uint32_t i = 0; i < members; i++) {
    OutlineMember *m = outNewMember(4);
    snprintf(name, sizeof name, "M%u", i);
    m->name = outStrDup(name);
    uint32_t c = (i * 7919u) % currencies;
    snprintf(name, sizeof name, (i & 1) ? "cur%u" : "CUR%u", c);
    m->currencyName = outStrDup(name);
    outAddFirstChild(regions[i % 100], m);
  }
  return dim;
}

bool run(uint32_t members) {
  OutlineMember *dim = build(members, 1000);
  OutlineMember *target = outNewMember(2);
  target->name = outStrDup("CurName");
  Clock clock;
  int sts = outCollectCurrencyNames(dim, target);
  printf("%8u members, 1000 currencies: collected %u names (status %d) in %.3f s\n", members,
         outCountDirectChildren(target), sts, clock.seconds());
  const bool measured = sts == 0 && outCountDirectChildren(target) > 0;
  outFreeMemberTree(target, 0);
  outFreeMemberTree(dim, 0);
  return measured;
}

}  // namespace

int main(int argc, char **argv) {
  if (qorBenchInit(argc, argv)) return run(10000) ? 0 : 1;
  bool measured = run(100000);
  measured = run(1000000) && measured;
  return measured ? 0 : 1;
}
