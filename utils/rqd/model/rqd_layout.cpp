// The composer splitter's arithmetic (see rqd_layout.h).
#include "rqd_layout.h"

#include <limits.h>

// Minima 30 and 40 with border 2 and bar 5 give 4 + 30 + 5 + 40 = 79.
int rqdSplitterMinSize(const RqdPaneSize* panes, int count, int border, int bar) {
  int size = 2 * border;
  for (int i = 0; i < count; ++i) size += panes[i].minSize + (i > 0 ? bar : 0);
  return size;
}

// With oldPos 100, pos 130, size 20 and minimum 50, pos goes back to 100, so the far edge stays at
// 150.
void rqdWidenPosition(int oldPos, int minimum, int* pos, int* size) {
  if (*size >= minimum) return;
  if (*pos > oldPos) *pos -= minimum - *size;
  *size = minimum;
}

namespace {

// Covers a pane's shortfall from the panes already placed, nearest first, each giving at
// most what it has above its minimum.
void rqdTakeShortfall(RqdPaneSize* panes, int placed, int shortfall) {
  for (int j = placed - 1; j >= 0 && shortfall > 0; --j) {
    int spare = panes[j].curSize - panes[j].minSize;
    if (spare <= 0) continue;
    int give = spare < shortfall ? spare : shortfall;
    panes[j].curSize -= give;
    // The ideal is lowered too, or the next layout would start from the old size and take the same
    // space again.
    panes[j].idealSize -= give;
    shortfall -= give;
  }
}

}  // namespace

// Places panes in order, each taking its ideal size from what is left, with the last taking the
// rest. Size 100, gap 5, minima 20 and a first ideal of 90 leave 5 for the second pane; its
// shortfall of 15 comes off the first, giving 75 + 5 + 20.
void rqdLayoutPanes(RqdPaneSize* panes, int count, int size, int gap, int border3d) {
  if (count <= 0) return;
  for (int i = 0; i + 1 < count; ++i) {
    if (panes[i].idealSize < panes[i].minSize) panes[i].idealSize = panes[i].minSize;
    panes[i].curSize = panes[i].idealSize;
  }
  // Larger than the space left in practice, so the last pane is cut to exactly the remainder.
  panes[count - 1].curSize = INT_MAX;
  int left = size > 0 ? size : 0;
  for (int i = 0; i < count; ++i) {
    RqdPaneSize& pane = panes[i];
    if (left == 0 || (left < pane.minSize && i > 0)) {
      pane.curSize = left;
      rqdTakeShortfall(panes, i, pane.minSize - left);
      left = 0;
    } else if (pane.curSize == 0) {
    } else if (left < pane.curSize) {
      pane.curSize = left;
      left = 0;
    } else {
      left -= pane.curSize;
    }
    if (i + 1 == count) break;
    if (left > gap) {
      left -= gap;
    } else {
      pane.curSize += left;
      if (pane.curSize > gap - border3d) pane.curSize -= gap - border3d;
      left = 0;
    }
  }
  // Completes panes whose shortfall was taken from earlier ones. When those had too little to
  // spare, the sizes add up to more than the space given.
  for (int i = 0; i < count; ++i)
    if (panes[i].curSize < panes[i].minSize) panes[i].curSize = panes[i].minSize;
}

int rqdClampBar(const RqdPaneSize* panes, int count, int index, int pos, int border, int bar,
                int client, bool rows) {
  if (index < 0 || index + 1 >= count) return pos;
  // Before the bar: current sizes when the pane before it is at its minimum, else minima.
  const bool atMinimum = panes[index].curSize <= panes[index].minSize;
  // With current sizes the limit is where the pane already ends, so a pane at its minimum doesn't
  // push the ones before it smaller.
  int before = border;
  for (int k = 0; k <= index; ++k) {
    before += atMinimum ? panes[k].curSize : panes[k].minSize;
    if (k < index) before += bar;
  }
  const int half = bar / 2;
  const int low = rows ? before + half - 2 : before;
  if (pos < low) pos = low;
  int after = client - border - panes[index + 1].minSize;
  for (int k = index + 2; k < count; ++k) after -= panes[k].minSize + bar;
  // Border 2, bar 6, client 200 and a following minimum of 40 put the highest position at 158 - 6
  // = 152. This limit is applied last, so it wins over the lower one when the space is too small
  // for both.
  if (pos > after - 2 * half) pos = after - 2 * half;
  return pos;
}
