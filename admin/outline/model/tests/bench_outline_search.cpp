// Benchmark: Find Next through 1,000 matches down and up, and Replace All of 10^4 matches
// in formulas and UDAs, in outlines of 10^5 and 10^6 members. Each walk goes on from the
// last match, so a whole run costs one pass over the outline plus the matches. Then Replace
// All of names and of aliases with 10^3 and 10^4 matches: every replacement is checked for
// duplicates, through one index for the whole run. Exits 1 when a run replaces fewer texts
// than it should (nothing was measured). --quick: 10^4 members, 10^2 and 10^3 matches.
#include <stdio.h>
#include <string.h>

#include <ctime>
#include <initializer_list>
#include <vector>

#include "bench_quick.h"
#include "out_edit.h"
#include "out_search.h"

namespace {

// Processor time of the process: the machine may be shared.
struct Clock {
  std::clock_t start = std::clock();
  double seconds() const { return double(std::clock() - start) / CLOCKS_PER_SEC; }
};

// Members made in the walk's order, as the file reader makes them (and as the pool hands
// slots back after a freed tree); with g_scattered, in the order of their numbers instead,
// so that neighbours in the walk lie far apart in memory.
bool g_scattered = false;

OutlineMember *makeMember(uint32_t i, uint32_t members, uint32_t every, uint32_t textHits) {
  char name[32];
  OutlineMember *m = outNewMember(4);
  const bool named = textHits && i % (members / textHits) == 0;
  snprintf(name, sizeof name, named ? "M%uRate" : "M%u", i);
  m->name = outStrDup(name);
  snprintf(name, sizeof name, named ? "A%uRate" : "A%u", i);
  if (textHits) outSetMemberAlias(m, 0, name);
  if (i % every == every / 2) {
    m->formula = outStrDup("Base * Rate;");
    outAppendNameEntry(&m->udaList, "Rated", 0);
  }
  return m;
}

// 10 dimensions of 10 parents each, member i the child of parent i % 100, the higher numbers
// first; every (members / hits)-th member has the formula "Base * Rate;" and the UDA "Rated".
// textHits: every (members / textHits)-th member's name, and its alias in the default table,
// hold "Rate" (0: none do).
OutlineDocument *build(uint32_t members, uint32_t hits, uint32_t textHits = 0) {
  outUseRecordingEditorHooks();
  outUseRecordingSearchHooks();
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  doc->root->name = outStrDup("Outline");
  OutlineMember *parents[100];
  OutlineMember *lastDim = 0;
  char name[32];
  for (int d = 0; d < 10; d++) {
    OutlineMember *dim = outNewMember(2);
    snprintf(name, sizeof name, "Dim%d", d);
    dim->name = outStrDup(name);
    if (lastDim) outInsertAfter(lastDim, dim);
    else outAddFirstChild(doc->root, dim);
    lastDim = dim;
    for (int p = 0; p < 10; p++) {
      OutlineMember *parent = outNewMember(3);
      snprintf(name, sizeof name, "P%d_%d", d, p);
      parent->name = outStrDup(name);
      outAddFirstChild(dim, parent);
      parents[d * 10 + p] = parent;
    }
  }
  const uint32_t every = members / hits;
  if (g_scattered) {
    for (uint32_t i = 0; i < members; i++) outAddFirstChild(parents[i % 100], makeMember(i, members, every, textHits));
  } else {
    for (int d = 0; d < 10; d++)
      for (int p = 9; p >= 0; p--) {
        const uint32_t k = (uint32_t)(d * 10 + p);
        if (k >= members) continue;
        OutlineMember *last = 0;
        for (uint32_t i = k + (members - 1 - k) / 100 * 100;; i -= 100) {
          OutlineMember *m = makeMember(i, members, every, textHits);
          if (last) outInsertAfter(last, m);
          else outAddFirstChild(parents[k], m);
          last = m;
          if (i < 100) break;
        }
      }
  }
  doc->changeTracking = 1;
  return doc;
}

void release(OutlineDocument *doc) {
  outFreeMemberTree(doc->root, OUT_MAX_ALIAS_TABLES);
  doc->root = 0;
  outFreeOutlineDocument(doc);
}

// Replace All "Rate" -> "Price" in names (aliases false) or in the default table's aliases.
bool runTexts(uint32_t members, uint32_t hits, bool aliases) {
  OutlineDocument *doc = build(members, 10000, hits);
  OutlineSearchState st;
  outInitSearchState(&st, doc, 0);
  st.searchNames = aliases ? 0 : 1;
  st.searchAliases = aliases ? 1 : 0;
  outResetSearch(doc, &st);
  Clock clock;
  const uint32_t replaced = outReplaceAll(&st, "Rate", "Price", 0);
  const double seconds = clock.seconds();
  printf("%8u members: Replace All of %u %s: %.3f s\n", members, replaced, aliases ? "aliases" : "names  ",
         seconds);
  release(doc);
  if (replaced != hits) fprintf(stderr, "expected %u replacements, got %u\n", hits, replaced);
  return replaced == hits;
}

bool run(uint32_t members) {
  OutlineDocument *doc = build(members, qorBenchSize(10000u, 1000u));
  bool measured = true;
  OutlineSearchState st;
  outInitSearchState(&st, doc, 0);
  st.searchNames = 0;
  st.searchFormulas = 1;
  outResetSearch(doc, &st);

  for (uint32_t flags : {(uint32_t)OUT_FR_DOWN, 0u}) {
    Clock clock;
    OutlineMember *at = flags ? doc->root : outLastVisibleMember(doc, 0, 1);
    uint32_t found = 0;
    for (int i = 0; i < 1000; i++) {
      outResetSearch(doc, &st);
      OutlineMember *m = outFindNext(&st, "rate", at, flags, 0);
      if (!m) break;
      found++;
      at = m;
    }
    measured = measured && found > 0;
    printf("%8u members: Find Next %s through %u matches: %.3f s\n", members, flags ? "down" : "up  ",
           found, clock.seconds());
  }

  st.searchUdas = 1;
  outResetSearch(doc, &st);
  Clock clock;
  const uint32_t replaced = outReplaceAll(&st, "Rate", "Price", 0);
  printf("%8u members: Replace All, %u replacements in formulas and UDAs: %.3f s (%u records)\n", members,
         replaced, clock.seconds(), outCountChanges(doc));
  release(doc);
  return measured && replaced > 0;
}

}  // namespace

// Arguments pick parts (formulas, names, aliases) and sizes (10^5, 10^6); none runs all.
// "scattered" lays the members out apart from the walk's order.
int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  bool formulas = argc < 2, names = argc < 2, aliases = argc < 2, small = true, large = true;
  for (int i = 1; i < argc; i++) {
    formulas = formulas || !strcmp(argv[i], "formulas");
    names = names || !strcmp(argv[i], "names");
    aliases = aliases || !strcmp(argv[i], "aliases");
    if (!strcmp(argv[i], "1e5")) large = false;
    if (!strcmp(argv[i], "1e6")) small = false;
    if (!strcmp(argv[i], "scattered")) g_scattered = true;
  }
  if (!formulas && !names && !aliases) formulas = names = aliases = true;
  std::vector<uint32_t> sizes;
  if (small) sizes.push_back(100000);
  if (large) sizes.push_back(1000000);
  if (quick) sizes = {10000};
  bool measured = true;
  if (formulas)
    for (uint32_t members : sizes) measured = run(members) && measured;
  for (uint32_t members : sizes)
    for (uint32_t hits : quick ? std::vector<uint32_t>{100u, 1000u} : std::vector<uint32_t>{1000u, 10000u})
      for (bool alias : {false, true})
        if (alias ? aliases : names) measured = runTexts(members, hits, alias) && measured;
  return measured ? 0 : 1;
}
