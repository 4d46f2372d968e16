// The sorting form on the grid control: set-up, the rule rows above the last row, the
// edits and double clicks the grid reports, the dimension combo, help by cell and resizing.
#include "rqd_sortview.h"

#include <algorithm>

#include "rqd_frame.h"
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_tree.h"

// Shows a sort node's rules as grid rows and writes the user's edits back to the navigation tree's
// nodes. Attach binds the grid library's functions, Initialise fills the rows and the dimension
// combo for the selected sort node, and WindowProc passes on edits, double clicks and combo
// choices. m_items points at nodes the form does not own, and m_items[i] belongs to grid row i +
// 1, so insertions, removals and reordering must keep both in step. The free functions at the end
// let the navigation tree drive the form, including taking out rows whose nodes are about to go.
IMPLEMENT_DYNCREATE(CSortingView, CFormView)

namespace {

// Static cells of the last row; drop-down lists of a rule row show this many items at once.
const LONG kStaticStyle = 12;
const LONG kListLines = 10;
// Room beside the widest direction word.
const int kDirectionMargin = 20;

// Looks an export up by number: MAKEINTRESOURCEA packs the ordinal into the argument where
// GetProcAddress otherwise takes a name. A missing export leaves the pointer null.
template <typename Fn>
bool BindOne(HMODULE library, int ordinal, Fn* fn) {
  *fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal))));
  return *fn != nullptr;
}

}  // namespace

BOOL RqdSortGrid::Bind(HMODULE library) {
  // The functions are collected in a local table and copied over only when all were found. The
  // table is therefore bound completely or not at all, and testing one pointer, as Attach does
  // with setMode, is enough.
  RqdSortGrid g;
  bool all = library != nullptr;
  // After the first failure the && chain makes no further lookups, and a null library makes none.
  all = all && BindOne(library, GRID_ORD_SETOPERATIONMODE, &g.setMode);
  all = all && BindOne(library, GRID_ORD_SETBOOLOPTION, &g.setOption);
  all = all && BindOne(library, GRID_ORD_SETENTERACTION, &g.setEnterAction);
  all = all && BindOne(library, GRID_ORD_SETGRIDLINECOLOR, &g.setLineColour);
  all = all && BindOne(library, GRID_ORD_SETLISTLINES, &g.setListLines);
  all = all && BindOne(library, GRID_ORD_SETCOLUMNCOUNT, &g.setColumns);
  all = all && BindOne(library, GRID_ORD_SETROWCOUNT, &g.setRows);
  all = all && BindOne(library, GRID_ORD_GETROWCOUNT, &g.getRows);
  all = all && BindOne(library, GRID_ORD_SETBUTTONDRAWMODE, &g.setButtonMode);
  all = all && BindOne(library, GRID_ORD_SETPROCESSTAB, &g.setProcessTab);
  all = all && BindOne(library, GRID_ORD_SETEDITMODEPERMANENT, &g.setEditPermanent);
  all = all && BindOne(library, GRID_ORD_BUILDSTATICTYPE, &g.buildStatic);
  all = all && BindOne(library, GRID_ORD_BUILDCOMBOTYPE, &g.buildCombo);
  all = all && BindOne(library, GRID_ORD_SETCELLTYPE, &g.setCellType);
  all = all && BindOne(library, GRID_ORD_SETCELLTEXT, &g.setText);
  all = all && BindOne(library, GRID_ORD_GETCELLTEXT, &g.getText);
  all = all && BindOne(library, GRID_ORD_COMBOMESSAGE, &g.combo);
  all = all && BindOne(library, GRID_ORD_MOVEBLOCK, &g.moveBlock);
  all = all && BindOne(library, GRID_ORD_SETCOLUMNWIDTH, &g.setColumnWidth);
  all = all && BindOne(library, GRID_ORD_GETROWHEIGHT, &g.getRowHeight);
  all = all && BindOne(library, GRID_ORD_CELLFROMPOINT, &g.cellFromPoint);
  if (all) {
    // This export is found by name, unlike the others, so it is looked up outside BindOne.
    g.setBackColorStyle =
        reinterpret_cast<GridSetValueFn>(reinterpret_cast<void*>(GetProcAddress(library, GRID_EXPORT_SETBACKCOLORSTYLE)));
    all = g.setBackColorStyle != nullptr;
  }
  if (!all) return FALSE;
  *this = g;
  return TRUE;
}

// ---- the form

HWND CSortingView::Grid() const {
  // Null until Attach has bound the library. Callers test for it, so the form's item list and
  // combo go on working without a grid.
  return m_gridReady && m_hWnd ? ::GetDlgItem(m_hWnd, IDC_RQD_SORT_GRID) : nullptr;
}

CRQDSortNode* CSortingView::SortNode() const {
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  CRQDNode* node = tree && m_sortItem ? tree->NodeOf(m_sortItem) : nullptr;
  // The stored handle is looked up afresh on each call and believed only if the node is a sort
  // node that still names this item. After the node has gone or been replaced the result is null.
  return node && node->Kind() == RQD_NODE_SORT && node->m_treeItem == m_sortItem ? static_cast<CRQDSortNode*>(node)
                                                                                   : nullptr;
}

// The grid is bound to the library that registered its class, so a form made while the
// library is absent simply has no grid.
void CSortingView::Attach() {
  if (m_attached || !m_hWnd) return;
  // Set before the grid is looked at, so the set-up is tried once per form even when it stops
  // early.
  m_attached = true;
  ::SetWindowContextHelpId(m_hWnd, RQD_SORT_HELP_FORM);
  if (HWND combo = ::GetDlgItem(m_hWnd, IDC_RQD_SORT_DIMENSION)) ::SetWindowContextHelpId(combo, RQD_SORT_HELP_COMBO);
  HWND grid = ::GetDlgItem(m_hWnd, IDC_RQD_SORT_GRID);
  if (!grid) return;
  // The class's module handle is the library that registered the control, so no library name is
  // needed here.
  HMODULE library = reinterpret_cast<HMODULE>(GetClassLongPtrA(grid, GCLP_HMODULE));
  if (!m_grid.setMode && !m_grid.Bind(library)) return;
  // Must come before SetUpGrid, because Grid() returns null until this is set.
  m_gridReady = true;
  SetUpGrid();
}

// Row 0 holds the headers. The grid starts with a single row below it, the one that invites a new
// rule, and rule rows are later inserted above that row.
void CSortingView::SetUpGrid() {
  HWND grid = Grid();
  m_grid.setMode(grid, 0);
  m_grid.setOption(grid, GRID_OPT_HEADERROW, TRUE);
  m_grid.setOption(grid, GRID_OPT_HEADERCOLUMN, FALSE);
  m_grid.setOption(grid, GRID_OPT_HSCROLL, FALSE);
  m_grid.setOption(grid, GRID_OPT_VSCROLL, FALSE);
  m_grid.setEnterAction(grid, GRID_ENTER_NEXT);
  m_grid.setLineColour(grid, 0);
  m_grid.setBackColorStyle(grid, 1);
  m_grid.setText(grid, 1, 0, rqdString(IDS_RQD_SORT_ORDER_HEADER));
  m_grid.setText(grid, 2, 0, rqdString(IDS_RQD_SORT_COLUMN_HEADER));
  m_grid.setListLines(grid, 2, kListLines);
  m_grid.setColumns(grid, 2);
  m_grid.setRows(grid, 1);
  m_grid.setButtonMode(grid, 1, GRID_ALL);
  m_grid.setProcessTab(grid, 1);
  m_grid.setEditPermanent(grid, 0);
  LastRow(1);
  SetColumnWidths();
}

// The last row: static cells, the first empty, the second inviting a double click.
void CSortingView::LastRow(int row) {
  HWND grid = Grid();
  GRIDCELLTYPE type = {};
  m_grid.buildStatic(grid, &type, kStaticStyle);
  m_grid.setCellType(grid, 1, row, &type);
  m_grid.setCellType(grid, 2, row, &type);
  m_grid.setText(grid, 1, row, "");
  m_grid.setText(grid, 2, row, rqdString(IDS_RQD_SORT_NEW_ROW));
}

// Column 1 as wide as the widest direction word and its header in the grid's font; column 2
// the rest, less the vertical scroll bar when the rows do not fit.
void CSortingView::SetColumnWidths() {
  HWND grid = Grid();
  if (!grid) return;
  RECT client;
  ::GetClientRect(grid, &client);
  // The width without a scroll bar, whether or not one shows now.
  int width = client.right;
  if (::GetWindowLongA(grid, GWL_STYLE) & WS_VSCROLL) width += GetSystemMetrics(SM_CXVSCROLL);
  const int rows = m_grid.getRows(grid);
  // One row is added for the header and the height of row 1 stands for all. Four rows of 20 pixels
  // need 100, so a client height of 90 turns the scroll bar on.
  const bool scroll = m_grid.getRowHeight(grid, 1) * (rows + 1) > client.bottom;
  m_grid.setOption(grid, GRID_OPT_VSCROLL, scroll ? TRUE : FALSE);
  // A tenth of the width serves only when no device context can be had for measuring.
  int first = width / 10;
  if (HDC dc = ::GetDC(grid)) {
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(grid, WM_GETFONT, 0, 0));
    // A control that reports no font is measured with the default GUI font. The old font is
    // selected back before the context is released.
    HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    int widest = 0;
    for (UINT id : {IDS_RQD_ASCENDING, IDS_RQD_DESCENDING, IDS_RQD_SORT_ORDER_HEADER}) {
      CString text = rqdString(id);
      SIZE size = {0, 0};
      ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(grid, dc);
    first = widest + kDirectionMargin;
  }
  // With a width of 400, a widest word of 80 and a 17-pixel scroll bar, column 1 gets 100 and
  // column 2 gets 283.
  const int second = width - first - (scroll ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  m_grid.setColumnWidth(grid, 1, first);
  // In a very narrow grid the remainder can be negative, so it stops at zero.
  m_grid.setColumnWidth(grid, 2, std::max(second, 0));
}

void CSortingView::Initialise(HTREEITEM sortItem, const std::vector<std::string>& labels,
                              const std::vector<std::string>& dimensions, const std::vector<CRQDSortItemNode*>& items,
                              const char* sortDimension) {
  Attach();
  HWND grid = Grid();
  HWND combo = ::GetDlgItem(m_hWnd, IDC_RQD_SORT_DIMENSION);
  // A rule needs a column label to sort by and a row dimension to sort, so without either the
  // controls are disabled.
  const BOOL usable = !labels.empty() && !dimensions.empty();
  if (grid) ::EnableWindow(grid, usable);
  if (combo) ::EnableWindow(combo, usable);
  // m_sortItem and the old rows stay as they were. rqdSortNewRule relies on this to see that the
  // form did not switch to its node.
  if (!usable) return;
  // Selecting the same sort node again keeps its rows and refreshes only the combo's choice. A
  // null item is never taken as the same one.
  if (!sortItem || sortItem != m_sortItem) {
    m_items.clear();
    m_sortItem = sortItem;
    m_labels = labels;
    m_dimensions = dimensions;
    if (grid) {
      ::SendMessageA(grid, WM_SETREDRAW, FALSE, 0);
      m_grid.setListLines(grid, 2, kListLines);
      // Back to the single last row before the new node's rules are added.
      m_grid.setRows(grid, 1);
      LastRow(1);
    }
    if (combo) {
      ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
      for (const std::string& name : dimensions) ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    for (CRQDSortItemNode* item : items) {
      if (!item) continue;
      m_items.push_back(item);
      // The current last row's number is where the new rule goes. With one row, the rule becomes
      // row 1 and the last row moves to 2.
      if (grid) AddRow(item, m_grid.getRows(grid));
    }
    if (grid) {
      ::SendMessageA(grid, WM_SETREDRAW, TRUE, 0);
      SetColumnWidths();
    }
  }
  // A sort node that names no dimension yet sorts the first row dimension.
  std::string dimension = sortDimension ? sortDimension : "";
  if (dimension.empty()) {
    dimension = dimensions.front();
    // The default is written into the node too, so the script uses the dimension the combo shows.
    if (CRQDSortNode* node = SortNode()) node->m_sortDimension = dimension.c_str();
  }
  if (combo) {
    // A start index of -1 searches from the top; the whole text must match, ignoring case.
    LRESULT index = ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(dimension.c_str()));
    // A name that is not in the list falls back to the last entry.
    if (index == CB_ERR) index = ::SendMessageA(combo, CB_GETCOUNT, 0, 0) - 1;
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

// The new row goes at `row`, pushing the last row down; its lists are filled and set to the
// item's direction and column label (searched from the last label; the first when absent).
void CSortingView::AddRow(CRQDSortItemNode* item, int row) {
  HWND grid = Grid();
  if (!grid || row < 1) return;
  // The grid has to grow first, so that the last row has somewhere to move to.
  m_grid.setRows(grid, row + 1);
  m_grid.moveBlock(grid, GRID_ALL, row, GRID_ALL, row, 1, row + 1);
  GRIDCELLTYPE type = {};
  // One combo type serves both columns, because the lists are filled cell by cell afterwards.
  m_grid.buildCombo(grid, &type, 0, nullptr);
  m_grid.setCellType(grid, 1, row, &type);
  m_grid.setCellType(grid, 2, row, &type);
  m_grid.setText(grid, 1, row, "");
  // The list is emptied before filling, so no entries are carried over from an earlier use of the
  // cell.
  m_grid.combo(grid, 1, row, CB_RESETCONTENT, 0, 0);
  // Ascending is entry 0 and descending entry 1; WriteRow selects by these positions.
  for (UINT id : {IDS_RQD_ASCENDING, IDS_RQD_DESCENDING}) {
    CString word = rqdString(id);
    m_grid.combo(grid, 1, row, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(word)));
  }
  m_grid.setText(grid, 2, row, "");
  m_grid.combo(grid, 2, row, CB_RESETCONTENT, 0, 0);
  // The entries keep the order of m_labels, as WriteRow and OnCellEdited take the list index for
  // the label's position.
  for (const std::string& label : m_labels)
    m_grid.combo(grid, 2, row, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
  WriteRow(item, row);
  SetColumnWidths();
}

void CSortingView::WriteRow(CRQDSortItemNode* item, int row) {
  HWND grid = Grid();
  if (!grid || !item) return;
  // Direction 2 selects "descending"; any other value shows as ascending.
  m_grid.combo(grid, 1, row, CB_SETCURSEL, item->m_direction == 2 ? 1 : 0, 0);
  // label is one past the index, so 0 can mean "not found". With labels A, B, A and an item
  // labelled A the search stops at 3 and selects entry 2.
  size_t label = m_labels.size();
  while (label > 0 && m_labels[label - 1] != static_cast<const char*>(item->m_columnLabel)) --label;
  m_grid.combo(grid, 2, row, CB_SETCURSEL, label > 0 ? label - 1 : 0, 0);
}

void CSortingView::RemoveRow(int row) {
  HWND grid = Grid();
  if (!grid) return;
  const int rows = m_grid.getRows(grid);
  // Only rule rows can be removed; the last row stays.
  if (row < 1 || row > rows - 1) return;
  // The rows below move up by one before the count shrinks. With 4 rows, removing row 2 moves rows
  // 3 and 4 to 2 and 3, and then 3 rows remain.
  m_grid.moveBlock(grid, GRID_ALL, row + 1, GRID_ALL, rows, 1, row);
  m_grid.setRows(grid, rows - 1);
  SetColumnWidths();
}

void CSortingView::RemoveItem(CRQDSortItemNode* item) {
  auto at = std::find(m_items.begin(), m_items.end(), item);
  // An item the form does not show is ignored, so callers need not check.
  if (at == m_items.end()) return;
  // The row number comes from the item's position, so it is worked out before the item is erased.
  RemoveRow(static_cast<int>(at - m_items.begin()) + 1);
  m_items.erase(at);
}

void CSortingView::Reorder() {
  std::vector<CRQDSortItemNode*> before = m_items;
  // Items with equal keys keep their present order. The copy taken above lets only rows whose item
  // changed be rewritten, and the rows themselves never move.
  std::stable_sort(m_items.begin(), m_items.end(),
                   [](const CRQDSortItemNode* a, const CRQDSortItemNode* b) { return a->m_orderKey < b->m_orderKey; });
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] != before[i]) WriteRow(m_items[i], static_cast<int>(i) + 1);
}

// A rule appended to the sort node in the tree and shown above the last row.
void CSortingView::NewRule() {
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  if (!tree || !SortNode() || m_labels.empty()) return;
  // The tree makes the node first; the form then only shows what was really added. A new rule
  // starts on the first column label.
  HTREEITEM added = tree->AddSortItem(1, m_labels.front().c_str(), 1);
  CRQDNode* node = added ? tree->NodeOf(added) : nullptr;
  if (!node || node->Kind() != RQD_NODE_SORTITEM) return;
  CRQDSortItemNode* item = static_cast<CRQDSortItemNode*>(node);
  // The row and the list entry are added together. Without a grid the item is still recorded, so
  // later removals and reorders find it.
  if (HWND grid = Grid()) AddRow(item, m_grid.getRows(grid));
  m_items.push_back(item);
  NotifyChanged();
}

void CSortingView::NotifyChanged() { rqdNotifyQueryChanged(m_hWnd); }

// The length the grid reports is believed only within a cell's limit; the text is read into
// room for that length and ten bytes more, and ends within it.
BOOL CSortingView::ReadCell(int column, int row, std::string* text) const {
  text->clear();
  HWND grid = Grid();
  if (!grid) return FALSE;
  // Without a buffer the grid only reports the length; the second call copies the text.
  const int length = m_grid.getText(grid, column, row, nullptr);
  if (length < 0 || length > GRID_CELL_TEXT_MAX) return FALSE;
  std::vector<char> buffer(static_cast<size_t>(length) + 10, '\0');
  m_grid.getText(grid, column, row, buffer.data());
  buffer.back() = '\0';
  *text = buffer.data();
  return TRUE;
}

// The item of an edited row is used only while it is still a sort item under the node shown.
void CSortingView::OnCellEdited(const GRIDCELLCOORD* cell) {
  // The last row's number is one more than the number of items, so edits there are ignored along
  // with those in the header.
  if (!cell || cell->row < 1 || cell->row > static_cast<LONG>(m_items.size())) return;
  CRQDSortItemNode* item = m_items[static_cast<size_t>(cell->row - 1)];
  CRQDTreeView* tree = rqdNavigationTree(m_hWnd);
  // The item is read to make this check, so a node must be taken out of m_items before it is
  // deleted, as rqdSortNodeGone does.
  if (!tree || !SortNode() || !item || tree->NodeOf(item->m_treeItem) != item ||
      tree->Next(item->m_treeItem, TVGN_PARENT) != m_sortItem)
    return;
  std::string text;
  if (!ReadCell(cell->column, cell->row, &text)) return;
  if (cell->column == 1) {
    // Any text other than the word for descending counts as ascending.
    item->m_direction = text == static_cast<const char*>(rqdString(IDS_RQD_DESCENDING)) ? 2 : 1;
  } else if (cell->column == 2) {
    // The column comes from the list position and not from the text, so two columns with the same
    // label stay distinct.
    const LRESULT selected = m_grid.combo(Grid(), 2, cell->row, CB_GETCURSEL, 0, 0);
    if (selected < 0) return;
    // List positions start at 0 and columns at 1: the third entry gives column 3.
    item->m_column = static_cast<long>(selected) + 1;
    item->m_columnLabel = text.c_str();
  } else {
    return;
  }
  // The display text must be brought up to date first, since the name and the tree item are both
  // set from it below.
  item->UpdateDisplay();
  item->m_name = item->m_display;
  tree->GetTreeCtrl().SetItemText(item->m_treeItem, item->m_display);
  NotifyChanged();
}

void CSortingView::OnDoubleClick(const GRIDCELLCOORD* cell) {
  HWND grid = Grid();
  // Double clicks on the header or on a rule row add nothing.
  if (cell && grid && cell->row == m_grid.getRows(grid)) NewRule();
}

void CSortingView::OnDimensionChosen() {
  HWND combo = ::GetDlgItem(m_hWnd, IDC_RQD_SORT_DIMENSION);
  CRQDSortNode* node = SortNode();
  const LRESULT index = combo ? ::SendMessageA(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
  // Also stops when nothing is selected in the combo, so the node keeps its dimension.
  if (!node || index == CB_ERR) return;
  const LRESULT length = ::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return;
  // The reported length leaves out the terminator, hence the extra byte.
  std::vector<char> name(static_cast<size_t>(length) + 1, '\0');
  ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name.data()));
  node->m_sortDimension = name.data();
  node->SetRankDimension(name.data());
  // The tree shows m_name, so its text is set after the node has taken the new dimension.
  if (CRQDTreeView* tree = rqdNavigationTree(m_hWnd)) tree->GetTreeCtrl().SetItemText(node->m_treeItem, node->m_name);
  NotifyChanged();
}

DWORD CSortingView::HelpIdAt(POINT screen) const {
  HWND combo = ::GetDlgItem(m_hWnd, IDC_RQD_SORT_DIMENSION);
  RECT r;
  if (combo && ::GetWindowRect(combo, &r) && PtInRect(&r, screen)) return RQD_SORT_HELP_COMBO;
  HWND grid = Grid();
  if (!grid || !::GetWindowRect(grid, &r) || !PtInRect(&r, screen)) return RQD_SORT_HELP_FORM;
  POINT client = screen;
  ::ScreenToClient(grid, &client);
  int column = 0, row = 0;
  // A point outside the cells, or in the header row, gets the form's own help.
  if (!m_grid.cellFromPoint(grid, client.x, client.y, &column, &row) || row < 1) return RQD_SORT_HELP_FORM;
  // Tested before the columns, so both cells of the last row give the same help.
  if (row == m_grid.getRows(grid)) return RQD_SORT_HELP_NEW_ROW;
  if (column == 1) return RQD_SORT_HELP_DIRECTION;
  if (column == 2) return RQD_SORT_HELP_COLUMN;
  return RQD_SORT_HELP_FORM;
}

BOOL CSortingView::OnHelp(HELPINFO* info) {
  if (!info) return FALSE;
  // The help identifier is changed in a copy, so the caller's structure stays as it was.
  HELPINFO forward = *info;
  forward.dwContextId = HelpIdAt(info->MousePos);
  if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageA(parent, WM_HELP, 0, reinterpret_cast<LPARAM>(&forward));
  // Reported as handled even when there is no parent to pass it to.
  return TRUE;
}

// The combo and the grid widen with the form; the grid keeps its height.
void CSortingView::OnSize(UINT type, int cx, int cy) {
  if (type == SIZE_MINIMIZED) return;
  // The first size is only recorded, as there is no earlier width to compare with. Later, going
  // from 300 to 340 widens both controls by 40.
  const bool known = m_size.cx != 0 || m_size.cy != 0;
  const int dx = cx - m_size.cx;
  // Stored before the early return, so that the next difference is taken from this size.
  m_size = SIZE{cx, cy};
  if (!known || dx == 0) return;
  for (int id : {IDC_RQD_SORT_DIMENSION, IDC_RQD_SORT_GRID}) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) continue;
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(control, nullptr, 0, 0, std::max(0, static_cast<int>(r.right - r.left) + dx),
                   r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Runs after the grid has its new width, from which the columns are worked out.
  SetColumnWidths();
}

LRESULT CSortingView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case GRID_MSG_EDITEND:
      OnCellEdited(reinterpret_cast<const GRIDCELLCOORD*>(lParam));
      return 0;
    case GRID_MSG_DBLCLK:
      OnDoubleClick(reinterpret_cast<const GRIDCELLCOORD*>(lParam));
      return 0;
    case WM_COMMAND:
      // Other commands fall through to the base class.
      if (LOWORD(wParam) == IDC_RQD_SORT_DIMENSION && HIWORD(wParam) == CBN_SELCHANGE) {
        OnDimensionChosen();
        return 0;
      }
      break;
    case WM_HELP:
      return OnHelp(reinterpret_cast<HELPINFO*>(lParam));
    case WM_SIZE:
      // The halves are taken as signed 16-bit values. WM_SIZE then goes on to the base class,
      // unlike the messages that return above.
      OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
  }
  return CFormView::WindowProc(message, wParam, lParam);
}

// ---- the form as the navigation tree reaches it

CSortingView* rqdSortForm(HWND from) {
  HWND frame = from ? GetAncestor(from, GA_ROOT) : nullptr;
  if (!frame) return nullptr;
  // Starts out zeroed, so a slot nobody fills stays null. SendMessage returns only after the frame
  // has handled the request, which lets the structure live on the stack.
  RQDViewDirectory views = {};
  views.hdr.hwndFrom = from;
  views.hdr.code = RQD_NOTIFY_VIEWS;
  ::SendMessageA(frame, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&views));
  // A null slot, or one holding another kind of window, gives null, and the callers then do
  // nothing.
  return dynamic_cast<CSortingView*>(static_cast<CWnd*>(views.slots[8]));
}

namespace {

CRQDSortNode* SortNodeOf(CRQDNode* node) {
  // A sort item stands for the sort node above it. If there is none, the test below turns the null
  // into a null result.
  if (node && node->Kind() == RQD_NODE_SORTITEM) node = node->Ancestor(RQD_NODE_SORT);
  return node && node->Kind() == RQD_NODE_SORT ? static_cast<CRQDSortNode*>(node) : nullptr;
}

}  // namespace

// The column labels are the sheet's column combinations (none when a report fails), the
// dimensions its row dimensions.
void rqdSortSelected(CRQDTreeView* tree, CRQDNode* node) {
  CRQDSortNode* sort = SortNodeOf(node);
  CSortingView* form = tree && sort ? rqdSortForm(tree->m_hWnd) : nullptr;
  if (!form) return;
  std::vector<std::string> labels, dimensions;
  // Whatever a failed call may have gathered is dropped. Initialise then gets no labels and
  // disables the controls.
  if (!tree->ColumnCombinations(labels)) labels.clear();
  tree->PlaceDimensionNames(sort->m_treeItem, RQD_LOCATION_ROW, dimensions);
  std::vector<CRQDSortItemNode*> items;
  // Gathered in tree order, which becomes the order of the grid's rows.
  for (HTREEITEM i = tree->Next(sort->m_treeItem, TVGN_CHILD); i; i = tree->Next(i, TVGN_NEXT))
    if (CRQDNode* child = tree->NodeOf(i))
      if (child->Kind() == RQD_NODE_SORTITEM) items.push_back(static_cast<CRQDSortItemNode*>(child));
  form->Initialise(sort->m_treeItem, labels, dimensions, items, sort->m_sortDimension);
}

// The rows go with the pointers: the tree is about to delete the items they name.
void rqdSortReset(CRQDTreeView* tree) {
  CSortingView* form = tree ? rqdSortForm(tree->m_hWnd) : nullptr;
  if (!form) return;
  while (!form->m_items.empty()) form->RemoveItem(form->m_items.back());
  form->Reset();
}

BOOL rqdSortNewRule(CRQDTreeView* tree, CRQDNode* selected) {
  CRQDSortNode* sort = SortNodeOf(selected);
  CSortingView* form = tree && sort ? rqdSortForm(tree->m_hWnd) : nullptr;
  if (!form) return FALSE;
  // The form may still show another sort node or have no labels yet, so it is first filled for
  // this one.
  if (form->m_sortItem != sort->m_treeItem || form->m_labels.empty()) rqdSortSelected(tree, sort);
  // Filling stops early when there are no labels or dimensions; the form is then still on another
  // node and the rule must not be added there.
  if (form->m_sortItem != sort->m_treeItem) return FALSE;
  form->NewRule();
  return TRUE;
}

void rqdSortNodeGone(CRQDTreeView* tree, CRQDNode* node) {
  CSortingView* form = tree && node ? rqdSortForm(tree->m_hWnd) : nullptr;
  if (!form) return;
  // Has to be called while the node still exists, since its kind is read here. A sort item takes
  // only its own row away.
  if (node->Kind() == RQD_NODE_SORTITEM) form->RemoveItem(static_cast<CRQDSortItemNode*>(node));
  else if (node->Kind() == RQD_NODE_SORT && node->m_treeItem == form->m_sortItem) rqdSortReset(tree);
}

void rqdSortItemsReordered(CRQDTreeView* tree) {
  // Expects the nodes' order keys to be updated already, as Reorder sorts by them.
  if (CSortingView* form = tree ? rqdSortForm(tree->m_hWnd) : nullptr) form->Reorder();
}
