// The partition grid's arithmetic without window handles: cell ranges, row and column
// geometry over running totals, the fitting and visible ranges, scroll maxima and paging,
// hit-testing, the selection list and the selection state of mouse sweeps and arrow keys.
// The window class (ox_basegrid) keeps its scroll positions in its scroll bars and copies
// them here before each use; everything else the grid knows lives in this model.
#ifndef QOR_OXGRID_MODEL_H
#define QOR_OXGRID_MODEL_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "oxgrid_cells.h"

// A rectangle of cells: top row, left column, bottom row, right column; -1 is unset.
struct COXCellRange {
  int32_t top = -1, left = -1, bottom = -1, right = -1;

  COXCellRange() = default;
  COXCellRange(int32_t t, int32_t l, int32_t b, int32_t r) : top(t), left(l), bottom(b), right(r) {}
  static COXCellRange Cell(int32_t row, int32_t column) { return {row, column, row, column}; }

  bool IsValid() const {
    return top != -1 && left != -1 && bottom != -1 && right != -1 && top <= bottom && left <= right;
  }
  bool IsSingleCell() const { return IsValid() && top == bottom && left == right; }
  bool operator==(const COXCellRange& o) const {
    return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
  }
  bool operator!=(const COXCellRange& o) const { return !(*this == o); }
  COXCellRange Union(const COXCellRange& o) const;
  // Swaps the corners so that top <= bottom and left <= right.
  void Normalize();
  bool Contains(int32_t row, int32_t column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
  // The part of this range inside other; an unset range when they do not meet.
  COXCellRange Intersect(const COXCellRange& o) const;
  // The rectangle spanned by two corners, normalised.
  static COXCellRange Span(int32_t row1, int32_t column1, int32_t row2, int32_t column2);
};

// The corner comparisons of two (row, column) points.
inline bool OxBothGreaterEqual(int r1, int c1, int r2, int c2) { return r1 >= r2 && c1 >= c2; }
inline bool OxRowGreaterColumnLess(int r1, int c1, int r2, int c2) { return r1 >= r2 && c1 <= c2; }
inline bool OxRowLessColumnGreater(int r1, int c1, int r2, int c2) { return r1 <= r2 && c1 >= c2; }
inline bool OxBothLessEqual(int r1, int c1, int r2, int c2) { return r1 <= r2 && c1 <= c2; }

// Client pixels; empty when right <= left or bottom <= top.
struct OxRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool IsEmpty() const { return right <= left || bottom <= top; }
};

// The grid's drag modes.
enum OxDragMode {
  kOxDragIdle = 1,
  kOxDragCells = 2,
  kOxDragRows = 3,
  kOxDragColumns = 4,
  kOxDragAll = 5,
  kOxDragColumnSize = 6,
  kOxDragRowSize = 7
};

// What the mouse is over when no button is down: the cursor to show.
enum OxCursor { kOxCursorArrow, kOxCursorSizeWE, kOxCursorSizeNS };

// Keys the grid's keyboard handling moves the current cell with.
enum OxArrow { kOxLeft, kOxUp, kOxRight, kOxDown };

// Scroll position: body rows and columns scrolled out of view.
struct OxScroll {
  int vertical = 0, horizontal = 0;
};

// Where mouse and keyboard selection clear and toggle: the window, which invalidates what
// changes and may add to what a toggle does. Without one the model changes its own list.
class OxSelectionSink {
 public:
  virtual void Clear() = 0;
  virtual void Toggle(const COXCellRange& range) = 0;

 protected:
  ~OxSelectionSink() = default;
};

class OxGridModel {
 public:
  OxGridModel(int rows, int columns, int fixedRows, int fixedColumns, unsigned defaultRowHeight,
              unsigned defaultColumnWidth);

  int GetRowCount() const { return static_cast<int>(m_rowHeights.size()); }
  int GetColumnCount() const { return static_cast<int>(m_columnWidths.size()); }
  int GetFixedRowCount() const { return m_fixedRows; }
  int GetFixedColumnCount() const { return m_fixedColumns; }
  unsigned DefaultRowHeight() const { return m_defaultRowHeight; }
  unsigned DefaultColumnWidth() const { return m_defaultColumnWidth; }

  // Count changes: new rows (columns) get the default size; shrinking clamps the drag range
  // and lowers the fixed count. The selection is cleared; the caller invalidates.
  void SetRowCount(int rows);
  void SetColumnCount(int columns);
  void SetFixedRowCount(int fixed);
  void SetFixedColumnCount(int fixed);

  unsigned GetRowHeight(int row) const;
  unsigned GetColumnWidth(int column) const;
  void SetRowHeight(int row, unsigned height);
  void SetColumnWidth(int column, unsigned width);

  // Geometry at the given scroll position.
  int ColumnLeft(int column, const OxScroll& scroll) const;
  int RowTop(int row, const OxScroll& scroll) const;
  int GetFixedWidth() const { return ColumnSum(0, m_fixedColumns); }
  int GetFixedHeight() const { return RowSum(0, m_fixedRows); }
  int GetTotalWidth() const { return ColumnSum(0, GetColumnCount()); }
  int GetTotalHeight() const { return RowSum(0, GetRowCount()); }
  // Sum of the widths (heights) of columns (rows) first..last-1.
  int ColumnSum(int first, int end) const;
  int RowSum(int first, int end) const;

  OxRect GetColumnHeaderRect(const COXCellRange& range, const OxScroll& scroll) const;
  OxRect GetRowHeaderRect(const COXCellRange& range, const OxScroll& scroll) const;
  OxRect GetRangeRect(const COXCellRange& range, const OxScroll& scroll) const;
  // The cell's own rectangle (fixed or body).
  OxRect GetCellRect(int row, int column, const OxScroll& scroll) const;

  // (row, column) under a client point; -1 for either when it misses.
  void HitTest(int x, int y, const OxScroll& scroll, int* row, int* column) const;

  // The cells that fit in a width × height rectangle counted from row and column 0.
  COXCellRange GetFittingRange(int width, int height) const;
  // Scroll maxima for a window of that size; the scroll-bar thicknesses are those the
  // window would lose to a bar.
  void ComputeScrollMaxima(int width, int height, int vscrollWidth, int hscrollHeight,
                           int* verticalMax, int* horizontalMax) const;
  // First to last (partly) visible rows and columns for a client of that size.
  COXCellRange GetVisibleRange(int clientWidth, int clientHeight, const OxScroll& scroll) const;
  bool AreLastRowsVisible(int clientHeight, const OxScroll& scroll) const;
  bool IsCellVisible(int row, int column, int clientWidth, int clientHeight,
                     const OxScroll& scroll) const;

  // New positions for page scrolling; the current one when nothing moves.
  int PageUpPosition(int clientHeight, const OxScroll& scroll) const;
  int PageDownPosition(int clientWidth, int clientHeight, const OxScroll& scroll, int maximum) const;
  int PageLeftPosition(int clientWidth, const OxScroll& scroll) const;
  int PageRightPosition(int clientWidth, int clientHeight, const OxScroll& scroll, int maximum) const;

  // ---- the selection list: single cells in the order they were added ----
  bool IsCellSelected(int row, int column) const;
  // Adds the cell, or removes it when present; false for an unset row or column. *removed
  // says which happened.
  bool ToggleCell(int row, int column, bool* removed = nullptr);
  // ToggleCell over the range row by row.
  void ToggleRange(const COXCellRange& range);
  void ClearSelection();
  int GetSelectionCount() const { return static_cast<int>(m_selection.Count()); }
  // Room for n selected cells, before a large toggle.
  void ReserveSelection(size_t n) { m_selection.Reserve(n); }
  const OxCellList& Selection() const { return m_selection; }
  // Columns and rows of the selected cells in list order; false in row mode.
  bool GetSelectedCells(std::vector<unsigned>* columns, std::vector<unsigned>* rows) const;
  // Rows with at least one selected cell per body column, in order of first appearance,
  // in an array of (entries ÷ body columns) slots that ends in zeros when header cells were
  // selected too. Empty when every column is fixed.
  bool GetSelectedRows(std::vector<unsigned>* rows) const;

  // ---- mouse and keyboard selection ----
  int selectionMode = 0;  // 0 cells, 1 whole rows
  bool multipleSelection = true;
  COXCellRange dragRange;
  OxDragMode dragMode = kOxDragIdle;
  int clickedRow = -1, clickedColumn = -1;
  int releaseRow = -1, releaseColumn = -1;
  int hoverRow = -1, hoverColumn = -1;
  int anchorRow = -1, anchorColumn = -1;
  int currentRow = -1, currentColumn = -1;
  bool shiftExtending = false;
  // Set once a cell has been clicked or moved to by keyboard: button-up then notifies.
  bool cellClicked = false;
  // The column (row) being resized in drag modes 6 and 7.
  int sizingIndex = -1;
  OxSelectionSink* sink = nullptr;

  // Changes the mode; a change clears the selection.
  void SetSelectionMode(int mode);
  // The cursor over a point while idle.
  OxCursor CursorAt(int x, int y, const OxScroll& scroll) const;
  // Button down on a cell (row and column valid) with Shift held or not: the new drag range
  // and drag mode.
  void ButtonDownOnCell(int row, int column, bool shift);
  // Button down with a sizing cursor: the column (row) to resize, from the clicked cell and
  // the point; sets drag mode 6 (7). Returns the index.
  int BeginColumnSizing(int x, const OxScroll& scroll);
  int BeginRowSizing(int y, const OxScroll& scroll);
  // Mouse over a cell during a sweep; true when the drag range changed.
  bool SweepTo(int row, int column);
  // Button up: the current cell follows the drag mode; the drag range (when valid) replaces
  // the selection, or is toggled into it when ctrlOnly and multiple selection is allowed.
  // Returns the range that was toggled (unset when none). Drag mode returns to idle.
  COXCellRange ButtonUp(bool ctrlOnly);
  // An arrow key from the current cell; false when the current cell did not move. *row and
  // *column receive the new current cell.
  bool MoveByArrow(OxArrow key, bool shift);
  // Home with the grid scrolled to the top-left: the drag range clamped to the grid; the
  // selection is cleared when that leaves no valid range.
  void HomeKey();

 private:
  void Rebuild(std::vector<int64_t>* sums, const std::vector<unsigned>& sizes, size_t* dirty) const;
  const std::vector<int64_t>& RowSums() const;
  const std::vector<int64_t>& ColumnSums() const;
  void ClampDragRange();
  void SinkClear() { sink ? sink->Clear() : ClearSelection(); }
  void SinkToggle(const COXCellRange& r) { sink ? sink->Toggle(r) : ToggleRange(r); }

  int m_fixedRows, m_fixedColumns;
  unsigned m_defaultRowHeight, m_defaultColumnWidth;
  std::vector<unsigned> m_rowHeights, m_columnWidths;
  // Running totals: sums[i] is the size of items 0..i-1. Rebuilt lazily from the first
  // index whose size changed.
  mutable std::vector<int64_t> m_rowSums, m_columnSums;
  mutable size_t m_rowDirty = 0, m_columnDirty = 0;
  OxCellList m_selection;
};

#endif
