// The member-selection form in a real composer frame over the fixture database: an
// operation table that compares the rules tree with the navigation tree after every step
// (the three ways of adding, the page's single rule, relations, deleting with each
// confirmation, delete all, the latest period, the new member filters, Disconnect), the
// menus' availability, and the member preview's rows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gui_test.h"
#include "otl_fixture.h"
#include "rqd_designer.h"
#include "rqd_dragdrop.h"
#include "rqd_frame.h"
#include "rqd_memberselectview.h"
#include "rqd_messages.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_tree.h"
#include "test_qorapin_support.h"
#include "tiffek_res.h"
#include "tiffek_test.h"

// Drives the member form as a user would, through menu commands, drags, double clicks and keys,
// against a designer and session built anew for each test. The operation tables compare the form's
// rules tree with the items below the dimension in the navigation tree after each step, so a
// change that reaches only one of them shows at once. Questions are modal, so their answers are
// queued before the command that raises them. The message hook and the frame's entry points
// outlive a test, so SetUp swaps them and TearDown puts them back.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

using Host = tiffektest::QuietHost;

// Texts of the message boxes since the last clear, in order of arrival. SetUp empties it, and so
// does the preview test between its cases.
std::vector<std::string> g_boxes;
// Takes the place of the tree's message box: it opens no window, notes the text, adds " ?" for a
// question icon and answers OK at once, so the caller goes on without blocking the test.
int RecordBox(const char* text, UINT type) {
  g_boxes.push_back(std::string(text) + ((type & MB_ICONQUESTION) ? " ?" : ""));
  return IDOK;
}

// The confirmations come from the library's own table.
HMODULE g_library = nullptr;
// Reads g_library when called, so SetUp assigns that before it installs this function. A null
// frame gives a manager with no registry key.
void* CreateManager(CRQDFrame* frame) {
  return new CRQDMessageManager(g_library, RQD_MESSAGES_RESOURCE, frame ? frame->RegistryKey() : nullptr);
}

// Expected texts are built from the same string resources the form uses, so a reworded resource
// does not break the comparisons.
std::string Loaded(UINT id) { return std::string(static_cast<const char*>(rqdString(id))); }

// Returns as soon as the queue is empty. Posted input reaches its window only through here or a
// modal loop.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The resource library, the rich edit library and the window class are set up once for the suite;
// the store, session, designer and frame belong to a single test.
class MemberForm : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // Loaded as a data file: its resources can be read, but none of its code runs.
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
    // Loading this DLL registers the rich edit window class; without it, creating a control of
    // that class fails.
    richEdit = LoadLibraryA("RICHED32.DLL");
    fwRegisterWndClass(RQD_FRAME_CLASS, CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    RegisterComposerClipboardFormats();
  }
  static void TearDownTestSuite() {
    // The resource handle is cleared before the library behind it is freed, so nothing can look up
    // a resource in an unloaded module.
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
    FreeLibrary(richEdit);
  }
  static HMODULE library;
  static HMODULE richEdit;

  void SetUp() override {
    ASSERT_NE(nullptr, library);
    InitCommonControls();
    // OLE data transfer needs this on the thread; TearDown balances it with OleUninitialize.
    OleInitialize(nullptr);
    g_boxes.clear();
    savedBox = g_rqdTreeMessage;
    g_rqdTreeMessage = RecordBox;
    uint16_t access = 0;
    ASSERT_EQ(0, QorLogin(lib.inst, "localhost", "admin", "admin-pw", &access, &ctx));
    ASSERT_EQ(0, QorSetActive(ctx, "Finance", "Plan", &access));
    host.context = static_cast<long>(ctx);
    g_library = library;
    entries = RQDFrameEntryPoints();
    // entries points at the live table, so the whole structure is copied by value here and written
    // back in TearDown.
    savedEntries = *entries;
    // Installed before the designer is asked for its frame, so a manager made for that frame reads
    // the library's message table.
    entries->createMessageManager = CreateManager;
    designer = new GridDesignerObject;
    designer->m_hQorInst = lib.inst;
    frame = designer->Frame();
    ASSERT_NE(nullptr, frame);
    tree = frame->TreeView();
    ASSERT_NE(nullptr, tree);
    // The cast gives null if the form registered under this number is of another type, and the
    // assertion below then stops the set-up.
    form = dynamic_cast<CMemberSelectView*>(frame->PropertyView()->GetForm(RQD_FORM_MEMBERS));
    ASSERT_NE(nullptr, form);
    designer->Display();
    designer->SetSource(const_cast<char*>("Host"), &host);
    ISSBook* b = nullptr;
    designer->AddWorkbook(const_cast<char*>("Book1"), &host, &b);
    ISSSheet* s = nullptr;
    designer->AddWorksheet(const_cast<char*>("Sheet1"), &host, b, &s);
    sheet = tree->FindWorksheet("Sheet1");
    ASSERT_NE(nullptr, sheet);
    // The sheet works in the session logged in above, the same one TearDown logs out of.
    sheet->m_sheet.m_hContext = static_cast<unsigned long>(ctx);
    // Place finds its dimension by walking the items below the sheet, so the skeleton has to come
    // first.
    tree->BuildQuerySkeleton(sheet, sheet->m_treeItem);
    Place("Market", RQD_LOCATION_ROW);
    Place("Measures", RQD_LOCATION_COLUMN);
    Place("Year", RQD_LOCATION_PAGE);
    // Every question is asked unless a test switches it off.
    SetConfirmations(1);
  }
  void TearDown() override {
    // The designer goes first, while its session, the entry points and OLE are all still there for
    // its destructor.
    delete designer;
    *entries = savedEntries;
    g_rqdTreeMessage = savedBox;
    // Takes back a failure a test may have armed, as the preview test does, before the logout and
    // the next test.
    QorTestFailCall(nullptr, 0);
    // TearDown also runs after a failed assertion in SetUp; ctx is still 0 if that came before the
    // login.
    if (ctx) QorLogout(ctx);
    OleUninitialize();
  }

  // The frame hands out its message manager by filling in the request of a WM_NOTIFY. Each message
  // is then switched on (1) or off (0), so that a test can count on being asked, or on not being
  // asked.
  void SetConfirmations(DWORD on) {
    RQDManagerRequest request = {};
    request.hdr.code = RQD_NOTIFY_MESSAGE_MANAGER;
    ::SendMessageA(frame->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    CRQDMessageManager* manager = static_cast<CRQDMessageManager*>(request.manager);
    ASSERT_NE(nullptr, manager);
    // With an empty table the loop below would change nothing, and the test would run with no sign
    // of it.
    ASSERT_FALSE(manager->m_messages.empty());
    for (CRQDMessage* m : manager->m_messages) m->m_enabled = on;
  }

  // Goes down from the sheet's item to its first child, then through the groups there to the
  // dimensions inside them. The name must match exactly, case included; null if no group has it.
  HTREEITEM Dim(const char* name) {
    CTreeCtrl& t = tree->GetTreeCtrl();
    HTREEITEM dims = t.GetChildItem(sheet->m_treeItem);
    for (HTREEITEM h = t.GetChildItem(dims); h; h = t.GetNextSiblingItem(h))
      for (HTREEITEM i = t.GetChildItem(h); i; i = t.GetNextSiblingItem(i))
        if (strcmp(tree->NodeOf(i)->m_name, name) == 0) return i;
    return nullptr;
  }
  void Place(const char* name, long location) {
    CRQDDimItemNode* node = static_cast<CRQDDimItemNode*>(tree->NodeOf(Dim(name)));
    ASSERT_NE(nullptr, node) << name;
    // A dimension that already stands at the location is left alone. Dim is called afresh for the
    // move, so no item handle is kept from one use to the next.
    if (node->m_location != location) tree->MoveDimension(Dim(name), TVI_LAST, location, FALSE, FALSE);
  }
  // Selecting the dimension in the navigation tree initialises the form for it.
  void Show(const char* name) {
    tree->GetTreeCtrl().SelectItem(Dim(name));
    ASSERT_EQ(std::string(name), std::string(form->m_dimension));
  }

  // The texts below an item of either tree, nested ones in brackets, an empty one as "_".
  static std::string Texts(CTreeCtrl& t, HTREEITEM parent) {
    std::string out;
    bool first = true;
    // A null parent means the top level. The recursion below goes only into items that have
    // children, so it never passes null and starts over at the root. A rule Tokai with a filter F,
    // followed by Kyushu, reads "Tokai[F] Kyushu".
    for (HTREEITEM i = parent ? t.GetChildItem(parent) : t.GetRootItem(); i; i = t.GetNextSiblingItem(i)) {
      if (!first) out += " ";
      first = false;
      const std::string text(t.GetItemText(i));
      out += text.empty() ? "_" : text;
      if (t.GetChildItem(i)) out += "[" + Texts(t, i) + "]";
    }
    return out;
  }
  std::string Rules() { return Texts(form->m_rules, nullptr); }
  std::string Navigation(const char* dimension) { return Texts(tree->GetTreeCtrl(), Dim(dimension)); }

  // Finding a member also selects it, which is what the menu commands after this call rely on. If
  // the name is not found the expectation fails, but the test goes on with whatever item is
  // selected.
  HTREEITEM Member(const char* name) {
    EXPECT_TRUE(form->m_members.FindMember(name)) << name;
    return form->m_members.GetSelectedItem();
  }
  HTREEITEM RuleItem(const std::string& text) { return RuleItemFrom(text, form->m_rules.GetRootItem()); }
  // Depth first: an item, then everything below it, then its next sibling. With equal texts, as
  // repeated filters have, the first in that order wins. A null first item ends the search on that
  // branch.
  HTREEITEM RuleItemFrom(const std::string& text, HTREEITEM first) {
    CTreeCtrl& t = form->m_rules;
    for (HTREEITEM i = first; i; i = t.GetNextSiblingItem(i)) {
      if (std::string(t.GetItemText(i)) == text) return i;
      if (HTREEITEM found = RuleItemFrom(text, t.GetChildItem(i))) return found;
    }
    return nullptr;
  }
  // The text must be the whole one, with the words of any relation: once Kyushu is set to its
  // children, plain "Kyushu" no longer finds it.
  void SelectRule(const std::string& text) {
    HTREEITEM item = RuleItem(text);
    ASSERT_NE(nullptr, item) << text;
    form->m_rules.SelectItem(item);
  }
  void Command(UINT id) { EXPECT_TRUE(form->OnMenuCommand(id)) << id; }
  // The member tree's own drag of the member, dropped on the rules tree over the rule of
  // that text (below the last item for null).
  BOOL Drop(const char* member, const char* onto) {
    COleDataSource* source = form->StartMemberDrag(Member(member));
    if (!source) return FALSE;
    COleDataObject data;
    data.Attach(source->GetDataObject(), FALSE);
    CPoint at(4, 2000);
    RECT r;
    // The middle of the label rather than of the whole row, since TRUE asks for the text's
    // rectangle only.
    if (onto && form->m_rules.GetItemRect(RuleItem(onto), &r, TRUE)) at = CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // As in a real drag, the drop is tried only after the drag over the tree has answered with
    // copy; a refusal there already makes the result false.
    const BOOL done = form->DragOverRules(&data) == DROPEFFECT_COPY && form->DropOnRules(&data, at);
    data.Release();
    // Reached after a refused drop too, so no drag state is carried into the next step.
    rqdEndDrag();
    return done;
  }
  // A real double click on the member's item.
  void DoubleClick(const char* member) {
    HTREEITEM item = Member(member);
    RECT r;
    ASSERT_TRUE(form->m_members.GetItemRect(item, &r, TRUE));
    POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT screen = at;
    ::ClientToScreen(form->m_members.m_hWnd, &screen);
    // The cursor is moved as well, for code that asks where the pointer is instead of reading the
    // message.
    SetCursorPos(screen.x, screen.y);
    // Both messages are queued before Pump runs, so a handler that waits for the button to come up
    // finds the release already there.
    PostMessageA(form->m_members.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageA(form->m_members.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    Pump();
  }
  // The menu as it would open, by command: "-" removed, "g" greyed, "e" enabled, "c"
  // checked and enabled, "cg" checked and greyed.
  std::string MenuState(UINT menuId, UINT id) {
    // A fresh copy of the menu for each question, so items removed or greyed by one update do not
    // carry over to the next.
    HMENU menu = LoadMenuA(library, MAKEINTRESOURCEA(menuId));
    HMENU popup = GetSubMenu(menu, 0);
    if (menuId == IDM_RQD_RULES_TREE) {
      form->UpdateRulesMenu(popup);
    } else {
      form->UpdateMemberMenu(popup);
    }
    // The popup belongs to the loaded menu and goes with it, so its state is read before
    // DestroyMenu. GetMenuState gives -1 for a command that is not there.
    const UINT state = GetMenuState(popup, id, MF_BYCOMMAND);
    DestroyMenu(menu);
    if (state == static_cast<UINT>(-1)) return "-";
    std::string out = (state & MF_CHECKED) ? "c" : "";
    // Greyed and disabled both count as "g". A checked, greyed item builds "c" and then "cg"; "e"
    // is added only when neither flag is set.
    out += (state & (MF_GRAYED | MF_DISABLED)) ? "g" : (out.empty() ? "e" : "");
    return out;
  }
  void SetMaximumMembers(DWORD value) {
    HKEY preview = nullptr;
    // Opens the Preview key below the composer's own one, or creates it if it is not there yet.
    // The preview test calls this before each command, so the limit is in place when the preview
    // starts.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(ComposerRegistryKey(tree), "Preview", &preview));
    RegSetValueExA(preview, "MaximumMembers", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(preview);
  }

  // Declared before lib, so it is built first and destroyed last. The framework makes a new
  // fixture object for each test, so every test has a store of its own.
  qortest::Store store{otlFixtureText("admin-pw", "reader-pw").c_str()};
  qortest::Library lib;
  QORHCTX ctx = 0;
  Host host;
  int (*savedBox)(const char*, UINT) = nullptr;
  RQDFrameEntries* entries = nullptr;
  RQDFrameEntries savedEntries = {};
  GridDesignerObject* designer = nullptr;
  CRQDFrame* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CMemberSelectView* form = nullptr;
  CRQDWorksheetNode* sheet = nullptr;
};

HMODULE MemberForm::library = nullptr;
HMODULE MemberForm::richEdit = nullptr;

// A rule's text with a relation's words.
std::string With(const char* name, UINT words) { return std::string(name) + Loaded(IDS_RQD_RULE_SEPARATOR) + Loaded(words); }

// One row of an operation table. The rows share the trees, so the expected text is what all rows
// so far have left, not the effect of this one alone.
struct Step {
  const char* what;
  std::function<void()> act;
  std::vector<int> answers;  // the questions' answers, in the order they come
  std::string rules;         // the rules tree (and the navigation tree) afterwards
};

void RunSteps(MemberForm* test, const char* dimension, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    // A new watcher for each row, with the answers queued before the action, because the action
    // does not return until its questions are closed.
    qortest::DialogWatcher watcher;
    for (int answer : step.answers) watcher.ThenPress(answer);
    step.act();
    // Catches a question that fails to come as well as one too many: an empty answer list means
    // that nothing may be asked.
    EXPECT_EQ(step.answers.size(), watcher.Seen().size()) << step.what;
    EXPECT_EQ(step.rules, test->Rules()) << step.what;
    EXPECT_EQ(test->Rules(), test->Navigation(dimension)) << step.what;
  }
}

// Every confirmation is on, yet only the deletions ask here; adding, dropping, setting a relation
// and making filters go through without a question.
TEST_F(MemberForm, RowDimensionOperationsKeepBothTreesAlike) {
  Show("Market");
  EXPECT_EQ(RQD_LOCATION_ROW, form->m_location);
  const std::string kyushuChildren = With("Kyushu", IDS_RQD_RULE_CHILDREN);
  // A new filter shows its form at once and takes Market's first attribute with its first value.
  const std::string f = "Households = 13000";
  // An AND filter goes below the filter made before it and an OR filter beside that one, so three
  // filters f end as Tokai[f[f f]].
  RunSteps(this, "Market",
           {
               {"menu add", [&] { Member("Kyushu"); Command(RQD_MSL_ADD_RULE); }, {}, "Kyushu"},
               {"double click", [&] { DoubleClick("Chugoku"); }, {}, "Kyushu Chugoku"},
               {"drop before a rule", [&] { EXPECT_TRUE(Drop("Tokai", "Kyushu")); }, {}, "Tokai Kyushu Chugoku"},
               {"drop below the rules", [&] { EXPECT_TRUE(Drop("Japan", nullptr)); }, {}, "Tokai Kyushu Chugoku Japan"},
               {"children", [&] { SelectRule("Kyushu"); Command(RQD_MSL_RELATION_CHILDREN); }, {},
                "Tokai " + kyushuChildren + " Chugoku Japan"},
               {"delete answered no", [&] { SelectRule("Chugoku"); Command(RQD_MSL_DELETE_RULE); }, {IDNO},
                "Tokai " + kyushuChildren + " Chugoku Japan"},
               {"delete answered yes", [&] { SelectRule("Chugoku"); Command(RQD_MSL_DELETE_RULE); }, {IDYES},
                "Tokai " + kyushuChildren + " Japan"},
               {"new filter", [&] { SelectRule("Tokai"); Command(RQD_MSL_NEW_FILTER); }, {},
                "Tokai[" + f + "] " + kyushuChildren + " Japan"},
               {"new AND filter", [&] { Command(RQD_MSL_NEW_FILTER_AND); }, {}, "Tokai[" + f + "[" + f + "]] " + kyushuChildren + " Japan"},
               {"new OR filter", [&] { Command(RQD_MSL_NEW_FILTER_OR); }, {}, "Tokai[" + f + "[" + f + " " + f + "]] " + kyushuChildren + " Japan"},
               {"filter delete answered no",
                [&] {
                  // Found by position, because all three filters have the same text; Tokai's first
                  // child is the outer one.
                  form->m_rules.SelectItem(form->m_rules.GetChildItem(RuleItem("Tokai")));
                  Command(RQD_MSL_DELETE_FILTER);
                },
                {IDNO}, "Tokai[" + f + "[" + f + " " + f + "]] " + kyushuChildren + " Japan"},
               {"filter delete answered yes",
                [&] {
                  // Deleting the outer filter takes the two nested ones with it and leaves the
                  // rule Tokai itself in place.
                  form->m_rules.SelectItem(form->m_rules.GetChildItem(RuleItem("Tokai")));
                  Command(RQD_MSL_DELETE_FILTER);
                },
                {IDYES}, "Tokai " + kyushuChildren + " Japan"},
               {"delete all refused", [&] { Command(RQD_MSL_DELETE_ALL); }, {IDNO}, "Tokai " + kyushuChildren + " Japan"},
               {"delete all", [&] { Command(RQD_MSL_DELETE_ALL); }, {IDYES}, ""},
           });
}

TEST_F(MemberForm, ColumnDimensionAsksBeforeEveryChange) {
  // A change of the columns drops the sheet's sort rules, so each step puts one back: with
  // a sort rule on the sheet the columns' question comes.
  auto sorted = [this](std::function<void()> act) {
    // act is captured by value, because the returned function runs later, from the step table,
    // when the parameter is gone.
    return [this, act] {
      tree->GetTreeCtrl().SelectItem(sheet->m_treeItem);
      ASSERT_NE(nullptr, tree->AddSortItem(1, "Earnings", 1));
      // Adding the sort rule needed the sheet's item selected; this brings back the form for
      // Measures, where act does its work.
      Show("Measures");
      act();
    };
  };
  Show("Measures");
  const std::string earnings = With("Earnings", IDS_RQD_RULE_DESCENDANTS_MEMBER);
  // A deletion asks twice, first about the rule and then about the columns, and a no to either
  // leaves both trees as they were. The other changes ask only about the columns, and a relation
  // that is already set asks nothing.
  RunSteps(this, "Measures",
           {
               {"menu add refused", sorted([&] { Member("Earnings"); Command(RQD_MSL_ADD_RULE); }), {IDNO}, ""},
               {"menu add", sorted([&] { Member("Earnings"); Command(RQD_MSL_ADD_RULE); }), {IDYES}, "Earnings"},
               // The drop asks as the other two ways do.
               {"drop refused", sorted([&] { EXPECT_FALSE(Drop("Takings", nullptr)); }), {IDNO}, "Earnings"},
               {"drop", sorted([&] { EXPECT_TRUE(Drop("Takings", nullptr)); }), {IDYES}, "Earnings Takings"},
               {"relation refused",
                sorted([&] { SelectRule("Earnings"); Command(RQD_MSL_RELATION_DESCENDANTS_MEMBER); }), {IDNO},
                "Earnings Takings"},
               {"relation", sorted([&] { SelectRule("Earnings"); Command(RQD_MSL_RELATION_DESCENDANTS_MEMBER); }),
                {IDYES}, earnings + " Takings"},
               {"same relation again asks nothing",
                sorted([&] { SelectRule(earnings); Command(RQD_MSL_RELATION_DESCENDANTS_MEMBER); }), {},
                earnings + " Takings"},
               {"delete: the rule's question refused",
                sorted([&] { SelectRule("Takings"); Command(RQD_MSL_DELETE_RULE); }), {IDNO}, earnings + " Takings"},
               {"delete: the columns' question refused",
                sorted([&] { SelectRule("Takings"); Command(RQD_MSL_DELETE_RULE); }), {IDYES, IDNO},
                earnings + " Takings"},
               {"delete", sorted([&] { SelectRule("Takings"); Command(RQD_MSL_DELETE_RULE); }), {IDYES, IDYES},
                earnings},
               {"Delete key", sorted([&] {
                  // The key takes the same path as the menu command: the same two questions, in
                  // the same order.
                  SelectRule(earnings);
                  ::SendMessageA(form->m_rules.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
                }),
                {IDYES, IDYES}, ""},
           });
}

TEST_F(MemberForm, PageDimensionHoldsOneRule) {
  Show("Year");
  RunSteps(this, "Year",
           {
               {"first rule", [&] { Member("Qtr1"); Command(RQD_MSL_ADD_RULE); }, {}, "Qtr1"},
               {"second replaces", [&] { Member("Qtr2"); Command(RQD_MSL_REPLACE_RULE); }, {}, "Qtr2"},
               {"dropped one replaces", [&] { EXPECT_TRUE(Drop("Qtr3", "Qtr2")); }, {}, "Qtr3"},
           });
  // Add only while the list is empty, replace only while it is not; no relations at the page.
  Member("Qtr4");
  // Qtr3 is on the page by now, so the member menu is the one for a list that already holds a
  // rule.
  EXPECT_EQ("-", MenuState(IDM_RQD_MEMBER_TREE, RQD_MSL_ADD_RULE));
  EXPECT_EQ("e", MenuState(IDM_RQD_MEMBER_TREE, RQD_MSL_REPLACE_RULE));
  EXPECT_EQ("g", MenuState(IDM_RQD_MEMBER_TREE, RQD_MSL_VIEW_GENERATION));
  SelectRule("Qtr3");
  // Only the last letter is compared, so "g" and "cg" both pass: a relation may keep its check
  // mark while greyed.
  for (UINT id : {RQD_MSL_RELATION_MEMBER, RQD_MSL_RELATION_CHILDREN, RQD_MSL_RELATION_DESCENDANTS})
    EXPECT_EQ('g', MenuState(IDM_RQD_RULES_TREE, id).back()) << id;
  EXPECT_EQ("g", MenuState(IDM_RQD_RULES_TREE, RQD_MSL_DELETE_ALL));
  EXPECT_EQ("-", MenuState(IDM_RQD_RULES_TREE, RQD_MSL_DELETE_FILTER));
  EXPECT_EQ("g", MenuState(IDM_RQD_RULES_TREE, RQD_MSL_NEW_FILTER));
}

TEST_F(MemberForm, RelationsCarryTheirCheckMark) {
  Show("Market");
  Member("Kyushu");
  Command(RQD_MSL_ADD_RULE);
  SelectRule("Kyushu");
  // A rule just added shows no check mark on the plain member relation; the item is enabled and
  // nothing more.
  EXPECT_EQ("e", MenuState(IDM_RQD_RULES_TREE, RQD_MSL_RELATION_MEMBER));
  Command(RQD_MSL_RELATION_CHILDREN_MEMBER);
  // Setting the relation has changed the rule's text, so the rule is looked up by its new one.
  SelectRule(With("Kyushu", IDS_RQD_RULE_CHILDREN_MEMBER));
  EXPECT_EQ("c", MenuState(IDM_RQD_RULES_TREE, RQD_MSL_RELATION_CHILDREN_MEMBER));
  EXPECT_EQ("e", MenuState(IDM_RQD_RULES_TREE, RQD_MSL_RELATION_CHILDREN));
  // The relation is set, not combined with the old bits.
  Command(RQD_MSL_RELATION_MEMBER);
  // Going back to the plain member takes the relation's words away, and the text is the bare name
  // again.
  EXPECT_EQ("Kyushu", Rules());
  EXPECT_EQ("Kyushu", Navigation("Market"));
}

TEST_F(MemberForm, TimeSeriesRuleAndItsLatestPeriod) {
  Show("Year");
  EXPECT_EQ("e", MenuState(IDM_RQD_MEMBER_TREE, RQD_MSL_VIEW_TIME));
  Command(RQD_MSL_VIEW_TIME);
  EXPECT_EQ(4u, form->m_members.m_viewMode);
  // The second item at the top level of the time view, whose rule reads Q-T-D.
  form->m_members.SelectItem(form->m_members.GetNextSiblingItem(form->m_members.GetRootItem()));
  Command(RQD_MSL_ADD_RULE);
  CRQDDimItemNode* year = static_cast<CRQDDimItemNode*>(tree->NodeOf(Dim("Year")));
  // front() on an empty vector is undefined, so the test stops here if no time members were
  // loaded.
  ASSERT_FALSE(year->m_timeMembers.empty());
  // A new time series rule starts with the first time member as its period.
  const std::string first = year->m_timeMembers.front();
  EXPECT_EQ("Q-T-D(\"" + first + "\")", Rules());
  EXPECT_EQ(Rules(), Navigation("Year"));
  SelectRule(Rules());
  EXPECT_EQ("e", MenuState(IDM_RQD_RULES_TREE, RQD_MSL_LATEST));
  EXPECT_EQ("-", MenuState(IDM_RQD_RULES_TREE, RQD_MSL_NEW_FILTER));

  // The dialog is modal and Command returns only after it closes, so the choice of May is set up
  // beforehand and runs while the dialog is open.
  qortest::DialogWatcher watcher;
  watcher.Then([](const qortest::SeenDialog& seen) {
    HWND combo = GetDlgItem(seen.hwnd, IDC_RQD_LATEST_PERIOD);
    // Starting at -1 searches the whole list for an exact match. If May is not there the result is
    // -1, and setting that clears the selection.
    const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("May"));
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    qortest::ClickButton(seen.hwnd, IDOK);
  });
  Command(RQD_MSL_LATEST);
  EXPECT_EQ("Q-T-D(\"May\")", Rules());
  EXPECT_EQ(Rules(), Navigation("Year"));

  // Not a time dimension: the time series view is greyed.
  Show("Market");
  EXPECT_EQ("g", MenuState(IDM_RQD_MEMBER_TREE, RQD_MSL_VIEW_TIME));
}

TEST_F(MemberForm, DisconnectReloadsTheMemberTree) {
  Show("Market");
  EXPECT_NE(0u, form->m_members.GetCount());
  // The command goes to the navigation tree's selected item, so the sheet has to be selected
  // first.
  tree->GetTreeCtrl().SelectItem(sheet->m_treeItem);
  EXPECT_TRUE(tree->OnTreeCommand(RQD_CMD_DISCONNECT));
  // Disconnecting leaves the member tree empty and the outline at 0; the members come back only
  // when the dimension is shown again.
  EXPECT_EQ(0u, form->m_members.GetCount());
  EXPECT_EQ(0u, static_cast<unsigned>(form->m_outline));
  Show("Market");
  EXPECT_NE(0u, form->m_members.GetCount());
  EXPECT_NE(nullptr, form->m_members.FindLoaded("Kyushu"));
}

TEST_F(MemberForm, RulesTreeFollowsTheNavigationTree) {
  Show("Market");
  for (const char* m : {"Kyushu", "Chugoku", "Tokai"}) {
    Member(m);
    Command(RQD_MSL_ADD_RULE);
  }
  // The navigation tree's own commands on the rule nodes.
  CRQDNode* chugoku = tree->NodeOf(tree->GetTreeCtrl().GetNextSiblingItem(tree->GetTreeCtrl().GetChildItem(Dim("Market"))));
  // Market's rules are Kyushu, Chugoku, Tokai, so the second child is Chugoku, and moving it up
  // puts it first.
  tree->GetTreeCtrl().SelectItem(chugoku->m_treeItem);
  EXPECT_TRUE(tree->OnTreeCommand(RQD_CMD_RULE_UP));
  EXPECT_EQ("Chugoku Kyushu Tokai", Rules());
  // No watcher runs in this test, so a question would wait for an answer that never comes.
  SetConfirmations(0);
  // The item is read from the node again instead of being kept from before the move.
  tree->GetTreeCtrl().SelectItem(chugoku->m_treeItem);
  EXPECT_TRUE(tree->OnTreeCommand(RQD_CMD_RULE_DELETE));
  EXPECT_EQ("Kyushu Tokai", Rules());
  EXPECT_EQ(Rules(), Navigation("Market"));
  // Selecting a rule node shows the form with that rule selected.
  HTREEITEM tokai = tree->GetTreeCtrl().GetNextSiblingItem(tree->GetTreeCtrl().GetChildItem(Dim("Market")));
  // With Chugoku deleted, the second child is now Tokai.
  tree->GetTreeCtrl().SelectItem(tokai);
  EXPECT_EQ(form, frame->PropertyView()->VisibleForm());
  EXPECT_EQ("Tokai", std::string(form->m_rules.GetItemText(form->m_rules.GetSelectedItem())));
}

// Preview rows: fewer than the maximum, exactly it, more than it (message 216 with the
// maximum, the full count in the dialog), and a failing report that shows nothing.
TEST_F(MemberForm, PreviewKeepsTheFirstMaximumNames) {
  Show("Market");
  Member("Kyushu");
  Command(RQD_MSL_ADD_RULE);
  SelectRule("Kyushu");
  Command(RQD_MSL_RELATION_DESCENDANTS_MEMBER);
  // Kyushu and its descendants: Kyushu, Fukuoka, Minamiku, Ohashi, Takamiya, Hakozaki, Miyazaki,
  // Kumamoto.
  const unsigned total = 8;
  // The list shows the smaller of the maximum and the eight names: 100 gives 8 rows, 8 gives 8 and
  // 3 gives 3. The middle case pins the boundary, where reaching the maximum exactly brings no
  // message.
  struct Case {
    DWORD maximum;
    size_t shown;
    bool message;
  } cases[] = {{100, total, false}, {total, total, false}, {3, 3, true}};
  for (const Case& c : cases) {
    SetMaximumMembers(c.maximum);
    g_boxes.clear();
    qortest::DialogWatcher watcher;
    // A count no list box gives for its rows, so a preview that never opens fails the comparison.
    LRESULT rows = -1;
    std::string count;
    // Runs while Command is still inside the dialog, so rows and text are read before OK closes it
    // and the controls are gone.
    watcher.Then([&](const qortest::SeenDialog& seen) {
      rows = SendDlgItemMessageA(seen.hwnd, IDC_RQD_PREVIEW_MEMBERS, LB_GETCOUNT, 0, 0);
      char text[256] = "";
      GetDlgItemTextA(seen.hwnd, IDC_RQD_PREVIEW_COUNT, text, sizeof text);
      count = text;
      qortest::ClickButton(seen.hwnd, IDOK);
    });
    Command(RQD_MSL_PREVIEW);
    EXPECT_EQ(static_cast<LRESULT>(c.shown), rows) << c.maximum;
    char expected[256];
    // Filled with the full total in each case: with a maximum of 3 the list has three rows, but
    // the text still counts 8.
    snprintf(expected, sizeof expected, Loaded(IDS_RQD_PREVIEW_COUNT).c_str(), static_cast<long>(total));
    EXPECT_EQ(expected, count) << c.maximum;
    if (c.message) {
      char message[512];
      snprintf(message, sizeof message, Loaded(IDS_RQD_PREVIEW_LIMIT).c_str(), static_cast<int>(c.maximum));
      ASSERT_EQ(1u, g_boxes.size());
      // RecordBox adds the " ?", so this also checks that the message came as a question. It
      // answers OK, and the preview goes on to show its three rows.
      EXPECT_EQ(std::string(message) + " ?", g_boxes[0]);
    } else {
      EXPECT_TRUE(g_boxes.empty()) << c.maximum;
    }
  }
  // A report that fails shows nothing at all.
  g_boxes.clear();
  // The next report call is made to fail with this code; TearDown withdraws the failure.
  QorTestFailCall("QorReport", 1042012);
  // No answers are queued: this watcher is here only to show that no dialog came up.
  qortest::DialogWatcher silent;
  Command(RQD_MSL_PREVIEW);
  EXPECT_TRUE(silent.Seen().empty());
  EXPECT_TRUE(g_boxes.empty());
}

}  // namespace
