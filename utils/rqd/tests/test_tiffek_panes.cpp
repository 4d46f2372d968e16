// The composer's panes in a real frame: the forms the property pane makes and shows, the
// help page and picture of each node kind, the picture pairs by palette, missing pages,
// the summary's tutorial and help contents, the information form on a sheet and the member
// preview with its limit.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui_test.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_infotext.h"
#include "rqd_messages.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_tree.h"
#include "tiffek_res.h"

// Builds a real designer with its frame for each test, then drives the panes by selecting tree
// nodes, calling the views or sending window messages, and reads the result back from the windows.
// SetUp swaps the palette query, the shell opener and the help call for functions of this file
// that use globals, and TearDown puts the originals back. Tests that need a workbook or sheet call
// Fill first. The preview tests run a modal dialog, so their steps sit in a watcher callback that
// must end by clicking OK, or DoModal would not return.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

// A grid source without a real reference count: it is a member of the fixture, so AddRef and
// Release report 1 and delete nothing. It outlives the designer, which TearDown deletes while the
// fixture still exists.
class Host : public ISSGridSource {
 public:
  long context = 0;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    // Other interfaces get a null pointer and E_NOINTERFACE. No reference is added on success,
    // since the count is fixed.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISSGridSource)) *ppv = static_cast<ISSGridSource*>(this);
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateWorkbook() override { return S_OK; }
  STDMETHODIMP CreateWorksheet(LPSTR) override { return S_OK; }
  STDMETHODIMP RequestApplyQuery(ISSSheet*) override { return S_OK; }
  STDMETHODIMP RequestAvailableFlags(long) override { return S_OK; }
  STDMETHODIMP RequestApplyQuery2(LPSTR, LONG_PTR) override { return S_OK; }
  STDMETHODIMP RequestActiveSheetName(LPSTR name, long) override {
    name[0] = '\0';
    return S_OK;
  }
  STDMETHODIMP RequestSheetContext(LPSTR, long, long* out) override {
    *out = context;
    return S_OK;
  }
  STDMETHODIMP RequestRetrieve(LPSTR, long) override { return S_OK; }
  STDMETHODIMP RequestConnect(LPSTR) override { return S_OK; }
  STDMETHODIMP RequestDisconnect(LPSTR) override { return S_OK; }
  STDMETHODIMP RequestTutorialCommand(LPSTR command, long size) override {
    // Copies at most size bytes with the terminator, cutting a longer command short.
    lstrcpynA(command, tutorial.c_str(), size);
    return S_OK;
  }
  std::string tutorial = "tutorial.pdf";
};

// What Palette reports as the palette size. The picture tests treat 1 to 256 as a display of few
// colours, and 0 or anything above 256 as one of many.
int g_palette = 0;
int Palette() { return g_palette; }

struct Opened {
  std::string verb, file, folder;
  int show;
};
std::vector<Opened> g_opened;
// Keeps copies of the strings, as the caller's pointers need not outlast the call. The result is
// 33 because the shell reports success by a value greater than 32.
HINSTANCE RecordOpen(HWND, const char* verb, const char* file, const char* folder, int show) {
  g_opened.push_back(Opened{verb, file, folder, show});
  return reinterpret_cast<HINSTANCE>(33);
}

std::vector<std::string> g_help;
// Records the file and the command number as one string, so HELP_CONTENTS, which is 3, ends it
// with " 3".
BOOL RecordHelp(HWND, const char* file, UINT command, ULONG_PTR) {
  g_help.push_back(std::string(file) + " " + std::to_string(command));
  return TRUE;
}

// Room for two bytes a character: a rich-edit control may count characters, not bytes.
std::string TextOf(HWND wnd) {
  // A reported length of 3 gives a buffer of 7 bytes, and the string is then cut to the count
  // actually copied. A control that does not exist yields "", the same as an empty one.
  std::string text(2 * static_cast<size_t>(GetWindowTextLengthA(wnd)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(wnd, &text[0], static_cast<int>(text.size()))));
  return text;
}

std::string Loaded(UINT id) { return std::string(static_cast<const char*>(rqdString(id))); }

class RqdPanes : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
    // Loading this library registers the rich-edit window class; a form holding such a control
    // cannot be created before that.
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

  // The replacements go in before the designer is built, so whatever the panes ask for while they
  // are being created already comes from the test.
  void SetUp() override {
    ASSERT_NE(nullptr, library);
    ASSERT_NE(nullptr, richEdit);
    InitCommonControls();
    // The folder need not exist, because the opener that would use it is replaced.
    SetEnvironmentVariableA("VAREZIVAD", "C:\\qorroot");
    savedPalette = g_rqdPaletteSize;
    g_rqdPaletteSize = Palette;
    g_palette = 0;
    savedOpen = g_rqdShellOpen;
    g_rqdShellOpen = RecordOpen;
    g_opened.clear();
    g_help.clear();
    entries = RQDFrameEntryPoints();
    // The whole table is copied, so TearDown restores it in one step even if a test changes more
    // than winHelp.
    savedEntries = *entries;
    entries->winHelp = RecordHelp;
    designer = new GridDesignerObject;
    ASSERT_NE(nullptr, designer->Frame());
    frame = designer->Frame();
    tree = frame->TreeView();
    property = frame->PropertyView();
    help = frame->HelpView();
    ASSERT_NE(nullptr, tree);
    ASSERT_NE(nullptr, property);
    ASSERT_NE(nullptr, help);
    // A child window counts as visible only when its parents are, so the visibility checks need
    // the frame on screen.
    designer->Display();
  }
  // The host's spreadsheet with one book and its sheet.
  void Fill() {
    // The book returned here is needed to add the sheet. The nodes are then looked up by name, and
    // a failed lookup leaves null, which is why tests check sheet after Fill.
    designer->SetSource(const_cast<char*>("Host"), &host);
    ISSBook* b = nullptr;
    designer->AddWorkbook(const_cast<char*>("Book1"), &host, &b);
    ISSSheet* s = nullptr;
    designer->AddWorksheet(const_cast<char*>("Sheet1"), &host, b, &s);
    book = tree->FindWorkbook("Book1");
    sheet = tree->FindWorksheet("Sheet1");
  }
  void TearDown() override {
    // Deleted first, while the replaced functions are still installed for anything called on the
    // way out.
    delete designer;
    *entries = savedEntries;
    g_rqdPaletteSize = savedPalette;
    g_rqdShellOpen = savedOpen;
    SetEnvironmentVariableA("VAREZIVAD", nullptr);
  }

  // Finds the slot of the form the pane calls visible by comparing pointers. The result is -1 when
  // no form is shown.
  int VisibleIndex() {
    CFormView* shown = property->VisibleForm();
    for (int i = 0; i < CPropertyView::kForms; ++i)
      if (shown && property->GetForm(i) == shown) return i;
    return -1;
  }
  template <class T>
  T* Insert(T* node, CRQDNode* parent) {
    // The parent's tree item is used at once, so parents have to be inserted before their
    // children. The node comes back with its own type and can serve as the next parent.
    tree->InsertNode(node, parent->m_treeItem, TVI_LAST);
    return node;
  }
  // Goes through the tree control, so the panes follow the selection change as they would after a
  // click; null clears the selection.
  void Select(CRQDNode* node) { tree->GetTreeCtrl().SelectItem(node ? node->m_treeItem : nullptr); }
  std::string HelpText() { return TextOf(GetDlgItem(help->m_hWnd, IDC_RQD_HELP_TEXT)); }
  std::string Field(int id) { return TextOf(GetDlgItem(property->GetForm(RQD_FORM_INFO)->m_hWnd, id)); }

  Host host;
  int (*savedPalette)() = nullptr;
  HINSTANCE (*savedOpen)(HWND, const char*, const char*, const char*, int) = nullptr;
  RQDFrameEntries* entries = nullptr;
  RQDFrameEntries savedEntries = {};
  GridDesignerObject* designer = nullptr;
  CRQDFrame* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CPropertyView* property = nullptr;
  CHelpView* help = nullptr;
  CRQDWorkbookNode* book = nullptr;
  CRQDWorksheetNode* sheet = nullptr;
};

HMODULE RqdPanes::library = nullptr;
HMODULE RqdPanes::richEdit = nullptr;

// The forms built so far, each a hidden child 100 of the pane but the summary; the others'
// slots stay empty.
TEST_F(RqdPanes, FormsMadeOnceAndTheSummaryShown) {
  const struct {
    int index;
    const char* kind;
  } made[] = {{0, "CSummaryView"},
              {2, "CMemberSelectView"},
              {3, "CSubsetView"},
              {4, "CMessageView"},
              {5, "CSortingView"},
              {6, "CFilteringView"},
              {7, "CFiltTreeView"},
              {9, "CWelcomeView"},
              {10, "CInfoView"}};
  for (const auto& m : made) {
    CFormView* form = property->GetForm(m.index);
    ASSERT_NE(nullptr, form) << m.kind;
    // The class name shows that the right form sits in the slot, not merely that some form does.
    EXPECT_STREQ(m.kind, form->GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(100, GetDlgCtrlID(form->m_hWnd)) << m.kind;
    EXPECT_EQ(property->m_hWnd, GetParent(form->m_hWnd)) << m.kind;
  }
  for (int index : {1, 8}) EXPECT_EQ(nullptr, property->GetForm(index)) << index;
  EXPECT_EQ(0, VisibleIndex());
  EXPECT_EQ(100, property->GetTotalSize().cx);
  EXPECT_EQ(100, property->GetTotalSize().cy);
}

// However small the frame is made, the property pane keeps room for the largest form.
TEST_F(RqdPanes, FrameNeverSmallerThanTheForms) {
  SIZE forms = {};
  ASSERT_TRUE(property->FormSize(&forms));
  // The first two sizes are small both ways; 2000 by 60 is wide but flat, so the height has to be
  // held even when the width is ample.
  for (SIZE asked : {SIZE{40, 40}, SIZE{300, 200}, SIZE{2000, 60}}) {
    SetWindowPos(frame->m_hWnd, nullptr, 0, 0, asked.cx, asked.cy, SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    GetClientRect(property->m_hWnd, &client);
    EXPECT_GE(client.right, forms.cx) << asked.cx << "x" << asked.cy;
    EXPECT_GE(client.bottom, forms.cy) << asked.cx << "x" << asked.cy;
    // The visible form fills the pane.
    RECT form;
    // Window rectangles are in screen coordinates, so sizes are taken as differences, while a
    // client rectangle starts at 0, 0 and its right and bottom are sizes already.
    GetWindowRect(property->VisibleForm()->m_hWnd, &form);
    EXPECT_EQ(client.right, form.right - form.left);
    EXPECT_EQ(client.bottom, form.bottom - form.top);
  }
}

// Counts WM_SHOWWINDOW on this thread's windows while a test step runs.
int g_shows = 0;
// Called for each message sent to a window of the hooked thread, before the window gets it. Hiding
// a window sends WM_SHOWWINDOW too, so a form hidden and shown again would be counted as well.
LRESULT CALLBACK CountShows(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && reinterpret_cast<CWPSTRUCT*>(lp)->message == WM_SHOWWINDOW) ++g_shows;
  return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(RqdPanes, ShowFormLeavesTheVisibleFormAloneAndIgnoresIndexesWithoutForm) {
  property->ShowForm(RQD_FORM_INFO);
  ASSERT_EQ(RQD_FORM_INFO, VisibleIndex());
  // A hook on the current thread needs no module handle when its procedure lies in this program.
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, CountShows, nullptr, GetCurrentThreadId());
  g_shows = 0;
  // The form already shown, an empty slot, and three indexes outside the slots checked earlier:
  // each must leave the information form where it is.
  for (int index : {RQD_FORM_INFO, 8, 11, 40, -1}) {
    property->ShowForm(index);
    EXPECT_EQ(RQD_FORM_INFO, VisibleIndex()) << index;
  }
  // The index alone would not reveal a form hidden and shown again; the count does.
  EXPECT_EQ(0, g_shows);
  property->ShowForm(RQD_FORM_WELCOME);
  EXPECT_EQ(RQD_FORM_WELCOME, VisibleIndex());
  EXPECT_FALSE(IsWindowVisible(property->GetForm(RQD_FORM_INFO)->m_hWnd));
  UnhookWindowsHookEx(hook);
  // A form whose editor has not landed shows none rather than a stale one.
  property->ShowForm(RQD_FORM_LAYOUT);
  EXPECT_EQ(-1, VisibleIndex());
}

// Each node kind's page (its text streamed) and picture, and the form its kind shows.
TEST_F(RqdPanes, EachNodeKindShowsItsPageAndPicture) {
  Fill();
  ASSERT_NE(nullptr, sheet);
  CRQDDimensionsNode* dimensions = Insert(new CRQDDimensionsNode, sheet);
  CRQDDimHeaderNode* rows = Insert(new CRQDDimHeaderNode(RQD_LOCATION_ROW), dimensions);
  CRQDDimItemNode* item = Insert(new CRQDDimItemNode, rows);
  item->SetLocation(RQD_LOCATION_ROW);
  CRQDFiltHeaderNode* ranking = Insert(new CRQDFiltHeaderNode, sheet);
  ranking->SetHeader(new CRQDFiltHeader, true);
  CRQDSortNode* sorts = Insert(new CRQDSortNode, sheet);
  CRQDNode* helpNode = nullptr;
  CRQDNode* messages = nullptr;
  // The messages and help nodes are not inserted by this test; they are found among the tree's
  // top-level items.
  for (HTREEITEM i = tree->GetTreeCtrl().GetRootItem(); i; i = tree->GetTreeCtrl().GetNextSiblingItem(i)) {
    CRQDNode* node = tree->NodeOf(i);
    if (node && node->Kind() == RQD_NODE_HELP) helpNode = node;
    if (node && node->Kind() == RQD_NODE_MESSAGES) messages = node;
  }
  ASSERT_NE(nullptr, helpNode);
  ASSERT_NE(nullptr, messages);
  CRQDNode* spreadsheet = book->Ancestor(RQD_NODE_SPREADSHEET);
  ASSERT_NE(nullptr, spreadsheet);
  // A form of -1 means that the pane shows none, as for the dimensions node. Page and picture are
  // resource numbers and must match exactly.
  const struct {
    const char* what;
    CRQDNode* node;
    UINT page, picture;
    int form;
  } cases[] = {
      {"spreadsheet", spreadsheet, 136, 278, RQD_FORM_WELCOME},
      {"book", book, 137, 278, RQD_FORM_WELCOME},
      {"sheet", sheet, 138, 266, RQD_FORM_INFO},
      {"dimensions", dimensions, 139, 266, -1},
      {"row dimension", item, 143, 270, RQD_FORM_MEMBERS},
      {"ranking", ranking, 148, 264, RQD_FORM_FILTERING},
      {"sort rules", sorts, 150, 274, RQD_FORM_SORT},
      {"messages", messages, 151, 272, RQD_FORM_MESSAGES},
      {"help", helpNode, 152, 276, RQD_FORM_SUMMARY},
  };
  std::vector<std::string> texts;
  for (const auto& c : cases) {
    Select(c.node);
    EXPECT_EQ(c.page, help->m_page) << c.what;
    EXPECT_EQ(c.picture, help->m_picture) << c.what;
    // The palette is 0 here, so the picture shown is the very one asked for and not its partner
    // for few colours.
    EXPECT_EQ(c.picture, help->m_shown) << c.what;
    // Asks the control itself for its bitmap, since the numbers alone would not prove that the
    // picture was loaded.
    EXPECT_NE(nullptr, reinterpret_cast<HANDLE>(SendDlgItemMessageA(help->m_hWnd, IDC_RQD_HELP_PICTURE, STM_GETIMAGE,
                                                                    IMAGE_BITMAP, 0)))
        << c.what;
    EXPECT_EQ(c.form, VisibleIndex()) << c.what;
    const std::string text = HelpText();
    EXPECT_GT(text.size(), 20u) << c.what;
    // The page is the kind's own: no two kinds here share one.
    for (const std::string& seen : texts) EXPECT_NE(seen, text) << c.what;
    texts.push_back(text);
  }
}

// The few-colour picture has the number after its partner: 266 becomes 267 for palettes 1 and 256,
// and stays 266 for 0 and 257. Picture 0 stands for the default, 276 or 277, and a number with no
// picture leaves 0 as shown.
TEST_F(RqdPanes, PicturePairsByPaletteSize) {
  const struct {
    int palette;
    UINT picture, shown;
  } cases[] = {
      {0, 266, 266}, {1, 266, 267}, {256, 266, 267}, {257, 266, 266},
      {0, 0, 276},   {256, 0, 277}, {0, static_cast<UINT>(-2), 0},
  };
  for (const auto& c : cases) {
    g_palette = c.palette;
    help->ShowPicture(1);  // another picture first, so the next one is shown afresh
    help->ShowPicture(c.picture);
    EXPECT_EQ(c.shown, help->m_shown) << c.palette << " " << c.picture;
  }
  // Pictures load once and are kept.
  const size_t kept = help->m_bitmaps.size();
  g_palette = 0;
  help->ShowPicture(262);
  help->ShowPicture(266);
  help->ShowPicture(262);
  EXPECT_EQ(kept + 1, help->m_bitmaps.size());
  // The summary shows the pair member of the display.
  CFormView* summary = property->GetForm(RQD_FORM_SUMMARY);
  for (int palette : {0, 1, 256, 257}) {
    g_palette = palette;
    // Makes the summary look at the palette again; changing the global alone tells it nothing.
    SendMessageA(summary->m_hWnd, WM_SETTINGCHANGE, 0, 0);
    const bool few = palette >= 1 && palette <= 256;
    // The API promises just a non-zero value for a visible window, so it is turned into a bool
    // before comparing. In each pair one picture shows and the other is hidden.
    EXPECT_EQ(!few, IsWindowVisible(GetDlgItem(summary->m_hWnd, IDC_RQD_SUMMARY_TUTORIAL)) != FALSE) << palette;
    EXPECT_EQ(few, IsWindowVisible(GetDlgItem(summary->m_hWnd, IDC_RQD_SUMMARY_TUTORIAL_256)) != FALSE) << palette;
    EXPECT_EQ(!few, IsWindowVisible(GetDlgItem(summary->m_hWnd, IDC_RQD_SUMMARY_CONTENTS)) != FALSE) << palette;
    EXPECT_EQ(few, IsWindowVisible(GetDlgItem(summary->m_hWnd, IDC_RQD_SUMMARY_CONTENTS_256)) != FALSE) << palette;
  }
}

// Page 138 is shown first so that the empty text after page 999 proves the old page was cleared.
// Page 0 is then compared with page 151, the default.
TEST_F(RqdPanes, MissingPageStreamsAnEmptyTextAndPageZeroIsTheDefault) {
  help->ShowPage(138);
  ASSERT_FALSE(HelpText().empty());
  help->ShowPage(999);
  EXPECT_EQ("", HelpText());
  help->ShowPage(0);
  const std::string fallback = HelpText();
  help->ShowPage(151);
  EXPECT_FALSE(fallback.empty());
  EXPECT_EQ(fallback, HelpText());
}

// The page is read, not edited: focus collapses its selection to the start.
TEST_F(RqdPanes, HelpPageFocusCollapsesTheSelection) {
  help->ShowPage(146);
  // A real selection is set first, so that an end result of 0, 0 can come only from the focus
  // change.
  help->m_text.SetSel(5, 12);
  // The focus message is handled before SetFocus returns, so the selection can be read straight
  // away.
  SetFocus(help->m_text.m_hWnd);
  long start = -1, end = -1;
  help->m_text.GetSel(start, end);
  EXPECT_EQ(0, start);
  EXPECT_EQ(0, end);
}

TEST_F(RqdPanes, WelcomePageOnBooksAndTheSpreadsheet) {
  Fill();
  ASSERT_NE(nullptr, sheet);
  CFormView* welcome = property->GetForm(RQD_FORM_WELCOME);
  HWND text = GetDlgItem(welcome->m_hWnd, IDC_RQD_WELCOME_TEXT);
  Select(sheet);
  // Blanked while another form is shown, so any text found later must have been streamed by
  // selecting the book.
  SetWindowTextA(text, "");
  Select(book);
  EXPECT_EQ(RQD_FORM_WELCOME, VisibleIndex());
  const std::string page = TextOf(text);
  EXPECT_GT(page.size(), 40u);
  // Streamed afresh each time.
  Select(sheet);
  SetWindowTextA(text, "");
  Select(book);
  EXPECT_EQ(page, TextOf(text));
  // The page follows the form's size, keeping its corner.
  RECT before, after, form;
  GetWindowRect(text, &before);
  GetClientRect(welcome->m_hWnd, &form);
  // The client size is passed as the new window size, which grows the form by exactly 30 and 20 as
  // long as it has no border of its own.
  SetWindowPos(welcome->m_hWnd, nullptr, 0, 0, form.right + 30, form.bottom + 20, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(text, &after);
  EXPECT_EQ(before.left, after.left);
  EXPECT_EQ(before.top, after.top);
  EXPECT_EQ((before.right - before.left) + 30, after.right - after.left);
  EXPECT_EQ((before.bottom - before.top) + 20, after.bottom - after.top);
}

// The summary's first picture opens the tutorial, shown, from the documentation folder; a
// command that names another place, or no installation root, opens nothing. The second
// opens the help contents.
TEST_F(RqdPanes, SummaryOpensTheTutorialAndTheHelpContents) {
  CFormView* summary = property->GetForm(RQD_FORM_SUMMARY);
  property->ShowForm(RQD_FORM_SUMMARY);
  const std::string folder = "C:\\qorroot\\" + Loaded(IDS_RQD_TUTORIAL_FOLDER);
  // The root may end in a backslash or not and gives the same folder. In the third name the byte
  // 0x5c is the second half of a two-byte character, so the name has to be checked by character
  // and not by byte. The refused names hold a separator, a drive or dots, or are empty.
  const struct {
    const char* command;
    const char* root;
    bool opens;
  } cases[] = {
      {"tutorial.pdf", "C:\\qorroot", true},
      {"tutorial.pdf", "C:\\qorroot\\", true},
      {"\x95\x5c.pdf", "C:\\qorroot", true},  // a trail byte of the separator's value
      {"..\\secret.pdf", "C:\\qorroot", false},
      {"sub\\tutorial.pdf", "C:\\qorroot", false},
      {"sub/tutorial.pdf", "C:\\qorroot", false},
      {"C:tutorial.pdf", "C:\\qorroot", false},
      {"..", "C:\\qorroot", false},
      {"", "C:\\qorroot", false},
      {"tutorial.pdf", nullptr, false},
  };
  for (const auto& c : cases) {
    g_opened.clear();
    // Written straight into the designer's buffer, so the host's own tutorial command plays no
    // part here.
    lstrcpynA(designer->m_tutorialCommand, c.command, sizeof designer->m_tutorialCommand);
    // A null root removes the variable from the environment, which is the case without an
    // installation.
    SetEnvironmentVariableA("VAREZIVAD", c.root);
    HWND picture = GetDlgItem(summary->m_hWnd, IDC_RQD_SUMMARY_TUTORIAL);
    // A click is a press and a release at the same point inside the picture; the release carries
    // no button flag, as the button is up by then.
    SendMessageA(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(picture, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    // Stops the test on a wrong count, because the checks below read the first entry.
    ASSERT_EQ(c.opens ? 1u : 0u, g_opened.size()) << c.command;
    if (c.opens) {
      EXPECT_EQ("open", g_opened[0].verb);
      EXPECT_EQ(folder + "\\" + c.command, g_opened[0].file);
      EXPECT_EQ(folder, g_opened[0].folder);
      EXPECT_EQ(SW_SHOWNORMAL, g_opened[0].show);
    }
  }
  HWND contents = GetDlgItem(summary->m_hWnd, IDC_RQD_SUMMARY_CONTENTS);
  SendMessageA(contents, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageA(contents, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  // The list has not been cleared since the set-up, so one entry also shows that no click on the
  // tutorial picture opened the help.
  ASSERT_EQ(1u, g_help.size());
  EXPECT_EQ(std::string(frame->HelpFile()) + " " + std::to_string(HELP_CONTENTS), g_help[0]);
}

// The information form on a sheet: a new query's title, a saved server query, and the
// connection left empty when the client library cannot tell it (no context here).
TEST_F(RqdPanes, InformationFormOnASheet) {
  Fill();
  ASSERT_NE(nullptr, sheet);
  const std::string vkt = Loaded(IDS_RQD_QUERY_LABEL);
  Select(sheet);
  // Relies on the field ids being consecutive from the name to the locked field.
  for (int id = IDC_RQD_INFO_NAME; id <= IDC_RQD_INFO_LOCKED; ++id) EXPECT_EQ("", Field(id)) << id;

  sheet->NewQuery();
  // The form is filled when the selection changes, and choosing the node already selected changes
  // nothing, so the test goes away to the book and back.
  Select(book);
  Select(sheet);
  EXPECT_EQ(std::string(sheet->GetDisplayName()) + " (" + vkt + ")", Field(IDC_RQD_INFO_NAME));
  // A new query that has not been changed leaves this field empty rather than showing a "no".
  EXPECT_EQ("", Field(IDC_RQD_INFO_MODIFIED));

  QueryLocation& at = sheet->m_location;
  at.objectType = RQD_OBJECT_QUERY;
  strcpy(at.server, "srv");
  strcpy(at.application, "Retail");
  strcpy(at.database, "Brews");
  strcpy(at.name, "Plan");
  sheet->m_locked = TRUE;
  sheet->m_lockUser = "admin";
  sheet->m_modified = TRUE;
  // A refresh the tree's commands ask for shows the change.
  g_rqdFormSteps.refreshInfo(tree);
  // The refresh is called directly, with the selection unchanged, so the new values can come only
  // from it. The name now follows the stored location, and server, application and database are
  // joined by colons.
  EXPECT_EQ("Plan (" + vkt + ")", Field(IDC_RQD_INFO_NAME));
  EXPECT_EQ("srv:Retail:Brews", Field(IDC_RQD_INFO_LOCATION));
  EXPECT_EQ("", Field(IDC_RQD_INFO_CONNECTION));
  EXPECT_EQ(Loaded(IDS_RQD_YES), Field(IDC_RQD_INFO_MODIFIED));
  EXPECT_EQ(Loaded(IDS_RQD_YES) + ", admin", Field(IDC_RQD_INFO_LOCKED));
}

// The preview's limit from the registry, with the subkey made when missing.
TEST_F(RqdPanes, MaximumMembersFromTheRegistry) {
  HKEY composer = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerPanes", &composer));
  // This call has to come before the subkey is opened below, since it is what creates Preview;
  // with no value stored the limit is 1000.
  EXPECT_EQ(1000u, CMemberPreviewDialog::MaximumMembers(composer));
  HKEY preview = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(composer, "Preview", 0, KEY_ALL_ACCESS, &preview));
  // Zero and -5 are no usable limits and give 1000; 1 and 5000 are taken as they stand; 0x7FFFFFFF
  // is cut to the cap.
  const DWORD values[] = {0, static_cast<DWORD>(-5), 1, 5000, 0x7FFFFFFF};
  const UINT want[] = {1000, 1000, 1, 5000, RQD_PREVIEW_MEMBER_CAP};
  for (size_t i = 0; i < 5; ++i) {
    RegSetValueExA(preview, "MaximumMembers", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[i]), sizeof(DWORD));
    EXPECT_EQ(want[i], CMemberPreviewDialog::MaximumMembers(composer)) << values[i];
  }
  // With its terminator "500" takes 4 bytes, as many as a DWORD, so the size cannot give it away
  // and the value type has to be checked.
  RegSetValueExA(preview, "MaximumMembers", 0, REG_SZ, reinterpret_cast<const BYTE*>("500"), 4);
  EXPECT_EQ(1000u, CMemberPreviewDialog::MaximumMembers(composer));
  const DWORD five = 5;
  RegSetValueExA(preview, "MaximumMembers", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&five), sizeof five);
  EXPECT_EQ(1000u, CMemberPreviewDialog::MaximumMembers(composer));
  EXPECT_EQ(1000u, CMemberPreviewDialog::MaximumMembers(static_cast<HKEY>(nullptr)));
  RegCloseKey(preview);
  // A key that still has subkeys cannot be deleted this way, so Preview goes before its parent.
  RegDeleteKeyA(composer, "Preview");
  RegCloseKey(composer);
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QorTest\\ComposerPanes");
}

// The clipboard's text, or "" when it holds none.
std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  // The handle stays the clipboard's property: it is unlocked but not freed, and the text is
  // copied before the clipboard is closed.
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
      text = bytes;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void SetClipboardText(const std::string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The clipboard requires movable memory and owns the block once SetClipboardData has taken it,
  // so it is not freed here. The extra byte holds the terminator that CF_TEXT needs.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

// A key pressed on the list, with Ctrl held or not, handled before this returns.
void KeyOnList(HWND list, UINT vk, bool control) {
  // A sent key message does not change the keyboard state, so Ctrl has to be set apart from it; it
  // is let go at the end so that later keys are plain again.
  qortest::SetKeyHeld(VK_CONTROL, control);
  // The low word is the repeat count and the scan code starts at bit 16; the release below also
  // sets the top two bits, for a key that was down and is going up.
  SendMessageA(list, WM_KEYDOWN, vk, 1 | (MapVirtualKeyA(vk, 0) << 16));
  SendMessageA(list, WM_KEYUP, vk, 1 | (MapVirtualKeyA(vk, 0) << 16) | (3u << 30));
  qortest::SetKeyHeld(VK_CONTROL, false);
}

TEST_F(RqdPanes, PreviewListsEveryMemberWithTheServersCount) {
  CMemberPreviewDialog dialog(frame);
  // Deliberately not the number of names, which is 4003, so the count line must come from the
  // server's total.
  dialog.m_total = 1234;
  std::vector<std::string> names = {"East", "West", "\x93\x8c\x8b\x9e"};
  // More names than an edit control's default text would hold.
  for (int i = 0; i < 4000; ++i) names.push_back("Member" + std::to_string(i));
  dialog.SetMembers(names);
  std::string copied, count;
  LRESULT rows = 0, top = -1, extent = 0;
  int widest = 0;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    HWND list = GetDlgItem(seen.hwnd, IDC_RQD_PREVIEW_MEMBERS);
    rows = SendMessageA(list, LB_GETCOUNT, 0, 0);
    count = TextOf(GetDlgItem(seen.hwnd, IDC_RQD_PREVIEW_COUNT));
    // Every name is copied by selecting all and pressing Ctrl+C.
    SetClipboardText("before");
    // Index -1 selects every row at once, which works only in a list that allows several
    // selections.
    SendMessageA(list, LB_SETSEL, TRUE, -1);
    KeyOnList(list, 'C', true);
    copied = ClipboardText();
    // The list scrolls to its last row and sideways to its widest name.
    SendMessageA(list, LB_SETTOPINDEX, rows - 1, 0);
    top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    extent = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
    HDC dc = GetDC(list);
    // The text is measured in the list's own font; with the device context's default font the
    // width would not be comparable.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32A(dc, "Member3999", 10, &size);
    widest = size.cx;
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    qortest::ClickButton(seen.hwnd, IDOK);
  });
  dialog.DoModal();
  char want[256];
  snprintf(want, sizeof want, Loaded(IDS_RQD_PREVIEW_COUNT).c_str(), 1234L);
  EXPECT_EQ(want, count);
  EXPECT_EQ(static_cast<LRESULT>(names.size()), rows);
  // The three short names take 6 bytes each with their line ends and "Member0" takes 9, which
  // makes 27.
  ASSERT_GT(copied.size(), 27u);
  EXPECT_EQ("East\r\nWest\r\n\x93\x8c\x8b\x9e\r\nMember0\r\n", copied.substr(0, 27));
  EXPECT_EQ("Member3999\r\n", copied.substr(copied.size() - 12));
  EXPECT_EQ(names.size(), dialog.m_lines);
  // The top row cannot be the last one, because a full page stays in view; above 3900 of 4003 rows
  // is close enough to the end.
  EXPECT_GT(top, 3900);
  EXPECT_GE(extent, widest);
}

// The rows in view are drawn from the names: text on the first row, the selection colour on a
// selected row, nothing past the last name.
TEST_F(RqdPanes, PreviewDrawsTheRowsInView) {
  CMemberPreviewDialog dialog(frame);
  dialog.m_total = 3;
  dialog.SetMembers({"East", "West", "\x93\x8c\x8b\x9e"});
  // Four counters for three names: the fourth watches the empty band below the last row.
  int inked[4] = {}, highlighted[4] = {};
  int rowHeight = 0;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    HWND list = GetDlgItem(seen.hwnd, IDC_RQD_PREVIEW_MEMBERS);
    SendMessageA(list, LB_SETSEL, TRUE, 1);
    rowHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    RECT client;
    GetClientRect(list, &client);
    HDC screen = GetDC(list);
    HDC memory = CreateCompatibleDC(screen);
    // Made to match the screen, because a fresh memory context holds a one-colour bitmap and one
    // made to match it would lose the colours compared below.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    FillRect(memory, &client, GetSysColorBrush(COLOR_WINDOW));
    SendMessageA(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    const COLORREF window = GetSysColor(COLOR_WINDOW), highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Each band of rowHeight lines belongs to one row. The bottom limit matters: GetPixel outside
    // the bitmap returns an invalid colour, which would be counted as ink.
    for (int row = 0; row < 4; ++row)
      for (int y = row * rowHeight; y < (row + 1) * rowHeight && y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
          const COLORREF pixel = GetPixel(memory, x, y);
          if (pixel == highlight) ++highlighted[row];
          else if (pixel != window) ++inked[row];
        }
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(list, screen);
    qortest::ClickButton(seen.hwnd, IDOK);
  });
  dialog.DoModal();
  ASSERT_GT(rowHeight, 0);
  EXPECT_GT(inked[0], 10);
  EXPECT_EQ(0, highlighted[0]);
  EXPECT_GT(highlighted[1], 10);
  EXPECT_GT(inked[2], 10);
  EXPECT_EQ(0, inked[3] + highlighted[3]);
}

// Ctrl+C copies exactly the selected names; a plain C, or no selection, leaves the clipboard.
TEST_F(RqdPanes, PreviewCopiesTheSelectedNames) {
  // Rows to select, whether Ctrl is held, and the clipboard text expected afterwards. "before"
  // stands for a clipboard left untouched, so rows 1 and 3 give West and Member0 with Ctrl but
  // "before" without it.
  struct Case {
    std::vector<int> selected;
    bool control;
    const char* clipboard;
  } cases[] = {
      {{1, 3}, true, "West\r\nMember0\r\n"},
      {{0}, true, "East\r\n"},
      {{2, 4}, true, "\x93\x8c\x8b\x9e\r\nMember1\r\n"},
      {{}, true, "before"},
      {{1, 3}, false, "before"},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, so no selection carries over from the one before.
    CMemberPreviewDialog dialog(frame);
    dialog.m_total = 5;
    dialog.SetMembers({"East", "West", "\x93\x8c\x8b\x9e", "Member0", "Member1"});
    std::string copied, selectedText;
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      HWND list = GetDlgItem(seen.hwnd, IDC_RQD_PREVIEW_MEMBERS);
      SetClipboardText("before");
      for (int row : c.selected) SendMessageA(list, LB_SETSEL, TRUE, row);
      selectedText = dialog.SelectedText();
      KeyOnList(list, 'C', c.control);
      copied = ClipboardText();
      qortest::ClickButton(seen.hwnd, IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(c.clipboard, copied) << c.selected.size() << " selected, control " << c.control;
    // Without Ctrl the clipboard keeps its old text although rows are selected, so the two can be
    // compared only in the cases with Ctrl.
    if (c.control) {
      EXPECT_EQ(c.selected.empty() ? "" : c.clipboard, selectedText);
    }
  }
}

}  // namespace
