// The grid's arithmetic and selection rules, without a window.
#include "oxgrid_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::pair<int, int>>;

Cells SelectionOf(const OxGridModel& m) {
  Cells cells;
  for (const OxCell& c : m.Selection()) cells.emplace_back(c.row, c.column);
  return cells;
}

// A click as the window performs it: button down on the cell, button up on the same cell.
void Click(OxGridModel& m, int row, int column, bool shift = false, bool ctrl = false) {
  m.clickedRow = row;
  m.clickedColumn = column;
  m.cellClicked = true;
  m.ButtonDownOnCell(row, column, shift);
  m.releaseRow = row;
  m.releaseColumn = column;
  m.ButtonUp(ctrl && !shift);
}

void Sweep(OxGridModel& m, int row, int column, int toRow, int toColumn, bool ctrl = false) {
  m.clickedRow = row;
  m.clickedColumn = column;
  m.ButtonDownOnCell(row, column, false);
  m.SweepTo(toRow, toColumn);
  m.releaseRow = toRow;
  m.releaseColumn = toColumn;
  m.ButtonUp(ctrl);
}

TEST(OxCellRange, UnionNormaliseAndValidity) {
  COXCellRange r(5, 4, 1, 2);
  EXPECT_FALSE(r.IsValid());
  r.Normalize();
  EXPECT_EQ(r, COXCellRange(1, 2, 5, 4));
  EXPECT_EQ(r.Union(COXCellRange::Cell(0, 7)), COXCellRange(0, 2, 5, 7));
  EXPECT_FALSE(COXCellRange(0, -1, 0, 3).IsValid());
  EXPECT_TRUE(COXCellRange::Cell(2, 3).IsSingleCell());
  EXPECT_FALSE(COXCellRange(1, 1, 5, 5).Intersect(COXCellRange(6, 0, 9, 9)).IsValid());
}

// The selection list against a plain ordered list: random toggles over a small area (many
// removals, hash collisions and compactions) keep the same entries in the same order.
TEST(OxCellList, MatchesAnOrderedListThroughRandomToggles) {
  std::mt19937 random(93);
  OxCellList list;
  std::vector<std::pair<int, int>> reference;
  for (int step = 0; step < 20000; ++step) {
    const int row = static_cast<int>(random() % 60), column = static_cast<int>(random() % 7);
    bool removed = false;
    list.Toggle(row, column, &removed);
    auto at = std::find(reference.begin(), reference.end(), std::make_pair(row, column));
    ASSERT_EQ(removed, at != reference.end()) << "step " << step;
    if (at != reference.end())
      reference.erase(at);
    else
      reference.emplace_back(row, column);
    if (step % 997 == 0) {
      Cells got;
      for (const OxCell& c : list) got.emplace_back(c.row, c.column);
      ASSERT_EQ(got, reference) << "step " << step;
      for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 7; ++c)
          ASSERT_EQ(list.Contains(r, c),
                    std::find(reference.begin(), reference.end(), std::make_pair(r, c)) != reference.end());
    }
    if (step == 15000) {
      list.Clear();
      reference.clear();
    }
  }
  EXPECT_EQ(list.Count(), reference.size());
}

// Widths 10, 20, 30, 40, 50 with one fixed column; heights alike with one fixed row.
OxGridModel Graded() {
  OxGridModel m(5, 5, 1, 1, 10, 10);
  for (int i = 0; i < 5; ++i) {
    m.SetColumnWidth(i, 10u * (i + 1));
    m.SetRowHeight(i, 10u * (i + 1));
  }
  return m;
}

TEST(OxGridGeometry, ColumnLeftFollowsScrollingAndSizeChanges) {
  OxGridModel m = Graded();
  struct Row { int column, scroll, left; } rows[] = {
      {0, 0, 0}, {1, 0, 10}, {2, 0, 30}, {4, 0, 100},
      {1, 2, 10},   // scrolled out: the first visible body column's edge
      {2, 2, 10},
      {3, 2, 10},   // the first visible body column
      {4, 2, 50},
  };
  for (const Row& r : rows)
    EXPECT_EQ(m.ColumnLeft(r.column, OxScroll{0, r.scroll}), r.left) << r.column << " at " << r.scroll;
  // A size change moves every later edge (the running totals follow).
  m.SetColumnWidth(1, 5);
  EXPECT_EQ(m.ColumnLeft(4, OxScroll{}), 85);
  EXPECT_EQ(m.GetTotalWidth(), 135);
  m.SetColumnCount(7);
  EXPECT_EQ(m.GetTotalWidth(), 155);
  EXPECT_EQ(m.RowTop(3, OxScroll{1, 0}), 40);
}

TEST(OxGridGeometry, HitTest) {
  OxGridModel m = Graded();
  struct Row { int x, y, scrollH, row, column; } rows[] = {
      {-1, 5, 0, 0, -1},   // left of the grid
      {0, 0, 0, 0, 0},     {9, 9, 0, 0, 0},
      {10, 10, 0, 1, 1},   // a border belongs to the next cell
      {99, 5, 0, 0, 3},    {100, 5, 0, 0, 4},
      {150, 5, 0, 0, -1},  // past the last column
      {10, 5, 2, 0, 3},    // scrolled by two: column 3 follows the fixed one
      {49, 5, 2, 0, 3},    {50, 5, 2, 0, 4},
      {99, 5, 2, 0, 4},    {100, 5, 2, 0, -1},
  };
  for (const Row& r : rows) {
    int row, column;
    m.HitTest(r.x, r.y, OxScroll{0, r.scrollH}, &row, &column);
    EXPECT_EQ(row, r.row) << r.x << "," << r.y;
    EXPECT_EQ(column, r.column) << r.x << "," << r.y << " at " << r.scrollH;
  }
}

TEST(OxGridGeometry, RangeAndHeaderRectangles) {
  OxGridModel m = Graded();
  const OxScroll none;
  OxRect body = m.GetRangeRect(COXCellRange(0, 0, 2, 2), none);  // from the first body cell
  EXPECT_EQ(body.left, 10);
  EXPECT_EQ(body.top, 10);
  EXPECT_EQ(body.right, 60);
  EXPECT_EQ(body.bottom, 60);
  EXPECT_TRUE(m.GetRangeRect(COXCellRange(0, 0, 0, 4), none).IsEmpty());  // header row only
  OxRect header = m.GetColumnHeaderRect(COXCellRange(0, 2, 4, 3), none);
  EXPECT_EQ(header.left, 30);
  EXPECT_EQ(header.right, 100);
  EXPECT_EQ(header.bottom, 10);
  EXPECT_TRUE(m.GetColumnHeaderRect(COXCellRange(1, 2, 4, 3), none).IsEmpty());
  EXPECT_TRUE(m.GetRowHeaderRect(COXCellRange(1, 2, 4, 3), none).IsEmpty());
}

// Scroll maxima for a window of a given size; scroll bars take 16 pixels.
TEST(OxGridScroll, RangesFollowTheFittingRule) {
  struct Row {
    const char* what;
    int width, height, vmax, hmax;
  } rows[] = {
      // 10 rows of 20 and 4 columns of 50 (one fixed row and column).
      {"everything fits with room to spare", 300, 300, 0, 0},
      {"rows exactly filling the height still scroll", 300, 200, 8, 0},
      {"one pixel more and they fit", 300, 221, 0, 0},
      {"only the columns fit; the bar leaves them room", 300, 150, 8, 0},
      {"only the columns fit; the bar pushes them out", 210, 150, 8, 2},
      {"only the rows fit; the bar pushes them out", 120, 210, 8, 2},
      {"only the rows fit; the bar leaves them room", 120, 300, 0, 2},
      {"neither fits", 100, 100, 8, 2},
  };
  OxGridModel m(10, 4, 1, 1, 20, 50);
  for (const Row& r : rows) {
    int v = -1, h = -1;
    m.ComputeScrollMaxima(r.width, r.height, 16, 16, &v, &h);
    EXPECT_EQ(v, r.vmax) << r.what;
    EXPECT_EQ(h, r.hmax) << r.what;
  }
}

TEST(OxGridScroll, FittingRangeCountsTheReachingRowAsNotFitting) {
  OxGridModel m(10, 4, 1, 1, 20, 50);
  EXPECT_EQ(m.GetFittingRange(200, 200).bottom, 8);   // total 200 equals the height at row 9
  EXPECT_EQ(m.GetFittingRange(200, 190).bottom, 7);   // row 9 passes it: one more left out
  EXPECT_EQ(m.GetFittingRange(200, 1000).bottom, 9);
  EXPECT_EQ(m.GetFittingRange(200, 1000).right, 2);
  EXPECT_EQ(m.GetFittingRange(1000, 1000).right, 3);
}

TEST(OxGridScroll, Paging) {
  // Rows of 20 under a fixed row of 20; a 100-pixel client shows body rows 1 to 5.
  OxGridModel m(30, 4, 1, 1, 20, 50);
  struct Row { const char* what; int position, expected; } down[] = {
      {"a page is the visible rows less one", 0, 3},
      {"stops at the maximum", 25, 27},
      {"at the maximum nothing moves", 27, 27},
  };
  for (const Row& r : down)
    EXPECT_EQ(m.PageDownPosition(200, 100, OxScroll{r.position, 0}, 27), r.expected) << r.what;
  EXPECT_EQ(m.PageUpPosition(100, OxScroll{10, 0}), 7);  // 80 body pixels hold 3 rows above
  EXPECT_EQ(m.PageUpPosition(100, OxScroll{2, 0}), 0);

  // A body column wider than the client: paging right still moves one column.
  OxGridModel wide(3, 6, 1, 1, 20, 300);
  wide.SetColumnWidth(0, 20);
  EXPECT_EQ(wide.PageRightPosition(200, 100, OxScroll{0, 0}, 4), 1);
  EXPECT_EQ(wide.PageRightPosition(200, 100, OxScroll{0, 4}, 4), 4);
  EXPECT_EQ(wide.PageDownPosition(200, 100, OxScroll{0, 0}, 1), 1);
}

TEST(OxGridScroll, VisibleRangeAndLastRows) {
  OxGridModel m(30, 4, 1, 1, 20, 50);
  COXCellRange v = m.GetVisibleRange(120, 100, OxScroll{3, 1});
  EXPECT_EQ(v, COXCellRange(4, 2, 7, 3));
  EXPECT_FALSE(m.AreLastRowsVisible(100, OxScroll{3, 0}));
  EXPECT_TRUE(m.AreLastRowsVisible(100, OxScroll{25, 0}));
  EXPECT_TRUE(m.IsCellVisible(4, 1, 200, 100, OxScroll{3, 0}));
  EXPECT_FALSE(m.IsCellVisible(9, 1, 200, 100, OxScroll{3, 0}));   // below the client
  EXPECT_FALSE(m.IsCellVisible(3, 1, 200, 100, OxScroll{3, 0}));   // scrolled out above
}

// Mouse selection: each row is a sequence of clicks on a fresh 6 × 5 grid with one fixed
// row and column, and the selection that results.
TEST(OxGridSelection, MouseClicks) {
  struct Step { int row, column; bool shift, ctrl; };
  struct Row {
    const char* what;
    int mode;
    std::vector<Step> steps;
    Cells expected;
  } rows[] = {
      {"cell click", 0, {{2, 2, false, false}}, {{2, 2}}},
      {"a second click replaces", 0, {{2, 2, false, false}, {3, 3, false, false}}, {{3, 3}}},
      {"ctrl-click adds", 0, {{2, 2, false, false}, {3, 3, false, true}}, {{2, 2}, {3, 3}}},
      {"ctrl-click on a selected cell removes it", 0,
       {{2, 2, false, false}, {3, 3, false, true}, {2, 2, false, true}}, {{3, 3}}},
      {"ctrl+shift replaces with the extension", 0,
       {{4, 4, false, true}, {2, 2, false, true}, {3, 2, true, true}}, {{2, 2}, {3, 2}}},
      {"shift extends from the anchor", 0, {{1, 1, false, false}, {2, 2, true, false}},
       {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
      {"column header in cell mode: the column with its header", 0, {{0, 2, false, false}},
       {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
      {"row header: the row with its header", 0, {{3, 0, false, false}},
       {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}},
      {"row click in row mode: body columns", 1, {{2, 3, false, false}},
       {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
      {"column header in row mode selects nothing", 1, {{2, 3, false, false}, {0, 2, false, false}},
       {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
      {"shift in row mode spans rows", 1, {{4, 1, false, false}, {3, 2, true, false}},
       {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 1}, {4, 2}, {4, 3}, {4, 4}}},
  };
  for (const Row& r : rows) {
    OxGridModel m(6, 5, 1, 1, 20, 50);
    m.SetSelectionMode(r.mode);
    for (const Step& s : r.steps) Click(m, s.row, s.column, s.shift, s.ctrl);
    EXPECT_EQ(SelectionOf(m), r.expected) << r.what;
  }
}

TEST(OxGridSelection, CornerClickSelectsTheWholeGrid) {
  OxGridModel cells(6, 5, 1, 1, 20, 50);
  Click(cells, 0, 0);
  EXPECT_EQ(cells.GetSelectionCount(), 30);
  EXPECT_EQ(cells.currentRow, 0);

  OxGridModel rows(6, 5, 1, 1, 20, 50);
  rows.SetSelectionMode(1);
  Click(rows, 0, 0);
  EXPECT_EQ(rows.GetSelectionCount(), 25);  // from the first body row
  EXPECT_FALSE(rows.IsCellSelected(0, 1));
  EXPECT_EQ(rows.currentRow, 1);
}

TEST(OxGridSelection, SweepTogglesCellsAlreadySelected) {
  OxGridModel m(6, 5, 1, 1, 20, 50);
  Click(m, 2, 2);
  Click(m, 3, 3, false, true);
  // A ctrl-sweep over both: they leave the selection, the others join.
  m.clickedRow = 2;
  m.clickedColumn = 2;
  m.ButtonDownOnCell(2, 2, false);
  EXPECT_TRUE(m.SweepTo(3, 3));
  EXPECT_FALSE(m.SweepTo(3, 3));  // same hover cell: nothing new
  EXPECT_EQ(m.dragRange, COXCellRange(2, 2, 3, 3));
  m.releaseRow = m.releaseColumn = 3;
  m.ButtonUp(true);
  EXPECT_EQ(SelectionOf(m), (Cells{{2, 3}, {3, 2}}));
  EXPECT_EQ(m.currentRow, 3);
  EXPECT_FALSE(m.dragRange.IsValid());
  // A sweep over row headers selects whole rows; in cell mode a column sweep whole columns.
  Sweep(m, 1, 0, 2, 3);
  EXPECT_EQ(m.GetSelectionCount(), 10);
  Sweep(m, 0, 1, 4, 2);
  EXPECT_EQ(m.GetSelectionCount(), 12);
}

TEST(OxGridSelection, CursorOverHeaderBorders) {
  OxGridModel m(6, 5, 1, 1, 20, 50);
  struct Row { int x, y; OxCursor cursor; } rows[] = {
      {2, 5, kOxCursorArrow},     // column 0 has no left border to drag
      {47, 5, kOxCursorSizeWE},   // right edge of column 0
      {52, 5, kOxCursorSizeWE},   // left edge of column 1
      {75, 5, kOxCursorArrow},
      {5, 22, kOxCursorSizeNS},   // top edge of row 1
      {5, 30, kOxCursorArrow},
      {75, 30, kOxCursorArrow},   // body
  };
  for (const Row& r : rows) EXPECT_EQ(m.CursorAt(r.x, r.y, OxScroll{}), r.cursor) << r.x << "," << r.y;
  m.clickedRow = 0;
  m.clickedColumn = 1;
  EXPECT_EQ(m.BeginColumnSizing(52, OxScroll{}), 0);  // near the left edge: the previous column
  m.clickedColumn = 1;
  EXPECT_EQ(m.BeginColumnSizing(96, OxScroll{}), 1);
  EXPECT_EQ(m.dragMode, kOxDragColumnSize);
}

// Arrow keys: each row starts from a fresh 6 × 5 grid (one fixed row and column), optionally
// after a click, presses keys and gives the current cell and the selection.
TEST(OxGridSelection, ArrowKeys) {
  struct Key { OxArrow key; bool shift; };
  struct Row {
    const char* what;
    int mode;
    int clickRow, clickColumn;  // -1: no click first
    std::vector<Key> keys;
    int row, column;
    Cells expected;
    bool clicked;
  } rows[] = {
      {"Down from nothing: row 0, no column, nothing selected", 0, -1, -1, {{kOxDown, false}},
       0, -1, {}, true},
      {"Down from nothing in row mode selects row 0 over all columns", 1, -1, -1,
       {{kOxDown, false}}, 0, -1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, true},
      {"Right from nothing: column 0, nothing selected", 0, -1, -1, {{kOxRight, false}}, -1, 0,
       {}, true},
      {"Up from nothing does nothing", 0, -1, -1, {{kOxUp, false}}, -1, -1, {}, false},
      {"Left from nothing does nothing", 0, -1, -1, {{kOxLeft, false}}, -1, -1, {}, false},
      {"Down moves and selects the cell", 0, 2, 2, {{kOxDown, false}}, 3, 2, {{3, 2}}, true},
      {"Up stops at the first body row", 0, 1, 2, {{kOxUp, false}}, 1, 2, {{1, 2}}, true},
      {"Left stops at the first body column", 0, 2, 1, {{kOxLeft, false}}, 2, 1, {{2, 1}}, true},
      {"Right stops at the last column", 0, 2, 4, {{kOxRight, false}}, 2, 4, {{2, 4}}, true},
      {"Down stops at the last row", 0, 5, 2, {{kOxDown, false}}, 5, 2, {{5, 2}}, true},
      {"Shift extends cell by cell", 0, 2, 2, {{kOxDown, true}, {kOxRight, true}}, 3, 3,
       {{2, 2}, {3, 2}, {3, 3}}, true},
      {"Shift back over a cell toggles it off", 0, 2, 2, {{kOxDown, true}, {kOxUp, true}}, 2, 2,
       {{3, 2}}, true},
      {"row mode: each key toggles the new row", 1, 2, 2, {{kOxDown, true}}, 3, 1,
       {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}, true},
  };
  for (const Row& r : rows) {
    OxGridModel m(6, 5, 1, 1, 20, 50);
    m.SetSelectionMode(r.mode);
    if (r.clickRow >= 0) Click(m, r.clickRow, r.clickColumn);
    for (const Key& k : r.keys) m.MoveByArrow(k.key, k.shift);
    EXPECT_EQ(m.currentRow, r.row) << r.what;
    EXPECT_EQ(m.currentColumn, r.column) << r.what;
    EXPECT_EQ(SelectionOf(m), r.expected) << r.what;
    EXPECT_EQ(m.cellClicked, r.clicked) << r.what;
  }
}

TEST(OxGridSelection, HomeWithoutDragRangeClearsTheSelection) {
  OxGridModel m(6, 5, 1, 1, 20, 50);
  Click(m, 2, 2);
  m.HomeKey();
  EXPECT_EQ(m.GetSelectionCount(), 0);
  // A drag range left by PgDn survives Home, clamped to the grid.
  Click(m, 2, 2);
  m.dragRange = COXCellRange(4, 2, 9, 2);
  m.HomeKey();
  EXPECT_EQ(m.dragRange, COXCellRange(4, 2, 5, 2));
  EXPECT_EQ(m.GetSelectionCount(), 1);
}

TEST(OxGridSelection, SelectedRows) {
  // Four rows by keys in row mode on 5 columns (1 fixed): each key toggles all 5 columns of a
  // row, 20 entries over 4 body columns give 5 slots: the four rows and a 0.
  OxGridModel keys(8, 5, 1, 1, 20, 50);
  keys.SetSelectionMode(1);
  keys.MoveByArrow(kOxDown, false);                         // row 0 (the header)
  Click(keys, 2, 2);
  keys.MoveByArrow(kOxDown, true);
  keys.MoveByArrow(kOxDown, true);
  keys.MoveByArrow(kOxDown, true);
  std::vector<unsigned> rows;
  ASSERT_TRUE(keys.GetSelectedRows(&rows));
  EXPECT_EQ(rows, (std::vector<unsigned>{2, 3, 4, 5}));    // the click selected body columns
  OxGridModel keys2(8, 5, 1, 1, 20, 50);
  keys2.SetSelectionMode(1);
  keys2.MoveByArrow(kOxDown, false);
  keys2.MoveByArrow(kOxDown, false);                        // row 1, all 5 columns
  keys2.MoveByArrow(kOxDown, true);
  keys2.MoveByArrow(kOxDown, true);
  keys2.MoveByArrow(kOxDown, true);
  EXPECT_EQ(keys2.GetSelectionCount(), 20);
  ASSERT_TRUE(keys2.GetSelectedRows(&rows));
  EXPECT_EQ(rows, (std::vector<unsigned>{1, 2, 3, 4, 0}));

  // The same rows by mouse: body columns only, exactly four rows.
  OxGridModel mouse(8, 5, 1, 1, 20, 50);
  mouse.SetSelectionMode(1);
  Click(mouse, 1, 2);
  Click(mouse, 4, 2, true);
  EXPECT_EQ(mouse.GetSelectionCount(), 16);
  ASSERT_TRUE(mouse.GetSelectedRows(&rows));
  EXPECT_EQ(rows, (std::vector<unsigned>{1, 2, 3, 4}));

  // Every column fixed: no body column to divide by.
  OxGridModel allFixed(5, 2, 1, 2, 20, 50);
  allFixed.ToggleCell(1, 1);
  rows.assign(3, 7);
  ASSERT_TRUE(allFixed.GetSelectedRows(&rows));
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(allFixed.GetSelectedRows(nullptr));
}

TEST(OxGridSelection, SelectedCells) {
  OxGridModel m(6, 5, 1, 1, 20, 50);
  Click(m, 3, 2);
  Click(m, 1, 4, false, true);
  std::vector<unsigned> columns, rows;
  ASSERT_TRUE(m.GetSelectedCells(&columns, &rows));
  EXPECT_EQ(columns, (std::vector<unsigned>{2, 4}));
  EXPECT_EQ(rows, (std::vector<unsigned>{3, 1}));
  EXPECT_FALSE(m.GetSelectedCells(&columns, nullptr));

  m.SetSelectionMode(1);
  Click(m, 2, 2);
  columns.assign(2, 9);
  rows.assign(1, 9);
  EXPECT_FALSE(m.GetSelectedCells(&columns, &rows));  // row mode: arrays left alone
  EXPECT_EQ(columns, (std::vector<unsigned>{9, 9}));
  EXPECT_EQ(rows, (std::vector<unsigned>{9}));
}

TEST(OxGridSelection, ListKeepsOrderThroughTogglesAndCountChanges) {
  OxGridModel m(6, 5, 1, 1, 20, 50);
  m.ToggleCell(3, 3);
  m.ToggleCell(1, 1);
  m.ToggleCell(2, 2);
  m.ToggleCell(1, 1);
  m.ToggleCell(1, 1);
  EXPECT_FALSE(m.ToggleCell(-1, 2));
  EXPECT_EQ(SelectionOf(m), (Cells{{3, 3}, {2, 2}, {1, 1}}));
  m.dragRange = COXCellRange(2, 1, 5, 4);
  m.SetRowCount(3);  // shrinking clears the selection and clamps the drag range
  EXPECT_EQ(m.GetSelectionCount(), 0);
  EXPECT_EQ(m.dragRange, COXCellRange(2, 1, 2, 4));
  m.SetRowCount(0);
  EXPECT_EQ(m.GetFixedRowCount(), 0);
}

}  // namespace
