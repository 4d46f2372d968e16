// The filter editor's grid: its calls bound by ordinal, its layout, the cells read and
// written as texts, and the insertion of a picked text at the remembered caret.
#ifndef SEC_FILTER_GRID_H
#define SEC_FILTER_GRID_H

#include <windows.h>

#include <string>

#include "sec_state.h"
#include "ss32d25.h"

// Column 1 holds the row's access, column 2 its member-set text.
enum { SEC_FILTER_ACCESS_COLUMN = 1, SEC_FILTER_SPEC_COLUMN = 2 };

struct SecFilterGridCalls {
  GridSetBoolOptionFn setBoolOption = nullptr;
  GridSetCountFn setColumnCount = nullptr;
  GridSetCountFn setRowCount = nullptr;
  GridGetCountFn getRowCount = nullptr;
  GridBuildEditTypeFn buildEditType = nullptr;
  GridBuildComboTypeFn buildComboType = nullptr;
  GridSetCellTypeFn setCellType = nullptr;
  GridSetWidthCharsFn setColumnWidthChars = nullptr;
  GridPixelsToWidthFn pixelsToWidth = nullptr;
  GridSetCellTextFn setCellText = nullptr;
  GridGetCellTextFn getCellText = nullptr;
  GridGetCellTextLengthFn getCellTextLength = nullptr;
  GridGetActiveCellFn getActiveCell = nullptr;
  GridSetActiveCellFn setActiveCell = nullptr;
  GridSetCountFn deleteRow = nullptr;
  GridSetPairFn setSelection = nullptr;
  GridGetPairFn getSelection = nullptr;
  GridReplaceSelectionFn replaceSelection = nullptr;
};
// Bound once from the grid library; every call is null when it cannot be loaded.
const SecFilterGridCalls& secFilterGrid();

// A string of the security library.
std::string secFilterString(int id);

// Columns, cell types, widths, headers and options of the editor's grid with rows rows.
void secFilterSetUpGrid(HWND grid, int rows);
int secFilterRowCount(HWND grid);
std::string secFilterCellText(HWND grid, int column, int row);
void secFilterSetCell(HWND grid, int column, int row, const char* text);
// The access shown for a level (read, write, or none for any other value), and the level a
// shown text stands for (0 for anything but read and write).
std::string secFilterAccessText(uint16_t access);
uint16_t secFilterAccessValue(const std::string& text);

// Puts text at the caret the grid had in the member cell when it last lost the focus, or
// makes it the whole cell when the cell is not being edited. Nothing happens unless the
// active cell is in the member column.
void secFilterInsertText(HWND dlg, SecDialogState* state, const std::string& text);

#endif
