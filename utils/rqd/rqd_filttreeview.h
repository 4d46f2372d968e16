// The data-filtering form: the worksheet's ranking (the column ranked by, the row dimension
// ranked, the top and bottom switches with their counts) and the list of its data
// restrictions, a mirror of the restriction nodes under the header in the navigation tree
// with a last item that makes a new one. The objects belong to the tree's nodes; the form
// only points at them.
#ifndef RQD_FILTTREEVIEW_H
#define RQD_FILTTREEVIEW_H

#include <string>
#include <vector>

#include "framework.h"
#include "rqd_filteredits.h"
#include "tiffek_res.h"

class CRQDTreeView;
class CRQDNode;
class CRQDFiltHeader;
class CRQDFiltHeaderNode;
class CRQDFilterNode;
class CPropertyView;

#define RQD_FILTER_HELP_FORM 80018
#define RQD_FILTER_HELP_LIST 80019
#define RQD_FILTER_HELP_COLUMN 80021
#define RQD_FILTER_HELP_RANK 80022
#define RQD_FILTER_HELP_TOP 80023
#define RQD_FILTER_HELP_TOP_COUNT 80024
#define RQD_FILTER_HELP_BOTTOM 80025
#define RQD_FILTER_HELP_BOTTOM_COUNT 80026
#define RQD_FILTER_HELP_DIMENSION 80027

// The restriction list: each item's data is the navigation tree's item of its restriction
// node; the last item has none.
class CFilterTree : public CTreeCtrl {
 public:
  // The navigation item of a list item; null for the last item or none.
  HTREEITEM NodeItem(HTREEITEM item) const { return item ? reinterpret_cast<HTREEITEM>(GetItemData(item)) : nullptr; }
  // The list item that mirrors a navigation item; null when none does.
  HTREEITEM Find(HTREEITEM nodeItem) const;
  // The last item, which makes a new restriction.
  HTREEITEM LastItem() const;
  // Restriction items, the last item left out.
  int RestrictionCount() const;
};

class CFiltTreeView : public CFormView {
  DECLARE_DYNCREATE(CFiltTreeView)
 public:
  CFiltTreeView();
  ~CFiltTreeView() override;

  // Attaches the controls, rebuilds the list from the restriction nodes under the ranking's
  // header and, for another ranking than the one shown, fills the form from it; otherwise
  // only the dimension is chosen again.
  void Initialise(CRQDFiltHeader* ranking, const std::vector<std::string>& labels,
                  const std::vector<std::string>& dimensions, CRQDTreeView* tree);
  // The next initialisation refills.
  void Reset();
  // The object is going away: the form lets go of it and of its list item.
  void Forget(const void* object, HTREEITEM nodeItem);
  // A new restriction under the header, after the selected one when there is one, listed;
  // with focus the property pane's visible form takes the focus.
  void NewRestriction(bool focus);
  // A new restriction at the end, listed (the last item's double click).
  void AppendRestriction();
  // The selected restriction after confirmation 5; all of them after one confirmation.
  void DeleteSelected();
  void DeleteAll();
  void SetSize(int cx, int cy) { m_size = SIZE{cx, cy}; }

  CRQDFiltHeader* m_ranking = nullptr;
  HTREEITEM m_headerItem = nullptr;
  std::vector<std::string> m_labels;
  std::vector<std::string> m_dimensions;
  CComboBox m_column;
  CComboBox m_dimension;
  CButton m_top;
  CButton m_bottom;
  CCountEdit m_topCount;
  CCountEdit m_bottomCount;
  CSpinButtonCtrl m_topSpin;
  CSpinButtonCtrl m_bottomSpin;
  CFilterTree m_list;
  SIZE m_size = {0, 0};

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CRQDFiltHeaderNode* HeaderNode() const;
  void Attach();
  void RebuildList();
  HTREEITEM ListNode(CRQDFilterNode* node, HTREEITEM after);
  void Fill(const std::vector<std::string>& labels, const std::vector<std::string>& dimensions);
  void SelectDimension(bool takeLast);
  void EnableAll(BOOL enable);
  void EnableRanking();
  void RefreshHeader();
  void NotifyChanged();
  void OnSwitch(bool top);
  void OnCountChanged(bool top);
  void OnSpin(HWND spin, UINT code);
  void OnColumnChosen();
  void OnDimensionChosen();
  BOOL OnCommand(UINT id, UINT code);
  LRESULT OnNotify(NMHDR* hdr);
  void OnListDoubleClick();
  void OnListKey(UINT key);
  void OnContextMenu(HWND from, POINT at);
  BOOL OnHelp(HELPINFO* info);
  void OnSize(UINT type, int cx, int cy);

  bool m_attached = false;
  bool m_filling = false;
};

// The data-filtering form of the tree's frame, or null.
CFiltTreeView* rqdFiltTreeForm(CRQDTreeView* tree);
// The header node selected: the form shows its ranking with the sheet's column
// combinations and row dimensions.
void rqdFiltHeaderSelected(CRQDFiltHeaderNode* node, CPropertyView* property);
// The navigation tree's steps: the forms let go of the restrictions; a new restriction
// (after the selected one, or at the end of the header's).
void rqdFilterReset(CRQDTreeView* tree);
BOOL rqdFilterNew(CRQDTreeView* tree, CRQDNode* selected, BOOL after);
// A restriction or header node is going away: both forms let go of its object.
void rqdFilterGone(const void* object, HTREEITEM nodeItem);

#endif
