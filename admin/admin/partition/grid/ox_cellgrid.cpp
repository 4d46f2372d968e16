/*
 * Fills the grid with cell objects that measure and draw themselves: text, wrapped to the column
 * width, and pictures. The cells sit in m_store, while row heights and column widths stay in the
 * base grid's model, so changes to the row or column count must reach both. When rows are fitted
 * to their text, a new cell, text, font or column width leads to FitRows, which asks the cells for
 * their height and writes the row heights back. Painting then comes in through DrawCell, which
 * picks one of three ways to draw according to the same flag. Copying gathers cell texts from the
 * swept range or the selection and hands them to the clipboard.
 */
#include "ox_cellgrid.h"

#include <algorithm>
#include <new>
#include <vector>

#include "gc_chars.h"

namespace {

// Measures with a device context: one call for all the widths of a text.
class DCMeasurer : public OxTextMeasurer {
 public:
  // Borrows the context: it must outlive the measurer and already have the right font selected.
  explicit DCMeasurer(HDC dc) : m_dc(dc) {}

  // Each entry is the width from the start of the text up to and including that byte. Three
  // characters 6 wide give 6, 12, 18.
  void PrefixWidths(const char* text, size_t length, std::vector<int>* widths) override {
    widths->assign(length, 0);
    if (length == 0) return;
    SIZE total = {0, 0};
    const int n = static_cast<int>(length);
    // The ANSI call gives one entry per byte, both bytes of a double-byte character holding
    // the width up to its end. Anything else is measured character by character.
    if (::GetTextExtentExPointA(m_dc, text, n, 0, nullptr, widths->data(), &total) &&
        (*widths)[length - 1] == total.cx)
      return;
    // The fallback adds up the characters' own widths. A single byte 6 wide followed by a
    // double-byte character 12 wide gives 6, 18, 18, so both bytes of a pair share one value.
    int sum = 0;
    for (size_t i = 0; i < length;) {
      const size_t charLength = static_cast<size_t>(gcCharLen(text + i));
      SIZE size = {0, 0};
      ::GetTextExtentPoint32A(m_dc, text + i, static_cast<int>(charLength), &size);
      sum += size.cx;
      for (size_t j = i; j < i + charLength; ++j) (*widths)[j] = sum;
      i += charLength;
    }
  }

  OxSize LineExtent(const char* text, size_t length) override {
    OxSize result;
    // An empty line still gets the font's height, so blank lines take up room in a text's extent.
    if (length == 0) {
      TEXTMETRICA tm = {};
      ::GetTextMetricsA(m_dc, &tm);
      result.cy = tm.tmHeight;
      return result;
    }
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(m_dc, text, static_cast<int>(length), &size);
    result.cx = size.cx;
    result.cy = size.cy;
    return result;
  }

 private:
  HDC m_dc;
};

bool JapaneseBreaks() {
  char value[64];
  // The call returns 0 when the variable is not set and the needed size when the buffer is too
  // small. Only a value that fitted completely, at most 63 characters, is examined.
  const DWORD n = ::GetEnvironmentVariableA("QORLANG", value, sizeof value);
  return n > 0 && n < sizeof value && OxIsJapaneseLocale(value);
}

void ReportOutOfMemory() { fwMessageBox("Error: Out of memory!"); }

}  // namespace

// ---- text cells ----

COXTextCell::COXTextCell(const char* text) : COXCell(OXCELL_KIND_TEXT) { SetText(text); }

// A null text is stored as an empty one. The working copy is reset and the remembered height
// dropped, since both belong to the old text.
void COXTextCell::SetText(const char* text) {
  m_text = text ? text : "";
  m_scratch = m_text;
  ForgetFit();
}

void COXTextCell::Draw(CDC* dc, int x, int y) {
  ::TextOutA(*dc, x, y, m_text.c_str(), static_cast<int>(m_text.size()));
}

// The Japanese break rule applies only when lineAtEveryBreak is false; otherwise the environment
// is not even read. OxWrapText gets m_scratch by pointer, and GetExtent later measures that same
// copy.
OxWrapResult COXTextCell::Wrap(CDC* dc, int width, bool lineAtEveryBreak) {
  DCMeasurer measurer(*dc);
  return OxWrapText(m_text.c_str(), &m_scratch, width, !lineAtEveryBreak && JapaneseBreaks(), &measurer);
}

void COXTextCell::DrawClipped(CDC* dc, int x, int y, int width, int height) {
  RECT rect = {x, y, x + width, y + height};
  // DT_NOPREFIX below makes ampersands print as written instead of underlining the next character.
  const OxWrapResult r = Wrap(dc, width);
  ::DrawTextA(*dc, r.output.c_str(), static_cast<int>(r.output.size()), &rect, DT_NOPREFIX);
}

CSize COXTextCell::GetExtent(CDC* dc) {
  DCMeasurer measurer(*dc);
  const OxSize size = OxTextExtent(m_scratch, &measurer);
  return CSize(size.cx, size.cy);
}

// Measures m_text rather than the working copy, so earlier wrapping has no influence on the
// result.
CSize COXTextCell::GetUnwrappedExtent(CDC* dc) {
  DCMeasurer measurer(*dc);
  const OxSize size = OxTextExtent(m_text, &measurer);
  return CSize(size.cx, size.cy);
}

// Wraps with the same setting as FittedHeight, so the lines drawn are the ones the row height was
// computed for.
void COXTextCell::DrawFitted(CDC* dc, int x, int y, int width, int height) {
  RECT rect = {x, y, x + width, y + height};
  const OxWrapResult r = Wrap(dc, width, true);
  ::DrawTextA(*dc, r.output.c_str(), static_cast<int>(r.output.size()), &rect, DT_NOPREFIX);
}

int COXTextCell::FittedHeight(CDC* dc, int width) {
  DCMeasurer measurer(*dc);
  return OxTextExtent(Wrap(dc, width, true).output, &measurer).cy;
}

void COXRightTextCell::DrawClipped(CDC* dc, int x, int y, int width, int height) {
  RECT rect = {x, y, x + width, y + height};
  ::DrawTextA(*dc, m_text.c_str(), -1, &rect, DT_RIGHT);
}

void COXCenteredTextCell::DrawClipped(CDC* dc, int x, int y, int width, int height) {
  RECT rect = {x, y, x + width, y + height};
  ::DrawTextA(*dc, m_text.c_str(), -1, &rect, DT_CENTER);
}

// ---- picture cells ----

COXBitmapCell::COXBitmapCell(UINT bitmapId, DWORD alignment, HINSTANCE module)
    : COXCell(OXCELL_KIND_BITMAP), m_alignment(alignment) {
  // A null module means the program's own. If loading fails the constructor stops here, leaving
  // the cell without a loaded bitmap.
  if (!m_bitmap.LoadBitmap(module ? module : fwModuleHandle(), bitmapId)) return;
  BITMAP info = {};
  // GDI does not fill in a bitmap's dimension by itself. It is stored here because Size() reads it
  // back.
  if (m_bitmap.GetBitmap(&info)) m_bitmap.SetBitmapDimension(info.bmWidth, info.bmHeight);
}

// The handle is kept, not copied, so the bitmap must exist for as long as the cell draws it. Its
// size is read once here, and Size() then needs no GDI call.
COXBitmapCell::COXBitmapCell(HBITMAP shared, DWORD alignment)
    : COXCell(OXCELL_KIND_BITMAP), m_alignment(alignment), m_shared(shared) {
  BITMAP info = {};
  if (shared && ::GetObjectA(shared, sizeof info, &info)) m_sharedSize = {info.bmWidth, info.bmHeight};
}

SIZE COXBitmapCell::Size() const { return m_shared ? m_sharedSize : m_bitmap.GetBitmapDimension(); }

CSize COXBitmapCell::GetExtent(CDC*) { return CSize(Size()); }

// Copies width × height of the picture from its top-left corner to (x, y).
void COXBitmapCell::Blit(CDC* dc, int x, int y, int width, int height) {
  if (!IsLoaded() || width <= 0 || height <= 0) return;
  CDC memory;
  if (!memory.CreateCompatibleDC(*dc)) return;
  // A bitmap can be selected into only one memory context at a time, so it is taken out again
  // before memory goes away.
  HGDIOBJ old = memory.SelectObject(Picture());
  dc->BitBlt(x, y, width, height, memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
}

void COXBitmapCell::Draw(CDC* dc, int x, int y) {
  const SIZE size = Size();
  Blit(dc, x, y, size.cx, size.cy);
}

// Below the picture a taller cell keeps its background: only the picture's own rows are
// copied.
void COXBitmapCell::DrawClipped(CDC* dc, int x, int y, int width, int height) {
  const SIZE size = Size();
  // A picture 16 wide in a cell 40 wide moves right by 12 when centred and by 24 when
  // right-aligned. One wider than the cell starts at the left edge whatever its alignment and
  // loses its right part.
  const int copied = std::min<int>(size.cx, width);
  if (size.cx < width) {
    if (m_alignment == OXCELL_ALIGN_CENTER) x += (width - size.cx) / 2;
    if (m_alignment == OXCELL_ALIGN_RIGHT) x += width - size.cx;
  }
  Blit(dc, x, y, copied, std::min<int>(size.cy, height));
}

// ---- the grid ----

COXCellGrid::COXCellGrid(int rows, int columns, int fixedRows, int fixedColumns)
    : COXBaseGrid(rows, columns, fixedRows, fixedColumns),
      m_store(GetRowCount(), GetColumnCount(), &ReportOutOfMemory) {}

COXCellGrid::~COXCellGrid() = default;

// Lends out the grid's measuring context with the grid font selected, for the length of a scope.
// The destructor puts the old font back, so the grid font is not left selected when it is
// replaced.
class COXCellGrid::Measuring {
 public:
  explicit Measuring(COXCellGrid* grid) : m_dc(grid->m_measure) {
    // The context is created on first use and then stays in the grid for later measurements.
    if (!m_dc.m_hDC) m_dc.CreateCompatibleDC(nullptr);
    m_old = m_dc.SelectObject(grid->m_font.m_hObject);
  }
  ~Measuring() {
    if (m_old) m_dc.SelectObject(m_old);
  }
  Measuring(const Measuring&) = delete;
  Measuring& operator=(const Measuring&) = delete;
  CDC* dc() { return &m_dc; }

 private:
  CDC& m_dc;
  HGDIOBJ m_old = nullptr;
};

void COXCellGrid::SetFitRowsToText(BOOL on) {
  m_fitRows = on;
  // Switching off keeps the row heights as they are; only switching on computes new ones.
  if (!on) return;
  FitRows(0, GetRowCount() - 1);
  if (m_hWnd) {
    RecalcScrollBars();
    Invalidate();
  }
}

// Returns TRUE only when some height changed, which tells callers whether the scroll bars need
// recomputing. Limits outside the grid are cut to it, and an empty range changes nothing.
BOOL COXCellGrid::FitRows(int first, int last) {
  if (!m_fitRows) return FALSE;
  first = std::max(first, 0);
  last = std::min(last, GetRowCount() - 1);
  if (first > last) return FALSE;
  Measuring measuring(this);
  const int lowest = static_cast<int>(m_model.DefaultRowHeight());
  BOOL changed = FALSE;
  for (int r = first; r <= last; ++r) {
    int tallest = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
      COXCell* cell = GetCell(r, c);
      if (!cell) continue;
      // The width DrawCell gives the cell.
      const int width = static_cast<int>(GetColumnWidth(c)) - 2 * m_margin;
      tallest = std::max(tallest, cell->CachedFittedHeight(measuring.dc(), width));
    }
    // Two margins are added to the tallest cell, but a row never gets lower than the default. With
    // a default of 20 and margins of 2, a cell 30 high gives 34, and one 10 high gives 20.
    const UINT height = static_cast<UINT>(std::max(lowest, tallest + 2 * m_margin));
    if (height == GetRowHeight(r)) continue;
    SetRowHeight(r, height);
    changed = TRUE;
  }
  return changed;
}

// The width comes without margins and is 0 when the column has no text cells. Header rows count as
// well.
int COXCellGrid::GetWidestText(int column) {
  Measuring measuring(this);
  int widest = 0;
  for (int r = 0; r < GetRowCount(); ++r) {
    COXCell* cell = GetCell(r, column);
    if (cell && cell->GetKind() == OXCELL_KIND_TEXT)
      widest = std::max(widest, static_cast<int>(static_cast<COXTextCell*>(cell)->GetUnwrappedExtent(measuring.dc()).cx));
  }
  return widest;
}

void COXCellGrid::OnColumnWidthChanged(int) {
  // The cells remember their height per width: only the column's cells wrap again.
  if (FitRows(0, GetRowCount() - 1) && m_hWnd) RecalcScrollBars();
}

void COXCellGrid::OnFontChanged() {
  if (!m_fitRows) return;
  // Remembered heights are kept per width and say nothing about the font, so they must be dropped
  // before FitRows asks for them again.
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c)
      if (COXCell* cell = GetCell(r, c)) cell->ForgetFit();
  if (FitRows(0, GetRowCount() - 1) && m_hWnd) RecalcScrollBars();
}

BOOL COXCellGrid::SwapRows(int i, int j) {
  // The store exchanges the cells only, not the heights in the model, so both rows are fitted
  // again for their new contents.
  if (!m_store.SwapRows(i, j)) return FALSE;
  FitRows(i, i);
  FitRows(j, j);
  return TRUE;
}

void COXCellGrid::SetRowCount(int rows) {
  // The base grid goes first, and the store is then given the count the model really holds instead
  // of the requested one.
  COXBaseGrid::SetRowCount(rows);
  m_store.SetRowCount(GetRowCount());
}

void COXCellGrid::SetColumnCount(int columns) {
  COXBaseGrid::SetColumnCount(columns);
  m_store.SetColumnCount(GetColumnCount());
}

BOOL COXCellGrid::SetCell(int row, int column, COXCell* cell, BOOL redraw) {
  const BOOL stored = m_store.SetCell(row, column, cell);
  // Fitting happens even without redraw, so row heights stay right while a caller fills many
  // cells. Only the scroll bars and the repaint are left to that caller.
  const BOOL refitted = stored && FitRows(row, row);
  if (redraw && m_hWnd) {
    if (refitted) RecalcScrollBars();
    Invalidate();
  }
  return stored;
}

BOOL COXCellGrid::SetCellText(int row, int column, const char* text, BOOL redraw) {
  // When the cell cannot be allocated, nothrow new yields null and SetCell is called with that,
  // instead of an exception leaving the method.
  return SetCell(row, column, new (std::nothrow) COXTextCell(text), redraw);
}

BOOL COXCellGrid::SetCenteredText(int row, int column, const char* text, BOOL redraw) {
  return SetCell(row, column, new (std::nothrow) COXCenteredTextCell(text), redraw);
}

BOOL COXCellGrid::SetRightAlignedText(int row, int column, const char* text, BOOL redraw) {
  return SetCell(row, column, new (std::nothrow) COXRightTextCell(text), redraw);
}

// Moves only the model's current cell. The selection, the scroll position and the screen stay as
// they are.
BOOL COXCellGrid::SetCurrentCell(int row, int column) {
  m_model.currentRow = row;
  m_model.currentColumn = column;
  return TRUE;
}

// Empties the store directly rather than through SetCell, so the rows are fitted once at the end
// and not after each cell. Header cells stay and still count towards their row's height.
void COXCellGrid::ClearBodyCells() {
  for (int r = GetFixedRowCount(); r < GetRowCount(); ++r)
    for (int c = GetFixedColumnCount(); c < GetColumnCount(); ++c) m_store.SetCell(r, c, nullptr);
  FitRows(GetFixedRowCount(), GetRowCount() - 1);
}

CString COXCellGrid::GetCellText(int row, int column) {
  const COXCell* cell = GetCell(row, column);
  // Missing cells and pictures give an empty text, so they also appear empty in the copied text.
  if (!cell || cell->GetKind() != OXCELL_KIND_TEXT) return CString("");
  return CString(static_cast<const COXTextCell*>(cell)->GetText());
}

void COXCellGrid::SetCellString(int row, int column, const char* text) {
  COXCell* cell = GetCell(row, column);
  // An existing text cell is changed in place and so keeps its alignment type. Anything else is
  // replaced by a plain text cell. Neither way repaints.
  if (cell && cell->GetKind() == OXCELL_KIND_TEXT) {
    static_cast<COXTextCell*>(cell)->SetText(text);
    FitRows(row, row);
  } else {
    SetCellText(row, column, text, FALSE);
  }
}

void COXCellGrid::DrawCell(int row, int column, CDC* dc, int x, int y) {
  COXCell* cell = GetCell(row, column);
  if (!cell) return;
  // The position passed in already lies one margin inside the cell, so both margins come off the
  // size: a column 80 wide with margins of 2 leaves 76. FitRows uses the same width and must stay
  // in step.
  const int width = static_cast<int>(GetColumnWidth(column)) - 2 * m_margin;
  const int height = static_cast<int>(GetRowHeight(row)) - 2 * m_margin;
  if (m_clippedDrawing && m_fitRows)
    cell->DrawFitted(dc, x, y, width, height);
  else if (m_clippedDrawing)
    cell->DrawClipped(dc, x, y, width, height);
  else
    cell->Draw(dc, x, y);
}

CSize COXCellGrid::GetCellExtent(int row, int column, CDC* dc) {
  COXCell* cell = GetCell(row, column);
  return cell ? cell->GetExtent(dc) : CSize(0, 0);
}

// ---- the clipboard ----

std::string COXCellGrid::GetClipboardText() {
  std::vector<int> rows, columns;
  const COXCellRange& drag = m_model.dragRange;
  // A valid swept range takes precedence; the selection is used only without one.
  if (drag.IsValid()) {
    rows = OxCopyLines(GetFixedRowCount(), drag.top, drag.bottom, m_copyHeaders != FALSE);
    columns = OxCopyLines(GetFixedColumnCount(), drag.left, drag.right, m_copyHeaders != FALSE);
  } else {
    OxCopyLinesOfSelection(m_model.Selection(), GetFixedRowCount(), GetFixedColumnCount(),
                           m_copyHeaders != FALSE, &rows, &columns);
  }
  // Drops lines beyond the grid's end: of rows 3 to 9 in a grid of 6 rows, 3, 4 and 5 remain.
  rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r >= GetRowCount(); }), rows.end());
  columns.erase(std::remove_if(columns.begin(), columns.end(), [this](int c) { return c >= GetColumnCount(); }),
                columns.end());
  return OxClipboardText(rows, columns, [this](int r, int c) { return std::string(GetCellText(r, c)); });
}

BOOL COXCellGrid::CopyToClipboard() {
  const std::string text = GetClipboardText();
  CSharedFile file(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 4096);
  // CF_TEXT data must end with a null character, hence the extra byte.
  if (!file.Write(text.c_str(), static_cast<UINT>(text.size() + 1))) return FALSE;
  // After Detach the block belongs to this method, so each failing exit below has to free it.
  HGLOBAL memory = file.Detach();
  if (!memory) return FALSE;
  if (!::OpenClipboard(m_hWnd)) {
    ::GlobalFree(memory);
    return FALSE;
  }
  // Emptying makes this window the clipboard's owner and must come before the data is set.
  if (!::EmptyClipboard()) {
    ::CloseClipboard();
    ::GlobalFree(memory);
    return FALSE;
  }
  // On success the system owns the block and it must not be freed here; it is released only if the
  // call fails.
  if (!::SetClipboardData(CF_TEXT, memory)) ::GlobalFree(memory);
  ::CloseClipboard();
  return TRUE;
}
