// The member property sheet's first page: name, alias, comment, dimension and attribute
// type, consolidation, two-pass, storage and currency name of the selected members.
#ifndef OUT_MEMINFO_H
#define OUT_MEMINFO_H

#include "out_meminfomodel.h"
#include "out_sheetpage.h"

class CDimSpecSheet;

class CMemberInfo : public CMemberSheetPage {
  DECLARE_DYNCREATE(CMemberInfo)
 public:
  CMemberInfo();
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  // A refused commit keeps the sheet open on this page.
  BOOL OnApply() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Fills the fields (and, once the page exists, its controls) from the selection.
  void LoadFromSelection();
  // The storage choice is the shared member, or with no choice some selected member is one.
  BOOL IsSharedMember() const;
  // Set by a commit that refused a value; the sheet then neither moves nor adds.
  BOOL CheckFailed() const { return m_checkFailed; }

  int m_dimTypeChoice = -1, m_storageChoice = -1, m_consolidationChoice = -1;
  int m_twoPass = 0, m_twoPassMixed = 0, m_attrTypeIndex = -1;
  CString m_name, m_alias, m_comment, m_currencyName, m_attrName;

 private:
  CDimSpecSheet* Sheet() const;
  void InitControls();
  void ShowControl(int id, BOOL on);
  void EnableControl(int id, BOOL on);
  void SetDimTypeGroup(BOOL on);
  void SetConsolidationGroup(BOOL on);
  void SetCurrencyGroup(BOOL on);
  void SetAttrDimensionState(BOOL on);
  void SetAttrMemberState();
  void SetSharedLock(BOOL locked);
  void ApplyControlStates();
  void OnDimTypeClicked(int id);
  void OnStorageClicked();
  void OnNameChanged();
  // Name, currency name and alias of the one selected member: 0 when all pass, else the
  // edit of the refused value (focused, its text selected). *name receives the name to use.
  int CheckOneMember(CString* name);
  void Refuse(int editId);
  BOOL ConfirmTypeChange();
  void SetCurrencyName(OutlineMember* member);
  OutSelectionKinds m_kinds = {};
  OutMemberCommon m_common = {};
  BOOL m_checkFailed = FALSE;
};

#endif
