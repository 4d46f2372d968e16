// Report scripts built through a real navigation tree: the worked query from its nodes,
// filters and restrictions joined by the nodes, the refusal shown with the item named, the
// block handed to the host and its RQDTEMPFILE copy, and the "Setup" value as read.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rqd_frame.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

std::vector<std::string> g_messages;
int RecordMessage(const char* text, UINT) {
  g_messages.push_back(text);
  return IDOK;
}

// A member filter whose fragment is fixed, standing in for the filter form's texts.
class FixedSubset : public CRQDSubset {
 public:
  explicit FixedSubset(const char* fragment) : m_fragment(fragment) {}
  CRQDSubset* Clone() const override { return new FixedSubset(*this); }
  std::string GetFragment(const std::string&) const override { return m_fragment; }
  std::string m_fragment;
};
class FixedFilter : public CRQDFilter {
 public:
  explicit FixedFilter(const char* fragment, uint32_t connector) : m_fragment(fragment) { m_connector = connector; }
  CRQDFilter* Clone() const override { return new FixedFilter(*this); }
  std::string GetFragment() const override { return m_fragment; }
  std::string m_fragment;
};

class RqdReport : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    dir = dir.substr(0, dir.find_last_of("\\/") + 1);
    library = LoadLibraryExA((dir + "tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
  }
  static void TearDownTestSuite() {
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
  }
  static HMODULE library;

  void SetUp() override {
    ASSERT_NE(nullptr, library);
    InitCommonControls();
    g_messages.clear();
    g_rqdReportMessage = RecordMessage;
    frame = new CFrameWnd;
    RECT rect = {0, 0, 300, 400};
    ASSERT_TRUE(frame->Create(nullptr, "report", WS_OVERLAPPEDWINDOW, rect));
    tree = new CRQDTreeView;
    ASSERT_TRUE(tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1));
    tree->OnFrameCreated();
    sheet = new CRQDWorksheetNode("Sheet1");
    tree->InsertNode(sheet, TVI_ROOT, TVI_LAST);
    dimensions = Insert(new CRQDDimensionsNode, sheet);
    for (long location : {RQD_LOCATION_PAGE, RQD_LOCATION_COLUMN, RQD_LOCATION_ROW, RQD_LOCATION_AVAILABLE})
      headers.push_back(Insert(new CRQDDimHeaderNode(location), dimensions));
  }
  void TearDown() override { ::DestroyWindow(frame->m_hWnd); }

  template <class T>
  T* Insert(T* node, CRQDNode* parent) {
    tree->InsertNode(node, parent->m_treeItem, TVI_LAST);
    return node;
  }
  CRQDNode* Header(long location) {
    for (CRQDNode* h : headers)
      if (static_cast<CRQDDimHeaderNode*>(h)->m_location == location) return h;
    return nullptr;
  }
  CRQDDimItemNode* Dimension(const char* name, long location, const char* alias = "", BOOL suppress = FALSE) {
    CRQDDimItemNode* item = Insert(new CRQDDimItemNode(name), Header(location));
    item->SetLocation(location);
    item->m_aliasTable = alias;
    item->m_suppressShared = suppress;
    return item;
  }
  CRQDRuleNode* Rule(CRQDDimItemNode* item, int kind, int relation, const char* name, const char* latest = "") {
    CRQDRuleNode* node = Insert(new CRQDRuleNode, item);
    CRQDRule* rule = new CRQDRule;
    rule->m_kind = kind;
    rule->m_relation = relation;
    rule->m_name = name;
    rule->m_latest = latest;
    node->SetRule(rule, true);
    return node;
  }
  CRQDSubsetNode* Subset(CRQDNode* parent, const char* fragment) {
    CRQDSubsetNode* node = Insert(new CRQDSubsetNode, parent);
    node->SetSubset(new FixedSubset(fragment), true);
    return node;
  }
  void Sort(const char* dimension, std::vector<std::pair<long, long>> items) {
    CRQDSortNode* sort = Insert(new CRQDSortNode, sheet);
    sort->m_sortDimension = dimension;
    for (auto& i : items) {
      CRQDSortItemNode* item = Insert(new CRQDSortItemNode, sort);
      item->m_column = i.first;
      item->m_direction = i.second;
    }
  }
  // The part of the rule lines that one dimension's section shows.
  std::string Script() {
    EXPECT_TRUE(sheet->CollectScript());
    return sheet->m_query.m_script;
  }

  CFrameWnd* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CRQDWorksheetNode* sheet = nullptr;
  CRQDDimensionsNode* dimensions = nullptr;
  std::vector<CRQDNode*> headers;
};

HMODULE RqdReport::library = nullptr;

TEST_F(RqdReport, WorkedQueryThroughTheTree) {
  Rule(Dimension("Region", RQD_LOCATION_PAGE), 1, 4, "North");
  Rule(Dimension("Period", RQD_LOCATION_COLUMN, "Default"), 1, 2, "Period");
  Rule(Dimension("Item", RQD_LOCATION_ROW, "", TRUE), 1, 5, "Widgets");
  Rule(Dimension("Unused", RQD_LOCATION_AVAILABLE), 1, 4, "Nothing");
  Sort("Item", {{1, 2}});
  const char* want =
      "// This Report Script was generated by the Qorvane Fennlow\n\n\n"
      "<SETUP { TabDelimit } { decimal 13 } { IndentGen -5 } <ACCON <SYM <QUOTE <END\n\n"
      "<PAGE(\"Region\")\n<COLUMN(\"Period\")\n<ROW(\"Item\")\n\n"
      "// Page Members\n\n// Selection rules and output options for dimension: Region\n{OUTMBRNAMES}\n\"North\"\n"
      "// Column Members\n\n// Selection rules and output options for dimension: Period\n{OUTALTNAMES}\n<OUTALT\n"
      "<OUTALTSELECT \"Default\"\n<Link (<CHILD(\"Period\"))\n<OUTALTRESET\n"
      "// Row Members\n\n// Selection rules and output options for dimension: Item\n<SUPSHARE\n{OUTMBRNAMES}\n"
      "<Link (<IDESC(\"Widgets\"))\n<SUPSHAREOFF\n<ORDERBY(\"Item\",@DATACOL(1) DESC)\n!\n\n// End of Report";
  EXPECT_EQ(want, Script());

  // The host's block: the text, its zero and one more, and the same text in RQDTEMPFILE.
  char temp[MAX_PATH], copy[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  GetTempFileNameA(temp, "rqd", 0, copy);
  SetEnvironmentVariableA("RQDTEMPFILE", copy);
  HGLOBAL block = sheet->BuildScript();
  SetEnvironmentVariableA("RQDTEMPFILE", nullptr);
  ASSERT_NE(nullptr, block);
  ASSERT_EQ(strlen(want) + 2, GlobalSize(block));
  const char* text = static_cast<const char*>(GlobalLock(block));
  EXPECT_EQ(want, std::string(text));
  EXPECT_EQ(0, text[strlen(want) + 1]);
  GlobalUnlock(block);
  GlobalFree(block);
  std::ifstream in(copy, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  in.close();
  EXPECT_EQ(want, got.str());
  DeleteFileA(copy);
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(RqdReport, FiltersAndRestrictionsJoinedByTheNodes) {
  CRQDDimItemNode* market = Dimension("Market", RQD_LOCATION_ROW);
  CRQDRuleNode* east = Rule(market, 1, 1, "East");
  Subset(east, "A");
  Subset(east, "");  // an empty fragment is skipped
  CRQDSubsetNode* b = Subset(east, "B");
  Subset(b, "B1");
  Subset(b, "B2");
  CRQDSubsetNode* silent = Subset(east, "");
  Subset(silent, "hidden");  // below an empty filter: nothing
  CRQDRuleNode* gen = Rule(market, 2, 0, "Cities");
  Subset(gen, "C");
  CRQDRuleNode* latest = Rule(market, 4, 0, "Q-T-D", "May");
  Subset(latest, "D");

  CRQDFiltHeaderNode* restrictions = Insert(new CRQDFiltHeaderNode, sheet);
  restrictions->SetHeader(new CRQDFiltHeader, true);
  CRQDFilterNode* first = Insert(new CRQDFilterNode, restrictions);
  first->SetFilter(new FixedFilter("X", 1), true);
  Insert(new CRQDFilterNode, restrictions)->SetFilter(new FixedFilter("Y", 0), true);
  Insert(new CRQDFilterNode, restrictions)->SetFilter(new FixedFilter("Z", 1), true);
  Insert(new CRQDFilterNode, restrictions);  // no object: nothing

  std::string script = Script();
  EXPECT_NE(std::string::npos, script.find("\n<Link (((A) OR ((B AND ((B1) OR (B2))))) AND ( <DESC(\"East\")))\n"))
      << script;
  EXPECT_NE(std::string::npos, script.find("\n<Link ((C) AND ( <GEN(\"Market\",\"Cities\")))\n")) << script;
  EXPECT_NE(std::string::npos, script.find("\n<Link (\"Q-T-D\" (\"May\"))\n")) << script;
  EXPECT_NE(std::string::npos, script.find("\n// Restrictions\n<RESTRICT (X AND Y OR Z)\n\n!\n")) << script;
}

TEST_F(RqdReport, RefusalNamesTheItemAndHandsNothingOver) {
  struct Row {
    const char* what;
    void (*make)(RqdReport*);
    UINT label;
  } rows[] = {
      {"dimension", [](RqdReport* t) { t->Dimension("Bad\"Dim", RQD_LOCATION_ROW); }, IDS_RQD_ITEM_DIMENSION},
      {"member", [](RqdReport* t) { t->Rule(t->Dimension("D", RQD_LOCATION_ROW), 1, 2, "x\")) <ROW(\"y"); },
       IDS_RQD_ITEM_MEMBER},
      {"alias", [](RqdReport* t) { t->Rule(t->Dimension("D", RQD_LOCATION_ROW, "A\nB"), 1, 4, "m"); },
       IDS_RQD_ITEM_ALIAS_TABLE},
      {"sort", [](RqdReport* t) { t->Sort("S\"", {{1, 1}}); }, IDS_RQD_ITEM_SORT_DIMENSION},
      {"filter value",
       [](RqdReport* t) {
         CRQDSubsetNode* s = t->Subset(t->Rule(t->Dimension("D", RQD_LOCATION_ROW), 1, 4, "m"), "F");
         s->m_subset.Get()->m_value = "v\"";
       },
       IDS_RQD_ITEM_FILTER_VALUE},
      {"restriction value",
       [](RqdReport* t) {
         CRQDFiltHeaderNode* h = t->Insert(new CRQDFiltHeaderNode, t->sheet);
         CRQDFilter* f = new CRQDFilter;
         f->m_kind = 0;
         f->m_value = "1) OR (2";
         t->Insert(new CRQDFilterNode, h)->SetFilter(f, true);
       },
       IDS_RQD_ITEM_RESTRICTION_VALUE},
      {"ranking",
       [](RqdReport* t) {
         CRQDFiltHeader* header = new CRQDFiltHeader;
         header->m_mode = 1;
         strcpy(header->m_rankDimension, "R\r");
         t->Insert(new CRQDFiltHeaderNode, t->sheet)->SetHeader(header, true);
       },
       IDS_RQD_ITEM_RANKING_DIMENSION},
  };
  for (const Row& r : rows) {
    TearDown();
    SetUp();
    r.make(this);
    EXPECT_EQ(nullptr, sheet->BuildScript()) << r.what;
    ASSERT_EQ(1u, g_messages.size()) << r.what;
    std::string label = static_cast<const char*>(rqdString(r.label));
    ASSERT_FALSE(label.empty());
    EXPECT_NE(std::string::npos, g_messages[0].find(label)) << r.what;
    EXPECT_EQ(std::string::npos, g_messages[0].find_first_of("\r\n")) << r.what;
  }
}

TEST(RqdReportSetup, ReadFromTheReportKey) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QorTest\\ReportSetup", 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
  EXPECT_EQ("", rqdReportSetup(key));  // missing: the subkey is made, no value
  HKEY report = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(key, "Report", 0, KEY_ALL_ACCESS, &report));
  struct Row {
    DWORD type;
    std::string data;
    const char* want;
  } rows[] = {
      {REG_SZ, std::string("{ SUPMISSINGROWS }\0", 19), "{ SUPMISSINGROWS }"},
      {REG_SZ, "no terminator", "no terminator"},  // stored without its zero
      {REG_SZ, std::string("\0", 1), ""},
      {REG_EXPAND_SZ, std::string("%X%\0", 4), ""},
      {REG_BINARY, "abc", ""},
      {REG_SZ, std::string(300, 'x'), ""},  // longer than the value may be
  };
  for (const Row& r : rows) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(report, "Setup", 0, r.type, reinterpret_cast<const BYTE*>(r.data.data()),
                                            static_cast<DWORD>(r.data.size())));
    EXPECT_EQ(r.want, rqdReportSetup(key)) << r.data.substr(0, 20);
  }
  RegCloseKey(report);
  RegDeleteKeyA(key, "Report");
  RegCloseKey(key);
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ReportSetup");
  EXPECT_EQ("", rqdReportSetup(nullptr));
}

}  // namespace
