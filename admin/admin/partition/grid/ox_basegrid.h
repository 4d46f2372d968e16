// The partition dialogs' grid control: a child window of class "OCTOGRID" that draws a matrix
// of cells under fixed header rows and columns, scrolls the body, selects cells or rows with
// mouse and keyboard, resizes columns and rows by their header borders and posts WM_COMMAND
// to its parent on clicks (code 0) and double-clicks (code 5). The arithmetic lives in
// OxGridModel; this class is the window over it.
#ifndef QOR_OX_BASEGRID_H
#define QOR_OX_BASEGRID_H

#include "framework.h"
#include "fw_rect.h"
#include "oxgrid_model.h"

// Window class of the grid controls the dialog templates place.
#define OXGRID_CLASSNAME "OCTOGRID"

class COXBaseGrid : public CWnd, private OxSelectionSink {
 public:
  COXBaseGrid(int rows = 0, int columns = 0, int fixedRows = 0, int fixedColumns = 0);
  ~COXBaseGrid() override;

  // Registers "OCTOGRID" in the module: the grid subclasses each window when it attaches.
  static BOOL RegisterWindowClass(HINSTANCE instance);

  // Subclasses the parent's control with that id; 0 when it cannot.
  BOOL Attach(UINT id, CWnd* parent);
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER);

  int GetRowCount() const { return m_model.GetRowCount(); }
  int GetColumnCount() const { return m_model.GetColumnCount(); }
  int GetFixedRowCount() const { return m_model.GetFixedRowCount(); }
  int GetFixedColumnCount() const { return m_model.GetFixedColumnCount(); }
  virtual void SetRowCount(int rows);
  virtual void SetColumnCount(int columns);
  void SetFixedRowCount(int fixed);
  void SetFixedColumnCount(int fixed);

  UINT GetColumnWidth(int column) const { return m_model.GetColumnWidth(column); }
  UINT GetRowHeight(int row) const { return m_model.GetRowHeight(row); }
  void SetColumnWidth(int column, UINT width) {
    const UINT old = GetColumnWidth(column);
    m_model.SetColumnWidth(column, width);
    if (GetColumnWidth(column) != old) OnColumnWidthChanged(column);
  }
  void SetRowHeight(int row, UINT height) { m_model.SetRowHeight(row, height); }
  void AutoSizeColumns();
  void AutoSizeRows();
  void AutoSizeColumn(int column);
  void AutoSizeRow(int row);
  void AutoSize();
  void StretchToFill();

  BOOL SetFont(const LOGFONTA* font, BOOL redraw = TRUE);
  BOOL SetFontName(const char* faceName, BOOL redraw = TRUE);
  BOOL SetSelectionMode(int mode);
  int GetSelectionMode() const { return m_model.selectionMode; }
  void SetBodyGridLines(BOOL on, BOOL redraw = TRUE);
  void SetDoubleBuffer(BOOL on) { m_doubleBuffer = on; }
  void SetCopyHeaders(BOOL on) { m_copyHeaders = on; }
  void SetClippedDrawing(BOOL on) { m_clippedDrawing = on; }
  void SetDragRange(const COXCellRange& range) { m_model.dragRange = range; }
  const COXCellRange& GetDragRange() const { return m_model.dragRange; }
  void SetMultipleSelection(BOOL on) { m_model.multipleSelection = on != FALSE; }

  COLORREF GetTextColour() const { return m_textColour; }
  COLORREF GetCellBackground() const { return m_cellBackground; }
  COLORREF GetFixedBackground() const { return m_fixedBackground; }
  COLORREF GetSelectionBackground() const { return m_selectionBackground; }
  COLORREF GetSelectionText() const { return m_selectionText; }
  COLORREF GetBackground() const { return m_background; }
  void SetTextColour(COLORREF colour, BOOL redraw = TRUE) { SetColour(&m_textColour, colour, redraw); }
  void SetCellBackground(COLORREF colour, BOOL redraw = TRUE) { SetColour(&m_cellBackground, colour, redraw); }
  void SetFixedBackground(COLORREF colour, BOOL redraw = TRUE) { SetColour(&m_fixedBackground, colour, redraw); }
  void SetSelectionBackground(COLORREF colour, BOOL redraw = TRUE) { SetColour(&m_selectionBackground, colour, redraw); }
  void SetSelectionText(COLORREF colour, BOOL redraw = TRUE) { SetColour(&m_selectionText, colour, redraw); }
  void SetBackground(COLORREF colour, BOOL redraw = TRUE) { SetColour(&m_background, colour, redraw); }

  void ClearSelection();
  BOOL GetSelectedCells(CUIntArray* columns, CUIntArray* rows);
  BOOL GetSelectedRows(CUIntArray* rows);
  BOOL IsCellSelected(int row, int column) const { return m_model.IsCellSelected(row, column); }
  BOOL IsCellVisible(int row, int column) const;
  BOOL AreLastRowsVisible() const;
  void RecalcScrollBars();
  COXCellRange GetVisibleRange() const;
  // The current cell (-1 when none yet).
  int GetCurrentRow() const { return m_model.currentRow; }
  int GetCurrentColumn() const { return m_model.currentColumn; }
  // Draws whole rows from firstRow down while their top lies above the rectangle's bottom;
  // returns how many.
  virtual int DrawRows(CDC* dc, const RECT& rect, int firstRow);

  // Thin calls on the grid's window.
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
  }

  // Horizontal and vertical scrolling: the dialogs that scroll sideways set the first.
  BOOL m_bHorzScroll = TRUE;
  BOOL m_bVertScroll = TRUE;

 protected:
  virtual void OnScrolledToEnd() {}
  // After a column got another width, and after the grid got another font.
  virtual void OnColumnWidthChanged(int) {}
  virtual void OnFontChanged() {}
  virtual BOOL CopyToClipboard() { return TRUE; }
  // Adds the cell to the selection, or removes (and invalidates) it when selected.
  virtual void ToggleCell(int row, int column);
  virtual void DrawCell(int row, int column, CDC* dc, int x, int y);
  virtual CSize GetCellExtent(int row, int column, CDC* dc);
  virtual void SetCellString(int row, int column, const char* text);
  virtual CString GetCellText(int row, int column);
  // In-place typing: nothing switches it on in this system, so these change nothing.
  virtual void DrawEditCell(CDC*) {}
  virtual BOOL BeginEdit(int, int) { return FALSE; }
  virtual void EndEdit(BOOL) {}
  virtual void DrawGrid(CDC* dc, const RECT& rect);

  void ToggleRange(const COXCellRange& range);
  void InvalidateRange(const COXCellRange& range, BOOL withHeaders = TRUE);
  // Selects the grid font and text colour (and, for a printer, screen pixels at 1/96 inch),
  // keeping what they replace for RestoreDC.
  void PrepareDC(CDC* dc);
  void RestoreDC(CDC* dc);
  OxScroll Scroll() const;
  int Margin() const { return m_margin; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) { return DefWindowProc(message, wParam, lParam); }
  void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
  void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
  void ClientToScreen(RECT* rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  void ScrollWindow(int dx, int dy, const RECT* scroll, const RECT* clip) { ::ScrollWindow(m_hWnd, dx, dy, scroll, clip); }
  void GetScrollRange(int bar, int* minimum, int* maximum) const { ::GetScrollRange(m_hWnd, bar, minimum, maximum); }
  void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw) { ::SetScrollRange(m_hWnd, bar, minimum, maximum, redraw); }
  int SetScrollPos(int bar, int position, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, position, redraw); }
  void SetCapture() { ::SetCapture(m_hWnd); }
  void SetFocus() { ::SetFocus(m_hWnd); }
  void LockWindowUpdate() { ::LockWindowUpdate(m_hWnd); }
  static void UnlockWindowUpdate() { ::LockWindowUpdate(nullptr); }
  // The procedure of the "OCTOGRID" windows the grid subclasses.
  WNDPROC* GetSuperWndProcAddr() override;

  OxGridModel m_model;
  CFont m_font;
  int m_margin = 2;
  BOOL m_clippedDrawing = TRUE;
  BOOL m_doubleBuffer = FALSE;
  BOOL m_bodyGridLines = TRUE;
  BOOL m_copyHeaders = TRUE;
  CRect m_client;

 private:
  void Clear() override { ClearSelection(); }
  void Toggle(const COXCellRange& range) override { ToggleRange(range); }
  void SetColour(COLORREF* slot, COLORREF colour, BOOL redraw);
  void InvalidateRangeIn(const COXCellRange& range, BOOL withHeaders, const COXCellRange& visible,
                         const OxScroll& scroll);
  void InvalidateOxRect(const OxRect& r, BOOL erase);
  // The auto-sized width of a column and height of a row: the largest cell extent plus two
  // margins.
  UINT WidestIn(int column, CDC* dc);
  UINT TallestIn(int row, CDC* dc);
  void NotifyParent(int code);

  void OnPaint();
  void PaintTo(HDC target, const RECT& clip);
  void OnSize(int width, int height);
  void OnVScroll(int code, int thumb);
  void OnHScroll(int code, int thumb);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnKeyDown(UINT key, LPARAM keyData);
  void FinishSizing(CPoint point);
  void InvertBar(int position);
  int ThumbPosition(int bar, int thumb) const;
  void FillRect(CDC* dc, const OxRect& r, COLORREF colour);

  COLORREF m_textColour = RGB(0, 0, 0);
  COLORREF m_cellBackground = RGB(255, 255, 255);
  COLORREF m_fixedBackground = RGB(192, 192, 192);
  COLORREF m_selectionBackground = RGB(0, 255, 255);
  COLORREF m_selectionText = RGB(0, 0, 0);
  COLORREF m_background = RGB(192, 192, 192);
  HGDIOBJ m_savedFont = nullptr;
  COLORREF m_savedTextColour = 0;
  int m_barPosition = -1;
  CPoint m_buttonDownPoint, m_lastPoint;
  // Set while ToggleRange or ClearSelection runs: the visible range computed once for them.
  const COXCellRange* m_batchVisible = nullptr;
};

#endif
