// Open, save, copy and export over the real client library and a seeded store, with the
// object dialog and the editors scripted: what reaches the server, which locks stand, which
// questions come, and that no temporary copy is left behind.
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "adm_connect.h"
#include "adm_progress.h"
#include "adm_transfer.h"
#include "morvath_transfer_ids.h"
#include "object_dialog_script.h"
#include "objects_fixture.h"

namespace {
using namespace objtest;

// The client library's messages under code page 932: "処理はｴﾗｰで終了しました｡" and
// "ｵﾌﾞｼﾞｪｸﾄ Held は admin がﾛｯｸしています｡".
const char kOperationFailed[] = "\x8f\x88\x97\x9d\x82\xcd\xb4\xd7\xb0\x82\xc5\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\xa1";
const char kHeldByAdmin[] = "\xb5\xcc\xde\xbc\xde\xaa\xb8\xc4 Held \x82\xcd admin \x82\xaa\xdb\xaf\xb8\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\xa1";

// bob holds the locks on Held and on Interim's outline, so admin meets another user's lock there
// without a second login. The last three objects sit outside the raw string because a raw literal
// would keep \x95 as four characters. The space after each final \x5C also ends that escape, which
// would otherwise swallow further hex digits.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user bob 0xFFFF bobs-secret
app Retail
db Retail Brews
db Retail Interim
object Retail Brews 2 CalcAll CALC ALL;
object Retail Brews 2 Budget CALC BUDGET;
object Retail Brews 2 Held CALC HELD;
object Retail Brews 4 Members {PAGELENGTH 3}
object Retail Brews 16 Alias alias
object Retail Brews 1 Brews outline of Brews
object Retail Interim 1 Interim outline of Interim
object Retail Interim 2 Other CALC OTHER;
lock Retail Brews 2 Held bob
lock Retail Interim 1 Interim bob
)"
    // Names whose trail bytes are 0x5C, the byte of "\": 表, 予算, ソソ.
    "object Retail Brews 2 \x95\x5C CALC HYO;\n"
    "object Retail Brews 2 \x97\x5C\x8E\x5A CALC YOSAN;\n"
    "object Retail Brews 2 \x83\x5C\x83\x5C CALC SOSO;\n";

// The editor the tests play: what it read when it opened, what it writes when it saves.
struct Editor {
  // Read while the opener runs. Clearing it or setting a marker before a step shows afterwards
  // whether the opener ran again.
  std::string opened;  // content of the file the opener was given
  std::string fileName;
  // Non-zero makes the opener fail with this value after it has read the file, and no window is
  // made.
  int openResult = 0;
  // Non-zero makes the writer return this value before it touches the target file.
  int writeResult = 0;
  std::string content = "CALC SAVED;";
  // Counts calls, including those that fail through writeResult, so zero means the save stopped
  // before its writing step.
  int writes = 0;
  int titles = 0;
};
Editor g_editor;

const char kEditorClass[] = "TransferTestEditor";

LRESULT CALLBACK EditorProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefMDIChildProcA(w, m, wp, lp); }

// A file that can't be opened gives an empty string, the same as an empty file. Where that
// difference matters, the tests ask Exists or compare with text that isn't empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The process environment and the C library's copy of it, which the console reads.
void SetEnv(const char* name, const char* value) {
  SetEnvironmentVariableA(name, value);
  // "NAME=" with nothing after it removes the variable from the C library's copy, just as the null
  // value removes it from the process environment above. Both must change together, or the two
  // would disagree about the folder.
  _putenv((std::string(name) + "=" + (value ? value : "")).c_str());
}

// True for a folder as well as for a file.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Stands in for a real editor's opener. The file is read at once because a server object's
// temporary copy is gone after the open. The record changes hands here: on success it goes to the
// new window, where admGetRecord finds it, and on failure the opener frees it itself.
int ScriptedOpener(HWND, AdmObjectRecord* record, HWND* window) {
  *window = nullptr;
  g_editor.opened = ReadFile(record->fileName);
  g_editor.fileName = record->fileName;
  if (g_editor.openResult != 0) {
    // The path is freed first because it is reached through the record.
    memFree(record->fileName, __FILE__, __LINE__);
    memFree(record, __FILE__, __LINE__);
    return g_editor.openResult;
  }
  *window = admCreateMdiChild("editor", kEditorClass, record, 0, FALSE, CW_USEDEFAULT, CW_USEDEFAULT, 300, 200);
  return 0;
}

// Writes the scripted text over whatever file the save names in the target record. The same
// function thus serves a temporary copy bound for the server and a client file that is the final
// result.
int ScriptedWriter(HWND, AdmObjectRecord* target) {
  ++g_editor.writes;
  if (g_editor.writeResult != 0) return g_editor.writeResult;
  std::ofstream out(target->fileName, std::ios::binary | std::ios::trunc);
  out << g_editor.content;
  return 0;
}

void ScriptedTitle(HWND, AdmObjectRecord*) { ++g_editor.titles; }

const AdmEditorOverride kEditor = {ScriptedOpener, ScriptedWriter, ScriptedTitle};

// Logs admin in to a seeded store and puts scripts in place of the editors and the object dialog,
// while the client library stays real. The g_ script objects are shared by the whole program, so
// SetUp resets them and TearDown puts the replaced tables and TEMP back.
class Transfer : public ConsoleOnStore {
 protected:
  const char* fixture() const override { return kFixture; }

  void SetUp() override {
    ConsoleOnStore::SetUp();
    // An ASSERT that fails in the base SetUp leaves only that function, so the check is needed to
    // stop here as well.
    if (HasFatalFailure()) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = EditorProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kEditorClass;
    // Reserves the window's extra bytes that the ADM_WL_ offsets address. Without them, setting
    // ADM_WL_FLAGS on an editor would fail.
    wc.cbWndExtra = ADM_WL_CHILD_BYTES;
    // The result is ignored because nothing here unregisters the class: from the second test in
    // one process on, the call finds the name taken and the first registration goes on serving.
    RegisterClassA(&wc);
    g_editor = Editor();
    g_choice = Choice();
    g_dialogs.clear();
    admSetEditorOverride(&kEditor);
    // The whole table is copied before any entry is replaced, so TearDown also undoes entries that
    // derived fixtures or single tests change later.
    savedTransfer_ = admTransferApi();
    admTransferApi().objectDialog = ScriptedDialog;
    DWORD had = GetEnvironmentVariableA("TEMP", savedTemp_, sizeof savedTemp_);
    // The call returns 0 for an unset variable and the needed size, which is at least the
    // buffer's, for a value that doesn't fit. Both leave an empty string, which makes TearDown
    // remove TEMP instead of setting it.
    if (had == 0 || had >= sizeof savedTemp_) savedTemp_[0] = '\0';
    temp_ = root_ + "temp";
    CreateDirectoryA(temp_.c_str(), nullptr);
    // TEMP points at a folder of the test's own, so tempFiles counts only the copies made by this
    // test.
    SetEnv("TEMP", temp_.c_str());
    browser_ = logIn();
    ASSERT_NE(nullptr, browser_);
    context_ = admFolderData(browser_)->context;
    HMODULE m = GetModuleHandleA("QORAPIN.dll");
    bindCall(m, lockCall_, "QorLockObject");
  }

  void TearDown() override {
    admSetEditorOverride(nullptr);
    admTransferApi() = savedTransfer_;
    SetEnv("TEMP", savedTemp_[0] ? savedTemp_ : nullptr);
    ConsoleOnStore::TearDown();
  }

  // Gives the name of the user holding the lock, "-" for an object without a lock and "(none)" for
  // an object that doesn't exist. The application is fixed to Retail.
  std::string lockOwner(uint32_t type, const char* object, const char* database = "Brews", QORHCTX on = 0) {
    return storeLockOwner(type, "Retail", database, object, on);
  }
  std::string content(uint32_t type, const char* object, const char* database = "Brews", QORHCTX on = 0) {
    return storeContent(type, "Retail", database, object, on);
  }
  // Counts the files that carry the prefix and extension of claimed temporary names. A claimed
  // name exists as a file from the start, so an unused one that was left behind counts too.
  int tempFiles() {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((temp_ + "\\QOR*.TMP").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n; while (FindNextFileA(h, &found));
    FindClose(h);
    return n;
  }
  // The walk starts at the topmost child, so with several editors open this returns the one in
  // front, which is normally the one opened last.
  HWND editorWindow() {
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == kEditorClass) return w;
    return nullptr;
  }
  int editorCount() {
    int n = 0;
    for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (qortest::ClassOf(w) == kEditorClass) ++n;
    return n;
  }
  // Opens through the generic opener, answering its message boxes in turn.
  Strings open(const char* object, uint32_t type, int lock, std::vector<int> answers = {}, unsigned onServer = 1,
               const char* database = "Brews") {
    // The watcher must stand before the call, because the message boxes are modal and
    // admOpenObject doesn't return until they are answered. The texts come back in the order in
    // which the boxes appeared.
    qortest::DialogWatcher watcher;
    for (int a : answers) watcher.ThenPress(a);
    // With onServer 0 the server name is empty and the local context takes the place of the
    // login's. The object argument can then be a full client path.
    admOpenObject(g_hwndFrame, onServer ? "ALPHA" : "", "Retail", database, object, type,
                  onServer ? context_ : g_hLocalContext, onServer, lock);
    settle();
    Strings boxes;
    for (const qortest::SeenDialog& s : watcher.Seen()) boxes.push_back(s.text);
    return boxes;
  }

  HWND browser_ = nullptr;
  QORHCTX context_ = 0;
  std::string temp_;
  char savedTemp_[MAX_PATH] = "";
  AdmTransferApi savedTransfer_;
  decltype(&::QorLockObject) lockCall_ = nullptr;
};

// Follows the choice of folder step by step: TEMP first, then the client folder when TEMP is
// unset, then failure when neither is known. Success is 1 and failure 0, and a buffer that is too
// small comes back as an empty string.
TEST_F(Transfer, TemporaryNamesAreClaimedOnceAndBoundedByTheBuffer) {
  char first[256], second[256];
  ASSERT_EQ(1, admMakeTempFileName(first, sizeof first));
  ASSERT_EQ(1, admMakeTempFileName(second, sizeof second));
  EXPECT_STRNE(first, second) << "a claimed name is never handed out twice";
  EXPECT_TRUE(Exists(first));
  // A find result of 0 means that the name begins with this text, so the file lies directly in the
  // TEMP folder.
  EXPECT_EQ(0u, std::string(first).find(temp_ + "\\QOR"));
  char tiny[16];
  EXPECT_EQ(0, admMakeTempFileName(tiny, sizeof tiny));
  EXPECT_STREQ("", tiny);
  // 300 letters on top of the folder's own path can't fit the 256 bytes of the buffer, whatever
  // the length of the test's root.
  SetEnv("TEMP", (temp_ + "\\" + std::string(300, 'x')).c_str());
  EXPECT_EQ(0, admMakeTempFileName(first, sizeof first)) << "a TEMP too long for the buffer";
  SetEnv("TEMP", nullptr);
  ASSERT_EQ(1, admMakeTempFileName(first, sizeof first));
  EXPECT_EQ(0u, std::string(first).find(root_ + "client\\QOR")) << "the client folder without TEMP";
  DeleteFileA(first);
  DeleteFileA(second);
  char saved[MAX_PATH];
  GetEnvironmentVariableA("VAREZIVAD", saved, sizeof saved);
  // TEMP is still unset from the step above, so removing this variable takes away the last source
  // of a folder.
  SetEnv("VAREZIVAD", nullptr);
  EXPECT_EQ(0, admMakeTempFileName(first, sizeof first)) << "no folder known";
  SetEnv("VAREZIVAD", saved);
}

// The temporary copy lives only between the fetch and the opener's return, whereas the lock lives
// as long as the window. noUnlock 0 in the record marks a lock that closing the window gives back.
TEST_F(Transfer, OpenWithLockFetchesLocksAndLeavesNoCopy) {
  EXPECT_EQ(Strings{}, open("CalcAll.CSC", QOR_OBJ_CALC, 1));
  EXPECT_EQ("CALC ALL;", g_editor.opened);
  HWND editor = editorWindow();
  ASSERT_NE(nullptr, editor);
  AdmObjectRecord* r = admGetRecord(editor);
  EXPECT_STREQ("CalcAll", r->object) << "the name is cut at its dot";
  EXPECT_EQ(0u, r->noUnlock);
  EXPECT_EQ(ADM_KIND_CALC, r->kind);
  EXPECT_EQ("admin", lockOwner(QOR_OBJ_CALC, "CalcAll"));
  EXPECT_EQ(0, tempFiles());
  // Opening it again brings the window forward and fetches nothing.
  g_editor.opened.clear();
  // Lower case and no extension this time: the search for an open window matches the name without
  // regard to case, against the name already cut at its dot.
  open("calcall", QOR_OBJ_CALC, 1);
  EXPECT_EQ("", g_editor.opened);
  EXPECT_EQ(1, editorCount());
  admCloseMdiChild(editor);
  EXPECT_EQ("-", lockOwner(QOR_OBJ_CALC, "CalcAll"));
}

// The question comes before anything is fetched for good: No leaves neither window nor copy. Yes
// opens the object with noUnlock 1, so the window has no lock of its own to release when it
// closes.
TEST_F(Transfer, OpenWithoutLockAsksFirst) {
  Strings boxes = open("Budget", QOR_OBJ_CALC, 0, {IDNO});
  EXPECT_EQ(Strings{message(IDS_OPEN_NO_LOCK)}, boxes);
  EXPECT_EQ(0, editorCount());
  EXPECT_EQ(0, tempFiles());
  open("Budget", QOR_OBJ_CALC, 0, {IDYES});
  HWND editor = editorWindow();
  ASSERT_NE(nullptr, editor);
  EXPECT_EQ(1u, admGetRecord(editor)->noUnlock);
  EXPECT_EQ("-", lockOwner(QOR_OBJ_CALC, "Budget"));
  EXPECT_EQ(0, tempFiles());
}

// Each step fails at a later or different point of the open: no editor for the type, the opener
// itself, no folder for the copy, the fetch. What was gained before that point must be undone, and
// that is what the checks of lock, copy and window look at.
TEST_F(Transfer, OpenRefusalsLeaveNoLockNoCopyAndNoRecord) {
  EXPECT_EQ(Strings{message(IDS_NO_EDITOR_FOR_TYPE)}, open("Alias", QOR_OBJ_ALIAS, 1));
  // A failing opener: its lock goes again.
  g_editor.openResult = 9;
  open("CalcAll", QOR_OBJ_CALC, 1);
  // Proves that the opener was reached, so the missing lock below was taken and released again and
  // not simply never asked for.
  EXPECT_EQ("CALC ALL;", g_editor.opened);
  EXPECT_EQ("-", lockOwner(QOR_OBJ_CALC, "CalcAll"));
  EXPECT_EQ(0, tempFiles());
  g_editor.openResult = 0;
  // No folder for the copy: nothing opens and nothing is locked.
  SetEnv("TEMP", nullptr);
  char saved[MAX_PATH];
  GetEnvironmentVariableA("VAREZIVAD", saved, sizeof saved);
  SetEnv("VAREZIVAD", nullptr);
  // A marker, since the earlier step left "CALC ALL;" in this field. If the opener ran now, it
  // would overwrite the marker.
  g_editor.opened = "untouched";
  open("CalcAll", QOR_OBJ_CALC, 1);
  SetEnv("VAREZIVAD", saved);
  EXPECT_EQ("untouched", g_editor.opened);
  EXPECT_EQ("-", lockOwner(QOR_OBJ_CALC, "CalcAll"));
  // A failed fetch removes its copy.
  lib().failCall("QorGetObject", 1051002);
  // TEMP must be back before this open. Otherwise the open would stop at the missing folder again
  // and never reach the failing QorGetObject.
  SetEnv("TEMP", temp_.c_str());
  open("CalcAll", QOR_OBJ_CALC, 1);
  // A null name ends the forced failure. It would otherwise hit later calls as well.
  lib().failCall(nullptr, 0);
  EXPECT_EQ(0, editorCount());
  EXPECT_EQ(0, tempFiles());
}

// A client file is opened where it lies, with no temporary copy. The record therefore carries the
// given path as its file name, and the clean-up that removes server copies must leave this file
// alone.
TEST_F(Transfer, OpenOfAClientPathKeepsAnEmptyObjectName) {
  std::string path = root_ + "client\\mine.csc";
  { std::ofstream(path) << "CALC LOCAL;"; }
  open(path.c_str(), QOR_OBJ_CALC, 0, {}, 0, "");
  HWND editor = editorWindow();
  ASSERT_NE(nullptr, editor);
  EXPECT_EQ("CALC LOCAL;", g_editor.opened);
  EXPECT_STREQ("", admGetRecord(editor)->object);
  EXPECT_EQ(path, admGetRecord(editor)->fileName);
  EXPECT_TRUE(Exists(path)) << "a client file is never removed";
}

// The dialog is preset from the window that is passed in: first the browser, then the editor that
// the first choice opened. The second run is cancelled, so the count of editors stays at one.
TEST_F(Transfer, OpenCommandPresetsFromTheActiveWindowAndOpensTheChoice) {
  activate(browser_);
  g_choice.name = "Budget";
  g_choice.lock = true;
  admOpenCommand(browser_);
  ASSERT_EQ(1u, g_dialogs.size());
  EXPECT_EQ(0u, g_dialogs[0].find("ADMFILEOPEN 1 [ALPHA/Retail/"));
  EXPECT_EQ("CALC BUDGET;", g_editor.opened);
  EXPECT_EQ("admin", lockOwner(QOR_OBJ_CALC, "Budget"));
  g_choice.cancel = true;
  admOpenCommand(editorWindow());
  EXPECT_EQ(" 1", g_dialogs[1].substr(g_dialogs[1].size() - 2)) << "a calc editor presets the calc filter";
  EXPECT_EQ(1, editorCount());
}

// Adds the save road to the open one. Tests open an object with its lock, mark the window's flags
// and then run admSaveDocument with scripted answers.
class Save : public Transfer {
 protected:
  HWND openLocked(const char* object) {
    open(object, QOR_OBJ_CALC, 1);
    HWND editor = editorWindow();
    // The non-zero value makes the outcome visible: a successful save sets the word to 0 and a
    // failed one must bring back exactly 3.
    SetWindowLongPtrA(editor, ADM_WL_FLAGS, 3);
    return editor;
  }
  // The given answers are used first, in order, and then the four fallbacks, so a question the
  // test didn't expect is cancelled instead of hanging the run. Texts are appended to boxes, so a
  // caller that reuses the list has to clear it.
  int save(HWND editor, int saveAs, std::vector<int> answers = {}, Strings* boxes = nullptr) {
    qortest::DialogWatcher watcher;
    for (int a : answers) watcher.ThenPress(a);
    // The progress dialog of a restructure runs on; message boxes nobody answered are closed.
    for (int i = 0; i < 4; ++i)
      watcher.Then([](const qortest::SeenDialog& seen) {
        if (seen.messageBox) qortest::ClickButton(seen.hwnd, IDCANCEL);
      });
    int result = admSaveDocument(editor, saveAs);
    settle();
    if (boxes)
      for (const qortest::SeenDialog& s : watcher.Seen()) boxes->push_back(s.text);
    return result;
  }
};

TEST_F(Save, PlainSavePutsKeepsTheLockAndClearsTheFlags) {
  HWND editor = openLocked("CalcAll");
  ASSERT_NE(nullptr, editor);
  // Kept only as an address to compare with. A save that succeeds replaces the record, so this
  // pointer must not be followed afterwards.
  AdmObjectRecord* old = admGetRecord(editor);
  EXPECT_EQ(0, save(editor, 0));
  EXPECT_EQ("CALC SAVED;", content(QOR_OBJ_CALC, "CalcAll"));
  EXPECT_EQ(0, GetWindowLongPtrA(editor, ADM_WL_FLAGS));
  EXPECT_EQ("admin", lockOwner(QOR_OBJ_CALC, "CalcAll"));
  EXPECT_NE(old, admGetRecord(editor)) << "a new record is installed";
  EXPECT_EQ(1, g_editor.titles);
  EXPECT_EQ(0, tempFiles());
}

// One way for a save to fail, with what the user sees. A null call means that no library call is
// made to fail, and writer 0 means that the writer succeeds.
struct FailRow {
  const char* call;
  int writer;
  // A library failure comes out as 6, while the writer's own number is passed through: writer 7
  // gives result 7.
  int result;
  Strings boxes;
};

TEST_F(Save, AFailedSaveKeepsFlagsRecordAndLock) {
  HWND editor = openLocked("CalcAll");
  ASSERT_NE(nullptr, editor);
  const FailRow rows[] = {
      {"QorPutObject", 0, 6, {}},
      {nullptr, 7, 7, {message(IDS_WRITER_FAILED)}},
  };
  for (const FailRow& row : rows) {
    SCOPED_TRACE(row.call ? row.call : "writer");
    // Set again for each row, so that the value 3 found after the save is this row's and no
    // leftover.
    SetWindowLongPtrA(editor, ADM_WL_FLAGS, 3);
    AdmObjectRecord* old = admGetRecord(editor);
    if (row.call) lib().failCall(row.call, 1051002);
    g_editor.writeResult = row.writer;
    Strings boxes;
    EXPECT_EQ(row.result, save(editor, 0, {}, &boxes));
    lib().failCall(nullptr, 0);
    EXPECT_EQ(row.boxes, boxes);
    EXPECT_EQ(3, GetWindowLongPtrA(editor, ADM_WL_FLAGS)) << "the flags word from before";
    EXPECT_EQ(old, admGetRecord(editor));
    EXPECT_EQ("admin", lockOwner(QOR_OBJ_CALC, "CalcAll"));
    EXPECT_EQ("CALC ALL;", content(QOR_OBJ_CALC, "CalcAll"));
    EXPECT_EQ(0, tempFiles());
  }
}

// The question about the old lock is asked before the put, but the answer is acted on only after
// it. The failed save therefore shows the box and still leaves CalcAll locked by admin and in the
// record.
TEST_F(Save, SaveAsUnlocksTheOldObjectOnlyAfterSuccess) {
  HWND editor = openLocked("CalcAll");
  ASSERT_NE(nullptr, editor);
  g_choice.name = "Fresh";
  // The put fails: the old object stays this user's and nothing new is locked.
  lib().failCall("QorPutObject", 1051002);
  Strings boxes;
  EXPECT_EQ(6, save(editor, 1, {IDYES}, &boxes));
  lib().failCall(nullptr, 0);
  EXPECT_EQ(Strings{message(IDS_UNLOCK_OLD)}, boxes);
  EXPECT_EQ("admin", lockOwner(QOR_OBJ_CALC, "CalcAll"));
  EXPECT_STREQ("CalcAll", admGetRecord(editor)->object);
  // Onto an existing unlocked object: it is locked for the save and kept; the old one goes.
  g_choice.name = "Budget";
  // Yes is pressed again because the first Yes had no effect. This time the put succeeds, so the
  // lock moves from CalcAll to Budget, and the window's record with it.
  EXPECT_EQ(0, save(editor, 1, {IDYES}));
  EXPECT_EQ("-", lockOwner(QOR_OBJ_CALC, "CalcAll"));
  EXPECT_EQ("admin", lockOwner(QOR_OBJ_CALC, "Budget"));
  EXPECT_EQ("CALC SAVED;", content(QOR_OBJ_CALC, "Budget"));
  EXPECT_STREQ("Budget", admGetRecord(editor)->object);
  EXPECT_EQ(0, tempFiles());
}

TEST_F(Save, SaveAsRefusesTargetsHeldElsewhere) {
  HWND editor = openLocked("CalcAll");
  ASSERT_NE(nullptr, editor);
  g_choice.name = "Held";
  Strings boxes;
  // Result 1 stands for a save that was refused or cancelled, as distinct from the 6 of a failed
  // library call. The target's check comes first, so the question about the old lock doesn't
  // appear here.
  EXPECT_EQ(1, save(editor, 1, {}, &boxes));
  EXPECT_EQ(Strings{message(IDS_TARGET_LOCKED_OTHER)}, boxes);
  EXPECT_EQ("bob", lockOwner(QOR_OBJ_CALC, "Held"));
  EXPECT_EQ("CALC HELD;", content(QOR_OBJ_CALC, "Held"));
  // The old object's question: Cancel stops and releases the lock just taken on the target.
  g_choice.name = "Budget";
  boxes.clear();
  EXPECT_EQ(1, save(editor, 1, {IDCANCEL}, &boxes));
  EXPECT_EQ(Strings{message(IDS_UNLOCK_OLD)}, boxes);
  EXPECT_EQ("-", lockOwner(QOR_OBJ_CALC, "Budget"));
  // A target another window shows.
  open("Budget", QOR_OBJ_CALC, 1);
  boxes.clear();
  EXPECT_EQ(1, save(editor, 1, {}, &boxes));
  EXPECT_EQ(Strings{message(IDS_TARGET_OPEN_ELSEWHERE)}, boxes);
  // To the client: no lock, the file in the client folder.
  g_choice.onServer = 0;
  g_choice.server = "";
  g_choice.name = "Local";
  char* made = nullptr;
  ASSERT_EQ(0, lib().localPath(g_hLocalContext, QOR_OBJ_CALC, "Retail", "Brews", "Local", 1, &made));
  // The path was allocated by the library, so it goes back through the library's own free and not
  // through memFree.
  lib().free(g_hApiInstance, made);
  boxes.clear();
  // A client target takes no lock, but the old server object still has one, so the question is
  // asked all the same.
  EXPECT_EQ(0, save(editor, 1, {IDNO}, &boxes));
  EXPECT_EQ("admin", lockOwner(QOR_OBJ_CALC, "CalcAll")) << "No keeps the old lock";
  EXPECT_EQ(0u, admGetRecord(editor)->onServer);
  EXPECT_EQ("CALC SAVED;", ReadFile(admGetRecord(editor)->fileName));
}

// A name whose double-byte characters end in the byte of "\" is a name, never a path: it
// opens under its name, saves, and its lock goes when the window closes; Save As to the
// client under such a name writes the client file of that name.
TEST_F(Save, NamesWithATrailByteBackslashOpenSaveAndUnlock) {
  // Cutting after the last 0x5C byte would leave nothing of the first and third names, and only
  // the bytes 8E 5A of the second. The comparison of the record's name with the full one catches
  // such a cut.
  for (const char* name : {"\x95\x5C", "\x97\x5C\x8E\x5A", "\x83\x5C\x83\x5C"}) {
    SCOPED_TRACE(name);
    HWND editor = openLocked(name);
    ASSERT_NE(nullptr, editor);
    EXPECT_STREQ(name, admGetRecord(editor)->object);
    EXPECT_EQ("admin", lockOwner(QOR_OBJ_CALC, name));
    EXPECT_EQ(0, save(editor, 0));
    EXPECT_EQ("CALC SAVED;", content(QOR_OBJ_CALC, name));
    EXPECT_EQ("admin", lockOwner(QOR_OBJ_CALC, name));
    admCloseMdiChild(editor);
    settle();
    EXPECT_EQ("-", lockOwner(QOR_OBJ_CALC, name)) << "no lock is left behind";
    EXPECT_EQ(0, tempFiles());
  }
  HWND editor = openLocked("CalcAll");
  ASSERT_NE(nullptr, editor);
  g_choice.onServer = 0;
  g_choice.server = "";
  g_choice.name = "\x97\x5C\x8E\x5A";
  char* made = nullptr;
  ASSERT_EQ(0, lib().localPath(g_hLocalContext, QOR_OBJ_CALC, "Retail", "Brews", g_choice.name.c_str(), 1, &made));
  // Copied before the library's string is freed on the next line, because the path is needed again
  // after the save.
  const std::string expected = made ? made : "";
  lib().free(g_hApiInstance, made);
  EXPECT_EQ(0, save(editor, 1, {IDYES}));
  EXPECT_EQ(0u, admGetRecord(editor)->onServer);
  EXPECT_STREQ(g_choice.name.c_str(), admGetRecord(editor)->object);
  EXPECT_EQ(expected, admGetRecord(editor)->fileName);
  EXPECT_EQ("CALC SAVED;", ReadFile(expected));
  EXPECT_EQ("-", lockOwner(QOR_OBJ_CALC, "CalcAll")) << "Yes gives the old lock up";
}

// The outline's steps of the save road, scripted; what they were asked, in order.
struct OutlineScript {
  // 0 lets the save go on, 1 reports errors, which stop it, and 2 reports warnings, which the user
  // may accept.
  int verify = 0;
  int check = 0;
  // What the check hands back through its out parameter. With 6 the save writes and restructures;
  // with 5 it ends with result 1 before the writer is called.
  uint16_t option = 6;
  // Non-zero makes the reload after a finished restructure fail, and the save then counts as
  // failed.
  int refresh = 0;
  int exportResult = 0;
  Strings calls;
};
OutlineScript g_outline;

int Verify(HWND, AdmObjectRecord*, int) {
  g_outline.calls.push_back("verify");
  return g_outline.verify;
}
void CloseVerify(HWND) { g_outline.calls.push_back("closeVerify"); }
// The fourth argument goes into the log, so "check 1" in the expected lists is the call made when
// an outline is saved onto itself.
int Check(HWND, QORHCTX, AdmObjectRecord*, int same, uint16_t* option) {
  g_outline.calls.push_back("check " + std::to_string(same));
  *option = g_outline.option;
  return g_outline.check;
}
void FreeLog(HWND) { g_outline.calls.push_back("freeLog"); }
int Refresh(HWND, QORHCTX, const char* application, const char* database) {
  g_outline.calls.push_back(std::string("refresh ") + application + " " + database);
  return g_outline.refresh;
}
void Reset(HWND, const char* database) { g_outline.calls.push_back(std::string("reset ") + database); }
// The file is written whatever result is scripted, so even a failing export would leave a partial
// product for the caller to remove.
int ExportText(HWND, const char* path) {
  g_outline.calls.push_back("exportText");
  std::ofstream(path, std::ios::binary) << "OUTLINE TEXT";
  return g_outline.exportResult;
}
// The table number is logged to show that it arrives unchanged from admExportObjectText.
int ExportAlias(HWND, const char* path, int table) {
  g_outline.calls.push_back("exportAlias " + std::to_string(table));
  std::ofstream(path, std::ios::binary) << "ALIAS TABLE";
  return g_outline.exportResult;
}

// Runs the save road for outlines, where verification, the check, the restructure and the reload
// come on top of the plain put. The outline's own steps are scripted, while the put, the locks and
// the restructure go through the client library.
class OutlineSave : public Save {
 protected:
  void SetUp() override {
    Save::SetUp();
    if (HasFatalFailure()) return;
    g_outline = OutlineScript();
    OutEntryApi& api = outEntryApi();
    api.verifyOutline = Verify;
    api.closeVerifyWindow = CloseVerify;
    api.checkOutlineBeforeSave = Check;
    api.freeEditorChangeLog = FreeLog;
    api.refreshAfterRestructure = Refresh;
    api.resetAfterSave = Reset;
    api.exportOutlineText = ExportText;
    api.exportAliasTable = ExportAlias;
    g_editor.content = "NEW OUTLINE";
    HMODULE m = GetModuleHandleA("QORAPIN.dll");
    bindCall(m, setProcess_, "QorTestSetProcess");
  }
  void TearDown() override {
    // The table is rebuilt from its defaults, so entries that a single test sets itself, such as
    // importAliasTable, are undone as well.
    outEntryApi() = outEntryDefaults();
    // The pointer is still null when SetUp stopped early, hence the test. The process setting lies
    // in the library and would otherwise carry over into the next test.
    if (setProcess_) setProcess_(QOR_PROCESS_DEFAULT, 0);
    Save::TearDown();
  }
  // An outline opened without a lock brings up the question of the generic opener, so such callers
  // pass IDYES. Returns null when no editor is open, and the flags are then left alone.
  HWND openOutline(const char* object, int lock, std::vector<int> answers = {}, const char* database = "Brews") {
    open(object, QOR_OBJ_OUTLINE, lock, answers, 1, database);
    HWND editor = editorWindow();
    if (editor) SetWindowLongPtrA(editor, ADM_WL_FLAGS, 3);
    return editor;
  }
  // The first argument sets how the library's process runs and the second, when non-zero, makes it
  // end in failure.
  decltype(&::QorTestSetProcess) setProcess_ = nullptr;
};

TEST_F(OutlineSave, APlainSaveRestructuresThenFreesTheLogAndReloadsTheHeader) {
  HWND editor = openOutline("Brews", 1);
  ASSERT_NE(nullptr, editor);
  EXPECT_EQ(0, save(editor, 0));
  // The change log is freed only after the restructure has ended well, and the reload follows it.
  // closeVerify is absent because the scripted verification found nothing to show.
  EXPECT_EQ((Strings{"verify", "check 1", "freeLog", "refresh Retail Brews", "reset Brews"}), g_outline.calls);
  EXPECT_EQ("NEW OUTLINE", content(QOR_OBJ_OUTLINE, "Brews"));
  EXPECT_EQ(0, GetWindowLongPtrA(editor, ADM_WL_FLAGS));
  EXPECT_EQ("admin", lockOwner(QOR_OBJ_OUTLINE, "Brews"));
  EXPECT_EQ(0, tempFiles());
}

// Result 1 with no call of the writer: the save stops at the check's answer, before any file or
// server object is touched.
TEST_F(OutlineSave, AnUnmodifiedOutlineOntoItselfWritesNothing) {
  HWND editor = openOutline("Brews", 1);
  ASSERT_NE(nullptr, editor);
  g_outline.option = 5;
  EXPECT_EQ(1, save(editor, 0));
  EXPECT_EQ(0, g_editor.writes);
  EXPECT_EQ("outline of Brews", content(QOR_OBJ_OUTLINE, "Brews"));
  EXPECT_EQ(0, tempFiles());
}

// The scripted verification result, the answers pressed in turn, and the boxes and calls that must
// follow from them.
struct VerifyRow {
  const char* what;
  int verify;
  std::vector<int> answers;
  int result;
  Strings boxes;
  Strings calls;
};

// The outline is opened without a lock, so the save has two gates: the verification, then the
// question whether to lock. Warnings accepted with OK close the verification window and lead on to
// the lock question. Each row stops before "check", so nothing is written and no lock is taken.
TEST_F(OutlineSave, VerificationAndLockQuestionsStopTheSave) {
  HWND editor = openOutline("Brews", 0, {IDYES});
  ASSERT_NE(nullptr, editor);
  const VerifyRow rows[] = {
      {"errors", 1, {}, 1, {message(IDS_VERIFY_ERRORS)}, {"verify"}},
      {"warnings, cancelled", 2, {IDCANCEL}, 1, {message(IDS_VERIFY_WARNINGS)}, {"verify"}},
      {"warnings, then no lock", 2, {IDOK, IDNO}, 1, {message(IDS_VERIFY_WARNINGS), message(IDS_OUTLINE_LOCK)},
       {"verify", "closeVerify"}},
  };
  for (const VerifyRow& row : rows) {
    SCOPED_TRACE(row.what);
    g_outline.calls.clear();
    g_outline.verify = row.verify;
    Strings boxes;
    EXPECT_EQ(row.result, save(editor, 0, row.answers, &boxes));
    EXPECT_EQ(row.boxes, boxes);
    EXPECT_EQ(row.calls, g_outline.calls);
    EXPECT_EQ(0, g_editor.writes);
    EXPECT_EQ("-", lockOwner(QOR_OBJ_OUTLINE, "Brews"));
  }
  // Yes locks it for the save, and the lock stays with the window.
  g_outline.verify = 0;
  // With verification 0 the only box left is the lock question, which is why one answer is enough.
  EXPECT_EQ(0, save(editor, 0, {IDYES}));
  EXPECT_EQ("admin", lockOwner(QOR_OBJ_OUTLINE, "Brews"));
  EXPECT_EQ("NEW OUTLINE", content(QOR_OBJ_OUTLINE, "Brews"));
}

// bob's lock from the fixture is in the way. Opening without a lock is still possible, but the
// save is refused with a message and no lock question is put.
TEST_F(OutlineSave, AnOutlineAnotherUserHoldsIsNotSaved) {
  HWND editor = openOutline("Interim", 0, {IDYES}, "Interim");
  ASSERT_NE(nullptr, editor);
  Strings boxes;
  EXPECT_EQ(1, save(editor, 0, {}, &boxes));
  EXPECT_EQ(Strings{message(IDS_OUTLINE_LOCKED_OTHER)}, boxes);
  EXPECT_EQ("outline of Interim", content(QOR_OBJ_OUTLINE, "Interim", "Interim"));
}

// The rows fail ever later on the road: activation, start of the restructure, its end, the reload.
// Up to the end of the restructure the change log must stay, so "freeLog" is missing. In the last
// row it is there, because the restructure itself went well and only the reload failed.
TEST_F(OutlineSave, AFailedRestructureKeepsTheOldFlagsRecordAndChangeLog) {
  HWND editor = openOutline("Brews", 0, {IDYES});
  ASSERT_NE(nullptr, editor);
  struct Row {
    const char* what;
    const char* failCall;
    uint32_t failProcess;
    int refresh;
    Strings calls;
  } rows[] = {
      {"activation", "QorSetActive", 0, 0, {"verify", "check 1"}},
      {"restructure", "qORRestructure", 0, 0, {"verify", "check 1"}},
      {"wait", nullptr, 1, 0, {"verify", "check 1"}},
      {"reload", nullptr, 0, 6, {"verify", "check 1", "freeLog", "refresh Retail Brews"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    g_outline.calls.clear();
    g_outline.refresh = row.refresh;
    SetWindowLongPtrA(editor, ADM_WL_FLAGS, 3);
    AdmObjectRecord* old = admGetRecord(editor);
    if (row.failCall) lib().failCall(row.failCall, 1051002);
    setProcess_(QOR_PROCESS_DEFAULT, row.failProcess);
    // Yes answers the lock question of an outline opened without a lock. No would stop the save
    // before the check and never reach the failing step.
    EXPECT_EQ(6, save(editor, 0, {IDYES}));
    lib().failCall(nullptr, 0);
    setProcess_(QOR_PROCESS_DEFAULT, 0);
    EXPECT_EQ(row.calls, g_outline.calls);
    EXPECT_EQ(3, GetWindowLongPtrA(editor, ADM_WL_FLAGS)) << "the restructure choice stays";
    EXPECT_EQ(old, admGetRecord(editor));
    EXPECT_EQ(0, tempFiles());
  }
}

// The reload's view of the restructure: "done" when the wait had seen it to its end.
int RefreshAfterTheWait(HWND, QORHCTX context, const char* application, const char* database) {
  QORPROCSTATE state = {0, 0};
  // Asks the library itself for the state of the process. A non-zero action means it is still
  // running, so a save that didn't wait would log "while running" and miss the expected "done".
  admProgressApi().QorGetProcessState(context, &state);
  g_outline.calls.push_back(std::string("refresh ") + application + " " + database +
                            (state.action ? " while running" : " done"));
  return g_outline.refresh;
}

// Without the dialog that normally follows the restructure, the save has to wait by itself and
// still tell success from failure. A lock held since the open survives a failure, but one taken
// only for the save is given back, as "-" in the last row shows.
TEST_F(OutlineSave, WithoutAProgressDialogTheSaveStillWaitsForTheRestructure) {
  struct Row {
    const char* what;
    int lockOnOpen;
    std::vector<int> answers;  // the lock question of an outline opened without lock
    uint32_t failProcess;
    int result;
    // The flags word after the save: 0 when it succeeded, the 3 set by openOutline when it failed.
    LONG_PTR flags;
    const char* lockAfter;
    Strings calls;
  } rows[] = {
      {"ends well", 1, {}, 0, 0, 0, "admin",
       {"verify", "check 1", "freeLog", "refresh Retail Brews done", "reset Brews"}},
      {"ends in failure, own lock", 1, {}, 1, 6, 3, "admin", {"verify", "check 1"}},
      {"ends in failure, lock taken for the save", 0, {IDYES}, 1, 6, 3, "-", {"verify", "check 1"}},
  };
  outEntryApi().refreshAfterRestructure = RefreshAfterTheWait;
  setProcess_(400, 0);
  const HMODULE dialogs = g_hDialogLib;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HWND editor = row.lockOnOpen ? openOutline("Brews", 1) : openOutline("Brews", 0, {IDYES});
    ASSERT_NE(nullptr, editor);
    g_outline.calls.clear();
    AdmObjectRecord* old = admGetRecord(editor);
    setProcess_(400, row.failProcess);
    // Resources are now looked for in the test program, so the progress dialog can't be created.
    // This is set only after the outline is open and undone right after the save, because other
    // dialogs come from the real module.
    g_hDialogLib = GetModuleHandleA(nullptr);  // holds no progress dialog
    Strings boxes;
    EXPECT_EQ(row.result, save(editor, 0, row.answers, &boxes));
    g_hDialogLib = dialogs;
    Strings expected;
    // The boxes come in this order: the lock question before the save, then the library's error
    // text once the process has failed.
    if (!row.answers.empty()) expected.push_back(message(IDS_OUTLINE_LOCK));
    // The library's own text, in the console's language (the tests run under code page 932).
    if (row.failProcess) expected.push_back(kOperationFailed);
    EXPECT_EQ(expected, boxes);
    EXPECT_EQ(row.calls, g_outline.calls);
    EXPECT_EQ(row.flags, GetWindowLongPtrA(editor, ADM_WL_FLAGS));
    if (row.result != 0) {
      EXPECT_EQ(old, admGetRecord(editor)) << "the old record stays";
    }
    EXPECT_EQ(row.lockAfter, lockOwner(QOR_OBJ_OUTLINE, "Brews"));
    // The wait must not leave the main window disabled, whichever way the process ended.
    EXPECT_TRUE(IsWindowEnabled(g_hwndFrame));
    EXPECT_EQ(0, tempFiles());
    SetWindowLongPtrA(editor, ADM_WL_FLAGS, 0);
    // Each row needs a fresh window with its own choice of lock. With Brews still open, the next
    // open would only bring the old window forward.
    admCloseMdiChild(editor);
    settle();
  }
}

class Copy : public Transfer {
 protected:
  // Brings the browser to the calc objects of Retail Brews and selects the one named, since
  // admCopyObject takes its source from the browser. It returns void because the ASSERT macros
  // need that.
  void selectObject(const char* object) {
    activate(browser_);
    browse(browser_, "Retail", "Brews");
    HWND grid = GetDlgItem(browser_, ADM_FOLDER_TYPES);
    const int column = ADM_FOLDER_TYPE_CALC;
    // Aims at the middle of a column 35 pixels wide: column 1 gives x 17, column 2 gives 35 + 17 =
    // 52. The release must hit the same point to make a click.
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((column - 1) * 35 + 17, 17));
    SendMessageA(grid, WM_LBUTTONUP, 0, MAKELPARAM((column - 1) * 35 + 17, 17));
    settle();
    ASSERT_TRUE(choose(browser_, ADM_FOLDER_OBJECTS, object, false)) << object;
  }
};

// Takes one selected source through a row of targets. A lock that the copy had to take on an
// existing target is released whether the copy succeeds or fails.
TEST_F(Copy, CopiesOntoAbsentUnlockedAndClientTargetsAndReleasesItsLock) {
  selectObject("CalcAll");
  g_choice.name = "Copied";
  EXPECT_EQ(0, admCopyObject(browser_));
  EXPECT_EQ(0u, g_dialogs[0].find("ADMCOPYOBJECT 3 [ALPHA/Retail/Brews]"));
  EXPECT_EQ("CALC ALL;", content(QOR_OBJ_CALC, "Copied"));
  EXPECT_EQ("-", lockOwner(QOR_OBJ_CALC, "Copied"));
  g_choice.name = "Budget";
  EXPECT_EQ(0, admCopyObject(browser_));
  EXPECT_EQ("CALC ALL;", content(QOR_OBJ_CALC, "Budget"));
  EXPECT_EQ("-", lockOwner(QOR_OBJ_CALC, "Budget")) << "the lock taken for the copy goes";
  // A failed copy leaves the target and its lock as they were.
  g_choice.name = "Other";
  g_choice.database = "Interim";
  lib().failCall("QorCopyObject", 1051002);
  // The result is 0 although the library's copy failed, so only the target's content and lock show
  // what happened. A cancelled dialog, by contrast, gives 1, as seen further down.
  EXPECT_EQ(0, admCopyObject(browser_));
  lib().failCall(nullptr, 0);
  EXPECT_EQ("CALC OTHER;", content(QOR_OBJ_CALC, "Other", "Interim"));
  EXPECT_EQ("-", lockOwner(QOR_OBJ_CALC, "Other", "Interim"));
  // To the client.
  char* made = nullptr;
  ASSERT_EQ(0, lib().localPath(g_hLocalContext, QOR_OBJ_CALC, "Retail", "Brews", "Here", 1, &made));
  std::string local = made;
  lib().free(g_hApiInstance, made);
  // Starts from the defaults again, because the step before left Interim as the chosen database.
  g_choice = Choice();
  g_choice.onServer = 0;
  g_choice.server = "";
  g_choice.name = "Here";
  EXPECT_EQ(0, admCopyObject(browser_));
  EXPECT_EQ("CALC ALL;", ReadFile(local));
  g_choice.cancel = true;
  EXPECT_EQ(1, admCopyObject(browser_));
  EXPECT_EQ(5, admCopyObject(local_)) << "the client browser copies nothing";
}

// Takes the script's place with the real dialog and its own procedure. The request travels as the
// creation parameter, so the procedure fills in the same structure that the caller reads
// afterwards.
INT_PTR RealObjectDialog(OPENFILENAMEA* request, const char* templateName) {
  return DialogBoxParamA(g_hDialogLib, templateName, request->hwndOwner, admObjectDialogProc,
                         reinterpret_cast<LPARAM>(request));
}

// Copying onto an object that exists asks first (message 83): No keeps the target as it was
// and the dialog open for another name; Yes replaces it.
TEST_F(Copy, OntoAnExistingObjectAsksFirst) {
  selectObject("CalcAll");
  admTransferApi().objectDialog = RealObjectDialog;
  // No has to come first: it must find Budget with its old content and leave it so, whereas Yes
  // overwrites it for good.
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    qortest::DialogWatcher watcher;
    bool stayed = false;
    // Runs inside the object dialog's modal loop. The click on OK brings up the question, which
    // the next scripted answer closes, and only then can be seen whether the dialog is still
    // there. After No it is, and Cancel has to end it, which explains the result 1 below.
    watcher.Then([&](const qortest::SeenDialog& d) {
      showNow(d.hwnd);
      SetDlgItemTextA(d.hwnd, IDC_OBJDLG_NAME, "Budget");
      qortest::ClickButton(d.hwnd, IDOK);
      settle();
      stayed = IsWindow(d.hwnd) && IsWindowVisible(d.hwnd);
      if (stayed) qortest::ClickButton(d.hwnd, IDCANCEL);
    });
    watcher.ThenPress(answer);
    EXPECT_EQ(answer == IDYES ? 0 : 1, admCopyObject(browser_));
    settle();
    EXPECT_EQ(answer == IDNO, stayed);
    bool asked = false;
    for (const qortest::SeenDialog& seen : watcher.Seen())
      asked = asked || (seen.messageBox && seen.text.find("ALPHA:Retail:Brews:Budget") != std::string::npos);
    EXPECT_TRUE(asked) << "the question names the target";
    EXPECT_EQ(answer == IDYES ? "CALC ALL;" : "CALC BUDGET;", content(QOR_OBJ_CALC, "Budget"));
  }
  admTransferApi().objectDialog = ScriptedDialog;
}

// A second server, where dora copies to and admin is another user holding a lock.
const char kBeta[] = R"(
server BETA
user dora 0xFFFF doras-secret
user admin 0xFFFF beta-secret
app Retail
db Retail Brews
object Retail Brews 2 Budget CALC BETA BUDGET;
object Retail Brews 2 Held CALC BETA HELD;
lock Retail Brews 2 Held admin
)";

// The target's lock as it stood while the copy ran.
std::function<std::string(const char*)> g_lockDuringCopy;
// Set to a marker before each copy. If the marker is still there afterwards, the library's copy
// was never called.
std::string g_lockSeen;
// The table's entry as it was before WatchedCopy took its place. WatchedCopy passes each call on
// through it.
decltype(AdmTransferApi::QorCopyObject) g_realCopy = nullptr;

QORSTS QORAPI WatchedCopy(QORHCTX source, QORHCTX target, uint32_t type, const char* application,
                          const char* database, const char* object, const char* targetApplication,
                          const char* targetDatabase, const char* targetObject) {
  // The lock is read before the call is passed on, so it shows what the console had arranged by
  // then, even when the copy itself is made to fail.
  g_lockSeen = g_lockDuringCopy(targetObject);
  return g_realCopy(source, target, type, application, database, object, targetApplication, targetDatabase,
                    targetObject);
}

// Adds a second server with two sessions. The console knows dora's, and copies through it; the
// test keeps admin's to itself and only looks through it at the target. Names and locks therefore
// belong to BETA, where admin is not the user who copies.
class CopyAcross : public Copy {
 protected:
  const char* fixture() const override {
    // Static, because the function returns a bare pointer into the string, which has to outlive
    // the call.
    static const std::string both = std::string(kFixture) + kBeta;
    return both.c_str();
  }
  void SetUp() override {
    Copy::SetUp();
    if (HasFatalFailure()) return;
    uint16_t access = 0;
    ASSERT_EQ(0, lib().login(g_hApiInstance, "BETA", "dora", "doras-secret", &access, &dora_));
    // Registering hands the session to the console: the dialog then offers BETA, and the console
    // ends the session when it closes. The next login is not registered, so it stays out of both.
    ASSERT_EQ(0, admRegisterConnection(dora_, g_hwndFrame, "BETA", "dora", "doras-secret", FALSE));
    ASSERT_EQ(0, lib().login(g_hApiInstance, "BETA", "admin", "beta-secret", &access, &beta_));
    settle();
    // The real entry is saved before it is replaced. The base TearDown restores the whole table,
    // so nothing needs to be put back here.
    g_realCopy = admTransferApi().QorCopyObject;
    admTransferApi().QorCopyObject = WatchedCopy;
    g_lockDuringCopy = [this](const char* object) { return lockOwner(QOR_OBJ_CALC, object, "Brews", beta_); };
  }
  void TearDown() override {
    // The function holds this fixture's address, so it must not outlive the test.
    g_lockDuringCopy = nullptr;
    if (beta_) lib().logout(beta_);
    Copy::TearDown();
  }
  QORHCTX dora_ = 0;  // the console's session on BETA
  QORHCTX beta_ = 0;  // a session of BETA's admin, to look at what the copy did
};

TEST_F(CopyAcross, CopiesOntoAnotherServerAndLeavesTargetsHeldElsewhereAlone) {
  // The failing copy onto Budget stands before the succeeding one, because it expects the original
  // "CALC BETA BUDGET;". For Held the lock seen is admin's: the console still tries the copy and
  // leaves the refusal to the library, whose text becomes the box.
  struct Row {
    const char* what;
    const char* name;
    const char* failCall;
    Strings boxes;
    const char* lockDuring;
    const char* after;
    const char* lockAfter;
  } rows[] = {
      {"absent", "Copied", nullptr, {}, "(none)", "CALC ALL;", "-"},
      {"unlocked, the copy fails: target and lock as they were", "Budget", "QorCopyObject", {}, "dora",
       "CALC BETA BUDGET;", "-"},
      {"unlocked: locked for the copy by its user there, then released", "Budget", nullptr, {}, "dora", "CALC ALL;",
       "-"},
      {"locked by another user: the library says so", "Held", nullptr, {kHeldByAdmin}, "admin",
       "CALC BETA HELD;", "admin"},
  };
  // Chosen once: every copy, and the refresh after it, keeps the browser on its object.
  selectObject("CalcAll");
  HWND objects = GetDlgItem(browser_, ADM_FOLDER_OBJECTS);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    g_choice.server = "BETA";
    g_choice.name = row.name;
    g_lockSeen = "(not copied)";
    if (row.failCall) lib().failCall(row.failCall, 1051002);
    Strings boxes;
    {
      qortest::DialogWatcher watcher;
      // 0 comes back in each row, including the refused and the failed copy, so the boxes, content
      // and locks below carry the real checks.
      EXPECT_EQ(0, admCopyObject(browser_));
      settle();
      for (const qortest::SeenDialog& s : watcher.Seen()) boxes.push_back(s.text);
    }
    lib().failCall(nullptr, 0);
    EXPECT_EQ(row.boxes, boxes);
    EXPECT_EQ(row.lockDuring, g_lockSeen);
    EXPECT_EQ(row.after, content(QOR_OBJ_CALC, row.name, "Brews", beta_));
    EXPECT_EQ(row.lockAfter, lockOwner(QOR_OBJ_CALC, row.name, "Brews", beta_));
    EXPECT_EQ("CalcAll", selected(objects, false));
    EXPECT_STREQ("CalcAll", admGetRecord(browser_)->object);
  }
  // Sorted because the order in which the dialog offers its servers is not part of what is tested.
  std::sort(g_offered.begin(), g_offered.end());
  EXPECT_EQ((Strings{"ALPHA", "BETA"}), g_offered) << "the dialog offers both connections";
  EXPECT_EQ("(none)", content(QOR_OBJ_CALC, "Copied")) << "nothing lands on the source server";
  EXPECT_EQ("CALC BUDGET;", content(QOR_OBJ_CALC, "Budget"));
  EXPECT_EQ("-", lockOwner(QOR_OBJ_CALC, "Budget"));
  // The console closes with both connections open: nothing asks, and both sessions end.
  {
    qortest::DialogWatcher watcher;
    // Kept in a local because the global may change while the console closes, and the old handle
    // is needed for the check that follows.
    const HWND frame = g_hwndFrame;
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame));
    closeConsole();
    EXPECT_EQ(0u, watcher.Seen().size());
  }
  EXPECT_EQ(nullptr, g_connectionList);
  // Logging out of a session that has already ended gives an error, so a non-zero result proves
  // that closing the console logged out.
  EXPECT_NE(0, lib().logout(context_)) << "ALPHA's session is over";
  EXPECT_NE(0, lib().logout(dora_)) << "BETA's session is over";
}

// The export writes a temporary file, puts it on the server under the chosen name and releases the
// lock again. The second argument selects structure text or alias table and the third names the
// table.
TEST_F(OutlineSave, ExportAsStructureTextAndAliasTable) {
  HWND editor = openOutline("Brews", 1);
  ASSERT_NE(nullptr, editor);
  g_choice.name = "Struct";
  g_choice.type = QOR_OBJ_STRUCT;
  EXPECT_EQ(0, admExportObjectText(editor, 0, 0));
  EXPECT_EQ("OUTLINE TEXT", content(QOR_OBJ_STRUCT, "Struct"));
  EXPECT_EQ("-", lockOwner(QOR_OBJ_STRUCT, "Struct"));
  // An existing table asks before it is replaced; No leaves it.
  g_choice.name = "Alias";
  Strings boxes;
  {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDNO);
    EXPECT_EQ(1, admExportObjectText(editor, 1, 2));
    for (const qortest::SeenDialog& s : watcher.Seen()) boxes.push_back(s.text);
  }
  EXPECT_EQ(Strings{message(IDS_REPLACE_TARGET)}, boxes);
  EXPECT_EQ("alias", content(QOR_OBJ_ALIAS, "Alias"));
  {
    qortest::DialogWatcher watcher;
    watcher.ThenPress(IDYES);
    EXPECT_EQ(0, admExportObjectText(editor, 1, 2));
  }
  EXPECT_EQ("ALIAS TABLE", content(QOR_OBJ_ALIAS, "Alias"));
  EXPECT_EQ("-", lockOwner(QOR_OBJ_ALIAS, "Alias"));
  // "exportAlias 2" appears twice although the first attempt was answered with No, so the text is
  // produced before the question is asked. The temporary file has to go in that case too.
  EXPECT_EQ((Strings{"exportText", "exportAlias 2", "exportAlias 2"}), g_outline.calls);
  EXPECT_EQ(0, tempFiles());
  // A calc editor has nothing to export.
  open("CalcAll", QOR_OBJ_CALC, 1);
  g_dialogs.clear();
  // Outline, browser and calc editor are all children here, and a child may have no record, so the
  // record is tested before its kind is read.
  for (HWND w = GetWindow(g_hwndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if (admGetRecord(w) && admGetRecord(w)->kind == ADM_KIND_CALC) {
      EXPECT_EQ(0, admExportObjectText(w, 0, 0));
    }
  EXPECT_TRUE(g_dialogs.empty());
}

TEST_F(OutlineSave, ImportAndChoosersFetchWhatWasChosenAndPresetFromTheWindow) {
  HWND editor = openOutline("Brews", 1);
  ASSERT_NE(nullptr, editor);
  // The alias-table import hands the outline a temporary copy, removed afterwards.
  std::string imported;
  // The table holds a plain function pointer, so the lambda can't capture anything. A static
  // pointer is how it reaches the local string.
  static std::string* seen = nullptr;
  seen = &imported;
  outEntryApi().importAliasTable = [](HWND, const char* path) {
    *seen = ReadFile(path);
    return 0;
  };
  g_choice.name = "Alias";
  g_choice.type = QOR_OBJ_ALIAS;
  EXPECT_EQ(0, admOpenOutline(editor, 1));
  EXPECT_EQ("alias", imported);
  EXPECT_EQ(0, tempFiles());
  EXPECT_EQ(0, admOpenOutline(nullptr, 1)) << "no editor, nothing to import into";
  g_choice.type = 0;
  {
    qortest::DialogWatcher watcher;
    EXPECT_EQ(0, admOpenOutline(editor, 1)) << "no type: message 69";
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ(message(IDS_NO_EDITOR_FOR_TYPE), watcher.Seen()[0].text);
  }
  // The outline chooser: a server outline as a temporary copy the caller removes.
  g_dialogs.clear();
  g_choice.name = "Brews.otl";
  g_choice.type = QOR_OBJ_OUTLINE;
  char path[ADM_CLIENT_PATH_MAX + 1] = "";
  int temporary = -1, onServer = -1;
  // The pointer for the temporary flag is required: without it the caller couldn't know whether to
  // delete the file, and the call gives 5.
  EXPECT_EQ(5, admSelectOutlineFile(nullptr, editor, path, nullptr, &onServer, nullptr));
  ASSERT_EQ(0, admSelectOutlineFile(nullptr, editor, path, &temporary, &onServer, nullptr));
  EXPECT_EQ(1, temporary);
  EXPECT_EQ(1, onServer);
  EXPECT_EQ("outline of Brews", ReadFile(path));
  // A temporary of 1 makes the caller the owner of the copy, so the test removes it itself.
  DeleteFileA(path);
  EXPECT_EQ("ADMFILEOPEN 1 [ALPHA/Retail/Brews] 1", g_dialogs[0]) << "preset from the window's record";
  // The load-file chooser passes the chosen list on.
  char server[31] = "", application[9] = "", database[9] = "";
  uint32_t count = 0;
  AdmObjectListEntry* list = nullptr;
  std::vector<std::string> paths;
  ASSERT_EQ(0, admSelectLoadFiles(g_hwndFrame, editor, server, application, database, &count, &list, &paths));
  ASSERT_EQ(2u, count);
  EXPECT_STREQ("Feb", list[1].name);
  EXPECT_EQ(std::vector<std::string>{}, paths) << "server objects have no client paths";
  EXPECT_STREQ("ALPHA", server);
  EXPECT_STREQ("Brews", database);
  // The list belongs to the caller after a successful choice and has to be freed with memFree.
  memFree(list, __FILE__, __LINE__);
  g_choice.cancel = true;
  EXPECT_EQ(1, admSelectDataFile(g_hwndFrame, editor, server, application, database, path, &count));
}

}  // namespace
