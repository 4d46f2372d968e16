// The wizard pages' base (TQorWizardPage).
#include "adm_platform.h"
#include "tqor_console.h"
#include "tqor_ids.h"
#include "tqor_wizpages.h"

TQorWizardPage::TQorWizardPage(TQorMCubeWizard* wizard, UINT templateId)
    : CPropertyPage(templateId, *tqorConsole().programModule), wizard_(wizard) {}

// Null for a page made without a wizard, so callers can test the result.
TQorRegionMapEditor* TQorWizardPage::Editor() const { return wizard_ ? wizard_->Editor() : nullptr; }

void TQorWizardPage::ShowMessage(const PartitionValidateMessage*) {}

BOOL TQorWizardPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  // Registered once the window exists; WindowProc takes the same handle out at WM_DESTROY, so the
  // two calls must stay paired.
  tqorConsole().addModeless(m_hWnd);
  return result;
}

BOOL TQorWizardPage::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  // Reached after the base class accepted the activation; a refusal leaves the buttons as they
  // were.
  if (wizard_) wizard_->UpdateNavButtons(pageIndex_);
  return TRUE;
}

LRESULT TQorWizardPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // However the window goes, the console's loop no longer offers it keys.
  if (message == WM_DESTROY) tqorConsole().removeModeless(m_hWnd);
  return CPropertyPage::WindowProc(message, wParam, lParam);
}
