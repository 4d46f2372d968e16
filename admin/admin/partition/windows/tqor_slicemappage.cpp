// The wizard's areas page (TQorSliceMapPage).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "adm_platform.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_memberselect.h"
#include "tqor_regionmapeditor.h"
#include "tqor_textdialog.h"
#include "tqor_wizpages.h"

namespace {

// Edits the partition's areas, a source and a target text in each row, with cell counts beside
// them on request. The session holds the areas; after an edit or a clear, UpdateData refills the
// grid and DisplayData then works out which controls may be used. Column numbers change when the
// counts are switched on or off, so LayOutColumns has to run before cells are written or a
// selection is interpreted. Counts already obtained are kept for each side under the area's text,
// and dropped when that side's database or outline time changes.
const UINT kNumberWidth = 30;
// A count column is its widest text and this much more: the cell's margins of two pixels on
// each side, and room so that the text neither wraps nor touches the column's lines.
const UINT kCountPadding = 10;
const UINT kLastWidth = 600;

}  // namespace

// A count as its cell shows it: whole numbers up to twelve digits as they stand; anything
// longer in exponent form, and a value that is no number as "?", so no count overruns its
// cell or its buffer.
CString tqorCellCountText(double cells) {
  char text[32];
  // This test comes first because comparisons with a NaN are false, which would send it to the
  // exponent form below.
  if (!std::isfinite(cells)) return CString("?");
  // 1500000 is shown as "1500000", while 2500000000000 reaches the limit and becomes "2.50e+12".
  // fabs applies the same limit to negative values.
  if (std::fabs(cells) < 1e12) std::snprintf(text, sizeof text, "%.0f", cells);
  else std::snprintf(text, sizeof text, "%.2e", cells);
  return CString(text);
}

const char* const TQorSliceMapPage::className = "TQorSliceMapPage";

TQorSliceMapPage::TQorSliceMapPage(TQorMCubeWizard* wizard)
    : TQorWizardPage(wizard, IDD_TQOR_WIZ_AREAS),
      grid(1, 6, 1, 1, OXGRID_MSG_CLICK, OXGRID_MSG_SELCHANGE, OXGRID_MSG_ACTIVATE) {}

BOOL TQorSliceMapPage::OnInitDialog() {
  const BOOL result = TQorWizardPage::OnInitDialog();
  sourceTitle = tqorLoadString(IDS_TQOR_11);
  targetTitle = tqorLoadString(IDS_TQOR_12);
  countTitle = tqorLoadString(IDS_TQOR_15);
  if (grid.Attach(IDC_TQOR_AREAS_GRID, this)) {
    // The font description is copied, so the smaller height applies to this grid and leaves the
    // shared font as it is.
    LOGFONTA font = *g_qorEnv.GetFont();
    font.lfHeight = -11;
    grid.SetFont(&font, FALSE);
    // Area texts wrap in their columns: each row is as high as its longest text needs.
    grid.SetFitRowsToText(TRUE);
    // The column numbers are assigned here, and UpdateData writes to them, so this order must
    // stay.
    LayOutColumns();
    UpdateData();
  }
  DisplayData();
  return result;
}

BOOL TQorSliceMapPage::OnSetActive() {
  if (!TQorWizardPage::OnSetActive()) return FALSE;
  // Another page may have changed a side's database: its counts are asked again.
  UpdateData();
  DisplayData();
  return TRUE;
}

void TQorSliceMapPage::LayOutColumns() {
  RECT client = {};
  ::GetClientRect(grid.m_hWnd, &client);
  // The two text columns share what the number and count columns leave. In a client area 430 wide,
  // without counts, 400 remain and each side gets 200; with counts 60 wide, 280 remain and each
  // gets 140.
  const int fixed = static_cast<int>(kNumberWidth + (showCellCounts ? 2 * countWidth_ : 0));
  // A client area narrower than the fixed columns gives 0 here; a negative difference would turn
  // into a huge unsigned width.
  const UINT side = client.right > fixed ? static_cast<UINT>((client.right - fixed) / 2) : 0;
  grid.SetColumnCount(showCellCounts ? 6 : 4);
  numberColumn = 0;
  sourceColumn = 1;
  if (showCellCounts) {
    sourceCountColumn = 2;
    targetColumn = 3;
    targetCountColumn = 4;
  } else {
    // The value -1 marks the count columns as absent, so they must not be used as an index while
    // counts are off.
    sourceCountColumn = targetCountColumn = -1;
    targetColumn = 2;
  }
  grid.SetColumnWidth(numberColumn, kNumberWidth);
  grid.SetColumnWidth(sourceColumn, side);
  grid.SetColumnWidth(targetColumn, side);
  if (showCellCounts) {
    grid.SetColumnWidth(sourceCountColumn, countWidth_);
    grid.SetColumnWidth(targetCountColumn, countWidth_);
  }
  // The last column, after the ones with text, is a wide empty one whose index depends on the
  // layout.
  grid.SetColumnWidth(showCellCounts ? 5 : 3, kLastWidth);
}

// Returns 1 for the source text, 0 for the target text and -1 for a column without an area text.
// Callers test for a negative value before using the result as a side.
int TQorSliceMapPage::SideOfColumn(int column) const {
  if (column == sourceColumn) return 1;
  if (column == targetColumn) return 0;
  return -1;
}

void TQorSliceMapPage::KeepCountsOf(TQorCube* cube, int isSource) {
  char time[16];
  std::snprintf(time, sizeof time, "%u", static_cast<unsigned>(cube->GetOutlineTime()));
  // The path and the outline time together name what the counts were made on. The newline keeps
  // them apart: without it, path "db1" with time 23 and path "db12" with time 3 would look the
  // same.
  const std::string owner = std::string(static_cast<const char*>(cube->GetPath())) + "\n" + time;
  const int side = isSource ? 1 : 0;
  if (countedOn_[side] == owner) return;
  counted_[side].clear();
  countedOn_[side] = owner;
}

void TQorSliceMapPage::WriteCount(int row, int area, const CString& spec, int isSource) {
  TQorRegionMapEditor* session = Editor();
  std::map<std::string, double>& known = counted_[isSource ? 1 : 0];
  // The key is the area's text and not its row, so a count survives when rows move, and two rows
  // with the same text on one side need a single successful request.
  const std::string key(static_cast<const char*>(spec));
  auto found = known.find(key);
  double cells = 0;
  if (found != known.end()) {
    cells = found->second;
  } else {
    int counted;
    {
      AdmWaitCursor wait;
      counted = session->GetAreaCellCount(area, &cells, isSource);
    }
    // A refused count is asked again next time; its cell stays empty.
    if (!counted) return;
    known.emplace(key, cells);
  }
  grid.SetRightAlignedText(row, isSource ? sourceCountColumn : targetCountColumn, tqorCellCountText(cells), FALSE);
}

void TQorSliceMapPage::UpdateData() {
  TQorRegionMapEditor* session = Editor();
  if (!grid.m_hWnd || !session) return;
  const int areas = session->GetAreaCount();
  grid.ClearSelection();
  grid.ClearBodyCells();
  // Two more rows than areas: the header at 0 and the new-entry row at the end. Three areas give
  // rows 0 to 4.
  grid.SetRowCount(areas + 2);
  grid.SetCenteredText(0, sourceColumn, sourceTitle, FALSE);
  grid.SetCenteredText(0, targetColumn, targetTitle, FALSE);

  // A side is marked here once access to its cube has been granted; counts are requested for
  // marked sides alone.
  int countSide[2] = {0, 0};
  if (showCellCounts) {
    grid.SetCenteredText(0, sourceCountColumn, countTitle, FALSE);
    grid.SetCenteredText(0, targetCountColumn, countTitle, FALSE);
    for (int isSource = 1; isSource >= 0; --isSource) {
      TQorCube* cube = session->GetSideCube(isSource);
      if (!cube) continue;
      const int access = cube->CheckAccess(this, className, "UpdateData");
      // Unknown access stops the whole fill, leaving the headings above blank rows. A refusal just
      // leaves that side's counts empty, and the areas are still listed.
      if (access == TQOR_ACCESS_UNKNOWN) {
        grid.Invalidate();
        return;
      }
      if (access != TQOR_ACCESS_GRANTED) continue;
      countSide[isSource] = 1;
      KeepCountsOf(cube, isSource);
    }
  }

  const CString none = TQorRegionMapEditor::nonMemberText;
  for (int area = 0; area < areas; ++area) {
    const int row = area + 1;
    char number[16];
    std::snprintf(number, sizeof number, "%d", row);
    grid.SetCenteredText(row, numberColumn, number, FALSE);
    for (int isSource = 1; isSource >= 0; --isSource) {
      CString spec;
      session->GetAreaSpec(area, spec, isSource);
      // An empty side shows the non-member text in the grid alone; the session still holds an
      // empty string, and no count is requested for it.
      grid.SetCellText(row, isSource ? sourceColumn : targetColumn, spec.IsEmpty() ? none : spec, FALSE);
      if (countSide[isSource] && !spec.IsEmpty()) WriteCount(row, area, spec, isSource);
    }
  }

  const int last = areas + 1;
  const CString fresh = tqorLoadString(IDS_TQOR_1179);
  grid.SetCenteredText(last, numberColumn, "+", FALSE);
  grid.SetCellText(last, sourceColumn, fresh, FALSE);
  grid.SetCellText(last, targetColumn, fresh, FALSE);
  if (showCellCounts) {
    grid.SetCellText(last, sourceCountColumn, fresh, FALSE);
    grid.SetCellText(last, targetCountColumn, fresh, FALSE);
    // The count columns grow to their widest text (title, counts, new-entry text), both
    // alike so that the two sides stay as wide; they do not shrink while the counts are on.
    const int widest = std::max(grid.GetWidestText(sourceCountColumn), grid.GetWidestText(targetCountColumn));
    const UINT wanted = static_cast<UINT>(widest) + kCountPadding;
    // A widest text of 52 pixels asks for 62. Laying out again is needed because wider count
    // columns leave less room for the two area columns.
    if (wanted > countWidth_) {
      countWidth_ = wanted;
      LayOutColumns();
    }
  }
  grid.RecalcScrollBars();
  grid.Invalidate();
}

void TQorSliceMapPage::DisplayData() {
  TQorRegionMapEditor* session = Editor();
  const bool connected = session && session->IsSideConnected(1) && session->IsSideConnected(0);
  // Counts and the member tool need both databases, so losing one connection switches both off
  // here, whatever the user had chosen.
  if (!connected) {
    showCellCounts = 0;
    ::CheckDlgButton(m_hWnd, IDC_TQOR_AREAS_MEMBER_TOOL, BST_UNCHECKED);
  }
  ::CheckDlgButton(m_hWnd, IDC_TQOR_AREAS_CELL_COUNTS, showCellCounts ? BST_CHECKED : BST_UNCHECKED);
  // Switching the counts off above leaves the grid with the old number of columns. It is laid out
  // and refilled before the selection is read, since column numbers would otherwise be taken from
  // the wrong layout.
  if (grid.m_hWnd && (showCellCounts ? 6 : 4) != grid.GetColumnCount()) {
    LayOutColumns();
    UpdateData();
  }

  int specs = 0;
  bool deletable = false;
  CUIntArray columns, rows;
  if (grid.m_hWnd && grid.GetSelectedCells(&columns, &rows)) {
    const int lastRow = grid.GetRowCount() - 1;
    for (int i = 0; i < columns.GetSize(); ++i) {
      if (SideOfColumn(static_cast<int>(columns[i])) < 0) continue;
      const int row = static_cast<int>(rows[i]);
      if (row < 1) continue;
      // Selected cells count here only if they hold an area text or are the new-entry cells for
      // one. A full area row gives 2, so it can be cleared but not edited; a single new-entry cell
      // gives 1 and can be edited but not cleared.
      ++specs;
      if (row < lastRow) deletable = true;
    }
  }
  ::EnableWindow(GetDlgItem(IDC_TQOR_AREAS_CLEAR), deletable);
  ::EnableWindow(GetDlgItem(IDC_TQOR_AREAS_EDIT), specs == 1);
  ::EnableWindow(GetDlgItem(IDC_TQOR_AREAS_MEMBER_TOOL), connected);
  ::EnableWindow(GetDlgItem(IDC_TQOR_AREAS_CELL_COUNTS), connected);
}

void TQorSliceMapPage::ShowHelp() { tqorConsole().showHelp(TQOR_HELP_WIZ_AREAS); }

void TQorSliceMapPage::ShowMessage(const PartitionValidateMessage* record) {
  if (!grid.m_hWnd) return;
  grid.ClearSelection();
  if (!record) return;
  // Only rows of areas are chosen: a record naming a row the grid does not have (or the
  // header) selects nothing there.
  const int lastArea = grid.GetRowCount() - 2;
  auto inside = [lastArea](uint32_t row) { return row >= 1 && row <= static_cast<uint32_t>(lastArea); };
  const uint32_t first = record->row;
  switch (record->category) {
    case QOR_PARTITION_CHECK_AREA:
    case QOR_PARTITION_CHECK_CELLS:
      if (inside(first)) grid.SelectRow(static_cast<int>(first));
      break;
    case QOR_PARTITION_CHECK_OVERLAP:
      if (inside(first)) grid.SelectRow(static_cast<int>(first));
      // The second row is selected just when it differs from the first, so a record naming one row
      // twice selects it once.
      if (inside(record->secondRow) && record->secondRow != first) grid.SelectRow(static_cast<int>(record->secondRow));
      break;
    default:
      // Other categories point to no area row, so the selection stays cleared and nothing is
      // scrolled.
      grid.Invalidate();
      return;
  }
  // The scroll position counts body rows from 0, so the first area, row 1, is position 0.
  if (inside(first)) ::SendMessageA(grid.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, first - 1), 0);
  grid.Invalidate();
  DisplayData();
}

void TQorSliceMapPage::OnEdit() {
  TQorRegionMapEditor* session = Editor();
  CUIntArray columns, rows;
  if (!session || !grid.GetSelectedCells(&columns, &rows) || columns.GetSize() == 0) return;
  // The first selected cell decides what is edited. A double click arrives without the Edit
  // button's check for a single cell, so side and row are tested again here.
  const int isSource = SideOfColumn(static_cast<int>(columns[0]));
  const int row = static_cast<int>(rows[0]);
  const int lastRow = grid.GetRowCount() - 1;
  if (isSource < 0 || row < 1 || row > lastRow) return;

  CString current;
  if (row < lastRow) session->GetAreaSpec(row - 1, current, isSource);
  CString text;
  int use = 0;
  // The member selection opens for an empty text alone. An area that already has a text goes to
  // the text dialog even when the tool is switched on.
  if (::IsDlgButtonChecked(m_hWnd, IDC_TQOR_AREAS_MEMBER_TOOL) == BST_CHECKED && current.IsEmpty()) {
    TQorCube* cube = session->GetSideCube(isSource);
    QORHCTX context = TQorEnv::LocalContext();
    // The side's own context is used when its cube can be made active; otherwise the selection
    // runs with the local context.
    if (cube && cube->MakeActive()) context = cube->GetContext();
    use = DoMemberSelect(current, text, context, kTQorSelectArea);
  } else {
    TQorTextDialog dialog(current, this, TQorTextDialog::kAreaDefinition);
    if (dialog.DoModal() == IDOK) {
      text = dialog.text;
      use = 1;
    }
  }
  // Cancelling leaves use at 0 and the session unchanged. Confirming an empty text in the text
  // dialog is still passed on.
  if (!use) return;
  // For the new-entry row this index equals the present number of areas, one past the last.
  session->SetAreaSpec(row - 1, text, isSource);
  UpdateData();
  DisplayData();
  // row and lastRow date from before the refill, so equality means the new-entry row was filled.
  // Its successor may lie below the visible part, and the grid then scrolls down one line.
  if (row == lastRow && !grid.IsCellVisible(grid.GetRowCount() - 1, sourceColumn))
    ::SendMessageA(grid.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
}

void TQorSliceMapPage::OnClear() {
  TQorRegionMapEditor* session = Editor();
  CUIntArray columns, rows;
  if (!session || !grid.GetSelectedCells(&columns, &rows)) return;
  CDWordArray indices, sides;
  const unsigned lastRow = static_cast<unsigned>(grid.GetRowCount() - 1);
  for (int i = 0; i < columns.GetSize(); ++i) {
    const int isSource = SideOfColumn(static_cast<int>(columns[i]));
    // Columns without an area text, the header and the new-entry row are skipped, as there is
    // nothing in the session to clear for them.
    if (isSource < 0 || rows[i] < 1 || rows[i] >= lastRow) continue;
    // indices and sides grow together, so entry i of both describes the same cell; the row becomes
    // a zero-based area index.
    indices.Add(rows[i] - 1);
    sides.Add(static_cast<DWORD>(isSource));
  }
  if (indices.GetSize() == 0) return;
  session->ClearAreaSpecs(indices, sides);
  UpdateData();
  DisplayData();
}

void TQorSliceMapPage::OnCellCounts() {
  showCellCounts = showCellCounts ? 0 : 1;
  // Counts are asked afresh each time they are turned on, and their columns sized afresh.
  counted_[0].clear();
  counted_[1].clear();
  countWidth_ = 0;
  // This sets the column numbers for the new state, with count columns still 0 wide. UpdateData
  // then writes the texts, measures them and lays the columns out again at their real width.
  LayOutColumns();
  UpdateData();
  // Comes last because it can still switch the counts off again when a side is not connected.
  DisplayData();
}

LRESULT TQorSliceMapPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case OXGRID_MSG_CLICK:
    case OXGRID_MSG_SELCHANGE:
      DisplayData();
      return 0;
    case OXGRID_MSG_ACTIVATE:
      OnEdit();
      return 0;
    case WM_COMMAND:
      // Notifications other than clicks leave the switch and reach the base page, as do clicks on
      // controls not listed below.
      if (HIWORD(wParam) != BN_CLICKED) break;
      switch (LOWORD(wParam)) {
        case IDC_TQOR_AREAS_EDIT: OnEdit(); return 0;
        case IDC_TQOR_AREAS_CLEAR: OnClear(); return 0;
        case IDC_TQOR_AREAS_CELL_COUNTS: OnCellCounts(); return 0;
      }
      break;
  }
  return TQorWizardPage::WindowProc(message, wParam, lParam);
}
