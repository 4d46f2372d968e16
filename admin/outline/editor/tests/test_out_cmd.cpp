// The outline editor's commands under Wine, on a real editor window: the menu and bar follow
// the selection (a control-click that leaves nothing selected greys them), delete asks as its
// options and associations say, adding members with the currency refusal, the keys, the font
// dialog, case sensitivity, Find and Replace over the disabled frame, the formula request.
#include <string.h>

#include <string>
#include <vector>

#include "objects_fixture.h"
#include "out_cmd.h"
#include "out_display.h"
#include "out_edit.h"
#include "out_open.h"
#include "out_prefs_win.h"
#include "out_presave.h"
#include "out_search_win.h"
#include "out_testgen.h"
#include "out_verify.h"
#include "out_store_editor.h"
#include "out_win_test.h"
#include "resources/wembrick_ids.h"

namespace {

using namespace objtest;

const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
)";

struct Recorded {
  std::vector<int> asked;  // the associations flag of each delete question
  int answer = IDYES;
  int beeps = 0;
  std::vector<std::pair<OutlineMember *, int>> edits;
  int formulaOpens = 0;
  int formulaResult = 0;
  std::string formulaName, formulaText;
  uint32_t formulaCase = 99;
  HWND formulaWindow = nullptr;
};
Recorded g_rec;

int recordAsk(HWND, int associations) {
  g_rec.asked.push_back(associations);
  return g_rec.answer == IDYES;
}
void recordBeep() { g_rec.beeps++; }
void recordEdit(HWND, OutlineMember *m, int kind) { g_rec.edits.push_back({m, kind}); }
int never(HWND) { return 0; }

// A stand-in calc editor: a plain top-level window, or the refusal it is told to give.
int openFormula(HWND, HWND, FormulaEditRequest *request, HWND *out) {
  g_rec.formulaOpens++;
  g_rec.formulaName = request->memberName ? request->memberName : "";
  g_rec.formulaText = request->formula ? request->formula : "";
  g_rec.formulaCase = request->caseSensitiveNames;
  *out = nullptr;
  if (g_rec.formulaResult) return g_rec.formulaResult;
  g_rec.formulaWindow = CreateWindowA("STATIC", "formula", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
  *out = g_rec.formulaWindow;
  return 0;
}

// The console's loop: keys of a modeless dialog go to it first.
void runLoop(DWORD ms = 50) {
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (dlgIsModelessMessage(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(1);
  } while (GetTickCount() - start < ms);
}

class OutlineCommands : public ConsoleOnStore {
 protected:
  const char *fixture() const override { return kStore; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    g_rec = Recorded();
    outOpenApi() = outOpenDefaults();
    outEntryApi() = outEntryDefaults();
    outCmdApi() = outCmdDefaults();
    outCmdApi().confirmDelete = recordAsk;
    outCmdApi().beep = recordBeep;
    outCmdApi().beginEdit = recordEdit;
    outCmdApi().pasteable = never;
    outCmdApi().openFormulaEditor = openFormula;
    outUseRecordingEditorHooks();
    outtest::openBrewsEditor(&editor_, &doc_, &draw_);
    if (HasFatalFailure()) return;
    // Measures (accounts): Profit (Sales, Cost); Market: East (Kokura), West.
    OutlineMember *measures = addTestMember(doc_->root, "Measures");
    measures->dimensionType = OUT_DIM_ACCOUNTS;
    OutlineMember *profit = addTestMember(measures, "Profit");
    addTestMember(profit, "Sales");
    addTestMember(profit, "Cost");
    OutlineMember *market = addTestMember(doc_->root, "Market");
    addTestMember(addTestMember(market, "East"), "Kokura");
    addTestMember(market, "West");
    outRefreshDrawWindow(draw_);
    settle();
  }
  void TearDown() override {
    if (g_rec.formulaWindow && IsWindow(g_rec.formulaWindow)) DestroyWindow(g_rec.formulaWindow);
    if (HWND dlg = draw_ ? outSearchDialogOf(draw_) : nullptr) SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    settle();
    if (IsWindow(editor_)) {
      // A changed outline is closed without saving.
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
  void select(const std::vector<const char *> &names) {
    outClearSelection(doc_);
    for (size_t i = 0; i < names.size(); i++) outGoToMember(draw_, member(names[i]), i ? 2 : 1);
    settle();
  }
  void command(UINT id) {
    SendMessageA(draw_, WM_COMMAND, id, 0);
    settle();
  }
  bool enabled(UINT id) { return GetMenuState(static_cast<HMENU>(doc_->menu), id, MF_BYCOMMAND) == MF_ENABLED; }
  std::string current() {
    return outCountSelection(doc_) == 1 && doc_->selection->member->name ? doc_->selection->member->name : "";
  }
  int rowOf(OutlineMember *m) { return outPageIndexOf(&doc_->editor->display, m); }
  void click(OutlineMember *m, WPARAM keys) {
    int y = rowOf(m) * doc_->editor->lineHeight + 2;
    SendMessageA(draw_, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(30, y));
    SendMessageA(draw_, WM_LBUTTONUP, keys, MAKELPARAM(30, y));
    settle();
  }

  HWND editor_ = nullptr, draw_ = nullptr;
  OutlineDocument *doc_ = nullptr;
};

const UINT kMemberCommands[] = {OUT_CMD_ADD_SIBLING, OUT_CMD_PROPERTIES, OUT_CMD_FORMULA, OUT_CMD_ADD_CHILD,
                                OUT_CMD_SORT_ASCENDING, OUT_CMD_EXPAND_CHILDREN, OUT_CMD_COLLAPSE,
                                OUT_CMD_DELETE, OUT_CMD_CUT, OUT_CMD_COPY};

// The menu's own states last only until the window is up: with nothing selected yet the member
// commands are grey and the bar disabled.
TEST_F(OutlineCommands, FreshEditorGreysTheMemberCommands) {
  ASSERT_EQ(0u, outCountSelection(doc_));
  for (UINT id : kMemberCommands) EXPECT_FALSE(enabled(id)) << id;
  ASSERT_TRUE(outLastBarState(draw_));
  EXPECT_EQ(0, outLastBarState(draw_)->enabled);
}

// A click updates the menu and bar; a control-click that deselects the last member greys every
// command that needs one and disables the bar, rather than reading a member that is not there.
TEST_F(OutlineCommands, ControlClickingTheLastMemberAwayGreysTheMemberCommands) {
  click(member("Market"), 0);
  ASSERT_EQ("Market", current());
  for (UINT id : kMemberCommands) EXPECT_TRUE(enabled(id)) << id;
  ASSERT_TRUE(outLastBarState(draw_));
  EXPECT_EQ(1, outLastBarState(draw_)->enabled);
  EXPECT_EQ(OUT_BAR_SHOW, outLastBarState(draw_)->dimensionGroup);

  click(member("Market"), MK_CONTROL);
  ASSERT_EQ(0u, outCountSelection(doc_));
  for (UINT id : kMemberCommands) EXPECT_FALSE(enabled(id)) << id;
  EXPECT_TRUE(enabled(OUT_CMD_ATTRIBUTE_NAMES));
  EXPECT_EQ(0, outLastBarState(draw_)->enabled);
  // The commands themselves do nothing then.
  for (UINT id : {OUT_CMD_ADD_CHILD, OUT_CMD_ADD_SIBLING, OUT_CMD_DELETE, OUT_CMD_FORMULA, OUT_CMD_EXPAND_CHILDREN})
    command(id);
  EXPECT_TRUE(g_rec.asked.empty());
  EXPECT_TRUE(g_rec.edits.empty());
  EXPECT_EQ(0, g_rec.formulaOpens);
}

// The real questions: the plain one as the option says, the one about associations always; the
// focus goes back to the draw window, not to the hidden name box.
TEST_F(OutlineCommands, DeleteAsksAsItsOptionAndAssociationsSay) {
  outCmdApi().confirmDelete = outCmdDefaults().confirmDelete;
  struct Case {
    const char *what;
    uint32_t confirm;
    bool associations;
    int answer;
    std::vector<int> asked;
    bool deleted;
  } cases[] = {
      {"option on, Yes", 1, false, IDYES, {33}, true},
      {"option on, No", 1, false, IDNO, {33}, false},
      {"option off", 0, false, IDNO, {}, true},
      {"associations ask even with the option off", 0, true, IDNO, {400}, false},
      {"associations, Yes", 1, true, IDYES, {400}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    OutlineMember *east = member("East");
    if (!east) addTestMember(east = addTestMember(member("Market"), "East"), "Kokura");
    outRefreshDrawWindow(draw_);
    // A base member below the selected one carries associations too.
    member("Kokura")->attributeRole = c.associations ? OUT_ROLE_BASE : OUT_ROLE_NONE;
    doc_->confirmOptions[1] = c.confirm;
    select({"East"});
    SetFocus(draw_);
    qortest::DialogWatcher watcher;
    if (!c.asked.empty()) watcher.ThenPress(c.answer);
    command(OUT_CMD_DELETE);
    std::vector<int> asked;
    for (const auto &seen : watcher.Seen()) {
      EXPECT_EQ(outtest::resourceString(34), seen.caption);
      asked.push_back(seen.text == outtest::resourceString(400) ? 400 : seen.text == outtest::resourceString(33) ? 33 : -1);
    }
    EXPECT_EQ(c.asked, asked);
    EXPECT_EQ(c.deleted, member("East") == nullptr);
    // The member after the deleted one becomes current.
    EXPECT_EQ(c.deleted ? "West" : "East", current());
    EXPECT_EQ(draw_, GetFocus()) << qortest::ClassOf(GetFocus());
  }
}

// The question is a real Yes/No box with the library's texts.
TEST_F(OutlineCommands, DeleteQuestionIsAYesNoBox) {
  outCmdApi().confirmDelete = outCmdDefaults().confirmDelete;
  doc_->confirmOptions[1] = 1;
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDNO);
  select({"West"});
  command(OUT_CMD_DELETE);
  auto seen = watcher.Seen();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(outtest::resourceString(33), seen[0].text);
  EXPECT_EQ(outtest::resourceString(34), seen[0].caption);
  EXPECT_TRUE(member("West"));
}

TEST_F(OutlineCommands, AddChildAndSiblingOpenTheNameBoxOnTheNewMember) {
  select({"Market"});
  command(OUT_CMD_ADD_CHILD);
  ASSERT_EQ(1u, g_rec.edits.size());
  OutlineMember *child = g_rec.edits[0].first;
  EXPECT_EQ(1, g_rec.edits[0].second);
  EXPECT_EQ(member("Market")->firstChild, child);
  EXPECT_EQ(3u, child->generation);
  EXPECT_TRUE(outCountSelection(doc_) == 1 && doc_->selection->member == child);

  select({"West"});
  command(OUT_CMD_ADD_SIBLING);
  ASSERT_EQ(2u, g_rec.edits.size());
  OutlineMember *sibling = g_rec.edits[1].first;
  EXPECT_EQ(2, g_rec.edits[1].second);
  EXPECT_EQ(member("West")->nextSibling, sibling);
  EXPECT_EQ(3u, sibling->generation);

  // The root has no sibling.
  outGoToMember(draw_, doc_->root, 1);
  command(OUT_CMD_ADD_SIBLING);
  EXPECT_EQ(2u, g_rec.edits.size());
}

// The real name box: Return names the new member and opens the box on a sibling after it; Return
// on that empty box takes the unnamed sibling out again.
TEST_F(OutlineCommands, AddedMemberIsNamedInTheBox) {
  outCmdApi().beginEdit = outCmdDefaults().beginEdit;
  doc_->confirmOptions[2] = 0;
  HWND box = doc_->editor->editBox;
  auto enter = [&](const char *text) {
    SetWindowTextA(box, text);
    SendMessageA(box, WM_CHAR, VK_RETURN, 0);
    settle();
  };
  select({"Market"});
  command(OUT_CMD_ADD_CHILD);
  ASSERT_EQ(3u, doc_->editMode);
  ASSERT_TRUE(IsWindowVisible(box));
  EXPECT_EQ((uint32_t)OUT_EDIT_NEW_CHILD, doc_->editor->editKind);
  OutlineMember *child = member("Market")->firstChild;
  enter("Central");
  EXPECT_STREQ("Central", child->name);
  // Return went on to the next sibling.
  ASSERT_EQ(3u, doc_->editMode);
  EXPECT_EQ((uint32_t)OUT_EDIT_NEW_SIBLING, doc_->editor->editKind);
  ASSERT_TRUE(child->nextSibling);
  EXPECT_EQ(nullptr, child->nextSibling->name);
  enter("");
  EXPECT_NE(3u, doc_->editMode);
  EXPECT_FALSE(IsWindowVisible(box));
  std::vector<std::string> names;
  for (OutlineMember *m = member("Market")->firstChild; m; m = m->nextSibling) names.push_back(m->name ? m->name : "");
  EXPECT_EQ((std::vector<std::string>{"Central", "East", "West"}), names);
  EXPECT_EQ("Central", current());
}

// A currency outline keeps to four dimensions: string 99, nothing added.
TEST_F(OutlineCommands, FifthCurrencyDimensionIsRefused) {
  addTestMember(doc_->root, "CurType");
  addTestMember(doc_->root, "CurPartition");
  doc_->outlineType = 1;
  outRefreshDrawWindow(draw_);
  qortest::DialogWatcher watcher;
  outGoToMember(draw_, doc_->root, 1);
  command(OUT_CMD_ADD_CHILD);
  select({"Market"});
  command(OUT_CMD_ADD_SIBLING);
  auto seen = watcher.Seen();
  ASSERT_EQ(2u, seen.size());
  for (const auto &s : seen) EXPECT_EQ(outtest::resourceString(99), s.text);
  EXPECT_EQ(4u, outCountDirectChildren(doc_->root));
  EXPECT_TRUE(g_rec.edits.empty());
  // Below a dimension the limit does not apply.
  command(OUT_CMD_ADD_CHILD);
  EXPECT_EQ(1u, g_rec.edits.size());
}

TEST_F(OutlineCommands, KeysMoveTheCurrentMemberAndBeepAtTheEnds) {
  for (int i = 0; i < 200; i++) addTestMember(member("West"), ("W" + std::to_string(i)).c_str());
  outRefreshDrawWindow(draw_);
  MoveWindow(draw_, 0, 0, 300, 200, TRUE);
  settle();
  OutlineEditorState *s = doc_->editor;
  const int visible = outVisibleRows(draw_);
  ASSERT_GT(visible, 2);
  const int maxTop = s->rowCount - visible;

  command(OUT_CMD_END);
  EXPECT_EQ("W199", current());
  EXPECT_EQ(maxTop, s->display.topRow);
  // Page down on the last page keeps the top row and takes the page's first row.
  command(OUT_CMD_PAGE_DOWN);
  EXPECT_EQ(maxTop, s->display.topRow);
  EXPECT_EQ(s->display.rows[0], doc_->selection->member);
  command(OUT_CMD_PAGE_UP);
  EXPECT_EQ(maxTop - visible, s->display.topRow);
  EXPECT_EQ(s->display.rows[0], doc_->selection->member);

  command(OUT_CMD_HOME);
  EXPECT_EQ(0, s->display.topRow);
  EXPECT_EQ(doc_->root, doc_->selection->member);
  command(OUT_CMD_LINE_UP);
  EXPECT_EQ(1, g_rec.beeps);
  EXPECT_EQ(doc_->root, doc_->selection->member);
  command(OUT_CMD_LINE_DOWN);
  command(OUT_CMD_LINE_DOWN);
  EXPECT_EQ("Profit", current());
  command(OUT_CMD_LINE_UP);
  EXPECT_EQ("Measures", current());
  // Two selected: neither way moves.
  select({"Sales", "Cost"});
  command(OUT_CMD_LINE_DOWN);
  EXPECT_EQ(2, g_rec.beeps);
  EXPECT_EQ(2u, outCountSelection(doc_));
}

TEST_F(OutlineCommands, ShowAndHideDescendants) {
  select({"Market"});
  command(OUT_CMD_COLLAPSE);
  EXPECT_EQ(OUT_EXPAND_COLLAPSED, member("Market")->expandState);
  EXPECT_EQ(OUT_EXPAND_COLLAPSED, member("East")->expandState);
  EXPECT_LT(rowOf(member("West")), 0);
  command(OUT_CMD_EXPAND_CHILDREN);
  EXPECT_EQ(OUT_EXPAND_EXPANDED, member("Market")->expandState);
  EXPECT_EQ(OUT_EXPAND_COLLAPSED, member("East")->expandState);
  EXPECT_GE(rowOf(member("West")), 0);
  EXPECT_LT(rowOf(member("Kokura")), 0);
  command(OUT_CMD_EXPAND_DESCENDANTS);
  EXPECT_GE(rowOf(member("Kokura")), 0);

  select({"Profit"});
  command(OUT_CMD_COLLAPSE);
  select({"Market"});
  command(OUT_CMD_COLLAPSE);
  command(OUT_CMD_EXPAND_ALL);
  EXPECT_GE(rowOf(member("Sales")), 0);
  EXPECT_GE(rowOf(member("Kokura")), 0);
  EXPECT_EQ(doc_->root, doc_->selection->member);
}

// The real font dialog offers 8 to 18 points only; OK stores the font and the window takes it.
TEST_F(OutlineCommands, FontDialogKeepsToEightToEighteenPoints) {
  std::vector<int> sizes;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog &d) {
    HWND box = GetDlgItem(d.hwnd, 0x472);  // the size box
    int n = (int)SendMessageA(box, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
      char text[16] = "";
      SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      sizes.push_back(atoi(text));
    }
    int at = (int)SendMessageA(box, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("16"));
    SendMessageA(box, CB_SETCURSEL, at, 0);
    SendMessageA(d.hwnd, WM_COMMAND, MAKEWPARAM(0x472, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    PostMessageA(d.hwnd, WM_COMMAND, IDOK, 0);
  });
  // The stored font outlives the test's run: start from a small one whatever it is, and put the
  // stored one back at the end.
  LOGFONTA was = {};
  outReadFontPrefs(doc_, &was);
  struct Restore {
    LOGFONTA font;
    ~Restore() { outWriteFontPrefs(&font); }
  } restore = {was};
  LOGFONTA small = {};
  ASSERT_TRUE(GetObjectA(doc_->editor->font, sizeof small, &small));
  small.lfHeight = -11;
  outApplyEditorFont(draw_, &small);
  settle();
  const int lineBefore = doc_->editor->lineHeight;
  command(OUT_CMD_FONT);
  ASSERT_FALSE(sizes.empty());
  for (int size : sizes) {
    EXPECT_GE(size, 8);
    EXPECT_LE(size, 18);
  }
  LOGFONTA stored = {};
  outReadFontPrefs(doc_, &stored);
  LOGFONTA shown = {};
  ASSERT_TRUE(GetObjectA(doc_->editor->font, sizeof shown, &shown));
  EXPECT_EQ(stored.lfHeight, shown.lfHeight);
  EXPECT_STREQ(stored.lfFaceName, shown.lfFaceName);
  EXPECT_GT(doc_->editor->lineHeight, lineBefore);
  EXPECT_EQ(0, doc_->editor->display.topRow);
}

// The dialog opens on the face the window draws with, never a vertical-writing one, even when
// the window was given one; OK without a change leaves the stored font as it was.
TEST_F(OutlineCommands, FontDialogOkWithoutAChangeKeepsTheFont) {
  LOGFONTA was = {};
  outReadFontPrefs(doc_, &was);
  struct Restore {
    LOGFONTA font;
    ~Restore() { outWriteFontPrefs(&font); }
  } restore = {was};
  LOGFONTA vertical = {};
  ASSERT_TRUE(GetObjectA(doc_->editor->font, sizeof vertical, &vertical));
  HDC dc = GetDC(draw_);
  HGDIOBJ old = SelectObject(dc, doc_->editor->font);
  char drawn[LF_FACESIZE] = "";
  GetTextFaceA(dc, LF_FACESIZE, drawn);
  SelectObject(dc, old);
  ReleaseDC(draw_, dc);
  snprintf(vertical.lfFaceName, LF_FACESIZE, "@%s", drawn[0] == '@' ? drawn + 1 : drawn);
  outApplyEditorFont(draw_, &vertical);
  settle();
  LOGFONTA stored = vertical;
  stored.lfHeight = -13;
  ASSERT_EQ(1, outWriteFontPrefs(&stored));

  std::string offered;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog &d) {
    char face[LF_FACESIZE] = "";
    GetDlgItemTextA(d.hwnd, 0x470, face, sizeof face);  // the face box
    offered = face;
    PostMessageA(d.hwnd, WM_COMMAND, IDOK, 0);
  });
  command(OUT_CMD_FONT);
  EXPECT_FALSE(offered.empty());
  EXPECT_NE('@', offered.empty() ? '@' : offered[0]) << offered;
  LOGFONTA after = {};
  outReadFontPrefs(doc_, &after);
  EXPECT_STREQ(stored.lfFaceName, after.lfFaceName);
  EXPECT_EQ(stored.lfHeight, after.lfHeight);
}

// The face list offers no vertical-writing face, and what OK stores and draws is horizontal.
TEST_F(OutlineCommands, FontDialogOffersAndKeepsNoVerticalFace) {
  LOGFONTA was = {};
  outReadFontPrefs(doc_, &was);
  struct Restore {
    LOGFONTA font;
    ~Restore() { outWriteFontPrefs(&font); }
  } restore = {was};
  int faces = 0;
  std::vector<std::string> vertical;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog &d) {
    HWND list = GetDlgItem(d.hwnd, 0x470);
    faces = (int)SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < faces; i++) {
      char face[LF_FACESIZE + 1] = "";
      if (SendMessageA(list, CB_GETLBTEXTLEN, i, 0) <= LF_FACESIZE) SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(face));
      if (face[0] == '@') vertical.push_back(face);
    }
    HWND box = GetDlgItem(d.hwnd, 0x472);
    int at = (int)SendMessageA(box, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("14"));
    SendMessageA(box, CB_SETCURSEL, at, 0);
    SendMessageA(d.hwnd, WM_COMMAND, MAKEWPARAM(0x472, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    PostMessageA(d.hwnd, WM_COMMAND, IDOK, 0);
  });
  command(OUT_CMD_FONT);
  EXPECT_GT(faces, 0);
  EXPECT_TRUE(vertical.empty()) << vertical.size() << " vertical faces, the first " << (vertical.empty() ? "" : vertical[0]);
  LOGFONTA stored = {}, shown = {};
  outReadFontPrefs(doc_, &stored);
  ASSERT_TRUE(GetObjectA(doc_->editor->font, sizeof shown, &shown));
  EXPECT_NE('@', stored.lfFaceName[0]) << stored.lfFaceName;
  EXPECT_NE('@', shown.lfFaceName[0]) << shown.lfFaceName;
}

TEST_F(OutlineCommands, CaseSensitivityAndServerCheckFollowTheirMenuItems) {
  HMENU menu = static_cast<HMENU>(doc_->menu);
  for (uint32_t expected : {1u, 0u}) {
    command(OUT_CMD_CASE_SENSITIVE);
    EXPECT_EQ(expected, doc_->caseSensitive);
    EXPECT_EQ(expected ? MF_CHECKED : 0u, GetMenuState(menu, OUT_CMD_CASE_SENSITIVE, MF_BYCOMMAND) & MF_CHECKED);
  }
  uint32_t was = doc_->serverFormulaCheck;
  command(OUT_CMD_SERVER_FORMULA_CHECK);
  EXPECT_NE(was, doc_->serverFormulaCheck);
  EXPECT_EQ(doc_->serverFormulaCheck ? MF_CHECKED : 0u,
            GetMenuState(menu, OUT_CMD_SERVER_FORMULA_CHECK, MF_BYCOMMAND) & MF_CHECKED);
}

// Find over the disabled frame with nothing selected: Return in the text box reaches the
// dialog through the loop and finds from the root; closing enables the frame again.
TEST_F(OutlineCommands, FindIsModelessOverTheDisabledFrame) {
  outClearSelection(doc_);
  command(OUT_CMD_FIND);
  HWND dlg = outSearchDialogOf(draw_);
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(IsWindowVisible(dlg));
  EXPECT_FALSE(IsWindowEnabled(g_hwndFrame));
  command(OUT_CMD_FIND);
  EXPECT_EQ(dlg, outSearchDialogOf(draw_));
  // The draw window's own procedure takes the dialog's message: nothing is put in front of it.
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(outDrawWndProc), GetWindowLongPtrA(draw_, GWLP_WNDPROC));

  HWND what = GetDlgItem(dlg, OUT_SRCH_FIND_WHAT);
  SetWindowTextA(what, "West");
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(OUT_SRCH_FIND_WHAT, EN_CHANGE), reinterpret_cast<LPARAM>(what));
  SetFocus(what);
  PostMessageA(what, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageA(what, WM_KEYUP, VK_RETURN, 0xC0000001);
  runLoop();
  EXPECT_EQ("West", current());

  PostMessageA(what, WM_KEYDOWN, VK_ESCAPE, 1);
  runLoop();
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_FALSE(outSearchDialogOf(draw_));
  EXPECT_TRUE(IsWindowEnabled(g_hwndFrame));
}

// Closing the editor with its Find dialog open takes the dialog along and gives the frame back.
TEST_F(OutlineCommands, ClosingTheEditorClosesItsFindDialog) {
  command(OUT_CMD_FIND);
  HWND dlg = outSearchDialogOf(draw_);
  ASSERT_TRUE(dlg);
  ASSERT_FALSE(IsWindowEnabled(g_hwndFrame));
  qortest::DialogWatcher watcher;
  watcher.ThenPress(IDNO);
  PostMessageA(editor_, WM_CLOSE, 0, 0);
  settle();
  EXPECT_FALSE(IsWindow(editor_));
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_TRUE(IsWindowEnabled(g_hwndFrame));
}

TEST_F(OutlineCommands, ReplaceRenamesTheMemberFindNextFound) {
  command(OUT_CMD_REPLACE);
  HWND dlg = outSearchDialogOf(draw_);
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(IsWindowVisible(dlg));
  EXPECT_FALSE(IsWindowEnabled(g_hwndFrame));
  // The end of the outline's question answered No without a box.
  outUseRecordingSearchHooks();
  SetWindowTextA(GetDlgItem(dlg, OUT_SRCH_FIND_WHAT), "Koku");
  SetWindowTextA(GetDlgItem(dlg, OUT_SRCH_REPLACE_WITH), "Kashiwa");
  qortest::ClickButton(dlg, IDOK);
  runLoop();
  ASSERT_EQ("Kokura", current());
  // With the selection control-clicked away, Replace starts from the root: it finds the
  // match again, then replaces it.
  outClearSelection(doc_);
  qortest::ClickButton(dlg, OUT_SRCH_REPLACE);
  runLoop();
  ASSERT_EQ("Kokura", current());
  qortest::ClickButton(dlg, OUT_SRCH_REPLACE);
  runLoop();
  EXPECT_TRUE(member("Kashiwara"));
  EXPECT_FALSE(member("Kokura"));
  qortest::ClickButton(dlg, IDCANCEL);
  runLoop();
  EXPECT_TRUE(IsWindowEnabled(g_hwndFrame));
}

TEST_F(OutlineCommands, FormulaRequestOpensOneEditorPerMember) {
  OutlineMember *sales = member("Sales");
  outSetText(&sales->formula, "Sales = Cost * 2;");
  doc_->caseSensitive = 1;
  select({"Sales"});
  command(OUT_CMD_FORMULA);
  ASSERT_EQ(1, g_rec.formulaOpens);
  EXPECT_EQ("Sales", g_rec.formulaName);
  EXPECT_EQ("Sales = Cost * 2;", g_rec.formulaText);
  EXPECT_EQ(1u, g_rec.formulaCase);
  EXPECT_EQ(g_rec.formulaWindow, sales->formulaEditor);

  // Asked again while it is minimised: the same window comes back restored.
  ShowWindow(g_rec.formulaWindow, SW_MINIMIZE);
  settle();
  command(OUT_CMD_FORMULA);
  EXPECT_EQ(1, g_rec.formulaOpens);
  EXPECT_FALSE(IsIconic(g_rec.formulaWindow));

  // A refused open leaves the field empty, and the next request tries again.
  g_rec.formulaResult = 9;
  select({"Cost"});
  command(OUT_CMD_FORMULA);
  command(OUT_CMD_FORMULA);
  EXPECT_EQ(3, g_rec.formulaOpens);
  EXPECT_EQ(nullptr, member("Cost")->formulaEditor);
  EXPECT_EQ("", g_rec.formulaText);
}

}  // namespace
