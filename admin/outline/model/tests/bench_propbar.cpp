// Benchmark: the property bar over 10^5 selected accounts members. A repaint of the bar is
// one working-out of the latched states plus a byte read per button; a press records the
// undo entry and sets every member. Goal: a repaint well under a frame (16 ms), a press
// linear in the selection (compare 10^4 with 10^5). --quick: 10^3 selected.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <vector>

#include "bench_quick.h"
#include "out_propbar.h"
#include "out_testgen.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool run(uint32_t selected) {
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  OutlineMember *dim = addTestMember(doc->root, "Measures");
  dim->dimensionType = OUT_DIM_ACCOUNTS;
  OutlineMember *parent = addTestMember(dim, "All");
  std::vector<OutlineMember *> leaves;
  for (uint32_t i = 0; i < selected; i++) {
    OutlineMember *m = addTestMember(parent, "m");
    m->timeBalance = 1;
    m->twoPass = i % 2;
    leaves.push_back(m);
  }
  for (OutlineMember *m : leaves) outAddToSelection(doc, m);

  OutPropBarLatch latch;
  auto t0 = std::chrono::steady_clock::now();
  outComputeLatchedButtons(doc, 1, &latch);
  int latched = 0;
  for (uint32_t id = OUT_PB_FIRST; id <= OUT_PB_LAST; id++) latched += outIsButtonLatched(latch, id);
  double tRepaint = seconds(t0);

  OutPropBarEffect effect;
  t0 = std::chrono::steady_clock::now();
  outPropertyBarPress(doc, OUT_PB_TWO_PASS, nullptr, &effect);
  double tPress = seconds(t0);
  t0 = std::chrono::steady_clock::now();
  outPropertyBarPress(doc, OUT_PB_TB_NONE, nullptr, &effect);
  double tTimeBalance = seconds(t0);
  t0 = std::chrono::steady_clock::now();
  outUndo(doc);
  double tUndo = seconds(t0);
  printf("%u selected: repaint %.2f ms (%d latched), two-pass press %.2f ms, time balance press %.2f ms, undo %.2f ms\n",
         selected, tRepaint * 1e3, latched, tPress * 1e3, tTimeBalance * 1e3, tUndo * 1e3);
  outClearSelection(doc);
  outReleaseEditing(doc);
  freeGenerated(doc);
  return latched > 0;
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  outSetEditorHooks(0);
  if (argc > 1) return run((uint32_t)atoi(argv[1])) ? 0 : 1;
  if (quick) return run(1000) ? 0 : 1;
  bool measured = run(10000);
  measured = run(100000) && measured;
  return measured ? 0 : 1;
}
