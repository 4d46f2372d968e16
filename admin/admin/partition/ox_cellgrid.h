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
  virtual DWORD GetKind() const { return m_kind; }
  virtual ~COXCell() = default;

 protected:
  COXCell(const COXCell&) = default;
  COXCell& operator=(const COXCell&) = default;
  DWORD m_kind;
};

// A text, wrapped at spaces and, for words wider than the cell, between characters (with a
// line feed there unless QORLANG names the Japanese locale). The scratch copy keeps the line
// feeds the last wrapping put at spaces, so the extent after a paint is that of the wrapped
// text.
class COXTextCell : public COXCell {
 public:
  explicit COXTextCell(const char* text = nullptr);
  COXTextCell(const COXTextCell&) = default;
  COXTextCell& operator=(const COXTextCell&) = default;

  void Draw(CDC* dc, int x, int y) override;
  void DrawClipped(CDC* dc, int x, int y, int width, int height) override;
  CSize GetExtent(CDC* dc) override;

  // Replaces the text and the scratch copy (no text: empty).
  void SetText(const char* text);
  const char* GetText() const { return m_text.c_str(); }
  // What DrawClipped draws into a cell of that width (line feeds between the lines).
  OxWrapResult Wrap(CDC* dc, int width);

 protected:
  std::string m_text;
  std::string m_scratch;
};

class COXRightTextCell : public COXTextCell {
 public:
  explicit COXRightTextCell(const char* text = nullptr) : COXTextCell(text) {}
  void DrawClipped(CDC* dc, int x, int y, int width, int height) override;
};

class COXCenteredTextCell : public COXTextCell {
 public:
  explicit COXCenteredTextCell(const char* text = nullptr) : COXTextCell(text) {}
  void DrawClipped(CDC* dc, int x, int y, int width, int height) override;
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
  // The store's swaps; widths and heights stay where they are.
  BOOL SwapRows(int i, int j) { return m_store.SwapRows(i, j); }
  BOOL SwapColumns(int i, int j) { return m_store.SwapColumns(i, j); }
  // Deletes the cells of the body (no redraw).
  void ClearBodyCells();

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

  COXCellStore m_store;
};

#endif
