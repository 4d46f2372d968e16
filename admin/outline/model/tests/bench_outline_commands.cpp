// Benchmark: the command states over 10^5 selected members (one dimension and generation, so
// every check walks the whole selection), and showing the whole outline and hiding a
// dimension's descendants on 10^6 members, each with the count of shown rows the window
// takes its scroll range from. Goal: each within a second. --quick: 10^3 selected, 10^4
// members.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <vector>

#include "bench_quick.h"
#include "out_cmdstate.h"
#include "out_edit.h"
#include "out_testgen.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  uint32_t selected = quick ? 1000 : 100000, members = quick ? 10000 : 1000000;
  if (argc > 2) {
    selected = (uint32_t)atoi(argv[1]);
    members = (uint32_t)atoi(argv[2]);
  }
  outSetEditorHooks(0);

  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  OutlineMember *dim = addTestMember(doc->root, "Wide");
  std::vector<OutlineMember *> leaves;
  for (uint32_t i = 0; i < selected; i++) leaves.push_back(addTestMember(dim, "m"));
  for (OutlineMember *m : leaves) outAddToSelection(doc, m);
  OutCommandStates states;
  auto t0 = std::chrono::steady_clock::now();
  outComputeCommandStates(doc, 1, &states);
  double tStates = seconds(t0);
  printf("command states, %u selected: %.3f s (cut %s)\n", selected, tStates, states.enabled[OUT_STATE_CUT] ? "on" : "off");
  outClearSelection(doc);
  outFreeOutlineDocument(doc);

  GenOptions opt;
  opt.seed = 11;
  opt.members = members;
  opt.attributes = false;
  opt.changeLog = false;
  doc = generateOutline(opt);
  for (OutlineMember *d = doc->root->firstChild; d; d = d->nextSibling) outCollapseSubtree(d);
  t0 = std::chrono::steady_clock::now();
  outExpandSubtree(doc->root);
  uint32_t shown = outCountVisibleMembers(doc->root);
  double tShow = seconds(t0);
  OutlineMember *largest = doc->root->firstChild;
  for (OutlineMember *d = largest; d; d = d->nextSibling)
    if (outCountSubtreeMembers(d->firstChild) > outCountSubtreeMembers(largest->firstChild)) largest = d;
  t0 = std::chrono::steady_clock::now();
  outCollapseSubtree(largest);
  uint32_t after = outCountVisibleMembers(doc->root);
  double tHide = seconds(t0);
  printf("show whole outline, %u members: %.3f s (%u rows)\n", members, tShow, shown);
  printf("hide descendants of the largest dimension: %.3f s (%u rows)\n", tHide, after);
  freeGenerated(doc);
  return shown > after && after > 0 ? 0 : 1;
}
