// The navigation tree through the spreadsheet host: the spreadsheet node, books and sheets
// as the host opens them, where inserted sheets go, the two roots; the message form shown
// from its node, its check boxes, the choices kept across a restart, and message 8
// deciding whether closing asks to save.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

#include "gui_test.h"
#include "tiffek_test.h"
#include "rqd_frame.h"
#include "rqd_nodemodel.h"
#include "sh_host.h"
#include "sh_run.h"

namespace {
using namespace tiffektest;

std::vector<std::string> g_calls;
BOOL RecAsk(CRQDFrame*) {
  g_calls.push_back("ask");
  return TRUE;
}

// A context menu as tracked: where, its owner, and the state of each command in it.
struct TrackedMenu {
  int x = 0, y = 0;
  HWND owner = nullptr;
  UINT flags = 0;
  std::vector<std::pair<UINT, bool>> commands;  // id, enabled
  bool Has(UINT id) const {
    for (const auto& c : commands)
      if (c.first == id) return true;
    return false;
  }
  bool Enabled(UINT id) const {
    for (const auto& c : commands)
      if (c.first == id) return c.second;
    return false;
  }
};
std::vector<TrackedMenu> g_menus;
void ReadMenu(HMENU menu, TrackedMenu* out) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      ReadMenu(sub, out);
      continue;
    }
    UINT id = GetMenuItemID(menu, i);
    if (id != 0 && id != static_cast<UINT>(-1))
      out->commands.emplace_back(id, !(GetMenuState(menu, i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)));
  }
}
BOOL RecTrack(HMENU menu, UINT flags, int x, int y, HWND owner) {
  TrackedMenu m;
  m.x = x, m.y = y, m.owner = owner, m.flags = flags;
  ReadMenu(menu, &m);
  g_menus.push_back(m);
  return FALSE;
}
std::vector<ULONG_PTR> g_help;
BOOL RecHelp(HWND, const char*, UINT command, ULONG_PTR data) {
  if (command == HELP_CONTEXTPOPUP) g_help.push_back(data);
  return TRUE;
}

class OleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { OleInitialize(nullptr); }
  void TearDown() override { OleUninitialize(); }
};
const auto* const g_ole = ::testing::AddGlobalTestEnvironment(new OleEnvironment);

BOOL CALLBACK FindTreeChild(HWND w, LPARAM p) {
  char cls[64];
  GetClassNameA(w, cls, sizeof cls);
  if (lstrcmpiA(cls, WC_TREEVIEWA) != 0) return TRUE;
  *reinterpret_cast<HWND*>(p) = w;
  return FALSE;
}

BOOL CALLBACK FindMessageList(HWND w, LPARAM p) {
  if (GetDlgCtrlID(w) != 246) return TRUE;
  *reinterpret_cast<HWND*>(p) = w;
  return FALSE;
}

const char kStart[] = "create regfree\ninit\ninstance\nsource Host\n";

class TiffekTree : public EntryPointsSuite {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, entries_);
    *entries_ = saved_;
    entries_->askSaveQueries = RecAsk;
    entries_->trackMenu = RecTrack;
    entries_->winHelp = RecHelp;
    g_calls.clear();
    g_menus.clear();
    g_help.clear();
    DeleteKeyTree(HKEY_CURRENT_USER, RQD_REGISTRY_KEY);
  }
  void TearDown() override {
    host_.reset();
    DeleteKeyTree(HKEY_CURRENT_USER, RQD_REGISTRY_KEY);
  }
  HWND Start(const std::string& steps) {
    host_.reset();
    host_.reset(new ShHost);
    Run(kStart + steps + "display\n");
    frame_ = qortest::FindTopWindow("QORRQDFRAME");
    qortest::PumpMessages();
    tree_ = frame_ ? FindTree(frame_) : nullptr;
    return frame_;
  }
  void Run(const std::string& steps) {
    std::string error;
    EXPECT_TRUE(shRunStepText(*host_, steps, ShRunOptions(), &error)) << error;
  }
  static HWND FindTree(HWND frame) {
    HWND found = nullptr;
    EnumChildWindows(frame, FindTreeChild, reinterpret_cast<LPARAM>(&found));
    return found;
  }
  std::string Text(HTREEITEM item) {
    char text[300] = {};
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    TreeView_GetItem(tree_, &tv);
    return text;
  }
  // The tree as indented lines, two spaces a level.
  std::string Outline(HTREEITEM first = nullptr, int depth = 0) {
    std::string out;
    for (HTREEITEM i = first ? first : TreeView_GetRoot(tree_); i; i = TreeView_GetNextSibling(tree_, i)) {
      out += std::string(2 * depth, ' ') + Text(i) + "\n";
      if (HTREEITEM child = TreeView_GetChild(tree_, i)) out += Outline(child, depth + 1);
    }
    return out;
  }
  HTREEITEM Find(const std::string& text) {
    std::vector<HTREEITEM> pending = {TreeView_GetRoot(tree_)};
    while (!pending.empty()) {
      HTREEITEM i = pending.back();
      pending.pop_back();
      for (; i; i = TreeView_GetNextSibling(tree_, i)) {
        if (Text(i) == text) return i;
        if (HTREEITEM c = TreeView_GetChild(tree_, i)) pending.push_back(c);
      }
    }
    return nullptr;
  }
  // The composer's own strings, in the code page it shows them in.
  static std::string String(UINT id) {
    char text[256] = {};
    LoadStringA(GetModuleHandleA("tiffek.dll"), id, text, sizeof text);
    return text;
  }
  HWND MessageList() {
    HWND form = nullptr;
    EnumChildWindows(frame_, FindMessageList, reinterpret_cast<LPARAM>(&form));
    return form;
  }

  std::unique_ptr<ShHost> host_;
  HWND frame_ = nullptr;
  HWND tree_ = nullptr;
};

TEST_F(TiffekTree, BooksAndSheetsAsTheHostOpensThem) {
  ASSERT_NE(nullptr, Start("book Book1\nsheet Book1 [Book1]Sheet1\nsheet Book1 [Book1]Sheet2\n"
                           "book Book2\nsheet Book2 [Book2]Sheet1\n"));
  ASSERT_NE(nullptr, tree_);
  const std::string sp = String(176) + "Host";
  EXPECT_EQ(sp + "\n  Book1\n    [Book1]Sheet1\n    [Book1]Sheet2\n  Book2\n    [Book2]Sheet1\n" + String(204) + "\n" +
                String(178) + "\n",
            Outline());
  // Every item has a picture, and the last book added is selected.
  for (const char* name : {"Book1", "[Book1]Sheet2"}) {
    TVITEMA tv = {};
    tv.mask = TVIF_IMAGE;
    tv.hItem = Find(name);
    ASSERT_TRUE(TreeView_GetItem(tree_, &tv)) << name;
    EXPECT_GE(tv.iImage, 0) << name;
  }
  EXPECT_EQ("Book2", Text(TreeView_GetSelection(tree_)));
  // The shared list holds bitmap 217 first and one image per picture used.
  HIMAGELIST images = TreeView_GetImageList(tree_, TVSIL_NORMAL);
  ASSERT_NE(nullptr, images);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(images, &cx, &cy);
  EXPECT_EQ(16, cx);
  EXPECT_EQ(6, ImageList_GetImageCount(images)) << "blank, spreadsheet, book, sheet, messages, help";
  EXPECT_EQ(80001u, GetWindowContextHelpId(tree_));
  EXPECT_EQ(static_cast<LONG_PTR>(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER),
            GetWindowLongPtrA(tree_, GWL_STYLE) &
                (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER));

  // Insertion before a named sheet, before one of another book (first), by position.
  Run("insert-sheet Book1 [Book1]Sheet2 [Book1]Before2\n"
      "insert-sheet Book1 [Book2]Sheet1 [Book1]First\n"
      "insert-sheet2 Book2 [Book2]P0 0\n"
      "insert-sheet2 Book2 [Book2]P1 1\n"
      "insert-sheet2 Book2 [Book2]Pm1 -1\n"
      "insert-sheet2 Book2 [Book2]P99 99\n"
      "insert-sheet2 Book2 [Book2]P3 3\n");
  EXPECT_EQ(sp + "\n  Book1\n    [Book1]First\n    [Book1]Sheet1\n    [Book1]Before2\n    [Book1]Sheet2\n"
                 "  Book2\n    [Book2]P1\n    [Book2]P0\n    [Book2]P3\n    [Book2]Sheet1\n    [Book2]Pm1\n"
                 "    [Book2]P99\n" +
                String(204) + "\n" + String(178) + "\n",
            Outline());
  // Each inserted sheet got its object: 1 and a sheet, not 0 and none.
  std::string all;
  for (const std::string& line : host_->Journal()) all += line + "\n";
  EXPECT_NE(std::string::npos, all.find("InsertWorksheet2(\"Book2\", \"[Book2]P3\", 3, source) = 1 sheet"));
}

TEST_F(TiffekTree, ASecondSourceGoesFirst) {
  ASSERT_NE(nullptr, Start("book Book1\nsource Other\nbook Book2\n"));
  // Books go to the first spreadsheet node: the newer one.
  EXPECT_EQ(String(176) + "Other\n  Book2\n" + String(176) + "Host\n  Book1\n" + String(204) + "\n" + String(178) +
                "\n",
            Outline());
}

TEST_F(TiffekTree, MessageFormFromItsNodeWithTheTablesChecks) {
  ASSERT_NE(nullptr, Start("book Book1\n"));
  HWND list = MessageList();
  ASSERT_NE(nullptr, list);
  EXPECT_FALSE(IsWindowVisible(list));
  TreeView_SelectItem(tree_, Find(String(204)));
  qortest::PumpMessages();
  ASSERT_TRUE(IsWindowVisible(list));
  ASSERT_EQ(8, SendMessageA(list, LB_GETCOUNT, 0, 0));
  char label[256] = {};
  SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(label));
  EXPECT_EQ(String(1001), label);
  // Shrunk to its items.
  RECT client;
  GetClientRect(list, &client);
  EXPECT_EQ(8 * SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), client.bottom);

  // Selecting a book leaves the message form.
  TreeView_SelectItem(tree_, Find("Book1"));
  qortest::PumpMessages();
  EXPECT_FALSE(IsWindowVisible(list));

  // Ctrl+Tab goes from the tree to the form and back.
  TreeView_SelectItem(tree_, Find(String(204)));
  qortest::PumpMessages();
  SetActiveWindow(frame_);
  SetFocus(tree_);
  qortest::PumpMessages();
  HWND form = GetParent(list);
  for (HWND want : {form, tree_}) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
    qortest::PumpMessages();
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    HWND focus = GetFocus();
    EXPECT_TRUE(focus == want || IsChild(want, focus)) << focus;
  }
}

// Reads "Enabled" of message `id`; -1 when absent.
long StoredFlag(UINT id) {
  std::string path = std::string(RQD_REGISTRY_KEY) + "\\ConfirmationMessages\\" + std::to_string(id);
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD value = 0, size = sizeof value;
  long result = RegQueryValueExA(key, "Enabled", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) ==
                        ERROR_SUCCESS
                    ? static_cast<long>(value)
                    : -1;
  RegCloseKey(key);
  return result;
}

TEST_F(TiffekTree, ChecksKeptAcrossARestartAndMessageEightDecidesTheSaveQuestion) {
  ASSERT_NE(nullptr, Start(""));
  // Message 8 starts off: closing reaches the save question.
  EXPECT_EQ(-1, StoredFlag(8));
  Run("close-frame\n");
  EXPECT_EQ((std::vector<std::string>{"ask"}), g_calls);
  EXPECT_EQ(0, StoredFlag(8));
  EXPECT_EQ(1, StoredFlag(4));

  // A click on the box of message 4 (off) and message 8 (on), then close.
  Run("display\n");
  HWND list = MessageList();
  ASSERT_NE(nullptr, list);
  TreeView_SelectItem(tree_, Find(String(204)));
  qortest::PumpMessages();
  for (int item : {3, 7}) {
    RECT r;
    SendMessageA(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, r.top + 5));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(r.left + 5, r.top + 5));
  }
  // A click on a label is no click on its box.
  RECT r;
  SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - 5, r.top + 5));
  SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(r.right - 5, r.top + 5));
  g_calls.clear();
  Run("close-frame\n");
  EXPECT_TRUE(g_calls.empty()) << "message 8 on: no save question";
  EXPECT_EQ(0, StoredFlag(4));
  EXPECT_EQ(1, StoredFlag(8));
  EXPECT_EQ(1, StoredFlag(1));

  // A new host: the form shows what was kept.
  ASSERT_NE(nullptr, Start(""));
  list = MessageList();
  ASSERT_NE(nullptr, list);
  HWND form = GetParent(list);
  ASSERT_NE(nullptr, form);
  // The check a row shows is drawn; read it back through the kept flags by closing again.
  g_calls.clear();
  Run("close-frame\n");
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(0, StoredFlag(4));
  EXPECT_EQ(1, StoredFlag(8));
}

TEST_F(TiffekTree, ATextFlagIsIgnored) {
  std::string path = std::string(RQD_REGISTRY_KEY) + "\\ConfirmationMessages\\8";
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, path.c_str(), &key));
  RegSetValueExA(key, "Enabled", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
  RegCloseKey(key);
  ASSERT_NE(nullptr, Start(""));
  Run("close-frame\n");
  EXPECT_EQ((std::vector<std::string>{"ask"}), g_calls);
  EXPECT_EQ(0, StoredFlag(8));
}

// Every item's picture is one the tree's image list holds, and the same picture after the
// composer is released and created again in the same process (a new image list).
TEST_F(TiffekTree, PicturesAfterTheComposerIsCreatedAgain) {
  const std::string steps = "book Book1\nsheet Book1 [Book1]Sheet1\nsheet Book1 [Book1]Sheet2\n";
  std::vector<std::pair<std::string, int>> first;
  for (int round = 0; round < 3; ++round) {
    // The suite holds tiffek.dll, so each new host creates the composer in the same module.
    ASSERT_NE(nullptr, Start(steps)) << "round " << round;
    ASSERT_NE(nullptr, tree_) << "round " << round;
    HIMAGELIST images = TreeView_GetImageList(tree_, TVSIL_NORMAL);
    ASSERT_NE(nullptr, images) << "round " << round;
    const int count = ImageList_GetImageCount(images);
    std::vector<std::pair<std::string, int>> seen;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM first) {
      for (HTREEITEM i = first; i; i = TreeView_GetNextSibling(tree_, i)) {
        TVITEMA tv = {};
        tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        tv.hItem = i;
        ASSERT_TRUE(TreeView_GetItem(tree_, &tv));
        EXPECT_GE(tv.iImage, 0) << Text(i) << " round " << round;
        EXPECT_LT(tv.iImage, count) << Text(i) << " round " << round;
        EXPECT_EQ(tv.iImage, tv.iSelectedImage) << Text(i) << " round " << round;
        seen.emplace_back(Text(i), tv.iImage);
        walk(TreeView_GetChild(tree_, i));
      }
    };
    walk(TreeView_GetRoot(tree_));
    EXPECT_EQ(6u, seen.size()) << "round " << round;
    if (round == 0) first = seen;
    else EXPECT_EQ(first, seen) << "round " << round;
  }
}

// A caption longer than the composer's names is cut on a character boundary (code page
// 932, here with trail bytes that read as backslashes), and books still go under it.
TEST_F(TiffekTree, ALongCaptionIsCutOnACharacterBoundary) {
  const std::string wide = "\x95\x5c";  // one double-byte character, its trail byte 0x5C
  std::string dbcs;
  for (int i = 0; i < 300; ++i) dbcs += wide;
  const struct {
    const char* what;
    std::string caption;
  } rows[] = {{"even", dbcs}, {"odd", "x" + dbcs}};
  for (const auto& r : rows) {
    ASSERT_NE(nullptr, Start("")) << r.what;
    host_->SetSource(r.caption);
    Run("book Book1\n");
    const std::string prefix = String(176);
    std::string whole = prefix + r.caption;
    // The prefix and any single-byte start, then as many whole characters as fit 255 bytes.
    const size_t single = prefix.size() + (r.caption[0] == 'x' ? 1 : 0);
    const size_t keep = single + (255 - single) / 2 * 2;
    HTREEITEM root = TreeView_GetRoot(tree_);
    EXPECT_EQ(whole.substr(0, keep), Text(root)) << r.what;
    EXPECT_GE(keep, 254u) << r.what;
    EXPECT_EQ("Book1", Text(TreeView_GetChild(tree_, root))) << r.what;
    std::string all;
    for (const std::string& line : host_->Journal()) all += line + "\n";
    EXPECT_EQ(std::string::npos, all.find("E_FAIL")) << r.what << "\n" << all;
  }
}

// The host's log-out of a sheet reaches the sheet's object: its context is forgotten, so the
// composer asks for a new one and opens the outline afresh.
TEST_F(TiffekTree, LogoutSheetClearsTheSheetsContext) {
  ASSERT_NE(nullptr, Start("book Book1\nsheet Book1 [Book1]Sheet1\nsheet Book1 [Book1]Sheet2\n"));
  ShSheet* sheet = host_->FindSheet("[Book1]Sheet1");
  ShSheet* other = host_->FindSheet("[Book1]Sheet2");
  ASSERT_TRUE(sheet && sheet->object && other && other->object);
  sheet->object->SetContext(7);
  other->object->SetContext(8);
  Run("logout-sheet Book1 [Book1]Sheet1\n");
  long context = -1;
  EXPECT_EQ(S_OK, sheet->object->GetContext(&context));
  EXPECT_EQ(0, context);
  EXPECT_EQ(S_OK, other->object->GetContext(&context));
  EXPECT_EQ(8, context);
}

// The context menu from the keyboard (Shift+F10 through the composer's hook) opens at the
// top-right corner of the selected item's text; from the mouse on the item under it, which
// is selected. The kind's menu comes up with the frame as owner, enabled by the host's modes.
TEST_F(TiffekTree, ContextMenusByKeyboardAndMouse) {
  ASSERT_NE(nullptr, Start("book Book1\nsheet Book1 [Book1]Sheet1\nbook Book2\nsheet Book2 [Book2]Sheet1\n"));
  ASSERT_NE(nullptr, tree_);
  HTREEITEM sheet = Find("[Book1]Sheet1");
  TreeView_SelectItem(tree_, sheet);
  SetForegroundWindow(frame_);
  SetActiveWindow(frame_);
  SetFocus(tree_);
  qortest::PumpMessages();
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  PostMessageA(tree_, WM_KEYDOWN, VK_F10, 1);
  qortest::PumpMessages();
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  ASSERT_EQ(1u, g_menus.size());
  RECT text;
  *reinterpret_cast<HTREEITEM*>(&text) = sheet;
  ASSERT_TRUE(SendMessageA(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)));
  POINT corner = {text.right, text.top};
  ClientToScreen(tree_, &corner);
  EXPECT_EQ(corner.x, g_menus[0].x);
  EXPECT_EQ(corner.y, g_menus[0].y);
  EXPECT_EQ(frame_, g_menus[0].owner);
  EXPECT_TRUE(g_menus[0].flags & TPM_RIGHTBUTTON);
  // The worksheet's menu: no query yet, so nothing to save, apply or close.
  EXPECT_TRUE(g_menus[0].Has(RQD_CMD_DISCONNECT));
  EXPECT_TRUE(g_menus[0].Enabled(RQD_CMD_RETRIEVE));
  EXPECT_TRUE(g_menus[0].Enabled(RQD_CMD_OPEN));
  EXPECT_FALSE(g_menus[0].Enabled(RQD_CMD_SAVE));
  EXPECT_FALSE(g_menus[0].Enabled(RQD_CMD_APPLY));

  // The mouse on Book2: selected, its menu at the point.
  HTREEITEM book = Find("Book2");
  RECT r;
  *reinterpret_cast<HTREEITEM*>(&r) = book;
  ASSERT_TRUE(SendMessageA(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
  POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(tree_, &at);
  ASSERT_EQ(tree_, WindowFromPoint(at));
  SendMessageA(frame_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree_), MAKELPARAM(at.x, at.y));
  ASSERT_EQ(2u, g_menus.size());
  EXPECT_EQ(book, TreeView_GetSelection(tree_));
  EXPECT_EQ(at.x, g_menus[1].x);
  EXPECT_EQ(at.y, g_menus[1].y);
  EXPECT_TRUE(g_menus[1].Has(RQD_CMD_APPLY_ALL));
  EXPECT_TRUE(g_menus[1].Enabled(RQD_CMD_NEW_WORKBOOK));
  // Gray-menu mode grays New Workbook; design mode leaves the book's Apply All alone.
  Run("gray-menu-mode 1\ndesign-mode 1\n");
  SendMessageA(frame_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree_), MAKELPARAM(at.x, at.y));
  ASSERT_EQ(3u, g_menus.size());
  EXPECT_FALSE(g_menus[2].Enabled(RQD_CMD_NEW_WORKBOOK));
  EXPECT_TRUE(g_menus[2].Enabled(RQD_CMD_APPLY_ALL));
  // Below the last item there is nothing to open a menu on.
  RECT client;
  GetClientRect(tree_, &client);
  POINT empty = {client.right / 2, client.bottom - 5};
  ClientToScreen(tree_, &empty);
  SendMessageA(frame_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree_), MAKELPARAM(empty.x, empty.y));
  EXPECT_EQ(3u, g_menus.size());
}

// Commands of a tracked menu come to the tree through the frame: here Select Active Sheet.
TEST_F(TiffekTree, MenuCommandsReachTheTreeThroughTheFrame) {
  ASSERT_NE(nullptr, Start("book Book1\nsheet Book1 [Book1]Sheet1\nsheet Book1 [Book1]Sheet2\n"));
  Run("activate [Book1]Sheet2\nselect \"" + String(176) + "Host\" Book1\ncommand 32773\n");
  EXPECT_EQ("[Book1]Sheet2", Text(TreeView_GetSelection(tree_)));
  std::string all;
  for (const std::string& line : host_->Journal()) all += line + "\n";
  EXPECT_NE(std::string::npos, all.find("< RequestActiveSheetName(256) = S_OK \"[Book1]Sheet2\"")) << all;
}

// F1 on an item gives the node's help id to the frame's help; off the items, 80001.
TEST_F(TiffekTree, HelpByNodeThroughTheFrame) {
  SetEnvironmentVariableA("VAREZIVAD", "C:\\qorvane");
  ASSERT_NE(nullptr, Start("book Book1\nsheet Book1 [Book1]Sheet1\n"));
  const struct {
    std::string item;
    ULONG_PTR id;
  } rows[] = {{String(176) + "Host", 80033}, {"Book1", 80034}, {"[Book1]Sheet1", 80035}, {String(204), 80047},
              {String(178), 80048}};
  for (const auto& r : rows) {
    RECT rect;
    *reinterpret_cast<HTREEITEM*>(&rect) = Find(r.item);
    ASSERT_TRUE(SendMessageA(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect))) << r.item;
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.MousePos = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(tree_, &info.MousePos);
    g_help.clear();
    SendMessageA(tree_, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ((std::vector<ULONG_PTR>{r.id}), g_help) << r.item;
  }
  RECT client;
  GetClientRect(tree_, &client);
  HELPINFO info = {};
  info.cbSize = sizeof info;
  info.MousePos = POINT{client.right / 2, client.bottom - 5};
  ClientToScreen(tree_, &info.MousePos);
  g_help.clear();
  SendMessageA(tree_, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ((std::vector<ULONG_PTR>{80001}), g_help);
  SetEnvironmentVariableA("VAREZIVAD", nullptr);
}

}  // namespace
