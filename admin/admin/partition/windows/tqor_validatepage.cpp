// The wizard's validate page (TQorValidatePage): the validation status, Validate, and the
// servers' messages, each of which opens the page where its subject is edited.
#include <cstdio>

#include "adm_platform.h"
#include "tqor_console.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_regionmapeditor.h"
#include "tqor_validate.h"
#include "tqor_wizpages.h"

namespace {

const UINT kNumberWidth = 25;
const UINT kHostWidth = 50;
const UINT kMessageWidth = 315;

std::string programString(unsigned id) { return static_cast<const char*>(tqorLoadString(id)); }

}  // namespace

const char* const TQorValidatePage::className = "TQorValidatePage";

// The grid reports to the page by the three messages given here. WindowProc acts on the activation
// and leaves the other two to the base class.
TQorValidatePage::TQorValidatePage(TQorMCubeWizard* wizard)
    : TQorWizardPage(wizard, IDD_TQOR_WIZ_VALIDATE),
      grid(1, 3, 1, 1, OXGRID_MSG_CLICK, OXGRID_MSG_SELCHANGE, OXGRID_MSG_ACTIVATE) {}

BOOL TQorValidatePage::OnInitDialog() {
  const BOOL result = TQorWizardPage::OnInitDialog();
  hostTitle = tqorLoadString(IDS_TQOR_16);
  messageTitle = tqorLoadString(IDS_TQOR_17);
  // The grid can be set up only once it is attached to its control. If that fails, the page still
  // shows its status and the Validate button.
  if (grid.Attach(IDC_TQOR_VALIDATE_GRID, this)) {
    grid.SetBodyGridLines(TRUE, FALSE);
    grid.SetSelectionMode(1);
    // The font is a copy, so the new height stays with this grid. A negative height asks for
    // characters 11 units high, not cells.
    LOGFONTA font = *g_qorEnv.GetFont();
    font.lfHeight = -11;
    grid.SetFont(&font, FALSE);
    grid.SetCenteredText(0, messageColumn, messageTitle, FALSE);
    grid.SetCenteredText(0, hostColumn, hostTitle, FALSE);
    grid.SetColumnWidth(numberColumn, kNumberWidth);
    grid.SetColumnWidth(hostColumn, kHostWidth);
    grid.SetColumnWidth(messageColumn, kMessageWidth);
    grid.AutoSizeRows();
    wrapWidth = ReadWrapWidth();
  }
  DisplayData();
  return result;
}

// The characters of a message line, from the average character width of the grid window's
// device context.
int TQorValidatePage::ReadWrapWidth() {
  HDC dc = ::GetDC(grid.m_hWnd);
  TEXTMETRICA metrics = {};
  const BOOL read = dc && ::GetTextMetricsA(dc, &metrics);
  if (dc) ::ReleaseDC(grid.m_hWnd, dc);
  // A width of 0 stands for metrics that could not be read, and tqorWrapWidth decides what follows
  // from it.
  return tqorWrapWidth(read ? static_cast<int>(metrics.tmAveCharWidth) : 0);
}

// The status is worked out again at each activation, because the other pages may have changed the
// logins or the areas meanwhile.
BOOL TQorValidatePage::OnSetActive() {
  DisplayData();
  return TQorWizardPage::OnSetActive();
}

void TQorValidatePage::DisplayData() {
  TQorRegionMapEditor* session = Editor();
  if (!m_hWnd || !session) return;
  TQorValidateFacts facts;
  facts.validationState = session->validationState;
  facts.validSides = session->HasValidSides() != 0;
  facts.completeLogins = session->HasCompleteLogins() != 0;
  facts.areasComplete = session->IsAreaMappingComplete() != 0;
  const TQorValidateStatus status = tqorValidateStatus(facts, programString);
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_VALIDATE_STATUS, status.text.c_str());
  ::EnableWindow(GetDlgItem(IDC_TQOR_VALIDATE_RUN), status.canValidate);
}

void TQorValidatePage::ShowHelp() { tqorConsole().showHelp(TQOR_HELP_WIZ_VALIDATE); }

// Puts up the progress text, saves the pages and validates the session, in that order, so that the
// servers judge what is now typed. DisplayData replaces the progress text at the end, also when a
// page refuses.
void TQorValidatePage::OnValidate() {
  TQorRegionMapEditor* session = Editor();
  if (!session) return;
  int validated;
  {
    // The wait cursor ends with this block, before messages or an error are shown. The status is
    // painted at once, as the validation keeps this thread from handling paint messages.
    AdmWaitCursor wait;
    ::SetDlgItemTextA(m_hWnd, IDC_TQOR_VALIDATE_STATUS, tqorLoadString(IDS_TQOR_1099));
    ::UpdateWindow(GetDlgItem(IDC_TQOR_VALIDATE_STATUS));
    // A page that refuses a text is shown with it; nothing is validated.
    if (!GetWizard()->SaveAllPages()) {
      DisplayData();
      return;
    }
    validated = session->ValidateShRgn();
  }
  // When validation returns 0, the grid keeps the rows of the run before.
  if (validated) ShowMessages();
  else TQorError(28, className, "OnValidate", "");
  DisplayData();
}

void TQorValidatePage::ShowMessages() {
  TQorRegionMapEditor* session = Editor();
  const int count = session->GetValidationMessageCount();
  grid.ClearSelection();
  grid.ClearBodyCells();
  // Row 0 is the header, so message i - 1 stands in row i: three messages make four rows, and row
  // 3 shows message 2. ChosenRow and OnActivateMessage count on this.
  grid.SetRowCount(count + 1);
  for (int i = 1; i <= count; ++i) {
    const PartitionValidateMessage* record = nullptr;
    int isTarget = 0;
    // A message that cannot be read leaves its row blank; later ones keep their numbers.
    if (!session->GetValidationMessage(i - 1, &record, &isTarget)) continue;
    char number[16];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(i));
    grid.SetCellText(i, numberColumn, number, FALSE);
    grid.SetCellText(i, hostColumn, isTarget ? "Target" : "Source", FALSE);
    const std::string text(static_cast<const char*>(TQorRegionMapEditor::MessageText(record)));
    grid.SetCellText(i, messageColumn, tqorWrapMessage(text, wrapWidth).c_str(), FALSE);
  }
  // The heights depend on the wrapped texts, and the scroll bars on the heights, so this order
  // matters.
  grid.AutoSizeRows();
  grid.RecalcScrollBars();
  grid.Invalidate();
}

// The one message row chosen; 0 when none or several are, or only the header.
int TQorValidatePage::ChosenRow() {
  CUIntArray rows;
  grid.GetSelectedRows(&rows);
  int chosen = -1;
  for (int i = 0; i < rows.GetSize(); ++i) {
    const int row = static_cast<int>(rows[i]);
    // The same row may be listed more than once: 2, 2 gives row 2, while 2, 3 gives 0.
    if (chosen >= 0 && row != chosen) return 0;
    chosen = row;
  }
  TQorRegionMapEditor* session = Editor();
  // This also catches the -1 of an empty selection, and a row beyond the messages the session now
  // has.
  if (chosen < 1 || !session || chosen > session->GetValidationMessageCount()) return 0;
  return chosen;
}

void TQorValidatePage::OnActivateMessage() {
  const int row = ChosenRow();
  const PartitionValidateMessage* record = nullptr;
  int isTarget = 0;
  // Editor() needs no check of its own here, since ChosenRow returns a row only when there is a
  // session.
  if (!row || !Editor()->GetValidationMessage(row - 1, &record, &isTarget) || !record) return;
  const int page = tqorMessagePageCode(record->category);
  // A negative code means that the category has no page to open, and the activation does nothing.
  if (page >= 0) GetWizard()->GoToPage(page, record);
}

LRESULT TQorValidatePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case OXGRID_MSG_ACTIVATE: OnActivateMessage(); return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_TQOR_VALIDATE_RUN && HIWORD(wParam) == BN_CLICKED) {
        OnValidate();
        return 0;
      }
      break;
  }
  return TQorWizardPage::WindowProc(message, wParam, lParam);
}
