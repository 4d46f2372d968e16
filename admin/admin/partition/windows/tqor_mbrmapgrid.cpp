/*
 * Shows a member mapping as a grid and translates between its selection and the entries of the
 * mapping. Row 0 holds the titles, the last row is the "+" row for a new entry, and the rows
 * between are entries, so grid row n is entry n - 1. Setup has to attach the control before the
 * other methods can do anything useful; the selection methods check the window and then feed the
 * editing done through a TQorRegionMapEditor.
 */
#include "tqor_mbrmapgrid.h"

#include <cstdio>

#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_memberselect.h"
#include "tqor_regionmapeditor.h"
#include "tqor_textdialog.h"

namespace {

const UINT kNumberWidth = 30;
const UINT kLastWidth = 610;

bool isNameColumn(unsigned column) {
  return column == TQorMbrMapGrid::kSourceColumn || column == TQorMbrMapGrid::kTargetColumn;
}

}  // namespace

TQorMbrMapGrid::TQorMbrMapGrid() : COXNotifyGrid(2, 4, 1, 1, OXGRID_MSG_CLICK, OXGRID_MSG_SELCHANGE, OXGRID_MSG_ACTIVATE) {}

BOOL TQorMbrMapGrid::Setup(UINT controlId, CWnd* parent, const CString& sourceTitle, const CString& targetTitle) {
  if (!Attach(controlId, parent)) return FALSE;
  // A copy, so the changed height does not reach the environment's shared font. A negative
  // lfHeight asks for a character height, not a cell height.
  LOGFONTA font = *g_qorEnv.GetFont();
  font.lfHeight = -11;
  SetFont(&font, FALSE);
  // A long name wraps in its column: its row grows to show all of it.
  SetFitRowsToText(TRUE);
  RECT client = {};
  ::GetClientRect(m_hWnd, &client);
  // The two name columns share what the number column leaves: a client width of 430 gives (430 -
  // 30) / 2 = 200 each. A window of 30 or less gives 0 and not a negative width.
  const int names = client.right > static_cast<LONG>(kNumberWidth) ? (client.right - static_cast<LONG>(kNumberWidth)) / 2 : 0;
  SetColumnWidth(kNumberColumn, kNumberWidth);
  SetColumnWidth(kSourceColumn, static_cast<UINT>(names));
  SetColumnWidth(kTargetColumn, static_cast<UINT>(names));
  SetColumnWidth(3, kLastWidth);
  SetCenteredText(0, kSourceColumn, sourceTitle, FALSE);
  SetCenteredText(0, kTargetColumn, targetTitle, FALSE);
  return TRUE;
}

void TQorMbrMapGrid::ShowRow(int row, const CString& source, const CString& target, int sourceSet, int targetSet) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", row);
  SetCenteredText(row, kNumberColumn, number, FALSE);
  SetCellText(row, kSourceColumn, sourceSet ? source : TQorRegionMapEditor::nonMemberText, FALSE);
  SetCellText(row, kTargetColumn, targetSet ? target : TQorRegionMapEditor::nonMemberText, FALSE);
}

void TQorMbrMapGrid::ShowNewRow() {
  // With only the title row there is no new-entry row to fill.
  const int row = GetRowCount() - 1;
  if (row < 1) return;
  const CString fresh = tqorLoadString(IDS_TQOR_1179);
  SetCenteredText(row, kNumberColumn, "+", FALSE);
  SetCellText(row, kSourceColumn, fresh, FALSE);
  SetCellText(row, kTargetColumn, fresh, FALSE);
}

// The answers are set before the selection is read, so without a window or selection the caller
// gets nothing to delete, no single cell, and the member tool enabled.
void TQorMbrMapGrid::GetSelectionState(const TQorRegionMapEditor* session, int* canDelete, int* single,
                                       int* canSelectMember) {
  *canDelete = 0;
  *single = 0;
  *canSelectMember = 1;
  CUIntArray columns, rows;
  if (!m_hWnd || !GetSelectedCells(&columns, &rows)) return;
  // With 5 rows, lastRow is 4 and only rows 1 to 3 can be deleted.
  const unsigned lastRow = static_cast<unsigned>(GetRowCount() - 1);
  int names = 0;
  unsigned column = 0;
  for (int i = 0; i < columns.GetSize(); ++i) {
    if (!isNameColumn(columns[i])) continue;
    ++names;
    // Holds the last name cell met; it is used below only when there was exactly one.
    column = columns[i];
    if (rows[i] >= 1 && rows[i] < lastRow) *canDelete = 1;
  }
  if (names == 0) {
    // Only number cells chosen: nothing to edit or empty, and the tool stays at hand.
    return;
  }
  *single = names == 1 ? 1 : 0;
  *canSelectMember = *single && session && session->IsSideConnected(column == kSourceColumn ? 1 : 0) ? 1 : 0;
}

int TQorMbrMapGrid::GetSelectedCell(int* column, int* row, CString& text, int* isSource) {
  text.Empty();
  CUIntArray columns, rows;
  if (!m_hWnd || !GetSelectedCells(&columns, &rows) || columns.GetSize() == 0) return 0;
  // When several cells are selected, the last one in the grid's list counts.
  const int last = static_cast<int>(columns.GetSize()) - 1;
  *column = static_cast<int>(columns[last]);
  *row = static_cast<int>(rows[last]);
  *isSource = *column == kSourceColumn ? 1 : 0;
  // For the title row and the new-entry row the text stays empty, yet the call still succeeds.
  if (*row >= 1 && *row < GetRowCount() - 1 && !GetEntryText(*row - 1, text, *isSource)) text.Empty();
  return 1;
}

void TQorMbrMapGrid::GetSelectedEntries(CDWordArray& indices, CDWordArray& sides) {
  CUIntArray columns, rows;
  if (!m_hWnd || !GetSelectedCells(&columns, &rows)) return;
  const unsigned lastRow = static_cast<unsigned>(GetRowCount() - 1);
  for (int i = 0; i < columns.GetSize(); ++i) {
    if (!isNameColumn(columns[i]) || rows[i] < 1 || rows[i] >= lastRow) continue;
    // The two arrays run in parallel: a selected source cell in row 3 adds index 2 and side 1.
    // With both name cells of a row selected, the same index appears twice, once for each side.
    indices.Add(rows[i] - 1);
    sides.Add(columns[i] == kSourceColumn ? 1 : 0);
  }
}

void TQorMbrMapGrid::ShowEntryRow(int row) {
  ClearSelection();
  // A record may name a row the grid no longer has: nothing is selected then, and never the
  // header or the new-entry row.
  if (row < 1 || row >= GetRowCount() - 1) {
    Invalidate();
    return;
  }
  SelectRow(row);
  ScrollRowToTop(row);
}

// The scroll position counts from the first row below the fixed ones: with one fixed row, row 5 is
// sent as position 4.
void TQorMbrMapGrid::ScrollRowToTop(int row) {
  if (!m_hWnd || row < 1) return;
  ::SendMessageA(m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, row - GetFixedRowCount()), 0);
  Invalidate();
}

void TQorMbrMapGrid::RevealLastRow() {
  if (m_hWnd && !IsCellVisible(GetRowCount() - 1, kSourceColumn)) ::SendMessageA(m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
}

int TQorMbrMapGrid::AskSelectedName(CWnd* owner, TQorRegionMapEditor* session, BOOL memberTool, int* row,
                                    int* isSource, CString& text) {
  int column = 0;
  CString current;
  if (!session || !GetSelectedCell(&column, row, current, isSource)) return 0;
  // The last row is allowed here, unlike for deletion, so that a new entry can be named; its
  // current text is empty.
  if ((column != kSourceColumn && column != kTargetColumn) || *row < 1 || *row > GetRowCount() - 1) return 0;
  TQorCube* cube = session->GetSideCube(*isSource);
  // The member selection needs the side's database active, and the call gives 0 if that fails.
  // Without a cube for the side, or without the member tool, the name is typed in the text dialog
  // instead.
  if (memberTool && cube) return cube->MakeActive() ? DoMemberSelect(current, text, cube->GetContext(), kTQorSelectMember) : 0;
  TQorTextDialog dialog(current, owner, TQorTextDialog::kMemberName);
  if (dialog.DoModal() != IDOK) return 0;
  text = dialog.text;
  return 1;
}
