// The member property sheet's accounts page: time balance, skip, currency conversion with
// its category, and expense reporting of members of an accounts dimension.
#ifndef OUT_ACCTINFO_H
#define OUT_ACCTINFO_H

#include "out_meminfomodel.h"
#include "out_sheetpage.h"

class CDimSpecSheet;

class CAccountInfo : public CMemberSheetPage {
  DECLARE_DYNCREATE(CAccountInfo)
 public:
  CAccountInfo();
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void LoadFromSelection();
  void ApplyToMember(OutlineMember* member);

  CString m_name, m_category;
  int m_timeBalance = -1, m_conversion = -1, m_expense = -1, m_skip = -1;

 private:
  CDimSpecSheet* Sheet() const;
  void UpdateControls();
  BOOL m_timeBalanceDiffers = FALSE;
};

#endif
