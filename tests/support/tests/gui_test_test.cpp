// The test support itself: the dialog watcher must answer nested modal dialogs and
// message boxes in order, and never leave a test stuck in a modal loop.
#include "gui_test.h"

#include <gtest/gtest.h>

using qortest::DialogWatcher;
using qortest::SeenDialog;

// The watcher tests raise real modal message boxes. MessageBoxA blocks its caller until the box
// closes, so any answers are queued on the watcher beforehand. Return values show which button was
// pressed, and the watcher's record shows what it read. The finder test uses no watcher and looks
// up plain windows instead.
TEST(DialogWatcher, AnswersMessageBoxesInOrderAndReadsTheirText) {
  DialogWatcher watch;
  watch.ThenPress(IDNO);
  watch.ThenPress(IDYES);
  int first = MessageBoxA(nullptr, "first question", "caption one", MB_YESNO);
  int second = MessageBoxA(nullptr, "second question", "caption two", MB_YESNO);
  EXPECT_EQ(IDNO, first);
  EXPECT_EQ(IDYES, second);
  auto seen = watch.Seen();
  ASSERT_EQ(2u, seen.size());
  EXPECT_TRUE(seen[0].messageBox);
  EXPECT_EQ("first question", seen[0].text);
  EXPECT_EQ("caption two", seen[1].caption);
}

TEST(DialogWatcher, CancelsADialogNobodyAnswered) {
  DialogWatcher watch;
  int r = MessageBoxA(nullptr, "nobody answers", "unexpected", MB_OKCANCEL);
  EXPECT_EQ(IDCANCEL, r);
  EXPECT_EQ(1u, watch.Seen().size());
}

TEST(DialogWatcher, AnswersAMessageBoxRaisedFromInsideAnAnswer) {
  DialogWatcher watch;
  int inner = 0;
  // The inner box takes the next queued answer, the IDOK below, while this callback is still
  // running; the outer button is clicked only after the inner call returns.
  watch.Then([&](const SeenDialog& outer) {
    inner = MessageBoxA(outer.hwnd, "inner", "nested", MB_OKCANCEL);
    qortest::ClickButton(outer.hwnd, IDOK);
  });
  watch.ThenPress(IDOK);
  int outer = MessageBoxA(nullptr, "outer", "nested", MB_OKCANCEL);
  EXPECT_EQ(IDOK, outer);
  EXPECT_EQ(IDOK, inner);
}

TEST(Finders, FindWindowsAndControlsOfThisProcess) {
  // Created without WS_VISIBLE, so the lookup by title has to find hidden windows too.
  HWND top = CreateWindowA("STATIC", "qortest top", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND edit = CreateWindowA("EDIT", "typed", WS_CHILD, 0, 0, 50, 20, top,
                            reinterpret_cast<HMENU>(42), GetModuleHandleA(nullptr), nullptr);
  EXPECT_EQ(top, qortest::FindTopWindow(nullptr, "qortest top"));
  EXPECT_EQ(edit, qortest::FindControl(top, 42));
  // Window class names ignore case, so "Edit" finds the control created as "EDIT".
  EXPECT_EQ(edit, qortest::FindChild(top, "Edit"));
  EXPECT_EQ("typed", qortest::GetText(edit));
  EXPECT_EQ(nullptr, qortest::FindControl(top, 43));
  DestroyWindow(top);
}
