/*
 * Runs the console's client-library callbacks directly and checks the boxes they show and the
 * values they return. The message tests start a whole console first, because captions come from
 * its message library and the focus test needs its frame and loop. Boxes are modal, so a watcher
 * is armed before each call that may show one and answers it from inside that call. The hook tests
 * share one global hook and one call counter, and the last step takes the hook out again. The
 * allocation test needs no console.
 */
#include <gtest/gtest.h>

#include "console_harness.h"

namespace {
// "サーバー" in the console's code page.
const char kServerText[] = "\x83\x54\x81\x5b\x83\x6f\x81\x5b";

// One call and its expected outcome; caption is the string resource whose text must head the box.
struct CallbackRow {
  int32_t number;
  int32_t level;
  int caption;  // 0: no box
};

// The rows mark the borders: at level 3 number 1051029 shows a box and 1051030 none, level 0x10008
// gets the same caption as 8, and 1150019 is silent at level 9 though it shows a box at level 3.
TEST(ConsoleApiCallbacks, MessageBoxByLevelAndNumber) {
  ConsoleRun run;  // loads the message library the captions come from
  ASSERT_TRUE(run.started);
  const CallbackRow rows[] = {
      {1150019, 3, 477}, {1150020, 3, 477}, {1051029, 3, 477}, {1051030, 3, 0},
      {5, 4, 478},       {5, 7, 479},       {5, 8, 480},       {5, 0x10008, 480},
      {5, 1, 0},         {5, 2, 0},         {5, 5, 0},         {5, 6, 0},
      {1150019, 9, 0},
  };
  for (const CallbackRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.number << " level " << row.level);
    qortest::DialogWatcher watcher;
    HICON icon = nullptr;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      // The icon sits in a child control of the box, so it has to be read before the click below
      // closes the box.
      for (HWND c = GetWindow(seen.hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (HICON h = reinterpret_cast<HICON>(SendMessageA(c, STM_GETICON, 0, 0))) icon = h;
      qortest::ClickButton(seen.hwnd, IDOK);
    });
    // The result is 0 whether or not a box came up.
    EXPECT_EQ(admApiMessageCallback(&g_admMessageContext, row.number, row.level, "log", kServerText), 0);
    auto seen = watcher.Seen();
    if (!row.caption) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, LoadTestString(row.caption));
    EXPECT_EQ(seen[0].text, kServerText);
    // The server's information (level 3) carries the information icon, its errors the stop sign.
    EXPECT_EQ(icon, LoadIcon(nullptr, row.level == 3 ? IDI_INFORMATION : IDI_HAND));
  }
}

bool g_menuEntered;
LRESULT CALLBACK SeeMenuLoop(int code, WPARAM wp, LPARAM lp) {
  const auto* c = reinterpret_cast<const CWPSTRUCT*>(lp);
  if (code == HC_ACTION && c->message == WM_ENTERMENULOOP && c->hwnd == g_hwndFrame) g_menuEntered = true;
  return CallNextHookEx(nullptr, code, wp, lp);
}

// TRUE for WM_INITDIALOG leaves the first focus to the dialog manager. No button ends the dialog,
// so the test destroys it itself.
INT_PTR CALLBACK PlainDialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// A server box shown over the console's active window, the frame or a dialog open over it,
// dismissed with Return, leaves that window active with the focus where it was, and the
// keys work at once through the console's loop: F10 opens the frame's menu, Tab moves on in
// the dialog.
TEST(ConsoleApiCallbacks, TheActiveWindowHasTheFocusBackAfterTheBox) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  for (bool overDialog : {false, true}) {
    SCOPED_TRACE(overDialog ? "a dialog over the frame" : "the frame");
    HWND dialog = nullptr, focus = g_hwndFrame;
    if (overDialog) {
      dialog = CreateDialogParamA(GetModuleHandleA(ConsoleHarness::kDialogLib), "SEC_WHICHSERVER", g_hwndFrame,
                                  PlainDialog, 0);
      ASSERT_TRUE(dialog);
      // The console's loop handles modeless dialogs, so the Tab below depends on this
      // registration; it is undone before the window is destroyed.
      dlgAddModeless(dialog);
      ShowWindow(dialog, SW_SHOW);
      focus = GetDlgItem(dialog, IDCANCEL);
    }
    HWND active = overDialog ? dialog : g_hwndFrame;
    SetActiveWindow(active);
    SetFocus(focus);
    qortest::PumpMessages(50);
    {
      qortest::DialogWatcher watcher;
      watcher.Then([&](const qortest::SeenDialog&) {
        qortest::PressKey(GetFocus(), VK_RETURN);
      });
      admApiMessageCallback(&g_admMessageContext, 5, 8, "log", kServerText);
      ASSERT_EQ(watcher.Seen().size(), 1u);
    }
    EXPECT_EQ(active, GetActiveWindow());
    // The frame may hand its focus on to the MDI client; a dialog's control gets it back.
    if (overDialog) {
      EXPECT_EQ(focus, GetFocus());
    } else {
      EXPECT_TRUE(GetFocus() == g_hwndFrame || IsChild(g_hwndFrame, GetFocus()));
    }
    if (overDialog) {
      qortest::PressKey(GetFocus(), VK_TAB);
      ConsoleLoop(run.app, 100);
      EXPECT_TRUE(GetFocus() && GetFocus() != focus && IsChild(dialog, GetFocus())) << "Tab moved on";
      dlgRemoveModeless(dialog);
      DestroyWindow(dialog);
    } else {
      g_menuEntered = false;
      HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, SeeMenuLoop, nullptr, GetCurrentThreadId());
      // An open menu runs its own modal loop inside ConsoleLoop, whose 500 ms could not end it.
      // The timer is dispatched by the menu's loop and closes the menu after 300 ms.
      const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
      const UINT scan = MapVirtualKeyA(VK_F10, 0);
      // F10 comes as a system key. The scan code goes into bits 16 to 23, and the release also
      // sets bits 30 and 31: with scan code 0x44 the values are 0x00440001 and 0xC0440001.
      PostMessageA(GetFocus(), WM_SYSKEYDOWN, VK_F10, 1 | (scan << 16));
      PostMessageA(GetFocus(), WM_SYSKEYUP, VK_F10, 1 | (scan << 16) | (3u << 30));
      ConsoleLoop(run.app, 500);
      KillTimer(nullptr, timer);
      UnhookWindowsHookEx(hook);
      EXPECT_TRUE(g_menuEntered) << "F10 opened the menu bar";
    }
  }
}

int g_hookCalls;
QORSTS QORAPI Handled(void*, int32_t, int32_t, const char*, const char*) { ++g_hookCalls; return 1; }
QORSTS QORAPI NotHandled(void*, int32_t, int32_t, const char*, const char*) { ++g_hookCalls; return 0; }

// Setting a hook returns the one before it, so the three calls yield null, Handled and NotHandled.
// Each hook runs once, which makes the count 2.
TEST(ConsoleApiCallbacks, HookComesFirst) {
  ConsoleRun run;
  ASSERT_TRUE(run.started);
  g_hookCalls = 0;
  EXPECT_EQ(admSetApiMessageHook(Handled), nullptr);
  {
    qortest::DialogWatcher watcher;
    admApiMessageCallback(nullptr, 5, 8, "", "x");
    EXPECT_TRUE(watcher.Seen().empty()) << "a handling hook suppresses even level 8";
  }
  EXPECT_EQ(admSetApiMessageHook(NotHandled), &Handled);
  {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDOK);
    admApiMessageCallback(nullptr, 5, 8, "", "x");
    EXPECT_EQ(watcher.Seen().size(), 1u) << "a hook that declines leaves the box";
  }
  EXPECT_EQ(admSetApiMessageHook(nullptr), &NotHandled);
  EXPECT_EQ(g_hookCalls, 2);
}

// The block starts as 1 to show that a refused request for 0 bytes really writes null. A resize to
// 0 succeeds and keeps the block, and the free takes the pointer as the last resize left it.
TEST(ConsoleApiCallbacks, AllocationCallbacks) {
  void* block = reinterpret_cast<void*>(1);
  EXPECT_EQ(admApiAlloc(0, &block), 1);
  EXPECT_EQ(block, nullptr);
  ASSERT_EQ(admApiAlloc(8, &block), 0);
  void* kept = block;
  EXPECT_EQ(admApiRealloc(0, &block), 0);
  EXPECT_EQ(block, kept);
  EXPECT_EQ(admApiRealloc(1000, &block), 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(admApiFree(block), 0);
}

}  // namespace
