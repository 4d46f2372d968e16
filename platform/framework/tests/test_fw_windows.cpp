// Window objects of this module's framework: attachment on the first message, forgetting at
// WM_NCDESTROY, factories for template windows, menus by position, command routing, the
// splitter's layout and tracking, and the form and tree views.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fwtest_res.h"
#include "fwtest_views.h"
#include "gui_test.h"

namespace {

// A frame recording what reaches it: messages, help requests, control notifications.
class TFrame : public CFrameWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_messages.push_back(message);
    if (message == WM_HELP) {
      m_helpIds.push_back(reinterpret_cast<const HELPINFO*>(lParam)->dwContextId);
      return TRUE;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> m_messages;
  std::vector<DWORD> m_helpIds;
};

// A window object that outlives its window (no self-deletion).
class TPlain : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_messages.push_back(message);
    if (message == WM_COMMAND) m_commands.push_back(LOWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> m_messages;
  std::vector<UINT> m_commands;
};

// A button attached to a form's control by id.
class TButton : public CWnd {
 public:
  WNDPROC* GetSuperWndProcAddr() override {
    static WNDPROC super = nullptr;
    return &super;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == BM_SETCHECK) ++m_setChecks;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int m_setChecks = 0;
};

class Framework : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fwtestRegisterClasses());
    frame_ = new TFrame;
    RECT rect = {0, 0, 640, 480};
    ASSERT_TRUE(frame_->Create(nullptr, "test frame", WS_OVERLAPPEDWINDOW, rect));
    frame_->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (frame_ && frame_->m_hWnd) ::DestroyWindow(frame_->m_hWnd);
    qortest::PumpMessages();
  }
  RECT Rect(int cx, int cy) { return RECT{0, 0, cx, cy}; }

  TFrame* frame_ = nullptr;  // deletes itself with its window
};

TEST_F(Framework, MapAttachesOnTheFirstMessageAndForgetsAtNcDestroy) {
  EXPECT_EQ(frame_->m_messages.front(), static_cast<UINT>(WM_GETMINMAXINFO)) << "a top-level window's first message";
  EXPECT_EQ(::GetMenu(frame_->m_hWnd), nullptr) << "a frame created without a menu has none";
  const int before = fwLiveWindowCount();
  TPlain plain;
  ASSERT_TRUE(plain.Create(nullptr, "one", WS_VISIBLE, Rect(50, 50), frame_, 7));
  EXPECT_EQ(plain.m_messages.front(), static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(CWnd::FromHandle(plain.m_hWnd), &plain);
  EXPECT_EQ(fwLiveWindowCount(), before + 1);
  const HWND old = plain.m_hWnd;
  ::DestroyWindow(old);
  EXPECT_EQ(plain.m_messages.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(plain.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandle(old), nullptr) << "no stale object for the old handle";
  EXPECT_EQ(fwLiveWindowCount(), before);
  // The same object makes a new window; whatever handle it gets maps to it alone.
  ASSERT_TRUE(plain.Create(nullptr, "two", WS_VISIBLE, Rect(50, 50), frame_, 7));
  EXPECT_EQ(CWnd::FromHandle(plain.m_hWnd), &plain);
  EXPECT_FALSE(plain.SubclassWindow(frame_->m_hWnd)) << "an object holds one window";
  TPlain other;
  EXPECT_FALSE(other.SubclassWindow(plain.m_hWnd)) << "a window of ours is never subclassed again";
  ::DestroyWindow(plain.m_hWnd);
  // A control subclassed and given back is no longer found; an object dropped while its
  // handle was still listed (its window gone without the last message) takes the entry along.
  const HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, frame_->m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  {
    CEdit control;
    ASSERT_TRUE(control.SubclassWindow(edit));
    EXPECT_EQ(CWnd::FromHandle(edit), &control);
    EXPECT_EQ(control.UnsubclassWindow(), edit);
    EXPECT_EQ(CWnd::FromHandle(edit), nullptr);
    ASSERT_TRUE(control.SubclassWindow(edit));
    control.UnsubclassWindow();
  }
  {
    auto* dropped = new CEdit;
    ASSERT_TRUE(dropped->SubclassWindow(edit));
    ::SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(::DefWindowProcA));
    dropped->m_hWnd = nullptr;
    delete dropped;
    EXPECT_EQ(CWnd::FromHandle(edit), nullptr) << "no object left behind for a handle";
    EXPECT_EQ(fwLiveWindowCount(), before);
  }
  ::DestroyWindow(edit);
}

TEST_F(Framework, WindowsOfAFactoryClassGetTheirObjectOnTheFirstMessage) {
  // Made the way a dialog template makes its controls: no object is waiting.
  HWND tile = CreateWindowExA(0, FWTEST_TILE_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 40,
                              frame_->m_hWnd, nullptr, fwModuleHandle(), nullptr);
  ASSERT_NE(tile, nullptr);
  CWnd* object = CWnd::FromHandle(tile);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(TTile)));
  EXPECT_EQ(static_cast<TTile*>(object)->m_messages.front(), static_cast<UINT>(WM_NCCREATE));
  // A window of the framework's plain class with no object and no factory runs on the
  // default procedure.
  HWND bare = CreateWindowExA(0, "QorFwWnd", "bare", WS_CHILD, 0, 0, 10, 10, frame_->m_hWnd,
                              nullptr, fwModuleHandle(), nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(CWnd::FromHandle(bare), nullptr);
  char text[16] = "";
  GetWindowTextA(bare, text, sizeof text);
  EXPECT_STREQ(text, "bare");
  const int live = fwLiveWindowCount();
  ::DestroyWindow(tile);  // the tile deletes itself with its window
  EXPECT_EQ(fwLiveWindowCount(), live - 1);
  EXPECT_FALSE(CWnd::RegisterClassFactory("QorFwWnd", RUNTIME_CLASS(CWnd))) << "no factory: not creatable";
}

TEST_F(Framework, MenuItemsByPositionIntoSubmenus) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDM_FWTEST_POPUPS));
  CMenu file = menu.GetSubMenu(0);
  CMenu recent = file.GetSubMenu(2);
  ASSERT_NE(recent.GetSafeHmenu(), nullptr);
  EXPECT_EQ(file.GetMenuItemID(2), static_cast<UINT>(-1)) << "a submenu";
  EXPECT_EQ(file.GetMenuItemID(1), 0u) << "a separator";
  EXPECT_EQ(recent.GetMenuItemCount(), 2);
  EXPECT_EQ(menu.GetSubMenu(5).GetSafeHmenu(), nullptr);
  const UINT leave = 0xFFFF;
  struct Row {
    CMenu* menu;
    UINT pos;
    UINT enable;  // MF_ENABLED, MF_GRAYED or MF_DISABLED, or leave
    UINT check;   // MF_CHECKED or MF_UNCHECKED, or leave
    UINT id;      // the item as its command id sees it
    UINT state;   // expected MF_GRAYED | MF_DISABLED | MF_CHECKED bits
  } rows[] = {
      {&file, 0, MF_GRAYED, leave, IDM_FWTEST_OPEN, MF_GRAYED},
      {&recent, 1, MF_GRAYED, MF_CHECKED, IDM_FWTEST_RECENT2, MF_GRAYED | MF_CHECKED},
      {&recent, 1, MF_ENABLED, leave, IDM_FWTEST_RECENT2, MF_CHECKED},
      {&recent, 0, leave, MF_CHECKED, IDM_FWTEST_RECENT1, MF_CHECKED},
      {&file, 3, MF_DISABLED, leave, IDM_FWTEST_CLOSE, MF_DISABLED},
      {&recent, 0, leave, MF_UNCHECKED, IDM_FWTEST_RECENT1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    if (row.enable != leave) row.menu->EnableMenuItem(row.pos, MF_BYPOSITION | row.enable);
    if (row.check != leave) row.menu->CheckMenuItem(row.pos, MF_BYPOSITION | row.check);
    EXPECT_EQ(menu.GetMenuState(row.id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED | MF_CHECKED), row.state)
        << "seen from the top menu by command id";
  }
}

TEST_F(Framework, PopupCommandsReachTheCommandTarget) {
  TPlain target;
  ASSERT_TRUE(target.Create(nullptr, "target", 0, Rect(10, 10), frame_, 9));
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDM_FWTEST_POPUPS));
  CMenu file = menu.GetSubMenu(0);
  // Without a target the frame handles its commands itself.
  ::SendMessageA(frame_->m_hWnd, WM_COMMAND, IDM_FWTEST_OPEN, 0);
  EXPECT_TRUE(target.m_commands.empty());
  frame_->SetCommandTarget(&target);
  SetForegroundWindow(frame_->m_hWnd);
  // The popup's own loop reads these keys: first item, chosen.
  ::PostMessageA(frame_->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
  ::PostMessageA(frame_->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(file.TrackPopupMenu(TPM_RIGHTBUTTON, 100, 100, frame_));
  qortest::PumpMessages(50);
  EXPECT_EQ(target.m_commands, (std::vector<UINT>{IDM_FWTEST_OPEN}));
  // A control's notification stays with the frame.
  ::SendMessageA(frame_->m_hWnd, WM_COMMAND, MAKEWPARAM(9, BN_CLICKED), reinterpret_cast<LPARAM>(target.m_hWnd));
  EXPECT_EQ(target.m_commands.size(), 1u);
  ::DestroyWindow(target.m_hWnd);
  ::SendMessageA(frame_->m_hWnd, WM_COMMAND, IDM_FWTEST_CUT, 0);  // a target whose window is gone is skipped
  frame_->SetCommandTarget(nullptr);
}

// Drags a splitter bar with the mouse messages a user's drag sends.
void Drag(CSplitterWnd& splitter, POINT from, POINT to) {
  ::SendMessageA(splitter.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  ::SendMessageA(splitter.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
  ::SendMessageA(splitter.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
  ::SendMessageA(splitter.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

TEST_F(Framework, SplitterLayoutAndTracking) {
  // Columns in a splitter 2 + w0 + 7 + w1 + 2 wide: the column bar's left edge is 2 + w0.
  struct Row {
    int width;       // the splitter's client width
    int ideal0;      // column 0's ideal width
    int dragTo;      // where the mouse takes the bar's left edge; -1: no drag
    int cur0, cur1;  // current widths afterwards
  } rows[] = {
      {400, 100, -1, 100, 289},   // the last column takes the rest
      {400, 500, -1, 396, 0},     // an ideal beyond the room: the last column gets nothing
      {400, 100, 150, 148, 241},  // drag right
      {400, 100, 40, 38, 351},    // drag left
      {400, 100, -30, 0, 389},    // past the left border: clamped to it
      {400, 100, 600, 389, 0},    // past the right border: clamped to it
      {30, 100, -1, 26, 0},       // too narrow for both
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + "/" + std::to_string(row.ideal0) + " to " + std::to_string(row.dragTo));
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(frame_, 1, 2));
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(TRecordingView), SIZE{row.ideal0, 100}));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(TRecordingView), SIZE{50, 100}));
    ::MoveWindow(splitter.m_hWnd, 0, 0, row.width, 200, TRUE);
    if (row.dragTo != -1) {
      const RECT bar = splitter.GetColumnBarRect(0);
      Drag(splitter, POINT{bar.left + 3, 100}, POINT{row.dragTo + 3, 100});
    }
    int cur0, cur1, minimum;
    splitter.GetColumnInfo(0, cur0, minimum);
    splitter.GetColumnInfo(1, cur1, minimum);
    EXPECT_EQ(cur0, row.cur0);
    EXPECT_EQ(cur1, row.cur1);
    RECT pane;
    ::GetWindowRect(splitter.GetPaneWindow(0, 1), &pane);
    EXPECT_EQ(pane.right - pane.left, row.cur1) << "the pane window follows";
    ::DestroyWindow(splitter.m_hWnd);
  }
}

// A splitter whose panes keep 60 pixels (the tracker stops there) and share evenly.
class TEvenSplitter : public CSplitterWnd {
 protected:
  void LayoutRowCol(std::vector<CRowColInfo>& info, int size, int gap) override {
    ++m_layouts;
    const int each = (size - gap * (static_cast<int>(info.size()) - 1)) / static_cast<int>(info.size());
    for (CRowColInfo& pane : info) pane.nCurSize = pane.nIdealSize > 0 ? pane.nIdealSize : each;
    info.back().nCurSize = size - (static_cast<int>(info.size()) - 1) * gap;
    for (size_t i = 0; i + 1 < info.size(); ++i) info.back().nCurSize -= info[i].nCurSize;
  }
  void ClampTracker(int row, int col, RECT& tracker) override {
    CSplitterWnd::ClampTracker(row, col, tracker);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (row >= 0) {
      const int top = tracker.top < 62 ? 62 : tracker.top > client.bottom - 62 - m_cySplitter ? client.bottom - 62 - m_cySplitter : tracker.top;
      OffsetRect(&tracker, 0, top - tracker.top);
    }
  }

 public:
  int m_layouts = 0;
};

TEST_F(Framework, DerivedSplitterReplacesLayoutAndTrackerClamp) {
  // Two rows in a splitter 300 high: the bar's top edge is 2 + h0.
  struct Row {
    int dragTo;  // the bar's top edge the mouse asks for
    int cur0;
  } rows[] = {{150, 148}, {10, 60}, {290, 229}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dragTo);
    TEvenSplitter splitter;
    ASSERT_TRUE(splitter.CreateStatic(frame_, 2, 1));
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(TRecordingView), SIZE{100, 0}));
    ASSERT_TRUE(splitter.CreateView(1, 0, RUNTIME_CLASS(TRecordingView), SIZE{100, 0}));
    ::MoveWindow(splitter.m_hWnd, 0, 0, 200, 300, TRUE);
    int cur0, minimum;
    splitter.GetRowInfo(0, cur0, minimum);
    EXPECT_EQ(cur0, (296 - 7) / 2) << "the derived layout shares evenly";
    EXPECT_GT(splitter.m_layouts, 0);
    const RECT bar = splitter.GetRowBarRect(0);
    Drag(splitter, POINT{100, bar.top + 2}, POINT{100, row.dragTo + 2});
    splitter.GetRowInfo(0, cur0, minimum);
    EXPECT_EQ(cur0, row.cur0);
    ::DestroyWindow(splitter.m_hWnd);
  }
}

TEST_F(Framework, EscapeCancelsTracking) {
  CSplitterWnd splitter;
  ASSERT_TRUE(splitter.CreateStatic(frame_, 1, 2));
  ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(TRecordingView), SIZE{100, 100}));
  ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(TRecordingView), SIZE{100, 100}));
  ::MoveWindow(splitter.m_hWnd, 0, 0, 400, 200, TRUE);
  ::SendMessageA(splitter.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(105, 50));
  ::SendMessageA(splitter.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 50));
  ::SendMessageA(splitter.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
  ::SendMessageA(splitter.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(250, 50));
  int cur0, minimum;
  splitter.GetColumnInfo(0, cur0, minimum);
  EXPECT_EQ(cur0, 100);
  EXPECT_NE(GetCapture(), splitter.m_hWnd);
  ::DestroyWindow(splitter.m_hWnd);
}

TEST_F(Framework, FormViewFromItsTemplateThroughItsRuntimeClass) {
  CObject* made = CRuntimeClass::CreateObject("TTestForm");
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(CFormView)));
  CFormView* form = static_cast<CFormView*>(made);
  ASSERT_TRUE(form->CreateChildWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 410, 210}, frame_, 100));
  EXPECT_EQ(::GetDlgCtrlID(form->m_hWnd), 100);
  EXPECT_EQ(::GetParent(form->m_hWnd), frame_->m_hWnd);
  EXPECT_GT(form->GetTemplateSize().cx, 100) << "the template's own size is kept";
  RECT r;
  ::GetWindowRect(form->m_hWnd, &r);
  EXPECT_EQ(r.right - r.left, 400) << "moved to the rectangle asked for";
  // A control attached by id keeps working through its own procedure.
  TButton locked;
  ASSERT_TRUE(locked.SubclassDlgItem(IDC_FWTEST_LOCKED, form));
  ::SendMessageA(locked.m_hWnd, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(locked.m_setChecks, 1);
  EXPECT_EQ(::SendMessageA(locked.m_hWnd, BM_GETCHECK, 0, 0), BST_CHECKED);
  // The template's own window class control got its object from the factory.
  CWnd* tile = CWnd::FromHandle(::GetDlgItem(form->m_hWnd, IDC_FWTEST_TILE));
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(tile->IsKindOf(RUNTIME_CLASS(TTile)));
  // Help on a control reaches the frame with the control's help id.
  struct Row {
    int control;
    DWORD help;
  } rows[] = {{IDC_FWTEST_NAME, FWTEST_HELP_NAME}, {IDC_FWTEST_LOCKED, FWTEST_HELP_LOCKED}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control);
    HELPINFO info = {sizeof info, HELPINFO_WINDOW, row.control, ::GetDlgItem(form->m_hWnd, row.control), 0, {0, 0}};
    frame_->m_helpIds.clear();
    ::SendMessageA(form->m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(frame_->m_helpIds, (std::vector<DWORD>{row.help}));
  }
  locked.UnsubclassWindow();
  ::DestroyWindow(form->m_hWnd);  // the form deletes itself
}

TEST_F(Framework, TreeViewOverItsControl) {
  CWnd* made = static_cast<CWnd*>(RUNTIME_CLASS(TTestTree)->CreateObject());
  ASSERT_TRUE(made->CreateChildWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame_, 5));
  TTestTree* view = static_cast<TTestTree*>(made);
  EXPECT_EQ(qortest::ClassOf(view->m_hWnd), WC_TREEVIEWA);
  CTreeCtrl& tree = view->GetTreeCtrl();
  HTREEITEM book = tree.InsertItem("Book", 1, 2);
  HTREEITEM first = tree.InsertItem("First", book);
  HTREEITEM second = tree.InsertItem("Second", book);
  tree.SetItemData(second, 42);
  tree.Expand(book, TVE_EXPAND);
  EXPECT_EQ(tree.GetRootItem(), book);
  EXPECT_EQ(tree.GetChildItem(book), first);
  EXPECT_EQ(tree.GetNextSiblingItem(first), second);
  EXPECT_EQ(tree.GetPrevSiblingItem(second), first);
  EXPECT_EQ(tree.GetParentItem(second), book);
  EXPECT_TRUE(tree.ItemHasChildren(book));
  EXPECT_FALSE(tree.ItemHasChildren(first));
  EXPECT_EQ(tree.GetItemData(second), 42u);
  tree.SetItemText(first, "Renamed");
  EXPECT_STREQ(tree.GetItemText(first), "Renamed");
  int image = 0, selected = 0;
  ASSERT_TRUE(tree.GetItemImage(book, image, selected));
  EXPECT_EQ(image, 1);
  EXPECT_EQ(selected, 2);
  RECT item;
  ASSERT_TRUE(tree.GetItemRect(second, &item, TRUE));
  EXPECT_EQ(tree.HitTest(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2}), second);
  const size_t frameSaw = frame_->m_messages.size();
  view->m_notifications.clear();
  tree.SelectItem(second);
  EXPECT_EQ(tree.GetSelectedItem(), second);
  // The control's notifications come back to the view; the parent passes them on.
  EXPECT_NE(std::find(view->m_notifications.begin(), view->m_notifications.end(), static_cast<UINT>(TVN_SELCHANGEDA)),
            view->m_notifications.end());
  EXPECT_NE(std::find(frame_->m_messages.begin() + frameSaw, frame_->m_messages.end(), static_cast<UINT>(WM_NOTIFY)),
            frame_->m_messages.end());
  tree.DeleteItem(book);
  EXPECT_EQ(tree.GetCount(), 0u);
  ::DestroyWindow(view->m_hWnd);
}

TEST_F(Framework, MessageBoxByStringIdCarriesTheApplicationName) {
  CWinApp app;
  ASSERT_TRUE(app.LoadAppName(IDS_FWTEST_APPNAME));
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDOK);
  EXPECT_EQ(fwMessageBox(IDS_FWTEST_PROMPT, MB_OK | MB_ICONEXCLAMATION), IDOK);
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_EQ(watcher.Seen()[0].caption, "Framework Test");
  EXPECT_EQ(watcher.Seen()[0].text, "Prompt from the string table");
}

class TScroller : public CScrollView {
  DECLARE_DYNCREATE(TScroller)
};
IMPLEMENT_DYNCREATE(TScroller, CScrollView)

TEST_F(Framework, ScrollViewKeepsItsPositionInsideTheTotal) {
  TScroller* view = static_cast<TScroller*>(RUNTIME_CLASS(TScroller)->CreateObject());
  ASSERT_TRUE(view->CreateChildWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 150}, frame_, 3));
  view->SetScrollSizes(MM_TEXT, SIZE{1000, 600}, SIZE{120, 90}, SIZE{10, 15});
  RECT client;
  ::GetClientRect(view->m_hWnd, &client);
  struct Row {
    UINT message, code;
    LONG x, y;  // the position afterwards
  } rows[] = {
      {WM_VSCROLL, SB_LINEDOWN, 0, 15},
      {WM_VSCROLL, SB_PAGEDOWN, 0, 105},
      {WM_HSCROLL, SB_PAGEDOWN, 120, 105},
      {WM_VSCROLL, SB_LINEUP, 120, 90},
      {WM_VSCROLL, SB_TOP, 120, 0},
      {WM_VSCROLL, SB_LINEUP, 120, 0},                    // not before the top
      {WM_HSCROLL, SB_BOTTOM, 1000 - client.right, 0},    // not past the end
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.message) + "/" + std::to_string(row.code));
    ::SendMessageA(view->m_hWnd, row.message, row.code, 0);
    EXPECT_EQ(view->GetScrollPosition().x, row.x);
    EXPECT_EQ(view->GetScrollPosition().y, row.y);
  }
  ::DestroyWindow(view->m_hWnd);
}

TEST_F(Framework, ImageListFontAndMemoryContextWrappers) {
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 25, 5));
  CClientDC screen(frame_->m_hWnd);
  CBitmap strip;
  ASSERT_TRUE(strip.CreateCompatibleBitmap(screen, 32, 16));  // two images side by side
  EXPECT_EQ(images.Add(strip, RGB(0, 0, 0)), 0);
  EXPECT_EQ(images.Add(strip, RGB(0, 0, 0)), 2);
  EXPECT_EQ(images.GetImageCount(), 4);
  EXPECT_EQ(images.Add(nullptr, RGB(0, 0, 0)), -1);

  CFont upright;
  ASSERT_TRUE(upright.CreateFont(-12, 0, 900, 900, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial"));
  LOGFONTA font = {};
  ASSERT_EQ(GetObjectA(upright, sizeof font, &font), static_cast<int>(sizeof font));
  EXPECT_EQ(font.lfEscapement, 900);
  EXPECT_EQ(font.lfOrientation, 900);

  // Paint into a memory bitmap, then read a pixel back.
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(screen));
  CBitmap canvas;
  ASSERT_TRUE(canvas.CreateCompatibleBitmap(screen, 20, 20));
  HGDIOBJ old = memory.SelectObject(canvas);
  memory.FillSolidRect(RECT{0, 0, 20, 20}, RGB(255, 255, 255));
  memory.Draw3dRect(RECT{0, 0, 20, 20}, RGB(255, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(memory, 0, 5), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(memory, 19, 5), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(memory, 10, 10), RGB(255, 255, 255));
  memory.SelectObject(old);
}

}  // namespace
