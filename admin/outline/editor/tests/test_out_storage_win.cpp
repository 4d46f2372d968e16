// The storage check before a save, run on a real editor window stand-in with the real
// message boxes answered as a user would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adm_limtext.h"
#include "gui_test.h"
#include "out_testgen.h"
#include "out_presave.h"
#include "out_storage.h"
#include "out_storage_win.h"
#include "out_win_test.h"
#include "resources/wembrick_ids.h"

namespace {

using qortest::DialogWatcher;
using qortest::SeenDialog;
using outtest::resourceString;
using outtest::wembrick;

// The member's generation is taken from the parent, so a tree has to be built from the top down.
// Each call appends after the last sibling, and the tests rely on that order: Year is dimension 0
// and Market dimension 1, both in the list lines and in the letters of storageOf.
OutlineMember *addChild(OutlineMember *parent, const char *name) {
  OutlineMember *m = outNewMember(parent->generation + 1);
  outSetText(&m->name, name);
  linkLastChild(parent, m);
  return m;
}

// Year (time, 3 stored) and Market (category 5, 10 stored): the best storage is both dense.
struct StorageOutline {
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *year = nullptr, *market = nullptr;
  // A count of 26 gives Year, Market and the plain dimensions D2 to D25. Below 2 the root stands
  // alone and year and market stay null, so a case without dimensions must not go through those
  // pointers.
  explicit StorageOutline(int dimensions = 2) {
    doc->resourceLibrary = wembrick();
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Plan");
    if (dimensions >= 2) {
      year = addChild(doc->root, "Year");
      year->dimensionType = OUT_DIM_TIME;
      addChild(year, "Q1");
      addChild(year, "Q2");
      market = addChild(doc->root, "Market");
      market->category = 5;
      // Nine children and Market itself make the 10 stored members, as Q1, Q2 and Year make 3. The
      // figures expected in RecommendConfigureAndOk depend on these counts.
      for (int i = 0; i < 9; ++i) addChild(market, ("M" + std::to_string(i)).c_str());
    }
    // Starts at 2 because Year and Market are the first two; with 0 or 2 dimensions the loop adds
    // nothing.
    for (int i = 2; i < dimensions; ++i) addChild(doc->root, ("D" + std::to_string(i)).c_str());
  }
  ~StorageOutline() {
    // The count of alias tables is read from the document, so the tree goes first and the document
    // last. Clearing root in between keeps the document from being released with a pointer to
    // freed members.
    outFreeMemberTree(doc->root, doc->aliasTables.count);
    doc->root = nullptr;
    outFreeOutlineDocument(doc);
  }
};

// Gives one letter per dimension in sibling order, so "DS" is a dense Year and a sparse Market.
// Whatever is not dense counts as S, and a root without children gives an empty string.
std::string storageOf(OutlineMember *root) {
  std::string s;
  for (OutlineMember *d = root->firstChild; d; d = d->nextSibling) s += d->storage == OUT_STORAGE_DENSE ? 'D' : 'S';
  return s;
}

}  // namespace

TEST(StorageBeforeSave, Table) {
  ASSERT_NE(nullptr, wembrick());
  struct Case {
    const char *name;
    int dimensions;
    // These go into sectionFlag0 and sectionFlag1, the same two fields the storage dialog's
    // Automatic and Warn boxes set.
    uint32_t automatic, warn;
    const char *before;  // storage of the dimensions (Market associated when "A")
    int asked;           // message asked, 0 for none
    // Read only when asked is not 0, since otherwise no press is queued.
    int answer;
    // 0 lets the save go on and 1 stops it, which in this table happens when the user answers No.
    int result;
    // Empty stands for unchanged and is compared with the storage read just before the check. In
    // the two "DA" cases the result is "DD" for Yes and No alike: A sets Market dense, and neither
    // answer touches the storage.
    const char *after;
  } cases[] = {
      {"neither switch", 2, 0, 0, "SS", 0, 0, 0, "SS"},
      {"automatic applies the best", 2, 1, 0, "SS", 0, 0, 0, "DD"},
      {"automatic wins over warnings", 2, 1, 1, "SD", 0, 0, 0, "DD"},
      {"warnings, storage among the best", 2, 0, 1, "SS", 0, 0, 0, "SS"},
      {"warnings, no match, Yes", 2, 0, 1, "DA", 188, IDYES, 0, "DD"},
      {"warnings, no match, No", 2, 0, 1, "DA", 188, IDNO, 1, "DD"},
      {"26 dimensions, Yes", 26, 0, 1, "", 212, IDYES, 0, ""},
      {"26 dimensions, No", 26, 1, 0, "", 212, IDNO, 1, ""},
      {"no dimensions: the save goes on", 0, 1, 1, "", 0, 0, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    StorageOutline o(c.dimensions);
    o.doc->sectionFlag0 = c.automatic;
    o.doc->sectionFlag1 = c.warn;
    // Cases with an empty string keep the storage new members are given. The test is also needed
    // for 0 dimensions, where year and market are null.
    if (c.before[0]) {
      o.year->storage = c.before[0] == 'D' ? OUT_STORAGE_DENSE : OUT_STORAGE_SPARSE;
      // Only S makes Market sparse, so A means dense here and the association is added below.
      o.market->storage = c.before[1] == 'S' ? OUT_STORAGE_SPARSE : OUT_STORAGE_DENSE;
      // An associated dimension is sparse in every recommendation, so dense matches none.
      if (c.before[1] == 'A') o.market->associationCount = 1;
    }
    // Taken after the case has set its storage and before the check can change it. The 26
    // dimension cases have no letters of their own and are held against this value.
    const std::string before = storageOf(o.doc->root);
    outtest::EditorWindows editor(o.doc);
    DialogWatcher w;
    // The press has to be queued before the call, because the message box is modal and the check
    // does not return until it is answered.
    if (c.asked) w.ThenPress(c.answer);
    EXPECT_EQ(c.result, outCheckStorageBeforeSave(editor.child));
    std::vector<SeenDialog> seen = w.Seen();
    // The assertion ends the test when the count is wrong, because seen[0] is read next and would
    // not exist in an empty list. For cases with asked 0 it also proves that no box came up.
    ASSERT_EQ(c.asked ? 1u : 0u, seen.size());
    if (c.asked) {
      EXPECT_EQ(resourceString(c.asked), seen[0].text);
      EXPECT_EQ(resourceString(189), seen[0].caption);
    }
    EXPECT_EQ(c.after[0] ? std::string(c.after) : before, storageOf(o.doc->root));
  }
}

// Reaches the check through the function table of the save instead of by name. Looking at the
// storage as well as the 0 shows that the entry does the work: an entry that merely returned 0
// would leave the two dimensions sparse.
TEST(StorageBeforeSave, IsTheSaveRoadsCheck) {
  StorageOutline o;
  o.doc->sectionFlag0 = 1;
  outtest::EditorWindows editor(o.doc);
  EXPECT_EQ(0, outSaveCheckApi().storageCheck(editor.child));
  EXPECT_EQ("DD", storageOf(o.doc->root));
}

namespace {

std::string listLine(HWND dlg, int id, int index) {
  // LB_GETTEXT takes no buffer size, so the buffer must be larger than the longest line a test
  // reads. It starts empty, so an index outside the list gives an empty string.
  char line[2048] = "";
  SendDlgItemMessageA(dlg, id, LB_GETTEXT, index, reinterpret_cast<LPARAM>(line));
  return line;
}

void click(HWND dlg, int id) {
  // BM_CLICK is sent, so the dialog's handler has run when this returns. If the handler opens a
  // message box, the call waits until that box is closed, and the tests must have an answer ready.
  // Pumping afterwards lets posted messages and painting catch up.
  SendMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0);
  qortest::PumpMessages();
}

// LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE a user's click would cause is sent
// by hand. Without it the dialog would go on showing the controls of the earlier line.
void selectLine(HWND dlg, int id, int index) {
  SendDlgItemMessageA(dlg, id, LB_SETCURSEL, index, 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

}  // namespace

TEST(DataStorageDialog, RecommendConfigureAndOk) {
  StorageOutline o;
  outtest::EditorWindows editor(o.doc);
  // Resets the mark so that the value read at the end comes from the dialog alone.
  outSetModified(editor.child, 0);
  const std::string dense = resourceString(254), sparse = resourceString(255);
  DialogWatcher w;
  std::string first, rating, blocks, bytes, lineAfterConfigure;
  int configurations = 0;
  bool bytesShown = false;
  // The handler runs while outDataStorageDialog is still in its modal loop. The controls are gone
  // when that call returns, so texts and counts are copied into locals and checked afterwards.
  w.Then([&](const SeenDialog &d) {
    qortest::PumpMessages();
    EXPECT_EQ("Year\tS", listLine(d.hwnd, OUT_DS_DIMENSIONS, 0));
    click(d.hwnd, OUT_DS_RECOMMEND);
    configurations = static_cast<int>(SendDlgItemMessageA(d.hwnd, OUT_DS_CONFIGURATIONS, LB_GETCOUNT, 0, 0));
    first = listLine(d.hwnd, OUT_DS_CONFIGURATIONS, 0);
    char text[64];
    GetDlgItemTextA(d.hwnd, OUT_DS_RATING, text, sizeof text);
    rating = text;
    GetDlgItemTextA(d.hwnd, OUT_DS_BLOCKS, text, sizeof text);
    blocks = text;
    GetDlgItemTextA(d.hwnd, OUT_DS_BLOCK_BYTES, text, sizeof text);
    bytes = text;
    RECT client, figure;
    GetClientRect(d.hwnd, &client);
    // Passing 2 points converts both corners of the client rectangle to screen coordinates, the
    // system GetWindowRect uses. Without this the two bottoms could not be compared.
    MapWindowPoints(d.hwnd, nullptr, reinterpret_cast<POINT *>(&client), 2);
    GetWindowRect(GetDlgItem(d.hwnd, OUT_DS_BLOCK_BYTES), &figure);
    bytesShown = figure.bottom <= client.bottom;
    // Configure carries the chosen recommendation into the dimension list. The Market line read
    // next must already show D, before OK writes anything to the outline.
    click(d.hwnd, OUT_DS_CONFIGURE);
    lineAfterConfigure = listLine(d.hwnd, OUT_DS_DIMENSIONS, 1);
    click(d.hwnd, OUT_DS_WARN);
    qortest::ClickButton(d.hwnd, IDOK);
  });
  EXPECT_EQ(IDOK, outDataStorageDialog(editor.draw));
  // Two dimensions, each dense or sparse, can be combined in 2 x 2 = 4 ways.
  EXPECT_EQ(4, configurations);
  // The first entry has both dimensions dense, so nothing follows the label for sparse.
  EXPECT_EQ(dense + ": Year, Market, " + sparse + ": ", first);
  // The three figures are padded with blanks to 15 characters, and the comparison includes the
  // padding: "12.00" has 10 blanks after it, "1" has 14 and "240" has 12.
  EXPECT_EQ("12.00          ", rating);
  EXPECT_EQ("1              ", blocks);
  // With both dimensions dense a block holds 3 x 10 = 30 cells, and 240 bytes make 8 bytes a cell.
  // No sparse dimension is left to split the data, hence the single block above.
  EXPECT_EQ("240            ", bytes);
  EXPECT_TRUE(bytesShown) << "the grown dialog cuts off the bytes per block";
  EXPECT_EQ("Market\tD", lineAfterConfigure);
  EXPECT_EQ("DD", storageOf(o.doc->root));
  EXPECT_EQ(0u, o.doc->sectionFlag0);
  EXPECT_EQ(1u, o.doc->sectionFlag1);
  // Two bits are set, counted from the 0 written before the dialog opened.
  EXPECT_EQ(3u, outGetModified(editor.child));
  // The recommendations made for the dialog must not stay attached to the document after it
  // closes.
  EXPECT_EQ(nullptr, o.doc->storageRecommendations);
}

TEST(DataStorageDialog, AttributeDimensionStaysSparseAndAutomaticKeepsStorage) {
  StorageOutline o;
  o.market->attributeRole = OUT_ROLE_ATTRIBUTE;
  o.market->dimensionType = OUT_DIM_ATTRIBUTE;
  outtest::EditorWindows editor(o.doc);
  DialogWatcher w;
  // Both start at the opposite of what is expected, so a handler that did not run fails the test.
  bool denseEnabled = true, sparseChecked = false;
  w.Then([&](const SeenDialog &d) {
    qortest::PumpMessages();
    selectLine(d.hwnd, OUT_DS_DIMENSIONS, 1);
    denseEnabled = IsWindowEnabled(GetDlgItem(d.hwnd, OUT_DS_DENSE)) != 0;
    sparseChecked = IsDlgButtonChecked(d.hwnd, OUT_DS_SPARSE) == BST_CHECKED;
    selectLine(d.hwnd, OUT_DS_DIMENSIONS, 0);
    // Year is made dense before Automatic is switched on. The "SS" expected below therefore shows
    // that OK dropped a pending choice, not that there was none.
    click(d.hwnd, OUT_DS_DENSE);
    click(d.hwnd, OUT_DS_AUTOMATIC);
    qortest::ClickButton(d.hwnd, IDOK);
  });
  EXPECT_EQ(IDOK, outDataStorageDialog(editor.draw));
  EXPECT_FALSE(denseEnabled);
  EXPECT_TRUE(sparseChecked);
  // Automatic: the storage is chosen when the outline is saved, not now.
  EXPECT_EQ("SS", storageOf(o.doc->root));
  EXPECT_EQ(1u, o.doc->sectionFlag0);
  EXPECT_EQ(0u, o.doc->sectionFlag1);
}

TEST(DataStorageDialog, MoreThanTwentyFiveDimensionsAreRefused) {
  // 26 is the first count beyond the limit of 25 in the test's name.
  StorageOutline o(26);
  outtest::EditorWindows editor(o.doc);
  DialogWatcher w;
  w.Then([&](const SeenDialog &d) {
    qortest::PumpMessages();
    // The refusal opens inside this click, so the first handler is held here until the second one,
    // queued below, has pressed OK. Cancel then closes the dialog itself.
    click(d.hwnd, OUT_DS_RECOMMEND);
    qortest::ClickButton(d.hwnd, IDCANCEL);
  });
  std::string said;
  w.Then([&](const SeenDialog &d) {
    said = d.text;
    qortest::ClickButton(d.hwnd, IDOK);
  });
  EXPECT_EQ(IDCANCEL, outDataStorageDialog(editor.draw));
  // String 211 belongs to the dialog; the check before a save reports the same limit with string
  // 212.
  EXPECT_EQ(resourceString(211), said);
}

namespace {

// Year (time) with Qtr1 (Jan, Feb) and Qtr2 (Apr): generations 1 and 2 may carry a series.
struct TimeOutline {
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *year = nullptr;
  // Without time the members are the same and only the dimension type is missing, so the dialog's
  // refusal can come from nothing else.
  explicit TimeOutline(bool withTime = true) {
    doc->resourceLibrary = wembrick();
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Plan");
    year = addChild(doc->root, "Year");
    if (withTime) year->dimensionType = OUT_DIM_TIME;
    OutlineMember *q1 = addChild(year, "Qtr1");
    addChild(q1, "Jan");
    addChild(q1, "Feb");
    // The inner call makes Qtr2 under Year and the outer one puts Apr below it. In the series
    // tests generations count from the dimension: Year is 1, the quarters 2, the months 3. The
    // members' own generation field starts at the root instead, which makes Year 2 there.
    addChild(addChild(year, "Qtr2"), "Apr");
  }
  ~TimeOutline() {
    outFreeMemberTree(doc->root, doc->aliasTables.count);
    doc->root = nullptr;
    outFreeOutlineDocument(doc);
  }
};

// Joins the entries as number:name with commas, so a single name at generation 2 reads "2:Quarter"
// and an empty list gives an empty string.
std::string namesOf(const GenLevelName *list) {
  std::string s;
  for (; list; list = list->next) s += (s.empty() ? "" : ",") + std::to_string(list->number) + ":" + list->name;
  return s;
}

// Like LB_SETCURSEL, CB_SETCURSEL is silent, so the dialog is told of the new choice by hand.
void selectCombo(HWND dlg, int id, int index) {
  SendDlgItemMessageA(dlg, id, CB_SETCURSEL, index, 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

void setCheck(HWND dlg, int id, bool on) {
  // A click toggles the box, so it is made only when the present state differs from the wanted
  // one. Clicking also lets the dialog hear of the change.
  if ((IsDlgButtonChecked(dlg, id) == BST_CHECKED) != on) click(dlg, id);
}

// Positions in the document's timeSeries and in the dialog's series list alike; the tests depend
// on both having the same order.
const int kQtd = 4, kYtd = 1, kHtd = 0;

}  // namespace

TEST(TimeSeriesDialog, OkWritesTheSeriesIntoTheGenerationNames) {
  struct Step {
    int series, enable, generation;  // generation 1 or 2, 0 to leave the choice
  };
  struct Case {
    const char *name;
    const char *namesBefore;  // "Quarter" stands at generation 2 when set
    int qtdEnabledBefore;
    std::vector<Step> steps;
    // 0 when OK went through and 1 when the dialog refused, in which case said names the string
    // shown.
    INT_PTR result;
    int said;
    const char *namesAfter;
    uint32_t qtdEnabled, ytdEnabled, htdEnabled, modified;
  } cases[] = {
      {"enabling Q-T-D at generation 2 names the generation", "", 0, {{kQtd, 1, 2}}, 0, 0, "2:Quarter", 1, 0, 0, 1},
      {"Q-T-D enabled where its name stands changes nothing", "Quarter", 1, {}, 0, 0, "2:Quarter", 1, 0, 0, 1},
      {"disabling Q-T-D drops its generation name", "Quarter", 1, {{kQtd, 0, 0}}, 0, 0, "", 0, 0, 0, 1},
      {"Y-T-D at Quarter's generation is refused", "Quarter", 0, {{kYtd, 1, 2}}, 1, 345, "2:Quarter", 0, 0, 0, 0},
      // A refusal leaves the outline as it was, names added for earlier series included.
      {"a refusal takes back what earlier series added", "Quarter", 0, {{kHtd, 1, 1}, {kYtd, 1, 2}}, 1, 345,
       "2:Quarter", 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TimeOutline o;
    if (c.namesBefore[0]) outAddGenLevelName(&o.year->generationNames, 2, c.namesBefore);
    o.doc->timeSeries[kQtd]->enabled = c.qtdEnabledBefore;
    outtest::EditorWindows editor(o.doc);
    // The outline is marked unmodified first, so the last column shows the dialog's effect. OK
    // marks it even when no step was taken, while a refusal leaves it at 0.
    outSetModified(editor.child, 0);
    DialogWatcher w;
    std::string firstMember;
    w.Then([&](const SeenDialog &d) {
      qortest::PumpMessages();
      for (const Step &s : c.steps) {
        // The series is chosen first because the generation and the check box belong to the series
        // on display.
        selectCombo(d.hwnd, OUT_DTS_SERIES, s.series);
        // The combo box counts from 0 and generations from 1, so generation 2 is entry 1.
        if (s.generation) selectCombo(d.hwnd, OUT_DTS_GENERATION, s.generation - 1);
        setCheck(d.hwnd, OUT_DTS_ENABLED, s.enable != 0);
        char text[128] = "";
        GetDlgItemTextA(d.hwnd, OUT_DTS_FIRST_MEMBER, text, sizeof text);
        // Keeps the text seen after the first step; later steps do not replace it.
        if (firstMember.empty()) firstMember = text;
      }
      qortest::ClickButton(d.hwnd, IDOK);
    });
    std::string said;
    // Queued just for cases that expect a message. The refusal ends the dialog by itself, so no
    // further press follows.
    if (c.said) w.Then([&](const SeenDialog &d) {
      said = d.text;
      qortest::ClickButton(d.hwnd, IDOK);
    });
    EXPECT_EQ(c.result, outDtsDialog(editor.draw));
    if (c.said) {
      EXPECT_EQ(resourceString(c.said), said);
    }
    EXPECT_EQ(c.namesAfter, namesOf(o.year->generationNames));
    EXPECT_EQ(c.qtdEnabled, o.doc->timeSeries[kQtd]->enabled);
    EXPECT_EQ(c.ytdEnabled, o.doc->timeSeries[kYtd]->enabled);
    EXPECT_EQ(c.htdEnabled, o.doc->timeSeries[kHtd]->enabled);
    EXPECT_EQ(c.modified, outGetModified(editor.child));
    // Generation 1 begins with Year and generation 2 with its first quarter. Steps that leave the
    // generation alone make no statement about the first member.
    if (!c.steps.empty() && c.steps[0].generation) {
      EXPECT_EQ(c.steps[0].generation == 1 ? "Year" : "Qtr1", firstMember);
    }
  }
}

TEST(TimeSeriesDialog, OffersTheGenerationsAboveTheLowest) {
  TimeOutline o;
  outtest::EditorWindows editor(o.doc);
  DialogWatcher w;
  LRESULT generations = 0, series = 0;
  w.Then([&](const SeenDialog &d) {
    qortest::PumpMessages();
    generations = SendDlgItemMessageA(d.hwnd, OUT_DTS_GENERATION, CB_GETCOUNT, 0, 0);
    series = SendDlgItemMessageA(d.hwnd, OUT_DTS_SERIES, CB_GETCOUNT, 0, 0);
    qortest::ClickButton(d.hwnd, IDCANCEL);
  });
  // Cancel is reported as 1 here, not as IDCANCEL as in the storage dialog.
  EXPECT_EQ(1, outDtsDialog(editor.draw));
  // Year and the quarters are offered; the months, at the lowest generation, are not.
  EXPECT_EQ(2, generations);
  EXPECT_EQ(OUT_TIME_SERIES_COUNT, series);
}

TEST(TimeSeriesDialog, WithoutATimeDimensionItSaysSoAndCloses) {
  TimeOutline o(false);
  outtest::EditorWindows editor(o.doc);
  DialogWatcher w;
  w.ThenPress(IDOK);
  EXPECT_EQ(1, outDtsDialog(editor.draw));
  std::vector<SeenDialog> seen = w.Seen();
  // One window in all, the message box: the dialog itself does not appear without a time
  // dimension.
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(resourceString(352), seen[0].text);
}

// The slot holds 30 bytes: a double-byte alias of 40 bytes is refused with a message, never
// cut, and one of 30 bytes is taken whole. Cancel takes back every alias and switch the
// dialog changed.
TEST(TimeSeriesDialog, AliasesFitTheirSlotAndCancelTakesThemBack) {
  TimeOutline o;
  outtest::EditorWindows editor(o.doc);
  const std::string wide = [] {
    std::string s;
    for (int i = 0; i < 20; ++i) s += "\x8e\x9e";  // 時, twenty times: 40 bytes
    return s;
  }();
  // Adds up over both runs and is checked after the first, when it must be exactly 1.
  size_t refusals = 0;
  auto run = [&](bool ok) {
    DialogWatcher w;
    w.Then([&](const SeenDialog &d) {
      qortest::PumpMessages();
      selectCombo(d.hwnd, OUT_DTS_SERIES, kQtd);
      admSetStoredDlgText(d.hwnd, OUT_DTS_ALIAS, wide.c_str());  // whole, as a stored value is shown
      {
        // The outer watcher's handler is still running at this point, so the box opened by the
        // click gets a watcher of its own.
        DialogWatcher refusal;
        refusal.ThenPress(IDOK);
        refusal.Then([](const SeenDialog &) {});
        click(d.hwnd, OUT_DTS_SET_ALIAS);
        for (const SeenDialog &seen : refusal.Seen()) refusals += seen.messageBox;
      }
      // Looks into the document while the dialog is still open, because Set writes there at once.
      // That is why Cancel has something to take back.
      EXPECT_STREQ("", o.doc->timeSeries[kQtd]->aliases[0]) << "nothing of a refused alias";
      // 30 bytes are 15 whole double-byte characters, so this cut splits none.
      SetDlgItemTextA(d.hwnd, OUT_DTS_ALIAS, wide.substr(0, 30).c_str());
      click(d.hwnd, OUT_DTS_SET_ALIAS);
      selectCombo(d.hwnd, OUT_DTS_SERIES, kHtd);
      SetDlgItemTextA(d.hwnd, OUT_DTS_ALIAS, "Hist");
      click(d.hwnd, OUT_DTS_SET_ALIAS);
      // Hist is set and cleared again within one run, so this slot must be empty even after OK.
      click(d.hwnd, OUT_DTS_CLEAR_ALIAS);
      selectCombo(d.hwnd, OUT_DTS_SERIES, kYtd);
      SetDlgItemTextA(d.hwnd, OUT_DTS_ALIAS, "YTD");
      click(d.hwnd, OUT_DTS_SET_ALIAS);
      qortest::ClickButton(d.hwnd, ok ? IDOK : IDCANCEL);
    });
    return outDtsDialog(editor.draw);
  };
  // The cancelled run comes first on the same document. What it failed to take back would show in
  // the empty slots checked before the second run.
  EXPECT_EQ(1, run(false));
  EXPECT_EQ(1u, refusals);
  EXPECT_STREQ("", o.doc->timeSeries[kQtd]->aliases[0]);
  EXPECT_STREQ("", o.doc->timeSeries[kYtd]->aliases[0]);
  EXPECT_EQ(0, run(true));
  EXPECT_EQ(wide.substr(0, 30), o.doc->timeSeries[kQtd]->aliases[0]);
  EXPECT_STREQ("", o.doc->timeSeries[kHtd]->aliases[0]);
  EXPECT_STREQ("YTD", o.doc->timeSeries[kYtd]->aliases[0]);
}
