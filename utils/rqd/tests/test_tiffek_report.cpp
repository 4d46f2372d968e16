// Report scripts built through a real navigation tree: the worked query from its nodes,
// filters and restrictions joined by the nodes, the refusal shown with the item named, the
// block handed to the host and its RQDTEMPFILE copy, and the "Setup" value as read.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "otl_describe.h"
#include "otl_fixture.h"
#include "otl_query.h"
#include "qor_report_eval.h"
#include "rqd_frame.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_queryfile.h"
#include "test_qorapin_support.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

// Builds report scripts by hanging nodes in a live tree control and comparing the collected text,
// the block, the file or the stored object with worked results. RqdReport makes a fresh frame,
// tree, worksheet and location headers for each test, and its helpers add dimensions, rules,
// filters and sorts before Script, BuildScript or SaveReportScript is called. Messages go through
// a hook into g_messages, so a refusal can be read back as text and a clean run shown to be
// silent. RqdReportServer puts a login and a temporary folder on top, while the plain tests check
// the registry value, temporary names and client folder without a tree.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

// A global because the hook is a plain function pointer and cannot carry the fixture. SetUp clears
// it, so the counts in a test cover that test or table row alone.
std::vector<std::string> g_messages;
// Answers IDOK at once, so code that reports a problem runs on without a box waiting for a user.
int RecordMessage(const char* text, UINT) {
  g_messages.push_back(text);
  return IDOK;
}

// A member filter whose fragment is fixed, standing in for the filter form's texts.
class FixedSubset : public CRQDSubset {
 public:
  explicit FixedSubset(const char* fragment) : m_fragment(fragment) {}
  // The copy is made as the derived type, so a cloned filter still answers with its fixed
  // fragment.
  CRQDSubset* Clone() const override { return new FixedSubset(*this); }
  std::string GetFragment(const std::vector<CAttributeDimension*>&, const RqdSubsetWords&) const override {
    return m_fragment;
  }
  std::string m_fragment;
};
class FixedFilter : public CRQDFilter {
 public:
  // m_connector belongs to the base class, so it is assigned in the body; a member initializer
  // list cannot name it.
  explicit FixedFilter(const char* fragment, uint32_t connector) : m_fragment(fragment) { m_connector = connector; }
  CRQDFilter* Clone() const override { return new FixedFilter(*this); }
  std::string GetFragment(const RqdFilterWords&) const override { return m_fragment; }
  std::string m_fragment;
};

// The resource library and the outline are loaded once for the suite, and the windows and nodes
// are made again for each test. The suite's objects are only read by the tests, while the tree is
// changed freely.
class RqdReport : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    dir = dir.substr(0, dir.find_last_of("\\/") + 1);
    // Mapped as data: its strings can be loaded but none of its code is run.
    library = LoadLibraryExA((dir + "tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
    document = otlFixtureOutline();
    if (document) outline = new OtlOutline(document, document->root);
  }
  static void TearDownTestSuite() {
    // The handle is withdrawn before the library is freed, so no string lookup can go through a
    // released module.
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
    // The outline was built over the document and its root, so it goes first.
    delete outline;
    outline = nullptr;
    otlFreeDescribed(document);
    document = nullptr;
  }
  static HMODULE library;
  // The fixture database's outline the report evaluator runs scripts over.
  static OutlineDocument* document;
  static OtlOutline* outline;

  void SetUp() override {
    ASSERT_NE(nullptr, library);
    InitCommonControls();
    g_messages.clear();
    // Must be in place before a script is collected, or a refusal would not reach g_messages.
    g_rqdReportMessage = RecordMessage;
    frame = new CFrameWnd;
    RECT rect = {0, 0, 300, 400};
    ASSERT_TRUE(frame->Create(nullptr, "report", WS_OVERLAPPEDWINDOW, rect));
    tree = new CRQDTreeView;
    ASSERT_TRUE(tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1));
    tree->OnFrameCreated();
    // Inserted at the root before anything else, because each later node is placed by its parent's
    // m_treeItem.
    sheet = new CRQDWorksheetNode("Sheet1");
    tree->InsertNode(sheet, TVI_ROOT, TVI_LAST);
    dimensions = Insert(new CRQDDimensionsNode, sheet);
    for (long location : {RQD_LOCATION_PAGE, RQD_LOCATION_COLUMN, RQD_LOCATION_ROW, RQD_LOCATION_AVAILABLE})
      headers.push_back(Insert(new CRQDDimHeaderNode(location), dimensions));
  }
  // The frame takes the tree and every node with it, so no pointer to them is kept: a row
  // that sets the fixture up again must find only the new tree's headers.
  void TearDown() override {
    ::DestroyWindow(frame->m_hWnd);
    frame = nullptr;
    tree = nullptr;
    sheet = nullptr;
    dimensions = nullptr;
    headers.clear();
  }

  // Appends the node as the last child, so the order of calls is the order in the tree. The parent
  // must already be in the tree, since its m_treeItem is used. The same typed pointer comes back,
  // which lets a call such as SetFilter follow directly.
  template <class T>
  T* Insert(T* node, CRQDNode* parent) {
    tree->InsertNode(node, parent->m_treeItem, TVI_LAST);
    return node;
  }
  // Searches the headers made in SetUp and gives null for a location that has none. Dimension
  // passes the result straight to Insert, which reads through it, so only the four locations
  // listed in SetUp can be used.
  CRQDNode* Header(long location) {
    for (CRQDNode* h : headers)
      if (static_cast<CRQDDimHeaderNode*>(h)->m_location == location) return h;
    return nullptr;
  }
  // The location is given twice, once by the header chosen as parent and once on the item itself,
  // and the two must agree. An empty alias table and FALSE leave out the alias and shared-member
  // lines.
  CRQDDimItemNode* Dimension(const char* name, long location, const char* alias = "", BOOL suppress = FALSE) {
    CRQDDimItemNode* item = Insert(new CRQDDimItemNode(name), Header(location));
    item->SetLocation(location);
    item->m_aliasTable = alias;
    item->m_suppressShared = suppress;
    return item;
  }
  // For kind 1 the relation acts as bits: 1 gives <DESC, 2 gives <CHILD, 4 the bare member, and 5,
  // which is 1 with 4, gives <IDESC. Kind 2 writes a <GEN selection and kind 4 a latest-period
  // one, the only kind here that uses latest.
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
  // The parent may be a rule or another filter; under a filter the new one becomes a condition
  // joined to it by AND.
  CRQDSubsetNode* Subset(CRQDNode* parent, const char* fragment) {
    CRQDSubsetNode* node = Insert(new CRQDSubsetNode, parent);
    node->SetSubset(new FixedSubset(fragment), true);
    return node;
  }
  // Each pair is a data column and a direction, so {1, 2} comes out as @DATACOL(1) DESC. The sort
  // hangs below the worksheet, beside the dimensions and not inside one.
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
    // Collecting fills m_query.m_script, which is then returned whole. A refusal is recorded as a
    // failure but does not stop the test, so the comparison after it still shows what text there
    // was.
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
OutlineDocument* RqdReport::document = nullptr;
OtlOutline* RqdReport::outline = nullptr;

TEST_F(RqdReport, WorkedQueryThroughTheTree) {
  Rule(Dimension("Region", RQD_LOCATION_PAGE), 1, 4, "North");
  Rule(Dimension("Period", RQD_LOCATION_COLUMN, "Default"), 1, 2, "Period");
  Rule(Dimension("Item", RQD_LOCATION_ROW, "", TRUE), 1, 5, "Widgets");
  // A dimension left among the available ones must add nothing: the expected text has no layout
  // line and no section for it.
  Rule(Dimension("Unused", RQD_LOCATION_AVAILABLE), 1, 4, "Nothing");
  Sort("Item", {{1, 2}});
  // The layout lines and the sections both run page, column, row. Period's alias table brings the
  // OUTALT lines and their reset, Item's suppression is switched on before its rule and off after
  // it, and the sort follows the last section.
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
  // With 0 as the number the call picks a free name and creates the file, so BuildScript has to
  // write over an existing empty file.
  GetTempFileNameA(temp, "rqd", 0, copy);
  // Set only around the one call, because the environment belongs to the whole process and later
  // tests would write copies too.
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
  // Read as binary, so a line end written differently from the block's text would show up.
  std::ifstream in(copy, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  // Closed first, since Windows does not delete a file while this stream holds it open.
  in.close();
  EXPECT_EQ(want, got.str());
  DeleteFileA(copy);
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(RqdReport, FiltersAndRestrictionsJoinedByTheNodes) {
  CRQDDimItemNode* market = Dimension("Market", RQD_LOCATION_ROW);
  // Three rules below one dimension, each expected to give its own line with only its own filters.
  CRQDRuleNode* kyushu = Rule(market, 1, 1, "Kyushu");
  Subset(kyushu, "A");
  Subset(kyushu, "");  // an empty fragment is skipped
  CRQDSubsetNode* b = Subset(kyushu, "B");
  Subset(b, "B1");
  Subset(b, "B2");
  CRQDSubsetNode* silent = Subset(kyushu, "");
  Subset(silent, "hidden");  // below an empty filter: nothing
  CRQDRuleNode* gen = Rule(market, 2, 0, "Cities");
  Subset(gen, "C");
  CRQDRuleNode* latest = Rule(market, 4, 0, "Q-T-D", "May");
  // The latest-period rule is expected without this filter: its line below has no D in it.
  Subset(latest, "D");

  CRQDFiltHeaderNode* restrictions = Insert(new CRQDFiltHeaderNode, sheet);
  restrictions->SetHeader(new CRQDFiltHeader, true);
  CRQDFilterNode* first = Insert(new CRQDFilterNode, restrictions);
  // Restrictions are joined flat in the order they were inserted, giving X AND Y OR Z with no
  // inner brackets, unlike the nested member filters.
  first->SetFilter(new FixedFilter("X", 1), true);
  Insert(new CRQDFilterNode, restrictions)->SetFilter(new FixedFilter("Y", 0), true);
  Insert(new CRQDFilterNode, restrictions)->SetFilter(new FixedFilter("Z", 1), true);
  Insert(new CRQDFilterNode, restrictions);  // no object: nothing

  std::string script = Script();
  // B has children, so it becomes B AND ((B1) OR (B2)), and that group is joined to A by OR. The
  // empty fragments leave no stray OR or empty brackets. The rule's own <DESC comes last, joined
  // by AND to the whole.
  EXPECT_NE(std::string::npos, script.find("\n<Link (((A) OR ((B AND ((B1) OR (B2))))) AND ( <DESC(\"Kyushu\")))\n"))
      << script;
  EXPECT_NE(std::string::npos, script.find("\n<Link ((C) AND ( <GEN(\"Market\",\"Cities\")))\n")) << script;
  EXPECT_NE(std::string::npos, script.find("\n<Link (\"Q-T-D\" (\"May\"))\n")) << script;
  EXPECT_NE(std::string::npos, script.find("\n// Restrictions\n<RESTRICT (X AND Y OR Z)\n\n!\n")) << script;
}

// Member filters with their own conditions, made through the tree as the commands make
// them: the rule's line in the script, and the members the report evaluator selects with it
// on the fixture database. Filters join by OR, a filter with its children by AND.
TEST_F(RqdReport, MemberFiltersSelectTheirMembers) {
  // One member filter of a row. In the expected lines method 1 gives <UDA, 2 <GEN, 4 <MATCH and 5
  // <WithAttr; attribute and type matter to the last, and type 11 has the value wrapped in
  // <ToDate.
  struct Filter {
    int parent;  // -1 the rule, else the filter made that many rows before
    uint32_t method, op;
    const char* attribute;
    uint16_t type;
    const char* value;
  };
  struct Row {
    const char* what;
    const char* dimension;
    uint32_t kind, relation;
    const char* member;
    const char* latest;
    std::vector<Filter> filters;
    const char* line;
    // The first column of the report joined by commas, in output order and with repeats kept.
    const char* members;
  };
  const uint32_t idesc = RQD_RELATION_DESCENDANTS | RQD_RELATION_SELF;
  // Volume compares as a number (2000 is above 350, as text it would be below) and a date
  // as a date (03-01-2021 is not before 06-01-2015); a shared member is selected with the
  // member it shares.
  const Filter volume = {-1, 5, 8, "Volume", 8, "350"};
  const Filter unsweetened = {-1, 5, 1, "Unsweetened", 9, "True"};
  const Filter latte = {-1, 4, 1, "", 0, "*Latte"};
  // The first three rows add one filter at a time to the same rule: the second brings in Matcha,
  // the third Latte and MatchaLatte. Their ORs nest to the left, ((a OR b) OR c). Text and members
  // are checked separately, so a line that is written as expected but selects wrongly still fails.
  const Row rows[] = {
      {"one filter", "Product", 1, idesc, "Product", "", {volume},
       "<Link ((<WithAttr(\"Volume\", >=, \"350\")) AND ( <IDESC(\"Product\")))",
       "Sencha,Hojicha,Genmaicha,Amanatsu,HojiLatte,Hojicha,HojiLatte"},
      {"two filters", "Product", 1, idesc, "Product", "", {volume, unsweetened},
       "<Link (((<WithAttr(\"Volume\", >=, \"350\")) OR (<WithAttr(\"Unsweetened\", =, \"True\"))) AND "
       "( <IDESC(\"Product\")))",
       "Sencha,Hojicha,Genmaicha,Matcha,Amanatsu,HojiLatte,Hojicha,HojiLatte"},
      {"three filters", "Product", 1, idesc, "Product", "", {volume, unsweetened, latte},
       "<Link ((((<WithAttr(\"Volume\", >=, \"350\")) OR (<WithAttr(\"Unsweetened\", =, \"True\"))) OR "
       "(<MATCH(\"Product\", \"*Latte\"))) AND ( <IDESC(\"Product\")))",
       "Sencha,Hojicha,Genmaicha,Matcha,Amanatsu,Latte,MatchaLatte,HojiLatte,Hojicha,HojiLatte"},
      {"a filter with children", "Measures", 1, idesc, "Earnings", "",
       {{-1, 1, 1, "", 0, "Expense"}, {0, 4, 1, "", 0, "B*"}, {1, 4, 1, "", 0, "H*"}},
       "<Link (((<UDA(\"Measures\", \"Expense\") AND ((<MATCH(\"Earnings\", \"B*\")) OR (<MATCH(\"Earnings\", \"H*\"))))) "
       "AND ( <IDESC(\"Earnings\")))",
       "Bottling,Haulage"},
      {"a negated generation", "Market", 1, idesc, "Kyushu", "", {{-1, 2, 2, "", 0, "City"}},
       "<Link (( NOT <GEN(\"Market\", \"City\")) AND ( <IDESC(\"Kyushu\")))",
       "Kyushu,Fukuoka,Ohashi,Takamiya,Miyazaki,Kumamoto"},
      {"a date attribute", "Product", 1, idesc, "Product", "", {{-1, 5, 5, "LaunchDay", 11, "06-01-2015"}},
       "<Link ((<WithAttr(\"LaunchDay\", <, <ToDate(\"mm-dd-yyyy\", \"06-01-2015\"))) AND ( <IDESC(\"Product\")))",
       "Sencha,Yuzu"},
      {"does not contain a plain value", "Product", 1, idesc, "Juice", "", {{-1, 5, 10, "Volume", 8, "190"}},
       "<Link (( NOT <WithAttr(\"Volume\", \x8a\xdc\x82\xde, \"190\")) AND ( <IDESC(\"Juice\")))",
       "Juice,Amanatsu"},
      {"a latest-period rule keeps to its period", "Year", 4, 0, "Q-T-D", "May", {latte},
       "<Link (\"Q-T-D\" (\"May\"))", "Q-T-D(May)"},
  };
  for (const Row& r : rows) {
    // The whole tree is made again, so the rules of the row before cannot appear in this row's
    // script.
    TearDown();
    SetUp();
    CRQDRuleNode* rule = Rule(Dimension(r.dimension, RQD_LOCATION_ROW), r.kind, r.relation, r.member, r.latest);
    std::vector<HTREEITEM> made;
    for (const Filter& f : r.filters) {
      CRQDSubset* subset = new CRQDSubset;
      subset->m_method = f.method;
      subset->m_operator = f.op;
      subset->m_attributeDimension = f.attribute;
      subset->m_attributeType = f.type;
      subset->m_value = f.value;
      // Counts back from the newest filter: 0 is the one just made, 1 the one before it. In the
      // row with children, B* uses 0 while one filter exists and H* uses 1 while two exist, so
      // both land under the Expense filter.
      HTREEITEM parent = f.parent < 0 ? rule->m_treeItem : made[made.size() - 1 - f.parent];
      made.push_back(tree->AddSubset(parent, subset));
      ASSERT_NE(nullptr, made.back()) << r.what;
    }
    const std::string script = Script();
    // The line breaks on both sides make this a match of the whole line, so extra text before or
    // after it would fail.
    const size_t at = script.find(std::string("\n") + r.line + "\n");
    EXPECT_NE(std::string::npos, at) << r.what << "\n" << script;
    std::string out;
    QorReportError error;
    ASSERT_TRUE(qorRunReport(*outline, script.data(), script.size(), out, error)) << r.what << ": " << error.message();
    std::string names;
    for (size_t line = 0; line < out.size();) {
      // A member name ends at the first tab or at the line end, whichever is nearer. In a line
      // without a tab, the tab found is in a later line or npos, and the minimum picks the line
      // end.
      const size_t tab = out.find('\t', line), end = out.find('\n', line);
      // Text after the last line break is not counted as a row.
      if (end == std::string::npos) break;
      names += (names.empty() ? "" : ",") + out.substr(line, std::min(tab, end) - line);
      line = end + 1;
    }
    EXPECT_EQ(r.members, names) << r.what;
  }
}

TEST_F(RqdReport, RefusalNamesTheItemAndHandsNothingOver) {
  struct Row {
    const char* what;
    // Builds a tree with one bad name or value. The lambdas capture nothing, so they convert to a
    // plain function pointer and get the fixture as an argument.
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
         // The fixed fragment stays F whatever the value is, so the refusal has to come from
         // checking m_value itself and not the finished text.
         s->m_subset.Get()->m_value = "v\"";
       },
       IDS_RQD_ITEM_FILTER_VALUE},
      {"restriction value",
       [](RqdReport* t) {
         CRQDFiltHeaderNode* h = t->Insert(new CRQDFiltHeaderNode, t->sheet);
         CRQDFilter* f = new CRQDFilter;
         f->m_kind = 0;
         // This value holds no quote or line break; its brackets alone would close the restriction
         // and open another condition.
         f->m_value = "1) OR (2";
         t->Insert(new CRQDFilterNode, h)->SetFilter(f, true);
       },
       IDS_RQD_ITEM_RESTRICTION_VALUE},
      {"ranking",
       [](RqdReport* t) {
         CRQDFiltHeader* header = new CRQDFiltHeader;
         header->m_mode = 1;
         strcpy(header->m_rankDimension, "R\r");
         // The ranking name sits on the header node, so it is checked even though no filter hangs
         // below it.
         t->Insert(new CRQDFiltHeaderNode, t->sheet)->SetHeader(header, true);
       },
       IDS_RQD_ITEM_RANKING_DIMENSION},
  };
  for (const Row& r : rows) {
    TearDown();
    SetUp();
    r.make(this);
    EXPECT_EQ(nullptr, sheet->BuildScript()) << r.what;
    EXPECT_EQ(1, sheet->SaveReportScript()) << r.what;  // nothing written, the same message
    // One message from each of the two calls; SetUp emptied the list for this row.
    ASSERT_EQ(2u, g_messages.size()) << r.what;
    EXPECT_EQ(g_messages[0], g_messages[1]) << r.what;
    std::string label = static_cast<const char*>(rqdString(r.label));
    // An empty label would be found in every message, and the next check would then prove nothing.
    ASSERT_FALSE(label.empty());
    EXPECT_NE(std::string::npos, g_messages[0].find(label)) << r.what;
    // The alias and ranking names contain line breaks themselves, yet the message must stay on one
    // line.
    EXPECT_EQ(std::string::npos, g_messages[0].find_first_of("\r\n")) << r.what;
  }
}

TEST(RqdReportSetup, ReadFromTheReportKey) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QorTest\\ReportSetup", 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
  EXPECT_EQ("", rqdReportSetup(key));  // missing: the subkey is made, no value
  HKEY report = nullptr;
  // Opens without creating, so it succeeds only if the read above made the subkey.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(key, "Report", 0, KEY_ALL_ACCESS, &report));
  // Lengths are given where the stored data includes its zero: the first text has 18 characters
  // and is stored as 19 bytes. Only REG_SZ is accepted, and a text that is too long gives an empty
  // result, not a shortened one.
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
    // Each row overwrites the same value, type included, so the reader sees one case at a time.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(report, "Setup", 0, r.type, reinterpret_cast<const BYTE*>(r.data.data()),
                                            static_cast<DWORD>(r.data.size())));
    EXPECT_EQ(r.want, rqdReportSetup(key)) << r.data.substr(0, 20);
  }
  RegCloseKey(report);
  // The subkey goes before its parent, because RegDeleteKey refuses a key that still has subkeys.
  RegDeleteKeyA(key, "Report");
  RegCloseKey(key);
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ReportSetup");
  EXPECT_EQ("", rqdReportSetup(nullptr));
}

}  // namespace

namespace {

// Bytes are kept as stored. A file that cannot be opened gives an empty string, which differs from
// any script compared with it.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Files in a folder whose names match the pattern.
int CountFiles(const std::string& folder, const char* pattern) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
  // No match and no such folder both count as 0.
  if (find == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  // FindFirstFile has already delivered the first match, so it is counted before the next is asked
  // for.
  do ++n;
  while (FindNextFileA(find, &found));
  FindClose(find);
  return n;
}

std::string EnvText(const char* name) {
  char value[1024];
  DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  // When the buffer is too small the call returns the size needed, so a result of 1024 or more is
  // treated like an unset variable and no cut text is returned.
  return n && n < sizeof value ? std::string(value, n) : std::string();
}

TEST(RqdTempNames, ClaimedWithinTheFolderAndTheBuffer) {
  qortest::Store store;
  std::string temp = store.root + "\\tmp";
  CreateDirectoryA(temp.c_str(), nullptr);
  std::string savedTemp = EnvText("TEMP");
  // Ends in a separator on purpose: the names must still start with the folder, one backslash and
  // QOR.
  SetEnvironmentVariableA("TEMP", (temp + "\\").c_str());
  // 10^4 names, every one new and its file made at once.
  std::vector<std::string> names;
  char buffer[RQD_TEMP_NAME_SIZE];
  for (int i = 0; i < 10000; ++i) {
    ASSERT_NE(nullptr, MakeTempFileName(buffer)) << i;
    names.push_back(buffer);
  }
  // 10000 files after 10000 calls shows that no name was given twice and that each file really
  // exists.
  EXPECT_EQ(10000, CountFiles(temp, "QOR*.TMP"));
  EXPECT_EQ(temp + "\\QOR", names[0].substr(0, temp.size() + 4));
  for (const std::string& n : names) DeleteFileA(n.c_str());

  // A folder whose names cannot fit the buffer gives none rather than a cut one.
  std::string deep = temp + "\\" + std::string(240 - temp.size(), 'd');
  SetEnvironmentVariableA("TEMP", deep.c_str());
  EXPECT_EQ(nullptr, MakeTempFileName(buffer));

  // Without TEMP: the client folder below the root, made when missing.
  SetEnvironmentVariableA("TEMP", nullptr);
  std::string savedRoot = EnvText("VAREZIVAD");
  SetEnvironmentVariableA("VAREZIVAD", (store.root + "\\").c_str());
  ASSERT_NE(nullptr, MakeTempFileName(buffer));
  // The 11 characters after the root are \client\QOR, so the backslash ending the variable must
  // not be doubled.
  EXPECT_EQ(store.root + "\\client\\QOR", std::string(buffer).substr(0, store.root.size() + 11));
  DeleteFileA(buffer);
  SetEnvironmentVariableA("VAREZIVAD", nullptr);
  // With neither variable set there is no folder to use, and the result is null.
  EXPECT_EQ(nullptr, MakeTempFileName(buffer));

  // Null removes the variable, so one that was unset or empty before is unset again for the tests
  // that follow.
  SetEnvironmentVariableA("TEMP", savedTemp.empty() ? nullptr : savedTemp.c_str());
  SetEnvironmentVariableA("VAREZIVAD", savedRoot.empty() ? nullptr : savedRoot.c_str());
}

TEST(RqdTempNames, ClientFolderFailsRatherThanCuts) {
  std::string savedRoot = EnvText("VAREZIVAD");
  char buffer[256];
  // The root for the variable, the size claimed for the buffer, and the result: 0 for a name that
  // fits, 1 for a refusal.
  struct Row {
    std::string root;
    size_t size;
    int want;
  } rows[] = {
      {"C:\\r", 7, 1},                       // below 8
      {"", 256, 1},                          // unset
      {"C:\\" + std::string(246, 'r'), 256, 1},  // 249 characters and "\client" do not fit
      {"C:\\" + std::string(246, 'r') + "\\", 256, 1},
      {"C:\\" + std::string(245, 'r'), 256, 0},  // 248 + 7 + the zero: exactly full
  };
  for (const Row& r : rows) {
    SetEnvironmentVariableA("VAREZIVAD", r.root.empty() ? nullptr : r.root.c_str());
    // Filled with x so that text left by the row before cannot pass as this row's answer.
    memset(buffer, 'x', sizeof buffer);
    int got = GetClientFolder(buffer, r.size);
    if (r.want == 0) {
      // The folder may not be creatable here; the name is what counts.
      EXPECT_EQ(r.root + "\\client", std::string(buffer)) << r.root.size();
    } else {
      EXPECT_EQ(1, got) << r.root.size();
    }
  }
  EXPECT_EQ(1, GetClientFolder(nullptr, 256));
  SetEnvironmentVariableA("VAREZIVAD", savedRoot.empty() ? nullptr : savedRoot.c_str());
}

TEST_F(RqdReport, SavedBesideALocalQuery) {
  qortest::Store store;
  // The dot in the folder name matters: query has no extension, so .rep must be added to it, and
  // the folder's dot must not be taken for the start of one.
  std::string folder = store.root + "\\a.b";
  CreateDirectoryA(folder.c_str(), nullptr);
  Rule(Dimension("Item", RQD_LOCATION_ROW), 1, 4, "Widgets");
  strcpy(sheet->m_location.name, (folder + "\\query").c_str());
  ASSERT_EQ(0, sheet->SaveReportScript());
  std::string script = sheet->m_query.m_script;
  EXPECT_EQ(script, ReadFile(folder + "\\query.rep"));
  // Replaced whole, and nothing else left in the folder.
  qortest::writeText(folder + "\\sales.rep", "old");
  strcpy(sheet->m_location.name, (folder + "\\sales.vkt").c_str());
  ASSERT_EQ(0, sheet->SaveReportScript());
  EXPECT_EQ(script, ReadFile(folder + "\\sales.rep"));
  EXPECT_EQ(2, CountFiles(folder, "*"  ) - 2);  // "." and ".." besides the two scripts
  EXPECT_TRUE(g_messages.empty());

  // A folder that is not there: the message names the file.
  std::string missing = store.root + "\\none\\q.vkt";
  strcpy(sheet->m_location.name, missing.c_str());
  // The script itself is fine here, so the result differs from the 1 that a refused name gives.
  EXPECT_EQ(2, sheet->SaveReportScript());
  ASSERT_EQ(1u, g_messages.size());
  EXPECT_NE(std::string::npos, g_messages[0].find(store.root + "\\none\\q.rep"));
}

// On the embedded server: the report-script object of the query's name.
class RqdReportServer : public RqdReport {
 public:
  void SetUp() override {
    // The tree must exist first, since Rule and the location fields below work on its worksheet.
    RqdReport::SetUp();
    uint16_t access = 0;
    ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &ctx));
    Rule(Dimension("Item", RQD_LOCATION_ROW), 1, 4, "Widgets");
    sheet->m_location.context = static_cast<uint32_t>(ctx);
    // The worksheet is located as a query, while Stored and Locked ask for the report object of
    // the same name.
    sheet->m_location.objectType = RQD_OBJECT_QUERY;
    strcpy(sheet->m_location.application, "Retail");
    strcpy(sheet->m_location.database, "Brews");
    temp = store.root + "\\tmp";
    CreateDirectoryA(temp.c_str(), nullptr);
    savedTemp = EnvText("TEMP");
    // A folder of the test's own, so temporary files left by a save can be counted.
    SetEnvironmentVariableA("TEMP", temp.c_str());
  }
  void TearDown() override {
    // Cleared first, so a failure still set by a test that stopped early does not carry over to
    // the next one.
    QorTestFailCall(nullptr, 0);
    if (ctx) QorLogout(ctx);
    SetEnvironmentVariableA("TEMP", savedTemp.empty() ? nullptr : savedTemp.c_str());
    RqdReport::TearDown();
  }
  // Fetches the object through a file and gives (none) when that fails, which keeps a missing
  // object apart from an empty one. The name read.txt does not match QOR*.TMP, so it never
  // disturbs the count of leftovers.
  std::string Stored(const char* name) {
    std::string file = temp + "\\read.txt";
    if (QorGetObject(ctx, RQD_OBJECT_REPORT, "Retail", "Brews", name, file.c_str(), 0) != 0) return "(none)";
    std::string text = ReadFile(file);
    DeleteFileA(file.c_str());
    return text;
  }
  bool Locked(const char* name) {
    QOROBJINFO* info = nullptr;
    // The lock flag is read only after a successful call and copied out before the information is
    // freed. A failed call counts as not locked.
    bool locked = QorGetObjectInfo(ctx, RQD_OBJECT_REPORT, "Retail", "Brews", name, &info) == 0 && info->locked;
    if (info) QorFree(lib.inst, info);
    return locked;
  }

  qortest::Store store;
  qortest::Library lib;
  QORHCTX ctx = 0;
  std::string temp, savedTemp;
};

TEST_F(RqdReportServer, CreatedReplacedAndNoLockOrTemporaryFileLeft) {
  strcpy(sheet->m_location.name, "Fresh");
  ASSERT_EQ(0, sheet->SaveReportScript());
  EXPECT_EQ(sheet->m_query.m_script, Stored("Fresh"));
  // Members already has a script in the store, so this save replaces an object where the one
  // before created it.
  strcpy(sheet->m_location.name, "Members");
  ASSERT_EQ(0, sheet->SaveReportScript());
  EXPECT_EQ(sheet->m_query.m_script, Stored("Members"));
  EXPECT_FALSE(Locked("Members"));
  EXPECT_EQ(0, CountFiles(temp, "QOR*.TMP"));
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(RqdReportServer, RefusedUnderAnotherUsersLock) {
  QORHCTX ann = 0;
  uint16_t access = 0;
  ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "ann", "ann-pw", &access, &ann));
  ASSERT_EQ(0, QorLockObject(ann, RQD_OBJECT_REPORT, "Retail", "Brews", "Members"));
  strcpy(sheet->m_location.name, "Members");
  // Read through the first login while the other user holds the lock, for comparison after the
  // refused save.
  std::string before = Stored("Members");
  EXPECT_NE(0, sheet->SaveReportScript());
  ASSERT_EQ(1u, g_messages.size());
  EXPECT_NE(std::string::npos, g_messages[0].find(std::string(rqdString(IDS_RQD_SCRIPT_NOT_WRITTEN)) + "Members"));
  EXPECT_EQ(before, Stored("Members"));
  // Shows that the text read earlier was the real script, so the equality above is not merely
  // (none) against (none).
  EXPECT_NE(std::string::npos, before.find("<MEMBERS>"));
  EXPECT_EQ(0, CountFiles(temp, "QOR*.TMP"));
  // Released through the login that took it, before that login ends.
  QorUnlockObject(ann, RQD_OBJECT_REPORT, "Retail", "Brews", "Members");
  QorLogout(ann);
}

TEST_F(RqdReportServer, AFailedPutLeavesNoLock) {
  strcpy(sheet->m_location.name, "Members");
  // Makes the put fail with this number, which SaveReportScript must hand back unchanged.
  QorTestFailCall("QorPutObject", 1051001);
  EXPECT_EQ(1051001, sheet->SaveReportScript());
  // Switched off before the lock is queried, so the checks below run against the server's normal
  // answers.
  QorTestFailCall(nullptr, 0);
  EXPECT_FALSE(Locked("Members"));
  EXPECT_EQ(1u, g_messages.size());
  EXPECT_EQ(0, CountFiles(temp, "QOR*.TMP"));
}

}  // namespace
