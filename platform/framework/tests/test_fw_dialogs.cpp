// Dialogs and property sheets of the framework: data exchange over every control kind in both
// directions, the page notifications of a modal sheet (OK, Cancel, leaving a page), the Help
// button, notifications reflected to the control's own object, and kind tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework.h"
#include "fw_filedlg.h"
#include "fw_res.h"
#include "fwdlg_res.h"
#include "gui_test.h"

namespace {

// Dialog over the controls template with one member for each exchanged control. For the radio
// group, combo and list, -1 stands for no selection, which is also how they start.
class TExchange : public CDialog {
 public:
  TExchange() : CDialog(IDD_FWDLG_CONTROLS, nullptr, fwModuleHandle()) {}
  // Fills the combo and the list before any test body runs, since an index can only be loaded into
  // a list that has it: the cases select up to index 2, so three items are needed. The items are
  // added in alphabetical order, so their indexes hold even in a sorting control.
  BOOL OnInitDialog() override {
    HWND combo = GetDlgItem(IDC_FWDLG_COMBO);
    HWND list = GetDlgItem(IDC_FWDLG_LIST);
    for (const char* item : {"a", "b", "c"}) {
      ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    return TRUE;
  }
  // The order matters. DDV_MaxChars directly follows the text it checks, and the combo comes after
  // both fields that can fail, which lets the failure test see from m_combo that the run stopped
  // early.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Radio(dx, IDC_FWDLG_RADIO1, m_radio);
    DDX_Check(dx, IDC_FWDLG_CHECK, m_check);
    DDX_Check(dx, IDC_FWDLG_TRISTATE, m_tristate);
    DDX_Text(dx, IDC_FWDLG_TEXT, m_text);
    DDV_MaxChars(dx, m_text, 5);
    DDX_Text(dx, IDC_FWDLG_NUMBER, m_number);
    DDX_CBIndex(dx, IDC_FWDLG_COMBO, m_combo);
    DDX_LBIndex(dx, IDC_FWDLG_LIST, m_list);
  }
  int m_radio = -1, m_check = 0, m_tristate = 0, m_number = 0, m_combo = -1, m_list = -1;
  CString m_text;
};

// Gives the raw button state: 0 unchecked, 1 checked, 2 indeterminate.
int checked(HWND dlg, int id) { return static_cast<int>(::SendDlgItemMessageA(dlg, id, BM_GETCHECK, 0, 0)); }
// One digit for each of the four buttons in id order, with the button outside the group last.
// "0101" means that the second radio button and the outside button are set.
std::string radios(HWND dlg) {
  std::string states;
  for (int id : {IDC_FWDLG_RADIO1, IDC_FWDLG_RADIO2, IDC_FWDLG_RADIO3, IDC_FWDLG_AFTER})
    states += checked(dlg, id) ? '1' : '0';
  return states;
}

// Runs the dialog modally and hands its window to body inside the modal loop.
void withDialog(CDialog& dialog, const std::function<void(HWND)>& body) {
  // The step is queued first because DoModal does not return until the dialog ends. The body ends
  // the dialog through ::EndDialog instead of a button press, so no OK handling saves values
  // behind the test's back.
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    body(seen.hwnd);
    ::EndDialog(seen.hwnd, IDCANCEL);
  });
  dialog.DoModal();
  // Fails when the dialog never appeared and the body therefore never ran. An ASSERT in a helper
  // returns only from the helper, so the calling test continues after it.
  ASSERT_EQ(0u, watcher.Pending());
}

// One member and its control: the value given to one side, and what the other side shows.
struct ExchangeCase {
  const char* what;
  std::function<void(TExchange&)> setMember;
  std::function<std::string(HWND)> control;  // the control's state after loading
  std::function<void(HWND)> setControl;
  std::function<std::string(const TExchange&)> member;  // the member after saving
  // What both sides must read. The radio rows leave it empty because their sides differ: the
  // control reads as four digits, the member as an index.
  std::string expected;
};

// Each row goes through one dialog twice: the member is set and loaded into the control, then the
// control is set and saved into the member. A new control kind needs only a new row, apart from
// radio rows, which also need their entries in radioLoaded and radioSaved.
TEST(DataExchange, EveryControlKindBothWays) {
  const ExchangeCase cases[] = {
      {"radio none", [](TExchange& d) { d.m_radio = -1; }, radios,
       [](HWND h) { CheckRadioButton(h, IDC_FWDLG_RADIO1, IDC_FWDLG_RADIO3, 0); ::SendDlgItemMessageA(h, IDC_FWDLG_RADIO2, BM_SETCHECK, 0, 0); },
       [](const TExchange& d) { return std::to_string(d.m_radio); }, ""},
      {"radio third", [](TExchange& d) { d.m_radio = 2; }, radios,
       [](HWND h) { CheckRadioButton(h, IDC_FWDLG_RADIO1, IDC_FWDLG_RADIO3, IDC_FWDLG_RADIO3); },
       [](const TExchange& d) { return std::to_string(d.m_radio); }, ""},
      {"check on", [](TExchange& d) { d.m_check = 1; }, [](HWND h) { return std::to_string(checked(h, IDC_FWDLG_CHECK)); },
       [](HWND h) { ::SendDlgItemMessageA(h, IDC_FWDLG_CHECK, BM_SETCHECK, 1, 0); },
       [](const TExchange& d) { return std::to_string(d.m_check); }, "1"},
      {"three-state indeterminate", [](TExchange& d) { d.m_tristate = 2; },
       [](HWND h) { return std::to_string(checked(h, IDC_FWDLG_TRISTATE)); },
       [](HWND h) { ::SendDlgItemMessageA(h, IDC_FWDLG_TRISTATE, BM_SETCHECK, BST_INDETERMINATE, 0); },
       [](const TExchange& d) { return std::to_string(d.m_tristate); }, "2"},
      {"text double-byte", [](TExchange& d) { d.m_text = "\x93\xfa\x96\x7b"; },
       [](HWND h) { return qortest::GetText(GetDlgItem(h, IDC_FWDLG_TEXT)); },
       [](HWND h) { SetDlgItemTextA(h, IDC_FWDLG_TEXT, "\x93\xfa\x96\x7b"); },
       [](const TExchange& d) { return std::string(d.m_text); }, "\x93\xfa\x96\x7b"},
      {"number negative", [](TExchange& d) { d.m_number = -42; },
       [](HWND h) { return qortest::GetText(GetDlgItem(h, IDC_FWDLG_NUMBER)); },
       [](HWND h) { SetDlgItemTextA(h, IDC_FWDLG_NUMBER, " -42 "); },
       [](const TExchange& d) { return std::to_string(d.m_number); }, "-42"},
      {"combo index", [](TExchange& d) { d.m_combo = 2; },
       [](HWND h) { return std::to_string(::SendDlgItemMessageA(h, IDC_FWDLG_COMBO, CB_GETCURSEL, 0, 0)); },
       [](HWND h) { ::SendDlgItemMessageA(h, IDC_FWDLG_COMBO, CB_SETCURSEL, 2, 0); },
       [](const TExchange& d) { return std::to_string(d.m_combo); }, "2"},
      {"combo none", [](TExchange& d) { d.m_combo = -1; },
       [](HWND h) { return std::to_string(::SendDlgItemMessageA(h, IDC_FWDLG_COMBO, CB_GETCURSEL, 0, 0)); },
       [](HWND h) { ::SendDlgItemMessageA(h, IDC_FWDLG_COMBO, CB_SETCURSEL, static_cast<WPARAM>(-1), 0); },
       [](const TExchange& d) { return std::to_string(d.m_combo); }, "-1"},
      {"list index", [](TExchange& d) { d.m_list = 1; },
       [](HWND h) { return std::to_string(::SendDlgItemMessageA(h, IDC_FWDLG_LIST, LB_GETCURSEL, 0, 0)); },
       [](HWND h) { ::SendDlgItemMessageA(h, IDC_FWDLG_LIST, LB_SETCURSEL, 1, 0); },
       [](const TExchange& d) { return std::to_string(d.m_list); }, "1"},
  };
  // Radio states read as the four buttons, the last one outside the group.
  const char* radioLoaded[] = {"0000", "0010"};
  const char* radioSaved[] = {"-1", "2"};
  // Counts only the radio rows, so entry n of both arrays belongs to the nth radio case. A member
  // of 2 loads as "0010", the third button, and saves back as "2"; no button at all saves as "-1".
  int radioRow = 0;
  for (const ExchangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // name begins with "radio".
    const bool radio = std::string(c.what).rfind("radio", 0) == 0;
    TExchange dialog;
    withDialog(dialog, [&](HWND hwnd) {
      ::SendDlgItemMessageA(hwnd, IDC_FWDLG_AFTER, BM_SETCHECK, 0, 0);
      c.setMember(dialog);
      // The load fills all the controls, the number field included. An empty number would make the
      // save further down fail, whichever control the row is about.
      ASSERT_TRUE(dialog.UpdateData(FALSE));
      EXPECT_EQ(radio ? radioLoaded[radioRow] : c.expected, c.control(hwnd));
      // Between the two directions the members get values that none of the rows expects, such as
      // radio 1, number 7 and text "zz". A save that wrote nothing would otherwise pass on the
      // value set before the load.
      dialog.m_radio = 1, dialog.m_check = 0, dialog.m_tristate = 0, dialog.m_text = "zz";
      dialog.m_number = 7, dialog.m_combo = 0, dialog.m_list = 0;
      c.setControl(hwnd);
      // A save reads all the controls, not only the one under test, so each of the others must
      // hold valid content here.
      ASSERT_TRUE(dialog.UpdateData(TRUE));
      EXPECT_EQ(radio ? radioSaved[radioRow] : c.expected, c.member(dialog));
    });
    if (radio) ++radioRow;
  }
}

// The group's buttons by id: one checked clears the others, and the checked one is read
// back; buttons outside the range are neither touched nor read.
TEST(RadioButtons, CheckAndReadByIdWithinTheRange) {
  // The button after the group is checked first and stays checked throughout, so the last digit of
  // each expected string is 1. If it turned 0, the group call would have reached beyond its range.
  TExchange dialog;
  withDialog(dialog, [&](HWND hwnd) {
    ::SendDlgItemMessageA(hwnd, IDC_FWDLG_AFTER, BM_SETCHECK, BST_CHECKED, 0);
    dialog.CheckRadioButton(IDC_FWDLG_RADIO1, IDC_FWDLG_RADIO3, IDC_FWDLG_RADIO2);
    EXPECT_EQ("0101", radios(hwnd));
    EXPECT_EQ(IDC_FWDLG_RADIO2, dialog.GetCheckedRadioButton(IDC_FWDLG_RADIO1, IDC_FWDLG_RADIO3));
    dialog.CheckRadioButton(IDC_FWDLG_RADIO1, IDC_FWDLG_RADIO3, IDC_FWDLG_RADIO3);
    EXPECT_EQ("0011", radios(hwnd));
    EXPECT_EQ(IDC_FWDLG_RADIO3, dialog.GetCheckedRadioButton(IDC_FWDLG_RADIO1, IDC_FWDLG_RADIO3));
    // The third button is the checked one, but the range ends at the second. The search runs
    // through ids 1001 and 1002, finds neither checked and gives 0.
    EXPECT_EQ(0, dialog.GetCheckedRadioButton(IDC_FWDLG_RADIO1, IDC_FWDLG_RADIO2));
    // Id 0 matches no button in the range, so all three are cleared and none is set.
    dialog.CheckRadioButton(IDC_FWDLG_RADIO1, IDC_FWDLG_RADIO3, 0);
    EXPECT_EQ("0001", radios(hwnd));
    EXPECT_EQ(0, dialog.GetCheckedRadioButton(IDC_FWDLG_RADIO1, IDC_FWDLG_RADIO3));
  });
}

// Each row breaks one field only: "abcdef" has six characters against a limit of five, while "12x"
// and the empty text are no numbers. The focus then tells which field stopped the save.
TEST(DataExchange, ALimitOrANonNumberFailsAndFocusesTheControl) {
  struct Case {
    const char* what;
    const char* text;
    const char* number;
    int focused;
  } cases[] = {
      {"text over its limit", "abcdef", "1", IDC_FWDLG_TEXT},
      {"number with letters", "abc", "12x", IDC_FWDLG_NUMBER},
      {"empty number", "abc", "", IDC_FWDLG_NUMBER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TExchange dialog;
    withDialog(dialog, [&](HWND hwnd) {
      // The member holds 0 while the control is set to 2 below, so the two differ and a read of
      // the combo would show.
      dialog.m_combo = 0;
      SetDlgItemTextA(hwnd, IDC_FWDLG_TEXT, c.text);
      SetDlgItemTextA(hwnd, IDC_FWDLG_NUMBER, c.number);
      ::SendDlgItemMessageA(hwnd, IDC_FWDLG_COMBO, CB_SETCURSEL, 2, 0);
      EXPECT_FALSE(dialog.UpdateData(TRUE));
      EXPECT_EQ(GetDlgItem(hwnd, c.focused), GetFocus());
      // The run stopped at the failing control: the combo after it is not read.
      EXPECT_EQ(0, dialog.m_combo);
    });
  }
  // Loading limits the edit, so typing cannot exceed it.
  TExchange dialog;
  withDialog(dialog, [&](HWND hwnd) {
    // The load runs DoDataExchange too, and its DDV_MaxChars call is what hands the limit of 5 to
    // the edit control.
    dialog.UpdateData(FALSE);
    EXPECT_EQ(5, ::SendDlgItemMessageA(hwnd, IDC_FWDLG_TEXT, EM_GETLIMITTEXT, 0, 0));
  });
}

// An unsigned number with a range: loading writes it, saving reads digits only and shows the
// range message (naming both bounds) when the text is no number or lies outside.
class TUnsigned : public CDialog {
 public:
  TUnsigned() : CDialog(IDD_FWDLG_CONTROLS, nullptr, fwModuleHandle()) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_FWDLG_NUMBER, m_value);
    // The upper bound lies above 2147483647, the largest signed int, so the range works only if
    // the value stays unsigned from the text to the comparison.
    DDV_MinMaxUInt(dx, m_value, 10, 4000000000u);
  }
  UINT m_value = 0;
};

// The accepted rows are the two bounds themselves, so both are inclusive, and spaces around the
// digits are allowed. Refused rows fall into two groups. 9 and 4000000001 are valid numbers
// outside the dialog's range, and the message names that range. 4294967296, "-1", "1x" and the
// empty text do not fit an unsigned int at all, and the message names 4294967295, the largest one.
TEST(DataExchange, UnsignedNumbersWithTheirRange) {
  struct Case {
    const char* text;
    bool ok;
    // Compared only in rows that succeed; the others leave it 0.
    UINT value;
    const char* named;  // a bound the message names
  } cases[] = {
      {"4000000000", true, 4000000000u, nullptr}, {" 10 ", true, 10, nullptr},
      {"9", false, 0, "4000000000"},             {"4000000001", false, 0, "10"},
      {"4294967296", false, 0, "4294967295"},    {"-1", false, 0, "4294967295"},
      {"1x", false, 0, "4294967295"},            {"", false, 0, "4294967295"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TUnsigned dialog;
    // Declared outside the block because the watcher, which holds the list of seen dialogs, is
    // gone by the time the boxes are checked.
    std::vector<qortest::SeenDialog> boxes;
    {
      qortest::DialogWatcher watcher;  // the dialog; a range message after it is closed
      watcher.Then([&](const qortest::SeenDialog& seen) {
        // A value a signed int cannot hold: written as signed it would show a minus sign.
        dialog.m_value = 3000000000u;
        dialog.UpdateData(FALSE);
        EXPECT_EQ("3000000000", qortest::GetText(GetDlgItem(seen.hwnd, IDC_FWDLG_NUMBER)));
        SetDlgItemTextA(seen.hwnd, IDC_FWDLG_NUMBER, c.text);
        // A range message is modal, so this call returns only once that box has been closed.
        EXPECT_EQ(c.ok, dialog.UpdateData(TRUE) != FALSE);
        ::EndDialog(seen.hwnd, IDCANCEL);
      });
      dialog.DoModal();
      // The list also holds the dialog itself, so only message boxes are taken over.
      for (const qortest::SeenDialog& d : watcher.Seen())
        if (d.messageBox) boxes.push_back(d);
    }
    if (c.ok) {
      EXPECT_EQ(c.value, dialog.m_value);
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(1u, boxes.size());
      EXPECT_NE(std::string::npos, boxes[0].text.find(c.named)) << boxes[0].text;
    }
  }
}

// A page recording what the sheet asks of it into a shared journal.
class TPage : public CPropertyPage {
  // Creation by class name needs the default constructor below. Such a page has no journal.
  DECLARE_DYNCREATE(TPage)
 public:
  TPage() : CPropertyPage(IDD_FWDLG_PAGE_A, fwModuleHandle()) {}
  TPage(UINT id, const char* name, std::vector<std::string>* journal)
      : CPropertyPage(id, fwModuleHandle()), m_name(name), m_journal(journal) {
    // The Help button needs two flags: the sheet's own makes it appear, and this one enables it
    // while the page is active.
    m_psp.dwFlags |= PSP_HASHELP;
  }
  BOOL OnInitDialog() override { note("init"); return CPropertyPage::OnInitDialog(); }
  BOOL OnSetActive() override { note("active"); return CPropertyPage::OnSetActive(); }
  // The note is made before the answer, so a refused attempt to leave shows up in the journal as
  // well.
  BOOL OnKillActive() override {
    note("kill");
    return m_refuseLeave ? FALSE : CPropertyPage::OnKillActive();
  }
  // Only notes the call and leaves out the base. The OK test still finds the typed text in m_text,
  // so saving a page does not depend on this method.
  void OnOK() override { note("ok"); }
  void OnCancel() override { note("cancel"); }
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_FWDLG_PAGE_EDIT, m_text); }
  void note(const char* what) {
    // A page created by name has a null journal and records nothing.
    if (m_journal) m_journal->push_back(std::string(m_name) + " " + what);
  }
  // Only the pointer is kept, so the name must outlive the page; the tests pass literals.
  const char* m_name = "";
  std::vector<std::string>* m_journal = nullptr;
  BOOL m_refuseLeave = FALSE;
  CString m_text;
};
IMPLEMENT_DYNCREATE(TPage, CPropertyPage)

class TSheet : public CPropertySheet {
  DECLARE_DYNAMIC(TSheet)
 public:
  // The flags go in before the sheet is created, since they decide which buttons it gets.
  TSheet() : CPropertySheet("Sheet") { m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP; }
  // Keeps the index of the page shown when Help was pressed and opens no help.
  void OnHelp() override { m_help.push_back(GetActiveIndex()); }
  std::vector<int> m_help;
};
IMPLEMENT_DYNAMIC(TSheet, CPropertySheet)

struct SheetFixture : ::testing::Test {
  // The order of the members counts. The pages take the journal's address, so it comes before
  // them, and the sheet is given the pages, so it comes after them. Destruction runs backwards:
  // the watcher and the sheet go first, then the pages, then the journal.
  std::vector<std::string> journal;
  TPage a{IDD_FWDLG_PAGE_A, "A", &journal}, b{IDD_FWDLG_PAGE_B, "B", &journal}, c{IDD_FWDLG_PAGE_C, "C", &journal};
  TSheet sheet;
  qortest::DialogWatcher watcher;
  void SetUp() override {
    // The order of adding gives the indexes the tests use: A is 0, B is 1 and C is 2.
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.AddPage(&c);
  }
  // Presses a button of the sheet the way a click does, and waits for it to be handled.
  void press(int id) {
    ::SendMessageA(sheet.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(sheet.m_hWnd, id)));
  }
};

// OK has two stages: the active page is asked whether it may be left, and only then are the pages
// told to keep their values. A page gets its window when it is first shown, so B takes no part.
TEST_F(SheetFixture, OkLeavesTheActivePageThenEveryCreatedPageKeepsItsValuesInPageOrder) {
  watcher.Then([&](const qortest::SeenDialog&) {
    // A is the start page and C is shown; B never is, so it keeps nothing.
    EXPECT_TRUE(sheet.SetActivePage(2));
    SetDlgItemTextA(c.m_hWnd, IDC_FWDLG_PAGE_EDIT, "typed");
    // Drops the entries from opening the sheet and switching to C, leaving only what OK causes.
    journal.clear();
    press(IDOK);
  });
  EXPECT_EQ(IDOK, sheet.DoModal());
  const std::vector<std::string> expected = {"C kill", "A ok", "C ok"};
  EXPECT_EQ(expected, journal);
  EXPECT_STREQ("typed", c.m_text);
  // The objects live on in the fixture, so a null handle means that they have let go of their
  // windows.
  EXPECT_EQ(nullptr, sheet.m_hWnd);
  EXPECT_EQ(nullptr, a.m_hWnd);
}

TEST_F(SheetFixture, APageThatRefusesToBeLeftKeepsTheSheetOpen) {
  watcher.Then([&](const qortest::SeenDialog&) {
    a.m_refuseLeave = TRUE;
    journal.clear();
    press(IDOK);
    // OK has been handled by now, since press sends its message and waits. The refusal must have
    // left the window and the active page as they were.
    EXPECT_TRUE(IsWindow(sheet.m_hWnd));
    EXPECT_EQ(&a, sheet.GetActivePage());
    a.m_refuseLeave = FALSE;
    press(IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  // There is one "kill" only, from the refused OK: Cancel tells the page without asking whether it
  // may be left. B and C were never shown and hear nothing.
  const std::vector<std::string> expected = {"A kill", "A cancel"};
  EXPECT_EQ(expected, journal);
}

TEST_F(SheetFixture, TheSheetHasHelpButNoApplyAndCanDisableOk) {
  watcher.Then([&](const qortest::SeenDialog& seen) {
    EXPECT_EQ("Sheet", seen.caption.substr(0, 5));
    HWND apply = GetDlgItem(sheet.m_hWnd, 0x3021);
    // Either outcome is accepted: no such button, or one that exists but is hidden.
    EXPECT_TRUE(!apply || !IsWindowVisible(apply));
    HWND help = GetDlgItem(sheet.m_hWnd, IDHELP);
    ASSERT_NE(nullptr, help);
    EXPECT_TRUE(IsWindowVisible(help));
    // Moves off the start page first, so the index recorded by Help must be 1 and cannot be a
    // leftover 0.
    sheet.SetActivePage(1);
    press(IDHELP);
    sheet.EnableOK(FALSE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet.m_hWnd, IDOK)));
    sheet.EnableOK(TRUE);
    sheet.SetTitle("Renamed");
    EXPECT_EQ("Renamed", qortest::GetText(sheet.m_hWnd).substr(0, 7));
    EXPECT_NE(nullptr, sheet.GetTabControl());
    // IDABORT comes from no button of this sheet, so getting it back from DoModal shows that the
    // value given here was passed through.
    sheet.EndDialog(IDABORT);
  });
  EXPECT_EQ(IDABORT, sheet.DoModal());
  EXPECT_EQ(std::vector<int>{1}, sheet.m_help);
  // Ending the run is not OK: no page keeps its values.
  for (const std::string& line : journal) EXPECT_EQ(std::string::npos, line.find(" ok")) << line;
}

// A tab control object on the sheet's own tab control: owner drawing switched on after the
// control exists reaches DrawItem through the sheet, and the object's kind is known.
class TTab : public CTabCtrl {
 public:
  // For a tab control itemID is the index of the tab to draw.
  void DrawItem(DRAWITEMSTRUCT* item) override { m_drawn.push_back(static_cast<int>(item->itemID)); }
  std::vector<int> m_drawn;
};

TEST_F(SheetFixture, OwnerDrawnTabsReachTheControlsObject) {
  // Lives outside the step because its record is read after the sheet has closed.
  TTab tab;
  watcher.Then([&](const qortest::SeenDialog&) {
    HWND control = sheet.GetTabControl();
    // The object must be attached before any drawing is asked for. The control sends WM_DRAWITEM
    // to its parent, the sheet; the framework looks up the object by the control's handle and
    // offers it the message. Without an entry for that handle nothing would reach DrawItem.
    ASSERT_TRUE(tab.SubclassWindow(control));
    SetWindowLongPtrA(control, GWL_STYLE, GetWindowLongPtrA(control, GWL_STYLE) | TCS_OWNERDRAWFIXED);
    // The style change alone does not promise a repaint, so the control is invalidated and updated
    // at once; pumping then handles what is still queued.
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    qortest::PumpMessages(50);
    // Gives the control its own procedure back and detaches the object while the window still
    // exists; Cancel then destroys a plain control.
    tab.UnsubclassWindow();
    press(IDCANCEL);
  });
  sheet.DoModal();
  ASSERT_FALSE(tab.m_drawn.empty());
  // Tabs may be drawn several times and in any order. Sorting comes first because unique drops
  // only neighbouring repeats: 0, 1, 2, 0 becomes 0, 0, 1, 2 and then 0, 1, 2.
  std::vector<int> tabs = tab.m_drawn;
  std::sort(tabs.begin(), tabs.end());
  tabs.erase(std::unique(tabs.begin(), tabs.end()), tabs.end());
  EXPECT_EQ((std::vector<int>{0, 1, 2}), tabs);
}

// A sheet beside its owner: no button of the control, its own added in OnCreate before
// OnInitDialog; the close box and Escape reach WM_CLOSE, and the window ends as a window.
class TModelessSheet : public CPropertySheet {
 public:
  TModelessSheet() : CPropertySheet("Modeless") {}
  int OnCreate(CREATESTRUCT* cs) override {
    // The window already exists at this point, and its title arrives through the create structure.
    // A missing structure or title is noted as empty text.
    journal.push_back(std::string("create ") + (cs && cs->lpszName ? cs->lpszName : ""));
    ::CreateWindowExA(0, "BUTTON", "Own", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 60, 20, m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(4001)), nullptr, nullptr);
    // The framework takes -1 as a refusal to create the window; 0 lets the creation go on.
    return 0;
  }
  BOOL OnInitDialog() override {
    // Looks for the button made in OnCreate, so the entry itself shows which of the two calls came
    // first.
    journal.push_back(::GetDlgItem(m_hWnd, 4001) ? "init with own button" : "init");
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE) {
      journal.push_back("close");
      // Starting at 2, the first two requests are swallowed, leaving 1 and then 0. The third finds
      // 0, fails the test and goes on to the base, which closes the window.
      if (keepOpen-- > 0) return 0;
    }
    return CPropertySheet::WindowProc(message, wParam, lParam);
  }
  // Does not delete the object, which the test keeps on its stack.
  void PostNcDestroy() override { journal.push_back("gone"); }
  std::vector<std::string> journal;
  int keepOpen = 2;
};

TEST(ModelessSheet, HasOnlyItsOwnButtonsAndClosesAsAWindow) {
  std::vector<std::string> pages;
  TPage a{IDD_FWDLG_PAGE_A, "A", &pages}, b{IDD_FWDLG_PAGE_B, "B", &pages};
  TModelessSheet sheet;
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  ASSERT_TRUE(sheet.Create());
  HWND w = sheet.m_hWnd;
  ASSERT_TRUE(IsWindow(w));
  EXPECT_TRUE(sheet.IsModeless());
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ((std::vector<std::string>{"create Modeless", "init with own button"}), sheet.journal);
  EXPECT_NE(nullptr, a.m_hWnd);
  for (int id : {IDOK, IDCANCEL, IDHELP}) {
    HWND button = GetDlgItem(w, id);
    // The control may keep its standard buttons as long as they are hidden.
    EXPECT_TRUE(!button || !IsWindowVisible(button)) << id;
  }
  // The strip of the control's buttons is given back: below the tabs only their margin.
  RECT tab, client;
  GetWindowRect(sheet.GetTabControl(), &tab);
  // A RECT is laid out as two points, so one call converts both corners from screen to client
  // coordinates, which the client rectangle below already uses.
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&tab), 2);
  GetClientRect(w, &client);
  // The margin on the left serves as the measure: the space under the tabs must equal it, which
  // leaves no room for a row of buttons.
  EXPECT_EQ(tab.left, client.bottom - tab.bottom);
  // The control's own cancel and OK do nothing to a modeless sheet; the close box and Escape
  // ask WM_CLOSE, which the sheet refuses twice here.
  SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  // The close box and Escape each cause one WM_CLOSE and use up the two refusals. The OK sent
  // before them causes none.
  SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_TRUE(sheet.GetActivePage() == &a);
  // The third request is let through, and the window is gone when the call returns.
  SendMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w));
  // Three "close" entries match the close box, Escape and the direct message, so neither the OK
  // nor anything else asked for closing. "gone" comes last, after the window's end.
  EXPECT_EQ((std::vector<std::string>{"create Modeless", "init with own button", "close", "close", "close", "gone"}),
            sheet.journal);
  EXPECT_EQ(nullptr, sheet.m_hWnd);
  EXPECT_EQ(nullptr, a.m_hWnd);
  EXPECT_FALSE(sheet.IsModeless());
}

TEST(FrameworkKinds, SheetsAndPagesKnowTheirKindAndPagesAreCreatedByName) {
  TSheet sheet;
  EXPECT_TRUE(sheet.IsKindOf(RUNTIME_CLASS(CPropertySheet)));
  EXPECT_TRUE(sheet.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(sheet.IsKindOf(RUNTIME_CLASS(CDialog)));
  // Finds the class by its name and uses the default constructor. The caller owns the object,
  // hence the delete at the end.
  CObject* made = CRuntimeClass::CreateObject("TPage");
  ASSERT_NE(nullptr, made);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CPropertyPage)));
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDialog)));
  EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CPropertySheet)));
  delete made;
}

// The length message names the limit; without a text of its own the framework shows its
// Japanese one.
TEST(DataExchange, ALengthFailureShowsTheLimitedLengthBeforeFocusing) {
  TExchange dialog;
  // Filled from the watcher before it goes, so that the checks can run after the block.
  std::vector<qortest::SeenDialog> seen;
  {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& d) {
      SetDlgItemTextA(d.hwnd, IDC_FWDLG_TEXT, "abcdef");
      SetDlgItemTextA(d.hwnd, IDC_FWDLG_NUMBER, "1");
      // The message box opens inside this call, so the call waits until the box is answered. Only
      // then does it return FALSE with the focus on the text field.
      EXPECT_FALSE(dialog.UpdateData(TRUE));
      EXPECT_EQ(GetDlgItem(d.hwnd, IDC_FWDLG_TEXT), GetFocus());
      ::EndDialog(d.hwnd, IDCANCEL);
    });
    // Queued before the run because the box appears while the first step is still busy in
    // UpdateData; pressing OK is what lets that step go on.
    watcher.ThenPress(IDOK);
    dialog.DoModal();
    seen = watcher.Seen();
  }
  // The dialog comes first and the box second, in order of appearance.
  ASSERT_EQ(2u, seen.size());
  EXPECT_TRUE(seen[1].messageBox);
  EXPECT_EQ(std::string(fwMaxCharsMessage(5)), seen[1].text);
  // A find result of 0 means that the message begins with the limit.
  EXPECT_EQ(0u, seen[1].text.find("5 \x95\xb6\x8e\x9a"));
}

// What the common dialog was handed, and the path it answers with.
struct FileCall {
  bool open = false;
  std::vector<std::string> filter;
  DWORD flags = 0;
  bool defaultExt = false;
  DWORD maxFile = 0;
};
// The replaced dialog calls are plain function pointers that cannot carry state, so the fakes and
// the tests share these globals: the call as it was seen, the path to answer with, and whether a
// file was chosen.
FileCall g_fileCall;
std::string g_fileAnswer;
BOOL g_fileChosen = TRUE;

BOOL record(OPENFILENAMEA* ofn, bool open) {
  // Starts afresh so that nothing from an earlier call can satisfy a check.
  g_fileCall = FileCall();
  g_fileCall.open = open;
  // The filter is a run of zero-ended strings closed by an empty one, so each step jumps over one
  // string and its zero. "B", "*.b" and the closing empty string give two entries; a null filter
  // gives none.
  for (const char* p = ofn->lpstrFilter; p && *p; p += strlen(p) + 1) g_fileCall.filter.push_back(p);
  g_fileCall.flags = ofn->Flags;
  g_fileCall.defaultExt = ofn->lpstrDefExt != nullptr;
  g_fileCall.maxFile = ofn->nMaxFile;
  // Copies at most nMaxFile - 1 characters and a zero, so a buffer that is too small shows as a
  // shortened path. Without a choice the buffer stays as it was.
  if (g_fileChosen) lstrcpynA(ofn->lpstrFile, g_fileAnswer.c_str(), static_cast<int>(ofn->nMaxFile));
  return g_fileChosen;
}
BOOL WINAPI FakeOpen(OPENFILENAMEA* ofn) { return record(ofn, true); }
BOOL WINAPI FakeSave(OPENFILENAMEA* ofn) { return record(ofn, false); }

struct FileDialogTest : ::testing::Test {
  void SetUp() override {
    // The pointers are static and shared by all file dialogs, so TearDown puts the real functions
    // back for the tests that follow.
    CFileDialog::s_getOpenFileName = FakeOpen;
    CFileDialog::s_getSaveFileName = FakeSave;
    // Set again for each test because one of them leaves it FALSE.
    g_fileChosen = TRUE;
  }
  void TearDown() override {
    CFileDialog::s_getOpenFileName = ::GetOpenFileNameA;
    CFileDialog::s_getSaveFileName = ::GetSaveFileNameA;
  }
};

TEST_F(FileDialogTest, BarsBecomeTheFilterListAndTheModeChoosesTheCall) {
  g_fileAnswer = "C:\\q\\x.vkt";
  // Each single bar separates two strings and the double bar closes the list, so four entries are
  // expected and no empty fifth.
  CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "A(*.a)|*.a|All(*.*)|*.*||");
  ASSERT_EQ(IDOK, open.DoModal());
  EXPECT_TRUE(g_fileCall.open);
  EXPECT_EQ((std::vector<std::string>{"A(*.a)", "*.a", "All(*.*)", "*.*"}), g_fileCall.filter);
  EXPECT_TRUE((g_fileCall.flags & OFN_FILEMUSTEXIST) && (g_fileCall.flags & OFN_HIDEREADONLY));
  // No extension was given, and the dialog must be handed a null pointer, not an empty text.
  EXPECT_FALSE(g_fileCall.defaultExt);
  // A filter without the closing bars ends its list all the same.
  CFileDialog save(FALSE, nullptr, nullptr, 0, "B|*.b");
  ASSERT_EQ(IDOK, save.DoModal());
  EXPECT_FALSE(g_fileCall.open);
  EXPECT_EQ((std::vector<std::string>{"B", "*.b"}), g_fileCall.filter);
  // With FALSE the fake reports that no file was chosen, which DoModal must turn into IDCANCEL.
  g_fileChosen = FALSE;
  CFileDialog cancelled(TRUE);
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
}

TEST_F(FileDialogTest, TheExtensionIsTheFileNamesOwnAndALongPathComesBackWhole) {
  struct Case {
    const char* path;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\q\\x", "x", ""},                  // none
      {"C:\\q\\x.", "x.", ""},                // a point and nothing after it
      {"C:\\q\\x.txt", "x.txt", "txt"},
      {"C:\\q\\x.WIZ", "x.WIZ", "WIZ"},       // case kept
      {"C:\\a.b\\x", "x", ""},                // a point in a folder is no extension
      {"C:\\q\\x.old.vkt", "x.old.vkt", "vkt"},
      // A double-byte name whose trail byte is a backslash (0x5c) stays one name.
      {"C:\\q\\\x95\x5c.vkt", "\x95\x5c.vkt", "vkt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    g_fileAnswer = c.path;
    CFileDialog dialog(TRUE);
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(std::string(c.path), std::string(dialog.GetPathName()));
    // Only code page 932 treats the byte pair in the last row as one character; elsewhere its 0x5c
    // counts as a separator and the name would differ. Path and extension come out the same either
    // way and are checked everywhere.
    if (GetACP() == 932) { EXPECT_EQ(std::string(c.name), std::string(dialog.GetFileName())); }
    EXPECT_EQ(std::string(c.ext), std::string(dialog.GetFileExt()));
  }
  // The path has 3 + 400 + 4 = 407 characters, well over MAX_PATH (260). As the fake cuts at
  // nMaxFile, the path comes back whole only from a buffer with room for all of it and the closing
  // zero.
  g_fileAnswer = "C:\\" + std::string(400, 'a') + ".vkt";
  CFileDialog dialog(FALSE);
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_GT(g_fileCall.maxFile, 405u);
  EXPECT_EQ(g_fileAnswer, std::string(dialog.GetPathName()));
}

// A modeless dialog with a menu: its menu commands reach the object, colour messages ask it,
// a bitmap button takes its picture from its caption, and the object deletes itself once its
// window is gone.
class TModeless : public CDialog {
 public:
  // Counts in an integer of the test, so the test can see the object's end without touching the
  // object.
  explicit TModeless(int* alive) : CDialog(IDD_FWDLG_MODELESS, nullptr, fwModuleHandle()), m_alive(alive) {
    ++*m_alive;
  }
  ~TModeless() override { --*m_alive; }
  BOOL OnInitDialog() override {
    // The picture must be loaded before SizeToContent, which takes the button's size from it.
    m_loaded = m_picture.AutoLoad(IDC_FWDLG_PICTURE, this, fwModuleHandle());
    m_picture.SizeToContent();
    return CDialog::OnInitDialog();
  }
  HBRUSH OnCtlColor(HDC dc, HWND control, UINT kind) override {
    // Noted before the choice below, so the kinds left to the base are recorded too.
    m_kinds.push_back(static_cast<int>(kind));
    if (kind != CTLCOLOR_EDIT) return CDialog::OnCtlColor(dc, control, kind);
    ::SetBkColor(dc, RGB(0, 255, 0));
    // The brush fills the control's area, while the background colour set on the device context
    // goes behind the text; both are the same green so that no seam shows.
    return m_brush;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The item is handled before the base sees it; all other commands go on as usual.
    if (message == WM_COMMAND && LOWORD(wParam) == IDM_FWDLG_ITEM) {
      ++m_items;
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  // The object must come from new, and nobody may use it once its window has been destroyed.
  void PostNcDestroy() override { delete this; }

  CBitmapButton m_picture;
  BOOL m_loaded = FALSE;
  int m_items = 0;
  std::vector<int> m_kinds;
  HBRUSH m_brush = ::CreateSolidBrush(RGB(0, 255, 0));
  int* m_alive;
};

TEST(ModelessDialog, MenuCommandsColoursAndPictureThenDeletesItself) {
  int alive = 0;
  TModeless* dialog = new TModeless(&alive);
  ASSERT_TRUE(dialog->Create(IDD_FWDLG_MODELESS));
  // Kept apart because the object, and m_hWnd with it, is gone when the window is checked at the
  // end.
  HWND hwnd = dialog->m_hWnd;
  EXPECT_TRUE(dialog->IsModeless());
  EXPECT_TRUE(dialog->m_loaded);
  RECT picture = {};
  ::GetWindowRect(dialog->GetDlgItem(IDC_FWDLG_PICTURE), &picture);
  EXPECT_EQ(12, picture.right - picture.left) << "sized to its picture";
  EXPECT_EQ(8, picture.bottom - picture.top);

  HMENU menu = ::GetMenu(hwnd);
  ASSERT_NE(nullptr, menu) << "the template's menu";
  ::SendMessageA(hwnd, WM_COMMAND, IDM_FWDLG_ITEM, 0);
  EXPECT_EQ(1, dialog->m_items);

  HDC dc = ::GetDC(hwnd);
  // Sends the message an edit sends its parent before painting. The reply is the brush, and the
  // colour stays set on the device context, which is read before it is released.
  const LRESULT edit = ::SendMessageA(hwnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                      reinterpret_cast<LPARAM>(dialog->GetDlgItem(IDC_FWDLG_EDIT)));
  EXPECT_EQ(reinterpret_cast<LRESULT>(dialog->m_brush), edit);
  EXPECT_EQ(RGB(0, 255, 0), ::GetBkColor(dc));
  const LRESULT box = ::SendMessageA(hwnd, WM_CTLCOLORMSGBOX, reinterpret_cast<WPARAM>(dc), 0);
  EXPECT_NE(reinterpret_cast<LRESULT>(dialog->m_brush), box) << "other kinds keep the default";
  ::ReleaseDC(hwnd, dc);
  // The message-box kind did pass through the override, so the differing brush above came from the
  // base's answer.
  EXPECT_NE(dialog->m_kinds.end(), std::find(dialog->m_kinds.begin(), dialog->m_kinds.end(), CTLCOLOR_MSGBOX));

  // Destroying the window deletes the object, so from here on only hwnd and alive may be used.
  dialog->EndDialog(IDOK);
  EXPECT_FALSE(::IsWindow(hwnd)) << "ending a modeless dialog destroys its window";
  EXPECT_EQ(0, alive);
}

TEST(ComboBoxWrapper, ExactSearchAndSelectionByText) {
  TExchange dialog;
  withDialog(dialog, [&](HWND) {
    CComboBox combo;
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_FWDLG_COMBO, &dialog));
    // Removes the three items that OnInitDialog added, so the indexes below count from the new
    // ones.
    combo.ResetContent();
    for (const char* item : {"srv:app:db", "srv:app:db2", "SRV:APP:DBX"}) combo.AddString(item);
    // FindStringExact wants the whole text, SelectString only its beginning, and neither regards
    // case. "srv:app:d" is nobody's full text but begins all three items, so the first one, 0, is
    // selected.
    struct Case {
      const char* text;
      int exact;    // FindStringExact from the top
      int selects;  // SelectString from the top (prefix)
    } cases[] = {
        {"srv:app:db", 0, 0},
        {"SRV:APP:DB2", 1, 1},  // without regard to case
        {"srv:app:d", CB_ERR, 0},
        {"none", CB_ERR, CB_ERR},
    };
    for (const Case& c : cases) {
      // No row selects index 2, so a hit moves the selection visibly and a miss must leave it at
      // 2.
      combo.SetCurSel(2);
      EXPECT_EQ(c.exact, combo.FindStringExact(-1, c.text)) << c.text;
      EXPECT_EQ(c.selects, combo.SelectString(-1, c.text)) << c.text;
      EXPECT_EQ(c.selects == CB_ERR ? 2 : c.selects, combo.GetCurSel()) << c.text << ": a miss keeps the selection";
    }
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(std::string("srv:app:db2"), std::string(text));
    // The combo object ends with this body, while the control lives until the dialog closes.
    // CWnd's destructor only detaches, so the control gets its own procedure back here.
    combo.UnsubclassWindow();
  });
}

OPENFILENAMEA g_seenOfn;
std::string g_seenFilter;
BOOL WINAPI AnswerFileDialog(OPENFILENAMEA* ofn) {
  // Copies the structure but not the texts it points to, so the test reads them while the dialog
  // object still exists. The filter is copied out in full below.
  g_seenOfn = *ofn;
  g_seenFilter.clear();
  // Puts a bar after each string, the last one included, so the expected text ends in one bar
  // where the constructor's had two.
  for (const char* p = ofn->lpstrFilter; p && *p; p += strlen(p) + 1) g_seenFilter += std::string(p) + "|";
  lstrcpynA(ofn->lpstrFile, "C:\\client\\part.txt", static_cast<int>(ofn->nMaxFile));
  return TRUE;
}
BOOL WINAPI CancelFileDialog(OPENFILENAMEA*) { return FALSE; }

TEST(FileDialog, FilterFolderAndAnswerGoThroughTheSeam) {
  CFileDialog save(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Texts (*.txt)|*.txt|All Files (*.*)|*.*||");
  // Set directly in the structure after construction; DoModal must pass it on unchanged.
  save.m_ofn.lpstrInitialDir = "C:\\client";
  // This pointer belongs to the one object, unlike the static pair used above, so nothing needs to
  // be put back afterwards.
  save.m_pfnShow = AnswerFileDialog;
  ASSERT_EQ(IDOK, save.DoModal());
  EXPECT_EQ("Texts (*.txt)|*.txt|All Files (*.*)|*.*|", g_seenFilter);
  EXPECT_STREQ("C:\\client", g_seenOfn.lpstrInitialDir);
  EXPECT_STREQ("txt", g_seenOfn.lpstrDefExt);
  EXPECT_TRUE(g_seenOfn.Flags & OFN_OVERWRITEPROMPT);
  EXPECT_EQ(std::string("C:\\client\\part.txt"), std::string(save.GetPathName()));

  CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "All Files (*.*)|*.*||");
  EXPECT_EQ(nullptr, open.m_ofn.lpstrDefExt);
  open.m_pfnShow = CancelFileDialog;
  EXPECT_EQ(IDCANCEL, open.DoModal());
  // A cancelled dialog must report an empty path.
  EXPECT_TRUE(open.GetPathName().IsEmpty());
}

}  // namespace
