// Verification from a rules editor window of a test host: the messages of runs that cannot
// check or find nothing, and the life of the modeless results dialog on real windows.
#include <string>
#include <vector>

#include "dat_verify.h"
#include "dat_window.h"
#include "objects_fixture.h"
#include "verify_fixture.h"
#include "vespane_ids.h"

namespace {

using namespace objtest;

// Runs datVerifyRules through a real top-level window and checks what the user would see. The
// fixture puts a DatEditorView in the window's extra bytes, and the verification finds its state,
// strings and dialog handle there. Each test shapes fields directly in the editor state, runs the
// check, then compares the message box or the dialog's controls with strings loaded from the rules
// library. Runs that end in a box go through runExpectingBox, because a box waits for an answer,
// while runs with findings return at once and leave the dialog handle in view_.verifyWindow.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
)";

// Counts runs that arrive as a window command. Direct calls of datVerifyRules pass EditorProc by,
// so the count tells a press of the dialog's button from the test's own runs.
int g_verifyCommands = 0;

// The editor window's stand-in: keeps the view and runs command 303 as the editor does.
LRESULT CALLBACK EditorProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The high word of wParam carries the notification code, so just the low word is compared with
  // the command.
  if (msg == WM_COMMAND && LOWORD(wp) == kDatCmdVerify) {
    ++g_verifyCommands;
    datVerifyRules(wnd, 1);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

// Owns the editor window, the string library and the editor state. The window holds a plain
// pointer to view_, so view_ must outlive it.
class RulesVerifyWin : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    rulesLib_ = resourcePath("vespane.dll");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = EditorProc;
    // The extra bytes must reach past the end of the view pointer, or SetWindowLongPtrA below
    // would fail.
    wc.cbWndExtra = kDatViewLong + sizeof(LONG_PTR);
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RulesVerifyHost";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    // The class stays registered between tests. From the second test on, this call fails and the
    // window is made from the existing class, so the result is not checked.
    RegisterClassA(&wc);
    editor_ = CreateWindowA("RulesVerifyHost", "rules", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 420,
                            nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(editor_, nullptr);
    view_.editor = editor_;
    view_.strings = LoadLibraryA(rulesLib_.c_str());
    ASSERT_NE(view_.strings, nullptr);
    view_.state = datNewEditorState(testContext());
    // The view is attached after its members are filled, so no message handled earlier can find it
    // half built.
    SetWindowLongPtrA(editor_, kDatViewLong, reinterpret_cast<LONG_PTR>(&view_));
    g_verifyCommands = 0;
  }

  // Windows go first, while the state and strings they use still exist. The null checks matter
  // because TearDown also runs when an ASSERT in SetUp stopped it halfway.
  void TearDown() override {
    if (view_.verifyWindow) DestroyWindow(view_.verifyWindow);
    DestroyWindow(editor_);
    if (view_.state) datFreeEditorState(view_.state);
    if (view_.strings) FreeLibrary(view_.strings);
    ConsoleOnStore::TearDown();
  }

  // A fixed non-null value that points at no object; it may be passed on but not dereferenced.
  static void* testContext() { return reinterpret_cast<void*>(static_cast<uintptr_t>(0x51)); }

  // Expected texts come from the same library the dialog uses, so the tests depend on string
  // numbers and not on wording.
  std::string vespane(UINT id) {
    char text[1024] = "";
    LoadStringA(view_.strings, id, text, sizeof text);
    return text;
  }

  // Fields 1..3 named as given (null: no name) in the data-load view over the fixture outline.
  void loadFields(std::vector<const char*> names) {
    DatEditorState* s = view_.state;
    verifyAttachOutline(s);
    s->dataLoadView = 1;
    // Clears the whole capacity, not just fieldCount, so no field of an earlier call survives. The
    // slots are nulled so that datFieldAt, which counts from 1, supplies fresh records.
    for (uint32_t i = 0; i < s->fieldCapacity; ++i) {
      datFreeField(s->fields[i]);
      s->fields[i] = nullptr;
    }
    s->fieldCount = static_cast<uint32_t>(names.size());
    for (size_t i = 0; i < names.size(); ++i)
      datFieldAt(s, static_cast<uint32_t>(i + 1))->dataLoadName = names[i] ? datStrDup(names[i]) : nullptr;
  }

  // Runs the verification with a watcher that answers the one message box expected.
  std::vector<qortest::SeenDialog> runExpectingBox(int* result) {
    // The watcher has to be armed before the call, since the message box runs its own loop and
    // returns only after a button is pressed.
    qortest::DialogWatcher watch;
    watch.ThenPress(IDOK);
    *result = datVerifyRules(editor_, 1);
    qortest::PumpMessages(50);
    return watch.Seen();
  }

  std::vector<std::pair<std::string, LRESULT>> entries() {
    HWND list = GetDlgItem(view_.verifyWindow, IDC_DATVER_ENTRIES);
    std::vector<std::pair<std::string, LRESULT>> out;
    LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      // LB_GETTEXT takes no buffer size, so an entry must stay shorter than 128 bytes.
      char text[128] = "";
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      // The item data is the field number, with 0 for the global entry.
      out.emplace_back(text, SendMessageA(list, LB_GETITEMDATA, i, 0));
    }
    return out;
  }

  std::string lines() { return qortest::GetText(GetDlgItem(view_.verifyWindow, IDC_DATVER_LINES)); }

  std::string rulesLib_;
  HWND editor_ = nullptr;
  DatEditorView view_;
};

// Three reasons for a box without a dialog, set up in turn on one state: no outline, header
// records without samples, and a build view whose fields are all ignored.
TEST_F(RulesVerifyWin, RunsThatCannotCheckSayWhy) {
  int result = -1;
  auto seen = runExpectingBox(&result);  // no outline
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, vespane(60));
  EXPECT_EQ(result, 0);

  loadFields({"East"});
  view_.state->headerRecordNumber = 1;  // header records without samples
  seen = runExpectingBox(&result);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, vespane(112));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(view_.verifyWindow, nullptr);

  view_.state->headerRecordNumber = 0;
  view_.state->dataLoadView = 0;  // every field ignored by the build
  view_.state->fields[0]->ignoreDimBuild = 1;
  seen = runExpectingBox(&result);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, vespane(140));
  EXPECT_EQ(view_.verifyWindow, nullptr);
}

// Follows one dialog through its life: opened by findings, refreshed in place, used to start
// another run, and closed by a run without findings.
TEST_F(RulesVerifyWin, FindingsOpenRefreshAndCloseOneDialog) {
  // Fields 1 and 3 differ only in case and clash with each other; field 2 names nothing in the
  // outline. The option text set next adds the global entry with data 0.
  loadFields({"East", "Nowhere", "east"});
  view_.state->optionText3 = datStrDup("Nowhere");
  ASSERT_EQ(datVerifyRules(editor_, 1), 1);
  HWND dlg = view_.verifyWindow;
  ASSERT_TRUE(dlg && IsWindowVisible(dlg));
  EXPECT_EQ(GetWindow(dlg, GW_OWNER), editor_);
  qortest::PumpMessages(50);
  const std::string field = vespane(173);
  std::vector<std::pair<std::string, LRESULT>> expected = {
      {vespane(172), 0}, {field + " 1", 1}, {field + " 2", 2}, {field + " 3", 3}};
  EXPECT_EQ(entries(), expected);
  EXPECT_EQ(lines(), vespane(113) + "\r\n");  // the first entry is selected
  EXPECT_EQ(qortest::GetText(GetDlgItem(dlg, IDC_DATVER_KIND)), vespane(104));
  EXPECT_EQ(qortest::GetText(GetDlgItem(dlg, IDC_DATVER_HEADER)), vespane(107));
  EXPECT_EQ(qortest::GetText(GetDlgItem(dlg, IDC_DATVER_NAMES)), vespane(105));

  HWND list = GetDlgItem(dlg, IDC_DATVER_ENTRIES);
  // LB_SETCURSEL sends no notification to the parent, so the test sends LBN_SELCHANGE itself.
  // Index 2 is field 2, as the global entry takes index 0.
  SendMessageA(list, LB_SETCURSEL, 2, 0);
  qortest::SendCommand(dlg, IDC_DATVER_ENTRIES, LBN_SELCHANGE, list);
  EXPECT_EQ(lines(), vespane(63) + "\r\n");
  // The dialog's picture until the editor window brings a menu-driven scene.
  char shots[MAX_PATH];
  // Without the environment variable the call returns 0 and no picture is written.
  if (GetEnvironmentVariableA("QOR_VERIFY_SHOT", shots, sizeof shots)) {
    qortest::PumpMessages(200);
    qortest::SaveWindowBitmap(dlg, shots);
  }

  // A second run with findings refreshes the same dialog, restored and focused.
  ShowWindow(dlg, SW_MINIMIZE);
  qortest::PumpMessages(50);
  ASSERT_TRUE(IsIconic(dlg));
  // The state owns the name, so the old text is freed before a new copy replaces it.
  datFree(view_.state->fields[1]->dataLoadName);
  view_.state->fields[1]->dataLoadName = datStrDup("West");
  ASSERT_EQ(datVerifyRules(editor_, 1), 1);
  qortest::PumpMessages(50);
  EXPECT_EQ(view_.verifyWindow, dlg);
  EXPECT_FALSE(IsIconic(dlg));
  EXPECT_TRUE(GetFocus() == dlg || IsChild(dlg, GetFocus()));
  // "West" is accepted, so field 2 drops out. The third row now carries data 3, which shows that
  // the data follows the field number and not the row.
  expected = {{vespane(172), 0}, {field + " 1", 1}, {field + " 3", 3}};
  EXPECT_EQ(entries(), expected);

  // Verify again runs command 303 of the editor.
  qortest::ClickButton(dlg, IDC_DATVER_AGAIN);
  qortest::PumpMessages(50);
  // One command so far: both earlier runs called datVerifyRules directly.
  EXPECT_EQ(g_verifyCommands, 1);
  EXPECT_EQ(view_.verifyWindow, dlg);

  // A clean run closes it and says so.
  datFree(view_.state->fields[2]->dataLoadName);
  view_.state->fields[2]->dataLoadName = datStrDup("Sales");
  datFree(view_.state->optionText3);
  view_.state->optionText3 = nullptr;
  int result = -1;
  auto seen = runExpectingBox(&result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, vespane(58));
  EXPECT_EQ(seen[0].caption, vespane(59));
  qortest::PumpMessages(50);
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_EQ(view_.verifyWindow, nullptr);
}

TEST_F(RulesVerifyWin, BuildViewLinesInOrderWithinTheRoom) {
  loadFields({nullptr, nullptr});
  DatEditorState* s = view_.state;
  s->dataLoadView = 0;
  // The second field keeps no dimension at all, so both fields have a finding.
  datFieldAt(s, 1)->buildType = 1;  // GEN 1 of no dimension: found, field 2 no dimension
  ASSERT_EQ(datVerifyRules(editor_, 1), 1);
  HWND dlg = view_.verifyWindow;
  ASSERT_NE(dlg, nullptr);
  qortest::PumpMessages(50);
  EXPECT_EQ(entries().size(), 2u);  // no global entry in this view
  EXPECT_EQ(lines(), vespane(125) + "\r\n");
  EXPECT_EQ(qortest::GetText(GetDlgItem(dlg, IDC_DATVER_KIND)), vespane(109));
  EXPECT_EQ(qortest::GetText(GetDlgItem(dlg, IDC_DATVER_NAMES)), "");

  // Every bit of the view: lines in the fixed order, cut whole before 2000 bytes.
  s->fieldCheckFlags[0] = 0xFFFFFFFFu;
  SendMessageA(dlg, kDatVerifyRefill, 0, 0);
  qortest::PumpMessages(50);
  // One slot for each of the 32 flag bits.
  uint32_t ids[32];
  const uint32_t n = datVerifyMessageIds(s, 1, ids);
  std::string want, all;
  for (uint32_t i = 0; i < n; ++i) {
    std::string line = vespane(ids[i]).substr(0, 120) + "\r\n";
    all += line;
    // A line that would bring the text to 2000 bytes or more is left out whole. The loop goes on,
    // so a shorter line after it may still fit.
    if (want.size() + line.size() < 2000) want += line;
  }
  EXPECT_EQ(lines(), want);
  EXPECT_LT(lines().size(), 2000u);
  EXPECT_EQ(lines().compare(0, vespane(125).size(), vespane(125)), 0);

  qortest::ClickButton(dlg, IDCANCEL);
  qortest::PumpMessages(50);
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_EQ(view_.verifyWindow, nullptr);
}

// The dialog left from the first run must not stay open beside the message that nothing can be
// checked.
TEST_F(RulesVerifyWin, EveryFieldIgnoredClosesAnOpenDialog) {
  loadFields({"Nowhere"});
  ASSERT_EQ(datVerifyRules(editor_, 1), 1);
  HWND dlg = view_.verifyWindow;
  ASSERT_NE(dlg, nullptr);
  view_.state->dataLoadView = 0;
  view_.state->fields[0]->ignoreDimBuild = 1;
  int result = -1;
  auto seen = runExpectingBox(&result);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, vespane(140));
  EXPECT_EQ(result, 0);
  qortest::PumpMessages(50);
  EXPECT_FALSE(IsWindow(dlg));
}

}  // namespace
