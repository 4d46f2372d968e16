// The find-member dialog, the member information sheet and the attribute dimensions in a
// real composer frame over the fixture database: the pattern history as a table (repeats in
// another case, 25 entries and a 26th, Esc, gaps, values of other types), finding by name and
// by alias table, Find Next to the last hit, a deep member selected in the member tree, no
// member array left behind; the information texts as a table, the sheet's buttons, the page
// remembered across members and each page's selection; attribute dimensions and labels; the
// sheet closed by the host while one of them, or a question of the tree, is up.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gui_test.h"
#include "otl_fixture.h"
#include "rqd_designer.h"
#include "rqd_dragdrop.h"
#include "rqd_finddialog.h"
#include "rqd_frame.h"
#include "rqd_history.h"
#include "rqd_memberinfosheet.h"
#include "rqd_memberselectview.h"
#include "rqd_messages.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_panes.h"
#include "rqd_querymodel.h"
#include "rqd_tree.h"
#include "test_qorapin_support.h"
#include "tiffek_res.h"
#include "tiffek_test.h"

// The module object is built on the first call and lives until the process ends, and every caller
// shares that one instance. The function stands outside the anonymous namespace, so it has
// external linkage and code in other translation units can call it.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

using Host = tiffektest::QuietHost;

// Message texts in the order they were raised. SetUp empties the list, and a test that checks
// messages row by row clears it again before each row.
std::vector<std::string> g_boxes;
// Takes the place of the tree's message box while a test runs. It returns IDOK at once, so nothing
// waits for a user and a question put through it counts as agreed to. The icon becomes a suffix,
// so one string comparison covers text and kind: "Gone" with an exclamation icon is recorded as
// "Gone !".
int RecordBox(const char* text, UINT type) {
  // The icon is a value inside the mask, not a single bit: MB_ICONEXCLAMATION (0x30) contains the
  // bit of MB_ICONQUESTION (0x20). So the other flags are masked off and the rest is compared for
  // equality. MB_OKCANCEL with a question icon is 0x21 and still gives " ?".
  const UINT icon = type & MB_ICONMASK;
  g_boxes.push_back(std::string(text) + (icon == MB_ICONQUESTION ? " ?" : icon == MB_ICONEXCLAMATION ? " !" : ""));
  return IDOK;
}

// The confirmations come from the library's own table.
HMODULE g_library = nullptr;
// Reads g_library at the time of the call, so SetUp sets that global before it puts this function
// into the entry points. Without a frame the manager gets a null registry key.
void* CreateManager(CRQDFrame* frame) {
  return new CRQDMessageManager(g_library, RQD_MESSAGES_RESOURCE, frame ? frame->RegistryKey() : nullptr);
}

// A button pressed the way a click does, handled before the call returns.
void Press(HWND dialog, int id) {
  // The message goes to the dialog whether or not the button is enabled. The find tests rely on
  // this when they press Find Next once more after the last hit.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string Loaded(UINT id) { return std::string(static_cast<const char*>(rqdString(id))); }

// Each test gets a logged-in context, a designer with Book1 and Sheet1, and Market, Measures and
// Year placed as row, column and page. The library and the rich edit module are loaded once for
// the suite. SetUp and TearDown must stay repeatable on one object, because
// SheetClosedUnderADialogEndsIt calls them by hand between its rows.
class FindAndInfo : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // Loaded as a data file, the library gives its resources without its DllMain running.
    library = LoadLibraryExA(qortest::BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    fwSetResourceHandle(library);
    // Loading this DLL registers the rich edit window class. A dialog whose template uses that
    // class cannot be created before then.
    richEdit = LoadLibraryA("RICHED32.DLL");
    // A system colour used as a background brush is passed as its index plus one, hence the + 1 on
    // COLOR_WINDOW.
    fwRegisterWndClass(RQD_FRAME_CLASS, CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    RegisterComposerClipboardFormats();
  }
  static void TearDownTestSuite() {
    // The handle is withdrawn before the module is freed, so no later resource lookup goes to an
    // unloaded module.
    fwSetResourceHandle(nullptr);
    FreeLibrary(library);
    FreeLibrary(richEdit);
  }
  static HMODULE library;
  static HMODULE richEdit;

  void SetUp() override {
    ASSERT_NE(nullptr, library);
    InitCommonControls();
    OleInitialize(nullptr);
    g_boxes.clear();
    // Saved before it is replaced, so TearDown can put it back. When SetUp runs a second time on
    // the same object, TearDown must have run in between, or RecordBox itself would be saved as
    // the original.
    savedBox = g_rqdTreeMessage;
    g_rqdTreeMessage = RecordBox;
    uint16_t access = 0;
    // Login fills ctx, which the next call needs to make Finance/Plan active. The host and the
    // worksheet node are given the same context further down.
    ASSERT_EQ(0, QorLogin(lib.inst, "localhost", "admin", "admin-pw", &access, &ctx));
    ASSERT_EQ(0, QorSetActive(ctx, "Finance", "Plan", &access));
    host.context = static_cast<long>(ctx);
    g_library = library;
    entries = RQDFrameEntryPoints();
    // The table behind this pointer is shared by the process. It is copied whole before one slot
    // changes, and TearDown writes the copy back so later tests start from the original entries.
    savedEntries = *entries;
    entries->createMessageManager = CreateManager;
    designer = new GridDesignerObject;
    designer->m_hQorInst = lib.inst;
    frame = designer->Frame();
    ASSERT_NE(nullptr, frame);
    tree = frame->TreeView();
    ASSERT_NE(nullptr, tree);
    // The lookup is cast dynamically, so a form of another class under this id yields null and
    // stops at the assertion instead of being used as the wrong type.
    form = dynamic_cast<CMemberSelectView*>(frame->PropertyView()->GetForm(RQD_FORM_MEMBERS));
    ASSERT_NE(nullptr, form);
    designer->Display();
    designer->SetSource(const_cast<char*>("Host"), &host);
    ISSBook* b = nullptr;
    // The workbook is added first because AddWorksheet takes the pointer this call returns in b.
    designer->AddWorkbook(const_cast<char*>("Book1"), &host, &b);
    ISSSheet* s = nullptr;
    designer->AddWorksheet(const_cast<char*>("Sheet1"), &host, b, &s);
    sheet = tree->FindWorksheet("Sheet1");
    ASSERT_NE(nullptr, sheet);
    // The context and the skeleton come before Place, which looks for the dimensions among the
    // items under this sheet.
    sheet->m_sheet.m_hContext = static_cast<unsigned long>(ctx);
    tree->BuildQuerySkeleton(sheet, sheet->m_treeItem);
    Place("Market", RQD_LOCATION_ROW);
    Place("Measures", RQD_LOCATION_COLUMN);
    Place("Year", RQD_LOCATION_PAGE);
    // Every question is asked unless a test switches it off.
    SetConfirmations(1);
  }
  void TearDown() override {
    // The designer goes first, while the replaced entry points are still in place and its context
    // is still logged in.
    delete designer;
    *entries = savedEntries;
    g_rqdTreeMessage = savedBox;
    // Disarms a failure that a test may have left set when it ended early, so that it cannot hit
    // the logout below.
    QorTestFailCall(nullptr, 0);
    if (ctx) QorLogout(ctx);
    OleUninitialize();
  }

  // Asks the frame for its message manager through WM_NOTIFY. The frame writes the pointer into
  // the request on this stack, which works because SendMessage returns only after the message is
  // handled. Then m_enabled is set to the same value on every message. A failed assertion leaves
  // this helper but not the calling test.
  void SetConfirmations(DWORD on) {
    RQDManagerRequest request = {};
    request.hdr.code = RQD_NOTIFY_MESSAGE_MANAGER;
    ::SendMessageA(frame->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    // The request carries an untyped pointer. The cast holds because CreateManager, installed in
    // SetUp, makes exactly this type.
    CRQDMessageManager* manager = static_cast<CRQDMessageManager*>(request.manager);
    ASSERT_NE(nullptr, manager);
    ASSERT_FALSE(manager->m_messages.empty());
    for (CRQDMessage* m : manager->m_messages) m->m_enabled = on;
  }

  // Finds a dimension two levels below the sheet's first child item, by exact name including case,
  // and gives null if there is none. Callers look the item up anew for each use instead of keeping
  // the handle across a move.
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
    // A dimension already at the wanted location stays where it is; otherwise it goes to the end
    // of that location.
    if (node->m_location != location) tree->MoveDimension(Dim(name), TVI_LAST, location, FALSE, FALSE);
  }
  // Selecting the dimension in the navigation tree initialises the form for it.
  void Show(const char* name) {
    tree->GetTreeCtrl().SelectItem(Dim(name));
    // This confirms that the form followed the selection. When it fails, only Show is left, and
    // the calling test runs on with the form on its former dimension.
    ASSERT_EQ(std::string(name), std::string(form->m_dimension));
  }

  // Writes a tree as one line for comparison: siblings are separated by a space, children stand in
  // brackets after their parent, and an empty text is "_". A with the children B and C, followed
  // by D, gives "A[B C] D". A null parent starts at the root items.
  static std::string Texts(CTreeCtrl& t, HTREEITEM parent) {
    std::string out;
    bool first = true;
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
  void Command(UINT id) { EXPECT_TRUE(form->OnMenuCommand(id)) << id; }
  // The number of blocks the library has handed out and not had back. Tests take it before an
  // action and compare afterwards, so a result that is not released shows up as a difference.
  uint32_t Blocks() {
    uint32_t n = 0;
    QorTestCountBlocks(lib.inst, &n);
    return n;
  }
  // Gives "" when nothing is selected, which the find table uses for a search without a hit.
  std::string Selected() {
    HTREEITEM item = form->m_members.GetSelectedItem();
    return item ? std::string(form->m_members.MemberName(item)) : std::string();
  }

  // A modeless find dialog over the form's dimension with its history under the test key.
  CFindMemberDialog* OpenFind(const char* aliasTable = "") {
    // The caller owns the dialog: it closes the window and then deletes the object. The settings
    // are made before Create because the combo already lists the stored history when Create
    // returns, so the key must be known by then.
    CFindMemberDialog* dialog = new CFindMemberDialog(form);
    dialog->m_composerKey = TestKey();
    dialog->m_instance = lib.inst;
    dialog->SetDimension(form->m_dimension);
    dialog->SetAliasTable(aliasTable);
    dialog->SetOutline(form->m_outline);
    dialog->m_form = form;
    EXPECT_TRUE(dialog->Create(IDD_RQD_FIND_MEMBER, form));
    return dialog;
  }
  // Typing a pattern, then Find.
  static void Search(CFindMemberDialog* dialog, const char* pattern) {
    HWND combo = dialog->GetDlgItem(IDC_RQD_FIND_PATTERN);
    SetWindowTextA(combo, pattern);
    // The change notification is sent explicitly, so the dialog has dealt with the new text before
    // Find is pressed. It opens with all its buttons off.
    SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_RQD_FIND_PATTERN, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(combo));
    Press(dialog->m_hWnd, IDC_RQD_FIND);
  }
  // One digit per button in the order Find, Find Next, Add Rule. "101" means that a hit is shown
  // and no further one follows.
  static std::string Buttons(CFindMemberDialog* dialog) {
    std::string s;
    for (int id : {IDC_RQD_FIND, IDC_RQD_FIND_NEXT, IDC_RQD_FIND_ADD_RULE})
      s += IsWindowEnabled(dialog->GetDlgItem(id)) ? "1" : "0";
    return s;
  }
  static std::vector<std::string> ComboEntries(CFindMemberDialog* dialog) {
    HWND combo = dialog->GetDlgItem(IDC_RQD_FIND_PATTERN);
    std::vector<std::string> out;
    const LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      // CB_GETLBTEXT copies without knowing the buffer's size, so the buffer must hold the longest
      // entry. History entries have at most 255 bytes plus the terminator, which fits in 300.
      char text[300] = {};
      SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }

  // Opened on first use and kept for the life of the process. The history tests write below this
  // key, apart from the composer's own settings.
  static HKEY TestKey() {
    static HKEY key = nullptr;
    if (!key) RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QorvaneTests\\FindMember", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
  }
  static void ClearHistory() {
    HKEY find = nullptr;
    // With no "Find" key there is no history to clear.
    if (RegOpenKeyExA(TestKey(), "Find", 0, KEY_ALL_ACCESS, &find) != ERROR_SUCCESS) return;
    char name[256];
    DWORD size = sizeof name;
    // Index 0 is read every time because deleting a subkey moves the others down; a rising index
    // would skip entries. The size is set again in the loop since the call overwrites it with the
    // length of the name.
    while (RegEnumKeyExA(find, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
      RegDeleteKeyA(find, name);
      size = sizeof name;
    }
    RegCloseKey(find);
  }
  // Writes the bytes as given, with any type and size, so that tests can store entries the dialog
  // itself would not write. Creating "Find\\P0" also creates "Find" if it is missing.
  static void Store(const char* subkey, DWORD type, const void* data, DWORD size) {
    HKEY entry = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(TestKey(), (std::string("Find\\") + subkey).c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &entry, nullptr));
    RegSetValueExA(entry, "MemberName", 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(entry);
  }
  static void StoreText(const char* subkey, const std::string& text) {
    // The size of a REG_SZ value includes its terminator, so "East" is stored as 5 bytes.
    Store(subkey, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }
  static std::vector<std::string> Stored() { return rqdReadHistory(TestKey(), "Find", "MemberName"); }
  // The stored entries by their numbers, P0 on, up to the first missing one.
  static std::vector<std::string> StoredInOrder() {
    std::vector<std::string> out;
    // Reads the registry directly and not through rqdReadHistory, so the check does not depend on
    // the reader. It ends at the first missing number: with P0, P1 and P3 stored, P3 is not
    // returned.
    for (int i = 0;; ++i) {
      HKEY entry = nullptr;
      if (RegOpenKeyExA(TestKey(), ("Find\\P" + std::to_string(i)).c_str(), 0, KEY_READ, &entry) != ERROR_SUCCESS) break;
      char value[300] = {};
      // One byte less than the zeroed buffer, so that a value stored without a terminator still
      // ends in a zero.
      DWORD bytes = sizeof value - 1;
      const LONG got = RegQueryValueExA(entry, "MemberName", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes);
      RegCloseKey(entry);
      if (got != ERROR_SUCCESS) break;
      out.push_back(value);
    }
    return out;
  }

  // Declared before lib, so it is constructed before the library object and destroyed after it.
  qortest::Store store{otlFixtureText("admin-pw", "reader-pw").c_str()};
  qortest::Library lib;
  // Stays 0 until a login succeeds; TearDown logs out only when it is set.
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

HMODULE FindAndInfo::library = nullptr;
HMODULE FindAndInfo::richEdit = nullptr;

// The range is half open and the numbers have two digits, so the texts sort in numeric order:
// ("p", 0, 25) gives p00 to p24.
std::vector<std::string> Numbered(const char* prefix, int from, int to) {
  std::vector<std::string> out;
  char text[32];
  for (int i = from; i < to; ++i) {
    snprintf(text, sizeof text, "%s%02d", prefix, i);
    out.push_back(text);
  }
  return out;
}

// ---- the history

TEST_F(FindAndInfo, HistoryKeepsOnePatternPerTextNewestFirstAndAtMost25) {
  Show("Market");
  // The stored texts are written as P0, P1 and so on, P0 being the newest. The searches then run
  // in the listed order in one dialog, which is left by Esc or by OK. The last column is the
  // registry afterwards, read from P0. A pattern repeated in another case replaces the old
  // spelling and moves to the front.
  const struct {
    const char* name;
    std::vector<std::string> stored;
    std::vector<const char*> searched;
    bool escape;
    std::vector<std::string> after;
  } cases[] = {
      {"same pattern twice, in another case", {}, {"Oha*", "oha*"}, false, {"oha*"}},
      {"two patterns", {}, {"Oha*", "East"}, false, {"East", "Oha*"}},
      {"a stored pattern searched again", {"East", "West"}, {"west"}, false, {"west", "East"}},
      {"25 entries and a 26th", Numbered("p", 0, 25), {"new"}, false, [] {
         // The new pattern takes the first place and the oldest, p24, drops out, so p00 to p23
         // remain behind it: 1 + 24 = 25 entries.
         std::vector<std::string> v = {"new"};
         for (const std::string& s : Numbered("p", 0, 24)) v.push_back(s);
         return v;
       }()},
      {"Esc does not save", {"East"}, {"West"}, true, {"East"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearHistory();
    for (size_t i = 0; i < c.stored.size(); ++i) StoreText(("P" + std::to_string(i)).c_str(), c.stored[i]);
    CFindMemberDialog* dialog = OpenFind();
    for (const char* pattern : c.searched) Search(dialog, pattern);
    if (c.escape)
      SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    else
      Press(dialog->m_hWnd, IDOK);
    EXPECT_EQ(c.after, StoredInOrder());
    // Both ways out must have released the member array by the time the window is closed, before
    // the object is deleted.
    EXPECT_EQ(nullptr, dialog->m_members);
    delete dialog;
  }
  g_boxes.clear();
}

TEST_F(FindAndInfo, HistoryReadsGapsSkipsOtherTypesAndKeeps25) {
  ClearHistory();
  StoreText("P0", "East");
  const DWORD number = 7;
  Store("P1", REG_DWORD, &number, sizeof number);
  // The 7 bytes are the six characters and the terminator, so the value is well formed and is
  // skipped for its type alone.
  Store("P2", REG_EXPAND_SZ, "%TEMP%", 7);
  StoreText("P5", "West");
  Store("P9", REG_SZ, "Atami", 5);  // stored without its terminator
  StoreText("P11", std::string(256, 'x'));  // longer than an entry holds
  StoreText("P12", std::string(255, 'y'));
  // in the registry's order of the subkeys, which need not be their numbers
  std::vector<std::string> read = Stored();
  // Sorting makes the comparison independent of the enumeration order. Of the entries stored
  // above, the number, the expandable string and the 256-byte text must be missing, and the gaps
  // at P3, P4 and P6 to P8 must not end the reading.
  std::sort(read.begin(), read.end());
  EXPECT_EQ((std::vector<std::string>{"Atami", "East", "West", std::string(255, 'y')}), read);

  ClearHistory();
  // The digits of the text become the number of the key, so "q07" is stored under P07. Thirty
  // entries are written and 25 may be read; which ones is not checked.
  for (const std::string& s : Numbered("q", 0, 30)) StoreText(("P" + s.substr(1)).c_str(), s);
  EXPECT_EQ(25u, Stored().size());
  // the dialog lists what it read, sorted, with the buttons off
  Show("Market");
  CFindMemberDialog* dialog = OpenFind();
  EXPECT_EQ(25u, ComboEntries(dialog).size());
  EXPECT_EQ("000", Buttons(dialog));
  SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
  delete dialog;
}

// ---- finding

TEST_F(FindAndInfo, FindShowsHitsInTheMemberTree) {
  ClearHistory();
  const uint32_t before = Blocks();
  // Each row runs one search and then presses Find Next the given number of times. An empty
  // selection means no hit, and a null message means that no box may appear. The two "*flush" rows
  // differ only in the alias table: Sencha's Long alias ends in "first flush", while no member
  // name does.
  const struct {
    const char* dimension;
    const char* aliasTable;
    const char* pattern;
    int nexts;
    const char* selected;
    const char* buttons;
    const char* message;
  } cases[] = {
      {"Market", "", "Oha*", 0, "Ohashi", "101", nullptr},  // five generations deep
      {"Market", "", "\x89\xa1*", 0, "\x89\xa1\x95\x6c", "101", nullptr},  // a double-byte name
      {"Product", "Long", "*flush", 0, "Sencha", "101", nullptr},
      {"Product", "", "*flush", 0, "", "100", "\xd2\xdd\xca\xde \"*flush\" \x82\xcd\x8e\x9f\x8c\xb3\x82\xcc\x92\x86\x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\xa1 !"},
      {"Year", "", "Qtr?", 0, "Qtr1", "111", nullptr},
      {"Year", "", "Qtr?", 2, "Qtr3", "111", nullptr},
      {"Year", "", "Qtr?", 3, "Qtr4", "101", nullptr},  // the last hit: Next off, Add Rule on
      {"Year", "", "Qtr?", 4, "Qtr4", "101", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dimension) + " " + c.pattern + " " + std::to_string(c.nexts));
    Show(c.dimension);
    // Clears the selection left by the row before, so that it cannot pass for a hit of this
    // search.
    form->m_members.SelectItem(nullptr);
    g_boxes.clear();
    CFindMemberDialog* dialog = OpenFind(c.aliasTable);
    Search(dialog, c.pattern);
    // Qtr? has four hits. Three presses after the first hit reach Qtr4 and switch Find Next off;
    // the row with a fourth press shows that the selection then stays there.
    for (int i = 0; i < c.nexts; ++i) Press(dialog->m_hWnd, IDC_RQD_FIND_NEXT);
    EXPECT_EQ(c.selected, Selected());
    EXPECT_EQ(c.buttons, Buttons(dialog));
    EXPECT_EQ(c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}, g_boxes);
    SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    delete dialog;
    EXPECT_EQ(before, Blocks());
  }
}

// A pattern of 255 bytes, double-byte characters included, is searched and kept whole; one
// byte more is refused with the field's message, neither searched nor put in the history.
// The combo has no limit of its own that would cut a paste.
TEST_F(FindAndInfo, PatternsOverTheHistorysFieldAreRefusedWhole) {
  ClearHistory();
  Show("Year");
  // 127 characters of two bytes make 254 bytes. One asterisk brings that to the limit of 255,
  // while a further character or two asterisks make 256.
  std::string kanji127;
  for (int i = 0; i < 127; ++i) kanji127 += "\x8a\xbf";
  const std::string refusal = std::string(rqdTextRefusal(IDS_RQD_ITEM_FIND_PATTERN, 255)) + " !";
  const struct {
    std::string pattern;
    bool searched;
  } rows[] = {
      {kanji127 + "*", true},
      {"*" + kanji127, true},
      {kanji127 + "\x8a\xbf", false},
      {"**" + kanji127, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.pattern.size());
    g_boxes.clear();
    CFindMemberDialog* dialog = OpenFind("");
    HWND combo = dialog->GetDlgItem(IDC_RQD_FIND_PATTERN);
    SetWindowTextA(combo, "");
    qortest::EnterText(combo, r.pattern, qortest::TextRoad::ReplaceSel);
    // Checked before the search, so that text cut by the combo itself is not mistaken for the
    // dialog's own handling of the limit.
    EXPECT_EQ(r.pattern, qortest::GetText(combo));
    SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_RQD_FIND_PATTERN, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(combo));
    Press(dialog->m_hWnd, IDC_RQD_FIND);
    // Starting at -1 searches the whole list. A pattern that was accepted has been added to the
    // combo; a refused one has not.
    const bool kept = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(r.pattern.c_str())) != CB_ERR;
    EXPECT_EQ(r.searched, kept);
    if (r.searched) {
      ASSERT_EQ(1u, g_boxes.size());  // no member has such a name
      EXPECT_NE(refusal, g_boxes[0]);
    } else {
      EXPECT_EQ(std::vector<std::string>{refusal}, g_boxes);
    }
    SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    delete dialog;
  }
}

TEST_F(FindAndInfo, SearchResultReleasedOnEveryChangeAndWayOut) {
  ClearHistory();
  Show("Year");
  const uint32_t before = Blocks();
  // Each of these must free the array of the search before it, even setting the same outline
  // again. The last entry is treated by its index 5 below, so a new way belongs in front of it
  // only together with a change there.
  const std::function<void(CFindMemberDialog*)> ways[] = {
      [](CFindMemberDialog* d) { d->SetDimension("Market"); },
      [](CFindMemberDialog* d) { d->SetAliasTable("Long"); },
      [](CFindMemberDialog* d) { d->SetOutline(d->m_outline); },
      [](CFindMemberDialog* d) { SendMessageA(d->m_hWnd, WM_COMMAND, IDCANCEL, 0); },
      [](CFindMemberDialog* d) { Press(d->m_hWnd, IDOK); },
      [](CFindMemberDialog* d) { Search(d, "Q*"); },  // a new search replaces the old result
  };
  for (size_t i = 0; i < sizeof ways / sizeof ways[0]; ++i) {
    SCOPED_TRACE(i);
    CFindMemberDialog* dialog = OpenFind();
    Search(dialog, "Qtr?");
    // One search result accounts for exactly one block.
    ASSERT_EQ(before + 1, Blocks());
    ways[i](dialog);
    // The second search frees the old array and holds its own, so the count stays one above the
    // start; the other ways return to it.
    EXPECT_EQ(i == 5 ? before + 1 : before, Blocks());
    if (dialog->m_hWnd) SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    delete dialog;
    EXPECT_EQ(before, Blocks());
  }
}

TEST_F(FindAndInfo, FailedRecordKeepsTheIndexAndAddRuleAddsTheShownMember) {
  ClearHistory();
  Show("Market");
  CFindMemberDialog* dialog = OpenFind();
  // The pattern must have more than one hit in Market, because the failure is provoked on the step
  // to the second.
  Search(dialog, "*o*");
  const uint32_t shown = dialog->m_next;
  const std::string selected = Selected();
  QorTestFailCall("QorOtlGetMemberInfo", 1061004);
  // The record is fetched before the position moves on. When that fails, m_next and the selection
  // stay as they were, so the rule added below is for the member still shown.
  EXPECT_FALSE(dialog->ShowNext());
  QorTestFailCall(nullptr, 0);
  EXPECT_EQ(shown, dialog->m_next);
  EXPECT_EQ(selected, Selected());
  Press(dialog->m_hWnd, IDC_RQD_FIND_ADD_RULE);
  EXPECT_NE(std::string::npos, Rules().find(selected)) << Rules();
  SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
  delete dialog;
}

TEST_F(FindAndInfo, CommandOpensTheDialogOnTheFormsDimension) {
  ClearHistory();
  Show("Market");
  qortest::DialogWatcher watcher;
  std::string caption;
  watcher.Then([&](const qortest::SeenDialog& d) {
    caption = d.caption;
    // The command does not return until the modal dialog is closed, so the handler must close it,
    // and it must be registered before the command is given.
    SendMessageA(d.hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  Command(RQD_MSL_FIND);
  EXPECT_EQ("\xd2\xdd\xca\xde\x82\xcc\x8c\x9f\x8d\xf5", caption);
}

// ---- the information sheet

TEST_F(FindAndInfo, InformationTexts) {
  Show("Product");
  // The texts are read straight from the sheet object without opening a window. Lists are joined
  // by line breaks with none after the last entry. For a name the outline does not know, the
  // member text repeats the name and the other texts read here are empty.
  const struct {
    const char* member;
    RqdInfoText which;
    const char* text;
  } cases[] = {
      {"Sencha", RQD_INFO_DIMENSION, "Product"},
      {"Sencha", RQD_INFO_GENERATION, "SKU"},
      {"Sencha", RQD_INFO_LEVEL, ""},
      {"Sencha", RQD_INFO_STORAGE, "\x95\x57\x8f\x80"},
      {"Sencha", RQD_INFO_ALIASES, "Default: Sencha\r\nLong: Sencha, first flush"},
      {"Sencha", RQD_INFO_ATTRIBUTES, "Volume: 500\r\nUnsweetened: True\r\nLaunchDay: 04-01-2015\r\nPacking: Carton"},
      {"Jan", RQD_INFO_ALIASES, "Default: January\r\n\x93\xfa\x96\x7b\x8c\xea: 1\x8c\x8e"},
      {"Jan", RQD_INFO_LEVEL, "Months"},
      {"Atami", RQD_INFO_ATTRIBUTES, "Households: 13000"},
      {"Haulage", RQD_INFO_STORAGE, "\x8b\xa4\x97\x4c\x8b\xd6\x8e\x7e"},
      {"Rates", RQD_INFO_STORAGE, "\xd7\xcd\xde\xd9\x82\xcc\x82\xdd"},
      {"LeafShare", RQD_INFO_STORAGE, "\x93\xae\x93I\x8cv\x8eZ\xd2\xdd\xca\xde\xa4\x95\xdb\x8a\xc7\x82\xa0\x82\xe8"},
      {"PerLitre", RQD_INFO_STORAGE, "\x93\xae\x93I\x8cv\x8eZ\xd2\xdd\xca\xde\xa4\x95\xdb\x8a\xc7\x82\xc8\x82\xb5"},
      {"PerLitre", RQD_INFO_FORMULA, "Earnings / Litres;"},
      {"PerLitre", RQD_INFO_COMMENT, "Earnings for each litre made"},
      {"Ohashi", RQD_INFO_COMMENT, "Head office"},
      {"Ohashi", RQD_INFO_UDAS, ""},
      {"Bottling", RQD_INFO_UDAS, "Expense\r\nFixed"},
      {"Small", RQD_INFO_DIMENSION, "Volume"},
      {"Small", RQD_INFO_ATTRIBUTES, ""},
      {"Nowhere", RQD_INFO_MEMBER, "Nowhere"},
      {"Nowhere", RQD_INFO_DIMENSION, ""},
      {"Nowhere", RQD_INFO_ALIASES, ""},
      {"Nowhere", RQD_INFO_STORAGE, ""},
  };
  const uint32_t before = Blocks();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.which));
    CMemberInfoSheet sheet(form);
    sheet.SetInfo(form->m_outline, lib.inst, c.member);
    EXPECT_EQ(c.text, sheet.Text(c.which));
    // The sheet is released explicitly because its blocks are counted while the object still
    // exists.
    sheet.Release();
    EXPECT_EQ(before, Blocks());
  }
}

TEST_F(FindAndInfo, AttributeDimensionMembersAreNeitherQueriedNorShown) {
  Show("Product");
  // Empties the record of library calls, so that those made while selecting the dimension do not
  // count.
  QorTestClearJournal();
  CMemberInfoSheet sheet(form);
  sheet.SetInfo(form->m_outline, lib.inst, "Small");
  EXPECT_EQ("", sheet.Text(RQD_INFO_ATTRIBUTES));
  char journal[8192] = {};
  uint32_t needed = 0;
  QorTestGetJournal(journal, sizeof journal, &needed);
  EXPECT_EQ(nullptr, strstr(journal, "QorOtlQueryAttributes")) << journal;
  // Shows that the journal did record this lookup; without it, the missing attribute query would
  // prove nothing.
  EXPECT_NE(nullptr, strstr(journal, "QorOtlGetMemberInfo")) << journal;
}

// Runs the sheet for a member from the form's command, the answer acting inside it.
struct SheetState {
  std::string caption, closeText, member, storage, active;
  // Both start as true, the opposite of what is expected, so the test fails if the handler never
  // ran.
  bool okVisible = true, applyShown = true;
  DWORD selStart = 0, selEnd = 0;
};

TEST_F(FindAndInfo, SheetButtonsRememberedPageAndKeptSelection) {
  Show("Product");
  // The remembered page is a global that outlives a sheet, so it is reset to begin independently
  // of earlier tests.
  g_rqdMemberInfoPage = 0;
  qortest::DialogWatcher watcher;
  SheetState first;
  watcher.Then([&](const qortest::SeenDialog& d) {
    char text[256] = {};
    first.caption = d.caption;
    first.okVisible = IsWindowVisible(GetDlgItem(d.hwnd, IDOK)) != FALSE;
    HWND apply = GetDlgItem(d.hwnd, 0x3021);
    // Counts as hidden both when the sheet has no such control and when the control is there but
    // not visible.
    first.applyShown = apply && IsWindowVisible(apply);
    GetWindowTextA(GetDlgItem(d.hwnd, IDCANCEL), text, sizeof text);
    first.closeText = text;
    HWND page = reinterpret_cast<HWND>(SendMessageA(d.hwnd, PSM_GETCURRENTPAGEHWND, 0, 0));
    GetWindowTextA(GetDlgItem(page, IDC_RQD_MI_MEMBER), text, sizeof text);
    first.member = text;
    // a selection in the aliases, kept across a page switch and back
    HWND edit = GetDlgItem(page, IDC_RQD_MI_ALIASES);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 2, 5);
    // The focus leaves the edit before the page changes and returns after the page is back, so the
    // selection has to survive both.
    SetFocus(reinterpret_cast<HWND>(SendMessageA(d.hwnd, PSM_GETTABCONTROL, 0, 0)));
    SendMessageA(d.hwnd, PSM_SETCURSEL, 1, 0);
    SendMessageA(d.hwnd, PSM_SETCURSEL, 0, 0);
    SetFocus(edit);
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&first.selStart), reinterpret_cast<LPARAM>(&first.selEnd));
    // closed on the formula page
    SendMessageA(d.hwnd, PSM_SETCURSEL, 3, 0);
    SendMessageA(d.hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  form->m_members.FindMember("Sencha");
  Command(RQD_MSL_MEMBER_INFO);
  EXPECT_EQ("\xd2\xdd\xca\xde\x8f\xee\x95\xf1", first.caption);
  EXPECT_FALSE(first.okVisible);
  EXPECT_FALSE(first.applyShown);
  EXPECT_EQ("\x95\xc2\x82\xb6\x82\xe9", first.closeText);
  EXPECT_EQ("Sencha", first.member);
  EXPECT_EQ(2u, first.selStart);
  EXPECT_EQ(5u, first.selEnd);
  // What is remembered is the page's dialog template id, not its index 3 in the sheet.
  EXPECT_EQ(static_cast<UINT>(IDD_RQD_MI_FORMULA), g_rqdMemberInfoPage);

  // another member opens on the formula page
  std::string formula, member;
  watcher.Then([&](const qortest::SeenDialog& d) {
    char text[256] = {};
    // The page is read without selecting one first, so the formula text can only be there if the
    // sheet opened on the remembered page.
    HWND page = reinterpret_cast<HWND>(SendMessageA(d.hwnd, PSM_GETCURRENTPAGEHWND, 0, 0));
    GetWindowTextA(GetDlgItem(page, IDC_RQD_MI_FORMULA), text, sizeof text);
    formula = text;
    GetWindowTextA(GetDlgItem(page, IDC_RQD_MI_MEMBER), text, sizeof text);
    member = text;
    SendMessageA(d.hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  Show("Measures");
  form->m_members.FindMember("PerLitre");
  const uint32_t before = Blocks();
  Command(RQD_MSL_MEMBER_INFO);
  EXPECT_EQ("PerLitre", member);
  EXPECT_EQ("Earnings / Litres;", formula);
  EXPECT_EQ(before, Blocks());
}

// ---- attribute dimensions

TEST_F(FindAndInfo, AttributeDimensionsAndLabels) {
  Show("Product");
  // This item stands on its own, outside the tree, and is filled directly from the outline. The
  // strings compared below are name, attribute type and number of members.
  CRQDDimItemNode product("Product");
  product.LoadOutlineInfo(form->m_outline, lib.inst);
  std::vector<std::string> names;
  for (CAttributeDimension* a : product.m_attributeDimensions)
    names.push_back(a->GetName() + "/" + std::to_string(a->GetAttributeType()) + "/" + std::to_string(a->m_members.size()));
  EXPECT_EQ((std::vector<std::string>{"Volume/8/8", "Unsweetened/9/2", "LaunchDay/11/7", "Packing/10/3"}), names);
  ASSERT_FALSE(product.m_attributeDimensions.empty());
  const CAttributeDimension* volume = product.m_attributeDimensions[0];
  const struct {
    const char* name;
    bool group;
  } groups[] = {{"Small", true}, {"Large", true}, {"190", false}, {"small", false}, {"Nope", false}, {"", false}};
  // The match is exact, case included: "Small" is a group and "small" is not. An empty name and an
  // unknown one give false.
  for (const auto& g : groups) EXPECT_EQ(g.group, volume->HasGroupMember(g.name)) << g.name;

  CRQDDimItemNode attribute("Volume");
  attribute.SetDimensionType(6);
  attribute.LoadOutlineInfo(form->m_outline, lib.inst);
  EXPECT_TRUE(attribute.m_attributeDimensions.empty());

  // The label names the base dimension, found through the outline. Without an outline, or for a
  // dimension that is no attribute dimension, it is empty.
  EXPECT_EQ(std::string("Volume (") + Loaded(IDS_RQD_BASE_LABEL) + "Product)", std::string(attribute.AttributeLabel(form->m_outline)));
  EXPECT_EQ("", std::string(attribute.AttributeLabel(0)));
  EXPECT_EQ("", std::string(CRQDDimItemNode("Scenario").AttributeLabel(form->m_outline)));

  // a copied item holds copies of its attribute dimensions
  CRQDDimItemNode copy("Product");
  copy.CopyFrom(&product);
  ASSERT_EQ(product.m_attributeDimensions.size(), copy.m_attributeDimensions.size());
  EXPECT_NE(product.m_attributeDimensions[0], copy.m_attributeDimensions[0]);
  EXPECT_TRUE(copy.m_attributeDimensions[0]->HasGroupMember("Large"));
}

// ---- the sheet closed under a dialog

HWND g_lateDialog = nullptr;
int g_lateCancels = 0;
// A guard against a hanging test: if the dialog is still up when the timer fires, it is cancelled
// and counted, and the test then fails on the count. The timer is stopped first so that it fires
// once.
void CALLBACK CancelLate(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (IsWindow(g_lateDialog)) {
    ++g_lateCancels;
    SendMessageA(g_lateDialog, WM_COMMAND, IDCANCEL, 0);
  }
}

// The host closes the sheet while the find dialog, the member information, the member preview
// or the tree's question before deleting a rule, a sort rule or a restriction is up: each ends
// by itself, nothing is asked or done afterwards about the released dimension.
TEST_F(FindAndInfo, SheetClosedUnderADialogEndsIt) {
  // Each entry brings up one modal dialog or question. The call inside it returns only when that
  // has ended, which the watcher's handler causes by closing the sheet.
  const struct {
    const char* name;
    std::function<void(FindAndInfo*)> open;
  } roads[] = {
      {"find member", [](FindAndInfo* t) { t->Show("Market"); t->Command(RQD_MSL_FIND); }},
      {"member information",
       [](FindAndInfo* t) {
         t->Show("Product");
         t->form->m_members.FindMember("Sencha");
         t->Command(RQD_MSL_MEMBER_INFO);
       }},
      {"member preview",
       [](FindAndInfo* t) {
         t->Show("Market");
         t->form->m_members.FindMember("Kyushu");
         t->Command(RQD_MSL_ADD_RULE);
         t->Command(RQD_MSL_PREVIEW);
       }},
      {"question before a rule is deleted",
       [](FindAndInfo* t) {
         CRQDRule* rule = new CRQDRule;
         rule->m_name = "Kyushu";
         rule->m_display = "Kyushu";
         CRQDDimItemNode* market = t->tree->DimensionItemOf(t->Dim("Market"));
         ASSERT_EQ(1, t->tree->AddRuleTo(market, rule));
         // The rule's tree item exists only after AddRuleTo, and the delete command acts on the
         // selected item.
         t->tree->GetTreeCtrl().SelectItem(static_cast<HTREEITEM>(rule->m_treeItem));
         t->tree->OnTreeCommand(RQD_CMD_RULE_DELETE);
       }},
      {"question before a sort rule is deleted",
       [](FindAndInfo* t) {
         t->tree->GetTreeCtrl().SelectItem(t->sheet->m_treeItem);
         HTREEITEM item = t->tree->AddSortItem(1, "Qtr1", 1);
         ASSERT_NE(nullptr, item);
         t->tree->GetTreeCtrl().SelectItem(item);
         t->tree->OnTreeCommand(RQD_CMD_SORT_DELETE);
       }},
      {"question before a restriction is deleted",
       [](FindAndInfo* t) {
         t->tree->GetTreeCtrl().SelectItem(t->sheet->m_treeItem);
         HTREEITEM item = t->tree->AddRestriction(new CRQDFilter);
         ASSERT_NE(nullptr, item);
         t->tree->GetTreeCtrl().SelectItem(item);
         t->tree->OnTreeCommand(RQD_CMD_FILTER_DELETE);
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    // The framework has already run SetUp for the first row. The later rows need a new one because
    // the sheet was closed, and the framework's own TearDown follows the last row.
    if (&road != &roads[0]) {
      TearDown();
      SetUp();
    }
    g_lateDialog = nullptr;
    g_lateCancels = 0;
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& d) {
      g_lateDialog = d.hwnd;
      // The timer is armed before the sheet is closed, so there is a way out even if the dialog
      // survives that call. It belongs to no window and is served by whichever message loop the
      // thread is running.
      SetTimer(nullptr, 0, 8000, CancelLate);
      tree->CloseWorksheet("Sheet1");
    });
    road.open(this);
    // What was posted meanwhile runs through the message loop with the sheet gone.
    qortest::PumpMessages(50);
    EXPECT_EQ(0, g_lateCancels);
    // A count of one shows that no further box or dialog came up after the first had ended.
    EXPECT_EQ(1u, watcher.Seen().size());
    EXPECT_FALSE(IsWindow(g_lateDialog));
    EXPECT_EQ(nullptr, tree->FindWorksheet("Sheet1"));
  }
}

}  // namespace
