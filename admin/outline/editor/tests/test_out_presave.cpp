// The check before an outline is saved to a server, over every branch: no restructure
// needed, a header the server changed meanwhile, no data, each restructure choice, and the
// data members of added and deleted dimensions. The restructure dialog and the message box
// are the real ones, answered as a user would; the server and the dimension dialog are
// recording stand-ins.
#include <gtest/gtest.h>

#include <string>

#include "gui_test.h"
#include "out_testgen.h"
#include "out_win_test.h"
#include "out_file.h"
#include "out_presave.h"
#include "out_restructure.h"
#include "out_dimdata.h"
#include "resources/wembrick_ids.h"

namespace {

using qortest::DialogWatcher;
using qortest::SeenDialog;
using outtest::resourceString;
using outtest::wembrick;

// Returns the new member, so calls can be nested: the inner call adds "Product" under the root and
// the outer one adds "Yuzu" under "Product". The caller gives the generation, counted from 1 at
// the root.
OutlineMember *addChild(OutlineMember *parent, const char *name, uint32_t generation) {
  OutlineMember *m = outNewMember(generation);
  outSetText(&m->name, name);
  linkLastChild(parent, m);
  return m;
}

// What the stand-ins answer and what they saw.
struct Server {
  // Copied out by fakeHeader. The check compares it with the document's own header to see whether
  // the server's outline changed meanwhile.
  QOROUTLINEHEADER header = {};
  // 1 stands for a database with data; with 0 the check is expected to skip the restructure
  // dialog.
  uint16_t dataStatus = 1;
  // Any value but 0 means that the storage check refuses and the save stops.
  int storage = 0;
  bool objectFails = false;
  INT_PTR dimAnswer = IDOK;
  std::string dimCalls;  // "mode:dimension,dimension;" per dialog
  // The outline file that fakeGetObject copies as the server's version; the fixture creates and
  // deletes it.
  std::string serverFile;
} g_server;

QORSTS QORAPI fakeSetActive(QORHCTX, const char *, const char *, uint16_t *) { return 0; }
QORSTS QORAPI fakeHeader(QORHCTX, const char *, const char *, const char *, QOROUTLINEHEADER *h) {
  *h = g_server.header;
  return 0;
}
QORSTS QORAPI fakeInfo(QORHCTX, const char *, const char *, QORDBINFO **info) {
  // The caller receives a pointer to this record and uses it after the call, so it has to be
  // static. It is reset on each call, and fakeFree has nothing to release.
  static QORDBINFO rec;
  rec = QORDBINFO();
  rec.dataStatus = g_server.dataStatus;
  *info = &rec;
  return 0;
}
QORSTS QORAPI fakeFree(QORHINST, void *) { return 0; }
QORSTS QORAPI fakeGetObject(QORHCTX, uint32_t, const char *, const char *, const char *, const char *path, uint16_t) {
  // The download is a file copy to the path that the code under test chose, replacing a file
  // already there. A copy that fails counts as a server error, just like objectFails.
  return g_server.objectFails || !CopyFileA(g_server.serverFile.c_str(), path, FALSE) ? 1 : 0;
}
int fakeStorage(HWND) { return g_server.storage; }
// Writes the request down as text and fills in the choices before it answers, even when the answer
// is IDCANCEL. That lets the table check that choices from a cancelled dialog do not reach the
// change log. One added and one deleted dimension give "1:Product;2:Region;".
INT_PTR fakeDimDialog(HWND, void *request) {
  auto *r = static_cast<DimAddDeleteRequest *>(request);
  g_server.dimCalls += std::to_string(r->mode) + ":";
  for (uint32_t i = 0; i < r->count; ++i) {
    g_server.dimCalls += std::string(i ? "," : "") + r->entries[i].dimension->name;
    // The user picks the dimension's first member for its data.
    if (r->entries[i].dimension->firstChild) r->entries[i].dataMember = r->entries[i].dimension->firstChild;
  }
  g_server.dimCalls += ";";
  return g_server.dimAnswer;
}

// The editor: Year, Product (added: first member Yuzu), Market; the log adds Product and
// deletes Region and Ghost. The server's outline: Year, Region (first member East), Market.
struct Editor {
  OutlineDocument *doc = outNewOutlineDocument();
  HWND frame = nullptr, draw = nullptr;
  AdmObjectRecord target = {};
  Editor() {
    // The class is registered once for the process through the static initializer; the option
    // table builds a new Editor for each row, and a second registration would fail.
    static ATOM atom = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "qorTestPresaveEditor";
      // The extra bytes hold the document pointer that is stored at offset 0 of the draw window.
      wc.cbWndExtra = OUT_EDITOR_EXTRA;
      return RegisterClassA(&wc);
    }();
    (void)atom;
    doc->resourceLibrary = wembrick();
    doc->root = outNewMember(1);
    outSetText(&doc->root->name, "Plan");
    addChild(doc->root, "Year", 2);
    addChild(addChild(doc->root, "Product", 2), "Yuzu", 3);
    addChild(doc->root, "Market", 2);
    // These three header values are the ones the tests also set on the server's side; equal values
    // mean that the outline was not changed there.
    strcpy(doc->header.originText, "Plan outline");
    strcpy(doc->header.name1, "Finance");
    doc->header.timeStamp = 100;
    log(OUT_CHANGE_ADD, "Product");
    log(OUT_CHANGE_DELETE, "Region");
    log(OUT_CHANGE_DELETE, "Ghost");
    frame = CreateWindowA("qorTestPresaveEditor", "Outline", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                          nullptr, GetModuleHandleA(nullptr), nullptr);
    // The tests pass just the frame to the code under test. It reaches the document through this
    // child's id and the pointer in its extra bytes, so both must be set.
    draw = CreateWindowA("qorTestPresaveEditor", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, frame,
                         reinterpret_cast<HMENU>(OUT_DRAW_WINDOW_ID), GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(draw, 0, reinterpret_cast<LONG_PTR>(doc));
    strcpy(target.application, "Finance");
    strcpy(target.database, "Plan");
    strcpy(target.object, "Plan");
    target.onServer = 1;
  }
  ~Editor() {
    // Destroying the frame takes the draw window with it, so no window holds the document pointer
    // when the document is freed. The member tree is freed separately, and root is cleared before
    // the document goes.
    DestroyWindow(frame);
    outFreeMemberTree(doc->root, doc->aliasTables.count);
    doc->root = nullptr;
    outFreeOutlineDocument(doc);
  }
  // Slot 0 holds the name of the dimension that was added or deleted. The record is appended first
  // and named afterwards, and the log keeps the order of the calls.
  void log(uint32_t kind, const char *name) {
    OutlineChange *c = outNewChangeRecord(kind);
    c->word1 = 1;
    outAppendChangeRecord(doc, c);
    outSetChangeName(doc, c, 0, name);
  }
  // Lists the log as "dimension=data member". An added dimension keeps its data member in name
  // slot 3, a deleted one in slot 1; an empty slot leaves nothing after the equals sign, as in
  // "Product= Region= Ghost=".
  std::string dataMembers() const {
    std::string s;
    for (OutlineChange *c = doc->changeHead; c; c = c->next) {
      uint32_t slot = c->kind == OUT_CHANGE_ADD ? 3 : 1;
      s += std::string(s.empty() ? "" : " ") + c->names[0] + "=" + (c->names[slot] ? c->names[slot] : "");
    }
    return s;
  }
};

// Region takes the place of Product here, and Ghost is in neither outline. That makes Region a
// deletion the server can be asked about and Ghost one it does not know. The caller deletes the
// file.
std::string writeServerOutline() {
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  outSetText(&doc->root->name, "Plan");
  addChild(doc->root, "Year", 2);
  addChild(addChild(doc->root, "Region", 2), "East", 3);
  addChild(doc->root, "Market", 2);
  char folder[MAX_PATH] = "";
  GetTempPathA(sizeof folder, folder);
  std::string path = std::string(folder) + "qor_presave_server.otl";
  EXPECT_EQ(0, outWriteOutlineFile(doc, doc->root, path.c_str()));
  outFreeMemberTree(doc->root, doc->aliasTables.count);
  doc->root = nullptr;
  outFreeOutlineDocument(doc);
  return path;
}

class SaveCheckTest : public ::testing::Test {
 protected:
  OutSaveCheckApi saved;
  void SetUp() override {
    ASSERT_NE(nullptr, wembrick());
    // The whole table is copied before its entries are replaced, and TearDown writes it back, so
    // later tests in the same program get the real functions again.
    saved = outSaveCheckApi();
    OutSaveCheckApi &api = outSaveCheckApi();
    api.QorSetActive = fakeSetActive;
    api.qORGetOutlineHeader = fakeHeader;
    api.QorGetDatabaseInfo = fakeInfo;
    api.QorGetObject = fakeGetObject;
    api.QorFree = fakeFree;
    api.storageCheck = fakeStorage;
    api.dimensionDialog = fakeDimDialog;
    // The reset comes before the file is written, because it would also clear the path.
    g_server = Server();
    g_server.serverFile = writeServerOutline();
  }
  void TearDown() override {
    DeleteFileA(g_server.serverFile.c_str());
    outSaveCheckApi() = saved;
  }
};

enum Header { SameHeader, CaseOnly, OtherStamp };
enum Choice { NoDialog, Cancel, All, Level0, Input, Discard };
// Indexed by Choice. The first two entries are 0 and unused, as NoDialog and Cancel press none of
// these buttons.
const int kButtons[] = {0, 0, OUT_RS_ALL_DATA, OUT_RS_LEVEL0_DATA, OUT_RS_INPUT_DATA, OUT_RS_DISCARD_DATA};

TEST_F(SaveCheckTest, OptionTable) {
  // The three outcomes for the data members: none set, each dimension's own name, or the first
  // members picked in the dimension dialog. Ghost stays empty in the last one because the server's
  // outline has no such dimension.
  const char *kNone = "Product= Region= Ghost=";
  const char *kOwn = "Product=Product Region=Region Ghost=Ghost";
  const char *kChosen = "Product=Yuzu Region=East Ghost=";
  // In the rows that succeed, ticking the warning box raises the option by 5: 1 becomes 6, 2
  // becomes 7, 3 becomes 8 and 4 becomes 9. Discarding without the warning skips the dimension
  // dialogs and uses the dimensions' own names; with it, the dialogs are shown.
  struct Row {
    const char *name;
    uint32_t flags;
    int sameObject;
    Header header;
    int answer173;  // 0 not asked, else IDYES / IDNO
    uint16_t dataStatus;
    int storage;
    Choice choice;
    bool warn;
    INT_PTR dimAnswer;
    // The option is compared just when this is 0; in the other rows the option column is not
    // checked.
    int status;
    uint16_t option;
    const char *dimCalls;
    const char *members;
  } rows[] = {
      {"unchanged, same object", 0, 1, SameHeader, 0, 1, 0, NoDialog, false, IDOK, 0, 5, "", kNone},
      {"unchanged, another object", 0, 0, SameHeader, 0, 1, 0, All, false, IDOK, 0, 1, "1:Product;2:Region;", kChosen},
      {"no structural change", 1, 1, SameHeader, 0, 1, 0, NoDialog, false, IDOK, 0, 6, "", kNone},
      {"storage check refuses", 2, 1, SameHeader, 0, 1, 1, NoDialog, false, IDOK, 8, 6, "", kNone},
      {"no data", 2, 1, SameHeader, 0, 0, 0, NoDialog, false, IDOK, 0, 7, "", kNone},
      {"keep all", 2, 1, SameHeader, 0, 1, 0, All, false, IDOK, 0, 1, "1:Product;2:Region;", kChosen},
      {"keep level 0", 2, 1, SameHeader, 0, 1, 0, Level0, false, IDOK, 0, 3, "1:Product;2:Region;", kChosen},
      {"keep input", 2, 1, SameHeader, 0, 1, 0, Input, false, IDOK, 0, 4, "1:Product;2:Region;", kChosen},
      {"discard: own names", 2, 1, SameHeader, 0, 1, 0, Discard, false, IDOK, 0, 2, "", kOwn},
      {"keep all, warned", 2, 1, SameHeader, 0, 1, 0, All, true, IDOK, 0, 6, "1:Product;2:Region;", kChosen},
      {"keep level 0, warned", 2, 1, SameHeader, 0, 1, 0, Level0, true, IDOK, 0, 8, "1:Product;2:Region;", kChosen},
      {"keep input, warned", 2, 1, SameHeader, 0, 1, 0, Input, true, IDOK, 0, 9, "1:Product;2:Region;", kChosen},
      {"discard, warned", 2, 1, SameHeader, 0, 1, 0, Discard, true, IDOK, 0, 7, "1:Product;2:Region;", kChosen},
      {"restructure cancelled", 2, 1, SameHeader, 0, 1, 0, Cancel, false, IDOK, 8, 6, "", kNone},
      {"added dimensions cancelled", 2, 1, SameHeader, 0, 1, 0, All, false, IDCANCEL, 8, 1, "1:Product;", kNone},
      {"names differ in case only", 2, 1, CaseOnly, 0, 1, 0, All, false, IDOK, 0, 1, "1:Product;2:Region;", kChosen},
      {"server changed, No", 2, 1, OtherStamp, IDNO, 1, 0, NoDialog, false, IDOK, 8, 6, "", kNone},
      {"server changed, Yes: own names", 2, 1, OtherStamp, IDYES, 1, 0, All, false, IDOK, 0, 1, "", kOwn},
  };
  for (const Row &r : rows) {
    Editor e;
    // The values follow the order in which Server declares its fields, so a new field there must
    // be added here too. The header and the file path are carried over; the rest comes from the
    // row, and the recorded calls start empty.
    g_server = Server{g_server.header, r.dataStatus, r.storage, false, r.dimAnswer, "", g_server.serverFile};
    // With the same origin text on both sides, the name's case and the time stamp are the two
    // things a row can make differ.
    memcpy(g_server.header.originText, e.doc->header.originText, sizeof g_server.header.originText);
    strcpy(g_server.header.name1, r.header == CaseOnly ? "FINANCE" : "Finance");
    // 101 against the document's 100 counts as changed meanwhile and brings up the message box. A
    // name that differs only in case does not.
    g_server.header.timeStamp = r.header == OtherStamp ? 101 : 100;
    // Flags are added to those already set, so they are cleared with 0 before the row's own value
    // goes in.
    outSetModified(e.frame, 0);
    outSetModified(e.frame, r.flags);
    DialogWatcher w;
    std::string boxText;
    // The message box comes before the restructure dialog, so its answer is queued first. An
    // answer is queued just for a dialog that the row expects.
    if (r.answer173) w.Then([&](const SeenDialog &d) {
        boxText = d.text;
        qortest::ClickButton(d.hwnd, r.answer173);
      });
    if (r.choice != NoDialog) w.Then([&](const SeenDialog &d) {
        if (r.choice == Cancel) {
          qortest::ClickButton(d.hwnd, IDCANCEL);
          return;
        }
        SendMessageA(GetDlgItem(d.hwnd, kButtons[r.choice]), BM_CLICK, 0, 0);
        if (r.warn) {
          // Enabled by hand so that the click takes effect whatever state the chosen button has
          // left the box in.
          EnableWindow(GetDlgItem(d.hwnd, OUT_RS_WARN_HYBRID), TRUE);
          SendMessageA(GetDlgItem(d.hwnd, OUT_RS_WARN_HYBRID), BM_CLICK, 0, 0);
        }
        qortest::ClickButton(d.hwnd, IDOK);
      });
    uint16_t option = 0;
    EXPECT_EQ(r.status, outSaveCheck(e.frame, 0, &e.target, r.sameObject, &option)) << r.name;
    if (r.status == 0) {
      EXPECT_EQ(r.option, option) << r.name;
    }
    EXPECT_EQ(r.dimCalls, g_server.dimCalls) << r.name;
    EXPECT_EQ(r.members, e.dataMembers()) << r.name;
    // Also catches a dialog that should not have appeared: the number seen must match the number
    // of answers queued.
    size_t dialogs = (r.answer173 ? 1 : 0) + (r.choice != NoDialog ? 1 : 0);
    EXPECT_EQ(dialogs, w.Seen().size()) << r.name;
    if (r.answer173) {
      EXPECT_FALSE(boxText.empty()) << r.name;
    }
  }
}

TEST_F(SaveCheckTest, DeletedDimensionsTheServerDoesNotKnowAreLeftOutAndFailuresStop) {
  {
    Editor e;  // Region is gone from the server too: nothing to ask about deletions
    g_server.header = {};
    memcpy(g_server.header.originText, e.doc->header.originText, sizeof g_server.header.originText);
    strcpy(g_server.header.name1, "Finance");
    g_server.header.timeStamp = 100;
    // The log starts with Product, so the next record is Region. Renamed to a dimension the server
    // lacks, it leaves both deletions, this one and Ghost, unknown to the server.
    OutlineChange *region = e.doc->changeHead->next;
    outSetChangeName(e.doc, region, 0, "Nowhere");
    outSetModified(e.frame, 2);
    DialogWatcher w;
    // OK is pressed without choosing a button, so the dialog's own preselected choice is used.
    w.Then([](const SeenDialog &d) { qortest::ClickButton(d.hwnd, IDOK); });
    uint16_t option = 0;
    EXPECT_EQ(0, outSaveCheck(e.frame, 0, &e.target, 1, &option));
    EXPECT_EQ("1:Product;", g_server.dimCalls) << "no dialog for deletions the server does not know";

    g_server.dimCalls.clear();
    // The server's outline is needed to look up the deleted dimensions. When it cannot be fetched,
    // the check must stop with status 6, even after the user accepted the restructure.
    g_server.objectFails = true;
    w.Then([](const SeenDialog &d) { qortest::ClickButton(d.hwnd, IDOK); });
    EXPECT_EQ(6, outSaveCheck(e.frame, 0, &e.target, 1, &option)) << "the server's outline cannot be fetched";
  }
  uint16_t option = 0;
  AdmObjectRecord target = {};
  // This window has no draw child, so no document can be found from it: the status is 7 and the
  // option is still set, to 6.
  HWND lone = CreateWindowA("STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(7, outSaveCheck(lone, 0, &target, 1, &option)) << "no document";
  EXPECT_EQ(6, option);
  DestroyWindow(lone);
}

}  // namespace

namespace {

TEST_F(SaveCheckTest, CallbacksSaveTitleAndFollowTheServer) {
  // Positions count from 0 and do not follow the ids in step: id 8 is at 6 and id 10 at 8. An id
  // without a position gives 0xFFFF.
  EXPECT_EQ(0, outGetMenuPosition(nullptr, 1));
  EXPECT_EQ(2, outGetMenuPosition(nullptr, 3));
  EXPECT_EQ(6, outGetMenuPosition(nullptr, 8));
  EXPECT_EQ(8, outGetMenuPosition(nullptr, 10));
  EXPECT_EQ(0xFFFF, outGetMenuPosition(nullptr, 4));

  Editor e;
  char folder[MAX_PATH] = "";
  GetTempPathA(sizeof folder, folder);
  std::string path = std::string(folder) + "qor_presave_saved.otl";
  // The target just borrows the string's buffer, so the string must outlive the use. The pointer
  // is cleared further down, once the saves are done.
  e.target.fileName = const_cast<char *>(path.c_str());
  outSetModified(e.frame, 2);
  outSetModified(e.frame, 1);
  EXPECT_EQ(3u, outGetModified(e.frame)) << "flags are added up";
  EXPECT_EQ(0, outSaveEditorFile(e.frame, &e.target));
  EXPECT_EQ(0u, outGetModified(e.frame)) << "a written outline is unmodified";
  OutlineDocument *read = nullptr;
  OutlineMember *root = nullptr;
  uint32_t caseFlag = 0, tables = 0;
  // An ASSERT, because the lines below use the document and root that it fills in.
  ASSERT_EQ(0, outReadOutlineFile(&read, path.c_str(), &root, &caseFlag, &tables, nullptr, 1));
  EXPECT_STREQ("Year", root->firstChild->name);
  // The three records are those of the constructor: Product, Region and Ghost.
  EXPECT_EQ(3u, outCountChanges(read)) << "the change log goes with the file";
  outFreeMemberTree(root, read->aliasTables.count);
  outFreeOutlineDocument(read);
  // A folder that does not exist makes the write fail without touching any other file.
  std::string bad = std::string(folder) + "no such folder\\x.otl";
  e.target.fileName = const_cast<char *>(bad.c_str());
  outSetModified(e.frame, 2);
  EXPECT_NE(0, outSaveEditorFile(e.frame, &e.target));
  EXPECT_EQ(2u, outGetModified(e.frame)) << "a failed write keeps the flags";
  e.target.fileName = nullptr;
  DeleteFileA(path.c_str());

  outSetWindowTitle(e.frame, &e.target);
  std::string title = qortest::GetText(e.frame);
  EXPECT_NE(std::string::npos, title.find("Plan")) << title;

  // Both values differ from the document's, so finding them there afterwards proves that the
  // header was taken from the server.
  g_server.header.timeStamp = 4242;
  strcpy(g_server.header.originText, "server");
  EXPECT_EQ(0, outRefreshAfterRestructure(e.frame, 0, "Finance", "Plan"));
  EXPECT_EQ(4242u, e.doc->header.timeStamp);
  EXPECT_STREQ("server", e.doc->header.originText);

  outResetAfterSave(e.frame, "Actual");
  std::string rootName = e.doc->root->name;
  // The root's new name must be longer than the six letters of "Actual"; this also keeps the
  // subtraction in the next check from wrapping below zero.
  ASSERT_GT(rootName.size(), 6u);
  EXPECT_EQ("Actual", rootName.substr(rootName.size() - 6)) << rootName;

  // Clearing the pointer gives a frame that has its draw window but no document.
  SetWindowLongPtrA(e.draw, 0, 0);
  EXPECT_EQ(1, outRefreshAfterRestructure(e.frame, 0, "Finance", "Plan")) << "no document";
  // Starts as something other than null, so that the null found below must have been written by
  // the call.
  HMENU menu = reinterpret_cast<HMENU>(1);
  outGetEditorMenu(e.frame, &menu);
  EXPECT_EQ(nullptr, menu);
  SetWindowLongPtrA(e.draw, 0, reinterpret_cast<LONG_PTR>(e.doc));
}

}  // namespace
