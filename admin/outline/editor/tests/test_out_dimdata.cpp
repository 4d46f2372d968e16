// "OUT_DIMADDDELETE" in both modes with the real member-list control: caption and text, a
// member chosen below a collapsed parent, dynamic-calc members refused, and the choices
// written into the request.
#include <gtest/gtest.h>

#include <string>

#include "gui_test.h"
#include "out_testgen.h"
#include "out_win_test.h"
#include "out_dimdata.h"
#include "out_memberlist_win.h"
#include "resources/wembrick_ids.h"

namespace {

using qortest::DialogWatcher;
using qortest::SeenDialog;
using outtest::resourceString;
using outtest::wembrick;

bool memberListReady() {
  static bool ready = [] {
    HMODULE lib = LoadLibraryA("QORMBRN.DLL");
    auto init = reinterpret_cast<int (*)()>(reinterpret_cast<void *>(GetProcAddress(lib, "mlbInitialize")));
    return init && init() == 1;
  }();
  return ready;
}

// Year (Q1: Jan, Feb dynamic calc; Q2), Market (East, West), in a draw window of its own.
struct Fixture {
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *year, *q1, *jan, *feb, *market, *west;
  outtest::EditorWindows windows{doc};
  HWND child = windows.child, draw = windows.draw;
  OutlineMember *add(OutlineMember *parent, const char *name) { return addTestMember(parent, name); }
  Fixture() {
    doc->resourceLibrary = wembrick();
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Outline");
    year = add(doc->root, "Year");
    market = add(doc->root, "Market");
    q1 = add(year, "Q1");
    jan = add(q1, "Jan");
    feb = add(q1, "Feb");
    feb->shareOption = OUT_SHARE_DYNAMIC;
    add(year, "Q2");
    add(market, "East");
    west = add(market, "West");
  }
  ~Fixture() {
    outFreeMemberTree(doc->root, OUT_MAX_ALIAS_TABLES);
    doc->root = nullptr;
    outFreeOutlineDocument(doc);
  }
  DimAddDeleteRequest *request(uint32_t mode) {
    DimAddDeleteRequest *r = outNewDimAddDeleteRequest(draw, mode, 2);
    r->entries[0] = {year, year};
    r->entries[1] = {market, market};
    return r;
  }
  INT_PTR run(DimAddDeleteRequest *r) {
    return DialogBoxParamA(wembrick(), "OUT_DIMADDDELETE", child, outDimAddDeleteDlgProc, reinterpret_cast<LPARAM>(r));
  }
};

HWND members(HWND dlg) { return GetDlgItem(dlg, OUT_DAD_MEMBERS); }

std::string rows(HWND dlg) {
  std::string s;
  int n = static_cast<int>(SendMessageA(members(dlg), LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; i++) {
    auto *m = reinterpret_cast<OutlineMember *>(SendMessageA(members(dlg), MLB_GETMEMBER, i, 0));
    s += std::string(s.empty() ? "" : ",") + m->name;
  }
  return s;
}

std::string currentRow(HWND dlg) {
  LRESULT row = SendMessageA(members(dlg), LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return "(none)";
  return reinterpret_cast<OutlineMember *>(SendMessageA(members(dlg), MLB_GETMEMBER, row, 0))->name;
}

// What the control sends its owner when the user opens or closes a row, or picks one.
void expand(HWND dlg, int row, bool open = true) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(OUT_DAD_MEMBERS, open ? MLBN_EXPAND : MLBN_COLLAPSE), row);
}
void pick(HWND dlg, OutlineMember *m) {
  LRESULT row = SendMessageA(members(dlg), LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(m));
  ASSERT_NE(LB_ERR, row) << m->name;
  SendMessageA(members(dlg), LB_SETCURSEL, row, 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(OUT_DAD_MEMBERS, MLBN_SELCHANGE), reinterpret_cast<LPARAM>(members(dlg)));
}
void chooseDimension(HWND dlg, int row) {
  HWND list = GetDlgItem(dlg, OUT_DAD_DIMENSIONS);
  SendMessageA(list, LB_SETCURSEL, row, 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(OUT_DAD_DIMENSIONS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// The static's text holds the word of the mode in place of its "%s", at its end.
::testing::AssertionResult endsWithWord(const std::string &text, int wordId) {
  std::string word = resourceString(wordId);
  if (word.empty() || text.find("%s") != std::string::npos || text.size() < word.size() ||
      text.compare(text.size() - word.size(), word.size(), word) != 0)
    return ::testing::AssertionFailure() << "text: " << text;
  return ::testing::AssertionSuccess();
}

class DimDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(wembrick(), nullptr) << "wembrick.DLL did not load";
    ASSERT_TRUE(memberListReady());
  }
};

TEST_F(DimDataTest, AddedDimensionsTakeTheChosenMembers) {
  Fixture f;
  DimAddDeleteRequest *r = f.request(OUT_DIMDATA_ADDED);
  DialogWatcher w;
  std::string caption, text, dimensions, first, opened, keptAfterCollapse, back, refused;
  w.Then([&](const SeenDialog &d) {
    HWND dlg = d.hwnd;
    qortest::PumpMessages(50);  // the lists are filled from a posted message
    caption = d.caption;
    text = qortest::GetText(GetDlgItem(dlg, OUT_DAD_TEXT));
    HWND dims = GetDlgItem(dlg, OUT_DAD_DIMENSIONS);
    for (int i = 0; i < (int)SendMessageA(dims, LB_GETCOUNT, 0, 0); i++) {
      char name[100] = "";
      SendMessageA(dims, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
      dimensions += std::string(i ? "," : "") + name;
    }
    first = rows(dlg) + " on " + currentRow(dlg);
    // Jan lies below the collapsed Q1: open Year, then Q1, and pick it.
    expand(dlg, 0);
    expand(dlg, 1);
    opened = rows(dlg);
    pick(dlg, f.jan);
    char folder[MAX_PATH] = "";
    if (GetEnvironmentVariableA("QORTEST_SHOTS", folder, sizeof folder)) {
      qortest::PumpMessages(200);
      qortest::SaveWindowBitmap(dlg, (std::string(folder) + "\\dimdata.bmp").c_str());
    }
    expand(dlg, 1, false);
    keptAfterCollapse = rows(dlg);
    // Another dimension, then back: the choice is shown again once its row is open.
    chooseDimension(dlg, 1);
    expand(dlg, 0);
    pick(dlg, f.west);
    chooseDimension(dlg, 0);
    expand(dlg, 1);
    back = currentRow(dlg);
    // A dynamic-calc member is refused, also when another dimension is shown at OK.
    pick(dlg, f.feb);
    chooseDimension(dlg, 1);
    size_t before = w.Seen().size();
    w.ThenPress(IDOK);
    SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    if (w.Seen().size() > before) refused = w.Seen().back().text;
    expand(dlg, 1);
    pick(dlg, f.jan);
    SendMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(IDOK, f.run(r));
  EXPECT_EQ("\x92\xc7\x89\xc1\x8e\x9f\x8c\xb3", caption);  // the template's own caption
  EXPECT_TRUE(endsWithWord(text, 209));
  EXPECT_EQ("Year,Market", dimensions);
  EXPECT_EQ("Year on Year", first);
  EXPECT_EQ("Year,Q1,Jan,Feb,Q2", opened);
  EXPECT_EQ("Year,Q1,Q2", keptAfterCollapse);
  EXPECT_EQ("Jan", back);
  EXPECT_EQ(resourceString(351), refused);
  EXPECT_EQ(f.jan, r->entries[0].dataMember);
  EXPECT_EQ(f.west, r->entries[1].dataMember);
  EXPECT_EQ(f.year, r->entries[0].dimension);
  outFree(r);
}

TEST_F(DimDataTest, DeletedDimensionsCancelKeepsTheRequest) {
  Fixture f;
  DimAddDeleteRequest *r = f.request(OUT_DIMDATA_DELETED);
  DialogWatcher w;
  std::string caption, text;
  w.Then([&](const SeenDialog &d) {
    qortest::PumpMessages(50);
    caption = d.caption;
    text = qortest::GetText(GetDlgItem(d.hwnd, OUT_DAD_TEXT));
    expand(d.hwnd, 0);
    pick(d.hwnd, f.q1);
    SendMessageA(d.hwnd, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(IDCANCEL, f.run(r));
  EXPECT_EQ(resourceString(207), caption);
  EXPECT_TRUE(endsWithWord(text, 208));
  // The dialog wrote its choice; the save road throws the request away on Cancel.
  EXPECT_EQ(f.q1, r->entries[0].dataMember);
  EXPECT_EQ(f.market, r->entries[1].dataMember);
  outFree(r);
}

}  // namespace
