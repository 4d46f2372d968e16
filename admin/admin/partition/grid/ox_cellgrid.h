// The partition grid with a cell object in every position: text cells that wrap into their
// rectangle, right-aligned and centred text cells, picture cells, and the copy of cells to
// the clipboard. The store and the wrapping are the portable oxgrid_store.h and
// oxgrid_text.h; the cells here draw and measure with device contexts.
#ifndef QOR_OX_CELLGRID_H
#define QOR_OX_CELLGRID_H

#include <string>

#include "ox_basegrid.h"
#include "oxgrid_store.h"
#include "oxgrid_text.h"

// Kind words of the cells.
#define OXCELL_KIND_TEXT 0xFFFFFFFFu
#define OXCELL_KIND_BITMAP 4u

// Picture alignments of COXBitmapCell (anything else is left).
#define OXCELL_ALIGN_CENTER 2u
#define OXCELL_ALIGN_RIGHT 3u

// The abstract cell: draws nothing and measures (0, 0).
class COXCell {
 public:
  explicit COXCell(DWORD kind = 0) : m_kind(kind) {}
  // At an origin, unclipped.
  virtual void Draw(CDC*, int, int) {}
  // Into the rectangle (x, y, x + width, y + height).
  virtual void DrawClipped(CDC*, int, int, int, int) {}
  // The natural size of the content.
  virtual CSize GetExtent(CDC*) { return CSize(0, 0); }
  // In a grid whose rows fit their cells: drawn into the rectangle, and the height that
  // drawing takes in a cell that wide.
  virtual void DrawFitted(CDC* dc, int x, int y, int width, int height) { DrawClipped(dc, x, y, width, height); }
  virtual int FittedHeight(CDC* dc, int) { return GetExtent(dc).cy; }
  // FittedHeight, measured once per width until the content changes.
  int CachedFittedHeight(CDC* dc, int width) {
    if (m_fitWidth != width) {
      m_fitHeight = FittedHeight(dc, width);
      m_fitWidth = width;
    }
    return m_fitHeight;
  }
  void ForgetFit() { m_fitWidth = -1; }
  virtual DWORD GetKind() const { return m_kind; }
  virtual ~COXCell() = default;

 protected:
  COXCell(const COXCell&) = default;
  COXCell& operator=(const COXCell&) = default;
  DWORD m_kind;
  int m_fitWidth = -1;
  int m_fitHeight = 0;
};

// A text, wrapped at spaces and, for words wider than the cell, between characters (with a
// line feed there unless QORLANG names the Japanese locale). The scratch copy keeps the line
// feeds the last wrapping put at spaces, so the extent after a paint is that of the wrapped
// text. In a grid whose rows fit their cells every break starts a line, whatever the locale,
// so a long word without blanks shows whole on as many lines as it takes.
class COXTextCell : public COXCell {
 public:
  explicit COXTextCell(const char* text = nullptr);
  COXTextCell(const COXTextCell&) = default;
  COXTextCell& operator=(const COXTextCell&) = default;

  void Draw(CDC* dc, int x, int y) override;
  void DrawClipped(CDC* dc, int x, int y, int width, int height) override;
  CSize GetExtent(CDC* dc) override;
  void DrawFitted(CDC* dc, int x, int y, int width, int height) override;
  int FittedHeight(CDC* dc, int width) override;

  // Replaces the text and the scratch copy (no text: empty).
  void SetText(const char* text);
  const char* GetText() const { return m_text.c_str(); }
  // What DrawClipped draws into a cell of that width (line feeds between the lines); with
  // lineAtEveryBreak, what DrawFitted draws.
  OxWrapResult Wrap(CDC* dc, int width, bool lineAtEveryBreak = false);
  // The text unwrapped: its widest line by the height of its lines.
  CSize GetUnwrappedExtent(CDC* dc);

 protected:
  std::string m_text;
  std::string m_scratch;
};

class COXRightTextCell : public COXTextCell {
 public:
  explicit COXRightTextCell(const char* text = nullptr) : COXTextCell(text) {}
  void DrawClipped(CDC* dc, int x, int y, int width, int height) override;
  // Never wrapped.
  void DrawFitted(CDC* dc, int x, int y, int width, int height) override { DrawClipped(dc, x, y, width, height); }
  int FittedHeight(CDC* dc, int) override { return GetUnwrappedExtent(dc).cy; }
};

class COXCenteredTextCell : public COXTextCell {
 public:
  explicit COXCenteredTextCell(const char* text = nullptr) : COXTextCell(text) {}
  void DrawClipped(CDC* dc, int x, int y, int width, int height) override;
  // Never wrapped.
  void DrawFitted(CDC* dc, int x, int y, int width, int height) override { DrawClipped(dc, x, y, width, height); }
  int FittedHeight(CDC* dc, int) override { return GetUnwrappedExtent(dc).cy; }
};

// A picture from a bitmap resource of the program (or of the given module), cut at the
// cell's right edge, aligned left, centred (2) or right (3) when narrower than the cell.
class COXBitmapCell : public COXCell {
 public:
  COXBitmapCell(UINT bitmapId, DWORD alignment = 0, HINSTANCE module = nullptr);
  // A picture the caller loaded once for many cells and keeps until the cells are gone
  // (a grid of a thousand rows then loads it once, not a thousand times).
  COXBitmapCell(HBITMAP shared, DWORD alignment);

  void Draw(CDC* dc, int x, int y) override;
  void DrawClipped(CDC* dc, int x, int y, int width, int height) override;
  CSize GetExtent(CDC* dc) override;

  DWORD GetAlignment() const { return m_alignment; }
  BOOL SetAlignment(DWORD alignment) {
    m_alignment = alignment;
    return TRUE;
  }
  BOOL IsLoaded() const { return Picture() != nullptr; }

 private:
  void Blit(CDC* dc, int x, int y, int width, int height);
  HBITMAP Picture() const { return m_shared ? m_shared : m_bitmap.m_hObject; }
  SIZE Size() const;

  CBitmap m_bitmap;
  DWORD m_alignment;
  HBITMAP m_shared = nullptr;
  SIZE m_sharedSize = {0, 0};
};

typedef OxCellRow<COXCell> COXCellRow;
typedef OxCellStore<COXCell> COXCellStore;

class COXCellGrid : public COXBaseGrid {
 public:
  COXCellGrid(int rows = 0, int columns = 0, int fixedRows = 0, int fixedColumns = 0);
  ~COXCellGrid() override;

  void SetRowCount(int rows) override;
  void SetColumnCount(int columns) override;

  // Takes the cell (deleted when the position lies outside the grid: FALSE); with redraw
  // the window is invalidated.
  virtual BOOL SetCell(int row, int column, COXCell* cell, BOOL redraw = TRUE);
  COXCell* GetCell(int row, int column) const { return m_store.GetCell(row, column); }
  BOOL SetCellText(int row, int column, const char* text, BOOL redraw = TRUE);
  BOOL SetCenteredText(int row, int column, const char* text, BOOL redraw = TRUE);
  BOOL SetRightAlignedText(int row, int column, const char* text, BOOL redraw = TRUE);
  // Sets the current cell (no redraw); the cell object there, none when unset or empty.
  BOOL SetCurrentCell(int row, int column);
  COXCell* GetCurrentCell() const { return GetCell(GetCurrentRow(), GetCurrentColumn()); }
  // The store's swaps; widths and heights stay where they are, unless the rows fit their
  // cells.
  BOOL SwapRows(int i, int j);
  BOOL SwapColumns(int i, int j) { return m_store.SwapColumns(i, j); }
  // Deletes the cells of the body (no redraw).
  void ClearBodyCells();

  // With on, every row is as high as its tallest cell drawn into its column (a text wrapped
  // to the column's width), and never lower than the default height, so a row of one line
  // keeps it. Heights follow as cells, texts, column widths and the font change; the caller
  // updates the scroll bars after cells set without redraw. Off (the default): heights are
  // the caller's, and text cells draw as DrawClipped does.
  void SetFitRowsToText(BOOL on);
  BOOL GetFitRowsToText() const { return m_fitRows; }
  // Fits rows first to last when the rows fit their cells; TRUE when a height changed.
  BOOL FitRows(int first, int last);
  // The width of the column's widest cell text on one line, with the grid's font (0 for a
  // column without texts).
  int GetWidestText(int column);

  // The text of the text cell there; empty for any other position.
  CString GetCellText(int row, int column) override;
  // CF_TEXT of the cells: the header rows and columns with the drag range (left by PgUp,
  // PgDn or End), or with the rows and columns of the selected cells when there is no
  // drag range. Tabs between cells, CR LF between rows. FALSE when the clipboard cannot be
  // opened or emptied.
  BOOL CopyToClipboard() override;
  // The text CopyToClipboard puts on the clipboard.
  std::string GetClipboardText();

 protected:
  void DrawCell(int row, int column, CDC* dc, int x, int y) override;
  CSize GetCellExtent(int row, int column, CDC* dc) override;
  void SetCellString(int row, int column, const char* text) override;
  void OnColumnWidthChanged(int column) override;
  void OnFontChanged() override;

  COXCellStore m_store;

 private:
  // A memory context compatible with the screen, made on first use, that measures with the
  // grid's font while a Measuring object lives.
  class Measuring;
  CDC m_measure;
  BOOL m_fitRows = FALSE;
};

#endif
