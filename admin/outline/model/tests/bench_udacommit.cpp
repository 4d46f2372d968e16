// Benchmark: the UDA page's commit over 5*10^3 selected members in an outline of 10^3 UDA
// names, each member carrying all of them: the user removes half of the common names and
// adds half as many new ones. Prints wall and CPU time of reading the lists and of the
// commit; the goal is a commit under a second. --quick: 500 members, 100 names.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "out_search.h"
#include "out_testgen.h"
#include "out_uda.h"
#include "out_udacommit.h"

namespace {

struct Clock {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  clock_t cpu = clock();
  void print(const char *what) const {
    printf("%-8s %8.3fs wall %8.3fs cpu\n", what,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
           double(clock() - cpu) / CLOCKS_PER_SEC);
  }
};

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  const uint32_t members = argc > 1 ? (uint32_t)atoi(argv[1]) : quick ? 500 : 5000;
  const uint32_t names = argc > 2 ? (uint32_t)atoi(argv[2]) : quick ? 100 : 1000;
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  outSetText(&doc->root->name, "Outline");
  std::vector<MemberRef> refs(members);
  for (uint32_t i = 0; i < members; i++) {
    OutlineMember *m = addTestMember(doc->root, ("M" + std::to_string(i)).c_str());
    NameEntry *last = nullptr;
    for (uint32_t u = 0; u < names; u++)
      outAppendNameEntry(last ? &last->next : &m->udaList, ("Uda" + std::to_string((u + i) % names)).c_str(), &last);
    refs[i] = {m, i + 1 < members ? &refs[i + 1] : nullptr};
  }
  UdaUsage *usage = nullptr;
  if (outCollectUdaUsage(doc, doc->root, &usage) != 0) return 1;
  doc->udaUsage = usage;

  NameEntry *work = nullptr, *read = nullptr;
  Clock load;
  outCommonUdas(doc, &work, &refs[0]);
  outCopyUdaList(&read, work);
  load.print("read");
  // Every other common name removed, then names/2 new ones added.
  for (NameEntry *e = work, *next; e; e = next) {
    next = e->next;
    if (next) {
      next = next->next;
      outRemoveUda(&work, e);
    }
  }
  for (uint32_t u = 0; u < names / 2; u++) outAppendNameEntry(&work, ("New" + std::to_string(u)).c_str(), nullptr);
  Clock commit;
  const int sts = outCommitUdaLists(doc, &refs[0], members, &work, &read);
  commit.print("commit");
  uint32_t carried = 0;
  for (const NameEntry *e = refs[0].member->udaList; e; e = e->next) carried++;
  printf("%u members, %u names, %u on the first after the commit%s\n", members, names, carried,
         sts ? "  (failed)" : "");
  outFreeUdaUsageList(static_cast<UdaUsage *>(doc->udaUsage));
  freeGenerated(doc);
  return sts;
}
