// The Find and Replace dialogs made from the resource library's templates with their hooks,
// driven as the user drives them: the option boxes, the Replace button that waits for a
// find, and the editor's side of the common dialog's notifications on a test owner.
#include <gtest/gtest.h>

#include <string>

#include "gui_test.h"
#include "out_testgen.h"
#include "out_edit.h"
#include "out_search_win.h"
#include "out_win_test.h"

namespace {

using outtest::resourceString;
using outtest::wembrick;

// Year (Q1: Jan, alias January), Market (East); tables Default, Long and Short, Long active.
struct Outline {
  OutlineDocument *doc = outNewOutlineDocument();
  OutlineMember *add(OutlineMember *parent, const char *name) { return addTestMember(parent, name); }
  OutlineMember *jan, *east;
  Outline() {
    doc->resourceLibrary = wembrick();
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Outline");
    OutlineMember *year = add(doc->root, "Year");
    jan = add(add(year, "Q1"), "Jan");
    outSetMemberAlias(jan, 0, "January");
    east = add(add(doc->root, "Market"), "East");
    doc->aliasTables.names[1] = outStrDup("Long");
    doc->aliasTables.names[2] = outStrDup("Short");
    doc->aliasTables.count = 3;
    doc->aliasTables.currentTable = 1;
  }
  ~Outline() {
    outFreeMemberTree(doc->root, OUT_MAX_ALIAS_TABLES);
    doc->root = nullptr;
    outFreeOutlineDocument(doc);
  }
};

// The editor's part: the owner of the dialog takes the common dialog's notifications.
struct Owner {
  static Owner *current;
  HWND wnd = nullptr;
  UINT findMsg = RegisterWindowMessageA(FINDMSGSTRINGA);
  Outline outline;
  OutlineSearchState st;
  FINDREPLACEA block = {};
  char find[OUT_SEARCH_TEXT_SIZE] = "", replace[OUT_SEARCH_TEXT_SIZE] = "";
  HWND dialog = nullptr;
  OutlineMember *current_member = nullptr;
  bool closed = false;

  Owner() {
    current = this;
    outUseRecordingEditorHooks();
    outUseRecordingSearchHooks();
    static ATOM atom = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "qorTestSearchOwner";
      return RegisterClassA(&wc);
    }();
    (void)atom;
    wnd = CreateWindowA("qorTestSearchOwner", "Outline", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 450,
                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    outInitSearchState(&st, outline.doc, wnd);
    current_member = outline.doc->root;
  }
  ~Owner() {
    if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
    DestroyWindow(wnd);
    current = nullptr;
  }
  HWND open(bool replaceDialog) {
    block.Flags = FR_DOWN;
    dialog = outCreateSearchDialog(&block, wnd, wembrick(), find, replace, &st, replaceDialog);
    qortest::PumpMessages(50);
    return dialog;
  }
  // What the editor does with the notification, on the state the hooks filled.
  void notified() {
    if (block.Flags & FR_DIALOGTERM) {
      closed = true;
      return;
    }
    OutlineMember *m = nullptr;
    if (block.Flags & FR_REPLACEALL) {
      outResetSearch(outline.doc, &st);
      outReplaceAll(&st, block.lpstrFindWhat, block.lpstrReplaceWith, block.Flags);
    } else if (block.Flags & FR_REPLACE) {
      outReplaceStep(&st, current_member, block.lpstrFindWhat, block.lpstrReplaceWith, block.Flags);
      m = st.found ? st.member : nullptr;
    } else if (block.Flags & FR_FINDNEXT) {
      outResetSearch(outline.doc, &st);
      m = outFindNext(&st, block.lpstrFindWhat, current_member, block.Flags & 7, 0);
    }
    if (m) current_member = m;
  }
  static LRESULT CALLBACK proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (current && msg == current->findMsg && msg) {
      current->notified();
      return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
  }
};
Owner *Owner::current = nullptr;

bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
bool isChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Boxes 101-104 checked, 105-108 enabled, as "1010/0110".
std::string optionStates(HWND dialog) {
  std::string s;
  for (int id = 101; id <= 104; id++) s += isChecked(dialog, id) ? '1' : '0';
  s += '/';
  for (int id = 105; id <= 108; id++) s += enabled(dialog, id) ? '1' : '0';
  return s;
}

std::string comboText(HWND dialog) { return qortest::GetText(GetDlgItem(dialog, OUT_SRCH_TABLE)); }

void click(HWND dialog, int id) {
  SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
  qortest::PumpMessages(30);
}

TEST(OutlineSearchDialogs, OptionsMoveBetweenTheStateAndTheBoxes) {
  struct Case {
    uint32_t names, aliases, formulas, udas, allTables;
    const char *table;
    const char *states, *combo;
  } cases[] = {
      {1, 0, 0, 0, 0, "", "1000/0000", "Long"},  // the active table when none is chosen
      {0, 1, 1, 0, 1, "", "0110/1110", "Long"},
      {1, 1, 0, 1, 0, "short", "1101/1111", "Short"},
      {0, 1, 0, 0, 0, "Gone", "0100/1111", "Long"},
  };
  for (int replaceDialog = 0; replaceDialog < 2; replaceDialog++) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(replaceDialog ? "replace " : "find ") + c.states);
      Owner o;
      o.st.searchNames = c.names, o.st.searchAliases = c.aliases, o.st.searchFormulas = c.formulas;
      o.st.searchUdas = c.udas, o.st.allTables = c.allTables;
      lstrcpynA(o.st.tableName, c.table, sizeof o.st.tableName);
      HWND dlg = o.open(replaceDialog != 0);
      ASSERT_NE(nullptr, dlg);
      EXPECT_EQ(&o.st, outGetSearchProp(dlg));
      EXPECT_EQ(optionStates(dlg), c.states);
      EXPECT_EQ(comboText(dlg), c.combo);
      EXPECT_EQ(SendDlgItemMessageA(dlg, OUT_SRCH_TABLE, CB_GETCOUNT, 0, 0), 3);
    }
  }
}

TEST(OutlineSearchDialogs, AliasBoxesFollowTheClicksAndFindNextReadsThem) {
  for (int replaceDialog = 0; replaceDialog < 2; replaceDialog++) {
    Owner o;
    HWND dlg = o.open(replaceDialog != 0);
    ASSERT_NE(nullptr, dlg);
    click(dlg, OUT_SRCH_ALIASES);
    EXPECT_EQ(optionStates(dlg), "1100/1111");  // single table was the state's choice
    click(dlg, OUT_SRCH_ALL_TABLES);
    EXPECT_EQ(optionStates(dlg), "1100/1110");
    click(dlg, OUT_SRCH_ONE_TABLE);
    SendDlgItemMessageA(dlg, OUT_SRCH_TABLE, CB_SETCURSEL, 2, 0);
    click(dlg, OUT_SRCH_NAMES);
    EXPECT_EQ(optionStates(dlg), "0100/1111");
    // Find Next reads the options into the state; the editor's walk then finds the alias.
    SetDlgItemTextA(dlg, OUT_SRCH_FIND_WHAT, "janu");
    qortest::PumpMessages(30);
    click(dlg, OUT_SRCH_ALIASES);
    click(dlg, OUT_SRCH_ALIASES);
    click(dlg, OUT_SRCH_ALL_TABLES);
    click(dlg, IDOK);
    EXPECT_EQ(o.st.searchNames, 0u);
    EXPECT_EQ(o.st.searchAliases, 1u);
    EXPECT_EQ(o.st.allTables, 1u);
    EXPECT_EQ(o.current_member, o.outline.jan);
    // Cancel takes the property off and closes the dialog.
    click(dlg, IDCANCEL);
    EXPECT_TRUE(qortest::WaitFor([&] { return o.closed; }, 2000));
    EXPECT_EQ(nullptr, GetPropA(dlg, OUT_SEARCH_PROP));
    o.dialog = nullptr;
  }
}

TEST(OutlineSearchDialogs, ReplaceIsEnabledOnlyAfterAFind) {
  Owner o;
  HWND dlg = o.open(true);
  ASSERT_NE(nullptr, dlg);
  struct Step {
    const char *text;  // typed into the find box; null: press the button instead
    int button;
    const char *buttons;  // Find Next, Replace, Replace All enabled
  };
  const Step steps[] = {
      {nullptr, 0, "000"},
      {"Jan", 0, "101"},
      {nullptr, IDOK, "111"},  // found: Replace is enabled by the posted check
      {"", 0, "000"},
      {"Ja", 0, "111"},
      {"nowhere", 0, "111"},  // the flag of the last find holds until a find fails
      {nullptr, IDOK, "101"},
  };
  outSetRecordedAnswers("");
  for (const Step &s : steps) {
    if (s.text) {
      SetDlgItemTextA(dlg, OUT_SRCH_FIND_WHAT, s.text);
    } else if (s.button) {
      click(dlg, s.button);
    }
    qortest::PumpMessages(50);
    std::string buttons;
    buttons += enabled(dlg, IDOK) ? '1' : '0';
    buttons += enabled(dlg, OUT_SRCH_REPLACE) ? '1' : '0';
    buttons += enabled(dlg, OUT_SRCH_REPLACE_ALL) ? '1' : '0';
    EXPECT_EQ(buttons, s.buttons) << (s.text ? s.text : "button");
  }
}

TEST(OutlineSearchDialogs, ReplaceAndReplaceAllChangeTheOutline) {
  Owner o;
  HWND dlg = o.open(true);
  ASSERT_NE(nullptr, dlg);
  SetDlgItemTextA(dlg, OUT_SRCH_FIND_WHAT, "a");
  SetDlgItemTextA(dlg, OUT_SRCH_REPLACE_WITH, "x");
  click(dlg, IDOK);
  ASSERT_STREQ(o.current_member->name, "Year");
  qortest::PumpMessages(50);
  ASSERT_TRUE(enabled(dlg, OUT_SRCH_REPLACE));
  // Replace changes the match and shows the next one.
  click(dlg, OUT_SRCH_REPLACE);
  EXPECT_STREQ(o.outline.doc->root->firstChild->name, "Yexr");
  EXPECT_EQ(o.current_member, o.outline.jan);
  // Replace All changes the rest; a second finds nothing and says so.
  click(dlg, OUT_SRCH_REPLACE_ALL);
  EXPECT_STREQ(o.outline.jan->name, "Jxn");
  EXPECT_STREQ(o.outline.east->name, "Exst");
  EXPECT_STREQ(o.outline.east->parent->name, "Mxrket");
  EXPECT_STREQ(o.outline.doc->root->name, "Outline");
  EXPECT_EQ(outRecordedSearchCallCount(), 0u);
  click(dlg, OUT_SRCH_REPLACE_ALL);
  ASSERT_EQ(outRecordedSearchCallCount(), 1u);
  EXPECT_EQ(outRecordedSearchCall(0)->stringId, (uint32_t)OUT_STR_SEARCH_NOT_FOUND);
  qortest::PumpMessages(50);
  EXPECT_FALSE(enabled(dlg, OUT_SRCH_REPLACE));
}

// The wrap question and the "not found" message as real message boxes on the dialog, with
// the resource library's texts.
TEST(OutlineSearchDialogs, WrapQuestionAndNotFoundAreMessageBoxes) {
  Owner o;
  outUseSearchDialogHooks();
  HWND dlg = o.open(false);
  ASSERT_NE(nullptr, dlg);
  o.current_member = o.outline.east;
  SetDlgItemTextA(dlg, OUT_SRCH_FIND_WHAT, "nowhere");
  qortest::DialogWatcher watcher;
  // The find dialog itself is seen again as the question closes and it becomes active.
  watcher.ThenPress(IDYES);
  watcher.Then([](const qortest::SeenDialog &) {});
  watcher.ThenPress(IDOK);
  click(dlg, IDOK);
  qortest::PumpMessages(50);
  std::vector<qortest::SeenDialog> seen;
  for (const qortest::SeenDialog &d : watcher.Seen())
    if (d.messageBox) seen.push_back(d);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caption, resourceString(OUT_STR_SEARCH_CAPTION));
  EXPECT_EQ(seen[0].text, resourceString(OUT_STR_SEARCH_WRAP_DOWN));
  EXPECT_EQ(seen[1].text, resourceString(OUT_STR_SEARCH_NOT_FOUND));
  EXPECT_TRUE(IsWindowEnabled(dlg));
  outUseRecordingSearchHooks();
}

// Both dialogs over the loaded outline for the screenshot scene: with QOR_SHOT_DIR set they
// are saved there as find.bmp and replace.bmp.
TEST(OutlineSearchDialogs, PicturesOfBothDialogs) {
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  for (int replaceDialog = 0; replaceDialog < 2; replaceDialog++) {
    Owner o;
    o.st.searchAliases = 1;
    o.st.allTables = 0;
    lstrcpynA(o.find, "\x8C\x8E", sizeof o.find);  // "月"
    lstrcpynA(o.replace, "Month", sizeof o.replace);
    HWND dlg = o.open(replaceDialog != 0);
    ASSERT_NE(nullptr, dlg);
    SetForegroundWindow(dlg);
    UpdateWindow(dlg);
    qortest::PumpMessages(300);
    if (n > 0 && n < sizeof dir) {
      const std::string path = std::string(dir) + (replaceDialog ? "\\replace.bmp" : "\\find.bmp");
      EXPECT_TRUE(qortest::SaveWindowBitmap(dlg, path.c_str()));
    }
  }
}

}  // namespace
