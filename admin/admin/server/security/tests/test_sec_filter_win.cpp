// The filter editor in the running console against a seeded server, driven as a user drives
// it: members picked in the outline browser, functions put at the caret the grid had when it
// lost the focus, rows typed; the editor's row checks, the server's verification, stores
// that fail part-way, a filter of more rows than the grid's usual forty, and the
// out-of-memory message when a row's copy cannot be made. With QOR_SHOT_DIR set the editor,
// a dimension unfolded and the function list open, is saved there for the screenshot scene.
#include <functional>

#include "adm_limtext.h"
#include "objects_fixture.h"
#include "out_memberlist_win.h"
#include "quillane_ids.h"
#include "sec_filter.h"
#include "sec_filter_grid.h"

namespace {
using namespace objtest;

// A filter of 60 rows, one of an access the editor shows as none, and the outline of the
// database with a double-byte member (Tokyo in code page 932).
std::string fixtureText() {
  std::string text = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
filter Retail Brews EastOnly 0x0111 "East"
filter Retail Brews EastOnly 0x0113 @CHILDREN(Qtr1)
filter Retail Brews Legacy 0x0117 "Sales"
outline Retail Brews Brews
  dim Measures accounts
  .Sales uda=Big
  .Cost
  dim Year time
  .Qtr1
  ..Jan
  ..Feb
  .Qtr2
  ..Apr
  dim Market standard
  .East
  .West
  .\x93\x8c\x8b\x9e
end
)";
  // Sixty different rows: two members of ten each.
  const char* const members[] = {"Sales", "Cost", "Year", "Qtr1", "Jan", "Feb", "Qtr2", "Apr", "East", "West"};
  for (int i = 1; i <= 60; ++i)
    text += "filter Retail Brews Big " + std::string(i % 2 ? "0x0111" : "0x0113") + " \"" + members[i % 10] +
            "\", \"" + members[i / 10] + "\"\n";
  return text;
}

struct Row {
  uint16_t access;
  std::string text;
  bool operator==(const Row& o) const { return access == o.access && text == o.text; }
};
std::ostream& operator<<(std::ostream& out, const Row& r) { return out << std::hex << r.access << ":" << r.text; }
using Rows = std::vector<Row>;

const char kTokyo[] = "\x93\x8c\x8b\x9e";

// The store's row call with the second row of each sequence replaced by a member the outline
// lacks, after the verification passed.
decltype(SecFilterApi::QorSetFilterRow) g_realSetRow = nullptr;
int g_rowsSent = 0;
QORSTS QORAPI SwapSecondRow(QORHCTX context, const char* text, uint16_t access) {
  if (!text) {
    g_rowsSent = 0;
    return g_realSetRow(context, text, access);
  }
  return g_realSetRow(context, ++g_rowsSent == 2 ? "\"Nowhere\"" : text, access);
}

// A closing call that fails though every row was taken (the server commits nothing).
QORSTS QORAPI RefuseClose(QORHCTX context, const char* text, uint16_t access) {
  return text ? g_realSetRow(context, text, access) : QOR_STS_FILTER_ROW;
}

class FilterEditor : public ConsoleOnStore {
 protected:
  const char* fixture() const override {
    static const std::string text = fixtureText();
    return text.c_str();
  }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    quillane_ = LoadLibraryA(resourcePath("quillane.dll").c_str());
    ASSERT_NE(nullptr, quillane_);
    savedLib_ = g_hSecurityLib;
    g_hSecurityLib = quillane_;
    savedApi_ = secFilterApi();
    // The harness stands in for the member-list library's start; the real one registers the
    // class the editor's template names.
    auto init = reinterpret_cast<int (*)()>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("qormbrn.dll"), "mlbInitialize")));
    ASSERT_NE(nullptr, init);
    ASSERT_EQ(1, init());
    logIn();
    connection_ = admFindConnectionByServer("ALPHA");
    ASSERT_NE(nullptr, connection_);
    previousHook_ = admSetApiMessageHook(Record);
    serverMessages().clear();
  }

  void TearDown() override {
    admSetApiMessageHook(previousHook_);
    secFilterApi() = savedApi_;
    memTestFailAllocation(0);
    for (SecDialogState* s : states_) secFreeDialogState(s);
    if (quillane_) {
      g_hSecurityLib = savedLib_;
      FreeLibrary(quillane_);
    }
    ConsoleOnStore::TearDown();
  }

  // The server's messages of level 4 and above while the test runs, as "text".
  static Strings& serverMessages() {
    static Strings m;
    return m;
  }
  static QORSTS QORAPI Record(void*, int32_t, int32_t level, const char*, const char* text) {
    if ((level & 0xFFFF) >= 4) serverMessages().push_back(text ? text : "");
    return 1;
  }

  SecDialogState* state(uint32_t mode, const char* name, bool withOutline) {
    SecDialogState* s = secNewDialogState(mode, connection_);
    states_.push_back(s);
    strcpy(s->application, "Retail");
    strcpy(s->database, "Brews");
    strcpy(s->filterName, name);
    if (withOutline) {
      qortest::DialogWatcher watcher;
      watcher.ThenPress(IDYES);
      EXPECT_EQ(0, secLoadStateOutline(g_hwndFrame, s));
      EXPECT_NE(nullptr, s->outlineRoot);
    }
    return s;
  }

  // Runs the editor modally; drive works on the open dialog and anything it leaves open is
  // cancelled. Message boxes the drive raises are answered by the queued answers of watcher.
  INT_PTR run(SecDialogState* s, const std::function<void(HWND)>& drive, qortest::DialogWatcher& watcher) {
    watcher.Then([drive](const qortest::SeenDialog& seen) {
      showNow(seen.hwnd);
      drive(seen.hwnd);
      if (IsWindow(seen.hwnd) && IsWindowVisible(seen.hwnd)) press(seen.hwnd, IDCANCEL);
    });
    const INT_PTR result = secRunFilterEditor(g_hwndFrame, s);
    EXPECT_NE(-1, result) << "the editor did not open";
    return result;
  }

  static void press(HWND dlg, int id) {
    SetFocus(GetDlgItem(dlg, id));
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
    settle();
  }
  static HWND grid(HWND dlg) { return GetDlgItem(dlg, IDC_DF_GRID); }
  static std::string cell(HWND dlg, int column, int row) { return secFilterCellText(grid(dlg), column, row); }
  static void put(HWND dlg, int column, int row, const std::string& text) {
    secFilterSetCell(grid(dlg), column, row, text.c_str());
  }
  static void activate(HWND dlg, int column, int row) {
    SetFocus(grid(dlg));
    secFilterGrid().setActiveCell(grid(dlg), column, row);
  }
  static std::pair<int, int> active(HWND dlg) {
    int column = 0, row = 0;
    secFilterGrid().getActiveCell(grid(dlg), &column, &row);
    return {column, row};
  }
  // Characters typed into the grid, which has the focus.
  static void type(HWND dlg, const std::string& text) {
    SetFocus(grid(dlg));
    for (unsigned char c : text) SendMessageA(grid(dlg), WM_CHAR, c, 0);
  }
  // The rows shown, down to the last row with something in it.
  static Rows shown(HWND dlg) {
    Rows out;
    const int count = secFilterRowCount(grid(dlg));
    for (int row = 1; row <= count; ++row) {
      const std::string access = cell(dlg, 1, row), spec = cell(dlg, 2, row);
      if (access.empty() && spec.empty()) continue;
      out.push_back({secFilterAccessValue(access), spec});
    }
    return out;
  }
  // Picks the member of that name in the outline browser, unfolding rows until it shows.
  static bool pickMember(HWND dlg, const char* dimension, const char* name) {
    if (!choose(dlg, IDC_DF_DIMENSIONS, dimension)) return false;
    HWND list = GetDlgItem(dlg, IDC_DF_MEMBERS);
    for (int pass = 0; pass < 4; ++pass) {
      const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
      for (LRESULT row = 0; row < count; ++row) {
        auto* m = reinterpret_cast<OutlineMember*>(SendMessageA(list, MLB_GETMEMBER, row, 0));
        if (m && m != reinterpret_cast<OutlineMember*>(-1) && m->name && std::string(m->name) == name) {
          SetFocus(list);
          SendMessageA(list, LB_SETCURSEL, row, 0);
          SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DF_MEMBERS, MLBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
          settle();
          return true;
        }
      }
      for (LRESULT row = count - 1; row >= 0; --row)
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DF_MEMBERS, MLBN_EXPAND), row);
      settle();
    }
    return false;
  }
  static void pickFunction(HWND dlg, const char* function) {
    SetFocus(GetDlgItem(dlg, IDC_DF_FUNCTIONS));
    choose(dlg, IDC_DF_FUNCTIONS, function);
  }

  // The filter as the server holds it; "(none)" as the only row's text when it is missing.
  Rows stored(const char* name) {
    Quiet quiet;
    Rows out;
    QORHCTX context = adminContext();
    uint8_t activeFlag = 0;
    uint16_t count = 0;
    SecFilterApi& api = secFilterApi();
    if (api.QorGetFilter(context, "Retail", "Brews", name, &activeFlag, &count) != 0) return {{0, "(none)"}};
    char* text = nullptr;
    uint16_t access = 0;
    while (api.QorGetFilterRow(context, &text, &access) == 0 && text) {
      out.push_back({access, text});
      lib().free(g_hApiInstance, text);
    }
    return out;
  }

  static std::string sec(int id) { return secFilterString(id); }
  static std::string boxes(const std::vector<qortest::SeenDialog>& seen) {
    std::string out;
    for (const auto& d : seen)
      if (d.messageBox) out += "[" + d.text + "]";
    return out;
  }

  AdmConnection* connection_ = nullptr;
  HMODULE quillane_ = nullptr;
  HINSTANCE savedLib_ = nullptr;
  SecFilterApi savedApi_ = {};
  QORMESSAGEFN previousHook_ = nullptr;
  std::vector<SecDialogState*> states_;
};

// A new filter of three rows: a member picked in the browser, a function put at the caret
// saved when the grid lost the focus and completed by typing, and a typed row of access
// none; verified, stored, and read back the same by the editor in its edit mode.
TEST_F(FilterEditor, ThreeRowsPickedInsertedAndTypedAreStoredAndReadBack) {
  SecDialogState* s = state(SEC_MODE_NEW_FILTER, "", true);
  qortest::DialogWatcher watcher;
  std::string verified;
  Rows seenRows;
  INT_PTR result = run(s, [&](HWND dlg) {
    SetDlgItemTextA(dlg, IDC_DF_NAME, "Eastern");
    put(dlg, 1, 1, sec(IDS_SEC_FILTER_READ));
    activate(dlg, 2, 1);
    ASSERT_TRUE(pickMember(dlg, "Market", "East"));
    EXPECT_EQ("\"East\"", cell(dlg, 2, 1)) << "no edit: the member is the whole cell";
    EXPECT_EQ(-1, SendDlgItemMessageA(dlg, IDC_DF_MEMBERS, LB_GETCURSEL, 0, 0)) << "the pick is cleared";

    put(dlg, 1, 2, sec(IDS_SEC_FILTER_WRITE));
    activate(dlg, 2, 2);
    type(dlg, ", \"Jan\"");
    secFilterGrid().setSelection(grid(dlg), 0, 0);
    pickFunction(dlg, "@IDESCENDANTS()");
    secFilterGrid().setSelection(grid(dlg), 14, 14);
    type(dlg, "\"Qtr2\"");

    put(dlg, 1, 3, sec(IDS_SEC_FILTER_NONE));
    activate(dlg, 2, 3);
    type(dlg, "@DESCENDANTS(Measures)");
    watcher.Then([&](const qortest::SeenDialog& box) {
      verified = box.caption + "|" + box.text;
      PostMessageA(box.hwnd, WM_COMMAND, IDOK, 0);
    });
    press(dlg, IDC_DF_VERIFY);
    seenRows = shown(dlg);
    press(dlg, IDOK);
  }, watcher);
  EXPECT_EQ(1, result);
  EXPECT_EQ(sec(IDS_SEC_FILTER_VERIFIED_CAPTION) + "|" + sec(IDS_SEC_FILTER_VERIFIED), verified);
  const Rows expected = {{0x0111, "\"East\""}, {0x0113, "@IDESCENDANTS(\"Qtr2\"), \"Jan\""}, {0, "@DESCENDANTS(Measures)"}};
  EXPECT_EQ(expected, seenRows);
  EXPECT_EQ(expected, stored("Eastern"));
  EXPECT_EQ(Strings{}, serverMessages());

  // Reopened: the same rows, the name shown and not editable, stored again unchanged.
  SecDialogState* again = state(SEC_MODE_EDIT_FILTER, "Eastern", false);
  qortest::DialogWatcher second;
  result = run(again, [&](HWND dlg) {
    EXPECT_EQ(expected, shown(dlg));
    EXPECT_EQ(sec(IDS_SEC_FILTER_NONE), cell(dlg, 1, 3));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_DF_NAME)));
    EXPECT_EQ("Eastern", admGetDlgText(dlg, IDC_DF_NAME));
    EXPECT_EQ(0, SendDlgItemMessageA(dlg, IDC_DF_DIMENSIONS, CB_GETCOUNT, 0, 0)) << "no outline loaded";
    EXPECT_EQ(0, SendDlgItemMessageA(dlg, IDC_DF_MEMBERS, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(22, SendDlgItemMessageA(dlg, IDC_DF_FUNCTIONS, CB_GETCOUNT, 0, 0));
    press(dlg, IDOK);
  }, second);
  EXPECT_EQ(1, result);
  EXPECT_EQ(expected, stored("Eastern"));
}

// Where picked texts go: only into an active member cell; at the remembered selection while
// the cell is edited, replacing exactly that part; the whole cell when it is not edited.
TEST_F(FilterEditor, PickedTextsGoToTheRememberedSelectionOfTheMemberCell) {
  SecDialogState* s = state(SEC_MODE_NEW_FILTER, "", true);
  qortest::DialogWatcher watcher;
  run(s, [&](HWND dlg) {
    put(dlg, 2, 1, "old");
    activate(dlg, 1, 1);
    pickFunction(dlg, "@CHILDREN()");
    EXPECT_EQ("old", cell(dlg, 2, 1)) << "the access cell is active: nothing inserted";
    EXPECT_EQ("", cell(dlg, 1, 1));

    activate(dlg, 2, 1);
    pickFunction(dlg, "@CHILDREN()");
    EXPECT_EQ("@CHILDREN()", cell(dlg, 2, 1)) << "not edited: the whole cell";

    activate(dlg, 2, 2);
    type(dlg, "\"East\", XYZ, \"West\"");
    secFilterGrid().setSelection(grid(dlg), 8, 11);
    ASSERT_TRUE(pickMember(dlg, "Year", "Qtr1"));
    EXPECT_EQ(8u, s->savedSelStart);
    EXPECT_EQ(11u, s->savedSelEnd);
    SetFocus(GetDlgItem(dlg, IDC_DF_VERIFY));
    EXPECT_EQ("\"East\", \"Qtr1\", \"West\"", cell(dlg, 2, 2)) << "the selected part replaced";
  }, watcher);
}

// The editor's own checks before any server call, in the order the rows come.
TEST_F(FilterEditor, RowChecksNameTheFirstFaultAndPlaceTheCell) {
  struct Case {
    const char* what;
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;  // access, member-set text
    int notice;
    std::pair<int, int> cell;  // the active cell afterwards; (0, 0): not looked at
  } cases[] = {
      {"no name", "", {{"R", "\"East\""}}, IDS_SEC_FILTER_NO_NAME, {0, 0}},
      {"members without access", "F", {{"R", "\"East\""}, {"", "\"West\""}}, IDS_SEC_FILTER_NO_ACCESS, {1, 2}},
      {"access without members", "F", {{"", ""}, {"", ""}, {"W", ""}}, IDS_SEC_FILTER_NO_MEMBERS, {2, 3}},
      {"no complete row", "F", {}, IDS_SEC_FILTER_NO_ROWS, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SecDialogState* s = state(SEC_MODE_NEW_FILTER, "", false);
    qortest::DialogWatcher watcher;
    std::pair<int, int> after;
    std::string focus;
    bool stillOpen = false;
    run(s, [&](HWND dlg) {
      SetDlgItemTextA(dlg, IDC_DF_NAME, c.name);
      int row = 1;
      for (const auto& r : c.rows) {
        const std::string access = r.first == "R" ? sec(IDS_SEC_FILTER_READ) : r.first == "W" ? sec(IDS_SEC_FILTER_WRITE) : "";
        put(dlg, 1, row, access);
        put(dlg, 2, row, r.second);
        ++row;
      }
      watcher.ThenPress(IDOK);
      press(dlg, IDOK);
      after = active(dlg);
      focus = GetFocus() == GetDlgItem(dlg, IDC_DF_NAME) ? "name" : GetFocus() == grid(dlg) ? "grid" : "other";
      stillOpen = IsWindowVisible(dlg) != FALSE;
    }, watcher);
    std::vector<qortest::SeenDialog> seen = watcher.Seen();
    EXPECT_EQ("[" + sec(c.notice) + "]", boxes(seen));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(c.notice == IDS_SEC_FILTER_NO_NAME ? "name" : "grid", focus);
    if (c.cell.first) {
      EXPECT_EQ(c.cell, after);
    }
    EXPECT_EQ(Rows({{0, "(none)"}}), stored("F"));
  }
}

// The server's verification: good rows pass with the success notice; each faulty row gets a
// message naming it, and nothing is stored.
TEST_F(FilterEditor, VerificationPassesGoodRowsAndNamesFaultyOnes) {
  struct Case {
    const char* what;
    std::string spec;
    bool good;
  } cases[] = {
      {"a quoted member", "\"East\"", true},
      {"plain names and a function", "Sales, @CHILDREN(Qtr1)", true},
      {"a generation by number", "@GENMBRS(Year, 3)", true},
      {"a double-byte name", std::string("\"") + kTokyo + "\"", true},
      {"a user attribute", "@UDA(Measures, Big)", true},
      {"an unknown member", "\"Nowhere\"", false},
      {"an unknown function", "@COUSINS(East)", false},
      {"a function short of an argument", "@GENMBRS(Year)", false},
      {"an unbalanced quote", "\"East", false},
      {"an unclosed function", "@CHILDREN(Qtr1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    serverMessages().clear();
    SecDialogState* s = state(SEC_MODE_NEW_FILTER, "", false);
    qortest::DialogWatcher watcher;
    run(s, [&](HWND dlg) {
      SetDlgItemTextA(dlg, IDC_DF_NAME, "V");
      put(dlg, 1, 1, sec(IDS_SEC_FILTER_READ));
      put(dlg, 2, 1, "\"West\"");
      put(dlg, 1, 2, sec(IDS_SEC_FILTER_WRITE));
      put(dlg, 2, 2, c.spec);
      watcher.ThenPress(IDOK);
      press(dlg, IDC_DF_VERIFY);
      if (!c.good) press(dlg, IDOK);
    }, watcher);
    const std::string shownBoxes = boxes(watcher.Seen());
    if (c.good) {
      EXPECT_EQ("[" + sec(IDS_SEC_FILTER_VERIFIED) + "]", shownBoxes);
      EXPECT_EQ(Strings{}, serverMessages());
    } else {
      EXPECT_EQ("", shownBoxes) << "no success notice";
      ASSERT_EQ(2u, serverMessages().size()) << "verified, then verified again by OK";
      // "2 行目: ...": the server names the row in the console's language.
      EXPECT_EQ(0u, serverMessages()[0].find("2 \x8d" "s\x96\xda")) << serverMessages()[0];
      EXPECT_EQ(Rows({{0, "(none)"}}), stored("V"));
    }
  }
}

// A row the server refuses in the store sequence leaves the filter as it was: a new filter is
// not created, an existing one keeps its old rows; the editor stays open.
TEST_F(FilterEditor, ARowRefusedInTheStoreLeavesTheFilterAsItWas) {
  struct Case {
    const char* what;
    uint32_t mode;
    const char* name;
    Rows before;
  } cases[] = {
      {"a new filter", SEC_MODE_NEW_FILTER, "Fresh", {{0, "(none)"}}},
      {"an existing filter", SEC_MODE_EDIT_FILTER, "EastOnly", {{0x0111, "\"East\""}, {0x0113, "@CHILDREN(Qtr1)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_realSetRow = savedApi_.QorSetFilterRow;
    g_rowsSent = 0;
    secFilterApi().QorSetFilterRow = SwapSecondRow;
    SecDialogState* s = state(c.mode, c.mode == SEC_MODE_EDIT_FILTER ? c.name : "", false);
    qortest::DialogWatcher watcher;
    bool stillOpen = false;
    INT_PTR result = run(s, [&](HWND dlg) {
      SetDlgItemTextA(dlg, IDC_DF_NAME, c.name);
      put(dlg, 1, 1, sec(IDS_SEC_FILTER_READ));
      put(dlg, 2, 1, "\"West\"");
      put(dlg, 1, 2, sec(IDS_SEC_FILTER_WRITE));
      put(dlg, 2, 2, "\"Jan\"");
      press(dlg, IDOK);
      stillOpen = IsWindowVisible(dlg) != FALSE;
    }, watcher);
    secFilterApi() = savedApi_;
    EXPECT_EQ(2, result);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(c.before, stored(c.name));
  }
}

// A store whose closing call fails is no success: the editor stays open.
TEST_F(FilterEditor, AFailedCloseOfTheStoreKeepsTheEditorOpen) {
  g_realSetRow = savedApi_.QorSetFilterRow;
  secFilterApi().QorSetFilterRow = RefuseClose;
  SecDialogState* s = state(SEC_MODE_NEW_FILTER, "", false);
  qortest::DialogWatcher watcher;
  bool stillOpen = false;
  INT_PTR result = run(s, [&](HWND dlg) {
    SetDlgItemTextA(dlg, IDC_DF_NAME, "Closed");
    put(dlg, 1, 1, sec(IDS_SEC_FILTER_READ));
    put(dlg, 2, 1, "\"West\"");
    press(dlg, IDOK);
    stillOpen = IsWindowVisible(dlg) != FALSE;
  }, watcher);
  secFilterApi() = savedApi_;
  EXPECT_EQ(2, result);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Rows({{0, "(none)"}}), stored("Closed"));
}

// A row's copy that cannot be made stops the verification or the store with the
// out-of-memory message; nothing reaches the server's store.
TEST_F(FilterEditor, ARowThatCannotBeCopiedStopsWithTheOutOfMemoryMessage) {
  struct Case {
    const char* what;
    uint32_t failing;  // the allocation that fails, counted from the press of OK
  } cases[] = {
      {"the verification's first copy", 1},
      {"the store's second copy", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SecDialogState* s = state(SEC_MODE_NEW_FILTER, "", false);
    qortest::DialogWatcher watcher;
    bool stillOpen = false;
    INT_PTR result = run(s, [&](HWND dlg) {
      SetDlgItemTextA(dlg, IDC_DF_NAME, "Mem");
      put(dlg, 1, 1, sec(IDS_SEC_FILTER_READ));
      put(dlg, 2, 1, "\"West\"");
      put(dlg, 1, 2, sec(IDS_SEC_FILTER_WRITE));
      put(dlg, 2, 2, "\"Jan\"");
      watcher.ThenPress(IDOK);
      SetFocus(GetDlgItem(dlg, IDOK));
      memTestFailAllocation(c.failing);
      SendMessageA(dlg, WM_COMMAND, IDOK, 0);
      memTestFailAllocation(0);
      settle();
      stillOpen = IsWindowVisible(dlg) != FALSE;
    }, watcher);
    EXPECT_EQ(2, result);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ("[" + message(IDS_OUT_OF_MEMORY) + "]", boxes(watcher.Seen()));
    EXPECT_EQ(Rows({{0, "(none)"}}), stored("Mem"));
  }
}

// A filter of 60 rows gets room for all of them; an edit of its last row is stored with all
// the others. An access the editor does not offer is shown as none and stored as 0.
TEST_F(FilterEditor, EveryRowOfALargeFilterIsKeptAndOtherAccessesBecomeNone) {
  Rows before = stored("Big");
  ASSERT_EQ(60u, before.size());
  SecDialogState* s = state(SEC_MODE_EDIT_FILTER, "Big", false);
  qortest::DialogWatcher watcher;
  INT_PTR result = run(s, [&](HWND dlg) {
    EXPECT_EQ(70, secFilterRowCount(grid(dlg)));
    EXPECT_EQ(before, shown(dlg));
    put(dlg, 2, 60, "@IDESCENDANTS(Qtr2)");
    press(dlg, IDOK);
  }, watcher);
  EXPECT_EQ(1, result);
  before[59].text = "@IDESCENDANTS(Qtr2)";
  EXPECT_EQ(before, stored("Big"));

  SecDialogState* legacy = state(SEC_MODE_EDIT_FILTER, "Legacy", false);
  qortest::DialogWatcher second;
  result = run(legacy, [&](HWND dlg) {
    EXPECT_EQ(sec(IDS_SEC_FILTER_NONE), cell(dlg, 1, 1));
    press(dlg, IDOK);
  }, second);
  EXPECT_EQ(1, result);
  EXPECT_EQ(Rows({{0, "\"Sales\""}}), stored("Legacy"));
}

// Delete row takes the active row out and moves the rows below up.
TEST_F(FilterEditor, DeleteRowMovesTheRowsBelowUp) {
  SecDialogState* s = state(SEC_MODE_EDIT_FILTER, "EastOnly", false);
  qortest::DialogWatcher watcher;
  run(s, [&](HWND dlg) {
    activate(dlg, 2, 1);
    press(dlg, IDC_DF_DELETEROW);
    EXPECT_EQ(Rows({{0x0113, "@CHILDREN(Qtr1)"}}), shown(dlg));
  }, watcher);
}

// The picture of the screenshot scene: the Year dimension unfolded in the browser, a few
// rows, and the member functions' list open.
TEST_F(FilterEditor, ThePictureShowsTheBrowserAndTheFunctionList) {
  char dir[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QOR_SHOT_DIR", dir, sizeof dir);
  SecDialogState* s = state(SEC_MODE_EDIT_FILTER, "EastOnly", true);
  qortest::DialogWatcher watcher;
  run(s, [&](HWND dlg) {
    choose(dlg, IDC_DF_DIMENSIONS, "Year");
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DF_MEMBERS, MLBN_EXPAND), 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DF_MEMBERS, MLBN_EXPAND), 1);
    settle();
    EXPECT_GE(SendDlgItemMessageA(dlg, IDC_DF_MEMBERS, LB_GETCOUNT, 0, 0), 5);
    put(dlg, 1, 3, sec(IDS_SEC_FILTER_READ));
    put(dlg, 2, 3, std::string("\"") + kTokyo + "\", @IDESCENDANTS(Qtr2)");
    HWND functions = GetDlgItem(dlg, IDC_DF_FUNCTIONS);
    SetForegroundWindow(dlg);
    SetFocus(functions);
    SendMessageA(functions, CB_SHOWDROPDOWN, TRUE, 0);
    UpdateWindow(dlg);
    qortest::PumpMessages(300);
    EXPECT_TRUE(SendMessageA(functions, CB_GETDROPPEDSTATE, 0, 0));
    if (n > 0 && n < sizeof dir) {
      EXPECT_TRUE(qortest::SaveWindowBitmap(dlg, (std::string(dir) + "\\filtereditor.bmp").c_str()));
    }
    SendMessageA(functions, CB_SHOWDROPDOWN, FALSE, 0);
  }, watcher);
}

}  // namespace
