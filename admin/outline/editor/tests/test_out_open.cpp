// The outline editor's windows under Wine: the opener over its open table (a server object's
// file, a local file, none, an empty or unreadable file, no memory, no resource library, no
// window), the messages other editors send it, closing and opening again, the in-place
// rename box and the undo item.
#include <string.h>

#include <string>
#include <vector>

#include "objects_fixture.h"
#include "otl_describe.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_savedims.h"
#include "out_search.h"
#include "out_store_editor.h"
#include "out_verify_win.h"
#include "resources/wembrick_ids.h"

namespace {

using namespace objtest;

const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
)";

std::string wembrickText(int id) {
  static HMODULE lib = LoadLibraryA(resourcePath("wembrick.DLL").c_str());
  char text[300] = "";
  LoadStringA(lib, id, text, sizeof text);
  return text;
}

enum FileKind { kNoFile, kEmpty, kOutline, kGarbage };

class OutlineOpen : public ConsoleOnStore {
 protected:
  const char *fixture() const override { return kStore; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    outOpenApi() = outOpenDefaults();
    outEntryApi() = outEntryDefaults();
    outUseRecordingEditorHooks();
    dir_ = root_ + "client\\";
  }
  void TearDown() override {
    outOpenApi() = outOpenDefaults();
    ConsoleOnStore::TearDown();
  }

  // A file of the kind; the outline: Year (Q1, Q2), Market (East, West).
  std::string makeFile(FileKind kind) {
    std::string path = dir_ + "Brews.otl";
    DeleteFileA(path.c_str());
    if (kind == kNoFile) return "";
    if (kind == kOutline) {
      OutlineDocument *doc = nullptr;
      std::string error;
      EXPECT_TRUE(otlDescribeOutline({"dim Year time", ".Q1", ".Q2", "dim Market standard", ".East", ".West"}, "Brews",
                                     &doc, &error))
          << error;
      EXPECT_EQ(0, outWriteOutlineFile(doc, doc->root, path.c_str()));
      otlFreeDescribed(doc);
      return path;
    }
    FILE *f = fopen(path.c_str(), "wb");
    if (kind == kGarbage) fputs("not an outline at all, just a line of text\r\n", f);
    fclose(f);
    return path;
  }

  static AdmObjectRecord *record(const std::string &path, unsigned onServer = 1) {
    auto *r = static_cast<AdmObjectRecord *>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
    memset(r, 0, sizeof *r);
    r->kind = ADM_KIND_OUTLINE;
    r->onServer = onServer;
    strcpy(r->server, onServer ? "ALPHA" : "");
    strcpy(r->application, "Retail");
    strcpy(r->database, "Brews");
    strcpy(r->object, "Brews");
    if (!path.empty()) {
      r->fileName = static_cast<char *>(memAlloc(path.size() + 1, __FILE__, __LINE__));
      strcpy(r->fileName, path.c_str());
    }
    return r;
  }

  HWND open(const std::string &path, int *code, unsigned onServer = 1) {
    HWND w = nullptr;
    *code = outOpenEditor(g_hwndMDIClient, record(path, onServer), &w);
    settle();
    return w;
  }

  static OutlineDocument *doc(HWND editor) { return outGetEditorDocument(editor); }
  static HWND draw(HWND editor) { return GetDlgItem(editor, OUT_DRAW_WINDOW_ID); }

  static void close(HWND editor) {
    PostMessageA(editor, WM_CLOSE, 0, 0);
    settle();
  }

  static std::vector<std::string> shownNames(OutlineDocument *d) {
    std::vector<std::string> names;
    for (OutlineMember *m = d->root; m; m = outNextVisibleMember(m, 1)) names.push_back(m->name ? m->name : "");
    return names;
  }

  std::string dir_;
};

// Every way an open ends: the code, whether the window stays, change tracking, the message.
TEST_F(OutlineOpen, OpenTableOverFilesAndFailures) {
  struct Case {
    const char *name;
    FileKind file;
    int (*readBody)(OutlineDocument *, const char *, int);
    int code;
    bool stays;
    uint32_t tracking;
    int message;
  } cases[] = {
      {"no file", kNoFile, nullptr, 0, true, 0, 0},
      {"zero-length file", kEmpty, nullptr, 0, true, 0, 0},
      {"outline file", kOutline, nullptr, 0, true, 1, 0},
      {"unreadable file", kGarbage, nullptr, -1, false, 0, 215},
      {"no memory", kOutline, [](OutlineDocument *, const char *, int) { return 2; }, 2, false, 0, 311},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    outOpenApi() = outOpenDefaults();
    if (c.readBody) outOpenApi().readBody = c.readBody;
    qortest::DialogWatcher watcher;
    int code = -2;
    HWND editor = open(makeFile(c.file), &code);
    ASSERT_TRUE(editor);
    if (c.code >= 0) EXPECT_EQ(c.code, code);
    else EXPECT_NE(0, code);
    EXPECT_EQ(c.stays, IsWindow(editor) != 0);
    std::vector<qortest::SeenDialog> seen = watcher.Seen();
    if (c.message) {
      ASSERT_EQ(1u, seen.size());
      EXPECT_EQ(wembrickText(c.message), seen[0].text);
    } else {
      EXPECT_TRUE(seen.empty());
    }
    if (!c.stays) {
      EXPECT_EQ(0, outOpenEditorCount());
      continue;
    }
    OutlineDocument *d = doc(editor);
    ASSERT_TRUE(d);
    EXPECT_EQ(c.tracking, d->changeTracking);
    EXPECT_EQ(wembrickText(251) + "Brews", d->root->name);
    EXPECT_NE(std::string::npos, qortest::GetText(editor).find("Brews"));
    EXPECT_EQ(0u, qortest::GetText(editor).find(wembrickText(247)));
    if (c.file == kOutline) {
      std::vector<std::string> names = shownNames(d);
      EXPECT_EQ(3u, names.size()) << "the root and two collapsed dimensions";
      EXPECT_EQ(d->editor->rowCount, (int)names.size());
    } else {
      EXPECT_EQ(nullptr, d->root->firstChild);
    }
    EXPECT_EQ(1, outOpenEditorCount());
    close(editor);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(0, outOpenEditorCount());
  }
}

TEST_F(OutlineOpen, RefusesWithoutResourceLibraryOrWindow) {
  int code = 0;
  outOpenApi().resourceLibrary = "nosuchlib.DLL";
  EXPECT_EQ(nullptr, open(makeFile(kOutline), &code));
  EXPECT_EQ(9, code);
  outOpenApi() = outOpenDefaults();
  outOpenApi().createChild = [](const char *, const char *, AdmObjectRecord *, LPARAM, BOOL, int, int, int, int) {
    return HWND(nullptr);
  };
  EXPECT_EQ(nullptr, open(makeFile(kOutline), &code));
  EXPECT_EQ(10, code);
  outOpenApi() = outOpenDefaults();
  outOpenApi().newDocument = []() { return static_cast<OutlineDocument *>(nullptr); };
  EXPECT_EQ(nullptr, open("", &code));
  EXPECT_EQ(8, code);
  EXPECT_EQ(0, outOpenEditorCount());
}

// Closing every editor and opening again: the classes are still there, the library is loaded
// anew, and the editor's hooks serve only while an editor is open.
TEST_F(OutlineOpen, ReopensAfterEveryEditorClosed) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    int code = -1;
    HWND first = open(makeFile(kOutline), &code);
    ASSERT_EQ(0, code);
    HWND second = open("", &code, 0);
    ASSERT_EQ(0, code);
    EXPECT_EQ(2, outOpenEditorCount());
    EXPECT_NE(outEditorHooks().messageBox, nullptr);
    outClearRecordedCalls();
    outSetModified(first, 0);
    outEditorHooks().setModified(doc(first), OUT_MODIFIED_STRUCTURE);
    EXPECT_EQ(0u, outRecordedCallCount()) << "the editor's own hooks are in place";
    EXPECT_EQ((uint32_t)OUT_MODIFIED_STRUCTURE, outGetModified(first));
    outSetModified(first, 0);
    close(first);
    close(second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(0, outOpenEditorCount());
    outEditorHooks().setModified(nullptr, 1);
    EXPECT_EQ(1u, outRecordedCallCount()) << "the recording stand-in is back";
    outClearRecordedCalls();
  }
}

// A formula editor that answers the question before the outline closes.
LRESULT g_queryAnswer = 0;
int g_queries = 0;
LRESULT CALLBACK FormulaEditorProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == OUTM_QUERYCLOSE) {
    ++g_queries;
    return g_queryAnswer;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}
HWND makeFormulaEditor() {
  static ATOM atom = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FormulaEditorProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "qorTestFormulaEditor";
    return RegisterClassA(&wc);
  }();
  (void)atom;
  return CreateWindowA("qorTestFormulaEditor", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                       GetModuleHandleA(nullptr), nullptr);
}

TEST_F(OutlineOpen, FormulaEditorMessagesAndCloseQuestion) {
  int code = -1;
  HWND editor = open(makeFile(kOutline), &code);
  ASSERT_EQ(0, code);
  OutlineDocument *d = doc(editor);
  OutlineMember *q1 = d->root->firstChild->firstChild;
  ASSERT_STREQ("Q1", q1->name);
  HWND formula = makeFormulaEditor();
  q1->formulaEditor = formula;

  // 1795: the text becomes the formula, the outline is modified; without text it is cleared.
  char *text = static_cast<char *>(memAlloc(16, __FILE__, __LINE__));
  strcpy(text, "Q2 * 2;");
  SendMessageA(editor, OUTM_FORMULAAPPLIED, reinterpret_cast<WPARAM>(formula), reinterpret_cast<LPARAM>(text));
  ASSERT_TRUE(q1->formula);
  EXPECT_STREQ("Q2 * 2;", q1->formula);
  EXPECT_EQ(q1->formula, outGetEditedFormula(editor, formula));
  EXPECT_EQ(nullptr, outGetEditedFormula(editor, editor));
  EXPECT_EQ((uint32_t)OUT_MODIFIED_PROPERTY, outGetModified(editor));
  SendMessageA(editor, OUTM_FORMULAAPPLIED, reinterpret_cast<WPARAM>(formula), 0);
  EXPECT_EQ(nullptr, q1->formula);
  text = static_cast<char *>(memAlloc(8, __FILE__, __LINE__));
  strcpy(text, " \r\n\t");
  q1->formula = outStrDup("old;");
  SendMessageA(editor, OUTM_FORMULAAPPLIED, reinterpret_cast<WPARAM>(formula), reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(nullptr, q1->formula);
  outSetModified(editor, 0);

  // 1794: a non-zero answer keeps the outline open, zero lets it close.
  g_queryAnswer = 1;
  close(editor);
  EXPECT_TRUE(IsWindow(editor));
  EXPECT_EQ(1, g_queries);

  // 1793: the member forgets its editor, so the next close asks nobody.
  SendMessageA(editor, OUTM_FORMULACLOSED, reinterpret_cast<WPARAM>(formula), 0);
  EXPECT_EQ(nullptr, q1->formulaEditor);
  close(editor);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(1, g_queries);

  q1 = nullptr;
  HWND again = open(makeFile(kOutline), &code);
  doc(again)->root->firstChild->firstChild->formulaEditor = formula;
  g_queryAnswer = 0;
  close(again);
  EXPECT_FALSE(IsWindow(again));
  EXPECT_EQ(2, g_queries);
  DestroyWindow(formula);
}

// 1796: the selection's member combination in a buffer the caller frees; a combination longer
// than the fixed size comes whole.
TEST_F(OutlineOpen, CombinationOfTheSelection) {
  std::vector<std::string> lines = {"dim Year time", ".Q1", ".Q2", "dim Market standard"};
  std::string longName(70, 'M');
  for (int i = 0; i < 600; ++i) lines.push_back("." + longName + std::to_string(1000 + i));
  OutlineDocument *built = nullptr;
  std::string error;
  ASSERT_TRUE(otlDescribeOutline(lines, "Brews", &built, &error)) << error;
  std::string path = dir_ + "Wide.otl";
  ASSERT_EQ(0, outWriteOutlineFile(built, built->root, path.c_str()));
  otlFreeDescribed(built);
  int code = -1;
  HWND editor = open(path, &code);
  ASSERT_EQ(0, code);
  OutlineDocument *d = doc(editor);
  OutlineMember *year = d->root->firstChild, *market = year->nextSibling;
  outAddToSelection(d, year->firstChild->nextSibling);
  outAddToSelection(d, market->firstChild);
  auto *text = reinterpret_cast<char *>(SendMessageA(editor, OUTM_GETCOMBINATION, 0, 0));
  ASSERT_TRUE(text);
  EXPECT_EQ("Q2->" + longName + "1000", std::string(text));
  memFree(text, __FILE__, __LINE__);

  std::string expected;
  outClearSelection(d);
  for (OutlineMember *m = market->firstChild; m; m = m->nextSibling) {
    outAddToSelection(d, m);
    expected += (expected.empty() ? "" : ",") + std::string(m->name);
  }
  ASSERT_GT(expected.size(), (size_t)OUT_COMBINATION_BUFFER);
  text = reinterpret_cast<char *>(SendMessageA(editor, OUTM_GETCOMBINATION, 0, 0));
  ASSERT_TRUE(text);
  EXPECT_EQ(expected, std::string(text));
  memFree(text, __FILE__, __LINE__);
  close(editor);
}

// 1547: the generated currency outline replaces the tree and keeps the case flag it is sent.
TEST_F(OutlineOpen, CurrencyOutlineTakesItsCaseFlag) {
  for (int flag = 0; flag < 2; ++flag) {
    SCOPED_TRACE(flag);
    int code = -1;
    HWND editor = open("", &code, 0);
    ASSERT_EQ(0, code);
    OutlineMember *root = outNewMember(1);
    outSetText(&root->name, "Currency");
    OutlineMember *dim = outNewMember(2);
    outSetText(&dim->name, "CurType");
    outAddFirstChild(root, dim);
    SendMessageA(editor, OUTM_CURRENCYOUTLINE, flag, reinterpret_cast<LPARAM>(root));
    OutlineDocument *d = doc(editor);
    EXPECT_EQ(root, d->root);
    EXPECT_EQ(1u, d->outlineType);
    EXPECT_EQ((uint32_t)flag, d->caseSensitive);
    UINT state = GetMenuState(static_cast<HMENU>(d->menu), OUT_CMD_CASE_SENSITIVE, MF_BYCOMMAND);
    EXPECT_EQ(flag ? (UINT)MF_CHECKED : 0u, state & MF_CHECKED);
    std::string title = qortest::GetText(editor), tail = wembrickText(248);
    ASSERT_GE(title.size(), tail.size());
    EXPECT_EQ(tail, title.substr(title.size() - tail.size()));
    EXPECT_EQ(2, d->editor->rowCount);
    close(editor);
  }
}

// The rename box is the only window the console's message loop hands over unfiltered; Enter
// and Esc in it end the rename.
TEST_F(OutlineOpen, InPlaceEditBox) {
  int code = -1;
  HWND editor = open(makeFile(kOutline), &code);
  ASSERT_EQ(0, code);
  OutlineDocument *d = doc(editor);
  HWND box = d->editor->editBox;
  ASSERT_TRUE(box);
  EXPECT_TRUE(outIsInPlaceEdit(box));
  EXPECT_FALSE(outIsInPlaceEdit(draw(editor)));
  EXPECT_FALSE(outIsInPlaceEdit(editor));
  EXPECT_FALSE(outIsInPlaceEdit(nullptr));
  HWND other = CreateWindowA("edit", "", WS_CHILD, 0, 0, 10, 10, editor, nullptr, GetModuleHandleA(nullptr), nullptr);
  EXPECT_FALSE(outIsInPlaceEdit(other)) << "an edit control of another parent";
  DestroyWindow(other);
  for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
    d->editMode = 3;
    ShowWindow(box, SW_SHOW);
    SendMessageA(box, WM_CHAR, key, 0);
    settle();
    EXPECT_EQ(0u, d->editMode);
    EXPECT_FALSE(IsWindowVisible(box));
  }
  // A close while the box is open ends the rename first.
  d->editMode = 3;
  ShowWindow(box, SW_SHOW);
  close(editor);
  EXPECT_FALSE(IsWindow(editor));
}

// The console's message loop hands the rename box its keys before any accelerator: Enter,
// which opens a member's properties in the outline, ends the rename instead, and the arrows
// move the caret.
TEST_F(OutlineOpen, RenameBoxKeysPassTheAccelerators) {
  int code = -1;
  HWND editor = open(makeFile(kOutline), &code);
  ASSERT_EQ(0, code);
  OutlineDocument *d = doc(editor);
  HWND box = d->editor->editBox;
  ASSERT_TRUE(box);
  d->editMode = 3;
  SetWindowTextA(box, "Year");
  ShowWindow(box, SW_SHOW);
  SetFocus(box);
  HACCEL saved = g_hAccel;
  g_hAccel = LoadAcceleratorsA(static_cast<HINSTANCE>(d->resourceLibrary), "OUTLINEACCELERATORS");
  ASSERT_TRUE(g_hAccel);
  auto key = [&](WPARAM vk) {
    MSG m = {box, WM_KEYDOWN, vk, static_cast<LPARAM>(1 | (MapVirtualKeyA(static_cast<UINT>(vk), 0) << 16)), 0, {0, 0}};
    EXPECT_TRUE(app_.PreTranslateMessage(&m));
    settle();
  };
  SendMessageA(box, EM_SETSEL, 4, 4);
  key(VK_LEFT);
  DWORD from = 0, to = 0;
  SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(3u, from) << "the left arrow moved the caret in the box";
  {
    qortest::DialogWatcher watcher;
    key(VK_RETURN);
    EXPECT_TRUE(watcher.Seen().empty()) << "no properties sheet opened";
  }
  EXPECT_EQ(0u, d->editMode) << "Enter ended the rename";
  g_hAccel = saved;
  close(editor);
}

// The undo item follows the undo record: greyed when there is nothing to undo, named after
// the last operation, greyed again once a restructure has taken the change log.
TEST_F(OutlineOpen, UndoItemFollowsTheUndoRecord) {
  int code = -1;
  HWND editor = open(makeFile(kOutline), &code);
  ASSERT_EQ(0, code);
  OutlineDocument *d = doc(editor);
  HMENU menu = static_cast<HMENU>(d->menu);
  auto greyed = [&] { return (GetMenuState(menu, OUT_CMD_UNDO, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  auto itemText = [&] {
    char text[200] = "";
    GetMenuStringA(menu, OUT_CMD_UNDO, text, sizeof text, MF_BYCOMMAND);
    return std::string(text);
  };
  EXPECT_TRUE(greyed());
  OutlineMember *market = d->root->firstChild->nextSibling;
  outAddToSelection(d, market);
  {
    qortest::DialogWatcher watcher;
    EXPECT_EQ(0, outDeleteSelection(d));
  }
  EXPECT_EQ(nullptr, d->root->firstChild->nextSibling);
  EXPECT_FALSE(greyed());
  EXPECT_EQ(wembrickText(outUndoMenuString(OUT_UNDO_DELETE)), itemText());
  EXPECT_NE(0u, outGetModified(editor));

  // Undo from the menu, as the frame hands the command to the active child.
  SendMessageA(editor, WM_COMMAND, OUT_CMD_UNDO, 0);
  settle();
  ASSERT_TRUE(d->root->firstChild->nextSibling);
  EXPECT_STREQ("Market", d->root->firstChild->nextSibling->name);
  EXPECT_EQ(3, d->editor->rowCount);

  outAddToSelection(d, d->root->firstChild->nextSibling);
  {
    qortest::DialogWatcher watcher;
    EXPECT_EQ(0, outDeleteSelection(d));
  }
  EXPECT_FALSE(greyed());
  outFreeEditorChangeLog(editor);
  EXPECT_TRUE(greyed());
  EXPECT_EQ(0u, d->changeCount);
  outSetModified(editor, 0);
  close(editor);
}

}  // namespace

namespace {

using namespace objtest;

const char kSaveStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
outline Retail Brews Brews
  dim Year time dense
  .Q1
  .Q2
  dim Market standard sparse
  .East
  .West
  dim Scenario standard sparse
  .Actual
  .Budget
end
datastatus Retail Brews 1
)";

// The save road as a user drives it: the outline opened from the server browser, a dimension
// added, one renamed and one deleted, File > Save, the restructure and dimension dialogs
// answered; the server then holds the outline, the option and the change log.
class OutlineSaveRoad : public outtest::OutlineOnStore {
 protected:
  const char *fixture() const override { return kSaveStore; }

  // File > Save with answers for the dialogs that come; what was seen, one line each.
  std::vector<std::string> save(HWND editor, const std::vector<int> &answers) {
    SendMessageA(g_hwndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(editor), 0);
    qortest::DialogWatcher watcher;
    for (int a : answers) watcher.ThenPress(a);
    // The progress dialog of the restructure runs on; message boxes nobody answered close.
    for (int i = 0; i < 4; ++i)
      watcher.Then([](const qortest::SeenDialog &seen) {
        if (seen.messageBox) qortest::ClickButton(seen.hwnd, IDCANCEL);
      });
    SendMessageA(g_hwndFrame, WM_COMMAND, 7, 0);
    settle();
    std::vector<std::string> seen;
    for (const qortest::SeenDialog &s : watcher.Seen()) seen.push_back(s.messageBox ? "box " + s.text : s.caption);
    return seen;
  }

  static std::string lastRestructure(uint16_t *option) {
    using Fn = QORSTS(QORAPI *)(uint16_t *, char *, uint32_t, uint32_t *);
    auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void *>(GetProcAddress(LoadLibraryA("QORAPIN.dll"), "QorTestLastRestructure")));
    if (!fn) return "(no test call)";
    static char log[8192];
    uint32_t needed = 0;
    log[0] = 0;
    fn(option, log, sizeof log, &needed);
    return log;
  }
};

OutlineMember *topMember(OutlineDocument *doc, const char *name) {
  for (OutlineMember *m = doc->root->firstChild; m; m = m->nextSibling)
    if (strcmp(m->name, name) == 0) return m;
  return nullptr;
}

TEST_F(OutlineSaveRoad, SaveFromTheMenuRestructuresWithDataMembers) {
  HWND editor = openFromBrowser();
  ASSERT_TRUE(editor) << "the browser opened the outline";
  OutlineDocument *doc = outGetEditorDocument(editor);
  ASSERT_TRUE(doc);
  EXPECT_EQ(1u, doc->changeTracking);
  uint32_t openedStamp = doc->header.timeStamp;

  // Product added after Scenario with a first member, Market renamed Region, Scenario deleted.
  OutlineMember *scenario = topMember(doc, "Scenario");
  ASSERT_TRUE(scenario);
  OutlineMember *product = outNewMember(2);
  outSetText(&product->name, "Product");
  outInsertAfter(scenario, product);
  outLogAddMember(doc, product, doc->root, scenario);
  OutlineMember *yuzu = outNewMember(3);
  outSetText(&yuzu->name, "Yuzu");
  outAddFirstChild(product, yuzu);
  outLogAddMember(doc, yuzu, product, nullptr);
  OutlineMember *market = topMember(doc, "Market");
  outSetText(&market->name, "Region");
  outLogRenameMember(doc, market, "Market");
  outAddToSelection(doc, scenario);
  ASSERT_EQ(0, outDeleteSelection(doc));
  outSetModified(editor, OUT_MODIFIED_STRUCTURE);
  EXPECT_EQ(1u, outCountAddedDimensions(doc));
  EXPECT_EQ(1u, outCountDeletedDimensions(doc));

  std::vector<std::string> seen = save(editor, {IDOK, IDOK, IDOK});
  // "OUT_RESTRUCTURE", then "OUT_DIMADDDELETE" for the added and for the deleted dimension.
  ASSERT_GE(seen.size(), 3u) << ::testing::PrintToString(seen);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]) << "the added and the deleted dimension each have their caption";
  uint16_t option = 0;
  std::string log = lastRestructure(&option);
  EXPECT_EQ(1, option) << "keep all data";
  // Each dimension record names its data member last: the dimension itself, as chosen.
  EXPECT_EQ("1 1 0|Product||Scenario|Product\n"
            "1 2 0|Yuzu|Product||\n"
            "4 1 0|Region|Market\n"
            "2 1 0|Scenario|Scenario\n",
            log);
  EXPECT_EQ(0u, outGetModified(editor));
  EXPECT_EQ(0u, doc->changeCount) << "the applied log is gone";
  EXPECT_TRUE(GetMenuState(static_cast<HMENU>(doc->menu), OUT_CMD_UNDO, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_NE(openedStamp, doc->header.timeStamp) << "the header came back from the server";

  // A second save does not find the server's outline changed behind it.
  outSetModified(editor, OUT_MODIFIED_PROPERTY);
  seen = save(editor, {});
  for (const std::string &s : seen) EXPECT_EQ(std::string::npos, s.find(wembrickText(173))) << s;
  EXPECT_EQ(0u, outGetModified(editor));
}


// Replace All logs one rename per member it changed, a formula replacement too (old and new
// name equal); the server's restructure takes the log as it is.
TEST_F(OutlineSaveRoad, ReplaceAllRenamesReachTheRestructure) {
  HWND editor = openFromBrowser();
  ASSERT_TRUE(editor) << "the browser opened the outline";
  OutlineDocument *doc = outGetEditorDocument(editor);
  ASSERT_TRUE(doc);
  OutlineMember *market = topMember(doc, "Market");
  ASSERT_TRUE(market && market->firstChild);
  ASSERT_EQ(0, outSetText(&market->firstChild->formula, "West * 2;"));

  outUseRecordingSearchHooks();
  OutlineSearchState state;
  outInitSearchState(&state, doc, GetDlgItem(editor, 102));
  state.searchNames = 1;
  state.searchAliases = 0;
  EXPECT_EQ(2u, outReplaceAll(&state, "Q", "Qtr", OUT_FR_MATCHCASE));
  outInitSearchState(&state, doc, GetDlgItem(editor, 102));
  state.searchNames = 0;
  state.searchFormulas = 1;
  EXPECT_EQ(1u, outReplaceAll(&state, "* 2", "* 3", OUT_FR_MATCHCASE));
  outSetModified(editor, OUT_MODIFIED_STRUCTURE);

  std::vector<std::string> seen = save(editor, {IDOK});
  ASSERT_GE(seen.size(), 1u);
  uint16_t option = 0;
  const std::string log = lastRestructure(&option);
  EXPECT_EQ(1, option);
  for (const char *rename : {"|Qtr1|Q1\n", "|Qtr2|Q2\n", "|East|East\n"})
    EXPECT_NE(std::string::npos, log.find(rename)) << rename << " in\n" << log;
  size_t lines = 0;
  for (size_t at = 0; (at = log.find('\n', at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(3u, lines) << log;
  EXPECT_EQ(0u, outGetModified(editor)) << "the restructure took the log";
  EXPECT_EQ(0u, doc->changeCount);
}

}  // namespace
