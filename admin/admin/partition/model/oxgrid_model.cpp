/*
 * Computes the grid's layout, scrolling, selection and mouse and keyboard state without drawing.
 * Row heights and column widths feed lazily rebuilt running totals, from which rectangles, hit
 * tests, fitting and visible ranges are read. Fixed rows and columns stay in place, while the
 * scroll counts whole body rows and columns skipped after them. A mouse selection starts in
 * ButtonDownOnCell, is reshaped through dragRange by SweepTo and is handed to SinkToggle by
 * ButtonUp; arrow keys toggle at once.
 */
#include "oxgrid_model.h"

#include <algorithm>

// The smallest range covering both, so it can include cells that lie in neither: (0,0)-(1,1) with
// (3,3)-(4,4) gives (0,0)-(4,4).
COXCellRange COXCellRange::Union(const COXCellRange& o) const {
  return {std::min(top, o.top), std::min(left, o.left), std::max(bottom, o.bottom),
          std::max(right, o.right)};
}

void COXCellRange::Normalize() {
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
}

COXCellRange COXCellRange::Intersect(const COXCellRange& o) const {
  COXCellRange r(std::max(top, o.top), std::max(left, o.left), std::min(bottom, o.bottom),
                 std::min(right, o.right));
  // Disjoint inputs leave crossed bounds, such as top 5 and bottom 2 for rows 0-2 and 5-6; the
  // default range is returned in their place.
  return r.IsValid() ? r : COXCellRange();
}

COXCellRange COXCellRange::Span(int32_t row1, int32_t column1, int32_t row2, int32_t column2) {
  COXCellRange r(row1, column1, row2, column2);
  r.Normalize();
  return r;
}

// Negative counts become empty grids, and the fixed counts are held between 0 and the number of
// rows or columns.
OxGridModel::OxGridModel(int rows, int columns, int fixedRows, int fixedColumns,
                         unsigned defaultRowHeight, unsigned defaultColumnWidth)
    : m_fixedRows(std::max(0, std::min(fixedRows, rows))),
      m_fixedColumns(std::max(0, std::min(fixedColumns, columns))),
      m_defaultRowHeight(defaultRowHeight),
      m_defaultColumnWidth(defaultColumnWidth),
      m_rowHeights(std::max(rows, 0), defaultRowHeight),
      m_columnWidths(std::max(columns, 0), defaultColumnWidth) {}

// ---- sizes and running totals ----

void OxGridModel::Rebuild(std::vector<int64_t>* sums, const std::vector<unsigned>& sizes,
                          size_t* dirty) const {
  // sums[i] is the total size of the items before i, so there are n + 1 entries and the last is
  // the grand total. *dirty is the first item whose size may have changed; sums up to and
  // including that index still hold, and only later ones are recomputed. Changing item 3 of 10
  // rewrites sums[4] to sums[10].
  const size_t n = sizes.size();
  if (sums->size() == n + 1 && *dirty >= n) return;
  sums->resize(n + 1);
  size_t from = std::min(*dirty, n);
  if (from == 0) (*sums)[0] = 0;
  for (size_t i = from; i < n; ++i) (*sums)[i + 1] = (*sums)[i] + sizes[i];
  *dirty = n;
}

const std::vector<int64_t>& OxGridModel::RowSums() const {
  // Even const callers can write the cached totals here, and a reference obtained earlier sees the
  // values change after a later resize.
  Rebuild(&m_rowSums, m_rowHeights, &m_rowDirty);
  return m_rowSums;
}

const std::vector<int64_t>& OxGridModel::ColumnSums() const {
  Rebuild(&m_columnSums, m_columnWidths, &m_columnDirty);
  return m_columnSums;
}

// Totals are kept in 64 bits; this saturates them instead of letting the conversion to int wrap.
static int ClampToInt(int64_t v) {
  return static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

// Total width of columns first up to but not including end. Both bounds are clamped, and an end
// before first gives 0. Widths 50, 80, 100 have sums 0, 50, 130, 230, so columns 1 to 3 give 230 -
// 50 = 180.
int OxGridModel::ColumnSum(int first, int end) const {
  const auto& s = ColumnSums();
  const int n = GetColumnCount();
  first = std::max(0, std::min(first, n));
  end = std::max(first, std::min(end, n));
  return ClampToInt(s[end] - s[first]);
}

int OxGridModel::RowSum(int first, int end) const {
  const auto& s = RowSums();
  const int n = GetRowCount();
  first = std::max(0, std::min(first, n));
  end = std::max(first, std::min(end, n));
  return ClampToInt(s[end] - s[first]);
}

unsigned OxGridModel::GetRowHeight(int row) const {
  if (row < 0 || row >= GetRowCount()) return 0;
  return m_rowHeights[row];
}

unsigned OxGridModel::GetColumnWidth(int column) const {
  if (column < 0 || column >= GetColumnCount()) return 0;
  return m_columnWidths[column];
}

void OxGridModel::SetRowHeight(int row, unsigned height) {
  if (row < 0 || row >= GetRowCount()) return;
  m_rowHeights[row] = height;
  // Only ever lowered here, so several changes before the next read cost one rebuild from the
  // earliest changed row.
  m_rowDirty = std::min(m_rowDirty, static_cast<size_t>(row));
}

void OxGridModel::SetColumnWidth(int column, unsigned width) {
  if (column < 0 || column >= GetColumnCount()) return;
  m_columnWidths[column] = width;
  m_columnDirty = std::min(m_columnDirty, static_cast<size_t>(column));
}

// Trims only the far edges. If the range starts beyond the new end, its bounds cross: rows 5-8 in
// a grid cut to 4 rows become top 5, bottom 3.
void OxGridModel::ClampDragRange() {
  if (dragRange.bottom > GetRowCount() - 1) dragRange.bottom = GetRowCount() - 1;
  if (dragRange.right > GetColumnCount() - 1) dragRange.right = GetColumnCount() - 1;
}

void OxGridModel::SetRowCount(int rows) {
  rows = std::max(rows, 0);
  // An unchanged count keeps the selection; a real change drops it before the rows are resized.
  if (rows == GetRowCount()) return;
  ClearSelection();
  const size_t old = m_rowHeights.size();
  m_rowHeights.resize(rows, m_defaultRowHeight);
  // Totals stay good up to the shorter of the two lengths. Growing from 5 to 8 rows recomputes
  // from row 5; shrinking from 8 to 5 only cuts the tail.
  m_rowDirty = std::min(m_rowDirty, std::min(old, m_rowHeights.size()));
  if (static_cast<size_t>(rows) < old) {
    ClampDragRange();
    m_fixedRows = std::min(m_fixedRows, rows);
  }
}

void OxGridModel::SetColumnCount(int columns) {
  columns = std::max(columns, 0);
  if (columns == GetColumnCount()) return;
  ClearSelection();
  const size_t old = m_columnWidths.size();
  m_columnWidths.resize(columns, m_defaultColumnWidth);
  m_columnDirty = std::min(m_columnDirty, std::min(old, m_columnWidths.size()));
  if (static_cast<size_t>(columns) < old) {
    ClampDragRange();
    m_fixedColumns = std::min(m_fixedColumns, columns);
  }
}

void OxGridModel::SetFixedRowCount(int fixed) {
  // The selection is dropped even if the fixed count stays the same.
  ClearSelection();
  m_fixedRows = std::max(0, std::min(fixed, GetRowCount()));
}

void OxGridModel::SetFixedColumnCount(int fixed) {
  ClearSelection();
  m_fixedColumns = std::max(0, std::min(fixed, GetColumnCount()));
}

// ---- geometry ----

int OxGridModel::ColumnLeft(int column, const OxScroll& scroll) const {
  if (column < m_fixedColumns) return ColumnSum(0, column);
  // The first body column shown. Columns scrolled off before it all report the right edge of the
  // fixed part, never a position under the fixed columns. With widths 50, 80, 100, 60, one fixed
  // column and a scroll of 1, column 3 starts at 50 + 100 = 150.
  const int first = m_fixedColumns + scroll.horizontal;
  return GetFixedWidth() + (column > first ? ColumnSum(first, column) : 0);
}

int OxGridModel::RowTop(int row, const OxScroll& scroll) const {
  if (row < m_fixedRows) return RowSum(0, row);
  const int first = m_fixedRows + scroll.vertical;
  return GetFixedHeight() + (row > first ? RowSum(first, row) : 0);
}

OxRect OxGridModel::GetColumnHeaderRect(const COXCellRange& range, const OxScroll& scroll) const {
  OxRect r;
  // Only range.top decides whether this is a header range. The rectangle then covers the full
  // fixed height, whichever fixed row was given.
  if (range.top < 0 || range.top >= m_fixedRows || range.left < 0 || range.right < 0) return r;
  r.left = ColumnLeft(range.left, scroll);
  r.right = ColumnLeft(range.right, scroll) + static_cast<int>(GetColumnWidth(range.right));
  r.top = 0;
  r.bottom = GetFixedHeight();
  return r;
}

OxRect OxGridModel::GetRowHeaderRect(const COXCellRange& range, const OxScroll& scroll) const {
  OxRect r;
  if (range.left < 0 || range.left >= m_fixedColumns || range.top < 0 || range.bottom < 0) return r;
  r.left = 0;
  r.right = GetFixedWidth();
  r.top = RowTop(range.top, scroll);
  r.bottom = RowTop(range.bottom, scroll) + static_cast<int>(GetRowHeight(range.bottom));
  return r;
}

OxRect OxGridModel::GetRangeRect(const COXCellRange& range, const OxScroll& scroll) const {
  OxRect r;
  if (!range.IsValid()) return r;
  // A range lying wholly in the fixed rows or columns has no body part, so the rectangle stays
  // empty. A range that reaches the body is cut below to its body part, as when a whole column
  // starts at row 0.
  if (range.bottom < m_fixedRows || range.right < m_fixedColumns) return r;
  r.left = ColumnLeft(std::max(range.left, m_fixedColumns), scroll);
  r.top = RowTop(std::max(range.top, m_fixedRows), scroll);
  r.right = ColumnLeft(range.right, scroll) + static_cast<int>(GetColumnWidth(range.right));
  r.bottom = RowTop(range.bottom, scroll) + static_cast<int>(GetRowHeight(range.bottom));
  return r;
}

OxRect OxGridModel::GetCellRect(int row, int column, const OxScroll& scroll) const {
  OxRect r;
  r.left = ColumnLeft(column, scroll);
  r.top = RowTop(row, scroll);
  r.right = r.left + static_cast<int>(GetColumnWidth(column));
  r.bottom = r.top + static_cast<int>(GetRowHeight(row));
  return r;
}

// The index whose span holds offset along sums counted from first (fixed items count from
// 0); -1 past the last item.
static int Locate(const std::vector<int64_t>& sums, int fixed, int first, int64_t offset) {
  if (offset < 0) return -1;
  const int64_t fixedSize = sums[fixed];
  int64_t target = offset;
  // Beyond the fixed part, the pixel offset is moved to where the scrolled item lies in the
  // totals. With sums 0, 50, 130, 230, 290, one fixed item and first 2, offset 70 becomes 70 - 50
  // + 130 = 150, which falls in item 2. A first beyond the end uses the grand total and so finds
  // nothing.
  if (offset >= fixedSize) target = offset - fixedSize + sums[std::min<size_t>(first, sums.size() - 1)];
  // The first total strictly above the target ends the item that holds it. An offset exactly on a
  // boundary thus belongs to the item that starts there, and items of size 0 are passed over.
  auto it = std::upper_bound(sums.begin(), sums.end(), target);
  if (it == sums.end()) return -1;
  return static_cast<int>(it - sums.begin()) - 1;
}

void OxGridModel::HitTest(int x, int y, const OxScroll& scroll, int* row, int* column) const {
  *column = Locate(ColumnSums(), m_fixedColumns, m_fixedColumns + scroll.horizontal, x);
  *row = Locate(RowSums(), m_fixedRows, m_fixedRows + scroll.vertical, y);
}

// The last item that fits in extent by the grid's rule: the item whose running total first
// reaches the extent and the one before it are both counted as not fitting, unless the total
// equals the extent, when only that item is.
static int LastFitting(const std::vector<int64_t>& sums, int extent) {
  const int count = static_cast<int>(sums.size()) - 1;
  // The search starts at sums[1], the far edge of item 0, so the iterator's distance less one is
  // an item index.
  auto it = std::lower_bound(sums.begin() + 1, sums.end(), static_cast<int64_t>(extent));
  if (it == sums.end()) return count - 1;
  const int index = static_cast<int>(it - sums.begin()) - 1;
  // With sums 0, 50, 130, 230, an extent of 130 gives item 0, and so does 200. An extent of 230
  // gives item 1, so a grid exactly as large as the view does not count as fitting. Small extents
  // give negative results.
  return *it == extent ? index - 1 : index - 2;
}

COXCellRange OxGridModel::GetFittingRange(int width, int height) const {
  return {0, 0, LastFitting(RowSums(), height), LastFitting(ColumnSums(), width)};
}

void OxGridModel::ComputeScrollMaxima(int width, int height, int vscrollWidth, int hscrollHeight,
                                      int* verticalMax, int* horizontalMax) const {
  const int lastRow = GetRowCount() - 1, lastColumn = GetColumnCount() - 1;
  // The largest scroll leaves the last body item as the first one shown: 100 rows with 1 fixed
  // give 98, and 1 + 98 is row 99.
  const int fullV = GetRowCount() - m_fixedRows - 1, fullH = GetColumnCount() - m_fixedColumns - 1;
  const COXCellRange fit = GetFittingRange(width, height);
  const bool rowsFit = fit.bottom >= lastRow, columnsFit = fit.right >= lastColumn;
  int v = 0, h = 0;
  if (rowsFit && columnsFit) {
    v = h = 0;
  } else if (columnsFit) {
    v = fullV;
    // The rows need a vertical scroll bar, which narrows the view; columns that fitted the full
    // width may no longer fit beside it.
    h = GetFittingRange(width - vscrollWidth, height).right >= lastColumn ? 0 : fullH;
  } else if (rowsFit) {
    h = fullH;
    v = GetFittingRange(width, height - hscrollHeight).bottom >= lastRow ? 0 : fullV;
  } else {
    v = fullV;
    h = fullH;
  }
  // A grid whose rows (columns) are all fixed has nothing to scroll.
  *verticalMax = std::max(v, 0);
  *horizontalMax = std::max(h, 0);
}

// The first item from first whose far edge, stacked after the fixed extent, reaches limit;
// the last item when none does.
static int LastVisible(const std::vector<int64_t>& sums, int fixed, int first, int limit) {
  const int count = static_cast<int>(sums.size()) - 1;
  // Scrolled past the end, or no items at all; this also keeps sums[first] below within bounds.
  if (first >= count) return count - 1;
  // Turns the limit into a position in the totals. With sums 0, 50, 130, 230, 290, one fixed item,
  // first 2 and limit 200, the target is 280, so item 3 is returned although its last 10 pixels
  // are cut off. The search starts after first, so the result is never before first.
  const int64_t target = limit - sums[fixed] + sums[first];
  auto it = std::lower_bound(sums.begin() + first + 1, sums.end(), target);
  if (it == sums.end()) return count - 1;
  return static_cast<int>(it - sums.begin()) - 1;
}

COXCellRange OxGridModel::GetVisibleRange(int clientWidth, int clientHeight,
                                          const OxScroll& scroll) const {
  // The range covers body cells only and can end in a partly visible row or column.
  const int top = m_fixedRows + scroll.vertical, left = m_fixedColumns + scroll.horizontal;
  return {top, left, LastVisible(RowSums(), m_fixedRows, top, clientHeight),
          LastVisible(ColumnSums(), m_fixedColumns, left, clientWidth)};
}

bool OxGridModel::AreLastRowsVisible(int clientHeight, const OxScroll& scroll) const {
  const int first = m_fixedRows + scroll.vertical;
  return GetFixedHeight() + RowSum(first, GetRowCount()) <= clientHeight;
}

bool OxGridModel::IsCellVisible(int row, int column, int clientWidth, int clientHeight,
                                const OxScroll& scroll) const {
  // Only body cells can count as visible, and they must fit entirely; fixed cells give false, as
  // do cells scrolled off before the first body row or column.
  if (row < m_fixedRows + scroll.vertical || column < m_fixedColumns + scroll.horizontal) return false;
  if (row >= GetRowCount() || column >= GetColumnCount()) return false;
  const OxRect r = GetCellRect(row, column, scroll);
  return r.right <= clientWidth && r.bottom <= clientHeight;
}

int OxGridModel::PageUpPosition(int clientHeight, const OxScroll& scroll) const {
  int position = scroll.vertical;
  int64_t remaining = clientHeight - GetFixedHeight();
  while (position > 0) {
    // Walks back over the rows above the view, taking each while at least one pixel would remain.
    // With 100 pixels of body height and rows of 20, four rows leave 20 and the fifth leaves 0, so
    // position 10 becomes 6.
    remaining -= GetRowHeight(m_fixedRows + position - 1);
    if (remaining < 1) break;
    --position;
  }
  return std::max(position, 0);
}

int OxGridModel::PageLeftPosition(int clientWidth, const OxScroll& scroll) const {
  int position = scroll.horizontal;
  int64_t remaining = clientWidth - GetFixedWidth();
  while (position > 0) {
    remaining -= GetColumnWidth(m_fixedColumns + position - 1);
    if (remaining < 1) break;
    --position;
  }
  return std::max(position, 0);
}

int OxGridModel::PageDownPosition(int clientWidth, int clientHeight, const OxScroll& scroll,
                                  int maximum) const {
  if (scroll.vertical >= maximum) return scroll.vertical;
  const COXCellRange visible = GetVisibleRange(clientWidth, clientHeight, scroll);
  // The last row shown, perhaps cut off, becomes the first of the next page: rows 5 to 9 give a
  // step of 4. A single visible row gives 0, which is raised to 1 so that paging still moves.
  const int step = std::max(visible.bottom - visible.top, 1);
  return std::min(scroll.vertical + step, maximum);
}

// Like vertical paging, a page moves at least one column, so that a grid showing a single
// body column still pages.
int OxGridModel::PageRightPosition(int clientWidth, int clientHeight, const OxScroll& scroll,
                                   int maximum) const {
  if (scroll.horizontal >= maximum) return scroll.horizontal;
  const COXCellRange visible = GetVisibleRange(clientWidth, clientHeight, scroll);
  const int step = std::max(visible.right - visible.left, 1);
  return std::min(scroll.horizontal + step, maximum);
}

// ---- the selection list ----

bool OxGridModel::IsCellSelected(int row, int column) const {
  if (row < 0 || column < 0) return false;
  return m_selection.Contains(row, column);
}

bool OxGridModel::ToggleCell(int row, int column, bool* removed) {
  bool wasThere = false;
  if (removed) *removed = false;
  // Negative indices are refused before they reach the list, whose hole marker is itself a
  // negative row. *removed is already false by then.
  if (row < 0 || column < 0) return false;
  m_selection.Toggle(row, column, &wasThere);
  if (removed) *removed = wasThere;
  return true;
}

// Flips each cell by itself, so those already selected are removed and the others appended row by
// row. Negative starts are cut to 0, but the far edges are not checked against the grid's size.
void OxGridModel::ToggleRange(const COXCellRange& range) {
  const int top = std::max(range.top, 0), left = std::max(range.left, 0);
  if (range.bottom < top || range.right < left) return;
  // Reserving for the worst case, where every cell is new, avoids repeated growth during a large
  // sweep.
  ReserveSelection(m_selection.Count() + static_cast<size_t>(range.bottom - top + 1) * (range.right - left + 1));
  for (int row = top; row <= range.bottom; ++row)
    for (int column = left; column <= range.right; ++column) ToggleCell(row, column);
}

void OxGridModel::ClearSelection() { m_selection.Clear(); }

bool OxGridModel::GetSelectedCells(std::vector<unsigned>* columns, std::vector<unsigned>* rows) const {
  // On refusal the vectors keep their former contents; on success the two are parallel, with entry
  // i of each naming one cell.
  if (!columns || !rows || selectionMode == 1) return false;
  columns->clear();
  rows->clear();
  columns->reserve(m_selection.Count());
  rows->reserve(m_selection.Count());
  for (const OxCell& cell : m_selection) {
    columns->push_back(static_cast<unsigned>(cell.column));
    rows->push_back(static_cast<unsigned>(cell.row));
  }
  return true;
}

bool OxGridModel::GetSelectedRows(std::vector<unsigned>* rows) const {
  if (!rows) return false;
  const int bodyColumns = GetColumnCount() - m_fixedColumns;
  // Without body columns no row can be complete, and the division below would be by zero.
  if (bodyColumns <= 0) {
    rows->clear();
    return true;
  }
  rows->assign(m_selection.Count() / bodyColumns, 0);
  // Cells per row, with rows in order of first appearance.
  std::vector<int> counts(GetRowCount(), 0);
  std::vector<int> order;
  for (const OxCell& cell : m_selection) {
    // ToggleRange can add rows past the end, and these would index outside counts.
    if (cell.row >= GetRowCount()) continue;
    if (counts[cell.row]++ == 0) order.push_back(cell.row);
  }
  size_t written = 0;
  for (int row : order)
    if (counts[row] >= bodyColumns && written < rows->size()) (*rows)[written++] = static_cast<unsigned>(row);
  return true;
}

// ---- mouse and keyboard ----

void OxGridModel::SetSelectionMode(int mode) {
  // The selection is dropped only on a real change of mode; setting the same mode again keeps it.
  if (mode != selectionMode) ClearSelection();
  selectionMode = mode;
}

OxCursor OxGridModel::CursorAt(int x, int y, const OxScroll& scroll) const {
  int row, column;
  HitTest(x, y, scroll, &row, &column);
  if (row < 0 || column < 0) return kOxCursorArrow;
  const OxRect cell = GetCellRect(row, column, scroll);
  if (row < m_fixedRows) {
    // The sizing zone is the first 4 pixels and the last 4 of a header cell. For a cell from 100
    // to 150, x of 100-103 or 146-149 shows the sizing cursor. Column 0 has no left zone, as no
    // column before it could be resized.
    if ((column != 0 && x - cell.left < 4) || cell.right - x <= 4) return kOxCursorSizeWE;
  } else if (column < m_fixedColumns) {
    if ((row != 0 && y - cell.top < 4) || cell.bottom - y <= 4) return kOxCursorSizeNS;
  }
  return kOxCursorArrow;
}

// Sets the drag mode and the initial range from the part of the grid that was hit. The tests run
// from the corner to the body, so a cell in both fixed areas other than (0,0) is treated as a
// column header.
void OxGridModel::ButtonDownOnCell(int row, int column, bool shift) {
  const int lastRow = GetRowCount() - 1, lastColumn = GetColumnCount() - 1;
  const bool rowMode = selectionMode == 1;
  if (row == 0 && column == 0 && m_fixedRows > 0 && m_fixedColumns > 0) {
    // In row mode the fixed rows are left out, so that only body rows are taken.
    dragRange = COXCellRange(rowMode ? m_fixedRows : 0, 0, lastRow, lastColumn);
    dragMode = kOxDragAll;
  } else if (row < m_fixedRows) {
    if (rowMode) {
      // Whole columns can't be picked in row mode, so a header press leaves nothing to drag.
      dragRange = COXCellRange();
      dragMode = kOxDragIdle;
    } else {
      dragRange = COXCellRange(0, column, lastRow, column);
      dragMode = kOxDragColumns;
    }
  } else if (column < m_fixedColumns) {
    dragRange = COXCellRange(row, 0, row, lastColumn);
    dragMode = kOxDragRows;
  } else if (!rowMode) {
    if (shift) {
      // The anchor stays where it is, so successive shift-clicks pivot on the same cell. Anchor
      // (2,3) with a click on (5,1) gives rows 2-5 and columns 1-3.
      dragRange = COXCellRange::Span(anchorRow, anchorColumn, row, column);
    } else {
      anchorRow = row;
      anchorColumn = column;
      dragRange = COXCellRange::Cell(row, column);
    }
    dragMode = kOxDragCells;
  } else {
    if (shift) {
      const COXCellRange rows = COXCellRange::Span(anchorRow, 0, row, 0);
      dragRange = COXCellRange(rows.top, m_fixedColumns, rows.bottom, lastColumn);
    } else {
      anchorRow = row;
      anchorColumn = column;
      dragRange = COXCellRange(row, m_fixedColumns, row, lastColumn);
    }
    dragMode = kOxDragRows;
  }
}

int OxGridModel::BeginColumnSizing(int x, const OxScroll& scroll) {
  int column = clickedColumn;
  if (column < 0) return -1;
  // A press within 3 pixels of the left edge resizes the column before it, matching the cursor
  // zone in CursorAt. With column 2 starting at 100, a press at 102 sizes column 1. This relies on
  // clickedColumn being set beforehand.
  if (column > 0 && x - ColumnLeft(column, scroll) <= 3) --column;
  sizingIndex = column;
  dragMode = kOxDragColumnSize;
  return column;
}

int OxGridModel::BeginRowSizing(int y, const OxScroll& scroll) {
  int row = clickedRow;
  if (row < 0) return -1;
  if (row > 0 && y - RowTop(row, scroll) <= 3) --row;
  sizingIndex = row;
  dragMode = kOxDragRowSize;
  return row;
}

// Extends the drag to the cell under the pointer and returns true only when dragRange was
// recomputed, so movement within one cell costs nothing. Positions outside the body leave the
// range as it was.
bool OxGridModel::SweepTo(int row, int column) {
  bool changed = false;
  switch (dragMode) {
    case kOxDragCells:
      if (row >= m_fixedRows && column >= m_fixedColumns && (row != hoverRow || column != hoverColumn)) {
        // Spans from the clicked cell, not from the anchor used by a shift-click.
        dragRange = COXCellRange::Span(clickedRow, clickedColumn, row, column);
        changed = true;
      }
      break;
    case kOxDragRows:
      if (row >= m_fixedRows && row != hoverRow) {
        const COXCellRange rows = COXCellRange::Span(clickedRow, 0, row, 0);
        // Only the rows change; the columns chosen at button down stay, which differ between a row
        // header press and a press in the body in row mode.
        dragRange.top = rows.top;
        dragRange.bottom = rows.bottom;
        changed = true;
      }
      break;
    case kOxDragColumns:
      if (selectionMode == 0 && column >= m_fixedColumns && column != hoverColumn) {
        const COXCellRange columns = COXCellRange::Span(0, clickedColumn, 0, column);
        dragRange.left = columns.left;
        dragRange.right = columns.right;
        changed = true;
      }
      break;
    default:
      break;
  }
  // Recorded even when the range did not change, so returning from a header to the former cell
  // counts as a new position.
  hoverRow = row;
  hoverColumn = column;
  return changed;
}

COXCellRange OxGridModel::ButtonUp(bool ctrlOnly) {
  switch (dragMode) {
    case kOxDragCells:
      currentRow = releaseRow;
      currentColumn = releaseColumn;
      break;
    case kOxDragRows:
      currentRow = releaseRow;
      currentColumn = m_fixedColumns;
      break;
    case kOxDragColumns:
      currentRow = m_fixedRows;
      currentColumn = releaseColumn;
      break;
    case kOxDragAll:
      // This must be read before dragRange is reset below.
      currentRow = dragRange.top;
      currentColumn = dragRange.left;
      break;
    default:
      break;
  }
  COXCellRange toggled;
  if (dragRange.IsValid()) {
    toggled = dragRange;
    dragRange = COXCellRange();
    // Without this clearing, toggling would deselect cells that were already selected. With
    // control and multiple selection the old cells are kept, and a second sweep over them flips
    // them off.
    if (!(ctrlOnly && multipleSelection)) SinkClear();
    SinkToggle(toggled);
  }
  dragMode = kOxDragIdle;
  sizingIndex = -1;
  return toggled;
}

bool OxGridModel::MoveByArrow(OxArrow key, bool shift) {
  int row = currentRow, column = currentColumn;
  switch (key) {
    case kOxLeft:
      if (column > m_fixedColumns) --column;
      break;
    case kOxUp:
      if (row > m_fixedRows) --row;
      break;
    case kOxRight:
      if (column < GetColumnCount() - 1) ++column;
      break;
    case kOxDown:
      if (row < GetRowCount() - 1) ++row;
      break;
  }
  // A key pressed at the edge of the grid leaves the selection and the anchor untouched.
  if (row == currentRow && column == currentColumn) return false;
  if (!shift) {
    // A plain arrow moves the anchor and the clicked cell along, so a following shift-click or
    // drag starts from here.
    anchorRow = clickedRow = row;
    anchorColumn = clickedColumn = column;
    cellClicked = true;
    shiftExtending = false;
    SinkClear();
  } else if (!shiftExtending) {
    // Only the first shifted step sets the anchor, at the cell being left; further steps keep it
    // until a plain arrow ends the extension.
    anchorRow = currentRow;
    anchorColumn = currentColumn;
    shiftExtending = true;
  }
  // The anchor decides what is toggled: a whole row, a whole column or one cell. With one fixed
  // row and column, ButtonUp after a select-all outside row mode leaves the current cell at (0,0);
  // Right then puts the anchor at (0,1), in the fixed row, and column 1 is toggled whole.
  const bool anchorInFixedColumn = anchorColumn >= 0 && anchorColumn < m_fixedColumns;
  const bool anchorInFixedRow = anchorRow >= 0 && anchorRow < m_fixedRows;
  if (anchorInFixedColumn || selectionMode == 1)
    SinkToggle(COXCellRange(row, 0, row, GetColumnCount() - 1));
  else if (anchorInFixedRow)
    SinkToggle(COXCellRange(0, column, GetRowCount() - 1, column));
  else
    SinkToggle(COXCellRange::Cell(row, column));
  currentRow = row;
  currentColumn = column;
  return true;
}

// Cuts dragRange to the grid without moving the current cell. The selection is cleared only when
// no valid range remains, and the cut range is stored in either case.
void OxGridModel::HomeKey() {
  COXCellRange r = dragRange;
  r.top = std::max(r.top, 0);
  r.left = std::max(r.left, 0);
  r.bottom = std::min(r.bottom, GetRowCount() - 1);
  r.right = std::min(r.right, GetColumnCount() - 1);
  dragRange = r;
  if (!r.IsValid()) SinkClear();
}
