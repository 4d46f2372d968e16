// Commands 231 and 232: the replicate-data dialog over the replicated partitions in which the
// active server browser's database is the source (to its targets) or the target (from its
// sources).
#include "tqor_replication.h"

#include "adm_entry.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_dialogs.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_mcubebrowser.h"
#include "tqor_regionmap.h"
#include "tqor_syncstatus.h"

namespace {

// Lets the user choose replicated partitions of one database and starts their replication.
// admReplicateData reads the partitions of the active database into a list of region maps, and
// keeps that list and a reference on the cube until the modal dialog is gone. The dialog ties grid
// row n to list position n - 1: FillGrid writes the rows in list order, and OnReplicate turns
// selected rows back into maps. The list must therefore keep its order and length while the dialog
// is open.
const UINT kColumnWidths[] = {20, 220, 220, 220, 500};

HINSTANCE programModule() { return *tqorConsole().programModule; }

// A time that is not known gives a fixed text, so an unset 0 does not show up as a date.
CString timeText(int known, uint32_t time) {
  if (!known) return tqorLoadString(IDS_TQOR_1121);
  CString text;
  TQorMCubeBrowser::FormatTime(time, text);
  return text;
}

}  // namespace

const char* const TQorReplication::className = "TQorReplication";

void admReplicateData(HWND frame, int direction) {
  static const char kMethod[] = "admReplicateData";
  admTraceCall("admReplicateData %d", direction);
  TQorCube* cube = g_qorEnv.GetActiveDatabase(kMethod);
  if (!cube) return;

  CPtrList maps;
  // A nonzero direction asks for partitions where this database is the source (1), zero for those
  // where it is the target (2). The argument has to be 0 or 1, since the dialog below compares it
  // with exactly 1.
  const PartitionListQuery query = {QOR_PARTITION_REPLICATED, static_cast<uint16_t>(direction ? 1 : 2), 3};
  int listed;
  {
    AdmWaitCursor wait;
    listed = cube->GetPartitionList(&maps, query);
  }
  if (!listed) return;
  // An empty list is reported with a message for its direction, and no dialog opens.
  if (maps.IsEmpty()) {
    TQorError(direction ? 37 : 36, "", kMethod, "");
    return;
  }
  // A modal dialog keeps dispatching messages, so this reference keeps the cube alive whatever
  // else lets go of it meanwhile.
  cube->AddRef();
  {
    TQorReplication dialog(cube, direction == 1, &maps, frame ? CWnd::FromHandle(frame) : nullptr);
    dialog.DoModal();
  }
  // The inner block has destroyed the dialog by now. That has to come before this release and the
  // deletion of the maps, because the dialog holds plain pointers to both.
  cube->Release();
  // GetNext hands back the current entry and moves pos on, so deleting the map does not disturb
  // the walk. A CPtrList does not delete what its entries point to.
  for (POSITION pos = maps.GetHeadPosition(); pos;) delete static_cast<TQorRegionMap*>(maps.GetNext(pos));
  maps.RemoveAll();
}

TQorReplication::TQorReplication(TQorCube* cube, BOOL toTargets, CPtrList* regionMaps, CWnd* parent)
    : CDialog(IDD_TQOR_REPLICATION, parent, programModule()),
      replicationMode(toTargets ? kToTargets : kFromSources),
      grid(1, 5, 1, 0, OXGRID_MSG_CLICK, OXGRID_MSG_SELCHANGE, OXGRID_MSG_ACTIVATE),
      cube(cube),
      regionMaps(regionMaps) {}

BOOL TQorReplication::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!grid.Attach(IDC_TQOR_REPL_GRID, this)) return FALSE;
  grid.SetSelectionMode(1);
  grid.m_bHorzScroll = TRUE;
  for (int column = 0; column < 5; ++column) grid.SetColumnWidth(column, kColumnWidths[column]);
  grid.SetFont(g_qorEnv.GetFont(), FALSE);

  const bool toTargets = replicationMode == kToTargets;
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_REPL_ROLE, tqorLoadString(toTargets ? IDS_TQOR_1024 : IDS_TQOR_1025));
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_REPL_PATH, cube ? cube->GetPath() : CString());

  // The partner has the opposite role to the database named above the grid, so the two texts are
  // swapped compared with IDC_TQOR_REPL_ROLE.
  grid.SetCenteredText(0, partnerColumn, tqorLoadString(toTargets ? IDS_TQOR_1025 : IDS_TQOR_1024), FALSE);
  grid.SetCenteredText(0, sourceTimeColumn, tqorLoadString(IDS_TQOR_1026), FALSE);
  grid.SetCenteredText(0, targetTimeColumn, tqorLoadString(IDS_TQOR_1027), FALSE);
  grid.SetCenteredText(0, inStepColumn, tqorLoadString(IDS_TQOR_1073), FALSE);

  ::CheckRadioButton(m_hWnd, IDC_TQOR_REPL_ALL_CELLS, IDC_TQOR_REPL_CHANGED_CELLS,
                     onlyChanged ? IDC_TQOR_REPL_CHANGED_CELLS : IDC_TQOR_REPL_ALL_CELLS);
  // FillGrid comes first because it selects the rows, and UpdateReplicateButton bases its answer
  // on that selection.
  FillGrid();
  UpdateReplicateButton();
  tqorCentreOverParent(m_hWnd);
  return TRUE;
}

void TQorReplication::FillRow(int row, TQorRegionMap* map) {
  const bool toTargets = replicationMode == kToTargets;
  CString partner;
  // The partner is the target half (1) when replicating to targets and the source half (0)
  // otherwise.
  map->GetRegionPath(partner, toTargets ? 1 : 0);
  grid.SetCellText(row, partnerColumn, partner, FALSE);

  uint32_t sourceData = 0, targetData = 0, sourceOutline = 0, targetOutline = 0;
  int sourceFound = 0, targetFound = 0;
  int known;
  {
    AdmWaitCursor wait;
    known = map->GetSyncStatus(&sourceData, &targetData, &sourceOutline, &targetOutline, &sourceFound, &targetFound);
  }
  // A side's time is shown when the status call succeeded and that side was found, so one time can
  // appear while the other is unknown.
  grid.SetCellText(row, sourceTimeColumn, timeText(known && sourceFound, sourceData), FALSE);
  grid.SetCellText(row, targetTimeColumn, timeText(known && targetFound, targetData), FALSE);
  UINT inStep = IDS_TQOR_1028;
  // The answer needs both times. Source 1000 and target 900 give IDS_TQOR_1114, while equal times
  // or a newer target give IDS_TQOR_1113. The outline times are fetched but have no part in it.
  if (known && sourceFound && targetFound) inStep = sourceData > targetData ? IDS_TQOR_1114 : IDS_TQOR_1113;
  grid.SetCellText(row, inStepColumn, tqorLoadString(inStep), FALSE);
}

void TQorReplication::FillGrid() {
  grid.ClearSelection();
  // Shrinking to the header first removes the old rows, so without a list the grid is left with
  // its header alone.
  grid.SetRowCount(1);
  if (!regionMaps) return;
  // Each database's partition list is read once for the whole fill, not twice per row.
  TQorSyncStatusCache lists;
  // The header takes row 0, so three maps give four rows, with the maps in rows 1 to 3.
  const int rows = static_cast<int>(regionMaps->GetCount()) + 1;
  grid.SetRowCount(rows);
  int row = 0;
  for (POSITION pos = regionMaps->GetHeadPosition(); pos;) {
    TQorRegionMap* map = static_cast<TQorRegionMap*>(regionMaps->GetNext(pos));
    // A null entry still uses up a row. Skipping it would shift the later rows against their list
    // positions, and OnReplicate would then pick the wrong maps.
    if (map) FillRow(++row, map);
    else ++row;
  }
  grid.AutoSizeRows();
  grid.AutoSizeColumns();
  // Never narrower than their usual texts: a partner path and a whole time stay on one line.
  const UINT least[4] = {50, 220, 170, 170};
  for (int column = 0; column < 4; ++column)
    if (grid.GetColumnWidth(column) < least[column]) grid.SetColumnWidth(column, least[column]);
  // No text is written to the fifth column, so it gets its fixed width again after the automatic
  // sizing.
  grid.SetColumnWidth(4, 500);
  // Every partition is chosen when the dialog opens.
  for (row = 1; row < rows; ++row) grid.SelectRow(row);
  grid.Invalidate();
}

void TQorReplication::UpdateReplicateButton() {
  CUIntArray rows;
  bool any = false;
  // The header row and the zeros that can end the selected list do not count, so one body row is
  // needed to enable the button.
  if (grid.m_hWnd && grid.GetSelectedRows(&rows))
    for (int i = 0; i < rows.GetSize() && !any; ++i) any = rows[i] >= 1 && static_cast<int>(rows[i]) < grid.GetRowCount();
  ::EnableWindow(GetDlgItem(IDC_TQOR_REPL_REPLICATE), any);
}

void TQorReplication::OnReplicate() {
  static const char kMethod[] = "OnReplicate";
  if (!cube || !regionMaps) return;
  CPtrList chosen;
  CUIntArray rows;
  grid.GetSelectedRows(&rows);
  for (int i = 0; i < rows.GetSize(); ++i) {
    // Only body rows stand for a partition: the header row and the zeros GetSelectedRows can
    // end with are no index into the list.
    const int row = static_cast<int>(rows[i]);
    if (row < 1) continue;
    // FindIndex counts from 0, so row 1 is the first map. An index beyond the end gives null, and
    // the row is passed over.
    POSITION pos = regionMaps->FindIndex(row - 1);
    if (pos) chosen.AddTail(regionMaps->GetAt(pos));
  }
  if (chosen.IsEmpty()) return;
  onlyChanged = ::IsDlgButtonChecked(m_hWnd, IDC_TQOR_REPL_CHANGED_CELLS) == BST_CHECKED ? 1 : 0;
  // The first failure means that the start was refused and is reported as error 29. Once started,
  // the dialog closes only if WaitForServer succeeds; otherwise it stays open with its selection.
  if (cube->ReplicateShRgn(&chosen, replicationMode == kToTargets, static_cast<BYTE>(onlyChanged))) {
    if (cube->WaitForServer(17)) EndDialog(IDOK);
  } else {
    TQorError(29, className, kMethod, cube->GetPath());
  }
  // This empties the list of pointers alone; the maps still belong to the caller's list.
  chosen.RemoveAll();
}

LRESULT TQorReplication::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case OXGRID_MSG_SELCHANGE:
      UpdateReplicateButton();
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) break;
      switch (LOWORD(wParam)) {
        case IDC_TQOR_REPL_REPLICATE: OnReplicate(); return 0;
        case IDC_TQOR_REPL_HELP: tqorConsole().showHelp(TQOR_HELP_REPLICATION); return 0;
      }
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
