// "OUT_RESTRUCTURE" driven as a user would: every choice with the hybrid-analysis box clear
// and set, Cancel, the box off without hybrid members, and an editor without document.
#include <gtest/gtest.h>

#include <string>

#include "gui_test.h"
#include "out_win_test.h"
#include "out_model.h"
#include "out_restructure.h"
#include "resources/wembrick_ids.h"

namespace {

using qortest::DialogWatcher;
using qortest::SeenDialog;

// An editor stand-in: a frame with the draw window (child 102) holding the document.
struct Editor {
  // Declaration order matters here: members initialise from top to bottom, so the document exists
  // before the windows that take it, and the two handles are copied from those windows last.
  OutlineDocument *doc = outNewOutlineDocument();
  outtest::EditorWindows windows{doc};
  HWND frame = windows.child, draw = windows.draw;
  ~Editor() { outFreeOutlineDocument(doc); }
};

TEST(RestructureDialog, EachChoiceGivesItsOptionWithAndWithoutTheWarning) {
  // A set box raises each choice's option by 5: keeping all data gives 1 clear and 6 set,
  // discarding gives 2 and 7.
  struct Row {
    int button;
    bool warn;
    uint16_t option;
  } rows[] = {{OUT_RS_ALL_DATA, false, 1},    {OUT_RS_LEVEL0_DATA, false, 3}, {OUT_RS_INPUT_DATA, false, 4},
              {OUT_RS_DISCARD_DATA, false, 2}, {OUT_RS_ALL_DATA, true, 6},     {OUT_RS_LEVEL0_DATA, true, 8},
              {OUT_RS_INPUT_DATA, true, 9},    {OUT_RS_DISCARD_DATA, true, 7}};
  Editor e;
  // The box is enabled only for an outline with hybrid members, as the Cancel test shows with this
  // left unset.
  e.doc->hasHybridMembers = 1;
  for (const Row &r : rows) {
    DialogWatcher w;
    bool firstChecked = false, boxEnabled = false;
    // The handler is queued first because the run call below returns only once the dialog has
    // closed. It reads the default choice before clicking, since a click moves the check.
    w.Then([&](const SeenDialog &d) {
      firstChecked = IsDlgButtonChecked(d.hwnd, OUT_RS_ALL_DATA) == BST_CHECKED;
      boxEnabled = IsWindowEnabled(GetDlgItem(d.hwnd, OUT_RS_WARN_HYBRID)) != FALSE;
      SendMessageA(GetDlgItem(d.hwnd, r.button), BM_CLICK, 0, 0);
      if (r.warn) SendMessageA(GetDlgItem(d.hwnd, OUT_RS_WARN_HYBRID), BM_CLICK, 0, 0);
      qortest::ClickButton(d.hwnd, IDOK);
    });
    uint16_t option = 0;
    EXPECT_EQ(0, outRunRestructureDialog(e.frame, &option)) << r.button;
    EXPECT_EQ(r.option, option) << "button " << r.button << " warn " << r.warn;
    EXPECT_TRUE(firstChecked) << "keep all data is the default";
    EXPECT_TRUE(boxEnabled) << "the outline has hybrid members";
  }
}

TEST(RestructureDialog, CancelStopsAndTheWarningNeedsHybridMembers) {
  Editor e;
  DialogWatcher w;
  // Starts true so that the EXPECT_FALSE below also fails if the handler never runs.
  bool boxEnabled = true;
  std::string caption;
  w.Then([&](const SeenDialog &d) {
    caption = d.caption;
    boxEnabled = IsWindowEnabled(GetDlgItem(d.hwnd, OUT_RS_WARN_HYBRID)) != FALSE;
    char folder[MAX_PATH] = "";
    if (GetEnvironmentVariableA("QORTEST_SHOTS", folder, sizeof folder)) {
      qortest::PumpMessages(200);
      qortest::SaveWindowBitmap(d.hwnd, (std::string(folder) + "\\restructure.bmp").c_str());
    }
    // Picks a choice other than the default, so the untouched 77 shows that Cancel drops even a
    // changed selection.
    SendMessageA(GetDlgItem(d.hwnd, OUT_RS_DISCARD_DATA), BM_CLICK, 0, 0);
    qortest::ClickButton(d.hwnd, IDCANCEL);
  });
  uint16_t option = 77;
  EXPECT_EQ(8, outRunRestructureDialog(e.frame, &option));
  EXPECT_EQ(77, option) << "a cancelled dialog leaves the option alone";
  EXPECT_FALSE(boxEnabled);
  EXPECT_FALSE(caption.empty());

  // Slot 0 of the draw window holds the document pointer; zero stands for an editor without one,
  // which returns 7 where Cancel returned 8.
  SetWindowLongPtrA(e.draw, 0, 0);
  EXPECT_EQ(7, outRunRestructureDialog(e.frame, &option)) << "no document";
  // The one dialog seen is the cancelled one, as the same watcher covers both calls.
  EXPECT_EQ(1u, w.Seen().size()) << "no dialog without a document";
  SetWindowLongPtrA(e.draw, 0, reinterpret_cast<LONG_PTR>(e.doc));
}

}  // namespace
