// The member property sheet: six pages over the selected members, with a column of buttons
// on the right that also moves to the previous or next member and adds a child or sibling
// without closing the sheet.
#ifndef OUT_MEMBERSHEET_H
#define OUT_MEMBERSHEET_H

#include "out_acctinfo.h"
#include "out_attrpages.h"
#include "out_meminfo.h"
#include "out_tabctrl.h"

enum {
  OUT_SHEET_NEXT = 1100,
  OUT_SHEET_PREVIOUS = 1101,
  OUT_SHEET_ADD_CHILD = 1102,
  OUT_SHEET_ADD_SIBLING = 1103
};
// The draw window's edit kinds while the sheet runs: existing members, or one it just added.
enum { OUT_SHEET_EDIT_EXISTING = 3, OUT_SHEET_EDIT_ADDED = 4 };

class CDimSpecSheet : public CPropertySheet {
  DECLARE_DYNAMIC(CDimSpecSheet)
 public:
  CDimSpecSheet(const char* caption, HWND parent);
  ~CDimSpecSheet() override;

  void SetContext(MemberSheetContext* context, OutlineDocument* doc);
  void SetMemberName(const char* name) { m_memberName = name ? name : ""; }
  const CString& MemberName() const { return m_memberName; }
  MemberSheetContext* Context() const { return m_pContext; }
  OutlineDocument* Document() const { return m_pDoc; }

  BOOL OnInitDialog() override;
  void OnHelp() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void LayoutButtons();
  void EnablePagesForMember(OutlineMember* member);
  void RefreshAfterMove();
  void OnPrevious() { Move(false); }
  void OnNext() { Move(true); }
  void OnAddChild() { Add(true); }
  void OnAddSibling() { Add(false); }
  void OnSheetCancel();
  BOOL EnableTab(int index, BOOL enable) { return m_tabs.EnableTab(index, enable); }
  BOOL IsTabEnabled(int index) const { return m_tabs.IsTabEnabled(index); }

  // Set by every move and add; a page that finds it set on activation loads again.
  BOOL MemberChanged() const { return m_bMemberChanged; }
  void ClearMemberChanged() { m_bMemberChanged = FALSE; }
  // The member the sheet added whose name is not committed yet (null when none).
  OutlineMember* PendingAdd() const { return m_pPendingAdd; }
  // Logs the pending add under the name it now bears.
  void FinishAdd();

  COutTabCtrl m_tabs;
  CMemberInfo m_memberPage;
  CAccountInfo m_accountPage;
  COutDimMap m_dimMapPage;
  COutMemMap m_memMapPage;
  CAliasCombination m_combinationPage;
  CUserAttributes m_udaPage;

 private:
  // Every page's commit in page order; FALSE when the member page refused a value.
  BOOL CommitPages();
  void Move(bool next);
  void Add(bool child);
  void SetMoveButtons(OutlineMember* member);
  void SetEditKind(uint32_t kind);
  HWND Draw() const { return m_pContext ? m_pContext->drawWindow : nullptr; }

  CString m_memberName;
  BOOL m_bMemberChanged = FALSE;
  MemberSheetContext* m_pContext = nullptr;
  OutlineDocument* m_pDoc = nullptr;
  OutlineMember* m_pPendingAdd = nullptr;
};

// The sheet of page's sheet, when it is the member property sheet.
CDimSpecSheet* outMemberSheetOf(const CPropertyPage* page);

// Runs the sheet over the context's selection (parent: the outline MDI child): IDOK or
// IDCANCEL. Whatever the pages left in the context is freed.
INT_PTR outRunDimSpecSheet(HWND parent, MemberSheetContext* context);

#endif
