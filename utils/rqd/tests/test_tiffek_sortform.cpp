// The sorting form on the real grid control, beside a navigation tree the test builds: rules
// made, edited, removed and moved through the grid and the tree's commands, the dimension
// combo, column widths, help by cell, the script's sort command after edits with keys and the
// mouse, a grid that reports a bad text length, and the form without the grid library.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

#include "gui_test.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_messages.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_sortview.h"
#include "rqd_tree.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

int RecordBox(const char*, UINT) { return IDOK; }

// The frame the tree and form sit in: the view directory, the message manager, help asked.
class TestFrame : public CFrameWnd {
 public:
  CRQDMessageManager* manager = nullptr;
  CWnd* tree = nullptr;
  CWnd* form = nullptr;
  std::vector<DWORD> help;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HELP) {
      help.push_back(reinterpret_cast<HELPINFO*>(lParam)->dwContextId);
      return TRUE;
    }
    if (message == WM_NOTIFY) {
      NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->code == RQD_NOTIFY_MESSAGE_MANAGER) {
        reinterpret_cast<RQDManagerRequest*>(lParam)->manager = manager;
        return 0;
      }
      if (hdr->code == RQD_NOTIFY_VIEWS) {
        RQDViewDirectory* views = reinterpret_cast<RQDViewDirectory*>(lParam);
        views->slots[0] = tree;
        views->slots[8] = form;
        return 1;
      }
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// The grid's own calls the test reads the grid with.
struct Reader {
  GridGetCellTextFn text;
  GridGetCountFn rows;
  GridGetSizeFn width;
  GridGetRowHeightFn height;
  GridComboMessageFn combo;
  GridSetActiveCellFn setActive;
  GridCellFromPointFn cellAt;
};
Reader g;

template <typename Fn>
Fn Bind(HMODULE library, int ordinal) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal))));
}

int g_fakeLength = 0;
int WINAPI FakeLength(HWND, int, int, char* text) {
  if (text) text[0] = 'x';
  return g_fakeLength;
}

class RqdSortForm : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    OleInitialize(nullptr);
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
    grid = LoadLibraryA(qortest::BinPath("SS32D25.DLL").c_str());
    g = Reader{Bind<GridGetCellTextFn>(grid, GRID_ORD_GETCELLTEXT), Bind<GridGetCountFn>(grid, GRID_ORD_GETROWCOUNT),
               Bind<GridGetSizeFn>(grid, GRID_ORD_GETCOLUMNWIDTH), Bind<GridGetRowHeightFn>(grid, GRID_ORD_GETROWHEIGHT),
               Bind<GridComboMessageFn>(grid, GRID_ORD_COMBOMESSAGE), Bind<GridSetActiveCellFn>(grid, GRID_ORD_SETACTIVECELL),
               Bind<GridCellFromPointFn>(grid, GRID_ORD_CELLFROMPOINT)};
  }
  static void TearDownTestSuite() {
    if (grid) FreeLibrary(grid);
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
    OleUninitialize();
  }
  static HMODULE library;
  static HMODULE grid;

  void SetUp() override {
    ASSERT_NE(nullptr, library);
    ASSERT_NE(nullptr, grid);
    InitCommonControls();
    savedBox = g_rqdTreeMessage;
    g_rqdTreeMessage = RecordBox;
    designer = new GridDesignerObject;
    g_rqdDesigner = designer;
    RegCreateKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerSorting", &key);
    frame = new TestFrame;
    frame->m_bAutoDelete = FALSE;
    frame->manager = new CRQDMessageManager(library, RQD_MESSAGES_RESOURCE, key);
    for (CRQDMessage* m : frame->manager->m_messages) m->m_enabled = 0;
    RECT rect = {0, 0, 900, 600};
    ASSERT_TRUE(frame->Create(nullptr, "sorting", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect));
    tree = new CRQDTreeView;
    RECT left = {0, 0, 300, 550};
    ASSERT_TRUE(tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, left, frame, 1));
    tree->OnFrameCreated();
    frame->tree = tree;
    form = MakeForm();
    ASSERT_NE(nullptr, form);
    ASSERT_TRUE(tree->InsertSpreadsheet("Sp", nullptr));
    tree->AddWorkbook("Book1");
    CRQDWorkbookNode* book = tree->FindWorkbook("Book1");
    tree->AddWorksheet(&book->m_book, "Sheet1");
    sheet = tree->FindWorksheet("Sheet1");
    Skeleton();
    sheet->m_modified = FALSE;
  }
  void TearDown() override {
    ::DestroyWindow(frame->m_hWnd);
    delete frame->manager;
    delete frame;
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerSorting\\ConfirmationMessages");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerSorting");
    g_rqdDesigner = nullptr;
    delete designer;
    g_rqdTreeMessage = savedBox;
  }

  CSortingView* MakeForm() {
    CSortingView* made = new CSortingView;
    RECT right = {300, 0, 880, 550};
    if (!made->CreateChildWindow(WS_CHILD | WS_VISIBLE, right, frame, 2)) {
      delete made;
      return nullptr;
    }
    made->SetSize(580, 550);
    made->Initialise(nullptr, {}, {}, {}, "");
    frame->form = made;
    return made;
  }
  template <class T>
  T* Insert(T* node, CRQDNode* parent, const std::string& name = "") {
    if (!name.empty()) node->m_name = name.c_str();
    tree->InsertNode(node, parent->m_treeItem, TVI_LAST);
    return node;
  }
  void Skeleton() {
    CRQDDimensionsNode* dims = Insert(new CRQDDimensionsNode, sheet, "Dimensions");
    const std::vector<std::string> names[] = {{"Market"}, {"Product", "Customer"}, {"Year"}, {}};
    for (long location = RQD_LOCATION_PAGE; location <= RQD_LOCATION_AVAILABLE; ++location) {
      CRQDNode* header = Insert(new CRQDDimHeaderNode(location), dims, "Place" + std::to_string(location));
      for (const std::string& name : names[location - RQD_LOCATION_PAGE])
        Insert(new CRQDDimItemNode(name.c_str()), header)->SetLocation(location);
    }
    ranking = Insert(new CRQDFiltHeaderNode, sheet, "Restrictions");
    ranking->SetHeader(new CRQDFiltHeader, true);
    sort = Insert(new CRQDSortNode, sheet, "Sort");
  }
  // The sort node shown with these labels, as its selection shows it with the sheet's columns.
  void Show(const std::vector<std::string>& labels = {"Jan", "Feb", "Mar"}) {
    tree->GetTreeCtrl().SelectItem(sort->m_treeItem);
    form->Initialise(sort->m_treeItem, labels, {"Product", "Customer"}, Items(), sort->m_sortDimension);
  }
  std::vector<CRQDSortItemNode*> Items() {
    std::vector<CRQDSortItemNode*> items;
    for (HTREEITEM i = tree->Next(sort->m_treeItem, TVGN_CHILD); i; i = tree->Next(i, TVGN_NEXT))
      items.push_back(static_cast<CRQDSortItemNode*>(tree->NodeOf(i)));
    return items;
  }
  CRQDSortItemNode* Item(size_t index) { return Items().at(index); }
  HWND Grid() { return form->Grid(); }
  std::string Cell(int column, int row) {
    char text[300] = {};
    g.text(Grid(), column, row, text);
    return text;
  }
  // Rows of the grid below the header, "direction label" each, and the tree's sort items.
  std::string GridRows() {
    std::string out;
    for (int row = 1; row <= g.rows(Grid()); ++row) out += (row > 1 ? " | " : "") + Cell(1, row) + " " + Cell(2, row);
    return out;
  }
  std::string TreeItems() {
    std::string out;
    for (CRQDSortItemNode* item : Items())
      out += (out.empty() ? "" : " | ") + std::to_string(item->m_column) + " " + std::to_string(item->m_direction) +
             " " + std::string(tree->GetTreeCtrl().GetItemText(item->m_treeItem));
    return out;
  }
  void Edited(int column, int row) {
    GRIDCELLCOORD cell = {column, row};
    ::SendMessageA(form->m_hWnd, GRID_MSG_EDITEND, ::GetDlgCtrlID(Grid()), reinterpret_cast<LPARAM>(&cell));
  }
  void DoubleClicked(int column, int row) {
    GRIDCELLCOORD cell = {column, row};
    ::SendMessageA(form->m_hWnd, GRID_MSG_DBLCLK, ::GetDlgCtrlID(Grid()), reinterpret_cast<LPARAM>(&cell));
  }
  // A cell's centre in the grid's client area (no header column shows; row 0 the header).
  POINT Centre(int column, int row) {
    if (row == 0) return POINT{Centre(column, 1).x, g.height(Grid(), GRID_HEADER) / 2};
    POINT p = {0, g.height(Grid(), GRID_HEADER)};
    for (int c = 1; c < column; ++c) p.x += Width(c);
    for (int r = 1; r < row; ++r) p.y += g.height(Grid(), r);
    p.x += Width(column) / 2;
    p.y += g.height(Grid(), row) / 2;
    return p;
  }
  int Width(int column) {
    int w = 0;
    g.width(Grid(), column, &w);
    return w;
  }
  std::string OrderBy() {
    CRQDQuery query;
    sort->GenerateScript(query);
    query.GenerateScript("");
    const size_t at = query.m_script.find("<ORDERBY");
    return at == std::string::npos ? "" : query.m_script.substr(at, query.m_script.find('\n', at) - at);
  }

  int (*savedBox)(const char*, UINT) = nullptr;
  HKEY key = nullptr;
  GridDesignerObject* designer = nullptr;
  TestFrame* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CSortingView* form = nullptr;
  CRQDWorksheetNode* sheet = nullptr;
  CRQDFiltHeaderNode* ranking = nullptr;
  CRQDSortNode* sort = nullptr;
};
HMODULE RqdSortForm::library = nullptr;
HMODULE RqdSortForm::grid = nullptr;

// The composer's own words for the directions and the last row.
std::string Word(UINT id) { return std::string(rqdString(id)); }

// Each step runs on the form as the one before left it: grid rows and the tree's sort items.
TEST_F(RqdSortForm, RulesThroughTheGridAndTheTree) {
  const std::string kAsc = Word(IDS_RQD_ASCENDING), kDesc = Word(IDS_RQD_DESCENDING);
  const std::string kNewRow = Word(IDS_RQD_SORT_NEW_ROW);
  Show();
  EXPECT_EQ(" " + kNewRow, GridRows());
  EXPECT_TRUE(::IsWindowEnabled(Grid()));
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string rows;
    std::string items;
  };
  const Step steps[] = {
      {"a double click on the last row: a new rule above it, ascending on the first column",
       [&] { DoubleClicked(2, 1); }, kAsc + " Jan | " + " " + kNewRow, "1 1 " + kAsc + ", Jan"},
      {"the tree's command adds the second", [&] { g_rqdFormSteps.newSortRule(tree, sort); },
       kAsc + " Jan | " + kAsc + " Jan | " + " " + kNewRow, "1 1 " + kAsc + ", Jan | 1 1 " + kAsc + ", Jan"},
      {"a double click on a rule row does nothing", [&] { DoubleClicked(1, 1); },
       kAsc + " Jan | " + kAsc + " Jan | " + " " + kNewRow, "1 1 " + kAsc + ", Jan | 1 1 " + kAsc + ", Jan"},
      {"descending chosen stores direction 2", [&] {
         g.combo(Grid(), 1, 2, CB_SETCURSEL, 1, 0);
         Edited(1, 2);
       }, kAsc + " Jan | " + kDesc + " Jan | " + " " + kNewRow, "1 1 " + kAsc + ", Jan | 1 2 " + kDesc + ", Jan"},
      {"the third column chosen", [&] {
         g.combo(Grid(), 2, 2, CB_SETCURSEL, 2, 0);
         Edited(2, 2);
       }, kAsc + " Jan | " + kDesc + " Mar | " + " " + kNewRow, "1 1 " + kAsc + ", Jan | 3 2 " + kDesc + ", Mar"},
      {"any other text stores direction 1", [&] {
         typedef BOOL(WINAPI * SetText)(HWND, int, int, const char*);
         Bind<SetText>(grid, GRID_ORD_SETCELLTEXT)(Grid(), 1, 2, "other");
         Edited(1, 2);
       }, kAsc + " Jan | other Mar | " + " " + kNewRow, "1 1 " + kAsc + ", Jan | 3 1 " + kAsc + ", Mar"},
      {"Down on the first rule rewrites both rows", [&] {
         tree->GetTreeCtrl().SelectItem(Item(0)->m_treeItem);
         tree->OnTreeCommand(RQD_CMD_SORT_DOWN);
       }, kAsc + " Mar | " + kAsc + " Jan | " + " " + kNewRow, "3 1 " + kAsc + ", Mar | 1 1 " + kAsc + ", Jan"},
      {"a third rule, then the first deleted: the others move up", [&] {
         tree->GetTreeCtrl().SelectItem(sort->m_treeItem);
         DoubleClicked(2, 3);
         tree->GetTreeCtrl().SelectItem(Item(0)->m_treeItem);
         tree->OnTreeCommand(RQD_CMD_SORT_DELETE);
       }, kAsc + " Jan | " + kAsc + " Jan | " + " " + kNewRow, "1 1 " + kAsc + ", Jan | 1 1 " + kAsc + ", Jan"},
      {"delete all leaves the last row", [&] {
         tree->GetTreeCtrl().SelectItem(sort->m_treeItem);
         tree->OnTreeCommand(RQD_CMD_SORT_DELETE_ALL);
       }, " " + kNewRow, ""},
  };
  for (const Step& step : steps) {
    sheet->m_modified = FALSE;
    step.act();
    EXPECT_EQ(step.rows, GridRows()) << step.what;
    EXPECT_EQ(step.items, TreeItems()) << step.what;
    // Every step changes the query, so that the save question is asked (a click on a rule
    // row changes nothing).
    EXPECT_EQ(std::string(step.what).find("does nothing") == std::string::npos, sheet->m_modified != FALSE)
        << step.what;
  }
}

// Shown afresh: each item's direction and label; a label no longer offered shows the first.
TEST_F(RqdSortForm, ItemsShownFromTheTree) {
  const std::string kAsc = Word(IDS_RQD_ASCENDING), kDesc = Word(IDS_RQD_DESCENDING);
  const std::string kNewRow = Word(IDS_RQD_SORT_NEW_ROW);
  for (auto rule : {std::make_pair(2L, "Feb"), std::make_pair(1L, "Gone"), std::make_pair(2L, "Mar")}) {
    CRQDSortItemNode* item = Insert(new CRQDSortItemNode, sort);
    item->m_direction = rule.first;
    item->m_columnLabel = rule.second;
  }
  Show();
  // The header row shows the form's two labels, given before the grid had its columns.
  EXPECT_EQ(Word(IDS_RQD_SORT_ORDER_HEADER), Cell(1, 0));
  EXPECT_EQ(Word(IDS_RQD_SORT_COLUMN_HEADER), Cell(2, 0));
  EXPECT_EQ(kDesc + " Feb | " + kAsc + " Jan | " + kDesc + " Mar | " + " " + kNewRow, GridRows());
  // The same node again keeps the rows; another list empty disables the form.
  Show({"Jan"});
  EXPECT_EQ(4, g.rows(Grid()));
  form->Initialise(sort->m_treeItem, {}, {"Product"}, Items(), "");
  EXPECT_FALSE(::IsWindowEnabled(Grid()));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(form->m_hWnd, IDC_RQD_SORT_DIMENSION)));
  // A change of the columns drops the rules and the form lets go of them at once.
  tree->NotifyQueryChanged(sort, TRUE, TRUE, FALSE);
  EXPECT_EQ(" " + kNewRow, GridRows());
  EXPECT_TRUE(form->m_items.empty());
  Edited(1, 1);
}

TEST_F(RqdSortForm, DimensionChosenReachesSortAndRanking) {
  Show();
  HWND combo = ::GetDlgItem(form->m_hWnd, IDC_RQD_SORT_DIMENSION);
  EXPECT_EQ(0, ::SendMessageA(combo, CB_GETCURSEL, 0, 0));
  EXPECT_STREQ("Product", sort->m_sortDimension);
  ::SendMessageA(combo, CB_SETCURSEL, 1, 0);
  ::SendMessageA(form->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_RQD_SORT_DIMENSION, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  EXPECT_STREQ("Customer", sort->m_sortDimension);
  EXPECT_STREQ("Customer", ranking->m_header.Get()->m_rankDimension);
  EXPECT_TRUE(sheet->m_modified);
  // A dimension not among the rows selects the last entry.
  form->Reset();
  form->Initialise(sort->m_treeItem, {"Jan"}, {"Product", "Customer", "Scenario"}, {}, "Gone");
  EXPECT_EQ(2, ::SendMessageA(combo, CB_GETCURSEL, 0, 0));
}

// Column 1 holds the widest direction word; column 2 the rest, less the scroll bar once the
// rows no longer fit.
TEST_F(RqdSortForm, ColumnWidthsFollowTheScrollBar) {
  Show();
  RECT client;
  ::GetClientRect(Grid(), &client);
  const int full = client.right;
  EXPECT_GT(Width(1), 20);
  EXPECT_EQ(full, Width(1) + Width(2));
  for (int i = 0; i < 40; ++i) DoubleClicked(2, g.rows(Grid()));
  EXPECT_TRUE(::GetWindowLongA(Grid(), GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(full - GetSystemMetrics(SM_CXVSCROLL), Width(1) + Width(2));
  // The form wider by 100: the grid and column 2 with it.
  const int before = Width(2);
  RECT r;
  ::GetWindowRect(form->m_hWnd, &r);
  ::SetWindowPos(form->m_hWnd, nullptr, 0, 0, r.right - r.left + 100, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(before + 100, Width(2));
}

TEST_F(RqdSortForm, HelpByCell) {
  Show();
  DoubleClicked(2, 1);
  struct Case {
    const char* where;
    std::function<POINT()> at;
    DWORD id;
  };
  auto inGrid = [&](int column, int row) {
    POINT p = Centre(column, row);
    ::ClientToScreen(Grid(), &p);
    return p;
  };
  auto inWindow = [&](HWND w) {
    RECT r;
    ::GetWindowRect(w, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  const Case cases[] = {
      {"direction cell", [&] { return inGrid(1, 1); }, RQD_SORT_HELP_DIRECTION},
      {"column cell", [&] { return inGrid(2, 1); }, RQD_SORT_HELP_COLUMN},
      {"last row", [&] { return inGrid(1, 2); }, RQD_SORT_HELP_NEW_ROW},
      {"header", [&] { return inGrid(1, 0); }, RQD_SORT_HELP_FORM},
      {"combo", [&] { return inWindow(::GetDlgItem(form->m_hWnd, IDC_RQD_SORT_DIMENSION)); }, RQD_SORT_HELP_COMBO},
      {"form", [&] {
         RECT r;
         ::GetWindowRect(form->m_hWnd, &r);
         return POINT{r.left + 2, r.bottom - 2};
       }, RQD_SORT_HELP_FORM},
  };
  for (const Case& c : cases) {
    frame->help.clear();
    HELPINFO info = {static_cast<UINT>(sizeof(HELPINFO)), HELPINFO_WINDOW, 0, Grid(), 0, c.at()};
    ::SendMessageA(form->m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_EQ(1u, frame->help.size()) << c.where;
    EXPECT_EQ(c.id, frame->help[0]) << c.where;
  }
}

// Rules edited with the grid's own keys and mouse, then the sheet's sort command.
TEST_F(RqdSortForm, SortCommandAfterKeysAndMouse) {
  const std::string kAsc = Word(IDS_RQD_ASCENDING), kDesc = Word(IDS_RQD_DESCENDING);
  Show({"Jan", "Feb", "Mar"});
  DoubleClicked(2, 1);
  DoubleClicked(2, 2);
  HWND grid = Grid();
  ::SetFocus(grid);
  // Keys: the second rule's column list opened with F4, two down, Enter.
  g.setActive(grid, 2, 2);
  for (UINT k : {VK_F4, VK_DOWN, VK_DOWN, VK_RETURN}) {
    ::SendMessageA(grid, WM_KEYDOWN, k, 1);
    ::SendMessageA(grid, WM_KEYUP, k, 0xC0000001);
  }
  // The mouse: the first rule's direction list opened on its button, its second item clicked.
  POINT p = Centre(1, 1);
  const LPARAM at = MAKELPARAM(p.x + Width(1) / 2 - 4, p.y);
  ::SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageA(grid, WM_LBUTTONUP, 0, at);
  HWND list = FindWindowA("va32Spread25List", nullptr);
  ASSERT_NE(nullptr, list);
  RECT r;
  ::GetClientRect(list, &r);
  const LPARAM second = MAKELPARAM(5, r.bottom / 2 + r.bottom / 4);
  ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, second);
  ::SendMessageA(list, WM_LBUTTONUP, 0, second);
  EXPECT_EQ("1 2 " + kDesc + ", Jan | 3 1 " + kAsc + ", Mar", TreeItems());
  EXPECT_EQ("<ORDERBY(\"Product\",@DATACOL(1) DESC, @DATACOL(3) ASC)", OrderBy());
}

// A length the grid reports below zero or past a cell's limit is refused; within it, the text
// ends inside the room taken.
TEST_F(RqdSortForm, CellLengthsOutOfRangeRefused) {
  Show();
  DoubleClicked(2, 1);
  const GridGetCellTextFn real = form->m_grid.getText;
  form->m_grid.getText = FakeLength;
  for (int length : {-1, GRID_CELL_TEXT_MAX + 1, 0x7fffffff}) {
    g_fakeLength = length;
    std::string text;
    EXPECT_FALSE(form->ReadCell(1, 1, &text)) << length;
    Edited(1, 1);
    EXPECT_EQ(1, Item(0)->m_direction) << length;
  }
  g_fakeLength = GRID_CELL_TEXT_MAX;
  std::string text;
  EXPECT_TRUE(form->ReadCell(1, 1, &text));
  EXPECT_LE(text.size(), static_cast<size_t>(GRID_CELL_TEXT_MAX) + 9);
  form->m_grid.getText = real;
}

// Without the grid library the form stands without its grid; the combo, new rules from the
// tree and help still work.
TEST_F(RqdSortForm, WithoutTheGridLibrary) {
  ::DestroyWindow(form->m_hWnd);
  ASSERT_TRUE(FreeLibrary(grid));
  grid = nullptr;
  ASSERT_EQ(nullptr, GetModuleHandleA("SS32D25.DLL"));
  form = MakeForm();
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(nullptr, ::GetDlgItem(form->m_hWnd, IDC_RQD_SORT_GRID));
  EXPECT_EQ(nullptr, form->Grid());
  Show();
  HWND combo = ::GetDlgItem(form->m_hWnd, IDC_RQD_SORT_DIMENSION);
  EXPECT_TRUE(::IsWindowEnabled(combo));
  EXPECT_TRUE(g_rqdFormSteps.newSortRule(tree, sort));
  EXPECT_EQ(1u, Items().size());
  EXPECT_EQ(1u, form->m_items.size());
  frame->help.clear();
  HELPINFO info = {static_cast<UINT>(sizeof(HELPINFO)), HELPINFO_WINDOW, 0, combo, 0, POINT{0, 0}};
  ::GetCursorPos(&info.MousePos);
  ::SendMessageA(form->m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(1u, frame->help.size());
  grid = LoadLibraryA(qortest::BinPath("SS32D25.DLL").c_str());
}

}  // namespace
