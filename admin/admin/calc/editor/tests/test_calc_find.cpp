// Find and Replace of the calc editor under Wine: the modeless common dialogs driven through
// their buttons, the questions at the end of the text, Replace's button state, and Replace All.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <fstream>
#include <string>

#include "adm_entry.h"
#include "clb_editor.h"
#include "console_harness.h"
#include "tormaveld_ids.h"

namespace {

using qortest::DialogWatcher;
using qortest::SeenDialog;

std::string calcString(int id) {
  HMODULE lib = LoadLibraryA("tormaveld.dll");
  char text[300] = "";
  LoadStringA(lib, id, text, sizeof text);
  FreeLibrary(lib);
  return text;
}

// A click is posted to the dialog: it and what it opens run as the messages are pumped.
void click(HWND dialog, int id) {
  qortest::ClickButton(dialog, id);
  qortest::PumpMessages();
}

class CalcFind : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run_.started); }
  void TearDown() override {
    if (IsWindow(editor_)) {
      SendMessageA(clbEditControl(editor_), EM_SETMODIFY, FALSE, 0);
      SetWindowLongPtrA(editor_, ADM_WL_FLAGS, 0);
      SendMessageA(editor_, WM_CLOSE, 0, 0);
    }
    qortest::PumpMessages();
  }

  // A new script editor holding text, the selection at [from, to).
  void openWith(const std::string& text, int from, int to) {
    auto* r = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
    memset(r, 0, sizeof *r);
    r->kind = ADM_KIND_CALC;
    ASSERT_EQ(0, clbOpenEditor(g_hwndMDIClient, r, &editor_));
    edit_ = clbEditControl(editor_);
    SetWindowTextA(edit_, text.c_str());
    SendMessageA(edit_, EM_SETSEL, from, to);
  }

  // Opens Find (28) or Replace (29) and fills in the search text; the dialog stays open.
  HWND openDialog(int command, const char* search, const char* replacement = nullptr, bool matchCase = false) {
    watcher_.Then([](const SeenDialog&) {});
    SendMessageA(editor_, WM_COMMAND, command, 0);
    // The watcher takes the dialog from a timer: a box the test counts next must not be
    // counted with it.
    EXPECT_TRUE(qortest::WaitFor([this] { return watcher_.Pending() == 0; }));
    qortest::PumpMessages();
    HWND dialog = static_cast<HWND>(clbEditorState(editor_)->findDialog);
    EXPECT_TRUE(dialog);
    if (!dialog) return nullptr;
    SetDlgItemTextA(dialog, edt1, search);
    if (replacement) SetDlgItemTextA(dialog, edt2, replacement);
    CheckDlgButton(dialog, chx2, matchCase ? BST_CHECKED : BST_UNCHECKED);
    qortest::PumpMessages();
    return dialog;
  }

  std::string text() const { return qortest::GetText(edit_); }
  std::string selected() const {
    DWORD from = 0, to = 0;
    SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    int n = GetWindowTextLengthW(edit_);
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(edit_, &w[0], n + 1);
    w.resize(static_cast<size_t>(n));
    std::wstring part = w.substr(from, to - from);
    char out[256] = "";
    WideCharToMultiByte(932, 0, part.c_str(), static_cast<int>(part.size()), out, sizeof out - 1, nullptr, nullptr);
    return out;
  }
  DWORD selStart() const {
    DWORD from = 0;
    SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), 0);
    return from;
  }

  ConsoleRun run_;
  DialogWatcher watcher_;
  HWND editor_ = nullptr;
  HWND edit_ = nullptr;
};

// The search and replacement texts hold 127 bytes: a paste of that many is taken whole, a
// longer one (Ctrl+V or the Paste message) is refused whole, the text left as it was, with the
// message that names the limit; nothing is cut to fit.
TEST_F(CalcFind, ALongerPasteIsRefusedWithTheLimitNotCut) {
  openWith("abc", 0, 0);
  std::string refusal = calcString(CLB_IDS_FINDTOOLONG);
  ASSERT_NE(std::string::npos, refusal.find("%u"));
  refusal.replace(refusal.find("%u"), 2, "127");
  struct Row {
    int command, edit;
    size_t length;
    qortest::TextRoad road;
    bool taken;
  } rows[] = {
      {CLB_CMD_FIND, edt1, 127, qortest::TextRoad::CtrlV, true},
      {CLB_CMD_FIND, edt1, 128, qortest::TextRoad::CtrlV, false},
      {CLB_CMD_FIND, edt1, 300, qortest::TextRoad::PasteMessage, false},
      {CLB_CMD_REPLACE, edt1, 128, qortest::TextRoad::PasteMessage, false},
      {CLB_CMD_REPLACE, edt2, 128, qortest::TextRoad::CtrlV, false},
      {CLB_CMD_REPLACE, edt2, 127, qortest::TextRoad::PasteMessage, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.command << " edit " << row.edit << ", " << row.length << " bytes by "
                                    << qortest::TextRoadName(row.road));
    HWND dialog = openDialog(row.command, "ab", row.command == CLB_CMD_REPLACE ? "ab" : nullptr);
    ASSERT_TRUE(dialog);
    HWND edit = GetDlgItem(dialog, row.edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    const size_t before = watcher_.Seen().size();
    if (!row.taken) watcher_.ThenPress(IDOK);
    const std::string pasted(row.length, 'x');
    qortest::EnterText(edit, pasted, row.road);
    qortest::PumpMessages();
    EXPECT_EQ(row.taken ? pasted : "ab", qortest::GetText(edit));
    auto seen = watcher_.Seen();
    ASSERT_EQ(before + (row.taken ? 0 : 1), seen.size());
    if (!row.taken) {
      EXPECT_EQ(refusal, seen.back().text);
    }
    if (row.taken && row.edit == edt1) {
      watcher_.ThenPress(IDOK);  // not found
      click(dialog, IDOK);
      EXPECT_EQ(pasted, clbEditorState(editor_)->findText) << "the search took the whole text";
    }
    click(dialog, IDCANCEL);
    qortest::PumpMessages();
  }
}

TEST_F(CalcFind, FindNextStepsThroughMatchesAndAsksAtTheEnd) {
  openWith("Sales = SALES * 2; sales;", 0, 0);
  HWND dialog = openDialog(CLB_CMD_FIND, "sales");
  ASSERT_TRUE(dialog);
  // The console and the editor wait while the dialog is open.
  EXPECT_FALSE(IsWindowEnabled(g_hwndFrame));
  EXPECT_FALSE(IsWindowEnabled(editor_));
  const DWORD expected[] = {0, 8, 19};
  for (DWORD at : expected) {
    click(dialog, IDOK);
    EXPECT_EQ(selStart(), at);
  }
  // Past the last match: message 210, and Yes goes on from the top.
  watcher_.ThenPress(IDYES);
  click(dialog, IDOK);
  auto seen = watcher_.Seen();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.back().text, calcString(CLB_IDS_FINDFROMTOP));
  EXPECT_EQ(seen.back().caption, calcString(CLB_IDS_FINDCAPTION));
  EXPECT_EQ(selStart(), 0u);
  // Match case: only the last one.
  CheckDlgButton(dialog, chx2, BST_CHECKED);
  click(dialog, IDOK);
  EXPECT_EQ(selStart(), 19u);
  // Searching up from the first character's match asks 211; No leaves the selection.
  CheckDlgButton(dialog, rad1, BST_CHECKED);
  CheckDlgButton(dialog, rad2, BST_UNCHECKED);
  CheckDlgButton(dialog, chx2, BST_UNCHECKED);
  SendMessageA(edit_, EM_SETSEL, 8, 13);
  click(dialog, IDOK);
  EXPECT_EQ(selStart(), 0u);  // the very first character, searching up
  watcher_.ThenPress(IDNO);
  click(dialog, IDOK);
  EXPECT_EQ(watcher_.Seen().back().text, calcString(CLB_IDS_FINDFROMEND));
  EXPECT_EQ(selStart(), 0u);
  click(dialog, IDCANCEL);
  qortest::PumpMessages();
  EXPECT_TRUE(IsWindowEnabled(g_hwndFrame));
  EXPECT_TRUE(IsWindowEnabled(editor_));
  EXPECT_EQ(nullptr, clbEditorState(editor_)->findDialog);
}

TEST_F(CalcFind, NotFoundAfterTheQuestionSaysSoAndDoubleByteTextIsSteppedWhole) {
  // The trail byte of "ア" is "A": it is never found inside the character.
  openWith("\x83\x41 A", 0, 0);
  HWND dialog = openDialog(CLB_CMD_FIND, "A", nullptr, true);
  ASSERT_TRUE(dialog);
  click(dialog, IDOK);
  EXPECT_EQ(selected(), "A");
  SendMessageA(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(text(), "\x83\x41 x");
  watcher_.ThenPress(IDYES);
  watcher_.ThenPress(IDOK);
  click(dialog, IDOK);
  auto seen = watcher_.Seen();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.back().text, calcString(CLB_IDS_FINDNONE));
  EXPECT_EQ(clbEditorState(editor_)->found, 0u);
  click(dialog, IDCANCEL);
}

TEST_F(CalcFind, ReplaceFollowsTheLastSearchAndCannotBeUndone) {
  openWith("a = b; a = c;", 0, 0);
  HWND dialog = openDialog(CLB_CMD_REPLACE, "a", "total");
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, psh1)));
  click(dialog, IDOK);
  qortest::PumpMessages();
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, psh1)));
  click(dialog, psh1);  // replaces the match and finds the next
  qortest::PumpMessages();
  EXPECT_EQ(text(), "total = b; a = c;");
  EXPECT_EQ(selStart(), 11u);
  EXPECT_FALSE(SendMessageA(edit_, EM_CANUNDO, 0, 0));
  // A failed search disables Replace again.
  SetDlgItemTextA(dialog, edt1, "zzz");
  watcher_.ThenPress(IDNO);
  click(dialog, IDOK);
  qortest::PumpMessages();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, psh1)));
  // An emptied search text disables every search button.
  SetDlgItemTextA(dialog, edt1, "");
  qortest::PumpMessages();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, psh2)));
  click(dialog, IDCANCEL);
}

TEST_F(CalcFind, ReplaceAllEndsWhereItBegan) {
  const struct {
    const char* name;
    int caret;
    int answer;  // 0: no question expected
    const char* result;
  } cases[] = {
      {"from the top: no question", 0, 0, "aa aa aa"},
      {"from the middle, Yes: each once", 2, IDYES, "aa aa aa"},
      {"from the middle, No: below only", 2, IDNO, "a aa aa"},
      {"from the end, Yes", 5, IDYES, "aa aa aa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openWith("a a a", c.caret, c.caret);
    HWND dialog = openDialog(CLB_CMD_REPLACE, "a", "aa");
    ASSERT_TRUE(dialog);
    size_t before = watcher_.Seen().size();
    if (c.answer) watcher_.ThenPress(c.answer);
    click(dialog, psh2);
    qortest::PumpMessages();
    EXPECT_EQ(text(), c.result);
    EXPECT_EQ(watcher_.Seen().size(), before + (c.answer ? 1 : 0));
    EXPECT_FALSE(SendMessageA(edit_, EM_CANUNDO, 0, 0));
    click(dialog, IDCANCEL);
    TearDown();
  }
}

// ---- the paste-function dialog ------------------------------------------------------------

using CalcPasteFunction = CalcFind;

// Picks the row with that text in list id of the dialog, as a click does.
void pick(HWND dialog, int id, const char* text) {
  HWND list = GetDlgItem(dialog, id);
  LRESULT row = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  ASSERT_NE(row, LB_ERR) << text;
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

TEST_F(CalcPasteFunction, PastesTheTemplateWithOrWithoutArguments) {
  const struct {
    const char* category;
    const char* name;
    bool check;
    const char* shown;
    bool argumentsOffered;
    const char* pasted;
  } cases[] = {
      {"Math", "@SUM", false, "@SUM (expList)", true, "@SUM ()"},
      {"Math", "@SUM", true, "@SUM (expList)", true, "@SUM (expList)"},
      {"Control Flow", "ENDFIX", true, "ENDFIX ", false, "ENDFIX "},
      {"Operators", "<>", true, "<> ", false, "<> "},
      {"Conditionals", "IF", false, "IF (condition) commands ENDIF;", false, "IF (condition) commands ENDIF;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openWith("x = ;", 4, 4);
    int categories = 0;
    std::string first, shown;
    bool offered = false;
    watcher_.Then([&](const SeenDialog& d) {
      HWND dialog = d.hwnd;
      categories = static_cast<int>(SendDlgItemMessageA(dialog, 101, LB_GETCOUNT, 0, 0));
      first = qortest::GetText(GetDlgItem(dialog, 103));
      pick(dialog, 101, c.category);
      pick(dialog, 102, c.name);
      shown = qortest::GetText(GetDlgItem(dialog, 103));
      offered = IsWindowEnabled(GetDlgItem(dialog, 104)) != FALSE;
      CheckDlgButton(dialog, 104, c.check ? BST_CHECKED : BST_UNCHECKED);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(editor_, WM_COMMAND, CLB_CMD_PASTEFUNCTION, 0);
    qortest::PumpMessages();
    EXPECT_EQ(categories, 15);  // a script editor: keys 0 to 14
    EXPECT_EQ(first, "ARRAY arrayVariableName[dimName] = {constList};");
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(offered, c.argumentsOffered);
    EXPECT_EQ(text(), std::string("x = ") + c.pasted + ";");
    EXPECT_FALSE(SendMessageA(edit_, EM_CANUNDO, 0, 0));
    TearDown();
  }
}

}  // namespace
