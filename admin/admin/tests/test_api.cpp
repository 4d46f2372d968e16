#include <gtest/gtest.h>

#include "console_harness.h"

namespace {
// "サーバー" in the console's code page.
const char kServerText[] = "\x83\x54\x81\x5b\x83\x6f\x81\x5b";

struct CallbackRow {
  int32_t number;
  int32_t level;
  int caption;  // 0: no box
};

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
      for (HWND c = GetWindow(seen.hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (HICON h = reinterpret_cast<HICON>(SendMessageA(c, STM_GETICON, 0, 0))) icon = h;
      qortest::ClickButton(seen.hwnd, IDOK);
    });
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

int g_hookCalls;
QORSTS QORAPI Handled(void*, int32_t, int32_t, const char*, const char*) { ++g_hookCalls; return 1; }
QORSTS QORAPI NotHandled(void*, int32_t, int32_t, const char*, const char*) { ++g_hookCalls; return 0; }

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
