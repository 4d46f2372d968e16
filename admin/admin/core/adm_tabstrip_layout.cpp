/*
 * Works out where the tabs of a multi-row strip lie and which tab a click, arrow key or typed
 * character means, using plain numbers only. tswLayout fills the TswGeometry that the other
 * geometry functions read, so it has to succeed first. tswRotateRows may then reorder rowStart,
 * which is why rows are looked up through that array and not computed from the index. Indexes also
 * cover empty slots, so one can reach the tab count or beyond. The label and mnemonic functions
 * need no layout.
 */
#include "adm_tabstrip_layout.h"

#include <cstring>

#include "gc_chars.h"

int32_t tswClampRows(int32_t rows) {
  if (rows == -1) return -1;
  if (rows < 1) return 1;
  return rows > TSW_MAX_ROWS ? TSW_MAX_ROWS : rows;
}

namespace {

uint32_t ceilDiv(uint32_t a, uint32_t b) { return (a + b - 1) / b; }

// Automatic rows: as many as the widest label needs at the band's width, at most four; a
// strip without a measurable label keeps one row.
int32_t automaticRows(const TswGeometry& g, uint32_t tabCount, int32_t widest) {
  if (widest <= 0) return 1;
  int32_t perRow = g.width / widest;
  if (perRow < 1) perRow = 1;
  uint32_t rows = ceilDiv(tabCount, static_cast<uint32_t>(perRow));
  return rows > TSW_MAX_ROWS ? TSW_MAX_ROWS : static_cast<int32_t>(rows);
}

}  // namespace

bool tswLayout(TswGeometry* g, int32_t rows, uint32_t tabCount, int32_t widest, int32_t ascent) {
  if (tabCount == 0) return false;
  rows = tswClampRows(rows);
  if (rows == -1) {
    rows = automaticRows(*g, tabCount, widest);
    const int32_t needed = 2 * ascent * rows;
    // Only surplus height is given up, and from the top, so the bottom edge stays put: ascent 12
    // and 2 rows need 48 pixels, and a band of 60 at top 0 becomes 48 at top 12.
    if (ascent > 0 && needed < g->height) {
      g->top += g->height - needed;
      g->height = needed;
    }
  }
  g->height -= 3;
  g->rowCount = static_cast<uint32_t>(rows);
  // Two tabs in one row are sized as if there were three. Rounding up can leave a whole row empty:
  // 5 tabs in 4 rows give 2 per row and starts 0, 2, 4 and 6.
  g->tabsPerRow = (rows == 1 && tabCount == 2) ? 3 : ceilDiv(tabCount, g->rowCount);
  g->tabHeight = g->height / rows;
  // The row shifts come off the width once per row after the first: 300 pixels with 3 rows of 3
  // slots leave 280, so 93 per slot.
  g->tabWidth = (g->width - TSW_ROW_SHIFT * rows + TSW_ROW_SHIFT) / static_cast<int32_t>(g->tabsPerRow);
  for (uint32_t i = 0; i < TSW_MAX_ROWS; ++i) g->rowStart[i] = i < g->rowCount ? i * g->tabsPerRow : 0;
  return true;
}

int32_t tswRowOf(const TswGeometry& g, uint32_t index) {
  for (uint32_t r = 0; r < g.rowCount && r < TSW_MAX_ROWS; ++r) {
    if (g.rowStart[r] <= index && index <= g.rowStart[r] + g.tabsPerRow - 1) return static_cast<int32_t>(r);
  }
  return -1;
}

void tswRotateRows(TswGeometry* g, uint32_t selected) {
  const uint32_t rows = g->rowCount;
  if (rows <= 1 || rows > TSW_MAX_ROWS) return;
  const int32_t r = tswRowOf(*g, selected);
  if (r < 0 || static_cast<uint32_t>(r) == rows - 1) return;
  // Adding shift modulo rows moves row r to the last place, which is the front. With starts 0, 3,
  // 6 and tab 1 selected, r is 0 and shift 2, giving 3, 6, 0.
  const uint32_t shift = rows - static_cast<uint32_t>(r) - 1;
  uint32_t rotated[TSW_MAX_ROWS] = {};
  for (uint32_t i = 0; i < rows; ++i) rotated[(i + shift) % rows] = g->rowStart[i];
  memcpy(g->rowStart, rotated, rows * sizeof rotated[0]);
}

TswRect tswSlotRect(const TswGeometry& g, uint32_t row, uint32_t slot) {
  TswRect r;
  // The front row has no shift and the back row the largest. Slots advance by tabWidth - 1, so
  // neighbours share one border column.
  r.x1 = g.left + TSW_ROW_SHIFT * static_cast<int32_t>(g.rowCount - 1 - row) +
         static_cast<int32_t>(slot) * (g.tabWidth - 1);
  r.y1 = g.top + static_cast<int32_t>(row) * g.tabHeight;
  r.x2 = r.x1 + g.tabWidth;
  r.y2 = r.y1 + g.tabHeight;
  return r;
}

int32_t tswRowRight(const TswGeometry& g, uint32_t row) {
  return g.left + TSW_ROW_SHIFT * static_cast<int32_t>(g.rowCount - 1 - row) +
         static_cast<int32_t>(g.tabsPerRow) * (g.tabWidth - 1);
}

namespace {

// One step of an arrow move from index s; -1 when s lies in no displayed row.
int64_t stepOnce(const TswGeometry& g, uint32_t s, TswMove move) {
  const int32_t r = tswRowOf(g, s);
  if (r < 0) return -1;
  const uint32_t rows = g.rowCount;
  // Signed 64-bit values, because after a rotation the row above or below may start at a lower
  // index and the difference is negative.
  const int64_t f = g.rowStart[r];
  const int64_t last = f + g.tabsPerRow - 1;
  switch (move) {
    case TSW_MOVE_LEFT: return s == f ? last : static_cast<int64_t>(s) - 1;
    case TSW_MOVE_RIGHT: return s == last ? f : static_cast<int64_t>(s) + 1;
    case TSW_MOVE_UP:
      if (r > 0) return s + static_cast<int64_t>(g.rowStart[r - 1]) - f;
      return s + static_cast<int64_t>(g.rowStart[rows - 1]) - g.rowStart[0];
    case TSW_MOVE_DOWN:
      if (static_cast<uint32_t>(r) + 1 < rows) return s + static_cast<int64_t>(g.rowStart[r + 1]) - f;
      return s + static_cast<int64_t>(g.rowStart[0]) - f;
  }
  return -1;
}

}  // namespace

int32_t tswArrowMove(const TswGeometry& g, uint32_t selected, TswMove move, const uint16_t* enabled,
                     uint32_t tabCount) {
  // Every slot once is a whole round: a strip with nothing enabled on the way ends the move.
  const uint32_t limit = g.rowCount * g.tabsPerRow;
  uint32_t s = selected;
  for (uint32_t step = 0; step < limit; ++step) {
    const int64_t next = stepOnce(g, s, move);
    if (next < 0) return -1;
    s = static_cast<uint32_t>(next);
    // The bound is tested before enabled is read, since s may be an empty slot. The round ends
    // back at selected, so an enabled selected tab is returned when no other qualifies.
    if (s < tabCount && enabled[s]) return static_cast<int32_t>(s);
  }
  return -1;
}

int32_t tswHitTest(const TswGeometry& g, int32_t x, int32_t y) {
  if (g.tabHeight <= 0 || g.tabWidth <= 0 || g.rowCount == 0) return TSW_HIT_NONE;
  const int32_t dy = y - g.top;
  // Negative offsets must go before the division, which would truncate a small one to row 0.
  if (dy < 0 || dy >= g.height) return TSW_HIT_NONE;
  const int32_t row = dy / g.tabHeight;
  // Pixels left over by the height division belong to no row: height 50 with 3 rows gives 16 each,
  // and offsets 48 and 49 come out as row 3.
  if (row >= static_cast<int32_t>(g.rowCount)) return TSW_HIT_NONE;
  const int32_t dx = x - g.left - TSW_ROW_SHIFT * (static_cast<int32_t>(g.rowCount) - 1 - row);
  if (dx < 0 || dx > static_cast<int32_t>(g.tabsPerRow) * (g.tabWidth - 1)) return TSW_HIT_NONE;
  return dx / g.tabWidth + static_cast<int32_t>(g.rowStart[row]);
}

size_t tswLabelLength(const char* text, size_t size) {
  if (size == 0) return 0;
  size_t n = 0;
  while (n < size - 1 && text[n]) {
    const unsigned char c = static_cast<unsigned char>(text[n]);
    if (gcIsLead(c)) {
      // A lead byte whose partner would fall on the last byte, kept for the NUL, or is the NUL
      // itself, is left out.
      if (n + 1 >= size - 1 || text[n + 1] == 0) break;
      n += 2;
    } else {
      ++n;
    }
  }
  return n;
}

size_t tswExtractMnemonic(const char* src, size_t length, char* dst, int32_t* mnemonic) {
  size_t in = 0, out = 0;
  *mnemonic = -1;
  while (in < length) {
    if (src[in] == '&') {
      if (in + 1 < length && src[in + 1] == '&') {
        dst[out++] = '&';
        in += 2;
        continue;
      }
      ++in;
      // The offset counts stored bytes, not source bytes: "Sa&ve && go" becomes "Save & go" with
      // 2. A "&" at the very end marks nothing.
      if (*mnemonic < 0 && in < length) *mnemonic = static_cast<int32_t>(out);
      continue;
    }
    const size_t len = (gcIsLead(static_cast<unsigned char>(src[in])) && in + 1 < length) ? 2 : 1;
    for (size_t i = 0; i < len; ++i) dst[out++] = src[in++];
  }
  dst[out] = 0;
  return out;
}

int32_t tswUpperAscii(int32_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

int32_t tswSearchMnemonic(const int32_t* keys, const uint16_t* enabled, uint32_t tabCount, uint32_t selected,
                          int32_t typed) {
  if (tabCount == 0) return -1;
  // Starting after selected lets repeated typing walk through tabs that share a key: of 4 tabs
  // with 1 selected, the order is 2, 3, 0, 1.
  const uint32_t first = selected < tabCount ? selected + 1 : 0;
  for (uint32_t k = 0; k < tabCount; ++k) {
    const uint32_t i = (first + k) % tabCount;
    if (enabled[i] && keys[i] >= 0 && keys[i] == typed) return static_cast<int32_t>(i);
  }
  return -1;
}
