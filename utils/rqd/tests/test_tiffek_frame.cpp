// The composer frame driven through the spreadsheet host: its size limits, kept placement
// and pane sizes across hide, show and restarts, the view directory, the close order, keys,
// help and the hook. The frame's entry points are replaced to record what it calls.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "framework.h"
#include "gui_test.h"
#include "tiffek_test.h"
#include "rqd_frame.h"
#include "sh_host.h"
#include "sh_run.h"

namespace {
using namespace tiffektest;

// Ids follow kPane + 16 * row + column, so the second column of a row is kPane + 1 and the second
// row of a column is kPane + 16.
const UINT kPane = 0xE900;  // the framework's first pane id; 16 per row

// What the recording entry points saw.
std::vector<std::string> g_calls;
// Its address stands for the manager; the value is not used.
int g_manager = 0;
// The tests show that 0 leads to the save question on closing, while 1 and -1 close without it.
int g_saveOnExit = -1;
BOOL g_answer = TRUE;
int g_caption = -11;

// The composer's key with its subkeys (the confirmation messages keep theirs there).
bool PlacementStored() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, RQD_REGISTRY_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // Asks only whether the value exists, whatever its type or content. A missing key counts as not
  // stored.
  bool found = RegQueryValueExA(key, "Placement", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return found;
}

void* RecCreateManager(CRQDFrame*) {
  g_calls.push_back("manager");
  return &g_manager;
}
void RecSaveFlags(void*) { g_calls.push_back("flags"); }
int RecSaveOnExit(void*) { return g_saveOnExit; }
// Records whether the pointer handed back is the one RecCreateManager gave out.
void RecDeleteManager(void* m) { g_calls.push_back(m == &g_manager ? "delete manager" : "delete other"); }
void RecForms(CRQDFrame*) { g_calls.push_back("forms"); }
void RecRoots(CRQDFrame*, const char* messages, const char* help) {
  g_calls.push_back(std::string("roots ") + messages + " " + help);
}
void RecPatterns(CRQDFrame*) { g_calls.push_back("patterns"); }
// Also notes whether the placement was already in the registry at the time of the question. The
// close test expects plain "ask", so a cancelled close has stored nothing.
BOOL RecAsk(CRQDFrame*) {
  g_calls.push_back(PlacementStored() ? "ask after placement" : "ask");
  return g_answer;
}
// Writes the position into the record, which tells a menu opened from the keyboard, at -1,-1, from
// one opened at a point.
void RecMenu(CRQDFrame*, POINT at) { g_calls.push_back("menu " + std::to_string(at.x) + "," + std::to_string(at.y)); }
BOOL RecHelp(HWND, const char* file, UINT command, ULONG_PTR data) {
  g_calls.push_back("help " + std::string(file) + " " + std::to_string(command) + " " + std::to_string(data));
  return TRUE;
}
int RecCaption() { return g_caption; }

// The framework runs this SetUp before the first test and TearDown after the last, so OLE stays
// initialised across the hosts that the tests create and release.
class OleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { OleInitialize(nullptr); }
  void TearDown() override { OleUninitialize(); }
};
// Registered during static initialisation, ahead of the test run. The framework takes ownership of
// the object, so nothing here deletes it.
const auto* const g_ole = ::testing::AddGlobalTestEnvironment(new OleEnvironment);

// Each test starts without the composer's registry key and with the entry points restored from
// saved_, then partly replaced by recorders. The message manager's entries keep their originals
// unless a test replaces them. Frames come from Start, so a test changes entries, environment and
// registry before it calls that.
class TiffekFrame : public EntryPointsSuite {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, entries_);
    DeleteKeyTree(HKEY_CURRENT_USER, RQD_REGISTRY_KEY);
    g_calls.clear();
    g_saveOnExit = -1;
    g_answer = TRUE;
    g_caption = -11;
    *entries_ = saved_;
    entries_->createForms = RecForms;
    entries_->insertRootNodes = RecRoots;
    entries_->savePatternHistory = RecPatterns;
    entries_->askSaveQueries = RecAsk;
    entries_->treeContextMenu = RecMenu;
    entries_->winHelp = RecHelp;
    entries_->captionFontHeight = RecCaption;
    // The frame builds the path of its help file from this variable.
    SetEnvironmentVariableA("VAREZIVAD", "C:\\qor");
  }
  void TearDown() override {
    // The host is released before the key is deleted, so anything it writes on its way out is
    // removed as well.
    host_.reset();
    DeleteKeyTree(HKEY_CURRENT_USER, RQD_REGISTRY_KEY);
    SetEnvironmentVariableA("VAREZIVAD", nullptr);
  }

  // A new host (the last one released) that creates the composer and shows it.
  HWND Start() {
    // Released in a step of its own: reset(new ShHost) alone would construct the new host while
    // the old one still existed, and two composers would be alive at once.
    host_.reset();
    host_.reset(new ShHost);
    std::string error;
    EXPECT_TRUE(shRunStepText(*host_, "create regfree\ninit\ninstance\nsource Host\ndisplay\n", ShRunOptions(),
                              &error))
        << error;
    // With the former host gone, the frame found here belongs to the new one. It is null if none
    // came up, which the callers check.
    HWND frame = qortest::FindTopWindow("QORRQDFRAME");
    qortest::PumpMessages();
    return frame;
  }
  void Hide() {
    std::string error;
    EXPECT_TRUE(shRunStepText(*host_, "hide\n", ShRunOptions(), &error)) << error;
  }
  void Show() {
    std::string error;
    EXPECT_TRUE(shRunStepText(*host_, "display\n", ShRunOptions(), &error)) << error;
  }

  // The frame holds an outer splitter with the tree on the left and an inner splitter on the
  // right; the inner one has the help pane above the property pane. Every lookup goes down from
  // the frame, so it also works after a restart.
  static HWND Outer(HWND frame) { return GetDlgItem(frame, kPane); }
  static HWND Tree(HWND frame) { return GetDlgItem(Outer(frame), kPane); }
  static HWND Inner(HWND frame) { return GetDlgItem(Outer(frame), kPane + 1); }
  static HWND Help(HWND frame) { return GetDlgItem(Inner(frame), kPane); }
  static HWND Property(HWND frame) { return GetDlgItem(Inner(frame), kPane + 16); }
  // The outer size of the window, borders included.
  static SIZE SizeOf(HWND wnd) {
    RECT r;
    GetWindowRect(wnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  // The bar after the pane, dragged by the mouse from its middle by dx, dy.
  static void DragBar(HWND splitter, HWND pane, int dx, int dy) {
    RECT r;
    GetWindowRect(pane, &r);
    // The rectangle is converted as two points from screen to splitter coordinates, which is what
    // the mouse messages carry.
    MapWindowPoints(nullptr, splitter, reinterpret_cast<POINT*>(&r), 2);
    // A non-zero dx picks the bar to the right of the pane, otherwise the one below it is meant.
    // The bar is 7 pixels wide, so 3 pixels past the pane's edge is its middle.
    POINT at = dx ? POINT{r.right + 3, r.top + 20} : POINT{r.left + 20, r.bottom + 3};
    SendMessageA(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + dx, at.y + dy));
    SendMessageA(splitter, WM_LBUTTONUP, 0, MAKELPARAM(at.x + dx, at.y + dy));
  }
  // Type and size are free, so that tests can store damaged values. The key is created when it has
  // been deleted before.
  static void StoreValue(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, RQD_REGISTRY_KEY, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }
  // Checks the size and the position in the work area of the primary monitor. In a work area of
  // 1920 by 1040 at the origin, a 600 by 450 frame must start at 660, 295.
  static bool Centred(HWND frame, int width, int height) {
    RECT r, work;
    GetWindowRect(frame, &r);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return r.right - r.left == width && r.bottom - r.top == height &&
           r.left == work.left + (work.right - work.left - width) / 2 &&
           r.top == work.top + (work.bottom - work.top - height) / 2;
  }

  std::unique_ptr<ShHost> host_;
};

TEST_F(TiffekFrame, CreationStepsAndPanes) {
  HWND frame = Start();
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ("SysTreeView32", qortest::ClassOf(Tree(frame)));
  const LONG_PTR style = GetWindowLongPtrA(Tree(frame), GWL_STYLE);
  // Masks out the four styles and compares them together, so one missing style fails while others
  // the control has do not matter.
  EXPECT_EQ(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
            style & (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS));
  EXPECT_TRUE(IsWindowVisible(Help(frame)));
  EXPECT_TRUE(IsWindowVisible(Property(frame)));
  ASSERT_GE(g_calls.size(), 2u);
  // The forms must exist before the root nodes are inserted.
  EXPECT_EQ("forms", g_calls[0]);
  EXPECT_EQ("roots \xD2\xAF\xBE\xB0\xBC\xDE\x82\xA8\x82\xE6\x82\xD1\x8A\x6D\x94\x46 \xCD\xD9\xCC\xDF", g_calls[1]);
  // No placement stored: the default size, centred; the panes take thirds.
  EXPECT_TRUE(Centred(frame, 600, 450));
  RECT client;
  GetClientRect(frame, &client);
  EXPECT_EQ(client.right / 3, SizeOf(Tree(frame)).cx);
  EXPECT_EQ(client.bottom / 3, SizeOf(Help(frame)).cy);
}

TEST_F(TiffekFrame, MinimumSizeWithNormalAndLargeCaptionFont) {
  // Only the larger caption font raises the minimum, by 90 in width and 85 in height; a height of
  // 0 is treated like the normal font.
  struct {
    int caption, width, height;
  } rows[] = {{-11, 600, 450}, {-12, 690, 535}, {0, 600, 450}};
  for (const auto& r : rows) {
    // Set before Start, since the size the frame opens with is checked as well.
    g_caption = r.caption;
    HWND frame = Start();
    ASSERT_NE(nullptr, frame);
    MINMAXINFO info = {};
    SendMessageA(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(r.width, info.ptMinTrackSize.x) << r.caption;
    EXPECT_EQ(r.height, info.ptMinTrackSize.y) << r.caption;
    EXPECT_TRUE(Centred(frame, r.width, r.height)) << r.caption;
  }
  // Below what the splitters need the frame is widened.
  HWND frame = Start();
  RECT before;
  GetWindowRect(frame, &before);
  SetWindowPos(frame, nullptr, before.left + 400, before.top, 40, 40, SWP_NOZORDER);
  RECT client;
  GetClientRect(frame, &client);
  // Two edges of 2, two panes of at least 100 and a bar of 7 add up to 211.
  EXPECT_GE(client.right, 2 + 100 + 7 + 100 + 2);
  EXPECT_GE(client.bottom, 2 + 100 + 7 + 100 + 2);
  // So is a splitter, its bottom edge kept when its top edge moved down.
  HWND inner = Inner(frame);
  RECT r;
  GetWindowRect(inner, &r);
  MapWindowPoints(nullptr, Outer(frame), reinterpret_cast<POINT*>(&r), 2);
  // Asks for a top edge 50 lower and a height of 40, which is less than the 211 the two panes
  // need.
  SetWindowPos(inner, nullptr, r.left, r.top + 50, r.right - r.left, 40, SWP_NOZORDER);
  RECT after;
  GetWindowRect(inner, &after);
  MapWindowPoints(nullptr, Outer(frame), reinterpret_cast<POINT*>(&after), 2);
  EXPECT_EQ(2 + 100 + 7 + 100 + 2, after.bottom - after.top);
  // The splitter grows upwards: the bottom stays at the requested r.top + 90, so with a height of
  // 211 the top ends up at r.top - 121.
  EXPECT_EQ(r.top + 50 + 40, after.bottom);
}

TEST_F(TiffekFrame, PlacementAndPanesSurviveHideShowAndRestart) {
  HWND frame = Start();
  ASSERT_NE(nullptr, frame);
  // Larger than the default 600 by 450 and away from the centre, so a restart that fell back to
  // the default would be noticed.
  SetWindowPos(frame, nullptr, 40, 50, 640, 480, SWP_NOZORDER);
  qortest::PumpMessages();
  const SIZE tree0 = SizeOf(Tree(frame)), help0 = SizeOf(Help(frame));
  DragBar(Outer(frame), Tree(frame), 70, 0);
  DragBar(Inner(frame), Help(frame), 0, 40);
  const SIZE tree = SizeOf(Tree(frame)), help = SizeOf(Help(frame));
  // The pane grows by exactly the distance dragged, as neither neighbour reaches its minimum here.
  EXPECT_EQ(tree0.cx + 70, tree.cx);
  EXPECT_EQ(help0.cy + 40, help.cy);

  // The user's close keeps the window and stores where it was.
  SendMessageA(frame, WM_CLOSE, 0, 0);
  // Closing hides the frame but does not destroy it, so the same window handle is shown again
  // below.
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_FALSE(IsWindowVisible(frame));
  Show();
  EXPECT_EQ(tree.cx, SizeOf(Tree(frame)).cx);
  EXPECT_EQ(help.cy, SizeOf(Help(frame)).cy);

  // Hidden by the host and closed: a restart puts everything back.
  Hide();
  // The second close comes while the frame is already hidden. It must not replace the stored
  // placement or pane sizes with anything else.
  SendMessageA(frame, WM_CLOSE, 0, 0);
  frame = Start();
  ASSERT_NE(nullptr, frame);
  RECT r;
  GetWindowRect(frame, &r);
  EXPECT_EQ(40, r.left);
  EXPECT_EQ(50, r.top);
  EXPECT_EQ(640, r.right - r.left);
  EXPECT_EQ(480, r.bottom - r.top);
  EXPECT_EQ(tree.cx, SizeOf(Tree(frame)).cx);
  EXPECT_EQ(help.cy, SizeOf(Help(frame)).cy);
}

TEST_F(TiffekFrame, DraggedBarStopsAtTheNeighboursMinimum) {
  HWND frame = Start();
  ASSERT_NE(nullptr, frame);
  DragBar(Outer(frame), Tree(frame), 2000, 0);
  // Dragged far beyond the edge, the bar stops where the right side has exactly its minimum of
  // 100.
  EXPECT_EQ(100, SizeOf(Inner(frame)).cx);
  DragBar(Outer(frame), Tree(frame), -2000, 0);
  EXPECT_GE(SizeOf(Tree(frame)).cx, 100);
  DragBar(Inner(frame), Help(frame), 0, 2000);
  EXPECT_GE(SizeOf(Property(frame)).cy, 100);
}

TEST_F(TiffekFrame, MalformedPlacementGivesTheDefaultCentred) {
  // The valid block from which the damaged ones are copied. Each copy has one defect, so a row
  // tests one condition; the "short" row stores this very block without its last 4 bytes.
  WINDOWPLACEMENT good = {};
  good.length = sizeof good;
  good.showCmd = SW_SHOWNORMAL;
  good.rcNormalPosition = RECT{30, 30, 530, 430};
  WINDOWPLACEMENT offScreen = good;
  offScreen.rcNormalPosition = RECT{-30000, -30000, -29500, -29600};
  WINDOWPLACEMENT badLength = good;
  // The data has its full size here; only the length inside the structure disagrees with it.
  badLength.length = 12;
  WINDOWPLACEMENT empty = good;
  empty.rcNormalPosition = RECT{30, 30, 30, 30};
  DWORD number = 7;
  struct {
    const char* what;
    DWORD type;
    const void* data;
    DWORD size;
  } rows[] = {
      {"short", REG_BINARY, &good, sizeof good - 4},
      {"a number", REG_DWORD, &number, sizeof number},
      {"off every monitor", REG_BINARY, &offScreen, sizeof offScreen},
      {"a wrong length field", REG_BINARY, &badLength, sizeof badLength},
      {"an empty rectangle", REG_BINARY, &empty, sizeof empty},
  };
  for (const auto& r : rows) {
    // The old frame is gone before the key is replaced, so it cannot write over the value under
    // test.
    host_.reset();
    DeleteKeyTree(HKEY_CURRENT_USER, RQD_REGISTRY_KEY);
    StoreValue("Placement", r.type, r.data, r.size);
    HWND frame = Start();
    ASSERT_NE(nullptr, frame) << r.what;
    EXPECT_TRUE(Centred(frame, 600, 450)) << r.what;
  }
  host_.reset();
  StoreValue("Placement", REG_BINARY, &good, sizeof good);
  // The undamaged block must take effect. Otherwise the rows above would also pass with a frame
  // that ignored every stored placement.
  EXPECT_FALSE(Centred(Start(), 600, 450));
}

TEST_F(TiffekFrame, MalformedPaneSizesAreClamped) {
  DWORD zero = 0, huge = 100000;
  const char text[] = "250";
  struct {
    const char* what;
    const char* name;
    DWORD type;
    const void* data;
    DWORD size;
  } rows[] = {
      {"tree 0", "Placement1", REG_DWORD, &zero, sizeof zero},
      {"help 0", "Placement2", REG_DWORD, &zero, sizeof zero},
      {"tree too wide", "Placement1", REG_DWORD, &huge, sizeof huge},
      {"help too high", "Placement2", REG_DWORD, &huge, sizeof huge},
      {"tree as text", "Placement1", REG_SZ, text, sizeof text},
  };
  // One bad value is stored per row while the other pane size and the placement are missing, so
  // those take their defaults.
  for (const auto& r : rows) {
    host_.reset();
    DeleteKeyTree(HKEY_CURRENT_USER, RQD_REGISTRY_KEY);
    StoreValue(r.name, r.type, r.data, r.size);
    HWND frame = Start();
    ASSERT_NE(nullptr, frame) << r.what;
    // Every pane keeps at least its minimum and all fit the client area.
    RECT client;
    GetClientRect(frame, &client);
    for (HWND pane : {Tree(frame), Inner(frame)}) EXPECT_GE(SizeOf(pane).cx, 100) << r.what;
    for (HWND pane : {Help(frame), Property(frame)}) EXPECT_GE(SizeOf(pane).cy, 100) << r.what;
    // The 7 is the bar and the 4 is the two edges of the splitter.
    EXPECT_LE(SizeOf(Tree(frame)).cx + 7 + SizeOf(Inner(frame)).cx + 4, client.right) << r.what;
    EXPECT_LE(SizeOf(Help(frame)).cy + 7 + SizeOf(Property(frame)).cy + 4, SizeOf(Inner(frame)).cy) << r.what;
  }
  // Text is no size: the tree takes a third.
  RECT client;
  // Uses the frame still open from the last row, so "tree as text" has to stay at the end of the
  // table.
  GetClientRect(qortest::FindTopWindow("QORRQDFRAME"), &client);
  EXPECT_EQ(client.right / 3, SizeOf(Tree(qortest::FindTopWindow("QORRQDFRAME"))).cx);
}

// Handles no message, so the dialog keeps the size its template gives it. It is created only to be
// measured.
INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// With the real forms and no stored placement (a rejected one gives the same), stored pane
// sizes give way to the forms: the form keeps at least the size its template gives it, and
// every pane still fits the frame.
TEST_F(TiffekFrame, StoredPaneSizesLeaveTheFormsTheirTemplateSize) {
  // The recorders from SetUp create no forms, so the original entries are put back before the
  // first frame starts.
  entries_->createForms = saved_.createForms;
  entries_->insertRootNodes = saved_.insertRootNodes;
  DWORD huge = 100000, wide = 500, zero = 0;
  RECT offscreen = {-30000, -30000, -29000, -29000};
  WINDOWPLACEMENT lost = {};
  lost.length = sizeof lost;
  lost.showCmd = SW_SHOWNORMAL;
  lost.rcNormalPosition = offscreen;
  // A null pointer means that this pane size is not stored at all.
  struct {
    const char* what;
    const DWORD* tree;
    const DWORD* help;
    bool placementOffscreen;
  } rows[] = {
      {"tree 100000", &huge, nullptr, false},  {"help 100000", nullptr, &huge, false},
      {"both 100000", &huge, &huge, true},     {"tree 500, help 100000", &wide, &huge, false},
      {"both 0", &zero, &zero, false},         {"none", nullptr, nullptr, false},
  };
  SIZE want = {};
  for (const auto& r : rows) {
    host_.reset();
    DeleteKeyTree(HKEY_CURRENT_USER, RQD_REGISTRY_KEY);
    if (r.tree) StoreValue("Placement1", REG_DWORD, r.tree, sizeof *r.tree);
    if (r.help) StoreValue("Placement2", REG_DWORD, r.help, sizeof *r.help);
    if (r.placementOffscreen) StoreValue("Placement", REG_BINARY, &lost, sizeof lost);
    HWND frame = Start();
    ASSERT_NE(nullptr, frame) << r.what;
    // Measured once, in the first row. It has to wait for Start because GetModuleHandle finds only
    // a module that is already loaded.
    if (want.cx == 0) {
      // The message form's template as a dialog of its own, for its size.
      HWND probe = CreateDialogParamA(GetModuleHandleA("tiffek.dll"), MAKEINTRESOURCEA(209), frame, PlainDialog, 0);
      ASSERT_NE(nullptr, probe);
      want = SizeOf(probe);
      DestroyWindow(probe);
      // Guards against a probe that measured almost nothing, with which the comparisons below
      // would pass without meaning.
      ASSERT_GT(want.cx, 200);
    }
    HWND form = GetDlgItem(Property(frame), 100);
    ASSERT_NE(nullptr, form) << r.what;
    SIZE got = SizeOf(form);
    EXPECT_GE(got.cx, want.cx) << r.what;
    EXPECT_GE(got.cy, want.cy) << r.what;
    // The form lies inside the property pane, and the panes inside the frame.
    RECT client, formRect, paneRect;
    GetClientRect(Property(frame), &client);
    EXPECT_GE(client.right, want.cx) << r.what;
    EXPECT_GE(client.bottom, want.cy) << r.what;
    GetWindowRect(form, &formRect);
    GetWindowRect(Property(frame), &paneRect);
    // The form's offset in the pane plus the template's width must fit, so a form that is large
    // enough but pushed to the right still fails.
    EXPECT_LE(formRect.left - paneRect.left + want.cx, paneRect.right - paneRect.left) << r.what;
    GetClientRect(frame, &client);
    EXPECT_LE(SizeOf(Tree(frame)).cx + 7 + SizeOf(Inner(frame)).cx + 4, client.right) << r.what;
    EXPECT_LE(SizeOf(Help(frame)).cy + 7 + SizeOf(Property(frame)).cy + 4, SizeOf(Inner(frame)).cy) << r.what;
  }
}

TEST_F(TiffekFrame, ViewDirectoryAndMessageManager) {
  HWND frame = Start();
  ASSERT_NE(nullptr, frame);
  RQDViewDirectory views = {};
  views.hdr.code = RQD_NOTIFY_VIEWS;
  SendMessageA(frame, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&views));
  // The first three slots are tree, property and help, which is not the order of the panes on the
  // screen. The slots after them stay null.
  const HWND want[3] = {Tree(frame), Property(frame), Help(frame)};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(nullptr, views.slots[i]) << "slot " << i + 1;
    EXPECT_EQ(want[i], static_cast<CWnd*>(views.slots[i])->m_hWnd) << "slot " << i + 1;
  }
  for (int i = 3; i < 13; ++i) EXPECT_EQ(nullptr, views.slots[i]) << "slot " << i + 1;
  // The block is sized for the composer's peers: 64 bytes on 32-bit Windows.
  EXPECT_EQ(sizeof(NMHDR) + 13 * sizeof(void*), sizeof views);

  // The built-in manager answers unless replaced.
  RQDManagerRequest request = {};
  request.hdr.code = RQD_NOTIFY_MESSAGE_MANAGER;
  // Filled with an address that cannot be a manager. The two checks below then notice both an
  // answer that was not written and one that was cleared.
  request.manager = &request;
  SendMessageA(frame, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
  EXPECT_NE(nullptr, request.manager);
  EXPECT_NE(static_cast<void*>(&request), request.manager);

  // A replaced manager is the replacement's to save and delete.
  entries_->createMessageManager = RecCreateManager;
  entries_->saveMessageFlags = RecSaveFlags;
  entries_->saveOnExitMessage = RecSaveOnExit;
  entries_->deleteMessageManager = RecDeleteManager;
  // The replaced entries are tried on a new frame, because the one before it already has its
  // built-in manager.
  frame = Start();
  request.manager = nullptr;
  SendMessageA(frame, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
  EXPECT_EQ(&g_manager, request.manager);
}

TEST_F(TiffekFrame, CloseOrderAndCancel) {
  entries_->createMessageManager = RecCreateManager;
  entries_->saveMessageFlags = RecSaveFlags;
  entries_->saveOnExitMessage = RecSaveOnExit;
  entries_->deleteMessageManager = RecDeleteManager;
  // A save setting of 0 asks, and then the answer decides; with 1 or -1 the answer is not asked
  // for and the frame closes although it is FALSE. Message flags and patterns are saved in every
  // row, even when the close is cancelled.
  struct {
    int saveOnExit;
    BOOL answer;
    const char* want;
    bool open;
  } rows[] = {
      {0, FALSE, "flags patterns ask ", true},
      {0, TRUE, "flags patterns ask ", false},
      {1, FALSE, "flags patterns ", false},
      {-1, FALSE, "flags patterns ", false},
  };
  for (const auto& r : rows) {
    host_.reset();
    DeleteKeyTree(HKEY_CURRENT_USER, RQD_REGISTRY_KEY);
    HWND frame = Start();
    ASSERT_NE(nullptr, frame);
    // Drops what creating the frame recorded, so that only the calls made by closing are compared.
    g_calls.clear();
    g_saveOnExit = r.saveOnExit;
    g_answer = r.answer;
    SendMessageA(frame, WM_CLOSE, 0, 0);
    std::string seen;
    for (const std::string& c : g_calls) seen += c + " ";
    EXPECT_EQ(r.want, seen) << r.saveOnExit << " " << r.answer;
    EXPECT_EQ(r.open, IsWindowVisible(frame) != FALSE) << r.saveOnExit << " " << r.answer;
    // The placement is stored exactly when the frame did close.
    EXPECT_EQ(!r.open, PlacementStored()) << r.saveOnExit << " " << r.answer;
  }
  g_calls.clear();
  host_.reset();
  // Releasing the host ends with a single recorded call, the deletion of the manager that
  // RecCreateManager gave out.
  ASSERT_EQ(1u, g_calls.size());
  EXPECT_EQ("delete manager", g_calls[0]);
}

TEST_F(TiffekFrame, HelpReachesWinHelpWithTheFramesPath) {
  // Far longer than a Windows path may normally be, so no help path can be built from it.
  const std::string tooLong(1100, 'x');
  struct {
    const char* folder;
    DWORD context;
    const char* want;
  } rows[] = {
      {"C:\\qor", 4711, "help C:\\qor\\BIN\\QORVKT.HLP 8 4711 "},
      {"C:\\qor", 0, ""},
      {nullptr, 4711, ""},
      {tooLong.c_str(), 4711, ""},
  };
  for (const auto& r : rows) {
    // A null value removes the variable, which gives the row without a folder.
    SetEnvironmentVariableA("VAREZIVAD", r.folder);
    HWND frame = Start();
    ASSERT_NE(nullptr, frame);
    g_calls.clear();
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.dwContextId = r.context;
    // The message is answered as handled in every row, including those where WinHelp is not called
    // because there is no context number or no usable path.
    EXPECT_EQ(TRUE, SendMessageA(frame, WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
    std::string seen;
    for (const std::string& c : g_calls) seen += c + " ";
    EXPECT_EQ(r.want, seen) << (r.folder ? r.folder : "unset") << " " << r.context;
  }
}

// Keys through the thread's queue with the given modifier held, as the hook sees them.
void PostKeyWith(HWND wnd, UINT modifier, UINT vk) {
  BYTE keys[256];
  // Takes the thread's whole key state and changes one entry in it; the high bit 0x80 marks the
  // key as down. The key is posted and not sent, because a message hook sees what is taken from
  // the queue. The queue is emptied before the modifier is released, or the key would arrive
  // without it.
  GetKeyboardState(keys);
  keys[modifier] = 0x80;
  SetKeyboardState(keys);
  PostMessageA(wnd, WM_KEYDOWN, vk, 1);
  qortest::PumpMessages();
  keys[modifier] = 0;
  SetKeyboardState(keys);
}

TEST_F(TiffekFrame, KeysContextMenuAndTheHook) {
  HWND frame = Start();
  ASSERT_NE(nullptr, frame);
  SetActiveWindow(frame);
  qortest::PumpMessages();
  // The rest of the test depends on this, since the hook belongs to the active frame.
  ASSERT_EQ(frame, GetActiveWindow());

  SetFocus(Tree(frame));
  g_calls.clear();
  PostKeyWith(Tree(frame), VK_SHIFT, VK_F10);
  ASSERT_EQ(1u, g_calls.size());
  EXPECT_EQ("menu -1,-1", g_calls[0]);

  SetFocus(Help(frame));
  PostKeyWith(Help(frame), VK_CONTROL, VK_TAB);
  // From the help pane Ctrl+Tab moves on to the tree.
  EXPECT_EQ(Tree(frame), GetFocus());

  // A right click elsewhere than the tree opens nothing.
  g_calls.clear();
  RECT help;
  GetWindowRect(Help(frame), &help);
  SendMessageA(frame, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Help(frame)),
               MAKELPARAM(help.left + 10, help.top + 10));
  EXPECT_TRUE(g_calls.empty());

  // Deactivated: the hook is gone, so the keys pass untouched.
  SendMessageA(frame, WM_ACTIVATE, WA_INACTIVE, 0);
  g_calls.clear();
  PostKeyWith(Tree(frame), VK_SHIFT, VK_F10);
  // The tree still has a window and the same keys are posted, so the empty record comes from the
  // deactivation alone.
  EXPECT_TRUE(g_calls.empty());
  SendMessageA(frame, WM_ACTIVATE, WA_ACTIVE, 0);
  PostKeyWith(Tree(frame), VK_SHIFT, VK_F10);
  // Exactly one call shows that activating again has set a single hook and not added a second.
  EXPECT_EQ(1u, g_calls.size());

  // Destroyed while active: the library may unload, no hook is left.
  host_->Release();
  std::vector<std::string> journal = host_->Journal();
  ASSERT_FALSE(journal.empty());
  // The last entry the host wrote is the library's answer that it may be unloaded, given after the
  // frame was destroyed without being deactivated first.
  EXPECT_EQ("> DllCanUnloadNow() = S_OK", journal.back());
}

}  // namespace
