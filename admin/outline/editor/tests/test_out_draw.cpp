// The outline editor's draw window under Wine: the page fills a tall window, scrolling keeps
// the page equal to a walk from the root, go-to scrolls a far member into view and makes it
// the only selected one, and the editor's repaint and go-to hooks reach the window.
#include <string.h>

#include <string>
#include <vector>

#include "adm_limtext.h"
#include "objects_fixture.h"
#include "out_confirm.h"
#include "out_display.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_open.h"
#include "out_prefs.h"
#include "out_prefs_win.h"
#include "out_presave.h"
#include "out_verify.h"
#include "out_verify_win.h"
#include "out_store_editor.h"
#include "out_win_test.h"
#include "wembrick_ids.h"

namespace {

using namespace objtest;

const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
)";

class OutlineDraw : public ConsoleOnStore {
 protected:
  const char *fixture() const override { return kStore; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    outOpenApi() = outOpenDefaults();
    outEntryApi() = outEntryDefaults();
    outUseRecordingEditorHooks();
    outtest::openBrewsEditor(&editor_, &doc_, &draw_);
    if (HasFatalFailure()) return;
    // The questions are on by default; a test that wants one turns it on with a watcher.
    for (uint32_t &option : doc_->confirmOptions) option = 0;
  }
  void TearDown() override {
    if (IsWindow(editor_)) {
      // An edited outline asks whether to save it.
      qortest::DialogWatcher watcher;
      watcher.ThenPress(IDNO);
      PostMessageA(editor_, WM_CLOSE, 0, 0);
      settle();
    }
    outOpenApi() = outOpenDefaults();
    ConsoleOnStore::TearDown();
  }

  // Dimensions D0..D(dims-1) with `children` children each, all expanded.
  void grow(int dims, int children) {
    for (int d = dims - 1; d >= 0; d--) {
      OutlineMember *dim = outNewMember(0);
      outSetText(&dim->name, ("D" + std::to_string(d)).c_str());
      outAddFirstChild(doc_->root, dim);
      for (int c = children - 1; c >= 0; c--) {
        OutlineMember *m = outNewMember(0);
        outSetText(&m->name, ("D" + std::to_string(d) + "_" + std::to_string(c)).c_str());
        outAddFirstChild(dim, m);
      }
    }
    outRefreshDrawWindow(draw_);
    settle();
  }
  void resizeDraw(int width, int height) {
    MoveWindow(draw_, 0, 0, width, height, TRUE);
    settle();
  }
  OutlineMember *atRow(uint32_t row) {
    OutlineMember *m = doc_->root;
    for (uint32_t i = 1; m && i < row; i++) m = outDisplayNext(m);
    return m;
  }
  // The page equals the walk from the root at the top row.
  void expectPageFromRoot() {
    const OutlineDisplay &d = doc_->editor->display;
    ASSERT_GT(d.rowCount, 0u);
    OutlineMember *m = atRow((uint32_t)d.topRow + 1);
    for (uint32_t i = 0; i < d.rowCount; i++, m = outDisplayNext(m)) ASSERT_EQ(m, d.rows[i]) << i;
    EXPECT_EQ(d.topRow, GetScrollPos(draw_, SB_VERT));
  }

  // Naming in place.
  HWND box() const { return doc_->editor->editBox; }
  bool boxOpen() const { return doc_->editMode == 3 && IsWindowVisible(box()); }
  void rightClick(int row) {
    SendMessageA(draw_, WM_RBUTTONDOWN, 0, MAKELPARAM(40, row * doc_->editor->lineHeight + 2));
    settle();
  }
  void enter(const char *text) {
    SetWindowTextA(box(), text);
    SendMessageA(box(), WM_CHAR, VK_RETURN, 0);
    settle();
  }
  // A new unnamed member as the first child of parent, current, with the box open on it.
  OutlineMember *beginNewChild(OutlineMember *parent) {
    OutlineMember *m = outNewMember(parent->generation + 1);
    outAddFirstChild(parent, m);
    outRefreshDrawWindow(draw_);
    outGoToMember(draw_, m, 1);
    doc_->editor->editKind = OUT_EDIT_NEW_CHILD;
    outBeginInPlaceEdit(draw_, m);
    return m;
  }

  HWND editor_ = nullptr, draw_ = nullptr;
  OutlineDocument *doc_ = nullptr;
};

// A window 200 lines tall shows all its rows, not the first 128.
TEST_F(OutlineDraw, PageHoldsEveryRowOfATallWindow) {
  grow(3, 300);
  resizeDraw(600, 200 * doc_->editor->lineHeight);
  RedrawWindow(draw_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  OutlineEditorState *s = doc_->editor;
  int visible = outVisibleRows(draw_);
  ASSERT_GT(visible, 128);
  EXPECT_EQ((uint32_t)visible + 1, s->display.rowCount);
  expectPageFromRoot();
  EXPECT_EQ(904, s->rowCount);
}

TEST_F(OutlineDraw, ScrollingKeepsThePageOnTheWalk) {
  grow(4, 250);
  resizeDraw(400, 300);
  const int visible = outVisibleRows(draw_);
  ASSERT_GT(visible, 2);
  const int maxTop = doc_->editor->rowCount - visible;
  struct Step {
    WPARAM code;
    int expectTop;
  } steps[] = {{SB_LINEDOWN, 1},  {SB_LINEDOWN, 2},      {SB_PAGEDOWN, 2 + visible}, {SB_LINEUP, 1 + visible},
               {SB_PAGEUP, 1},    {SB_PAGEUP, 0},        {SB_LINEUP, 0},             {SB_BOTTOM, maxTop},
               {SB_LINEDOWN, maxTop}, {SB_PAGEUP, maxTop - visible}, {SB_TOP, 0}};
  for (const Step &st : steps) {
    SCOPED_TRACE(st.expectTop);
    SendMessageA(draw_, WM_VSCROLL, st.code, 0);
    RedrawWindow(draw_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(st.expectTop, doc_->editor->display.topRow);
    expectPageFromRoot();
  }
}

TEST_F(OutlineDraw, GoToScrollsAFarMemberIntoViewAndSelectsItAlone) {
  grow(3, 400);
  resizeDraw(400, 300);
  OutlineMember *first = doc_->root->firstChild;
  outAddToSelection(doc_, first);
  OutlineMember *distant = atRow(700);
  ASSERT_TRUE(distant);
  outGoToMember(draw_, distant, 1);
  settle();
  const OutlineDisplay &d = doc_->editor->display;
  int at = outPageIndexOf(&d, distant);
  ASSERT_GE(at, 0);
  EXPECT_LT(at, outVisibleRows(draw_));
  EXPECT_EQ(1u, outCountSelection(doc_));
  EXPECT_TRUE(outIsSelected(doc_, distant));
  expectPageFromRoot();
  // Mode 2 keeps the selection; a member on the page does not scroll.
  int top = d.topRow;
  outGoToMember(draw_, d.rows[0], 2);
  EXPECT_EQ(top, d.topRow);
  EXPECT_EQ(2u, outCountSelection(doc_));
  // Back up to the first dimension, then a member under a collapsed one: not shown, nothing.
  outGoToMember(draw_, first, 1);
  EXPECT_GE(outPageIndexOf(&d, first), 0);
  first->expandState = OUT_EXPAND_COLLAPSED;
  outRefreshDrawWindow(draw_);
  outGoToMember(draw_, first->firstChild, 1);
  EXPECT_EQ(0u, outCountSelection(doc_));
  // The posted message does the same as mode 1.
  SendMessageA(draw_, OUTM_GOTOMEMBER, 0, reinterpret_cast<LPARAM>(distant));
  EXPECT_TRUE(outIsSelected(doc_, distant));
  EXPECT_GE(outPageIndexOf(&d, distant), 0);
}

// A click picks the row under it from the page, also after scrolling.
TEST_F(OutlineDraw, ClickSelectsTheRowOfThePage) {
  grow(2, 100);
  resizeDraw(400, 300);
  SendMessageA(draw_, WM_VSCROLL, SB_PAGEDOWN, 0);
  RedrawWindow(draw_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const OutlineEditorState *s = doc_->editor;
  const int y = 3 * s->lineHeight + 2;
  SendMessageA(draw_, WM_LBUTTONDOWN, 0, MAKELPARAM(40, y));
  SendMessageA(draw_, WM_LBUTTONUP, 0, MAKELPARAM(40, y));
  ASSERT_EQ(1u, outCountSelection(doc_));
  EXPECT_EQ(atRow((uint32_t)s->display.topRow + 4), doc_->selection->member);
}

std::string selectionText(OutlineDocument *doc) {
  std::string s;
  for (MemberRef *e = doc->selection; e; e = e->next) s += std::string(s.empty() ? "" : ",") + e->member->name;
  return s;
}

// Control-click adds, or on a selected member deselects at button-up; shift-click selects the
// shown range from the anchor in display order, either way round; control and shift together
// do nothing.
TEST_F(OutlineDraw, ControlAndShiftClicks) {
  grow(2, 3);  // rows: root, D0, D0_0..D0_2, D1, D1_0..D1_2
  resizeDraw(400, 300);
  const int L = doc_->editor->lineHeight;
  auto down = [&](int row, WPARAM keys) { SendMessageA(draw_, WM_LBUTTONDOWN, keys, MAKELPARAM(40, row * L + 2)); };
  auto up = [&](int row) { SendMessageA(draw_, WM_LBUTTONUP, 0, MAKELPARAM(40, row * L + 2)); };
  auto click = [&](int row, WPARAM keys) {
    down(row, keys);
    up(row);
  };
  click(2, 0);
  EXPECT_EQ("D0_0", selectionText(doc_));
  click(4, MK_CONTROL);
  EXPECT_EQ("D0_0,D0_2", selectionText(doc_));
  down(2, MK_CONTROL);
  EXPECT_EQ(1u, doc_->editMode);
  EXPECT_EQ("D0_0,D0_2", selectionText(doc_)) << "still selected until the button comes up";
  up(2);
  EXPECT_EQ("D0_2", selectionText(doc_));
  EXPECT_EQ(0u, doc_->editMode);
  click(6, MK_SHIFT);  // anchor D0_2 down to D1_0
  EXPECT_EQ("D0_2,D1,D1_0", selectionText(doc_));
  click(1, MK_SHIFT);  // anchor D1_0 up to D0: display order
  EXPECT_EQ("D0,D0_0,D0_1,D0_2,D1,D1_0", selectionText(doc_));
  click(3, MK_SHIFT | MK_CONTROL);
  EXPECT_EQ("D0,D0_0,D0_1,D0_2,D1,D1_0", selectionText(doc_));
  click(20, 0);
  EXPECT_EQ("D0,D0_0,D0_1,D0_2,D1,D1_0", selectionText(doc_)) << "a click beyond the page";
  EXPECT_EQ(nullptr, GetCapture());
}

// Double-click collapses an expanded member with its whole subtree and opens a collapsed one
// by one level; the row count follows without losing the page.
TEST_F(OutlineDraw, DoubleClickCollapsesSubtreeAndExpandsOneLevel) {
  grow(2, 3);
  OutlineMember *d0 = doc_->root->firstChild, *inner = d0->firstChild;
  OutlineMember *leaf = outNewMember(0);
  outSetText(&leaf->name, "L");
  outAddFirstChild(inner, leaf);
  outRefreshDrawWindow(draw_);
  resizeDraw(400, 300);
  ASSERT_EQ(10, doc_->editor->rowCount);
  const int L = doc_->editor->lineHeight;
  SendMessageA(draw_, WM_LBUTTONDOWN, 0, MAKELPARAM(40, L + 2));
  SendMessageA(draw_, WM_LBUTTONUP, 0, MAKELPARAM(40, L + 2));
  SendMessageA(draw_, WM_LBUTTONDBLCLK, 0, MAKELPARAM(40, L + 2));
  EXPECT_EQ(OUT_EXPAND_COLLAPSED, d0->expandState);
  EXPECT_EQ(OUT_EXPAND_COLLAPSED, inner->expandState);
  EXPECT_EQ(6, doc_->editor->rowCount);
  RedrawWindow(draw_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  expectPageFromRoot();
  SendMessageA(draw_, WM_LBUTTONDBLCLK, 0, MAKELPARAM(40, L + 2));
  EXPECT_EQ(OUT_EXPAND_EXPANDED, d0->expandState);
  EXPECT_EQ(OUT_EXPAND_COLLAPSED, inner->expandState);
  EXPECT_EQ(9, doc_->editor->rowCount);
  EXPECT_EQ(9u, outCountShownRows(doc_->root));
  RedrawWindow(draw_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  expectPageFromRoot();
  // With control held, nothing.
  SendMessageA(draw_, WM_LBUTTONDBLCLK, MK_CONTROL, MAKELPARAM(40, L + 2));
  EXPECT_EQ(OUT_EXPAND_EXPANDED, d0->expandState);
}

std::string lastChange(OutlineDocument *doc) {
  OutlineChange *c = outLastChange(doc);
  if (!c) return "";
  std::string s = std::to_string(c->kind);
  for (uint32_t i = 0; i < outChangeNameCount(c->kind); i++) s += std::string(",") + (c->names[i] ? c->names[i] : "-");
  return s;
}

// Naming in place: a typed letter becomes the whole new name; Return renames with its log
// record, undo record and modification; `"`, a space and the root beep.
TEST_F(OutlineDraw, RenameInPlace) {
  grow(1, 2);  // rows: root, D0, D0_0, D0_1
  resizeDraw(400, 300);
  doc_->changeTracking = 1;
  OutlineMember *m = doc_->root->firstChild->firstChild;
  outGoToMember(draw_, m, 1);
  for (WPARAM ch : {WPARAM('"'), WPARAM(' ')}) {
    SendMessageA(draw_, WM_CHAR, ch, 0);
    EXPECT_EQ(0u, doc_->editMode) << (char)ch;
  }
  SendMessageA(draw_, WM_CHAR, 'X', 0);
  settle();
  ASSERT_TRUE(boxOpen());
  EXPECT_EQ(GetFocus(), box());
  EXPECT_EQ("X", qortest::GetText(box()));
  enter("  Renamed ");
  EXPECT_FALSE(boxOpen());
  EXPECT_EQ(0u, doc_->editMode);
  EXPECT_EQ(GetFocus(), draw_);
  EXPECT_STREQ("Renamed", m->name);
  EXPECT_EQ(OUT_UNDO_RENAME, doc_->undo.kind);
  EXPECT_EQ(std::to_string(OUT_CHANGE_RENAME) + ",Renamed,D0_0", lastChange(doc_));
  EXPECT_NE(0u, outGetModified(editor_) & OUT_MODIFIED_PROPERTY);
  outUndo(doc_);
  EXPECT_STREQ("D0_0", m->name);

  // The root: right-click beeps and opens nothing.
  rightClick(0);
  EXPECT_EQ(0u, doc_->editMode);
  EXPECT_EQ(doc_->root, doc_->selection->member);
}

// A member name holds 80 characters, double-byte ones too: typed or pasted in the box, 80
// kanji are taken whole and saved whole; one character more is refused, never cut.
TEST_F(OutlineDraw, EightyDoubleByteCharactersInTheNameBox) {
  grow(1, 2);
  resizeDraw(400, 300);
  std::string name80, other80;
  for (int i = 0; i < 80; i++) name80 += "\x97\x5C";   // 予
  for (int i = 0; i < 80; i++) other80 += "\x95\x5C";  // 表
  OutlineMember *m = doc_->root->firstChild->firstChild;
  for (qortest::TextRoad road : {qortest::TextRoad::Typed, qortest::TextRoad::PasteMessage,
                                 qortest::TextRoad::CtrlV, qortest::TextRoad::ShiftInsert}) {
    SCOPED_TRACE(qortest::TextRoadName(road));
    const std::string &wanted = road == qortest::TextRoad::PasteMessage || road == qortest::TextRoad::ShiftInsert ? other80 : name80;
    outGoToMember(draw_, m, 1);
    SendMessageA(draw_, WM_CHAR, 'X', 0);
    settle();
    ASSERT_TRUE(boxOpen());
    SendMessageA(box(), EM_SETSEL, 0, -1);
    qortest::EnterText(box(), wanted, road);
    EXPECT_EQ(wanted, qortest::GetText(box()));
    qortest::EnterText(box(), "\x8E\x5A", road);
    EXPECT_EQ(wanted, qortest::GetText(box())) << "the 81st character is refused";
    SendMessageA(box(), WM_CHAR, VK_RETURN, 0);
    settle();
    EXPECT_FALSE(boxOpen());
    EXPECT_STREQ(wanted.c_str(), m->name);
  }
  {
    // A text the program sets over the limit is refused whole; one shown whole as a stored
    // value is no name at Return: the message says so, the box stays open with the text whole
    // and the name keeps its value.
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDOK);
    outGoToMember(draw_, m, 1);
    SendMessageA(draw_, WM_CHAR, 'X', 0);
    settle();
    ASSERT_TRUE(boxOpen());
    const std::string over = name80 + "\x8E\x5A";
    SetWindowTextA(box(), over.c_str());
    EXPECT_EQ("X", qortest::GetText(box()));
    admSetStoredText(box(), over.c_str());
    SendMessageA(box(), WM_CHAR, VK_RETURN, 0);
    settle();
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ(outtest::resourceString(OUT_STR_NAME_INVALID), watcher.Seen()[0].text);
    EXPECT_TRUE(boxOpen());
    EXPECT_EQ(over, qortest::GetText(box()));
    EXPECT_STREQ(other80.c_str(), m->name);
    SendMessageA(box(), WM_CHAR, VK_ESCAPE, 0);
    settle();
  }
  // An alias of 80 kanji as the member sheet stores it goes to the file and back whole too.
  std::string alias80;
  for (int i = 0; i < 80; i++) alias80 += "\x83\x5C";  // ソ
  ASSERT_EQ(OUT_OK, outSetMemberAlias(m, 0, alias80.c_str()));
  const std::string path = root_ + "client\\Eighty.otl";
  ASSERT_EQ(0, outWriteOutlineFile(doc_, doc_->root, path.c_str()));
  OutlineDocument *read = nullptr;
  OutlineMember *root = nullptr;
  uint32_t caseFlag = 0, tables = 0;
  ASSERT_EQ(0, outReadOutlineFile(&read, path.c_str(), &root, &caseFlag, &tables, nullptr, 0));
  ASSERT_NE(nullptr, root);
  OutlineMember *back = outFindMemberByName(root, other80.c_str(), 0);
  ASSERT_NE(nullptr, back) << "saved and read back whole";
  EXPECT_STREQ(alias80.c_str(), back->aliases[0].alias) << "the alias saved and read back whole";
  outFreeMemberTree(root, read->aliasTables.count);
  outFreeOutlineDocument(read);
}

// With the rename question on: the same name asks nothing and logs nothing, a new name is
// asked and No keeps the old one, Escape keeps it too.
TEST_F(OutlineDraw, RenameQuestion) {
  grow(1, 2);
  resizeDraw(400, 300);
  doc_->changeTracking = 1;
  doc_->confirmOptions[0] = 1;
  OutlineMember *m = doc_->root->firstChild->firstChild;
  const uint32_t before = outCountChanges(doc_);
  {
    qortest::DialogWatcher watcher;
    rightClick(2);
    ASSERT_TRUE(boxOpen());
    EXPECT_EQ("D0_0", qortest::GetText(box()));
    enter("D0_0");
    EXPECT_TRUE(watcher.Seen().empty());
  }
  EXPECT_EQ(before, outCountChanges(doc_));
  EXPECT_FALSE(boxOpen());
  {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDNO);
    rightClick(2);
    enter("Other");
    EXPECT_EQ(1u, watcher.Seen().size());
  }
  EXPECT_FALSE(boxOpen());
  EXPECT_STREQ("D0_0", m->name);
  EXPECT_EQ(before, outCountChanges(doc_));
  rightClick(2);
  SetWindowTextA(box(), "Dropped");
  SendMessageA(box(), WM_CHAR, VK_ESCAPE, 0);
  settle();
  EXPECT_FALSE(boxOpen());
  EXPECT_STREQ("D0_0", m->name);
}

// A refused name shows its message and keeps the box open with the name unchanged, whether
// Return or a click elsewhere commits it; a name in use differing only in case is refused
// too while names are case-insensitive.
TEST_F(OutlineDraw, RefusedNameKeepsTheBoxOpen) {
  grow(1, 2);
  resizeDraw(400, 300);
  OutlineMember *m = doc_->root->firstChild->firstChild;
  const int L = doc_->editor->lineHeight;
  const char *refused[] = {"D0_1", "d0_1", "D0", "Bad\"Name", "#Missing", "   "};
  for (const char *name : refused) {
    SCOPED_TRACE(name);
    rightClick(2);
    ASSERT_TRUE(boxOpen());
    {
      qortest::DialogWatcher watcher;
      watcher.ThenPress(IDOK);
      enter(name);
      EXPECT_EQ(1u, watcher.Seen().size());
    }
    EXPECT_TRUE(boxOpen());
    EXPECT_EQ(GetFocus(), box());
    EXPECT_STREQ("D0_0", m->name);
    {
      qortest::DialogWatcher watcher;
      watcher.ThenPress(IDOK);
      SendMessageA(draw_, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 3 * L + 2));
      SendMessageA(draw_, WM_LBUTTONUP, 0, MAKELPARAM(40, 3 * L + 2));
      settle();
      EXPECT_EQ(1u, watcher.Seen().size());
    }
    EXPECT_TRUE(boxOpen());
    EXPECT_EQ(m, doc_->selection->member) << "the click selected nothing";
    SendMessageA(box(), WM_CHAR, VK_ESCAPE, 0);
    settle();
    EXPECT_FALSE(boxOpen());
  }
  // A valid name committed by a click elsewhere: renamed, and the clicked row is current.
  rightClick(2);
  SetWindowTextA(box(), "Fine");
  SendMessageA(draw_, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 3 * L + 2));
  SendMessageA(draw_, WM_LBUTTONUP, 0, MAKELPARAM(40, 3 * L + 2));
  settle();
  EXPECT_FALSE(boxOpen());
  EXPECT_STREQ("Fine", m->name);
  EXPECT_STREQ("D0_1", doc_->selection->member->name);
}

// A numeric attribute leaf takes its name in the normal number form.
TEST_F(OutlineDraw, NumericAttributeLeafNameIsNormalised) {
  grow(1, 2);
  resizeDraw(400, 300);
  OutlineMember *dim = doc_->root->firstChild;
  dim->dimensionType = OUT_DIM_ATTRIBUTE;
  dim->attributeType = OUT_ATTR_NUMERIC;
  rightClick(2);
  enter("007.50");
  EXPECT_FALSE(boxOpen());
  EXPECT_STREQ("7.5", dim->firstChild->name);
}

// Naming a new member: Return names it with an add record and asks for the next sibling;
// Escape, or Return on an empty box, takes it out again and the member before it (or its
// parent) becomes current.
TEST_F(OutlineDraw, NamingANewMember) {
  grow(1, 2);
  resizeDraw(400, 300);
  doc_->changeTracking = 1;
  OutlineMember *d0 = doc_->root->firstChild;
  OutlineMember *m = beginNewChild(d0);
  ASSERT_TRUE(boxOpen());
  SetWindowTextA(box(), "Fresh");
  SendMessageA(draw_, OUTM_ENDEDIT, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, draw_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ((WPARAM)OUT_CMD_ADD_SIBLING, msg.wParam);
  EXPECT_FALSE(boxOpen());
  EXPECT_STREQ("Fresh", m->name);
  EXPECT_EQ(OUT_UNDO_ADD, doc_->undo.kind);
  EXPECT_EQ(std::to_string(OUT_CHANGE_ADD), lastChange(doc_).substr(0, 1));
  EXPECT_EQ((uint32_t)OUT_MODIFIED_STRUCTURE, outGetModified(editor_) & OUT_MODIFIED_STRUCTURE);
  EXPECT_EQ(4, doc_->editor->rowCount - 1);

  struct Case {
    const char *text;
    WPARAM key;
  } cases[] = {{"Gone", VK_ESCAPE}, {"", VK_RETURN}, {"  ", VK_RETURN}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    OutlineMember *extra = beginNewChild(d0);
    ASSERT_TRUE(boxOpen());
    SetWindowTextA(box(), c.text);
    SendMessageA(box(), WM_CHAR, c.key, 0);
    settle();
    EXPECT_FALSE(boxOpen());
    EXPECT_EQ(m, d0->firstChild);
    EXPECT_EQ(4, doc_->editor->rowCount - 1);
    EXPECT_EQ(d0, doc_->selection->member);
    EXPECT_EQ(1u, outCountSelection(doc_));
    (void)extra;
  }
}

// Dragging: press on a row, move, release; every move goes through the real handlers.
struct Drag {
  HWND draw;
  int lineHeight;
  void press(int row, int x = 40, WPARAM keys = 0) {
    SendMessageA(draw, WM_LBUTTONDOWN, keys, MAKELPARAM(x, row * lineHeight + 2));
  }
  void move(int x, int y) { SendMessageA(draw, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
  void release(int x, int y) {
    SendMessageA(draw, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    settle();
  }
};

std::string placeOf(const OutlineMember *m) {
  return std::string(m->parent ? m->parent->name : "-") + "/" + (m->previousSibling ? m->previousSibling->name : "-");
}

// A drag starts beyond 4 pixels on a selection in one dimension at one generation; a drop on
// the bitmap (or left of it) moves the selection after the target, on the name or on the root
// under it; a drop on a selected member moves nothing.
TEST_F(OutlineDraw, DragAndDrop) {
  grow(2, 3);  // rows: root, D0, D0_0..D0_2, D1, D1_0..D1_2
  resizeDraw(500, 300);
  const OutlineEditorState *s = doc_->editor;
  Drag drag = {draw_, s->lineHeight};
  const int L = s->lineHeight, I = s->indentWidth, B = s->bitmapWidth;
  const int gen3Bitmap = 2 * I + 1, gen3Name = 2 * I + B + 8;

  // Not dragging: 4 pixels, two dimensions, two generations, the root.
  struct NoDrag {
    const char *what;
    int first, second;  // rows selected (second with control, -1 none)
    int dx, dy;
  } noDrags[] = {{"4 pixels", 2, -1, 4, -4}, {"two dimensions", 2, 6, 30, 30},
                 {"two generations", 2, 1, 30, 30}, {"the root", 0, -1, 30, 30}};
  for (const NoDrag &c : noDrags) {
    SCOPED_TRACE(c.what);
    // The press that drags is the last one: a control-click adds the second member.
    drag.press(c.first);
    int row = c.first;
    if (c.second >= 0) {
      drag.release(40, c.first * L + 2);
      drag.press(c.second, 40, MK_CONTROL);
      row = c.second;
    }
    drag.move(40 + c.dx, row * L + 2 + c.dy);
    EXPECT_NE(2u, doc_->editMode);
    drag.release(40 + c.dx, row * L + 2 + c.dy);
    EXPECT_EQ("D0/-", placeOf(doc_->root->firstChild->firstChild)) << "nothing moved";
  }

  struct Drop {
    const char *what;
    int targetRow, x;
    const char *place;  // where D0_0 ends up
  } drops[] = {{"bitmap: after", 7, gen3Bitmap, "D1/D1_1"},
               {"left of the bitmap: after", 7, 5, "D1/D1_1"},
               {"name: first child", 7, gen3Name, "D1_1/-"},
               {"root: first child", 0, 2, "R/-"},
               {"selected member: nothing", 2, gen3Name, "D0/-"}};
  OutlineMember *moved = doc_->root->firstChild->firstChild;
  outSetText(&doc_->root->name, "R");
  for (const Drop &c : drops) {
    SCOPED_TRACE(c.what);
    drag.press(2);
    drag.move(40, 2 * L + 10);
    EXPECT_EQ(2u, doc_->editMode);
    drag.move(c.x, c.targetRow * L + 3);
    EXPECT_EQ(c.targetRow == 2 ? nullptr : s->display.rows[c.targetRow], s->dropTarget == moved ? nullptr : s->dropTarget);
    drag.release(c.x, c.targetRow * L + 3);
    EXPECT_EQ(0u, doc_->editMode);
    EXPECT_EQ(nullptr, s->dropTarget);
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ(c.place, placeOf(moved));
    if (std::string(c.place) != "D0/-") {
      EXPECT_EQ(OUT_UNDO_MOVE, doc_->undo.kind);
      outUndo(doc_);
      outRefreshDrawWindow(draw_);
      settle();
      ASSERT_EQ("D0/-", placeOf(moved));
    }
  }
}

// With the move question on: a selection carrying associations is asked the association
// question when it leaves its dimension and the ordinary one within it; No moves nothing.
TEST_F(OutlineDraw, DropAsksTheAssociationQuestionOnlyAcrossDimensions) {
  grow(2, 3);
  resizeDraw(500, 300);
  doc_->confirmOptions[3] = 1;
  const OutlineEditorState *s = doc_->editor;
  Drag drag = {draw_, s->lineHeight};
  const int L = s->lineHeight, nameX = 2 * s->indentWidth + s->bitmapWidth + 8;
  OutlineMember *moved = doc_->root->firstChild->firstChild;
  struct Case {
    bool associations;
    int targetRow;
    int text;
  } cases[] = {{true, 7, 401}, {true, 4, 39}, {false, 7, 39}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.targetRow);
    moved->attributeRole = c.associations ? OUT_ROLE_BASE : OUT_ROLE_NONE;
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDNO);
    drag.press(2);
    drag.move(40, 2 * L + 10);
    drag.release(nameX, c.targetRow * L + 3);
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ(outtest::resourceString(c.text), watcher.Seen()[0].text);
    EXPECT_EQ("D0/-", placeOf(moved));
  }
  moved->attributeRole = OUT_ROLE_NONE;
}

// Dragging out of the window scrolls one row per tick until the cursor comes back.
TEST_F(OutlineDraw, DragOutsideScrollsOneRowPerTick) {
  grow(2, 100);
  resizeDraw(400, 300);
  const OutlineEditorState *s = doc_->editor;
  Drag drag = {draw_, s->lineHeight};
  SendMessageA(draw_, WM_VSCROLL, SB_PAGEDOWN, 0);
  RedrawWindow(draw_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const int top = s->display.topRow;
  ASSERT_GT(top, 3);
  drag.press(2);
  drag.move(40, 2 * s->lineHeight + 12);
  ASSERT_EQ(2u, doc_->editMode);
  POINT above = {40, -20};
  drag.move(above.x, above.y);
  EXPECT_EQ(1u, s->autoScroll);
  ClientToScreen(draw_, &above);
  SetCursorPos(above.x, above.y);
  for (int tick = 1; tick <= 3; tick++) {
    SendMessageA(draw_, WM_TIMER, 1, 0);
    EXPECT_EQ(top - tick, s->display.topRow);
  }
  POINT inside = {40, 40};
  ClientToScreen(draw_, &inside);
  SetCursorPos(inside.x, inside.y);
  SendMessageA(draw_, WM_TIMER, 1, 0);
  EXPECT_EQ(top - 3, s->display.topRow);
  EXPECT_EQ(0u, s->autoScroll);
  drag.release(40, 40);
  EXPECT_EQ(0u, doc_->editMode);
}

UINT topMenuState(OutlineDocument *doc, int position) {
  return GetMenuState(static_cast<HMENU>(doc->menu), position, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED);
}

// While a name is edited the editor's menus are greyed; a toolbar button runs its command
// only while the command's menu item is plainly enabled.
TEST_F(OutlineDraw, MenusAndToolButtonsFollowTheEditBox) {
  grow(1, 2);
  resizeDraw(400, 300);
  ASSERT_TRUE(doc_->menu);
  const int items = GetMenuItemCount(static_cast<HMENU>(doc_->menu));
  ASSERT_GT(items, 2);
  rightClick(2);
  ASSERT_TRUE(boxOpen());
  for (int i = 1; i < items - 1; i++) EXPECT_NE(0u, topMenuState(doc_, i)) << i;
  SendMessageA(box(), WM_CHAR, VK_ESCAPE, 0);
  settle();
  for (int i = 0; i < items; i++) EXPECT_EQ(0u, topMenuState(doc_, i)) << i;

  HMENU menu = static_cast<HMENU>(doc_->menu);
  MSG msg;
  while (PeekMessageA(&msg, draw_, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
  }
  EnableMenuItem(menu, OUT_CMD_DELETE, MF_BYCOMMAND | MF_ENABLED);
  SendMessageA(draw_, OUTM_TOOLBUTTON, 106, 0);
  ASSERT_TRUE(PeekMessageA(&msg, draw_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ((WPARAM)OUT_CMD_DELETE, msg.wParam);
  EnableMenuItem(menu, OUT_CMD_DELETE, MF_BYCOMMAND | MF_GRAYED);
  SendMessageA(draw_, OUTM_TOOLBUTTON, 106, 0);
  EXPECT_FALSE(PeekMessageA(&msg, draw_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EnableMenuItem(menu, OUT_CMD_DELETE, MF_BYCOMMAND | MF_ENABLED);
}

// Verification's order question: Yes moves the attribute dimension after the standard ones,
// No leaves the order.
TEST_F(OutlineDraw, AttributeDimensionsBeforeStandardOnesAreMovedLastOnYes) {
  grow(3, 1);
  OutlineMember *d0 = doc_->root->firstChild;
  d0->dimensionType = OUT_DIM_ATTRIBUTE;
  d0->attributeType = OUT_ATTR_TEXT;
  for (int answer : {IDNO, IDYES}) {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(answer);
    EXPECT_EQ(answer == IDYES ? 1 : 0, outCheckAttrDimOrder(draw_, doc_));
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ(outtest::resourceString(404), watcher.Seen()[0].text);
  }
  EXPECT_STREQ("D1", doc_->root->firstChild->name);
  OutlineMember *last = doc_->root->firstChild;
  while (last->nextSibling) last = last->nextSibling;
  EXPECT_EQ(d0, last);
  qortest::DialogWatcher watcher;
  EXPECT_EQ(0, outCheckAttrDimOrder(draw_, doc_));
  EXPECT_TRUE(watcher.Seen().empty()) << "in order: nothing asked";
}


// The draw window shows the members in the user's editor font, and its rows are that font's
// lines (at least 16 pixels).
TEST_F(OutlineDraw, RowsUseThePreferredFont) {
  LOGFONTA want = {}, have = {};
  outReadFontPrefs(doc_, &want);
  const OutlineEditorState *s = doc_->editor;
  ASSERT_TRUE(GetObjectA(s->font, sizeof have, &have));
  EXPECT_EQ(want.lfHeight, have.lfHeight);
  EXPECT_STREQ(want.lfFaceName, have.lfFaceName);
  EXPECT_EQ(s->font, reinterpret_cast<HFONT>(SendMessageA(s->editBox, WM_GETFONT, 0, 0)));
  HDC dc = GetDC(draw_);
  HGDIOBJ old = SelectObject(dc, s->font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(draw_, dc);
  const int line = tm.tmHeight + tm.tmExternalLeading;
  EXPECT_EQ(line < 16 ? 16 : line, s->lineHeight);
  EXPECT_EQ(5 * tm.tmAveCharWidth, s->indentWidth);
}

// Every view toggle measures the rows again: with comments shown the horizontal range covers
// a long comment, without them it does not, and showing them again brings it back.
TEST_F(OutlineDraw, CommentToggleRemeasuresTheHorizontalRange) {
  grow(1, 2);
  resizeDraw(300, 300);
  const std::string comment(200, 'c');
  OutlineMember *m = doc_->root->firstChild->firstChild;
  outSetText(&m->comment, comment.c_str());
  const UINT toggle = kOutViewPrefs[OUT_VIEW_COMMENTS].menuId;
  const uint32_t was = doc_->viewOptions[OUT_VIEW_COMMENTS];
  HDC dc = GetDC(draw_);
  HGDIOBJ old = SelectObject(dc, doc_->editor->font);
  SIZE size = {};
  GetTextExtentPoint32A(dc, comment.c_str(), (int)comment.size(), &size);
  SelectObject(dc, old);
  ReleaseDC(draw_, dc);
  auto rangePixels = [&] {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE;
    GetScrollInfo(draw_, SB_HORZ, &si);
    return si.nMax * doc_->editor->indentWidth;
  };
  for (uint32_t shown : {0u, 1u, 0u, 1u}) {
    if (doc_->viewOptions[OUT_VIEW_COMMENTS] != shown) outToggleViewOption(draw_, toggle);
    settle();
    SCOPED_TRACE(shown);
    if (shown) EXPECT_GE(rangePixels(), size.cx);
    else EXPECT_LT(rangePixels(), size.cx);
  }
  if (doc_->viewOptions[OUT_VIEW_COMMENTS] != was) outToggleViewOption(draw_, toggle);
}

// A draw window that cannot allocate what it needs is not created, and leaves the document
// alone: its caller still owns it.
TEST_F(OutlineDraw, DrawWindowWithoutMemoryIsNotCreated) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), OUT_DRAW_CLASS, &wc)) << "the class is registered";
  // Each allocation of the creation fails in turn, until one creation goes through.
  for (long fail = 0;; fail++) {
    SCOPED_TRACE(fail);
    OutlineDocument *fresh = outNewOutlineDocument();
    ASSERT_TRUE(fresh);
    outPoolFailAfter(fail);
    HWND draw = CreateWindowExA(0, OUT_DRAW_CLASS, "", WS_CHILD, 0, 0, 10, 10, editor_, nullptr,
                                GetModuleHandleA(nullptr), fresh);
    outPoolFailAfter(-1);
    if (draw) {
      EXPECT_GT(fail, 0) << "the first allocation failed, yet the window was made";
      DestroyWindow(draw);  // the window owns the document it was made with
      break;
    }
    EXPECT_EQ(nullptr, fresh->editor);
    outFreeOutlineDocument(fresh);
    ASSERT_LT(fail, 100);
  }
}

// The open box keeps to its member's row when the window scrolls sideways.
TEST_F(OutlineDraw, RenameBoxFollowsHorizontalScrolling) {
  grow(1, 2);
  outSetText(&doc_->root->firstChild->firstChild->name, std::string(60, 'W').c_str());
  doc_->editor->horizontalMax = -1;
  resizeDraw(200, 300);
  rightClick(2);
  ASSERT_TRUE(boxOpen());
  RECT before, after;
  GetWindowRect(box(), &before);
  SendMessageA(draw_, WM_HSCROLL, SB_LINEDOWN, 0);
  ASSERT_EQ(1, doc_->editor->horizontalPos);
  GetWindowRect(box(), &after);
  EXPECT_EQ(before.left - doc_->editor->indentWidth, after.left);
  SendMessageA(box(), WM_CHAR, VK_ESCAPE, 0);
  settle();
}
}  // namespace
