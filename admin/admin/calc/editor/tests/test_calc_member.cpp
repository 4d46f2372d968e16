// The calc editor's member pane under Wine: a script editor's outline loaded with command 310
// from a seeded server (with its linked currency outline), pasting members as the calc
// language needs them, the member search with its questions, and the alias choice in both
// modes, driven through the pane's real controls.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <cstdlib>
#include <string>

#include "calc_store_fixture.h"
#include "calc_test_outline.h"
#include "clb_editor.h"
#include "console_harness.h"
#include "out_load_win.h"
#include "out_model.h"
#include "out_verify_win.h"
#include "qormbrn.h"
#include "tormaveld_ids.h"

namespace {

using namespace objtest;
using qortest::DialogWatcher;
using qortest::SeenDialog;

const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
db Retail Interim
db Retail Plain
currency Retail Brews Interim
outline Retail Brews Brews
  aliastable Long
  dim Measures accounts
  .Sales a0=Revenue a1="Gross Sales"
  .Takings
  dim Market standard
  ."Seto Shi"
  .2024
  .Jan-Feb
  .default
  .\x93\x8c\x8b\x9e
  dim Year time
  .Qtr1
  ..Jan
  ..Feb
  .Qtr2
  ..Apr
end
outline Retail Interim Interim
  dim CurType currencytype
  .Actual
end
outline Retail Plain Plain
  dim Period time
  .Q1
end
function Retail @ALPHAFN @SUM(x)
loadstate Retail Brews 0
server BETA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
function Retail @BETAFN 1
)";

std::string calcString(int id) {
  HMODULE lib = LoadLibraryA("tormaveld.dll");
  char text[300] = "";
  LoadStringA(lib, id, text, sizeof text);
  FreeLibrary(lib);
  return text;
}

// The console's outline choice as the user makes it: a server database's outline, fetched to
// a temporary file, or a cancel.
struct Choice {
  static std::string database;
  static int status;
  static int select(void*, HWND, char* path, int* temporary, int* onServer, ObjectSelection* preset) {
    if (status) return status;
    strcpy(preset->server, "ALPHA");
    strcpy(preset->application, "Retail");
    strcpy(preset->database, database.c_str());
    strcpy(preset->object, database.c_str());
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    GetTempFileNameA(dir, "clb", 0, path);
    HMODULE m = LoadLibraryA("QORAPIN.dll");
    auto get =
        reinterpret_cast<decltype(&::QorGetObject)>(reinterpret_cast<void*>(GetProcAddress(m, "QorGetObject")));
    if (get(admGetServerContext("ALPHA"), 1, "Retail", database.c_str(), database.c_str(), path, 0) != 0) return 6;
    *temporary = *onServer = 1;
    return 0;
  }
};
std::string Choice::database;
int Choice::status = 0;

OutlineMember* findMember(OutlineMember* first, const std::string& name) {
  for (OutlineMember* m = first; m; m = m->nextSibling) {
    if (m->name && name == m->name) return m;
    if (OutlineMember* below = findMember(m->firstChild, name)) return below;
  }
  return nullptr;
}

std::string nameOf(const OutlineMember* m) { return m && m->name ? m->name : "(none)"; }

// The outline editor as the formula editor's owner sees it: its drawing child holds the document.
LRESULT CALLBACK outlineStandIn(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, msg, wp, lp); }

class CalcMemberPane : public CalcOnStore {
 protected:
  const char* fixture() const override { return kFixture; }
  void SetUp() override {
    CalcOnStore::SetUp();
    // The real member-list control, where the harness only records the call.
    HMODULE lib = LoadLibraryA("QORMBRN.DLL");
    auto init = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(lib, "mlbInitialize")));
    ASSERT_TRUE(init && init());
    saved_ = g_outSelectOutlineFile;
    g_outSelectOutlineFile = Choice::select;
    Choice::database = "Brews";
    Choice::status = 0;
  }
  void TearDown() override {
    if (IsWindow(editor_)) {
      SendMessageA(clbEditControl(editor_), EM_SETMODIFY, FALSE, 0);
      SetWindowLongPtrA(editor_, ADM_WL_FLAGS, 0);
      SendMessageA(editor_, WM_CLOSE, 0, 0);
    }
    qortest::PumpMessages();
    g_outSelectOutlineFile = saved_;
    CalcOnStore::TearDown();
  }

  void openScript(const char* text) {
    auto* r = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
    memset(r, 0, sizeof *r);
    r->kind = ADM_KIND_CALC;
    ASSERT_EQ(0, clbOpenEditor(g_hwndMDIClient, r, &editor_));
    edit_ = clbEditControl(editor_);
    pane_ = GetDlgItem(editor_, CLB_ID_MEMBERS);
    SetWindowTextA(edit_, text);
    SendMessageA(edit_, EM_SETSEL, 0, 0);
    qortest::PumpMessages();
  }
  ClbEditorState* state() const { return clbEditorState(editor_); }
  HWND control(int id) const { return GetDlgItem(pane_, id); }

  // Command 310 from the editor's menu, its posted fill run.
  void loadOutline() {
    SendMessageA(editor_, WM_COMMAND, CLB_CMD_OUTLINE, 0);
    qortest::PumpMessages();
  }

  std::vector<std::string> dimensions() const {
    std::vector<std::string> out;
    HWND list = control(101);
    int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[128] = "";
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }

  // The user's choice of a dimension in list 101, then Expand All.
  void chooseDimension(const char* name) {
    HWND list = control(101);
    LRESULT row = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    ASSERT_NE(row, LB_ERR) << name;
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    qortest::SendCommand(pane_, 101, LBN_SELCHANGE, list);
    qortest::PumpMessages();
    qortest::SendCommand(pane_, 104, BN_CLICKED, control(104));
    qortest::PumpMessages();
  }

  // A click on the member's row of the member list, beside its expansion mark.
  void clickMember(const char* name) {
    HWND list = control(102);
    OutlineMember* m = findMember(state()->outlineRoot, name);
    ASSERT_TRUE(m) << name;
    LRESULT row = SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(m));
    ASSERT_NE(row, LB_ERR) << name;
    RECT r = {};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - 4, (r.top + r.bottom) / 2));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(r.right - 4, (r.top + r.bottom) / 2));
    qortest::PumpMessages();
  }

  std::string selectedMember() const {
    HWND list = control(102);
    LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR) return "(none)";
    return nameOf(reinterpret_cast<OutlineMember*>(SendMessageA(list, MLB_GETMEMBER, static_cast<WPARAM>(row), 0)));
  }

  void setAliases(bool on, const char* table) {
    HWND combo = control(106);
    CheckDlgButton(pane_, 105, on ? BST_CHECKED : BST_UNCHECKED);
    qortest::SendCommand(pane_, 105, BN_CLICKED, control(105));
    if (table) {
      LRESULT row = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(table));
      ASSERT_NE(row, CB_ERR) << table;
      SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
      qortest::SendCommand(pane_, 106, CBN_SELCHANGE, combo);
    }
    qortest::PumpMessages();
  }

  std::string text() const { return qortest::GetText(edit_); }

  OutSelectOutlineFileFn saved_ = nullptr;
  DialogWatcher watcher_;
  HWND editor_ = nullptr, edit_ = nullptr, pane_ = nullptr;
};

TEST_F(CalcMemberPane, LoadingAnOutlineReplacesTheLastWithItsCurrencyOutline) {
  logInTo("ALPHA");
  openScript("");
  // Before any load the pane is empty and its search does nothing.
  EXPECT_EQ(0, SendMessageA(control(101), LB_GETCOUNT, 0, 0));
  FINDREPLACEA idle = {};
  clbFindMember(pane_, &idle);
  const size_t before = outPoolBytesInUse();

  loadOutline();
  ASSERT_TRUE(state()->outlineRoot);
  EXPECT_EQ((std::vector<std::string>{"Measures", "Market", "Year"}), dimensions());
  EXPECT_EQ(0, SendMessageA(control(101), LB_GETCURSEL, 0, 0));
  // The first dimension's row, collapsed.
  EXPECT_EQ(1, SendMessageA(control(102), LB_GETCOUNT, 0, 0));
  EXPECT_EQ("Measures", nameOf(reinterpret_cast<OutlineMember*>(SendMessageA(control(102), MLB_GETMEMBER, 0, 0))));
  EXPECT_EQ("CurType", nameOf(state()->currencyRoot ? state()->currencyRoot->firstChild : nullptr));
  EXPECT_EQ(2u, state()->aliasTableCount);
  const size_t loaded = outPoolBytesInUse();
  EXPECT_GT(loaded, before);

  // A second load frees the first outline and its currency outline.
  loadOutline();
  EXPECT_EQ(loaded, outPoolBytesInUse());
  EXPECT_TRUE(state()->currencyRoot);

  // A cancelled choice keeps what is loaded.
  OutlineMember* first = state()->outlineRoot;
  Choice::status = 1;
  loadOutline();
  EXPECT_EQ(first, state()->outlineRoot);
  EXPECT_EQ(loaded, outPoolBytesInUse());
  EXPECT_EQ(3, SendMessageA(control(101), LB_GETCOUNT, 0, 0));

  // No linked currency database: the currency root stays empty.
  Choice::status = 0;
  Choice::database = "Plain";
  loadOutline();
  EXPECT_EQ((std::vector<std::string>{"Period"}), dimensions());
  EXPECT_EQ(nullptr, state()->currencyRoot);
  EXPECT_EQ(nullptr, state()->currencyDocument);

  // Closing the editor frees the last one.
  SendMessageA(editor_, WM_CLOSE, 0, 0);
  qortest::PumpMessages();
  EXPECT_FALSE(IsWindow(editor_));
  EXPECT_EQ(before, outPoolBytesInUse());
}

TEST_F(CalcMemberPane, ClickedMembersArePastedQuotedAsTheLanguageNeeds) {
  logInTo("ALPHA");
  openScript("");
  loadOutline();
  const struct {
    const char* dimension;
    const char* member;
    bool aliases;
    const char* table;
    const char* pasted;
  } cases[] = {
      {"Measures", "Sales", false, nullptr, "Sales"},
      {"Market", "Seto Shi", false, nullptr, "\"Seto Shi\""},
      {"Market", "2024", false, nullptr, "\"2024\""},
      {"Market", "Jan-Feb", false, nullptr, "\"Jan-Feb\""},
      {"Market", "default", false, nullptr, "\"default\""},
      {"Market", "\x93\x8c\x8b\x9e", false, nullptr, "\"\x93\x8c\x8b\x9e\""},
      // With aliases shown: the alias of the chosen table where the member has one.
      {"Measures", "Sales", true, "Default", "Revenue"},
      {"Measures", "Sales", true, "Long", "\"Gross Sales\""},
      {"Measures", "Takings", true, "Long", "Takings"},
      {"Measures", "Sales", false, nullptr, "Sales"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    setAliases(c.aliases, c.table);
    EXPECT_EQ(IsWindowEnabled(control(106)) != FALSE, c.aliases);
    chooseDimension(c.dimension);
    SetWindowTextA(edit_, "x = ;");
    SendMessageA(edit_, EM_SETSEL, 4, 4);
    clickMember(c.member);
    EXPECT_EQ(std::string("x = ") + c.pasted + ";", text());
    // The row is let go, the caret is back in the script, and the paste cannot be undone.
    EXPECT_EQ(LB_ERR, SendMessageA(control(102), LB_GETCURSEL, 0, 0));
    EXPECT_EQ(edit_, GetFocus());
    EXPECT_FALSE(SendMessageA(edit_, EM_CANUNDO, 0, 0));
  }
}

TEST_F(CalcMemberPane, MemberSearchStepsThroughTheDimensionAndAsksAtItsEnd) {
  logInTo("ALPHA");
  openScript("unchanged");
  loadOutline();
  chooseDimension("Market");
  watcher_.Then([](const SeenDialog&) {});  // the search dialog stays open
  qortest::SendCommand(pane_, 103, BN_CLICKED, control(103));
  qortest::PumpMessages();
  HWND dialog = static_cast<HWND>(state()->memberFindDialog);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(IsWindowEnabled(g_hwndFrame));
  EXPECT_FALSE(IsWindowEnabled(pane_));
  auto findNext = [&](const char* what) {
    SetDlgItemTextA(dialog, edt1, what);
    qortest::ClickButton(dialog, IDOK);
    qortest::PumpMessages();
  };
  // Each search goes on after the member found last, the dimension's own row first; a found
  // member is shown, never pasted.
  for (const char* expected : {"Market", "Seto Shi", "Jan-Feb", "default"}) {
    findNext("e");
    EXPECT_EQ(expected, selectedMember());
    EXPECT_EQ(expected, nameOf(state()->lastFoundMember));
  }
  EXPECT_EQ("unchanged", text());
  // The end of the dimension offers to start again from its top.
  size_t seen = watcher_.Seen().size();
  watcher_.ThenPress(IDYES);
  findNext("e");
  ASSERT_EQ(seen + 1, watcher_.Seen().size());
  EXPECT_EQ(calcString(CLB_IDS_MEMBERNOTFOUND), watcher_.Seen().back().text);
  EXPECT_EQ(calcString(CLB_IDS_FINDCAPTION), watcher_.Seen().back().caption);
  EXPECT_EQ("Market", selectedMember());
  // Nothing matches: the question, then the message that there is none.
  watcher_.ThenPress(IDYES);
  watcher_.ThenPress(IDOK);
  findNext("Kokura");
  auto all = watcher_.Seen();
  ASSERT_EQ(seen + 3, all.size());
  EXPECT_EQ(calcString(CLB_IDS_MEMBERNOTFOUND), all[seen + 1].text);
  EXPECT_EQ(calcString(CLB_IDS_MEMBERNONE), all[seen + 2].text);
  // No: nothing more is asked and the last match stays.
  watcher_.ThenPress(IDNO);
  findNext("Kokura");
  EXPECT_EQ(seen + 4, watcher_.Seen().size());
  // Members of other dimensions are not searched.
  watcher_.ThenPress(IDYES);
  watcher_.ThenPress(IDOK);
  findNext("Sales");
  EXPECT_EQ(calcString(CLB_IDS_MEMBERNONE), watcher_.Seen().back().text);
  qortest::ClickButton(dialog, IDCANCEL);
  qortest::PumpMessages();
  EXPECT_EQ(nullptr, state()->memberFindDialog);
  EXPECT_TRUE(IsWindowEnabled(g_hwndFrame));
  EXPECT_TRUE(IsWindowEnabled(pane_));
  EXPECT_EQ("unchanged", text());
}

// A formula editor's pane works on the outline editor's own document: the alias table chosen
// in the pane is the one the outline editor shows.
TEST_F(CalcMemberPane, FormulaModeShowsAndSetsTheOutlineEditorsAliasTable) {
  CalcOutline outline(calcFixtureOutline());
  OutlineDocument* doc = outNewOutlineDocument();
  ASSERT_TRUE(doc);
  doc->aliasTables.names[1] = outStrDup("Long");
  doc->aliasTables.count = 2;
  doc->aliasTables.listTable = 0;
  doc->root = outline.root;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = outlineStandIn;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.lpszClassName = "ClbOutlineStandIn";
  RegisterClassA(&wc);
  HWND outlineWindow = CreateWindowA("ClbOutlineStandIn", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                     wc.hInstance, nullptr);
  HWND draw = CreateWindowA("ClbOutlineStandIn", "", WS_CHILD, 0, 0, 10, 10, outlineWindow,
                            reinterpret_cast<HMENU>(OUT_DRAW_WINDOW_ID), wc.hInstance, nullptr);
  SetWindowLongPtrA(draw, 0, reinterpret_cast<LONG_PTR>(doc));

  FormulaEditRequest request = {};
  request.memberName = "Takings";
  request.formula = "";
  ASSERT_EQ(0, clbOpenFormulaEditor(outlineWindow, outlineWindow, &request, &editor_));
  edit_ = clbEditControl(editor_);
  pane_ = GetDlgItem(editor_, CLB_ID_MEMBERS);
  qortest::PumpMessages();
  EXPECT_EQ(outline.root, state()->outlineRoot);
  // Names as the outline editor shows them: Year by its alias in the Default table.
  EXPECT_EQ((std::vector<std::string>{"Time", "Measures", "Market", "Scenario", "CurrencyType"}), dimensions());
  // The outline editor's table is selected and the check box follows it.
  EXPECT_EQ(0, SendMessageA(control(106), CB_GETCURSEL, 0, 0));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(pane_, 105));
  setAliases(true, "Long");
  EXPECT_EQ(1, doc->aliasTables.listTable);
  chooseDimension("Measures");
  SendMessageA(edit_, EM_SETSEL, 0, 0);
  clickMember("Sales");
  EXPECT_EQ("Revenue", text());
  setAliases(false, nullptr);
  EXPECT_EQ(-1, doc->aliasTables.listTable);

  DestroyWindow(editor_);
  qortest::PumpMessages();
  // The outline editor's tree is its own: the editor leaves it.
  EXPECT_STREQ("Outline", outline.root->name);
  DestroyWindow(outlineWindow);
  doc->root = nullptr;
  outFreeOutlineDocument(doc);
}

// ---- the server's functions in the paste-function dialog ----------------------------------

// The rows of a list box of the dialog.
std::vector<std::string> rows(HWND list) {
  std::vector<std::string> out;
  int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[200] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

// Category 15 asks first whether to go on when the editor's database is not loaded on the
// editor's own server, whichever server was logged in to last.
TEST_F(CalcMemberPane, ServerFunctionsWaitForTheLoadedQuestionOfTheEditorsServer) {
  logInTo("ALPHA");
  logInTo("BETA");
  openScript("");
  state()->server = memStrDup("ALPHA", __FILE__, __LINE__);
  state()->application = memStrDup("Retail", __FILE__, __LINE__);
  state()->database = memStrDup("Brews", __FILE__, __LINE__);
  const struct {
    int answer;  // 0: no question expected
    std::vector<std::string> functions;
  } steps[] = {
      {IDNO, {}},
      {IDNO, {}},  // asked again while the list is empty
      {IDYES, {"@ALPHAFN"}},
      {0, {"@ALPHAFN"}},  // kept for the editor's life
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.answer);
    int categories = 0;
    std::vector<std::string> listed;
    size_t before = watcher_.Seen().size();
    watcher_.Then([&](const SeenDialog& d) {
      HWND list = GetDlgItem(d.hwnd, 101);
      categories = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(categories - 1), 0);
      SendMessageA(d.hwnd, WM_COMMAND, MAKEWPARAM(101, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      listed = rows(GetDlgItem(d.hwnd, 102));
      // The dialog on the server's functions, for the calcfind scene.
      const char* shots = getenv("QOR_SHOT_DIR");
      if (shots && !listed.empty()) {
        qortest::PumpMessages(300);
        qortest::SaveWindowBitmap(d.hwnd, (std::string(shots) + "\\calc-template-udf.bmp").c_str());
      }
      SendMessageA(d.hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    if (step.answer) watcher_.ThenPress(step.answer);
    SendMessageA(editor_, WM_COMMAND, CLB_CMD_PASTEFUNCTION, 0);
    qortest::PumpMessages();
    EXPECT_EQ(16, categories);
    EXPECT_EQ(step.functions, listed);
    auto seen = watcher_.Seen();
    ASSERT_EQ(before + (step.answer ? 2 : 1), seen.size());
    if (step.answer) {
      EXPECT_TRUE(seen.back().messageBox);
      EXPECT_EQ(calcString(CLB_IDS_NOTLOADED), seen.back().text);
    }
  }
}

}  // namespace
