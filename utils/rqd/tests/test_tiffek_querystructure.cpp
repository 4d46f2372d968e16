// The query structure services on a real tree over the embedded server's fixture databases:
// New Query's layout and title, dimension moves with their questions and effects, the move
// notifications as blocks, the column combinations read from preview reports, the checks
// before new sort rules and restrictions, and attribute filters read back into the tree.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gui_test.h"
#include "otl_fixture.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_messages.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_queryrecords.h"
#include "rqd_querytree.h"
#include "rqd_tree.h"
#include "test_qorapin_support.h"
#include "tiffek_res.h"
#include "tiffek_test.h"

// Runs one tree view in a real window against the embedded server and checks it by turning its
// state into text. The fixture logs in, builds a workbook with two sheets, and swaps the form
// steps and the message box for functions that append to g_told. A typical test runs NewQuery on a
// sheet, adds rules or sort items by hand, triggers a move or command, then compares the Layout or
// Placed string, g_told and the number of dialogs seen. The server context must be in the host
// before NewQuery, because that is where the dimensions come from. The confirmation messages start
// switched off, so a test that expects questions switches them on first.
CkModule& rqdModule() {
  // Built on the first call and kept until the process ends, so callers share one object through
  // the reference.
  static CkModule module;
  return module;
}

namespace {

// Only the calls the structure services make of the host.
using Host = tiffektest::QuietHost;

// Parent window of the tree. It answers the request for a message manager by writing its own
// pointer into the sender's block, and leaves other messages to CFrameWnd.
class TestFrame : public CFrameWnd {
 public:
  // Not owned by this class: SetUp creates it before the window exists, and TearDown deletes it
  // after the window is destroyed.
  CRQDMessageManager* manager = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The message number is tested first because lParam points to an NMHDR only for WM_NOTIFY;
    // reading it for another message could touch invalid memory.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == RQD_NOTIFY_MESSAGE_MANAGER) {
      reinterpret_cast<RQDManagerRequest*>(lParam)->manager = manager;
      return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// What the tree told the forms and its own boxes, in order.
std::vector<std::string> g_told;
// Returns at once, so a message that would otherwise wait for a click becomes an entry the test
// can compare.
int RecordBox(const char* text, UINT) {
  g_told.push_back(std::string("box ") + text);
  return IDOK;
}
void LayoutAdd(CRQDTreeView*, CRQDDimItemNode* item) { g_told.push_back("tile " + std::string(item->m_name)); }
// The index counts from 0 within the place: Market moved behind Measures in the rows is recorded
// as "tile Market at 1".
void LayoutReplace(CRQDTreeView*, CRQDDimItemNode* item, int index) {
  g_told.push_back("tile " + std::string(item->m_name) + " at " + std::to_string(index));
}
void SortReset(CRQDTreeView*) { g_told.push_back("sort form reset"); }
void RestrictionsReset(CRQDTreeView*) { g_told.push_back("restriction form reset"); }
BOOL NewSortRule(CRQDTreeView*, CRQDNode*) {
  g_told.push_back("new sort rule");
  return TRUE;
}
// The flag only picks the recorded text, which lets a test tell an inserted restriction from one
// started at the header.
BOOL NewRestriction(CRQDTreeView*, CRQDNode*, BOOL after) {
  g_told.push_back(after ? "insert restriction" : "new restriction");
  return TRUE;
}

// The fixture server with a database whose dimensions are all of "other" types.
std::string Fixture() {
  // The added text starts with a newline so that it cannot run into the last line of the shared
  // fixture.
  return otlFixtureText("admin-pw", "reader-pw") +
         "\napp Other\ndb Other All\noutline Other All All\n"
         "  dim Region standard sparse\n  .East\n  dim Country country sparse\n  .Japan\n"
         "  dim Currency currencytype sparse\n  .USD\n  dim Channel standard sparse\n  .Retail\nend\n";
}

// Gives a test its own server store, login, designer, frame and tree; only the resource library
// and the window class are shared by the suite. The helpers work on Sheet1 unless they take a
// sheet, and they look items up again by name, since a new query replaces the items below the
// sheet.
class RqdStructure : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // Mapped as a data file, the DLL supplies strings and the message table without any of its
    // code running. If loading fails, the handle is null and SetUp reports it.
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
    // The designer's hidden frame holds the composer's registry key.
    fwRegisterWndClass(RQD_FRAME_CLASS, CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  }
  static void TearDownTestSuite() {
    // The resource handle is cleared before the library is freed, so the framework is not left
    // with a handle to an unmapped module.
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
  }
  // Static because the suite sets it up once, and because Loaded and a lambda without captures
  // read it without a fixture object.
  static HMODULE library;

  void SetUp() override {
    ASSERT_NE(nullptr, library);
    InitCommonControls();
    g_told.clear();
    // The step table is global. The whole of it is copied before six entries are replaced, and
    // TearDown puts the copy back.
    savedSteps = g_rqdFormSteps;
    g_rqdFormSteps.layoutAdd = LayoutAdd;
    g_rqdFormSteps.layoutReplace = LayoutReplace;
    g_rqdFormSteps.sortReset = SortReset;
    g_rqdFormSteps.restrictionsReset = RestrictionsReset;
    g_rqdFormSteps.newSortRule = NewSortRule;
    g_rqdFormSteps.newRestriction = NewRestriction;
    g_rqdTreeMessage = RecordBox;
    // New Query reads its dimensions through this context; tests that need another database store
    // a different one here first.
    host.context = static_cast<long>(Login("Finance", "Plan"));
    designer = new GridDesignerObject;
    designer->m_hQorInst = lib.inst;
    g_rqdDesigner = designer;
    // A scratch key for the message manager's settings; RegCreateKeyA opens it if an earlier run
    // left it behind.
    RegCreateKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerStructure", &key);
    frame = new TestFrame;
    // Keeps the frame object alive when its window is destroyed, because TearDown still reads the
    // manager from it and then deletes it.
    frame->m_bAutoDelete = FALSE;
    // Set before the window and the tree are created, so the frame can already answer a request
    // for the manager that comes during creation.
    frame->manager = new CRQDMessageManager(library, RQD_MESSAGES_RESOURCE, key);
    // With the questions off, moves run without dialogs. Tests that check the questions set
    // m_enabled back to 1.
    for (CRQDMessage* m : frame->manager->m_messages) m->m_enabled = 0;
    RECT rect = {0, 0, 400, 600};
    ASSERT_TRUE(frame->Create(nullptr, "structure", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect));
    tree = new CRQDTreeView;
    ASSERT_TRUE(tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1));
    tree->OnFrameCreated();
    ASSERT_TRUE(tree->InsertSpreadsheet("Sp", &host));
    book = tree->FindWorkbook("Book1");
    tree->AddWorkbook("Book1");
    book = tree->FindWorkbook("Book1");
    tree->AddWorksheet(&book->m_book, "Sheet1");
    tree->AddWorksheet(&book->m_book, "Sheet2");
    sheet = tree->FindWorksheet("Sheet1");
    // Drops a limit that an earlier test or run may have stored, so a test starts from the default
    // of 256 columns.
    RegDeleteValueA(ComposerRegistryKey(tree), "MaximumColumns");
  }
  // Works from the window inwards. The window goes first, while the manager, the designer and the
  // recording steps still exist for whatever its destruction calls. The sessions are closed last,
  // after injected failures are switched off, so that logging out is not affected by them.
  void TearDown() override {
    ::DestroyWindow(frame->m_hWnd);
    delete frame->manager;
    delete frame;
    RegCloseKey(key);
    // The subkey has to go first, because RegDeleteKeyA refuses a key that still has subkeys.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerStructure\\ConfirmationMessages");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerStructure");
    // Cleared before the delete so the global does not point to a destroyed designer.
    g_rqdDesigner = nullptr;
    delete designer;
    g_rqdFormSteps = savedSteps;
    // These two switches live outside the fixture. Resetting them here covers a test that an
    // ASSERT ended early.
    QorTestFailCall(nullptr, 0);
    QorTestSetReportShape(0);
    for (QORHCTX c : contexts) QorLogout(c);
  }

  // Opens a new session, makes the given database active and remembers the context for TearDown.
  // Earlier sessions stay open, so a test can change databases midway by storing the new context
  // in the host. The checks are EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  QORHCTX Login(const char* application, const char* database) {
    uint16_t access = 0;
    QORHCTX ctx = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "localhost", "admin", "admin-pw", &access, &ctx));
    EXPECT_EQ(0, QorSetActive(ctx, application, database, &access));
    contexts.push_back(ctx);
    return ctx;
  }
  // New Query on the sheet, as its menu runs it.
  void NewQuery(CRQDWorksheetNode* on) {
    // The command acts on the selected item, so the sheet has to be selected first.
    tree->GetTreeCtrl().SelectItem(on->m_treeItem);
    ASSERT_TRUE(tree->OnTreeCommand(RQD_CMD_NEW_QUERY));
  }
  std::string Text(HTREEITEM item) { return std::string(tree->GetTreeCtrl().GetItemText(item)); }
  // Writes the items below one item depth first, separated by blanks, with an item's own children
  // in brackets: Market with a rule X beside Product reads "Product Market[X]". Names that contain
  // blanks are not marked off, so expected strings must list them in the same order.
  std::string Children(HTREEITEM item) {
    std::string out;
    CTreeCtrl& t = tree->GetTreeCtrl();
    for (HTREEITEM i = t.GetChildItem(item); i; i = t.GetNextSiblingItem(i)) {
      if (!out.empty()) out += " ";
      out += Text(i);
      // Brackets appear only for an item that has children, so an empty place shows as its bare
      // name.
      if (t.GetChildItem(i)) out += "[" + Children(i) + "]";
    }
    return out;
  }
  // Searches the given item, its subtree and then its following siblings, in tree order, and
  // returns the first whose whole text matches. A null start gives null, which ends the recursion
  // at the leaves.
  HTREEITEM Find(HTREEITEM from, const std::string& text) {
    CTreeCtrl& t = tree->GetTreeCtrl();
    for (HTREEITEM i = from; i; i = t.GetNextSiblingItem(i)) {
      if (Text(i) == text) return i;
      if (HTREEITEM found = Find(t.GetChildItem(i), text)) return found;
    }
    return nullptr;
  }
  // The search goes on into the siblings after Sheet1, so a text missing there can still be found
  // under Sheet2.
  HTREEITEM Find(const std::string& text) { return Find(sheet->m_treeItem, text); }
  CRQDNode* Node(const std::string& text) { return tree->NodeOf(Find(text)); }
  // The four places of the sheet's query, "page | rows | columns | available".
  std::string Layout(CRQDWorksheetNode* on) {
    // Relies on the dimensions node being the first child of the sheet, with the four places as
    // its children.
    HTREEITEM dims = tree->GetTreeCtrl().GetChildItem(on->m_treeItem);
    std::string out;
    // A flag is used instead of testing for an empty string, because the first place may itself be
    // empty. Four empty places must still give three separators, " |  |  | ".
    bool first = true;
    for (HTREEITEM h = tree->GetTreeCtrl().GetChildItem(dims); h; h = tree->GetTreeCtrl().GetNextSiblingItem(h)) {
      if (!first) out += " | ";
      first = false;
      out += Children(h);
    }
    return out;
  }
  // A dimension item of the sheet by its dimension's name (attribute items show more).
  HTREEITEM Dim(const char* name) {
    CTreeCtrl& t = tree->GetTreeCtrl();
    HTREEITEM dims = t.GetChildItem(sheet->m_treeItem);
    // Looks one level below each place only, so a rule that carries the same name as a dimension
    // is not mistaken for it. The result is null when no place holds the name.
    for (HTREEITEM h = t.GetChildItem(dims); h; h = t.GetNextSiblingItem(h))
      for (HTREEITEM i = t.GetChildItem(h); i; i = t.GetNextSiblingItem(i))
        if (strcmp(tree->NodeOf(i)->m_name, name) == 0) return i;
    return nullptr;
  }
  // Puts a member rule at the end of a dimension's item, as if a form had added it. The dimension
  // must already be in one of the places, because its node is used without a check. The returned
  // node lets a test reach the rule object or hang filters below it.
  CRQDRuleNode* Rule(const char* dimension, int relation, const char* member) {
    CRQDNode* item = tree->NodeOf(Dim(dimension));
    CRQDRule* rule = new CRQDRule;
    rule->m_kind = RQD_RULE_MEMBER;
    rule->m_relation = relation;
    rule->m_name = member;
    rule->m_display = member;
    CRQDRuleNode* node = new CRQDRuleNode;
    node->SetRule(rule, true);
    node->m_name = member;
    tree->InsertNode(node, item->m_treeItem, TVI_LAST);
    node->SyncObject();
    return node;
  }
  // Looks only at the sheet's direct children and returns null if none has the kind; callers use
  // the result directly, so a query must exist on the sheet.
  CRQDNode* SheetChild(RqdNodeKind kind) {
    for (HTREEITEM i = tree->GetTreeCtrl().GetChildItem(sheet->m_treeItem); i; i = tree->GetTreeCtrl().GetNextSiblingItem(i))
      if (tree->NodeOf(i)->Kind() == kind) return tree->NodeOf(i);
    return nullptr;
  }
  // For the move tests the presence of an item under the sort node is enough, so it gets a name
  // and nothing more.
  void AddSortRule() {
    CRQDSortItemNode* item = new CRQDSortItemNode;
    item->m_name = "S1";
    tree->InsertNode(item, SheetChild(RQD_NODE_SORT)->m_treeItem, TVI_LAST);
  }
  // Takes the registry type and raw bytes so that a test can also store a value of the wrong type.
  void SetMaximum(DWORD type, const void* data, DWORD size) {
    RegSetValueExA(ComposerRegistryKey(tree), "MaximumColumns", 0, type, static_cast<const BYTE*>(data), size);
  }
  // Joins the combinations with "; ", while the members inside one are separated by ", ". The
  // optional result separates a failed run (0) from one that worked but has nothing to list (1).
  std::string Combinations(int* result = nullptr) {
    tree->GetTreeCtrl().SelectItem(sheet->m_treeItem);
    std::vector<std::string> list;
    int r = tree->ColumnCombinations(list);
    if (result) *result = r;
    std::string out;
    for (const std::string& c : list) out += (out.empty() ? "" : "; ") + c;
    return out;
  }
  // Moves the named dimension to the columns (at the end) without questions.
  void ToColumns(const char* name) { tree->MoveDimension(Dim(name), TVI_LAST, RQD_LOCATION_COLUMN, FALSE, FALSE); }
  // The layout without the available list.
  std::string Placed() {
    // Cuts at the last separator, which is the one before the available list. An empty column
    // place survives the cut: "Year | Measures |  | Volume" becomes "Year | Measures | ".
    std::string layout = Layout(sheet);
    return layout.substr(0, layout.rfind(" | "));
  }

  // Members are built in this order and destroyed in reverse, so the store exists before the
  // library object and outlives it.
  qortest::Store store{Fixture().c_str()};
  qortest::Library lib;
  std::vector<QORHCTX> contexts;
  Host host;
  RqdFormSteps savedSteps = {};
  GridDesignerObject* designer = nullptr;
  HKEY key = nullptr;
  TestFrame* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CRQDWorkbookNode* book = nullptr;
  // New Query replaces the children of this node but keeps the node, so the pointer stays good for
  // the whole test.
  CRQDWorksheetNode* sheet = nullptr;
};

HMODULE RqdStructure::library = nullptr;

// Expected texts come from the same resources the tree uses, so a change of wording does not break
// the tests. A missing id gives an empty string, and text beyond 511 characters is cut.
std::string Loaded(UINT id) {
  char text[512] = {};
  LoadStringA(RqdStructure::library, id, text, sizeof text);
  return text;
}

size_t Count(const std::string& text, const std::string& word) {
  size_t n = 0;
  // The search moves on by one character, so overlapping hits count too: "aa" occurs twice in
  // "aaa".
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// ---- New Query

TEST_F(RqdStructure, NewQueryLaysTheDatabaseOutByType) {
  // The label stands between the opening bracket and the base dimension's name in an attribute
  // item, so the expected layout has to be put together at run time.
  const std::string base = Loaded(IDS_RQD_BASE_LABEL);
  const struct {
    const char* what;
    const char* application;
    const char* database;
    std::string layout;
    // Dimensions in the available list send no tile: the first row expects five tiles although its
    // layout has six more entries after the last separator.
    const char* tiles;
  } rows[] = {
      {"every type present", "Finance", "Plan",
       "Product Market Scenario | Measures | Year | Volume (" + base + "Product) Unsweetened (" + base +
           "Product) LaunchDay (" + base + "Product) Packing (" + base + "Product) Households (" + base +
           "Market) Attribute Calculations",
       "Product Market Scenario Measures Year"},
      {"no attributes", "Finance", "Actual", "Scenario | Measures | Year | ", "Scenario Measures Year"},
      {"all of other types: the last to the columns, the one before to the rows", "Other", "All",
       "Region Country | Currency | Channel | ", "Region Country Currency Channel"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    g_told.clear();
    // The context is replaced before the query is made, so the same sheet is laid out again from
    // another database.
    host.context = static_cast<long>(Login(r.application, r.database));
    NewQuery(sheet);
    EXPECT_EQ(r.layout, Layout(sheet));
    // Page, row and column dimensions reach the layout form in that order.
    std::string tiles;
    // Searching backwards from position 0 is a test for the prefix alone; the five characters of
    // "tile " are then cut off.
    for (const std::string& t : g_told)
      if (t.rfind("tile ", 0) == 0) tiles += (tiles.empty() ? "" : " ") + t.substr(5);
    EXPECT_EQ(r.tiles, tiles);
  }
  // The skeleton around the places, the dimensions node selected.
  HTREEITEM dims = tree->GetTreeCtrl().GetChildItem(sheet->m_treeItem);
  EXPECT_EQ(Loaded(IDS_RQD_DIMENSIONS), Text(dims));
  EXPECT_EQ(dims, tree->GetTreeCtrl().GetSelectedItem());
  EXPECT_EQ(Loaded(IDS_RQD_FILTER_NODE), Text(tree->GetTreeCtrl().GetNextSiblingItem(dims)));
  EXPECT_EQ(Loaded(IDS_RQD_SORT_NODE), Text(tree->GetTreeCtrl().GetNextSiblingItem(tree->GetTreeCtrl().GetNextSiblingItem(dims))));
  ASSERT_NE(nullptr, static_cast<CRQDFiltHeaderNode*>(SheetChild(RQD_NODE_FILTHEADER))->m_header.Get());
  // The dimension items know their types; an attribute dimension its base and value type.
  host.context = static_cast<long>(Login("Finance", "Plan"));
  NewQuery(sheet);
  auto* volume = static_cast<CRQDDimItemNode*>(tree->NodeOf(Dim("Volume")));
  ASSERT_NE(nullptr, volume);
  EXPECT_STREQ("Volume", volume->m_name);
  // The numbers tie in with the tree's own methods: type 6 is what FirstType6DimensionName looks
  // for and finds in Volume, and type 7 is what HasType7Dimension reports for Attribute
  // Calculations.
  EXPECT_EQ(6, volume->m_dimensionType);
  EXPECT_EQ(8, volume->m_attributeType);
  EXPECT_STREQ("Product", volume->m_baseDimension);
  EXPECT_EQ(RQD_LOCATION_AVAILABLE, volume->m_location);
  EXPECT_EQ(7, static_cast<CRQDDimItemNode*>(tree->NodeOf(Dim("Attribute Calculations")))->m_dimensionType);
  EXPECT_EQ(0, qortest::liveBlocks()) << "the dimension records went back";
}

// One counter numbers new queries across sheets; each new query starts unmodified.
TEST_F(RqdStructure, NewQueryTitlesShareOneCounter) {
  CRQDWorksheetNode* second = tree->FindWorksheet("Sheet2");
  NewQuery(sheet);
  const std::string first = sheet->GetDisplayName();
  const std::string prefix = Loaded(IDS_RQD_NEW_QUERY);
  ASSERT_EQ(prefix, first.substr(0, prefix.size()));
  // The first number is read from the title instead of assumed, because queries made by earlier
  // tests in the same process may already have moved the counter. If it reads 7, Sheet2 must get 8
  // and the next query on Sheet1 must get 9.
  const int n = atoi(first.c_str() + prefix.size());
  EXPECT_GE(n, 1);
  EXPECT_EQ("Sheet1 - " + first, Text(sheet->m_treeItem));
  // Set by hand so that the later check shows New Query clearing the flag, not merely finding it
  // clear.
  sheet->m_modified = TRUE;
  NewQuery(second);
  EXPECT_EQ(prefix + std::to_string(n + 1), second->GetDisplayName());
  EXPECT_EQ("Sheet2 - " + prefix + std::to_string(n + 1), Text(second->m_treeItem));
  NewQuery(sheet);
  EXPECT_EQ(prefix + std::to_string(n + 2), sheet->GetDisplayName());
  EXPECT_FALSE(sheet->m_modified);
  int nodes = 0;
  for (HTREEITEM i = tree->GetTreeCtrl().GetChildItem(sheet->m_treeItem); i; i = tree->GetTreeCtrl().GetNextSiblingItem(i))
    ++nodes;
  // The three are the dimensions, filter and sort nodes; leftovers from the first query would
  // raise the count.
  EXPECT_EQ(3, nodes) << "the old query's nodes went";
}

// No dimension information: the places stay empty, the skeleton stands.
TEST_F(RqdStructure, NewQueryWithoutDimensionInformation) {
  QorTestFailCall("QorGetDimensionInfo", 1051002);
  NewQuery(sheet);
  // Three separators around nothing: the four place nodes exist but hold no items.
  EXPECT_EQ(" |  |  | ", Layout(sheet));
  EXPECT_EQ(Loaded(IDS_RQD_DIMENSIONS) + "[" + Loaded(IDS_RQD_PAGE) + " " + Loaded(IDS_RQD_ROW) + " " +
                Loaded(IDS_RQD_COLUMN) + " " + Loaded(IDS_RQD_AVAILABLE) + "] " + Loaded(IDS_RQD_FILTER_NODE) + " " +
                Loaded(IDS_RQD_SORT_NODE),
            Children(sheet->m_treeItem));
  // A zero context must lead to the same empty skeleton as failed dimension information.
  host.context = 0;
  NewQuery(sheet);
  EXPECT_EQ(" |  |  | ", Layout(sheet)) << "no context";
}

// ---- moves

// The decision with its questions: message 2 when the rows or columns take part and the
// sheet has sort rules or restrictions, message 1 when rules would be lost.
TEST_F(RqdStructure, MayADimensionMoveInTheTree) {
  const long P = RQD_LOCATION_PAGE, R = RQD_LOCATION_ROW, C = RQD_LOCATION_COLUMN, A = RQD_LOCATION_AVAILABLE;
  // The rules of a dimension survive a move between rows and columns or out of the available list.
  // They are lost between page and rows in either direction and from page to available. Sort rules
  // raise a separate question, and only when rows or columns are involved.
  const struct {
    const char* what;
    const char* dimension;
    long to;
    bool rules, sorts, ask;
    // Pressed in this order, one for each question expected.
    std::vector<int> answers;
    // What CanMoveDimension answers: 0 refuses, 1 is a reorder within the same place, 2 moves but
    // drops the dimension's rules, 3 moves and keeps whatever rules it has.
    int want;
    size_t asked;
  } rows[] = {
      {"page to rows with rules: Yes drops them", "Product", R, true, false, true, {IDYES}, 2, 1},
      {"page to rows with rules: No refuses", "Product", R, true, false, true, {IDNO}, 0, 1},
      {"page to rows with rules, not asked", "Product", R, true, false, false, {}, 2, 0},
      {"page to rows without rules", "Product", R, false, false, true, {}, 3, 0},
      {"rows to columns keep their rules", "Measures", C, true, false, true, {}, 3, 0},
      {"rows to columns with sort rules: Yes", "Measures", C, true, true, true, {IDYES}, 3, 1},
      {"rows to columns with sort rules: No", "Measures", C, true, true, true, {IDNO}, 0, 1},
      {"rows to page with rules and sort rules: both asked", "Measures", P, true, true, true, {IDYES, IDYES}, 2, 2},
      {"page to available: sort rules do not matter", "Product", A, true, true, true, {IDYES}, 2, 1},
      {"from the available list keeps the rules", "Volume", P, true, false, true, {}, 3, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // A fresh query for each row clears the rules and sort items that the row before added. Items
    // must be looked up after it, since the old ones are gone.
    NewQuery(sheet);
    for (CRQDMessage* m : frame->manager->m_messages) m->m_enabled = 1;
    HTREEITEM item = Dim(r.dimension);
    ASSERT_NE(nullptr, item);
    // Read from the node, so the question is put with the place the dimension is really in.
    const long from = static_cast<CRQDDimItemNode*>(tree->NodeOf(item))->m_location;
    if (r.rules) Rule(r.dimension, RQD_RELATION_CHILDREN, "X");
    if (r.sorts) AddSortRule();
    // The answers are queued before the call, because a question box holds CanMoveDimension until
    // it is pressed.
    qortest::DialogWatcher watcher;
    for (int a : r.answers) watcher.ThenPress(a);
    EXPECT_EQ(r.want, tree->CanMoveDimension(item, TVI_LAST, from, r.to, r.ask));
    EXPECT_EQ(r.asked, watcher.Seen().size());
  }
  // Within a place: nothing to do after itself or its previous sibling.
  NewQuery(sheet);
  // The page reads Product, Market, Scenario. The second argument is the item to land behind:
  // Market behind Product is where it already stands, giving 0, while Product behind Market is a
  // real change, giving 1.
  HTREEITEM product = Dim("Product"), market = Dim("Market");
  EXPECT_EQ(0, tree->CanMoveDimension(market, market, P, P, TRUE));
  EXPECT_EQ(0, tree->CanMoveDimension(market, product, P, P, TRUE));
  EXPECT_EQ(0, tree->CanMoveDimension(product, TVI_FIRST, P, P, TRUE));
  EXPECT_EQ(1, tree->CanMoveDimension(product, market, P, P, TRUE));
  EXPECT_EQ(1, tree->CanMoveDimension(product, TVI_LAST, P, P, TRUE));
  EXPECT_EQ(0, tree->CanMoveDimension(Find(Loaded(IDS_RQD_PAGE)), TVI_LAST, P, P, TRUE)) << "a header is no dimension";
}

// What a move does to the tree, the sheet and the forms.
TEST_F(RqdStructure, MoveDimensionEffects) {
  // The rows cover both outcomes. A refused move must leave the layout, the sort rules and the
  // forms alone. A move between places reports the tile first and then resets the sort form and
  // the restriction form, in that order.
  const struct {
    const char* what;
    const char* dimension;
    long to;
    bool rules, sorts;
    std::vector<int> answers;
    const char* layout;  // after the move
    // The index in a tile entry is the position after the move: Product sent to the end of the
    // page stands behind Market (0) and Scenario (1), hence "at 2". An empty string also means
    // that no move is expected.
    const char* told;    // the forms, joined
    // The pending flag is expected only in the row that takes the last dimension off the columns;
    // emptying the rows does not set it.
    bool sortsLeft, pending;
  } rows[] = {
      {"page to rows, No to losing the rules: nothing moves", "Market", RQD_LOCATION_ROW, true, false, {IDNO},
       "Product Market[X] Scenario | Measures | Year", "", false, false},
      {"page to rows, Yes: the rules stay behind", "Market", RQD_LOCATION_ROW, true, false, {IDYES},
       "Product Scenario | Measures Market | Year", "tile Market at 1, sort form reset, restriction form reset",
       false, false},
      {"rows to columns: rules kept, sort rules go", "Measures", RQD_LOCATION_COLUMN, true, true, {IDYES},
       "Product Market Scenario |  | Year Measures[X]", "tile Measures at 1, sort form reset, restriction form reset",
       false, false},
      {"rows to columns, No to losing the sort rules", "Measures", RQD_LOCATION_COLUMN, true, true, {IDNO},
       "Product Market Scenario | Measures[X] | Year", "", true, false},
      {"columns to page: layout pending", "Year", RQD_LOCATION_PAGE, false, false, {},
       "Product Market Scenario Year | Measures | ", "tile Year at 3, sort form reset, restriction form reset",
       false, true},
      {"within the page: reordered, sort rules stay", "Product", RQD_LOCATION_PAGE, false, true, {},
       "Market Scenario Product | Measures | Year", "tile Product at 2", true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    NewQuery(sheet);
    for (CRQDMessage* m : frame->manager->m_messages) m->m_enabled = 1;
    if (r.rules) Rule(r.dimension, RQD_RELATION_CHILDREN, "X");
    if (r.sorts) AddSortRule();
    // Both flags and the record are cleared after the setup, because New Query has already
    // reported its own tiles and only the effects of the move should count.
    sheet->m_memberFormFlag = FALSE;
    sheet->m_modified = FALSE;
    g_told.clear();
    qortest::DialogWatcher watcher;
    for (int a : r.answers) watcher.ThenPress(a);
    HTREEITEM moved = tree->MoveDimension(Dim(r.dimension), TVI_LAST, r.to, TRUE, TRUE);
    EXPECT_EQ(r.layout, Placed());
    std::string told;
    for (const std::string& t : g_told) told += (told.empty() ? "" : ", ") + t;
    EXPECT_EQ(r.told, told);
    EXPECT_EQ(r.sortsLeft, tree->GetTreeCtrl().GetChildItem(SheetChild(RQD_NODE_SORT)->m_treeItem) != nullptr);
    EXPECT_EQ(r.pending, sheet->m_memberFormFlag != FALSE);
    // The empty told string serves as the sign of a refused move: then no item is returned and the
    // sheet stays unmodified. In the other rows both must be set.
    EXPECT_EQ(*r.told != 0, moved != nullptr);
    EXPECT_EQ(*r.told != 0, sheet->m_modified != FALSE);
    if (moved) {
      // The returned handle is the item in its new place, which is also the one left selected.
      EXPECT_EQ(moved, tree->GetTreeCtrl().GetSelectedItem());
      EXPECT_EQ(r.to, static_cast<CRQDDimItemNode*>(tree->NodeOf(moved))->m_location);
    }
  }
}

// Move To on a dimension item: to the end of the place, with the form told and the item
// selected.
TEST_F(RqdStructure, MoveToCommands) {
  NewQuery(sheet);
  tree->GetTreeCtrl().SelectItem(Dim("Scenario"));
  g_told.clear();
  ASSERT_TRUE(tree->OnTreeCommand(RQD_CMD_MOVE_ROW));
  EXPECT_EQ("Product Market | Measures Scenario | Year", Placed());
  EXPECT_EQ("Scenario", Text(tree->GetTreeCtrl().GetSelectedItem()));
  // Measures holds index 0 in the rows, so Scenario arrives at 1. Using at() makes an empty record
  // fail with an exception instead of undefined behaviour.
  EXPECT_EQ("tile Scenario at 1", g_told.at(0));
  // Scenario is not selected again: this command works only because the previous move left it
  // selected.
  ASSERT_TRUE(tree->OnTreeCommand(RQD_CMD_MOVE_AVAILABLE));
  EXPECT_EQ("Scenario", Text(tree->GetTreeCtrl().GetSelectedItem()));
  EXPECT_EQ(RQD_LOCATION_AVAILABLE, static_cast<CRQDDimItemNode*>(tree->NodeOf(Dim("Scenario")))->m_location);
  EXPECT_EQ("Product Market | Measures | Year", Placed());
}

// Codes 2 and 7 as the forms send them: positions counted from 1 or 0, -1 for the end, and
// blocks out of range refused without a move.
TEST_F(RqdStructure, MoveNotificationsAsBlocks) {
  // Sends a block as a form does. The item field goes both ways: it carries the dimension's item
  // in, and comes back as the moved item or as null on refusal. The message result must agree with
  // it.
  auto move = [&](const char* name, uint32_t place, int32_t position, uint32_t fromZero) {
    RQDMoveDimensionBlock block = {};
    block.hdr.code = RQD_NOTIFY_MOVE_DIMENSION;
    // The copy is unchecked, so names used here must fit the block's fixed array.
    strcpy(block.name, name);
    block.place = place;
    block.item = Dim(name);
    // The field is unsigned, so -1 for the end travels as 0xFFFFFFFF.
    block.position = static_cast<uint32_t>(position);
    block.fromZero = fromZero;
    LRESULT result = SendMessageA(tree->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&block));
    EXPECT_EQ(result != 0, block.item != nullptr);
    if (block.item) {
      EXPECT_EQ(name, Text(block.item));
    }
    return block.item != nullptr;
  };
  const long P = RQD_LOCATION_PAGE, R = RQD_LOCATION_ROW;
  // The rows hold only Measures at first, so the valid slots are before it and after it. Position
  // 1 counted from 1 is the slot before Measures, and position 1 counted from 0 is the one after.
  // Position 3 from 1 and position 2 from 0 both mean a third slot that does not exist, so they
  // are refused.
  const struct {
    const char* what;
    const char* name;
    uint32_t place;
    int32_t position;
    uint32_t fromZero;
    bool moved;
    const char* page;
    const char* rows;
  } rows[] = {
      {"to the rows, first, counted from 1", "Scenario", R, 1, 0, true, "Product Market", "Scenario Measures"},
      {"to the rows, second, counted from 0", "Scenario", R, 1, 1, true, "Product Market", "Measures Scenario"},
      {"to the rows, last", "Scenario", R, -1, 0, true, "Product Market", "Measures Scenario"},
      {"0 is first whichever way", "Scenario", R, 0, 0, true, "Product Market", "Scenario Measures"},
      {"past the end, counted from 1", "Scenario", R, 3, 0, false, "Product Market Scenario", "Measures"},
      {"past the end, counted from 0", "Scenario", R, 2, 1, false, "Product Market Scenario", "Measures"},
      {"below -1", "Scenario", R, -2, 0, false, "Product Market Scenario", "Measures"},
      {"a place that is none", "Scenario", 118, 1, 0, false, "Product Market Scenario", "Measures"},
      {"a counting flag that is none", "Scenario", R, 1, 2, false, "Product Market Scenario", "Measures"},
      {"within the page, first", "Scenario", P, 1, 0, true, "Scenario Product Market", "Measures"},
      {"within the page, where it is", "Scenario", P, 3, 0, false, "Product Market Scenario", "Measures"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    NewQuery(sheet);
    EXPECT_EQ(r.moved, move(r.name, r.place, r.position, r.fromZero));
    HTREEITEM dims = tree->GetTreeCtrl().GetChildItem(sheet->m_treeItem);
    HTREEITEM page = tree->GetTreeCtrl().GetChildItem(dims);
    EXPECT_EQ(r.page, Children(page));
    EXPECT_EQ(r.rows, Children(tree->GetTreeCtrl().GetNextSiblingItem(page)));
  }

  // Code 7: the answer for a block, refused for an item that is no dimension of this tree.
  NewQuery(sheet);
  auto may = [&](HTREEITEM item, uint32_t from, uint32_t to) {
    RQDMayMoveBlock block = {};
    block.hdr.code = RQD_NOTIFY_MAY_MOVE;
    block.item = item;
    block.from = from;
    block.to = to;
    // Preset to a value that is not one of the answers, so a block the tree does not fill in shows
    // up as 99.
    block.answer = 99;
    SendMessageA(tree->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&block));
    return static_cast<int>(block.answer);
  };
  // Scenario has no rules to lose, so moving to another place answers 3, and staying on the page
  // answers 1.
  EXPECT_EQ(3, may(Dim("Scenario"), P, R));
  EXPECT_EQ(1, may(Dim("Scenario"), P, P));
  EXPECT_EQ(0, may(Find(Loaded(IDS_RQD_PAGE)), P, R));
  // A made-up handle: the tree must find out that it is not one of its own items before using it.
  EXPECT_EQ(0, may(reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(0x1234)), P, R));
  EXPECT_EQ(0, may(Dim("Scenario"), 113, R));
  EXPECT_EQ(0, may(Dim("Scenario"), P, 0));

  // A drop asks code 7, then moves with code 2: the questions come once.
  Rule("Market", RQD_RELATION_CHILDREN, "X");
  for (CRQDMessage* m : frame->manager->m_messages) m->m_enabled = 1;
  {
    qortest::DialogWatcher watcher;
    // Only one answer is queued for the two messages below, and the count of dialogs would show a
    // second question.
    watcher.ThenPress(IDYES);
    // Answer 2 means the move goes ahead and Market loses its rule. The approval given here is
    // what spares the next message from asking.
    EXPECT_EQ(2, may(Dim("Market"), P, R));
    EXPECT_TRUE(move("Market", R, -1, 0));
    EXPECT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ("Product Scenario", Children(tree->GetTreeCtrl().GetChildItem(tree->GetTreeCtrl().GetChildItem(sheet->m_treeItem))));
  }
  {
    // Without an approval just before, code 2 asks itself.
    Rule("Product", RQD_RELATION_CHILDREN, "X");
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDNO);
    // The approval for Market does not carry over to Product: this message asks for itself, and No
    // leaves Product on the page.
    EXPECT_FALSE(move("Product", R, -1, 0));
    EXPECT_EQ(1u, watcher.Seen().size());
  }
}

// A form's question before it loses the sort rules and restrictions: asked only when code 6
// finds some, through the composer's own frame and tree.
TEST_F(RqdStructure, LosingRestrictionsIsAskedOnlyWhenThereAreSome) {
  // The composer frame's questions come from the library's table, as in the product.
  RQDFrameEntries* entries = RQDFrameEntryPoints();
  // A copy of the whole table, from which the guard below restores it.
  const RQDFrameEntries saved = *entries;
  // The table takes a plain function pointer, so the lambda cannot capture the fixture's key; a
  // static local can be used without a capture. It is assigned again on each run because the key
  // changes.
  static HKEY flags = nullptr;
  flags = key;
  entries->createMessageManager = [](CRQDFrame*) -> void* {
    return new CRQDMessageManager(RqdStructure::library, RQD_MESSAGES_RESOURCE, flags);
  };
  // Puts the table back when the test ends, also when an ASSERT returns early.
  struct Restore {
    RQDFrameEntries* entries;
    RQDFrameEntries saved;
    ~Restore() { *entries = saved; }
  } restore{entries, saved};
  // A designer made afresh, so its frame takes that table.
  delete designer;
  designer = new GridDesignerObject;
  designer->m_hQorInst = lib.inst;
  CRQDFrame* composer = designer->Frame();
  ASSERT_NE(nullptr, composer);
  // This is the tree inside the composer's frame, not the fixture's tree, so helpers such as Find
  // or Rule do not apply and the nodes are built by hand.
  CRQDTreeView* inner = composer->TreeView();
  ASSERT_NE(nullptr, inner);
  // The frame hands the manager out as an untyped pointer, so this cast must name the same type
  // that the lambda above created.
  CRQDMessageManager* questions = static_cast<CRQDMessageManager*>(composer->MessageManager());
  ASSERT_NE(nullptr, questions);
  ASSERT_NE(nullptr, questions->Find(RQD_MESSAGE_LOSE_RESTRICTIONS));
  // Switched on by hand, so the question appears whatever state the manager started with.
  questions->Find(RQD_MESSAGE_LOSE_RESTRICTIONS)->m_enabled = 1;
  // The form asking is a pane beside the tree.
  CWnd* form = composer->HelpView();
  ASSERT_NE(nullptr, form);
  // The smallest sheet the check can work on: one worksheet node with a filter header and a sort
  // node below it.
  CRQDWorksheetNode* s = new CRQDWorksheetNode("S");
  inner->InsertNode(s, TVI_ROOT, TVI_LAST);
  CRQDFiltHeaderNode* ranking = new CRQDFiltHeaderNode;
  ranking->SetHeader(new CRQDFiltHeader, true);
  inner->InsertNode(ranking, s->m_treeItem, TVI_LAST);
  CRQDSortNode* sorts = new CRQDSortNode;
  inner->InsertNode(sorts, s->m_treeItem, TVI_LAST);
  // The block sent below names no item, so the sheet to examine is given by the selection.
  inner->GetTreeCtrl().SelectItem(s->m_treeItem);
  // The first row queues No yet wants Yes. With nothing to lose, the answer must come without a
  // dialog, so the queued press goes unused.
  const struct {
    const char* what;
    bool sort, restriction, ranked;
    int press;
    int want;
    size_t asked;
  } rows[] = {
      {"nothing to lose", false, false, false, IDNO, IDYES, 0},
      {"a sort rule, No", true, false, false, IDNO, IDNO, 1},
      {"a restriction, Yes", false, true, false, IDYES, IDYES, 1},
      {"a ranking switched on, No", false, false, true, IDNO, IDNO, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    while (HTREEITEM i = inner->GetTreeCtrl().GetChildItem(sorts->m_treeItem)) inner->DeleteNodeItem(i);
    while (HTREEITEM i = inner->GetTreeCtrl().GetChildItem(ranking->m_treeItem)) inner->DeleteNodeItem(i);
    // Written for each row, so a ranking switched on by one row does not leak into the next. A
    // ranking counts as a restriction even with no filter below the header.
    ranking->m_header.Get()->m_topOn = r.ranked;
    if (r.sort) inner->InsertNode(new CRQDSortItemNode, sorts->m_treeItem, TVI_LAST);
    if (r.restriction) {
      CRQDFilterNode* filter = new CRQDFilterNode;
      filter->SetFilter(new CRQDFilter, true);
      inner->InsertNode(filter, ranking->m_treeItem, TVI_LAST);
    }
    qortest::DialogWatcher watcher;
    watcher.ThenPress(r.press);
    RQDRestrictionsBlock block = {};
    block.hdr.code = RQD_NOTIFY_HAS_RESTRICTIONS;
    // Code 6 is first checked directly. ConfirmLoseRestrictions is then called from another pane,
    // so its answer must come by way of the frame and this same tree.
    SendMessageA(composer->NavigationTree(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&block));
    EXPECT_EQ(r.sort, block.hasSortRules != 0);
    EXPECT_EQ(r.restriction || r.ranked, block.hasRestrictions != 0);
    EXPECT_EQ(r.want, ConfirmLoseRestrictions(form));
    EXPECT_EQ(r.asked, watcher.Seen().size());
  }
}

// ---- column combinations

TEST_F(RqdStructure, ColumnCombinationsFromPreviewReports) {
  // Year leaves the columns first, so Scenario and Market are the only column dimensions, in that
  // order.
  NewQuery(sheet);
  tree->MoveDimension(Dim("Year"), TVI_LAST, RQD_LOCATION_PAGE, FALSE, FALSE);
  ToColumns("Scenario");
  ToColumns("Market");
  Rule("Scenario", RQD_RELATION_CHILDREN, "Scenario");
  Rule("Market", RQD_RELATION_CHILDREN, "Market");
  // Cleared so that the reports counted below are those of the one Combinations call.
  QorTestClearJournal();
  int result = -1;
  EXPECT_EQ(
      "Actual, Kyushu; Actual, Chugoku; Actual, Tokai; Actual, Japan; Budget, Kyushu; Budget, Chugoku; "
      "Budget, Tokai; Budget, Japan; Target, Kyushu; Target, Chugoku; Target, Tokai; Target, Japan; "
      "Reached, Kyushu; Reached, Chugoku; Reached, Tokai; Reached, Japan",
      Combinations(&result));
  EXPECT_EQ(1, result);
  const std::string journal = qortest::journal();
  // One report runs for each column dimension, not one for each combination; the 4 x 4 = 16 pairs
  // are formed from the two member lists, with the last dimension changing fastest.
  EXPECT_EQ(2u, Count(journal, "QorReport 0"));
  EXPECT_EQ(2u, Count(journal, "QorEndReport 0")) << "every report is ended";
  EXPECT_EQ(0, qortest::liveBlocks()) << "every piece went back";

  // "MaximumColumns": the limit in force, written back.
  DWORD ten = 10, sixteen = 16, zero = 0, negative = 0xFFFFFFFFu;
  SetMaximum(REG_DWORD, &ten, sizeof ten);
  QorTestClearJournal();
  // Sixteen combinations exceed the limit of 10. The list is then empty but the result stays 1,
  // which sets this case apart from a failed report.
  EXPECT_EQ("", Combinations(&result));
  EXPECT_EQ(1, result);
  SetMaximum(REG_DWORD, &sixteen, sizeof sixteen);
  // The limit is inclusive, so 16 of 16 pass. Each pair contains ", " once, so counting the
  // separators counts the combinations.
  EXPECT_EQ(16u, Count(Combinations(), ", "));
  const struct {
    const char* what;
    DWORD type;
    const void* data;
    DWORD size;
  } defaults[] = {{"0", REG_DWORD, &zero, 4}, {"negative", REG_DWORD, &negative, 4}, {"not a DWORD", REG_SZ, "10", 3}};
  for (const auto& d : defaults) {
    SetMaximum(d.type, d.data, d.size);
    EXPECT_EQ(256u, tree->MaximumColumns()) << d.what;
    // The size goes in as the buffer length and comes back as the stored length, so it is set anew
    // on each pass. The type is read as well, because the string value must have been replaced by
    // a DWORD.
    DWORD type = 0, value = 0, size = sizeof value;
    RegQueryValueExA(ComposerRegistryKey(tree), "MaximumColumns", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type) << d.what;
    EXPECT_EQ(256u, value) << d.what;
  }
  RegDeleteValueA(ComposerRegistryKey(tree), "MaximumColumns");
  EXPECT_EQ(256u, tree->MaximumColumns()) << "missing";

  // A failing report gives 0 and an empty list.
  QorTestFailCall("QorReport", 1051050);
  EXPECT_EQ("", Combinations(&result));
  EXPECT_EQ(0, result);
  // The failure is switched off so that the next empty list can only come from the refused name.
  QorTestFailCall(nullptr, 0);
  // A name that would turn into report commands is never sent.
  static_cast<CRQDRuleNode*>(tree->NodeOf(tree->GetTreeCtrl().GetChildItem(Dim("Market"))))->m_rule.Get()->m_name =
      "Mar\"ket";
  QorTestClearJournal();
  EXPECT_EQ("", Combinations(&result));
  EXPECT_EQ(0, result);
  // Scenario comes first on the columns and its report runs; Market, whose rule now holds a quote,
  // stops the work before a second one is sent.
  EXPECT_EQ(1u, Count(qortest::journal(), "QorReport 0")) << "only the first dimension's report ran";
  EXPECT_EQ(0, qortest::liveBlocks());
}

// The output as faulty servers give it still reads as the members.
TEST_F(RqdStructure, PreviewOutputShapes) {
  NewQuery(sheet);
  // With Year gone and Market alone on the columns, a combination is just one member name.
  tree->MoveDimension(Dim("Year"), TVI_LAST, RQD_LOCATION_PAGE, FALSE, FALSE);
  ToColumns("Market");
  Rule("Market", RQD_RELATION_CHILDREN, "Market");
  // The shapes are flags and can be combined. Split output and CRLF line ends must not change the
  // list; without the tab, only the first member is expected.
  const struct {
    uint32_t shape;
    const char* want;
  } rows[] = {
      {0, "Kyushu; Chugoku; Tokai; Japan"},
      {QOR_TEST_REPORT_SPLIT, "Kyushu; Chugoku; Tokai; Japan"},
      {QOR_TEST_REPORT_CRLF, "Kyushu; Chugoku; Tokai; Japan"},
      {QOR_TEST_REPORT_SPLIT | QOR_TEST_REPORT_CRLF, "Kyushu; Chugoku; Tokai; Japan"},
      {QOR_TEST_REPORT_NO_TAB, "Kyushu"},
  };
  for (const auto& r : rows) {
    // The shape holds for later reports too, so it is set back to 0 after the loop.
    QorTestSetReportShape(r.shape);
    EXPECT_EQ(r.want, Combinations()) << r.shape;
  }
  QorTestSetReportShape(0);
  EXPECT_EQ(0, qortest::liveBlocks());
}

// An attribute-calculations dimension on the columns: the layout names the first attribute
// dimension; the report text also goes to RQDPREVIEWFILE.
TEST_F(RqdStructure, AttributeCalculationsOnTheColumnsAndThePreviewFile) {
  NewQuery(sheet);
  tree->GetTreeCtrl().SelectItem(sheet->m_treeItem);
  // A new query leaves Attribute Calculations in the available list, so the column check is false
  // until the dimension is moved.
  EXPECT_FALSE(tree->HasType7Dimension(RQD_LOCATION_COLUMN));
  EXPECT_TRUE(tree->HasType7Dimension(RQD_LOCATION_AVAILABLE));
  EXPECT_EQ("Volume", tree->FirstType6DimensionName());
  ToColumns("Attribute Calculations");
  const std::string file = store.root + "preview.txt";
  // The variable is set for this one call only. Passing null afterwards removes it, so later
  // reports in the process write no file.
  SetEnvironmentVariableA("RQDPREVIEWFILE", file.c_str());
  int result = -1;
  Combinations(&result);
  SetEnvironmentVariableA("RQDPREVIEWFILE", nullptr);
  EXPECT_EQ(1, result);
  const std::string text = qortest::readText(file);
  // Position 0 is required: the report must begin with these commands, with CRLF line ends.
  EXPECT_EQ(0u, text.find("{SUPHEADING} {NOINDENTGEN} {TABDELIM}\r\n<PREVIEW\r\n")) << text;
  // The report names Volume, the first attribute dimension, in place of Attribute Calculations,
  // which must not appear in it.
  EXPECT_NE(std::string::npos, text.find("<ROW(\"Volume\")")) << text;
  EXPECT_EQ(std::string::npos, text.find("Attribute Calculations")) << text;
  // A rule of that dimension knows it.
  CRQDRuleNode* rule = Rule("Attribute Calculations", RQD_RELATION_CHILDREN, "X");
  EXPECT_TRUE(tree->IsRuleOfType7Dimension(rule->m_rule.Get()));
  EXPECT_FALSE(tree->IsRuleOfType7Dimension(Rule("Year", RQD_RELATION_CHILDREN, "X")->m_rule.Get()));
  // Names under a place, in tree order.
  std::vector<std::string> names;
  tree->PlaceDimensionNames(sheet->m_treeItem, RQD_LOCATION_PAGE, names);
  EXPECT_EQ((std::vector<std::string>{"Product", "Market", "Scenario"}), names);
}

// New Sort Rule and New Data Restriction need a row dimension and 1 to the limit column
// combinations; otherwise string 333 names the limit in force.
TEST_F(RqdStructure, SortAndRestrictionPreconditions) {
  NewQuery(sheet);
  char expected[512];
  // Builds the text as RecordBox stores it, with the limit put into the loaded format string, so
  // it can be compared with a g_told entry directly.
  auto message = [&](unsigned limit) {
    snprintf(expected, sizeof expected, Loaded(IDS_RQD_NEED_COMBINATIONS).c_str(), limit);
    return "box " + std::string(expected);
  };
  const struct {
    const char* what;
    UINT command;
    const char* on;
  } commands[] = {{"new sort rule", RQD_CMD_NEW_SORT, nullptr},
                  {"new restriction", RQD_CMD_NEW_FILTER_HEADER, nullptr}};
  // A fresh query has Measures on the rows and one column combination from Year, so both commands
  // must reach their form step.
  for (const auto& c : commands) {
    g_told.clear();
    tree->GetTreeCtrl().SelectItem(c.command == RQD_CMD_NEW_SORT ? SheetChild(RQD_NODE_SORT)->m_treeItem
                                                                  : SheetChild(RQD_NODE_FILTHEADER)->m_treeItem);
    ASSERT_TRUE(tree->OnTreeCommand(c.command));
    // Exactly one entry: the form step ran and no message box came before it.
    ASSERT_EQ(1u, g_told.size()) << c.what;
    EXPECT_EQ(c.what, g_told[0]);
  }
  // Too many combinations for the limit: the message names it.
  Rule("Year", RQD_RELATION_DESCENDANTS, "Year");
  DWORD ten = 10;
  SetMaximum(REG_DWORD, &ten, sizeof ten);
  g_told.clear();
  tree->GetTreeCtrl().SelectItem(SheetChild(RQD_NODE_SORT)->m_treeItem);
  tree->OnTreeCommand(RQD_CMD_NEW_SORT);
  // Comparing the whole record also proves that the form step was not reached after the message.
  EXPECT_EQ((std::vector<std::string>{message(10)}), g_told);
  // No row dimension.
  RegDeleteValueA(ComposerRegistryKey(tree), "MaximumColumns");
  // Measures was the only row dimension, so the rows are now empty.
  tree->MoveDimension(Dim("Measures"), TVI_LAST, RQD_LOCATION_PAGE, FALSE, FALSE);
  g_told.clear();
  tree->GetTreeCtrl().SelectItem(SheetChild(RQD_NODE_FILTHEADER)->m_treeItem);
  tree->OnTreeCommand(RQD_CMD_NEW_FILTER_HEADER);
  // Checked first because back() on an empty vector is undefined.
  ASSERT_FALSE(g_told.empty());
  // The limit is the default of 256 again. The same message appears although here the missing row
  // dimension is the reason.
  EXPECT_EQ(message(256), g_told.back());
  EXPECT_EQ(std::string::npos, g_told.back().find("%u"));
}

// A query read back from what its file holds applies as it did when it was saved: an
// attribute filter's type and date format, which the file does not keep, come again from
// the outline, also for a filter nested under another.
TEST_F(RqdStructure, AttributeFiltersReadBackApplyAsSaved) {
  NewQuery(sheet);
  tree->MoveDimension(Dim("Product"), TVI_LAST, RQD_LOCATION_ROW, FALSE, FALSE);
  // The relations are flags: Product's descendants together with Product itself.
  CRQDRuleNode* rule = Rule("Product", RQD_RELATION_DESCENDANTS | RQD_RELATION_SELF, "Product");
  // In the script expected below, operator 5 is written as < and operator 8 as >=. The middle
  // filter names no attribute and has type 0, and the last one hangs under it.
  const struct {
    bool nested;
    uint32_t method, op;
    const char* attribute;
    uint16_t type;  // as the filter form sets it on choosing the attribute
    const char* value;
  } filters[] = {
      {false, 5, 5, "LaunchDay", RQD_ATTRIBUTE_DATE, "10-01-2016"},
      {false, 4, 1, "", 0, "Yuzu*"},
      {true, 5, 8, "LaunchDay", RQD_ATTRIBUTE_DATE, "01-01-1990"},
  };
  // Holds the item of the filter added before. The first filter is not nested, so the null start
  // value is not used as a parent.
  HTREEITEM last = nullptr;
  for (const auto& f : filters) {
    CRQDSubset* subset = new CRQDSubset;
    subset->m_method = f.method;
    subset->m_operator = f.op;
    subset->m_attributeDimension = f.attribute;
    subset->m_attributeType = f.type;
    subset->m_value = f.value;
    last = tree->AddSubset(f.nested ? last : rule->m_treeItem, subset);
    ASSERT_NE(nullptr, last);
  }
  ASSERT_TRUE(sheet->CollectScript());
  // A copy, because collecting the script again after the rebuild writes to the same field.
  const std::string saved = sheet->m_query.m_script;
  EXPECT_NE(std::string::npos, saved.find("<WithAttr(\"LaunchDay\", <, <ToDate(\"mm-dd-yyyy\", \"10-01-2016\"))"))
      << saved;
  EXPECT_NE(std::string::npos, saved.find("<WithAttr(\"LaunchDay\", >=, <ToDate(\"mm-dd-yyyy\", \"01-01-1990\"))"))
      << saved;

  // Stands in for the saved file: only what this description holds is available to the rebuild.
  RqdFileQuery described;
  rqdDescribeQuery(sheet, &described);
  // The old nodes go first, so the second script can come only from the description.
  tree->RemoveQueryNodes(sheet);
  rqdBuildQueryTree(sheet, described);
  ASSERT_TRUE(sheet->CollectScript());
  // The scripts must match in full. If the type or date format were not fetched again from the
  // outline, the <ToDate parts could not come out the same.
  EXPECT_EQ(saved, sheet->m_query.m_script);
}

}  // namespace
