// Pages 2 to 5 of the member property sheet: the attribute dimensions of a dimension, the
// attribute members of a member, the member's combination aliases and its user-defined
// attributes. Each remembers the member it shows and commits only to it (or, for UDAs, to
// the selection it read), so a move or an add in the sheet never writes one member's values
// into another.
#ifndef OUT_ATTRPAGES_H
#define OUT_ATTRPAGES_H

#include <string>

#include "out_sheetpage.h"
#include "out_tabctrl.h"

// The modification flags the association pages give the outline window.
#define OUT_ATTRPAGE_MODIFIED 3u

// The item data of a list box's rows, in row order, as a member-reference list
// (outFreeMemberRefList); *complete false when memory ran out part-way.
MemberRef *outListBoxMembers(HWND list, bool *complete);

class COutDimMap : public CMemberSheetPage {
  DECLARE_DYNCREATE(COutDimMap)
 public:
  COutDimMap();
  // 0 shows the lists; 1 shows only the dense-dimension message in their place.
  void SetMessageState(int state) { m_messageState = state; }
  int MessageState() const { return m_messageState; }

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  int m_messageState = 0;

 private:
  void ShowMessageState();
  void Fill();
  void UpdateButtons();
  void MoveRow(int from, int to);

  BOOL m_bChanged = FALSE;
};

class COutMemMap : public CMemberSheetPage, public COutTreeLeafTarget {
  DECLARE_DYNCREATE(COutMemMap)
 public:
  COutMemMap();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTreeLeafDoubleClick(HTREEITEM item) override;

 private:
  void BuildTree();
  void Fill();
  void AddRow(OutlineMember *attrMember);
  void OnTreeSelChanged();
  void OnRemove();
  void UpdateButtons();

  COutTreeCtrl m_tree;
  BOOL m_bChanged = FALSE;
  OutlineMember *m_pTreeDimension = nullptr;  // the base dimension the tree was built for
};

class CAliasCombination : public CMemberSheetPage {
  DECLARE_DYNCREATE(CAliasCombination)
 public:
  CAliasCombination();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Fills the list from list: rows sized to their texts, aliases cut to half the list.
  void FillList(const CombinationAlias *list);

 private:
  // The current member's list, its slot made its own to be changed.
  CombinationAlias **CurrentList() const;
  CombinationAlias *ShownList() const;
  void Load();
  void UpdateButtons();
  void RunEditDialog(CombinationAlias *entry);
  void OnAdd();
  void OnEdit();
  void OnDelete();
};

class CUserAttributes : public CMemberSheetPage {
  DECLARE_DYNCREATE(CUserAttributes)
 public:
  CUserAttributes();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Reads the context's lists from the selection when they are empty and fills the list.
  void LoadLists();

 private:
  bool ListsAreCurrent() const;
  void EnsureLoaded();
  NameEntry *SelectedEntry(int *row = nullptr);
  bool ReadComboText(std::string *text);
  void AddComboName(const char *name);
  void UpdateButtons();
  void Refocus();
  void OnListSelChange();
  void OnComboSelChange();
  void OnComboEditChange();
  void OnAdd();
  void OnChange();
  void OnDelete();
};

#endif
