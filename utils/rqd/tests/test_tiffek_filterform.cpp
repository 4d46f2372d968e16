// The data-filtering and data-restriction forms beside a navigation tree the test builds:
// filling from a ranking, the switches, counts and spin buttons typed and clicked, the
// restriction list with its menu, double clicks and Delete key, the kinds and connectors of
// one restriction, the value edit's keys and pastes, the input method, help, resizing and
// the scripts the tree then prints.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <imm.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "gui_test.h"
#include "rqd_designer.h"
#include "rqd_filteringview.h"
#include "rqd_filttreeview.h"
#include "rqd_frame.h"
#include "rqd_messages.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_tree.h"

// Drives two form windows and a navigation tree, all children of one frame, with window messages
// and direct calls, then compares what the controls show, what the model objects store and what
// the tree prints. A typical test puts data in the ranking or adds restriction nodes, fills a form
// through ShowRanking or ShowRestriction, sends clicks, keys or notifications, and reads the
// results back. The frame answers the requests its children send it for the message manager and
// the views. The fixture swaps global hooks so that boxes and menus do not block a run, and puts
// them back after each test.
CkModule& rqdModule() {
  // Built on the first call, so it does not depend on the order in which static objects of other
  // translation units are constructed.
  static CkModule module;
  return module;
}

namespace {

// Takes the place of the tree's message box and answers IDOK at once, so nothing waits for a user;
// neither text nor flags are kept.
int RecordBox(const char*, UINT) { return IDOK; }

// The menus the list tracked: each entry's id and whether it was enabled.
std::vector<std::string> g_menus;
// Takes the place of menu tracking: nothing is displayed and no command is sent, the entries are
// only written down as text such as "32846+ 32848-". Tests that want a command carried out send
// WM_COMMAND themselves.
BOOL RecordMenu(HMENU menu, UINT, int, int, HWND) {
  std::string entries;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const UINT id = GetMenuItemID(menu, i);
    // Separators report the id 0 and are left out of the text.
    if (id == 0) continue;
    // MF_BYPOSITION makes the number an index; without it the index would be looked up as a
    // command id.
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    entries += (entries.empty() ? "" : " ") + std::to_string(id) + ((state & MF_GRAYED) ? "-" : "+");
  }
  // One element per tracked menu, even for an empty one, so the vector's size tells how many menus
  // were opened.
  g_menus.push_back(entries);
  return TRUE;
}

// The frame both forms and the tree sit in: the view directory, the message manager, help.
class TestFrame : public CFrameWnd {
 public:
  // Created in SetUp and deleted in TearDown, which reads it through the frame after the window is
  // gone.
  CRQDMessageManager* manager = nullptr;
  // The three views are handed out just as they stand here, so a request that arrives before SetUp
  // has assigned them gets null.
  CWnd* tree = nullptr;
  CWnd* restriction = nullptr;
  CWnd* filtering = nullptr;
  // Context ids in the order they arrived; HelpAndResizing empties it before each row.
  std::vector<DWORD> help;
  // Sees messages before the base class does and answers three of them itself: help, the manager
  // request and the view directory request. Everything else, including notifications with other
  // codes, goes on to CFrameWnd.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HELP) {
      // Stores the id that the sender wrote into the structure and stops there, so no help viewer
      // opens.
      help.push_back(reinterpret_cast<HELPINFO*>(lParam)->dwContextId);
      return TRUE;
    }
    if (message == WM_NOTIFY) {
      NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
      // The code in the NMHDR header tells which larger structure lParam points to, so it has to
      // be tested before the cast.
      if (hdr->code == RQD_NOTIFY_MESSAGE_MANAGER) {
        reinterpret_cast<RQDManagerRequest*>(lParam)->manager = manager;
        return 0;
      }
      if (hdr->code == RQD_NOTIFY_VIEWS) {
        RQDViewDirectory* views = reinterpret_cast<RQDViewDirectory*>(lParam);
        // Only slots 0, 9 and 10 are written; the others keep what the sender put there.
        views->slots[0] = tree;
        views->slots[9] = restriction;
        views->slots[10] = filtering;
        return 1;
      }
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// Expected texts are put together from string resources, so the tests fix the layout of a text and
// not its wording.
std::string Word(UINT id) { return std::string(rqdString(id)); }

// The buffer starts zeroed, so a window without text or a failed call gives "". Texts over 511
// characters would come back cut.
std::string Text(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Gives each test the same start: a sheet "Sheet1" in "Book1", one header node on it holding a
// fresh ranking, and both forms created but not yet filled.
class RqdFilterForms : public ::testing::Test {
 public:
  // Runs once before the first test; OLE is started here and ended on the same thread in
  // TearDownTestSuite.
  static void SetUpTestSuite() {
    OleInitialize(nullptr);
    // Mapped as data only: resources can be read, but no code in the library runs. A failed load
    // leaves null, which the first assertion in SetUp catches.
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
  }
  static void TearDownTestSuite() {
    // The resource handle is taken back before the library is unmapped, so the framework does not
    // keep a handle to a module that is gone.
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
    OleUninitialize();
  }
  static HMODULE library;

  void SetUp() override {
    ASSERT_NE(nullptr, library);
    InitCommonControls();
    // The box and menu hooks are process-wide, so the previous values are kept for TearDown to put
    // back.
    savedBox = g_rqdTreeMessage;
    g_rqdTreeMessage = RecordBox;
    savedTrack = RQDFrameEntryPoints()->trackMenu;
    RQDFrameEntryPoints()->trackMenu = RecordMenu;
    g_menus.clear();
    designer = new GridDesignerObject;
    g_rqdDesigner = designer;
    // A key used by these tests alone, so confirmation settings the manager keeps there stay apart
    // from a user's own. An existing key is simply opened.
    RegCreateKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerFiltering", &key);
    frame = new TestFrame;
    // TearDown still reads the frame after destroying its window and deletes it itself, so the
    // object must outlive the window.
    frame->m_bAutoDelete = FALSE;
    frame->manager = new CRQDMessageManager(library, RQD_MESSAGES_RESOURCE, key);
    // With every message disabled, deletions go through without a question; the test of refused
    // confirmations turns them on again.
    for (CRQDMessage* m : frame->manager->m_messages) m->m_enabled = 0;
    RECT rect = {0, 0, 900, 600};
    ASSERT_TRUE(frame->Create(nullptr, "filtering", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect));
    tree = new CRQDTreeView;
    RECT left = {0, 0, 300, 550};
    ASSERT_TRUE(tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, left, frame, 1));
    tree->OnFrameCreated();
    frame->tree = tree;
    // The forms are made after frame->tree is set, so a view request during their creation already
    // finds the tree.
    filtering = Make<CFiltTreeView>(2);
    restriction = Make<CFilteringView>(3);
    ASSERT_NE(nullptr, filtering);
    ASSERT_NE(nullptr, restriction);
    frame->filtering = filtering;
    frame->restriction = restriction;
    ::ShowWindow(restriction->m_hWnd, SW_HIDE);
    ASSERT_TRUE(tree->InsertSpreadsheet("Sp", nullptr));
    tree->AddWorkbook("Book1");
    CRQDWorkbookNode* book = tree->FindWorkbook("Book1");
    tree->AddWorksheet(&book->m_book, "Sheet1");
    sheet = tree->FindWorksheet("Sheet1");
    // The header has to be in the tree first: its item handle, copied to the ranking below, comes
    // from the insertion.
    header = Insert(new CRQDFiltHeaderNode, sheet, "Restrictions");
    header->SetHeader(new CRQDFiltHeader, true);
    // A borrowed pointer: the ranking is held by the header node and is not deleted by the
    // fixture.
    ranking = header->m_header.Get();
    ranking->m_treeItem = header->m_treeItem;
    tree->GetTreeCtrl().SelectItem(header->m_treeItem);
    // Building the tree may have marked the sheet. Clearing the flag last means that a later TRUE
    // comes from what the test did.
    sheet->m_modified = FALSE;
  }
  // The window goes first, while the manager that its children may ask for still exists; the
  // manager and the frame object follow.
  void TearDown() override {
    ::DestroyWindow(frame->m_hWnd);
    delete frame->manager;
    delete frame;
    RegCloseKey(key);
    // RegDeleteKeyA refuses a key that has subkeys, so the subkey goes before its parent.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerFiltering\\ConfirmationMessages");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerFiltering");
    // The global pointer is cleared before the object it names is deleted.
    g_rqdDesigner = nullptr;
    delete designer;
    g_rqdTreeMessage = savedBox;
    RQDFrameEntryPoints()->trackMenu = savedTrack;
  }

  // Creates a form of type T as a child of the frame, or returns null after deleting the object if
  // the window cannot be made.
  template <class T>
  T* Make(UINT id) {
    T* made = new T;
    RECT right = {300, 0, 880, 550};
    if (!made->CreateChildWindow(WS_CHILD | WS_VISIBLE, right, frame, id)) {
      delete made;
      return nullptr;
    }
    // The same size as the rectangle, 880 - 300 = 580 wide and 550 high. HelpAndResizing counts
    // its growth from these numbers.
    made->SetSize(580, 550);
    return made;
  }
  // Names the node before inserting it, so the name is there when the tree takes the node in, and
  // appends it as the parent's last child. An empty name leaves the node's own.
  template <class T>
  T* Insert(T* node, CRQDNode* parent, const std::string& name = "") {
    if (!name.empty()) node->m_name = name.c_str();
    tree->InsertNode(node, parent->m_treeItem, TVI_LAST);
    return node;
  }
  // Appends a restriction under the header. As the tests show, kind 0 compares with a number, 1
  // with another column and 2 tests for missing data; operators 3, 5, 6 and 8 print as =, <, > and
  // >=; connector 0 is AND and 1 is OR. Columns count from 1.
  CRQDFilterNode* AddRestriction(uint32_t kind, uint32_t op, const char* value, uint32_t column, uint32_t connector,
                                 const char* label) {
    CRQDFilterNode* node = Insert(new CRQDFilterNode, header, "r");
    CRQDFilter* f = new CRQDFilter;
    f->m_kind = kind;
    f->m_operator = op;
    f->m_value = value;
    f->m_column = column;
    f->m_columnLabel = label;
    f->m_connector = connector;
    // The compared column is always the third, so callers pass "Mar" as the value to match the
    // default labels.
    if (kind == 1) f->m_comparedColumn = 3;
    // Works only because the node was inserted above; the filter shares its node's tree item.
    f->m_treeItem = node->m_treeItem;
    node->SetFilter(f, true);
    // The node went into the tree before it had a filter, so its text is made again now.
    tree->RefreshText(node);
    return node;
  }
  // Fills the ranking form the way a selection of the header would: other form hidden, this one
  // shown, header selected, then filled. A label's position plus one is its column number, so
  // "Feb" is column 2.
  void ShowRanking(const std::vector<std::string>& labels = {"Jan", "Feb", "Mar"},
                   const std::vector<std::string>& dimensions = {"Product", "Customer"}) {
    ::ShowWindow(restriction->m_hWnd, SW_HIDE);
    ::ShowWindow(filtering->m_hWnd, SW_SHOW);
    tree->GetTreeCtrl().SelectItem(header->m_treeItem);
    filtering->Initialise(ranking, labels, dimensions, tree);
  }
  void ShowRestriction(CRQDFilterNode* node, const std::vector<std::string>& labels = {"Jan", "Feb", "Mar"}) {
    ::ShowWindow(filtering->m_hWnd, SW_HIDE);
    ::ShowWindow(restriction->m_hWnd, SW_SHOW);
    tree->GetTreeCtrl().SelectItem(node->m_treeItem);
    // Whether the restriction is the first comes from its place in the tree and not from its
    // stored connector.
    restriction->Initialise(node->m_filter.Get(), labels, node->IsFirst() != FALSE);
  }
  HWND Item(CWnd* form, int id) { return ::GetDlgItem(form->m_hWnd, id); }
  // Sends the form what a control would send its parent: id and notification code in wParam, the
  // control's handle in lParam.
  void Command(CWnd* form, int id, UINT code) {
    ::SendMessageA(form->m_hWnd, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(form, id)));
  }
  // BM_CLICK makes the button notify its parent by itself, so no Command is needed after it.
  void Click(CWnd* form, int id) { ::SendMessageA(Item(form, id), BM_CLICK, 0, 0); }
  // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand. The index
  // counts from 0.
  void Choose(CWnd* form, int id, int index) {
    ::SendMessageA(Item(form, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Command(form, id, CBN_SELCHANGE);
  }
  // Gives -1 (CB_ERR) when nothing is selected.
  int Selected(CWnd* form, int id) { return static_cast<int>(::SendMessageA(Item(form, id), CB_GETCURSEL, 0, 0)); }
  bool Enabled(CWnd* form, int id) { return ::IsWindowEnabled(Item(form, id)) != FALSE; }
  bool Checked(CWnd* form, int id) { return ::SendMessageA(Item(form, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // Sends characters straight to the edit, so the keyboard layout plays no part. The cast through
  // unsigned char keeps characters above 127 from being sign-extended.
  void Type(HWND edit, const std::string& keys) {
    for (char c : keys) ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
  }
  void Paste(HWND edit, const char* text) {
    // An owner window is needed: after opening with null, EmptyClipboard would leave no owner and
    // SetClipboardData would fail.
    ASSERT_TRUE(OpenClipboard(frame->m_hWnd));
    EmptyClipboard();
    // The clipboard takes movable memory only, and CF_TEXT must end in a null, hence the extra
    // byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    memcpy(GlobalLock(block), text, strlen(text) + 1);
    GlobalUnlock(block);
    // From here the system owns the block, so it is not freed.
    SetClipboardData(CF_TEXT, block);
    // Closed before WM_PASTE, because the edit has to open the clipboard itself.
    CloseClipboard();
    ::SendMessageA(edit, WM_PASTE, 0, 0);
  }
  // The list's items, " | " between them.
  std::string ListItems() {
    // Includes the form's closing row for a new restriction, which TreeItems has no counterpart
    // for.
    std::string out;
    CTreeCtrl& list = filtering->m_list;
    for (HTREEITEM i = list.GetRootItem(); i; i = list.GetNextSiblingItem(i))
      out += (out.empty() ? "" : " | ") + std::string(list.GetItemText(i));
    return out;
  }
  // The restriction nodes' texts in the navigation tree.
  std::string TreeItems() {
    std::string out;
    for (HTREEITEM i = tree->Next(header->m_treeItem, TVGN_CHILD); i; i = tree->Next(i, TVGN_NEXT))
      out += (out.empty() ? "" : " | ") + std::string(tree->GetTreeCtrl().GetItemText(i));
    return out;
  }
  // Counts from 0 and gives null past the end: with three items, index 2 is the last and 3 gives
  // null.
  HTREEITEM ListItem(int index) {
    HTREEITEM i = filtering->m_list.GetRootItem();
    while (i && index-- > 0) i = filtering->m_list.GetNextSiblingItem(i);
    return i;
  }
  // Has the header write into a fresh query, assembles the script and cuts off what comes before
  // the ranking or restriction part. Without either heading the result is empty.
  std::string Script() {
    CRQDQuery query;
    header->GenerateScript(query);
    query.GenerateScript("");
    const size_t at = query.m_script.find("// Top");
    const size_t restrict = query.m_script.find("// Restrictions");
    const size_t from = at != std::string::npos ? at : restrict;
    return from == std::string::npos ? "" : query.m_script.substr(from);
  }

  int (*savedBox)(const char*, UINT) = nullptr;
  BOOL (*savedTrack)(HMENU, UINT, int, int, HWND) = nullptr;
  HKEY key = nullptr;
  GridDesignerObject* designer = nullptr;
  TestFrame* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CFiltTreeView* filtering = nullptr;
  CFilteringView* restriction = nullptr;
  CRQDWorksheetNode* sheet = nullptr;
  CRQDFiltHeaderNode* header = nullptr;
  CRQDFiltHeader* ranking = nullptr;
};
// A static data member that is not inline needs this one definition outside the class.
HMODULE RqdFilterForms::library = nullptr;

// ---- the ranking

TEST_F(RqdFilterForms, FillingFromARanking) {
  const std::string kFiltering = Word(IDS_RQD_FILTER_NODE), kTop = Word(IDS_RQD_RANK_TOP);
  ranking->m_topOn = 1;
  ranking->m_topCount = 10;
  ranking->m_mode = 1;
  ranking->m_columnLabel = "Feb";
  ranking->m_column = 2;
  ranking->SetRankDimension("Product");
  ShowRanking();
  // Column 2 is shown as index 1, since the combo box counts from 0.
  EXPECT_EQ(1, Selected(filtering, IDC_RQD_RANK_COLUMN));
  EXPECT_EQ(0, Selected(filtering, IDC_RQD_RANK_DIMENSION));
  EXPECT_TRUE(Checked(filtering, IDC_RQD_RANK_TOP));
  EXPECT_FALSE(Checked(filtering, IDC_RQD_RANK_BOTTOM));
  EXPECT_EQ("10", Text(Item(filtering, IDC_RQD_RANK_TOP_COUNT)));
  // The bottom switch is off, so its count edit stays empty instead of showing 0.
  EXPECT_EQ("", Text(Item(filtering, IDC_RQD_RANK_BOTTOM_COUNT)));
  EXPECT_EQ(10, filtering->m_topSpin.GetPos32());
  int low = 0, high = 0;
  filtering->m_bottomSpin.GetRange32(low, high);
  EXPECT_EQ(1, low);
  EXPECT_EQ(8000, high);
  EXPECT_TRUE(Enabled(filtering, IDC_RQD_RANK_TOP_COUNT));
  EXPECT_FALSE(Enabled(filtering, IDC_RQD_RANK_BOTTOM_COUNT));
  EXPECT_FALSE(Enabled(filtering, IDC_RQD_RANK_BOTTOM_SPIN));
  EXPECT_TRUE(Enabled(filtering, IDC_RQD_RANK_COLUMN));
  EXPECT_EQ(kFiltering + ", " + kTop + " 10", std::string(tree->GetTreeCtrl().GetItemText(header->m_treeItem)));
  EXPECT_EQ(Word(IDS_RQD_FILTER_NEW_ROW), ListItems());

  // A label and a dimension no longer offered: the first column, the last dimension.
  filtering->Reset();
  ranking->m_columnLabel = "Dec";
  ranking->m_column = 12;
  ranking->SetRankDimension("Market");
  ShowRanking();
  EXPECT_EQ(0, Selected(filtering, IDC_RQD_RANK_COLUMN));
  // The fallback reaches the model as well: "Dec" and 12 in the ranking are overwritten with "Jan"
  // and 1.
  EXPECT_EQ("Jan", ranking->m_columnLabel);
  EXPECT_EQ(1u, ranking->m_column);
  EXPECT_EQ(1, Selected(filtering, IDC_RQD_RANK_DIMENSION));
  EXPECT_STREQ("Customer", ranking->m_rankDimension);

  // Without columns (or without row dimensions) nothing on the form can be used.
  for (const auto& lists : {std::make_pair(std::vector<std::string>{}, std::vector<std::string>{"Product"}),
                            std::make_pair(std::vector<std::string>{"Jan"}, std::vector<std::string>{})}) {
    // Each pair leaves just one list empty, which shows that either alone is enough. The ranking
    // still has its top switch on from above, so the controls are not disabled merely for want of
    // a ranking.
    ShowRanking(lists.first, lists.second);
    for (int id : {IDC_RQD_RANK_TOP, IDC_RQD_RANK_BOTTOM, IDC_RQD_RANK_TOP_COUNT, IDC_RQD_RANK_COLUMN,
                   IDC_RQD_RANK_DIMENSION, IDC_RQD_FILTER_LIST})
      EXPECT_FALSE(Enabled(filtering, id)) << id;
  }
}

// Each step acts on the form as the one before left it.
TEST_F(RqdFilterForms, SwitchesCountsAndSpins) {
  const std::string kFiltering = Word(IDS_RQD_FILTER_NODE), kTop = Word(IDS_RQD_RANK_TOP),
                    kBottom = Word(IDS_RQD_RANK_BOTTOM), kBoth = Word(IDS_RQD_RANK_BOTH);
  ShowRanking();
  HWND top = Item(filtering, IDC_RQD_RANK_TOP_COUNT), bottom = Item(filtering, IDC_RQD_RANK_BOTTOM_COUNT);
  Click(filtering, IDC_RQD_RANK_TOP);
  EXPECT_EQ(1u, ranking->m_topOn);
  EXPECT_EQ(1u, ranking->m_mode);
  EXPECT_EQ(0u, ranking->m_topCount) << "an empty edit counts 0";
  EXPECT_TRUE(Enabled(filtering, IDC_RQD_RANK_TOP_COUNT));
  EXPECT_TRUE(Enabled(filtering, IDC_RQD_RANK_DIMENSION));
  EXPECT_TRUE(sheet->m_modified);

  ::SetFocus(top);
  // Leading zeros are dropped, and edit, ranking and spin button all end at 7.
  Type(top, "007");
  EXPECT_EQ("7", Text(top));
  EXPECT_EQ(7u, ranking->m_topCount);
  EXPECT_EQ(7, filtering->m_topSpin.GetPos32());
  ::SendMessageA(top, EM_SETSEL, 0, -1);
  // With all text selected the 9 replaces the old 7; 9, 90 and 900 are accepted, while 9000 is
  // above 8000 and leaves 900.
  Type(top, "9000");
  EXPECT_EQ("900", Text(top)) << "the fourth key went past 8000";
  EXPECT_EQ(900u, ranking->m_topCount);

  Click(filtering, IDC_RQD_RANK_BOTTOM);
  EXPECT_EQ(3u, ranking->m_mode);
  // Setting the position is followed by the scroll message an arrow click would send; its lParam
  // is the spin button's handle, which tells the form which of the two moved.
  filtering->m_bottomSpin.SetPos32(12);
  ::SendMessageA(filtering->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 12),
                 reinterpret_cast<LPARAM>(filtering->m_bottomSpin.m_hWnd));
  EXPECT_EQ("12", Text(bottom));
  EXPECT_EQ(12u, ranking->m_bottomCount);
  EXPECT_EQ(kFiltering + ", " + kTop + " 900 " + kBoth + " " + kBottom + " 12",
            std::string(tree->GetTreeCtrl().GetItemText(header->m_treeItem)));

  // Emptied, then a key that makes no count: the edit stays empty until one that does.
  ::SetWindowTextA(bottom, "");
  Type(bottom, "0");
  EXPECT_EQ("", Text(bottom));
  Type(bottom, "5");
  EXPECT_EQ("5", Text(bottom));
  EXPECT_EQ(5u, ranking->m_bottomCount);

  // A second click switches top off, taking the mode from 3 to 2. The column and dimension can
  // still be chosen because bottom is on.
  Click(filtering, IDC_RQD_RANK_TOP);
  EXPECT_EQ(2u, ranking->m_mode);
  EXPECT_FALSE(Enabled(filtering, IDC_RQD_RANK_TOP_COUNT));
  Choose(filtering, IDC_RQD_RANK_COLUMN, 2);
  EXPECT_EQ("Mar", ranking->m_columnLabel);
  EXPECT_EQ(3u, ranking->m_column);
  Choose(filtering, IDC_RQD_RANK_DIMENSION, 1);
  EXPECT_STREQ("Customer", ranking->m_rankDimension);
  // With the last switch off the column is disabled too, and the tree text shrinks to the bare
  // node name.
  Click(filtering, IDC_RQD_RANK_BOTTOM);
  EXPECT_EQ(0u, ranking->m_mode);
  EXPECT_FALSE(Enabled(filtering, IDC_RQD_RANK_COLUMN));
  EXPECT_EQ(kFiltering, std::string(tree->GetTreeCtrl().GetItemText(header->m_treeItem)));
}

// The input method is off while a count or value edit has the focus, and back afterwards.
TEST_F(RqdFilterForms, InputMethodOffWhileEditing) {
  ShowRanking();
  // A disabled window cannot take the focus, so the top switch is turned on to enable its count
  // edit. The restriction below is of kind 0 for the same reason.
  Click(filtering, IDC_RQD_RANK_TOP);
  CRQDFilterNode* node = AddRestriction(0, 3, "5", 1, 0, "Jan");
  ShowRestriction(node);
  // ShowRestriction has hidden the ranking form, so each edit's form is shown again before the
  // focus moves to it.
  for (HWND edit : {Item(filtering, IDC_RQD_RANK_TOP_COUNT), Item(restriction, IDC_RQD_FILTER_VALUE)}) {
    ::ShowWindow(::GetParent(edit), SW_SHOW);
    ::SetFocus(tree->m_hWnd);
    HIMC before = ImmGetContext(edit);
    // Without a context to begin with, the comparison at the end would hold for two nulls and
    // prove nothing.
    ASSERT_NE(nullptr, before) << "the thread's default context";
    ImmReleaseContext(edit, before);
    ::SetFocus(edit);
    ASSERT_EQ(edit, ::GetFocus());
    HIMC during = ImmGetContext(edit);
    EXPECT_EQ(nullptr, during);
    if (during) ImmReleaseContext(edit, during);
    ::SetFocus(tree->m_hWnd);
    HIMC after = ImmGetContext(edit);
    // The same handle has to come back, not just some context.
    EXPECT_EQ(before, after);
    ImmReleaseContext(edit, after);
  }
}

// ---- the restriction list

TEST_F(RqdFilterForms, RestrictionListAndItsCommands) {
  const std::string kNew = Word(IDS_RQD_FILTER_NEW_ROW), kMissing = Word(IDS_RQD_FILTER_MISSING),
                    kIs = Word(IDS_RQD_OP_IS);
  AddRestriction(0, 6, "100", 1, 1, "Jan");  // stored OR, shown and joined as the first
  // Kind 1 with operator 8 compares column 1 with column 3, which reads "Jan >= Mar".
  AddRestriction(1, 8, "Mar", 1, 1, "Jan");
  ShowRanking();
  EXPECT_EQ("Jan > 100 | OR Jan >= Mar | " + kNew, ListItems());
  EXPECT_EQ("Jan > 100 | OR Jan >= Mar", TreeItems());

  // The menu: nothing selected, a restriction, the last item.
  struct MenuRow {
    int item;
    const char* entries;
  };
  // Item -1 stands for no selection. 32846 needs some selection, 32848 a real restriction and not
  // the closing row, and 32849 is enabled in all three cases.
  const MenuRow menus[] = {{-1, "32846- 32848- 32849+"}, {0, "32846+ 32848+ 32849+"}, {2, "32846+ 32848- 32849+"}};
  for (const MenuRow& row : menus) {
    filtering->m_list.SelectItem(row.item < 0 ? nullptr : ListItem(row.item));
    // Emptied for each row so that exactly one menu is expected; the coordinates -1, -1 sent next
    // are how Windows reports a menu asked for from the keyboard.
    g_menus.clear();
    ::SendMessageA(filtering->m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(filtering->m_list.m_hWnd), MAKELPARAM(-1, -1));
    ASSERT_EQ(1u, g_menus.size());
    EXPECT_EQ(row.entries, g_menus[0]) << row.item;
  }

  // A double click on the last item makes a restriction at the end.
  filtering->m_list.SelectItem(ListItem(2));
  // A bare NMHDR names no item, so the item selected just before decides what the double click
  // acts on. The same structure is sent again further down with another selection.
  NMHDR click = {filtering->m_list.m_hWnd, IDC_RQD_FILTER_LIST, static_cast<UINT>(NM_DBLCLK)};
  ::SendMessageA(filtering->m_hWnd, WM_NOTIFY, IDC_RQD_FILTER_LIST, reinterpret_cast<LPARAM>(&click));
  // A new restriction starts as AND on the first column, testing for missing data.
  const std::string added = "AND Jan " + kIs + " " + kMissing;
  EXPECT_EQ("Jan > 100 | OR Jan >= Mar | " + added, TreeItems());
  EXPECT_EQ("Jan > 100 | OR Jan >= Mar | " + added + " | " + kNew, ListItems());
  EXPECT_TRUE(sheet->m_modified);

  // 32846 adds after the others too, and selects its item; the hidden 32847 likewise.
  filtering->m_list.SelectItem(ListItem(0));
  ::SendMessageA(filtering->m_hWnd, WM_COMMAND, RQD_CMD_LIST_NEW_FILTER, 0);
  ::SendMessageA(filtering->m_hWnd, WM_COMMAND, RQD_CMD_LIST_NEW_FILTER_STAY, 0);
  // Two at the start, one from the double click and two from the commands make five, so the newest
  // is at index 4.
  EXPECT_EQ(5, filtering->m_list.RestrictionCount());
  EXPECT_EQ(ListItem(4), filtering->m_list.GetSelectedItem());

  // The Delete key on the first: the second becomes the first and loses its connector.
  filtering->m_list.SelectItem(ListItem(0));
  NMTVKEYDOWN key = {{filtering->m_list.m_hWnd, IDC_RQD_FILTER_LIST, static_cast<UINT>(TVN_KEYDOWN)}, VK_DELETE, 0};
  ::SendMessageA(filtering->m_hWnd, WM_NOTIFY, IDC_RQD_FILTER_LIST, reinterpret_cast<LPARAM>(&key));
  EXPECT_EQ(4, filtering->m_list.RestrictionCount());
  EXPECT_EQ("Jan >= Mar", std::string(filtering->m_list.GetItemText(ListItem(0))));

  // A double click on a restriction selects its node.
  filtering->m_list.SelectItem(ListItem(1));
  // Index 1 in the list matches the header's second child in the tree.
  HTREEITEM second = tree->Next(tree->Next(header->m_treeItem, TVGN_CHILD), TVGN_NEXT);
  ::SendMessageA(filtering->m_hWnd, WM_NOTIFY, IDC_RQD_FILTER_LIST, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(second, tree->GetTreeCtrl().GetSelectedItem());

  // A refused confirmation keeps everything; delete all asks once.
  tree->GetTreeCtrl().SelectItem(header->m_treeItem);
  for (CRQDMessage* m : frame->manager->m_messages) m->m_enabled = 1;
  qortest::DialogWatcher watcher;
  // The answer is queued before the message is sent, because SendMessage does not return while the
  // question is open.
  watcher.ThenPress(IDNO);
  ::SendMessageA(filtering->m_hWnd, WM_COMMAND, RQD_CMD_LIST_DELETE_FILTERS, 0);
  EXPECT_EQ(4, filtering->m_list.RestrictionCount());
  watcher.ThenPress(IDYES);
  ::SendMessageA(filtering->m_hWnd, WM_COMMAND, RQD_CMD_LIST_DELETE_FILTERS, 0);
  // Four restrictions but one dialog per command: one refused, one accepted.
  EXPECT_EQ(2u, watcher.Seen().size()) << "one question each time";
  EXPECT_EQ(0, filtering->m_list.RestrictionCount());
  EXPECT_EQ("", TreeItems());
  EXPECT_EQ(kNew, ListItems());
}

// The tree's commands: 32854 inserts after the selected restriction, the new-restriction
// step appends under the header; each new one is selected.
TEST_F(RqdFilterForms, TreeCommandsMakeRestrictions) {
  const std::string kMissing = Word(IDS_RQD_FILTER_MISSING), kIs = Word(IDS_RQD_OP_IS);
  CRQDFilterNode* first = AddRestriction(0, 6, "100", 1, 0, "Jan");
  AddRestriction(0, 5, "7", 1, 1, "Jan");
  // The selection decides the place: the new node lands between the two existing ones, not at the
  // end.
  tree->GetTreeCtrl().SelectItem(first->m_treeItem);
  EXPECT_TRUE(tree->OnTreeCommand(RQD_CMD_INSERT_FILTER));
  // The label is empty, but the spaces on both sides of it stay, hence two in a row.
  const std::string added = "AND  " + kIs + " " + kMissing;  // no columns here: no label
  EXPECT_EQ("Jan > 100 | " + added + " | OR Jan < 7", TreeItems());
  EXPECT_EQ(tree->Next(first->m_treeItem, TVGN_NEXT), tree->GetTreeCtrl().GetSelectedItem());
  EXPECT_TRUE(sheet->m_modified);
  // The selection is now on the inserted node in the middle, yet this step still appends after the
  // last one.
  EXPECT_TRUE(g_rqdFormSteps.newRestriction(tree, header, FALSE));
  EXPECT_EQ("Jan > 100 | " + added + " | OR Jan < 7 | " + added, TreeItems());
  EXPECT_EQ(tree->Next(tree->Next(tree->Next(first->m_treeItem, TVGN_NEXT), TVGN_NEXT), TVGN_NEXT),
            tree->GetTreeCtrl().GetSelectedItem());
  // Outside a header nothing is made.
  EXPECT_FALSE(g_rqdFormSteps.newRestriction(tree, sheet, FALSE));
}

// A change of the columns drops the restrictions and the ranking; the form lets go.
TEST_F(RqdFilterForms, ColumnChangeEmptiesTheListAndClearsTheRanking) {
  AddRestriction(0, 3, "1", 1, 0, "Jan");
  ranking->m_topOn = 1;
  ranking->m_topCount = 5;
  ranking->m_mode = 1;
  ShowRanking();
  ASSERT_EQ(1, filtering->m_list.RestrictionCount());
  // Reported through the tree while the form is showing the ranking, so both model and form have
  // to follow.
  tree->NotifyQueryChanged(header, TRUE, TRUE, FALSE);
  EXPECT_EQ(0, filtering->m_list.RestrictionCount());
  // The form drops its pointer, while the ranking object lives on with its switch and mode back at
  // 0.
  EXPECT_EQ(nullptr, filtering->m_ranking);
  EXPECT_EQ(0u, ranking->m_topOn);
  EXPECT_EQ(0u, ranking->m_mode);
  EXPECT_EQ("", TreeItems());
}

// ---- one restriction

TEST_F(RqdFilterForms, KindsOperatorsAndConnectors) {
  const std::string kIsNot = Word(IDS_RQD_OP_IS_NOT), kMissing = Word(IDS_RQD_FILTER_MISSING);
  CRQDFilterNode* first = AddRestriction(2, 2, "", 2, 1, "Feb");
  CRQDFilterNode* second = AddRestriction(0, 5, "42", 1, 1, "Jan");
  CRQDFilter* f = first->m_filter.Get();

  // The first shows AND, both connectors disabled, whatever it stored.
  ShowRestriction(first);
  EXPECT_TRUE(Checked(restriction, IDC_RQD_FILTER_AND));
  EXPECT_FALSE(Enabled(restriction, IDC_RQD_FILTER_AND));
  EXPECT_FALSE(Enabled(restriction, IDC_RQD_FILTER_OR));
  // Showing the restriction also rewrites it: it was stored with connector 1.
  EXPECT_EQ(0u, f->m_connector);
  EXPECT_EQ(1, Selected(restriction, IDC_RQD_FILTER_COLUMN));
  // Kind 2 offers two operators only; the stored 2 is the second of them, index 1.
  EXPECT_EQ(2, ::SendMessageA(Item(restriction, IDC_RQD_FILTER_OPERATOR), CB_GETCOUNT, 0, 0));
  EXPECT_EQ(1, Selected(restriction, IDC_RQD_FILTER_OPERATOR));
  EXPECT_FALSE(Enabled(restriction, IDC_RQD_FILTER_VALUE));
  EXPECT_FALSE(Enabled(restriction, IDC_RQD_FILTER_COMPARED));
  EXPECT_EQ("Feb " + kIsNot + " " + kMissing, std::string(tree->GetTreeCtrl().GetItemText(first->m_treeItem)));

  // Kinds in turn: operator, controls and value follow.
  struct Step {
    // What one click should lead to: the stored kind and operator, how many operators are offered,
    // which of the two value controls is enabled, and the stored value.
    int button;
    uint32_t kind, op;
    int operators;
    bool edit, compared;
    const char* value;
  };
  // The empty value becomes "0" for a number and stays so for missing data; a column comparison
  // takes the label "Feb", and going back to a number gives "0" again.
  const Step steps[] = {
      {IDC_RQD_FILTER_KIND_VALUE, 0, 3, 6, true, false, "0"},
      {IDC_RQD_FILTER_KIND_MISSING, 2, 1, 2, false, false, "0"},
      {IDC_RQD_FILTER_KIND_COLUMN, 1, 3, 6, false, true, "Feb"},  // the tested column's
      {IDC_RQD_FILTER_KIND_VALUE, 0, 3, 6, true, false, "0"},
  };
  for (const Step& s : steps) {
    Click(restriction, s.button);
    SCOPED_TRACE(s.button);
    EXPECT_EQ(s.kind, f->m_kind);
    EXPECT_EQ(s.op, f->m_operator);
    EXPECT_EQ(s.operators, ::SendMessageA(Item(restriction, IDC_RQD_FILTER_OPERATOR), CB_GETCOUNT, 0, 0));
    EXPECT_EQ(0, Selected(restriction, IDC_RQD_FILTER_OPERATOR));
    EXPECT_EQ(s.edit, Enabled(restriction, IDC_RQD_FILTER_VALUE));
    EXPECT_EQ(s.compared, Enabled(restriction, IDC_RQD_FILTER_COMPARED));
    EXPECT_EQ(s.value, f->m_value);
  }
  Click(restriction, IDC_RQD_FILTER_KIND_COLUMN);
  Choose(restriction, IDC_RQD_FILTER_COMPARED, 2);
  // Six operators start at 3, so index 5 is 8, the >= of the texts below.
  Choose(restriction, IDC_RQD_FILTER_OPERATOR, 5);
  Choose(restriction, IDC_RQD_FILTER_COLUMN, 0);
  EXPECT_EQ("Jan >= Mar", std::string(tree->GetTreeCtrl().GetItemText(first->m_treeItem)));
  // The fragment names columns by number and not by label, and leaves out a connector.
  EXPECT_EQ("@DATACOL(1) >= @DATACOL(3)", f->GetFragment(rqdFilterWords()));

  // The second: connectors enabled, its own checked; OR and AND taken.
  ShowRestriction(second);
  EXPECT_TRUE(Enabled(restriction, IDC_RQD_FILTER_OR));
  EXPECT_TRUE(Checked(restriction, IDC_RQD_FILTER_OR));
  EXPECT_EQ("42", Text(Item(restriction, IDC_RQD_FILTER_VALUE)));
  Click(restriction, IDC_RQD_FILTER_AND);
  EXPECT_EQ(0u, second->m_filter.Get()->m_connector);
  EXPECT_EQ("AND Jan < 42", std::string(tree->GetTreeCtrl().GetItemText(second->m_treeItem)));
  EXPECT_TRUE(sheet->m_modified);

  // An operator its kind does not offer (as an older file may hold) gives way to the first
  // one shown, in the restriction too.
  CRQDFilterNode* odd = AddRestriction(0, 2, "3", 1, 0, "Jan");
  // Operator 2 belongs to the missing-data kind; filling the form turns it into 3, the first
  // offered for numbers.
  ShowRestriction(odd);
  EXPECT_EQ(0, Selected(restriction, IDC_RQD_FILTER_OPERATOR));
  EXPECT_EQ(3u, odd->m_filter.Get()->m_operator);
  EXPECT_EQ("AND Jan = 3", std::string(tree->GetTreeCtrl().GetItemText(odd->m_treeItem)));
}

// Keys and pastes on the value edit, each row on an edit emptied first.
TEST_F(RqdFilterForms, ValueEditKeysAndPastes) {
  CRQDFilterNode* node = AddRestriction(0, 3, "1", 1, 0, "Jan");
  ShowRestriction(node);
  HWND edit = Item(restriction, IDC_RQD_FILTER_VALUE);
  CRQDFilter* f = node->m_filter.Get();
  struct Row {
    const char* keys;
    const char* paste;
    const char* shown;
    const char* stored;
  };
  // A key that cannot continue a number is dropped alone, so "1.2.3" becomes 1.23, but a paste is
  // taken whole or not at all, so the same text pasted leaves 7. Beginnings such as "-" or "."
  // stay visible while "0" is stored.
  const Row rows[] = {
      {"-", nullptr, "-", "0"},       {"+1.5", nullptr, "+1.5", "+1.5"}, {"1.2.3", nullptr, "1.23", "1.23"},
      {"--1", nullptr, "-1", "-1"},   {".", nullptr, ".", "0"},          {"12a", nullptr, "12", "12"},
      {"", "+1.5", "+1.5", "+1.5"},   {"7", "1.2.3", "7", "7"},          {"7", "--1", "7", "7"},
      {"-", "5", "-5", "-5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.keys) + " / " + (row.paste ? row.paste : ""));
    ::SetWindowTextA(edit, "");  // shows "0", selected, so the next key replaces it
    // Each row thus starts from the same text and does not inherit the result of the one before.
    EXPECT_EQ("0", Text(edit));
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    Type(edit, row.keys);
    if (row.paste) {
      int start = 0, end = 0;
      ::SendMessageA(edit, EM_SETSEL, 0, -1);
      // Puts the caret after the first character, so "-" and a pasted 5 give -5. With no keys
      // typed the "0" stays selected and the paste replaces it.
      if (*row.keys) ::SendMessageA(edit, EM_SETSEL, 1, 1);
      ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      Paste(edit, row.paste);
      // Text equal to the typed keys marks the rows whose paste must be turned down.
      if (std::string(row.shown) == row.keys) {
        // Refused: text and selection as they were.
        DWORD s2 = 0, e2 = 0;
        ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s2), reinterpret_cast<LPARAM>(&e2));
        EXPECT_EQ(start, static_cast<int>(s2));
        EXPECT_EQ(end, static_cast<int>(e2));
      }
    }
    EXPECT_EQ(row.shown, Text(edit));
    EXPECT_EQ(row.stored, f->m_value);
    // Holds for unfinished input too, as the stored value is never the bare "-" or ".".
    EXPECT_TRUE(rqdRestrictionNumberIsValid(f->m_value));
  }
}

// ---- scripts, help and resizing

TEST_F(RqdFilterForms, ScriptsThroughTheTree) {
  ranking->m_topOn = ranking->m_bottomOn = 1;
  ranking->m_topCount = 10;
  ranking->m_bottomCount = 3;
  ranking->m_mode = 3;
  ranking->m_column = 2;
  ranking->SetRankDimension("Product");
  // Stored with OR, but as the first it is printed without a connector; the next two bring their
  // own OR and AND.
  AddRestriction(0, 6, "1000", 2, 1, "Feb");
  AddRestriction(1, 8, "Mar", 1, 1, "Jan");
  AddRestriction(2, 2, "", 4, 0, "Apr");
  const std::string expected =
      "// Top Restrictions\n<TOP(\"Product\", 10, @DATACOL(2))\n\n"
      "// Bottom Restrictions\n<BOTTOM(\"Product\", 3, @DATACOL(2))\n\n"
      "// Restrictions\n<RESTRICT (@DATACOL(2) > 1000 OR @DATACOL(1) >= @DATACOL(3) AND @DATACOL(4) != #Missing)\n";
  // Only the beginning is compared, so the script may go on after the restrictions.
  EXPECT_EQ(expected, Script().substr(0, expected.size()));
}

TEST_F(RqdFilterForms, HelpAndResizing) {
  ShowRanking();
  struct HelpRow {
    CWnd* form;
    int id;
    DWORD help;
  };
  CRQDFilterNode* node = AddRestriction(0, 3, "1", 1, 0, "Jan");
  ShowRestriction(node);
  // The column combo boxes of both forms share the number 80021, and a spin button has its own
  // number next to its edit's.
  const HelpRow rows[] = {
      {filtering, IDC_RQD_FILTER_LIST, 80019},     {filtering, IDC_RQD_RANK_COLUMN, 80021},
      {filtering, IDC_RQD_RANK_TOP, 80023},        {filtering, IDC_RQD_RANK_TOP_SPIN, 80024},
      {filtering, IDC_RQD_RANK_BOTTOM_COUNT, 80026}, {filtering, IDC_RQD_RANK_DIMENSION, 80027},
      {restriction, IDC_RQD_FILTER_OPERATOR, 80028}, {restriction, IDC_RQD_FILTER_KIND_VALUE, 80029},
      {restriction, IDC_RQD_FILTER_COMPARED, 80030}, {restriction, IDC_RQD_FILTER_KIND_MISSING, 80031},
      {restriction, IDC_RQD_FILTER_OR, 80049},       {restriction, IDC_RQD_FILTER_COLUMN, 80021},
  };
  for (const HelpRow& row : rows) {
    frame->help.clear();
    // The context id is sent as 0, so the number the frame records must have been filled in by the
    // form.
    HELPINFO info = {sizeof info, HELPINFO_WINDOW, row.id, Item(row.form, row.id), 0, {0, 0}};
    ::SendMessageA(row.form->m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_EQ(1u, frame->help.size()) << row.id;
    EXPECT_EQ(row.help, frame->help[0]) << row.id;
  }

  // Only width and height are used, so it does not matter that the rectangle is in screen
  // coordinates.
  auto size = [](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  };
  const SIZE list = size(Item(filtering, IDC_RQD_FILTER_LIST)), combo = size(Item(filtering, IDC_RQD_RANK_COLUMN));
  const SIZE tested = size(Item(restriction, IDC_RQD_FILTER_COMPARED));
  ::SetWindowPos(filtering->m_hWnd, nullptr, 0, 0, 620, 580, SWP_NOMOVE | SWP_NOZORDER);
  ::SetWindowPos(restriction->m_hWnd, nullptr, 0, 0, 620, 580, SWP_NOMOVE | SWP_NOZORDER);
  // The form grows from 580 to 620 and from 550 to 580; the list takes up both the 40 and the 30.
  EXPECT_EQ(list.cx + 40, size(Item(filtering, IDC_RQD_FILTER_LIST)).cx);
  EXPECT_EQ(list.cy + 30, size(Item(filtering, IDC_RQD_FILTER_LIST)).cy);
  EXPECT_EQ(combo.cx + 40, size(Item(filtering, IDC_RQD_RANK_COLUMN)).cx);
  // A combo box follows the width only.
  EXPECT_EQ(combo.cy, size(Item(filtering, IDC_RQD_RANK_COLUMN)).cy);
  EXPECT_EQ(tested.cx + 40, size(Item(restriction, IDC_RQD_FILTER_COMPARED)).cx);
}

}  // namespace
