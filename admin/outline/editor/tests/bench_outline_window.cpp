// The outline editor's draw window under Wine on 10^4, 10^5 and 10^6 members, wide (one
// dimension of that many children) and deep (half of them a chain of generations): the
// recount and first paint, a page-down step with its paint, the jump to the bottom,
// expanding a dimension of 10^5 children, going to the deepest member and toggling a view
// option. Goal: a scroll step well under a frame (16 ms); open, expand and toggle within a
// second. Printed, never checked; a window that does not open fails the run. --quick: 10^3
// members and a dimension of 10^3 children to expand.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_quick.h"
#include "objects_fixture.h"
#include "out_edit.h"
#include "out_open.h"
#include "out_store_editor.h"
#include "wembrick_ids.h"

namespace {

using namespace objtest;

const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
)";

double ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

OutlineMember *named(uint32_t generation, const char *prefix, uint32_t i) {
  OutlineMember *m = outNewMember(generation);
  outSetText(&m->name, (prefix + std::to_string(i)).c_str());
  return m;
}

// Children appended in order under parent; the last one.
OutlineMember *addChildren(OutlineMember *parent, const char *prefix, uint32_t count) {
  OutlineMember *last = nullptr;
  for (uint32_t i = 0; i < count; i++) {
    OutlineMember *m = named(parent->generation + 1, prefix, i);
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(parent, m);
    last = m;
  }
  return last;
}

class OutlineWindowBench : public ConsoleOnStore {
 protected:
  const char *fixture() const override { return kStore; }

  void run(const char *shape, uint32_t members, bool deep) {
    HWND editor = nullptr, draw = nullptr;
    OutlineDocument *doc = nullptr;
    outtest::openBrewsEditor(&editor, &doc, &draw);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(editor && doc && draw) << "the editor opened";
    for (uint32_t &option : doc->confirmOptions) option = 0;
    OutlineMember *dim = named(2, "D", 0);
    outAddFirstChild(doc->root, dim);
    OutlineMember *deepest = nullptr;
    if (deep) {
      addChildren(dim, "W", members / 2);
      OutlineMember *at = dim;
      for (uint32_t i = 0; i < members / 2; i++) {
        OutlineMember *m = named(at->generation + 1, "C", i);
        outAddFirstChild(at, m);
        at = m;
      }
      deepest = at;
    } else {
      deepest = addChildren(dim, "W", members);
    }
    OutlineMember *wide = named(2, "E", 0);
    outInsertAfter(dim, wide);
    addChildren(wide, "X", qorBenchSize(100000u, 1000u));
    wide->expandState = OUT_EXPAND_COLLAPSED;

    auto paint = [&] { RedrawWindow(draw, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); };
    auto t = std::chrono::steady_clock::now();
    outRefreshDrawWindow(draw);
    paint();
    const double open = ms(t);

    const int steps = 200;
    t = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; i++) {
      SendMessageA(draw, WM_VSCROLL, SB_PAGEDOWN, 0);
      UpdateWindow(draw);
    }
    const double step = ms(t) / steps;
    t = std::chrono::steady_clock::now();
    SendMessageA(draw, WM_VSCROLL, SB_BOTTOM, 0);
    UpdateWindow(draw);
    const double bottom = ms(t);

    t = std::chrono::steady_clock::now();
    wide->expandState = OUT_EXPAND_EXPANDED;
    outRefreshDrawWindow(draw);
    paint();
    const double expand = ms(t);

    t = std::chrono::steady_clock::now();
    outGoToMember(draw, deepest, 1);
    UpdateWindow(draw);
    const double goTo = ms(t);

    // Toggled twice, so the stored view options end as they were.
    t = std::chrono::steady_clock::now();
    SendMessageA(draw, WM_COMMAND, OUT_CMD_VIEW_COMMENTS, 0);
    UpdateWindow(draw);
    const double toggle = ms(t);
    SendMessageA(draw, WM_COMMAND, OUT_CMD_VIEW_COMMENTS, 0);

    std::printf("%-5s %8u members: open %8.2f ms, page step %6.3f ms, to the bottom %7.2f ms, expand 10^5 %8.2f ms, "
                "go to deep %7.2f ms, toggle %8.2f ms\n",
                shape, members, open, step, bottom, expand, goTo, toggle);
    std::fflush(stdout);
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDNO);
    PostMessageA(editor, WM_CLOSE, 0, 0);
    settle();
  }
};

TEST_F(OutlineWindowBench, WideAndDeep) {
  const bool quick = qorBenchInit(::testing::internal::GetArgvs());
  for (uint32_t n : {10000u, 100000u, 1000000u}) {
    if (quick && n != 10000u) break;
    if (quick) n = 1000;
    run("wide", n, false);
    run("deep", n, true);
  }
}

}  // namespace
