// The member-filter form in a real composer frame: a subset node selected in the navigation
// tree fills the form; the method list by rule kind and dimension type; a new filter's first
// condition; the operator list following the value; changes reaching the subset, the node's
// text and the query's changed flag; typed values that would break the script; the pattern
// history (25 at most, a repeat moved up) written when the frame closes and read by the next
// one; help ids and resizing.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui_test.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_history.h"
#include "rqd_messages.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_subsetview.h"
#include "rqd_tree.h"
#include "tiffek_res.h"
#include "tiffek_test.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

#define CONTAINS "\x8A\xDC\x82\xDE"
#define NOT_CONTAINS "\x8A\xDC\x82\xDC\x82\xC8\x82\xA2"
#define GENERATION "\x90\xA2\x91\xE3\x96\xBC"
#define LEVEL "\xDA\xCD\xDE\xD9\x96\xBC"
#define PATTERN "\xCA\xDF\xC0\xB0\xDD\x8F\xC6\x8D\x87"

using Host = tiffektest::QuietHost;

std::vector<std::string> g_messages;
int RecordMessage(const char* text, UINT) {
  g_messages.push_back(text);
  return IDOK;
}

// A member record of an attribute dimension with its name and child count.
CAttributeDimensionMember Member(const char* name, uint32_t children = 0) {
  unsigned char record[RQD_MEMBER_RECORD_SIZE] = {};
  std::memcpy(record, name, std::strlen(name));
  std::memcpy(record + RQD_MEMBER_RECORD_CHILDREN, &children, sizeof children);
  return CAttributeDimensionMember(record);
}

CAttributeDimension* Attribute(const char* name, uint16_t type, std::vector<CAttributeDimensionMember> members) {
  CAttributeDimension* a = new CAttributeDimension;
  a->SetName(name);
  a->SetAttributeType(type);
  a->m_members = members;
  return a;
}

std::string Text(HWND wnd) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(wnd)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(wnd, &text[0], static_cast<int>(text.size()))));
  return text;
}

class RqdSubsetForm : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
    richEdit = LoadLibraryA("RICHED32.DLL");
    fwRegisterWndClass(RQD_FRAME_CLASS, CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  }
  static void TearDownTestSuite() {
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
    FreeLibrary(richEdit);
  }
  static HMODULE library;
  static HMODULE richEdit;

  void SetUp() override {
    ASSERT_NE(nullptr, library);
    InitCommonControls();
    savedMessage = g_rqdTreeMessage;
    g_rqdTreeMessage = RecordMessage;
    g_messages.clear();
    ClearPatterns();
    Open();
  }
  void TearDown() override {
    delete designer;
    g_rqdTreeMessage = savedMessage;
    ClearPatterns();
  }
  static void ClearPatterns() {
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CURRENT_USER, RQD_REGISTRY_KEY, &key) != ERROR_SUCCESS) return;
    rqdWriteHistory(key, "Patterns", "Value", {});
    RegCloseKey(key);
  }
  void Open() {
    designer = new GridDesignerObject;
    ASSERT_NE(nullptr, designer->Frame());
    frame = designer->Frame();
    tree = frame->TreeView();
    property = frame->PropertyView();
    designer->Display();
    designer->SetSource(const_cast<char*>("Host"), &host);
    ISSBook* b = nullptr;
    designer->AddWorkbook(const_cast<char*>("Book1"), &host, &b);
    ISSSheet* s = nullptr;
    designer->AddWorksheet(const_cast<char*>("Sheet1"), &host, b, &s);
    sheet = tree->FindWorksheet("Sheet1");
    ASSERT_NE(nullptr, sheet);
    form = dynamic_cast<CSubsetView*>(property->GetForm(RQD_FORM_SUBSET));
    ASSERT_NE(nullptr, form);
    dimensions = Insert(new CRQDDimensionsNode, sheet);
  }

  template <class T>
  T* Insert(T* node, CRQDNode* parent) {
    tree->InsertNode(node, parent->m_treeItem, TVI_LAST);
    return node;
  }
  // A dimension at the location with generation, level and user-attribute names and, unless
  // told otherwise, two attribute dimensions: weights (a group among them) and dates.
  CRQDDimItemNode* Dimension(const char* name, long location, unsigned short type = 0, bool attributes = true) {
    CRQDDimHeaderNode* header = Insert(new CRQDDimHeaderNode(location), dimensions);
    CRQDDimItemNode* item = Insert(new CRQDDimItemNode(name), header);
    item->SetLocation(location);
    item->m_dimensionType = type;
    item->m_generationNames = {"Family", "Gen3"};
    item->m_levelNames = {"Leaf", "Lev1"};
    item->m_userAttributes = {"Major", "Minor"};
    if (attributes) {
      item->m_attributeDimensions.push_back(Attribute("Weight", 8, {Member("12"), Member("Heavy", 2), Member("Light")}));
      item->m_attributeDimensions.push_back(Attribute("Launch Date", 11, {Member("03-01-2021")}));
    }
    return item;
  }
  CRQDRuleNode* Rule(CRQDDimItemNode* item, uint32_t kind, const char* name) {
    CRQDRuleNode* node = Insert(new CRQDRuleNode, item);
    CRQDRule* rule = new CRQDRule;
    rule->m_kind = kind;
    rule->m_name = name;
    node->SetRule(rule, true);
    return node;
  }
  CRQDSubsetNode* NewFilter(CRQDNode* parent, CRQDSubset* subset = nullptr) {
    HTREEITEM item = tree->AddSubset(parent->m_treeItem, subset ? subset : new CRQDSubset);
    return static_cast<CRQDSubsetNode*>(tree->NodeOf(item));
  }
  void Select(CRQDNode* node) { tree->GetTreeCtrl().SelectItem(node->m_treeItem); }

  HWND Combo(int id) { return GetDlgItem(form->m_hWnd, id); }
  std::vector<std::string> Entries(int id) {
    std::vector<std::string> out;
    CComboBox* combo = id == IDC_RQD_SUBSET_METHOD ? &form->m_method : id == IDC_RQD_SUBSET_OPERATOR ? &form->m_operator : &form->m_value;
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString text;
      combo->GetLBText(i, text);
      out.push_back(static_cast<const char*>(text));
    }
    return out;
  }
  std::string Selected(int id) {
    HWND combo = Combo(id);
    const int index = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    if (index < 0) return Text(combo);
    char text[300] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // The user picks the entry with that text, as the combo reports it.
  void Pick(int id, const char* text) {
    HWND combo = Combo(id);
    const int index = static_cast<int>(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
    ASSERT_GE(index, 0) << text;
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(form->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  // The user types a value and, when asked, leaves the field.
  void Type(const char* text, bool leave = false) {
    HWND combo = Combo(IDC_RQD_SUBSET_VALUE);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetWindowTextA(combo, text);
    SendMessageA(form->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_RQD_SUBSET_VALUE, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(combo));
    if (leave)
      SendMessageA(form->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_RQD_SUBSET_VALUE, CBN_KILLFOCUS), reinterpret_cast<LPARAM>(combo));
  }
  std::string NodeText(CRQDNode* node) {
    char text[300] = {};
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = node->m_treeItem;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tree->GetTreeCtrl().m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return text;
  }
  std::string Fragment(CRQDSubsetNode* node) {
    CRQDDimItemNode* item = static_cast<CRQDDimItemNode*>(node->Ancestor(RQD_NODE_DIMITEM));
    return node->m_subset.Get()->GetFragment(item->m_attributeDimensions, rqdSubsetWords());
  }

  Host host;
  int (*savedMessage)(const char*, UINT) = nullptr;
  GridDesignerObject* designer = nullptr;
  CRQDFrame* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CPropertyView* property = nullptr;
  CRQDWorksheetNode* sheet = nullptr;
  CRQDDimensionsNode* dimensions = nullptr;
  CSubsetView* form = nullptr;
};

HMODULE RqdSubsetForm::library = nullptr;
HMODULE RqdSubsetForm::richEdit = nullptr;

// A new filter under a member rule of a dimension with attribute dimensions takes the first
// attribute dimension, its first member and the first operator that fits; the query changes
// and both the node and the form show the condition.
TEST_F(RqdSubsetForm, NewFilterStartsWithTheFirstAttribute) {
  CRQDRuleNode* rule = Rule(Dimension("Product", RQD_LOCATION_ROW), 1, "Widgets");
  CRQDSubsetNode* node = NewFilter(rule);
  ASSERT_NE(nullptr, node);
  sheet->m_modified = FALSE;
  Select(node);
  EXPECT_TRUE(IsWindowVisible(form->m_hWnd));
  CRQDSubset* s = node->m_subset.Get();
  EXPECT_EQ(5u, s->m_method);
  EXPECT_EQ("Weight", s->m_attributeDimension);
  EXPECT_EQ("12", s->m_value);
  EXPECT_EQ(3u, s->m_operator);  // "=" heads the list of numeric attributes
  EXPECT_EQ(8, s->m_attributeType);
  EXPECT_EQ("Weight = 12", NodeText(node));
  EXPECT_EQ("<WithAttr(\"Weight\", =, \"12\")", Fragment(node));
  EXPECT_TRUE(sheet->m_modified);
  EXPECT_EQ("Weight", Selected(IDC_RQD_SUBSET_METHOD));
  EXPECT_EQ("=", Selected(IDC_RQD_SUBSET_OPERATOR));
  EXPECT_EQ("12", Selected(IDC_RQD_SUBSET_VALUE));
  EXPECT_EQ((std::vector<std::string>{"12", "Heavy", "Light"}), Entries(IDC_RQD_SUBSET_VALUE));
  // Context help by control.
  EXPECT_EQ(static_cast<DWORD>(RQD_SUBSET_HELP_FORM), GetWindowContextHelpId(form->m_hWnd));
  EXPECT_EQ(static_cast<DWORD>(RQD_SUBSET_HELP_METHOD), GetWindowContextHelpId(Combo(IDC_RQD_SUBSET_METHOD)));
  EXPECT_EQ(static_cast<DWORD>(RQD_SUBSET_HELP_OPERATOR), GetWindowContextHelpId(Combo(IDC_RQD_SUBSET_OPERATOR)));
  EXPECT_EQ(static_cast<DWORD>(RQD_SUBSET_HELP_VALUE), GetWindowContextHelpId(Combo(IDC_RQD_SUBSET_VALUE)));
}

// The methods offered under rules of kinds 1 to 3 and for dimensions of types 6 and 7.
TEST_F(RqdSubsetForm, MethodListByRuleKindAndDimensionType) {
  const struct {
    uint32_t kind;
    unsigned short type;
    bool attributes;
    std::vector<std::string> methods;
  } rows[] = {
      {1, 0, true, {"Weight", "Launch Date", GENERATION, LEVEL, PATTERN, "UDA"}},
      {2, 0, true, {"Weight", "Launch Date", PATTERN, "UDA"}},
      {3, 0, false, {PATTERN, "UDA"}},
      {1, 6, false, {GENERATION, LEVEL, PATTERN}},
      {2, 7, false, {PATTERN}},
  };
  for (const auto& r : rows) {
    CRQDRuleNode* rule = Rule(Dimension("D", RQD_LOCATION_ROW, r.type, r.attributes), r.kind, "M");
    Select(NewFilter(rule));
    EXPECT_EQ(r.methods, Entries(IDC_RQD_SUBSET_METHOD)) << "kind " << r.kind << " type " << r.type;
  }
}

// Each method's lists; the operator list follows the attribute value (a group takes
// contains / does not contain); a value without children keeps its operator only where the
// list offers it.
TEST_F(RqdSubsetForm, OperatorListFollowsMethodAndValue) {
  CRQDSubsetNode* node = NewFilter(Rule(Dimension("Product", RQD_LOCATION_ROW), 1, "Widgets"));
  Select(node);
  CRQDSubset* s = node->m_subset.Get();
  const struct {
    const char* method;
    std::vector<std::string> operators;
    std::vector<std::string> values;
  } methods[] = {
      {GENERATION, {"is", "is not"}, {"Family", "Gen3"}},
      {LEVEL, {"is", "is not"}, {"Leaf", "Lev1"}},
      {"UDA", {"is", "is not"}, {"Major", "Minor"}},
      {"Launch Date", {"=", "!=", "<", ">", "<=", ">="}, {"03-01-2021"}},
  };
  for (const auto& m : methods) {
    Pick(IDC_RQD_SUBSET_METHOD, m.method);
    EXPECT_EQ(m.operators, Entries(IDC_RQD_SUBSET_OPERATOR)) << m.method;
    EXPECT_EQ(m.values, Entries(IDC_RQD_SUBSET_VALUE)) << m.method;
    EXPECT_EQ(m.values[0], s->m_value) << m.method;
  }
  EXPECT_EQ("<WithAttr(\"Launch Date\", =, <ToDate(\"mm-dd-yyyy\", \"03-01-2021\"))", Fragment(node));
  Pick(IDC_RQD_SUBSET_OPERATOR, "<");
  EXPECT_EQ("Launch Date < 03-01-2021", NodeText(node));

  Pick(IDC_RQD_SUBSET_METHOD, "Weight");
  Pick(IDC_RQD_SUBSET_VALUE, "Heavy");
  EXPECT_EQ((std::vector<std::string>{CONTAINS, NOT_CONTAINS}), Entries(IDC_RQD_SUBSET_OPERATOR));
  EXPECT_EQ(9u, s->m_operator);
  Pick(IDC_RQD_SUBSET_OPERATOR, NOT_CONTAINS);
  EXPECT_EQ(" NOT <WithAttr(\"Weight\", " CONTAINS ", \"Heavy\")", Fragment(node));
  EXPECT_EQ("Weight " NOT_CONTAINS " Heavy", NodeText(node));
  // Back to a plain value: the numeric list, whose first operator the subset takes.
  Pick(IDC_RQD_SUBSET_VALUE, "Light");
  EXPECT_EQ((std::vector<std::string>{"=", "!=", "<", ">", "<=", ">="}), Entries(IDC_RQD_SUBSET_OPERATOR));
  EXPECT_EQ(3u, s->m_operator);
  EXPECT_EQ("=", Selected(IDC_RQD_SUBSET_OPERATOR));
  EXPECT_EQ("Weight = Light", NodeText(node));

  // Generation "is not" gives the negated fragment.
  Pick(IDC_RQD_SUBSET_METHOD, GENERATION);
  Pick(IDC_RQD_SUBSET_OPERATOR, "is not");
  EXPECT_EQ(" NOT <GEN(\"Product\", \"Family\")", Fragment(node));
}

// A filter read from a file with "does not contain" on a value without children is shown
// as it is: showing it changes nothing, and the script keeps the negation.
TEST_F(RqdSubsetForm, ShowingAFilterChangesNothing) {
  CRQDSubset* stored = new CRQDSubset;
  stored->m_method = 5;
  stored->m_operator = 10;
  stored->m_attributeDimension = "Weight";
  stored->m_value = "12";
  stored->m_attributeType = 8;
  CRQDSubsetNode* node = NewFilter(Rule(Dimension("Product", RQD_LOCATION_ROW), 1, "Widgets"), stored);
  sheet->m_modified = FALSE;
  Select(node);
  EXPECT_FALSE(sheet->m_modified);
  EXPECT_EQ(10u, stored->m_operator);
  EXPECT_EQ("12", Selected(IDC_RQD_SUBSET_VALUE));
  EXPECT_EQ(" NOT <WithAttr(\"Weight\", " CONTAINS ", \"12\")", Fragment(node));
}

// A typed value with a double quote or a control character is refused with a message and
// the previous value stays; an ordinary one is taken as typed.
TEST_F(RqdSubsetForm, TypedValuesThatWouldBreakTheScriptAreRefused) {
  CRQDSubsetNode* node = NewFilter(Rule(Dimension("Product", RQD_LOCATION_ROW), 1, "Widgets"));
  Select(node);
  Pick(IDC_RQD_SUBSET_METHOD, PATTERN);
  CRQDSubset* s = node->m_subset.Get();
  Type("W*");
  EXPECT_EQ("W*", s->m_value);
  EXPECT_EQ(PATTERN " is W*", NodeText(node));
  for (const char* bad : {"W\"*", "W*\r\n<ROW(\"x\")", "\tW"}) {
    g_messages.clear();
    Type(bad);
    EXPECT_EQ("W*", s->m_value) << bad;
    EXPECT_EQ("W*", Text(Combo(IDC_RQD_SUBSET_VALUE))) << bad;
    EXPECT_EQ(1u, g_messages.size()) << bad;
  }
  EXPECT_EQ("<MATCH(\"Widgets\", \"W*\")", Fragment(node));
}

// A typed value goes whole into the subset up to the 255 bytes its record field holds, in
// double-byte characters too; one byte more is refused with the field's message and the
// previous value stays, in the subset and in the history.
TEST_F(RqdSubsetForm, TypedValuesOverTheRecordsFieldAreRefusedWhole) {
  CRQDSubsetNode* node = NewFilter(Rule(Dimension("Product", RQD_LOCATION_ROW), 1, "Widgets"));
  Select(node);
  Pick(IDC_RQD_SUBSET_METHOD, PATTERN);
  CRQDSubset* s = node->m_subset.Get();
  std::string kanji127;
  for (int i = 0; i < 127; ++i) kanji127 += "\x8a\xbf";
  const std::string refusal(rqdTextRefusal(IDS_RQD_ITEM_FILTER_VALUE, 255));
  const struct {
    std::string value;
    bool taken;
  } rows[] = {
      {kanji127 + "W", true},          // 255 bytes, the last a single-byte character
      {"W" + kanji127, true},          // 255 bytes, the last a double-byte character
      {kanji127 + "\x8a\xbf", false},  // 256 bytes
      {"WW" + kanji127, false},
  };
  std::string previous = s->m_value;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value.size());
    g_messages.clear();
    Type(r.value.c_str(), true);
    if (r.taken) {
      EXPECT_EQ(r.value, s->m_value);
      EXPECT_TRUE(g_messages.empty());
      previous = r.value;
    } else {
      EXPECT_EQ(previous, s->m_value);
      EXPECT_EQ(previous, Text(Combo(IDC_RQD_SUBSET_VALUE)));
      EXPECT_EQ(std::vector<std::string>{refusal}, g_messages);
    }
  }
  // Only whole values reached the history.
  for (int i = 0; i < static_cast<int>(SendMessageA(Combo(IDC_RQD_SUBSET_VALUE), CB_GETCOUNT, 0, 0)); ++i)
    EXPECT_LE(SendMessageA(Combo(IDC_RQD_SUBSET_VALUE), CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0), 255);
}

// Patterns left in the field go to the top of the history; a repeat moves up without
// growing it, the 26th drops the oldest; the frame's close writes them and the next frame
// offers them again.
TEST_F(RqdSubsetForm, PatternHistoryKeptAcrossFrames) {
  CRQDSubsetNode* node = NewFilter(Rule(Dimension("Product", RQD_LOCATION_ROW), 1, "Widgets"));
  Select(node);
  Pick(IDC_RQD_SUBSET_METHOD, PATTERN);
  EXPECT_TRUE(Entries(IDC_RQD_SUBSET_VALUE).empty());
  for (int i = 0; i < 25; ++i) Type(("P" + std::to_string(i) + "*").c_str(), true);
  std::vector<std::string> values = Entries(IDC_RQD_SUBSET_VALUE);
  ASSERT_EQ(25u, values.size());
  EXPECT_EQ("P24*", values.front());
  EXPECT_EQ("P0*", values.back());
  Type("P3*", true);
  values = Entries(IDC_RQD_SUBSET_VALUE);
  ASSERT_EQ(25u, values.size());
  EXPECT_EQ("P3*", values[0]);
  EXPECT_EQ("P24*", values[1]);
  Type("Q*", true);  // the 26th
  values = Entries(IDC_RQD_SUBSET_VALUE);
  ASSERT_EQ(25u, values.size());
  EXPECT_EQ("Q*", values[0]);
  EXPECT_EQ("P1*", values.back());
  EXPECT_EQ("Q*", node->m_subset.Get()->m_value);

  // Closing the frame writes the history; a new composer reads it when a pattern is chosen.
  sheet->m_modified = FALSE;
  SendMessageA(frame->m_hWnd, WM_CLOSE, 0, 0);
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, RQD_REGISTRY_KEY, &key));
  EXPECT_EQ(values, rqdReadHistory(key, "Patterns", "Value"));
  RegCloseKey(key);
  delete designer;
  designer = nullptr;
  Open();
  CRQDSubset* stored = new CRQDSubset;
  stored->m_method = 4;
  stored->m_value = "P3*";
  Select(NewFilter(Rule(Dimension("Product", RQD_LOCATION_ROW), 1, "Widgets"), stored));
  EXPECT_EQ(values, Entries(IDC_RQD_SUBSET_VALUE));
  EXPECT_EQ("P3*", Selected(IDC_RQD_SUBSET_VALUE));
}

// The combos widen with the form; the value list also grows with its height.
TEST_F(RqdSubsetForm, CombosFollowTheFormsSize) {
  Select(NewFilter(Rule(Dimension("Product", RQD_LOCATION_ROW), 1, "Widgets")));
  auto size = [&](int id) {
    RECT r;
    GetWindowRect(Combo(id), &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  };
  RECT client;
  GetClientRect(form->m_hWnd, &client);
  const SIZE method = size(IDC_RQD_SUBSET_METHOD), op = size(IDC_RQD_SUBSET_OPERATOR), value = size(IDC_RQD_SUBSET_VALUE);
  SetWindowPos(form->m_hWnd, nullptr, 0, 0, client.right + 40, client.bottom + 30, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(method.cx + 40, size(IDC_RQD_SUBSET_METHOD).cx);
  EXPECT_EQ(op.cx + 40, size(IDC_RQD_SUBSET_OPERATOR).cx);
  EXPECT_EQ(value.cx + 40, size(IDC_RQD_SUBSET_VALUE).cx);
  EXPECT_EQ(value.cy + 30, size(IDC_RQD_SUBSET_VALUE).cy);
  EXPECT_EQ(op.cy, size(IDC_RQD_SUBSET_OPERATOR).cy);
}

// At the column location a change first asks whether the sheet's sort rules may go (only
// when it has some); "No" leaves the filter and its form as they were.
TEST_F(RqdSubsetForm, ColumnDimensionAsksBeforeAChange) {
  CRQDSubsetNode* node = NewFilter(Rule(Dimension("Product", RQD_LOCATION_COLUMN), 1, "Widgets"));
  Select(node);  // nothing to lose yet: the new filter's condition is taken unasked
  CRQDSubset* s = node->m_subset.Get();
  ASSERT_EQ(5u, s->m_method);
  // The frame's message manager with the library's questions (the test program is not the
  // library the frame would read them from), the columns' question switched on.
  CRQDMessageManager* manager = static_cast<CRQDMessageManager*>(frame->MessageManager());
  ASSERT_NE(nullptr, manager);
  CRQDMessageManager loaded(library, RQD_MESSAGES_RESOURCE, frame->RegistryKey());
  std::swap(manager->m_messages, loaded.m_messages);
  ASSERT_NE(nullptr, manager->Find(RQD_MESSAGE_LOSE_RESTRICTIONS));
  manager->Find(RQD_MESSAGE_LOSE_RESTRICTIONS)->m_enabled = 1;
  Insert(new CRQDSortNode, sheet);
  tree->GetTreeCtrl().SelectItem(sheet->m_treeItem);
  ASSERT_NE(nullptr, tree->AddSortItem(1, "Earnings", 1));
  Select(node);
  {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDNO);
    Pick(IDC_RQD_SUBSET_METHOD, GENERATION);
    EXPECT_EQ(1u, watcher.Seen().size());
  }
  EXPECT_EQ(5u, s->m_method);
  EXPECT_EQ("Weight", Selected(IDC_RQD_SUBSET_METHOD));
  {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDYES);
    Pick(IDC_RQD_SUBSET_METHOD, GENERATION);
    EXPECT_EQ(1u, watcher.Seen().size());
  }
  EXPECT_EQ(2u, s->m_method);
  EXPECT_EQ("Family", s->m_value);
}

// The picture of the member-filter form (with QOR_SHOT_DIR set): a filter of Product's rule
// on the date attribute with "<", its text in the navigation tree beside the form.
TEST_F(RqdSubsetForm, ThePictureShowsADateCondition) {
  SetWindowPos(frame->m_hWnd, nullptr, 0, 0, 760, 560, SWP_NOMOVE | SWP_NOZORDER);
  CRQDRuleNode* rule = Rule(Dimension("Product", RQD_LOCATION_ROW), 1, "Product");
  rule->m_rule.Get()->GetDisplayText(RqdRuleWords{"", "", "", "", ""});
  tree->RefreshText(rule);
  Select(rule);
  CRQDSubsetNode* node = NewFilter(rule);
  Select(node);
  Pick(IDC_RQD_SUBSET_METHOD, "Launch Date");
  Pick(IDC_RQD_SUBSET_OPERATOR, "<");
  EXPECT_EQ("Launch Date < 03-01-2021", NodeText(node));
  EXPECT_EQ("<WithAttr(\"Launch Date\", <, <ToDate(\"mm-dd-yyyy\", \"03-01-2021\"))", Fragment(node));
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  if (n == 0 || n >= sizeof dir) return;
  SetForegroundWindow(frame->m_hWnd);
  RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  qortest::PumpMessages(300);
  ASSERT_TRUE(qortest::SaveWindowBitmap(frame->m_hWnd, (std::string(dir) + "\\composer-subset-date.bmp").c_str()));
}

}  // namespace
