// The member property sheet on a real editor window, opened by the Properties command: the
// button column, the tabs of each selection, the moves and adds with their change log, OK,
// Cancel and Help, and that no value typed for one member reaches another.
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adm_platform.h"
#include "objects_fixture.h"
#include "out_cmd.h"
#include "out_display.h"
#include "out_membersheet.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_store_editor.h"
#include "out_testgen.h"
#include "out_uda.h"
#include "out_walk.h"
#include "out_win_test.h"
#include "resources/wembrick_ids.h"

namespace {

using namespace objtest;

const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
)";

// The hooks installed in SetUp() take plain functions, so what they record lives in globals.
// Globals outlast a test, so SetUp() resets them before the sheet can beep or ask for help.
int g_beeps = 0;
void recordBeep() { g_beeps++; }
std::vector<ULONG_PTR> g_help;
// Keeps just the context number of each help call and reports success, so a test can compare the
// numbers in calling order and no help window opens.
BOOL WINAPI recordHelp(HWND, const char *, UINT, ULONG_PTR data) {
  g_help.push_back(data);
  return TRUE;
}

// Builds the same bit set that enabledTabs() reads back from the sheet, so a table row such as
// tabs({0, 4}) can be compared with it in one step.
uint32_t tabs(std::initializer_list<int> list) {
  uint32_t bits = 0;
  for (int t : list) bits |= OUT_TAB_BIT(t);
  return bits;
}

// Each test picks members with select() and passes run() a body that works on the open sheet. The
// helpers that take a control id look it up on the active page or on the sheet itself, so they are
// valid inside that body. Results written to the outline are checked through doc_ after run()
// returns.
class MemberSheet : public ConsoleOnStore {
 protected:
  const char *fixture() const override { return kStore; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    // A fatal assertion in a called function returns from that function alone, so SetUp() has to
    // ask whether it failed before it goes on. The same check follows openBrewsEditor(), because
    // everything below it uses doc_ and draw_.
    if (HasFatalFailure()) return;
    g_beeps = 0;
    g_help.clear();
    // The copy has to be taken before WinHelp is replaced; TearDown() puts the whole table back
    // from it.
    savedPlatform_ = admPlatform();
    admPlatform().WinHelp = recordHelp;
    outOpenApi() = outOpenDefaults();
    outEntryApi() = outEntryDefaults();
    outCmdApi() = outCmdDefaults();
    outCmdApi().beep = recordBeep;
    outtest::openBrewsEditor(&editor_, &doc_, &draw_);
    if (HasFatalFailure()) return;
    // With all confirmations off, no unexpected question stops a test. A test that wants one turns
    // it on itself, as the test of added members does with the first option.
    for (uint32_t &option : doc_->confirmOptions) option = 0;
    // Measures (accounts, dense): Profit (Sales, Cost), Copy of Sales (shared), Note (label
    // only). Market (sparse): East (Kokura), West, Solo (Only, the shared implied share).
    // Country (country type): Japan. Size (numeric attributes): Band (007.50).
    OutlineMember *measures = dim("Measures", OUT_DIM_ACCOUNTS, OUT_STORAGE_DENSE);
    OutlineMember *profit = addTestMember(measures, "Profit");
    addTestMember(profit, "Sales")->consolidation = 1;
    addTestMember(profit, "Cost")->consolidation = 2;
    // This second Sales comes after the one under Profit in tree order, so member("Sales") finds
    // the original and member("Sales", 2) finds this shared one.
    addTestMember(measures, "Sales")->shareOption = 3;
    addTestMember(measures, "Note")->shareOption = 2;
    OutlineMember *market = dim("Market", OUT_DIM_NONE, OUT_STORAGE_SPARSE);
    addTestMember(addTestMember(market, "East"), "Kokura");
    addTestMember(market, "West");
    addTestMember(addTestMember(market, "Solo"), "Only")->shareOption = 3;
    OutlineMember *country = dim("Country", OUT_DIM_COUNTRY, OUT_STORAGE_SPARSE);
    outSetText(&addTestMember(country, "Japan")->currencyName, "JPY");
    OutlineMember *size = dim("Size", OUT_DIM_ATTRIBUTE, OUT_STORAGE_SPARSE);
    size->attributeType = OUT_ATTR_NUMERIC;
    OutlineMember *band = addTestMember(size, "Band");
    OutlineMember *leaf = addTestMember(band, "12");
    // dim() sets the type on the dimension member alone, so Band and 12 are given the attribute
    // type and the numeric kind here.
    for (OutlineMember *m : {band, leaf}) {
      m->dimensionType = OUT_DIM_ATTRIBUTE;
      m->attributeType = OUT_ATTR_NUMERIC;
    }
    // member() and the sheet's Previous and Next go by visible members. Without the expansion,
    // members below a collapsed parent could be neither looked up nor reached.
    outExpandSubtree(doc_->root);
    doc_->changeTracking = 1;
    // Tracking is on from here and the log starts empty, so log() and outCountChanges() report
    // what the sheet did and nothing from building the tree.
    outFreeChangeLog(doc_);
    outRefreshDrawWindow(draw_);
    settle();
  }
  // The window is closed before the function tables are restored, so the close still runs with the
  // test's own hooks. The watcher stays in scope across settle() because the posted close is
  // handled after PostMessageA returns, and a question it raises is answered with No.
  void TearDown() override {
    settle();
    if (IsWindow(editor_)) {
      qortest::DialogWatcher watcher;
      watcher.ThenPress(IDNO);
      PostMessageA(editor_, WM_CLOSE, 0, 0);
      settle();
    }
    outCmdApi() = outCmdDefaults();
    outOpenApi() = outOpenDefaults();
    admPlatform() = savedPlatform_;
    ConsoleOnStore::TearDown();
  }

  OutlineMember *dim(const char *name, uint8_t type, uint8_t storage) {
    OutlineMember *d = addTestMember(doc_->root, name);
    d->dimensionType = type;
    d->storage = storage;
    return d;
  }
  // The first member of that name in tree order (the second Sales is the shared one).
  OutlineMember *member(const char *name, int nth = 1) {
    // The count goes down on a name match alone, because the && chain stops before --nth
    // otherwise. With nth 2, the first Sales lowers it to 1 and the second to 0, which returns the
    // shared one. A miss records a failure and returns null, without stopping the test.
    for (OutlineMember *m = doc_->root; m; m = outNextVisibleMember(m, 0))
      if (m->name && strcmp(m->name, name) == 0 && --nth == 0) return m;
    ADD_FAILURE() << name;
    return nullptr;
  }
  void select(const std::vector<OutlineMember *> &members) {
    outClearSelection(doc_);
    // Mode 1 is used for the first member and mode 2 for the rest, which adds them to the
    // selection instead of replacing it. A list of one therefore gives a single selection.
    for (size_t i = 0; i < members.size(); i++) outGoToMember(draw_, members[i], i ? 2 : 1);
    settle();
  }
  // Properties on the selection; body gets the open sheet, which is cancelled if still open.
  void run(const std::function<void()> &body) {
    // The watcher is armed before the command is sent, because the sheet is used and closed while
    // SendMessageA is still running. The body therefore runs in the watcher's callback. Keeping
    // the watcher in a member lets the body queue answers for message boxes that the sheet raises
    // later.
    watcher_.reset(new qortest::DialogWatcher);
    bool ran = false;
    watcher_->Then([&](const qortest::SeenDialog &seen) {
      sheetWnd_ = seen.hwnd;
      // FromHandle returns the framework's own object for a window created on this thread, which
      // is what makes the cast to the sheet class valid.
      sheet_ = static_cast<CDimSpecSheet *>(CWnd::FromHandle(sheetWnd_));
      ran = true;
      closed_ = false;
      if (sheet_) body();
      // The sheet lingers a moment after OK: a second close would be the user's Cancel.
      if (!closed_ && IsWindow(sheetWnd_)) press(IDCANCEL);
    });
    SendMessageA(draw_, WM_COMMAND, OUT_CMD_PROPERTIES, 0);
    settle();
    // If no sheet opened, the body and its expectations were skipped. This check keeps such a test
    // from passing with nothing tested.
    EXPECT_TRUE(ran);
    watcher_.reset();
    sheet_ = nullptr;
  }
  // The page is asked for anew at each call, so after a tab change or a move the helpers below
  // work on the page that is active now. A control of another page is not found by its id.
  HWND page() { return reinterpret_cast<HWND>(SendMessageA(sheetWnd_, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  int activeTab() { return sheet_->GetActiveIndex(); }
  void selectTab(int tab) { SendMessageA(sheetWnd_, PSM_SETCURSEL, static_cast<WPARAM>(tab), 0); }
  void press(int id) {
    // closed_ says that OK or Cancel was pressed, not that the sheet went away. An OK the page
    // refuses sets it too, and run() then sends no Cancel, so a body that expects a refusal has to
    // close the sheet itself.
    if (id == IDOK || id == IDCANCEL) closed_ = true;
    // The command goes straight to the sheet instead of clicking the button, so it arrives even
    // when the button is disabled. The walk test needs this to get a beep at the ends.
    SendMessageA(sheetWnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheetWnd_, id)));
  }
  void type(int id, const char *text) { SetDlgItemTextA(page(), id, text); }
  void click(int id) { SendDlgItemMessageA(page(), id, BM_CLICK, 0, 0); }
  bool checked(int id) { return IsDlgButtonChecked(page(), id) == BST_CHECKED; }
  bool enabled(int id) { return IsWindowEnabled(GetDlgItem(page(), id)) != FALSE; }
  bool visible(int id) { return IsWindowVisible(GetDlgItem(page(), id)) != FALSE; }
  std::string text(int id) { return qortest::GetText(GetDlgItem(page(), id)); }
  bool buttonOn(int id) { return IsWindowEnabled(GetDlgItem(sheetWnd_, id)) != FALSE; }
  uint32_t enabledTabs() {
    uint32_t bits = 0;
    for (int t = 0; t < OUT_TAB_COUNT; ++t)
      if (sheet_->IsTabEnabled(t)) bits |= OUT_TAB_BIT(t);
    return bits;
  }
  // Gives the name in the first selection entry, or an empty string when there is no entry, member
  // or name, so a comparison fails with readable text instead of reading through null.
  std::string current() {
    return doc_->selection && doc_->selection->member && doc_->selection->member->name ? doc_->selection->member->name : "";
  }
  // Turns each record into its kind, a colon and its first name, from the head of the list on. An
  // add of North reads "1:North", and records made later come after it.
  std::vector<std::string> log() {
    std::vector<std::string> out;
    for (OutlineChange *c = doc_->changeHead; c; c = c->next)
      out.push_back(std::to_string(c->kind) + ":" + (c->names[0] ? c->names[0] : ""));
    return out;
  }

  HWND editor_ = nullptr, draw_ = nullptr, sheetWnd_ = nullptr;
  OutlineDocument *doc_ = nullptr;
  CDimSpecSheet *sheet_ = nullptr;
  std::unique_ptr<qortest::DialogWatcher> watcher_;
  AdmPlatform savedPlatform_;
  bool closed_ = false;
};

TEST_F(MemberSheet, ButtonsStandInAColumnRightOfTheTabsInTheirOrder) {
  select({member("Sales")});
  run([&] {
    EXPECT_EQ(outtest::resourceString(6), qortest::GetText(sheetWnd_));
    // All six tabs are present whatever the selection is; the ones that do not apply are disabled,
    // not removed.
    EXPECT_EQ(6, SendMessageA(sheet_->GetTabControl(), TCM_GETITEMCOUNT, 0, 0));
    const int order[] = {IDOK, IDCANCEL, IDHELP, OUT_SHEET_PREVIOUS, OUT_SHEET_NEXT, OUT_SHEET_ADD_CHILD, OUT_SHEET_ADD_SIBLING};
    RECT tabsRect, previous = {};
    GetWindowRect(sheet_->GetTabControl(), &tabsRect);
    for (int k = 0; k < 7; ++k) {
      HWND b = GetDlgItem(sheetWnd_, order[k]);
      ASSERT_TRUE(b && IsWindowVisible(b)) << order[k];
      RECT r;
      GetWindowRect(b, &r);
      // Each button has to start at or beyond the right edge of the tabs. From the second one on,
      // it must also share the left edge of the button before it and begin below that button's
      // bottom, which together prove one column in the given order.
      EXPECT_GE(r.left, tabsRect.right) << order[k];
      if (k) {
        EXPECT_EQ(previous.left, r.left) << order[k];
        EXPECT_GT(r.top, previous.bottom) << order[k];
      }
      previous = r;
    }
    EXPECT_EQ(outtest::resourceString(415), qortest::GetText(GetDlgItem(sheetWnd_, OUT_SHEET_PREVIOUS)));
    EXPECT_EQ(outtest::resourceString(417), qortest::GetText(GetDlgItem(sheetWnd_, OUT_SHEET_ADD_SIBLING)));
    // In tab order Previous follows Help.
    EXPECT_EQ(GetDlgItem(sheetWnd_, OUT_SHEET_PREVIOUS), GetWindow(GetDlgItem(sheetWnd_, IDHELP), GW_HWNDNEXT));
    // The framework's row below the tabs is gone: the sheet ends above the first moved button's old place.
    RECT sheetRect;
    GetWindowRect(sheetWnd_, &sheetRect);
    EXPECT_LT(previous.bottom, sheetRect.bottom);
  });
}

// The sheet opens over the middle of its owner, not at the owner's corner over its title and
// menu.
TEST_F(MemberSheet, TheSheetOpensCentredOnItsOwner) {
  select({member("Sales")});
  RECT owner = {}, sheet = {};
  HWND ownerWindow = nullptr;
  // Both rectangles are taken while the sheet is open, since its window is gone once run()
  // returns. The comparison afterwards allows 4 pixels between the midpoints, so integer halving
  // does not matter.
  run([&] {
    ownerWindow = GetWindow(sheetWnd_, GW_OWNER);
    GetWindowRect(ownerWindow, &owner);
    GetWindowRect(sheetWnd_, &sheet);
  });
  ASSERT_NE(nullptr, ownerWindow);
  EXPECT_NEAR((owner.left + owner.right) / 2, (sheet.left + sheet.right) / 2, 4);
  EXPECT_NEAR((owner.top + owner.bottom) / 2, (sheet.top + sheet.bottom) / 2, 4);
}

TEST_F(MemberSheet, TabsAndExtraButtonsFollowTheSelection) {
  struct Row {
    const char *label;
    std::vector<OutlineMember *> selection;
    uint32_t tabs;
    int message;
    // True for the rows with one member. With several members the two add buttons are off, and so
    // are Previous and Next. For a single member Previous and Next depend on its place in the
    // tree, so this table leaves them to the next test.
    bool extraButtons;
  } rows[] = {
      {"dense accounts member", {member("Profit")}, tabs({0, 1, 4, 5}), 0, true},
      {"dense dimension", {member("Measures")}, tabs({0, 1, 2, 4, 5}), 1, true},
      {"sparse dimension", {member("Market")}, tabs({0, 2, 4, 5}), 0, true},
      {"sparse member", {member("East")}, tabs({0, 3, 4, 5}), 0, true},
      {"shared member", {member("Sales", 2)}, tabs({0, 4}), 0, true},
      {"label only", {member("Note")}, tabs({0, 1, 4, 5}), 0, true},
      {"implied share parent", {member("Solo")}, tabs({0, 4, 5}), 0, true},
      {"attribute member", {member("Band")}, tabs({0}), 0, true},
      {"accounts members", {member("Sales"), member("Cost")}, tabs({0, 1, 5}), 0, false},
      {"accounts and other", {member("Sales"), member("Kokura")}, tabs({0, 5}), 0, false},
      {"with an attribute member", {member("Sales"), member("12")}, tabs({0}), 0, false},
      {"with a shared member", {member("Cost"), member("Sales", 2)}, tabs({0}), 0, false},
  };
  // No body here changes a member and run() cancels each sheet, so the member pointers gathered in
  // the table stay good for all rows.
  for (const Row &r : rows) {
    SCOPED_TRACE(r.label);
    select(r.selection);
    run([&] {
      EXPECT_EQ(r.tabs, enabledTabs());
      EXPECT_EQ(r.message, sheet_->m_dimMapPage.MessageState());
      for (int id : {OUT_SHEET_ADD_CHILD, OUT_SHEET_ADD_SIBLING}) EXPECT_EQ(r.extraButtons, buttonOn(id)) << id;
      if (!r.extraButtons) {
        EXPECT_FALSE(buttonOn(OUT_SHEET_NEXT) || buttonOn(OUT_SHEET_PREVIOUS));
      }
    });
  }
}

TEST_F(MemberSheet, PreviousAndNextWalkTheVisibleMembersAndBeepAtTheEnds) {
  // Collapsing Band hides 12 below it, which makes Band the last visible member and so the place
  // where Next has to stop.
  member("Band")->expandState = OUT_EXPAND_COLLAPSED;
  outRefreshDrawWindow(draw_);
  struct Step {
    int button;
    const char *current;
    bool previousOn, nextOn;
    // The beeps counted since the row began, not those of this step alone. From Japan, the moves
    // to Size and Band leave it at 0, the Next that finds nothing after Band makes it 1, and
    // Previous back to Size keeps it at 1.
    int beeps;
  };
  struct Row {
    const char *start;
    bool previousOn, nextOn;
    std::vector<Step> steps;
  } rows[] = {
      {"Measures", false, true, {{OUT_SHEET_PREVIOUS, "Measures", false, true, 1}, {OUT_SHEET_NEXT, "Profit", true, true, 1}}},
      {"Japan", true, true, {{OUT_SHEET_NEXT, "Size", true, true, 0}, {OUT_SHEET_NEXT, "Band", true, false, 0},
                             {OUT_SHEET_NEXT, "Band", true, false, 1}, {OUT_SHEET_PREVIOUS, "Size", true, true, 1}}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.start);
    g_beeps = 0;
    select({member(r.start)});
    run([&] {
      EXPECT_EQ(r.previousOn, buttonOn(OUT_SHEET_PREVIOUS));
      EXPECT_EQ(r.nextOn, buttonOn(OUT_SHEET_NEXT));
      for (const Step &s : r.steps) {
        press(s.button);
        EXPECT_EQ(s.current, current());
        EXPECT_EQ(1u, outCountSelection(doc_));
        EXPECT_EQ(s.previousOn, buttonOn(OUT_SHEET_PREVIOUS)) << s.current;
        EXPECT_EQ(s.nextOn, buttonOn(OUT_SHEET_NEXT)) << s.current;
        EXPECT_EQ(s.beeps, g_beeps) << s.current;
        EXPECT_EQ(s.current, text(OUT_MI_NAME)) << "the member page shows the new member";
      }
    });
  }
}

TEST_F(MemberSheet, AMoveFromTheAccountsTabToAMemberOutsideAccountsShowsTheMemberPage) {
  // Note is the last visible member below Measures, so one Next leaves the accounts dimension. The
  // accounts tab is disabled for Market, and the sheet has to fall back to the member page.
  select({member("Note")});
  run([&] {
    selectTab(OUT_TAB_ACCOUNTS);
    ASSERT_EQ(OUT_TAB_ACCOUNTS, activeTab());
    EXPECT_EQ("Note", text(OUT_ACC_NAME));
    press(OUT_SHEET_NEXT);  // to Market
    EXPECT_EQ("Market", current());
    EXPECT_EQ(OUT_TAB_MEMBER, activeTab());
    EXPECT_EQ("Market", text(OUT_MI_NAME));
    EXPECT_FALSE(sheet_->IsTabEnabled(OUT_TAB_ACCOUNTS));
  });
  // Within accounts the accounts page stays and shows the next member.
  select({member("Profit")});
  run([&] {
    selectTab(OUT_TAB_ACCOUNTS);
    press(OUT_SHEET_NEXT);
    EXPECT_EQ(OUT_TAB_ACCOUNTS, activeTab());
    EXPECT_EQ("Sales", text(OUT_ACC_NAME));
  });
}

TEST_F(MemberSheet, HelpShowsTheContextOfTheActivePage) {
  select({member("Market")});
  run([&] {
    // Seven calls are expected in all. Market gives 49452, 49450, 49382 and 49381 for its four
    // tabs, and Sales gives 49379 and 49380. The first tab thus has a different context for a
    // dimension than for a member, and the mixed selection at the end gives 49452 again.
    for (int tab : {0, 2, 4, 5}) {
      selectTab(tab);
      press(IDHELP);
    }
  });
  select({member("Sales")});
  run([&] {
    for (int tab : {0, 1}) {
      selectTab(tab);
      press(IDHELP);
    }
  });
  select({member("Sales"), member("Market")});
  run([&] { press(IDHELP); });
  EXPECT_EQ((std::vector<ULONG_PTR>{49452, 49450, 49382, 49381, 49379, 49380, 49452}), g_help);
}

// A member the sheet adds is logged once, under the name it ends with, when the name is
// committed; Cancel before that leaves no record, and no selection entry for freed memory.
TEST_F(MemberSheet, AddedMembersAreLoggedOnceUnderTheirFinalNameOrRemovedByCancel) {
  doc_->confirmOptions[0] = 1;  // renames would be asked: a new member's name is not
  OutlineMember *west = member("West");
  select({west});
  run([&] {
    press(OUT_SHEET_ADD_SIBLING);
    EXPECT_EQ(outtest::resourceString(285), current());
    // The new member stands directly after West, so West is its previous sibling, and it is
    // already current under its default name.
    EXPECT_EQ(west, doc_->selection->member->previousSibling);
    type(OUT_MI_NAME, "North");
    press(OUT_SHEET_ADD_CHILD);  // North's name is committed: its add is logged
    type(OUT_MI_NAME, "Harbour");
    press(IDOK);
  });
  // Each add gives one record under the typed name; the default name it carried first appears
  // nowhere in the log.
  EXPECT_EQ((std::vector<std::string>{"1:North", "1:Harbour"}), log());
  EXPECT_EQ("Harbour", current());
  ASSERT_TRUE(doc_->selection && doc_->selection->member->parent);
  EXPECT_EQ("North", std::string(doc_->selection->member->parent->name));
  EXPECT_EQ(OUT_UNDO_NONE, doc_->undo.kind);

  // The log is emptied so that the second half can expect no records at all: neither the comment
  // written to East nor the cancelled add may leave one.
  outFreeChangeLog(doc_);
  select({member("East")});
  run([&] {
    type(OUT_MI_COMMENT, "kept");
    press(OUT_SHEET_ADD_CHILD);
    type(OUT_MI_NAME, "Gone");
    press(IDCANCEL);
  });
  EXPECT_EQ(0u, outCountChanges(doc_));
  EXPECT_EQ("East", current()) << "the member before the removed one is current";
  EXPECT_EQ(1u, outCountSelection(doc_));
  EXPECT_EQ("Kokura", std::string(member("East")->firstChild->name));
  EXPECT_STREQ("kept", member("East")->comment) << "what was committed before the add stays";
}

// Cancel of an add frees the new member and repaints before it selects the member above: the
// paint in between must find no selection entry naming the freed member.
namespace stale {
// A window procedure is passed no data of the test's own, so the original procedure, the document
// and the counters are kept in globals.
WNDPROC g_drawProc;
OutlineDocument *g_doc;
int g_paints, g_staleEntries;

// Compares addresses alone and never reads through the argument, so it may be asked about a member
// that has already been freed.
bool inTree(const OutlineMember *member) {
  for (OutlineMember *m = g_doc->root; m; m = outWalkSubtree(m, g_doc->root))
    if (m == member) return true;
  return false;
}

// The check runs before the original procedure paints, so a stale entry is counted even if
// painting would then stumble over it. The old procedure is called through CallWindowProcA because
// the value returned by SetWindowLongPtrA need not be a directly callable address.
LRESULT CALLBACK checkingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    g_paints++;
    for (MemberRef *e = g_doc->selection; e; e = e->next)
      if (!inTree(e->member)) g_staleEntries++;
  }
  return CallWindowProcA(g_drawProc, wnd, msg, wp, lp);
}
}  // namespace stale

TEST_F(MemberSheet, CancelOfAnAddLeavesNoSelectionEntryForTheFreedMember) {
  for (int button : {OUT_SHEET_ADD_CHILD, OUT_SHEET_ADD_SIBLING}) {
    SCOPED_TRACE(button);
    select({member("East")});
    stale::g_doc = doc_;
    stale::g_paints = stale::g_staleEntries = 0;
    run([&] {
      press(button);
      type(OUT_MI_NAME, "Gone");
      // The checking procedure is installed after the add and removed right after Cancel, so the
      // paints it counts are those that happen while Cancel is being handled.
      stale::g_drawProc = (WNDPROC)SetWindowLongPtrA(draw_, GWLP_WNDPROC, (LONG_PTR)stale::checkingProc);
      press(IDCANCEL);
      SetWindowLongPtrA(draw_, GWLP_WNDPROC, (LONG_PTR)stale::g_drawProc);
    });
    // Without at least one paint, a count of zero stale entries would prove nothing.
    EXPECT_GT(stale::g_paints, 0) << "the draw window repainted during Cancel";
    EXPECT_EQ(0, stale::g_staleEntries);
    EXPECT_EQ(1u, outCountSelection(doc_));
    EXPECT_EQ(nullptr, outFindMemberByName(doc_->root, "Gone", 0));
  }
}

// What is typed for A is written to A alone, through a move, an add or OK, from the member
// and the accounts page.
TEST_F(MemberSheet, NoValueOfOneMemberReachesAnother) {
  struct Row {
    int tab;
    int button;  // what follows the edit
    int close;
    bool revisit;  // false: straight on to OK or Cancel after the move or add
  } rows[] = {
      {OUT_TAB_MEMBER, OUT_SHEET_NEXT, IDOK, true},          {OUT_TAB_ACCOUNTS, OUT_SHEET_NEXT, IDOK, true},
      {OUT_TAB_ACCOUNTS, OUT_SHEET_NEXT, IDOK, false},       {OUT_TAB_MEMBER, OUT_SHEET_ADD_CHILD, IDCANCEL, true},
      {OUT_TAB_ACCOUNTS, OUT_SHEET_ADD_CHILD, IDCANCEL, true}, {OUT_TAB_ACCOUNTS, OUT_SHEET_ADD_SIBLING, IDOK, true},
      {OUT_TAB_ACCOUNTS, OUT_SHEET_ADD_SIBLING, IDOK, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::to_string(r.tab) + "/" + std::to_string(r.button) + "/" + std::to_string(r.close) +
                 (r.revisit ? "" : "/straight"));
    // Cost is the next visible member after Sales, so Next moves from a to b.
    OutlineMember *a = member("Sales"), *b = member("Cost");
    // The rows share one tree, so both members are put back to a known state each time. Cost gets
    // a category and conversion 1 while Sales has conversion 0; if the values of Sales reached
    // Cost, its USD or its 1 would be lost.
    a->timeBalance = b->timeBalance = 0;
    a->expenseReporting = b->expenseReporting = 0;
    outSetText(&a->comment, "");
    outSetText(&b->comment, "");
    outSetText(&b->currencyName, "USD");
    b->currencyConversion = 1;
    a->currencyConversion = 0;
    select({a});
    run([&] {
      if (r.tab == OUT_TAB_MEMBER) {
        type(OUT_MI_COMMENT, "for A");
      } else {
        selectTab(OUT_TAB_ACCOUNTS);
        click(OUT_ACC_TB_LAST);
        click(OUT_ACC_EXPENSE);
        // Back on the member page, the accounts page keeps A's values through the move.
        if (r.revisit) selectTab(OUT_TAB_MEMBER);
      }
      press(r.button);
      // The next member's pages, visited and left alone, then OK or Cancel.
      if (r.revisit) {
        // Activating and leaving each page makes it load the new member and pass its leave check,
        // which is where values still held from Sales could be written to the wrong member. The
        // accounts tab is visited just when it is enabled.
        selectTab(OUT_TAB_MEMBER);
        if (sheet_->IsTabEnabled(OUT_TAB_ACCOUNTS)) selectTab(OUT_TAB_ACCOUNTS);
      }
      press(r.close);
    });
    if (r.tab == OUT_TAB_MEMBER) {
      EXPECT_STREQ("for A", a->comment);
    } else {
      EXPECT_EQ(2, a->timeBalance);
      EXPECT_EQ(1, a->expenseReporting);
    }
    EXPECT_STREQ("", b->comment);
    EXPECT_EQ(0, b->timeBalance);
    EXPECT_EQ(0, b->expenseReporting);
    EXPECT_STREQ("USD", b->currencyName) << "the next member keeps its category";
    EXPECT_EQ(1, b->currencyConversion);
    // The rows that add a child end with Cancel, so Sales must have no children afterwards. Each
    // one found is reported by name.
    for (OutlineMember *m = a->firstChild; m; m = m->nextSibling) ADD_FAILURE() << "left over " << m->name;
    // After an added sibling and OK, the new member stands between Sales and Cost. It is checked
    // for default values and then removed, so that Cost follows Sales again in the next row. It is
    // deselected and unlinked before it is freed, since neither the selection nor the tree may
    // keep a pointer to it.
    if (OutlineMember *added = a->nextSibling; added != b) {
      EXPECT_EQ(0, added->timeBalance);
      EXPECT_EQ(0, added->expenseReporting);
      outDeselectMember(doc_, added, 1);
      outUnlinkMember(doc_, added);
      outFreeMember(added, doc_->aliasTables.count);
    }
  }
}

TEST_F(MemberSheet, CancelRestoresTheCombinationCopyOnlyWhenOneWasTaken) {
  OutlineMember *east = member("East");
  const uint32_t table = doc_->aliasTables.currentTable;
  outAddCombinationAlias(east, table, "EastJan", "East->Jan");
  // No copy taken: the member keeps what it has.
  select({east});
  run([&] { press(IDCANCEL); });
  ASSERT_NE(nullptr, east->aliases[table].combinations);
  // An empty copy: the combinations added since are taken away again.
  OutlineMember *west = member("West");
  select({west});
  run([&] {
    // An empty copy and no copy both have a null list, so the flag alone tells them apart. With it
    // set, Cancel puts the empty list back and WestJan goes; in the first half it was not set, and
    // EastJan stayed.
    sheet_->Context()->combinationsSaved = 1;
    sheet_->Context()->savedCombinations = nullptr;
    outAddCombinationAlias(west, table, "WestJan", "West->Jan");
    press(IDCANCEL);
  });
  EXPECT_EQ(nullptr, west->aliases[table].combinations);
}

TEST_F(MemberSheet, PropertiesBuildsTheUdaListFirstAndMakesTheMemberCurrentAgain) {
  OutlineMember *east = member("East");
  outAppendNameEntry(&east->udaList, "Coastal", nullptr);
  // The usage list does not exist yet, so finding it inside the body shows that the Properties
  // command built it before the sheet opened.
  ASSERT_EQ(nullptr, doc_->udaUsage);
  select({east});
  run([&] {
    EXPECT_NE(nullptr, doc_->udaUsage);
    EXPECT_EQ(1, outFindUdaUsage(doc_, static_cast<UdaUsage *>(doc_->udaUsage), "Coastal", nullptr));
    press(OUT_SHEET_NEXT);
  });
  // run() closes the sheet with Cancel here, and the move to Kokura still stands: Cancel does not
  // take back a move.
  EXPECT_EQ("Kokura", current());
  EXPECT_EQ(draw_, GetFocus());
}

}  // namespace

namespace {

// The page's leave check, as the sheet's control asks it when the page is left or OK pressed.
bool leavePage(HWND sheet, HWND page) {
  PSHNOTIFY notify = {};
  notify.hdr.hwndFrom = sheet;
  notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(sheet));
  notify.hdr.code = PSN_KILLACTIVE;
  // A page answers zero to let itself be left and nonzero to stay, so true means that its values
  // were accepted.
  return SendMessageA(page, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify)) == 0;
}

// Position in this array is what the storage column of the next test holds. It is not the member's
// shareOption: the shared Sales has shareOption 3 but its button is at index 5.
const int kStorage[] = {OUT_MI_STORE, OUT_MI_DYNAMIC_STORE, OUT_MI_DYNAMIC, OUT_MI_NEVER_SHARE, OUT_MI_LABEL_ONLY, OUT_MI_SHARED};

}  // namespace

TEST_F(MemberSheet, TheMemberPageShowsWhatTheSelectionShares) {
  // East keeps shareOption 0, so the two differ and no storage button may be checked when both are
  // selected.
  member("West")->shareOption = 1;
  struct Row {
    const char *label;
    std::vector<OutlineMember *> selection;
    int storage;  // -1: no storage radio checked
    bool typeGroup, consolidationGroup, twoPassOn, commentOn;
    std::string title;
  } rows[] = {
      {"different storage", {member("East"), member("West")}, -1, false, true, true, false, outtest::resourceString(6)},
      {"same storage", {member("East"), member("Kokura")}, 0, false, true, true, false, outtest::resourceString(6)},
      {"one shared among them", {member("Cost"), member("Sales", 2)}, -1, false, true, false, false, outtest::resourceString(6)},
      {"a shared member", {member("Sales", 2)}, 5, false, true, false, true, outtest::resourceString(6)},
      {"a dimension", {member("Market")}, 0, true, false, true, true, outtest::resourceString(5)},
      {"an attribute dimension", {member("Size")}, 2, true, false, true, false, outtest::resourceString(5)},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.label);
    select(r.selection);
    run([&] {
      for (int i = 0; i < 6; ++i) EXPECT_EQ(i == r.storage, checked(kStorage[i])) << i;
      EXPECT_EQ(r.typeGroup, visible(OUT_MI_DIMTYPE_GROUP));
      EXPECT_EQ(r.consolidationGroup, visible(OUT_MI_CONSOL_GROUP));
      EXPECT_EQ(r.consolidationGroup, visible(OUT_MI_SHARED));
      // A single member and a multiple selection use two different two-pass controls, so the one
      // to look at depends on the size of the selection.
      const int twoPass = r.selection.size() == 1 ? OUT_MI_TWO_PASS : OUT_MI_TWO_PASS_MIXED;
      EXPECT_TRUE(visible(twoPass));
      EXPECT_EQ(r.twoPassOn, enabled(twoPass));
      EXPECT_EQ(r.commentOn, enabled(OUT_MI_COMMENT));
      EXPECT_EQ(r.title, qortest::GetText(sheetWnd_));
      if (r.storage == 2 && r.typeGroup) {
        EXPECT_FALSE(enabled(OUT_MI_STORE));
        EXPECT_EQ(1, SendDlgItemMessageA(page(), OUT_MI_ATTR_TYPE, CB_GETCURSEL, 0, 0)) << "numeric";
      }
      // Each sheet is closed with OK although nothing was edited. The checks after the loop then
      // show that a state the page could not display, such as differing storage, was not written
      // back.
      press(IDOK);
    });
  }
  EXPECT_EQ(0, member("East")->shareOption) << "OK with no storage chosen leaves each member's";
  EXPECT_EQ(1, member("West")->shareOption);
  EXPECT_EQ(3, member("Sales", 2)->shareOption);
  EXPECT_EQ(2, member("Cost")->consolidation);
}

TEST_F(MemberSheet, ANumericAttributeNameIsWrittenCanonicallyWithItsFullName) {
  // With these settings the full name is the member's name, an underscore and the parent's name,
  // so 12 under Band shows as 12_Band.
  doc_->attributeSettings.nameSource = 1;
  doc_->attributeSettings.nameSeparator = 0;
  doc_->attributeSettings.namePosition = 1;
  select({member("12")});
  run([&] {
    EXPECT_EQ("12_Band", text(OUT_MI_ATTR_NAME));
    type(OUT_MI_NAME, "007.50");
    EXPECT_EQ("007.50_Band", text(OUT_MI_ATTR_NAME)) << "the full name follows the typing";
    // The number is rewritten when the page is left, not while it is typed: 007.50 stays as
    // entered until this call and then becomes 7.5 in both fields.
    EXPECT_TRUE(leavePage(sheetWnd_, page()));
    EXPECT_EQ("7.5", text(OUT_MI_NAME));
    EXPECT_EQ("7.5_Band", text(OUT_MI_ATTR_NAME));
    press(IDOK);
  });
  EXPECT_EQ("7.5", current());
}

TEST_F(MemberSheet, ThirtyNamesOfTwentyCharactersShow419) {
  OutlineMember *west = member("West");
  std::vector<OutlineMember *> chosen;
  // Each name is 18 equal letters and a number from 10 to 39, 20 characters in all. The letters
  // start over after 26 names, but the numbers keep all names different. Thirty names make 600
  // characters before any separator, well over the 419 the field shows.
  for (int i = 0; i < 30; ++i) chosen.push_back(addTestMember(west, (std::string(18, 'a' + i % 26) + std::to_string(10 + i)).c_str()));
  outRefreshDrawWindow(draw_);
  select(chosen);
  run([&] {
    EXPECT_EQ(419u, text(OUT_MI_NAME).size());
    EXPECT_FALSE(enabled(OUT_MI_NAME));
    EXPECT_FALSE(enabled(OUT_MI_ALIAS));
  });
}

TEST_F(MemberSheet, ADeclinedTypeChangePutsTheRadioBackAndKeepsThePage) {
  select({member("Market")});
  run([&] {
    ASSERT_TRUE(checked(OUT_MI_DIMTYPE_NONE));
    click(OUT_MI_DIMTYPE_ATTRIBUTE);
    EXPECT_FALSE(sheet_->IsTabEnabled(OUT_TAB_USER_ATTRIBUTES));
    // The answer is queued first because the question comes up inside the leavePage() call, which
    // does not return until it has been answered.
    watcher_->ThenPress(IDNO);
    EXPECT_FALSE(leavePage(sheetWnd_, page()));
    EXPECT_TRUE(checked(OUT_MI_DIMTYPE_NONE));
    EXPECT_FALSE(checked(OUT_MI_DIMTYPE_ATTRIBUTE));
  });
  EXPECT_EQ(OUT_DIM_NONE, member("Market")->dimensionType);
}

// A refused alias leaves the member as it was (alias, comment) and the sheet on it; a
// later accepted commit writes everything and marks the outline modified.
TEST_F(MemberSheet, ARefusedAliasWritesNothingAndKeepsTheSheetOnTheMember) {
  const uint32_t table = doc_->aliasTables.currentTable;
  OutlineMember *east = member("East");
  outSetMemberAlias(east, table, "Orient");
  // West already has Occident in the same alias table, which is what makes the page refuse it for
  // East below.
  outSetMemberAlias(member("West"), table, "Occident");
  // Building the tree and setting the aliases must not count, so the modified flag is cleared and
  // any later change to it comes from the sheet.
  outSetModified(editor_, 0);
  select({east});
  run([&] {
    type(OUT_MI_COMMENT, "new comment");
    type(OUT_MI_ALIAS, "Occident");
    watcher_->ThenPress(IDOK);
    press(OUT_SHEET_NEXT);
    EXPECT_EQ("East", current()) << "no move after a refusal";
    // The comment was valid, yet it is not written either: the alias is checked before any field
    // of the member is stored.
    EXPECT_EQ(nullptr, east->comment);
    EXPECT_STREQ("Orient", east->aliases[table].alias);
    EXPECT_EQ(0u, outGetModified(editor_));
    type(OUT_MI_ALIAS, "Dawn");
    // The comment typed before the refusal is still in its field, so this OK stores it together
    // with the new alias.
    press(IDOK);
  });
  EXPECT_STREQ("Dawn", east->aliases[table].alias);
  EXPECT_STREQ("new comment", east->comment);
  EXPECT_NE(0u, outGetModified(editor_));
}

// The page's name, alias and comment count characters: 80 kanji of name and alias and 255 of
// comment are taken whole, typed or pasted, and one more (single- or double-byte) is
// refused whole; after OK the draw window's horizontal range covers the
// long comment at once.
TEST_F(MemberSheet, NameAliasAndCommentTakeTheirCharactersWhole) {
  const uint32_t table = doc_->aliasTables.currentTable;
  std::string name80, alias80, comment255;
  // Each character is two bytes, so 80 of them take 160 bytes and the 255 of the comment take 510;
  // a limit counted in bytes would cut them short. The second byte, 0x5C, is also the backslash,
  // so code that looks at single bytes would misread it.
  for (int i = 0; i < 80; ++i) name80 += "\x97\x5C";   // 予
  for (int i = 0; i < 80; ++i) alias80 += "\x83\x5C";  // ソ
  for (int i = 0; i < 255; ++i) comment255 += "\x95\x5C";  // 表
  // Comments have to be shown in the outline for a long one to widen what the draw window scrolls
  // over.
  doc_->viewOptions[OUT_VIEW_COMMENTS] = 1;
  OutlineMember *east = member("East");
  select({east});
  run([&] {
    struct Field {
      int id;
      const std::string &text;
      qortest::TextRoad road;
    } fields[] = {{OUT_MI_NAME, name80, qortest::TextRoad::Typed},
                  {OUT_MI_ALIAS, alias80, qortest::TextRoad::PasteMessage},
                  {OUT_MI_COMMENT, comment255, qortest::TextRoad::ShiftInsert}};
    for (const Field &f : fields) {
      SCOPED_TRACE(qortest::TextRoadName(f.road));
      SCOPED_TRACE(f.id);
      HWND edit = GetDlgItem(page(), f.id);
      // Selecting everything first makes the entered text replace what the field holds, so the
      // limit is tested against the new text alone.
      SendMessageA(edit, EM_SETSEL, 0, -1);
      qortest::EnterText(edit, f.text, f.road);
      EXPECT_EQ(f.text, text(f.id));
      for (const char *more : {"A", "\x8E\x5A"}) {  // 士
        qortest::EnterText(edit, more, f.road);
        EXPECT_EQ(f.text, text(f.id)) << "one character more is refused";
      }
    }
    press(IDOK);
  });
  EXPECT_STREQ(name80.c_str(), east->name);
  EXPECT_STREQ(alias80.c_str(), east->aliases[table].alias);
  EXPECT_STREQ(comment255.c_str(), east->comment);
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(draw_, SB_HORZ, &si);
  EXPECT_GT(si.nMax, static_cast<int>(si.nPage)) << "the long comment gets its scroll range on OK";
}

TEST_F(MemberSheet, AccountsPageNeedsACategoryAndTimeBalanceNoneWritesSkipNone) {
  OutlineMember *sales = member("Sales");
  // Starting from First with a skip setting of 2 gives the later change to None something to
  // clear.
  sales->timeBalance = 1;
  sales->skip = 2;
  select({sales});
  run([&] {
    selectTab(OUT_TAB_ACCOUNTS);
    EXPECT_TRUE(checked(OUT_ACC_TB_FIRST));
    EXPECT_TRUE(enabled(OUT_ACC_SKIP_ZEROS));
    EXPECT_FALSE(enabled(OUT_ACC_CATEGORY));
    click(OUT_ACC_CONV_CATEGORY);
    EXPECT_TRUE(enabled(OUT_ACC_CATEGORY));
    // The message box appears while OK is being handled, so the check is queued beforehand. 0xFFFF
    // is the id of the text in a standard message box. Its OK is posted, so the box closes after
    // this callback has returned.
    watcher_->Then([&](const qortest::SeenDialog &seen) {
      EXPECT_NE(std::string::npos, qortest::GetText(GetDlgItem(seen.hwnd, 0xFFFF)).find(outtest::resourceString(175)));
      PostMessageA(seen.hwnd, WM_COMMAND, IDOK, 0);
    });
    press(IDOK);
    settle();
    ASSERT_TRUE(IsWindow(sheetWnd_)) << "the page stays";
    EXPECT_EQ(OUT_TAB_ACCOUNTS, activeTab());
    // The surrounding blanks are dropped when the name is stored, as the check for "Euro" below
    // shows.
    type(OUT_ACC_CATEGORY, " Euro ");
    click(OUT_ACC_TB_NONE);
    // None turns the skip choices off, and OK then stores skip 0 in place of the 2 the member had.
    EXPECT_FALSE(enabled(OUT_ACC_SKIP_ZEROS));
    press(IDOK);
  });
  EXPECT_EQ(0, sales->timeBalance);
  EXPECT_EQ(0, sales->skip);
  EXPECT_EQ(1, sales->currencyConversion);
  EXPECT_STREQ("Euro", sales->currencyName);
}

namespace {

// The same for the combination-alias and UDA tabs: an edit of East, then Next (to West) and
// OK, or Add child and Cancel; East keeps its edit, West and the added member get nothing.
TEST_F(MemberSheet, CombinationAndUdaEditsStayWithTheirMember) {
  struct Row {
    int tab;
    int button, close;
  } rows[] = {
      {OUT_TAB_COMBINATIONS, OUT_SHEET_NEXT, IDOK},
      {OUT_TAB_COMBINATIONS, OUT_SHEET_ADD_CHILD, IDCANCEL},
      {OUT_TAB_USER_ATTRIBUTES, OUT_SHEET_NEXT, IDOK},
      {OUT_TAB_USER_ATTRIBUTES, OUT_SHEET_ADD_CHILD, IDCANCEL},
  };
  const uint32_t table = doc_->aliasTables.currentTable;
  for (const Row &r : rows) {
    SCOPED_TRACE(std::to_string(r.tab) + "/" + std::to_string(r.button) + "/" + std::to_string(r.close));
    OutlineMember *east = member("East"), *west = member("West");
    for (OutlineMember *m : {east, west}) {
      // The rows share East and West, so both lists are freed and rebuilt for each row. The
      // pointers are cleared after the free, because the appends that follow would otherwise work
      // on freed entries.
      outFreeCombinationAliases(m->aliases[table].combinations);
      if (OutlineAliasSlot *slot = outOwnAliasSlot(m, table)) slot->combinations = nullptr;
      outFreeNameEntries(m->udaList);
      m->udaList = nullptr;
      outAppendNameEntry(&m->udaList, "keep", nullptr);
    }
    outAddCombinationAlias(east, table, "EastJan", "East->Jan");
    outAddCombinationAlias(west, table, "WestJan", "West->Jan");
    // The usage list was built from the old entries, so it is dropped, and the Properties command
    // builds it again from the new ones.
    outFreeUdaUsageList(static_cast<UdaUsage *>(doc_->udaUsage));
    doc_->udaUsage = nullptr;
    select({east});
    run([&] {
      selectTab(r.tab);
      if (r.tab == OUT_TAB_COMBINATIONS) {
        // Deleting asks for confirmation, and the answer has to be waiting before the Delete
        // command is sent.
        watcher_->ThenPress(IDYES);
        // Setting the selection by message sends the page no selection notice, so the Delete
        // command is sent to the page directly and does not depend on the state of its button.
        SendDlgItemMessageA(page(), OUT_AC_LIST, LB_SETCURSEL, 0, 0);
        SendMessageA(page(), WM_COMMAND, MAKEWPARAM(OUT_AC_DELETE, BN_CLICKED), 0);
        settle();
      } else {
        SetDlgItemTextA(page(), OUT_UDA_UDA, "ForEast");
        SendMessageA(page(), WM_COMMAND, MAKEWPARAM(OUT_UDA_ADD, BN_CLICKED), 0);
      }
      press(r.button);
      settle();
      // The next member's pages, visited and left alone, then OK or Cancel.
      if (sheet_->IsTabEnabled(r.tab)) selectTab(r.tab);
      press(r.close);
    });
    if (r.tab == OUT_TAB_COMBINATIONS) {
      // This holds for the row closed with Cancel as well: the deletion was committed to East by
      // the add, and Cancel takes back the added member alone.
      EXPECT_EQ(nullptr, east->aliases[table].combinations);
    } else {
      // The list was rebuilt with "keep" as its one entry, so the added attribute has to be the
      // second.
      ASSERT_NE(nullptr, east->udaList->next);
      EXPECT_STREQ("ForEast", east->udaList->next->name);
    }
    ASSERT_NE(nullptr, west->aliases[table].combinations);
    EXPECT_STREQ("WestJan", west->aliases[table].combinations->alias);
    ASSERT_NE(nullptr, west->udaList);
    EXPECT_STREQ("keep", west->udaList->name);
    EXPECT_EQ(nullptr, west->udaList->next);
    for (OutlineMember *m = east->firstChild; m; m = m->nextSibling)
      if (m->name && strcmp(m->name, "Kokura") != 0) ADD_FAILURE() << "left over " << m->name;
  }
}

}  // namespace
