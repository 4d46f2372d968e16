// The layout tiles' arithmetic: where a new button goes and which buttons make room for it,
// closing the gap a removed button leaves, the scroll bar of a tile, and shortening a
// button's text until it fits. Edges and lengths are pixels along the tile (left edges for
// the page and row tiles, top edges for the column tile); widths of texts come from the
// window side. No window handles, so it builds and is tested natively too.
#ifndef RQD_TILEMATH_H
#define RQD_TILEMATH_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The near edge of the first button when the tile is not scrolled.
#define RQD_TILE_FIRST_EDGE 1

// Inserts a button of `extent` pixels along the tile at `position` among the buttons whose
// near edges are `edges` (in any order): -1, or any position past the last button, appends;
// 0 puts it first; n puts it before the button now at index n in edge order. `origin` is
// where the first button's near edge lies (RQD_TILE_FIRST_EDGE less the scroll offset).
// Every button at or beyond the new edge moves one extent further; the new edge is appended
// to `edges` and returned.
int rqdTileInsert(std::vector<int>& edges, int position, int extent, int origin);

// Removes the button at `index` of `edges` (its extent given): every button beyond it moves
// back by that extent. An index out of range changes nothing.
void rqdTileRemove(std::vector<int>& edges, size_t index, int extent);

// The index in edge order (0 first) of the button at `index` of `edges`.
size_t rqdTileOrderOf(const std::vector<int>& edges, size_t index);

// A tile's scroll bar in buttons: the range 0 to max, the page (whole buttons in view, at
// least 1) and the position after a change; `back` is 1 when the contents scroll back by one
// button because the position lay beyond the last button.
struct RqdTileScroll {
  int max = 0;
  int page = 1;
  int position = 0;
  int back = 0;
};
RqdTileScroll rqdTileScrollRange(int count, int extent, int client, int position);

// Where a scroll request takes the position (in buttons): line moves by one, page by
// `page`, a thumb to `thumb`; never before 0 nor past max.
enum RqdTileScrollCode { RQD_SCROLL_LINE_BACK, RQD_SCROLL_LINE_ON, RQD_SCROLL_PAGE_BACK, RQD_SCROLL_PAGE_ON,
                         RQD_SCROLL_THUMB, RQD_SCROLL_FIRST, RQD_SCROLL_LAST };
int rqdTileScrollTo(const RqdTileScroll& bar, RqdTileScrollCode code, int thumb);

// The text a button shows in `room` pixels: the whole text when `width` of it fits;
// otherwise its last character (a double-byte one whole) goes and `ellipsis` follows, again
// and again until the shortened text with the ellipsis fits, or only the ellipsis is left.
std::string rqdShortenText(const std::string& text, int room, const std::string& ellipsis,
                           const std::function<int(const std::string&)>& width);

#endif
