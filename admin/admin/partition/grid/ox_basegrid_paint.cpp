// The grid's painting: the device context set-up, double buffering and DrawGrid.
#include <algorithm>
#include <utility>
#include <vector>

#include "ox_basegrid.h"

namespace {

RECT ToRect(const OxRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// A device context the caller owns, wrapped for the drawing code.
class BorrowedDC : public CDC {
 public:
  // Takes over the handle only for the lifetime of the wrapper. The caller still has to release
  // the device context.
  explicit BorrowedDC(HDC dc) { m_hDC = dc; }
  // Runs before the CDC destructor, which therefore finds no handle and leaves the caller's device
  // context alone.
  ~BorrowedDC() override { m_hDC = nullptr; }
};

}  // namespace

// ---- painting ----

void COXBaseGrid::PrepareDC(CDC* dc) {
  // The replaced font and colour go into single members, so PrepareDC and RestoreDC must be called
  // in pairs and never nested: a second PrepareDC would overwrite the first saved values. On a 600
  // dpi printer the extents below map 96 units to 600 dots, so a column 48 units wide prints 300
  // dots wide.
  m_savedFont = dc->SelectObject(m_font.m_hObject);
  m_savedTextColour = dc->SetTextColor(m_textColour);
  // A printer: screen pixels become 1/96 inch.
  if (dc->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER) {
    ::SetMapMode(*dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(*dc, 96, 96, nullptr);
    ::SetViewportExtEx(*dc, dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY), nullptr);
  }
}

void COXBaseGrid::RestoreDC(CDC* dc) {
  // The grid font must leave the device context before m_font can be replaced or deleted. Without
  // a saved font there is nothing to put back.
  if (m_savedFont) dc->SelectObject(m_savedFont);
  dc->SetTextColor(m_savedTextColour);
  m_savedFont = nullptr;
}

void COXBaseGrid::OnPaint() {
  CPaintDC dc(m_hWnd);
  // The clip box is read after CPaintDC has begun painting, when the context is already limited to
  // the invalid area.
  RECT clip = {};
  ::GetClipBox(dc, &clip);
  PaintTo(dc, clip);
}

// Paints the client area into target; clip is the part the target needs.
void COXBaseGrid::PaintTo(HDC target, const RECT& clip) {
  BorrowedDC screen(target);
  if (!m_doubleBuffer) {
    // Direct drawing passes the whole client area to DrawGrid. The target's own clipping drops
    // what lies outside the invalid part.
    PrepareDC(&screen);
    DrawGrid(&screen, m_client);
    RestoreDC(&screen);
    return;
  }
  CDC memory;
  CBitmap bitmap;
  // The bitmap is made compatible with target, because a new memory context holds a monochrome
  // bitmap and would yield another one. Sizes are raised to at least 1, so an empty client area
  // still asks for a 1 by 1 bitmap.
  if (!memory.CreateCompatibleDC(target) ||
      !bitmap.CreateCompatibleBitmap(target, std::max<LONG>(m_client.Width(), 1), std::max<LONG>(m_client.Height(), 1)))
    return;
  HGDIOBJ oldBitmap = memory.SelectObject(bitmap);
  PrepareDC(&memory);
  ::SetViewportOrgEx(memory, 0, 0, nullptr);
  ::SetBrushOrgEx(memory, 0, 0, nullptr);
  RECT box = {}, meet = {};
  ::GetClipBox(memory, &box);
  if (IntersectRect(&meet, &box, &m_client)) {
    ::IntersectClipRect(memory, m_client.left, m_client.top, m_client.right, m_client.bottom);
    // With ETO_OPAQUE and no characters, the text call simply fills the client rectangle with the
    // background colour. This covers the area right of and below the last cells, which DrawGrid
    // does not fill.
    const COLORREF old = memory.SetBkColor(m_background);
    ::ExtTextOutA(memory, 0, 0, ETO_OPAQUE, &m_client, "", 0, nullptr);
    memory.SetBkColor(old);
    DrawGrid(&memory, m_client);
    // Only the clip rectangle is copied, at the same coordinates in both contexts, although the
    // whole grid was drawn in memory.
    screen.BitBlt(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, memory,
                  clip.left, clip.top, SRCCOPY);
  }
  RestoreDC(&memory);
  // The bitmap is declared after memory and so is destroyed first; it must be deselected by then,
  // as GDI does not delete a bitmap that is still selected.
  memory.SelectObject(oldBitmap);
}

void COXBaseGrid::FillRect(CDC* dc, const OxRect& r, COLORREF colour) {
  // Empty rectangles are skipped, so callers can pass strips of zero width or height, such as
  // those of a grid without fixed columns.
  if (!r.IsEmpty()) dc->FillSolidRect(ToRect(r), colour);
}

// Paints in layers: backgrounds first, then lines, raised header edges and text, so each step may
// draw over the one before. The scroll state is read once and used for all positions, which keeps
// cells, lines and text aligned.
void COXBaseGrid::DrawGrid(CDC* dc, const RECT& rect) {
  const OxScroll scroll = Scroll();
  const int fixedRows = GetFixedRowCount(), fixedColumns = GetFixedColumnCount();
  const int fixedWidth = m_model.GetFixedWidth(), fixedHeight = m_model.GetFixedHeight();
  // 1. The last row and column that reach into the rectangle.
  const COXCellRange visible = m_model.GetVisibleRange(rect.right, rect.bottom, scroll);
  const int lastRow = visible.bottom, lastColumn = visible.right;
  // Right edge of the last visible column in client coordinates: a column starting at 120 with
  // width 80 gives 200. With no such column the extent is 0; height works the same way for rows.
  const int width = lastColumn >= 0 ? m_model.ColumnLeft(lastColumn, scroll) + static_cast<int>(GetColumnWidth(lastColumn)) : 0;
  const int height = lastRow >= 0 ? m_model.RowTop(lastRow, scroll) + static_cast<int>(GetRowHeight(lastRow)) : 0;
  const COXCellRange body = visible.IsValid() ? visible : COXCellRange();
  // Header cells show for the body rows and columns in view even when the other direction
  // has none (a grid of its header row only keeps its column titles).
  const int firstRow = visible.top, firstColumn = visible.left;
  // Rows and columns are tested separately, unlike body, which needs both. The header loops below
  // depend on this.
  const bool rowsShown = firstRow >= 0 && firstRow <= lastRow;
  const bool columnsShown = firstColumn >= 0 && firstColumn <= lastColumn;

  // 2. Header strips and the body background.
  FillRect(dc, OxRect{0, 0, fixedWidth, height}, m_fixedBackground);
  FillRect(dc, OxRect{0, 0, width, fixedHeight}, m_fixedBackground);
  if (body.IsValid()) FillRect(dc, m_model.GetRangeRect(body, scroll), m_cellBackground);

  // 3. The range being swept, with its header strips shaded.
  const COXCellRange drag = m_model.dragRange;
  // The swept cells are cut to the visible body, while the header strips below are computed from
  // the uncut range.
  const COXCellRange dragShown = drag.Intersect(body);
  if (dragShown.IsValid()) {
    FillRect(dc, m_model.GetRangeRect(dragShown, scroll), m_selectionBackground);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    FillRect(dc, m_model.GetRowHeaderRect(drag, scroll), shadow);
    FillRect(dc, m_model.GetColumnHeaderRect(drag, scroll), shadow);
  }

  // 4. Selected body cells; those inside the sweep show as they will be after it (toggled).
  if (body.IsValid() && m_model.GetSelectionCount() > 0) {
    // Runs after the sweep fill, so a selected cell inside the sweep is painted back to the plain
    // cell background.
    for (int r = body.top; r <= body.bottom; ++r)
      for (int c = body.left; c <= body.right; ++c) {
        if (!m_model.IsCellSelected(r, c)) continue;
        const bool swept = drag.IsValid() && drag.Contains(r, c);
        FillRect(dc, m_model.GetCellRect(r, c, scroll), swept ? m_cellBackground : m_selectionBackground);
      }
  }

  // 5. Grid lines with the current pen.
  ::MoveToEx(*dc, 0, 0, nullptr);
  ::LineTo(*dc, width, 0);
  ::LineTo(*dc, width, height);
  ::LineTo(*dc, 0, height);
  ::LineTo(*dc, 0, 0);
  for (int c = 0; c < fixedColumns; ++c) {
    const int x = m_model.ColumnLeft(c, scroll) + static_cast<int>(GetColumnWidth(c));
    ::MoveToEx(*dc, x, 0, nullptr);
    ::LineTo(*dc, x, height);
  }
  // Without body grid lines the column line stops at the bottom of the fixed rows, so only the
  // headers stay divided. The row lines below stop at fixedWidth in the same way.
  for (int c = firstColumn; columnsShown && c <= lastColumn; ++c) {
    const int x = m_model.ColumnLeft(c, scroll) + static_cast<int>(GetColumnWidth(c));
    ::MoveToEx(*dc, x, 0, nullptr);
    ::LineTo(*dc, x, m_bodyGridLines ? height : fixedHeight);
  }
  for (int r = 0; r < fixedRows; ++r) {
    const int y = m_model.RowTop(r, scroll) + static_cast<int>(GetRowHeight(r));
    ::MoveToEx(*dc, 0, y, nullptr);
    ::LineTo(*dc, width, y);
  }
  for (int r = firstRow; rowsShown && r <= lastRow; ++r) {
    const int y = m_model.RowTop(r, scroll) + static_cast<int>(GetRowHeight(r));
    ::MoveToEx(*dc, 0, y, nullptr);
    ::LineTo(*dc, m_bodyGridLines ? width : fixedWidth, y);
  }

  // 6. Header cells look raised: a white line along the top and down the left.
  std::vector<std::pair<int, int>> headers;
  // The header cells are collected once, because the raised edges and the texts both need the same
  // list.
  for (int r = 0; r < fixedRows; ++r)
    for (int c = 0; c < fixedColumns; ++c) headers.emplace_back(r, c);
  for (int r = firstRow; rowsShown && r <= lastRow; ++r)
    for (int c = 0; c < fixedColumns; ++c) headers.emplace_back(r, c);
  for (int r = 0; r < fixedRows; ++r)
    for (int c = firstColumn; columnsShown && c <= lastColumn; ++c) headers.emplace_back(r, c);
  HGDIOBJ oldPen = dc->SelectObject(::GetStockObject(WHITE_PEN));
  for (const auto& h : headers) {
    const OxRect cell = m_model.GetCellRect(h.first, h.second, scroll);
    ::MoveToEx(*dc, cell.left + 1, cell.top + 1, nullptr);
    ::LineTo(*dc, cell.right - 1, cell.top + 1);
    ::MoveToEx(*dc, cell.left + 1, cell.top + 1, nullptr);
    ::LineTo(*dc, cell.left + 1, cell.bottom - 1);
  }
  dc->SelectObject(oldPen);

  // 7. The cells: corner, row headers, column headers, body.
  dc->SetBkMode(TRANSPARENT);
  for (const auto& h : headers) {
    const OxRect cell = m_model.GetCellRect(h.first, h.second, scroll);
    DrawCell(h.first, h.second, dc, cell.left + m_margin, cell.top + m_margin);
  }
  for (int r = body.top; body.IsValid() && r <= body.bottom; ++r)
    for (int c = body.left; c <= body.right; ++c) {
      const OxRect cell = m_model.GetCellRect(r, c, scroll);
      if (m_model.IsCellSelected(r, c)) {
        // DrawCell is not told whether the cell is selected, so the text colour is switched in the
        // context around the call.
        const COLORREF old = dc->SetTextColor(m_selectionText);
        DrawCell(r, c, dc, cell.left + m_margin, cell.top + m_margin);
        dc->SetTextColor(old);
      } else {
        DrawCell(r, c, dc, cell.left + m_margin, cell.top + m_margin);
      }
    }
}

// Draws cell contents only, without backgrounds or lines, and ignores the scroll position. The
// last row may run past the bottom: with rows 20 high and a rectangle from 0 to 50, rows start at
// 0, 20 and 40, so 3 are drawn.
int COXBaseGrid::DrawRows(CDC* dc, const RECT& rect, int firstRow) {
  int drawn = 0;
  int y = rect.top;
  for (int r = std::max(firstRow, 0); r < GetRowCount() && y < rect.bottom; ++r, ++drawn) {
    int x = rect.left;
    for (int c = 0; c < GetColumnCount(); ++c) {
      DrawCell(r, c, dc, x + m_margin, y + m_margin);
      x += static_cast<int>(GetColumnWidth(c));
    }
    y += static_cast<int>(GetRowHeight(r));
  }
  return drawn;
}

