// Benchmark: 10^4 member lookups by name and by alias in generated outlines of 10^5 and 10^6
// members, by the depth-first walk and by the name index (with the time to build it), and
// combination texts resolved both ways. --quick: 10^4 members, 10^3 lookups (10^2 by the walk).
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "out_edit.h"
#include "out_lookup.h"
#include "out_testgen.h"
#include "out_walk.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<uint32_t> sizes = {100000, 1000000};
  const bool quick = qorBenchInit(argc, argv);
  if (quick) sizes = {10000};
  if (argc > 1) sizes = {(uint32_t)atoi(argv[1])};
  const uint32_t lookups = quick ? 1000 : 10000;
  printf("%9s %9s %10s %10s %10s %10s %10s %10s\n", "members", "lookups", "walk s", "build s",
         "index s", "alias walk", "alias idx", "combo idx");
  for (uint32_t size : sizes) {
    GenOptions opt;
    opt.seed = 11;
    opt.members = size;
    opt.attributes = false;
    opt.changeLog = false;
    OutlineDocument *doc = generateOutline(opt);
    OutlineMember *root = doc->root;
    std::vector<OutlineMember *> all;
    // The walk includes the root, so the list is not empty and the modulo below has a nonzero
    // divisor.
    for (OutlineMember *m = root; m; m = outWalkSubtree(m, root)) all.push_back(m);
    std::vector<const char *> names, aliases;
    for (uint32_t i = 0; i < lookups; i++) {
      // The product wraps at 32 bits before it is widened, which scatters the picks over the
      // outline but repeats them exactly in each run. With 10000 members, i = 1 picks 5761 and i =
      // 2 wraps to 1013904226 and picks 4226.
      OutlineMember *m = all[(size_t)(i * 2654435761u) % all.size()];
      names.push_back(m->name);
      // Only aliases of table 0 are taken, so this list can be shorter than names.
      if (m->aliases[0].alias) aliases.push_back(m->aliases[0].alias);
    }
    // The walk is O(members) a lookup: a sample of it stands for the whole run.
    const size_t walkSample = size > 200000 || quick ? 100 : 1000;
    // Sums the hits of all the methods for this size; zero at the end makes the run fail.
    size_t found = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < walkSample; i++) found += outFindMemberByName(root, names[i], 0) != 0;
    double tWalk = seconds(t0) * lookups / walkSample;
    t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < walkSample && i < aliases.size(); i++)
      found += outFindMemberByAlias(root, aliases[i], 0, 1) != 0;
    double tAliasWalk = seconds(t0) * lookups / walkSample;

    t0 = std::chrono::steady_clock::now();
    OutlineNameIndex *index = outBuildNameIndex(root, opt.aliasTables);
    double tBuild = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    for (const char *n : names) found += outIndexFindByName(index, n, 0) != 0;
    double tIndex = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    for (const char *a : aliases) found += outIndexFindByAlias(index, a, 0, 1) != 0;
    // Scaled to the full lookup count: 4000 aliases out of 10000 lookups multiply the time by 2.5.
    // With no aliases the divisor is 1, which avoids dividing by zero.
    double tAliasIndex = seconds(t0) * lookups / (aliases.empty() ? 1 : aliases.size());
    std::string text;
    // Joins the first 1000 names, quoted and separated by commas, before the clock starts. Both
    // modes collect at least 1000 names.
    for (size_t i = 0; i < 1000; i++) text += std::string(i ? "," : "") + "\"" + names[i] + "\"";
    t0 = std::chrono::steady_clock::now();
    // Ten passes over 1000 names make 10000 resolutions, also with --quick; this time is printed
    // unscaled. A return of 0 counts as a hit.
    for (int r = 0; r < 10; r++)
      found += outResolveMemberCombinationIndexed(root, index, text.c_str(), 0, 0, 0) == 0;
    double tCombo = seconds(t0);
    printf("%9zu %9u %10.3f %10.3f %10.4f %10.3f %10.4f %10.4f\n", all.size(), lookups, tWalk,
           tBuild, tIndex, tAliasWalk, tAliasIndex, tCombo);
    if (!found) {
      printf("nothing found\n");
      return 1;
    }
    // The index goes before the outline it was built from.
    outFreeNameIndex(index);
    freeGenerated(doc);
  }
  return 0;
}
