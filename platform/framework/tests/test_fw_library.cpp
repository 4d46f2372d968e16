// A library with its own application object, loaded by this program and driven from its
// plain message loop: start on the first export, the frame with a tree view and a nested
// splitter holding a form, bars that track, and the unload test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fwtest_lib.h"
#include "fwtest_views.h"
#include "gui_test.h"

namespace {

template <class Fn>
Fn Export(HMODULE library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

class Library : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = LoadLibraryA("fwtestlib.dll");
    ASSERT_NE(library_, nullptr);
  }
  static void TearDownTestSuite() {
    if (library_) FreeLibrary(library_);
    library_ = nullptr;
  }
  template <class Fn>
  Fn Get(const char* name) {
    Fn fn = Export<Fn>(library_, name);
    EXPECT_NE(fn, nullptr) << name;
    return fn;
  }
  HRESULT CanUnload() { return Get<HRESULT(WINAPI*)()>("DllCanUnloadNow")(); }

  static HMODULE library_;
};
HMODULE Library::library_ = nullptr;

HWND Pane(HWND splitter, int row, int col) { return GetDlgItem(splitter, FW_IDW_PANE_FIRST + row * 16 + col); }

TEST_F(Library, StartsOnItsFirstExportAndBuildsItsFrame) {
  auto startCount = Get<FwtStartCountFn>("FwtStartCount");
  EXPECT_EQ(startCount(), 0) << "loading the library runs no start-up";
  EXPECT_EQ(CanUnload(), S_OK);
  const HWND frame = Get<FwtShowFrameFn>("FwtShowFrame")();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(startCount(), 1);
  EXPECT_EQ(Get<FwtShowFrameFn>("FwtShowFrame")(), frame);
  EXPECT_EQ(startCount(), 1) << "start-up runs once";
  EXPECT_NE(GetModuleHandleA("riched32.dll"), nullptr) << "start-up loaded the rich-edit library";
  qortest::PumpMessages(100);

  EXPECT_EQ(qortest::ClassOf(frame), FWTEST_FRAME_CLASS);
  EXPECT_EQ(GetMenu(frame), nullptr);
  auto classOf = Get<FwtClassOfFn>("FwtClassOf");
  const HWND outer = GetDlgItem(frame, FW_IDW_PANE_FIRST);
  ASSERT_NE(outer, nullptr);
  EXPECT_STREQ(classOf(outer), "CSplitterWnd");
  EXPECT_STREQ(classOf(Pane(outer, 0, 0)), "TTestTree");
  const HWND inner = Pane(outer, 0, 1);
  EXPECT_STREQ(classOf(inner), "CSplitterWnd");
  EXPECT_STREQ(classOf(Pane(inner, 0, 0)), "TRecordingView");
  const HWND form = Pane(inner, 1, 0);
  EXPECT_STREQ(classOf(form), "TTestForm");
  EXPECT_STREQ(classOf(GetDlgItem(form, 204)), "TTile") << "the library's own factory made it";
  RECT client, outerRect;
  GetClientRect(frame, &client);
  GetClientRect(outer, &outerRect);
  EXPECT_EQ(outerRect.right, client.right) << "the first pane fills the frame";
  EXPECT_EQ(outerRect.bottom, client.bottom);
  EXPECT_TRUE(IsWindowVisible(form));

  // The library's windows are not this program's, nor the other way round.
  EXPECT_EQ(CWnd::FromHandle(frame), nullptr);
  EXPECT_EQ(CWnd::FromHandle(form), nullptr);
  ASSERT_TRUE(fwtestRegisterClasses());
  CFrameWnd* mine = new CFrameWnd;
  ASSERT_TRUE(mine->Create(nullptr, "program frame", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100}));
  EXPECT_FALSE(Get<FwtOwnsWindowFn>("FwtOwnsWindow")(mine->m_hWnd));
  HWND tile = CreateWindowExA(0, FWTEST_TILE_CLASS, "", WS_CHILD, 0, 0, 10, 10, mine->m_hWnd, nullptr,
                              fwModuleHandle(), nullptr);
  EXPECT_NE(CWnd::FromHandle(tile), nullptr) << "this program's factory";
  EXPECT_FALSE(Get<FwtOwnsWindowFn>("FwtOwnsWindow")(tile));
  ::DestroyWindow(mine->m_hWnd);
}

TEST_F(Library, BarsTrackAndPopupCommandsReachTheTree) {
  const HWND frame = Get<FwtShowFrameFn>("FwtShowFrame")();
  ASSERT_NE(frame, nullptr);
  const HWND outer = GetDlgItem(frame, FW_IDW_PANE_FIRST);
  const HWND inner = Pane(outer, 0, 1);
  struct Row {
    HWND splitter;
    HWND pane;     // the pane before the bar
    bool columns;  // a column bar (else a row bar)
    int by;        // how far the bar is dragged
  } rows[] = {{outer, Pane(outer, 0, 0), true, 60}, {outer, Pane(outer, 0, 0), true, -40},
              {inner, Pane(inner, 0, 0), false, 50}, {inner, Pane(inner, 0, 0), false, -30}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.columns ? "column" : "row") + " by " + std::to_string(row.by));
    RECT pane;
    GetWindowRect(row.pane, &pane);
    MapWindowPoints(nullptr, row.splitter, reinterpret_cast<POINT*>(&pane), 2);
    const int before = row.columns ? pane.right - pane.left : pane.bottom - pane.top;
    // The bar starts right of (below) the pane's 2-pixel border.
    const POINT from = row.columns ? POINT{pane.right + 4, 50} : POINT{50, pane.bottom + 4};
    const POINT to = row.columns ? POINT{from.x + row.by, 50} : POINT{50, from.y + row.by};
    SendMessageA(row.splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    SendMessageA(row.splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    SendMessageA(row.splitter, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    GetWindowRect(row.pane, &pane);
    EXPECT_EQ((row.columns ? pane.right - pane.left : pane.bottom - pane.top), before + row.by);
  }
  // A menu command of the frame goes to its command target, the tree view.
  SendMessageA(frame, WM_COMMAND, 32771, 0);
  UINT ids[4] = {};
  ASSERT_EQ(Get<FwtTreeCommandsFn>("FwtTreeCommands")(ids, 4), 1);
  EXPECT_EQ(ids[0], 32771u);

  // The picture of the test frame, for looking at.
  if (const char* shot = std::getenv("FWTEST_SHOT")) {
    qortest::PumpMessages(200);
    EXPECT_TRUE(qortest::SaveWindowBitmap(frame, shot));
  }
}

TEST_F(Library, RefusesToUnloadWhileItsWindowsLive) {
  const HWND frame = Get<FwtShowFrameFn>("FwtShowFrame")();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(CanUnload(), S_FALSE);
  const HWND form = Pane(Pane(GetDlgItem(frame, FW_IDW_PANE_FIRST), 0, 1), 1, 0);
  ::DestroyWindow(form);
  EXPECT_EQ(CanUnload(), S_FALSE) << "the frame still lives";
  ::DestroyWindow(frame);
  qortest::PumpMessages(20);
  EXPECT_EQ(CanUnload(), S_OK);
  // A new frame after the old one is gone: the library starts no second time.
  ASSERT_NE(Get<FwtShowFrameFn>("FwtShowFrame")(), nullptr);
  EXPECT_EQ(CanUnload(), S_FALSE);
  EXPECT_EQ(Get<FwtStartCountFn>("FwtStartCount")(), 1);
  ::DestroyWindow(Get<FwtShowFrameFn>("FwtShowFrame")());
  EXPECT_EQ(CanUnload(), S_OK);
  // Detaching the library runs its end.
  SetEnvironmentVariableA("FWTEST_EXITED", nullptr);
  FreeLibrary(library_);
  library_ = nullptr;
  char exited[4] = "";
  GetEnvironmentVariableA("FWTEST_EXITED", exited, sizeof exited);
  EXPECT_STREQ(exited, "1");
}

}  // namespace
