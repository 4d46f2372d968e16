// The editor's display on 10^4, 10^5 and 10^6 members, wide (one dimension of that many
// children) and deep (a chain of that many generations under a wide dimension): first page,
// paging to the end, expanding 10^5 children, going to a deep member and a view toggle's
// recount. Goal: a scroll step well under a frame (16 ms) on 10^6 members; open, expand and
// toggle within a second. --quick: 10^3 members and 10^3 children to expand.
#include <chrono>
#include <cstdio>

#include "bench_quick.h"
#include "out_display.h"
#include "out_edit.h"

namespace {

double ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

OutlineMember *named(uint32_t generation, uint32_t i) {
  OutlineMember *m = outNewMember(generation);
  char name[32];
  snprintf(name, sizeof name, "M%u_%u", generation, i);
  outSetText(&m->name, name);
  return m;
}

// Children appended in order; returns the last one.
OutlineMember *addChildren(OutlineMember *parent, uint32_t count) {
  OutlineMember *last = nullptr;
  for (uint32_t i = 0; i < count; i++) {
    OutlineMember *m = named(parent->generation + 1, i);
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(parent, m);
    last = m;
  }
  return last;
}

bool run(const char *shape, uint32_t members, bool deep) {
  OutlineMember *root = named(1, 0);
  OutlineMember *dim = named(2, 0);
  outAddFirstChild(root, dim);
  OutlineMember *deepest = nullptr;
  if (deep) {
    addChildren(dim, members / 2);
    OutlineMember *at = dim;
    for (uint32_t i = 0; i < members / 2; i++) {
      OutlineMember *m = named(at->generation + 1, i);
      outAddFirstChild(at, m);
      at = m;
    }
    deepest = at;
  } else {
    deepest = addChildren(dim, members);
  }
  OutlineMember *wide = named(2, 1);
  outInsertAfter(dim, wide);
  addChildren(wide, qorBenchSize(100000u, 1000u));
  wide->expandState = OUT_EXPAND_COLLAPSED;
  const uint32_t visible = 50;

  OutlineDisplay d = {};
  auto t = std::chrono::steady_clock::now();
  outDisplayRows(&d, root);
  outBuildPage(&d, root, visible + 1);
  const double open = ms(t);

  t = std::chrono::steady_clock::now();
  int steps = 0;
  while (outScrollDisplay(&d, root, d.topRow + (int32_t)visible, visible) != 0 && steps < 200000) {
    outBuildPage(&d, root, visible + 1);
    steps++;
  }
  const double pageAll = ms(t);

  t = std::chrono::steady_clock::now();
  wide->expandState = OUT_EXPAND_EXPANDED;
  outDisplayChanged(&d);
  outDisplayRows(&d, root);
  outBuildPage(&d, root, visible + 1);
  const double expand = ms(t);

  t = std::chrono::steady_clock::now();
  uint32_t row = outLocateRow(&d, root, deepest);
  outScrollDisplay(&d, root, (int32_t)row - (int32_t)visible, visible);
  outBuildPage(&d, root, visible + 1);
  const double goTo = ms(t);

  t = std::chrono::steady_clock::now();
  outDisplayChanged(&d);
  outDisplayRows(&d, root);
  outBuildPage(&d, root, visible + 1);
  const double toggle = ms(t);

  printf("%-5s %8u members: open %8.2f ms, page to end %9.2f ms (%d steps, %.4f ms/step), expand 10^5 %7.2f ms, "
         "go to deep %7.2f ms, toggle %7.2f ms\n",
         shape, members, open, pageAll, steps, steps ? pageAll / steps : 0.0, expand, goTo, toggle);
  outFreeDisplay(&d);
  outFreeMemberTree(root, 1);
  return steps > 0;
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  bool measured = true;
  for (uint32_t n : {10000u, 100000u, 1000000u}) {
    if (quick && n != 10000u) break;
    if (quick) n = 1000;
    measured = run("wide", n, false) && measured;
    measured = run("deep", n, true) && measured;
  }
  return measured ? 0 : 1;
}
