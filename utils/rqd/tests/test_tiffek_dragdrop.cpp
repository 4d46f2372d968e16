// Drags and drops in the navigation tree, started by the tree's own code on a tree the test
// builds: which targets each kind of drag may reach and the drop highlight it shows, what
// each drop does to the order, the texts and the script, the questions a drop asks, and the
// refusal of payloads that are not the composer's own drag (another data object in this
// process, or a block a second process put up).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui_test.h"
#include "rqd_designer.h"
#include "rqd_dragdrop.h"
#include "rqd_frame.h"
#include "rqd_messages.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_tree.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

// Run as the second process: puts the block named in hex by RQD_PUT_BLOCK on the clipboard
// under the format RQD_PUT_FORMAT names, leaves it there rendered, and ends.
struct SecondProcess {
  SecondProcess() {
    char hex[512] = "", format[64] = "";
    if (!GetEnvironmentVariableA("RQD_PUT_BLOCK", hex, sizeof hex) ||
        !GetEnvironmentVariableA("RQD_PUT_FORMAT", format, sizeof format))
      return;
    OleInitialize(nullptr);
    const size_t size = strlen(hex) / 2;
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT, size);
    unsigned char* at = static_cast<unsigned char*>(GlobalLock(block));
    for (size_t i = 0; i < size; ++i) {
      unsigned value = 0;
      sscanf(hex + 2 * i, "%2x", &value);
      at[i] = static_cast<unsigned char>(value);
    }
    GlobalUnlock(block);
    COleDataSource* source = new COleDataSource;
    source->CacheGlobalData(static_cast<CLIPFORMAT>(RegisterClipboardFormatA(format)), block);
    int rc = FAILED(OleSetClipboard(source->GetDataObject())) || FAILED(OleFlushClipboard()) ? 2 : 0;
    delete source;
    OleUninitialize();
    ExitProcess(rc);
  }
} g_secondProcess;

// The frame a tree sits in: it hands out the message manager.
class TestFrame : public CFrameWnd {
 public:
  CRQDMessageManager* manager = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == RQD_NOTIFY_MESSAGE_MANAGER) {
      reinterpret_cast<RQDManagerRequest*>(lParam)->manager = manager;
      return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// A member filter whose fragment names the rule it sits under, as pattern filters do.
class MatchSubset : public CRQDSubset {
 public:
  CRQDSubset* Clone() const override { return new MatchSubset(*this); }
  std::string GetFragment(const std::vector<CAttributeDimension*>&, const RqdSubsetWords&) const override {
    return "<MATCH(\"" + m_ruleMember + "\", \"C*\")";
  }
};

// A restriction whose text names its connector unless it is the first.
class ConnectedFilter : public CRQDFilter {
 public:
  explicit ConnectedFilter(const char* text) : m_name(text) { m_display = text; }
  CRQDFilter* Clone() const override { return new ConnectedFilter(*this); }
  const std::string& GetDisplayText(bool first, const RqdFilterWords&) override {
    m_display = first ? m_name : "AND " + m_name;
    return m_display;
  }
  std::string m_name;
};

class RqdDragDrop : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    OleInitialize(nullptr);
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
    RegisterComposerClipboardFormats();
  }
  static void TearDownTestSuite() {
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
    RegCreateKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerDrags", &key);
    frame = new TestFrame;
    frame->m_bAutoDelete = FALSE;
    frame->manager = new CRQDMessageManager(library, RQD_MESSAGES_RESOURCE, key);
    for (CRQDMessage* m : frame->manager->m_messages) m->m_enabled = 0;
    RECT rect = {0, 0, 500, 2000};
    ASSERT_TRUE(frame->Create(nullptr, "drags", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect));
    tree = new CRQDTreeView;
    ASSERT_TRUE(tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1));
    tree->OnFrameCreated();
    ASSERT_TRUE(tree->InsertSpreadsheet("Sp", nullptr));
    tree->AddWorkbook("Book1");
    CRQDWorkbookNode* book = tree->FindWorkbook("Book1");
    tree->AddWorksheet(&book->m_book, "Sheet1");
    tree->AddWorksheet(&book->m_book, "Sheet2");
    sheet = tree->FindWorksheet("Sheet1");
    Skeleton(sheet, "");
    Skeleton(tree->FindWorksheet("Sheet2"), "2");
    // Building the queries changed them; the tests start from saved ones.
    sheet->m_modified = tree->FindWorksheet("Sheet2")->m_modified = FALSE;
  }
  void TearDown() override {
    rqdEndDrag();
    ::DestroyWindow(frame->m_hWnd);
    delete frame->manager;
    delete frame;
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerDrags\\ConfirmationMessages");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerDrags");
    g_rqdDesigner = nullptr;
    delete designer;
  }

  template <class T>
  T* Insert(T* node, CRQDNode* parent, const std::string& name = "") {
    if (!name.empty()) node->m_name = name.c_str();
    tree->InsertNode(node, parent->m_treeItem, TVI_LAST);
    return node;
  }
  // The query of a sheet, names ending in `tag`: Market on the page; Product on the rows with
  // rules P1 (filters S1 holding S1a, then S2), P2 and P3; Year on the columns with C1 and
  // C2; Scenario available; restrictions F1 to F3 (shown "F1", "AND F2", "AND F3"); sort
  // rules T1 and T2.
  void Skeleton(CRQDWorksheetNode* s, const std::string& tag) {
    CRQDDimensionsNode* dims = Insert(new CRQDDimensionsNode, s, "Dimensions" + tag);
    const char* places[] = {"Page", "Row", "Column", "Available"};
    std::vector<CRQDNode*> headers;
    for (long location = RQD_LOCATION_PAGE; location <= RQD_LOCATION_AVAILABLE; ++location)
      headers.push_back(Insert(new CRQDDimHeaderNode(location), dims, places[location - RQD_LOCATION_PAGE] + tag));
    Dimension(headers[0], "Market" + tag, RQD_LOCATION_PAGE);
    CRQDDimItemNode* product = Dimension(headers[1], "Product" + tag, RQD_LOCATION_ROW);
    CRQDRuleNode* p1 = Rule(product, "P1" + tag);
    CRQDSubsetNode* s1 = Subset(p1, "S1" + tag);
    Subset(s1, "S1a" + tag);
    Subset(p1, "S2" + tag);
    Rule(product, "P2" + tag);
    Rule(product, "P3" + tag);
    CRQDDimItemNode* year = Dimension(headers[2], "Year" + tag, RQD_LOCATION_COLUMN);
    Rule(year, "C1" + tag);
    Rule(year, "C2" + tag);
    Dimension(headers[3], "Scenario" + tag, RQD_LOCATION_AVAILABLE);
    CRQDFiltHeaderNode* ranking = Insert(new CRQDFiltHeaderNode, s, "Restrictions" + tag);
    ranking->SetHeader(new CRQDFiltHeader, true);
    for (const char* f : {"F1", "F2", "F3"}) {
      CRQDFilterNode* node = Insert(new CRQDFilterNode, ranking, f + tag);
      node->SetFilter(new ConnectedFilter((f + tag).c_str()), true);
      tree->RefreshText(node);
    }
    CRQDSortNode* sort = Insert(new CRQDSortNode, s, "Sort" + tag);
    for (const char* t : {"T1", "T2"}) Insert(new CRQDSortItemNode, sort, t + tag);
    ExpandAll(s->m_treeItem);
  }
  CRQDDimItemNode* Dimension(CRQDNode* header, const std::string& name, long location) {
    CRQDDimItemNode* item = Insert(new CRQDDimItemNode(name.c_str()), header);
    item->SetLocation(location);
    return item;
  }
  CRQDRuleNode* Rule(CRQDNode* item, const std::string& name) {
    CRQDRuleNode* node = Insert(new CRQDRuleNode, item, name);
    CRQDRule* rule = new CRQDRule;
    rule->m_kind = RQD_RULE_MEMBER;
    rule->m_relation = 1;
    rule->m_name = name;
    rule->m_display = name;
    node->SetRule(rule, true);
    node->SetTreeItem(node->m_treeItem);
    return node;
  }
  CRQDSubsetNode* Subset(CRQDNode* parent, const std::string& name) {
    MatchSubset* subset = new MatchSubset;
    subset->m_display = name;
    HTREEITEM item = tree->AddSubset(parent->m_treeItem, subset);
    return static_cast<CRQDSubsetNode*>(tree->NodeOf(item));
  }
  void ExpandAll(HTREEITEM item) {
    CTreeCtrl& t = tree->GetTreeCtrl();
    t.Expand(item, TVE_EXPAND);
    for (HTREEITEM c = t.GetChildItem(item); c; c = t.GetNextSiblingItem(c)) ExpandAll(c);
  }
  HTREEITEM Find(HTREEITEM from, const std::string& text) {
    CTreeCtrl& t = tree->GetTreeCtrl();
    for (HTREEITEM i = from; i; i = t.GetNextSiblingItem(i)) {
      if (std::string(t.GetItemText(i)) == text) return i;
      if (HTREEITEM found = Find(t.GetChildItem(i), text)) return found;
    }
    return nullptr;
  }
  HTREEITEM Item(const std::string& text) {
    HTREEITEM item = Find(tree->GetTreeCtrl().GetRootItem(), text);
    EXPECT_NE(nullptr, item) << text;
    return item;
  }
  CRQDNode* Node(const std::string& text) { return tree->NodeOf(Item(text)); }
  // The centre of the item's text, in the tree's client area.
  CPoint At(HTREEITEM item) {
    tree->GetTreeCtrl().EnsureVisible(item);
    RECT r = {};
    tree->GetTreeCtrl().GetItemRect(item, &r, TRUE);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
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
  // Starts the tree's own drag of the item and hands over what a drop target would receive.
  bool Start(const std::string& text, COleDataObject& data) {
    COleDataSource* source = tree->StartItemDrag(Item(text));
    if (!source) return false;
    data.Attach(source->GetDataObject(), FALSE);
    return true;
  }
  DROPEFFECT Over(COleDataObject& data, const std::string& target) { return tree->DragOverAt(&data, At(Item(target))); }
  BOOL Drop(const std::string& dragged, const std::string& target) {
    COleDataObject data;
    if (!Start(dragged, data)) return FALSE;
    CPoint at = At(Item(target));
    const DROPEFFECT effect = tree->DragOverAt(&data, at);
    const BOOL done = tree->DropAt(&data, effect, at);
    data.Release();
    rqdEndDrag();
    return done;
  }

  GridDesignerObject* designer = nullptr;
  HKEY key = nullptr;
  TestFrame* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CRQDWorksheetNode* sheet = nullptr;
};

HMODULE RqdDragDrop::library = nullptr;

// ---- which drags start, which targets they reach

TEST_F(RqdDragDrop, EachDraggedKindCarriesItsFormatAndBlock) {
  const struct {
    const char* item;
    UINT* format;
  } rows[] = {{"Product", &g_rqdCfDimension}, {"P1", &g_rqdCfRule},     {"S1", &g_rqdCfSubset},
              {"F1", &g_rqdCfFilter},         {"T1", &g_rqdCfSortItem}, {"Row", nullptr},
              {"Sheet1", nullptr},            {"Sort", nullptr},        {"Restrictions", nullptr}};
  for (const auto& r : rows) {
    COleDataObject data;
    const bool started = Start(r.item, data);
    EXPECT_EQ(r.format != nullptr, started) << r.item;
    if (!started) {
      EXPECT_EQ(nullptr, rqdCurrentDrag()) << r.item;
      continue;
    }
    const RqdDrag* drag = rqdCurrentDrag();
    ASSERT_NE(nullptr, drag);
    EXPECT_EQ(*r.format, drag->format) << r.item;
    EXPECT_EQ(Item(r.item), drag->item) << r.item;
    EXPECT_EQ(static_cast<const void*>(tree), drag->source) << r.item;
    EXPECT_TRUE(data.IsDataAvailable(static_cast<CLIPFORMAT>(*r.format))) << r.item;
    EXPECT_FALSE(data.IsDataAvailable(static_cast<CLIPFORMAT>(g_rqdCfNavtreeItem))) << r.item;
    HGLOBAL block = data.GetGlobalData(static_cast<CLIPFORMAT>(*r.format));
    ASSERT_NE(nullptr, block);
    const unsigned char* bytes = static_cast<const unsigned char*>(GlobalLock(block));
    EXPECT_EQ(std::string(r.item), reinterpret_cast<const char*>(bytes)) << r.item;
    const uint32_t itemWord = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Item(r.item)));
    uint32_t word = 0;
    memcpy(&word, bytes + (*r.format == g_rqdCfDimension ? 85 : 81), 4);
    EXPECT_EQ(itemWord, word) << r.item;
    if (*r.format == g_rqdCfDimension) {
      EXPECT_EQ(static_cast<size_t>(RQD_DIMENSION_BLOCK_SIZE), GlobalSize(block));
      memcpy(&word, bytes + 81, 4);
      EXPECT_EQ(static_cast<uint32_t>(RQD_LOCATION_ROW), word);
      memcpy(&word, bytes + 89, 4);
      EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree)), word);
    } else {
      EXPECT_EQ(static_cast<size_t>(RQD_ITEM_BLOCK_SIZE), GlobalSize(block));
    }
    GlobalUnlock(block);
    GlobalFree(block);
    data.Release();
    rqdEndDrag();
  }
}

TEST_F(RqdDragDrop, AcceptanceByFormatDraggedNodeAndTarget) {
  const struct {
    const char* dragged;
    const char* target;
    bool move;
  } rows[] = {
      // Dimensions: places and dimensions of the same sheet only, never itself.
      {"Product", "Column", true},   {"Product", "Row", true},     {"Product", "Year", true},
      {"Scenario", "Market", true},  {"Product", "Column2", false}, {"Product", "Year2", false},
      {"Product", "Product", false}, {"Product", "P1", false},      {"Product", "Dimensions", false},
      {"Product", "F1", false},      {"Product", "Sheet1", false},
      // Rules: their own dimension or its rules.
      {"P3", "Product", true},       {"P3", "P1", true},           {"P1", "P1", false},
      {"P3", "S1", false},           {"P3", "Year", false},        {"P3", "C1", false},
      {"P3", "P12", false},          {"P3", "Row", false},
      // Restrictions: siblings and their header.
      {"AND F3", "F1", true},        {"AND F3", "Restrictions", true}, {"AND F3", "AND F3", false},
      {"AND F3", "F12", false},      {"AND F3", "Restrictions2", false}, {"AND F3", "T1", false},
      // Member filters: rules and filters of the same dimension, not inside themselves.
      {"S1", "P2", true},            {"S2", "S1", true},           {"S2", "S1a", true},
      {"S1", "S1a", false},          {"S1", "S1", false},          {"S1", "Product", false},
      {"S1", "C1", false},           {"S1", "P22", false},
      // Sort rules: siblings and the sort node.
      {"T2", "T1", true},            {"T2", "Sort", true},         {"T2", "T12", false},
      {"T2", "Sort2", false},        {"T2", "F1", false},
  };
  for (const auto& r : rows) {
    COleDataObject data;
    ASSERT_TRUE(Start(r.dragged, data)) << r.dragged;
    const DROPEFFECT effect = Over(data, r.target);
    EXPECT_EQ(r.move ? DROPEFFECT_MOVE : DROPEFFECT_NONE, effect) << r.dragged << " over " << r.target;
    EXPECT_EQ(r.move ? Item(r.target) : nullptr, tree->GetTreeCtrl().GetDropHilightItem())
        << r.dragged << " over " << r.target;
    tree->DragLeft();
    EXPECT_EQ(nullptr, tree->GetTreeCtrl().GetDropHilightItem()) << "cleared when the drag leaves";
    data.Release();
    rqdEndDrag();
  }
  // Past the last item: no effect, the highlight gone.
  COleDataObject data;
  ASSERT_TRUE(Start("P3", data));
  EXPECT_EQ(DROPEFFECT_MOVE, Over(data, "P1"));
  EXPECT_EQ(DROPEFFECT_NONE, tree->DragOverAt(&data, CPoint(5, 1990)));
  EXPECT_EQ(nullptr, tree->GetTreeCtrl().GetDropHilightItem());
}

// Only the drag the composer started counts: the same bytes from another data object, a
// block changed under the drag, a drag whose item has gone, or no drag at all move nothing.
TEST_F(RqdDragDrop, PayloadsNotOfTheComposersOwnDragAreRefused) {
  COleDataObject data;
  ASSERT_TRUE(Start("P3", data));
  const RqdDrag* drag = rqdCurrentDrag();
  const std::vector<unsigned char> bytes = drag->block;

  // The host's own data object carrying an exact copy of the block.
  COleDataSource host;
  HGLOBAL copy = GlobalAlloc(GMEM_DDESHARE, bytes.size());
  memcpy(GlobalLock(copy), bytes.data(), bytes.size());
  GlobalUnlock(copy);
  host.CacheGlobalData(static_cast<CLIPFORMAT>(g_rqdCfRule), copy);
  COleDataObject foreign;
  foreign.Attach(host.GetDataObject(), FALSE);
  EXPECT_EQ(DROPEFFECT_NONE, tree->DragOverAt(&foreign, At(Item("P1"))));
  EXPECT_FALSE(tree->DropAt(&foreign, DROPEFFECT_MOVE, At(Item("P1"))));
  EXPECT_EQ("P1[S1[S1a] S2] P2 P3", Children("Product"));
  EXPECT_FALSE(sheet->m_modified);

  // A block of another size, or naming another item, in the drag's own data source.
  const struct {
    const char* what;
    std::vector<unsigned char> block;
  } changed[] = {
      {"one byte longer", [&] { auto b = bytes; b.push_back(0); return b; }()},
      {"another item", [&] { auto b = bytes; b[81] ^= 0x10; return b; }()},
      {"no NUL", [&] { auto b = bytes; memset(b.data(), 'x', 81); return b; }()},
  };
  for (const auto& c : changed) {
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, c.block.size());
    memcpy(GlobalLock(block), c.block.data(), c.block.size());
    GlobalUnlock(block);
    drag->data->CacheGlobalData(static_cast<CLIPFORMAT>(g_rqdCfRule), block);
    EXPECT_EQ(DROPEFFECT_NONE, Over(data, "P1")) << c.what;
  }
  data.Release();
  rqdEndDrag();

  // The dragged item deleted during the drag.
  ASSERT_TRUE(Start("P3", data));
  tree->DeleteItems(Item("P3"), RQD_NODE_RULE);
  EXPECT_EQ(DROPEFFECT_NONE, Over(data, "P1"));
  data.Release();
  rqdEndDrag();
  // No drag in progress.
  COleDataSource late;
  late.CacheGlobalData(static_cast<CLIPFORMAT>(g_rqdCfRule), MakeItemBlock("P2", Item("P2")));
  COleDataObject stale;
  stale.Attach(late.GetDataObject(), FALSE);
  EXPECT_EQ(DROPEFFECT_NONE, Over(stale, "P1"));
}

// A second process puts the very bytes of the drag in progress on the clipboard; dropped
// here, they move nothing.
TEST_F(RqdDragDrop, ABlockFromASecondProcessIsRefused) {
  COleDataObject data;
  ASSERT_TRUE(Start("P3", data));
  std::string hex;
  for (unsigned char b : rqdCurrentDrag()->block) {
    char two[3];
    snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  SetEnvironmentVariableA("RQD_PUT_BLOCK", hex.c_str());
  SetEnvironmentVariableA("RQD_PUT_FORMAT", "VKT_Rule");
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string command = std::string("\"") + path + "\" --gtest_filter=None";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  SetEnvironmentVariableA("RQD_PUT_BLOCK", nullptr);
  SetEnvironmentVariableA("RQD_PUT_FORMAT", nullptr);
  DWORD rc = 1;
  while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 20000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
    qortest::PumpMessages(0);
  GetExitCodeProcess(pi.hProcess, &rc);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  ASSERT_EQ(0u, rc) << "the second process put its block up";

  IDataObject* clipboard = nullptr;
  ASSERT_EQ(S_OK, OleGetClipboard(&clipboard));
  COleDataObject put;
  put.Attach(clipboard, TRUE);
  ASSERT_TRUE(put.IsDataAvailable(static_cast<CLIPFORMAT>(g_rqdCfRule)));
  HGLOBAL block = put.GetGlobalData(static_cast<CLIPFORMAT>(g_rqdCfRule));
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(0, memcmp(GlobalLock(block), rqdCurrentDrag()->block.data(), RQD_ITEM_BLOCK_SIZE)) << "the same bytes";
  GlobalUnlock(block);
  GlobalFree(block);
  EXPECT_EQ(DROPEFFECT_NONE, tree->DragOverAt(&put, At(Item("P1"))));
  EXPECT_FALSE(tree->DropAt(&put, DROPEFFECT_MOVE, At(Item("P1"))));
  EXPECT_EQ("P1[S1[S1a] S2] P2 P3", Children("Product"));
  EXPECT_EQ(DROPEFFECT_MOVE, Over(data, "P1")) << "the composer's own drag still moves";
}

// ---- what the drops do

TEST_F(RqdDragDrop, RulesSortRulesAndRestrictionsTakeTheirNewPlaces) {
  const struct {
    const char* dragged;
    const char* target;
    const char* parent;
    const char* order;
  } rows[] = {
      {"P3", "P1", "Product", "P1[S1[S1a] S2] P3 P2"},
      {"P2", "Product", "Product", "P2 P1[S1[S1a] S2] P3"},
      {"T2", "Sort", "Sort", "T2 T1"},
      {"T2", "T1", "Sort", "T1 T2"},
      {"AND F3", "Restrictions", "Restrictions", "F3 AND F1 AND F2"},
      {"AND F3", "F1", "Restrictions", "F1 AND F3 AND F2"},
      {"F1", "AND F2", "Restrictions", "F2 AND F1 AND F3"},
  };
  bool fresh = true;
  for (const auto& r : rows) {
    if (!fresh) {  // each row on a fresh tree
      TearDown();
      SetUp();
    }
    fresh = false;
    ASSERT_TRUE(Drop(r.dragged, r.target)) << r.dragged << " on " << r.target;
    EXPECT_EQ(r.order, Children(r.parent)) << r.dragged << " on " << r.target;
    // The order keys follow the new order; the moved item is selected; the query changed.
    std::vector<int> keys;
    for (HTREEITEM i = tree->GetTreeCtrl().GetChildItem(Item(r.parent)); i; i = tree->GetTreeCtrl().GetNextSiblingItem(i))
      keys.push_back(tree->NodeOf(i)->m_orderKey);
    for (size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(static_cast<int>(k), keys[k]) << r.dragged << " on " << r.target;
    const std::string selected(tree->GetTreeCtrl().GetItemText(tree->GetTreeCtrl().GetSelectedItem()));
    const std::string dragged(r.dragged);
    EXPECT_EQ(dragged.substr(dragged.size() - 2), selected.substr(selected.size() - 2)) << r.dragged;
    EXPECT_TRUE(sheet->m_modified) << r.dragged << " on " << r.target;
    EXPECT_EQ(tree->m_hWnd, GetFocus());
  }
}

TEST_F(RqdDragDrop, DimensionsMoveToThePlaceDroppedOn) {
  ASSERT_TRUE(Drop("Scenario", "Row"));
  EXPECT_EQ("Scenario Product[P1[S1[S1a] S2] P2 P3]", Children("Row"));
  EXPECT_EQ("", Children("Available"));
  ASSERT_TRUE(Drop("Market", "Product"));
  EXPECT_EQ("Scenario Product[P1[S1[S1a] S2] P2 P3] Market", Children("Row"));
  EXPECT_EQ(RQD_LOCATION_ROW, static_cast<CRQDDimItemNode*>(Node("Market"))->m_location);
  // Within a place a drop only reorders.
  ASSERT_TRUE(Drop("Scenario", "Market"));
  EXPECT_EQ("Product[P1[S1[S1a] S2] P2 P3] Market Scenario", Children("Row"));
  EXPECT_TRUE(sheet->m_modified);
  EXPECT_EQ("Market2", Children("Page2")) << "the other sheet is untouched";
}

// A column dimension's rule asks question 7 as Up and Down do: No leaves everything as it
// was, sort rules and restrictions too; Yes moves it and drops them.
TEST_F(RqdDragDrop, ColumnRuleDropsAskFirst) {
  frame->manager->Find(RQD_MESSAGE_LOSE_RESTRICTIONS)->m_enabled = 1;
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDNO);
  EXPECT_FALSE(Drop("C2", "Year"));
  EXPECT_EQ("C1 C2", Children("Year"));
  EXPECT_EQ("T1 T2", Children("Sort"));
  EXPECT_FALSE(sheet->m_modified);
  watcher.ThenPress(IDYES);
  EXPECT_TRUE(Drop("C2", "Year"));
  EXPECT_EQ("C2 C1", Children("Year"));
  EXPECT_EQ("", Children("Sort")) << "the columns changed";
  EXPECT_EQ("", Children("Restrictions"));
  EXPECT_TRUE(sheet->m_modified);
  // A row dimension's rule moves without a question.
  EXPECT_TRUE(Drop("P3", "Product"));
  std::vector<qortest::SeenDialog> seen = watcher.Seen();
  ASSERT_EQ(2u, seen.size());
  char text[512] = {};
  LoadStringA(library, 1012, text, sizeof text);
  EXPECT_EQ(std::string(text), seen[0].text);
}

// A member filter dropped on another rule goes first under it with its subtree, and it and
// the filters below it name the new rule: the script is the one of a query built that way.
TEST_F(RqdDragDrop, AMemberFilterMovedUnderAnotherRuleFollowsIt) {
  ASSERT_TRUE(Drop("S1", "P3"));
  EXPECT_EQ("P1[S2] P2 P3[S1[S1a]]", Children("Product"));
  for (const char* moved : {"S1", "S1a"}) {
    CRQDSubset* subset = static_cast<CRQDSubsetNode*>(Node(moved))->m_subset.Get();
    EXPECT_EQ("P3", subset->m_ruleMember) << moved;
    EXPECT_EQ("Product", subset->m_dimension) << moved;
  }
  EXPECT_EQ(Item("S1"), tree->GetTreeCtrl().GetSelectedItem());
  EXPECT_TRUE(sheet->m_modified);
  // Onto another filter: its first child.
  ASSERT_TRUE(Drop("S2", "S1a"));
  EXPECT_EQ("P1 P2 P3[S1[S1a[S2]]]", Children("Product"));
  EXPECT_EQ("P3", static_cast<CRQDSubsetNode*>(Node("S2"))->m_subset.Get()->m_ruleMember);

  ASSERT_TRUE(sheet->CollectScript());
  const std::string moved = sheet->m_query.m_script;
  EXPECT_NE(std::string::npos, moved.find("<MATCH(\"P3\", \"C*\")")) << moved;
  EXPECT_EQ(std::string::npos, moved.find("<MATCH(\"P1\"")) << moved;

  // The same query built directly.
  CRQDWorksheetNode* built = tree->FindWorksheet("Sheet2");
  tree->RemoveQueryNodes(built);
  Skeleton(built, "");
  for (const char* gone : {"S1", "S2"}) tree->DeleteItems(Find(built->m_treeItem, gone), RQD_NODE_SUBSET);
  CRQDSubsetNode* s1 = Subset(tree->NodeOf(Find(built->m_treeItem, "P3")), "S1");
  CRQDSubsetNode* s1a = Subset(s1, "S1a");
  Subset(s1a, "S2");
  ASSERT_TRUE(built->CollectScript());
  EXPECT_EQ(built->m_query.m_script, moved);
}

TEST_F(RqdDragDrop, ColumnFilterDropsAskAndNoKeepsThem) {
  frame->manager->Find(RQD_MESSAGE_LOSE_RESTRICTIONS)->m_enabled = 1;
  Subset(Node("C1"), "Q1");
  // A new filter of a column rule drops the sort rules: these come after it.
  for (const char* t : {"T1", "T2"}) Insert(new CRQDSortItemNode, Node("Sort"), t);
  sheet->m_modified = FALSE;
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDNO);
  EXPECT_FALSE(Drop("Q1", "C2"));
  EXPECT_EQ("C1[Q1] C2", Children("Year"));
  EXPECT_EQ("T1 T2", Children("Sort"));
  EXPECT_EQ("C1", static_cast<CRQDSubsetNode*>(Node("Q1"))->m_subset.Get()->m_ruleMember);
  watcher.ThenPress(IDYES);
  EXPECT_TRUE(Drop("Q1", "C2"));
  EXPECT_EQ("C1 C2[Q1]", Children("Year"));
  EXPECT_EQ("", Children("Sort"));
  EXPECT_EQ(2u, watcher.Seen().size());
}

}  // namespace
