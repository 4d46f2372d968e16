// The outline update under Wine: command 302 on a real editor over the embedded server's
// scan, its dialog's checks and questions, what the editor keeps on failure and success, and
// the window of unknown members with its copy into the outline.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "dat_model.h"
#include "objects_fixture.h"
#include "out_dimbuild_win.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_store_editor.h"
#include "out_testgen.h"
#include "out_walk.h"
#include "out_win_test.h"
#include "resources/wembrick_ids.h"

namespace {

using namespace objtest;

const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
)";

int g_ruleContext;
std::string g_rulesPath, g_dataPath;
int g_logins;

void writeText(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

std::string readText(const std::string &path) {
  std::vector<uint8_t> b = readFileBytes(path);
  return std::string(b.begin(), b.end());
}

bool exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Parent-child rules on Product, written as the rules editor saves them.
void writeRules(const std::string &path) {
  DatEditorState *s = datNewEditorState(&g_ruleContext);
  s->delimiter = ',';
  datAddFields(s, 2);
  for (uint32_t i = 0; i < 2; ++i) {
    DatField *f = datFieldAt(s, i + 1);
    f->buildType = i == 0 ? 8 : 9;
    f->buildDimension = datStrDup("Product");
  }
  ASSERT_EQ(0, datWriteRulesModel(s, path.c_str()));
  datFreeEditorState(s);
}

// The console's choosers stand in by a client file each.
int chooseFile(const std::string &path, char *server, char *fileName, uint32_t *type, uint32_t fileType) {
  server[0] = 0;
  lstrcpynA(fileName, path.c_str(), 256);
  *type = fileType;
  return 0;
}
int chooseData(HWND, HWND, char *server, char *, char *, char *name, uint32_t *type) {
  return chooseFile(g_dataPath, server, name, type, QOR_OBJ_TXT);
}
int chooseRules(HWND, HWND, char *server, char *, char *, char *name, uint32_t *type) {
  return chooseFile(g_rulesPath, server, name, type, QOR_OBJ_RULES);
}
int cancelLogin(HWND, DatSqlLogin *, uint32_t, int) {
  ++g_logins;
  return IDCANCEL;
}

std::string children(const OutlineMember *m) {
  std::string s;
  for (const OutlineMember *c = m ? m->firstChild : nullptr; c; c = c->nextSibling) s += std::string(c->name) + " ";
  return s;
}

std::string logText(OutlineDocument *doc) {
  std::string s;
  for (OutlineChange *c = doc->changeHead; c; c = c->next) s += std::to_string(c->kind) + ":" + (c->names[0] ? c->names[0] : "") + " ";
  return s;
}

class OutlineUpdate : public ConsoleOnStore {
 protected:
  const char *fixture() const override { return kStore; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    if (HasFatalFailure()) return;
    outOpenApi() = outOpenDefaults();
    outEntryApi() = outEntryDefaults();
    outUpdateApi() = outUpdateDefaults();
    outUpdateApi().selectDataFile = chooseData;
    outUpdateApi().selectRulesFile = chooseRules;
    g_rulesPath = root_ + "client\\build.rul";
    g_dataPath = root_ + "client\\build.txt";
    errorPath_ = root_ + "client\\dimbuild.err";
    writeRules(g_rulesPath);
    writeText(g_dataPath, "TEA,K3107\r\nProduct,JCE\r\nNowhere,A\r\nNowhere,B\r\n");
    outtest::openBrewsEditor(&editor_, &doc_, &draw_);
    if (HasFatalFailure()) return;
    OutlineMember *product = addTestMember(doc_->root, "Product");
    addTestMember(product, "TEA");
    addTestMember(addTestMember(doc_->root, "Market"), "East");
    doc_->changeTracking = 1;
    outLogRenameMember(doc_, product->firstChild, "CHA");  // an earlier rename
    outRefreshDrawWindow(draw_);
    settle();
  }
  void TearDown() override {
    if (IsWindow(editor_)) {
      outSetModified(editor_, 0);
      SendMessageA(editor_, WM_CLOSE, 0, 0);
      settle();
    }
    outUpdateApi() = outUpdateDefaults();
    lib().failCall("scan:damage", 0);
    ConsoleOnStore::TearDown();
  }
  OutlineMember *find(const char *name) { return outFindMemberByName(doc_->root, name, 0); }
  // Fills the dialog (rules and data chosen, SQL when asked, the error file) and presses OK;
  // then runs extra answers for the questions that follow.
  void answerDialog(qortest::DialogWatcher &w, bool rules, bool data, bool sql, const std::string &errorFile) {
    w.Then([=](const qortest::SeenDialog &d) {
      auto press = [&](int id) { SendMessageA(d.hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
      if (rules) press(OUT_UPD_FIND_RULES);
      if (data) press(OUT_UPD_FIND_DATA);
      if (sql) {
        CheckRadioButton(d.hwnd, OUT_UPD_SQL, OUT_UPD_DATA_FILE, OUT_UPD_SQL);
        press(OUT_UPD_SQL);
        sqlGreyed_ = !IsWindowEnabled(GetDlgItem(d.hwnd, OUT_UPD_FIND_DATA)) &&
                     !IsWindowEnabled(GetDlgItem(d.hwnd, OUT_UPD_DATA_NAME));
      }
      SetDlgItemTextA(d.hwnd, OUT_UPD_ERROR_FILE, errorFile.c_str());
      // OK, then Cancel for a dialog that stays open; a dialog that ended never sees it.
      qortest::ClickButton(d.hwnd, IDOK);
      qortest::ClickButton(d.hwnd, IDCANCEL);
    });
  }
  std::vector<std::string> boxes(const qortest::DialogWatcher &w) {
    std::vector<std::string> out;
    for (const auto &d : w.Seen())
      if (d.messageBox) out.push_back(d.text);
    return out;
  }
  HWND unknowns() { return static_cast<HWND>(doc_->unknownMembersWindow); }
  UINT menuState(UINT id) { return GetMenuState(static_cast<HMENU>(doc_->menu), id, MF_BYCOMMAND); }

  HWND editor_ = nullptr, draw_ = nullptr, dialog_ = nullptr;
  OutlineDocument *doc_ = nullptr;
  std::string errorPath_;
  bool sqlGreyed_ = false;
};

// The update adds members, keeps the earlier change records, names the root, and lists the
// unknown names; two of them copied and pasted as children become siblings.
TEST_F(OutlineUpdate, AddsMembersListsUnknownsAndPastesThemAsSiblings) {
  doc_->aliasTables.currentTable = 5;  // beyond the tables the file brings back
  {
    qortest::DialogWatcher w;
    answerDialog(w, true, true, false, "");
    w.Then([](const qortest::SeenDialog &) {});  // the window of unknown members stays
    qortest::SendCommand(draw_, OUT_CMD_UPDATE_OUTLINE);
    settle();
    EXPECT_TRUE(boxes(w).empty());
  }
  EXPECT_EQ("TEA JCE ", children(find("Product")));
  EXPECT_EQ("K3107 ", children(find("TEA")));
  EXPECT_EQ(outtest::resourceString(251) + "Brews", doc_->root->name);
  EXPECT_EQ(OUT_UNDO_NONE, doc_->undo.kind);
  EXPECT_EQ("4:TEA 1:K3107 1:JCE ", logText(doc_));
  EXPECT_EQ(1u, doc_->changeTracking);
  EXPECT_EQ(0u, doc_->aliasTables.currentTable);
  EXPECT_EQ(3u, outGetModified(editor_));
  ASSERT_TRUE(IsWindow(unknowns()));
  HWND list = GetDlgItem(unknowns(), OUT_UNK_MEMBERS);
  ASSERT_EQ(2, SendMessageA(list, LB_GETCOUNT, 0, 0));
  EXPECT_TRUE(menuState(OUT_CMD_UPDATE_OUTLINE) & MF_GRAYED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(unknowns(), OUT_UNK_COPY)));

  SendMessageA(list, LB_SETSEL, TRUE, -1);
  SendMessageA(unknowns(), WM_COMMAND, MAKEWPARAM(OUT_UNK_MEMBERS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(unknowns(), OUT_UNK_COPY)));
  outClearSelection(doc_);
  outAddToSelection(doc_, find("JCE"));
  qortest::ClickButton(unknowns(), OUT_UNK_COPY);
  settle();
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  std::string text = h ? static_cast<const char *>(GlobalLock(h)) : "";
  if (h) GlobalUnlock(h);
  CloseClipboard();
  EXPECT_EQ("A\r\nB", text);
  EXPECT_FALSE(menuState(OUT_CMD_PASTE_CHILD) & MF_GRAYED);
  qortest::SendCommand(draw_, OUT_CMD_PASTE_CHILD);
  settle();
  EXPECT_EQ("A B ", children(find("JCE")));

  // Cut empties the list in one rebuild; closing gives command 302 back.
  qortest::ClickButton(unknowns(), OUT_UNK_CUT);
  settle();
  EXPECT_EQ(0, SendMessageA(list, LB_GETCOUNT, 0, 0));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(unknowns(), OUT_UNK_DELETE)));
  qortest::ClickButton(unknowns(), IDCANCEL);
  settle();
  EXPECT_EQ(nullptr, unknowns());
  EXPECT_FALSE(menuState(OUT_CMD_UPDATE_OUTLINE) & MF_GRAYED);
}

// Delete takes the selected names out and keeps the others in order.
TEST_F(OutlineUpdate, DeleteKeepsTheNamesNotSelected) {
  writeText(g_dataPath, "X,C\nX,A\nX,D\nX,B\n");
  qortest::DialogWatcher w;
  answerDialog(w, true, true, false, "");
  w.Then([](const qortest::SeenDialog &) {});
  qortest::SendCommand(draw_, OUT_CMD_UPDATE_OUTLINE);
  settle();
  ASSERT_TRUE(IsWindow(unknowns()));
  HWND list = GetDlgItem(unknowns(), OUT_UNK_MEMBERS);
  SendMessageA(list, LB_SETSEL, TRUE, 1);
  SendMessageA(list, LB_SETSEL, TRUE, 3);
  qortest::ClickButton(unknowns(), OUT_UNK_DELETE);
  settle();
  std::string left;
  for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
    char name[32] = "";
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
    left += std::string(name) + " ";
  }
  EXPECT_EQ("A C ", left);  // the list is sorted: A B C D, B and D deleted
  EXPECT_EQ(0, SendMessageA(list, LB_GETSELCOUNT, 0, 0));
}

// The dialog's checks and the error file's question, one case per row.
TEST_F(OutlineUpdate, DialogChecksAndErrorFileQuestion) {
  struct Case {
    const char *name;
    bool rules, data, sql;
    const char *errorFile;  // "*" the test's error file
    const char *before;     // content of the error file before, null: none
    int answer;             // to the existing-file question, 0 none asked
    std::vector<int> messages;
    bool updated;
    const char *errorStart;  // the error file afterwards starts so, null: no file
  } cases[] = {
      {"no rules file: 168", false, true, false, "", nullptr, 0, {168}, false, nullptr},
      {"no rules file with SQL: 168", false, false, true, "", nullptr, 0, {168}, false, nullptr},
      {"no data file: 169", true, false, false, "", nullptr, 0, {169}, false, nullptr},
      {"an invalid error file: 217", true, true, false, "C:\\no|such<file", nullptr, 0, {217}, false, nullptr},
      {"Cancel to an existing error file returns to the edit", true, true, false, "*", "old\r\n", IDCANCEL, {238},
       false, "old\r\n"},
      {"Yes deletes the file; the rejects make it new: 240", true, true, false, "*", "old\r\n", IDYES, {238, 240},
       true, "\\\\ "},
      {"No appends to it: 240", true, true, false, "*", "old\r\n", IDNO, {238, 240}, true, "old\r\n\\\\ "},
      {"a new error file without rejects: no 240", true, true, false, "*", nullptr, 0, {}, true, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(errorPath_.c_str());
    if (c.before) writeText(errorPath_, c.before);
    bool rejects = c.answer == IDYES || c.answer == IDNO;
    writeText(g_dataPath, rejects ? "East,TEA\n" : "Product,N\n");  // East is Market's: rejected
    std::string errorFile = std::string(c.errorFile) == "*" ? errorPath_ : c.errorFile;
    OutlineMember *rootBefore = doc_->root;
    qortest::DialogWatcher w;
    answerDialog(w, c.rules, c.data, c.sql, errorFile);
    for (int id : c.messages) {
      if (id == 238) w.ThenPress(c.answer);
      else w.ThenPress(IDOK);
    }
    qortest::SendCommand(draw_, OUT_CMD_UPDATE_OUTLINE);
    settle();
    std::vector<std::string> expected;
    for (int id : c.messages) expected.push_back(outtest::resourceString(id));
    EXPECT_EQ(expected, boxes(w));
    EXPECT_EQ(c.updated, doc_->root != rootBefore);
    if (c.errorStart) {
      EXPECT_EQ(0u, readText(errorPath_).find(c.errorStart)) << readText(errorPath_);
    } else {
      EXPECT_FALSE(exists(errorPath_));
    }
    if (c.sql) {
      EXPECT_TRUE(sqlGreyed_);
    }
  }
}

// What the editor keeps when the update does not go through.
TEST_F(OutlineUpdate, FailuresKeepOutlineUndoLogAndWindow) {
  struct Case {
    const char *name;
    void (*arrange)(const Library &);
    bool sql;
    std::vector<int> messages;
    int logins;
  } cases[] = {
      {"the scan fails: 218", [](const Library &l) { l.failCall("qORScanObject", QOR_STS_DIMBUILD_DATA); }, false,
       {218}, 0},
      {"the read-back breaks: 218, the editor stays", [](const Library &l) { l.failCall("scan:damage", 1); }, false,
       {218}, 0},
      {"the SQL log-in is cancelled: nothing happens", nullptr, true, {}, 1},
  };
  outUpdateApi().sqlLogin = cancelLogin;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    g_logins = 0;
    // An undo record of an edit made before: the update must leave it.
    outClearSelection(doc_);
    outAddToSelection(doc_, find("Product"));
    qortest::SendCommand(draw_, OUT_CMD_SORT_ASCENDING);
    settle();
    OutlineMember *root = doc_->root;
    std::string log = logText(doc_), tree = children(find("Product"));
    if (c.arrange) c.arrange(lib());
    qortest::DialogWatcher w;
    answerDialog(w, true, true, c.sql, "");
    for (size_t i = 0; i < c.messages.size(); ++i) w.ThenPress(IDOK);
    qortest::SendCommand(draw_, OUT_CMD_UPDATE_OUTLINE);
    settle();
    lib().failCall("qORScanObject", 0);
    lib().failCall("scan:damage", 0);
    std::vector<std::string> expected;
    for (int id : c.messages) expected.push_back(outtest::resourceString(id));
    EXPECT_EQ(expected, boxes(w));
    EXPECT_TRUE(IsWindow(editor_));
    EXPECT_EQ(root, doc_->root);
    EXPECT_EQ(tree, children(find("Product")));
    EXPECT_EQ(log, logText(doc_));
    EXPECT_EQ(OUT_UNDO_SORT, doc_->undo.kind);
    EXPECT_EQ(nullptr, unknowns());
    EXPECT_EQ(c.logins, g_logins);
  }
}

}  // namespace
