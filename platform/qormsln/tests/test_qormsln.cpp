// The member-selection library driven as a user drives it: a dimension chosen, members found
// in the tree and taken with each relation, OK, keep and Cancel; the texts it gives back per
// dimension are read by the server's area counts, alone and joined without separator.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "gui_test.h"
#include "qorapin.h"
#include "qormsln.h"
#include "test_qorapin_support.h"

namespace {

// Stored members: Year 7, Scenario 3, Market 4.
const char kStore[] =
    "server ALPHA\n"
    "user admin 0xFFFF sup3r-secret\n"
    "app Retail\n"
    "db Retail Brews\n"
    "outline Retail Brews Brews\n"
    "  dim Year time dense\n"
    "  .Qtr1\n"
    "  ..Jan\n"
    "  ..Feb\n"
    "  ..Mar\n"
    "  .Qtr2\n"
    "  ..Apr\n"
    "  dim Scenario standard dense\n"
    "  .Actual\n"
    "  .Budget\n"
    "  dim Market country sparse\n"
    "  .East\n"
    "  ..\\x93\\x8c\\x8b\\x9e\n"
    "  ..Osaka\n"
    "end\n";
// The same four bytes that name East's first child in the store. There the backslashes are
// doubled, so the store text carries escapes spelled out; here they are the raw bytes compared
// with tree items and returned texts.
const char kTokyo[] = "\x93\x8c\x8b\x9e";

// One member taken: its dimension, its name and the relation.
struct Pick {
  // Borrowed pointers; the rows use literals and kTokyo, which outlive the dialog.
  const char *dimension, *member;
  // An MSL_REL_ value, used directly as the index in the relation box, so the box must keep the
  // order of those constants.
  int relation;
};

// Finds a member below item by name, opening branches (which reads their children).
HTREEITEM findMember(HWND tree, HTREEITEM item, const std::string &name) {
  // Depth first: each item is compared, then its whole branch is searched before the next sibling.
  // A null item, as a leaf's missing child, ends the recursion at once. Looking for "Apr" from
  // Year passes Qtr1, Jan, Feb, Mar and Qtr2 first.
  for (; item; item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item)) {
    char text[128] = {};
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&tv);
    if (name == text) return item;
    // The branch has to be expanded before TVGN_CHILD is asked, because its children are read on
    // opening; without this the search would stop at the items already loaded.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)item);
    HTREEITEM child = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item);
    if (HTREEITEM found = findMember(tree, child, name)) return found;
  }
  return nullptr;
}

// The ASSERT macros return from this helper only, which must be void for them. A failed pick
// therefore still lets the watcher go on to press the button, so the modal dialog ends and the
// test does not hang.
void pick(HWND dlg, const Pick &p) {
  HWND dims = GetDlgItem(dlg, MSL_IDC_DIMENSION);
  // Start index -1 searches the whole box from the top; a missing dimension gives CB_ERR, which is
  // negative.
  LRESULT at = SendMessageA(dims, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)p.dimension);
  ASSERT_GE(at, 0) << p.dimension;
  SendMessageA(dims, CB_SETCURSEL, at, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE by itself, so the notification a user's choice would cause
  // is sent by hand; the tree is read only afterwards.
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(MSL_IDC_DIMENSION, CBN_SELCHANGE), (LPARAM)dims);
  HWND tree = GetDlgItem(dlg, MSL_IDC_TREE);
  // The search starts at the root, so the dimension's own member can be picked too, as the row
  // with "Year" in Year does.
  HTREEITEM item = findMember(tree, (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0), p.member);
  ASSERT_NE(nullptr, item) << p.member;
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
  SendDlgItemMessageA(dlg, MSL_IDC_RELATION, CB_SETCURSEL, p.relation, 0);
  qortest::SendCommand(dlg, MSL_IDC_ADD, BN_CLICKED, GetDlgItem(dlg, MSL_IDC_ADD));
}

// Store, library and login for one test. Members are built in this order and destroyed in reverse,
// after the destructor body has logged out, so the logout still has its library and store. The
// constructor uses EXPECT because ASSERT's return is not allowed there.
struct Session {
  qortest::Store store{kStore};
  qortest::Library lib;
  QORHCTX ctx = 0;
  Session() {
    uint16_t access = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &ctx));
    EXPECT_EQ(0, QorSetActive(ctx, "Retail", "Brews", &access));
  }
  ~Session() { QorLogout(ctx); }

  // Runs the dialog as the areas page does, picking and then pressing button; the texts of
  // each dimension in order.
  std::vector<std::string> select(const std::vector<Pick> &picks, int button, uint16_t *result,
                                  bool multiple = true) {
    std::vector<std::string> texts;
    MSLHANDLE h = 0;
    EXPECT_EQ(0, mslCreate(lib.inst, ctx, &h));
    // Called only to turn multiple selection off, so the other tests also check that it is on by
    // default.
    if (!multiple) {
      EXPECT_EQ(0, mslSetMultipleSelect(h, 0));
    }
    EXPECT_EQ(0, mslSetSavePrompt(h, 0));
    EXPECT_EQ(0, mslSetNot(h, 0));
    // The watcher must be set up before mslDisplayDialog, which blocks until the dialog closes.
    // The picks and the button press run during that call, so capturing locals by reference holds.
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog &d) {
      for (const Pick &p : picks) pick(d.hwnd, p);
      qortest::ClickButton(d.hwnd, button);
    });
    *result = 0;
    EXPECT_EQ(0, mslDisplayDialog(h, nullptr, MSL_MODE_MEMBERS, result));
    uint16_t count = 0;
    EXPECT_EQ(0, mslGetNumDimensions(h, &count));
    for (uint16_t i = 0; i < count; ++i) {
      // Larger than the 84-byte MSLDIMENSION and filled with 0xAB, so a write past the record
      // shows in bytes 84 to 99.
      unsigned char record[100];
      memset(record, 0xAB, sizeof record);
      EXPECT_EQ(0, mslGetDimension(h, i, record));
      for (size_t k = 84; k < sizeof record; ++k) {
        EXPECT_EQ(0xAB, record[k]);  // 84 bytes at most
      }
      char *text = nullptr;
      // The record goes back exactly as mslGetDimension wrote it, which is how the library finds
      // the dimension again.
      EXPECT_EQ(0, mslGetCalcScriptFromDim(h, record, &text));
      texts.push_back(text ? text : "(null)");
      if (text) {
        EXPECT_EQ(0, QorFree(lib.inst, text));
      }
    }
    EXPECT_EQ(0, mslDestroy(h));
    return texts;
  }
  double cells(const std::string &text) {
    // Starts at -1, a value no expected count has, so a failed call cannot pass for a right
    // answer.
    double n = -1;
    EXPECT_EQ(0, QorPartitionGetAreaCellCount(ctx, text.c_str(), &n)) << text;
    return n;
  }
};

// A dimension the text does not name counts with all its stored members, so each expected count is
// Year times Scenario times Market. "@GENMBRS(Year, 3)" takes Jan, Feb, Mar and Apr: 4 * 3 * 4 =
// 48. "@IDESCENDANTS(East)" takes East and its two children: 7 * 3 * 3 = 63.
TEST(QorMsln, EachRelationGivesATextThatCountsItsMembers) {
  Session s;
  struct Row {
    Pick pick;
    std::string text;
    double cells;
  } rows[] = {
      {{"Year", "Jan", MSL_REL_MEMBER}, "Jan, ", 1 * 3 * 4},
      {{"Year", "Qtr1", MSL_REL_CHILDREN}, "@CHILDREN(Qtr1), ", 3 * 3 * 4},
      {{"Year", "Qtr1", MSL_REL_ICHILDREN}, "@ICHILDREN(Qtr1), ", 4 * 3 * 4},
      {{"Year", "Year", MSL_REL_DESCENDANTS}, "@DESCENDANTS(Year), ", 6 * 3 * 4},
      {{"Market", "East", MSL_REL_IDESCENDANTS}, "@IDESCENDANTS(East), ", 7 * 3 * 3},
      {{"Year", "Apr", MSL_REL_GENERATION}, "@GENMBRS(Year, 3), ", 4 * 3 * 4},
      {{"Year", "Qtr2", MSL_REL_LEVEL}, "@LEVMBRS(Year, 1), ", 2 * 3 * 4},
      {{"Market", kTokyo, MSL_REL_MEMBER}, std::string(kTokyo) + ", ", 7 * 3 * 1},
  };
  for (const Row &r : rows) {
    uint16_t result = 0;
    std::vector<std::string> texts = s.select({r.pick}, IDOK, &result);
    EXPECT_EQ(MSL_RESULT_SELECTED, result) << r.text;
    // ASSERT, since texts[0] is read next and would not exist with an empty result.
    ASSERT_EQ(1u, texts.size()) << r.text;
    EXPECT_EQ(r.text, texts[0]);
    EXPECT_EQ(r.cells, s.cells(texts[0])) << r.text;
  }
}

TEST(QorMsln, TextsOfSeveralDimensionsStillReadWhenJoined) {
  Session s;
  uint16_t result = 0;
  // Market is picked first and Year twice, to show that the result follows the outline and that a
  // dimension's items share one text.
  std::vector<std::string> texts = s.select({{"Market", kTokyo, MSL_REL_MEMBER},
                                             {"Year", "Jan", MSL_REL_MEMBER},
                                             {"Year", "Qtr2", MSL_REL_CHILDREN},
                                             {"Scenario", "Actual", MSL_REL_MEMBER}},
                                            IDOK, &result);
  EXPECT_EQ(MSL_RESULT_SELECTED, result);
  // In outline order, whatever the order of choosing.
  ASSERT_EQ((std::vector<std::string>{"Jan, @CHILDREN(Qtr2), ", "Actual, ", std::string(kTokyo) + ", "}), texts);
  // Each text's trailing ", " is the only thing that keeps "Actual" apart from the Year items
  // before it. Jan and Qtr2's one child Apr, one scenario and one market give 2 * 1 * 1 cells.
  std::string joined = texts[0] + texts[1] + texts[2];
  EXPECT_EQ(2 * 1 * 1, s.cells(joined));
}

TEST(QorMsln, SingleSelectionGivesOneMemberName) {
  Session s;
  uint16_t result = 0;
  // The relation box is off; a second pick replaces the first.
  std::vector<std::string> texts =
      s.select({{"Year", "Feb", MSL_REL_CHILDREN}, {"Market", kTokyo, MSL_REL_MEMBER}}, IDOK, &result, false);
  EXPECT_EQ(MSL_RESULT_SELECTED, result);
  // One text without the trailing ", ": the Year pick is gone, and its children relation left no
  // trace.
  EXPECT_EQ(std::vector<std::string>{kTokyo}, texts);
}

// The pick is added before the button is pressed, so an empty result shows that items listed in
// the dialog are dropped unless it ends with OK.
TEST(QorMsln, KeepAndCancelLeaveTheCallersText) {
  Session s;
  for (int button : {MSL_IDC_KEEP, IDCANCEL}) {
    uint16_t result = 0;
    EXPECT_TRUE(s.select({{"Year", "Jan", MSL_REL_MEMBER}}, button, &result).empty()) << button;
    EXPECT_EQ(MSL_RESULT_KEEP, result) << button;
  }
}

TEST(QorMsln, FailuresAreStatusesNotCrashes) {
  Session s;
  // Starts nonzero so that the check for 0 proves a failed mslCreate clears the handle.
  MSLHANDLE h = 99;
  EXPECT_EQ(MSL_STS_OUTLINE, mslCreate(s.lib.inst, s.lib.local, &h));  // the local context
  EXPECT_EQ(0u, h);
  QORHCTX other = 0;
  uint16_t access = 0, result = 0, count = 0;
  ASSERT_EQ(0, QorLogin(s.lib.inst, "ALPHA", "admin", "sup3r-secret", &access, &other));
  EXPECT_EQ(MSL_STS_OUTLINE, mslCreate(s.lib.inst, other, &h));  // no active database
  QorLogout(other);
  EXPECT_EQ(MSL_STS_HANDLE, mslDisplayDialog(12345, nullptr, MSL_MODE_MEMBERS, &result));
  EXPECT_EQ(MSL_STS_HANDLE, mslGetNumDimensions(12345, &count));
  EXPECT_EQ(MSL_STS_HANDLE, mslDestroy(12345));
  ASSERT_EQ(0, mslCreate(s.lib.inst, s.ctx, &h));
  EXPECT_EQ(MSL_STS_ARGUMENT, mslDisplayDialog(h, nullptr, 4, &result));
  unsigned char record[84] = {};
  // No dialog has run on this selection, so it has no dimensions and even index 0 is out of range.
  EXPECT_EQ(MSL_STS_ARGUMENT, mslGetDimension(h, 0, record));
  char *text = nullptr;
  // The zeroed record has an empty name and number 0, while dimensions are numbered from 1, so it
  // matches none.
  EXPECT_EQ(MSL_STS_ARGUMENT, mslGetCalcScriptFromDim(h, record, &text));
  EXPECT_EQ(nullptr, text);
  EXPECT_EQ(0, mslDestroy(h));
  EXPECT_EQ(MSL_STS_HANDLE, mslDestroy(h));
}

}  // namespace
