// The dimension-build settings, dimension properties and attribute-dimension dialogs on their
// real templates: Cancel gives the dimension list back exactly, page 1's method encoding,
// dimensions added by name, the entry lists and the backups that could not be taken.
#include "options_win_fixture.h"

#include <functional>

#include "dat_dimlist.h"

namespace {

using namespace optwin;

// The command's parameter block starts with the editor window.
struct BuildParams {
  HWND editor;
  uintptr_t rest[4];
};

std::function<void(HWND)> g_propertiesScript;

// Runs a nested dialog modeless and hands it to the script, which ends it.
INT_PTR scriptedNested(HMODULE strings, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  HWND dlg = CreateDialogParamA(strings, name, owner, proc, param);
  if (!dlg) return -1;
  showNow(dlg);
  if (g_propertiesScript) g_propertiesScript(dlg);
  DestroyWindow(dlg);
  return 1;
}

class DimBuild : public SettingsWin {
 protected:
  void SetUp() override {
    SettingsWin::SetUp();
    datWindowApi().runDialog = scriptedNested;
    g_propertiesScript = nullptr;
  }
  void TearDown() override {
    g_propertiesScript = nullptr;
    SettingsWin::TearDown();
  }
  HWND open() {
    params_ = BuildParams{editor_, {}};
    return dialog("DAT_OUTUPDATE", datDimBuildDlgProc, reinterpret_cast<LPARAM>(&params_));
  }
  // A rules-only dimension with entries and texts beside the outline's.
  void seed() {
    DatDimension* d = datNewDimension("Extra");
    d->definedInRules = 1;
    d->textL = datStrDup("L");
    datAddEntry(&d->listU, 3, "three");
    datAddEntry(&d->listV, 1, "one");
    datAppendDimension(&state()->dimensions, d);
    datFind("Product")->buildMethod = 6;
  }
  DatDimension* datFind(const char* name) { return datFindDimension(state()->dimensions, name, 0); }
  std::string names() {
    std::string out;
    for (DatDimension* d = state()->dimensions; d; d = d->next) out += std::string(out.empty() ? "" : ",") + d->name;
    return out;
  }
  BuildParams params_{};
};

TEST_F(DimBuild, CancelGivesTheDimensionListBackExactly) {
  for (bool associate : {false, true}) {
    SCOPED_TRACE(associate ? "after another outline" : "same outline");
    ASSERT_NE(openEditor(), nullptr);
    seed();
    DatDimension* before = nullptr;
    ASSERT_EQ(datCopyDimensionList(&before, state()->dimensions), 1);
    state()->dimBuildPage = 2;
    HWND dlg = open();
    ASSERT_NE(dlg, nullptr);
    // A new rules-only dimension, the old one removed, another's properties and entries changed.
    click(dlg, IDC_DATBLD_RULESONLY);
    setText(dlg, IDC_DATBLD_NEWNAME, "Fresh");
    press(dlg, IDC_DATBLD_ADD);
    ASSERT_TRUE(choose(dlg, IDC_DATBLD_DIMLIST, "Extra", false));
    press(dlg, IDC_DATBLD_REMOVE);
    EXPECT_EQ(names(), "Product,Market,Fresh");
    click(dlg, IDC_DATBLD_OUTLINE);
    ASSERT_TRUE(choose(dlg, IDC_DATBLD_DIMLIST, "Market", false));
    g_propertiesScript = [&](HWND prop) {
      page(prop, IDC_DATPROP_TABFRAME, 2);
      setText(prop, IDC_DATPROP_NUMBER, "4");
      setText(prop, IDC_DATPROP_TEXT, "four");
      press(prop, IDC_DATPROP_ADD);
      page(prop, IDC_DATPROP_TABFRAME, 0);
      click(prop, 119);
      press(prop, IDOK);
    };
    press(dlg, IDC_DATBLD_PROPERTIES);
    EXPECT_EQ(datFind("Market")->settingM, 1u);
    EXPECT_EQ(datFind("Market")->listU ? datFind("Market")->listU->number : 0u, 4u);
    page(dlg, IDC_DAT_TABFRAME, 1);
    ASSERT_TRUE(choose(dlg, IDC_DATBLD_DIMS, "Product", false));
    click(dlg, IDC_DATBLD_CHILD);
    ASSERT_TRUE(choose(dlg, IDC_DATBLD_DIMS, "Market", false));
    EXPECT_EQ(datFind("Product")->buildMethod, 2u);
    if (associate) {
      g_outlineToPick = "Other";
      press(dlg, IDC_DATBLD_ASSOC1);
      EXPECT_EQ(items(GetDlgItem(dlg, IDC_DATBLD_DIMS), false), (Strings{"Fresh", "Year", "Scenario"}));
      datSyncDimensions(&before, state());  // the list Cancel gives back is against Other
    }
    press(dlg, IDCANCEL);
    EXPECT_EQ(datSameDimensionList(before, state()->dimensions), 1) << names();
    // The other outline's association stays after Cancel, a change of the rules file.
    EXPECT_EQ(GetWindowLongPtrA(editor_, ADM_WL_FLAGS), associate ? 1 : 0);
    datFreeDimensionList(&before);
    DestroyWindow(dlg);
    SetWindowLongPtrA(editor_, ADM_WL_FLAGS, 0);
    state()->modified = 0;
    SendMessageA(editor_, WM_CLOSE, 0, 0);
    settle();
    editor_ = nullptr;
  }
}

TEST_F(DimBuild, PageOneStoresTheShownDimensionWhenAnotherIsChosenAndAtOk) {
  ASSERT_NE(openEditor(), nullptr);
  state()->dimBuildPage = 1;
  HWND dlg = open();
  ASSERT_NE(dlg, nullptr);
  struct Row {
    int radio;
    bool duplicates, a3;
    uint32_t method;
    uint16_t settingA;
  } rows[] = {
      {IDC_DATBLD_GEN, true, true, 7, 3},    {IDC_DATBLD_GEN, false, false, 1, 1},
      {IDC_DATBLD_LEVEL, true, true, 8, 3},  {IDC_DATBLD_LEVEL, false, true, 5, 3},
      {IDC_DATBLD_PARENT, false, true, 6, 3}, {IDC_DATBLD_SIBLING, false, true, 4, 1},
      {IDC_DATBLD_CHILD, false, true, 2, 1}, {IDC_DATBLD_REFERENCE, false, true, 3, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.radio) + (r.duplicates ? "+227" : ""));
    ASSERT_TRUE(choose(dlg, IDC_DATBLD_DIMS, "Product", false));
    click(dlg, r.radio);
    if (IsWindowEnabled(GetDlgItem(dlg, IDC_DATBLD_DUPLICATES)))
      CheckDlgButton(dlg, IDC_DATBLD_DUPLICATES, r.duplicates ? BST_CHECKED : BST_UNCHECKED);
    // Setting A's radio is checked even where it does not count.
    CheckRadioButton(dlg, IDC_DATBLD_A1, IDC_DATBLD_A3, r.a3 ? IDC_DATBLD_A3 : IDC_DATBLD_A1);
    if (r.radio == IDC_DATBLD_REFERENCE) setText(dlg, IDC_DATBLD_METHODTEXT, "\"2002\"");
    ASSERT_TRUE(choose(dlg, IDC_DATBLD_DIMS, "Market", false));
    DatDimension* d = datFind("Product");
    EXPECT_EQ(d->buildMethod, r.method);
    EXPECT_EQ(d->settingA, r.settingA);
    // Shown again as stored.
    ASSERT_TRUE(choose(dlg, IDC_DATBLD_DIMS, "Product", false));
    EXPECT_EQ(IsDlgButtonChecked(dlg, r.radio), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_DATBLD_DUPLICATES), r.method == 7 || r.method == 8 ? BST_CHECKED : BST_UNCHECKED);
  }
  EXPECT_STREQ(datFind("Product")->methodText, "\"2002\"");
  // A member chosen in the member list becomes the method text, quoted by its characters.
  click(dlg, IDC_DATBLD_REFERENCE);
  ASSERT_TRUE(chooseMember(dlg, IDC_DATBLD_MEMBERS, "Yuzu"));
  EXPECT_EQ(text(dlg, IDC_DATBLD_METHODTEXT), "Yuzu");
  // OK stores the dimension shown.
  ASSERT_TRUE(choose(dlg, IDC_DATBLD_DIMS, "Market", false));
  click(dlg, IDC_DATBLD_LEVEL);
  press(dlg, IDOK);
  EXPECT_EQ(datFind("Market")->buildMethod, 5u);
  EXPECT_STREQ(datFind("Product")->methodText, "Yuzu");
  EXPECT_EQ(GetWindowLongPtrA(editor_, ADM_WL_FLAGS), 1);
}

TEST_F(DimBuild, AddingByNameRefusesOutlineDimensionsAndNeverDoubles) {
  ASSERT_NE(openEditor(), nullptr);
  seed();
  datFind("Extra")->definedInRules = 0;
  datFind("Extra")->settingW = 1;  // kept by the outline's rebuild, not shown as defined
  state()->dimBuildPage = 2;
  HWND dlg = open();
  ASSERT_NE(dlg, nullptr);
  click(dlg, IDC_DATBLD_RULESONLY);
  EXPECT_EQ(items(GetDlgItem(dlg, IDC_DATBLD_DIMLIST), false).size(), 0u);
  {
    qortest::DialogWatcher watch;
    watch.ThenPress(IDOK);
    watch.Then([](const qortest::SeenDialog&) {});
    setText(dlg, IDC_DATBLD_NEWNAME, "market");
    press(dlg, IDC_DATBLD_ADD);
    EXPECT_EQ(boxes(watch), (std::vector<std::string>{vespane(IDS_DAT_DIM_IN_OUTLINE)}));
  }
  EXPECT_EQ(names(), "Product,Market,Extra");
  setText(dlg, IDC_DATBLD_NEWNAME, "EXTRA");
  press(dlg, IDC_DATBLD_ADD);
  EXPECT_EQ(names(), "Product,Market,Extra");
  EXPECT_EQ(datFind("Extra")->definedInRules, 1u);
  EXPECT_EQ(selected(GetDlgItem(dlg, IDC_DATBLD_DIMLIST), false), "Extra");
  EXPECT_EQ(text(dlg, IDC_DATBLD_NEWNAME), "");
  EXPECT_TRUE(enabled(dlg, IDC_DATBLD_REMOVE));
  EXPECT_EQ(items(GetDlgItem(dlg, IDC_DATBLD_DIMS), false), (Strings{"Product", "Market", "Extra"}));
}

TEST_F(DimBuild, BackupsThatCannotBeTakenWholeKeepTheDialogsClosed) {
  ASSERT_NE(openEditor(), nullptr);
  seed();
  DatDimension* before = nullptr;
  ASSERT_EQ(datCopyDimensionList(&before, state()->dimensions), 1);
  // Each allocation of the copies in turn: every one of the settings dialog's list until
  // the copy is whole, then the properties dialog's two entry lists.
  for (uint32_t fail = 1;; ++fail) {
    SCOPED_TRACE(fail);
    qortest::DialogWatcher watch;
    watch.ThenPress(IDOK);
    datTestFailAllocation(fail);
    HWND dlg = open();
    datTestFailAllocation(0);
    ASSERT_NE(dlg, nullptr);
    const std::vector<std::string> seen = boxes(watch);
    if (seen.empty()) {
      // The copy is whole: records and texts (entry lists are copied at their first edit).
      EXPECT_GT(fail, 4u);
      SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
      EXPECT_EQ(datSameDimensionList(before, state()->dimensions), 1);
      break;
    }
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_EQ(seen, (std::vector<std::string>{vespane(IDS_DAT_NO_BACKUP)}));
    // A Cancel that still reaches the refused dialog has no copy to put back.
    SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(datSameDimensionList(before, state()->dimensions), 1);
  }
  for (uint32_t fail : {1u, 2u, 3u}) {
    SCOPED_TRACE(fail);
    DatDimPropParams params = {editor_, datFind("Extra"), nullptr, nullptr, 0};
    qortest::DialogWatcher watch;
    watch.ThenPress(IDOK);
    datTestFailAllocation(fail);
    HWND dlg = dialog("DAT_DIMATTR_DLG", datDimPropertiesDlgProc, reinterpret_cast<LPARAM>(&params));
    datTestFailAllocation(0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_EQ(boxes(watch), (std::vector<std::string>{vespane(IDS_DAT_NO_BACKUP)}));
    EXPECT_EQ(params.backupU, nullptr);
    EXPECT_EQ(params.backupV, nullptr);
    SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(datSameDimensionList(before, state()->dimensions), 1);
  }
  datFreeDimensionList(&before);
}

class DimProperties : public DimBuild {
 protected:
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    HWND list = GetDlgItem(prop_, IDC_DATPROP_ENTRIES);
    for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) out.push_back(itemText(list, false, i));
    return out;
  }
  // Fills the edits and presses a button; the message boxes it showed.
  std::vector<std::string> entry(int button, const char* number, const char* value) {
    qortest::DialogWatcher watch;
    watch.ThenPress(IDOK);
    watch.Then([](const qortest::SeenDialog&) {});
    setText(prop_, IDC_DATPROP_NUMBER, number);
    setText(prop_, IDC_DATPROP_TEXT, value);
    press(prop_, button);
    return boxes(watch);
  }
  HWND prop_ = nullptr;
};

TEST_F(DimProperties, EntryListsEditInNumberOrderAndCancelGivesThemBack) {
  ASSERT_NE(openEditor(), nullptr);
  seed();
  DatDimension* extra = datFind("Extra");
  DatDimensionEntry *u = nullptr, *v = nullptr;
  datCopyEntryList(&u, extra->listU);
  datCopyEntryList(&v, extra->listV);
  state()->dimPropPage = 2;
  DatDimPropParams params = {editor_, extra, nullptr, nullptr, 0};
  prop_ = dialog("DAT_DIMATTR_DLG", datDimPropertiesDlgProc, reinterpret_cast<LPARAM>(&params));
  ASSERT_NE(prop_, nullptr);
  EXPECT_EQ(text(prop_, IDC_DATPROP_NAME), "Extra");
  EXPECT_EQ(rows(), (std::vector<std::string>{"three\t3"}));
  click(prop_, IDC_DATPROP_LISTV);
  EXPECT_EQ(rows(), (std::vector<std::string>{"one\t1"}));
  click(prop_, IDC_DATPROP_LISTU);
  SendDlgItemMessageA(prop_, IDC_DATPROP_ENTRIES, LB_SETCURSEL, 0, 0);
  press(prop_, IDC_DATPROP_DELETE);
  struct Step {
    int button;
    const char *number, *value;
    int message;
    std::vector<std::string> after;
  } steps[] = {
      {IDC_DATPROP_ADD, "5", "B", 0, {"B\t5"}},
      {IDC_DATPROP_ADD, "2", "A", 0, {"A\t2", "B\t5"}},
      {IDC_DATPROP_ADD, "9", "C", 0, {"A\t2", "B\t5", "C\t9"}},
      {IDC_DATPROP_ADD, "5", "D", IDS_DAT_ENTRY_EXISTS, {"A\t2", "B\t5", "C\t9"}},
      {IDC_DATPROP_ADD, "7", "b", IDS_DAT_ENTRY_EXISTS, {"A\t2", "B\t5", "C\t9"}},
      {IDC_DATPROP_ADD, "70000", "E", IDS_DAT_BAD_ENTRY_NUMBER, {"A\t2", "B\t5", "C\t9"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.number) + " " + s.value);
    auto seen = entry(s.button, s.number, s.value);
    EXPECT_EQ(seen, s.message ? std::vector<std::string>{vespane(s.message)} : std::vector<std::string>{});
    EXPECT_EQ(rows(), s.after);
  }
  // Changing 5 B: to 2 X is refused and 5 B is back, selected; to 5 B2 goes through.
  selectRow(prop_, IDC_DATPROP_ENTRIES, 1);
  EXPECT_EQ(text(prop_, IDC_DATPROP_NUMBER), "5");
  EXPECT_EQ(entry(IDC_DATPROP_CHANGE, "2", "X"), std::vector<std::string>{vespane(IDS_DAT_ENTRY_EXISTS)});
  EXPECT_EQ(rows(), (std::vector<std::string>{"A\t2", "B\t5", "C\t9"}));
  EXPECT_EQ(SendDlgItemMessageA(prop_, IDC_DATPROP_ENTRIES, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(entry(IDC_DATPROP_CHANGE, "5", "B2"), std::vector<std::string>{});
  EXPECT_EQ(rows(), (std::vector<std::string>{"A\t2", "B2\t5", "C\t9"}));
  // Deleting the last entry selects the new last.
  selectRow(prop_, IDC_DATPROP_ENTRIES, 2);
  press(prop_, IDC_DATPROP_DELETE);
  EXPECT_EQ(SendDlgItemMessageA(prop_, IDC_DATPROP_ENTRIES, LB_GETCURSEL, 0, 0), 1);
  click(prop_, IDC_DATPROP_LISTV);
  entry(IDC_DATPROP_ADD, "8", "eight");
  press(prop_, IDCANCEL);
  auto same = [](const DatDimensionEntry* a, const DatDimensionEntry* b) {
    for (; a && b; a = a->next, b = b->next)
      if (a->number != b->number || strcmp(a->text, b->text) != 0) return false;
    return !a && !b;
  };
  EXPECT_TRUE(same(extra->listU, u));
  EXPECT_TRUE(same(extra->listV, v));
  EXPECT_EQ(extra->settingW, 0u);
  datFreeEntryList(&u);
  datFreeEntryList(&v);
}

// The build settings copy a dimension's lists only when its properties first change them: OK
// keeps exactly the edited lists and the editor's own for the others, Cancel gives everything
// back, also when the lists are edited after another outline was associated.
TEST_F(DimProperties, ListsEditedFromTheBuildSettingsAreCopiedWhenFirstChanged) {
  struct Row {
    bool associate, ok;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Row& r : cases) {
    SCOPED_TRACE(std::string(r.associate ? "after another outline, " : "") + (r.ok ? "OK" : "Cancel"));
    ASSERT_NE(openEditor(), nullptr);
    seed();
    DatDimension* spare = datNewDimension("Spare");
    spare->definedInRules = 1;
    datAddEntry(&spare->listU, 6, "six");
    datAppendDimension(&state()->dimensions, spare);
    const DatDimensionEntry* spareList = spare->listU;
    DatDimension* expected = nullptr;
    ASSERT_EQ(datCopyDimensionList(&expected, state()->dimensions), 1);
    state()->dimBuildPage = 2;
    HWND dlg = open();
    ASSERT_NE(dlg, nullptr);
    if (r.associate) {
      g_outlineToPick = "Other";
      press(dlg, IDC_DATBLD_ASSOC2);
      datSyncDimensions(&expected, state());
      EXPECT_EQ(names(), "Extra,Spare,Year,Scenario");
    }
    click(dlg, IDC_DATBLD_RULESONLY);
    ASSERT_TRUE(choose(dlg, IDC_DATBLD_DIMLIST, "Extra", false));
    g_propertiesScript = [&](HWND prop) {
      prop_ = prop;
      page(prop, IDC_DATPROP_TABFRAME, 2);
      EXPECT_EQ(entry(IDC_DATPROP_ADD, "4", "four"), std::vector<std::string>{});
      EXPECT_EQ(rows(), (std::vector<std::string>{"three\t3", "four\t4"}));
      press(prop, IDOK);
    };
    press(dlg, IDC_DATBLD_PROPERTIES);
    press(dlg, r.ok ? IDOK : IDCANCEL);
    if (r.ok) {
      DatDimension* extra = datFindDimension(expected, "Extra", 0);
      datAddEntry(&extra->listU, 4, "four");
      extra->settingW = 1;
      extra->settingQ = kDatSettingNone;  // no radio stands for its 0: the first, none, is stored
    }
    EXPECT_EQ(datSameDimensionList(expected, state()->dimensions), 1) << names();
    // A list never edited is the very one the editor had, whichever button closed.
    ASSERT_NE(datFind("Spare"), nullptr);
    EXPECT_EQ(datFind("Spare")->listU, spareList);
    datFreeDimensionList(&expected);
    DestroyWindow(dlg);
    SetWindowLongPtrA(editor_, ADM_WL_FLAGS, 0);
    state()->modified = 0;
    SendMessageA(editor_, WM_CLOSE, 0, 0);
    settle();
    editor_ = nullptr;
  }
}

// The first change of a list copies it: when that copy cannot be made the change is refused
// with its message, the list stays as it was and the dialogs stay open.
TEST_F(DimProperties, AListThatCannotBeCopiedAtItsFirstChangeStaysAsItWas) {
  ASSERT_NE(openEditor(), nullptr);
  seed();
  DatDimension* before = nullptr;
  ASSERT_EQ(datCopyDimensionList(&before, state()->dimensions), 1);
  state()->dimBuildPage = 2;
  HWND dlg = open();
  ASSERT_NE(dlg, nullptr);
  click(dlg, IDC_DATBLD_RULESONLY);
  ASSERT_TRUE(choose(dlg, IDC_DATBLD_DIMLIST, "Extra", false));
  g_propertiesScript = [&](HWND prop) {
    prop_ = prop;
    page(prop, IDC_DATPROP_TABFRAME, 2);
    struct Step {
      const char* what;
      int button;
      const char *number, *value;
    } steps[] = {{"add", IDC_DATPROP_ADD, "5", "five"},
                 {"change", IDC_DATPROP_CHANGE, "3", "drei"},
                 {"delete", IDC_DATPROP_DELETE, "", ""}};
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      selectRow(prop, IDC_DATPROP_ENTRIES, 0);
      datTestFailAllocation(1);
      std::vector<std::string> seen = entry(s.button, s.number, s.value);
      datTestFailAllocation(0);
      EXPECT_EQ(seen, std::vector<std::string>{vespane(IDS_DAT_NO_EDIT_BACKUP)});
      EXPECT_EQ(rows(), std::vector<std::string>{"three\t3"});
      EXPECT_TRUE(IsWindowVisible(prop));
    }
    // Without the failure the same changes go through.
    EXPECT_EQ(entry(IDC_DATPROP_ADD, "5", "five"), std::vector<std::string>{});
    selectRow(prop, IDC_DATPROP_ENTRIES, 0);
    press(prop, IDC_DATPROP_DELETE);
    EXPECT_EQ(rows(), std::vector<std::string>{"five\t5"});
    press(prop, IDOK);
  };
  press(dlg, IDC_DATBLD_PROPERTIES);
  EXPECT_TRUE(IsWindowVisible(dlg));
  DatDimension* extra = datFind("Extra");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->listU ? std::string(extra->listU->text) : "", "five");
  press(dlg, IDCANCEL);
  EXPECT_EQ(datSameDimensionList(before, state()->dimensions), 1) << names();
  datFreeDimensionList(&before);
}

TEST_F(DimProperties, AttributeDimensionsAreDefinedAndShowTheFirstRadioOfTheirSettings) {
  ASSERT_NE(openEditor(), nullptr);
  DatDimension* product = datFind("Product");
  DatDimPropParams params = {editor_, product, nullptr, nullptr, 0};
  HWND def = dialog("DAT_ATTRDIMDEF_DLG", datAttrDimDefDlgProc, reinterpret_cast<LPARAM>(&params));
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(text(def, IDC_DATADEF_BASE), "Product");
  EXPECT_EQ(items(GetDlgItem(def, IDC_DATADEF_TYPE), true).size(), 4u);
  struct Row {
    const char* name;
    int type;
    uint32_t code;
  } rows[] = {{"Size", 1, 8}, {"Volume", 2, 9}, {"Start", 3, 11}};
  for (const Row& r : rows) {
    SendDlgItemMessageA(def, IDC_DATADEF_TYPE, CB_SETCURSEL, r.type, 0);
    setText(def, IDC_DATADEF_NAME, r.name);
    press(def, IDC_DATADEF_ADD);
    ASSERT_NE(datFind(r.name), nullptr) << r.name;
    EXPECT_EQ(datFind(r.name)->settingJ, r.code);
    EXPECT_STREQ(datFind(r.name)->textI, "Product");
  }
  EXPECT_EQ(items(GetDlgItem(def, IDC_DATADEF_LIST), false), (Strings{"Size", "Volume", "Start"}));
  {
    qortest::DialogWatcher watch;
    watch.ThenPress(IDOK);
    watch.Then([](const qortest::SeenDialog&) {});
    setText(def, IDC_DATADEF_NAME, "Market");
    press(def, IDC_DATADEF_ADD);
    EXPECT_EQ(boxes(watch), (std::vector<std::string>{vespane(IDS_DAT_DIM_IN_OUTLINE)}));
  }
  // Choosing a listed one shows its name and type; deleting removes its record.
  ASSERT_TRUE(choose(def, IDC_DATADEF_LIST, "Volume", false));
  EXPECT_EQ(text(def, IDC_DATADEF_NAME), "Volume");
  EXPECT_EQ(SendDlgItemMessageA(def, IDC_DATADEF_TYPE, CB_GETCURSEL, 0, 0), 2);
  press(def, IDC_DATADEF_DELETE);
  EXPECT_EQ(datFind("Volume"), nullptr);
  press(def, IDOK);
  // The new record's K 6 shows radio 102; OK of its properties stores -1 there.
  DatDimension* size = datFind("Size");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->settingK, 6u);
  state()->dimPropPage = 0;
  DatDimPropParams sizeParams = {editor_, size, nullptr, nullptr, 0};
  prop_ = dialog("DAT_DIMATTR_DLG", datDimPropertiesDlgProc, reinterpret_cast<LPARAM>(&sizeParams));
  ASSERT_NE(prop_, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(prop_, IDC_DATPROP_K0), BST_CHECKED);
  EXPECT_FALSE(enabled(prop_, IDC_DATPROP_L));
  EXPECT_EQ(IsDlgButtonChecked(prop_, 115), BST_CHECKED);  // N 5
  press(prop_, IDOK);
  EXPECT_EQ(size->settingK, kDatSettingNone);
  EXPECT_EQ(size->settingN, 5u);
  EXPECT_EQ(size->settingW, 1u);
}

}  // namespace
