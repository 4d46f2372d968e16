// The alias-table dialogs and "OUT_ALIASEDIT" driven as the user drives them, on a stand-in
// editor window. With QOR_SHOT_DIR set the copy and combination-alias dialogs are saved there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "adm_limtext.h"
#include "gui_test.h"
#include "out_aliasdlg.h"
#include "out_aliastable.h"
#include "out_edit.h"
#include "out_glnames.h"
#include "out_memberlist_win.h"
#include "out_testgen.h"
#include "out_win_test.h"
#include "resources/wembrick_ids.h"

namespace {

using outtest::EditorWindows;
using outtest::resourceString;
using outtest::wembrick;
using qortest::DialogWatcher;
using qortest::SeenDialog;

// Year: Q1 (Jan, Feb); Market: East, West; tables Default, Long, Short.
struct Outline {
  // The default initialiser runs ahead of the constructor body, so the body already has a document
  // to fill.
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *add(OutlineMember *parent, const char *name) { return addTestMember(parent, name); }
  OutlineMember *year, *jan, *feb, *market, *east;
  Outline() {
    outUseRecordingEditorHooks();
    doc->resourceLibrary = wembrick();
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Outline");
    year = add(doc->root, "Year");
    OutlineMember *q1 = add(year, "Q1");
    jan = add(q1, "Jan");
    feb = add(q1, "Feb");
    market = add(doc->root, "Market");
    east = add(market, "East");
    add(market, "West");
    // The names go straight into their slots, so the count is set by hand: 3 covers slots 0 to 2,
    // and a table created by a test lands in slot 3. Slot 0 stays as outNewOutlineDocument made
    // it, and the tests rely on its name being Default.
    doc->aliasTables.names[1] = outStrDup("Long");
    doc->aliasTables.names[2] = outStrDup("Short");
    doc->aliasTables.count = 3;
    // Jan has an alias set in Long and Feb one in Short. Copying Long over Short must therefore
    // both bring an alias in and take one away, which the copy test checks.
    outSetMemberAlias(jan, 1, "January");
    outSetMemberAlias(feb, 2, "F");
  }
  ~Outline() {
    // The undo record hangs on the document, so it is reset while the document still exists.
    outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
    freeGenerated(doc);
  }
};

void saveShot(HWND dialog, const char *file) {
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  // GetEnvironmentVariableA answers 0 for an unset variable and the size it needs when the buffer
  // is too small; in both cases dir holds no usable path and no picture is taken.
  if (n == 0 || n >= sizeof dir) return;
  SetForegroundWindow(dialog);
  UpdateWindow(dialog);
  // The window has to work through its pending paint messages before its picture is taken.
  qortest::PumpMessages(300);
  EXPECT_TRUE(qortest::SaveWindowBitmap(dialog, (std::string(dir) + "\\" + file).c_str()));
}

// Replaces the whole text in one step instead of key by key, so what stood in the field before
// does not matter. A limited field can turn such a text down, as the last test here shows.
void type(HWND dlg, int id, const char *text) { SetDlgItemTextA(dlg, id, text); }
// SendMessage returns after the dialog has handled the button, including a message box the button
// raises. The box's answer must therefore be queued on the watcher beforehand, or the press hangs.
void press(HWND dlg, int id) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
void clickOk(HWND dlg) { press(dlg, IDOK); }

// The watcher also records the dialog under test, so the entries are narrowed to message boxes.
// The texts keep the order in which the boxes came up, which the tests compare.
std::vector<std::string> messages(const DialogWatcher &w) {
  std::vector<std::string> v;
  for (const SeenDialog &d : w.Seen())
    if (d.messageBox) v.push_back(d.text);
  return v;
}

class AliasWin : public ::testing::Test {
 protected:
  // The member-list control's class, as the console registers it at start.
  static void SetUpTestSuite() {
    // The library is not released, so the code behind the control's window class stays loaded for
    // the dialogs of the tests.
    HMODULE lib = LoadLibraryA("QORMBRN.DLL");
    auto init = reinterpret_cast<int (*)()>(reinterpret_cast<void *>(GetProcAddress(lib, "mlbInitialize")));
    ASSERT_NE(nullptr, init);
    init();
  }
  // A fatal failure in SetUp makes the test framework skip the test body, so no dialog is tried
  // without the library that holds the resources.
  void SetUp() override { ASSERT_NE(wembrick(), nullptr); }
};

// A table name holds 30 characters: 30 kanji pasted are taken whole and the table is made
// under that name; a 31st character is refused by the box.
TEST_F(AliasWin, ATableNameOfThirtyKanjiIsTakenWhole) {
  Outline o;
  EditorWindows windows(o.doc);
  std::string kanji30;
  // Two bytes a character, so 30 characters are 60 bytes. The trail byte 0x5C is also the
  // backslash, which would show up code that counts or scans single bytes.
  for (int i = 0; i < 30; ++i) kanji30 += "\x95\x5C";  // 表
  std::string shown;
  DialogWatcher w;
  // The handler is queued first because the command below does not return until its modal dialog
  // is closed. It captures locals by reference, so they have to outlive that call.
  w.Then([&](const SeenDialog &d) {
    HWND edit = GetDlgItem(d.hwnd, OUT_CRA_NAME);
    qortest::EnterText(edit, kanji30, qortest::TextRoad::PasteMessage);
    qortest::EnterText(edit, "\x8E\x5A", qortest::TextRoad::PasteMessage);
    shown = qortest::GetText(edit);
    clickOk(d.hwnd);
  });
  EXPECT_EQ(0, outCreateAliasTableCmd(windows.draw));
  EXPECT_EQ(kanji30, shown);
  // Stops the test if no table was added, since slot 3 is read next.
  ASSERT_EQ(4u, o.doc->aliasTables.count);
  EXPECT_EQ(kanji30, std::string(o.doc->aliasTables.names[3]));
}

// One dialog gets two tries. "default" meets Default in slot 0 in spite of the case, so OK raises
// a message and the dialog stays open; "Extra" then goes to slot 3 and, with the box checked,
// becomes current table 3.
TEST_F(AliasWin, CreateRefusesADuplicateThenAddsTheTableMadeActive) {
  Outline o;
  EditorWindows windows(o.doc);
  DialogWatcher w;
  w.Then([&](const SeenDialog &d) {
    type(d.hwnd, OUT_CRA_NAME, "default");
    // This press returns after the message box has been answered by the IDOK queued behind this
    // handler, so the next line sees the dialog as the refusal left it.
    clickOk(d.hwnd);
    EXPECT_TRUE(IsWindow(d.hwnd));
    type(d.hwnd, OUT_CRA_NAME, "Extra");
    CheckDlgButton(d.hwnd, OUT_CRA_MAKE_CURRENT, BST_CHECKED);
    clickOk(d.hwnd);
  });
  w.ThenPress(IDOK);
  EXPECT_EQ(0, outCreateAliasTableCmd(windows.draw));
  // Comparing the whole list also proves that the second OK raised no message.
  EXPECT_EQ(std::vector<std::string>{resourceString(OUT_STR_AT_DUPLICATE)}, messages(w));
  EXPECT_EQ(4u, o.doc->aliasTables.count);
  EXPECT_STREQ("Extra", o.doc->aliasTables.names[3]);
  EXPECT_EQ(3u, o.doc->aliasTables.currentTable);
  EXPECT_EQ(OUT_UNDO_ALIAS_CREATE, o.doc->undo.kind);
  // Cancel changes nothing and says so by its result.
  w.ThenPress(IDCANCEL);
  EXPECT_EQ(1, outCreateAliasTableCmd(windows.draw));
  EXPECT_EQ(4u, o.doc->aliasTables.count);
}

TEST_F(AliasWin, CopyAsksBeforeOverwritingAndRefusesItself) {
  Outline o;
  EditorWindows windows(o.doc);
  // The dialog names the current table as its source, so 1 makes that Long; shownSource checks it.
  o.doc->aliasTables.currentTable = 1;
  DialogWatcher w;
  std::string shownSource;
  w.Then([&](const SeenDialog &d) {
    char text[64] = "";
    GetDlgItemTextA(d.hwnd, OUT_CPA_FROM, text, sizeof text);
    shownSource = text;
    // The name is written in another case on purpose: LONG must still be recognised as the source
    // table Long.
    type(d.hwnd, OUT_CPA_TO, "LONG");
    clickOk(d.hwnd);  // onto itself: 117
    type(d.hwnd, OUT_CPA_TO, "short");
    saveShot(d.hwnd, "copyalias.bmp");
    clickOk(d.hwnd);  // question 114, No: the dialog stays
    EXPECT_TRUE(IsWindow(d.hwnd));
    clickOk(d.hwnd);  // Yes
  });
  // The answers are used in order: IDOK for the copy onto itself, IDNO for the first overwrite
  // question, IDYES for the second.
  w.ThenPress(IDOK);
  w.ThenPress(IDNO);
  w.ThenPress(IDYES);
  EXPECT_EQ(0, outCopyAliasTableCmd(windows.draw));
  EXPECT_EQ("Long", shownSource);
  EXPECT_EQ((std::vector<std::string>{resourceString(OUT_STR_AT_COPY_SELF), resourceString(OUT_STR_AT_OVERWRITE),
                                      resourceString(OUT_STR_AT_OVERWRITE)}),
            messages(w));
  // The target is replaced, not merged: Jan gets Long's alias in slot 2, and Feb, which has none
  // in Long, loses its "F". Undo then brings the "F" back.
  EXPECT_STREQ("January", o.jan->aliases[2].alias);
  EXPECT_EQ(nullptr, o.feb->aliases[2].alias);
  outUndo(o.doc);
  EXPECT_STREQ("F", o.feb->aliases[2].alias);
}

TEST_F(AliasWin, DeleteRefusesDefaultAndAsksWithTheTablesName) {
  Outline o;
  EditorWindows windows(o.doc);
  DialogWatcher w;
  w.Then([&](const SeenDialog &d) {
    // Row 0 is Default, whose deletion is refused with a message; the dialog stays open for the
    // second try.
    SendDlgItemMessageA(d.hwnd, OUT_DLA_TABLES, LB_SETCURSEL, 0, 0);
    clickOk(d.hwnd);
    SendDlgItemMessageA(d.hwnd, OUT_DLA_TABLES, LB_SETCURSEL, 1, 0);
    // A double click on a row works as OK. LB_SETCURSEL has chosen row 1, Long, and the
    // notification is sent by hand as the list would send it.
    SendMessageA(d.hwnd, WM_COMMAND, MAKEWPARAM(OUT_DLA_TABLES, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(GetDlgItem(d.hwnd, OUT_DLA_TABLES)));
  });
  w.ThenPress(IDOK);
  w.ThenPress(IDYES);
  EXPECT_EQ(0, outDeleteAliasTableCmd(windows.draw));
  std::vector<std::string> shown = messages(w);
  ASSERT_EQ(2u, shown.size());
  EXPECT_EQ(resourceString(OUT_STR_AT_DEFAULT_DELETE), shown[0]);
  // The question has the table's name put into it, so a part is looked for instead of comparing
  // with the bare resource string.
  EXPECT_NE(std::string::npos, shown[1].find("'Long'"));
  EXPECT_EQ(2u, o.doc->aliasTables.count);
  // With Long gone, Short moves from slot 2 to slot 1, and the members' aliases must move with it:
  // Feb's "F" is now found at index 1.
  EXPECT_STREQ("F", o.feb->aliases[1].alias);
}

TEST_F(AliasWin, RenameClearAndSetThroughTheirDialogs) {
  Outline o;
  EditorWindows windows(o.doc);
  DialogWatcher w;
  w.Then([&](const SeenDialog &d) {
    // Row 0 is Default, which may not be renamed. The dialog stays open through this refusal and
    // the one for an empty name, until "Longer" is accepted for slot 1.
    SendDlgItemMessageA(d.hwnd, OUT_RNA_FROM, CB_SETCURSEL, 0, 0);
    type(d.hwnd, OUT_RNA_TO, "Main");
    clickOk(d.hwnd);  // 121
    SendDlgItemMessageA(d.hwnd, OUT_RNA_FROM, CB_SETCURSEL, 1, 0);
    type(d.hwnd, OUT_RNA_TO, "");
    clickOk(d.hwnd);  // 112
    type(d.hwnd, OUT_RNA_TO, "Longer");
    clickOk(d.hwnd);
  });
  w.ThenPress(IDOK);
  w.ThenPress(IDOK);
  EXPECT_EQ(0, outRenameAliasTableCmd(windows.draw));
  EXPECT_EQ((std::vector<std::string>{resourceString(OUT_STR_AT_DEFAULT_RENAME), resourceString(OUT_STR_AT_NAME_EMPTY)}),
            messages(w));
  EXPECT_STREQ("Longer", o.doc->aliasTables.names[1]);

  DialogWatcher clear;
  clear.Then([&](const SeenDialog &d) {
    SendDlgItemMessageA(d.hwnd, OUT_CLA_TABLES, LB_SETCURSEL, 0, 0);
    clickOk(d.hwnd);
  });
  // Clearing asks first; this is the answer to its question.
  clear.ThenPress(IDYES);
  EXPECT_EQ(0, outClearAliasTableCmd(windows.draw));
  EXPECT_EQ(nullptr, o.doc->root->firstChild->aliases[0].alias);

  DialogWatcher set;
  set.Then([&](const SeenDialog &d) {
    // The list opens on the current table, still 0 because no step before this changed it. Rows
    // follow the slots, so choosing row 2 below makes table 2 current.
    EXPECT_EQ(0, SendDlgItemMessageA(d.hwnd, OUT_STA_TABLES, LB_GETCURSEL, 0, 0));
    SendDlgItemMessageA(d.hwnd, OUT_STA_TABLES, LB_SETCURSEL, 2, 0);
    clickOk(d.hwnd);
  });
  EXPECT_EQ(0, outSetActiveAliasTableCmd(windows.draw));
  EXPECT_EQ(2u, o.doc->aliasTables.currentTable);
}

// Selects the rows of the member list whose texts are given, as clicks would, each with its
// selection-change notification.
void selectRows(HWND dlg, std::vector<std::string> names) {
  HWND list = GetDlgItem(dlg, OUT_AE_MEMBERS);
  for (LRESULT row = 0; row < SendMessageA(list, LB_GETCOUNT, 0, 0); row++) {
    // The reply is a pointer, so both null and -1, the list box's error value, are ruled out
    // before the name is read.
    auto *m = reinterpret_cast<OutlineMember *>(SendMessageA(list, MLB_GETMEMBER, row, 0));
    for (const std::string &n : names)
      if (m && reinterpret_cast<LRESULT>(m) != -1 && n == m->name) SendMessageA(list, LB_SETSEL, TRUE, row);
  }
  // LB_SETSEL tells the parent nothing, so the dialog learns of the selection from this message,
  // sent once after the rows are set. Rows selected earlier stay selected, because the loop only
  // adds.
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(OUT_AE_MEMBERS, MLBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Picks a dimension and expands all of its rows.
void chooseDimension(HWND dlg, int row) {
  // LB_SETCURSEL does not notify the dialog either, hence the message that follows. The rows are
  // expanded last, since it is the choice that fills the member list.
  SendDlgItemMessageA(dlg, OUT_AE_DIMENSIONS, LB_SETCURSEL, row, 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(OUT_AE_DIMENSIONS, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dlg, OUT_AE_DIMENSIONS)));
  outMemberListExpandAll(GetDlgItem(dlg, OUT_AE_MEMBERS));
}

std::string itemText(HWND dlg, int id) {
  char text[512] = "";
  GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}

// The first half makes a new entry after three refusals in one dialog; the second opens the old
// entry and tries to give it the combination just stored.
TEST_F(AliasWin, CombinationAliasAcrossDimensionsWithItsChecks) {
  Outline o;
  EditorWindows windows(o.doc);
  // East owns this entry beforehand, so choosing Feb and East again gives a combination that is
  // already taken.
  outAddCombinationAlias(o.east, 0, "Old", "Feb->East");
  // The null last field asks for a new entry; further down it is set to an existing one to edit
  // that.
  OutAliasEditRequest request = {windows.draw, o.east, nullptr};
  DialogWatcher w;
  std::string combination, yearRows;
  w.Then([&](const SeenDialog &d) {
    qortest::PumpMessages(50);  // the posted dimension choice fills the member list
    EXPECT_EQ("East", itemText(d.hwnd, OUT_AE_MEMBER));
    clickOk(d.hwnd);  // empty alias: 111
    // The spaces around the alias are dropped on storing: "JanEast" is expected below.
    type(d.hwnd, OUT_AE_ALIAS, "  JanEast  ");
    clickOk(d.hwnd);  // no combination: 127
    chooseDimension(d.hwnd, 0);
    yearRows = std::to_string(SendDlgItemMessageA(d.hwnd, OUT_AE_MEMBERS, LB_GETCOUNT, 0, 0));
    selectRows(d.hwnd, {"Feb"});
    chooseDimension(d.hwnd, 1);
    selectRows(d.hwnd, {"East"});
    // Dimensions are joined by "->", so the selection made in Year has to survive the switch to
    // Market.
    EXPECT_EQ("Feb->East", itemText(d.hwnd, OUT_AE_COMBINATION));
    clickOk(d.hwnd);  // defined already for East: 146
    chooseDimension(d.hwnd, 0);
    // Feb is still selected from before, so adding Jan gives "Jan,Feb->East": members of one
    // dimension are joined by a comma in outline order, not in the order of the clicks.
    selectRows(d.hwnd, {"Jan"});
    combination = itemText(d.hwnd, OUT_AE_COMBINATION);
    saveShot(d.hwnd, "aliasedit.bmp");
    clickOk(d.hwnd);
  });
  for (int i = 0; i < 3; i++) w.ThenPress(IDOK);
  EXPECT_EQ(0, outEditCombinationAlias(windows.child, &request));
  EXPECT_EQ("4", yearRows);  // Year, Q1, Jan, Feb
  std::vector<std::string> shown = messages(w);
  ASSERT_EQ(3u, shown.size());
  EXPECT_EQ(resourceString(OUT_STR_AT_ALIAS_EMPTY), shown[0]);
  EXPECT_EQ(resourceString(OUT_STR_AT_COMBINATION_EMPTY), shown[1]);
  EXPECT_NE(std::string::npos, shown[2].find("'Feb->East'"));
  EXPECT_EQ("Jan,Feb->East", combination);
  // The new entry is appended behind "Old", so it is the second in the list.
  const CombinationAlias *added = o.east->aliases[0].combinations->next;
  ASSERT_NE(nullptr, added);
  EXPECT_STREQ("JanEast", added->alias);
  EXPECT_STREQ("Jan,Feb->East", added->memberCombination);

  // Editing the first entry to the second's combination is refused as well; Cancel keeps it.
  request.entry = o.east->aliases[0].combinations;
  DialogWatcher edit;
  std::string shownAlias, shownCombination;
  edit.Then([&](const SeenDialog &d) {
    qortest::PumpMessages(50);
    shownAlias = itemText(d.hwnd, OUT_AE_ALIAS);
    shownCombination = itemText(d.hwnd, OUT_AE_COMBINATION);
    chooseDimension(d.hwnd, 0);
    // Feb comes from the entry itself, and with Jan added the text equals the second entry's
    // combination, which is refused.
    selectRows(d.hwnd, {"Jan"});
    clickOk(d.hwnd);
    // The refusal leaves the dialog open, so Cancel is needed to let the call below return.
    press(d.hwnd, IDCANCEL);
  });
  edit.ThenPress(IDOK);
  // The result is 0 although the dialog was cancelled, unlike outCreateAliasTableCmd, which
  // answers 1 for Cancel.
  EXPECT_EQ(0, outEditCombinationAlias(windows.child, &request));
  EXPECT_EQ("Old", shownAlias);
  EXPECT_EQ("Feb->East", shownCombination);
  ASSERT_EQ(1u, messages(edit).size());
  EXPECT_NE(std::string::npos, messages(edit)[0].find("'Jan,Feb->East'"));
  EXPECT_STREQ("Feb->East", request.entry->memberCombination);
}

// The editor's limited name fields, each at its limit in double-byte characters and one over:
// the limit typed is taken whole and a character more is refused by
// the box; a text one character over put in by the program is refused at OK with a message
// and stores nothing; the limit is stored whole.
TEST_F(AliasWin, LimitedFieldsTakeTheirLimitWholeOrRefuseIt) {
  // Builds n characters of two bytes each, so a limit of 80 is tested with 160 bytes.
  auto kanji = [](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "\x95\x5C";  // 表
    return s;
  };
  struct Field {
    const char *what;
    int edit;
    size_t limit;
    int commit;  // the button that takes the text
    // May be empty, and is tested before it is called.
    std::function<void(HWND dlg)> before;  // other fields the commit needs
    std::function<INT_PTR(Outline &, EditorWindows &)> run;
    std::function<std::string(Outline &)> stored;
  };
  // The alias row edits an existing entry, so its stored text starts as "Old"; the other two rows
  // add something new and start empty.
  const Field fields[] = {
      {"combination alias", OUT_AE_ALIAS, 80, IDOK, [](HWND) { qortest::PumpMessages(50); },
       [](Outline &o, EditorWindows &w) {
         OutAliasEditRequest request = {w.draw, o.east, o.east->aliases[0].combinations};
         return outEditCombinationAlias(w.child, &request);
       },
       [](Outline &o) { return std::string(o.east->aliases[0].combinations->alias); }},
      {"alias table name", OUT_CRA_NAME, 30, IDOK, nullptr,
       [](Outline &, EditorWindows &w) { return outCreateAliasTableCmd(w.draw); },
       [](Outline &o) { return o.doc->aliasTables.count > 3 ? std::string(o.doc->aliasTables.names[3]) : std::string(); }},
      {"generation name", OUT_GL_NAME, 80, OUT_GL_ADD, [](HWND dlg) { type(dlg, OUT_GL_NUMBER, "3"); },
       [](Outline &, EditorWindows &w) { return static_cast<INT_PTR>(outEditGenLevelNames(w.draw)); },
       [](Outline &o) {
         for (const GenLevelName *e = o.year->generationNames; e; e = e->next)
           if (e->number == 3 && e->name) return std::string(e->name);
         return std::string();
       }},
  };
  for (const Field &f : fields) {
    SCOPED_TRACE(f.what);
    Outline o;
    outAddCombinationAlias(o.east, 0, "Old", "Feb->East");
    EditorWindows windows(o.doc);
    const std::string initial = f.stored(o);
    const std::string atLimit = kanji(f.limit), over = kanji(f.limit + 1);
    std::string shown, afterMore, setOver;
    bool stayed = false;
    size_t messagesAtOver = 0;
    DialogWatcher w;
    w.Then([&](const SeenDialog &d) {
      if (f.before) f.before(d.hwnd);
      HWND edit = GetDlgItem(d.hwnd, f.edit);
      // Selects the text already there, so that typing replaces it instead of adding to it.
      SendMessageA(edit, EM_SETSEL, 0, -1);
      qortest::EnterText(edit, atLimit, qortest::TextRoad::Typed);
      shown = qortest::GetText(edit);
      qortest::EnterText(edit, "\x8E\x5A", qortest::TextRoad::Typed);
      afterMore = qortest::GetText(edit);
      type(d.hwnd, f.edit, over.c_str());
      setOver = qortest::GetText(edit);
      // The box has just turned this text down, so it is put in by a way round the box. The check
      // made when the button is pressed is then the one under test.
      admSetStoredDlgText(d.hwnd, f.edit, over.c_str());
      press(d.hwnd, f.commit);
      // Counted inside the handler, because the press returned after its message box was answered;
      // counted later, a message from the second press could not be told apart.
      messagesAtOver = messages(w).size();
      stayed = IsWindow(d.hwnd) != FALSE;
      EXPECT_EQ(initial, f.stored(o)) << "nothing stored from a text that does not fit";
      type(d.hwnd, f.edit, atLimit.c_str());
      press(d.hwnd, f.commit);
      // OUT_GL_ADD takes the name and leaves the dialog open, so OK has to close it; where the
      // commit is IDOK itself, the window is already gone.
      if (IsWindow(d.hwnd)) clickOk(d.hwnd);
    });
    w.ThenPress(IDOK);
    f.run(o, windows);
    EXPECT_EQ(atLimit, shown);
    EXPECT_EQ(atLimit, afterMore) << "one character more is refused whole";
    EXPECT_EQ(atLimit, setOver) << "a text the program sets over the limit is refused whole";
    EXPECT_EQ(1u, messagesAtOver) << "the text over the limit is refused with a message";
    EXPECT_TRUE(stayed);
    EXPECT_EQ(atLimit, f.stored(o)) << "the limit is stored whole";
  }
}

}  // namespace
