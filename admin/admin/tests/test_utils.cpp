/*
 * Exercises three helper groups of the admin console: heap wrappers that take the caller's file
 * and line, registry settings stored as text, and the list of modeless dialogs that gets a look at
 * window messages. Heap tests follow one block from allocation through growth to release, and
 * registry tests run in a fixture that deletes their key around each test. Dialog tests list real
 * windows, feed hand-built key messages to the list and judge by its return codes. The list
 * functions take no list argument, so its state carries over between tests, and each test takes
 * its dialogs off again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "console_harness.h"

namespace {
TEST(ConsoleHeap, EdgeCases) {
  EXPECT_EQ(memAlloc(0, __FILE__, __LINE__), nullptr);
  auto* block = static_cast<unsigned char*>(memAlloc(64, __FILE__, __LINE__));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0) << "zero-filled at " << i;
  EXPECT_EQ(memRealloc(nullptr, 16, __FILE__, __LINE__), nullptr) << "no block is allocated";
  EXPECT_EQ(memRealloc(block, 0, __FILE__, __LINE__), block) << "size 0 keeps the block";
  // Five bytes are the four letters and the terminator, so the comparison after the growth reads a
  // complete string.
  memcpy(block, "kept", 5);
  block = static_cast<unsigned char*>(memRealloc(block, 4096, __FILE__, __LINE__));
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(reinterpret_cast<char*>(block), "kept");
  EXPECT_EQ(memFree(block, __FILE__, __LINE__), 0);
  EXPECT_EQ(memFree(nullptr, __FILE__, __LINE__), 0);
  // Empty text gives null just as a null pointer does, so the result cannot tell a caller which of
  // the two was passed.
  EXPECT_EQ(memStrDup("", __FILE__, __LINE__), nullptr);
  EXPECT_EQ(memStrDup(nullptr, __FILE__, __LINE__), nullptr);
  char* copy = memStrDup("名前", __FILE__, __LINE__);
  EXPECT_STREQ(copy, "名前");
  memFree(copy, __FILE__, __LINE__);
}

TEST(ConsoleHeap, GlobalBlocksFollowTheirHandles) {
  EXPECT_EQ(memGlobalAlloc(0, __FILE__, __LINE__), nullptr);
  auto* p = static_cast<char*>(memGlobalAlloc(32, __FILE__, __LINE__));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[31], 0);
  strcpy(p, "global");
  EXPECT_EQ(memGlobalRealloc(p, 0, __FILE__, __LINE__), p);
  EXPECT_EQ(memGlobalRealloc(nullptr, 10, __FILE__, __LINE__), nullptr);
  p = static_cast<char*>(memGlobalRealloc(p, 100000, __FILE__, __LINE__));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "global");
  // Index 99999 is the last byte of the new size, far beyond the 32 bytes that the first
  // allocation cleared.
  EXPECT_EQ(p[99999], 0) << "grown part is zeroed";
  EXPECT_EQ(memGlobalFree(p, __FILE__, __LINE__), 0);
  // Null counts as a failure here, unlike in memFree, which returns 0 for it.
  EXPECT_EQ(memGlobalFree(nullptr, __FILE__, __LINE__), 1);
  char local[8];
  EXPECT_EQ(memGlobalFree(local, __FILE__, __LINE__), 1) << "no owning handle";
}

// "日本語テキスト" in the console's code page.
const char kJapanese[] = "\x93\xfa\x96\x7b\x8c\xea\x83\x65\x83\x4c\x83\x58\x83\x67";

// The key is deleted before each test as well as after it, so values left by an interrupted run do
// not count. On a missing key the delete merely fails, and its result is ignored.
class ConsoleRegistry : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteKeyA(HKEY_CURRENT_USER, kKey); }
  void TearDown() override { RegDeleteKeyA(HKEY_CURRENT_USER, kKey); }
  // Ends in the section name that the tests pass. The rest has to match the root the admReg
  // functions use, or the cleanup would miss their values.
  static constexpr const char* kKey = "SOFTWARE\\Stavrola\\Qorvane\\TestSection";
};

TEST_F(ConsoleRegistry, MissingKeyGivesTheDefaultOrLeavesTheBuffer) {
  char buffer[16] = "untouched";
  EXPECT_EQ(admRegGetString("TestSection", "Value", nullptr, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "untouched");
  // The result is the length of the text copied, 3 for the default "abc"; with a null default it
  // is 0.
  EXPECT_EQ(admRegGetString("TestSection", "Value", "abc", buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(admRegGetInt("TestSection", "Number", -17), -17);
}

TEST_F(ConsoleRegistry, RoundTripsTextAndNumbers) {
  struct Row {
    const char* text;
    int number;
  } rows[] = {{"0", 0}, {"42", 42}, {"-7", -7}, {"2147483647", 2147483647}, {"12abc", 12}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(admRegSetString("TestSection", "Number", row.text), 1);
    // No row holds 99, so a failed read that falls back to the default cannot pass. "12abc" yields
    // 12 from its leading digits.
    EXPECT_EQ(admRegGetInt("TestSection", "Number", 99), row.number);
  }
  // A value that exactly fills the buffer with its terminator keeps its last character.
  char exact[8] = "";
  EXPECT_EQ(admRegSetString("TestSection", "Exact", "1234567"), 1);
  // 7 is the length of the stored text and 3 would be that of "def", so the result shows which one
  // was copied.
  EXPECT_EQ(admRegGetString("TestSection", "Exact", "def", exact, sizeof exact), 7);
  EXPECT_STREQ(exact, "1234567");
  EXPECT_EQ(admRegSetString("TestSection", "Exact", "12345678"), 1);
  EXPECT_EQ(admRegGetString("TestSection", "Exact", "def", exact, sizeof exact), 3);
  EXPECT_STREQ(exact, "def") << "one character too many for the buffer";
  EXPECT_EQ(admRegSetString("TestSection", "Text", kJapanese), 1);
  char buffer[32] = "";
  admRegGetString("TestSection", "Text", nullptr, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, kJapanese);
}

TEST_F(ConsoleRegistry, WrongTypeOrOverlongValueGivesTheDefault) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key), ERROR_SUCCESS);
  DWORD dword = 5;
  // Written through the registry API itself, because admRegSetString takes only text.
  RegSetValueExA(key, "Dword", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dword), sizeof dword);
  RegCloseKey(key);
  char buffer[8] = "";
  admRegGetString("TestSection", "Dword", "def", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "def");
  // 26 characters and a terminator need 27 bytes against the buffer's 8, and the whole default
  // comes back instead of a cut value.
  admRegSetString("TestSection", "Long", "1 2 3 4 5 6 7 8 9 10 11 12");
  admRegGetString("TestSection", "Long", "def", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "def");
}

INT_PTR CALLBACK ModelessProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(wp) == ADM_CMD_DIALOG_HELP) {
    ConsoleHarness::Add("help " + std::to_string(reinterpret_cast<INT_PTR>(dlg) != 0));
    return TRUE;
  }
  return msg == WM_INITDIALOG;
}

HWND OpenModeless() {
  HMODULE lib = LoadLibraryA("test_console_res.dll");
  return CreateDialogParamA(lib, "ABOUT_DLG", nullptr, ModelessProc, 0);
}

TEST(ConsoleModeless, ListRefusesDuplicatesAndUnknownDialogs) {
  HWND a = OpenModeless();
  HWND b = OpenModeless();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(dlgAddModeless(nullptr), 1);
  EXPECT_EQ(dlgAddModeless(a), 0);
  EXPECT_EQ(dlgAddModeless(a), 1);
  EXPECT_EQ(dlgAddModeless(b), 0);
  EXPECT_EQ(dlgRemoveModeless(a), 0);
  EXPECT_EQ(dlgRemoveModeless(a), 1) << "one node only was listed";
  EXPECT_EQ(dlgRemoveModeless(nullptr), 1);
  // Only b is listed at this point, so this links a beside a node that survived the removal, and
  // both must then be removable.
  EXPECT_EQ(dlgAddModeless(a), 0) << "the list still links after a removal";
  EXPECT_EQ(dlgRemoveModeless(b), 0);
  EXPECT_EQ(dlgRemoveModeless(a), 0);
  DestroyWindow(a);
  DestroyWindow(b);
}

// A listed dialog that leaves the list and destroys itself on its OK button, the way the
// partition wizard closes from its own button strip.
INT_PTR CALLBACK SelfClosingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
    // Leaves the list while the handle is still valid. In the test below this runs inside
    // dlgIsModelessMessage, so the entry vanishes in the middle of that call.
    dlgRemoveModeless(dlg);
    DestroyWindow(dlg);
    return TRUE;
  }
  return msg == WM_INITDIALOG;
}

TEST(ConsoleModeless, ADialogClosedByItsMessageEndsTheWalk) {
  HMODULE lib = LoadLibraryA("test_console_res.dll");
  HWND closing = CreateDialogParamA(lib, "ABOUT_DLG", nullptr, SelfClosingProc, 0);
  HWND after = OpenModeless();
  ASSERT_NE(closing, nullptr);
  ASSERT_EQ(dlgAddModeless(closing), 0);
  ASSERT_EQ(dlgAddModeless(after), 0);
  // Enter on the OK button: the dialog dispatches the click and is gone before the call returns.
  MSG msg = {GetDlgItem(closing, IDOK), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  EXPECT_EQ(dlgIsModelessMessage(&msg), 1) << "the message was the closed dialog's";
  EXPECT_FALSE(IsWindow(closing));
  // The dialog after it is still listed, its node untouched by the walk.
  EXPECT_EQ(dlgAddModeless(after), 1);
  MSG key = {GetDlgItem(after, IDOK), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  // Tab is dialog navigation, so the result 1 shows that the surviving dialog still gets its keys
  // through the list.
  EXPECT_EQ(dlgIsModelessMessage(&key), 1);
  EXPECT_EQ(dlgRemoveModeless(after), 0);
  DestroyWindow(after);
}

TEST(ConsoleModeless, F1InAListedDialogPostsHelp) {
  ConsoleHarness::Install();
  HWND dlg = OpenModeless();
  ASSERT_EQ(dlgAddModeless(dlg), 0);
  HWND button = GetDlgItem(dlg, IDOK);
  MSG msg = {button, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
  EXPECT_EQ(dlgIsModelessMessage(&msg), 1);
  // The help command is posted, not sent, so it reaches ModelessProc only once the queue is
  // pumped.
  qortest::PumpMessages(20);
  EXPECT_EQ(ConsoleHarness::Take(), std::vector<std::string>{"help 1"});
  HWND other = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  MSG outside = {other, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
  // This window belongs to no listed dialog, and 0 leaves the message to the caller.
  EXPECT_EQ(dlgIsModelessMessage(&outside), 0);
  dlgRemoveModeless(dlg);
  DestroyWindow(dlg);
  DestroyWindow(other);
}
}  // namespace
