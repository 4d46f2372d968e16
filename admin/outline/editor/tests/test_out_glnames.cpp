// "OUT_GLNAMES" driven as the user drives it, on a test window that holds the document as the
// editor's draw window does: the checks of a new name with their messages, change, delete,
// OK and Cancel.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "gui_test.h"
#include "out_testgen.h"
#include "out_win_test.h"
#include "out_edit.h"
#include "out_glnames.h"
#include "resources/wembrick_ids.h"

namespace {

using qortest::DialogWatcher;
using qortest::SeenDialog;
using outtest::EditorWindows;
using outtest::resourceString;
using outtest::wembrick;

// Year (Q1: Jan, alias January), Market (East), Product; Year's generation 2 is "Quarters",
// Market's level 0 "Cities".
struct Outline {
  // Built by the member initializer, so the document already exists when the constructor body sets
  // its library and root.
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *add(OutlineMember *parent, const char *name) { return addTestMember(parent, name); }
  OutlineMember *year, *market, *product;
  Outline() {
    // Installed before the tests open the dialog, because they read the Modified calls back from
    // these hooks.
    outUseRecordingEditorHooks();
    doc->resourceLibrary = wembrick();
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Outline");
    year = add(doc->root, "Year");
    market = add(doc->root, "Market");
    product = add(doc->root, "Product");
    // The inner add returns Q1, which becomes the parent of Jan, so Year is three levels deep
    // here.
    OutlineMember *jan = add(add(year, "Q1"), "Jan");
    // The alias goes into table 0; the case that types "JANUARY" as a new name is refused because
    // of it.
    outSetMemberAlias(jan, 0, "January");
    add(market, "East");
    outAddGenLevelName(&year->generationNames, 2, "Quarters");
    outAddGenLevelName(&market->levelNames, 0, "Cities");
  }
  // The tree is freed separately and the root cleared before the document goes, so the document's
  // release is not handed a pointer to freed members.
  ~Outline() {
    outFreeMemberTree(doc->root, OUT_MAX_ALIAS_TABLES);
    doc->root = nullptr;
    outFreeOutlineDocument(doc);
  }
};

// Follows the links in list order, so comparing the result checks the order as well as the
// entries: Top added with number 1 must give "Top:1,Quarters:2", not the reverse.
std::string listText(const GenLevelName *list) {
  std::string s;
  for (; list; list = list->next) s += std::string(s.empty() ? "" : ",") + list->name + ":" + std::to_string(list->number);
  return s;
}

// The lines of list 109 as "name<TAB>number" joined by ",".
std::string shownLines(HWND dlg) {
  std::string s;
  // A failed count is negative, so the loop does not run and the result is empty.
  LRESULT n = SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; i++) {
    // LB_GETTEXT is given no buffer length, so a line with its tab and number must fit in these
    // 300 bytes.
    char line[300] = "";
    SendDlgItemMessageA(dlg, OUT_GL_NAMES, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
    s += std::string(i ? "," : "") + line;
  }
  return s;
}

// Selecting in a combo box by message does not notify its parent, so CBN_SELCHANGE is sent by
// hand; without it the dialog would go on showing the previous dimension's list. The start index
// -1 searches from the first entry.
void chooseDimension(HWND dlg, const char *name) {
  HWND combo = GetDlgItem(dlg, OUT_GL_DIMENSION);
  SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(OUT_GL_DIMENSION, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// CheckRadioButton only moves the mark within the id range. The dialog learns of the switch
// between generations and levels from the BN_CLICKED sent after it.
void chooseKind(HWND dlg, bool level) {
  int id = level ? OUT_GL_LEVEL : OUT_GL_GENERATION;
  CheckRadioButton(dlg, OUT_GL_GENERATION, OUT_GL_LEVEL, id);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// Rows count from 0 in the order shown. LB_SETCURSEL sends no notification either, so
// LBN_SELCHANGE follows by hand.
void selectLine(HWND dlg, int row) {
  HWND list = GetDlgItem(dlg, OUT_GL_NAMES);
  SendMessageA(list, LB_SETCURSEL, row, 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(OUT_GL_NAMES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Clicks a button as the user does: nothing when it is greyed; done when the click was handled.
bool click(HWND dlg, int id) {
  HWND button = GetDlgItem(dlg, id);
  // A WM_COMMAND sent directly would reach the dialog even with the button greyed, so the state
  // has to be tested here.
  if (!IsWindowEnabled(button)) return false;
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return true;
}

// Types the edits and presses a button; returns the text of the message box it brought up,
// empty when none.
std::string press(DialogWatcher &w, HWND dlg, int button, const char *number, const char *name) {
  // The edits are filled before the click because the button's enabled state depends on them. A
  // null argument leaves that edit as it is, while "" empties it.
  if (number) SetDlgItemTextA(dlg, OUT_GL_NUMBER, number);
  if (name) SetDlgItemTextA(dlg, OUT_GL_NAME, name);
  // The watcher also counts the dialog under test, so a box brought up by this click shows as
  // growth over this count rather than as a count above zero.
  size_t before = w.Seen().size();
  // Every box the dialog shows is answered with OK; answers left over stay unused.
  w.ThenPress(IDOK);
  if (!click(dlg, button)) return "(greyed)";
  // The click is sent, not posted, so a box it raised has been answered by now. The last one seen
  // is reported, and a window that is not a message box gives "(dialog)".
  std::vector<SeenDialog> seen = w.Seen();
  if (seen.size() == before) return "";
  return seen.back().messageBox ? seen.back().text : "(dialog)";
}

bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

class GlNamesTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
  // library its strings come from.
  void SetUp() override { ASSERT_NE(wembrick(), nullptr) << "wembrick.DLL did not load"; }
};

TEST_F(GlNamesTest, NoDimensionsIsRefusedWithAMessage) {
  Outline o;
  outFreeMemberTree(o.doc->root->firstChild, OUT_MAX_ALIAS_TABLES);
  // The destructor of Outline frees from the root again, so the root must stop pointing at the
  // freed dimensions. The year, market and product pointers are dangling from here on.
  o.doc->root->firstChild = nullptr;
  EditorWindows windows(o.doc);
  DialogWatcher w;
  // The answer is queued first because the next call does not return until the box is closed.
  w.ThenPress(IDOK);
  EXPECT_EQ(1, outEditGenLevelNames(windows.draw));
  ASSERT_EQ(1u, w.Seen().size());
  EXPECT_TRUE(w.Seen()[0].messageBox);
  EXPECT_EQ(resourceString(OUT_STR_GL_NO_DIMENSIONS), w.Seen()[0].text);
}

TEST_F(GlNamesTest, EachNewNameIsCheckedAsTyped) {
  // Generation numbers run from 1 to 65535, level numbers from 0 to 65535. 4294967297 is 2^32 + 1,
  // which would pass as 1 if it wrapped in 32 bits. Case sensitivity lets "cities" stand beside
  // Market's "Cities", but "QUARTERS" still clashes with "Quarters" in the same list.
  struct Case {
    const char *dimension;
    bool level;
    const char *number, *name;
    int caseSensitive;
    // A positive value is the string id of the expected message; -2 means the Add button was
    // greyed and no click took place.
    int message;            // 0: added
    const char *listAfter;  // the edited list afterwards
  } cases[] = {
      {"Year", false, "0", "Top", 0, 231, "Quarters:2"},
      {"Year", false, "", "Top", 0, -2, "Quarters:2"},  // Add stays greyed without a number
      {"Year", false, "65536", "Top", 0, 231, "Quarters:2"},
      {"Year", false, "4294967297", "Top", 0, 231, "Quarters:2"},
      {"Year", false, "65535", "Top", 0, 0, "Quarters:2,Top:65535"},
      {"Year", false, "1", "Top", 0, 0, "Top:1,Quarters:2"},
      {"Year", true, "0", "Bottom", 0, 0, "Bottom:0"},
      {"Year", true, "65535", "Bottom", 0, 0, "Bottom:65535"},
      {"Year", true, "65536", "Bottom", 0, 312, ""},
      {"Year", true, "", "Bottom", 0, -2, ""},
      {"Year", false, "3", "cities", 0, 244, "Quarters:2"},
      {"Year", false, "3", "Cities", 1, 244, "Quarters:2"},
      {"Year", false, "3", "cities", 1, 0, "Quarters:2,cities:3"},
      {"Year", false, "3", "east", 0, 245, "Quarters:2"},
      {"Year", false, "3", "JANUARY", 0, 246, "Quarters:2"},
      {"Year", false, "2", "Top", 0, 232, "Quarters:2"},
      {"Year", false, "3", "QUARTERS", 0, 232, "Quarters:2"},
      {"Year", false, "3", "QUARTERS", 1, 232, "Quarters:2"},
      {"Market", true, "0", "Towns", 0, 232, "Cities:0"},
      {"Year", false, "3", "", 0, -2, "Quarters:2"},  // Add stays greyed without a name
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.number) + " " + c.name);
    // A new outline for each case, so a name added by one case cannot clash in the next.
    Outline o;
    o.doc->caseSensitive = (uint32_t)c.caseSensitive;
    EditorWindows windows(o.doc);
    DialogWatcher w;
    std::string box, shown;
    // Runs while the dialog is up. The OK at the end is needed even after a refused name, since
    // outEditGenLevelNames returns only when the dialog closes.
    w.Then([&](const SeenDialog &d) {
      chooseDimension(d.hwnd, c.dimension);
      chooseKind(d.hwnd, c.level);
      box = press(w, d.hwnd, OUT_GL_ADD, c.number, c.name);
      shown = shownLines(d.hwnd);
      click(d.hwnd, IDOK);
    });
    EXPECT_EQ(0, outEditGenLevelNames(windows.draw));
    OutlineMember *dim = std::string(c.dimension) == "Year" ? o.year : o.market;
    // Read from the document after OK, whereas shown was taken from the list box while the dialog
    // was open; both must agree.
    EXPECT_EQ(c.listAfter, listText(c.level ? dim->levelNames : dim->generationNames));
    if (c.message > 0) EXPECT_EQ(resourceString(c.message), box);
    else EXPECT_EQ(c.message == -2 ? "(greyed)" : "", box);
    // The list shows the entries in number order, name and number split by a tab.
    std::string expected = c.listAfter;
    // The replacement is sound because no name in the cases contains a colon.
    for (char &ch : expected) if (ch == ':') ch = '\t';
    EXPECT_EQ(expected, shown);
  }
}

TEST_F(GlNamesTest, ChangeDeleteAndOk) {
  Outline o;
  // Added as 3 and then 1 to a list holding 2, yet the rows are in number order: All, Quarters,
  // Months. The row numbers used below rely on this.
  outAddGenLevelName(&o.year->generationNames, 3, "Months");
  outAddGenLevelName(&o.year->generationNames, 1, "All");
  EditorWindows windows(o.doc);
  // Cleared after the windows exist, so that the calls read at the end come from the dialog.
  outClearRecordedCalls();
  // OK refreshes the enabled time series from the new lists.
  strcpy(o.doc->timeSeries[0]->seriesName, "months");
  // With the series all off beforehand, the enabled state found after OK must come from the new
  // list: "months" matches the changed name "MONTHS" without regard to case.
  for (OutlineTimeSeries *ts : o.doc->timeSeries) ts->enabled = 0;
  o.doc->enabledTimeSeries = 0;
  DialogWatcher w;
  std::string box;
  bool greyedAtStart = false, changeAfterSelect = false;
  std::string editsAfterFailedChange;
  w.Then([&](const SeenDialog &d) {
    HWND dlg = d.hwnd;
    greyedAtStart = !enabled(dlg, OUT_GL_ADD) && !enabled(dlg, OUT_GL_CHANGE) && !enabled(dlg, OUT_GL_DELETE);
    selectLine(dlg, 2);  // Months
    changeAfterSelect = enabled(dlg, OUT_GL_CHANGE) && enabled(dlg, OUT_GL_DELETE);
    // A change to a name already used puts the entry back as it was.
    box = press(w, dlg, OUT_GL_CHANGE, "3", "cities");
    char number[16], name[100];
    // Read back after the refused change: the edits must hold the entry's old values, not the
    // "cities" that was typed.
    GetDlgItemTextA(dlg, OUT_GL_NUMBER, number, sizeof number);
    GetDlgItemTextA(dlg, OUT_GL_NAME, name, sizeof name);
    editsAfterFailedChange = std::string(number) + " " + name;
    // A change of case and number of the same entry is no clash with itself.
    selectLine(dlg, 2);
    EXPECT_EQ("", press(w, dlg, OUT_GL_CHANGE, "4", "MONTHS"));
    // Deleting row 0 leaves Quarters with 2 and the changed entry with 4, which is the list
    // expected after OK.
    selectLine(dlg, 0);  // All
    EXPECT_TRUE(click(dlg, OUT_GL_DELETE));
    click(dlg, IDOK);
  });
  EXPECT_EQ(0, outEditGenLevelNames(windows.draw));
  EXPECT_TRUE(greyedAtStart);
  EXPECT_TRUE(changeAfterSelect);
  EXPECT_EQ(resourceString(OUT_STR_GL_NAME_USED), box);
  EXPECT_EQ("3 Months", editsAfterFailedChange);
  EXPECT_EQ("Quarters:2,MONTHS:4", listText(o.year->generationNames));
  EXPECT_EQ(1u, o.doc->timeSeries[0]->enabled);
  EXPECT_EQ(1u, o.doc->enabledTimeSeries);
  bool modifiedOne = false;
  // A later Modified call overwrites the result of an earlier one, so the last of them must carry
  // the value 1.
  for (uint32_t i = 0; i < outRecordedCallCount(); i++)
    if (outRecordedCall(i)->kind == OutlineEditorCall::Modified) modifiedOne = outRecordedCall(i)->value == 1;
  EXPECT_TRUE(modifiedOne);
}

TEST_F(GlNamesTest, CancelRestoresEveryListExactly) {
  Outline o;
  outAddGenLevelName(&o.year->generationNames, 3, "Months");
  // One string for several lists, here "Quarters:2,Months:3|||Cities:0|"; the bars keep an entry
  // that moved to another list from comparing equal.
  std::string before = listText(o.year->generationNames) + "|" + listText(o.year->levelNames) + "|" +
                       listText(o.market->generationNames) + "|" + listText(o.market->levelNames) + "|" +
                       listText(o.product->levelNames);
  // The dialog opens on the dimension of the first selected member.
  outAddToSelection(o.doc, o.market->firstChild);
  EditorWindows windows(o.doc);
  outClearRecordedCalls();
  DialogWatcher w;
  std::string firstDimension;
  w.Then([&](const SeenDialog &d) {
    HWND dlg = d.hwnd;
    firstDimension = qortest::GetText(GetDlgItem(dlg, OUT_GL_DIMENSION));
    // No dimension is chosen first: Market is already current through the selected member, so row
    // 0 is Cities.
    chooseKind(dlg, true);
    selectLine(dlg, 0);
    EXPECT_TRUE(click(dlg, OUT_GL_DELETE));
    press(w, dlg, OUT_GL_ADD, "1", "Regions");
    chooseDimension(dlg, "Year");
    chooseKind(dlg, false);
    // Row 1 is Months, which becomes Days with number 5.
    selectLine(dlg, 1);
    press(w, dlg, OUT_GL_CHANGE, "5", "Days");
    press(w, dlg, OUT_GL_ADD, "9", "Hours");
    chooseDimension(dlg, "Product");
    chooseKind(dlg, true);
    press(w, dlg, OUT_GL_ADD, "0", "Items");
    EXPECT_EQ("Items\t0", shownLines(dlg));
    // The edits are in the document's own lists while the dialog is still open, so Cancel has to
    // put the old entries back rather than just drop a copy.
    EXPECT_EQ("Quarters:2,Days:5,Hours:9", listText(o.year->generationNames));
    EXPECT_EQ("Regions:1", listText(o.market->levelNames));
    click(dlg, IDCANCEL);
  });
  EXPECT_EQ(0, outEditGenLevelNames(windows.draw));
  EXPECT_EQ("Market", firstDimension);
  EXPECT_EQ(before, listText(o.year->generationNames) + "|" + listText(o.year->levelNames) + "|" +
                        listText(o.market->generationNames) + "|" + listText(o.market->levelNames) + "|" +
                        listText(o.product->levelNames));
  for (uint32_t i = 0; i < outRecordedCallCount(); i++)
    EXPECT_NE(OutlineEditorCall::Modified, outRecordedCall(i)->kind);
  // The selection refers to a member of the tree, so it is emptied before the outline frees its
  // members.
  outClearSelection(o.doc);
}

// The dialog with double-byte names, saved as a picture when QORTEST_SHOTS names a folder.
TEST_F(GlNamesTest, PictureWithDoubleByteNames) {
  Outline o;
  outSetText(&o.year->name, "\x94\x4e");  // 年
  outAddGenLevelName(&o.year->generationNames, 3, "\x8c\x8e");                  // 月
  outAddGenLevelName(&o.year->generationNames, 4, "\xb1\xbc\xde\xb1\x8e\x78\x8e\xd0");  // ｱｼﾞｱ支社
  // Frees number 2 for the name added in the dialog; with Quarters still there the Add would be
  // refused as a clash.
  outRemoveGenLevelName(&o.year->generationNames, "Quarters");
  EditorWindows windows(o.doc);
  DialogWatcher w;
  std::string shown;
  // Stays empty when the variable is not set, and the picture is then skipped while the checks
  // still run.
  char folder[MAX_PATH] = "";
  GetEnvironmentVariableA("QORTEST_SHOTS", folder, sizeof folder);
  w.Then([&](const SeenDialog &d) {
    HWND dlg = d.hwnd;
    press(w, dlg, OUT_GL_ADD, "2", "\x8e\x6c\x94\xbc\x8a\xfa");  // 四半期
    selectLine(dlg, 1);
    shown = shownLines(dlg);
    // Lets the dialog handle its pending paint messages before its picture is taken.
    qortest::PumpMessages(200);
    if (folder[0]) qortest::SaveWindowBitmap(dlg, (std::string(folder) + "\\glnames.bmp").c_str());
    click(dlg, IDOK);
  });
  EXPECT_EQ(0, outEditGenLevelNames(windows.draw));
  EXPECT_EQ("\x8e\x6c\x94\xbc\x8a\xfa\t2,\x8c\x8e\t3,\xb1\xbc\xde\xb1\x8e\x78\x8e\xd0\t4", shown);
}

}  // namespace
