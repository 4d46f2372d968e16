// The outline editor's draw window under Wine: the page fills a tall window, scrolling keeps
// the page equal to a walk from the root, go-to scrolls a far member into view and makes it
// the only selected one, and the editor's repaint and go-to hooks reach the window.
#include <string.h>

#include <string>
#include <vector>

#include "objects_fixture.h"
#include "out_display.h"
#include "out_edit.h"
#include "out_open.h"
#include "out_presave.h"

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
    auto *r = static_cast<AdmObjectRecord *>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
    memset(r, 0, sizeof *r);
    r->kind = ADM_KIND_OUTLINE;
    strcpy(r->application, "Sample");
    strcpy(r->database, "Basic");
    strcpy(r->object, "Basic");
    ASSERT_EQ(0, outOpenEditor(g_hwndMDIClient, r, &editor_));
    settle();
    doc_ = outGetEditorDocument(editor_);
    ASSERT_TRUE(doc_);
    draw_ = GetDlgItem(editor_, OUT_DRAW_WINDOW_ID);
    ASSERT_TRUE(draw_);
  }
  void TearDown() override {
    if (IsWindow(editor_)) {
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

  HWND editor_ = nullptr, draw_ = nullptr;
  OutlineDocument *doc_ = nullptr;
};

// A window 2,400 pixels tall shows all its rows, not the first 128.
TEST_F(OutlineDraw, PageHoldsEveryRowOfATallWindow) {
  grow(3, 300);
  resizeDraw(600, 2400);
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

}  // namespace
