// The layout tiles' arithmetic.
#include "rqd_tilemath.h"

#include <algorithm>

#include "adm_text.h"

// Works out button positions along a tile from plain integers, with no state kept between calls.
// Insert and remove edit the caller's edge list in place, in its own order, so edge order is
// derived when needed by sorting a copy or counting smaller edges. The scroll functions count in
// buttons, not pixels.
int rqdTileInsert(std::vector<int>& edges, int position, int extent, int origin) {
  std::vector<int> sorted(edges);
  std::sort(sorted.begin(), sorted.end());
  int edge;
  if (position == 0) edge = origin;
  else if (position > 0 && static_cast<size_t>(position) < sorted.size()) edge = sorted[static_cast<size_t>(position)];
  else edge = sorted.empty() ? origin : sorted.back() + extent;
  for (int& e : edges)
    if (e >= edge) e += extent;
  // Added after the shift, or the new edge would be moved too: {1, 51} with position 1 and extent
  // 50 gives {1, 101, 51}.
  edges.push_back(edge);
  return edge;
}

void rqdTileRemove(std::vector<int>& edges, size_t index, int extent) {
  if (index >= edges.size()) return;
  const int edge = edges[index];
  edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(index));
  for (int& e : edges)
    if (e > edge) e -= extent;
}

size_t rqdTileOrderOf(const std::vector<int>& edges, size_t index) {
  size_t order = 0;
  // Equal edges rank by index, so two buttons never share an order.
  for (size_t i = 0; i < edges.size(); ++i)
    if (edges[i] < edges[index] || (edges[i] == edges[index] && i < index)) ++order;
  return order;
}

RqdTileScroll rqdTileScrollRange(int count, int extent, int client, int position) {
  RqdTileScroll bar;
  bar.max = count > 0 ? count - 1 : 0;
  // Testing the extent first avoids dividing by zero; 120 pixels with extent 50 give a page of 2.
  bar.page = extent > 0 && client / extent > 0 ? client / extent : 1;
  bar.position = position < 0 ? 0 : position;
  // With 3 buttons, position 3 becomes 2 and back is 1.
  if (bar.position > 0 && bar.position >= count) {
    bar.position -= 1;
    bar.back = 1;
  }
  if (bar.position > bar.max) bar.position = bar.max;
  return bar;
}

int rqdTileScrollTo(const RqdTileScroll& bar, RqdTileScrollCode code, int thumb) {
  int to = bar.position;
  switch (code) {
    case RQD_SCROLL_LINE_BACK: to -= 1; break;
    case RQD_SCROLL_LINE_ON: to += 1; break;
    case RQD_SCROLL_PAGE_BACK: to -= bar.page; break;
    case RQD_SCROLL_PAGE_ON: to += bar.page; break;
    case RQD_SCROLL_THUMB: to = thumb; break;
    case RQD_SCROLL_FIRST: to = 0; break;
    case RQD_SCROLL_LAST: to = bar.max; break;
  }
  return std::max(0, std::min(to, bar.max));
}

std::string rqdShortenText(const std::string& text, int room, const std::string& ellipsis,
                           const std::function<int(const std::string&)>& width) {
  if (width(text) <= room) return text;
  size_t length = text.size();
  while (length > 0) {
    // The longest start that ends on a character boundary before the last character.
    length = admTextFit(text.data(), length, length - 1);
    // Cut from the original text each time, so ellipses never pile up.
    const std::string shown = text.substr(0, length) + ellipsis;
    if (width(shown) <= room) return shown;
  }
  // Returned even when wider than the room.
  return ellipsis;
}
