/*
 * Turns input on the grid into messages for the parent window. The cell grid handles each mouse or
 * key message first and the post follows, so the selection and current cell are already updated
 * when the parent reads them. The row operations work on the inherited cell store and selection
 * and post nothing themselves.
 */
#include "ox_notifygrid.h"

COXNotifyGrid::COXNotifyGrid(int rows, int columns, int fixedRows, int fixedColumns, UINT clickMessage,
                             UINT selectionMessage, UINT activateMessage)
    : COXCellGrid(rows, columns, fixedRows, fixedColumns),
      m_clickMessage(clickMessage),
      m_selectionMessage(selectionMessage),
      m_activateMessage(activateMessage) {
  SetDoubleBuffer(TRUE);
  m_bHorzScroll = FALSE;
  SetBodyGridLines(FALSE, FALSE);
  SetSelectionBackground(GetSysColor(COLOR_HIGHLIGHT), FALSE);
  SetSelectionText(GetSysColor(COLOR_HIGHLIGHTTEXT), FALSE);
}

void COXNotifyGrid::Post(UINT message) {
  // Without a parent the message is dropped. The parent gets a bare pointer, so the grid must
  // outlive messages still queued.
  HWND parent = ::GetParent(m_hWnd);
  if (parent) ::PostMessageA(parent, message, 0, reinterpret_cast<LPARAM>(this));
}

LRESULT COXNotifyGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      const LRESULT result = COXCellGrid::WindowProc(message, wParam, lParam);
      Post(m_clickMessage);
      return result;
    }
    case WM_LBUTTONUP: {
      const LRESULT result = COXCellGrid::WindowProc(message, wParam, lParam);
      Post(m_selectionMessage);
      return result;
    }
    case WM_KEYDOWN: {
      // Taken before the base class can move the current cell; a key that leaves it in place posts
      // nothing.
      const int row = GetCurrentRow(), column = GetCurrentColumn();
      const LRESULT result = COXCellGrid::WindowProc(message, wParam, lParam);
      if (row != GetCurrentRow() || column != GetCurrentColumn()) Post(m_selectionMessage);
      return result;
    }
    case WM_LBUTTONDBLCLK: {
      const LRESULT result = COXCellGrid::WindowProc(message, wParam, lParam);
      if (ActivatesOnDoubleClick()) Post(m_activateMessage);
      return result;
    }
  }
  return COXCellGrid::WindowProc(message, wParam, lParam);
}

bool COXNotifyGrid::ActivatesOnDoubleClick() const {
  const OxCellList& selection = m_model.Selection();
  // Must precede the dereference of begin() below.
  if (selection.Count() == 0) return false;
  const OxCell first = *selection.begin();
  if (GetSelectionMode() == 1) {
    // Cells (3,0) to (3,3) activate; adding (4,0) does not.
    for (const OxCell& cell : selection)
      if (cell.row != first.row) return false;
    return first.row != 0;
  }
  return selection.Count() == 1 && first.row >= GetFixedRowCount() && first.column >= GetFixedColumnCount();
}

void COXNotifyGrid::SelectRow(int row) {
  // Without columns the range would end at column -1.
  if (row < 0 || row >= GetRowCount() || GetColumnCount() == 0) return;
  ToggleRange(COXCellRange(row, 0, row, GetColumnCount() - 1));
}

void COXNotifyGrid::DeleteRow(int row) {
  if (row < GetFixedRowCount() || row >= GetRowCount()) return;
  // Deleting row 2 of 5 swaps 2 with 3, then 3 with 4, leaving it last for SetRowCount to drop.
  for (int r = row; r + 1 < GetRowCount(); ++r) m_store.SwapRows(r, r + 1);
  SetRowCount(GetRowCount() - 1);
  if (FitRows(row, GetRowCount() - 1) && m_hWnd) RecalcScrollBars();
}

void COXNotifyGrid::ClearBody() {
  for (int r = GetFixedRowCount(); r < GetRowCount(); ++r)
    for (int c = GetFixedColumnCount(); c < GetColumnCount(); ++c) SetCellText(r, c, "", TRUE);
  ClearSelection();
}
