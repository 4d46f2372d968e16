// The tab strip's geometry without window handles: row layout and rotation, slot
// rectangles, arrow moves, hit-testing, label copies with their mnemonics and the
// mnemonic search. The control keeps this record inside its own and paints from it.
#ifndef ADM_TABSTRIP_LAYOUT_H
#define ADM_TABSTRIP_LAYOUT_H

#include <cstddef>
#include <cstdint>

enum { TSW_MAX_ROWS = 4, TSW_LABEL_SIZE = 260, TSW_ROW_SHIFT = 10 };

struct TswGeometry {
  int32_t left, top, width, height;  // the band of the client area the strip uses
  int32_t tabHeight, tabWidth;       // one tab slot
  uint32_t rowCount, tabsPerRow;
  uint32_t rowStart[TSW_MAX_ROWS];   // first tab of each displayed row, back row first
};

// Rows an owner may ask for: -1 (the control chooses) or 1..4; anything else is clamped.
int32_t tswClampRows(int32_t rows);

// Lays out tabCount tabs in the band already set in g (left, top, width, height). rows is
// clamped first; with -1 the widest label (pixels) picks the rows and ascent (pixels of
// the default font) may shrink the band from the top. False for a strip without tabs.
bool tswLayout(TswGeometry* g, int32_t rows, uint32_t tabCount, int32_t widest, int32_t ascent);

// The displayed row that holds index, or -1 when no row does.
int32_t tswRowOf(const TswGeometry& g, uint32_t index);

// Brings the row that holds selected to the front; the others keep their cyclic order.
void tswRotateRows(TswGeometry* g, uint32_t selected);

struct TswRect {
  int32_t x1, y1, x2, y2;
};
// Slot j of displayed row r, in client coordinates (the band's origin added).
TswRect tswSlotRect(const TswGeometry& g, uint32_t row, uint32_t slot);
// Right end of displayed row r, where its last slot's border column lies.
int32_t tswRowRight(const TswGeometry& g, uint32_t row);

enum TswMove { TSW_MOVE_LEFT, TSW_MOVE_UP, TSW_MOVE_RIGHT, TSW_MOVE_DOWN };
// The enabled tab an arrow key reaches from selected, repeating the move over empty slots
// and disabled tabs; -1 when a whole round meets none. enabled holds tabCount flags.
int32_t tswArrowMove(const TswGeometry& g, uint32_t selected, TswMove move, const uint16_t* enabled,
                     uint32_t tabCount);

enum { TSW_HIT_NONE = -1 };
// The tab index under client point (x, y), which may be an empty slot's index at or above
// the tab count; TSW_HIT_NONE outside the rows.
int32_t tswHitTest(const TswGeometry& g, int32_t x, int32_t y);

// Bytes of a label the owner wrote into a text block of size bytes: up to its NUL, at most
// size - 1, never splitting a double-byte character.
size_t tswLabelLength(const char* text, size_t size);

// Copies length bytes of src into dst (room for length + 1) as the strip shows them: "&&"
// becomes "&", the first single "&" is dropped and marks the character after it, later
// single ones are dropped. Returns the bytes stored; *mnemonic gets the marked
// character's offset in dst, -1 when none.
size_t tswExtractMnemonic(const char* src, size_t length, char* dst, int32_t* mnemonic);

// a-z to upper case; other codes below 128 unchanged (the caller upper-cases the others).
int32_t tswUpperAscii(int32_t c);

// The tab to select for a typed character: the enabled tabs after selected, then from 0
// through selected, whose key equals typed; keys[i] is -1 for a tab without one. -1 when
// none matches.
int32_t tswSearchMnemonic(const int32_t* keys, const uint16_t* enabled, uint32_t tabCount, uint32_t selected,
                          int32_t typed);

#endif
