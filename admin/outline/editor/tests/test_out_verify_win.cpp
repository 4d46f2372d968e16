// The verification results window under Wine, on a test MDI child whose child 102 holds the
// document as the editor's draw window does: the list, the texts of the selected member,
// find, update, help, closing on a clean run, the save road's silence, and the validators'
// message boxes.
#include <string>

#include "objects_fixture.h"
#include "otl_describe.h"
#include "out_edit.h"
#include "out_verify_win.h"
#include "out_walk.h"
#include "resources/wembrick_ids.h"

namespace {

using namespace objtest;

const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
)";

qortest::Journal g_draw;

// The draw window of the test child: its window long 0 holds the document.
LRESULT CALLBACK DrawProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Commands are only noted, which lets a test see what the results window sends to the draw
  // window.
  if (msg == WM_COMMAND) g_draw.Add("command " + std::to_string(LOWORD(wp)));
  return DefWindowProcA(wnd, msg, wp, lp);
}

HWND CreateDrawWindow(HWND child, OutlineDocument* doc) {
  // A window class stays registered for the whole process, and registering it again would fail.
  // The flag lets each later test reuse it.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DrawProc;
    // Room for one pointer at offset 0. Without it, storing the document below would fail.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "TestOutlineDraw";
    registered = RegisterClassA(&wc) != 0;
  }
  // For a child window the menu argument carries the control id, by which the draw window can be
  // found from its parent. The document is stored only after creation, so messages sent during
  // creation see 0 there.
  HWND draw = CreateWindowA("TestOutlineDraw", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, child,
                            reinterpret_cast<HMENU>(OUT_DRAW_WINDOW_ID), GetModuleHandleA(nullptr), nullptr);
  SetWindowLongPtrA(draw, 0, reinterpret_cast<LONG_PTR>(doc));
  return draw;
}

std::string wembrickString(HINSTANCE lib, UINT id) {
  char buf[512];
  int n = LoadStringA(lib, id, buf, sizeof buf);
  // A string that fails to load gives an empty result.
  return std::string(buf, n > 0 ? n : 0);
}

// Each test gets its own described outline with known faults, and a child window standing for the
// editor. Tests mend or break members, run outVerifyOutline and read the results window.
class OutlineVerifyWindow : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kStore; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    outEntryApi() = outEntryDefaults();
    wembrick_ = LoadLibraryA(resourcePath("wembrick.dll").c_str());
    ASSERT_TRUE(wembrick_);
    std::string error;
    // Errors and a warning: an invalid name, an alias that repeats another member's name,
    // a shared member placed before its stored member with children.
    ASSERT_TRUE(otlDescribeOutline({"dim Market standard", ".East a0=West", ".West", ".Group",
                                    "..North share=3", ".Regions", "..North", "...Sub", ".Collapsed",
                                    "..(bad\\x83\\x5C", "dim Year time", ".Q1"},
                                   "Db", &doc_, &error))
        << error;
    doc_->resourceLibrary = wembrick_;
    // Editor calls are recorded instead of carried out, so a test can check which member was gone
    // to.
    outUseRecordingEditorHooks();
    AdmObjectRecord fields = {};
    fields.kind = 3;
    child_ = OpenRecordChild(fields);
    draw_ = CreateDrawWindow(child_, doc_);
    // Drops what opening the windows recorded, so tests compare only their own actions.
    g_draw.Take();
    ConsoleHarness::Take();
  }
  void TearDown() override {
    // The order matters: the results window and the child go first, as both point at the document.
    // The document is freed next, and the library last because the document holds its handle.
    if (doc_ && doc_->verifyWindow) DestroyWindow(static_cast<HWND>(doc_->verifyWindow));
    if (child_ && IsWindow(child_)) SendMessageA(g_hwndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child_), 0);
    outSetEditorHooks(nullptr);
    otlFreeDescribed(doc_);
    ConsoleOnStore::TearDown();
    if (wembrick_) FreeLibrary(wembrick_);
  }
  // Returns the n-th member of that name in depth-first order, or null. North occurs twice: n = 1
  // is the shared one under Group, n = 2 the stored one under Regions.
  OutlineMember* member(const char* name, int n = 1) {
    for (OutlineMember* m = doc_->root; m; m = outWalkSubtree(m, doc_->root))
      if (strcmp(m->name, name) == 0 && --n == 0) return m;
    return nullptr;
  }
  // Read from the document on every call, so it becomes null once the window is closed.
  HWND results() const { return static_cast<HWND>(doc_->verifyWindow); }
  Strings listed() const { return items(GetDlgItem(results(), OUT_VER_MEMBERS), false); }
  void select(int index) {
    HWND list = GetDlgItem(results(), OUT_VER_MEMBERS);
    SendMessageA(list, LB_SETCURSEL, index, 0);
    // LB_SETCURSEL sends no notification of its own, so the one a user's click would cause is sent
    // by hand. Indexes start at 0: select(2) picks North in the full list.
    SendMessageA(results(), WM_COMMAND, MAKEWPARAM(OUT_VER_MEMBERS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  std::string errors() const { return qortest::GetText(GetDlgItem(results(), OUT_VER_ERRORS)); }
  std::string warnings() const { return qortest::GetText(GetDlgItem(results(), OUT_VER_WARNINGS)); }
  // Each message ends its line in the box, so a single expected message is its string plus one
  // line break.
  std::string text(UINT id) const { return wembrickString(wembrick_, id) + "\r\n"; }

  HMODULE wembrick_ = nullptr;
  OutlineDocument* doc_ = nullptr;
  HWND child_ = nullptr, draw_ = nullptr;
};

TEST_F(OutlineVerifyWindow, ListsMembersAndFollowsTheSelection) {
  AdmObjectRecord* record = admGetRecord(child_);
  // The result is 1 when errors are found, 2 for warnings alone and 0 for a clean outline; the
  // tests below cover the other two.
  EXPECT_EQ(1, outVerifyOutline(child_, record, 1));
  ASSERT_TRUE(results());
  EXPECT_TRUE(IsWindowVisible(results()));
  EXPECT_EQ("\xB1\xB3\xC4\xD7\xB2\xDD\x82\xCC\x8C\x9F\x8D\xB8", qortest::GetText(results()));
  // Flagged members in depth-first order; the first is selected with its texts.
  EXPECT_EQ((Strings{"East", "West", "North", "(bad\x83\x5C"}), listed());
  // East's alias is West, which is also a member's name. Both members of the clash are listed, and
  // East, as the first, is already selected.
  EXPECT_EQ(text(144), errors());
  EXPECT_EQ("", warnings());
  select(2);
  EXPECT_EQ("", errors());
  EXPECT_EQ(text(322), warnings());
  select(3);
  EXPECT_EQ(text(104), errors());
  // The data window holds the draw window.
  HWND data = GetDlgItem(results(), OUT_DATA_WINDOW_ID);
  ASSERT_TRUE(data);
  EXPECT_EQ("OUT_WC_DATAWINDOW", qortest::ClassOf(data));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(draw_), GetWindowLongPtrA(data, 0));

  // Runs only when the variable is set. North is selected again after the flag is added, because
  // the texts are filled in on selection.
  if (const char* shot = getenv("QOR_VERIFY_SHOT")) {
    // A member with an error and a warning, for the picture.
    member("North")->verifyFlags |= OUT_VF_GENLEVEL_NAME;
    select(2);
    qortest::PumpMessages(200);
    qortest::SaveWindowBitmap(results(), shot);
  }

  // A second verification refills the open window rather than opening another.
  HWND first = results();
  // A new alias for East settles the clash for both members, so East and West leave the list
  // together.
  outSetMemberAlias(member("East"), 0, "Orient");
  EXPECT_EQ(1, outVerifyOutline(child_, record, 1));
  EXPECT_EQ(first, results());
  EXPECT_EQ((Strings{"North", "(bad\x83\x5C"}), listed());
}

TEST_F(OutlineVerifyWindow, FindUpdateHelpAndDeletedMembers) {
  OutlineMember* collapsed = member("Collapsed");
  // The flagged member is hidden under a collapsed parent, so Find has to expand that parent
  // before going to it.
  collapsed->expandState = OUT_EXPAND_COLLAPSED;
  ASSERT_EQ(1, outVerifyOutline(child_, admGetRecord(child_), 1));
  select(3);
  outClearRecordedCalls();
  qortest::ClickButton(results(), OUT_VER_FIND);
  settle();
  EXPECT_EQ((uint32_t)OUT_EXPAND_EXPANDED, collapsed->expandState);
  // Must stop here when nothing was recorded, as the index of the last call would wrap below zero.
  // Earlier calls are allowed; only the last has to be the move to the member.
  ASSERT_GE(outRecordedCallCount(), 1u);
  const OutlineEditorCall* last = outRecordedCall(outRecordedCallCount() - 1);
  EXPECT_EQ(OutlineEditorCall::GoTo, last->kind);
  EXPECT_EQ(collapsed->firstChild, last->member);

  qortest::ClickButton(results(), OUT_VER_UPDATE);
  settle();
  // The whole journal is compared, so this also shows that Find sent no command to the draw
  // window.
  EXPECT_EQ((Strings{"command 370"}), g_draw.Take());

  ConsoleHarness::Take();
  qortest::ClickButton(results(), OUT_IDC_HELP);
  settle();
  bool helped = false;
  for (const std::string& e : ConsoleHarness::Take()) helped = helped || e.find("49383") != std::string::npos;
  EXPECT_TRUE(helped);

  // A member deleted since the list was filled shows nothing and is not gone to.
  OutlineMember* bad = collapsed->firstChild;
  // The member is unlinked before it is freed, so the outline never holds a dead pointer. The list
  // still has its row, which is why index 3 can be selected afterwards.
  outUnlinkMember(bad);
  outFreeMember(bad, doc_->aliasTables.count);
  select(3);
  EXPECT_EQ("", errors());
  outClearRecordedCalls();
  qortest::ClickButton(results(), OUT_VER_FIND);
  settle();
  // The calls were cleared just before the click, so zero means Find did nothing at all for the
  // deleted member.
  EXPECT_EQ(0u, outRecordedCallCount());

  // Close destroys the window, and the document forgets it.
  qortest::ClickButton(results(), IDCANCEL);
  settle();
  EXPECT_EQ(nullptr, doc_->verifyWindow);
}

TEST_F(OutlineVerifyWindow, CleanRunClosesTheWindowAndSaveRoadIsSilent) {
  // With 0 as the last argument the window still opens when there are errors. The argument matters
  // for a clean run, as the end of this test shows.
  ASSERT_EQ(1, outVerifyOutline(child_, admGetRecord(child_), 0));
  HWND open = results();
  ASSERT_TRUE(open);
  // Mend the outline: no flags remain.
  outSetMemberAlias(member("East"), 0, nullptr);
  // The shared North becomes a stored member and needs a new name too, since it would otherwise
  // repeat the North under Regions.
  member("North")->shareOption = OUT_SHARE_STORE;
  outSetText(&member("North")->name, "NorthShared");
  outSetText(&member("(bad\x83\x5C")->name, "Good");
  {
    // Asked for with 1, a clean run reports itself in exactly one message box. It also closes the
    // window left from the failed run.
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDOK);
    EXPECT_EQ(0, outVerifyOutline(child_, admGetRecord(child_), 1));
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ(wembrickString(wembrick_, 102), watcher.Seen()[0].text);
    EXPECT_EQ(wembrickString(wembrick_, 103), watcher.Seen()[0].caption);
  }
  settle();
  EXPECT_FALSE(IsWindow(open));
  EXPECT_EQ(nullptr, doc_->verifyWindow);
  {
    // With 0 the same clean outline must bring up no box, so no answer is prepared.
    qortest::DialogWatcher watcher;
    EXPECT_EQ(0, outVerifyOutline(child_, admGetRecord(child_), 0));
    settle();
    EXPECT_TRUE(watcher.Seen().empty());
  }
}

TEST_F(OutlineVerifyWindow, WarningsOnly) {
  // Only the shared member before its stored member is left.
  outSetMemberAlias(member("East"), 0, nullptr);
  outSetText(&member("(bad\x83\x5C")->name, "Good");
  // A warning alone gives 2, not 1, and still opens the list even though the last argument is 0.
  EXPECT_EQ(2, outVerifyOutline(child_, admGetRecord(child_), 0));
  EXPECT_EQ((Strings{"North"}), listed());
  EXPECT_EQ(text(322), warnings());
}

TEST_F(OutlineVerifyWindow, ValidatorsShowTheirMessages) {
  qortest::DialogWatcher watcher;
  // Each validator has its own result for a refusal. Both "east" here and "EAST" below differ from
  // the member East only in case and are refused.
  EXPECT_EQ(3, outValidateMemberName(child_, draw_, member("West"), "east", 0));
  EXPECT_EQ(2, outValidateAlias(child_, draw_, member("West"), 0, 1, nullptr, "EAST"));
  EXPECT_EQ(1, outValidateCurrencyName(child_, draw_, nullptr, "_usd"));
  // An accepted name returns 0 and shows nothing, so three boxes are expected for four calls.
  EXPECT_EQ(0, outValidateMemberName(child_, draw_, member("West"), "Fresh", 0));
  std::vector<qortest::SeenDialog> seen = watcher.Seen();
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(wembrickString(wembrick_, 110), seen[0].text);
  std::string inUse = wembrickString(wembrick_, 145);
  // The message names the alias as it was typed, EAST, and not the member it clashes with.
  inUse.replace(inUse.find("%s"), 2, "EAST");
  EXPECT_EQ(inUse, seen[1].text);
  EXPECT_EQ(wembrickString(wembrick_, 43), seen[2].text);
  for (const auto& s : seen) EXPECT_EQ("", s.caption);
}

}  // namespace
