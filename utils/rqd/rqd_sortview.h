// The sorting form: the row dimension a query sorts (combo 248) and its sort rules in the
// grid control (247), one row a rule with a direction and a column picked from drop-down
// cells, and a last row that makes a new rule when double-clicked. The sort items belong to
// the navigation tree; the form only points at them, in grid row order.
#ifndef RQD_SORTVIEW_H
#define RQD_SORTVIEW_H

#include <string>
#include <vector>

#include "framework.h"
#include "ss32d25.h"
#include "tiffek_res.h"

class CRQDTreeView;
class CRQDNode;
class CRQDSortNode;
class CRQDSortItemNode;

#define RQD_SORT_HELP_FORM 80013
#define RQD_SORT_HELP_COMBO 80014
#define RQD_SORT_HELP_NEW_ROW 80015
#define RQD_SORT_HELP_DIRECTION 80016
#define RQD_SORT_HELP_COLUMN 80017

// The grid library's calls the form makes, bound by ordinal from the module that registered
// the grid's class; all null while there is no grid. Tests replace single calls.
struct RqdSortGrid {
  GridSetCountFn setMode = nullptr;           // 3876
  GridSetBoolOptionFn setOption = nullptr;    // 3511
  GridSetValueFn setEnterAction = nullptr;    // 3889
  GridSetValueFn setLineColour = nullptr;     // 3891
  GridSetValueFn setBackColorStyle = nullptr; // by name
  GridSetPairFn setListLines = nullptr;       // 3802
  GridSetCountFn setColumns = nullptr;        // 3118
  GridSetCountFn setRows = nullptr;           // 3120
  GridGetCountFn getRows = nullptr;           // 3121
  GridSetPairFn setButtonMode = nullptr;      // 3913
  GridSetValueFn setProcessTab = nullptr;     // 3885
  GridSetValueFn setEditPermanent = nullptr;  // 3916
  GridBuildStaticTypeFn buildStatic = nullptr;  // 3203
  GridBuildComboTypeFn buildCombo = nullptr;    // 3211
  GridSetCellTypeFn setCellType = nullptr;      // 2718
  GridSetCellTextFn setText = nullptr;          // 3001
  GridGetCellTextFn getText = nullptr;          // 3003
  GridComboMessageFn combo = nullptr;           // 3851
  GridMoveBlockFn moveBlock = nullptr;          // 3894
  GridSetSizeFn setColumnWidth = nullptr;       // 3943
  GridGetRowHeightFn getRowHeight = nullptr;    // 3946
  GridCellFromPointFn cellFromPoint = nullptr;  // 3707
  // Every call bound from `library`; FALSE (and nothing bound) when one is missing.
  BOOL Bind(HMODULE library);
};

class CSortingView : public CFormView {
  DECLARE_DYNCREATE(CSortingView)
 public:
  CSortingView() : CFormView(IDD_RQD_SORTING) {}

  // Shows the sort node behind `sortItem` (null: none): with both lists non-empty the form
  // is enabled and, for another node than the one shown, filled afresh; an empty sort
  // dimension becomes the first dimension. Either list empty disables the form.
  void Initialise(HTREEITEM sortItem, const std::vector<std::string>& labels,
                  const std::vector<std::string>& dimensions, const std::vector<CRQDSortItemNode*>& items,
                  const char* sortDimension);
  // The next initialisation refills.
  void Reset() { m_sortItem = nullptr; }
  // A new rule (ascending on the first column) above the last row and in the tree.
  void NewRule();
  // The item's row goes; the rows below move up.
  void RemoveItem(CRQDSortItemNode* item);
  // The items by their order keys; rows of moved items written again.
  void Reorder();
  void SetSize(int cx, int cy) { m_size = SIZE{cx, cy}; }

  HWND Grid() const;
  // The help id for a point on the screen over the form.
  DWORD HelpIdAt(POINT screen) const;
  // The text of a cell: FALSE (and empty) when the grid reports a length out of range.
  BOOL ReadCell(int column, int row, std::string* text) const;

  RqdSortGrid m_grid;
  std::vector<std::string> m_labels;
  std::vector<std::string> m_dimensions;
  // Item i is on row i + 1.
  std::vector<CRQDSortItemNode*> m_items;
  HTREEITEM m_sortItem = nullptr;
  SIZE m_size = {0, 0};

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CRQDSortNode* SortNode() const;
  void Attach();
  void SetUpGrid();
  void SetColumnWidths();
  void AddRow(CRQDSortItemNode* item, int row);
  void WriteRow(CRQDSortItemNode* item, int row);
  void RemoveRow(int row);
  void LastRow(int row);
  void NotifyChanged();
  void OnCellEdited(const GRIDCELLCOORD* cell);
  void OnDoubleClick(const GRIDCELLCOORD* cell);
  void OnDimensionChosen();
  BOOL OnHelp(HELPINFO* info);
  void OnSize(UINT type, int cx, int cy);

  bool m_attached = false;
  bool m_gridReady = false;
};

// The sorting form of the frame the window sits in; null when there is none.
CSortingView* rqdSortForm(HWND from);

// The navigation tree's steps for the sorting form: the sort node (or a sort item under it)
// shown with the sheet's column combinations and row dimensions; the form let go of the
// sort rules; a new rule from the tree's command; a sort node or item leaving the tree
// (whatever the path); the sort items moved.
void rqdSortSelected(CRQDTreeView* tree, CRQDNode* node);
void rqdSortReset(CRQDTreeView* tree);
BOOL rqdSortNewRule(CRQDTreeView* tree, CRQDNode* selected);
void rqdSortNodeGone(CRQDTreeView* tree, CRQDNode* node);
void rqdSortItemsReordered(CRQDTreeView* tree);

#endif
