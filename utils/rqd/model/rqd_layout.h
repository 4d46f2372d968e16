// The composer splitter's arithmetic: its minimum size, widening a window position to it,
// sharing space out among rows or columns, and clamping a dragged bar. No window handles,
// so it builds and is tested natively too.
#ifndef RQD_LAYOUT_H
#define RQD_LAYOUT_H

struct RqdPaneSize {
  int minSize;
  int idealSize;
  int curSize;
};

// Border, the panes' minima with one bar between each two, border; twice the border with
// no panes.
int rqdSplitterMinSize(const RqdPaneSize* panes, int count, int border, int bar);

// One axis of a window position: a size below minimum is widened to it; when the near edge
// moved past oldPos (left edge right, top edge down) the far edge stays where it is.
void rqdWidenPosition(int oldPos, int minimum, int* pos, int* size);

// Shares size (0 when negative) out among the panes with gap between each two; sets their
// current sizes (and lowers ideals where a shortfall is taken from them). border3d is the
// 3-D border the gap keeps when a pane takes the last bit of space.
void rqdLayoutPanes(RqdPaneSize* panes, int count, int size, int gap, int border3d);

// Where the near edge of the bar after pane index may go when dragged to pos: border and
// bar are the splitter's, client its client extent on that axis. Rows keep half a bar
// less two pixels from the limit before the bar; columns keep none.
int rqdClampBar(const RqdPaneSize* panes, int count, int index, int pos, int border, int bar,
                int client, bool rows);

#endif
