// The data-file attributes, record criteria and view count dialogs on a rules editor of the
// running console: real templates of the rules library, driven control by control.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_tabstrip.h"
#include "dat_datafile.h"
#include "dat_window.h"
#include "objects_fixture.h"
#include "pics32.h"
#include "rules_fixture.h"
#include "ss32d25.h"
#include "vespane_ids.h"
#include "vespane_records.h"

namespace {

using namespace objtest;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
)";

// The grid's functions are found by ordinal in the library already loaded in the process.
// GetModuleHandleA does not load it, so the LoadLibraryA in SetUp has to come before the first
// call.
template <typename Fn>
Fn gridCall(int ordinal) {
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(GRID_LIBRARY_NAME), MAKEINTRESOURCEA(ordinal))));
}

// One rules editor per test, with dialogs opened modeless on it. The helpers that take a control
// id work on dlg_, the dialog opened last; open() overwrites it, and TearDown destroys just the
// window it finds there.
class RulesRecordsWin : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    LoadLibraryA(GRID_LIBRARY_NAME);
    auto picsInit = reinterpret_cast<BOOL (*)()>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("pics32.dll"), MAKEINTRESOURCEA(PICS_ORD_INITIALIZE))));
    ASSERT_TRUE(picsInit && picsInit());
    rulesLib_ = resourcePath("vespane.dll");
    // rulesLib_ is a member, so the text behind this pointer lasts as long as the fixture and is
    // not gone when SetUp returns.
    admPlatform().rulesLib = rulesLib_.c_str();
    strings_ = LoadLibraryA(rulesLib_.c_str());
    auto* r = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
    memset(r, 0, sizeof *r);
    r->kind = ADM_KIND_RULES;
    ASSERT_EQ(0, datOpenEditor(g_hwndMDIClient, r, &editor_));
    ASSERT_NE(editor_, nullptr);
    settle();
  }

  void TearDown() override {
    if (dlg_ && IsWindow(dlg_)) DestroyWindow(dlg_);
    if (editor_ && IsWindow(editor_)) {
      // Both marks of a change are cleared first, so that the editor is closed as unchanged
      // whatever the test stored.
      SetWindowLongPtrA(editor_, ADM_WL_FLAGS, 0);
      state()->modified = 0;
      SendMessageA(editor_, WM_CLOSE, 0, 0);
    }
    settle();
    // The dialog templates and strings come from this module, so it is released after the windows
    // are gone.
    FreeLibrary(strings_);
    ConsoleOnStore::TearDown();
  }

  DatEditorView& view() { return *datViewOf(editor_); }
  DatEditorState* state() { return view().state; }
  std::string vespane(int id) {
    char text[256] = "";
    LoadStringA(strings_, static_cast<UINT>(id), text, sizeof text);
    return text;
  }
  // Reads what the grid shows, not the model, so a rule applied straight to the model needs
  // datRefreshGrid first. Column and row count from 1: cell(2, 1) is the second field of the first
  // record shown.
  std::string cell(int column, int row) {
    char text[512] = "";
    gridCall<GridGetCellTextFn>(GRID_ORD_GETCELLTEXT)(view().grid, column, row, text);
    return text;
  }
  std::string writeLocal(const char* name, const std::string& bytes) {
    std::string path = root_ + "client\\" + name;
    // Binary mode keeps the \r\n in the texts as written; text mode would turn each \n into
    // another \r\n.
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
  }
  // A text file as the editor's source, its records read.
  std::string readSource(const std::string& text) {
    std::string path = writeLocal("records.txt", text);
    // Path and type stay in the state, which lets a later OK of the attributes dialog read the
    // same file again.
    strcpy(state()->sourceFile, path.c_str());
    state()->sourceFileType = QOR_OBJ_TXT;
    datReadSampleRecords(view(), "", "", "", state()->sourceFile, state()->sourceFileType);
    settle();
    return path;
  }

  // The dialog modeless on the editor, so that the test sees it between steps.
  HWND open(const char* name, DLGPROC proc, LPARAM param) {
    dlg_ = CreateDialogParamA(strings_, name, editor_, proc, param);
    if (dlg_) ShowWindow(dlg_, SW_SHOW);  // the templates are shown by the modal loop
    settle();
    return dlg_;
  }
  // Ends with the dialog's result: the procedures end it with EndDialog, which only hides it.
  bool ended() const { return !IsWindowVisible(dlg_); }
  void setText(int id, const char* text) { SetDlgItemTextA(dlg_, id, text); }
  void click(int id) {
    qortest::ClickButton(dlg_, id);
    settle();
  }
  // CheckRadioButton changes the marks without telling the dialog, so the click is sent by hand; a
  // procedure that enables or resets controls on a choice depends on it.
  void radio(int first, int last, int id) {
    CheckRadioButton(dlg_, first, last, id);
    qortest::SendCommand(dlg_, id, BN_CLICKED, GetDlgItem(dlg_, id));
  }
  bool enabled(int id) { return IsWindowEnabled(GetDlgItem(dlg_, id)) != 0; }
  bool visible(int id) { return IsWindowVisible(GetDlgItem(dlg_, id)) != 0; }
  std::vector<std::string> lines(int id) {
    std::vector<std::string> out;
    HWND list = GetDlgItem(dlg_, id);
    for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
      char text[512] = "";
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the notification is sent here, as a click by the user
  // would cause it.
  void selectLine(int id, int index) {
    SendDlgItemMessageA(dlg_, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    qortest::SendCommand(dlg_, id, LBN_SELCHANGE, GetDlgItem(dlg_, id));
    settle();
  }
  // Presses OK and gives back the one message box it showed, or "".
  std::string pressOk() {
    // The watcher has to be in place before the click, because a message box holds up the click
    // until something presses its button. An empty result means that OK brought no message.
    qortest::DialogWatcher watch;
    watch.ThenPress(IDOK);
    // The dialog under test may be seen again as it becomes active after the message: it stays.
    watch.Then([](const qortest::SeenDialog&) {});
    click(IDOK);
    for (const auto& d : watch.Seen())
      if (d.messageBox) return d.text;
    return std::string();
  }

  std::string rulesLib_;
  HMODULE strings_ = nullptr;
  HWND editor_ = nullptr;
  HWND dlg_ = nullptr;
};

// ---- data-file attributes ------------------------------------------------------------------

class FileAttributes : public RulesRecordsWin {
 protected:
  // The modeless dialog outlives this call and is given the address of params_, so that is a
  // member. Its editor is filled in after the base SetUp has opened one.
  HWND openAttributes() { return open("DAT_FILEATTR_DLG", datFileAttrDlgProc, reinterpret_cast<LPARAM>(&params_)); }
  void showPage(uint32_t page) {
    tswSelectTab(IDC_DATFA_FRAME, page, 0);
    settle();
  }
  DatFileAttrParams params_ = {};
  void SetUp() override {
    RulesRecordsWin::SetUp();
    params_.editor = editor_;
  }
};

TEST_F(FileAttributes, RefusedOkShowsThePageAndStoresNothing) {
  DatEditorState* s = state();
  s->headerRecordNumber = 0;
  s->dataLoadHeaderNumber = 0;
  s->dimBuildHeaderNumber = 0;
  s->skipValue = 3;
  s->delimiter = 9;
  // The rows show the order of the checks. With header 4001 and build 4002 the focus lands on
  // build, and with header and load both 4001 it lands on load, so the header is tested last. The
  // latter row gets the range message although its numbers are also equal, so range comes before
  // equality.
  struct Case {
    const char *skip, *header, *load, *build;
    int delimiterRadio;
    const char *character, *width;
    int message;
    int focus;
  } cases[] = {
      {"0", "2", "0", "2", IDC_DATFA_TAB, "", "", IDS_DAT_HEADER_EQUAL, IDC_DATFA_DIMBUILD},
      {"0", "4001", "0", "4002", IDC_DATFA_TAB, "", "", IDS_DAT_HEADER_RANGE, IDC_DATFA_DIMBUILD},
      {"0", "4001", "4001", "0", IDC_DATFA_TAB, "", "", IDS_DAT_HEADER_RANGE, IDC_DATFA_DATALOAD},
      {"0", "4001", "0", "0", IDC_DATFA_TAB, "", "", IDS_DAT_HEADER_RANGE, IDC_DATFA_HEADER},
      {"x", "0", "0", "0", IDC_DATFA_TAB, "", "", IDS_DAT_SKIP_NUMBER, IDC_DATFA_SKIP},
      {"0", "a", "0", "0", IDC_DATFA_TAB, "", "", IDS_DAT_HEADER_NUMBER, IDC_DATFA_HEADER},
      // Header numbers that would pass are not stored when the delimiter fails.
      {"9", "2", "3", "0", IDC_DATFA_CHAR, "", "", IDS_DAT_NO_DELIMITER, IDC_DATFA_CHAR_EDIT},
      {"9", "2", "3", "0", IDC_DATFA_WIDTH, "", "0", IDS_DAT_WIDTH_RANGE, IDC_DATFA_WIDTH_EDIT},
      {"9", "2", "3", "0", IDC_DATFA_WIDTH, "", "32768", IDS_DAT_WIDTH_RANGE, IDC_DATFA_WIDTH_EDIT},
  };
  // Each pass ends with Cancel, as the refused dialog stays open, and then compares the stored
  // values: in the last three rows skip 9 and headers 2 and 3 are valid but must not be stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(vespane(c.message) + " " + c.header + " " + c.width);
    ASSERT_NE(openAttributes(), nullptr);
    setText(IDC_DATFA_SKIP, c.skip);
    setText(IDC_DATFA_HEADER, c.header);
    setText(IDC_DATFA_DATALOAD, c.load);
    setText(IDC_DATFA_DIMBUILD, c.build);
    radio(IDC_DATFA_COMMA, IDC_DATFA_WIDTH, c.delimiterRadio);
    setText(IDC_DATFA_CHAR_EDIT, c.character);
    setText(IDC_DATFA_WIDTH_EDIT, c.width);
    SetWindowLongPtrA(editor_, ADM_WL_FLAGS, 0);
    EXPECT_EQ(pressOk(), vespane(c.message));
    EXPECT_FALSE(ended());
    EXPECT_TRUE(visible(c.focus));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg_, c.focus));
    click(IDCANCEL);
    EXPECT_TRUE(ended());
    EXPECT_EQ(s->skipValue, 3u);
    EXPECT_EQ(s->headerRecordNumber, 0u);
    EXPECT_EQ(s->dataLoadHeaderNumber, 0u);
    EXPECT_EQ(s->dimBuildHeaderNumber, 0u);
    EXPECT_EQ(s->delimiter, 9u);
    EXPECT_EQ(s->columnWidth, 0u);
    EXPECT_EQ(GetWindowLongPtrA(editor_, ADM_WL_FLAGS), 0);
    DestroyWindow(dlg_);
  }
}

TEST_F(FileAttributes, DelimiterReparsesTheShownRecordsAndAHeaderNumberReadsAgain) {
  // Split at tabs, the first record is a,b and c; split at commas, it is a and b\tc. The two
  // delimiters therefore give different cells from the same bytes.
  std::string path = readSource("a,b\tc\r\nd,e\tf\r\ng,h\ti\r\n");
  DatEditorState* s = state();
  ASSERT_EQ(s->sampleCount, 3u);
  ASSERT_EQ(cell(1, 1), "a,b");
  // The file changes behind the editor: only a new read shows it.
  writeLocal("records.txt", "A,B\tC\r\nD,E\tF\r\nG,H\tI\r\n");
  ASSERT_NE(openAttributes(), nullptr);
  radio(IDC_DATFA_COMMA, IDC_DATFA_WIDTH, IDC_DATFA_COMMA);
  EXPECT_EQ(pressOk(), "");
  EXPECT_TRUE(ended());
  EXPECT_EQ(s->delimiter, 44u);
  // The small letters show that the records in memory were split again; a new read would have
  // given A.
  EXPECT_EQ(cell(1, 1), "a");
  EXPECT_EQ(cell(2, 1), "b\tc");
  EXPECT_EQ(GetWindowLongPtrA(editor_, ADM_WL_FLAGS), 1);
  DestroyWindow(dlg_);

  // A data-load header on record 1 (one of those shown) reads the file again.
  ASSERT_NE(openAttributes(), nullptr);
  setText(IDC_DATFA_DATALOAD, "1");
  EXPECT_EQ(pressOk(), "");
  EXPECT_EQ(s->dataLoadHeaderNumber, 1u);
  // Record 1 is now the header and leaves the grid, so row 1 is the second record. Its capitals
  // show that the file was read again, still split at commas.
  EXPECT_EQ(cell(1, 1), "D");
  EXPECT_EQ(cell(2, 1), "E\tF");
  DestroyWindow(dlg_);

  // Fixed columns of two bytes, and back to the tab: the radio buttons show the stored choice.
  ASSERT_NE(openAttributes(), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, IDC_DATFA_COMMA), BST_CHECKED);
  radio(IDC_DATFA_COMMA, IDC_DATFA_WIDTH, IDC_DATFA_WIDTH);
  setText(IDC_DATFA_WIDTH_EDIT, "2");
  EXPECT_EQ(pressOk(), "");
  // Fixed columns are stored as delimiter 0 with a width. Cut every two bytes, D,E\tF starts with
  // the cell D and a comma.
  EXPECT_EQ(s->delimiter, 0u);
  EXPECT_EQ(s->columnWidth, 2u);
  EXPECT_EQ(cell(1, 1), "D,");
  DestroyWindow(dlg_);
  ASSERT_NE(openAttributes(), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, IDC_DATFA_WIDTH), BST_CHECKED);
  EXPECT_EQ(qortest::GetText(GetDlgItem(dlg_, IDC_DATFA_WIDTH_EDIT)), "2");
}

TEST_F(FileAttributes, LastOperationsAreTakenBackOneAtATimeAndOnlyOnOk) {
  readSource("ab\tcd\r\nef\tgh\r\n");
  DatEditorState* s = state();
  // The first record runs through the three rules like this: ab cd is split to a b cd, the move
  // puts field 1 third as b cd a, and the split of field 2 gives b c d a.
  ASSERT_EQ(datApplySplit(s, makeRule(5, {1, 1})), DAT_OK);
  ASSERT_EQ(datApplyMove(s, makeRule(22, {1, 3})), DAT_OK);
  ASSERT_EQ(datApplySplit(s, makeRule(5, {2, 1})), DAT_OK);
  datRefreshGrid(view());
  // Cancel comes first because it leaves all three operations in place for the OK pass.
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    ASSERT_NE(openAttributes(), nullptr);
    EXPECT_EQ(lines(IDC_DATFA_OPS),
              (Strings{vespane(IDS_DAT_OP_SPLIT) + "\t1\t1", vespane(IDS_DAT_OP_MOVE) + "\t1\t3",
                       vespane(IDS_DAT_OP_SPLIT) + "\t2\t1"}));
    showPage(1);
    EXPECT_TRUE(visible(IDC_DATFA_OPS));
    // Only the last line can be taken back.
    EXPECT_FALSE(enabled(IDC_DATFA_TAKEBACK));
    selectLine(IDC_DATFA_OPS, 2);
    EXPECT_TRUE(enabled(IDC_DATFA_TAKEBACK));
    click(IDC_DATFA_TAKEBACK);
    // The second click needs no new selection, since taking back a line selects the one before it,
    // now the last.
    click(IDC_DATFA_TAKEBACK);
    EXPECT_EQ(lines(IDC_DATFA_OPS).size(), 1u);
    // With an operation left, field names cannot come from header records.
    showPage(2);
    EXPECT_TRUE(enabled(IDC_DATFA_HEADER));
    EXPECT_FALSE(enabled(IDC_DATFA_DATALOAD));
    EXPECT_FALSE(enabled(IDC_DATFA_DIMBUILD));
    uint32_t rules = 0;
    for (DatRuleNode* n = s->rules; n; n = n->next) ++rules;
    EXPECT_EQ(rules, 3u);  // nothing changes before OK
    if (!confirm) {
      click(IDCANCEL);
      EXPECT_EQ(s->operationCount, 2u);
      EXPECT_EQ(cell(1, 1), "b");
      EXPECT_EQ(cell(2, 1), "c");
      DestroyWindow(dlg_);
      continue;
    }
    EXPECT_EQ(pressOk(), "");
    // Head and tail meet when one rule is left, here the first split, so the cells are back to a,
    // b and cd.
    EXPECT_EQ(s->rules, s->rulesTail);
    EXPECT_EQ(datRuleSubtype(s->rules->rule), 5u);
    EXPECT_EQ(s->operationCount, 1u);
    EXPECT_EQ(cell(1, 1), "a");
    EXPECT_EQ(cell(2, 1), "b");
    EXPECT_EQ(cell(3, 1), "cd");
    EXPECT_EQ(s->undo.payload, nullptr);
  }
}

// Many operations taken back in a burst, faster than the list's notifications arrive, leave
// the dialog and the model as taking them back one at a time does: the same lines, the same
// button state and the same rules file afterwards.
TEST_F(FileAttributes, ManyOperationsTakenBackInABurstAsOneAtATime) {
  readSource("a\tb\tc\td\r\ne\tf\tg\th\r\n");
  DatEditorState* s = state();
  // Named fields, so that the file shows the order the field arrays are left in.
  for (uint32_t i = 1; i <= 4; ++i) datFieldAt(s, i)->dataLoadName = datStrDup(("N" + std::to_string(i)).c_str());
  // These two operations stay: each pass adds thirty more and takes back exactly those. The split
  // raises the four fields to five.
  ASSERT_EQ(datApplyMove(s, makeRule(22, {1, 3})), DAT_OK);
  ASSERT_EQ(datApplySplit(s, makeRule(5, {2, 0})), DAT_OK);
  datRefreshGrid(view());
  auto fileBytes = [&](const char* name) {
    std::string path = root_ + "client\\" + name;
    EXPECT_EQ(datWriteRulesModel(s, path.c_str()), 0);
    std::string bytes;
    if (FILE* f = fopen(path.c_str(), "rb")) {
      for (int c; (c = fgetc(f)) != EOF;) bytes += static_cast<char>(c);
      fclose(f);
    }
    return bytes;
  };
  auto shownCells = [&] {
    std::vector<std::string> shown;
    // Six columns are read, one more than the five fields, so a column left over would show.
    for (int column = 1; column <= 6; ++column) shown.push_back(cell(column, 1));
    return shown;
  };
  constexpr int kMade = 30;
  const std::string before = fileBytes("before.rul");
  const std::vector<std::string> cellsBefore = shownCells();
  std::string files[2];
  std::vector<std::string> cells[2];
  for (int burst = 0; burst < 2; ++burst) {
    SCOPED_TRACE(burst ? "in a burst" : "one at a time");
    for (int i = 0; i < kMade; ++i) {
      // a runs through 1 to 4 and b through 1 to 5, so both name fields that exist from the start.
      // Every third step is a split: i = 0 splits field 1, i = 1 moves field 2 to 5, and i = 2
      // moves field 3 onto itself, which must succeed as well.
      uint16_t a = static_cast<uint16_t>(1 + i % 4), b = static_cast<uint16_t>(1 + (i * 3 + 1) % 5);
      ASSERT_EQ(i % 3 ? datApplyMove(s, makeRule(22, {a, b})) : datApplySplit(s, makeRule(5, {a, 1})), DAT_OK) << i;
    }
    datRefreshGrid(view());
    ASSERT_NE(openAttributes(), nullptr);
    showPage(1);
    selectLine(IDC_DATFA_OPS, 2 + kMade - 1);
    for (int i = 0; i < kMade; ++i) {
      // click() would settle after each press. Sent this way, the thirty commands of the burst go
      // out before settle() handles the messages they leave behind.
      qortest::SendCommand(dlg_, IDC_DATFA_TAKEBACK, BN_CLICKED, GetDlgItem(dlg_, IDC_DATFA_TAKEBACK));
      if (!burst) settle();
    }
    settle();
    EXPECT_EQ(lines(IDC_DATFA_OPS).size(), 2u);
    EXPECT_EQ(SendDlgItemMessageA(dlg_, IDC_DATFA_OPS, LB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(enabled(IDC_DATFA_TAKEBACK));
    EXPECT_EQ(pressOk(), "");
    DestroyWindow(dlg_);
    uint32_t rules = 0;
    for (DatRuleNode* n = s->rules; n; n = n->next) ++rules;
    EXPECT_EQ(rules, 2u);
    files[burst] = fileBytes(burst ? "burst.rul" : "single.rul");
    cells[burst] = shownCells();
  }
  EXPECT_EQ(cells[1], cells[0]);
  EXPECT_EQ(files[1], files[0]);
  // Equal results from both passes could still be equally wrong, so they are also held against the
  // cells and the file from before the thirty operations.
  EXPECT_EQ(cells[0], cellsBefore);
  EXPECT_EQ(files[0], before);
  EXPECT_EQ(s->fieldCount, 5u);
}

TEST_F(FileAttributes, TextListAddsChangesDeletesAndIsStoredOnOk) {
  DatEditorState* s = state();
  const char* old[] = {"one"};
  ASSERT_TRUE(datReplaceFileTexts(s, old, 1));
  ASSERT_NE(openAttributes(), nullptr);
  showPage(3);
  // A click on a page's control reaches it, not the page frame around it.
  for (int id : {IDC_DATFA_TEXTS, IDC_DATFA_TEXT}) {
    // The point is the centre of the control, turned from screen to dialog coordinates as
    // ChildWindowFromPointEx wants them. That call returns the topmost child at the point;
    // controls of hidden pages at the same place are skipped.
    RECT r;
    GetWindowRect(GetDlgItem(dlg_, id), &r);
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(dlg_, &centre);
    EXPECT_EQ(ChildWindowFromPointEx(dlg_, centre, CWP_SKIPINVISIBLE), GetDlgItem(dlg_, id)) << id;
  }
  EXPECT_EQ(lines(IDC_DATFA_TEXTS), Strings{"one"});
  EXPECT_FALSE(enabled(IDC_DATFA_ADD));
  setText(IDC_DATFA_TEXT, "two");
  EXPECT_TRUE(enabled(IDC_DATFA_ADD));
  EXPECT_FALSE(enabled(IDC_DATFA_CHANGE));
  click(IDC_DATFA_ADD);
  setText(IDC_DATFA_TEXT, "three");
  click(IDC_DATFA_ADD);
  EXPECT_EQ(lines(IDC_DATFA_TEXTS), (Strings{"one", "two", "three"}));
  EXPECT_EQ(qortest::GetText(GetDlgItem(dlg_, IDC_DATFA_TEXT)), "");
  selectLine(IDC_DATFA_TEXTS, 1);
  EXPECT_EQ(qortest::GetText(GetDlgItem(dlg_, IDC_DATFA_TEXT)), "two");
  setText(IDC_DATFA_TEXT, "TWO");
  click(IDC_DATFA_CHANGE);
  selectLine(IDC_DATFA_TEXTS, 0);
  click(IDC_DATFA_DELETE);
  EXPECT_EQ(lines(IDC_DATFA_TEXTS), (Strings{"TWO", "three"}));
  EXPECT_EQ(s->fileTextCount, 1u);  // only OK stores them
  EXPECT_EQ(pressOk(), "");
  ASSERT_EQ(s->fileTextCount, 2u);
  EXPECT_STREQ(s->fileTexts[0], "TWO");
  EXPECT_STREQ(s->fileTexts[1], "three");
  EXPECT_EQ(s->fileAttrPage, 3u);
}

// ---- criteria -------------------------------------------------------------------------------

class RecordCriteria : public RulesRecordsWin {
 protected:
  HWND openCriteria(uintptr_t mode, DatField* field) {
    // The member keeps the parameters alive while the modeless dialog uses them. Mode 1 opens the
    // select template and any other value the reject one; a null field leaves it to the dialog to
    // take the field of the grid's active cell.
    params_ = DatRecordParams{editor_, mode, field};
    return open(mode == 1 ? "DAT_RECSELECT_DLG" : "DAT_RECREJECT_DLG", datRecordCriteriaDlgProc,
                reinterpret_cast<LPARAM>(&params_));
  }
  void add(const char* value, int op, bool valueType) {
    setText(IDC_DATRC_VALUE, value);
    radio(IDC_DATRC_EQ, IDC_DATRC_NOTIN, op);
    CheckDlgButton(dlg_, IDC_DATRC_VALUETYPE, valueType ? BST_CHECKED : BST_UNCHECKED);
    click(IDC_DATRC_ADD);
  }
  DatRecordParams params_ = {};
};

TEST_F(RecordCriteria, ListAndWorkingListStayInStepAndOkStoresThem) {
  readSource("x\t100\r\n");
  DatEditorState* s = state();
  // Column 2 of the grid belongs to fields[1], since columns count from 1 and the array from 0.
  gridCall<GridSetActiveCellFn>(GRID_ORD_SETACTIVECELL)(view().grid, 2, 1);
  datFreeField(s->fields[1]);  // the field has no record yet: OK makes it
  s->fields[1] = nullptr;
  ASSERT_NE(openCriteria(1, nullptr), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, IDC_DATRC_TYPED), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, IDC_DATRC_OR), BST_CHECKED);
  EXPECT_FALSE(enabled(IDC_DATRC_ADD));
  add("100", IDC_DATRC_GE, true);
  add("5", IDC_DATRC_IN, false);
  add("7", IDC_DATRC_LT, true);
  // Each line is value, operator and Y or N for the value type, parted by tabs. The in operator is
  // shown as {}.
  EXPECT_EQ(lines(IDC_DATRC_LIST), (Strings{"100\t>=\tY", "5\t{}\tN", "7\t<\tY"}));
  // A selected line fills the controls; change replaces it in place.
  selectLine(IDC_DATRC_LIST, 1);
  EXPECT_EQ(qortest::GetText(GetDlgItem(dlg_, IDC_DATRC_VALUE)), "5");
  EXPECT_EQ(IsDlgButtonChecked(dlg_, IDC_DATRC_IN), BST_CHECKED);
  EXPECT_TRUE(enabled(IDC_DATRC_CHANGE));
  setText(IDC_DATRC_VALUE, "6");
  radio(IDC_DATRC_EQ, IDC_DATRC_NOTIN, IDC_DATRC_NE);
  click(IDC_DATRC_CHANGE);
  selectLine(IDC_DATRC_LIST, 0);
  click(IDC_DATRC_DELETE);
  EXPECT_EQ(lines(IDC_DATRC_LIST), (Strings{"6\t<>\tN", "7\t<\tY"}));
  // The line at the same place is selected after a delete.
  EXPECT_EQ(SendDlgItemMessageA(dlg_, IDC_DATRC_LIST, LB_GETCURSEL, 0, 0), 0);
  radio(IDC_DATRC_AND, IDC_DATRC_OR, IDC_DATRC_AND);
  EXPECT_EQ(pressOk(), "");
  EXPECT_TRUE(ended());
  DatField* f = s->fields[1];
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->selectSet, 1u);
  EXPECT_EQ(f->selectKind, 1u);
  EXPECT_EQ(f->selectJoin, 1u);
  ASSERT_EQ(f->selectCount, 2u);
  // The operator is stored as a number: 2 for <> and 4 for < in this list.
  EXPECT_EQ(f->selectCriteria[0].op, 2u);
  EXPECT_STREQ(f->selectCriteria[0].value, "6");
  EXPECT_EQ(f->selectCriteria[0].valueType, 0u);
  EXPECT_EQ(f->selectCriteria[1].op, 4u);
  EXPECT_EQ(f->selectCriteria[1].valueType, 1u);
  EXPECT_EQ(f->rejectSet, 0u);
  EXPECT_EQ(GetWindowLongPtrA(editor_, ADM_WL_FLAGS), 1);
  DestroyWindow(dlg_);

  // Opened again the list shows them; emptied and confirmed, the set is cleared.
  ASSERT_NE(openCriteria(1, f), nullptr);
  EXPECT_EQ(lines(IDC_DATRC_LIST), (Strings{"6\t<>\tN", "7\t<\tY"}));
  EXPECT_EQ(IsDlgButtonChecked(dlg_, IDC_DATRC_AND), BST_CHECKED);
  selectLine(IDC_DATRC_LIST, 0);
  click(IDC_DATRC_DELETE);
  // No new selection is needed: after the first delete the line that moves up to index 0 is
  // selected.
  click(IDC_DATRC_DELETE);
  EXPECT_TRUE(lines(IDC_DATRC_LIST).empty());
  EXPECT_EQ(pressOk(), "");
  // An empty list turns the set off and leaves neither a count nor an array behind.
  EXPECT_EQ(f->selectSet, 0u);
  EXPECT_EQ(f->selectCount, 0u);
  EXPECT_EQ(f->selectCriteria, nullptr);
}

TEST_F(RecordCriteria, WithoutValueTypeTheSetOperatorsGoBackToEquals) {
  DatField* f = datFieldAt(state(), 1);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(openCriteria(2, f), nullptr);
  radio(IDC_DATRC_EQ, IDC_DATRC_NOTIN, IDC_DATRC_IN);
  CheckDlgButton(dlg_, IDC_DATRC_VALUETYPE, BST_CHECKED);
  // In and the value type are chosen first, so that switching to untyped has something to undo:
  // the operator falls back to =, and in, not in and the value type are disabled.
  radio(IDC_DATRC_TYPED, IDC_DATRC_UNTYPED, IDC_DATRC_UNTYPED);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, IDC_DATRC_EQ), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, IDC_DATRC_IN), BST_UNCHECKED);
  for (int id : {IDC_DATRC_IN, IDC_DATRC_NOTIN, IDC_DATRC_VALUETYPE}) EXPECT_FALSE(enabled(id)) << id;
  setText(IDC_DATRC_VALUE, "Jan");
  click(IDC_DATRC_ADD);
  // The value type box was checked, yet the line says N and 0 is stored below, as the untyped kind
  // has no value type.
  EXPECT_EQ(lines(IDC_DATRC_LIST), Strings{"Jan\t=\tN"});
  EXPECT_EQ(pressOk(), "");
  EXPECT_EQ(f->rejectSet, 1u);
  // Mode 2 writes the reject members, and kind 2 is the untyped choice; the select set stays off.
  EXPECT_EQ(f->rejectKind, 2u);
  ASSERT_EQ(f->rejectCount, 1u);
  EXPECT_EQ(f->rejectCriteria[0].valueType, 0u);
  EXPECT_EQ(f->selectSet, 0u);
}

TEST_F(RecordCriteria, CancelAndAnEmptyListOnAFieldWithoutRecordChangeNothing) {
  // Leaves column 1 without a record, the case in which a confirmed empty list must not create
  // one.
  datFreeField(state()->fields[0]);
  state()->fields[0] = nullptr;
  ASSERT_NE(openCriteria(1, nullptr), nullptr);
  SetWindowLongPtrA(editor_, ADM_WL_FLAGS, 0);
  EXPECT_EQ(pressOk(), "");
  EXPECT_TRUE(ended());
  EXPECT_EQ(state()->fields[0], nullptr);
  EXPECT_EQ(GetWindowLongPtrA(editor_, ADM_WL_FLAGS), 0);
  DestroyWindow(dlg_);
  DatField* f = datFieldAt(state(), 1);
  ASSERT_NE(openCriteria(1, f), nullptr);
  add("a", IDC_DATRC_EQ, false);
  click(IDCANCEL);
  EXPECT_EQ(f->selectSet, 0u);
  EXPECT_EQ(f->selectCriteria, nullptr);
}

// ---- view count ------------------------------------------------------------------------------

// Types a text into an edit one character (one or two bytes) at a time, as the keyboard does.
void typeInto(HWND edit, const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // These are the lead byte ranges of Shift JIS. A lead byte and its successor go in together;
    // one at the very end of the text goes in alone, which keeps the pair inside the text.
    const size_t n = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < text.size() ? 2 : 1;
    const std::string one = text.substr(i, n);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(one.c_str()));
    i += n;
  }
}

std::string repeated(const std::string& text, size_t n) {
  std::string out;
  while (n-- > 0) out += text;
  return out;
}

// The limited edits of the record dialogs typed one character past their limit in bytes with
// double-byte text: the character that does not fit is not taken, nothing before it is cut, and
// what the edit shows is what OK stores.
TEST_F(RecordCriteria, LimitedEditsTakeWholeCharactersUpToTheirLimit) {
  readSource("x\t100\r\n");
  gridCall<GridSetActiveCellFn>(GRID_ORD_SETACTIVECELL)(view().grid, 2, 1);
  const std::string wide = "\x94\x84";  // two bytes
  // Limits count bytes. For a limit of 5, three double-byte characters are typed and two fit, 4
  // bytes in all; four letters followed by one double-byte character keep just the letters,
  // because the fifth byte has room for half a character.
  struct Edit {
    const char* what;
    std::function<HWND()> open;
    int id;
    size_t limit;
  } edits[] = {
      {"criterion value", [&] { return openCriteria(1, state()->fields[1]); }, IDC_DATRC_VALUE, 80},
      {"view count", [&] { return open("DAT_RECVIEWCOUNT_DLG", datViewCountDlgProc, reinterpret_cast<LPARAM>(editor_)); },
       IDC_DATVC_COUNT, 3},
      {"first record", [&] { return open("DAT_RECVIEWCOUNT_DLG", datViewCountDlgProc, reinterpret_cast<LPARAM>(editor_)); },
       IDC_DATVC_FIRST, 5},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    struct Typed {
      std::string text, shown;
    } typed[] = {
        {std::string(e.limit - 1, 'a') + wide, std::string(e.limit - 1, 'a')},  // a lone lead byte never
        {repeated(wide, e.limit / 2 + 1), repeated(wide, e.limit / 2)},
        {std::string(e.limit, 'a') + "b", std::string(e.limit, 'a')},
    };
    for (const Typed& t : typed) {
      ASSERT_NE(e.open(), nullptr);
      HWND edit = GetDlgItem(dlg_, e.id);
      // The view count dialog opens with numbers in its edits, so the text is cleared before the
      // typing is measured.
      SetWindowTextA(edit, "");
      typeInto(edit, t.text);
      EXPECT_EQ(qortest::GetText(edit), t.shown);
      DestroyWindow(dlg_);
      dlg_ = nullptr;
    }
  }

  // Stored as shown: 40 double-byte characters of a value typed 46 long.
  ASSERT_NE(openCriteria(1, state()->fields[1]), nullptr);
  typeInto(GetDlgItem(dlg_, IDC_DATRC_VALUE), repeated(wide, 46));
  radio(IDC_DATRC_EQ, IDC_DATRC_NOTIN, IDC_DATRC_EQ);
  click(IDC_DATRC_ADD);
  EXPECT_EQ(pressOk(), "");
  DatField* f = state()->fields[1];
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->selectCount, 1u);
  EXPECT_EQ(std::string(f->selectCriteria[0].value), repeated(wide, 40));

  // A value longer than the edit takes, read from a file, is kept whole when it is not touched.
  const std::string longer = repeated(wide, 46);
  // The criterion owns its value, so the old text is freed and the new one made with the same
  // allocator.
  datFree(f->selectCriteria[0].value);
  f->selectCriteria[0].value = datStrDup(longer.c_str());
  ASSERT_NE(openCriteria(1, f), nullptr);
  selectLine(IDC_DATRC_LIST, 0);
  // Text set by the program is not held to the edit's limit, so all 92 bytes appear, and OK must
  // not shorten them.
  EXPECT_EQ(qortest::GetText(GetDlgItem(dlg_, IDC_DATRC_VALUE)), longer);
  EXPECT_EQ(pressOk(), "");
  ASSERT_EQ(f->selectCount, 1u);
  EXPECT_EQ(std::string(f->selectCriteria[0].value), longer);
}

TEST_F(RulesRecordsWin, ViewCountRefusesOutOfRangeAndFlagsOnlyAChange) {
  DatEditorState* s = state();
  s->viewCount = 20;
  s->firstRecord = 1;
  // The count is refused at 0 and 201, the first record at 0 and when empty; the other edit holds
  // a valid number each time, so the focus tells which one was refused.
  struct Case {
    const char *count, *first;
    int message;
    int focus;
  } cases[] = {{"0", "1", IDS_DAT_VIEW_COUNT_RANGE, IDC_DATVC_COUNT},
               {"201", "1", IDS_DAT_VIEW_COUNT_RANGE, IDC_DATVC_COUNT},
               {"20", "0", IDS_DAT_FIRST_RECORD, IDC_DATVC_FIRST},
               {"20", "", IDS_DAT_FIRST_RECORD, IDC_DATVC_FIRST}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.count) + "/" + c.first);
    ASSERT_NE(open("DAT_RECVIEWCOUNT_DLG", datViewCountDlgProc, reinterpret_cast<LPARAM>(editor_)), nullptr);
    EXPECT_EQ(qortest::GetText(GetDlgItem(dlg_, IDC_DATVC_COUNT)), "20");
    setText(IDC_DATVC_COUNT, c.count);
    setText(IDC_DATVC_FIRST, c.first);
    EXPECT_EQ(pressOk(), vespane(c.message));
    EXPECT_FALSE(ended());
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg_, c.focus));
    DestroyWindow(dlg_);
    EXPECT_EQ(s->viewCount, 20u);
    EXPECT_EQ(s->viewChanged, 0u);
  }
  ASSERT_NE(open("DAT_RECVIEWCOUNT_DLG", datViewCountDlgProc, reinterpret_cast<LPARAM>(editor_)), nullptr);
  // The values equal the stored ones, so OK ends the dialog without setting viewChanged.
  EXPECT_EQ(pressOk(), "");
  EXPECT_TRUE(ended());
  EXPECT_EQ(s->viewChanged, 0u);
  DestroyWindow(dlg_);
  ASSERT_NE(open("DAT_RECVIEWCOUNT_DLG", datViewCountDlgProc, reinterpret_cast<LPARAM>(editor_)), nullptr);
  setText(IDC_DATVC_FIRST, "7");
  EXPECT_EQ(pressOk(), "");
  EXPECT_EQ(s->viewChanged, 1u);
  EXPECT_EQ(s->firstRecord, 7u);
}

// The command runs the real dialog: a changed first record reads the source from there on.
TEST_F(RulesRecordsWin, ViewCountCommandReadsFromTheNewFirstRecord) {
  std::string text;
  // Thirty records leave enough after the new start: 5 records from 11 on are r11 to r15.
  for (int i = 1; i <= 30; ++i) text += "r" + std::to_string(i) + "\r\n";
  readSource(text);
  ASSERT_EQ(cell(1, 1), "r1");
  qortest::DialogWatcher watch;
  // SendCommand below does not return while the dialog is up, so this step fills the edits and
  // presses OK from within.
  watch.Then([](const qortest::SeenDialog& d) {
    SetDlgItemTextA(d.hwnd, IDC_DATVC_COUNT, "5");
    SetDlgItemTextA(d.hwnd, IDC_DATVC_FIRST, "11");
    qortest::ClickButton(d.hwnd, IDOK);
  });
  qortest::SendCommand(editor_, DAT_CMD_VIEWCOUNT);
  settle();
  EXPECT_EQ(state()->sampleCount, 5u);
  EXPECT_EQ(cell(1, 1), "r11");
  EXPECT_EQ(cell(1, 5), "r15");
  // The changed first record set the mark on OK, and it is 0 again once the command has read the
  // records.
  EXPECT_EQ(state()->viewChanged, 0u);
}

}  // namespace
