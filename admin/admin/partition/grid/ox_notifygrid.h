// The grid every partition dialog holds: a cell grid set up as the dialogs show theirs
// (double buffering, no sideways scrolling, no body grid lines, the system's highlight
// colours) that posts three messages of the owner's choosing to its parent, after its own
// WM_COMMAND notifications, and offers the dialogs' row operations.
#ifndef QOR_OX_NOTIFYGRID_H
#define QOR_OX_NOTIFYGRID_H

#include "ox_cellgrid.h"

// The messages the partition dialogs give their grids.
#define OXGRID_MSG_CLICK 32772
#define OXGRID_MSG_SELCHANGE 32773
#define OXGRID_MSG_ACTIVATE 32774

class COXNotifyGrid : public COXCellGrid {
 public:
  // Each message is posted with wParam 0 and lParam the grid object.
  COXNotifyGrid(int rows, int columns, int fixedRows, int fixedColumns, UINT clickMessage = OXGRID_MSG_CLICK,
                UINT selectionMessage = OXGRID_MSG_SELCHANGE, UINT activateMessage = OXGRID_MSG_ACTIVATE);

  // Selects the row over all its columns, or unselects it when its cells were selected.
  void SelectRow(int row);
  void AddRows(int count) { SetRowCount(GetRowCount() + count); }
  // Drops a body row: its cells move to the end and go with the last row. Heights stay,
  // unless the rows fit their cells.
  void DeleteRow(int row);
  // Every body cell becomes an empty text cell; the selection is cleared.
  void ClearBody();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Post(UINT message);
  // A double-click activates one selected body row (row mode) or one selected body cell.
  bool ActivatesOnDoubleClick() const;

  UINT m_clickMessage, m_selectionMessage, m_activateMessage;
};

#endif
