// Benchmark: on a generated outline of 10^6 members in four alias tables, each member with an
// alias in tables 1 to 3 and one of 10^4 distinct UDAs: delete table 1, undo, and collect the
// UDA usage list. Both should grow linearly with the members. --quick: 10^4 members, 10^3
// UDAs.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "bench_quick.h"
#include "out_aliastable.h"
#include "out_testgen.h"
#include "out_uda.h"
#include "out_walk.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  uint32_t members = argc > 1 ? (uint32_t)atoi(argv[1]) : quick ? 10000 : 1000000;
  const uint32_t distinct = argc > 2 ? (uint32_t)atoi(argv[2]) : quick ? 1000 : 10000;
  outSetEditorHooks(0);
  GenOptions o;
  o.members = 0;
  o.aliasTables = 4;
  o.attributes = false;
  o.changeLog = false;
  o.wideChildren = members;
  OutlineDocument *doc = generateOutline(o);
  uint32_t n = 0;
  for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root), n++) {
    char text[32];
    for (uint32_t t = 1; t < 4; t++) {
      snprintf(text, sizeof text, "a%u-%u", t, n);
      outSetMemberAlias(m, t, text);
    }
    snprintf(text, sizeof text, "Uda%u", n % distinct);
    outAppendNameEntry(&m->udaList, text, nullptr);
  }
  auto t0 = std::chrono::steady_clock::now();
  int sts = outDeleteAliasTable(doc, 1, nullptr);
  double deleteTime = seconds(t0);
  t0 = std::chrono::steady_clock::now();
  outUndo(doc);
  double undoTime = seconds(t0);
  UdaUsage *usage = nullptr;
  t0 = std::chrono::steady_clock::now();
  int collected = outCollectUdaUsage(doc, doc->root, &usage);
  double collectTime = seconds(t0);
  uint32_t names = 0;
  for (UdaUsage *u = usage; u; u = u->next) names++;
  printf("%9s %9s %10s %10s %10s\n", "members", "UDAs", "delete", "undo", "collect");
  printf("%9u %9u %9.3fs %9.3fs %9.3fs%s\n", n, names, deleteTime, undoTime, collectTime,
         sts || collected ? "  (failed)" : "");
  outFreeUdaUsageList(usage);
  freeGenerated(doc);
  return sts || collected ? 1 : 0;
}
