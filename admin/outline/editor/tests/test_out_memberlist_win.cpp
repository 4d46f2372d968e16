// The member lists of other editors through the real member-list control: what the owner's
// operations send to the control, in order, and the rows the user then sees.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui_test.h"
#include "out_memberlist_win.h"
#include "out_walk.h"
#include "wembrick_ids.h"

namespace {

// An outline built from a list of "generation name" lines.
struct ListOutline {
  OutlineDocument* doc = outNewOutlineDocument();
  // Holds the member added last under a name; when a shared member repeats a name, the earlier one
  // is reachable only through its own pointer.
  std::map<std::string, OutlineMember*> byName;
  ListOutline() {
    doc->root = outNewMember(1);
    // Set by hand because add derives a child's generation from its parent's: dimensions get 2,
    // their children 3.
    doc->root->generation = 1;
    doc->root->name = outStrDup("Outline");
  }
  ~ListOutline() {
    outFreeMemberTree(doc->root, OUT_MAX_ALIAS_TABLES);
    doc->root = nullptr;
    outFreeOutlineDocument(doc);
  }
  // Appends behind the last sibling, so rows appear in the order of the calls. A parent without
  // children takes the other branch, as there is no sibling to insert after.
  OutlineMember* add(OutlineMember* parent, const std::string& name) {
    OutlineMember* m = outNewMember(0);
    m->name = outStrDup(name.c_str());
    m->generation = parent->generation + 1;
    OutlineMember* last = parent->firstChild;
    while (last && last->nextSibling) last = last->nextSibling;
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(parent, m);
    byName[name] = m;
    return m;
  }
  // Numbers from 0: prefix "a" with 150 gives a0 to a149.
  void addLeaves(OutlineMember* parent, const std::string& prefix, int count) {
    for (int i = 0; i < count; i++) add(parent, prefix + std::to_string(i));
  }
  // An unknown name throws instead of adding an empty entry to the map.
  OutlineMember* operator[](const std::string& name) { return byName.at(name); }
};

// What the operations send the control that changes it, run-length folded: "insert:5"
// repeated three times at rows 5, 6, 7 is "insert:5..7"; the same delete 100 times is
// "delete:3x100".
struct Recorder {
  // Static because a window procedure has no object to keep its state in.
  static std::vector<std::string> seen;
  static WNDPROC original;
  static LRESULT CALLBACK proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // Converted to int so that the row -1, which appends at the end, is written as "insert:-1" and
    // not as a huge unsigned number.
    const int row = static_cast<int>(wp);
    switch (msg) {
      case MLB_INSERTMEMBER: seen.push_back("insert:" + std::to_string(row)); break;
      case MLB_DELETEROW: seen.push_back("delete:" + std::to_string(row)); break;
      case LB_RESETCONTENT: seen.push_back("reset"); break;
      // LB_SETSEL carries the on or off flag in wParam and the row in lParam, unlike the messages
      // around it.
      case LB_SETSEL: seen.push_back(std::string(wp ? "sel:" : "unsel:") + std::to_string(static_cast<int>(lp))); break;
      case LB_SETCURSEL: seen.push_back("cur:" + std::to_string(row)); break;
      case LB_SETTOPINDEX: seen.push_back("top:" + std::to_string(row)); break;
      case WM_SETREDRAW: seen.push_back(wp ? "redraw" : "noredraw"); break;
    }
    // Each message still reaches the control after it is noted, so the rows really change and can
    // be checked too.
    return CallWindowProcA(original, w, msg, wp, lp);
  }
  static std::string take() {
    std::string out;
    // i stands at the start of a run and j moves past its end. Equal neighbours are counted first;
    // only a single insert is then tried as a rising run. "insert:2 sel:2 insert:3" stays unfolded
    // because the selection lies between the inserts.
    for (size_t i = 0; i < seen.size();) {
      size_t j = i + 1;
      const std::string& s = seen[i];
      std::string text = s;
      while (j < seen.size() && seen[j] == s) j++;
      if (j - i > 1) {
        text += "x" + std::to_string(j - i);
      } else if (s.compare(0, 7, "insert:") == 0) {
        const int from = std::stoi(s.substr(7));
        // Grows while the next entry is the insert one row further down: inserts at 1, 2 and 3
        // become "insert:1..3".
        int to = from;
        while (j < seen.size() && seen[j] == "insert:" + std::to_string(to + 1)) to++, j++;
        if (to > from) text += ".." + std::to_string(to);
      }
      out += (out.empty() ? "" : " ") + text;
      i = j;
    }
    // Emptied on each call, so a test can call take just to drop the messages of its preparation.
    seen.clear();
    return out;
  }
};
std::vector<std::string> Recorder::seen;
WNDPROC Recorder::original = nullptr;

// The owner: answers row requests for its document and passes expand and collapse on, as
// the editors' panes and dialogs do.
struct Owner {
  static OutlineDocument* doc;
  static std::vector<std::string> texts;
  // The number is assigned at run time by RegisterWindowMessageA, so it cannot be a case label and
  // is compared in an if.
  static UINT selectMessage;
  static LRESULT CALLBACK proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // The second test keeps message 0 from being taken for a row request while no number has been
    // registered.
    if (msg == selectMessage && selectMessage) {
      auto* item = reinterpret_cast<MemberListItem*>(lp);
      outGetMemberListItem(doc, w, wp, item);
      // Notes the text of each row asked for, in the order of the requests, so a test can compare
      // what a repaint drew.
      texts.push_back(item->text ? item->text : "(none)");
      return 0;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == OUT_AE_MEMBERS) {
      HWND list = GetDlgItem(w, OUT_AE_MEMBERS);
      // The row comes in lParam, where standard controls put their window handle. The handle is
      // therefore fetched by id.
      if (HIWORD(wp) == MLBN_EXPAND) outMemberListExpand(list, static_cast<int>(lp));
      // The last argument is 0 for single selection; aliasEditProc passes 1 because its list
      // allows several rows.
      if (HIWORD(wp) == MLBN_COLLAPSE) outMemberListCollapse(list, static_cast<int>(lp), 0);
      return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
  }
};
OutlineDocument* Owner::doc = nullptr;
std::vector<std::string> Owner::texts;
UINT Owner::selectMessage = 0;

class MemberListOwner : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HMODULE lib = LoadLibraryA("QORMBRN.DLL");
    // Must succeed before a list is created, since the tests create windows of the class
    // "qORMbrList" that this library provides.
    auto init = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(lib, "mlbInitialize")));
    ASSERT_NE(nullptr, init);
    ASSERT_EQ(1, init());
    // The same string gives the same number throughout the system, which is how the owner
    // recognises the control's row requests.
    Owner::selectMessage = RegisterWindowMessageA(MLB_SELECT_MESSAGE);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Owner::proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "OutMemberListOwner";
    RegisterClassA(&wc);
  }
  void SetUp() override {
    // Set before the windows exist, so that a row request finds this test's document and not that
    // of the test before.
    Owner::doc = o.doc;
    Owner::texts.clear();
    owner = CreateWindowA("OutMemberListOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 400, nullptr,
                          nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, owner);
  }
  void TearDown() override {
    // Destroys the child lists as well, while the members their rows point to still exist; the
    // outline is freed with the fixture, after TearDown.
    DestroyWindow(owner);
    Recorder::seen.clear();
  }
  HWND control(bool multi, int height = 300) {
    HWND list = CreateWindowA("qORMbrList", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | (multi ? LBS_MULTIPLESEL : 0), 0,
                              0, 250, height, owner, reinterpret_cast<HMENU>(OUT_AE_MEMBERS), GetModuleHandleA(nullptr),
                              nullptr);
    // Subclassed after creation, so creation messages are not recorded. One saved procedure serves
    // two lists at a time because both are of the same class.
    Recorder::original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Recorder::proc)));
    return list;
  }
  static std::string rows(HWND list) {
    std::string s;
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++) {
      auto* m = reinterpret_cast<OutlineMember*>(SendMessageA(list, MLB_GETMEMBER, i, 0));
      s += std::string(s.empty() ? "" : ",") + m->name;
    }
    return s;
  }
  // Searches for the member pointer itself rather than for text, from the first row on. The result
  // is negative when the member has no row.
  static int row(HWND list, OutlineMember* m) {
    return static_cast<int>(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(m)));
  }
  ListOutline o;
  HWND owner = nullptr;
};

TEST_F(MemberListOwner, FillAfterResetShowsTheDimensionAlone) {
  OutlineMember* year = o.add(o.doc->root, "Year");
  o.addLeaves(o.add(year, "Q1"), "M", 3);
  o.add(o.doc->root, "Market");
  // Marks the whole tree as shown and selected. If the reset left a flag behind, the fill would be
  // able to show or select more than the one row expected.
  for (OutlineMember* m = o.doc->root; m; m = outWalkSubtree(m, o.doc->root)) m->listFlags = OUT_LIST_SHOWN | OUT_LIST_SELECTED;
  outResetMemberListFlags(o.doc->root->firstChild);
  HWND list = control(false);
  outMemberListFill(list, year, 0);
  // Row -1 appends at the end, and redrawing stays off between the reset and the insert.
  EXPECT_EQ("noredraw reset insert:-1 redraw", Recorder::take());
  EXPECT_EQ("Year", rows(list));
  EXPECT_EQ(-1, SendMessageA(list, LB_GETCURSEL, 0, 0)) << "the reset left nothing selected";
}

TEST_F(MemberListOwner, ExpandSelectsTheRowsOfSelectedChildren) {
  OutlineMember* dim = o.add(o.doc->root, "Product");
  OutlineMember* p1 = o.add(dim, "P1");
  o.addLeaves(p1, "P1-", 3);
  o.add(dim, "P2");
  outResetMemberListFlags(o.doc->root->firstChild);
  HWND list = control(true);
  outMemberListFill(list, dim, 1);
  // Opens the dimension, giving the rows Product, P1 and P2, so P1 is row 1 in the call under
  // test.
  outMemberListExpand(list, 0);
  Recorder::take();
  for (OutlineMember* c = p1->firstChild; c; c = c->nextSibling) c->listFlags |= OUT_LIST_SELECTED;
  outMemberListExpand(list, 1);
  // The opened row is selected during the inserts and released at the end. Each child is selected
  // right after its own insert, while its row number is known to be current.
  EXPECT_EQ("noredraw sel:1 insert:2 sel:2 insert:3 sel:3 insert:4 sel:4 unsel:1 redraw", Recorder::take());
  EXPECT_EQ("Product,P1,P1-0,P1-1,P1-2,P2", rows(list));
  int selected[8] = {};
  // Three rows with the first at 2 and the last at 4 can only be 2, 3 and 4.
  ASSERT_EQ(3, SendMessageA(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(selected)));
  EXPECT_EQ(2, selected[0]);
  EXPECT_EQ(4, selected[2]);
  outMemberListExpand(list, 1);  // already open: no second copy of the rows
  EXPECT_EQ("", Recorder::take());
  EXPECT_EQ((uint32_t)OUT_ROW_EXPANDED, outMemberListRowState(p1));
}

// A dimension of 200 rows when A (150 leaves) or B (100) and C (50) are open: collapsing 150
// rebuilds the list from the dimension, collapsing 100 deletes the rows one by one.
TEST_F(MemberListOwner, CollapseRebuildsFrom101RowsAndDeletesBelow) {
  // The dimension, A, B, C and 46 leaves make 50 rows. A adds 150, or B and C add 100 and 50, so
  // both cases start at 200. Closing A leaves 50 and closing B leaves 100.
  OutlineMember* dim = o.add(o.doc->root, "Dim");
  o.addLeaves(o.add(dim, "A"), "a", 150);
  o.addLeaves(o.add(dim, "B"), "b", 100);
  o.addLeaves(o.add(dim, "C"), "c", 50);
  o.addLeaves(dim, "L", 46);
  struct Case {
    std::vector<const char*> open;
    const char* collapse;
    int left;
    const char* messages;
  } cases[] = {
      {{"A"}, "A", 50, "noredraw cur:1 noredraw reset insert:-1x50 redraw cur:1 cur:-1 redraw"},
      {{"B", "C"}, "B", 100, "noredraw cur:2 delete:3x100 cur:-1 redraw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collapse);
    // Both cases use the same members, so the marks left by the first must go before the second
    // fills its list.
    outResetMemberListFlags(o.doc->root->firstChild);
    HWND list = control(false);
    outMemberListFill(list, dim, 0);
    outMemberListExpand(list, 0);
    // The row is looked up at each step because opening one member moves those below it: with B
    // open, C goes from row 3 to row 103.
    for (const char* name : c.open) outMemberListExpand(list, row(list, o[name]));
    ASSERT_EQ(200, SendMessageA(list, LB_GETCOUNT, 0, 0));
    Recorder::take();
    outMemberListCollapse(list, row(list, o[c.collapse]), 0);
    std::string seen = Recorder::take();
    // When B closes, the delete repeats at row 3 because the following rows move up each time.
    // When A closes, the 50 remaining rows are appended anew.
    EXPECT_EQ(c.messages, seen);
    EXPECT_EQ(c.left, SendMessageA(list, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(0u, outCountShown(o[c.collapse]));
    EXPECT_EQ((uint32_t)OUT_ROW_COLLAPSED, outMemberListRowState(o[c.collapse]));
    DestroyWindow(list);
  }
}

// The rows the user sees: a shared member shows its stored member's alias in the list table,
// an alias of its own wins, and the indent and mark follow the tree.
TEST_F(MemberListOwner, RowRequestsShowAliasesOfStoredMembers) {
  OutlineMember* dim = o.add(o.doc->root, "Product");
  OutlineMember* p1 = o.add(dim, "P1");
  OutlineMember* p2 = o.add(dim, "P2");
  OutlineMember* shared = o.add(p2, "P1");
  shared->shareOption = OUT_SHARE_SHARED;
  OutlineMember* own = o.add(p2, "P3");
  // Table 0 is already there, so the new table takes index 1 and the count becomes 2; the aliases
  // below are set in that same table.
  o.doc->aliasTables.names[1] = outStrDup("Long");
  o.doc->aliasTables.count = 2;
  outSetMemberAlias(p1, 1, "Product one");
  outSetMemberAlias(own, 1, "\x8F\xA4\x95\x69\x33");  // double-byte alias
  ASSERT_EQ(0, outSelectAliasTable(o.doc, "Long"));
  outResetMemberListFlags(o.doc->root->firstChild);
  HWND list = control(false);
  outMemberListFill(list, dim, 0);
  outMemberListExpand(list, 0);
  // P2 is looked up after the dimension is open, as it has no row before that. The list then holds
  // Product, P1, P2, the shared P1 and P3.
  outMemberListExpand(list, row(list, p2));
  // Drops the requests made while filling. UpdateWindow paints before it returns, so texts then
  // holds one pass over the rows from top to bottom.
  Owner::texts.clear();
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  // P2 has no alias and shows its name. The shared P1 has none of its own and takes "Product one"
  // from the stored member.
  const std::vector<std::string> expected = {"Product", "Product one", "P2", "Product one", "\x8F\xA4\x95\x69\x33"};
  EXPECT_EQ(expected, Owner::texts);
  MemberListItem item = {};
  item.control = list;
  outGetMemberListItem(o.doc, owner, 3, &item);
  // Row 3 is the shared member, two levels below the dimension.
  EXPECT_EQ(2, item.indent);
  EXPECT_EQ(static_cast<uint32_t>(MLB_STATE_LEAF), item.state);
  outGetMemberListItem(o.doc, owner, 2, &item);
  EXPECT_EQ(static_cast<uint32_t>(MLB_STATE_EXPANDED), item.state);
  MemberListItem none = {};
  none.control = list;
  // The list has five rows, so row 9 has no member.
  outGetMemberListItem(o.doc, owner, 9, &none);
  outGetMemberListItem(nullptr, owner, 0, &none);
  EXPECT_EQ(nullptr, none.text) << "no member, no document: nothing filled";
}

TEST_F(MemberListOwner, ChildListStopsAtAttributeCalculations) {
  OutlineMember* a = o.add(o.doc->root, "Year");
  o.add(o.doc->root, "Market");
  o.add(o.doc->root, "Calc")->attributeRole = OUT_ROLE_ATTRIBUTE_CALC;
  // An ordinary dimension, yet left out as well: filling ends at the attribute calculations
  // instead of skipping over them.
  o.add(o.doc->root, "After");
  HWND box = CreateWindowA("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL, 0, 0, 100, 100, owner, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  // A leftover line; the count of 2 below shows that filling clears the box first.
  SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("old"));
  outFillChildList(o.doc, box, o.doc->root, 1);
  ASSERT_EQ(2, SendMessageA(box, LB_GETCOUNT, 0, 0));
  // The item data holds the member pointer, which lets a caller get from a line to its member
  // without using the text.
  EXPECT_EQ(reinterpret_cast<LRESULT>(a), SendMessageA(box, LB_GETITEMDATA, 0, 0));
  EXPECT_EQ(0, SendMessageA(box, LB_GETCURSEL, 0, 0));
  EXPECT_GT(SendMessageA(box, LB_GETHORIZONTALEXTENT, 0, 0), 0);
  HWND combo = CreateWindowA("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, owner, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  // The last argument is 0 for a combo box and 1 for a list box, whose messages differ.
  outFillChildList(o.doc, combo, o.doc->root, 0);
  EXPECT_EQ(2, SendMessageA(combo, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(0, SendMessageA(combo, CB_GETCURSEL, 0, 0));
}

// Show-member opens the closed ancestors from the nearest shown one down, selects the row and
// puts it on top; sync copies the selection back into the members.
TEST_F(MemberListOwner, ShowMemberPutsTheRowOnTop) {
  OutlineMember* dim = o.add(o.doc->root, "Dim");
  o.addLeaves(dim, "L", 30);
  OutlineMember* deep = o.add(o.add(o.add(dim, "X"), "Y"), "Z");
  // Thirty rows below Z give the list enough to scroll, so that Z can really stand at the top of
  // the low window.
  o.addLeaves(o["Y"], "y", 30);
  outResetMemberListFlags(o.doc->root->firstChild);
  HWND list = control(false, 120);
  outMemberListFill(list, dim, 0);
  Recorder::take();
  outMemberListShowMember(list, deep);
  // Dim is row 0, L0 to L29 are rows 1 to 30 and X is 31. Opening X puts Y at 32, and opening Y
  // puts Z at 33 with its siblings down to 63. Each opening finishes before the next parent has a
  // row to open.
  EXPECT_EQ("noredraw cur:0 insert:1..31 cur:-1 redraw noredraw cur:31 insert:32 cur:-1 redraw "
            "noredraw cur:32 insert:33..63 cur:-1 redraw cur:33 top:33",
            Recorder::take());
  EXPECT_EQ(33, SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  EXPECT_EQ(33, SendMessageA(list, LB_GETCURSEL, 0, 0));
  EXPECT_TRUE(deep->listFlags & OUT_LIST_SELECTED);
  // Cleared first so that only the sync can set it again; row 4 is L3, since L0 is row 1.
  o["L3"]->listFlags &= ~static_cast<uint32_t>(OUT_LIST_SELECTED);
  SendMessageA(list, LB_SETCURSEL, 4, 0);
  outMemberListSyncSelection(list, 0);
  EXPECT_TRUE(o["L3"]->listFlags & OUT_LIST_SELECTED);

  HWND multi = control(true);
  outMemberListFill(multi, dim, 1);
  outMemberListExpandAll(multi);
  // 64 is the dimension, 30 leaves, X, Y, and the 31 children of Y.
  EXPECT_EQ(64, SendMessageA(multi, LB_GETCOUNT, 0, 0));
  // Row 2 is L1. The sync must work both ways: set the flag of a selected row and clear that of an
  // unselected one.
  SendMessageA(multi, LB_SETSEL, TRUE, 2);
  SendMessageA(multi, LB_SETSEL, FALSE, row(multi, deep));
  outMemberListSyncSelection(multi, 1);
  EXPECT_TRUE(o["L1"]->listFlags & OUT_LIST_SELECTED);
  EXPECT_FALSE(deep->listFlags & OUT_LIST_SELECTED);
}

// The mark of a closed row, clicked, reaches the owner, which opens it.
TEST_F(MemberListOwner, AClickOnTheMarkExpandsThroughTheOwner) {
  OutlineMember* dim = o.add(o.doc->root, "Dim");
  o.addLeaves(o.add(dim, "X"), "x", 2);
  outResetMemberListFlags(o.doc->root->firstChild);
  HWND list = control(false);
  outMemberListFill(list, dim, 0);
  RECT r;
  SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  // x 6 lies on the mark and y in the middle of row 0. The message is sent, so the owner has
  // already opened the row when the next line reads the list.
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, (r.top + r.bottom) / 2));
  EXPECT_EQ("Dim,X", rows(list));
  // Two units below the bottom of row 0 is row 1, X; x 60 is clear of the mark, so this tests the
  // double click on the row itself.
  SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, r.bottom + 2));
  EXPECT_EQ("Dim,X,x0,x1", rows(list));
  // Row 0 is open now, so the same click closes it, and the rows of X go with it although X was
  // opened separately.
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, (r.top + r.bottom) / 2));
  EXPECT_EQ("Dim", rows(list));
}

// Code page 932 text from UTF-8 source text.
std::string sjis(const char* utf8) {
  wchar_t wide[256];
  // The length -1 includes the terminating zero in n, so the second conversion writes a terminator
  // too.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 256);
  char out[512];
  WideCharToMultiByte(932, 0, wide, n, out, sizeof out, nullptr, nullptr);
  return out;
}

INT_PTR CALLBACK aliasEditProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == Owner::selectMessage && msg) {
    // The dialog itself is the owner here, so it answers the row requests that Owner::proc answers
    // in the other tests.
    outGetMemberListItem(Owner::doc, dialog, wp, reinterpret_cast<MemberListItem*>(lp));
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wp) == OUT_AE_MEMBERS) {
    HWND list = GetDlgItem(dialog, OUT_AE_MEMBERS);
    if (HIWORD(wp) == MLBN_EXPAND) outMemberListExpand(list, static_cast<int>(lp));
    if (HIWORD(wp) == MLBN_COLLAPSE) outMemberListCollapse(list, static_cast<int>(lp), 1);
    return TRUE;
  }
  // Returning TRUE for WM_INITDIALOG leaves the initial focus to the system; for other messages
  // FALSE asks for the default handling.
  return msg == WM_INITDIALOG;
}

// The control in the combination-alias dialog's template (multiple selection): a dimension
// expanded, double-byte names, several rows selected. With QOR_SHOT_DIR set the dialog is
// saved there as memberlist.bmp for the screenshot scene.
TEST_F(MemberListOwner, TheAliasDialogTemplateShowsAnExpandedDimension) {
  HMODULE wembrick = LoadLibraryA(qortest::BinPath("wembrick.dll").c_str());
  ASSERT_NE(nullptr, wembrick);
  OutlineMember* year = o.add(o.doc->root, sjis(u8"年度").c_str());
  const char* quarters[] = {u8"第1四半期", u8"第2四半期", u8"第3四半期"};
  const char* months[] = {u8"1月", u8"2月", u8"3月", u8"4月", u8"5月", u8"6月", u8"7月", u8"8月", u8"9月"};
  for (int q = 0; q < 3; q++) {
    OutlineMember* quarter = o.add(year, sjis(quarters[q]));
    // The index takes three months for each quarter: quarter 1 gets entries 3 to 5.
    for (int m = 0; m < 3; m++) o.add(quarter, sjis(months[q * 3 + m]));
  }
  OutlineMember* market = o.add(o.doc->root, sjis(u8"市場"));
  o.add(market, sjis(u8"東日本"));
  o.add(market, sjis(u8"西日本"));
  o.add(o.doc->root, sjis(u8"製品"));
  outResetMemberListFlags(o.doc->root->firstChild);
  // Set after the reset, which would clear them. The names are looked up in code page 932, the
  // form in which add stored them.
  for (const char* name : {u8"2月", u8"3月", u8"第2四半期"}) o[sjis(name)]->listFlags |= OUT_LIST_SELECTED;

  HWND dialog = CreateDialogParamA(wembrick, "OUT_ALIASEDIT", owner, aliasEditProc, 0);
  ASSERT_NE(nullptr, dialog);
  HWND list = GetDlgItem(dialog, OUT_AE_MEMBERS);
  ASSERT_EQ("qORMbrList", qortest::ClassOf(list));
  outFillChildList(o.doc, GetDlgItem(dialog, OUT_AE_DIMENSIONS), o.doc->root, 1);
  SetDlgItemTextA(dialog, OUT_AE_MEMBER, sjis(u8"東日本").c_str());
  outMemberListFill(list, year, 1);
  outMemberListExpand(list, 0);
  // Opening row 0 gives the year and three quarters, and opening row 1 adds three months: the 7
  // rows checked below.
  outMemberListExpand(list, 1);
  outMemberListSyncSelection(list, 1);
  char text[512];
  // The first quarter's months come before the second quarter because its subtree is walked first.
  ASSERT_EQ(0, outBuildMemberCombination(o.doc->root, text, sizeof text, 0));
  SetDlgItemTextA(dialog, OUT_AE_COMBINATION, text);
  EXPECT_EQ(sjis(u8"2月,3月,第2四半期"), std::string(text)) << "pre-order of the selected members";
  EXPECT_EQ(7, SendMessageA(list, LB_GETCOUNT, 0, 0));
  EXPECT_EQ(3, SendMessageA(list, LB_GETSELCOUNT, 0, 0));
  EXPECT_EQ(3, SendMessageA(GetDlgItem(dialog, OUT_AE_DIMENSIONS), LB_GETCOUNT, 0, 0));

  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  // The focus and the pumped messages let the dialog reach its painted state before the picture is
  // taken.
  SetFocus(list);
  UpdateWindow(dialog);
  qortest::PumpMessages(300);
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  // The call returns 0 when the variable is not set and the needed size when the buffer is too
  // small, so only a length within the buffer means a usable folder.
  if (n > 0 && n < sizeof dir) {
    EXPECT_TRUE(qortest::SaveWindowBitmap(dialog, (std::string(dir) + "\\memberlist.bmp").c_str()));
  }
  // The dialog goes before the library that holds its template is released.
  DestroyWindow(dialog);
  FreeLibrary(wembrick);
}

}  // namespace
