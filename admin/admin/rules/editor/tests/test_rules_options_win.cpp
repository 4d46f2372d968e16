// The rules' global options dialog on its real template: the pages of its tab strip, the text
// list, members pasted from the member lists, the header text, and OK and Cancel.
#include "options_win_fixture.h"

#include "dat_options.h"
#include "vespane_ids.h"

namespace {

using namespace optwin;

// Tests call open() after openEditor(), because the dialog gets the editor window as its parameter
// and takes its first values from that editor's state. A test that calls seed() can then compare
// the whole result with one options() string.
class GlobalOptions : public SettingsWin {
 protected:
  HWND open() { return dialog("DAT_OPTGLOBAL_DLG", datGlobalOptionsDlgProc, reinterpret_cast<LPARAM>(editor_)); }
  // optionFlag is left alone and reads 0 afterwards, so options() gives 310|old|Nowhere|Product
  // Market|"Jan","Feb" until an OK stores something else. Nowhere is neither Product nor Market,
  // the two entries of the combo box, which makes the dimension a text without a matching entry.
  void seed() {
    DatEditorState* s = state();
    s->optionChoice2 = 3;
    s->optionChoice1 = 1;
    s->optionText2 = datStrDup("old");
    s->optionDimension = datStrDup("Nowhere");
    s->optionText3 = datStrDup("Product Market");
    s->optionTexts = static_cast<char**>(datAlloc(2 * sizeof(char*)));
    s->optionTexts[0] = datStrDup("\"Jan\"");
    s->optionTexts[1] = datStrDup("\"Feb\"");
    s->optionTextCount = 2;
  }
  // The three leading digits are choice 2, choice 1 and the flag, in that order. A dash stands for
  // a null string, which keeps it apart from an empty one, and the texts follow the last bar
  // joined by commas.
  std::string options() {
    DatEditorState* s = state();
    std::string out = std::to_string(s->optionChoice2) + std::to_string(s->optionChoice1) +
                      std::to_string(s->optionFlag) + "|" + (s->optionText2 ? s->optionText2 : "-") + "|" +
                      (s->optionDimension ? s->optionDimension : "-") + "|" + (s->optionText3 ? s->optionText3 : "-") +
                      "|";
    for (uint32_t i = 0; i < s->optionTextCount; ++i) out += std::string(i ? "," : "") + s->optionTexts[i];
    return out;
  }
};

TEST_F(GlobalOptions, OpensOnTheStateAndTheRememberedPage) {
  ASSERT_NE(openEditor(), nullptr);
  seed();
  state()->optionsPage = 1;
  HWND dlg = open();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_DATOPT_CHOICE2_3), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_DATOPT_CHOICE1_1), BST_CHECKED);
  EXPECT_EQ(text(dlg, IDC_DATOPT_TEXT2), "old");
  // A dimension that is none of the list's stays as typed.
  HWND combo = GetDlgItem(dlg, IDC_DATOPT_DIMENSION);
  EXPECT_EQ(items(combo, true), (Strings{"Product", "Market"}));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(text(dlg, IDC_DATOPT_DIMENSION), "Nowhere");
  EXPECT_EQ(items(GetDlgItem(dlg, IDC_DATOPT_TEXTS), false), (Strings{"\"Jan\"", "\"Feb\""}));
  EXPECT_EQ(text(dlg, IDC_DATOPT_HEADER), "Product Market");
  // Page 1 is shown, pages 0 and 2 hidden; nothing selected, so only typing enables Add.
  EXPECT_TRUE(shown(dlg, IDC_DATOPT_TEXTS));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_DATOPT_FLAG)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_DATOPT_HEADER)));
  EXPECT_FALSE(enabled(dlg, IDC_DATOPT_ADD));
  EXPECT_FALSE(enabled(dlg, IDC_DATOPT_DELETE));
  EXPECT_EQ(items(GetDlgItem(dlg, IDC_DATOPT_DIMS1), false), (Strings{"Product", "Market"}));
  page(dlg, IDC_DAT_TABFRAME, 0);
  EXPECT_TRUE(shown(dlg, IDC_DATOPT_FLAG));
  EXPECT_FALSE(enabled(dlg, IDC_DATOPT_TEXT2));  // check box 109 is clear
  // Changing the tab writes the page to the state at once, without an OK.
  EXPECT_EQ(state()->optionsPage, 0u);
  click(dlg, IDC_DATOPT_FLAG);
  EXPECT_TRUE(enabled(dlg, IDC_DATOPT_TEXT2));
}

TEST_F(GlobalOptions, TextListAddsChangesAndDeletes) {
  ASSERT_NE(openEditor(), nullptr);
  seed();
  state()->optionsPage = 1;
  HWND dlg = open();
  ASSERT_NE(dlg, nullptr);
  HWND list = GetDlgItem(dlg, IDC_DATOPT_TEXTS);
  // Nothing is selected yet, so typing enables Add but not Change, which needs a row to replace.
  setText(dlg, IDC_DATOPT_TEXT, "\"Mar\"");
  EXPECT_TRUE(enabled(dlg, IDC_DATOPT_ADD));
  EXPECT_FALSE(enabled(dlg, IDC_DATOPT_CHANGE));
  press(dlg, IDC_DATOPT_ADD);
  EXPECT_EQ(items(list, false), (Strings{"\"Jan\"", "\"Feb\"", "\"Mar\""}));
  EXPECT_EQ(text(dlg, IDC_DATOPT_TEXT), "");  // the selection went, so the edit emptied
  selectRow(dlg, IDC_DATOPT_TEXTS, 1);
  EXPECT_EQ(text(dlg, IDC_DATOPT_TEXT), "\"Feb\"");
  EXPECT_TRUE(enabled(dlg, IDC_DATOPT_CHANGE));
  setText(dlg, IDC_DATOPT_TEXT, "\"Apr\"");
  press(dlg, IDC_DATOPT_CHANGE);
  EXPECT_EQ(items(list, false), (Strings{"\"Jan\"", "\"Apr\"", "\"Mar\""}));
  // Deleting the last entry selects the new last one; deleting another keeps the position.
  selectRow(dlg, IDC_DATOPT_TEXTS, 2);
  press(dlg, IDC_DATOPT_DELETE);
  EXPECT_EQ(items(list, false), (Strings{"\"Jan\"", "\"Apr\""}));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(text(dlg, IDC_DATOPT_TEXT), "\"Apr\"");
  selectRow(dlg, IDC_DATOPT_TEXTS, 0);
  press(dlg, IDC_DATOPT_DELETE);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
  press(dlg, IDOK);
  EXPECT_EQ(options(), "310|old|Nowhere|Product Market|\"Apr\"");
  // A stored OK sets the editor window's flag to 1; the refused and cancelled dialogs further down
  // leave it at 0.
  EXPECT_EQ(GetWindowLongPtrA(editor_, ADM_WL_FLAGS), 1);
}

TEST_F(GlobalOptions, MembersArePastedQuotedOnTheTextPageAndByTheirCharactersInTheHeader) {
  ASSERT_NE(openEditor(), nullptr);
  state()->optionsPage = 1;
  HWND dlg = open();
  ASSERT_NE(dlg, nullptr);
  // The text page puts quotes around both members. The header page quotes 2002, which is all
  // digits, and leaves Yuzu bare.
  struct Row {
    int list, edit;
    const char* member;
    const char* pasted;
  } rows[] = {
      {IDC_DATOPT_MEMBERS1, IDC_DATOPT_TEXT, "Yuzu", "\"Yuzu\""},
      {IDC_DATOPT_MEMBERS1, IDC_DATOPT_TEXT, "2002", "\"2002\""},
      {IDC_DATOPT_MEMBERS2, IDC_DATOPT_HEADER, "Yuzu", "Yuzu"},
      {IDC_DATOPT_MEMBERS2, IDC_DATOPT_HEADER, "2002", "\"2002\""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.member) + " in " + std::to_string(r.list));
    page(dlg, IDC_DAT_TABFRAME, r.list == IDC_DATOPT_MEMBERS1 ? 1 : 2);
    // The edit is emptied so that the comparison sees the pasted text alone.
    setText(dlg, r.edit, "");
    ASSERT_TRUE(chooseMember(dlg, r.list, r.member));
    EXPECT_EQ(text(dlg, r.edit), r.pasted);
    EXPECT_EQ(SendDlgItemMessageA(dlg, r.list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, r.edit));
  }
}

TEST_F(GlobalOptions, HeaderRecordDisablesTheHeaderPageAndKeepsItsText) {
  ASSERT_NE(openEditor(), nullptr);
  seed();
  // With a header record set, the header page shows headerText1 instead of optionText3 and its
  // controls are disabled.
  state()->headerRecordNumber = 2;
  state()->headerText1 = datStrDup("Prod Mkt");
  state()->optionsPage = 2;
  HWND dlg = open();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(text(dlg, IDC_DATOPT_HEADER), "Prod Mkt");
  EXPECT_EQ(text(dlg, IDC_DATOPT_HEADER_NOTE), vespane(IDS_DAT_HEADER_RECORD_SET));
  for (int id : {IDC_DATOPT_HEADER, IDC_DATOPT_DIMS2, IDC_DATOPT_MEMBERS2, IDC_DATOPT_ASSOC2}) {
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, id))) << id;
    EXPECT_FALSE(enabled(dlg, id)) << id;
  }
  EXPECT_EQ(items(GetDlgItem(dlg, IDC_DATOPT_DIMS2), false).size(), 0u);
  press(dlg, IDOK);
  // OK on the disabled page must not copy the Prod Mkt it shows into optionText3, which still
  // holds Product Market.
  EXPECT_EQ(options(), "310|old|Nowhere|Product Market|\"Jan\",\"Feb\"");
}

TEST_F(GlobalOptions, RefusedOkStoresNothingSoCancelLeavesTheRulesAsTheyWere) {
  ASSERT_NE(openEditor(), nullptr);
  seed();
  const std::string before = options();
  struct Row {
    const char *text2, *dimension;
    int message, focus;
  } rows[] = {
      {"", "Market", IDS_DAT_NO_OPTION_TEXT, IDC_DATOPT_TEXT2},
      {"x", "", IDS_DAT_NO_OPTION_DIM, IDC_DATOPT_DIMENSION},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.message);
    // The refused OK of the row before left page 0 in the state, so the page is set again for each
    // row.
    state()->optionsPage = 1;
    HWND dlg = open();
    ASSERT_NE(dlg, nullptr);
    // Changes on every page, then OK with check box 109 and one of its texts missing.
    setText(dlg, IDC_DATOPT_TEXT, "\"Mar\"");
    press(dlg, IDC_DATOPT_ADD);
    setText(dlg, IDC_DATOPT_HEADER, "changed");
    page(dlg, IDC_DAT_TABFRAME, 0);
    click(dlg, IDC_DATOPT_CHOICE2_1);
    click(dlg, IDC_DATOPT_CHOICE1_0);
    click(dlg, IDC_DATOPT_FLAG);
    setText(dlg, IDC_DATOPT_TEXT2, r.text2);
    SetDlgItemTextA(dlg, IDC_DATOPT_DIMENSION, r.dimension);
    // Leaves the page with the missing text, so that the refusal has to bring page 0 back itself.
    page(dlg, IDC_DAT_TABFRAME, 2);
    {
      qortest::DialogWatcher watch;
      watch.ThenPress(IDOK);
      watch.Then([](const qortest::SeenDialog&) {});  // the options dialog active again
      press(dlg, IDOK);
      EXPECT_EQ(boxes(watch), (std::vector<std::string>{vespane(r.message)}));
    }
    EXPECT_TRUE(IsWindowVisible(dlg));
    EXPECT_EQ(state()->optionsPage, 0u);
    EXPECT_TRUE(shown(dlg, IDC_DATOPT_FLAG));
    // A combo box hands the focus to its edit child, so for the dimension the child window is
    // compared and not the combo box.
    EXPECT_EQ(GetFocus(), r.focus == IDC_DATOPT_DIMENSION ? GetWindow(GetDlgItem(dlg, r.focus), GW_CHILD)
                                                          : GetDlgItem(dlg, r.focus));
    // The new entry, the header text and the choices were all valid, yet none may reach the state
    // when one field is refused.
    EXPECT_EQ(options(), before);
    press(dlg, IDCANCEL);
    EXPECT_EQ(options(), before);
    EXPECT_EQ(GetWindowLongPtrA(editor_, ADM_WL_FLAGS), 0);
    DestroyWindow(dlg);
  }
}

TEST_F(GlobalOptions, MenuCommandRunsTheDialogAndOkStoresTheFlag) {
  ASSERT_NE(openEditor(), nullptr);
  qortest::DialogWatcher watch;
  // This step runs while the command is still showing the dialog, so it must end the dialog itself
  // with IDOK for SendCommand to return.
  watch.Then([&](const qortest::SeenDialog& d) {
    CheckRadioButton(d.hwnd, IDC_DATOPT_CHOICE2_1, IDC_DATOPT_CHOICE2_3, IDC_DATOPT_CHOICE2_2);
    // CheckDlgButton sends no click, so the dialog does not react to the box; the two texts are
    // set directly, whatever their enabled state.
    CheckDlgButton(d.hwnd, IDC_DATOPT_FLAG, BST_CHECKED);
    SetDlgItemTextA(d.hwnd, IDC_DATOPT_TEXT2, "range");
    SetDlgItemTextA(d.hwnd, IDC_DATOPT_DIMENSION, "Market");
    SendMessageA(d.hwnd, WM_COMMAND, IDOK, 0);
  });
  qortest::SendCommand(editor_, DAT_CMD_GLOBAL);
  settle();
  ASSERT_EQ(watch.Seen().size(), 1u);
  // Choice 2 is 2, choice 1 stays 0 and the flag is 1. Nothing was seeded, so the header text is
  // still null and the list of texts empty.
  EXPECT_EQ(options(), "201|range|Market|-|");
  EXPECT_EQ(GetWindowLongPtrA(editor_, ADM_WL_FLAGS), 1);
}

}  // namespace
