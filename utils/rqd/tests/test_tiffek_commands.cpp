// The navigation tree's commands on a tree the test builds under a recording host: the save
// question, the checks before Apply Query and the script the host gets, Save Query telling
// the host, closing books with changed queries, reordering, level moves and deletion of
// rules, member filters, restrictions and sort rules with the menus they leave, the Delete
// key and help by node.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "gui_test.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_messages.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_latestperiod.h"
#include "rqd_rulestree.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

// The one module object of the process, built on the first call and handed out by reference, so
// callers share its state.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

// The host: every call recorded; scripts copied and their blocks freed, as a host must.
class Host : public ISSGridSource, public ISSGridSource2 {
 public:
  // Calls in the order they came, each as its name with those arguments a test compares. Building
  // the tree may add to it, so a test that compares the entire list clears it just before the
  // command.
  std::vector<std::string> calls;
  std::vector<std::string> scripts;
  // Cleared, it makes QueryInterface refuse ISSGridSource2, and the tree then faces a host that
  // knows only the first interface.
  bool source2 = true;
  long context = 5;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    // Each interface is a separate base with its own vtable, so the casts pick the right one.
    // IUnknown is answered through ISSGridSource, which gives the object a single identity.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISSGridSource)) *ppv = static_cast<ISSGridSource*>(this);
    else if (source2 && IsEqualIID(riid, IID_ISSGridSource2)) *ppv = static_cast<ISSGridSource2*>(this);
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  // The count is fixed because the host is a plain member of the fixture: releasing it must not
  // destroy it, and it lives on until after TearDown.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateWorkbook() override { return Rec("CreateWorkbook"); }
  STDMETHODIMP CreateWorksheet(LPSTR book) override { return Rec("CreateWorksheet " + std::string(book)); }
  STDMETHODIMP RequestApplyQuery(ISSSheet*) override { return Rec("RequestApplyQuery"); }
  STDMETHODIMP RequestAvailableFlags(long) override { return Rec("RequestAvailableFlags"); }
  // The script comes as a global memory handle in an integer. The text has to be copied between
  // lock and unlock, and the block belongs to the host, which frees it; keeping the pointer
  // instead would leave it dangling.
  STDMETHODIMP RequestApplyQuery2(LPSTR name, LONG_PTR script) override {
    HGLOBAL block = reinterpret_cast<HGLOBAL>(script);
    scripts.push_back(static_cast<const char*>(GlobalLock(block)));
    GlobalUnlock(block);
    GlobalFree(block);
    return Rec("RequestApplyQuery2 " + std::string(name));
  }
  // Answers Sheet2 whatever is selected in the tree. A command run on Sheet1 that follows the
  // active sheet must therefore move the selection, which makes the effect visible.
  STDMETHODIMP RequestActiveSheetName(LPSTR name, long) override {
    strcpy(name, "Sheet2");
    return Rec("RequestActiveSheetName");
  }
  STDMETHODIMP RequestSheetContext(LPSTR name, long force, long* out) override {
    *out = context;
    return Rec("RequestSheetContext " + std::string(name) + " " + std::to_string(force));
  }
  STDMETHODIMP RequestRetrieve(LPSTR name, long force) override {
    return Rec("RequestRetrieve " + std::string(name) + " " + std::to_string(force));
  }
  STDMETHODIMP RequestConnect(LPSTR name) override { return Rec("RequestConnect " + std::string(name)); }
  STDMETHODIMP RequestDisconnect(LPSTR name) override { return Rec("RequestDisconnect " + std::string(name)); }
  STDMETHODIMP RequestTutorialCommand(LPSTR, long) override { return Rec("RequestTutorialCommand"); }
  STDMETHODIMP CallWindowClose(long*) override { return Rec("CallWindowClose"); }
  // Joins the six arguments with spaces into one line. The strings are read up to their
  // terminator, so the caller has to pass a terminated copy even when its own field is filled to
  // the last byte.
  STDMETHODIMP CallQuerySave(LPSTR sheet, long type, LPSTR server, LPSTR app, LPSTR db, LPSTR name) override {
    return Rec("CallQuerySave " + std::string(sheet) + " " + std::to_string(type) + " " + server + " " + app + " " +
               db + " " + name);
  }

 private:
  // Answers S_OK for each call it records, so the tests see a host that accepts what it is asked.
  HRESULT Rec(const std::string& call) {
    calls.push_back(call);
    return S_OK;
  }
};

// The frame a tree sits in: it hands out the message manager and records help requests.
class TestFrame : public CFrameWnd {
 public:
  // Borrowed: SetUp creates the manager and TearDown deletes it through this pointer, before the
  // frame.
  CRQDMessageManager* manager = nullptr;
  std::vector<DWORD> help;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The request goes up as a notification and the answer comes back in the same structure. The
    // code is compared first because lParam points to a request block for this code only; other
    // notifications go on to CFrameWnd.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == RQD_NOTIFY_MESSAGE_MANAGER) {
      reinterpret_cast<RQDManagerRequest*>(lParam)->manager = manager;
      return 0;
    }
    // Help is recorded and not passed on, so the context id that the tree chose can be compared
    // and no help window opens.
    if (message == WM_HELP) {
      help.push_back(static_cast<DWORD>(reinterpret_cast<HELPINFO*>(lParam)->dwContextId));
      return TRUE;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// The tree's own boxes: recorded, answered from a queue (OK when it is empty).
std::vector<std::string> g_boxes;
// Taken from the front, one for each box shown. A box that is not shown leaves its answer behind,
// so tests assign the whole queue afresh.
std::vector<int> g_answers;
// The box type becomes a suffix of the text, so one string comparison checks both. MB_TYPEMASK
// drops icon and default-button bits: MB_YESNO with an icon still gives " [yes/no]", and a plain
// OK box gets no suffix.
int RecordBox(const char* text, UINT type) {
  g_boxes.push_back(std::string(text) + ((type & MB_TYPEMASK) == MB_YESNOCANCEL ? " [yes/no/cancel]"
                                         : (type & MB_TYPEMASK) == MB_YESNO      ? " [yes/no]"
                                                                                  : ""));
  // A plain notice needs no queued answer. A failed save shows two boxes, but a test queues only
  // the answer to the question; the failure notice gets IDOK from here.
  if (g_answers.empty()) return IDOK;
  int answer = g_answers.front();
  g_answers.erase(g_answers.begin());
  return answer;
}

// The query files: what was asked of them, and what a save answers.
std::vector<std::string> g_files;
// Answer of both save and save as. RQD_SAVE_DONE and RQD_SAVE_CANCELLED have their own outcomes;
// the tests use 2 and 3 as failures.
int g_saveResult = RQD_SAVE_DONE;
int RecordSave(CRQDWorksheetNode* sheet) {
  g_files.push_back("save " + std::string(sheet->m_name));
  return g_saveResult;
}
int RecordSaveAs(CRQDWorksheetNode* sheet) {
  g_files.push_back("save as " + std::string(sheet->m_name));
  return g_saveResult;
}
// Answers 0 whatever g_saveResult holds. The expected lists show when it is reached: "script
// Sheet1" follows "save Sheet1" only if the save answered RQD_SAVE_DONE.
int RecordScript(CRQDWorksheetNode* sheet) {
  g_files.push_back("script " + std::string(sheet->m_name));
  return 0;
}
void RecordClose(CRQDWorksheetNode* sheet) { g_files.push_back("close " + std::string(sheet->m_name)); }

// Builds a fresh tree for each test: spreadsheet Sp, Book1, and in it Sheet1 with dimensions,
// ranking and sort nodes and Sheet2 with nothing below it. The helpers add nodes under Sheet1, run
// commands on a selected item and read the result back as text. SetUp redirects the global hooks
// for files, boxes and designer to the recorders, so the tests depend on its resets and cannot run
// side by side in one process.
class RqdCommands : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // Loaded as data, the DLL runs no code and serves only its strings, menus and dialogs. One
    // handle is shared by the tests of the suite.
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
  }
  static void TearDownTestSuite() {
    // The framework has to let go of the handle before the library is freed, or a later resource
    // lookup would use an unloaded module.
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
  }
  static HMODULE library;

  void SetUp() override {
    ASSERT_NE(nullptr, library);
    InitCommonControls();
    g_boxes.clear();
    g_answers.clear();
    g_files.clear();
    g_saveResult = RQD_SAVE_DONE;
    // The whole table is copied before four entries are replaced, so TearDown can put it back in
    // one assignment.
    savedFiles = g_rqdQueryFiles;
    g_rqdQueryFiles.save = RecordSave;
    g_rqdQueryFiles.saveAs = RecordSaveAs;
    g_rqdQueryFiles.saveScript = RecordScript;
    g_rqdQueryFiles.close = RecordClose;
    g_rqdTreeMessage = RecordBox;
    designer = new GridDesignerObject;
    g_rqdDesigner = designer;
    // A key of the tests' own, handed to the message manager so that its settings stay apart from
    // those of an installed program.
    RegCreateKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerCommands", &key);
    frame = new TestFrame;
    // The fixture owns the frame: TearDown destroys the window and then deletes the object, so the
    // object must not delete itself along with its window.
    frame->m_bAutoDelete = FALSE;
    frame->manager = new CRQDMessageManager(library, RQD_MESSAGES_RESOURCE, key);
    // No questions unless a test switches one on.
    for (CRQDMessage* m : frame->manager->m_messages) m->m_enabled = 0;
    RECT rect = {0, 0, 400, 600};
    ASSERT_TRUE(frame->Create(nullptr, "commands", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect));
    tree = new CRQDTreeView;
    ASSERT_TRUE(tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1));
    tree->OnFrameCreated();
    // The tree is built from the top down because each step needs its parent: the books go under
    // the spreadsheet, and the sheets are added to the book just looked up by name.
    ASSERT_TRUE(tree->InsertSpreadsheet("Sp", &host));
    tree->AddWorkbook("Book1");
    book = tree->FindWorkbook("Book1");
    tree->AddWorksheet(&book->m_book, "Sheet1");
    tree->AddWorksheet(&book->m_book, "Sheet2");
    // Borrowed pointers, looked up once. A test that closes Book1 must not use them, or nodes
    // below them, afterwards.
    sheet = tree->FindWorksheet("Sheet1");
    other = tree->FindWorksheet("Sheet2");
    dimensions = Insert(new CRQDDimensionsNode, sheet);
    // One header for each location, in this fixed order and under Sheet1 only. Dimension() later
    // picks among them by location, so dimensions made with it belong to Sheet1.
    for (long location : {RQD_LOCATION_PAGE, RQD_LOCATION_ROW, RQD_LOCATION_COLUMN, RQD_LOCATION_AVAILABLE})
      headers.push_back(Insert(new CRQDDimHeaderNode(location), dimensions));
    ranking = Insert(new CRQDFiltHeaderNode, sheet);
    ranking->SetHeader(new CRQDFiltHeader, true);
    sort = Insert(new CRQDSortNode, sheet);
  }
  void TearDown() override {
    ::DestroyWindow(frame->m_hWnd);
    // The window has gone by now, while manager, designer and host still existed to answer
    // messages sent during its destruction. The manager goes before the frame because it is
    // reached through it.
    delete frame->manager;
    delete frame;
    RegCloseKey(key);
    // The subkey goes first because RegDeleteKeyA refuses a key that still has subkeys.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerCommands\\ConfirmationMessages");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerCommands");
    // The global is cleared before the object is deleted, so it never points to a freed designer.
    g_rqdDesigner = nullptr;
    delete designer;
    g_rqdQueryFiles = savedFiles;
  }

  // Appends the node under its parent, so the order of calls is the order of siblings that the
  // expected strings rely on. The name is set before insertion, and the typed pointer comes back
  // so that a node can be made and kept in one expression.
  template <class T>
  T* Insert(T* node, CRQDNode* parent, const char* name = nullptr) {
    if (name) node->m_name = name;
    tree->InsertNode(node, parent->m_treeItem, TVI_LAST);
    return node;
  }
  // Puts the dimension under the header of its location. The location must be one of the four
  // built in SetUp: for another one header stays null, and Insert reads its parent.
  CRQDDimItemNode* Dimension(const char* name, long location) {
    CRQDNode* header = nullptr;
    for (CRQDNode* h : headers)
      if (static_cast<CRQDDimHeaderNode*>(h)->m_location == location) header = h;
    CRQDDimItemNode* item = Insert(new CRQDDimItemNode(name), header);
    item->SetLocation(location);
    return item;
  }
  // Gives the node, the rule's name and its display text the same string, so FindItem and Children
  // see that name whichever of them the item shows.
  CRQDRuleNode* Rule(CRQDNode* item, const char* name) {
    CRQDRuleNode* node = Insert(new CRQDRuleNode, item, name);
    CRQDRule* rule = new CRQDRule;
    rule->m_kind = 1;
    rule->m_relation = 1;
    rule->m_name = name;
    rule->m_display = name;
    node->SetRule(rule, true);
    // The node got its item at insertion, before it had a rule. Setting the same item again after
    // SetRule lets the rule object learn it too; commands that start from the rule depend on this
    // link.
    node->SetTreeItem(node->m_treeItem);
    return node;
  }
  // The parent may be a rule or another member filter, which is how the tests build nested levels.
  CRQDSubsetNode* Subset(CRQDNode* parent, const char* name) {
    CRQDSubsetNode* node = Insert(new CRQDSubsetNode, parent, name);
    node->SetSubset(new CRQDSubset, true);
    return node;
  }
  // A restriction shown by its name wherever it stands.
  class NamedFilter : public CRQDFilter {
   public:
    // A copy must stay a NamedFilter. Copied as a plain CRQDFilter it would lose the override
    // below, and its text would no longer be the bare name.
    CRQDFilter* Clone() const override { return new NamedFilter(*this); }
    const std::string& GetDisplayText(bool, const RqdFilterWords&) override { return m_display; }
  };
  CRQDFilterNode* Filter(const char* name) {
    CRQDFilterNode* node = Insert(new CRQDFilterNode, ranking, name);
    node->SetFilter(new NamedFilter, true);
    // Get() reaches the filter that the node holds after SetFilter, so the text is set on the one
    // that will be shown.
    node->m_filter.Get()->m_display = name;
    return node;
  }
  // The item texts below a node, nested filters in brackets.
  std::string Children(CRQDNode* node) { return Children(node->m_treeItem); }
  // A with children A1 and B, followed by C, reads "A[A1 B] C". Brackets appear as soon as there
  // is a child, even one without text, which gives "C[]". An item without text still gets its
  // separating space, unless nothing has been written before it.
  std::string Children(HTREEITEM item) {
    std::string out;
    CTreeCtrl& t = tree->GetTreeCtrl();
    for (HTREEITEM i = t.GetChildItem(item); i; i = t.GetNextSiblingItem(i)) {
      if (!out.empty()) out += " ";
      out += std::string(t.GetItemText(i));
      if (t.GetChildItem(i)) out += "[" + Children(i) + "]";
    }
    return out;
  }
  // Searches depth first: an item, then its children, then its next sibling. It covers the
  // siblings after the starting item as well as what lies below it, and the first match wins, so
  // tests give their items distinct texts. A null start finds nothing.
  HTREEITEM FindItem(HTREEITEM from, const std::string& text) {
    CTreeCtrl& t = tree->GetTreeCtrl();
    for (HTREEITEM i = from; i; i = t.GetNextSiblingItem(i)) {
      if (std::string(t.GetItemText(i)) == text) return i;
      if (HTREEITEM found = FindItem(t.GetChildItem(i), text)) return found;
    }
    return nullptr;
  }
  // Selects the item of that text and runs the command on it.
  void Command(const std::string& text, UINT id) {
    // Commands act on the selection, so the item is looked up from the root and selected first. A
    // failed assertion leaves only this helper; the test that called it goes on.
    HTREEITEM item = FindItem(tree->GetTreeCtrl().GetRootItem(), text);
    ASSERT_NE(nullptr, item) << text;
    tree->GetTreeCtrl().SelectItem(item);
    EXPECT_TRUE(tree->OnTreeCommand(id)) << id;
  }
  void Command(CRQDNode* node, UINT id) {
    tree->GetTreeCtrl().SelectItem(node->m_treeItem);
    EXPECT_TRUE(tree->OnTreeCommand(id)) << id;
  }
  // Whether the node's menu shows the command enabled, as its context menu would.
  bool Enabled(const std::string& text, UINT command) {
    return Enabled(tree->NodeOf(FindItem(tree->GetTreeCtrl().GetRootItem(), text)), command);
  }
  bool Enabled(CRQDNode* node, UINT command) {
    // A null node counts as disabled.
    if (!node) return false;
    // Loaded anew for each question, so greying from an earlier one cannot linger. A menu resource
    // is a bar, and the commands are in its first popup; UpdateMenu sets their state for this
    // node.
    HMENU menu = LoadMenuA(library, MAKEINTRESOURCEA(node->m_menu));
    HMENU popup = GetSubMenu(menu, 0);
    node->UpdateMenu(popup);
    // For a command the popup lacks, GetMenuState returns -1, with every bit set, so a missing
    // command also counts as disabled.
    bool enabled = !(GetMenuState(popup, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    DestroyMenu(menu);
    return enabled;
  }
  // Sets two of the conditions of the save question: it is asked only for a changed query that has
  // a display name.
  void Named(CRQDWorksheetNode* s, const char* display, BOOL modified) {
    strcpy(s->m_displayName, display);
    s->m_modified = modified;
  }

  Host host;
  GridDesignerObject* designer = nullptr;
  HKEY key = nullptr;
  RqdQueryFileCalls savedFiles = {};
  TestFrame* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CRQDWorkbookNode* book = nullptr;
  CRQDWorksheetNode* sheet = nullptr;
  CRQDWorksheetNode* other = nullptr;
  CRQDDimensionsNode* dimensions = nullptr;
  std::vector<CRQDNode*> headers;
  CRQDFiltHeaderNode* ranking = nullptr;
  CRQDSortNode* sort = nullptr;
};

HMODULE RqdCommands::library = nullptr;

// Expected texts come from the same resources that the tree reads, so rewording a string breaks no
// test. The buffer starts zeroed, so an id that is not found gives an empty string.
std::string Loaded(UINT id) {
  char text[512] = {};
  LoadStringA(RqdCommands::library, id, text, sizeof text);
  return text;
}

// The resource text is the format and must take exactly one string argument. A result longer than
// 511 characters is cut to fit.
std::string Formatted(UINT id, const char* name) {
  char text[512];
  snprintf(text, sizeof text, Loaded(id).c_str(), name);
  return text;
}

// ---- the save question

TEST_F(RqdCommands, TheSaveQuestionGoesOnOrStops) {
  const std::string question = Formatted(IDS_RQD_SAVE_CHANGES, "C:\\q\\Sales.vkt");
  const std::string failed = Formatted(IDS_RQD_SAVE_FAILED, "C:\\q\\Sales.vkt");
  // Each row gives the query's state, the queued answer and the save's result, then what should
  // follow. An answer of 0 stands in rows where no box may appear. A save result of 3 is neither
  // done nor cancelled: with Cancel on offer it stops the caller, without it the caller goes on
  // after the notice.
  const struct {
    const char* what;
    BOOL modified;
    long apiStatus;
    const char* display;
    BOOL withCancel;
    int answer;
    int saved;
    BOOL goesOn;
    std::vector<std::string> boxes;
    std::vector<std::string> files;
  } rows[] = {
      {"unchanged: not asked", FALSE, 0, "C:\\q\\Sales.vkt", TRUE, 0, 0, TRUE, {}, {}},
      {"host's API status unknown: not asked", TRUE, 1, "C:\\q\\Sales.vkt", TRUE, 0, 0, TRUE, {}, {}},
      {"no display name: not asked", TRUE, 0, "", TRUE, 0, 0, TRUE, {}, {}},
      {"No goes on unsaved", TRUE, 0, "C:\\q\\Sales.vkt", TRUE, IDNO, 0, TRUE, {question + " [yes/no/cancel]"}, {}},
      {"Cancel stops", TRUE, 0, "C:\\q\\Sales.vkt", TRUE, IDCANCEL, 0, FALSE, {question + " [yes/no/cancel]"}, {}},
      {"Yes saves query and script", TRUE, 0, "C:\\q\\Sales.vkt", TRUE, IDYES, RQD_SAVE_DONE, TRUE,
       {question + " [yes/no/cancel]"}, {"save Sheet1", "script Sheet1"}},
      {"Yes, save cancelled: as Cancel", TRUE, 0, "C:\\q\\Sales.vkt", TRUE, IDYES, RQD_SAVE_CANCELLED, FALSE,
       {question + " [yes/no/cancel]"}, {"save Sheet1"}},
      {"Yes, save failed: shown, as Cancel", TRUE, 0, "C:\\q\\Sales.vkt", TRUE, IDYES, 3, FALSE,
       {question + " [yes/no/cancel]", failed}, {"save Sheet1"}},
      {"without Cancel, save failed: shown, goes on", TRUE, 0, "C:\\q\\Sales.vkt", FALSE, IDYES, 3, TRUE,
       {question + " [yes/no]", failed}, {"save Sheet1"}},
      {"without Cancel, No", TRUE, 0, "C:\\q\\Sales.vkt", FALSE, IDNO, 0, TRUE, {question + " [yes/no]"}, {}},
  };
  for (const auto& r : rows) {
    g_boxes.clear();
    g_files.clear();
    // Assigned for each row, since a row that shows no box leaves its answer in the queue and the
    // next row would otherwise take it.
    g_answers = {r.answer};
    g_saveResult = r.saved;
    designer->m_apiStatusUnknown = r.apiStatus;
    Named(sheet, r.display, r.modified);
    EXPECT_EQ(r.goesOn, tree->AskSaveQuery(sheet, r.withCancel)) << r.what;
    EXPECT_EQ(r.boxes, g_boxes) << r.what;
    EXPECT_EQ(r.files, g_files) << r.what;
  }
  // Without the composer object nothing is asked.
  g_boxes.clear();
  // The other conditions for asking are met here, so the missing designer is the only reason for
  // silence. The fixture keeps its own pointer, so TearDown still deletes the object.
  Named(sheet, "Q", TRUE);
  designer->m_apiStatusUnknown = 0;
  g_rqdDesigner = nullptr;
  EXPECT_TRUE(tree->AskSaveQuery(sheet, TRUE));
  EXPECT_TRUE(g_boxes.empty());
}

// Closing the composer asks sheet by sheet in tree order and stops at the first Cancel.
TEST_F(RqdCommands, ClosingAsksEachChangedQueryUntilACancel) {
  Named(sheet, "First", TRUE);
  Named(other, "Second", TRUE);
  g_answers = {IDNO, IDNO};
  EXPECT_TRUE(tree->AskSaveQueries());
  EXPECT_EQ(2u, g_boxes.size());
  g_boxes.clear();
  // Both queries are still changed. If the walk went on after Cancel, Sheet2's question would be
  // recorded as a second box, answered IDOK by the empty queue.
  g_answers = {IDCANCEL};
  EXPECT_FALSE(tree->AskSaveQueries());
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_NE(std::string::npos, g_boxes[0].find("First"));
}

// A query whose save fails is kept when the user may still cancel (Close Query), and is
// closed with the failure shown when the host closes its sheet or book.
TEST_F(RqdCommands, ClosingQueriesWithAFailedSave) {
  // The dimension is the witness: if Close Query emptied the sheet after the failed save, Year
  // would be gone from the text below.
  Dimension("Year", RQD_LOCATION_ROW);
  Named(sheet, "Q", TRUE);
  g_saveResult = 3;
  g_answers = {IDYES};
  Command("Sheet1", RQD_CMD_CLOSE_QUERY);
  EXPECT_EQ(2u, g_boxes.size()) << "question and failure";
  EXPECT_NE(std::string::npos, Children(sheet).find("Year")) << "the query stays";
  EXPECT_EQ((std::vector<std::string>{"save Sheet1"}), g_files);

  g_boxes.clear();
  g_files.clear();
  // With Sheet2 unchanged, closing the book asks only about Sheet1, which is still changed because
  // its save failed. Sheet2 is closed all the same, as the last entry of the file list shows.
  Named(other, "Other", FALSE);
  g_answers = {IDYES};
  tree->CloseWorkbook("Book1");
  ASSERT_EQ(2u, g_boxes.size());
  EXPECT_NE(std::string::npos, g_boxes[0].find("[yes/no]"));
  EXPECT_EQ(Formatted(IDS_RQD_SAVE_FAILED, "Q"), g_boxes[1]);
  // The save is tried before the sheet is closed, no script is written after a failed save, and
  // the failure does not keep the book open.
  EXPECT_EQ((std::vector<std::string>{"save Sheet1", "close Sheet1", "close Sheet2"}), g_files);
  EXPECT_EQ(nullptr, tree->FindWorkbook("Book1"));
}

// ---- Apply Query, Apply All, Save Query

TEST_F(RqdCommands, ApplyQueryChecksThenHandsTheHostTheScript) {
  // No column dimension: 213, nothing sent.
  Rule(Dimension("Product", RQD_LOCATION_ROW), "Juice");
  Command("Sheet1", RQD_CMD_APPLY);
  EXPECT_EQ((std::vector<std::string>{Loaded(IDS_RQD_NEED_ROW_AND_COLUMN)}), g_boxes);
  EXPECT_TRUE(host.scripts.empty());

  // Completes the missing column. Market gets no rule, so the script names it in its PAGE line and
  // leaves its member section empty.
  Rule(Dimension("Year", RQD_LOCATION_COLUMN), "Qtr1");
  Dimension("Market", RQD_LOCATION_PAGE);
  // Ranking counts outside 1..8000: 352 and the ranking's header selected.
  const struct {
    // A count matters only while its switch is on. In {0, 9, 1, 8001} the top part is off and the
    // bottom count refuses the query; {1, 8000, 1, 1} accepts both ends of the range; in the last
    // row zero counts pass because both parts are off.
    uint32_t topOn, top, bottomOn, bottom;
    bool refused;
  } counts[] = {{1, 0, 0, 0, true}, {1, 8001, 0, 0, true}, {0, 0, 1, 0, true}, {0, 9, 1, 8001, true},
                {1, 8000, 1, 1, false}, {0, 0, 0, 0, false}};
  for (const auto& c : counts) {
    g_boxes.clear();
    host.scripts.clear();
    CRQDFiltHeader* h = ranking->m_header.Get();
    h->m_topOn = c.topOn, h->m_topCount = c.top, h->m_bottomOn = c.bottomOn, h->m_bottomCount = c.bottom;
    Command("Sheet1", RQD_CMD_APPLY);
    if (c.refused) {
      EXPECT_EQ((std::vector<std::string>{Loaded(IDS_RQD_RANK_COUNT)}), g_boxes) << c.top << " " << c.bottom;
      // The refused command moves the selection from Sheet1 to the ranking header, where the count
      // can be corrected.
      EXPECT_EQ(ranking->m_treeItem, tree->GetTreeCtrl().GetSelectedItem());
      EXPECT_TRUE(host.scripts.empty());
    } else {
      EXPECT_TRUE(g_boxes.empty()) << c.top << " " << c.bottom;
      ASSERT_EQ(1u, host.scripts.size());
    }
  }
  const char* want =
      "// This Report Script was generated by the Qorvane Fennlow\n\n\n"
      "<SETUP { TabDelimit } { decimal 13 } { IndentGen -5 } <ACCON <SYM <QUOTE <END\n\n"
      "<PAGE(\"Market\")\n<COLUMN(\"Year\")\n<ROW(\"Product\")\n\n"
      "// Page Members\n\n"
      "// Column Members\n\n// Selection rules and output options for dimension: Year\n{OUTMBRNAMES}\n"
      "<Link (<DESC(\"Qtr1\"))\n"
      "// Row Members\n\n// Selection rules and output options for dimension: Product\n{OUTMBRNAMES}\n"
      "<Link (<DESC(\"Juice\"))\n!\n\n// End of Report";
  // This script is from the last row of counts, with both ranking parts off, which is why it holds
  // no ranking lines.
  EXPECT_EQ(want, host.scripts.back());
  EXPECT_EQ("RequestApplyQuery2 Sheet1", host.calls.back());
}

// Apply All sends one script per sheet with a query, unchecked; Retrieve All asks for each
// sheet without log-in.
TEST_F(RqdCommands, ApplyAllAndRetrieveAllGoSheetBySheet) {
  Dimension("Product", RQD_LOCATION_ROW);  // no column dimension: still sent
  CRQDWorksheetNode* third = static_cast<CRQDWorksheetNode*>(nullptr);
  tree->AddWorksheet(&book->m_book, "Sheet3");
  third = tree->FindWorksheet("Sheet3");
  // Sheet3 gets an empty dimensions node, and that alone makes Apply All send it a script. Sheet2
  // has no such node and is passed over, though Retrieve All still includes it.
  Insert(new CRQDDimensionsNode, third);
  host.calls.clear();
  Command("Book1", RQD_CMD_APPLY_ALL);
  EXPECT_EQ((std::vector<std::string>{"RequestApplyQuery2 Sheet1", "RequestApplyQuery2 Sheet3"}), host.calls);
  EXPECT_TRUE(g_boxes.empty());
  host.calls.clear();
  Command("Book1", RQD_CMD_RETRIEVE_ALL);
  EXPECT_EQ((std::vector<std::string>{"RequestRetrieve Sheet1 0", "RequestRetrieve Sheet2 0",
                                      "RequestRetrieve Sheet3 0"}),
            host.calls);
}

// The host hears of every Save Query, saved or not, and of no Save As.
TEST_F(RqdCommands, SaveQueryAlwaysTellsTheHostSaveAsNever) {
  sheet->m_location.objectType = RQD_OBJECT_QUERY;
  strcpy(sheet->m_location.server, "srv");
  strcpy(sheet->m_location.application, "Retail");
  strcpy(sheet->m_location.database, "Brews");
  // The name has no terminator left in its field. The host must still receive exactly these 256
  // characters, so the tree has to end the string itself before the call.
  memset(sheet->m_location.name, 'n', sizeof sheet->m_location.name);  // fills its field
  const std::string told = "CallQuerySave Sheet1 268435456 srv Retail Brews " + std::string(256, 'n');
  const struct {
    const char* what;
    int saved;
    std::vector<std::string> files;
  } rows[] = {{"saved", RQD_SAVE_DONE, {"save Sheet1", "script Sheet1"}},
              {"cancelled", RQD_SAVE_CANCELLED, {"save Sheet1"}},
              {"failed", 2, {"save Sheet1"}}};
  for (const auto& r : rows) {
    host.calls.clear();
    g_files.clear();
    g_saveResult = r.saved;
    // Run on the dimensions node and not on the sheet: the command finds the sheet above the
    // selection.
    Command(dimensions, RQD_CMD_SAVE);
    EXPECT_EQ(r.files, g_files) << r.what;
    // The calls are the same in the three rows: the sheet context is asked for without force, then
    // the host is told, even after a cancelled or failed save.
    EXPECT_EQ((std::vector<std::string>{"RequestSheetContext Sheet1 0", told}), host.calls) << r.what;
  }
  host.calls.clear();
  g_saveResult = RQD_SAVE_DONE;
  Command("Sheet1", RQD_CMD_SAVE_AS);
  EXPECT_EQ((std::vector<std::string>{"RequestSheetContext Sheet1 0"}), host.calls);
  // A host without the second interface is not told.
  host.source2 = false;
  host.calls.clear();
  Command("Sheet1", RQD_CMD_SAVE);
  EXPECT_EQ((std::vector<std::string>{"RequestSheetContext Sheet1 0"}), host.calls);
}

// Runs each command on Sheet1 and compares the full list of calls, so an additional call fails as
// well. Retrieve on one sheet passes 1 where Retrieve All passes 0, and Connect is followed by a
// forced context request. The new worksheet goes to the book above the selected sheet.
TEST_F(RqdCommands, HostCallsOfTheSheetCommands) {
  const struct {
    UINT id;
    std::vector<std::string> calls;
  } rows[] = {
      {RQD_CMD_RETRIEVE, {"RequestRetrieve Sheet1 1"}},
      {RQD_CMD_CONNECT, {"RequestConnect Sheet1", "RequestSheetContext Sheet1 1"}},
      {RQD_CMD_DISCONNECT, {"RequestDisconnect Sheet1"}},
      {RQD_CMD_NEW_WORKSHEET, {"CreateWorksheet Book1", "RequestActiveSheetName"}},
      {RQD_CMD_NEW_WORKBOOK, {"CreateWorkbook", "RequestActiveSheetName"}},
      {RQD_CMD_SELECT_ACTIVE, {"RequestActiveSheetName"}},
  };
  for (const auto& r : rows) {
    host.calls.clear();
    Command("Sheet1", r.id);
    EXPECT_EQ(r.calls, host.calls) << r.id;
  }
  // The active sheet the host names is selected (its book after New Workbook).
  EXPECT_EQ(other->m_treeItem, tree->GetTreeCtrl().GetSelectedItem());
  // The host again names Sheet2, but after this command the book that holds it is selected and not
  // the sheet.
  Command("Sheet1", RQD_CMD_NEW_WORKBOOK);
  EXPECT_EQ(book->m_treeItem, tree->GetTreeCtrl().GetSelectedItem());
}

// ---- ordering and deleting

TEST_F(RqdCommands, RulesUpDownAndDeleteWithTheirMenus) {
  CRQDDimItemNode* product = Dimension("Product", RQD_LOCATION_ROW);
  for (const char* r : {"R1", "R2", "R3"}) Rule(product, r);
  EXPECT_FALSE(Enabled("R1", RQD_CMD_RULE_UP));
  EXPECT_TRUE(Enabled("R1", RQD_CMD_RULE_DOWN));
  Command("R1", RQD_CMD_RULE_DOWN);
  EXPECT_EQ("R2 R1 R3", Children(product));
  EXPECT_TRUE(Enabled("R1", RQD_CMD_RULE_UP));
  EXPECT_FALSE(Enabled("R2", RQD_CMD_RULE_UP));
  Command("R3", RQD_CMD_RULE_UP);
  EXPECT_EQ("R2 R3 R1", Children(product));
  EXPECT_FALSE(Enabled("R1", RQD_CMD_RULE_DOWN));
  // The menu greys this command for the first rule, but it can still arrive. It then counts as
  // handled, as Command() expects, and moves nothing.
  Command("R2", RQD_CMD_RULE_UP);  // first already
  EXPECT_EQ("R2 R3 R1", Children(product));
  EXPECT_TRUE(sheet->m_modified) << "a reorder changes the query";
  // The rule's model object keeps its own item through the moves.
  CRQDRuleNode* r3 = static_cast<CRQDRuleNode*>(tree->NodeOf(FindItem(product->m_treeItem, "R3")));
  // A tree control cannot move an item, only insert it again elsewhere, so a move changes the
  // handle. Node and rule must both take the new one, or deleting by the rule would use a dead
  // handle.
  EXPECT_EQ(r3->m_treeItem, r3->m_rule.Get()->m_treeItem);
  Command("R3", RQD_CMD_RULE_DELETE);
  EXPECT_EQ("R2 R1", Children(product));
  // The Delete key does the same for what can be deleted, and nothing for the rest.
  tree->GetTreeCtrl().SelectItem(FindItem(product->m_treeItem, "R1"));
  // The message goes straight to the tree's window, without focus or a message loop. The key acts
  // when released.
  SendMessageA(tree->m_hWnd, WM_KEYUP, VK_DELETE, 0);
  EXPECT_EQ("R2", Children(product));
  tree->GetTreeCtrl().SelectItem(product->m_treeItem);
  SendMessageA(tree->m_hWnd, WM_KEYUP, VK_DELETE, 0);
  EXPECT_EQ("R2", Children(product));
}

// Questions 4 (delete a rule) and 7 (a column dimension's rule moves): No keeps everything.
TEST_F(RqdCommands, ConfirmationsBeforeRulesMoveOrGo) {
  // SetUp switched the questions off; here they are on, so that a missing question shows as well
  // as a needless one.
  for (CRQDMessage* m : frame->manager->m_messages) m->m_enabled = 1;
  CRQDDimItemNode* year = Dimension("Year", RQD_LOCATION_COLUMN);
  CRQDDimItemNode* product = Dimension("Product", RQD_LOCATION_ROW);
  for (const char* r : {"C1", "C2"}) Rule(year, r);
  for (const char* r : {"P1", "P2"}) Rule(product, r);
  qortest::DialogWatcher watcher;
  // The press is queued before the command because the question is modal: Command() returns only
  // after the watcher has answered it. These dialogs come from the message manager and do not pass
  // through RecordBox.
  watcher.ThenPress(IDNO);
  Command("C1", RQD_CMD_RULE_DOWN);
  EXPECT_EQ("C1 C2", Children(year));
  watcher.ThenPress(IDYES);
  Command("C1", RQD_CMD_RULE_DOWN);
  EXPECT_EQ("C2 C1", Children(year));
  // A row dimension's rules move without a question.
  Command("P1", RQD_CMD_RULE_DOWN);
  EXPECT_EQ("P2 P1", Children(product));
  watcher.ThenPress(IDNO);
  Command("P1", RQD_CMD_RULE_DELETE);
  EXPECT_EQ("P2 P1", Children(product));
  std::vector<qortest::SeenDialog> seen = watcher.Seen();
  // C1 refused, C1 accepted and P1's deletion refused make three. The move of P1 in between added
  // none.
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(Loaded(1012), seen[0].text);
  EXPECT_EQ(Loaded(1006), seen[2].text);
  // Switched off, the rule goes without asking.
  frame->manager->Find(RQD_MESSAGE_DELETE_RULE)->m_enabled = 0;
  Command("P1", RQD_CMD_RULE_DELETE);
  EXPECT_EQ("P2", Children(product));
  EXPECT_EQ(3u, watcher.Seen().size());
}

TEST_F(RqdCommands, MemberFiltersMoveUpDownAndByLevel) {
  CRQDRuleNode* rule = Rule(Dimension("Product", RQD_LOCATION_ROW), "R");
  CRQDSubsetNode* a = Subset(rule, "A");
  Subset(a, "A1");
  Subset(rule, "B");
  Subset(rule, "C");
  EXPECT_FALSE(Enabled("B", RQD_CMD_SUBSET_PROMOTE)) << "directly under a rule";
  EXPECT_FALSE(Enabled("A", RQD_CMD_SUBSET_DEMOTE)) << "no previous sibling";
  EXPECT_TRUE(Enabled("B", RQD_CMD_SUBSET_DEMOTE));
  // Moving down a level makes the filter the last child of its previous sibling, so B lands behind
  // A1 inside A. Without a previous sibling there is nowhere to go.
  Command("B", RQD_CMD_SUBSET_DEMOTE);
  EXPECT_EQ("A[A1 B] C", Children(rule));
  EXPECT_TRUE(Enabled("B", RQD_CMD_SUBSET_PROMOTE));
  EXPECT_TRUE(Enabled("B", RQD_CMD_SUBSET_UP));
  EXPECT_FALSE(Enabled("B", RQD_CMD_SUBSET_DOWN));
  Command("B", RQD_CMD_SUBSET_UP);
  EXPECT_EQ("A[B A1] C", Children(rule));
  Command("A", RQD_CMD_SUBSET_DEMOTE);  // first: nothing
  EXPECT_EQ("A[B A1] C", Children(rule));
  // Moving up a level places the filter directly after its former parent: A1 leaves A and stands
  // between A and C.
  Command("A1", RQD_CMD_SUBSET_PROMOTE);
  EXPECT_EQ("A[B] A1 C", Children(rule));
  // A filter moved down a level takes the filters below it.
  Command("A", RQD_CMD_SUBSET_DOWN);
  EXPECT_EQ("A1 A[B] C", Children(rule));
  Command("A", RQD_CMD_SUBSET_DEMOTE);
  EXPECT_EQ("A1[A[B]] C", Children(rule));
  // The selection follows the moved filter under its new handle, so a further command acts on the
  // same filter.
  EXPECT_EQ(FindItem(rule->m_treeItem, "A"), tree->GetTreeCtrl().GetSelectedItem());
  // B was inside A and goes with it.
  Command("A", RQD_CMD_SUBSET_DELETE);
  EXPECT_EQ("A1 C", Children(rule));
  // New member filters: under the rule, under a filter (AND), beside it (OR).
  Command("R", RQD_CMD_NEW_SUBSET);
  // The three new filters have no text. One is last under R, one is inside C, and one follows A1
  // directly. The string below is thus A1, an empty text, "C[]" and another empty text, which
  // explains its double and trailing spaces.
  Command("C", RQD_CMD_NEW_SUBSET_AND);
  Command("A1", RQD_CMD_NEW_SUBSET_OR);
  EXPECT_EQ("A1  C[] ", Children(rule));
  CRQDSubsetNode* made = static_cast<CRQDSubsetNode*>(tree->NodeOf(tree->GetTreeCtrl().GetChildItem(
      FindItem(rule->m_treeItem, "C"))));
  ASSERT_NE(nullptr, made);
  // A new member filter takes its dimension and member from the rule above it, here through the
  // filter C that lies between them.
  EXPECT_EQ("Product", made->m_subset.Get()->m_dimension);
  EXPECT_EQ("R", made->m_subset.Get()->m_ruleMember);
}

TEST_F(RqdCommands, RestrictionsAndSortRulesReorderAndGo) {
  Filter("F1");
  Filter("F2");
  Filter("F3");
  // Restrictions have no levels: their promote and demote change nothing.
  for (UINT id : {RQD_CMD_FILTER_PROMOTE, RQD_CMD_FILTER_DEMOTE}) {
    Command("F2", id);
    EXPECT_EQ("F1 F2 F3", Children(ranking)) << id;
  }
  Command("F2", RQD_CMD_FILTER_UP);
  EXPECT_EQ("F2 F1 F3", Children(ranking));
  EXPECT_FALSE(Enabled("F2", RQD_CMD_FILTER_UP));
  EXPECT_TRUE(Enabled("F1", RQD_CMD_FILTER_DOWN));
  Command("F1", RQD_CMD_FILTER_DOWN);
  EXPECT_EQ("F2 F3 F1", Children(ranking));
  Command("F3", RQD_CMD_FILTER_DELETE);
  EXPECT_EQ("F2 F1", Children(ranking));
  EXPECT_TRUE(Enabled(ranking, RQD_CMD_FILTER_DELETE_ALL));
  // Goes through without a dialog because SetUp has switched the questions off.
  Command(ranking, RQD_CMD_FILTER_DELETE_ALL);
  EXPECT_EQ("", Children(ranking));
  EXPECT_FALSE(Enabled(ranking, RQD_CMD_FILTER_DELETE_ALL));

  for (const char* s : {"S1", "S2", "S3"}) Insert(new CRQDSortItemNode, sort, s);
  Command("S3", RQD_CMD_SORT_UP);
  EXPECT_EQ("S1 S3 S2", Children(sort));
  Command("S1", RQD_CMD_SORT_DOWN);
  EXPECT_EQ("S3 S1 S2", Children(sort));
  Command("S1", RQD_CMD_SORT_DELETE);
  EXPECT_EQ("S3 S2", Children(sort));
  // One question for all, asked once: No keeps them all.
  frame->manager->Find(RQD_MESSAGE_DELETE_SORT)->m_enabled = 1;
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDNO);
  Command(sort, RQD_CMD_SORT_DELETE_ALL);
  EXPECT_EQ("S3 S2", Children(sort));
  watcher.ThenPress(IDYES);
  Command(sort, RQD_CMD_SORT_DELETE_ALL);
  EXPECT_EQ("", Children(sort));
  // Two commands gave two questions, although each covered both S3 and S2.
  EXPECT_EQ(2u, watcher.Seen().size());
}

// ---- help by node

TEST_F(RqdCommands, HelpIdsByKindAndOffTheItems) {
  CRQDDimItemNode* product = Dimension("Product", RQD_LOCATION_ROW);
  Rule(product, "R");
  Filter("F");
  Insert(new CRQDSortItemNode, sort, "S");
  const struct {
    const char* text;
    DWORD id;
  } rows[] = {{"Book1", 80034}, {"Sheet1", 80035}, {"Product", 80036}, {"R", 80040}, {"F", 80046}, {"S", 80044}};
  CTreeCtrl& t = tree->GetTreeCtrl();
  for (const auto& r : rows) {
    HTREEITEM item = FindItem(t.GetRootItem(), r.text);
    ASSERT_NE(nullptr, item) << r.text;
    // Opens the parents and scrolls if needed; GetItemRect fails for an item that is not visible.
    t.EnsureVisible(item);
    RECT rect;
    // TRUE asks for the rectangle of the text alone, so its middle lies on the label and a point
    // well to its right lies off the item.
    ASSERT_TRUE(t.GetItemRect(item, &rect, TRUE)) << r.text;
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.MousePos = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // HELPINFO carries screen coordinates, while the item rectangle is in the tree's client
    // coordinates. The node is found from this point: the test never selects the item.
    ClientToScreen(tree->m_hWnd, &info.MousePos);
    frame->help.clear();
    SendMessageA(tree->m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ((std::vector<DWORD>{r.id}), frame->help) << r.text;
    // Right of the text, past the item: the tree's own id.
    info.MousePos = POINT{rect.right + 200, (rect.top + rect.bottom) / 2};
    ClientToScreen(tree->m_hWnd, &info.MousePos);
    frame->help.clear();
    SendMessageA(tree->m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ((std::vector<DWORD>{RQD_TREE_HELP_ID}), frame->help) << r.text;
  }
}

// ---- what the forms call

TEST_F(RqdCommands, FormsAddAndRemoveRulesSortRulesAndRestrictions) {
  CRQDDimItemNode* market = Dimension("Market", RQD_LOCATION_PAGE);
  CRQDDimItemNode* year = Dimension("Year", RQD_LOCATION_ROW);
  year->m_periodToDate = {"Q-T-D", "Y-T-D"};
  // Rules are made on the heap because they are handed over to the tree. The caller keeps a
  // pointer only to look at or remove a rule that is still there.
  auto rule = [](const char* name, uint32_t kind = RQD_RULE_MEMBER) {
    CRQDRule* r = new CRQDRule;
    r->m_kind = kind;
    r->m_name = name;
    r->m_display = name;
    return r;
  };
  // A page dimension holds one rule: the new one replaces the old.
  tree->GetTreeCtrl().SelectItem(market->m_treeItem);
  // AddRule takes its place from the selection, whereas AddRuleTo is given a node and answers 0
  // when that node is null.
  EXPECT_EQ(1, tree->AddRule(rule("East")));
  EXPECT_EQ(1, tree->AddRule(rule("West")));
  EXPECT_EQ("West", Children(market));
  // Other places keep every rule; a latest-period rule gets the first period-to-date member.
  CRQDRule* latest = rule("Latest", RQD_RULE_LATEST);
  EXPECT_EQ(1, tree->AddRuleTo(year, rule("Qtr1")));
  EXPECT_EQ(1, tree->AddRuleTo(year, latest));
  EXPECT_EQ("Qtr1 Latest", Children(year));
  EXPECT_EQ("Q-T-D", latest->m_latest);
  EXPECT_EQ(0, tree->AddRuleTo(nullptr, rule("Nowhere")));
  EXPECT_TRUE(sheet->m_modified);

  // The member preview's query: the rule as a column of its own.
  CRQDQuery query;
  // Year is a row dimension and also holds Latest, yet the query gets Year as a column and only
  // the one rule whose item is passed.
  tree->AddRuleToQuery(FindItem(year->m_treeItem, "Qtr1"), query);
  query.GenerateScript("");
  EXPECT_NE(std::string::npos, query.m_script.find("<COLUMN(\"Year\")")) << query.m_script;
  EXPECT_NE(std::string::npos, query.m_script.find("\"Qtr1\"")) << query.m_script;
  EXPECT_EQ(std::string::npos, query.m_script.find("Latest")) << query.m_script;

  // Removing by the rule object: only an item of this tree holding that rule goes.
  tree->DeleteRule(latest);
  EXPECT_EQ("Qtr1", Children(year));
  CRQDRule stray;
  // The stray rule claims Market's item without being held there. If DeleteRule trusted the handle
  // alone, Market and its rule West would be removed.
  stray.m_treeItem = market->m_treeItem;  // a dimension item, not a rule's
  tree->DeleteRule(&stray);
  EXPECT_EQ("West", Children(market));

  // Sort rules and restrictions go to the sheet above the selection, so a dimension deep inside
  // Sheet1 is enough to find its sort and ranking nodes.
  tree->GetTreeCtrl().SelectItem(year->m_treeItem);
  ASSERT_NE(nullptr, tree->AddSortItem(2, "Qtr2", 2));
  ASSERT_NE(nullptr, tree->AddSortItem(1, "Qtr1", 1));
  // In order, each shown by its display text (the direction word, then the column).
  const std::string descending = Loaded(IDS_RQD_DESCENDING), ascending = Loaded(IDS_RQD_ASCENDING);
  EXPECT_EQ(descending + ", Qtr2 " + ascending + ", Qtr1", Children(sort));
  CRQDSortItemNode* second =
      static_cast<CRQDSortItemNode*>(tree->NodeOf(FindItem(sort->m_treeItem, ascending + ", Qtr1")));
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(1, second->m_column);
  EXPECT_EQ(1, second->m_direction);
  CRQDFilter* restriction = new CRQDFilter;
  restriction->m_display = "Sales > 10";
  ASSERT_NE(nullptr, tree->AddRestriction(restriction));
  EXPECT_EQ("Sales > 10", Children(ranking));
  tree->SetSuppressShared(year->m_treeItem, TRUE);
  tree->SetAliasTable(year->m_treeItem, "Default");
  EXPECT_TRUE(year->m_suppressShared);
  EXPECT_EQ("Default", std::string(year->m_aliasTable));
  // Outside a worksheet there is no sort node or header to add to.
  tree->GetTreeCtrl().SelectItem(book->m_treeItem);
  EXPECT_EQ(nullptr, tree->AddSortItem(1, "x", 1));
  EXPECT_EQ(nullptr, tree->AddRestriction(new CRQDFilter));
}

// ---- the query changed

// Code 6 tells a form whether the sheet has sort rules or restrictions; a change of a
// column dimension's rules drops them all and clears the ranking, a row reorder does not.
TEST_F(RqdCommands, ColumnChangesDropSortRulesAndRestrictions) {
  CRQDDimItemNode* year = Dimension("Year", RQD_LOCATION_COLUMN);
  CRQDDimItemNode* product = Dimension("Product", RQD_LOCATION_ROW);
  for (const char* r : {"C1", "C2"}) Rule(year, r);
  for (const char* r : {"P1", "P2"}) Rule(product, r);
  // The tree fills the block before SendMessageA returns. The result is two digits, sort rules
  // first and restrictions second, so "10" means sort rules only. A null item asks about the
  // selection's sheet.
  auto ask = [&](CRQDNode* at) {
    RQDRestrictionsBlock block = {};
    block.hdr.code = RQD_NOTIFY_HAS_RESTRICTIONS;
    block.item = at ? at->m_treeItem : nullptr;
    SendMessageA(tree->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&block));
    return std::to_string(block.hasSortRules) + std::to_string(block.hasRestrictions);
  };
  EXPECT_EQ("00", ask(year));
  ranking->m_header.Get()->m_topOn = 1;
  ranking->m_header.Get()->m_topCount = 10;
  EXPECT_EQ("01", ask(year)) << "a switched-on ranking is a restriction";
  ranking->m_header.Get()->m_topOn = 0;
  Insert(new CRQDSortItemNode, sort, "S1");
  EXPECT_EQ("10", ask(year));
  Filter("F1");
  tree->GetTreeCtrl().SelectItem(product->m_treeItem);
  EXPECT_EQ("11", ask(nullptr)) << "the selection's sheet";
  EXPECT_EQ("00", ask(other)) << "another sheet";

  // Switched on so that the column change below has a ranking to clear; the row reorder before it
  // must leave the sort rule alone.
  ranking->m_header.Get()->m_bottomOn = 1;
  Command("P1", RQD_CMD_RULE_DOWN);
  EXPECT_EQ("S1", Children(sort)) << "rows reordered: sort rules stay";
  Command("C1", RQD_CMD_RULE_DOWN);
  EXPECT_EQ("", Children(sort));
  EXPECT_EQ("", Children(ranking));
  EXPECT_EQ(0u, ranking->m_header.Get()->m_bottomOn);
  EXPECT_EQ("00", ask(year));

  // Code 3 from a form: unchanged columns and rows only set the flag.
  Insert(new CRQDSortItemNode, sort, "S2");
  tree->GetTreeCtrl().SelectItem(year->m_treeItem);
  // Zeroed but for the code, the block reports nothing changed. The sheet was marked as changed by
  // the reorders above, so the unset flag afterwards shows that the value is copied and not merely
  // added.
  RQDQueryChangedBlock changed = {};
  changed.hdr.code = RQD_NOTIFY_QUERY_CHANGED;
  SendMessageA(tree->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&changed));
  EXPECT_FALSE(sheet->m_modified);
  EXPECT_EQ("S2", Children(sort));
  changed.modified = 1;
  // A form that reports changed rows drops the sort rules, unlike the row reorder made by command
  // earlier.
  changed.rows = 1;
  SendMessageA(tree->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&changed));
  EXPECT_TRUE(sheet->m_modified);
  EXPECT_EQ("", Children(sort));
}

}  // namespace

// ---- the member-selection form's rules tree

// The texts of a rules-tree item's children (the roots for null), nested ones in brackets.
std::string Mirror(CRulesTree& rules, HTREEITEM item) {
  // Uses the notation of the fixture's Children(), so both trees can be compared with the same
  // kind of string. A null item starts at the roots, which here are the rules themselves.
  std::string out;
  for (HTREEITEM i = item ? rules.GetChildItem(item) : rules.GetRootItem(); i; i = rules.GetNextSiblingItem(i)) {
    if (!out.empty()) out += " ";
    out += std::string(rules.GetItemText(i));
    if (rules.GetChildItem(i)) out += "[" + Mirror(rules, i) + "]";
  }
  return out;
}

TEST_F(RqdCommands, RulesTreeMirrorsTheDimensionsRulesAndFilters) {
  CRQDDimItemNode* product = Dimension("Product", RQD_LOCATION_ROW);
  CRQDRuleNode* r = Rule(product, "R");
  CRQDSubsetNode* a = Subset(r, "A");
  Subset(a, "A1");
  Subset(r, "B");
  CRQDRuleNode* s = Rule(product, "S");
  // A rule of another dimension, which must not turn up when the tree is rebuilt for Product.
  Rule(Dimension("Market", RQD_LOCATION_ROW), "Other");
  r->m_orderKey = 10;
  s->m_orderKey = 20;

  CRulesTree rules;
  RECT rect = {0, 0, 200, 200};
  ASSERT_TRUE(rules.Create(WS_VISIBLE | TVS_HASBUTTONS, rect, frame, 212));
  rules.Rebuild(tree, product->m_treeItem, RQD_LOCATION_ROW);
  EXPECT_EQ(RQD_LOCATION_ROW, rules.m_location);
  EXPECT_EQ("R[A[A1] B] S", Mirror(rules, nullptr));
  // Every object knows its item, and every item its object.
  HTREEITEM rItem = static_cast<HTREEITEM>(r->m_rule.Get()->m_rulesTreeItem);
  // The link is kept on both sides: the rule stores its item in this tree apart from its item in
  // the navigation tree, and RuleOf leads back from item to rule.
  ASSERT_NE(nullptr, rItem);
  EXPECT_EQ(r->m_rule.Get(), rules.RuleOf(rItem));
  HTREEITEM aItem = static_cast<HTREEITEM>(a->m_subset.Get()->m_rulesTreeItem);
  ASSERT_NE(nullptr, aItem);
  EXPECT_EQ(a->m_subset.Get(), rules.SubsetOf(aItem));
  // Climbs from A1 past A to the rule at the top of the branch.
  EXPECT_EQ(rItem, rules.RuleItemOf(rules.GetChildItem(aItem)));
  EXPECT_TRUE(rules.GetItemState(rItem, TVIS_EXPANDED) & TVIS_EXPANDED);

  // Moves carry the subtree and keep the objects' items current.
  EXPECT_TRUE(rules.MoveDown(aItem));
  EXPECT_EQ("R[B A[A1]] S", Mirror(rules, nullptr));
  // The move gives A a new item, so the old handle is stale and has to be read again from the
  // filter before further use.
  aItem = static_cast<HTREEITEM>(a->m_subset.Get()->m_rulesTreeItem);
  EXPECT_EQ(aItem, rules.GetSelectedItem());
  EXPECT_EQ(a->m_subset.Get(), rules.SubsetOf(aItem));
  // A is now last among its siblings. The move is refused with FALSE and the handle stays valid
  // for the next call.
  EXPECT_FALSE(rules.MoveDown(aItem));
  EXPECT_TRUE(rules.MoveUp(aItem));
  // Rules move among the roots in the same way, and R keeps its filters when S passes it.
  EXPECT_TRUE(rules.MoveUp(static_cast<HTREEITEM>(s->m_rule.Get()->m_rulesTreeItem)));
  EXPECT_EQ("S R[A[A1] B]", Mirror(rules, nullptr));
  EXPECT_FALSE(rules.MoveUp(rules.GetRootItem()));

  // Sorting puts the roots back in the navigation tree's order.
  rules.SortByOrder(tree, nullptr);
  EXPECT_EQ("R[A[A1] B] S", Mirror(rules, nullptr));

  // A new filter goes last under its parent; removing forgets the items below too.
  CRQDSubset extra;
  // A local object: the rules tree only refers to it, so it has to be taken out again before it
  // goes out of scope.
  extra.m_display = "C";
  HTREEITEM cItem = rules.AddSubsetItem(static_cast<HTREEITEM>(r->m_rule.Get()->m_rulesTreeItem), &extra);
  EXPECT_EQ(cItem, extra.m_rulesTreeItem);
  EXPECT_EQ("R[A[A1] B C] S", Mirror(rules, nullptr));
  rules.RemoveItem(&extra);
  EXPECT_EQ(nullptr, extra.m_rulesTreeItem);
  // Takes R's whole branch out. The rule and its filters live on in the navigation tree, so their
  // stored items must be reset to null, or they would point to items that no longer exist.
  rules.RemoveItem(r->m_rule.Get());
  EXPECT_EQ("S", Mirror(rules, nullptr));
  EXPECT_EQ(nullptr, r->m_rule.Get()->m_rulesTreeItem);
  EXPECT_EQ(nullptr, a->m_subset.Get()->m_rulesTreeItem);
  rules.DestroyWindow();
}

TEST_F(RqdCommands, LatestPeriodDialogOffersTheCandidates) {
  struct Case {
    std::vector<std::string> candidates;
    int pick;    // -1: keep the first entry selected
    int button;  // IDOK or IDCANCEL
    const char* latest;
    INT_PTR result;
  } cases[] = {
      {{"Jan", "Feb", "Mar"}, -1, IDOK, "Jan", IDOK},
      {{"Jan", "Feb", "Mar"}, 2, IDOK, "Mar", IDOK},
      {{"Jan", "Feb", "Mar"}, 1, IDCANCEL, "", IDCANCEL},
      {{}, -1, IDOK, "", IDOK},
  };
  for (const Case& c : cases) {
    qortest::DialogWatcher watcher;
    std::string caption;
    // Starts as neither 0 nor CB_ERR, so the check below fails if the callback never ran.
    LRESULT selected = -2;
    // Runs while DoModal is blocking, so it must press a button to let the test go on. It only
    // notes what it sees; the comparisons follow once the dialog has closed.
    watcher.Then([&](const qortest::SeenDialog& seen) {
      caption = seen.caption;
      HWND combo = GetDlgItem(seen.hwnd, IDC_RQD_LATEST_PERIOD);
      selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
      // CB_SETCURSEL sends the dialog no selection notice, so the choice counts only if the dialog
      // reads the box on OK. With pick 2 the result is "Mar"; in the cancelled case "Feb" is
      // picked and m_latest stays empty.
      if (c.pick >= 0) SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(c.pick), 0);
      qortest::ClickButton(seen.hwnd, c.button);
    });
    CLatestPeriodDialog dialog(frame);
    dialog.m_candidates = c.candidates;
    EXPECT_EQ(c.result, dialog.DoModal());
    EXPECT_EQ(c.latest, dialog.m_latest);
    EXPECT_EQ("\x8d\xc5\x90\x56\x8a\xfa\x8a\xd4\x82\xcc\x91\x49\x91\xf0", caption);  // 最新期間の選択
    // With candidates the first entry is preselected, so OK alone gives "Jan". An empty list has
    // no selection, and OK then closes the dialog with an empty result.
    EXPECT_EQ(c.candidates.empty() ? CB_ERR : 0, selected);
  }
}
