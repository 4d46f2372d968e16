// The wizard's mappings page (TQorMemberMapPage) and its import command.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adm_platform.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_mbrmapimport.h"
#include "tqor_memberselect.h"
#include "tqor_regionmapeditor.h"
#include "tqor_slcmbrdialog.h"
#include "tqor_textdialog.h"
#include "tqor_wizpages.h"

namespace tqor_membermappage {

// Rejected lines named in the box; a longer list goes to a file beside the import file.
const int kShownLines = 10;

// Every rejected line number, one a line; 1 when the file was written whole.
int writeRejectedList(const std::string& path, const CDWordArray& rejected) {
  // Binary mode keeps the "\r\n" below as written; text mode would turn it into "\r\r\n".
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  bool written = true;
  for (int i = 0; i < rejected.GetSize() && written; ++i)
    written = std::fprintf(file, "%lu\r\n", static_cast<unsigned long>(rejected[i])) > 0;
  // fclose comes first in the condition so that the file is closed even after a failed write. Its
  // result counts too, since buffered data may only reach the disk here.
  return std::fclose(file) == 0 && written ? 1 : 0;
}

// The detail of the rejected-lines report: each number followed by ", "; past the first
// kShownLines, the total and the file that lists them all.
CString rejectedDetail(const CString& importPath, const CDWordArray& rejected) {
  std::string detail;
  const int total = static_cast<int>(rejected.GetSize());
  // With 12 rejected lines the first ten numbers are listed here, and the block below adds the
  // total 12 and the name of the list file.
  for (int i = 0; i < total && i < kShownLines; ++i) {
    char number[16];
    // The longest 32-bit number has 10 digits; with the comma, the blank and the terminator that
    // is 13 of the 16 characters.
    std::snprintf(number, sizeof number, "%lu, ", static_cast<unsigned long>(rejected[i]));
    detail += number;
  }
  if (total > kShownLines) {
    // The suffix is added to the whole name: map.txt gives map.txt.err.
    const std::string list = std::string(static_cast<const char*>(importPath)) + ".err";
    const bool listed = writeRejectedList(list, rejected) != 0;
    // If the list cannot be written, the other string is used. Both serve as printf formats for
    // the same arguments, an unsigned long and then a string, so an edited or translated text must
    // keep that order and those types.
    const CString format = tqorLoadString(listed ? IDS_TQOR_REJECTED_LIST : IDS_TQOR_REJECTED_COUNT);
    // Room for the format, the path put into it, and 32 more for the digits of the total and the
    // terminator.
    std::vector<char> text(std::strlen(format) + list.size() + 32);
    std::snprintf(text.data(), text.size(), format, static_cast<unsigned long>(total), list.c_str());
    detail += text.data();
  }
  return CString(detail.c_str());
}

}  // namespace tqor_membermappage

const char* const TQorMemberMapPage::className = "TQorMemberMapPage";

// Asks the page for its session on every call instead of keeping a pointer; without a session each
// side counts as unset.
int TQorMemberMapPage::Grid::GetEntryText(int index, CString& text, int isSource) {
  TQorRegionMapEditor* session = page_->Editor();
  return session ? session->GetMemberMapName(index, text, isSource) : 0;
}

TQorMemberMapPage::TQorMemberMapPage(TQorMCubeWizard* wizard)
    : TQorWizardPage(wizard, IDD_TQOR_WIZ_MAPPINGS), grid(this) {}

// The rows are filled only once the grid is attached, while the buttons are set either way.
BOOL TQorMemberMapPage::OnInitDialog() {
  const BOOL result = TQorWizardPage::OnInitDialog();
  sourceTitle = tqorLoadString(IDS_TQOR_13);
  targetTitle = tqorLoadString(IDS_TQOR_14);
  if (grid.Setup(IDC_TQOR_MAPS_GRID, this, sourceTitle, targetTitle)) UpdateData();
  DisplayData();
  return result;
}

BOOL TQorMemberMapPage::OnSetActive() {
  if (!TQorWizardPage::OnSetActive()) return FALSE;
  DisplayData();
  return TRUE;
}

// Rebuilds the whole grid from the session, so any selection is lost; callers that need the
// selected cells must read them first.
void TQorMemberMapPage::UpdateData() {
  TQorRegionMapEditor* session = Editor();
  if (!grid.m_hWnd || !session) return;
  const int count = session->GetMemberMapCount();
  grid.ClearSelection();
  grid.ClearBodyCells();
  // Two rows more than mappings: the header and the row for a new entry. Three mappings give 5
  // rows, with the header in row 0, mappings 0 to 2 in rows 1 to 3 and the new entry in row 4.
  grid.SetRowCount(count + 2);
  for (int index = 0; index < count; ++index) {
    CString source, target;
    int sourceSet = 0, targetSet = 0;
    session->GetMemberMapEntry(index, source, target, &sourceSet, &targetSet);
    grid.ShowRow(index + 1, source, target, sourceSet, targetSet);
  }
  grid.ShowNewRow();
  grid.RecalcScrollBars();
  grid.Invalidate();
}

// With nothing selected, Clear and Edit are disabled while the member tool stays enabled, so it
// can be set before a cell is chosen.
void TQorMemberMapPage::DisplayData() {
  int canDelete = 0, single = 0, canSelectMember = 0;
  grid.GetSelectionState(Editor(), &canDelete, &single, &canSelectMember);
  ::EnableWindow(GetDlgItem(IDC_TQOR_MAPS_CLEAR), canDelete);
  ::EnableWindow(GetDlgItem(IDC_TQOR_MAPS_EDIT), single);
  ::EnableWindow(GetDlgItem(IDC_TQOR_MAPS_MEMBER_TOOL), canSelectMember);
}

void TQorMemberMapPage::ShowHelp() { tqorConsole().showHelp(TQOR_HELP_WIZ_MAPPINGS); }

void TQorMemberMapPage::ShowMessage(const PartitionValidateMessage* record) {
  if (!grid.m_hWnd) return;
  if (record && record->category == QOR_PARTITION_CHECK_MAPPING) {
    // The row number is unsigned; one too large for an int would turn negative. It becomes 0
    // instead, the header row, which clears the selection without selecting anything.
    grid.ShowEntryRow(record->row <= 0x7FFFFFFFu ? static_cast<int>(record->row) : 0);
  } else {
    grid.ClearSelection();
    grid.Invalidate();
  }
  DisplayData();
}

void TQorMemberMapPage::OnEdit() {
  TQorRegionMapEditor* session = Editor();
  int row = 0, isSource = 0;
  CString text;
  const BOOL memberTool = ::IsDlgButtonChecked(m_hWnd, IDC_TQOR_MAPS_MEMBER_TOOL) == BST_CHECKED;
  if (!grid.AskSelectedName(this, session, memberTool, &row, &isSource, text)) return;
  // Read before UpdateData, because a new mapping makes the grid longer. With three mappings the
  // last row is 4; editing it passes index 3, one past the last mapping, and afterwards row 4
  // shows that mapping and row 5 is the new-entry row.
  const int lastRow = grid.GetRowCount() - 1;
  session->SetMemberMapEntry(row - 1, text, isSource);
  UpdateData();
  DisplayData();
  if (row == lastRow) grid.RevealLastRow();
}

void TQorMemberMapPage::OnClear() {
  TQorRegionMapEditor* session = Editor();
  if (!session) return;
  CDWordArray indices, sides;
  // The selection has to be read before UpdateData clears it. The new-entry row is not among the
  // results, so selecting that row alone does nothing.
  grid.GetSelectedEntries(indices, sides);
  if (indices.GetSize() == 0) return;
  session->ClearMemberMapEntries(indices, sides);
  UpdateData();
  DisplayData();
}

void TQorMemberMapPage::OnImportButton() {
  static const char kMethod[] = "OnImportButton";
  TQorRegionMapEditor* session = Editor();
  if (!session) return;
  // A file that cannot be read is reported and the dialog comes back for another choice.
  for (;;) {
    // Built anew on each pass: after a file that could not be read, the path is empty again and
    // the column order comes from the session. importTargetFirst 0 passes sourceFirst 1, which the
    // dialog holds as columnOrder 0, and the import below then gets a true source-first flag.
    TQorMbrMapImportDialog dialog(session->separators, TQorRegionMapEditor::nonMemberText,
                                  session->importTargetFirst == 0, this);
    if (dialog.DoModal() != IDOK) return;
    CDWordArray rejected;
    if (!session->ImportMemberMap(dialog.filePath, session->separators, TQorRegionMapEditor::nonMemberText,
                                  dialog.columnOrder == 0, rejected)) {
      TQorError(31, className, kMethod, "");
      continue;
    }
    UpdateData();
    DisplayData();
    // Rejected lines do not undo the import: the grid already shows the lines that were accepted,
    // and the report follows.
    if (rejected.GetSize() > 0)
      TQorError(30, className, kMethod, tqor_membermappage::rejectedDetail(dialog.filePath, rejected));
    return;
  }
}

void TQorMemberMapPage::OnAreaSpecific() {
  TQorSlcMbrDialog dialog(Editor(), GetWizard());
  dialog.DoModal();
}

LRESULT TQorMemberMapPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case OXGRID_MSG_CLICK:
    case OXGRID_MSG_SELCHANGE:
      // The buttons depend on the selected cells, so every click or change of selection sets them
      // again. The member tool box needs no case of its own below: OnEdit reads its state when a
      // name is asked for.
      DisplayData();
      return 0;
    case OXGRID_MSG_ACTIVATE:
      OnEdit();
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) break;
      switch (LOWORD(wParam)) {
        case IDC_TQOR_MAPS_EDIT: OnEdit(); return 0;
        case IDC_TQOR_MAPS_CLEAR: OnClear(); return 0;
        case IDC_TQOR_MAPS_IMPORT: OnImportButton(); return 0;
        case IDC_TQOR_MAPS_AREA_SPECIFIC: OnAreaSpecific(); return 0;
      }
      break;
  }
  return TQorWizardPage::WindowProc(message, wParam, lParam);
}
