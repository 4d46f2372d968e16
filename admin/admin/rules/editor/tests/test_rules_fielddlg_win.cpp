// The rules editor's field dialogs in the running console: split, join, create, create with
// text and move from the editor's menu commands, number buckets and field properties, each
// template of the rules library driven through its real controls.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_tabstrip.h"
#include "dat_fielddlg.h"
#include "dat_fieldops.h"
#include "objects_fixture.h"
#include "options_win_fixture.h"
#include "pics32.h"
#include "qor_rule_layout.h"
#include "ss32d25.h"
#include "vespane_ids.h"

namespace {

using namespace objtest;

// The store that FieldDialogs and the classes derived from it start on. It holds a database but no
// outline, because those tests take their fields from a sample text file. The tests that need
// dimensions and members use kOutlineFixture instead.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
)";

// Looks the function up by ordinal at each call. GetModuleHandleA does not load anything, so the
// grid library must already be in the process, which SetUp sees to. The cast cannot check the
// signature, so Fn has to match the export behind the ordinal exactly. The step through void*
// avoids compiler warnings about casting between unrelated function types.
template <typename Fn>
Fn gridCall(int ordinal) {
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(GRID_LIBRARY_NAME), MAKEINTRESOURCEA(ordinal))));
}

// SetUp puts this into datWindowApi().runDialog, so a menu command opens the real template in a
// modal loop. The call returns when the dialog has ended, which is why the tests act from a script
// inside that loop and not after the command.
INT_PTR realDialog(HMODULE strings, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  return DialogBoxParamA(strings, name, owner, proc, param);
}

class FieldDialogs : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  // The console of the base class comes up first, then the libraries whose controls the templates
  // use. The window functions are copied before runDialog is replaced, so that TearDown has the
  // former set to put back.
  void SetUp() override {
    ConsoleOnStore::SetUp();
    // Keeps the grid library loaded for gridCall, which looks for a module that is already
    // present.
    LoadLibraryA(GRID_LIBRARY_NAME);
    auto picsInit = reinterpret_cast<BOOL (*)()>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("pics32.dll"), MAKEINTRESOURCEA(PICS_ORD_INITIALIZE))));
    ASSERT_TRUE(picsInit && picsInit());
    // The harness stands in for the member-list library's start-up; the page of data-load
    // names needs its real control.
    auto mlbInit = reinterpret_cast<int (*)()>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("qormbrn.dll"), "mlbInitialize")));
    ASSERT_TRUE(mlbInit && mlbInit());
    // Kept in a member because admPlatform() is given the raw pointer from c_str(). A local string
    // would leave that pointer dangling once SetUp returned.
    rulesLib_ = resourcePath("vespane.dll");
    admPlatform().rulesLib = rulesLib_.c_str();
    // The tests' own handle on the rules library. Expected texts are loaded from it, and
    // BucketDialog opens its template from it. TearDown gives this reference back.
    strings_ = LoadLibraryA(rulesLib_.c_str());
    saved_ = datWindowApi();
    datWindowApi().runDialog = realDialog;
  }

  // Both change marks are cleared before WM_CLOSE, the one in the window's flags and the one in
  // the editor state, so the window closes as an unmodified file. Tests that loop over rows call
  // this after each row and TearDown calls it once more. The IsWindow check makes that second call
  // harmless when editor_ names a window already gone.
  void closeEditor() {
    if (IsWindow(editor_)) {
      SetWindowLongPtrA(editor_, ADM_WL_FLAGS, 0);
      if (DatEditorView* v = datViewOf(editor_)) v->state->modified = 0;
      SendMessageA(editor_, WM_CLOSE, 0, 0);
    }
    settle();
  }

  // Undoes SetUp in reverse: the editor is closed while the window functions and the rules library
  // are still in place, and the console of the base class goes last.
  void TearDown() override {
    closeEditor();
    datWindowApi() = saved_;
    FreeLibrary(strings_);
    datTestFailAllocation(0);
    ConsoleOnStore::TearDown();
  }

  // A new rules file showing the given tab-separated records; the active cell in column 1.
  HWND openWith(const std::string& records) {
    // The record comes from the program's own allocator and is handed to datOpenEditor. This
    // function does not free it, so keep using memAlloc here and not a local variable or new. It
    // is zeroed first, so that kind is the one field that differs from zero.
    auto* r = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
    memset(r, 0, sizeof *r);
    r->kind = ADM_KIND_RULES;
    EXPECT_EQ(0, datOpenEditor(g_hwndMDIClient, r, &editor_));
    settle();
    std::string path = root_ + "client\\fields.txt";
    // Binary mode matters: the records carry their own "\r\n", and text mode would write it as
    // "\r\r\n".
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(records.data(), 1, records.size(), f);
    fclose(f);
    datReadSampleRecords(view(), "", "", "", path.c_str(), QOR_OBJ_TXT);
    settle();
    return editor_;
  }

  // Dereferences the view without a check, so it may be used only between openWith and
  // closeEditor. Fetch it again after each openWith, since every call opens another editor with a
  // view of its own.
  DatEditorView& view() { return *datViewOf(editor_); }
  DatEditorState* state() { return view().state; }
  // Loads a text from the rules library, so expected messages are compared with the strings the
  // dialogs themselves use and no wording is copied into the tests. An id without a string gives
  // an empty result.
  std::string vespane(int id) {
    char text[256] = "";
    LoadStringA(strings_, static_cast<UINT>(id), text, sizeof text);
    return text;
  }
  std::string cell(int column, int row) {
    char text[512] = "";
    gridCall<GridGetCellTextFn>(GRID_ORD_GETCELLTEXT)(view().grid, column, row, text);
    return text;
  }
  // Joins the cells of one record with "|", from column 1 to the editor's field count. One
  // comparison thus covers the texts, their order and the number of fields: "ab|cd|xy" is three
  // fields, and "a||b" has an empty one in the middle.
  std::string row(int r) {
    std::string out;
    for (uint32_t c = 1; c <= state()->fieldCount; ++c) out += (c > 1 ? "|" : "") + cell(static_cast<int>(c), r);
    return out;
  }
  // Makes a column the active cell and selects the given columns (none: the active one alone).
  void select(int active, std::vector<std::pair<int, int>> blocks = {}) {
    HWND grid = view().grid;
    // Row 1 is used throughout, since columns are what matters here. The active cell is set first
    // and the old selection cleared after it, so blocks from an earlier call do not add to the new
    // ones. Each pair is a first and a last column: {1, 3} selects columns 1 to 3, while {2, 2}
    // selects column 2 alone.
    gridCall<GridSetActiveCellFn>(GRID_ORD_SETACTIVECELL)(grid, active, 1);
    gridCall<GridClearSelectionFn>(GRID_ORD_CLEARSELECTION)(grid);
    for (auto& b : blocks) {
      GRIDCELLCOORD first = {b.first, 1}, last = {b.second, 1};
      gridCall<GridSelectBlockFn>(GRID_ORD_SELECTBLOCK)(grid, &first, &last);
    }
    // Brings the editor's state in line with the grid at once, so that a command sent next works
    // on this selection.
    datReadGridSelection(view());
  }
  // Runs a menu command whose dialog the script drives inside its modal loop; the message
  // boxes it raised, by text.
  std::vector<std::string> drive(UINT command, std::function<void(HWND)> script) {
    // The watcher has to exist before the command is sent, because SendCommand does not return
    // until the dialog has closed. For the same reason every script must end the dialog with OK or
    // Cancel. A refused OK leaves it open, so a script that tests a refusal still needs a closing
    // press afterwards.
    qortest::DialogWatcher watch;
    watch.Then([&](const qortest::SeenDialog& d) { script(d.hwnd); });
    qortest::SendCommand(editor_, static_cast<int>(command));
    settle();
    std::vector<std::string> boxes;
    // The watcher records dialogs and message boxes alike. Just the boxes are returned, in the
    // order in which they were seen, so a test can compare the whole sequence of complaints.
    for (const auto& d : watch.Seen())
      if (d.messageBox) boxes.push_back(d.text);
    return boxes;
  }
  static void type(HWND dlg, int id, const char* text) { SetDlgItemTextA(dlg, id, text); }
  // A button pressed as a click does, before the call returns; a check box changes first.
  static void press(HWND dlg, int id) {
    HWND button = GetDlgItem(dlg, id);
    // WM_COMMAND goes straight to the dialog, so the button never handles a click and an automatic
    // button would not change by itself. Its check is therefore set by hand first: a radio button
    // is switched on whatever it was, a check box is turned to the opposite of its present state.
    // Buttons of other kinds get the notification alone.
    LONG kind = GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK;
    if (kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON)
      SendMessageA(button, BM_SETCHECK, kind == BS_AUTORADIOBUTTON || !SendMessageA(button, BM_GETCHECK, 0, 0), 0);
    // Sent to the dialog and not to the button, so it arrives even when the button is disabled.
    // Some tests rely on this to see that the dialog itself refuses the step.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  }
  // Reads the whole flags value of the editor window, not state()->modified. Tests compare it with
  // exactly 1 or 0, so any further flag would show up as a difference.
  long modified() { return static_cast<long>(GetWindowLongPtrA(editor_, ADM_WL_FLAGS)); }

  HMODULE strings_ = nullptr;
  std::string rulesLib_;
  DatWindowApi saved_{};
  // Set by openWith and left as it is by closeEditor, so it can name a window that no longer
  // exists. Test it with IsWindow before use.
  HWND editor_ = nullptr;
};

// The first n 16-bit words from the first body block of the newest rule, or an empty vector when
// there is no rule. The block must hold at least n words, since nothing here checks its length.
// Callers pass the length of the list they expect, so extra words after it go unnoticed.
std::vector<uint16_t> lastRuleWords(DatEditorState* s, uint32_t n) {
  std::vector<uint16_t> out;
  DatRuleNode* node = datLastRule(s);
  if (!node) return out;
  for (uint32_t i = 0; i < n; ++i) out.push_back(qorrule::getU16(node->rule->body[0]->data, 2 * i));
  return out;
}

// Walks the linked list and counts its nodes, so a null head gives 0. Tests use it to tell a
// dialog that recorded nothing from one that recorded a rule without visible effect.
uint32_t ruleCount(DatEditorState* s) {
  uint32_t n = 0;
  for (DatRuleNode* r = s->rules; r; r = r->next) ++n;
  return n;
}

// ---- split ---------------------------------------------------------------------------------

TEST_F(FieldDialogs, SplitRefusesPositionsBelowOneAndSplitsTheCurrentField) {
  ASSERT_TRUE(openWith("abcd\txy\r\n"));
  select(1);
  std::string caption;
  std::vector<uint32_t> rulesAfter;
  auto boxes = drive(DAT_CMD_SPLIT, [&](HWND dlg) {
    caption = qortest::GetText(GetDlgItem(dlg, IDC_DATOP_CAPTION));
    // Zero, a word and an empty box are each refused with the same message. The dialog stays open
    // after each, which is what lets the loop try the next value. The rule count is taken while
    // the dialog is still up, so a rule recorded by a refused OK would be caught here.
    for (const char* bad : {"0", "abc", ""}) {
      type(dlg, IDC_DATOP_POSITION, bad);
      press(dlg, IDOK);
      rulesAfter.push_back(ruleCount(state()));
    }
    type(dlg, IDC_DATOP_POSITION, "2");
    press(dlg, IDOK);
  });
  // The caption is compared with what the grid itself returns for column 1 in this row, so the two
  // cannot drift apart unnoticed.
  EXPECT_EQ(caption, cell(1, -32767));
  EXPECT_EQ(rulesAfter, (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(boxes, std::vector<std::string>(3, vespane(IDS_DAT_SPLIT_POSITION)));
  // The rule holds the field and then the position: field 1 cut after 2 characters. "abcd" becomes
  // "ab" and "cd", and "xy" moves from column 2 to column 3.
  EXPECT_EQ(lastRuleWords(state(), 2), (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(row(1), "ab|cd|xy");
  EXPECT_EQ(modified(), 1);
}

// The position typed is a valid one for "xy", so Cancel is the one reason why no rule, no new
// field and no change mark appear.
TEST_F(FieldDialogs, SplitCancelledChangesNothing) {
  ASSERT_TRUE(openWith("abcd\txy\r\n"));
  select(2);
  drive(DAT_CMD_SPLIT, [](HWND dlg) {
    type(dlg, IDC_DATOP_POSITION, "1");
    press(dlg, IDCANCEL);
  });
  EXPECT_EQ(ruleCount(state()), 0u);
  EXPECT_EQ(row(1), "abcd|xy");
  EXPECT_EQ(modified(), 0);
}

// ---- join and create -------------------------------------------------------------------------

TEST_F(FieldDialogs, JoinAndCreateBuildTheirBlocksFromTheListSelection) {
  // The two commands lay out their data differently. Join stores the count and then the fields:
  // {3, 2, 5, 7}. Create puts the place of the new field in front: {2, 3, 2, 5, 7}. Joining 2, 5
  // and 7 leaves "beg" at the place of b and removes e and g, whereas create inserts "beg" before
  // b and keeps all the sources.
  struct Row {
    const char* what;
    UINT command;
    std::vector<std::pair<int, int>> selected;  // grid blocks preselecting the list
    std::vector<int> toggle;                    // list entries clicked on top of that
    std::vector<uint16_t> words;                // the new rule's data, empty: no rule
    const char* fields;                         // record 1 after OK
    int message;
  } rows[] = {
      {"join 2 5 7", DAT_CMD_JOIN, {{2, 2}, {5, 5}, {7, 7}}, {}, {3, 2, 5, 7}, "a|beg|c|d|f|h", 0},
      {"create 2 5 7", DAT_CMD_CREATE, {{2, 2}, {5, 5}, {7, 7}}, {}, {2, 3, 2, 5, 7}, "a|beg|b|c|d|e|f|g|h", 0},
      {"join of one does nothing", DAT_CMD_JOIN, {{3, 3}}, {}, {}, "a|b|c|d|e|f|g|h", 0},
      {"create of one", DAT_CMD_CREATE, {{3, 3}}, {}, {3, 1, 3}, "a|b|c|c|d|e|f|g|h", 0},
      {"nothing selected", DAT_CMD_JOIN, {{3, 3}}, {2}, {}, "a|b|c|d|e|f|g|h", IDS_DAT_NO_FIELD},
      {"join by clicks", DAT_CMD_JOIN, {{1, 1}}, {7}, {2, 1, 8}, "ah|b|c|d|e|f|g", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(openWith("a\tb\tc\td\te\tf\tg\th\r\n"));
    // The first column of the first block becomes the active cell, so every row needs at least one
    // block.
    select(r.selected[0].first, r.selected);
    int listed = 0;
    auto boxes = drive(r.command, [&](HWND dlg) {
      HWND list = GetDlgItem(dlg, IDC_DATOP_FIELDS);
      listed = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
      // Toggles count list entries from 0, while blocks and rule data count fields from 1. Entry 7
      // is thus field 8: with field 1 preselected the rule reads {2, 1, 8}, and "h" is appended to
      // "a". In the row "nothing selected", entry 2 is field 3, the one that was preselected, so
      // the click leaves the list empty and OK brings the message.
      for (int i : r.toggle) {
        LRESULT on = SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0);
        SendMessageA(list, LB_SETSEL, !on, i);
      }
      press(dlg, IDOK);
      if (r.message) press(dlg, IDCANCEL);  // the message keeps the dialog open
    });
    EXPECT_EQ(listed, 8);
    // A join of a single field is the quiet case: OK is accepted without a message, yet no rule is
    // recorded. Creating from a single field does record one.
    EXPECT_EQ(ruleCount(state()), r.words.empty() ? 0u : 1u);
    if (!r.words.empty()) {
      EXPECT_EQ(lastRuleWords(state(), static_cast<uint32_t>(r.words.size())), r.words);
    }
    EXPECT_EQ(row(1), r.fields);
    EXPECT_EQ(boxes.size(), r.message ? 1u : 0u);
    if (r.message && !boxes.empty()) {
      EXPECT_EQ(boxes[0], vespane(r.message));
    }
    // Each row opens an editor of its own. Without this call only the last one would be closed,
    // since openWith overwrites editor_.
    closeEditor();
  }
}

// ---- create with text --------------------------------------------------------------------------

TEST_F(FieldDialogs, CreateTextInsertsTheTextBeforeTheCurrentField) {
  struct Row {
    const char* text;
    const char* fields;
  } rows[] = {{"NEW", "a|NEW|b"}, {"", "a||b"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    ASSERT_TRUE(openWith("a\tb\r\n"));
    select(2);
    drive(DAT_CMD_CREATETEXT, [&](HWND dlg) {
      type(dlg, IDC_DATOP_TEXT, r.text);
      press(dlg, IDOK);
    });
    DatRuleNode* node = datLastRule(state());
    // Stops before the rule data is read through a null node.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(qorrule::getU16(node->rule->body[0]->data, qorrule::kNameField), 2);
    // An empty text is kept in the rule as a null pointer, not as an empty string. The two
    // placeholders "(none)" make that visible: a non-null empty string would compare as "" and
    // fail. The record still gains its empty field, shown as "a||b".
    char* kept = qorrule::getPtr(node->rule->body[0]->data, qorrule::kNameText);
    EXPECT_EQ(kept ? std::string(kept) : std::string("(none)"), *r.text ? r.text : "(none)");
    EXPECT_EQ(row(1), r.fields);
    closeEditor();
  }
}

// ---- move ----------------------------------------------------------------------------------------

TEST_F(FieldDialogs, MoveRecordsOneRulePerMovedFieldAndCancelKeepsTheOrder) {
  // In the first row e starts at entry 4, goes up to entry 1, and choosing another entry then
  // settles the move as a single rule: a|e|b|c|d|f. In the third row a goes down twice, giving
  // b|c|a|d|e|f. Digit 5 then picks e at entry 4, and one step up puts it before d, which makes a
  // second rule. Moving up and back down leaves no rule at all.
  struct Row {
    const char* what;
    int current;
    std::string script;  // u up, d down, 1-6 select that entry, k OK, c Cancel
    uint32_t rules;
    const char* fields;
    std::string arrows;  // selection and arrow buttons at the start and after each arrow
  } rows[] = {
      {"5 up three then another", 5, "uuu1k", 1, "a|e|b|c|d|f", "4UD 3UD 2UD 1UD"},
      {"moved back first", 5, "ud1k", 0, "a|b|c|d|e|f", "4UD 3UD 4UD"},
      {"first down twice, another up once", 1, "dd5uk", 2, "b|c|a|e|d|f", "0-D 1UD 2UD 3UD"},
      {"cancelled", 1, "dd5uc", 0, "a|b|c|d|e|f", "0-D 1UD 2UD 3UD"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(openWith("a\tb\tc\td\te\tf\r\n"));
    select(r.current);
    std::string arrows;
    drive(DAT_CMD_MOVE, [&](HWND dlg) {
      HWND list = GetDlgItem(dlg, IDC_DATMOVE_FIELDS);
      // Puts the selected entry and both buttons into a few characters: "4UD" is entry 4 with both
      // arrows enabled, "0-D" is the top with the up arrow disabled. Inside the script this name
      // hides the fixture's state(), so rules are counted after drive has returned.
      auto state = [&] {
        return std::to_string(SendMessageA(list, LB_GETCURSEL, 0, 0)) +
               (IsWindowEnabled(GetDlgItem(dlg, IDC_DATMOVE_UP)) ? "U" : "-") +
               (IsWindowEnabled(GetDlgItem(dlg, IDC_DATMOVE_DOWN)) ? "D" : "-");
      };
      arrows = state();
      for (char c : r.script) {
        if (c == 'u') press(dlg, IDC_DATMOVE_UP);
        if (c == 'd') press(dlg, IDC_DATMOVE_DOWN);
        if (c >= '1' && c <= '6') {
          SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(c - '1'), 0);
          // LB_SETCURSEL does not notify the parent, so the message that a user's click would
          // cause is sent by hand. Without it the dialog would not learn that another entry was
          // chosen.
          SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATMOVE_FIELDS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        }
        if (c == 'k') press(dlg, IDOK);
        if (c == 'c') press(dlg, IDCANCEL);
        if (c == 'u' || c == 'd') arrows += " " + state();
      }
    });
    EXPECT_EQ(ruleCount(state()), r.rules);
    EXPECT_EQ(row(1), r.fields);
    // The change mark follows OK, not the number of rules: the row that moves a field up and back
    // again records no rule and still leaves the file marked. After Cancel neither a rule nor the
    // mark remains.
    EXPECT_EQ(modified(), r.script.back() == 'k' ? 1 : 0);
    EXPECT_EQ(arrows, r.arrows);
    closeEditor();
  }
}

// From the middle of three entries the script reaches the top, tries to go further, then does the
// same at the bottom. The attempts past an end must change neither the selection nor the buttons.
// The detour over the top does not count in the result: b ends up behind c, recorded as one rule.
TEST_F(FieldDialogs, MoveArrowsStopAtTheEnds) {
  ASSERT_TRUE(openWith("a\tb\tc\r\n"));
  select(2);
  std::vector<std::string> seen;
  drive(DAT_CMD_MOVE, [&](HWND dlg) {
    HWND list = GetDlgItem(dlg, IDC_DATMOVE_FIELDS);
    auto look = [&] {
      seen.push_back(std::to_string(SendMessageA(list, LB_GETCURSEL, 0, 0)) +
                     (IsWindowEnabled(GetDlgItem(dlg, IDC_DATMOVE_UP)) ? "U" : "-") +
                     (IsWindowEnabled(GetDlgItem(dlg, IDC_DATMOVE_DOWN)) ? "D" : "-"));
    };
    look();
    press(dlg, IDC_DATMOVE_UP);
    look();
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATMOVE_UP, BN_CLICKED), 0);  // disabled, sent anyway
    look();
    press(dlg, IDC_DATMOVE_DOWN);
    press(dlg, IDC_DATMOVE_DOWN);
    look();
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATMOVE_DOWN, BN_CLICKED), 0);
    look();
    press(dlg, IDOK);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"1UD", "0-D", "0-D", "2U-", "2U-"}));
  EXPECT_EQ(row(1), "a|c|b");
  EXPECT_EQ(ruleCount(state()), 1u);
}

// ---- number buckets ----------------------------------------------------------------------------

class BucketDialog : public FieldDialogs {
 protected:
  // Runs the dialog on a parameter block; the script drives it. The dialog's result.
  INT_PTR run(DatBucketParams& p, std::function<void(HWND)> script, std::vector<std::string>* boxes = nullptr) {
    qortest::DialogWatcher watch;
    watch.Then([&](const qortest::SeenDialog& d) { script(d.hwnd); });
    // The bucket dialog is opened directly, without the field properties around it. The parameter
    // block is passed by address and the answer is read from it later, so the block has to live in
    // the caller until the modal call is over.
    INT_PTR result = DialogBoxParamA(strings_, "DAT_NUMBUCKET_DLG", editor_, datNumBucketDlgProc,
                                     reinterpret_cast<LPARAM>(&p));
    if (boxes)
      for (const auto& d : watch.Seen())
        if (d.messageBox) boxes->push_back(d.text);
    return result;
  }
  DatBucketParams params(const DatBuckets* current) {
    // The parameter block holds pointers to these names, so they are static and outlive this
    // function. They are arrays and not literals because the block is given writable char
    // pointers.
    static char dim[] = "Product", attr[] = "Size";
    return DatBucketParams{editor_, 1, nullptr, dim, attr, current};
  }
};

TEST_F(BucketDialog, OpensFromTheBlockAndChecksTheValuesOnlyWhileOn) {
  ASSERT_TRUE(openWith("a\r\n"));
  // Without a block everything is off; switching on proposes A = 0 and an empty B.
  DatBucketParams p = params(nullptr);
  std::vector<std::string> boxes;
  std::vector<std::string> looks;
  INT_PTR result = run(p, [&](HWND dlg) {
    looks.push_back(qortest::GetText(GetDlgItem(dlg, IDC_DATNB_DIMENSION)) + "/" +
                    qortest::GetText(GetDlgItem(dlg, IDC_DATNB_ATTRIBUTE)));
    looks.push_back(std::to_string(IsWindowEnabled(GetDlgItem(dlg, IDC_DATNB_B))) +
                    std::to_string(IsWindowEnabled(GetDlgItem(dlg, IDC_DATNB_OPTION))));
    press(dlg, IDC_DATNB_ON);
    looks.push_back(std::to_string(IsWindowEnabled(GetDlgItem(dlg, IDC_DATNB_B))) + "[" +
                    qortest::GetText(GetDlgItem(dlg, IDC_DATNB_B)) + "][" +
                    qortest::GetText(GetDlgItem(dlg, IDC_DATNB_A)) + "]" +
                    std::to_string(IsWindowEnabled(GetDlgItem(dlg, IDC_DATNB_OPTION_TEXT))));
    // B must be a whole, positive number text: empty, zero, negative, a word and digits followed
    // by a letter are all refused. A is empty only in the later step, so these five messages are
    // about B alone.
    for (const char* b : {"", "0", "-2", "abc", "1x"}) {
      type(dlg, IDC_DATNB_B, b);
      press(dlg, IDOK);
    }
    type(dlg, IDC_DATNB_B, "2.5");
    // With B valid at 2.5 an empty A brings the other message. A itself may be negative: -5 is
    // accepted next, so the range rule for B does not apply to it.
    type(dlg, IDC_DATNB_A, "");
    press(dlg, IDOK);
    type(dlg, IDC_DATNB_A, "-5");
    press(dlg, IDC_DATNB_OPTION);
    press(dlg, IDOK);
  }, &boxes);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(looks, (std::vector<std::string>{"Product/Size", "00", "1[][0]0"}));
  std::vector<std::string> expected(5, vespane(IDS_DAT_BAD_BUCKET_B));
  expected.push_back(vespane(IDS_DAT_BAD_BUCKET_A));
  EXPECT_EQ(boxes, expected);
  // The result pointer is what the caller gets besides IDOK, so it is checked before the values
  // are read through it.
  ASSERT_NE(p.result, nullptr);
  EXPECT_EQ(p.result->on, 1);
  EXPECT_EQ(p.result->valueB, 2.5);
  EXPECT_EQ(p.result->valueA, -5.0);
  EXPECT_EQ(p.result->option, 1);

  // A block that is on shows its values; switched off it passes without values.
  DatBuckets on = {1, 0.0, 12.25, 0};
  DatBucketParams q = params(&on);
  boxes.clear();
  looks.clear();
  result = run(q, [&](HWND dlg) {
    // In the block, valueA comes before valueB, so 0.0 belongs to A and 12.25 to B. Both are shown
    // without trailing zeros: "12.25" and "0".
    looks.push_back(qortest::GetText(GetDlgItem(dlg, IDC_DATNB_B)) + "," +
                    qortest::GetText(GetDlgItem(dlg, IDC_DATNB_A)) + "," +
                    std::to_string(IsDlgButtonChecked(dlg, IDC_DATNB_ON)));
    press(dlg, IDC_DATNB_ON);
    press(dlg, IDOK);
  }, &boxes);
  EXPECT_EQ(looks, (std::vector<std::string>{"12.25,0,1"}));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(result, IDOK);
  ASSERT_NE(q.result, nullptr);
  EXPECT_EQ(q.result->on, 0);

  // Cancel leaves no result.
  DatBucketParams c = params(&on);
  EXPECT_EQ(run(c, [&](HWND dlg) { press(dlg, IDCANCEL); }), IDCANCEL);
  EXPECT_EQ(c.result, nullptr);
}


// ---- field properties ------------------------------------------------------------------------

class FieldProperties : public FieldDialogs {
 protected:
  // A box in its third state counts as not on here. Tests that care about the mixed state read
  // IsDlgButtonChecked directly.
  static bool on(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
  static bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }
  // The control's own visibility: the dialog itself may not be shown yet.
  static bool visible(HWND dlg, int id) { return (GetWindowLongA(GetDlgItem(dlg, id), GWL_STYLE) & WS_VISIBLE) != 0; }
  static std::string text(HWND dlg, int id) { return qortest::GetText(GetDlgItem(dlg, id)); }
  // Waits for the posted show of the current field inside the dialog's loop.
  static void shown() { qortest::PumpMessages(20); }
  // Finds the entry by the type number stored with it, not by its position, because the attribute
  // dimensions add entries that share one type. For those the name decides which is meant; without
  // a name the first entry of the type is taken. The selection change is sent by hand, since
  // LB_SETCURSEL does not notify the dialog.
  static void pickType(HWND dlg, uint32_t type, const char* name = nullptr) {
    HWND list = GetDlgItem(dlg, IDC_DATFP_TYPES);
    int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char entry[128] = "";
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
      if (static_cast<uint32_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == type &&
          (!name || std::string(entry) == name)) {
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATFP_TYPES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        return;
      }
    }
    ADD_FAILURE() << "no type " << type;
  }
  // The tab call gets the id of the frame but no window, so the dialog is made the active window
  // before it.
  static void tab(HWND dlg, int page) {
    SetActiveWindow(dlg);
    tswSelectTab(IDC_DATFP_FRAME, static_cast<uint32_t>(page), 0);
  }
  // Writes the list as text for comparison, with the three options as digits in the order A, whole
  // word, C. The second entry below gives "[p|q|111]". A missing text prints as nothing, and a
  // field that is null gives an empty string.
  static std::string replaces(const DatField* f) {
    std::string out;
    for (const DatReplace* r = f ? f->replaces : nullptr; r; r = r->next)
      out += std::string("[") + (r->find ? r->find : "") + "|" + (r->replacement ? r->replacement : "") + "|" +
             char('0' + r->optionA) + char('0' + r->wholeWord) + char('0' + r->optionC) + "]";
    return out;
  }
};

TEST_F(FieldProperties, FieldWithoutARecordShowsDefaultsAndOkCreatesItWithItsReplacements) {
  ASSERT_TRUE(openWith("a\tb\r\n"));
  // Produces a column that has no field record. The record is released first and the pointer
  // cleared right after, so that the editor is not left with a freed one.
  datFreeField(state()->fields[0]);
  state()->fields[0] = nullptr;
  select(1);
  std::vector<std::string> looks;
  drive(DAT_CMD_FIELDPROP, [&](HWND dlg) {
    shown();
    // Trim and "keep case" are on by default, the general page shows and the build page does not,
    // and the button for adding a replacement waits until there is something to find: "11100".
    looks.push_back(std::to_string(on(dlg, IDC_DATFP_TRIM)) + std::to_string(on(dlg, IDC_DATFP_CASE_KEEP)) +
                    std::to_string(visible(dlg, IDC_DATFP_PREFIX)) +
                    std::to_string(visible(dlg, IDC_DATFP_TYPES)) +
                    std::to_string(enabled(dlg, IDC_DATFP_REP_ADD)));
    struct Line {
      const char *find, *with;
      int a, w, c;
    } lines[] = {{"x\ty", "z", 0, 1, 0}, {"p", "q", 1, 1, 1}, {"gone", "", 0, 0, 0}};
    for (const Line& l : lines) {
      type(dlg, IDC_DATFP_FIND, l.find);
      type(dlg, IDC_DATFP_WITH, l.with);
      CheckDlgButton(dlg, IDC_DATFP_OPT_A, l.a);
      CheckDlgButton(dlg, IDC_DATFP_WHOLE, l.w);
      CheckDlgButton(dlg, IDC_DATFP_OPT_C, l.c);
      looks.push_back(std::to_string(enabled(dlg, IDC_DATFP_REP_ADD)));
      press(dlg, IDC_DATFP_REP_ADD);
    }
    HWND list = GetDlgItem(dlg, IDC_DATFP_REPLACES);
    char line[64] = "";
    // Entry 1 is the second replacement added, so the list keeps the order of entry. Its line
    // separates the texts with tabs and names the options by letter: "p", "q" and "CWA" with all
    // three set.
    SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
    looks.push_back(line);
    // Choosing a line fills the controls from its entry, the tab in the text included.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DATFP_REPLACES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    looks.push_back(text(dlg, IDC_DATFP_FIND) + "/" + std::to_string(on(dlg, IDC_DATFP_WHOLE)) +
                    std::to_string(enabled(dlg, IDC_DATFP_REP_CHANGE)));
    // No selection change is sent here, so deleting has to go by the entry the list has selected
    // now. Going by the one last shown in the controls would remove the first replacement in place
    // of "gone".
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    press(dlg, IDC_DATFP_REP_DELETE);
    CheckRadioButton(dlg, IDC_DATFP_CASE_KEEP, IDC_DATFP_CASE_A, IDC_DATFP_CASE_B);
    type(dlg, IDC_DATFP_PREFIX, "P-");
    press(dlg, IDOK);
  });
  EXPECT_EQ(looks, (std::vector<std::string>{"11100", "1", "1", "1", "p\tq\tCWA", "x\ty/11"}));
  const DatField* f = state()->fields[0];
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->trim, 1u);
  EXPECT_EQ(f->caseOption, 2u);
  EXPECT_STREQ(f->prefix, "P-");
  // A suffix that was not typed stays a null pointer in the new record.
  EXPECT_EQ(f->suffix, nullptr);
  EXPECT_EQ(replaces(f), "[x\ty|z|010][p|q|111]");
  EXPECT_EQ(modified(), 1);
}

TEST_F(FieldProperties, ScaleMustBeANumberOtherThanZero) {
  ASSERT_TRUE(openWith("5\r\n"));
  select(1);
  std::vector<int> stored;
  auto boxes = drive(DAT_CMD_FIELDPROP, [&](HWND dlg) {
    shown();
    // Pressed once before the loop, since each further press would switch the scale off again.
    press(dlg, IDC_DATFP_SCALE_SET);
    // Besides an empty box, zero and a word, the list has two numbers that are written correctly
    // but do not fit: 1e400 is far beyond a double, and 1.8e308 lies just above its largest value
    // of about 1.798e308. Neither may be stored as infinity.
    for (const char* bad : {"", "0", "abc", "1e400", "1.8e308"}) {
      type(dlg, IDC_DATFP_SCALE, bad);
      press(dlg, IDOK);
      stored.push_back(static_cast<int>(state()->fields[0]->scaleSet));
    }
    type(dlg, IDC_DATFP_SCALE, "2.5");
    press(dlg, IDOK);
  });
  EXPECT_EQ(stored, std::vector<int>(5, 0));
  EXPECT_EQ(boxes, std::vector<std::string>(5, vespane(IDS_DAT_BAD_SCALE)));
  EXPECT_EQ(state()->fields[0]->scaleSet, 1u);
  EXPECT_EQ(state()->fields[0]->scale, 2.5);
  // The sample record shows the effect at once: 5 times 2.5 is 12.5.
  EXPECT_EQ(cell(1, 1), "12.5");
}

TEST_F(FieldProperties, BuildPageChecksAndSuggestsNumbersWhileStepping) {
  ASSERT_TRUE(openWith("a\tb\tc\td\r\n"));
  select(1);
  std::vector<std::string> seen;
  auto boxes = drive(DAT_CMD_FIELDPROP, [&](HWND dlg) {
    shown();
    tab(dlg, 2);
    seen.push_back(std::to_string(visible(dlg, IDC_DATFP_TYPES)));
    pickType(dlg, DAT_TYPE_NONE);  // refused: the first entry instead
    seen.push_back(std::to_string(SendDlgItemMessageA(dlg, IDC_DATFP_TYPES, LB_GETCURSEL, 0, 0)));
    pickType(dlg, DAT_TYPE_LEVEL);
    press(dlg, IDC_DATFP_NEXT);  // no dimension: 56
    type(dlg, IDC_DATFP_BUILD_DIM, "Product");
    type(dlg, IDC_DATFP_BUILD_NUMBER, "x");
    press(dlg, IDC_DATFP_NEXT);  // no number: 57
    type(dlg, IDC_DATFP_BUILD_NUMBER, "0");
    press(dlg, IDC_DATFP_NEXT);  // LEVEL 0 stored, on to field 2
    shown();
    seen.push_back(text(dlg, IDC_DATFP_COLUMNS) + ":" + text(dlg, IDC_DATFP_BUILD_DIM) + "/" +
                   text(dlg, IDC_DATFP_BUILD_NUMBER));
    // Field 2 starts with both boxes empty. Choosing LEVEL then proposes the dimension of the step
    // before and the next number, 0 + 1 = 1. ALIAS and PARENT propose 0, so the counting on
    // depends on the type chosen.
    pickType(dlg, DAT_TYPE_LEVEL);
    seen.push_back(text(dlg, IDC_DATFP_BUILD_DIM) + "/" + text(dlg, IDC_DATFP_BUILD_NUMBER));
    pickType(dlg, DAT_TYPE_ALIAS);
    seen.push_back(text(dlg, IDC_DATFP_BUILD_NUMBER));
    pickType(dlg, DAT_TYPE_PARENT);
    seen.push_back(text(dlg, IDC_DATFP_BUILD_NUMBER));
    press(dlg, IDCANCEL);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "0", "2:/", "Product/1", "0", "0"}));
  EXPECT_EQ(boxes, (std::vector<std::string>{vespane(IDS_DAT_TYPE_REFUSED), vespane(IDS_DAT_NO_BUILD_DIM),
                                              vespane(IDS_DAT_BAD_BUILD_NUMBER)}));
  const DatField* f = state()->fields[0];
  // The dialog was cancelled, yet field 1 keeps LEVEL 0 of Product, because the button for the
  // next field stores the one being left.
  EXPECT_EQ(f->buildType, DAT_TYPE_LEVEL);
  EXPECT_EQ(f->buildNumber, 0u);
  EXPECT_STREQ(f->buildDimension, "Product");
  // Cancel on the second field keeps what stepping stored for the first, and nothing more.
  EXPECT_TRUE(!state()->fields[1] || state()->fields[1]->buildType == 0);
}

// 501 on each page: what the page shows of the field being left is stored, and the page
// shows the previous field; Cancel afterwards keeps what the step stored.
TEST_F(FieldProperties, StepBackStoresTheFieldLeftAndShowsThePreviousOne) {
  // Each row brings its own edit for one page, a reader for the field left and a reader for the
  // field then shown. The common part below does the stepping, so another setting needs just one
  // more row.
  struct Row {
    const char* what;
    int page;
    std::function<void(HWND)> edit;
    std::function<std::string(const DatField*)> stored;  // of the field left
    std::function<std::string(HWND)> shown;               // once on the previous field
    std::string storedWant, shownWant;
  };
  // Prints a null text as "-", so that it can be told from an empty string.
  auto prefixOf = [](const DatField* f) { return std::string(f->prefix ? f->prefix : "-"); };
  auto buildOf = [](const DatField* f) {
    return std::to_string(f->buildType) + ":" + std::to_string(f->buildNumber) + ":" +
           (f->buildDimension ? f->buildDimension : "-");
  };
  // The previous field has no build settings: choosing a type shows the remembered ones.
  auto suggestion = [](uint32_t type) {
    return [type](HWND dlg) {
      pickType(dlg, type);
      return text(dlg, IDC_DATFP_BUILD_DIM) + "/" + text(dlg, IDC_DATFP_BUILD_NUMBER);
    };
  };
  // The build rows mirror the stepping forward: LEVEL 2 on field 3 proposes 1 for field 2. From
  // GEN 0 there is no lower number to propose, so the dimension is remembered and the number stays
  // blank, giving "Market/".
  const Row rows[] = {
      {"general: prefix", 0, [](HWND dlg) { type(dlg, IDC_DATFP_PREFIX, "X"); }, prefixOf,
       [](HWND dlg) { return text(dlg, IDC_DATFP_PREFIX); }, "X", "p2"},
      {"general: a replacement added", 0,
       [](HWND dlg) {
         type(dlg, IDC_DATFP_FIND, "a");
         type(dlg, IDC_DATFP_WITH, "b");
         press(dlg, IDC_DATFP_REP_ADD);
       },
       [](const DatField* f) { return replaces(f); },
       [](HWND dlg) { return std::to_string(SendDlgItemMessageA(dlg, IDC_DATFP_REPLACES, LB_GETCOUNT, 0, 0)); },
       "[a|b|000]", "0"},
      {"data load: the field name", 1, [](HWND dlg) { type(dlg, IDC_DATFP_LOAD_NAME, "Sales"); },
       [](const DatField* f) { return std::string(f->dataLoadName ? f->dataLoadName : "-"); },
       [](HWND dlg) { return text(dlg, IDC_DATFP_LOAD_NAME); }, "Sales", "n2"},
      {"build: LEVEL 2 remembers 1 for the previous field", 2,
       [](HWND dlg) {
         pickType(dlg, DAT_TYPE_LEVEL);
         type(dlg, IDC_DATFP_BUILD_DIM, "Product");
         type(dlg, IDC_DATFP_BUILD_NUMBER, "2");
       },
       buildOf, suggestion(DAT_TYPE_LEVEL), std::to_string(DAT_TYPE_LEVEL) + ":2:Product", "Product/1"},
      {"build: GEN 0 remembers no number", 2,
       [](HWND dlg) {
         pickType(dlg, DAT_TYPE_GEN);
         type(dlg, IDC_DATFP_BUILD_DIM, "Market");
         type(dlg, IDC_DATFP_BUILD_NUMBER, "0");
       },
       buildOf, suggestion(DAT_TYPE_GEN), std::to_string(DAT_TYPE_GEN) + ":0:Market", "Market/"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(openWith("a\tb\tc\td\r\n"));
    for (int i = 0; i < 4; ++i) {
      DatField* f = state()->fields[i];
      ASSERT_NE(f, nullptr);
      // Distinct texts per field, p1 to p4 and n1 to n4, show which field the page displays. Each
      // is a copy of its own made by datStrDup, since the temporary strings end with the
      // statement.
      f->prefix = datStrDup(("p" + std::to_string(i + 1)).c_str());
      f->dataLoadName = datStrDup(("n" + std::to_string(i + 1)).c_str());
    }
    select(3);
    std::vector<std::string> seen;
    drive(DAT_CMD_FIELDPROP, [&](HWND dlg) {
      shown();
      tab(dlg, r.page);
      r.edit(dlg);
      press(dlg, IDC_DATFP_PREVIOUS);
      shown();
      // "2 11" is column 2 with both step buttons enabled, as it has neighbours on both sides.
      seen.push_back(text(dlg, IDC_DATFP_COLUMNS) + " " + std::to_string(enabled(dlg, IDC_DATFP_PREVIOUS)) +
                     std::to_string(enabled(dlg, IDC_DATFP_NEXT)));
      seen.push_back(r.shown(dlg));
      press(dlg, IDCANCEL);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"2 11", r.shownWant}));
    EXPECT_EQ(r.stored(state()->fields[2]), r.storedWant);
    // The grid's active cell went along: the next opening starts on the previous field.
    int active = 0;
    datGetActiveColumn(view(), &active);
    EXPECT_EQ(active, 2);
    // The previous field was only shown, not stored.
    EXPECT_EQ(prefixOf(state()->fields[1]), "p2");
    // The file counts as changed although the dialog was cancelled, because stepping back had
    // already stored field 3.
    EXPECT_EQ(modified(), 1);
    closeEditor();
  }
}

// 501 goes to the nearest earlier column in sight; without one it is disabled and, pressed
// all the same, leaves the dialog on its field.
TEST_F(FieldProperties, StepBackSkipsHiddenColumnsAndStaysOnTheFirst) {
  // The string in want is read in three parts. "1 1:p1 1" says that the button was enabled, that
  // column 1 with prefix p1 is shown after the press, and that column 1 is active in the grid.
  // From field 3 with column 2 hidden the step lands on 1. From field 2 with column 1 hidden there
  // is nowhere to go.
  struct Row {
    const char* what;
    int hidden;  // 0: none
    int start;
    std::string want;  // 501 enabled, then the column shown after pressing it, the active column
  } rows[] = {
      {"the first field", 0, 1, "0 1:p1 1"},
      {"over a hidden column", 2, 3, "1 1:p1 1"},
      {"only a hidden column before", 1, 2, "0 2:p2 2"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(openWith("a\tb\tc\r\n"));
    for (int i = 0; i < 3; ++i) state()->fields[i]->prefix = datStrDup(("p" + std::to_string(i + 1)).c_str());
    if (r.hidden) {
      // The column is marked as ignored for both data load and dimension build, and the display of
      // ignored fields is turned off. The grid has to be refreshed before select, or the column
      // would still be in sight when the dialog looks for its neighbour.
      state()->fields[r.hidden - 1]->ignoreDataLoad = 1;
      state()->fields[r.hidden - 1]->ignoreDimBuild = 1;
      state()->showIgnoredFields = 0;
      datRefreshGrid(view());
    }
    select(r.start);
    std::string seen;
    drive(DAT_CMD_FIELDPROP, [&](HWND dlg) {
      shown();
      seen = std::to_string(enabled(dlg, IDC_DATFP_PREVIOUS)) + " ";
      // press sends its message to the dialog whether or not the button is enabled, so the rows
      // without an earlier column check that the dialog itself stays put.
      press(dlg, IDC_DATFP_PREVIOUS);
      shown();
      seen += text(dlg, IDC_DATFP_COLUMNS) + ":" + text(dlg, IDC_DATFP_PREFIX);
      press(dlg, IDCANCEL);
    });
    int active = 0;
    datGetActiveColumn(view(), &active);
    EXPECT_EQ(seen + " " + std::to_string(active), r.want);
    closeEditor();
  }
}

TEST_F(FieldProperties, HeaderNumbersKeepPagesOneAndTwoFromChangingTheField) {
  ASSERT_TRUE(openWith("a\tb\r\n"));
  // With a header number set for data load and for dimension build, the names come from a header
  // record, so both pages are disabled and show the text that says so.
  state()->dataLoadHeaderNumber = 1;
  state()->dimBuildHeaderNumber = 1;
  state()->fields[0]->dataLoadName = datStrDup("kept");
  select(1);
  std::vector<std::string> seen;
  drive(DAT_CMD_FIELDPROP, [&](HWND dlg) {
    shown();
    // The strip holds the three pages' tabs in one row, no more.
    TswGeometry g = {};
    EXPECT_TRUE(tswGetLayout(GetDlgItem(dlg, IDC_DATFP_TABS), &g));
    EXPECT_EQ(g.rowCount, 1u);
    EXPECT_EQ(g.tabsPerRow, 3u);
    tab(dlg, 1);
    seen.push_back(std::to_string(enabled(dlg, IDC_DATFP_LOAD_NAME)) + text(dlg, IDC_DATFP_LOAD_HEADER));
    // Setting the text works on a disabled box too, so the page really holds "changed" when OK
    // comes. The stored name must stay "kept" all the same.
    type(dlg, IDC_DATFP_LOAD_NAME, "changed");
    tab(dlg, 2);
    seen.push_back(std::to_string(enabled(dlg, IDC_DATFP_TYPES)) + text(dlg, IDC_DATFP_BUILD_HEADER));
    press(dlg, IDOK);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"0" + vespane(IDS_DAT_FROM_HEADER), "0" + vespane(IDS_DAT_FROM_HEADER)}));
  EXPECT_STREQ(state()->fields[0]->dataLoadName, "kept");
  // Still null and not an empty string, which shows that the build page was not written to the
  // field at all.
  EXPECT_EQ(state()->fields[0]->buildDimension, nullptr);
}

TEST_F(FieldProperties, SeveralFieldsShareWhatIsUniformAndKeepTheRest) {
  ASSERT_TRUE(openWith("a\tb\tc\td\r\n"));
  // Fields 1 to 3 share the prefix and differ in the suffix. The two marks set below are each on
  // in a single field, which gives the dialog one uniform text, one mixed text and two mixed check
  // boxes.
  for (int i = 0; i < 3; ++i) {
    DatField* f = state()->fields[i];
    f->prefix = datStrDup("A");
    f->suffix = datStrDup(("s" + std::to_string(i)).c_str());
  }
  state()->fields[1]->dataField = 1;
  state()->fields[2]->blanksToUnderscores = 1;
  select(1, {{1, 3}});
  std::vector<std::string> seen;
  drive(DAT_CMD_FIELDPROP, [&](HWND dlg) {
    shown();
    // "100A": the common prefix can be edited and shows its value, the differing suffix is
    // disabled, and there is no stepping with several fields. In "221" the two mixed boxes show
    // the third state, while trim is on in all three fields.
    seen.push_back(std::to_string(enabled(dlg, IDC_DATFP_PREFIX)) + std::to_string(enabled(dlg, IDC_DATFP_SUFFIX)) +
                   std::to_string(enabled(dlg, IDC_DATFP_NEXT)) + text(dlg, IDC_DATFP_PREFIX));
    seen.push_back(std::to_string(IsDlgButtonChecked(dlg, IDC_DATFP_DATAFIELD)) +
                   std::to_string(IsDlgButtonChecked(dlg, IDC_DATFP_BLANKS)) +
                   std::to_string(IsDlgButtonChecked(dlg, IDC_DATFP_TRIM)));
    press(dlg, IDC_DATFP_BLANKS);  // third state to checked
    type(dlg, IDC_DATFP_PREFIX, "B");
    press(dlg, IDOK);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"100A", "221"}));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const DatField* f = state()->fields[i];
    EXPECT_STREQ(f->prefix, "B");
    // What was mixed and left alone keeps its value per field: the suffixes stay s0, s1 and s2,
    // and the data field mark stays on the second field alone.
    EXPECT_EQ(f->suffix, "s" + std::to_string(i));
    EXPECT_EQ(f->blanksToUnderscores, 1u);
    EXPECT_EQ(f->dataField, i == 1 ? 1u : 0u);
  }
  // The fourth field was outside the block and must not receive the prefix.
  EXPECT_EQ(state()->fields[3]->prefix, nullptr);
}

// The sample grid takes several columns as a user selects them with the mouse; the field
// properties then open on all of them at once.
TEST_F(FieldProperties, ColumnsSweptOrShiftClickedInTheGridOpenTheSeveralFieldsMode) {
  // The middle of a column's heading, found as the grid places it.
  auto heading = [this](int column) {
    auto at = gridCall<GridCellFromPointFn>(GRID_ORD_CELLFROMPOINT);
    RECT r;
    GetClientRect(view().grid, &r);
    int first = -1, last = -1;
    for (int x = 0; x < r.right; ++x) {
      int c = -1, w = -1;
      if (at(view().grid, x, 3, &c, &w) && c == column && w == 0) {
        if (first < 0) first = x;
        last = x;
      }
    }
    return MAKELPARAM((first + last) / 2, 3);
  };
  struct Row {
    const char* what;
    std::function<void(HWND grid, LPARAM first, LPARAM middle, LPARAM last)> gesture;
  } rows[] = {
      {"a sweep over the headings",
       [](HWND grid, LPARAM first, LPARAM middle, LPARAM last) {
         SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, first);
         SendMessageA(grid, WM_MOUSEMOVE, MK_LBUTTON, middle);
         SendMessageA(grid, WM_MOUSEMOVE, MK_LBUTTON, last);
         SendMessageA(grid, WM_LBUTTONUP, 0, last);
       }},
      {"a click and a Shift-click",
       [](HWND grid, LPARAM first, LPARAM, LPARAM last) {
         SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, first);
         SendMessageA(grid, WM_LBUTTONUP, 0, first);
         SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, last);
         SendMessageA(grid, WM_LBUTTONUP, MK_SHIFT, last);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(openWith("a\tb\tc\td\r\n"));
    // select() is left out on purpose here: the grid's own reaction to the mouse has to bring the
    // selection into the editor's state. The headings are located anew in each row because each
    // row has a new grid.
    r.gesture(view().grid, heading(1), heading(2), heading(3));
    settle();
    EXPECT_EQ(state()->multiColumn, 1u);
    // Splitting works on one field, so its menu command has to be grey while several columns are
    // selected.
    EXPECT_EQ(GetMenuState(view().menu, DAT_CMD_SPLIT, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    std::string seen;
    drive(DAT_CMD_FIELDPROP, [&](HWND dlg) {
      shown();
      seen = text(dlg, IDC_DATFP_COLUMNS) + " " + std::to_string(enabled(dlg, IDC_DATFP_PREVIOUS)) +
             std::to_string(enabled(dlg, IDC_DATFP_NEXT));
      type(dlg, IDC_DATFP_PREFIX, "P");
      press(dlg, IDOK);
    });
    EXPECT_EQ(seen, "1 - 3 00");
    for (int i = 0; i < 4; ++i) {
      const DatField* f = state()->fields[i];
      // A field may have no record or no prefix; both print as "-". Fields 1 to 3 get the new
      // prefix and the fourth stays without one.
      EXPECT_EQ(f && f->prefix ? f->prefix : "-", std::string(i < 3 ? "P" : "-")) << i;
    }
    closeEditor();
  }
}

// The mnemonic letter of a label ("&&" is an ampersand), 0 without one.
char mnemonicOf(const std::string& label) {
  // Comparing i + 1 with the size keeps an empty label and an "&" at the very end from being read
  // past. A doubled "&&" is skipped as a pair, so "A && &b" gives 'B'. Letters are raised to
  // capitals, so labels that differ just in case still collide, and the cast keeps toupper away
  // from negative values.
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '&') continue;
    if (label[i + 1] != '&') return static_cast<char>(toupper(static_cast<unsigned char>(label[i + 1])));
    ++i;
  }
  return 0;
}

// On each page the tabs' letters and those of the page's and the frame's controls are all
// different, so Alt+letter reaches a tab from any control; Ctrl+Tab and Ctrl+Shift+Tab turn
// the page from a control of the page, through the dialog's loop, and leave the focus on a
// control that shows.
TEST_F(FieldProperties, MnemonicsDifferOnEveryPageAndTheKeysTurnThePages) {
  ASSERT_TRUE(openWith("a\tb\r\n"));
  select(1);
  drive(DAT_CMD_FIELDPROP, [&](HWND dlg) {
    shown();
    for (int page = 0; page < 3; ++page) {
      SCOPED_TRACE(page);
      tab(dlg, page);
      // Collects every label under its letter. Tabs are entered even without a letter, in which
      // case they land under 0 and fail the check below. Controls without a letter are passed
      // over, since not each of them needs one.
      std::map<char, std::vector<std::string>> letters;
      for (int t = 0; t < 3; ++t) {
        const std::string label = vespane(IDS_DAT_TAB_GENERAL + t);
        letters[mnemonicOf(label)].push_back("tab " + label);
      }
      for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const std::string label = qortest::GetText(c);
        // All pages' controls are children of the same dialog, so the style bit of each control
        // decides whether it belongs to the page now shown.
        if ((GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE) && mnemonicOf(label)) letters[mnemonicOf(label)].push_back(label);
      }
      EXPECT_EQ(0u, letters.count(0)) << "every tab has a letter";
      for (const auto& l : letters)
        EXPECT_EQ(1u, l.second.size()) << "&" << l.first << " is taken by " << ::testing::PrintToString(l.second);
    }
    struct Step {
      const char* keys;
      int from, control;  // the page and the control the keys start on
      uint32_t page;      // the page afterwards
    } steps[] = {
        {"Ctrl+Tab", 0, IDC_DATFP_PREFIX, 1},
        {"Ctrl+Tab", 1, IDC_DATFP_LOAD_NAME, 2},
        {"Ctrl+Shift+Tab", 2, IDC_DATFP_BUILD_NUMBER, 1},
        {"Ctrl+Tab, the last page", 2, IDC_DATFP_TYPES, 0},
        {"Alt+B", 0, IDC_DATFP_TRIM, 2},
        {"Alt+L", 2, IDC_DATFP_BUILD_NUMBER, 1},
        {"Alt+G", 1, IDC_DATFP_LOAD_NAME, 0},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.keys);
      tab(dlg, step.from);
      // The focus is put on a control of the starting page and the pending messages are handled
      // first, so the key press is judged from a settled state.
      SetFocus(GetDlgItem(dlg, step.control));
      qortest::PumpDialog(dlg);
      const std::string keys = step.keys;
      // The name of the step also drives it: with "Alt+" in front, the fifth character is the
      // letter to press. Anything else is a Tab with Ctrl held, and with Shift as well if the name
      // mentions it.
      if (keys.rfind("Alt+", 0) == 0) {
        qortest::PressAltLetter(static_cast<char>(tolower(keys[4])));
      } else {
        qortest::SetKeyHeld(VK_CONTROL, true);
        qortest::SetKeyHeld(VK_SHIFT, keys.find("Shift") != std::string::npos);
        qortest::PressKey(GetFocus(), VK_TAB);
      }
      qortest::PumpDialog(dlg);
      // Released only after the dialog has handled its messages. Letting go earlier would make the
      // Tab look like a plain one by the time the dialog's loop looks at the keys.
      qortest::SetKeyHeld(VK_CONTROL, false);
      qortest::SetKeyHeld(VK_SHIFT, false);
      EXPECT_EQ(step.page, tswGetCurSel(IDC_DATFP_FRAME));
      HWND focus = GetFocus();
      ASSERT_TRUE(focus && IsChild(dlg, focus));
      EXPECT_TRUE(GetWindowLongA(focus, GWL_STYLE) & WS_VISIBLE) << "the focus is on a control that shows";
    }
    press(dlg, IDCANCEL);
  });
}

TEST_F(FieldProperties, BucketsOnlyForNumericAttributeDimensionsAndStoredWithTheField) {
  ASSERT_TRUE(openWith("a\tb\r\n"));
  DatEditorState* s = state();
  struct Dim {
    const char* name;
    uint32_t settingJ;
  } dims[] = {{"Size", 8}, {"Colour", 3}};
  // Two attribute dimensions that differ in settingJ: 8 makes the bucket button available, 3
  // leaves it disabled. Each is appended to the editor's list and not freed here.
  for (const Dim& d : dims) {
    DatDimension* dim = datNewDimension(d.name);
    dim->definedInRules = 1;
    dim->textI = datStrDup("attr");
    dim->settingJ = d.settingJ;
    datAppendDimension(&s->dimensions, dim);
  }
  select(1);
  struct Row {
    const char* what;
    bool cancelOuter;
    uint8_t stored;  // 0: no block after the dialog
  } rows[] = {{"cancelled", true, 0}, {"confirmed", false, 1}};
  // Both rows use the same editor and field, so the cancelled run has to come first. After a
  // confirmed run the field would already hold a block, and the check for its absence would mean
  // nothing.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<std::string> seen;
    drive(DAT_CMD_FIELDPROP, [&](HWND dlg) {
      shown();
      tab(dlg, 2);
      pickType(dlg, DAT_TYPE_LEVEL);
      seen.push_back(std::to_string(enabled(dlg, IDC_DATFP_BUCKETS)));
      pickType(dlg, DAT_TYPE_ATTRIBUTE, "Colour");
      seen.push_back(std::to_string(enabled(dlg, IDC_DATFP_BUCKETS)));
      // Both entries have the same type number, so the name is needed to pick the right dimension.
      // The looks "0", "0", "1" stand for a level, the text dimension and the numeric one.
      pickType(dlg, DAT_TYPE_ATTRIBUTE, "Size");
      seen.push_back(std::to_string(enabled(dlg, IDC_DATFP_BUCKETS)));
      type(dlg, IDC_DATFP_BUILD_DIM, "Product");
      type(dlg, IDC_DATFP_BUILD_NUMBER, "0");
      // The bucket dialog runs modally inside; the watcher only answers the outer one.
      datWindowApi().runDialog = [](HMODULE, const char*, HWND, DLGPROC, LPARAM param) -> INT_PTR {
        // Static because its address is handed out through the parameter block and read after this
        // function has returned.
        static DatBuckets result = {1, -5.0, 10.0, 0};
        auto* p = reinterpret_cast<DatBucketParams*>(param);
        EXPECT_STREQ(p->attribute, "Size");
        EXPECT_STREQ(p->dimension, "Product");
        p->result = &result;
        return IDOK;
      };
      press(dlg, IDC_DATFP_BUCKETS);
      // Put back right after the press, because the next row opens its outer dialog through the
      // same pointer.
      datWindowApi().runDialog = realDialog;
      press(dlg, r.cancelOuter ? IDCANCEL : IDOK);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "0", "1"}));
    const DatField* f = s->fields[0];
    if (!r.stored) {
      // The bucket dialog answered OK in both rows. When the outer dialog is cancelled its block
      // must be dropped with the other edits.
      EXPECT_TRUE(!f || !f->buildExtra);
    } else {
      ASSERT_NE(f->buildExtra, nullptr);
      EXPECT_EQ(f->buildExtra->on, 1);
      EXPECT_EQ(f->buildExtra->valueA, -5.0);
      EXPECT_EQ(f->buildExtra->valueB, 10.0);
      EXPECT_EQ(f->buildType, DAT_TYPE_ATTRIBUTE);
      EXPECT_STREQ(f->attributeText, "Size");
    }
  }
}

// ---- field properties over an associated outline -------------------------------------------

const char kOutlineFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
db Retail Other
outline Retail Brews Brews
  dim Product standard sparse
  .Yuzu
  .2002
  ."Seto Shi"
  .a:b
  .500ml
  .\x83\x40
  dim Market standard sparse
  .East
  dim Volume attribute:numeric
  .190
  dim Packing attribute:text
  .Jar
end
outline Retail Other Other
  dim Year standard sparse
  .Jan
  dim Volume attribute:numeric
  .280
end
)";

// Here the dialog runs modeless, so the test body works on it line by line with the helpers of
// SettingsWin and needs no script. The store has two outlines with different dimensions, which
// lets a test change the association while the dialog is open.
class FieldPropertiesOnOutline : public optwin::SettingsWin {
 protected:
  const char* fixture() const override { return kOutlineFixture; }

  // The dialog run modeless on a new rules file over two fields, Brews associated, for the
  // field of the given column.
  HWND open(int column) {
    if (!openEditor()) return nullptr;
    std::string path = root_ + "client\\fields.txt";
    FILE* f = fopen(path.c_str(), "wb");
    fputs("a\tb\r\n", f);
    fclose(f);
    DatEditorView& v = *datViewOf(editor_);
    datReadSampleRecords(v, "", "", "", path.c_str(), QOR_OBJ_TXT);
    settle();
    // The dialog opens on the field of the active column, so the column is set in the grid and
    // read into the editor's state before the dialog is created.
    gridCall<GridSetActiveCellFn>(GRID_ORD_SETACTIVECELL)(v.grid, column, 1);
    datReadGridSelection(v);
    return dialog("DAT_FIELDPROP_DLG", datFieldPropDlgProc, reinterpret_cast<LPARAM>(editor_));
  }
  // The dialog goes first, because it works on the state of the editor that is closed next. Both
  // change marks are cleared so that the editor closes as unmodified, and the handle is reset
  // because the loops open a new editor in each pass.
  void closeAll(HWND dlg) {
    DestroyWindow(dlg);
    SetWindowLongPtrA(editor_, ADM_WL_FLAGS, 0);
    state()->modified = 0;
    SendMessageA(editor_, WM_CLOSE, 0, 0);
    settle();
    editor_ = nullptr;
  }
  // Returns "none" when the list has no selection, which keeps that case apart from an entry with
  // an empty text.
  static std::string chosenType(HWND dlg) {
    HWND list = GetDlgItem(dlg, IDC_DATFP_TYPES);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0) return "none";
    char entry[128] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(entry));
    return entry;
  }
  static void chooseType(HWND dlg, const char* name) {
    HWND list = GetDlgItem(dlg, IDC_DATFP_TYPES);
    // Starting at -1 searches the whole list from the top, and the whole entry has to match. A
    // missing name fails here and skips the selection.
    LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    ASSERT_GE(at, 0) << name;
    selectRow(dlg, IDC_DATFP_TYPES, at);
  }
};

// A member chosen in page 1's member list goes in at the caret of the name, in double quotes
// only when it holds a separator or is all digits; whole characters are looked at.
TEST_F(FieldPropertiesOnOutline, MemberChosenOnTheDataLoadPageGoesInAtTheCaret) {
  HWND dlg = open(1);
  ASSERT_NE(dlg, nullptr);
  page(dlg, IDC_DATFP_FRAME, 1);
  // Just the standard dimensions of Brews are offered on the data load page. Volume and Packing,
  // its attribute dimensions, do not appear.
  ASSERT_EQ(items(GetDlgItem(dlg, IDC_DATFP_LOAD_DIMS), false), (Strings{"Product", "Market"}));
  selectRow(dlg, IDC_DATFP_LOAD_DIMS, 0);
  // The quotes follow the member, not the text around it: "2002" is all digits and "Seto Shi" and
  // "a:b" hold separators, while "500ml" merely starts with digits and goes in bare. Where from
  // and to differ, as in the row "old", the selected text is replaced.
  struct Row {
    const char* before;
    int from, to;  // the edit's selection, replaced
    const char* member;
    const char* after;
  } rows[] = {
      {"", 0, 0, "Yuzu", "Yuzu"},
      {"x", 1, 1, "2002", "x\"2002\""},
      {"[]", 1, 1, "Seto Shi", "[\"Seto Shi\"]"},
      {"old", 0, 3, "a:b", "\"a:b\""},
      {"", 0, 0, "500ml", "500ml"},
      // The trail byte of this character is "@": no quotes.
      {"", 0, 0, "\x83\x40", "\x83\x40"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.member);
    setText(dlg, IDC_DATFP_LOAD_NAME, r.before);
    SendDlgItemMessageA(dlg, IDC_DATFP_LOAD_NAME, EM_SETSEL, static_cast<WPARAM>(r.from), r.to);
    ASSERT_TRUE(chooseMember(dlg, IDC_DATFP_LOAD_MEMBERS, r.member));
    EXPECT_EQ(text(dlg, IDC_DATFP_LOAD_NAME), r.after);
    // After the insertion the member list has no chosen entry, so picking the same member again is
    // a new choice.
    EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_DATFP_LOAD_MEMBERS, LB_GETCURSEL, 0, 0), LB_ERR);
  }
  press(dlg, IDOK);
  EXPECT_STREQ(state()->fields[0]->dataLoadName, "\x83\x40");
}

// 304 associates another outline: the type list is refilled with its attribute dimensions,
// the chosen entry kept where it is still there, and both pages' dimension lists follow.
TEST_F(FieldPropertiesOnOutline, AnotherOutlineKeepsTheChosenTypeWhereItStillExists) {
  // The type names lie in the string table in the order of the type numbers, which start at 1,
  // hence the subtraction.
  const std::string level = vespane(IDS_DAT_TYPE_FIRST + DAT_TYPE_LEVEL - 1);
  struct Row {
    std::string chosen;
    // Volume exists in both outlines and stays chosen after the change. Packing exists in Brews
    // alone, so nothing is chosen afterwards.
    std::string after;
  } rows[] = {{level, level}, {"Volume", "Volume"}, {"Packing", "none"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.chosen);
    HWND dlg = open(1);
    ASSERT_NE(dlg, nullptr);
    page(dlg, IDC_DATFP_FRAME, 2);
    chooseType(dlg, r.chosen.c_str());
    EXPECT_EQ(chosenType(dlg), r.chosen);
    // Names the outline that the press of the outline button will pick. It has to be set before
    // the press.
    optwin::g_outlineToPick = "Other";
    press(dlg, IDC_DATFP_BUILD_OUTLINE);
    EXPECT_EQ(chosenType(dlg), r.after);
    HWND types = GetDlgItem(dlg, IDC_DATFP_TYPES);
    EXPECT_EQ(SendMessageA(types, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Packing")),
              LB_ERR);
    // The build page lists the attribute dimension Volume next to Year, while the data load page
    // offers Year alone.
    EXPECT_EQ(items(GetDlgItem(dlg, IDC_DATFP_BUILD_DIM), true), (Strings{"Volume", "Year"}));
    EXPECT_EQ(items(GetDlgItem(dlg, IDC_DATFP_LOAD_DIMS), false), (Strings{"Year"}));
    closeAll(dlg);
  }
}

// 305 clears the build settings on the page; OK then stores a field without them.
TEST_F(FieldPropertiesOnOutline, ClearEmptiesTheBuildSettingsAndOkStoresThemEmpty) {
  struct Row {
    const char* what;
    uint32_t type;
    const char* attribute;
  } rows[] = {{"a level", DAT_TYPE_LEVEL, nullptr}, {"an attribute dimension", DAT_TYPE_ATTRIBUTE, "Volume"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    HWND dlg = open(1);
    ASSERT_NE(dlg, nullptr);
    DatField* f = state()->fields[0];
    // The settings are written into the field record while the dialog is already open, so the page
    // does not know them yet. The message posted below makes the dialog show the field again, and
    // settle lets it arrive before the page is read.
    f->buildType = r.type;
    f->buildNumber = 2;
    f->buildDimension = datStrDup("Product");
    f->attributeText = r.attribute ? datStrDup(r.attribute) : nullptr;
    PostMessageA(dlg, 2822, 0, 0);
    settle();
    page(dlg, IDC_DATFP_FRAME, 2);
    EXPECT_EQ(chosenType(dlg), r.attribute ? r.attribute : vespane(IDS_DAT_TYPE_FIRST + DAT_TYPE_LEVEL - 1));
    EXPECT_EQ(text(dlg, IDC_DATFP_BUILD_DIM) + "/" + text(dlg, IDC_DATFP_BUILD_NUMBER), "Product/2");
    press(dlg, IDC_DATFP_BUILD_CLEAR);
    // Type, dimension and number are all blank and the bucket button is disabled, including in the
    // row that started from the numeric attribute dimension.
    EXPECT_EQ(chosenType(dlg) + "|" + text(dlg, IDC_DATFP_BUILD_DIM) + "|" + text(dlg, IDC_DATFP_BUILD_NUMBER) + "|" +
                  std::to_string(enabled(dlg, IDC_DATFP_BUCKETS)),
              "none|||0");
    press(dlg, IDOK);
    // The record is fetched again after OK and the earlier pointer is not relied on.
    f = state()->fields[0];
    EXPECT_EQ(f->buildType, 0u);
    EXPECT_EQ(f->buildNumber, 0u);
    // The cleared dimension is stored as an empty string, whereas the attribute text becomes a
    // null pointer. Code that reads the field has to cope with both forms of "nothing".
    EXPECT_STREQ(f->buildDimension, "");
    EXPECT_EQ(f->attributeText, nullptr);
    closeAll(dlg);
  }
}

}  // namespace
