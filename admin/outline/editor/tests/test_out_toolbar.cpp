// The toolbar and property bar under Wine on a real editor: the buttons each bar makes, the
// groups each selection shows, clicks on real buttons with their effects, undo and flags, the
// latched faces, the status help, and toolbar clicks through the menu gate.
#include <string.h>

#include <string>
#include <vector>

#include "objects_fixture.h"
#include "out_attr.h"
#include "out_cmd.h"
#include "out_edit.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_propbar.h"
#include "out_store_editor.h"
#include "out_testgen.h"
#include "out_toolbar.h"
#include "out_win_test.h"
#include "resources/wembrick_ids.h"

namespace {

using namespace objtest;

const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
)";

int g_beeps = 0;
// Edit requests land here through recordEdit instead of opening an edit box. The menu gate test
// reads only how many there are, so it clears the list before each click.
std::vector<std::pair<OutlineMember *, int>> g_edits;
std::vector<WPARAM> g_frameCommands;
// Non-null only while frameSpy sits on the console frame. TearDown takes that as the sign that the
// old procedure has to be put back.
WNDPROC g_frameProc = nullptr;

void recordBeep() { g_beeps++; }
void recordEdit(HWND, OutlineMember *m, int kind) { g_edits.push_back({m, kind}); }
// Fixes the pasteable answer at 0, so command states do not depend on what the default hook would
// find on the machine running the test.
int never(HWND) { return 0; }

// Open and save reach the console frame; the test keeps them from opening dialogs.
LRESULT CALLBACK frameSpy(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Commands 6 and 7 are noted and swallowed. Everything else goes on to the saved procedure, so
  // the frame keeps working while it is watched.
  if (msg == WM_COMMAND && (LOWORD(wp) == 6 || LOWORD(wp) == 7)) {
    g_frameCommands.push_back(LOWORD(wp));
    return 0;
  }
  return CallWindowProcA(g_frameProc, wnd, msg, wp, lp);
}

// Opens a real editor on a small outline for each test. Tests build their state with select(), act
// with click(), and read the result back from the windows, the menu and the document.
class OutlineBars : public ConsoleOnStore {
 protected:
  const char *fixture() const override { return kStore; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so it has to be looked
    // for here before its windows are used.
    if (HasFatalFailure()) return;
    g_beeps = 0;
    g_edits.clear();
    g_frameCommands.clear();
    // The hook tables are global. They go back to defaults first and get the recorders before the
    // editor opens, so the editor never runs with an earlier test's hooks.
    outOpenApi() = outOpenDefaults();
    outCmdApi() = outCmdDefaults();
    outCmdApi().beep = recordBeep;
    outCmdApi().beginEdit = recordEdit;
    outCmdApi().pasteable = never;
    outtest::openBrewsEditor(&editor_, &doc_, &draw_);
    if (HasFatalFailure()) return;
    // Maximized, the editor gives the bars as much width as the frame has. topEdge() reads pixels
    // from a button's DC, and a clipped pixel would read as CLR_INVALID.
    ShowWindow(editor_, SW_MAXIMIZE);
    toolbar_ = GetDlgItem(editor_, OUT_TOOLBAR_ID);
    bar_ = GetDlgItem(editor_, OUT_ATTRBAR_ID);
    ASSERT_TRUE(toolbar_ && bar_);
    // Measures (accounts): Profit (Sales, Cost, Margin), Spare; Market: East (Kokura), West;
    // Size (attribute): Small, Large.
    OutlineMember *measures = addTestMember(doc_->root, "Measures");
    measures->dimensionType = OUT_DIM_ACCOUNTS;
    OutlineMember *profit = addTestMember(measures, "Profit");
    // Sales and Cost get a time balance while Margin keeps none, and below only Sales gets
    // two-pass. The click cases need these mixed selections: Sales with Cost differs in two-pass,
    // Sales with Margin in time balance.
    addTestMember(profit, "Sales")->timeBalance = 1;
    addTestMember(profit, "Cost")->timeBalance = 1;
    member("Sales")->twoPass = 1;
    addTestMember(profit, "Margin");
    addTestMember(measures, "Spare");
    OutlineMember *market = addTestMember(doc_->root, "Market");
    addTestMember(addTestMember(market, "East"), "Kokura");
    addTestMember(market, "West");
    OutlineMember *size = addTestMember(doc_->root, "Size");
    addTestMember(size, "Small");
    addTestMember(size, "Large");
    ASSERT_EQ(0, outMakeAttrDimension(size, OUT_ATTR_TEXT, doc_));
    outExpandSubtree(doc_->root);
    // The members were added straight to the model, so the draw window is refreshed before tests
    // select through it.
    outRefreshDrawWindow(draw_);
    settle();
  }
  void TearDown() override {
    // The frame gets its own procedure back before the editor closes, so that closing runs without
    // the spy.
    if (g_frameProc) {
      SetWindowLongPtrA(g_hwndFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
      g_frameProc = nullptr;
    }
    settle();
    if (IsWindow(editor_)) {
      // The watcher answers No to a question that closing a changed outline may raise. WM_CLOSE is
      // posted, so it is handled inside settle() while the watcher is still in scope.
      qortest::DialogWatcher watcher;
      watcher.ThenPress(IDNO);
      PostMessageA(editor_, WM_CLOSE, 0, 0);
      settle();
    }
    outCmdApi() = outCmdDefaults();
    outOpenApi() = outOpenDefaults();
    ConsoleOnStore::TearDown();
  }

  OutlineMember *member(const char *name) { return outFindMemberByName(doc_->root, name, 1); }
  // The first name replaces the selection (1) and later names extend it (2): for Market and Sales
  // the calls are Market with 1, then Sales with 2. Names must exist in the outline, as the lookup
  // result is passed on unchecked. The command states are then updated explicitly, so a test can
  // read buttons and menu as soon as this returns.
  void select(const std::vector<const char *> &names) {
    outClearSelection(doc_);
    for (size_t i = 0; i < names.size(); i++) outGoToMember(draw_, member(names[i]), i ? 2 : 1);
    outUpdateCommandStates(draw_);
    settle();
  }
  // The visible buttons of a bar, ids in ascending order.
  std::string visible(HWND bar) {
    // The range 100 to 134 spans the ids of both bars, and an id the given bar lacks is skipped.
    // IsWindowVisible also needs visible parents, so a hidden bar gives an empty string.
    std::string t;
    for (UINT id = 100; id <= 134; id++) {
      HWND b = GetDlgItem(bar, id);
      if (b && IsWindowVisible(b)) t += (t.empty() ? "" : " ") + std::to_string(id);
    }
    return t;
  }
  void click(HWND bar, UINT id) {
    HWND b = GetDlgItem(bar, id);
    // ASSERT leaves only this helper. The calling test records a fatal failure but runs on with
    // its next line.
    ASSERT_TRUE(b && IsWindowVisible(b)) << id;
    SendMessageA(b, BM_CLICK, 0, 0);
    settle();
  }
  std::string statusText() {
    char text[256] = "";
    GetWindowTextA(GetDlgItem(g_hwndFrame, 101), text, sizeof text);
    return text;
  }
  std::string undoText() {
    // Starts empty, so a missing menu item gives "" rather than stray bytes.
    char text[200] = "";
    GetMenuStringA(static_cast<HMENU>(doc_->menu), OUT_CMD_UNDO, text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  // The button's top edge inside the frame: white when raised, shadow when latched.
  COLORREF topEdge(UINT id) {
    HWND b = GetDlgItem(bar_, id);
    // RDW_UPDATENOW paints before the call returns, so the pixel below shows the current state and
    // not an earlier paint.
    RedrawWindow(b, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(b);
    COLORREF c = GetPixel(dc, 10, 1);
    ReleaseDC(b, dc);
    return c;
  }

  HWND editor_ = nullptr, draw_ = nullptr, toolbar_ = nullptr, bar_ = nullptr;
  OutlineDocument *doc_ = nullptr;
};

TEST_F(OutlineBars, EachBarMakesItsButtonsAtTheirPlaces) {
  std::string all;
  for (UINT id = 100; id <= 116; id++) all += (id > 100 ? " " : "") + std::to_string(id);
  EXPECT_EQ(all, visible(toolbar_));
  // The bar is part of each case because an id alone does not name a button: 102 to 116 exist in
  // both bars. Pointers to the fixture's handles are enough, as SetUp has filled them by now.
  struct Case {
    HWND *bar;
    UINT id;
    int x;
  } cases[] = {{&toolbar_, 100, 10}, {&toolbar_, 107, 205}, {&toolbar_, 116, 490}, {&bar_, 102, 10},
               {&bar_, 129, 135},    {&bar_, 122, 355},     {&bar_, 128, 610},     {&bar_, 134, 195}};
  for (const Case &c : cases) {
    HWND b = GetDlgItem(*c.bar, c.id);
    ASSERT_TRUE(b) << c.id;
    RECT r;
    GetWindowRect(b, &r);
    // A RECT passed as two points turns both corners from screen to bar coordinates in one call.
    MapWindowPoints(nullptr, *c.bar, reinterpret_cast<POINT *>(&r), 2);
    EXPECT_EQ(c.x, r.left) << c.id;
    EXPECT_EQ(OUT_BUTTON_TOP, r.top) << c.id;
    EXPECT_EQ(OUT_BUTTON_SIZE, r.right - r.left) << c.id;
    EXPECT_EQ(OUT_BUTTON_SIZE, r.bottom - r.top) << c.id;
  }
  // Every property button exists from the start, shown or not. A selection changes visibility
  // only, which is why the places of hidden buttons could be checked above.
  for (UINT id = 102; id <= 134; id++) EXPECT_TRUE(GetDlgItem(bar_, id)) << id;
}

TEST_F(OutlineBars, EachSelectionShowsItsGroups) {
  struct Case {
    const char *what;
    std::vector<const char *> selected;
    uint32_t hybrid;
    const char *shown;
    bool formula;
    bool enabled;
  } cases[] = {
      {"a dimension", {"Market"}, 0, "102 103 104 105 106 113 119 120 121 123 124 129", true, true},
      {"the accounts dimension", {"Measures"}, 0,
       "102 103 104 105 106 113 114 115 116 117 118 119 120 121 123 124 125 126 127 128 129", true, true},
      {"a member below a dimension", {"East"}, 0, "107 108 109 110 111 112 113 119 120 121 122 123 124", true, true},
      {"an accounts member", {"Sales"}, 0,
       "107 108 109 110 111 112 113 114 115 116 117 118 119 120 121 122 123 124 125 126 127 128", true, true},
      {"an attribute dimension", {"Size"}, 0, "102 103 104 105 106 129 130 131 132 133", false, true},
      {"a member of an attribute dimension", {"Small"}, 0, "", false, true},
      {"a dimension of an outline with hybrid members", {"Market"}, 1,
       "102 103 104 105 106 113 119 120 121 123 124 129 134", true, true},
      {"members across dimensions: the bar disabled", {"Market", "Sales"}, 0, "", true, false},
  };
  for (const Case &c : cases) {
    // The hybrid flag is set before select(), because the groups are worked out during the
    // selection update. For Market it adds just 134 to the buttons shown.
    doc_->hasHybridMembers = c.hybrid;
    select(c.selected);
    EXPECT_EQ(c.shown, visible(bar_)) << c.what;
    // The formula button sits on the toolbar but follows the same selection. It is hidden for Size
    // and for Small, and stays visible even when the property bar is disabled.
    EXPECT_EQ(c.formula, IsWindowVisible(GetDlgItem(toolbar_, OUT_TOOLBAR_FORMULA)) != 0) << c.what;
    EXPECT_EQ(c.enabled, IsWindowEnabled(bar_) != 0) << c.what;
  }
}

// Real clicks: each accepted press makes one undo entry and sets its modification flag; undo
// gives the old values back and the latched faces follow.
TEST_F(OutlineBars, ClicksChangeTheSelectionAndUndoGivesItBack) {
  // A flag of 0 marks a press that must be refused. Sales with Margin shows both outcomes: 117
  // sets a time balance and is accepted, while 126 needs one already there and beeps because
  // Margin has none. Likewise 121 is refused because Spare has no children, although Profit has.
  struct Case {
    const char *what;
    std::vector<const char *> selected;
    UINT id;
    uint32_t flag;
    int beeps;
  } cases[] = {
      {"two-pass over a mixed selection", {"Sales", "Cost"}, 113, OUT_MODIFIED_PROPERTY, 0},
      {"dynamic calc is a structure change", {"Sales", "Cost"}, 124, OUT_MODIFIED_STRUCTURE, 0},
      {"skip with a member without time balance beeps", {"Sales", "Margin"}, 126, 0, 1},
      {"label only with a leaf among the selection beeps", {"Profit", "Spare"}, 121, 0, 1},
      {"time balance on accounts members", {"Sales", "Margin"}, 117, OUT_MODIFIED_PROPERTY, 0},
  };
  for (const Case &c : cases) {
    select(c.selected);
    // Flag, undo record and beep count are emptied, so whatever is found after the click comes
    // from this click alone.
    outSetModified(editor_, 0);
    outSetUndoRecord(doc_, OUT_UNDO_NONE, nullptr);
    g_beeps = 0;
    int latchedBefore = outIsPropertyButtonLatched(bar_, c.id);
    click(bar_, c.id);
    EXPECT_EQ(c.beeps, g_beeps) << c.what;
    EXPECT_EQ(c.flag, outGetModified(editor_)) << c.what;
    // A refused press must leave no undo entry, and there is nothing to take back, so the undo
    // steps are skipped.
    if (!c.flag) {
      EXPECT_EQ(OUT_UNDO_NONE, doc_->undo.kind) << c.what;
      continue;
    }
    EXPECT_EQ(outPropertyUndoKind(c.id), doc_->undo.kind) << c.what;
    EXPECT_EQ(outtest::resourceString((int)outUndoMenuString(doc_->undo.kind)), undoText()) << c.what;
    // After an accepted press the whole selection has the property, so the button is latched even
    // where the members differed before.
    EXPECT_EQ(1, outIsPropertyButtonLatched(bar_, c.id)) << c.what;
    // Undo also hands the outline back unchanged to the next case, which relies on the values from
    // SetUp.
    SendMessageA(draw_, WM_COMMAND, OUT_CMD_UNDO, 0);
    settle();
    EXPECT_EQ(latchedBefore, outIsPropertyButtonLatched(bar_, c.id)) << c.what << " undone";
  }
}

TEST_F(OutlineBars, LatchedButtonsLookPressedIn) {
  select({"Sales"});
  // Sales is two-pass from SetUp, so 113 starts latched and 118 does not. The test thus sees both
  // faces before it clicks.
  ASSERT_EQ(1, outIsPropertyButtonLatched(bar_, 113));
  ASSERT_EQ(0, outIsPropertyButtonLatched(bar_, 118));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), topEdge(113));
  EXPECT_EQ(RGB(255, 255, 255), topEdge(118));
  click(bar_, 118);
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), topEdge(118));
}

// Painting every button reads the states worked out once for the selection.
TEST_F(OutlineBars, LatchedStatesAreWorkedOutOncePerChange) {
  select({"Sales", "Cost"});
  // This first repaint gets the states worked out for the new selection, so the counts below start
  // from a settled value.
  RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  uint32_t after = outLatchComputeCount(bar_);
  // Three repaints of the whole bar may add up to three computations, not one for each button
  // painted.
  for (int i = 0; i < 3; i++) RedrawWindow(bar_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_LE(outLatchComputeCount(bar_), after + 3) << "at most once per repaint of the whole bar";
  uint32_t before = outLatchComputeCount(bar_);
  for (UINT id = 107; id <= 128; id++)
    if (HWND b = GetDlgItem(bar_, id)) RedrawWindow(b, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(before, outLatchComputeCount(bar_)) << "a button's repaint alone works nothing out";
  // The other side of keeping the states: Cost gains two-pass here, so the count must rise and 113
  // must read as latched, not show a stale answer.
  click(bar_, 113);
  EXPECT_EQ(1, outIsPropertyButtonLatched(bar_, 113));
  EXPECT_GT(outLatchComputeCount(bar_), before);
}

TEST_F(OutlineBars, DimensionTypeClickAsksAndRedrawsTheGroups) {
  select({"Market"});
  {
    qortest::DialogWatcher watcher;
    // Answering No must leave both the dimension type and the modification flag untouched.
    watcher.ThenPress(IDNO);
    click(bar_, 129);
  }
  EXPECT_EQ(OUT_DIM_NONE, member("Market")->dimensionType) << "refused";
  EXPECT_EQ(0u, outGetModified(editor_));
  {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDYES);
    click(bar_, 129);
  }
  EXPECT_EQ(OUT_DIM_ATTRIBUTE, member("Market")->dimensionType);
  // The same buttons as for Size, which was made an attribute dimension by a direct call and not
  // by a click.
  EXPECT_EQ("102 103 104 105 106 129 130 131 132 133", visible(bar_));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(toolbar_, OUT_TOOLBAR_FORMULA)));
  // A dimension just made an attribute dimension starts as text, which is button 130. The undo
  // further down returns to this state.
  EXPECT_EQ(1, outIsPropertyButtonLatched(bar_, 130));
  click(bar_, 132);
  // The document's own name for True comes first. String 367 is used only when the document has
  // none.
  std::string trueName = doc_->trueName ? doc_->trueName : outtest::resourceString(367);
  EXPECT_EQ(trueName, member("Market")->firstChild->name) << "True is added first";
  EXPECT_EQ(1, outIsPropertyButtonLatched(bar_, 132));
  SendMessageA(draw_, WM_COMMAND, OUT_CMD_UNDO, 0);
  settle();
  EXPECT_EQ(OUT_ATTR_TEXT, member("Market")->attributeType);
  EXPECT_EQ(1, outIsPropertyButtonLatched(bar_, 130));
  select({"Market"});
  // No watcher is set, so going from attribute to accounts is expected to ask nothing.
  click(bar_, 103);
  EXPECT_EQ(OUT_DIM_ACCOUNTS, member("Market")->dimensionType);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(bar_, 118))) << "the accounts group";
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(bar_, 119))) << "the dimension's storage";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(bar_, 130)));
}

TEST_F(OutlineBars, HoveringShowsEachButtonsStatusText) {
  struct Case {
    HWND *bar;
    UINT id;  // 0: the bar itself
    int text;
  } cases[] = {{&toolbar_, 100, 148}, {&toolbar_, 111, 225}, {&toolbar_, 0, 0},   {&bar_, 102, 11},
               {&bar_, 129, 354},     {&bar_, 123, 317},     {&bar_, 134, 420},   {&bar_, 0, 0}};
  for (const Case &c : cases) {
    // The status line is emptied first, so a text left by the previous case cannot pass for this
    // one. The cases with text 0 check that hovering over the bar itself leaves it empty.
    admSetStatusText(nullptr, nullptr, 0);
    HWND over = c.id ? GetDlgItem(*c.bar, c.id) : *c.bar;
    // The message is sent to the bar with the button in wParam, the way a parent learns which
    // child the pointer is over. No real pointer has to move.
    SendMessageA(*c.bar, WM_SETCURSOR, reinterpret_cast<WPARAM>(over), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(c.text ? outtest::resourceString(c.text) : "", statusText()) << c.id;
  }
  // In this mode even the bare bar gives a notice, where the case just before expected nothing.
  doc_->editMode = 3;
  SendMessageA(bar_, WM_SETCURSOR, reinterpret_cast<WPARAM>(bar_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(outtest::resourceString(8), statusText()) << "the edit-mode notice";
  doc_->editMode = 0;
}

// A toolbar click runs its command only while the menu item is plainly enabled; open and save
// go to the console frame.
TEST_F(OutlineBars, ToolbarClicksGoThroughTheMenuGate) {
  // The old procedure is kept because frameSpy forwards to it and TearDown restores it.
  g_frameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(g_hwndFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameSpy)));
  click(toolbar_, 100);
  click(toolbar_, 101);
  EXPECT_EQ((std::vector<WPARAM>{6, 7}), g_frameCommands);

  HMENU menu = static_cast<HMENU>(doc_->menu);
  // The checked case is enabled too, yet must not run: the gate wants an item with no other state
  // set.
  struct Case {
    const char *what;
    UINT state;
    size_t edits;
  } cases[] = {{"enabled", MF_ENABLED, 1}, {"greyed", MF_GRAYED, 0}, {"checked", MF_ENABLED | MF_CHECKED, 0}};
  for (const Case &c : cases) {
    select({"Market"});
    g_edits.clear();
    // Done after select(), which updates the command states and could overwrite these. MF_ENABLED
    // and MF_UNCHECKED are both 0, so masking the case's state gives either the wanted bit or the
    // plain state.
    EnableMenuItem(menu, OUT_CMD_ADD_CHILD, MF_BYCOMMAND | (c.state & MF_GRAYED));
    CheckMenuItem(menu, OUT_CMD_ADD_CHILD, MF_BYCOMMAND | (c.state & MF_CHECKED));
    click(toolbar_, 108);
    EXPECT_EQ(c.edits, g_edits.size()) << c.what;
    // Takes the check mark off again, so it cannot reach another case.
    CheckMenuItem(menu, OUT_CMD_ADD_CHILD, MF_BYCOMMAND | MF_UNCHECKED);
  }
}

}  // namespace
