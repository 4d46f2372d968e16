// The dimension-layout form on a tree the test builds: filling from the tree, insertion and
// removal edges, scrolling, and drops on tiles started by the tiles' and the tree's own code,
// with the questions the tree asks and the roll-back when the tree refuses a move.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "gui_test.h"
#include "rqd_designer.h"
#include "rqd_dragdrop.h"
#include "rqd_frame.h"
#include "rqd_messages.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_tiles.h"
#include "rqd_tree.h"

// The tests put the navigation tree and the dimension-layout form into one frame window and check
// that both show the same layout. The fixture builds two sheets in the tree, and selecting a node
// of a sheet fills the form's tiles from it. A drag begins in a tile button or a tree item, passes
// through a data source to a tile's drop code, and ends in a move notification to the tree, which
// the test tree counts or refuses. The drag in progress and the current designer are global, so a
// drag must be ended before the next one starts and before the windows go.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

// The frame the tree and form sit in: the view directory and the message manager.
class TestFrame : public CFrameWnd {
 public:
  CRQDMessageManager* manager = nullptr;
  CWnd* tree = nullptr;
  CWnd* form = nullptr;
  // Both answers are written into the block that lParam points to, and the sender reads them there
  // after the call. Other messages and notifications go on to the base class. The tree and form
  // pointers are null until SetUp sets them, so a views request sent while the children are still
  // being created finds null in that slot.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->code == RQD_NOTIFY_MESSAGE_MANAGER) {
        reinterpret_cast<RQDManagerRequest*>(lParam)->manager = manager;
        return 0;
      }
      if (hdr->code == RQD_NOTIFY_VIEWS) {
        RQDViewDirectory* views = reinterpret_cast<RQDViewDirectory*>(lParam);
        // Only slots 0 and 6 are filled; the others keep what the sender put there.
        views->slots[0] = tree;
        views->slots[6] = form;
        return 1;
      }
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// A tree that can be made to refuse the moves forms ask of it (code 2 answering no item),
// counting the moves asked.
class RefusingTree : public CRQDTreeView {
 public:
  bool refuse = false;
  int moves = 0;
  // Comparing hwndFrom with the tree's own window leaves out notifications the tree sends to
  // itself, so the count covers just the moves another window asks for.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->hwndFrom != m_hWnd &&
        reinterpret_cast<NMHDR*>(lParam)->code == RQD_NOTIFY_MOVE_DIMENSION) {
      // Counted before the refusal is decided, so a refused request still adds one; the roll-back
      // test relies on that.
      ++moves;
      if (refuse) {
        // Returning here skips the base class, so the tree's nodes stay as they are, and the null
        // item tells the sender that nothing was moved.
        reinterpret_cast<RQDMoveDimensionBlock*>(lParam)->item = nullptr;
        return 0;
      }
    }
    return CRQDTreeView::WindowProc(message, wParam, lParam);
  }
};

// Gives each test its own frame, with the tree on the left and the form on the right, and Sheet1
// and Sheet2 already built. The helpers turn the tree and the tiles into text of the same shape,
// so a whole layout can be compared as one string.
class RqdTiles : public ::testing::Test {
 public:
  // OLE must be running before any data source or data object is used. The library is loaded as a
  // data file, so it supplies resources without any of its code running, and it must be the
  // resource source before a test creates windows.
  static void SetUpTestSuite() {
    OleInitialize(nullptr);
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
    RegisterComposerClipboardFormats();
    rqdRegisterTileClass();
  }
  static void TearDownTestSuite() {
    // The resource handle is cleared before the library is freed, so it does not point at an
    // unloaded module.
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
    OleUninitialize();
  }
  static HMODULE library;

  void SetUp() override {
    ASSERT_NE(nullptr, library);
    InitCommonControls();
    designer = new GridDesignerObject;
    g_rqdDesigner = designer;
    RegCreateKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerTiles", &key);
    frame = new TestFrame;
    // The frame object has to outlive its window: TearDown destroys the window first and then
    // still reads frame->manager before deleting the frame itself.
    frame->m_bAutoDelete = FALSE;
    frame->manager = new CRQDMessageManager(library, RQD_MESSAGES_RESOURCE, key);
    // All questions start switched off, so a move made by a test does not stop at a dialog. Tests
    // that want questions switch on two of them with EnableQuestions.
    for (CRQDMessage* m : frame->manager->m_messages) m->m_enabled = 0;
    RECT rect = {0, 0, 900, 700};
    ASSERT_TRUE(frame->Create(nullptr, "tiles", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect));
    tree = new RefusingTree;
    RECT left = {0, 0, 300, 650};
    ASSERT_TRUE(tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, left, frame, 1));
    tree->OnFrameCreated();
    // From here on the frame can tell others where the tree is; the form's pointer follows once
    // its window exists.
    frame->tree = tree;
    form = new CDimensionsView;
    RECT right = {300, 0, 880, 650};
    ASSERT_TRUE(form->CreateChildWindow(WS_CHILD | WS_VISIBLE, right, frame, 2));
    frame->form = form;
    ASSERT_TRUE(tree->InsertSpreadsheet("Sp", nullptr));
    tree->AddWorkbook("Book1");
    CRQDWorkbookNode* book = tree->FindWorkbook("Book1");
    tree->AddWorksheet(&book->m_book, "Sheet1");
    tree->AddWorksheet(&book->m_book, "Sheet2");
    sheet = tree->FindWorksheet("Sheet1");
    Skeleton(sheet, {"Market"}, {"Product", "Customer"}, {"Year", "Measures"}, {"Scenario"}, "");
    // The tag "2" makes this sheet's place names differ ("Row2", "Column2"), because the helpers
    // look items up by text across the whole tree.
    Skeleton(tree->FindWorksheet("Sheet2"), {"Market2"}, {"Product2"}, {"Year2"}, {}, "2");
    // One row dimension and one column dimension get a rule, while Customer and Measures have
    // none, so the drop tests can compare moves with and without rules.
    Rule(Node("Product"), "P1");
    Rule(Node("Year"), "C1");
    // Building the sheet may have set the flag; clearing it lets a test see only its own change.
    sheet->m_modified = FALSE;
    // This selection fills the tiles, so tests start with the buttons already in place.
    tree->GetTreeCtrl().SelectItem(Item("Dimensions"));
  }
  void TearDown() override {
    // A test that stopped halfway may have left a drag open, so it is ended while the windows and
    // buttons still exist.
    rqdEndDrag();
    ::DestroyWindow(frame->m_hWnd);
    delete frame->manager;
    delete frame;
    RegCloseKey(key);
    // The subkey goes first, since RegDeleteKey does not delete a key that still has subkeys.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerTiles\\ConfirmationMessages");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerTiles");
    // The global pointer is cleared before the object it points to is deleted.
    g_rqdDesigner = nullptr;
    delete designer;
  }

  // An empty name leaves the one the node's constructor gave it, which is how dimension items are
  // added. The name is set before the insertion so that the tree has it from the start.
  template <class T>
  T* Insert(T* node, CRQDNode* parent, const std::string& name = "") {
    if (!name.empty()) node->m_name = name.c_str();
    tree->InsertNode(node, parent->m_treeItem, TVI_LAST);
    return node;
  }
  // Builds a sheet's four places with their dimensions, then its restrictions and sort nodes. The
  // place constants must be consecutive, in the order page, row, column, available, because the
  // location minus RQD_LOCATION_PAGE indexes both arrays.
  void Skeleton(CRQDWorksheetNode* s, const std::vector<std::string>& page, const std::vector<std::string>& rows,
                const std::vector<std::string>& columns, const std::vector<std::string>& available,
                const std::string& tag) {
    CRQDDimensionsNode* dims = Insert(new CRQDDimensionsNode, s, "Dimensions" + tag);
    const char* places[] = {"Page", "Row", "Column", "Available"};
    const std::vector<std::string>* names[] = {&page, &rows, &columns, &available};
    for (long location = RQD_LOCATION_PAGE; location <= RQD_LOCATION_AVAILABLE; ++location) {
      CRQDNode* header =
          Insert(new CRQDDimHeaderNode(location), dims, places[location - RQD_LOCATION_PAGE] + tag);
      for (const std::string& name : *names[location - RQD_LOCATION_PAGE]) {
        CRQDDimItemNode* item = Insert(new CRQDDimItemNode(name.c_str()), header);
        item->SetLocation(location);
      }
    }
    CRQDFiltHeaderNode* ranking = Insert(new CRQDFiltHeaderNode, s, "Restrictions" + tag);
    ranking->SetHeader(new CRQDFiltHeader, true);
    Insert(new CRQDSortNode, s, "Sort" + tag);
    ExpandAll(s->m_treeItem);
  }
  // Adds a member rule below a dimension. The name serves as node text and display text alike, so
  // the rule shows up as "[P1]" in the text Children makes and can be found with Item("P1").
  void Rule(CRQDNode* item, const std::string& name) {
    CRQDRuleNode* node = Insert(new CRQDRuleNode, item, name);
    CRQDRule* rule = new CRQDRule;
    rule->m_kind = RQD_RULE_MEMBER;
    rule->m_relation = 1;
    rule->m_name = name;
    rule->m_display = name;
    node->SetRule(rule, true);
    node->SetTreeItem(node->m_treeItem);
  }
  void ExpandAll(HTREEITEM item) {
    CTreeCtrl& t = tree->GetTreeCtrl();
    t.Expand(item, TVE_EXPAND);
    for (HTREEITEM c = t.GetChildItem(item); c; c = t.GetNextSiblingItem(c)) ExpandAll(c);
  }
  // Searches depth first: an item, then everything below it, then its next sibling. The first
  // exact match wins, so texts should be unique in the tree; "Row" does not match "Row2". A null
  // start, as for an item without children, gives null.
  HTREEITEM Find(HTREEITEM from, const std::string& text) {
    CTreeCtrl& t = tree->GetTreeCtrl();
    for (HTREEITEM i = from; i; i = t.GetNextSiblingItem(i)) {
      if (std::string(t.GetItemText(i)) == text) return i;
      if (HTREEITEM found = Find(t.GetChildItem(i), text)) return found;
    }
    return nullptr;
  }
  // A missing item records a failure but does not stop the test, and the caller gets null.
  HTREEITEM Item(const std::string& text) {
    HTREEITEM item = Find(tree->GetTreeCtrl().GetRootItem(), text);
    EXPECT_NE(nullptr, item) << text;
    return item;
  }
  CRQDNode* Node(const std::string& text) { return tree->NodeOf(Item(text)); }
  // Lists an item's children in order with their own children in brackets, for example "Year[C1]
  // Measures". The recursion looks each child up again by its text, so it too needs unique names.
  std::string Children(const std::string& text) {
    std::string out;
    CTreeCtrl& t = tree->GetTreeCtrl();
    for (HTREEITEM i = t.GetChildItem(Item(text)); i; i = t.GetNextSiblingItem(i)) {
      if (!out.empty()) out += " ";
      out += std::string(t.GetItemText(i));
      if (t.GetChildItem(i)) out += "[" + Children(std::string(t.GetItemText(i))) + "]";
    }
    return out;
  }
  // The tree's page, row and column places of Sheet1, rules left out.
  std::string TreeLayout() {
    std::string out;
    CTreeCtrl& t = tree->GetTreeCtrl();
    for (const char* place : {"Page", "Row", "Column"}) {
      // The separator depends on the place and not on whether text was already collected, so an
      // empty page place still gives " | Product | Year" and the three parts keep their positions.
      // Tiles does the same, which makes the two strings comparable.
      if (place[0] != 'P') out += " | ";
      std::string names;
      for (HTREEITEM i = t.GetChildItem(Item(place)); i; i = t.GetNextSiblingItem(i))
        names += (names.empty() ? "" : " ") + std::string(t.GetItemText(i));
      out += names;
    }
    return out;
  }
  // The three tiles' buttons in layout order; each button's item must be its tree item.
  std::string Tiles() {
    std::string out;
    for (long place = RQD_LOCATION_PAGE; place <= RQD_LOCATION_COLUMN; ++place) {
      if (place != RQD_LOCATION_PAGE) out += " | ";
      std::string names;
      for (CDimensionTileButton* b : form->Tile(place)->Buttons()) {
        names += (names.empty() ? "" : " ") + b->Text();
        // This checks that the button points at a live dimension item of the tree. The condition
        // is repeated below so that the names are compared only when there is a node to read.
        EXPECT_TRUE(b->m_item && tree->DimensionItemOf(b->m_item)) << b->Text();
        if (b->m_item && tree->DimensionItemOf(b->m_item)) {
          EXPECT_EQ(b->Text(), std::string(tree->NodeOf(b->m_item)->m_name));
        }
      }
      out += names;
    }
    return out;
  }
  // Looks through the page, row and column tiles and returns the first button with that text. A
  // missing one is recorded as a failure and gives null.
  CDimensionTileButton* Button(const std::string& name) {
    for (long place = RQD_LOCATION_PAGE; place <= RQD_LOCATION_COLUMN; ++place)
      for (CDimensionTileButton* b : form->Tile(place)->Buttons())
        if (b->Text() == name) return b;
    ADD_FAILURE() << "no button " << name;
    return nullptr;
  }
  // Compares addresses only and never reads through the pointer, so it may be asked about a button
  // that has already been destroyed.
  bool Alive(CDimensionTileButton* button) {
    for (long place = RQD_LOCATION_PAGE; place <= RQD_LOCATION_COLUMN; ++place)
      for (CDimensionTileButton* b : form->Tile(place)->Buttons())
        if (b == button) return true;
    return false;
  }
  // The centre of the button, or the far end of the tile's empty area for "".
  CPoint At(CDimensionTile* tile, const std::string& onto) {
    if (onto.empty()) {
      RECT r;
      GetClientRect(tile->m_hWnd, &r);
      // Column buttons are stacked downwards, so the free end of that tile is its bottom edge; the
      // other two run to the right. Staying 2 pixels inside keeps the point within the client
      // area.
      return tile->m_location == RQD_LOCATION_COLUMN ? CPoint(r.right / 2, r.bottom - 2) : CPoint(r.right - 2, 2);
    }
    RECT r;
    GetWindowRect(Button(onto)->m_hWnd, &r);
    // The button's rectangle is in screen coordinates, while the drop point must be in those of
    // the tile.
    MapWindowPoints(nullptr, tile->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Does what a drag over the tile and a release there would do. Even drops that change nothing
  // must first be offered as a move, since the check on DragOverAt applies to every call with a
  // source. A null source, from a drag that could not start, counts as a drop not done.
  BOOL DropOn(COleDataSource* source, long place, const std::string& onto) {
    if (!source) return FALSE;
    COleDataObject data;
    // FALSE means the data object does not release the interface on its own, so it is released by
    // hand after the drop.
    data.Attach(source->GetDataObject(), FALSE);
    CDimensionTile* tile = form->Tile(place);
    const CPoint at = At(tile, onto);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_MOVE), tile->DragOverAt(&data));
    const BOOL done = tile->DropAt(&data, at);
    data.Release();
    return done;
  }
  // A button's own drag onto a tile, ended as the button's drag loop ends it: the button
  // finishes only when it still exists.
  BOOL DragButton(const std::string& name, long place, const std::string& onto) {
    CDimensionTileButton* button = Button(name);
    const BOOL done = DropOn(button ? button->StartDrag() : nullptr, place, onto);
    rqdEndDrag();
    // A drop on another tile can destroy the dragged button, so the pointer is looked up among the
    // living buttons before it is used again.
    if (button && Alive(button)) button->FinishDrag(done ? DROPEFFECT_MOVE : DROPEFFECT_NONE);
    return done;
  }
  BOOL DragTreeItem(const std::string& name, long place, const std::string& onto) {
    const BOOL done = DropOn(tree->StartItemDrag(Item(name)), place, onto);
    rqdEndDrag();
    return done;
  }
  // A fresh fixture with questions 1 and 2 switched on, and a sort rule when asked.
  void Fresh(bool sortRules) {
    // TearDown and SetUp replace the designer, windows and sheet, so pointers taken from them
    // earlier are stale afterwards. The questions are enabled only after SetUp, which switches
    // them all off.
    TearDown();
    SetUp();
    EnableQuestions();
    // The sort rule goes below Sheet1's "Sort" node; Sheet2's is called "Sort2". The modified flag
    // is cleared afterwards so that this insertion does not count as a change.
    if (sortRules) Insert(new CRQDSortItemNode, Node("Sort"), "T1");
    sheet->m_modified = FALSE;
  }
  void EnableQuestions() {
    frame->manager->Find(1)->m_enabled = 1;
    frame->manager->Find(2)->m_enabled = 1;
  }
  std::string QuestionText(UINT id) {
    // The buffer starts zeroed, so an id the library lacks gives an empty string.
    char text[512] = {};
    LoadStringA(library, id, text, sizeof text);
    return text;
  }

  GridDesignerObject* designer = nullptr;
  HKEY key = nullptr;
  TestFrame* frame = nullptr;
  RefusingTree* tree = nullptr;
  CDimensionsView* form = nullptr;
  CRQDWorksheetNode* sheet = nullptr;
};

HMODULE RqdTiles::library = nullptr;

// The layout after SetUp. Scenario is absent because the available place has no tile.
const char kLayout[] = "Market | Product Customer | Year Measures";

// ---- filling and geometry

TEST_F(RqdTiles, SelectingADimensionsNodeFillsTheTilesInTreeOrder) {
  EXPECT_EQ(kLayout, Tiles());
  EXPECT_EQ(static_cast<CRQDWorksheetNode*>(sheet), form->m_sheet);
  // Another sheet's dimensions: refilled from that sheet.
  tree->GetTreeCtrl().SelectItem(Item("Row2"));
  EXPECT_EQ("Market2 | Product2 | Year2", Tiles());
  // Back to the first sheet through a rule below a dimension.
  tree->GetTreeCtrl().SelectItem(Item("C1"));
  EXPECT_EQ(kLayout, Tiles());
  // The same sheet again adds nothing; the count follows the buttons made and destroyed.
  tree->GetTreeCtrl().SelectItem(Item("Column"));
  EXPECT_EQ(kLayout, Tiles());
  // m_count is kept apart from the list of buttons, so it is checked by itself after the refills
  // from both sheets.
  const int counts[] = {1, 2, 2};
  for (long place = RQD_LOCATION_PAGE; place <= RQD_LOCATION_COLUMN; ++place)
    EXPECT_EQ(counts[place - RQD_LOCATION_PAGE], form->Tile(place)->m_count) << place;
  // Removing the sheet's query lets the form go of it.
  tree->RemoveQueryNodes(sheet);
  // Three empty places leave only the two separators.
  EXPECT_EQ(" |  | ", Tiles());
  EXPECT_EQ(nullptr, form->m_sheet);
  EXPECT_EQ(0, form->Tile(RQD_LOCATION_ROW)->m_count);
}

TEST_F(RqdTiles, TilesTakeTheirPlaceHelpAndButtonShapeFromTheirStyle) {
  // One and a half caption heights in whole pixels. The multiplication comes first: a caption of
  // 23 gives 345 / 10 = 34, while 15 / 10 worked out alone would be 1 and lose the half.
  const int thickness = GetSystemMetrics(SM_CYCAPTION) * 15 / 10;
  const DWORD help[] = {80003, 80004, 80005};
  for (long place = RQD_LOCATION_PAGE; place <= RQD_LOCATION_COLUMN; ++place) {
    CDimensionTile* tile = form->Tile(place);
    ASSERT_NE(nullptr, tile);
    EXPECT_EQ(place, tile->m_location);
    EXPECT_EQ(help[place - RQD_LOCATION_PAGE], GetWindowContextHelpId(tile->m_hWnd));
    EXPECT_EQ(thickness, tile->m_thickness);
    RECT client, button;
    GetClientRect(tile->m_hWnd, &client);
    // at() throws on an empty tile, so a form that was not filled fails here instead of reading
    // past the list.
    CDimensionTileButton* first = tile->Buttons().at(0);
    GetClientRect(first->m_hWnd, &button);
    EXPECT_EQ(place == RQD_LOCATION_ROW, first->m_vertical != FALSE);
    if (place == RQD_LOCATION_PAGE) {
      EXPECT_EQ(thickness, client.bottom) << "the page tile is one button high";
      // A page button takes a quarter of the tile's width, whereas a row button fills the tile's
      // height and a column button its width.
      EXPECT_EQ(client.right / 4, button.right);
      EXPECT_EQ(thickness, button.bottom);
    } else if (place == RQD_LOCATION_ROW) {
      EXPECT_EQ(thickness, button.right);
      EXPECT_EQ(client.bottom, button.bottom);
    } else {
      EXPECT_EQ(client.right, button.right);
      EXPECT_EQ(thickness, button.bottom);
    }
  }
}

// Edges as "name@edge" in layout order, relative to the first button's place.
std::string EdgesOf(CDimensionTile* tile) {
  std::string out;
  for (CDimensionTileButton* b : tile->Buttons()) {
    RECT r;
    GetWindowRect(b->m_hWnd, &r);
    // The edges are in the tile's client coordinates, so an unscrolled row starts at 1.
    MapWindowPoints(nullptr, tile->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    out += (out.empty() ? "" : " ") + b->Text() + "@" +
           std::to_string(tile->m_location == RQD_LOCATION_COLUMN ? r.top : r.left);
  }
  return out;
}

TEST_F(RqdTiles, InsertionAndRemovalKeepTheButtonsInARow) {
  CDimensionTile* rows = form->Tile(RQD_LOCATION_ROW);
  const int t = rows->m_thickness;
  // The expected left edge of button i: one pixel of margin, then one thickness per button before
  // it. With a thickness of 34 the edges are 1, 35, 69 and so on.
  auto at = [t](int i) { return std::to_string(1 + i * t); };
  // Each insert builds on the one before. Position -1 appends, 0 puts the button first, 2 puts C
  // between Product and Customer, 5 equals the number of buttons and so means the end, and 40 is
  // past the end and also appends.
  const struct {
    const char* name;
    int position;
    std::string edges;
  } inserts[] = {
      {"A", -1, "Product@" + at(0) + " Customer@" + at(1) + " A@" + at(2)},
      {"B", 0, "B@" + at(0) + " Product@" + at(1) + " Customer@" + at(2) + " A@" + at(3)},
      {"C", 2, "B@" + at(0) + " Product@" + at(1) + " C@" + at(2) + " Customer@" + at(3) + " A@" + at(4)},
      {"D", 5, "B@" + at(0) + " Product@" + at(1) + " C@" + at(2) + " Customer@" + at(3) + " A@" + at(4) + " D@" + at(5)},
      {"E", 40, "B@" + at(0) + " Product@" + at(1) + " C@" + at(2) + " Customer@" + at(3) + " A@" + at(4) + " D@" +
                    at(5) + " E@" + at(6)},
  };
  for (const auto& r : inserts) {
    form->AddDimension(RQD_LOCATION_ROW, r.name, nullptr, r.position);
    EXPECT_EQ(r.edges, EdgesOf(rows)) << r.name;
  }
  EXPECT_EQ(7, rows->m_count);
  // Takes out the first, a middle and the last button, then a name that no button has. The buttons
  // behind a gap must move up by one thickness, and the unknown name must change nothing.
  const struct {
    const char* name;
    std::string edges;
  } removals[] = {
      {"B", "Product@" + at(0) + " C@" + at(1) + " Customer@" + at(2) + " A@" + at(3) + " D@" + at(4) + " E@" + at(5)},
      {"Customer", "Product@" + at(0) + " C@" + at(1) + " A@" + at(2) + " D@" + at(3) + " E@" + at(4)},
      {"E", "Product@" + at(0) + " C@" + at(1) + " A@" + at(2) + " D@" + at(3)},
      {"nothing", "Product@" + at(0) + " C@" + at(1) + " A@" + at(2) + " D@" + at(3)},
  };
  for (const auto& r : removals) {
    form->RemoveDimension(r.name, RQD_LOCATION_ROW);
    EXPECT_EQ(r.edges, EdgesOf(rows)) << r.name;
  }
  // Seven buttons less three; the name that was not found must not lower the count.
  EXPECT_EQ(4, rows->m_count);
  // Removal by name alone reaches every tile.
  form->RemoveDimension("Year");
  // The text is put together here and not by Tiles, because the buttons added above have no tree
  // item and Tiles would report that as a failure.
  EXPECT_EQ("Market | Product C A D | Measures", [this] {
    std::string out;
    for (long place = RQD_LOCATION_PAGE; place <= RQD_LOCATION_COLUMN; ++place) {
      if (!out.empty()) out += " | ";
      std::string names;
      for (CDimensionTileButton* b : form->Tile(place)->Buttons()) names += (names.empty() ? "" : " ") + b->Text();
      out += names;
    }
    return out;
  }());
}

TEST_F(RqdTiles, ScrollingByButtonsAndBackWhenTheLastGoes) {
  CDimensionTile* rows = form->Tile(RQD_LOCATION_ROW);
  // With Product and Customer this makes 32 buttons, so the last index, and the scroll range's
  // maximum, is 31.
  for (int i = 0; i < 30; ++i) form->AddDimension(RQD_LOCATION_ROW, ("D" + std::to_string(i)).c_str(), nullptr, -1);
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(rows->m_hWnd, SB_HORZ, &si));
  RECT client;
  GetClientRect(rows->m_hWnd, &client);
  // Positions count buttons, not pixels, so a page is the number of whole buttons that fit the
  // width.
  const int page = client.right / rows->m_thickness;
  EXPECT_EQ(31, si.nMax);
  EXPECT_EQ(static_cast<UINT>(page), si.nPage);
  const struct {
    UINT code;
    int position;
  } steps[] = {{SB_LINERIGHT, 1}, {SB_PAGERIGHT, 1 + page}, {SB_LINELEFT, page}, {SB_RIGHT, 31},
               {SB_LINERIGHT, 31}, {SB_LEFT, 0}, {SB_LINELEFT, 0}, {SB_RIGHT, 31}};
  // The steps follow on from each other and include a move past either end, which must stay at 31
  // or 0. The pixel offset must always be the position times the thickness. The final SB_RIGHT
  // leaves the tile at its end for the insertion below.
  for (const auto& s : steps) {
    SendMessageA(rows->m_hWnd, WM_HSCROLL, s.code, 0);
    EXPECT_EQ(s.position, rows->ScrollPosition()) << s.code;
    EXPECT_EQ(s.position * rows->m_thickness, rows->m_scrollX) << s.code;
  }
  // Scrolled to the last button: the first one lies that many buttons before the view, and
  // an insert at 0 lands there.
  form->AddDimension(RQD_LOCATION_ROW, "First", nullptr, 0);
  RECT r;
  GetWindowRect(rows->Buttons().at(0)->m_hWnd, &r);
  MapWindowPoints(nullptr, rows->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  // The unscrolled edge is 1, and scrolling by 31 buttons moves it left by 31 thicknesses: with a
  // thickness of 34 that is 1 - 1054 = -1053.
  EXPECT_EQ(1 - 31 * rows->m_thickness, r.left);
  EXPECT_EQ("First", rows->Buttons().at(0)->Text());
  // Removing the last buttons while at the end scrolls back one button each time.
  form->RemoveDimension("D29", RQD_LOCATION_ROW);
  form->RemoveDimension("D28", RQD_LOCATION_ROW);
  // The insertion made 33 buttons and the two removals leave 31, so the last index is 30 and the
  // position may not stay at 31.
  EXPECT_EQ(30, rows->ScrollPosition());
  form->Clear();
  EXPECT_EQ(0, rows->ScrollPosition());
  EXPECT_EQ(0, rows->m_scrollX);
}

TEST_F(RqdTiles, LongNamesAreShortenedButKeepTheirText) {
  const std::string name = "\x8e\x9f\x8c\xb3" + std::string(60, 'W');  // 次元WWW...
  form->AddDimension(RQD_LOCATION_ROW, name.c_str(), nullptr, -1);
  form->AddDimension(RQD_LOCATION_COLUMN, "Short", nullptr, -1);
  for (CDimensionTileButton* b : {Button(name), Button("Short")}) {
    ASSERT_NE(nullptr, b);
    HDC dc = GetDC(b->m_hWnd);
    // Text is measured in the device context's selected font, so the button's own font goes in
    // first. The old one is put back before the context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(b->m_hWnd, WM_GETFONT, 0, 0)));
    const std::string shown = b->ShownText(dc);
    SelectObject(dc, old);
    ReleaseDC(b->m_hWnd, dc);
    if (b->Text() == name) {
      // Without this check a shorter string would make size() - 3 wrap round to a huge value, and
      // substr would throw.
      ASSERT_GE(shown.size(), 3u);
      EXPECT_EQ("...", shown.substr(shown.size() - 3));
      // What stands before the dots must be the beginning of the full name.
      EXPECT_EQ(0u, name.find(shown.substr(0, shown.size() - 3)));
      EXPECT_LT(shown.size(), name.size());
    } else {
      EXPECT_EQ("Short", shown);
    }
  }
  EXPECT_EQ(name, Button(name)->Text());
  // Drawing the vertical button makes its font once.
  UpdateWindow(Button(name)->m_hWnd);
  // RDW_UPDATENOW paints before the call returns, so the font made while drawing can be checked
  // straight away.
  RedrawWindow(Button(name)->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_NE(nullptr, Button(name)->m_font.GetSafeHandle());
}

TEST_F(RqdTiles, DoubleClickSelectsTheDimensionInTheTree) {
  SendMessageA(Button("Customer")->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(Item("Customer"), tree->GetTreeCtrl().GetSelectedItem());
  // A button whose item is no dimension item of the tree selects nothing.
  form->AddDimension(RQD_LOCATION_ROW, "Loose", Item("P1"), -1);
  SendMessageA(Button("Loose")->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
  // P1 is a rule, not a dimension, so the selection stays where the first double-click put it.
  EXPECT_EQ(Item("Customer"), tree->GetTreeCtrl().GetSelectedItem());
}

// ---- drops

TEST_F(RqdTiles, DropsOnTheSameTileReorder) {
  // The rows run on one layout without a reset. A drop on a button means "before that button", so
  // the same drag can do nothing or move: Year onto Measures changes nothing while Year already
  // stands before it, but moves Year back once the fourth row has put it last.
  const struct {
    const char* dragged;
    const char* onto;  // "" is the empty end of the tile
    BOOL done;
    const char* columns;
  } rows[] = {
      {"Year", "Year", FALSE, "Year Measures"},       // onto itself: nothing, nothing sent
      {"Measures", "", FALSE, "Year Measures"},       // already last
      {"Year", "Measures", FALSE, "Year Measures"},   // before its own successor
      {"Year", "", TRUE, "Measures Year"},            // towards the end
      {"Year", "Measures", TRUE, "Year Measures"},    // towards the start
  };
  for (const auto& r : rows) {
    const int moves = tree->moves;
    EXPECT_EQ(r.done, DragButton(r.dragged, RQD_LOCATION_COLUMN, r.onto)) << r.dragged << " onto " << r.onto;
    EXPECT_EQ(std::string("Market | Product Customer | ") + r.columns, Tiles()) << r.dragged << " onto " << r.onto;
    EXPECT_EQ(std::string("Market | Product Customer | ") + r.columns, TreeLayout()) << r.dragged;
    // A drop that changes nothing must not even ask the tree.
    EXPECT_EQ(r.done ? moves + 1 : moves, tree->moves) << r.dragged;
  }
  // Three buttons: the middle one to the start and the first past the last.
  tree->MoveDimension(Item("Scenario"), TVI_LAST, RQD_LOCATION_ROW, TRUE, FALSE);
  EXPECT_EQ("Market | Product Customer Scenario | Year Measures", Tiles());
  EXPECT_TRUE(DragButton("Customer", RQD_LOCATION_ROW, "Product"));
  EXPECT_EQ("Market | Customer Product Scenario | Year Measures", Tiles());
  EXPECT_EQ("Market | Customer Product Scenario | Year Measures", TreeLayout());
  EXPECT_TRUE(DragButton("Customer", RQD_LOCATION_ROW, "Scenario"));
  EXPECT_EQ("Market | Product Customer Scenario | Year Measures", Tiles());
  EXPECT_EQ(TreeLayout(), Tiles());
}

// Onto another tile: the questions the tree asks, each once; No changes nothing anywhere.
TEST_F(RqdTiles, DropsOnAnotherTileAskOnceAndNoChangesNothing) {
  EnableQuestions();
  // The expected texts come from the library itself, which stays loaded for the whole suite, so
  // they remain valid when Fresh rebuilds the fixture.
  const std::string loseRules = QuestionText(1000), loseSorts = QuestionText(1002);
  // The rows differ in what a move would lose. Product has the rule P1, which goes when it is
  // dropped on the page but stays when it is dropped on the columns; that is why the second row
  // expects "Market Product" and the third "Product[P1]". With a sort rule on the sheet, the
  // question is about the sorts.
  const struct {
    const char* what;
    bool sortRules;
    const char* dragged;
    long place;
    const char* onto;
    const char* question;  // null: none asked
    const char* after;     // the layout after Yes
    const char* header;    // the place dropped on, with its items' rules after Yes
    const char* kept;
  } rows[] = {
      {"no rules, no sorts", false, "Customer", RQD_LOCATION_COLUMN, "Measures", nullptr,
       "Market | Product | Year Customer Measures", "Column", "Year[C1] Customer Measures"},
      {"rules to the page", false, "Product", RQD_LOCATION_PAGE, "", "rules",
       "Market Product | Customer | Year Measures", "Page", "Market Product"},
      {"rules, row to column, with sorts", true, "Product", RQD_LOCATION_COLUMN, "", "sorts",
       "Market | Customer | Year Measures Product", "Column", "Year[C1] Measures Product[P1]"},
      {"no rules to the page, with sorts", true, "Customer", RQD_LOCATION_PAGE, "Market", "sorts",
       "Customer Market | Product | Year Measures", "Page", "Customer Market"},
  };
  for (const auto& r : rows) {
    Fresh(r.sortRules);
    // No comes first and must leave everything as it was, because the Yes pass repeats the same
    // drag on the same fixture. A row without a question counts as Yes on its first pass and ends
    // there.
    for (int answer : {IDNO, IDYES}) {
      qortest::DialogWatcher watcher;
      if (r.question) watcher.ThenPress(answer);
      // Children includes the rules in brackets, so a rule lost after No would show here even if
      // the dimensions stayed in place.
      const std::string treeBefore = Children("Row") + " / " + Children("Column") + " / " + Children("Page");
      const BOOL done = DragButton(r.dragged, r.place, r.onto);
      const bool yes = !r.question || answer == IDYES;
      EXPECT_EQ(yes, done != FALSE) << r.what;
      const std::vector<qortest::SeenDialog> seen = watcher.Seen();
      ASSERT_EQ(r.question ? 1u : 0u, seen.size()) << r.what << " answer " << answer;
      if (r.question) {
        EXPECT_EQ(std::string(r.question) == "rules" ? loseRules : loseSorts, seen[0].text) << r.what;
      }
      if (!yes) {
        EXPECT_EQ(kLayout, Tiles()) << r.what;
        EXPECT_EQ(treeBefore, Children("Row") + " / " + Children("Column") + " / " + Children("Page")) << r.what;
        EXPECT_FALSE(sheet->m_modified) << r.what;
        continue;
      }
      EXPECT_EQ(r.after, Tiles()) << r.what;
      EXPECT_EQ(r.after, TreeLayout()) << r.what;
      EXPECT_TRUE(sheet->m_modified) << r.what;
      EXPECT_EQ(r.kept, Children(r.header)) << r.what;
      // The dimension now lies elsewhere, so the same drag cannot be repeated; the next row starts
      // with a new fixture.
      break;
    }
  }
}

TEST_F(RqdTiles, DimensionsDraggedFromTheTreeLeaveTheirOldTileFirst) {
  // From the available list onto the rows, before Customer.
  ASSERT_TRUE(DragTreeItem("Scenario", RQD_LOCATION_ROW, "Customer"));
  EXPECT_EQ("Market | Product Scenario Customer | Year Measures", Tiles());
  EXPECT_EQ(TreeLayout(), Tiles());
  // From the page onto the columns: its page button goes.
  ASSERT_TRUE(DragTreeItem("Market", RQD_LOCATION_COLUMN, ""));
  EXPECT_EQ(" | Product Scenario Customer | Year Measures Market", Tiles());
  EXPECT_EQ(TreeLayout(), Tiles());
  // The counts must follow the drop on both sides: the columns go from two to three, the page from
  // one to none.
  EXPECT_EQ(3, form->Tile(RQD_LOCATION_COLUMN)->m_count);
  EXPECT_EQ(0, form->Tile(RQD_LOCATION_PAGE)->m_count);
  // From its own place: a reorder.
  ASSERT_TRUE(DragTreeItem("Market", RQD_LOCATION_COLUMN, "Year"));
  EXPECT_EQ(" | Product Scenario Customer | Market Year Measures", Tiles());
  EXPECT_EQ(TreeLayout(), Tiles());
}

// When the tree refuses the move it was told of, the tiles show the tree's layout again.
TEST_F(RqdTiles, ARefusedMoveRollsTheTilesBack) {
  tree->refuse = true;
  // Covers a button dropped on another tile and on its own, and tree items from the available
  // place and from the page. Scenario had no button before, so rolling back must also leave it
  // without one.
  const struct {
    bool fromTree;
    const char* dragged;
    long place;
    const char* onto;
  } rows[] = {
      {false, "Customer", RQD_LOCATION_COLUMN, "Year"},
      {false, "Measures", RQD_LOCATION_COLUMN, "Year"},
      {true, "Scenario", RQD_LOCATION_ROW, "Customer"},
      {true, "Market", RQD_LOCATION_ROW, ""},
  };
  for (const auto& r : rows) {
    const int moves = tree->moves;
    EXPECT_FALSE(r.fromTree ? DragTreeItem(r.dragged, r.place, r.onto) : DragButton(r.dragged, r.place, r.onto))
        << r.dragged;
    // The tree must have been asked exactly once; otherwise an unchanged layout could also mean
    // that the drop never got as far as the move.
    EXPECT_EQ(moves + 1, tree->moves) << r.dragged;
    // The starting layout is expected after each row, so every drag begins from the same state.
    EXPECT_EQ(kLayout, Tiles()) << r.dragged;
    EXPECT_EQ(kLayout, TreeLayout()) << r.dragged;
  }
}

// Only the composer's own drag reaches a tile: a data object holding a well-formed block
// from elsewhere, or the drag of a button that is gone, is refused.
TEST_F(RqdTiles, OnlyTheComposersOwnDragIsTaken) {
  CDimensionTile* columns = form->Tile(RQD_LOCATION_COLUMN);
  COleDataSource* foreign = new COleDataSource;
  // The block names a real dimension, its real tree item and a live button, so the only thing
  // wrong with it is where it came from.
  foreign->CacheGlobalData(static_cast<CLIPFORMAT>(g_rqdCfDimension),
                           MakeDimensionBlock("Customer", Item("Customer"), RQD_LOCATION_ROW, Button("Customer")));
  COleDataObject data;
  data.Attach(foreign->GetDataObject(), FALSE);
  EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), columns->DragOverAt(&data));
  // The drop is tried although the drag-over was refused, so DropAt has to make its own check.
  EXPECT_FALSE(columns->DropAt(&data, At(columns, "")));
  data.Release();
  // The test created this source and deletes it itself, after the data object has let go of it.
  // The source from StartDrag below is left to rqdEndDrag.
  delete foreign;
  // A drag whose button went (the form was cleared meanwhile) is not taken either.
  CDimensionTileButton* customer = Button("Customer");
  COleDataSource* source = customer->StartDrag();
  ASSERT_NE(nullptr, source);
  // From here the customer pointer must not be used; only the drag's source is still needed.
  form->RemoveDimension("Customer", RQD_LOCATION_ROW);
  COleDataObject own;
  own.Attach(source->GetDataObject(), FALSE);
  EXPECT_FALSE(columns->DropAt(&own, At(columns, "")));
  own.Release();
  rqdEndDrag();
  EXPECT_EQ(kLayout, TreeLayout());
  EXPECT_EQ(0, tree->moves);
}

// The tree's own moves (Move To) reach the tiles through the form.
TEST_F(RqdTiles, TreeMovesReachTheTiles) {
  ASSERT_NE(nullptr, tree->MoveDimension(Item("Customer"), TVI_FIRST, RQD_LOCATION_COLUMN, TRUE, FALSE));
  EXPECT_EQ("Market | Product | Customer Year Measures", Tiles());
  // The available place has no tile, so the button disappears and no other tile gains one.
  ASSERT_NE(nullptr, tree->MoveDimension(Item("Customer"), TVI_LAST, RQD_LOCATION_AVAILABLE, TRUE, FALSE));
  EXPECT_EQ("Market | Product | Year Measures", Tiles());
}

}  // namespace
