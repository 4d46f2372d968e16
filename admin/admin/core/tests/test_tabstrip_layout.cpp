/*
 * Checks a tab strip's geometry, navigation and label functions against tables of inputs and
 * worked results. The geometry tests fill a TswGeometry, let tswLayout split it into rows and
 * slots, and pass the result on to rotation, slot rectangles, arrow moves or hit tests, so the
 * layout has to come first. The front row is the bottom one and the last entry of rowStart. The
 * label and mnemonic tests work on plain buffers and arrays and need no geometry.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adm_tabstrip_layout.h"

namespace {

TswGeometry Band(int32_t width, int32_t height, int32_t left = 0, int32_t top = 0) {
  TswGeometry g;
  memset(&g, 0, sizeof g);
  g.left = left;
  g.top = top;
  g.width = width;
  g.height = height;
  return g;
}

// EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
// function that returns a geometry.
TswGeometry Laid(uint32_t tabs, int32_t rows, int32_t width = 300, int32_t height = 63) {
  TswGeometry g = Band(width, height);
  EXPECT_TRUE(tswLayout(&g, rows, tabs, 40, 7));
  return g;
}

std::vector<uint32_t> Starts(const TswGeometry& g) { return std::vector<uint32_t>(g.rowStart, g.rowStart + g.rowCount); }

// Five tabs in two rows make three slots a row, (300 - 10) / 3 = 96 wide and (63 - 3) / 2 = 30
// high. With rows -1 the band also shrinks towards its bottom edge to 14 pixels a row: 200 becomes
// 28, so top is 172 and the tab height (28 - 3) / 2 = 12.
TEST(TabStripLayout, SizesAndRowStarts) {
  struct Case {
    const char* what;
    uint32_t tabs;
    int32_t rows, width, height, widest;
    int32_t tabHeight, tabWidth, top;
    uint32_t rowCount, perRow;
    std::vector<uint32_t> starts;
  } cases[] = {
      {"one row, two tabs: three slots", 2, 1, 300, 33, 40, 30, 100, 0, 1, 3, {0}},
      {"one row, three tabs", 3, 1, 300, 33, 40, 30, 100, 0, 1, 3, {0}},
      {"one row, one tab", 1, 1, 300, 33, 40, 30, 300, 0, 1, 1, {0}},
      {"two rows share the width less the shift", 5, 2, 300, 63, 40, 30, 96, 0, 2, 3, {0, 3}},
      {"three rows", 7, 3, 300, 93, 40, 30, 93, 0, 3, 3, {0, 3, 6}},
      {"four rows", 8, 4, 300, 123, 40, 30, 135, 0, 4, 2, {0, 2, 4, 6}},
      {"rows 0 clamped to one", 3, 0, 300, 33, 40, 30, 100, 0, 1, 3, {0}},
      {"rows -2 clamped to one", 3, -2, 300, 33, 40, 30, 100, 0, 1, 3, {0}},
      {"rows 5 clamped to four", 8, 5, 300, 123, 40, 30, 135, 0, 4, 2, {0, 2, 4, 6}},
      {"automatic: widest 100 in 300 gives two rows", 5, -1, 300, 200, 100, 12, 96, 172, 2, 3, {0, 3}},
      {"automatic: at most four rows", 30, -1, 300, 200, 290, 13, 33, 144, 4, 8, {0, 8, 16, 24}},
      {"automatic: no measurable label keeps one row", 5, -1, 300, 200, 0, 11, 60, 186, 1, 5, {0}},
      {"automatic: a low band is not grown", 2, -1, 300, 10, 40, 7, 100, 0, 1, 3, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TswGeometry g = Band(c.width, c.height);
    ASSERT_TRUE(tswLayout(&g, c.rows, c.tabs, c.widest, 7));
    EXPECT_EQ(c.tabHeight, g.tabHeight);
    EXPECT_EQ(c.tabWidth, g.tabWidth);
    EXPECT_EQ(c.top, g.top);
    EXPECT_EQ(c.rowCount, g.rowCount);
    EXPECT_EQ(c.perRow, g.tabsPerRow);
    EXPECT_EQ(c.starts, Starts(g));
  }
}

TEST(TabStripLayout, NoTabsIsRefused) {
  TswGeometry g = Band(300, 60);
  EXPECT_FALSE(tswLayout(&g, 1, 0, 40, 7));
  EXPECT_FALSE(tswLayout(&g, -1, 0, 0, 7));
}

// The row holding the selected tab moves to the end of rowStart and the others keep their cyclic
// order. With starts 0, 3, 6, tab 4 lies in the row from 3, which gives 6, 0, 3.
TEST(TabStripLayout, RotationBringsTheSelectedRowToTheFront) {
  struct Case {
    const char* what;
    uint32_t rows, selected;
    std::vector<uint32_t> starts;
  } cases[] = {
      {"one row never rotates", 1, 2, {0}},
      {"front row already", 3, 7, {0, 3, 6}},
      {"top row of three", 3, 1, {3, 6, 0}},
      {"middle row of three", 3, 4, {6, 0, 3}},
      {"top row of four", 4, 0, {3, 6, 9, 0}},
      {"an index in no row changes nothing", 3, 40, {0, 3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TswGeometry g = Laid(c.rows * 3, static_cast<int32_t>(c.rows));
    tswRotateRows(&g, c.selected);
    EXPECT_EQ(c.starts, Starts(g));
  }
  // Rotating twice keeps the cyclic order of the rows behind.
  TswGeometry g = Laid(12, 4);
  // Tab 4 turns 0, 3, 6, 9 into 6, 9, 0, 3; tab 10 lies in the row from 9, and bringing that to
  // the end restores the first order.
  tswRotateRows(&g, 4);
  tswRotateRows(&g, 10);
  EXPECT_EQ((std::vector<uint32_t>{0, 3, 6, 9}), Starts(g));
}

// Slots advance by the tab width less one, so neighbours share a border: slot 1 starts at 95 and
// ends at 95 + 96 = 191. The back row is shifted by 10, which moves its right edge from 3 * 95 =
// 285 to 295.
TEST(TabStripLayout, SlotsShiftBackRowsAndShareBorders) {
  TswGeometry g = Laid(6, 2, 300, 63);  // tabWidth 96, tabHeight 30
  TswRect front = tswSlotRect(g, 1, 1);
  EXPECT_EQ(95, front.x1);
  EXPECT_EQ(30, front.y1);
  EXPECT_EQ(191, front.x2);
  EXPECT_EQ(60, front.y2);
  TswRect back = tswSlotRect(g, 0, 0);
  EXPECT_EQ(10, back.x1);
  EXPECT_EQ(0, back.y1);
  EXPECT_EQ(285, tswRowRight(g, 1));
  EXPECT_EQ(295, tswRowRight(g, 0));
}

// Left and right wrap inside the row, up and down inside the column, and both step over empty
// slots and disabled tabs. Left from tab 3 wraps to slot 5, empty with five tabs, and lands on 4.
// The selected tab is the last candidate; if it is disabled too, the answer is -1.
TEST(TabStripLayout, ArrowMoves) {
  // Two rows of three: back row 0..2, front row 3..5; tab 5 missing (5 tabs).
  struct Case {
    const char* what;
    uint32_t tabs, selected;
    TswMove move;
    std::vector<uint16_t> enabled;
    int32_t expected;
  } cases[] = {
      {"right", 5, 3, TSW_MOVE_RIGHT, {1, 1, 1, 1, 1}, 4},
      {"left wraps into an empty slot and goes on", 5, 3, TSW_MOVE_LEFT, {1, 1, 1, 1, 1}, 4},
      {"right wraps over the empty slot", 5, 4, TSW_MOVE_RIGHT, {1, 1, 1, 1, 1}, 3},
      {"left skips a disabled tab", 6, 2, TSW_MOVE_LEFT, {1, 0, 1, 1, 1, 1}, 0},
      {"up from the front row", 6, 4, TSW_MOVE_UP, {1, 1, 1, 1, 1, 1}, 1},
      {"up from the top row wraps to the front", 6, 1, TSW_MOVE_UP, {1, 1, 1, 1, 1, 1}, 4},
      {"down from the front row wraps to the top", 6, 4, TSW_MOVE_DOWN, {1, 1, 1, 1, 1, 1}, 1},
      {"down into an empty slot goes on", 5, 2, TSW_MOVE_DOWN, {1, 1, 1, 1, 1}, 2},
      {"nothing enabled ends after one round", 6, 0, TSW_MOVE_RIGHT, {0, 0, 0, 0, 0, 0}, -1},
      {"nothing enabled ends going up", 6, 0, TSW_MOVE_UP, {0, 0, 0, 0, 0, 0}, -1},
      {"only the selected tab enabled comes back to it", 6, 3, TSW_MOVE_LEFT, {0, 0, 0, 1, 0, 0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TswGeometry g = Laid(c.tabs, 2);
    EXPECT_EQ(c.expected, tswArrowMove(g, c.selected, c.move, c.enabled.data(), c.tabs));
  }
}

// An empty slot answers with the index it would have, here 5 with tabs 0 to 4, so a caller has to
// compare a hit with the tab count before using it as an index.
TEST(TabStripLayout, HitTesting) {
  TswGeometry g = Laid(5, 2, 300, 63);  // tabWidth 96, tabHeight 30, height 60
  struct Case {
    const char* what;
    int32_t x, y, expected;
  } cases[] = {
      {"first front tab", 5, 40, 3},
      {"second front tab", 100, 40, 4},
      {"empty slot of the front row", 250, 40, 5},
      {"back row is shifted", 5, 10, TSW_HIT_NONE},
      {"back row's first tab", 15, 10, 0},
      {"right of the last slot", 290, 40, TSW_HIT_NONE},
      {"below the rows", 50, 60, TSW_HIT_NONE},
      {"above the band", 50, -1, TSW_HIT_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected, tswHitTest(g, c.x, c.y));
  }
  // The band's leftover below the last row belongs to no row.
  TswGeometry odd = Laid(6, 4, 300, 66);  // height 63, tabHeight 15: y 60..62 is no row
  EXPECT_EQ(TSW_HIT_NONE, tswHitTest(odd, 50, 61));
  // A band too small for a slot answers no hit rather than dividing by zero.
  TswGeometry tiny = Laid(8, 4, 20, 5);
  // A height of 5 leaves (5 - 3) / 4 = 0 pixels for a row.
  EXPECT_EQ(TSW_HIT_NONE, tswHitTest(tiny, 1, 0));
}

// The mnemonic is a byte offset into the shown text: three double-byte characters and the bracket
// take bytes 0 to 6, which puts D at 7. The first single ampersand wins, a doubled one yields a
// literal ampersand and a trailing one is dropped.
TEST(TabStripLayout, MnemonicExtraction) {
  struct Case {
    const char* label;
    const char* shown;
    int32_t mnemonic;
  } cases[] = {
      {"&General", "General", 0},
      {"Save && Exit", "Save & Exit", -1},
      {"A&b&c", "Abc", 1},
      {"&&&x", "&x", 1},
      {"Trailing&", "Trailing", -1},
      {"\x83\x66\x81\x5B\x83\x5E(&D)", "\x83\x66\x81\x5B\x83\x5E(D)", 7},
      {"", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    char out[TSW_LABEL_SIZE];
    // No case expects 99, so a label without a mnemonic passes only if -1 is really written.
    int32_t mnemonic = 99;
    const size_t n = tswExtractMnemonic(c.label, strlen(c.label), out, &mnemonic);
    EXPECT_EQ(std::string(c.shown), std::string(out, n));
    EXPECT_EQ('\0', out[n]);
    EXPECT_EQ(c.mnemonic, mnemonic);
  }
}

TEST(TabStripLayout, LabelLengthStaysInsideTheBlock) {
  char block[TSW_LABEL_SIZE];
  memset(block, 'x', sizeof block);  // 260 characters, no NUL
  EXPECT_EQ(259u, tswLabelLength(block, sizeof block));
  block[10] = 0;
  EXPECT_EQ(10u, tswLabelLength(block, sizeof block));
  // A double-byte character that would straddle the cut is left out whole.
  memset(block, 'x', sizeof block);
  block[258] = '\x82';
  block[259] = '\xA0';
  EXPECT_EQ(258u, tswLabelLength(block, sizeof block));
}

// The search starts behind the selection and goes round. From tab 2, tab 3 has another key and tab
// 4 is disabled, so it wraps to 0. Keys are compared as they are, so they have to be stored in
// upper case to be found by an upper-cased letter.
TEST(TabStripLayout, MnemonicSearchCyclesAndFindsTheSelectedLast) {
  const int32_t keys[] = {'G', 'F', 'G', 'a', 'G'};
  const uint16_t enabled[] = {1, 1, 1, 1, 0};
  struct Case {
    const char* what;
    uint32_t selected;
    int32_t typed, expected;
  } cases[] = {
      {"next sharing tab after the selection", 0, 'G', 2},
      {"wraps to the first", 2, 'G', 0},
      {"a disabled tab is skipped", 3, 'G', 0},
      {"the selected tab itself comes last", 1, 'F', 1},
      {"an upper-cased letter never finds a lower-case key", 0, 'A', -1},
      {"no tab has it", 0, 'Z', -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected, tswSearchMnemonic(keys, enabled, 5, c.selected, c.typed));
  }
  EXPECT_EQ('G', tswUpperAscii('g'));
  EXPECT_EQ('[', tswUpperAscii('['));
  EXPECT_EQ(0xB1, tswUpperAscii(0xB1));
}

}  // namespace
