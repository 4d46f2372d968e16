/*
 * Fills a combo box with the caller's candidates, preselects the first, and on OK turns the chosen
 * index back into a candidate, so m_candidates must be set before the dialog runs and m_latest
 * read after OK.
 */
#include "rqd_latestperiod.h"

#include "tiffek_res.h"

CLatestPeriodDialog::CLatestPeriodDialog(CWnd* parent) : CDialog(IDD_RQD_LATEST_PERIOD, parent) {}

BOOL CLatestPeriodDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND combo = GetDlgItem(IDC_RQD_LATEST_PERIOD);
  for (const std::string& c : m_candidates) ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.c_str()));
  if (!m_candidates.empty()) ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
  return TRUE;
}

void CLatestPeriodDialog::OnOK() {
  HWND combo = GetDlgItem(IDC_RQD_LATEST_PERIOD);
  // The box's index is used directly in m_candidates, so the box has to keep the order of
  // insertion. CB_ERR is negative and leaves m_latest empty.
  const LRESULT chosen = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  m_latest.clear();
  if (chosen >= 0 && static_cast<size_t>(chosen) < m_candidates.size()) m_latest = m_candidates[static_cast<size_t>(chosen)];
  CDialog::OnOK();
}
