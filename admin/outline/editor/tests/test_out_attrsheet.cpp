// The attribute naming sheet over a loaded outline, driven through its windows: the live
// sample, OK enabled only for usable names, what each page writes on OK and marks modified,
// Cancel, defaults of older outlines, the calculation names' checks and the help contexts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adm_platform.h"
#include "gui_test.h"
#include "otl_describe.h"
#include "out_attrsheet.h"
#include "out_presave.h"
#include "out_win_test.h"
#include "resources/wembrick_ids.h"

namespace {

// Kept at namespace scope because RecordHelp is installed as a plain function pointer and cannot
// capture anything. The help test clears it before use.
std::vector<ULONG_PTR> g_help;
BOOL WINAPI RecordHelp(HWND, const char*, UINT, ULONG_PTR data) {
  g_help.push_back(data);
  return TRUE;
}

// Each test gets its own document and editor windows. The helpers act on the open sheet through
// the sheet member, so they are meant for use inside a body passed to run.
class NamingSheet : public ::testing::Test {
 public:
  OutlineDocument* doc = nullptr;
  std::unique_ptr<outtest::EditorWindows> editor;
  HWND sheet = nullptr;

  void SetUp() override {
    ASSERT_NE(nullptr, outtest::wembrick());
    std::string error;
    // The names are chosen for later clashes: Jan and its alias January collide with calculation
    // names, and the boolean leaves Yes and No are matched when the TRUE and FALSE names change.
    ASSERT_TRUE(otlDescribeOutline({"dim Year time", ".Jan a0=January", ".Feb", "dim Product standard",
                                    ".Yuzu attr=Yes", ".Juice", "dim Flag attribute:boolean", ".Yes", ".No",
                                    ".True", ".False", "dim Pack attribute:text", ".Jar"},
                                   "Db", &doc, &error))
        << error;
    ASSERT_NE(nullptr, doc->calcDimension);
    doc->resourceLibrary = outtest::wembrick();
    // Below version 6 the text pages show default names instead of the document's own, so the
    // tests start from 6.
    doc->memberSectionVersion = 6;
    editor.reset(new outtest::EditorWindows(doc));
    // Clears the flag after set-up, so that whatever a test reads later was set by the sheet.
    outSetModified(editor->child, 0);
  }
  void TearDown() override {
    // The editor windows were built on doc, so they go before the document is freed.
    editor.reset();
    otlFreeDescribed(doc);
  }

  // Runs the sheet the way the editor's command does and hands it to body.
  // A start page other than the first runs the sheet object itself, so that the first page
  // is never created.
  INT_PTR run(const std::function<void()>& body, qortest::DialogWatcher* outer = nullptr, int startPage = 0) {
    // One watcher at a time: the newest one sees the dialogs.
    std::unique_ptr<qortest::DialogWatcher> own;
    if (!outer) own.reset(new qortest::DialogWatcher);
    qortest::DialogWatcher& watcher = outer ? *outer : *own;
    bool ran = false;
    // The handler runs inside the sheet's modal loop, before the call further down returns. That
    // is why body can drive live windows, and why capturing locals by reference works.
    watcher.Then([&](const qortest::SeenDialog& seen) {
      sheet = seen.hwnd;
      ran = true;
      body();
      // A body that neither confirms nor cancels would leave the modal call waiting forever. A
      // fatal assertion in body returns only from that lambda, so this still closes the sheet.
      if (IsWindow(sheet)) press(IDCANCEL);
    });
    INT_PTR result = IDABORT;
    if (startPage == 0) {
      result = outShowAttrNameSheet(editor->child, doc);
    } else {
      CAttrNameSheet object("Naming", editor->child, doc);
      object.SetActivePage(startPage);
      result = object.DoModal();
    }
    // Without this check a sheet that never opened would skip every expectation in body and the
    // test would still pass.
    EXPECT_TRUE(ran);
    return result;
  }
  // Asked afresh on each call, because the current page's window changes with every select.
  HWND page() { return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  void select(int tab) { ::SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(tab), 0); }
  void press(int id) {
    ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheet, id)));
  }
  // Setting the text of a single-line edit control also sends its parent EN_CHANGE, as typing
  // would.
  void type(int id, const char* text) { SetDlgItemTextA(page(), id, text); }
  void click(int id) { ::SendDlgItemMessageA(page(), id, BM_CLICK, 0, 0); }
  std::string text(int id) { return qortest::GetText(GetDlgItem(page(), id)); }
  bool okEnabled() { return IsWindowEnabled(GetDlgItem(sheet, IDOK)) != FALSE; }
  // Looks only at direct children of boolean attribute dimensions and compares names with case.
  // The first match wins, and -1 means no such leaf, distinct from the values 0 and 1.
  int boolValue(const char* leaf) {
    for (OutlineMember* dim = doc->root->firstChild; dim; dim = dim->nextSibling)
      for (OutlineMember* m = dim->firstChild; m; m = m->nextSibling)
        if (dim->attributeType == OUT_ATTR_BOOLEAN && std::string(m->name) == leaf)
          return static_cast<AttributeValue*>(m->attributeValue)->v.boolean;
    return -1;
  }
  // Joins the dimension name and its children in sibling order, so a comparison catches a
  // reordered or missing member as well as a wrong name.
  std::string calcNames() {
    std::string s = doc->calcDimension->name;
    for (OutlineMember* c = doc->calcDimension->firstChild; c; c = c->nextSibling) s += std::string(",") + c->name;
    return s;
  }
};

TEST_F(NamingSheet, FourPagesInOrderWithTheCaptionAndNoApply) {
  run([&] {
    // Only the beginning is compared, so the caption may continue after the resource text.
    EXPECT_EQ(outtest::resourceString(424), qortest::GetText(sheet).substr(0, outtest::resourceString(424).size()));
    HWND tabs = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    ASSERT_EQ(4, ::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    // The Apply button may be missing altogether or exist hidden; both satisfy the test.
    HWND apply = GetDlgItem(sheet, 0x3021);
    EXPECT_TRUE(!apply || !IsWindowVisible(apply));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(sheet, IDHELP)));
    // Each tab shows its page's template.
    const int firstControl[] = {OUT_NF_SAMPLE, OUT_CALC_DIMENSION, OUT_BD_TRUE_NAME, OUT_NR_TOP_OF_RANGE};
    for (int i = 0; i < 4; ++i) {
      select(i);
      EXPECT_NE(nullptr, GetDlgItem(page(), firstControl[i])) << i;
    }
  });
}

TEST_F(NamingSheet, TheSampleFollowsEveryRadioAndNoneDisablesSeparatorAndPosition) {
  // The sample member is 10 under Large under Size. With all ancestors, a prefix reads from the
  // top down, Size_Large_10, and a suffix from the bottom up, 10_Large_Size. Grandparent and
  // dimension both give Size here.
  struct Case {
    int source, separator, position;
    const char* sample;
    bool groupsEnabled;
  } cases[] = {
      {OUT_NF_VALUE_PARENT, OUT_NF_SEPARATOR_UNDERSCORE, OUT_NF_PREFIX, "Large_10", true},
      {OUT_NF_VALUE_PARENT, OUT_NF_SEPARATOR_PIPE, OUT_NF_SUFFIX, "10|Large", true},
      {OUT_NF_VALUE_GRANDPARENT, OUT_NF_SEPARATOR_CARET, OUT_NF_PREFIX, "Size^10", true},
      {OUT_NF_VALUE_ANCESTORS, OUT_NF_SEPARATOR_UNDERSCORE, OUT_NF_PREFIX, "Size_Large_10", true},
      {OUT_NF_VALUE_ANCESTORS, OUT_NF_SEPARATOR_UNDERSCORE, OUT_NF_SUFFIX, "10_Large_Size", true},
      {OUT_NF_VALUE_DIMENSION, OUT_NF_SEPARATOR_PIPE, OUT_NF_SUFFIX, "10|Size", true},
      {OUT_NF_VALUE_NONE, OUT_NF_SEPARATOR_PIPE, OUT_NF_SUFFIX, "10", false},
  };
  run([&] {
    // All rows share one sheet, so each begins with the radios the previous row left. Going
    // through the parent source first makes the separator and position clickable again.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.sample);
      // Separator and position first: with the source none they cannot be clicked.
      click(OUT_NF_VALUE_PARENT);
      click(c.separator);
      click(c.position);
      click(c.source);
      EXPECT_EQ(c.sample, text(OUT_NF_SAMPLE));
      for (int id : {OUT_NF_SEPARATOR_GROUP, OUT_NF_SEPARATOR_UNDERSCORE, OUT_NF_SEPARATOR_CARET,
                     OUT_NF_POSITION_GROUP, OUT_NF_PREFIX, OUT_NF_SUFFIX})
        EXPECT_EQ(c.groupsEnabled, IsWindowEnabled(GetDlgItem(page(), id)) != FALSE) << id;
    }
    char dir[MAX_PATH];
    // The call returns 0 when the variable is unset and the needed size when the buffer is too
    // small, so pictures are taken only for a path that fitted whole.
    const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
    if (n > 0 && n < sizeof dir) {
      // The last row left the source at none; this enables the separator and position groups again
      // for the picture.
      click(OUT_NF_VALUE_ANCESTORS);
      UpdateWindow(sheet);
      qortest::PumpMessages(100);
      const char* names[] = {"attrname-format", "attrname-calc", "attrname-boolean", "attrname-ranges"};
      for (int i = 0; i < 4; ++i) {
        select(i);
        // Paints the sheet and its children at once, so the bitmap does not catch a page half
        // drawn after the tab change.
        RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        qortest::PumpMessages(100);
        EXPECT_TRUE(qortest::SaveWindowBitmap(sheet, (std::string(dir) + "\\" + names[i] + ".bmp").c_str()));
      }
    }
  });
}

TEST_F(NamingSheet, OkStaysDisabledWhileANameIsEmptyOrTrueEqualsFalse) {
  // A name made only of blanks counts as empty, and the TRUE and FALSE names are compared without
  // regard to case.
  struct Case {
    int tab, field;
    const char* value;
    bool ok;
  } cases[] = {
      {1, OUT_CALC_SUM, "", false},
      {1, OUT_CALC_AVG, "", false},
      {1, OUT_CALC_AVG, "Mean", true},
      {2, OUT_BD_TRUE_NAME, "", false},
      {2, OUT_BD_FALSE_NAME, "  ", false},
      {2, OUT_BD_FALSE_NAME, "TRUE", false},  // the TRUE name is "True"
      {2, OUT_BD_FALSE_NAME, "Off", true},
  };
  // Every row opens a new sheet that run cancels, so the edits of one row never reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " [" + c.value + "]");
    run([&] {
      select(c.tab);
      type(c.field, c.value);
      EXPECT_EQ(c.ok, okEnabled());
    });
  }
}

TEST_F(NamingSheet, ConfirmingWritesEveryPageAndMarksTheOutlineModified) {
  // Shows that the leaf starts at 0, so the 1 found after OK comes from the new TRUE name.
  ASSERT_EQ(0, boolValue("Yes"));
  const INT_PTR result = run([&] {
    // The source is chosen first because the separator and position cannot be clicked while it is
    // none.
    click(OUT_NF_VALUE_DIMENSION);
    click(OUT_NF_SEPARATOR_CARET);
    click(OUT_NF_SUFFIX);
    select(1);
    type(OUT_CALC_DIMENSION, "Calc");
    type(OUT_CALC_SUM, "Total");
    type(OUT_CALC_COUNT, "Number");
    type(OUT_CALC_MIN, "Low");
    type(OUT_CALC_MAX, "High");
    type(OUT_CALC_AVG, "Mean");
    select(2);
    // The blanks around the name are dropped before it is stored, and the lower-case yes still
    // matches the leaf Yes.
    type(OUT_BD_TRUE_NAME, " yes ");
    type(OUT_BD_FALSE_NAME, "no");
    click(OUT_BD_DAY_FIRST);
    select(3);
    click(OUT_NR_BOTTOM_OF_RANGE);
    press(IDOK);
  });
  EXPECT_EQ(IDOK, result);
  // The stored numbers mirror the three clicks: 4 for dimension, 2 for caret and 1 for suffix.
  EXPECT_EQ(4, doc->attributeSettings.nameSource);
  EXPECT_EQ(2, doc->attributeSettings.nameSeparator);
  EXPECT_EQ(1, doc->attributeSettings.namePosition);
  // Average comes third among the members although it was typed last, so this also shows that each
  // field reaches its own member.
  EXPECT_EQ("Calc,Total,Number,Mean,Low,High", calcNames());
  EXPECT_STREQ("Mean", doc->avgName);
  EXPECT_STREQ("yes", doc->trueName);
  EXPECT_STREQ("no", doc->falseName);
  EXPECT_EQ(1, doc->attributeSettings.dateOrder);
  EXPECT_EQ(1, doc->attributeSettings.numericRange);
  // The leaf named like the new TRUE name takes value 1, the one like the FALSE name 0.
  EXPECT_EQ(1, boolValue("Yes"));
  EXPECT_EQ(0, boolValue("No"));
  EXPECT_EQ(OUT_ATTRSHEET_MODIFIED, outGetModified(editor->child));
}

// Every page that changes the document marks the outline, so that closing asks to save. The
// name-format page marks it on every OK; the others when they changed something.
TEST_F(NamingSheet, EachPageThatChangesTheOutlineMarksItModified) {
  struct Case {
    const char* what;
    // Starting on the page under test keeps the name-format page out of the sheet. That page marks
    // the outline on every OK and would spoil the rows that expect 0.
    int start;
    // The change gets the fixture by reference, which compiles because the helpers are public;
    // protected ones could not be reached through a base reference from the test class.
    std::function<void(NamingSheet&)> change;
    uint32_t modified;
  } cases[] = {
      {"name format, unchanged", 0, [](NamingSheet&) {}, OUT_ATTRSHEET_MODIFIED},
      {"calculations", 1, [](NamingSheet& t) { t.type(OUT_CALC_MIN, "Lowest"); }, OUT_ATTRSHEET_MODIFIED},
      {"calculations, unchanged", 1, [](NamingSheet&) {}, 0},
      {"boolean names", 2, [](NamingSheet& t) { t.type(OUT_BD_TRUE_NAME, "On"); }, OUT_ATTRSHEET_MODIFIED},
      {"date order", 2, [](NamingSheet& t) { t.click(OUT_BD_DAY_FIRST); }, OUT_ATTRSHEET_MODIFIED},
      {"boolean page, unchanged", 2, [](NamingSheet&) {}, 0},
      {"numeric range", 3, [](NamingSheet& t) { t.click(OUT_NR_BOTTOM_OF_RANGE); }, OUT_ATTRSHEET_MODIFIED},
      {"numeric range, unchanged", 3, [](NamingSheet&) {}, 0},
  };
  // The rows share one document and their changes add up: the unchanged calculations row already
  // starts with Lowest. Only the modified flag is reset each time, and the checks after the loop
  // rely on the accumulated values.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    outSetModified(editor->child, 0);
    EXPECT_EQ(IDOK, run([&] {
      c.change(*this);
      press(IDOK);
    }, nullptr, c.start));
    EXPECT_EQ(c.modified, outGetModified(editor->child));
  }
  EXPECT_STREQ("Lowest", doc->minName);
  EXPECT_STREQ("On", doc->trueName);
  EXPECT_EQ(1, doc->attributeSettings.numericRange);
}

TEST_F(NamingSheet, CancelChangesNothing) {
  const OutlineAttributeSettings before = doc->attributeSettings;
  const std::string names = calcNames();
  const std::string trueName = doc->trueName;
  const INT_PTR result = run([&] {
    click(OUT_NF_VALUE_ANCESTORS);
    select(1);
    type(OUT_CALC_SUM, "Total");
    select(2);
    type(OUT_BD_TRUE_NAME, "Yes");
    select(3);
    click(OUT_NR_BOTTOM_OF_RANGE);
    press(IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_EQ(0, memcmp(&before, &doc->attributeSettings, sizeof before));
  EXPECT_EQ(names, calcNames());
  EXPECT_EQ(trueName, doc->trueName);
  // Had the typed TRUE name been written, the leaf Yes would now hold 1.
  EXPECT_EQ(0, boolValue("Yes"));
  EXPECT_EQ(0u, outGetModified(editor->child));
}

TEST_F(NamingSheet, OlderOutlinesStartTheTextPagesFromTheDefaults) {
  // The field owns its string, so the old one is freed before the copy replaces it. Oui and Somme
  // differ from the defaults, which lets the test tell stored names from default ones.
  free(doc->trueName);
  doc->trueName = outStrDup("Oui");
  free(doc->sumName);
  doc->sumName = outStrDup("Somme");
  // A null name means the resource default is expected: version 5 ignores the stored Somme,
  // version 6 shows it.
  struct Case {
    uint16_t version;
    const char* sum;
    const char* trueName;
  } cases[] = {{5, nullptr, nullptr}, {6, "Somme", "Oui"}};
  for (const Case& c : cases) {
    doc->memberSectionVersion = c.version;
    run([&] {
      select(1);
      EXPECT_EQ(c.sum ? c.sum : outtest::resourceString(363), text(OUT_CALC_SUM));
      EXPECT_EQ(c.version < 6 ? outtest::resourceString(361) : std::string(doc->calcDimensionName),
                text(OUT_CALC_DIMENSION));
      select(2);
      EXPECT_EQ(c.trueName ? c.trueName : outtest::resourceString(367), text(OUT_BD_TRUE_NAME));
      EXPECT_EQ(BST_CHECKED, ::SendDlgItemMessageA(page(), OUT_BD_MONTH_FIRST, BM_GETCHECK, 0, 0));
    });
  }
}

TEST_F(NamingSheet, ACalculationNameThatIsInvalidOrTakenKeepsThePageWithTheFieldFocused) {
  struct Case {
    int field;
    const char* value;
    UINT message;
  } cases[] = {
      {OUT_CALC_COUNT, "Jan", 110},        // a member
      {OUT_CALC_MAX, "january", 110},      // an alias, case ignored
      {OUT_CALC_MIN, "Sum", 110},          // another of the six
      {OUT_CALC_DIMENSION, "(Calc", 44},   // not a member name
  };
  const std::string names = calcNames();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Created here and handed to run so that one watcher sees both the sheet and the message box;
    // a second, newer one would take the dialogs over.
    qortest::DialogWatcher watcher;
    std::string shown;
    run([&] {
      select(1);
      type(c.field, c.value);
      // Must be queued before OK is pressed, because press does not return until the message box
      // has been closed.
      watcher.Then([&](const qortest::SeenDialog& box) {
        // 0xFFFF is the control id of a message box's text, read directly when the watcher
        // recorded none.
        shown = box.text.empty() ? qortest::GetText(GetDlgItem(box.hwnd, 0xFFFF)) : box.text;
        ::SendMessageA(box.hwnd, WM_COMMAND, IDOK, 0);
      });
      press(IDOK);
      EXPECT_TRUE(IsWindow(sheet));
      // The sheet stays open with the focus in the rejected field; run then cancels it, and the
      // names must be as before.
      EXPECT_EQ(GetDlgItem(page(), c.field), GetFocus());
    }, &watcher);
    // The message box named the fault.
    bool named = shown == outtest::resourceString(static_cast<int>(c.message));
    // The text may have been caught by the handler or by the watcher's own record, so a match in
    // either is enough.
    for (const qortest::SeenDialog& seen : watcher.Seen())
      named = named || seen.text == outtest::resourceString(static_cast<int>(c.message));
    EXPECT_TRUE(named) << watcher.Seen().size() << " [" << (watcher.Seen().empty() ? "" : watcher.Seen().back().text) << "]";
    EXPECT_EQ(names, calcNames());
  }
}

TEST_F(NamingSheet, ACalculationDimensionWithFewerMembersHasOnlyThoseRenamed) {
  // The children run sum, count, average, minimum, maximum, so the third is the average and the
  // loop removes the last two.
  OutlineMember* avg = doc->calcDimension->firstChild->nextSibling->nextSibling;
  while (avg->nextSibling) {
    OutlineMember* gone = avg->nextSibling;
    // Unlinking first moves avg's next link on to the following member; otherwise the loop would
    // meet the freed one again.
    outUnlinkMember(gone);
    outFreeMemberTree(gone, doc->aliasTables.count);
  }
  run([&] {
    select(1);
    type(OUT_CALC_AVG, "Mean");
    type(OUT_CALC_MAX, "High");
    press(IDOK);
  });
  EXPECT_EQ(std::string(doc->calcDimensionName) + "," + doc->sumName + "," + doc->countName + ",Mean", calcNames());
  // The maximum has no member left to rename, yet its new name is still stored in the document.
  EXPECT_STREQ("High", doc->maxName);
}

TEST_F(NamingSheet, HelpShowsTheContextOfTheActivePage) {
  // The platform table is shared by the whole program, so a copy is kept and put back after the
  // run; otherwise later code would still call RecordHelp.
  AdmPlatform saved = admPlatform();
  admPlatform().WinHelp = RecordHelp;
  g_help.clear();
  run([&] {
    for (int i = 0; i < 4; ++i) {
      select(i);
      press(IDHELP);
    }
  });
  admPlatform() = saved;
  // Comparing the whole list also proves that each press asked for help exactly once, in tab
  // order.
  EXPECT_EQ((std::vector<ULONG_PTR>{49453, 49454, 49455, 49456}), g_help);
}

}  // namespace
