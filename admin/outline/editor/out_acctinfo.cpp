// The accounts page: the account properties the selected members share, written only to the
// members the page loaded.
#include "out_acctinfo.h"

#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "out_membersheet.h"
#include "resources/wembrick_ids.h"

namespace {

// Zero-based position in the conversion radio group, as DDX_Radio counts it: 0 is the first button
// and 2 the third, the one that needs a category name.
const int kCategoryChoice = 2;
const int kCategoryMissingMessage = 175;

}  // namespace

IMPLEMENT_DYNCREATE(CAccountInfo, CPropertyPage)

CAccountInfo::CAccountInfo() : CMemberSheetPage(OUT_PAGE_ACCOUNTS_INFO) {}

CDimSpecSheet* CAccountInfo::Sheet() const { return outMemberSheetOf(this); }

// DDX_Radio stores the position of the checked button within its group and uses -1 for no button
// checked. A choice still at its initial -1 therefore shows as a blank group and comes back as -1
// unless the user clicks.
void CAccountInfo::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, OUT_ACC_NAME, m_name);
  DDX_Radio(dx, OUT_ACC_TB_NONE, m_timeBalance);
  DDX_Radio(dx, OUT_ACC_SKIP_NONE, m_skip);
  DDX_Radio(dx, OUT_ACC_CONV_NONE, m_conversion);
  DDX_Text(dx, OUT_ACC_CATEGORY, m_category);
  DDX_Radio(dx, OUT_ACC_NON_EXPENSE, m_expense);
}

void CAccountInfo::LoadFromSelection() {
  MemberRef* sel = m_pContext ? m_pContext->selection : nullptr;
  if (!sel) return;
  OutAccountChoices c;
  int differs = 0;
  outReadAccountChoices(sel, &c, &differs);
  m_timeBalanceDiffers = differs ? TRUE : FALSE;
  if (c.timeBalance >= 0 || !differs) m_timeBalance = c.timeBalance;
  if (c.skip >= 0) m_skip = c.skip;
  if (c.expense >= 0) m_expense = c.expense;
  const bool one = m_pContext->selectedCount == 1;
  // Conversion and category are read for a single member only; with several selected the category
  // is shown empty and UpdateControls disables both.
  if (one) m_conversion = c.conversion;
  m_category = one && sel->member && sel->member->currencyName ? sel->member->currencyName : "";
  NoteLoaded();
}

void CAccountInfo::UpdateControls() {
  if (!m_hWnd) return;
  const bool one = m_pContext && m_pContext->selectedCount == 1;
  // Skip needs one known time balance other than the first button. A value of 0 disables the skip
  // buttons and 1 enables them, while differing members disable them whatever the number is.
  const BOOL skipOn = !m_timeBalanceDiffers && m_timeBalance != 0;
  for (int id = OUT_ACC_SKIP_NONE; id <= OUT_ACC_SKIP_BOTH; ++id) ::EnableWindow(GetDlgItem(id), skipOn);
  for (int id = OUT_ACC_CONV_NONE; id <= OUT_ACC_CONV_CATEGORY; ++id) ::EnableWindow(GetDlgItem(id), one);
  const BOOL category = one && m_conversion == kCategoryChoice;
  ::EnableWindow(GetDlgItem(OUT_ACC_CATEGORY_LABEL), category);
  ::EnableWindow(GetDlgItem(OUT_ACC_CATEGORY), category);
  CDimSpecSheet* sheet = Sheet();
  // This has to come last: it overrides the enabling above, so that a shared member's choices stay
  // disabled. The group boxes lie in the same id range and are left out.
  if (sheet && sheet->m_memberPage.IsSharedMember()) {
    for (int id = OUT_ACC_TB_NONE; id <= OUT_ACC_EXPENSE; ++id)
      if (id != OUT_ACC_SKIP_GROUP && id != OUT_ACC_CONV_GROUP && id != OUT_ACC_VARIANCE_GROUP)
        ::EnableWindow(GetDlgItem(id), FALSE);
  }
}

BOOL CAccountInfo::OnInitDialog() {
  // The values are loaded first because the base class's OnInitDialog calls UpdateData(FALSE),
  // which copies them into the controls.
  LoadFromSelection();
  CPropertyPage::OnInitDialog();
  admLimitDlgTextChars(m_hWnd, OUT_ACC_CATEGORY, OUT_MAX_NAME_CHARS);
  UpdateControls();
  return TRUE;
}

BOOL CAccountInfo::OnSetActive() {
  m_name = SheetMemberName();
  CDimSpecSheet* sheet = Sheet();
  // After a move the page shows the new member before anything can be typed into it.
  if ((sheet && sheet->MemberChanged()) || !LoadedIsCurrent()) {
    LoadFromSelection();
    if (sheet) sheet->ClearMemberChanged();
  }
  UpdateData(FALSE);
  UpdateControls();
  return CPropertyPage::OnSetActive();
}

LRESULT CAccountInfo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if ((id >= OUT_ACC_TB_NONE && id <= OUT_ACC_TB_AVERAGE) || (id >= OUT_ACC_CONV_NONE && id <= OUT_ACC_CONV_CATEGORY)) {
      UpdateData(TRUE);
      // A click gives the whole selection one time balance, so it no longer counts as differing
      // and the skip buttons can be enabled.
      m_timeBalanceDiffers = FALSE;
      UpdateControls();
    }
  }
  return CMemberSheetPage::WindowProc(message, wParam, lParam);
}

BOOL CAccountInfo::OnKillActive() {
  if (!UpdateData(TRUE)) return FALSE;
  if (!m_pContext || m_pContext->selectedCount != 1 || m_conversion != kCategoryChoice) return TRUE;
  std::string text = static_cast<const char*>(m_category);
  // The trim works in place, so it gets a writable, terminated copy and the text in m_category
  // stays as typed.
  std::vector<char> category(text.begin(), text.end());
  category.push_back(0);
  outTrimSpaces(category.data());
  if (category[0]) return TRUE;
  admMessageBox(m_hWnd, static_cast<HINSTANCE>(m_pDoc ? m_pDoc->resourceLibrary : nullptr), kCategoryMissingMessage, 0,
                MB_OK | MB_ICONEXCLAMATION);
  ::SetFocus(GetDlgItem(OUT_ACC_CATEGORY));
  // Returning FALSE keeps the page active, so the third conversion choice can't be left with a
  // blank category.
  return FALSE;
}

void CAccountInfo::ApplyToMember(OutlineMember* member) {
  // The initializer is positional: the order time balance, skip, conversion, expense has to match
  // the fields of OutAccountChoices.
  const OutAccountChoices c = {m_timeBalance, m_skip, m_conversion, m_expense};
  std::string text = static_cast<const char*>(m_category);
  std::vector<char> category(text.begin(), text.end());
  category.push_back(0);
  outTrimSpaces(category.data());
  outApplyAccountChoices(member, &c, m_pContext && m_pContext->selectedCount == 1, category.data());
}

void CAccountInfo::OnOK() {
  // Values loaded from another member are never written into this one.
  if (!m_hWnd || !LoadedIsCurrent()) return;
  UpdateData(TRUE);
  // The same choices go to each selected member; entries without a member are passed over.
  for (MemberRef* r = m_pContext->selection; r; r = r->next)
    if (r->member) ApplyToMember(r->member);
}
