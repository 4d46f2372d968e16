// The composer splitter's arithmetic: minimum size, widening, sharing space, bar clamping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rqd_layout.h"

namespace {

std::string Sizes(const std::vector<RqdPaneSize>& panes) {
  std::string s;
  for (const RqdPaneSize& p : panes) s += std::to_string(p.curSize) + "/" + std::to_string(p.idealSize) + " ";
  return s;
}

TEST(TiffekLayout, MinimumSizeAndWidening) {
  std::vector<RqdPaneSize> panes = {{100, 0, 0}, {150, 0, 0}, {30, 0, 0}};
  EXPECT_EQ(2 + 100 + 7 + 150 + 7 + 30 + 2, rqdSplitterMinSize(panes.data(), 3, 2, 7));
  EXPECT_EQ(4, rqdSplitterMinSize(nullptr, 0, 2, 7));
  struct {
    int oldPos, pos, size, want_pos, want_size;
  } rows[] = {
      {10, 10, 300, 10, 300},  // large enough
      {10, 10, 150, 10, 200},  // far edge dragged in: widened to the right
      {10, 60, 150, 10, 200},  // near edge dragged in: the far edge stays at 210
      {10, 0, 150, 0, 200},    // moved left and shrunk: grows from the near edge
  };
  for (const auto& r : rows) {
    int pos = r.pos, size = r.size;
    rqdWidenPosition(r.oldPos, 200, &pos, &size);
    EXPECT_EQ(r.want_pos, pos) << r.pos << "," << r.size;
    EXPECT_EQ(r.want_size, size) << r.pos << "," << r.size;
  }
}

// Panes as {min, ideal}; the result as "current/ideal" for each pane.
TEST(TiffekLayout, SharingOutTheSpace) {
  struct {
    const char* what;
    std::vector<RqdPaneSize> panes;
    int size;
    const char* want;
  } rows[] = {
      {"ideals fit, the last takes the rest", {{100, 120, 0}, {100, 0, 0}}, 400, "120/120 273/0 "},
      {"an ideal below its minimum is raised", {{100, 40, 0}, {100, 0, 0}}, 400, "100/100 293/0 "},
      {"three panes", {{50, 60, 0}, {50, 70, 0}, {50, 0, 0}}, 300, "60/60 70/70 156/0 "},
      {"shortfall of the last taken from the one before",
       {{100, 200, 0}, {100, 0, 0}},
       250, "143/143 100/0 "},
      {"shortfall taken from the last placed towards the first",
       {{50, 150, 0}, {50, 100, 0}, {100, 0, 0}},
       270, "106/106 50/50 100/0 "},
      {"shortfall beyond what the others can give", {{100, 110, 0}, {100, 0, 0}}, 150, "100/100 100/0 "},
      {"no space at all", {{100, 120, 0}, {100, 0, 0}}, -20, "100/120 100/0 "},
      {"a pane of size 0 keeps no space", {{0, 0, 0}, {100, 0, 0}}, 300, "0/0 293/0 "},
      {"a rest not above the gap: the pane takes it less the gap's inside, the next pane its minimum",
       {{10, 100, 0}, {10, 0, 0}},
       105, "90/90 10/0 "},
      {"the first pane larger than everything", {{10, 500, 0}, {10, 0, 0}}, 300, "285/490 10/0 "},
  };
  for (auto& r : rows) {
    rqdLayoutPanes(r.panes.data(), static_cast<int>(r.panes.size()), r.size, 7, 2);
    EXPECT_EQ(r.want, Sizes(r.panes)) << r.what;
  }
}

TEST(TiffekLayout, TrackingClampOfABar) {
  // Border 2, bar 7 (half 3); client 500; rows 0..2.
  struct {
    const char* what;
    std::vector<RqdPaneSize> panes;
    int index, pos;
    bool rows;
    int want;
  } rows[] = {
      {"free position", {{100, 0, 150}, {100, 0, 150}, {50, 0, 150}}, 0, 200, true, 200},
      // Row 0 above its minimum: the limit counts minima: 2 + 100 + 3 - 2.
      {"row above its minimum, dragged up", {{100, 0, 150}, {100, 0, 150}, {50, 0, 150}}, 0, 20, true, 103},
      // Row 0 at its minimum: current sizes (here equal to the minimum).
      {"row at its minimum", {{100, 0, 100}, {100, 0, 150}, {50, 0, 150}}, 0, 20, true, 103},
      // Bar below row 1: row 1 above minimum: 2 + 100 + 7 + 100 + 1.
      {"second bar, minima before it", {{100, 0, 300}, {100, 0, 150}, {50, 0, 150}}, 1, 20, true, 210},
      // Bar below row 1 with row 1 at minimum: current sizes 300 and 100.
      {"second bar, currents before it", {{100, 0, 300}, {100, 0, 100}, {50, 0, 150}}, 1, 20, true, 410},
      // Dragged down: 500 - 2 - 50 (row 2) - (100 + 7) (row 2... none after) = 448, less 6.
      {"dragged towards the next row", {{100, 0, 150}, {100, 0, 150}, {50, 0, 150}}, 1, 490, true, 442},
      // Bar below row 0: 500 - 2 - 100 - (50 + 7) = 341, less 6.
      {"the rows after the next count with their bars", {{100, 0, 150}, {100, 0, 150}, {50, 0, 150}}, 0, 490, true, 335},
      // Conflict: the far limit wins.
      {"limits in conflict", {{300, 0, 300}, {250, 0, 150}}, 0, 20, true, 242},
      // Columns: the near limit is the sum itself.
      {"column near limit", {{100, 0, 150}, {100, 0, 150}}, 0, 20, false, 102},
      {"column far limit", {{100, 0, 150}, {100, 0, 150}}, 0, 490, false, 392},
  };
  for (const auto& r : rows)
    EXPECT_EQ(r.want, rqdClampBar(r.panes.data(), static_cast<int>(r.panes.size()), r.index, r.pos, 2, 7,
                                  500, r.rows))
        << r.what;
}

}  // namespace
