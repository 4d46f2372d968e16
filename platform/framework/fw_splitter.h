// A splitter: a grid of panes (views or nested splitters) separated by bars the user drags.
// Each row and column has a minimum, an ideal and a current size; the layout shares the
// space out and tracking moves a bar. Both are virtual so that a derived splitter can share
// space and clamp the tracker its own way.
#ifndef QOR_FW_SPLITTER_H
#define QOR_FW_SPLITTER_H

#include <vector>

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
 public:
  struct CRowColInfo {
    int nMinSize;
    int nIdealSize;
    int nCurSize;
  };

  CSplitterWnd() = default;

  // A grid of rows by cols panes (at most 16 each), created empty; the panes come from
  // CreateView or are nested splitters created with IdFromRowCol as their id.
  BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                    UINT id = FW_IDW_PANE_FIRST);
  // Makes the pane's object from its runtime class and its window with the pane's id; the
  // size is the column's ideal width and the row's ideal height.
  virtual BOOL CreateView(int row, int col, const CRuntimeClass* viewClass, SIZE initial);

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  int GetColumnCount() const { return static_cast<int>(m_cols.size()); }
  void GetRowInfo(int row, int& current, int& minimum) const;
  void SetRowInfo(int row, int ideal, int minimum);
  void GetColumnInfo(int col, int& current, int& minimum) const;
  void SetColumnInfo(int col, int ideal, int minimum);
  int GetIdealRowSize(int row) const { return m_rows[row].nIdealSize; }
  int GetIdealColumnSize(int col) const { return m_cols[col].nIdealSize; }
  CWnd* GetPane(int row, int col) const;
  HWND GetPaneWindow(int row, int col) const { return ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)); }
  int IdFromRowCol(int row, int col) const { return FW_IDW_PANE_FIRST + row * 16 + col; }
  // The pane's rectangle in this window's client coordinates.
  RECT GetPaneRect(int row, int col) const;
  // The bar below row (right of column) in client coordinates.
  RECT GetRowBarRect(int row) const;
  RECT GetColumnBarRect(int col) const;

  // Shares the client area out and moves the panes.
  virtual void RecalcLayout();

  // Bar thickness, the gap one bar leaves between two panes, and the border around the
  // panes, in pixels.
  int m_cxSplitter = 7;
  int m_cySplitter = 7;
  int m_cxSplitterGap = 7;
  int m_cySplitterGap = 7;
  int m_cxBorder = 2;
  int m_cyBorder = 2;

 protected:
  // Shares size out among the rows or columns in info, with gap between each two; sets
  // their current sizes. Panes but the last get their ideal size while there is room, the
  // last the rest.
  virtual void LayoutRowCol(std::vector<CRowColInfo>& info, int size, int gap);
  // Moves the tracker of the bar below row (right of column; the other index is -1) to
  // where it may go; tracker is the bar's rectangle in client coordinates. By default the
  // bar stays inside the borders.
  virtual void ClampTracker(int row, int col, RECT& tracker);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  std::vector<CRowColInfo> m_rows;
  std::vector<CRowColInfo> m_cols;

 private:
  void OnPaint();
  BOOL OnSetCursor(UINT hitTest);
  void OnLButtonDown(POINT pt);
  void OnMouseMove(POINT pt);
  void StopTracking(BOOL accept);
  void HitTest(POINT pt, int& row, int& col) const;
  void ShowTracker();

  // While a bar is dragged: which bar(s), where the trackers are, where the mouse took them.
  BOOL m_bTracking = FALSE;
  int m_trackRow = -1;
  int m_trackCol = -1;
  RECT m_rowTracker = {};
  RECT m_colTracker = {};
  POINT m_trackOffset = {};
  BOOL m_trackerShown = FALSE;
};

#endif
