// Generating a currency outline under Wine: the command on a main outline, "OUT_GENCUR" with
// its lock and "OUT_CREATEDB", the new editor, and every way the command ends.
#include <string.h>

#include <algorithm>

#include <string>
#include <vector>

#include "objects_fixture.h"
#include "otl_describe.h"
#include "out_currency.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_gencur.h"
#include "out_open.h"
#include "out_presave.h"
#include "resources/wembrick_ids.h"

namespace {

using namespace objtest;

// Retail gets one database without a dbtype line, Brews, and two with type 1. Rates starts
// unlocked, while the outline of Held starts locked by carl, so the admin session can meet a lock
// it does not own.
const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user carl 0xFFFF carl-pw
app Retail
db Retail Brews
db Retail Rates
dbtype Retail Rates 1
object Retail Rates 0x1 Rates empty
db Retail Held
dbtype Retail Held 1
object Retail Held 0x1 Held empty
lock Retail Held 1 Held carl
)";

// Takes expected wording from the resource DLL by string id, so the assertions follow the shipped
// text. The static handle loads the library once for the whole run, and a text longer than 299
// characters comes back cut.
std::string wembrickText(int id) {
  static HMODULE lib = LoadLibraryA(resourcePath("wembrick.DLL").c_str());
  char text[300] = "";
  LoadStringA(lib, id, text, sizeof text);
  return text;
}

class CurrencyGenerate : public ConsoleOnStore {
 protected:
  const char *fixture() const override { return kStore; }
  void SetUp() override {
    ConsoleOnStore::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the login would run on a half-built fixture.
    if (HasFatalFailure()) return;
    // Both tables are returned by reference and can be overwritten by a test, so they start from
    // their defaults each time.
    outOpenApi() = outOpenDefaults();
    outCurrencyApi() = outCurrencyDefaults();
    logIn();
  }
  void TearDown() override {
    outCurrencyApi() = outCurrencyDefaults();
    // Clears the modified flag on each open editor first, so the base teardown finds none with
    // pending changes.
    for (int i = outOpenEditorCount() - 1; i >= 0; --i) outSetModified(outOpenEditorAt(i), 0);
    ConsoleOnStore::TearDown();
  }

  // The main outline in an editor: Measures (accounts), Year (time), Market (country) with
  // the currencies USD and usd, or without the country dimension.
  HWND openMain(bool withCountry = true, int caseSensitive = 0) {
    // Builds the outline from text, writes it to a file, then opens that file in a real editor.
    // The currency names and the case flag are set afterwards on the open document, so they exist
    // in memory only and not in Main.otl.
    std::string path = root_ + "client\\Main.otl";
    std::vector<std::string> lines = {"dim Measures accounts", ".Sales", ".Cost", "dim Year time", ".Q1", "..Jan", ".Q2"};
    if (withCountry) lines.insert(lines.end(), {"dim Market country", ".East", ".West"});
    OutlineDocument *d = nullptr;
    std::string error;
    EXPECT_TRUE(otlDescribeOutline(lines, "Main", &d, &error)) << error;
    EXPECT_EQ(0, outWriteOutlineFile(d, d->root, path.c_str()));
    otlFreeDescribed(d);
    auto *r = static_cast<AdmObjectRecord *>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
    memset(r, 0, sizeof *r);
    r->kind = ADM_KIND_OUTLINE;
    r->fileName = static_cast<char *>(memAlloc(path.size() + 1, __FILE__, __LINE__));
    strcpy(r->fileName, path.c_str());
    HWND w = nullptr;
    EXPECT_EQ(0, outOpenEditor(g_hwndMDIClient, r, &w));
    settle();
    OutlineDocument *doc = outGetEditorDocument(w);
    currency(doc, "Sales", "C1");
    currency(doc, "East", "USD");
    currency(doc, "West", "usd");
    doc->caseSensitive = caseSensitive;
    return w;
  }
  static void currency(OutlineDocument *doc, const char *member, const char *name) {
    // A member that is not found is skipped, which lets openMain name East and West even when the
    // country dimension was left out.
    if (OutlineMember *m = outFindMemberByName(doc->root, member, 0)) outSetText(&m->currencyName, name);
  }
  static HWND drawOf(HWND editor) { return GetDlgItem(editor, OUT_DRAW_WINDOW_ID); }

  // Answers OUT_GENCUR: server, application, database, the lock box, then OK (and Cancel when
  // the dialog stays).
  static void pick(qortest::DialogWatcher &w, const char *database, bool lock = true, bool cancelAfter = false) {
    // Captures by value because the answer runs when the dialog appears, after pick has returned
    // and its parameters are gone.
    w.Then([=](const qortest::SeenDialog &d) {
      showNow(d.hwnd);
      choose(d.hwnd, OUT_GC_SERVER, "ALPHA");
      choose(d.hwnd, OUT_GC_APPLICATION, "Retail");
      if (database) choose(d.hwnd, OUT_GC_DATABASE, database);
      CheckDlgButton(d.hwnd, OUT_GC_LOCK, lock ? BST_CHECKED : BST_UNCHECKED);
      qortest::ClickButton(d.hwnd, IDOK);
      settle();
      // A successful OK has already destroyed the dialog by now. If it is still up, Cancel is
      // needed to end it, or the command under test would keep waiting.
      if (cancelAfter && IsWindow(d.hwnd)) qortest::ClickButton(d.hwnd, IDCANCEL);
    });
  }

  // The outline object has the same name as its database, hence the repeated argument. A failed
  // query returns the zeroed struct, which reads as not locked.
  QOROBJINFO lockOf(const char *database) {
    QOROBJINFO out = {};
    QOROBJINFO *info = nullptr;
    if (outCurrencyApi().QorGetObjectInfo(adminContext(), QOR_OBJ_OUTLINE, "Retail", database, database, &info) == 0 && info)
      out = *info;
    if (info) outCurrencyApi().QorFree(g_hApiInstance, info);
    return out;
  }

  // Relies on the editor list being in opening order, with the latest one last.
  HWND newestEditor() { return outOpenEditorAt(outOpenEditorCount() - 1); }
};

// Stands in for QorLockObject: it reports an error through a nonzero status and locks nothing.
QORSTS QORAPI failingLock(QORHCTX, uint32_t, const char *, const char *, const char *) { return 1; }

std::string shownNames(OutlineDocument *d) {
  std::string s;
  // The walk starts at the root member, so the outline's own name comes first in the list.
  for (OutlineMember *m = d->root; m; m = outNextVisibleMember(m, 1)) s += std::string(s.empty() ? "" : ",") + m->name;
  return s;
}

// Through the menu command: a currency database created on the way, the outline locked, the
// new editor with the four dimensions under the database's name, modified, and case-sensitive
// exactly when the main outline is.
TEST_F(CurrencyGenerate, CommandCreatesDatabaseAndOpensLockedOutline) {
  for (int caseSensitive : {0, 1}) {
    SCOPED_TRACE(caseSensitive);
    HWND main = openMain(true, caseSensitive);
    // The database made in the first pass still exists in the second, so each pass needs its own
    // name.
    const char *name = caseSensitive ? "NewCur1" : "NewCur0";
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog &d) {
      showNow(d.hwnd);
      choose(d.hwnd, OUT_GC_SERVER, "ALPHA");
      choose(d.hwnd, OUT_GC_APPLICATION, "Retail");
      // This button brings up the second dialog, answered by the next Then. Once that one is done,
      // the new database can be chosen in this one. The lock box is never touched, so the lock
      // checked below comes from the dialog's initial state.
      qortest::ClickButton(d.hwnd, OUT_GC_CREATE_DATABASE);
      settle();
      choose(d.hwnd, OUT_GC_DATABASE, name);
      qortest::ClickButton(d.hwnd, IDOK);
    });
    watcher.Then([&](const qortest::SeenDialog &d) {
      showNow(d.hwnd);
      EXPECT_EQ("ALPHA", selected(GetDlgItem(d.hwnd, OUT_CDB_SERVER), true));
      EXPECT_EQ("Retail", selected(GetDlgItem(d.hwnd, OUT_CDB_APPLICATION), true));
      SetDlgItemTextA(d.hwnd, OUT_CDB_DATABASE, name);
      qortest::ClickButton(d.hwnd, IDOK);
    });
    // Counted after openMain, so the main outline's editor is already included and only the
    // generated one adds to it.
    int before = outOpenEditorCount();
    SendMessageA(main, WM_COMMAND, OUT_CMD_GENERATE_CURRENCY, 0);
    ASSERT_TRUE(qortest::WaitFor([&] { return outOpenEditorCount() == before + 1; }));
    settle();
    HWND editor = newestEditor();
    OutlineDocument *doc = outGetEditorDocument(editor);
    ASSERT_NE(nullptr, doc);
    // Year brings its members across, C1 comes from Sales, and Cost has no currency and adds
    // nothing. East's USD and West's usd give the single entry USD, even in the pass where the
    // outline is case-sensitive.
    EXPECT_EQ(wembrickText(251) + name + ",Year,Q1,Jan,Q2,CurCategory,C1,CurName,USD,CurType", shownNames(doc));
    EXPECT_EQ(1u, doc->outlineType);
    EXPECT_EQ((uint32_t)caseSensitive, doc->caseSensitive);
    EXPECT_NE(0u, outGetModified(editor));
    AdmObjectRecord *r = admGetRecord(editor);
    ASSERT_NE(nullptr, r);
    EXPECT_STREQ(name, r->database);
    // Zero means the editor releases the lock when it closes; the test with the lock box cleared
    // expects 1.
    EXPECT_EQ(0u, r->noUnlock);
    QOROBJINFO lock = lockOf(name);
    EXPECT_NE(0, lock.locked);
    EXPECT_STREQ("admin", lock.user);
    Strings dbs = storeDatabases("Retail");
    EXPECT_NE(dbs.end(), std::find(dbs.begin(), dbs.end(), std::string(name)));
    // Exactly the two dialogs, so no message box came up on the way.
    EXPECT_EQ(2u, watcher.Seen().size());
  }
}

// Every other way the command ends: the result, the messages, the new editor and the lock.
TEST_F(CurrencyGenerate, RefusalsAndFailures) {
  struct Case {
    const char *name;
    bool withCountry;
    uint32_t outlineType;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Null marks
    // the cases refused before any dialog opens.
    void (*answer)(qortest::DialogWatcher &);
    bool lockFails, noWindow;
    // 1 for a refusal up front, 0 when the user leaves through Cancel, even after a failed OK, and
    // 5 when the editor cannot be opened.
    int result;
    std::vector<std::string> messages;  // message boxes seen, in order
    bool newEditor;
    int ratesLocked;  // the Rates outline locked afterwards
  } cases[] = {
      {"already a currency outline", true, 1, nullptr, false, false, 1, {wembrickText(101)}, false, 0},
      {"no country dimension", false, 0, nullptr, false, false, 1,
       {wembrickText(100) + wembrickText(259) + "\r\n"}, false, 0},
      {"locked by another user: 187, the dialog stays", true, 0,
       [](qortest::DialogWatcher &w) { pick(w, "Held", true, true); }, false, false, 0, {wembrickText(187)}, false, 0},
      {"the lock fails: the dialog stays", true, 0, [](qortest::DialogWatcher &w) { pick(w, "Rates", true, true); },
       true, false, 0, {}, false, 0},
      {"Cancel: nothing created", true, 0,
       [](qortest::DialogWatcher &w) { w.Then([](const qortest::SeenDialog &d) { qortest::ClickButton(d.hwnd, IDCANCEL); }); },
       false, false, 0, {}, false, 0},
      {"no editor window: result 5, the lock released", true, 0,
       [](qortest::DialogWatcher &w) { pick(w, "Rates"); }, false, true, 5, {}, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the replaced entries of the previous case, which would otherwise leak into this one.
    outCurrencyApi() = outCurrencyDefaults();
    HWND main = openMain(c.withCountry);
    outGetEditorDocument(main)->outlineType = c.outlineType;
    if (c.lockFails) outCurrencyApi().QorLockObject = failingLock;
    if (c.noWindow)
      outCurrencyApi().openEditor = [](HWND, AdmObjectRecord *r, HWND *w) {
        // Keeps the ownership rule of the real call by freeing the record. Its status 10 does not
        // reach the caller, as the command is expected to return 5.
        memFree(r, __FILE__, __LINE__);
        *w = nullptr;
        return 10;
      };
    qortest::DialogWatcher watcher;
    if (c.answer) c.answer(watcher);
    int before = outOpenEditorCount();
    // Called directly instead of through WM_COMMAND, so that the result can be checked.
    EXPECT_EQ(c.result, outGenerateCurrencyOutline(drawOf(main)));
    settle();
    std::vector<std::string> boxes;
    // Seen also holds the ordinary dialogs. In the Held case it has the selection dialog and one
    // box, and only the box with text 187 is compared.
    for (const auto &d : watcher.Seen())
      if (d.messageBox) boxes.push_back(d.text);
    EXPECT_EQ(c.messages, boxes);
    EXPECT_EQ(before + (c.newEditor ? 1 : 0), outOpenEditorCount());
    EXPECT_EQ(c.ratesLocked, lockOf("Rates").locked ? 1 : 0);
    EXPECT_STREQ("carl", lockOf("Held").user) << "another user's lock stays";
    outSetModified(main, 0);
    // The close is only posted, so settle must process it before the next case writes and opens
    // Main.otl again.
    PostMessageA(main, WM_CLOSE, 0, 0);
    settle();
  }
}

// With the lock box cleared the new editor takes no lock, so closing it leaves alone a lock
// held for another window.
TEST_F(CurrencyGenerate, WithoutTheLockClosingUnlocksNothing) {
  HWND main = openMain();
  // Takes the lock straight through the API under the same login, playing the part of another
  // window that holds it.
  ASSERT_EQ(0, outCurrencyApi().QorLockObject(adminContext(), QOR_OBJ_OUTLINE, "Retail", "Rates", "Rates"));
  qortest::DialogWatcher watcher;
  pick(watcher, "Rates", false);
  ASSERT_EQ(0, outGenerateCurrencyOutline(drawOf(main)));
  // The document is tested for null before its type is read, and type 1 tells the generated
  // outline from the main one.
  ASSERT_TRUE(qortest::WaitFor([&] { return outGetEditorDocument(newestEditor()) &&
                                            outGetEditorDocument(newestEditor())->outlineType == 1; }));
  HWND editor = newestEditor();
  ASSERT_NE(main, editor);
  EXPECT_EQ(1u, admGetRecord(editor)->noUnlock);
  outSetModified(editor, 0);
  SendMessageA(editor, WM_CLOSE, 0, 0);
  settle();
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_NE(0, lockOf("Rates").locked);
}

// List entries fill all nine bytes at times: the names stop at eight characters.
TEST(CurrencyGenerateNames, ListEntryWithoutNul) {
  // Nine characters and no terminator: the ninth, I, has to give way to the NUL in the nine-byte
  // result.
  const char full[9] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
  char name[9];
  outListEntryName(full, name);
  EXPECT_STREQ("ABCDEFGH", name);
  // Five letters, three written NULs and the implicit one make nine bytes, so a read of a whole
  // list entry stays inside the literal.
  outListEntryName("Rates\0\0\0", name);
  EXPECT_STREQ("Rates", name);
}

}  // namespace
