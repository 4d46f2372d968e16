// TSpread: the grid window the class-based administration dialogs create or attach, fill row
// by row and size; it tells its parent of up and down arrow keys with ADM_SPREAD_ARROWMOVED.
#ifndef ADM_SPREAD_H
#define ADM_SPREAD_H

#include <windows.h>

#include "framework.h"
#include "ss32d25.h"

// Posted (no parameters) to the parent on every up or down arrow key, before the grid moves.
#define ADM_SPREAD_ARROWMOVED 1294

// The grid calls TSpread makes, bound by ordinal from the library that owns the grid class;
// a test may put recording calls in their place.
struct TSpreadCalls {
  GridSetCellTextFn setCellText = nullptr;
  GridSetCountFn setColumnCount = nullptr;
  GridGetCountFn getColumnCount = nullptr;
  GridSetCountFn setRowCount = nullptr;
  GridGetCountFn getRowCount = nullptr;
  GridSetCountFn deleteRow = nullptr;
  GridSetFontFn setFont = nullptr;
  GridLockCellsFn lockCells = nullptr;
  GridSetSizeFn setColumnWidth = nullptr;
  GridGetSizeFn getColumnWidth = nullptr;
  GridGetClientRectFn getClientRect = nullptr;
  GridSetBoolOptionFn setBoolOption = nullptr;
};
TSpreadCalls& tspreadCalls();

class TSpread : public CWnd {
  DECLARE_DYNAMIC(TSpread)

 public:
  TSpread();
  ~TSpread() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetColumnCount(int n);
  // Sets the number of rows (0 empties the grid; the header row stays).
  void SetRowCount(int n);
  BOOL SetCellText(int column, int row, const char* text, BYTE lock);
  int AddRow(BYTE lock);
  BOOL DeleteRow(int row);
  LRESULT SetFont(CFont* font);
  BOOL SetRowFont(CFont* font, int row);
  // One of the grid's on/off options (GRID_OPT_*).
  BOOL SetBoolOption(int option, BOOL value);
  void FitColumnsToText();
  void SpreadColumns();

  WNDPROC* GetSuperWndProcAddr() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

  BYTE autoDelete;
  CFont* font;
  // Longest text written per column through SetCellText (entry 0: column 1).
  int* columnTextLengths;
  // Entries in columnTextLengths: the count given to SetColumnCount.
  int columnTextCount;
};

#endif
