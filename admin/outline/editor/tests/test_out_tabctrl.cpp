// The tab control with disabled tabs on a real property sheet, and the tree control that
// hands a double-click on a leaf to its page: each case records the order in which the pages
// and the sheet hear of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui_test.h"
#include "out_tabctrl.h"
#include "out_win_test.h"
#include "resources/wembrick_ids.h"

namespace {

// Points at the journal of the running fixture. While it is null, note drops its lines, so pages
// and sheet may send messages outside a test without harm.
std::vector<std::string>* g_journal = nullptr;
void note(const std::string& line) {
  if (g_journal) g_journal->push_back(line);
}

// A page that logs when it is activated and when it is asked to let go. With m_refuse set it
// answers FALSE to the latter, which keeps the sheet on this page. The base class is not called,
// so no dialog data exchange can add a refusal of its own.
class TPage : public CPropertyPage {
 public:
  TPage(UINT id, int index) : CPropertyPage(id, outtest::wembrick()), m_index(index) {}
  BOOL OnSetActive() override {
    note("active " + std::to_string(m_index));
    return TRUE;
  }
  BOOL OnKillActive() override {
    note("kill " + std::to_string(m_index));
    return !m_refuse;
  }
  int m_index;
  BOOL m_refuse = FALSE;
};

class TSheet : public CPropertySheet {
 public:
  TSheet() : CPropertySheet("Tabs") { m_psh.dwFlags |= PSH_NOAPPLYNOW; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The message is tested first because lParam is a pointer to NMHDR just for WM_NOTIFY. The
    // line is written before the base class acts, so "selchanging" stands ahead of the "kill" it
    // leads to.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->hwndFrom == GetTabControl()) {
      const UINT code = reinterpret_cast<NMHDR*>(lParam)->code;
      if (code == TCN_SELCHANGING) note("selchanging");
      if (code == TCN_SELCHANGE) note("selchange");
    }
    return CPropertySheet::WindowProc(message, wParam, lParam);
  }
};

// Records the index of a tab each time it is asked to draw it, then lets the real control draw.
class TTab : public COutTabCtrl {
 public:
  void DrawItem(DRAWITEMSTRUCT* item) override {
    m_drawn.push_back(static_cast<int>(item->itemID));
    COutTabCtrl::DrawItem(item);
  }
  std::vector<int> m_drawn;
};

// The pages are declared before the sheet, so they outlive it when the fixture is destroyed. The
// journal stands before them and goes last.
struct TabSheet : ::testing::Test {
  std::vector<std::string> journal;
  TPage pages[4] = {{OUT_PAGE_ATTR_NAME_FORMAT, 0}, {OUT_PAGE_ATTR_CALCULATIONS, 1},
                    {OUT_PAGE_ATTR_BOOLEAN_DATE, 2}, {OUT_PAGE_ATTR_NUMERIC_RANGES, 3}};
  TSheet sheet;
  std::unique_ptr<TTab> tab;
  void SetUp() override {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    ASSERT_NE(nullptr, outtest::wembrick());
    // Pages are added in the order of their numbers, so a page's m_index is also its tab index.
    for (TPage& p : pages) sheet.AddPage(&p);
    g_journal = &journal;
  }
  // The fixture's members are destroyed after this, and a late message must not write into a
  // journal that is going away.
  void TearDown() override { g_journal = nullptr; }

  // Runs the sheet with the tab control attached, starting on tab current with the given
  // tabs disabled, and hands it to body with a clean journal.
  void run(int current, std::vector<int> disabled, const std::function<void()>& body) {
    // A test may call run several times; each run opens a new sheet window and needs a control
    // that is not yet attached.
    tab.reset(new TTab);
    bool ran = false;
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog&) {
      ran = true;
      ASSERT_TRUE(tab->AttachToSheet(&sheet));
      for (int i = 0; i < 4; ++i) sheet.SetActivePage(i);  // every page created
      // The starting tab is selected before others are disabled, because disabling the selected
      // tab would move the selection away from it.
      sheet.SetActivePage(current);
      for (int d : disabled) ASSERT_TRUE(tab->EnableTab(d, FALSE)) << d;
      qortest::PumpMessages(20);
      // The page changes made during preparation have been noted too. They are dropped here so
      // that body sees its own lines alone.
      journal.clear();
      body();
      qortest::PumpMessages(20);
      // The pages serve all runs of a test, so a refusal left on would block the page changes with
      // which the next run begins.
      for (TPage& p : pages) p.m_refuse = FALSE;
      ::SendMessageA(sheet.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    sheet.DoModal();
    EXPECT_TRUE(ran);
  }
  // Clicks the middle of a tab as the mouse does: the cursor is there when the press comes.
  void click(int index) {
    RECT r;
    ASSERT_TRUE(tab->GetItemRect(index, &r));
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT screen = p;
    ClientToScreen(tab->m_hWnd, &screen);
    SetCursorPos(screen.x, screen.y);
    // Press and release are both in the queue before the first is handled, so code that waits for
    // the release after a press finds it.
    PostMessageA(tab->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageA(tab->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    qortest::PumpMessages(50);
  }
  // Asks the sheet, not the tab control. The two can differ when a tab is selected without its
  // page being changed, so tests compare both with the expected index.
  int shownPage() { return sheet.GetPageIndex(sheet.GetActivePage()); }
};

using Lines = std::vector<std::string>;

// A disabled target is replaced only when it lies one step away, the ends counting as neighbours.
// From 3 to 0 is a step right and goes on to 1; from 0 to 3 is a step left and ends on 2. From 1
// to 3 is a jump, which gives -1 and stays on 1. If nothing enabled lies beyond, the selection
// stays and the call is still not a refusal.
TEST_F(TabSheet, SetCurSelToADisabledTabGoesOnByAStepOrAWrapAndRefusesAJump) {
  struct Case {
    const char* what;
    int current;
    std::vector<int> disabled;
    int requested;
    LRESULT result;
    int selected;
  } cases[] = {
      {"a step right", 0, {1}, 1, 0, 2},
      {"a step left", 3, {2}, 2, 0, 1},
      {"a wrap to the first", 3, {0}, 0, 0, 1},
      {"a wrap from the first to the last", 0, {3}, 3, 0, 2},
      {"a jump", 1, {3}, 3, -1, 1},
      {"a step with nothing enabled beyond", 0, {1, 2, 3}, 1, 0, 0},
      {"an enabled tab", 0, {1}, 3, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(c.current, c.disabled, [&] {
      const LRESULT result = ::SendMessageA(tab->m_hWnd, TCM_SETCURSEL, static_cast<WPARAM>(c.requested), 0);
      // The 0 in the table means accepted: any result from 0 up will do, while a refusal must be
      // exactly -1.
      if (c.result < 0) EXPECT_EQ(-1, result);
      else EXPECT_GE(result, 0);
      EXPECT_EQ(c.selected, tab->GetCurSel());
      // The program's own selection asks no page.
      EXPECT_EQ(Lines{}, journal);
    });
  }
}

TEST_F(TabSheet, KeysMoveToTheNextEnabledTabThroughThePage) {
  struct Case {
    const char* what;
    int current;
    std::vector<int> disabled;
    UINT key;
    int selected;
    Lines heard;
  } cases[] = {
      {"Right on the last tab", 3, {0}, VK_RIGHT, 1, {"kill 3", "selchange", "kill 3", "active 1"}},
      {"Down over a disabled tab", 0, {1}, VK_DOWN, 2, {"kill 0", "selchange", "kill 0", "active 2"}},
      {"Left on the first tab", 0, {3}, VK_LEFT, 2, {"kill 0", "selchange", "kill 0", "active 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(c.current, c.disabled, [&] {
      ::SendMessageA(tab->m_hWnd, WM_KEYDOWN, c.key, 0);
      EXPECT_EQ(c.selected, tab->GetCurSel());
      EXPECT_EQ(c.selected, shownPage());
      // The sheet asks the page once more as it changes pages.
      Lines heard = journal;
      // Only the first line, the last line and the presence of "selchange" are compared, so the
      // number of times the old page is asked may vary. The page must be asked before anything
      // moves and the new page must be active at the end.
      EXPECT_EQ(c.heard.front(), heard.front());
      EXPECT_EQ(c.heard.back(), heard.back());
      EXPECT_NE(heard.end(), std::find(heard.begin(), heard.end(), "selchange"));
    });
  }
  // A page that keeps its data keeps the tab->
  run(0, {}, [&] {
    pages[0].m_refuse = TRUE;
    ::SendMessageA(tab->m_hWnd, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(0, tab->GetCurSel());
    EXPECT_EQ(0, shownPage());
    // The key asks the page first, and its refusal ends the matter: no "selchange" follows.
    EXPECT_EQ(Lines{"kill 0"}, journal);
  });
}

TEST_F(TabSheet, DisablingTheSelectedTabMovesOnAndTheOnlyEnabledTabStays) {
  run(1, {}, [&] {
    EXPECT_TRUE(tab->EnableTab(1, FALSE));
    // Tab 2 is the next one to the right, and the move goes through the pages as a user's would:
    // page 1 is asked, page 2 becomes active.
    EXPECT_EQ(2, tab->GetCurSel());
    EXPECT_EQ(2, shownPage());
    EXPECT_FALSE(tab->IsTabEnabled(1));
    EXPECT_EQ("kill 1", journal.front());
    EXPECT_EQ("active 2", journal.back());
    // Enabling twice or disabling twice is no change; outside the tabs is refused.
    EXPECT_TRUE(tab->EnableTab(1, FALSE));
    EXPECT_TRUE(tab->EnableTab(1, TRUE));
    EXPECT_TRUE(tab->EnableTab(1, TRUE));
    EXPECT_TRUE(tab->IsTabEnabled(1));
    // Valid indexes are 0 to 3, so 4 and -1 lie just outside either end.
    EXPECT_FALSE(tab->EnableTab(4, FALSE));
    EXPECT_FALSE(tab->EnableTab(-1, TRUE));
  });
  run(0, {1, 2, 3}, [&] {
    EXPECT_FALSE(tab->EnableTab(0, FALSE));
    EXPECT_TRUE(tab->IsTabEnabled(0));
    EXPECT_EQ(0, tab->GetCurSel());
    // The refusal comes before any page is asked, so the journal is empty.
    EXPECT_EQ(Lines{}, journal);
    // From 1 to the right, 2 and 3 are disabled and the search wraps to 0. From 3 to the left it
    // passes 2 and 1 and reaches 0 as well.
    EXPECT_EQ(0, tab->FindNextEnabled(1, TRUE));
    EXPECT_EQ(0, tab->FindNextEnabled(3, FALSE));
  });
  // A page that will not be left keeps its tab enabled.
  run(2, {}, [&] {
    pages[2].m_refuse = TRUE;
    // Disabling the selected tab requires leaving its page first. As the page refuses, neither the
    // selection nor the enabled state may change.
    EXPECT_FALSE(tab->EnableTab(2, FALSE));
    EXPECT_TRUE(tab->IsTabEnabled(2));
    EXPECT_EQ(2, tab->GetCurSel());
  });
}

TEST_F(TabSheet, ClicksOnDisabledTabsAndAwayFromARefusingPageChangeNothing) {
  run(0, {2}, [&] {
    click(2);
    EXPECT_EQ(0, tab->GetCurSel());
    EXPECT_EQ(0, shownPage());
    // The sheet hears of the attempt, but a disabled target is turned down before the page is
    // asked.
    EXPECT_EQ(Lines{"selchanging"}, journal);
    journal.clear();
    pages[0].m_refuse = TRUE;
    click(1);
    EXPECT_EQ(0, tab->GetCurSel());
    EXPECT_EQ(0, shownPage());
    // Tab 1 is enabled, so this time the page is asked, and its refusal stops the change.
    EXPECT_EQ((Lines{"selchanging", "kill 0"}), journal);
    journal.clear();
    pages[0].m_refuse = FALSE;
    click(3);
    // A click on tab 3 goes there directly although the disabled tab 2 lies between.
    EXPECT_EQ(3, tab->GetCurSel());
    EXPECT_EQ(3, shownPage());
    EXPECT_EQ("active 3", journal.back());
  });
}

TEST_F(TabSheet, OwnerDrawingSwitchedOnAfterCreationDrawsEveryTabGreyWhenDisabled) {
  run(0, {1}, [&] {
    tab->m_drawn.clear();
    InvalidateRect(tab->m_hWnd, nullptr, TRUE);
    // Paints at once, so the tabs have been drawn before m_drawn is copied.
    UpdateWindow(tab->m_hWnd);
    std::vector<int> drawn = tab->m_drawn;
    std::sort(drawn.begin(), drawn.end());
    // A tab may be drawn more than once and in any order; sorting and removing repeats leaves the
    // set of tabs drawn.
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), drawn);
    // The disabled tab's text is grey, an enabled one's is not.
    auto hasColour = [&](int index, COLORREF colour) {
      RECT r;
      tab->GetItemRect(index, &r);
      HDC dc = GetDC(tab->m_hWnd);
      bool found = false;
      for (int y = r.top; y < r.bottom && !found; ++y)
        for (int x = r.left; x < r.right && !found; ++x) found = GetPixel(dc, x, y) == colour;
      ReleaseDC(tab->m_hWnd, dc);
      return found;
    };
    EXPECT_TRUE(hasColour(1, GetSysColor(COLOR_GRAYTEXT)));
    // Tab 2 is neither disabled nor selected, which makes it a fair contrast to tab 1.
    EXPECT_FALSE(hasColour(2, GetSysColor(COLOR_GRAYTEXT)));
    char dir[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
    // The call returns 0 when the variable is not set and the size needed when the buffer is too
    // small. In both cases dir holds no usable path and the picture is skipped.
    if (n > 0 && n < sizeof dir) {
      EXPECT_TRUE(qortest::SaveWindowBitmap(sheet.m_hWnd, (std::string(dir) + "\\tabdisabled.bmp").c_str()));
    }
  });
}

// A window owning a tree, taking double-clicks on leaves as a page does.
class TTreeOwner : public CFrameWnd, public COutTreeLeafTarget {
 public:
  // The owner is a local of the test and must not delete itself when its window is destroyed.
  TTreeOwner() { m_bAutoDelete = FALSE; }
  void OnTreeLeafDoubleClick(HTREEITEM item) override { m_leaves.push_back(item); }
  std::vector<HTREEITEM> m_leaves;
};

TEST(OutTreeCtrl, ADoubleClickOnALeafReachesThePageOnAParentOnlyTogglesIt) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  TTreeOwner owner;
  ASSERT_TRUE(owner.Create(nullptr, "Tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 300}));
  HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                              0, 0, 280, 260, owner.m_hWnd, reinterpret_cast<HMENU>(191), nullptr, nullptr);
  COutTreeCtrl control;
  ASSERT_TRUE(control.SubclassWindow(tree));
  HTREEITEM year = control.InsertItem("Year");
  HTREEITEM q1 = control.InsertItem("Q1", year);
  // Market has no children, so an item at the top level counts as a leaf too.
  HTREEITEM market = control.InsertItem("Market");
  auto doubleClick = [&](HTREEITEM item) {
    RECT r;
    // The rectangle of an item is available only while it is visible, so Year has to be expanded
    // before Q1 can be clicked.
    ASSERT_TRUE(control.GetItemRect(item, &r, TRUE));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The press before it would start the control's drag tracking, which waits for the mouse.
    ::SendMessageA(tree, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  };
  doubleClick(year);
  EXPECT_TRUE(control.GetItemState(year, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_TRUE(owner.m_leaves.empty());
  doubleClick(q1);
  doubleClick(market);
  EXPECT_EQ((std::vector<HTREEITEM>{q1, market}), owner.m_leaves);
  // The second double-click folds Year up again, and the count of leaves stays at 2 because a
  // parent is not handed on.
  doubleClick(year);
  EXPECT_FALSE(control.GetItemState(year, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_EQ(2u, owner.m_leaves.size());
  // The window goes while control and owner still exist to receive its last messages.
  owner.DestroyWindow();
}

}  // namespace
