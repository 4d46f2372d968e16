// The member-selection form's member tree over the real outline library and the composer's
// fixture database (Finance Plan): each view mode, alias tables, loading on expansion, Find
// down the ancestor chain, the alias menu, and no block left with the instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "otl_fixture.h"
#include "qorapin.h"
#include "qorotln.h"
#include "rqd_memberpreview.h"
#include "rqd_membertree.h"
#include "rqd_memberselect.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "test_qorapin_support.h"
#include "gui_test.h"
#include "tiffek_res.h"

// The node library links the designer, which asks the module for its type library.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

// The composer's fixture with one member more below Ohashi, so that a member lies five
// generations below the dimension.
std::string DeepFixture() {
  std::string text = otlFixtureText("admin-pw", "reader-pw");
  const std::string ohashi = "....Ohashi comment=\"Head office\"\n";
  const size_t at = text.find(ohashi);
  if (at != std::string::npos) text.insert(at + ohashi.size(), "  .....TenjinChika\n");
  return text;
}

struct Session {
  qortest::Store store{DeepFixture().c_str()};
  qortest::Library lib;
  QORHCTX ctx = 0;
  QOROTLHANDLE outline = 0;
  Session() {
    uint16_t access = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "localhost", "admin", "admin-pw", &access, &ctx));
    EXPECT_EQ(0, QorSetActive(ctx, "Finance", "Plan", &access));
    QOROTLOBJECT object = {};
    EXPECT_EQ(0, QorOtlOpenOutlineQuery(ctx, &object, &outline));
  }
  ~Session() {
    QorTestFailCall(nullptr, 0);
    if (outline) QorOtlCloseOutline(outline);
    if (ctx) QorLogout(ctx);
  }
  uint32_t blocks() {
    uint32_t n = 0;
    QorTestCountBlocks(lib.inst, &n);
    return n;
  }
};

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A top-level window the tree reports to; its object hands notifications back to the tree.
class MemberTreeTest : public ::testing::Test {
 public:
  void SetUp() override {
    InitCommonControls();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TiffekMemberTreeHost";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "TiffekMemberTreeHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 400, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hwnd);
    ASSERT_TRUE(host.SubclassWindow(hwnd));
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, RECT{0, 0, 300, 400}, &host,
                            IDC_RQD_MEMBER_TREE));
  }
  void TearDown() override {
    tree.DestroyWindow();
    HWND hwnd = host.UnsubclassWindow();
    DestroyWindow(hwnd);
  }
  void Show(CRQDDimItemNode* item, unsigned mode, const char* alias = "") {
    tree.Initialise(s.outline, item, mode, 116, FALSE, alias, s.lib.inst);
  }
  // The texts of an item's children (the roots for null), as the control asks for them.
  std::string Children(HTREEITEM parent) {
    std::string text;
    HTREEITEM child = parent ? tree.GetChildItem(parent) : tree.GetRootItem();
    for (; child; child = tree.GetNextSiblingItem(child)) {
      char buffer[256] = "";
      TVITEMA item = {};
      item.mask = TVIF_TEXT;
      item.hItem = child;
      item.pszText = buffer;
      item.cchTextMax = sizeof buffer;
      TreeView_GetItem(tree.m_hWnd, &item);
      text += (text.empty() ? "" : ",") + std::string(buffer);
    }
    return text;
  }
  HTREEITEM Item(const char* name) { return tree.FindLoaded(name); }

  Session s;
  CWnd host;
  CMemberSelectTree tree;
};

TEST_F(MemberTreeTest, ByNameLoadsEachLevelOnFirstExpansion) {
  CRQDDimItemNode year("Year");
  year.SetDimensionType(3);
  const uint32_t before = s.blocks();
  Show(&year, 1);
  EXPECT_EQ("Year", Children(nullptr));
  EXPECT_EQ("Qtr1,Qtr2,Qtr3,Qtr4", Children(tree.GetRootItem()));
  EXPECT_TRUE(tree.GetItemState(tree.GetRootItem(), TVIS_EXPANDED) & TVIS_EXPANDED);

  HTREEITEM qtr2 = Item("Qtr2");
  ASSERT_NE(nullptr, qtr2);
  EXPECT_FALSE(tree.Names(qtr2)->m_loaded);
  EXPECT_EQ(nullptr, tree.GetChildItem(qtr2));
  tree.Expand(qtr2, TVE_EXPAND);
  EXPECT_TRUE(tree.Names(qtr2)->m_loaded);
  EXPECT_EQ("Apr,May,Jun", Children(qtr2));
  EXPECT_EQ(0u, tree.Names(Item("May"))->m_childCount);
  EXPECT_EQ(before, s.blocks());

  // A leaf is marked loaded after its first expansion too.
  tree.LoadChildren(Item("May"), false);
  EXPECT_TRUE(tree.Names(Item("May"))->m_loaded);
  EXPECT_EQ(nullptr, tree.GetChildItem(Item("May")));
}

TEST_F(MemberTreeTest, AliasTablesAndTheirGaps) {
  CRQDDimItemNode year("Year");
  year.SetDimensionType(3);
  const uint32_t before = s.blocks();
  struct Case {
    const char* table;
    int index;
    const char* quarters;
  } cases[] = {
      {"", -1, "Qtr1,Qtr2,Qtr3,Qtr4"},
      {"Default", 0, "Quarter 1,Quarter 2,Quarter 3,Quarter 4"},
      {"Long", 1, "First quarter,Second quarter,Qtr3,Qtr4"},  // gaps show the member name
      {"Missing", -1, "Qtr1,Qtr2,Qtr3,Qtr4"},
  };
  for (const Case& c : cases) {
    Show(&year, 1, c.table);
    EXPECT_EQ(3u, tree.m_aliasTables.size());
    EXPECT_EQ(c.index, tree.m_aliasIndex) << c.table;
    EXPECT_EQ(c.quarters, Children(tree.GetRootItem())) << c.table;
    EXPECT_EQ("Year", Children(nullptr)) << c.table;  // no alias: the name
    EXPECT_EQ("Qtr1", std::string(tree.MemberName(Item("Qtr1")))) << c.table;
  }
  // Choosing another table shows its texts, fetched on demand for loaded members.
  Show(&year, 1, "Default");
  tree.Expand(Item("Qtr1"), TVE_EXPAND);
  EXPECT_EQ("January,February,March", Children(Item("Qtr1")));
  tree.ChooseAliasTable(1);
  EXPECT_EQ("Long", std::string(tree.m_aliasTable));
  EXPECT_EQ("Jan,Feb,Mar", Children(Item("Qtr1")));
  tree.ChooseAliasTable(-1);
  EXPECT_EQ("Qtr1,Qtr2,Qtr3,Qtr4", Children(tree.GetRootItem()));
  tree.DeleteAllItems();
  EXPECT_EQ(before, s.blocks());
}

TEST_F(MemberTreeTest, ViewModesShowTheDimensionsLists) {
  CRQDDimItemNode year("Year");
  year.SetDimensionType(3);
  CRQDDimItemNode measures("Measures");
  measures.SetDimensionType(1);
  struct Case {
    CRQDDimItemNode* item;
    unsigned mode;
    unsigned shown;
    const char* roots;
  } cases[] = {
      {&year, 2, 2, "History,Quarter,Month"},
      {&year, 3, 3, "Months,Quarters"},
      {&year, 4, 4, "H-T-D,Q-T-D"},
      {&measures, 4, 1, "Measures"},  // time series only for a time dimension
      {&measures, 2, 2, "Summary"},
  };
  for (const Case& c : cases) {
    Show(c.item, c.mode);
    EXPECT_EQ(c.shown, tree.m_viewMode) << c.roots;
    EXPECT_EQ(c.roots, Children(nullptr)) << c.mode;
    if (c.shown != 1) {
      EXPECT_EQ(tree.GetRootItem(), tree.GetSelectedItem()) << c.roots;
      EXPECT_EQ(nullptr, tree.Names(tree.GetRootItem())) << c.roots;
    }
  }
}

TEST_F(MemberTreeTest, FindLoadsTheWholeAncestorChain) {
  CRQDDimItemNode market("Market");
  // Each case on a fresh tree, where only the dimension's children are loaded.
  struct Case {
    const char* name;
    BOOL found;
    const char* parent;    // its parent, whose children Find loaded
    const char* siblings;  // the parent's children
  } cases[] = {
      {"Chugoku", TRUE, "Market", "Kyushu,Chugoku,Tokai,Japan"},  // loaded already
      {"Fukuoka", TRUE, "Kyushu", "Fukuoka,Miyazaki,Kumamoto"},    // two generations below the loaded root
      {"Minamiku", TRUE, "Fukuoka", "Minamiku,Hakozaki"},  // three
      {"TenjinChika", TRUE, "Ohashi", "TenjinChika"},       // five
      {"Nowhere", FALSE, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    Show(&market, 1);
    ASSERT_EQ("Kyushu,Chugoku,Tokai,Japan", Children(tree.GetRootItem()));
    EXPECT_EQ(c.found, tree.FindMember(c.name)) << c.name;
    if (!c.found) {
      EXPECT_EQ(nullptr, Item(c.name));
      continue;
    }
    EXPECT_EQ(Item(c.name), tree.GetSelectedItem()) << c.name;
    EXPECT_EQ(c.siblings, Children(Item(c.parent))) << c.name;
  }
}

TEST_F(MemberTreeTest, FullExpansionAndNoOutline) {
  CRQDDimItemNode market("Market");
  Show(&market, 1);
  tree.LoadChildren(Item("Kyushu"), true);
  EXPECT_NE(nullptr, Item("Takamiya"));
  EXPECT_EQ(nullptr, Item("Yokohama"));

  // Without an outline the tree stays empty.
  tree.Initialise(0, &market, 1, 116, FALSE, "", s.lib.inst);
  EXPECT_EQ(0u, tree.GetCount());
}

// Expand All loads and opens every member below the item. A find by name gives a shared
// member's first place in tree order, its other place once the first is deleted, and nothing
// for members deleted with their parent.
TEST_F(MemberTreeTest, ExpandAllAndSharedMembersFoundByName) {
  CRQDDimItemNode product("Product");
  Show(&product, 1);
  HTREEITEM root = tree.GetRootItem();
  tree.ExpandAll(root);
  EXPECT_EQ("Tea,Juice,Latte,Winter", Children(root));
  EXPECT_EQ("Hojicha,Dekopon,HojiLatte", Children(Item("Winter")));
  for (const char* parent : {"Product", "Tea", "Juice", "Latte", "Winter"})
    EXPECT_TRUE(tree.GetItemState(Item(parent), TVIS_EXPANDED) & TVIS_EXPANDED) << parent;
  EXPECT_EQ(17u, tree.GetCount());

  HTREEITEM first = Item("Hojicha");
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(Item("Tea"), tree.GetParentItem(first));
  HTREEITEM second = tree.GetChildItem(Item("Winter"));
  ASSERT_NE(first, second);
  tree.DeleteItem(first);
  EXPECT_EQ(second, Item("Hojicha"));
  tree.DeleteItem(second);
  EXPECT_EQ(nullptr, Item("Hojicha"));
  tree.DeleteItem(Item("Latte"));
  EXPECT_EQ(nullptr, Item("MatchaLatte"));
  EXPECT_EQ(nullptr, Item("Latte"));
  EXPECT_NE(nullptr, Item("Dekopon"));
}

TEST_F(MemberTreeTest, AliasMenuFollowsTheOutlinesTables) {
  CRQDDimItemNode year("Year");
  year.SetDimensionType(3);
  Show(&year, 1, "Long");
  HMODULE library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(nullptr, library);
  HMENU bar = LoadMenuA(library, MAKEINTRESOURCEA(IDM_RQD_MEMBER_TREE));
  ASSERT_NE(nullptr, bar);
  HMENU menu = GetSubMenu(bar, 0);
  tree.UpdateAliasMenu(menu);
  char text[64] = "";
  EXPECT_GT(GetMenuStringA(menu, RQD_MSL_ALIAS_FIRST, text, sizeof text, MF_BYCOMMAND), 0);
  EXPECT_STREQ("Default", text);
  EXPECT_EQ(static_cast<UINT>(MF_CHECKED), GetMenuState(menu, RQD_MSL_ALIAS_FIRST + 1, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(0u, GetMenuState(menu, RQD_MSL_ALIAS_NONE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_NE(static_cast<UINT>(-1), GetMenuState(menu, RQD_MSL_ALIAS_FIRST + 2, MF_BYCOMMAND));
  for (UINT id = RQD_MSL_ALIAS_FIRST + 3; id <= RQD_MSL_ALIAS_LAST; ++id) {
    EXPECT_EQ(static_cast<UINT>(-1), GetMenuState(menu, id, MF_BYCOMMAND)) << id;
  }
  DestroyMenu(bar);
  FreeLibrary(library);
}

}  // namespace

namespace {

TEST(MemberPreviewRun, RowsFromTheServerAndFailuresSilent) {
  Session s;
  const std::string text = rqdMemberPreviewText("<ROW(\"Year\")\r\n<CHILD(\"Qtr2\")");
  EXPECT_EQ(0u, text.find("{SUPHEADING} {NOINDENTGEN} {TABDELIM}\r\n<PREVIEW\r\n"));
  EXPECT_TRUE(rqdMemberPreviewText("").empty());
  const uint32_t before = s.blocks();
  {
    RqdMemberPreviewScan scan(2);
    EXPECT_TRUE(rqdRunMemberPreview(s.ctx, s.lib.inst, text, scan));
    EXPECT_EQ((std::vector<std::string>{"Apr", "May"}), scan.Names());
    EXPECT_EQ(3u, scan.Lines());
    EXPECT_TRUE(scan.Truncated());
  }
  for (const char* call : {"QorReport", "QorGetString"}) {
    QorTestFailCall(call, QOR_STS_ARGUMENT);
    RqdMemberPreviewScan scan(10);
    EXPECT_FALSE(rqdRunMemberPreview(s.ctx, s.lib.inst, text, scan)) << call;
    EXPECT_TRUE(scan.Names().empty()) << call;
    QorTestFailCall(nullptr, 0);
  }
  // The context takes the next report: the failed ones were ended.
  RqdMemberPreviewScan again(10);
  EXPECT_TRUE(rqdRunMemberPreview(s.ctx, s.lib.inst, text, again));
  EXPECT_EQ(3u, again.Lines());
  EXPECT_EQ(before, s.blocks());
}

}  // namespace
